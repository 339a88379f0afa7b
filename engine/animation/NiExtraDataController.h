// Controllers that animate a named extra data item of their target: the
// abstract base, and the float, floats-element and colour controllers
// (NiExtraDataControllers.cpp).
#pragma once

#include "NiExtraData.h"
#include "NiNamedTargetController.h"

class NiExtraDataController : public NiNamedTargetController {
public:
    static const NiTypeRecord ms_RTTI;
    const NiTypeRecord* GetTypeRecord() const override { return &ms_RTTI; }

    ~NiExtraDataController() override;

    void AddDebugStrings(NiDebugStrings& lines) const override;
    // The extra data name.
    const char* ControllerId() override { return m_pcTargetName; }
    // A named object holding an item of exactly the controller's name.
    bool AcceptsTarget(const NiObject* object) const override;

    // The cached item becomes the target's item of the controller's name
    // (null for none or without a target).
    void FindTargetExtraData() { RebindNamedTarget(); }
    NiExtraData* GetExtraData() const { return m_spExtraData; }
    NiObject* GetNamedTarget() const override { return m_spExtraData; }

protected:
    NiExtraDataController() = default;

    NiObject* FindNamedTarget() const override;
    void SetNamedTarget(NiObject* item) override;

    // The cached item as the kind the class drives; null when absent or
    // of another kind.
    template <class T>
    T* ExtraDataAs() const
    {
        return static_cast<T*>(CastIfKindOf(&T::ms_RTTI, m_spExtraData));
    }

    NiPointer<NiExtraData> m_spExtraData;
};

// Drives an NiFloatExtraData's value.
class NiFloatExtraDataController : public NiExtraDataController {
public:
    static const NiTypeRecord ms_RTTI;
    const NiTypeRecord* GetTypeRecord() const override { return &ms_RTTI; }
    static NiObject* StreamCreate() { return new NiFloatExtraDataController; }

    NiObject* MakeCopy(CloningContext& context) override;
    // Before 10.1.0.104 a float data link follows the name.
    void LoadFromStream(NiStream& stream) override;
    void LinkAfterLoad(NiStream& stream) override;
    void AddDebugStrings(NiDebugStrings& lines) const override;
    void Update(float time) override;

    // Without the item the pose holds 0 and a sync changes nothing.
    NiPointer<NiInterpolator> MakePoseInterpolator(uint16_t index) override;
    void SyncPoseInterpolator(NiInterpolator* interpolator, uint16_t index) override;
    NiBlendInterpolator* MakeBlendInterpolator(uint16_t index, bool managerControlled, bool accumulate,
                                               float weightThreshold, uint8_t arraySize) override;
    bool AcceptsInterpolator(const NiInterpolator* interpolator, uint16_t index) const override;
};

// Drives one element of an NiFloatsExtraData.
class NiFloatsExtraDataController : public NiExtraDataController {
public:
    static const NiTypeRecord ms_RTTI;
    const NiTypeRecord* GetTypeRecord() const override { return &ms_RTTI; }
    static NiObject* StreamCreate() { return new NiFloatsExtraDataController; }

    ~NiFloatsExtraDataController() override;

    NiObject* MakeCopy(CloningContext& context) override;
    // The element index after the name, then (before 10.1.0.104) a float
    // data link.
    void LoadFromStream(NiStream& stream) override;
    void LinkAfterLoad(NiStream& stream) override;
    void SaveToStream(NiStream& stream) override;
    bool IsEquivalent(const NiObject* other) const override;
    void AddDebugStrings(NiDebugStrings& lines) const override;
    // An index outside the array writes nothing.
    void Update(float time) override;
    // "<name>[<index>]", built on the first request and kept (a later
    // change of name or index does not rebuild it); null without a name.
    const char* ControllerId() override;

    NiPointer<NiInterpolator> MakePoseInterpolator(uint16_t index) override;
    void SyncPoseInterpolator(NiInterpolator* interpolator, uint16_t index) override;
    NiBlendInterpolator* MakeBlendInterpolator(uint16_t index, bool managerControlled, bool accumulate,
                                               float weightThreshold, uint8_t arraySize) override;
    bool AcceptsInterpolator(const NiInterpolator* interpolator, uint16_t index) const override;

    int32_t GetElementIndex() const { return m_iFloatsExtraDataIndex; }
    void SetElementIndex(int32_t index) { m_iFloatsExtraDataIndex = index; }

private:
    // The element now; 0 without the item or past its end.
    float CurrentElement() const;

    int32_t m_iFloatsExtraDataIndex = -1;
    char* m_pcIdentifier = nullptr;
};

// Drives an NiColorExtraData's colour, alpha included.
class NiColorExtraDataController : public NiExtraDataController {
public:
    static const NiTypeRecord ms_RTTI;
    const NiTypeRecord* GetTypeRecord() const override { return &ms_RTTI; }
    static NiObject* StreamCreate() { return new NiColorExtraDataController; }

    NiObject* MakeCopy(CloningContext& context) override;
    // Before 10.1.0.104 a colour data link follows the name.
    void LoadFromStream(NiStream& stream) override;
    void LinkAfterLoad(NiStream& stream) override;
    void AddDebugStrings(NiDebugStrings& lines) const override;
    void Update(float time) override;

    // Without the item the pose holds (0, 0, 0, 0) and a sync changes nothing.
    NiPointer<NiInterpolator> MakePoseInterpolator(uint16_t index) override;
    void SyncPoseInterpolator(NiInterpolator* interpolator, uint16_t index) override;
    NiBlendInterpolator* MakeBlendInterpolator(uint16_t index, bool managerControlled, bool accumulate,
                                               float weightThreshold, uint8_t arraySize) override;
    bool AcceptsInterpolator(const NiInterpolator* interpolator, uint16_t index) const override;
};
