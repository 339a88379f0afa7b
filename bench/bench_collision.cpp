// Collision queries per second: point-box and segment-box squared distances
// against FCL's sphere-box and capsule-box distances on the same random
// shapes, and the box-capsule and sphere-triangle finds against scanning the
// same gap at 64 even times. The closing lines give the speed ratios.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

// FCL runs in double, the precision its library is built for: its float
// narrow phase would be compiled here whole, at twenty times this file's
// compile time. Our shapes are float; FCL takes them widened.
#include <fcl/geometry/shape/box.h>
#include <fcl/geometry/shape/capsule.h>
#include <fcl/geometry/shape/sphere.h>
#include <fcl/narrowphase/distance.h>

#include "RatioReporter.h"
#include "BoxGap.h"
#include "BoxVolume.h"
#include "CapsuleVolume.h"
#include "NiCollisionModule.h"
#include "PairTests.h"
#include "SphereVolume.h"
#include "SqrDistance.h"
#include "crt/CrtRand.h"

namespace {

// Times queries on one fixed set of random shape pairs, built on first use and shared by the
// benchmarks and by the agreement check. Each benchmark walks the pairs by index, and the FCL ones
// first convert our shapes outside the timed loop. main compares the two libraries' capsule-box
// distances before timing anything and stops if they differ. It then runs the benchmarks through a
// reporter that keeps their times, and prints ratios by benchmark name. The find benchmarks start
// the collision module themselves, and main shuts it down after the last run.
constexpr int kShapes = 1024;
constexpr int kScanSteps = 64;

float RandomFloat(float lo, float hi)
{
    const int draw = crt::rand();
    // Both ends can occur: a draw of 0 gives lo and a draw of RAND_MAX_VALUE gives hi. Each call
    // advances crt's shared generator, so adding or moving a call changes every shape drawn after
    // it.
    return lo + (hi - lo) * static_cast<float>(draw) / static_cast<float>(crt::RAND_MAX_VALUE);
}

NiPoint3 RandomPoint(float extent)
{
    // Separate statements fix the order of the draws as x, y, z; C++ leaves the order of
    // evaluating constructor arguments in parentheses unspecified.
    const float x = RandomFloat(-extent, extent);
    const float y = RandomFloat(-extent, extent);
    const float z = RandomFloat(-extent, extent);
    return NiPoint3(x, y, z);
}

NiPoint3 RandomUnit()
{
    NiPoint3 v;
    do {
        // Points closer than 0.1 to the origin (squared length under 0.01) are drawn again, since
        // dividing by so short a length would magnify rounding error or divide by zero.
        v = RandomPoint(1.0f);
    } while (v.SquaredLength() < 0.01f);
    v.NormalizeInPlace();
    return v;
}

// A right-handed frame whose third axis is the given unit vector.
void FrameAround(const NiPoint3& z, NiPoint3& x, NiPoint3& y)
{
    // The helper must not be nearly parallel to z, or their cross product would vanish. With |z.x|
    // under 0.9 the product with the first axis is at least 0.43 long; otherwise |z.y| is at most
    // 0.44 and the second axis gives at least 0.9.
    const NiPoint3 helper = std::fabs(z.x) < 0.9f ? NiPoint3(1, 0, 0) : NiPoint3(0, 1, 0);
    helper.NormalizedCrossProduct(x, z);
    x.NormalizeInPlace();
    // z and x are perpendicular unit vectors, so y comes out with unit length and needs no
    // normalising.
    z.CrossProduct(y, x);
}

// Parallel arrays: index i in each belongs to test pair i, and triangle i starts at triangles[3 *
// i]. A loop that skipped one push would shift the later pairs.
struct Shapes {
    std::vector<BoxVolume> boxes;
    std::vector<Parallelepiped> corners;
    std::vector<SphereVolume> spheres;
    std::vector<CapsuleVolume> capsules;
    std::vector<NiPoint3> velocities;
    std::vector<NiPoint3> triangles;  // three vertices each

