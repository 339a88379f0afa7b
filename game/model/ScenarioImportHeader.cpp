// The header of a scenario given as its CSV form: enough to list the
// scenario and to decide whether a path names a usable one, without building
// the game.
#include <algorithm>

#include "CsvTable.h"
#include "GameData.h"
#include "GameDataFile.h"
#include "Phase.h"
#include "ScenarioImportRules.h"
#include "platform/win32/Path.h"

bool GameDataHeader::ReadFromScenarioCsv(const std::string& path)
{
    using namespace model::scenario;

    std::string drive;
    std::string dir;
    std::string ext;
    platform::SplitPath(path, &drive, &dir, nullptr, &ext);
    if (platform::StrICmp(ext.c_str(), ".csv") != 0)
        return false;
    const std::string folder = drive + dir;

    CsvTable scenario;
    if (!GameData::LoadCsvFile(scenario, path))
        return false;
    const CsvRow& row = scenario.GetRow(1);
    m_sTitle = Text(row, "Scenario Name");
    m_date.month = Int(row, "Starting Month");
    m_date.day = Int(row, "Starting Day");
    m_date.year = Int(row, "Starting Year");

    m_sPlayerName.clear();
    m_nDifficulty = 0;
    m_sPictureFile = "Scenario Picture.bmp";
    m_sDescription.clear();
    m_sNationalMap = Text(row, "MapFile");
    ReadTextFile(folder + "Description.txt", m_sDescription);

    CsvTable cities;
    if (!GameData::LoadCsvFile(cities, folder + "Cities.csv"))
        return false;
    // An empty file has not even its header row.
    m_nCityCount = std::max(cities.GetRowCount() - 1, 0);
    if (m_nCityCount < 1)
        return false;

    CsvTable victory;
    if (!GameData::LoadCsvFile(victory, folder + "VictoryConditions.csv"))
        return false;
    FreeOwnVictoryConditions();
    GameData::ReadVictoryConditions(victory, m_victoryConditions);
    m_bOwnsVictoryConditions = true;
    return !m_victoryConditions.empty();
}
