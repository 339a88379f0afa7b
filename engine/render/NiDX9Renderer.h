// The Direct3D 9 renderer: the operations it adds after the renderer
// interface's, in slot order. Device creation, frames, drawing and the
// shader list fill them in.
#pragma once

#include <cstdint>

#include "NiRenderer.h"

class NiD3DShader;
class PixelProgram;
class VertexProgram;

class NiDX9Renderer : public NiRenderer {
public:
    // Index 0 is SetRenderTarget; another index sets or clears that
    // additional render target of the device.
    virtual bool SetIndexedRenderTarget(uint32_t index, NiRenderedTexture* target) = 0;
    // Unbinds any shader of the kind, releases the program's Direct3D
    // shader and clears its handle.
    virtual void PurgeVertexShader(VertexProgram* program) = 0;
    virtual void PurgePixelShader(PixelProgram* program) = 0;
    // The shaders that follow device loss and reset.
    virtual void RegisterD3DShader(NiD3DShader* shader) = 0;
    // Detaches the shader and removes it from the list.
    virtual void ReleaseD3DShader(NiD3DShader* shader) = 0;
    // Lets the shader release its Direct3D objects first.
    virtual void PurgeD3DShader(NiD3DShader* shader) = 0;
    // Purges the list's first shader until the list is empty.
    virtual void PurgeAllD3DShaders() = 0;
};
