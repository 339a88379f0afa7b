// The pass shader: draw protocol, passes and device objects.
#include "NiD3DShader.h"

#include "D3DShaderFactory.h"
#include "NiDX9GeometryBufferSet.h"
#include "NiDX9Renderer.h"
#include "NiDX9VertexPacker.h"
#include "NiGeometry.h"
#include "NiGeometryData.h"
#include "NiSkinInstance.h"
#include "NiSCMExtraData.h"
#include "RenderState.h"
#include "ShaderConstantEntry.h"
#include "RenderStateCacheBase.h"

// Draws geometry as a numbered sequence of passes and keeps the device state, shader-wide
// constants and vertex declaration those passes share. PrepareDraw puts property, light and shader
// states in place, and FinishDraw undoes the shader's own states, so the two calls must be paired.
// Between them FirstPass and NextPass move m_uiCurrentPass and m_spCurrentPass, which the setup
// methods read to decide what to send. Work that holds for the whole object is done while
// m_uiCurrentPass is 0, so FirstPass has to run before any setup call. SetupGeometry is separate
// from drawing: it gathers an object's per-object constants into extra data, which SetupPrograms
// rewinds on each pass.
const NiTypeRecord NiD3DShader::ms_RTTI("NiD3DShader", &NiD3DShaderInterface::ms_RTTI);

NiD3DShader::~NiD3DShader()
{
    if (GetName()) {
        if (ShaderFactory* factory = ShaderFactory::GetInstance()) {
            // The name may by now belong to another shader, so an entry is removed only when the
            // factory still finds this object under it.
            if (factory->FindShader(GetName(), GetImplementation()) == this)
                factory->RemoveShader(GetName(), GetImplementation());
            // A best implementation can also be registered as the default one, so that second
            // entry needs its own check and removal.
            if (m_bBestImplementation && factory->FindShader(GetName(), NiShader::DEFAULT_IMPLEMENTATION) == this)
                factory->RemoveShader(GetName(), NiShader::DEFAULT_IMPLEMENTATION);
        }
    }
    if (m_pkRenderer)
        m_pkRenderer->ReleaseD3DShader(this);
    RenderStateList::Release(m_pkRenderStates);
    m_pkRenderStates = nullptr;
    m_kPasses.clear();
    m_spCurrentPass = nullptr;
    SetDeclaration(nullptr);
    m_spPixelConstants = nullptr;
    m_spVertexConstants = nullptr;
}

// Cuts the vector to m_uiPassCount before pushing, so the new pass lands at index m_uiPassCount
// even if entries were left beyond the count. With a count of 2 and 4 stored entries, the last two
// are dropped and the new pass becomes index 2.
void NiD3DShader::AppendPass(ShaderPass* pass)
{
    m_kPasses.resize(m_uiPassCount);
    m_kPasses.push_back(pass);
    ++m_uiPassCount;
}

void NiD3DShader::AddRenderState(uint32_t state, DWORD value, bool save)
{
    // The list is created on first use; a shader that adds no states keeps a null pointer, which
    // PrepareDraw and FinishDraw skip.
    if (!m_pkRenderStates)
        m_pkRenderStates = RenderStateList::Create();
    m_pkRenderStates->SetState(state, value, save);
}

void NiD3DShader::SetDeclaration(IDirect3DVertexDeclaration9* declaration)
{
    // The new reference is taken before the old one is released, so setting the declaration
    // already held cannot destroy it. Null just drops the current one, as the destructor does.
    if (declaration)
        declaration->AddRef();
    if (m_pkDeclaration)
        m_pkDeclaration->Release();
    m_pkDeclaration = declaration;
}

bool NiD3DShader::Initialize(NiDX9Renderer* renderer)
{
    if (!renderer)
        return false;
    return NiD3DShaderInterface::Initialize(renderer);
}

int32_t NiD3DShader::PrepareDraw(NiGeometry*, NiSkinInstance*, NiDX9GeometryBufferSet*,
                                 RenderPropertySet* properties, DynamicEffectState* effects, const NiTransform&,
                                 const NiBound&)
{
    // Refuses the draw before Initialize has succeeded, and again between ReleaseDeviceObjects and
    // RestoreDeviceObjects.
    if (!m_bInitialized)
        return -1;
    if (m_bApplyProperties && m_pkRenderState)
        m_pkRenderState->UpdateRenderState(properties);
    if (m_bApplyLighting)
        D3DShaderSystem::BindLights(effects, properties);
    // Applied after the property states, so the shader's own value wins where both set the same
    // state.
    if (m_pkRenderStates)
        m_pkRenderStates->Apply();
    return 0;
}

