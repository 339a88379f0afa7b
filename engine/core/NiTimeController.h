// The base of the controllers a named object carries in a chain: the link to
// the next controller and the queries the engine core makes of every
// controller. Real controllers derive from it.
#pragma once

#include "NiObject.h"

class NiTimeController : public NiObject {
public:
    static const NiTypeRecord ms_RTTI;
    const NiTypeRecord* GetTypeRecord() const override { return &ms_RTTI; }

    // Registers this controller and then the rest of its chain.
    bool RegisterForSave(NiStream& stream) override;
    // The chain's controllers compare one by one in their owner's test.
    bool IsEquivalent(const NiObject* other) const override;
    void AddDebugStrings(NiDebugStrings& lines) const override;
    // Fixes up the rest of the chain.
    void FixUpClone(CloningContext& context) override;

    // Whether the owner writes this controller's link; a controller answering
    // false is passed over for the next one.
    virtual bool IsStreamable() const { return true; }
    // Updates the target at the time.
    virtual void Update(float time) = 0;
    // Controllers that must run just before drawing, and those that change
    // vertex data.
    virtual bool IsPreDrawController() const { return false; }
    virtual bool IsVertexController() const { return false; }
    virtual bool IsTransformController() const { return false; }
    // Runs just before the target geometry is drawn; controllers that change
    // vertex data apply their pending change here.
    virtual void OnPreDisplay() {}

    NiTimeController* GetNext() const { return m_spNext; }
    void SetNextInChain(NiTimeController* next) { m_spNext = next; }

    // Controllers from `first` to the end of its chain; 0 for null.
    static uint32_t ChainLength(const NiTimeController* first);

protected:
    // For a derived MakeCopy: records the pair and copies the rest of the
    // chain behind the copy.
    void CopyChainInto(NiTimeController* copy, CloningContext& context);

    NiPointer<NiTimeController> m_spNext;
};
