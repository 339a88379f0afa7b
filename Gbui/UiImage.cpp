/*
 * Holds a picture in one of five pixel formats and cuts, pads, shrinks and converts it for use as
 * a texture. Pixels pass through a common form: ReadValue joins the bytes, Unpack gives 8-bit
 * channels, and Pack and WriteValue reverse this. The size, stride, format and pixel vector must
 * agree, so operations that change the size or format build a second image with Create and move it
 * over this one. TextureLoader exchanges red and blue first, then converts if asked, then pads or
 * reduces into the texture's block.
 */
#include "UiImage.h"

#include <algorithm>
#include <cstring>

namespace {

// Channels are held as 0 to 255 whatever the source format.
struct Rgba {
    int32_t r, g, b, a;
};

// Low byte first, whatever the machine's byte order: the bytes 10 20 30 (hex) give 0x302010, which
// puts blue, stored first, in the low bits. At most 4 bytes fit.
uint32_t ReadValue(const uint8_t* p, uint32_t bytes)
{
    uint32_t v = 0;
    for (uint32_t i = 0; i < bytes; ++i)
        v |= uint32_t(p[i]) << (8 * i);
    return v;
}

void WriteValue(uint8_t* p, uint32_t bytes, uint32_t v)
{
    for (uint32_t i = 0; i < bytes; ++i)
        p[i] = uint8_t(v >> (8 * i));
}

// 8-bit channels from a pixel of the format; each field widened by a shift.
Rgba Unpack(int32_t format, uint32_t v)
{
    // The shift leaves the low bits zero, so a full 5-bit field of 31 becomes 248, not 255.
    // Formats without alpha report 255, fully opaque.
    switch (format) {
    case UiImage::kA1R5G5B5:
        return {int32_t((v >> 10) & 31) << 3, int32_t((v >> 5) & 31) << 3, int32_t(v & 31) << 3,
                (v & 0x8000) ? 255 : 0};
    case UiImage::kR5G6B5:
        return {int32_t((v >> 11) & 31) << 3, int32_t((v >> 5) & 63) << 2, int32_t(v & 31) << 3, 255};
    case UiImage::kA4R4G4B4:
        return {int32_t((v >> 8) & 15) << 4, int32_t((v >> 4) & 15) << 4, int32_t(v & 15) << 4,
                int32_t((v >> 12) & 15) << 4};
    case UiImage::kBGR24:
        return {int32_t((v >> 16) & 255), int32_t((v >> 8) & 255), int32_t(v & 255), 255};
    default:
        return {int32_t((v >> 16) & 255), int32_t((v >> 8) & 255), int32_t(v & 255), int32_t(v >> 24)};
    }
}

// The inverse of Unpack, so a pixel unpacked and packed in the same format comes back unchanged.
// Channels must lie in 0 to 255, since nothing is masked and a larger value would spill into the
// next field. One-bit alpha is set from 128 up.
uint32_t Pack(int32_t format, const Rgba& c)
{
    const uint32_t r = uint32_t(c.r), g = uint32_t(c.g), b = uint32_t(c.b), a = uint32_t(c.a);
    switch (format) {
    case UiImage::kA1R5G5B5:
        return ((a >= 128) ? 0x8000u : 0u) | (r >> 3) << 10 | (g >> 3) << 5 | (b >> 3);
    case UiImage::kR5G6B5:
        return (r >> 3) << 11 | (g >> 2) << 5 | (b >> 3);
    case UiImage::kA4R4G4B4:
        return (a >> 4) << 12 | (r >> 4) << 8 | (g >> 4) << 4 | (b >> 4);
    case UiImage::kBGR24:
        return r << 16 | g << 8 | b;
    default:
        return a << 24 | r << 16 | g << 8 | b;
    }
}

// Swaps two equally wide fields of a 16-bit pixel.
uint16_t SwapFields(uint16_t v, int redShift, int bits)
{
    // The bits between and above the two fields, green and any alpha, stay put. With redShift 10
    // and 5 bits, 0x7C00 (red 31) becomes 0x001F.
    const uint16_t mask = uint16_t((1u << bits) - 1);
    const uint16_t red = uint16_t((v >> redShift) & mask);
    const uint16_t blue = uint16_t(v & mask);
    v = uint16_t(v & ~(mask << redShift) & ~mask);
    return uint16_t(v | red | (blue << redShift));
}

// Floyd-Steinberg over the raw bytes, each byte quantised to `levels`,
// the row direction alternating.
void Dither(UiImage& image, int32_t levels)
{
    const int32_t w = image.width, h = image.height, bpp = int32_t(image.bytesPerPixel);
    const int32_t step = 256 / levels;
    // Signed 32-bit copies, because the added error can push a value past 255 before its turn
    // comes.
    std::vector<int32_t> work(image.pixels.begin(), image.pixels.end());
    auto at = [&](int32_t x, int32_t y, int32_t c) -> int32_t& { return work[(size_t(y) * w + x) * bpp + c]; };
    auto spread = [&](int32_t x, int32_t y, int32_t c, int32_t error, int32_t weight) {
        // Error that would leave the picture at the sides or bottom is dropped. There is no test
        // for y < 0 because only this row and the next are passed.
        if (x >= 0 && x < w && y < h)
            at(x, y, c) += error * weight / 16;
    };
    for (int32_t y = 0; y < h; ++y) {
        const bool leftToRight = (y % 2) == 0;
        const int32_t dir = leftToRight ? 1 : -1;
        for (int32_t i = 0; i < w; ++i) {
            const int32_t x = leftToRight ? i : w - 1 - i;
            for (int32_t c = 0; c < bpp; ++c) {
                // Rounds down to a multiple of step, so the error is never negative. With 16
                // levels step is 16: 111 becomes 96 with error 15, and the next pixel in the row
                // gets 15 * 7 / 16 = 6.
                const int32_t old = std::clamp(at(x, y, c), 0, 255);
                const int32_t quantised = old / step * step;
                at(x, y, c) = quantised;
                const int32_t error = old - quantised;
                spread(x + dir, y, c, error, 7);
                spread(x - dir, y + 1, c, error, 3);
                spread(x, y + 1, c, error, 5);
                spread(x + dir, y + 1, c, error, 1);
            }
        }
    }
    for (size_t i = 0; i < work.size(); ++i)
        image.pixels[i] = uint8_t(std::clamp(work[i], 0, 255));
}

}  // namespace

