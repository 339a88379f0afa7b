// Parses arbitrary bytes as a CSV table in each dialect and reads it back
// through every lookup, checking the table's shape on the way.
#include <cstdint>
#include <cstdlib>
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
// parser to them.
Rows Reference(const uint8_t* data, size_t size, char separator, char quote)
{
    std::string text(reinterpret_cast<const char*>(data), size);
    text = text.substr(0, text.find('\0'));
    Rows rows;
    size_t columns = 0;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t lf = text.find('\n', pos);
        std::string line = text.substr(pos, lf == std::string::npos ? std::string::npos : lf - pos);
        const bool last = lf == std::string::npos || line.size() > size_t(CsvTable::kMaxLineLength);
        if (line.size() > size_t(CsvTable::kMaxLineLength))
            line.resize(size_t(CsvTable::kMaxLineLength));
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
        if (columns == 0)
            columns = cells.size();
        if (cells.size() > columns) {
            for (auto& row : rows)
                row.resize(cells.size());
            columns = cells.size();
        }
        cells.resize(columns);
        rows.push_back(cells);
        if (last)
            break;
        pos = lf + 1;
    }
    return rows;
}

void Exercise(const uint8_t* data, size_t size, char separator, char quote)
{
    CsvTable t;
    t.m_cSeparator = separator;
    t.m_cQuote = quote;
    Check(t.Parse(reinterpret_cast<const char*>(data), size));

    const int rows = t.GetRowCount();
    const int columns = t.GetColumnCount();
    Check((rows == 0) == (columns == 0));
    const Rows expected = Reference(data, size, separator, quote);
    Check(expected.size() == size_t(rows));
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            Check(t.GetRow(r).GetCellAt(c).View() == expected[size_t(r)][size_t(c)]);
    for (int r = -1; r <= rows; ++r) {
        const CsvRow& row = t.GetRow(r);
        Check(r >= 0 && r < rows ? row.GetCellCount() == columns : &row == &CsvRow::Empty());
        for (int c = -1; c <= columns && c < 64; ++c) {
            const ZqString& cell = row.GetCellAt(c);
            for (char ch : cell.View())
                Check(static_cast<unsigned char>(ch) >= 32 || ch == '\n');
            t.GetInt(r, c);
            t.GetFloat(r, c);
        }
        if (row.GetCellCount() > 0) {
            const ZqString& first = row.GetCellAt(0);
            const CsvRow& found = t.FindRow(first.CStr());
            Check(&found == &CsvRow::Empty() || found.FirstCellEquals(first.CStr()));
        }
    }
    if (rows > 0) {
        const CsvRow& header = t.GetRow(0);
        for (int c = 0; c < columns && c < 64; ++c) {
            const char* name = header.GetCellAt(c).CStr();
            const int index = t.GetColumnIndex(name);
            Check(index >= 0 && index <= c);
            t.GetRow(rows - 1).GetCell(name);
            t.GetInt(rows - 1, name);
            t.GetFloat(rows - 1, name);
        }
    }
    CsvTable copy(t);
    Check(copy.GetRowCount() == rows);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Tables are small text files; a wide row over many lines costs
    // rows x columns cells, so the input is kept to table sizes.
    if (size > (1u << 16))
        return 0;
    Exercise(data, size, ',', '"');
    Exercise(data, size, ',', '|');
    Exercise(data, size, '|', '"');
    return 0;
}
