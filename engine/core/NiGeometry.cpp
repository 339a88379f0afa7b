// Geometry: model data, pushed state, the shared drawing step, transforms
// baked into the data, clones that share the data, and stream fields.
#include "NiGeometry.h"

#include "CloningContext.h"
#include "DebugText.h"
#include "NiModules.h"
#include "NiRenderer.h"
#include "NiStream.h"
#include "NiTimeController.h"

// Holds a drawable object's model data, skin and shader and takes them through drawing, streaming
// and cloning. Property and effect states are pushed in first, and RenderImmediate then hands them
// to the renderer. Loading has two steps: LoadFromStream reads the object indexes, and
// LinkAfterLoad resolves them in the same order, model data before skin. Cloning also has two:
// CopyIntoClone shares the model data, and FixUpClone later sees to the copy's skin and shader.
const NiTypeRecord NiGeometry::ms_RTTI("NiGeometry", &NiAVObject::ms_RTTI);

namespace {
NiMainModuleGuard s_kGeometryGuard;
}

NiGeometry::NiGeometry(NiGeometryData* data) : m_spModelData(data) {}

NiGeometry::~NiGeometry()
{
    // Detaching comes first, while the shader and the other members are still held.
    NiShader::DetachFrom(this);
    m_spModelData = nullptr;
    m_spShader = nullptr;
    m_spSkinInstance = nullptr;
    m_spEffectState = nullptr;
    m_spPropertyState = nullptr;
}

// Made on first use, so RenderImmediate has a set to pass on even if no state was ever pushed.
RenderPropertySet* NiGeometry::GetPropertyState()
{
    if (!m_spPropertyState)
        m_spPropertyState = new RenderPropertySet;
    return m_spPropertyState;
}

void NiGeometry::PushPropertyState(RenderPropertySet* state) { m_spPropertyState = MergeOwnProperties(state, true); }

void NiGeometry::PushEffectState(DynamicEffectState* state) { m_spEffectState = state; }

void NiGeometry::RenderImmediate(NiRenderer* renderer)
{
    if (!renderer)
        return;
    renderer->SetCurrentStates(GetPropertyState(), m_spEffectState);
    for (NiTimeController* controller = GetControllers(); controller; controller = controller->GetNext())
        controller->OnPreDisplay();
    renderer->SetActivePlaneMask(m_uiActivePlaneMask);
}

void NiGeometry::SetModelData(NiGeometryData* data)
{
    // Null is ignored, so this cannot be used to clear the data.
    if (!data)
        return;
    if (NiCollisionObject* collision = GetCollisionObject()) {
        collision->RecreateWorldData();
        collision->UpdateWorldData();
    }
    m_spModelData = data;
}

void NiGeometry::CalculateNormals()
{
    if (m_spModelData)
        m_spModelData->CalculateNormals();
}

// One controller that changes the geometry, or a skin that needs it, is enough for VOLATILE;
// without either the data is marked STATIC.
void NiGeometry::SetDefaultConsistency(bool softwareSkinning)
{
    uint16_t consistency = NiGeometryData::STATIC;
    for (NiTimeController* controller = GetControllers(); controller; controller = controller->GetNext()) {
        if (controller->ChangesTargetGeometry())
            consistency = NiGeometryData::VOLATILE;
    }
    if (SkinNeedsVolatile(softwareSkinning))
        consistency = NiGeometryData::VOLATILE;
    SetConsistency(consistency);
}

void NiGeometry::UpdateWorldBound()
{
    if (!m_spModelData)
        return;
    // For a skinned object the skin adjusts the model bound, which is stored back in the data
    // before the world bound is derived from it.
    if (m_spSkinInstance) {
        NiBound model = m_spModelData->GetBound();
        m_spSkinInstance->UpdateModelBound(model);
        m_spModelData->SetBound(model);
    }
    NiBound world;
    world.ApplyTransform(m_spModelData->GetBound(), GetWorldTransform());
    SetWorldBound(world);
}

void NiGeometry::PurgeRendererData(NiRenderer* renderer)
{
    NiAVObject::PurgeRendererData(renderer);
    if (renderer && m_spModelData)
        renderer->PurgeGeometryData(m_spModelData);
    if (renderer && m_spSkinInstance) {
        renderer->PurgeSkinInstance(m_spSkinInstance);
        if (NiSkinPartition* partition = m_spSkinInstance->GetSkinPartition())
            renderer->PurgeSkinPartitionRendererData(partition);
    }
}

