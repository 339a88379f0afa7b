// The base image-file converter: NIF pixel-data files through its built-in
// reader, copies between identical formats, and the installed instance.
#include "ImageFileConverter.h"

#include <cstring>
#include <strings.h>

#include "EngineFiles.h"
#include "NiPixelData.h"
#include "NiPointer.h"
#include "PathParts.h"

namespace {

// Reads pixel data from NIF files and copies it between objects of equal format, through a
// converter installed for the whole process. This pointer owns one reference to that converter.
// Reading checks the extension, then whether the file opens, and only then loads it through the
// reader's stream, which is shared between calls and guarded by a lock.
ImageFileConverter* s_pkInstance = nullptr;

bool ExtensionOf(const char* fileName, std::string& extension)
{
    if (!fileName)
        return false;
    PathParts parts;
    PathParts::Split(parts, fileName);
    extension = parts.m_kExtension;
    return true;
}

} // namespace

// --- NifImageReader

bool NifImageReader::CanReadExtension(const char* extension)
{
    return extension && strcasecmp(extension, ".nif") == 0;
}

// The second parameter is ignored, so a caller's existing object is never filled here. The lock
// covers the whole load because every call reuses the same stream.
NiPointer<NiPixelData> NifImageReader::ReadFile(const char* fileName, NiPixelData*)
{
    OwnedLockGuard guard(m_kLock);
    m_kStream.RemoveAllTopObjects();
    NiPointer<NiPixelData> result;
    if (fileName && m_kStream.LoadFromFile(fileName) && m_kStream.GetTopObjectCount() == 1) {
        NiObject* top = m_kStream.GetTopObjectAt(0);
        // The cast gives null for an object of another type, and the result is then null. The
        // result must take the object before the stream's list is cleared below.
        result = static_cast<NiPixelData*>(NiObject::CastIfKindOf(&NiPixelData::ms_RTTI, top));
    }
    m_kStream.RemoveAllTopObjects();
    return result;
}

// Loads the complete file to learn its header, so it costs as much as ReadFile. On failure the
// output parameters keep their old values.
bool NifImageReader::ReadHeader(const char* fileName, uint32_t& width, uint32_t& height, PixelFormat& format,
                                bool& mipmapped)
{
    NiPointer<NiPixelData> pixels = ReadFile(fileName, nullptr);
    if (!pixels)
        return false;
    width = pixels->GetWidth(0);
    height = pixels->GetHeight(0);
    format = pixels->GetPixelFormat();
    mipmapped = pixels->GetNumMipmapLevels() > 1;
    return true;
}

// --- ImageFileConverter

bool ImageFileConverter::ReadImageHeader(const char* fileName, uint32_t& width, uint32_t& height,
                                         PixelFormat& format, bool& mipmapped)
{
    std::string extension;
    // Testing the extension first means that other file types are turned down without touching the
    // disk.
    if (!ExtensionOf(fileName, extension) || !NifImageReader::CanReadExtension(extension.c_str()))
        return false;
    if (!FileCanBeOpened(fileName, 0))
        return false;
    return m_kNifReader.ReadHeader(fileName, width, height, format, mipmapped);
}

NiPointer<NiPixelData> ImageFileConverter::ReadImageFile(const char* fileName, NiPixelData* existing)
{
    std::string extension;
    if (!ExtensionOf(fileName, extension) || !NifImageReader::CanReadExtension(extension.c_str()))
        return nullptr;
    if (!FileCanBeOpened(fileName, 0))
        return nullptr;
    return m_kNifReader.ReadFile(fileName, existing);
}

bool ImageFileConverter::CanConvert(const PixelFormat& source, const PixelFormat& destination)
{
    return source.SameFormat(destination);
}

// Tries to refill the existing object and otherwise returns a new copy of the source. The mipmap
// flag is ignored: the levels are those already present.
NiPointer<NiPixelData> ImageFileConverter::ConvertPixelData(const NiPixelData& source, const PixelFormat& destination,
                                                  NiPixelData* existing, bool)
{
    if (!destination.SameFormat(source.GetPixelFormat()))
        return nullptr;
    if (existing) {
        if (existing == &source)
            return existing;
        // The existing object may have fewer levels than the source but not more: 3 can be filled
        // from 5, while 5 from 3 would leave two levels with old pixels.
        if (existing->GetPixelFormat().SameFormat(destination) && existing->GetWidth(0) == source.GetWidth(0) &&
            existing->GetHeight(0) == source.GetHeight(0) &&
            source.GetNumMipmapLevels() >= existing->GetNumMipmapLevels()) {
            for (uint32_t i = 0; i < existing->GetNumMipmapLevels(); ++i) {
                const uint32_t bytes = existing->GetSizeInBytes(i);
                if (bytes == source.GetSizeInBytes(i) && bytes > 0)
                    std::memcpy(existing->GetPixels(i), source.GetPixels(i), bytes);
            }
            if (NiPalette* palette = source.GetPalette()) {
                // A palette already there is overwritten in place, so the object keeps the same
                // palette pointer.
                if (existing->GetPalette())
                    *existing->GetPalette() = *palette;
                else
                    existing->SetPalette(new NiPalette(*palette));
            }
            existing->MarkAsChanged();
            return existing;
        }
    }
    return new NiPixelData(source);
}

// The name is copied unchanged, terminator included; null gives null.
char* ImageFileConverter::ConvertToPlatformPath(const char* fileName)
{
    if (!fileName)
        return nullptr;
    const size_t n = std::strlen(fileName);
    char* copy = new char[n + 1];
    std::memcpy(copy, fileName, n + 1);
    return copy;
}

ImageFileConverter* ImageFileConverter::GetInstance() { return s_pkInstance; }

void ImageFileConverter::SetInstance(ImageFileConverter* converter)
{
    // Installing the current converter again must not touch its count.
    if (converter == s_pkInstance)
        return;
    if (converter)
        converter->IncRefCount();
    ImageFileConverter* previous = s_pkInstance;
    // The pointer is switched before the old reference is dropped, so if that destroys the old
    // converter, GetInstance no longer returns it.
    s_pkInstance = converter;
    if (previous)
        previous->DecRefCount();
}

void ImageFileConverter::InstallDefault() { SetInstance(new ImageFileConverter); }

// The converter itself lives on if others still hold references.
void ImageFileConverter::ReleaseInstance() { SetInstance(nullptr); }
