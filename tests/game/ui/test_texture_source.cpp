// The game's texture source: the scenario's folder, the name as given, the
// asset path and the layout folder in that order; the cache by the path
// found; one message per picture found nowhere.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "HeadlessGame.h"
#include "LargePortraits.h"
#include "ImageFileConverter.h"
#include "NiPixelData.h"
#include "NiSourceTexture.h"
#include "NiSystem.h"
#include "UiTextureSource.h"
#include "gbuiFiles.h"
#include "platform/PictureBound.h"
#include "tests/platform/FakeDebug.h"

namespace {

namespace fs = std::filesystem;

int g_missingCalls = 0;
std::string g_missingText;
int CountMissing(const char* text, const char* caption, void*)
{
    ++g_missingCalls;
    g_missingText = std::string(text) + " | " + caption;
    return 0;
}

class TextureSourceTest : public ::testing::Test {
protected:
    TextureSourceTest()
    {
        const fs::path folder = m_game.Folder();
        fs::create_directories(folder / "Scenarios" / "Test");
        fs::copy_file(folder / "GUI" / "Layouts" / "FrontEndEmblem.tga", folder / "pic.tga");
        fs::copy_file(folder / "GUI" / "Layouts" / "FrontEndBackground.tga", folder / "Scenarios" / "Test" / "pic.tga");
        m_savedHook = ShowMessageHook;
        ShowMessageHook = &CountMissing;
        g_missingCalls = 0;
    }
    ~TextureSourceTest() override
    {
        ShowMessageHook = m_savedHook;
        SetGbuiRootFolder(".", nullptr);
    }

