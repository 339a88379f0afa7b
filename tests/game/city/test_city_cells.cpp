// Grid cells: world lookups, placement tests, the neighbourhood overlay of
// each cell, the overlay pieces and the border band.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "CCityBorder.h"
#include "CCityTileCell.h"
#include "CCityTileInstance.h"
#include "CCityTileNeighborhood.h"
#include "CityGridFixture.h"
#include "FakeRenderer.h"
#include "NiAccumulator.h"
#include "NiRenderProperties.h"
#include "NiTexturingProperty.h"

using namespace city_test;

namespace {

// The overlay pieces of a cell, as the shape numbers they copy (the fill
// is 8), read back from their vertex positions.
std::set<uint32_t> CellPieceShapes(const CCityTileCell& cell)
{
    // Translates geometry back into shape numbers, so that the tests can state which pieces a cell
    // shows as a plain set, independent of their order.
    std::set<uint32_t> out;
    for (const auto& piece : cell.GetOverlayPieces()) {
        // Vertices 0 and 2 are opposite corners, which is enough to identify a rectangle. They are
        // relative to the cell's centre; the piece's translation, checked below, puts them in
        // place.
        const NiPoint3* v = piece->GetModelData()->GetVertices();
        for (uint32_t s = 0; s < kOverlayShapeCount; ++s) {
            const CityQuadRect r = OverlayShapeRect(s);
            if (v[0].x == r.x0 && v[0].y == r.y0 && v[2].x == r.x1 && v[2].y == r.y1)
                out.insert(s);
        }
        EXPECT_EQ(piece->GetTranslate().x, cell.GetCentreX());
        EXPECT_EQ(piece->GetTranslate().y, cell.GetCentreY());
    }
    return out;
}

}  // namespace

TEST_F(CityGridTest, ThePointLookupCountsTheMinimumEdgeInAndTheMaximumOut)
{
    m_kGrid->SetSize(2, 3);  // x -120..120, y -80..80
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Cells are 80 wide and the grid is centred on the origin. For x = 119.99 the column is
    // (119.99 + 120) / 80, just under 3, hence 2; x = -40 lies exactly on an edge and belongs to
    // the column that starts there, 1. The NaN and 1e30 rows matter because converting such a
    // float to an integer is undefined in C++, so the range has to be tested before any
    // conversion.
    struct PointCase {
        float x, y;
        int row, col;  // -1: no cell
    } cases[] = {
        {-120.0f, -80.0f, 0, 0}, {120.0f, 0.0f, -1, -1},   {-120.01f, 0.0f, -1, -1}, {119.99f, 79.99f, 1, 2},
        {-40.0f, 0.0f, 1, 1},    {0.0f, 80.0f, -1, -1},    {0.0f, -80.5f, -1, -1},   {nan, 0.0f, -1, -1},
        {1e30f, 0.0f, -1, -1},   {-1e30f, 0.0f, -1, -1},
    };
    for (const PointCase& c : cases) {
        const CCityTileCell* cell = m_kGrid->GetTileAtPosition(c.x, c.y);
        if (c.row < 0) {
            EXPECT_EQ(cell, nullptr) << c.x << "," << c.y;
            continue;
        }
        ASSERT_NE(cell, nullptr) << c.x << "," << c.y;
        EXPECT_EQ(cell->GetRow(), static_cast<uint32_t>(c.row)) << c.x << "," << c.y;
        EXPECT_EQ(cell->GetCol(), static_cast<uint32_t>(c.col)) << c.x << "," << c.y;
    }

    CCityCellRect rect;
    ASSERT_TRUE(m_kGrid->GetTileRect(1, 2, rect));
    // Columns run along x and rows along y: column 2 starts at -120 + 2 * 80 = 40, and row 1
    // starts at -80 + 80 = 0.
    EXPECT_EQ(rect.left, 40.0f);
    EXPECT_EQ(rect.right, 120.0f);
    EXPECT_EQ(rect.bottom, 0.0f);
    EXPECT_EQ(rect.top, 80.0f);
    // Two rows are numbered 0 and 1, so row 2 is refused through the return value.
    EXPECT_FALSE(m_kGrid->GetTileRect(2, 0, rect));

    m_kGrid->SetSize(8, 10);
    const CCityCellRect inner = m_kGrid->GetInnerBounds();
    // The whole grid spans x -400 to 400 and y -320 to 320. The inner bounds lie 240, or three
    // cells, inside every side: 400 - 240 = 160 and 320 - 240 = 80.
    EXPECT_EQ(inner.left, -160.0f);
    EXPECT_EQ(inner.right, 160.0f);
    EXPECT_EQ(inner.bottom, -80.0f);
    EXPECT_EQ(inner.top, 80.0f);
}

