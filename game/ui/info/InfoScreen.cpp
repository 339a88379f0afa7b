/*
 * Charts a group's fear, enthusiasm and support for each alliance over a span of days, and lists
 * the messages dated inside one highlighted interval of it. The view's settings outlive the pane,
 * which copies them in when its layout is shown and writes them back before it is deleted. Picking
 * a subject, span, interval or page ends in BuildChart, which settles the derived days first and
 * then rebuilds messages, labels, separators, lines and legend. One series index links a line to
 * its name, colour, legend entry and control id; hovering over an entry swaps line nodes without a
 * rebuild.
 */
#include "InfoScreen.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "FixedInfoPanel.h"
#include "GameData.h"
#include "GameServices.h"
#include "Group.h"
#include "InGameRoot.h"
#include "InfoScreenPopups.h"
#include "NiNode.h"
#include "NiTexture.h"
#include "PaneHost.h"
#include "PoliticalOrg.h"
#include "SoundAssetList.h"
#include "SupportSet.h"
#include "TexturedThickLine.h"
#include "Vertex2D.h"
#include "gbuiAutoScrollPanel.h"
#include "gbuiBasicControl.h"
#include "gbuiBatch.h"
#include "gbuiGlyph2D.h"
#include "gbuiLib.h"
#include "gbuiRectangle.h"
#include "gbuiScreenMetrics.h"
#include "gbuiStatic.h"
#include "gbuiString2D.h"
#include "gbuiStyles.h"
#include "sDate.h"

namespace {

GameView* MakeInfoScreenView() { return new InfoScreenView(); }

// The initialiser runs during static initialisation, so the maker is registered without a call
// from elsewhere. The bool has no meaning beyond giving the lambda something to initialise.
const bool g_infoScreenViewRegistered = [] {
    InGameRoot::SetViewMaker(InfoScreenView::kViewIndex, MakeInfoScreenView);
    return true;
}();

constexpr int32_t kTacticAssemblyPane = 27;
constexpr int32_t kCharacterTacticListPane = 1;
constexpr int32_t kJumpMapPane = 3;
constexpr int32_t kNavPanelPane = 2;

constexpr float kHighlightMargin = 0.00625f;
constexpr float kLabelY = 0.5833333f;
constexpr float kLabelWidth = 0.125f;
constexpr float kLabelHeight = 0.1f;
const NiColorA kDateLabelColour(0.86f, 0.84f, 0.78f, 1.0f);
constexpr float kSeparatorWidth = 0.05f;
// Step of the glyph offset from one separator to the next: the first rule shows the picture from
// 0, the second from 40, the third from 80.
constexpr float kSeparatorCell = 40.0f;
constexpr float kMessageWidth = 0.275f;
constexpr float kMessageHeight = 0.06666667f;
// Narrower than the button by 0.025, so wrapped text keeps clear of the button's edge.
constexpr float kMessageWrap = 0.25f;
// Part of the button's own height, not empty space between buttons: the next button starts exactly
// where the last one ends, so the list has no dead strips.
constexpr float kMessageGap = 0.016666668f;
constexpr float kLegendX = 0.43125f;
constexpr float kLegendTop = 0.16f;
constexpr float kLegendWidth = 0.1625f;
constexpr float kLegendHeight = 0.1f;
// The legend entries end at 0.43125 + 0.1625 = 0.59375, so the icon column starts 0.0025 to the
// right of them.
constexpr float kAllianceIconX = 0.59625f;
constexpr float kAllianceIconLift = 0.0016666667f;
constexpr float kAllianceIconWidth = 0.02f;
constexpr float kAllianceIconHeight = 0.026666667f;
// Each series is lifted a little so that equal lines do not cover each other.
constexpr float kSeriesLift = 0.0016666667f;
// One twelfth of the chart's height per unit of value. With the extra row added in ComputeSeries,
// value 0 lies one row above the foot and value 10 one row below the top.
constexpr float kRowShare = 0.083333336f;

std::string ChartDate(const GameData& game, int32_t day)
{
    // Works on a copy, because AddDays changes the date it is called on and the game's start date
    // must stay put. Day 0 is the start date itself.
    sDate date = game.StartDate;
    date.AddDays(day);
    return date.Format();
}

float ControlTextHeight(const gbuiBasicControl& control)
{
    float w = 0.0f, h = 0.0f;
    control.GetTextExtent(w, h);
    return h;
}

bool SamePoints(const std::vector<ScreenPoint>& a, const std::vector<ScreenPoint>& b)
{
    // The comparison is exact on purpose: a line that differs at all must be rebuilt. Passing both
    // end iterators makes lists of different length unequal instead of reading past the shorter
    // one.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const ScreenPoint& p, const ScreenPoint& q) { return p.x == q.x && p.y == q.y; });
}

bool ColoursDiffer(const NiColorA& a, const NiColorA& b)
{
    return a.r != b.r || a.g != b.g || a.b != b.b || a.a != b.a;
}

// A button no pointer of the toolkit names and shown plainly: it may be
// given another message, as a new one would be. One under the mouse, held
// or clicked a moment ago keeps its message or goes.
bool MessageButtonAtRest(const gbuiBasicControl& button)
{
    // Besides the states of a button in use, this holds disabled and hidden, since a button in
    // either state does not look like a newly made one.
    constexpr uint32_t kTouched =
        GBUI_STATE_PRESSED | GBUI_STATE_HOT | GBUI_STATE_SELECTED | GBUI_STATE_DISABLED | GBUI_STATE_HIDDEN;
    if (button.m_state & kTouched)
        return false;
    // The toolkit remembers controls by pointer for focus, presses and recent clicks. Giving such
    // a button another message would carry that memory over to a message the player never touched.
    const gbuiBasicControl::Roles& r = gbuiBasicControl::GetRoles();
    for (const gbuiBasicControl* held : {r.mouseOver, r.focus, r.active, r.entered, r.pressed[0], r.pressed[1],
                                         r.pressed[2], r.lastClick[0], r.lastClick[1], r.lastClick[2]})
        if (held == &button)
            return false;
    // The library is asked for only if it exists; without it, the state and the roles checked
    // above decide alone.
    const gbuiLib* lib = gbuiLib::Exists() ? gbuiLib::Get() : nullptr;
    return !lib || (lib->m_pFrameMouseOver != &button && lib->m_pFrameEntered != &button);
}

void RestyleChartDrawable(gbuiDrawable* drawable, const NiColorA& colour, uint32_t flags)
{
    drawable->SetColorA(colour);
    if (drawable->m_flags != flags)
        drawable->SetFlags(flags);
}


// The rule's picture stretched to its control's height, the chart's: drawn
// at its own height it would end short of the chart's foot.
void FitGlyphHeight(const gbuiBasicControl& box, gbuiGlyph2D& glyph)
{
    // The glyph's height may be in other units than the control's. A scaled control measures in
    // shares of the screen height, so 0.5 on a screen 600 high becomes 300 before it is compared
    // with a glyph that is not relative; the opposite case divides.
    float w = 0.0f, h = 0.0f;
    glyph.GetSize(w, h);
    if (!(h > 0.0f))
        return;
    const gbuiScreenMetrics* metrics = gbuiScreenMetrics::Get();
    float boxH = box.m_h;
    const bool scaled = (box.m_flags & GBUI_CTRL_SCALED) != 0;
    if (scaled && !glyph.IsRelative())
        boxH *= metrics->height;
    else if (!scaled && glyph.IsRelative())
        boxH /= metrics->height;
    // Multiplies the scale already there by the missing factor: a glyph 100 high in a box of 300
    // gets three times its present vertical scale. The zero check above keeps this division valid.
    glyph.m_scaleY *= boxH / h;
    glyph.m_dirty = 1;
    glyph.UpdateGeometry();
}

}  // namespace

