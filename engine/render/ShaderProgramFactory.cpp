/*
 * Keeps the search directories and the table of program creators behind a reference-counted
 * singleton. The directories live in the instance and go with it, while the creator map is static
 * and has a lifetime of its own, so creators can be registered before an instance exists. A lookup
 * tries the given path first and falls back to the directories, which needs the instance.
 * Directories and extensions are brought to one form on the way in, so later comparisons need not
 * care about slashes or letter case.
 */
#include "ShaderProgramFactory.h"

#include <algorithm>

#include "D3DShaderFactory.h"
#include "EngineFiles.h"
#include "platform/win32/Path.h"

ShaderProgramFactory* ShaderProgramFactory::ms_pkInstance = nullptr;
std::map<std::string, ShaderProgramCreator*>* ShaderProgramFactory::ms_pkCreators = nullptr;

ShaderProgramFactory* ShaderProgramFactory::Create()
{
    if (!ms_pkInstance) {
        ms_pkInstance = new ShaderProgramFactory;
        // This reference belongs to the singleton pointer and is the one Destroy gives back.
        // Callers get the bare pointer without a reference of their own.
        ms_pkInstance->IncRefCount();
    }
    return ms_pkInstance;
}

void ShaderProgramFactory::Destroy()
{
    ShaderProgramFactory* factory = ms_pkInstance;
    // Cleared before the reference is dropped, so GetInstance no longer hands out an object that
    // may be going away.
    ms_pkInstance = nullptr;
    if (factory)
        factory->DecRefCount();
}

ShaderProgramFactory::~ShaderProgramFactory()
{
    // After Destroy, another holder may keep the old object alive while Create makes a new one.
    // The test stops the old object's end from clearing the pointer to the new one.
    if (ms_pkInstance == this)
        ms_pkInstance = nullptr;
}

std::string ShaderProgramFactory::Normalise(const char* directory)
{
    std::string text = directory ? directory : "";
    std::replace(text.begin(), text.end(), '/', '\\');
    return text;
}

void ShaderProgramFactory::AddProgramDirectory(const char* directory)
{
    if (!directory)
        return;
    const std::string text = Normalise(directory);
    // Only slashes and letter case are evened out: "Data/Fx" matches "data\fx", but "Data\Fx\"
    // with its trailing separator counts as a different directory.
    for (const std::string& d : m_kDirectories)
        if (platform::StrICmp(d.c_str(), text.c_str()) == 0)
            return;
    m_kDirectories.insert(m_kDirectories.begin(), text);
}

void ShaderProgramFactory::RemoveProgramDirectory(const char* directory)
{
    if (!directory)
        return;
    const std::string text = Normalise(directory);
    m_kDirectories.erase(std::remove_if(m_kDirectories.begin(), m_kDirectories.end(),
                                        [&](const std::string& d) {
                                            return platform::StrICmp(d.c_str(), text.c_str()) == 0;
                                        }),
                         m_kDirectories.end());
}

void ShaderProgramFactory::RemoveAllProgramDirectories() { m_kDirectories.clear(); }

namespace {

// Program paths are data paths: they stay under the engine's data root.
bool Existing(const std::string& path, std::string& result)
{
    auto real = ResolveEngineFile(path.c_str(), 0);
    if (!real)
        return false;
    result = real->string();
    return true;
}

}  // namespace

bool ShaderProgramFactory::ResolveProgramFileName(const char* path, std::string& result)
{
    if (!path || !*path)
        return false;
    // Tried before the instance is needed, so a path that resolves by itself works without a
    // factory.
    if (Existing(path, result))
        return true;
    if (!ms_pkInstance) {
        ShaderFactory::ReportFormattedError(1, 0, "No valid shader program factory\n");
        return false;
    }
    std::string fname, ext;
    // The path's own drive and directory are dropped here: "a/b/water.vso" searched in "Data\Fx"
    // becomes "Data\Fx\water.vso".
    platform::SplitPath(path, nullptr, nullptr, &fname, &ext);
    for (const std::string& directory : ms_pkInstance->m_kDirectories) {
        if (directory.empty()) {
            ShaderFactory::ReportFormattedError(1, 0, "Invalid or no shader program directory\n");
            continue;
        }
        const char last = directory.back();
        const std::string candidate =
            (last == '/' || last == '\\') ? directory + fname + ext : directory + "\\" + fname + ext;
        if (Existing(candidate, result))
            return true;
        ShaderFactory::ReportFormattedError(1, 1, "Shader program file not found %s in directory %s\n", path,
                                            directory.c_str());
    }
    return false;
}

void ShaderProgramFactory::RemoveVertexProgram(const char* name)
{
    if (name)
        m_kVertexPrograms.erase(name);
}

void ShaderProgramFactory::RemovePixelProgram(const char* name)
{
    if (name)
        m_kPixelPrograms.erase(name);
}

bool ShaderProgramFactory::RegisterCreator(const char* extension, ShaderProgramCreator* creator)
{
    if (!extension || std::string(extension).find('.') != std::string::npos)
        return false;
    CreateCreatorMap();
    (*ms_pkCreators)[platform::ToLowerAscii(extension)] = creator;
    return true;
}

void ShaderProgramFactory::UnregisterCreator(ShaderProgramCreator* creator)
{
    if (!ms_pkCreators)
        return;
    // One creator may serve several extensions, so the whole map is walked; erase returns the next
    // valid iterator.
    for (auto it = ms_pkCreators->begin(); it != ms_pkCreators->end();)
        it = it->second == creator ? ms_pkCreators->erase(it) : std::next(it);
}

ShaderProgramCreator* ShaderProgramFactory::FindCreator(const char* extension)
{
    if (!ms_pkCreators || !extension)
        return nullptr;
    auto it = ms_pkCreators->find(platform::ToLowerAscii(extension));
    return it == ms_pkCreators->end() ? nullptr : it->second;
}

void ShaderProgramFactory::CreateCreatorMap()
{
    if (!ms_pkCreators)
        ms_pkCreators = new std::map<std::string, ShaderProgramCreator*>;
}

void ShaderProgramFactory::DeleteCreatorMap()
{
    // Only the map is freed. The creators it points to are not owned and must be deleted
    // elsewhere.
    delete ms_pkCreators;
    ms_pkCreators = nullptr;
}
