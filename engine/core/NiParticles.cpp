// Particles and mesh particles: drawing, the lights-only effect state, and
// the passes mesh particles hand on to their mesh node.
#include "NiParticles.h"

#include <cmath>

#include "DebugText.h"
#include "NiModules.h"
#include "NiRenderer.h"
#include "NiStream.h"

// Draws particles through the renderer and, for the mesh variant, passes work on to the mesh node
// held by the model data. The update passes of the mesh variant record the time, and
// UpdateWorldTransform uses it to bring the mesh node up to date. Property, effect,
// selective-update and purge calls run on the object first and then on the mesh node. Linking
// fails the stream when the model data is of the wrong class, because GetParticlesData casts
// without a check.
const NiTypeRecord NiParticles::ms_RTTI("NiParticles", &NiGeometry::ms_RTTI);
const NiTypeRecord NiParticleMeshes::ms_RTTI("NiParticleMeshes", &NiParticles::ms_RTTI);

namespace {
NiMainModuleGuard s_kParticlesGuard;

// The flag exists to run the registration during static initialisation. Objects in one source are
// initialised from top to bottom, so the guard above is constructed first.
const bool s_bParticlesDeclared = [] {
    NiDeclareCreateFunction("NiParticles", NiParticles::StreamCreate);
    return NiDeclareCreateFunction("NiParticleMeshes", NiParticleMeshes::StreamCreate);
}();

void RequireDataKind(NiStream& stream, NiGeometryData* data, const NiTypeRecord* wanted)
{
    // Absent data is accepted, and a stream that has already failed keeps its first error.
    if (!stream.HasFailed() && data && !NiObject::CastIfKindOf(wanted, data))
        stream.Fail("a link to an object of the wrong class");
}
} // namespace

DynamicEffectState* LightsOnlyEffectState(DynamicEffectState* state)
{
    if (!state || !state->HasTextureEffects())
        return state;
    // The given state is left unchanged and the lights go into a new one, so other holders of the
    // original keep their texture effects.
    DynamicEffectState* lights = new DynamicEffectState;
    for (NiDynamicEffect* light : state->GetLights())
        lights->Add(light);
    return lights;
}

// --- NiParticles

NiObject* NiParticles::MakeCopy(CloningContext& context)
{
    NiParticles* copy = new NiParticles;
    CopyIntoClone(copy, context);
    return copy;
}

void NiParticles::LinkAfterLoad(NiStream& stream)
{
    NiGeometry::LinkAfterLoad(stream);
    RequireDataKind(stream, GetModelData(), &NiParticlesData::ms_RTTI);
}

void NiParticles::AddDebugStrings(NiDebugStrings& lines) const
{
    NiGeometry::AddDebugStrings(lines);
    lines.push_back(FormatDebugTitle("NiParticles"));
}

void NiParticles::PushEffectState(DynamicEffectState* state)
{
    NiGeometry::PushEffectState(LightsOnlyEffectState(state));
}

void NiParticles::RenderImmediate(NiRenderer* renderer)
{
    if (!renderer)
        return;
    NiGeometry::RenderImmediate(renderer);
    renderer->RenderParticles(this);
}

void NiParticles::SetDefaultConsistency(bool) { SetConsistency(NiGeometryData::VOLATILE); }

// --- NiParticleMeshes

NiNode* NiParticleMeshes::MeshNode() const
{
    // Gives null both for data of another kind and for data without a mesh node, so callers need a
    // single test.
    const NiParticleMeshesData* data =
        static_cast<const NiParticleMeshesData*>(NiObject::CastIfKindOf(&NiParticleMeshesData::ms_RTTI, GetModelData()));
    return data ? data->GetMeshNode() : nullptr;
}

NiObject* NiParticleMeshes::MakeCopy(CloningContext& context)
{
    NiParticleMeshes* copy = new NiParticleMeshes;
    CopyIntoClone(copy, context);
    // Fields declared in this class are copied by hand; a new one needs its own line here.
    copy->m_fLastTime = m_fLastTime;
    copy->m_bLastRunControllers = m_bLastRunControllers;
    return copy;
}