TEST_F(CityGridTest, FootprintsMustFitAndOnlyCoveringEntriesNeedFreeCells)
{
    Define(Named("Three", 0, 1, 3));
    TileSpec gap = Named("Gap", 0, 1, 3);
    gap.free = {0};  // the first footprint entry covers nothing
    Define(gap);
    DefineBasics();
    m_kGrid->SetSize(2, 4);
    const CCityTileData* three = m_kLibrary.Find("Three")->GetTile(0);
    const CCityTileData* overlay = m_kLibrary.Find("O")->GetTile(0);
    EXPECT_TRUE(m_kGrid->CanPlaceTile(three, 0, 1));
    EXPECT_FALSE(m_kGrid->CanPlaceTile(three, 0, 3));  // reaches past the last column
    EXPECT_FALSE(m_kGrid->CanPlaceTile(three, 2, 0));
    // An overlay tile is refused as an ordinary tile even on an empty cell, because overlays go
    // through CanPlaceOverlay.
    EXPECT_FALSE(m_kGrid->CanPlaceTile(overlay, 0, 0));
    EXPECT_FALSE(m_kGrid->CanPlaceTile(nullptr, 0, 0));

    // An id of 0 means that nothing was placed, so real instances are told apart by a nonzero id.
    ASSERT_NE(m_kGrid->AddTileInstance("A", 0, 1, 0), 0u);
    EXPECT_FALSE(m_kGrid->CanPlaceTile(three, 1, 0));
    // The free entry may lie on the taken cell.
    const uint32_t id = m_kGrid->AddTileInstance("Gap", 0, 1, 0);
    ASSERT_NE(id, 0u);
    // The first entry of "Gap" covers nothing, so the cell at (1, 0) must go on pointing at the
    // "A" tile placed there earlier.
    EXPECT_NE(m_kGrid->GetCell(1, 0)->GetTile(), m_kGrid->FindInstance(id));
    EXPECT_EQ(m_kGrid->GetCell(1, 2)->GetTile(), m_kGrid->FindInstance(id));
    // The index counts covered cells, not footprint entries: column 1 gets 0 and column 2 gets 1,
    // although column 2 is the third entry of the footprint.
    EXPECT_EQ(m_kGrid->GetCell(1, 2)->GetCellIndex(), 1);
}

TEST_F(CityGridTest, OverlaysNeedASlotOfTheirExactSize)
{
    DefineBasics();
    // "Wide" has the overlay attribute, so its refusal further down comes from the size of its
    // extents and not from its kind.
    TileSpec wide = Named("Wide", CELL_ATTR_OVERLAY);
    Define(wide);
    // A slot of another size.
    m_kLibrary.Find("Wide")->GetTile(0)->m_kSections[0]->m_kCells[0]->m_kExtents.ConstructFromRect(0, 41, 0, 40);
    m_kGrid->SetSize(1, 3);
    ASSERT_NE(m_kGrid->AddTileInstance("Slot", 0, 0, 0), 0u);
    ASSERT_NE(m_kGrid->AddTileInstance("A", 0, 0, 1), 0u);
    const CCityTileData* overlay = m_kLibrary.Find("O")->GetTile(0);
    EXPECT_TRUE(m_kGrid->CanPlaceOverlay(overlay, 0, 0));
    EXPECT_FALSE(m_kGrid->CanPlaceOverlay(m_kLibrary.Find("Wide")->GetTile(0), 0, 0));
    EXPECT_FALSE(m_kGrid->CanPlaceOverlay(overlay, 0, 1));  // no slot
    EXPECT_FALSE(m_kGrid->CanPlaceOverlay(overlay, 0, 2));  // no tile
    EXPECT_FALSE(m_kGrid->CanPlaceOverlay(overlay, 0, 3));  // off the grid
    // The slot at (0, 0) is still free here; "A" is turned away because it is not an overlay.
    EXPECT_FALSE(m_kGrid->CanPlaceOverlay(m_kLibrary.Find("A")->GetTile(0), 0, 0));
    ASSERT_NE(m_kGrid->AddTileInstance("O", 0, 0, 0), 0u);
    EXPECT_FALSE(m_kGrid->CanPlaceOverlay(overlay, 0, 0));  // taken

    const CExtents slot = m_kGrid->GetCell(0, 0)->GetExtents();
    // The cell reports its slot in world coordinates. In a grid of one row and three columns, cell
    // (0, 0) starts at (-120, -40), and the slot's local limits are added to that. The tl corner
    // holds the low values and lr the high ones.
    EXPECT_EQ(slot.tl.x, -120.0f + kSlotLow);
    EXPECT_EQ(slot.lr.y, -40.0f + kSlotHigh);
    // A tile without a slot gives empty extents, which keeps callers from taking the whole cell
    // for a slot.
    EXPECT_TRUE(m_kGrid->GetCell(0, 1)->GetExtents().IsEmpty());
}

