// The header of a scenario given as its CSV form: enough to list the
// scenario and to decide whether a path names a usable one, without building
// the game.
#include <algorithm>
#include <cerrno>
#include <cstring>

#include "CityLimits.h"
#include "CsvTable.h"
#include "GameData.h"
#include "GameDataFile.h"
#include "Phase.h"
#include "ScenarioImportRules.h"
#include "TableShape.h"
#include "platform/win32/Path.h"

namespace {

// One text for each thread, so header reads on different threads do not overwrite each other's
// reason. LastScenarioProblem hands out a reference to it, so a caller who needs the text after
// the next read on the same thread must copy it.
thread_local std::string t_problem;

// Returns false in every case, so a failing check can store its reason and leave in one statement.
bool Refuse(const std::string& problem)
{
    t_problem = problem;
    return false;
}

// Loads one table of the form; false with the reason as the problem.
bool LoadTable(CsvTable& table, const std::string& path, const std::string& shown)
{
    if (!platform::PathResolver::IsContained(path))
        return Refuse(shown + " leaves the data folder");
    std::string refusal;
    const auto file = platform::PathResolver(GameData::GetDataRoot()).ResolveFile(path, &refusal);
    // An empty refusal means the resolver gave no reason, and the file is then reported as
    // missing.
    if (!file)
        return Refuse(shown + (refusal.empty() ? std::string(" is missing") : " " + refusal));
    // Cleared first because a load can fail without setting errno; a stale value would add an
    // unrelated system error to the message below.
    errno = 0;
    table.SetRowLimit(model::kMaxTableRows);
    if (!table.LoadFile(file->string().c_str())) {
        if (!table.GetProblem().empty())
            return Refuse(shown + " " + table.GetProblem());
        return Refuse(shown + " cannot be read" + (errno ? std::string(": ") + std::strerror(errno) : std::string()));
    }
    return true;
}

}  // namespace

const std::string& GameData::LastScenarioProblem() { return t_problem; }

void GameData::SetScenarioProblem(const std::string& problem) { t_problem = problem; }

bool GameDataHeader::ReadFromScenarioCsv(const std::string& path)
{
    using namespace model::scenario;

    // A path with another extension returns false with this still empty, which tells "not a
    // candidate" apart from a refused scenario.
    t_problem.clear();
    std::string drive;
    std::string dir;
    std::string name;
    std::string ext;
    platform::SplitPath(path, &drive, &dir, &name, &ext);
    if (platform::StrICmp(ext.c_str(), ".csv") != 0)
        return false;
    const std::string folder = drive + dir;

    CsvTable scenario;
    if (!LoadTable(scenario, path, name + ext))
        return false;
    // Its header names the scenario's column; anything else (a damaged
    // file, another table) is no scenario.
    if (scenario.GetRow(0).FindCell("Scenario Name") < 0)
        return Refuse(name + ext + " is not a scenario table: it has no \"Scenario Name\" column");
    if (scenario.GetRowCount() < 2)
        return Refuse(name + ext + " has no data row");
    // Row 0 holds the column names and only row 1 is read. From here the header is changed in
    // place, so its fields count only when the method returns true.
    const CsvRow& row = scenario.GetRow(1);
    m_sTitle = Text(row, "Scenario Name");
    m_date.month = Int(row, "Starting Month");
    m_date.day = Int(row, "Starting Day");
    m_date.year = Int(row, "Starting Year");

    m_sPlayerName.clear();
    m_nDifficulty = 0;
    m_sPictureFile = "Scenario Picture.bmp";
    // Must be emptied first, because ReadTextFile appends.
    m_sDescription.clear();
    m_sNationalMap = Text(row, "MapFile");
    std::string refusal;
    // A missing description is accepted: the refusal stays empty then. Only a file that is there
    // but refused ends the read.
    if (!ReadTextFile(folder + "Description.txt", m_sDescription, &refusal) && !refusal.empty())
        return Refuse(refusal);

    CsvTable cities;
    if (!LoadTable(cities, folder + "Cities.csv", "Cities.csv"))
        return false;
    // An empty file has not even its header row.
    m_nCityCount = std::max(cities.GetRowCount() - 1, 0);
    if (m_nCityCount < 1)
        return Refuse("Cities.csv lists no city");
    std::vector<std::string> layouts;
    // Stops one city past kMaxScenarioCities, so a surplus can show without looking up a layout
    // for each further row.
    for (int r = 1; r < cities.GetRowCount() && r <= model::kMaxScenarioCities + 1; ++r)
        layouts.push_back(GameData::FindCityLayoutFile(folder, Text(cities.GetRow(r), "MapFileName")));
    std::string tooMany;
    const int32_t over = model::FindCityOverLimits(layouts, &tooMany);
    if (over >= 0)
        return Refuse("Cities.csv line " + std::to_string(over + 2) + ": " + tooMany);

    CsvTable victory;
    if (!LoadTable(victory, folder + "VictoryConditions.csv", "VictoryConditions.csv"))
        return false;
    // The conditions held so far go before the same list is filled again. Ownership is noted
    // before the empty check, so it holds on either return.
    FreeOwnVictoryConditions();
    GameData::ReadVictoryConditions(victory, m_victoryConditions);
    m_bOwnsVictoryConditions = true;
    if (m_victoryConditions.empty())
        return Refuse("VictoryConditions.csv lists no victory condition");
    return true;
}
