// The city view's labels every frame: 100 neighbourhood and 500 building
// labels (buttons of the toolkit) on the ground under a city camera rig that
// turns a little every frame, each label projected and its control moved
// only when its place changed. Against it, in the same run, a plain loop
// projects the same 600 points through the same camera and moves 600 bare
// rectangles. After the run the count of control moves is checked against
// the count of projections that changed.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "CCityCamera.h"
#include "CityView.h"
#include "RatioReporter.h"
#include "gbuiButton.h"
#include "gbuiLib.h"
#include "gbuiRectangle.h"

namespace {

constexpr int kNeighborhoods = 100;
constexpr int kBuildings = 500;
constexpr int kLabels = kNeighborhoods + kBuildings;
constexpr float kTurn = 0.002f;

// The rig over the middle of a 600 x 600 city, tilted as the game starts it.
std::unique_ptr<CCityCamera> MakeRig()
{
    auto rig = std::make_unique<CCityCamera>(nullptr);
    rig->Reset();
    rig->SetZoomLimits(0.4f, 4.0f);
    rig->SetPosition(300.0f, 300.0f, 350.0f);
    rig->SetHeading(0.7853982f);
    rig->SetTilt(-1.134464f);
    rig->SetZoom(1.0f);
    rig->ApplyMovement(0.0f, true);
    return rig;
}

NiPoint3 LabelPoint(int i) { return NiPoint3(float(i % 25) * 24.0f + 12.0f, float(i / 25) * 24.0f + 12.0f, 0.0f); }

struct LabelSet {
    LabelSet()
    {
        for (int i = 0; i < kLabels; ++i) {
            auto* control = new gbuiButton(i < kNeighborhoods ? 1000 + i : 2000 + i, nullptr, 0.0f, 0.0f, 0.05f,
                                           0.02f, nullptr, nullptr);
            controls.emplace_back(control);
            NeighborhoodLabel* label = i < kNeighborhoods ? new NeighborhoodLabel() : new BuildingLabel();
            label->control = control;
            label->point = LabelPoint(i);
            labels.emplace_back(label);
        }
    }
    std::vector<std::unique_ptr<gbuiButton>> controls;
    std::vector<std::unique_ptr<NeighborhoodLabel>> labels;
};

int64_t g_moves = 0;
int64_t g_changes = 0;

void BM_Labels(benchmark::State& state)
{
    LabelSet set;
    auto rig = MakeRig();
    float time = 0.0f;
    int64_t moves = 0;
    for (auto _ : state) {
        rig->AddHeading(kTurn);
        rig->ApplyMovement(time += 0.016f, false);
        const NiCamera* camera = rig->GetCamera();
        for (auto& label : set.labels)
            moves += label->UpdatePosition(camera, false) ? 1 : 0;
    }
    g_moves = moves;
    state.SetItemsProcessed(state.iterations() * kLabels);
}

// The same projections and moves with nothing around them.
void BM_Labels_PlainLoop(benchmark::State& state)
{
    std::vector<NiPointer<gbuiRectangle>> marks;
    std::vector<NiPoint3> points;
    std::vector<float> lastX(kLabels, -1.0f), lastY(kLabels, -1.0f);
    for (int i = 0; i < kLabels; ++i) {
        marks.push_back(new gbuiRectangle(0.0f, 0.0f, 0.05f, 0.02f, 0.0f, NiColorA(0, 0, 0, 1), 8, 1.0f, 1.0f,
                                          nullptr, 0, 0, 0, 0));
        points.push_back(LabelPoint(i));
    }
    auto rig = MakeRig();
    float time = 0.0f;
    int64_t changes = 0;
    for (auto _ : state) {
        rig->AddHeading(kTurn);
        rig->ApplyMovement(time += 0.016f, false);
        const NiCamera& camera = *rig->GetCamera();
        for (int i = 0; i < kLabels; ++i) {
            float x = 0.0f, y = 0.0f;
            if (!ProjectToScreen(camera, points[size_t(i)], x, y))
                continue;
            y = 1.0f - y;
            if (x == lastX[size_t(i)] && y == lastY[size_t(i)])
                continue;
            lastX[size_t(i)] = x;
            lastY[size_t(i)] = y;
            marks[size_t(i)]->SetPosition(x, y, 0.0f, false);
            ++changes;
        }
    }
    g_changes = changes;
    state.SetItemsProcessed(state.iterations() * kLabels);
}

BENCHMARK(BM_Labels)->Iterations(2000);
BENCHMARK(BM_Labels_PlainLoop)->Iterations(2000);

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    PrintRatio(reporter, "BM_Labels/iterations:2000", "BM_Labels_PlainLoop/iterations:2000",
               "600 labels a frame against a plain projection loop (target 0.5x)");
    std::printf("control moves %lld, changed projections %lld: %s\n", static_cast<long long>(g_moves),
                static_cast<long long>(g_changes), g_moves == g_changes ? "equal" : "DIFFERENT");
    benchmark::Shutdown();
    gbuiLib::Destroy();
    return g_moves == g_changes ? 0 : 1;
}
