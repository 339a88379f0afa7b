// What the renderer asks of the shader system when it is created, around a
// device reset and when it is destroyed. The shader system defines these
// (NiDX9ShaderHooks.cpp); the renderer names no shader class beyond them.
#pragma once

class NiD3DShader;
class NiDX9Renderer;
class NiShader;

namespace NiDX9ShaderHooks {

// After the device and the render-state cache exist: every part of the
// shader system takes the renderer, its device and its cache, and the cache
// takes its default states.
void SetRenderer(NiDX9Renderer* renderer);
// When the renderer goes: the shader system lets go of it everywhere.
void ClearRenderer();
// The default shader, initialised for the renderer, or null when it cannot
// be made. The caller holds it.
NiShader* CreateDefaultShader(NiDX9Renderer* renderer);
// Around a device reset.
void ReleaseDeviceObjects(NiD3DShader* shader);
void RestoreDeviceObjects(NiD3DShader* shader);
// The shader lets go of the renderer, its device and its cache.
void DetachRenderer(NiD3DShader* shader);

}  // namespace NiDX9ShaderHooks
