// A dialog on the wx back end under Xvfb, played by xdotool: typing and
// clicking reach the model, the owner-drawn scales show their colours,
// Enter ends the dialog with OK, and a closed drop-down list keeps to the
// height its layout gives it while its list still opens; the keys choose
// in a list box, a tree, a list view and a grid as a click does; a tool bar
// button turned off is greyed and its tooltip says why.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <functional>
#include <thread>
#include <utility>

#include <wx/frame.h>
#include <wx/grid.h>
#include <wx/toolbar.h>

#include "XClient.h"
#include "WxSuite.h"
#include "XvfbServer.h"
#include "editor/controls/BandColours.h"
#include "editor/controls/DialogScroller.h"
#include "editor/controls/ScaleBandButton.h"
#include "editor/controls/ScaleGauge.h"
#include "platform/mfc/MfcDialog.h"
#include "platform/mfc/MfcFrame.h"
#include "platform/mfc/MfcGrid.h"

namespace {

constexpr int kDialog = 9501;
enum : int { kEdit = 10, kCheck, kSlider, kGauge, kBand, kList, kGrid };

// Pixels of a control from its dialog units, as the layer places it.
CRect Pixels(int x, int y, int cx, int cy)
{
    return CRect(mfc::DialogUnitsX(x), mfc::DialogUnitsY(y), mfc::DialogUnitsX(x + cx), mfc::DialogUnitsY(y + cy));
}
const CRect kEditRect = Pixels(5, 5, 100, 12);
const CRect kCheckRect = Pixels(5, 25, 80, 10);
const CRect kGaugeRect = Pixels(150, 3, 80, 44);
const CRect kBandRect = Pixels(240, 8, 100, 42);
const CRect kGridRect = Pixels(5, 110, 200, 60);
// The grid's layout, in pixels: a fixed row, then a bold and a plain cell
// of the same text, the plain one after an image.
constexpr int kColumnWidth = 90, kRowHeight = 22;
constexpr COLORREF kImageColour = RGB(20, 40, 230);

void Register()
{
    using mfc::Kind;
    mfc::DialogResource d;
    d.id = kDialog;
    d.caption = "Wx Test";
    d.cx = 360, d.cy = 180;
    d.controls = {
        {kEdit, Kind::Edit, "", 5, 5, 100, 12, ES_AUTOHSCROLL | WS_TABSTOP},
        {kCheck, Kind::Button, "Check", 5, 25, 80, 10, BS_AUTOCHECKBOX},
        {kSlider, Kind::Trackbar, "", 5, 45, 100, 15, 0},
        {kGauge, Kind::Button, "", 150, 3, 80, 44, BS_OWNERDRAW},
        {kBand, Kind::Button, "", 240, 8, 100, 42, BS_OWNERDRAW},
        {kList, Kind::ListBox, "", 5, 65, 100, 40, LBS_NOTIFY},
        {kGrid, Kind::Grid, "", 5, 110, 200, 60, 0},
        {IDOK, Kind::Button, "OK", 300, 150, 50, 14, BS_DEFPUSHBUTTON},
    };
    mfc::RegisterDialogResource(d);
}

// The rows and columns frozen in the toolkit's grid of the shown windows:
// those stay in sight as the rest scrolls.
std::pair<int, int> FrozenOfShownGrid()
{
    std::function<wxGrid*(wxWindow*)> find = [&](wxWindow* w) -> wxGrid* {
        if (auto* grid = dynamic_cast<wxGrid*>(w))
            return grid;
        for (wxWindow* child : w->GetChildren())
            if (wxGrid* grid = find(child))
                return grid;
        return nullptr;
    };
    for (wxWindow* top : wxTopLevelWindows)
        if (wxGrid* grid = find(top))
            return {grid->GetNumberFrozenRows(), grid->GetNumberFrozenCols()};
    return {-1, -1};
}

class WxDialog : public CDialog {
public:
    WxDialog() : CDialog(kDialog) {}
    CScaleGauge gauge;
    CScaleBandButton band;
    CGridCtrl grid;
    CListBox list;
    CImageList images;
    CBitmap square;
    std::vector<std::string> events;
    std::pair<int, int> frozen{-1, -1};  // the toolkit grid's frozen rows and columns, once shown

    void DoDataExchange(CDataExchange* dx) override
    {
        DDX_Control(dx, kGauge, gauge);
        DDX_Control(dx, kBand, band);
        DDX_Control(dx, kGrid, grid);
        DDX_Control(dx, kList, list);
    }
    BOOL OnInitDialog() override
    {
        gauge.m_labelRow = -1;  // no labels over the colours
        band.m_nBands = 5;
        const int values[5] = {0, 3, 5, 9, 10};
        std::copy(values, values + 5, band.m_values);
        CDialog::OnInitDialog();
        list.AddString("one");
        list.AddString("two");
        grid.SetColumnCount(2);
        grid.SetRowCount(3);
        grid.SetFixedRowCount(1);
        grid.SetItemText(0, 0, "Name");
        grid.SetItemText(1, 0, "Value");
        for (int c = 0; c < 2; ++c)
            grid.SetColumnWidth(c, kColumnWidth);
        for (int r = 0; r < 3; ++r)
            grid.SetRowHeight(r, kRowHeight);
        LOGFONT bold = mfc::DialogFont();
        bold.lfWeight = FW_BOLD;
        grid.SetItemText(1, 1, "WWWW");
        grid.SetItemFont(1, 1, &bold);
        grid.SetItemText(2, 1, "WWWW");
        std::vector<uint8_t> bits(16 * 16 * 4);
        for (size_t i = 0; i < bits.size(); i += 4)
            bits[i] = GetBValue(kImageColour), bits[i + 1] = GetGValue(kImageColour), bits[i + 2] = GetRValue(kImageColour);
        square.Attach(CreateBitmap(16, 16, 1, 32, bits.data()));
        images.Create(16, 16, ILC_COLOR24, 0, 1);
        images.Add(&square, RGB(0, 0, 0));
        grid.SetImageList(&images);
        grid.SetItemImage(2, 0, 0);
        return TRUE;
    }
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        int id = LOWORD(wParam), code = HIWORD(wParam);
        if (id == kEdit && code == EN_CHANGE)
            events.push_back("EN_CHANGE " + GetDlgItem(kEdit)->GetWindowTextString());
        if (id == kCheck && code == BN_CLICKED) {
            events.push_back("BN_CLICKED " + std::to_string(IsDlgButtonChecked(kCheck)));
            frozen = FrozenOfShownGrid();
        }
        return CDialog::OnCommand(wParam, lParam);
    }
};

}  // namespace

