// Both multivalue statics: records, setters and the cell of a value.
#include "gbuiMultivalueStatic.h"

#include <algorithm>

#include "ZQArchive.h"

// -23 first version of the strip's own record.
ZQ_IMPLEMENT_SERIAL(gbuiMultivalueStatic, gbuiStatic, gbuiMultivalueStatic::kVersion)
// -23 rows and columns; -22 m_horizontalNumbering.
ZQ_IMPLEMENT_SERIAL(gbuiMultivalueStatic2D, gbuiMultivalueStatic, gbuiMultivalueStatic2D::kVersion)

namespace {
// Version numbers count up from -23, so -22 is the later one.
constexpr int kGridNumberingFrom = -22;
}  // namespace

bool gbuiMultivalueStatic::Serialize(ZQArchive& ar)
{
    ZQ_SERIALIZE_BEGIN(ar, gbuiStatic);
    SerializeUInt(ar, &m_value, "m_value");
    SerializeUInt(ar, &m_maxValue, "m_maxValue");
    SerializeInt(ar, &m_xBaseOffset, "m_xBaseOffset");
    SerializeInt(ar, &m_yBaseOffset, "m_yBaseOffset");
    SerializeInt(ar, &m_xOffsetPerValue, "m_xOffsetPerValue");
    SerializeInt(ar, &m_yOffsetPerValue, "m_yOffsetPerValue");
    ZQ_SERIALIZE_END(ar);
    return true;
}

void gbuiMultivalueStatic::Rebuild(gbuiGUIPartition* partition)
{
    gbuiStatic::Rebuild(partition);
    // The call is virtual, so a grid finds its own cell here. The offset is written before
    // ApplyStyle so that the style is applied with it in place.
    GetCellOffset(m_value, m_foregroundGlyphOffset[0], m_foregroundGlyphOffset[1]);
    ApplyStyle(m_state);
}

void gbuiMultivalueStatic::OffsetOfCell(int64_t column, int64_t row, float& x, float& y) const
{
    // The extreme product, 4294967295 * -2147483648, plus the lowest base is exactly the smallest
    // int64_t, so the sum cannot overflow.
    x = float(int64_t(m_xBaseOffset) + column * m_xOffsetPerValue);
    y = float(int64_t(m_yBaseOffset) + row * m_yOffsetPerValue);
}

void gbuiMultivalueStatic::GetCellOffset(uint32_t value, float& x, float& y) const
{
    // The value counts as both column and row, so the steps decide whether the strip runs along x,
    // y or a diagonal: with base 4, 0 and step 32, 0, value 3 gives 100, 0.
    OffsetOfCell(value, value, x, y);
}

void gbuiMultivalueStatic::SetValue(uint32_t value)
{
    // While m_maxValue is still 0 this turns every value into 0, so the maximum has to be set
    // first.
    m_value = std::min(value, m_maxValue);
    ShowCell();
}

void gbuiMultivalueStatic::SetMaxValue(uint32_t maxValue)
{
    if (maxValue < m_value) {
        m_value = maxValue;
        ShowCell();
    }
    m_maxValue = maxValue;
}

void gbuiMultivalueStatic::SetBaseOffset(int32_t x, int32_t y)
{
    m_xBaseOffset = x;
    m_yBaseOffset = y;
    ShowCell();
}

void gbuiMultivalueStatic::SetOffsetPerValue(int32_t x, int32_t y)
{
    m_xOffsetPerValue = x;
    m_yOffsetPerValue = y;
    ShowCell();
}

// --- Grid

bool gbuiMultivalueStatic2D::Serialize(ZQArchive& ar)
{
    ZQ_SERIALIZE_BEGIN(ar, gbuiMultivalueStatic);
    SerializeUInt(ar, &m_maxRows, "m_maxRows");
    SerializeUInt(ar, &m_maxColumns, "m_maxColumns");
    // Older records number along rows: the default stays.
    if (ZQInVersion(zqVersion, kGridNumberingFrom))
        SerializeBool(ar, &m_horizontalNumbering, "m_horizontalNumbering");
    ZQ_SERIALIZE_END(ar);
    return true;
}

void gbuiMultivalueStatic2D::SetValue(uint32_t value)
{
    // The maximum is a count here: with 12, a value of 12 becomes 11. Without the zero test, 0 - 1
    // would wrap to 4294967295.
    if (m_maxValue != 0 && value >= m_maxValue)
        value = m_maxValue - 1;
    m_value = value;
    ShowCell();
}

void gbuiMultivalueStatic2D::SetMaxValue(uint32_t maxValue)
{
    // The cell count in 64 bits: a large grid holds every 32-bit value.
    const uint64_t cells = uint64_t(m_maxRows) * m_maxColumns;
    maxValue = uint32_t(std::min<uint64_t>(maxValue, cells));
    if (m_value >= maxValue) {
        // A maximum of 0 leaves no last value to fall back to, so the value becomes 0.
        m_value = maxValue ? maxValue - 1 : 0;
        ShowCell();
    }
    m_maxValue = maxValue;
}

void gbuiMultivalueStatic2D::GetCellOffset(uint32_t value, float& x, float& y) const
{
    const uint32_t divisor = m_horizontalNumbering ? m_maxColumns : m_maxRows;
    int64_t column = 0, row = 0;
    // Guards the division; a divisor of 0 shows cell 0, 0.
    if (divisor != 0) {
        // With 3 rows and 4 columns, value 6 is column 2, row 1 along rows (6 % 4, 6 / 4), but
        // column 2, row 0 down columns (6 / 3, 6 % 3).
        const int64_t along = value % divisor;
        const int64_t across = value / divisor;
        column = m_horizontalNumbering ? along : across;
        row = m_horizontalNumbering ? across : along;
        // Past the grid (a maximum of 0, or a stored value): its last cell.
        if (uint64_t(value) >= uint64_t(m_maxRows) * m_maxColumns) {
            // The zero tests keep an empty dimension from giving index -1.
            column = m_maxColumns ? int64_t(m_maxColumns) - 1 : 0;
            row = m_maxRows ? int64_t(m_maxRows) - 1 : 0;
        }
    }
    OffsetOfCell(column, row, x, y);
}
