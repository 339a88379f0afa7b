// The tactic screens in a running Sample game on a copy of the shipped
// data: the target selector's tree, its choice and its edge cases.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Building.h"
#include "CTacticUnderConstruction.h"
#include "Character.h"
#include "FixedInfoPanel.h"
#include "GameData.h"
#include "HeadlessGame.h"
#include "InGameRoot.h"
#include "MainMenuScreen.h"
#include "Neighborhood.h"
#include "PaneHost.h"
#include "PoliticalOrg.h"
#include "ScenarioSelector.h"
#include "Tactic.h"
#include "TargetDescriptionPanes.h"
#include "CharacterPortrait.h"
#include "CharacterSelectorLayout.h"
#include "MessageOverlay.h"
#include "NavPanel.h"
#include "TacticAssembly.h"
#include "TacticScreenText.h"
#include "TacticSelectorLayout.h"
#include "TargetSelectorLayout.h"
#include "TextFit.h"
#include "TooltipLayer.h"
#include "TacticsQueue.h"
#include "UnifiedMessagePane.h"
#include "Phase.h"
#include "SurveyAssessment.h"
#include "SurveyScreen.h"
#include "GameDataFile.h"
#include "UiTestSupport.h"
#include "sDate.h"
#include "tests/platform/GoldenImage.h"
#include "LayoutCheck.h"
#include <filesystem>
#include "gbuiButton.h"
#include "gbuiScrollableListOfStrings.h"
#include "gbuiStatic.h"
#include "gbuiScrollableTreeControl.h"
#include "gbuiSimpleTreeControl.h"
#include "gbuiTreeItem.h"

namespace {

using fakes::HeadlessGame;

// Gives the windowed settings plus one line that skips the splash screen, so the first click of
// EnterTacticSample lands on the main menu. Tests that compare pixels take these options and
// change the backend to OpenGL; the tests of several screen sizes build their own from
// FullScreenSettings.
HeadlessGame::Options TacticGameOptions()
{
    HeadlessGame::Options options;
    options.settings = fakes::WindowedSettings() + "SkipSplashScreen = 1\n";
    return options;
}

// Goes from the main menu to the running game as a chain of &&: a step that fails ends the chain,
// and the result is false. The wait is bounded by 5000 and tests InGameRoot::Get() for null before
// comparing it with the current screen, so a root that exists but is not yet shown does not count.
// Callers assert the result because they then use InGameRoot::Get() without a null check.
bool EnterTacticSample(HeadlessGame& game)
{
    return game.Started() && game.Click(MainMenuPane::kNewGame) && game.Click(ScenarioSelectorPane::kStartId) &&
           ui_test::FramesUntil(game, 5000, [&] { return InGameRoot::Get() && game.Screen() == InGameRoot::Get(); });
}

// Gives null when the selector has no tree control, so a caller asserts on one pointer before it
// walks the items.
gbuiSimpleTreeControl* InnerTree(TargetSelectorLayout& selector)
{
    return selector.GetTree() ? selector.GetTree()->GetInternalTree() : nullptr;
}

// Collects the texts in the order ForEachItem visits the items, which lets a test compare both
// names and order with one vector. Depth 0 is the roots. In the target selector depth 1 is the
// kinds and depth 2 the objects; in the tactic selector depth 1 is the tactics. WholeText is used,
// so a name shown cut with "..." still compares whole.
std::vector<std::string> TextsAtDepth(gbuiSimpleTreeControl& tree, int32_t depth)
{
    std::vector<std::string> texts;
    tree.ForEachItem([&](gbuiTreeItem* item) {
        if (item->m_indentationLevel == depth)
            texts.push_back(WholeText(*item));
    });
    return texts;
}

// Returns the first item in visiting order whose whole text equals the name, or null. The walk is
// not stopped at a match, so the !found test is what keeps a later item of the same name from
// replacing the first.
gbuiTreeItem* ItemNamed(gbuiSimpleTreeControl& tree, const std::string& name)
{
    gbuiTreeItem* found = nullptr;
    tree.ForEachItem([&](gbuiTreeItem* item) {
        if (!found && name == WholeText(*item))
            found = item;
    });
    return found;
}

// Shared by both selectors, which have GetTree and OnCommand in common. It marks the item in the
// tree and then sends the command a click would send. An ASSERT that fails here returns from this
// helper and not from the test that called it; the test is still marked as failed.
template <class Selector>
void SelectItem(Selector& selector, const std::string& name, int32_t code, int32_t treeId)
{
    gbuiSimpleTreeControl* tree = selector.GetTree() ? selector.GetTree()->GetInternalTree() : nullptr;
    ASSERT_NE(tree, nullptr);
    // The selected bit is taken off every item first, so that the item marked below is the one
    // selected item when the selector looks at its tree.
    tree->ForEachItem([](gbuiTreeItem* item) { item->m_state &= ~GBUI_STATE_SELECTED; });
    gbuiTreeItem* item = ItemNamed(*tree, name);
    ASSERT_NE(item, nullptr) << name;
    item->SetState(item->m_state | GBUI_STATE_SELECTED, true);
    // The event carries a code and the tree's id but not the item. The selector has to find the
    // item by its state, which is why SetState comes before OnCommand.
    gbuiEvent event;
    event.m_code = code;
    event.m_controlId = treeId;
    selector.OnCommand(event);
}

// Selects one item as a click would and tells the selector.
void SelectTarget(TargetSelectorLayout& selector, const std::string& name, int32_t code = 25)
{
    // The default code 25 is a plain selection. The double click test passes 4 instead, which
    // selects and accepts in one event.
    SelectItem(selector, name, code, TargetSelectorLayout::kTreeId);
}

// The name may be that of a kind ("Deny"), a tactic ("Mass Protest") or an option ("Rally"), since
// all three are items of one tree. An option is found by its name alone, so the tactic is selected
// first and its option after it.
void SelectTactic(TacticSelectorLayout& selector, const std::string& name, int32_t code = 25)
{
    SelectItem(selector, name, code, TacticSelectorLayout::kTreeId);
}

// Calls the pane's OnCommand directly, without a pointer or a hit test, so it also reaches a pane
// that is hidden and a button that is disabled. A test that cares about the button's state asks
// Disabled() first.
void Send(GamePane& pane, int32_t id, int32_t code)
{
    gbuiEvent event;
    event.m_code = code;
    event.m_controlId = id;
    pane.OnCommand(event);
}

// Gives the text as shown, which may be cut with "...". A control that is missing and one without
// text both give "", so callers can compare without a null check. Where the full name matters the
// tests use WholeText.
std::string TextOf(GamePane& pane, int32_t id)
{
    gbuiBasicControl* control = pane.GetLayout().GetControlById(id);
    return control && control->GetText() ? control->GetText() : "";
}

// The same as Send with code 1, the code of a button press.
void Press(GamePane& pane, int32_t id)
{
    gbuiEvent event;
    event.m_code = 1;
    event.m_controlId = id;
    pane.OnCommand(event);
}

// A control that does not exist counts as disabled, so EXPECT_FALSE(Disabled(...)) also proves
// that the control is in the layout.
bool Disabled(GamePane& pane, int32_t id)
{
    gbuiBasicControl* control = pane.GetLayout().GetControlById(id);
    return !control || (control->m_state & GBUI_STATE_DISABLED) != 0;
}

// Keeps a prototype's target flags for one test and puts them back.
struct FlagsKept {
    // Takes the flags in the order character, group, alliance, building, region, neighbourhood,
    // city. The destructor writes them back by position, so its list has to keep the same order.
    explicit FlagsKept(Tactic* t)
        : tactic(t),
          saved{t->bTargetsCharacter, t->bTargetsGroup,        t->bTargetsAlliance, t->bTargetsBuilding,
                t->bTargetsRegion,    t->bTargetsNeighborhood, t->bTargetsCity}
    {
    }
    // Runs when the scope ends, also when a failed ASSERT leaves the test early, so the changed
    // flags do not stay on the prototype. The guard is declared after the game in each test, and
    // locals are destroyed in reverse order, so the prototype still exists here.
    ~FlagsKept()
    {
        bool* flags[] = {&tactic->bTargetsCharacter, &tactic->bTargetsGroup,  &tactic->bTargetsAlliance,
                         &tactic->bTargetsBuilding,  &tactic->bTargetsRegion, &tactic->bTargetsNeighborhood,
                         &tactic->bTargetsCity};
        // The 7 is the length of both `flags` and `saved`. A flag added to one of them has to be
        // added to the other, at the same position, and counted here.
        for (int i = 0; i < 7; ++i)
            *flags[i] = saved[i];
    }
    // Clears six flags and sets the alliance flag to the argument. Only(true) leaves a tactic that
    // targets alliances and nothing else; Only(false) leaves one without a target flag.
    void Only(bool alliance)
    {
        tactic->bTargetsCharacter = tactic->bTargetsGroup = tactic->bTargetsBuilding = false;
        tactic->bTargetsRegion = tactic->bTargetsNeighborhood = tactic->bTargetsCity = false;
        tactic->bTargetsAlliance = alliance;
    }
    // Points at the caller's tactic and does not own it; it has to outlive this guard.
    Tactic* tactic;
    bool saved[7];
};

}  // namespace

// Walks one selector through its life: opened with an empty record, a building chosen, then a
// character, then a kind node, cancelled, accepted by a double click, and opened again. The
// reference to the pane is fetched once and used after the pane is hidden and shown again, so
// hiding must not destroy the pane.
TEST(TacticsGame, TargetSelectorOffersChoosesAndCancels)
{
    HeadlessGame game(TacticGameOptions());
    ASSERT_TRUE(EnterTacticSample(game));
    PaneHostScreen* host = InGameRoot::Get()->GetPaneHost();
    GameData* data = GameData::GetCurrent();
    ASSERT_NE(data, nullptr);
    CTacticUnderConstruction& record = data->TacticUnderConstruction;
    // An empty record means no tactic, and so no target flags by which the tree could leave out a
    // kind.
    record.Reset();

    // No tactic yet: all eight kinds, every object, untested.
    ASSERT_TRUE(host->ShowPane(true, TargetSelectorLayout::kPaneNumber));
    auto& selector = dynamic_cast<TargetSelectorLayout&>(*host->GetPaneByNumber(TargetSelectorLayout::kPaneNumber));
    gbuiSimpleTreeControl* tree = InnerTree(selector);
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(TextsAtDepth(*tree, 0), (std::vector<std::string>{"Geographic", "Societal"}));
    EXPECT_EQ(TextsAtDepth(*tree, 1),
              (std::vector<std::string>{"Region", "City", "Neighborhood", "Building", "National Map Feature",
                                        "Alliance", "Group", "Character"}));
    // The depth 2 count has to equal the sum of the eight collections. An object left out or
    // listed twice changes the sum, whichever kind it belongs to.
    EXPECT_EQ(TextsAtDepth(*tree, 2).size(), data->Regions.size() + data->Cities.size() + data->Neighborhoods.size() +
                                                 data->Buildings.size() + data->MapFeatures.size() +
                                                 data->PoliticalOrgs.size() + data->Groups.size() +
                                                 data->Characters.size());
    EXPECT_TRUE(Disabled(selector, TargetSelectorLayout::kInfoId));
    // No frame is run between opening the pane and reading OK, so Update() is called by hand.
    selector.Update();
    EXPECT_TRUE(Disabled(selector, TargetSelectorLayout::kOkId));

    // A building: caption, its description pane with it, Info enabled.
    SelectTarget(selector, "Vellamar University");
    EXPECT_STREQ(selector.GetLayout().GetControlById(TargetSelectorLayout::kCaptionId)->GetText(), "Building");
    // An ASSERT rather than an EXPECT, because the next line reads the building's name through
    // this pointer.
    ASSERT_NE(selector.targetBuilding, nullptr);
    EXPECT_EQ(selector.targetBuilding->Name, "Vellamar University");
    EXPECT_TRUE(host->IsPaneShown(TargetBuildingDescriptionLayout::kPaneNumber));
    EXPECT_EQ(dynamic_cast<TargetBuildingDescriptionLayout&>(
                  *host->GetPaneByNumber(TargetBuildingDescriptionLayout::kPaneNumber))
                  .subject,
              selector.targetBuilding);
    EXPECT_FALSE(Disabled(selector, TargetSelectorLayout::kInfoId));
    EXPECT_FALSE(Disabled(selector, TargetSelectorLayout::kOkId));

    // A character next: the building pane goes, the character pane comes.
    SelectTarget(selector, data->Characters.front()->Name);
    EXPECT_STREQ(selector.GetLayout().GetControlById(TargetSelectorLayout::kCaptionId)->GetText(), "Character");
    EXPECT_FALSE(host->IsPaneShown(TargetBuildingDescriptionLayout::kPaneNumber));
    EXPECT_TRUE(host->IsPaneShown(TargetCharacterDescriptionLayout::kPaneNumber));
    EXPECT_EQ(selector.targetBuilding, nullptr);

    // A kind node clears everything.
    SelectTarget(selector, "Region");
    EXPECT_STREQ(selector.GetLayout().GetControlById(TargetSelectorLayout::kCaptionId)->GetText(), "Description");
    EXPECT_EQ(selector.targetCharacter, nullptr);
    EXPECT_EQ(selector.selectedItem, nullptr);
    EXPECT_TRUE(Disabled(selector, TargetSelectorLayout::kInfoId));
    for (int32_t pane : {19, 20, 21, 22})
        EXPECT_FALSE(host->IsPaneShown(pane)) << pane;

    // Cancel writes nothing.
    SelectTarget(selector, "Vellamar University");
    // Until it is accepted, the choice lives in the selector's own fields. That is why the
    // record's targetBuilding is still null after Cancel, although the selector had a building
    // chosen.
    Press(selector, TargetSelectorLayout::kCancelId);
    EXPECT_FALSE(host->IsPaneShown(TargetSelectorLayout::kPaneNumber));
    EXPECT_FALSE(host->IsPaneShown(TargetBuildingDescriptionLayout::kPaneNumber));
    EXPECT_EQ(record.targetBuilding, nullptr);

    // A double click with OK enabled takes the choice and closes.
    record.selectedTacticFromMasterList = data->FindTacticPrototype("Mass Protest");
    // From here on the record holds a tactic, both as the prototype and by name, so the selector
    // now works with that tactic's target flags instead of none.
    ASSERT_NE(record.selectedTacticFromMasterList, nullptr);
    record.selectedTactic = "Mass Protest";
    ASSERT_TRUE(host->ShowPane(true, TargetSelectorLayout::kPaneNumber));
    SelectTarget(selector, "Vellamar University", 4);
    EXPECT_FALSE(host->IsPaneShown(TargetSelectorLayout::kPaneNumber));
    ASSERT_NE(record.targetBuilding, nullptr);
    EXPECT_EQ(record.targetBuilding->Name, "Vellamar University");

    // Reopened: the building is marked and kept.
    ASSERT_TRUE(host->ShowPane(true, TargetSelectorLayout::kPaneNumber));
    // The selector was closed in between, so the marked item comes from the record. Comparing the
    // two building pointers below shows that both hold the same object and not merely the same
    // name.
    ASSERT_NE(selector.selectedItem, nullptr);
    EXPECT_STREQ(selector.selectedItem->GetText(), "Vellamar University");
    EXPECT_EQ(selector.targetBuilding, record.targetBuilding);
    EXPECT_FALSE(Disabled(selector, TargetSelectorLayout::kInfoId));
    Press(selector, TargetSelectorLayout::kOkId);
    EXPECT_FALSE(host->IsPaneShown(TargetSelectorLayout::kPaneNumber));
    record.Reset();
}

