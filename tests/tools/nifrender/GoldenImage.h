// Checking a drawn image against its golden PNG: a pixel matches when each
// channel is within 8 of the golden one, an image when 99.5 % of its pixels
// match. A mismatch (or a missing golden) writes NAME.png and
// NAME.diff.png under the build folder's golden_out/, so the drawn image
// can be looked at and, once right, copied to tests/data/golden/.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "ImageCompare.h"
#include "platform/d3d9/PngFile.h"

constexpr int kGoldenTolerance = 8;
constexpr double kGoldenShare = 0.995;

inline std::string GoldenPath(const std::string& name)
{
    return std::string(VLTR_TEST_DATA) + "/golden/" + name + ".png";
}

inline testing::AssertionResult MatchesGolden(const std::string& name, const platform::d3d9::RgbaImage& drawn)
{
    platform::d3d9::RgbaImage golden;
    const bool have = platform::d3d9::ReadPng(GoldenPath(name), &golden);
    const ImageComparison c = CompareImages(drawn, golden, kGoldenTolerance);
    if (have && c.MatchingShare() >= kGoldenShare)
        return testing::AssertionSuccess();
    std::filesystem::create_directories(VLTR_GOLDEN_OUT);
    const std::string out = std::string(VLTR_GOLDEN_OUT) + "/" + name;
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
