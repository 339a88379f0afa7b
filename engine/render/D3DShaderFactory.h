// The shader factory: the process-wide registry that finds shaders by name
// and implementation (asking the registered shader libraries for ones it
// does not hold yet), attaches them to geometry and reports failures
// through an error callback. This system installs no callback.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "NiD3DShaderInterface.h"
#include "NiPointer.h"
#include "NiRefObject.h"

class NiGeometry;

// A shader library: a named source of shaders.
class NiShaderLibrary : public NiRefObject {
public:
    explicit NiShaderLibrary(const char* name) : m_kName(name ? name : "") {}
    const char* GetName() const { return m_kName.c_str(); }
    virtual NiD3DShaderInterface* GetShader(NiDX9Renderer* renderer, const char* name, uint32_t implementation) = 0;
    virtual void SetRenderer(NiDX9Renderer* renderer) = 0;

private:
    std::string m_kName;
};
using NiShaderLibraryPtr = NiPointer<NiShaderLibrary>;

class ShaderFactory : public NiRefObject {
public:
    // (text, code, sub-code) → what the report returns.
    using ErrorCallback = std::function<int(const char* text, uint32_t code, uint32_t subCode)>;

    // Asks the current factory, when there still is one, to drop its
    // shaders and libraries.
    ~ShaderFactory() override;

    static ShaderFactory* GetInstance() { return ms_pkInstance; }

    virtual NiD3DShaderInterface* RetrieveShader(const char* name, uint32_t implementation, bool report) = 0;
    virtual NiD3DShaderInterface* FindShader(const char* name, uint32_t implementation) = 0;
    virtual bool AttachShaderObject(NiGeometry* geometry, NiD3DShaderInterface* shader) = 0;
    virtual bool AttachShader(NiGeometry* geometry, const char* name, uint32_t implementation) = 0;
    virtual bool DetachShader(NiGeometry* geometry) = 0;
    virtual void InsertShader(NiD3DShaderInterface* shader, uint32_t implementation) = 0;
    virtual void RemoveShader(const char* name, uint32_t implementation) = 0;
    virtual void RemoveAllShaders() = 0;
    virtual void InsertLibrary(NiShaderLibrary* library) = 0;
    virtual NiShaderLibrary* FindLibrary(const char* name) = 0;
    virtual void RemoveLibrary(const char* name) = 0;
    virtual void RemoveAllLibraries() = 0;
    virtual NiShaderLibrary* FirstLibrary() = 0;
    virtual NiShaderLibrary* NextLibrary() = 0;
    virtual void SetRenderer(NiDX9Renderer* renderer) = 0;

    void SetErrorCallback(ErrorCallback callback) { m_kCallback = std::move(callback); }
    const ErrorCallback& GetErrorCallback() const { return m_kCallback; }

    // --- Helpers other code calls; each answers false without a factory
    static bool AttachShaderTo(NiGeometry* geometry, const char* name, uint32_t implementation);
    static bool DetachShaderFrom(NiGeometry* geometry);
    static bool RemoveAllShadersNow();
    // Formats at the text's own length. 0 without a factory or callback,
    // else the callback's answer.
    static int ReportFormattedError(uint32_t code, uint32_t subCode, const char* format, ...);

protected:
    ShaderFactory() = default;
    static ShaderFactory* ms_pkInstance;
    ErrorCallback m_kCallback;
};
using ShaderFactoryPtr = NiPointer<ShaderFactory>;

class D3DShaderFactory : public ShaderFactory {
public:
    // The new factory becomes the current one.
    static D3DShaderFactory* Create();
    ~D3DShaderFactory() override;

    NiD3DShaderInterface* RetrieveShader(const char* name, uint32_t implementation, bool report) override;
    NiD3DShaderInterface* FindShader(const char* name, uint32_t implementation) override;
    bool AttachShaderObject(NiGeometry* geometry, NiD3DShaderInterface* shader) override;
    bool AttachShader(NiGeometry* geometry, const char* name, uint32_t implementation) override;
    bool DetachShader(NiGeometry* geometry) override;
    void InsertShader(NiD3DShaderInterface* shader, uint32_t implementation) override;
    void RemoveShader(const char* name, uint32_t implementation) override;
    void RemoveAllShaders() override;
    void InsertLibrary(NiShaderLibrary* library) override;
    NiShaderLibrary* FindLibrary(const char* name) override;
    // Only when no one else holds the library.
    void RemoveLibrary(const char* name) override;
    void RemoveAllLibraries() override;
    NiShaderLibrary* FirstLibrary() override;
    NiShaderLibrary* NextLibrary() override;

    // The Direct3D 9 shader-version words.
    static uint32_t GetMinorVersion(uint32_t version) { return version & 0xFF; }
    static uint32_t GetMajorVersion(uint32_t version) { return (version >> 8) & 0xFF; }
    static uint32_t MakePixelShaderVersion(uint32_t major, uint32_t minor)
    {
        return 0xFFFF0000u | major << 8 | minor;
    }
    static uint32_t MakeVertexShaderVersion(uint32_t major, uint32_t minor)
    {
        return 0xFFFE0000u | major << 8 | minor;
    }
    const char* GetRendererString() const { return "DX9"; }

    // --- Program directories, through the program factory
    // The first directory; the iterator is left at the next one.
    const char* FirstProgramDirectory(size_t& iterator) const;
    const char* NextProgramDirectory(size_t& iterator) const;
    void AddProgramDirectory(const char* directory);
    void RemoveProgramDirectory(const char* directory);
    void RemoveAllProgramDirectories();

    void SetRenderer(NiDX9Renderer* renderer) override;
    NiDX9Renderer* GetRenderer() const { return m_pkRenderer; }
    void ReleaseRendererShaders();
    // Binds every shader that is not initialized to the current renderer,
    // restores its device objects and registers it with the renderer.
    void RestoreShaders();

    size_t GetShaderCount() const { return m_kShaders.size(); }
    // The process-wide counter that names unnamed shaders.
    static void ResetUnnamedCounter() { ms_uiUnnamed = 0; }

private:
    D3DShaderFactory() = default;
    static std::string Key(const char* name, uint32_t implementation);
    void RegisterWithRenderer(NiD3DShaderInterface* shader);

    NiDX9Renderer* m_pkRenderer = nullptr;
    std::map<std::string, NiD3DShaderInterface*> m_kShaders;  // not counted
    std::vector<std::pair<std::string, NiShaderLibraryPtr>> m_kLibraries;
    size_t m_uiLibraryCursor = 0;
    static uint32_t ms_uiUnnamed;
};
