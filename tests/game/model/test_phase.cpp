// Phases, objectives and victory conditions: accessors and saved forms.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <lua.hpp>
#include <memory>
#include <string>
#include <vector>

#include "tests/TestPaths.h"
#include "../script/ScriptTestUtil.h"
#include "ByteImage.h"
#include "Phase.h"
#include "ScriptHost.h"
#include "ZQSerialize.h"

namespace {

// Builds by hand the bytes a stored Objective must equal, so the tests check the layout against
// something other than the code's own output. The values match those that the FileForm tests set;
// change both together.
bytes::Image ObjectiveBody(int16_t version)
{
    bytes::Image img;
    img.Version(version).Str("Hold the square").Str("objective.lua").Str("Held!");
    img.Bool(true).Bool(true).Bool(false).I32(2);
    // Bodies below this version end after the phase number, so version 1 is one int shorter than
    // version 2.
    if (ZQInVersion(version, Objective::kVersionCompletedInPhase))
        img.I32(1);
    return img;
}

// Every member set apart from its default.
bytes::Image VictoryBody(int16_t version)
{
    // Same role as ObjectiveBody, for a victory condition. The fields added over the versions are
    // written where the reader expects them, not gathered at the end.
    bytes::Image img;
    img.Version(version).Bool(true);
    // This flag sits near the front, so a reader that misjudges the version would shift every
    // field after it.
    if (ZQInVersion(version, VictoryCondition::kVersionSelectedAsVC))
        img.Bool(true);  // selectedAsVC
    // In order: completed, playerPriority -1, designerPriority 4 and objChanged.
    img.Bool(true).I32(-1).I32(4).Bool(true);
    img.Str("Win the vote").Str("You won").Str("You lost").Bool(true).Str("victory.lua").Bool(true);
    img.Str("Achieved").Str("Done").I32(3);
    if (ZQInVersion(version, VictoryCondition::kVersionChangedFlag))
        img.Bool(true);  // vcChanged
    if (ZQInVersion(version, VictoryCondition::kVersionCompletedInPhase))
        img.I32(2);  // completedInPhase
    return img;
}

// Sets the values that VictoryBody(4) encodes. The two must stay in step, because
// FileFormAtEveryVersion compares the stored bytes with that image.
void FillVictory(VictoryCondition& vc)
{
    vc.selected = true;
    vc.selectedAsVC = true;
    vc.completed = true;
    vc.playerPriority = -1;
    vc.designerPriority = 4;
    vc.objChanged = true;
    vc.DescriptionText = "Win the vote";
    vc.SuccessText = "You won";
    vc.FailureText = "You lost";
    vc.bGameEnding = true;
    vc.ScriptFilename = "victory.lua";
    vc.ScriptLoaded = true;
    vc.AchievementText = "Achieved";
    vc.CompletedMessage = "Done";
    vc.phase = 3;
    vc.vcChanged = true;
    vc.completedInPhase = 2;
}

// A global of the script's state as a number; -1 when it is not one.
double Global(const ScenarioScript* script, const char* name)
{
    lua_State* L = script ? script->GetState() : nullptr;
    if (!L)
        return -1;
    lua_getglobal(L, name);
    // lua_isnumber accepts numbers and strings convertible to numbers; an undefined global is nil
    // and gives -1. A test that expects 0 therefore also proves that the script defined the
    // counter.
    const double v = lua_isnumber(L, -1) ? lua_tonumber(L, -1) : -1;
    // Removes the value that lua_getglobal pushed, so repeated calls leave the Lua stack as it
    // was.
    lua_pop(L, 1);
    return v;
}

// The script tests' fake game, its scenario folder among the model fixtures.
class ObjectiveScriptTest : public ScriptTest {
protected:
    void SetUp() override
    {
        // Runs before the assignments below, so that they override whatever the base fixture puts
        // in these two members.
        ScriptTest::SetUp();
        game.root = std::filesystem::path(VLTR_TEST_DATA) / "model";
        game.scenarioPath = "Scenarios\\Fixture\\";
    }
    // Every report since the last call, immediate or queued.
    std::vector<std::string> Reports()
    {
        // Takes from both channels, immediate reports first, so the result is not in order of time
        // when both hold something. A test that expects an empty result is checking just the
        // stretch since the previous call.
        std::vector<std::string> out;
        for (const RecordedReport& r : TakeImmediate())
            out.push_back(r.message);
        for (const RecordedReport& r : TakeQueued())
            out.push_back(r.message);
        return out;
    }
};

}  // namespace

