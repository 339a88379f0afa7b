// The shader system's side of the renderer's creation, reset and
// destruction, and the renderer's program purges.
#include "NiDX9ShaderHooks.h"

#include "D3DShaderSystem.h"
#include "DX9RenderStateCache.h"
#include "NiD3DDefaultShader.h"
#include "NiDX9Renderer.h"
#include "NiDX9ShaderModule.h"
#include "ShaderProgram.h"

namespace NiDX9ShaderHooks {

void SetRenderer(NiDX9Renderer* renderer)
{
    if (!renderer)
        return;
    // The limits come from the device capabilities and are set before the shader system receives
    // the renderer and its device.
    D3DShaderSystem::SetDeviceLimits(renderer->GetDeviceCaps());
    NiD3DShaderSetRenderer(renderer, renderer->GetD3DDevice(), renderer->GetRenderState());
}

void ClearRenderer() { NiD3DShaderClearRenderer(); }

NiShader* CreateDefaultShader(NiDX9Renderer* renderer)
{
    // Unreferenced, as every new engine object: the caller's pointer holds it.
    auto* shader = new NiD3DDefaultShader;
    // No pointer references the shader yet, so after a failed initialisation it is deleted
    // directly. Null tells the caller that there is no default shader.
    if (!shader->Initialize(renderer)) {
        delete shader;
        return nullptr;
    }
    return shader;
}

void ReleaseDeviceObjects(NiD3DShader* shader)
{
    if (shader)
        shader->ReleaseDeviceObjects();
}

void RestoreDeviceObjects(NiD3DShader* shader)
{
    if (shader)
        shader->RestoreDeviceObjects();
}

// Clears all three bindings of the shader; its device objects are released separately through
// ReleaseDeviceObjects.
void DetachRenderer(NiD3DShader* shader)
{
    if (shader)
        shader->Bind(nullptr, nullptr, nullptr);
}

}  // namespace NiDX9ShaderHooks

// Does nothing for a program without a handle, so purging twice is harmless.
void NiDX9Renderer::PurgeVertexShader(VertexProgram* program)
{
    if (!program || !program->GetHandle())
        return;
    // The state cache has to drop the shader before the reference is released, or it could go on
    // holding a pointer to a destroyed object.
    if (m_spRenderState)
        m_spRenderState->ClearVertexShader(program->GetHandle());
    program->GetHandle()->Release();
    program->SetHandle(nullptr);
}

// Follows the same order as for vertex shaders: cache first, then the reference, then the handle,
// whose null value marks the program as purged.
void NiDX9Renderer::PurgePixelShader(PixelProgram* program)
{
    if (!program || !program->GetHandle())
        return;
    if (m_spRenderState)
        m_spRenderState->ClearPixelShader(program->GetHandle());
    program->GetHandle()->Release();
    program->SetHandle(nullptr);
}
