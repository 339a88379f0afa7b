// Transform interpolator and TCB rotation track against a plain loop that
// applies the same formulas to the same keys, time advancing 1/60 s and
// wrapping.
#include <benchmark/benchmark.h>

#include <cmath>

#include "AnimKeyMath.h"
#include "NiKeyInterpolators.h"
#include "RatioReporter.h"

namespace {

// Times three pairs of benchmarks, each evaluating the same keys once through the animation
// classes or key evaluator and once in a hand-written loop. The first two pairs use 30 keys one
// second apart and take their time from Advance; the third runs 1,000 actors with phases of their
// own over 16 step keys and lets time grow, folding it per actor. Each timed body ends in
// DoNotOptimize or ClobberMemory, so that the compiler keeps the work. main prints a ratio for the
// third pair only.
constexpr uint32_t kKeys = 30;
constexpr float kStep = 1.0f / 60.0f;
constexpr float kEnd = static_cast<float>(kKeys - 1);

// Key i stands at time i with position (i, 2i, 0), a turn of 0.1i radians about z and scale 1 +
// 0.01i. At time 2.5 linear interpolation therefore gives position (2.5, 5, 0) and scale 1.025.
NiTransformData* BuildData()
{
    auto* data = new NiTransformData;
    AnimKey* pos = AnimKeyRegistry::CreateKeys[AnimKeyKind(KEY_POS, LINKEY)](kKeys);
    AnimKey* rot = AnimKeyRegistry::CreateKeys[AnimKeyKind(KEY_ROT, LINKEY)](kKeys);
    AnimKey* scale = AnimKeyRegistry::CreateKeys[AnimKeyKind(KEY_FLOAT, LINKEY)](kKeys);
    for (uint32_t i = 0; i < kKeys; ++i) {
        const float t = static_cast<float>(i);
        static_cast<PosKey*>(pos)[i] = PosKey{{t}, NiPoint3(t, 2 * t, 0)};
        NiQuaternion q;
        q.FromAngleAxis(0.1f * t, NiPoint3(0, 0, 1));
        static_cast<RotKey*>(rot)[i] = RotKey{{t}, q};
        static_cast<FloatKey*>(scale)[i] = FloatKey{{t}, 1 + 0.01f * t};
    }
    // Runs after the loop because it works on the finished quaternions, and before the array is
    // handed to data.
    AnimKeyRegistry::FillDerivedValues[AnimKeyKind(KEY_ROT, LINKEY)](rot, kKeys, sizeof(RotKey));
    data->ReplacePosKeys(pos, kKeys, LINKEY);
    data->ReplaceRotKeys(rot, kKeys, LINKEY);
    data->ReplaceScaleKeys(scale, kKeys, LINKEY);
    return data;
}

// Subtracting kEnd instead of resetting to 0 keeps the overshoot: 29.01 becomes 0.01. One
// subtraction is enough because a step is far shorter than the track, and exactly kEnd is let
// through, so callers must handle the last key's time.
float Advance(float t)
{
    t += kStep;
    return t > kEnd ? t - kEnd : t;
}

void BM_TransformInterpolator(benchmark::State& state)
{
    NiPointer<NiTransformInterpolator> interp = new NiTransformInterpolator(BuildData());
    NiQuatTransform out;
    float t = 0;
    for (auto _ : state) {
        t = Advance(t);
        interp->GetTransformValue(t, nullptr, out);
        benchmark::DoNotOptimize(out);
    }
    state.SetItemsProcessed(state.iterations());
}

// The same keys and formulas, with a cached index per track and no objects.
void BM_TransformPlainLoop(benchmark::State& state)
{
    // This pointer keeps the key arrays alive while the raw pointers below read them.
    NiPointer<NiTransformData> data = BuildData();
    const PosKey* pos = static_cast<PosKey*>(data->m_kPos.m_pkKeys);
    const RotKey* rot = static_cast<RotKey*>(data->m_kRot.m_pkKeys);
    const FloatKey* scale = static_cast<FloatKey*>(data->m_kScale.m_pkKeys);
    // Each track keeps its own index, as tracks may have different times.
    uint32_t ip = 0, ir = 0, is = 0;
    float t = 0;
    NiQuatTransform out;
    // Finds the segment holding time, leaves its first key in i and answers the fraction within
    // it. The search goes on from the last index and restarts at 0 only when time has wrapped to
    // before that key. Stopping at i = kKeys - 2 keeps keys[i + 1] valid: time 2.5 gives i = 2 and
    // 0.5, and time 29 gives i = 28 and 1.
    auto segment = [](const auto* keys, uint32_t& i, float time) {
        if (time < keys[i].m_fTime)
            i = 0;
        while (i + 2 < kKeys && time > keys[i + 1].m_fTime)
            ++i;
        return (time - keys[i].m_fTime) / (keys[i + 1].m_fTime - keys[i].m_fTime);
    };
    for (auto _ : state) {
        t = Advance(t);
        // The call moves ip, so it must come before the statement that indexes with ip.
        const float rp = segment(pos, ip, t);
        out.m_kTranslate = NiPoint3(LerpFloat(rp, pos[ip].m_Pos.x, pos[ip + 1].m_Pos.x),
                                    LerpFloat(rp, pos[ip].m_Pos.y, pos[ip + 1].m_Pos.y),
                                    LerpFloat(rp, pos[ip].m_Pos.z, pos[ip + 1].m_Pos.z));
        const float rr = segment(rot, ir, t);
        NiQuaternion::FastSlerp(out.m_kRotate, rr, rot[ir].m_Quat, rot[ir + 1].m_Quat);
        const float rs = segment(scale, is, t);
        out.m_fScale = LerpFloat(rs, scale[is].m_fValue, scale[is + 1].m_fValue);
        benchmark::DoNotOptimize(out);
    }
    state.SetItemsProcessed(state.iterations());
}

// Key i is a turn of 0.3i radians about z. The caller owns the array and frees it with DeleteKeys
// for the same kind and type.
AnimKey* BuildTCB()
{
    AnimKey* keys = AnimKeyRegistry::CreateKeys[AnimKeyKind(KEY_ROT, TCBKEY)](kKeys);
    for (uint32_t i = 0; i < kKeys; ++i) {
        auto& k = static_cast<RotTCBKey*>(keys)[i];
        k.m_fTime = static_cast<float>(i);
        k.m_Quat.FromAngleAxis(0.3f * static_cast<float>(i), NiPoint3(0, 0, 1));
    }
    // The loop sets only time and quaternion; the m_A and m_B that the plain loop passes to Squad
    // are derived here from neighbouring keys, so all quaternions must be in place.
    AnimKeyRegistry::FillDerivedValues[AnimKeyKind(KEY_ROT, TCBKEY)](keys, kKeys, sizeof(RotTCBKey));
    return keys;
}

void BM_TCBRotationTrack(benchmark::State& state)
{
    AnimKey* keys = BuildTCB();
    uint32_t idx = 0;
    float t = 0;
    NiQuaternion q;
    for (auto _ : state) {
        t = Advance(t);
        RotKeysValueAtTime(q, t, keys, TCBKEY, kKeys, idx, sizeof(RotTCBKey));
        benchmark::DoNotOptimize(q);
    }
    state.SetItemsProcessed(state.iterations());
    AnimKeyRegistry::DeleteKeys[AnimKeyKind(KEY_ROT, TCBKEY)](keys);
}

void BM_TCBRotationPlainLoop(benchmark::State& state)
{
    AnimKey* keys = BuildTCB();
    const RotTCBKey* k = static_cast<RotTCBKey*>(keys);
    uint32_t i = 0;
    float t = 0;
    NiQuaternion q;
    for (auto _ : state) {
        t = Advance(t);
        // The same search as in BM_TransformPlainLoop: back to 0 after a wrap, then forward, with
        // i at most kKeys - 2.
        if (t < k[i].m_fTime)
            i = 0;
        while (i + 2 < kKeys && t > k[i + 1].m_fTime)
            ++i;
        const float r = (t - k[i].m_fTime) / (k[i + 1].m_fTime - k[i].m_fTime);
        // A segment is shaped by m_A of its first key and m_B of its second, so mixing up the
        // indices would bend the curve wrongly.
        NiQuaternion::Squad(q, r, k[i].m_Quat, k[i].m_A, k[i + 1].m_B, k[i + 1].m_Quat);
        benchmark::DoNotOptimize(q);
    }
    state.SetItemsProcessed(state.iterations());
    AnimKeyRegistry::DeleteKeys[AnimKeyKind(KEY_ROT, TCBKEY)](keys);
}

}  // namespace