// One X server and one toolkit for the program's tests.
class MfcWx : public WxSuite {
protected:
    static void SetUpTestSuite()
    {
        if (StartWx())
            Register();
    }
};

TEST_F(MfcWx, ADialogTypedClickedAndSeenUnderXvfb)
{
    xclient::Xvfb& server = *s_server;

    struct Seen {
        int band;
        bool gauge;
        long differing;
    };
    std::vector<Seen> seen;
    std::string windowText;
    long boldInk = -1, plainInk = -1, imageOff = -1;
    std::thread person([&] {
        const unsigned long window = WaitShown("Wx Test");
        const std::string found = std::to_string(window);
        windowText = found;
        if (!window)
            return;
        auto colour = [](COLORREF c) {
            return uint32_t(GetRValue(c)) << 16 | uint32_t(GetGValue(c)) << 8 | uint32_t(GetBValue(c));
        };
        // The gauge (a = 9, b = 18 in 72 pixels, from the bottom) and the
        // band button (bands of 14 from the bottom, the top one 12), read
        // until every band shows its colour or the time is out.
        auto look = [&] {
            seen.clear();
            int top = kGaugeRect.bottom;
            const int heights[5] = {9, 18, 18, 18, 9};
            for (int i = 0; i < 5; ++i) {
                int centre = top - heights[i] / 2;
                top -= heights[i];
                seen.push_back({i, true,
                                xclient::CountPixelsNot(server.Display(), window, kGaugeRect.CenterPoint().x, centre,
                                                        1, 1, colour(kBandColours[i]))});
            }
            for (int k = 0; k < 5; ++k) {
                int bottom = kBandRect.bottom - 14 * k;
                int bandTop = k == 4 ? kBandRect.top : bottom - 14;
                seen.push_back({k, false,
                                xclient::CountPixelsNot(server.Display(), window, kBandRect.CenterPoint().x,
                                                        (bottom + bandTop) / 2, 1, 1, colour(kBandColours[k]))});
            }
            for (const Seen& s : seen)
                if (s.differing != 0)
                    return false;
            return true;
        };
        xclient::WaitFor(look);
        // Grid cells: inside the lines, the bold text darkens more pixels
        // than the plain one; the image shows its colour at its centre.
        auto inked = [&](int row) {
            return xclient::CountPixelsNot(server.Display(), window, kGridRect.left + kColumnWidth + 3,
                                           kGridRect.top + row * kRowHeight + 3, kColumnWidth - 6, kRowHeight - 6,
                                           0xFFFFFF);
        };
        xclient::WaitFor([&] {
            boldInk = inked(1);
            plainInk = inked(2);
            imageOff = xclient::CountPixelsNot(server.Display(), window, kGridRect.left + 1 + 8,
                                               kGridRect.top + 2 * kRowHeight + kRowHeight / 2, 1, 1,
                                               colour(kImageColour));
            return plainInk > 0 && boldInk > plainInk * 11 / 10 && imageOff == 0;
        });
        // The server keeps the clicks and keys in order: each reaches the
        // dialog after the one before it, with no pause between.
        auto click = [&](const CRect& r, int dx) {
            xclient::Shell("xdotool mousemove --window " + found + " " + std::to_string(r.left + dx) + " " +
                           std::to_string(r.CenterPoint().y) + " click 1");
        };
        click(kEditRect, kEditRect.Width() / 2);
        xclient::Shell("xdotool type --delay 60 hello");
        click(kCheckRect, 8);
        click(kEditRect, kEditRect.Width() / 2);
        xclient::Shell("xdotool key Return");
    });
    WxDialog dlg;
    INT_PTR result = dlg.DoModal();
    person.join();
    EXPECT_EQ(result, IDOK) << windowText;
    ASSERT_FALSE(dlg.events.empty());
    EXPECT_EQ(dlg.events.back(), "BN_CLICKED 1");
    // The fixed row is the grid's label row, kept in sight.
    EXPECT_EQ(dlg.frozen, std::make_pair(1, 0));
    EXPECT_NE(std::find(dlg.events.begin(), dlg.events.end(), "EN_CHANGE hello"), dlg.events.end());
    ASSERT_EQ(seen.size(), 10u);
    for (const Seen& s : seen)
        EXPECT_EQ(s.differing, 0) << (s.gauge ? "gauge" : "band button") << " band " << s.band;
    EXPECT_GT(plainInk, 0);
    EXPECT_GT(boldInk, plainInk * 11 / 10) << "bold " << boldInk << ", plain " << plainInk;
    EXPECT_EQ(imageOff, 0);
}

namespace {
constexpr int kScrolledDialog = 9504;
// A dialog of 300 x 195 pixels over a display of 900 x 700.
class ScrolledDialog : public CDialog {
public:
    ScrolledDialog() : CDialog(kScrolledDialog) {}
    DECLARE_MESSAGE_MAP()
    CDialogScroller scroller;
    std::vector<int> positions;  // after each vertical scroll or wheel
    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        scroller.Attach(this);
        scroller.SetDisplaySize(900, 700);
        return TRUE;
    }
    void OnSize(UINT type, int cx, int cy) { scroller.OnSize(type, cx, cy); }
    void OnHScroll(UINT code, UINT pos, CScrollBar* bar) { scroller.OnHScroll(code, pos, bar); }
    void OnVScroll(UINT code, UINT pos, CScrollBar* bar)
    {
        scroller.OnVScroll(code, pos, bar);
        positions.push_back(scroller.m_vPos);
    }
    BOOL OnMouseWheel(UINT flags, short delta, CPoint p)
    {
        BOOL r = scroller.OnMouseWheel(flags, delta, p);
        positions.push_back(scroller.m_vPos);
        return r;
    }
};
BEGIN_MESSAGE_MAP(ScrolledDialog, CDialog)
    ON_WM_SIZE()
    ON_WM_HSCROLL()
    ON_WM_VSCROLL()
    ON_WM_MOUSEWHEEL()