// ---------------------------------------------------------------------------
// Phase

TEST(Phase, Accessors)
{
    Phase p;
    EXPECT_EQ(p.GetStartDay(), 0);
    // Without a target policy the value is -1, since 0 is a valid policy index.
    EXPECT_EQ(p.GetTargetPolicy(), -1);
    EXPECT_EQ(p.GetText(), "");
    EXPECT_TRUE(p.m_objectives.empty());
    p.SetStartDay(40);
    p.SetTargetPolicy(12);
    p.SetText("Build the coalition");
    EXPECT_EQ(p.GetStartDay(), 40);
    EXPECT_EQ(p.GetTargetPolicy(), 12);
    EXPECT_EQ(p.GetText(), "Build the coalition");
}

TEST(Phase, FileForm)
{
    Objective first;
    first.DescriptionText = "Hold the square";
    first.ScriptFilename = "objective.lua";
    first.CompletedMessage = "Held!";
    first.selected = true;
    first.completed = true;
    first.phase = 2;
    first.completedInPhase = 1;
    first.ScriptLoaded = true;  // not saved
    // Left at its defaults, so its record below is made of empty strings, false flags and zeros.
    Objective second;
    Phase p;
    p.SetStartDay(45);
    p.SetTargetPolicy(36);
    p.SetText("Second phase");
    // The first objective is listed twice to force a back reference. The list holds addresses of
    // locals, so a Phase must not delete its objectives.
    p.m_objectives = {&first, &second, &first};

    const std::vector<uint8_t> body = bytes::StoreBody(p);
    bytes::Image expected;
    // The count is 3 although just two distinct objects follow: the repeated entry is counted too.
    expected.Version(1).I32(45).I32(36).Str("Second phase").I32(3);
    // New objects are numbered in order of first appearance, 0 and then 1. The back reference that
    // ends the image carries 0, which points at this record.
    expected.NewRecord(0, "Objective");
    const std::vector<uint8_t> firstBody = ObjectiveBody(2);
    for (uint8_t b : firstBody)
        expected.U8(b);
    expected.NewRecord(1, "Objective").Version(2).Str("").Str("").Str("");
    expected.Bool(false).Bool(false).Bool(false).I32(0).I32(0);
    expected.U8(ZQREC_BACKREF).I32(0);
    EXPECT_EQ(body, expected.Get());

    bytes::Loader l(body);
    Phase back;
    back.m_objectives = {&second};  // replaced by the file's list
    back.Serialize(l.ar);
    ASSERT_TRUE(l.ar.IsOk());
    // Nothing may be left over: the reader has to consume exactly what the writer produced.
    EXPECT_EQ(l.ar.BytesLeft(), 0);
    EXPECT_EQ(back.GetStartDay(), 45);
    EXPECT_EQ(back.GetTargetPolicy(), 36);
    EXPECT_EQ(back.GetText(), "Second phase");
    ASSERT_EQ(back.m_objectives.size(), 3u);
    EXPECT_EQ(back.m_objectives[0]->DescriptionText, "Hold the square");
    // Set to true before storing, yet false here, because the flag is not part of an objective's
    // saved form.
    EXPECT_FALSE(back.m_objectives[0]->ScriptLoaded);
    EXPECT_NE(back.m_objectives[1], back.m_objectives[0]);
    // The back reference must resolve to the same object, not to an equal copy.
    EXPECT_EQ(back.m_objectives[2], back.m_objectives[0]);
    // Frees through the loader's set of created objects. Walking m_objectives instead would delete
    // the first objective twice.
    for (ZQSerializeBase* obj : l.Created())
        delete obj;
}

TEST(Phase, TargetPolicyIsReadUnchecked)
{
    // Saved as "count"; any value is kept and checked where it is used.
    Phase p;
    // 99 is stored where the policy index belongs and must come back unchanged, neither clamped
    // nor reset to -1.
    ASSERT_TRUE(bytes::LoadBody(p, bytes::Image().Version(1).I32(3).I32(99).Str("").I32(0)));
    EXPECT_EQ(p.GetTargetPolicy(), 99);
}

