// The tree control and its items built in code: made items with their open
// buttons and lines, the column layout in shares of the screen, opening and
// closing, the settings passed down, refused additions, and the item
// events the tree keeps for its items.
#include <gtest/gtest.h>

#include <cmath>

#include "ControlStyles.h"
#include "TreeElbow.h"
#include "TreeFixture.h"
#include "gbuiStyles.h"

namespace {

// At 1024 by 768 these shares are 25.6 pixels of indent and about 25.6 pixels of height,
// deliberately not whole pixels on either axis.
constexpr float kTreeShareIndent = 0.025f;
constexpr float kTreeShareHeight = 0.0333f;

// Offers two ways to get a tree measured in shares of the screen. BuildShares rescales the tree
// the base fixture builds, for tests of positions and visibility; BuildDrawn has the tree make its
// items with an open button and a connection line, for tests of what is attached, placed and
// clipped. Tests in plain pixels call Build(false) or make a tree of their own.
class TreeControl : public gbuitest::TreeTest {
protected:
    TreeControl()
    {
        m_scaled.m_flags = GBUI_CTRL_SCALED;
        // One white, opaque texture of 64 by 16 with four bytes a pixel. The button frames are cut
        // from it side by side, 16 pixels apart.
        m_buttonStyle.m_texture.m_spTexture = gbuitest::PixelTexture(64, 16, std::vector<uint8_t>(64 * 16 * 4, 255));
        m_buttonStyle.m_glyphTextureWidth = 16;
        m_buttonStyle.m_glyphTextureHeight = 12;
        for (int i = 0; i < kStyleStates; ++i)
            m_buttonStyle.m_glyphColorByState[i] = NiColorA(1, 1, 1, 1);
        for (int frame = 0; frame < 3; ++frame)
            m_buttonStyle.m_glyphTextureFrameOffsetsByState[frame] = gbuiFrameOffset{16.0f * float(frame), 0.0f};
        m_spLine = gbuitest::PixelTexture(4, 1, std::vector<uint8_t>(16, 255));
    }
    // The fixture's shape in shares of the screen: every item scaled.
    void BuildShares(float height)
    {
        Build(false);
        m_tree->SetStyleOfTreeItems(&m_scaled);
        m_tree->m_styleOfTreeItems = &m_scaled;
        // The items are switched to shares before the indent and height arrive, since both values
        // below are shares and not pixels.
        m_tree->ForEachItem([](gbuiTreeItem* item) { item->SetScaled(true); });
        m_tree->SetIndent(kTreeShareIndent);
        m_tree->SetHeightOfTreeItems(height);
    }
    // Items made with the button and line, in the fixture's shape.
    void BuildDrawn(float height)
    {
        m_tree = std::make_unique<gbuiSimpleTreeControl>(9, &m_scaled, 0, 0, 0.5f, 0.5f, nullptr, nullptr);
        // Everything is set while the tree is still empty. An item gets its button and line when
        // it is made, so a style or texture set after the Add calls would come too late.
        m_tree->m_styleOfTreeItems = &m_scaled;
        m_tree->m_indent = kTreeShareIndent;
        m_tree->m_heightOfTreeItems = height;
        m_tree->m_widthOfTreeItems = 0.2f;
        m_tree->m_connectionTexture = m_spLine;
        m_tree->SetOpenButtonStyle(&m_buttonStyle);
        m_tree->SetTreeFlag(true);
        m_tree->Show(true);
        for (const auto& [label, parent] : std::vector<std::pair<const char*, const char*>>{
                 {"R1", nullptr}, {"A", "R1"}, {"B", "R1"}, {"B1", "B"}, {"B2", "B"}, {"R2", nullptr}, {"C", "R2"}})
            Add(label, parent);
    }
    // Looks for the drawable's node among the direct children of the item's screen node. A
    // drawable can be detached and still exist, so a pointer that is not null does not prove it is
    // shown.
    static bool Attached(const gbuiTreeItem* item, const gbuiDrawable* d)
    {
        NiNode* node = item->GetScreenNode();
        for (uint32_t i = 0; i < node->GetArrayCount(); ++i)
            if (node->GetAt(i) == d->GetNode())
                return true;
        return false;
    }