TEST_F(CityGridTest, CellsOverlayTheEdgesTowardOtherNeighborhoods)
{
    DefineBasics();
    m_kGrid->SetSize(3, 3);
    // Neighbourhoods are addressed by the order in which they are added: "N" becomes 0 and "M"
    // becomes 1.
    for (const char* label : {"N", "M"}) {
        auto hood = std::make_unique<CCityTileNeighborhood>();
        hood->m_Label = label;
        hood->BuildOverlayShapes();
        m_kGrid->AddNeighborhood(std::move(hood));
    }
    for (uint32_t r = 0; r < 3; ++r)
        for (uint32_t c = 0; c < 3; ++c)
            m_kGrid->FindInstance(m_kGrid->AddTileInstance("A", 0, r, c))->SetNeighborhood(0);

    // Sides facing off the grid count as foreign. Cell (0, 0) therefore shows its low x and low y
    // sides, 4 and 5, and the corners touching them, 0, 1 and 3. Corner 2 stays out because both
    // sides next to it and the diagonal cell (1, 1) are in the same neighbourhood.
    struct MaskCase {
        uint32_t row, col;
        std::set<uint32_t> shapes;
    } cases[] = {
        {0, 0, {0, 1, 3, 4, 5, 8}}, {1, 1, {8}}, {2, 2, {1, 2, 3, 6, 7, 8}}, {0, 1, {0, 1, 5, 8}},
        {1, 0, {0, 3, 4, 8}},
    };
    for (const MaskCase& c : cases)
        EXPECT_EQ(CellPieceShapes(*m_kGrid->GetCell(c.row, c.col)), c.shapes) << c.row << "," << c.col;

    // The (row + 1, column + 1) neighbour elsewhere: the middle shows that corner.
    m_kGrid->GetCell(2, 2)->GetTile()->SetNeighborhood(1);
    // Changing one tile's neighbourhood must also refresh the cells around it. The middle cell
    // meets (2, 2) just at a corner, so it gains piece 2 and no side.
    EXPECT_EQ(CellPieceShapes(*m_kGrid->GetCell(1, 1)), (std::set<uint32_t>{2, 8}));
    // Cell (1, 2) already had side 6 at the grid's edge; its new foreign neighbour in row 2 adds
    // side 7 and corner 3.
    EXPECT_EQ(CellPieceShapes(*m_kGrid->GetCell(1, 2)), (std::set<uint32_t>{1, 2, 3, 6, 7, 8}));
    // No neighbourhood, or one past the list: no pieces.
    m_kGrid->GetCell(2, 2)->GetTile()->SetNeighborhood(2);
    EXPECT_TRUE(m_kGrid->GetCell(2, 2)->GetOverlayPieces().empty());
    m_kGrid->GetCell(2, 2)->GetTile()->SetNeighborhood(-1);
    EXPECT_TRUE(m_kGrid->GetCell(2, 2)->GetOverlayPieces().empty());
}

