// The city camera rig: requests, their application and the limits.
#include "CCityCamera.h"

#include "Matrix3x3.h"
#include "NiFrustum.h"

namespace {
// Perspective from 1 to 1000 on a 4:3 view plane.
constexpr NiFrustum kCityCameraFrustum(-0.25f, 0.25f, 0.1875f, -0.1875f, 1.0f, 1000.0f, false);
constexpr ViewportRect kCityCameraPort(0.0f, 1.0f, 1.0f, 0.0f);
constexpr float kCityCameraLookDownArm = -1.5707964f;

// Raised to the minimum first, so a minimum above the maximum yields the maximum.
float CityCameraClampValue(float value, float minimum, float maximum)
{
    if (value < minimum)
        value = minimum;
    if (value > maximum)
        value = maximum;
    return value;
}

// One axis of the pan against its limits; `other` is scaled with it so the
// move keeps its direction. A delta already shortened to 0 is left alone:
// the second test would divide by it (an axis whose bounds meet).
void CityCameraClampAxis(float position, float minimum, float maximum, float& delta, float& other)
{
    if (delta == 0.0f)
        return;
    // With position 90, maximum 100, delta 20 and other 10, the move becomes delta 10 and other 5.
    // The other axis is scaled first because the ratio needs the delta before it is overwritten.
    if (position + delta >= maximum) {
        other = other / delta * (maximum - position);
        delta = maximum - position;
    }
    if (delta == 0.0f)
        return;
    if (position + delta <= minimum) {
        other = other / delta * (minimum - position);
        delta = minimum - position;
    }
}
} // namespace

CCityCamera::CCityCamera(NiRenderer* renderer)
{
    // The camera has to exist before Reset, which hangs it on the arm and turns it without a null
    // test.
    m_spCamera = new NiCamera;
    m_spCamera->SetRenderer(renderer);
    m_spCamera->SetViewFrustum(kCityCameraFrustum);
    m_spCamera->SetViewPort(kCityCameraPort);
    Reset();
}

CCityCamera::~CCityCamera()
{
    if (m_spCamera) {
        // GetCamera hands the camera out, so another holder may keep it alive after the rig; it
        // must not keep pointing at the scene or renderer.
        m_spCamera->SetScene(nullptr);
        m_spCamera->SetRenderer(nullptr);
    }
    m_spPivot = nullptr;
    m_spArm = nullptr;
    m_spCamera = nullptr;
}

// The m_fNew values and m_kNewPosition keep their old contents, which are not read while their
// flags are false.
void CCityCamera::ClearRequests()
{
    m_bDirty = false;
    m_bSetPosition = false;
    m_bSetHeading = false;
    m_bSetTilt = false;
    m_bSetZoom = false;
    m_kPanDelta = NiPoint3(0.0f, 0.0f, 0.0f);
    m_fHeadingDelta = 0.0f;
    m_fTiltDelta = 0.0f;
    m_fZoomDelta = 0.0f;
}

void CCityCamera::Reset()
{
    // Only requests are dropped here: the applied position, angles, zoom, limits and clamp mask
    // survive a Reset.
    ClearRequests();
    if (!m_spPivot)
        m_spPivot = new NiNode;
    if (!m_spArm)
        m_spArm = new NiNode;

    // Flags are merged into the existing bits, so a repeated Reset gives the same result. Culling
    // is set on the pivot alone, which covers the arm and camera below it.
    const uint16_t set = NiAVObject::SELECTIVE_UPDATE | NiAVObject::SELECTIVE_XFORMS | NiAVObject::SELECTIVE_RIGID;
    m_spPivot->SetFlags(static_cast<uint16_t>((m_spPivot->GetFlags() | set | NiAVObject::APP_CULLED) &
                                              ~NiAVObject::SELECTIVE_PROP_CTLR));
    m_spArm->SetFlags(static_cast<uint16_t>((m_spArm->GetFlags() | set) & ~NiAVObject::SELECTIVE_PROP_CTLR));

    // The parent tests keep a repeated Reset from attaching the same child twice.
    if (m_spArm->GetParent() != m_spPivot)
        m_spPivot->AddChildNode(m_spArm);
    if (m_spCamera->GetParent() != m_spArm)
        m_spArm->AddChildNode(m_spCamera);

    Matrix3x3 turn;
    turn.RotationAboutY(kCityCameraLookDownArm);
    m_spCamera->SetRotate(turn);
    m_spCamera->UpdateAtTime(0.0f, false);
}

