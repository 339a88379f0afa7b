// The key-based interpolators: one kind of value from one key track
// (float, point3, quaternion, colour, bool, bool timeline), and the
// transform interpolator over translation, rotation and scale tracks.
#pragma once

#include "InterpValueKind.h"
#include "NiInterpolator.h"
#include "NiKeyData.h"


// One value, one data object, one cached key index.
template <class Derived, class V, class Data, uint32_t CONTENT>
class NiSingleKeyInterpolator : public NiKeyBasedInterpolator {
public:
    using Kind = InterpValueKind<V>;

    // With no value given, the held value starts as Kind::Invalid(), so an interpolator built
    // without keys or a value has nothing to answer with until one of them is supplied.
    NiSingleKeyInterpolator() : m_Value(Kind::Invalid()) {}
    explicit NiSingleKeyInterpolator(Data* data) : m_Value(Kind::Invalid()), m_spData(data) {}
    explicit NiSingleKeyInterpolator(const V& value) : m_Value(value) {}

    NiObject* MakeCopy(CloningContext& context) override;
    void LoadFromStream(NiStream& stream) override;
    bool RegisterForSave(NiStream& stream) override;
    void SaveToStream(NiStream& stream) override;
    bool IsEquivalent(const NiObject* other) const override;
    void AddDebugStrings(NiDebugStrings& lines) const override;

    void CollapseConstantTracks() override;
    void GetKeyTimeRange(float& begin, float& end) const override;
    void AddRangeEndKeys(float start, float end) override;
    NiPointer<NiInterpolator> CopyForRange(float start, float end) override;

    // There is one track, so the accessors below ignore the channel number they are given. Without
    // a data object they answer 0 or null, which callers must read as "no keys" and not as an
    // error.
    uint16_t GetChannelCount() const override { return 1; }
    uint32_t GetChannelKeyCount(uint16_t) const override { return m_spData ? m_spData->GetNumKeys() : 0; }
    uint32_t GetChannelKeyType(uint16_t) const override { return m_spData ? m_spData->GetKeyType() : 0; }
    uint32_t GetChannelKeyContent(uint16_t) const override { return CONTENT; }
    AnimKey* GetChannelKeys(uint16_t) const override { return m_spData ? m_spData->GetKeys() : nullptr; }
    uint8_t GetChannelKeyStride(uint16_t) const override { return m_spData ? m_spData->GetKeySize() : 0; }
    // Posed means that a constant stands in for the track. Keys win over the held value: a track
    // with even one key is not posed, although m_Value may hold a valid result cached by ValueAt.
    bool IsChannelPosed(uint16_t channel) const override
    {
        return GetChannelKeyCount(channel) == 0 && Kind::IsValid(m_Value);
    }

    // Drops the data object and holds the value.
    void SetConstantValue(const V& value)
    {
        // The data object has to go as well as the value being set. With keys still present the
        // channel would not count as posed, and the next evaluation could overwrite the constant.
        m_spData = nullptr;
        m_Value = value;
    }
    Data* GetData() const { return m_spData; }
    void SetData(Data* data)
    {
        // Only the reference and the key index change here; m_Value keeps what it held before.
        m_spData = data;
        // The index refers to the key array of the previous data object. Kept, it could point past
        // the end of a shorter one: index 9 means nothing in a track of 4 keys.
        m_uiLastIdx = 0;
    }
    const V& GetValue() const { return m_Value; }

protected:
    // The value cache: evaluates only for a new time; false for an invalid
    // value (the output and the last time then stay as they were).
    bool ValueAt(float time, V& out);

    V m_Value;
    NiPointer<Data> m_spData;
    // Position in the key array left by an earlier evaluation. It is only a hint tied to the
    // present m_spData, so whoever changes the keys must bring it back into range.
    uint32_t m_uiLastIdx = 0;
};