// Runs one prototype through a table of target flags and preset targets, opening and cancelling
// the selector for each row. Because the rows change the flags of a prototype in the game's data,
// FlagsKept is created before the loop and restores them after it.
TEST(TacticsGame, TargetSelectorEdgeCases)
{
    HeadlessGame game(TacticGameOptions());
    ASSERT_TRUE(EnterTacticSample(game));
    PaneHostScreen* host = InGameRoot::Get()->GetPaneHost();
    GameData* data = GameData::GetCurrent();
    CTacticUnderConstruction& record = data->TacticUnderConstruction;
    Tactic* protest = data->FindTacticPrototype("Mass Protest");
    ASSERT_NE(protest, nullptr);
    FlagsKept kept(protest);

    struct Case {
        const char* what;
        // Passed to Only() and read just in rows with `only` set. The other rows derive the
        // alliance flag from `target`.
        bool alliance;           // the tactic's only flag, when `only`
        bool only;               // clear the other flags
        int target;              // 0 none, 1 alliance, 2 neighbourhood, 3 city
        // Compared just in rows with `only` set, where the flags are fully known.
        size_t kinds;            // kind nodes offered
        // Compared just in rows whose target is 0. With no target flag, or with the alliance flag
        // alone, OK is enabled although nothing is selected: such a tactic counts as one that
        // needs no target.
        bool okAtOnce;           // OK enabled with nothing selected
        bool marked;             // an item comes up selected
    };
    // The order of the rows matters. The first two clear the character, group, building and region
    // flags through Only(), and the last three leave those four as they find them. So in the
    // neighbourhood row, for example, the neighbourhood flag is the only one set.
    const Case cases[] = {
        {"no target flags", false, true, 0, 0, true, false},
        {"alliance only", true, true, 0, 1, true, false},
        {"alliance target is never kept", true, false, 1, 8, false, false},
        {"neighbourhood target is marked", false, false, 2, 0, false, true},
        {"city target is marked", false, false, 3, 0, false, true},
    };
    // Each row fills the record and the flags before ShowPane, since the tree, the mark and the
    // buttons are checked as they stand when the pane opens. It ends with Cancel, so the next row
    // opens a closed pane.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        record.Reset();
        record.selectedTacticFromMasterList = protest;
        record.selectedTactic = protest->DisplayName;
        if (c.only) {
            kept.Only(c.alliance);
        } else {
            // Only these three flags follow the row's target: for target 2 the alliance and city
            // flags become false and the neighbourhood flag true.
            protest->bTargetsAlliance = c.target == 1;
            protest->bTargetsNeighborhood = c.target == 2;
            protest->bTargetsCity = c.target == 3;
        }
        // The target is written straight into the record, as if an earlier visit had chosen it.
        // The first object of a collection will do, because the test compares pointers and not
        // names.
        if (c.target == 1)
            record.targetAlliance = data->PoliticalOrgs.front();
        if (c.target == 2)
            record.targetNeighborhood = data->Neighborhoods.front();
        if (c.target == 3)
            record.targetCity = data->Cities.front();
        ASSERT_TRUE(host->ShowPane(true, TargetSelectorLayout::kPaneNumber));
        auto& selector =
            dynamic_cast<TargetSelectorLayout&>(*host->GetPaneByNumber(TargetSelectorLayout::kPaneNumber));
        gbuiSimpleTreeControl* tree = InnerTree(selector);
        ASSERT_NE(tree, nullptr);
        if (c.only) {
            EXPECT_EQ(TextsAtDepth(*tree, 1).size(), c.kinds);
        }
        // The two roots stay even in the row where no kind is offered below them.
        EXPECT_EQ(TextsAtDepth(*tree, 0).size(), 2u);
        EXPECT_EQ(selector.selectedItem != nullptr, c.marked);
        // Info follows the mark: it is enabled exactly when an item came up selected.
        EXPECT_EQ(Disabled(selector, TargetSelectorLayout::kInfoId), !c.marked);
        if (c.target == 1) {
            EXPECT_EQ(selector.targetAlliance, nullptr);
        }
        if (c.target == 2) {
            EXPECT_EQ(selector.targetNeighborhood, record.targetNeighborhood);
        }
        if (c.target == 3) {
            EXPECT_EQ(selector.targetCity, record.targetCity);
        }
        selector.Update();
        if (c.target == 0) {
            EXPECT_EQ(Disabled(selector, TargetSelectorLayout::kOkId), !c.okAtOnce);
        }
        // Cancelling closes the pane without accepting, so the selector does not write its own
        // state back before the next Reset.
        Press(selector, TargetSelectorLayout::kCancelId);
        EXPECT_FALSE(host->IsPaneShown(TargetSelectorLayout::kPaneNumber));
    }
    record.Reset();
}

// A name longer than the room a selector's tree shows of it, at every
// screen size and at any depth, ends at a word with "..." inside the tree,
// and stays whole in its tooltip and for the choice.
class SelectorNames : public testing::TestWithParam<std::pair<int, int>> {};

