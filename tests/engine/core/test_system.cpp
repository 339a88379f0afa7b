// Message box, clock, names, input control codes and the fast angles.
#include <gtest/gtest.h>

#include <cmath>

#include "NiMathConstants.h"
#include "NiSystem.h"
#include "platform/win32/Clock.h"
#include "platform/win32/Debug.h"

namespace {

TEST(NiSystem, ShowMessageIsATopmostBoxThatNeverBlocks)
{
    // The list of recorded boxes outlives a single test, so it is cleared before and after.
    platform::ClearRecordedMessageBoxes();
    EXPECT_EQ(ShowMessage("Cannot open file.", "Engine"), 0);
    const auto boxes = platform::RecordedMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Cannot open file.");
    EXPECT_EQ(boxes[0].caption, "Engine");
    EXPECT_EQ(boxes[0].type, MB_TOPMOST);
    platform::ClearRecordedMessageBoxes();
}

// The first call after a reset sets the start, so it gives 0 although the clock already shows five
// seconds. Without a counter the answer is 0 too.
TEST(NiSystem, ElapsedSecondsCountFromTheFirstCall)
{
    platform::VirtualClock clock;
    platform::ScopedClock scoped(&clock);
    clock.AdvanceMilliseconds(5000);
    ResetElapsedSeconds();
    EXPECT_DOUBLE_EQ(QueryElapsedSeconds(), 0.0);
    clock.AdvanceMicroseconds(1500000);
    EXPECT_DOUBLE_EQ(QueryElapsedSeconds(), 1.5);

    clock.SetHasCounter(false);
    EXPECT_DOUBLE_EQ(QueryElapsedSeconds(), 0.0);
    // The start time is kept between calls and was taken from the virtual clock, so it is dropped
    // before that clock goes away.
    ResetElapsedSeconds();
}

TEST(NiSystem, CompareNamesNoCase)
{
    EXPECT_EQ(CompareNamesNoCase("NiNode", "ninode"), 0);
    // By character code 'a' comes after 'A', so the result is negative only if case is ignored.
    EXPECT_LT(CompareNamesNoCase("abc", "ABD"), 0);
    EXPECT_GT(CompareNamesNoCase("b", "A"), 0);
}

TEST(NiSystem, MapInputControlCode)
{
    // Each group is tried at its last accepted code and just past it: 0x1000010F gives 15 and
    // 0x10000110 gives -1. Codes starting with 0x2000 give their low 16 bits, and anything unknown
    // gives -1.
    const std::pair<uint32_t, int32_t> cases[] = {
        {0x10000001, 0x10001}, {0x10000002, 0x10002}, {0x10000003, 0x20001}, {0x10000004, 0x20002},
        {0x10000100, 0},       {0x10000101, 1},       {0x1000010F, 15},      {0x10000110, -1},
        {0x10000005, -1},      {0x40000001, 0},       {0x40000003, 2},       {0x40001000, 0},
        {0x40001007, 7},       {0x40001008, -1},      {0x40000004, -1},      {0x20000005, 5},
        {0x20010005, -1},      {0x20001234, 0x1234},  {0x00000005, -1},
    };
    for (const auto& [code, index] : cases) {
        SCOPED_TRACE(code);
        EXPECT_EQ(MapInputControlCode(code), index);
    }
}

TEST(NiSystem, FastAtan2)
{
    struct Case {
        float y, x, expected, tolerance;
    };
    // The axes and the origin must be exact, so their tolerance is 0; the other angles are
    // approximated to 1e-4.
    const Case cases[] = {
        {1, -1, 3 * NI_PI / 4, 1e-4f}, {-1, -1, -3 * NI_PI / 4, 1e-4f}, {1, 1, NI_PI / 4, 1e-4f},
        {0, -2, NI_PI, 0},            {0, 2, 0, 0},                     {3, 0, NI_HALF_PI, 0},
        {-3, 0, -NI_HALF_PI, 0},      {0, 0, 0, 0},                     {2, 1, std::atan2(2.0f, 1.0f), 1e-4f},
        {-0.5f, 3, std::atan2(-0.5f, 3.0f), 1e-4f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.y << "," << c.x);
        EXPECT_NEAR(FastAtan2(c.y, c.x), c.expected, c.tolerance);
    }
}

TEST(NiSystem, PseudoAngleIsExactEighthsOfQuarterPi)
{
    struct Case {
        // The angle counted in quarter pi: 1 on the first diagonal, 2 on the y axis. Between them
        // it follows the ratio of the sides, so (1, 4) gives 0.25.
        float y, x, eighths;
    };
    // The products as computed in float, not the nearest float to the angle.
    const Case cases[] = {
        {1, 1, 1}, {1, -1, 3}, {-1, 1, 7}, {-1, 2, -0.5f}, {-1, -1, 5}, {0, 0, 0},
        {0, 1, 0}, {1, 0, 2},  {0, -1, 4}, {-1, 0, 6},     {1, 4, 0.25f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.y << "," << c.x);
        EXPECT_EQ(PseudoAngle(c.y, c.x), c.eighths * 0.7853982f);
    }
}

TEST(NiSystem, StartupAndShutdownRunOnceInTurn)
{
    // Earlier tests may have left the system in either state, so this result is ignored; the call
    // only sets a known start.
    SystemShutdown();
    EXPECT_TRUE(SystemStartup());
    EXPECT_FALSE(SystemStartup());
    EXPECT_TRUE(SystemShutdown());
    EXPECT_FALSE(SystemShutdown());
}

}  // namespace
