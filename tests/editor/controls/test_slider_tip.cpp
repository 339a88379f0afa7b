// The slider value tip: the tool as registered, the delays, and the value
// a hover shows.
#include <gtest/gtest.h>

#include <cstring>

#include "editor/controls/SubToolTipCtrl.h"
#include "platform/mfc/MfcDriver.h"

using mfc::ScopedUi;

namespace {

// Keeps the record each TTM_ADDTOOLA brings.
class RecordingTip : public CSubToolTipCtrl {
public:
    // The record belongs to the sender and need not outlive the message, so it is copied here. The
    // message then goes on to the base class, without which the tool would not be registered and
    // no hover would show a tip.
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == TTM_ADDTOOLA && lParam)
            added.push_back(*reinterpret_cast<const TOOLINFOA*>(lParam));
        return CSubToolTipCtrl::DefWindowProc(message, wParam, lParam);
    }
    std::vector<TOOLINFOA> added;
};

// A page with two trackbars, each with its tip, answering the text
// requests as the editor's pages do.
class SliderPage : public CWnd {
    DECLARE_MESSAGE_MAP()
public:
    // The page's window has to exist before its trackbars, and each trackbar before its tip,
    // because the tool is registered with the handles of both.
    SliderPage()
    {
        Create("", "page", WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 200), nullptr, 0);
        for (int i = 0; i < 2; ++i) {
            // The second trackbar lies 40 pixels lower, from 50 to 80, so the two do not overlap
            // and a hover meets just one.
            sliders[i].Create("msctls_trackbar32", "", WS_CHILD | WS_VISIBLE, CRect(10, 10 + 40 * i, 200, 40 + 40 * i),
                              this, 20 + i);
            ids[i] = AddSliderTip(this, tips[i], sliders[i]);
        }
    }
    BOOL OnNeedText(UINT, NMHDR* header, LRESULT*)
    {
        // The two arrays run in parallel: the id at an index belongs to the slider at the same
        // index. The result tells the message map whether the request was answered.
        return FillSliderTip(reinterpret_cast<NMTTDISPINFOA*>(header), ids, pointers, 2);
    }
    CSliderCtrl sliders[2];
    CSliderCtrl* pointers[2] = {&sliders[0], &sliders[1]};
    RecordingTip tips[2];
    UINT_PTR ids[2] = {};
};

// The tool's id is a window handle known only at run time, so the entry has to accept a request
// from any id.
BEGIN_MESSAGE_MAP(SliderPage, CWnd)
ON_NOTIFY_EX_ANY(TTN_NEEDTEXTA, &SliderPage::OnNeedText)
END_MESSAGE_MAP()

}  // namespace

TEST(SliderTip, TheToolIsTheWholeTrackbarAskedOfItsParent)
{
    ScopedUi ui;
    SliderPage page;
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(page.tips[i].added.size(), 1u);
        const TOOLINFOA& info = page.tips[i].added[0];
        EXPECT_EQ(info.cbSize, 44u);
        // The first flag makes the id a window handle, so the tool covers the whole trackbar; the
        // second lets the tip watch that window's mouse messages itself.
        EXPECT_EQ(info.uFlags, TTF_IDISHWND | TTF_SUBCLASS);
        EXPECT_EQ(info.hwnd, page.m_hWnd);
        EXPECT_EQ(info.uId, UINT_PTR(page.sliders[i].m_hWnd));
        // No text is stored with the tool. The tip asks the page for it at the time it is shown,
        // so the value is the current one.
        EXPECT_EQ(info.lpszText, LPSTR_TEXTCALLBACK);
        EXPECT_EQ(page.ids[i], UINT_PTR(page.sliders[i].m_hWnd));
        EXPECT_EQ(page.tips[i].GetDelayTime(TTDT_INITIAL), 100);
        EXPECT_EQ(page.tips[i].GetDelayTime(TTDT_AUTOPOP), 10000);
        // The page sets no range itself, so this one comes with adding the tip; the value shown
        // counts down from its upper end.
        EXPECT_EQ(page.sliders[i].GetRangeMin(), 0);
        EXPECT_EQ(page.sliders[i].GetRangeMax(), 10);
        EXPECT_EQ(mfc::FindWindow(page.tips[i].m_hWnd)->parent, page.Model());
    }
}

TEST(SliderTip, HoverShowsTenMinusThePosition)
{
    ScopedUi ui;
    SliderPage page;
    struct Case {
        int pos;
        const char* shown;
    } cases[] = {{0, "10"}, {3, "7"}, {10, "0"}};
    for (const Case& c : cases) {
        page.sliders[1].SetPos(c.pos);
        // The other slider gets the mirrored position, so a mix-up of the two shows. With 3 the
        // second slider shows 10 - 3 = 7, and the first, at 7, shows 3.
        page.sliders[0].SetPos(10 - c.pos);
        EXPECT_EQ(ui.Hover(page.sliders[1].m_hWnd), c.shown);
        EXPECT_EQ(ui.Hover(page.sliders[0].m_hWnd), std::to_string(c.pos));
    }
}

TEST(SliderTip, AnotherToolsRequestLeavesTheBuffer)
{
    ScopedUi ui;
    SliderPage page;
    NMTTDISPINFOA info{};
    info.hdr.code = TTN_NEEDTEXTA;
    // The page's own handle is not among the slider ids, so the request must be declined and the
    // text left as it was.
    info.hdr.idFrom = UINT_PTR(page.m_hWnd);
    std::strcpy(info.szText, "kept");
    EXPECT_FALSE(FillSliderTip(&info, page.ids, page.pointers, 2));
    EXPECT_STREQ(info.szText, "kept");

    // The same id under another notification code is not a text request.
    info.hdr.idFrom = page.ids[0];
    info.hdr.code = TTN_NEEDTEXTA + 1;
    EXPECT_FALSE(FillSliderTip(&info, page.ids, page.pointers, 2));
    EXPECT_STREQ(info.szText, "kept");
}

TEST(SliderTip, GetToolInfoFindsOnlyAToolThatExists)
{
    ScopedUi ui;
    SliderPage page;
    TOOLINFOA info{};
    // The size has to be set before the call, as it tells the control which form of the record the
    // caller holds.
    info.cbSize = TTTOOLINFOA_V1_SIZE;
    ASSERT_TRUE(page.tips[0].GetToolInfo(info, &page.sliders[0]));
    EXPECT_EQ(info.uFlags, TTF_IDISHWND | TTF_SUBCLASS);
    EXPECT_EQ(info.lpszText, LPSTR_TEXTCALLBACK);
    // The second slider is a tool of the other tip, so this tip must not report it.
    EXPECT_FALSE(page.tips[0].GetToolInfo(info, &page.sliders[1]));
}
