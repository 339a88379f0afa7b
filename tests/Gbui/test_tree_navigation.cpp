// Tree items under mouse and keys, as tables over the fixture tree for
// single and multiple selection: the open-button column, double clicks,
// both key paths, the walks through visible items, and keeping a selected
// item in view inside a scrolling tree.
#include <gtest/gtest.h>

#include "TreeFixture.h"
#include "gbuiKeys.h"
#include "gbuiPanel.h"

namespace {

using TreeLabels = std::vector<std::string>;

class TreeNavigation : public gbuitest::TreeTest {
protected:
    // The key through the window path, or polled through the keyboard.
    int32_t Press(const std::string& at, int32_t windowKey, uint32_t engineKey, bool polled)
    {
        if (!polled)
            return Item(at)->OnKeyDown(windowKey, 0);
        m_keyboard.pressed = engineKey;
        const int32_t handled = Item(at)->OnNavigationKey();
        m_keyboard.pressed = 0;
        return handled;
    }
};

struct TreeKeyCase {
    const char* what;
    bool multiple;
    const char* at;
    int32_t windowKey;
    uint32_t engineKey;
    TreeLabels selectedBefore;
    // Items collapsed before the key.
    TreeLabels collapsed;
    int32_t handled;
    const char* active;
    TreeLabels selectedAfter;
    // Events other than 21 and 41, "code:label".
    TreeLabels events;
};

constexpr int32_t kTreeVkSpace = GBUI_VK_SPACE, kTreeVkUp = GBUI_VK_UP, kTreeVkDown = GBUI_VK_DOWN, kTreeVkLeft = GBUI_VK_LEFT,
                  kTreeVkRight = GBUI_VK_RIGHT, kTreeVkHome = GBUI_VK_HOME, kTreeVkEnd = GBUI_VK_END;
constexpr uint32_t kTreeEkSpace = GBUI_EK_SPACE, kTreeEkUp = GBUI_EK_UP, kTreeEkDown = GBUI_EK_DOWN, kTreeEkLeft = GBUI_EK_LEFT,
                   kTreeEkRight = GBUI_EK_RIGHT, kTreeEkHome = GBUI_EK_HOME, kTreeEkEnd = GBUI_EK_END;

const TreeKeyCase kTreeKeyCases[] = {
    // Single selection.
    {"Up from a first child lands on its root", false, "A", kTreeVkUp, kTreeEkUp, {"A"}, {}, 1, "R1", {"R1"},
     {"25:A"}},
    {"Up into an expanded sibling lands on its last child, not deeper", false, "R2", kTreeVkUp, kTreeEkUp, {}, {}, 1, "B",
     {"B"}, {"25:R2"}},
    {"Up past a collapsed sibling lands on it", false, "R2", kTreeVkUp, kTreeEkUp, {}, {"B"}, 1, "B", {"B"}, {"25:R2"}},
    {"Up from the first item changes nothing", false, "R1", kTreeVkUp, kTreeEkUp, {"C"}, {}, 1, "R1", {"C"}, {}},
    {"Down into an expanded item's first child", false, "B", kTreeVkDown, kTreeEkDown, {"B"}, {}, 1, "B1", {"B1"},
     {"25:B"}},
    {"Down past the last child to the next root", false, "B2", kTreeVkDown, kTreeEkDown, {}, {}, 1, "R2", {"R2"},
     {"25:B2"}},
    {"Down skips hidden children", false, "R2", kTreeVkDown, kTreeEkDown, {}, {"R2"}, 1, "R3", {"R3"}, {"25:R2"}},
    {"Down from the last item changes nothing", false, "D", kTreeVkDown, kTreeEkDown, {"A"}, {}, 1, "D", {"A"}, {}},
    {"Space selects this one", false, "B1", kTreeVkSpace, kTreeEkSpace, {"A", "C"}, {}, 1, "B1", {"B1"}, {"1:B1", "25:B1"}},
    {"Left on an expanded item collapses it", false, "B", kTreeVkLeft, kTreeEkLeft, {"B2"}, {}, 1, "B", {"B2"}, {}},
    {"Left on a child goes to its parent", false, "B1", kTreeVkLeft, kTreeEkLeft, {"B1"}, {}, 1, "B", {"B"}, {"25:B1"}},
    {"Left on a collapsed root is not handled", false, "R2", kTreeVkLeft, kTreeEkLeft, {"R2"}, {"R2"}, 0, "R2", {"R2"}, {}},
    {"Left on the first root collapsed is not handled", false, "R1", kTreeVkLeft, kTreeEkLeft, {}, {"R1"}, 0, "R1", {},
     {}},
    {"Right on a collapsed item expands it", false, "B", kTreeVkRight, kTreeEkRight, {}, {"B"}, 1, "B", {}, {}},
    {"Right on an expanded item goes to its first child", false, "B", kTreeVkRight, kTreeEkRight, {"B"}, {}, 1, "B1", {"B1"},
     {"25:B"}},
    {"Right without children is not handled", false, "A", kTreeVkRight, kTreeEkRight, {"A"}, {}, 0, "A", {"A"}, {}},
    {"Home selects the first root only", false, "C", kTreeVkHome, kTreeEkHome, {"C", "D"}, {}, 1, "R1", {"R1"}, {"25:C"}},
    {"End selects the last root and keeps its descendants", false, "A", kTreeVkEnd, kTreeEkEnd, {"A", "D"}, {}, 1, "R3",
     {"R3", "D"}, {"25:A"}},
    // Multiple selection: arrows move the keyboard only, Space toggles.
    {"multi: Up moves the keyboard only", true, "A", kTreeVkUp, kTreeEkUp, {"A"}, {}, 1, "R1", {"A"}, {}},
    {"multi: Down moves the keyboard only", true, "B", kTreeVkDown, kTreeEkDown, {"C"}, {}, 1, "B1", {"C"}, {}},
    {"multi: Space adds this one", true, "B1", kTreeVkSpace, kTreeEkSpace, {"A"}, {}, 1, "B1", {"A", "B1"},
     {"1:B1", "25:B1"}},
    {"multi: Space takes this one away", true, "A", kTreeVkSpace, kTreeEkSpace, {"A", "C"}, {}, 1, "A", {"C"},
     {"1:A", "25:A"}},
    {"multi: Left to the parent keeps the selection", true, "B2", kTreeVkLeft, kTreeEkLeft, {"B2"}, {}, 1, "B", {"B2"}, {}},
    {"multi: Right to the first child keeps the selection", true, "B", kTreeVkRight, kTreeEkRight, {"B"}, {}, 1, "B1", {"B"},
     {}},
    {"multi: End moves the keyboard to the last root", true, "A", kTreeVkEnd, kTreeEkEnd, {"A"}, {}, 1, "R3", {"A"}, {}},
};

TEST_F(TreeNavigation, KeysActAsTheirTableSaysOnBothPaths)
{
    for (bool polled : {false, true}) {
        for (const TreeKeyCase& c : kTreeKeyCases) {
            SCOPED_TRACE(std::string(c.what) + (polled ? " (polled)" : " (window key)"));
            Build(c.multiple);
            SetSelected(c.selectedBefore);
            for (const std::string& label : c.collapsed)
                m_tree->CollapseItem(Item(label));
            Item(c.at)->Activate();
            Queue().Clear();
            EXPECT_EQ(Press(c.at, c.windowKey, c.engineKey, polled), c.handled);
            EXPECT_EQ(Active(), c.active);
            EXPECT_EQ(Selected(), c.selectedAfter);
            TreeLabels events;
            for (const std::string& e : Events()) {
                if (e.rfind("21:", 0) != 0 && e.rfind("41:", 0) != 0)
                    events.push_back(e);
            }
            EXPECT_EQ(events, c.events);
        }
    }
}

// Home in a multiple-selection tree: the polled key is taken and does
// nothing; the window key moves the keyboard to the first root.
TEST_F(TreeNavigation, HomeInAMultipleSelectionTreeDiffersByPath)
{
    Build(true);
    SetSelected({"C"});
    Item("C")->Activate();
    EXPECT_EQ(Press("C", kTreeVkHome, kTreeEkHome, true), 1);
    EXPECT_EQ(Active(), "C");
    EXPECT_EQ(Press("C", kTreeVkHome, kTreeEkHome, false), 1);
    EXPECT_EQ(Active(), "R1");
    EXPECT_EQ(Selected(), TreeLabels{"C"});
}

TEST_F(TreeNavigation, ReturnAndTabAreTheBaseControlsAndOtherKeysAreNotTaken)
{
    Build(false);
    Item("A")->Activate();
    Queue().Clear();
    EXPECT_EQ(Item("A")->OnKeyDown('x', 0), 0);
    EXPECT_EQ(Events(), TreeLabels{"41:A"});
    // Tab is taken by the base handler, not read as a tree key.
    EXPECT_EQ(Item("A")->OnKeyDown(GBUI_VK_TAB, 0), 1);
    // An item outside a tree takes nothing.
    gbuiInternalTreeItem loose(1, nullptr, 0, 0, 10, 10, "x", nullptr);
    EXPECT_EQ(loose.OnKeyDown(GBUI_VK_DOWN, 0), 0);
}

TEST_F(TreeNavigation, TheWalksFollowTheTreeAndSkipWhatIsNotVisible)
{
    Build(false);
    auto label = [this](const gbuiTreeItem* i) { return Label(i); };
    EXPECT_EQ(label(Item("B")->GetNextSibling()), "-");
    EXPECT_EQ(label(Item("B")->GetPreviousSibling()), "A");
    EXPECT_EQ(label(Item("R1")->GetNextSibling()), "R2");
    EXPECT_EQ(label(Item("B2")->GetNextInTree()), "R2");
    EXPECT_EQ(label(Item("D")->GetNextInTree()), "-");
    // Collapsed children are next in the tree but not visible.
    m_tree->CollapseItem(Item("B"));
    EXPECT_EQ(label(Item("B")->GetNextInTree()), "B1");
    EXPECT_EQ(label(Item("B")->GetNextVisible()), "R2");
    EXPECT_EQ(label(Item("R2")->GetPreviousVisible()), "B");
    // A disabled item is passed over too, not its children.
    Item("R2")->Disable(true);
    EXPECT_EQ(label(Item("B")->GetNextVisible()), "C");
    EXPECT_EQ(label(Item("R3")->GetPreviousVisible()), "C");
    EXPECT_EQ(label(Item("C")->GetPreviousVisible()), "B");
    // A hidden tree shows nothing.
    m_tree->Hide(false);
    EXPECT_EQ(label(Item("A")->GetNextVisible()), "-");
}

TEST_F(TreeNavigation, TheIndentColumnTogglesWithoutSelecting)
{
    for (bool multiple : {false, true}) {
        Build(multiple);
        SetSelected({"A"});
        Click("B", -10.0f);
        EXPECT_TRUE(Item("B")->IsCollapsed()) << multiple;
        EXPECT_EQ(Selected(), TreeLabels{"A"}) << multiple;
        EXPECT_TRUE(Events().empty()) << multiple;
        // At once again on the label: no double click after the column.
        Click("B", -10.0f);
        EXPECT_FALSE(Item("B")->IsCollapsed()) << multiple;
        // A leaf's column does nothing but count as a click.
        Click("A", -10.0f);
        EXPECT_EQ(Selected(), TreeLabels{"A"}) << multiple;
        Advance(1.0);
    }
}

TEST_F(TreeNavigation, ADoubleClickOnTheLabelTogglesWhatItsFirstClickSelected)
{
    const struct {
        bool multiple;
        TreeLabels afterFirst;
    } cases[] = {{false, {"B"}}, {true, {"A", "B"}}};
    for (const auto& c : cases) {
        Build(c.multiple);
        SetSelected({"A"});
        Click("B");
        EXPECT_EQ(Events(), (TreeLabels{"3:B", "1:B", "25:B"})) << c.multiple;
        EXPECT_EQ(Selected(), c.afterFirst) << c.multiple;
        Advance(0.2);
        Queue().Clear();
        Click("B");
        EXPECT_TRUE(Item("B")->IsCollapsed()) << c.multiple;
        EXPECT_EQ(Events(), TreeLabels{"4:B"}) << c.multiple;
        EXPECT_EQ(Selected(), c.afterFirst) << c.multiple;
        // Slower clicks are two clicks: in a multiple-selection tree the
        // second takes the item away again.
        Advance(2.0);
        Queue().Clear();
        Click("B");
        EXPECT_EQ(Events(), (TreeLabels{"3:B", "1:B", "25:B"})) << c.multiple;
        EXPECT_EQ(Item("B")->m_state & GBUI_STATE_SELECTED, c.multiple ? 0u : GBUI_STATE_SELECTED);
        Advance(2.0);
    }
}

TEST_F(TreeNavigation, ALeftPressActivatesTheItem)
{
    Build(false);
    Queue().Clear();
    Item("C")->OnLButtonDown(0, 0, 0);
    EXPECT_EQ(Active(), "C");
    EXPECT_EQ(Events(), TreeLabels{"6:C"});
    gbuiBasicControl::GetRoles().pressed[gbuiBasicControl::kLeft] = nullptr;
}

// A stand-in for the scrolling tree: an outer control holding an inner
// panel holding the tree, with a scroll value and a view height.
class TreeFakeScrollHost : public gbuiPanel, public gbuiTreeScrollHost {
public:
    bool GetVerticalScrollValue(float& v) const override
    {
        v = value;
        return hasBar;
    }
    void SetVerticalScrollValue(float v) override
    {
        value = v;
        ++sets;
    }
    float GetViewHeight() const override { return m_h; }
    void FocusVerticalThumb() override { ++thumbFocus; }
    void UpdateScrollRange() override { ++rangeUpdates; }

