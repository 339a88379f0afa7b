// The image decoder the renderer gives the D3DX layer for textures loaded
// straight from files: the engine's DDS, BMP and TGA readers, with the pixels
// kept as they are when the device has their format, else made A8R8G8B8.
#include <cstring>

#include "ImageConverter.h"
#include "ImageFileReaders.h"
#include "NiDX9Renderer.h"
#include "NiDX9TextureData.h"
#include "platform/d3dx9/D3DX9.h"

bool DecodeImageForD3DX(const void* data, UINT size, platform::d3dx9::DecodedImage* image)
{
    if (!data || size < 4 || !image)
        return false;
    const auto* bytes = static_cast<const uint8_t*>(data);
    DDSReader dds;
    BMPReader bmp;
    TGAReader tga;
    ImageFileReader* reader = &tga;
    image->fileFormat = D3DXIFF_TGA;
    if (std::memcmp(bytes, "DDS ", 4) == 0) {
        reader = &dds;
        image->fileFormat = D3DXIFF_DDS;
    } else if (bytes[0] == 'B' && bytes[1] == 'M') {
        reader = &bmp;
        image->fileFormat = D3DXIFF_BMP;
    }
    MemoryOutputStream stream(data, size);
    NiPointer<NiPixelData> pixels = reader->ReadFile(stream, nullptr);
    if (!pixels)
        return false;
    D3DFORMAT format = D3DFormatFromPixelFormat(pixels->GetPixelFormat());
    if (format == D3DFMT_UNKNOWN || IsPalettised(pixels->GetPixelFormat()) || format == D3DFMT_R8G8B8) {
        pixels = ConvertForTexture(*pixels, ImageConverter::A8R8G8B8(), false);
        format = D3DFMT_A8R8G8B8;
        if (!pixels)
            return false;
    }
    image->width = pixels->GetWidth(0);
    image->height = pixels->GetHeight(0);
    image->format = format;
    image->levels.clear();
    for (uint32_t level = 0; level < pixels->GetNumMipmapLevels(); ++level) {
        const uint8_t* p = pixels->GetPixels(level);
        image->levels.emplace_back(p, p + pixels->GetSizeInBytes(level));
    }
    return true;
}