END_MESSAGE_MAP()
}  // namespace

TEST_F(MfcWx, ADialogsOwnScrollBarsShowAndScrollIt)
{
    mfc::DialogResource d;
    d.id = kScrolledDialog;
    d.caption = "Wx Scrolled";
    d.cx = 200, d.cy = 120;
    d.controls = {{kEdit, mfc::Kind::Edit, "", 5, 5, 100, 12}};
    mfc::RegisterDialogResource(d);
    const int width = mfc::DialogUnitsX(200), height = mfc::DialogUnitsY(120);
    ScrolledDialog dlg;
    std::thread person([&] {
        const std::string found = std::to_string(WaitShown("Wx Scrolled"));
        // A wheel notch down over the contents, then a click low in the
        // vertical bar, just right of the contents; the events reach the
        // dialog in order.
        xclient::Shell("xdotool mousemove --window " + found + " 200 150 click 5");
        xclient::Shell("xdotool mousemove --window " + found + " " + std::to_string(width + 4) + " " +
                       std::to_string(height - 30) + " click 1");
        xclient::Shell("xdotool key Escape");
    });
    INT_PTR result = dlg.DoModal();
    person.join();
    EXPECT_EQ(result, IDCANCEL);
    ASSERT_GE(dlg.positions.size(), 2u);
    EXPECT_EQ(dlg.positions[0], 60);
    EXPECT_GT(dlg.positions.back(), 60);
}

namespace {
constexpr int kTreesDialog = 9505;
enum : int { kTreeA = 20, kTreeB };
const CRect kTreeARect = Pixels(5, 25, 70, 30);
const CRect kTreeBRect = Pixels(90, 25, 70, 30);
// Two trees alike but for their item's check box.
class TreesDialog : public CDialog {
public:
    TreesDialog() : CDialog(kTreesDialog) {}
    CTreeCtrl a, b;
    HTREEITEM itemA = nullptr, itemB = nullptr;
    void DoDataExchange(CDataExchange* dx) override
    {
        DDX_Control(dx, kTreeA, a);
        DDX_Control(dx, kTreeB, b);
    }
    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        itemA = a.InsertItem("Item");
        itemB = b.InsertItem("Item");
        a.SetCheck(itemA, TRUE);
        return TRUE;
    }
    // Read before the trees go with the dialog.
    void OnCancel() override
    {
        checks = {a.GetCheck(itemA) != FALSE, b.GetCheck(itemB) != FALSE};
        CDialog::OnCancel();
    }
    std::pair<bool, bool> checks{false, false};
};
}  // namespace

TEST_F(MfcWx, TreeCheckBoxesShowTheirStateAndTakeClicks)
{
    mfc::DialogResource d;
    d.id = kTreesDialog;
    d.caption = "Wx Trees";
    d.cx = 170, d.cy = 70;
    d.controls = {{kEdit, mfc::Kind::Edit, "", 5, 5, 100, 12, WS_TABSTOP},
                  {kTreeA, mfc::Kind::Tree, "", 5, 25, 70, 30, TVS_CHECKBOXES},
                  {kTreeB, mfc::Kind::Tree, "", 90, 25, 70, 30, TVS_CHECKBOXES}};
    mfc::RegisterDialogResource(d);
    TreesDialog dlg;
    long columnsDiffering = 0;
    std::thread person([&] {
        const unsigned long window = WaitShown("Wx Trees");
        const std::string found = std::to_string(window);
        const std::string& display = s_server->Display();
        // Where the two trees differ is the check box: its columns, then
        // its rows in the middle one of them.
        auto ink = [&](const CRect& tree, int x, int y, int h) {
            return xclient::CountPixelsNot(display, window, tree.left + x, tree.top + y, 1, h, 0xFFFFFF);
        };
        std::vector<int> xs, ys;
        xclient::WaitFor([&] {
            xs.clear();
            for (int x = 0; x < 45; ++x)
                if (ink(kTreeARect, x, 0, kTreeARect.Height()) != ink(kTreeBRect, x, 0, kTreeBRect.Height()))
                    xs.push_back(x);
            return xs.size() > 3;
        });
        columnsDiffering = long(xs.size());
        if (!xs.empty()) {
            int x = xs[xs.size() / 2];
            for (int y = 0; y < kTreeARect.Height(); ++y)
                if (ink(kTreeARect, x, y, 1) != ink(kTreeBRect, x, y, 1))
                    ys.push_back(y);
            if (!ys.empty())
                xclient::Shell("xdotool mousemove --window " + found + " " + std::to_string(kTreeBRect.left + x) + " " +
                               std::to_string(kTreeBRect.top + ys[ys.size() / 2]) + " click 1");
        }
        xclient::Shell("xdotool key Escape");
    });
    INT_PTR result = dlg.DoModal();
    person.join();
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_GT(columnsDiffering, 3);
    EXPECT_EQ(dlg.checks, (std::pair<bool, bool>{true, true}));
}

