// A Direct3D shader built of passes: it applies its own render states,
// runs its passes for the renderer one after another, and attaches the
// per-object constant data its constant maps need to geometry.
#pragma once

#include <cstdint>
#include <vector>

#include "NiD3DShaderInterface.h"
#include "RenderStateList.h"
#include "ShaderConstantMap.h"
#include "ShaderPass.h"

class NiD3DShader : public NiD3DShaderInterface {
public:
    static const NiTypeRecord ms_RTTI;
    const NiTypeRecord* GetTypeRecord() const override { return &ms_RTTI; }

    NiD3DShader() = default;
    // Leaves the shader factory's map and the renderer's shader list.
    ~NiD3DShader() override;

    // Drops the "__KTV_SCMData" item and, when the constant maps have
    // per-object entries, attaches a new one filled from the geometry's
    // extra data.
    bool SetupGeometry(NiGeometry* geometry) override;

    bool Initialize(NiDX9Renderer* renderer) override;
    int32_t PrepareDraw(NiGeometry* geometry, NiSkinInstance* skin, NiDX9GeometryBufferSet* buffers,
                        RenderPropertySet* properties, DynamicEffectState* effects, const NiTransform& world,
                        const NiBound& bound) override;
    int32_t UpdatePasses(NiGeometry* geometry, NiSkinInstance* skin, NiDX9GeometryBufferSet* buffers,
                         RenderPropertySet* properties, DynamicEffectState* effects, const NiTransform& world,
                         const NiBound& bound) override;
    int32_t SetupPassStates(NiGeometry* geometry, NiSkinInstance* skin, NiDX9GeometryBufferSet* buffers,
                            RenderPropertySet* properties, DynamicEffectState* effects, const NiTransform& world,
                            const NiBound& bound) override;
    int32_t SetupTransforms(NiGeometry* geometry, NiSkinInstance* skin, NiSkinPartitionPiece* partition,
                            NiDX9GeometryBufferSet* buffers, RenderPropertySet* properties,
                            DynamicEffectState* effects, const NiTransform& world, const NiBound& bound) override;
    int32_t SetupPrograms(NiGeometry* geometry, NiSkinInstance* skin, NiSkinPartitionPiece* partition,
                          NiDX9GeometryBufferSet* buffers, RenderPropertySet* properties,
                          DynamicEffectState* effects, const NiTransform& world, const NiBound& bound) override;
    NiDX9GeometryBufferSet* PrepareBuffers(NiGeometry* geometry, NiSkinPartitionPiece* partition,
                                           NiDX9GeometryBufferSet* buffers, RenderStateCacheBase* cache) override;
    int32_t FinishDraw(NiGeometry* geometry, NiSkinInstance* skin, NiDX9GeometryBufferSet* buffers,
                       RenderPropertySet* properties, DynamicEffectState* effects, const NiTransform& world,
                       const NiBound& bound) override;
    uint32_t FirstPass() override;
    uint32_t NextPass() override;
    IDirect3DVertexDeclaration9* GetDeclaration() const override { return m_pkDeclaration; }
    void SetDeclaration(IDirect3DVertexDeclaration9* declaration) override;
    void ReleaseDeviceObjects() override;
    void RestoreDeviceObjects() override;
    bool AllPassesHaveVertexProgram() const override;
    bool AnyPassHasVertexProgram() const override;
    bool AllPassesHavePixelProgram() const override;
    bool AnyPassHasPixelProgram() const override;
    virtual void ClearPasses();

    // --- Building
    void AppendPass(ShaderPass* pass);
    uint32_t GetPassCount() const { return m_uiPassCount; }
    ShaderPass* GetPass(uint32_t index) const { return index < m_kPasses.size() ? m_kPasses[index].Get() : nullptr; }
    ShaderPass* GetCurrentPass() const { return m_spCurrentPass; }
    uint32_t GetCurrentPassIndex() const { return m_uiCurrentPass; }
    RenderStateList* GetRenderStates() const { return m_pkRenderStates; }
    void AddRenderState(uint32_t state, DWORD value, bool save);
    void SetGlobalPixelConstantMap(ShaderConstantMap* map) { m_spPixelConstants = map; }
    void SetGlobalVertexConstantMap(ShaderConstantMap* map) { m_spVertexConstants = map; }
    void SetApplyProperties(bool on) { m_bApplyProperties = on; }
    void SetApplyLighting(bool on) { m_bApplyLighting = on; }

protected:
    // Whether the skin's shape was deformed and packed in this displayed
    // frame already.
    bool SkinnedThisFrame(const NiSkinInstance* skin, const NiDX9GeometryBufferSet* record) const;

    bool m_bApplyProperties = false;
    bool m_bApplyLighting = false;
    IDirect3DVertexDeclaration9* m_pkDeclaration = nullptr;
    RenderStateList* m_pkRenderStates = nullptr;
    ShaderConstantMapPtr m_spPixelConstants;
    ShaderConstantMapPtr m_spVertexConstants;
    uint32_t m_uiCurrentPass = 0;
    uint32_t m_uiPassCount = 0;
    ShaderPassPtr m_spCurrentPass;
    // A pass being built sits at index m_uiPassCount until it is closed.
    std::vector<ShaderPassPtr> m_kPasses;
};
using NiD3DShaderPtr = NiPointer<NiD3DShader>;
