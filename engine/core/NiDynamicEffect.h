// Dynamic effects: scene objects that change how the geometry below the
// nodes holding them is drawn (lights and texture effects). Each carries an
// index that orders it in effect states and a revision the renderer checks.
#pragma once
#include <atomic>
#include <cstdint>
#include <unordered_map>
#include "NiAVObject.h"
#include "NiTPointerList.h"
class NiNode;
using NiNodeList = NiTPointerList<NiNode*>;
class NiDynamicEffect : public NiAVObject {
public:
    static const NiTypeRecord ms_RTTI;
    const NiTypeRecord* GetTypeRecord() const override { return &ms_RTTI; }
    enum EffectType : uint32_t {
        AMBIENT_LIGHT = 0,
        DIRECTIONAL_LIGHT = 1,
        POINT_LIGHT = 2,
        SPOT_LIGHT = 3,
        TEXTURE_EFFECT = 4,
    };
    NiDynamicEffect();
    // Leaves every node that holds it, then brings the effect state of
    // those subtrees up to date, so no geometry keeps naming this effect.
    ~NiDynamicEffect() override;
    void LoadFromStream(NiStream& stream) override;
    void LinkAfterLoad(NiStream& stream) override;
    void SaveToStream(NiStream& stream) override;
    bool IsEquivalent(const NiObject* other) const override;
    void AddDebugStrings(NiDebugStrings& lines) const override;
    virtual uint32_t GetEffectType() const = 0;
    bool GetSwitch() const { return m_bOn; }
    void SetSwitch(bool on) { m_bOn = on; }
    uint32_t GetIndex() const { return m_uiIndex; }
    uint32_t GetRevision() const { return m_uiRevision; }
    void IncrementRevision() { ++m_uiRevision; }
    // --- Nodes this effect reaches, and nodes it must not reach
    void AddAffectedNode(NiNode* node);
    void RemoveAffectedNode(NiNode* node);
    const NiNodeList& GetAffectedNodes() const { return m_kAffected; }
    void AddUnaffectedNode(NiNode* node);
    void RemoveUnaffectedNode(NiNode* node);
    const NiNodeList& GetUnaffectedNodes() const { return m_kUnaffected; }
    bool IsNodeExcluded(const NiNode* node) const;
protected:
    // Copies the switch, the spare value and the revision; a copy keeps its
    // own index and starts with no nodes.
    void CopyIntoClone(NiDynamicEffect* copy, CloningContext& context);
    void AddEffectDebugStrings(NiDebugStrings& lines, const char* className) const;
private:
    static std::atomic<uint32_t> ms_uiNextIndex;
    bool m_bOn = true;
    uint32_t m_uiIndex;
    uint32_t m_uiSpare = 0;
    uint32_t m_uiRevision = 1;
    NiNodeList m_kAffected;
    // Where each reached node sits in m_kAffected: a city's light reaches
    // tens of thousands of nodes, and a search of the list for each one
    // added or taken away took most of a large city's load.
    std::unordered_map<const NiNode*, NiTListPosition> m_kAffectedAt;
    NiNodeList m_kUnaffected;
};
