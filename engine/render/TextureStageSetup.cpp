/*
 * Collects the texture, states and coordinate settings of one stage, then writes them to the
 * device, mostly through the render-state cache. Setters only record values; nothing reaches the
 * device until Apply runs. Objects are reference counted, and the last release either deletes a
 * setup or clears it for its pool.
 */
#include "TextureStageSetup.h"

#include "RenderStateCacheBase.h"

TextureStageSetup::TextureStageSetup() : m_pkStates(StageStateBlock::Create()) {}

TextureStageSetup::~TextureStageSetup()
{
    m_spTexture = nullptr;
    StageStateBlock::Release(m_pkStates);
}

TextureStageSetup* TextureStageSetup::Create()
{
    if (auto* pool = D3DShaderSystem::StagePool())
        return pool->Take();
    return new TextureStageSetup;
}

void TextureStageSetup::DecRefCount()
{
    if (--m_uiRefCount != 0)
        return;
    // The count reaches zero in both cases; only a pooled object outlives it, so it must drop its
    // texture and states before reuse.
    if (!m_bPooled) {
        delete this;
        return;
    }
    Clear();
    if (auto* pool = D3DShaderSystem::StagePool())
        pool->Return(this);
}

// The matrix keeps its old value, which Apply doesn't read while the transform is off.
void TextureStageSetup::Clear()
{
    m_spTexture = nullptr;
    m_pkStates->Clear();
    m_uiStage = 0;
    m_uiTexCoordIndex = 0;
    m_bTexCoordSave = false;
    m_bTransform = false;
}

void TextureStageSetup::SetClampMode(uint32_t clamp)
{
    RenderStateCacheBase* cache = D3DShaderSystem::GetRenderState();
    DWORD u, v;
    // Without a cache or a table entry, u and v are never read and the recorded states stay as
    // they were.
    if (!cache || !cache->GetClampAddress(clamp, u, v))
        return;
    SetSamplerState(ADDRESSU, u);
    SetSamplerState(ADDRESSV, v);
}

void TextureStageSetup::SetFilterMode(uint32_t filter)
{
    RenderStateCacheBase* cache = D3DShaderSystem::GetRenderState();
    DWORD min, mag, mip;
    if (!cache || !cache->GetFilterModes(filter, min, mag, mip))
        return;
    SetSamplerState(MAGFILTER, mag);
    SetSamplerState(MINFILTER, min);
    SetSamplerState(MIPFILTER, mip);
}

bool TextureStageSetup::Apply() const
{
    RenderStateCacheBase* cache = D3DShaderSystem::GetRenderState();
    if (!cache)
        return true;
    const uint32_t s = m_uiStage;
    // With 8 blend stages, stage 9 still gets its sampler states and texture, but no coordinate
    // index or transform.
    const bool blendStage = s < D3DShaderSystem::GetMaxBlendStages();
    m_pkStates->Apply(s);
    if (blendStage)
        cache->SetTextureStageState(s, D3DTSS_TEXCOORDINDEX, m_uiTexCoordIndex, m_bTexCoordSave);
    bool mipmapped = false;
    IDirect3DBaseTexture9* texture = D3DShaderSystem::ResolveTexture(m_spTexture, &mipmapped);
    cache->SetTexture(s, texture);
    if (!texture)
        return true;
    // Must follow the state block, whose own mipmap filter this overrides for a texture without
    // mipmaps.
    if (!mipmapped)
        cache->SetSamplerState(s, MIPFILTER, D3DTEXF_NONE, false);
    if (blendStage) {
        if (!m_bTransform) {
            cache->SetTextureStageState(s, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE, false);
        } else if (IDirect3DDevice9* device = D3DShaderSystem::GetDevice()) {
            // The transform flags aren't written here, so they have to come from the recorded
            // stage states.
            device->SetTransform(D3DTRANSFORMSTATETYPE(D3DTS_TEXTURE0 + s), &m_kMatrix);
        }
    }
    return true;
}
