#include "UiTextureSource.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "AssetFolderTable.h"
#include "ErrorReporter.h"
#include "ImageFileConverter.h"
#include "NiDX9TextureData.h"
#include "NiPixelData.h"
#include "NiSourceTexture.h"
#include "NiSystem.h"
#include "gbuiFiles.h"
#include "gbuiLock.h"
#include "platform/PictureBound.h"
#include "platform/win32/Path.h"

namespace {

// Whether the data path names a file under the game folder (the working
// folder); a path leaving it does not count.
bool UiTextureFileExists(const std::string& path)
{
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::current_path(error);
    return !error && platform::PathResolver(folder).ResolveFile(path).has_value();
}

// A game read from a real path (a compiled scenario) knows its folder by
// that path: one under the game folder is named from there, so that the
// resolver, which takes data paths only, finds its pictures.
std::string UiTextureDataFolder(const std::string& folder)
{
    if (folder.empty() || (folder.front() != '/' && folder.front() != '\\'))
        return folder;
    std::error_code error;
    const std::filesystem::path here = std::filesystem::current_path(error);
    if (error)
        return folder;
    const std::filesystem::path real = std::filesystem::weakly_canonical(folder, error);
    if (error)
        return folder;
    const std::filesystem::path relative = real.lexically_relative(here);
    if (relative.empty() || *relative.begin() == "..")
        return folder;
    std::string named = relative.generic_string();
    if (named == ".")
        return {};
    if (named.back() != '/')
        named += '/';
    return named;
}

uint32_t UiTextureNextPowerOfTwo(uint32_t side)
{
    uint32_t power = 1;
    while (power < side)
        power <<= 1;
    return power;
}

bool UiTextureIsPowerOfTwo(uint32_t side) { return side != 0 && (side & (side - 1)) == 0; }

// The largest side a picture of the UI is drawn at: the layouts' screen is
// 1024 pixels wide and no box of theirs is wider (a portrait is drawn a few
// hundred pixels high at most); the game ships no larger picture. A larger
// one is kept at this size, so what a scenario's pictures cost follows what
// they show, not what their files hold.
constexpr uint32_t kLargestDrawnSide = 1024;

// Level 0 of power-of-two pixels of 8-bit channels (RGB24, RGBA32) with each
// side over the largest drawn side brought down to it: each texel the area
// average of the block of pixels it covers, colours weighted by their alpha
// so that clear pixels do not darken an edge. Null for any other format.
NiPointer<NiPixelData> UiTextureReduced(const NiPixelData& pixels)
{
    const PixelFormat& format = pixels.GetPixelFormat();
    const bool rgba = format.SameFormat(PixelFormat::RGBA32());
    if (!rgba && !format.SameFormat(PixelFormat::RGB24()))
        return nullptr;
    const uint32_t width = pixels.GetWidth(0), height = pixels.GetHeight(0);
    if (!UiTextureIsPowerOfTwo(width) || !UiTextureIsPowerOfTwo(height) || !pixels.PixelAddress(0, 0, 0))
        return nullptr;
    const uint32_t reducedW = std::min(width, kLargestDrawnSide), reducedH = std::min(height, kLargestDrawnSide);
    const uint32_t blockW = width / reducedW, blockH = height / reducedH;
    const uint32_t stride = rgba ? 4 : 3;
    NiPointer<NiPixelData> reduced = new NiPixelData(reducedW, reducedH, format, 1);
    uint8_t* out = reduced->GetPixels(0);
    if (!out)
        return nullptr;
    // Per texel of a row: the alpha-weighted colour sums, the plain ones
    // (for a block wholly clear) and the alpha sum.
    struct Sums {
        uint64_t weighted[3], plain[3], alpha;
    };
    std::vector<Sums> row(reducedW);
    const uint64_t count = uint64_t(blockW) * blockH;
    for (uint32_t ry = 0; ry < reducedH; ++ry) {
        std::fill(row.begin(), row.end(), Sums{});
        for (uint32_t y = ry * blockH; y < (ry + 1) * blockH; ++y) {
            const uint8_t* p = pixels.PixelAddress(0, y, 0);
            for (Sums& sums : row) {
                // One block's part of the row, summed in registers.
                uint32_t weighted[3] = {0, 0, 0}, plain[3] = {0, 0, 0}, alpha = 0;
                for (uint32_t k = 0; k < blockW; ++k, p += stride) {
                    const uint32_t a = rgba ? p[3] : 255;
                    for (int c = 0; c < 3; ++c) {
                        weighted[c] += uint32_t(p[c]) * a;
                        plain[c] += p[c];
                    }
                    alpha += a;
                }
                for (int c = 0; c < 3; ++c) {
                    sums.weighted[c] += weighted[c];
                    sums.plain[c] += plain[c];
                }
                sums.alpha += alpha;
            }
        }
        for (uint32_t rx = 0; rx < reducedW; ++rx, out += stride) {
            const Sums& sums = row[rx];
            for (int c = 0; c < 3; ++c)
                out[c] = uint8_t(sums.alpha ? (sums.weighted[c] + sums.alpha / 2) / sums.alpha
                                            : (sums.plain[c] + count / 2) / count);
            if (rgba)
                out[3] = uint8_t((sums.alpha + count / 2) / count);
        }
    }
    reduced->SetPalette(pixels.GetPalette());
    return reduced;
}

// The engine draws its error texture for a picture whose sides are not
// powers of two (a scenario's 227 x 172 picture); such a picture goes into
// the top-left corner of the next power-of-two size, so the texels a glyph
// addresses from the corner are the picture's. Any other file is the
// engine's to load by name.
//
// A picture whose header the engine refuses (damaged, not a picture it reads,
// or over the picture bound) is reported with the reason, naming its path,
// and the engine's error texture stands in for it: only the header is read.
// So is one whose pixels the renderer then cannot read.
NiPointer<NiTexture> UiTextureFromFile(const std::string& path, const FormatPrefs& prefs)
{
    constexpr int32_t kNoPixels = int32_t(0x80000005u);
    ImageFileConverter* converter = ImageFileConverter::GetInstance();
    const std::unique_ptr<char[]> platformPath(ImageFileConverter::ConvertToPlatformPath(path.c_str()));
    uint32_t width = 0, height = 0;
    PixelFormat format;
    bool mipmapped = false;
    platform::ClearPictureRefusal();
    const bool readable =
        converter && platformPath && converter->ReadImageHeader(platformPath.get(), width, height, format, mipmapped);
    if (converter && platformPath && !readable) {
        std::string why = platform::TakePictureRefusal();
        if (why.empty())
            why = "damaged, or not a picture the game reads";
        ErrorReporter::Instance()->Report(("Can't load texture: " + path + ": " + why).c_str(), "Pictures",
                                          ErrorReporter::kLogOnly, 0, 0);
        if (NiPixelData* placeholder = GetErrorTexture(nullptr, kNoPixels))
            return NiPointer<NiTexture>(NiSourceTexture::CreateFromPixelData(placeholder, prefs));
    }
    // A picture larger than it is ever drawn is read once and kept reduced.
    if (readable && UiTextureIsPowerOfTwo(width) && UiTextureIsPowerOfTwo(height) &&
        (width > kLargestDrawnSide || height > kLargestDrawnSide)) {
        if (NiPointer<NiPixelData> pixels = converter->ReadImageFile(platformPath.get(), nullptr))
            if (NiPointer<NiPixelData> reduced = UiTextureReduced(*pixels))
                return NiPointer<NiTexture>(NiSourceTexture::CreateFromPixelData(reduced, prefs));
    }
    if (readable && !(UiTextureIsPowerOfTwo(width) && UiTextureIsPowerOfTwo(height))) {
        NiPointer<NiPixelData> pixels = converter->ReadImageFile(platformPath.get(), nullptr);
        const uint32_t paddedWidth = pixels ? UiTextureNextPowerOfTwo(pixels->GetWidth(0)) : 0;
        const uint32_t paddedHeight = pixels ? UiTextureNextPowerOfTwo(pixels->GetHeight(0)) : 0;
        if (pixels && pixels->GetPixelStride() != 0 && pixels->PixelAddress(0, 0, 0) &&
            NiPixelData::IsSizeAllowed(paddedWidth, paddedHeight)) {
            NiPointer<NiPixelData> padded = new NiPixelData(paddedWidth, paddedHeight, pixels->GetPixelFormat(), 1);
            if (uint8_t* to = padded->GetPixels(0)) {
                std::memset(to, 0, padded->GetSizeInBytes(0));
                const size_t rowBytes = size_t(pixels->GetWidth(0)) * pixels->GetPixelStride();
                for (uint32_t y = 0; y < pixels->GetHeight(0); ++y)
                    std::memcpy(padded->PixelAddress(0, y, 0), pixels->PixelAddress(0, y, 0), rowBytes);
                padded->SetPalette(pixels->GetPalette());
                pixels = nullptr;
                if (paddedWidth > kLargestDrawnSide || paddedHeight > kLargestDrawnSide)
                    if (NiPointer<NiPixelData> reduced = UiTextureReduced(*padded))
                        padded = reduced;
                return NiPointer<NiTexture>(NiSourceTexture::CreateFromPixelData(padded, prefs));
            }
        }
    }
    NiPointer<NiTexture> texture(NiSourceTexture::CreateFromFile(path.c_str(), prefs, false));
    // A true header over pixels that do not read (a file cut short) leaves
    // the engine's error texture in its place: told as a damaged file is.
    if (readable && texture) {
        auto* data = dynamic_cast<NiDX9TextureDataBase*>(texture->GetRendererData());
        NiDX9SourceTextureData* source = data ? data->AsSourceTextureData() : nullptr;
        if (source && source->IsErrorTexture()) {
            std::string why = platform::TakePictureRefusal();
            if (why.empty())
                why = "damaged: its pixels are cut short or cannot be read";
            ErrorReporter::Instance()->Report(("Can't load texture: " + path + ": " + why).c_str(), "Pictures",
                                              ErrorReporter::kLogOnly, 0, 0);
            if (NiPixelData* placeholder = GetErrorTexture(nullptr, kNoPixels))
                return NiPointer<NiTexture>(NiSourceTexture::CreateFromPixelData(placeholder, prefs));
        }
    }
    return texture;
}

}  // namespace

