// One pass of a Direct3D shader: render states, up to one stage setup per
// texture stage, and optional pixel and vertex programs with their
// constant maps.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "NiD3DShaderInterface.h"
#include "RenderStateList.h"
#include "ShaderConstantMap.h"
#include "ShaderProgram.h"
#include "TextureStageSetup.h"

class ShaderPass {
public:
    ShaderPass();
    ShaderPass(const ShaderPass&) = delete;
    ShaderPass& operator=(const ShaderPass&) = delete;
    virtual ~ShaderPass();

    // From the pass pool when there is one.
    static ShaderPass* Create();
    void IncRefCount() { ++m_uiRefCount; }
    // The last release empties a pooled pass and gives it back; another is
    // deleted.
    void DecRefCount();
    uint32_t GetRefCount() const { return m_uiRefCount; }

    // Room for this many more stages and textures.
    bool HasRoom(uint32_t stages, uint32_t textures) const;
    // 1 (nothing stored) at or past the sampler stages, else 0.
    uint32_t SetStage(uint32_t index, TextureStageSetup* setup);
    TextureStageSetup* GetStage(uint32_t index) const;
    uint32_t GetStageArraySize() const { return uint32_t(m_kStages.size()); }
    uint32_t GetNextStage() const { return m_uiNextStage; }
    uint32_t GetStageCount() const { return m_uiStageCount; }
    uint32_t GetTexturedStageCount() const { return m_uiTexturedCount; }

    void AddRenderState(uint32_t state, DWORD value, bool save);
    RenderStateList* GetRenderStates() const { return m_pkRenderStates; }

    void SetPixelProgram(PixelProgram* program) { m_spPixelProgram = program; }
    PixelProgram* GetPixelProgram() const { return m_spPixelProgram; }
    void SetVertexProgram(VertexProgram* program) { m_spVertexProgram = program; }
    VertexProgram* GetVertexProgram() const { return m_spVertexProgram; }
    void SetPixelConstantMap(ShaderConstantMap* map) { m_spPixelConstants = map; }
    ShaderConstantMap* GetPixelConstantMap() const { return m_spPixelConstants; }
    void SetVertexConstantMap(ShaderConstantMap* map) { m_spVertexConstants = map; }
    ShaderConstantMap* GetVertexConstantMap() const { return m_spVertexConstants; }
    bool GetSoftwareVertexProcessing() const { return m_bSoftwareVP; }
    void SetSoftwareVertexProcessing(bool on) { m_bSoftwareVP = on; }

    // Program file texts, carried for whoever builds the pass.
    enum ProgramText : uint32_t {
        PIXEL_FILE, PIXEL_ENTRY, PIXEL_TARGET, VERTEX_FILE, VERTEX_ENTRY, VERTEX_TARGET, PROGRAM_TEXTS
    };
    void SetProgramText(ProgramText which, const char* text);
    const char* GetProgramText(ProgramText which) const;

    // Programs, their constants and the vertex format; 0.
    virtual int32_t SetupPrograms(NiGeometry* geometry, NiSkinInstance* skin, NiSkinPartitionPiece* partition,
                                  NiDX9GeometryBufferSet* buffers, RenderPropertySet* properties,
                                  DynamicEffectState* effects, const NiTransform& world, const NiBound& bound,
                                  uint32_t pass);
    // Render states, the stages up to the first gap, and the rest of the
    // stages disabled.
    virtual int32_t SetupStates(NiGeometry* geometry, NiSkinInstance* skin, NiDX9GeometryBufferSet* buffers,
                                RenderPropertySet* properties, DynamicEffectState* effects,
                                const NiTransform& world, const NiBound& bound, uint32_t pass);
    // Puts back the saved render states.
    virtual int32_t FinishPass(uint32_t pass);

    void SetPooled(bool pooled) { m_bPooled = pooled; }
    bool IsPooled() const { return m_bPooled; }

private:
    void Empty();

    uint32_t m_uiNextStage = 0;
    uint32_t m_uiStageCount = 0;
    uint32_t m_uiTexturedCount = 0;
    std::vector<TextureStageSetupPtr> m_kStages;
    RenderStateList* m_pkRenderStates = nullptr;
    ShaderConstantMapPtr m_spPixelConstants;
    PixelProgramPtr m_spPixelProgram;
    ShaderConstantMapPtr m_spVertexConstants;
    VertexProgramPtr m_spVertexProgram;
    std::string m_akTexts[PROGRAM_TEXTS];
    bool m_abTexts[PROGRAM_TEXTS] = {};
    bool m_bSoftwareVP = false;
    bool m_bPooled = false;
    uint32_t m_uiRefCount = 0;
};
using ShaderPassPtr = NiPointer<ShaderPass>;