    fakes::HeadlessGame m_game;
    ShowMessageFunction m_savedHook = nullptr;
};

TEST_F(TextureSourceTest, ANameFoundAsGivenIsLoadedOnce)
{
    // No game: the scenario candidate is the name itself.
    UiTextureSource source;
    NiPointer<NiTexture> first = source.GetTexture("pic.tga");
    ASSERT_NE(first, nullptr);
    NiPointer<NiTexture> second = source.GetTexture("pic.tga");
    EXPECT_EQ(first, second);
    EXPECT_EQ(source.CacheUses(), (std::map<std::string, int32_t>{{"pic.tga", 2}}));
    EXPECT_EQ(source.GetPeakBytes(), source.GetCurrentBytes());
    source.ReleaseTexture("pic.tga");
    source.ReleaseTexture("pic.tga");
    EXPECT_TRUE(source.CacheUses().empty());
    EXPECT_EQ(g_missingCalls, 0);
}

TEST_F(TextureSourceTest, TheScenarioFolderWinsUnderItsOwnPath)
{
    UiTextureSource source([](std::string* folder) {
        *folder = "Scenarios\\Test\\";
        return true;
    });
    NiPointer<NiTexture> scenario = source.GetTexture("pic.tga");
    ASSERT_NE(scenario, nullptr);
    EXPECT_EQ(source.CacheUses(), (std::map<std::string, int32_t>{{"Scenarios\\Test\\pic.tga", 1}}));
    // Asked again, the name finds the entry under its path: the same texture
    // and one more use, which the release by the name gives back.
    NiPointer<NiTexture> again = source.GetTexture("pic.tga");
    EXPECT_EQ(again, scenario);
    EXPECT_EQ(source.CacheUses(), (std::map<std::string, int32_t>{{"Scenarios\\Test\\pic.tga", 2}}));
    source.ReleaseTexture("pic.tga");
    EXPECT_EQ(source.CacheUses(), (std::map<std::string, int32_t>{{"Scenarios\\Test\\pic.tga", 1}}));
    source.ReleaseTexture("pic.tga");
    EXPECT_TRUE(source.CacheUses().empty());
    EXPECT_EQ(source.GetCurrentBytes(), 0u);
}

TEST_F(TextureSourceTest, AScenarioFolderGivenByItsRealPathIsNamedFromTheGameFolder)
{
    // A compiled scenario is read from its real path, and knows its folder so.
    const std::string real = (fs::current_path() / "Scenarios" / "Test").string() + "/";
    UiTextureSource source([&](std::string* folder) {
        *folder = real;
        return true;
    });
    ASSERT_NE(source.GetTexture("pic.tga"), nullptr);
    EXPECT_EQ(source.CacheUses(), (std::map<std::string, int32_t>{{"Scenarios/Test/pic.tga", 1}}));
    EXPECT_EQ(g_missingCalls, 0);
    // A real folder outside the game folder is no place to look.
    UiTextureSource outside([&](std::string* folder) {
        *folder = fs::current_path().parent_path().string() + "/";
        return true;
    });
    ASSERT_NE(outside.GetTexture("pic.tga"), nullptr);
    EXPECT_EQ(outside.CacheUses(), (std::map<std::string, int32_t>{{"pic.tga", 1}}));
}

TEST_F(TextureSourceTest, TheLayoutFolderIsTheLastPlace)
{
    UiTextureSource source;
    SetGbuiRootFolder(".\\GUI\\Layouts\\", nullptr);
    ASSERT_NE(source.GetTexture("FrontEndEmblem.tga"), nullptr);
    EXPECT_EQ(source.CacheUses(), (std::map<std::string, int32_t>{{".\\GUI\\Layouts\\FrontEndEmblem.tga", 1}}));
}

TEST_F(TextureSourceTest, APictureFoundNowhereIsOneMessageAndNoEntry)
{
    UiTextureSource source;
    EXPECT_EQ(source.GetTexture("none.tga"), nullptr);
    EXPECT_EQ(g_missingCalls, 1);
    EXPECT_EQ(g_missingText, "none.tga | gbui TextureManager: Can't load texture");
    EXPECT_TRUE(source.CacheUses().empty());
    EXPECT_EQ(source.GetTexture("none.tga"), nullptr);
    EXPECT_EQ(g_missingCalls, 2);
    // A name leaving the game folder is found nowhere either.
    EXPECT_EQ(source.GetTexture("../pic.tga"), nullptr);
    EXPECT_EQ(g_missingCalls, 3);
}

// A scenario's picture that cannot be used, damaged, over the picture bound
// (a sparse file whose header claims 16384 x 16384 at 32 bits) or cut short
// after a true header, is reported naming its path and why; the engine's
// error texture stands in.
TEST_F(TextureSourceTest, APictureThatCannotBeUsedIsReportedAndThePlaceholderShown)
{
    const fs::path folder = m_game.Folder() / "Scenarios" / "Test";
    const std::vector<uint8_t> broken = {'B', 'M', 1, 2, 3};
    std::ofstream(folder / "Scenario Picture.bmp", std::ios::binary)
        .write(reinterpret_cast<const char*>(broken.data()), std::streamsize(broken.size()));
    const uint8_t header[18] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x40, 0, 0x40, 32, 0x28};
    std::ofstream(folder / "Portrait.tga", std::ios::binary).write(reinterpret_cast<const char*>(header), 18);
    fs::resize_file(folder / "Portrait.tga", 18 + uint64_t(16384) * 16384 * 4);
    // True headers over pixels cut short: 64 x 64 and 100 x 60 at 32 bits,
    // a hundred bytes of pixels each.
    const uint8_t square[18] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 64, 0, 64, 0, 32, 0x28};
    const uint8_t oblong[18] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 100, 0, 60, 0, 32, 0x28};
    for (const auto& [name, cut] : {std::pair{"Cut.tga", square}, std::pair{"Cut Oblong.tga", oblong}}) {
        std::ofstream out(folder / name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(cut), 18);
        out.write(std::string(100, '\x7f').data(), 100);
    }

    UiTextureSource source([](std::string* scenario) {
        *scenario = "Scenarios\\Test\\";
        return true;
    });
    const struct {
        const char* name;
        std::string why;
    } cases[] = {
        {"Scenario Picture.bmp", "damaged, or not a picture the game reads"},
        {"Portrait.tga", platform::PictureTooLargeText(16384, 16384)},
        {"Cut.tga", "damaged: its pixels are cut short or cannot be read"},
        {"Cut Oblong.tga", "damaged: its pixels are cut short or cannot be read"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fakes::DebugOutput debug;
        NiPointer<NiTexture> texture = source.GetTexture(c.name);
        ASSERT_NE(texture, nullptr);
        auto* shown = static_cast<NiSourceTexture*>(NiObject::CastIfKindOf(&NiSourceTexture::ms_RTTI, texture));
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->GetSourcePixelData(), GetErrorTexture(nullptr, int32_t(0x80000005u)));
        EXPECT_NE(debug.Text().find(std::string("Can't load texture: Scenarios\\Test\\") + c.name + ": " + c.why),
                  std::string::npos)
            << debug.Text();
        // Asked again, the entry answers: one report a picture.
        debug.Clear();
        EXPECT_EQ(source.GetTexture(c.name), texture);
        EXPECT_EQ(debug.Text().find("Can't load texture"), std::string::npos);
    }
    EXPECT_EQ(g_missingCalls, 0);
}

