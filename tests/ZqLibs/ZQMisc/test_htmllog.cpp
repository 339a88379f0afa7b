// The HTML log: its page bytes, file and debugger output, long lines, file
// problems and lines that cannot be written whole.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <string>

#include "HtmlLog.h"
#include "LogTestUtil.h"
#include "tests/platform/FakeDebug.h"

namespace {

const std::string kPageHead =
    "<HTML>\r\n<TITLE>Log Started on MM/DD/YYYY at hh:mm:ss</TITLE>\r\n<BODY BGCOLOR= FFFFFF>\r\n"
    "<FONT COLOR= 000000>Log Started on MM/DD/YYYY at hh:mm:ss</FONT><BR><BR>\r\n";
const std::string kPageTail = "</BODY>\r\n</HTML>";

std::string Line(const std::string& colour, const std::string& text)
{
    return "<FONT COLOR= \"" + colour + "\"><ul style=\"margin-top: -16px;\"><PRE>hh:mm:ss\t " + text +
           "\r\n</UL></PRE></FONT>";
}

std::filesystem::path LogPath(const char* name)
{
    auto p = LogScratchDir() / name;
    std::filesystem::remove(p);
    return p;
}

}  // namespace

TEST(HtmlLog, PageBytesAfterZeroOneAndThreeLines)
{
    const auto path = LogPath("page.html");
    HtmlLog log;
    ASSERT_TRUE(log.Open(path.c_str(), true));
    EXPECT_EQ(log.GetFileName(), path.string());
    EXPECT_EQ(MaskTimes(ReadWholeFile(path)), kPageHead + kPageTail);

    log.Write(0xFF0000, "first %d", 1);
    EXPECT_EQ(MaskTimes(ReadWholeFile(path)), kPageHead + Line("#FF0000", "first 1") + kPageTail);

    // Printf formats once: the doubled sign reaches the file single.
    log.Printf("second 100%%");
    // Bits above the low 24 are not part of the colour.
    log.Write(0x7F00FF00, "third\nline");
    EXPECT_EQ(MaskTimes(ReadWholeFile(path)),
              kPageHead + Line("#FF0000", "first 1") + Line("#000000", "second 100%") +
                  Line("#00FF00", "third\r\nline") + kPageTail);

    // Re-opening starts a new page.
    ASSERT_TRUE(log.Open(path.c_str(), true));
    EXPECT_EQ(MaskTimes(ReadWholeFile(path)), kPageHead + kPageTail);
}

TEST(HtmlLog, FlagsChooseFileAndDebugger)
{
    const auto path = LogPath("flags.html");
    fakes::DebugOutput debug;

    // Never opened: the debugger only, and no file appears.
    HtmlLog fresh(path.c_str());
    EXPECT_TRUE(fresh.IsEnabled());
    EXPECT_FALSE(fresh.IsFileOutput());
    EXPECT_TRUE(fresh.IsDebugEcho());
    fresh.Write(0x123456, "to the %s", "debugger");
    EXPECT_FALSE(std::filesystem::exists(path));
    ASSERT_EQ(debug.Lines().size(), 1u);
    EXPECT_EQ(debug.Lines()[0], "to the debugger\n");

    HtmlLog log;
    ASSERT_TRUE(log.Open(path.c_str(), true));
    const std::string empty = ReadWholeFile(path);

    log.SetEnabled(false);
    log.Write(0, "dropped");
    log.Printf("dropped");
    log.WriteText(0, "dropped");
    EXPECT_EQ(ReadWholeFile(path), empty);
    EXPECT_EQ(debug.Lines().size(), 1u);

    log.SetEnabled(true);
    log.SetDebugEcho(false);
    log.Write(0, "file only");
    EXPECT_EQ(CountOf(ReadWholeFile(path), "file only"), 1u);
    EXPECT_EQ(debug.Lines().size(), 1u);

    // Opened without file output: the page is created but gets no lines.
    HtmlLog quiet;
    ASSERT_TRUE(quiet.Open(path.c_str(), false));
    quiet.Write(0, "not in the file");
    EXPECT_EQ(MaskTimes(ReadWholeFile(path)), kPageHead + kPageTail);
}

