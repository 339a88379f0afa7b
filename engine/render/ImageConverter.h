// The image converter the application installs: reads TGA, SGI, DDS, BMP
// and NIF pixel-data files through its readers, converts pixel data between
// formats, decodes block-compressed data, makes mipmap chains and bump maps,
// and picks formats for the texture platforms.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "FormatPrefs.h"
#include "ImageFileConverter.h"
#include "ImageFileReaders.h"

class ImageConverter : public ImageFileConverter {
public:
    // Registers BMP, DDS, SGI and TGA readers, each at the front, so the
    // search runs NIF pixel data, TGA, SGI, DDS, BMP.
    ImageConverter();
    ~ImageConverter() override;

    bool ReadImageHeader(const char* fileName, uint32_t& width, uint32_t& height, PixelFormat& format,
                         bool& mipmapped) override;
    NiPointer<NiPixelData> ReadImageFile(const char* fileName, NiPixelData* existing) override;
    bool CanConvert(const PixelFormat& source, const PixelFormat& destination) override;
    NiPointer<NiPixelData> ConvertPixelData(const NiPixelData& source, const PixelFormat& destination,
                                            NiPixelData* existing, bool mipmap) override;

    // --- Operations in slot order after the base's
    virtual bool CanReadFile(const char* fileName);
    virtual bool IsStandardFormat(const PixelFormat& format) const;
    virtual bool IsAlphaStandardFormat(const PixelFormat& format) const;
    virtual bool IsOpaqueStandardFormat(const PixelFormat& format) const;
    // A full chain in RGB24 or RGBA32; the destination is used when it is
    // in that format with 2 or more levels.
    virtual NiPointer<NiPixelData> GenerateMipmaps(const NiPixelData& source, NiPixelData* destination);
    // Level -1 converts all the destination's levels.
    virtual bool ConvertInto(NiPixelData& destination, const NiPixelData& source, int32_t level);
    virtual NiPointer<NiPixelData> MakeBumpMap(const NiPixelData& source, const PixelFormat& destination);
    // Level i from file i (level 0 from `first` when given); null when a
    // name is missing or a level's size or format differs.
    virtual NiPointer<NiPixelData> ReadImageFileLevels(const char* const* names, uint32_t count, NiPixelData* first);
    // Reader order: the newest first. The converter owns the reader.
    virtual void AddReader(ImageFileReader* reader);
    virtual PixelFormat GetPlatformFormat(uint32_t platform, const FormatPrefs& prefs, const PixelFormat& source,
                                          const PixelFormat& reference);
    virtual NiPointer<NiPixelData> ConvertForPlatform(uint32_t platform, const FormatPrefs& prefs,
                                                      NiPixelData* pixels, const PixelFormat& reference);
    // Factor 255 leaves the alpha unchanged.
    virtual bool ScaleAlpha(NiPixelData* pixels, float factor);
    // Kind 7: each level as three planes of one channel, scaled by factor / 255.
    virtual NiPointer<NiPixelData> MakeScaledPlanar(NiPixelData* pixels, float factor);

    // One level through the general per-pixel conversion, never the row
    // loops ConvertInto takes for the common pairs; the two give the same
    // bytes.
    static bool ConvertLevelPerPixel(NiPixelData& destination, const NiPixelData& source, uint32_t level);

    // Every level decoded into new RGBA32 pixel data; null for other kinds.
    static NiPointer<NiPixelData> DecodeBlocks(const NiPixelData& source);

    // Formats of the platform choice.
    static const PixelFormat& R5G6B5();
    static const PixelFormat& A4R4G4B4();
    static const PixelFormat& A8R8G8B8();
    static const PixelFormat& A3R4G4B4();

private:
    std::vector<std::unique_ptr<ImageFileReader>> m_kReaders;  // front first
};
