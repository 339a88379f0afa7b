// The tile library: search folders, the definition cache and loading.
#include "CTileLibrary.h"

#include <unistd.h>

#include <filesystem>

#include "EngineFiles.h"
#include "ErrorReporter.h"
#include "Object3DManager.h"

namespace {

// A bare file name: no separator of either kind, no drive, no "..".
bool IsBareTileName(const std::string& name)
{
    return !name.empty() && name.find_first_of("\\/:") == std::string::npos && name.find("..") == std::string::npos;
}

// Why a tile could not be had, for the log: a definition found in some folder
// says more than the folders where there was none.
const char* TileFailure(int result)
{
    switch (result) {
    case TILE_LOAD_MODEL_MISSING:
        return "a model of it cannot be loaded";
    case TILE_LOAD_REFUSED:
        return "its definition is damaged";
    default:
        return "no search folder holds it";
    }
}

}  // namespace

CTileLibrary& CTileLibrary::Get()
{
    // The object manager is made first: its templates outlive the library,
    // which releases its models through them when it is destroyed at exit.
    Object3DManager::Get();
    static CTileLibrary s_kLibrary;
    return s_kLibrary;
}

CTileLibrary::~CTileLibrary()
{
    Clear();
}

bool CTileLibrary::AddSearchFolder(const std::string& folder)
{
    std::string stored = folder;
    while (!stored.empty() && (stored.back() == ' ' || stored.back() == '\\' || stored.back() == '/'))
        stored.pop_back();
    stored += '\\';
    // Read access only: an install that cannot be written still serves tiles.
    const auto real = ResolveEngineFile(stored.c_str(), 0);
    std::error_code ec;
    if (!real || !std::filesystem::is_directory(*real, ec) || access(real->c_str(), R_OK | X_OK) != 0)
        return false;
    m_kFolders.push_back(stored);
    return true;
}

CCityTileExt* CTileLibrary::Find(const std::string& name) const
{
    const auto it = m_kDefinitions.find(name);
    return it == m_kDefinitions.end() ? nullptr : it->second.get();
}

bool CTileLibrary::GetTile(const std::string& name, int which)
{
    if (!IsBareTileName(name))
        return false;
    if (CCityTileExt* cached = Find(name))
        return cached->LoadObjects(which) == TILE_LOAD_OK;
    int failure = TILE_LOAD_CANNOT_OPEN;
    for (auto folder = m_kFolders.rbegin(); folder != m_kFolders.rend(); ++folder) {
        auto definition = std::make_unique<CCityTileExt>();
        const int result = definition->LoadFile(*folder + name + ".act", true, which);
        if (result != TILE_LOAD_OK) {
            if (result != TILE_LOAD_CANNOT_OPEN)
                failure = result;
            continue;
        }
        if (Find(definition->GetName()))
            continue;
        const std::string key = definition->GetName();
        m_kDefinitions.emplace(key, std::move(definition));
        return true;
    }
    // Every cell of the tile asks again: the city's author reads it once.
    if (m_kReported.insert(name).second) {
        const std::string line = "City tile " + name + " not loaded: " + TileFailure(failure);
        ErrorReporter::Instance()->Report(line.c_str(), "City tiles", ErrorReporter::kLogOnly, 0, 0);
    }
    return false;
}

bool CTileLibrary::Add(CCityTileExt* definition)
{
    if (!definition || Find(definition->GetName()))
        return false;
    m_kDefinitions.emplace(definition->GetName(), std::unique_ptr<CCityTileExt>(definition));
    return true;
}

void CTileLibrary::FreeAllCellGrids()
{
    for (auto& [name, definition] : m_kDefinitions)
        definition->FreeCellGrids();
}

void CTileLibrary::Clear()
{
    m_kDefinitions.clear();
    m_kReported.clear();
}
