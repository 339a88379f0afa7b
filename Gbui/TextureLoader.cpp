#include "TextureLoader.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "EngineFiles.h"
#include "FileHandle.h"
#include "HtmlLog.h"
#include "NiPixelData.h"
#include "NiSourceTexture.h"
#include "NiStream.h"
#include "UiImage.h"
#include "gbuiLock.h"
#include "platform/PictureBound.h"

namespace {

bool ContainsNifNoCase(const char* name)
{
    for (const char* p = name; *p; ++p)
        if (CompareNamesNoCase(".nif", p, 4))
            return true;
    return false;
}

// The largest side any picture is drawn at: the layouts' own screen is 1024
// pixels wide and no box of theirs is wider; the game ships no picture
// larger. A larger picture read from a file is kept at this size (halved
// with an area filter), so a scenario's oversized pictures cost what they
// show; a smaller one is kept as it is.
constexpr int32_t kLargestDrawnSide = 1024;

const PixelFormat& EngineFormat(int32_t format)
{
    return format == UiImage::kBGR24 ? PixelFormat::RGB24()
           : format == UiImage::kBGRA32 ? PixelFormat::RGBA32()
                                        : PixelFormat::A1B5G5R5();
}

// CreateTextureFromImage; unless the caller keeps the padded picture, it is
// padded straight into the texture's block, with no padded copy to build and
// free.
NiPointer<NiTexture> TextureFromPicture(UiImage& image, bool mipmap, bool centre, int32_t targetFormat,
                                        bool keepPadded)
{
    if (image.format < UiImage::kA1R5G5B5 || image.format > UiImage::kBGRA32 ||
        image.pixels.size() < size_t(image.stride) * image.height)
        return nullptr;
    const PixelFormat& format = EngineFormat(image.format);
    // Every engine format keeps red low and blue above it.
    image.ExchangeRedAndBlue();
    if (targetFormat != 0 && targetFormat != image.format)
        image.ConvertFormat(targetFormat, false);
    const int32_t w = UiImage::PowerOfTwoSide(image.width), h = UiImage::PowerOfTwoSide(image.height);
    // A picture read from a file is kept no larger than any picture is
    // drawn; one made by the program keeps its size.
    const int32_t shown = keepPadded ? 4096 : kLargestDrawnSide;
    const int32_t reducedW = std::min(w, shown), reducedH = std::min(h, shown);
    NiPointer<NiPixelData> pixels = new NiPixelData(uint32_t(reducedW), uint32_t(reducedH), format, 1);
    if (!pixels->GetPixels(0))
        return nullptr;
    const size_t padded = size_t(w) * size_t(h) * image.bytesPerPixel;
    if (reducedW != w || reducedH != h) {
        image.CopyPaddedReduced(pixels->GetPixels(0), w, h, centre, reducedW, reducedH);
    } else if (!keepPadded && (w != image.width || h != image.height) && pixels->GetSizeInBytes(0) >= padded) {
        image.CopyPadded(pixels->GetPixels(0), w, h, centre);
    } else {
        image.PadToPowerOfTwo(centre);
        std::memcpy(pixels->GetPixels(0), image.pixels.data(),
                    std::min<size_t>(pixels->GetSizeInBytes(0), image.pixels.size()));
    }
    pixels->MarkAsChanged();
    FormatPrefs prefs;
    prefs.pixelLayout = 6;
    prefs.mipMap = mipmap ? 1 : 0;
    prefs.alphaFormat = 3;
    gbuiLockGuard lock;
    return NiPointer<NiTexture>(NiSourceTexture::CreateFromPixelData(pixels, prefs));
}

}  // namespace

