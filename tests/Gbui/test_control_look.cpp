// The base control's look and placement: visual states, restyling,
// disabling a subtree, clipping, hit tests and bounds.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "ControlStyles.h"
#include "GbuiTestSupport.h"
#include "Matrix3x3.h"
#include "gbuiBasicControl.h"
#include "gbuiLib.h"
#include "gbuiOutlineRectangle.h"
#include "gbuiScreenMetrics.h"
#include "gbuiString2D.h"

namespace {

using gbuitest::OwnedStyle;
using gbuitest::StateColor;

bool SameColor(const NiColorA& a, const NiColorA& b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

class ControlLook : public gbuitest::ToolkitTest {};

TEST_F(ControlLook, VisualStateIndexTable)
{
    const struct {
        uint32_t state, allowed;
        int index;
    } cases[] = {
        {0x0, ~0u, 0},   {0x1, ~0u, 1},   {0x2, ~0u, 2},    {0x3, ~0u, 2},    {0x4, ~0u, 3},   {0x5, ~0u, 3},
        {0x6, ~0u, 2},   {0x8, ~0u, 4},   {0x9, ~0u, 4},    {0xA, ~0u, 5},    {0xC, ~0u, 6},   {0xE, ~0u, 5},
        {0x10, ~0u, 7},  {0x17, ~0u, 7},  {0x18, ~0u, 8},   {0x200, ~0u, 7},  {0x208, ~0u, 8}, {0x210, ~0u, 7}, {0x2, 0x10, 0},
        {0x4, 0x10, 0},  {0x10, 0x10, 7}, {0x200, 0x10, 7}, {0x24, ~0u, 3},
    };
    for (const auto& c : cases)
        EXPECT_EQ(gbuiVisualStateIndex(c.state, c.allowed), c.index) << std::hex << c.state << " " << c.allowed;
}

TEST_F(ControlLook, ScaledCentredPlacement)
{
    gbuiScreenMetrics::Get()->SetWidth(1280.0f);
    OwnedStyle s;
    s.style.m_flags = GBUI_CTRL_CENTER_X | GBUI_CTRL_SCALED;
    gbuiBasicControl control(1, &s.style, 0.5f, 0.0f, 0.2f, 0.1f, nullptr, nullptr);
    EXPECT_EQ(control.GetScreenNode()->GetTranslate().x, 512.0f);
    EXPECT_EQ(control.GetScreenNode()->GetTranslate().z, 500.0f);
    // The hotspot is centred and in pixels.
    EXPECT_FLOAT_EQ(control.m_hotspot.left, -0.1f);
    EXPECT_FLOAT_EQ(control.m_hotspot.right - control.m_hotspot.left, 256.0f);
    control.SetX(0.25f);
    EXPECT_EQ(control.GetScreenNode()->GetTranslate().x, 192.0f);
}

TEST_F(ControlLook, SetStateRestylesOnlyWhenTheLookChanges)
{
    OwnedStyle s;
    s.AddRectangle();
    gbuiBasicControl control(1, &s.style, 0, 0, 40, 20, nullptr, nullptr);
    ASSERT_NE(control.m_pRectangle, nullptr);
    control.SetState(0x4, false);
    EXPECT_TRUE(SameColor(control.m_pRectangle->m_color, StateColor(3)));
    control.SetState(0x6, false);
    EXPECT_TRUE(SameColor(control.m_pRectangle->m_color, StateColor(2)));

    // Pressed to pressed-and-default: same look, nothing restyled.
    control.SetState(0x2, false);
    control.m_pRectangle->m_color = NiColorA(0, 0, 1, 1);
    control.SetState(0x3, false);
    EXPECT_EQ(control.m_state, 0x3u);
    EXPECT_TRUE(SameColor(control.m_pRectangle->m_color, NiColorA(0, 0, 1, 1)));

    // A mask without the hot and pressed bits keeps the normal look.
    gbuiBasicControl masked(2, &s.style, 0, 0, 40, 20, nullptr, nullptr);
    masked.m_allowableStates = 0x10;
    for (uint32_t state : {0x2u, 0x4u}) {
        masked.SetState(state, false);
        EXPECT_TRUE(SameColor(masked.m_pRectangle->m_color, StateColor(0))) << state;
    }
    masked.SetState(0x10, false);
    EXPECT_TRUE(SameColor(masked.m_pRectangle->m_color, StateColor(7)));
}

TEST_F(ControlLook, ApplyStyleCreatesUpdatesAndRemovesDrawables)
{
    OwnedStyle s;
    s.AddRectangle(0x80).m_rectGradientColorByState[0] = NiColorA(0, 0, 0, 1);
    gbuiBasicControl control(1, &s.style, 0, 0, 40, 20, nullptr, nullptr);
    ASSERT_NE(control.m_pRectangle, nullptr);
    const NiColorA* corners = control.m_pRectangle->m_cornerColor;
    EXPECT_TRUE(SameColor(corners[0], StateColor(0)));
    EXPECT_TRUE(SameColor(corners[1], StateColor(0)));
    EXPECT_TRUE(SameColor(corners[2], NiColorA(0, 0, 0, 1)));
    EXPECT_TRUE(SameColor(corners[3], NiColorA(0, 0, 0, 1)));
    EXPECT_EQ(control.m_pRectangle->m_position.z, -0.125f);
    EXPECT_EQ(control.GetScreenNode()->GetChildCount(), 2u);  // the child node and the rectangle

    OwnedStyle bare;
    control.SetStyle(&bare.style);
    EXPECT_EQ(control.m_pRectangle, nullptr);
    EXPECT_EQ(control.GetScreenNode()->GetChildCount(), 1u);

    // Without drawables the bounds are empty and the hotspot is the size.
    gbuiBasicControl plain;
    plain.m_w = 33.0f;
    plain.m_h = 11.0f;
    ScreenRect bounds(1, 2, 3, 4);
    plain.GetBounds(bounds);
    EXPECT_TRUE(bounds.IsZero());
    plain.SetStyle(&bare.style);
    EXPECT_EQ(plain.m_hotspot, ScreenRect(0, 33, 0, 11));
}

// Hiding takes the drawables off the control's node, last attached first,
// so its child array does not grow however often the control is shown and
// hidden, and showing puts them back in drawing order.
TEST_F(ControlLook, ShowingAndHidingKeepsTheNodeArray)
{
    OwnedStyle s;
    s.AddRectangle();
    s.AddGlyph(false, gbuitest::PixelTexture(1, 1, {255, 255, 255, 255}));
    s.AddGlyph(true, gbuitest::PixelTexture(1, 1, {255, 255, 255, 255}));
    gbuiBasicControl control(1, &s.style, 0, 0, 40, 20, nullptr, nullptr);
    NiNode* node = control.GetScreenNode();
    ASSERT_NE(control.m_pRectangle, nullptr);
    ASSERT_NE(control.m_pBackgroundGlyph, nullptr);
    ASSERT_NE(control.m_pForegroundGlyph, nullptr);
    // The first showing also puts the focus rectangle on it (a root control
    // is activated).
    control.Hide(false);
    control.Show(false);
    const uint32_t size = node->GetArrayCount();
    const uint32_t count = node->GetChildCount();
    for (int i = 0; i < 50; ++i) {
        control.Hide(false);
        EXPECT_EQ(node->GetChildCount(), 0u);
        control.Show(false);
    }
    EXPECT_EQ(node->GetArrayCount(), size);
    EXPECT_EQ(node->GetChildCount(), count);
    std::vector<NiAVObject*> order;
    for (uint32_t i = 0; i < node->GetArrayCount(); ++i) {
        if (NiAVObject* child = node->GetAt(i))
            order.push_back(child);
    }
    const std::vector<NiAVObject*> expected = {control.m_pRectangle->GetNode(), control.m_pBackgroundGlyph->GetNode(),
                                               control.m_pForegroundGlyph->GetNode(), control.m_spChildNode};
    ASSERT_GE(order.size(), expected.size());
    order.resize(expected.size());
    EXPECT_EQ(order, expected);
}

TEST_F(ControlLook, DisablingMarksTheSubtree)
{
    OwnedStyle s;
    s.AddRectangle();
    gbuiBasicControl panel(1, &s.style, 0, 0, 100, 100, nullptr, nullptr);
    gbuiBasicControl a(2, &s.style, 0, 0, 10, 10, nullptr, nullptr);
    gbuiBasicControl b(3, &s.style, 0, 0, 10, 10, nullptr, nullptr);
    gbuiBasicControl bChild(4, &s.style, 0, 0, 10, 10, nullptr, nullptr);
    a.SetParent(&panel);
    b.SetParent(&panel);
    bChild.SetParent(&b);
    b.Disable(false);
    panel.Disable(false);
    for (gbuiBasicControl* c : {&a, &b, &bChild}) {
        EXPECT_TRUE(c->m_state & GBUI_STATE_PARENT_DISABLED) << c->m_id;
        EXPECT_TRUE(SameColor(c->m_pRectangle->m_color, StateColor(7))) << c->m_id;
    }
    panel.Enable(false);
    EXPECT_EQ(panel.m_state & GBUI_STATE_OUT_OF_PLAY, 0u);
    EXPECT_EQ(a.m_state & GBUI_STATE_OUT_OF_PLAY, 0u);
    EXPECT_TRUE(SameColor(a.m_pRectangle->m_color, StateColor(0)));
    // b was disabled on its own: it stays so, and so does its subtree.
    EXPECT_EQ(b.m_state & GBUI_STATE_OUT_OF_PLAY, GBUI_STATE_DISABLED);
    EXPECT_TRUE(bChild.m_state & GBUI_STATE_PARENT_DISABLED);
    EXPECT_TRUE(SameColor(bChild.m_pRectangle->m_color, StateColor(7)));
}

// A disabled control never looks live: a style that draws its disabled
// states in one of its live colours has its text and frame drawn at a
// fraction of that colour's alpha; a style with disabled colours of its own
// keeps them; a style that leaves the disabled bit out of its allowable
// states keeps its live look; the fill and pictures keep the style's.
TEST_F(ControlLook, ADisabledControlNeverLooksLive)
{
    const NiColorA ink(0.9f, 0.9f, 0.8f, 1.0f), chosen(1.0f, 0.8f, 0.3f, 1.0f), grey(0.5f, 0.5f, 0.5f, 1.0f);
    auto dimmed = [](NiColorA c) {
        c.a *= kDisabledLookAlpha;
        return c;
    };
    const struct {
        const char* name;
        bool ownDisabled;       // the style's states 7 and 8 are grey
        uint32_t allowed;       // the style's allowable states
        uint32_t extra;         // state bits besides the disabling
        bool byParent;          // disabled through its panel
        NiColorA text, border;  // the colours drawn
    } cases[] = {
        {"live colours", false, ~0u, 0, false, dimmed(ink), dimmed(ink)},
        {"live colours, selected", false, ~0u, GBUI_STATE_SELECTED, false, dimmed(chosen), dimmed(chosen)},
        {"live colours, through the panel", false, ~0u, 0, true, dimmed(ink), dimmed(ink)},
        {"own disabled colours", true, ~0u, 0, false, grey, grey},
        {"never disabled", false, ~GBUI_STATE_DISABLED, 0, false, ink, ink},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OwnedStyle s;
        s.AddRectangle();
        s.style.m_allowableStates = c.allowed;
        s.text = std::make_unique<StringStyle>();
        s.style.m_stringStyle = s.text.get();
        s.AddBorder(nullptr);
        for (int i = 0; i < kStyleStates; ++i) {
            const bool selected = i == 4 || i == 5 || i == 6 || i == 8;
            NiColorA look = selected ? chosen : ink;
            if (c.ownDisabled && i >= 7)
                look = grey;
            s.text->m_textColorByState[i] = look;
            s.border->m_borderColorByState[i] = look;
        }
        gbuiBasicControl panel(1, nullptr, 0, 0, 100, 100, nullptr, nullptr);
        gbuiBasicControl control(2, &s.style, 0, 0, 40, 20, "OK", nullptr);
        control.SetParent(&panel);
        control.SetState(control.m_state | c.extra, false);
        const NiColorA liveText = control.m_pText->m_color;
        if (c.byParent)
            panel.Disable(false);
        else
            control.Disable(false);
        ASSERT_TRUE(control.IsOutOfPlay());
        EXPECT_TRUE(SameColor(control.m_pText->m_color, c.text));
        EXPECT_TRUE(SameColor(control.m_pBorder->m_color, c.border));
        // The fill is the style's own in every case.
        EXPECT_TRUE(SameColor(control.m_pRectangle->m_color,
                              StateColor(gbuiVisualStateIndex(control.m_state, control.m_allowableStates))));
        // Enabled again, the live look comes back.
        if (c.byParent)
            panel.Enable(false);
        else
            control.Enable(false);
        EXPECT_TRUE(SameColor(control.m_pText->m_color, liveText));
    }
}

TEST_F(ControlLook, ClippingFollowsTheAncestors)
{
    OwnedStyle s;
    s.AddRectangle();
    gbuiBasicControl parent(1, &s.style, 0, 0, 100, 100, nullptr, nullptr);
    parent.SetRect(ScreenRect(0, 50, 0, 50));
    gbuiBasicControl child(2, &s.style, 10, 10, 20, 20, nullptr, nullptr);
    child.SetParent(&parent);
    // Inside: the parent's clip in the child's coordinates.
    EXPECT_EQ(child.m_ancestoralClipRect, ScreenRect(0, 20, 0, 20));
    child.SetPosition(40, 40, false);
    EXPECT_EQ(child.m_ancestoralClipRect, ScreenRect(0, 10, 0, 10));
    // A clip of its own that the parent's does not overlap: clipped away.
    child.SetRect(ScreenRect(20, 30, 20, 30));
    EXPECT_TRUE(child.m_ancestoralClipRect.IsClippedAway());
    EXPECT_TRUE(child.m_pRectangle->m_clipRect.IsClippedAway());
    // Its children are clipped away as well.
    gbuiBasicControl grandChild(3, &s.style, 0, 0, 5, 5, nullptr, nullptr);
    grandChild.SetParent(&child);
    EXPECT_TRUE(grandChild.m_ancestoralClipRect.IsClippedAway());
}

// The clip reaches each drawable in the drawable's own units: pixel text on a
// control placed in fractions of the screen is clipped in pixels, not to a
// fraction of one.
TEST_F(ControlLook, EachDrawableIsClippedInItsOwnUnits)
{
    gbuiScreenMetrics* metrics = gbuiScreenMetrics::Get();
    metrics->SetWidth(800.0f);
    const float W = metrics->width, H = metrics->height;
    const struct {
        bool scaledControl, relativeDrawable;
        ScreenRect clip, expected;
    } cases[] = {
        {true, true, ScreenRect(0, 0.25f, 0, 0.125f), ScreenRect(0, 0.25f, 0, 0.125f)},
        {true, false, ScreenRect(0, 0.25f, 0, 0.125f),
         ScreenRect(0, std::floor(0.25f * W + 0.5f), 0, std::floor(0.125f * H + 0.5f))},
        {false, false, ScreenRect(0, 200, 0, 100), ScreenRect(0, 200, 0, 100)},
        {false, true, ScreenRect(0, 200, 0, 100), ScreenRect(0, 200 / W, 0, 100 / H)},
    };
    for (const auto& c : cases) {
        OwnedStyle s;
        s.AddRectangle(c.relativeDrawable ? GBUI_DRAW_UNIT_COORDS : 0);
        s.style.m_flags = c.scaledControl ? GBUI_CTRL_SCALED : 0;
        gbuiBasicControl control(1, &s.style, 0, 0, c.scaledControl ? 0.5f : 400.0f,
                                 c.scaledControl ? 0.25f : 200.0f, nullptr, nullptr);
        ASSERT_NE(control.m_pRectangle, nullptr);
        control.SetRect(c.clip);
        EXPECT_EQ(control.m_ancestoralClipRect, c.clip) << c.scaledControl << c.relativeDrawable;
        EXPECT_EQ(control.m_pRectangle->m_clipRect, c.expected) << c.scaledControl << c.relativeDrawable;
    }
    // Clipped away stays clipped away whatever the units.
    OwnedStyle s;
    s.AddRectangle();
    s.style.m_flags = GBUI_CTRL_SCALED;
    gbuiBasicControl control(1, &s.style, 0, 0, 0.5f, 0.25f, nullptr, nullptr);
    control.SetRect(ScreenRect(0.3f, 0.2f, 0, 0.1f));
    EXPECT_TRUE(control.m_pRectangle->m_clipRect.IsClippedAway());
}

TEST_F(ControlLook, HitTestsThroughClippingAndAlpha)
{
    gbuiBasicControl parent(1, nullptr, 100, 100, 50, 50, nullptr, nullptr);
    gbuiBasicControl child(2, nullptr, 60, 0, 20, 20, nullptr, nullptr);
    child.SetParent(&parent);
    // The child sits at 160..180, outside the parent's 100..150.
    EXPECT_EQ(parent.FindControlAt(170, 110), &child);
    EXPECT_EQ(parent.FindControlAt(120, 110), &parent);
    EXPECT_EQ(parent.FindControlAt(90, 90), nullptr);
    parent.SetRect(ScreenRect(0, 50, 0, 50));
    EXPECT_EQ(parent.FindControlAt(170, 110), nullptr);
    child.m_flags |= GBUI_CTRL_NO_HIT;
    child.SetPosition(0, 0, false);
    EXPECT_EQ(parent.FindControlAt(105, 105), &parent);

    // A 2 x 1 glyph: texel 0 clear, texel 1 opaque, drawn at scale 4.
    OwnedStyle s;
    s.style.m_scaleX = s.style.m_scaleY = 4.0f;
    s.AddGlyph(true, gbuitest::PixelTexture(2, 1, {255, 0, 0, 0, 0, 255, 0, 255}));
    gbuiBasicControl glyph(3, &s.style, 10, 10, 8, 4, nullptr, nullptr);
    glyph.m_flags |= GBUI_CTRL_ALPHA_FOREGROUND;
    EXPECT_FALSE(glyph.ContainsPoint(13, 11));  // texel 0
    EXPECT_TRUE(glyph.ContainsPoint(14, 11));   // texel 1
    // The hotspot reaches past the texture's pixels: transparent there.
    glyph.m_hotspot.right = 40.0f;
    EXPECT_FALSE(glyph.ContainsPoint(30, 11));
    glyph.m_flags &= ~GBUI_CTRL_ALPHA_FOREGROUND;
    EXPECT_TRUE(glyph.ContainsPoint(13, 11));
    glyph.Hide(false);
    EXPECT_FALSE(glyph.ContainsPoint(14, 11));
}

// A picture drawn past its control's own box is hit where no later sibling
// stands: there the sibling's own box, drawn over the picture, wins.
TEST_F(ControlLook, APictureOverhangGivesWayToTheSiblingDrawnOverIt)
{
    gbuiBasicControl parent(1, nullptr, 0, 0, 200, 200, nullptr, nullptr);
    // A 40 x 10 box under a 40 x 40 opaque picture.
    OwnedStyle s;
    s.style.m_scaleX = s.style.m_scaleY = 10.0f;
    s.AddGlyph(false, gbuitest::PixelTexture(4, 4, std::vector<uint8_t>(64, 255)));
    gbuiBasicControl tall(2, &s.style, 0, 0, 40, 10, nullptr, nullptr);
    tall.SetParent(&parent);
    gbuiBasicControl below(3, nullptr, 0, 20, 20, 20, nullptr, nullptr);
    below.SetParent(&parent);
    const struct {
        float x, y;
        const gbuiBasicControl* hit;
    } cases[] = {
        {5, 5, &tall},     // its own box
        {5, 25, &below},   // the sibling's box over the picture
        {30, 25, &tall},   // the picture alone
        {30, 60, &parent}, // past the picture
    };
    ASSERT_TRUE(tall.ContainsPoint(30, 25));
    for (const auto& c : cases)
        EXPECT_EQ(parent.FindControlAt(c.x, c.y), c.hit) << c.x << "," << c.y;
}

TEST_F(ControlLook, FocusRectanglePlacement)
{
    OwnedStyle s;
    s.style.m_focusRectangleColor = NiColorA(1, 0, 1, 1);
    s.AddBorder(gbuitest::PixelTexture(4, 4, std::vector<uint8_t>(64, 255)));
    gbuiBasicControl bordered(1, &s.style, 0, 0, 60, 30, nullptr, nullptr);
    ASSERT_NE(bordered.m_pBorder, nullptr);
    gbuiLib* lib = gbuiLib::Get();
    auto* focus = static_cast<gbuiOutlineRectangle*>(static_cast<gbuiDrawable*>(lib->m_spFocusRectangle));
    lib->ShowFocusRectangle(&bordered);
    EXPECT_EQ(focus->m_position.x, 3.0f);
    EXPECT_EQ(focus->m_position.y, 3.0f);
    EXPECT_EQ(focus->m_position.z, -0.9f);
    EXPECT_EQ(focus->m_width, 54.0f);
    EXPECT_EQ(focus->m_height, 24.0f);
    EXPECT_TRUE(SameColor(focus->m_color, NiColorA(1, 0, 1, 1)));

    AddShippedFont("Fonts/f.cel");
    SetGbuiRootFolder("Fonts", nullptr);
    OwnedStyle t;
    t.text = std::make_unique<StringStyle>();
    t.text->SetFont("f.cel");
    t.text->m_textOffsetX = 10.0f;
    t.text->m_textOffsetY = 5.0f;
    t.style.m_stringStyle = t.text.get();
    gbuiBasicControl labelled(2, &t.style, 0, 0, 200, 40, "Label", nullptr);
    float tw = 0.0f, th = 0.0f;
    labelled.GetTextExtent(tw, th);
    ASSERT_GT(tw, 0.0f);
    lib->ShowFocusRectangle(&labelled);
    EXPECT_EQ(focus->m_position.x, 8.0f);
    EXPECT_EQ(focus->m_position.y, 5.0f);
    EXPECT_EQ(focus->m_width, tw + 4.0f);
    EXPECT_EQ(focus->m_height, th);
    EXPECT_TRUE(SameColor(focus->m_color, t.style.m_focusRectangleColor));
}

// A caption turned upright (the options' tab buttons) keeps its focus
// rectangle around its turned lines, not where the lines would lie flat.
TEST_F(ControlLook, FocusRectangleTurnsWithAnUprightCaption)
{
    AddShippedFont("Fonts/f.cel");
    SetGbuiRootFolder("Fonts", nullptr);
    gbuiLib* lib = gbuiLib::Get();
    auto* focus = static_cast<gbuiOutlineRectangle*>(static_cast<gbuiDrawable*>(lib->m_spFocusRectangle));
    OwnedStyle t;
    t.text = std::make_unique<StringStyle>();
    t.text->SetFont("f.cel");
    t.text->m_textOffsetX = 20.0f;
    t.text->m_textOffsetY = 60.0f;
    t.style.m_stringStyle = t.text.get();
    gbuiBasicControl tab(3, &t.style, 0, 0, 40, 120, "Graphics", nullptr);
    float tw = 0.0f, th = 0.0f;
    tab.GetTextExtent(tw, th);
    ASSERT_GT(tw, th);
    for (const float degrees : {-90.0f, 90.0f}) {
        SCOPED_TRACE(degrees);
        Matrix3x3 turn;
        turn.RotationAboutZ(degrees * 0.017453292f);
        tab.GetTextDrawable()->GetNode()->SetRotate(turn);
        lib->ShowFocusRectangle(&tab);
        // Upright: as wide as a line is high, as high as the line is long
        // with the usual two pixels at each end, through the text's anchor.
        EXPECT_NEAR(focus->m_width, th, 0.01f);
        EXPECT_NEAR(focus->m_height, tw + 4.0f, 0.01f);
        EXPECT_LE(focus->m_position.x, 20.0f + 0.01f);
        EXPECT_GE(focus->m_position.x + focus->m_width, 20.0f - 0.01f);
        EXPECT_LT(focus->m_position.y, 60.0f);
        EXPECT_GT(focus->m_position.y + focus->m_height, 60.0f);
    }
    // Flat again, the box lies along the line as before.
    tab.GetTextDrawable()->GetNode()->SetRotate(Matrix3x3());
    lib->ShowFocusRectangle(&tab);
    EXPECT_EQ(focus->m_position.x, 18.0f);
    EXPECT_EQ(focus->m_position.y, 60.0f);
    EXPECT_EQ(focus->m_width, tw + 4.0f);
    EXPECT_EQ(focus->m_height, th);
}

// Around a text the focus rectangle is measured in the text's own units: a
// control placed in fractions of the screen may carry pixel text, whose
// extent must not be scaled up to the screen's size again.
TEST_F(ControlLook, FocusRectangleAroundTextInTheTextsUnits)
{
    gbuiScreenMetrics* metrics = gbuiScreenMetrics::Get();
    metrics->SetWidth(800.0f);
    metrics->SetHeight(600.0f);
    const float W = metrics->width, H = metrics->height;
    AddShippedFont("Fonts/f.cel");
    SetGbuiRootFolder("Fonts", nullptr);
    gbuiLib* lib = gbuiLib::Get();
    auto* focus = static_cast<gbuiOutlineRectangle*>(static_cast<gbuiDrawable*>(lib->m_spFocusRectangle));
    const struct {
        bool scaledControl, relativeText;
        float offsetX, offsetY;
    } cases[] = {
        {true, false, 8.0f, 6.0f},
        {true, true, 0.01f, 0.02f},
        {false, false, 8.0f, 6.0f},
        {false, true, 0.01f, 0.02f},
    };
    for (const auto& c : cases) {
        OwnedStyle t;
        t.text = std::make_unique<StringStyle>();
        t.text->SetFont("f.cel");
        t.text->m_textOffsetX = c.offsetX;
        t.text->m_textOffsetY = c.offsetY;
        for (uint32_t& flags : t.text->m_textFlagsByState)
            flags = c.relativeText ? GBUI_DRAW_UNIT_COORDS : 0;
        t.text->m_sweetResolutionY = 1.0f / H;
        t.style.m_stringStyle = t.text.get();
        t.style.m_flags = c.scaledControl ? GBUI_CTRL_SCALED : 0;
        gbuiBasicControl labelled(2, &t.style, 0, 0, c.scaledControl ? 0.5f : 400.0f, c.scaledControl ? 0.1f : 60.0f,
                                  "Label", nullptr);
        ASSERT_NE(labelled.m_pText, nullptr);
        ASSERT_EQ(labelled.m_pText->IsRelative(), c.relativeText);
        float tw = 0.0f, th = 0.0f;
        labelled.GetTextExtent(tw, th);
        const float toPixelsX = c.relativeText ? W : 1.0f, toPixelsY = c.relativeText ? H : 1.0f;
        // One font pixel to one screen pixel either way.
        EXPECT_NEAR(tw * toPixelsX, 40.0f, 12.0f) << c.scaledControl << c.relativeText;
        lib->ShowFocusRectangle(&labelled);
        EXPECT_FLOAT_EQ(focus->m_position.x, c.offsetX * toPixelsX - 2.0f) << c.scaledControl << c.relativeText;
        EXPECT_FLOAT_EQ(focus->m_position.y, c.offsetY * toPixelsY) << c.scaledControl << c.relativeText;
        EXPECT_FLOAT_EQ(focus->m_width, tw * toPixelsX + 4.0f) << c.scaledControl << c.relativeText;
        EXPECT_FLOAT_EQ(focus->m_height, th * toPixelsY) << c.scaledControl << c.relativeText;
    }
}

}  // namespace
