// The renderer's world matrix of an object, the bone matrices of a skin
// instance, and the purge that frees them.
#include "NiDX9Renderer.h"

#include <algorithm>

#include "DX9RenderStateCache.h"
#include "NiAVObject.h"
#include "NiDX9VertexPacker.h"
#include "NiSkinData.h"
#include "NiSkinInstance.h"

namespace {

constexpr int32_t kMatrix4x4 = 4;

// Scales from 0.99 to 1.01 count as one, so rounding noise in composed transforms does not raise
// the bone scale flag.
bool ScaleOutsideUnit(float scale) { return scale < 0.99f || scale > 1.01f; }

// Any kind other than kMatrix4x4 takes three rows of four floats, so 20 bones need 240 floats
// instead of 320.
size_t FloatsPerMatrix(int32_t kind) { return kind == kMatrix4x4 ? 16 : 12; }

// Rows (s·R row i, Tᵢ), as many rows as the output holds.
void WriteRows(float* out, const NiTransform& t, uint32_t rows)
{
    const float translate[3] = {t.m_Translate.x, t.m_Translate.y, t.m_Translate.z};
    // A transform yields three rows at most; a fourth row is left to the caller.
    for (uint32_t i = 0; i < 3 && i < rows; ++i) {
        for (uint32_t j = 0; j < 3; ++j)
            out[i * 4 + j] = t.m_fScale * t.m_Rotate.m[i][j];
        out[i * 4 + 3] = translate[i];
    }
}

}  // namespace

// Direct3D multiplies row vectors, so the rotation is written transposed, m_Rotate.m[0][1] landing
// in m[1][0], and the translation fills the last row. WriteRows keeps the untransposed form with
// the translation in the fourth column.
void NiDX9Renderer::BuildWorldMatrix(D3DMATRIX& out, const NiTransform& transform)
{
    const float s = transform.m_fScale;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j)
            out.m[i][j] = s * transform.m_Rotate.m[j][i];
        out.m[i][3] = 0.0f;
    }
    out.m[3][0] = transform.m_Translate.x;
    out.m[3][1] = transform.m_Translate.y;
    out.m[3][2] = transform.m_Translate.z;
    out.m[3][3] = 1.0f;
}

// Without send only the device call is left out; the normalize state and the model-space camera
// vectors still follow the transform.
void NiDX9Renderer::SetModelTransform(const NiTransform& transform, bool send)
{
    D3DMATRIX world;
    BuildWorldMatrix(world, transform);
    if (send && m_pkDevice)
        m_pkDevice->SetTransform(D3DTS_WORLD, &world);
    if (m_spRenderState)
        m_spRenderState->SetNormalizeFromScale(transform);
    // s·Rᵀ takes world-space directions into the object's space.
    NiPoint3 right;
    NiPoint3 up;
    Matrix3x3 inverse;
    transform.m_Rotate.Transpose(inverse);
    inverse.TransformVector(right, m_kCameraRight);
    inverse.TransformVector(up, m_kCameraUp);
    const float s = transform.m_fScale;
    SetModelCameraVectors(NiPoint3(s * right.x, s * right.y, s * right.z), NiPoint3(s * up.x, s * up.y, s * up.z));
}

