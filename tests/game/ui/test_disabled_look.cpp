// Every control a pane disables in a state reached by pointer is disabled
// and drawn so: its text and frame dimmer than the same control's live look,
// on the shipped Sample at 800 x 600, headless on the GL device.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "GameData.h"
#include "CharacterCSIP.h"
#include "GroupCSIP.h"
#include "HeadlessGame.h"
#include "InGameRoot.h"
#include "InfoPaneFrame.h"
#include "MainMenuScreen.h"
#include "NavPanel.h"
#include "PaneHost.h"
#include "SEControlLayout.h"
#include "PolicyDisplay.h"
#include "SavedHeaderList.h"
#include "ScenarioSelector.h"
#include "Tactic.h"
#include "TacticSelectorLayout.h"
#include "UiTestSupport.h"
#include "gbuiBasicControl.h"
#include "gbuiScrollableTreeControl.h"
#include "gbuiSimpleTreeControl.h"
#include "gbuiTreeItem.h"
#include "platform/d3d9/PngFile.h"

// Named, not anonymous: a unity batch joins this file to the other
// play-through tests.
namespace disabled_look {

using fakes::HeadlessGame;

struct At {
    int x, y;
};
constexpr At kEstimateClose{755, 44}, kNationalMap{663, 541}, kCapitalProvince{470, 360};
constexpr At kRow1{500, 91}, kRow2{500, 112}, kFirstGroup{520, 115};

void Click(HeadlessGame& game, At at, int frames = 20)
{
    game.ClickAt(at.x, at.y);
    game.Frames(frames);
}

// The Sample started from the main menu, its opening estimate closed.
bool EnterSample(HeadlessGame& game)
{
    if (!(game.Started() && game.Click(MainMenuPane::kNewGame) && game.Click(ScenarioSelectorPane::kStartId) &&
          ui_test::FramesUntil(game, 5000, [&] { return InGameRoot::Get() && game.Screen() == InGameRoot::Get(); })))
        return false;
    game.Frames(30);
    Click(game, kEstimateClose, 30);
    return true;
}

PaneHostScreen& Host() { return *InGameRoot::Get()->GetPaneHost(); }

gbuiBasicControl* PaneControl(int32_t pane, int32_t id)
{
    GamePane* p = Host().GetPaneByNumber(pane);
    return p ? p->GetLayout().GetControlById(id) : nullptr;
}

// A control's hot spot on the screen, in pixels.
struct Box {
    int left, top, right, bottom;
};
Box BoxOf(const gbuiBasicControl& control)
{
    float x = 0.0f, y = 0.0f, z = 0.0f;
    control.GetScreenPosition(x, y, z);
    return {static_cast<int>(x + control.m_hotspot.left), static_cast<int>(y + control.m_hotspot.top),
            static_cast<int>(x + control.m_hotspot.right), static_cast<int>(y + control.m_hotspot.bottom)};
}

bool Inside(const Box& inner, const Box& outer)
{
    return inner.left >= outer.left && inner.right <= outer.right && inner.top >= outer.top &&
           inner.bottom <= outer.bottom;
}

// The ink of a box: how far its pixels stand from its ground (the
// commonest brightness), summed. Text and frame drawn dimmer give less.
double Ink(const platform::d3d9::RgbaImage& image, const Box& box)
{
    std::array<int, 256> count{};
    std::vector<int> lumas;
    for (int y = std::max(box.top, 0); y < std::min(box.bottom, static_cast<int>(image.height)); ++y) {
        for (int x = std::max(box.left, 0); x < std::min(box.right, static_cast<int>(image.width)); ++x) {
            const size_t at = (static_cast<size_t>(y) * image.width + static_cast<size_t>(x)) * 4;
            const int l = (image.pixels[at] * 54 + image.pixels[at + 1] * 183 + image.pixels[at + 2] * 19) / 256;
            ++count[static_cast<size_t>(l)];
            lumas.push_back(l);
        }
    }
    const int ground = static_cast<int>(std::max_element(count.begin(), count.end()) - count.begin());
    double ink = 0.0;
    for (int l : lumas)
        ink += std::abs(l - ground);
    return ink;
}

// The control is disabled, and drawn with clearly less ink than the same
// control in the same state drawn with its style's live look (its disabled
// look switched off for a moment), the pointer resting elsewhere.
void ExpectDrawnDisabled(HeadlessGame& game, gbuiBasicControl* control, const std::string& what)
{
    SCOPED_TRACE(what);
    ASSERT_NE(control, nullptr);
    EXPECT_TRUE(control->m_state & GBUI_STATE_DISABLED);
    game.Post(WM_MOUSEMOVE, 0, MAKELPARAM(2, 300));
    const Box box = BoxOf(*control);
    const double off = Ink(ui_test::Shot(game), box);
    const uint32_t allowed = control->m_allowableStates;
    control->m_allowableStates &= ~GBUI_STATE_DISABLED;
    control->ApplyStyle(control->m_state);
    const double live = Ink(ui_test::Shot(game), box);
    control->m_allowableStates = allowed;
    control->ApplyStyle(control->m_state);
    EXPECT_TRUE(control->m_state & GBUI_STATE_DISABLED);
    EXPECT_GT(live, 0.0);
    EXPECT_LT(off, live * 0.7) << "disabled ink " << off << ", live ink " << live;
}

TacticSelectorLayout& Selector()
{
    return dynamic_cast<TacticSelectorLayout&>(*Host().GetPaneByNumber(TacticSelectorLayout::kPaneNumber));
}

gbuiSimpleTreeControl& SelectorTree() { return *Selector().GetTree()->GetInternalTree(); }

// The tree's items on show inside the tree's own box.
std::vector<gbuiTreeItem*> ItemsOnShow()
{
    const Box tree = BoxOf(*Selector().GetTree());
    std::vector<gbuiTreeItem*> items;
    SelectorTree().ForEachItem([&](gbuiTreeItem* item) {
        if (!item->IsHiddenInTree() && Inside(BoxOf(*item), tree))
            items.push_back(item);
    });
    return items;
}

gbuiTreeItem* ItemNamed(const std::string& name)
{
    for (gbuiTreeItem* item : ItemsOnShow())
        if (item->GetText() && name == item->GetText())
            return item;
    return nullptr;
}

// A click on the item's open button, left of its text.
void ToggleItem(HeadlessGame& game, gbuiTreeItem* item)
{
    ASSERT_NE(item, nullptr);
    float x = 0.0f, y = 0.0f, z = 0.0f;
    item->GetScreenPosition(x, y, z);
    const Box box = BoxOf(*item);
    Click(game, At{static_cast<int>(x) - 9, (box.top + box.bottom) / 2});
}

void ClickItem(HeadlessGame& game, gbuiTreeItem* item)
{
    ASSERT_NE(item, nullptr);
    const Box box = BoxOf(*item);
    Click(game, At{box.left + 20, (box.top + box.bottom) / 2});
}

// In the tactic strip: the first character acts, then the tactic selector
// opens on its first choice.
void OpenSelectorWithAnActor(HeadlessGame& game)
{
    Click(game, At{230, 518});
    Click(game, At{300, 95});
    Click(game, At{577, 502});
    Click(game, At{370, 518});
}

// The selector, the first character acting: the Attack and Deny tactics it
// cannot use, opened by their buttons; OK while a kind is chosen; and the
// days of a tactic that fixes them, chosen by a click.
TEST(DisabledLook, TheTacticSelectorDrawsWhatItDisables)
{
    HeadlessGame game(fakes::DrawnGameOptions());
    ASSERT_TRUE(EnterSample(game));
    OpenSelectorWithAnActor(game);
    ASSERT_TRUE(Host().IsPaneShown(TacticSelectorLayout::kPaneNumber));
    ASSERT_NE(GameData::GetCurrent()->TacticUnderConstruction.selectedCharacter, nullptr);

    // Every kind closed but Attack and Deny, opened by their buttons.
    for (gbuiTreeItem* kind : ItemsOnShow())
        if (kind->m_indentationLevel == 0 && !kind->IsCollapsed())
            ToggleItem(game, kind);
    ToggleItem(game, ItemNamed("Attack"));
    ToggleItem(game, ItemNamed("Deny"));
    int disabled = 0;
    for (gbuiTreeItem* item : ItemsOnShow()) {
        if (item->m_indentationLevel == 1 && (item->m_state & GBUI_STATE_DISABLED)) {
            ExpectDrawnDisabled(game, item, item->GetText());
            ++disabled;
        }
    }
    EXPECT_GT(disabled, 0);

    // A kind chosen: no tactic, so OK is disabled.
    ClickItem(game, ItemNamed("Attack"));
    EXPECT_EQ(Selector().prototype, nullptr);
    ExpectDrawnDisabled(game, PaneControl(TacticSelectorLayout::kPaneNumber, TacticSelectorLayout::kOkId), "OK");

    // A tactic the actor can use whose preparation or execution days are
    // fixed: its box and buttons are disabled.
    const Tactic* fixed = nullptr;
    for (gbuiTreeItem* kind : ItemsOnShow())
        if (kind->m_indentationLevel == 0 && kind->IsCollapsed())
            ToggleItem(game, kind);
    // Opening a kind may scroll the rest out of the tree: the items are
    // searched after each kind is open, from the top.
    for (int tries = 0; tries < 40 && !fixed; ++tries) {
        for (gbuiTreeItem* item : ItemsOnShow()) {
            if (item->m_indentationLevel != 1 || (item->m_state & GBUI_STATE_DISABLED) || !item->GetText())
                continue;
            const Tactic* t = GameData::GetCurrent()->FindTacticPrototype(item->GetText());
            if (t && (!t->bPrepDaysAdjustable || !t->bExecDaysAdjustable)) {
                ClickItem(game, item);
                fixed = Selector().prototype;
                break;
            }
        }
        if (!fixed) {
            // The wheel over the tree brings the next items.
            const Box tree = BoxOf(*Selector().GetTree());
            game.Post(WM_MOUSEMOVE, 0, MAKELPARAM((tree.left + tree.right) / 2, (tree.top + tree.bottom) / 2));
            game.Post(WM_MOUSEWHEEL, MAKEWPARAM(0, WORD(int16_t(-WHEEL_DELTA))),
                      MAKELPARAM((tree.left + tree.right) / 2, (tree.top + tree.bottom) / 2));
            game.Frames(5);
        }
    }
    ASSERT_NE(fixed, nullptr);
    // A mass action's marker at the selector's top right is a picture of a
    // crowd, not a bare square.
    ASSERT_TRUE(Selector().prototype && Selector().prototype->IsMassAction());
    {
        const gbuiBasicControl* marker = PaneControl(TacticSelectorLayout::kPaneNumber, TacticSelectorLayout::kMarkerId);
        ASSERT_NE(marker, nullptr);
        const Box at = BoxOf(*marker);
        const platform::d3d9::RgbaImage image = ui_test::Shot(game);
        int drawn = 0;
        for (int y = at.top; y < at.bottom; ++y)
            for (int x = at.left; x < at.right; ++x) {
                const size_t p = (static_cast<size_t>(y) * image.width + static_cast<size_t>(x)) * 4;
                drawn += image.pixels[p] > 150 && image.pixels[p + 1] > 120;
            }
        EXPECT_GT(drawn, 40) << at.left << "," << at.top << " " << at.right << "," << at.bottom;
    }
    SCOPED_TRACE(fixed->DisplayName);
    const struct {
        bool adjustable;
        int32_t box, plus, minus;
        const char* what;
    } days[] = {
        {fixed->bPrepDaysAdjustable, TacticSelectorLayout::kPrepId, TacticSelectorLayout::kPrepPlusId,
         TacticSelectorLayout::kPrepMinusId, "preparation"},
        {fixed->bExecDaysAdjustable, TacticSelectorLayout::kExecId, TacticSelectorLayout::kExecPlusId,
         TacticSelectorLayout::kExecMinusId, "execution"},
    };
    for (const auto& d : days) {
        if (d.adjustable)
            continue;
        for (int32_t id : {d.box, d.plus, d.minus}) {
            ExpectDrawnDisabled(game, PaneControl(TacticSelectorLayout::kPaneNumber, id),
                                std::string(d.what) + " " + std::to_string(id));
            // Greyed, it says why.
            const char* tip = PaneControl(TacticSelectorLayout::kPaneNumber, id)->GetToolTipText();
            EXPECT_EQ(tip ? tip : "", fixed->DisplayName + " takes a fixed number of " + d.what + " days.");
        }
        // A click in the box and digits typed change nothing.
        gbuiBasicControl* box = PaneControl(TacticSelectorLayout::kPaneNumber, d.box);
        const std::string before = box->GetText() ? box->GetText() : "";
        const int32_t prep = Selector().prepDays, exec = Selector().execDays;
        ASSERT_TRUE(game.ClickControl(box));
        game.Type("7");
        game.Frames(5);
        EXPECT_EQ(box->GetText() ? box->GetText() : "", before) << d.what;
        EXPECT_EQ(Selector().prepDays, prep);
        EXPECT_EQ(Selector().execDays, exec);
    }
}

// With two organisations there are no others to show: the group pane
// reached on the map and a character's pane reached on the organisation
// screen; neither can go forward yet.
TEST(DisabledLook, PanesDrawWhatTheyDisable)
{
    HeadlessGame game(fakes::DrawnGameOptions());
    ASSERT_TRUE(EnterSample(game));
    ASSERT_LT(GameData::GetCurrent()->PoliticalOrgs.size(), 3u);
    for (At at : {kNationalMap, kCapitalProvince, kRow1, kRow2, kRow1, kFirstGroup})
        Click(game, at);
    ASSERT_TRUE(Host().IsPaneShown(GroupCSIP::kPaneNumber));
    const struct {
        int32_t pane, id;
        const char* what;
    } cases[] = {
        {GroupCSIP::kPaneNumber, GroupCSIP::kOtherSupportId, "the group's Other Alliances"},
        {GroupCSIP::kPaneNumber, GroupCSIP::kForwardId, "the group pane's forward button"},
    };
    for (const auto& c : cases)
        ExpectDrawnDisabled(game, PaneControl(c.pane, c.id), c.what);
    // Greyed, each says why.
    auto tipOf = [](int32_t pane, int32_t id) {
        const char* tip = PaneControl(pane, id)->GetToolTipText();
        return std::string(tip ? tip : "");
    };
    EXPECT_EQ(tipOf(GroupCSIP::kPaneNumber, GroupCSIP::kForwardId), InfoPaneFrame::kNothingForward);
    EXPECT_EQ(tipOf(GroupCSIP::kPaneNumber, GroupCSIP::kOtherSupportId), InfoPaneFrame::kNoOtherAlliances);

    ASSERT_TRUE(game.ClickControl(PaneControl(GroupCSIP::kPaneNumber, GroupCSIP::kCloseId)));
    game.Frames(20);

    // The tactic strip's character selector, its first character, Info:
    // the character's pane.
    Click(game, At{230, 518});
    Click(game, At{300, 95});
    Click(game, At{483, 502});
    ASSERT_TRUE(ui_test::FramesUntil(game, 60, [] { return Host().IsPaneShown(CharacterCSIP::kPaneNumber); }));
    game.Frames(10);
    const struct {
        int32_t id;
        const char* what;
    } character[] = {
        {CharacterCSIP::kOtherSupportId, "the character's Other Alliances"},
        {CharacterCSIP::kForwardId, "the character pane's forward button"},
    };
    for (const auto& c : character)
        ExpectDrawnDisabled(game, PaneControl(CharacterCSIP::kPaneNumber, c.id), c.what);
    EXPECT_EQ(tipOf(CharacterCSIP::kPaneNumber, CharacterCSIP::kOtherSupportId), InfoPaneFrame::kNoOtherAlliances);
    EXPECT_EQ(tipOf(CharacterCSIP::kPaneNumber, CharacterCSIP::kForwardId), InfoPaneFrame::kNothingForward);

    // Its policy preferences: the display opens on the key, whose tab is
    // disabled.
    ASSERT_TRUE(game.ClickControl(PaneControl(CharacterCSIP::kPaneNumber, CharacterCSIP::kPolicyId)));
    ASSERT_TRUE(ui_test::FramesUntil(game, 60, [] { return Host().IsPaneShown(PolicyDisplay::kPaneNumber); }));
    game.Frames(10);
    ExpectDrawnDisabled(game, PaneControl(PolicyDisplay::kPaneNumber, PolicyDisplay::kKeyViewId), "the key's tab");
    EXPECT_EQ(tipOf(PolicyDisplay::kPaneNumber, PolicyDisplay::kKeyViewId), PolicyDisplay::kKeyShown);
}

// The strategic estimate the game opens on, at its first page: Previous
// is disabled.
TEST(DisabledLook, TheEstimateDrawsPreviousDisabledOnItsFirstPage)
{
    HeadlessGame game(fakes::DrawnGameOptions());
    ASSERT_TRUE(game.Started() && game.Click(MainMenuPane::kNewGame) && game.Click(ScenarioSelectorPane::kStartId));
    ASSERT_TRUE(ui_test::FramesUntil(game, 5000, [&] {
        return InGameRoot::Get() && game.Screen() == InGameRoot::Get() &&
               Host().IsPaneShown(SEControlLayout::kPaneNumber);
    }));
    game.Frames(30);
    ExpectDrawnDisabled(game, PaneControl(SEControlLayout::kPaneNumber, SEControlLayout::kPreviousId), "Previous");
}

// The load screen opened from the main menu with no saved game to choose:
// Load is disabled.
TEST(DisabledLook, TheLoadScreenDrawsLoadDisabledWithNothingChosen)
{
    HeadlessGame game(fakes::DrawnGameOptions());
    ASSERT_TRUE(game.Started());
    ASSERT_TRUE(game.Click(MainMenuPane::kLoadGame));
    ASSERT_TRUE(ui_test::FramesUntil(game, 300, [&] { return game.CurrentPane<SavedHeaderListPane>() != nullptr; }));
    game.Frames(10);
    ExpectDrawnDisabled(game, game.Control(SavedHeaderListPane::kLoadId), "Load");
    const char* tip = game.Control(SavedHeaderListPane::kLoadId)->GetToolTipText();
    EXPECT_STREQ(tip ? tip : "", SavedHeaderListPane::kNoSaves);
}

}  // namespace disabled_look