namespace {
constexpr int kLongListsDialog = 9507;
enum : int { kLongTree = 30, kLongIcons };
const CRect kLongTreeRect = Pixels(5, 5, 90, 60);
const CRect kLongIconsRect = Pixels(105, 5, 90, 60);
// A tree and an icon list, each far longer than it shows; the dialog notes
// each item chosen, as its text.
class LongListsDialog : public CDialog {
public:
    LongListsDialog() : CDialog(kLongListsDialog) {}
    CTreeCtrl tree;
    CListCtrl icons;
    std::vector<std::string> chosen;
    void DoDataExchange(CDataExchange* dx) override
    {
        DDX_Control(dx, kLongTree, tree);
        DDX_Control(dx, kLongIcons, icons);
    }
    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        for (int i = 0; i < 40; ++i) {
            tree.InsertItem(("Row " + std::to_string(i)).c_str());
            icons.InsertItem(i, ("Icon " + std::to_string(i)).c_str());
        }
        return TRUE;
    }
    BOOL OnNotify(WPARAM, LPARAM lParam, LRESULT* result) override
    {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        if (header->idFrom == kLongTree && header->code == TVN_SELCHANGEDA) {
            HTREEITEM item = reinterpret_cast<const NMTREEVIEWA*>(lParam)->itemNew.hItem;
            chosen.push_back(std::string(tree.GetItemText(item)));
        } else if (header->idFrom == kLongIcons && header->code == LVN_ITEMCHANGED) {
            const auto* change = reinterpret_cast<const NMITEMACTIVATE*>(lParam);
            if ((change->uNewState & LVIS_SELECTED) && !(change->uOldState & LVIS_SELECTED))
                chosen.push_back(std::string(icons.GetItemText(change->iItem, 0)));
        }
        *result = 0;
        return FALSE;
    }
};
}  // namespace

// A person scrolls a long tree and a long icon list, then clicks one place
// in each twice: each click chooses the item under it, so both choose the
// same one, far down the list (the list is not filled anew, back at its
// top, by the first choice).
TEST_F(MfcWx, AScrolledTreeOrListStaysWhereItWasScrolledWhenAnItemIsChosen)
{
    mfc::DialogResource d;
    d.id = kLongListsDialog;
    d.caption = "Wx Long Lists";
    d.cx = 200, d.cy = 70;
    d.controls = {{kLongTree, mfc::Kind::Tree, "", 5, 5, 90, 60, TVS_HASLINES},
                  {kLongIcons, mfc::Kind::ListView, "", 105, 5, 90, 60, LVS_ICON}};
    mfc::RegisterDialogResource(d);
    LongListsDialog dlg;
    std::thread person([&] {
        const unsigned long window = WaitShown("Wx Long Lists");
        const std::string found = std::to_string(window);
        const std::string& display = s_server->Display();
        for (const CRect& r : {kLongTreeRect, kLongIconsRect}) {
            const std::string at = std::to_string(r.CenterPoint().x) + " " + std::to_string(r.CenterPoint().y);
            // Far on by the wheel (the tree down; the icons, laid out in
            // columns, across), then a click; each drawn before the next.
            // The second click needs no wait: the server keeps the events
            // in order.
            const std::string wheel = r == kLongTreeRect ? " click 5" : " click 7";
            for (const std::string& act : {wheel + wheel + wheel + wheel + wheel + wheel, std::string(" click 1")}) {
                xclient::Area shown, after;
                xclient::WholeWindow(display, window, &shown);
                xclient::WaitForSteadyArea(display, window, &shown, nullptr, 60000);
                xclient::Shell("xdotool mousemove --window " + found + " " + at + act);
                xclient::WaitForChange(display, window, shown, &after, 60000);
                xclient::WaitForSteadyArea(display, window, &after, nullptr, 60000);
            }
            xclient::Shell("xdotool mousemove --window " + found + " " + at + " click 1");
        }
        xclient::Shell("xdotool key Escape");
    });
    INT_PTR result = dlg.DoModal();
    person.join();
    EXPECT_EQ(result, IDCANCEL);
    // One choice each: the second click found the item already chosen.
    ASSERT_EQ(dlg.chosen.size(), 2u) << testing::PrintToString(dlg.chosen);
    EXPECT_EQ(dlg.chosen[0].rfind("Row ", 0), 0u);
    EXPECT_GT(std::stoi(dlg.chosen[0].substr(4)), 5) << "the wheel did not scroll the tree";
    EXPECT_EQ(dlg.chosen[1].rfind("Icon ", 0), 0u);
    EXPECT_GT(std::stoi(dlg.chosen[1].substr(5)), 5) << "the wheel did not scroll the icon list";
}

namespace {
constexpr int kPageOne = 9502, kPageTwo = 9503;
class Page : public CPropertyPage {
public:
    explicit Page(UINT id) : CPropertyPage(id) {}
    BOOL OnSetActive() override
    {
        activations++;
        return TRUE;
    }
    int activations = 0;
};
}  // namespace

TEST_F(MfcWx, SheetTabsAreANotebookWhoseClicksActivatePages)
{
    for (int id : {kPageOne, kPageTwo}) {
        mfc::DialogResource page;
        page.id = id;
        page.caption = id == kPageOne ? "One" : "Two";
        page.cx = 160, page.cy = 80;
        page.controls = {{kEdit, mfc::Kind::Edit, "", 5, 5, 100, 12}};
        mfc::RegisterDialogResource(page);
    }
    Page one(kPageOne), two(kPageTwo);
    CPropertySheet sheet("Wx Sheet");
    sheet.AddPage(&one);
    sheet.AddPage(&two);
    std::thread person([&] {
        const std::string found = std::to_string(WaitShown("Wx Sheet"));
        // The second tab lies right of the first, within the tab strip.
        for (int x = 50; x < 140; x += 15)
            xclient::Shell("xdotool mousemove --window " + found + " " + std::to_string(x) + " 12 click 1");
        xclient::Shell("xdotool key Escape");
    });
    INT_PTR result = sheet.DoModal();
    person.join();
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(one.activations, 1);
    EXPECT_GE(two.activations, 1);
}

namespace {
constexpr UINT kFrameId = 9510;
constexpr UINT kSayHello = 40100;

class HelloDoc : public CDocument {
    DECLARE_DYNCREATE(HelloDoc)
public:
    DECLARE_MESSAGE_MAP()
    void OnHello() { hellos++; }
    static inline std::atomic<int> hellos = 0;
};
IMPLEMENT_DYNCREATE(HelloDoc, CDocument)
BEGIN_MESSAGE_MAP(HelloDoc, CDocument)
    ON_COMMAND(kSayHello, &HelloDoc::OnHello)
END_MESSAGE_MAP()

class HelloView : public CView {
    DECLARE_DYNCREATE(HelloView)
};
IMPLEMENT_DYNCREATE(HelloView, CView)

class HelloFrame : public CFrameWnd {
    DECLARE_DYNCREATE(HelloFrame)
public:
    DECLARE_MESSAGE_MAP()
    int OnCreate(CREATESTRUCTA* cs)
    {
        if (CFrameWnd::OnCreate(cs) == -1)
            return -1;
        bar.CreateEx(this);
        bar.LoadToolBar(kFrameId);
        return 0;
    }
    CToolBar bar;
};
IMPLEMENT_DYNCREATE(HelloFrame, CFrameWnd)
BEGIN_MESSAGE_MAP(HelloFrame, CFrameWnd)
    ON_WM_CREATE()
END_MESSAGE_MAP()
}  // namespace

