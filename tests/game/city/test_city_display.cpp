// Neighbourhood and building display: colours, highlight requests, tile
// states, positions and the detail reduction.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CCityTileCell.h"
#include "CCityTileInstance.h"
#include "CCityTileNeighborhood.h"
#include "CTileObjectSwitch.h"
#include "CityGridFixture.h"

using namespace city_test;

namespace {

class CityDisplayTest : public CityGridTest {
protected:
    // rows x cols tiles "A": those listed in `mine` (row * cols + col) in
    // neighbourhood "N", the others in "M".
    void Build(uint32_t rows, uint32_t cols, const std::vector<uint32_t>& mine)
    {
        DefineBasics();
        m_kGrid->SetSize(rows, cols);
        // The order fixes the numbers used below and by Hood: "N" is 0 and "M" is 1.
        for (const char* label : {"N", "M"}) {
            auto hood = std::make_unique<CCityTileNeighborhood>();
            hood->m_Label = label;
            hood->BuildOverlayShapes();
            m_kGrid->AddNeighborhood(std::move(hood));
        }
        for (uint32_t r = 0; r < rows; ++r)
            for (uint32_t c = 0; c < cols; ++c) {
                // Cells are numbered row by row: with four columns, 11 stands for row 2, column 3.
                const bool inN = std::find(mine.begin(), mine.end(), r * cols + c) != mine.end();
                m_kGrid->FindInstance(m_kGrid->AddTileInstance("A", 0, r, c))->SetNeighborhood(inN ? 0 : 1);
            }
    }
    CCityTileNeighborhood& Hood(int i) { return *m_kGrid->GetNeighborhoods()[static_cast<size_t>(i)]; }
    bool Shows(uint32_t r, uint32_t c) { return m_kGrid->GetCell(r, c)->GetShowOverlay(); }
};

}  // namespace

TEST_F(CityDisplayTest, HighlightRequestsAreCounted)
{
    Build(2, 2, {0, 3});
    CCityTileNeighborhood& n = Hood(0);
    // A release without a request must not take the count below 0, or the next real request would
    // only bring it back to 0 and show nothing.
    n.AddHighlightRef(false);
    EXPECT_EQ(n.m_iHighlightRefs, 0);
    EXPECT_FALSE(Shows(0, 0));
    n.AddHighlightRef(true);
    n.AddHighlightRef(true);
    EXPECT_TRUE(Shows(0, 0));
    EXPECT_TRUE(Shows(1, 1));
    EXPECT_FALSE(Shows(0, 1));  // another neighbourhood's cell
    // Two requests are open, so the overlay has to survive the first release and vanish with the
    // second.
    n.AddHighlightRef(false);
    EXPECT_TRUE(Shows(0, 0));
    n.AddHighlightRef(false);
    EXPECT_FALSE(Shows(0, 0));
    EXPECT_EQ(n.m_iHighlightRefs, 0);

    n.SetHighlighted(true);
    // SetHighlighted holds at most one request of its own. Repeating it adds none, and a single
    // false is enough to undo it.
    n.SetHighlighted(true);
    EXPECT_EQ(n.m_iHighlightRefs, 1);
    EXPECT_TRUE(m_kGrid->GetCell(0, 0)->GetHighlighted());
    EXPECT_FALSE(m_kGrid->GetCell(0, 1)->GetHighlighted());
    n.SetHighlighted(false);
    EXPECT_EQ(n.m_iHighlightRefs, 0);
    EXPECT_FALSE(Shows(1, 1));

    // The global switch: one request per change, none while unchanged.
    m_kGrid->ApplyNeighborhoodSwitch(true);
    m_kGrid->ApplyNeighborhoodSwitch(true);
    EXPECT_EQ(n.m_iHighlightRefs, 1);
    EXPECT_EQ(Hood(1).m_iHighlightRefs, 1);
    m_kGrid->ApplyNeighborhoodSwitch(false);
    EXPECT_EQ(n.m_iHighlightRefs, 0);

    // A label the grid does not know does nothing.
    CCityTileNeighborhood stray;
    stray.m_pkGrid = m_kGrid.get();
    // The stray has a valid grid pointer but was never added to the grid, so the failed lookup of
    // its label is what stops each call below.
    stray.m_Label = "Elsewhere";
    stray.AddHighlightRef(true);
    EXPECT_EQ(stray.m_iHighlightRefs, 0);
    EXPECT_FALSE(stray.SetTileState(2));
    EXPECT_TRUE(stray.GetBounds().IsEmpty());
}

