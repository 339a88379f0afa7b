// The multivalue statics (a strip and a grid of atlas cells shown through the
// foreground glyph's texel offset) and the rotatable static.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "../ZqLibs/ZQMisc/ArchiveTestUtil.h"
#include "ControlStyles.h"
#include "GbuiTestSupport.h"
#include "Matrix3x3.h"
#include "gbuiMultivalueStatic.h"
#include "gbuiRotatableStatic.h"

namespace {

// Checks how a value becomes a texel offset on the foreground glyph, how a rotation reaches the
// nodes of a control's drawables, and which bytes the grid and the rotatable static store. The
// fixture supplies a style with an atlas glyph, and Shown reads the offset back from the control's
// own glyph. SetValue, SetMaxValue and SetBaseOffset move the glyph at once, whereas fields
// written directly show only after a later setter or Rebuild.
class ValueStatics : public gbuitest::ToolkitTest {
protected:
    // A style whose foreground glyph shows a 256 x 64 atlas.
    ValueStatics() { m_style.AddGlyph(true, gbuitest::PixelTexture(256, 64, std::vector<uint8_t>(256 * 64 * 4, 200))); }

    // The foreground glyph's texel offset.
    static std::pair<float, float> Shown(const gbuiBasicControl& c)
    {
        // A control without a foreground glyph yields (-1, -1), which matches none of the cells
        // expected here, so a missing glyph fails the comparison.
        float u = -1.0f, v = -1.0f;
        if (c.m_pForegroundGlyph)
            c.m_pForegroundGlyph->GetTexelOffset(u, v);
        return {u, v};
    }

