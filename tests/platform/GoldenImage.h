// Comparing a rendered image with a golden PNG under tests/data: a pixel
// matches when red, green and blue are each within a tolerance, the image
// when enough of its pixels match. VLTR_UPDATE_GOLDEN=1 in the environment
// writes the image as the new golden first (look at it before committing).
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/d3d9/D3D9.h"
#include "platform/d3d9/PngFile.h"

namespace fakes {

// The device's back buffer as RGBA, through a system-memory copy.
inline bool ReadBackBuffer(IDirect3DDevice9* device, platform::d3d9::RgbaImage* image)
{
    IDirect3DSurface9 *back = nullptr, *copy = nullptr;
    if (!device || FAILED(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back)))
        return false;
    D3DSURFACE_DESC desc{};
    back->GetDesc(&desc);
    bool ok = SUCCEEDED(device->CreateOffscreenPlainSurface(desc.Width, desc.Height, desc.Format, D3DPOOL_SYSTEMMEM,
                                                            &copy, nullptr)) &&
              SUCCEEDED(device->GetRenderTargetData(back, copy)) && platform::d3d9::SurfaceToRgba(copy, image);
    if (copy)
        copy->Release();
    back->Release();
    return ok;
}

// `name` is the file under tests/data/golden/. The image is also written to
// the test temporary folder, to look at when the comparison fails.
inline ::testing::AssertionResult MatchesGolden(const std::string& name, const platform::d3d9::RgbaImage& actual,
                                                int tolerance = 8, double share = 0.995)
{
    const std::string path = std::string(VLTR_TEST_DATA) + "/golden/" + name;
    const std::string written = ::testing::TempDir() + name;
    platform::d3d9::WritePng(written, actual);
    if (const char* update = std::getenv("VLTR_UPDATE_GOLDEN"); update && *update && *update != '0') {
        if (!platform::d3d9::WritePng(path, actual))
            return ::testing::AssertionFailure() << "cannot write " << path;
    }
    platform::d3d9::RgbaImage golden;
    if (!platform::d3d9::ReadPng(path, &golden))
        return ::testing::AssertionFailure() << "no golden image " << path << " (this run's: " << written << ")";
    if (golden.width != actual.width || golden.height != actual.height)
        return ::testing::AssertionFailure() << "size " << actual.width << " x " << actual.height << ", golden "
                                             << golden.width << " x " << golden.height;
    const size_t pixels = size_t(golden.width) * golden.height;
    size_t close = 0;
    for (size_t i = 0; i < pixels; ++i) {
        bool ok = true;
        for (int c = 0; c < 3; ++c)
            ok = ok && std::abs(int(golden.pixels[i * 4 + c]) - int(actual.pixels[i * 4 + c])) <= tolerance;
        close += ok ? 1 : 0;
    }
    if (double(close) < share * double(pixels))
        return ::testing::AssertionFailure() << close << " of " << pixels << " pixels match " << path
                                             << " (this run's: " << written << ")";
    return ::testing::AssertionSuccess();
}

}  // namespace fakes
