// The character portrait: its atlas cells, the frame and face from the
// model, the status table, the day digits and the leader's badge.
#include <gtest/gtest.h>

#include <memory>
#include <tuple>

#include "CharacterPortrait.h"
#include "NiTexture.h"
#include "gbuiButton.h"
#include "gbuiPanel.h"
#include "gbuiStatic.h"
#include "tests/game/ui/info/InfoGame.h"

namespace {

// Enters the game and then adds Mira, the character that CharacterPortrait(0) reads. A portrait
// reads the model when it is built and again in Refresh(), so a test changes the model first and
// then builds a portrait or refreshes one.
class CharacterPortraitTest : public InfoGameTest {
protected:
    CharacterPortraitTest()
    {
        Enter();
        mira = AddCharacter("Mira", movement);
    }
    // The offset of the glyph says which atlas cell is drawn, so comparing offset pairs is enough
    // to check the frame without rendering anything.
    static std::pair<float, float> Frame(const CharacterPortrait& p)
    {
        return {p.main->m_foregroundGlyphOffset[0], p.main->m_foregroundGlyphOffset[1]};
    }
    static std::pair<float, float> Cell(const gbuiStatic* digit)
    {
        return {digit->m_foregroundGlyphOffset[0], digit->m_foregroundGlyphOffset[1]};
    }
    // This reads the control's own flag. A control whose parent is hidden still counts as shown
    // here.
    static bool Hidden(const gbuiBasicControl* c) { return (c->m_state & GBUI_STATE_HIDDEN) != 0; }
    static bool Disabled(const gbuiBasicControl* c) { return (c->m_state & GBUI_STATE_DISABLED) != 0; }

