// Level-of-detail data: what picks a level-of-detail node's child at cull
// time. Range data by the depth of a centre along the view direction,
// screen data by the projected size of a bounding sphere.
#pragma once

#include <cstdint>
#include <vector>

#include "NiObject.h"
#include "NiTransform.h"

class NiCamera;
class NiLODNode;

class NiLODData : public NiObject {
public:
    static const NiTypeRecord ms_RTTI;
    const NiTypeRecord* GetTypeRecord() const override { return &ms_RTTI; }

    // The level for this camera; -1 for none.
    virtual int32_t GetLODLevel(NiCamera* camera, NiLODNode* node) = 0;
    // After the node's world transform changed.
    virtual void UpdateWorldData(NiLODNode* node) = 0;
    // A new object of the same class and settings.
    virtual NiLODData* Duplicate() const = 0;
    virtual int32_t LevelToIndex(int32_t level) const = 0;
};

class NiRangeLODData : public NiLODData {
public:
    static const NiTypeRecord ms_RTTI;
    const NiTypeRecord* GetTypeRecord() const override { return &ms_RTTI; }
    static NiObject* StreamCreate() { return new NiRangeLODData; }

    struct Range {
        float m_fNear = 0.0f;
        float m_fFar = 0.0f;
        float m_fWorldNear = 0.0f;
        float m_fWorldFar = 0.0f;
    };

    NiObject* MakeCopy(CloningContext& context) override;
    void LoadFromStream(NiStream& stream) override;
    void SaveToStream(NiStream& stream) override;
    bool IsEquivalent(const NiObject* other) const override;
    void AddDebugStrings(NiDebugStrings& lines) const override;

    // The first range holding the centre's depth along the view direction
    // (times the camera's adjust), in index order.
    int32_t GetLODLevel(NiCamera* camera, NiLODNode* node) override;
    void UpdateWorldData(NiLODNode* node) override;
    NiLODData* Duplicate() const override;
    // For ranges stored by ascending near: the range min(level, count - 1).
    int32_t LevelToIndex(int32_t level) const override;

    const NiPoint3& GetCenter() const { return m_kCenter; }
    void SetCenter(const NiPoint3& center) { m_kCenter = center; }
    const NiPoint3& GetWorldCenter() const { return m_kWorldCenter; }
    uint32_t GetRangeCount() const { return static_cast<uint32_t>(m_kRanges.size()); }
    // Keeps the existing ranges; new ones start at 0, 0.
    void SetRangeCount(uint32_t count) { m_kRanges.resize(count); }
    void SetRange(uint32_t index, float nearDistance, float farDistance);
    const Range& GetRange(uint32_t index) const { return m_kRanges[index]; }

    // The centre and ranges as the stream holds them (also inline in old
    // level-of-detail nodes).
    void LoadRanges(NiStream& stream);

private:
    NiPoint3 m_kCenter;
    NiPoint3 m_kWorldCenter;
    std::vector<Range> m_kRanges;
};

class NiScreenLODData : public NiLODData {
public:
    static const NiTypeRecord ms_RTTI;
    const NiTypeRecord* GetTypeRecord() const override { return &ms_RTTI; }
    static NiObject* StreamCreate() { return new NiScreenLODData; }

    NiObject* MakeCopy(CloningContext& context) override;
    void LoadFromStream(NiStream& stream) override;
    void SaveToStream(NiStream& stream) override;
    bool IsEquivalent(const NiObject* other) const override;
    void AddDebugStrings(NiDebugStrings& lines) const override;

    // 0 with the camera inside the bound or without proportions; else the
    // first proportion at or below the bound's screen size, or the count.
    int32_t GetLODLevel(NiCamera* camera, NiLODNode* node) override;
    // Without a model bound one is made from the children, in model space.
    void UpdateWorldData(NiLODNode* node) override;
    NiLODData* Duplicate() const override;
    int32_t LevelToIndex(int32_t level) const override;

    const NiBound& GetBound() const { return m_kBound; }
    void SetBound(const NiBound& bound) { m_kBound = bound; }
    const NiBound& GetWorldBound() const { return m_kWorldBound; }
    uint32_t GetProportionCount() const { return static_cast<uint32_t>(m_kProportions.size()); }
    void SetProportionCount(uint32_t count) { m_kProportions.resize(count, 0.0f); }
    void SetProportion(uint32_t index, float proportion) { m_kProportions[index] = proportion; }
    float GetProportion(uint32_t index) const { return m_kProportions[index]; }

private:
    NiBound m_kBound;
    NiBound m_kWorldBound;
    std::vector<float> m_kProportions;
};
