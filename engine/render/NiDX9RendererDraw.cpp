// Drawing triangle shapes and strips: the shader choice, the group a
// geometry's buffers live in, the pass loop (partition by partition for
// hardware skinning), the draw calls of a buffer set, and batches that draw
// many shapes with one shader set-up.
#include <cstdint>

#include "DX9RenderStateCache.h"
#include "NiD3DDefaultShader.h"
#include "NiD3DShaderInterface.h"
#include "NiDX9GeometryBufferSet.h"
#include "NiDX9GeometryGroup.h"
#include "NiDX9GeometryGroupManager.h"
#include "NiDX9Renderer.h"
#include "NiGeometry.h"
#include "NiGeometryData.h"
#include "NiSkinInstance.h"
#include "NiSkinPartition.h"
#include "NiTriShape.h"
#include "ShaderConstantRegisters.h"

// One shape (or one skin partition of it) of an open batch.
struct NiDX9Renderer::BatchNode {
    NiGeometry* geometry = nullptr;
    // Null when the shape is drawn whole; set when the node stands for one partition of a
    // hardware-skinned shape.
    NiSkinPartition::Partition* partition = nullptr;
    // Taken when the node is appended, so the geometry must be prepared before that. It may be
    // null, as the shader's PrepareBuffers decides what is really drawn.
    NiDX9GeometryBufferSet* buffers = nullptr;
    BatchNode* next = nullptr;
};

namespace {

// Batch nodes are reused across batches and renderers; only the drawing
// thread touches the list.
NiDX9Renderer::BatchNode* s_pkFreeNodes = nullptr;

// Returns partitions only if there is at least one and the array exists, so callers may read entry
// 0 without a further check.
NiSkinPartition* PartitionsOf(const NiGeometry* geometry)
{
    NiSkinInstance* skin = geometry ? geometry->GetSkinInstance() : nullptr;
    NiSkinPartition* partitions = skin ? skin->GetSkinPartition() : nullptr;
    return partitions && partitions->GetPartitionCount() && partitions->GetPartitions() ? partitions : nullptr;
}

// The cast is unchecked: the pointer must have been stored as a NiDX9GeometryBufferSet. Null stays
// null.
NiDX9GeometryBufferSet* SetOf(void* rendererData) { return static_cast<NiDX9GeometryBufferSet*>(rendererData); }

// The shader as a Direct3D shader, by its type record; null otherwise.
NiD3DShaderInterface* AsD3DShader(NiShader* shader)
{
    return shader && shader->GetTypeRecord()->IsKindOf(&NiD3DShaderInterface::ms_RTTI)
               ? static_cast<NiD3DShaderInterface*>(shader)
               : nullptr;
}

bool IsDefaultShader(const NiD3DShaderInterface* shader)
{
    return shader && shader->GetTypeRecord()->IsKindOf(&NiD3DDefaultShader::ms_RTTI);
}

}  // namespace

// --- Shader and group

NiD3DShaderInterface* NiDX9Renderer::GetDefaultShader() const
{
    return AsD3DShader(m_spDefaultShader);
}

// The geometry's own shader wins if it is a Direct3D shader, otherwise the default one is used.
// The result is null when neither qualifies, so callers must check it.
NiD3DShaderInterface* NiDX9Renderer::ChooseShader(NiGeometry* geometry) const
{
    if (geometry) {
        if (NiD3DShaderInterface* own = AsD3DShader(geometry->GetShader()))
            return own;
    }
    return GetDefaultShader();
}

