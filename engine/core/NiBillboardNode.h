// Billboard nodes: turn their subtree towards the camera as they are culled,
// in one of five modes, then cull their children.
#pragma once

#include <cstdint>

#include "NiNode.h"

class NiBillboardNode : public NiNode {
public:
    static const NiTypeRecord ms_RTTI;
    const NiTypeRecord* GetTypeRecord() const override { return &ms_RTTI; }
    static NiObject* StreamCreate() { return new NiBillboardNode; }

    enum FaceMode : uint16_t {
        ALWAYS_FACE_CAMERA = 0,
        ROTATE_ABOUT_UP = 1,
        RIGID_FACE_CAMERA = 2,
        ALWAYS_FACE_CENTER = 3,
        RIGID_FACE_CENTER = 4,
    };
    static constexpr uint16_t MODE_MASK = 0x0007;

    NiBillboardNode() = default;

    NiObject* MakeCopy(CloningContext& context) override;
    void LoadFromStream(NiStream& stream) override;
    void SaveToStream(NiStream& stream) override;
    bool IsEquivalent(const NiObject* other) const override;
    void AddDebugStrings(NiDebugStrings& lines) const override;

    // Each pass remembers its time (the full one its run-controllers flag
    // too) for the update at cull time, then re-centres the bound.
    void UpdateDownward(float time, bool runControllers) override;
    void UpdateSelectedDownward(float time) override;
    void UpdateRigidDownward(float time) override;
    // Moves the bound to the node's world position, grown to hold the old
    // sphere, so it holds however the node is turned. Childless: unchanged.
    void UpdateWorldBound() override;
    // RotateToCamera, then the children.
    void OnVisible(NiCamera* camera) override;

    // Turns the world rotation by the mode and updates the subtree with the
    // last remembered time.
    void RotateToCamera(NiCamera* camera);
    // The camera's direction (negated), up and right turned so the facing
    // vector points from the position to the camera; false when the camera
    // is (almost) at the position.
    static bool FaceCenterAxes(NiCamera* camera, const NiPoint3& position, NiPoint3& facing, NiPoint3& up,
                               NiPoint3& right);

    FaceMode GetMode() const { return static_cast<FaceMode>(m_usBillboardFlags & MODE_MASK); }
    void SetMode(FaceMode mode)
    {
        m_usBillboardFlags = static_cast<uint16_t>((m_usBillboardFlags & ~MODE_MASK) | (mode & MODE_MASK));
    }
    uint16_t GetBillboardFlags() const { return m_usBillboardFlags; }

private:
    uint16_t m_usBillboardFlags = ROTATE_ABOUT_UP;
    float m_fLastTime = 0.0f;
    bool m_bLastRunControllers = true;
};
