// The image-file readers of the image converter: TGA, SGI, DDS and BMP.
// Files are hostile: every size is checked against the bytes the stream
// still holds before anything is allocated for it, and a picture over the
// picture bound (platform/PictureBound.h) is refused from its header.
#pragma once

#include <cstdint>
#include <vector>

#include "BinaryStream.h"
#include "NiPixelData.h"
#include "NiPointer.h"
#include "OwnedCriticalSection.h"
#include "PixelFormat.h"

class ImageFileReader {
public:
    ImageFileReader() = default;
    virtual ~ImageFileReader() = default;
    ImageFileReader(const ImageFileReader&) = delete;
    ImageFileReader& operator=(const ImageFileReader&) = delete;

    // With its dot, any case.
    virtual bool CanReadExtension(const char* extension) const = 0;
    // The given pixel data refilled when its size and format fit, else new
    // pixel data; null on any refusal.
    virtual NiPointer<NiPixelData> ReadFile(BinaryStream& stream, NiPixelData* existing) = 0;
    virtual bool ReadHeader(BinaryStream& stream, uint32_t& width, uint32_t& height, PixelFormat& format,
                            bool& mipmapped) = 0;

protected:
    OwnedCriticalSection m_kLock;
};

class TGAReader : public ImageFileReader {
public:
    bool CanReadExtension(const char* extension) const override;
    NiPointer<NiPixelData> ReadFile(BinaryStream& stream, NiPixelData* existing) override;
    bool ReadHeader(BinaryStream& stream, uint32_t& width, uint32_t& height, PixelFormat& format,
                    bool& mipmapped) override;

private:
    bool ReadRow(BinaryStream& stream, uint8_t* row);
    bool DecodeRow(const uint8_t* in, uint8_t* out) const;

    uint8_t m_ucImageType = 0;
    uint8_t m_ucMapType = 0;
    uint16_t m_usMapFirst = 0;
    uint16_t m_usMapLength = 0;
    uint8_t m_ucMapBits = 0;
    uint16_t m_usWidth = 0;
    uint16_t m_usHeight = 0;
    uint8_t m_ucDepth = 0;
    uint8_t m_ucDescriptor = 0;
    PixelFormat m_kFormat;
    uint32_t m_uiPixelBytes = 0;  // file bytes per pixel (0 for 4-bit)
    uint32_t m_uiFileRowBytes = 0;
    // Run-length packet state, carried across rows.
    uint32_t m_uiRunLeft = 0;
    bool m_bRunRepeat = false;
    uint8_t m_aucRunPixel[4] = {};
    std::vector<uint8_t> m_kRow;
    std::vector<NiPaletteEntry> m_kMap;
};

class SGIReader : public ImageFileReader {
public:
    bool CanReadExtension(const char* extension) const override;
    NiPointer<NiPixelData> ReadFile(BinaryStream& stream, NiPixelData* existing) override;
    bool ReadHeader(BinaryStream& stream, uint32_t& width, uint32_t& height, PixelFormat& format,
                    bool& mipmapped) override;

private:
    uint8_t m_ucStorage = 0;
    uint8_t m_ucBytesPerChannel = 0;
    uint16_t m_usWidth = 0;
    uint16_t m_usHeight = 0;
    uint16_t m_usChannels = 0;
};

class DDSReader : public ImageFileReader {
public:
    bool CanReadExtension(const char* extension) const override;
    NiPointer<NiPixelData> ReadFile(BinaryStream& stream, NiPixelData* existing) override;
    bool ReadHeader(BinaryStream& stream, uint32_t& width, uint32_t& height, PixelFormat& format,
                    bool& mipmapped) override;

private:
    uint32_t m_uiWidth = 0;
    uint32_t m_uiHeight = 0;
    uint32_t m_uiLevels = 1;
    uint32_t m_uiBits = 0;
    uint32_t m_auiMasks[4] = {};
    PixelFormat m_kFileFormat;
    PixelFormat m_kDataFormat;
};

class BMPReader : public ImageFileReader {
public:
    bool CanReadExtension(const char* extension) const override;
    NiPointer<NiPixelData> ReadFile(BinaryStream& stream, NiPixelData* existing) override;
    bool ReadHeader(BinaryStream& stream, uint32_t& width, uint32_t& height, PixelFormat& format,
                    bool& mipmapped) override;

private:
    uint32_t m_uiWidth = 0;
    uint32_t m_uiHeight = 0;
    bool m_bBottomUp = true;
    uint16_t m_usBits = 0;
    uint32_t m_uiColors = 0;
    uint32_t m_uiDataOffset = 0;
    uint32_t m_uiInfoSize = 0;
    PixelFormat m_kFormat;
};
