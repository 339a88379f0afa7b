// The render-state cache: every device state the renderer and the shaders
// set, with the value last given to the device (so unchanged sets make no
// call) and a saved value per state for a pass to restore, and the
// translation of the engine's render properties into device states.
// DX9RenderStateCache.h supplies the format, shader and sampler groups.
#pragma once

#include <cstdint>

#include "NiPointer.h"
#include "NiRefObject.h"
#include "platform/d3d9/D3D9.h"

class NiAlphaProperty;
class NiDitherProperty;
class NiDX9Renderer;
class NiFogProperty;
class NiMaterialProperty;
class NiShadeProperty;
class NiSpecularProperty;
class NiStencilProperty;
class NiTransform;
class NiWireframeProperty;
class NiZBufferProperty;
class RenderPropertySet;
class ShaderConstantRegisters;

// The device's copy of a material property, kept in the property's
// renderer-data field.
struct D3DMaterialRecord {
    D3DMATERIAL9 material{};
    uint32_t revision = 0;
};

// Which record the device holds and whether it must be sent again.
class RenderMaterialState : public NiRefObject {
public:
    D3DMaterialRecord* m_pkCurrent = nullptr;
    bool m_bDirty = false;
};

class RenderStateCacheBase : public NiRefObject {
public:
    static constexpr uint32_t RENDER_STATES = 256;
    static constexpr uint32_t STAGES = 16;
    static constexpr uint32_t STAGE_STATES = 33;
    static constexpr uint32_t SAMPLERS = 16;
    static constexpr uint32_t SAMPLER_STATES = 17;
    // Engine sampler states 0 to 12 are the device's 1 to 13.
    static constexpr uint32_t USED_SAMPLER_STATES = 13;
    // Starting value of every sampler entry: never a real value.
    static constexpr DWORD SAMPLER_UNSET = 0x7FFFFFFF;

    enum Flags : uint32_t {
        TABLE_FOG = 0x01,
        APPLY_DEFAULTS = 0x02,
        STENCIL = 0x04,
        DEPTH_TEST = 0x08,
        WBUFFER = 0x10,
        INDEPENDENT_UV = 0x20,
    };

    ~RenderStateCacheBase() override;
    RenderStateCacheBase(const RenderStateCacheBase&) = delete;
    RenderStateCacheBase& operator=(const RenderStateCacheBase&) = delete;

    // --- Property translation (RenderStateProperties.cpp)
    // Wireframe, shade, alpha, z-buffer, dither, specular, stencil, material
    // and fog, in that order; a missing property is skipped.
    virtual void UpdateRenderState(const RenderPropertySet* properties);
    virtual void ApplyAlpha(const NiAlphaProperty* property);
    virtual void ApplyDither(const NiDitherProperty* property);
    virtual void ApplyFog(const NiFogProperty* property);
    // Builds or refreshes the property's record; SetMaterial only when the
    // record changed or another one becomes current.
    virtual void ApplyMaterial(NiMaterialProperty* property);
    virtual void ApplyShade(const NiShadeProperty* property);
    virtual void ApplySpecular(const NiSpecularProperty* property);
    virtual void ApplyStencil(const NiStencilProperty* property);
    virtual void ApplyWireframe(const NiWireframeProperty* property);
    virtual void ApplyZBuffer(const NiZBufferProperty* property);
    void ApplyDefaultAlpha();
    // Bones per vertex 0 to 4; more counts as 4.
    virtual void SetVertexBlend(uint32_t bones);
    virtual void SetNormalizeFromScale(const NiTransform& transform);

    virtual float GetDepthBias() const { return 0.0f; }
    virtual void SetDepthBias(float) {}
    virtual void Unused() {}

    virtual void SetUseWBuffer(bool use);
    virtual float GetMaxFogValue() const { return m_fMaxFogValue; }
    // A value not above 0 becomes 0.00001.
    virtual void SetMaxFogValue(float value);
    virtual void SetCameraNearFar(float nearPlane, float farPlane);
    virtual bool GetLeftRightSwap() const { return m_bLeftRightSwap; }
    virtual void SetLeftRightSwap(bool swap) { m_bLeftRightSwap = swap; }
    // Frees the property's record, forgetting it when current.
    virtual void PurgeMaterial(NiMaterialProperty* property);

    // --- Render states (RenderStateCacheBase.cpp)
    // A state number past the table is ignored with a log line.
    virtual void InitRenderStates();
    virtual void SaveRenderStates();
    virtual void RestoreRenderState(uint32_t state);
    virtual void RestoreRenderStates();
    virtual void SetRenderState(uint32_t state, DWORD value, bool save = false);
    virtual DWORD GetRenderState(uint32_t state) const;

