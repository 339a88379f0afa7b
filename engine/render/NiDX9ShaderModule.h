// The Direct3D 9 engine module: its start-up makes the shader system's
// pools, shader factory and program creators, its shutdown takes them
// down; and the hook through which the renderer hands itself over.
#pragma once

#include <cstdint>

#include "platform/d3d9/D3D9.h"

class NiDX9Renderer;
class RenderStateCacheBase;
class AsmProgramCreator;
class CompiledProgramCreator;
class HlslProgramCreator;

// Each runs once per start; a second call does nothing.
void NiDX9ModuleStartup();
void NiDX9ModuleShutdown();
bool NiDX9ModuleIsStarted();

// The renderer calls these after making its device and render-state
// cache, and when it is destroyed.
void NiD3DShaderSetRenderer(NiDX9Renderer* renderer, IDirect3DDevice9* device, RenderStateCacheBase* cache);
void NiD3DShaderClearRenderer();

// The creators the start-up registered (null outside start-up and shutdown).
AsmProgramCreator* NiDX9AsmCreator();
CompiledProgramCreator* NiDX9CompiledCreator();
HlslProgramCreator* NiDX9HlslCreator();

class NiDX9ModuleGuard {
public:
    NiDX9ModuleGuard() { Acquire(); }
    static void Acquire();
    static int32_t Count();
};