    Character* mira = nullptr;
};

// Levels under -1 take the cell of -1 and levels over 10 take the cell of 10: -3 gives (136, 68)
// and 12 gives (0, 0). Level 0 has a cell of its own, (68, 68), so "no support" and "no level"
// look different.
TEST_F(CharacterPortraitTest, FrameCellsClampTheLevelFirst)
{
    const std::tuple<int32_t, float, float> rows[] = {
        {-3, 136, 68}, {-1, 136, 68}, {0, 68, 68}, {2, 0, 68}, {5, 136, 0}, {8, 68, 0}, {10, 0, 0}, {12, 0, 0},
    };
    for (const auto& [level, x, y] : rows) {
        // No row expects -5, so an output that GetFrameCell left unwritten would fail the check.
        float cx = -5.0f, cy = -5.0f;
        CharacterPortrait::GetFrameCell(level, cx, cy);
        EXPECT_EQ(cx, x) << level;
        EXPECT_EQ(cy, y) << level;
    }
}

// The last decimal digit picks the cell, so 123 gives the cell of 3, at 25. The digits are
// unevenly spaced (1, 12, 25, 37), so a fixed step would miss some of them. The negative -4 gives
// 120, the cell also expected for statuses 7 and 9.
TEST_F(CharacterPortraitTest, DigitCellsTakeTheLastPlace)
{
    const std::tuple<int32_t, float> rows[] = {{0, 108}, {1, 1}, {2, 12}, {3, 25}, {4, 37}, {5, 49},
                                               {6, 61},  {7, 73}, {8, 85}, {9, 96}, {123, 25}, {-4, 120}};
    for (const auto& [value, x] : rows) {
        float cx = 0.0f, cy = 0.0f;
        CharacterPortrait::GetDigitCell(value, cx, cy);
        EXPECT_EQ(cx, x) << value;
        EXPECT_EQ(cy, 240.0f) << value;
    }
}

// The ids are a base plus the index: 23000 + 7 and 33000 + 7. Changing m_characterIndex later and
// refreshing changes who is shown but keeps the ids, so event handling that relies on them stays
// stable. The default index of -1 gives 22999 and 32999.
TEST_F(CharacterPortraitTest, IdsComeFromTheIndexGivenAtConstruction)
{
    CharacterPortrait portrait(7);
    EXPECT_EQ(portrait.selection->GetId(), 23007);
    EXPECT_EQ(portrait.badge->GetId(), 33007);
    portrait.m_characterIndex = 0;
    portrait.Refresh(false);
    EXPECT_EQ(portrait.selection->GetId(), 23007);

    CharacterPortrait none;
    EXPECT_EQ(none.selection->GetId(), 22999);
    EXPECT_EQ(none.badge->GetId(), 32999);
    EXPECT_EQ(none.m_characterIndex, -1);
    EXPECT_TRUE(none.IsShowingTacticDays());
}

// The overlays hang at different depths: exile directly under main, arrest under layer2, which is
// itself inside layer1. Moving a control to another parent changes what it is drawn with, so the
// parents are pinned here along with the event codes that are switched on.
TEST_F(CharacterPortraitTest, TheTreeOrdersTheDrawing)
{
    CharacterPortrait p(0);
    EXPECT_EQ(p.layer1->GetParent(), p.main);
    EXPECT_EQ(p.exileOverlay->GetParent(), p.main);
    EXPECT_EQ(p.layer2->GetParent(), p.layer1);
    EXPECT_EQ(p.selection->GetParent(), p.layer1);
    EXPECT_EQ(p.arrestOverlay->GetParent(), p.layer2);
    EXPECT_EQ(p.badge->GetParent(), p.layer3);
    EXPECT_EQ(p.digitHundreds->GetParent(), p.layer4);
    for (int32_t code : {1, 18, 19, 20})
        EXPECT_TRUE(p.selection->IsEventEnabled(code)) << code;
    EXPECT_TRUE(p.badge->IsEventEnabled(3));
    EXPECT_FALSE(p.badge->IsEventEnabled(1));
}

TEST_F(CharacterPortraitTest, FrameFollowsTheSupportForTheOwnAlliance)
{
    CharacterPortrait p(0);
    // No support entry for the alliance: level 0.
    EXPECT_EQ(Frame(p), std::make_pair(68.0f, 68.0f));
    // The Regime entry is added first and is the larger one. A lookup that took the first or the
    // highest entry would give (0, 0), while Mira's own alliance at 8 gives (68, 0).
    Support(mira->SupportSets, "Regime", 10.0f);
    Support(mira->SupportSets, "Movement", 8.0f);
    p.Refresh(false);
    EXPECT_EQ(Frame(p), std::make_pair(68.0f, 0.0f));
    // Without an alliance there is no support to look up, so the frame falls to the cell of level
    // -1 and not to that of level 0.
    mira->Allegiance = nullptr;
    p.Refresh(false);
    EXPECT_EQ(Frame(p), std::make_pair(136.0f, 68.0f));
    EXPECT_TRUE(Hidden(p.badge));
}

TEST_F(CharacterPortraitTest, AMissingCharacterShowsTheEmptyPortrait)
{
    CharacterPortrait p(5);
    EXPECT_EQ(Frame(p), std::make_pair(136.0f, 68.0f));
    EXPECT_TRUE(Disabled(p.selection));
    // A braced list in a range-for needs one element type, so each pointer is cast to the common
    // base.
    for (const gbuiBasicControl* c : {static_cast<const gbuiBasicControl*>(p.arrestOverlay),
                                      static_cast<const gbuiBasicControl*>(p.digitUnits),
                                      static_cast<const gbuiBasicControl*>(p.badge)})
        EXPECT_TRUE(Hidden(c));
}

TEST_F(CharacterPortraitTest, TheLeaderShowsTheBadgeWithTheAlliancePicture)
{
    NiPointer<NiTexture> picture = new InfoTestTexture();
    movement->ImageTextureSmall = picture;
    // The badge depends on the alliance naming this character as its Leader, and its picture comes
    // from the alliance, not from the character.
    movement->Leader = mira;
    CharacterPortrait p(0);
    EXPECT_FALSE(Hidden(p.badge));
    EXPECT_EQ(p.badge->m_pForegroundGlyph->m_spTexture, picture);
    movement->Leader = nullptr;
    p.Refresh(false);
    EXPECT_TRUE(Hidden(p.badge));
    // The local pointer ends with the test body, before the fixture is torn down, so the alliance
    // lets go of the picture first.
    movement->ImageTextureSmall = nullptr;
}

// Each row gives a status and what must be visible for it. Statuses 7 and 9 are missing here
// because they show a placeholder digit, which has its own test.
TEST_F(CharacterPortraitTest, StatusTable)
{
    struct Row {
        int32_t status;
        bool arrest, house, exile, death, selectionOn, digits;
    };
    const Row rows[] = {
        {0, false, false, false, false, false, false}, {1, false, false, false, false, true, true},
        {2, false, false, false, false, false, true},  {3, false, false, false, false, false, true},
        {4, true, false, false, false, true, true},    {5, false, true, false, false, true, true},
        {6, true, false, false, false, true, true},    {8, false, false, true, false, true, true},
        {10, false, false, false, true, false, false},
    };
    // Full support puts the normal frame at (0, 0), well apart from the neutral (136, 68), so the
    // frame check can tell the two cases apart.
    Support(mira->SupportSets, "Movement", 10.0f);
    // With three places filled, the hundreds digit alone tells whether the days are shown.
    GiveDays(*mira, 123);
    for (const Row& row : rows) {
        mira->Status = row.status;
        // A new portrait for each row keeps the look of the previous status from carrying over.
        CharacterPortrait p(0);
        EXPECT_EQ(!Hidden(p.arrestOverlay), row.arrest) << row.status;
        EXPECT_EQ(!Hidden(p.houseArrestOverlay), row.house) << row.status;
        EXPECT_EQ(!Hidden(p.exileOverlay), row.exile) << row.status;
        EXPECT_EQ(!Hidden(p.deathOverlay), row.death) << row.status;
        EXPECT_EQ(!Disabled(p.selection), row.selectionOn) << row.status;
        EXPECT_EQ(!Hidden(p.digitHundreds), row.digits) << row.status;
        // These two statuses get the neutral frame even though Mira's support is still 10.
        const bool neutral = row.status == 0 || row.status == 10;
        EXPECT_EQ(Frame(p), neutral ? std::make_pair(136.0f, 68.0f) : std::make_pair(0.0f, 0.0f)) << row.status;
    }
}

// Statuses 7 and 9 put the placeholder cell (120, 240) in the units place, at the position used
// for a one-digit number. It replaces the 42 days, so the tens stay hidden, and it survives
// HideTacticDays().
TEST_F(CharacterPortraitTest, MissingShowsThePlaceholderEvenWithoutDays)
{
    for (int32_t status : {7, 9}) {
        mira->Status = status;
        GiveDays(*mira, 42);
        CharacterPortrait p(0);
        p.HideTacticDays();
        EXPECT_TRUE(Disabled(p.selection));
        EXPECT_FALSE(Hidden(p.digitUnits));
        EXPECT_TRUE(Hidden(p.digitTens));
        EXPECT_EQ(Cell(p.digitUnits), std::make_pair(120.0f, 240.0f));
        EXPECT_FLOAT_EQ(p.digitUnits->m_x, 0.03625f);
    }
}

// Status 6 first sets up a look with the arrest overlay, an enabled selection and one digit. A
// refresh with a status below 0 or above 10 must then leave all three alone.
TEST_F(CharacterPortraitTest, AStatusOutsideTheTableLeavesTheLookAsItWas)
{
    mira->Status = 6;
    GiveDays(*mira, 5);
    CharacterPortrait p(0);
    ASSERT_FALSE(Hidden(p.arrestOverlay));
    // Zero days would hide the digits in a normal refresh. The units digit still being shown
    // proves that the refresh left the digits alone too.
    GiveDays(*mira, 0);
    for (int32_t status : {-2, 11}) {
        mira->Status = status;
        p.Refresh(false);
        EXPECT_FALSE(Hidden(p.arrestOverlay)) << status;
        EXPECT_FALSE(Hidden(p.digitUnits)) << status;
        EXPECT_FALSE(Disabled(p.selection)) << status;
    }
}

// Up to three places are shown, filled from the units. For 1234 the cells are those of 4, 3 and 2
// (37, 25, 12) and the thousands are dropped. The units move right as places are added, from
// 0.03625 to 0.04375 to 0.05, and 0 days shows no digit at all.
TEST_F(CharacterPortraitTest, DayDigits)
{
    struct Row {
        int32_t days;
        int shown;  // places shown: units, tens, hundreds
        float units, tens, hundreds;     // cells
        float unitsX, tensX, hundredsX;  // positions
    };
    const Row rows[] = {
        {7, 1, 73, 0, 0, 0.03625f, 0, 0},
        {42, 2, 12, 37, 0, 0.04375f, 0.03125f, 0},
        {123, 3, 25, 12, 1, 0.05f, 0.03625f, 0.0225f},
        {1234, 3, 37, 25, 12, 0.05f, 0.03625f, 0.0225f},
        {0, 0, 0, 0, 0, 0, 0, 0},
    };
    for (const Row& row : rows) {
        GiveDays(*mira, row.days);
        CharacterPortrait p(0);
        const gbuiStatic* digits[] = {p.digitUnits, p.digitTens, p.digitHundreds};
        const float cells[] = {row.units, row.tens, row.hundreds};
        const float xs[] = {row.unitsX, row.tensX, row.hundredsX};
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(!Hidden(digits[i]), i < row.shown) << row.days << " place " << i;
            // Cells and positions of unused places are zeros in the table as filler, so they are
            // compared for shown digits only.
            if (i < row.shown) {
                EXPECT_EQ(Cell(digits[i]).first, cells[i]) << row.days << " place " << i;
                EXPECT_FLOAT_EQ(digits[i]->m_x, xs[i]) << row.days << " place " << i;
                EXPECT_FLOAT_EQ(digits[i]->m_y, CharacterPortrait::kDigitY);
            }
        }
    }
}