// --- The view

InfoScreenView* InfoScreenView::Get()
{
    InGameRoot* root = InGameRoot::Get();
    // Gives null when there is no root, no view at the index or a view of another type, so callers
    // have to test the result.
    return root ? dynamic_cast<InfoScreenView*>(root->GetViewAt(kViewIndex)) : nullptr;
}

InfoScreenView::~InfoScreenView() { pane = nullptr; }

bool InfoScreenView::CreatePanes()
{
    (void)g_infoScreenViewRegistered;
    pane = new InfoScreen();
    if (AddPane(pane) == 0)
        pane = nullptr;
    return GameView::CreatePanes();
}

int32_t InfoScreenView::DeleteAllPanes()
{
    // The base deletes the panes first; the pointer is cleared afterwards so that ShowSubject and
    // SetTimeSpan do not reach a deleted pane.
    const int32_t count = GameView::DeleteAllPanes();
    pane = nullptr;
    return count;
}

void InfoScreenView::ShowSubject(Group* group)
{
    // The view's copy is what a pane made later starts from. An open pane gets just the changed
    // field, because its own start day and selected interval may have moved on since it copied the
    // settings.
    settings.subject = group;
    if (pane) {
        pane->settings.subject = group;
        pane->BuildChart();
    }
}

void InfoScreenView::SetTimeSpan(int32_t days)
{
    if (days == settings.spanDays)
        return;
    // The start day and selected interval are left alone here. BuildChart works out the new end
    // day and pulls the interval back into range, for example from 6 to 3 when the span goes from
    // 7 to 28 days.
    settings.spanDays = days;
    if (pane) {
        pane->settings.spanDays = days;
        pane->BuildChart();
    }
}

// --- The legend entry

NiColorA InfoScreenSeriesControl::ContrastText(const NiColorA& c)
{
    // The threshold is on the plain sum of the channels: full yellow gives 2.0 and takes black
    // text, full red gives 1.0 and takes white.
    return c.r + c.g + c.b > 1.8f ? NiColorA(0.0f, 0.0f, 0.0f, 1.0f) : NiColorA(1.0f, 1.0f, 1.0f, 1.0f);
}

void InfoScreenSeriesControl::SetSeriesColour(const NiColorA& c)
{
    if (!ColoursDiffer(c, colour))
        return;
    colour = c;
    // Forced, because the state itself has not changed and SetState would otherwise return before
    // painting the new colour.
    SetState(m_state, true);
}

