// A control the game greys says why, as its tooltip, when the pointer
// rests on it, and takes no click; a control that could do nothing is
// greyed rather than live. The tactics queue's command buttons with no
// tactic listed and with a character's only queued tactic chosen, the
// tactic selector's greyed tactics, a group pane's greyed Target and the
// tactic strip's Submit, Survey and Clear as the tactic is put together, the
// character selector's Choose with nobody listed and the policy display's
// key tab on the key policies, in a running Sample game driven through the
// window's messages; the reason is read from the tooltip and seen drawn.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "CTacticUnderConstruction.h"
#include "Character.h"
#include "CharacterCSIP.h"
#include "CharacterSelectorLayout.h"
#include "GameData.h"
#include "ModelTypes.h"
#include "Building.h"
#include "gbuiSimpleListOfStrings.h"
#include "SE1B_Demographics_Control.h"
#include "OrgScreen.h"
#include "OrgFilterChooser.h"
#include "InfoScreen.h"
#include "ControlStates.h"
#include "Group.h"
#include "GroupCSIP.h"
#include "PolicyDisplay.h"
#include "PoliticalOrg.h"
#include "SE2Page.h"
#include "SE3A_Cost_Benefit_Analysis.h"
#include "SE4A_VictoryConditions.h"
#include "SE4B_PhasesAndObjectives.h"
#include "SEControlLayout.h"
#include "HeadlessGame.h"
#include "InGameRoot.h"
#include "MainMenuScreen.h"
#include "NavPanel.h"
#include "PaneHost.h"
#include "ScenarioSelector.h"
#include "Tactic.h"
#include "TacticAssembly.h"
#include "TacticSelectorLayout.h"
#include "TacticsQueue.h"
#include "TooltipLayer.h"
#include "UiTestSupport.h"
#include "UnifiedMessagePane.h"
#include "tests/game/ui/estimate/ChooseEntry.h"
#include "gbuiBasicControl.h"
#include "gbuiScrollableListOfStrings.h"
#include "gbuiScreenMetrics.h"
#include "gbuiScrollableTreeControl.h"
#include "gbuiSimpleTreeControl.h"
#include "gbuiStatic.h"
#include "gbuiTreeItem.h"

