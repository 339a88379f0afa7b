/*
 * Brings the Direct3D 9 shader system up and down as an engine module and ties it to a renderer. A
 * static guard at the end registers the start-up and shutdown functions while the program loads.
 * Start-up makes the pools, the factory and the program creators, and keeps them in file-level
 * pointers from which shutdown takes them down again. Between the two, a renderer is bound and
 * later unbound, and the shader program factory is made and destroyed along with that binding.
 */
#include "NiDX9ShaderModule.h"

#include "D3DShaderFactory.h"
#include "D3DShaderSystem.h"
#include "NiModules.h"
#include "RenderStateCacheBase.h"
#include "ShaderProgramCreator.h"
#include "ShaderProgramFactory.h"

namespace {

bool s_bStarted = false;
// Zero before any constructor runs, so a guard built early during static initialisation already
// counts correctly.
int32_t s_iGuardCount = 0;
AsmProgramCreator* s_pkAsm = nullptr;
CompiledProgramCreator* s_pkCompiled = nullptr;
HlslProgramCreator* s_pkHlsl = nullptr;
D3DShaderFactory* s_pkFactory = nullptr;

// Start-up failures have nowhere to go in this system.
void DebugHook(const char*) {}

bool AttachHook(NiGeometry* geometry, const char* name, uint32_t implementation)
{
    return ShaderFactory::AttachShaderTo(geometry, name, implementation);
}

bool DetachHook(NiGeometry* geometry) { return ShaderFactory::DetachShaderFrom(geometry); }

}  // namespace

void NiDX9ModuleStartup()
{
    if (s_bStarted)
        return;
    s_bStarted = true;
    D3DShaderSystem::AddDefaultAdapterFormats();
    D3DShaderSystem::CreatePools();
    if (!ShaderFactory::GetInstance()) {
        // Only a factory made here is stored and referenced. If one was already installed, the
        // pointer stays null and shutdown leaves that factory alone.
        s_pkFactory = D3DShaderFactory::Create();
        if (s_pkFactory)
            s_pkFactory->IncRefCount();
        else
            DebugHook("Failed to create shader factory!");
    }
    ShaderProgramFactory::CreateCreatorMap();
    s_pkAsm = new AsmProgramCreator;
    ShaderProgramFactory::RegisterCreator("vsh", s_pkAsm);
    ShaderProgramFactory::RegisterCreator("psh", s_pkAsm);
    s_pkCompiled = new CompiledProgramCreator;
    ShaderProgramFactory::RegisterCreator("vso", s_pkCompiled);
    ShaderProgramFactory::RegisterCreator("pso", s_pkCompiled);
    s_pkHlsl = new HlslProgramCreator;
    ShaderProgramFactory::RegisterCreator("hlsl", s_pkHlsl);
    NiShader::SetSystemHooks(AttachHook, DetachHook);
}

void NiDX9ModuleShutdown()
{
    if (!s_bStarted)
        return;
    s_bStarted = false;
    // The hooks go first, so that no shader can attach or detach through a factory that is being
    // taken down.
    NiShader::SetSystemHooks(nullptr, nullptr);
    for (ShaderProgramCreator* creator :
         {static_cast<ShaderProgramCreator*>(s_pkHlsl), static_cast<ShaderProgramCreator*>(s_pkCompiled),
          static_cast<ShaderProgramCreator*>(s_pkAsm)}) {
        // Unregistered before it is deleted, so the map never holds a dead creator. One call per
        // creator is made even where it serves two extensions.
        ShaderProgramFactory::UnregisterCreator(creator);
        delete creator;
    }
    s_pkHlsl = nullptr;
    s_pkCompiled = nullptr;
    s_pkAsm = nullptr;
    ShaderProgramFactory::DeleteCreatorMap();
    if (s_pkFactory) {
        D3DShaderFactory* factory = s_pkFactory;
        s_pkFactory = nullptr;
        factory->DecRefCount();
    }
    D3DShaderSystem::DestroyPools();
    D3DShaderSystem::UnloadD3D9();
}

bool NiDX9ModuleIsStarted() { return s_bStarted; }

AsmProgramCreator* NiDX9AsmCreator() { return s_pkAsm; }
CompiledProgramCreator* NiDX9CompiledCreator() { return s_pkCompiled; }
HlslProgramCreator* NiDX9HlslCreator() { return s_pkHlsl; }

void NiD3DShaderSetRenderer(NiDX9Renderer* renderer, IDirect3DDevice9* device, RenderStateCacheBase* cache)
{
    D3DShaderSystem::Bind(renderer, device, cache);
    if (cache)
        cache->InitDefaultStates();
    if (ShaderFactory* factory = ShaderFactory::GetInstance())
        factory->SetRenderer(renderer);
    // Made with the first renderer rather than at start-up; clearing the renderer destroys it, so
    // the next binding makes a new one.
    if (!ShaderProgramFactory::GetInstance() && !ShaderProgramFactory::Create())
        DebugHook("Failed to create shader program factory!");
}

void NiD3DShaderClearRenderer()
{
    if (ShaderFactory* factory = ShaderFactory::GetInstance()) {
        // Shaders are removed while the renderer and device are still bound; the unbinding
        // follows.
        factory->RemoveAllShaders();
        factory->SetRenderer(nullptr);
    }
    D3DShaderSystem::Unbind();
    ShaderProgramFactory::Destroy();
}

void NiDX9ModuleGuard::Acquire()
{
    // The old count is tested: the first guard sees 0 and registers the module, a second sees 1
    // and only counts.
    if (s_iGuardCount++ == 0)
        AddModuleStartupShutdown(NiDX9ModuleStartup, NiDX9ModuleShutdown);
}

int32_t NiDX9ModuleGuard::Count() { return s_iGuardCount; }

// The module joins the engine's start-up table with the program.
static NiDX9ModuleGuard s_kDX9ModuleGuard;