// Paints the entry from its style, but puts the series colour in place of the style's colours in
// some looks: as text on a faint ground at rest, as fill under contrasting text when lit. Other
// looks keep the style's own colours.
void InfoScreenSeriesControl::SetState(uint32_t state, bool force)
{
    if (state == m_state && !force)
        return;
    // Without a style there is nothing to paint from, so the state is just recorded.
    if (!m_style) {
        m_state = state;
        return;
    }
    const int look = gbuiVisualStateIndex(state, m_allowableStates);
    // Different states can share one look, and then nothing is repainted. The old look is read
    // from m_state, which is why m_state is assigned only at the end.
    if (look != gbuiVisualStateIndex(m_state, m_allowableStates) || force) {
        const bool rest = look == 0 || look == 4;
        const bool lit = look == 2 || look == 3 || look == 5 || look == 6;
        if (m_pRectangle && m_style->m_rectangleStyle) {
            const RectangleStyle* s = m_style->m_rectangleStyle;
            const NiColorA fill = rest ? NiColorA(0.0f, 0.0f, 0.0f, 0.05f) : lit ? colour : s->m_rectColorByState[look];
            RestyleChartDrawable(m_pRectangle, fill, s->m_rectFlagsByState[look]);
            m_pRectangle->SetTexelOffset(s->m_rectTextureFrameOffsetsByState[look].x,
                                         s->m_rectTextureFrameOffsetsByState[look].y);
        }
        if (m_pForegroundGlyph && m_style->m_foregroundGlyphStyle) {
            const GlyphStyle* s = m_style->m_foregroundGlyphStyle;
            RestyleChartDrawable(m_pForegroundGlyph, s->m_glyphColorByState[look], s->m_glyphFlagsByState[look]);
            // The control's own glyph offset is added to the style's, so a change of look does not
            // lose the picture cell that was chosen for this control.
            m_pForegroundGlyph->SetTexelOffset(s->m_glyphTextureFrameOffsetsByState[look].x + m_foregroundGlyphOffset[0],
                                               s->m_glyphTextureFrameOffsetsByState[look].y + m_foregroundGlyphOffset[1]);
        }
        if (m_pText && m_style->m_stringStyle) {
            const StringStyle* s = m_style->m_stringStyle;
            const NiColorA text = rest ? colour : lit ? ContrastText(colour) : s->m_textColorByState[look];
            RestyleChartDrawable(m_pText, text, s->m_textFlagsByState[look]);
        }
    }
    m_state = state;
}

// --- The pane: rules

int32_t InfoScreen::IntervalCount(int32_t spanDays)
{
    switch (spanDays) {
    case 7:
        return 7;
    case 28:
        return 4;
    case 180:
        return 6;
    case 364:
        return 4;
    default:
        return 5;
    }
}

int32_t InfoScreen::IntervalAt(float offset, float width, int32_t intervals)
{
    // Written as a negated comparison so that a NaN width is refused as well as zero or a negative
    // one.
    if (!(width > 0.0f) || intervals < 1)
        return -1;
    const float share = offset / width * static_cast<float>(intervals);
    // A click left of the origin is the first interval, on the right edge
    // the last.
    if (!(share >= 0.0f))
        return 0;
    // Truncation picks the interval: offset 150 of 400 with 4 intervals gives 1.5, so interval 1.
    // Offset 400 gives 4.0 and is held to 3.
    return std::min(static_cast<int32_t>(share), intervals - 1);
}

// Turns the selected interval into its first and last day, both inclusive. For days 0 to 27 in 4
// intervals, interval 1 gives 28 * 1 / 4 = 7 and 28 * 2 / 4 - 1 = 13. The end day and the selected
// interval must be settled before the call.
void InfoScreen::HighlightedDays(const InfoChartSettings& s, int32_t intervals, int32_t& first, int32_t& last)
{
    const float span = static_cast<float>(s.endDay - s.startDay + 1);
    const float n = static_cast<float>(intervals);
    const float k = static_cast<float>(s.selectedInterval);
    first = static_cast<int32_t>(static_cast<float>(s.startDay) + span * k / n);
    last = static_cast<int32_t>(static_cast<float>(s.startDay) + span * (k + 1.0f) / n - 1.0f);
}

NiColorA InfoScreen::SeriesColour(uint32_t c)
{
    static constexpr float kBase[16][3] = {
        {0, 0, 1},       {1, 0, 0},     {0, 1, 0},       {1, 0, 1},     {0, 1, 1},       {1, 1, 0},
        {0, 0.5f, 1},    {0.5f, 0, 1},  {0.5f, 1, 0},    {0, 1, 0.5f},  {1, 0.5f, 0},    {1, 0, 0.5f},
        {0.5f, 1, 0.5f}, {1, 0.5f, 0.5f}, {0.5f, 0.5f, 1}, {0.5f, 0.5f, 0.5f},
    };
    const float* base = kBase[c % 16];
    float r = base[0], g = base[1], b = base[2];
    // Indexes 0 and 1 keep their full base colour; from 2 on the shade starts at 2 and rises by
    // one at each multiple of 16. Index 2 has shade 34 / 16 = 2 and factor 1 - 2/6, two thirds of
    // full green; index 16 has shade 3 and factor 4/7, a darker blue than index 0.
    const uint32_t shade = c < 2 ? c / 16 : (c + 32) / 16;
    if (shade > 0) {
        const float f = 1.0f - static_cast<float>(shade) / static_cast<float>(shade + 4);
        r *= f;
        g *= f;
        b *= f;
    }
    return NiColorA(r, g, b, 1.0f);
}