TEST_F(CityDisplayTest, ColoursGoToEveryPieceWithTheirAlpha)
{
    Build(1, 1, {0});
    CCityTileNeighborhood& n = Hood(0);
    n.m_kLoadedColor = {0.1f, 0.2f, 0.3f};
    // SetColor changes the current colour and leaves m_kLoadedColor alone, which is what lets
    // RestoreColor bring back 0.2 and 0.3 at the end.
    n.SetColor(1.0f, 0.5f, 0.25f);
    for (uint32_t s = 0; s < kOverlayShapeCount; ++s) {
        NiGeometryData* data = n.GetOverlayShape(s)->GetModelData();
        // The colour array must be marked as changed, or a renderer that keeps its own copy could
        // go on drawing the old colours.
        EXPECT_NE(data->GetDirtyFlags() & NiGeometryData::COLOR_MASK, 0) << s;
        for (uint16_t v = 0; v < 4; ++v) {
            const NiColorA& c = data->GetColors()[v];
            EXPECT_EQ(c.r, 1.0f);
            EXPECT_EQ(c.g, 0.5f);
            EXPECT_EQ(c.b, 0.25f);
            // SetColor takes no alpha; it depends on the piece, 0.4 for the fill and 0.7 for the
            // corners and sides.
            EXPECT_EQ(c.a, s == kOverlayFillShape ? 0.4f : 0.7f) << s;
        }
    }
    // Cells' pieces share the data.
    EXPECT_EQ(m_kGrid->GetCell(0, 0)->GetOverlayPieces()[0]->GetModelData()->GetColors()[0].g, 0.5f);
    n.RestoreColor();
    EXPECT_EQ(n.m_kColor.g, 0.2f);
    EXPECT_EQ(n.GetOverlayShape(0)->GetModelData()->GetColors()[3].b, 0.3f);
}

TEST_F(CityDisplayTest, TileStatesAndPositions)
{
    Build(3, 4, {0, 11});
    CCityTileNeighborhood& n = Hood(0);
    EXPECT_FALSE(n.SetTileState(0));  // the current index
    // The return value reports a change, so the same index again gives false. Cell (0, 1) belongs
    // to "M" and keeps its state.
    EXPECT_TRUE(n.SetTileState(2));
    EXPECT_EQ(m_kGrid->GetCell(0, 0)->GetTile()->GetSwitchIndex(), 2);
    EXPECT_EQ(m_kGrid->GetCell(0, 1)->GetTile()->GetSwitchIndex(), 0);
    EXPECT_FALSE(n.SetTileState(2));

    // Cells (0, 0) and (2, 3): the bounds are the last cell's.
    const CExtents bounds = n.GetBounds();
    // The grid spans x -160 to 160 and y -120 to 120, so cell (2, 3) starts at -160 + 3 * 80 = 80
    // and -120 + 2 * 80 = 40.
    EXPECT_EQ(bounds.tl.x, 80.0f);
    EXPECT_EQ(bounds.lr.x, 160.0f);
    EXPECT_EQ(bounds.tl.y, 40.0f);
    EXPECT_EQ(bounds.lr.y, 120.0f);
    EXPECT_EQ(bounds.lr.z, 0.0f);
    // Starting at 1 shows that the zeros are really written. The centre takes both cells into
    // account: (-120, -80) and (120, 80) average to (0, 0), unlike the bounds above.
    float x = 1, y = 1;
    ASSERT_TRUE(n.GetCenter(x, y));
    EXPECT_EQ(x, 0.0f);
    EXPECT_EQ(y, 0.0f);
}