// Runs once for each screen size listed with this suite. It checks long names in four places: the
// tactic tree, the target tree, the character's description and the competencies list. In each the
// shown text must end with "..." where the name is too wide, while the whole name is still kept.
TEST_P(SelectorNames, ALongNameEndsAtAWordInsideTheTree)
{
    const auto [width, height] = GetParam();
    HeadlessGame::Options options;
    // These settings replace the windowed ones, so the layout is worked out for the size under
    // test.
    options.settings = fakes::FullScreenSettings(width, height);
    HeadlessGame game(options);
    ASSERT_TRUE(EnterTacticSample(game));
    PaneHostScreen* host = InGameRoot::Get()->GetPaneHost();
    GameData* data = GameData::GetCurrent();
    // Looked up by the old name before it is changed. After the renaming the same character is
    // found by longName, as the tree and the character selector do further down.
    Character* chief = data->FindCharacter("Mattias Ostrov");
    ASSERT_NE(chief, nullptr);
    const std::string longName = "Mattias Ostrov, Chief of the General Staff";
    chief->Name = longName;
    struct Case {
        int32_t pane;
        std::string name;  // deep in the tree, wider than its room
        bool cut;          // at every size
    };
    // The tactic's name is expected to be cut at widths 640 and 800 but not at 1024, so at 1024
    // its "..." checks are skipped and only the layout is tested. The renamed character is too
    // wide at all three sizes.
    const Case cases[] = {
        {TacticSelectorLayout::kPaneNumber, "Non-Cooperation Campaign", width < 1024},
        {TargetSelectorLayout::kPaneNumber, longName, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        data->TacticUnderConstruction.Reset();
        ASSERT_TRUE(host->ShowPane(true, c.pane));
        auto* pane = host->GetPaneByNumber(c.pane);
        // Both selectors have a GetTree of their own and the host hands out plain panes, so the
        // pane number decides the cast. A pane of another type makes the reference cast throw,
        // which fails the test.
        gbuiScrollableTreeControl* scrolling =
            c.pane == TacticSelectorLayout::kPaneNumber ? dynamic_cast<TacticSelectorLayout&>(*pane).GetTree()
                                                        : dynamic_cast<TargetSelectorLayout&>(*pane).GetTree();
        ASSERT_NE(scrolling, nullptr);
        gbuiSimpleTreeControl* tree = scrolling->GetInternalTree();
        // Every branch opened, as clicks on their buttons open them.
        std::vector<gbuiTreeItem*> items;
        // The items are gathered first and opened afterwards, so the tree is not changed while
        // ForEachItem is walking it.
        tree->ForEachItem([&](gbuiTreeItem* item) { items.push_back(item); });
        for (gbuiTreeItem* item : items)
            tree->ExpandItem(item);
        gbuiTreeItem* named = ItemNamed(*tree, c.name);
        ASSERT_NE(named, nullptr);
        // GetText is what the item shows and may be cut. ItemNamed found the item by its whole
        // text, so both forms can be compared here.
        const std::string shown = named->GetText() ? named->GetText() : "";
        if (c.cut) {
            // Makes substr(size - 3) valid: sizes are unsigned, so with 2 characters size - 3
            // would wrap to a huge number and substr would throw.
            ASSERT_GT(shown.size(), 3u);
            EXPECT_EQ(shown.substr(shown.size() - 3), "...") << shown;
            // rfind(prefix, 0) looks at position 0 only, so a result of 0 means "starts with". The
            // shown text without its three dots has to be the beginning of the whole name.
            EXPECT_EQ(c.name.rfind(shown.substr(0, shown.size() - 3), 0), 0u) << shown;
            EXPECT_EQ(std::string(named->GetToolTipText() ? named->GetToolTipText() : ""), c.name);
        }
        // Scrolled to each item in turn: none runs past the tree's edge or
        // ends inside a word.
        for (float at = 0.0f; at <= 1.0f; at += 0.25f) {
            // The steps of 0.25 are exact in a float, so the loop visits 0, 0.25, 0.5, 0.75 and
            // 1.0 and does reach the bottom of the tree.
            scrolling->SetVerticalScrollValue(at);
            // The new scroll position has to be laid out and drawn before ShownTexts() is read.
            game.Frames(2);
            std::vector<fakes::ShownText> texts;
            // Keeps the texts that belong to tree items; the screen's other texts are not part of
            // this check.
            for (const fakes::ShownText& text : fakes::ShownTexts()) {
                if (dynamic_cast<const gbuiTreeItem*>(text.control))
                    texts.push_back(text);
            }
            // LayoutFaults is worked out a second time for the message. gtest evaluates what is
            // streamed after an expectation only when that expectation fails.
            EXPECT_TRUE(fakes::LayoutFaults(texts, {}, fakes::RootBoxes(), {}).empty())
                << fakes::Joined(fakes::LayoutFaults(texts, {}, fakes::RootBoxes(), {}));
        }
        host->ShowPane(false, c.pane);
    }

    // The chosen character's long title in the description beside the
    // tree: cut at a word inside its line, whole in its tooltip.
    const std::string title = "Chief of the General Staff of the Kestrian Armed Forces";
    chief->Title = title;
    // The title was changed above, so the selector is opened afresh with an empty record and the
    // description is filled from the new title.
    data->TacticUnderConstruction.Reset();
    ASSERT_TRUE(host->ShowPane(true, TargetSelectorLayout::kPaneNumber));
    auto& selector = dynamic_cast<TargetSelectorLayout&>(*host->GetPaneByNumber(TargetSelectorLayout::kPaneNumber));
    // Finds the character by the full name although the tree shows it cut, because ItemNamed
    // compares whole texts.
    SelectTarget(selector, longName);
    game.Frames(2);
    GamePane* description = host->GetPaneByNumber(TargetCharacterDescriptionLayout::kPaneNumber);
    // Both conditions are needed: GetPaneByNumber alone does not show that choosing the character
    // brought the pane up.
    ASSERT_TRUE(description && host->IsPaneShown(TargetCharacterDescriptionLayout::kPaneNumber));
    gbuiBasicControl* line = description->GetLayout().GetControlById(TargetCharacterDescriptionLayout::kTitleId);
    ASSERT_NE(line, nullptr);
    const std::string shown = line->GetText() ? line->GetText() : "";
    ASSERT_GT(shown.size(), 3u);
    EXPECT_EQ(shown.substr(shown.size() - 3), "...") << shown;
    EXPECT_EQ(title.rfind(shown.substr(0, shown.size() - 3), 0), 0u) << shown;
    EXPECT_TRUE(TextFitsWidth(*line)) << shown;
    EXPECT_EQ(WholeText(*line), title);
    host->ShowPane(false, TargetSelectorLayout::kPaneNumber);

    // The character selector's competencies: a long one ends at a word
    // inside its row, whole in its tooltip, the list's string kept whole.
    const std::string skill = "Crisis Management under Siege and Curfew";
    // Added at the end of the list and before the pane opens, so row i of the control can be
    // compared with Skills[i].
    chief->Skills.push_back(skill);
    data->TacticUnderConstruction.Reset();
    ASSERT_TRUE(host->ShowPane(true, CharacterSelectorLayout::kPaneNumber));
    auto& characters =
        dynamic_cast<CharacterSelectorLayout&>(*host->GetPaneByNumber(CharacterSelectorLayout::kPaneNumber));
    // Takes the character's index and not its name. The search uses longName because the character
    // was renamed at the start of the test.
    characters.SelectCharacter(data->FindCharacterWithIndex(longName));
    game.Frames(2);
    auto* skills = dynamic_cast<gbuiScrollableListOfStrings*>(
        characters.GetLayout().GetControlById(CharacterSelectorLayout::kCompetenciesId));
    ASSERT_NE(skills, nullptr);
    ASSERT_EQ(skills->GetStringCount(), static_cast<int32_t>(chief->Skills.size()));
    // Compares three texts for each row: the one drawn, which may be cut and must fit its width;
    // the row's whole text; and the list's own string. The last two must equal the character's
    // skill exactly.
    for (int32_t row = 0; row < skills->GetStringCount(); ++row) {
        const std::string& whole = chief->Skills[static_cast<size_t>(row)];
        gbuiStatic* item = skills->GetItem(row);
        ASSERT_NE(item, nullptr) << whole;
        const std::string rowText = item->GetText() ? item->GetText() : "";
        EXPECT_TRUE(TextFitsWidth(*item)) << rowText;
        EXPECT_EQ(WholeText(*item), whole);
        EXPECT_EQ(skills->GetString(row), whole);
        // The added skill is the one known to be too long. The character's other skills come from
        // the data and need only fit and stay whole.
        if (whole == skill) {
            ASSERT_GT(rowText.size(), 3u);
            EXPECT_EQ(rowText.substr(rowText.size() - 3), "...") << rowText;
            EXPECT_EQ(skill.rfind(rowText.substr(0, rowText.size() - 3), 0), 0u) << rowText;
        }
    }
}

// The box beside a group in the tactic and target trees shows whether the
// group is open or closed: its picture changes when the group closes and
// comes back when it opens again.
TEST(TacticsGame, TreeBoxesShowOpenOrClosed)
{
    // Takes pictures of the same small area with the first group open, closed and open again, in
    // both trees, and compares them pixel by pixel. The default options are kept except for the
    // backend.
    HeadlessGame::Options options = TacticGameOptions();
    options.backend = platform::d3d9::Backend::OpenGL;  // drawn, for the pictures
    HeadlessGame game(options);
    ASSERT_TRUE(EnterTacticSample(game));
    PaneHostScreen* host = InGameRoot::Get()->GetPaneHost();
    GameData* data = GameData::GetCurrent();
    for (const int32_t paneNumber : {TacticSelectorLayout::kPaneNumber, TargetSelectorLayout::kPaneNumber}) {
        SCOPED_TRACE(paneNumber);
        data->TacticUnderConstruction.Reset();
        ASSERT_TRUE(host->ShowPane(true, paneNumber));
        GamePane* pane = host->GetPaneByNumber(paneNumber);
        gbuiScrollableTreeControl* scrolling =
            paneNumber == TacticSelectorLayout::kPaneNumber ? dynamic_cast<TacticSelectorLayout&>(*pane).GetTree()
                                                            : dynamic_cast<TargetSelectorLayout&>(*pane).GetTree();
        ASSERT_NE(scrolling, nullptr);
        gbuiSimpleTreeControl* tree = scrolling->GetInternalTree();
        gbuiTreeItem* group = tree->GetFirstRootItem();
        // The first root needs children, or it would have nothing to open or close.
        ASSERT_TRUE(group && group->HasChildren());
        // Opened explicitly, so the first picture shows an open group whatever state the tree came
        // up in.
        tree->ExpandItem(group);
        game.Frames(2);
        // The box: the indent column left of the group's name.
        const fakes::LayoutBox item = fakes::layoutcheck::SizeBoxOf(*group);
        // A scaled tree holds its indent as a share of the screen's width, others in pixels. For
        // instance 0.02 of a screen 800 wide would be 16 pixels. The box's corners are worked out
        // once and serve all three pictures.
        const float indent = tree->m_indent * ((tree->m_flags & GBUI_CTRL_SCALED) ? fakes::layoutcheck::Width() : 1.0f);
        const int left = static_cast<int>(item.left - indent), right = static_cast<int>(item.left);
        const int top = static_cast<int>(item.top), bottom = static_cast<int>(item.bottom);
        // Writes the picture into the game's folder and reads it back. If that fails, the image
        // comes back empty; the counting functions below check their bounds, so they then count 0.
        auto shot = [&](const char* name) {
            const std::filesystem::path path = game.Folder() / name;
            platform::d3d9::RgbaImage image;
            EXPECT_TRUE(game.Shot(path.string()) && platform::d3d9::ReadPng(path.string(), &image));
            return image;
        };
        const platform::d3d9::RgbaImage open = shot("open.png");
        tree->CollapseItem(group);
        game.Frames(2);
        const platform::d3d9::RgbaImage closed = shot("closed.png");
        tree->ExpandItem(group);
        game.Frames(2);
        const platform::d3d9::RgbaImage reopened = shot("reopened.png");
        // Counts pixels whose red, green or blue differs; the fourth byte is ignored. A pixel
        // starts at (y * width + x) * 4, so x 3, y 2 in a picture 800 wide is at byte 6412. The
        // offset is worked out from the first picture's width, so both pictures must have the same
        // size.
        auto changed = [&](const platform::d3d9::RgbaImage& a, const platform::d3d9::RgbaImage& b) {
            int n = 0;
            for (int y = top; y < bottom; ++y)
                for (int x = left; x < right; ++x) {
                    const size_t at = (static_cast<size_t>(y) * a.width + static_cast<size_t>(x)) * 4;
                    n += at + 2 < a.pixels.size() && at + 2 < b.pixels.size() &&
                         (a.pixels[at] != b.pixels[at] || a.pixels[at + 1] != b.pixels[at + 1] ||
                          a.pixels[at + 2] != b.pixels[at + 2]);
                }
            return n;
        };
        // The box's light sign: a minus while open, a plus (more light)
        // while closed.
        auto light = [&](const platform::d3d9::RgbaImage& image) {
            // A pixel counts as light when all three colours are above 215, so a bright but
            // coloured pixel is left out.
            int n = 0;
            for (int y = top; y < bottom; ++y)
                for (int x = left; x < right; ++x) {
                    const size_t at = (static_cast<size_t>(y) * image.width + static_cast<size_t>(x)) * 4;
                    n += at + 2 < image.pixels.size() && image.pixels[at] > 215 && image.pixels[at + 1] > 215 &&
                         image.pixels[at + 2] > 215;
                }
            return n;
        };
        // The first check proves that a sign is there at all; without it, two blank boxes could
        // pass the last comparison. The closed sign needs more light pixels than the open one, and
        // the reopened box has to be identical to the first picture, not just similar.
        EXPECT_GT(light(open), 4);
        EXPECT_GT(light(closed), light(open));
        EXPECT_GT(changed(open, closed), 4);
        EXPECT_EQ(changed(open, reopened), 0);
        host->ShowPane(false, paneNumber);
    }
}

// The suite has one test body, so this makes three runs. The widths matter to its table, where the
// tactic's name is expected to be cut below 1024.
INSTANTIATE_TEST_SUITE_P(Sizes, SelectorNames,
                         testing::Values(std::pair{640, 480}, std::pair{800, 600}, std::pair{1024, 768}));

// The strip's tactic, option and date stay inside the tactic's box at every
// screen size, clear of the money and people below it: a name too long for
// it ends at a word with "...", whole in its tooltip.
class AssemblyStrip : public testing::TestWithParam<std::pair<int, int>> {};

// Fills the record by hand, refreshes the strip and then checks the layout of its texts, the whole
// text behind them, the date and the tooltip. No selector is opened, so a failure here points to
// the strip.
TEST_P(AssemblyStrip, TheTacticStaysInsideItsBox)
{
    const auto [width, height] = GetParam();
    HeadlessGame::Options options;
    options.settings = fakes::FullScreenSettings(width, height);
    HeadlessGame game(options);
    ASSERT_TRUE(EnterTacticSample(game));
    PaneHostScreen* host = InGameRoot::Get()->GetPaneHost();
    GameData* data = GameData::GetCurrent();
    CTacticUnderConstruction& record = data->TacticUnderConstruction;
    // The estimate the game opens on covers the strip.
    gbuiEvent close;
    // Control 135 is the estimate's close button and 49 the estimate's pane number. The frames
    // that follow let the strip come into view before it is asserted to be shown.
    close.m_code = 1;
    close.m_controlId = 135;
    host->GetPaneByNumber(49)->OnCommand(close);
    game.Frames(2);
    ASSERT_TRUE(host->IsPaneShown(TacticAssembly::kPaneNumber));
    auto& assembly = dynamic_cast<TacticAssembly&>(*host->GetPaneByNumber(TacticAssembly::kPaneNumber));
    // The panel that holds the strip's controls. It is used below to tell the strip's texts from
    // the rest of the screen.
    const gbuiBasicControl* strip = assembly.GetLayout().GetControlById(TacticAssembly::kPanelId);
    ASSERT_NE(strip, nullptr);
    struct Case {
        const char* tactic;
        const char* option;  // nullptr: the first
        // Rows with false must show their text whole at every size, not only at 640.
        bool cut;            // at 640 x 480 (ends at a word with "...")
    };
    const Case cases[] = {
        {"Non-Cooperation Campaign", "Withhold Taxes", true},
        {"Mass Protest", "Rally", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tactic);
        record.Reset();
        record.selectedCharacter = data->FindCharacter("Mira Solvane");
        Tactic* tactic = data->FindTacticPrototype(c.tactic);
        ASSERT_NE(tactic, nullptr);
        // Turns the option's name into its place in the tactic's list. The record needs both, and
        // the ASSERT keeps a missing option from becoming an index one past the end.
        const auto option = std::find(tactic->Options.begin(), tactic->Options.end(), c.option);
        ASSERT_NE(option, tactic->Options.end());
        // Sets the option on the prototype itself; the record's index is then read back from it,
        // so the two agree.
        tactic->SetSelectedOption(static_cast<int32_t>(option - tactic->Options.begin()));
        record.selectedTacticFromMasterList = tactic;
        record.selectedTactic = c.tactic;
        record.selectedOption = c.option;
        record.selectedOptionIndex = tactic->SelectedOption;
        // The record was written directly and not through a selector, so the strip is told to read
        // it again.
        assembly.Refresh();
        game.Frames(2);
        std::vector<fakes::ShownText> texts;
        for (const fakes::ShownText& text : fakes::ShownTexts()) {
            // Climbs from the text's own control through its parents until it meets the strip's
            // panel. A text outside the strip runs out of real parents and is left out.
            for (const gbuiBasicControl* up = text.control; gbuiBasicControl::IsRealParent(up); up = up->GetParent()) {
                if (up == strip) {
                    texts.push_back(text);
                    break;
                }
            }
        }
        const auto faults = fakes::LayoutFaults(texts, {}, fakes::RootBoxes(), {});
        EXPECT_TRUE(faults.empty()) << fakes::Joined(faults);
        gbuiBasicControl* shown = assembly.GetLayout().GetControlById(TacticAssembly::kTacticId);
        ASSERT_NE(shown, nullptr);
        const std::string whole = WholeText(*shown);
        // The whole text is the tactic, the option, an empty line, a space and the date, for
        // example "Mass Protest\nRally\n\n " followed by the day.
        EXPECT_EQ(whole.rfind(std::string(c.tactic) + "\n" + c.option + "\n\n ", 0), 0u) << whole;
        // The date stays whole below a cut name.
        const std::string text = shown->GetText() ? shown->GetText() : "";
        // Takes the text from the last line break to the end, which is the date with its break and
        // leading space.
        const std::string date = whole.substr(whole.rfind('\n'));
        // Compares the end of the shown text with the date. The std::min keeps the subtraction
        // from going below zero: a text shorter than the date is compared whole and fails, where
        // substr would otherwise throw.
        EXPECT_EQ(text.substr(text.size() - std::min(text.size(), date.size())), date) << text;
        // Looks for the dots just before a line break, so it is a cut name that is found and not a
        // cut date.
        if (c.cut && width == 640) {
            EXPECT_NE(text.find("...\n"), std::string::npos) << text;
        }
        // The pointer on it: the whole where it was cut.
        Send(assembly, TacticAssembly::kTacticId, 18);
        TooltipLayer* tips = GetPaneTooltipLayer();
        ASSERT_TRUE(tips && tips->GetTooltipControl());
        const char* tip = tips->GetTooltipControl()->GetText();
        // The tooltip depends on whether the text was cut: a text shown whole gets the general
        // "Selected Tactic", a cut one gets the full text.
        EXPECT_EQ(std::string(tip ? tip : ""), text == whole ? std::string("Selected Tactic") : whole);
        Send(assembly, TacticAssembly::kTacticId, 20);
        if (!c.cut) {
            EXPECT_EQ(text, whole);
        }
    }
    // Empties the record and then the strip, so the strip no longer shows the last row's tactic.
    record.Reset();
    assembly.Refresh();
}

// The strip's target stays inside its box at every size, clear of Submit
// and the rest of the strip: a short name or a name cut at the box's edge
// with "..." has the whole name in its tooltip, the pointer on it shows it.
TEST_P(AssemblyStrip, TheTargetStaysInsideItsBox)
{
    // The same check as for the tactic, for targets: two buildings and two neighbourhoods are put
    // into the record one at a time, without a tactic.
    const auto [width, height] = GetParam();
    HeadlessGame::Options options;
    options.settings = fakes::FullScreenSettings(width, height);
    HeadlessGame game(options);
    ASSERT_TRUE(EnterTacticSample(game));
    PaneHostScreen* host = InGameRoot::Get()->GetPaneHost();
    GameData* data = GameData::GetCurrent();
    CTacticUnderConstruction& record = data->TacticUnderConstruction;
    gbuiEvent close;
    close.m_code = 1;
    close.m_controlId = 135;
    host->GetPaneByNumber(49)->OnCommand(close);
    game.Frames(2);
    auto& assembly = dynamic_cast<TacticAssembly&>(*host->GetPaneByNumber(TacticAssembly::kPaneNumber));
    const gbuiBasicControl* strip = assembly.GetLayout().GetControlById(TacticAssembly::kPanelId);
    ASSERT_NE(strip, nullptr);
    // Exactly one of the first two fields is set in each row, and the other is null. The test
    // picks the record's field by whether `building` is set.
    struct Case {
        const char* building;      // or
        const char* neighbourhood;
        int32_t id;                // the control that names it
        const char* whole;
    };
    // A building is named in the control kTargetNameId, but a neighbourhood in the one that
    // otherwise holds the prompt, so the control to read is part of the row.
    const Case cases[] = {
        {"Cathedral of Morning Light", nullptr, TacticAssembly::kTargetNameId, "Cathedral of Morning Light"},
        {"Interior Ministry Building", nullptr, TacticAssembly::kTargetNameId, "Interior Ministry Building"},
        {nullptr, "Harbourside", TacticAssembly::kTargetPromptId, "Harbourside"},
        {nullptr, "Eastern Tenements", TacticAssembly::kTargetPromptId, "Eastern Tenements"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.whole);
        // Clears the previous row's target first; otherwise a neighbourhood row would still carry
        // the building before it.
        record.Reset();
        record.selectedCharacter = data->FindCharacter("Mira Solvane");
        if (c.building) {
            record.targetBuilding = data->FindBuilding(c.building);
            ASSERT_NE(record.targetBuilding, nullptr);
        } else {
            record.targetNeighborhood = data->FindNeighborhood(c.neighbourhood);
            ASSERT_NE(record.targetNeighborhood, nullptr);
        }
        assembly.Refresh();
        game.Frames(2);
        std::vector<fakes::ShownText> texts;
        for (const fakes::ShownText& text : fakes::ShownTexts()) {
            for (const gbuiBasicControl* up = text.control; gbuiBasicControl::IsRealParent(up); up = up->GetParent()) {
                if (up == strip) {
                    texts.push_back(text);
                    break;
                }
            }
        }
        const auto faults = fakes::LayoutFaults(texts, {}, fakes::RootBoxes(), {});
        EXPECT_TRUE(faults.empty()) << fakes::Joined(faults);
        gbuiBasicControl* shown = assembly.GetLayout().GetControlById(c.id);
        ASSERT_NE(shown, nullptr);
        const std::string text = shown->GetText() ? shown->GetText() : "";
        // An empty text would fit its box and so pass the layout check without showing anything.
        ASSERT_FALSE(text.empty());
        Send(assembly, c.id, 18);
        TooltipLayer* tips = GetPaneTooltipLayer();
        ASSERT_TRUE(tips && tips->GetTooltipControl());
        const char* tip = tips->GetTooltipControl()->GetText();
        // The shown text can differ from the full name either because it was cut or because the
        // strip uses a building's short name. In both cases the tooltip has to give the full name;
        // when they are equal it gives the general "Selected Target".
        EXPECT_EQ(std::string(tip ? tip : ""), text == c.whole ? std::string("Selected Target") : c.whole) << text;
        Send(assembly, c.id, 20);
    }
    record.Reset();
    assembly.Refresh();
}

// The target's picture fills its place beside the target's name, inside
// the strip and left of Submit, at every size: a building with or without
// its frame, and a group.
TEST_P(AssemblyStrip, TheTargetPictureFillsItsPlace)
{
    // Has two parts. The first checks the marker beside the tactic: hidden, shown for a tactic
    // that has one, hidden again. The second checks the target's picture for two buildings and a
    // group. Positions are tested at every size, pixels at width 800 alone.
    const auto [width, height] = GetParam();
    HeadlessGame::Options options;
    options.settings = fakes::FullScreenSettings(width, height);
    options.backend = platform::d3d9::Backend::OpenGL;  // drawn, for the picture
    HeadlessGame game(options);
    ASSERT_TRUE(EnterTacticSample(game));
    PaneHostScreen* host = InGameRoot::Get()->GetPaneHost();
    GameData* data = GameData::GetCurrent();
    CTacticUnderConstruction& record = data->TacticUnderConstruction;
    gbuiEvent close;
    close.m_code = 1;
    close.m_controlId = 135;
    host->GetPaneByNumber(49)->OnCommand(close);
    game.Frames(2);
    auto& assembly = dynamic_cast<TacticAssembly&>(*host->GetPaneByNumber(TacticAssembly::kPaneNumber));
    const gbuiBasicControl* strip = assembly.GetLayout().GetControlById(TacticAssembly::kPanelId);
    const gbuiBasicControl* submit = assembly.GetLayout().GetControlById(TacticAssembly::kSubmitId);
    const gbuiBasicControl* prompt = assembly.GetLayout().GetControlById(TacticAssembly::kTargetPromptId);
    const gbuiBasicControl* picture = assembly.GetLayout().GetControlById(TacticAssembly::kTargetPictureId);
    // The pointers are used without further checks from here on, so all four are asserted
    // together.
    ASSERT_TRUE(strip && submit && prompt && picture);
    // The boxes are taken once, before the record changes, and serve as fixed limits for the
    // picture's box in each case below.
    const fakes::LayoutBox stripBox = fakes::layoutcheck::SizeBoxOf(*strip);
    const fakes::LayoutBox submitBox = fakes::layoutcheck::SizeBoxOf(*submit);
    const fakes::LayoutBox promptBox = fakes::layoutcheck::SizeBoxOf(*prompt);
    // The last case takes the first group, so there has to be one.
    ASSERT_FALSE(data->Groups.empty());
    struct Case {
        const char* building;  // or the first group
    };
    // The tactic marker stands only beside a tactic that has one: a mass
    // action's sign goes when the strip is cleared.
    const gbuiBasicControl* marker = assembly.GetLayout().GetControlById(TacticAssembly::kMarkerId);
    ASSERT_NE(marker, nullptr);
    // Checked before a tactic is chosen, so that the marker seen later is known to come from the
    // tactic.
    EXPECT_TRUE(marker->m_state & GBUI_STATE_HIDDEN);
    // Takes the first prototype that is a mass action, whatever it is called, so the test does not
    // depend on a name in the data.
    Tactic* mass = nullptr;
    for (Tactic* prototype : data->TacticPrototypes)
        if (prototype && prototype->IsMassAction() && !mass)
            mass = prototype;
    ASSERT_NE(mass, nullptr);
    record.Reset();
    record.selectedCharacter = data->FindCharacter("Mira Solvane");
    record.selectedTacticFromMasterList = mass;
    record.selectedTactic = mass->DisplayName;
    assembly.Refresh();
    EXPECT_FALSE(marker->m_state & GBUI_STATE_HIDDEN);
    // As drawn: the marker's own sign on the strip's colour, not a square
    // filled edge to edge. A crowd's heads for a mass action; a red barred
    // ring for an illegal tactic.
    if (width == 800) {
        // An illegal tactic that is also a mass action is passed over, so the two tactics in the
        // loop call for different signs.
        Tactic* illegal = nullptr;
        for (Tactic* prototype : data->TacticPrototypes)
            if (prototype && prototype->IsIllegal() && !prototype->IsMassAction() && !illegal)
                illegal = prototype;
        ASSERT_NE(illegal, nullptr);
        for (Tactic* planned : {mass, illegal}) {
            SCOPED_TRACE(planned->DisplayName);
            record.selectedTacticFromMasterList = planned;
            record.selectedTactic = planned->DisplayName;
            assembly.Refresh();
            // The pixels are worth reading only if the marker is shown; a hidden one would leave
            // just the strip's colour in its place.
            ASSERT_FALSE(marker->m_state & GBUI_STATE_HIDDEN);
            const platform::d3d9::RgbaImage image = ui_test::Shot(game);
            const fakes::LayoutBox at = fakes::layoutcheck::SizeBoxOf(*marker);
            // Red pixels and their bounds: a ring is hollow, the strip's
            // colour showing inside it beside the bar.
            int strip = 0, crowd = 0, ring = 0;
            // Start values that the first red pixel replaces. Without any red pixel, right - left
            // is -1 - 99999 = -100000, so the size checks for the ring fail as they should.
            int left = 99999, top = 99999, right = -1, bottom = -1;
            for (int y = static_cast<int>(at.top); y < static_cast<int>(at.bottom); ++y)
                for (int x = static_cast<int>(at.left); x < static_cast<int>(at.right); ++x) {
                    const size_t p = (static_cast<size_t>(y) * image.width + static_cast<size_t>(x)) * 4;
                    ASSERT_LT(p + 2, image.pixels.size());
                    const int r = image.pixels[p], g = image.pixels[p + 1], b = image.pixels[p + 2];
                    // A pixel is the strip's when each colour is within 2 of 31, 41, 61: a red of
                    // 33 still counts, 34 does not.
                    strip += std::abs(r - 31) <= 2 && std::abs(g - 41) <= 2 && std::abs(b - 61) <= 2;
                    // The crowd needs green above 120 and the ring green below 90, so no pixel can
                    // count for both. Neither range can overlap the strip's dark colour.
                    crowd += r > 150 && g > 120 && b > 60;
                    if (r > 140 && g < 90 && b < 90) {
                        ++ring;
                        left = std::min(left, x);
                        top = std::min(top, y);
                        // The right and bottom bounds lie one past the last pixel, so a difference
                        // is a width. Red from x 10 to x 19 gives 20 - 10 = 10, which just passes.
                        right = std::max(right, x + 1);
                        bottom = std::max(bottom, y + 1);
                    }
                }
            const int area = static_cast<int>((at.right - at.left) * (at.bottom - at.top));
            // More than half of the marker's area must still be the strip's colour, which a filled
            // square could not give.
            EXPECT_GT(strip, area / 2) << at.Text();
            if (planned == mass) {
                EXPECT_GT(crowd, 40) << at.Text();
                EXPECT_EQ(ring, 0) << at.Text();
            } else {
                EXPECT_EQ(crowd, 0) << at.Text();
                EXPECT_GE(right - left, 10) << at.Text();
                EXPECT_GE(bottom - top, 10) << at.Text();
                // Red has to cover less than 70 percent of its own bounds, which makes it a ring
                // and not a disc. It is written in whole numbers to avoid a division: in bounds of
                // 18 by 18, 324 pixels, at most 226 may be red.
                EXPECT_LT(ring * 10, (right - left) * (bottom - top) * 7) << ring << " red in " << left << "," << top
                                                                         << " " << right << "," << bottom;
            }
        }
    }
    // With the record empty the strip has no tactic, so Refresh has to take the marker away again.
    // The cases below rely on this when they look for an empty marker place.
    record.Reset();
    assembly.Refresh();
    EXPECT_TRUE(marker->m_state & GBUI_STATE_HIDDEN);
    // The null entry stands for the first group; the other two are looked up as buildings.
    const Case cases[] = {{"Council Palace"}, {"Cathedral of Morning Light"}, {nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.building ? c.building : "a group");
        record.Reset();
        record.selectedCharacter = data->FindCharacter("Mira Solvane");
        if (c.building) {
            record.targetBuilding = data->FindBuilding(c.building);
            ASSERT_NE(record.targetBuilding, nullptr);
        } else {
            record.targetGroup = data->Groups.front();
        }
        assembly.Refresh();
        game.Frames(2);
        // Both are asserted first because the glyph is used below, and a hidden picture would
        // still have a box to measure.
        ASSERT_FALSE(picture->m_state & GBUI_STATE_HIDDEN);
        ASSERT_TRUE(picture->m_pForegroundGlyph);
        // Where it is placed: under the target's prompt, clear of the
        // strip's edge and of Submit.
        const fakes::LayoutBox box = fakes::layoutcheck::SizeBoxOf(*picture);
        EXPECT_TRUE(stripBox.Contains(box, 1.0f)) << box.Text() << " in " << stripBox.Text();
        EXPECT_GE(box.left, promptBox.left - 1.0f) << box.Text();
        EXPECT_LE(box.right, submitBox.left + 1.0f) << box.Text();
        // What is drawn: the picture as large as its place, not a
        // thumbnail.
        float w = 0.0f, h = 0.0f;
        // GetSize fills both variables. A relative glyph gives shares of the screen, which are
        // turned into pixels before the comparison: 0.1 on a screen 800 wide is 80.
        picture->m_pForegroundGlyph->GetSize(w, h);
        if (picture->m_pForegroundGlyph->IsRelative()) {
            w *= fakes::layoutcheck::Width();
            h *= fakes::layoutcheck::Height();
        }
        EXPECT_NEAR(w, box.right - box.left, 2.0f);
        EXPECT_NEAR(h, box.bottom - box.top, 2.0f);
        // On the screen: the strip's corner is the strip's own, the
        // picture's middle is the picture.
        if (width == 800) {
            // The places looked at below are fixed distances in pixels from the strip's corner, so
            // this part runs at one size.
            const std::filesystem::path shot = game.Folder() / "strip_picture.png";
            platform::d3d9::RgbaImage image;
            ASSERT_TRUE(game.Shot(shot.string()) && platform::d3d9::ReadPng(shot.string(), &image));
            // With the loops below, the corner area runs from 2 to 27 pixels right of the strip's
            // left edge and from 14 to 53 below its top: 26 by 40 pixels.
            const int cornerX = static_cast<int>(stripBox.left) + 14, cornerY = static_cast<int>(stripBox.top) + 14;
            const int midX = static_cast<int>((box.left + box.right) / 2), midY = static_cast<int>((box.top + box.bottom) / 2);
            // The strip's own colour, the city not showing through it.
            int away = 0;
            for (int y = cornerY; y < cornerY + 40; ++y)
                for (int x = cornerX - 12; x < cornerX + 14; ++x)
                {
                    const size_t at = (static_cast<size_t>(y) * image.width + static_cast<size_t>(x)) * 4;
                    // A pixel counts as wrong when a single colour is more than 2 away from 31,
                    // 41, 61; the test allows none.
                    away += std::abs(image.pixels[at] - 31) > 2 || std::abs(image.pixels[at + 1] - 41) > 2 ||
                            std::abs(image.pixels[at + 2] - 61) > 2;
                }
            EXPECT_EQ(away, 0);
            // Nor a marker where no tactic is chosen.
            const int markX = static_cast<int>(stripBox.left) + 258, markY = static_cast<int>(stripBox.top) + 14;
            int marked = 0;
            // An area of 18 by 18 pixels, 324 in all, each of which has to be the strip's colour,
            // because this record has a target but no tactic.
            for (int y = markY; y < markY + 18; ++y)
                for (int x = markX; x < markX + 18; ++x) {
                    const size_t at = (static_cast<size_t>(y) * image.width + static_cast<size_t>(x)) * 4;
                    marked += std::abs(image.pixels[at] - 31) > 2 || std::abs(image.pixels[at + 1] - 41) > 2 ||
                              std::abs(image.pixels[at + 2] - 61) > 2;
                }
            EXPECT_EQ(marked, 0);
            // The middle of the picture is compared with a known colour for the group alone; the
            // buildings' pictures are checked by size and place.
            if (record.targetGroup) {
                EXPECT_TRUE(ui_test::PixelNear(image, midX, midY, 187, 167, 205, 24));
            }
        }
    }
    record.Reset();
    assembly.Refresh();
}

// Three test bodies at three sizes make nine runs. Some checks need a certain size: the dots in
// the tactic's name need width 640, the pixel checks width 800.
INSTANTIATE_TEST_SUITE_P(Sizes, AssemblyStrip,
                         testing::Values(std::pair{640, 480}, std::pair{800, 600}, std::pair{1024, 768}));

// Pins how typed text becomes a number of days and how two counts are added, without starting a
// game.
TEST(TacticsText, TypedDaysSaturateAndSumsHold)
{
    struct Case {
        const char* text;
        int32_t low;
        int32_t want;
    };
    // Leading blanks are skipped and reading stops at the first character that is no digit, so "
    // 7days" gives 7. The result is then kept between `low` and 99999: "abc" reads as nothing and
    // is raised to a low of 1, "-5" becomes 0 with low 0 but stays -5 with low -99999, and 100000
    // becomes 99999.
    const Case cases[] = {
        {"12", 0, 12},       {"  7days", 0, 7},    {"", 0, 0},         {"abc", 1, 1},
        {"-5", 0, 0},        {"-5", -99999, -5},   {"+3", 0, 3},       {"0", 1, 1},
        {"99999", 1, 99999}, {"100000", 0, 99999}, {"99999999999999999999", 0, 99999},
        {nullptr, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tactics::ReadDays(c.text, c.low), c.want) << (c.text ? c.text : "(null)");
    // Adding the two largest int32_t values as plain integers would overflow; the sum comes out as
    // 999990 instead. Small numbers are added as usual.
    EXPECT_EQ(tactics::AddDays(2147483647, 2147483647), 999990);
    EXPECT_EQ(tactics::AddDays(3, 4), 7);
}

// Follows one selector from an empty record to an accepted tactic, and then again with an actor.
// The dates are unknown in the first half and checked against tactics::DateAhead in the second.
TEST(TacticsGame, TacticSelectorListsChoosesAndCountsDays)
{
    HeadlessGame game(TacticGameOptions());
    ASSERT_TRUE(EnterTacticSample(game));
    PaneHostScreen* host = InGameRoot::Get()->GetPaneHost();
    GameData* data = GameData::GetCurrent();
    CTacticUnderConstruction& record = data->TacticUnderConstruction;
    record.Reset();

    ASSERT_TRUE(host->ShowPane(true, TacticSelectorLayout::kPaneNumber));
    auto& selector = dynamic_cast<TacticSelectorLayout&>(*host->GetPaneByNumber(TacticSelectorLayout::kPaneNumber));
    ASSERT_NE(selector.GetTree(), nullptr);
    gbuiSimpleTreeControl* tree = selector.GetTree()->GetInternalTree();
    EXPECT_EQ(TextsAtDepth(*tree, 0),
              (std::vector<std::string>{"Attack", "Deny", "Build Strength", "Defend", "Communicate"}));
    // Listed: the movement's tactics of kinds 1 to 5 allowed here, no other.
    const bool government = data->ActiveAlliance->IsGovernment;
    size_t listed = 0;
    // Checks both directions for each prototype: one that should be listed is found and one that
    // should not is absent. Which flag decides depends on the side: bAIUsable for a government's
    // alliance, bPlayerUsable for another. The five method classes correspond to the five roots.
    for (Tactic* t : data->TacticPrototypes) {
        const bool side = government ? t->bAIUsable : t->bPlayerUsable;
        const bool shown = side && t->bAllowedInThisScenario && t->MethodClass >= 1 && t->MethodClass <= 5;
        EXPECT_EQ(ItemNamed(*tree, t->DisplayName) != nullptr, shown) << t->DisplayName;
        listed += shown ? 1 : 0;
    }
    // The search by name cannot see a tactic listed twice or an extra entry with an unknown name;
    // the count at depth 1 can.
    EXPECT_EQ(TextsAtDepth(*tree, 1).size(), listed);
    EXPECT_EQ(selector.prototype, nullptr);
    selector.Update();
    EXPECT_TRUE(Disabled(selector, TacticSelectorLayout::kOkId));

    // A kind node: its description; no choice.
    SelectTactic(selector, "Deny");
    EXPECT_EQ(TextOf(selector, TacticSelectorLayout::kDescriptionId).rfind("\"Deny\" tactics", 0), 0u);
    // A kind node is an item of the tree like others, but choosing it must not leave a tactic
    // chosen.
    EXPECT_EQ(selector.prototype, nullptr);

    // A tactic with options: its description, OK waits for an option.
    SelectTactic(selector, "Mass Protest");
    ASSERT_NE(selector.prototype, nullptr);
    EXPECT_EQ(TextOf(selector, TacticSelectorLayout::kDescriptionId), selector.prototype->Description);
    EXPECT_TRUE(Disabled(selector, TacticSelectorLayout::kOkId));
    // The days of preparation reach the record as soon as the tactic is chosen, before OK. This
    // differs from the tactic's name, option and delay, which are checked after OK.
    EXPECT_EQ(record.numDaysPrep, selector.prototype->Default_Prep);
    // Without an actor the travel and the dates are unknown.
    EXPECT_EQ(TextOf(selector, TacticSelectorLayout::kTravelId), "- Travel time to the target is ??? days.");
    EXPECT_EQ(TextOf(selector, TacticSelectorLayout::kExecDateId), "(thru ??? ).");
    EXPECT_EQ(TextOf(selector, TacticSelectorLayout::kDelayDateId), "more days (thru ??? ).");

    // An option with a description, in black.
    SelectTactic(selector, "Rally");
    EXPECT_EQ(selector.optionName, "Rally");
    // Options are counted from 0, so 2 is the third option of the tactic.
    EXPECT_EQ(selector.optionIndex, 2);
    EXPECT_EQ(TextOf(selector, TacticSelectorLayout::kDescriptionId), "A gathering with speeches. Needs a good public speaker.");
    EXPECT_FALSE(Disabled(selector, TacticSelectorLayout::kOkId));

    // Buttons step on a press only; a hover (18) changes nothing.
    const int32_t prep = selector.prepDays;
    Send(selector, TacticSelectorLayout::kPrepPlusId, 18);
    EXPECT_EQ(selector.prepDays, prep);
    // Whether the days can be changed is a property of the tactic in the data, so the step is
    // tested only where it applies. The expected value goes through ClampPrepDaysLimit, since prep
    // + 1 may already be past the tactic's limit.
    if (selector.prototype->bPrepDaysAdjustable) {
        Send(selector, TacticSelectorLayout::kPrepPlusId, 1);
        EXPECT_EQ(selector.prepDays, selector.prototype->ClampPrepDaysLimit(prep + 1));
        EXPECT_EQ(record.numDaysPrep, selector.prepDays);
    }
    // Typed days: execution at least 1.
    selector.GetLayout().GetControlById(TacticSelectorLayout::kExecId)->SetText("0");
    // SetText changes the control alone; the event with code 24 makes the selector read it. The 0
    // is raised to 1, as in the row {"0", 1, 1} of the typed days.
    Send(selector, TacticSelectorLayout::kExecId, 24);
    EXPECT_EQ(selector.execDays, 1);
    // The delay: minus never below 0 without an actor; plus raises.
    Send(selector, TacticSelectorLayout::kDelayMinusId, 1);
    EXPECT_EQ(selector.delayDays, 0);
    Send(selector, TacticSelectorLayout::kDelayPlusId, 1);
    Send(selector, TacticSelectorLayout::kDelayPlusId, 1);
    // Two presses after a delay of 0 give 2. The text is checked beside the field, so the display
    // cannot lag behind the value.
    EXPECT_EQ(selector.delayDays, 2);
    EXPECT_EQ(TextOf(selector, TacticSelectorLayout::kDelayId), "2");

    // OK writes the copy and closes.
    Send(selector, TacticSelectorLayout::kOkId, 1);
    EXPECT_FALSE(host->IsPaneShown(TacticSelectorLayout::kPaneNumber));
    EXPECT_EQ(record.selectedTactic, "Mass Protest");
    EXPECT_EQ(record.selectedOption, "Rally");
    EXPECT_EQ(record.selectedOptionIndex, 2);
    EXPECT_EQ(record.numDaysDelay, 2);
    // The record refers to the prototype in the game's list, so the pointers can be compared
    // directly.
    EXPECT_EQ(record.selectedTacticFromMasterList, data->FindTacticPrototype("Mass Protest"));

    // Reopened: the choice is remembered and its option selected.
    ASSERT_TRUE(host->ShowPane(true, TacticSelectorLayout::kPaneNumber));
    // After reopening, the selected item is the option and not its tactic, while `prototype` is
    // again the tactic the option belongs to.
    ASSERT_NE(selector.selectedItem, nullptr);
    EXPECT_STREQ(selector.selectedItem->GetText(), "Rally");
    EXPECT_EQ(selector.prototype, record.selectedTacticFromMasterList);

    // With an actor the dates are known: today + persuasion + the rest.
    Character* actor = nullptr;
    // Looks for someone of the active alliance who can act now and has no tactic days ahead. Days
    // already taken would push the dates back and the sum below would not hold.
    for (Character* c : data->Characters) {
        if (c->Allegiance == data->ActiveAlliance && c->CanDoTacticsNow() && c->GetTotalTacticDays() == 0) {
            actor = c;
            break;
        }
    }
    ASSERT_NE(actor, nullptr);
    record.selectedCharacter = actor;
    record.targetBuilding = data->FindBuilding("Vellamar University");
    // The pane is still open from the step before, so it is hidden and shown again to take the
    // actor and the target from the record.
    host->ShowPane(false, TacticSelectorLayout::kPaneNumber);
    ASSERT_TRUE(host->ShowPane(true, TacticSelectorLayout::kPaneNumber));
    ASSERT_NE(selector.prototype, nullptr);
    const int32_t p = selector.persuasionDays;
    const int32_t travel = selector.travelDays;
    // One delay within the days of persuasion and one 4 days beyond them. With 3 days to persuade
    // and 1 to travel, the first day is 3 + 1 + 0 = 4 and 3 + 1 + 4 = 8.
    for (int32_t delay : {0, p + 4}) {
        SCOPED_TRACE(delay);
        // Written straight into the field, without the plus button, so the texts have to be worked
        // out again by hand.
        selector.delayDays = delay;
        selector.UpdateEstimates();
        // The delay runs at the same time as the persuasion, so only the part of it beyond p is
        // added.
        const int32_t first = p + travel + (delay > p ? delay - p : 0);
        EXPECT_EQ(TextOf(selector, TacticSelectorLayout::kDelayDateId),
                  "more days (thru " + tactics::DateAhead(first) + ").");
        EXPECT_EQ(TextOf(selector, TacticSelectorLayout::kPrepDateId),
                  "days (thru " + tactics::DateAhead(first + selector.prepDays) + ").");
        EXPECT_EQ(TextOf(selector, TacticSelectorLayout::kExecDateId),
                  "(thru " + tactics::DateAhead(first + selector.prepDays + selector.execDays) + ").");
    }
    // The longest month's dates are written whole at their style's size.
    selector.delayDays = 200 - travel;
    // With a delay of 200 - travel, and that above p, the first day is p + travel + (200 - travel
    // - p) = 200 days ahead, whatever the travel and the persuasion are. The name of the month is
    // thus the same for whichever actor was found.
    selector.UpdateEstimates();
    EXPECT_NE(TextOf(selector, TacticSelectorLayout::kDelayDateId).find("September"), std::string::npos);
    for (int32_t id : {TacticSelectorLayout::kDelayDateId, TacticSelectorLayout::kPrepDateId,
                       TacticSelectorLayout::kExecDateId}) {
        SCOPED_TRACE(id);
        const gbuiBasicControl* line = selector.GetLayout().GetControlById(id);
        // A text and a style are needed for the two checks that follow.
        ASSERT_TRUE(line && line->m_pText && line->m_style);
        // The text keeps the scale of its style, so it fits because there is room and not because
        // it was narrowed.
        EXPECT_EQ(line->m_pText->m_scaleX, line->m_style->m_scaleX);
        EXPECT_TRUE(TextFitsWidth(*line));
    }
    Send(selector, TacticSelectorLayout::kCloseId, 1);
    EXPECT_FALSE(host->IsPaneShown(TacticSelectorLayout::kPaneNumber));
    record.Reset();
}

namespace {

// The pointer form of dynamic_cast gives null for a missing pane or one of another type, and each
// later step is tested as well, so "" stands for "no message to read".
std::string OverlayText(PaneHostScreen& host)
{
    auto* overlay = dynamic_cast<MessageOverlay*>(host.GetPaneByNumber(MessageOverlay::kPaneNumber));
    return overlay && overlay->GetText() && overlay->GetText()->GetText() ? overlay->GetText()->GetText() : "";
}

}  // namespace

// The days a tactic will take, as the selector, the strip and the queue
// show them, are the days the queue plans for it once submitted: with
// nothing ahead of the actor and with a tactic ahead, whatever the wait.
// "Wait 1 more day" is said in the singular.
TEST(TacticsGame, TheSelectorTheStripAndTheQueueShowTheSameDays)
{
    // For each case the same plan is read three times: from the selector before OK, from the strip
    // before Submit, and from the tactic that then stands in Mira's queue. The queued tactic's
    // EndingDay is the reference the others are compared with.
    HeadlessGame game(TacticGameOptions());
    ASSERT_TRUE(EnterTacticSample(game));
    PaneHostScreen* host = InGameRoot::Get()->GetPaneHost();
    GameData* data = GameData::GetCurrent();
    CTacticUnderConstruction& record = data->TacticUnderConstruction;
    gbuiEvent close;
    close.m_code = 1;
    close.m_controlId = 135;
    host->GetPaneByNumber(49)->OnCommand(close);
    game.Frames(2);
    auto& assembly = dynamic_cast<TacticAssembly&>(*host->GetPaneByNumber(TacticAssembly::kPaneNumber));
    Character* mira = data->FindCharacter("Mira Solvane");
    ASSERT_NE(mira, nullptr);
    struct Case {
        bool ahead;     // a tactic queued before it
        int32_t waits;  // presses of the wait's plus
    };
    // The waits lie on both sides of the persuasion, which is asserted below to take more than one
    // day: 0 and 1 are hidden in it, larger ones may reach past it. The rows are run with an empty
    // queue and with one tactic in it.
    const Case cases[] = {{false, 0}, {false, 1}, {false, 3}, {true, 0}, {true, 1}, {true, 3}, {true, 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.ahead ? "a tactic ahead" : "nothing ahead") + ", " + std::to_string(c.waits) +
                     " more days");
        // The queue holds plain pointers, so each tactic is deleted before its entry is removed.
        // Without this the tactic submitted in the last case would stand ahead of this one.
        while (!mira->TacticQueue.empty()) {
            delete mira->TacticQueue.back();
            mira->TacticQueue.pop_back();
        }
        if (c.ahead) {
            Tactic* first = data->CreateTacticByDisplayName("Mass Protest");
            ASSERT_NE(first, nullptr);
            first->TargetBuilding = data->FindBuilding("Vellamar University");
            // The tactic ahead has 2 days of preparation and 3 of execution left. They are set
            // before AddTactic, so it joins the queue with them.
            first->PrepDaysLeft = 2;
            first->DaysLeft = 3;
            mira->AddTactic(first);
        }
        record.Reset();
        record.selectedCharacter = mira;
        record.targetBuilding = data->FindBuilding("Vellamar University");
        ASSERT_TRUE(host->ShowPane(true, TacticSelectorLayout::kPaneNumber));
        auto& selector = dynamic_cast<TacticSelectorLayout&>(*host->GetPaneByNumber(TacticSelectorLayout::kPaneNumber));
        SelectTactic(selector, "Mass Protest");
        SelectTactic(selector, "Rally");
        // The leader must be won over first: the wait runs alongside.
        ASSERT_GT(selector.persuasionDays, 1);
        for (int i = 0; i < c.waits; ++i)
            Send(selector, TacticSelectorLayout::kDelayPlusId, 1);
        // The selector's lines are read now, because OK closes the pane.
        const std::string waitLine = TextOf(selector, TacticSelectorLayout::kDelayDateId);
        // The wording follows the selector's own delay, not the number of presses, so the check
        // holds wherever the delay started.
        EXPECT_EQ(waitLine.rfind(selector.delayDays == 1 ? "more day (thru " : "more days (thru ", 0), 0u) << waitLine;
        const std::string selectorLine = TextOf(selector, TacticSelectorLayout::kExecDateId);
        const std::string selectorMoney = TextOf(selector, TacticSelectorLayout::kMoneyId);
        const std::string selectorPeople = TextOf(selector, TacticSelectorLayout::kPeopleId);
        Press(selector, TacticSelectorLayout::kOkId);
        ASSERT_FALSE(host->IsPaneShown(TacticSelectorLayout::kPaneNumber));
        // Read after OK, which puts the tactic on the strip, and before Submit, which empties the
        // record and with it the strip. WholeText is used because the strip may show the name cut.
        const std::string stripText = WholeText(*assembly.GetLayout().GetControlById(TacticAssembly::kTacticId));
        // Works out the state of Submit without running a frame, which is why it comes right
        // before the check.
        assembly.UpdateAt(0.0);
        ASSERT_FALSE(Disabled(assembly, TacticAssembly::kSubmitId));
        Press(assembly, TacticAssembly::kSubmitId);
        // The new tactic goes to the end, so back() is the submitted one even when another stands
        // ahead.
        ASSERT_EQ(mira->TacticQueue.size(), c.ahead ? 2u : 1u);
        const Tactic& queued = *mira->TacticQueue.back();
        // EndingDay counts days from the game's start date, so the calendar date is the start date
        // plus that many days.
        sDate end = data->StartDate;
        end.AddDays(queued.EndingDay);
        EXPECT_EQ(selectorLine, "(thru " + FixedInfoPanel::FormatDate(end) + ").");
        char strip[64];
        // Builds the strip's form of the date: day, month name and the last two digits of the
        // year, so 2020 is written 20.
        std::snprintf(strip, sizeof strip, "\n\n %d %s %02d", end.day, sDate::GetMonthName(end.month).c_str(),
                      end.year % 100);
        // The last "\n\n " in the text marks where the date begins, whatever the tactic and the
        // option above it are.
        EXPECT_EQ(stripText.substr(stripText.rfind("\n\n ")), strip) << stripText;
        const std::string queueLine = TacticsQueue::FormatDates(*data, queued);
        // The queue's line holds both a first and a last day; only its end is compared here.
        EXPECT_EQ(queueLine.substr(queueLine.size() - end.Format().size()), end.Format()) << queueLine;
        // The costs the selector showed are those the queue charges.
        EXPECT_EQ(selectorMoney, std::to_string(queued.Allocated_Money));
        EXPECT_EQ(selectorPeople, std::to_string(queued.Allocated_Manpower));
    }
    record.Reset();
}

// Plays the whole path with presses: the actor, the tactic with its option and the target are each
// chosen through their selector, the strip's Submit queues the tactic, and a second ready tactic
// is then left waiting to bring up the warning about moving time on.
TEST(TacticsGame, AssembleSubmitAndWarn)
{
    HeadlessGame game(TacticGameOptions());
    ASSERT_TRUE(EnterTacticSample(game));
    PaneHostScreen* host = InGameRoot::Get()->GetPaneHost();
    GameData* data = GameData::GetCurrent();
    CTacticUnderConstruction& record = data->TacticUnderConstruction;
    record.Reset();
    // The game opens on the strategic estimate, which covers the tactic
    // strip: closed, the city view shows it again.
    gbuiEvent close;
    close.m_code = 1;
    close.m_controlId = 135;
    host->GetPaneByNumber(49)->OnCommand(close);
    game.Frames(2);
    ASSERT_TRUE(host->IsPaneShown(TacticAssembly::kPaneNumber));
    auto& assembly = dynamic_cast<TacticAssembly&>(*host->GetPaneByNumber(TacticAssembly::kPaneNumber));
    assembly.Refresh();
    // Refresh reads the record again and UpdateAt works out the buttons. They are called by hand
    // so that the checks do not depend on frames.
    assembly.UpdateAt(0.0);
    EXPECT_TRUE(Disabled(assembly, TacticAssembly::kSubmitId));
    EXPECT_TRUE(Disabled(assembly, TacticAssembly::kClearId));

    // The actor through the character selector.
    Press(assembly, TacticAssembly::kActorPromptId);
    ASSERT_TRUE(host->IsPaneShown(CharacterSelectorLayout::kPaneNumber));
    auto& characters =
        dynamic_cast<CharacterSelectorLayout&>(*host->GetPaneByNumber(CharacterSelectorLayout::kPaneNumber));
    // The index is needed and not just the character, because a portrait's control id is the base
    // plus the character's place in data->Characters.
    const int32_t mira = data->FindCharacterWithIndex("Mira Solvane");
    ASSERT_GE(mira, 0);
    // Code 4 is a double click, which takes the character at once; the record is already filled on
    // the next line without a press on OK.
    Send(characters, CharacterPortrait::kSelectionIdBase + mira, 4);
    ASSERT_EQ(record.selectedCharacter, data->Characters[static_cast<size_t>(mira)]);
    EXPECT_EQ(TextOf(assembly, TacticAssembly::kActorNameId), "Mira Solvane");

    // The tactic and its option.
    Press(assembly, TacticAssembly::kTacticId);
    ASSERT_TRUE(host->IsPaneShown(TacticSelectorLayout::kPaneNumber));
    auto& tactics = dynamic_cast<TacticSelectorLayout&>(*host->GetPaneByNumber(TacticSelectorLayout::kPaneNumber));
    SelectTactic(tactics, "Mass Protest");
    SelectTactic(tactics, "Rally");
    Press(tactics, TacticSelectorLayout::kOkId);
    EXPECT_FALSE(host->IsPaneShown(TacticSelectorLayout::kPaneNumber));
    // The text goes on with the date, so only its beginning is compared.
    EXPECT_EQ(TextOf(assembly, TacticAssembly::kTacticId).rfind("Mass Protest\nRally\n\n ", 0), 0u)
        << TextOf(assembly, TacticAssembly::kTacticId);
    assembly.UpdateAt(0.0);
    EXPECT_TRUE(Disabled(assembly, TacticAssembly::kSubmitId));  // no target yet

    // The target.
    Press(assembly, TacticAssembly::kTargetNameId);
    ASSERT_TRUE(host->IsPaneShown(TargetSelectorLayout::kPaneNumber));
    auto& targets = dynamic_cast<TargetSelectorLayout&>(*host->GetPaneByNumber(TargetSelectorLayout::kPaneNumber));
    SelectTarget(targets, "Vellamar University");
    Press(targets, TargetSelectorLayout::kOkId);
    ASSERT_NE(record.targetBuilding, nullptr);
    // The strip names a building by its short name, while the tree was searched by the full one.
    EXPECT_EQ(TextOf(assembly, TacticAssembly::kTargetNameId), record.targetBuilding->ShortName);
    assembly.UpdateAt(0.0);
    ASSERT_FALSE(Disabled(assembly, TacticAssembly::kSubmitId));
    // The button and the readiness rule have to agree: Submit is enabled for the record that
    // IsTacticUnderConstructionReady accepts.
    EXPECT_TRUE(IsTacticUnderConstructionReady(record));

    // Submitted: queued on Mira, announced, and the record emptied.
    Character* actor = record.selectedCharacter;
    // The actor and the length of the queue are kept before Submit, since submitting sets the
    // record's character to null.
    const size_t queued = actor->TacticQueue.size();
    Press(assembly, TacticAssembly::kSubmitId);
    ASSERT_EQ(actor->TacticQueue.size(), queued + 1);
    Tactic* t = actor->TacticQueue.back();
    EXPECT_EQ(t->DisplayName, "Mass Protest");
    EXPECT_EQ(t->TargetType, 4);
    EXPECT_EQ(OverlayText(*host), "Tactic:  Mass Protest  (Rally) submitted");
    EXPECT_EQ(record.selectedCharacter, nullptr);
    EXPECT_EQ(record.selectedTacticFromMasterList, nullptr);
    EXPECT_EQ(TextOf(assembly, TacticAssembly::kActorNameId), "");

    // A ready tactic waiting: moving time on opens the warning; going on
    // without it runs the turn (or asks for a victory condition first).
    record.selectedCharacter = actor;
    // Filled directly this time, without an option or days; this is already enough for a record to
    // count as ready.
    record.selectedTacticFromMasterList = data->FindTacticPrototype("Mass Protest");
    record.selectedTactic = "Mass Protest";
    record.targetBuilding = data->FindBuilding("Vellamar University");
    assembly.Refresh();
    assembly.UpdateAt(0.0);
    ASSERT_FALSE(Disabled(assembly, TacticAssembly::kSubmitId));
    GamePane* nav = host->GetPaneByNumber(NavPanel::kPaneNumber);
    ASSERT_NE(nav, nullptr);
    Press(*nav, NavPanel::kAdvanceId);
    ASSERT_TRUE(host->IsPaneShown(PopupSubmitWarning::kPaneNumber));
    GamePane& warning = *host->GetPaneByNumber(PopupSubmitWarning::kPaneNumber);
    // Going back closes the warning and leaves the record as it was, so the same tactic can bring
    // it up again further down.
    Press(warning, PopupSubmitWarning::kBackId);
    EXPECT_FALSE(host->IsPaneShown(PopupSubmitWarning::kPaneNumber));
    // The check box sets "submitalert": then the warning never opens.
    gbuiBasicControl* box = warning.GetLayout().GetControlById(PopupSubmitWarning::kNoWarningId);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->m_state & GBUI_STATE_SELECTED, 0u);
    // The warning is hidden at this point. Press calls its OnCommand directly, so the box can
    // still be switched, and the next press on the nav panel shows whether the setting is obeyed.
    Press(warning, PopupSubmitWarning::kNoWarningId);
    EXPECT_NE(box->m_state & GBUI_STATE_SELECTED, 0u);
    Press(*nav, NavPanel::kAdvanceId);
    EXPECT_FALSE(host->IsPaneShown(PopupSubmitWarning::kPaneNumber));
    // With no warning in the way, the press may have opened this pane; it is closed so that the
    // next part starts from the plain view.
    host->ShowPane(false, PopupSubmitWarning::kNextTurnPane);
    // A second press switches the setting off again, which the warning expected below depends on.
    Press(warning, PopupSubmitWarning::kNoWarningId);
    EXPECT_EQ(box->m_state & GBUI_STATE_SELECTED, 0u);
    assembly.Refresh();
    assembly.UpdateAt(0.0);
    Press(*nav, NavPanel::kAdvanceId);
    ASSERT_TRUE(host->IsPaneShown(PopupSubmitWarning::kPaneNumber));
    Press(warning, PopupSubmitWarning::kGoOnId);
    EXPECT_FALSE(host->IsPaneShown(PopupSubmitWarning::kPaneNumber));
    // Counts the victory conditions already chosen. With none, going on has to ask for one first,
    // so the next pane is expected only then.
    int32_t selected = 0;
    for (const auto* condition : data->VictoryConditions)
        selected += condition && condition->selectedAsVC ? 1 : 0;
    if (selected == 0) {
        EXPECT_TRUE(host->IsPaneShown(PopupSubmitWarning::kNextTurnPane));
        host->ShowPane(false, PopupSubmitWarning::kNextTurnPane);
    }
    record.Reset();
}

