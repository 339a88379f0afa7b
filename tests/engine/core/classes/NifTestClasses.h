// Small streamable classes for the stream's tests, the scene-file tool's
// fixtures and the fuzz entry: every field kind, links that must be of one
// class, records that another object takes over, and classes with and
// without copies. Links only point down the class order (node, leaf,
// property), so no file can make a cycle of counted pointers.
#pragma once

#include <atomic>
#include <memory>
#include <vector>

#include "CloningContext.h"
#include "Matrix3x3.h"
#include "NiObject.h"
#include "NiPoint3.h"
#include "NiObjectNET.h"
#include "NiStream.h"
#include "NiTimeController.h"
#include "NiTransform.h"

// Registers the classes with the stream's registry (making it when needed).
void RegisterNifTestClasses();
void UnregisterNifTestClasses();

// A value and a colour; no copy of its own, so clones share it.
class TestProperty : public NiObject {
public:
    static const NiTypeRecord ms_RTTI;
    const NiTypeRecord* GetTypeRecord() const override { return &ms_RTTI; }
    static NiObject* CreateObject() { return new TestProperty; }

    void LoadFromStream(NiStream& stream) override;
    void SaveToStream(NiStream& stream) override;
    bool IsEquivalent(const NiObject* other) const override;

    uint32_t m_uiValue = 0;
    ColorRGB m_kColor;
};

// Texts, value types, raw bytes and one property link.
class TestLeaf : public NiObject {
public:
    static const NiTypeRecord ms_RTTI;
    const NiTypeRecord* GetTypeRecord() const override { return &ms_RTTI; }
    static NiObject* CreateObject() { return new TestLeaf; }
    ~TestLeaf() override;

    NiObject* MakeCopy(CloningContext& context) override;
    void LoadFromStream(NiStream& stream) override;
    void LinkAfterLoad(NiStream& stream) override;
    bool RegisterForSave(NiStream& stream) override;
    void SaveToStream(NiStream& stream) override;
    bool IsEquivalent(const NiObject* other) const override;

    char* m_pcName = nullptr;
    NiColorA m_kColor;
    Matrix3x3 m_kRotation;
    NiBound m_kBound;
    std::vector<uint8_t> m_kBytes;
    NiPointer<TestProperty> m_spProperty;
};

// Old data: when the record is read by exactly this class and holds bytes,
// a new TestBlob stands in for it and takes over its link.
class TestOldData : public NiObject {
public:
    static const NiTypeRecord ms_RTTI;
    const NiTypeRecord* GetTypeRecord() const override { return &ms_RTTI; }
    static NiObject* CreateObject() { return new TestOldData; }

    void LoadFromStream(NiStream& stream) override;
    void LinkAfterLoad(NiStream& stream) override;
    void AfterLinkFixUps(NiStream& stream) override;
    bool RegisterForSave(NiStream& stream) override;
    void SaveToStream(NiStream& stream) override;
    bool IsEquivalent(const NiObject* other) const override;

    std::vector<uint8_t> m_kBytes;
    NiPointer<TestProperty> m_spProperty;
    uint32_t m_uiLinkRuns = 0;
    uint32_t m_uiFixUpRuns = 0;
};

class TestBlob : public TestOldData {
public:
    static const NiTypeRecord ms_RTTI;
    const NiTypeRecord* GetTypeRecord() const override { return &ms_RTTI; }
    static NiObject* CreateObject() { return new TestBlob; }
};

// A texture: the stream's palette shares one per file name. A second
// record of a known name is taken over by the texture loaded first; the
// reader still links and fixes up, but prepares nothing it will release.
class TestTexture : public NiObject {
public:
    static const NiTypeRecord ms_RTTI;
    const NiTypeRecord* GetTypeRecord() const override { return &ms_RTTI; }
    static NiObject* CreateObject() { return new TestTexture; }
    TestTexture() { ++ms_iLive; }
    ~TestTexture() override;

    void LoadFromStream(NiStream& stream) override;
    void LinkAfterLoad(NiStream& stream) override;
    void AfterLinkFixUps(NiStream& stream) override;
    bool RegisterForSave(NiStream& stream) override;
    void SaveToStream(NiStream& stream) override;
    bool IsEquivalent(const NiObject* other) const override;

    char* m_pcFileName = nullptr;
    NiPointer<TestProperty> m_spProperty;
    uint32_t m_uiLinkRuns = 0;
    uint32_t m_uiSceneFixUps = 0;
    uint32_t m_uiPrepared = 0;

    // Alive now, and fix-ups and preparations run by every instance.
    static std::atomic<int> ms_iLive;
    static std::atomic<int> ms_iSceneFixUpsTotal;
    static std::atomic<int> ms_iPreparedTotal;
};

// Every field kind, then links to leaves, a property, old data and textures.
class TestNode : public NiObject {
public:
    static const NiTypeRecord ms_RTTI;
    const NiTypeRecord* GetTypeRecord() const override { return &ms_RTTI; }
    static NiObject* CreateObject() { return new TestNode; }
    ~TestNode() override;

    NiObject* MakeCopy(CloningContext& context) override;
    void LoadFromStream(NiStream& stream) override;
    void LinkAfterLoad(NiStream& stream) override;
    bool RegisterForSave(NiStream& stream) override;
    void SaveToStream(NiStream& stream) override;
    bool IsEquivalent(const NiObject* other) const override;
    void AddDebugStrings(NiDebugStrings& lines) const override;
    void FixUpClone(CloningContext& context) override;

    char* m_pcName = nullptr;
    uint8_t m_ucFlags = 0;
    uint16_t m_usCount = 0;
    int16_t m_sOffset = 0;
    int32_t m_iValue = 0;
    float m_fValue = 0.0f;
    NiPoint3 m_kPosition;
    bool m_bOn = false;
    std::vector<NiPointer<TestLeaf>> m_kChildren;
    NiPointer<TestProperty> m_spProperty;
    std::vector<NiPointer<TestOldData>> m_kData;
    std::vector<NiPointer<TestTexture>> m_kTextures;
};

// A controller with a value and its next link; one that is not streamable
// is passed over when its owner writes the chain head.
class TestController : public NiTimeController {
public:
    static const NiTypeRecord ms_RTTI;
    const NiTypeRecord* GetTypeRecord() const override { return &ms_RTTI; }
    static NiObject* CreateObject() { return new TestController; }

    NiObject* MakeCopy(CloningContext& context) override;
    void LoadFromStream(NiStream& stream) override;
    void LinkAfterLoad(NiStream& stream) override;
    void SaveToStream(NiStream& stream) override;
    bool IsEquivalent(const NiObject* other) const override;
    bool IsStreamable() const override { return m_bStreamable; }
    bool ChangesTargetTransform() const override { return m_bTransform; }
    bool TargetIsRequiredType() const override { return true; }
    // Records the time and the order of updates.
    void Update(float time) override;

    int32_t m_iValue = 0;
    bool m_bStreamable = true;
    bool m_bTransform = false;
    float m_fLastTime = 0.0f;
    uint32_t m_uiUpdates = 0;
    // Every update appends its value here when set.
    std::vector<int32_t>* m_pkLog = nullptr;
};

// A named object with nothing of its own: a host for extra data and
// controllers.
class TestNamed : public NiObjectNET {
public:
    static const NiTypeRecord ms_RTTI;
    const NiTypeRecord* GetTypeRecord() const override { return &ms_RTTI; }
    static NiObject* CreateObject() { return new TestNamed; }

    NiObject* MakeCopy(CloningContext& context) override;
};

// A class whose create function gives nothing.
NiObject* CreateNothing();