TEST_F(CityGridTest, TheGroundModelOfACellStandsAtItsCentre)
{
    TileSpec spec = Named("Field", 0, 1, 2);
    spec.objects = {{"FieldGround", "Ground", 0, 0x4}, {"FieldTree", "Tree", 0, 0x10}};
    Define(spec);
    m_kGrid->SetSize(1, 2);
    // The second cell's ground name matches no object: it stays bare.
    m_kLibrary.Find("Field")->GetTile(0)->m_kSections[0]->m_kCells[1]->m_sGround = "None";
    ASSERT_NE(m_kGrid->AddTileInstance("Field", 0, 0, 0), 0u);
    NiNode* first = m_kGrid->GetCell(0, 0)->GetSceneNode();
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(first->GetArrayCount(), 1u);
    // The grid spans x -80 to 80 and y -40 to 40, so the centre of its first cell is (-40, 0).
    EXPECT_EQ(first->GetAt(0)->GetTranslate().x, -40.0f);
    EXPECT_EQ(first->GetAt(0)->GetTranslate().y, 0.0f);
    // The bare cell still has a scene node; that node merely has no child.
    EXPECT_EQ(m_kGrid->GetCell(0, 1)->GetSceneNode()->GetArrayCount(), 0u);
}

TEST(CityOverlayShapes, NinePiecesOfACell)
{
    // The values run x0, x1, y0, y1 around the centre of an 80 wide cell. Pieces 0 to 3 are the 4
    // by 4 corners, 4 to 7 the sides between them and 8 the fill. The sides stop at -36 and 36 so
    // that they do not overlap the corners, which would blend twice where pieces are translucent.
    const CityQuadRect expected[kOverlayShapeCount] = {
        {-40, -36, -40, -36}, {36, 40, -40, -36}, {36, 40, 36, 40},   {-40, -36, 36, 40}, {-40, -36, -36, 36},
        {-36, 36, -40, -36},  {36, 40, -36, 36},  {-36, 36, 36, 40},  {-40, 40, -40, 40},
    };
    for (uint32_t i = 0; i < kOverlayShapeCount; ++i) {
        const CityQuadRect r = OverlayShapeRect(i);
        EXPECT_EQ(r.x0, expected[i].x0) << i;
        EXPECT_EQ(r.x1, expected[i].x1) << i;
        EXPECT_EQ(r.y0, expected[i].y0) << i;
        EXPECT_EQ(r.y1, expected[i].y1) << i;
    }
    CCityTileNeighborhood hood;
    hood.BuildOverlayShapes();
    NiGeometryData* fill = hood.GetOverlayShape(8)->GetModelData();
    EXPECT_EQ(fill->GetVertexCount(), 4u);
    // A piece gets its look from vertex colours, so it has no normals and no texture coordinates.
    EXPECT_EQ(fill->GetNormals(), nullptr);
    EXPECT_EQ(fill->GetTextureSets(), 0u);
    ASSERT_NE(fill->GetColors(), nullptr);
    EXPECT_EQ(hood.GetOverlayShape(8)->GetTriData()->GetTriangleCount(), 2u);
}

