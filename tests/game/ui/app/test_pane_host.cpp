// The pane host: what the factory leaves shown, where a missing layout stops
// it, counting panes, the estimate pages, subjects by name and their history.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Character.h"
#include "GameData.h"
#include "tests/game/ui/GameDataFolder.h"
#include "Group.h"
#include "PaneHost.h"
#include "PlaceholderPane.h"

namespace {

// Builds a host's panes from the layouts in a scoped data folder and checks which are shown, how
// many count as modal and how the subject history moves. A test runs the factory first, since the
// host has no panes before it, then calls the host and reads the result back through ShownPanes or
// SubjectOf. Subjects are found by name in the current game, so the history tests make a game
// current before they show one.
class PaneHostTest : public ::testing::Test {
protected:
    ~PaneHostTest() override
    {
        if (host)
            host->GetViewPart()->Remove();
        GameData::SetCurrent(nullptr);
    }
    // The factory through the host's view part, as the in-game root adds it.
    bool RunFactory()
    {
        host = new PaneHostScreen();
        return host->GetViewPart()->CreatePanes();
    }
    std::vector<int32_t> ShownPanes() const
    {
        std::vector<int32_t> shown;
        // Walks all the slots, including numbers without a pane such as 0 and 67, which must
        // answer as not shown. The result is in ascending order, as the expected lists are.
        for (int32_t n = 0; n < PaneHostScreen::kSlotCount; ++n) {
            if (host->IsPaneShown(n))
                shown.push_back(n);
        }
        return shown;
    }
    const PaneSubject& SubjectOf(int32_t number) const
    {
        // The reference cast throws std::bad_cast if the pane is of a kind that keeps no subject.
        return dynamic_cast<PlaceholderPaneCore&>(*host->GetPaneByNumber(number)).GetSubject();
    }

    ScopedGameDataFolder folder;
    PaneHostScreen* host = nullptr;
};

}  // namespace

TEST_F(PaneHostTest, TheFactoryLeavesFourPanesShownAndNothingCounted)
{
    ASSERT_TRUE(RunFactory());
    EXPECT_EQ(host->GetViewPart()->GetPaneCount(), 65);
    EXPECT_EQ(ShownPanes(), (std::vector<int32_t>{2, 3, 5, 27}));
    EXPECT_EQ(host->GetModalCount(), 0);
    EXPECT_EQ(PaneHostScreen::GetCurrent(), host);
    // Each number's pane has that number as its id, and its table kind.
    EXPECT_NE(dynamic_cast<PopupPane*>(host->GetPaneByNumber(7)), nullptr);
    EXPECT_EQ(dynamic_cast<PopupPane*>(host->GetPaneByNumber(42)), nullptr);
    // The host's number and the view part's id lead to the same object.
    EXPECT_EQ(host->GetPaneByNumber(3), host->GetViewPart()->GetPane(3));
    // Pane 1 is built in code: no layout, and still made.
    ASSERT_NE(host->GetPaneByNumber(1), nullptr);
    EXPECT_EQ(host->GetPaneByNumber(1)->GetLayout().GetRootControl(), nullptr);
}

TEST_F(PaneHostTest, AMissingLayoutStopsTheFactoryThere)
{
    folder.RemoveLayout("PolicyDisplay.uil");  // pane 24
    // The factory still answers true, so success does not prove that all the panes were made; the
    // pane count does.
    EXPECT_TRUE(RunFactory());
    // Panes are made in ascending order: 1 to 23 exist, and 24 and those after it do not. That is
    // why 27, normally left shown, is absent from the list below.
    EXPECT_EQ(host->GetViewPart()->GetPaneCount(), 23);
    EXPECT_NE(host->GetPaneByNumber(23), nullptr);
    EXPECT_EQ(host->GetPaneByNumber(24), nullptr);
    EXPECT_EQ(host->GetPaneByNumber(27), nullptr);
    // Numbers past the last pane have none: showing them does nothing.
    EXPECT_FALSE(host->ShowPane(true, 27));
    EXPECT_EQ(ShownPanes(), (std::vector<int32_t>{2, 3, 5}));
}

TEST_F(PaneHostTest, ShowPaneCountsOnceAndRefusesNumbersOutOfRange)
{
    ASSERT_TRUE(RunFactory());
    struct Case {
        bool show;
        int32_t number;
        // Whether the pane is shown after the call, not whether the call worked: hiding answers
        // false.
        bool answer;
        int32_t count;
    };
    // The rows run in order on one host and build on each other. Pane 36 is counted in the first
    // row and keeps the count at 1 until the sixth hides it.
    const Case cases[] = {
        {true, 36, true, 1},    // counting pane
        {true, 36, true, 1},    // shown twice counts once
        {true, 33, true, 1},    // not counting
        {false, 33, false, 1},  //
        {false, 33, false, 1},  // hiding a hidden pane
        {false, 36, false, 0},  //
        {true, 68, false, 0},   // above 67
        {true, -1, false, 0},   // below 0
        {true, 0, false, 0},    // no pane
        {true, 67, false, 0},   // no pane
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        EXPECT_EQ(host->ShowPane(c.show, c.number), c.answer);
        EXPECT_EQ(host->GetModalCount(), c.count);
    }
    // Hiding empties the pane's queued events.
    GamePane* pane = host->GetPaneByNumber(36);
    host->ShowPane(true, 36);
    pane->GetLayout().GetEventQueue().PushEvent(1, nullptr, 5, 0, 0);
    host->ShowPane(false, 36);
    // An event left in the queue would otherwise be handled the next time the pane is shown.
    EXPECT_EQ(pane->GetLayout().GetEventQueue().GetCount(), 0);
    EXPECT_FALSE(pane->GetLayout().IsShown());
}