// Fills the skin's matrix array at most once per frame number. The stamp alone decides, so the
// first call of a frame settles world, layout and kind for later calls with that number.
// PackGeometryData stamps software-skinned instances through the same field.
void NiDX9Renderer::ComputeBoneMatrices(NiSkinInstance* skin, const NiTransform& world, bool rowLayout,
                                        int32_t kind, bool extraMatrix)
{
    if (!skin || !skin->GetSkinData())
        return;
    const int32_t frame = m_spVertexPacker ? static_cast<int32_t>(m_spVertexPacker->GetFrameNumber()) : 0;
    if (skin->GetFrameStamp() == frame)
        return;
    skin->SetFrameStamp(frame);

    const NiSkinData* data = skin->GetSkinData();
    // The smaller count keeps the loop inside both the instance's bone list and the data's bone
    // records.
    const uint32_t bones = std::min(skin->GetBoneCount(), data->GetBoneCount());
    const size_t floats = FloatsPerMatrix(kind);
    // The array is reused while it is large enough and of the same kind. A change of rowLayout
    // alone does not replace it.
    if (skin->GetBoneMatrixCapacity() < bones || skin->GetBoneMatrixKind() != kind ||
        !skin->GetBoneMatrices()) {
        delete[] static_cast<float*>(skin->GetBoneMatrices());
        // At least one matrix is allocated, so a skin without bones still gets a non-null array
        // and is not reallocated every frame.
        auto* fresh = new float[std::max<size_t>(bones, 1) * floats]();
        // The constant part of a 4 × 4 matrix: the last column or the last
        // row is (0, 0, 0, 1), zero but for its last element either way.
        if (kind == kMatrix4x4)
            for (uint32_t b = 0; b < bones; ++b)
                fresh[b * floats + 15] = 1.0f;
        skin->SetBoneMatrices(fresh, bones, kind);
    }

    NiTransform rootInverse;
    rootInverse.SetIdentity();
    if (NiAVObject* root = skin->GetRootParent())
        root->GetWorldTransform().Invert(rootInverse);
    NiTransform toSkin;
    NiTransform::Compose(toSkin, data->GetSkinTransform(), rootInverse);
    NiTransform model;
    // The product of world, the data's skin transform and the root parent's inverse, in that
    // order; without a root parent the inverse stays identity.
    NiTransform::Compose(model, world, toSkin);
    // World's own scale is not counted here; SetNormalizeFromScale receives it separately.
    bool scaled = ScaleOutsideUnit(toSkin.m_fScale);

    if (extraMatrix) {
        if (!skin->GetExtraMatrix())
            skin->SetExtraMatrix(new float[16]());  // a float array, as the skin instance frees it
        // The shared model part is kept once in Direct3D's transposed layout, whatever rowLayout
        // says, and the bone matrices then leave it out.
        BuildWorldMatrix(*static_cast<D3DMATRIX*>(skin->GetExtraMatrix()), model);
    }

    auto* out = static_cast<float*>(skin->GetBoneMatrices());
    NiAVObject* const* boneObjects = skin->GetBones();
    for (uint32_t i = 0; i < bones; ++i) {
        const NiAVObject* bone = boneObjects ? boneObjects[i] : nullptr;
        // A missing bone's matrix keeps what the array already held: the initial fill, or an
        // earlier frame's values.
        if (!bone)
            continue;
        const NiTransform& boneWorld = bone->GetWorldTransform();
        if (ScaleOutsideUnit(boneWorld.m_fScale))
            scaled = true;
        NiTransform b;
        NiTransform::Compose(b, boneWorld, data->GetBoneData()[i].m_kSkinToBone);
        if (!extraMatrix) {
            NiTransform skinned;
            NiTransform::Compose(skinned, model, b);
            b = skinned;
        }
        float* m = out + i * floats;
        if (kind == kMatrix4x4 && !rowLayout) {
            D3DMATRIX d;
            BuildWorldMatrix(d, b);
            std::copy(&d.m[0][0], &d.m[0][0] + 16, m);
        } else if (kind == kMatrix4x4) {
            WriteRows(m, b, 3);
            // Written every time because a reused array may hold the transposed layout, whose
            // translation sits in elements 12 to 14.
            m[12] = m[13] = m[14] = 0.0f;
            m[15] = 1.0f;
        } else {
            WriteRows(m, b, 3);
        }
    }
    if (scaled && m_spRenderState)
        m_spRenderState->SetBoneScaleFlag(true);
}

// Expects ComputeBoneMatrices to have run with kMatrix4x4 and rowLayout false, since the array is
// handed to the device as D3DMATRIX records.
void NiDX9Renderer::LoadBoneMatrices(NiSkinInstance* skin, const NiSkinPartition::Partition* partition,
                                     const NiTransform& world)
{
    if (m_spRenderState)
        m_spRenderState->SetNormalizeFromScale(world);
    if (!skin || !partition || !m_pkDevice || skin->GetBoneMatrixKind() != kMatrix4x4 || !skin->GetBoneMatrices())
        return;
    const auto* matrices = static_cast<const D3DMATRIX*>(skin->GetBoneMatrices());
    const uint32_t count = std::min<uint32_t>(partition->m_usBones, 4);
    for (uint32_t i = 0; i < count && partition->m_pusBones; ++i) {
        const uint16_t bone = partition->m_pusBones[i];
        // A partition naming a bone the array does not hold is skipped.
        if (bone >= skin->GetBoneMatrixCapacity())
            continue;
        // The slot is the partition's local index, the matrix the skin-wide one: with m_pusBones
        // {7, 2}, matrix 7 goes to slot 0 and matrix 2 to slot 1.
        m_pkDevice->SetTransform(D3DTS_WORLDMATRIX(i), &matrices[bone]);
    }
}

void NiDX9Renderer::PurgeSkinInstance(NiSkinInstance* instance)
{
    if (!instance)
        return;
    {
        // Its partitions may outlive it (clones share them): their queued
        // records must not reach a freed instance.
        NiRendererLockGuard lock(GetGeometryLock());
        m_kPending.ForgetSkin(instance);
    }
    // Both arrays were allocated as float[], so they must be deleted as that type.
    delete[] static_cast<float*>(instance->GetBoneMatrices());
    delete[] static_cast<float*>(instance->GetExtraMatrix());
    // The cleared pointers and zero capacity make a repeated purge harmless and let
    // ComputeBoneMatrices allocate anew.
    instance->SetBoneMatrices(nullptr, 0, kMatrix4x4);
    instance->SetExtraMatrix(nullptr);
}