TEST(CityBorder, EightQuadsRoundTheCity)
{
    CCityGridRect rect = CityGridRectFor(4, 6);  // x -240..240, y -160..160
    const float x[4] = {-880, 0, 0, 880};
    const float y[4] = {-800, 80, -80, 800};
    // The quads go round the city from the corner with low x and low y, first along x, and leave
    // out the middle. The texture is split at 0.4 and 0.6 on both axes, so that neighbouring quads
    // share their texture edge.
    struct QuadCase {
        CityQuadRect world, uv;
    } cases[kBorderQuadCount] = {
        {{x[0], x[1], y[0], y[1]}, {0, 0.4f, 0, 0.4f}},       {{x[1], x[2], y[0], y[1]}, {0.4f, 0.6f, 0, 0.4f}},
        {{x[2], x[3], y[0], y[1]}, {0.6f, 1, 0, 0.4f}},       {{x[2], x[3], y[1], y[2]}, {0.6f, 1, 0.4f, 0.6f}},
        {{x[2], x[3], y[2], y[3]}, {0.6f, 1, 0.6f, 1}},       {{x[1], x[2], y[2], y[3]}, {0.4f, 0.6f, 0.6f, 1}},
        {{x[0], x[1], y[2], y[3]}, {0, 0.4f, 0.6f, 1}},       {{x[0], x[1], y[1], y[2]}, {0, 0.4f, 0.4f, 0.6f}},
    };
    CCityBorder border;
    border.Build(rect);
    for (uint32_t i = 0; i < kBorderQuadCount; ++i) {
        NiGeometryData* data = border.GetQuad(i)->GetModelData();
        const NiPoint3* v = data->GetVertices();
        const NiTexCoord* t = data->GetTextures();
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(data->GetColors(), nullptr);
        EXPECT_EQ(data->GetNormals(), nullptr);
        const QuadCase& c = cases[i];
        EXPECT_EQ(v[0].x, c.world.x0) << i;
        EXPECT_EQ(v[2].x, c.world.x1) << i;
        EXPECT_EQ(v[0].y, c.world.y0) << i;
        EXPECT_EQ(v[2].y, c.world.y1) << i;
        EXPECT_EQ(v[0].z, 0.0f) << i;
        EXPECT_EQ(t[0].u, c.uv.x0) << i;
        EXPECT_EQ(t[2].u, c.uv.x1) << i;
        EXPECT_EQ(t[0].v, c.uv.y0) << i;
        EXPECT_EQ(t[2].v, c.uv.y1) << i;
    }
}

TEST(CityBorder, PropertiesAndOneBatch)
{
    CCityBorder border;
    RenderPropertySet* set = border.GetProperties();
    auto* colours = static_cast<NiVertexColorProperty*>(set->GetProperty(NiProperty::VERTEX_COLOR));
    auto* alpha = static_cast<NiAlphaProperty*>(set->GetProperty(NiProperty::ALPHA));
    auto* depth = static_cast<NiZBufferProperty*>(set->GetProperty(NiProperty::ZBUFFER));
    auto* material = static_cast<NiMaterialProperty*>(set->GetProperty(NiProperty::MATERIAL));
    auto* texturing = static_cast<NiTexturingProperty*>(set->GetProperty(NiProperty::TEXTURING));
    // A static_cast of a null pointer stays null, so this one check catches a missing property
    // before anything below dereferences it.
    ASSERT_TRUE(colours && alpha && depth && material && texturing);
    EXPECT_EQ(colours->GetSourceMode(), NiVertexColorProperty::SOURCE_IGNORE);
    EXPECT_EQ(colours->GetLightingMode(), NiVertexColorProperty::LIGHTING_E);
    EXPECT_EQ(alpha->GetFlags(), 0x00ED);
    EXPECT_EQ(depth->GetFlags() & 3, 0);
    EXPECT_EQ(material->GetEmittance().r, 0.5f);
    EXPECT_EQ(material->GetEmittance().b, 0.5f);
    EXPECT_EQ(material->GetAlpha(), 1.0f);
    EXPECT_EQ(texturing->GetApplyMode(), 2u);
    ASSERT_NE(texturing->GetBaseMap(), nullptr);
    EXPECT_EQ(texturing->GetBaseMap()->m_eFilter, NiTexturingProperty::FILTER_BILERP);
    EXPECT_TRUE(border.GetEffects()->AllEffects().empty());

    fakes::RecordingRenderer renderer;
    border.Render(&renderer);
    EXPECT_TRUE(renderer.m_kCalls.empty());  // nothing built yet
    border.Build(CityGridRectFor(2, 2));
    // The smart pointer keeps the accumulator alive across the call. The final comparison then
    // shows that Render leaves the renderer with the very same object.
    NiPointer<NiAccumulator> sorter = renderer.GetAccumulator();
    border.Render(&renderer);
    // The quads share one set of properties, so they are sent inside a single begin and end pair
    // instead of one batch per quad.
    EXPECT_EQ(renderer.CallsNamed("BeginBatch").size(), 1u);
    EXPECT_EQ(renderer.CallsNamed("BatchRenderShape").size(), kBorderQuadCount);
    EXPECT_EQ(renderer.CallsNamed("EndBatch").size(), 1u);
    EXPECT_EQ(renderer.GetAccumulator(), sorter.Get());
}