// Calls SubmitTactic directly, without the button, so that records the button would not let
// through reach it. Each part starts from fill(), changes one thing and checks what is kept.
TEST(TacticsGame, SubmissionRefusalsAndClearing)
{
    HeadlessGame game(TacticGameOptions());
    ASSERT_TRUE(EnterTacticSample(game));
    PaneHostScreen* host = InGameRoot::Get()->GetPaneHost();
    GameData* data = GameData::GetCurrent();
    CTacticUnderConstruction& record = data->TacticUnderConstruction;
    auto& assembly = dynamic_cast<TacticAssembly&>(*host->GetPaneByNumber(TacticAssembly::kPaneNumber));
    Character* mira = data->FindCharacter("Mira Solvane");
    ASSERT_NE(mira, nullptr);
    Tactic* protest = data->FindTacticPrototype("Mass Protest");
    ASSERT_NE(protest, nullptr);
    // Writes a record that is ready to submit. Each part below spoils one field, so a refusal can
    // be put down to that field.
    auto fill = [&] {
        record.Reset();
        record.selectedCharacter = mira;
        record.selectedTacticFromMasterList = protest;
        record.selectedTactic = "Mass Protest";
        record.targetBuilding = data->FindBuilding("Vellamar University");
    };

    // Not ready: nothing happens, nothing is logged.
    record.Reset();
    // The log and the queue are measured once here; the later parts compare with these numbers.
    const size_t lines = data->LogLines.size();
    const size_t queued = mira->TacticQueue.size();
    assembly.SubmitTactic();
    EXPECT_EQ(data->LogLines.size(), lines);

    // An unknown name: a log line, the record kept.
    fill();
    record.selectedTactic = "No Such Tactic";
    // The record is ready by its prototype, but the tactic is looked up by its name, which is
    // unknown. The record is kept, so the player's choices are not lost.
    assembly.SubmitTactic();
    ASSERT_EQ(data->LogLines.size(), lines + 1);
    EXPECT_EQ(data->LogLines.back(), "ERROR!!!  Can not find Tactic: No Such Tactic");
    EXPECT_EQ(record.selectedCharacter, mira);

    // An alliance target alone never matches a tactic that needs a target.
    fill();
    // The building is taken out first, so the alliance is the record's one target.
    record.targetBuilding = nullptr;
    record.targetAlliance = data->PoliticalOrgs.front();
    EXPECT_FALSE(IsTacticUnderConstructionReady(record));
    {
        // The guard has a block of its own so that the protest's real flags are back before the
        // next part begins.
        FlagsKept kept(protest);
        kept.Only(true);
        // The record did not change between the two checks, only the tactic's flags did. With the
        // alliance flag alone the tactic counts as needing no target.
        EXPECT_TRUE(IsTacticUnderConstructionReady(record));
        assembly.Refresh();
        EXPECT_EQ(TextOf(assembly, TacticAssembly::kTargetPromptId), "No target needed for this tactic");
    }

    // A rejected target: "Invalid target", the record kept, nothing queued.
    fill();
    record.targetBuilding = nullptr;
    record.targetCharacter = mira;  // a protest cannot be aimed at a person
    {
        FlagsKept kept(protest);
        // The flag lets a person through the readiness rule, so it is IsValidTarget that refuses
        // the target and not the earlier check.
        protest->bTargetsCharacter = true;
        // The refusal can only be tested when the tactic really rejects Mira as its target, so the
        // tactic is asked first.
        if (!protest->IsValidTarget(mira, mira)) {
            assembly.SubmitTactic();
            EXPECT_EQ(OverlayText(*host), "Invalid target");
            EXPECT_EQ(record.selectedCharacter, mira);
            EXPECT_EQ(mira->TacticQueue.size(), queued);
        }
    }

    // Two presses of clear: the first keeps the actor quietly, the second
    // clears it and says so.
    fill();
    assembly.Refresh();
    host->ShowPane(true, MessageOverlay::kPaneNumber);
    // A marker text: if the first press wrote a message, "before" would be gone.
    dynamic_cast<MessageOverlay&>(*host->GetPaneByNumber(MessageOverlay::kPaneNumber)).SetMessage("before");
    Press(assembly, TacticAssembly::kClearId);
    EXPECT_EQ(record.selectedCharacter, mira);
    EXPECT_EQ(record.selectedTacticFromMasterList, nullptr);
    EXPECT_EQ(record.targetBuilding, nullptr);
    EXPECT_EQ(OverlayText(*host), "before");
    // By now the tactic and the target are gone, and only the actor is left for this press to
    // clear.
    Press(assembly, TacticAssembly::kClearId);
    EXPECT_EQ(record.selectedCharacter, nullptr);
    EXPECT_EQ(OverlayText(*host), "Tactic cleared");

    // The completion date without actor or leader: today + the days.
    record.Reset();
    record.numDaysDelay = 3;
    record.numDaysTravel = 2;
    record.numDaysPrep = 4;
    record.numDaysExecution = 5;
    PoliticalOrg* side = data->ActiveAlliance;
    // The leader is kept and put back below, because the alliance belongs to the running game.
    // Without an actor and a leader there are no days of persuasion for the delay to run beside,
    // so the four counts are simply added: 3 + 2 + 4 + 5 = 14.
    Character* leader = side->Leader;
    side->Leader = nullptr;
    EXPECT_EQ(TacticAssembly::TotalDays(*data), 14);
    side->Leader = leader;
    record.Reset();
}

