// CSV tables: the parser, which packs every row's cells into one block of
// text per load, and the lookups, which read the cells in place. Rows asked
// for by reference are made on first use and kept until the table changes.
#include "CsvTable.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <new>

#include "FileHandle.h"

namespace {

std::string_view NameOf(const char* text) { return text ? std::string_view(text) : std::string_view(); }

// FNV-1a: header names are short, so a simple byte hash does.
size_t HashName(std::string_view name)
{
    uint32_t h = 2166136261u;
    for (const char c : name)
        h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
    return h;
}

constexpr size_t kDefaultBlockLimit = UINT32_MAX;
size_t g_blockLimit = kDefaultBlockLimit;

uint16_t Load16(const char* p)
{
    uint16_t v;
    std::memcpy(&v, p, 2);
    return v;
}

void Store16(char* p, size_t v)
{
    const auto u = static_cast<uint16_t>(v);
    std::memcpy(p, &u, 2);
}

// A cell's text length from its stored bytes: text, a zero, and one more
// zero when that makes the size even. Text holds no zero byte.
size_t LengthOf(const char* cell, size_t bytes)
{
    if (bytes == 0)
        return 0;
    return cell[bytes - 2] == 0 ? bytes - 2 : bytes - 1;
}

// Where the line starting at `p` ends (its first CR or LF) and where the
// next one starts (after LF, CR LF or a lone CR). Only the first
// kMaxLineLength + 1 bytes are searched: `at` is null when no line end lies
// among them.
struct LineEnd {
    const unsigned char* at = nullptr;
    const unsigned char* next = nullptr;
};

LineEnd FindLineEnd(const unsigned char* p, const unsigned char* end)
{
    const unsigned char* window = end - p > CsvTable::kMaxLineLength + 1 ? p + CsvTable::kMaxLineLength + 1 : end;
    LineEnd line;
    const auto* lf = static_cast<const unsigned char*>(std::memchr(p, '\n', size_t(window - p)));
    const unsigned char* before = lf ? lf : window;
    const auto* cr = static_cast<const unsigned char*>(std::memchr(p, '\r', size_t(before - p)));
    if (cr) {
        line.at = cr;
        line.next = cr + 1 < end && cr[1] == '\n' ? cr + 2 : cr + 1;
    } else if (lf) {
        line.at = lf;
        line.next = lf + 1;
    } else if (window == end) {
        line.at = end;
        line.next = end;
    }
    return line;
}

// The cell (from 1) that the byte at `at` of the line starting at `line`
// falls in, counting separators outside quotes as the parser does.
size_t CellOfByte(const unsigned char* line, const unsigned char* at, unsigned char separator, unsigned char quote)
{
    size_t cell = 1;
    bool inQuotes = false;
    for (const unsigned char* p = line; p < at; ++p) {
        if (*p == quote)
            inQuotes = !inQuotes;
        else if (*p == separator && !inQuotes)
            ++cell;
    }
    return cell;
}

// The first reason to refuse the text, before any of it is taken. More
// than `maxLines` lines (0: no limit) refuse it too, naming the first line
// past them and the `dataRows` a table may hold.
std::string FirstProblem(const unsigned char* p, const unsigned char* end, unsigned char separator,
                         unsigned char quote, size_t maxLines, int32_t dataRows)
{
    const auto* zero = static_cast<const unsigned char*>(std::memchr(p, 0, size_t(end - p)));
    for (size_t line = 1; p < end; ++line) {
        if (maxLines > 0 && line > maxLines)
            return "line " + std::to_string(line) + " is past the " + std::to_string(dataRows) +
                   " rows a table may hold after its header";
        const LineEnd e = FindLineEnd(p, end);
        const unsigned char* last = e.at ? e.at : p + CsvTable::kMaxLineLength + 1;
        if (zero && zero < last)
            return "line " + std::to_string(line) + ", column " +
                   std::to_string(CellOfByte(p, zero, separator, quote)) + " holds a NUL byte";
        if (!e.at)
            return "line " + std::to_string(line) + " is longer than " + std::to_string(CsvTable::kMaxLineLength) +
                   " characters";
        p = e.next;
    }
    return {};
}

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

struct CsvTable::RowText {
    const char* base = nullptr;
    size_t count = 0;    // stored cells
    size_t textEnd = 0;  // bytes of cell text before the cell starts