void NiParticleMeshes::LinkAfterLoad(NiStream& stream)
{
    NiParticles::LinkAfterLoad(stream);
    // The base class has already asked for particle data. Plain NiParticlesData passes that test
    // and fails this stricter one.
    RequireDataKind(stream, GetModelData(), &NiParticleMeshesData::ms_RTTI);
}

void NiParticleMeshes::AddDebugStrings(NiDebugStrings& lines) const
{
    NiParticles::AddDebugStrings(lines);
    lines.push_back(FormatDebugTitle("NiParticleMeshes"));
}

void NiParticleMeshes::UpdateDownward(float time, bool runControllers)
{
    // Stored before the base pass, so that an UpdateWorldTransform reached during it uses this
    // time and not the previous one.
    m_fLastTime = time;
    m_bLastRunControllers = runControllers;
    NiAVObject::UpdateDownward(time, runControllers);
}

void NiParticleMeshes::UpdateSelectedDownward(float time)
{
    m_fLastTime = time;
    NiAVObject::UpdateSelectedDownward(time);
}

void NiParticleMeshes::UpdateRigidDownward(float time)
{
    m_fLastTime = time;
    NiAVObject::UpdateRigidDownward(time);
}

void NiParticleMeshes::UpdateWorldTransform()
{
    NiAVObject::UpdateWorldTransform();
    NiParticleMeshesData* data =
        static_cast<NiParticleMeshesData*>(NiObject::CastIfKindOf(&NiParticleMeshesData::ms_RTTI, GetModelData()));
    if (!data || !data->GetMeshNode())
        return;
    // The order matters: the meshes get their local transforms first, then the node gets its own,
    // and UpdateDownward then carries both to the world transforms.
    data->UpdateMeshTransforms();
    NiNode* meshes = data->GetMeshNode();
    NiTransform placed = GetWorldTransform();
    // The node takes this object's world transform as its local one, with the sign of the scale
    // removed: -2 becomes 2.
    placed.m_fScale = std::fabs(placed.m_fScale);
    meshes->SetLocalTransform(placed);
    meshes->UpdateDownward(m_fLastTime, false);
    // The flag is cleared after the refresh, so one change of meshes rebuilds the render state
    // once and not on every update.
    if (data->GetMeshesChanged()) {
        RefreshPropertyState();
        RefreshEffectState();
        data->SetMeshesChanged(false);
    }
}

void NiParticleMeshes::SetSelectiveUpdateFlags(bool& selected, bool, bool& rigid)
{
    // Passes true whatever the caller gave, since UpdateWorldTransform rewrites the mesh
    // transforms. The results for the mesh node stay in local variables, its rigid flag is
    // removed, and the caller is told that this object is not rigid.
    NiGeometry::SetSelectiveUpdateFlags(selected, true, rigid);
    if (NiNode* meshes = MeshNode()) {
        bool meshSelected = false;
        bool meshRigid = false;
        meshes->SetSelectiveUpdateFlags(meshSelected, true, meshRigid);
        meshes->SetFlags(meshes->GetFlags() & ~SELECTIVE_RIGID);
    }
    rigid = false;
}

void NiParticleMeshes::PushPropertyState(RenderPropertySet* state)
{
    NiGeometry::PushPropertyState(state);
    if (NiNode* meshes = MeshNode())
        meshes->PushPropertyState(GetPropertyState());
}

void NiParticleMeshes::PushEffectState(DynamicEffectState* state)
{
    NiParticles::PushEffectState(state);
    // Asks for the state after the base pass, so the meshes get what this object now holds and not
    // the argument, which may still contain texture effects.
    if (NiNode* meshes = MeshNode())
        meshes->PushEffectState(GetEffectState());
}

void NiParticleMeshes::OnVisible(NiCamera* camera)
{
    if (NiNode* meshes = MeshNode())
        meshes->OnVisible(camera);
}

void NiParticleMeshes::PurgeRendererData(NiRenderer* renderer)
{
    NiGeometry::PurgeRendererData(renderer);
    if (NiNode* meshes = MeshNode())
        meshes->PurgeRendererData(renderer);
}
