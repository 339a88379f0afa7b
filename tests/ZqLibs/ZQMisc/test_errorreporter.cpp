// The error reporter: severities, the in-game panes, message boxes, the
// queue and the exit it asks for.
#include <gtest/gtest.h>

#include <unistd.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ErrorDisplay.h"
#include "ErrorReporter.h"
#include "LogTestUtil.h"
#include "tests/platform/FakeDebug.h"

namespace {

// One record serves both pane calls, with what telling them apart; a "show" record leaves the text
// fields empty and action at 0, and a "message" record leaves show false.
struct PaneCall {
    std::string what;  // "message" or "show"
    std::string message;
    std::string title;
    int32_t action = 0;
    int32_t pane = 0;
    bool show = false;
};

// Both methods append to the same list, so a test can check the order of the calls as well as
// their arguments. Nothing here clears the list between reports.
class RecordingPanes : public IInGamePanes {
public:
    void SetPaneMessage(const char* message, const char* title, int32_t action, int32_t pane) override
    {
        calls.push_back(PaneCall{"message", message, title, action, pane, false});
    }
    bool ShowPane(bool show, int32_t pane) override
    {
        calls.push_back(PaneCall{"show", "", "", 0, pane, show});
        return true;
    }
    std::vector<PaneCall> calls;
};

// A reporter on a log of its own, with the exit, the message box and the
// in-game panes recorded.
class ErrorReporterTest : public ::testing::Test {
protected:
    // Also called by hand from the table test, so it has to work on a fixture that is already set
    // up: emplace destroys the earlier fake before it builds the new one, and the recorded events
    // and boxes are emptied.
    void SetUp() override
    {
        logPath = LogScratchDir() / "reporter.html";
        reporter = std::make_unique<ErrorReporter>(logPath.c_str());
        reporter->GetLog().SetDebugEcho(false);
        // The default hook test counts the headless back end's records from zero, so those of
        // earlier tests have to go first.
        platform::ClearRecordedMessageBoxes();
        events.clear();
        boxes.clear();
        exits.emplace();
        exits->onExit = [this](int code) { events.push_back("exit " + std::to_string(code)); };
        // Boxes are answered here; note when each one is shown and how many
        // lines the log held then.
        boxFake.emplace(IDOK);
        boxFake->onShow = [this](const platform::MessageBoxRecord& box) {
            events.push_back("box " + std::to_string(LogLines()));
            boxes.push_back(box);
        };
    }
    // The panes and the message box hook are set through free functions and outlast the fixture.
    // Without this a later test would report into a destroyed RecordingPanes, or keep the null
    // hook one test sets. A second run is harmless, as resetting an empty optional does nothing.
    void TearDown() override
    {
        SetInGamePanes(nullptr);
        SetMessageBoxHook(&DefaultMessageBoxHook);
        boxFake.reset();
        exits.reset();
    }

    // Counts lines by their black opening tag. The page head's own FONT tag has neither quotes nor
    // a # sign, so a page without lines gives 0.
    size_t LogLines() const { return CountOf(ReadWholeFile(logPath), "<FONT COLOR= \"#000000\">"); }

    std::filesystem::path logPath;
    std::unique_ptr<ErrorReporter> reporter;
    RecordingPanes panes;
    std::vector<std::string> events;
    std::vector<platform::MessageBoxRecord> boxes;
    std::optional<fakes::ExitCalls> exits;
    std::optional<fakes::MessageBoxes> boxFake;
};

}  // namespace