std::vector<std::string> InfoScreen::SeriesNames(const GameData& game)
{
    // The order has to match ComputeSeries: fear, enthusiasm, then the organisations in the game's
    // order. A null organisation still takes a place, so later names stay with their lines.
    std::vector<std::string> names = {"Fear", "Enthusiasm"};
    for (const PoliticalOrg* org : game.PoliticalOrgs)
        names.push_back("Support of " + (org ? org->Name : std::string()));
    return names;
}

// Builds one polyline per series in the chart's own coordinates, x from the left and y down from
// the top. Each line begins with its starting value at x = 0, is moved by the group's changes in
// turn, and ends with a level stretch to today or the chart's edge.
std::vector<std::vector<ScreenPoint>> InfoScreen::ComputeSeries(const GameData& game, const Group& group,
                                                               const InfoChartSettings& s, int32_t today, float w,
                                                               float h)
{
    const size_t count = game.PoliticalOrgs.size() + 2;
    const float span = static_cast<float>(s.spanDays);
    const float row = h * kRowShare;
    auto xOf = [&](int32_t day) { return static_cast<float>(day - s.startDay) * w / span; };
    // With h = 0.6 a row is 0.05, so value 0 of series 0 lies at 0.55 and value 10 at 0.05. Higher
    // series sit slightly further up.
    auto yOf = [&](float value, size_t series) {
        return h - (value + 1.0f) * row - static_cast<float>(series) * kSeriesLift;
    };

    std::vector<std::vector<ScreenPoint>> points(count);
    std::vector<int32_t> lastDay(count, 0);
    points[0].push_back({0.0f, yOf(static_cast<float>(group.StartingFear), 0)});
    points[1].push_back({0.0f, yOf(static_cast<float>(group.StartingEnthusiasm), 1)});
    for (size_t i = 0; i + 2 < count; ++i) {
        const PoliticalOrg* org = game.PoliticalOrgs[i];
        float start = 0.0f;
        if (org) {
            // The strongest of legitimacy, money and ideology at the start.
            start = std::max({group.GetStartingSupportLevelOfType(org->Name, 1),
                              group.GetStartingSupportLevelOfType(org->Name, 3),
                              group.GetStartingSupportLevelOfType(org->Name, 2)});
        }
        points[i + 2].push_back({0.0f, yOf(start, i + 2)});
    }

    // Types 0 and 5 move fear and enthusiasm. Any other type moves the line of the alliance it
    // names, so the different kinds of support for one alliance share a line.
    auto seriesOf = [&](const SupportChange& change) -> int32_t {
        if (change.SupportType == 0)
            return 0;
        if (change.SupportType == 5)
            return 1;
        for (size_t i = 0; i + 2 < count; ++i)
            if (game.PoliticalOrgs[i] && game.PoliticalOrgs[i]->Name == change.Alliance)
                return static_cast<int32_t>(i + 2);
        // Support for an alliance the game does not have: no line to move.
        return -1;
    };

    for (const SupportChange* change : group.SupportChanges) {
        if (!change)
            continue;
        const int32_t d = change->DayCount;
        // Stopping here relies on the changes being in day order; an earlier day stored after this
        // one would not be drawn.
        if (d > s.endDay)
            break;
        const int32_t series = seriesOf(*change);
        if (series < 0)
            continue;
        const auto si = static_cast<size_t>(series);
        std::vector<ScreenPoint>& line = points[si];
        if (change->NewValue == change->OldValue) {
            lastDay[si] = d;
            continue;
        }
        const float yOld = yOf(change->OldValue, si);
        // A change is drawn as a slope over one day, from the old value at d - 1 to the new one at
        // d. With 28 days on a width of 280 from day 0, a change on day 10 adds points at x = 90
        // and x = 100. Changes before the window only replace the first point, so the line enters
        // at the value then in force.
        if (d == lastDay[si] || d - 1 <= s.startDay)
            line.back() = {d - 1 <= s.startDay ? 0.0f : xOf(d - 1), yOld};
        else
            line.push_back({xOf(d - 1), yOld});
        const float yNew = yOf(change->NewValue, si);
        // A second change on the same day replaces the point of the first, so the line goes
        // straight to the day's last value.
        if (d == lastDay[si] || d <= s.startDay)
            line.back() = {d <= s.startDay ? 0.0f : xOf(d), yNew};
        else
            line.push_back({xOf(d), yNew});
        lastDay[si] = d;
    }

    // Today counts as a full day: with days 0 to 27, a width of 280 and today 13, the lines end at
    // x = 140. A span already over is closed at the right edge, one that has not begun at the
    // left.
    float closeX = xOf(today + 1);
    if (s.startDay > today)
        closeX = 0.0f;
    else if (s.endDay <= today)
        closeX = w;
    for (std::vector<ScreenPoint>& line : points)
        line.push_back({closeX, line.back().y});
    return points;
}

// --- The pane

InfoScreen::~InfoScreen()
{
    // The legend goes before the labels, the reverse of the order in which BuildChart adds them to
    // the panel.
    DeleteLinesAndLegend();
    DeleteMessageButtons();
    messages.clear();
    DeleteLabelsAndSeparators();
}

