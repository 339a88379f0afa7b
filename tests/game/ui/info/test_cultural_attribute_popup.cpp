// The cultural attribute pop-up (pane 14): the lines its opener wrote, the
// close button and the clicks that only sound.
#include <gtest/gtest.h>

#include "CulturalAttributePopup.h"
#include "tests/game/ui/info/InfoGame.h"

namespace {

// These tests drive the cultural pop-up through the pane host, as the game would. The fixture
// enters the game first, so the pane exists before a test looks it up. Open writes the five public
// text fields and then shows the pane, and the tests read the result back from the controls by id.
// Clicks go straight to OnCommand, and their effect is read from the host's shown state.
class CulturalAttributePopupTest : public InfoGameTest {
protected:
    CulturalAttributePopupTest() { Enter(); }
    CulturalAttributePopup& Popup()
    {
        // The reference cast throws std::bad_cast if another type of pane sits under this number.
        return dynamic_cast<CulturalAttributePopup&>(*Host().GetPaneByNumber(CulturalAttributePopup::kPaneNumber));
    }
    std::string Line(int32_t id) { return Control(CulturalAttributePopup::kPaneNumber, id)->GetText(); }
    void Open(const std::string& tag)
    {
        CulturalAttributePopup& p = Popup();
        p.ethnicityText = "Ethnicity: " + tag;
        p.religionText = "Religion: " + tag;
        p.ageGroupText = "Age: " + tag;
        p.genderText = "Gender: " + tag;
        p.miscText = "Misc: " + tag;
        // Showing comes last because the controls are read right after it and must already carry
        // the texts written above.
        Host().ShowPane(true, CulturalAttributePopup::kPaneNumber);
    }
};

TEST_F(CulturalAttributePopupTest, ShowsTheLastOpenersLines)
{
    ASSERT_FALSE(Host().IsPaneShown(CulturalAttributePopup::kPaneNumber));
    Open("first");
    EXPECT_EQ(Line(549), "Ethnicity: first");
    Host().ShowPane(false, CulturalAttributePopup::kPaneNumber);
    // The second opening must replace the first one's text in all five rows, with nothing left of
    // "first".
    Open("second");
    const std::pair<int32_t, const char*> rows[] = {{549, "Ethnicity: second"}, {550, "Religion: second"},
                                                    {551, "Age: second"},       {552, "Gender: second"},
                                                    {553, "Misc: second"}};
    for (const auto& [id, text] : rows)
        EXPECT_EQ(Line(id), text) << id;
    // Shown again without writing: the same lines.
    Host().ShowPane(false, CulturalAttributePopup::kPaneNumber);
    Host().ShowPane(true, CulturalAttributePopup::kPaneNumber);
    EXPECT_EQ(Line(553), "Misc: second");
}

TEST_F(CulturalAttributePopupTest, TheFrameIsCentredUnderTheBackdrop)
{
    gbuiBasicControl* frame = Control(CulturalAttributePopup::kPaneNumber, CulturalAttributePopup::kFrameId);
    gbuiBasicControl* sizer = Control(CulturalAttributePopup::kPaneNumber, CulturalAttributePopup::kWidthId);
    EXPECT_EQ(frame->GetParent(), Popup().GetLayout().GetRootControl());
    EXPECT_EQ(Popup().GetLayout().GetRootControl()->GetId(), PopupPane::kBackdropId);
    // The frame is centred by the sizer's width and then moved left by 0.0375. With a width of 0.4
    // that gives 0.3 - 0.0375 = 0.2625.
    EXPECT_FLOAT_EQ(frame->m_x, (1.0f - sizer->m_w) * 0.5f - 0.0375f);
    EXPECT_FLOAT_EQ(frame->m_y, 0.26f);
}

TEST_F(CulturalAttributePopupTest, CloseHidesOtherClicksOnlySound)
{
    Open("x");
    EXPECT_TRUE(Popup().OnCommand(Event(1, 549)));
    // Event type 3 on the close button is taken but closes nothing; type 1 on the same id, below,
    // does.
    EXPECT_TRUE(Popup().OnCommand(Event(3, CulturalAttributePopup::kCloseId)));
    EXPECT_TRUE(Host().IsPaneShown(CulturalAttributePopup::kPaneNumber));
    EXPECT_TRUE(Popup().OnCommand(Event(1, CulturalAttributePopup::kCloseId)));
    EXPECT_FALSE(Host().IsPaneShown(CulturalAttributePopup::kPaneNumber));
}

}  // namespace
