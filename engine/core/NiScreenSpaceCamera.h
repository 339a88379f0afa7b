// The camera for 2D overlays: pixel units, looking along its local Z with Y
// down the screen, a scene node of its own without depth test or write,
// and an alpha accumulator of its own for its pass.
#pragma once

#include "NiBackToFrontAccumulator.h"
#include "NiCamera.h"

class NiScreenSpaceCamera : public NiCamera {
public:
    static const NiTypeRecord ms_RTTI;
    const NiTypeRecord* GetTypeRecord() const override { return &ms_RTTI; }
    static NiObject* StreamCreate() { return new NiScreenSpaceCamera; }

    // A new node at (0, 0, 1) becomes the scene, with a z-buffer property
    // that neither tests nor writes; the frustum is orthographic.
    NiScreenSpaceCamera();
    ~NiScreenSpaceCamera() override;

    NiObject* MakeCopy(CloningContext& context) override;
    void AddDebugStrings(NiDebugStrings& lines) const override;
    void FixUpClone(CloningContext& context) override;
    // The scene's renderer data too.
    void PurgeRendererData(NiRenderer* renderer) override;
    // Its own accumulator stands in for the renderer's during the pass.
    void RenderScene() override;

    // The frustum spans the renderer's screen in pixels: (0.5, W + 0.5,
    // H - 0.5, -0.5, 1, far), and the scene moves to (0, -H, 1). Nothing
    // without a renderer. The scene's world transform is left to the
    // caller's next update.
    void FitToScreen();
    // Removes the object from the scene node's children.
    void DetachScreenObject(NiAVObject* object);
    NiAlphaAccumulator* GetOwnAccumulator() const { return m_spAccumulator; }

protected:
    // Right column 0, up the negated column 1, direction column 2.
    void ComputeAxes() override;
    void DrawScene(NiRenderer* renderer);

private:
    NiPointer<NiAlphaAccumulator> m_spAccumulator;
};
