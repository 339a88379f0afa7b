// The city registry, the running vignette list and the play queue, with
// cities that were never loaded.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "CCity.h"
#include "CObject3D.h"
#include "CVignette.h"
#include "CityModelPostProcess.h"
#include "CityRegistry.h"
#include "CityVignetteQueue.h"
#include "CityAnimatedObjects.h"
#include "CrowdTables.h"

namespace {
// A vignette that can always run, recording what is asked of it.
class RegistryTestVignette : public CVignette {
public:
    explicit RegistryTestVignette(uint32_t tactic, std::vector<std::string>* log = nullptr, std::string name = "")
        : m_pLog(log), m_sName(std::move(name))
    {
        // Serves as the grouping key of the queue: equal values are kept together, and 0 means no
        // tactic.
        m_pSourceTactic = tactic;
    }
    ~RegistryTestVignette() override
    {
        if (!m_pLog)
            return;
        const std::vector<CVignette*> queued = GetQueuedVignettes();
        // Compares addresses without using the queued objects. If the queue still holds this one
        // while it is being deleted, the log entry ends in " queued" and the expected logs no
        // longer match.
        const bool stillQueued = std::find(queued.begin(), queued.end(), this) != queued.end();
        m_pLog->push_back("delete " + m_sName + (stillQueued ? " queued" : ""));
    }
    // The base class refuses to run without a location, so this override lets a test choose the
    // answer.
    bool CanRunAtLocation() override { return m_bCanRun; }
    void RunSuccess() override { Note("success"); }
    void RunFailure() override { Note("failure"); }
    void RunSuppressed() override { Note("suppressed"); }
    void RunRegimeViolence() override { Note("regime"); }
    void RunBothViolent() override { Note("both"); }
    void RunMovementViolence() override { Note("movement"); }
    void End() override
    {
        Note("end");
        // The base method must still run, since it settles whether the vignette is finished.
        CVignette::End();
    }

    bool m_bCanRun = true;

private:
    void Note(const std::string& what)
    {
        if (m_pLog)
            m_pLog->push_back(what + " " + m_sName);
    }
    // Not owned. The log must outlive the vignette, whose destructor writes to it.
    std::vector<std::string>* m_pLog;
    std::string m_sName;
};

class CityRegistryTest : public testing::Test {
protected:
    void TearDown() override
    {
        // Deletes the vignettes left in the running list while m_kLog still exists, because their
        // destructors write to it.
        UnloadAllCities();
        SetCityLoadProgressHook(nullptr);
        // The folders are global, so a test that changes them would otherwise affect the next one.
        SetCrowdFolders("Characters\\", "Vehicles\\", "Animations\\");
    }

    // Started in the city; the running list owns it.
    RegistryTestVignette* Started(CCity* city, uint32_t tactic, const std::string& name)
    {
        auto* vignette = new RegistryTestVignette(tactic, &m_kLog, name);
        EXPECT_TRUE(city->StartVignette(vignette));
        return vignette;
    }

    std::vector<std::string> m_kLog;
};

std::vector<CVignette*> QueueOf() { return GetQueuedVignettes(); }
} // namespace

TEST_F(CityRegistryTest, QueueKeepsATacticsVignettesTogether)
{
    CCity* city = CreateCity(ZqString("Capital"), "capital.lay", "Scenario\\");
    CVignette* a1 = Started(city, 0xA, "A1");
    CVignette* a2 = Started(city, 0xA, "A2");
    CVignette* b1 = Started(city, 0xB, "B1");
    CVignette* a3 = Started(city, 0xA, "A3");
    CVignette* none = Started(city, 0, "none");
    CCityTileGrid::StepRunningVignettes();
    // A3 was started after B1 but joins the end of its own tactic's group, ahead of B1. The
    // vignette without a tactic stays behind them.
    EXPECT_EQ(QueueOf(), (std::vector<CVignette*>{a1, a2, a3, b1, none}));

    // Without a tactic: always the tail, even behind a keyless one.
    CVignette* late = Started(city, 0, "late");
    CCityTileGrid::QueueVignette(late);
    EXPECT_EQ(QueueOf().back(), late);
    // Five from the day step and the one queued by hand.
    EXPECT_EQ(GetVignetteQueueCount(), 6u);
}

TEST_F(CityRegistryTest, FirstDayStepQueuesOnce)
{
    CCity* city = CreateCity(ZqString("Capital"), "capital.lay", "Scenario\\");
    CVignette* v = Started(city, 7, "v");
    for (int day = 0; day < 3; ++day)
        CCityTileGrid::StepRunningVignettes();
    // Three steps leave one queue entry: the first step queues the vignette, and later ones just
    // raise its day count.
    EXPECT_EQ(GetVignetteQueueCount(), 1u);
    EXPECT_EQ(v->m_nDaySteps, 3);
    EXPECT_EQ(CCityTileGrid::GetActiveVignetteCity(), city);
}