uint32_t UiImage::BytesPerPixelOf(int32_t f)
{
    switch (f) {
    case kA1R5G5B5:
    case kR5G6B5:
    case kA4R4G4B4:
        return 2;
    case kBGR24:
        return 3;
    case kBGRA32:
        return 4;
    default:
        return 0;
    }
}

void UiImage::Clear() { *this = UiImage(); }

// A side of 0 is accepted and gives no pixels. Since the old content is cleared first, a refusal
// also leaves the image empty.
bool UiImage::Create(int32_t newWidth, int32_t newHeight, int32_t newFormat)
{
    Clear();
    const uint32_t bpp = BytesPerPixelOf(newFormat);
    if (!bpp || newWidth < 0 || newHeight < 0 || newWidth > kMaxSide || newHeight > kMaxSide)
        return false;
    width = newWidth;
    height = newHeight;
    bytesPerPixel = bpp;
    // This sets the stride but takes every 2-byte pixel for A1R5G5B5, so the real format has to be
    // stored after it.
    SetFormatFromBytesPerPixel();
    format = newFormat;
    // The colour key belongs to the format, not to its size.
    colorKey = keyMask = 0;
    if (format == kR5G6B5) {
        colorKey = 0xF81F;
        keyMask = 0xFFFF;
    } else if (format == kBGR24) {
        colorKey = 0xFF00FF;
        keyMask = 0xFFFFFF;
    } else if (format == kBGRA32) {
        keyMask = 0xFF000000;
    }
    // The allocator leaves grown bytes unset unless given a value; the explicit 0 is what makes
    // the new pixels clear.
    pixels.assign(size_t(stride) * height, 0);
    return true;
}

void UiImage::SetFormatFromBytesPerPixel()
{
    stride = uint32_t(width) * bytesPerPixel;
    format = bytesPerPixel == 2 ? kA1R5G5B5 : bytesPerPixel == 3 ? kBGR24 : bytesPerPixel == 4 ? kBGRA32 : kNone;
    colorKey = format == kBGR24 ? 0xFF00FF : 0;
    keyMask = format == kBGR24 ? 0xFFFFFF : format == kBGRA32 ? 0xFF000000 : 0;
}

