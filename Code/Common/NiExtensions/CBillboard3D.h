// A camera-facing quad showing one cell of a texture atlas: columns are the
// animation frames (stepped by a texture-transform controller), rows the
// directions the figure is seen from, picked from the camera's heading.
#pragma once

#include <cstdint>

#include "NiBillboardNode.h"
#include "NiPointer.h"
#include "NiRenderProperties.h"
#include "NiTexturingProperty.h"

class NiCamera;
class NiTexture;
class NiTextureTransformController;
class NiTriShape;

class CBillboard3D : public NiBillboardNode {
public:
    static const NiTypeRecord ms_RTTI;
    const NiTypeRecord* GetTypeRecord() const override { return &ms_RTTI; }

    // Hidden (app-culled) until an atlas is set.
    CBillboard3D();
    ~CBillboard3D() override;

    // Remember the time of the pass for the children's update at cull time.
    void UpdateDownward(float time, bool runControllers) override;
    void UpdateSelectedDownward(float time) override;
    void UpdateRigidDownward(float time) override;
    // Picks the row, turns the quad about the node's up axis to the camera,
    // updates and culls the children.
    void OnVisible(NiCamera* camera) override;

    // Shows the atlas: frames along u, directions along v, cell sizes in
    // pixels, offsets in pixels and world sizes of one pixel. Without a
    // controller one of its own steps through the frames. Refused (false,
    // hidden) without a texture, with a zero count or size, or a cell
    // larger than the atlas allows.
    bool SetAtlas(NiTexture* texture, uint32_t frameCount, uint32_t dirCount, uint32_t frameWidth,
                  uint32_t frameHeight, int32_t xOffset, int32_t yOffset, float width, float height,
                  NiTextureTransformController* controller);
    // Drops the controller and hides the billboard.
    void DetachController();
    // The atlas row for the camera; rows beyond the count wrap around.
    uint32_t SelectDirection(NiCamera* camera);
    void SetDirectionRow(uint32_t row, bool force);
    // The node's cull step (OnVisible).
    void CullChildren(NiCamera* camera);

    uint32_t GetCurrentRow() const { return m_uiCurrentRow; }
    uint32_t GetFrameCount() const { return m_uiFrameCount; }
    uint32_t GetDirCount() const { return m_uiDirCount; }
    float GetUStep() const { return m_fUStep; }
    float GetVStep() const { return m_fVStep; }
    NiTriShape* GetQuad() const;
    NiTexturingProperty* GetTexturingProperty() const { return m_pkTexProp; }
    NiAlphaProperty* GetAlphaProperty() const { return m_pkAlphaProp; }
    NiTextureTransformController* GetController() const { return m_spController; }

    // Angles into [0, 2pi).
    static float WrapAngle(float x);

private:
    void BuildQuad();
    NiTransform ComposedWorld() const;

    uint32_t m_uiCurrentRow = 0;
    uint32_t m_uiFrameWidth = 0;
    uint32_t m_uiFrameHeight = 0;
    uint32_t m_uiFrameCount = 0;
    uint32_t m_uiDirCount = 0;
    float m_fUStep = 0.0f;
    float m_fVStep = 0.0f;
    float m_fRowsPerRadian = 0.0f;
    float m_fHalfSector = 0.0f;
    // Owned by the quad.
    NiTexturingProperty* m_pkTexProp = nullptr;
    NiAlphaProperty* m_pkAlphaProp = nullptr;
    NiPointer<NiTextureTransformController> m_spController;
    float m_fUpdateTime = 0.0f;
    bool m_bUpdateControllers = true;
};