TEST(HtmlLog, LongLinesAreWrittenWhole)
{
    const auto path = LogPath("long.html");
    HtmlLog log;
    ASSERT_TRUE(log.Open(path.c_str(), true));
    const std::string big(5000, 'x');
    log.Write(0, "%s|", big.c_str());
    log.Printf("%s|%s", big.c_str(), big.c_str());
    log.WriteText(0, big.c_str());
    const std::string page = ReadWholeFile(path);
    EXPECT_EQ(CountOf(page, "\t " + big + "|\r\n"), 1u);
    EXPECT_EQ(CountOf(page, "\t " + big + "|" + big + "\r\n"), 1u);
    EXPECT_EQ(CountOf(page, "\t " + big + "\r\n"), 1u);
    EXPECT_TRUE(page.ends_with("</FONT>" + kPageTail));
}

TEST(HtmlLog, FileProblemsAreSkipped)
{
    fakes::DebugOutput debug;
    // A folder that does not exist: the name is kept, the flags are not
    // changed.
    HtmlLog log;
    const auto bad = LogScratchDir() / "no-such-folder" / "log.html";
    EXPECT_FALSE(log.Open(bad.c_str(), true));
    EXPECT_EQ(log.GetFileName(), bad.string());
    EXPECT_FALSE(log.IsFileOutput());

    // The file went away after opening: only the debugger gets the line.
    const auto path = LogPath("vanished.html");
    ASSERT_TRUE(log.Open(path.c_str(), true));
    std::filesystem::remove(path);
    log.Write(0, "still echoed");
    EXPECT_FALSE(std::filesystem::exists(path));
    ASSERT_FALSE(debug.Lines().empty());
    EXPECT_EQ(debug.Lines().back(), "still echoed\n");

    // A file too short to hold the closing tags is left alone.
    {
        FILE* f = std::fopen(path.c_str(), "wb");
        std::fputs("short", f);
        std::fclose(f);
    }
    log.Write(0, "not written");
    EXPECT_EQ(ReadWholeFile(path), "short");
}

// Lines follow the name: a page put in place of the open one (a copy renamed
// over it) gets the next line, and the page it replaced gets no more.
TEST(HtmlLog, APageReplacedUnderItsNameGetsTheNextLine)
{
    const auto path = LogPath("replaced.html");
    HtmlLog log;
    log.SetDebugEcho(false);
    ASSERT_TRUE(log.Open(path.c_str(), true));
    log.WriteText(0, "first");
    const auto kept = LogPath("replaced-old.html");
    std::filesystem::copy_file(path, kept);
    const auto fresh = LogPath("replaced-new.html");
    {
        FILE* f = std::fopen(fresh.c_str(), "wb");
        std::fputs("<HTML>\r\n</BODY>\r\n</HTML>", f);
        std::fclose(f);
    }
    const std::string before = ReadWholeFile(path);
    std::filesystem::rename(fresh, path);
    log.WriteText(0, "second");
    log.WriteText(0, "third");
    const std::string page = ReadWholeFile(path);
    EXPECT_EQ(MaskTimes(page), "<HTML>\r\n" + Line("#000000", "second") + Line("#000000", "third") + kPageTail);
    EXPECT_EQ(CountOf(page, "first"), 0u);
    EXPECT_EQ(ReadWholeFile(kept), before);
}

// A write that fails part way (here the process's file size limit) leaves
// the page as it was, and the next line that fits is written.
TEST(HtmlLog, ALineThatCannotBeWrittenWholeLeavesThePageAsItWas)
{
    const auto path = LogPath("limit.html");
    HtmlLog log;
    log.SetDebugEcho(false);
    ASSERT_TRUE(log.Open(path.c_str(), true));
    log.WriteText(0, "before");
    const std::string before = ReadWholeFile(path);

    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = saved;
    limited.rlim_cur = before.size() + 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    log.WriteText(0, std::string(100000, 'x').c_str());
    const std::string afterFailure = ReadWholeFile(path);
    log.WriteText(0, "after");
    const std::string afterSmall = ReadWholeFile(path);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_EQ(afterFailure, before);
    EXPECT_EQ(MaskTimes(afterSmall),
              MaskTimes(before.substr(0, before.size() - kPageTail.size())) + Line("#000000", "after") + kPageTail);
}

TEST(HtmlLog, ProcessWideLogStartsOnTheDebugger)
{
    HtmlLog& log = GetHtmlLog();
    EXPECT_EQ(&log, &GetHtmlLog());
    EXPECT_EQ(log.GetFileName(), "ZQ Log.html");
    EXPECT_TRUE(log.IsEnabled());
    EXPECT_FALSE(log.IsFileOutput());
    EXPECT_TRUE(log.IsDebugEcho());
}