UiTextureSource::UiTextureSource(ScenarioFolderSource scenarioFolder) : m_scenarioFolder(std::move(scenarioFolder)) {}

std::vector<std::string> UiTextureSource::Candidates(const std::string& requested) const
{
    std::string scenarioFolder;
    const bool hasGame = m_scenarioFolder && m_scenarioFolder(&scenarioFolder);
    if (hasGame)
        scenarioFolder = UiTextureDataFolder(scenarioFolder);
    return {
        hasGame ? scenarioFolder + requested : requested,
        requested,
        AssetFolderTable::Instance().GetCurrentPath() + requested,
        GetGbuiRootFolder() + requested,
    };
}

NiPointer<NiTexture> UiTextureSource::GetTexture(const char* name)
{
    gbuiLockGuard lock;
    const std::string requested = name ? name : "";
    if (Entry* entry = Lookup(requested)) {
        ++entry->uses;
        return entry->texture;
    }
    const std::vector<std::string> candidates = Candidates(requested);
    const auto found = std::find_if(candidates.begin(), candidates.end(),
                                    [](const std::string& path) { return !path.empty() && UiTextureFileExists(path); });
    if (found == candidates.end()) {
        if (ShowMessageHook)
            ShowMessageHook(requested.c_str(), kMissingCaption, nullptr);
        return nullptr;
    }
    // A name met again finds the texture already entered under its path: a
    // second texture would be held by nobody but the caller, while holders
    // of the handle count on the entry to keep it.
    if (Entry* entry = Lookup(*found)) {
        ++entry->uses;
        return entry->texture;
    }
    FormatPrefs prefs;
    prefs.pixelLayout = 6;
    prefs.mipMap = 2;
    prefs.alphaFormat = 3;
    NiPointer<NiTexture> texture = UiTextureFromFile(*found, prefs);
    m_cache.emplace(*found, Entry{texture, 1});
    auto* source = static_cast<NiSourceTexture*>(NiObject::CastIfKindOf(&NiSourceTexture::ms_RTTI, texture));
    if (NiPixelData* pixels = source ? source->GetSourcePixelData() : nullptr) {
        m_uiCurrentBytes += pixels->GetTotalSizeInBytes();
        m_uiPeakBytes = std::max(m_uiPeakBytes, m_uiCurrentBytes);
    }
    return texture;
}

void UiTextureSource::ReleaseTexture(const char* name)
{
    gbuiLockGuard lock;
    const std::string requested = name ? name : "";
    // The use was counted on the entry of the path the name was found at.
    if (!Lookup(requested)) {
        for (const std::string& path : Candidates(requested)) {
            if (!path.empty() && Lookup(path)) {
                TextureManager::ReleaseTexture(path.c_str());
                return;
            }
        }
    }
    TextureManager::ReleaseTexture(requested.c_str());
}
