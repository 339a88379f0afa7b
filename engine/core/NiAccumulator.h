// The accumulator a camera pass hands visible geometry to: it either lets
// the geometry draw at once or collects it and draws it in a better order
// when the pass finishes. This base holds the pass's camera; the sorting
// accumulators derive from it.
#pragma once

#include "NiObject.h"

class NiCamera;
class NiGeometry;

class NiAccumulator : public NiObject {
public:
    static const NiTypeRecord ms_RTTI;
    const NiTypeRecord* GetTypeRecord() const override { return &ms_RTTI; }

    // False while a pass is in progress (a camera is set); else the camera
    // is kept for the pass.
    virtual bool StartAccumulating(NiCamera* camera);
    // Draws what was collected (subclasses) and ends the pass.
    virtual void FinishAccumulating();
    // True when the accumulator took the geometry and will draw it; false
    // when the caller draws it now.
    virtual bool RegisterObjectArray(NiGeometry* geometry) = 0;

    NiCamera* GetCamera() const { return m_pkCamera; }

protected:
    // Not counted; null between passes.
    NiCamera* m_pkCamera = nullptr;
};