void UiImage::Blit(int32_t srcX, int32_t srcY, int32_t w, int32_t h, UiImage& dest, int32_t destX,
                   int32_t destY) const
{
    if (dest.format != format || !bytesPerPixel)
        return;
    // A negative target moves the source start along and shortens the copy: destX = -3 with w = 10
    // skips three source columns and leaves seven.
    if (destX < 0) {
        srcX -= destX;
        w += destX;
        destX = 0;
    }
    if (destY < 0) {
        srcY -= destY;
        h += destY;
        destY = 0;
    }
    w = std::min(w, dest.width - destX);
    h = std::min(h, dest.height - destY);
    // Checked after the cut to the destination, in 64 bits so that the sum cannot overflow. A
    // source rectangle that still reaches outside is refused whole, not trimmed.
    if (w <= 0 || h <= 0 || srcX < 0 || srcY < 0 || int64_t(srcX) + w > width || int64_t(srcY) + h > height)
        return;
    for (int32_t row = 0; row < h; ++row)
        std::memcpy(&dest.pixels[size_t(destY + row) * dest.stride + size_t(destX) * bytesPerPixel],
                    &pixels[size_t(srcY + row) * stride + size_t(srcX) * bytesPerPixel], size_t(w) * bytesPerPixel);
}

void UiImage::Fill(int32_t x, int32_t y, int32_t w, int32_t h)
{
    // A4R4G4B4 has no empty value here and is left as it is.
    if (format == kA4R4G4B4 || !bytesPerPixel)
        return;
    const int32_t x0 = std::max(x, 0), y0 = std::max(y, 0);
    const int32_t x1 = int32_t(std::min<int64_t>(int64_t(x) + w, width));
    const int32_t y1 = int32_t(std::min<int64_t>(int64_t(y) + h, height));
    // Magenta, matching the colour keys Create sets for these two formats; the others get plain
    // zero.
    const uint32_t value = format == kR5G6B5 ? 0xF81F : format == kBGR24 ? 0xFF00FF : 0;
    for (int32_t row = y0; row < y1; ++row)
        for (int32_t col = x0; col < x1; ++col)
            WriteValue(&pixels[size_t(row) * stride + size_t(col) * bytesPerPixel], bytesPerPixel, value);
}

void UiImage::Resize(int32_t newWidth, int32_t newHeight, bool fill, bool centre)
{
    UiImage out;
    // When the new size or format is refused, this image stays unchanged.
    if (!out.Create(newWidth, newHeight, format))
        return;
    if (fill)
        out.Fill(0, 0, newWidth, newHeight);
    // An odd difference puts the spare pixel at the right or bottom: 5 into 8 starts at 1 and
    // leaves 2. A smaller target gives a negative offset, and Blit then keeps the middle of the
    // picture.
    const int32_t x = centre ? (newWidth - width) / 2 : 0;
    const int32_t y = centre ? (newHeight - height) / 2 : 0;
    Blit(0, 0, width, height, out, x, y);
    out.xOrigin = xOrigin;
    out.yOrigin = yOrigin;
    // Create gave the new image its format's default key, so the key in use is carried over.
    out.colorKey = colorKey;
    out.keyMask = keyMask;
    *this = std::move(out);
}

int32_t UiImage::PowerOfTwoSide(int32_t size)
{
    // 600 gives 1024, 1024 stays, 5000 stops at 4096, and 0 or less gives 1.
    int32_t out = 1;
    while (out < size && out < 4096)
        out *= 2;
    return out;
}

void UiImage::PadToPowerOfTwo(bool centre)
{
    const int32_t w = PowerOfTwoSide(width), h = PowerOfTwoSide(height);
    // Padding is zero, as fill is off. A side over 4096 is cut instead: centred, 5000 columns keep
    // 452 to 4547.
    if (w != width || h != height)
        Resize(w, h, false, centre);
}