BENCHMARK(BM_TransformInterpolator);
BENCHMARK(BM_TransformPlainLoop);
BENCHMARK(BM_TCBRotationTrack);
BENCHMARK(BM_TCBRotationPlainLoop);

// --- 1,000 texture-transform controllers over step keys (the 2D actors'
// case), each on its own texturing property, against a plain loop folding
// the same times and writing the same transforms.
#include <algorithm>
#include <vector>

#include "NiTextureTransformController.h"

namespace {

constexpr uint32_t kActors = 1000;
constexpr uint32_t kFrames = 16;
constexpr float kFrameTime = 0.1f;
// 0.1 * 15 = 1.5 seconds, the time of the last of the 16 keys.
constexpr float kCycleEnd = kFrameTime * static_cast<float>(kFrames - 1);

NiFloatData* BuildFrameKeys()
{
    auto* data = new NiFloatData;
    AnimKey* keys = AnimKeyRegistry::CreateKeys[AnimKeyKind(KEY_FLOAT, STEPKEY)](kFrames);
    // Key i holds i / 16, so from 0.4 s the value is 0.25 until the next key at 0.5 s.
    for (uint32_t i = 0; i < kFrames; ++i) {
        static_cast<FloatKey*>(keys)[i] =
            FloatKey{{kFrameTime * static_cast<float>(i)}, static_cast<float>(i) / static_cast<float>(kFrames)};
    }
    data->ReplaceKeys(keys, kFrames, STEPKEY);
    return data;
}

// Actors started at different moments: each has a phase of its own.
float ActorPhase(uint32_t i) { return 0.013f * static_cast<float>(i); }

void BM_TextureTransformControllers(benchmark::State& state)
{
    NiPointer<NiFloatData> data = BuildFrameKeys();
    std::vector<NiPointer<NiTexturingProperty>> actors;
    for (uint32_t i = 0; i < kActors; ++i) {
        NiPointer<NiTexturingProperty> property = new NiTexturingProperty;
        // The map has to be set before the controller is built, as the controller is given
        // GetBaseMap() as its target.
        property->SetBaseMap(new NiTexturingProperty::Map);
        auto* controller = new NiTextureTransformController(property, property->GetBaseMap(),
                                                            NiTextureTransformController::TT_TRANSLATE_U);
        controller->SetCycleType(NiTimeController::LOOP);
        controller->SetBeginKeyTime(0.0f);
        controller->SetEndKeyTime(kCycleEnd);
        // Actor 200 has phase 2.6, which folds to 1.1 in the 1.5-second cycle. Spread phases make
        // the actors change key in different steps instead of all at once.
        controller->SetPhase(ActorPhase(i));
        // Each controller has an interpolator of its own, while all of them share the one set of
        // keys.
        controller->SetInterpolator(new NiFloatInterpolator(data.Get()));
        actors.push_back(property);
    }
    float t = 0;
    for (auto _ : state) {
        t += kStep;
        for (NiTexturingProperty* property : actors)
            property->UpdateControllers(t);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kActors);
}

// The same fold, step-key search and transform writes, without objects.
void BM_TextureTransformPlainLoop(benchmark::State& state)
{
    NiPointer<NiFloatData> data = BuildFrameKeys();
    const FloatKey* keys = static_cast<const FloatKey*>(data->GetKeys());
    struct Actor {
        float phase;
        uint32_t index;
        NiTextureTransform transform;
    };
    std::vector<Actor> actors;
    for (uint32_t i = 0; i < kActors; ++i)
        actors.push_back(Actor{ActorPhase(i), 0, NiTextureTransform({0, 0}, 0, {1, 1}, {0.5f, 0.5f}, 0)});
    float t = 0;
    for (auto _ : state) {
        t += kStep;
        for (Actor& actor : actors) {
            // Loop fold and clamp as the controllers do.
            float s = std::fmod(t + actor.phase, kCycleEnd);
            // std::fmod keeps the sign of its first argument, so a sum of -0.2 would have to
            // become 1.3.
            if (s < 0)
                s += kCycleEnd;
            s = std::min(std::max(s, 0.0f), kCycleEnd);
            // The cached-index scan and the step rule (the earlier key below
            // ratio 1) of the key evaluator.
            float u;
            // At the last key there is no following key to form a ratio with, so its value is
            // taken directly.
            if (s >= keys[kFrames - 1].m_fTime) {
                actor.index = kFrames - 1;
                u = keys[kFrames - 1].m_fValue;
            } else {
                // An index left at the last key by the branch above has no successor, so the scan
                // starts over from 0.
                uint32_t i = actor.index < kFrames - 1 ? actor.index : 0;
                if (s < keys[i].m_fTime)
                    i = 0;
                uint32_t j = i + 1;
                // i = j++ moves both ends on together. For s = 0.35 from i = 0 it stops at i = 3,
                // j = 4, and u becomes 3/16.
                while (j < kFrames - 1 && s > keys[j].m_fTime)
                    i = j++;
                const float ratio = (s - keys[i].m_fTime) / (keys[j].m_fTime - keys[i].m_fTime);
                // The scan does not step past a key that s equals exactly, so i can still be the
                // earlier key; the ratio is then 1 and the later key's value is taken.
                u = ratio < 1.0f ? keys[i].m_fValue : keys[j].m_fValue;
                actor.index = i;
            }
            const NiTextureTransform::UV translate = actor.transform.GetTranslate();
            // The value changes only when a key is crossed, about every sixth step at 60 steps a
            // second, so most steps skip the write. SetTranslate takes both coordinates, so v is
            // passed back unchanged.
            if (translate.u != u)
                actor.transform.SetTranslate({u, translate.v});
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kActors);
}

}  // namespace

// Without arguments or UseRealTime the reported names are the bare function names, which main
// looks up; renaming a function means changing the string there too.
BENCHMARK(BM_TextureTransformControllers);
BENCHMARK(BM_TextureTransformPlainLoop);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // Initialize removes the flags it knows, so whatever is left is a mistyped option and ends the
    // program before anything runs.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto ours = reporter.times.find("BM_TextureTransformControllers");
    const auto plain = reporter.times.find("BM_TextureTransformPlainLoop");
    // A filter on the command line can leave either benchmark out, and then no ratio is printed.
    // Times of 300 and 200 would print 1.50x.
    if (ours != reporter.times.end() && plain != reporter.times.end() && plain->second > 0)
        std::printf("texture-transform controllers / plain loop: %.2fx its time (target at most 1.5x)\n",
                    ours->second / plain->second);
    benchmark::Shutdown();
    return 0;
}