// Named, not anonymous: a unity batch joins this file to the other game
// tests.
namespace greyed_reasons {

using fakes::HeadlessGame;

constexpr int32_t kEstimatePane = 49;
constexpr int32_t kEstimateCloseId = 135;

PaneHostScreen& Host() { return *InGameRoot::Get()->GetPaneHost(); }

gbuiBasicControl* PaneControl(int32_t pane, int32_t id)
{
    GamePane* p = Host().GetPaneByNumber(pane);
    return p ? p->GetLayout().GetControlById(id) : nullptr;
}

// The Sample started from the main menu, its opening estimate closed and
// the message pane a warning may open kept closed.
bool EnterSample(HeadlessGame& game)
{
    if (!(game.Started() && game.Click(MainMenuPane::kNewGame) && game.Click(ScenarioSelectorPane::kStartId) &&
          ui_test::FramesUntil(game, 5000, [&] { return InGameRoot::Get() && game.Screen() == InGameRoot::Get(); })))
        return false;
    if (!game.ClickControl(PaneControl(kEstimatePane, kEstimateCloseId)))
        return false;
    for (int i = 0; i < 10; ++i) {
        if (Host().IsPaneShown(UnifiedMessagePane::kPaneNumber))
            Host().ShowPane(false, UnifiedMessagePane::kPaneNumber);
        game.Frames(1);
    }
    return true;
}

// The middle of a control's hot spot as a window message's point; with
// `fromTop`, that far below its top instead (a box holding others).
LPARAM Middle(const gbuiBasicControl& control, float fromTop = -1.0f)
{
    float x = 0.0f, y = 0.0f, z = 0.0f;
    control.GetScreenPosition(x, y, z);
    x += (control.m_hotspot.left + control.m_hotspot.right) / 2.0f;
    y += fromTop >= 0.0f ? control.m_hotspot.top + fromTop : (control.m_hotspot.top + control.m_hotspot.bottom) / 2.0f;
    return MAKELPARAM(WORD(uint16_t(x)), WORD(uint16_t(y)));
}

// The pointer moved onto the control and left resting there: the tooltip
// shown then, "" when none is shown. The tooltip's white letters are seen
// drawn where it stands.
std::string RestAt(HeadlessGame& game, LPARAM at)
{
    game.Post(WM_MOUSEMOVE, 0, MAKELPARAM(2, 590));
    game.Frames(2);
    game.Post(WM_MOUSEMOVE, 0, at);
    game.Advance(1.5);
    TooltipLayer* tips = GetPaneTooltipLayer();
    const gbuiBasicControl* tip = tips ? tips->GetTooltipControl() : nullptr;
    if (!tip || tips->IsHidden() || !tip->GetText())
        return "";
    const int left = static_cast<int>(tip->m_x), top = static_cast<int>(tip->m_y);
    EXPECT_GT(ui_test::LightPixels(ui_test::Shot(game), left, top, left + static_cast<int>(tip->m_w),
                                   top + static_cast<int>(tip->m_h), 240),
              20)
        << "the tooltip \"" << tip->GetText() << "\" is not drawn";
    return tip->GetText();
}

std::string RestOn(HeadlessGame& game, const gbuiBasicControl& control, float fromTop = -1.0f)
{
    return RestAt(game, Middle(control, fromTop));
}

// A list's row has no hot spot of its own: the middle of its box.
std::string RestOnRow(HeadlessGame& game, const gbuiBasicControl& row)
{
    float x = 0.0f, y = 0.0f, z = 0.0f;
    row.GetScreenPosition(x, y, z);
    float w = row.m_w, h = row.m_h;
    if (row.m_flags & GBUI_CTRL_SCALED) {
        w *= gbuiScreenMetrics::Get()->width;
        h *= gbuiScreenMetrics::Get()->height;
    }
    return RestAt(game, MAKELPARAM(WORD(uint16_t(x + w / 2.0f)), WORD(uint16_t(y + h / 2.0f))));
}

bool Greyed(const gbuiBasicControl* control) { return control && (control->m_state & GBUI_STATE_DISABLED); }

TacticsQueue* OpenQueue(HeadlessGame& game)
{
    if (!game.ClickControl(PaneControl(NavPanel::kPaneNumber, NavPanel::kTacticsQueueId)))
        return nullptr;
    ui_test::FramesUntil(game, 60, [] { return TacticsQueue::GetShown() != nullptr; });
    return TacticsQueue::GetShown();
}

constexpr int32_t kCommands[] = {TacticsQueue::kCancelId, TacticsQueue::kDiscontinueId, TacticsQueue::kCopyId,
                                 TacticsQueue::kEarlierId, TacticsQueue::kLaterId};

// With the list cleared every command is greyed and says there is nothing
// to act on, and a click on it changes nothing; with a character's only
// queued tactic chosen, Earlier and Later are greyed and say it is already
// first and last, while Cancel is live.
TEST(TacticsQueueGreyed, ButtonsThatCanDoNothingAreGreyedAndSayWhy)
{
    HeadlessGame game(fakes::DrawnGameOptions());
    ASSERT_TRUE(EnterSample(game));
    GameData* data = GameData::GetCurrent();
    Character* mira = data->FindCharacter("Mira Solvane");
    ASSERT_NE(mira, nullptr);
    while (!mira->TacticQueue.empty()) {
        delete mira->TacticQueue.back();
        mira->TacticQueue.pop_back();
    }
    Tactic* only = data->CreateTacticByDisplayName("Mass Protest");
    ASSERT_NE(only, nullptr);
    only->TargetBuilding = data->FindBuilding("Vellamar University");
    mira->AddTactic(only);
    ASSERT_EQ(mira->TacticQueue.size(), 1u);
    TacticsQueue* queue = OpenQueue(game);
    ASSERT_NE(queue, nullptr);
    auto control = [&](int32_t id) { return queue->GetLayout().GetControlById(id); };

    ASSERT_TRUE(game.ClickControl(control(TacticsQueue::kClearListId)));
    game.Frames(2);
    ASSERT_TRUE(queue->GetRows().empty());
    for (int32_t id : kCommands) {
        SCOPED_TRACE(id);
        ASSERT_NE(control(id), nullptr);
        EXPECT_TRUE(Greyed(control(id)));
        EXPECT_EQ(RestOn(game, *control(id)), "There is no Tactic in the list to act on.");
    }
    // A click on the greyed Cancel: no press, the list as it was.
    ASSERT_TRUE(game.ClickControl(control(TacticsQueue::kCancelId)));
    game.Frames(2);
    EXPECT_TRUE(queue->GetRows().empty());
    EXPECT_EQ(mira->TacticQueue.size(), 1u);

    ASSERT_TRUE(game.ClickControl(control(TacticsQueue::kShowAllId)));
    game.Frames(2);
    int32_t row = -1;
    for (size_t i = 0; i < queue->GetRows().size(); ++i) {
        if (queue->GetRows()[i].tactic == only)
            row = static_cast<int32_t>(i);
    }
    ASSERT_GE(row, 0);
    auto* names = dynamic_cast<gbuiScrollableListOfStrings*>(control(TacticsQueue::kTacticColumnId));
    ASSERT_NE(names, nullptr);
    ASSERT_NE(names->GetItem(row), nullptr);
    ASSERT_TRUE(game.ClickControl(names->GetItem(row)));
    game.Frames(2);
    ASSERT_EQ(names->GetSelectedIndex(), row);
    EXPECT_FALSE(Greyed(control(TacticsQueue::kCancelId)));
    EXPECT_EQ(RestOn(game, *control(TacticsQueue::kCancelId)), "Click to cancel the selected Tactic.");
    const struct {
        int32_t id;
        const char* reason;
    } ends[] = {
        {TacticsQueue::kEarlierId, "This Tactic is already the first in its coordinator's queue."},
        {TacticsQueue::kLaterId, "This Tactic is already the last in its coordinator's queue."},
        {TacticsQueue::kDiscontinueId, "This Tactic has not begun: Cancel takes it off the queue."},
    };
    for (const auto& e : ends) {
        SCOPED_TRACE(e.reason);
        EXPECT_TRUE(Greyed(control(e.id)));
        EXPECT_EQ(RestOn(game, *control(e.id)), e.reason);
    }
    ASSERT_TRUE(game.ClickControl(control(TacticsQueue::kEarlierId)));
    game.Frames(2);
    ASSERT_EQ(mira->TacticQueue.size(), 1u);
    EXPECT_EQ(mira->TacticQueue.front(), only);
}

// The tactic selector opened with the first character acting: a tactic it
// greys says why under the resting pointer, and a click on it chooses
// nothing; OK, greyed with nothing chosen, says what it waits for.
TEST(GreyedReasons, TheTacticSelectorsGreyedTacticsSayWhy)
{
    HeadlessGame game(fakes::DrawnGameOptions());
    ASSERT_TRUE(EnterSample(game));
    // The tactic strip: the character selector, its first character, OK;
    // then the tactic text opens the selector.
    for (const auto& at : {std::pair{230, 518}, std::pair{300, 95}, std::pair{577, 502}, std::pair{370, 518}}) {
        game.ClickAt(at.first, at.second);
        game.Frames(20);
    }
    ASSERT_TRUE(Host().IsPaneShown(TacticSelectorLayout::kPaneNumber));
    const Character* actor = GameData::GetCurrent()->TacticUnderConstruction.selectedCharacter;
    ASSERT_NE(actor, nullptr);
    auto& selector = dynamic_cast<TacticSelectorLayout&>(*Host().GetPaneByNumber(TacticSelectorLayout::kPaneNumber));
    gbuiSimpleTreeControl& tree = *selector.GetTree()->GetInternalTree();
    // Every kind opened; the first greyed tactic on show.
    tree.ForEachItem([&](gbuiTreeItem* item) {
        if (item->m_indentationLevel == 0)
            tree.ExpandItem(item);
    });
    tree.Relayout();
    selector.GetTree()->UpdateScrollRange();
    game.Frames(2);
    // Inside the tree's own box, where the pointer reaches it.
    float tx = 0.0f, ty = 0.0f, tz = 0.0f;
    selector.GetTree()->GetScreenPosition(tx, ty, tz);
    const float treeBottom = ty + selector.GetTree()->m_hotspot.bottom;
    gbuiTreeItem* greyed = nullptr;
    tree.ForEachItem([&](gbuiTreeItem* item) {
        float x = 0.0f, y = 0.0f, z = 0.0f;
        item->GetScreenPosition(x, y, z);
        if (!greyed && item->m_indentationLevel == 1 && Greyed(item) && !item->IsHiddenInTree() && y >= ty &&
            y + item->m_hotspot.bottom <= treeBottom)
            greyed = item;
    });
    ASSERT_NE(greyed, nullptr);
    SCOPED_TRACE(greyed->GetText() ? greyed->GetText() : "");
    const std::string reason = RestOn(game, *greyed);
    EXPECT_FALSE(reason.empty()) << "a greyed tactic says nothing";
    EXPECT_NE(reason.find("cannot"), std::string::npos) << reason;
    ASSERT_TRUE(game.ClickControl(greyed));
    game.Frames(2);
    EXPECT_EQ(selector.prototype, nullptr);
    // Nothing chosen: OK is greyed and says what it waits for.
    gbuiBasicControl* ok = PaneControl(TacticSelectorLayout::kPaneNumber, TacticSelectorLayout::kOkId);
    ASSERT_NE(ok, nullptr);
    EXPECT_TRUE(Greyed(ok));
    EXPECT_EQ(RestOn(game, *ok), "Choose a Tactic in the list first.");
}

// A group pane opened with a tactic that cannot target groups chosen: its
// greyed Target says so, where the live Target says what it does.
TEST(GreyedReasons, AGroupPanesGreyedTargetSaysWhy)
{
    HeadlessGame game(fakes::DrawnGameOptions());
    ASSERT_TRUE(EnterSample(game));
    GameData* data = GameData::GetCurrent();
    Tactic* notForGroups = nullptr;
    for (Tactic* t : data->TacticPrototypes) {
        if (t && !t->bTargetsGroup && !notForGroups)
            notForGroups = t;
    }
    ASSERT_NE(notForGroups, nullptr);
    Group* group = nullptr;
    for (Group* g : data->Groups) {
        if (g && g != data->GenPublic && !group)
            group = g;
    }
    ASSERT_NE(group, nullptr);
    const struct {
        Tactic* chosen;
        bool greyed;
        std::string tip;
    } cases[] = {
        {nullptr, false, "Target this group with a Tactic"},
        {notForGroups, true,
         "The Tactic chosen, " + notForGroups->DisplayName + ", cannot target a group."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tip);
        data->TacticUnderConstruction.selectedTacticFromMasterList = c.chosen;
        Host().ShowSubjectByName(group->Name);
        ASSERT_TRUE(ui_test::FramesUntil(game, 60, [] { return Host().IsPaneShown(GroupCSIP::kPaneNumber); }));
        gbuiBasicControl* target = PaneControl(GroupCSIP::kPaneNumber, GroupCSIP::kTargetId);
        ASSERT_NE(target, nullptr);
        EXPECT_EQ(Greyed(target), c.greyed);
        EXPECT_EQ(RestOn(game, *target), c.tip);
        Host().ShowPane(false, GroupCSIP::kPaneNumber);
        game.Frames(2);
    }
}

// The tactic strip as the tactic is put together: while the record is not
// ready, Submit and Survey are greyed and say what it still needs, and a
// click on Submit queues nothing; Clear, greyed with nothing chosen, says
// so. Ready, they are live and say what they do.
TEST(GreyedReasons, TheTacticStripsGreyedButtonsSayWhatTheTacticNeeds)
{
    HeadlessGame game(fakes::DrawnGameOptions());
    ASSERT_TRUE(EnterSample(game));
    GameData* data = GameData::GetCurrent();
    Character* actor = nullptr;
    for (Character* c : data->Characters) {
        if (c && c->Allegiance == data->ActiveAlliance && !actor)
            actor = c;
    }
    ASSERT_NE(actor, nullptr);
    Tactic* protest = data->FindTacticPrototype("Mass Protest");
    ASSERT_NE(protest, nullptr);
    ASSERT_TRUE(protest->bTargetsBuilding);
    ASSERT_FALSE(protest->bTargetsGroup);
    Building* university = data->FindBuilding("Vellamar University");
    ASSERT_NE(university, nullptr);
    Group* group = nullptr;
    for (Group* g : data->Groups) {
        if (g && g != data->GenPublic && !group)
            group = g;
    }
    ASSERT_NE(group, nullptr);
    const std::string chooseTarget = "Choose a target for Mass Protest first.";
    const struct {
        const char* what;
        bool actor;
        Tactic* tactic;
        Building* building;
        Group* group;
        std::string submit;  // "" when live
        bool clearGreyed;
    } cases[] = {
        {"nothing chosen", false, nullptr, nullptr, nullptr, "Choose who acts and a Tactic first.", true},
        {"who acts only", true, nullptr, nullptr, nullptr, "Choose a Tactic first.", false},
        {"a tactic only", false, protest, university, nullptr, "Choose who acts first.", false},
        {"no target", true, protest, nullptr, nullptr, chooseTarget, false},
        {"a target it cannot take", true, protest, nullptr, group,
         "Mass Protest cannot target " + group->Name + ": choose another target.", false},
        {"ready", true, protest, university, nullptr, "", false},
    };
    auto* assembly = dynamic_cast<TacticAssembly*>(Host().GetPaneByNumber(TacticAssembly::kPaneNumber));
    ASSERT_NE(assembly, nullptr);
    auto control = [&](int32_t id) { return assembly->GetLayout().GetControlById(id); };
    ASSERT_NE(control(TacticAssembly::kSubmitId), nullptr);
    ASSERT_NE(control(TacticAssembly::kSurveyId), nullptr);
    ASSERT_NE(control(TacticAssembly::kClearId), nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CTacticUnderConstruction& r = data->TacticUnderConstruction;
        r.Reset();
        r.selectedCharacter = c.actor ? actor : nullptr;
        r.selectedTacticFromMasterList = c.tactic;
        if (c.tactic)
            r.selectedTactic = c.tactic->DisplayName;
        r.targetBuilding = c.building;
        r.targetGroup = c.group;
        assembly->Refresh();
        game.Frames(2);
        const bool greyed = !c.submit.empty();
        for (const auto& button : {std::pair{TacticAssembly::kSubmitId, "Submit Tactic"},
                                   std::pair{TacticAssembly::kSurveyId, "Survey Tactic"}}) {
            SCOPED_TRACE(button.second);
            EXPECT_EQ(Greyed(control(button.first)), greyed);
            EXPECT_EQ(RestOn(game, *control(button.first)), greyed ? c.submit : std::string(button.second));
        }
        EXPECT_EQ(Greyed(control(TacticAssembly::kClearId)), c.clearGreyed);
        EXPECT_EQ(RestOn(game, *control(TacticAssembly::kClearId)),
                  c.clearGreyed ? "Nothing is chosen, so there is nothing to clear." : "Clear Tactic");
        if (greyed) {
            const size_t queued = actor->TacticQueue.size();
            ASSERT_TRUE(game.ClickControl(control(TacticAssembly::kSubmitId)));
            game.Frames(2);
            EXPECT_EQ(actor->TacticQueue.size(), queued) << "a greyed Submit queued the tactic";
        }
    }
}

// The strategic estimate the game opens on: Previous on its first page and
// Next on its last, Delete with the plan's one phase, and the costs with no
// course of action are greyed and say why; after the first day, the
// phases' Add and the conditions' Select say the plan is fixed.
TEST(GreyedReasons, TheEstimatesGreyedControlsSayWhy)
{
    HeadlessGame game(fakes::DrawnGameOptions());
    ASSERT_TRUE(game.Started() && game.Click(MainMenuPane::kNewGame) && game.Click(ScenarioSelectorPane::kStartId));
    ASSERT_TRUE(ui_test::FramesUntil(game, 5000, [&] {
        return InGameRoot::Get() && game.Screen() == InGameRoot::Get() &&
               Host().IsPaneShown(SEControlLayout::kPaneNumber);
    }));
    GameData* data = GameData::GetCurrent();
    ASSERT_EQ(data->Phases.size(), 1u);
    ASSERT_TRUE(data->CoursesOfAction.empty());
    auto& sections = dynamic_cast<SEControlLayout&>(*Host().GetPaneByNumber(SEControlLayout::kPaneNumber));
    const struct {
        int32_t section, tab, pane, id;
        bool dayPassed;
        std::string reason;
    } cases[] = {
        {0, 0, SEControlLayout::kPaneNumber, SEControlLayout::kPreviousId, false, "This is the estimate's first page."},
        {0, 0, SEControlLayout::kPaneNumber, SEControlLayout::kTabA + 2, false, SEControlLayout::kDemographicsFirst},
        {3, 0, SEControlLayout::kPaneNumber, SEControlLayout::kNextId, false, "This is the estimate's last page."},
        {3, 0, SE4B_PhasesAndObjectives::kPaneNumber, SE4B_PhasesAndObjectives::kDeleteId, false,
         "The plan keeps at least one phase."},
        {1, 5, SE3A_Cost_Benefit_Analysis::kPaneNumber, SE3A_Cost_Benefit_Analysis::kCostId, false,
         "Add a course of action first."},
        {3, 0, SE4B_PhasesAndObjectives::kPaneNumber, SE4B_PhasesAndObjectives::kAddId, true, SE2Page::kPlanFixed},
        {2, 0, SE4A_VictoryConditions::kPaneNumber, SE4A_VictoryConditions::kSelectId, true, SE2Page::kPlanFixed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reason);
        if (c.dayPassed)
            data->DayCount = 1;
        sections.ShowSection(c.section, c.tab);
        game.Frames(5);
        gbuiBasicControl* control = PaneControl(c.pane, c.id);
        ASSERT_NE(control, nullptr);
        EXPECT_TRUE(Greyed(control));
        EXPECT_EQ(RestOn(game, *control), c.reason);
    }
}

// The character selector opened with nobody of the alliance able to act,
// with a tactic, and with a target none may take: Choose is greyed, says
// why, and a click on it chooses nobody; with somebody listed it is live
// and says nothing.
TEST(GreyedReasons, TheCharacterSelectorsGreyedChooseSaysWhyNobodyIsListed)
{
    HeadlessGame game(fakes::DrawnGameOptions());
    ASSERT_TRUE(EnterSample(game));
    GameData* data = GameData::GetCurrent();
    const PoliticalOrg* alliance = data->GetCurrentAlliance();
    ASSERT_NE(alliance, nullptr);
    std::vector<std::pair<Character*, int32_t>> own;
    for (Character* c : data->Characters) {
        if (c && c->Allegiance == alliance)
            own.emplace_back(c, c->Status);
    }
    ASSERT_FALSE(own.empty());
    Tactic* protest = data->FindTacticPrototype("Mass Protest");
    ASSERT_NE(protest, nullptr);
    // A concert is held at a building: a group is no target for it.
    Tactic* concert = data->FindTacticPrototype("Organize Concert");
    ASSERT_NE(concert, nullptr);
    Group* group = nullptr;
    for (Group* g : data->Groups) {
        if (g && g != data->GenPublic && !group)
            group = g;
    }
    ASSERT_NE(group, nullptr);
    const std::string nobody = "No character of " + alliance->Name;
    const struct {
        const char* what;
        bool free;
        Tactic* tactic;
        Group* target;
        std::string reason;  // "" when live
    } cases[] = {
        {"somebody listed", true, nullptr, nullptr, ""},
        {"nobody free", false, nullptr, nullptr, nobody + " is free to act now."},
        {"nobody free for the tactic", false, protest, nullptr, nobody + " can carry out Mass Protest now."},
        {"a target none may take", true, concert, group,
         nobody + " can carry out Organize Concert against the target chosen."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& [character, status] : own)
            character->Status = c.free ? status : model::kStatusDead;
        CTacticUnderConstruction& r = data->TacticUnderConstruction;
        r.Reset();
        r.selectedTacticFromMasterList = c.tactic;
        if (c.tactic)
            r.selectedTactic = c.tactic->DisplayName;
        r.targetGroup = c.target;
        Host().ShowPane(true, CharacterSelectorLayout::kPaneNumber);
        ASSERT_TRUE(ui_test::FramesUntil(
            game, 60, [] { return Host().IsPaneShown(CharacterSelectorLayout::kPaneNumber); }));
        game.Frames(2);
        auto& selector =
            dynamic_cast<CharacterSelectorLayout&>(*Host().GetPaneByNumber(CharacterSelectorLayout::kPaneNumber));
        EXPECT_EQ(selector.portraits.empty(), !c.reason.empty());
        gbuiBasicControl* choose =
            PaneControl(CharacterSelectorLayout::kPaneNumber, CharacterSelectorLayout::kChooseId);
        ASSERT_NE(choose, nullptr);
        EXPECT_EQ(Greyed(choose), !c.reason.empty());
        EXPECT_EQ(RestOn(game, *choose), c.reason);
        if (!c.reason.empty()) {
            ASSERT_TRUE(game.ClickControl(choose));
            game.Frames(2);
            EXPECT_EQ(r.selectedCharacter, nullptr);
            EXPECT_TRUE(Host().IsPaneShown(CharacterSelectorLayout::kPaneNumber));
        }
        Host().ShowPane(false, CharacterSelectorLayout::kPaneNumber);
        game.Frames(2);
    }
    for (const auto& [character, status] : own)
        character->Status = status;
}

// A character's policy preferences open on the key policies: their tab is
// greyed and says they are shown; on a category it is live and says
// nothing, and a click on it brings the key policies back.
TEST(GreyedReasons, ThePolicyDisplaysGreyedKeyTabSaysWhy)
{
    HeadlessGame game(fakes::DrawnGameOptions());
    ASSERT_TRUE(EnterSample(game));
    Host().ShowSubjectByName("Mira Solvane");
    ASSERT_TRUE(ui_test::FramesUntil(game, 60, [] { return Host().IsPaneShown(CharacterCSIP::kPaneNumber); }));
    game.Frames(2);
    ASSERT_TRUE(game.ClickControl(PaneControl(CharacterCSIP::kPaneNumber, CharacterCSIP::kPolicyId)));
    ASSERT_TRUE(ui_test::FramesUntil(game, 60, [] { return Host().IsPaneShown(PolicyDisplay::kPaneNumber); }));
    game.Frames(2);
    auto& display = dynamic_cast<PolicyDisplay&>(*Host().GetPaneByNumber(PolicyDisplay::kPaneNumber));
    gbuiBasicControl* key = PaneControl(PolicyDisplay::kPaneNumber, PolicyDisplay::kKeyViewId);
    ASSERT_NE(key, nullptr);
    const struct {
        int32_t tab;  // clicked first; 0 for none
        int32_t view;
        std::string reason;
    } cases[] = {
        {0, 0, PolicyDisplay::kKeyShown},
        {PolicyDisplay::kFirstTabId, 1, ""},
        {PolicyDisplay::kKeyViewId, 0, PolicyDisplay::kKeyShown},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.view);
        if (c.tab) {
            ASSERT_TRUE(game.ClickControl(PaneControl(PolicyDisplay::kPaneNumber, c.tab)));
            game.Frames(2);
        }
        ASSERT_EQ(display.currentView, c.view);
        EXPECT_EQ(Greyed(key), !c.reason.empty());
        EXPECT_EQ(RestOn(game, *key), c.reason);
    }
}

