// The shader factory: the shader and library maps, retrieval and
// attachment, reports, and the helpers geometry calls.
#include "D3DShaderFactory.h"

#include <cstdio>
#include <vector>

#include "D3DShaderSystem.h"
#include "NiD3DShader.h"
#include "NiDX9Renderer.h"
#include "NiGeometry.h"
#include "ShaderProgramFactory.h"
#include "platform/win32/Debug.h"

// Finds shaders by name and implementation number and attaches them to geometry. A request goes to
// the map first, then to the registered libraries in order until one answers; what a library
// returns is filed, registered with the renderer and bound to it. Attaching then initializes the
// shader, lets it set up the geometry and hands it over last. The static helpers work through
// ms_pkInstance and fail quietly when it is null. A renderer must be set before a shader can be
// retrieved or attached.
ShaderFactory* ShaderFactory::ms_pkInstance = nullptr;
uint32_t D3DShaderFactory::ms_uiUnnamed = 0;

namespace {

// Measures first and prints second, so no fixed buffer cuts the text. A result of "abc" gives a
// length of 3, a buffer of 4 with the terminator, and a string trimmed back to 3. An empty result
// or a formatting error gives an empty string.
std::string Format(const char* format, va_list args)
{
    va_list copy;
    // vsnprintf uses up the list it is given, so the measuring call gets a copy and the printing
    // call the original.
    va_copy(copy, args);
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (length <= 0)
        return std::string();
    std::string text(size_t(length) + 1, '\0');
    std::vsnprintf(text.data(), text.size(), format, args);
    text.resize(size_t(length));
    return text;
}

}  // namespace

ShaderFactory::~ShaderFactory()
{
    // The derived part of this object is already gone here, so the virtual calls may go only to
    // another factory.
    if (ms_pkInstance && ms_pkInstance != this) {
        ms_pkInstance->RemoveAllShaders();
        ms_pkInstance->RemoveAllLibraries();
    }
}

bool ShaderFactory::AttachShaderTo(NiGeometry* geometry, const char* name, uint32_t implementation)
{
    return ms_pkInstance && ms_pkInstance->AttachShader(geometry, name, implementation);
}

bool ShaderFactory::DetachShaderFrom(NiGeometry* geometry)
{
    return ms_pkInstance && ms_pkInstance->DetachShader(geometry);
}

bool ShaderFactory::RemoveAllShadersNow()
{
    if (!ms_pkInstance)
        return false;
    ms_pkInstance->RemoveAllShaders();
    return true;
}

int ShaderFactory::ReportFormattedError(uint32_t code, uint32_t subCode, const char* format, ...)
{
    if (!ms_pkInstance || !ms_pkInstance->m_kCallback || !format)
        return 0;
    va_list args;
    va_start(args, format);
    const std::string text = Format(format, args);
    va_end(args);
    return ms_pkInstance->m_kCallback(text.c_str(), code, subCode);
}

// --- The Direct3D 9 factory

D3DShaderFactory* D3DShaderFactory::Create()
{
    auto* factory = new D3DShaderFactory;
    ms_pkInstance = factory;
    return factory;
}

// The map just forgets its raw pointers, while clearing the libraries drops counted references.
// The instance pointer is reset before the base destructor runs, which then finds no current
// factory if this was it.
D3DShaderFactory::~D3DShaderFactory()
{
    m_kShaders.clear();
    m_kLibraries.clear();
    if (ms_pkInstance == this)
        ms_pkInstance = nullptr;
}

// Appends the implementation as a signed decimal: "Glow" with 2 gives "Glow2", with 0xFFFFFFFF
// "Glow-1". A shader is found or removed only under the number it was inserted with.
std::string D3DShaderFactory::Key(const char* name, uint32_t implementation)
{
    return std::string(name ? name : "") + std::to_string(int32_t(implementation));
}

void D3DShaderFactory::RegisterWithRenderer(NiD3DShaderInterface* shader)
{
    if (!m_pkRenderer || !shader)
        return;
    if (shader->GetTypeRecord()->IsKindOf(&NiD3DShader::ms_RTTI))
        m_pkRenderer->RegisterD3DShader(static_cast<NiD3DShader*>(shader));
}

