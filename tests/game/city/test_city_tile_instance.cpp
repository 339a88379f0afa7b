// Placed tiles: their records, switch groups of models, states, tags,
// graffiti, and taking a tile off the grid.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CCityTileCell.h"
#include "CCityTileInstance.h"
#include "CTileObjectSwitch.h"
#include "CityGridFixture.h"
#include "FakeGridParts.h"
#include "NiTexture.h"
#include "NiTexturingProperty.h"

using namespace city_test;

namespace {

// Only its size matters to a tile.
class GraffitiTestTexture : public NiTexture {
public:
    GraffitiTestTexture(uint32_t width, uint32_t height) : m_uiWidth(width), m_uiHeight(height) {}
    uint32_t GetWidth() const override { return m_uiWidth; }
    uint32_t GetHeight() const override { return m_uiHeight; }

private:
    uint32_t m_uiWidth, m_uiHeight;
};

// Switch keys are the objects' base names in lower case, and the container allows several under
// one key. Anything but one is reported as a failure; with none the result is null, with several
// the first.
CTileObjectSwitch* OnlySwitch(const CCityTileInstance& tile, const std::string& key)
{
    auto [first, last] = tile.GetSwitches().equal_range(key);
    EXPECT_EQ(std::distance(first, last), 1) << key;
    return first == last ? nullptr : first->second.get();
}

}  // namespace

TEST_F(CityGridTest, ANewRecordHasNoNeighborhoodAndTheNextId)
{
    DefineBasics();
    m_kGrid->SetSize(1, 1);
    // A new record takes the counter plus one, here 12. It is built directly and not through
    // AddTileInstance, so placing it is a separate step.
    CCityTileSavedData::SetIdCounter(11);
    CCityTileInstance tile(m_kGrid.get(), &m_kLibrary, "A", 0, 0, 0);
    EXPECT_EQ(tile.m_uiID, 12u);
    EXPECT_EQ(tile.m_nNeighborhood, -1);
    EXPECT_EQ(tile.GetClassName(), std::string("CCityTileSavedData"));
    EXPECT_TRUE(tile.Place());
    // Already placed, so a second Place is refused.
    EXPECT_FALSE(tile.Place());
    // A single cell spans -40 to 40, so the origin is its low corner and not its centre, which
    // would be 0.
    EXPECT_EQ(tile.GetOrigin().x, -40.0f);
    EXPECT_EQ(tile.GetOrigin().y, -40.0f);
    // Takes the tile off while it still exists; the cell's pointer is null again before this local
    // goes out of scope.
    EXPECT_TRUE(tile.Remove());
    EXPECT_FALSE(tile.IsPlaced());
    EXPECT_EQ(m_kGrid->GetCell(0, 0)->GetTile(), nullptr);
}

