// Drawing: what a context records, text measures, WM_CTLCOLOR and the draw
// logs of owner-drawn and parent-painted controls.
#include <gtest/gtest.h>

#include "TestDialogs.h"
#include "platform/mfc/MfcDriver.h"

using namespace testdlg;
using mfc::ScopedUi;

TEST(MfcGdi, TextMeasuresWithoutADisplay)
{
    // Nothing is attached to this context, so its sizes come from fixed figures: 7 for each
    // character and 13 for a line, hence 4 * 7 = 28 by 13.
    CDC dc;
    EXPECT_EQ(dc.GetTextExtent("abcd"), CSize(28, 13));
    // A count of 0 ignores the stops array. In the third case "ab" ends at 14 and the tab moves to
    // 20, "c" ends at 27 and the next tab moves to 60, and "d" makes it 67. The last case shows
    // that trailing tabs count too: 0 to 32 to 64.
    struct Case {
        const char* text;
        int count;
        int stops[2];
        int width;
    } cases[] = {
        {"ab\tc", 0, {0, 0}, 32 + 7},   // default stops every 32
        {"ab\tc", 1, {50, 0}, 50 + 7},  // one stop: every 50
        {"ab\tc\td", 2, {20, 60}, 60 + 7},
        {"\t\t", 0, {0, 0}, 64},
    };
    for (const Case& c : cases)
        EXPECT_EQ(dc.GetTabbedTextExtent(c.text, c.count, c.stops).cx, c.width) << c.text;
    CRect r(0, 0, 0, 0);
    // DT_CALCRECT writes the size into the empty rectangle, and the return value is the height.
    // The longer line has 9 characters, 9 * 7 = 63, and two lines make 26.
    EXPECT_EQ(dc.DrawText("one\ntwo words", &r, DT_CALCRECT), 26);
    EXPECT_EQ(r, CRect(0, 0, 63, 26));
}

TEST(MfcGdi, WordBreakWrapsAtBlanksToTheWidth)
{
    CDC dc;
    // "one two" takes 49 of 60, and adding " three" would need 13 * 7 = 91, so it wraps; at
    // exactly 91 it does not. Empty text still counts as one line of height 13 with no width.
    struct Case {
        const char* text;
        int width;
        int lines;
        int widest;
    } cases[] = {
        {"one two three", 60, 2, 49},     // "one two" | "three"
        {"one two three", 91, 1, 91},     // fits exactly
        {"abcdefghijk xy", 60, 2, 77},    // a longer word stands alone
        {"a b\nc  d", 7, 4, 7},           // breaks kept, blanks between words dropped
        {"", 60, 1, 0},
    };
    for (const Case& c : cases) {
        // The left edge is 10, not 0, so a result that mistook the right edge for the width would
        // be caught.
        CRect r(10, 0, 10 + c.width, 0);
        EXPECT_EQ(dc.DrawText(c.text, &r, DT_CALCRECT | DT_WORDBREAK), c.lines * 13) << c.text;
        EXPECT_EQ(r.Width(), c.widest) << c.text;
    }
    // A single line never wraps.
    CRect r(0, 0, 20, 0);
    EXPECT_EQ(dc.DrawText("one two three", &r, DT_CALCRECT | DT_WORDBREAK | DT_SINGLELINE), 13);
}

TEST(MfcGdi, BitmapsFromBitsAndImageLists)
{
    // Four bytes a pixel, 32 pixels a row, 16 rows; everything but the first pixel stays zero.
    uint8_t bits[4 * 32 * 16] = {};
    bits[0] = 10, bits[1] = 20, bits[2] = 30;  // B, G, R of the first pixel
    HBITMAP h = CreateBitmap(32, 16, 1, 32, bits);
    ASSERT_TRUE(h);
    CBitmap bmp;
    EXPECT_TRUE(bmp.Attach(h));
    // A number that no create call returned is not accepted as a bitmap handle.
    EXPECT_FALSE(CBitmap().Attach(reinterpret_cast<HGDIOBJ>(uintptr_t(77))));
    BITMAP info{};
    ASSERT_TRUE(bmp.GetBitmap(&info));
    EXPECT_EQ(info.bmWidth, 32);
    // At() gives red in the high byte: 30, 20, 10 become 0x1E, 0x14, 0x0A.
    EXPECT_EQ(bmp.Data()->At(0, 0), 0x1E140Au);
    EXPECT_EQ(CreateBitmap(0, 4, 1, 32, nullptr), nullptr);
    CImageList list;
    EXPECT_FALSE(list.Create(20, 20, ILC_COLOR24, 0, 1));
    ASSERT_TRUE(list.Create(16, 16, ILC_COLOR24, 0, 1));
    // Add returns the index of the first new image. The bitmap is 32 wide and the list holds
    // 16-wide images, so it is cut into two, and index 2 is already past the end.
    EXPECT_EQ(list.Add(&bmp, RGB(0, 0, 0)), 0);
    EXPECT_EQ(list.GetImageCount(), 2);
    EXPECT_EQ(list.Image(2), nullptr);
}