// A missing renderer goes to the debug output and a missing name to the callback, whatever the
// report flag says; the flag governs only the not-found message.
NiD3DShaderInterface* D3DShaderFactory::RetrieveShader(const char* name, uint32_t implementation, bool report)
{
    if (!m_pkRenderer) {
        OutputDebugStringA("Attempting to RetrieveShader w/out a valid renderer!\n");
        return nullptr;
    }
    if (!name || !*name) {
        ReportFormattedError(1, 0, "Attempting to RetrieveShader w/out a valid name!\n");
        return nullptr;
    }
    if (NiD3DShaderInterface* found = FindShader(name, implementation))
        return found;
    NiD3DShaderInterface* shader = nullptr;
    for (auto& [libraryName, library] : m_kLibraries) {
        shader = library->GetShader(m_pkRenderer, name, implementation);
        if (shader) {
            // Filed under the implementation asked for, which need not be the shader's own number,
            // so that the next equal request is met by the map.
            InsertShader(shader, implementation);
            RegisterWithRenderer(shader);
            D3DShaderSystem::BindToRenderer(shader, m_pkRenderer);
            break;
        }
    }
    if (!shader && report)
        ReportFormattedError(1, 0, "Failed to find shader %s, Implementation %d\n", name, int32_t(implementation));
    return shader;
}

NiD3DShaderInterface* D3DShaderFactory::FindShader(const char* name, uint32_t implementation)
{
    auto it = m_kShaders.find(Key(name, implementation));
    return it == m_kShaders.end() ? nullptr : it->second;
}

// Takes a shader the caller already has. It is refused when the lookup, which may also ask the
// libraries, finds a different shader under its name and implementation.
bool D3DShaderFactory::AttachShaderObject(NiGeometry* geometry, NiD3DShaderInterface* shader)
{
    if (!shader)
        return false;
    if (!shader->GetName()) {
        // The map files by name, so a nameless shader gets one from the counter: "NiD3DShader0",
        // then "NiD3DShader1".
        const std::string name = "NiD3DShader" + std::to_string(ms_uiUnnamed++);
        shader->SetName(name.c_str());
    }
    NiD3DShaderInterface* found = RetrieveShader(shader->GetName(), shader->GetImplementation(), false);
    if (found && found != shader)
        return false;
    if (!found) {
        RegisterWithRenderer(shader);
        InsertShader(shader, shader->IsBestImplementation() ? NiShader::DEFAULT_IMPLEMENTATION
                                                           : shader->GetImplementation());
    }
    const uint32_t implementation =
        shader->IsBestImplementation() ? NiShader::DEFAULT_IMPLEMENTATION : shader->GetImplementation();
    return AttachShader(geometry, shader->GetName(), implementation);
}

bool D3DShaderFactory::AttachShader(NiGeometry* geometry, const char* name, uint32_t implementation)
{
    NiD3DShaderInterfacePtr shader = RetrieveShader(name, implementation, true);
    if (!shader) {
        // After a failed search this is a second report, with code 256 after RetrieveShader's code
        // 1. Null is replaced because %s must not receive it.
        ReportFormattedError(256, 0, "Cannot find shader %s, Implementation %d\n", name ? name : "(null)",
                             int32_t(implementation));
        return false;
    }
    if (implementation == NiShader::DEFAULT_IMPLEMENTATION)
        shader->SetBestImplementation(true);
    if (!shader->Initialize(m_pkRenderer)) {
        ReportFormattedError(1, 0, "Initialize on %s failed\n", shader->GetName());
        return false;
    }
    if (!shader->SetupGeometry(geometry)) {
        ReportFormattedError(1, 0, "SetupGeometry on %s failed\n", shader->GetName());
        return false;
    }
    // Reached only when both steps above succeeded; a null geometry skips the hand-over and still
    // returns true.
    if (geometry)
        geometry->SetShader(shader);
    return true;
}

bool D3DShaderFactory::DetachShader(NiGeometry* geometry)
{
    if (!geometry)
        return false;
    geometry->SetShader(nullptr);
    return true;
}

void D3DShaderFactory::InsertShader(NiD3DShaderInterface* shader, uint32_t implementation)
{
    // An entry with the same key is overwritten. The map owns nothing, so an entry must go before
    // its shader is destroyed.
    if (shader && shader->GetName())
        m_kShaders[Key(shader->GetName(), implementation)] = shader;
}