bool InfoScreen::CreateLayout()
{
    if (PaneHostScreen* host = CurrentPaneHost()) {
        host->ShowPane(true, kTacticAssemblyPane);
        host->ShowPane(false, kCharacterTacticListPane);
        host->ShowPane(true, kJumpMapPane);
        host->ShowPane(true, kNavPanelPane);
        host->ShowPane(true, FixedInfoPanel::kPaneNumber);
        host->ShowEstimate(false);
    }
    if (!LoadLayout(kLayout, nullptr, true))
        return false;
    // The panel is taken out of the layout's tree before it is shown. BuildChart later hangs the
    // date labels, legend entries and icons on it.
    if (gbuiBasicControl* panel = m_layout.GetControlById(kPanelId)) {
        panel->SetParent(nullptr);
        panel->Show(false);
    }
    // Siblings share a depth: the highlight goes over the chart's paper and
    // the chart area, with its lines, over both.
    if (gbuiBasicControl* highlight = m_layout.GetControlById(kHighlightId))
        highlight->SetDepth(highlight->m_z - 0.25f);
    if (gbuiBasicControl* chart = m_layout.GetControlById(kChartId))
        chart->SetDepth(chart->m_z - 0.5f);
    // The legend's entries and icons, made later as siblings of their
    // paper, are drawn over it: at one depth the paper would hide their
    // fill when the pointer rests on them.
    if (gbuiBasicControl* paper = m_layout.GetControlById(kLegendPaperId))
        paper->SetDepth(paper->m_z + 0.25f);
    if (gbuiBasicControl* hidden = m_layout.GetControlById(kHiddenId)) {
        hidden->Hide(false);
        hidden->SetParent(nullptr);
    }
    return Show();
}

void InfoScreen::HideAndDelete()
{
    if (InfoScreenView* view = InfoScreenView::Get()) {
        // Saves the page and interval reached in this pane for the next one. This and clearing the
        // view's pointer come before the base call, after which this object may be gone.
        view->settings = settings;
        if (view->pane == this)
            view->pane = nullptr;
    }
    GamePane::HideAndDelete();
}

void InfoScreen::OnLayoutShown()
{
    if (!GameData::GetCurrent())
        return;
    // The settings must arrive before BuildChart, which reads the pane's copy and not the view's.
    if (InfoScreenView* view = InfoScreenView::Get())
        settings = view->settings;
    BuildChart();
}

void InfoScreen::DeleteMessageButtons() { gbuiDeleteControls(messageButtons); }

// Takes the lines off the chart and deletes the legend. With keepLines the line objects stay in
// the vector, detached, so that BuildLinesAndLegend can attach them again without rebuilding
// unchanged geometry.
void InfoScreen::DeleteLinesAndLegend(bool keepLines)
{
    for (const NiPointer<TexturedThickPolyline>& line : lines)
        if (line)
            DetachFromParent(line->GetNode());
    if (!keepLines)
        lines.clear();
    // Last made first, so the panel's node keeps no holes: entry s was
    // followed by icon s - 2.
    gbuiBatch batch;
    for (size_t s = legend.size(); s > 0; --s) {
        // With four entries and two icons the order is icon 1, entry 3, icon 0, entry 2, entry 1,
        // entry 0. The first test also keeps s - 3 from wrapping around, as s is unsigned.
        if (s - 1 >= 2 && s - 3 < icons.size()) {
            delete icons[s - 3];
            icons[s - 3] = nullptr;
        }
        delete legend[s - 1];
    }
    legend.clear();
    gbuiDeleteControls(icons);
}

void InfoScreen::DeleteLabelsAndSeparators()
{
    gbuiDeleteControls(labels);
    gbuiDeleteControls(separators);
}