TEST_F(CityGridTest, DetailLevelsHideTheirSceneryBits)
{
    TileSpec spec = Named("Street");
    // The last number of each object is its scenery bit. Level 1 hides 0x80, level 2 adds 0x40 and
    // level 3 adds 0x20, while the hall's 0x10 stays visible at every level.
    spec.objects = {{"StreetPark", "Park", 0, 0x20}, {"StreetPole", "Pole", 0, 0x40},
                    {"StreetBench", "Bench", 0, 0x80}, {"StreetHall", "Hall", 0, 0x10}};
    Define(spec);
    m_kGrid->SetSize(1, 1);
    const CCityTileInstance& tile = *m_kGrid->FindInstance(m_kGrid->AddTileInstance("Street", 0, 0, 0));
    // Lists the keys of the culled objects, each followed by a space. The expected strings depend
    // on the container's order and on the keys being lower case, although the spec writes "Park".
    auto hidden = [&tile] {
        std::string out;
        for (const auto& [key, item] : tile.GetSwitches())
            if (item->GetNode()->GetAppCulled())
                out += key + " ";
        return out;
    };
    struct LevelCase {
        int32_t level;
        const char* hidden;
    } cases[] = {{1, "bench "}, {2, "bench pole "}, {3, "bench park pole "}, {0, ""}};
    // Level 0 comes last, after 3, to show that a new level replaces the old one and brings hidden
    // scenery back.
    for (const LevelCase& c : cases) {
        EXPECT_TRUE(m_kGrid->SetDetailReduction(c.level));
        EXPECT_EQ(hidden(), c.hidden) << c.level;
        EXPECT_EQ(m_kGrid->GetDetailLevel(), c.level);
    }
    // A level outside 0 to 3 is refused and leaves the current one in force.
    EXPECT_FALSE(m_kGrid->SetDetailReduction(4));
    EXPECT_FALSE(m_kGrid->SetDetailReduction(-1));
    EXPECT_EQ(m_kGrid->GetDetailLevel(), 0);
    // Of the four bits used here, 0x1F40 contains just 0x40, so the pole alone is hidden. Setting
    // the mask directly does not touch the stored level.
    EXPECT_TRUE(m_kGrid->SetHiddenDetailMask(0x1F40));
    EXPECT_EQ(hidden(), "pole ");
    EXPECT_EQ(m_kGrid->GetDetailLevel(), 0);
}

TEST_F(CityGridTest, ABuildingsNodesStateAndCentre)
{
    TileSpec spec = Named("Hall");
    // Enables a second state for the tile; "West" has an object for state 0 and another one for
    // state 1.
    spec.states[1] = true;
    spec.objects = {{"HallEast", "East"}, {"HallWest", "West"}, {"HallWestRuin", "West", 1}};
    spec.buildings = {{"Hall", {"HallEast", "Nothing", "HallWest"}}};
    Define(spec);
    m_kGrid->SetSize(1, 1);
    const uint32_t id = m_kGrid->AddTileInstance("Hall", 0, 0, 0);
    CCityTileBldg* hall = m_kGrid->GetBuildings().front().get();
    ASSERT_NE(hall->GetNode(0), nullptr);
    EXPECT_STREQ(hall->GetNode(0)->NameText(), "HallEast");
    // "Nothing" names no object, yet it keeps its place as a null entry, so later nodes do not
    // move up. Index 3 is past the end and also gives null.
    EXPECT_EQ(hall->GetNode(1), nullptr);
    EXPECT_EQ(hall->GetNode(3), nullptr);
    float x = 0, y = 0;
    EXPECT_TRUE(hall->GetCenter(x, y));
    // The single cell reaches from -40 to 40, and the tile's origin is its low corner. The null
    // node must not enter into the average.
    EXPECT_EQ(x, -40.0f);  // both stand at the tile's origin
    EXPECT_EQ(y, -40.0f);
    hall->SetState(1);
    // A building has no switch of its own here: its state is passed on to the whole tile instance.
    EXPECT_EQ(m_kGrid->FindInstance(id)->GetSwitchIndex(), 1);

    // This building belongs to no grid and has no nodes. GetCenter fails but still overwrites the
    // -40 left in x with 0, and SetState has to return without a tile to act on.
    CCityTileBldg loose;
    EXPECT_FALSE(loose.GetCenter(x, y));
    EXPECT_EQ(x, 0.0f);
    loose.SetState(2);
}
