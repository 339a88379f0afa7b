// Steps per second of a world-space particle system of 65,535 slots (a box
// emitter at 20,000 per second, age/death, a gravity field, drag, position
// and the bound update) against plain std::vector loops making the same
// passes in the same order with the same formulas, 1/60 s a step, both
// warmed up to their steady particle count first.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "NiAnimationModule.h"
#include "NiKeyInterpolators.h"
#include "NiModules.h"
#include "NiNode.h"
#include "NiPSysBoundUpdateModifier.h"
#include "NiPSysEmitter.h"
#include "NiPSysEmitterCtlr.h"
#include "NiPSysFieldModifiers.h"
#include "NiPSysForceModifiers.h"
#include "NiPSysLifeModifiers.h"
#include "NiPSysUpdateCtlrs.h"
#include "NiParticleModule.h"
#include "NiParticleSystem.h"
#include "NiTimeController.h"
#include "platform/crt/CrtRand.h"

namespace {

// Also the largest uint16_t. The steady count is near 20,000 x 3 = 60,000, which leaves about
// 5,500 slots spare, so the slot limit does not shape the result.
constexpr uint16_t kSlots = 65535;
constexpr float kRate = 20000.0f;
constexpr float kLife = 3.0f;
// At this step the emitter owes 20,000 / 60, or about 333.3, new particles a step.
constexpr float kStep = 1.0f / 60.0f;
constexpr float kSpeed = 2.0f;
constexpr float kGravity = 9.8f;
constexpr float kDragShare = 0.05f;
// Past one life span: the live count has settled near rate × life.
constexpr int kWarmUpSteps = 240;

// Builds a root with two children, the particle system and an empty node, then attaches modifiers
// and controllers and warms up inside the constructor. The settings here are repeated by hand in
// PlainParticles, so a change to one side has to be made in the other or the two stop doing the
// same work.
struct ParticleScene {
    NiPointer<NiNode> m_spRoot = new NiNode;
    NiParticleSystem* m_pkSystem = nullptr;
    float m_fTime = 0.0f;

