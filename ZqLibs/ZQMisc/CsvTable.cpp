#include "CsvTable.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "FileHandle.h"

namespace {

std::string_view TextOf(const char* text) { return text ? std::string_view(text) : std::string_view(); }

}  // namespace

// Which bytes end a run of plain bytes, outside and inside a quoted stretch.
// '<' stops a run too, so that only cells holding one look for "<CR>".
struct CsvTable::Scanner {
    bool stopOutside[256];
    bool stopInside[256];
    unsigned char separator;
    unsigned char quote;

    Scanner(char separatorChar, char quoteChar)
        : separator(static_cast<unsigned char>(separatorChar)), quote(static_cast<unsigned char>(quoteChar))
    {
        for (int b = 0; b < 256; ++b) {
            // Control characters end the line, even as separator or quote.
            stopInside[b] = b < 32 || b == quote || b == '<';
            stopOutside[b] = stopInside[b] || b == separator;
        }
    }
};

// --- CsvRow ---------------------------------------------------------------

const CsvRow& CsvRow::Empty()
{
    static const CsvRow empty;
    return empty;
}

const ZqString& CsvRow::EmptyCell()
{
    static const ZqString empty;
    return empty;
}

// Both are built before main, so that lookups on any thread only read them.
[[maybe_unused]] static const bool s_csvSharedBuilt = (CsvRow::Empty(), CsvRow::EmptyCell(), true);

const ZqString& CsvRow::GetCell(const char* name) const
{
    if (!m_pTable)
        return EmptyCell();
    return GetCellAt(m_pTable->GetColumnIndex(name));
}

const ZqString& CsvRow::GetCellAt(int index) const
{
    // A row copied out of its table may be shorter than the table has since
    // grown, so the row's own cell count bounds the index too.
    if (!m_pTable || index < 0 || index >= m_pTable->GetColumnCount() || index >= GetCellCount())
        return EmptyCell();
    return m_cells[static_cast<size_t>(index)];
}

int CsvRow::FindCell(const char* text) const
{
    const std::string_view wanted = TextOf(text);
    for (size_t i = 0; i < m_cells.size(); ++i)
        if (m_cells[i].View() == wanted)
            return static_cast<int>(i);
    return -1;
}

bool CsvRow::FirstCellEquals(const char* key) const
{
    return !m_cells.empty() && m_cells.front().View() == TextOf(key);
}

void CsvRow::AddCell(const char* text) { m_cells.emplace_back(text ? text : ""); }

// --- CsvTable: life cycle ---------------------------------------------------

CsvTable::CsvTable(const CsvTable& other)
    : m_cSeparator(other.m_cSeparator), m_cQuote(other.m_cQuote), m_rows(other.m_rows), m_nColumns(other.m_nColumns)
{
    RepointRows();
}

CsvTable::CsvTable(CsvTable&& other) noexcept
    : m_cSeparator(other.m_cSeparator),
      m_cQuote(other.m_cQuote),
      m_rows(std::move(other.m_rows)),
      m_nColumns(other.m_nColumns)
{
    other.m_rows.clear();
    other.m_nColumns = 0;
    RepointRows();
}

CsvTable& CsvTable::operator=(const CsvTable& other)
{
    if (this != &other) {
        m_cSeparator = other.m_cSeparator;
        m_cQuote = other.m_cQuote;
        m_rows = other.m_rows;
        m_nColumns = other.m_nColumns;
        RepointRows();
    }
    return *this;
}

CsvTable& CsvTable::operator=(CsvTable&& other) noexcept
{
    if (this != &other) {
        m_cSeparator = other.m_cSeparator;
        m_cQuote = other.m_cQuote;
        m_rows = std::move(other.m_rows);
        m_nColumns = other.m_nColumns;
        other.m_rows.clear();
        other.m_nColumns = 0;
        RepointRows();
    }
    return *this;
}

void CsvTable::RepointRows()
{
    for (CsvRow& row : m_rows)
        row.m_pTable = this;
}

void CsvTable::Clear()
{
    m_rows.clear();
    m_rows.shrink_to_fit();
    m_nColumns = 0;
    m_cSeparator = ',';
    m_cQuote = '"';
}

// --- loading ------------------------------------------------------------------

bool CsvTable::LoadFile(const char* path)
{
    FileHandle file;
    if (!file.Open(path))
        return false;
    return LoadFromHandle(&file);
}

bool CsvTable::LoadFromHandle(FileHandle* handle)
{
    if (!handle)
        return false;
    uint32_t size = 0;
    // ReadAll allocates one byte more and terminates the text.
    uint8_t* buffer = handle->ReadAll(nullptr, 0, &size);
    if (!buffer)
        return false;
    Parse(reinterpret_cast<const char*>(buffer), size);
    std::free(buffer);
    return true;
}

bool CsvTable::Parse(const char* text)
{
    if (!text)
        return true;
    return Parse(text, std::strlen(text));
}

