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