    ParticleScene()
    {
        auto* data = new NiPSysData(kSlots, false, true, false);
        m_pkSystem = new NiParticleSystem(data);
        m_spRoot->AddChildNode(m_pkSystem);
        // Serves as both the gravity field's object and the drag's force object. It is never moved
        // here, and the plain loops measure their drag distance from the origin to match.
        auto* objects = new NiNode;
        m_spRoot->AddChildNode(objects);

        auto* box = new NiPSysBoxEmitter;
        box->SetName("box");
        // The order numbers 0 to 5 give the sequence emit, age, gravity, drag, position, bound,
        // which PlainParticles::Step follows.
        box->SetOrder(0);
        box->m_fEmitterWidth = 4.0f;
        box->m_fEmitterHeight = 4.0f;
        box->m_fEmitterDepth = 1.0f;
        box->SetSpeed(kSpeed);
        box->SetSpeedVar(0.5f);
        box->SetDeclinationVar(0.3f);
        box->SetLifeSpan(kLife);
        m_pkSystem->AddModifier(box);
        auto* age = new NiPSysAgeDeathModifier;
        age->SetName("age");
        age->SetOrder(1);
        m_pkSystem->AddModifier(age);
        auto* gravity = new NiPSysGravityFieldModifier;
        gravity->SetName("gravity");
        gravity->SetOrder(2);
        gravity->SetFieldObject(objects);
        gravity->SetMagnitude(kGravity);
        gravity->SetDirection(NiPoint3(0, 0, -1));
        m_pkSystem->AddModifier(gravity);
        auto* drag = new NiPSysDragModifier;
        drag->SetName("drag");
        drag->SetOrder(3);
        drag->SetForceObject(objects);
        drag->m_kDragAxis = NiPoint3(0, 0, 1);
        drag->m_fPercentage = kDragShare;
        m_pkSystem->AddModifier(drag);
        auto* position = new NiPSysPositionModifier;
        position->SetName("position");
        position->SetOrder(4);
        m_pkSystem->AddModifier(position);
        auto* bound = new NiPSysBoundUpdateModifier;
        bound->SetName("bound");
        bound->SetOrder(5);
        bound->SetUpdateSkip(NiPSysBoundUpdateModifier::AUTO_SKIP);
        m_pkSystem->AddModifier(bound);

        auto* emitter = new NiPSysEmitterCtlr;
        // Refers to the emitter by name, so it must equal the name given to the box emitter above.
        emitter->SetModifierName("box");
        emitter->SetInterpolator(new NiFloatInterpolator(kRate));
        emitter->SetEmitterActiveInterpolator(new NiBoolInterpolator(static_cast<uint8_t>(1)));
        emitter->SetBeginKeyTime(0.0f);
        // The end key lies far beyond any time the benchmark reaches, so clamping never stops the
        // emission.
        emitter->SetEndKeyTime(1e9f);
        emitter->SetCycleType(NiTimeController::CLAMP);
        emitter->AttachToTarget(m_pkSystem);
        auto* update = new NiPSysUpdateCtlr;
        update->AttachToTarget(m_pkSystem);
        StartControllersInTree(m_spRoot, 0.0f);
        for (int i = 0; i < kWarmUpSteps; ++i)
            Step();
    }
    // Updates at the current time and advances afterwards, so the first update is at time 0, as in
    // the plain version.
    void Step()
    {
        m_spRoot->UpdateAtTime(m_fTime, true);
        m_fTime += kStep;
    }
};

// The same passes over plain vectors, each particle's state in a record of
// the same 40 bytes as the system's.
struct PlainRecord {
    NiPoint3 m_kVelocity;
    // Written at emission but read by none of the passes. Together with the generation and code
    // fields it keeps the record at full size, so the loops walk through as much memory as the
    // system does.
    NiPoint3 m_kAxis;
    float m_fAge;
    float m_fLifeSpan;
    float m_fLastUpdate;
    uint16_t m_usGeneration;
    uint16_t m_usCode;
};
// 12 + 12 bytes for the two points, 3 x 4 for the floats and 2 x 2 for the short fields.
static_assert(sizeof(PlainRecord) == 40);

// Positions, sizes, radii and records are parallel vectors: index i is the same particle in all
// four. Emit and Remove change them together and must keep their lengths equal.
struct PlainParticles {
    std::vector<NiPoint3> m_kPositions;
    std::vector<float> m_kSizes;
    std::vector<float> m_kRadii;
    std::vector<PlainRecord> m_kRecords;
    std::vector<NiBound> m_kShares;
    size_t m_uiShare = 0;
    float m_fTime = 0.0f;
    // A negative value means nothing has been emitted yet; the first Emit then just notes the time
    // and creates no particles.
    float m_fLastEmission = -1.0f;
    NiBound m_kBound;
    NiPoint3 m_kGravity{0.0f, 0.0f, -kGravity};
    NiPoint3 m_kDragAxis{0.0f, 0.0f, 1.0f};
    // The largest finite float: the range test is still paid for in the drag loop, but no finite
    // distance fails it.
    float m_fDragRange = 3.4028235e38f;

    PlainParticles()
    {
        m_kPositions.reserve(kSlots);
        m_kSizes.reserve(kSlots);
        m_kRadii.reserve(kSlots);
        m_kRecords.reserve(kSlots);
        // 65,535 / 50 + 1 = 1,311 entries, the same figure that caps k in Bound, so a share index
        // cannot run past the end.
        m_kShares.resize(kSlots / 50 + 1);
        for (int i = 0; i < kWarmUpSteps; ++i)
            Step();
    }

    // Scales a raw draw to 0..1: 0 gives 0 and 32767 gives about 1. Draw11 maps the same two draws
    // to -1 and about 1.
    static float Draw01()
    {
        const int r = crt::rand();
        return static_cast<float>(r) * 3.0518509e-05f;
    }
    static float Draw11()
    {
        const int r = crt::rand();
        return static_cast<float>(r) * 6.103702e-05f - 1.0f;
    }

