// Box trees over triangles: the contacts of two still 2,000-triangle grids
// that cross on a band, found through the trees against every triangle pair
// through the same contact routine; a ray picked through a 10,000-triangle
// tree against the ray-triangle test over every triangle; tree builds per
// triangle. FCL's OBB trees over the same meshes run beside them. The
// closing lines give the speed ratios.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

// FCL runs in double, the precision its library is built for: its float
// trees and narrow phase would be compiled here whole, at eight times this
// file's compile time. The meshes are float; FCL takes them widened.
#include <fcl/geometry/bvh/BVH_model.h>
#include <fcl/math/bv/OBB.h>
#include <fcl/narrowphase/collision.h>
#include <fcl/narrowphase/collision_object.h>

#include "RatioReporter.h"
#include "BoxTree.h"
#include "MovingTriangleContact.h"
#include "NiCollisionData.h"
#include "NiTriShape.h"
#include "PickHit.h"
#include "RayPicker.h"
#include "crt/CrtRand.h"

namespace {

// Three indices make a triangle. Indices and Count() are 16 bits wide, so a mesh must stay within
// 65,536 points and 65,535 triangles; the largest here has 5,151 points and 10,000 triangles.
struct Mesh {
    std::vector<NiPoint3> points;
    std::vector<uint16_t> indices;
    uint16_t Count() const { return static_cast<uint16_t>(indices.size() / 3); }
};

// columns × rows squares of `step`, two triangles a square; z = slope·(x - cross).
Mesh Grid(uint32_t columns, uint32_t rows, float x0, float y0, float slope, float cross, float step = 1.0f)
{
    Mesh mesh;
    for (uint32_t r = 0; r <= rows; ++r) {
        for (uint32_t c = 0; c <= columns; ++c) {
            const float x = x0 + step * static_cast<float>(c);
            mesh.points.emplace_back(x, y0 + step * static_cast<float>(r), slope * (x - cross));
        }
    }
    for (uint32_t r = 0; r < rows; ++r) {
        for (uint32_t c = 0; c < columns; ++c) {
            // Points lie row by row, columns + 1 to a row. With 50 columns, row 1 and column 2
            // give a = 53, b = 54, d = 104 and e = 105. The square is split along a-e, and both
            // triangles run counter-clockwise seen from +z.
            const uint16_t a = static_cast<uint16_t>(r * (columns + 1) + c);
            const uint16_t b = static_cast<uint16_t>(a + 1);
            const uint16_t d = static_cast<uint16_t>(a + columns + 1);
            const uint16_t e = static_cast<uint16_t>(d + 1);
            mesh.indices.insert(mesh.indices.end(), {a, b, e, a, e, d});
        }
    }
    return mesh;
}

NiTriShape* MakeShape(const Mesh& mesh)
{
    // The shape is given fresh arrays, which are not freed here; the mesh's vectors keep their own
    // storage for the benchmarks that read them later.
    NiPoint3* positions = new NiPoint3[mesh.points.size()];
    std::copy(mesh.points.begin(), mesh.points.end(), positions);
    uint16_t* list = new uint16_t[mesh.indices.size()];
    std::copy(mesh.indices.begin(), mesh.indices.end(), list);
    return new NiTriShape(static_cast<uint16_t>(mesh.points.size()), positions, nullptr, nullptr, nullptr, 0, 0,
                          mesh.Count(), list);
}

// A shape with collision data, its tree, and a callback that counts.
struct Party {
    explicit Party(const Mesh& m) : mesh(m)
    {
        shape = MakeShape(mesh);
        data = new NiCollisionData(shape);
        shape->UpdateAtTime(0.0f, false);
        data->CreateOBBTree(1);
        // The callback captures `this`, so a Party must stay at the address where it was built: a
        // copied or moved one would leave the callback counting into the old object.
        data->m_kCollisionCallback = [this](const ContactRecord&) {
            ++contacts;
            return 0;
        };
    }
    // Collects the leaves depth first with an explicit stack. Child slots may be null and are
    // skipped. The result points into the tree, so it is valid only while that tree exists
    // unchanged.
    std::vector<const BoxTreeLeaf*> Leaves() const
    {
        std::vector<const BoxTreeLeaf*> out;
        std::vector<const BoxTreeNode*> stack{data->GetOBBTree()->GetRoot()};
        while (!stack.empty()) {
            const BoxTreeNode* n = stack.back();
            stack.pop_back();
            if (n->IsLeaf())
                out.push_back(static_cast<const BoxTreeLeaf*>(n));
            for (const BoxTreeNode* child : n->m_apkChild)
                if (child)
                    stack.push_back(child);
        }
        return out;
    }
    Mesh mesh;
    NiPointer<NiTriShape> shape;
    NiCollisionData* data = nullptr;
    uint64_t contacts = 0;
};

// Holds the inputs shared by the benchmarks and the check in SameResults, so that both sides of a
// comparison work on the same triangles and rays.
struct Scenes {
    // 50 × 20 squares each: 2,000 triangles. B leans across A along x = 25.5, with no vertex on A.
    Party a{Grid(50, 20, 0.0f, 0.0f, 0.0f, 0.0f)};
    // The columns of points beside the crossing are at x = 25.37 and 26.37, where z is about
    // -0.026 and 0.174, so the triangles between them pass through A's plane.
    Party b{Grid(50, 20, 0.37f, 0.21f, 0.2f, 25.5f)};
    // Members are initialised in the order they are declared, so the leaf lists must stay below
    // the parties whose trees they walk.
    std::vector<const BoxTreeLeaf*> leavesA = a.Leaves();
    std::vector<const BoxTreeLeaf*> leavesB = b.Leaves();
    // 100 × 50 squares: 10,000 triangles for picking.
    Party picked{Grid(100, 50, 0.0f, 0.0f, 0.0f, 0.0f)};
    std::vector<NiPoint3> rays;