bool CsvTable::Parse(const char* data, size_t size)
{
    if (!data || size == 0)
        return true;
    const auto* p = reinterpret_cast<const unsigned char*>(data);
    const unsigned char* end = p + size;

    const Scanner scanner(m_cSeparator, m_cQuote);
    std::string cell;  // reused for every cell, so it allocates once
    while (p < end && *p != 0) {
        const unsigned char* limit = end - p > kMaxLineLength ? p + kMaxLineLength : end;
        const unsigned char* stop = ParseLine(scanner, p, limit, cell);
        // The line feed that ends the line; a zero byte ends the text.
        const unsigned char* lf = stop;
        while (lf < end && *lf != '\n' && *lf != 0)
            ++lf;
        // An overlong line was cut to its first characters and ends the table.
        if (lf - p > kMaxLineLength || lf == end || *lf == 0)
            break;
        p = lf + 1;  // a line feed at the very end yields no further line
    }
    return true;
}

const unsigned char* CsvTable::ParseLine(const Scanner& scanner, const unsigned char* p, const unsigned char* limit,
                                         std::string& cell)
{
    CsvRow& row = m_rows.emplace_back(this);
    std::vector<ZqString>& cells = row.m_cells;
    cells.reserve(static_cast<size_t>(std::max(m_nColumns, 1)));
    bool marker = false;  // the cell holds a '<'
    auto finish = [&] {
        // "<CR>" in a cell stands for a line break.
        if (marker) {
            for (size_t at = cell.find("<CR>"); at != std::string::npos; at = cell.find("<CR>", at + 1))
                cell.replace(at, 4, 1, '\n');
            marker = false;
        }
        if (cell.empty())
            cells.emplace_back();
        else
            cells.emplace_back(cell.data(), static_cast<int32_t>(cell.size()));
        cell.clear();
    };

    cell.clear();
    bool inQuotes = false;
    for (;;) {
        // A run of plain bytes in one append.
        const bool* stops = inQuotes ? scanner.stopInside : scanner.stopOutside;
        const unsigned char* run = p;
        while (p < limit && !stops[*p])
            ++p;
        if (p != run)
            cell.append(reinterpret_cast<const char*>(run), size_t(p - run));
        if (p >= limit || *p < 32)
            break;  // a control character ends the line; the rest is ignored
        if (*p == scanner.quote) {
            if (p + 1 < limit && p[1] == scanner.quote) {
                cell.push_back(static_cast<char>(scanner.quote));
                p += 2;
            } else {
                inQuotes = !inQuotes;
                ++p;
            }
        } else if (*p == scanner.separator && !inQuotes) {
            finish();
            ++p;
        } else {
            // A '<' (which may also be the separator, inside quotes).
            marker = marker || *p == '<';
            cell.push_back(static_cast<char>(*p++));
        }
    }
    finish();
    FinishRow();
    return p;
}

void CsvTable::FinishRow()
{
    std::vector<ZqString>& cells = m_rows.back().m_cells;
    const auto count = static_cast<int32_t>(cells.size());
    if (m_nColumns == 0)
        m_nColumns = count;
    if (count > m_nColumns) {
        // A wider row widens every row already held, the header included.
        for (size_t i = 0; i + 1 < m_rows.size(); ++i)
            m_rows[i].m_cells.resize(static_cast<size_t>(count));
        m_nColumns = count;
    } else if (count < m_nColumns) {
        cells.resize(static_cast<size_t>(m_nColumns));
    }
}

// --- lookups ------------------------------------------------------------------

const CsvRow& CsvTable::GetRow(int index) const
{
    if (index < 0 || index >= GetRowCount())
        return CsvRow::Empty();
    return m_rows[static_cast<size_t>(index)];
}

const CsvRow& CsvTable::FindRow(const char* key) const
{
    for (size_t i = 1; i < m_rows.size(); ++i)
        if (m_rows[i].FirstCellEquals(key))
            return m_rows[i];
    return CsvRow::Empty();
}

int CsvTable::GetColumnIndex(const char* name) const
{
    if (m_rows.empty())
        return -1;
    return m_rows.front().FindCell(name);
}

int32_t CsvTable::GetInt(int row, int column) const
{
    const ZqString& cell = GetRow(row).GetCellAt(column);
    return cell.IsEmpty() ? 0 : cell.ToInt();
}

int32_t CsvTable::GetInt(int row, const char* columnName) const
{
    const int column = GetColumnIndex(columnName);
    return column < 0 ? 0 : GetInt(row, column);
}

float CsvTable::GetFloat(int row, int column) const
{
    const ZqString& cell = GetRow(row).GetCellAt(column);
    return cell.IsEmpty() ? 0.0f : cell.ToFloat();
}

float CsvTable::GetFloat(int row, const char* columnName) const
{
    const int column = GetColumnIndex(columnName);
    return column < 0 ? 0.0f : GetFloat(row, column);
}