    // Births fall on whole multiples of 1 / kRate. Truncating the absolute times, not the step
    // length, carries the fraction over: from 1.0 s to 1.01667 s, k runs from 20,001 to 20,333,
    // which is 333 births, and some other steps get 334.
    void Emit(float time)
    {
        if (m_fLastEmission < 0.0f) {
            m_fLastEmission = time;
            return;
        }
        const float first = std::trunc(m_fLastEmission * kRate);
        const float last = std::trunc(time * kRate);
        // Moved on before the loop, so births that find no slot left are dropped and not made up
        // in a later step.
        m_fLastEmission = time;
        for (float k = first + 1.0f; k <= last && m_kPositions.size() < kSlots; k += 1.0f) {
            const float age = time - k / kRate;
            // The zero factor is a life span without variation: the result is kLife, but the
            // random draw and the arithmetic are still spent. The planar angle below works the
            // same way.
            const float life = (Draw01() - 0.5f) * 0.0f + kLife;
            if (age > life)
                continue;
            // Gives speeds from 1.75 to 2.25, the base of 2 with a total spread of 0.5.
            const float speed = (Draw01() - 0.5f) * 0.5f + kSpeed;
            const float decl = Draw11() * 0.3f;
            const float planar = Draw11() * 0.0f;
            const float y = (Draw01() - 0.5f) * 4.0f;
            const float x = (Draw01() - 0.5f) * 4.0f;
            const float z = (Draw01() - 0.5f) * 1.0f;
            PlainRecord record{};
            record.m_kVelocity = NiPoint3(std::cos(planar) * std::sin(decl) * speed,
                                          std::sin(planar) * std::sin(decl) * speed, std::cos(decl) * speed);
            record.m_kAxis = NiPoint3(1, 0, 0);
            record.m_fAge = age;
            record.m_fLifeSpan = life;
            // This is the birth time, so the gravity, drag and position passes of the same step
            // act on a new particle for its short age and not for a whole step.
            record.m_fLastUpdate = time - age;
            m_kRecords.push_back(record);
            m_kPositions.push_back(NiPoint3(x, y, z));
            m_kSizes.push_back(1.0f);
            m_kRadii.push_back(1.0f);
        }
    }

    // Fills the gap with the last particle, so removal takes constant time but does not keep the
    // order. The index must be below the current count; removing the last one copies it onto
    // itself and then pops it.
    void Remove(size_t i)
    {
        const size_t last = m_kPositions.size() - 1;
        m_kPositions[i] = m_kPositions[last];
        m_kSizes[i] = m_kSizes[last];
        m_kRadii[i] = m_kRadii[last];
        m_kRecords[i] = m_kRecords[last];
        m_kPositions.pop_back();
        m_kSizes.pop_back();
        m_kRadii.pop_back();
        m_kRecords.pop_back();
    }

    // All passes share one time value, and the clock advances at the end. Gravity and drag change
    // the velocity before the position pass uses it.
    void Step()
    {
        const float time = m_fTime;
        Emit(time);
        for (size_t i = 0; i < m_kRecords.size(); ++i) {
            PlainRecord& r = m_kRecords[i];
            r.m_fAge += time - r.m_fLastUpdate;
            if (r.m_fAge > r.m_fLifeSpan)
                Remove(i);
        }
        const NiPoint3 g = m_kGravity;
        for (PlainRecord& r : m_kRecords) {
            const float dt = time - r.m_fLastUpdate;
            if (dt != 0.0f) {
                r.m_kVelocity.x += dt * g.x;
                r.m_kVelocity.y += dt * g.y;
                r.m_kVelocity.z += dt * g.z;
            }
        }
        const NiPoint3 a = m_kDragAxis;
        const float aa = a.x * a.x + a.y * a.y + a.z * a.z;
        const float range = m_fDragRange;
        for (size_t i = 0; i < m_kRecords.size(); ++i) {
            const NiPoint3& p = m_kPositions[i];
            const float dist = std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
            if (dist > range)
                continue;
            PlainRecord& r = m_kRecords[i];
            NiPoint3& v = r.m_kVelocity;
            const float m = (time - r.m_fLastUpdate) * 30.000028610229492f;
            // The velocity's component along the axis; dividing by the squared length lets the
            // axis be of any length but zero.
            const float c = (a.x * v.x + a.y * v.y + a.z * v.z) / aa;
            // A full step gives m of about 0.5, so 0.5 x 0.05 = 2.5% of the component is taken:
            // v.z = 2 becomes 1.95. Once m * kDragShare passes 1 the whole component is removed,
            // so drag can stop the motion along the axis but not reverse it.
            const float k = m * kDragShare <= 1.0f ? c * m * kDragShare : c;
            v.x -= k * a.x;
            v.y -= k * a.y;
            v.z -= k * a.z;
        }
        for (size_t i = 0; i < m_kRecords.size(); ++i) {
            PlainRecord& r = m_kRecords[i];
            const float dt = time - r.m_fLastUpdate;
            m_kPositions[i].x += dt * r.m_kVelocity.x;
            m_kPositions[i].y += dt * r.m_kVelocity.y;
            m_kPositions[i].z += dt * r.m_kVelocity.z;
            // Must wait until this last pass: set any earlier, the time difference would be 0 and
            // the remaining passes would do nothing.
            r.m_fLastUpdate = time;
        }
        Bound();
        m_fTime += kStep;
    }

