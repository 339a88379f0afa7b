// Cameras: construction, axes, frustum planes, the world-to-clip matrix,
// picking rays, and drawing a view.
#include "NiCamera.h"

#include "NiAccumulator.h"
#include "NiModules.h"
#include "NiRenderer.h"

// Derives everything a view needs from the camera's world transform and frustum, then draws the
// scene with it. UpdateWorldTransform sets the pace: axes first, then the six planes and the
// world-to-clip matrix, which both read those axes. A frustum change repeats only the last two
// steps. Picking runs from pixel to target point to frustum point to ray, and RenderScene brackets
// culling and screen drawing between the renderer's frame start and end.
const NiTypeRecord NiCamera::ms_RTTI("NiCamera", &NiAVObject::ms_RTTI);

namespace {
// Defined above s_bCameraDeclared because statics in one source file are initialised in order, so
// the guard comes first.
NiMainModuleGuard s_kCameraGuard;

// 1 NiCamera's own fields; 4.1.0.4 screen textures; 10.0.1.2 its own flags
// word (before, bits 6 to 14 of the scene object's); 10.0.1.5 the
// orthographic flag; 10.0.1.7 to 10.0.1.14 an obsolete list of links.
const bool s_bCameraDeclared = NiDeclareCreateFunction("NiCamera", NiCamera::StreamCreate);

NiPoint3 Column(const Matrix3x3& m, int c) { return NiPoint3(m.m[0][c], m.m[1][c], m.m[2][c]); }

NiPoint3 Scaled(const NiPoint3& v, float s) { return NiPoint3(v.x * s, v.y * s, v.z * s); }

NiPoint3 Sum(const NiPoint3& a, const NiPoint3& b) { return NiPoint3(a.x + b.x, a.y + b.y, a.z + b.z); }

NiPoint3 Normalised(NiPoint3 v)
{
    v.NormalizeInPlace();
    return v;
}

// Gives a unit vector, since UpdatePlanes passes in sums such as d + r·left that are not of unit
// length.
NiPoint3 Cross(const NiPoint3& a, const NiPoint3& b)
{
    NiPoint3 out;
    a.CrossProduct(out, b);
    return Normalised(out);
}

void SetRow(float (&row)[4], const NiPoint3& v, float w)
{
    row[0] = v.x;
    row[1] = v.y;
    row[2] = v.z;
    row[3] = w;
}
} // namespace

NiCamera::NiCamera()
{
    NiCamera::UpdateWorldTransform();
    NiBound bound;
    bound.m_kCenter = GetWorldTranslate();
    SetWorldBound(bound);
}

NiCamera::~NiCamera()
{
    // The lists go first, while the camera still holds its renderer and scene.
    ReleaseScreenLists();
    m_spRenderer = nullptr;
    m_spScene = nullptr;
}

// --- Axes, planes and matrix

void NiCamera::UpdateWorldTransform()
{
    // The base must run first: the axes are read from the world rotation it produces, and the
    // planes and matrix from those axes.
    NiAVObject::UpdateWorldTransform();
    ComputeAxes();
    UpdatePlanes();
    UpdateWorldToClip();
}

void NiCamera::ComputeAxes()
{
    const Matrix3x3& r = GetWorldRotate();
    SetAxes(Column(r, 0), Column(r, 1), Column(r, 2));
}

// Leaves the planes and matrix as they were, so a caller must follow with UpdatePlanes and
// UpdateWorldToClip, as UpdateWorldTransform does.
void NiCamera::SetAxes(const NiPoint3& direction, const NiPoint3& up, const NiPoint3& right)
{
    m_kWorldDir = direction;
    m_kWorldUp = up;
    m_kWorldRight = right;
}

void NiCamera::UpdateWorldBound()
{
    NiBound bound = GetWorldBound();
    bound.m_kCenter = GetWorldTranslate();
    SetWorldBound(bound);
}

void NiCamera::SetViewFrustum(const NiFrustum& frustum)
{
    m_kViewFrustum = frustum;
    UpdatePlanes();
    UpdateWorldToClip();
}