namespace {
// Paints a picture into its static from its own WM_PAINT, and makes the
// label bold and red.
class Painter : public CDialog {
public:
    Painter() : CDialog(kControls) {}
    DECLARE_MESSAGE_MAP()
    void OnPaint()
    {
        CPaintDC own(this);
        // A second context, opened on the child control, puts the fill in the picture's own log
        // instead of the dialog's.
        CPaintDC picture(GetDlgItem(kPicture));
        CRect r;
        GetDlgItem(kPicture)->GetClientRect(&r);
        picture.FillSolidRect(&r, RGB(1, 2, 3));
    }
    HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT kind)
    {
        if (kind == CTLCOLOR_STATIC && wnd->GetDlgCtrlID() == kStatic) {
            LOGFONT lf;
            // Starting from the dialog's own font means that only the weight differs.
            GetFont()->GetLogFont(&lf);
            lf.lfWeight = FW_BOLD;
            // The handler can run more than once, and a CFont that still holds a handle must
            // release it before it takes a new one.
            m_bold.DeleteObject();
            m_bold.CreateFontIndirect(&lf);
            dc->SelectObject(&m_bold);
            dc->SetTextColor(RGB(255, 0, 0));
        }
        // No brush is offered; the font and colour set on the context are the whole answer.
        return nullptr;
    }
    // A member, because the font has to outlive the handler while it is selected in the caller's
    // context.
    CFont m_bold;
};
BEGIN_MESSAGE_MAP(Painter, CDialog)
    ON_WM_PAINT()
    ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

class Drawn : public CButton {
public:
    // The two colours let a test tell from the log alone which state the button was painted in.
    void DrawItem(DRAWITEMSTRUCT* dis) override
    {
        CDC* dc = CDC::FromHandle(dis->hDC);
        dc->FillSolidRect(&dis->rcItem, (dis->itemState & ODS_DISABLED) ? RGB(9, 9, 9) : RGB(8, 8, 8));
    }
};
}  // namespace

TEST(MfcGdi, StaticsRecordTheirColourAndParentPaintedFills)
{
    testdlg::Register();
    ScopedUi ui;
    Painter dlg;
    Drawn drawn;
    // The callback is registered first and runs while DoModal below has the dialog open, so the
    // checks see live controls. It must end with Cancel for DoModal to return.
    ui.OnModal(kControls, [&](CWnd& d) {
        ASSERT_TRUE(drawn.SubclassDlgItem(kOwnerDraw, &d));
        // The button may have been painted before it was subclassed; invalidating and pumping gets
        // it painted through Drawn::DrawItem.
        drawn.Invalidate();
        ui.Pump();
        mfc::CtlColorRecord label = ScopedUi::CtlColor(ScopedUi::Item(d, kStatic));
        EXPECT_TRUE(label.asked);
        EXPECT_EQ(label.weight, FW_BOLD);
        EXPECT_EQ(label.textColour, RGB(255, 0, 0));
        // The check box is asked about by the same handler but fails its id test, so it keeps the
        // normal weight.
        EXPECT_EQ(ScopedUi::CtlColor(ScopedUi::Item(d, kCheck)).weight, FW_NORMAL);
        mfc::DrawLog picture = ScopedUi::Drawing(ScopedUi::Item(d, kPicture));
        ASSERT_FALSE(picture.empty());
        EXPECT_EQ(picture[0].kind, mfc::DrawOp::Fill);
        EXPECT_EQ(picture[0].colour, RGB(1, 2, 3));
        mfc::DrawLog own = ScopedUi::Drawing(ScopedUi::Item(d, kOwnerDraw));
        ASSERT_EQ(own.size(), 1u);
        EXPECT_EQ(own[0].colour, RGB(8, 8, 8));
        EXPECT_EQ(own[0].rect, CRect(0, 0, 30, 49));
        drawn.EnableWindow(FALSE);
        ui.Pump();
        // Entry 0 now holds the disabled colour where 8, 8, 8 stood, so the log starts afresh with
        // a repaint and does not grow.
        EXPECT_EQ(ScopedUi::Drawing(ScopedUi::Item(d, kOwnerDraw))[0].colour, RGB(9, 9, 9));
        // Detaches the C++ object while the control still exists, before the dialog closes.
        drawn.UnsubclassWindow();
        ui.Cancel(d);
    });
    dlg.DoModal();
}

namespace {
// Fills as a screen's back end receives them.
class FillSink : public mfc::DrawSink {
public:
    void Fill(const RECT&, COLORREF c) override { fills.push_back(c); }
    void Text(const RECT&, const std::string&, UINT, const LOGFONT&, COLORREF, int, COLORREF) override {}
    void Line(POINT, POINT, COLORREF, int) override {}
    void Blit(int, int, int, int, const mfc::Pixels&, int, int) override {}
    SIZE Measure(const std::string& text, const LOGFONT&) override { return SIZE{LONG(text.size()) * 7, 13}; }
    std::vector<COLORREF> fills;
};
}  // namespace

// A picture its parent fills in the parent's paint shows that fill when the
// screen paints the picture, and nothing the parent draws elsewhere.
TEST(MfcGdi, APictureShowsWhatItsParentPaintsIntoIt)
{
    testdlg::Register();
    ScopedUi ui;
    Painter dlg;
    ui.OnModal(kControls, [&](CWnd& d) {
        FillSink sink;
        mfc::Window* picture = mfc::FindWindow(ScopedUi::Item(d, kPicture));
        ASSERT_NE(picture, nullptr);
        mfc::PaintThroughParent(picture, &sink);
        EXPECT_EQ(sink.fills, std::vector<COLORREF>{RGB(1, 2, 3)});
        // The same OnPaint runs for the label, but its fill goes to the picture, so nothing may
        // reach this sink.
        FillSink other;
        mfc::PaintThroughParent(mfc::FindWindow(ScopedUi::Item(d, kStatic)), &other);
        EXPECT_TRUE(other.fills.empty());
        ui.Cancel(d);
    });
    dlg.DoModal();
}