    float value = 0.0f;
    bool hasBar = true;
    int sets = 0;
    int thumbFocus = 0;
    int rangeUpdates = 0;
};

TEST_F(TreeNavigation, DownThroughALongInternalTreeKeepsTheSelectionInView)
{
    TreeFakeScrollHost host;
    host.SetSize(200, 100);
    gbuiPanel inner;
    inner.SetParent(&host);
    gbuiInternalSimpleTreeControl tree(4, nullptr, 0, 0, 200, 100, nullptr, nullptr);
    tree.SetParent(&inner);
    tree.m_heightOfTreeItems = 20;
    tree.m_verticalSpacing = 5;
    tree.m_widthOfTreeItems = 100;
    tree.m_indent = 10;
    for (int i = 0; i < 12; ++i)
        tree.AddRootItem(tree.CreateItem(std::to_string(i).c_str()));
    EXPECT_EQ(host.rangeUpdates, 12);
    EXPECT_EQ(tree.GetTotalHeight(), 300.0f);

    gbuiTreeItem* at = tree.GetFirstRootItem();
    at->Activate();
    for (int i = 0; i < 11; ++i) {
        ASSERT_EQ(at->OnKeyDown(GBUI_VK_DOWN, 0), 1);
        at = tree.GetFirstSelectedItem();
        ASSERT_NE(at, nullptr);
        // The selected item's top is in the view and one item fits below it.
        EXPECT_LE(host.value, at->m_y) << i;
        EXPECT_GE(host.value + 100.0f - 25.0f, at->m_y) << i;
    }
    EXPECT_EQ(host.value, 200.0f);
    // Home scrolls back to the top; Space never scrolls.
    const int sets = host.sets;
    EXPECT_EQ(at->OnKeyDown(GBUI_VK_SPACE, 0), 1);
    EXPECT_EQ(host.sets, sets);
    EXPECT_EQ(at->OnKeyDown(GBUI_VK_HOME, 0), 1);
    EXPECT_EQ(host.value, 0.0f);
    // A press gives the scroll bar's thumb the focus.
    tree.GetFirstRootItem()->OnLButtonDown(0, 0, 0);
    EXPECT_EQ(host.thumbFocus, 1);
    gbuiBasicControl::GetRoles().pressed[gbuiBasicControl::kLeft] = nullptr;
    // Without a scroll bar nothing scrolls.
    host.hasBar = false;
    host.value = 0.0f;
    tree.GetFirstRootItem()->OnKeyDown(GBUI_VK_END, 0);
    EXPECT_EQ(host.value, 0.0f);
    tree.RemoveAllItems();
    tree.SetParent(nullptr);
    inner.SetParent(nullptr);
}

// A plain tree's items scroll nothing: there is no holder.
TEST_F(TreeNavigation, WithoutAScrollingHolderKeysStillSelect)
{
    Build(false);
    Item("R1")->Activate();
    EXPECT_EQ(Item("R1")->OnKeyDown(GBUI_VK_DOWN, 0), 1);
    EXPECT_EQ(Selected(), TreeLabels{"A"});
}

}  // namespace

