// Camera data: the view and projection matrices, the viewport and the
// stored inverse view, from a camera's location, axes, frustum and viewport.
#include "DX9RenderStateCache.h"
#include "NiDX9RenderTarget.h"
#include "NiDX9Renderer.h"
#include "NiFrustum.h"

// Turns the camera's location, axes and frustum into the view, inverse view and projection
// matrices, hands view, projection and viewport to the device, and keeps the axes and depth range
// in members. Vectors are rows multiplied from the left, so translation sits in row 3. The steps
// run only if CheckDevice passes; otherwise the previous camera stays in force. The viewport is
// scaled by the current target's size, so the target must be chosen before this call, and without
// one the viewport is empty.
void NiDX9Renderer::SetCameraData(const NiPoint3& L, const NiPoint3& D, const NiPoint3& U, const NiPoint3& R,
                                  const NiFrustum& frustum, const ViewportRect& viewport)
{
    if (!CheckDevice())
        return;

    D3DMATRIX& v = m_kView;
    v = D3DMATRIX{};
    v.m[0][0] = R.x, v.m[0][1] = U.x, v.m[0][2] = D.x;
    v.m[1][0] = R.y, v.m[1][1] = U.y, v.m[1][2] = D.y;
    v.m[2][0] = R.z, v.m[2][1] = U.z, v.m[2][2] = D.z;
    // The translation is the location projected on each axis, negated: with L = (0,0,10) and D =
    // (0,0,1), m[3][2] is -10 and a point at z = 15 gets view depth 5.
    v.m[3][0] = -(L.x * R.x + L.y * R.y + L.z * R.z);
    v.m[3][1] = -(L.x * U.x + L.y * U.y + L.z * U.z);
    v.m[3][2] = -(L.x * D.x + L.y * D.y + L.z * D.z);
    v.m[3][3] = 1.0f;
    m_pkDevice->SetTransform(D3DTS_VIEW, &v);

    D3DMATRIX& inv = m_kInvView;
    inv = D3DMATRIX{};
    const NiPoint3* rows[4] = {&R, &U, &D, &L};
    for (int i = 0; i < 4; ++i) {
        inv.m[i][0] = rows[i]->x;
        inv.m[i][1] = rows[i]->y;
        inv.m[i][2] = rows[i]->z;
    }
    inv.m[3][3] = 1.0f;

    m_kCameraRight = R;
    m_kCameraUp = U;
    m_kModelRight = R;
    m_kModelUp = U;
    const float n = frustum.m_fNear;
    const float f = frustum.m_fFar;
    m_fNear = n;
    m_fDepthRange = f - n;

    const float l = frustum.m_fLeft, r = frustum.m_fRight;
    const float t = frustum.m_fTop, b = frustum.m_fBottom;
    float sx = 2.0f / (r - l);
    float cx = -(l + r) / (r - l);
    // Scale and offset must change sign together; that mirrors the whole image, off-centre
    // frustums included.
    if (m_spRenderState && m_spRenderState->GetLeftRightSwap()) {
        sx = -2.0f / (r - l);
        cx = (l + r) / (r - l);
    }
    const float sy = 2.0f / (t - b);
    const float cy = -(t + b) / (t - b);
    D3DMATRIX& p = m_kProjection;
    p = D3DMATRIX{};
    p.m[0][0] = sx;
    p.m[1][1] = sy;
    if (frustum.m_bOrtho) {
        p.m[2][2] = 1.0f / (f - n);
        p.m[3][0] = cx;
        p.m[3][1] = cy;
        p.m[3][2] = -n / (f - n);
        p.m[3][3] = 1.0f;
    } else {
        p.m[2][0] = cx;
        p.m[2][1] = cy;
        p.m[2][2] = f / (f - n);
        // Copies view depth into w for the perspective divide, after which depth n maps to 0 and f
        // to 1.
        p.m[2][3] = 1.0f;
        p.m[3][2] = -n * f / (f - n);
    }
    m_pkDevice->SetTransform(D3DTS_PROJECTION, &p);
    m_kScreenProjection.m[2][2] = f / (f - n);
    m_kScreenProjection.m[3][2] = -n * f / (f - n);

    const float W = m_pkCurrentTarget ? float(m_pkCurrentTarget->GetWidth()) : 0.0f;
    const float H = m_pkCurrentTarget ? float(m_pkCurrentTarget->GetHeight()) : 0.0f;
    m_kViewport.X = DWORD(W * viewport.m_fLeft);
    // Viewport fractions count upward from the bottom, device rows downward, so a top of 1 gives
    // row 0.
    m_kViewport.Y = DWORD((1.0f - viewport.m_fTop) * H);
    m_kViewport.Width = DWORD(W * (viewport.m_fRight - viewport.m_fLeft));
    m_kViewport.Height = DWORD(H * (viewport.m_fTop - viewport.m_fBottom));
    m_kViewport.MinZ = 0.0f;
    m_kViewport.MaxZ = 1.0f;
    m_pkDevice->SetViewport(&m_kViewport);

    if (m_spRenderState)
        m_spRenderState->SetCameraNearFar(n, f);
}
