// PNG reading and writing through libpng, and surfaces turned into RGBA.
#include <png.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/PictureBound.h"
#include "platform/d3d9/PngFile.h"

namespace platform::d3d9 {

bool WritePng(const std::string& path, const RgbaImage& image)
{
    if (image.width == 0 || image.height == 0 || image.pixels.size() != size_t(image.width) * image.height * 4)
        return false;
    // A temporary file of its own beside the target, made exclusively, so
    // that nothing standing in the folder is written through; a target that
    // is not a regular file is refused.
    struct stat st{};
    if (::lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
        return false;
    std::string temp = path + ".XXXXXX";
    int fd = ::mkstemp(temp.data());
    if (fd < 0)
        return false;
    ::fchmod(fd, 0644);
    FILE* f = ::fdopen(fd, "wb");
    if (!f) {
        ::close(fd);
        std::remove(temp.c_str());
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // Kept in memory across libpng's error jump.
    volatile bool ok = false;
    if (png && info && setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, f);
        png_set_IHDR(png, info, image.width, image.height, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        for (uint32_t y = 0; y < image.height; ++y)
            png_write_row(png, image.pixels.data() + size_t(y) * image.width * 4);
        png_write_end(png, nullptr);
        ok = true;
    }
    png_destroy_write_struct(&png, &info);
    ok = std::fflush(f) == 0 && ::fsync(fileno(f)) == 0 && ok;
    ok = (std::fclose(f) == 0) && ok;
    if (!ok || std::rename(temp.c_str(), path.c_str()) != 0) {
        std::remove(temp.c_str());
        return false;
    }
    return true;
}

bool ReadPng(const std::string& path, RgbaImage* image)
{
    png_image img;
    std::memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&img, path.c_str()))
        return false;
    if (img.width == 0 || img.height == 0 || !PictureSizeAllowed(img.width, img.height)) {
        if (img.width != 0 && img.height != 0)
            RefusePictureSize(img.width, img.height);
        png_image_free(&img);
        return false;
    }
    img.format = PNG_FORMAT_RGBA;
    image->width = img.width;
    image->height = img.height;
    image->pixels.assign(PNG_IMAGE_SIZE(img), 0);
    if (!png_image_finish_read(&img, nullptr, image->pixels.data(), 0, nullptr)) {
        png_image_free(&img);
        return false;
    }
    return true;
}

bool SurfaceToRgba(IDirect3DSurface9* surface, RgbaImage* image)
{
    D3DSURFACE_DESC desc{};
    if (!surface || FAILED(surface->GetDesc(&desc)))
        return false;
    if (desc.Format != D3DFMT_X8R8G8B8 && desc.Format != D3DFMT_A8R8G8B8 && desc.Format != D3DFMT_R5G6B5)
        return false;
    D3DLOCKED_RECT locked{};
    if (FAILED(surface->LockRect(&locked, nullptr, D3DLOCK_READONLY)))
        return false;
    image->width = desc.Width;
    image->height = desc.Height;
    image->pixels.resize(size_t(desc.Width) * desc.Height * 4);
    for (UINT y = 0; y < desc.Height; ++y) {
        const auto* row = static_cast<const uint8_t*>(locked.pBits) + size_t(y) * UINT(locked.Pitch);
        for (UINT x = 0; x < desc.Width; ++x) {
            uint8_t* out = &image->pixels[(size_t(y) * desc.Width + x) * 4];
            if (desc.Format == D3DFMT_R5G6B5) {
                uint16_t v;
                std::memcpy(&v, row + x * 2, 2);
                out[0] = uint8_t(((v >> 11) & 0x1F) * 255 / 31);
                out[1] = uint8_t(((v >> 5) & 0x3F) * 255 / 63);
                out[2] = uint8_t((v & 0x1F) * 255 / 31);
                out[3] = 255;
            } else {
                const uint8_t* p = row + x * 4;
                out[0] = p[2];
                out[1] = p[1];
                out[2] = p[0];
                out[3] = desc.Format == D3DFMT_X8R8G8B8 ? 255 : p[3];
            }
        }
    }
    surface->UnlockRect();
    return true;
}

}  // namespace platform::d3d9
