// Parses arbitrary bytes as a CSV table in each dialect and reads it back
// through every lookup, checking the table's shape and that its memory stays
// within four times the input's bytes, whatever the lines' widths.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "CsvTable.h"

namespace {

void Check(bool ok)
{
    if (!ok)
        std::abort();
}

using Rows = std::vector<std::vector<std::string>>;

// The parsing rules written plainly, one byte at a time, to hold the fast
// parser to them. False when the text is refused (a zero byte, a line past
// the limit). `columns` becomes the widest line's cell count.
bool Reference(const uint8_t* data, size_t size, char separator, char quote, Rows& rows, size_t* columns,
               std::vector<size_t>* widths)
{
    widths->clear();
    std::string text(reinterpret_cast<const char*>(data), size);
    if (text.rfind("\xEF\xBB\xBF", 0) == 0)
        text.erase(0, 3);
    rows.clear();
    *columns = 0;
    if (text.find('\0') != std::string::npos)
        return false;
    // Lines end in LF, CR LF or a lone CR.
    std::vector<std::string> lines;
    size_t pos = 0;
    while (pos < text.size()) {
        const size_t end = text.find_first_of("\r\n", pos);
        lines.push_back(text.substr(pos, end == std::string::npos ? std::string::npos : end - pos));
        if (lines.back().size() > size_t(CsvTable::kMaxLineLength))
            return false;
        if (end == std::string::npos)
            break;
        pos = end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
    }
    for (const std::string& line : lines) {
        std::vector<std::string> cells;
        std::string cell;
        bool inQuotes = false;
        auto finish = [&] {
            for (size_t at = cell.find("<CR>"); at != std::string::npos; at = cell.find("<CR>", at + 1))
                cell.replace(at, 4, "\n");
            cells.push_back(cell);
            cell.clear();
        };
        for (size_t i = 0; i < line.size(); ++i) {
            const char c = line[i];
            if (static_cast<unsigned char>(c) < 32)
                break;
            if (c == quote) {
                if (i + 1 < line.size() && line[i + 1] == quote) {
                    cell += quote;
                    ++i;
                } else {
                    inQuotes = !inQuotes;
                }
            } else if (c == separator && !inQuotes) {
                finish();
            } else {
                cell += c;
            }
        }
        finish();
        *columns = std::max(*columns, cells.size());
        widths->push_back(cells.size());
        // Rows keep only their own cells: the padding a wide row implies
        // would cost rows x columns.
        while (!cells.empty() && cells.back().empty())
            cells.pop_back();
        rows.push_back(cells);
    }
    return true;
}

// A table's memory: four bytes per input byte, and a little for itself.
constexpr size_t kMemorySlack = 4096;

// How many rows are looked up by their first cell.
constexpr int kFindRows = 64;

const std::string& CellOf(const Rows& rows, int r, int c)
{
    static const std::string empty;
    const auto& row = rows[size_t(r)];
    return size_t(c) < row.size() ? row[size_t(c)] : empty;
}

void Exercise(const uint8_t* data, size_t size, char separator, char quote)
{
    CsvTable t;
    t.m_cSeparator = separator;
    t.m_cQuote = quote;
    Rows expected;
    size_t width = 0;
    std::vector<size_t> widths;
    const bool taken = Reference(data, size, separator, quote, expected, &width, &widths);
    Check(t.Parse(reinterpret_cast<const char*>(data), size) == taken);
    Check(t.GetMemoryBytes() <= 4 * size + kMemorySlack);
    // A refused text leaves the table empty and says why.
    if (!taken) {
        Check(t.GetRowCount() == 0 && !t.GetProblem().empty());
        return;
    }

    const int rows = t.GetRowCount();
    const int columns = t.GetColumnCount();
    Check((rows == 0) == (columns == 0));
    Check(expected.size() == size_t(rows));
    Check(width == size_t(columns));
    // The header's width as written, and every line of another width, the
    // first of them by line and cells.
    Check(t.GetHeaderWidth() == (rows > 0 ? int32_t(widths[0]) : 0));
    size_t other = 0;
    for (size_t line = 1; line < widths.size(); ++line) {
        if (widths[line] == widths[0])
            continue;
        if (other < t.GetOtherWidths().size())
            Check(t.GetOtherWidths()[other].line == int32_t(line + 1) &&
                  t.GetOtherWidths()[other].cells == int32_t(widths[line]));
        ++other;
    }
    Check(t.GetOtherWidthCount() == int32_t(other));
    Check(t.GetOtherWidths().size() == std::min(other, CsvTable::kNotedWidths));
    for (int r = -1; r <= rows; ++r) {
        const CsvRow& row = t.GetRow(r);
        Check(r >= 0 && r < rows ? row.GetCellCount() == columns : &row == &CsvRow::Empty());
        // Each row's own cells, the first missing one, and the last column:
        // the checks stay in proportion to the input.
        std::vector<int> probes = {-1, columns - 1, columns};
        const int own = r >= 0 && r < rows ? int(expected[size_t(r)].size()) : 0;
        for (int c = 0; c <= own; ++c)
            probes.push_back(c);
        for (int c : probes) {
            const ZqString& cell = row.GetCellAt(c);
            if (r >= 0 && r < rows && c >= 0 && c < columns) {
                Check(cell.View() == CellOf(expected, r, c));
                Check(t.GetInt(r, c) == cell.ToInt());
                Check(t.GetFloat(r, c) == cell.ToFloat() || cell.ToFloat() != cell.ToFloat());
            } else {
                Check(&cell == &CsvRow::EmptyCell());
                Check(t.GetInt(r, c) == 0);
            }
            for (char ch : cell.View())
                Check(static_cast<unsigned char>(ch) >= 32 || ch == '\n');
        }
        // FindRow scans the rows: looked up for the first rows only, the
        // checks stay in proportion to the input.
        if (row.GetCellCount() > 0 && r < kFindRows) {
            const ZqString& first = row.GetCellAt(0);
            const CsvRow& found = t.FindRow(first.CStr());
            Check(&found == &CsvRow::Empty() || found.FirstCellEquals(first.CStr()));
            Check(row.FindCell(first.CStr()) == 0);
        }
    }
    if (rows > 0) {
        const CsvRow& header = t.GetRow(0);
        for (int c = 0; c < columns && c < 64; ++c) {
            const char* name = header.GetCellAt(c).CStr();
            const int index = t.GetColumnIndex(name);
            Check(index >= 0 && index <= c);
            Check(index == header.FindCell(name));
            t.GetRow(rows - 1).GetCell(name);
            t.GetInt(rows - 1, name);
            t.GetFloat(rows - 1, name);
        }
    }
    CsvTable copy(t);
    Check(copy.GetRowCount() == rows);
    if (rows > 0) {
        CsvRow kept = t.GetRow(rows - 1);
        Check(kept.GetCellCount() == columns);
        Check(kept.GetCellAt(0).View() == CellOf(expected, rows - 1, 0));
    }
}

}  // namespace

// Inputs up to 1 MB: enough for a wide header over many empty lines, or
// many short lines, the shapes that cost the most memory per byte.
constexpr size_t kMaxInput = size_t(1) << 20;

// libFuzzer's own length limit follows the largest seed unless it is given;
// it is raised to the entry's limit.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static std::vector<char*> args;
    static char maxLen[] = "-max_len=1048576";
    for (int i = 0; i < *argc; ++i)
        if (std::strncmp((*argv)[i], "-max_len=", 9) == 0)
            return 0;
    args.assign(*argv, *argv + *argc);
    args.push_back(maxLen);
    args.push_back(nullptr);
    *argc += 1;
    *argv = args.data();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > kMaxInput)
        return 0;
    Exercise(data, size, ',', '"');
    Exercise(data, size, ',', '|');
    Exercise(data, size, '|', '"');
    return 0;
}