TEST(Phase, DamagedObjectiveListsFailCleanly)
{
    struct Case {
        const char* what;
        bytes::Image image;
    };
    std::vector<Case> cases;
    // A count of 536870912 with no record behind it: the read has to fail instead of trusting the
    // number.
    cases.push_back({"huge count", bytes::Image().Version(1).I32(0).I32(-1).Str("").I32(1 << 29)});
    cases.push_back({"negative count", bytes::Image().Version(1).I32(0).I32(-1).Str("").I32(-4)});
    // Two records are promised and one is present, so the read of the second runs out of data.
    cases.push_back({"count beyond the records", bytes::Image().Version(1).I32(0).I32(-1).Str("").I32(2).NullRecord()});
    // A victory condition's record names ZQSerializeBase as its base: it is
    // not an objective.
    bytes::Image vc = bytes::Image().Version(1).I32(0).I32(-1).Str("").I32(1).NewRecord(0, "VictoryCondition");
    // The victory condition's body is complete, so the load can fail because of the record's class
    // but not because of a short read.
    const std::vector<uint8_t> vcBody = VictoryBody(4);
    for (uint8_t b : vcBody)
        vc.U8(b);
    cases.push_back({"victory condition as objective", vc});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bytes::Loader l(c.image);
        Phase p;
        p.Serialize(l.ar);
        EXPECT_FALSE(l.ar.IsOk());
        // Even after a failed read the list may hold fewer entries than the file promised, but no
        // null ones.
        for (Objective* o : p.m_objectives)
            EXPECT_NE(o, nullptr);
        // Objects made before the failure still exist and belong to the test.
        for (ZQSerializeBase* obj : l.Created())
            delete obj;
    }

    // Null records are legal and leave no hole in the list.
    Phase p;
    ASSERT_TRUE(bytes::LoadBody(p, bytes::Image().Version(1).I32(0).I32(-1).Str("").I32(2).NullRecord().NullRecord()));
    EXPECT_TRUE(p.m_objectives.empty());
}

// ---------------------------------------------------------------------------
// Objective and victory condition records

TEST(Objective, FileForm)
{
    Objective o;
    o.DescriptionText = "Hold the square";
    o.ScriptFilename = "objective.lua";
    o.CompletedMessage = "Held!";
    o.selected = true;
    o.completed = true;
    o.phase = 2;
    o.completedInPhase = 1;
    o.ScriptLoaded = true;
    const std::vector<uint8_t> body = bytes::StoreBody(o);
    EXPECT_EQ(body, ObjectiveBody(2).Get());

    Objective back;
    ASSERT_TRUE(bytes::LoadBody(back, body));
    // Storing the loaded copy again compares every saved field at once, without naming them one by
    // one.
    EXPECT_EQ(bytes::StoreBody(back), body);
    EXPECT_FALSE(back.ScriptLoaded);

    // Version 1 carries no completedInPhase, so reading it must leave the member at the 0 set
    // beforehand.
    Objective v1;
    v1.completedInPhase = 0;
    ASSERT_TRUE(bytes::LoadBody(v1, ObjectiveBody(1)));
    EXPECT_EQ(v1.DescriptionText, "Hold the square");
    EXPECT_EQ(v1.phase, 2);
    EXPECT_EQ(v1.completedInPhase, 0);

    Objective cut;
    // The second string claims 100000 characters while only a few bytes follow, so the load must
    // report failure.
    EXPECT_FALSE(bytes::LoadBody(cut, bytes::Image().Version(2).Str("x").I32(100000).Str("y")));
}

TEST(VictoryCondition, FileFormAtEveryVersion)
{
    VictoryCondition vc;
    FillVictory(vc);
    const std::vector<uint8_t> body = bytes::StoreBody(vc);
    EXPECT_EQ(body, VictoryBody(4).Get());

    for (int16_t version = 1; version <= 4; ++version) {
        SCOPED_TRACE(version);
        VictoryCondition back;
        ASSERT_TRUE(bytes::LoadBody(back, VictoryBody(version)));
        EXPECT_TRUE(back.selected);
        // A field that a version lacks keeps the default of the freshly made object, false here;
        // the other members must read the same at every version.
        EXPECT_EQ(back.selectedAsVC, ZQInVersion(version, VictoryCondition::kVersionSelectedAsVC));
        EXPECT_TRUE(back.completed);
        EXPECT_EQ(back.playerPriority, -1);
        EXPECT_EQ(back.designerPriority, 4);
        EXPECT_TRUE(back.objChanged);
        EXPECT_EQ(back.DescriptionText, "Win the vote");
        EXPECT_EQ(back.SuccessText, "You won");
        EXPECT_EQ(back.FailureText, "You lost");
        EXPECT_TRUE(back.bGameEnding);
        EXPECT_EQ(back.ScriptFilename, "victory.lua");
        EXPECT_TRUE(back.ScriptLoaded);  // saved by a victory condition
        EXPECT_EQ(back.AchievementText, "Achieved");
        EXPECT_EQ(back.CompletedMessage, "Done");
        EXPECT_EQ(back.phase, 3);
        EXPECT_EQ(back.vcChanged, ZQInVersion(version, VictoryCondition::kVersionChangedFlag));
        // Version 4 carries this field and gives 2; where the version check says it is absent, the
        // default 0 stays.
        EXPECT_EQ(back.completedInPhase, ZQInVersion(version, VictoryCondition::kVersionCompletedInPhase) ? 2 : 0);
        // Storing writes the current version, so just the version 4 image can come back byte for
        // byte.
        if (version == 4) {
            EXPECT_EQ(bytes::StoreBody(back), body);
        }
    }

    VictoryCondition cut;
    const std::vector<uint8_t> full = VictoryBody(4);
    // One byte short, which cuts the final int, so a failure at the very last field must be
    // reported as well.
    EXPECT_FALSE(bytes::LoadBody(cut, std::vector<uint8_t>(full.begin(), full.end() - 1)));
}

