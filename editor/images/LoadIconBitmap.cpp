/*
 * Reads a Targa file and turns its bottom-first rows into top-first rows, with a bitmap created
 * from them. The steps run in a fixed order: size check, copy, widening of 24-bit pixels, flip,
 * then whitening by alpha. The picture is emptied at the start and filled only by the last two
 * statements, so an early return leaves it empty.
 */
#include "editor/images/LoadIconBitmap.h"

#include <cstring>

#include "editor/images/IconImage.h"
#include "platform/PictureBound.h"
#include "platform/mfc/MfcBackend.h"

namespace {

void TellIconProblem(const std::string& text)
{
    mfc::GetBackend().MessageBox(nullptr, text, "Icon Selection", MB_ICONEXCLAMATION | MB_OK);
}

}  // namespace

void LoadIconBitmap(const std::string& path, IconPicture& picture, int32_t size, bool alpha, bool smallerToo,
                    const std::string& folder)
{
    picture.Clear();
    if (path.empty())
        return;

    IconImage image;
    // Drops a reason left by an earlier load, so that the one taken after a failure belongs to
    // this file.
    platform::ClearPictureRefusal();
    if (!image.Load(path, IconImage::kFormatTarga, folder)) {
        // A picture refused for its size says so.
        const std::string why = platform::TakePictureRefusal();
        TellIconProblem("Can't find or load " + path + (why.empty() ? "" : ": " + why));
        return;
    }
    const uint32_t width = image.GetWidth(), height = image.GetHeight();
    // With a size of 32, squares from 16 to 31 pixels pass here; 32 x 32 passes the exact test
    // below. The cast of a negative size does no harm, since sizes of 0 or less are refused next.
    const bool smallerSquare = smallerToo && width == height && width >= 16 && width < uint32_t(size);
    if (size <= 0 || ((width != uint32_t(size) || height != uint32_t(size)) && !smallerSquare)) {
        const std::string required = std::to_string(size);
        // The words name the sizes taken, smaller squares too where they are.
        const std::string wanted = smallerToo && size > 16
                                       ? "a square bitmap from 16 x 16 to " + required + " x " + required
                                       : "a " + required + " x " + required + " bitmap";
        TellIconProblem("This type of icon should be " + wanted + ".  " + path + " is a " + std::to_string(width) +
                        " x " + std::to_string(height) + " bitmap.");
        return;
    }

    // The stored rows, bottom first, as packed rows of the kit's depth.
    uint32_t bpp = image.GetBpp();
    size_t rowBytes = size_t(width) * (bpp / 8);
    // Must come before the copy, which reads rowBytes * height bytes from the image.
    if (bpp < 8 || rowBytes * height > image.GetBitsSize()) {
        TellIconProblem("Can't find or load " + path);
        return;
    }
    std::vector<uint8_t> stored(image.GetBits(), image.GetBits() + rowBytes * height);

    if (bpp == 24) {
        std::vector<uint8_t> wide(size_t(width) * height * 4);
        // Each 3-byte pixel gains a zero fourth byte: a 32 x 32 picture grows from 3072 to 4096
        // bytes. Depth and row length must change along with it, as the flip and the bitmap use
        // them.
        for (size_t i = 0, n = size_t(width) * height; i < n; ++i) {
            std::memcpy(&wide[i * 4], &stored[i * 3], 3);
            wide[i * 4 + 3] = 0;
        }
        stored.swap(wide);
        bpp = 32;
        rowBytes = size_t(width) * 4;
    }

    std::vector<uint8_t> rows(stored.size());
    // Of 32 rows, stored row 31 becomes row 0.
    for (uint32_t y = 0; y < height; ++y)
        std::memcpy(&rows[size_t(y) * rowBytes], &stored[size_t(height - 1 - y) * rowBytes], rowBytes);
    stored.clear();

    if (alpha) {
        if (!image.AlphaIsValid()) {
            TellIconProblem("Can't access " + path + " alpha channel");
        } else {
            const size_t pixelBytes = bpp / 8;
            // The image still counts its rows bottom first, so the alpha row is mirrored while the
            // target row is not. At width 32, x 2 and y 1 give pixel 34, byte 136 at 4 bytes a
            // pixel.
            for (uint32_t y = 0; y < height; ++y)
                for (uint32_t x = 0; x < width; ++x)
                    if (image.AlphaGet(x, height - 1 - y) == 0)
                        std::memset(&rows[(size_t(y) * width + x) * pixelBytes], 0xFF, pixelBytes);
        }
    }

    auto bitmap = std::make_unique<CBitmap>();
    HBITMAP handle = CreateBitmap(int(width), int(height), image.GetPlanes(), bpp, rows.data());
    if (!handle)
        return;
    // Once attached, the handle belongs to the CBitmap; until then it has to be deleted here.
    if (!bitmap->Attach(handle)) {
        DeleteObject(handle);
        return;
    }
    picture.bitmap = std::move(bitmap);
    picture.pixels = std::move(rows);
}
