// The crowd tables' loaders, clears and look-ups. Table cells are outside
// data: a number that is not finite reads as 0, and a file name that would
// leave its folder is refused.
#include "CrowdTables.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <string_view>
#include <vector>

#include "Actor2DTemplate.h"
#include "NiTexture.h"
#include "CsvTable.h"
#include "EngineFiles.h"
#include "NiSystem.h"
#include "ErrorReporter.h"
#include "Object3DManager.h"
#include "VehicleTableRow.h"
#include "platform/win32/Path.h"

namespace {
// Reads the city crowd's character and vehicle tables from CSV files into maps held by one shared
// state, which the look-ups at the end hand out. Both loaders run alike: read the table, log its
// odd cells, then go through the rows and keep those whose model loads. Character weights are then
// scaled to shares of their column, while vehicle weights stay as read. The scaling goes over each
// character row held but totals just the rows added by that call, so it counts on a table that
// starts empty.
constexpr const char* kCrowdTableCaption = "Crowd table not read";

struct CrowdTableState {
    std::string characters;
    std::string vehicles;
    std::map<std::string, CharacterTableRow> characterRows;
    // Holds plain pointers that this state owns: the vehicle loader releases rows into the map and
    // the vehicle clear deletes them.
    std::map<std::string, VehicleTableRow*> vehicleRows;
    // What the last read of each table logged of its cells.
    std::map<std::string, std::vector<std::string>> cellReports;
};

CrowdTableState& CrowdTables()
{
    // Built on the first call and shared by the loaders, clears and look-ups from then on.
    static CrowdTableState state;
    return state;
}

} // namespace

// Besides keeping sums sane, this matters to later range tests: a NaN radius would fail "<= 1.0f"
// and so miss its default, while 0 gets it.
float CrowdCellFloat(const CsvTable& table, int row, const char* column)
{
    const float value = table.GetFloat(row, column);
    return std::isfinite(value) ? value : 0.0f;
}

bool IsSafeCrowdFileName(const std::string& name)
{
    // The empty name is refused first, since it would otherwise build a path such as "HIGH\.chf".
    return !name.empty() && platform::PathResolver::IsContained(name);
}

// Tables are data paths under the engine's data root, like their models.
bool ReadCrowdTable(CsvTable& table, const std::string& dataPath, std::string* why)
{
    // Refused as every program words it: a pipe or a folder is no regular
    // file, a link loop is none either.
    std::string problem;
    const std::optional<std::filesystem::path> file =
        platform::PathResolver(GetEngineDataRoot()).ResolveFile(dataPath, &problem);
    if (!file) {
        // No reason from the resolver is taken as an absent file. ReportUnreadCrowdTable compares
        // against this exact text to stay quiet, so both must change together.
        if (problem.empty())
            problem = "is missing";
    } else if (!table.LoadFile(file->string().c_str()))
        problem = table.GetProblem().empty() ? "cannot be read" : table.GetProblem();
    else if (table.GetRowCount() < 2)
        problem = "holds no row below its header";
    // Written on success too, where it empties whatever text the caller's string held.
    if (why)
        *why = problem;
    return problem.empty();
}

void ReportUnreadCrowdTable(const std::string& dataPath, const std::string& why)
{
    // A game folder without crowds (a test's, a tool's) plays without them.
    if (why != "is missing" && ShowMessageHook)
        ShowMessageHook((dataPath + " " + why + "; the city scenes have none of its crowd").c_str(),
                        kCrowdTableCaption, nullptr);
}

void ReportCrowdCells(const CsvTable& table, const std::string& dataPath, const std::vector<int>& wholeColumns,
                      const char* keyColumn)
{
    ReportCrowdCells(table, dataPath, wholeColumns, keyColumn, {});
}

