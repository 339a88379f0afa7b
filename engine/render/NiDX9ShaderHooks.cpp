// The shader system's side of the renderer's creation, reset and
// destruction, and the renderer's program purges. Until shaders exist there
// is nothing to bind beyond the render-state cache's default states, and no
// default shader.
#include "NiDX9ShaderHooks.h"

#include "DX9RenderStateCache.h"
#include "NiDX9Renderer.h"

namespace NiDX9ShaderHooks {

void SetRenderer(NiDX9Renderer* renderer)
{
    if (renderer && renderer->GetRenderState())
        renderer->GetRenderState()->InitDefaultStates();
}

void ClearRenderer() {}

NiShader* CreateDefaultShader(NiDX9Renderer*) { return nullptr; }

void ReleaseDeviceObjects(NiD3DShader*) {}

void RestoreDeviceObjects(NiD3DShader*) {}

void DetachRenderer(NiD3DShader*) {}

}  // namespace NiDX9ShaderHooks

void NiDX9Renderer::PurgeVertexShader(VertexProgram*) {}

void NiDX9Renderer::PurgePixelShader(PixelProgram*) {}
