// The cull pass: the bound test against the camera's active planes, the
// walk down the tree that clears planes a subtree lies wholly inside, and
// what nodes and geometry do when they are visible.
#include "NiAccumulator.h"
#include "NiCamera.h"
#include "NiGeometry.h"
#include "NiNode.h"
#include "NiRenderer.h"

void NiAVObject::CullAgainstCamera(NiCamera* camera)
{
    if (GetAppCulled())
        return;
    const uint32_t saved = camera->GetActivePlaneMask();
    // A mask of 0: everything above lay wholly inside every plane.
    if (saved == 0 || !IsOutsideFrustum(camera))
        OnVisible(camera);
    // Planes cleared for this subtree count again for its siblings.
    camera->SetActivePlaneMask(saved);
}

bool NiAVObject::IsOutsideFrustum(NiCamera* camera) const
{
    const NiBound& bound = GetWorldBound();
    uint32_t mask = camera->GetActivePlaneMask();
    for (uint32_t i = 0; i < NiCamera::MAX_PLANES; ++i) {
        const uint32_t bit = 1u << i;
        if (!(mask & bit))
            continue;
        const float d = camera->GetFrustumPlane(i).Distance(bound.m_kCenter);
        if (d <= -bound.m_fRadius)
            return true;
        if (d >= bound.m_fRadius) {
            mask &= ~bit;
            camera->SetActivePlaneMask(mask);
        }
    }
    return false;
}

void NiNode::OnVisible(NiCamera* camera) { CullChildren(camera); }

void NiNode::CullChildren(NiCamera* camera)
{
    if (GetWorldBound().m_fRadius == 0.0f)
        return;
    for (uint32_t i = 0; i < GetArrayCount(); ++i) {
        if (NiAVObject* child = GetAt(i))
            child->CullAgainstCamera(camera);
    }
}

void NiGeometry::OnVisible(NiCamera* camera)
{
    m_uiActivePlaneMask = camera->GetActivePlaneMask();
    NiRenderer* renderer = camera->GetRenderer();
    if (!renderer)
        return;
    NiAccumulator* accumulator = renderer->GetAccumulator();
    if (accumulator && accumulator->RegisterObjectArray(this))
        return;
    RenderImmediate(renderer);
}