    size_t Start(size_t i) const { return i == 0 ? 0 : Load16(base + textEnd + 2 * (i - 1)); }
    size_t End(size_t i) const { return i + 1 < count ? Load16(base + textEnd + 2 * i) : textEnd; }
    // The text of stored cell `i`, terminated in the block; empty past them.
    std::string_view Cell(size_t i) const
    {
        if (i >= count)
            return {};
        const size_t start = Start(i);
        return {base + start, LengthOf(base + start, End(i) - start)};
    }
};

struct CsvTable::RowCache {
    std::vector<CsvRow*> rows;  // by row index; null until asked for
    std::deque<CsvRow> store;
};

// The growing text of one block while a table is parsed.
class CsvTable::Builder {
public:
    Builder() = default;
    Builder(const Builder&) = delete;
    Builder& operator=(const Builder&) = delete;
    ~Builder() { std::free(data); }

    void Reserve(size_t more)
    {
        if (size + more <= capacity)
            return;
        const size_t want = std::max({capacity * 2, size + more, size_t(4096)});
        char* grown = static_cast<char*>(std::realloc(data, want));
        if (!grown)
            throw std::bad_alloc();
        data = grown;
        capacity = want;
    }
    // Hands the text over as a block of exactly its size.
    Block Take(int32_t firstRow)
    {
        Block block;
        block.firstRow = firstRow;
        block.size = size;
        if (size > 0) {
            char* exact = static_cast<char*>(std::realloc(data, size));
            block.bytes.reset(exact ? exact : data);
        } else {
            std::free(data);
        }
        data = nullptr;
        size = capacity = 0;
        return block;
    }