TEST(VictoryCondition, ClassRecord)
{
    const ZQClassRegistry::Entry* e = ZQClassRegistry::Get().Find("VictoryCondition");
    ASSERT_NE(e, nullptr);
    // The record names ZQSerializeBase although the C++ class derives from Objective. This is what
    // makes the IsKindOf check below false, and what lets the loader refuse a victory condition in
    // a list of objectives.
    EXPECT_STREQ(e->info->m_pcBaseName, "ZQSerializeBase");
    EXPECT_EQ(e->version->GetVersion(), 4);
    std::unique_ptr<ZQSerializeBase> obj(ZQClassRegistry::Get().CreateObject("VictoryCondition"));
    // Created by name through the registry and then checked for its real C++ type; the unique_ptr
    // keeps ownership.
    auto* vc = dynamic_cast<VictoryCondition*>(obj.get());
    ASSERT_NE(vc, nullptr);
    EXPECT_EQ(vc->GetClassName(), "VictoryCondition");
    EXPECT_FALSE(ZQArchive::IsKindOf(vc, &Objective::s_classInfo));
    EXPECT_EQ(vc->playerPriority, 0);
    EXPECT_FALSE(vc->ScriptLoaded);
}

// ---------------------------------------------------------------------------
// Completion and announcements

TEST(Objective, CompletionIsRewardedOnceInItsPhase)
{
    // NoteCompletion records the phase and raises objChanged; GrantReward later consumes that
    // flag. The reward needs the objective still completed, the flag raised and the phase equal to
    // the one noted.
    Objective o;
    EXPECT_FALSE(o.NoteCompletion(0));  // not completed
    o.completed = true;
    EXPECT_TRUE(o.NoteCompletion(1));
    EXPECT_TRUE(o.objChanged);
    EXPECT_EQ(o.completedInPhase, 1);
    // The second call with phase 2 must not move the completion, so completedInPhase stays 1.
    EXPECT_FALSE(o.NoteCompletion(2));  // noted once
    EXPECT_EQ(o.completedInPhase, 1);

    EXPECT_FALSE(o.GrantReward(0));  // another phase
    // A refused reward leaves the flag raised, so the call with the right phase can still succeed.
    EXPECT_TRUE(o.objChanged);
    EXPECT_TRUE(o.GrantReward(1));
    EXPECT_FALSE(o.objChanged);
    EXPECT_FALSE(o.GrantReward(1));  // never twice

    // Completion cleared again before the phase ends: no reward.
    Objective later;
    // The flag was raised for phase 2, but completed is checked again when the reward is due.
    later.completed = true;
    later.NoteCompletion(2);
    later.completed = false;
    EXPECT_FALSE(later.GrantReward(2));
}

TEST(VictoryCondition, RunsWhenLoadedAndInPlay)
{
    // A condition has to be loaded and marked selectedAsVC to run. One that is also selected runs
    // at argument 1 with phase 0 but not with phase 1, while an unselected one with phase 1 does
    // run.
    struct Case {
        bool loaded, asVC, selected;
        int32_t phase;
        bool runs;
    };
    const Case cases[] = {
        {true, true, false, 1, true},  {true, true, true, 0, true},   {true, true, true, 1, false},
        {false, true, false, 1, false}, {true, false, false, 1, false},
    };
    for (const Case& c : cases) {
        VictoryCondition vc;
        vc.ScriptLoaded = c.loaded;
        vc.selectedAsVC = c.asVC;
        vc.selected = c.selected;
        vc.phase = c.phase;
        // Prints the four inputs in table order, so a failure shows which row it came from.
        EXPECT_EQ(vc.IsRunToday(1), c.runs) << c.loaded << c.asVC << c.selected << c.phase;
    }
}

