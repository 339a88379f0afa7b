// The debug seams: debug output, the headless message box and its answers,
// assertion reports and process exit.
#include "platform/win32/Debug.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "FakeDebug.h"
#include "platform/TerminalText.h"

namespace {

// Sets or clears VLTR_DEBUG_OUTPUT and puts the old value back.
class DebugOutputVariable {
public:
    // A null value means the variable is unset for the life of the object, which is a different
    // state from being set to an empty string.
    explicit DebugOutputVariable(const char* value)
    {
        // The old text is copied into a string because the pointer from getenv may no longer hold
        // it once setenv or unsetenv has run. An empty m_old means the variable was not set, so
        // the destructor removes it again instead of setting it to "".
        if (const char* old = std::getenv("VLTR_DEBUG_OUTPUT"))
            m_old = old;
        if (value)
            setenv("VLTR_DEBUG_OUTPUT", value, 1);
        else
            unsetenv("VLTR_DEBUG_OUTPUT");
    }
    ~DebugOutputVariable()
    {
        if (m_old)
            setenv("VLTR_DEBUG_OUTPUT", m_old->c_str(), 1);
        else
            unsetenv("VLTR_DEBUG_OUTPUT");
    }

private:
    std::optional<std::string> m_old;
};

TEST(DebugOutput, SilentUnlessAskedThenStderrOrSink)
{
    {
        DebugOutputVariable off(nullptr);
        // GetCapturedStderr ends the capture that CaptureStderr began, so every check of stderr
        // needs its own start before the output is made.
        testing::internal::CaptureStderr();
        OutputDebugStringA("quiet\n");
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    }
    {
        DebugOutputVariable on("1");
        testing::internal::CaptureStderr();
        OutputDebugStringA("loud\n");
        // A null text writes nothing: the captured output below is still just the one "loud" line.
        OutputDebugStringA(nullptr);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "loud\n");

        // An installed sink takes the text instead.
        fakes::DebugOutput sink;
        testing::internal::CaptureStderr();
        OutputDebugStringA("to sink");
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_EQ(sink.Text(), "to sink");
    }
}

// Lines quoting a scenario or a script reach the terminal without their
// control bytes, and a flood stops at the run's limit with a count.
TEST(DebugOutput, ControlBytesAreShownNotSent)
{
    DebugOutputVariable on("1");
    testing::internal::CaptureStderr();
    OutputDebugStringA("name \x1b]0;title\x07 here\n");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "name \\x1B]0;title\\x07 here\n");
}

// A refusal quoting a line with a NUL byte in it goes on past the byte,
// through the C strings it is printed with.
TEST(DebugOutput, ANulByteInAMessageIsShownAndTheMessageGoesOn)
{
    // Both pieces are built with explicit lengths, 15 and 4 bytes, because a string made from the
    // bare pointer would end at the first NUL and drop "x" and the two NULs after it.
    const std::string line = std::string("unknown line \"\x02", 15) + std::string("\0x\0\0", 4) + "\" at the end";
    // The work is split in two steps. NulsShown rewrites just the NUL bytes and leaves \x02 as it
    // is; PrintTerminal then shows \x02 as well, without escaping the backslashes already written
    // a second time.
    const std::string shown = platform::NulsShown(line);
    EXPECT_EQ(shown, "unknown line \"\x02\\x00x\\x00\\x00\" at the end");
    testing::internal::CaptureStderr();
    platform::PrintTerminal(stderr, "tool: %s\n", shown.c_str());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "tool: unknown line \"\\x02\\x00x\\x00\\x00\" at the end\n");
}

TEST(DebugOutputDeathTest, AFloodStopsAtTheRunsLimit)
{
    // The statement runs in a child process, so neither the environment change nor the count of
    // lines reaches the other tests. Six lines more than the limit are written, so six must be
    // left out; exit code 0 reports that count, and the pattern requires the notice to be the last
    // thing on stderr.
    EXPECT_EXIT(
        {
            setenv("VLTR_DEBUG_OUTPUT", "1", 1);
            for (int64_t i = 0; i < platform::kErrorStreamLineLimit + 6; ++i)
                OutputDebugStringA("flood\n");
            std::exit(platform::ErrorLinesLeftOut() == 6 ? 0 : 1);
        },
        testing::ExitedWithCode(0), "flood\n\\(6 more lines of error output left out\\)\n$");
}