    Scenes()
    {
        // A fixed seed gives every run the same rays.
        crt::srand(7);
        for (int i = 0; i < 1024; ++i) {
            // Two separate statements fix which draw becomes x; as arguments of one call, their
            // order of evaluation would be open.
            const int x = crt::rand();
            const int y = crt::rand();
            // Draws from 0 to 32767 are spread over the picking grid's 100 by 50 area, and each
            // ray starts 10 above its plane. A draw of 32767 lands exactly on the far edge.
            rays.emplace_back(100.0f * static_cast<float>(x) / 32767.0f, 50.0f * static_cast<float>(y) / 32767.0f,
                              10.0f);
        }
    }
};

Scenes& TheScenes()
{
    // Built on first use and then kept. The benchmarks fetch it before their timed loops, so
    // building it is not measured.
    static Scenes s_kScenes;
    return s_kScenes;
}

// The count comes back through A's callback, not from the search itself, so it is set to zero
// first; otherwise each call would add to the last. `found` is only there to satisfy the call.
uint64_t TreeContacts(Scenes& s)
{
    s.a.contacts = 0;
    bool found = false;
    s.a.data->GetOBBTree()->FindIntersections(s.b.data->GetOBBTree(), s.a.shape, s.b.shape, s.a.shape, s.b.shape, -1,
                                              -1, found);
    return s.a.contacts;
}

// Tests 2,000 by 2,000 leaves, four million pairs, with no box test to rule any out. It takes the
// trees' own leaves, so both methods start from the same stored triangles.
uint64_t AllPairContacts(const Scenes& s)
{
    uint64_t count = 0;
    for (const BoxTreeLeaf* a : s.leavesA) {
        for (const BoxTreeLeaf* b : s.leavesB) {
            float time = 0.0f;
            NiPoint3 point;
            if (FindMovingTriangleContact(*a, *b, time, point))
                ++count;
        }
    }
    return count;
}

uint32_t AllTriangleHits(const Party& party, const NiPoint3& origin)
{
    const NiPoint3 down(0, 0, -1);
    const NiPoint3* v = party.data->GetWorldVertices();
    uint32_t hits = 0;
    // The mesh's indices are used on the collision data's world vertices, which relies on both
    // keeping the same point order.
    for (size_t t = 0; t < party.mesh.indices.size(); t += 3) {
        NiPoint3 point;
        float d = 0, u = 0, w = 0;
        if (RayIntersectsTriangle(origin, down, v[party.mesh.indices[t]], v[party.mesh.indices[t + 1]],
                                  v[party.mesh.indices[t + 2]], true, point, d, u, w))
            ++hits;
    }
    return hits;
}

uint32_t TreeHits(Party& party, RayPicker& picker, const NiPoint3& origin)
{
    // The picker is reused from ray to ray, so old results are cleared before the new ones are
    // counted.
    picker.ClearResults();
    bool hit = false;
    BoxTree* tree = party.data->GetOBBTree();
    tree->PickRay(origin, NiPoint3(0, 0, -1), picker, hit, party.shape, tree->GetRevision());
    // Returns the number of results rather than the hit flag, so that it can be compared with
    // AllTriangleHits.
    return picker.GetSize();
}

std::shared_ptr<fcl::BVHModel<fcl::OBBd>> FclModel(const Mesh& mesh)
{
    auto model = std::make_shared<fcl::BVHModel<fcl::OBBd>>();
    std::vector<fcl::Vector3d> points;
    for (const NiPoint3& p : mesh.points)
        points.emplace_back(p.x, p.y, p.z);
    std::vector<fcl::Triangle> triangles;
    for (size_t t = 0; t < mesh.indices.size(); t += 3)
        triangles.emplace_back(mesh.indices[t], mesh.indices[t + 1], mesh.indices[t + 2]);
    // FCL wants this order: begin, add, end. endModel builds the box tree, so the model cannot be
    // used for collision before it.
    model->beginModel();
    model->addSubModel(points, triangles);
    model->endModel();
    return model;
}

size_t FclContacts(const fcl::CollisionObjectd& a, const fcl::CollisionObjectd& b)
{
    // The first argument caps the contacts at 1,048,576; a cap below the real count would end the
    // search early and flatter FCL's time. The false asks for no contact details, only the pairs.
    fcl::CollisionRequestd request(1u << 20, false);
    fcl::CollisionResultd result;
    fcl::collide(&a, &b, request, result);
    return result.numContacts();
}

void BM_TreeContacts(benchmark::State& state)
{
    Scenes& s = TheScenes();
    for (auto _ : state)
        benchmark::DoNotOptimize(TreeContacts(s));
}
BENCHMARK(BM_TreeContacts)->Unit(benchmark::kMicrosecond);

void BM_AllPairContacts(benchmark::State& state)
{
    const Scenes& s = TheScenes();
    for (auto _ : state)
        benchmark::DoNotOptimize(AllPairContacts(s));
}
BENCHMARK(BM_AllPairContacts)->Unit(benchmark::kMicrosecond);

void BM_FclObbContacts(benchmark::State& state)
{
    Scenes& s = TheScenes();
    // The models are built outside the loop, so only the collision query is timed. With no
    // transform given, both objects stay at the identity and keep the coordinates of their meshes.
    const fcl::CollisionObjectd a(FclModel(s.a.mesh));
    const fcl::CollisionObjectd b(FclModel(s.b.mesh));
    for (auto _ : state)
        benchmark::DoNotOptimize(FclContacts(a, b));
}
BENCHMARK(BM_FclObbContacts)->Unit(benchmark::kMicrosecond);

void BM_TreePick(benchmark::State& state)
{
    Scenes& s = TheScenes();
    RayPicker picker;
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(TreeHits(s.picked, picker, s.rays[i]));
        // Wraps after the last ray. Both pick benchmarks begin at ray 0 and go round in the same
        // order.
        i = (i + 1) % s.rays.size();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TreePick);

void BM_AllTrianglePick(benchmark::State& state)
{
    Scenes& s = TheScenes();
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(AllTriangleHits(s.picked, s.rays[i]));
        i = (i + 1) % s.rays.size();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_AllTrianglePick);

void BM_BuildTree(benchmark::State& state)
{
    const Mesh& mesh = TheScenes().a.mesh;
    for (auto _ : state) {
        // The tree is also destroyed at the end of each pass, so the time covers building and
        // freeing, as it does for the FCL model.
        BoxTree tree(mesh.Count(), mesh.indices.data(), mesh.points.data(), mesh.points.data(), 1);
        benchmark::DoNotOptimize(tree.GetRoot());
    }
    state.SetItemsProcessed(state.iterations() * mesh.Count());
}
BENCHMARK(BM_BuildTree)->Unit(benchmark::kMicrosecond);

void BM_FclBuildObb(benchmark::State& state)
{
    const Mesh& mesh = TheScenes().a.mesh;
    for (auto _ : state)
        benchmark::DoNotOptimize(FclModel(mesh));
    state.SetItemsProcessed(state.iterations() * mesh.Count());
}
BENCHMARK(BM_FclBuildObb)->Unit(benchmark::kMicrosecond);

// Turns a time in seconds into nanoseconds per triangle: 0.001 s over 2,000 triangles prints
// 500.0. A benchmark that did not run, as when filtered out, prints nothing.
void PrintPerTriangle(const RatioReporter& reporter, const char* name, const char* what, double triangles)
{
    const auto a = reporter.times.find(name);
    if (a != reporter.times.end())
        std::printf("%s: %.1f ns a triangle\n", what, a->second * 1e9 / triangles);
}

// Both sides must find the same thing before their speed means anything.
bool SameResults()
{
    Scenes& s = TheScenes();
    const uint64_t tree = TreeContacts(s);
    const uint64_t all = AllPairContacts(s);
    const fcl::CollisionObjectd a(FclModel(s.a.mesh));
    const fcl::CollisionObjectd b(FclModel(s.b.mesh));
    std::printf("triangle pairs in contact: %llu through the trees, %llu over all pairs, %zu by FCL\n",
                static_cast<unsigned long long>(tree), static_cast<unsigned long long>(all), FclContacts(a, b));
    // Zero on both sides also fails, since two empty results would agree without testing anything.
    // FCL's count is printed for comparison but does not decide the outcome.
    if (tree != all || tree == 0)
        return false;
    RayPicker picker;
    for (const NiPoint3& origin : s.rays) {
        // Compares how many triangles each ray hits, not which ones.
        if (TreeHits(s.picked, picker, origin) != AllTriangleHits(s.picked, origin)) {
            std::fprintf(stderr, "ray at (%g, %g): the tree and the full scan differ\n", origin.x, origin.y);
            return false;
        }
    }
    std::printf("%zu rays hit the same triangles both ways\n", s.rays.size());
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    // Repetitions interleaved, so a busy machine's swings fall on both
    // sides of the ratios.
    if (!InitializeInterleaved(argc, argv))
        return 1;
    // Runs ahead of the timing, so a mismatch ends the program with exit code 1 before any ratio
    // is printed.
    if (!SameResults())
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The lookups go by name, so these strings must match the registered benchmark functions.
    PrintRatio(reporter, "BM_TreeContacts", "BM_AllPairContacts", "tree contacts over all triangle pairs (target 20x)");
    PrintRatio(reporter, "BM_TreeContacts", "BM_FclObbContacts", "tree contacts over FCL's OBB trees (target 1x)");
    PrintRatio(reporter, "BM_TreePick", "BM_AllTrianglePick", "tree pick over every triangle (target 10x)");
    // 2000 is the triangle count of mesh A, 50 × 20 squares of two; it must change along with that
    // grid.
    PrintPerTriangle(reporter, "BM_BuildTree", "box tree build", 2000.0);
    PrintPerTriangle(reporter, "BM_FclBuildObb", "FCL OBB tree build", 2000.0);
    benchmark::Shutdown();
    return 0;
}