// Passes are fixed here, so there is nothing to rebuild; a shader whose passes depend on the
// object overrides this.
int32_t NiD3DShader::UpdatePasses(NiGeometry*, NiSkinInstance*, NiDX9GeometryBufferSet*, RenderPropertySet*,
                                  DynamicEffectState*, const NiTransform&, const NiBound&)
{
    return 0;
}

int32_t NiD3DShader::SetupPassStates(NiGeometry* geometry, NiSkinInstance* skin, NiDX9GeometryBufferSet* buffers,
                                     RenderPropertySet* properties, DynamicEffectState* effects,
                                     const NiTransform& world, const NiBound& bound)
{
    // Having no current pass counts as success, not as an error.
    if (!m_spCurrentPass)
        return 0;
    return m_spCurrentPass->SetupStates(geometry, skin, buffers, properties, effects, world, bound, 0);
}

// A skinned partition gets its bone matrices (recomputed on the first pass)
// and vertex blending; a rigid object gets its world matrix.
int32_t NiD3DShader::SetupTransforms(NiGeometry*, NiSkinInstance* skin, NiSkinPartitionPiece* partition,
                                     NiDX9GeometryBufferSet*, RenderPropertySet*, DynamicEffectState*,
                                     const NiTransform& world, const NiBound&)
{
    if (!m_pkRenderState)
        return 0;
    if (partition) {
        // The matrices are computed on the first pass only, but the blend count and the
        // partition's matrices are loaded on every pass.
        if (m_uiCurrentPass == 0 && GetRenderer())
            GetRenderer()->ComputeBoneMatrices(skin, world, false, 4, false);
        m_pkRenderState->SetVertexBlend(partition->m_usBonesPerVertex);
        if (GetRenderer())
            GetRenderer()->LoadBoneMatrices(skin, partition, world);
        return 0;
    }
    if (m_uiCurrentPass == 0 || D3DShaderSystem::WorldMatrixEachPass()) {
        // Turns off the vertex blending that an earlier skinned draw may have left on the device.
        m_pkRenderState->SetVertexBlend(0);
        D3DShaderSystem::SetWorldMatrix(world);
    }
    return 0;
}

int32_t NiD3DShader::SetupPrograms(NiGeometry* geometry, NiSkinInstance* skin, NiSkinPartitionPiece* partition,
                                   NiDX9GeometryBufferSet* buffers, RenderPropertySet* properties,
                                   DynamicEffectState* effects, const NiTransform& world, const NiBound& bound)
{
    if (geometry) {
        // Rewinds the object's constant entries before any constants are set, so each pass reads
        // them from the start.
        if (auto* data = static_cast<NiSCMExtraData*>(
                NiObject::CastIfKindOf(&NiSCMExtraData::ms_RTTI, geometry->FindExtraData(NiSCMExtraData::NAME))))
            data->ResetPositions();
    }
    if (!m_spCurrentPass)
        return 0;
    const int32_t result = m_spCurrentPass->SetupPrograms(geometry, skin, partition, buffers, properties, effects,
                                                          world, bound, m_uiCurrentPass);
    // Shader-wide constants go in after the pass has set up its programs, and only for a kind of
    // program that the pass has.
    if (m_spPixelConstants && m_spCurrentPass->GetPixelProgram())
        m_spPixelConstants->SetConstants(m_spCurrentPass->GetPixelProgram(), geometry, skin, partition, buffers,
                                         properties, effects, world, bound, m_uiCurrentPass, true);
    if (m_spVertexConstants && m_spCurrentPass->GetVertexProgram())
        m_spVertexConstants->SetConstants(m_spCurrentPass->GetVertexProgram(), geometry, skin, partition, buffers,
                                          properties, effects, world, bound, m_uiCurrentPass, true);
    // The declaration is the same for all passes, so it is set once per object.
    if (m_uiCurrentPass == 0 && m_pkDeclaration && m_pkRenderState)
        m_pkRenderState->SetVertexDeclaration(m_pkDeclaration, false);
    return result;
}