    // --- Shaders and vertex formats
    virtual void InitShaderState();
    virtual void SaveVertexFormat();
    virtual void RestoreVertexFormat();
    virtual void SetPixelShader(IDirect3DPixelShader9* shader, bool save = false);
    virtual IDirect3DPixelShader9* GetPixelShader() const { return m_pkPixelShader; }
    virtual void RestorePixelShader();
    // For a shader being destroyed: the device and the cache let go of it.
    virtual void ClearPixelShader(IDirect3DPixelShader9* shader);
    virtual void SetVertexShader(IDirect3DVertexShader9* shader, bool save = false) = 0;
    virtual IDirect3DVertexShader9* GetVertexShader() const = 0;
    virtual void RestoreVertexShader() = 0;
    virtual void ClearVertexShader(IDirect3DVertexShader9* shader) = 0;
    virtual void SetFVF(DWORD fvf, bool save = false) = 0;
    virtual DWORD GetFVF() const = 0;
    virtual void RestoreFVF() = 0;
    virtual void ClearFVF(DWORD fvf) = 0;
    virtual void SetVertexDeclaration(IDirect3DVertexDeclaration9* decl, bool save = false) = 0;
    virtual IDirect3DVertexDeclaration9* GetVertexDeclaration() const = 0;
    virtual void RestoreVertexDeclaration() = 0;
    virtual void ClearVertexDeclaration(IDirect3DVertexDeclaration9* decl) = 0;

    // --- Texture stages, samplers and textures (RenderStateCacheBase.cpp)
    virtual void InitStageStates();
    virtual void SaveStageStates();
    virtual void RestoreTextureStageState(uint32_t stage, uint32_t state);
    virtual void RestoreStageStates();
    virtual void SetTextureStageState(uint32_t stage, uint32_t state, DWORD value, bool save = false);
    virtual DWORD GetTextureStageState(uint32_t stage, uint32_t state) const;
    // Engine sampler-state numbers (the device's minus one).
    virtual void SetSamplerState(uint32_t sampler, uint32_t state, DWORD value, bool save = false) = 0;
    virtual DWORD GetSamplerState(uint32_t sampler, uint32_t state) const = 0;
    virtual void RestoreSamplerState(uint32_t sampler, uint32_t state) = 0;
    // Empties the cached textures without calling the device.
    virtual void ClearTextures();
    virtual void SetTexture(uint32_t stage, IDirect3DBaseTexture9* texture);
    virtual IDirect3DBaseTexture9* GetTexture(uint32_t stage) const;
    // Every stage that holds the texture gets none, on the device too.
    virtual void ClearTexture(IDirect3DBaseTexture9* texture);

    // --- Vertex processing and normals
    virtual void SetSoftwareVertexProcessing(bool) {}
    virtual bool GetSoftwareVertexProcessing() const { return false; }
    virtual void SetNormalizeRequest(bool on) { m_bNormalizeRequest = on; }
    virtual bool GetNormalizeRequest() const { return m_bNormalizeRequest; }
    virtual void SetBoneScaleFlag(bool on) { m_bBoneScale = on; }
    virtual bool GetBoneScaleFlag() const { return m_bBoneScale; }

    virtual void InitDefaultStates();
    virtual void InitFromCaps() = 0;

    // --- Sampler tables the renderer fills from the device and the
    // texture-stage code reads
    void InitSamplerTables(bool projectedTextures);
    // Clamp mode 0 to 3 → address U and V; false past the table.
    bool GetClampAddress(uint32_t clamp, DWORD& u, DWORD& v) const;
    // Filter mode 0 to 5 → minification, magnification and mipmap filter.
    bool GetFilterModes(uint32_t filter, DWORD& min, DWORD& mag, DWORD& mip) const;
    DWORD GetProjectedTextureFlags() const { return m_uiProjectedFlags; }

    uint32_t GetFlags() const { return m_uiFlags; }
    bool GetUseWBuffer() const { return m_bUseW; }
    ShaderConstantRegisters* GetConstantRegisters() const { return m_pkConstants; }
    IDirect3DDevice9* GetDevice() const { return m_pkDevice; }
    NiDX9Renderer* GetRenderer() const { return m_pkRenderer; }
    const D3DCAPS9& GetCaps() const { return m_kCaps; }
    const D3DMaterialRecord* GetCurrentMaterial() const { return m_spMaterial->m_pkCurrent; }

protected:
    // Takes one reference on the device.
    RenderStateCacheBase(NiDX9Renderer* renderer, IDirect3DDevice9* device, const D3DCAPS9& caps);

    // Texture-stage states are set on stages below this.
    uint32_t StageCount() const;
    static bool ValidRenderState(uint32_t state);
    static bool ValidStage(uint32_t stage, uint32_t state);
    static bool ValidSampler(uint32_t sampler, uint32_t state);
    D3DMaterialRecord* MaterialRecordOf(NiMaterialProperty* property, bool* rebuilt);