// Decides whether the device blends the bones, going from the cheapest evidence to the dearest.
// Geometry whose data already has renderer data of its own, or that has no partitions, is ruled
// out first. A true result guarantees usable partitions, which RenderSkinnedPasses depends on.
bool NiDX9Renderer::IsHardwareSkinned(NiGeometry* geometry, NiD3DShaderInterface* shader)
{
    NiGeometryData* data = geometry ? geometry->GetModelData() : nullptr;
    NiSkinPartition* partitions = PartitionsOf(geometry);
    if (!data || data->GetRendererData() || !partitions)
        return false;
    // A first partition that already has buffers keeps the geometry on the hardware path, whatever
    // the shader is.
    if (partitions->GetPartitions()[0].m_pvRendererData || (m_uiFlags & NI_RENDERER_HW_SKINNING))
        return true;
    // Only the geometry's own shader is looked up here, not the default one, so geometry without a
    // Direct3D shader ends as not hardware skinned.
    if (!shader)
        shader = AsD3DShader(geometry->GetShader());
    if (!shader)
        return false;
    // A shader without passes has no vertex program to blend with.
    if ((m_uiVertexShaderVersion & 0xFFFF) > 0 && shader->AnyPassHasVertexProgram() &&
        shader->AllPassesHaveVertexProgram())
        return true;
    // Without vertex programs in all passes, blending on the device is considered only under mixed
    // vertex processing.
    IDirect3DVertexDeclaration9* declaration = shader->GetDeclaration();
    if (!m_bMixedVertexProcessing || !declaration)
        return false;
    // A declaration that carries blend indices is made for blending on the
    // device.
    D3DVERTEXELEMENT9 elements[65];
    // A Direct3D 9 declaration has at most 64 elements and an end marker, so 65 entries hold the
    // longest one.
    UINT count = 65;
    if (FAILED(declaration->GetDeclaration(elements, &count)))
        return false;
    // Stream 0xFF marks the end element, which must not be taken for a real one.
    for (UINT i = 0; i < count && i < 65; ++i)
        if (elements[i].Stream != 0xFF && elements[i].Usage == D3DDECLUSAGE_BLENDINDICES)
            return true;
    return false;
}

// Software-skinned shapes go to the volatile group even if their data isn't marked so, because
// their vertices are blended on the CPU and change with the pose. Hardware-skinned ones can stay
// static, since only the bone matrices change.
NiDX9GeometryGroup* NiDX9Renderer::ChooseGeometryGroup(NiGeometry* geometry, bool hardwareSkinned) const
{
    NiGeometryData* data = geometry ? geometry->GetModelData() : nullptr;
    const bool softwareSkinned = geometry && geometry->GetSkinInstance() && !hardwareSkinned;
    if ((data && data->GetConsistency() == NiGeometryData::VOLATILE) || softwareSkinned)
        return m_pkVolatileGroup;
    return m_pkStaticGroup;
}

// Must run before the geometry's buffer sets are read: RenderGeometry and BatchRenderGeometry
// fetch the renderer data only after this call.
void NiDX9Renderer::PrepareGeometryGroup(NiGeometry* geometry, bool hardwareSkinned)
{
    NiGeometryData* data = geometry ? geometry->GetModelData() : nullptr;
    if (!data || !m_pkGroupManager)
        return;
    m_pkGroupManager->PrepareGeometry(ChooseGeometryGroup(geometry, hardwareSkinned), data,
                                      geometry->GetSkinInstance(), 0);
}

// --- Draw calls

void NiDX9Renderer::DrawBufferSet(const NiDX9GeometryBufferSet& set)
{
    DrawBufferSet(set, set.m_eType, set.m_uiVertexCount);
}

