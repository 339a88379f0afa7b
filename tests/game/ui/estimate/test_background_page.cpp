// The background page and the demographics page base: the background text
// and its file, the links, the row tooltips and the level cells.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "CharacterCSIP.h"
#include "gbuiAutoScrollPanel.h"
#include "gbuiScrollablePanel.h"
#include "tests/game/ui/estimate/EstimateGame.h"

namespace {

// The constructor names the scenario folder but writes nothing into it, so each test decides
// whether a background file exists. Page() and Text() need Enter() first.
class BackgroundPageTest : public EstimateGameTest {
protected:
    BackgroundPageTest()
    {
        game->pScenario = new Scenario();
        game->sScenPath = "Scenarios\\Test\\";
    }
    void WriteBackground(const std::string& text)
    {
        const auto scenario = folder.Root() / "Scenarios" / "Test";
        std::filesystem::create_directories(scenario);
        // Binary mode keeps the bytes as given, so a "\r\n" in the text reaches the file unchanged
        // on every platform. The stream is a temporary and closes at the end of the statement, so
        // the file is complete when the caller goes on.
        std::ofstream(scenario / "Background.txt", std::ios::binary) << text;
    }
    SE1A_Background& Page() { return PageOf<SE1A_Background>(); }
    std::string Text() { return Page().GetLayout().GetControlById(SE1A_Background::kTextId)->GetText(); }
};

}  // namespace

TEST_F(BackgroundPageTest, TheFileIsReadOnceIntoTheScenario)
{
    // A line this long shows that lines are read whole, whatever their length.
    const std::string longLine(3000, 'x');
    WriteBackground("The Kestrian coast.\r\n" + longLine + "\nLast line");
    // The file has to exist before this, since entering is what reads it.
    Enter();
    // The "\r" is dropped and the line breaks stay, and no break is added after the last line,
    // which had none in the file.
    const std::string expected = "The Kestrian coast.\n" + longLine + "\nLast line";
    EXPECT_EQ(game->pScenario->Background, expected);
    EXPECT_EQ(Text(), expected);
    EXPECT_TRUE(Host().IsPaneShown(SE1A_Background::kPaneNumber));
    // The text's height sets the scrolling content.
    auto* scroll = dynamic_cast<gbuiAutoScrollPanel*>(Page().GetLayout().GetControlById(SE1A_Background::kScrollId));
    ASSERT_NE(scroll, nullptr);
    EXPECT_GT(scroll->GetContentPanel()->m_h, 0.02f);
}

TEST_F(BackgroundPageTest, ASetBackgroundNeverOpensTheFile)
{
    WriteBackground("From the file");
    game->pScenario->Background = "Kept with the game";
    // The loader is called without entering the game. It reports success although it leaves the
    // file alone, because the scenario already has a text.
    EXPECT_TRUE(SE1A_Background::LoadBackground(*game->pScenario, game->sScenPath));
    EXPECT_EQ(game->pScenario->Background, "Kept with the game");
}

TEST_F(BackgroundPageTest, AFolderOutsideTheDataFolderOrWithoutTheFileReadsNothing)
{
    const struct {
        // In turn: one step above the data folder, an absolute path, a folder inside that does not
        // exist, and a path that goes down one level and up two, ending above the data folder.
        const char* folder;
    } cases[] = {{"..\\"}, {"/tmp/"}, {"Scenarios\\Missing\\"}, {"Scenarios\\..\\..\\"}};
    for (const auto& c : cases) {
        // A new scenario for each case, since a text left by an earlier one would make the load
        // succeed without reading.
        Scenario scenario;
        EXPECT_FALSE(SE1A_Background::LoadBackground(scenario, c.folder)) << c.folder;
        EXPECT_TRUE(scenario.Background.empty()) << c.folder;
    }
    // A missing file leaves the layout's text.
    Enter();
    // This test never wrote Background.txt, so the game's own scenario folder has no file to read
    // either.
    EXPECT_EQ(Text(), "");
}

