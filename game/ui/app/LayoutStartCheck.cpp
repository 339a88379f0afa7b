// The start's check of the layouts: every layout the game folder holds, and
// any a scenario brings, read once through the toolkit's reader, so that a
// damaged one ends the start by name instead of leaving a screen that never
// opens later on.
#include "LayoutStartCheck.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "AssetFolderTable.h"
#include "ScreenPart.h"
#include "gbuiFiles.h"
#include "gbuiGUIPartition.h"
#include "gbuiStyles.h"
#include "platform/win32/Path.h"

namespace {

namespace fs = std::filesystem;

// The ".uil" files of the folder (any letter case), sorted by name.
std::vector<std::string> LayoutFiles(const fs::path& folder)
{
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        std::error_code typeError;
        if (name.size() > 4 && platform::ToLowerAscii(name.substr(name.size() - 4)) == ".uil" &&
            it->is_regular_file(typeError) && platform::PathResolver::IsPlainName(name))
            names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Why the toolkit's reader refuses the layout of the data folder (with no
// trailing separator); empty when it reads it. Its fonts, pictures and style
// layouts are found from that folder, as when the game loads it.
std::string ReadProblem(const std::string& folder, const std::string& file)
{
    const std::string saved = GetGbuiRootFolder();
    SetGbuiRootFolder(folder.c_str(), nullptr);
    // The records are checked; their pictures are made when a screen shows.
    gbuiPicturesUnmadeScope namesOnly;
    gbuiGUIPartition layout;
    std::string why;
    std::string problem;
    if (!layout.LoadPath(GetGbuiRootFolder() + "\\" + file, false, &why))
        problem = "is not a layout the game can read: " + (why.empty() ? std::string("damaged") : why);
    layout.Clear();
    SetGbuiRootFolder(saved.c_str(), nullptr);
    return problem;
}

// Each layout of the folder that cannot be read, as "<shown>/<file> why".
void CheckFolder(const fs::path& real, const std::string& dataFolder, const std::string& shown,
                 const std::vector<std::string>& skip, std::vector<std::string>* problems)
{
    for (const std::string& file : LayoutFiles(real)) {
        if (std::find(skip.begin(), skip.end(), file) != skip.end())
            continue;
        if (const std::string problem = ReadProblem(dataFolder, file); !problem.empty())
            problems->push_back(shown + "/" + file + " " + problem);
    }
}

}  // namespace

std::vector<std::string> GameLayoutsProblems(const std::vector<std::string>& screens)
{
    std::vector<std::string> problems;
    // The first screens are needed by name: missing is a problem too.
    for (const std::string& screen : screens) {
        if (const std::string problem = GameLayoutProblem(screen.c_str()); !problem.empty())
            problems.push_back("GUI/Layouts/" + screen + " " + problem);
    }
    AssetFolderTable& folders = AssetFolderTable::Instance();
    folders.Push(kAssetGui);
    folders.Push(kAssetLayouts);
    std::string layouts = folders.GetCurrentPath();
    folders.Pop(2);
    while (!layouts.empty() && (layouts.back() == '\\' || layouts.back() == '/'))
        layouts.pop_back();
    const platform::PathResolver game(".");
    if (const auto real = game.Resolve(layouts); real && fs::is_directory(*real))
        CheckFolder(*real, layouts, "GUI/Layouts", screens, &problems);
    // A scenario's own layouts.
    const auto scenarios = game.Resolve("Scenarios");
    std::error_code ec;
    if (!scenarios || !fs::is_directory(*scenarios, ec))
        return problems;
    std::vector<std::string> names;
    for (fs::directory_iterator it(*scenarios, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code typeError;
        const std::string name = it->path().filename().string();
        if (it->is_directory(typeError) && platform::PathResolver::IsPlainName(name))
            names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        const std::string data = "Scenarios\\" + name + "\\GUI\\Layouts";
        if (const auto real = game.Resolve(data); real && fs::is_directory(*real, ec))
            CheckFolder(*real, ".\\" + data, "Scenarios/" + name + "/GUI/Layouts", {}, &problems);
    }
    return problems;
}