// The Sample's picture is 227 x 172: the engine would draw its error texture
// for those sides, so the picture sits in the top-left corner of a 256 x 256
// texture, the rest cleared, and a glyph's texels from the corner show it.
// A run-length TGA (type 10, top row first) of w x h whose pixel (x, y) has
// the bytes colour(x, y): blue, green, red[, alpha].
template <class Colour>
std::vector<uint8_t> RunLengthTga(uint16_t w, uint16_t h, uint8_t depth, Colour colour)
{
    std::vector<uint8_t> out = {0, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0, uint8_t(w), uint8_t(w >> 8), uint8_t(h),
                                uint8_t(h >> 8), depth, uint8_t(depth == 32 ? 0x28 : 0x20)};
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w;) {
            const std::vector<uint8_t> first = colour(x, y);
            uint32_t run = 1;
            while (x + run < w && run < 128 && colour(x + run, y) == first)
                ++run;
            out.push_back(uint8_t(0x80 | (run - 1)));
            out.insert(out.end(), first.begin(), first.end());
            x += run;
        }
    return out;
}

void WriteBytes(const fs::path& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// A picture larger than any is drawn is kept at 1024 on a side, each texel
// the area average of what it covers: a portrait scaled up to 4096 x 4096
// is its own face again, texel for pixel; a strip keeps its short side; a
// picture padded to a power of two is reduced with its padding, whose clear
// pixels do not darken its edge; the largest shipped size is kept whole.
TEST_F(TextureSourceTest, APictureLargerThanItIsDrawnIsKeptAtTheLargestDrawnSize)
{
    const fs::path folder = m_game.Folder();
    const std::string face = "Scenarios\\Sample\\GUI\\Images\\UI_CHP_MEDIA_M_M-A_01.tga";
    NiPointer<NiPixelData> original = ImageFileConverter::GetInstance()->ReadImageFile(face.c_str(), nullptr);
    ASSERT_NE(original, nullptr);
    ASSERT_EQ(original->GetWidth(0), 64u);
    ASSERT_EQ(original->GetPixelStride(), 4u);
    {
        std::ifstream in(folder / "Scenarios" / "Sample" / "GUI" / "Images" / "UI_CHP_MEDIA_M_M-A_01.tga",
                         std::ios::binary);
        const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        UiImage picture;
        ASSERT_TRUE(picture.LoadFromMemory(bytes.data(), bytes.size()));
        WriteBytes(folder / "large_face.tga", largeportraits::ScaledUp(picture));
    }
    WriteBytes(folder / "strip.tga", RunLengthTga(4096, 256, 24, [](uint32_t x, uint32_t y) {
                   return std::vector<uint8_t>{9, uint8_t(y), uint8_t(x / 16)};
               }));
    // Opaque red, 3001 wide: padded at the top left to 4096, its last column
    // is the first pixel of texel 750's block.
    WriteBytes(folder / "edge.tga", RunLengthTga(3001, 3001, 32, [](uint32_t, uint32_t) {
                   return std::vector<uint8_t>{0, 0, 255, 255};
               }));
    UiTextureSource source;
    const struct {
        const char* name;
        uint32_t width, height;
    } sizes[] = {{"large_face.tga", 1024, 1024}, {"strip.tga", 1024, 256}, {"edge.tga", 1024, 1024},
                 {"Scenarios\\Test\\pic.tga", 256, 256}};
    for (const auto& c : sizes) {
        NiPointer<NiTexture> texture = source.GetTexture(c.name);
        ASSERT_NE(texture, nullptr) << c.name;
        EXPECT_EQ(texture->GetWidth(), c.width) << c.name;
        EXPECT_EQ(texture->GetHeight(), c.height) << c.name;
    }
    auto pixels = [&](const char* name) {
        NiPointer<NiTexture> texture = source.GetTexture(name);
        auto* sourceTexture = static_cast<NiSourceTexture*>(NiObject::CastIfKindOf(&NiSourceTexture::ms_RTTI, texture));
        return sourceTexture ? NiPointer<NiPixelData>(sourceTexture->GetSourcePixelData()) : nullptr;
    };
    NiPointer<NiPixelData> reduced = pixels("large_face.tga");
    ASSERT_NE(reduced, nullptr);
    int wrong = 0;
    for (uint32_t y = 0; y < 1024; ++y)
        for (uint32_t x = 0; x < 1024; ++x)
            wrong += std::memcmp(reduced->PixelAddress(x, y, 0), original->PixelAddress(x / 16, y / 16, 0), 4) != 0;
    EXPECT_EQ(wrong, 0);
    auto texel = [](const NiPointer<NiPixelData>& data, uint32_t x, uint32_t y) {
        const uint8_t* p = data->PixelAddress(x, y, 0);
        return std::vector<uint8_t>(p, p + data->GetPixelStride());
    };
    NiPointer<NiPixelData> strip = pixels("strip.tga");
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(texel(strip, 100, 77), (std::vector<uint8_t>{25, 77, 9}));
    NiPointer<NiPixelData> edge = pixels("edge.tga");
    ASSERT_NE(edge, nullptr);
    EXPECT_EQ(texel(edge, 749, 100), (std::vector<uint8_t>{255, 0, 0, 255}));
    EXPECT_EQ(texel(edge, 750, 100), (std::vector<uint8_t>{255, 0, 0, 64}));
    EXPECT_EQ(texel(edge, 751, 100), (std::vector<uint8_t>{0, 0, 0, 0}));
    EXPECT_EQ(g_missingCalls, 0);
}

TEST_F(TextureSourceTest, APictureWhoseSidesAreNotPowersOfTwoIsPaddedAtTheTopLeft)
{
    const std::string name = "Scenarios\\Sample\\Scenario Picture.bmp";
    NiPointer<NiPixelData> file = ImageFileConverter::GetInstance()->ReadImageFile(name.c_str(), nullptr);
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(file->GetWidth(0), 227u);
    ASSERT_EQ(file->GetHeight(0), 172u);

    UiTextureSource source;
    NiPointer<NiTexture> texture = source.GetTexture(name.c_str());
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->GetWidth(), 256u);
    EXPECT_EQ(texture->GetHeight(), 256u);
    auto* sourceTexture = static_cast<NiSourceTexture*>(NiObject::CastIfKindOf(&NiSourceTexture::ms_RTTI, texture));
    ASSERT_NE(sourceTexture, nullptr);
    NiPixelData* pixels = sourceTexture->GetSourcePixelData();
    ASSERT_NE(pixels, nullptr);
    ASSERT_EQ(pixels->GetPixelStride(), file->GetPixelStride());
    const uint32_t stride = file->GetPixelStride();
    struct Texel {
        uint32_t x, y;
    };
    for (const Texel at : {Texel{0, 0}, Texel{226, 0}, Texel{100, 90}, Texel{0, 171}, Texel{226, 171}}) {
        EXPECT_EQ(std::memcmp(pixels->PixelAddress(at.x, at.y, 0), file->PixelAddress(at.x, at.y, 0), stride), 0)
            << at.x << ", " << at.y;
    }
    const std::vector<uint8_t> zero(stride, 0);
    for (const Texel at : {Texel{227, 0}, Texel{255, 100}, Texel{0, 172}, Texel{255, 255}})
        EXPECT_EQ(std::memcmp(pixels->PixelAddress(at.x, at.y, 0), zero.data(), stride), 0) << at.x << ", " << at.y;
    EXPECT_EQ(source.GetCurrentBytes(), pixels->GetTotalSizeInBytes());
    EXPECT_EQ(g_missingCalls, 0);
}

}  // namespace
