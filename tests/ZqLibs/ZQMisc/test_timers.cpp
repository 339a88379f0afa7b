// The application timer on a virtual clock, and a program file's version information.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <utility>

#include "AppTimer.h"
#include "VersionInfo.h"
#include "ZqBuildVersion.h"
#include "platform/win32/Clock.h"

namespace {

// Timers on the virtual clock: with a performance counter they are
// high-resolution, without one the millisecond fallback.
class TimerTest : public ::testing::TestWithParam<bool> {
protected:
    // `scoped` has put the virtual clock in place by now. The frequency is forgotten after the
    // counter is switched, so the next timer asks this clock and not a value kept from an earlier
    // test.
    void SetUp() override
    {
        clock.SetHasCounter(GetParam());
        AppTimerHP::ForgetFrequency();
        clock.AdvanceMilliseconds(start);
    }
    // The frequency outlives the fixture, so it must not be left for tests that run on another
    // clock.
    void TearDown() override { AppTimerHP::ForgetFrequency(); }

    std::unique_ptr<AppTimer> Make() { return std::unique_ptr<AppTimer>(CreateAppTimer()); }

    platform::VirtualClock clock;
    // Declared after `clock`, so it is destroyed first and the clock is never in use after its
    // end.
    platform::ScopedClock scoped{&clock};
    // The clock reads 0 at the start: a paused timer must not take a
    // reading of 0 for "running".
    int64_t start = 0;
};

}  // namespace

// The parameter says whether a counter exists, and the type name shows which timer the factory
// chose.
TEST_P(TimerTest, PicksTheBestClock)
{
    auto timer = Make();
    ASSERT_TRUE(timer);
    const NiTypeRecord* record = timer->GetTypeRecord();
    EXPECT_STREQ(record->GetName(), GetParam() ? "AppTimerHP" : "AppTimerLP");
    // AppTimer has a type record of its own, yet the concrete record does not link to it as a
    // base.
    EXPECT_EQ(record->GetBase(), nullptr);
    EXPECT_TRUE(timer->IsAvailable());
    EXPECT_STREQ(AppTimer::ms_RTTI.GetName(), "AppTimer");

    // Asking for the counter timer directly gives null when there is no counter, instead of
    // falling back.
    std::unique_ptr<AppTimerHP> hp(AppTimerHP::Create());
    EXPECT_EQ(hp != nullptr, GetParam());
}

// Ten hours in, a float of seconds steps by about 4 ms; the double reading
// still tells a millisecond apart, paused time excluded as before.
TEST_P(TimerTest, ElapsedInDoubleAfterHours)
{
    auto timer = Make();
    // 36,000,000 ms, which is 36000 s. A float near that value steps by 1/256 s, about 3.9 ms.
    clock.AdvanceMilliseconds(int64_t(10) * 3600 * 1000);
    const double first = timer->GetElapsedDouble();
    EXPECT_DOUBLE_EQ(first, 36000.0);
    clock.AdvanceMilliseconds(1);
    EXPECT_NEAR(timer->GetElapsedDouble() - first, 0.001, 1e-9);
    // The float reading has to be the double one narrowed, not a separate calculation.
    EXPECT_EQ(timer->GetElapsed(), static_cast<float>(timer->GetElapsedDouble()));
    timer->Pause();
    clock.AdvanceMilliseconds(5);
    // The 5 ms passed during the pause, so the difference stays at 1 ms.
    EXPECT_NEAR(timer->GetElapsedDouble() - first, 0.001, 1e-9);
    timer->Resume();
    clock.AdvanceMilliseconds(2);
    // 1 ms before the pause and 2 ms after it.
    EXPECT_NEAR(timer->GetElapsedDouble() - first, 0.003, 1e-9);
}

