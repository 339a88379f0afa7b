// Skeletons of 16, 64 and 256 bones, each bone driven by a transform
// controller over 30-key tracks and updated through the root's
// UpdateAtTime, against a plain loop doing the same interpolation, writes
// and local-to-world composition. Items are bone transforms.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "AnimKeyMath.h"
#include "NiNode.h"
#include "NiTransformControllers.h"
#include "SkeletonTracks.h"

namespace {

// Both benchmarks start at zero and step through this function, so equal iteration counts sample
// the tracks at equal times.
float Advance(float t) { return t + kStep; }

void BM_SkeletonControllers(benchmark::State& state)
{
    const uint32_t n = static_cast<uint32_t>(state.range(0));
    NiPointer<NiNode> root = new NiNode;
    std::vector<NiPointer<NiNode>> bones(n);
    // Each bone is attached to a bone made on an earlier pass, so ParentOf(i) must be below i; a
    // higher index would still hold a null pointer.
    for (uint32_t i = 0; i < n; ++i) {
        bones[i] = new NiNode;
        (i == 0 ? root.Get() : bones[ParentOf(i)].Get())->AddChildNode(bones[i]);
        NiPointer<NiTransformController> c = new NiTransformController;
        c->SetInterpolator(new NiTransformInterpolator(BoneTracks(i)));
        // Looping from 0 to kEnd is what the plain loop imitates by folding its time with fmod;
        // change one and the other must follow.
        c->SetCycleType(NiTimeController::LOOP);
        c->SetBeginKeyTime(0);
        c->SetEndKeyTime(kEnd);
        c->AttachToTarget(bones[i]);
    }
    StartControllersInTree(root, 0);
    float t = 0;
    for (auto _ : state) {
        t = Advance(t);
        root->UpdateAtTime(t, true);
        benchmark::DoNotOptimize(bones[n - 1]->GetWorldTranslate());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * n);
}

// The same tracks, formulas and composition over plain arrays: one folded
// time, a cached segment per track, the quaternion made a matrix, and each
// bone's world transform from its parent's.
void BM_SkeletonPlainLoop(benchmark::State& state)
{
    const uint32_t n = static_cast<uint32_t>(state.range(0));
    struct Bone {
        NiPointer<NiTransformData> data;
        // Segment indices for position, rotation and scale, kept between frames so that a small
        // time step seldom has to search far.
        uint32_t ip = 0, ir = 0, is = 0;
        NiTransform local, world;
    };
    std::vector<Bone> bones(n);
    for (uint32_t i = 0; i < n; ++i)
        bones[i].data = BoneTracks(i);
    NiTransform rootWorld;
    rootWorld.SetIdentity();
    // Finds the segment holding `time` and returns the fraction through it: keys at 0.5 and 1.0
    // with time 0.6 give 0.2. A time before the cached segment, as after a wrap, restarts the
    // search at 0. The index stops at kKeys - 2, so with 30 keys i + 1 is at most 29. Neighbouring
    // keys need different times, or the division is by zero.
    auto segment = [](const auto* keys, uint32_t& i, float time) {
        if (time < keys[i].m_fTime)
            i = 0;
        while (i + 2 < kKeys && time > keys[i + 1].m_fTime)
            ++i;
        return (time - keys[i].m_fTime) / (keys[i + 1].m_fTime - keys[i].m_fTime);
    };
    float t = 0;
    for (auto _ : state) {
        t = Advance(t);
        // fmod keeps the sign of its argument, so a negative result is moved up by one period.
        // With a kEnd of 2, a t of 2.5 folds to 0.5.
        float local = std::fmod(t, kEnd);
        if (local < 0)
            local += kEnd;
        // Rising order matters: the parent's world transform must be this frame's before a child
        // composes with it.
        for (uint32_t i = 0; i < n; ++i) {
            Bone& bone = bones[i];
            const auto* pos = static_cast<const PosKey*>(bone.data->m_kPos.m_pkKeys);
            const auto* rot = static_cast<const RotKey*>(bone.data->m_kRot.m_pkKeys);
            const auto* scale = static_cast<const FloatKey*>(bone.data->m_kScale.m_pkKeys);
            // segment moves bone.ip by reference, so it has to run before the keys are read
            // through that index.
            const float rp = segment(pos, bone.ip, local);
            bone.local.m_Translate = NiPoint3(LerpFloat(rp, pos[bone.ip].m_Pos.x, pos[bone.ip + 1].m_Pos.x),
                                              LerpFloat(rp, pos[bone.ip].m_Pos.y, pos[bone.ip + 1].m_Pos.y),
                                              LerpFloat(rp, pos[bone.ip].m_Pos.z, pos[bone.ip + 1].m_Pos.z));
            const float rr = segment(rot, bone.ir, local);
            NiQuaternion q;
            NiQuaternion::FastSlerp(q, rr, rot[bone.ir].m_Quat, rot[bone.ir + 1].m_Quat);
            q.ToRotationMatrix(bone.local.m_Rotate);
            const float rs = segment(scale, bone.is, local);
            bone.local.m_fScale = LerpFloat(rs, scale[bone.is].m_fValue, scale[bone.is + 1].m_fValue);
            const NiTransform& parent = i == 0 ? rootWorld : bones[ParentOf(i)].world;
            NiTransform::Compose(bone.world, parent, bone.local);
        }
        benchmark::DoNotOptimize(bones[n - 1].world.m_Translate);
    }
    // Iterations times bones, so the rates of different skeleton sizes can be compared directly.
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * n);
}

}  // namespace

BENCHMARK(BM_SkeletonControllers)->Arg(16)->Arg(64)->Arg(256);
BENCHMARK(BM_SkeletonPlainLoop)->Arg(16)->Arg(64)->Arg(256);
