// The images folders' searches for portraits and icons (ImageSearch.cpp).
#pragma once

#include <optional>
#include <string>
#include <vector>

inline constexpr const char* kPortraitPattern = "UI_CHP_*.tga";
inline constexpr const char* kGroupCategoryIconPattern = "UI_Icon_GroupCategory_*_32.tga";
inline constexpr const char* kAllianceIconPattern = "UI_Icon_Alliance_*_32.tga";

// The bare names of the files in `folder` (a path ending in a separator)
// that match the pattern, folders left out, in the file search's order
// (lower-cased byte order). Empty when the folder is missing.
std::vector<std::string> FindImageFiles(const std::string& folder, const char* pattern);

// A folder of pictures: `sub` below `root`, an existing folder. The sub
// folder is matched in any letter case, as the game finds its pictures,
// and may not lead out of the root.
struct ImageFolder {
    std::string root;
    std::string sub;
};

// The folders a scenario's pictures are looked for in, as the game does:
// the scenario's own "gui/images" (when it has a folder), then the game's
// images folder (below the game folder when it lies there).
std::vector<ImageFolder> ScenarioImageFolders(const std::string& scenarioFolder, const std::string& gameFolder,
                                              const std::string& imagesFolder);

// The real path of the folder (ending in a separator), or nothing.
std::optional<std::string> ResolveImageFolder(const ImageFolder& folder);

struct FoundImage {
    std::string path;    // the real file
    std::string name;    // its name as the folder spells it
    std::string folder;  // the real folder it was found in
};

// The files matching the pattern in the folders; a name found in an earlier
// folder hides the same name (in any case) in a later one. In the file
// search's order of names.
std::vector<FoundImage> FindImageFiles(const std::vector<ImageFolder>& folders, const char* pattern);

// The real file of `name` (a file name, or one with sub-folders) in the
// first of the folders holding it, matched in any letter case; nothing
// when none holds it or the name would lead out of its folder.
std::optional<std::string> LocateImageFile(const std::vector<ImageFolder>& folders, const std::string& name);
