// The information screen's rebuild at a five-year span and the message
// pane's list at a 90-day retention, on a synthetic five-year game (2,000
// messages, 5,000 support changes on the charted group, four alliances),
// each against a plain loop in the same run that walks the same lists,
// computes the same points and makes the same buttons with the same texts.
// The ratios are printed beside their target.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "CMessageSystem.h"
#include "GameData.h"
#include "GameOptions.h"
#include "GameServices.h"
#include "Group.h"
#include "HeadlessGame.h"
#include "InGameRoot.h"
#include "InfoScreen.h"
#include "MainMenuScreen.h"
#include "PaneHost.h"
#include "PoliticalOrg.h"
#include "RatioReporter.h"
#include "ScenarioSelector.h"
#include "SupportSet.h"
#include "UnifiedMessagePane.h"
#include "gbuiButton.h"
#include "gbuiRadioButton.h"
#include "gbuiStyles.h"
#include "sDate.h"

namespace {

// These must match the function names below: TimeOf looks results up by them as prefixes, and none
// of the four is the start of another.
constexpr const char* kChart = "BM_InfoScreenBuildChart";
constexpr const char* kChartPlain = "BM_ChartPlainLoop";
constexpr const char* kMessages = "BM_MessagePaneRefresh";
constexpr const char* kMessagesPlain = "BM_MessageListPlainLoop";
// Five years of 365 days.
constexpr int32_t kDays = 1825;
constexpr int32_t kMessageCount = 2000;
constexpr int32_t kChangeCount = 5000;

fakes::HeadlessGame* g_infoGame = nullptr;
// The charted group, found by MakeFiveYears and read by the plain chart loop. It points into the
// game's data, so main clears it before the game goes.
Group* g_subject = nullptr;

// Tests before each frame and once more at the end, so a condition met by the last frame still
// counts. A game that stops running frames ends the wait early, and the result is then whatever
// the test says.
template <class Test>
bool BenchFramesUntil(fakes::HeadlessGame& game, int limit, Test test)
{
    for (int i = 0; i < limit; ++i) {
        if (test())
            return true;
        if (!game.Frames(1))
            break;
    }
    return test();
}

// Five years of history: messages newest first, one every day or so, and
// support changes spread over the days in order.
bool MakeFiveYears(GameData& game)
{
    // Tops the list up to four and leaves existing alliances alone: with two present it adds
    // "Bench Alliance 2" and "Bench Alliance 3". The support changes below index the first four.
    while (game.PoliticalOrgs.size() < 4) {
        auto* org = new PoliticalOrg();
        org->Name = "Bench Alliance " + std::to_string(game.PoliticalOrgs.size());
        game.PoliticalOrgs.push_back(org);
    }
    for (Group* group : game.Groups)
        if (group && group->Name == "Dockworkers' Union of Vellamar")
            g_subject = group;
    if (!g_subject || !game.Messages)
        return false;
    game.DayCount = kDays;
    game.Messages->m_messages.clear();
    // Counts down so that the newest message comes first; the plain message loop relies on this
    // when it stops at the first one too old.
    for (int32_t i = kMessageCount - 1; i >= 0; --i) {
        GameMessage m;
        // Whole-number division spreads the days: i = 1999 gives day 1824, i = 1000 day 912 and i
        // = 0 day 0. Some neighbours share a day.
        m.Date = i * kDays / kMessageCount;
        // Classes 0 to 3 in turn; the plain chart loop makes no button for class 2.
        m.BroadcastClass = i % 4;
        m.MessageStub = "Report " + std::to_string(i) + " on the state of the campaign";
        m.MessageText = "Body";
        m.Urgent = false;
        game.Messages->m_messages.push_back(m);
    }
    game.Messages->UrgentMessageWaiting = false;
    // The list holds plain pointers, so the old records are deleted before it is cleared.
    for (SupportChange* change : g_subject->SupportChanges)
        delete change;
    g_subject->SupportChanges.clear();
    for (int32_t i = 0; i < kChangeCount; ++i) {
        // Of six changes in a row, the first has type 0, the second type 5, and the other four
        // type 1 with alliances 0 to 3, so each of the chart's six series gets an equal run of
        // points.
        const int32_t kind = i % 6;
        const int32_t type = kind == 0 ? 0 : kind == 1 ? 5 : 1;
        const std::string alliance = kind >= 2 ? game.PoliticalOrgs[static_cast<size_t>(kind - 2)]->Name : "";
        const float from = static_cast<float>(i % 10);
        // Three further round a circle of ten, so the two values never match and no change is
        // skipped as empty: i = 8 goes from 8 to 1.
        const float to = static_cast<float>((i + 3) % 10);
        // Days rise with i, from 0 to 4999 * 1825 / 5000 = 1824, which lets the plain loop stop at
        // the first change past its window.
        g_subject->SupportChanges.push_back(new SupportChange(alliance, type, 0, to, from, i * kDays / kChangeCount));
    }
    return true;
}

// Null when there is no view or the view has no pane; callers check one pointer for both.
InfoScreen* ShownInfoScreen()
{
    InfoScreenView* view = InfoScreenView::Get();
    return view ? view->pane : nullptr;
}

void BM_InfoScreenBuildChart(benchmark::State& state)
{
    InfoScreen* pane = ShownInfoScreen();
    if (!pane) {
        state.SkipWithError("the information screen is not shown");
        return;
    }
    // Every build moves the window by a day, as the turn's end does, so
    // nothing of the last build can be kept: each run is a whole rebuild.
    const InfoChartSettings shown = pane->settings;
    int32_t shift = 0;
    for (auto _ : state) {
        shift ^= 1;
        // Flips between one day later and the original start, outside the timed part.
        pane->settings.startDay = shown.startDay + shift;
        const auto start = std::chrono::steady_clock::now();
        pane->BuildChart();
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        benchmark::DoNotOptimize(pane->lines.data());
    }
    // Puts the settings back and builds once more, so the next repetition starts from the original
    // chart and the button count below belongs to it.
    pane->settings = shown;
    pane->BuildChart();
    state.counters["buttons"] = static_cast<double>(pane->messageButtons.size());
}

// The same lists walked with no screen around them: the messages of the
// last interval copied and given buttons, the labels, and the step lines
// replayed from the change records.
void BM_ChartPlainLoop(benchmark::State& state)
{
    GameData* game = GameData::GetCurrent();
    InfoScreen* pane = ShownInfoScreen();
    if (!game || !pane) {
        state.SkipWithError("no game");
        return;
    }
    // Looked up once, before the loop, so the search is not in the measured time.
    BasicControlStyle* style = pane->GetLayout().FindStyleById(InfoScreen::kMessageStyleId);
    const InfoChartSettings shown = pane->settings;
    InfoChartSettings s = shown;
    // Series 0 and 1 are for support types 0 and 5, and the alliances follow from 2: four
    // alliances make six.
    const size_t seriesCount = game->PoliticalOrgs.size() + 2;
    const float w = 0.38f, h = 0.47f;
    int32_t shift = 0;
    for (auto _ : state) {
        shift ^= 1;
        s.startDay = shown.startDay + shift;
        // The end day is included, hence the minus one: start 0 with a span of 1825 ends on day
        // 1824.
        s.endDay = s.startDay + s.spanDays - 1;
        const auto start = std::chrono::steady_clock::now();
        int32_t first = 0, last = 0;
        InfoScreen::HighlightedDays(s, 5, first, last);
        std::vector<GameMessage> kept;
        for (const GameMessage& m : game->Messages->m_messages)
            if (m.Date >= first && m.Date <= last)
                kept.push_back(m);
        std::vector<std::unique_ptr<gbuiButton>> buttons;
        for (size_t i = 0; i < kept.size(); ++i) {
            if (kept[i].BroadcastClass == 2)
                continue;
            sDate date = game->StartDate;
            date.AddDays(kept[i].Date);
            const std::string text = date.Format() + "\n" + kept[i].MessageStub;
            // Ids come from the place among the kept messages, so a skipped class 2 message leaves
            // a gap in them.
            auto button = std::make_unique<gbuiButton>(45000 + static_cast<int32_t>(i), style, 0.0f, 0.0f, 0.275f,
                                                       0.0667f, "", "");
            button->SetWordWrapWidth(0.25f);
            button->SetText(text.c_str());
            float tw = 0.0f, th = 0.0f;
            // The extent is asked for once the wrap width and the text are set. The numbers are
            // not used; the measuring is part of the work being timed.
            button->GetTextExtent(tw, th);
            buttons.push_back(std::move(button));
        }
        // Each line begins with one point at the left edge, at height h, which stands for value 0.
        std::vector<std::vector<ScreenPoint>> points(seriesCount, std::vector<ScreenPoint>(1, ScreenPoint{0.0f, h}));
        for (const SupportChange* c : g_subject->SupportChanges) {
            if (c->DayCount > s.endDay)
                break;
            // seriesCount means no series found yet, and the name search below runs just in that
            // case. A change for alliance 2 ends up in series 4.
            size_t series = c->SupportType == 0 ? 0 : c->SupportType == 5 ? 1 : seriesCount;
            for (size_t i = 0; series == seriesCount && i + 2 < seriesCount; ++i)
                if (game->PoliticalOrgs[i]->Name == c->Alliance)
                    series = i + 2;
            if (series == seriesCount || c->NewValue == c->OldValue)
                continue;
            const float x = static_cast<float>(c->DayCount - s.startDay) * w / static_cast<float>(s.spanDays);
            // Two points at the same x, old value then new, draw the step. Heights are measured
            // down from the top on a scale of 12, so a value of 6 lies at 0.47 - 0.235 = 0.235.
            points[series].push_back({x, h - c->OldValue * h / 12.0f});
            points[series].push_back({x, h - c->NewValue * h / 12.0f});
        }
        // The clock stops while the buttons and points still exist, so freeing them is not
        // counted.
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        benchmark::DoNotOptimize(points.data());
        benchmark::DoNotOptimize(buttons.data());
    }
}

// Null when no pane host is up or the pane under that number is of another type.
UnifiedMessagePane* MessagePane()
{
    PaneHostScreen* host = CurrentPaneHost();
    return host ? dynamic_cast<UnifiedMessagePane*>(host->GetPaneByNumber(UnifiedMessagePane::kPaneNumber)) : nullptr;
}

void BM_MessagePaneRefresh(benchmark::State& state)
{
    UnifiedMessagePane* pane = MessagePane();
    if (!pane) {
        state.SkipWithError("no message pane");
        return;
    }
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        pane->Refresh();
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
    state.counters["rows"] = static_cast<double>(pane->rows.size());
}

void BM_MessageListPlainLoop(benchmark::State& state)
{
    GameData* game = GameData::GetCurrent();
    UnifiedMessagePane* pane = MessagePane();
    if (!game || !pane) {
        state.SkipWithError("no game");
        return;
    }
    BasicControlStyle* style = pane->GetLayout().FindStyleById(UnifiedMessagePane::kRowStyleId);
    // Read once, after main has set the option, so both sides of the comparison use the same
    // setting.
    const int32_t retention = UnifiedMessagePane::RetentionDays();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        std::vector<std::unique_ptr<gbuiRadioButton>> rows;
        for (const GameMessage& m : game->Messages->m_messages) {
            // Messages run newest first, so the first one too old ends the list. At day 1825 with
            // 90 days kept, day 1735 stays and day 1734 stops the loop, which leaves 98 rows. A
            // message of day 0 is exempt from this test.
            if (m.Date != 0 && game->DayCount - m.Date > retention)
                break;
            sDate date = game->StartDate;
            date.AddDays(m.Date);
            const std::string text = date.Format() + "\n" + m.MessageStub;
            // The row's id follows from the number of rows made so far, so ids run without gaps
            // from 5000.
            auto row = std::make_unique<gbuiRadioButton>(5000 + static_cast<int32_t>(rows.size()), style, 0.0f, 0.0f,
                                                         0.29f, 0.0f, "", "");
            row->SetWordWrapWidth(0.22f);
            row->SetText(text.c_str());
            float tw = 0.0f, th = 0.0f;
            row->GetTextExtent(tw, th);
            rows.push_back(std::move(row));
        }
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        benchmark::DoNotOptimize(rows.data());
    }
}