TEST_F(CityGridTest, ObjectsSharingABaseNameMakeOneSwitchWithAModelPerState)
{
    TileSpec spec = Named("House");
    spec.states[1] = true;
    // Each object is given as model, base name, state and tag. The two "House" objects share one
    // switch, with the state as child index: HouseWhole at 0, HouseBroken at 1.
    spec.objects = {{"HouseWhole", "House", 0, 0x10}, {"HouseBroken", "House", 1, 0x10}, {"Lamp_1", "Lamp", 0, 0x80},
                    {"Ghost", "Ghost", 3, 0}};
    Define(spec);
    m_kGrid->SetSize(1, 1);
    const uint32_t id = m_kGrid->AddTileInstance("House", 0, 0, 0);
    ASSERT_NE(id, 0u);
    CCityTileInstance& tile = *m_kGrid->FindInstance(id);
    ASSERT_EQ(tile.GetSwitches().size(), 2u);  // state 3 makes none
    CTileObjectSwitch* house = OnlySwitch(tile, "house");
    ASSERT_NE(house, nullptr);
    NiSwitchNode* node = house->GetNode();
    ASSERT_NE(node->GetAt(0), nullptr);
    ASSERT_NE(node->GetAt(1), nullptr);
    // The switch places every model as its own object says.
    EXPECT_STREQ(node->GetAt(0)->NameText(), "HouseWhole");
    EXPECT_STREQ(node->GetAt(1)->NameText(), "HouseWhole");
    // Both children carry the first object's name, so the name can't tell the states apart; the
    // pointers show they are two models.
    EXPECT_NE(node->GetAt(0), node->GetAt(1));
    EXPECT_EQ(node->GetAt(2), nullptr);
    EXPECT_EQ(node->GetIndex(), 0);
    // Models stand at the tile's origin.
    EXPECT_EQ(node->GetAt(0)->GetTranslate().x, -40.0f);

    // No state 2: the active child stays, the index is kept.
    tile.SetSwitchIndex(2);
    EXPECT_EQ(node->GetIndex(), 0);
    EXPECT_EQ(tile.GetSwitchIndex(), 2);
    tile.SetSwitchIndex(1);
    EXPECT_EQ(node->GetIndex(), 1);

    // Tags outside the showable bits change nothing; detail bits do.
    EXPECT_EQ(tile.ShowTaggedNodes(0x100, false), 0);
    EXPECT_FALSE(node->GetAppCulled());
    // The result counts the switches whose tag matches: 0x80 hits the lamp and misses the house's
    // 0x10. Below, 0xE0 is 0x80, 0x40 and 0x20 together, so again just the lamp answers.
    EXPECT_EQ(tile.ShowTaggedNodes(0x80, false), 1);
    EXPECT_TRUE(OnlySwitch(tile, "lamp")->GetNode()->GetAppCulled());
    EXPECT_FALSE(node->GetAppCulled());
    EXPECT_EQ(tile.ShowTaggedNodes(0xE0, true), 1);
    EXPECT_FALSE(OnlySwitch(tile, "lamp")->GetNode()->GetAppCulled());

    // Marker keys: the name before its last underscore.
    EXPECT_EQ(CityNodeNameKey("SPEAKER01_3"), "SPEAKER01");
    EXPECT_EQ(CityNodeNameKey("STAGE01"), "STAGE01");
    std::vector<NiAVObject*> found;
    // "Lamp_7" is cut to "Lamp", which is also the key of "Lamp_1", so the number after the
    // underscore plays no part. FindNodeNamed compares the full name and minds the case, unlike
    // the lower-case switch keys.
    EXPECT_EQ(tile.FindNodesByName(found, "Lamp_7"), 1u);
    EXPECT_EQ(tile.FindNodeNamed("HouseWhole"), node->GetAt(0));
    EXPECT_EQ(tile.FindNodeNamed("housewhole"), nullptr);
}

TEST_F(CityGridTest, SwitchNodeFlagsFollowTheObjectsHideTag)
{
    TileSpec spec = Named("Hidden");
    spec.objects = {{"HiddenThing", "Thing", 0, 0x2000}};
    Define(spec);
    m_kGrid->SetSize(1, 1);
    CCityTileInstance& tile = *m_kGrid->FindInstance(m_kGrid->AddTileInstance("Hidden", 0, 0, 0));
    // The mask keeps the low five flag bits. Tag 0x2000 sets the culled bit, and of the five just
    // that one and SELECTIVE_UPDATE may be on.
    const uint16_t flags = OnlySwitch(tile, "thing")->GetNode()->GetFlags();
    EXPECT_EQ(flags & 0x1F, NiAVObject::APP_CULLED | NiAVObject::SELECTIVE_UPDATE);
}

TEST_F(CityGridTest, GraffitiTexturesMustBe256Square)
{
    EnsureModel("WallPaint");
    NiPointer<NiTexturingProperty> paint = new NiTexturingProperty;
    // Attached before the tile is built from this model, so the placed node has a texturing
    // property for the picture to go into.
    Object3DManager::Get()->Find("WallPaint")->AttachProperty(paint);
    TileSpec spec = Named("Wall");
    // 0x2800 is the hide bit 0x2000 with 0x800 added. The plain wall has neither.
    spec.objects = {{"WallPaint", "Paint", 0, 0x2800}, {"WallPlain", "Plain", 0, 0x10}};
    Define(spec);
    m_kGrid->SetSize(1, 1);
    CCityTileInstance& tile = *m_kGrid->FindInstance(m_kGrid->AddTileInstance("Wall", 0, 0, 0));
    CTileObjectSwitch* wall = OnlySwitch(tile, "paint");
    // Graffiti starts hidden (the tag carries the hide bit).
    EXPECT_TRUE(wall->GetNode()->GetAppCulled());
    tile.ShowGraffiti(true);
    EXPECT_FALSE(wall->GetNode()->GetAppCulled());

    NiPointer<NiTexture> small = new GraffitiTestTexture(128, 128);
    NiPointer<NiTexture> right = new GraffitiTestTexture(256, 256);
    // A texture of the wrong size is refused before anything is touched: the property still has no
    // base map.
    EXPECT_FALSE(tile.SetGraffitiTexture(small));
    NiTexturingProperty* found = FindFirstTexturingProperty(wall->GetNode()->GetAt(0));
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->GetBaseMap(), nullptr);
    EXPECT_TRUE(tile.SetGraffitiTexture(right));
    ASSERT_NE(found->GetBaseMap(), nullptr);
    // `found` was fetched before the call, so the picture went into the existing property and not
    // into a new one.
    EXPECT_EQ(found->GetBaseMap()->GetTexture(), right.Get());
}