void ReportCrowdCells(const CsvTable& table, const std::string& dataPath, const std::vector<int>& wholeColumns,
                      const char* keyColumn, const std::vector<const char*>& decimalColumns)
{
    std::string shown = dataPath;
    std::replace(shown.begin(), shown.end(), '\\', '/');
    // Keyed by the path with forward slashes, so both spellings of a table share one entry.
    // Clearing it first leaves just the latest read's lines.
    std::vector<std::string>& reports = CrowdTables().cellReports[shown];
    reports.clear();
    auto report = [&shown, &reports](int row, const std::string& what) {
        const std::string line = "Table " + shown + ", line " + std::to_string(row + 1) + what;
        ErrorReporter::Instance()->Report(line.c_str(), "Crowd tables", ErrorReporter::kLogOnly, 0, 0);
        reports.push_back(line);
    };
    const CsvRow& header = table.GetRow(0);
    for (const int column : wholeColumns) {
        // A column index below 0 marks a column the table lacks; the test ends the loop before any
        // cell is fetched.
        for (int r = 1; r < table.GetRowCount() && column >= 0; ++r) {
            const std::string why = CsvWholeNumberProblem(table.GetRow(r).GetCellAt(column).View());
            if (!why.empty())
                report(r, ", column \"" + header.GetCellAt(column).ToStdString() + "\": " + why);
        }
    }
    for (const char* name : decimalColumns) {
        const int column = table.GetColumnIndex(name);
        for (int r = 1; r < table.GetRowCount() && column >= 0; ++r) {
            const std::string why = CsvDecimalProblem(table.GetRow(r).GetCellAt(column).View());
            if (!why.empty())
                report(r, ", column \"" + std::string(name) + "\": " + why);
        }
    }
    const int key = keyColumn ? table.GetColumnIndex(keyColumn) : -1;
    // The keys are views that own no text, so the table must outlive this map and stay unchanged
    // meanwhile.
    std::map<std::string_view, int> firstRow;
    for (int r = 1; r < table.GetRowCount() && key >= 0; ++r) {
        const std::string_view name = table.GetRow(r).GetCellAt(key).View();
        const auto [first, isFirst] = firstRow.emplace(name, r);
        if (!name.empty() && !isFirst)
            report(r, ": \"" + std::string(name) + "\" is the name of line " + std::to_string(first->second + 1) +
                          " too; the crowd takes only the first");
    }
}

int LoadCrowdCharacterTable(const std::string& folder)
{
    CrowdTableState& state = CrowdTables();
    // Stored before the read, so the folder is set even when the table cannot be read and the rows
    // stay as they were.
    state.characters = folder;
    CsvTable table;
    std::string why;
    if (!ReadCrowdTable(table, folder + "Characters.csv", &why)) {
        ReportUnreadCrowdTable(folder + "Characters.csv", why);
        return static_cast<int>(state.characterRows.size());
    }

    // Only the first weight column is found by name. The others are taken by position, so the ten
    // must stand side by side in order: an index of 4 means columns 4 to 13. Without it each
    // weight stays 0.
    const int firstWeight = table.GetColumnIndex("Distribution01");
    std::vector<int> weights;
    for (int j = 0; j < kCrowdDistributionColumns && firstWeight >= 0; ++j)
        weights.push_back(firstWeight + j);
    ReportCrowdCells(table, folder + "Characters.csv", weights, nullptr,
                     {"WalkSpeedMultiplier", "RunSpeedMultiplier"});
    // Weights add up in 64 bits: a thousand times a large weight overflows
    // an int.
    std::array<int64_t, kCrowdDistributionColumns> totals{};
    std::set<std::string> triedNames, triedFiles;
    for (int r = 1; r < table.GetRowCount(); ++r) {
        CharacterTableRow row;
        row.fileName = table.GetRow(r).GetCell("Filename").ToStdString();
        // A negative weight counts as 0, so it cannot shrink the column's total or give a negative
        // share.
        for (int j = 0; j < kCrowdDistributionColumns && firstWeight >= 0; ++j)
            row.distribution[j] = std::max(table.GetInt(r, firstWeight + j), 0);
        row.walkSpeedMultiplier = CrowdCellFloat(table, r, "WalkSpeedMultiplier");
        row.runSpeedMultiplier = CrowdCellFloat(table, r, "RunSpeedMultiplier");
        if (!IsSafeCrowdFileName(row.fileName))
            continue;
        const std::string path = folder + "HIGH\\" + row.fileName + ".chf";
        // A file a row named before loads to the same template name, which
        // the table already holds or refused: reading it again for each of
        // thousands of rows took most of a large table's load.
        // The same name is not looked up on disk again.
        if (!triedNames.insert(path).second)
            continue;
        // Catches different names that lead to one file on disk. A path that does not resolve
        // still goes on to LoadTemplate, which decides whether the row is kept.
        const std::optional<std::filesystem::path> file = ResolveEngineFile(path.c_str(), 0);
        if (file && !triedFiles.insert(file->string()).second)
            continue;
        Actor2DTemplate* loaded = Actor2DManager::Get()->LoadTemplate(path.c_str());
        if (!loaded)
            continue;
        row.actorTemplate = loaded;
        row.modelName = loaded->GetName();
        // The key is the template's own name, not the table's file name. When two files give the
        // same name the first row stays, and the later one must skip the totals below.
        const auto [it, added] = state.characterRows.emplace(row.modelName, row);
        if (!added)
            continue;
        for (int j = 0; j < kCrowdDistributionColumns; ++j)
            totals[j] += it->second.distribution[j];
    }
    for (auto& [name, row] : state.characterRows) {
        for (int j = 0; j < kCrowdDistributionColumns; ++j) {
            // Integer division rounds down: weights 30 and 90 total 120 and become 250 and 750,
            // but three weights of 1 become 333 each, 999 in all. A column with no weight gives 0
            // instead of dividing by zero. The product is taken in 64 bits before narrowing.
            row.distribution[j] =
                totals[j] < 1 ? 0 : static_cast<int32_t>(int64_t{row.distribution[j]} * 1000 / totals[j]);
        }
    }
    return static_cast<int>(state.characterRows.size());
}