TEST_F(ErrorReporterTest, SeverityInGameAndActionTable)
{
    struct Row {
        int32_t severity;
        bool inGame;
        size_t logLines;
        bool box;
        int32_t pane;       // 0: no pane
        bool exitOnAction;  // whether action 1 ends the program here
    };
    // Severity 0 is logged and no more; 1 shows a box even in game; 2 and 3 show a box outside the
    // game and pane 40 or 41 inside it. Other values, -1 among them, do nothing at all, not even
    // exit. Where a pane takes the report, action 1 does not exit here but is handed to the pane.
    const Row rows[] = {
        {0, false, 1, false, 0, true},  {0, true, 1, false, 0, true},   {1, false, 1, true, 0, true},
        {1, true, 1, true, 0, true},    {2, false, 1, true, 0, true},   {2, true, 1, false, 40, false},
        {3, false, 1, true, 0, true},   {3, true, 1, false, 41, false}, {7, false, 0, false, 0, false},
        {7, true, 0, false, 0, false},  {-1, false, 0, false, 0, false}, {4, true, 0, false, 0, false},
    };
    for (const Row& row : rows) {
        for (int32_t action : {0, 1}) {
            SCOPED_TRACE("severity " + std::to_string(row.severity) + (row.inGame ? " in game" : " no game") +
                         " action " + std::to_string(action));
            // Every combination starts from a new reporter and fresh fakes, so the counts below
            // are for one report. The first pass replaces what the framework had already set up.
            SetUp();
            SetInGamePanes(row.inGame ? &panes : nullptr);
            // SetUp does not empty this list, so calls from the previous combination would be
            // counted again.
            panes.calls.clear();

            reporter->Report("Something broke", "Script Error", row.severity, action, 0xBF3F00);

            EXPECT_EQ(LogLines(), row.logLines);
            // The expected events are in order: severity 1 with action 1 gives "box 1" and then
            // "exit 1", so the line is in the log before the box appears, and the exit waits until
            // the box is answered.
            std::vector<std::string> expected;
            if (row.box)
                expected.push_back("box 1");  // after the log line
            if (row.exitOnAction && action == 1)
                expected.push_back("exit 1");
            EXPECT_EQ(events, expected);
            if (row.box) {
                ASSERT_EQ(boxes.size(), 1u);
                EXPECT_EQ(boxes[0].text, "Something broke");
                EXPECT_EQ(boxes[0].caption, "Script Error");
                EXPECT_EQ(boxes[0].type, MB_TOPMOST);
            }
            if (row.pane) {
                // The text has to be set before the pane is shown, and both calls must name the
                // same pane.
                ASSERT_EQ(panes.calls.size(), 2u);
                EXPECT_EQ(panes.calls[0].what, "message");
                EXPECT_EQ(panes.calls[0].message, "Something broke");
                EXPECT_EQ(panes.calls[0].title, "Script Error");
                EXPECT_EQ(panes.calls[0].action, action);
                EXPECT_EQ(panes.calls[0].pane, row.pane);
                EXPECT_EQ(panes.calls[1].what, "show");
                EXPECT_TRUE(panes.calls[1].show);
                EXPECT_EQ(panes.calls[1].pane, row.pane);
            } else {
                EXPECT_TRUE(panes.calls.empty());
            }
            TearDown();
        }
    }
}

// Message and title may hold text from scripts, so neither may be used as a printf format: %s and
// %n would reach for arguments that were never passed.
TEST_F(ErrorReporterTest, MessagesAreDataNotFormats)
{
    const char* message = "attempt to call '%s%n' (100% done, %d%%)";
    reporter->Report(message, "Error in %s", 1, 0, 0xBF3F00);
    // The tab before and the line end after pin the whole logged line, in which %% must stay
    // doubled; one pass through a formatter would make it single.
    EXPECT_NE(ReadWholeFile(logPath).find(std::string("\t ") + message + "\r\n"), std::string::npos);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, message);
    EXPECT_EQ(boxes[0].caption, "Error in %s");
}