// The demographics views before an entry is chosen, for a kind they do not
// fit and for a heading; the organisation screen's last column, which has
// no alliance; and a category of the subject picker that no group is in:
// each greyed and saying why under the resting pointer.
TEST(GreyedReasons, GreyedViewsHeadersAndCategoriesSayWhy)
{
    HeadlessGame game(fakes::DrawnGameOptions());
    ASSERT_TRUE(game.Started() && game.Click(MainMenuPane::kNewGame) && game.Click(ScenarioSelectorPane::kStartId));
    ASSERT_TRUE(ui_test::FramesUntil(game, 5000, [&] {
        return InGameRoot::Get() && game.Screen() == InGameRoot::Get() &&
               Host().IsPaneShown(SEControlLayout::kPaneNumber);
    }));
    dynamic_cast<SEControlLayout&>(*Host().GetPaneByNumber(SEControlLayout::kPaneNumber)).ShowSection(0, 1);
    game.Frames(5);
    auto& chooser =
        dynamic_cast<SE1B_Demographics_Control&>(*Host().GetPaneByNumber(SE1B_Demographics_Control::kPaneNumber));
    gbuiSimpleListOfStrings* views = chooser.GetViews();
    ASSERT_NE(views, nullptr);
    ASSERT_EQ(views->GetStringCount(), 6);
    auto choose = [&](const std::string& name) {
        const bool found = ChooseDemographicsEntry(chooser, name);
        game.Frames(2);
        return found;
    };
    const struct {
        const char* entry;  // chosen first; null for none
        int32_t view;
        bool greyed;
        std::string reason;
    } cases[] = {
        {nullptr, 1, true, "Greyed: choose an entry in the tree first."},
        {"General Public", 1, true, "Greyed: this view does not apply to the general public."},
        {"General Public", 0, false, ""},
        {"Unaligned", 0, true, "Greyed: this entry is a heading: choose one under it."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reason);
        if (c.entry)
            ASSERT_TRUE(choose(c.entry));
        gbuiStatic* view = views->GetItem(c.view);
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(Greyed(view) || Greyed(views), c.greyed);
        EXPECT_EQ(RestOnRow(game, *view), c.reason);
    }

    InGameRoot* root = InGameRoot::Get();
    root->SwitchView(OrgScreenView::kViewIndex, false);
    ASSERT_TRUE(ui_test::FramesUntil(game, 60, [] { return OrgScreenView::Get() && OrgScreenView::Get()->pane; }));
    game.Frames(2);
    const auto& headers = OrgScreenView::Get()->pane->GetAllianceBoxes();
    ASSERT_GE(headers.size(), 2u);
    EXPECT_TRUE(Greyed(headers.back()));
    // On its label, above the boxes it holds.
    EXPECT_EQ(RestOn(game, *headers.back(), 10.0f), LayoutOrgScreen::kUnalignedReason);
    // A click on it opens nothing.
    game.Post(WM_LBUTTONDOWN, MK_LBUTTON, Middle(*headers.back(), 10.0f));
    game.Post(WM_LBUTTONUP, 0, Middle(*headers.back(), 10.0f));
    game.Frames(2);
    EXPECT_FALSE(Host().IsPaneShown(9));
    // A live header names its alliance.
    const std::string first = RestOn(game, *headers.front(), 10.0f);
    EXPECT_EQ(first.rfind(GameData::GetCurrent()->PoliticalOrgs.front()->Name, 0), 0u) << first;

    root->SwitchView(InfoScreenView::kViewIndex, false);
    ASSERT_TRUE(ui_test::FramesUntil(game, 60, [] { return InfoScreenView::Get() && InfoScreenView::Get()->pane; }));
    game.Frames(2);
    ASSERT_TRUE(game.ClickControl(InfoScreenView::Get()->pane->GetLayout().GetControlById(InfoScreen::kChooseSubjectId)));
    ASSERT_TRUE(ui_test::FramesUntil(game, 60, [] { return Host().IsPaneShown(LayoutOrgScreenPopup::kPaneNumber); }));
    game.Frames(2);
    auto* categories = dynamic_cast<gbuiScrollableListOfStrings*>(
        PaneControl(LayoutOrgScreenPopup::kPaneNumber, OrgScreenPopup::kFirstListId));
    ASSERT_NE(categories, nullptr);
    // The first category no group is in, scrolled into sight.
    int32_t empty = -1;
    for (int32_t i = 0; i < categories->GetStringCount() && empty < 0; ++i) {
        if (Greyed(categories->GetItem(i)))
            empty = i;
    }
    ASSERT_GE(empty, 2);
    ScrollRowIntoView(*categories, empty);
    game.Frames(2);
    EXPECT_EQ(RestOnRow(game, *categories->GetItem(empty)), LayoutOrgScreenPopup::kEmptyCategoryReason);
    ScrollRowIntoView(*categories, 0);
    game.Frames(2);
    EXPECT_EQ(RestOnRow(game, *categories->GetItem(0)), "");
}

}  // namespace greyed_reasons
