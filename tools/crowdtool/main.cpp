// crowdtool: the crowd tables and what they name, and the actors they use.
//   crowdtool check DATA
//   crowdtool actor SPEC.txt OUTDIR
// check loads the character, vehicle and animation tables from the data
// folder as the game does, prints each row with its template or model and
// sequences, and fails when a name the game's scenes use is missing, a row
// is left out (its file missing or unreadable, its name repeated) or a cell
// is one the game logs (a number that is none). actor
// bakes a figure into actor sequence files and templates (crowdbake, beside
// this tool, draws it).
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/TerminalText.h"
#include "Actor2DTemplate.h"
#include "CityAnimatedObjects.h"
#include "CrowdTables.h"
#include "CsvTable.h"
#include "EngineFiles.h"
#include "NiModules.h"
#include "NiTexture.h"
#include "Object3DManager.h"
#include "VehicleTableRow.h"
#include "platform/ProgramGuard.h"
#include "platform/ProgramOptions.h"

namespace {

// The names the vignettes, populations and buildings ask for.
const char* const kCrowdModels[] = {"Male Activist", "Dockworker", "Farmer", "Soldier 01", "Soldier 02",
                                    "Riot Cop Shield", "Riot Cop Rifle", "Cop", "Citizen Male Young 01",
                                    "Citizen Male Young 02", "Generic Worker"};
const char* const kCrowdSequences[] = {"Walk", "Run", "Stand", "Sit", "OnGround", "PumpingFists1", "PumpingFists2",
                                       "PumpingBothFists", "Clap", "CrossArms", "HandsOnHips", "Sign",
                                       "WalkWavingSign", "StandingWithSign", "CrossArm", "GrabBelt", "Throw"};
const char* const kCrowdVehicles[] = {"APC", "Tank", "PoliceCar", "RiotSquadTruck", "TVTruck", "Jeep",
                                      "Ambulance01", "Ambulance02"};
const char* const kCrowdAnimations[] = {"PallbearersWalk", "PallbearersIdle", "PallbearersIdleDropped",
                                        "PallbearersDeadDropped", "Wood Blockade", "News Crew",
                                        "Male Movement Leader", "Female Movement Leader", "Rock Band", "Stage",
                                        "Podium", "FiringSquad", "BloodPool_01", "BloodPool_02", "BloodPool_03",
                                        "BloodPool_04", "Male Dictator", "Female Dictator", "Police Blockade B02",
                                        "BuildingSmokeLow01", "BuildingSmokeLow02", "BuildingSmokeLow03"};

// The folders the game hands the loaders, under its data folder.
const char* const kCharacterFolder = "Characters\\";
const char* const kVehicleFolder = "Vehicles\\";
const char* const kAnimationFolder = "Animations\\";

// Asked for (--help): on the output, exit 0; else a usage error.
int Usage(bool asked = false)
{
    std::fputs("usage: crowdtool check DATA\n"
               "       crowdtool actor SPEC.txt OUTDIR\n",
               asked ? stdout : stderr);
    return asked ? 0 : 2;
}

// A table row the loader left out: the scenes play on without it and share
// its crowd weights among the other rows, so the check names each one.
// `line` is the row's line in the table (a row is one line).
std::string RowWhere(const std::string& table, int row, const std::string& name)
{
    return table + " line " + std::to_string(row + 1) + " \"" + name + "\"";
}

// Why a model file a row names did not load: not a name it may read, not
// there, or there but unreadable.
std::string ModelProblem(const std::string& file, const std::string& dataPath)
{
    if (!IsSafeCrowdFileName(file))
        return "names no file in its folder";
    if (!ResolveEngineFile(dataPath.c_str(), 0))
        return "needs " + dataPath + ", which is missing";
    return "needs " + dataPath + ", which does not load";
}

void CharacterRowsLeftOut(std::vector<std::string>& leftOut)
{
    const std::string tableName = std::string(kCharacterFolder) + "Characters.csv";
    CsvTable table;
    std::string why;
    if (!ReadCrowdTable(table, tableName, &why)) {
        leftOut.push_back(tableName + ": " + why + "; none of its rows is read");
        return;
    }
    std::set<std::string> loaded;
    for (const auto& [name, row] : CrowdCharacterTable())
        loaded.insert(row.fileName);
    std::map<std::string, int> firstRow;
    for (int r = 1; r < table.GetRowCount(); ++r) {
        const std::string file = table.GetRow(r).GetCell("Filename").ToStdString();
        const std::string where = RowWhere(tableName, r, file);
        const auto [first, isFirst] = firstRow.emplace(file, r);
        if (!isFirst) {
            leftOut.push_back(where + ": names the file of line " + std::to_string(first->second + 1) +
                              " again and is left out");
            continue;
        }
        if (loaded.count(file))
            continue;
        const std::string path = std::string(kCharacterFolder) + "HIGH\\" + file + ".chf";
        std::string problem = ModelProblem(file, path);
        // A template that loads but whose name another row's template has.
        if (IsSafeCrowdFileName(file) && ResolveEngineFile(path.c_str(), 0)) {
            Actor2DManager* manager = Actor2DManager::Get();
            if (!manager->LoadTemplate(path.c_str()) && manager->GetStatus() == ACTOR2D_DUPLICATE_NAME)
                problem = "loads " + path + ", whose template has the name of another row's";
        }
        leftOut.push_back(where + ": " + problem + "; the row is left out");
    }
}

void VehicleRowsLeftOut(std::vector<std::string>& leftOut)
{
    const std::string tableName = std::string(kVehicleFolder) + "Vehicles.csv";
    CsvTable table;
    std::string why;
    if (!ReadCrowdTable(table, tableName, &why)) {
        leftOut.push_back(tableName + ": " + why + "; none of its rows is read");
        return;
    }
    std::map<std::string, int> firstRow;
    for (int r = 1; r < table.GetRowCount(); ++r) {
        const CsvRow& cells = table.GetRow(r);
        const std::string name = cells.GetCell("Name").ToStdString();
        const std::string file = cells.GetCell("Filename").ToStdString();
        const std::string where = RowWhere(tableName, r, name);
        // A repeated name is among the reader's own reports.
        if (!firstRow.emplace(name, r).second)
            continue;
        if (CrowdVehicleTable().count(name))
            continue;
        leftOut.push_back(where + ": " + ModelProblem(file, std::string(kVehicleFolder) + file + ".nif") +
                          "; the row is left out");
    }
}

int Check(const std::string& dataFolder)
{
    SetEngineDataRoot(dataFolder);
    LoadCrowdCharacterTable(kCharacterFolder);
    LoadCrowdVehicleTable(kVehicleFolder);
    LoadCrowdAnimationTable(kAnimationFolder);

    std::vector<std::string> missing;
    std::set<std::string> sequences;
    for (const auto& [name, row] : CrowdCharacterTable()) {
        platform::PrintTerminal(stdout, "character \"%s\" %s.chf weights", name.c_str(), row.fileName.c_str());
        for (int32_t weight : row.distribution)
            platform::PrintTerminal(stdout, " %d", weight);
        platform::PrintTerminal(stdout, " sequences");
        for (const Actor2DSequenceTemplate* sequence : row.actorTemplate->GetSequences()) {
            platform::PrintTerminal(stdout, " \"%s\"", sequence->m_kName.c_str());
            sequences.insert(sequence->m_kName);
        }
        platform::PrintTerminal(stdout, "\n");
    }
    for (const auto& [name, row] : CrowdVehicleTable())
        platform::PrintTerminal(stdout, "vehicle \"%s\" %s speed %g radius %g weight %d\n", name.c_str(),
                                row->modelPath.c_str(), static_cast<double>(row->speed),
                                static_cast<double>(row->radius), row->distribution);
    for (const auto& [name, entry] : CrowdAnimationTable()) {
        const bool loads = entry->CreateModel() != nullptr;
        platform::PrintTerminal(stdout, "animation \"%s\" %s%s\n", name.c_str(), entry->modelPath.c_str(),
                                loads ? "" : " (no model)");
        if (!loads)
            missing.push_back("model of animation \"" + name + "\"");
    }

    for (const char* name : kCrowdModels)
        if (!FindCharacterRow(name))
            missing.push_back(std::string("character \"") + name + "\"");
    for (const char* name : kCrowdSequences)
        if (!sequences.count(name))
            missing.push_back(std::string("sequence \"") + name + "\"");
    for (const char* name : kCrowdVehicles)
        if (!CrowdVehicleTable().count(name))
            missing.push_back(std::string("vehicle \"") + name + "\"");
    for (const char* name : kCrowdAnimations)
        if (!FindCrowdAnimation(name))
            missing.push_back(std::string("animation \"") + name + "\"");
    std::vector<std::string> leftOut;
    CharacterRowsLeftOut(leftOut);
    VehicleRowsLeftOut(leftOut);
    {
        // Read as the scenes read it: a table they cannot use is named.
        const std::string tableName = std::string(kAnimationFolder) + "Animations.csv";
        CsvTable table;
        std::string why;
        if (!ReadCrowdTable(table, tableName, &why))
            leftOut.push_back(tableName + ": " + why + "; none of its rows is read");
    }
    // What the game logs of the tables' cells (a number that is none, a
    // repeated name): it plays on, the check fails.
    for (const std::string& what : CrowdCellReports())
        leftOut.push_back(what);
    for (const std::string& what : leftOut)
        platform::PrintTerminal(stderr, "crowdtool: %s\n", what.c_str());
    for (const std::string& what : missing)
        platform::PrintTerminal(stderr, "crowdtool: missing %s\n", what.c_str());
    const size_t characters = CrowdCharacterTable().size();
    const size_t vehicles = CrowdVehicleTable().size();
    const size_t animations = CrowdAnimationTable().size();

    ClearCrowdAnimationTable();
    ClearCrowdVehicleTable();
    ClearCrowdCharacterTable();
    Object3DManager::Get()->DeleteAll();
    if (!missing.empty() || !leftOut.empty())
        return 1;
    // The rows listed above, and that every name the scenes ask for is among them.
    platform::PrintTerminal(stdout,
                            "ok: %zu characters, %zu vehicles, %zu animations; the %zu characters, %zu sequences, "
                            "%zu vehicles and %zu animations the scenes use are there\n",
                            characters, vehicles, animations, std::size(kCrowdModels), std::size(kCrowdSequences),
                            std::size(kCrowdVehicles), std::size(kCrowdAnimations));
    return 0;
}

// Drawing needs OpenGL, which this tool does not link: the baking program
// beside it takes the same arguments.
int Actor(const char* self0, char* spec, char* outDir)
{
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    const std::string baker = (ec ? std::filesystem::path(self0) : self).parent_path() / "crowdbake";
    // The baking program names itself by the command it was given.
    static char command[] = "crowdtool actor";
    char* args[] = {command, spec, outDir, nullptr};
    std::fflush(stdout);
    ::execv(baker.c_str(), args);
    platform::PrintTerminal(stderr, "crowdtool: actor needs %s: %s\n", baker.c_str(), std::strerror(errno));
    return 1;
}

}  // namespace

int Main(int argc, char** argv)
{
    if (platform::AsksForHelp(argc, argv))
        return Usage(true);
    // The tool has no options of its own: an unknown one runs nothing.
    if (const char* option = platform::FirstOption(argc, argv)) {
        platform::SayUnknownOption("crowdtool", option);
        return Usage();
    }
    if (argc == 3 && std::string(argv[1]) == "check") {
        if (const std::string problem = platform::FolderProblem(argv[2]); !problem.empty()) {
            platform::PrintTerminal(stderr, "crowdtool: %s: %s\n", argv[2], problem.c_str());
            return 1;
        }
        RunModuleStartups();
        const int rc = Check(argv[2]);
        RunModuleShutdowns();
        return rc;
    }
    if (argc == 4 && std::string(argv[1]) == "actor")
        return Actor(argv[0], argv[2], argv[3]);
    return Usage();
}

int main(int argc, char** argv)
{
    return platform::RunGuarded("crowdtool", [&] { return Main(argc, argv); });
}