// Matches by prefix, since the reported names carry suffixes for iterations and the like. A result
// of 0.0 means the benchmark has no entry, for instance when a filter left it out.
double TimeOf(const RatioReporter& reporter, const char* prefix)
{
    for (const auto& [name, seconds] : reporter.times)
        if (name.rfind(prefix, 0) == 0)
            return seconds;
    return 0.0;
}

}  // namespace

// Manual time, because each function times just its own section and reports it. Both sides of a
// pair use the same 20 iterations and 3 repetitions.
BENCHMARK(BM_InfoScreenBuildChart)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20)->Repetitions(3);
BENCHMARK(BM_ChartPlainLoop)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20)->Repetitions(3);
BENCHMARK(BM_MessagePaneRefresh)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20)->Repetitions(3);
BENCHMARK(BM_MessageListPlainLoop)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20)->Repetitions(3);

int main(int argc, char** argv)
{
    InitializeInterleaved(argc, argv);
    fakes::HeadlessGame::Options options;
    options.settings = fakes::WindowedSettings() + "SkipSplashScreen = 1\n";
    auto game = std::make_unique<fakes::HeadlessGame>(options);
    // Each step runs after the one before succeeded: the game starts, the two clicks go through,
    // then up to 5000 frames pass until the in-game root exists and is the screen shown.
    const bool entered = game->Started() && game->Click(MainMenuPane::kNewGame) &&
                         game->Click(ScenarioSelectorPane::kStartId) &&
                         BenchFramesUntil(*game, 5000, [&] { return InGameRoot::Get() && game->Screen() == InGameRoot::Get(); });
    GameData* data = GameData::GetCurrent();
    if (!entered || !data || !MakeFiveYears(*data)) {
        std::fprintf(stderr, "bench_info_screen: the game did not start\n%s", game->Debug().c_str());
        return 1;
    }
    // The history is in place by now, so the view opens on the five-year data.
    InGameRoot::Get()->SwitchView(InfoScreenView::kViewIndex, false);
    InfoScreenView* view = InfoScreenView::Get();
    if (!view || !view->pane) {
        std::fprintf(stderr, "bench_info_screen: no information screen\n");
        return 1;
    }
    // The same span as kDays, so the window takes in the whole history.
    view->SetTimeSpan(1825);
    view->pane->settings.selectedInterval = 4;
    view->ShowSubject(g_subject);
    // Chooses the retention that both message benchmarks run under; without an options object it
    // stays as it was.
    if (GameOptions* gameOptions = GetGameServices()->GetOptions())
        gameOptions->SetMessageRetention(2);
    g_infoGame = game.get();

    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double chart = TimeOf(reporter, kChart), chartPlain = TimeOf(reporter, kChartPlain);
    const double list = TimeOf(reporter, kMessages), listPlain = TimeOf(reporter, kMessagesPlain);
    // Prints when both halves ran, which also keeps the division away from zero. Plain 7 ms
    // against 10 ms for BuildChart gives 0.70, just on the target.
    if (chart > 0.0 && chartPlain > 0.0)
        std::printf("information screen: plain loop / BuildChart: %.2fx (target >= 0.7)\n", chartPlain / chart);
    if (list > 0.0 && listPlain > 0.0)
        std::printf("message pane: plain loop / Refresh: %.2fx (target >= 0.7)\n", listPlain / list);
    // Both pointers refer to things the game holds, so they are cleared before it is destroyed.
    g_infoGame = nullptr;
    g_subject = nullptr;
    game.reset();
    benchmark::Shutdown();
    return 0;
}
