// The skeleton character driven through a controller manager, its sequences
// and the multi-target transform controller, updated through the root's
// UpdateAtTime: one playing sequence, and two equal-priority sequences
// blended half and half; each against a plain loop doing the same one or
// two interpolations per bone (with the same mix), writes and composition.
// Items are bone transforms.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "AnimKeyMath.h"
#include "NiAVObjectPalette.h"
#include "NiControllerManager.h"
#include "NiMultiTargetTransformController.h"
#include "NiNode.h"
#include "SequenceTestSeam.h"
#include "SkeletonTracks.h"

namespace {

std::string BoneName(uint32_t i) { return "Bone" + std::to_string(i); }

// A skeleton whose manager owns one sequence per track set (bone i's
// tracks are BoneTracks(i + shift)), each playing at weight 1, priority 0.
struct SequenceCharacter {
    NiPointer<NiNode> root;
    std::vector<NiPointer<NiNode>> bones;
    NiPointer<NiControllerManager> manager;

    SequenceCharacter(uint32_t n, std::initializer_list<uint32_t> shifts)
    {
        root = new NiNode;
        root->AssignName("Root");
        bones.resize(n);
        for (uint32_t i = 0; i < n; ++i) {
            bones[i] = new NiNode;
            bones[i]->AssignName(BoneName(i).c_str());
            (i == 0 ? root.Get() : bones[ParentOf(i)].Get())->AddChildNode(bones[i]);
        }
        manager = new NiControllerManager;
        manager->NiTimeController::AttachToTarget(root);
        manager->SetObjectPalette(new NiDefaultAVObjectPalette(root));
        for (uint32_t shift : shifts) {
            NiPointer<NiControllerSequence> sequence = new NiControllerSequence;
            sequence->AssignName(("tracks+" + std::to_string(shift)).c_str());
            sequence->SetStringPalette(new NiStringPalette);
            sequence->SetGrowStep(n);
            sequence->SetKeyTimes(0.0f, kEnd);
            for (uint32_t i = 0; i < n; ++i) {
                NiControllerSequence::IdTag tag;
                tag.m_spPalette = sequence->GetStringPalette();
                tag.m_iObjectName = static_cast<int32_t>(tag.m_spPalette->AddString(BoneName(i).c_str()));
                tag.m_iCtlrType = static_cast<int32_t>(tag.m_spPalette->AddString("NiTransformController"));
                sequence->AddItem(new NiTransformInterpolator(BoneTracks(i + shift)), tag);
            }
            manager->AdoptSequence(sequence);
            sequence->BindToScene(root);
            NiControllerSequenceTestSeam::AddEntries(*sequence, 0);
            NiControllerSequenceTestSeam::Arm(*sequence, NiControllerSequence::SEQ_PLAYING);
        }
    }
};

void RunCharacter(benchmark::State& state, std::initializer_list<uint32_t> shifts)
{
    const uint32_t n = static_cast<uint32_t>(state.range(0));
    SequenceCharacter character(n, shifts);
    // Every track starts at x = 1: a bone left where it was means the
    // sequences drive nothing and the figures would be meaningless.
    character.root->UpdateAtTime(0.0f, true);
    if (character.bones[n - 1]->GetTranslate().x != 1.0f) {
        state.SkipWithError("the sequences do not drive the bones");
        return;
    }
    float t = 0;
    for (auto _ : state) {
        t += kStep;
        character.root->UpdateAtTime(t, true);
        benchmark::DoNotOptimize(character.bones[n - 1]->GetWorldTranslate());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * n);
}

void BM_SequenceSkeleton(benchmark::State& state) { RunCharacter(state, {0}); }
void BM_TwoSequenceSkeleton(benchmark::State& state) { RunCharacter(state, {0, 3}); }

// The plain loops: per bone one or two track sets interpolated at the
// folded time, mixed with equal weights as the transform blend mixes
// (means of translation and scale, a sign-aligned quaternion sum made
// unit), the quaternion made a matrix, and the world transform composed.
struct PlainTracks {
    NiPointer<NiTransformData> data;
    uint32_t ip = 0, ir = 0, is = 0;
};

template <class Key>
float Segment(const Key* keys, uint32_t& i, float time)
{
    if (time < keys[i].m_fTime)
        i = 0;
    while (i + 2 < kKeys && time > keys[i + 1].m_fTime)
        ++i;
    return (time - keys[i].m_fTime) / (keys[i + 1].m_fTime - keys[i].m_fTime);
}

void Interpolate(PlainTracks& tracks, float time, NiPoint3& translate, NiQuaternion& rotate, float& scale)
{
    const auto* pos = static_cast<const PosKey*>(tracks.data->m_kPos.m_pkKeys);
    const auto* rot = static_cast<const RotKey*>(tracks.data->m_kRot.m_pkKeys);
    const auto* scl = static_cast<const FloatKey*>(tracks.data->m_kScale.m_pkKeys);
    const float rp = Segment(pos, tracks.ip, time);
    translate = NiPoint3(LerpFloat(rp, pos[tracks.ip].m_Pos.x, pos[tracks.ip + 1].m_Pos.x),
                         LerpFloat(rp, pos[tracks.ip].m_Pos.y, pos[tracks.ip + 1].m_Pos.y),
                         LerpFloat(rp, pos[tracks.ip].m_Pos.z, pos[tracks.ip + 1].m_Pos.z));
    NiQuaternion::FastSlerp(rotate, Segment(rot, tracks.ir, time), rot[tracks.ir].m_Quat, rot[tracks.ir + 1].m_Quat);
    const float rs = Segment(scl, tracks.is, time);
    scale = LerpFloat(rs, scl[tracks.is].m_fValue, scl[tracks.is + 1].m_fValue);
}

void RunPlain(benchmark::State& state, std::initializer_list<uint32_t> shifts)
{
    const uint32_t n = static_cast<uint32_t>(state.range(0));
    const uint32_t sets = static_cast<uint32_t>(shifts.size());
    struct Bone {
        PlainTracks tracks[2];
        NiTransform local, world;
    };
    std::vector<Bone> bones(n);
    for (uint32_t i = 0; i < n; ++i) {
        uint32_t k = 0;
        for (uint32_t shift : shifts)
            bones[i].tracks[k++].data = BoneTracks(i + shift);
    }
    NiTransform rootWorld;
    rootWorld.SetIdentity();
    const float w = 1.0f / static_cast<float>(sets);
    float t = 0;
    for (auto _ : state) {
        t += kStep;
        float local = std::fmod(t, kEnd);
        if (local < 0)
            local += kEnd;
        for (uint32_t i = 0; i < n; ++i) {
            Bone& bone = bones[i];
            NiPoint3 translate(0, 0, 0);
            NiQuaternion rotate(0, 0, 0, 0);
            float scale = 0;
            for (uint32_t k = 0; k < sets; ++k) {
                NiPoint3 p;
                NiQuaternion q;
                float s;
                Interpolate(bone.tracks[k], local, p, q, s);
                if (sets == 1) {
                    translate = p;
                    rotate = q;
                    scale = s;
                    break;
                }
                if (k > 0 && q.Dot(rotate) < 0.0f)
                    q = NiQuaternion(-q.w, -q.x, -q.y, -q.z);
                translate = NiPoint3(translate.x + w * p.x, translate.y + w * p.y, translate.z + w * p.z);
                rotate = NiQuaternion(rotate.w + w * q.w, rotate.x + w * q.x, rotate.y + w * q.y, rotate.z + w * q.z);
                scale += w * s;
            }
            if (sets > 1)
                rotate.Normalize();
            bone.local.m_Translate = translate;
            rotate.ToRotationMatrix(bone.local.m_Rotate);
            bone.local.m_fScale = scale;
            const NiTransform& parent = i == 0 ? rootWorld : bones[ParentOf(i)].world;
            NiTransform::Compose(bone.world, parent, bone.local);
        }
        benchmark::DoNotOptimize(bones[n - 1].world.m_Translate);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * n);
}

void BM_SequencePlainLoop(benchmark::State& state) { RunPlain(state, {0}); }
void BM_TwoSequencePlainLoop(benchmark::State& state) { RunPlain(state, {0, 3}); }

}  // namespace

BENCHMARK(BM_SequenceSkeleton)->Arg(16)->Arg(64)->Arg(256);
BENCHMARK(BM_SequencePlainLoop)->Arg(16)->Arg(64)->Arg(256);
BENCHMARK(BM_TwoSequenceSkeleton)->Arg(16)->Arg(64)->Arg(256);
BENCHMARK(BM_TwoSequencePlainLoop)->Arg(16)->Arg(64)->Arg(256);
