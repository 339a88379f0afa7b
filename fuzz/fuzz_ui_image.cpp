// Reads a UI image (TGA, BMP or TIFF) from arbitrary bytes through a file
// handle, then makes a texture of what was read. The same bytes read from
// memory must give the same picture (a TIFF is read from its file in pieces).
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

#include "FileHandle.h"
#include "FuzzUtil.h"
#include "NiTexture.h"
#include "TextureLoader.h"
#include "UiImage.h"
#include "platform/PictureBound.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const int fd = MemoryFile(data, size);
    if (fd < 0)
        return 0;
    UiImage image;
    {
        FileHandle file;
        if (file.Open(MemoryFilePath(fd).c_str()))
            image.LoadFromFile(file);
    }
    close(fd);
    UiImage fromMemory;
    fromMemory.LoadFromMemory(data, size);
    if (fromMemory.format != image.format || fromMemory.width != image.width || fromMemory.height != image.height ||
        fromMemory.pixels != image.pixels)
        std::abort();
    if (image.format == UiImage::kNone) {
        if (!image.pixels.empty() || image.width || image.height)
            std::abort();
        return 0;
    }
    if (image.pixels.size() != size_t(image.stride) * size_t(image.height) ||
        !platform::PictureSizeAllowed(uint64_t(image.width), uint64_t(image.height)))
        std::abort();
    NiPointer<NiTexture> texture = CreateTextureFromImage(image, false, true, 0);
    if (!texture)
        std::abort();
    return 0;
}