TEST_P(TimerTest, ElapsedAndDelta)
{
    auto timer = Make();
    clock.AdvanceMilliseconds(500);
    EXPECT_FLOAT_EQ(timer->GetElapsed(), 0.5f);
    // The first delta counts from the creation of the timer. Each call moves the mark, so a second
    // one at the same clock reading gives 0.
    EXPECT_FLOAT_EQ(timer->GetDelta(), 0.5f);
    EXPECT_FLOAT_EQ(timer->GetDelta(), 0.0f);
    clock.AdvanceMilliseconds(250);
    EXPECT_FLOAT_EQ(timer->GetDelta(), 0.25f);
    // 0.5 + 0.25: reading deltas takes nothing away from the elapsed time.
    EXPECT_FLOAT_EQ(timer->GetElapsed(), 0.75f);
    timer->Reset();
    EXPECT_FLOAT_EQ(timer->GetElapsed(), 0.0f);
    clock.AdvanceMilliseconds(125);
    EXPECT_FLOAT_EQ(timer->GetElapsed(), 0.125f);
}

TEST_P(TimerTest, PauseAndResume)
{
    auto timer = Make();
    timer->Pause();  // at clock reading 0
    clock.AdvanceMilliseconds(1000);
    EXPECT_FLOAT_EQ(timer->GetElapsed(), 0.0f);
    // The whole first second was spent paused, so counting starts here from 0.
    timer->Resume();

    clock.AdvanceMilliseconds(250);
    timer->Pause();
    clock.AdvanceMilliseconds(2000);
    // Read twice, because a reading during a pause must not change what the next one returns.
    for (int i = 0; i < 2; ++i) {
        EXPECT_FLOAT_EQ(timer->GetElapsed(), 0.25f);
        EXPECT_FLOAT_EQ(timer->GetDelta(), 0.0f);
    }
    // A second pause changes nothing.
    timer->Pause();
    // If the second Pause had moved the pause point, the 2000 ms before it would now be counted.
    clock.AdvanceMilliseconds(500);
    EXPECT_FLOAT_EQ(timer->GetElapsed(), 0.25f);

    timer->Resume();
    clock.AdvanceMilliseconds(500);
    // 0.25 s before the pause and 0.5 s since the resume.
    EXPECT_FLOAT_EQ(timer->GetElapsed(), 0.75f);
    // The first delta covers only the time since the resume.
    EXPECT_FLOAT_EQ(timer->GetDelta(), 0.5f);

    // Resuming a running timer only restarts the delta.
    clock.AdvanceMilliseconds(250);
    timer->Resume();
    EXPECT_FLOAT_EQ(timer->GetDelta(), 0.0f);
    // The 0.25 s before the extra Resume stay in the total, 0.75 + 0.25; only the delta was cut
    // off.
    EXPECT_FLOAT_EQ(timer->GetElapsed(), 1.0f);
}

TEST_P(TimerTest, ResetWhilePausedCountsFromThePause)
{
    auto timer = Make();
    clock.AdvanceMilliseconds(1000);
    timer->Pause();
    clock.AdvanceMilliseconds(2000);
    timer->Reset();
    // Running again, from the moment of the pause.
    EXPECT_FLOAT_EQ(timer->GetElapsed(), 2.0f);
    clock.AdvanceMilliseconds(500);
    EXPECT_FLOAT_EQ(timer->GetElapsed(), 2.5f);
    EXPECT_FLOAT_EQ(timer->GetDelta(), 2.5f);
}

// Each test of the fixture runs twice, with Counter or Fallback in its name.
INSTANTIATE_TEST_SUITE_P(Clocks, TimerTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "Counter" : "Fallback");
                         });

// A failed query is not remembered: once a counter appears, the next timer finds it with no
// ForgetFrequency in between. A successful one is remembered, so the timer stays available after
// the counter has gone, until the frequency is forgotten.
TEST(AppTimerFallback, FrequencyIsQueriedUntilOneSucceeds)
{
    platform::VirtualClock clock;
    platform::ScopedClock scoped(&clock);
    AppTimerHP::ForgetFrequency();
    clock.SetHasCounter(false);
    std::unique_ptr<AppTimer> lp(CreateAppTimer());
    EXPECT_STREQ(lp->GetTypeRecord()->GetName(), "AppTimerLP");
    EXPECT_EQ(AppTimerHP::Create(), nullptr);

    clock.SetHasCounter(true);
    std::unique_ptr<AppTimer> hp(CreateAppTimer());
    EXPECT_STREQ(hp->GetTypeRecord()->GetName(), "AppTimerHP");
    // Once known, the frequency stays.
    clock.SetHasCounter(false);
    EXPECT_TRUE(hp->IsAvailable());
    AppTimerHP::ForgetFrequency();
    EXPECT_FALSE(hp->IsAvailable());
}

