// The interpolator interface and the base of the interpolators whose values
// come from key tracks of key data objects.
#pragma once

#include "AnimKeys.h"
#include "NiObject.h"
#include "NiPointer.h"
#include "NiQuatTransform.h"

class NiAVObjectPalette;

class NiInterpolator : public NiObject {
public:
    static const NiTypeRecord ms_RTTI;
    const NiTypeRecord* GetTypeRecord() const override { return &ms_RTTI; }
    void AddDebugStrings(NiDebugStrings& lines) const override;

    // Values at a time for the animated object; true when the output holds a
    // valid value. Only the interpolator's own kind answers.
    virtual bool GetTransformValue(float time, NiObject* target, NiQuatTransform& out);
    virtual bool GetColorValue(float time, NiObject* target, NiColorA& out);
    virtual bool GetPoint3Value(float time, NiObject* target, NiPoint3& out);
    virtual bool GetQuaternionValue(float time, NiObject* target, NiQuaternion& out);
    virtual bool GetFloatValue(float time, NiObject* target, float& out);
    virtual bool GetBoolValue(float time, NiObject* target, bool& out);
    virtual bool SupportsBool() const { return false; }
    virtual bool SupportsFloat() const { return false; }
    virtual bool SupportsQuaternion() const { return false; }
    virtual bool SupportsPoint3() const { return false; }
    virtual bool SupportsColor() const { return false; }
    virtual bool SupportsTransform() const { return false; }
    virtual void CollapseConstantTracks() {}
    virtual void GetKeyTimeRange(float& begin, float& end) const;
    virtual void AddRangeEndKeys(float /*start*/, float /*end*/) {}
    // A deep clone with its targets unbound.
    virtual NiPointer<NiInterpolator> CopyForRange(float start, float end);
    virtual bool BindTargets(NiAVObjectPalette* /*palette*/) { return true; }
    virtual bool UnbindTargets() { return true; }
    virtual bool AlwaysUpdates() const { return false; }

    float GetLastTime() const { return m_fLastTime; }

protected:
    // Not streamed and not copied: the first request always evaluates.
    float m_fLastTime = NI_INVALID_FLOAT;
};

class NiKeyBasedInterpolator : public NiInterpolator {
public:
    static const NiTypeRecord ms_RTTI;
    const NiTypeRecord* GetTypeRecord() const override { return &ms_RTTI; }
    void AddDebugStrings(NiDebugStrings& lines) const override;
    void GetKeyTimeRange(float& begin, float& end) const override;

    virtual uint16_t GetChannelCount() const = 0;
    virtual uint32_t GetChannelKeyCount(uint16_t channel) const = 0;
    virtual uint32_t GetChannelKeyType(uint16_t channel) const = 0;
    // 6 (no content) for a channel the class lacks.
    virtual uint32_t GetChannelKeyContent(uint16_t channel) const = 0;
    virtual AnimKey* GetChannelKeys(uint16_t channel) const = 0;
    virtual uint8_t GetChannelKeyStride(uint16_t channel) const = 0;
    virtual bool IsChannelPosed(uint16_t channel) const = 0;

    AnimKey* GetChannelKey(uint16_t channel, uint32_t index) const
    {
        return KeyAt(GetChannelKeys(channel), index, GetChannelKeyStride(channel));
    }
};

constexpr uint32_t NO_KEY_CONTENT = 6;
