// The credits over files the test writes: one control per read line, the
// headings without their asterisk, the last read at the end of the file,
// the wrap widths and the panel's content height.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "CreditsScreen.h"
#include "FrontEndScreenTest.h"
#include "OptionsScreen.h"
#include "gbuiAutoScrollPanel.h"
#include "gbuiScrollablePanel.h"

namespace {

// Runs the credits screen over a Credits.txt written into the fixture's scratch folder. Open
// writes the file first and then enters the screen, and the tests look at the pane it returns.
// Texts and Panel read the line controls and the scrolling panel from that pane.
class CreditsScreenTest : public FrontEndScreenTest {
protected:
    // Null leaves the file out altogether, while "" writes a file of no bytes; the two give
    // different panes.
    CreditsPane* Open(const char* text)
    {
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // the screen is entered. Binary mode keeps each "\n" a single byte.
        if (text)
            std::ofstream(folder.Root() / "Credits.txt", std::ios::binary) << text;
        EXPECT_TRUE(Enter(new CreditsScreen(false)));
        return Current<CreditsPane>();
    }
    std::vector<std::string> Texts(const CreditsPane& pane)
    {
        std::vector<std::string> texts;
        for (const auto& line : pane.GetLines())
            texts.push_back(line->GetText() ? line->GetText() : "");
        return texts;
    }
    gbuiAutoScrollPanel* Panel(CreditsPane& pane)
    {
        return dynamic_cast<gbuiAutoScrollPanel*>(pane.GetLayout().GetControlById(CreditsPane::kPanelId));
    }
};

}  // namespace

TEST_F(CreditsScreenTest, AFinalEndOfLineGivesOneMoreEmptyLine)
{
    CreditsPane* pane = Open("*Design\nAna\n\n");
    // Three reads end at a newline and keep it in their text; a fourth finds only the end of the
    // file and gives "". The asterisk is gone from the heading.
    const std::vector<std::string> expected = {"Design\n", "Ana\n", "\n", ""};
    EXPECT_EQ(Texts(*pane), expected);
    for (size_t i = 0; i < pane->GetLines().size(); ++i)
        EXPECT_EQ(pane->GetLines()[i]->GetId(), 10000 + static_cast<int32_t>(i));
}

TEST_F(CreditsScreenTest, WithoutAFinalEndOfLineEachLineIsOneControl)
{
    CreditsPane* pane = Open("*Design\nAna");
    // The read that gets "Ana" is stopped by the end of the file, so it is itself the last one and
    // no empty line follows.
    const std::vector<std::string> expected = {"Design\n", "Ana"};
    EXPECT_EQ(Texts(*pane), expected);
}

TEST_F(CreditsScreenTest, AnEmptyFileGivesOneEmptyLine)
{
    CreditsPane* pane = Open("");
    ASSERT_EQ(pane->GetLines().size(), 1u);
    const auto& line = pane->GetLines()[0];
    EXPECT_STREQ(line->GetText(), "");
    float w = 0.0f, h = 0.0f;
    line->GetTextExtent(w, h);
    // A line is a little lower than its measured text, and with a single line the content is
    // exactly that high.
    EXPECT_FLOAT_EQ(line->m_h, h - 0.016666667f);
    EXPECT_FLOAT_EQ(Panel(*pane)->GetContentPanel()->m_maxScrollableHeight, h - 0.016666667f);
}

TEST_F(CreditsScreenTest, HeadingsAndLinesWrapNarrowerThanThePanel)
{
    CreditsPane* pane = Open("*Heading\nA line\n");
    const float width = Panel(*pane)->m_w;
    ASSERT_GE(pane->GetLines().size(), 2u);
    // Index 0 is the heading and index 1 the ordinary line, whose wrap width is the narrower of
    // the two.
    EXPECT_NEAR(pane->GetLines()[0]->m_wordWrapWidth, width - 0.0125f, 1e-6f);
    EXPECT_NEAR(pane->GetLines()[1]->m_wordWrapWidth, width - 0.03125f, 1e-6f);
    // The heading's line moves the next one by its height less a little.
    float w = 0.0f, h = 0.0f;
    pane->GetLines()[0]->GetTextExtent(w, h);
    EXPECT_FLOAT_EQ(pane->GetLines()[1]->m_y, h - 0.033333333f);
}

TEST_F(CreditsScreenTest, ALongLineIsReadInParts)
{
    const std::string line(2500, 'x');
    CreditsPane* pane = Open((line + "\n").c_str());
    ASSERT_GE(pane->GetLines().size(), 2u);
    // The first part stops at 1999 characters, and the second holds the other 2500 - 1999 = 501
    // with the newline.
    EXPECT_EQ(std::string(pane->GetLines()[0]->GetText()).size(), 1999u);
    EXPECT_EQ(std::string(pane->GetLines()[1]->GetText()), std::string(501, 'x') + "\n");
}

TEST_F(CreditsScreenTest, WithoutTheFileThePanelIsEmptyAndBackLandsOnGeneral)
{
    CreditsPane* pane = Open(nullptr);
    EXPECT_TRUE(pane->GetLines().empty());
    Send(1, CreditsPane::kBackId);
    // The current pane is asked for afresh, because Send has already run the frame-end deletes and
    // the credits pane was left in it.
    ASSERT_NE(Current<OptionsPane>(), nullptr);
    EXPECT_EQ(Current<OptionsPane>()->GetTab(), OptionsPane::kGeneral);
}
