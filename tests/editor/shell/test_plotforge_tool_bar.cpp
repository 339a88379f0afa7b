// The main window's tool bar by keyboard: F6 from the form brings it the
// keys with New showing the focus; the keys move the focus over New, Open,
// Save and About (past the separator), Return and Space do what a click on
// the focused button does, and Escape or the pane keys give the keys back
// to the box they came from.
#include <gtest/gtest.h>

#include <string>

#include "ViewFixture.h"
#include "editor/resources/PlotforgeIds.h"
#include "platform/mfc/MfcDriver.h"
#include "platform/mfc/MfcUser.h"

namespace {

using view_fixture::StartedEditor;
using namespace plotforge_ids;

constexpr UINT kF6 = VK_F1 + 5;

}  // namespace

TEST(PlotforgeToolBar, F6BringsTheToolBarTheKeysAndItsButtonsTakeThem)
{
    StartedEditor e("tool-bar-keys");
    ASSERT_TRUE(e.view);
    auto* frame = dynamic_cast<CMainFrame*>(e.app->m_pMainWnd);
    ASSERT_NE(frame, nullptr);
    const HWND bar = frame->m_wndToolBar.GetSafeHwnd();
    const HWND title = e.Item(kTitleEdit);
    e.ui.Focus(title);
    e.ui.SelectText(title, -1, -1);
    e.ui.Keys(title, "ab");

    // Each key with the button that shows the focus after it, and what a
    // press there opens: 0 nothing, else the dialog's template or -1 for
    // the file chooser.
    struct Step {
        UINT key;
        bool shift;
        int focus;
        const char* button;
        int opens;
    };
    const Step steps[] = {
        {kF6, false, 0, "New", 0},      {VK_RIGHT, false, 1, "Open", -1},   {VK_RIGHT, false, 2, "Save", 0},
        {VK_RIGHT, false, 4, "About", int(kAboutDialog)}, {VK_RIGHT, false, 0, "New", 0},
        {VK_LEFT, false, 4, "About", int(kAboutDialog)},  {VK_TAB, true, 2, "Save", 0},
        {VK_TAB, false, 4, "About", int(kAboutDialog)},   {VK_HOME, false, 0, "New", 0},
        {VK_END, false, 4, "About", int(kAboutDialog)},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(std::string("to ") + s.button);
        if (s.key == kF6)
            EXPECT_TRUE(frame->Key(kF6, false, s.shift, false));
        else
            e.ui.ToolBarKey(bar, s.key, s.shift);
        ASSERT_EQ(mfc::FocusWindow(), bar);
        EXPECT_EQ(mfc::ScopedUi::ToolFocus(bar), s.focus);
        EXPECT_EQ(frame->m_wndToolBar.ButtonName(frame->m_wndToolBar.FocusedCommand()).rfind(s.button, 0), 0u);
        if (s.opens == 0)
            continue;
        // Return and Space each open what a click opens, and the keys come
        // back to the bar with the focus where it was.
        for (const UINT press : {UINT(VK_RETURN), UINT(VK_SPACE)}) {
            bool ran = false;
            if (s.opens > 0)
                e.ui.OnModal(s.opens, [&](CWnd& dialog) {
                    ran = true;
                    e.ui.Cancel(dialog);
                });
            else
                e.ui.AnswerFileDialog("");
            e.ui.ToolBarKey(bar, press);
            if (s.opens > 0)
                EXPECT_TRUE(ran) << "no About box";
            EXPECT_EQ(mfc::FocusWindow(), bar);
            EXPECT_EQ(mfc::ScopedUi::ToolFocus(bar), s.focus);
        }
    }

    // Escape: the keys back in the title box where they left it.
    e.ui.ToolBarKey(bar, VK_ESCAPE);
    EXPECT_EQ(mfc::FocusWindow(), title);
    EXPECT_EQ(mfc::ScopedUi::ToolFocus(bar), -1);
    e.ui.Keys(title, "c");
    // Shift+F6 there and back: the same.
    EXPECT_TRUE(frame->Key(kF6, false, true, false));
    EXPECT_EQ(mfc::ScopedUi::ToolFocus(bar), 4);
    EXPECT_TRUE(frame->Key(kF6, false, true, false));
    EXPECT_EQ(mfc::FocusWindow(), title);
    e.ui.Keys(title, "d");
    EXPECT_EQ(e.Text(kTitleEdit).substr(e.Text(kTitleEdit).size() - 4), "abcd");
}