TEST_F(PaneHostTest, EstimatePagesAndInformationPanesShowOneAtATime)
{
    ASSERT_TRUE(RunFactory());
    host->ShowEstimate(true);
    EXPECT_EQ(ShownPanes(), (std::vector<int32_t>{2, 3, 5, 27, 49, 50}));
    // Only the page changes: 55 takes the place of 50 while 49 stays, and ShowEstimate(false) then
    // hides both.
    host->ShowEstimatePage(55);
    EXPECT_EQ(ShownPanes(), (std::vector<int32_t>{2, 3, 5, 27, 49, 55}));
    host->ShowEstimate(false);
    EXPECT_EQ(ShownPanes(), (std::vector<int32_t>{2, 3, 5, 27}));
    host->ShowCSIP(9);
    host->ShowCSIP(12);
    EXPECT_EQ(ShownPanes(), (std::vector<int32_t>{2, 3, 5, 12, 27}));
    // Opening 12 closed 9, so the count is 1 and does not add up over the two calls.
    EXPECT_EQ(host->GetModalCount(), 1);
}

namespace {

// The caller owns the returned game. The names are the keys that ShowSubjectByName looks up, so
// they should be distinct.
GameData* MakeGameWithPeople(const std::vector<std::string>& names)
{
    auto* game = new GameData();
    for (const std::string& name : names) {
        auto* c = new Character();
        c->Name = name;
        // Each character is given a pointer back to the game that holds it.
        c->my_GameData = game;
        game->Characters.push_back(c);
    }
    game->GenPublic = new Group();
    game->GenPublic->Name = "General Public";
    return game;
}

}  // namespace

TEST_F(PaneHostTest, SubjectsByNameOpenTheirPaneAndTheHistoryStepsBackAndForward)
{
    std::unique_ptr<GameData> game(MakeGameWithPeople({"A", "B", "C", "D"}));
    GameData::SetCurrent(game.get());
    ASSERT_TRUE(RunFactory());

    host->ShowSubjectByName("General Public");
    EXPECT_TRUE(host->IsPaneShown(8));
    EXPECT_EQ(SubjectOf(8).object, game->GenPublic);
    EXPECT_EQ(SubjectOf(8).kind, 10);

    host->ShowSubjectByName("A");
    host->ShowSubjectByName("B");
    host->ShowSubjectByName("C");
    EXPECT_TRUE(host->IsPaneShown(7));
    // Moving to a subject of another kind closes the pane of the previous one.
    EXPECT_FALSE(host->IsPaneShown(8));
    // The history is General Public, A, B, C with the index at 3; going back moves the index to 2,
    // which is B, and keeps C for going forward.
    host->HistoryBack();
    EXPECT_EQ(SubjectOf(7).name, "B");
    EXPECT_TRUE(host->CanGoForward());
    // A new subject drops whatever lay ahead: C is removed and D takes index 3.
    host->ShowSubjectByName("D");
    EXPECT_FALSE(host->CanGoForward());
    EXPECT_EQ(host->GetHistory(), (std::vector<std::string>{"General Public", "A", "B", "D"}));
    // Already at the newest entry, so the step leaves D in place.
    host->HistoryForward();
    EXPECT_EQ(SubjectOf(7).name, "D");
    host->HistoryBack();
    EXPECT_EQ(SubjectOf(7).name, "B");
    host->HistoryForward();
    EXPECT_EQ(SubjectOf(7).name, "D");
    EXPECT_EQ(host->GetHistoryIndex(), 3);
    EXPECT_FALSE(host->CanGoForward());

    // A name of no kind opens nothing and records nothing.
    host->ShowSubjectByName("Nobody");
    EXPECT_EQ(host->GetHistory().size(), 4u);
    EXPECT_EQ(SubjectOf(7).name, "D");
}

TEST_F(PaneHostTest, BackOnASingleEntryStillRecordsTheNextSubject)
{
    std::unique_ptr<GameData> game(MakeGameWithPeople({"A", "B"}));
    GameData::SetCurrent(game.get());
    ASSERT_TRUE(RunFactory());
    host->ShowSubjectByName("A");
    // There is nothing before A, so the index has to stay at 0; if it moved below, B would not be
    // recorded after A.
    host->HistoryBack();
    host->ShowSubjectByName("B");
    EXPECT_EQ(host->GetHistory(), (std::vector<std::string>{"A", "B"}));
}