// Picks the draw call by what the set holds: no index buffer gives a plain draw, an index buffer
// without strip lengths gives one indexed draw, and strip lengths give one indexed draw per strip.
// Type and vertex count are parameters because skin partitions supply their own instead of the
// set's. A primitive count of zero is never sent to the device.
void NiDX9Renderer::DrawBufferSet(const NiDX9GeometryBufferSet& set, D3DPRIMITIVETYPE type, uint32_t vertexCount)
{
    if (!m_pkDevice)
        return;
    const int base = int(set.m_uiBaseVertexIndex);
    if (!set.m_pkIB) {
        if (set.m_uiActivePrimitiveCount)
            m_pkDevice->DrawPrimitive(type, set.m_uiBaseVertexIndex, set.m_uiActivePrimitiveCount);
        return;
    }
    if (!set.m_pusStripLengths) {
        if (set.m_uiActivePrimitiveCount)
            m_pkDevice->DrawIndexedPrimitive(type, base, 0, vertexCount, 0, set.m_uiActivePrimitiveCount);
        return;
    }
    // A strip of fewer than three indices holds no triangle: drawing it
    // would ask for a wrapped, huge primitive count.
    uint32_t start = 0;
    // The strips lie one after another in the index buffer. Lengths 5, 2 and 4 start at 0, 5 and
    // 7: the first draws 3 triangles, the second is passed over and the third draws 2.
    for (uint32_t i = 0; i < set.m_uiStripCount; ++i) {
        const uint32_t length = set.m_pusStripLengths[i];
        if (length >= 3)
            m_pkDevice->DrawIndexedPrimitive(type, base, 0, vertexCount, start, length - 2);
        // Skipped strips must advance the start too, or each later strip would read the wrong
        // indices.
        start += length;
    }
}

// Sends the constants gathered in the register cache. The loops call it after SetupPrograms and
// directly before the draw, so that values set by any earlier step of the pass reach the device in
// time.
void NiDX9Renderer::CommitShaderConstants()
{
    if (m_spRenderState && m_spRenderState->GetConstantRegisters())
        m_spRenderState->GetConstantRegisters()->Commit();
}

void NiDX9Renderer::ClearBoneScaleFlag()
{
    if (m_spRenderState)
        m_spRenderState->SetBoneScaleFlag(false);
}

// --- Pass loops

int32_t NiDX9Renderer::RenderPasses(NiD3DShaderInterface* shader, NiGeometry* geometry, NiSkinInstance* skin,
                                    NiDX9GeometryBufferSet* buffers, const NiTransform& world, const NiBound& bound)
{
    // The result is -1 without a shader, PrepareDraw's own code if that is not zero, and 0
    // otherwise, even if nothing was drawn.
    if (!shader)
        return -1;
    RenderPropertySet* properties = m_pkCurrentProperties;
    DynamicEffectState* effects = m_pkCurrentEffects;
    const int32_t result = shader->PrepareDraw(geometry, skin, buffers, properties, effects, world, bound);
    // A refusal leaves before FinishDraw, so PrepareDraw must not count on FinishDraw to undo its
    // work when it returns nonzero.
    if (result != 0)
        return result;
    shader->UpdatePasses(geometry, skin, buffers, properties, effects, world, bound);
    if (shader->FirstPass()) {
        do {
            shader->SetupPassStates(geometry, skin, buffers, properties, effects, world, bound);
            shader->SetupTransforms(geometry, skin, nullptr, buffers, properties, effects, world, bound);
            // The set returned may differ from the one passed in. From here on the pass must use
            // the returned one, for the programs as well as for the draw.
            NiDX9GeometryBufferSet* drawn = shader->PrepareBuffers(geometry, nullptr, buffers, m_spRenderState);
            // Nothing to draw from: the draw ends, its states restored.
            if (!drawn)
                break;
            shader->SetupPrograms(geometry, skin, nullptr, drawn, properties, effects, world, bound);
            CommitShaderConstants();
            DrawBufferSet(*drawn);
            shader->AfterPassDraw(geometry, skin, nullptr, drawn, properties, effects, world, bound);
        } while (shader->NextPass());
    }
    // Reached after a break and when FirstPass finds no pass, so each accepted PrepareDraw is
    // matched by one FinishDraw.
    shader->FinishDraw(geometry, skin, buffers, properties, effects, world, bound);
    ClearBoneScaleFlag();
    return 0;
}

