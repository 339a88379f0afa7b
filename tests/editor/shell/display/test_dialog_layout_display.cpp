// The editor's dialogs laid out by the wx back end under an X server of the
// test's own, their texts measured by the toolkit in the fonts they are
// drawn in: Cultural Attitudes' bold instructions end clear of "List",
// which opens the overview when a person clicks it; no text of any
// dialog's template runs under a button beside it, nor under any other
// control as the toolkit draws it (a closed combo box among them); and a
// word too long for its line is cut at its static's edge.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "PlotforgeDisplayRun.h"
#include "WxSuite.h"
#include "XClient.h"
#include "editor/dialogs/CulturalAttitudesDlg.h"
#include "editor/resources/GoalIds.h"
#include "editor/resources/PlotforgeIds.h"
#include "game/model/GameData.h"
#include "platform/mfc/MfcDialog.h"
#include "platform/mfc/MfcResources.h"

namespace {

using namespace plotforge_ids;

// A control's place in its dialog, in pixels, as the layer lays it out.
CRect TemplatePixels(const mfc::ControlResource& c)
{
    return CRect(mfc::DialogUnitsX(c.x), mfc::DialogUnitsY(c.y), mfc::DialogUnitsX(c.x + c.cx),
                 mfc::DialogUnitsY(c.y + c.cy));
}

const mfc::ControlResource* TemplateControl(UINT dialog, int id)
{
    const mfc::DialogResource* d = mfc::FindDialogResource(int(dialog));
    if (!d)
        return nullptr;
    auto it = std::find_if(d->controls.begin(), d->controls.end(),
                           [id](const mfc::ControlResource& c) { return c.id == id; });
    return it == d->controls.end() ? nullptr : &*it;
}

// Where the toolkit shows a window: a static's rectangle is the extent of
// its text as drawn (the toolkit sizes a label to its text).
CRect OnScreen(HWND window)
{
    RECT r{};
    if (!window || !mfc::GetBackend().ScreenRect(window, &r))
        return CRect();
    return CRect(r.left, r.top, r.right, r.bottom);
}

// Where the toolkit draws a static's text: its lines measured in the font
// it is drawn in.
CRect TextOnScreen(HWND window)
{
    RECT r{};
    if (!window || !mfc::GetBackend().TextScreenRect(window, &r))
        return CRect();
    return CRect(r.left, r.top, r.right, r.bottom);
}

bool Overlap(const CRect& a, const CRect& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

std::string Describe(const CRect& r)
{
    return "(" + std::to_string(r.left) + ", " + std::to_string(r.top) + ")-(" + std::to_string(r.right) + ", " +
           std::to_string(r.bottom) + ")";
}

// The dialog with the sample's labels, measured on the screen when "List"
// is clicked: the person has seen it drawn by then.
class MeasuredAttitudes : public CCulturalAttitudesDlg {
public:
    CRect dialog, instructions, list, grid;
    LONG instructionWeight = 0;
    int listClicks = 0;
    bool overviewOpened = false;

protected:
    HWND Item(int id) const
    {
        CWnd* item = GetDlgItem(id);
        return item ? item->m_hWnd : nullptr;
    }
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        const bool list = LOWORD(wParam) == kListAttitudes && HIWORD(wParam) == BN_CLICKED;
        if (list && listClicks++ == 0) {
            dialog = OnScreen(m_hWnd);
            instructions = TextOnScreen(Item(kAttitudesInstruction));
            this->list = OnScreen(Item(kListAttitudes));
            grid = OnScreen(Item(kAttitudeGrid));
            if (const mfc::Window* w = mfc::FindWindow(Item(kAttitudesInstruction)))
                instructionWeight = w->ctlColor.weight;
        }
        const BOOL handled = CCulturalAttitudesDlg::OnCommand(wParam, lParam);
        if (list)
            overviewOpened = overviewOpened || Overview() != nullptr;
        return handled;
    }
};

class DialogLayoutWx : public WxSuite {
protected:
    static void SetUpTestSuite()
    {
        // DejaVu Sans for every family, as the editor's other window tests
        // draw, so the measures hold on every machine.
        s_folder = new plotforge_display::FreshFolder("dialog-layout");
        const std::filesystem::path& base = s_folder->Path();
        if (base.empty())
            return;
        setenv("FONTCONFIG_FILE", plotforge_display::WriteFontConfig(base).c_str(), 1);
        setenv("XDG_CONFIG_HOME", plotforge_display::WriteToolkitConfig(base).c_str(), 1);
        setenv("GTK_THEME", "Adwaita", 1);
        setenv("GTK_OVERLAY_SCROLLING", "0", 1);
        StartWx();
    }
    static void TearDownTestSuite()
    {
        WxSuite::TearDownTestSuite();
        delete s_folder;
        s_folder = nullptr;
    }
    // The fonts' and the toolkit's settings, the suite's own.
    static inline plotforge_display::FreshFolder* s_folder = nullptr;
    // A click at a point of the window, in its own pixels.
    static void ClickIn(unsigned long window, CPoint at)
    {
        xclient::Shell("xdotool mousemove --window " + std::to_string(window) + " " + std::to_string(at.x) + " " +
                       std::to_string(at.y) + " click 1");
    }
};

}  // namespace