// Gives a concrete class its type record, its stream factory and the constructors of its base.
// Base may be written without template arguments because the template's own name is visible inside
// the derived class. The using line does not bring in a default constructor; StreamCreate relies
// on the one the compiler declares for Name, so a class using this macro must not lose it. The
// macro ends in public access, and the members after it depend on that.
#define VLTR_SINGLE_KEY_INTERPOLATOR(Name, Base)                                 \
public:                                                                          \
    static const NiTypeRecord ms_RTTI;                                           \
    const NiTypeRecord* GetTypeRecord() const override { return &ms_RTTI; }      \
    static NiObject* StreamCreate() { return new Name; }                         \
    using Base::Base;

// The class hands itself to the template as Derived, and KEY_FLOAT is what GetChannelKeyContent
// reports. The typed getter and its Supports function belong together: owners such as the look-at
// interpolator ask SupportsFloat before they accept an object for roll or scale.
class NiFloatInterpolator
    : public NiSingleKeyInterpolator<NiFloatInterpolator, float, NiFloatData, KEY_FLOAT> {
    VLTR_SINGLE_KEY_INTERPOLATOR(NiFloatInterpolator, NiSingleKeyInterpolator)
    // Out of line beside the value cache, so that the cache is inlined into it.
    bool GetFloatValue(float time, NiObject*, float& out) override;
    bool SupportsFloat() const override { return true; }
    // Takes the array (the one held before is freed); count 0 empties.
    void ReplaceKeys(AnimKey* keys, uint32_t count, uint32_t type);
};

// The getter only forwards to ValueAt, so a false return leaves the caller's point as it was. The
// object argument plays no part, since the value depends on the time and the keys alone.
class NiPoint3Interpolator
    : public NiSingleKeyInterpolator<NiPoint3Interpolator, NiPoint3, NiPosData, KEY_POS> {
    VLTR_SINGLE_KEY_INTERPOLATOR(NiPoint3Interpolator, NiSingleKeyInterpolator)
    bool GetPoint3Value(float time, NiObject*, NiPoint3& out) override { return ValueAt(time, out); }
    bool SupportsPoint3() const override { return true; }
    void ReplaceKeys(AnimKey* keys, uint32_t count, uint32_t type);
};

class NiQuaternionInterpolator
    : public NiSingleKeyInterpolator<NiQuaternionInterpolator, NiQuaternion, NiRotData, KEY_ROT> {
    VLTR_SINGLE_KEY_INTERPOLATOR(NiQuaternionInterpolator, NiSingleKeyInterpolator)
    bool GetQuaternionValue(float time, NiObject*, NiQuaternion& out) override { return ValueAt(time, out); }
    bool SupportsQuaternion() const override { return true; }
};

class NiColorInterpolator
    : public NiSingleKeyInterpolator<NiColorInterpolator, NiColorA, NiColorData, KEY_COLOR> {
    VLTR_SINGLE_KEY_INTERPOLATOR(NiColorInterpolator, NiSingleKeyInterpolator)
    bool GetColorValue(float time, NiObject*, NiColorA& out) override { return ValueAt(time, out); }
    bool SupportsColor() const override { return true; }
};

// The value is 0, 1, or NI_INVALID_BOOL.
class NiBoolInterpolator : public NiSingleKeyInterpolator<NiBoolInterpolator, uint8_t, NiBoolData, KEY_BOOL> {
    // The held type is uint8_t and not bool because it needs a third state beside 0 and 1.
    // GetBoolValue therefore has to turn the byte into a bool itself and cannot pass its output
    // straight to ValueAt.
    VLTR_SINGLE_KEY_INTERPOLATOR(NiBoolInterpolator, NiSingleKeyInterpolator)
    bool GetBoolValue(float time, NiObject*, bool& out) override;
    bool SupportsBool() const override { return true; }
};

