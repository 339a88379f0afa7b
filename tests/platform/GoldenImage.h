// Checking a drawn image against its golden PNG under tests/data/golden/: a
// pixel matches when each channel is within 8 of the golden one, an image
// when 99.5 % of its pixels match. A mismatch (or a missing golden) writes
// NAME.png and NAME.diff.png under VLTR_GOLDEN_OUT (else the test temporary
// folder), so the drawn image can be looked at. VLTR_UPDATE_GOLDEN=1 in the
// environment writes the drawn image as the new golden first (look at it
// before committing).
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/TestPaths.h"
#include "platform/d3d9/D3D9.h"
#include "platform/d3d9/ImageCompare.h"
#include "platform/d3d9/PngFile.h"

namespace fakes {

constexpr int kGoldenTolerance = 8;
constexpr double kGoldenShare = 0.995;

inline std::string GoldenPath(const std::string& name)
{
    return std::string(VLTR_TEST_DATA) + "/golden/" + name + ".png";
}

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

// Whether the image matches its golden, writing nothing: what a test polls
// while it waits for a window to show the state it checks. True when the
// golden is being rewritten, so the wait ends on the first steady picture.
inline bool MatchesGoldenQuietly(const std::string& name, const platform::d3d9::RgbaImage& drawn)
{
    if (const char* update = std::getenv("VLTR_UPDATE_GOLDEN"); update && *update && *update != '0')
        return true;
    platform::d3d9::RgbaImage golden;
    return platform::d3d9::ReadPng(GoldenPath(name), &golden) &&
           CompareImages(drawn, golden, kGoldenTolerance).MatchingShare() >= kGoldenShare;
}

inline testing::AssertionResult MatchesGolden(const std::string& name, const platform::d3d9::RgbaImage& drawn)
{
    if (const char* update = std::getenv("VLTR_UPDATE_GOLDEN"); update && *update && *update != '0') {
        if (!platform::d3d9::WritePng(GoldenPath(name), drawn))
            return testing::AssertionFailure() << "cannot write " << GoldenPath(name);
    }
    platform::d3d9::RgbaImage golden;
    const bool have = platform::d3d9::ReadPng(GoldenPath(name), &golden);
    const ImageComparison c = CompareImages(drawn, golden, kGoldenTolerance);
    if (have && c.MatchingShare() >= kGoldenShare)
        return testing::AssertionSuccess();
#ifdef VLTR_GOLDEN_OUT
    const std::string folder = VLTR_GOLDEN_OUT;
#else
    const std::string folder = testing::TempDir() + "golden_out";
#endif
    std::filesystem::create_directories(folder);
    const std::string out = folder + "/" + name;
    platform::d3d9::WritePng(out + ".png", drawn);
    if (have)
        platform::d3d9::WritePng(out + ".diff.png", c.m_kDifference);
    testing::AssertionResult failure = testing::AssertionFailure();
    if (!have)
        failure << "no golden image " << GoldenPath(name);
    else
        failure << name << ": " << c.m_uiMatching << " of " << c.m_uiPixels << " pixels match (largest difference "
                << c.m_iLargestDifference << ")";
    return failure << "; drawn image in " << out << ".png";
}

}  // namespace fakes
