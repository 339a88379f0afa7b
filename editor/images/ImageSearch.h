// The images folder's searches for portraits and icons (ImageSearch.cpp).
#pragma once

#include <string>
#include <vector>

inline constexpr const char* kPortraitPattern = "UI_CHP_*.tga";
inline constexpr const char* kGroupCategoryIconPattern = "UI_Icon_GroupCategory_*_32.tga";
inline constexpr const char* kAllianceIconPattern = "UI_Icon_Alliance_*_32.tga";

// The bare names of the files in `folder` (a path ending in a separator)
// that match the pattern, folders left out, in the file search's order
// (lower-cased byte order). Empty when the folder is missing.
std::vector<std::string> FindImageFiles(const std::string& folder, const char* pattern);