TEST_F(DialogLayoutWx, CulturalAttitudesInstructionsEndClearOfListWhichOpensTheOverview)
{
    const mfc::ControlResource* listPlace = TemplateControl(kCulturalAttitudesDialog, kListAttitudes);
    const mfc::ControlResource* textPlace = TemplateControl(kCulturalAttitudesDialog, kAttitudesInstruction);
    const mfc::ControlResource* cancelPlace = TemplateControl(kCulturalAttitudesDialog, IDCANCEL);
    ASSERT_TRUE(listPlace && textPlace && cancelPlace);
    auto data = std::make_unique<GameData>();
    // The sample's labels: ages and genders, then six religions and six
    // ethnicities.
    data->CulturalAttitudeNames = {"Male",       "Female",     "16-34",          "35-64",    "65+",     "Lowlander",
                                   "Highlander", "Marsh Folk", "Synod Faithful", "Old Rite", "Secular", "Urban",
                                   "Rural",      "Educated",   "Working Class",  "Propertied", "Veteran"};
    std::memset(data->CultAttTable, 0, sizeof data->CultAttTable);
    MeasuredAttitudes dlg;
    dlg.m_pGameData = data.get();

    const std::string display = s_server->Display();
    bool shown = false, overviewShown = false;
    std::thread person([&] {
        const unsigned long window = WaitShown("^Cultural Attitudes$");
        shown = window != 0;
        if (!shown)
            return;
        // "List" where the layout puts it; the overview comes as a second
        // window of the same title.
        ClickIn(window, TemplatePixels(*listPlace).CenterPoint());
        overviewShown = xclient::WaitForWindowCount(display, "^Cultural Attitudes$", 2, 60000);
        ClickIn(window, TemplatePixels(*cancelPlace).CenterPoint());
    });
    const INT_PTR result = dlg.DoModal();
    person.join();
    ASSERT_TRUE(shown) << "no Cultural Attitudes dialog on the screen";
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_TRUE(overviewShown) << "a click on List showed no overview";
    EXPECT_TRUE(dlg.overviewOpened);
    ASSERT_EQ(dlg.listClicks, 1);

    // The instructions, drawn bold, end before the button's left edge and
    // above the grid, within the width the layout gives them; and they use
    // that width (lines broken in the font they are drawn in, not a
    // narrower guess).
    EXPECT_GE(dlg.instructionWeight, FW_BOLD);
    const CRect text = dlg.instructions, list = dlg.list, grid = dlg.grid;
    ASSERT_FALSE(text.IsRectEmpty());
    ASSERT_FALSE(list.IsRectEmpty());
    EXPECT_FALSE(Overlap(text, list)) << "instructions " << Describe(text) << ", List " << Describe(list);
    EXPECT_LE(text.right, list.left) << "instructions " << Describe(text) << ", List " << Describe(list);
    EXPECT_LE(text.bottom, grid.top) << "instructions " << Describe(text) << ", grid " << Describe(grid);
    const CRect room = TemplatePixels(*textPlace);
    EXPECT_LE(text.Width(), room.Width());
    EXPECT_LE(text.Height(), room.Height()) << "instructions " << Describe(text);
    EXPECT_GT(text.Width(), room.Width() * 3 / 4) << "instructions " << Describe(text);
    // The button stands where the layout puts it, where the person clicked.
    EXPECT_EQ(list.left - dlg.dialog.left, TemplatePixels(*listPlace).left);
    EXPECT_EQ(list.top - dlg.dialog.top, TemplatePixels(*listPlace).top);
}