// Also reports a change of value that lies wholly between two updates.
class NiBoolTimelineInterpolator : public NiBoolInterpolator {
public:
    static const NiTypeRecord ms_RTTI;
    const NiTypeRecord* GetTypeRecord() const override { return &ms_RTTI; }
    static NiObject* StreamCreate() { return new NiBoolTimelineInterpolator; }
    using NiBoolInterpolator::NiBoolInterpolator;

    // For this class the template's Derived is still NiBoolInterpolator, so template code cannot
    // name the timeline class. A copy of the right type needs this override.
    NiObject* MakeCopy(CloningContext& context) override;
    bool GetBoolValue(float time, NiObject*, bool& out) override;

private:
    // Neither streamed nor copied.
    uint32_t m_uiPreviousIdx = 0;
    // Together with the previous index this remembers where the last update stood, so the answer
    // depends on the order of calls as well as on the time. A new, loaded or copied object starts
    // again from 0 and 0.
    uint8_t m_bPreviousValue = 0;
};

#undef VLTR_SINGLE_KEY_INTERPOLATOR

// --- Translation, rotation and scale (NiTransformInterpolator.cpp)
class NiTransformInterpolator : public NiKeyBasedInterpolator {
public:
    static const NiTypeRecord ms_RTTI;
    const NiTypeRecord* GetTypeRecord() const override { return &ms_RTTI; }
    static NiObject* StreamCreate() { return new NiTransformInterpolator; }

    NiTransformInterpolator() = default;
    explicit NiTransformInterpolator(NiTransformData* data) : m_spData(data) {}
    // Without a data object there are no tracks, and the pose is all this interpolator has to
    // offer.
    explicit NiTransformInterpolator(const NiQuatTransform& pose) : m_kPose(pose) {}

    NiObject* MakeCopy(CloningContext& context) override;
    void LoadFromStream(NiStream& stream) override;
    bool RegisterForSave(NiStream& stream) override;
    void SaveToStream(NiStream& stream) override;
    bool IsEquivalent(const NiObject* other) const override;
    void AddDebugStrings(NiDebugStrings& lines) const override;

    bool GetTransformValue(float time, NiObject* target, NiQuatTransform& out) override;
    bool SupportsTransform() const override { return true; }
    void CollapseConstantTracks() override;
    void GetKeyTimeRange(float& begin, float& end) const override;
    void AddRangeEndKeys(float start, float end) override;
    NiPointer<NiInterpolator> CopyForRange(float start, float end) override;

    // These numbers are the channel arguments of the functions below: 0, 1 and 2, matching the
    // count of 3. Adding a channel means changing both, along with the cached indices.
    enum Channel : uint16_t { POSITION, ROTATION, SCALE };
    uint16_t GetChannelCount() const override { return 3; }
    uint32_t GetChannelKeyCount(uint16_t channel) const override;
    uint32_t GetChannelKeyType(uint16_t channel) const override;
    uint32_t GetChannelKeyContent(uint16_t channel) const override;
    AnimKey* GetChannelKeys(uint16_t channel) const override;
    uint8_t GetChannelKeyStride(uint16_t channel) const override;
    bool IsChannelPosed(uint16_t channel) const override;

    // Each valid part replaces the pose's and empties that channel's keys.
    void SetPoseValue(const NiQuatTransform& pose);
    const NiQuatTransform& GetPoseValue() const { return m_kPose; }
    NiTransformData* GetData() const { return m_spData; }
    // The three cached indices belong to the tracks of the data object held until now, so they
    // must not outlive a change of it.
    void SetData(NiTransformData* data);

private:
    const AnimTrack* Track(uint16_t channel) const;

    // Holds translation, rotation and scale whose validity is judged part by part, so one channel
    // can be posed while another has keys.
    NiQuatTransform m_kPose;
    NiPointer<NiTransformData> m_spData;
    // Each track has an index of its own because the three can have different numbers of keys at
    // different times; a shared one would be wrong for two of them.
    uint32_t m_uiLastTransIdx = 0;
    uint32_t m_uiLastRotIdx = 0;
    uint32_t m_uiLastScaleIdx = 0;
};