    Shapes()
    {
        // The fixed seed gives the same shapes on every run, so times from two runs of one build
        // can be compared.
        crt::srand(2026);
        for (int i = 0; i < kShapes; ++i) {
            const NiPoint3 a0 = RandomUnit();
            NiPoint3 a1, a2;
            FrameAround(a0, a1, a2);
            const NiPoint3 extents(RandomFloat(0.5f, 2.0f), RandomFloat(0.5f, 2.0f), RandomFloat(0.5f, 2.0f));
            // a0 goes last because FrameAround made it the third axis of the frame. In the order
            // a1, a2, a0 the axes are right-handed, as a rotation matrix needs; another order
            // could give a reflection.
            boxes.emplace_back(extents, RandomPoint(1.0f), a1, a2, a0);
            // The same box in a second form: our distance functions read the corner form, while
            // the FCL side is built from m_kBox.
            corners.push_back(BoxCorners(boxes.back().m_kBox));
            spheres.emplace_back(RandomFloat(0.2f, 1.0f), RandomPoint(6.0f));
            const float radius = RandomFloat(0.2f, 0.8f);
            // The extent is half the capsule's length with its round cap included, so it must
            // exceed the radius. With radius 0.5 and extent 1.5 the inner segment is 2 * (1.5 -
            // 0.5) = 2 long.
            capsules.emplace_back(radius, radius + RandomFloat(0.2f, 2.0f), RandomPoint(6.0f), RandomUnit());
            velocities.push_back(RandomPoint(8.0f));
            triangles.push_back(RandomPoint(3.0f));
            triangles.push_back(RandomPoint(3.0f));
            triangles.push_back(RandomPoint(3.0f));
        }
    }
};

const Shapes& TheShapes()
{
    // Built at the first call, which main makes through SameDistances, so generating the shapes
    // falls outside the timings. Callers get a const reference and copy what they need to hand out
    // as mutable.
    static const Shapes shapes;
    return shapes;
}

fcl::Transform3d BoxTransform(const OrientedBox& box)
{
    fcl::Transform3d tf = fcl::Transform3d::Identity();
    for (int i = 0; i < 3; ++i) {
        // Column i of the rotation is box axis i in world space, so the transform takes box
        // coordinates to world coordinates. Writing the axes as rows would give the inverse
        // rotation.
        tf.linear()(0, i) = box.m_akAxis[i].x;
        tf.linear()(1, i) = box.m_akAxis[i].y;
        tf.linear()(2, i) = box.m_akAxis[i].z;
    }
    tf.translation() = fcl::Vector3d(box.m_kCenter.x, box.m_kCenter.y, box.m_kCenter.z);
    return tf;
}

fcl::Transform3d CapsuleTransform(const CapsuleVolume& capsule)
{
    NiPoint3 x, y;
    // FCL's capsule lies along its local z axis, so the capsule's axis must become the third
    // column. The other two may point anywhere around it, because the shape is round.
    FrameAround(capsule.m_kAxis, x, y);
    fcl::Transform3d tf = fcl::Transform3d::Identity();
    const NiPoint3 axes[3] = {x, y, capsule.m_kAxis};
    for (int i = 0; i < 3; ++i) {
        tf.linear()(0, i) = axes[i].x;
        tf.linear()(1, i) = axes[i].y;
        tf.linear()(2, i) = axes[i].z;
    }
    tf.translation() = fcl::Vector3d(capsule.m_kCenter.x, capsule.m_kCenter.y, capsule.m_kCenter.z);
    return tf;
}

void BM_PointBox(benchmark::State& state)
{
    const Shapes& s = TheShapes();
    float p, q, r;
    int i = 0;
    for (auto _ : state) {
        // The distance is taken to the sphere's centre; its radius plays no part. DoNotOptimize
        // keeps the compiler from dropping a call whose result is otherwise unused.
        benchmark::DoNotOptimize(SqrDistPointBox(s.spheres[i].m_kCenter, s.corners[i], p, q, r));
        // Wraps from 1023 to 0, since the library chooses the iteration count and it can far
        // exceed the number of pairs.
        i = (i + 1) % kShapes;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PointBox);

void BM_FclSphereBox(benchmark::State& state)
{
    const Shapes& s = TheShapes();
    std::vector<fcl::Boxd> boxes;
    std::vector<fcl::Sphered> spheres;
    std::vector<fcl::Transform3d> boxTf, sphereTf;
    for (int i = 0; i < kShapes; ++i) {
        const OrientedBox& b = s.boxes[i].m_kBox;
        // m_afExtent holds half-lengths and FCL's box takes full side lengths, hence the doubling:
        // a half-length of 0.5 becomes a side of 1.
        boxes.emplace_back(2 * b.m_afExtent[0], 2 * b.m_afExtent[1], 2 * b.m_afExtent[2]);
        boxTf.push_back(BoxTransform(b));
        spheres.emplace_back(s.spheres[i].m_fRadius);
        fcl::Transform3d tf = fcl::Transform3d::Identity();
        const NiPoint3& c = s.spheres[i].m_kCenter;
        tf.translation() = fcl::Vector3d(c.x, c.y, c.z);
        sphereTf.push_back(tf);
    }
    fcl::DistanceRequestd request;
    int i = 0;
    for (auto _ : state) {
        // A fresh result for each query: DistanceResult keeps the smallest distance it has been
        // given, so a reused one would carry an earlier pair's value into this one.
        fcl::DistanceResultd result;
        benchmark::DoNotOptimize(fcl::distance(&boxes[i], boxTf[i], &spheres[i], sphereTf[i], request, result));
        i = (i + 1) % kShapes;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FclSphereBox);

void BM_SegmentBox(benchmark::State& state)
{
    const Shapes& s = TheShapes();
    float f, p, q, r;
    int i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(SqrDistSegmentBox(s.capsules[i].m_kSegment, s.corners[i], f, p, q, r));
        i = (i + 1) % kShapes;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SegmentBox);

void BM_FclCapsuleBox(benchmark::State& state)
{
    const Shapes& s = TheShapes();
    std::vector<fcl::Boxd> boxes;
    std::vector<fcl::Capsuled> capsules;
    std::vector<fcl::Transform3d> boxTf, capsuleTf;
    for (int i = 0; i < kShapes; ++i) {
        const OrientedBox& b = s.boxes[i].m_kBox;
        boxes.emplace_back(2 * b.m_afExtent[0], 2 * b.m_afExtent[1], 2 * b.m_afExtent[2]);
        boxTf.push_back(BoxTransform(b));
        const CapsuleVolume& c = s.capsules[i];
        // FCL takes the length of the straight part without the caps, so the radius is subtracted
        // from the half-length before doubling.
        capsules.emplace_back(c.m_fRadius, 2.0f * (c.m_fExtent - c.m_fRadius));
        capsuleTf.push_back(CapsuleTransform(c));
    }
    fcl::DistanceRequestd request;
    int i = 0;
    for (auto _ : state) {
        fcl::DistanceResultd result;
        benchmark::DoNotOptimize(fcl::distance(&boxes[i], boxTf[i], &capsules[i], capsuleTf[i], request, result));
        i = (i + 1) % kShapes;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FclCapsuleBox);

void BM_FindBoxCapsule(benchmark::State& state)
{
    const Shapes& s = TheShapes();
    NiCollisionModuleStartup();
    // Copies, so that the shared const shapes stay as they are whatever the find does to its
    // arguments.
    std::vector<BoxVolume> boxes = s.boxes;
    std::vector<CapsuleVolume> capsules = s.capsules;
    // The scan below uses the capsule's velocity as the relative one, which matches this find only
    // while the box's velocity is zero.
    const NiPoint3 still;
    float time;
    NiPoint3 point, na, nb;
    int i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            FindBoxCapsule(1.0f, boxes[i], still, capsules[i], s.velocities[i], time, point, true, na, nb));
        i = (i + 1) % kShapes;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FindBoxCapsule);

// The same gap, stepped at 64 even times until it reaches zero.
void BM_ScanBoxCapsule(benchmark::State& state)
{
    const Shapes& s = TheShapes();
    int i = 0;
    for (auto _ : state) {
        // Filled inside the timed loop, so the scan's time includes this setup as well as the
        // stepping. The braces zero whatever fields are not assigned below.
        CapsuleBoxGapRecord record{};
        const Parallelepiped& k = s.corners[i];
        record.segmentOrigin = s.capsules[i].m_kSegment.origin;
        record.segmentDirection = s.capsules[i].m_kSegment.direction;
        record.relativeVelocity = s.velocities[i];
        record.corner = k.origin;
        record.edge0 = k.edge0;
        record.edge1 = k.edge1;
        record.edge2 = k.edge2;
        record.radiusSquared = s.capsules[i].m_fRadius * s.capsules[i].m_fRadius;
        int hit = -1;
        // Stops at the first contact: a pair that touches at the start costs one evaluation, a
        // pair that never meets costs all 64.
        for (int step = 0; step < kScanSteps && hit < 0; ++step) {
            // Dividing by 63 puts step 0 at time 0 and step 63 at time 1, so both ends of the
            // interval are tested.
            if (CapsuleBoxGap(step / float(kScanSteps - 1), &record) <= 0.0f)
                hit = step;
        }
        benchmark::DoNotOptimize(hit);
        i = (i + 1) % kShapes;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ScanBoxCapsule);

void BM_FindSphereTriangle(benchmark::State& state)
{
    const Shapes& s = TheShapes();
    NiCollisionModuleStartup();
    std::vector<SphereVolume> spheres = s.spheres;
    const NiPoint3 still;
    float time;
    NiPoint3 point, na, nb;
    int i = 0;
    for (auto _ : state) {
        const NiPoint3* t = &s.triangles[3 * i];
        benchmark::DoNotOptimize(
            FindSphereTriangle(1.0f, spheres[i], s.velocities[i], t[0], t[1], t[2], still, time, point, true, na, nb));
        i = (i + 1) % kShapes;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FindSphereTriangle);

void BM_ScanSphereTriangle(benchmark::State& state)
{
    const Shapes& s = TheShapes();
    int i = 0;
    for (auto _ : state) {
        const NiPoint3* t = &s.triangles[3 * i];
        // The triangle is held as one vertex and the two edges leaving it, so the other vertices
        // are turned into differences from t[0].
        const Triangle tri{t[0], NiPoint3(t[1].x - t[0].x, t[1].y - t[0].y, t[1].z - t[0].z),
                           NiPoint3(t[2].x - t[0].x, t[2].y - t[0].y, t[2].z - t[0].z)};
        const NiPoint3& c = s.spheres[i].m_kCenter;
        const NiPoint3& w = s.velocities[i];
        const float rr = s.spheres[i].m_fRadius * s.spheres[i].m_fRadius;
        int hit = -1;
        float u, v;
        for (int step = 0; step < kScanSteps && hit < 0; ++step) {
            const float time = step / float(kScanSteps - 1);
            // Only the sphere moves. With a velocity of 8 along x, its centre has shifted by 8 at
            // the last step.
            const NiPoint3 at(c.x + time * w.x, c.y + time * w.y, c.z + time * w.z);
            // Comparing squares finds contact without a square root: the sphere touches once the
            // squared distance falls to the squared radius.
            if (SqrDistPointTriangle(at, tri, u, v) - rr <= 0.0f)
                hit = step;
        }
        benchmark::DoNotOptimize(hit);
        i = (i + 1) % kShapes;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ScanSphereTriangle);

// Both sides must measure the same thing: sqrt of our squared distance minus
// the radius is FCL's distance wherever the shapes are apart.
bool SameDistances()
{
    const Shapes& s = TheShapes();
    fcl::DistanceRequestd request;
    int checked = 0;
    for (int i = 0; i < kShapes; ++i) {
        const OrientedBox& b = s.boxes[i].m_kBox;
        const fcl::Boxd box(2 * b.m_afExtent[0], 2 * b.m_afExtent[1], 2 * b.m_afExtent[2]);
        const CapsuleVolume& c = s.capsules[i];
        const fcl::Capsuled capsule(c.m_fRadius, 2.0f * (c.m_fExtent - c.m_fRadius));
        fcl::DistanceResultd result;
        const float theirs = static_cast<float>(fcl::distance(&box, BoxTransform(b), &capsule, CapsuleTransform(c), request, result));
        float f, p, q, r;
        // A squared distance of 4 and a radius of 0.5 give 2 - 0.5 = 1.5. If the segment reaches
        // the box, the result is minus the radius, which is no measure of depth.
        const float ours = std::sqrt(SqrDistSegmentBox(c.m_kSegment, s.corners[i], f, p, q, r)) - c.m_fRadius;
        // Touching and overlapping pairs are left out, because there the two values need not mean
        // the same thing.
        if (ours > 0.01f && theirs > 0.01f) {
            ++checked;
            // The tolerance grows with distance: about 0.001 near contact and 0.005 at a distance
            // of 4.
            if (std::fabs(ours - theirs) > 1e-3f * (1.0f + ours)) {
                std::fprintf(stderr, "shape %d: %g against FCL's %g\n", i, ours, theirs);
                return false;
            }
        }
    }
    std::printf("%d capsule-box distances agree with FCL\n", checked);
    // If no pair was far enough apart to compare, nothing has been shown, and that counts as
    // failure.
    return checked > 0;
}

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    if (!SameDistances())
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The names are lookup keys into the reporter's times, so they must match the registered
    // functions exactly.
    PrintRatio(reporter, "BM_PointBox", "BM_FclSphereBox", "point-box over FCL sphere-box (target 1x)");
    PrintRatio(reporter, "BM_SegmentBox", "BM_FclCapsuleBox", "segment-box over FCL capsule-box (target 1x)");
    PrintRatio(reporter, "BM_FindBoxCapsule", "BM_ScanBoxCapsule", "box-capsule find over a 64-step scan (target 2x)");
    PrintRatio(reporter, "BM_FindSphereTriangle", "BM_ScanSphereTriangle",
               "sphere-triangle find over a 64-step scan (target 2x)");
    NiCollisionModuleShutdown();
    benchmark::Shutdown();
    return 0;
}
