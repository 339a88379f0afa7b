/*
 * Builds folder paths by joining a root and a stack of names, each stored with one ending
 * backslash so that plain appending gives a path. A push copies the name out of the table, so
 * renaming a folder later leaves entries already stacked as they were. The joined path is rebuilt
 * on request into one shared member, and the file check resolves it against the process's working
 * folder. Names have to be set before a push, or the push adds an empty entry.
 */
#include "AssetFolderTable.h"

#include <filesystem>
#include <system_error>

#include "platform/win32/Path.h"

namespace {

// The text without its trailing backslashes, then one, cut so that the
// whole keeps kMaxPath characters.
std::string AssetFolderText(const char* text)
{
    std::string s(text);
    // Empty text comes out as a lone backslash, unlike null, which the setters store as an empty
    // string.
    while (!s.empty() && s.back() == '\\')
        s.pop_back();
    // This leaves room for the backslash: 300 characters are cut to 259, and the push below makes
    // 260.
    if (s.size() > AssetFolderTable::kMaxPath - 1)
        s.resize(AssetFolderTable::kMaxPath - 1);
    s.push_back('\\');
    return s;
}

}  // namespace

AssetFolderTable& AssetFolderTable::Instance()
{
    static AssetFolderTable table;
    return table;
}

void AssetFolderTable::SetRoot(const char* text) { m_root = text ? AssetFolderText(text) : std::string(); }

void AssetFolderTable::SetFolderName(int id, const char* text)
{
    if (id < 0 || id >= kFolderCount)
        return;
    m_names[id] = text ? AssetFolderText(text) : std::string();
}

void AssetFolderTable::Push(int id)
{
    // An unknown id still takes a place, so that the caller's paired pop
    // removes its own entry and not an outer one.
    m_stack.push_back(GetFolderName(id));
}

void AssetFolderTable::Pop(int count)
{
    if (count <= 0)
        return;
    // A count of 5 with 2 entries stacked gives n = 2, so the unsigned subtraction below cannot
    // wrap round.
    const size_t n = static_cast<size_t>(count) < m_stack.size() ? static_cast<size_t>(count) : m_stack.size();
    m_stack.resize(m_stack.size() - n);
}

const std::string& AssetFolderTable::GetCurrentPath()
{
    // Callers get a reference to this member, so the next call or Clear changes the text they
    // hold.
    m_current = m_root;
    for (const std::string& name : m_stack)
        m_current += name;
    if (m_current.size() > kMaxPath)
        m_current.resize(kMaxPath);
    return m_current;
}

bool AssetFolderTable::FileExists(const char* fileName)
{
    if (!fileName)
        return false;
    const std::string path = GetCurrentPath() + fileName;
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::current_path(error);
    if (error)
        return false;
    return platform::PathResolver(folder).ResolveFile(path).has_value();
}

std::string AssetFolderTable::GetFolderName(int id) const
{
    if (id < 0 || id >= kFolderCount)
        return {};
    return m_names[id];
}

void AssetFolderTable::Clear()
{
    m_root.clear();
    for (std::string& name : m_names)
        name.clear();
    m_stack.clear();
    m_current.clear();
}

void SetAssetFolders(AssetFolderTable& table)
{
    // The position is the folder id, so the order must follow AssetFolderId. Inner backslashes
    // stay, since only ending ones are trimmed.
    static const char* const kNames[AssetFolderTable::kFolderCount] = {
        "GUI",   "Images", "Fonts",      "Layouts",    "Objects", "CityTiles\\Default", "Vehicles", "Saves",
        "Scenarios", "Characters", "Animations", "High", "Medium", "Low", "Saves\\HOF"};
    for (int id = 0; id < AssetFolderTable::kFolderCount; ++id)
        table.SetFolderName(id, kNames[id]);
}

std::string& CityTileFolder()
{
    static std::string folder;
    return folder;
}

std::string& CrowdCharacterFolder()
{
    static std::string folder;
    return folder;
}

std::string& CrowdVehicleFolder()
{
    static std::string folder;
    return folder;
}

std::string& CrowdAnimationFolder()
{
    static std::string folder;
    return folder;
}
