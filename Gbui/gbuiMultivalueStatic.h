// Statics that show one cell of an image atlas: the foreground glyph's
// texture is shifted by a texel step per value, along a strip or over a grid
// numbered row by row or column by column.
#pragma once

#include "gbuiStatic.h"

class gbuiMultivalueStatic : public gbuiStatic {
    ZQ_DECLARE_SERIAL(gbuiMultivalueStatic)
public:
    static constexpr int kVersion = -23;

    gbuiMultivalueStatic() = default;
    gbuiMultivalueStatic(int32_t id, BasicControlStyle* style, float x, float y, float w, float h, const char* text)
        : gbuiStatic(id, style, x, y, w, h, text)
    {
    }

    // The base rebuild, then the stored value's cell on the glyph.
    void Rebuild(gbuiGUIPartition* partition) override;

    // Each setter shows the cell of the value it leaves.
    // At most the maximum.
    virtual void SetValue(uint32_t value);
    // A value above the new maximum comes down to it.
    virtual void SetMaxValue(uint32_t maxValue);
    virtual void SetBaseOffset(int32_t x, int32_t y);
    virtual void SetOffsetPerValue(int32_t x, int32_t y);

    // The texel offset of a value's cell.
    virtual void GetCellOffset(uint32_t value, float& x, float& y) const;

    uint32_t m_value = 0;
    // The largest value (here inclusive; a count in the grid).
    uint32_t m_maxValue = 0;
    int32_t m_xBaseOffset = 0;
    int32_t m_yBaseOffset = 0;
    int32_t m_xOffsetPerValue = 0;
    int32_t m_yOffsetPerValue = 0;

protected:
    // Base plus steps (column and row steps in the grid), in 64 bits so no
    // stored value overflows.
    void OffsetOfCell(int64_t column, int64_t row, float& x, float& y) const;
    void ShowCell()
    {
        float x = 0.0f, y = 0.0f;
        GetCellOffset(m_value, x, y);
        SetGlyphOffset(x, y);
    }
};

class gbuiMultivalueStatic2D : public gbuiMultivalueStatic {
    ZQ_DECLARE_SERIAL(gbuiMultivalueStatic2D)
public:
    static constexpr int kVersion = -22;

    gbuiMultivalueStatic2D() = default;
    gbuiMultivalueStatic2D(int32_t id, BasicControlStyle* style, float x, float y, float w, float h,
                           const char* text)
        : gbuiMultivalueStatic(id, style, x, y, w, h, text)
    {
    }

    // Values run 0 ... max - 1 (any value when the maximum is 0).
    void SetValue(uint32_t value) override;
    // At most the grid's cell count.
    void SetMaxValue(uint32_t maxValue) override;
    // A value past the grid shows the last row and column.
    void GetCellOffset(uint32_t value, float& x, float& y) const override;

    // No setters: the grid comes from the layout.
    uint32_t m_maxRows = 1;
    uint32_t m_maxColumns = 1;
    // True: along a row, then the next row; false: down a column first.
    bool m_horizontalNumbering = true;
};
