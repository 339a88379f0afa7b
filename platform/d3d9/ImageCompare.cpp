// Comparing a drawn image with a reference image.
#include "platform/d3d9/ImageCompare.h"

#include <algorithm>
#include <cstdlib>

using platform::d3d9::RgbaImage;

// Takes each reference pixel's largest channel difference, counts those within the tolerance and
// paints the difference picture in the same pass. The picture takes the reference's size whatever
// the drawn image's size is.
ImageComparison CompareImages(const RgbaImage& drawn, const RgbaImage& reference, int tolerance)
{
    ImageComparison result;
    result.m_uiPixels = uint64_t(reference.width) * reference.height;
    RgbaImage& diff = result.m_kDifference;
    diff.width = reference.width;
    diff.height = reference.height;
    diff.pixels.assign(size_t(result.m_uiPixels) * 4, 0);
    const bool sameSize = drawn.width == reference.width && drawn.height == reference.height &&
                          drawn.pixels.size() == size_t(result.m_uiPixels) * 4 &&
                          reference.pixels.size() == size_t(result.m_uiPixels) * 4;
    for (size_t i = 0; i < size_t(result.m_uiPixels); ++i) {
        const uint8_t* ref = reference.pixels.size() >= (i + 1) * 4 ? &reference.pixels[i * 4] : nullptr;
        uint8_t* out = &diff.pixels[i * 4];
        // One more than two bytes can differ by, so a size mismatch fails every tolerance up to
        // 255.
        int largest = 256;
        if (sameSize) {
            largest = 0;
            for (int c = 0; c < 4; ++c)
                largest = std::max(largest, std::abs(int(drawn.pixels[i * 4 + c]) - int(ref[c])));
        }
        result.m_iLargestDifference = std::max(result.m_iLargestDifference, largest);
        if (largest <= tolerance) {
            ++result.m_uiMatching;
            // A third for the mean and a quarter of that to dim it: white gives 765 / 12 = 63.
            const int grey = (int(ref[0]) + int(ref[1]) + int(ref[2])) / 12;
            out[0] = out[1] = out[2] = uint8_t(grey);
        } else {
            // Starts at 128 so that small differences still show: 10 gives 133, and 256 is capped
            // at 255.
            out[0] = uint8_t(std::min(255, 128 + largest / 2));
        }
        out[3] = 255;
    }
    return result;
}
