// The bold and colour buttons' drawing, read from the draw log.
#include <gtest/gtest.h>

#include <memory>

#include "editor/controls/EditorButtons.h"
#include "platform/mfc/MfcDriver.h"

using mfc::DrawOp;
using mfc::ScopedUi;

namespace {

// Checks how the bold and colour buttons draw themselves, and that deleting one destroys its
// window. Paint puts a button into a host window, sets its enabled and pushed state, pumps the
// messages and sorts the logged operations into frames, fills and texts. The tests compare these
// with tables of expected flags and colours. The button belongs to the caller, so a test can set
// its colour before Paint creates the window.
struct ButtonDrawing {
    std::vector<DrawOp> frames, fills, texts;
};

// Draws the button in a host window as the platform does on a paint.
ButtonDrawing Paint(ScopedUi& ui, CButton& button, const char* caption, bool enabled, bool pushed)
{
    CWnd host;
    host.Create("", "host", WS_POPUP | WS_VISIBLE, CRect(0, 0, 200, 100), nullptr, 0);
    button.Create("BUTTON", caption, WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(10, 10, 90, 40), &host, 5);
    // The state is settled before Pump, so the paint that is read back shows it.
    button.EnableWindow(enabled);
    button.SetState(pushed);
    button.Invalidate();
    ui.Pump();
    ButtonDrawing d;
    // Other kinds of operation are dropped here, so the tests say nothing about them.
    for (const DrawOp& op : ScopedUi::Drawing(button.m_hWnd)) {
        if (op.kind == DrawOp::FrameControl)
            d.frames.push_back(op);
        else if (op.kind == DrawOp::Fill)
            d.fills.push_back(op);
        else if (op.kind == DrawOp::Text)
            d.texts.push_back(op);
    }
    return d;
}

constexpr UINT kCentredLine = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
// The button's client area as Paint creates it: from (10, 10) to (90, 40) is 80 by 30, counted
// from its own corner.
const CRect kFace(0, 0, 80, 30);

}  // namespace

TEST(BoldButton, DrawsAPushFrameAndABoldCentredCaption)
{
    // Being pushed changes the frame and not the text colour; being disabled changes the text
    // colour and not the frame.
    struct Case {
        bool enabled, pushed;
        UINT frameState;
        COLORREF textColour;
    } cases[] = {
        {true, false, DFCS_BUTTONPUSH, RGB(0, 0, 0)},
        {true, true, DFCS_BUTTONPUSH | DFCS_PUSHED, RGB(0, 0, 0)},
        {false, false, DFCS_BUTTONPUSH, RGB(150, 150, 150)},
    };
    for (const Case& c : cases) {
        ScopedUi ui;
        CBoldButton button;
        ButtonDrawing d = Paint(ui, button, "Characters", c.enabled, c.pushed);
        ASSERT_EQ(d.frames.size(), 1u) << c.enabled << c.pushed;
        // The log packs both arguments of DrawFrameControl into one number, the type in the high
        // word and the state in the low one. The shift binds tighter than the |, so no brackets
        // are needed.
        EXPECT_EQ(d.frames[0].flags, DFC_BUTTON << 16 | c.frameState);
        EXPECT_TRUE(d.frames[0].rect == kFace);
        ASSERT_EQ(d.texts.size(), 1u);
        EXPECT_EQ(d.texts[0].text, "Characters");
        EXPECT_EQ(d.texts[0].weight, 700);
        EXPECT_EQ(d.texts[0].flags, kCentredLine);
        EXPECT_EQ(d.texts[0].colour, c.textColour);
        // The face comes from the frame alone; a fill here would mean that the button paints over
        // it.
        EXPECT_TRUE(d.fills.empty());
    }
}