// Brings the whole pane in line with the settings and may be called again at any time. The order
// matters: end day and interval are settled first, since the highlight, message filter, labels and
// lines are computed from them.
void InfoScreen::BuildChart()
{
    GameData* game = GameData::GetCurrent();
    if (!game || !InfoScreenView::Get())
        return;
    gbuiBatch batch;
    if (gbuiBasicControl* name = m_layout.GetControlById(kSubjectNameId))
        name->SetText(settings.subject ? settings.subject->Name.c_str() : kNoSubjectText);

    if (settings.startDay < 1)
        settings.startDay = 0;
    // Derived anew on each build, so it is enough for callers to change the start day or the span.
    // A start of 10 with a span of 28 ends on day 37.
    settings.endDay = settings.startDay + settings.spanDays - 1;
    if (gbuiBasicControl* dates = m_layout.GetControlById(kDatesId)) {
        const std::string text = ChartDate(*game, settings.startDay) + " - " + ChartDate(*game, settings.endDay);
        dates->SetText(text.c_str());
    }

    const int32_t n = IntervalCount(settings.spanDays);
    if (settings.selectedInterval >= n)
        settings.selectedInterval = n - 1;
    if (settings.selectedInterval < 0)
        settings.selectedInterval = 0;
    gbuiBasicControl* chart = m_layout.GetControlById(kChartId);
    const float x0 = chart ? chart->m_x : kDefaultChartX;
    const float width = chart ? chart->m_w : kDefaultChartWidth;
    const float f = width / static_cast<float>(n);
    if (gbuiBasicControl* highlight = m_layout.GetControlById(kHighlightId)) {
        // The highlight sticks out by the margin on both sides. With the chart at 0.05, intervals
        // 0.1 wide and interval 2 selected, it starts at 0.24375 and is 0.1125 wide.
        highlight->SetX(static_cast<float>(settings.selectedInterval) * f + x0 - kHighlightMargin);
        highlight->SetWidth(f + 2.0f * kHighlightMargin);
    }

    int32_t first = 0, last = 0;
    HighlightedDays(settings, n, first, last);
    std::vector<GameMessage> shown;
    if (CMessageSystem* system = game->Messages) {
        const size_t count = system->GetMessageCount();
        for (size_t i = 0; i < count; ++i) {
            const GameMessage* message = system->GetMessage(i);
            // Matching messages are copied, so the list and the popup do not depend on the message
            // system's storage after this loop.
            if (message && message->Date >= first && message->Date <= last)
                shown.push_back(*message);
        }
    }
    messages = std::move(shown);
    BuildMessageList();

    gbuiBasicControl* panel = m_layout.GetControlById(kPanelId);
    BasicControlStyle* labelStyle = m_layout.FindStyleById(kLabelStyleId);
    BasicControlStyle* separatorStyle = m_layout.FindStyleById(kSeparatorStyleId);
    if (!panel || !labelStyle || !separatorStyle)
        return;

    // The legend sits above the labels on the panel: it goes first.
    DeleteLinesAndLegend(true);
    gbuiDeleteControls(labels);
    const int32_t step = settings.spanDays / n;
    float x = x0 - 0.0125f;
    // The step is at least 1, because a span shorter than its number of intervals gives a step of
    // 0 and the loop would never end.
    for (int32_t day = settings.startDay; day <= settings.endDay; day += std::max(step, 1)) {
        auto* label = new gbuiStatic(0, labelStyle, x, kLabelY, kLabelWidth, kLabelHeight, "");
        // Light: the labels stand on the panel's dark ground under the chart.
        label->SetTextColor(kDateLabelColour);
        sDate date = game->StartDate;
        date.AddDays(day);
        // Shorter spans show just day and month; from 364 days on, the full date is needed to tell
        // the years apart.
        const std::string text = settings.spanDays < 364
                                     ? std::to_string(date.day) + " " + sDate::GetLongMonthName(date.month)
                                     : date.Format();
        label->SetText(text.c_str());
        label->SetParent(panel);
        labels.push_back(label);
        x += f;
    }

    gbuiDeleteControls(separators);
    // The separators are children of the chart, so x starts from its left edge and not from x0.
    // The loop begins one step in: 28 days in 4 intervals give rules at f, 2f and 3f and none on
    // the outer edges.
    x = f;
    int32_t k = 0;
    const float chartHeight = chart ? chart->m_h : 0.0f;
    for (int32_t day = settings.startDay + step; day <= settings.endDay; day += std::max(step, 1)) {
        auto* separator = new gbuiStatic(0, separatorStyle, x - kSeparatorWidth * 0.5f, 0.0f, kSeparatorWidth,
                                         chartHeight, "");
        if (chart)
            separator->SetParent(chart);
        separator->SetGlyphOffset(kSeparatorCell * static_cast<float>(k), 0.0f);
        if (gbuiGlyph2D* rule = separator->m_pForegroundGlyph)
            FitGlyphHeight(*separator, *rule);
        separators.push_back(separator);
        x += f;
        ++k;
    }

    BuildLinesAndLegend(*game);
}

std::string InfoScreen::MessageButtonText(const GameData& game, const GameMessage& message)
{
    return ChartDate(game, message.Date) + "\n" + message.MessageStub;
}

// Fills the list from the messages BuildChart selected. Index b runs over buttons and i over
// messages; they drift apart when a message is skipped, so the control id is built from i, which
// OnCommand uses to find the message again.
void InfoScreen::BuildMessageList()
{
    GameData* game = GameData::GetCurrent();
    BasicControlStyle* style = m_layout.FindStyleById(kMessageStyleId);
    auto* list = dynamic_cast<gbuiAutoScrollPanel*>(m_layout.GetControlById(kMessageListId));
    if (!game || !style || !list)
        return;
    gbuiBatch batch;
    list->SetScrollPosition(0.0f, 0.0f, true, false);
    // The buttons of the last list are given the new messages in order, as
    // far as each one keeps its message or is at rest; from the first that
    // cannot, the rest is deleted and made new. Making and deleting a long
    // list's buttons costs far more than new texts.
    bool changed = messageButtons.empty();
    size_t b = 0;
    float y = 0.0f;
    for (size_t i = 0; i < messages.size(); ++i) {
        const GameMessage& message = messages[i];
        // Advisor notes are not listed; their index still counts.
        if (message.BroadcastClass == CMessageSystem::kBroadcastAdvisor)
            continue;
        const int32_t id = kFirstMessageId + static_cast<int32_t>(i);
        const std::string text = MessageButtonText(*game, message);
        gbuiButton* button = b < messageButtons.size() ? messageButtons[b] : nullptr;
        // The text is compared as well as the id, because ids are positions in the list and the
        // same id can stand for another message after a rebuild.
        const bool same = button && button->m_id == id && text == button->GetText();
        if (button && !same && !MessageButtonAtRest(*button)) {
            // This cuts the vector to b entries, so the remaining messages take the branch that
            // makes new buttons and are appended in order.
            DeleteMessageButtonsFrom(b);
            button = nullptr;
        }
        float height = 0.0f;
        if (button) {
            if (!same) {
                button->SetId(id);
                button->SetText(text.c_str());
            }
            height = ControlTextHeight(*button);
            const bool resized = button->m_h != height + kMessageGap;
            const bool moved = button->m_y != y;
            if (resized)
                button->SetHeight(height + kMessageGap);
            if (moved)
                button->SetPosition(button->m_x, y, false);
            // A move clips the button again, a new size alone does not: a
            // new button is clipped when it joins the list.
            if (resized && !moved && button->UpdateClipRect())
                button->UpdateChildClipRects();
            changed = changed || !same || resized || moved;
        } else {
            button = new gbuiButton(id, style, 0.0f, y, kMessageWidth, kMessageHeight, "", "");
            button->SetWordWrapWidth(kMessageWrap);
            button->SetText(text.c_str());
            button->SetEventSink(&m_layout.GetEventQueue());
            button->EnableEvent(1);
            height = ControlTextHeight(*button);
            button->SetHeight(height + kMessageGap);
            // Sized before it joins the list: each change to a child of a
            // long list refreshes the list's bounds.
            button->SetParent(list);
            button->Show(false);
            messageButtons.push_back(button);
            changed = true;
        }
        ++b;
        // Must add the same sum that was given to the button as its height, or the buttons would
        // overlap or drift apart.
        y += height + kMessageGap;
    }
    if (b < messageButtons.size()) {
        DeleteMessageButtonsFrom(b);
        changed = true;
    }
    if (changed)
        list->SetContentSize(y, true);
}