TEST_F(CityRegistryTest, FinishedVignetteLeavesTheQueueBeforeItIsDeleted)
{
    CCity* city = CreateCity(ZqString("Capital"), "capital.lay", "Scenario\\");
    CVignette* first = Started(city, 1, "first");
    CVignette* second = Started(city, 2, "second");
    CCityTileGrid::StepRunningVignettes();
    ASSERT_EQ(QueueOf(), (std::vector<CVignette*>{first, second}));

    // Setting the flag deletes nothing. The next walk over the running list does, and the pointer
    // is dead after that.
    first->m_bFinished = true;
    CCityTileGrid::StepRunningVignettes();
    // The entry has no " queued" suffix, so the vignette had left the queue before its destructor
    // ran.
    EXPECT_EQ(m_kLog, (std::vector<std::string>{"delete first"}));
    EXPECT_EQ(QueueOf(), (std::vector<CVignette*>{second}));
    EXPECT_EQ(GetRunningVignettes(), (std::vector<CVignette*>{second}));

    // The purge walk and the per-frame walk delete the same way.
    second->m_bFinished = true;
    CCityTileGrid::PurgeFinishedVignettes();
    EXPECT_EQ(m_kLog.back(), "delete second");
    EXPECT_TRUE(GetRunningVignettes().empty());
    EXPECT_EQ(GetVignetteQueueCount(), 0u);
}

TEST_F(CityRegistryTest, ActiveVignetteRunsEndsAndStaysRunning)
{
    // With an empty queue there is no active vignette, so these calls return false or do nothing.
    EXPECT_FALSE(CCityTileGrid::RunActiveVignette());
    EXPECT_FALSE(CCityTileGrid::RestartActiveVignette());
    EXPECT_FALSE(CCityTileGrid::UpdateActiveVignette(0.5f));
    CCityTileGrid::EndActiveVignette();
    EXPECT_EQ(CCityTileGrid::GetActiveVignetteCity(), nullptr);

    CCity* city = CreateCity(ZqString("Capital"), "capital.lay", "Scenario\\");
    auto* v = Started(city, 1, "v");
    v->m_bRegimeViolence = true;
    CCityTileGrid::StepRunningVignettes();
    EXPECT_TRUE(CCityTileGrid::RunActiveVignette());
    EXPECT_TRUE(CCityTileGrid::RestartActiveVignette());
    // With a zero duration, any step of time is past the end of the stage.
    v->m_fStageDuration = 0.0f;
    // The city has no camera: the orbit is skipped, the timer still checked.
    EXPECT_TRUE(CCityTileGrid::UpdateActiveVignette(0.5f));
    CCityTileGrid::EndActiveVignette();
    // The update and EndActiveVignette together leave a single "end", and the restart leaves no
    // entry of its own.
    EXPECT_EQ(m_kLog, (std::vector<std::string>{"regime v", "end v"}));
    EXPECT_EQ(GetVignetteQueueCount(), 0u);
    // Ending takes the vignette off the queue, but it was not dismissed and so is not finished. It
    // therefore stays in the running list.
    EXPECT_EQ(GetRunningVignettes().size(), 1u);
}

TEST_F(CityRegistryTest, RefusedStartLeavesTheVignetteWithTheCaller)
{
    CCity* city = CreateCity(ZqString("Capital"), "capital.lay", "Scenario\\");
    // Lives on the stack, which works because a refused start takes no ownership. Were it put in
    // the running list, the list would delete it.
    RegistryTestVignette vignette(3);
    vignette.m_bCanRun = false;
    EXPECT_FALSE(city->StartVignette(&vignette));
    EXPECT_EQ(vignette.m_pCity, nullptr);
    EXPECT_TRUE(GetRunningVignettes().empty());

    // The base vignette without a location cannot run either.
    CVignette plain;
    EXPECT_FALSE(city->StartVignette(&plain));
    EXPECT_EQ(plain.m_pCity, nullptr);
}

TEST_F(CityRegistryTest, RemovingACitysVignettesAndClearing)
{
    CCity* one = CreateCity(ZqString("One"), "one.lay", "Scenario\\");
    CCity* two = CreateCity(ZqString("Two"), "two.lay", "Scenario\\");
    Started(one, 1, "a");
    CVignette* b = Started(two, 2, "b");
    Started(one, 3, "c");
    CCityTileGrid::StepRunningVignettes();
    // The result is the number removed, here "a" and "c". Both leave the running list and the
    // queue, while the other city's vignette stays in both.
    EXPECT_EQ(CCityTileGrid::RemoveCityVignettes(one), 2);
    EXPECT_EQ(GetRunningVignettes(), (std::vector<CVignette*>{b}));
    EXPECT_EQ(QueueOf(), (std::vector<CVignette*>{b}));
    CCityTileGrid::ClearVignettes();
    EXPECT_TRUE(GetRunningVignettes().empty());
    EXPECT_EQ(GetVignetteQueueCount(), 0u);
}