void D3DShaderFactory::RemoveShader(const char* name, uint32_t implementation)
{
    m_kShaders.erase(Key(name, implementation));
}

void D3DShaderFactory::RemoveAllShaders() { m_kShaders.clear(); }

void D3DShaderFactory::InsertLibrary(NiShaderLibrary* library)
{
    if (!library)
        return;
    for (auto& [name, held] : m_kLibraries)
        if (name == library->GetName()) {
            // Replacing in place keeps the library's position in the order RetrieveShader asks.
            held = library;
            return;
        }
    m_kLibraries.emplace_back(library->GetName(), library);
}

NiShaderLibrary* D3DShaderFactory::FindLibrary(const char* name)
{
    if (!name)
        return nullptr;
    for (auto& [key, library] : m_kLibraries)
        if (key == name)
            return library;
    return nullptr;
}

void D3DShaderFactory::RemoveLibrary(const char* name)
{
    if (!name)
        return;
    for (auto it = m_kLibraries.begin(); it != m_kLibraries.end(); ++it) {
        if (it->first != name)
            continue;
        // The map's reference is the only one: no one else uses it.
        if (it->second->GetRefCount() == 1)
            m_kLibraries.erase(it);
        // InsertLibrary keeps names unique, so the search ends here; after an erase the iterator
        // is invalid anyway.
        return;
    }
}

void D3DShaderFactory::RemoveAllLibraries() { m_kLibraries.clear(); }

// The cursor belongs to the factory, so two walks at once disturb each other, and removing a
// library already passed makes the walk skip one.
NiShaderLibrary* D3DShaderFactory::FirstLibrary()
{
    m_uiLibraryCursor = 0;
    return NextLibrary();
}

NiShaderLibrary* D3DShaderFactory::NextLibrary()
{
    if (m_uiLibraryCursor >= m_kLibraries.size())
        return nullptr;
    return m_kLibraries[m_uiLibraryCursor++].second;
}

const char* D3DShaderFactory::FirstProgramDirectory(size_t& iterator) const
{
    iterator = 0;
    return NextProgramDirectory(iterator);
}

// The caller holds the position, so walks do not disturb each other. With two directories the
// calls return entries 0 and 1, then null with the iterator left at 2.
const char* D3DShaderFactory::NextProgramDirectory(size_t& iterator) const
{
    ShaderProgramFactory* programs = ShaderProgramFactory::GetInstance();
    if (!programs || iterator >= programs->GetProgramDirectories().size())
        return nullptr;
    return programs->GetProgramDirectories()[iterator++].c_str();
}

void D3DShaderFactory::AddProgramDirectory(const char* directory)
{
    if (ShaderProgramFactory* programs = ShaderProgramFactory::GetInstance())
        programs->AddProgramDirectory(directory);
}

void D3DShaderFactory::RemoveProgramDirectory(const char* directory)
{
    if (ShaderProgramFactory* programs = ShaderProgramFactory::GetInstance())
        programs->RemoveProgramDirectory(directory);
}

void D3DShaderFactory::RemoveAllProgramDirectories()
{
    if (ShaderProgramFactory* programs = ShaderProgramFactory::GetInstance())
        programs->RemoveAllProgramDirectories();
}

// Tells the libraries held at this moment, also when the renderer is null. Shaders already in the
// map are not rebound here.
void D3DShaderFactory::SetRenderer(NiDX9Renderer* renderer)
{
    if (renderer == m_pkRenderer)
        return;
    m_pkRenderer = renderer;
    for (auto& [name, library] : m_kLibraries)
        library->SetRenderer(renderer);
}

void D3DShaderFactory::ReleaseRendererShaders()
{
    if (m_pkRenderer)
        m_pkRenderer->PurgeAllD3DShaders();
}

void D3DShaderFactory::RestoreShaders()
{
    // A restored shader may leave the map; work on a copy.
    std::vector<NiD3DShaderInterface*> shaders;
    for (auto& [key, shader] : m_kShaders)
        shaders.push_back(shader);
    for (NiD3DShaderInterface* shader : shaders) {
        if (shader->IsShaderInitialized())
            continue;
        // Binding comes first, so that the shader has the current renderer when it restores its
        // objects.
        D3DShaderSystem::BindToRenderer(shader, m_pkRenderer);
        shader->RestoreDeviceObjects();
        RegisterWithRenderer(shader);
    }
}