    BasicControlStyle m_scaled;
    GlyphStyle m_buttonStyle;
    NiPointer<NiTexture> m_spLine;
};

// Float sums in the order the layout makes them.
float TreeRows(int n, float height)
{
    float y = 0.0f;
    for (int i = 0; i < n; ++i)
        y = y + 0.0f + height;
    return y;
}

TEST_F(TreeControl, ItemsStepOneIndentPerLevelAndOneHeightPerVisibleItem)
{
    BuildShares(kTreeShareHeight);
    // The x is the indent times the level plus one: 0.025 for a root, 0.05 for its child, 0.075
    // for a grandchild.
    EXPECT_FLOAT_EQ(Item("R1")->m_x, 0.025f);
    EXPECT_FLOAT_EQ(Item("A")->m_x, 0.05f);
    EXPECT_FLOAT_EQ(Item("B1")->m_x, 0.075f);
    EXPECT_EQ(Item("R1")->m_y, 0.0f);
    EXPECT_EQ(Item("A")->m_y, TreeRows(1, kTreeShareHeight));
    // The second root is one item below the first root's last visible
    // descendant.
    EXPECT_EQ(Item("R2")->m_y, TreeRows(5, kTreeShareHeight));
    EXPECT_EQ(m_tree->GetTotalHeight(), TreeRows(9, kTreeShareHeight));
    m_tree->CollapseItem(Item("B"));
    // With B closed, only R1, A and B lie above R2, so it moves from row five to row three. The
    // total drops by the same two rows, from nine to seven.
    EXPECT_EQ(Item("R2")->m_y, TreeRows(3, kTreeShareHeight));
    // Hidden items keep where they were.
    EXPECT_EQ(Item("B2")->m_y, TreeRows(4, kTreeShareHeight));
    EXPECT_EQ(m_tree->GetTotalHeight(), TreeRows(7, kTreeShareHeight));
    // The hotspot reaches over the indent column, in pixels.
    EXPECT_FLOAT_EQ(Item("A")->m_hotspot.left, -0.025f * 1024.0f);
    EXPECT_FLOAT_EQ(Item("A")->m_hotspot.bottom, kTreeShareHeight * 768.0f);
}

TEST_F(TreeControl, CollapsingClosesTheSubtreeAndExpandingOpensOneLevel)
{
    BuildShares(kTreeShareHeight);
    // Only R1 is closed here, but B, which was open, has to become collapsed too. That is why
    // opening R1 again shows A and B but leaves B1 hidden, and R2 stands at row three.
    m_tree->CollapseItem(Item("R1"));
    for (const char* label : {"A", "B", "B1", "B2"})
        EXPECT_TRUE(Item(label)->m_state & GBUI_STATE_HIDDEN) << label;
    EXPECT_TRUE(Item("B")->IsCollapsed());
    m_tree->ExpandItem(Item("R1"));
    EXPECT_FALSE(Item("A")->m_state & GBUI_STATE_HIDDEN);
    EXPECT_FALSE(Item("B")->m_state & GBUI_STATE_HIDDEN);
    EXPECT_TRUE(Item("B")->IsCollapsed());
    EXPECT_TRUE(Item("B1")->m_state & GBUI_STATE_HIDDEN);
    EXPECT_EQ(Item("R2")->m_y, TreeRows(3, kTreeShareHeight));
    // ExpandRoots opens the roots alone, so B keeps its collapsed state below an open root.
    m_tree->ExpandRoots();
    EXPECT_TRUE(Item("B")->IsCollapsed());
    m_tree->CollapseAll();
    m_tree->ExpandRoots();
    // Of the nine items only B1 and B2 are still hidden, which leaves seven rows.
    EXPECT_EQ(m_tree->GetTotalHeight(), TreeRows(7, kTreeShareHeight));
    m_tree->ToggleItem(Item("B"));
    EXPECT_FALSE(Item("B")->IsCollapsed());
    // Null items are ignored.
    m_tree->ExpandItem(nullptr);
    m_tree->CollapseItem(nullptr);
    m_tree->ToggleItem(nullptr);
}

TEST_F(TreeControl, ItemEventsReachEveryItemNowAndLaterButNotTheTree)
{
    m_tree = std::make_unique<gbuiSimpleTreeControl>(9, nullptr, 0, 0, 100, 100, nullptr, nullptr);
    gbuiTreeItem* before = Add("before", nullptr);
    gbuiTreeItem* child = Add("child", "before");
    // Code 25 is an item event: the tree records it in m_itemEvents and passes it to items present
    // and future, without enabling it on itself. Code 7 is the opposite case and stays with the
    // tree.
    m_tree->EnableEvent(25);
    m_tree->EnableEvent(7);
    gbuiTreeItem* after = Add("after", nullptr);
    for (gbuiTreeItem* item : {before, child, after}) {
        EXPECT_TRUE(item->IsEventEnabled(25)) << Label(item);
        EXPECT_FALSE(item->IsEventEnabled(7)) << Label(item);
        EXPECT_FALSE(item->IsEventEnabled(3)) << Label(item);
    }
    EXPECT_FALSE(m_tree->IsEventEnabled(25));
    EXPECT_TRUE(m_tree->IsEventEnabled(7));
    EXPECT_TRUE(m_tree->m_itemEvents.Test(25));
    EXPECT_FALSE(m_tree->m_itemEvents.Test(7));
    // A made item takes only the four item codes from the tree.
    m_tree->m_itemEvents.Set(6);
    for (int code : {1, 3, 4})
        m_tree->m_itemEvents.Set(uint32_t(code));
    // The item is never added to the tree, so the test owns it and has to delete it.
    std::unique_ptr<gbuiTreeItem> made(m_tree->CreateItem("made"));
    for (int code : {1, 3, 4, 25})
        EXPECT_TRUE(made->IsEventEnabled(code)) << code;
    EXPECT_FALSE(made->IsEventEnabled(6));
}

TEST_F(TreeControl, IdsScalingAndTheEventSinkReachEveryItem)
{
    Build(false);
    m_tree->SetId(77);
    gbuiEventQueue sink;
    m_tree->SetEventSink(&sink);
    m_tree->SetScaled(true);
    m_tree->ForEachItem([&](gbuiTreeItem* item) {
        EXPECT_EQ(item->GetId(), 77) << Label(item);
        EXPECT_EQ(item->m_pEventSink, &sink) << Label(item);
        EXPECT_TRUE(item->m_flags & GBUI_CTRL_SCALED) << Label(item);
    });
    // Events of items carry the tree's id into the tree's sink.
    Item("C")->OnLButtonClick(1000, 0, 0);
    ASSERT_GT(sink.GetCount(), 0);
    EXPECT_EQ(sink.GetEvent(0).m_controlId, 77);
    EXPECT_EQ(sink.GetEvent(0).m_pControl, Item("C"));
}

TEST_F(TreeControl, WidthAndStyleGoDownToEveryItem)
{
    Build(false);
    m_tree->SetWidthOfTreeItems(60);
    BasicControlStyle other;
    m_tree->SetStyleOfTreeItems(&other);
    m_tree->ForEachItem([&](gbuiTreeItem* item) {
        EXPECT_EQ(item->m_w, 60.0f) << Label(item);
        EXPECT_EQ(item->m_hotspot.right, 60.0f) << Label(item);
        EXPECT_EQ(item->GetStyle(), &other) << Label(item);
    });
    // A null style is ignored; the tree keeps the last real one.
    m_tree->SetStyleOfTreeItems(nullptr);
    EXPECT_EQ(m_tree->m_styleOfTreeItems, &other);
}

TEST_F(TreeControl, MadeItemsHaveTheButtonAndLineOnlyWhenTheTreeHasThem)
{
    m_tree = std::make_unique<gbuiSimpleTreeControl>(9, nullptr, 0, 0, 100, 100, nullptr, nullptr);
    // Made before the tree has a button style or a line texture, so both pointers must be null.
    // The second item, made after both are set, has them, which shows the choice falls at
    // creation.
    std::unique_ptr<gbuiTreeItem> bare(m_tree->CreateItem("bare"));
    EXPECT_EQ(bare->m_openButton, nullptr);
    EXPECT_EQ(bare->m_elbow, nullptr);
    EXPECT_TRUE(dynamic_cast<gbuiInternalTreeItem*>(bare.get()));
    EXPECT_TRUE(bare->m_flags & GBUI_CTRL_NO_TAB);
    m_tree->m_connectionTexture = m_spLine;
    m_tree->SetOpenButtonStyle(&m_buttonStyle);
    std::unique_ptr<gbuiTreeItem> drawn(m_tree->CreateItem("drawn"));
    ASSERT_NE(drawn->m_openButton, nullptr);
    ASSERT_NE(drawn->m_elbow, nullptr);
    EXPECT_EQ(drawn->m_openButton->m_referencePixelHeight, 1.0f / 600.0f);
    EXPECT_EQ(drawn->m_openButton->m_texelWidth, 16);
    EXPECT_EQ(drawn->m_elbow->m_fLineWidth, 1.0f);
    // The line uses the tree's own texture object and not a copy.
    EXPECT_EQ(drawn->m_elbow->m_spTexture, m_spLine);
    EXPECT_TRUE(Attached(drawn.get(), drawn->m_openButton));
    EXPECT_TRUE(Attached(drawn.get(), drawn->m_elbow));
    // Unscaled: the button's z until the first layout is 0.5.
    EXPECT_EQ(drawn->m_openButton->m_position.z, 0.5f);
}

TEST_F(TreeControl, OpenButtonsShowTheirItemsStateInTheIndentColumn)
{
    BuildDrawn(kTreeShareHeight);
    // Closes one item so that all three frames occur: an open parent shows the frame at 0, a
    // closed one the frame at 16, and an item without children the frame at 32.
    m_tree->CollapseItem(Item("B"));
    const float w = 16.0f / 1024.0f, h = 12.0f / 768.0f;
    const struct {
        const char* label;
        float frameU;
    } cases[] = {{"R1", 0.0f}, {"B", 16.0f}, {"A", 32.0f}, {"C", 32.0f}};
    for (const auto& c : cases) {
        const gbuiGlyph2D* button = Item(c.label)->m_openButton;
        float u = 0, v = 0;
        button->GetTexelOffset(u, v);
        EXPECT_EQ(u, c.frameU) << c.label;
        // The button is centred in the indent column left of the item. Its width is 16/1024 =
        // 0.015625, so the column leaves 0.009375, half of it on each side, and x is about
        // -0.0203. The y centres it in the same way in the height of the row.
        EXPECT_FLOAT_EQ(button->m_position.x, -(w + (kTreeShareIndent - w) * 0.5f)) << c.label;
        EXPECT_FLOAT_EQ(button->m_position.y, (kTreeShareHeight - h) * 0.5f) << c.label;
        EXPECT_EQ(button->m_position.z, -0.95f) << c.label;
    }
}

// Item height 24 reference pixels, so half an item is whole pixels.
TEST_F(TreeControl, ALineStartsAtTheFirstChildsTopOrThePreviousSiblingsCentre)
{
    const float height = 24.0f / 768.0f;
    BuildDrawn(height);
    // Positions are relative to the item, so going up is negative. R1 takes rows zero to four and
    // R2 is row five: from R2's top to R1's centre is 5 - 0.5 = 4.5 heights up.
    const struct {
        const char* label;
        float fromY;  // where the line starts, in the item's units
    } cases[] = {
        {"R1", 0.0f},
        {"A", 0.0f},
        // B's previous sibling A is one item above: from A's centre.
        {"B", -height * 0.5f},
        {"B2", -height * 0.5f},
        // R1 with its open subtree is five items tall.
        {"R2", -4.5f * height},
    };
    for (const auto& c : cases) {
        const TreeElbow* e = Item(c.label)->m_elbow;
        EXPECT_FLOAT_EQ(e->m_position.x, -kTreeShareIndent * 0.5f) << c.label;
        EXPECT_FLOAT_EQ(e->m_position.y, c.fromY) << c.label;
        EXPECT_EQ(e->m_position.z, -0.25f) << c.label;
        // The line starts in the middle of the indent column and is half an indent wide, so it
        // ends at the item's left edge.
        EXPECT_FLOAT_EQ(e->m_fWidth, kTreeShareIndent * 0.5f) << c.label;
        // Wherever the line starts, it ends at the item's centre: for R2 it is five heights long,
        // for A half a height.
        EXPECT_FLOAT_EQ(e->m_position.y + e->m_fHeight, height * 0.5f) << c.label;
        EXPECT_TRUE(Attached(Item(c.label), e)) << c.label;
    }
    // Without the flag the lines go.
    m_tree->SetTreeFlag(false);
    EXPECT_FALSE(Attached(Item("B"), Item("B")->m_elbow));
    m_tree->SetTreeFlag(true);
    EXPECT_TRUE(Attached(Item("B"), Item("B")->m_elbow));
}

TEST_F(TreeControl, ALinesCornerIsOnWholeReferencePixels)
{
    BuildDrawn(kTreeShareHeight);
    // A is a first child, so its line starts at its own top and its height is just half a row,
    // rounded to whole pixels.
    const TreeElbow* e = Item("A")->m_elbow;
    // Half of 0.0333 is 12.79 pixels: the run up is 13.
    EXPECT_FLOAT_EQ(e->m_fHeight, 13.0f / 768.0f);
}

TEST_F(TreeControl, HiddenItemsDetachTheirButtonAndLine)
{
    BuildDrawn(kTreeShareHeight);
    gbuiTreeItem* b1 = Item("B1");
    // Closing B detaches the drawables of its children without deleting them; the same pointers
    // are checked again after B is opened.
    m_tree->CollapseItem(Item("B"));
    EXPECT_FALSE(Attached(b1, b1->m_openButton));
    EXPECT_FALSE(Attached(b1, b1->m_elbow));
    m_tree->ExpandItem(Item("B"));
    EXPECT_TRUE(Attached(b1, b1->m_openButton));
    EXPECT_TRUE(Attached(b1, b1->m_elbow));
    // Rebuilt, the item keeps them on its new node.
    b1->Rebuild(nullptr);
    EXPECT_TRUE(Attached(b1, b1->m_openButton));
    EXPECT_TRUE(Attached(b1, b1->m_elbow));
}

TEST_F(TreeControl, AnItemsClipReachesBackToItsParentsOrigin)
{
    Build(false);
    // The clip is in the item's own coordinates. A stands at x 40, y 20 in the tree, so the tree's
    // origin is at -40, -20. On the right and below, A's own size of 100 by 20 is the tighter
    // limit.
    m_tree->SetRect(ScreenRect(0, 200, 0, 70));
    const gbuiTreeItem* a = Item("A");
    EXPECT_EQ(a->m_ancestoralClipRect, ScreenRect(-40, 100, -20, 20));
    // B2 sits at y 80, below the tree's clip: what is left of its area is
    // above it.
    EXPECT_EQ(Item("B2")->m_ancestoralClipRect, ScreenRect(-60, 100, -80, -10));
}

TEST_F(TreeControl, TheButtonAndLineAreClippedWithTheirItem)
{
    BuildDrawn(kTreeShareHeight);
    // The clip ends at 0.05 while a row is 0.0333 high: A is cut through its middle and B,
    // starting at 0.0666, lies entirely below. The two labels thus cover a partly visible and an
    // invisible item.
    m_tree->SetRect(ScreenRect(0, 0.5f, 0, 0.05f));
    for (const char* label : {"A", "B"}) {
        const gbuiTreeItem* item = Item(label);
        for (const gbuiDrawable* d : {static_cast<const gbuiDrawable*>(item->m_openButton),
                                      static_cast<const gbuiDrawable*>(item->m_elbow)}) {
            ScreenRect expected = item->m_ancestoralClipRect;
            // A drawable's clip is the item's clip moved into the drawable's own coordinates. A
            // clipped-away rectangle is a marker and is passed on as it is, because moving it
            // would turn it into an ordinary one.
            if (!expected.IsClippedAway())
                expected.Translate(-d->m_position.x, -d->m_position.y);
            EXPECT_EQ(d->m_clipRect, expected) << label;
            EXPECT_FALSE(d->m_clipRect.IsZero()) << label;
        }
    }
    // Laid out again, the clip follows.
    m_tree->SetHeightOfTreeItems(0.02f);
    const gbuiTreeItem* b = Item("B");
    ScreenRect expected = b->m_ancestoralClipRect;
    expected.Translate(-b->m_elbow->m_position.x, -b->m_elbow->m_position.y);
    EXPECT_EQ(b->m_elbow->m_clipRect, expected);
}

TEST_F(TreeControl, AdditionsThatWouldBreakTheTreeAreIgnored)
{
    Build(false);
    const float height = m_tree->GetTotalHeight();
    m_tree->AddRootItem(nullptr);
    m_tree->AddChildItem(nullptr, Item("A"));
    m_tree->AddChildItem(Item("A"), nullptr);
    // Already in the tree: as a root, or under another parent.
    m_tree->AddRootItem(Item("B1"));
    m_tree->AddChildItem(Item("R1"), Item("C"));
    m_tree->AddChildItem(Item("B"), Item("B"));
    // Each refused call must leave the tree as it was: the same height and still three roots.
    EXPECT_EQ(m_tree->GetTotalHeight(), height);
    EXPECT_EQ(m_tree->m_rootItems.GetCount(), 3u);
    // An item of another tree is no parent here.
    gbuiSimpleTreeControl other(8, nullptr, 0, 0, 10, 10, nullptr, nullptr);
    gbuiTreeItem* foreign = other.CreateItem("foreign");
    other.AddRootItem(foreign);
    gbuiTreeItem* loose = m_tree->CreateItem("loose");
    // The parent is checked as well as the child: loose belongs to no tree, but foreign belongs to
    // the other one, so loose stays without an owner.
    m_tree->AddChildItem(loose, foreign);
    EXPECT_EQ(loose->m_owningTreeControl, nullptr);
    // Not under its own descendant.
    gbuiTreeItem* under = m_tree->CreateItem("under");
    // First under goes below loose, so the next call would close a ring. Walking up the parents of
    // such a tree would never end.
    m_tree->AddChildItem(under, loose);
    m_tree->AddChildItem(loose, under);
    EXPECT_EQ(loose->m_parentTreeItem, nullptr);
    delete loose;
}

TEST_F(TreeControl, ATreeNestsAtMost64LevelsBelowItsRoots)
{
    m_tree = std::make_unique<gbuiSimpleTreeControl>(9, nullptr, 0, 0, 100, 100, nullptr, nullptr);
    gbuiTreeItem* parent = Add("root", nullptr);
    // Roots are level 0, so the loop fills the levels from 1 to kMaxDepth, and the one item after
    // it would be one level too deep.
    for (int level = 1; level <= gbuiSimpleTreeControl::kMaxDepth; ++level) {
        gbuiTreeItem* child = m_tree->CreateItem("deeper");
        m_tree->AddChildItem(child, parent);
        // Stops at the first refused item, which would otherwise become the parent of the next.
        ASSERT_EQ(child->m_indentationLevel, level);
        parent = child;
    }
    // A refused item stays with the caller, so it is held here and deleted by the test.
    std::unique_ptr<gbuiTreeItem> tooDeep(m_tree->CreateItem("too deep"));
    m_tree->AddChildItem(tooDeep.get(), parent);
    EXPECT_EQ(tooDeep->m_owningTreeControl, nullptr);
}

TEST_F(TreeControl, AChildAddedUnderAClosedItemStaysHidden)
{
    Build(false);
    // Closed before the new child arrives: the child has to take its hidden state from its parent
    // on being added, and expanding must then show it like any other.
    m_tree->CollapseItem(Item("R2"));
    gbuiTreeItem* late = Add("late", "R2");
    EXPECT_TRUE(late->m_state & GBUI_STATE_HIDDEN);
    m_tree->ExpandItem(Item("R2"));
    EXPECT_FALSE(late->m_state & GBUI_STATE_HIDDEN);
}

TEST_F(TreeControl, RemovingAllItemsEmptiesTheTree)
{
    Build(false);
    SetSelected({"B1"});
    m_tree->m_selectedTreeItem = Item("B1");
    EXPECT_EQ(m_tree->GetFirstSelectedItem(), Item("B1"));
    EXPECT_EQ(m_tree->GetFirstRootItem(), Item("R1"));
    m_tree->RemoveAllItems();
    // The fixture's list of labelled items is cleared too, as it would go on pointing at items the
    // tree has given up.
    m_items.clear();
    EXPECT_EQ(m_tree->m_selectedTreeItem, nullptr);
    EXPECT_EQ(m_tree->GetFirstRootItem(), nullptr);
    EXPECT_EQ(m_tree->GetFirstSelectedItem(), nullptr);
    EXPECT_EQ(m_tree->GetTotalHeight(), 0.0f);
    EXPECT_TRUE(m_tree->m_children.IsEmpty());
}

TEST_F(TreeControl, SettingsLayOutAgainOnlyWhenTheyChange)
{
    Build(false);
    m_tree->SetHeightOfTreeItems(30);
    EXPECT_EQ(Item("A")->m_y, 30.0f);
    m_tree->SetIndent(10);
    EXPECT_EQ(Item("B1")->m_x, 30.0f);
    // A value set without its setter waits for the next layout.
    m_tree->m_verticalSpacing = 2;
    m_tree->SetIndent(10);
    EXPECT_EQ(Item("A")->m_y, 30.0f);
    m_tree->SetHeightOfTreeItems(20);
    EXPECT_EQ(Item("A")->m_y, 22.0f);
}

}  // namespace