// Needs current axes and translation. The order of the operands in each cross product decides
// which way the normal points, so swapping them would turn that plane outwards.
void NiCamera::UpdatePlanes()
{
    const NiPoint3& p = GetWorldTranslate();
    const NiPoint3& d = m_kWorldDir;
    const NiPoint3& u = m_kWorldUp;
    const NiPoint3& r = m_kWorldRight;
    const NiFrustum& f = m_kViewFrustum;
    m_akPlanes[NEAR_PLANE].SetFromNormalAndPoint(d, Sum(p, Scaled(d, f.m_fNear)));
    m_akPlanes[FAR_PLANE].SetFromNormalAndPoint(Scaled(d, -1.0f), Sum(p, Scaled(d, f.m_fFar)));
    if (f.m_bOrtho) {
        // Orthographic sides are parallel to the view direction, so each plane is moved sideways
        // by its frustum edge instead of passing through the eye.
        m_akPlanes[LEFT_PLANE].SetFromNormalAndPoint(Cross(d, u), Sum(p, Scaled(r, f.m_fLeft)));
        m_akPlanes[RIGHT_PLANE].SetFromNormalAndPoint(Cross(u, d), Sum(p, Scaled(r, f.m_fRight)));
        m_akPlanes[TOP_PLANE].SetFromNormalAndPoint(Cross(d, r), Sum(p, Scaled(u, f.m_fTop)));
        m_akPlanes[BOTTOM_PLANE].SetFromNormalAndPoint(Cross(r, d), Sum(p, Scaled(u, f.m_fBottom)));
    } else {
        // Perspective sides all pass through the eye. With the default axes and left = -0.5, the
        // cross product is r + 0.5·d before normalising, so a point one unit ahead lies inside
        // once its sideways offset exceeds -0.5.
        m_akPlanes[LEFT_PLANE].SetFromNormalAndPoint(Cross(Sum(d, Scaled(r, f.m_fLeft)), u), p);
        m_akPlanes[RIGHT_PLANE].SetFromNormalAndPoint(Cross(u, Sum(d, Scaled(r, f.m_fRight))), p);
        m_akPlanes[TOP_PLANE].SetFromNormalAndPoint(Cross(Sum(d, Scaled(u, f.m_fTop)), r), p);
        m_akPlanes[BOTTOM_PLANE].SetFromNormalAndPoint(Cross(r, Sum(d, Scaled(u, f.m_fBottom))), p);
    }
}

// Builds each row as a world-space vector plus an offset that takes out the camera position. Right
// and left, top and bottom, and far and near must differ, as their differences are divisors.
void NiCamera::UpdateWorldToClip()
{
    const NiPoint3& p = GetWorldTranslate();
    const NiPoint3& d = m_kWorldDir;
    const NiPoint3& u = m_kWorldUp;
    const NiPoint3& r = m_kWorldRight;
    const NiFrustum& f = m_kViewFrustum;
    m_fRmL = 2.0f / (f.m_fRight - f.m_fLeft);
    m_fTmB = 2.0f / (f.m_fTop - f.m_fBottom);
    const float a = m_fRmL;
    const float b = m_fTmB;
    // The centre terms shift an off-centre frustum: left 0 and right 1 give a = 2 and cx = 1, so
    // edges 0 and 1 map to -1 and 1.
    const float cx = (f.m_fRight + f.m_fLeft) / (f.m_fRight - f.m_fLeft);
    const float cy = (f.m_fTop + f.m_fBottom) / (f.m_fTop - f.m_fBottom);
    const float v = 1.0f / (f.m_fFar - f.m_fNear);
    const float pr = p.Dot(r);
    const float pu = p.Dot(u);
    const float pd = p.Dot(d);
    if (f.m_bOrtho) {
        // The planes put the frustum's edges at P + left·R and P + right·R
        // (top and bottom alike), so the centre terms are subtracted, as
        // in the perspective rows; depth runs from 0 at near to 1 at far.
        SetRow(m_aafWorldToClip[0], Scaled(r, a), -a * pr - cx);
        SetRow(m_aafWorldToClip[1], Scaled(u, b), -b * pu - cy);
        SetRow(m_aafWorldToClip[2], Scaled(d, v), -v * pd - f.m_fNear * v);
        SetRow(m_aafWorldToClip[3], NiPoint3::ZERO, 1.0f);
    } else {
        NiPoint3 row;
        // The centre term is scaled by depth here because the later division by the fourth row,
        // the distance along d, cancels it again.
        Scaled(r, a).Subtract(row, Scaled(d, cx));
        SetRow(m_aafWorldToClip[0], row, -a * pr + cx * pd);
        Scaled(u, b).Subtract(row, Scaled(d, cy));
        SetRow(m_aafWorldToClip[1], row, -b * pu + cy * pd);
        // With near 1 and far 2, the row gives 2·z - 2: 0 at z = 1, and 2 at z = 2, which becomes
        // 1 after dividing by z.
        SetRow(m_aafWorldToClip[2], Scaled(d, f.m_fFar * v), -(f.m_fFar * v) * pd - f.m_fFar * f.m_fNear * v);
        SetRow(m_aafWorldToClip[3], d, -pd);
    }
}