    // Refreshes one share of the particles a step, those at m_uiShare, m_uiShare + k and so on,
    // then merges all stored shares. With 60,000 particles k is 1,201, so a step looks at 49 or 50
    // of them and a full round takes 1,201 steps.
    void Bound()
    {
        const size_t active = m_kPositions.size();
        if (active == 0)
            return;
        const size_t k = std::max<size_t>(1, std::min<size_t>(kSlots / 50 + 1, active / 50 + 1));
        // k shrinks as particles die, so the index kept from the last step may now be too large.
        if (m_uiShare >= k)
            m_uiShare = 0;
        NiPoint3 low = m_kPositions[0];
        NiPoint3 high = m_kPositions[0];
        for (size_t i = m_uiShare; i < active; i += k) {
            const NiPoint3& p = m_kPositions[i];
            const float e = m_kRadii[i] * m_kSizes[i];
            low = NiPoint3(std::min(low.x, p.x - e), std::min(low.y, p.y - e), std::min(low.z, p.z - e));
            high = NiPoint3(std::max(high.x, p.x + e), std::max(high.y, p.y + e), std::max(high.z, p.z + e));
        }
        NiBound& share = m_kShares[m_uiShare];
        share.m_kCenter = NiPoint3((low.x + high.x) * 0.5f, (low.y + high.y) * 0.5f, (low.z + high.z) * 0.5f);
        // Half the diagonal of the box, so the sphere around its centre reaches the corners.
        share.m_fRadius = NiPoint3(high.x - low.x, high.y - low.y, high.z - low.z).Length() * 0.5f;
        // Clears shares beyond the present k, so old bounds are not merged again if k grows later.
        // This relies on a default NiBound having radius 0, which the merge below skips.
        for (size_t i = k; i < m_kShares.size(); ++i)
            m_kShares[i] = NiBound();
        // The first share in use replaces the old bound and the others are merged into it, so the
        // bound can shrink as well as grow.
        bool any = false;
        for (size_t i = 0; i < k; ++i) {
            if (m_kShares[i].m_fRadius == 0.0f)
                continue;
            if (any)
                m_kBound.MergeWith(m_kShares[i]);
            else
                m_kBound = m_kShares[i];
            any = true;
        }
        m_uiShare = m_uiShare + 1 >= k ? 0 : m_uiShare + 1;
    }
};

// Starts the modules in the order main, animation, particle and shuts them down in reverse.
struct Modules {
    Modules()
    {
        NiMainModuleStartup();
        NiAnimationModuleStartup();
        NiParticleModuleStartup();
    }
    ~Modules()
    {
        NiParticleModuleShutdown();
        NiAnimationModuleShutdown();
        NiMainModuleShutdown();
    }
};

void BM_ParticleSystemStep(benchmark::State& state)
{
    // Declared before the scene, so the scene is destroyed while the modules are still up. The
    // scene's constructor runs its warm-up before the timed loop begins.
    Modules modules;
    ParticleScene scene;
    for (auto _ : state)
        scene.Step();
    state.counters["particles"] = scene.m_pkSystem->GetPSysData()->GetActiveVertexCount();
    state.SetItemsProcessed(state.iterations());
}

void BM_ParticlePlainLoops(benchmark::State& state)
{
    PlainParticles plain;
    for (auto _ : state) {
        plain.Step();
        benchmark::DoNotOptimize(plain.m_kBound);
    }
    // The live count is reported by both benchmarks; the times compare like with like when the two
    // counts are close, near 60,000.
    state.counters["particles"] = static_cast<double>(plain.m_kPositions.size());
    state.SetItemsProcessed(state.iterations());
}

}  // namespace

BENCHMARK(BM_ParticleSystemStep)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ParticlePlainLoops)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
