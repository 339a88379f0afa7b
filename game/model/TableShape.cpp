// The columns the game reads from each table and the check of a loaded
// table's header and rows against them.
#include "TableShape.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <map>
#include <set>

#include "CsvTable.h"
#include "DataReports.h"

namespace model {
namespace {

struct TableColumns {
    std::string_view table;
    std::initializer_list<std::string_view> columns;
};

#define VLTR_CULTURAL_LABELS "CULTURAL_LABEL1", "CULTURAL_LABEL2", "CULTURAL_LABEL3", "CULTURAL_LABEL4", "CULTURAL_LABEL5"
#define VLTR_PERSON_SUPPORT                                                                                       \
    "Movement Support Legitimacy", "Movement Support Financial Gain", "Regime Support Legitimacy",               \
        "Regime Support Financial Gain"

// What the readers of the scenario form, the message system and the tactic
// tables look up by name. Columns a reader does without by design are left
// out: "BuildingID" (the economic weight stands in), the tactic table's own
// (an empty or missing cell keeps the tactic's default), the policy columns
// (checked against the scenario's policies), and the key cells that are
// found by their place ("Tag").
const TableColumns kTables[] = {
    {"AllowedTactics.csv", {"Name", "Allowed"}},
    {"characters.csv",
     {"Name",
      "Sex",
      "Age",
      "Ambition",
      "Public Profile",
      "DESCRIPTION",
      "Title",
      "Domestic Opinion Sensitivity",
      "Foreign Opinion Sensitivity",
      "Violence Intolerance",
      "Violence Unwillingness",
      "Sense of Civic Duty",
      "Will",
      "Domestic or Foreign",
      "LockAllegiance",
      "Country Name",
      "Leadership Style",
      "Public Influence",
      "FACE_FILENAME",
      "Economic Well-Being",
      "Fear",
      "Enthusiasm",
      "Starting Location",
      "Key Policies",
      VLTR_PERSON_SUPPORT,
      "Status",
      VLTR_CULTURAL_LABELS,
      "Skills",
      "Personal Qualities",
      "Category",
      "Associated Group"}},
    {"groups.csv",
     {"Name",
      "ShortName",
      "Acronym",
      "Notes",
      "Leader",
      "Economic Well-Being",
      "Pillar of Support",
      "LockAllegiance",
      "Sense of Civic Duty",
      "Support and Logistics",
      "Nonviolent Intervention",
      "Repression",
      "Political",
      "Money",
      "People",
      "Public Influence",
      "Domestic or Foreign",
      "Country Name",
      "Violence Intolerance",
      "Violence Unwillingness",
      "Base Points",
      "Fear",
      "Enthusiasm",
      "ImageFilename",
      "ImageFilenameSmall",
      "Category",
      "Key Policies",
      VLTR_PERSON_SUPPORT,
      VLTR_CULTURAL_LABELS}},
    {"alliances.csv",
     {"Name", "ShortName", "Acronym", "Leader", "Government", "Communications Efficiency", "Communications Security",
      "Notes", "DMS", "PlayerControlled", "ImageFilename", "ImageFilenameMedium", "ImageFilenameSmall",
      "ImageFilenameTiny", "ImageFilenameGraffiti", "Collapse Threshold", "Key Policies"}},
    {"Names.csv", {"Female", "Male", "Surnames"}},
    {"Buildings.csv",
     {"Name", "ShortName", "Acronym", "Economic Significance", "Category", "ImageFilename", "3Dtag", "CityName",
      "Resilience", "Group"}},
    {"Neighborhoods.csv",
     {"Name", "Fear", "Enthusiasm", "Economic Well-Being", "Literacy", "Unemployment", "Health", "CityName",
      "PopulationPercent", VLTR_CULTURAL_LABELS, "Movement Support Legitimacy", "Regime Support Legitimacy",
      "Label3D"}},
    {"ReasonList.csv", {"Text"}},
    {"Scenario.csv",
     {"Scenario Name", "Starting Month", "Starting Day", "Starting Year", "MaxDays", "CountryName", "Unemployment",
      "Inflation", "MapFile", "AI"}},
    {"Cities.csv", {"Name", "MapFileName", "IMFName"}},
    {"Policies.csv",
     {"ID", "Name", "Included", "Category", "Red", "Orange", "Yellow", "Light Green", "Dark Green", "Tooltip"}},
    {"Objectives.csv", {"Description", "ScriptFilename", "CompletedMessage"}},
    {"IMFs.csv",
     {"Name", "ShortName", "Acronym", "Economic Significance", "Category", "ImageFilename", "Resilience", "Group"}},
    {"Regions.csv",
     {"Name", "Fear", "Enthusiasm", "Economic Well-Being", "Literacy", "Unemployment", "PercentOfPopulation",
      VLTR_CULTURAL_LABELS, "Movement Support Legitimacy", "Regime Support Legitimacy"}},
    {"VictoryConditions.csv",
     {"Description", "SuccessText", "FailureText", "ScriptFilename", "AchievementText", "Designer Priority",
      "GameEnd"}},
    {"ScenarioMessages.csv", {"MessageStub", "MessageText", "Broadcast", "Urgency", "Headline"}},
    {"GenericMessages.csv", {"MessageStub", "MessageText", "Broadcast", "Urgency", "Headline"}},
    {"VignetteText.csv", {"Message"}},
    {"SurveyOpinion.csv", {"PatternName", "-2", "-1", "0", "1", "2"}},
    {"AITacticWeights.csv", {"TacticName"}},
    {"Tactics.csv", {"Name"}},
};

#undef VLTR_CULTURAL_LABELS
#undef VLTR_PERSON_SUPPORT

// The columns each table's reader takes as whole numbers (flags included).
// Read as atoi would, "1x0" would be 1 and "99999999999" the largest int:
// a value other than the author wrote, so such a cell is refused.
const TableColumns kWholeNumberColumns[] = {
    {"AllowedTactics.csv", {"Allowed"}},
    {"characters.csv",
     {"Sex", "Ambition", "Public Profile", "Domestic Opinion Sensitivity", "Foreign Opinion Sensitivity",
      "Violence Intolerance", "Violence Unwillingness", "Sense of Civic Duty", "Will", "LockAllegiance",
      "Public Influence", "Economic Well-Being", "Fear", "Enthusiasm"}},
    {"groups.csv",
     {"Economic Well-Being", "Pillar of Support", "LockAllegiance", "Sense of Civic Duty", "Support and Logistics",
      "Nonviolent Intervention", "Repression", "Political", "Money", "People", "Public Influence",
      "Violence Intolerance", "Violence Unwillingness", "Base Points", "Fear", "Enthusiasm"}},
    {"alliances.csv",
     {"Government", "Communications Efficiency", "Communications Security", "DMS", "PlayerControlled",
      "Collapse Threshold"}},
    {"Buildings.csv", {"Economic Significance", "Resilience", "BuildingID"}},
    {"Neighborhoods.csv", {"Fear", "Enthusiasm", "Economic Well-Being", "Literacy", "Unemployment", "Health"}},
    {"Scenario.csv", {"Starting Month", "Starting Day", "Starting Year", "MaxDays", "Unemployment", "Inflation"}},
    {"Policies.csv", {"ID", "Included"}},
    {"IMFs.csv", {"Economic Significance", "Resilience"}},
    {"Regions.csv", {"Fear", "Enthusiasm", "Economic Well-Being", "Literacy", "Unemployment"}},
    {"VictoryConditions.csv", {"Designer Priority", "GameEnd"}},
    {"ScenarioMessages.csv", {"Urgency"}},
    {"GenericMessages.csv", {"Urgency"}},
    {"SurveyOpinion.csv", {"-2", "-1", "0", "1", "2"}},
    {"Tactics.csv",
     {"Cost_Money", "Cost_Manpower", "Visibility", "ViolenceLevel", "MinimumFocus", "PersuasionTime",
      "EnthusiasmCost", "Default_Prep", "Default_Exec", "Default_Money", "Default_People", "Enthusiasm"}},
};

// The tables whose rows the game finds by the name in a column (no column
// name: the first cell, found by its place): a second row of the same name
// is either never found or overrides the first.
enum class Repeat { FirstFound, LaterWins };
struct KeyedTable {
    std::string_view table;
    std::string_view column;
    Repeat repeat;
};
const KeyedTable kKeyedTables[] = {
    {"characters.csv", "Name", Repeat::FirstFound},
    {"groups.csv", "Name", Repeat::FirstFound},
    {"alliances.csv", "Name", Repeat::FirstFound},
    {"Buildings.csv", "Name", Repeat::FirstFound},
    {"Neighborhoods.csv", "Name", Repeat::FirstFound},
    {"Regions.csv", "Name", Repeat::FirstFound},
    {"IMFs.csv", "Name", Repeat::FirstFound},
    {"Cities.csv", "Name", Repeat::FirstFound},
    {"AllowedTactics.csv", "Name", Repeat::LaterWins},
    {"Tactics.csv", "Name", Repeat::LaterWins},
    {"SurveyOpinion.csv", "PatternName", Repeat::LaterWins},
    {"AITacticWeights.csv", "TacticName", Repeat::LaterWins},
    {"ScenarioMessages.csv", "", Repeat::FirstFound},
    {"GenericMessages.csv", "", Repeat::FirstFound},
    {"ReasonList.csv", "", Repeat::FirstFound},
    {"VignetteText.csv", "", Repeat::FirstFound},
};

bool SameName(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

std::string Quoted(std::string_view name)
{
    std::string out = "\"";
    out += name;
    out += '"';
    return out;
}

std::string RowText(const std::string& shown, int32_t line, int32_t cells, int32_t header)
{
    std::string text = "Table " + shown + ", line " + std::to_string(line) + ": " + std::to_string(cells) +
                       (cells == 1 ? " cell" : " cells") + " where its header has " + std::to_string(header) +
                       "; the cells are read in their order, ";
    const int32_t n = cells < header ? header - cells : cells - header;
    if (cells < header)
        return text + "the last " + std::to_string(n) + " of the header's columns as empty";
    return text + "the last " + std::to_string(n) + (n == 1 ? " is" : " are") + " not read";
}

std::string_view WithoutTrailingBlanks(std::string_view text)
{
    const size_t end = text.find_last_not_of(" \t");
    return end == std::string_view::npos ? std::string_view() : text.substr(0, end + 1);
}

// The attitude table is read by place: row r holds the attitudes of the
// label that the header names in column r. A row that names another label
// than its column (two columns swapped, say) would give every attitude of
// both labels to the other one.
void CheckLabelOrder(const CsvTable& table, const std::string& shown, std::vector<std::string>& header)
{
    constexpr int kLabels = 17;
    const CsvRow& names = table.GetRow(0);
    const int last = std::min({table.GetRowCount() - 1, names.GetCellCount() - 1, kLabels});
    for (int r = 1; r <= last; ++r) {
        const std::string_view column = WithoutTrailingBlanks(names.GetCellAt(r).View());
        const std::string_view row = WithoutTrailingBlanks(table.GetRow(r).GetCellAt(0).View());
        if (column.empty() || row.empty() || SameName(column, row))
            continue;
        header.push_back("Table " + shown + ", line " + std::to_string(r + 1) + ", column 1: " + Quoted(row) +
                         " where the header's column " + std::to_string(r + 1) + " is " + Quoted(column) +
                         "; the rows must name the labels in the header's order");
    }
}

std::string_view BaseName(std::string_view fileName)
{
    const size_t slash = fileName.find_last_of("/\\");
    return slash == std::string_view::npos ? fileName : fileName.substr(slash + 1);
}

// Calls `check` with every row that is judged by its header: a row of
// another width is told as such, its cells standing in other columns than
// the header's. Past the lines noted one by one, any row may be one.
template <class Fn>
void ForRowsOfHeaderWidth(const CsvTable& table, Fn&& check)
{
    std::set<int32_t> otherWidth;
    for (const CsvTable::OtherWidth& other : table.GetOtherWidths())
        otherWidth.insert(other.line);
    const int32_t unnotedFrom = table.GetOtherWidthCount() > static_cast<int32_t>(otherWidth.size())
                                    ? table.GetOtherWidths().back().line
                                    : table.GetRowCount() + 1;
    for (int r = 1; r < table.GetRowCount(); ++r) {
        const int32_t line = r + 1;
        if (line <= unnotedFrom && otherWidth.count(line) == 0)
            check(r);
    }
}

void CheckWholeNumberCell(const CsvTable& table, const std::string& shown, int row, int column,
                          std::vector<std::string>& found)
{
    const std::string why = CsvWholeNumberProblem(table.GetRow(row).GetCellAt(column).View());
    if (why.empty())
        return;
    const std::string_view name = table.GetRow(0).GetCellAt(column).View();
    found.push_back("Table " + shown + ", line " + std::to_string(row + 1) + ", column " +
                    (name.empty() ? std::to_string(column + 1) : Quoted(name)) + ": " + why);
}

void CheckWholeNumbers(const CsvTable& table, const std::string& shown, std::vector<std::string>& found)
{
    // The attitude table is read by place: its 17 labels' rows and columns.
    if (SameName(BaseName(shown), "CultAttTable.csv")) {
        constexpr int kLabels = 17;
        ForRowsOfHeaderWidth(table, [&](int r) {
            for (int c = 1; c <= kLabels && r <= kLabels; ++c)
                CheckWholeNumberCell(table, shown, r, c, found);
        });
        return;
    }
    std::vector<std::string> columns;
    for (const TableColumns& t : kWholeNumberColumns) {
        if (SameName(t.table, BaseName(shown)))
            columns.assign(t.columns.begin(), t.columns.end());
    }
    found = CheckWholeNumberColumns(table, shown, columns);
}

void CheckRepeatedNames(const CsvTable& table, const std::string& shown, std::vector<std::string>& found)
{
    for (const KeyedTable& t : kKeyedTables) {
        if (!SameName(t.table, BaseName(shown)))
            continue;
        const int index = t.column.empty() ? 0 : table.GetColumnIndex(std::string(t.column).c_str());
        if (index < 0)
            return;
        std::map<std::string_view, int> firstLine;
        for (int r = 1; r < table.GetRowCount(); ++r) {
            const std::string_view name = table.GetRow(r).GetCellAt(index).View();
            if (name.empty())
                continue;
            const auto [first, isFirst] = firstLine.emplace(name, r + 1);
            if (isFirst)
                continue;
            found.push_back("Table " + shown + ", line " + std::to_string(r + 1) + ": " + Quoted(name) +
                            " is the name of line " + std::to_string(first->second) + " too; " +
                            (t.repeat == Repeat::FirstFound ? "the game finds only the first"
                                                            : "the later row's values win"));
        }
        return;
    }
}

}  // namespace

std::vector<std::string_view> ColumnsReadFrom(std::string_view fileName)
{
    const size_t slash = fileName.find_last_of("/\\");
    const std::string_view base = slash == std::string_view::npos ? fileName : fileName.substr(slash + 1);
    for (const TableColumns& t : kTables) {
        if (SameName(t.table, base))
            return {t.columns.begin(), t.columns.end()};
    }
    return {};
}

std::string ShownTableName(std::string name)
{
    std::replace(name.begin(), name.end(), '\\', '/');
    // The shared tables are named from a scenario's folder ("Scenarios/
    // Sample/../Tactics.csv"): shown where they lie.
    if (name.find("/..") != std::string::npos || name.find("./") != std::string::npos)
        name = std::filesystem::path(name).lexically_normal().generic_string();
    return name;
}

TableShapeProblems CheckTableShape(const CsvTable& table, const std::string& shown)
{
    TableShapeProblems found;
    if (table.GetRowCount() == 0)
        return found;  // an empty or missing table is told by its reader
    const CsvRow& header = table.GetRow(0);
    for (const std::string_view column : ColumnsReadFrom(shown)) {
        const std::string name(column);
        const int first = table.GetColumnIndex(name.c_str());
        if (first < 0) {
            // Said as it is, not what the game makes of it: the editor
            // refuses such a table where the game reads on.
            found.header.push_back("Table " + shown + ", line 1: no column " + Quoted(column) +
                                   ", which the game reads");
            continue;
        }
        for (int c = first + 1; c < header.GetCellCount(); ++c) {
            if (header.GetCellAt(c).View() == column)
                found.header.push_back("Table " + shown + ", line 1, column " + std::to_string(c + 1) + ": " +
                                       Quoted(column) + " names column " + std::to_string(first + 1) + " again");
        }
    }
    if (SameName(BaseName(shown), "CultAttTable.csv"))
        CheckLabelOrder(table, shown, found.header);
    CheckWholeNumbers(table, shown, found.numbers);
    CheckRepeatedNames(table, shown, found.names);
    const int32_t width = table.GetHeaderWidth();
    const std::vector<CsvTable::OtherWidth>& other = table.GetOtherWidths();
    for (size_t i = 0; i < other.size() && i < kToldRowWidths; ++i)
        found.rows.push_back(RowText(shown, other[i].line, other[i].cells, width));
    const int32_t more = table.GetOtherWidthCount() - static_cast<int32_t>(std::min(other.size(), kToldRowWidths));
    if (more > 0)
        found.rows.push_back("Table " + shown + ": " + std::to_string(more) + " more " +
                             (more == 1 ? "line has" : "lines have") + " a number of cells other than its header's " +
                             std::to_string(width));
    return found;
}

std::vector<std::string> CheckWholeNumberColumns(const CsvTable& table, const std::string& shown,
                                                 const std::vector<std::string>& columns)
{
    std::vector<std::string> found;
    for (const std::string& column : columns) {
        const int index = table.GetColumnIndex(column.c_str());
        if (index < 0)
            continue;  // told by the header's check
        ForRowsOfHeaderWidth(table, [&](int r) { CheckWholeNumberCell(table, shown, r, index, found); });
    }
    return found;
}

void ReportTableShape(const CsvTable& table, const std::string& shown)
{
    const TableShapeProblems found = CheckTableShape(table, shown);
    for (const std::string& text : found.header)
        ReportUnreadable(text);
    for (const std::string& text : found.numbers)
        ReportUnreadable(text);
    for (const std::string& text : found.rows)
        ReportTableLine(text);
    for (const std::string& text : found.names)
        ReportTableLine(text);
}

bool ReadCheckedTable(CsvTable& table, const std::string& file, const std::string& shown)
{
    table.SetRowLimit(kMaxTableRows);
    errno = 0;
    const bool read = table.LoadFile(file.c_str());
    const int why = errno;
    if (!read && table.GetProblem().empty()) {
        ReportUnreadable("Table " + shown + " cannot be read" +
                         (why ? std::string(": ") + std::strerror(why) : std::string()));
        return false;
    }
    return ReportReadTable(table, read, shown);
}

bool ReportReadTable(const CsvTable& table, bool read, const std::string& shown)
{
    if (!read) {
        // Refused whole (a NUL byte, an over-long line, too many rows): the
        // editor must not take the table form without it.
        ReportUnreadable("Table " + shown + ": " + table.GetProblem() + "; the table is not read");
        return false;
    }
    // An empty file lacks every column the game reads, as a header without
    // them does.
    if (table.GetRowCount() == 0 && !ColumnsReadFrom(shown).empty()) {
        ReportUnreadable("Table " + shown + " is empty: it has no header row with the columns the game reads");
        return true;
    }
    const CsvTable::Unreadable& broken = table.GetUnreadable();
    if (broken.line > 0)
        ReportUnreadable("Table " + shown + ": line " + std::to_string(broken.line) + ", column " +
                         std::to_string(broken.column) + ": " + broken.reason);
    ReportTableShape(table, shown);
    return true;
}

}  // namespace model