TEST_F(MfcWx, AFrameTakesItsAcceleratorsToTheDocument)
{
    mfc::RegisterString(kFrameId, "Hello Frame\nHello\nHello\n\n\n\n");
    mfc::MenuResource menu;
    menu.id = int(kFrameId);
    menu.items = {{"&File", 0, {{"&Hello\tCtrl+H", kSayHello, {}}, {"", 0, {}}, {"E&xit", ID_APP_EXIT, {}}}}};
    mfc::RegisterMenuResource(menu);
    mfc::AcceleratorResource keys;
    keys.id = int(kFrameId);
    keys.keys = {{'H', true, false, false, kSayHello}};
    mfc::RegisterAcceleratorResource(keys);
    mfc::ToolBarResource tools;
    tools.id = int(kFrameId);
    tools.commands = {kSayHello};
    mfc::RegisterToolBarResource(tools);

    CWinApp app("Hello");
    app.AddDocTemplate(new CSingleDocTemplate(kFrameId, RUNTIME_CLASS(HelloDoc), RUNTIME_CLASS(HelloFrame),
                                              RUNTIME_CLASS(HelloView)));
    ASSERT_TRUE(app.OpenDocumentFile(nullptr));
    std::thread person([&] {
        const std::string found = std::to_string(WaitShown("Hello Frame"));
        // The click and the keys reach the frame in the order sent; the
        // close request, from another connection, once both keys are in.
        xclient::Shell("xdotool mousemove --window " + found + " 100 200 click 1");
        xclient::Shell("xdotool key ctrl+h");
        xclient::Shell("xdotool key ctrl+h");
        xclient::WaitFor([] { return HelloDoc::hellos == 2; });
        // Closing the frame ends the program's loop.
        xclient::SendDeleteWindow(s_server->Display(), std::strtoul(found.c_str(), nullptr, 10));
    });
    mfc::GetBackend().RunMainLoop();
    person.join();
    EXPECT_EQ(HelloDoc::hellos, 2);
    EXPECT_EQ(AfxGetMainWnd()->GetSafeHwnd(), nullptr);
}

namespace {
constexpr UINT kOffFrameId = 9511;

class OffFrame : public CFrameWnd {
    DECLARE_DYNCREATE(OffFrame)
public:
    DECLARE_MESSAGE_MAP()
    int OnCreate(CREATESTRUCTA* cs)
    {
        if (CFrameWnd::OnCreate(cs) == -1)
            return -1;
        bar.CreateEx(this);
        bar.LoadToolBar(kOffFrameId);
        return 0;
    }
    CToolBar bar;
};
IMPLEMENT_DYNCREATE(OffFrame, CFrameWnd)
BEGIN_MESSAGE_MAP(OffFrame, CFrameWnd)
    ON_WM_CREATE()
END_MESSAGE_MAP()

// The toolkit's tool bar of the shown frame, or null.
wxToolBar* ShownToolBar()
{
    for (wxWindow* top : wxTopLevelWindows)
        if (auto* frame = dynamic_cast<wxFrame*>(top); frame && frame->GetToolBar())
            return frame->GetToolBar();
    return nullptr;
}
}  // namespace

// A tool bar button the model turns off is greyed on the screen and its
// tooltip says why after its name; turned on again it takes clicks and
// its tooltip is its name alone.
TEST_F(MfcWx, AToolBarButtonTurnedOffIsGreyedAndItsTooltipSaysWhy)
{
    mfc::RegisterString(kOffFrameId, "Off Frame\nOff\nOff\n\n\n\n");
    mfc::MenuResource menu;
    menu.id = int(kOffFrameId);
    menu.items = {{"&File", 0, {{"&Hello\tCtrl+H", kSayHello, {}}, {"", 0, {}}, {"E&xit", ID_APP_EXIT, {}}}}};
    mfc::RegisterMenuResource(menu);
    mfc::ToolBarResource tools;
    tools.id = int(kOffFrameId);
    tools.commands = {kSayHello, 0, ID_APP_EXIT};
    mfc::RegisterToolBarResource(tools);

    CWinApp app("Off");
    app.AddDocTemplate(new CSingleDocTemplate(kOffFrameId, RUNTIME_CLASS(HelloDoc), RUNTIME_CLASS(OffFrame),
                                              RUNTIME_CLASS(HelloView)));
    ASSERT_TRUE(app.OpenDocumentFile(nullptr));
    auto* frame = dynamic_cast<OffFrame*>(AfxGetMainWnd());
    ASSERT_NE(frame, nullptr);
    RECT shown{};
    struct Case {
        BOOL on;
        const char* exitTip;
    };
    for (const Case& c : {Case{FALSE, "Exit: a task still runs"}, Case{TRUE, "Exit"}}) {
        SCOPED_TRACE(c.exitTip);
        ASSERT_TRUE(frame->bar.EnableButton(ID_APP_EXIT, c.on, "a task still runs"));
        mfc::GetBackend().ScreenRect(frame->bar.m_hWnd, &shown);  // the screen brought up to the model
        wxToolBar* bar = ShownToolBar();
        ASSERT_NE(bar, nullptr);
        const wxToolBarToolBase* hello = bar->GetToolByPos(0);
        const wxToolBarToolBase* exit = bar->GetToolByPos(2);
        ASSERT_TRUE(hello && exit);
        EXPECT_TRUE(hello->IsEnabled());
        EXPECT_EQ(hello->GetShortHelp().ToStdString(), "Hello");
        EXPECT_EQ(exit->IsEnabled(), bool(c.on));
        EXPECT_EQ(exit->GetShortHelp().ToStdString(), c.exitTip);
    }
    frame->DestroyWindow();
}