TEST(AppTimerFallback, ATimerMadeBeforeAClockChangeCountsOnTheNewClock)
{
    platform::VirtualClock before;
    std::unique_ptr<AppTimer> timer;
    {
        // The inner scope takes the first clock out of use before the second is put in place,
        // while the timer lives on.
        platform::ScopedClock scoped(&before);
        AppTimerHP::ForgetFrequency();
        timer.reset(CreateAppTimer());
        ASSERT_STREQ(timer->GetTypeRecord()->GetName(), "AppTimerHP");
    }
    // A run that plays on a virtual clock of its own: the frequency is
    // forgotten, the timer restarted on the new clock.
    platform::VirtualClock after;
    platform::ScopedClock scoped(&after);
    AppTimerHP::ForgetFrequency();
    // The start was read from the old clock and means nothing on the new one, so the timer has to
    // be restarted.
    timer->Reset();
    after.AdvanceMilliseconds(11500);
    EXPECT_NEAR(timer->GetElapsed(), 11.5f, 1e-3f);
    after.AdvanceMilliseconds(500);
    // The delta still counts from the Reset, 11.5 + 0.5, because GetElapsed does not move the
    // delta mark.
    EXPECT_NEAR(timer->GetDelta(), 12.0f, 1e-3f);
    // There is no fixture here to forget the frequency after the test.
    AppTimerHP::ForgetFrequency();
}

namespace {

// Hands out a copy of `next` for the exact path "game.exe". For other paths it returns false and
// leaves the caller's block as it was.
class FakeVersionProvider : public IVersionBlockProvider {
public:
    bool GetVersionBlock(const char* path, VersionBlock* block) override
    {
        ++calls;
        if (std::strcmp(path, "game.exe") != 0)
            return false;
        *block = next;
        return true;
    }
    VersionBlock next;
    int calls = 0;
};

VersionBlock FullBlock()
{
    VersionBlock block;
    block.hasFixedInfo = true;
    block.fixedInfo = {0x00010002, 0x00030004, 0x0005000C, 0x00070008, 0x3F, 0x2, 0x40004, 1, 0};
    // The first translation decides which string table is read, although the table for the second
    // one comes first in the list.
    block.translations = {{0x0407, 0x04E4}, {0x0409, 0x04B0}};
    // A table for the second translation, which is never read.
    block.stringTables.push_back({{0x0409, 0x04B0}, {{"CompanyName", "Wrong table"}}});
    // "companyname" is in lower case and must still be found as the company name. The percent
    // signs must come through as plain text.
    block.stringTables.push_back({{0x0407, 0x04E4},
                                  {{"companyname", "Maker"},
                                   {"FileVersion", "1, 2, 3, 4"},
                                   {"ProductName", "Game"},
                                   {"Comments", "100% %s"}}});
    return block;
}

// The provider is set for the whole process while this object belongs to the test, so TearDown
// takes it out before the member is destroyed.
class VersionInfoTest : public ::testing::Test {
protected:
    void SetUp() override { SetVersionBlockProvider(&provider); }
    void TearDown() override { SetVersionBlockProvider(nullptr); }
    FakeVersionProvider provider;
};

}  // namespace

TEST_F(VersionInfoTest, NewAndClearedObjectsAreZero)
{
    VersionInfo info;
    EXPECT_EQ(info.m_fileVersion.m_text, "0.0.0.0");
    EXPECT_EQ(info.m_productVersion.m_text, "0.0.0.0");
    EXPECT_EQ(info.m_fileType, 0u);
    for (const std::string& text : info.m_strings)
        EXPECT_TRUE(text.empty());

    // Load real values first, so that Clear has something to remove.
    provider.next = FullBlock();
    ASSERT_TRUE(info.Load("game.exe"));
    info.Clear();
    EXPECT_EQ(info.m_fileVersion.m_text, "0.0.0.0");
    EXPECT_EQ(info.m_productVersion.m_major, 0);
    for (const std::string& text : info.m_strings)
        EXPECT_TRUE(text.empty());
}