TEST_F(CityGridTest, TheFirstTexturingPropertyIsFoundDownTheFirstChildChain)
{
    NiPointer<NiNode> top = new NiNode();
    NiPointer<NiNode> first = new NiNode();
    NiPointer<NiNode> second = new NiNode();
    NiPointer<NiTexturingProperty> deep = new NiTexturingProperty;
    NiPointer<NiTexturingProperty> aside = new NiTexturingProperty;
    top->AddChildNode(first);
    top->AddChildNode(second);
    second->AttachProperty(aside);
    // `aside` hangs on the second child and isn't found: the search goes down through first
    // children and doesn't try siblings. Once `below` is added under `first`, its property is
    // reached.
    EXPECT_EQ(FindFirstTexturingProperty(top), nullptr);
    NiPointer<NiNode> below = new NiNode();
    first->AddChildNode(below);
    below->AttachProperty(deep);
    EXPECT_EQ(FindFirstTexturingProperty(top), deep.Get());
    EXPECT_EQ(FindFirstTexturingProperty(nullptr), nullptr);
}

TEST_F(CityGridTest, RemovingABaseTileTakesItsOverlayOffFirst)
{
    DefineBasics();
    // The recorder moves into the grid below, so the log is shared and the test keeps its own hold
    // on it.
    auto shared = std::make_shared<std::vector<std::string>>();
    std::vector<std::string>& log = *shared;
    m_kGrid->SetParts(std::make_unique<RecordingGridParts>(shared));
    m_kGrid->SetSize(1, 2);
    const uint32_t base = m_kGrid->AddTileInstance("Slot", 0, 0, 1);
    const uint32_t overlay = m_kGrid->AddTileInstance("O", 0, 0, 1);
    ASSERT_NE(overlay, 0u);
    CCityTileInstance& tile = *m_kGrid->FindInstance(base);
    EXPECT_EQ(m_kGrid->FindInstance(overlay)->GetOrigin().x, kSlotLow);
    log.clear();
    EXPECT_TRUE(tile.Remove());
    // The base tile's notice comes first, but its cell is given up last, after the overlay has
    // left it. Changing that order would leave an overlay on a cell without a base.
    EXPECT_EQ(log, (std::vector<std::string>{"removed tile 1", "removed overlay 2", "overlay- 0,1", "cell- 0,1"}));
    // Removed tiles are still found by id; Remove takes them off the cells and not out of the
    // grid, which is why both can be placed again.
    EXPECT_FALSE(m_kGrid->FindInstance(overlay)->IsPlaced());
    EXPECT_EQ(m_kGrid->GetCell(0, 1)->GetOverlayTile(), nullptr);
    // Put back, then the overlay again.
    log.clear();
    EXPECT_TRUE(tile.Place());
    // Placing the base doesn't bring the overlay back; it needs its own call, after the base.
    EXPECT_TRUE(m_kGrid->FindInstance(overlay)->Place());
    EXPECT_EQ(log, (std::vector<std::string>{"cell+ 0,1", "placed tile 1", "overlay+ 0,1", "placed overlay 2"}));
}

TEST_F(CityGridTest, RemoveRefusesWhenAnotherTileHoldsAFootprintCell)
{
    Define(Named("Long", 0, 1, 2));
    Define(Named("A"));
    m_kGrid->SetSize(1, 3);
    // Bound to the cells (0, 0) and (0, 1) but holding neither, so the grid can still put another
    // "Long" there.
    CCityTileInstance stray(m_kGrid.get(), &m_kLibrary, "Long", 0, 0, 0);
    const uint32_t id = m_kGrid->AddTileInstance("Long", 0, 0, 0);
    ASSERT_NE(id, 0u);
    // An instance bound to the same place but never placed takes nothing off.
    EXPECT_FALSE(stray.Remove());
    EXPECT_EQ(m_kGrid->GetCell(0, 1)->GetTile(), m_kGrid->FindInstance(id));
}