namespace {
constexpr int kComboDialog = 9506;
enum : int { kChoice = 30, kBelow };
// A drop-down list whose template gives 80 units to the box and its list,
// a text 14 units below the box's top, as the editor's dialogs lay them.
const CRect kChoiceRect = Pixels(5, 5, 100, 80);
const CRect kBelowRect = Pixels(5, 19, 150, 9);

class ComboDialog : public CDialog {
public:
    ComboDialog() : CDialog(kComboDialog) {}
    CComboBox choice;
    std::vector<std::string> events;
    CRect box, below;  // on the screen, when the selection changed
    void DoDataExchange(CDataExchange* dx) override { DDX_Control(dx, kChoice, choice); }
    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        for (const char* item : {"Synod Faithful Qy", "Old Rite", "Secular"})
            choice.AddString(item);
        choice.SetCurSel(0);
        return TRUE;
    }
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        if (LOWORD(wParam) == kChoice && HIWORD(wParam) == CBN_SELCHANGE) {
            std::string text;
            choice.GetLBText(choice.GetCurSel(), text);
            events.push_back("CBN_SELCHANGE " + text);
            RECT r{};
            if (mfc::GetBackend().ScreenRect(choice.m_hWnd, &r))
                box = CRect(r.left, r.top, r.right, r.bottom);
            if (mfc::GetBackend().TextScreenRect(GetDlgItem(kBelow)->m_hWnd, &r))
                below = CRect(r.left, r.top, r.right, r.bottom);
        }
        return CDialog::OnCommand(wParam, lParam);
    }
};
}  // namespace

// A closed drop-down list takes a line of its font and its frame, not the
// theme's button height: the text under it stays clear, the box shows its
// whole frame and its item's text inside it, and a click still opens the
// list, whose chosen item reaches the dialog.
TEST_F(MfcWx, AClosedDropDownListFitsItsLayoutAndOpensItsList)
{
    mfc::DialogResource d;
    d.id = kComboDialog;
    d.caption = "Wx Combo";
    d.cx = 170, d.cy = 100;
    d.controls = {{kChoice, mfc::Kind::ComboBox, "", 5, 5, 100, 80, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP},
                  {kBelow, mfc::Kind::Static, "Economic Significance:", 5, 19, 150, 9},
                  {IDOK, mfc::Kind::Button, "OK", 110, 80, 50, 14, BS_DEFPUSHBUTTON}};
    mfc::RegisterDialogResource(d);
    ComboDialog dlg;
    const std::string& display = s_server->Display();
    uint32_t background = 0;
    std::vector<uint32_t> column;  // down the box's middle, and past it
    long listChanged = -1;
    std::thread person([&] {
        const unsigned long window = WaitShown("Wx Combo");
        if (!window)
            return;
        // Down the middle of the item's text, from the box's top to the text
        // below it, read once the dialog is drawn and still: the item's text
        // inked in the box.
        const int x = kChoiceRect.left + 30;
        xclient::Area down{x, kChoiceRect.top, 1, kBelowRect.top - kChoiceRect.top, {}};
        xclient::WaitForSteadyArea(display, window, &down, [](const xclient::Area& a) {
            return std::any_of(a.rgb.begin(), a.rgb.end(),
                               [](uint32_t c) { return ((c >> 16) & 255) < 128 && ((c >> 8) & 255) < 128 && (c & 255) < 128; });
        });
        column = down.rgb;
        xclient::Area one{kChoiceRect.left + 2, kBelowRect.bottom + 10, 1, 1, {}};
        if (xclient::WaitForSteadyArea(display, window, &one))
            background = one.rgb[0];
        // What lies where the list opens, before and after the click.
        const int listTop = kBelowRect.top, listHeight = kChoiceRect.bottom - kBelowRect.top;
        xclient::Area before{kChoiceRect.left, listTop, kChoiceRect.Width(), listHeight, {}};
        xclient::WaitForArea(display, window, &before, [](const xclient::Area&) { return true; }, 10000);
        xclient::Shell("xdotool mousemove --window " + std::to_string(window) + " " +
                       std::to_string(kChoiceRect.CenterPoint().x) + " " + std::to_string(kChoiceRect.top + 8) +
                       " click 1");
        xclient::Area after = before;
        listChanged = xclient::WaitForChange(display, window, before, &after, 30000) ? 1 : 0;
        // In the open list: the item after the shown one. Return there is
        // the list's; the dialog's Escape comes after it closed.
        xclient::Shell("xdotool key Down");
        xclient::Shell("xdotool key Return");
        xclient::WaitFor([&] {
            std::vector<uint32_t> now;
            return xclient::GrabWindow(display, window, kChoiceRect.left, listTop, kChoiceRect.Width(), listHeight,
                                       &now) &&
                   now == before.rgb;
        });
        xclient::Shell("xdotool key Escape");
    });
    const INT_PTR result = dlg.DoModal();
    person.join();
    EXPECT_EQ(result, IDCANCEL) << "Return went to the dialog, not to an open list";
    EXPECT_EQ(listChanged, 1) << "no list opened under the box";
    ASSERT_EQ(dlg.events, (std::vector<std::string>{"CBN_SELCHANGE Old Rite"}));
    // The box stands where its layout puts it, a line and a frame tall,
    // clear of the text below.
    const CRect box = dlg.box, below = dlg.below;
    ASSERT_FALSE(box.IsRectEmpty());
    ASSERT_FALSE(below.IsRectEmpty());
    EXPECT_EQ(box.Width(), kChoiceRect.Width());
    EXPECT_GE(box.Height(), mfc::DialogUnitsY(10));
    EXPECT_LE(box.Height(), mfc::DialogUnitsY(14));
    EXPECT_LE(box.bottom, below.top) << "box ends at " << box.bottom << ", the text starts at " << below.top;
    // On the screen: the frame's bottom edge inside the box, the
    // background right under it, and the item's text between the edges.
    ASSERT_EQ(column.size(), size_t(kBelowRect.top - kChoiceRect.top));
    const int h = box.Height();
    ASSERT_LT(h + 1, int(column.size()));
    EXPECT_NE(column[size_t(h - 1)], background) << "no frame at the box's bottom";
    EXPECT_EQ(column[size_t(h + 1)], background) << "the box reaches below its " << h << " pixels";
    auto dark = [](uint32_t c) { return ((c >> 16) & 255) < 128 && ((c >> 8) & 255) < 128 && (c & 255) < 128; };
    std::vector<int> inked;
    for (int y = 0; y < int(column.size()); ++y)
        if (dark(column[size_t(y)]))
            inked.push_back(y);
    ASSERT_FALSE(inked.empty()) << "no text in the box";
    EXPECT_GT(inked.front(), 1);
    EXPECT_LT(inked.back(), h - 2) << "the item's text runs into the frame";
}

