// The key data objects: streamable owners of key tracks, shared by
// interpolators (cloning an owner shares its data rather than copying it).
#pragma once

#include "AnimTrack.h"
#include "NiObject.h"
#include "NiPointer.h"

// --- One track of one content (NiKeyData.cpp)
class NiSingleTrackData : public NiObject {
public:
    ~NiSingleTrackData() override;
    void LoadFromStream(NiStream& stream) override;
    void SaveToStream(NiStream& stream) override;
    bool IsEquivalent(const NiObject* other) const override;
    void AddDebugStrings(NiDebugStrings& lines) const override;

    void ReplaceKeys(AnimKey* keys, uint32_t count, uint32_t type) { m_kTrack.Replace(m_uiContent, keys, count, type); }
    uint32_t GetNumKeys() const { return m_kTrack.m_uiNumKeys; }
    AnimKey* GetKeys() const { return m_kTrack.m_pkKeys; }
    uint32_t GetKeyType() const { return m_kTrack.m_eType; }
    uint8_t GetKeySize() const { return m_kTrack.m_ucKeySize; }

    AnimTrack m_kTrack;

protected:
    explicit NiSingleTrackData(uint32_t content) : m_uiContent(content) {}
    // A stream copy whose track is cut to [begin, end] and re-timed.
    NiPointer<NiObject> CopyTrackForRange(float begin, float end);
    virtual bool FillsOnLoad() const { return true; }
    virtual bool TrackIsTyped(const NiStream&) const { return true; }

    const uint32_t m_uiContent;
};

#define VLTR_SINGLE_TRACK_DATA(Name, Content)                                      \
    class Name : public NiSingleTrackData {                                        \
    public:                                                                        \
        static const NiTypeRecord ms_RTTI;                                         \
        const NiTypeRecord* GetTypeRecord() const override { return &ms_RTTI; }    \
        static NiObject* StreamCreate() { return new Name; }                       \
        Name() : NiSingleTrackData(Content) {}                                     \
        NiPointer<Name> CopyForRange(float begin, float end)                       \
        {                                                                          \
            NiPointer<NiObject> copy = CopyTrackForRange(begin, end);              \
            return NiPointer<Name>(static_cast<Name*>(copy.Get()));               \
        }

VLTR_SINGLE_TRACK_DATA(NiFloatData, KEY_FLOAT)
    // Type 0 clears the track.
    void ReplaceKeys(AnimKey* keys, uint32_t count, uint32_t type)
    {
        NiSingleTrackData::ReplaceKeys(type == 0 ? nullptr : keys, count, type);
    }
    void AdoptKeys(AnimKey* keys, uint32_t count, uint32_t type) { m_kTrack.Adopt(KEY_FLOAT, keys, count, type); }
};

VLTR_SINGLE_TRACK_DATA(NiPosData, KEY_POS)
    void AdoptKeys(AnimKey* keys, uint32_t count, uint32_t type) { m_kTrack.Adopt(KEY_POS, keys, count, type); }
    void AddRangeEndKeys(float begin, float end) { m_kTrack.AddRangeEndKeys(KEY_POS, begin, end); }
};

VLTR_SINGLE_TRACK_DATA(NiRotData, KEY_ROT)
};

VLTR_SINGLE_TRACK_DATA(NiColorData, KEY_COLOR)
protected:
    bool FillsOnLoad() const override { return false; }
};

VLTR_SINGLE_TRACK_DATA(NiBoolData, KEY_BOOL)
    void AddRangeEndKeys(float begin, float end) { m_kTrack.AddRangeEndKeys(KEY_BOOL, begin, end); }

protected:
    // Files before 10.1.0.104 hold stepped keys without a type field.
    bool TrackIsTyped(const NiStream& stream) const override;
};

#undef VLTR_SINGLE_TRACK_DATA

// --- Rotation, position and scale tracks (NiTransformData.cpp)
class NiTransformData : public NiObject {
public:
    static const NiTypeRecord ms_RTTI;
    const NiTypeRecord* GetTypeRecord() const override { return &ms_RTTI; }
    static NiObject* StreamCreate() { return new NiTransformData; }
    ~NiTransformData() override;

    void LoadFromStream(NiStream& stream) override;
    void SaveToStream(NiStream& stream) override;
    bool IsEquivalent(const NiObject* other) const override;
    void AddDebugStrings(NiDebugStrings& lines) const override;

    void ReplaceRotKeys(AnimKey* keys, uint32_t count, uint32_t type) { m_kRot.Replace(KEY_ROT, keys, count, type); }
    void ReplacePosKeys(AnimKey* keys, uint32_t count, uint32_t type) { m_kPos.Replace(KEY_POS, keys, count, type); }
    void ReplaceScaleKeys(AnimKey* keys, uint32_t count, uint32_t type)
    {
        m_kScale.Replace(KEY_FLOAT, keys, count, type);
    }
    void AdoptPosKeys(AnimKey* keys, uint32_t count, uint32_t type) { m_kPos.Adopt(KEY_POS, keys, count, type); }
    void AdoptScaleKeys(AnimKey* keys, uint32_t count, uint32_t type) { m_kScale.Adopt(KEY_FLOAT, keys, count, type); }
    void AddRangeEndKeys(float begin, float end);
    NiPointer<NiTransformData> CopyForRange(float begin, float end);

    AnimTrack m_kRot;
    AnimTrack m_kPos;
    AnimTrack m_kScale;
};

// --- Texture-coordinate tracks (NiTransformData.cpp)
class NiUVData : public NiObject {
public:
    static const NiTypeRecord ms_RTTI;
    const NiTypeRecord* GetTypeRecord() const override { return &ms_RTTI; }
    static NiObject* StreamCreate() { return new NiUVData; }
    ~NiUVData() override;

    void LoadFromStream(NiStream& stream) override;
    void SaveToStream(NiStream& stream) override;
    bool IsEquivalent(const NiObject* other) const override;
    void AddDebugStrings(NiDebugStrings& lines) const override;

    enum Track { U_OFFSET, V_OFFSET, U_TILING, V_TILING };
    void ReplaceUOffsetKeys(AnimKey* keys, uint32_t count, uint32_t type) { m_akTracks[U_OFFSET].Replace(KEY_FLOAT, keys, count, type); }
    void ReplaceVOffsetKeys(AnimKey* keys, uint32_t count, uint32_t type) { m_akTracks[V_OFFSET].Replace(KEY_FLOAT, keys, count, type); }
    void ReplaceUTilingKeys(AnimKey* keys, uint32_t count, uint32_t type) { m_akTracks[U_TILING].Replace(KEY_FLOAT, keys, count, type); }
    void ReplaceVTilingKeys(AnimKey* keys, uint32_t count, uint32_t type) { m_akTracks[V_TILING].Replace(KEY_FLOAT, keys, count, type); }

    AnimTrack m_akTracks[4];
    // Values neither streamed nor compared.
    float m_afDefault[4] = {0.0f, 0.0f, 1.0f, 1.0f};
};