    // A shader or declaration handle that no object has: the saved value
    // before any save.
    template <class T>
    static T* NoSave()
    {
        return reinterpret_cast<T*>(uintptr_t(1));
    }

    struct Entry {
        DWORD current = 0;
        DWORD saved = 0;
    };

    uint32_t m_uiFlags = 0;
    bool m_bWPreference = false;
    DWORD m_auiVertexBlend[5] = {D3DVBF_DISABLE, D3DVBF_1WEIGHTS, D3DVBF_1WEIGHTS, D3DVBF_2WEIGHTS,
                                 D3DVBF_3WEIGHTS};
    DWORD m_auiBlend[11] = {D3DBLEND_ONE,          D3DBLEND_ZERO,        D3DBLEND_SRCCOLOR,   D3DBLEND_INVSRCCOLOR,
                            D3DBLEND_DESTCOLOR,    D3DBLEND_INVDESTCOLOR, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA,
                            D3DBLEND_DESTALPHA,    D3DBLEND_INVDESTALPHA, D3DBLEND_SRCALPHASAT};
    DWORD m_auiAlphaTest[8] = {D3DCMP_ALWAYS,  D3DCMP_LESS,     D3DCMP_EQUAL,        D3DCMP_LESSEQUAL,
                               D3DCMP_GREATER, D3DCMP_NOTEQUAL, D3DCMP_GREATEREQUAL, D3DCMP_NEVER};
    NiPointer<NiAlphaProperty> m_spDefaultAlpha;
    float m_fCameraNear = 0.0f;
    float m_fCameraFar = 0.0f;
    float m_fCameraDepthRange = 0.0f;
    // k = 1 / m - 1 puts fog amount m at the far plane.
    float m_fFogFactor = 0.0f;
    float m_fMaxFogValue = 1.0f;
    float m_afFogColor[3] = {0.0f, 0.0f, 0.0f};
    DWORD m_uiFogColor = 0xFF000000;
    DWORD m_auiStencilTest[8] = {D3DCMP_NEVER,   D3DCMP_LESS,     D3DCMP_EQUAL,        D3DCMP_LESSEQUAL,
                                 D3DCMP_GREATER, D3DCMP_NOTEQUAL, D3DCMP_GREATEREQUAL, D3DCMP_ALWAYS};
    DWORD m_auiStencilAction[6] = {D3DSTENCILOP_KEEP,    D3DSTENCILOP_ZERO,    D3DSTENCILOP_REPLACE,
                                   D3DSTENCILOP_INCRSAT, D3DSTENCILOP_DECRSAT, D3DSTENCILOP_INVERT};
    // [draw mode][left-right swap]
    DWORD m_auiCull[4][2] = {{D3DCULL_CW, D3DCULL_CCW},
                             {D3DCULL_CW, D3DCULL_CCW},
                             {D3DCULL_CCW, D3DCULL_CW},
                             {D3DCULL_NONE, D3DCULL_NONE}};
    bool m_bLeftRightSwap = false;
    NiPointer<RenderMaterialState> m_spMaterial;
    bool m_bUseW = false;
    DWORD m_auiZTest[8] = {D3DCMP_ALWAYS,  D3DCMP_LESS,     D3DCMP_EQUAL,        D3DCMP_LESSEQUAL,
                           D3DCMP_GREATER, D3DCMP_NOTEQUAL, D3DCMP_GREATEREQUAL, D3DCMP_NEVER};
    Entry m_akRenderStates[RENDER_STATES];
    Entry m_akStageStates[STAGES][STAGE_STATES];
    Entry m_akSamplerStates[SAMPLERS][SAMPLER_STATES];
    IDirect3DBaseTexture9* m_apkTextures[STAGES] = {};
    ShaderConstantRegisters* m_pkConstants = nullptr;
    IDirect3DDevice9* m_pkDevice = nullptr;
    NiDX9Renderer* m_pkRenderer = nullptr;
    IDirect3DPixelShader9* m_pkPixelShader = nullptr;
    IDirect3DPixelShader9* m_pkSavedPixelShader = nullptr;
    IDirect3DVertexShader9* m_pkVertexShader = nullptr;
    IDirect3DVertexShader9* m_pkSavedVertexShader = nullptr;
    bool m_bDeclaration = false;
    DWORD m_uiFVF = 0;
    DWORD m_uiSavedFVF = 1;
    IDirect3DVertexDeclaration9* m_pkDeclaration = nullptr;
    IDirect3DVertexDeclaration9* m_pkSavedDeclaration = nullptr;
    bool m_bSoftwareVertexProcessing = false;
    bool m_bNormalizeRequest = false;
    bool m_bBoneScale = false;
    D3DCAPS9 m_kCaps{};

    // Filled by InitSamplerTables.
    DWORD m_auiClampAddress[4][2] = {};
    DWORD m_auiFilter[6][3] = {};
    DWORD m_uiProjectedFlags = D3DTTFF_COUNT2;
};