void UiImage::CopyPadded(uint8_t* dest, int32_t w, int32_t h, bool centre) const
{
    if (w <= 0 || h <= 0)
        return;
    // dest must hold w * h pixels of this format. It is zeroed first because the copy below covers
    // only the picture, not the border round it.
    const size_t destStride = size_t(w) * bytesPerPixel;
    std::memset(dest, 0, destStride * size_t(h));
    // Resize's placement and Blit's cut.
    int32_t destX = centre ? (w - width) / 2 : 0, destY = centre ? (h - height) / 2 : 0;
    int32_t srcX = 0, srcY = 0, cw = width, ch = height;
    if (destX < 0) {
        srcX = -destX;
        cw += destX;
        destX = 0;
    }
    if (destY < 0) {
        srcY = -destY;
        ch += destY;
        destY = 0;
    }
    cw = std::min(cw, w - destX);
    ch = std::min(ch, h - destY);
    if (cw <= 0 || ch <= 0 || int64_t(srcX) + cw > width || int64_t(srcY) + ch > height)
        return;
    for (int32_t row = 0; row < ch; ++row)
        std::memcpy(dest + size_t(destY + row) * destStride + size_t(destX) * bytesPerPixel,
                    &pixels[size_t(srcY + row) * stride + size_t(srcX) * bytesPerPixel], size_t(cw) * bytesPerPixel);
}

void UiImage::CopyPaddedReduced(uint8_t* dest, int32_t w, int32_t h, bool centre, int32_t reducedW,
                                int32_t reducedH) const
{
    // Whole blocks are required: with w = 10 and reducedW = 4, blockW would be 2 and x / blockW
    // would reach 4, past the end of the row of sums. On refusal dest is left unwritten.
    if (w <= 0 || h <= 0 || reducedW <= 0 || reducedH <= 0 || w % reducedW != 0 || h % reducedH != 0)
        return;
    const int32_t blockW = w / reducedW, blockH = h / reducedH;
    const uint32_t bpp = bytesPerPixel;
    const bool hasAlpha = format == kA1R5G5B5 || format == kA4R4G4B4 || format == kBGRA32;
    // Where the picture lies in the padded one: CopyPadded's placement.
    int32_t destX = centre ? (w - width) / 2 : 0, destY = centre ? (h - height) / 2 : 0;
    int32_t srcX = 0, srcY = 0;
    if (destX < 0) {
        srcX = -destX;
        destX = 0;
    }
    if (destY < 0) {
        srcY = -destY;
        destY = 0;
    }
    // The visible part of the picture, never negative; everything else in the padded area counts
    // as padding.
    const int32_t cw = std::max(0, std::min(width - srcX, w - destX));
    const int32_t ch = std::max(0, std::min(height - srcY, h - destY));
    const Rgba padding = Unpack(format, 0);
    // Per reduced pixel of the row: alpha-weighted colour sums, plain colour
    // sums (for a block with no alpha at all) and the alpha sum.
    struct Sums {
        uint64_t r, g, b, ra, ga, ba, a;
    };
    // One output row of sums is enough, since all source rows of a block row are read before the
    // next begins.
    std::vector<Sums> row(static_cast<size_t>(reducedW));
    const uint64_t count = uint64_t(blockW) * uint64_t(blockH);
    auto add = [&](Sums& s, const Rgba& c) {
        // Formats without alpha weigh every pixel alike, so their weighted average equals the
        // plain one.
        const uint64_t a = hasAlpha ? uint64_t(c.a) : 255u;
        s.r += uint64_t(c.r), s.g += uint64_t(c.g), s.b += uint64_t(c.b);
        s.ra += uint64_t(c.r) * a, s.ga += uint64_t(c.g) * a, s.ba += uint64_t(c.b) * a;
        s.a += a;
    };
    const size_t destStride = size_t(reducedW) * bpp;
    for (int32_t ry = 0; ry < reducedH; ++ry) {
        std::fill(row.begin(), row.end(), Sums{});
        for (int32_t y = ry * blockH; y < (ry + 1) * blockH; ++y) {
            const bool rowInside = y >= destY && y < destY + ch;
            // src already points at the first visible column, so x - destX indexes it directly.
            const uint8_t* src = rowInside ? &pixels[size_t(srcY + y - destY) * stride + size_t(srcX) * bpp] : nullptr;
            for (int32_t x = 0; x < w; ++x) {
                Sums& s = row[size_t(x / blockW)];
                if (rowInside && x >= destX && x < destX + cw)
                    add(s, Unpack(format, ReadValue(src + size_t(x - destX) * bpp, bpp)));
                else
                    add(s, padding);
            }
        }
        uint8_t* out = dest + size_t(ry) * destStride;
        for (int32_t rx = 0; rx < reducedW; ++rx) {
            const Sums& s = row[size_t(rx)];
            Rgba c;
            // Half the divisor is added to round to nearest. Take a block of two pixels, red 200
            // at alpha 255 beside clear padding: red is (51000 + 127) / 255 = 200, where a plain
            // average would give 100, and alpha is (255 + 1) / 2 = 128.
            if (s.a > 0) {
                c = {int32_t((s.ra + s.a / 2) / s.a), int32_t((s.ga + s.a / 2) / s.a),
                     int32_t((s.ba + s.a / 2) / s.a), int32_t((s.a + count / 2) / count)};
            } else {
                // With no alpha in the block the weighted sums are zero and cannot be divided, so
                // the plain average supplies the colour.
                c = {int32_t((s.r + count / 2) / count), int32_t((s.g + count / 2) / count),
                     int32_t((s.b + count / 2) / count), 0};
            }
            WriteValue(out + size_t(rx) * bpp, bpp, Pack(format, c));
        }
    }
}

