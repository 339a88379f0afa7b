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
#include <string>
#include <vector>

#include "ZQString.h"

class CsvTable;
class FileHandle;

class CsvRow {
public:
    CsvRow() = default;
    explicit CsvRow(CsvTable* table) : m_pTable(table) {}
    CsvRow(const CsvRow& other) = default;
    CsvRow(CsvRow&& other) noexcept = default;
    // Copies the cells and the owning table.
    CsvRow& operator=(const CsvRow& other) = default;
    CsvRow& operator=(CsvRow&& other) noexcept = default;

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

    int GetCellCount() const { return static_cast<int>(m_cells.size()); }
    const CsvTable* GetTable() const { return m_pTable; }

    // The row without cells and without table that missed lookups answer.
    static const CsvRow& Empty();
    // The empty cell that missed lookups answer.
    static const ZqString& EmptyCell();

private:
    friend class CsvTable;

    std::vector<ZqString> m_cells;
    CsvTable* m_pTable = nullptr;  // not owned; null for the shared empty row
};

class CsvTable {
public:
    // A line longer than this ends the parse: its first kMaxLineLength
    // characters form the last row.
    static constexpr int kMaxLineLength = 9999;

    CsvTable() = default;
    // Copies re-point their rows at the new table.
    CsvTable(const CsvTable& other);
    CsvTable(CsvTable&& other) noexcept;
    CsvTable& operator=(const CsvTable& other);
    CsvTable& operator=(CsvTable&& other) noexcept;
    ~CsvTable() = default;

    // Removes every row and restores the default dialect.
    void Clear();
    // Appends the rows of a disk file (the table is not cleared first).
    // False, with the table unchanged, when the file cannot be opened or read.
    bool LoadFile(const char* path);
    // Reads the handle's whole content and appends its rows; false for a null
    // handle or a failed read.
    bool LoadFromHandle(FileHandle* handle);
    // Appends the rows of a zero-terminated text. Always true.
    bool Parse(const char* text);
    // The same for `size` bytes that need not be terminated; the text still
    // ends at its first zero byte.
    bool Parse(const char* data, size_t size);

    int GetRowCount() const { return static_cast<int>(m_rows.size()); }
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

    char m_cSeparator = ',';
    char m_cQuote = '"';

    struct Scanner;

private:
    // Parses one line from `p` into a new row, stopping at a control
    // character or at `limit`; answers where it stopped.
    const unsigned char* ParseLine(const Scanner& scanner, const unsigned char* p, const unsigned char* limit,
                                   std::string& cell);
    void FinishRow();
    void RepointRows();

    std::vector<CsvRow> m_rows;
    int32_t m_nColumns = 0;
};
