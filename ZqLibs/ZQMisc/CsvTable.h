// Text files of separated values read into memory as rows of text cells.
// Row 0 is the header row: it names the columns. Tables only read; nothing
// here writes a file.
//
// Dialects in use (set m_cSeparator / m_cQuote after construction or Clear
// and before loading):
//   default          ','  '"'   rule, scenario, crowd, sound, quotation tables
//   layout texts     ','  '|'   the optional text table of a UI layout
//   localised texts  '|'  '"'   "Strings.txt"
//
// Lookups never fail: a missing row or cell reads as a shared empty row or
// cell, a missing column as -1, a cell without a number as 0.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "ZQString.h"

class CsvTable;
class FileHandle;

// The one rule for a cell read as a whole number (GetInt reads it as atoi
// does): blanks around it (tabs too, as the reader skips them), a sign and leading zeros are fine, and an empty
// cell reads as 0. Anything else, "1x0" read as 1 or a number past the
// 32-bit range read as its end, is told: the cell quoted and why ("\"1x0\"
// is not a whole number"). Empty when the cell holds one.
std::string CsvWholeNumberProblem(std::string_view cell);
// The same for a cell read as a decimal number (GetFloat): blanks around
// it, a sign, digits with a point and an exponent are fine, an empty cell
// reads as 0; "abc", read as 0, is told ("\"abc\" is not a number").
std::string CsvDecimalProblem(std::string_view cell);

class CsvRow {
public:
    CsvRow() = default;
    explicit CsvRow(CsvTable* table) : m_pTable(table) {}
    // A copy owns its cells, keeps the owning table and the cell count the
    // row had when it was copied.
    CsvRow(const CsvRow& other);
    CsvRow(CsvRow&& other) noexcept;
    CsvRow& operator=(const CsvRow& other);
    CsvRow& operator=(CsvRow&& other) noexcept;

    // The cell under the header `name`; the shared empty cell when the column
    // is missing or the row has no table.
    const ZqString& GetCell(const char* name) const;
    // The cell at `index`; the shared empty cell outside the table's columns
    // or when the row has no table.
    const ZqString& GetCellAt(int index) const;
    // Index of the first cell equal to `text`; -1 when none.
    int FindCell(const char* text) const;
    // True when the row has a first cell and it equals `key`.
    bool FirstCellEquals(const char* key) const;
    // Appends a copy of `text` (null counts as empty).
    void AddCell(const char* text);

    // A row of a table has as many cells as the table has columns.
    int GetCellCount() const;
    const CsvTable* GetTable() const { return m_pTable; }

    // The row without cells and without table that missed lookups answer.
    static const CsvRow& Empty();
    // The empty cell that missed lookups answer.
    static const ZqString& EmptyCell();

private:
    friend class CsvTable;
    // Cell count of a row the table holds: the table's column count.
    static constexpr int32_t kTableRow = -1;

    std::string_view CellText(size_t index) const
    {
        return index < m_cells.size() ? m_cells[index].View() : std::string_view();
    }

    // The cells up to the last one that is not empty; the rest read as
    // empty. A table's rows borrow their text from the table.
    std::vector<ZqString> m_cells;
    CsvTable* m_pTable = nullptr;  // not owned; null for the shared empty row
    int32_t m_nCells = 0;
};

class CsvTable {
public:
    // Lines end in LF, CR LF or a lone CR; a byte-order mark before the
    // header is skipped. A text with a zero byte or with a line longer than
    // kMaxLineLength is refused whole: no row is added, the load or parse
    // answers false and GetProblem says which line and why.
    static constexpr int kMaxLineLength = 9999;

    CsvTable();
    // Copies re-point their rows at the new table.
    CsvTable(const CsvTable& other);
    CsvTable(CsvTable&& other) noexcept;
    CsvTable& operator=(const CsvTable& other);
    CsvTable& operator=(CsvTable&& other) noexcept;
    ~CsvTable();

    // Removes every row and restores the default dialect.
    void Clear();
    // Appends the rows of a disk file (the table is not cleared first).
    // False, with the table unchanged, when the file cannot be opened or read
    // or is refused.
    bool LoadFile(const char* path);
    // Reads the handle's whole content and appends its rows; false for a null
    // handle, a failed read or a refused text.
    bool LoadFromHandle(FileHandle* handle);
    // Appends the rows of a zero-terminated text; false when refused.
    bool Parse(const char* text);
    // The same for `size` bytes that need not be terminated; a zero byte
    // among them refuses the text.
    bool Parse(const char* data, size_t size);
    // Why the last text loaded or parsed was refused ("line 12, column 3
    // holds a NUL byte", "line 3 is longer than 9999 characters"); empty when
    // it was not.
    const std::string& GetProblem() const { return m_problem; }

