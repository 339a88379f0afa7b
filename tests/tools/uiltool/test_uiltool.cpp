// Layouts in the named text form: every registered class's record goes to
// text and builds to the same bytes, and each readable fixture's text builds
// to what Save writes after loading it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "../../platform/GoldenImage.h"
#include "GoldenPixels.h"

#include "GbuiTestSupport.h"
#include "UilText.h"
#include "ZQArchive.h"
#include "gbuiBasicControl.h"
#include "gbuiGUIPartition.h"
#include "gbuiHotkeyDefinition.h"
#include "gbuiScrollableListOfStrings.h"
#include "gbuiScrollbar.h"
#include "gbuiStyles.h"

namespace {

std::string UilFileText(const std::filesystem::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void UilWriteText(const std::filesystem::path& p, const std::string& bytes)
{
    std::ofstream out(p, std::ios::binary);
    out << bytes;
}

class LayoutText : public gbuitest::ToolkitTest {
protected:
    // The layout's binary bytes, and its text built again to binary bytes.
    void ExpectTextBuildsSameBytes(gbuiGUIPartition& layout, const std::string& what)
    {
        std::string bytes, text, why;
        ASSERT_TRUE(uiltool::WriteLayout(layout, false, &bytes, &why)) << what << why;
        ASSERT_TRUE(uiltool::WriteLayout(layout, true, &text, &why)) << what << why;
        const auto textPath = m_root / "layout.txt";
        UilWriteText(textPath, text);
        gbuiGUIPartition built;
        ASSERT_TRUE(uiltool::ReadLayoutFile(textPath.string(), true, built, &why)) << what << why << "\n" << text;
        std::string again;
        ASSERT_TRUE(uiltool::WriteLayout(built, false, &again, &why)) << what << why;
        EXPECT_EQ(again, bytes) << what << "\n" << text;
    }
};

}  // namespace

// Every registered control and style class, made by its factory and given
// values that need every digit of a float, and a hotkey.
TEST_F(LayoutText, EveryRegisteredClassRoundTrips)
{
    gbuiGUIPartition layout;
    int controls = 0;
    int32_t id = 1;
    for (const auto& [name, entry] : ZQClassRegistry::Get().Entries()) {
        if (!entry.factory || !entry.info)
            continue;
        ZQSerializeBase* obj = entry.factory();
        if (!obj)
            continue;
        if (auto* control = dynamic_cast<gbuiBasicControl*>(obj)) {
            control->SetId(id++);
            control->SetSize(100.0f / 3.0f, 0.1f);
            control->SetText("say \"hi\"\n\\");
            control->SetWordWrapWidth(1e-7f);
            layout.AddControl(control);
            ++controls;
        } else if (auto* s = dynamic_cast<BasicControlStyle*>(obj)) {
            layout.AddBasicControlStyle(s);
        } else if (auto* s = dynamic_cast<StringStyle*>(obj)) {
            layout.AddStringStyle(s);
        } else if (auto* s = dynamic_cast<GlyphStyle*>(obj)) {
            layout.AddGlyphStyle(s);
        } else if (auto* s = dynamic_cast<BorderStyle*>(obj)) {
            layout.AddBorderStyle(s);
        } else if (auto* s = dynamic_cast<RectangleStyle*>(obj)) {
            layout.AddRectangleStyle(s);
        } else if (auto* s = dynamic_cast<SoundStyle*>(obj)) {
            layout.AddSoundStyle(s);
        } else {
            delete obj;
        }
    }
    EXPECT_GE(controls, 5);  // the base, panel, button, static and check box at least
    gbuiHotkeyDefinition hotkey;
    hotkey.m_keyCode = 0xFFFFFFFFu;
    hotkey.m_controlID = -7;
    layout.AddHotkey(hotkey);
    layout.SetRootControl(layout.GetControlById(1));
    // Read once, as the game reads it: controls that make their parts when
    // read (a scroll bar's level spacer) save those parts from then on.
    std::string bytes, why;
    ASSERT_TRUE(uiltool::WriteLayout(layout, false, &bytes, &why)) << why;
    const auto binary = m_root / "every.uil";
    UilWriteText(binary, bytes);
    gbuiGUIPartition read;
    ASSERT_TRUE(uiltool::ReadLayoutFile(binary.string(), false, read, &why)) << why;
    ExpectTextBuildsSameBytes(read, "every class");
}

TEST_F(LayoutText, FixturesTextBuildsToWhatSaveWrites)
{
    const auto corpus = std::filesystem::path(VLTR_SOURCE_DIR) / "fuzz" / "corpus" / "fuzz_uil";
    int readable = 0;
    for (const auto& item : std::filesystem::directory_iterator(corpus)) {
        const std::string fixture = UilFileText(item.path());
        if (fixture.empty() || (fixture[0] & 1))
            continue;  // a text entry
        const auto uil = m_root / "fixture.uil";
        UilWriteText(uil, fixture.substr(1));
        gbuiGUIPartition layout;
        std::string why;
        if (!uiltool::ReadLayoutFile(uil.string(), false, layout, &why))
            continue;
        ++readable;
        const auto saved = m_root / "saved.uil";
        ASSERT_TRUE(layout.Save(saved.string().c_str()));
        std::string text;
        ASSERT_TRUE(uiltool::WriteLayout(layout, true, &text, &why));
        const auto textPath = m_root / "fixture.txt";
        UilWriteText(textPath, text);
        gbuiGUIPartition built;
        ASSERT_TRUE(uiltool::ReadLayoutFile(textPath.string(), true, built, &why)) << why;
        std::string bytes;
        ASSERT_TRUE(uiltool::WriteLayout(built, false, &bytes, &why));
        EXPECT_EQ(bytes, UilFileText(saved)) << item.path();
    }
    EXPECT_GE(readable, 4);
}

// A list's rows draw with the style the list names for them: a shipped list
// without one (its style given as the inner list's own) draws no rows.
TEST_F(LayoutText, EveryShippedListNamesItsRowStyle)
{
    const auto folder = std::filesystem::path(VLTR_SOURCE_DIR) / "data" / "GUI" / "Layouts";
    int lists = 0;
    for (const auto& item : std::filesystem::directory_iterator(folder)) {
        if (item.path().extension() != ".uil")
            continue;
        gbuiGUIPartition layout;
        std::string why;
        ASSERT_TRUE(uiltool::ReadLayoutFile(item.path().string(), false, layout, &why)) << item.path() << why;
        for (gbuiBasicControl* c = layout.m_controls.First(); c; c = layout.m_controls.Next()) {
            auto* list = dynamic_cast<gbuiScrollableListOfStrings*>(c);
            if (!list || !list->GetInternalList())
                continue;
            ++lists;
            EXPECT_NE(list->GetInternalList()->m_styleOfListItems, nullptr)
                << item.path().filename() << ": list " << list->m_id;
        }
    }
    EXPECT_GT(lists, 10);
}

// A scroll bar's thumb runs along its track: a shipped bar whose track has no
// length along the bar's direction cannot scroll.
TEST_F(LayoutText, EveryShippedScrollBarHasATrack)
{
    const auto folder = std::filesystem::path(VLTR_SOURCE_DIR) / "data" / "GUI" / "Layouts";
    int bars = 0;
    for (const auto& item : std::filesystem::directory_iterator(folder)) {
        if (item.path().extension() != ".uil")
            continue;
        gbuiGUIPartition layout;
        std::string why;
        ASSERT_TRUE(uiltool::ReadLayoutFile(item.path().string(), false, layout, &why)) << item.path() << why;
        for (gbuiBasicControl* c = layout.m_controls.First(); c; c = layout.m_controls.Next()) {
            auto* bar = dynamic_cast<gbuiScrollbar*>(c);
            if (!bar)
                continue;
            ++bars;
            const ScreenRect track = bar->GetMargins();
            const float length = bar->GetVerticalOrientation() ? track.bottom - track.top : track.right - track.left;
            EXPECT_GT(length, 0.0f) << item.path().filename() << ": scroll bar " << bar->m_id;
        }
    }
    EXPECT_GE(bars, 4);
}

// The trees fixture (trees, their items, radio buttons) is what its text
// builds, given its two textures, and reads back to the same text.
TEST_F(LayoutText, TheTreesFixtureIsWhatItsTextBuilds)
{
    AddFile("treebutton.tga", gbuitest::TgaBytes(24, 8, 255, 255, 255));
    AddFile("treeline.tga", gbuitest::TgaBytes(4, 1, 200, 200, 200));
    const auto data = std::filesystem::path(VLTR_TEST_DATA) / "uil";
    gbuiGUIPartition built;
    std::string why;
    ASSERT_TRUE(uiltool::ReadLayoutFile((data / "trees.txt").string(), true, built, &why)) << why;
    std::string bytes;
    ASSERT_TRUE(uiltool::WriteLayout(built, false, &bytes, &why)) << why;
    EXPECT_EQ(bytes, UilFileText(data / "trees.uil"));
    ExpectTextBuildsSameBytes(built, "trees");
}

// The event codes are written "i" and read "eventCode": text that names
// them either way builds.
TEST_F(LayoutText, EventCodesReadUnderEitherName)
{
    const std::string text =
        "count 0 # string styles\ncount 0\ncount 0\ncount 0\ncount 0\ncount 0\ncount 0\ncount 0\ncount 0\n"
        "count 1\n"
        "thisgbuiBasicControl new gbuiButton 1 {\n"
        "    m_id 0x21\n"
        "    eventCount 2\n"
        "    i 3\n"
        "    eventCode 1\n"
        "}\n"
        "count 0\n"
        "m_rootControl ref 1\n";
    const auto textPath = m_root / "events.txt";
    UilWriteText(textPath, text);
    gbuiGUIPartition built;
    std::string why;
    ASSERT_TRUE(uiltool::ReadLayoutFile(textPath.string(), true, built, &why)) << why;
    gbuiBasicControl* button = built.GetControlById(0x21);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(built.GetRootControl(), button);
    ExpectTextBuildsSameBytes(built, "events");
    std::string written;
    ASSERT_TRUE(uiltool::WriteLayout(built, true, &written, &why));
    EXPECT_NE(written.find("    i 1\n    i 3\n"), std::string::npos) << written;
}

// The controls fixture built from its text and drawn after its input script:
// a panel, buttons normal and pressed, a static, a ticked check box and
// an edit box in which "hello" was typed and Shift+Home selected it.
TEST(LayoutRender, ControlsFixtureMatchesItsGoldenImage)
{
    const auto work = std::filesystem::temp_directory_path() / ("vltr-uilrender-" + std::to_string(::getpid()));
    std::filesystem::create_directories(work);
    // The shipped font and its page beside the layout, in its data folder.
    for (const char* file : {"DejaVuSans.cel", "DejaVuSans_Image_0.tga"})
        std::filesystem::copy_file(gbuitest::ShippedData() / "Fonts" / file, work / file,
                                   std::filesystem::copy_options::overwrite_existing);
    const std::string data = std::string(VLTR_TEST_DATA) + "/uil/";
    const std::string uil = (work / "controls.uil").string();
    const std::string png = (work / "controls.png").string();
    const std::string build =
        std::string(VLTR_UILTOOL) + " build " + data + "controls.txt " + uil + " --data " + work.string();
    ASSERT_EQ(std::system(build.c_str()), 0) << build;
    const std::string render = std::string(VLTR_UILRENDER) + " " + uil + " " + png + " --size 320 160 --input " + data +
                               "controls.script";
    ASSERT_EQ(std::system(render.c_str()), 0) << render;
    platform::d3d9::RgbaImage image;
    ASSERT_TRUE(platform::d3d9::ReadPng(png, &image));
    std::filesystem::remove_all(work);
    ASSERT_EQ(image.width, 320u);
    ASSERT_EQ(image.height, 160u);
    EXPECT_TRUE(fakes::MatchesGolden("uil/controls", image));
    using gbuitest::CountNear;
    // Left of each gradient's dark end: normal blue; the middle button blue
    // again, no longer hot once the pointer pressed the right one, pressed
    // red; the static blue, the ticked check box yellow, the panel grey
    // between.
    EXPECT_GT(CountNear(image, 24, 24, 40, 34, {46, 69, 206}), 100);
    EXPECT_GT(CountNear(image, 114, 24, 130, 34, {46, 69, 206}), 100);
    EXPECT_EQ(CountNear(image, 114, 24, 130, 34, {46, 183, 69}), 0);
    EXPECT_GT(CountNear(image, 204, 24, 220, 34, {206, 46, 46}), 100);
    EXPECT_GT(CountNear(image, 24, 84, 40, 92, {46, 69, 206}), 60);
    EXPECT_GT(CountNear(image, 164, 84, 180, 92, {206, 183, 23}), 80);
    EXPECT_EQ(CountNear(image, 290, 100, 300, 140, {206, 46, 46}), 0);
    // The edit box: the selection bar behind white text, the yellow caret at
    // its start, the box's dark ground after the text.
    EXPECT_GT(CountNear(image, 232, 86, 250, 104, {128, 128, 255}), 100);
    EXPECT_GT(CountNear(image, 214, 86, 250, 104, {240, 240, 255}), 20);
    EXPECT_GT(CountNear(image, 212, 84, 215, 106, {255, 255, 0}), 10);
    EXPECT_GT(CountNear(image, 260, 86, 295, 104, {31, 31, 41}), 500);
}