// The three points fit 1.025 + 0.025 * cos(10 t): the cosine is 1 at 0, 0 at pi/20 and -1 at
// pi/10.
TEST(TacticsGame, SubmitPulse)
{
    // 1.05 at 0, 1.025 at pi/20, 1.0 at pi/10.
    EXPECT_NEAR(NavPanel::PulseScale(0.0f), 1.05f, 1e-6f);
    EXPECT_NEAR(NavPanel::PulseScale(3.14159265f / 20.0f), 1.025f, 1e-6f);
    EXPECT_NEAR(NavPanel::PulseScale(3.14159265f / 10.0f), 1.0f, 1e-6f);
}

// The first argument of MakeSortKey is the column: 0 the tactic's name, 1 the starting day, 3 the
// money. A smaller key is listed first, so "larger first" means that the larger number has the
// smaller key.
TEST(TacticsQueueKeys, NumbersSortLargerFirstAndTextAscending)
{
    Tactic a, b, c;
    a.Allocated_Money = 1500;
    b.Allocated_Money = 1234;
    c.Allocated_Money = 999;
    // A row holds a day, the tactic and its kind. The three rows differ in their tactic alone, so
    // the money decides.
    const TacticsQueue::Row ra{0, &a, 2}, rb{0, &b, 2}, rc{0, &c, 2};
    EXPECT_TRUE(TacticsQueue::MakeSortKey(3, ra) < TacticsQueue::MakeSortKey(3, rb));
    EXPECT_TRUE(TacticsQueue::MakeSortKey(3, rb) < TacticsQueue::MakeSortKey(3, rc));
    // The amounts are chosen to tell numbers from text: as text "1234" and "1500" would come
    // before "999".
    EXPECT_FALSE(TacticsQueue::MakeSortKey(3, rc) < TacticsQueue::MakeSortKey(3, ra));
    a.DisplayName = "Boycott";
    b.DisplayName = "Atrium";
    EXPECT_TRUE(TacticsQueue::MakeSortKey(0, rb) < TacticsQueue::MakeSortKey(0, ra));
    const TacticsQueue::Row late{40, &a, 2}, early{3, &b, 2};
    EXPECT_TRUE(TacticsQueue::MakeSortKey(1, late) < TacticsQueue::MakeSortKey(1, early));
    // A key is not less than itself, which the standard sorting functions require of a comparison.
    EXPECT_FALSE(TacticsQueue::MakeSortKey(1, late) < TacticsQueue::MakeSortKey(1, late));
}