namespace {
constexpr int kKeysDialog = 9508;
enum : int { kKeysList = 40, kKeysTree, kKeysIcons, kKeysGrid };
constexpr int kKeysItems = 6;
// A list box, a tree, a list view and a grid of six items each; the dialog
// notes each choice it hears of, as the control's id and the item's number.
class KeysDialog : public CDialog {
public:
    KeysDialog() : CDialog(kKeysDialog) {}
    CListBox list;
    CTreeCtrl tree;
    CListCtrl icons;
    CGridCtrl grid;
    std::vector<std::pair<int, int>> heard;  // the dialog's own; read once it is gone
    std::atomic<size_t> count{0};            // how many heard, for the person's thread
    void Heard(int id, int item)
    {
        heard.push_back({id, item});
        count = heard.size();
    }
    void DoDataExchange(CDataExchange* dx) override
    {
        DDX_Control(dx, kKeysList, list);
        DDX_Control(dx, kKeysTree, tree);
        DDX_Control(dx, kKeysIcons, icons);
        DDX_Control(dx, kKeysGrid, grid);
    }
    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        grid.SetColumnCount(1);
        grid.SetRowCount(kKeysItems);
        grid.SetEditable(FALSE);
        for (int i = 0; i < kKeysItems; ++i) {
            const std::string text = "Item " + std::to_string(i);
            list.AddString(text.c_str());
            tree.InsertItem(text.c_str());
            icons.InsertItem(i, text.c_str());
            grid.SetItemText(i, 0, text.c_str());
        }
        return TRUE;
    }
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        if (LOWORD(wParam) == kKeysList && HIWORD(wParam) == LBN_SELCHANGE)
            Heard(kKeysList, list.GetCurSel());
        return CDialog::OnCommand(wParam, lParam);
    }
    BOOL OnNotify(WPARAM, LPARAM lParam, LRESULT* result) override
    {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        if (header->idFrom == kKeysTree && header->code == TVN_SELCHANGEDA) {
            HTREEITEM item = reinterpret_cast<const NMTREEVIEWA*>(lParam)->itemNew.hItem;
            Heard(kKeysTree, std::stoi(std::string(tree.GetItemText(item)).substr(5)));
        } else if (header->idFrom == kKeysIcons && header->code == LVN_ITEMCHANGED) {
            const auto* change = reinterpret_cast<const NMITEMACTIVATE*>(lParam);
            if ((change->uNewState & LVIS_SELECTED) && !(change->uOldState & LVIS_SELECTED))
                Heard(kKeysIcons, change->iItem);
        } else if (header->idFrom == kKeysGrid && header->code == GVN_SELCHANGING) {
            Heard(kKeysGrid, reinterpret_cast<const NM_GRIDVIEW*>(lParam)->iRow);
        }
        *result = 0;
        return FALSE;
    }
};
}  // namespace

// A person clicks an item of each list-like control, then moves by the
// keys: the dialog hears of each item the keys reach as it hears of the
// clicked one, once each.
TEST_F(MfcWx, TheKeysChooseInListsTreesListViewsAndGridsAsAClickDoes)
{
    struct Case {
        int id;
        CRect rect;
        const char* keys;  // xdotool's names, pressed after a click on the first item
        int reached;       // the item they reach
    };
    const CRect listRect = Pixels(5, 5, 60, 60), treeRect = Pixels(75, 5, 60, 60),
                iconsRect = Pixels(145, 5, 60, 60), gridRect = Pixels(215, 5, 60, 60);
    constexpr int kLast = kKeysItems - 1;
    const Case cases[] = {
        {kKeysList, listRect, "Down", 1},   {kKeysList, listRect, "End", kLast},
        {kKeysTree, treeRect, "Down", 1},   {kKeysTree, treeRect, "End", kLast},
        {kKeysIcons, iconsRect, "Down", 1}, {kKeysIcons, iconsRect, "End", kLast},
        {kKeysGrid, gridRect, "Down", 1},   {kKeysGrid, gridRect, "ctrl+End", kLast},
    };
    mfc::DialogResource d;
    d.id = kKeysDialog;
    d.caption = "Wx Keys";
    d.cx = 280, d.cy = 70;
    d.controls = {{kKeysList, mfc::Kind::ListBox, "", 5, 5, 60, 60, LBS_NOTIFY | WS_TABSTOP},
                  {kKeysTree, mfc::Kind::Tree, "", 75, 5, 60, 60, TVS_HASLINES | WS_TABSTOP},
                  {kKeysIcons, mfc::Kind::ListView, "", 145, 5, 60, 60, LVS_LIST | WS_TABSTOP},
                  {kKeysGrid, mfc::Kind::Grid, "", 215, 5, 60, 60, WS_TABSTOP}};
    mfc::RegisterDialogResource(d);
    KeysDialog dlg;
    // How much the dialog had heard when each case began.
    std::vector<size_t> begins;
    std::thread person([&] {
        const unsigned long window = WaitShown("Wx Keys");
        const std::string found = std::to_string(window);
        const std::string& display = s_server->Display();
        // The keys reach an item not chosen before: the dialog hears of it
        // (when the control tells it; the click's news comes first), and
        // the picture settles.
        auto settle = [&] {
            xclient::Area shown;
            xclient::WholeWindow(display, window, &shown);
            xclient::WaitForSteadyArea(display, window, &shown, nullptr, 60000);
        };
        for (const Case& c : cases) {
            begins.push_back(dlg.count.load());
            // The control's first item clicked, then the keys.
            xclient::Shell("xdotool mousemove --window " + found + " " + std::to_string(c.rect.left + 30) + " " +
                           std::to_string(c.rect.top + 6) + " click 1");
            settle();
            const size_t before = dlg.count.load();
            xclient::Shell("xdotool key " + std::string(c.keys));
            xclient::WaitFor([&] { return dlg.count.load() > before; }, 60000);
            settle();
        }
        begins.push_back(dlg.count.load());
        xclient::Shell("xdotool key Escape");
    });
    INT_PTR result = dlg.DoModal();
    person.join();
    EXPECT_EQ(result, IDCANCEL);
    ASSERT_EQ(begins.size(), std::size(cases) + 1);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(std::to_string(c.id) + " " + c.keys);
        std::vector<std::pair<int, int>> heard(dlg.heard.begin() + long(begins[i]),
                                               dlg.heard.begin() + long(begins[i + 1]));
        // The first item clicked, heard of unless it was chosen already (a
        // list takes the keys on its first item), then the keys' item, once.
        ASSERT_FALSE(heard.empty()) << "nothing heard";
        EXPECT_LE(heard.size(), 2u) << testing::PrintToString(heard);
        if (heard.size() == 2)
            EXPECT_EQ(heard[0], std::make_pair(c.id, 0));
        EXPECT_EQ(heard.back(), std::make_pair(c.id, c.reached)) << testing::PrintToString(heard);
    }
}