TEST(VictoryCondition, AnnouncementsFollowCompletion)
{
    // vcChanged remembers the state last announced. A call returns a tag when completed differs
    // from it and then brings it up to date, so a repeated call gives an empty string.
    VictoryCondition vc;
    EXPECT_EQ(vc.TakeAnnouncement(), "");
    vc.completed = true;
    // AchievementText is still empty here, which selects the generic tag; once the text is set
    // below, the tag is VC ACHIEVE.
    EXPECT_EQ(vc.TakeAnnouncement(), "VC GENERIC");
    EXPECT_TRUE(vc.vcChanged);
    EXPECT_EQ(vc.TakeAnnouncement(), "");  // once
    vc.completed = false;
    // Losing a completion that was announced is itself announced, and this re-arms the next
    // achievement.
    EXPECT_EQ(vc.TakeAnnouncement(), "VC RESCIND");
    EXPECT_FALSE(vc.vcChanged);
    EXPECT_EQ(vc.TakeAnnouncement(), "");
    vc.AchievementText = "The square is ours";
    vc.completed = true;
    EXPECT_EQ(vc.TakeAnnouncement(), "VC ACHIEVE");  // again, later

    VictoryCondition hidden;
    // A playerPriority of -1 silences the condition, and vcChanged stays false because nothing was
    // announced.
    hidden.playerPriority = -1;
    hidden.completed = true;
    EXPECT_EQ(hidden.TakeAnnouncement(), "");
    EXPECT_FALSE(hidden.vcChanged);
}

// ---------------------------------------------------------------------------
// Scripts

TEST_F(ObjectiveScriptTest, ObjectiveRunsItsScript)
{
    Objective o;
    // Nothing loaded: running does nothing.
    o.RunScript();
    // This call comes before any script is loaded, so it must not show up in the reward_calls
    // count checked below.
    o.RunReward();

    o.ScriptFilename = "objective.lua";
    ASSERT_TRUE(o.LoadScript(&game));
    EXPECT_TRUE(o.ScriptLoaded);
    EXPECT_EQ(o.script->GetGameData(), &game);
    o.RunScript();
    o.RunScript();
    // The count reaches 2 because both runs use the same Lua state, so globals survive from one
    // call to the next.
    EXPECT_EQ(Global(o.script.get(), "objective_calls"), 2);
    EXPECT_EQ(Global(o.script.get(), "last_argument"), 3);
    EXPECT_EQ(Global(o.script.get(), "reward_calls"), 0);

    o.completed = true;
    o.NoteCompletion(0);
    // GrantReward calls the script's reward function itself. The refused second call must not
    // reach Lua, so reward_calls stays at 1.
    EXPECT_TRUE(o.GrantReward(0));
    EXPECT_FALSE(o.GrantReward(0));
    EXPECT_EQ(Global(o.script.get(), "reward_calls"), 1);
    EXPECT_TRUE(Reports().empty());

    // A script without a Reward function: skipped without a report.
    Objective plain;
    plain.ScriptFilename = "no_reward.lua";
    ASSERT_TRUE(plain.LoadScript(&game));
    plain.RunReward();
    // The absent reward function must not disable the rest of the script, so the objective
    // function still runs.
    plain.RunScript();
    EXPECT_EQ(Global(plain.script.get(), "objective_calls"), 1);
    EXPECT_TRUE(Reports().empty());
}

TEST_F(ObjectiveScriptTest, VictoryConditionRunsItsVictoryScript)
{
    VictoryCondition vc;
    vc.ScriptFilename = "victory.lua";
    ASSERT_TRUE(vc.LoadScript(&game));
    EXPECT_TRUE(vc.ScriptLoaded);
    // A victory condition loads into victoryScript, and its overrides run that one in place of the
    // inherited script member.
    ASSERT_NE(vc.victoryScript, nullptr);
    EXPECT_FALSE(vc.script->IsLoaded());  // the objective's script stays empty
    vc.RunScript();
    vc.RunReward();
    Objective& asObjective = vc;
    asObjective.RunScript();  // virtual: still the victory function
    // One direct call and one through the Objective reference make 2.
    EXPECT_EQ(Global(vc.victoryScript.get(), "victory_calls"), 2);
    EXPECT_EQ(Global(vc.victoryScript.get(), "reward_calls"), 1);
    // 0 and not -1: the script defines an objective counter, so the check shows that the function
    // was not called.
    EXPECT_EQ(Global(vc.victoryScript.get(), "objective_calls"), 0);
}