    // At most `dataRows` rows after the header; a text that would pass it is
    // refused whole, naming the first line past it. 0 (the default, and
    // after Clear) sets no limit.
    void SetRowLimit(int32_t dataRows) { m_nRowLimit = dataRows > 0 ? dataRows : 0; }
    int32_t GetRowLimit() const { return m_nRowLimit; }

    // The header line's cells as written, empty ones at its end included;
    // 0 before a header was read.
    int32_t GetHeaderWidth() const { return m_nHeaderWidth; }
    // Lines of the last load whose cell count differs from the header's:
    // the first kNotedWidths of them, and how many there were in all.
    struct OtherWidth {
        int32_t line = 0;
        int32_t cells = 0;
    };
    static constexpr size_t kNotedWidths = 64;
    const std::vector<OtherWidth>& GetOtherWidths() const { return m_otherWidths; }
    int32_t GetOtherWidthCount() const { return m_nOtherWidths; }

    int GetRowCount() const { return static_cast<int>(m_rowStart.size()); }
    int GetColumnCount() const { return m_nColumns; }
    // The row at `index`; the shared empty row outside the table.
    const CsvRow& GetRow(int index) const;
    // The first row after the header whose first cell equals `key`; the
    // shared empty row when none does.
    const CsvRow& FindRow(const char* key) const;
    // Index of the first header cell equal to `name`; -1 when none does.
    int GetColumnIndex(const char* name) const;

    // Numbers as atoi / atof read them; 0 for an empty or missing cell.
    int32_t GetInt(int row, int column) const;
    int32_t GetInt(int row, const char* columnName) const;
    float GetFloat(int row, int column) const;
    float GetFloat(int row, const char* columnName) const;

    // Bytes the table holds on the heap: its text and index, and the rows
    // handed out so far. A loaded table holds at most about four times the
    // bytes of its text.
    size_t GetMemoryBytes() const;
    // Largest block of row text; tests lower it to run the split of large
    // tables into several blocks. 0 restores the default.
    static void SetBlockLimitForTests(size_t bytes);

    // The first line of the last load that the reader could not take as
    // written: a control character in it, or a quoted cell still open at its
    // end. Line and column (the cell) count from 1; line 0 when there was none.
    struct Unreadable {
        int32_t line = 0;
        int32_t column = 0;
        std::string reason;
    };
    const Unreadable& GetUnreadable() const { return m_unreadable; }

    char m_cSeparator = ',';
    char m_cQuote = '"';

    struct Scanner;

private:
    friend class CsvRow;
    class Builder;
    // The stored cells of one row, read in place.
    struct RowText;
    // A block of row text. Each row is its cells' texts, each followed by a
    // zero byte and padded with zeros to an even size (an empty cell takes
    // no bytes), then the 16-bit start of every cell after the first and
    // the 16-bit count of stored cells. Empty cells at the end of a row are
    // not stored; a row without stored cells takes no bytes.
    struct FreeBytes {
        void operator()(char* p) const;
    };
    struct Block {
        int32_t firstRow = 0;
        size_t size = 0;
        std::unique_ptr<char, FreeBytes> bytes;
    };
    // Rows handed out by reference, made on first use.
    struct RowCache;

    // How a parsed line ended: its cells, and whether a quote was still open.
    struct LineState {
        size_t cells = 0;
        bool inQuotes = false;
    };
    // Parses one line from `p` into a new row, stopping at a control
    // character or at `limit`; answers where it stopped.
    const unsigned char* ParseLine(const Scanner& scanner, const unsigned char* p, const unsigned char* limit,
                                   Builder& out, uint16_t* starts, LineState& end);
    RowText TextOf(int row) const;
    const CsvRow& RowAt(int row) const;
    // Indexes the header's names once its row is in a block.
    void IndexColumns();
    void CopyFrom(const CsvTable& other);
    void MoveFrom(CsvTable& other);

    std::vector<Block> m_blocks;
    std::vector<uint32_t> m_rowStart;  // each row's start in its block
    // Open-addressed hash of the header's names: each slot holds a column
    // (kNoColumn when free), the first of equal names only, so a lookup by
    // name reads one or two header cells instead of all of them.
    static constexpr uint16_t kNoColumn = 0xFFFF;
    std::vector<uint16_t> m_columnSlots;
    int32_t m_nHeaderCells = 0;  // the header's stored cells
    int32_t m_nColumns = 0;
    std::string m_problem;
    int32_t m_nRowLimit = 0;
    int32_t m_nHeaderWidth = 0;
    std::vector<OtherWidth> m_otherWidths;
    int32_t m_nOtherWidths = 0;
    mutable std::mutex m_cacheLock;
    mutable std::unique_ptr<RowCache> m_cache;
    Unreadable m_unreadable;
};