// Same sequence as RenderPasses, but with transforms, buffers and programs set up again for each
// partition inside each pass, since every partition has its own bones and vertices. Pass states
// are set once per pass and shared by the partitions.
int32_t NiDX9Renderer::RenderSkinnedPasses(NiD3DShaderInterface* shader, NiGeometry* geometry,
                                           const NiTransform& world, const NiBound& bound)
{
    NiSkinPartition* partitions = PartitionsOf(geometry);
    if (!shader || !partitions)
        return -1;
    NiSkinInstance* skin = geometry->GetSkinInstance();
    NiSkinPartition::Partition* parts = partitions->GetPartitions();
    const uint32_t count = partitions->GetPartitionCount();
    // Stands for the whole geometry in the calls that are made once per draw or once per pass.
    NiDX9GeometryBufferSet* first = SetOf(parts[0].m_pvRendererData);
    RenderPropertySet* properties = m_pkCurrentProperties;
    DynamicEffectState* effects = m_pkCurrentEffects;
    const int32_t result = shader->PrepareDraw(geometry, skin, first, properties, effects, world, bound);
    if (result != 0)
        return result;
    shader->UpdatePasses(geometry, skin, first, properties, effects, world, bound);
    // Every partition is drawn as the first one is laid out.
    const D3DPRIMITIVETYPE type = parts[0].m_usStrips ? D3DPT_TRIANGLESTRIP : D3DPT_TRIANGLELIST;
    // The fixed-function pipeline blends at most the device's matrices.
    const bool limited = IsDefaultShader(shader);
    NiGeometryData* data = geometry->GetModelData();
    // The break below leaves only the partition loop; this flag also keeps NextPass from being
    // called, so the draw goes straight to FinishDraw.
    bool ended = false;
    if (shader->FirstPass()) {
        do {
            shader->SetupPassStates(geometry, skin, first, properties, effects, world, bound);
            SetCurrentBound(bound);
            for (uint32_t i = 0; i < count && !ended; ++i) {
                NiSkinPartition::Partition* part = &parts[i];
                // Such a partition is left out, not split: with a limit of 4, one with 5 bones
                // isn't drawn by the default shader. Other shaders are not held to the limit.
                if (limited && part->m_usBones > m_uiMaxBlendMatrices)
                    continue;
                NiDX9GeometryBufferSet* own = SetOf(part->m_pvRendererData);
                shader->SetupTransforms(geometry, skin, part, own, properties, effects, world, bound);
                NiDX9GeometryBufferSet* drawn = shader->PrepareBuffers(geometry, part, own, m_spRenderState);
                if (!drawn) {
                    ended = true;
                    break;
                }
                shader->SetupPrograms(geometry, skin, part, drawn, properties, effects, world, bound);
                CommitShaderConstants();
                // Passes the first partition's primitive type and this partition's vertex count in
                // place of the values kept in the set.
                DrawBufferSet(*drawn, type, part->m_usVertices);
                shader->AfterPassDraw(geometry, skin, part, drawn, properties, effects, world, bound);
            }
            // Every partition is packed: the changes are in the buffers.
            if (data)
                data->ClearRevisionID();
        } while (!ended && shader->NextPass());
    }
    shader->FinishDraw(geometry, skin, first, properties, effects, world, bound);
    ClearBoneScaleFlag();
    return 0;
}

// --- Immediate draws

void NiDX9Renderer::RenderShape(NiTriShape* shape) { RenderGeometry(shape); }

void NiDX9Renderer::RenderTristrips(NiTriStrips* strips) { RenderGeometry(strips); }

