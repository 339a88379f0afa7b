/*
 * Looks for picture files in an ordered list of folders, where an earlier folder wins over a later
 * one. A folder travels as a root and a sub folder, and becomes a real path only when a search
 * reaches it, so a folder that can't be resolved is skipped and not an error. Listing and
 * single-file lookup share that step. Real paths end in a separator, so a name can be appended
 * directly.
 */
#include "editor/images/ImageSearch.h"

#include <algorithm>
#include <filesystem>
#include <set>

#include "platform/win32/FileSearch.h"
#include "platform/win32/Path.h"

namespace {

std::string WithSeparator(std::string folder)
{
    if (!folder.empty() && folder.back() != '/' && folder.back() != '\\')
        folder += '/';
    return folder;
}

}  // namespace

std::vector<std::string> FindImageFiles(const std::string& folder, const char* pattern)
{
    std::vector<std::string> names;
    if (!pattern)
        return names;
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((folder + pattern).c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return names;
    do {
        // A folder whose name fits the pattern is no picture, so it is dropped here.
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            names.emplace_back(found.cFileName);
    } while (FindNextFileA(search, &found));
    FindClose(search);
    return names;
}

std::vector<ImageFolder> ScenarioImageFolders(const std::string& scenarioFolder, const std::string& gameFolder,
                                              const std::string& imagesFolder)
{
    std::vector<ImageFolder> folders;
    if (!scenarioFolder.empty())
        folders.push_back({WithSeparator(scenarioFolder), "gui/images/"});
    if (imagesFolder.empty())
        return folders;
    const std::string game = WithSeparator(gameFolder);
    // The comparison is byte for byte. With game "C:/Game/" and images "C:/Game/gui/images" the
    // root is "C:/Game/" and the sub folder "gui/images". An images folder equal to the game
    // folder fails the size test and becomes a root of its own.
    if (!game.empty() && imagesFolder.size() > game.size() && imagesFolder.compare(0, game.size(), game) == 0)
        folders.push_back({game, imagesFolder.substr(game.size())});
    else
        folders.push_back({WithSeparator(imagesFolder), ""});
    return folders;
}

std::optional<std::string> ResolveImageFolder(const ImageFolder& folder)
{
    if (folder.root.empty())
        return std::nullopt;
    const auto real = platform::PathResolver(folder.root).Resolve(folder.sub);
    // With an error code, is_directory reports a failed query as false and doesn't throw.
    std::error_code error;
    if (!real || !std::filesystem::is_directory(*real, error))
        return std::nullopt;
    return WithSeparator(real->string());
}

std::vector<FoundImage> FindImageFiles(const std::vector<ImageFolder>& folders, const char* pattern)
{
    std::vector<FoundImage> found;
    std::set<std::string> seen;
    for (const ImageFolder& folder : folders) {
        const auto real = ResolveImageFolder(folder);
        if (!real)
            continue;
        for (std::string& name : FindImageFiles(*real, pattern)) {
            // Keys are lower-cased, so "UI_CHP_A.tga" in the first folder hides "ui_chp_a.TGA" in
            // the second.
            if (!seen.insert(platform::ToLowerAscii(name)).second)
                continue;
            // The path is built before the name is moved from in the next statement.
            std::string path = *real + name;
            found.push_back({std::move(path), std::move(name), *real});
        }
    }
    std::stable_sort(found.begin(), found.end(), [](const FoundImage& a, const FoundImage& b) {
        return platform::ToLowerAscii(a.name) < platform::ToLowerAscii(b.name);
    });
    return found;
}

std::optional<std::string> LocateImageFile(const std::vector<ImageFolder>& folders, const std::string& name)
{
    if (name.empty())
        return std::nullopt;
    for (const ImageFolder& folder : folders) {
        const auto real = ResolveImageFolder(folder);
        if (!real)
            continue;
        if (const auto file = platform::PathResolver(*real).ResolveFile(name))
            return file->string();
    }
    return std::nullopt;
}