TEST_F(CityRegistryTest, LoadWithoutCitiesLoadsTheTablesAndInstallsTheHook)
{
    SetCrowdFolders("Data\\Characters\\", "Data\\Vehicles\\", "Data\\Animations\\");
    // The result is the number of cities loaded. Zero is no failure: the crowd tables and the hook
    // are set up all the same.
    EXPECT_EQ(LoadAllCities(), 0);
    EXPECT_EQ(CrowdCharacterTableFolder(), "Data\\Characters\\");
    EXPECT_EQ(CrowdVehicleTableFolder(), "Data\\Vehicles\\");
    EXPECT_EQ(CrowdAnimationTableFolder(), "Data\\Animations\\");
    EXPECT_EQ(g_pfnObject3DWrapHook.load(), &CityModelLoadHook);

    UnloadAllCities();
    EXPECT_EQ(g_pfnObject3DWrapHook.load(), nullptr);
    EXPECT_TRUE(CrowdCharacterTableFolder().empty());
    EXPECT_TRUE(GetCities().empty());
}

TEST_F(CityRegistryTest, CitiesWithoutCameraCannotBecomeCurrent)
{
    CCity* one = CreateCity(ZqString("One"), "one.lay", "Scenario\\");
    CCity* two = CreateCity(ZqString("Two"), "two.lay", "Scenario\\");
    EXPECT_EQ(one->GetIndex(), 0);
    EXPECT_EQ(two->GetIndex(), 1);
    EXPECT_EQ(GetCities(), (std::vector<CCity*>{one, two}));

    EXPECT_FALSE(SelectCityByIndex(1));
    // Index 2 is past the end of the list, while index 1 names a real city that has no camera.
    // Both are refused in the same way.
    EXPECT_FALSE(SelectCityByIndex(2));
    EXPECT_EQ(SelectCity(two), -1);
    // A failed selection leaves the current index where it was.
    EXPECT_EQ(GetCurrentCityIndex(), 0u);

    // Built directly and not through CreateCity, so the registry does not know it.
    CCity stranger(ZqString("Elsewhere"), "x.lay", "Scenario\\");
    EXPECT_EQ(SelectCity(&stranger), -1);
    EXPECT_EQ(GetCurrentCityIndex(), 0u);
}

TEST_F(CityRegistryTest, UnloadLeavesEverythingEmpty)
{
    CCity* city = CreateCity(ZqString("Capital"), "capital.lay", "Scenario\\");
    Started(city, 1, "a");
    Started(city, 2, "b");
    CCityTileGrid::StepRunningVignettes();
    // The result is not checked; the call is here so that Unload has the hook and tables to take
    // down as well.
    LoadAllCities();
    UnloadAllCities();
    EXPECT_TRUE(GetCities().empty());
    EXPECT_TRUE(GetRunningVignettes().empty());
    EXPECT_EQ(GetVignetteQueueCount(), 0u);
    EXPECT_EQ(g_pfnObject3DWrapHook.load(), nullptr);
    EXPECT_EQ(GetCurrentCityIndex(), 0u);
}

TEST(CityVignette, StageChoiceTable)
{
    struct Case {
        bool success, movement, regime, suppressed;
        const char* want;
    };
    // The flags are success, movement, regime and suppressed. Success beats the rest, then
    // violence by both sides, then by one side. Suppression counts only without violence, and
    // failure is what remains.
    const Case cases[] = {
        {true, true, true, true, "success v"},   {true, false, false, false, "success v"},
        {false, false, false, false, "failure v"}, {false, false, false, true, "suppressed v"},
        {false, false, true, true, "regime v"},    {false, true, true, false, "both v"},
        {false, true, false, true, "movement v"},
    };
    CCity city(ZqString("Capital"), "capital.lay", "Scenario\\");
    for (const Case& c : cases) {
        // Declared before the vignette so that it is destroyed after it, as the vignette's
        // destructor writes to it.
        std::vector<std::string> log;
        RegistryTestVignette v(0, &log, "v");
        v.Run();
        EXPECT_TRUE(log.empty()) << "no city, no stage";
        // Set by hand and not through StartVignette, which would pass this stack object to the
        // running list.
        v.m_pCity = &city;
        v.m_bSuccess = c.success;
        v.m_bMovementViolence = c.movement;
        v.m_bRegimeViolence = c.regime;
        v.m_bSuppressed = c.suppressed;
        v.Run();
        ASSERT_EQ(log.size(), 1u);
        EXPECT_EQ(log[0], c.want);
    }
}

TEST(CityVignette, DismissBeforeTheFirstDayOnlyClosesAtEnd)
{
    CVignette early;
    early.Dismiss();
    // With no day step taken, Dismiss leaves a mark and End does the finishing.
    EXPECT_TRUE(early.m_bCloseAtEnd);
    EXPECT_FALSE(early.m_bFinished);
    early.End();
    EXPECT_TRUE(early.m_bFinished);

    CVignette later;
    // One day step is enough to make Dismiss finish the vignette at once, without waiting for End.
    later.m_nDaySteps = 1;
    later.Dismiss();
    EXPECT_TRUE(later.m_bFinished);

    CVignette kept;
    kept.End();
    // Without a Dismiss first, End does not finish the vignette, so the walks that delete finished
    // ones pass it by.
    EXPECT_FALSE(kept.m_bFinished);
}
