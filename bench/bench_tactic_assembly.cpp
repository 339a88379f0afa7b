// The tactic assembly strip's Refresh with 200 movement characters to
// survey, against one plain pass of the survey's assessment over the same
// characters; the ratio is printed beside its target. The game runs as the
// screen tests' headless fixture runs it, with a ready tactic in the record.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

#include "Building.h"
#include "CTacticUnderConstruction.h"
#include "Character.h"
#include "GameData.h"
#include "HeadlessGame.h"
#include "InGameRoot.h"
#include "MainMenuScreen.h"
#include "PaneHost.h"
#include "RatioReporter.h"
#include "ScenarioSelector.h"
#include "SurveyScreen.h"
#include "Tactic.h"
#include "TacticAssembly.h"

namespace {

// Times two loops over one prepared game. The setup in main starts a headless game, fills in the
// tactic record and tops up the characters before the benchmarks run, because neither loop
// prepares anything itself. One reaches the game through g_assembly, the other through
// GameData::GetCurrent(). Afterwards the two reported times are picked out by benchmark name and
// divided.
constexpr const char* kRefresh = "BM_AssemblyRefresh";
constexpr const char* kPass = "BM_AssessmentPass";
constexpr int kSurveyed = 200;

TacticAssembly* g_assembly = nullptr;

// Clicks through to a new game, then steps one frame at a time until the in-game root exists and
// is the current screen. A failed click or frame, or 5000 frames without arriving, gives false.
bool EnterAssemblySample(fakes::HeadlessGame& game)
{
    if (!game.Started() || !game.Click(MainMenuPane::kNewGame) || !game.Click(ScenarioSelectorPane::kStartId))
        return false;
    for (int i = 0; i < 5000; ++i) {
        if (InGameRoot::Get() && game.Screen() == InGameRoot::Get())
            return true;
        if (!game.Frames(1))
            break;
    }
    return false;
}

// Uses the same test as the assessment pass, so the count is the number of characters that pass
// assesses.
int SurveyedCount(const GameData& game)
{
    int n = 0;
    for (size_t i = 0; i < game.Characters.size(); ++i)
        n += SurveyScreen::IsSurveyed(game, static_cast<int32_t>(i)) ? 1 : 0;
    return n;
}

// Free movement characters with attributes spread over every band, until
// `kSurveyed` are asked; the game owns them.
void AddSurveyedCharacters(GameData& game, const Character& model)
{
    // Starting at the present count adds only the shortfall: with 12 already surveyed, i runs from
    // 12 to 199 and 188 are added. With 200 or more, none are.
    for (int i = SurveyedCount(game); i < kSurveyed; ++i) {
        auto* c = new Character();
        c->Name = "Bench Person " + std::to_string(i);
        c->Allegiance = game.ActiveAlliance;
        c->Status = 1;
        c->CulturalLabelIndices = model.CulturalLabelIndices;
        // Each multiplier shares no factor with its modulus, so every remainder turns up. For i =
        // 12: Will 3, Enthusiasm 2 + 36 % 8 = 6, EconRating 1 + 60 % 9 = 7, CivicDuty 84 % 10 = 4.
        c->Will = 3 + i % 6;
        c->Enthusiasm = 2 + (i * 3) % 8;
        c->EconRating = 1 + (i * 5) % 9;
        c->CivicDuty = (i * 7) % 10;
        c->PoliticalAmbition = 1 + i % 8;
        c->ViolenceUnwillingness = 1 + (i * 2) % 9;
        c->DomesticOpinionSensitivity = 3 + i % 7;
        game.Characters.push_back(c);
    }
}

void BM_AssemblyRefresh(benchmark::State& state)
{
    for (auto _ : state)
        g_assembly->Refresh();
    benchmark::DoNotOptimize(g_assembly->surveyRow);
}

void BM_AssessmentPass(benchmark::State& state)
{
    GameData& game = *GameData::GetCurrent();
    std::string reasons;
    for (auto _ : state) {
        int32_t sum = 0;
        for (size_t i = 0; i < game.Characters.size(); ++i) {
            const auto index = static_cast<int32_t>(i);
            if (!SurveyScreen::IsSurveyed(game, index))
                continue;
            reasons.clear();
            sum += SurveyScreen::AssessCharacter(index, game, reasons);
        }
        // Using the sum keeps the compiler from discarding the assessments.
        benchmark::DoNotOptimize(sum);
    }
}

}  // namespace

// Repetitions in a random order, each kind compared by its median.
BENCHMARK(BM_AssemblyRefresh)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_AssessmentPass)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

int main(int argc, char** argv)
{
    InitializeInterleaved(argc, argv);
    fakes::HeadlessGame::Options options;
    options.settings = fakes::WindowedSettings() + "SkipSplashScreen = 1\n";
    auto game = std::make_unique<fakes::HeadlessGame>(options);
    GameData* data = nullptr;
    PaneHostScreen* host = nullptr;
    if (EnterAssemblySample(*game)) {
        data = GameData::GetCurrent();
        host = InGameRoot::Get()->GetPaneHost();
    }
    const int32_t mira = data ? data->FindCharacterWithIndex("Mira Solvane") : -1;
    if (host)
        g_assembly = dynamic_cast<TacticAssembly*>(host->GetPaneByNumber(TacticAssembly::kPaneNumber));
    // A pane is looked up only through a host, and a host only once the game was entered, so past
    // this check data is not null either.
    if (!g_assembly || mira < 0) {
        std::fprintf(stderr, "bench_tactic_assembly: the Sample game did not start\n%s", game->Debug().c_str());
        return 1;
    }
    CTacticUnderConstruction& record = data->TacticUnderConstruction;
    record.Reset();
    record.selectedCharacter = data->Characters[static_cast<size_t>(mira)];
    record.selectedTacticFromMasterList = data->FindTacticPrototype("Mass Protest");
    record.selectedTactic = "Mass Protest";
    record.targetBuilding = data->FindBuilding("Vellamar University");
    // Comes after the selection, since the new characters copy the selected one's cultural labels.
    AddSurveyedCharacters(*data, *record.selectedCharacter);
    // Added characters are not checked one by one, so the recount must match exactly; a game that
    // began with more than 200 also stops here.
    if (!IsTacticUnderConstructionReady(record) || SurveyedCount(*data) != kSurveyed) {
        std::fprintf(stderr, "bench_tactic_assembly: no ready tactic over %d characters\n", kSurveyed);
        return 1;
    }

    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    double ours = 0.0;
    double peer = 0.0;
    for (const auto& [name, seconds] : reporter.times) {
        // Matched by prefix, as run names can carry options after the function name.
        if (name.rfind(kRefresh, 0) == 0)
            ours = seconds;
        else if (name.rfind(kPass, 0) == 0)
            peer = seconds;
    }
    // The pass is on top, so higher is better: 90 us against a 100 us Refresh prints 0.90x.
    if (ours > 0.0 && peer > 0.0)
        std::printf("tactic assembly: assessment pass / Refresh: %.2fx (target >= 0.9)\n", peer / ours);
    // The record lies inside the game's data, so it is reset before the game is destroyed.
    record.Reset();
    g_assembly = nullptr;
    game.reset();
    benchmark::Shutdown();
    return 0;
}