TEST_F(VersionInfoTest, LoadsNumbersFixedValuesAndStrings)
{
    provider.next = FullBlock();
    VersionInfo info;
    ASSERT_TRUE(info.Load("game.exe"));
    EXPECT_EQ(info.m_fileVersion.m_text, "1.2.3.4");
    EXPECT_EQ(info.m_productVersion.m_text, "5.12.7.8");
    EXPECT_EQ(info.m_productVersion.m_minor, 12);
    EXPECT_EQ(info.m_flagsMask, 0x3Fu);
    EXPECT_EQ(info.m_flags, 2u);
    EXPECT_EQ(info.m_os, 0x40004u);
    EXPECT_EQ(info.m_fileType, 1u);
    EXPECT_EQ(info.GetString(VersionInfo::kCompanyName), "Maker");
    EXPECT_EQ(info.GetString(VersionInfo::kFileVersion), "1, 2, 3, 4");
    EXPECT_EQ(info.GetString(VersionInfo::kProductName), "Game");
    EXPECT_EQ(info.GetString(VersionInfo::kComments), "100% %s");
    // A string the block does not have reads as empty; the load still succeeds.
    EXPECT_EQ(info.GetString(VersionInfo::kSpecialBuild), "");
    EXPECT_EQ(info.GetString(VersionInfo::kLegalCopyright), "");
}

TEST_F(VersionInfoTest, MissingPartsKeepEarlierValues)
{
    provider.next = FullBlock();
    VersionInfo info;
    ASSERT_TRUE(info.Load("game.exe"));

    // No version block at all: false, nothing changes.
    EXPECT_FALSE(info.Load("other.exe"));
    EXPECT_EQ(info.m_fileVersion.m_text, "1.2.3.4");

    // A block without root or translation: true, nothing changes.
    provider.next = VersionBlock{};
    EXPECT_TRUE(info.Load("game.exe"));
    EXPECT_EQ(info.m_fileVersion.m_text, "1.2.3.4");
    EXPECT_EQ(info.GetString(VersionInfo::kCompanyName), "Maker");

    // Strings the block lacks stay as they were: a load does not clear.
    provider.next = FullBlock();
    // Index 1 is the 0x0407 table, the one the first translation selects.
    provider.next.stringTables[1].strings = {{"ProductName", "Other"}};
    ASSERT_TRUE(info.Load("game.exe"));
    EXPECT_EQ(info.GetString(VersionInfo::kProductName), "Other");
    EXPECT_EQ(info.GetString(VersionInfo::kCompanyName), "Maker");
}

// No provider is installed here, so the answer comes from the program's own build values. The name
// must be recognised bare, behind a Windows path, in another case, and as the plain program name
// without an extension.
TEST(VersionInfoOwn, TheProgramKnowsItsOwnVersion)
{
    char expected[64];
    std::snprintf(expected, sizeof expected, "%d.%d.%d.%d", ZQ_BUILD_VERSION_MAJOR, ZQ_BUILD_VERSION_MINOR,
                  ZQ_BUILD_VERSION_PATCH, ZQ_BUILD_VERSION_TWEAK);
    for (const char* path : {"VLTR.exe", "C:\\Games\\vltr.EXE", "./plotforge"}) {
        SCOPED_TRACE(path);
        VersionInfo info;
        ASSERT_TRUE(info.Load(path));
        EXPECT_EQ(info.m_fileVersion.m_text, expected);
        EXPECT_EQ(info.m_productVersion.m_text, expected);
        EXPECT_EQ(info.GetString(VersionInfo::kFileVersion), expected);
        EXPECT_EQ(info.GetString(VersionInfo::kProductName), ZQ_BUILD_PRODUCT_NAME);
        EXPECT_EQ(info.GetString(VersionInfo::kCompanyName), "VLTR Project");
        EXPECT_EQ(info.GetString(VersionInfo::kInternalName), ZQ_BUILD_PRODUCT_NAME);
        EXPECT_FALSE(info.GetString(VersionInfo::kLegalCopyright).empty());
        EXPECT_EQ(info.m_fileType, 1u);
    }
    VersionInfo other;
    // Another program's name and an empty path are both refused.
    EXPECT_FALSE(other.Load("notepad.exe"));
    EXPECT_FALSE(other.Load(""));
}
