// A plain image buffer for UI textures and the readers that fill one from
// TGA, BMP and TIFF files. Rows are packed, the first row is the top of the
// picture, and the files' channel order is kept (blue first, or blue in the
// low bits of 16-bit pixels).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <utility>
#include <vector>

class FileHandle;

// An allocator whose growth leaves bytes unset: the readers write every
// byte a picture grows by, and zeroing 4 MB first would double their work.
// Zeroes where asked (`assign(n, 0)`, `resize(n, 0)`).
template <class T>
struct UnzeroedAllocator : std::allocator<T> {
    template <class U>
    struct rebind {
        using other = UnzeroedAllocator<U>;
    };
    UnzeroedAllocator() = default;
    template <class U>
    UnzeroedAllocator(const UnzeroedAllocator<U>&) noexcept
    {
    }
    template <class U>
    void construct(U* p) noexcept
    {
        ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... Args>
    void construct(U* p, Args&&... args)
    {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};

class UiImage {
public:
    // Formats: 0 none; 1 A1R5G5B5; 2 R5G6B5; 3 A4R4G4B4; 4 B, G, R bytes;
    // 5 B, G, R, A bytes.
    enum : int32_t { kNone = 0, kA1R5G5B5 = 1, kR5G6B5 = 2, kA4R4G4B4 = 3, kBGR24 = 4, kBGRA32 = 5 };
    // Sides beyond this are never made; the readers refuse a picture over
    // the picture bound (platform/PictureBound.h) first.
    static constexpr int32_t kMaxSide = 16384;

    int32_t width = 0;
    int32_t height = 0;
    uint32_t bytesPerPixel = 0;
    uint32_t stride = 0;
    int32_t xOrigin = 0;
    int32_t yOrigin = 0;
    std::vector<uint8_t, UnzeroedAllocator<uint8_t>> pixels;
    int32_t format = kNone;
    uint32_t colorKey = 0;
    uint32_t keyMask = 0;

    static uint32_t BytesPerPixelOf(int32_t format);

    // Zeroed pixels of that size and format; false (and empty) for a bad
    // format or size.
    bool Create(int32_t newWidth, int32_t newHeight, int32_t newFormat);
    void Clear();
    // Copies a rectangle into an image of the same format, cut to the
    // destination; a source rectangle outside this image copies nothing.
    void Blit(int32_t srcX, int32_t srcY, int32_t w, int32_t h, UiImage& dest, int32_t destX, int32_t destY) const;
    // Sets the rectangle (cut to the image) to the format's empty value.
    void Fill(int32_t x, int32_t y, int32_t w, int32_t h);
    void Resize(int32_t newWidth, int32_t newHeight, bool fill, bool centre);
    // Sides to the next power of two, at most 4096.
    void PadToPowerOfTwo(bool centre);
    // The side PadToPowerOfTwo gives.
    static int32_t PowerOfTwoSide(int32_t size);
    // PadToPowerOfTwo's w x h result written straight into `dest` (packed
    // rows of this format), so a texture's block is filled without a
    // padded copy first.
    void CopyPadded(uint8_t* dest, int32_t w, int32_t h, bool centre) const;
    // The same w x h picture reduced to reducedW x reducedH (each a power of
    // two dividing its side): every pixel the average of the block of the
    // padded picture it covers, colours weighted by their alpha so that
    // clear pixels and the padding do not darken the edges.
    void CopyPaddedReduced(uint8_t* dest, int32_t w, int32_t h, bool centre, int32_t reducedW,
                           int32_t reducedH) const;
    // Into the target format, optionally dithered (serpentine
    // Floyd-Steinberg) for 16-bit targets.
    bool ConvertFormat(int32_t target, bool dither);
    // Red and blue change places in every pixel.
    void ExchangeRedAndBlue();

    // Reads a TGA ("II"+42 TIFF, "BM" BMP, else TGA types 1, 2, 9, 10). A
    // file that cannot be read leaves the image empty with format 0.
    bool LoadFromFile(FileHandle& file);
    bool LoadFromMemory(const uint8_t* data, size_t size);

private:
    void SetFormatFromBytesPerPixel();
    // After a reader: the format of what it read, or empty when it failed.
    bool Settle(bool read);
};
