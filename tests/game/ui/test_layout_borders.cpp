// Every shipped layout's picture frames, read from the layout texts: a frame
// is cut in nine inside its picture. Right and bottom name the last texel,
// so one more reaches past the picture and the sampler wraps the other edge
// in as a band; the margins are the cut lines, in order, inside the cut.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/TestPaths.h"

namespace {

struct LayoutBorderText {
    std::string layout;
    std::string picture;
    std::map<std::string, int32_t> numbers;
};

// The border styles of one layout text, each with its picture and numbers.
std::vector<LayoutBorderText> ReadLayoutBorders(const std::filesystem::path& file)
{
    std::vector<LayoutBorderText> out;
    std::ifstream in(file);
    std::string line;
    bool inside = false;
    while (std::getline(in, line)) {
        if (line.find("new BorderStyle") != std::string::npos) {
            out.push_back({file.filename().string(), {}, {}});
            inside = true;
            continue;
        }
        if (!inside)
            continue;
        if (line == "}") {
            inside = false;
            continue;
        }
        std::istringstream words(line);
        std::string key;
        words >> key;
        if (key == "filename") {
            std::string quoted;
            words >> quoted;
            if (quoted.size() >= 2)
                out.back().picture = quoted.substr(1, quoted.size() - 2);
        } else if (key.rfind("m_borderTexture", 0) == 0 || key.rfind("m_borderMargin", 0) == 0) {
            int32_t value = 0;
            if (words >> value)
                out.back().numbers[key] = value;
        }
    }
    return out;
}

// A TGA picture's width and height from its header; zero when unreadable.
bool LayoutPictureSize(const std::filesystem::path& file, int32_t& width, int32_t& height)
{
    std::ifstream in(file, std::ios::binary);
    const std::vector<unsigned char> head((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (head.size() < 18)
        return false;
    width = head[12] | (head[13] << 8);
    height = head[14] | (head[15] << 8);
    return width > 0 && height > 0;
}

}  // namespace

TEST(LayoutBorders, EveryFrameIsCutInsideItsPicture)
{
    const std::filesystem::path folder = std::filesystem::path(VLTR_SOURCE_DIR) / "data" / "GUI" / "Layouts";
    std::vector<LayoutBorderText> frames;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() != ".txt")
            continue;
        for (LayoutBorderText& frame : ReadLayoutBorders(entry.path()))
            frames.push_back(std::move(frame));
    }
    // The city labels' and the estimate pages' frames at least.
    ASSERT_GE(frames.size(), 2u);
    bool sawCityLabels = false;
    for (LayoutBorderText& frame : frames) {
        SCOPED_TRACE(frame.layout + ": " + frame.picture);
        sawCityLabels = sawCityLabels || frame.layout == "CityView.txt";
        int32_t width = 0, height = 0;
        ASSERT_TRUE(LayoutPictureSize(folder / frame.picture, width, height));
        auto& n = frame.numbers;
        const int32_t left = n["m_borderTextureLeft"], top = n["m_borderTextureTop"];
        const int32_t right = n["m_borderTextureRight"], bottom = n["m_borderTextureBottom"];
        EXPECT_GE(left, 0);
        EXPECT_GE(top, 0);
        EXPECT_LT(right, width);
        EXPECT_LT(bottom, height);
        EXPECT_GT(n["m_borderMarginLeft"], 0);
        EXPECT_LT(n["m_borderMarginLeft"], n["m_borderMarginRight"]);
        EXPECT_LE(n["m_borderMarginRight"], right - left);
        EXPECT_GT(n["m_borderMarginTop"], 0);
        EXPECT_LT(n["m_borderMarginTop"], n["m_borderMarginBottom"]);
        EXPECT_LE(n["m_borderMarginBottom"], bottom - top);
    }
    EXPECT_TRUE(sawCityLabels);
}
