// Scene test classes: a render property of any type index, a collision
// object that records what the scene graph tells it, and a leaf scene
// object with a model bound, like geometry without data.
#pragma once

#include <cstdint>
#include <vector>

#include "NiAVObject.h"
#include "NiCollisionObject.h"
#include "NiProperty.h"
#include "NiTransform.h"

// Called by RegisterNifTestClasses and UnregisterNifTestClasses.
void RegisterSceneTestClasses();
void UnregisterSceneTestClasses();

// A property of a chosen type index with one value; copies are new objects.
class TestRenderProperty : public NiProperty {
public:
    static const NiTypeRecord ms_RTTI;
    const NiTypeRecord* GetTypeRecord() const override { return &ms_RTTI; }
    static NiObject* CreateObject() { return new TestRenderProperty; }
    TestRenderProperty(uint32_t type = NiProperty::ALPHA, uint32_t value = 0) : m_uiType(type), m_uiValue(value) {}

    NiObject* MakeCopy(CloningContext& context) override;
    void LoadFromStream(NiStream& stream) override;
    void SaveToStream(NiStream& stream) override;
    bool IsEquivalent(const NiObject* other) const override;
    uint32_t GetType() const override { return m_uiType; }
    void FixUpClone(CloningContext& context) override;

    uint32_t m_uiType;
    uint32_t m_uiValue;
    uint32_t m_uiFixUps = 0;
};

// Records the calls the scene object makes; reads a bound from an old
// file when told one follows.
class TestCollisionObject : public NiCollisionObject {
public:
    static const NiTypeRecord ms_RTTI;
    const NiTypeRecord* GetTypeRecord() const override { return &ms_RTTI; }
    static NiObject* CreateObject() { return new TestCollisionObject; }

    NiObject* MakeCopy(CloningContext& context) override;
    void UpdateWorldData() override { ++m_uiWorldUpdates; }
    void Initialize(const NiOldCollisionSettings& settings) override;
    void ConvertOldModes(uint32_t fileVersion, uint32_t reserved) override;

    uint32_t m_uiWorldUpdates = 0;
    bool m_bConverted = false;
    uint16_t m_usOldMode = 0;
    bool m_bOldHasBound = false;
    NiBound m_kOldBound;
    std::vector<uint32_t> m_kAfterLoads;
};

// A leaf with a model bound: its world bound follows its world transform,
// and ApplyTransform records what reached it.
class TestSceneLeaf : public NiAVObject {
public:
    static const NiTypeRecord ms_RTTI;
    const NiTypeRecord* GetTypeRecord() const override { return &ms_RTTI; }
    static NiObject* CreateObject() { return new TestSceneLeaf; }

    NiObject* MakeCopy(CloningContext& context) override;
    void LoadFromStream(NiStream& stream) override;
    void SaveToStream(NiStream& stream) override;
    bool IsEquivalent(const NiObject* other) const override;
    void UpdateWorldBound() override;
    void ApplyTransform(const Matrix3x3& rotation, const NiPoint3& translation, bool relative) override;

    NiBound m_kModel;
    uint32_t m_uiApplied = 0;
    Matrix3x3 m_kAppliedRotation;
    NiPoint3 m_kAppliedTranslation;
};