TEST(ColorButton, FillsInsideItsFrameOnlyWhileEnabled)
{
    // `fills` lists the expected fills in order. It is empty for the disabled button, which must
    // not show its colour even though red was set.
    struct Case {
        const char* name;
        bool setRed, enabled;
        std::vector<COLORREF> fills;
    } cases[] = {
        {"untouched", false, true, {RGB(255, 255, 255)}},
        {"red", true, true, {RGB(255, 0, 0)}},
        {"disabled", true, false, {}},
    };
    for (const Case& c : cases) {
        ScopedUi ui;
        CColorButton button;
        // White is the colour from construction on, which the "untouched" case relies on.
        EXPECT_EQ(button.m_color, RGB(255, 255, 255));
        if (c.setRed)
            button.m_color = RGB(255, 0, 0);
        ButtonDrawing d = Paint(ui, button, "", c.enabled, false);
        ASSERT_EQ(d.frames.size(), 1u) << c.name;
        EXPECT_EQ(d.frames[0].flags, DFC_BUTTON << 16 | DFCS_BUTTONPUSH);
        // Must stop the test on a mismatch, since the loop below indexes d.fills by the expected
        // count.
        ASSERT_EQ(d.fills.size(), c.fills.size()) << c.name;
        // The frame's raised edges stay in sight around the fill.
        const CRect inside(2, 2, 78, 28);
        for (size_t i = 0; i < c.fills.size(); ++i) {
            EXPECT_EQ(d.fills[i].colour, c.fills[i]) << c.name;
            EXPECT_TRUE(d.fills[i].rect == inside) << c.name;
        }
        // The text is drawn even for an empty caption, so one entry is expected in each case.
        ASSERT_EQ(d.texts.size(), 1u);
        // An opaque background would cover part of the colour behind the letters.
        EXPECT_EQ(d.texts[0].bkMode, TRANSPARENT);
        EXPECT_EQ(d.texts[0].flags, kCentredLine);
        EXPECT_EQ(d.texts[0].colour, c.enabled ? RGB(0, 0, 0) : RGB(150, 150, 150)) << c.name;
    }
}

TEST(ColorButton, PushedShowsThePushedFrameUnderTheFill)
{
    ScopedUi ui;
    CColorButton button;
    ButtonDrawing d = Paint(ui, button, "Pick", true, true);
    ASSERT_EQ(d.frames.size(), 1u);
    // The pushed flag joins the frame's state, and the colour is still filled in, as the button is
    // enabled.
    EXPECT_EQ(d.frames[0].flags, DFC_BUTTON << 16 | DFCS_BUTTONPUSH | DFCS_PUSHED);
    EXPECT_EQ(d.fills.size(), 1u);
}

TEST(EditorButtons, DeletingTheObjectDestroysItsWindow)
{
    ScopedUi ui;
    CWnd host;
    host.Create("", "host", WS_POPUP, CRect(0, 0, 100, 100), nullptr, 0);
    auto bold = std::make_unique<CBoldButton>();
    auto colour = std::make_unique<CColorButton>();
    bold->Create("BUTTON", "B", WS_CHILD | BS_OWNERDRAW, CRect(0, 0, 10, 10), &host, 1);
    colour->Create("BUTTON", "C", WS_CHILD | BS_OWNERDRAW, CRect(0, 10, 10, 20), &host, 2);
    // The handles are copied first, because the objects that hold them are gone after the resets.
    HWND b = bold->m_hWnd, c = colour->m_hWnd;
    bold.reset();
    colour.reset();
    // The host is still alive here, so the windows can only have gone with their button objects,
    // not with their parent.
    EXPECT_EQ(mfc::FindWindow(b), nullptr);
    EXPECT_EQ(mfc::FindWindow(c), nullptr);
}

TEST(BoldButton, AnAmpersandPairShowsOneAmpersand)
{
    ScopedUi ui;
    CBoldButton button;
    ButtonDrawing d = Paint(ui, button, "Background && Goal", true, false);
    ASSERT_EQ(d.texts.size(), 1u);
    // The log keeps the caption as it was passed, with both ampersands, while `lines` holds what
    // appears on screen. A single & would mark a shortcut letter instead.
    EXPECT_EQ(d.texts[0].text, "Background && Goal");
    EXPECT_EQ(d.texts[0].lines, std::vector<std::string>{"Background & Goal"});
}