namespace {
constexpr int kBoxesDialog = 9521;
enum : int { kLimitedBox = 40, kDigitsBox };
const CRect kLimitedRect = Pixels(5, 5, 100, 12);
const CRect kDigitsRect = Pixels(5, 25, 100, 12);

// A box of six characters at most, and a box of digits whose other
// characters are dropped with a note beside it, as the editor's number
// boxes drop them.
class BoxesDialog : public CDialog {
public:
    BoxesDialog() : CDialog(kBoxesDialog) {}
    CEdit limited, digits;
    bool rewriting = false;
    std::string keptLimited, keptDigits;  // what the boxes held at OK
    void OnOK() override
    {
        keptLimited = limited.GetWindowTextString();
        keptDigits = digits.GetWindowTextString();
        CDialog::OnOK();
    }
    void DoDataExchange(CDataExchange* dx) override
    {
        DDX_Control(dx, kLimitedBox, limited);
        DDX_Control(dx, kDigitsBox, digits);
    }
    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        limited.SetLimitText(6);
        return TRUE;
    }
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        if (LOWORD(wParam) == kDigitsBox && HIWORD(wParam) == EN_CHANGE && !rewriting) {
            const std::string text = digits.GetWindowTextString();
            std::string kept;
            for (char c : text)
                if (c >= '0' && c <= '9')
                    kept += c;
            if (kept != text) {
                rewriting = true;
                digits.SetWindowText(kept);
                digits.SetSel(int(kept.size()), int(kept.size()));
                rewriting = false;
                digits.ShowBalloonTip("Digits Only", "This box takes digits only.", TTI_WARNING);
            }
        }
        return CDialog::OnCommand(wParam, lParam);
    }
};
}  // namespace

// Typed by the keyboard: a box with a limit shows no more than it keeps,
// and a note told while typing takes none of the keys typed after it,
// which go on into the box.
TEST_F(MfcWx, ABoxShowsOnlyWhatItKeepsAndANoteLeavesItTheKeys)
{
    mfc::DialogResource d;
    d.id = kBoxesDialog;
    d.caption = "Wx Boxes";
    d.cx = 200, d.cy = 80;
    d.controls = {
        {kLimitedBox, mfc::Kind::Edit, "", 5, 5, 100, 12, ES_AUTOHSCROLL | WS_TABSTOP},
        {kDigitsBox, mfc::Kind::Edit, "", 5, 25, 100, 12, ES_AUTOHSCROLL | WS_TABSTOP},
        {IDOK, mfc::Kind::Button, "OK", 140, 60, 50, 14, BS_DEFPUSHBUTTON},
    };
    mfc::RegisterDialogResource(d);
    std::string limitedShown, digitsShown;
    bool noted = false;
    std::thread person([&] {
        const unsigned long window = WaitShown("Wx Boxes");
        if (!window)
            return;
        const std::string found = std::to_string(window);
        auto shownIn = [&](const CRect& r) {
            xclient::Shell("xdotool mousemove --window " + found + " " + std::to_string(r.CenterPoint().x) + " " +
                           std::to_string(r.CenterPoint().y) + " click 1");
            xclient::Shell("xdotool key ctrl+a ctrl+c");
            std::string text;
            return xclient::ClipboardText(s_server->Display(), &text) ? text : std::string("(nothing copied)");
        };
        xclient::Shell("xdotool mousemove --window " + found + " " + std::to_string(kLimitedRect.CenterPoint().x) +
                       " " + std::to_string(kLimitedRect.CenterPoint().y) + " click 1");
        xclient::Shell("xdotool type --delay 15 uUvwxyzABC");
        limitedShown = shownIn(kLimitedRect);
        xclient::Shell("xdotool mousemove --window " + found + " " + std::to_string(kDigitsRect.CenterPoint().x) +
                       " " + std::to_string(kDigitsRect.CenterPoint().y) + " click 1");
        xclient::Shell("xdotool type --delay 15 4x56");
        noted = xclient::WaitForWindow(s_server->Display(), "^Digits Only$", 30000) != 0;
        digitsShown = shownIn(kDigitsRect);
        xclient::Shell("xdotool key Return");
    });
    BoxesDialog dlg;
    const INT_PTR result = dlg.DoModal();
    person.join();
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(limitedShown, "uUvwxy");
    EXPECT_EQ(dlg.keptLimited, "uUvwxy");
    EXPECT_TRUE(noted) << "no note beside the box";
    EXPECT_EQ(digitsShown, "456");
    EXPECT_EQ(dlg.keptDigits, "456");
}
