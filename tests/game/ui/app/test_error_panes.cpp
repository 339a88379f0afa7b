// The error panes: queued reports shown one per press of the button, the
// notice pane showing only the message, and the quit flag asking for the
// normal shutdown before any queued report.
#include <gtest/gtest.h>

#include <string>

#include "ErrorPanes.h"
#include "ErrorReporter.h"
#include "tests/game/ui/GameDataFolder.h"
#include "PaneHost.h"
#include "gbuiBasicControl.h"

namespace {

// Drives the error reporter through the real panes of a PaneHostScreen and reads back what they
// show. With a host installed, a report opens pane 40 or the notice pane 41, and a button event
// pushed into that pane's queue closes it, brings up the next queued report or asks for shutdown.
// The report queue, the installed host and the quit hook are process-wide, so the fixture sets
// them up and clears them around each test. The hook is a plain function, which is why its count
// is a global.
int g_quitRequests = 0;
void CountQuitRequest() { ++g_quitRequests; }

class ErrorPanesTest : public ::testing::Test {
protected:
    ErrorPanesTest()
    {
        g_quitRequests = 0;
        SetQuitRequestHook(CountQuitRequest);
        host = new PaneHostScreen();
        // An EXPECT, because the ASSERT macros return from the function and cannot be used in a
        // constructor.
        EXPECT_TRUE(host->GetViewPart()->CreatePanes());
        SetInGamePanes(host);
        DrainQueue();
    }
    ~ErrorPanesTest() override
    {
        DrainQueue();
        // The host is uninstalled before its view part is removed, so no report can be sent to
        // panes that are going away.
        SetInGamePanes(nullptr);
        host->GetViewPart()->Remove();
        SetQuitRequestHook(nullptr);
    }
    // Reports left in the process-wide queue would be shown by a press; they
    // go to the headless message box instead.
    static void DrainQueue()
    {
        IInGamePanes* panes = GetInGamePanes();
        SetInGamePanes(nullptr);
        while (ErrorReporter::Instance()->HasQueuedReports())
            ErrorReporter::Instance()->ReportNextQueued();
        SetInGamePanes(panes);
    }
    // Pane 41 passes this cast too, so the notice pane is also a NotebookPane. A pane of another
    // kind would throw std::bad_cast.
    NotebookPane& Pane(int32_t number) { return dynamic_cast<NotebookPane&>(*host->GetPaneByNumber(number)); }
    std::string Text(int32_t number, int32_t id)
    {
        gbuiBasicControl* c = Pane(number).GetLayout().GetControlById(id);
        return c ? c->GetText() : "<none>";
    }
    void Press(int32_t number, int32_t buttonId)
    {
        // Pushing only stores the event; the pane acts on it when DispatchEvents runs.
        Pane(number).GetLayout().GetEventQueue().PushEvent(1, nullptr, buttonId, 0, 0);
        Pane(number).DispatchEvents();
    }

    // A member, so the layouts are in place before the constructor body creates the panes.
    ScopedGameDataFolder folder;
    PaneHostScreen* host = nullptr;
};

}  // namespace

TEST_F(ErrorPanesTest, QueuedReportsAreShownOnePerPress)
{
    ErrorReporter* reporter = ErrorReporter::Instance();
    reporter->QueueReport("first", "Script", 2, 0, 0);
    reporter->QueueReport("second", "Script", 2, 0, 0);
    reporter->QueueReport("third", "Script", 2, 0, 0);
    // Loading ends: the first is shown.
    reporter->ReportNextQueued();
    // The first two presses each bring up the next report; the third finds the queue empty and
    // closes the pane.
    const char* expected[] = {"first", "second", "third"};
    for (const char* message : expected) {
        SCOPED_TRACE(message);
        ASSERT_TRUE(host->IsPaneShown(40));
        EXPECT_EQ(Text(40, NotebookPane::kMessageId), message);
        EXPECT_EQ(Text(40, NotebookPane::kTitleId), "Script");
        Press(40, NotebookPane::kButtonId);
    }
    EXPECT_FALSE(host->IsPaneShown(40));
    EXPECT_EQ(host->GetModalCount(), 0);
    EXPECT_EQ(g_quitRequests, 0);
}

TEST_F(ErrorPanesTest, ASecondReportReplacesTheTextsAndOnePressCloses)
{
    // Report shows at once and does not queue, so "one" is overwritten and does not come back
    // after the press.
    ErrorReporter::Instance()->Report("one", "A", 2, 0, 0);
    ErrorReporter::Instance()->Report("two", "B", 2, 0, 0);
    EXPECT_EQ(Text(40, NotebookPane::kMessageId), "two");
    EXPECT_EQ(host->GetModalCount(), 1);
    // Other controls' events leave it open.
    Press(40, NotebookPane::kMessageId);
    EXPECT_TRUE(host->IsPaneShown(40));
    Press(40, NotebookPane::kButtonId);
    EXPECT_FALSE(host->IsPaneShown(40));
}

TEST_F(ErrorPanesTest, ANoticeShowsOnlyItsMessage)
{
    // The third argument picks the pane: 3 opens pane 41, where 2 opened pane 40.
    ErrorReporter::Instance()->Report("the script failed", "Hidden title", 3, 0, 0);
    ASSERT_TRUE(host->IsPaneShown(41));
    EXPECT_FALSE(host->IsPaneShown(40));
    EXPECT_EQ(Text(41, BSODPane::kMessageId), "the script failed");
    for (gbuiBasicControl* c : {Pane(41).GetLayout().GetControlById(6), Pane(41).GetLayout().GetControlById(10)})
        EXPECT_STRNE(c->GetText(), "Hidden title");
    Press(41, BSODPane::kButtonId);
    EXPECT_FALSE(host->IsPaneShown(41));
}

TEST_F(ErrorPanesTest, TheQuitFlagAsksForShutdownBeforeAnyQueuedReport)
{
    ErrorReporter* reporter = ErrorReporter::Instance();
    reporter->QueueReport("later", "Script", 2, 0, 0);
    reporter->Report("fatal", "Script", 3, ErrorReporter::kActionExit, 0);
    EXPECT_EQ(Pane(41).GetQuitFlag(), 1);
    Press(41, BSODPane::kButtonId);
    EXPECT_EQ(g_quitRequests, 1);
    EXPECT_FALSE(host->IsPaneShown(41));
    EXPECT_FALSE(host->IsPaneShown(40));
    // The press went to the quit hook, so "later" is still waiting and the fixture's destructor
    // drains it.
    EXPECT_TRUE(reporter->HasQueuedReports());
}
