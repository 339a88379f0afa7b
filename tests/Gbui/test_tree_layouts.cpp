// Trees and radio buttons in layout files: the fixture layout's geometry
// and its byte-for-byte round trip, the item events and the line texture
// kept by name, and trees that are no trees (an item owned twice, a loop,
// nesting past 64 levels, a cut file) failing the load with the layout
// kept as it was.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <set>

#include "../ZqLibs/ZQMisc/ArchiveTestUtil.h"
#include "ControlStyles.h"
#include "GbuiTestSupport.h"
#include "TreeElbow.h"
#include "gbuiButton.h"
#include "gbuiGUIPartition.h"
#include "gbuiRadioButton.h"
#include "gbuiSimpleTreeControl.h"
#include "gbuiStyles.h"

namespace {

// Checks that trees and radio buttons survive being saved to a layout file and read back, and that
// files whose items do not form a proper tree are refused. Most tests build a layout in memory,
// turn it into bytes with SaveBytes, register those under a name with AddFile and load that name
// into a second layout to inspect. Some patch the bytes or miswire the items in between. Refusals
// are judged from the log, so m_debug is cleared before such a load and the messages counted after
// it. Tests that miswire items must undo this before the building layout goes out of scope.
std::vector<uint8_t> TreeFileBytes(const std::filesystem::path& p)
{
    // Binary mode keeps line-end bytes as they are; a file that cannot be opened gives an empty
    // vector.
    std::ifstream in(p, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

class TreeLayouts : public gbuitest::ToolkitTest {
protected:
    // The textures are registered before any layout loads, so that layouts can find them by name.
    TreeLayouts()
    {
        AddFile("treebutton.tga", gbuitest::TgaBytes(24, 8, 255, 255, 255));
        AddFile("treeline.tga", gbuitest::TgaBytes(4, 1, 200, 200, 200));
    }
    // Each call overwrites the same file, but the returned bytes are a copy, so earlier results
    // stay valid. A failed save is only recorded: gtest's ASSERT macros cannot be used in a
    // function that returns a value.
    std::vector<uint8_t> SaveBytes(gbuiGUIPartition& p)
    {
        const auto path = m_root / "saved.uil";
        EXPECT_TRUE(p.Save(path.string().c_str()));
        return TreeFileBytes(path);
    }
    // The fixture layout, loaded from the data root.
    void LoadFixture(gbuiGUIPartition& p)
    {
        AddFile("trees.uil", TreeFileBytes(std::filesystem::path(VLTR_TEST_DATA) / "uil" / "trees.uil"));
        m_debug.Clear();
        p.Load("trees.uil", nullptr, true);
        // On failure this ASSERT returns from LoadFixture only; the calling test runs on. Any log
        // text containing UIL counts as a failure, not just damage.
        ASSERT_FALSE(Logged("UIL")) << m_debug.Text();
    }
    // Lines of the log that name a damaged layout.
    int DamagedLines()
    {
        const std::string text = m_debug.Text();
        int n = 0;
        for (size_t at = text.find("Damaged UIL file"); at != std::string::npos;
             at = text.find("Damaged UIL file", at + 1))
            ++n;
        return n;
    }
    // Goes through the whole tree without stopping, so of several items with the same text the
    // last one visited is returned, and nullptr if there is none. Labels should therefore be
    // distinct.
    static gbuiTreeItem* FindItem(const gbuiSimpleTreeControl& tree, const std::string& text)
    {
        gbuiTreeItem* found = nullptr;
        tree.ForEachItem([&](gbuiTreeItem* item) {
            if (text == item->GetText())
                found = item;
        });
        return found;
    }
};

TEST_F(TreeLayouts, TheFixtureLoadsLaysOutAndSavesTheSameBytes)
{
    gbuiGUIPartition p;
    LoadFixture(p);
    // The cast gives null both for a missing control and for one of another type, so the next
    // check covers both.
    auto* tree = dynamic_cast<gbuiSimpleTreeControl*>(p.GetControlById(2));
    ASSERT_NE(tree, nullptr);
    ASSERT_NE(dynamic_cast<gbuiInternalSimpleTreeControl*>(p.GetControlById(3)), nullptr);
    // Positions in shares of the screen: one indent per level, one item
    // height per visible item.
    const struct {
        const char* text;
        // One indent is 0.025 and a root already stands one indent in, so x is (level + 1) *
        // 0.025: B1 at level 2 gives 0.075.
        float x;
        int row;
        int level;
    } rows[] = {{"R1", 0.025f, 0, 0}, {"A", 0.05f, 1, 1}, {"B", 0.05f, 2, 1}, {"B1", 0.075f, 3, 2}, {"R2", 0.025f, 4, 0}};
    float y = 0.0f;
    for (const auto& r : rows) {
        gbuiTreeItem* item = FindItem(*tree, r.text);
        ASSERT_NE(item, nullptr) << r.text;
        EXPECT_FLOAT_EQ(item->m_x, r.x) << r.text;
        EXPECT_EQ(item->m_y, y) << r.text;
        EXPECT_EQ(item->m_indentationLevel, r.level) << r.text;
        EXPECT_EQ(item->m_owningTreeControl, tree) << r.text;
        EXPECT_EQ(item->GetParent(), tree) << r.text;
        // Items carry the id of their tree, yet looking up id 2 in the layout still has to give
        // the tree itself.
        EXPECT_EQ(item->GetId(), 2) << r.text;
        EXPECT_EQ(item->m_pEventSink, &p.m_eventQueue) << r.text;
        // Read from a file: neither button nor line, although the tree
        // has both a button style and a line texture.
        EXPECT_EQ(item->m_openButton, nullptr) << r.text;
        EXPECT_EQ(item->m_elbow, nullptr) << r.text;
        // The item's node is under the tree's, where it is drawn.
        float sx = 0, sy = 0, sz = 0;
        item->GetScreenPosition(sx, sy, sz);
        // Tree and item offsets are rounded to pixels separately, then added. For A that is 102.4
        // to 102 plus 51.2 to 51, so 153; rounding the sum 153.6 once would give 154.
        EXPECT_EQ(sx, std::floor(0.1f * 1024.0f + 0.5f) + std::floor(r.x * 1024.0f + 0.5f)) << r.text;
        // Spacing 0 and height 0.0333 are added row by row because y is compared exactly. A
        // product such as 4 * 0.0333f may differ in the last bit.
        y = y + 0.0f + 0.0333f;
    }
    EXPECT_EQ(tree->GetTotalHeight(), y);
    EXPECT_EQ(FindItem(*tree, "B1")->m_parentTreeItem, FindItem(*tree, "B"));
    ASSERT_NE(tree->m_connectionTexture, nullptr);
    ASSERT_NE(tree->m_openButtonStyle, nullptr);
    EXPECT_TRUE(tree->m_itemEvents.Test(1));
    EXPECT_TRUE(tree->m_itemEvents.Test(25));
    // Item events are kept apart from the tree's own: 25 is set for the items while the tree
    // itself does not have it enabled.
    EXPECT_FALSE(tree->IsEventEnabled(25));

    // Items made afterwards have both.
    gbuiTreeItem* made = tree->CreateItem("made");
    ASSERT_NE(made->m_openButton, nullptr);
    ASSERT_NE(made->m_elbow, nullptr);
    EXPECT_TRUE(made->IsEventEnabled(25));
    EXPECT_EQ(made->m_pEventSink, &p.m_eventQueue);
    // CreateItem alone does not put the item into the tree, so the test still owns it and deletes
    // it before the layout is saved.
    delete made;

    // The radio buttons are one group under the panel.
    auto* one = dynamic_cast<gbuiRadioButton*>(p.GetControlById(4));
    auto* two = dynamic_cast<gbuiRadioButton*>(p.GetControlById(5));
    ASSERT_TRUE(one && two);
    // Selecting the second button must clear the first, which shows that loading joined them into
    // one group.
    one->Select();
    two->Select();
    EXPECT_FALSE(one->IsSelected());
    // Takes the selection off again, so that the save below does not start from a state this test
    // set.
    two->SetState(0, false);

    EXPECT_EQ(SaveBytes(p), TreeFileBytes(std::filesystem::path(VLTR_TEST_DATA) / "uil" / "trees.uil"));
}

TEST_F(TreeLayouts, TheLineTextureIsSavedByNameOnlyForAPlainSourceTexture)
{
    gbuiGUIPartition made;
    auto* tree = new gbuiSimpleTreeControl(2, nullptr, 0, 0, 100, 100, nullptr, nullptr);
    // The layout takes ownership of the tree, which is why no test deletes one it has added.
    made.AddControl(tree);
    tree->m_connectionTexture = gbuiLib::Get()->GetTexture("treeline.tga");
    ASSERT_NE(tree->m_connectionTexture, nullptr);
    tree->AddRootItem(tree->CreateItem("R"));
    // Enabling an event on the tree also records it in m_itemEvents, which is what the loop below
    // reads back.
    tree->EnableEvent(25);
    tree->EnableEvent(4);
    AddFile("named.uil", SaveBytes(made));
    gbuiGUIPartition p;
    p.Load("named.uil", nullptr, true);
    auto* read = dynamic_cast<gbuiSimpleTreeControl*>(p.GetControlById(2));
    ASSERT_NE(read, nullptr);
    // Compares pointers: loading by name must yield the very texture the first tree holds, not an
    // equal copy.
    EXPECT_EQ(read->m_connectionTexture, tree->m_connectionTexture);
    for (uint32_t code = 0; code < GBUI_EVENT_BITS; ++code)
        EXPECT_EQ(read->m_itemEvents.Test(code), code == 4 || code == 25) << code;
    EXPECT_EQ(read->GetFirstRootItem()->m_elbow, nullptr);

    // A texture made from pixels has no file: nothing is saved.
    tree->m_connectionTexture = gbuitest::PixelTexture(2, 2, std::vector<uint8_t>(16, 255));
    AddFile("pixels.uil", SaveBytes(made));
    p.Load("pixels.uil", nullptr, true);
    // The second load went into the same layout, so the tree is looked up again instead of using
    // the pointer from the first load.
    read = dynamic_cast<gbuiSimpleTreeControl*>(p.GetControlById(2));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->m_connectionTexture, nullptr);
}

// The item events end the tree's record, before the layout's hotkey count
// and its (null) root: a code past the mask is skipped with a red line.
TEST_F(TreeLayouts, StoredItemEventsPastTheMaskAreSkipped)
{
    gbuiGUIPartition made;
    auto* tree = new gbuiSimpleTreeControl(2, nullptr, 0, 0, 100, 100, nullptr, nullptr);
    made.AddControl(tree);
    tree->EnableEvent(1);
    tree->EnableEvent(25);
    std::vector<uint8_t> bytes = SaveBytes(made);
    // Counts back from the end of the file: 4 bytes for the code itself and 9 for the hotkey count
    // and null root after it. In a file of 200 bytes the code would start at 187.
    const size_t lastCode = bytes.size() - 5 - 4 - 4;
    int32_t code = 0;
    std::memcpy(&code, &bytes[lastCode], 4);
    // Proves the offset before anything is overwritten. If the record's end changes, the test
    // stops here instead of patching other bytes.
    ASSERT_EQ(code, 25);
    code = 50;
    std::memcpy(&bytes[lastCode], &code, 4);
    AddFile("past.uil", bytes);
    gbuiGUIPartition p;
    m_debug.Clear();
    p.Load("past.uil", nullptr, true);
    auto* read = dynamic_cast<gbuiSimpleTreeControl*>(p.GetControlById(2));
    ASSERT_NE(read, nullptr);
    EXPECT_TRUE(read->m_itemEvents.Test(1));
    // The 25 was overwritten by 50, so it is gone, while code 1 before it must still be read.
    EXPECT_FALSE(read->m_itemEvents.Test(25));
    EXPECT_TRUE(Logged("event code 50 skipped"));
    // The code has to be turned away before it reaches the bit set, whose own range check would
    // log this text.
    EXPECT_FALSE(Logged("pos < mNumBits"));
}

// Links a file gets wrong are taken from where the items are.
TEST_F(TreeLayouts, AnItemsLinksFollowWhereItIs)
{
    gbuiGUIPartition made;
    auto* tree = new gbuiSimpleTreeControl(2, nullptr, 0, 0, 100, 100, nullptr, nullptr);
    auto* other = new gbuiSimpleTreeControl(3, nullptr, 0, 0, 100, 100, nullptr, nullptr);
    made.AddControl(tree);
    made.AddControl(other);
    tree->m_indent = 10;
    gbuiTreeItem* root = tree->CreateItem("R");
    tree->AddRootItem(root);
    gbuiTreeItem* child = tree->CreateItem("C");
    tree->AddChildItem(child, root);
    gbuiTreeItem* stray = other->CreateItem("S");
    other->AddRootItem(stray);
    // With an indent of 10, level 7 would put the child at 80. The 20 expected after loading is (1
    // + 1) * 10, so the level must come from the nesting.
    child->m_indentationLevel = 7;
    child->m_owningTreeControl = other;
    child->m_parentTreeItem = stray;
    root->m_parentTreeItem = child;
    tree->m_selectedTreeItem = stray;
    AddFile("links.uil", SaveBytes(made));
    // Puts the true links back once the bytes are taken, so that the layout is destroyed with
    // consistent items.
    child->m_owningTreeControl = tree;
    child->m_parentTreeItem = root;
    root->m_parentTreeItem = nullptr;
    tree->m_selectedTreeItem = nullptr;

    gbuiGUIPartition p;
    p.Load("links.uil", nullptr, true);
    auto* read = dynamic_cast<gbuiSimpleTreeControl*>(p.GetControlById(2));
    ASSERT_NE(read, nullptr);
    gbuiTreeItem* r = read->GetFirstRootItem();
    gbuiTreeItem* c = r->GetFirstChild();
    EXPECT_EQ(r->m_parentTreeItem, nullptr);
    EXPECT_EQ(c->m_parentTreeItem, r);
    EXPECT_EQ(c->m_owningTreeControl, read);
    EXPECT_EQ(c->m_indentationLevel, 1);
    EXPECT_EQ(c->m_x, 20.0f);
    // The stored selection was an item of the other tree, so this tree must come back with none.
    EXPECT_EQ(read->m_selectedTreeItem, nullptr);
    // Walking up from the child ends.
    EXPECT_EQ(c->GetNextInTree(), nullptr);
}

// Items take the layout's style of their style's id, as its controls do.
TEST_F(TreeLayouts, ItemsTakeTheLayoutsStyleOfTheirStylesId)
{
    gbuiGUIPartition made;
    auto* first = new BasicControlStyle;
    first->m_id = 5;
    auto* twin = new BasicControlStyle;
    twin->m_id = 5;
    twin->m_flags = 0x400;
    made.AddBasicControlStyle(twin);
    made.AddBasicControlStyle(first);
    auto* tree = new gbuiSimpleTreeControl(2, nullptr, 0, 0, 100, 100, nullptr, nullptr);
    made.AddControl(tree);
    // The item is saved with twin, but both styles have id 5. After loading, the id decides, and
    // the lookup finds the style added last, so the flags are 0 and not 0x400.
    tree->m_styleOfTreeItems = twin;
    tree->AddRootItem(tree->CreateItem("R"));
    AddFile("styled.uil", SaveBytes(made));
    gbuiGUIPartition p;
    p.Load("styled.uil", nullptr, true);
    auto* read = dynamic_cast<gbuiSimpleTreeControl*>(p.GetControlById(2));
    ASSERT_NE(read, nullptr);
    ASSERT_EQ(p.m_controlStyles.GetCount(), 2u);
    EXPECT_EQ(read->GetFirstRootItem()->GetStyle(), p.FindStyleById(5));
    EXPECT_EQ(read->GetFirstRootItem()->GetStyle()->m_flags, 0u);
}

// Each damaged file leaves the layout loaded before, with one red line.
TEST_F(TreeLayouts, ATreeThatIsNoTreeFailsTheLoad)
{
    gbuiGUIPartition goodLayout;
    goodLayout.AddControl(new gbuiButton(7, nullptr, 0, 0, 10, 10, "kept", nullptr));
    AddFile("good.uil", SaveBytes(goodLayout));

    // Each case links the items wrongly in memory, saves, and puts things
    // right before the layout is deleted.
    using Wiring = std::function<void(gbuiSimpleTreeControl&, std::vector<gbuiTreeItem*>&)>;
    // The cases append to the lists directly instead of calling AddRootItem or AddChildItem, so
    // that only the ownership lists are wired and no other link is set. Items 0 to 3 are ready
    // made; those a case leaves out are not saved but still deleted.
    const std::pair<std::string, Wiring> cases[] = {
        {"a root twice", [](gbuiSimpleTreeControl& t, std::vector<gbuiTreeItem*>& i) {
             t.m_rootItems.Append(i[0]);
             t.m_rootItems.Append(i[0]);
         }},
        {"a root and a child", [](gbuiSimpleTreeControl& t, std::vector<gbuiTreeItem*>& i) {
             t.m_rootItems.Append(i[0]);
             t.m_rootItems.Append(i[1]);
             i[1]->m_children.Append(i[0]);
         }},
        {"under two parents", [](gbuiSimpleTreeControl& t, std::vector<gbuiTreeItem*>& i) {
             t.m_rootItems.Append(i[0]);
             t.m_rootItems.Append(i[1]);
             i[0]->m_children.Append(i[2]);
             i[1]->m_children.Append(i[2]);
         }},
        {"under its own descendant", [](gbuiSimpleTreeControl& t, std::vector<gbuiTreeItem*>& i) {
             t.m_rootItems.Append(i[0]);
             i[0]->m_children.Append(i[1]);
             i[1]->m_children.Append(i[2]);
             i[2]->m_children.Append(i[0]);
         }},
        {"a loop of its own", [](gbuiSimpleTreeControl& t, std::vector<gbuiTreeItem*>& i) {
             // Item 3 is a sound root; the loop between items 0 and 1 hangs below it, so the root
             // itself is not part of it.
             t.m_rootItems.Append(i[3]);
             i[0]->m_children.Append(i[1]);
             i[1]->m_children.Append(i[0]);
             i[3]->m_children.Append(i[0]);
         }},
        {"65 levels", [](gbuiSimpleTreeControl& t, std::vector<gbuiTreeItem*>& i) {
             // The 66 new items take indices 4 to 69. Item 4 is the root at level 0, which puts
             // item 69 at level 65, one past the limit.
             for (int k = 0; k < 66; ++k)
                 i.push_back(new gbuiTreeItem);
             t.m_rootItems.Append(i[4]);
             for (size_t k = 4; k + 1 < 4 + 66; ++k)
                 i[k]->m_children.Append(i[k + 1]);
         }},
    };
    for (const auto& [why, wire] : cases) {
        SCOPED_TRACE(why);
        {
            gbuiGUIPartition bad;
            auto* tree = new gbuiSimpleTreeControl(2, nullptr, 0, 0, 100, 100, nullptr, nullptr);
            bad.AddControl(tree);
            std::vector<gbuiTreeItem*> items;
            for (int k = 0; k < 4; ++k)
                items.push_back(new gbuiTreeItem);
            wire(*tree, items);
            AddFile("bad.uil", SaveBytes(bad));
            // An item may be listed by two owners or by its own descendant, so the lists are
            // emptied first. The vector is then the sole owner and each item is deleted once.
            tree->ForgetOwnedControls();
            for (gbuiTreeItem* item : items) {
                item->ForgetOwnedControls();
                delete item;
            }
        }
        gbuiGUIPartition p;
        p.Load("good.uil", nullptr, true);
        gbuiBasicControl* before = p.GetControlById(7);
        ASSERT_NE(before, nullptr);
        m_debug.Clear();
        p.Load("bad.uil", nullptr, true);
        EXPECT_EQ(DamagedLines(), 1) << m_debug.Text();
        // The same pointer shows that the old control was kept, not replaced by an equal one; the
        // count shows that nothing was added from the bad file.
        EXPECT_EQ(p.GetControlById(7), before);
        EXPECT_EQ(p.m_controls.GetCount(), 1u);
    }
}

TEST_F(TreeLayouts, SixtyFourLevelsLoad)
{
    gbuiGUIPartition made;
    auto* tree = new gbuiSimpleTreeControl(2, nullptr, 0, 0, 100, 100, nullptr, nullptr);
    made.AddControl(tree);
    gbuiTreeItem* parent = tree->CreateItem("0");
    tree->AddRootItem(parent);
    // Level 0 is the root added above, so the loop reaches exactly kMaxDepth and makes 65 items in
    // all, the deepest tree still accepted.
    for (int level = 1; level <= gbuiSimpleTreeControl::kMaxDepth; ++level) {
        gbuiTreeItem* child = tree->CreateItem("deeper");
        tree->AddChildItem(child, parent);
        parent = child;
    }
    AddFile("deep.uil", SaveBytes(made));
    gbuiGUIPartition p;
    m_debug.Clear();
    p.Load("deep.uil", nullptr, true);
    EXPECT_EQ(DamagedLines(), 0) << m_debug.Text();
    auto* read = dynamic_cast<gbuiSimpleTreeControl*>(p.GetControlById(2));
    ASSERT_NE(read, nullptr);
    int count = 0;
    read->ForEachItem([&](gbuiTreeItem*) { ++count; });
    EXPECT_EQ(count, 65);
}

// An item in the layout's control list is the layout's: a tree may not own
// it too.
TEST_F(TreeLayouts, AnItemInTheLayoutsListIsNoTreesItem)
{
    gbuiGUIPartition made;
    auto* tree = new gbuiSimpleTreeControl(2, nullptr, 0, 0, 100, 100, nullptr, nullptr);
    made.AddControl(tree);
    gbuiTreeItem* item = tree->CreateItem("listed");
    tree->AddRootItem(item);
    made.AddControl(item);
    AddFile("listed.uil", SaveBytes(made));
    // The item is now in two lists. The tree lets go of it, so that only the layout deletes it.
    tree->ForgetOwnedControls();
    gbuiGUIPartition p;
    m_debug.Clear();
    p.Load("listed.uil", nullptr, true);
    EXPECT_EQ(DamagedLines(), 1);
    EXPECT_TRUE(Logged("owned twice"));
    // This layout was empty before the load, so a refused file must leave it empty.
    EXPECT_EQ(p.m_controls.GetCount(), 0u);
}

// Cut short, the fixture fails cleanly and leaves the layout as it was.
TEST_F(TreeLayouts, TheFixtureCutAnywhereFailsCleanly)
{
    const auto whole = TreeFileBytes(std::filesystem::path(VLTR_TEST_DATA) / "uil" / "trees.uil");
    ASSERT_GT(whole.size(), 100u);
    gbuiGUIPartition goodLayout;
    goodLayout.AddControl(new gbuiButton(7, nullptr, 0, 0, 10, 10, "kept", nullptr));
    AddFile("good.uil", SaveBytes(goodLayout));
    gbuiGUIPartition p;
    p.Load("good.uil", nullptr, true);
    gbuiBasicControl* before = p.GetControlById(7);
    // Every offset near both ends, every 23rd between.
    for (size_t n = 0; n < whole.size(); n += (n < 64 || n + 64 > whole.size()) ? 1 : 23) {
        AddFile("cut.uil", std::vector<uint8_t>(whole.begin(), whole.begin() + std::ptrdiff_t(n)));
        m_debug.Clear();
        p.Load("cut.uil", nullptr, true);
        // One layout takes all the cuts in turn, so the first failure stops the test; later cuts
        // would start from a changed layout.
        ASSERT_EQ(DamagedLines(), 1) << "cut at " << n;
        ASSERT_EQ(p.GetControlById(7), before) << "cut at " << n;
    }
}

}  // namespace