    // The controls are locals of the tests and take this style's address; as a fixture member it
    // outlives them.
    gbuitest::OwnedStyle m_style;
};

using AtlasCell = std::pair<float, float>;

TEST_F(ValueStatics, AStripClampsToItsMaximumAndShiftsByTheStep)
{
    gbuiMultivalueStatic strip(1, &m_style.style, 0, 0, 32, 32, nullptr);
    ASSERT_NE(strip.m_pForegroundGlyph, nullptr);
    strip.SetOffsetPerValue(32, 0);
    strip.SetMaxValue(3);
    // 7 is cut to the maximum of 3, and 3 steps of 32 texels give 96.
    strip.SetValue(7);
    EXPECT_EQ(strip.m_value, 3u);
    EXPECT_EQ(Shown(strip), AtlasCell(96, 0));
    EXPECT_EQ(strip.m_foregroundGlyphOffset[0], 96.0f);
    // Lowering the maximum pulls the value down from 3 to 2 and moves the glyph to 2 * 32 = 64
    // without another SetValue.
    strip.SetMaxValue(2);
    EXPECT_EQ(strip.m_value, 2u);
    EXPECT_EQ(strip.m_maxValue, 2u);
    EXPECT_EQ(Shown(strip), AtlasCell(64, 0));
    // The base is added to the stepped offset: 8 + 2 * 32 = 72 across and 16 + 2 * 0 = 16 down.
    strip.SetBaseOffset(8, 16);
    EXPECT_EQ(Shown(strip), AtlasCell(72, 16));

    // With its maximum never set, a strip holds only 0, so the 5 is stored as 0.
    gbuiMultivalueStatic none(2, &m_style.style, 0, 0, 32, 32, nullptr);
    none.SetOffsetPerValue(32, 0);
    none.SetValue(5);
    EXPECT_EQ(none.m_value, 0u);
    EXPECT_EQ(Shown(none), AtlasCell(0, 0));

    // No glyph: only the offset is kept.
    gbuiMultivalueStatic bare(3, nullptr, 0, 0, 32, 32, nullptr);
    bare.SetMaxValue(9);
    bare.SetOffsetPerValue(4, 2);
    bare.SetValue(9);
    EXPECT_EQ(bare.m_foregroundGlyphOffset[0], 36.0f);
    EXPECT_EQ(bare.m_foregroundGlyphOffset[1], 18.0f);
}

TEST_F(ValueStatics, AGridNumbersAlongRowsOrDownColumns)
{
    // Along rows, the column is value % columns and the row value / columns: 5 in 4 columns is
    // column 1, row 1, so (16, 16). Down columns, the row is value % rows and the column value /
    // rows: 5 in 2 rows is column 2, row 1, so (32, 16). For 100 both coordinates go to the last
    // cell; limiting only the quotient would leave the remainder 0 and show the wrong cell.
    const struct {
        bool horizontal;
        uint32_t rows, columns, maxValue, value;
        AtlasCell cell;
    } cases[] = {
        {true, 2, 4, 8, 5, {16, 16}},
        {false, 2, 4, 8, 5, {32, 16}},
        {true, 2, 4, 8, 3, {48, 0}},
        {false, 2, 4, 8, 3, {16, 16}},
        // Past the grid (no maximum): its last row and column.
        {true, 2, 4, 0, 100, {48, 16}},
        {false, 2, 4, 0, 100, {48, 16}},
        // A divisor of 0 puts every value on the first cell.
        {true, 2, 0, 0, 5, {0, 0}},
        {false, 0, 4, 0, 5, {0, 0}},
    };
    for (const auto& c : cases) {
        gbuiMultivalueStatic2D grid(1, &m_style.style, 0, 0, 16, 16, nullptr);
        grid.m_horizontalNumbering = c.horizontal;
        grid.m_maxRows = c.rows;
        grid.m_maxColumns = c.columns;
        grid.SetOffsetPerValue(16, 16);
        // Writing the field skips SetMaxValue's cap at the cell count, so the zero-sized grids
        // keep the maximum given in the table.
        grid.m_maxValue = c.maxValue;
        grid.SetValue(c.value);
        EXPECT_EQ(Shown(grid), c.cell) << c.horizontal << " " << c.value << " " << c.columns;
    }
}

TEST_F(ValueStatics, AGridsMaximumIsACountBoundedByItsCells)
{
    gbuiMultivalueStatic2D grid(1, &m_style.style, 0, 0, 16, 16, nullptr);
    grid.m_maxRows = 2;
    grid.m_maxColumns = 4;
    grid.SetOffsetPerValue(16, 16);
    // 2 rows of 4 columns make 8 cells, so 20 is cut to 8.
    grid.SetMaxValue(20);
    EXPECT_EQ(grid.m_maxValue, 8u);
    // Because the maximum is a count, the highest value is one less: 8 becomes 7, in column 3 of
    // row 1. A strip, by contrast, accepts its maximum as a value.
    grid.SetValue(8);
    EXPECT_EQ(grid.m_value, 7u);
    EXPECT_EQ(Shown(grid), AtlasCell(48, 16));
    grid.SetMaxValue(3);
    EXPECT_EQ(grid.m_value, 2u);
    EXPECT_EQ(Shown(grid), AtlasCell(32, 0));
    grid.SetMaxValue(0);
    EXPECT_EQ(grid.m_value, 0u);
    EXPECT_EQ(grid.m_maxValue, 0u);

    // AtlasCell counts past 32 bits: the maximum asked for is kept.
    grid.m_maxRows = grid.m_maxColumns = 0x10000;
    // 0x10000 squared is 2^32, which would wrap to 0 in 32 bits and cap the maximum at nothing.
    grid.SetMaxValue(0xFFFFFFF0u);
    EXPECT_EQ(grid.m_maxValue, 0xFFFFFFF0u);
    // This product would wrap to 0x20001. The value must instead stop one below the stored
    // maximum, at 0xFFFFFFEF.
    grid.m_maxRows = grid.m_maxColumns = 0x10001;
    grid.SetValue(0xFFFFFFFFu);
    EXPECT_EQ(grid.m_value, 0xFFFFFFEFu);
}

// Stored values are shown as stored; the cell of any value and step is
// computed without overflow.
TEST_F(ValueStatics, ARebuildShowsTheStoredValue)
{
    gbuiMultivalueStatic strip(1, &m_style.style, 0, 0, 32, 32, nullptr);
    // The maximum is left unset, so SetValue would reduce 2 to 0; Rebuild shows the stored 2 at 2
    // * 32 = 64.
    strip.m_xOffsetPerValue = 32;
    strip.m_value = 2;
    strip.Rebuild(nullptr);
    EXPECT_EQ(Shown(strip), AtlasCell(64, 0));

    gbuiMultivalueStatic2D grid(2, &m_style.style, 0, 0, 16, 16, nullptr);
    grid.m_maxRows = 2;
    grid.m_maxColumns = 4;
    grid.m_xOffsetPerValue = grid.m_yOffsetPerValue = 16;
    grid.m_maxValue = 8;
    // 50 lies past both the maximum and the 8 cells, so the last cell is shown: 3 * 16 across and
    // 1 * 16 down.
    grid.m_value = 50;
    grid.Rebuild(nullptr);
    EXPECT_EQ(grid.m_foregroundGlyphOffset[0], 48.0f);
    EXPECT_EQ(grid.m_foregroundGlyphOffset[1], 16.0f);

    gbuiMultivalueStatic far(3, nullptr, 0, 0, 32, 32, nullptr);
    far.m_xBaseOffset = INT32_MAX;
    far.m_xOffsetPerValue = INT32_MAX;
    far.m_yBaseOffset = INT32_MIN;
    far.m_yOffsetPerValue = INT32_MIN;
    far.m_value = UINT32_MAX;
    far.Rebuild(nullptr);
    // The widest inputs still fit in int64_t: x comes to 2^63 - 2^32 and y to exactly -2^63, its
    // lowest value. Only the finished sum is turned into a float.
    EXPECT_EQ(far.m_foregroundGlyphOffset[0], float(int64_t(INT32_MAX) + int64_t(UINT32_MAX) * INT32_MAX));
    EXPECT_EQ(far.m_foregroundGlyphOffset[1], float(int64_t(INT32_MIN) + int64_t(UINT32_MAX) * INT32_MIN));
}

// The grid's record: the strip's, then version -22, rows, columns and the
// numbering; a -23 record has no numbering and keeps numbering along rows.
TEST_F(ValueStatics, AnOlderGridRecordNumbersAlongRows)
{
    gbuiMultivalueStatic2D grid(1, nullptr, 0, 0, 16, 16, nullptr);
    grid.m_maxRows = 3;
    grid.m_maxColumns = 5;
    grid.m_horizontalNumbering = false;
    grid.m_value = 4;
    grid.m_yOffsetPerValue = -2;
    // The qualified call runs the strip's Serialize alone, giving the bytes that the grid's own
    // record must begin with.
    const auto strip = StoreBytes([&](ZQArchive& ar) { EXPECT_TRUE(grid.gbuiMultivalueStatic::Serialize(ar)); });
    const auto own = StoreBytes([&](ZQArchive& ar) { EXPECT_TRUE(grid.Serialize(ar)); });
    std::vector<uint8_t> expected = strip;
    // The version is 16 bits, low byte first (0xFFEA is -22); rows and columns take four bytes
    // each and the numbering one.
    for (uint8_t b : {0xEA, 0xFF, 3, 0, 0, 0, 5, 0, 0, 0, 0})
        expected.push_back(b);
    EXPECT_EQ(own, expected);

    gbuiMultivalueStatic2D read;
    {
        LoadFixture f(own);
        EXPECT_TRUE(read.Serialize(f.ar) && f.ar.IsOk() && f.ar.BytesLeft() == 0);
    }
    EXPECT_FALSE(read.m_horizontalNumbering);
    EXPECT_EQ(read.m_value, 4u);
    EXPECT_EQ(read.m_yOffsetPerValue, -2);

    // Dropping the last byte removes the numbering, and changing the version's low byte to 0xE9
    // turns -22 into -23.
    std::vector<uint8_t> older(own.begin(), own.end() - 1);
    older[strip.size()] = 0xE9;
    gbuiMultivalueStatic2D old;
    LoadFixture f(older, "older.bin");
    EXPECT_TRUE(old.Serialize(f.ar) && f.ar.IsOk() && f.ar.BytesLeft() == 0);
    EXPECT_TRUE(old.m_horizontalNumbering);
    EXPECT_EQ(old.m_maxRows, 3u);
    EXPECT_EQ(old.m_maxColumns, 5u);
}

TEST_F(ValueStatics, ARotatableStaticTurnsEachDrawableAboutItsOrigin)
{
    // The fixture supplies only the foreground glyph; these two calls give the control a
    // background glyph and a rectangle to turn as well.
    m_style.AddGlyph(false, gbuitest::PixelTexture(4, 4, std::vector<uint8_t>(64, 90)));
    m_style.AddRectangle();
    gbuiRotatableStatic turned(1, &m_style.style, 10, 20, 40, 40, nullptr);
    // The angle is written to the field, so it is Rebuild that has to bring it to the nodes, in
    // both their local and world rotations.
    turned.m_rotationAngleInRadians = 1.5707964f;
    turned.Rebuild(nullptr);
    const float c = std::cos(1.5707964f), s = std::sin(1.5707964f);
    const Matrix3x3 quarter(c, s, 0, -s, c, 0, 0, 0, 1);
    std::vector<gbuiDrawable*> drawables = {turned.m_pForegroundGlyph, turned.m_pBackgroundGlyph, turned.m_pRectangle};
    for (gbuiDrawable* d : drawables) {
        ASSERT_NE(d, nullptr);
        EXPECT_TRUE(d->GetNode()->GetRotate().Equals(quarter));
        EXPECT_TRUE(d->GetNode()->GetWorldRotate().Equals(quarter));
    }
    for (gbuiGlyph2D* g : {static_cast<gbuiGlyph2D*>(turned.m_pForegroundGlyph),
                           static_cast<gbuiGlyph2D*>(turned.m_pBackgroundGlyph)})
        EXPECT_EQ(g->GetTexturing()->GetBaseMap()->m_eFilter, NiTexturingProperty::FILTER_BILERP);

    // The same angle unforced leaves the nodes alone; forced, it turns them.
    turned.m_pForegroundGlyph->GetNode()->SetRotate(Matrix3x3());
    turned.SetRotation(1.5707964f, false);
    EXPECT_TRUE(turned.m_pForegroundGlyph->GetNode()->GetRotate().Equals(Matrix3x3()));
    turned.SetRotation(1.5707964f, true);
    EXPECT_TRUE(turned.m_pForegroundGlyph->GetNode()->GetRotate().Equals(quarter));
    // A changed angle needs no forcing, and angle 0 gives the identity that a default Matrix3x3
    // holds.
    turned.SetRotation(0.0f, false);
    EXPECT_TRUE(turned.m_pRectangle->GetNode()->GetRotate().Equals(Matrix3x3()));
    EXPECT_EQ(turned.m_rotationAngleInRadians, 0.0f);

    const auto bytes = StoreBytes([&](ZQArchive& ar) { EXPECT_TRUE(turned.Serialize(ar)); });
    const float angle = 0.0f;
    // The record ends in six bytes: the 16-bit number -23, low byte first, then the four bytes of
    // the angle.
    std::vector<uint8_t> tail(bytes.end() - 6, bytes.end());
    std::vector<uint8_t> expected = {0xE9, 0xFF};
    const auto* a = reinterpret_cast<const uint8_t*>(&angle);
    expected.insert(expected.end(), a, a + 4);
    EXPECT_EQ(tail, expected);
}

}  // namespace