TEST(TacticsQueueKeys, CopyBarredStatuses)
{
    // Goes through 0 to 10 without a gap, so it tests the statuses that must be allowed as well as
    // the four that are barred.
    for (int32_t status = 0; status <= 10; ++status)
        EXPECT_EQ(IsTacticsQueueCopyBarred(status), status == 4 || status == 7 || status == 9 || status == 10)
            << status;
}

namespace {

// Keeps the order in which the rows are listed, so a test can check the sorting for one character
// while other characters' tactics stand in between.
std::vector<Tactic*> QueueRowsOf(const TacticsQueue& queue, const Character* c)
{
    std::vector<Tactic*> out;
    for (const auto& row : queue.GetRows()) {
        if (row.tactic->my_SourceCharacter == c)
            out.push_back(row.tactic);
    }
    return out;
}

// Row i of the queue is line i of the tactic column, so the tactic's place among the rows is the
// index to select. The selection is made in the list and then reported with code 25, as for the
// trees. A tactic that is not listed fails through FAIL().
void SelectQueueRow(TacticsQueue& queue, const Tactic* t)
{
    auto* names =
        dynamic_cast<gbuiScrollableListOfStrings*>(queue.GetLayout().GetControlById(TacticsQueue::kTacticColumnId));
    ASSERT_NE(names, nullptr);
    const auto& rows = queue.GetRows();
    for (size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].tactic == t) {
            names->SetSelectedIndex(static_cast<int32_t>(i), true, true);
            Send(queue, TacticsQueue::kTacticColumnId, 25);
            return;
        }
    }
    FAIL() << "row not listed";
}

}  // namespace

// Gives Mira three queued tactics of the same name and takes the queue screen through its sorting,
// moving, cancelling, copying, paging and filters, and last a newly submitted tactic.
TEST(TacticsGame, TacticsQueueListsSortsAndActs)
{
    HeadlessGame game(TacticGameOptions());
    ASSERT_TRUE(EnterTacticSample(game));
    GameData* data = GameData::GetCurrent();
    const int32_t miraIndex = data->FindCharacterWithIndex("Mira Solvane");
    ASSERT_GE(miraIndex, 0);
    Character* mira = data->Characters[static_cast<size_t>(miraIndex)];
    ASSERT_EQ(mira->Allegiance, data->ActiveAlliance);
    while (!mira->TacticQueue.empty()) {
        delete mira->TacticQueue.back();
        mira->TacticQueue.pop_back();
    }
    // A tactic she is already carrying out is listed beside the queued ones, so the expected
    // counts are 3 or 2 plus this 0 or 1.
    const size_t current = mira->CurrentTactic ? 1 : 0;
    // Queued in neither rising nor falling order, so sorting by money has to move rows.
    const int32_t money[] = {999, 1500, 1234};
    for (int32_t m : money) {
        Tactic* t = data->CreateTacticByDisplayName("Mass Protest");
        ASSERT_NE(t, nullptr);
        mira->AddTactic(t);
        ASSERT_EQ(mira->TacticQueue.back(), t);
        // Set last, so that neither creating nor queuing the tactic can replace the test's amount.
        t->Allocated_Money = m;
    }

    InGameRoot::Get()->SwitchView(TacticsQueue::kViewIndex, true);
    TacticsQueue* queue = TacticsQueue::GetShown();
    ASSERT_NE(queue, nullptr);
    // GetShown() gives the queue now in view; it is refreshed by hand because no frame is run
    // before its rows are read.
    queue->Refresh();
    EXPECT_GT(queue->GetPortraitCount(), 0);

    // By starting day, latest first; equal days in collection order.
    const auto& rows = queue->GetRows();
    ASSERT_GE(rows.size(), 3u);
    // Compares neighbours over the whole list, other characters' rows included. Equal days are
    // allowed.
    for (size_t i = 1; i < rows.size(); ++i)
        EXPECT_GE(rows[i - 1].day, rows[i].day);
    std::vector<Tactic*> listed = QueueRowsOf(*queue, mira);
    ASSERT_EQ(listed.size(), 3 + current);

    // By money: 1500, 1234, 999 (numbers, not text).
    Press(*queue, TacticsQueue::kSortMoneyId);
    std::vector<int32_t> order;
    for (Tactic* t : QueueRowsOf(*queue, mira)) {
        // The current tactic's money comes from the game and not from the test, so it is left out
        // of the comparison.
        if (t != mira->CurrentTactic)
            order.push_back(t->Allocated_Money);
    }
    EXPECT_EQ(order, (std::vector<int32_t>{1500, 1234, 999}));

    // The first moved earlier and the last moved later stay; a middle one moves.
    const std::vector<Tactic*> before = mira->TacticQueue;
    // The row is selected anew before each command, by its tactic and not by its place. The list
    // is now sorted by money, while earlier and later change the order of mira->TacticQueue, so a
    // place in one is not a place in the other.
    SelectQueueRow(*queue, before.front());
    EXPECT_FALSE(Disabled(*queue, TacticsQueue::kCancelId));
    Press(*queue, TacticsQueue::kEarlierId);
    EXPECT_EQ(mira->TacticQueue, before);
    SelectQueueRow(*queue, before.back());
    Press(*queue, TacticsQueue::kLaterId);
    EXPECT_EQ(mira->TacticQueue, before);
    SelectQueueRow(*queue, before[1]);
    Press(*queue, TacticsQueue::kEarlierId);
    // The second tactic changed places with the first, and the third stayed where it was.
    EXPECT_EQ(mira->TacticQueue, (std::vector<Tactic*>{before[1], before[0], before[2]}));

    // The current tactic: no cancel, no moving.
    if (mira->CurrentTactic) {
        SelectQueueRow(*queue, mira->CurrentTactic);
        EXPECT_TRUE(Disabled(*queue, TacticsQueue::kCancelId));
        EXPECT_TRUE(Disabled(*queue, TacticsQueue::kEarlierId));
    }

    // Cancel removes the selected queued tactic.
    SelectQueueRow(*queue, before[2]);
    Press(*queue, TacticsQueue::kCancelId);
    // before[2] is gone from the queue, so from here on the test uses the other two pointers.
    EXPECT_EQ(mira->TacticQueue, (std::vector<Tactic*>{before[1], before[0]}));
    EXPECT_EQ(QueueRowsOf(*queue, mira).size(), 2 + current);

    // Copy fills the record; a dead coordinator's tactic is not copied.
    CTacticUnderConstruction& record = data->TacticUnderConstruction;
    record.Reset();
    SelectQueueRow(*queue, before[0]);
    Press(*queue, TacticsQueue::kCopyId);
    EXPECT_EQ(record.selectedCharacter, mira);
    EXPECT_EQ(record.selectedTactic, "Mass Protest");
    // Travel is not copied but starts at 0.
    EXPECT_EQ(record.numDaysTravel, 0);
    record.Reset();
    const int32_t status = mira->Status;
    // Status 10 is one of those barred from copying. The old value is kept and put back, because
    // the parts below still use Mira.
    mira->Status = 10;
    queue->Refresh();
    SelectQueueRow(*queue, before[0]);
    EXPECT_TRUE(Disabled(*queue, TacticsQueue::kCopyId));
    // Pressed although the button is disabled: Press goes straight to the command, so this shows
    // that the command itself refuses too.
    Press(*queue, TacticsQueue::kCopyId);
    EXPECT_EQ(record.selectedCharacter, nullptr);
    mira->Status = status;

    // Pages wrap forwards and stop at 0 backwards.
    TacticsQueueView& view = *queue->GetView();
    Press(*queue, TacticsQueue::kPreviousPageId);
    EXPECT_EQ(view.m_page, 0);
    // Whole division gives the number of the last page. With 25 characters and 10 to a page, for
    // example, it is 2, and the pages are 0, 1 and 2. One press more leads back to 0.
    const int32_t pages = static_cast<int32_t>(data->Characters.size()) / TacticsQueue::kPortraitsPerPage;
    for (int32_t i = 0; i < pages; ++i)
        Press(*queue, TacticsQueue::kNextPageId);
    EXPECT_EQ(view.m_page, pages);
    Press(*queue, TacticsQueue::kNextPageId);
    EXPECT_EQ(view.m_page, 0);

    // The filters: a character toggled off, then both kinds off.
    Send(*queue, CharacterPortrait::kSelectionIdBase + miraIndex, 1);
    EXPECT_FALSE(mira->ShowInTacticsQueue);
    EXPECT_TRUE(QueueRowsOf(*queue, mira).empty());
    // Show all has to bring the character back, or the tactic submitted at the end would not be
    // listed.
    Press(*queue, TacticsQueue::kShowAllId);
    EXPECT_TRUE(mira->ShowInTacticsQueue);
    Press(*queue, TacticsQueue::kOngoingId);
    EXPECT_FALSE(view.m_showOngoing);
    // Completed tactics are not shown at this point, so with the ongoing ones off there is no kind
    // left to list.
    EXPECT_TRUE(queue->GetRows().empty());

    // A submitted tactic shows in the queue at once.
    Press(*queue, TacticsQueue::kOngoingId);
    // Counted after the ongoing rows are back on, so the only difference left to measure is the
    // submitted tactic.
    const size_t listedBefore = queue->GetRows().size();
    record.selectedCharacter = mira;
    record.selectedTacticFromMasterList = data->FindTacticPrototype("Mass Protest");
    record.selectedTactic = "Mass Protest";
    record.targetBuilding = data->FindBuilding("Vellamar University");
    PaneHostScreen* host = InGameRoot::Get()->GetPaneHost();
    auto* assembly = dynamic_cast<TacticAssembly*>(host->GetPaneByNumber(TacticAssembly::kPaneNumber));
    ASSERT_NE(assembly, nullptr);
    // Called without a Refresh of the queue after it: submitting has to bring the list up to date
    // by itself.
    assembly->SubmitTactic();
    EXPECT_EQ(queue->GetRows().size(), listedBefore + 1);
    record.Reset();
}

