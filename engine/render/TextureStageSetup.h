// One texture stage of a pass: its texture, its stage and sampler states,
// texture-coordinate source and texture matrix.
#pragma once

#include <atomic>
#include <cstdint>

#include "NiPointer.h"
#include "NiTexture.h"
#include "StageStateBlock.h"
#include "platform/d3d9/D3D9.h"

class TextureStageSetup {
public:
    // Engine sampler-state numbers (the device's minus one).
    enum SamplerState : uint32_t { ADDRESSU = 0, ADDRESSV = 1, MAGFILTER = 4, MINFILTER = 5, MIPFILTER = 6 };

    TextureStageSetup();
    TextureStageSetup(const TextureStageSetup&) = delete;
    TextureStageSetup& operator=(const TextureStageSetup&) = delete;
    ~TextureStageSetup();

    // From the stage pool when there is one.
    static TextureStageSetup* Create();

    // The last release clears a pooled setup and gives it back; another
    // is deleted.
    void IncRefCount() { ++m_uiRefCount; }
    void DecRefCount();
    uint32_t GetRefCount() const { return m_uiRefCount; }

    uint32_t GetStage() const { return m_uiStage; }
    void SetStage(uint32_t stage) { m_uiStage = stage; }
    NiTexture* GetTexture() const { return m_spTexture; }
    void SetTexture(NiTexture* texture) { m_spTexture = texture; }
    StageStateBlock* GetStageStates() const { return m_pkStates; }
    void SetStageState(uint32_t state, DWORD value, bool save = false) { m_pkStates->SetStageState(state, value, save); }
    void SetSamplerState(uint32_t state, DWORD value, bool save = false)
    {
        m_pkStates->SetSamplerState(state, value, save);
    }
    // Low 16 bits: the coordinate set; high 16 bits: a generation flag.
    uint32_t GetTexCoordIndex() const { return m_uiTexCoordIndex; }
    void SetTexCoordIndex(uint32_t index, bool save = false)
    {
        m_uiTexCoordIndex = index;
        m_bTexCoordSave = save;
    }
    const D3DMATRIX& GetMatrix() const { return m_kMatrix; }
    D3DMATRIX& GetMatrix() { return m_kMatrix; }
    void SetMatrix(const D3DMATRIX& matrix) { m_kMatrix = matrix; }
    bool GetTransformEnabled() const { return m_bTransform; }
    void SetTransformEnabled(bool on) { m_bTransform = on; }

    // Address U and V, and the three filters, from the renderer's tables.
    void SetClampMode(uint32_t clamp);
    void SetFilterMode(uint32_t filter);

    // Stage states, coordinate index, texture, mipmap filter and texture
    // transform of the stage, through the render-state cache.
    bool Apply() const;

    void SetPooled(bool pooled) { m_bPooled = pooled; }
    bool IsPooled() const { return m_bPooled; }

private:
    void Clear();

    uint32_t m_uiStage = 0;
    NiPointer<NiTexture> m_spTexture;
    StageStateBlock* m_pkStates = nullptr;
    uint32_t m_uiTexCoordIndex = 0;
    bool m_bTexCoordSave = false;
    D3DMATRIX m_kMatrix{};
    bool m_bTransform = false;
    bool m_bPooled = false;
    uint32_t m_uiRefCount = 0;
};
using TextureStageSetupPtr = NiPointer<TextureStageSetup>;