// --- Viewport and rays

bool NiCamera::ViewportToFrustum(float u, float v, float& x, float& y) const
{
    const NiFrustum& f = m_kViewFrustum;
    const ViewportRect& port = m_kPort;
    // A linear map from viewport to frustum: in a viewport from 0 to 1 with edges -0.5 and 0.5, u
    // = 0.75 gives x = 0.25. The viewport must have a width and height other than zero.
    x = f.m_fLeft + (u - port.m_fLeft) / (port.m_fRight - port.m_fLeft) * (f.m_fRight - f.m_fLeft);
    y = f.m_fBottom + (v - port.m_fBottom) / (port.m_fTop - port.m_fBottom) * (f.m_fTop - f.m_fBottom);
    return port.m_fLeft <= u && u <= port.m_fRight && port.m_fBottom <= v && v <= port.m_fTop;
}

bool NiCamera::WindowPointToRay(float x, float y, NiPoint3& origin, NiPoint3& direction) const
{
    const NiPoint3& p = GetWorldTranslate();
    if (m_kViewFrustum.m_bOrtho) {
        direction = Normalised(m_kWorldDir);
        origin = Sum(p, Sum(Scaled(m_kWorldRight, x), Scaled(m_kWorldUp, y)));
    } else {
        // x and y are offsets at distance 1 along the direction, so (0.5, 0) with the default axes
        // gives (1, 0, 0.5), normalised to about (0.894, 0, 0.447).
        direction = Normalised(Sum(m_kWorldDir, Sum(Scaled(m_kWorldRight, x), Scaled(m_kWorldUp, y))));
        origin = p;
    }
    return true;
}

bool NiCamera::PixelToRay(uint32_t x, uint32_t y, NiPoint3& origin, NiPoint3& direction) const
{
    NiRenderer* renderer = GetRenderer();
    float u = 0.0f;
    float v = 0.0f;
    // On either early return, origin and direction are left unwritten.
    if (!renderer || !renderer->PixelToUnitCoordinates(x, y, u, v))
        return false;
    float fx = 0.0f;
    float fy = 0.0f;
    if (!ViewportToFrustum(u, v, fx, fy))
        return false;
    return WindowPointToRay(fx, fy, origin, direction);
}

// --- Renderer and drawing

NiRenderer* NiCamera::GetRenderer() const { return static_cast<NiRenderer*>(m_spRenderer.Get()); }

void NiCamera::SetRenderer(NiRenderer* renderer) { m_spRenderer = static_cast<NiObject*>(renderer); }

void NiCamera::ClearViewport(uint32_t flags)
{
    if (NiRenderer* renderer = GetRenderer())
        renderer->ClearBuffer(&m_kPort, flags);
}

void NiCamera::DisplayFrame()
{
    if (NiRenderer* renderer = GetRenderer())
        renderer->DisplayFrame();
}

void NiCamera::BeginView(NiRenderer* renderer)
{
    renderer->SetCameraData(GetWorldTranslate(), m_kWorldDir, m_kWorldUp, m_kWorldRight, m_kViewFrustum, m_kPort);
    renderer->BeginFrame();
}

void NiCamera::RenderScene()
{
    // Holds a reference so the renderer outlives the frame even if the camera's own pointer
    // changes meanwhile.
    NiPointer<NiObject> held = m_spRenderer;
    NiRenderer* renderer = GetRenderer();
    if (!renderer)
        return;
    BeginView(renderer);
    NiPointer<NiAVObject> scene = m_spScene;
    if (scene && scene->GetWorldBound().m_fRadius != 0.0f) {
        // Kept so that the same accumulator can be put back after the cull, whether or not it took
        // part.
        NiPointer<NiAccumulator> saved = renderer->GetAccumulator();
        // An accumulator busy with another pass sits this one out: the
        // geometry draws at once.
        if (saved && !saved->StartAccumulating(this))
            renderer->SetAccumulator<NiAccumulator>(nullptr);
        scene->CullAgainstCamera(this);
        // Null when the accumulator was set aside above, so a pass that this call did not start is
        // not finished here.
        if (NiAccumulator* accumulator = renderer->GetAccumulator())
            accumulator->FinishAccumulating();
        renderer->SetAccumulator(saved.Get());
    }
    DrawScreenPolygons();
    DrawScreenTextures();
    renderer->EndFrame();
}

void NiCamera::PurgeRendererData(NiRenderer* renderer)
{
    NiAVObject::PurgeRendererData(renderer);
    // PurgeScreenLists uses the renderer without a check of its own.
    if (renderer)
        PurgeScreenLists(renderer);
}
