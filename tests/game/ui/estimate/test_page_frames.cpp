// The estimate pages' frames as the shipped layouts give them: a border cut
// from inside its picture, with no centre and no focus outline, and nothing
// of the page crossing it.
#include <gtest/gtest.h>

#include <string>

#include "NiTexture.h"
#include "SE2A_Goals_Vision.h"
#include "SE2B_Pillars_Support.h"
#include "SE2E_Manifesto.h"
#include "SE2NotesPages.h"
#include "SE3A_Cost_Benefit_Analysis.h"
#include "SE4A_VictoryConditions.h"
#include "SE4B_PhasesAndObjectives.h"
#include "gbuiBasicControl.h"
#include "gbuiBorder.h"
#include "gbuiStyles.h"
#include "tests/game/ui/estimate/EstimateGame.h"

namespace {

using PageFramesTest = EstimateGameTest;

}  // namespace

TEST_F(PageFramesTest, FramesStayInsideTheirPictureAndTheirPanel)
{
    Enter();
    const struct {
        int32_t pane;
        int32_t panel;
        bool holdsSectionControl;
    } cases[] = {
        {SE1A_Background::kPaneNumber, SE1A_Background::kPanelId, true},
        {SE1B_Demographics_Control::kPaneNumber, 205, false},
        {SE1B_Demographics_Geographic::kPaneNumber, 275, false},
        {SE1B_Demographics_General::kPaneNumber, 270, false},
        {SE1B_Demographics_Cultural_Attitudes::kPaneNumber, 316, false},
        {SE2A_Goals_Vision::kPaneNumber, SE2A_Goals_Vision::kPanelId, true},
        {SE2B_Pillars_Support::kPaneNumber, SE2B_Pillars_Support::kPanelId, true},
        {SE2C_Strengths_Weaknesses::kPaneNumber, SE2C_Strengths_Weaknesses::kPanelId, true},
        {SE2D_Assumptions::kPaneNumber, SE2D_Assumptions::kPanelId, true},
        {SE2E_Manifesto::kPaneNumber, SE2E_Manifesto::kPanelId, true},
        {SE3A_Cost_Benefit_Analysis::kPaneNumber, SE3A_Cost_Benefit_Analysis::kPanelId, true},
        {SE4A_VictoryConditions::kPaneNumber, SE4A_VictoryConditions::kPanelId, true},
        {SE4B_PhasesAndObjectives::kPaneNumber, SE4B_PhasesAndObjectives::kPanelId, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("pane " + std::to_string(c.pane) + ", panel " + std::to_string(c.panel));
        gbuiBasicControl* panel = Control(c.pane, c.panel);
        ASSERT_NE(panel, nullptr);
        ASSERT_NE(panel->m_style, nullptr);
        const BorderStyle* frame = panel->m_style->m_borderStyle;
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->m_texture.m_name, "SE_PageFrame.tga");
        NiTexture* picture = frame->m_texture.m_spTexture;
        ASSERT_NE(picture, nullptr);
        // Right and bottom are the last texels: one more reaches past the
        // picture and the sampler wraps its other edge in as a band.
        EXPECT_LT(frame->m_borderTextureRight, static_cast<int32_t>(picture->GetWidth()));
        EXPECT_LT(frame->m_borderTextureBottom, static_cast<int32_t>(picture->GetHeight()));
        EXPECT_GT(frame->m_borderMarginLeft, 0);
        EXPECT_LT(frame->m_borderMarginLeft, frame->m_borderMarginRight);
        EXPECT_LE(frame->m_borderMarginRight, frame->m_borderTextureRight - frame->m_borderTextureLeft);
        EXPECT_GT(frame->m_borderMarginTop, 0);
        EXPECT_LT(frame->m_borderMarginTop, frame->m_borderMarginBottom);
        EXPECT_LE(frame->m_borderMarginBottom, frame->m_borderTextureBottom - frame->m_borderTextureTop);
        // The panel's own ground shows inside: no centre piece over it.
        EXPECT_EQ(frame->m_borderTilingFlags & gbuiBorder::kFill, 0u);
        EXPECT_EQ(panel->m_style->m_focusRectangleColor.a, 0.0f);
        ASSERT_NE(panel->m_pBorder, nullptr);

        // What the page puts on the panel stays inside it, and the section
        // control, placed on the panel at its corner, is no wider.
        if (c.holdsSectionControl) {
            EXPECT_EQ(panel->m_x, 0.0f);
            EXPECT_EQ(panel->m_w, 1.0f);
        }
        constexpr float kSlack = 1e-4f;
        for (const gbuiListBase::Node* n = panel->m_children.GetHead(); n; n = n->next) {
            const auto* child = static_cast<const gbuiBasicControl*>(n->element);
            if (child->m_id == SEControlLayout::kContainerId)
                continue;
            SCOPED_TRACE("control " + std::to_string(child->m_id));
            EXPECT_GE(child->m_x, -kSlack);
            EXPECT_GE(child->m_y, -kSlack);
            EXPECT_LE(child->m_x + child->m_w, panel->m_w + kSlack);
            EXPECT_LE(child->m_y + child->m_h, panel->m_h + kSlack);
        }
    }
}