TEST_F(CharacterPortraitTest, HiddenDaysStayHidden)
{
    GiveDays(*mira, 42);
    CharacterPortrait p(0);
    // The call takes effect at once, with no Refresh() after it.
    p.HideTacticDays();
    EXPECT_FALSE(p.IsShowingTacticDays());
    EXPECT_TRUE(Hidden(p.digitUnits));
    EXPECT_TRUE(Hidden(p.digitTens));
}

TEST_F(CharacterPortraitTest, FrameAndFaceOnlyChangesNothingElse)
{
    mira->Status = 6;
    CharacterPortrait p(0);
    ASSERT_FALSE(Hidden(p.arrestOverlay));
    NiPointer<NiTexture> face = new InfoTestTexture();
    mira->FaceTexture = face;
    Support(mira->SupportSets, "Movement", 5.0f);
    mira->Status = 10;
    // With true, the status is not consulted: the frame is that of level 5, (136, 0), where a full
    // refresh at status 10 would give the neutral cell, swap the arrest overlay for the death
    // overlay and disable the selection.
    p.Refresh(true);
    EXPECT_EQ(Frame(p), std::make_pair(136.0f, 0.0f));
    EXPECT_EQ(p.selection->GetGlyph()->m_spTexture, face);
    EXPECT_FALSE(Hidden(p.arrestOverlay));
    EXPECT_TRUE(Hidden(p.deathOverlay));
    EXPECT_FALSE(Disabled(p.selection));
    mira->FaceTexture = nullptr;
}

TEST_F(CharacterPortraitTest, AttachAndDetach)
{
    gbuiPanel host(1, nullptr, 0, 0, 100, 100, "", "");
    {
        CharacterPortrait p(0);
        p.AttachTo(&host);
        EXPECT_EQ(p.main->GetParent(), &host);
        p.Detach();
        EXPECT_EQ(p.main->GetParent(), nullptr);
        // Attached again on purpose, so that the portrait goes out of scope while its main control
        // is still a child of host.
        p.AttachTo(&host);
    }
    // A portrait deleted while attached leaves its owner's control.
    EXPECT_EQ(host.m_children.First(), nullptr);
}

}  // namespace
