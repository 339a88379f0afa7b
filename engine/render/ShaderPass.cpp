/*
 * Holds one rendering pass, made of programs with their constant maps, a render-state list and
 * texture stages, and puts it on the device through the render-state cache. SetupPrograms binds
 * the shaders, or the vertex format for fixed-function drawing, SetupStates applies render states
 * and stages, and FinishPass restores the saved render states, so it must follow SetupStates.
 * Passes are reference counted: the last release empties a pass and returns it to the pool, or
 * deletes it if it came from the heap.
 */
#include "ShaderPass.h"

#include "NiGeometry.h"
#include "NiDX9GeometryBufferSet.h"
#include "RenderStateCacheBase.h"

ShaderPass::ShaderPass() = default;

ShaderPass::~ShaderPass()
{
    Empty();
}

ShaderPass* ShaderPass::Create()
{
    if (auto* pool = D3DShaderSystem::PassPool())
        return pool->Take();
    return new ShaderPass;
}

void ShaderPass::DecRefCount()
{
    if (--m_uiRefCount != 0)
        return;
    if (!m_bPooled) {
        delete this;
        return;
    }
    // Emptied before it goes back, so that an idle pass holds no references to programs, maps or
    // textures and the next user starts from a blank one.
    Empty();
    if (auto* pool = D3DShaderSystem::PassPool())
        pool->Return(this);
}

void ShaderPass::Empty()
{
    m_spPixelProgram = nullptr;
    m_spVertexProgram = nullptr;
    m_spPixelConstants = nullptr;
    m_spVertexConstants = nullptr;
    // The state list is a raw pointer owned by the pass, so it is released by hand; Release
    // accepts null for a pass that never had one.
    RenderStateList::Release(m_pkRenderStates);
    m_pkRenderStates = nullptr;
    for (uint32_t i = 0; i < PROGRAM_TEXTS; ++i) {
        m_akTexts[i].clear();
        m_abTexts[i] = false;
    }
    m_kStages.clear();
    m_uiNextStage = m_uiStageCount = m_uiTexturedCount = 0;
    m_bSoftwareVP = false;
}

void ShaderPass::SetProgramText(ProgramText which, const char* text)
{
    // The flag keeps a null text apart from an empty one, so GetProgramText can return null again.
    m_abTexts[which] = text != nullptr;
    m_akTexts[which] = text ? text : "";
}

const char* ShaderPass::GetProgramText(ProgramText which) const
{
    return m_abTexts[which] ? m_akTexts[which].c_str() : nullptr;
}

bool ShaderPass::HasRoom(uint32_t stages, uint32_t textures) const
{
    // Textures are limited twice: by how many are already in use and by the stage number they
    // would land on. With next stage 2, one texture used and a limit of 4, one stage with two
    // textures fits (3 and 4), but three textures would reach 5 and be refused.
    const uint32_t maxTextures = D3DShaderSystem::GetMaxSimultaneousTextures();
    return m_uiNextStage + stages <= D3DShaderSystem::GetMaxBlendStages() &&
           m_uiTexturedCount + textures <= maxTextures && m_uiNextStage + textures <= maxTextures;
}

uint32_t ShaderPass::SetStage(uint32_t index, TextureStageSetup* setup)
{
    // A return of 1 means the index is beyond the device's samplers and nothing was stored; 0
    // means success.
    if (index >= D3DShaderSystem::GetMaxSamplerStages())
        return 1;
    if (index >= m_kStages.size()) {
        const uint32_t blend = D3DShaderSystem::GetMaxBlendStages();
        // The first growth makes room for all blend stages at once. Higher indices get a little
        // slack: with 8 blend stages, index 9 resizes to 13.
        m_kStages.resize(index < blend ? blend : index + 4);
    }
    m_kStages[index] = setup;
    if (setup) {
        setup->SetStage(index);
        // The next free stage advances just when stages are filled in order: setting 0 and then 2
        // leaves it at 1. Clearing steps it back only for the stage directly below it.
        if (m_uiNextStage == index)
            ++m_uiNextStage;
        ++m_uiStageCount;
        if (setup->GetTexture())
            ++m_uiTexturedCount;
    } else if (m_uiNextStage > 0 && index == m_uiNextStage - 1) {
        --m_uiNextStage;
    }
    return 0;
}

TextureStageSetup* ShaderPass::GetStage(uint32_t index) const
{
    return index < m_kStages.size() ? m_kStages[index].Get() : nullptr;
}

void ShaderPass::AddRenderState(uint32_t state, DWORD value, bool save)
{
    if (!m_pkRenderStates)
        m_pkRenderStates = RenderStateList::Create();
    m_pkRenderStates->SetState(state, value, save);
}

