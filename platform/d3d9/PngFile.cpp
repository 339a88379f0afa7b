// PNG reading and writing through libpng, and surfaces turned into RGBA.
#include <png.h>

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/PictureBound.h"
#include "platform/crt/RegularFile.h"
#include "platform/d3d9/PngFile.h"

namespace platform::d3d9 {

namespace {

// Turns RGBA pictures into PNG files and back, and copies lockable surfaces into the same layout.
// Writing encodes the whole picture in memory, then sends the bytes to a temporary file that is
// synced, closed and renamed over the target. Reading checks the size in the header before it
// takes memory for the pixels. The number here is shared by the whole process and looked at before
// each write; 0 lets writes through.
std::atomic<int> g_writeFailure{0};

// libpng's output gathered in memory: the file is written in one go after,
// so a failed write is told by its system error, not by libpng's words.
void AppendPng(png_structp png, png_bytep data, png_size_t size)
{
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + size);
}

// Memory has nothing to flush, but libpng given no flush function uses its own, which takes the io
// pointer for a FILE.
void NoFlush(png_structp) {}

// libpng's own reports would go to the error stream: the caller tells the cause.
void PngFailed(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void PngWarned(png_structp, png_const_charp) {}

bool Encode(const RgbaImage& image, std::vector<uint8_t>& out)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, PngFailed, PngWarned);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // Kept in memory across libpng's error jump.
    volatile bool ok = false;
    // setjmp gives 0 on the first pass; PngFailed jumps back here with 1, which skips the block
    // and leaves ok false.
    if (png && info && setjmp(png_jmpbuf(png)) == 0) {
        png_set_write_fn(png, &out, AppendPng, NoFlush);
        png_set_IHDR(png, info, image.width, image.height, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        for (uint32_t y = 0; y < image.height; ++y)
            png_write_row(png, image.pixels.data() + size_t(y) * image.width * 4);
        png_write_end(png, nullptr);
        ok = true;
    }
    png_destroy_write_struct(&png, &info);
    return ok;
}

// Every byte to the descriptor; false with errno set when a write fails.
bool WriteAll(int fd, const uint8_t* data, size_t size)
{
    // A write may take fewer bytes than asked: 60 of 100 taken leaves 40 for the next turn.
    while (size > 0) {
        if (const int failure = g_writeFailure.load()) {
            errno = failure;
            return false;
        }
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // A write of 0 bytes sets no errno, so one is given for the caller to report.
            if (n == 0)
                errno = EIO;
            return false;
        }
        data += n;
        size -= size_t(n);
    }
    return true;
}

}  // namespace

void SetPngWriteFailureForTests(int errorNumber) { g_writeFailure = errorNumber; }

bool WritePng(const std::string& path, const RgbaImage& image, std::string* why)
{
    auto fail = [why](const std::string& text) {
        if (why)
            *why = text;
        return false;
    };
    // Encode steps through the pixels by width and height alone, so the byte count must match
    // exactly: 2 x 2 needs 16.
    if (image.width == 0 || image.height == 0 || image.pixels.size() != size_t(image.width) * image.height * 4)
        return fail("no picture to write");
    std::vector<uint8_t> bytes;
    if (!Encode(image, bytes))
        return fail("the picture could not be encoded");
    // A temporary file of its own beside the target, made exclusively, so
    // that nothing standing in the folder is written through; a target that
    // is not a regular file is refused.
    struct stat st{};
    // lstat looks at a symbolic link itself, so a link is refused even when it points to a regular
    // file. A missing target passes.
    if (::lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
        return fail("not a regular file");
    // mkstemp overwrites the six X in place, so temp then holds the real name. In the target's own
    // folder the rename stays within one file system.
    std::string temp = path + ".XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0)
        return fail(FileErrorText(errno));
    ::fchmod(fd, 0644);
    // Synced before the rename, so that the target's name does not come to stand for data not yet
    // on the disk.
    bool ok = WriteAll(fd, bytes.data(), bytes.size()) && ::fsync(fd) == 0;
    // Taken before close, which may change errno.
    int error = ok ? 0 : errno;
    // Closed on every path, but a close error counts only when nothing failed earlier, so the
    // first cause is the one told.
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (ok && std::rename(temp.c_str(), path.c_str()) != 0) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        std::remove(temp.c_str());
        return fail(FileErrorText(error));
    }
    return true;
}

bool ReadPng(const std::string& path, RgbaImage* image)
{
    png_image img;
    std::memset(&img, 0, sizeof img);
    // libpng checks the version, so it has to be set after the clearing and before the first call.
    img.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&img, path.c_str()))
        return false;
    if (img.width == 0 || img.height == 0 || !PictureSizeAllowed(img.width, img.height)) {
        if (img.width != 0 && img.height != 0)
            RefusePictureSize(img.width, img.height);
        png_image_free(&img);
        return false;
    }
    // Asks libpng to convert whatever the file holds to 8-bit RGBA. PNG_IMAGE_SIZE below counts by
    // this format, so it is set first.
    img.format = PNG_FORMAT_RGBA;
    image->width = img.width;
    image->height = img.height;
    image->pixels.assign(PNG_IMAGE_SIZE(img), 0);
    // A row stride of 0 means tightly packed rows. On failure the image keeps its new size with
    // unfinished pixels, so callers must go by the result.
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
        // Rows are stepped by the pitch, which may be larger than the width's bytes.
        const auto* row = static_cast<const uint8_t*>(locked.pBits) + size_t(y) * UINT(locked.Pitch);
        for (UINT x = 0; x < desc.Width; ++x) {
            uint8_t* out = &image->pixels[(size_t(y) * desc.Width + x) * 4];
            if (desc.Format == D3DFMT_R5G6B5) {
                uint16_t v;
                std::memcpy(&v, row + x * 2, 2);
                // Scaled so that the top value reaches 255: 31 gives 255 and 16 gives 131.
                out[0] = uint8_t(((v >> 11) & 0x1F) * 255 / 31);
                out[1] = uint8_t(((v >> 5) & 0x3F) * 255 / 63);
                out[2] = uint8_t((v & 0x1F) * 255 / 31);
                out[3] = 255;
            } else {
                const uint8_t* p = row + x * 4;
                // The 32-bit formats lie in memory as B, G, R, A, so red and blue change places.
                out[0] = p[2];
                out[1] = p[1];
                out[2] = p[0];
                // The X byte carries no meaning in X8R8G8B8, so the pixel is made opaque.
                out[3] = desc.Format == D3DFMT_X8R8G8B8 ? 255 : p[3];
            }
        }
    }
    surface->UnlockRect();
    return true;
}

}  // namespace platform::d3d9