bool UiImage::ConvertFormat(int32_t target, bool dither)
{
    if (!BytesPerPixelOf(target) || !bytesPerPixel)
        return false;
    // Dithering runs first, on the wider source bytes. Its steps of 8 (32 levels) or 16 (16
    // levels) match the low bits Pack drops for 5-bit and 4-bit fields.
    if (dither && bytesPerPixel > 2 && target >= kA1R5G5B5 && target <= kA4R4G4B4)
        Dither(*this, target == kA4R4G4B4 ? 16 : 32);
    UiImage out;
    if (!out.Create(width, height, target))
        return false;
    // The loop walks the pixels as one run, which holds because the rows are packed with no gap at
    // their ends.
    const size_t count = size_t(width) * height;
    for (size_t i = 0; i < count; ++i) {
        const uint32_t v = ReadValue(&pixels[i * bytesPerPixel], bytesPerPixel);
        Rgba c = Unpack(format, v);
        // The alpha bit comes from the source's colour key, not its alpha channel directly. For
        // BGRA32 the key tests the alpha byte against 0, so alpha 1 already turns opaque; for
        // BGR24 0xFF00FF becomes clear. A zero mask means no key, and the pixels turn opaque.
        if (target == kA1R5G5B5)
            c.a = ((v & keyMask) == (colorKey & keyMask) && keyMask) ? 0 : 255;
        WriteValue(&out.pixels[i * out.bytesPerPixel], out.bytesPerPixel, Pack(target, c));
    }
    out.xOrigin = xOrigin;
    out.yOrigin = yOrigin;
    *this = std::move(out);
    return true;
}

void UiImage::ExchangeRedAndBlue()
{
    const size_t count = size_t(width) * height;
    uint8_t* p = pixels.data();
    // A buffer shorter than its stated size is left alone rather than read past its end.
    if (pixels.size() < count * bytesPerPixel)
        return;
    if (bytesPerPixel == 2) {
        // Blue sits in the lowest bits in all three 16-bit formats, so only the red position and
        // the field width differ. Green in R5G6B5 has 6 bits but is not moved.
        const int redShift = format == kR5G6B5 ? 11 : format == kA4R4G4B4 ? 8 : 10;
        const int bits = format == kA4R4G4B4 ? 4 : 5;
        for (size_t i = 0; i < count; ++i, p += 2) {
            uint16_t v = uint16_t(p[0] | (p[1] << 8));
            v = SwapFields(v, redShift, bits);
            p[0] = uint8_t(v);
            p[1] = uint8_t(v >> 8);
        }
        return;
    }
    // Bytes 0 and 2 are blue and red in both remaining formats; green and a fourth alpha byte
    // stay. The magenta keys from Create still match afterwards, as their red and blue are equal.
    for (size_t i = 0; i < count; ++i, p += bytesPerPixel)
        std::swap(p[0], p[2]);
}