int LoadCrowdVehicleTable(const std::string& folder)
{
    CrowdTableState& state = CrowdTables();
    state.vehicles = folder;
    CsvTable table;
    std::string why;
    if (!ReadCrowdTable(table, folder + "Vehicles.csv", &why)) {
        ReportUnreadCrowdTable(folder + "Vehicles.csv", why);
        return static_cast<int>(state.vehicleRows.size());
    }
    ReportCrowdCells(table, folder + "Vehicles.csv", {table.GetColumnIndex("Distribution")}, "Name",
                     {"Speed", "Radius"});
    Object3DManager* models = Object3DManager::Get();
    for (int r = 1; r < table.GetRowCount(); ++r) {
        const CsvRow& cells = table.GetRow(r);
        const std::string name = cells.GetCell("Name").ToStdString();
        const std::string fileName = cells.GetCell("Filename").ToStdString();
        // Tests the rows kept so far, so a name whose earlier row was dropped is still free here.
        if (state.vehicleRows.count(name) != 0 || !IsSafeCrowdFileName(fileName))
            continue;
        // Held by a unique_ptr so that the early exits below free the row; the map takes it over
        // only once the model is ready.
        auto row = std::make_unique<VehicleTableRow>();
        row->name = name;
        row->modelPath = folder + fileName + ".nif";
        row->speed = CrowdCellFloat(table, r, "Speed");
        // Kept as read, with neither the clamp nor the scaling the character weights get.
        row->distribution = table.GetInt(r, "Distribution");
        row->radius = CrowdCellFloat(table, r, "Radius");
        // Covers a missing size as well as a tiny one: 0 and 1.0 both become 5.0, while 1.5 stays.
        if (row->radius <= 1.0f)
            row->radius = 5.0f;
        // The clone below takes the most recent model, so no other load may come between the two
        // calls.
        if (models->LoadFile(row->modelPath.c_str()) <= 0)
            continue;
        NiPointer<CObject3D> model = models->CloneMostRecent();
        if (!model)
            continue;
        // Adds one flag and keeps the others. The cast is there because the OR yields an int.
        model->SetFlags(static_cast<uint16_t>(model->GetFlags() | NiAVObject::SELECTIVE_XFORMS));
        row->model = static_cast<CObject3D*>(model);
        // The name was found absent above, so the insert takes place and the released pointer has
        // an owner.
        state.vehicleRows.emplace(name, row.release());
    }
    return static_cast<int>(state.vehicleRows.size());
}

void ClearCrowdCharacterTable()
{
    CrowdTableState& state = CrowdTables();
    state.characters.clear();
    state.characterRows.clear();
    // Rows go before the templates they point to, so the table never holds a pointer to a released
    // one.
    Actor2DManager::Get()->ReleaseTemplates();
}

void ClearCrowdVehicleTable()
{
    CrowdTableState& state = CrowdTables();
    state.vehicles.clear();
    // Clearing the map would drop only the pointers, so each row is deleted first.
    for (auto& [name, row] : state.vehicleRows)
        delete row;
    state.vehicleRows.clear();
}

// The pointer leads into the table itself: later inserts do not move it, but
// ClearCrowdCharacterTable ends its life.
const CharacterTableRow* FindCharacterRow(const std::string& modelName)
{
    const auto& rows = CrowdTables().characterRows;
    const auto it = rows.find(modelName);
    return it == rows.end() ? nullptr : &it->second;
}

const std::map<std::string, CharacterTableRow>& CrowdCharacterTable() { return CrowdTables().characterRows; }
const std::map<std::string, VehicleTableRow*>& CrowdVehicleTable() { return CrowdTables().vehicleRows; }

std::vector<std::string> CrowdCellReports()
{
    // Gathers a copy, table by table in path order. The clears leave these lines in place, so they
    // can be read after the tables are gone.
    std::vector<std::string> all;
    for (const auto& [table, lines] : CrowdTables().cellReports)
        all.insert(all.end(), lines.begin(), lines.end());
    return all;
}

const std::string& CrowdCharacterTableFolder() { return CrowdTables().characters; }
const std::string& CrowdVehicleTableFolder() { return CrowdTables().vehicles; }