TEST_F(BackgroundPageTest, LinksOpenTheirPages)
{
    Enter();
    const struct {
        int32_t link;
        int32_t page;
        int32_t section;
        int32_t tab;
    } cases[] = {
        {SE1A_Background::kVictoryLinkId, 64, 2, 0},
        {SE1A_Background::kManifestoLinkId, 62, 1, 4},
        {SE1A_Background::kDemographicsLinkId, 51, 0, 1},
    };
    for (const auto& c : cases) {
        // Each case starts from section 0, tab 0, so the result of the link before cannot pass for
        // this one. The demographics link stays in section 0, and there the tab going from 0 to 1
        // shows that it worked.
        Estimate().ShowSection(0, 0);
        EXPECT_TRUE(Page().OnCommand(Event(1, c.link)));
        EXPECT_TRUE(Host().IsPaneShown(c.page)) << c.link;
        EXPECT_EQ(Estimate().GetSection(), c.section);
        EXPECT_EQ(Estimate().GetTab(), c.tab);
    }
}

namespace {

class DemographicsBaseTest : public EstimateGameTest {
protected:
    void SetUp() override { Enter(); }
    SE1B_Demographics_Loyalty& Page() { return PageOf<SE1B_Demographics_Loyalty>(); }
    // Clearing the rows first makes the described row the first one, so its tooltip is at index 0.
    // The call leaves the page with the new kind and that one row, and the tooltip is returned as
    // a copy that later calls cannot change.
    std::string Describe(int32_t kind, const std::string& text)
    {
        Page().subject.kind = kind;
        Page().ClearRows();
        Page().DescribeRow(text);
        return Page().GetRowTooltips().at(0);
    }
};

}  // namespace

TEST_F(DemographicsBaseTest, LevelCells)
{
    // The glyph's y goes by bands: 0 and below give 10, 1 to 3 give 25, 4 to 6 give 42, 7 to 9
    // give 58, and 10 and above give 75. Levels beyond either end take the end band, as -5 and 11
    // show, and x is the same for all.
    const struct {
        int32_t level;
        float y;
    } cases[] = {{-5, 10}, {-1, 10}, {0, 10}, {1, 25}, {3, 25}, {4, 42}, {6, 42}, {7, 58}, {9, 58}, {10, 75}, {11, 75}};
    for (const auto& c : cases) {
        const auto offset = SE1B_DemographicsPage::GetLevelGlyphOffset(c.level);
        EXPECT_EQ(offset.x, 153.0f) << c.level;
        EXPECT_EQ(offset.y, c.y) << c.level;
    }
}

