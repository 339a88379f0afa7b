// The camera rig a city is seen through: a pivot on the ground, an arm above
// it and the engine camera at the arm's end. Callers post absolute values
// and changes; ApplyMovement applies them all at once, within the limits the
// clamp mask selects. Angles are in radians.
#pragma once

#include <cstdint>

#include "NiCamera.h"
#include "NiNode.h"
#include "NiPoint3.h"
#include "NiPointer.h"

class NiRenderer;

class CCityCamera {
public:
    // Which limits ClampState applies.
    enum : uint32_t {
        CLAMP_X = 0x1, CLAMP_Y = 0x2, CLAMP_Z = 0x4, CLAMP_HEADING = 0x8, CLAMP_TILT = 0x10, CLAMP_ZOOM = 0x20,
    };

    // The renderer may be null: a city builds its camera before anything
    // draws (and headless runs never draw). The frustum is a perspective
    // one from 1 to 1000 with a 4:3 view plane; the viewport the whole
    // target. Limits start at 0 and the zoom at 1: every owner configures
    // the rig before the first application.
    explicit CCityCamera(NiRenderer* renderer);
    // Drops the camera's scene and renderer links before the nodes go.
    virtual ~CCityCamera();
    CCityCamera(const CCityCamera&) = delete;
    CCityCamera& operator=(const CCityCamera&) = delete;

    // Forgets every request, makes the nodes when missing, sets their flags,
    // hangs arm and camera together and turns the camera to look down the
    // arm's x axis (-pi/2 about y).
    void Reset();

    // --- Requests, applied by the next ApplyMovement
    void SetPosition(float x, float y, float z);
    void SetHeading(float radians);
    void SetTilt(float radians);
    void SetZoom(float factor);
    // In the heading's frame: turned by the heading when applied.
    void Pan(float dx, float dy, float dz);
    // A 0 change is no request at all.
    void AddHeading(float radians);
    void AddTilt(float radians);
    void AddZoom(float factor);

    // --- Limits (never a request)
    void SetClampMask(uint32_t mask) { m_uClampMask = mask; }
    void SetPositionLimits(const NiPoint3& minimum, const NiPoint3& maximum);
    void SetHeadingLimits(float minimum, float maximum);
    void SetTiltLimits(float minimum, float maximum);
    void SetZoomLimits(float minimum, float maximum);

    // Without force and without a pending request nothing moves. Otherwise
    // absolute values first, changes added on top, the pan shortened to the
    // limits, the state clamped and the nodes updated at the time; every
    // request is cleared. Always false.
    bool ApplyMovement(float time, bool force);
    // Each limit the mask selects: raised to the minimum, then lowered to
    // the maximum (so the maximum wins). A zoom of 0 or less becomes 1.
    void ClampState();
    // Shortens a pan in world axes so x and y stay within their limits,
    // keeping its direction. z is left alone.
    void ClampPanDelta(NiPoint3& delta) const;

    // --- The applied state
    const NiPoint3& GetPosition() const { return m_kPosition; }
    float GetHeading() const { return m_fHeading; }
    float GetTilt() const { return m_fTilt; }
    float GetZoom() const { return m_fZoom; }
    bool IsDirty() const { return m_bDirty; }
    uint32_t GetClampMask() const { return m_uClampMask; }
    const NiPoint3& GetMinPosition() const { return m_kMinPos; }
    const NiPoint3& GetMaxPosition() const { return m_kMaxPos; }
    float GetMinHeading() const { return m_fMinHeading; }
    float GetMaxHeading() const { return m_fMaxHeading; }
    float GetMinTilt() const { return m_fMinTilt; }
    float GetMaxTilt() const { return m_fMaxTilt; }
    float GetMinZoom() const { return m_fMinZoom; }
    float GetMaxZoom() const { return m_fMaxZoom; }

    // Tells one rig from another (the vignette view's rig is 51); 0 unless
    // set. Reset leaves it alone.
    int32_t GetId() const { return m_iId; }
    void SetId(int32_t id) { m_iId = id; }

    NiCamera* GetCamera() const { return m_spCamera; }
    NiNode* GetPivot() const { return m_spPivot; }
    NiNode* GetArm() const { return m_spArm; }

private:
    void ClearRequests();

    int32_t m_iId = 0;
    uint32_t m_uClampMask = 0;
    NiPoint3 m_kMinPos{0.0f, 0.0f, 0.0f};
    NiPoint3 m_kMaxPos{0.0f, 0.0f, 0.0f};
    float m_fMinHeading = 0.0f;
    float m_fMaxHeading = 0.0f;
    float m_fMinTilt = 0.0f;
    float m_fMaxTilt = 0.0f;
    float m_fMinZoom = 0.0f;
    float m_fMaxZoom = 0.0f;

    NiPointer<NiCamera> m_spCamera;
    NiPointer<NiNode> m_spPivot;
    NiPointer<NiNode> m_spArm;

    NiPoint3 m_kPosition{0.0f, 0.0f, 0.0f};
    float m_fHeading = 0.0f;
    float m_fTilt = 0.0f;
    float m_fZoom = 1.0f;

    bool m_bDirty = false;
    bool m_bSetPosition = false;
    bool m_bSetHeading = false;
    bool m_bSetTilt = false;
    bool m_bSetZoom = false;
    NiPoint3 m_kNewPosition{0.0f, 0.0f, 0.0f};
    float m_fNewHeading = 0.0f;
    float m_fNewTilt = 0.0f;
    float m_fNewZoom = 0.0f;
    NiPoint3 m_kPanDelta{0.0f, 0.0f, 0.0f};
    float m_fHeadingDelta = 0.0f;
    float m_fTiltDelta = 0.0f;
    float m_fZoomDelta = 0.0f;
};