namespace {

// A static drawn in the weight its dialog would choose when asked for its
// colours (the dialogs' classes draw some captions bold).
void BoldAsTheDialogMayChoose(const mfc::Window* text, LONG weight)
{
    mfc::Window* w = mfc::FindWindow(text->Handle());
    w->ctlColor.asked = true;
    w->ctlColor.weight = weight;
    mfc::GetBackend().Changed(w);
}

bool ShowsText(const mfc::Window& w)
{
    return w.kind == mfc::Kind::Static && (w.style & SS_TYPEMASK) <= SS_RIGHT && !w.text.empty();
}

bool IsButton(const mfc::Window& w)
{
    return w.kind == mfc::Kind::Button && (w.style & BS_TYPEMASK) != BS_GROUPBOX;
}

}  // namespace

// Every dialog and page the editor registers, made from its template: the
// text of each static, as the toolkit draws it in the dialog's font and in
// its bold, stays off every button of the same dialog.
TEST_F(DialogLayoutWx, NoTemplateTextRunsUnderAButtonBesideIt)
{
    std::vector<std::string> overlaps;
    size_t dialogs = 0, pairs = 0;
    for (const mfc::DialogResource* resource : mfc::RegisteredDialogResources()) {
        CDialog dialog;
        ASSERT_TRUE(dialog.Create(UINT(resource->id))) << resource->caption;
        dialog.ShowWindow(SW_SHOW);
        const mfc::Window* model = mfc::FindWindow(dialog.m_hWnd);
        ASSERT_NE(model, nullptr);
        ++dialogs;
        std::vector<const mfc::Window*> texts, buttons;
        for (const mfc::Window* child : model->children) {
            if (ShowsText(*child))
                texts.push_back(child);
            else if (IsButton(*child))
                buttons.push_back(child);
        }
        for (const mfc::Window* text : texts) {
            for (const LONG weight : {LONG(FW_NORMAL), LONG(FW_BOLD)}) {
                BoldAsTheDialogMayChoose(text, weight);
                const CRect drawn = TextOnScreen(text->Handle());
                EXPECT_FALSE(drawn.IsRectEmpty()) << resource->caption << ": \"" << text->text << "\" not shown";
                for (const mfc::Window* button : buttons) {
                    ++pairs;
                    const CRect place = OnScreen(button->Handle());
                    if (Overlap(drawn, place))
                        overlaps.push_back(std::to_string(resource->id) + " " + resource->caption + ": \"" +
                                           text->text + "\" " + (weight == FW_BOLD ? "bold " : "") + Describe(drawn) +
                                           " under \"" + button->text + "\" " + Describe(place));
                }
            }
        }
        dialog.DestroyWindow();
    }
    EXPECT_GT(dialogs, 30u);
    EXPECT_GT(pairs, 100u);
    std::string all;
    for (const std::string& o : overlaps)
        all += o + "\n";
    EXPECT_TRUE(overlaps.empty()) << all;
}

namespace {

// What a text is checked against: every other control a person sees in
// the dialog. A group box frames the texts inside it by design.
bool Drawn(const mfc::Window& w)
{
    return w.visible && !(w.kind == mfc::Kind::Button && (w.style & BS_TYPEMASK) == BS_GROUPBOX);
}

// Where a sibling shows: a static with text by the extent of that text; a
// static without text (a rule, a place kept for a note) by its layout's
// rectangle, as its label is a line tall whatever that gives it; any other
// control by its widget.
CRect Shows(const mfc::Window& w)
{
    if (ShowsText(w))
        return TextOnScreen(w.Handle());
    const CRect widget = OnScreen(w.Handle());
    if (w.kind == mfc::Kind::Static && w.text.empty())
        return CRect(widget.TopLeft(), CSize(w.rect.Width(), w.rect.Height()));
    return widget;
}

std::string Name(const mfc::Window& w)
{
    return std::string(mfc::KindName(w.kind)) + (w.text.empty() ? "" : " \"" + w.text + "\"") + " " +
           std::to_string(w.id);
}

}  // namespace

