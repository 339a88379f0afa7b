// Mesh particle systems: the update order that places the particle meshes
// against the current transform, and the passes handed on to the container
// node that holds them.
#include <cmath>
#include <cstring>

#include "NiParticleModule.h"
#include "NiParticleSystem.h"
#include "NiStream.h"

namespace {
// Drives a particle system whose particles are shown as meshes under the data's container node.
// That node takes its placement, property and effect state, drawing and purging from the methods
// here, which pass the calls on to it. A full update runs the ordinary controllers first, then
// places the system and container, then runs the update controller, and takes the bound last.
// GetContainer may return null, so the passes test it before use.
NiParticleModuleGuard s_kMeshParticleSystemGuard;

// The update controller is found by its class name: it lives with the
// other particle controllers, which this file does not need.
bool IsUpdateController(const NiTimeController* controller)
{
    // Walks up through the base types, so a class derived from the named one matches too.
    for (const NiTypeRecord* record = controller->GetTypeRecord(); record; record = record->GetBase()) {
        if (std::strcmp(record->GetName(), "NiPSysUpdateCtlr") == 0)
            return true;
    }
    return false;
}
}  // namespace

const NiTypeRecord NiMeshParticleSystem::ms_RTTI("NiMeshParticleSystem", &NiParticleSystem::ms_RTTI);

NiMeshParticleSystem::NiMeshParticleSystem(NiMeshPSysData* data, bool worldSpace) : NiParticleSystem(data, worldSpace)
{
}

NiNode* NiMeshParticleSystem::GetContainer() const
{
    const auto* data =
        static_cast<const NiMeshPSysData*>(NiObject::CastIfKindOf(&NiMeshPSysData::ms_RTTI, GetModelData()));
    return data ? data->GetContainer() : nullptr;
}

NiObject* NiMeshParticleSystem::MakeCopy(CloningContext& context)
{
    auto* copy = new NiMeshParticleSystem;
    CopyIntoClone(copy, context);
    copy->m_fLastUpdateTime = m_fLastUpdateTime;
    copy->m_bLastUpdateControllers = m_bLastUpdateControllers;
    return copy;
}

void NiMeshParticleSystem::LinkAfterLoad(NiStream& stream)
{
    NiParticleSystem::LinkAfterLoad(stream);
    // Checked once the base class has resolved the data link; after an earlier failure no second
    // one is raised.
    if (!stream.HasFailed() && !NiObject::CastIfKindOf(&NiMeshPSysData::ms_RTTI, GetModelData()))
        stream.Fail("a mesh particle system whose data is not mesh particle-system data");
}

void NiMeshParticleSystem::AddDebugStrings(NiDebugStrings& lines) const
{
    AddSystemDebugStrings(lines, "NiParticleSystem");
    lines.push_back(FormatDebugTitle("NiMeshParticleSystem"));
}

void NiMeshParticleSystem::SetSelectiveUpdateFlags(bool& selected, bool transforms, bool& rigid)
{
    NiParticleSystem::SetSelectiveUpdateFlags(selected, transforms, rigid);
    if (NiNode* container = GetContainer()) {
        // Marks the container for selective updates of transforms and property controllers, and
        // clears the rigid flag because its meshes follow the particles.
        container->SetFlags(static_cast<uint16_t>(
            (container->GetFlags() | SELECTIVE_UPDATE | SELECTIVE_XFORMS | SELECTIVE_PROP_CTLR) & ~SELECTIVE_RIGID));
    }
}

void NiMeshParticleSystem::UpdateDownward(float time, bool runControllers)
{
    if (runControllers) {
        for (const NiPropertyList::Node* n = GetPropertyList().GetHead(); n; n = n->m_pkNext) {
            if (n->m_element && n->m_element->GetControllers())
                n->m_element->UpdateControllers(time);
        }
        // The update controller is held back until the world transform is current, since the
        // meshes are placed against it. The others run in list order.
        NiTimeController* update = nullptr;
        for (NiTimeController* c = GetControllers(); c; c = c->GetNext()) {
            if (IsUpdateController(c))
                update = c;
            else
                c->Update(time);
        }
        UpdateWorldTransform();
        if (update)
            update->Update(time);
    } else {
        UpdateWorldTransform();
    }
    // Comes last because the container's bound can change while the update controller runs.
    UpdateWorldBound();
    m_fLastUpdateTime = time;
    m_bLastUpdateControllers = runControllers;
}

void NiMeshParticleSystem::UpdateSelectedDownward(float time)
{
    NiParticleSystem::UpdateSelectedDownward(time);
    m_fLastUpdateTime = time;
}

void NiMeshParticleSystem::UpdateWorldTransform()
{
    NiParticleSystem::UpdateWorldTransform();
    NiNode* container = GetContainer();
    if (!container)
        return;
    // The container takes the system's world placement as its local one, with the sign of the
    // scale removed: -2 becomes 2.
    container->SetRotate(GetWorldRotate());
    container->SetTranslate(GetWorldTranslate());
    container->SetScale(std::fabs(GetWorldScale()));
    container->UpdateWorldTransform();
}

void NiMeshParticleSystem::UpdateWorldBound()
{
    NiParticleSystem::UpdateWorldBound();
    // Replaces the bound from the base class with the container's, which NiPSysBoundUpdateModifier
    // sets for mesh data.
    if (NiNode* container = GetContainer())
        SetWorldBound(container->GetWorldBound());
}

void NiMeshParticleSystem::PushPropertyState(RenderPropertySet* state)
{
    NiParticleSystem::PushPropertyState(state);
    // Hands on the system's own state as the base call left it, not the incoming `state`.
    if (NiNode* container = GetContainer())
        container->PushPropertyState(GetPropertyState());
}

void NiMeshParticleSystem::PushEffectState(DynamicEffectState* state)
{
    NiParticleSystem::PushEffectState(state);
    if (NiNode* container = GetContainer())
        container->PushEffectState(GetEffectState());
}

// The base class is not called: the particles are seen through their meshes, and without a
// container nothing is passed on.
void NiMeshParticleSystem::OnVisible(NiCamera* camera)
{
    if (NiNode* container = GetContainer())
        container->OnVisible(camera);
}

void NiMeshParticleSystem::PurgeRendererData(NiRenderer* renderer)
{
    NiParticleSystem::PurgeRendererData(renderer);
    if (NiNode* container = GetContainer())
        container->PurgeRendererData(renderer);
}
