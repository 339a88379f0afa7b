// A program body's failure that nothing caught: a message naming the
// program and exit code 1, never an exception out of main.
#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "platform/ProgramGuard.h"

namespace {

TEST(ProgramGuard, UncaughtFailuresBecomeAMessageAndExitOne)
{
    const struct {
        const char* name;
        int (*body)();
        int code;
        const char* message;
    } cases[] = {
        {"returns", [] { return 3; }, 3, ""},
        {"library error",
         []() -> int {
             throw std::filesystem::filesystem_error("is_directory", std::make_error_code(std::errc::filename_too_long));
         },
         1, "prog: stopped by an unexpected error: "},
        {"anything", []() -> int { throw 42; }, 1, "prog: stopped by an unexpected error\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testing::internal::CaptureStderr();
        const int code = platform::RunGuarded("prog", c.body);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(code, c.code);
        EXPECT_EQ(err.rfind(c.message, 0), 0u) << err;
    }
}

}  // namespace
