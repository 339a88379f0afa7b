// The renderer's list of shaders that follow device loss and reset.
#include <algorithm>

#include "NiDX9Renderer.h"
#include "NiDX9ShaderHooks.h"

// Null and repeated shaders are ignored, so each one is released and restored once per reset.
void NiDX9Renderer::RegisterD3DShader(NiD3DShader* shader)
{
    if (shader && std::find(m_kShaders.begin(), m_kShaders.end(), shader) == m_kShaders.end())
        m_kShaders.push_back(shader);
}

void NiDX9Renderer::ReleaseD3DShader(NiD3DShader* shader)
{
    if (!shader)
        return;
    NiDX9ShaderHooks::DetachRenderer(shader);
    m_kShaders.erase(std::remove(m_kShaders.begin(), m_kShaders.end(), shader), m_kShaders.end());
}

void NiDX9Renderer::PurgeD3DShader(NiD3DShader* shader)
{
    if (!shader)
        return;
    // Device objects go first, while the shader is still bound to the renderer.
    NiDX9ShaderHooks::ReleaseDeviceObjects(shader);
    ReleaseD3DShader(shader);
}

void NiDX9Renderer::PurgeAllD3DShaders()
{
    // Takes the front each time because every purge erases its entry, which would invalidate an
    // iterator.
    while (!m_kShaders.empty())
        PurgeD3DShader(m_kShaders.front());
}
