// The process-wide table of the game's fifteen asset folders: a root, a name
// per folder id and a stack of pushed folders whose concatenation is the
// current path. Every data path the game builds starts here.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// The folder ids.
enum AssetFolderId : int {
    kAssetGui = 0,
    kAssetImages = 1,
    kAssetFonts = 2,
    kAssetLayouts = 3,
    kAssetObjects = 4,
    kAssetCityTiles = 5,
    kAssetVehicles = 6,
    kAssetSaves = 7,
    kAssetScenarios = 8,
    kAssetCharacters = 9,
    kAssetAnimations = 10,
    kAssetHigh = 11,
    kAssetMedium = 12,
    kAssetLow = 13,
    kAssetHallOfFame = 14,
};

class AssetFolderTable {
public:
    static constexpr int kFolderCount = 15;
    // Every stored text, the root, each name and the current path, keeps at
    // most this many characters.
    static constexpr size_t kMaxPath = 260;

    // The one table of the process (main thread).
    static AssetFolderTable& Instance();

    // Copies the text without the backslashes ending it, then one backslash.
    void SetRoot(const char* text);
    // The same for folder `id`; a null text clears the name. Ids outside
    // 0-14 are ignored.
    void SetFolderName(int id, const char* text);
    // Appends the name of folder `id`; ids outside 0-14 push nothing.
    void Push(int id);
    // Removes the last `count` entries, at most as many as the stack holds.
    void Pop(int count);
    // The root followed by every stacked name, cut at kMaxPath characters.
    const std::string& GetCurrentPath();
    // Whether the current path followed by the file name is a readable file
    // under the working folder (the game folder); a name leaving it is not.
    bool FileExists(const char* fileName);

    const std::string& GetRoot() const { return m_root; }
    // Empty for an id outside 0-14.
    std::string GetFolderName(int id) const;
    size_t GetDepth() const { return m_stack.size(); }
    // Root and names empty, the stack empty.
    void Clear();

private:
    std::string m_root;
    std::string m_names[kFolderCount];
    std::vector<std::string> m_stack;
    std::string m_current;
};

// Gives the folders their names (ids 0-14 as the game ships them).
void SetAssetFolders(AssetFolderTable& table);

// The folders start-up takes from the table: the city tiles (5), and the
// crowd's characters (9), vehicles (6) and animations (10). Main thread.
std::string& CityTileFolder();
std::string& CrowdCharacterFolder();
std::string& CrowdVehicleFolder();
std::string& CrowdAnimationFolder();