// Draws at once, with no batch involved. The order matters: the skinning choice selects the group,
// the group is prepared, and only then are the buffers read and the passes run. Outside BeginFrame
// and EndFrame, or without active vertices, nothing happens.
void NiDX9Renderer::RenderGeometry(NiGeometry* geometry)
{
    if (!m_bInFrame || !geometry)
        return;
    NiGeometryData* data = geometry->GetModelData();
    if (!data || data->GetActiveVertexCount() == 0)
        return;
    const NiBound& bound = geometry->GetWorldBound();
    SetCurrentBound(bound);
    // With a null shader the test falls back on the geometry's own one.
    const bool hardwareSkinned = IsHardwareSkinned(geometry, nullptr);
    PrepareGeometryGroup(geometry, hardwareSkinned);
    NiD3DShaderInterface* shader = ChooseShader(geometry);
    if (!shader)
        return;
    if (hardwareSkinned)
        RenderSkinnedPasses(shader, geometry, geometry->GetWorldTransform(), bound);
    else
        RenderPasses(shader, geometry, geometry->GetSkinInstance(), SetOf(data->GetRendererData()),
                     geometry->GetWorldTransform(), bound);
}

// --- Batches

NiD3DShaderInterface* NiDX9Renderer::GetBatchShader() const
{
    // The unchecked downcast relies on the member holding only what ChooseShader returned, as
    // BatchRenderGeometry stores it.
    return static_cast<NiD3DShaderInterface*>(static_cast<NiShader*>(m_spBatchShader));
}

uint32_t NiDX9Renderer::GetBatchNodeCount() const
{
    uint32_t n = 0;
    for (const BatchNode* node = m_pkBatchHead; node; node = node->next)
        ++n;
    return n;
}

// Counts a list shared by all renderers, so the number isn't tied to one of them.
uint32_t NiDX9Renderer::GetFreeBatchNodeCount()
{
    uint32_t n = 0;
    for (const BatchNode* node = s_pkFreeNodes; node; node = node->next)
        ++n;
    return n;
}

// Only records the state for the batch; drawing waits for EndBatch. Nodes already queued are not
// dropped here.
void NiDX9Renderer::BeginBatch(RenderPropertySet* properties, DynamicEffectState* effects)
{
    m_pkBatchProperties = properties;
    m_pkBatchEffects = effects;
    m_bBatch = true;
}

void NiDX9Renderer::BatchRenderShape(NiTriShape* shape) { BatchRenderGeometry(shape); }

void NiDX9Renderer::BatchRenderStrips(NiTriStrips* strips) { BatchRenderGeometry(strips); }

void NiDX9Renderer::BatchRenderGeometry(NiGeometry* geometry)
{
    if (!geometry)
        return;
    // The first geometry fixes the shader for the whole batch; shaders of later ones are ignored
    // until EndBatch clears the member. This happens even if the geometry is then turned away
    // below.
    if (!m_spBatchShader)
        m_spBatchShader = ChooseShader(geometry);
    if (!m_bInFrame)
        return;
    NiGeometryData* data = geometry->GetModelData();
    if (!data || data->GetActiveVertexCount() == 0)
        return;
    // Tested against the batch shader, because that one will draw the geometry, not its own.
    const bool hardwareSkinned = IsHardwareSkinned(geometry, GetBatchShader());
    PrepareGeometryGroup(geometry, hardwareSkinned);
    // Takes a spare node if there is one and allocates otherwise, then links it at the tail, so
    // shapes are drawn in the order they were added.
    auto append = [this](NiGeometry* g, NiSkinPartition::Partition* part, NiDX9GeometryBufferSet* buffers) {
        BatchNode* node = s_pkFreeNodes;
        if (node)
            s_pkFreeNodes = node->next;
        else
            node = new BatchNode;
        *node = BatchNode{g, part, buffers, nullptr};
        if (m_pkBatchTail)
            m_pkBatchTail->next = node;
        else
            m_pkBatchHead = node;
        m_pkBatchTail = node;
    };
    NiSkinPartition* partitions = PartitionsOf(geometry);
    if (hardwareSkinned && partitions) {
        for (uint32_t i = 0; i < partitions->GetPartitionCount(); ++i) {
            NiSkinPartition::Partition* part = &partitions->GetPartitions()[i];
            append(geometry, part, SetOf(part->m_pvRendererData));
        }
    } else {
        append(geometry, nullptr, SetOf(data->GetRendererData()));
    }
}

