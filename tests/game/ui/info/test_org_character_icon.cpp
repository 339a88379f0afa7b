// The organisation screen's character icon: the figure's level cells, the
// disabled look, the selected and hovered looks and the ids.
#include <gtest/gtest.h>

#include <utility>

#include "OrgCharacterIcon.h"
#include "gbuiButton.h"
#include "gbuiPanel.h"
#include "tests/game/ui/info/InfoGame.h"

namespace {

// Builds icons directly on the stack, with no pane around them, and reads back the panel and
// button that each one owns. The fixture calls Enter() before an icon exists. SetLevel and
// SetDisabled act together on the panel's horizontal glyph offset, while the constructor's index
// decides the ids and the selected bit.
class OrgCharacterIconTest : public InfoGameTest {
protected:
    OrgCharacterIconTest() { Enter(); }
};

TEST_F(OrgCharacterIconTest, LevelCells)
{
    // Cells lie 20 apart, from -99 at level 0 to -19 at level 10 and above. The rows take both
    // edges of the bands 1 to 3, 4 to 6 and 7 to 9. A negative level gives offset 0, which is no
    // cell at all.
    const std::pair<int32_t, float> rows[] = {{-5, 0},  {-1, 0},  {0, -99}, {1, -79}, {3, -79}, {4, -59},
                                              {6, -59}, {7, -39}, {9, -39}, {10, -19}, {11, -19}};
    OrgCharacterIcon icon(2);
    for (const auto& [level, x] : rows) {
        icon.SetLevel(level);
        EXPECT_EQ(icon.panel->m_foregroundGlyphOffset[0], x) << level;
        EXPECT_EQ(icon.panel->m_foregroundGlyphOffset[1], 0.0f) << level;
    }
}

TEST_F(OrgCharacterIconTest, ADisabledIconShowsNoneAtAnyLevel)
{
    OrgCharacterIcon icon(2);
    icon.SetDisabled(true);
    EXPECT_TRUE(icon.button->IsOutOfPlay());
    // Offset 0 is what a negative level gives, so being disabled outranks the level.
    for (int32_t level : {0, 5, 10, 11}) {
        icon.SetLevel(level);
        EXPECT_EQ(icon.panel->m_foregroundGlyphOffset[0], 0.0f) << level;
    }
    icon.SetDisabled(false);
    // The level is set again after enabling, so this does not show that enabling alone restores
    // the cell.
    icon.SetLevel(10);
    EXPECT_EQ(icon.panel->m_foregroundGlyphOffset[0], -19.0f);
}

TEST_F(OrgCharacterIconTest, IdsEventsAndTheSelectedLook)
{
    OrgCharacterIcon icon(4);
    // The id is 23000 plus the index: 4 gives 23004, and -1 below gives 22999.
    EXPECT_EQ(icon.panel->GetId(), 23004);
    EXPECT_EQ(icon.button->GetId(), 23004);
    EXPECT_EQ(icon.button->GetParent(), icon.panel);
    EXPECT_NE(icon.button->m_state & GBUI_STATE_SELECTED, 0u);
    for (int32_t code : {1, 18, 19, 20}) {
        EXPECT_TRUE(icon.panel->IsEventEnabled(code));
        EXPECT_TRUE(icon.button->IsEventEnabled(code));
    }
    OrgCharacterIcon none(-1);
    EXPECT_EQ(none.button->m_state & GBUI_STATE_SELECTED, 0u);
    EXPECT_EQ(none.button->GetId(), 22999);

    gbuiPanel box(1, nullptr, 0, 0, 50, 50, "", "");
    icon.AttachTo(&box);
    EXPECT_EQ(icon.panel->GetParent(), &box);
}

TEST_F(OrgCharacterIconTest, FaceShiftsWhenSelectedAndTheRingShowsWhenHovered)
{
    OrgCharacterIcon icon(0);
    const GlyphStyle& face = icon.GetGlyphStyle(OrgCharacterIcon::kFace);
    const GlyphStyle& ring = icon.GetGlyphStyle(OrgCharacterIcon::kRing);
    for (int state = 0; state < kStyleStates; ++state) {
        const bool shifted = state == 4 || state == 5 || state == 6 || state == 8;
        EXPECT_EQ(face.m_glyphTextureFrameOffsetsByState[state].x, shifted ? 16.0f : 0.0f) << state;
        EXPECT_EQ(face.m_glyphTextureFrameOffsetsByState[state].y, 0.0f) << state;
        // The ring is opaque in states such as 2, 3, 5 and 6. States 5 and 6 also shift the face,
        // so both looks can apply at once.
        const bool clear = state == 0 || state == 1 || state == 4 || state == 7 || state == 8;
        EXPECT_EQ(ring.m_glyphColorByState[state].a, clear ? 0.0f : 1.0f) << state;
    }
    EXPECT_EQ(icon.GetGlyphStyle(OrgCharacterIcon::kFigure).m_glyphTextureLeft, 100);
}

}  // namespace