TEST_F(DemographicsBaseTest, RowTooltipsByTextAndKind)
{
    auto* pane7 = dynamic_cast<CharacterCSIP*>(Host().GetPaneByNumber(CharacterCSIP::kPaneNumber));
    ASSERT_NE(pane7, nullptr);
    const auto speaking = pane7->competencyDescriptions.find("Public Speaking");
    // The map entry is read through this iterator further down, so the test has to stop here if
    // the name is missing.
    ASSERT_NE(speaking, pane7->competencyDescriptions.end());
    const std::string fear = Describe(4, "Fear");
    // Searching backwards from position 0 can match only at the start, so this checks how the text
    // begins.
    EXPECT_EQ(fear.rfind("The fear of repression", 0), 0u);
    // The kind decides along with the text: "Public Speaking" has a tooltip for kind 1 and none
    // for kind 2. Some words are found inside a longer row, as Fear is in "Group Fear level",
    // while "Public Speaking skills" finds nothing. Expected values taken from Describe itself tie
    // one kind's words to another's.
    const struct {
        int32_t kind;
        const char* text;
        std::string expected;
    } cases[] = {
        {0, "", ""},
        {4, "Fear", fear},
        {2, "Group Fear level", fear},
        {9, "Enthusiasm", Describe(1, "Enthusiasm")},
        {1, "Public Speaking", speaking->second},
        {2, "Public Speaking", ""},
        {1, "Public Speaking skills", ""},
        {4, "Economic Significance",
         "The Building\xE2\x80\x99s contribution to the local and national economy, and the level of economic "
         "consequences were the Building destroyed or disrupted."},
        {8, "Economic Significance", ""},
        {3, "Health", "The overall health of the area."},
        {3, "Decision Making Style",
         "How long the Alliance takes to agree on a tactic: low (red) when a few decide quickly, high (green) when "
         "many must agree and it takes longer."},
        {2, "Decision Making Style", ""},
        // Places carry the area words in their rows.
        {5, "Health", "The overall health of the area."},
        {6, "Unemployment", Describe(3, "Unemployment")},
        {9, "Literacy", Describe(3, "Literacy")},
        {10, "Repression", Describe(2, "Repression")},
        {7, "Health", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Describe(c.kind, c.text), c.expected) << c.kind << " " << c.text;
    // Two of the cases above compare one Describe result with another and would also pass if both
    // were empty; these lines rule that out.
    EXPECT_FALSE(Describe(10, "Repression").empty());
    EXPECT_FALSE(Describe(3, "Unemployment").empty());
}

TEST_F(DemographicsBaseTest, RowsCarryOneTooltipEachAndTheirStyles)
{
    SE1B_Demographics_Loyalty& page = Page();
    page.subject.kind = 1;
    page.ClearRows();
    page.AddHeaderRow("");
    // The levels 11 and -1 lie outside the range of the bands on purpose, so the rows have to
    // accept them.
    page.AddValueRow("Fear", 11);
    page.AddPolicyRow("Elections", -1);
    page.AddTextRow("Location: Vellamar");
    page.AddBlankRow();
    gbuiScrollableListOfStrings* list = page.GetAttributeList();
    // Five calls make six rows: the header takes two, a row ahead of it and its own at index 1, so
    // the value row comes at 2.
    ASSERT_EQ(list->GetStringCount(), 6);
    // Tooltips and rows share their index, so every kind of row has to add one, even an empty one;
    // a gap would shift the tooltips of all rows after it.
    ASSERT_EQ(page.GetRowTooltips().size(), 6u);
    EXPECT_EQ(page.GetRowTooltips()[0], "");
    EXPECT_EQ(page.GetRowTooltips()[1], "");
    EXPECT_NE(page.GetRowTooltips()[2], "");
    gbuiGUIPartition& layout = page.GetLayout();
    // The styles are compared as pointers: the row must use the layout's own style object, not one
    // that looks the same.
    EXPECT_EQ(list->GetItem(1)->GetStyle(), layout.FindStyleById(SE1B_DemographicsPage::kHeaderRowStyle));
    EXPECT_EQ(list->GetItem(2)->GetStyle(), layout.FindStyleById(SE1B_DemographicsPage::kValueRowStyle));
    EXPECT_EQ(list->GetItem(3)->GetStyle(), layout.FindStyleById(SE1B_DemographicsPage::kPolicyRowStyle));
    EXPECT_EQ(list->GetItem(4)->GetStyle(), layout.FindStyleById(SE1B_DemographicsPage::kTextRowStyle));
    EXPECT_EQ(list->GetItem(5)->GetStyle(), layout.FindStyleById(SE1B_DemographicsPage::kBlankRowStyle));
    // Far below the rows there is no tooltip.
    float x = 0, y = 0, z = 0;
    list->GetScreenPosition(x, y, z);
    gbuiEvent hover = Event(18, SE1B_DemographicsPage::kListId);
    hover.m_position[0] = x + 5.0f;
    // 590 units below the list's top is well past its six rows, so the hover is on the list but on
    // no row.
    hover.m_position[1] = y + 590.0f;
    // The old text is planted so that an empty result proves the page cleared the tooltip and did
    // not just leave it alone.
    tooltip.shown = "stale";
    page.OnCommand(hover);
    EXPECT_EQ(tooltip.shown, "");
    // Code 20 is the hover's end, the event that hides the tooltip.
    page.OnCommand(Event(20, SE1B_DemographicsPage::kListId));
    EXPECT_TRUE(tooltip.hidden);
}
