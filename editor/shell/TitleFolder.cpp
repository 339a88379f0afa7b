// What the game will miss in the folder a scenario's title names.
#include "editor/shell/TitleFolder.h"
#include "editor/shell/WorklistPlayChecks.h"

#include <algorithm>
#include <filesystem>
#include <optional>

#include "editor/shell/PlotforgeDoc.h"
#include "editor/shell/Worklist.h"
#include "game/model/GameData.h"
#include "game/model/Phase.h"
#include "game/model/Scenario.h"
#include "platform/win32/Path.h"

namespace fs = std::filesystem;

namespace editor {
namespace {

// The game trims nothing; the editor's save trims the title's end.
std::string SavedTitle(std::string title)
{
    // For a title of blanks alone no last character is found, and erasing from 0 leaves it empty.
    // Otherwise the cut falls just past the last kept character: in "Coup  " that is index 3, so
    // erasing from 4 leaves "Coup".
    const size_t last = title.find_last_not_of(" \t\r\n");
    title.erase(last == std::string::npos ? 0 : last + 1);
    return title;
}

// The files the game reads from the scenario's folder: the national map,
// the city layouts, the main script, the objectives' and victory
// conditions' scripts, the scenario's messages and its names; each once, in
// that order.
std::vector<std::string> NamedFiles(const GameData& g)
{
    std::vector<std::string> names;
    auto add = [&](const std::string& name) {
        // A name that fails IsPlainFileName is dropped here, so it can't be reported as missing
        // either. The search keeps the first occurrence, which lets a script shared by two
        // objectives count once.
        if (IsPlainFileName(name) && std::find(names.begin(), names.end(), name) == names.end())
            names.push_back(name);
    };
    add(g.MapFile);
    for (const CityData* city : g.Cities)
        if (city)
            add(city->mapfilename);
    add("VLTR.lua");
    for (const Objective* o : g.Objectives)
        if (o)
            add(o->ScriptFilename);
    for (const VictoryCondition* v : g.VictoryConditions)
        if (v)
            add(v->ScriptFilename);
    add("ScenarioMessages.csv");
    add("Names.csv");
    return names;
}

}  // namespace

bool TitleLeavesScenarios(const std::string& title)
{
    const std::string saved = SavedTitle(title);
    // The empty test must come first, since front() needs a character. A leading separator or a
    // colon, as in "C:x", counts as a root; an empty title doesn't leave the folder.
    if (saved.empty() || saved.front() == '/' || saved.front() == '\\' || saved.find(':') != std::string::npos)
        return !saved.empty();
    size_t start = 0;
    // Walks the parts between separators. For "a/../b" the parts start at 0, 2 and 5, and the
    // second one equals "..". A whole part is compared, so "a..b" passes. Running up to and
    // including size() is valid for an empty last part, and the step past the end then stops the
    // loop.
    while (start <= saved.size()) {
        const size_t end = std::min(saved.find_first_of("/\\", start), saved.size());
        if (saved.compare(start, end - start, "..") == 0)
            return true;
        start = end + 1;
    }
    return false;
}

TitleFolder CheckTitleFolder(const GameData& g, const std::string& gameDir)
{
    return CheckTitleFolder(g, gameDir, g.sScenPath, {});
}

TitleFolder CheckTitleFolder(const GameData& g, const std::string& gameDir, const std::string& ownFolder,
                             const std::vector<std::string>& carried)
{
    TitleFolder check;
    const std::string title = SavedTitle(g.Title);
    // Set before the early returns, so that the caller has a path to show even when nothing was
    // compared. gameDir is joined as it stands and so must end in a separator.
    check.folder = gameDir + "Scenarios/" + title + "/";
    if (gameDir.empty() || ownFolder.empty())
        return check;
    const platform::PathResolver own(ownFolder);
    std::optional<fs::path> there;
    // A title that isn't a plain name is not looked up: `there` stays empty, and each listed file
    // the scenario holds then counts as missing.
    if (IsPlainFileName(title))
        there = platform::PathResolver(gameDir).Resolve("Scenarios/" + title);
    std::error_code ec;
    if (there && fs::is_directory(*there, ec)) {
        check.folder = there->string() + "/";
        // Compares the folders themselves, not their spelling, so another way of writing the same
        // path still ends the check with nothing missing. Should the comparison fail, it answers
        // false and the files are compared one by one.
        if (fs::equivalent(*there, fs::path(ownFolder), ec))
            return check;
    } else {
        there.reset();
    }
    for (const std::string& name : NamedFiles(g)) {
        if (!own.ResolveFile(name) && std::find(carried.begin(), carried.end(), name) == carried.end())
            continue;  // not the title's doing: the scenario lacks it anyway
        if (!there || !platform::PathResolver(*there).ResolveFile(name))
            check.missing.push_back(name);
    }
    return check;
}

std::string TitleFolderText(const TitleFolder& check)
{
    std::string names;
    // The first name gets no joiner, the last " and ", those between a comma: "a", "a and b", "a,
    // b and c". Testing i == 0 first keeps a single name free of " and ".
    for (size_t i = 0; i < check.missing.size(); ++i)
        names += (i == 0 ? "" : i + 1 == check.missing.size() ? " and " : ", ") + check.missing[i];
    return check.folder + " (where the game looks, by the title) lacks " + names + ".";
}

void UpdateTitleFolderWarning(Worklist& list, const GameData& g, const std::string& gameDir)
{
    const TitleFolder check = CheckTitleFolder(g, gameDir);
    // An empty text stands for a folder that lacks nothing.
    const std::string text = check.missing.empty() ? std::string() : TitleFolderText(check);
    KeepOneEntry(list, kTitleFolderKind, text, check.folder);
}

}  // namespace editor