int32_t ShaderPass::SetupPrograms(NiGeometry* geometry, NiSkinInstance* skin, NiSkinPartitionPiece* partition,
                                  NiDX9GeometryBufferSet* buffers, RenderPropertySet* properties,
                                  DynamicEffectState* effects, const NiTransform& world, const NiBound& bound,
                                  uint32_t pass)
{
    RenderStateCacheBase* cache = D3DShaderSystem::GetRenderState();
    if (!cache)
        return 0;
    // Null is set explicitly when there is no program, otherwise the shader of an earlier pass
    // would stay bound.
    if (m_spPixelProgram) {
        cache->SetPixelShader(m_spPixelProgram->GetHandle(), false);
        if (m_spPixelConstants)
            m_spPixelConstants->SetConstants(m_spPixelProgram, geometry, skin, partition, buffers, properties,
                                             effects, world, bound, pass, false);
    } else {
        cache->SetPixelShader(nullptr, false);
    }
    if (m_spVertexProgram) {
        cache->SetVertexShader(m_spVertexProgram->GetHandle(), false);
        if (m_spVertexConstants)
            m_spVertexConstants->SetConstants(m_spVertexProgram, geometry, skin, partition, buffers, properties,
                                              effects, world, bound, pass, false);
        // Programs compute their own coordinates: stage s reads set s.
        for (uint32_t s = 0; s < D3DShaderSystem::GetMaxBlendStages(); ++s) {
            cache->SetTextureStageState(s, D3DTSS_TEXCOORDINDEX, s, false);
            DWORD flags = 0, value = 0;
            bool saved = false;
            // Just the projection bit survives from the stage's own setting, as the coordinate
            // count belongs to fixed-function transforms: 259 (COUNT3 with PROJECTED) becomes 256.
            // Stages without a setup get 0, which clears leftovers.
            TextureStageSetup* setup = GetStage(s);
            if (setup && setup->GetStageStates()->GetStageState(D3DTSS_TEXTURETRANSFORMFLAGS, value, saved) &&
                (value & D3DTTFF_PROJECTED))
                flags = D3DTTFF_PROJECTED;
            cache->SetTextureStageState(s, D3DTSS_TEXTURETRANSFORMFLAGS, flags, false);
        }
        return 0;
    }
    cache->SetVertexShader(nullptr, false);
    // Without a vertex program the device needs the vertex layout from here. The caller's buffers
    // win, then the skin partition's, then those of the geometry's model data; if none is found
    // the layout stays as it was.
    NiDX9GeometryBufferSet* record = buffers;
    if (!record && partition)
        record = static_cast<NiDX9GeometryBufferSet*>(partition->m_pvRendererData);
    if (!record && geometry && geometry->GetModelData())
        record = static_cast<NiDX9GeometryBufferSet*>(geometry->GetModelData()->GetRendererData());
    if (record) {
        // A non-zero FVF code describes the layout by itself; zero means the record relies on its
        // vertex declaration.
        if (record->m_uiFVF)
            cache->SetFVF(record->m_uiFVF, false);
        else
            cache->SetVertexDeclaration(record->m_pkDeclaration, false);
    }
    return 0;
}

int32_t ShaderPass::SetupStates(NiGeometry*, NiSkinInstance*, NiDX9GeometryBufferSet*, RenderPropertySet*,
                                DynamicEffectState*, const NiTransform&, const NiBound&, uint32_t)
{
    RenderStateCacheBase* cache = D3DShaderSystem::GetRenderState();
    if (!cache)
        return 0;
    // A vertex program decides the processing mode; the pass's own flag counts only for
    // fixed-function vertices.
    cache->SetSoftwareVertexProcessing(m_spVertexProgram ? m_spVertexProgram->GetSoftwareVertexProcessing()
                                                         : m_bSoftwareVP);
    if (m_pkRenderStates)
        m_pkRenderStates->Apply();
    int32_t result = 0;
    uint32_t used = 0;
    for (uint32_t i = 0; i < m_kStages.size(); ++i)
        if (m_kStages[i])
            used = i + 1;
    uint32_t position = 0;
    // Stages are applied up to the first gap. With stages 0, 1 and 3 set, used is 4 but position
    // stops at 2, so stage 3 is not applied and is cleared below with the rest.
    for (; position < used; ++position) {
        if (!m_kStages[position])
            break;
        result = m_kStages[position]->Apply() ? 1 : 0;
    }
    const uint32_t blend = D3DShaderSystem::GetMaxBlendStages();
    const uint32_t samplers = D3DShaderSystem::GetMaxSamplerStages();
    // Clears what earlier passes left in the remaining blend stages, so that their textures and
    // operations do not leak into this draw.
    for (uint32_t s = position; s < blend; ++s) {
        cache->SetTexture(s, nullptr);
        cache->SetTextureStageState(s, D3DTSS_COLOROP, D3DTOP_DISABLE, false);
        cache->SetTextureStageState(s, D3DTSS_ALPHAOP, D3DTOP_DISABLE, false);
        cache->SetTextureStageState(s, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE, false);
    }
    // Samplers past the blend stages have no stage operations, so unbinding the texture is enough.
    // Starting at the larger of the two keeps textures this pass has just applied beyond the blend
    // stages.
    for (uint32_t s = std::max(position, blend); s < samplers; ++s)
        cache->SetTexture(s, nullptr);
    return result;
}

int32_t ShaderPass::FinishPass(uint32_t)
{
    // Plain render states stay as the pass set them; a state that must not outlast the pass has to
    // be added with save.
    if (m_pkRenderStates)
        m_pkRenderStates->Restore();
    return 0;
}
