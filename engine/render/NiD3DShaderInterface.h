// The shader interface every drawing shader of the Direct3D 9 renderer
// implements: binding to the renderer, the draw protocol the renderer runs
// pass by pass, device-object release and restore around a reset, and pass
// queries.
#pragma once

#include <cstdint>

#include "NiShader.h"
#include "NiSkinPartition.h"
#include "platform/d3d9/D3D9.h"

// Pointers and references are all this header needs of these types, so declarations suffice.
// NiSkinPartition has to be included, because its nested Partition type cannot be declared ahead
// from outside the class.
class DynamicEffectState;
class NiBound;
class NiDX9GeometryBufferSet;
class NiDX9Renderer;
class NiGeometry;
class NiSkinInstance;
class NiTransform;
class RenderPropertySet;
class RenderStateCacheBase;

using NiSkinPartitionPiece = NiSkinPartition::Partition;

// Base for shaders the renderer drives through virtual calls. Left as it is, it reports zero
// passes and therefore draws nothing; a working shader overrides at least FirstPass, NextPass and
// PrepareBuffers, with NiD3DShader as the pass-based example.
class NiD3DShaderInterface : public NiShader {
public:
    static const NiTypeRecord ms_RTTI;
    const NiTypeRecord* GetTypeRecord() const override { return &ms_RTTI; }

    NiD3DShaderInterface() = default;
    // Releases the device.
    ~NiD3DShaderInterface() override;

    // Reports the flag the base Initialize sets; an override of Initialize that does not call the
    // base must set m_bInitialized itself.
    virtual bool IsShaderInitialized() const { return m_bInitialized; }
    // Stores the renderer, its device and its render-state cache.
    virtual bool Initialize(NiDX9Renderer* renderer);

    // --- Draw protocol: 0 goes on; a nonzero result ends the draw.
    virtual int32_t PrepareDraw(NiGeometry* geometry, NiSkinInstance* skin, NiDX9GeometryBufferSet* buffers,
                                RenderPropertySet* properties, DynamicEffectState* effects,
                                const NiTransform& world, const NiBound& bound);
    virtual int32_t UpdatePasses(NiGeometry* geometry, NiSkinInstance* skin, NiDX9GeometryBufferSet* buffers,
                                 RenderPropertySet* properties, DynamicEffectState* effects,
                                 const NiTransform& world, const NiBound& bound);
    virtual int32_t SetupPassStates(NiGeometry* geometry, NiSkinInstance* skin, NiDX9GeometryBufferSet* buffers,
                                    RenderPropertySet* properties, DynamicEffectState* effects,
                                    const NiTransform& world, const NiBound& bound);
    // Unlike the three steps above, this one also receives a skin partition, so an override can
    // depend on the piece of the skin being drawn.
    virtual int32_t SetupTransforms(NiGeometry* geometry, NiSkinInstance* skin, NiSkinPartitionPiece* partition,
                                    NiDX9GeometryBufferSet* buffers, RenderPropertySet* properties,
                                    DynamicEffectState* effects, const NiTransform& world, const NiBound& bound);
    virtual int32_t SetupPrograms(NiGeometry* geometry, NiSkinInstance* skin, NiSkinPartitionPiece* partition,
                                  NiDX9GeometryBufferSet* buffers, RenderPropertySet* properties,
                                  DynamicEffectState* effects, const NiTransform& world, const NiBound& bound);
    // The buffer record drawn from; null ends a skinned draw.
    virtual NiDX9GeometryBufferSet* PrepareBuffers(NiGeometry* geometry, NiSkinPartitionPiece* partition,
                                                   NiDX9GeometryBufferSet* buffers, RenderStateCacheBase* cache);
    // Takes the same arguments as SetupPrograms, including the partition, so an override can undo
    // per-partition state set there.
    virtual int32_t AfterPassDraw(NiGeometry* geometry, NiSkinInstance* skin, NiSkinPartitionPiece* partition,
                                  NiDX9GeometryBufferSet* buffers, RenderPropertySet* properties,
                                  DynamicEffectState* effects, const NiTransform& world, const NiBound& bound);
    virtual int32_t FinishDraw(NiGeometry* geometry, NiSkinInstance* skin, NiDX9GeometryBufferSet* buffers,
                               RenderPropertySet* properties, DynamicEffectState* effects,
                               const NiTransform& world, const NiBound& bound);
    // The number of passes (0 draws nothing).
    virtual uint32_t FirstPass() { return 0; }
    // Passes still to run; 0 after the last.
    virtual uint32_t NextPass() { return 0; }

    // The base has no declaration to keep: SetDeclaration ignores its argument and this returns
    // null, so a caller cannot read back what it set unless the class overrides both.
    virtual IDirect3DVertexDeclaration9* GetDeclaration() const { return nullptr; }
    virtual void SetDeclaration(IDirect3DVertexDeclaration9*) {}
    // These two empty virtuals take up places in the virtual table. Removing or moving them shifts
    // the functions declared after them, which breaks any code built against the present order.
    virtual void Unused0() {}
    virtual void Unused1() {}
    // Direct3D 9 refuses a reset while default-pool resources are still alive, so a shader owning
    // such objects must release them here and create them again in RestoreDeviceObjects. The
    // device reference taken by Bind is not affected by either default.
    virtual void ReleaseDeviceObjects() {}
    virtual void RestoreDeviceObjects() {}
    // With no passes, even the "all" queries answer false here, not the true that an empty set
    // would give in logic.
    virtual bool AllPassesHaveVertexProgram() const { return false; }
    virtual bool AnyPassHasVertexProgram() const { return false; }
    virtual bool AllPassesHavePixelProgram() const { return false; }
    virtual bool AnyPassHasPixelProgram() const { return false; }
    // A plain stored mark, false until SetBestImplementation changes it; no other method of this
    // class reads it.
    virtual bool IsBestImplementation() const { return m_bBestImplementation; }
    virtual void SetBestImplementation(bool best) { m_bBestImplementation = best; }

    // Renderer, device (one reference) and cache, all three together.
    void Bind(NiDX9Renderer* renderer, IDirect3DDevice9* device, RenderStateCacheBase* cache);
    // These three getters return null until Bind has run. None adds a reference, so a caller that
    // keeps the device must call AddRef itself.
    NiDX9Renderer* GetRenderer() const { return m_pkRenderer; }
    IDirect3DDevice9* GetD3DDevice() const { return m_pkDevice; }
    RenderStateCacheBase* GetRenderState() const { return m_pkRenderState; }

protected:
    // Holds one counted reference. Change it through Bind alone, since a direct assignment would
    // leak the old device or release the new one once too often.
    IDirect3DDevice9* m_pkDevice = nullptr;
    // Not counted, and so is the cache below; the destructor just clears both.
    NiDX9Renderer* m_pkRenderer = nullptr;
    RenderStateCacheBase* m_pkRenderState = nullptr;
    bool m_bInitialized = false;
    bool m_bBestImplementation = false;
};
using NiD3DShaderInterfacePtr = NiPointer<NiD3DShaderInterface>;
