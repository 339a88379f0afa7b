// The files a new scenario carries into the folder it is first saved in.
#include "editor/shell/ScenarioHome.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <set>
#include <system_error>

#include "editor/controls/UniqueName.h"
#include "editor/images/ImageSearch.h"
#include "editor/shell/PlotforgeDoc.h"
#include "game/model/Character.h"
#include "game/model/GameData.h"
#include "game/model/Group.h"
#include "game/model/NationalMapFeature.h"
#include "game/model/Phase.h"
#include "game/model/PoliticalOrg.h"
#include "game/model/Scenario.h"
#include "platform/win32/Path.h"

namespace fs = std::filesystem;

namespace editor {
namespace {

// The names a scenario reads from its own folder, each once: the national
// map, the city layouts, the objectives' and victory conditions' scripts.
std::vector<std::string> ScenarioFileNames(const GameData& g)
{
    std::vector<std::string> names;
    auto add = [&](std::string name) {
        // Names are compared letter for letter, so two spellings that differ only in case are both
        // listed. Keeping the list in the order of the fields makes the carried files come out in
        // that order too.
        if (!IsPlainFileName(name) || std::find(names.begin(), names.end(), name) != names.end())
            return;
        names.push_back(std::move(name));
    };
    add(g.MapFile);
    // A city's layout may be stored without its extension: "harbor" is listed as "harbor.lay",
    // while a name with a dot anywhere in it is taken as it stands.
    for (const CityData* city : g.Cities)
        if (city && !city->mapfilename.empty())
            add(city->mapfilename.find('.') == std::string::npos ? city->mapfilename + ".lay" : city->mapfilename);
    for (const Objective* o : g.Objectives)
        if (o)
            add(o->ScriptFilename);
    for (const VictoryCondition* v : g.VictoryConditions)
        if (v)
            add(v->ScriptFilename);
    return names;
}

// The pictures the scenario names, by their file names (a stored name
// carries the images folder before it).
std::vector<std::string> PictureNames(const GameData& g)
{
    std::vector<std::string> names;
    auto add = [&](const std::string& stored) {
        // Either slash ends the folder part, so "gui/images/a.png" and "gui\images\a.png" both
        // give "a.png". A folder below the images folder is dropped as well.
        const size_t slash = stored.find_last_of("/\\");
        std::string name = slash == std::string::npos ? stored : stored.substr(slash + 1);
        if (IsPlainFileName(name) && std::find(names.begin(), names.end(), name) == names.end())
            names.push_back(std::move(name));
    };
    for (const auto* list : {&g.Characters, &g.SecondCharacters})
        for (const Character* c : *list)
            if (c)
                add(c->FaceFilename);
    for (const Group* group : g.Groups)
        if (group) {
            add(group->ImageFilename);
            add(group->ImageFilenameSmall);
        }
    for (const PoliticalOrg* a : g.PoliticalOrgs)
        if (a)
            for (const std::string* file : {&a->ImageFilename, &a->ImageFilenameMedium, &a->ImageFilenameSmall,
                                            &a->ImageFilenameTiny, &a->ImageFilenameGraffiti})
                add(*file);
    for (const Building* b : g.Buildings)
        if (b)
            add(b->ImageFilename);
    for (const NationalInteractiveMapFeature* f : g.MapFeatures)
        if (f)
            add(f->ImageFilename);
    return names;
}

// The disk is asked first, which sees two spellings of one folder as the same. When that fails, as
// it does for a folder not made yet, the paths are compared as text after "." and ".." are worked
// out.
bool SameFolder(const std::string& a, const std::string& b)
{
    std::error_code ec;
    return fs::equivalent(fs::path(a), fs::path(b), ec) || fs::path(a).lexically_normal() == fs::path(b).lexically_normal();
}

}  // namespace

// Only plans the copies and writes nothing; CarryFiles carries the plan out. Scenario files come
// first, then pictures, each group in the order the scenario names them.
std::vector<CarriedFile> FilesToCarry(const GameData& g, const std::string& from, const std::string& to,
                                      const std::string& gameDir, const std::string& imagesDir)
{
    std::vector<CarriedFile> carried;
    if (from.empty() || to.empty() || SameFolder(from, to))
        return carried;
    const platform::PathResolver source(from), target(to);
    for (const std::string& name : ScenarioFileNames(g)) {
        // A file the new folder already has is left out of the plan. The copy takes the spelling
        // of the file as found, not the one the scenario uses.
        const auto file = source.ResolveFile(name);
        if (file && !target.ResolveFile(name))
            carried.push_back({file->string(), (fs::path(to) / file->filename()).string(), file->filename().string()});
    }
    // A picture found only in the old folder's own images folder goes to
    // the same place below the new one.
    const std::vector<ImageFolder> own = {{from, "gui/images/"}};
    // Without an images folder of its own the old folder has no pictures to carry, and the loop
    // below skips every name.
    const auto ownReal = ResolveImageFolder(own.front());
    std::error_code ec;
    const fs::path fromReal = fs::weakly_canonical(fs::path(from), ec);
    // The folders searched for a picture once the scenario lives in the new folder; a picture
    // found in one of them needs no copy.
    const std::vector<ImageFolder> found = ScenarioImageFolders(to, gameDir, imagesDir);
    for (const std::string& name : PictureNames(g)) {
        if (!ownReal || LocateImageFile(found, name))
            continue;
        const auto file = LocateImageFile(own, name);
        if (!file)
            continue;
        // The relation is worked out on the text of the two paths: "/s/old/gui/images" against
        // "/s/old" gives "gui/images", so a.png is shown as "gui/images/a.png" and lands there
        // below the new folder. An empty or "." result puts it straight into the new folder.
        const fs::path sub = fs::path(*ownReal).lexically_normal().lexically_relative(fromReal);
        const fs::path shown = (sub.empty() || sub.string() == "." ? fs::path() : sub) / fs::path(*file).filename();
        carried.push_back({*file, (fs::path(to) / shown).string(), shown.generic_string()});
    }
    return carried;
}

bool CarryFiles(const std::vector<CarriedFile>& files, std::string& why)
{
    for (const CarriedFile& f : files) {
        // One code serves all the steps for a file: each later step runs only while it is clear,
        // so it still holds the first failure when it is tested. A folder that exists already is
        // no failure.
        std::error_code ec;
        const fs::path to(f.to);
        fs::create_directories(to.parent_path(), ec);
        // Written whole or not at all: a copy cut short never takes the name.
        const fs::path part = to.string() + ".part";
        // Overwriting lets a ".part" file left by an interrupted run be replaced instead of
        // stopping the copy.
        if (!ec)
            fs::copy_file(fs::path(f.from), part, fs::copy_options::overwrite_existing, ec);
        // The part file lies in the same folder as its final name, so the rename moves no data
        // between disks.
        if (!ec)
            fs::rename(part, to, ec);
        if (ec) {
            // The cleanup has its own code, so that the message below still tells why the copy
            // failed.
            std::error_code ignored;
            fs::remove(part, ignored);
            why = f.shown + " could not be copied into " + to.parent_path().string() + ": " + ec.message();
            return false;
        }
    }
    return true;
}

std::string CarriedFilesText(const std::vector<CarriedFile>& files, const std::string& to)
{
    std::string names;
    // The first name gets no separator, the last " and ", those between ", ": three files read "a,
    // b and c", two read "a and b".
    for (size_t i = 0; i < files.size(); ++i)
        names += (i == 0 ? "" : i + 1 == files.size() ? " and " : ", ") + files[i].shown;
    return "Copied into " + to + ", beside the scenario, where the game looks for them: " + names + ".";
}

std::string OwnFolderName(const std::string& title, const std::string& scenariosDir)
{
    std::string name = title;
    // Blanks at the end are cut, those at the start stay. A title of blanks alone finds no last
    // character and is erased whole.
    const size_t last = name.find_last_not_of(" \t\r\n");
    name.erase(last == std::string::npos ? 0 : last + 1);
    if (scenariosDir.empty() || !IsPlainFileName(name) || name.find(':') != std::string::npos)
        return "";
    // Looks only at the folder's direct entries. The error code forms keep a folder that cannot be
    // read from throwing; it counts as holding no scenario.
    auto holdsScenario = [](const fs::path& folder) {
        std::error_code ec;
        for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
            const std::string file = platform::ToLowerAscii(it->path().filename().string());
            if (file == "scenario.csv" || it->path().extension() == ".scn" ||
                platform::ToLowerAscii(it->path().extension().string()) == ".scn")
                return true;
        }
        return false;
    };
    // The bound keeps the search finite: after 1000 taken names the answer is empty, as for a
    // title that cannot name a folder.
    for (int tries = 0; tries < 1000; ++tries) {
        const fs::path folder = fs::path(scenariosDir) / name;
        std::error_code ec;
        // A name is free when nothing has it or when its folder holds no scenario. A plain file of
        // that name counts as taken.
        if (!fs::exists(folder, ec) || (fs::is_directory(folder, ec) && !holdsScenario(folder)))
            return name;
        name = NextNumberedName(name);
    }
    return "";
}

}  // namespace editor
