// Opening documents: without real windows the calls are recorded only.
#include "platform/win32/Shell.h"

#include <gtest/gtest.h>

namespace {

// Checks that a headless ShellExecuteA adds each accepted call to a shared list, in order, and
// leaves refused calls out. The list outlives a single call, so each test clears it first.
TEST(Shell, HeadlessOpenIsRecordedInOrder)
{
    platform::win32::ClearRecordedShellCalls();
    // Success is a returned value above 32, not a real handle, hence the cast to a number.
    EXPECT_GT(reinterpret_cast<INT_PTR>(ShellExecuteA(nullptr, "open", "Docs\\Guide.chm", nullptr, nullptr, 1)), 32);
    // A null verb is accepted too, and the file need not exist.
    EXPECT_GT(reinterpret_cast<INT_PTR>(ShellExecuteA(nullptr, nullptr, "missing.txt", nullptr, nullptr, 1)), 32);
    const auto calls = platform::win32::RecordedShellCalls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].verb, "open");
    EXPECT_EQ(calls[0].file, "Docs\\Guide.chm");
    EXPECT_EQ(calls[1].file, "missing.txt");
    platform::win32::ClearRecordedShellCalls();
    EXPECT_TRUE(platform::win32::RecordedShellCalls().empty());
}

TEST(Shell, UnknownVerbOrNoFileStartsNothing)
{
    platform::win32::ClearRecordedShellCalls();
    // A refused call returns null, which is below the success mark.
    EXPECT_EQ(ShellExecuteA(nullptr, "print", "a.txt", nullptr, nullptr, 1), nullptr);
    EXPECT_EQ(ShellExecuteA(nullptr, "open", nullptr, nullptr, nullptr, 1), nullptr);
    EXPECT_EQ(ShellExecuteA(nullptr, "open", "", nullptr, nullptr, 1), nullptr);
    EXPECT_TRUE(platform::win32::RecordedShellCalls().empty());
}

}  // namespace
