// The editor's buttons and scrolling list box on the wx back end under
// Xvfb: the colour button shows its exact colour and loses it when
// disabled; a long item gives the list box its horizontal bar.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <thread>

#include "XClient.h"
#include "WxSuite.h"
#include "XvfbServer.h"
#include "editor/controls/EditorButtons.h"
#include "editor/controls/HScrollListBox.h"
#include "platform/mfc/MfcDialog.h"
#include "platform/mfc/MfcResources.h"

namespace {

constexpr int kControlsDialog = 9601;
enum : int { kBold = 10, kColour, kList };

CRect DialogPixels(int x, int y, int cx, int cy)
{
    return CRect(mfc::DialogUnitsX(x), mfc::DialogUnitsY(y), mfc::DialogUnitsX(x + cx), mfc::DialogUnitsY(y + cy));
}
const CRect kBoldRect = DialogPixels(5, 5, 60, 16);
const CRect kColourRect = DialogPixels(80, 5, 40, 16);
const CRect kListRect = DialogPixels(5, 30, 120, 70);
const CRect kOkRect = DialogPixels(140, 110, 50, 14);

void RegisterControlsDialog()
{
    using mfc::Kind;
    mfc::DialogResource d;
    d.id = kControlsDialog;
    d.caption = "Editor Controls";
    d.cx = 200, d.cy = 130;
    d.controls = {
        {kBold, Kind::Button, "Disable", 5, 5, 60, 16, BS_OWNERDRAW},
        {kColour, Kind::Button, "", 80, 5, 40, 16, BS_OWNERDRAW},
        {kList, Kind::ListBox, "", 5, 30, 120, 70, LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_HSCROLL | WS_VSCROLL},
        {IDOK, Kind::Button, "OK", 140, 110, 50, 14, BS_DEFPUSHBUTTON},
    };
    mfc::RegisterDialogResource(d);
}

// A click on the bold button disables the colour button and adds a
// 300-character item to the list.
class ControlsDialog : public CDialog {
public:
    ControlsDialog() : CDialog(kControlsDialog) {}
    CBoldButton bold;
    CColorButton colour;
    CHScrollListBox list;
    void DoDataExchange(CDataExchange* dx) override
    {
        DDX_Control(dx, kBold, bold);
        DDX_Control(dx, kColour, colour);
        DDX_Control(dx, kList, list);
    }
    BOOL OnInitDialog() override
    {
        colour.m_color = RGB(255, 0, 0);
        CDialog::OnInitDialog();
        list.AddString("short");
        return TRUE;
    }
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        if (LOWORD(wParam) == kBold && HIWORD(wParam) == BN_CLICKED) {
            colour.EnableWindow(FALSE);
            list.AddString(std::string(300, 'W').c_str());
            extentAfterClick = list.GetHorizontalExtent();
        }
        return CDialog::OnCommand(wParam, lParam);
    }
    int extentAfterClick = -1;
};

}  // namespace

class EditorControlsWx : public WxSuite {
protected:
    static void SetUpTestSuite()
    {
        // Scroll bars that stay on screen, so the test can see them.
        setenv("GTK_OVERLAY_SCROLLING", "0", 1);
        if (StartWx())
            RegisterControlsDialog();
    }
};

TEST_F(EditorControlsWx, ColourButtonAndListBarAsSeenOnTheScreen)
{
    const std::string display = s_server->Display();
    long redBefore = -1, redAfter = -1, barBefore = -1, barAfter = -1;
    // The strip where a horizontal bar shows: the list's bottom rows,
    // inside its frame.
    auto bottomStrip = [&](unsigned long window) {
        return xclient::CountPixelsNot(display, window, kListRect.left + 6, kListRect.bottom - 10,
                                       kListRect.Width() - 30, 6, 0xFFFFFF);
    };
    std::thread person([&] {
        const unsigned long window = WaitShown("Editor Controls");
        const std::string found = std::to_string(window);
        const CPoint centre = kColourRect.CenterPoint();
        xclient::WaitFor([&] {
            redBefore = xclient::CountPixelsNot(display, window, centre.x, centre.y, 1, 1, 0xFF0000);
            return redBefore == 0;
        });
        // The strip read once the dialog is done drawing it.
        xclient::Area strip{kListRect.left + 6, kListRect.bottom - 10, kListRect.Width() - 30, 6, {}};
        xclient::WaitForSteadyArea(display, window, &strip);
        barBefore = long(strip.rgb.size()) - strip.Count(0xFFFFFF);
        xclient::Shell("xdotool mousemove --window " + found + " " + std::to_string(kBoldRect.CenterPoint().x) + " " +
                       std::to_string(kBoldRect.CenterPoint().y) + " click 1");
        // The click disables the colour button and adds the long item.
        xclient::WaitFor([&] {
            redAfter = xclient::CountPixelsNot(display, window, centre.x, centre.y, 1, 1, 0xFF0000);
            barAfter = bottomStrip(window);
            return redAfter == 1 && barAfter > 0;
        });
        const CPoint ok = kOkRect.CenterPoint();
        xclient::Shell("xdotool mousemove --window " + found + " " + std::to_string(ok.x) + " " + std::to_string(ok.y) +
                       " click 1");
    });
    ControlsDialog dlg;
    INT_PTR result = dlg.DoModal();
    person.join();
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(redBefore, 0) << "the enabled colour button's centre is exactly red";
    EXPECT_EQ(redAfter, 1) << "the disabled colour button shows no fill";
    EXPECT_GT(dlg.extentAfterClick, kListRect.Width());
    EXPECT_EQ(barBefore, 0) << "no horizontal bar while the items fit";
    EXPECT_GT(barAfter, 0) << "a horizontal bar for the long item";
}