// Bakes a transform into the vertices and normals themselves; the object's own rotation,
// translation and scale stay as they are. Since clones share model data, they see the change too.
void NiGeometry::ApplyTransform(const Matrix3x3& rotation, const NiPoint3& translation, bool relative)
{
    if (!m_spModelData)
        return;
    Matrix3x3 m = rotation;
    NiPoint3 t = translation;
    // With no rotation anywhere, scale 2, object at x = 10 and a translation of 4, t.x is (10 + 4
    // - 10) / 2 = 2: two local units, which the scale turns back into 4.
    if (relative) {
        // Re-expressed in this object's frame: M' = Rᵀ·M·R, T' = Rᵀ·(M·t + T − t)/s.
        const Matrix3x3& r = GetRotate();
        Matrix3x3 mr;
        rotation.Multiply(mr, r);
        r.TransposeProduct(m, mr);
        NiPoint3 mt, sum, diff, back;
        rotation.TransformVector(mt, GetTranslate());
        mt.Add(sum, translation);
        sum.Subtract(diff, GetTranslate());
        Matrix3x3 rt;
        r.Transpose(rt);
        rt.TransformVector(back, diff);
        back.DividedBy(t, GetScale());
    }
    NiGeometryData* data = m_spModelData;
    // The smaller count wins: with 80 active of 100 vertices, the last 20 keep their old positions
    // and normals.
    const uint16_t count = data->GetActiveVertexCount() < data->GetVertexCount() ? data->GetActiveVertexCount()
                                                                                   : data->GetVertexCount();
    if (NiPoint3* positions = data->GetVertices()) {
        for (uint16_t i = 0; i < count; ++i) {
            NiPoint3 p;
            m.TransformVector(p, positions[i]);
            p.Add(positions[i], t);
        }
        // With no vertices the data gets a default-constructed bound.
        NiBound bound;
        if (count)
            bound.ComputeFromPoints(count, positions);
        data->SetBound(bound);
    }
    if (NiPoint3* normals = data->GetNormals()) {
        // The inverse transpose keeps normals perpendicular to the surface under uneven scaling.
        // They are not renormalised: a uniform scale of 2 halves their length.
        Matrix3x3 inverse, inverseT;
        m.Invert(inverse);
        inverse.Transpose(inverseT);
        for (uint16_t i = 0; i < count; ++i) {
            NiPoint3 n;
            inverseT.TransformVector(n, normals[i]);
            normals[i] = n;
        }
    }
}

// --- Stream fields

void NiGeometry::LoadFromStream(NiStream& stream)
{
    NiAVObject::LoadFromStream(stream);
    // These two reads stand for the model data and the skin, in the order SaveToStream writes
    // them.
    stream.ReadObjectIndex();
    stream.ReadObjectIndex();
    // The version test comes first so that the flag is not read from older files, which do not
    // have it.
    if (stream.GetFileVersion() >= NiPackVersion(5, 0, 0, 21) && stream.ReadBool()) {
        m_spShader = new NiShader;
        m_spShader->LoadFromStream(stream);
    }
}

void NiGeometry::LinkAfterLoad(NiStream& stream)
{
    NiAVObject::LinkAfterLoad(stream);
    NiGeometryData* data = stream.ResolveNextLinkAs<NiGeometryData>();
    // A stream that has already failed returns here, so Fail is not called a second time.
    if (stream.HasFailed())
        return;
    if (!data) {
        // Its first update would read the bound of data it does not have.
        stream.Fail("a geometry without model data");
        return;
    }
    m_spModelData = data;
    // Unlike the model data, the skin may be null.
    m_spSkinInstance = stream.ResolveNextLinkAs<NiSkinInstance>();
}

bool NiGeometry::RegisterForSave(NiStream& stream)
{
    // A false from the base class ends the walk before the data and skin are registered.
    if (!NiAVObject::RegisterForSave(stream))
        return false;
    if (m_spModelData)
        m_spModelData->RegisterForSave(stream);
    if (m_spSkinInstance)
        m_spSkinInstance->RegisterForSave(stream);
    return true;
}

void NiGeometry::SaveToStream(NiStream& stream)
{
    NiAVObject::SaveToStream(stream);
    stream.WriteObjectIndex(m_spModelData);
    stream.WriteObjectIndex(m_spSkinInstance);
    // A shader without a name is saved as no shader, and loads back that way.
    const bool shader = m_spShader && m_spShader->GetName();
    stream.WriteBool(shader);
    if (shader)
        m_spShader->SaveToStream(stream);
}

// --- Clones, equivalence and debug lines

void NiGeometry::CopyIntoClone(NiGeometry* copy, CloningContext& context)
{
    // The copy points at the same data object, so no vertices are duplicated.
    copy->SetModelData(m_spModelData);
    NiAVObject::CopyIntoClone(copy, context);
}

void NiGeometry::FixUpClone(CloningContext& context)
{
    NiAVObject::FixUpClone(context);
    NiObject* found = nullptr;
    if (!context.m_kCopies.Lookup(this, found) || !found || found == this)
        return;
    NiGeometry* copy = static_cast<NiGeometry*>(found);
    FixUpSkinClone(copy, context);
    // A bare reference is copied; shader objects are attached by the shader
    // system, which leaves the copy with none until it exists.
    if (m_spShader && m_spShader->GetTypeRecord() == &NiShader::ms_RTTI) {
        NiShader* shader = new NiShader;
        shader->SetName(m_spShader->GetName());
        shader->SetImplementation(m_spShader->GetImplementation());
        copy->m_spShader = shader;
    } else if (m_spShader) {
        // The extra reference keeps the shader, and so the name passed below, alive during the
        // call.
        NiShaderPtr held = m_spShader;
        NiShader::AttachByName(copy, held->GetName(), held->GetImplementation());
    }
}

bool NiGeometry::IsEquivalent(const NiObject* other) const
{
    if (!NiAVObject::IsEquivalent(other))
        return false;
    const NiGeometry* o = static_cast<const NiGeometry*>(other);
    // Skins must be both missing or equivalent, and the same goes for the model data below. The
    // shader is not compared here.
    if (!m_spSkinInstance != !o->m_spSkinInstance ||
        (m_spSkinInstance && !m_spSkinInstance->IsEquivalent(o->m_spSkinInstance)))
        return false;
    if (!m_spModelData != !o->m_spModelData)
        return false;
    return !m_spModelData || m_spModelData->IsEquivalent(o->m_spModelData);
}

void NiGeometry::AddDebugStrings(NiDebugStrings& lines) const
{
    NiAVObject::AddDebugStrings(lines);
    lines.push_back(FormatDebugTitle("NiGeometry"));
}