void InfoScreen::DeleteMessageButtonsFrom(size_t first)
{
    if (first >= messageButtons.size())
        return;
    // The tail is copied and cut off before anything is deleted, so messageButtons holds no
    // pointer to a control that is being destroyed.
    std::vector<gbuiButton*> rest(messageButtons.begin() + static_cast<std::ptrdiff_t>(first), messageButtons.end());
    messageButtons.resize(first);
    gbuiDeleteControls(rest);
}

// Computes the series anew, but reuses line objects where it can; legend entries and icons are
// always made new. It expects the settings to have been settled by BuildChart.
void InfoScreen::BuildLinesAndLegend(GameData& game)
{
    DeleteLinesAndLegend(true);
    gbuiBasicControl* chart = m_layout.GetControlById(kChartId);
    gbuiBasicControl* panel = m_layout.GetControlById(kPanelId);
    BasicControlStyle* legendStyle = m_layout.FindStyleById(kLegendStyleId);
    BasicControlStyle* iconStyle = m_layout.FindStyleById(kIconStyleId);
    if (!settings.subject || !chart || !legendStyle || !iconStyle) {
        // The lines were already detached above. With nothing to draw, the kept objects are
        // released too.
        lines.clear();
        return;
    }
    const std::vector<std::vector<ScreenPoint>> series =
        ComputeSeries(game, *settings.subject, settings, game.DayCount, chart->m_w, chart->m_h);
    const std::vector<std::string> names = SeriesNames(game);
    // The lines are kept across rebuilds while the series and the screen
    // size are: a line whose points did not change keeps its geometry.
    const gbuiScreenMetrics* metrics = gbuiScreenMetrics::Get();
    const float screenWidth = metrics ? metrics->width : 0.0f, screenHeight = metrics ? metrics->height : 0.0f;
    if (lines.size() != series.size() || screenWidth != linesScreenWidth || screenHeight != linesScreenHeight)
        lines.clear();
    linesScreenWidth = screenWidth;
    linesScreenHeight = screenHeight;
    NiNode* node = chart->GetScreenNode();
    float y = kLegendTop;
    for (size_t s = 0; s < series.size(); ++s) {
        const NiColorA colour = SeriesColour(static_cast<uint32_t>(s + 1));
        // True only after the lines were cleared, since otherwise their number equals that of the
        // series. A kept line needs no new colour, because the colour depends on s alone.
        if (s == lines.size()) {
            // Made empty and given its points once the scale is set: the
            // geometry of a long line is built once, not twice.
            NiPointer<TexturedThickPolyline> made = new TexturedThickPolyline(
                {}, kLineDepth, kLineThickness, colour, kLineFlags, 1.0f, 1.0f, nullptr, 0, 0, 0, 0);
            // The thickness counts pixels of the 800 x 600 reference screen.
            made->SetReferencePixelHeight(1.0f / 600.0f);
            lines.push_back(made);
        }
        TexturedThickPolyline* line = lines[s];
        if (line->m_points.empty() || !SamePoints(line->m_points, series[s])) {
            line->m_points = series[s];
            line->m_dirty = 1;
            line->UpdateGeometry();
        }
        // The lines were detached at the start, so unchanged ones have to be attached again too.
        if (node)
            node->AddChildNode(line->GetNode());

        auto* entry = new InfoScreenSeriesControl(kFirstLegendId + static_cast<int32_t>(s), legendStyle, kLegendX, y,
                                                  kLegendWidth, kLegendHeight, names[s].c_str(), "");
        entry->SetEventSink(&m_layout.GetEventQueue());
        entry->EnableEvent(kHoverBegin);
        entry->EnableEvent(kHoverEnd);
        entry->SetWordWrapWidth(kLegendWidth);
        // The height is measured after the wrap width is set, since a long name may take several
        // lines. The next entry starts below the measured height, not the nominal one.
        const float height = ControlTextHeight(*entry);
        entry->SetHeight(height);
        entry->SetSeriesColour(colour);
        if (panel)
            entry->SetParent(panel);
        legend.push_back(entry);

        // Series 0 and 1 are fear and enthusiasm and have no icon, so icon s - 2 belongs to entry
        // s. DeleteLinesAndLegend depends on this pairing.
        if (s >= 2) {
            const PoliticalOrg* org = game.PoliticalOrgs[s - 2];
            auto* icon = new gbuiButton(kIconId, iconStyle, kAllianceIconX, y - kAllianceIconLift, kAllianceIconWidth,
                                        kAllianceIconHeight, org ? org->Name.c_str() : "", "");
            // The icon's glyph was built on the style's picture; the
            // medium picture, or the large one, shows whole in its box.
            void* picture = org ? (org->ImageTextureMedium ? org->ImageTextureMedium : org->ImageTexture) : nullptr;
            if (gbuiGlyph2D* glyph = icon->m_pBackgroundGlyph; glyph && picture)
                glyph->SetPicture(static_cast<NiTexture*>(picture));
            icon->SetEventSink(&m_layout.GetEventQueue());
            icon->EnableEvent(1);
            if (panel)
                icon->SetParent(panel);
            icons.push_back(icon);
        }
        y += height;
    }
    if (node)
        node->UpdateAtTime(0.0f, false);
}