// The last call before ApplyMovement wins, and a pending position also discards any pan collected
// for that application.
void CCityCamera::SetPosition(float x, float y, float z)
{
    m_kNewPosition = NiPoint3(x, y, z);
    m_bSetPosition = true;
    m_bDirty = true;
}

// Order against AddHeading does not matter: SetHeading(1.0) and AddHeading(0.1) give 1.1 either
// way, before the limits. Tilt and zoom work alike.
void CCityCamera::SetHeading(float radians)
{
    m_fNewHeading = radians;
    m_bSetHeading = true;
    m_bDirty = true;
}

void CCityCamera::SetTilt(float radians)
{
    m_fNewTilt = radians;
    m_bSetTilt = true;
    m_bDirty = true;
}

void CCityCamera::SetZoom(float factor)
{
    m_fNewZoom = factor;
    m_bSetZoom = true;
    m_bDirty = true;
}

// Calls add up until the next application. Unlike the Add methods, a pan of 0 still marks the rig
// dirty.
void CCityCamera::Pan(float dx, float dy, float dz)
{
    m_kPanDelta.x += dx;
    m_kPanDelta.y += dy;
    m_kPanDelta.z += dz;
    m_bDirty = true;
}

void CCityCamera::AddHeading(float radians)
{
    // Returning early leaves the dirty flag alone, so an idle rig lets ApplyMovement skip its
    // work.
    if (radians == 0.0f)
        return;
    m_fHeadingDelta += radians;
    m_bDirty = true;
}

void CCityCamera::AddTilt(float radians)
{
    if (radians == 0.0f)
        return;
    m_fTiltDelta += radians;
    m_bDirty = true;
}

// The change is added, not multiplied: a zoom of 0.9 with 0.1 added becomes 1.0.
void CCityCamera::AddZoom(float factor)
{
    if (factor == 0.0f)
        return;
    m_fZoomDelta += factor;
    m_bDirty = true;
}

// New limits do not mark the rig dirty. They take hold at the next ApplyMovement that runs, so an
// idle rig needs force to obey them at once.
void CCityCamera::SetPositionLimits(const NiPoint3& minimum, const NiPoint3& maximum)
{
    m_kMinPos = minimum;
    m_kMaxPos = maximum;
}

void CCityCamera::SetHeadingLimits(float minimum, float maximum)
{
    m_fMinHeading = minimum;
    m_fMaxHeading = maximum;
}

void CCityCamera::SetTiltLimits(float minimum, float maximum)
{
    m_fMinTilt = minimum;
    m_fMaxTilt = maximum;
}

void CCityCamera::SetZoomLimits(float minimum, float maximum)
{
    m_fMinZoom = minimum;
    m_fMaxZoom = maximum;
}