TEST_F(ErrorReporterTest, DefaultHookReachesTheHeadlessBoxAndNullHookShowsNothing)
{
    // With the fake gone no "box" events are noted; the box shows up in the platform's own records
    // instead.
    boxFake.reset();  // to the headless back end
    reporter->Report("first", "Title", 1, 0, 0);
    auto recorded = platform::RecordedMessageBoxes();
    ASSERT_EQ(recorded.size(), 1u);
    EXPECT_EQ(recorded[0].text, "first");
    EXPECT_EQ(recorded[0].caption, "Title");
    EXPECT_EQ(recorded[0].type, MB_TOPMOST);

    // A null hook drops the box alone. The second report still adds its log line and, having
    // action 1, still asks for the exit.
    SetMessageBoxHook(nullptr);
    reporter->Report("second", "Title", 1, 1, 0);
    EXPECT_EQ(platform::RecordedMessageBoxes().size(), 1u);
    EXPECT_EQ(LogLines(), 2u);
    EXPECT_EQ(events, std::vector<std::string>{"exit 1"});
}

TEST_F(ErrorReporterTest, QueuedReportsComeOutOldestFirst)
{
    reporter->QueueReport("one", "T1", 1, 0, 0);
    reporter->QueueReport("two", "T2", 2, 0, 0);
    reporter->QueueReport("three", "T3", 3, 1, 0);
    // Queuing has no effect of its own: the log line, the box and the exit all wait for
    // ReportNextQueued.
    EXPECT_EQ(LogLines(), 0u);
    EXPECT_TRUE(boxes.empty());

    std::vector<std::string> shown;
    while (reporter->HasQueuedReports()) {
        reporter->ReportNextQueued();
        // No panes are set, so severities 1 to 3 all show a box, and the last one recorded belongs
        // to the report just taken out.
        shown.push_back(boxes.back().text + "/" + boxes.back().caption);
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"one/T1", "two/T2", "three/T3"}));
    EXPECT_EQ(LogLines(), 3u);
    EXPECT_EQ(events.back(), "exit 1");

    // An empty queue gives nothing to report.
    events.clear();
    // Calling this without asking HasQueuedReports first is allowed and adds no log line, box or
    // exit.
    reporter->ReportNextQueued();
    EXPECT_FALSE(reporter->HasQueuedReports());
    EXPECT_EQ(LogLines(), 3u);
    EXPECT_EQ(boxes.size(), 3u);
    EXPECT_TRUE(events.empty());
}

// A queued report takes the same way as a direct one: severity 2 in game goes to the pane, which
// receives action 1, and no exit follows.
TEST_F(ErrorReporterTest, QueuedPopupKeepsItsAction)
{
    SetInGamePanes(&panes);
    reporter->QueueReport("Game over", "Defeat", 2, 1, 0);
    reporter->ReportNextQueued();
    ASSERT_EQ(panes.calls.size(), 2u);
    EXPECT_EQ(panes.calls[0].action, 1);
    EXPECT_EQ(panes.calls[0].pane, ErrorReporter::kErrorPane);
    EXPECT_TRUE(events.empty());
}

TEST(ErrorReporterInstance, CreatesDefaultLogInTheWorkingFolder)
{
    const auto dir = LogScratchDir() / "instance";
    std::filesystem::create_directories(dir);
    std::filesystem::remove(dir / "defaultlog.html");
    const auto previous = std::filesystem::current_path();
    // The log's name is relative, so the working folder at the first Instance call decides where
    // the file lands. This has to be the first call in the process; a later one returns the
    // reporter that already exists.
    std::filesystem::current_path(dir);
    ErrorReporter* reporter = ErrorReporter::Instance();
    std::filesystem::current_path(previous);

    EXPECT_EQ(reporter, ErrorReporter::Instance());
    EXPECT_EQ(reporter->GetLog().GetFileName(), "defaultlog.html");
    EXPECT_TRUE(reporter->GetLog().IsFileOutput());
    // Searching backwards from position 0 can match at the very start alone, so this checks what
    // the page begins with.
    EXPECT_EQ(MaskTimes(ReadWholeFile(dir / "defaultlog.html")).rfind("<HTML>\r\n<TITLE>Log Started on ", 0), 0u);
}