TEST(MessageBox, HeadlessBoxLogsRecordsAndAnswersAtOnce)
{
    // The record is shared by the whole process, so boxes from an earlier test would upset the
    // count and the indexes below.
    platform::ClearRecordedMessageBoxes();
    fakes::DebugOutput output;

    EXPECT_EQ(MessageBoxA(nullptr, "Disk full", "Save", MB_OK | MB_ICONERROR), IDOK);
    EXPECT_EQ(MessageBoxA(nullptr, "Quit?", "Game", MB_YESNO), IDYES);
    EXPECT_EQ(MessageBoxA(nullptr, "Retry?", "Game", MB_OKCANCEL), IDOK);
    // Null text and caption are accepted, and the text is recorded as an empty string, which
    // boxes[3] checks below.
    EXPECT_EQ(MessageBoxA(nullptr, nullptr, nullptr, MB_OK), IDOK);

    auto boxes = platform::RecordedMessageBoxes();
    ASSERT_EQ(boxes.size(), 4u);
    EXPECT_EQ(boxes[0].text, "Disk full");
    EXPECT_EQ(boxes[0].caption, "Save");
    EXPECT_EQ(boxes[0].type, MB_OK | MB_ICONERROR);
    EXPECT_EQ(boxes[1].type, MB_YESNO);
    EXPECT_EQ(boxes[3].text, "");
    EXPECT_NE(output.Text().find("Disk full"), std::string::npos);
    EXPECT_NE(output.Text().find("Quit?"), std::string::npos);

    // A front end's handler replaces the headless box entirely.
    {
        fakes::MessageBoxes frontEnd(IDNO);
        EXPECT_EQ(MessageBoxA(nullptr, "Quit?", "Game", MB_YESNO), IDNO);
        EXPECT_EQ(frontEnd.Texts(), std::vector<std::string>{"Quit?"});
    }
    // Still the four headless boxes: the one answered by the installed handler was not added to
    // this record.
    EXPECT_EQ(platform::RecordedMessageBoxes().size(), 4u);

    platform::ClearRecordedMessageBoxes();
    EXPECT_TRUE(platform::RecordedMessageBoxes().empty());
}

TEST(AssertReport, ReportsRecordsAndCarriesOn)
{
    platform::ClearRecordedAsserts();
    fakes::DebugOutput output;

    int reached = 0;
    ZQ_ASSERT(1 + 1 == 2);
    // This one fails, as reached is still 0, yet the next line runs. The assertion before it holds
    // and leaves no record, so this is entry 0 and the direct report below is entry 1.
    ZQ_ASSERT(reached == 1);
    reached = 1;
    platform::AssertReport("ZqLibs\\ZQMisc/ZQString", 120, "index < length");

    auto asserts = platform::RecordedAsserts();
    ASSERT_EQ(asserts.size(), 2u);
    EXPECT_EQ(asserts[0].expression, "reached == 1");
    EXPECT_EQ(asserts[1].file, "ZqLibs\\ZQMisc/ZQString");
    EXPECT_EQ(asserts[1].line, 120);
    EXPECT_NE(output.Text().find("Assertion failed: index < length, file ZqLibs\\ZQMisc/ZQString, line 120\n"),
              std::string::npos);
    EXPECT_EQ(reached, 1);
    platform::ClearRecordedAsserts();
}

TEST(AssertReport, ManyThreadsMayReportAtOnce)
{
    platform::ClearRecordedAsserts();
    platform::ClearRecordedMessageBoxes();
    // While no sink is installed the reports fall back to stderr; with the variable unset they
    // stay silent there.
    DebugOutputVariable off(nullptr);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([] {
            for (int i = 0; i < 50; ++i) {
                platform::AssertReport("f", i, "x");
                MessageBoxA(nullptr, "m", "c", MB_OK);
            }
        });
    }
    // The sink may change while others report.
    for (int i = 0; i < 50; ++i) {
        // Setting and removing the sink races on purpose with the reporting threads. Which reports
        // reach the sink is left open, so the test counts just the records.
        platform::SetDebugSink([](const char*) {});
        platform::SetDebugSink({});
    }
    // The counts are final once every thread has been joined: 4 threads with 50 rounds give 200
    // asserts and 200 boxes.
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(platform::RecordedAsserts().size(), 200u);
    EXPECT_EQ(platform::RecordedMessageBoxes().size(), 200u);
    platform::ClearRecordedAsserts();
    platform::ClearRecordedMessageBoxes();
}

TEST(ExitProcess, GoesThroughTheInstalledHandler)
{
    // The handler returns instead of ending the process, which is why the second call is reached
    // and both codes are kept in order.
    fakes::ExitCalls exits;
    platform::ExitProcess(3);
    platform::ExitProcess(0);
    EXPECT_EQ(exits.codes, (std::vector<int>{3, 0}));
}

TEST(ExitProcessDeathTest, WithoutHandlerTheProcessEnds)
{
    // With no handler installed the call does not return, so it has to run in a child process
    // whose exit code is then compared.
    EXPECT_EXIT(platform::ExitProcess(7), testing::ExitedWithCode(7), "");
}

}  // namespace
