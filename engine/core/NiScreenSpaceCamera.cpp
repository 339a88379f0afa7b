// The screen-space camera: its scene node, its axes, fitting the frustum to
// the screen, and its pass through its own accumulator.
#include "NiScreenSpaceCamera.h"

#include "CloningContext.h"
#include "NiModules.h"
#include "NiNode.h"
#include "NiRenderProperties.h"
#include "NiRenderer.h"

const NiTypeRecord NiScreenSpaceCamera::ms_RTTI("NiScreenSpaceCamera", &NiCamera::ms_RTTI);

namespace {
NiMainModuleGuard s_kScreenSpaceCameraGuard;

// 1 the camera's fields, with no fields of its own.
const bool s_bScreenSpaceCameraDeclared = NiDeclareCreateFunction("NiScreenSpaceCamera", NiScreenSpaceCamera::StreamCreate);

// Whether the object sits in the tree below (or is) the root.
bool IsInside(const NiAVObject* object, const NiAVObject* root)
{
    for (const NiAVObject* up = object; up; up = up->GetParent()) {
        if (up == root)
            return true;
    }
    return false;
}
} // namespace

NiScreenSpaceCamera::NiScreenSpaceCamera()
{
    NiNode* scene = new NiNode(0);
    SetScene(scene);
    NiZBufferProperty* zbuffer = new NiZBufferProperty;
    zbuffer->SetZBufferTest(false);
    zbuffer->SetZBufferWrite(false);
    // The node is new, so its tail is its head.
    scene->AttachProperty(zbuffer);
    scene->SetTranslate(NiPoint3(0.0f, 0.0f, 1.0f));
    scene->RefreshPropertyState();
    scene->RefreshEffectState();
    m_kViewFrustum.m_bOrtho = true;
    NiScreenSpaceCamera::UpdateWorldTransform();
    NiBound bound = GetWorldBound();
    bound.m_kCenter = GetWorldTranslate();
    SetWorldBound(bound);
    m_spAccumulator = new NiAlphaAccumulator;
}

NiScreenSpaceCamera::~NiScreenSpaceCamera() = default;

void NiScreenSpaceCamera::ComputeAxes()
{
    const Matrix3x3& r = GetWorldRotate();
    SetAxes(NiPoint3(r.m[0][2], r.m[1][2], r.m[2][2]), NiPoint3(-r.m[0][1], -r.m[1][1], -r.m[2][1]),
            NiPoint3(r.m[0][0], r.m[1][0], r.m[2][0]));
}

void NiScreenSpaceCamera::FitToScreen()
{
    NiRenderer* renderer = GetRenderer();
    if (!renderer)
        return;
    const float width = static_cast<float>(renderer->GetScreenWidth());
    const float height = static_cast<float>(renderer->GetScreenHeight());
    if (NiAVObject* scene = GetScene())
        scene->SetTranslate(NiPoint3(0.0f, -height, 1.0f));
    SetViewFrustum(NiFrustum(0.5f, width + 0.5f, height - 0.5f, -0.5f, 1.0f, NI_DEFAULT_FAR_DISTANCE, true));
}

void NiScreenSpaceCamera::DetachScreenObject(NiAVObject* object)
{
    if (NiNode* scene = NiNode::CastIfNode(GetScene()))
        scene->RemoveChildNode(object);
}

// --- Drawing

void NiScreenSpaceCamera::RenderScene()
{
    NiPointer<NiRenderer> held = GetRenderer();
    if (!held)
        return;
    BeginView(held);
    DrawScene(held);
    DrawScreenPolygons();
    DrawScreenTextures();
    held->EndFrame();
}

void NiScreenSpaceCamera::DrawScene(NiRenderer* renderer)
{
    NiPointer<NiAccumulator> saved = renderer->GetAccumulator();
    renderer->SetAccumulator(m_spAccumulator.Get());
    m_spAccumulator->StartAccumulating(this);
    NiPointer<NiAVObject> scene = GetScene();
    if (scene && scene->GetWorldBound().m_fRadius != 0.0f) {
        renderer->SetCameraData(GetWorldTranslate(), GetWorldDirection(), GetWorldUpVector(), GetWorldRightVector(),
                                GetViewFrustum(), GetViewPort());
        renderer->SetAccumulator(m_spAccumulator.Get());
        scene->CullAgainstCamera(this);
        m_spAccumulator->FinishAccumulating();
    }
    renderer->SetAccumulator(saved.Get());
}

void NiScreenSpaceCamera::PurgeRendererData(NiRenderer* renderer)
{
    NiCamera::PurgeRendererData(renderer);
    if (NiAVObject* scene = GetScene())
        scene->PurgeRendererData(renderer);
}

// --- Clones and debug lines

NiObject* NiScreenSpaceCamera::MakeCopy(CloningContext& context)
{
    NiScreenSpaceCamera* copy = new NiScreenSpaceCamera;
    CopyIntoClone(copy, context);
    // A camera inside its own scene is copied as part of that scene, whose
    // copy exists by then (when the clone started above it): copying the
    // scene from here would copy the camera again without end.
    NiAVObject* scene = GetScene();
    NiObject* sceneCopy = nullptr;
    if (scene && !IsInside(this, scene))
        sceneCopy = scene->MakeCopy(context);
    else if (scene)
        context.m_kCopies.Lookup(scene, sceneCopy);
    copy->SetScene(static_cast<NiAVObject*>(sceneCopy));
    return copy;
}

void NiScreenSpaceCamera::FixUpClone(CloningContext& context)
{
    NiCamera::FixUpClone(context);
    NiAVObject* scene = GetScene();
    if (scene && !IsInside(this, scene))
        scene->FixUpClone(context);
}

void NiScreenSpaceCamera::AddDebugStrings(NiDebugStrings& lines) const
{
    NiCamera::AddDebugStrings(lines);
    lines.push_back(FormatDebugTitle("NiScreenSpaceCamera"));
}