// The renderer packs the object on the first pass; volatile skinned data
// is packed again for every pass, as it changes between them.
NiDX9GeometryBufferSet* NiD3DShader::PrepareBuffers(NiGeometry* geometry, NiSkinPartitionPiece* partition,
                                                    NiDX9GeometryBufferSet* buffers, RenderStateCacheBase*)
{
    NiDX9GeometryBufferSet* record = buffers;
    // Buffers passed in take precedence; the partition's own record is used only when none were
    // given.
    if (!record && partition)
        record = static_cast<NiDX9GeometryBufferSet*>(partition->m_pvRendererData);
    NiGeometryData* data = geometry ? geometry->GetModelData() : nullptr;
    if (data && record && m_pkRenderer) {
        const bool volatileData = data->GetConsistency() == NiGeometryData::VOLATILE;
        // With three passes, a volatile partition is packed three times, while a static partition
        // or an unpartitioned shape is packed on pass 0 only.
        if (m_uiCurrentPass == 0 || (partition && volatileData)) {
            NiSkinInstance* skin = geometry->GetSkinInstance();
            bool packed = true;
            if (partition)
                packed = m_pkRenderer->PackSkinPartitionData(record, data, skin, partition, m_pkDeclaration, 0, false);
            else if (!SkinnedThisFrame(skin, record))
                packed = m_pkRenderer->PackGeometryData(record, data, skin, m_pkDeclaration, 0, false);
            // Buffers that could not be filled are not drawn from.
            if (!packed)
                return nullptr;
        }
    }
    if (!record || !m_pkDevice)
        return record;
    for (uint32_t stream = 0; stream < record->GetStreamCount(); ++stream) {
        NiDX9StreamRecord* r = record->GetStreamRecord(stream);
        // A stream without a recorded stride gets 0 instead of reading past the end of the array,
        // and a stream without a record is bound to null. This clears whatever an earlier draw had
        // bound there.
        const UINT stride = stream < record->m_kStrides.size() ? record->m_kStrides[stream] : 0;
        m_pkDevice->SetStreamSource(stream, r ? r->m_pkVB : nullptr, 0, stride);
    }
    m_pkDevice->SetIndices(record->m_pkIB);
    return record;
}

// Software skinning deforms a shape once per displayed frame: drawn again in
// the same frame it uses the vertices it already has, although its data is
// volatile.
bool NiD3DShader::SkinnedThisFrame(const NiSkinInstance* skin, const NiDX9GeometryBufferSet* record) const
{
    const NiDX9VertexPacker* packer = m_pkRenderer ? m_pkRenderer->GetVertexPacker() : nullptr;
    // The stamp alone is not enough: the record must also hold all its streams, or there would be
    // no finished vertices to reuse. Unskinned shapes give false and so go to PackGeometryData.
    return skin && packer && record->HasAllStreams() && uint32_t(skin->GetFrameStamp()) == packer->GetFrameNumber();
}

int32_t NiD3DShader::FinishDraw(NiGeometry*, NiSkinInstance*, NiDX9GeometryBufferSet*, RenderPropertySet*,
                                DynamicEffectState*, const NiTransform&, const NiBound&)
{
    if (m_pkRenderStates)
        m_pkRenderStates->Restore();
    return 0;
}

// Returns the number of passes to draw, 0 when there are none, in which case the current pass is
// null.
uint32_t NiD3DShader::FirstPass()
{
    m_uiCurrentPass = 0;
    m_spCurrentPass = m_uiPassCount ? m_kPasses[0] : nullptr;
    return m_uiPassCount;
}

// Returns how many passes remain, counting the one just made current. With three passes, FirstPass
// gives 3 and successive calls give 2, 1 and 0, so a loop can run until 0.
uint32_t NiD3DShader::NextPass()
{
    // Runs before the index moves on, so the pass is finished under the number it was drawn with.
    if (m_spCurrentPass)
        m_spCurrentPass->FinishPass(m_uiCurrentPass);
    ++m_uiCurrentPass;
    if (m_uiCurrentPass >= m_uiPassCount)
        return 0;
    m_spCurrentPass = m_kPasses[m_uiCurrentPass];
    return m_uiPassCount - m_uiCurrentPass;
}

void NiD3DShader::ReleaseDeviceObjects()
{
    for (uint32_t i = 0; i < m_uiPassCount; ++i) {
        if (PixelProgram* p = m_kPasses[i]->GetPixelProgram())
            p->ReleaseDeviceObject();
        if (VertexProgram* v = m_kPasses[i]->GetVertexProgram())
            v->ReleaseDeviceObject();
    }
    // Makes PrepareDraw refuse draws while the programs have no device objects.
    m_bInitialized = false;
}

void NiD3DShader::RestoreDeviceObjects()
{
    // Without a renderer the shader stays uninitialized and PrepareDraw keeps refusing.
    if (!m_pkRenderer)
        return;
    for (uint32_t i = 0; i < m_uiPassCount; ++i) {
        if (PixelProgram* p = m_kPasses[i]->GetPixelProgram())
            p->RestoreDeviceObject();
        if (VertexProgram* v = m_kPasses[i]->GetVertexProgram())
            v->RestoreDeviceObject();
    }
    m_bInitialized = true;
}