    char* data = nullptr;
    size_t size = 0;
    size_t capacity = 0;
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

CsvRow::CsvRow(const CsvRow& other)
    : m_cells(other.m_cells), m_pTable(other.m_pTable), m_nCells(other.GetCellCount())
{
}

CsvRow::CsvRow(CsvRow&& other) noexcept : m_pTable(other.m_pTable), m_nCells(other.GetCellCount())
{
    // A table's row borrows its text: a copy of it owns its own.
    if (other.m_nCells == kTableRow)
        m_cells = other.m_cells;
    else
        m_cells = std::move(other.m_cells);
}

CsvRow& CsvRow::operator=(const CsvRow& other)
{
    if (this != &other) {
        m_cells = other.m_cells;
        m_pTable = other.m_pTable;
        m_nCells = other.GetCellCount();
    }
    return *this;
}

CsvRow& CsvRow::operator=(CsvRow&& other) noexcept
{
    if (this != &other) {
        if (other.m_nCells == kTableRow)
            m_cells = other.m_cells;
        else
            m_cells = std::move(other.m_cells);
        m_pTable = other.m_pTable;
        m_nCells = other.GetCellCount();
    }
    return *this;
}

int CsvRow::GetCellCount() const
{
    if (m_nCells == kTableRow)
        return m_pTable ? m_pTable->GetColumnCount() : 0;
    return m_nCells;
}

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
    if (!m_pTable || index < 0 || index >= m_pTable->GetColumnCount() || index >= GetCellCount() ||
        static_cast<size_t>(index) >= m_cells.size())
        return EmptyCell();
    return m_cells[static_cast<size_t>(index)];
}

int CsvRow::FindCell(const char* text) const
{
    const std::string_view wanted = NameOf(text);
    const size_t count = static_cast<size_t>(GetCellCount());
    const size_t stored = std::min(count, m_cells.size());
    for (size_t i = 0; i < stored; ++i)
        if (m_cells[i].View() == wanted)
            return static_cast<int>(i);
    return wanted.empty() && stored < count ? static_cast<int>(stored) : -1;
}

bool CsvRow::FirstCellEquals(const char* key) const { return GetCellCount() > 0 && CellText(0) == NameOf(key); }

void CsvRow::AddCell(const char* text)
{
    const int count = GetCellCount();
    if (m_cells.size() < static_cast<size_t>(count))
        m_cells.resize(static_cast<size_t>(count));
    m_cells.emplace_back(text ? text : "");
    m_nCells = count + 1;
}

// --- CsvTable: life cycle ---------------------------------------------------

void CsvTable::FreeBytes::operator()(char* p) const { std::free(p); }

CsvTable::CsvTable() = default;
CsvTable::~CsvTable() = default;

CsvTable::CsvTable(const CsvTable& other) { CopyFrom(other); }

CsvTable::CsvTable(CsvTable&& other) noexcept { MoveFrom(other); }

CsvTable& CsvTable::operator=(const CsvTable& other)
{
    if (this != &other)
        CopyFrom(other);
    return *this;
}

CsvTable& CsvTable::operator=(CsvTable&& other) noexcept
{
    if (this != &other)
        MoveFrom(other);
    return *this;
}

void CsvTable::CopyFrom(const CsvTable& other)
{
    std::vector<Block> blocks;
    blocks.reserve(other.m_blocks.size());
    for (const Block& b : other.m_blocks) {
        Block copy;
        copy.firstRow = b.firstRow;
        copy.size = b.size;
        if (b.size > 0) {
            copy.bytes.reset(static_cast<char*>(std::malloc(b.size)));
            if (!copy.bytes)
                throw std::bad_alloc();
            std::memcpy(copy.bytes.get(), b.bytes.get(), b.size);
        }
        blocks.push_back(std::move(copy));
    }
    std::vector<uint32_t> starts(other.m_rowStart);
    std::lock_guard<std::mutex> lock(m_cacheLock);
    m_cache.reset();
    m_blocks = std::move(blocks);
    m_rowStart = std::move(starts);
    m_nColumns = other.m_nColumns;
    m_cSeparator = other.m_cSeparator;
    m_cQuote = other.m_cQuote;
    m_unreadable = other.m_unreadable;
    m_nRowLimit = other.m_nRowLimit;
    m_nHeaderWidth = other.m_nHeaderWidth;
    m_otherWidths = other.m_otherWidths;
    m_nOtherWidths = other.m_nOtherWidths;
    // The names must point into this table's own copy of the header.
    IndexColumns();
}

void CsvTable::MoveFrom(CsvTable& other)
{
    std::scoped_lock lock(m_cacheLock, other.m_cacheLock);
    m_blocks = std::move(other.m_blocks);
    m_rowStart = std::move(other.m_rowStart);
    // The blocks moved whole, so the names still point at their text.
    m_columnSlots = std::move(other.m_columnSlots);
    m_nHeaderCells = other.m_nHeaderCells;
    m_nColumns = other.m_nColumns;
    m_cSeparator = other.m_cSeparator;
    m_cQuote = other.m_cQuote;
    m_unreadable = std::move(other.m_unreadable);
    m_nRowLimit = other.m_nRowLimit;
    m_nHeaderWidth = other.m_nHeaderWidth;
    m_otherWidths = std::move(other.m_otherWidths);
    m_nOtherWidths = other.m_nOtherWidths;
    // Rows handed out stay where they are and now belong to this table.
    m_cache = std::move(other.m_cache);
    if (m_cache)
        for (CsvRow& row : m_cache->store)
            row.m_pTable = this;
    other.m_blocks.clear();
    other.m_rowStart.clear();
    other.m_columnSlots.clear();
    other.m_nHeaderCells = 0;
    other.m_nColumns = 0;
    other.m_nHeaderWidth = 0;
    other.m_otherWidths.clear();
    other.m_nOtherWidths = 0;
}

void CsvTable::Clear()
{
    {
        std::lock_guard<std::mutex> lock(m_cacheLock);
        m_cache.reset();
    }
    m_blocks.clear();
    m_blocks.shrink_to_fit();
    m_rowStart.clear();
    m_rowStart.shrink_to_fit();
    m_columnSlots.clear();
    m_columnSlots.shrink_to_fit();
    m_nHeaderCells = 0;
    m_nColumns = 0;
    m_problem.clear();
    m_cSeparator = ',';
    m_cQuote = '"';
    m_unreadable = {};
    m_nRowLimit = 0;
    m_nHeaderWidth = 0;
    m_otherWidths.clear();
    m_nOtherWidths = 0;
}

void CsvTable::SetBlockLimitForTests(size_t bytes) { g_blockLimit = bytes ? bytes : kDefaultBlockLimit; }

size_t CsvTable::GetMemoryBytes() const
{
    size_t bytes = m_blocks.capacity() * sizeof(Block) + m_rowStart.capacity() * sizeof(uint32_t) +
                   m_columnSlots.capacity() * sizeof(uint16_t);
    for (const Block& b : m_blocks)
        bytes += b.size;
    std::lock_guard<std::mutex> lock(m_cacheLock);
    if (m_cache) {
        bytes += sizeof(RowCache) + m_cache->rows.capacity() * sizeof(CsvRow*) +
                 m_cache->store.size() * sizeof(CsvRow);
        for (const CsvRow& row : m_cache->store)
            bytes += row.m_cells.capacity() * sizeof(ZqString);
    }
    return bytes;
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
    m_problem.clear();
    if (m_nRowLimit > 0) {
        // The longest text the limit allows (a byte-order mark, then every
        // line at its longest with CR LF): a larger file is not read at all.
        const uint64_t most = (uint64_t(m_nRowLimit) + 1) * (uint64_t(kMaxLineLength) + 2) + 3;
        const uint64_t bytes = handle->GetSize();
        if (bytes > most) {
            // Read after the table's name: "Scenario.csv is ... bytes, ...".
            m_problem = "is " + std::to_string(bytes) + " bytes, more than a header and " +
                        std::to_string(m_nRowLimit) + (m_nRowLimit == 1 ? " row" : " rows") + " can hold";
            return false;
        }
    }
    uint32_t size = 0;
    // ReadAll allocates one byte more and terminates the text.
    uint8_t* buffer = handle->ReadAll(nullptr, 0, &size);
    if (!buffer)
        return false;
    const bool taken = Parse(reinterpret_cast<const char*>(buffer), size);
    std::free(buffer);
    return taken;
}

bool CsvTable::Parse(const char* text)
{
    m_problem.clear();
    if (!text)
        return true;
    return Parse(text, std::strlen(text));
}

bool CsvTable::Parse(const char* data, size_t size)
{
    m_problem.clear();
    m_unreadable = {};
    m_otherWidths.clear();
    m_nOtherWidths = 0;
    if (!data || size == 0)
        return true;
    const auto* p = reinterpret_cast<const unsigned char*>(data);
    const unsigned char* end = p + size;
    // A byte-order mark some editors put first is no part of the header.
    if (m_rowStart.empty() && size >= 3 && p[0] == 0xEF && p[1] == 0xBB && p[2] == 0xBF)
        p += 3;
    // Rows lost without a word are worse than a table refused with one.
    // The header and the data rows the limit allows, less those held.
    size_t maxLines = 0;
    if (m_nRowLimit > 0) {
        const size_t allowed = size_t(m_nRowLimit) + 1;
        if (allowed <= m_rowStart.size() && p < end) {
            m_problem = "line 1 is past the " + std::to_string(m_nRowLimit) + " rows a table may hold after its header";
            return false;
        }
        maxLines = allowed - std::min(allowed - 1, m_rowStart.size());
    }
    m_problem = FirstProblem(p, end, static_cast<unsigned char>(m_cSeparator), static_cast<unsigned char>(m_cQuote),
                             maxLines, m_nRowLimit);
    if (!m_problem.empty())
        return false;
    if (p == end)
        return true;

    // One row start per line: the index is sized once.
    size_t lines = 1;
    for (const unsigned char* q = p; (q = static_cast<const unsigned char*>(std::memchr(q, '\n', size_t(end - q))));
         ++q)
        ++lines;
    m_rowStart.reserve(m_rowStart.size() + lines);

    const Scanner scanner(m_cSeparator, m_cQuote);
    std::vector<uint16_t> starts(size_t(kMaxLineLength) + 2);
    Builder out;
    const bool hadHeader = !m_rowStart.empty();
    auto firstRow = static_cast<int32_t>(m_rowStart.size());
    int32_t line = 0;
    while (p < end) {
        ++line;
        const unsigned char* limit = end - p > kMaxLineLength ? p + kMaxLineLength : end;
        // A row takes at most its bytes, two per cell and two per cell start.
        const size_t most = 5 * size_t(limit - p) + 8;
        if (out.size > 0 && out.size + most > g_blockLimit) {
            m_blocks.push_back(out.Take(firstRow));
            firstRow = static_cast<int32_t>(m_rowStart.size());
        }
        out.Reserve(most);
        m_rowStart.push_back(static_cast<uint32_t>(out.size));

        LineState ended;
        const unsigned char* stop = ParseLine(scanner, p, limit, out, starts.data(), ended);
        if (!hadHeader && line == 1) {
            m_nHeaderWidth = int32_t(ended.cells);
        } else if (int32_t(ended.cells) != m_nHeaderWidth) {
            if (m_otherWidths.size() < kNotedWidths)
                m_otherWidths.push_back({line, int32_t(ended.cells)});
            ++m_nOtherWidths;
        }
        // A carriage return ends a line as a line feed does; any other
        // control character loses the rest of the line.
        if (m_unreadable.line == 0 && stop < limit && *stop != '\n' && *stop != '\r') {
            static const char kHex[] = "0123456789ABCDEF";
            m_unreadable = {line, int32_t(ended.cells),
                            std::string("control character 0x") + kHex[*stop >> 4] + kHex[*stop & 15] +
                                " in the line"};
        } else if (m_unreadable.line == 0 && ended.inQuotes) {
            m_unreadable = {line, int32_t(ended.cells), "a quoted cell is not closed on its line"};
        }
        // A line end at the very end yields no further line.
        const LineEnd lineEnd = FindLineEnd(stop, end);
        if (!lineEnd.at)
            break;
        p = lineEnd.next;
    }
    if (static_cast<size_t>(firstRow) < m_rowStart.size())
        m_blocks.push_back(out.Take(firstRow));
    if (!hadHeader)
        IndexColumns();
    if (m_rowStart.capacity() - m_rowStart.size() > 64)
        m_rowStart.shrink_to_fit();
    return true;
}

const unsigned char* CsvTable::ParseLine(const Scanner& scanner, const unsigned char* p, const unsigned char* limit,
                                         Builder& out, uint16_t* starts, LineState& end)
{
    char* const row = out.data + out.size;
    char* w = row;
    char* cellStart = w;
    size_t cells = 0;
    size_t stored = 0;     // cells up to the last one with text
    bool marker = false;   // the cell holds a '<'
    auto finish = [&] {
        size_t length = size_t(w - cellStart);
        // "<CR>" in a cell stands for a line break.
        if (marker && length >= 4) {
            char* to = cellStart;
            for (const char* from = cellStart; from < w;) {
                if (w - from >= 4 && std::memcmp(from, "<CR>", 4) == 0) {
                    *to++ = '\n';
                    from += 4;
                } else {
                    *to++ = *from++;
                }
            }
            w = to;
            length = size_t(w - cellStart);
        }
        marker = false;
        starts[cells++] = static_cast<uint16_t>(cellStart - row);
        if (length > 0) {
            *w++ = 0;
            if ((length & 1) == 0)
                *w++ = 0;
            stored = cells;
        }
        cellStart = w;
    };

    bool inQuotes = false;
    for (;;) {
        // A run of plain bytes in one copy.
        const bool* stops = inQuotes ? scanner.stopInside : scanner.stopOutside;
        const unsigned char* run = p;
        while (p < limit && !stops[*p])
            ++p;
        if (p != run) {
            std::memcpy(w, run, size_t(p - run));
            w += p - run;
        }
        if (p >= limit || *p < 32)
            break;  // a control character ends the line; the rest is ignored
        if (*p == scanner.quote) {
            if (p + 1 < limit && p[1] == scanner.quote) {
                *w++ = static_cast<char>(scanner.quote);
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
            *w++ = static_cast<char>(*p++);
        }
    }
    finish();
    end.cells = cells;
    end.inQuotes = inQuotes;

    // Empty cells after the last stored one took no bytes.
    if (stored > 0) {
        for (size_t i = 1; i < stored; ++i, w += 2)
            Store16(w, starts[i]);
        Store16(w, stored);
        w += 2;
    }
    out.size = size_t(w - out.data);

    const auto count = static_cast<int32_t>(cells);
    if (m_nColumns == 0 || count > m_nColumns)
        m_nColumns = count;
    return p;
}

// --- lookups ------------------------------------------------------------------

CsvTable::RowText CsvTable::TextOf(int row) const
{
    RowText text;
    if (row < 0 || row >= GetRowCount())
        return text;
    // The last block whose first row is at or before the row.
    auto block = std::upper_bound(m_blocks.begin(), m_blocks.end(), row,
                                  [](int r, const Block& b) { return r < b.firstRow; });
    if (block == m_blocks.begin())
        return text;
    --block;
    const auto next = block + 1;
    const int endRow = next == m_blocks.end() ? GetRowCount() : next->firstRow;
    const size_t start = m_rowStart[size_t(row)];
    const size_t end = row + 1 < endRow ? m_rowStart[size_t(row) + 1] : block->size;
    if (end <= start)
        return text;
    text.base = block->bytes.get() + start;
    text.count = Load16(text.base + (end - start) - 2);
    text.textEnd = (end - start) - 2 * text.count;
    return text;
}

const CsvRow& CsvTable::RowAt(int index) const
{
    std::lock_guard<std::mutex> lock(m_cacheLock);
    if (!m_cache)
        m_cache = std::make_unique<RowCache>();
    std::vector<CsvRow*>& rows = m_cache->rows;
    if (rows.size() < static_cast<size_t>(GetRowCount()))
        rows.resize(static_cast<size_t>(GetRowCount()));
    CsvRow*& slot = rows[static_cast<size_t>(index)];
    if (!slot) {
        CsvRow& row = m_cache->store.emplace_back();
        row.m_pTable = const_cast<CsvTable*>(this);
        row.m_nCells = CsvRow::kTableRow;
        const RowText text = TextOf(index);
        row.m_cells.resize(text.count);
        for (size_t i = 0; i < text.count; ++i) {
            const std::string_view cell = text.Cell(i);
            row.m_cells[i].BorrowText(cell.data(), static_cast<int32_t>(cell.size()));
        }
        slot = &row;
    }
    return *slot;
}

const CsvRow& CsvTable::GetRow(int index) const
{
    if (index < 0 || index >= GetRowCount())
        return CsvRow::Empty();
    return RowAt(index);
}

const CsvRow& CsvTable::FindRow(const char* key) const
{
    const std::string_view wanted = NameOf(key);
    for (int r = 1; r < GetRowCount(); ++r)
        if (TextOf(r).Cell(0) == wanted)
            return RowAt(r);
    return CsvRow::Empty();
}

void CsvTable::IndexColumns()
{
    m_columnSlots.clear();
    m_nHeaderCells = 0;
    if (m_rowStart.empty())
        return;
    const RowText header = TextOf(0);
    const size_t stored = std::min(header.count, static_cast<size_t>(m_nColumns));
    m_nHeaderCells = static_cast<int32_t>(stored);
    if (stored == 0)
        return;
    // At most half full, so probes stay short.
    size_t slots = 4;
    while (slots < 2 * stored)
        slots *= 2;
    m_columnSlots.assign(slots, kNoColumn);
    const size_t mask = slots - 1;
    for (size_t i = 0; i < stored; ++i) {
        const std::string_view name = header.Cell(i);
        for (size_t s = HashName(name) & mask;; s = (s + 1) & mask) {
            if (m_columnSlots[s] == kNoColumn) {
                m_columnSlots[s] = static_cast<uint16_t>(i);
                break;
            }
            if (header.Cell(m_columnSlots[s]) == name)
                break;  // an earlier column has this name
        }
    }
}

int CsvTable::GetColumnIndex(const char* name) const
{
    if (m_rowStart.empty())
        return -1;
    const std::string_view wanted = NameOf(name);
    if (!m_columnSlots.empty()) {
        const RowText header = TextOf(0);
        const size_t mask = m_columnSlots.size() - 1;
        for (size_t s = HashName(wanted) & mask; m_columnSlots[s] != kNoColumn; s = (s + 1) & mask)
            if (header.Cell(m_columnSlots[s]) == wanted)
                return m_columnSlots[s];
    }
    // An empty name also finds the first of the empty cells after the stored ones.
    return wanted.empty() && m_nHeaderCells < m_nColumns ? m_nHeaderCells : -1;
}

namespace {

// The blanks the number readers skip before a number (a tab too), and that
// may follow it.
constexpr const char* kNumberBlanks = " \t\n\v\f\r";

std::string QuotedCell(std::string_view text)
{
    std::string quoted(1, '"');
    quoted.append(text);
    quoted += '"';
    return quoted;
}

}  // namespace

std::string CsvDecimalProblem(std::string_view text)
{
    const size_t first = text.find_first_not_of(kNumberBlanks);
    if (first == std::string_view::npos)
        return {};
    const std::string_view number = text.substr(first, text.find_last_not_of(kNumberBlanks) + 1 - first);
    size_t at = number[0] == '-' || number[0] == '+' ? 1 : 0;
    size_t digits = 0;
    auto takeDigits = [&] {
        for (; at < number.size() && number[at] >= '0' && number[at] <= '9'; ++at)
            ++digits;
    };
    takeDigits();
    if (at < number.size() && number[at] == '.') {
        ++at;
        takeDigits();
    }
    if (digits > 0 && at < number.size() && (number[at] == 'e' || number[at] == 'E')) {
        ++at;
        if (at < number.size() && (number[at] == '-' || number[at] == '+'))
            ++at;
        const size_t before = at;
        for (; at < number.size() && number[at] >= '0' && number[at] <= '9'; ++at) {
        }
        if (at == before)
            digits = 0;
    }
    if (digits == 0 || at != number.size())
        return QuotedCell(text) + " is not a number";
    return {};
}

std::string CsvWholeNumberProblem(std::string_view text)
{
    const size_t first = text.find_first_not_of(kNumberBlanks);
    if (first == std::string_view::npos)
        return {};
    const std::string quoted = QuotedCell(text);
    const std::string_view number = text.substr(first, text.find_last_not_of(kNumberBlanks) + 1 - first);
    size_t at = number[0] == '-' || number[0] == '+' ? 1 : 0;
    if (at == number.size() || number.find_first_not_of("0123456789", at) != std::string_view::npos)
        return quoted + " is not a whole number";
    while (at + 1 < number.size() && number[at] == '0')
        ++at;
    const std::string_view digits = number.substr(at);
    const bool negative = number[0] == '-';
    const std::string_view limit = negative ? "2147483648" : "2147483647";
    if (digits.size() > limit.size() || (digits.size() == limit.size() && digits > limit))
        return quoted + " is outside the numbers the game holds (" +
               (negative ? "-2147483648 is the least)" : "2147483647 is the largest)");
    return {};
}

int32_t CsvTable::GetInt(int row, int column) const
{
    if (column < 0 || column >= m_nColumns)
        return 0;
    const std::string_view cell = TextOf(row).Cell(static_cast<size_t>(column));
    if (cell.empty())
        return 0;
    ZqString text;
    text.BorrowText(cell.data(), static_cast<int32_t>(cell.size()));
    return text.ToInt();
}

int32_t CsvTable::GetInt(int row, const char* columnName) const
{
    const int column = GetColumnIndex(columnName);
    return column < 0 ? 0 : GetInt(row, column);
}

float CsvTable::GetFloat(int row, int column) const
{
    if (column < 0 || column >= m_nColumns)
        return 0.0f;
    const std::string_view cell = TextOf(row).Cell(static_cast<size_t>(column));
    if (cell.empty())
        return 0.0f;
    ZqString text;
    text.BorrowText(cell.data(), static_cast<int32_t>(cell.size()));
    return text.ToFloat();
}

float CsvTable::GetFloat(int row, const char* columnName) const
{
    const int column = GetColumnIndex(columnName);
    return column < 0 ? 0.0f : GetFloat(row, column);
}