// Draws the queued nodes with one PrepareDraw and FinishDraw around them. The first node's
// geometry stands for the batch in the per-batch and per-pass calls, while bound, transforms,
// buffers and programs are set for each node. The queued geometries must therefore stay alive
// until this returns.
void NiDX9Renderer::EndBatch()
{
    NiD3DShaderInterface* shader = GetBatchShader();
    if (m_pkBatchHead && shader) {
        RenderPropertySet* properties = m_pkBatchProperties;
        DynamicEffectState* effects = m_pkBatchEffects;
        const BatchNode* head = m_pkBatchHead;
        NiGeometry* g = head->geometry;
        NiSkinInstance* skin = g->GetSkinInstance();
        if (shader->PrepareDraw(g, skin, head->buffers, properties, effects, g->GetWorldTransform(),
                                g->GetWorldBound()) == 0) {
            shader->UpdatePasses(g, skin, head->buffers, properties, effects, g->GetWorldTransform(),
                                 g->GetWorldBound());
            const bool limited = IsDefaultShader(shader);
            if (shader->FirstPass()) {
                do {
                    shader->SetupPassStates(g, skin, head->buffers, properties, effects, g->GetWorldTransform(),
                                            g->GetWorldBound());
                    for (const BatchNode* node = head; node; node = node->next) {
                        if (node->partition && limited && node->partition->m_usBones > m_uiMaxBlendMatrices)
                            continue;
                        NiGeometry* ng = node->geometry;
                        NiSkinInstance* nskin = ng->GetSkinInstance();
                        const NiTransform& world = ng->GetWorldTransform();
                        const NiBound& bound = ng->GetWorldBound();
                        SetCurrentBound(bound);
                        shader->SetupTransforms(ng, nskin, node->partition, node->buffers, properties, effects,
                                                world, bound);
                        NiDX9GeometryBufferSet* drawn =
                            shader->PrepareBuffers(ng, node->partition, node->buffers, m_spRenderState);
                        // Only this node is skipped; the rest of the batch goes on, unlike
                        // RenderSkinnedPasses, which ends the draw.
                        if (!drawn)
                            continue;
                        shader->SetupPrograms(ng, nskin, node->partition, drawn, properties, effects, world, bound);
                        CommitShaderConstants();
                        DrawBufferSet(*drawn);
                        shader->AfterPassDraw(ng, nskin, node->partition, drawn, properties, effects, world,
                                              bound);
                    }
                } while (shader->NextPass());
            }
            // Done after the last pass, so that PrepareBuffers sees the same revision marks in
            // every pass.
            for (const BatchNode* node = head; node; node = node->next)
                if (NiGeometryData* data = node->geometry->GetModelData())
                    data->ClearRevisionID();
            shader->FinishDraw(g, skin, head->buffers, properties, effects, g->GetWorldTransform(),
                               g->GetWorldBound());
            ClearBoneScaleFlag();
        }
    }
    // Runs even if nothing was drawn or PrepareDraw refused, so the next batch starts empty and
    // chooses its shader anew.
    m_spBatchShader = nullptr;
    m_pkBatchProperties = nullptr;
    m_pkBatchEffects = nullptr;
    m_bBatch = false;
    ReleaseBatchNodes();
}

// Moves the nodes to the shared free list instead of deleting them, which spares later batches the
// allocations. The tail must be reset as well, or the next append would link to a node that is now
// free.
void NiDX9Renderer::ReleaseBatchNodes()
{
    while (BatchNode* node = m_pkBatchHead) {
        m_pkBatchHead = node->next;
        node->next = s_pkFreeNodes;
        s_pkFreeNodes = node;
    }
    m_pkBatchTail = nullptr;
}

void NiDX9Renderer::FreeBatchNodes()
{
    // Deletes spare nodes only; those still queued in a batch are on the renderer's own list and
    // are not touched.
    while (BatchNode* node = s_pkFreeNodes) {
        s_pkFreeNodes = node->next;
        delete node;
    }
}
