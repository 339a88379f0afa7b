// Skin instance: binds one skinned geometry to the bone nodes that drive it
// and to the root under which the skin lives; holds the skin data and the
// optional partition, the skinned model bound and software deformation.
#pragma once
#include <cstdint>
#include "NiAVObject.h"
#include "NiObject.h"
#include "NiSkinData.h"
#include "NiSkinPartition.h"
class NiSkinInstance : public NiObject {
public:
    static const NiTypeRecord ms_RTTI;
    const NiTypeRecord* GetTypeRecord() const override { return &ms_RTTI; }
    static NiObject* StreamCreate() { return new NiSkinInstance; }
    // For the stream: nothing bound, frame stamp -1.
    NiSkinInstance() = default;
    // Bone i of the skin data is driven by bones[i]; the data's bone count
    // of entries are copied. Root and bones are not counted references.
    NiSkinInstance(NiSkinData* data, NiAVObject* rootParent, NiAVObject* const* bones);
    // Tells the renderer first, so it frees its bone matrices.
    ~NiSkinInstance() override;
    NiSkinInstance(const NiSkinInstance&) = delete;
    NiSkinInstance& operator=(const NiSkinInstance&) = delete;
    // Shared by source and copy unless the clone copies the root or a bone.
    NiObject* MakeCopy(CloningContext& context) override;
    void LoadFromStream(NiStream& stream) override;
    // Skin data, root and every bone must be present; the bone count must
    // be the skin data's.
    void LinkAfterLoad(NiStream& stream) override;
    // Files up to 10.1.0.100 hand the partition over from the skin data.
    // Root and bones must hang under a top object, or nothing would keep
    // them alive after the load.
    void AfterLinkFixUps(NiStream& stream) override;
    bool RegisterForSave(NiStream& stream) override;
    void SaveToStream(NiStream& stream) override;
    // Root and bones are not compared.
    bool IsEquivalent(const NiObject* other) const override;
    void AddDebugStrings(NiDebugStrings& lines) const override;
    // Whether the context holds a copy of the root or of any bone.
    bool NeedsCopy(CloningContext& context) const;
    // The model bound from the bones' bounds at their world transforms,
    // brought into the root's space. Unchanged for a skin without bones.
    void UpdateModelBound(NiBound& bound) const;
    // Software skinning into caller memory, `stride` bytes between
    // elements. Normals are written when both normal arrays are given;
    // binormals and tangents too when their arrays are given, from the
    // second and third blocks of the source normals. Weights naming a
    // vertex at or past `vertices` are skipped.
    void Deform(const NiPoint3* positions, const NiPoint3* normals, uint16_t vertices, NiPoint3* outPositions,
                NiPoint3* outNormals, NiPoint3* outBinormals, NiPoint3* outTangents, uint32_t stride) const;
    NiSkinData* GetSkinData() const { return m_spSkinData; }
    void SetSkinData(NiSkinData* data) { m_spSkinData = data; }
    NiSkinPartition* GetSkinPartition() const { return m_spSkinPartition; }
    void SetSkinPartition(NiSkinPartition* partition) { m_spSkinPartition = partition; }
    NiAVObject* GetRootParent() const { return m_pkRootParent; }
    void SetRootParent(NiAVObject* root) { m_pkRootParent = root; }
    uint32_t GetBoneCount() const { return m_uiBones; }
    NiAVObject* const* GetBones() const { return m_ppkBones; }
    // --- Renderer fields: the renderer fills and frees them
    int32_t GetFrameStamp() const { return m_iFrameStamp; }
    void SetFrameStamp(int32_t stamp) { m_iFrameStamp = stamp; }
    uint32_t GetBoneMatrixCapacity() const { return m_uiBoneMatrixCapacity; }
    void* GetBoneMatrices() const { return m_pvBoneMatrices; }
    // Kind 4: 4 x 4 matrices; any other: 4 x 3.
    int32_t GetBoneMatrixKind() const { return m_iBoneMatrixKind; }
    void SetBoneMatrices(void* matrices, uint32_t capacity, int32_t kind)
    {
        m_pvBoneMatrices = matrices;
        m_uiBoneMatrixCapacity = capacity;
        m_iBoneMatrixKind = kind;
    }
    void* GetExtraMatrix() const { return m_pvExtraMatrix; }
    void SetExtraMatrix(void* matrix) { m_pvExtraMatrix = matrix; }
private:
    // skin transform ∘ inverse root world: the root's space into the skin's.
    void RootToSkin(NiTransform& out) const;
    NiPointer<NiSkinData> m_spSkinData;
    NiPointer<NiSkinPartition> m_spSkinPartition;
    NiAVObject* m_pkRootParent = nullptr;
    uint32_t m_uiBones = 0;
    NiAVObject** m_ppkBones = nullptr;
    int32_t m_iFrameStamp = -1;
    uint32_t m_uiBoneMatrixCapacity = 0;
    void* m_pvBoneMatrices = nullptr;
    int32_t m_iBoneMatrixKind = 0;
    void* m_pvExtraMatrix = nullptr;
};