TEST_F(ObjectiveScriptTest, FailedLoadsLeaveTheScriptEmpty)
{
    Objective broken;
    broken.ScriptFilename = "broken.lua";
    EXPECT_FALSE(broken.LoadScript(&game));
    EXPECT_FALSE(broken.ScriptLoaded);
    // The script object itself exists after a failed load; it is merely unloaded, which is why
    // RunScript can still be called.
    EXPECT_FALSE(broken.script->IsLoaded());
    broken.RunScript();  // harmless
    const std::vector<std::string> reports = Reports();
    ASSERT_FALSE(reports.empty());
    EXPECT_NE(reports[0].find("broken.lua"), std::string::npos);

    // A victory condition read as loaded follows the new result.
    VictoryCondition vc;
    ASSERT_TRUE(bytes::LoadBody(vc, VictoryBody(4)));
    // The flag came from the file while no script has been loaded. LoadScript has to overwrite it
    // with its own result, or IsRunToday could accept a condition that has nothing to run.
    ASSERT_TRUE(vc.ScriptLoaded);
    vc.ScriptFilename = "missing.lua";
    EXPECT_FALSE(vc.LoadScript(&game));
    EXPECT_FALSE(vc.ScriptLoaded);
    EXPECT_FALSE(vc.IsRunToday(0));

    // A reload that fails empties a script that was loaded.
    Objective o;
    o.ScriptFilename = "objective.lua";
    ASSERT_TRUE(o.LoadScript(&game));
    o.ScriptFilename = "broken.lua";
    EXPECT_FALSE(o.LoadScript(&game));
    // The failed load must not leave the earlier objective.lua in place under the new name.
    EXPECT_FALSE(o.script->IsLoaded());

    // No game, or a name leaving the scenario folder: refused.
    Objective orphan;
    orphan.ScriptFilename = "objective.lua";
    EXPECT_FALSE(orphan.LoadScript(nullptr));
    Objective escaping;
    // The scenario folder lies two levels below the root, so three steps up end one level above
    // the root, in the folder that holds the model fixtures.
    escaping.ScriptFilename = "..\\..\\..\\scripts\\outside.lua";
    EXPECT_FALSE(escaping.LoadScript(&game));
    EXPECT_FALSE(escaping.ScriptLoaded);
    // Takes the reports that the refused loads may have left, without checking them.
    Reports();
}

TEST_F(ObjectiveScriptTest, LongScriptNamesAreNotCut)
{
    // A name of more than 255 characters in a scenario folder of its own.
    const std::filesystem::path root = ScriptScratchDir() / "long-names";
    // Two nested folders of 130 characters, because a single name that long would exceed the 255
    // characters common file systems allow for one component.
    const std::string folder(130, 'f');
    const std::filesystem::path dir = root / "Scenarios" / "Fixture" / folder / folder;
    std::filesystem::create_directories(dir);
    {
        // The temporary stream is destroyed at the end of the statement, which flushes and closes
        // the file before LoadScript opens it.
        std::ofstream(dir / "objective.lua") << "objective_calls = 0\n"
                                                "function Objective(n) objective_calls = objective_calls + 1 end\n";
    }
    game.root = root;
    Objective o;
    o.ScriptFilename = folder + "\\" + folder + "\\objective.lua";
    // Guards the premise of the test: 130 + 1 + 130 + 1 + 13 gives 275 characters.
    ASSERT_GT(o.ScriptFilename.size(), 255u);
    ASSERT_TRUE(o.LoadScript(&game));
    o.RunScript();
    EXPECT_EQ(Global(o.script.get(), "objective_calls"), 1);

    // A missing file of a long name is reported under its whole name.
    Objective missing;
    missing.ScriptFilename = folder + "\\" + folder + "\\absent.lua";
    EXPECT_FALSE(missing.LoadScript(&game));
    bool named = false;
    // Looks for the full name, backslashes included, in any of the reports, so a report with a
    // shortened name would not count.
    for (const std::string& r : Reports())
        named = named || r.find(missing.ScriptFilename) != std::string::npos;
    EXPECT_TRUE(named);
    std::filesystem::remove_all(root);
}