void TextureLoader::LogFailure(const char* name) const
{
    // A picture refused for its size says so; any other failure keeps its
    // usual words.
    const std::string& why = platform::PictureRefusalNote();
    if (m_currentSource && !why.empty())
        GetHtmlLog().Write(0xff0000, "Loading %s - Can't load texture: %s: %s", m_currentSource, name, why.c_str());
    else if (m_currentSource)
        GetHtmlLog().Write(0xff0000, "Loading %s - Can't find texture: %s", m_currentSource, name);
    else if (!why.empty())
        GetHtmlLog().Write(0xff0000, "Can't load texture: %s: %s", name, why.c_str());
    else
        GetHtmlLog().Write(0xff0000, "Can't load texture: %s", name);
}

std::unique_ptr<FileHandle> TextureLoader::Open(const char* name, bool absolute)
{
    const std::string path = (!m_folder.empty() && !absolute) ? m_folder + "\\" + name : std::string(name);
    auto file = std::make_unique<FileHandle>();
    m_openedPath.clear();
    if (const auto real = ResolveEngineFile(path.c_str(), 0); real && file->Open(real->string().c_str())) {
        m_openedPath = path;
        return file;
    }
    if (m_catalog)
        return std::unique_ptr<FileHandle>(m_catalog->FindEntry(name));
    return nullptr;
}

NiPointer<NiTexture> TextureLoader::LoadTexture(const char* name, bool absolute, bool mipmap)
{
    if (!name)
        name = "";
    NiPointer<NiTexture> texture;
    platform::ClearPictureRefusal();
    if (std::unique_ptr<FileHandle> file = Open(name, absolute)) {
        texture = DecodeToTexture(*file, mipmap);
        // A picture refused for its size is not tried another way.
        if (!texture && platform::PictureRefusalNote().empty())
            texture = LoadThroughEngine(*file, name, ContainsNifNoCase(name));
    }
    if (!texture) {
        LogFailure(name);
        platform::ClearPictureRefusal();
        return nullptr;
    }
    texture->AssignName(name);
    static_cast<NiSourceTexture*>(texture.Get())->SetFileName(name);
    return texture;
}

NiPointer<NiTexture> TextureLoader::DecodeToTexture(FileHandle& file, bool mipmap)
{
    UiImage image;
    if (!image.LoadFromFile(file))
        return nullptr;
    return TextureFromPicture(image, mipmap, true, 0, false);
}

NiPointer<NiTexture> TextureLoader::LoadThroughEngine(FileHandle& file, const char* name, bool isNif)
{
    // Only NIF pixel data is read here; the engine reads any other file
    // itself, its header first.
    file.Seek(0);
    uint32_t size = 0;
    uint8_t* bytes = isNif ? file.ReadAll(nullptr, 0, &size) : nullptr;
    NiPointer<NiTexture> texture;
    const FormatPrefs prefs;  // the engine's defaults: layout 6, mipmap 2, alpha 3
    if (bytes && isNif) {
        NiStream stream;
        if (stream.LoadFromBuffer(bytes, size) && stream.GetTopObjectCount() > 0)
            if (auto* pixels = static_cast<NiPixelData*>(
                    NiObject::CastIfKindOf(&NiPixelData::ms_RTTI, stream.GetTopObjectAt(0))))
                texture = NiSourceTexture::CreateFromPixelData(pixels, prefs);
    } else if (!isNif) {
        // The engine reads the data path that was opened (a catalog entry
        // has none: its name as passed); a file it cannot decode is no
        // texture.
        NiPointer<NiSourceTexture> source =
            NiSourceTexture::CreateFromFile(m_openedPath.empty() ? name : m_openedPath.c_str(), prefs, false);
        if (source && !source->GetSourcePixelData())
            source->LoadPixelDataFromFile();
        if (source && source->GetSourcePixelData())
            texture = source.Get();
    }
    std::free(bytes);
    if (!texture)
        LogFailure(name);
    return texture;
}

NiPointer<NiTexture> CreateTextureFromImage(UiImage& image, bool mipmap, bool centre, int32_t targetFormat)
{
    return TextureFromPicture(image, mipmap, centre, targetFormat, true);
}