// Shows line s alone, or all lines again when s is negative. An index past the end leaves the
// chart without lines.
void InfoScreen::IsolateLine(int32_t s)
{
    gbuiBasicControl* chart = m_layout.GetControlById(kChartId);
    NiNode* node = chart ? chart->GetScreenNode().Get() : nullptr;
    if (!node)
        return;
    // All lines come off first, so moving straight from one entry to another neither leaves the
    // earlier line behind nor attaches a line twice.
    for (const NiPointer<TexturedThickPolyline>& line : lines)
        DetachFromParent(line->GetNode());
    if (s >= 0) {
        if (static_cast<size_t>(s) < lines.size())
            node->AddChildNode(lines[static_cast<size_t>(s)]->GetNode());
    } else {
        for (const NiPointer<TexturedThickPolyline>& line : lines)
            node->AddChildNode(line->GetNode());
    }
    // Attached nodes need an update of the scene graph before their positions under the chart are
    // right.
    node->UpdateAtTime(0.0f, false);
}

// Returns false only when there is no game; other events count as handled even if nothing came of
// them. Message ids have no upper bound and are tested first, so the other clickable ids must stay
// below kFirstMessageId.
bool InfoScreen::OnCommand(const gbuiEvent& event)
{
    if (!GameData::GetCurrent())
        return false;
    const int32_t code = event.m_code;
    const int32_t id = event.m_controlId;
    if (code == 1 || code == 25)
        if (GameServices* services = GetGameServices())
            services->PlaySoundKey(SoundAssetList::KEY_CLICK);
    PaneHostScreen* host = CurrentPaneHost();
    if (code == 1 && id >= kFirstMessageId) {
        const auto index = static_cast<size_t>(id - kFirstMessageId);
        auto* popup = host ? dynamic_cast<PopupInfoscreenMessage*>(host->GetPaneByNumber(kMessagePane)) : nullptr;
        // The index is checked against the current messages. The popup gets its message before it
        // is shown.
        if (popup && index < messages.size()) {
            popup->message = messages[index];
            host->ShowPane(true, kMessagePane);
        }
        return true;
    }
    if (id >= kFirstLegendId && id <= kLastLegendId) {
        if (code == kHoverBegin)
            IsolateLine(id - kFirstLegendId);
        else if (code == kHoverEnd)
            IsolateLine(-1);
        return true;
    }
    if (code != 1)
        return true;
    switch (id) {
    case kChartId: {
        gbuiBasicControl* chart = m_layout.GetControlById(kChartId);
        if (!chart)
            break;
        float sx = 0.0f, sy = 0.0f, sz = 0.0f;
        chart->GetScreenPosition(sx, sy, sz);
        // The click position is in screen coordinates, so the chart's screen origin is taken off
        // and the hotspot's width is used instead of the layout width.
        const int32_t interval = IntervalAt(event.m_position[0] - sx, chart->m_hotspot.right - chart->m_hotspot.left,
                                            IntervalCount(settings.spanDays));
        // A chart area without width has no intervals to pick.
        if (interval >= 0 && interval != settings.selectedInterval) {
            settings.selectedInterval = interval;
            BuildChart();
        }
        break;
    }
    case kBackId:
        settings.startDay -= settings.spanDays;
        settings.endDay -= settings.spanDays;
        // Paging back stops at day 0 with a full span: from day 10 with 28 days the start would be
        // -18 and becomes 0, the end 27.
        if (settings.startDay < 0) {
            settings.startDay = 0;
            settings.endDay = settings.spanDays - 1;
        }
        BuildChart();
        break;
    case kForwardId:
        // Paging forward has no limit here. Once the start lies after today, ComputeSeries closes
        // the lines at the left edge.
        settings.startDay += settings.spanDays;
        settings.endDay += settings.spanDays;
        BuildChart();
        break;
    case kChooseSubjectId:
        if (host)
            host->ShowPane(true, kSubjectPickerPane);
        break;
    case kTimeSpanId:
        if (host)
            host->ShowPane(true, kTimeSpanPane);
        break;
    default:
        break;
    }
    return true;
}