// True when there are no passes at all, as is AllPassesHavePixelProgram; the two "any" queries
// give false then.
bool NiD3DShader::AllPassesHaveVertexProgram() const
{
    for (uint32_t i = 0; i < m_uiPassCount; ++i)
        if (!m_kPasses[i]->GetVertexProgram())
            return false;
    return true;
}

bool NiD3DShader::AnyPassHasVertexProgram() const
{
    for (uint32_t i = 0; i < m_uiPassCount; ++i)
        if (m_kPasses[i]->GetVertexProgram())
            return true;
    return false;
}

bool NiD3DShader::AllPassesHavePixelProgram() const
{
    for (uint32_t i = 0; i < m_uiPassCount; ++i)
        if (!m_kPasses[i]->GetPixelProgram())
            return false;
    return true;
}

bool NiD3DShader::AnyPassHasPixelProgram() const
{
    for (uint32_t i = 0; i < m_uiPassCount; ++i)
        if (m_kPasses[i]->GetPixelProgram())
            return true;
    return false;
}

// Vector, current pass, index and count are reset together, because the pass loops trust the count
// as a bound on the vector.
void NiD3DShader::ClearPasses()
{
    m_kPasses.clear();
    m_spCurrentPass = nullptr;
    m_uiCurrentPass = 0;
    m_uiPassCount = 0;
}

// --- Per-object constant data

namespace {

// Counts the entries whose values come from the object; a null map counts as 0.
uint32_t PerObjectEntries(const ShaderConstantMap* map)
{
    uint32_t count = 0;
    if (map)
        for (uint32_t i = 0; i < map->GetEntryCount(); ++i)
            if (const ConstantEntry* e = map->GetEntry(i); e && e->IsPerObject())
                ++count;
    return count;
}

void AppendPerObject(NiGeometry* geometry, const ShaderConstantMap* map, bool vertex, uint32_t orMask,
                     NiSCMExtraData* data)
{
    if (!map)
        return;
    for (uint32_t i = 0; i < map->GetEntryCount(); ++i) {
        const ConstantEntry* e = map->GetEntry(i);
        if (!e || !e->IsPerObject())
            continue;
        // The lookup by key happens here, so extra data attached to the object later gets no entry
        // until SetupGeometry runs again.
        NiExtraData* item = geometry->FindExtraData(e->GetKey());
        if (!item)
            continue;
        // The mask tags entries of the shader-wide maps: register 5 becomes 0xFF0005 there and
        // stays 5 for a pass's own map.
        const uint32_t reg = e->GetFirstRegister() | orMask;
        if (vertex)
            data->AddVertexEntry(reg, item);
        else
            data->AddPixelEntry(reg, item);
    }
}

}  // namespace

bool NiD3DShader::SetupGeometry(NiGeometry* geometry)
{
    if (!geometry)
        return false;
    // The old block goes first, so an object moved to this shader keeps no entries from its
    // previous one, even when this shader needs none.
    geometry->RemoveExtraDataNamed(NiSCMExtraData::NAME);
    // Shader-wide entries are appended once per pass, hence the multiplication. Two such entries
    // over three passes, plus one in each pass's own map, give 2 * 3 + 3 = 9. This is an upper
    // bound, since entries whose extra data the object lacks are skipped.
    uint32_t vertex = PerObjectEntries(m_spVertexConstants) * m_uiPassCount;
    uint32_t pixel = PerObjectEntries(m_spPixelConstants) * m_uiPassCount;
    for (uint32_t i = 0; i < m_uiPassCount; ++i) {
        vertex += PerObjectEntries(m_kPasses[i]->GetVertexConstantMap());
        pixel += PerObjectEntries(m_kPasses[i]->GetPixelConstantMap());
    }
    if (vertex == 0 && pixel == 0)
        return true;
    auto* data = new NiSCMExtraData(NiSCMExtraData::NAME, vertex, pixel);
    for (uint32_t i = 0; i < m_uiPassCount; ++i) {
        AppendPerObject(geometry, m_spVertexConstants, true, 0xFF0000, data);
        AppendPerObject(geometry, m_spPixelConstants, false, 0xFF0000, data);
        AppendPerObject(geometry, m_kPasses[i]->GetVertexConstantMap(), true, 0, data);
        AppendPerObject(geometry, m_kPasses[i]->GetPixelConstantMap(), false, 0, data);
    }
    geometry->AddExtraDataNamed(NiSCMExtraData::NAME, data);
    return true;
}
