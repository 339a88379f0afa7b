// The support breakdowns (panes 25 and 26): labels and meter cells of the
// three kinds, the blocks of the other alliances, and what closing forgets.
#include <gtest/gtest.h>

#include "SupportLevelsDisplays.h"
#include "tests/game/ui/info/InfoGame.h"

namespace {

// Feeds support sets to the two breakdown panes and checks the words and meter positions they
// show. A test hands over a set, with its heading or alliance, and then reopens the pane so that
// the controls are filled from it. Pane 25 shows one set and keeps it after closing; pane 26 has
// two slots and empties both on closing. The sets are locals that the panes hold by pointer.
class SupportLevelsTest : public InfoGameTest {
protected:
    SupportLevelsTest() { Enter(); }
    SupportLevelsDisplay& Breakdown()
    {
        return dynamic_cast<SupportLevelsDisplay&>(*Host().GetPaneByNumber(SupportLevelsDisplay::kPaneNumber));
    }
    SupportLevelsDisplayOther& Others()
    {
        return dynamic_cast<SupportLevelsDisplayOther&>(*Host().GetPaneByNumber(SupportLevelsDisplayOther::kPaneNumber));
    }
    void Reshow(int32_t pane)
    {
        Host().ShowPane(false, pane);
        Host().ShowPane(true, pane);
    }
    std::string Text(int32_t pane, int32_t id) { return Control(pane, id)->GetText(); }
    // The vertical offset is 16 times the band, so 64 is the top band, 4.
    float Offset(int32_t pane, int32_t id) { return Control(pane, id)->m_foregroundGlyphOffset[1]; }
    std::string Label(int32_t scale, int32_t value) { return game->thermometer.GetLabel(scale, value); }
    // The kinds are numbered from 1: legitimacy, ideology, money.
    static SupportSet MakeSet(float legitimacy, float ideology, float money)
    {
        SupportSet set;
        set.SetSupport(1, legitimacy);
        set.SetSupport(2, ideology);
        set.SetSupport(3, money);
        return set;
    }
};

TEST_F(SupportLevelsTest, EachKindOnItsScaleWithItsBand)
{
    // The three values fall in bands 4, 0 and 2, so meters that were swapped would show up in the
    // offsets.
    SupportSet set = MakeSet(10.0f, 0.0f, 5.0f);
    Breakdown().SetHeading("Support Breakdown: Regime");
    Breakdown().SetSupportSubject(&set);
    Reshow(25);
    EXPECT_EQ(Text(25, SupportLevelsDisplay::kTitleId), "Support Breakdown: Regime");
    struct Row {
        int32_t id, scale, value;
        float offset;
    };
    const Row rows[] = {{SupportLevelsDisplay::kLegitimacyId, 47, 10, 64.0f},
                        {SupportLevelsDisplay::kIdeologyId, 45, 0, 0.0f},
                        {SupportLevelsDisplay::kMoneyId, 44, 5, 32.0f}};
    for (const Row& row : rows) {
        EXPECT_EQ(Text(25, row.id), Label(row.scale, row.value)) << row.id;
        EXPECT_EQ(Offset(25, row.id), row.offset) << row.id;
    }
    // If these two texts were equal, the checks above could not tell a label taken from the wrong
    // scale.
    EXPECT_NE(Label(47, 10), Label(45, 0));
}

TEST_F(SupportLevelsTest, ValuesAreCutNotRounded)
{
    // Each value lies just below a band edge. 6.9 is cut to 6, band 2, offset 32, where rounding
    // to 7 would give 48. Likewise 0.9 stays at 0 and 9.99 at 9, offset 48 instead of 64.
    SupportSet set = MakeSet(6.9f, 0.9f, 9.99f);
    Breakdown().SetSupportSubject(&set);
    Reshow(25);
    EXPECT_EQ(Text(25, SupportLevelsDisplay::kLegitimacyId), Label(47, 6));
    EXPECT_EQ(Offset(25, SupportLevelsDisplay::kLegitimacyId), 32.0f);
    EXPECT_EQ(Offset(25, SupportLevelsDisplay::kIdeologyId), 0.0f);
    EXPECT_EQ(Offset(25, SupportLevelsDisplay::kMoneyId), 48.0f);
}

TEST_F(SupportLevelsTest, WithoutASetOnlyTheTitleChangesAndClosingKeepsBoth)
{
    SupportSet set = MakeSet(10.0f, 10.0f, 10.0f);
    Breakdown().SetHeading("A");
    Breakdown().SetSupportSubject(&set);
    Reshow(25);
    Breakdown().OnCommand(Event(1, SupportLevelsDisplay::kCloseId));
    EXPECT_FALSE(Host().IsPaneShown(25));
    EXPECT_EQ(Breakdown().title, "A");
    // Closing this pane leaves its title and set in place, unlike pane 26.
    EXPECT_EQ(Breakdown().GetSupportSubject(), &set);
    Breakdown().SetHeading("B");
    Breakdown().SetSupportSubject(nullptr);
    Host().ShowPane(true, 25);
    EXPECT_EQ(Text(25, SupportLevelsDisplay::kTitleId), "B");
    // With no set the meters are not reset: 64 is still the position for the 10 shown before.
    EXPECT_EQ(Offset(25, SupportLevelsDisplay::kMoneyId), 64.0f);
}

TEST_F(SupportLevelsTest, TheFrameIsCentredOnItsSizer)
{
    gbuiBasicControl* frame = Control(25, SupportLevelsDisplay::kFrameId);
    EXPECT_EQ(frame->GetParent(), Breakdown().GetLayout().GetRootControl());
    // Centring gives (1 - width) / 2, and the frame then sits 0.0375 further left. Here the width
    // comes from a separate sizing control; pane 26 uses the frame's own width.
    EXPECT_FLOAT_EQ(frame->m_x, (1.0f - Control(25, SupportLevelsDisplay::kWidthId)->m_w) * 0.5f - 0.0375f);
    EXPECT_FLOAT_EQ(frame->m_y, 0.26f);
    gbuiBasicControl* other = Control(26, SupportLevelsDisplayOther::kFrameId);
    EXPECT_FLOAT_EQ(other->m_x, (1.0f - other->m_w) * 0.5f - 0.0375f);
    EXPECT_FLOAT_EQ(other->m_y, 0.26f);
}

TEST_F(SupportLevelsTest, TwoAlliancesSideBySide)
{
    using P = SupportLevelsDisplayOther;
    PoliticalOrg* third = AddOrg("Third", false, false);
    PoliticalOrg* fourth = AddOrg("Fourth", false, false);
    SupportSet a = MakeSet(10.0f, 0.0f, 5.0f);
    SupportSet b = MakeSet(2.0f, 8.0f, 10.0f);
    // The first argument is the slot: 0 fills the first block, 1 the second.
    Others().SetOtherSupport(0, &a, third);
    Others().SetOtherSupport(1, &b, fourth);
    Reshow(26);
    EXPECT_FALSE(Control(26, P::kSecondBlockId)->IsHiddenInTree());
    EXPECT_FALSE(Control(26, P::kFirstImageId)->IsHiddenInTree());
    EXPECT_STREQ(Control(26, P::kFirstImageId)->GetToolTipText(), "Third");
    EXPECT_STREQ(Control(26, P::kSecondImageId)->GetToolTipText(), "Fourth");
    EXPECT_EQ(Text(26, P::kFirstLegitimacyId), Label(47, 10));
    EXPECT_EQ(Offset(26, P::kFirstMoneyId), 32.0f);
    EXPECT_EQ(Text(26, P::kSecondIdeologyId), Label(45, 8));
    // Ideology 8 in the second set is band 3, so 48; the first set has 0 there, so mixed-up slots
    // would be noticed.
    EXPECT_EQ(Offset(26, P::kSecondIdeologyId), 48.0f);
    EXPECT_EQ(Text(26, P::kSecondMoneyId), Label(44, 10));
}

TEST_F(SupportLevelsTest, ASecondSetWithoutItsAllianceHidesOnlyThePicture)
{
    using P = SupportLevelsDisplayOther;
    SupportSet a = MakeSet(1.0f, 1.0f, 1.0f);
    SupportSet b = MakeSet(7.0f, 4.0f, 0.0f);
    Others().SetOtherSupport(0, &a, regime);
    // The set decides whether the block appears, the alliance whether the picture does.
    Others().SetOtherSupport(1, &b, nullptr);
    Reshow(26);
    EXPECT_FALSE(Control(26, P::kSecondBlockId)->IsHiddenInTree());
    EXPECT_TRUE(Control(26, P::kSecondImageId)->IsHiddenInTree());
    EXPECT_EQ(Text(26, P::kSecondLegitimacyId), Label(47, 7));
    EXPECT_EQ(Offset(26, P::kSecondLegitimacyId), 48.0f);
}

TEST_F(SupportLevelsTest, OneSetHidesTheSecondBlockAndCloseForgetsAll)
{
    using P = SupportLevelsDisplayOther;
    SupportSet a = MakeSet(3.0f, 3.0f, 3.0f);
    SupportSet b = MakeSet(3.0f, 3.0f, 3.0f);
    Others().SetOtherSupport(0, &a, regime);
    Others().SetOtherSupport(1, &b, movement);
    Reshow(26);
    // Both slots are full at this point, so the close has four pointers to clear.
    Others().OnCommand(Event(1, P::kCloseId));
    EXPECT_FALSE(Host().IsPaneShown(26));
    EXPECT_EQ(Others().firstSupport, nullptr);
    EXPECT_EQ(Others().secondSupport, nullptr);
    EXPECT_EQ(Others().firstAlliance, nullptr);
    EXPECT_EQ(Others().secondAlliance, nullptr);
    Others().SetOtherSupport(0, &a, regime);
    // A slot without a set stays empty.
    Others().SetOtherSupport(1, nullptr, movement);
    // No hide is needed first, because the close button has already taken the pane down.
    Host().ShowPane(true, 26);
    EXPECT_TRUE(Control(26, P::kSecondBlockId)->IsHiddenInTree());
    EXPECT_FALSE(Control(26, P::kFirstBlockId)->IsHiddenInTree());
    // The alliance passed along with a null set was dropped, not stored for later.
    EXPECT_EQ(Others().secondAlliance, nullptr);
}

}  // namespace
