// Culling a city's worth of small objects every frame: 10,000 objects in a
// level-4 quad tree of side 4,096, against the same objects under one plain
// node, with a camera looking down on about a tenth of the square. Prints
// the ratio (target at least 3).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "CQTreeNode.h"
#include "NiCamera.h"
#include "NiFrustum.h"
#include "RatioReporter.h"
#include "platform/crt/CrtRand.h"

namespace {

constexpr int kObjects = 10000;
constexpr float kSide = 4096.0f;
constexpr int32_t kLevel = 4;
// With a centre at most 2,045 from the middle on either axis, a radius of 3 keeps an object's
// sphere within the square's edge at 2,048.
constexpr float kRadius = 3.0f;

// A scene object that counts the cull passes that find it visible.
class Counted : public NiNode {
public:
    void OnVisible(NiCamera*) override { ++m_uiSeen; }
    uint32_t m_uiSeen = 0;
};

NiBound BoundAt(float x, float y)
{
    NiBound b;
    b.m_kCenter = NiPoint3(x, y, 0.0f);
    b.m_fRadius = kRadius;
    return b;
}

struct Scene {
    NiPointer<CQTreeNode> tree = new CQTreeNode;
    NiPointer<NiNode> plain = new NiNode(kObjects);
    std::vector<NiPointer<Counted>> inTree;
    std::vector<NiPointer<Counted>> inPlain;
    NiPointer<NiCamera> camera = new NiCamera;

    Scene()
    {
        tree->BuildChildren(kLevel, 0.0f, 0.0f, kSide);
        // The fixed seed puts the objects in the same places on every run, so results from
        // different runs compare.
        crt::srand(4096);
        for (int i = 0; i < kObjects; ++i) {
            // The two draws are separate statements because the order in which function arguments
            // are evaluated is unspecified; here x takes the first number and y the second.
            const int rx = crt::rand();
            const int ry = crt::rand();
            const float x = (static_cast<float>(rx) / crt::RAND_MAX_VALUE - 0.5f) * (kSide - 2.0f * kRadius);
            const float y = (static_cast<float>(ry) / crt::RAND_MAX_VALUE - 0.5f) * (kSide - 2.0f * kRadius);
            const NiBound bound = BoundAt(x, y);
            // Each position gets two objects with the same bound, one for the tree and one for the
            // plain node, so the two sides cull equal work and keep separate counts.
            inTree.emplace_back(new Counted);
            inTree.back()->SetWorldBound(bound);
            tree->InsertObject(inTree.back(), bound);
            inPlain.emplace_back(new Counted);
            inPlain.back()->SetWorldBound(bound);
            plain->AddChildNode(inPlain.back());
        }
        // The radius is 3,072, more than the 2,896 from the square's middle to a corner.
        NiBound all;
        all.m_fRadius = kSide * 0.75f;
        plain->SetWorldBound(all);

        // Straight down from 1,000 above a point off the centre; the view
        // is about 1,300 on a side, a tenth of the square.
        camera->SetTranslate(NiPoint3(700.0f, -500.0f, 1000.0f));
        // Taken row by row, the columns are the view direction (0, 0, -1), up (0, 1, 0) and right
        // (1, 0, 0).
        camera->SetRotate(Matrix3x3(0, 0, 1, 0, 1, 0, -1, 0, 0));
        NiFrustum frustum;
        // The sides are given at distance 1: from 1,000 up, 0.6475 reaches 647.5 each way, and
        // 1,295 squared is 10.0 % of 4,096 squared.
        frustum.m_fLeft = -0.6475f;
        frustum.m_fRight = 0.6475f;
        frustum.m_fTop = 0.6475f;
        frustum.m_fBottom = -0.6475f;
        frustum.m_fNear = 1.0f;
        frustum.m_fFar = 5000.0f;
        camera->SetViewFrustum(frustum);
        camera->UpdateAtTime(0.0f, false);
    }

    static uint32_t Seen(const std::vector<NiPointer<Counted>>& objects)
    {
        uint32_t n = 0;
        for (const NiPointer<Counted>& o : objects)
            n += o->m_uiSeen;
        return n;
    }
};

Scene& TheScene()
{
    // Built on the first call and shared by both benchmarks. They call this before their timed
    // loop, so building the scene is not measured.
    static Scene s_kScene;
    return s_kScene;
}

void Cull(benchmark::State& state, NiAVObject* root, const std::vector<NiPointer<Counted>>& objects)
{
    Scene& scene = TheScene();
    // The objects' counts are not reset between runs, so the passes of this run are found as a
    // difference.
    const uint32_t before = Scene::Seen(objects);
    for (auto _ : state)
        root->CullAgainstCamera(scene.camera);
    const uint32_t seen = Scene::Seen(objects) - before;
    state.counters["visible"] = static_cast<double>(seen) / static_cast<double>(state.iterations());
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kObjects);
}

void BM_CullQuadTree(benchmark::State& state) { Cull(state, TheScene().tree, TheScene().inTree); }
void BM_CullPlainNode(benchmark::State& state) { Cull(state, TheScene().plain, TheScene().inPlain); }

}  // namespace

BENCHMARK(BM_CullQuadTree)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CullPlainNode)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto tree = reporter.times.find("BM_CullQuadTree");
    const auto plain = reporter.times.find("BM_CullPlainNode");
    // A benchmark filter on the command line can leave either time out, and then no ratio is
    // printed.
    if (tree != reporter.times.end() && plain != reporter.times.end() && tree->second > 0.0)
        std::printf("cull time under one node / in the quad tree: %.2f (target at least 3)\n",
                    plain->second / tree->second);
    benchmark::Shutdown();
    return 0;
}