// Tests the survey's small rules at the edges of their steps, where a wrong comparison would show.
TEST(SurveyRules, BandsDifficultyAndIllegality)
{
    struct BandCase {
        int32_t value, band;
    };
    // 4 and 6 are the ends of the middle band, and 3 and 7 the first values outside it.
    for (const BandCase& c : {BandCase{7, 1}, BandCase{6, 0}, BandCase{4, 0}, BandCase{3, -1}, BandCase{10, 1}})
        EXPECT_EQ(SurveyBand(c.value), c.band) << c.value;

    struct DifficultyCase {
        int32_t d, weak, strong;
    };
    // Each step is tested on both sides: 21 gives -4 and 20 gives -2 or -1. The columns are for
    // weaker and stronger will. They agree at both ends and in the middle band from 8 to 12, and
    // in between the stronger will is one higher.
    const DifficultyCase table[] = {{25, -4, -4}, {21, -4, -4}, {20, -2, -1}, {17, -2, -1}, {16, -1, 0},
                                    {13, -1, 0},  {12, 0, 0},   {8, 0, 0},    {7, 1, 2},    {4, 1, 2},
                                    {3, 2, 3},    {1, 2, 3},    {0, 4, 4},    {-3, 4, 4}};
    for (const DifficultyCase& c : table) {
        EXPECT_EQ(SurveyDifficultyLevel(c.d, false), c.weak) << c.d;  // Will 6
        EXPECT_EQ(SurveyDifficultyLevel(c.d, true), c.strong) << c.d;  // Will 7
    }
    // A legal tactic gives 0. For an illegal one the second argument decides: 3 gives -2 and 4
    // gives -1.
    EXPECT_EQ(SurveyIllegality(false, 1), 0);
    EXPECT_EQ(SurveyIllegality(true, 3), -2);
    EXPECT_EQ(SurveyIllegality(true, 4), -1);
}

// An answer from -2 to 2 is found in the pattern at index answer + 2. A tactic or question without
// a pattern reads as 0, and the sum of the factors is held between -2 and 2.
TEST(SurveyRules, MissingPatternsReadZeroAndViewsClamp)
{
    std::map<int32_t, OpinionPattern> patterns;
    OpinionPattern p;
    // Fills the five answers with -20, -10, 0, 10 and 20, so each value tells which index was
    // read.
    for (int i = 0; i < OpinionPattern::kNumAnswers; ++i)
        p.m_pattern[i] = i * 10 - 20;
    patterns[3] = p;
    EXPECT_EQ(SurveyPatternValue(patterns, 3, -2), -20);
    EXPECT_EQ(SurveyPatternValue(patterns, 3, 2), 20);
    // The map has an entry for 3 alone, so 4 and 0 have no pattern, and the result is 0.
    EXPECT_EQ(SurveyPatternValue(patterns, 4, 2), 0);
    EXPECT_EQ(SurveyPatternValue(patterns, 0, 1), 0);
    // The unset factors add nothing, so the view is difficulty plus culture: 4 + 2 = 6 is held at
    // 2, -4 + 2 = -2 is kept, and -4 + 4 = 0.
    SurveyFactors f;
    f.difficulty = 4;
    f.culture = 2;
    EXPECT_EQ(SurveyView(f), 2);
    f.difficulty = -4;
    EXPECT_EQ(SurveyView(f), -2);
    f.culture = 4;
    EXPECT_EQ(SurveyView(f), 0);
}

namespace {

// Leaves just the keys, in the order the reasons are given, so the tests do not depend on the
// wording of the texts.
std::vector<std::string> SurveyKeys(const SurveyFactors& f, int32_t view)
{
    std::vector<std::string> out;
    for (const SurveyReason& r : SurveyReasons(f, view))
        out.push_back(r.key);
    return out;
}

}  // namespace

// Fixes which reasons are given for a view and in which order. The view is passed in and not
// worked out from the factors, so a row can pair factors and view freely.
TEST(SurveyRules, ReasonsBySignOfTheView)
{
    struct ReasonCase {
        const char* what;
        SurveyFactors f;
        int32_t view;
        std::vector<std::string> keys;
    };
    SurveyFactors easy;
    easy.difficulty = 4;
    easy.culture = 1;
    easy.training = 1;
    // A copy taken after `easy` is filled, so the two rows differ in illegality alone.
    SurveyFactors easyIllegal = easy;
    easyIllegal.illegal = true;
    SurveyFactors hard;
    hard.difficulty = -2;
    hard.enthusiasm = -1;
    hard.preparation = -1;
    hard.illegal = true;
    SurveyFactors wavering;
    wavering.difficulty = -1;
    wavering.strongWill = true;
    wavering.illegal = true;
    // Level difficulty, two factors for, two against, and illegal. The first three of the four
    // factors are named; the preparation no longer finds a place.
    SurveyFactors level;
    level.difficulty = 0;
    level.culture = 2;
    level.skills = 1;
    level.civic = -1;
    level.preparation = -1;
    level.illegal = true;
    // For a view other than 0 there are at most three lines here, and illegality is named when one
    // is free: `wavering` has one line before it and gets it, `easyIllegal` and `hard` already
    // have three and do not. For view 0 it is added even as a fourth line. Factors left at their
    // defaults give the one line that says there is no opinion.
    const ReasonCase cases[] = {
        {"easy", easy, 2, {"UI_SURVEY_CERTAIN", "UI_SURVEY_LIKE_TARGET", "UI_SURVEY_ENOUGH_TRAINING"}},
        {"illegal needs a free place", easyIllegal, 1,
         {"UI_SURVEY_CERTAIN", "UI_SURVEY_LIKE_TARGET", "UI_SURVEY_ENOUGH_TRAINING"}},
        {"hard, three earlier lines", hard, -2,
         {"UI_SURVEY_VERY_DIFFICULT", "UI_SURVEY_NOT_ENTHUSIASTIC", "UI_SURVEY_NOT_ENOUGH_PREP"}},
        {"wavering strong will", wavering, -1, {"UI_SURVEY_BE_A_MAN", "UI_SURVEY_ILLEGAL_TACTIC"}},
        {"view 0 names illegality as a fourth line", level, 0,
         {"UI_SURVEY_LIKE_TARGET", "UI_SURVEY_HAS_ONE_SKILL", "UI_SURVEY_BAD_CIVIC_DUTY",
          "UI_SURVEY_ILLEGAL_TACTIC"}},
        {"no opinion", SurveyFactors{}, 0, {"UI_SURVEY_NO_OPINION"}},
    };
    for (const ReasonCase& c : cases)
        EXPECT_EQ(SurveyKeys(c.f, c.view), c.keys) << c.what;
    // The same factors and the same view give a different key once strongWill is set, so the will
    // chooses the wording.
    SurveyFactors likely;
    likely.difficulty = 2;
    EXPECT_EQ(SurveyKeys(likely, 1), std::vector<std::string>{"UI_SURVEY_TAKE_ADVANTAGE"});
    likely.strongWill = true;
    EXPECT_EQ(SurveyKeys(likely, 1), std::vector<std::string>{"UI_SURVEY_LIKELY"});
}

// The first %s is replaced by the name and a line break is added; everything else is copied as it
// stands. A percent sign in the name or in the text therefore stays text: "Ada %d" is not read as
// a format, nor are "%n" and "100% sure". A printf call would look for arguments that are not
// there.
TEST(SurveyRules, ReasonTextIsNoFormat)
{
    EXPECT_EQ(FormatSurveyText("%s likes the target", "Ada %d"), "Ada %d likes the target\n");
    EXPECT_EQ(FormatSurveyText("100% sure, %s", "Ada"), "100% sure, Ada\n");
    EXPECT_EQ(FormatSurveyText("%n %x", "Ada"), "%n %x\n");
    EXPECT_EQ(FormatSurveyText("%s and %s", "Ada"), "Ada and %s\n");
}

// Pins the picture row that stands for the movement's opinion, from the numbers of those for,
// undecided and against.
TEST(SurveyRules, IconVerdict)
{
    struct IconCase {
        int32_t p, z, n, top;
    };
    // The largest group decides: 196 for, 155 undecided, 115 against. A tie of two for the lead
    // gives 155, also between for and against as in {2, 1, 2}. When all three are equal, or nobody
    // was asked, it is 115.
    const IconCase table[] = {{3, 1, 1, 196}, {1, 3, 1, 155}, {1, 1, 3, 115}, {2, 2, 1, 155},
                              {1, 2, 2, 155}, {2, 1, 2, 155}, {1, 1, 1, 115}, {0, 0, 0, 115}};
    for (const IconCase& c : table)
        EXPECT_EQ(SurveyIconTop(c.p, c.z, c.n), c.top) << c.p << " " << c.z << " " << c.n;
}

// Asks each member first directly through SurveyScreen, then checks the icon on the strip, the
// pop-up list and the submission from the pop-up.
TEST(TacticsGame, SurveyAssessesTheMovement)
{
    HeadlessGame game(TacticGameOptions());
    ASSERT_TRUE(EnterTacticSample(game));
    GameData* data = GameData::GetCurrent();
    CTacticUnderConstruction& record = data->TacticUnderConstruction;
    record.Reset();
    const int32_t mira = data->FindCharacterWithIndex("Mira Solvane");
    ASSERT_GE(mira, 0);
    std::string reasons;
    EXPECT_EQ(SurveyScreen::AssessCharacter(mira, *data, reasons), 0);  // nothing chosen
    EXPECT_EQ(reasons, "");
    record.selectedCharacter = data->Characters[static_cast<size_t>(mira)];
    record.selectedTacticFromMasterList = data->FindTacticPrototype("Mass Protest");
    record.selectedTactic = "Mass Protest";
    record.targetBuilding = data->FindBuilding("Vellamar University");
    ASSERT_TRUE(IsTacticUnderConstructionReady(record));
    // Counted here by the rule itself, and compared with the number of rows in the pop-up further
    // down.
    int32_t surveyed = 0;
    for (size_t i = 0; i < data->Characters.size(); ++i) {
        const auto index = static_cast<int32_t>(i);
        if (!SurveyScreen::IsSurveyed(*data, index)) {
            // Someone who is not asked has to have a reason for it: another alliance, or a status
            // of 0 or above 3.
            EXPECT_TRUE(data->Characters[i]->Allegiance != data->ActiveAlliance ||
                        data->Characters[i]->Status == 0 || data->Characters[i]->Status > 3);
            continue;
        }
        ++surveyed;
        // Emptied before each call, so the checks that follow see this character's reasons alone.
        reasons.clear();
        const int32_t view = SurveyScreen::AssessCharacter(index, *data, reasons);
        EXPECT_GE(view, -2);
        EXPECT_LE(view, 2);
        EXPECT_FALSE(reasons.empty());
        // Single lines end with a line break, as FormatLine shows below, but the joined text must
        // not.
        EXPECT_NE(reasons.back(), '\n');
    }
    EXPECT_GT(surveyed, 0);
    PaneHostScreen* host = InGameRoot::Get()->GetPaneHost();
    auto* assembly = dynamic_cast<TacticAssembly*>(host->GetPaneByNumber(TacticAssembly::kPaneNumber));
    ASSERT_NE(assembly, nullptr);
    assembly->Refresh();
    // These are the three values SurveyIconTop can give in the table of its own test.
    EXPECT_TRUE(assembly->surveyRow == 115.0f || assembly->surveyRow == 155.0f || assembly->surveyRow == 196.0f)
        << assembly->surveyRow;
    EXPECT_EQ(SurveyScreen::FormatLine("UI_SURVEY_NO_OPINION", ""), "I have no opinion.\n");

    // The pop-up lists everyone asked, best view first.
    assembly->UpdateAt(0.0);
    Press(*assembly, TacticAssembly::kSurveyId);
    ASSERT_TRUE(host->IsPaneShown(SurveyScreen::kPaneNumber));
    auto& survey = dynamic_cast<SurveyScreen&>(*host->GetPaneByNumber(SurveyScreen::kPaneNumber));
    ASSERT_EQ(survey.GetRowCount(), surveyed);
    // The order of this list is the rank: 0 is the best view and 4 the worst.
    const std::vector<std::string> views = {"Strongly for", "For", "Undecided", "Against", "Strongly against"};
    size_t last = 0;
    for (int32_t r = 0; r < survey.GetRowCount(); ++r) {
        const std::string text = survey.GetRowButton(r)->GetText();
        // A row's text is the name, a line break and the view. Without a break, find gives npos,
        // npos + 1 is 0, and the whole text is looked up; it is then not among the views, and the
        // ASSERT below fails.
        const std::string view = text.substr(text.find('\n') + 1);
        const size_t rank = static_cast<size_t>(std::find(views.begin(), views.end(), view) - views.begin());
        ASSERT_LT(rank, views.size()) << text;
        // Ranks may repeat but must not fall, which is what "best first" means for many people and
        // five views.
        EXPECT_GE(rank, last) << text;
        last = rank;
        EXPECT_NE(std::string(survey.GetRowButton(r)->GetToolTipText()), "");
    }
    EXPECT_TRUE(survey.GetLayout().GetControlById(SurveyScreen::kEmptyId)->m_state & GBUI_STATE_HIDDEN);
    // Submit from the survey queues the tactic and closes it.
    Character* actor = record.selectedCharacter;
    // Taken before the press, because submitting empties the record.
    const size_t queued = actor->TacticQueue.size();
    Press(survey, SurveyScreen::kSubmitId);
    EXPECT_FALSE(host->IsPaneShown(SurveyScreen::kPaneNumber));
    EXPECT_EQ(actor->TacticQueue.size(), queued + 1);
    EXPECT_EQ(record.selectedCharacter, nullptr);
    // With nothing ready, nobody is asked and the empty line shows.
    host->ShowPane(true, SurveyScreen::kPaneNumber);
    // The submission has just emptied the record, so reopening the survey is the case with nothing
    // to ask about.
    EXPECT_EQ(survey.GetRowCount(), 0);
    EXPECT_FALSE(survey.GetLayout().GetControlById(SurveyScreen::kEmptyId)->m_state & GBUI_STATE_HIDDEN);
    Press(survey, SurveyScreen::kCloseId);
    EXPECT_FALSE(host->IsPaneShown(SurveyScreen::kPaneNumber));
    record.Reset();
}