bool CCityCamera::ApplyMovement(float time, bool force)
{
    if (!m_bDirty && !force)
        return false;

    // Without a pending absolute value, the change is added to the value applied last time.
    if (m_bSetTilt)
        m_fTilt = m_fNewTilt;
    m_fTilt += m_fTiltDelta;
    if (m_bSetHeading)
        m_fHeading = m_fNewHeading;
    m_fHeading += m_fHeadingDelta;
    if (m_bSetZoom)
        m_fZoom = m_fNewZoom;
    m_fZoom += m_fZoomDelta;

    if (m_bSetPosition) {
        m_spPivot->SetTranslate(m_kNewPosition);
    } else {
        // The heading has already taken its change above, so the pan follows the new direction. It
        // is turned before ClampPanDelta because the limits are along world axes.
        Matrix3x3 turn;
        turn.RotationAboutZ(m_fHeading);
        NiPoint3 delta;
        turn.TransformVector(delta, m_kPanDelta);
        ClampPanDelta(delta);
        NiPoint3 moved;
        m_kPosition.Add(moved, delta);
        m_spPivot->SetTranslate(moved);
    }
    m_kPosition = m_spPivot->GetTranslate();
    // This limits absolute positions too, and it is the only place where z is limited, since
    // ClampPanDelta passes it through.
    ClampState();

    // The pivot stays on the ground and the height goes into the arm: a z of 1000 at zoom 0.9
    // gives an arm of 900. m_kPosition keeps the unscaled height.
    m_spPivot->SetTranslate(NiPoint3(m_kPosition.x, m_kPosition.y, 0.0f));
    Matrix3x3 aboutZ;
    aboutZ.RotationAboutZ(m_fHeading);
    Matrix3x3 aboutX;
    aboutX.RotationAboutX(m_fTilt);
    Matrix3x3 rotation;
    // The two turns do not commute, so swapping the factors would change the view.
    aboutZ.Multiply(rotation, aboutX);
    m_spPivot->SetRotate(rotation);
    m_spArm->SetTranslate(NiPoint3(0.0f, 0.0f, m_kPosition.z * m_fZoom));

    m_spPivot->UpdateAtTime(time, false);
    // Cleared last, after every request has been read; otherwise the changes would be added again
    // on the next call.
    ClearRequests();
    return false;
}

void CCityCamera::ClampState()
{
    if (m_uClampMask & CLAMP_X)
        m_kPosition.x = CityCameraClampValue(m_kPosition.x, m_kMinPos.x, m_kMaxPos.x);
    if (m_uClampMask & CLAMP_Y)
        m_kPosition.y = CityCameraClampValue(m_kPosition.y, m_kMinPos.y, m_kMaxPos.y);
    if (m_uClampMask & CLAMP_Z)
        m_kPosition.z = CityCameraClampValue(m_kPosition.z, m_kMinPos.z, m_kMaxPos.z);
    if (m_uClampMask & CLAMP_HEADING)
        m_fHeading = CityCameraClampValue(m_fHeading, m_fMinHeading, m_fMaxHeading);
    if (m_uClampMask & CLAMP_TILT)
        m_fTilt = CityCameraClampValue(m_fTilt, m_fMinTilt, m_fMaxTilt);
    if (m_uClampMask & CLAMP_ZOOM)
        m_fZoom = CityCameraClampValue(m_fZoom, m_fMinZoom, m_fMaxZoom);
    // Runs whatever the mask says, and after the zoom limits. With CLAMP_ZOOM set and both limits
    // still at 0, the zoom is clamped to 0 and then becomes 1, so the arm does not collapse.
    if (m_fZoom <= 0.0f)
        m_fZoom = 1.0f;
}

void CCityCamera::ClampPanDelta(NiPoint3& delta) const
{
    if ((m_uClampMask & (CLAMP_X | CLAMP_Y | CLAMP_Z)) == 0)
        return;
    // The y step works on what the x step left. From (90, 95) with both maxima 100, a pan of (20,
    // 20) first becomes (10, 10), then (5, 5).
    if (m_uClampMask & CLAMP_X)
        CityCameraClampAxis(m_kPosition.x, m_kMinPos.x, m_kMaxPos.x, delta.x, delta.y);
    if (m_uClampMask & CLAMP_Y)
        CityCameraClampAxis(m_kPosition.y, m_kMinPos.y, m_kMaxPos.y, delta.y, delta.x);
}
