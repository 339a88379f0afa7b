// The city's two-dimensional container: tile footprints and the byte grids
// of tile cells (and the cells of a city grid). Elements are stored row
// after row; the row and column tables give each row's first element and
// each column's first and one-past-last element positions.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <vector>

template <class T>
class cgrid {
public:
    cgrid() = default;
    cgrid(uint32_t rows, uint32_t cols, const T& fill) { Resize(rows, cols, fill); }
    cgrid(const cgrid& other) : m_uiCols(other.m_uiCols), m_uiRows(other.m_uiRows), m_kElements(other.m_kElements)
    {
        BuildTables();
    }
    cgrid& operator=(const cgrid& other)
    {
        if (this != &other) {
            m_uiCols = other.m_uiCols;
            m_uiRows = other.m_uiRows;
            m_kElements = other.m_kElements;
            BuildTables();
        }
        return *this;
    }

    uint32_t GetRows() const { return m_uiRows; }
    uint32_t GetCols() const { return m_uiCols; }
    bool IsEmpty() const { return m_kElements.empty(); }

    // Throws std::out_of_range for an index outside the grid; callers that
    // treat such an index as a missing element test the bounds first.
    T& operator()(uint32_t row, uint32_t col) { return m_kElements[Position(row, col)]; }
    const T& operator()(uint32_t row, uint32_t col) const { return m_kElements[Position(row, col)]; }

    // The new size filled with `fill`; the overlap of the old and new sizes
    // keeps its elements.
    void Resize(uint32_t rows, uint32_t cols, const T& fill)
    {
        const cgrid old(*this);
        Free();
        m_uiRows = rows;
        m_uiCols = cols;
        m_kElements.assign(static_cast<size_t>(rows) * cols, fill);
        BuildTables();
        CopyBlock(old, 0, 0);
    }

    // Copies `source` in with its (0, 0) at (row, col), clipped to both
    // grids; nothing when (row, col) lies outside this grid.
    void CopyBlock(const cgrid& source, uint32_t row, uint32_t col)
    {
        if (row >= m_uiRows || col >= m_uiCols)
            return;
        const uint32_t rows = std::min(source.m_uiRows, m_uiRows - row);
        const uint32_t cols = std::min(source.m_uiCols, m_uiCols - col);
        for (uint32_t r = 0; r < rows; ++r) {
            const size_t from = static_cast<size_t>(r) * source.m_uiCols;
            const size_t to = m_kRowStarts[row + r] + col;
            std::copy_n(source.m_kElements.begin() + static_cast<std::ptrdiff_t>(from), cols,
                        m_kElements.begin() + static_cast<std::ptrdiff_t>(to));
        }
    }

    // No rows, no columns, no storage.
    void Free()
    {
        m_uiRows = 0;
        m_uiCols = 0;
        std::vector<T>().swap(m_kElements);
        std::vector<size_t>().swap(m_kRowStarts);
        std::vector<size_t>().swap(m_kColStarts);
        std::vector<size_t>().swap(m_kColEnds);
    }

private:
    size_t Position(uint32_t row, uint32_t col) const
    {
        if (row >= m_uiRows || col >= m_uiCols)
            throw std::out_of_range("invalid cgrid subscript");
        return m_kRowStarts[row] + col;
    }
    void BuildTables()
    {
        if (m_kElements.empty() && m_uiRows == 0 && m_uiCols == 0) {
            m_kRowStarts.clear();
            m_kColStarts.clear();
            m_kColEnds.clear();
            return;
        }
        m_kRowStarts.resize(static_cast<size_t>(m_uiRows) + 1);
        for (size_t r = 0; r <= m_uiRows; ++r)
            m_kRowStarts[r] = r * m_uiCols;
        m_kColStarts.resize(m_uiCols);
        m_kColEnds.resize(m_uiCols);
        for (size_t c = 0; c < m_uiCols; ++c) {
            m_kColStarts[c] = c;
            m_kColEnds[c] = static_cast<size_t>(m_uiRows) * m_uiCols + c;
        }
    }

    uint32_t m_uiCols = 0;
    uint32_t m_uiRows = 0;
    std::vector<T> m_kElements;
    std::vector<size_t> m_kRowStarts;
    std::vector<size_t> m_kColStarts;
    std::vector<size_t> m_kColEnds;
};
