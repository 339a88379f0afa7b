// The installed image-file converter through which textures and the
// renderer read image files and convert pixel data; this base reads NIF
// pixel-data files and converts only between identical formats.
#pragma once

#include <cstdint>

#include "NiRefObject.h"
#include "NiStream.h"
#include "OwnedCriticalSection.h"
#include "PixelFormat.h"

#include "NiPixelData.h"
#include "NiPointer.h"

// Reads a NIF file holding exactly one pixel-data object.
class NifImageReader {
public:
    NifImageReader() = default;
    NifImageReader(const NifImageReader&) = delete;
    NifImageReader& operator=(const NifImageReader&) = delete;

    // ".nif", any case.
    static bool CanReadExtension(const char* extension);
    // The file's one pixel-data object, or null.
    NiPointer<NiPixelData> ReadFile(const char* fileName, NiPixelData* existing);
    bool ReadHeader(const char* fileName, uint32_t& width, uint32_t& height, PixelFormat& format, bool& mipmapped);

private:
    NiStream m_kStream;
    OwnedCriticalSection m_kLock;
};

class ImageFileConverter : public NiRefObject {
public:
    ImageFileConverter() = default;
    ~ImageFileConverter() override = default;

    // --- Operations in slot order (the derived converter appends its own)
    virtual bool ReadImageHeader(const char* fileName, uint32_t& width, uint32_t& height, PixelFormat& format,
                                 bool& mipmapped);
    // A new pixel data object, or the existing one filled again, or null.
    virtual NiPointer<NiPixelData> ReadImageFile(const char* fileName, NiPixelData* existing);
    virtual bool CanConvert(const PixelFormat& source, const PixelFormat& destination);
    // Null when the conversion cannot be made.
    virtual NiPointer<NiPixelData> ConvertPixelData(const NiPixelData& source, const PixelFormat& destination,
                                                    NiPixelData* existing, bool mipmap);

    // A new[] copy of the name, the caller's.
    static char* ConvertToPlatformPath(const char* fileName);

    // --- The installed converter (no reference taken by GetInstance)
    static ImageFileConverter* GetInstance();
    static void SetInstance(ImageFileConverter* converter);
    static void InstallDefault();
    static void ReleaseInstance();

protected:
    NifImageReader m_kNifReader;
};
