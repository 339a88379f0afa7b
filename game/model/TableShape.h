// The shape of the tables the game reads: the columns it reads from each,
// by the table's file name, and the rows it may hold. The game and the
// editor read every table through the same check, so that a header that
// lacks a column or names one twice, or a row of another width, is told
// alike in both.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class CsvTable;

namespace model {

// Rows a table may hold after its header: far above what a scenario
// makes, and the records scripts may add of each kind.
inline constexpr int32_t kMaxTableRows = 10000;
// Lines of other width told one by one for each table; the rest are counted.
inline constexpr size_t kToldRowWidths = 10;

// The columns the game reads by name from the table of that file name
// (compared without regard to case, any folder in front); empty for a table
// it reads by position or does not know.
std::vector<std::string_view> ColumnsReadFrom(std::string_view fileName);

// A data name as the messages show it: '/' between its folders, a folder
// and a ".." after it left out.
std::string ShownTableName(std::string name);

struct TableShapeProblems {
    // A column the game reads that the header lacks or names twice: the
    // table is read anyway, those cells as the game finds them.
    std::vector<std::string> header;
    // Lines whose number of cells differs from the header's.
    std::vector<std::string> rows;
    // Cells the game reads as whole numbers that hold none, or one past
    // its 32-bit integers: the table is not read as written.
    std::vector<std::string> numbers;
    // Rows that repeat the name an earlier row holds in the column the
    // game finds rows by: read, but one of them never found as itself.
    std::vector<std::string> names;
};
// The problems of a loaded table, each a whole message naming `shown`, the
// line and the column.
TableShapeProblems CheckTableShape(const CsvTable& table, const std::string& shown);

// The cells of `columns` (those the table has) that hold no whole number,
// each a whole message naming `shown`, the line and the column, as
// CheckTableShape tells them; for columns a table names by the scenario's
// own words (its policies).
std::vector<std::string> CheckWholeNumberColumns(const CsvTable& table, const std::string& shown,
                                                 const std::vector<std::string>& columns);

// Reports what CheckTableShape finds: a header problem or a cell that is no
// number as a table the editor cannot take as written, a row or a repeated
// name as a note for the game's log and the editor's worklist.
void ReportTableShape(const CsvTable& table, const std::string& shown);

// Reads a table the game uses from `file` (a resolved path), shown as
// `shown`: at most kMaxTableRows rows; a table refused whole, a line read
// only in part and the shape's problems are reported. False when the table
// was not read.
bool ReadCheckedTable(CsvTable& table, const std::string& file, const std::string& shown);
// The same for a table already loaded or parsed (`read` what that load
// answered, with the row limit set): its refusal, a broken line and its
// shape are reported. False when it was refused.
bool ReportReadTable(const CsvTable& table, bool read, const std::string& shown);

}  // namespace model
