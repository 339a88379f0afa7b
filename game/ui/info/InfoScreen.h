// The information screen (view 4): for one group, a chart of its fear,
// enthusiasm and support for each alliance over a window of days, date
// labels under it, and the messages of the highlighted interval of the
// window. The view keeps the chart's settings while another view is shown;
// its one pane (InfoScreen) is made each time the view is shown.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "CMessageSystem.h"
#include "NiPoint3.h"
#include "NiPointer.h"
#include "ScreenElement.h"
#include "ScreenPart.h"
#include "gbuiButton.h"

class GameData;
class Group;
class InfoScreen;
class TexturedThickPolyline;
class gbuiStatic;

// What the chart shows; kept by the view, copied into the pane.
struct InfoChartSettings {
    Group* subject = nullptr;  // not owned
    int32_t startDay = 0;
    int32_t endDay = 0;  // startDay + spanDays - 1 after each rebuild
    int32_t spanDays = 28;
    int32_t selectedInterval = 0;

    bool operator==(const InfoChartSettings&) const = default;
};

class InfoScreenView : public GameView {
public:
    static constexpr int32_t kViewIndex = 4;
    // The in-game root's information-screen view; null without one.
    static InfoScreenView* Get();

    ~InfoScreenView() override;
    bool CreatePanes() override;
    int32_t DeleteAllPanes() override;
    // Charts the group (from the organisation screen's group chooser).
    void ShowSubject(Group* group);
    // A new window length; an unchanged one rebuilds nothing.
    void SetTimeSpan(int32_t days);

    // The pane while the view is shown; null otherwise.
    InfoScreen* pane = nullptr;
    InfoChartSettings settings;
};

// A legend entry: a button with its series' colour. Faint with coloured
// text at rest; filled with the colour, its text black or white for
// contrast, while hovered, pressed or selected.
class InfoScreenSeriesControl : public gbuiButton {
public:
    InfoScreenSeriesControl(int32_t id, BasicControlStyle* style, float x, float y, float w, float h,
                            const char* text, const char* toolTipText)
        : gbuiButton(id, style, x, y, w, h, text, toolTipText)
    {
    }
    ~InfoScreenSeriesControl() override = default;
    void SetState(uint32_t state, bool force) override;
    // Stores the colour and re-applies the look when it changed.
    void SetSeriesColour(const NiColorA& colour);
    // The text colour of a highlighted entry of that colour.
    static NiColorA ContrastText(const NiColorA& colour);

    NiColorA colour{1.0f, 1.0f, 1.0f, 1.0f};
};

class InfoScreen : public GamePane {
public:
    static constexpr const char* kLayout = "InfoScreen.uil";
    enum : int32_t {
        kPanelId = 336,
        kChartId = 338,
        kLegendPaperId = 340,
        kHighlightId = 342,
        kBackId = 343,
        kDatesId = 344,
        kForwardId = 345,
        kMessageListId = 346,
        kHiddenId = 439,
        kSubjectNameId = 669,
        kChooseSubjectId = 670,
        kTimeSpanId = 672,
        kLabelStyleId = 73,
        kMessageStyleId = 118,
        kLegendStyleId = 365,
        kSeparatorStyleId = 367,
        kIconStyleId = 369,
        kFirstMessageId = 45000,
        kFirstLegendId = 10000,
        kLastLegendId = 14999,
        kIconId = 15000,
        kSubjectPickerPane = 30,
        kTimeSpanPane = 31,
        kMessagePane = 32,
    };
    // The chart's geometry when the layout has no chart area.
    static constexpr float kDefaultChartX = 0.04f;
    static constexpr float kDefaultChartWidth = 0.44375f;
    static constexpr float kLineDepth = 0.0016666667f;
    static constexpr float kLineThickness = 3.0f;
    static constexpr uint32_t kLineFlags = 8;
    // The header while no group is charted: the chart and its legend stay
    // empty until one is chosen.
    static constexpr const char* kNoSubjectText = "Choose a group to chart";

    ~InfoScreen() override;

    bool CreateLayout() override;
    // Gives the settings back to the view first.
    void HideAndDelete() override;
    void OnTurnEnded() override { BuildChart(); }
    // Every showing takes the view's settings and rebuilds.
    void OnLayoutShown() override;
    bool OnCommand(const gbuiEvent& event) override;

    // The whole rebuild: header, window, highlight, messages, labels,
    // separators, lines and legend.
    void BuildChart();
    // The buttons of `messages`: the last list's buttons take the new texts
    // where they can, so that an unchanged list is left as it is.
    void BuildMessageList();
    // A message button's text: the date, a line break and the stub.
    static std::string MessageButtonText(const GameData& game, const GameMessage& message);

    // --- Rules, for the tests and the benchmark
    // Intervals of a window: 7 days 7, 28 days 4, 180 days 6, 364 days 4,
    // any other 5.
    static int32_t IntervalCount(int32_t spanDays);
    // The interval a click at `offset` into a chart area `width` wide falls
    // in, 0 .. n - 1; -1 for an area without width.
    static int32_t IntervalAt(float offset, float width, int32_t intervals);
    // The first and last day of the highlighted interval.
    static void HighlightedDays(const InfoChartSettings& settings, int32_t intervals, int32_t& first, int32_t& last);
    // Colour c of the series palette (series s uses s + 1).
    static NiColorA SeriesColour(uint32_t c);
    // The series' names: "Fear", "Enthusiasm", then "Support of " + each
    // alliance's name.
    static std::vector<std::string> SeriesNames(const GameData& game);
    // The step lines of every series of the group over the window, in the
    // chart area's units (w x h), with `today` the game's day count.
    static std::vector<std::vector<ScreenPoint>> ComputeSeries(const GameData& game, const Group& group,
                                                               const InfoChartSettings& settings, int32_t today,
                                                               float w, float h);

    InfoChartSettings settings;
    std::vector<GameMessage> messages;
    std::vector<gbuiButton*> messageButtons;
    std::vector<NiPointer<TexturedThickPolyline>> lines;
    std::vector<InfoScreenSeriesControl*> legend;
    std::vector<gbuiButton*> icons;
    std::vector<gbuiStatic*> labels;
    std::vector<gbuiStatic*> separators;
    // The screen size the lines were built for.
    float linesScreenWidth = 0.0f;
    float linesScreenHeight = 0.0f;

private:
    void BuildLinesAndLegend(GameData& game);
    void DeleteMessageButtons();
    // The buttons from index `first` on, last first.
    void DeleteMessageButtonsFrom(size_t first);
    // The lines are detached; kept (for reuse) or released.
    void DeleteLinesAndLegend(bool keepLines = false);
    void DeleteLabelsAndSeparators();
    // Hover on a legend entry: line s alone, or every line again (s < 0).
    void IsolateLine(int32_t s);
};
