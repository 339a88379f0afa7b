// Skin data: the bind pose of a skinned mesh. One transform per bone from
// the mesh's space into the bone's, each bone's bound, and the per-bone
// lists of vertex weights. Old files also hang the skin partition here.
#pragma once
#include <cstdint>
#include "NiObject.h"
#include "NiSkinPartition.h"
#include "NiTransform.h"
class NiSkinData : public NiObject {
public:
    static const NiTypeRecord ms_RTTI;
    const NiTypeRecord* GetTypeRecord() const override { return &ms_RTTI; }
    static NiObject* StreamCreate() { return new NiSkinData; }
    struct BoneVertData {
        uint16_t m_usVert = 0;
        float m_fWeight = 0.0f;
    };
    struct BoneData {
        NiTransform m_kSkinToBone;
        NiBound m_kBound;
        // new[]; null once the weights are freed (the count stays).
        BoneVertData* m_pkBoneVertData = nullptr;
        uint16_t m_usVerts = 0;
    };
    NiSkinData() = default;
    // Takes the bone records (new[], `bones` of them, each owning its
    // weights). The skin transform is applied after the bones.
    NiSkinData(uint32_t bones, BoneData* boneData, const NiTransform& skinTransform);
    ~NiSkinData() override;
    NiSkinData(const NiSkinData&) = delete;
    NiSkinData& operator=(const NiSkinData&) = delete;
    // Files give at least one bone, and weight and partition data they hold.
    void LoadFromStream(NiStream& stream) override;
    void LinkAfterLoad(NiStream& stream) override;
    bool RegisterForSave(NiStream& stream) override;
    void SaveToStream(NiStream& stream) override;
    bool IsEquivalent(const NiObject* other) const override;
    // Frees every bone's weight array; the counts stay. The renderer calls
    // it once static skinned data is packed and the weights are not kept.
    void FreeBoneWeights();
    uint32_t GetBoneCount() const { return m_uiBones; }
    BoneData* GetBoneData() const { return m_pkBoneData; }
    const NiTransform& GetSkinTransform() const { return m_kSkinTransform; }
    void SetSkinTransform(const NiTransform& transform) { m_kSkinTransform = transform; }
    // The partition of files up to 10.1.0.100; the skin instance takes it
    // over after linking.
    NiSkinPartition* GetSkinPartition() const { return m_spSkinPartition; }
    void SetSkinPartition(NiSkinPartition* partition) { m_spSkinPartition = partition; }
private:
    void FreeBones();
    NiPointer<NiSkinPartition> m_spSkinPartition;
    NiTransform m_kSkinTransform;
    uint32_t m_uiBones = 0;
    BoneData* m_pkBoneData = nullptr;
};