// Every dialog and page the editor registers: the text of each static, in
// the dialog's font and in its bold, stays off every other control of the
// same dialog as the toolkit draws them (a combo box as tall as the
// toolkit makes it, an edit, a slider, another static's text).
TEST_F(DialogLayoutWx, NoTemplateTextRunsUnderAnyControlBesideIt)
{
    std::vector<std::string> overlaps;
    size_t dialogs = 0, pairs = 0, combos = 0;
    for (const mfc::DialogResource* resource : mfc::RegisteredDialogResources()) {
        CDialog dialog;
        ASSERT_TRUE(dialog.Create(UINT(resource->id))) << resource->caption;
        dialog.ShowWindow(SW_SHOW);
        const mfc::Window* model = mfc::FindWindow(dialog.m_hWnd);
        ASSERT_NE(model, nullptr);
        ++dialogs;
        std::vector<const mfc::Window*> texts, others;
        for (const mfc::Window* child : model->children) {
            if (!Drawn(*child))
                continue;
            if (ShowsText(*child))
                texts.push_back(child);
            others.push_back(child);
            combos += child->kind == mfc::Kind::ComboBox;
        }
        for (const mfc::Window* text : texts) {
            for (const LONG weight : {LONG(FW_NORMAL), LONG(FW_BOLD)}) {
                BoldAsTheDialogMayChoose(text, weight);
                const CRect drawn = TextOnScreen(text->Handle());
                EXPECT_FALSE(drawn.IsRectEmpty()) << resource->caption << ": \"" << text->text << "\" not shown";
                for (const mfc::Window* other : others) {
                    if (other == text)
                        continue;
                    ++pairs;
                    const CRect place = Shows(*other);
                    if (Overlap(drawn, place))
                        overlaps.push_back(std::to_string(resource->id) + " " + resource->caption + ": \"" +
                                           text->text + "\" " + (weight == FW_BOLD ? "bold " : "") + Describe(drawn) +
                                           " under " + Name(*other) + " " + Describe(place));
                }
            }
            BoldAsTheDialogMayChoose(text, FW_NORMAL);
        }
        dialog.DestroyWindow();
    }
    EXPECT_GT(dialogs, 30u);
    EXPECT_GT(pairs, 1000u);
    EXPECT_GT(combos, 15u);
    std::string all;
    for (const std::string& o : overlaps)
        all += o + "\n";
    EXPECT_TRUE(overlaps.empty()) << overlaps.size() << " overlaps:\n" << all;
}

namespace {

constexpr int kLongWordDialog = 9701;
enum : int { kLongWord = 10, kBeside };

}  // namespace

// A word longer than its static's line cannot wrap: it is cut at the
// static's edge rather than drawn on under the button beside it.
TEST_F(DialogLayoutWx, AWordLongerThanItsLineIsCutAtTheStaticsEdge)
{
    using mfc::Kind;
    mfc::DialogResource d;
    d.id = kLongWordDialog;
    d.caption = "Long Word";
    d.cx = 200, d.cy = 40;
    d.controls = {
        {kLongWord, Kind::Static, "Antidisestablishmentarianism's", 5, 5, 40, 9},
        {kBeside, Kind::Button, "Beside", 50, 3, 50, 14},
    };
    if (!mfc::FindDialogResource(kLongWordDialog))
        ASSERT_TRUE(mfc::RegisterDialogResource(d));
    CDialog dialog;
    ASSERT_TRUE(dialog.Create(UINT(kLongWordDialog)));
    dialog.ShowWindow(SW_SHOW);
    for (const LONG weight : {LONG(FW_NORMAL), LONG(FW_BOLD)}) {
        const mfc::Window* text = mfc::FindWindow(dialog.GetDlgItem(kLongWord)->m_hWnd);
        BoldAsTheDialogMayChoose(text, weight);
        const CRect drawn = TextOnScreen(text->Handle());
        const CRect widget = OnScreen(text->Handle());
        const CRect button = OnScreen(dialog.GetDlgItem(kBeside)->m_hWnd);
        const CRect dialogPlace = OnScreen(dialog.m_hWnd);
        EXPECT_EQ(widget.Width(), mfc::DialogUnitsX(45) - mfc::DialogUnitsX(5)) << weight;
        EXPECT_EQ(drawn.right - dialogPlace.left, mfc::DialogUnitsX(45)) << weight << " " << Describe(drawn);
        EXPECT_FALSE(Overlap(drawn, button)) << weight << " " << Describe(drawn) << ", " << Describe(button);
    }
    dialog.DestroyWindow();
}