// A pass over many characters works the tactic's terms out once; each view
// and its reasons, and the assembly's icon, are what one character at a time
// gives, for every tactic and with a character, a building or no target.
TEST(TacticsGame, SurveyPassMatchesOneAtATime)
{
    // For each prototype and three kinds of target, compares the views worked out one by one with
    // those that share one set of terms, and the icon on the strip with the counts of these views.
    HeadlessGame game(TacticGameOptions());
    ASSERT_TRUE(EnterTacticSample(game));
    GameData* data = GameData::GetCurrent();
    CTacticUnderConstruction& record = data->TacticUnderConstruction;
    record.Reset();
    const int32_t mira = data->FindCharacterWithIndex("Mira Solvane");
    ASSERT_GE(mira, 0);
    auto* assembly = dynamic_cast<TacticAssembly*>(
        InGameRoot::Get()->GetPaneHost()->GetPaneByNumber(TacticAssembly::kPaneNumber));
    ASSERT_NE(assembly, nullptr);
    // Ends with the last character outside the active alliance; which one it is does not matter to
    // the comparison.
    Character* regimeSide = nullptr;
    for (Character* c : data->Characters) {
        if (c && c->Allegiance != data->ActiveAlliance)
            regimeSide = c;
    }
    ASSERT_NE(regimeSide, nullptr);
    // A completed success of the movement's lowers some tactics' difficulty.
    Tactic done;
    done.bSucceeded = true;
    done.Visibility = 2;
    done.DateFinished = data->DayCount;
    // The list now holds a pointer to a local variable, so the entry is taken out again at the end
    // of the test, before `done` goes out of scope.
    data->Characters[static_cast<size_t>(mira)]->CompletedTactics.push_back(&done);
    int32_t assessed = 0, iconsChecked = 0;
    for (Tactic* prototype : data->TacticPrototypes) {
        // 0 stands for no target, 1 for a character and 2 for a building.
        for (int target = 0; target < 3; ++target) {
            record.Reset();
            record.selectedCharacter = data->Characters[static_cast<size_t>(mira)];
            record.selectedTacticFromMasterList = prototype;
            record.selectedTactic = prototype->DisplayName;
            // Gives 0, 3 and 6 days of preparation, so the views are compared with differing
            // preparation too.
            record.numDaysPrep = target * 3;
            if (target == 1)
                record.targetCharacter = regimeSide;
            else if (target == 2)
                record.targetBuilding = data->FindBuilding("Vellamar University");
            // Refresh works the record's days out first: the views are
            // compared on the record it leaves.
            assembly->surveyRow = 0.0f;
            // The row was just set to 0, which is none of the three icon values, so the value
            // compared below has to come from this call.
            assembly->Refresh();
            // Worked out after Refresh and once for the whole pass; the loop uses the same terms
            // for each character.
            const SurveyTacticTerms terms = SurveyScreen::AssessTactic(*data);
            int32_t favour = 0, neutral = 0, against = 0;
            for (size_t i = 0; i < data->Characters.size(); ++i) {
                const auto index = static_cast<int32_t>(i);
                if (!SurveyScreen::IsSurveyed(*data, index))
                    continue;
                std::string alone, shared;
                const int32_t view = SurveyScreen::AssessCharacter(index, *data, alone);
                // The call with shared terms must give the same view and, on the next line, the
                // same reasons to the letter.
                ASSERT_EQ(SurveyScreen::AssessCharacter(index, *data, terms, &shared), view) << prototype->DisplayName;
                ASSERT_EQ(shared, alone) << prototype->DisplayName;
                // A null pointer means that the caller wants no reasons; the view must not depend
                // on it.
                ASSERT_EQ(SurveyScreen::AssessCharacter(index, *data, terms, nullptr), view);
                (view > 0 ? favour : view < 0 ? against : neutral) += 1;
                ++assessed;
            }
            // The icon is compared only for a record that is ready to submit. The two counters
            // after the loops show that views and icons were really compared.
            if (IsTacticUnderConstructionReady(record)) {
                EXPECT_EQ(assembly->surveyRow, static_cast<float>(SurveyIconTop(favour, neutral, against)))
                    << prototype->DisplayName;
                ++iconsChecked;
            }
        }
    }
    EXPECT_GT(assessed, 0);
    EXPECT_GT(iconsChecked, 0);
    data->Characters[static_cast<size_t>(mira)]->CompletedTactics.pop_back();
    record.Reset();
}

// Builds a small game by hand, without screens, to pin which completed tactics the queue still
// lists and when their first day is written as "N/A".
TEST(TacticsQueueRows, RetentionStopsAtTheFirstOldTacticAndDatesShowNA)
{
    GameData game;
    PoliticalOrg movement, regime;
    movement.IsGovernment = false;
    game.ActiveAlliance = &movement;
    game.DayCount = 200;
    auto* c = new Character();
    c->Name = "Ada Lind";
    c->Allegiance = &movement;
    game.Characters.push_back(c);
    // The tactics are locals that the character's list only points to, which is why the list is
    // cleared on the last line, before they go.
    Tactic oldest, tooOld, kept, recent, regimeOwn;
    for (Tactic* t : {&oldest, &tooOld, &kept, &recent, &regimeOwn}) {
        t->my_SourceCharacter = c;
        t->my_Alliance = &movement;
        t->DisplayName = "Vigil";
    }
    regimeOwn.my_Alliance = &regime;
    oldest.StartingDay = 190;  // recent, but behind the first too-old one
    tooOld.StartingDay = 100;
    kept.StartingDay = 185;
    recent.StartingDay = 195;
    regimeOwn.StartingDay = 10;  // skipped, not a stop
    // The list is read from its end. On day 200 with 30 days kept, the limit is day 170: `recent`
    // (195) is listed, `regimeOwn` is skipped as another alliance's, `kept` (185) is listed, and
    // `tooOld` (100) ends the walk. `oldest` (190) would be new enough but is not reached.
    c->CompletedTactics = {&oldest, &tooOld, &kept, &regimeOwn, &recent};
    TacticsQueueView state;
    state.m_showCompleted = true;
    state.m_showOngoing = false;
    std::vector<TacticsQueue::Row> rows = TacticsQueue::CollectRows(game, state, 30);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].tactic, &recent);
    EXPECT_EQ(rows[1].tactic, &kept);
    EXPECT_EQ(rows[0].kind, TacticsQueue::kCompleted);
    state.m_showCompleted = false;
    // With both kinds switched off nothing is listed, although the character still has completed
    // tactics.
    EXPECT_TRUE(TacticsQueue::CollectRows(game, state, 30).empty());

    game.StartDate = sDate(1, 3, 2020);
    // The end, day 180, lies before the start, day 185, so there is no sensible first day to show.
    // With day 186 below there is one.
    kept.EndingDay = 180;
    EXPECT_EQ(TacticsQueue::FormatDates(game, kept).rfind("N/A         - ", 0), 0u);
    kept.EndingDay = 186;
    EXPECT_EQ(TacticsQueue::FormatDates(game, kept).find("N/A"), std::string::npos);
    // Completed, it is dated by its record: ended before it started, it has
    // no first day.
    kept.DateStarted = 0;
    // With the kind kCompleted the dates come from DateStarted and DateFinished, not from the
    // planned days. A DateStarted of 0 gives "N/A"; one equal to the finishing day is a tactic of
    // a single day and is dated.
    kept.DateFinished = 186;
    EXPECT_EQ(TacticsQueue::FormatDates(game, kept, TacticsQueue::kCompleted).rfind("N/A         - ", 0), 0u);
    kept.DateStarted = 186;
    EXPECT_EQ(TacticsQueue::FormatDates(game, kept, TacticsQueue::kCompleted).find("N/A"), std::string::npos);
    c->CompletedTactics.clear();
}

// Compares the survey pop-up with a stored picture and then looks at single places, so that a
// failure also tells which part of the pop-up is wrong.
TEST(TacticsGame, SurveyAsDrawn)
{
    HeadlessGame::Options options = TacticGameOptions();
    options.backend = platform::d3d9::Backend::OpenGL;
    HeadlessGame game(options);
    ASSERT_TRUE(EnterTacticSample(game));
    GameData* data = GameData::GetCurrent();
    CTacticUnderConstruction& record = data->TacticUnderConstruction;
    const int32_t mira = data->FindCharacterWithIndex("Mira Solvane");
    ASSERT_GE(mira, 0);
    record.selectedCharacter = data->Characters[static_cast<size_t>(mira)];
    record.selectedTacticFromMasterList = data->FindTacticPrototype("Mass Protest");
    record.selectedTactic = "Mass Protest";
    record.targetBuilding = data->FindBuilding("Vellamar University");
    PaneHostScreen* host = InGameRoot::Get()->GetPaneHost();
    // The survey is opened from the tactic strip, with the estimate closed;
    // over the national map, which stands still (the city's people move).
    gbuiEvent close;
    close.m_code = 1;
    close.m_controlId = 135;
    host->GetPaneByNumber(49)->OnCommand(close);
    // The view is changed before the survey opens, since moving people behind it would make the
    // picture differ from run to run.
    InGameRoot::Get()->SwitchView(InGameRoot::kNationalMapView, false);
    game.Frames(2);
    host->ShowPane(true, SurveyScreen::kPaneNumber);
    game.Frames(2);
    const std::filesystem::path shot = game.Folder() / "survey.png";
    platform::d3d9::RgbaImage image;
    ASSERT_TRUE(game.Shot(shot.string()) && platform::d3d9::ReadPng(shot.string(), &image));
    // Compares the whole picture; the pixel checks below do not depend on the stored one.
    EXPECT_TRUE(fakes::MatchesGolden("tactics_survey", image));
    // The light panel, a row's button and the submit button.
    EXPECT_TRUE(ui_test::PixelNear(image, 210, 300, 242, 240, 230));
    EXPECT_TRUE(ui_test::PixelNear(image, 400, 220, 115, 77, 31));
    EXPECT_TRUE(ui_test::PixelNear(image, 300, 450, 115, 77, 31));
    // The rows' scroll bar: its brown thumb at the top, its grey track below.
    EXPECT_TRUE(ui_test::PixelNear(image, 567, 120, 115, 77, 31));
    EXPECT_TRUE(ui_test::PixelNear(image, 567, 300, 64, 69, 84));
    // The title is dark on the light panel, and no focus outline stands at
    // the panel's corner.
    EXPECT_GT(ui_test::DarkPixels(image, 226, 34, 292, 56, 100), 60);
    EXPECT_EQ(ui_test::DarkPixels(image, 200, 20, 215, 60, 100), 0);
    record.Reset();
}

// Sorting has to be stable: rows with equal keys stay as they were collected, which is character
// by character, the current tactic before the queued ones.
TEST(TacticsQueueRows, EqualKeysKeepCollectionOrder)
{
    GameData game;
    PoliticalOrg movement;
    game.ActiveAlliance = &movement;
    auto* first = new Character();
    auto* second = new Character();
    for (Character* c : {first, second}) {
        c->Allegiance = &movement;
        game.Characters.push_back(c);
    }
    // The names are given against the order of the characters, so sorting by coordinator has to
    // turn the two groups round while sorting by another column leaves them.
    first->Name = "Zora Vell";
    second->Name = "Ada Lind";
    Tactic a, b, c, d;
    for (Tactic* t : {&a, &b, &c, &d}) {
        t->DisplayName = "Vigil";
        t->StartingDay = 12;
    }
    a.my_SourceCharacter = b.my_SourceCharacter = first;
    c.my_SourceCharacter = d.my_SourceCharacter = second;
    first->TacticQueue = {&a, &b};
    second->CurrentTactic = &c;
    second->TacticQueue = {&d};
    TacticsQueueView state;
    // Same name, same starting day, same money: every key ties.
    for (int32_t kind : {0, 1, 3, 4}) {
        // The four kinds other than the coordinator, for which all four rows have the same key
        // here.
        state.m_sortKind = kind;
        const std::vector<TacticsQueue::Row> rows = TacticsQueue::CollectRows(game, state, 30);
        std::vector<const Tactic*> order;
        for (const auto& row : rows)
            order.push_back(row.tactic);
        EXPECT_EQ(order, (std::vector<const Tactic*>{&a, &b, &c, &d})) << kind;
    }
    // By coordinator the second character's rows come first, still in order.
    state.m_sortKind = 2;
    const std::vector<TacticsQueue::Row> rows = TacticsQueue::CollectRows(game, state, 30);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].tactic, &c);
    EXPECT_EQ(rows[0].kind, TacticsQueue::kCurrent);
    EXPECT_EQ(rows[1].tactic, &d);
    EXPECT_EQ(rows[2].tactic, &a);
    EXPECT_EQ(rows[3].tactic, &b);
    // The tactics are locals of this test, so the characters must let go of them before it ends.
    first->TacticQueue.clear();
    second->TacticQueue.clear();
    second->CurrentTactic = nullptr;
}

// The thumb's share is one part in the number of pages, 1 / 4 = 0.25 for four. For 1, 0 or a
// negative number it is the whole bar.
TEST(TacticsQueueRows, PageThumbNeverDividesByZero)
{
    struct Case {
        int32_t pages;
        float share;
    };
    for (const Case& c : {Case{0, 1.0f}, Case{-1, 1.0f}, Case{1, 1.0f}, Case{4, 0.25f}})
        EXPECT_FLOAT_EQ(TacticsQueue::PageThumbShare(c.pages), c.share) << c.pages;
}

// Checks the drawn queue screen against a stored picture and single places, and then the commands
// when no row is selected.
TEST(TacticsGame, TacticsQueueAsDrawnAndCommandsWithoutSelection)
{
    HeadlessGame::Options options = TacticGameOptions();
    options.backend = platform::d3d9::Backend::OpenGL;
    HeadlessGame game(options);
    ASSERT_TRUE(EnterTacticSample(game));
    GameData* data = GameData::GetCurrent();
    const int32_t miraIndex = data->FindCharacterWithIndex("Mira Solvane");
    ASSERT_GE(miraIndex, 0);
    Character* mira = data->Characters[static_cast<size_t>(miraIndex)];
    // Two amounts that differ, set after AddTactic, so the two rows can be told apart by their
    // money.
    for (int32_t money : {1500, 999}) {
        Tactic* t = data->CreateTacticByDisplayName("Mass Protest");
        ASSERT_NE(t, nullptr);
        mira->AddTactic(t);
        t->Allocated_Money = money;
        t->TargetBuilding = data->FindBuilding("Vellamar University");
    }
    InGameRoot::Get()->SwitchView(TacticsQueue::kViewIndex, true);
    TacticsQueue* queue = TacticsQueue::GetShown();
    ASSERT_NE(queue, nullptr);
    queue->Refresh();
    game.Frames(2);
    // The funds warning opens the message pane by itself: closed, the
    // queue is in view.
    InGameRoot::Get()->GetPaneHost()->ShowPane(false, UnifiedMessagePane::kPaneNumber);
    // One more frame, so that the picture is taken without the pane that was just closed.
    game.Frames(1);
    const std::filesystem::path shot = game.Folder() / "queue.png";
    platform::d3d9::RgbaImage image;
    ASSERT_TRUE(game.Shot(shot.string()) && platform::d3d9::ReadPng(shot.string(), &image));
    EXPECT_TRUE(fakes::MatchesGolden("tactics_queue", image));
    // Two faces of the first page, the page bar's thumb, the end of the first
    // row's dates, the second row's coordinator under its header and the end
    // of "Discontinue", dimmed: the chosen row is queued, and a queued tactic
    // cannot be discontinued.
    EXPECT_TRUE(ui_test::PixelNear(image, 82, 100, 230, 200, 170));
    EXPECT_TRUE(ui_test::PixelNear(image, 182, 100, 230, 200, 170));
    EXPECT_TRUE(ui_test::PixelNear(image, 100, 183, 115, 77, 31));
    EXPECT_TRUE(ui_test::PixelNear(image, 522, 235, 226, 222, 202));
    // Counts the pixels near the text's colour in an area of 115 by 20, with a tolerance of 40 for
    // the soft edges of letters. More than 30 of them means that a name is written there, without
    // tying the test to single letters.
    int coordinator = 0;
    for (int y = 278; y < 298; ++y)
        for (int x = 220; x < 335; ++x)
            coordinator += ui_test::PixelNear(image, x, y, 222, 217, 200, 40) ? 1 : 0;
    EXPECT_GT(coordinator, 30);
    EXPECT_TRUE(ui_test::PixelNear(image, 777, 355, 160, 135, 98));
    // The portraits' panel takes no keys: no focus mark on its blank face
    // before the first portrait.
    int marks = 0;
    // An area of 28 by 28 pixels in which no near-black pixel may stand.
    for (int y = 48; y < 76; ++y)
        for (int x = 16; x < 44; ++x)
            marks += ui_test::PixelNear(image, x, y, 0, 0, 0, 60) ? 1 : 0;
    EXPECT_EQ(marks, 0);
    EXPECT_TRUE(Disabled(*queue, TacticsQueue::kDiscontinueId));
    // Ongoing, on, looks pressed (lit); Completed, off, does not.
    EXPECT_TRUE(ui_test::PixelNear(image, 792, 300, 199, 140, 46));
    EXPECT_TRUE(ui_test::PixelNear(image, 792, 272, 115, 77, 31));

    // A remembered row past the list selects nothing, and then the commands
    // change nothing.
    auto* names =
        dynamic_cast<gbuiScrollableListOfStrings*>(queue->GetLayout().GetControlById(TacticsQueue::kTacticColumnId));
    ASSERT_NE(names, nullptr);
    // Row 1000 lies far past the end of the list. Refresh must not select the last row or the
    // first one instead; an index below 0 means that nothing is selected.
    queue->GetView()->m_selectedRow = 1000;
    queue->Refresh();
    ASSERT_LT(names->GetSelectedIndex(), 0);
    const std::vector<Tactic*> before = mira->TacticQueue;
    CTacticUnderConstruction& record = data->TacticUnderConstruction;
    record.Reset();
    // The four commands that act on the selected row. Each must leave the queue and the record as
    // they are, and must not select a row either, since the next command in the loop would then
    // act on it.
    for (int32_t id : {TacticsQueue::kEarlierId, TacticsQueue::kLaterId, TacticsQueue::kCopyId,
                       TacticsQueue::kCancelId}) {
        Press(*queue, id);
        ASSERT_LT(names->GetSelectedIndex(), 0);
        EXPECT_EQ(mira->TacticQueue, before) << id;
        EXPECT_EQ(record.selectedCharacter, nullptr) << id;
    }
}
