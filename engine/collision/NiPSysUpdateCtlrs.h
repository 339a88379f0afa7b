// The controllers that drive a particle system as a whole: the update
// controller that runs the simulation step, and the reset-on-loop
// controller that starts the system afresh when its time loops.
#pragma once

#include <cfloat>

#include "NiTimeController.h"

class NiPSysUpdateCtlr : public NiTimeController {
public:
    static const NiTypeRecord ms_RTTI;
    const NiTypeRecord* GetTypeRecord() const override { return &ms_RTTI; }
    static NiObject* StreamCreate() { return new NiPSysUpdateCtlr; }

    // Both key times 0: the step time is the scaled application time.
    NiPSysUpdateCtlr();
    NiObject* MakeCopy(CloningContext& context) override;
    void AddDebugStrings(NiDebugStrings& lines) const override;

    // Clamped, over an open key range: the system steps to the scaled time.
    void Update(float time) override;
    // Attaches as usual, then moves to the end of the target's chain so the
    // step runs after every other controller of the system.
    void AttachToTarget(NiObjectNET* target) override;
    bool TargetIsRequiredType() const override;
};

class NiPSysResetOnLoopCtlr : public NiTimeController {
public:
    static const NiTypeRecord ms_RTTI;
    const NiTypeRecord* GetTypeRecord() const override { return &ms_RTTI; }
    static NiObject* StreamCreate() { return new NiPSysResetOnLoopCtlr; }

    NiObject* MakeCopy(CloningContext& context) override;
    void AddDebugStrings(NiDebugStrings& lines) const override;

    // Looped: asks the system for a reset whenever the scaled time runs
    // back.
    void Update(float time) override;
    bool TargetIsRequiredType() const override;

private:
    float m_fLastLoopTime = -FLT_MAX;
};