// Tab and Shift+Tab through a window holding a stop, the tree and another
// stop: the tree is a stop at its chosen shown item, else at its first
// shown item, and from any of its items (which are not in the window's
// order) the keys go on to the stop after the tree, or before it.
TEST_F(TreeNavigation, TabComesToTheTreeAtOneItemAndLeavesItFromAny)
{
    Build(false);
    gbuiBasicControl window(20, nullptr, 0, 0, 400, 500, nullptr, nullptr);
    window.m_flags |= GBUI_CTRL_NO_TAB;
    window.Show(true);
    gbuitest::KeyControl before(21, nullptr, 0, 0, 10, 10, nullptr, nullptr);
    gbuitest::KeyControl after(22, nullptr, 0, 0, 10, 10, nullptr, nullptr);
    before.SetParent(&window);
    m_tree->SetParent(&window);
    after.SetParent(&window);
    window.RebuildTabOrder();
    const std::map<std::string, gbuiBasicControl*> stops{{"before", &before}, {"after", &after}};
    auto name = [&](const gbuiBasicControl* c) {
        return c == &before ? std::string("before") : c == &after ? std::string("after") : Label(c);
    };
    struct Case {
        const char* what;
        TreeLabels chosen;
        const char* closed;  // a branch closed, or none
        bool hidden;         // the tree hidden
        const char* from;
        bool shift;
        const char* to;
    };
    const Case cases[] = {
        {"nothing chosen: Tab lands on the first item", {}, nullptr, false, "before", false, "R1"},
        {"nothing chosen: Shift+Tab too", {}, nullptr, false, "after", true, "R1"},
        {"the chosen item", {"C"}, nullptr, false, "before", false, "C"},
        {"the chosen item, from after", {"C"}, nullptr, false, "after", true, "C"},
        {"the chosen item closed away: the first shown", {"B1"}, "B", false, "before", false, "R1"},
        {"from an item nothing chose: past the tree", {}, nullptr, false, "A", false, "after"},
        {"from an item nothing chose: back before it", {}, nullptr, false, "C", true, "before"},
        {"from the chosen item: past the tree", {"C"}, nullptr, false, "C", false, "after"},
        {"from the chosen item: back before it", {"C"}, nullptr, false, "C", true, "before"},
        {"from another item than the chosen one", {"C"}, nullptr, false, "D", false, "after"},
        {"a hidden tree is no stop", {}, nullptr, true, "before", false, "after"},
        {"a hidden tree is no stop, back", {}, nullptr, true, "after", true, "before"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetSelected(c.chosen);
        if (c.closed)
            m_tree->CollapseItem(Item(c.closed));
        if (c.hidden)
            m_tree->Hide(false);
        gbuiBasicControl* from = stops.count(c.from) ? stops.at(c.from) : Item(c.from);
        from->Activate();
        platform::win32::SetKeyDown(0x10, c.shift);
        EXPECT_EQ(from->OnKeyDown(GBUI_VK_TAB, 0), 1);
        platform::win32::SetKeyDown(0x10, false);
        const gbuiBasicControl* active = gbuiBasicControl::GetRoles().active;
        EXPECT_EQ(name(active), c.to);
        EXPECT_TRUE(active && active->TakesKeys());
        if (c.hidden)
            m_tree->Show(false);
        if (c.closed)
            m_tree->ExpandItem(Item(c.closed));
    }

    // Landed on the first item with nothing chosen, the tree's keys work.
    SetSelected({});
    before.Activate();
    before.OnKeyDown(GBUI_VK_TAB, 0);
    ASSERT_EQ(Active(), "R1");
    EXPECT_EQ(Item("R1")->OnKeyDown(GBUI_VK_DOWN, 0), 1);
    EXPECT_EQ(Active(), "A");
    EXPECT_EQ(Selected(), TreeLabels{"A"});
    m_tree->SetParent(nullptr);
}
