// The tactic base record: defaults, the saved form at every version, and
// what the editor drops on a read.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>

#include "AIController.h"
#include "GameData.h"
#include "ModelServices.h"
#include "PoliticalOrg.h"
#include "Tactic.h"
#include "TacticClasses.h"
#include "TacticTestUtil.h"
#include "../model/FakeTextureCache.h"

using tactic_test::Image;
using tactic_test::LoadBody;
using tactic_test::Loader;
using tactic_test::StoreBody;

namespace {

// Every saved member of the base away from its default.
void FillSaved(Tactic& t)
{
    // Numbers in neighbouring members differ, so a value landing in the member next to it would
    // show. The pointers are not set and go through as null. A new saved member needs a value
    // here, a line in ExpectSavedEqual and, with its version, a row in OldImage.
    t.Description = "A description";
    t.OptimalLeadTime = 3;
    t.TotalDays = 12;
    t.DelayDaysLeft = 2;
    t.DaysLeft = 9;
    t.PrepDaysLeft = 4;
    t.PersuasionDaysLeft = -1;
    t.TravelDaysLeft = 5;
    t.DateStarted = 101;
    t.DateFinished = 202;
    t.TargetType = 8;
    t.Cost_Money = 11;
    t.Cost_Manpower = 12;
    t.Visibility = 2;
    t.CommunicationRequirement = 1;
    t.Prestige = 7;
    t.ViolenceLevel = 2;
    t.bTurnedViolent = true;
    t.bRequiresSecurity = true;
    t.PersuasionTime = 14;
    t.EnthusiasmCost = 3;
    t.SuccessMargin = -6;
    t.Allocated_Money = 21;
    t.Allocated_Manpower = 22;
    t.AllocatedPrepTime = 23;
    t.TargetPolicy = 36;
    t.bIsEconTactic = true;
    t.SelectedOption = 2;
    t.Options = {"Vigil", "March", "Rally"};
    // The empty string in the middle must keep its place: dropping it would shift the descriptions
    // against the options.
    t.OptionDescriptions = {"quiet", "", "loud"};
    t.SelectedLogOption = 1;
    t.LogOptions = {"log"};
    t.SuccessConsequences = {"S1", "S2"};
    t.FailureConsequences = {"F1"};
    t.GenFailReasons = {"R1", "R2", "R3"};
    t.m_consequenceTag = "S2";
    t.Success_Stub = "ss";
    t.Failure_Stub = "fs";
    t.Success_Text = "st";
    t.Failure_Text = "ft";
    t.DayOne_Stub = "d1s";
    t.DayOne_Text = "d1t";
    t.PurposeText = "purpose";
    t.SloganText = "slogan";
    t.ReasonsText = "reasons";
    // Two sets of eight texts, one with an empty text inside, so both the count and the position
    // within a set are exercised.
    t.VignetteSets = {{"a", "b", "c", "d", "e", "f", "g", "h"}, {"i", "", "k", "l", "m", "n", "o", "p"}};
    t.RegimeFailHeadline = "rf";
    t.RegimeSucceedHeadline = "rs";
    t.MovementFailHeadline = "mf";
    t.MovementSucceedHeadline = "ms";
    t.numSuccesses = 4;
    t.bSucceeded = true;
    t.bSucceededToday = true;
    t.PrepBonus = 5;
    t.AIPrepTime = 6;
    t.bTacticSupressed = true;
    t.bPotentialViolence = true;
    t.bRegimeViolence = true;
    t.bRegimeResponds = true;
    // True by default, like bAllowedInThisScenario below, so these two are filled with false where
    // the other flags get true.
    t.bFirstDay = false;
    t.bAborted = true;
    t.bDayOneMessagePlayed = true;
    t.casnum = 13;
    t.Default_Prep = 31;
    t.Default_Exec = 32;
    t.Default_Money = 33;
    t.Default_People = 34;
    t.m_culturalAttitude = 35;
    t.m_generalPublicSupport = 36;
    t.m_enthusiasm = 37;
    t.m_economicWellBeing = 38;
    t.m_civicDuty = 39;
    t.m_ambition = 40;
    t.m_violenceUnwillingness = 41;
    t.DefaultNumDays = 42;
    t.StartingDay = 43;
    t.ExecStartingDay = 44;
    t.EndingDay = 45;
    // 1.75 is exact in binary, so the loaded value can be compared with plain equality.
    t.AIWeightMultiplier = 1.75f;
    t.policyAlreadyPicked = true;
    t.bAllowedInThisScenario = false;
}

// Compares the saved members one by one, so a failure names the member. Settings that come from
// the constructor, such as DisplayName or MinimumFocus, are left out on purpose: a load does not
// bring them back.
void ExpectSavedEqual(const Tactic& a, const Tactic& b)
{
    EXPECT_EQ(a.Description, b.Description);
    EXPECT_EQ(a.OptimalLeadTime, b.OptimalLeadTime);
    EXPECT_EQ(a.TotalDays, b.TotalDays);
    EXPECT_EQ(a.DelayDaysLeft, b.DelayDaysLeft);
    EXPECT_EQ(a.DaysLeft, b.DaysLeft);
    EXPECT_EQ(a.PrepDaysLeft, b.PrepDaysLeft);
    EXPECT_EQ(a.PersuasionDaysLeft, b.PersuasionDaysLeft);
    EXPECT_EQ(a.TravelDaysLeft, b.TravelDaysLeft);
    EXPECT_EQ(a.DateStarted, b.DateStarted);
    EXPECT_EQ(a.DateFinished, b.DateFinished);
    EXPECT_EQ(a.TargetType, b.TargetType);
    EXPECT_EQ(a.Cost_Money, b.Cost_Money);
    EXPECT_EQ(a.Cost_Manpower, b.Cost_Manpower);
    EXPECT_EQ(a.Visibility, b.Visibility);
    EXPECT_EQ(a.CommunicationRequirement, b.CommunicationRequirement);
    EXPECT_EQ(a.Prestige, b.Prestige);
    EXPECT_EQ(a.ViolenceLevel, b.ViolenceLevel);
    EXPECT_EQ(a.bTurnedViolent, b.bTurnedViolent);
    EXPECT_EQ(a.bRequiresSecurity, b.bRequiresSecurity);
    EXPECT_EQ(a.PersuasionTime, b.PersuasionTime);
    EXPECT_EQ(a.EnthusiasmCost, b.EnthusiasmCost);
    EXPECT_EQ(a.SuccessMargin, b.SuccessMargin);
    EXPECT_EQ(a.Allocated_Money, b.Allocated_Money);
    EXPECT_EQ(a.Allocated_Manpower, b.Allocated_Manpower);
    EXPECT_EQ(a.AllocatedPrepTime, b.AllocatedPrepTime);
    EXPECT_EQ(a.TargetPolicy, b.TargetPolicy);
    EXPECT_EQ(a.bIsEconTactic, b.bIsEconTactic);
    EXPECT_EQ(a.SelectedOption, b.SelectedOption);
    EXPECT_EQ(a.Options, b.Options);
    EXPECT_EQ(a.OptionDescriptions, b.OptionDescriptions);
    EXPECT_EQ(a.SelectedLogOption, b.SelectedLogOption);
    EXPECT_EQ(a.LogOptions, b.LogOptions);
    EXPECT_EQ(a.SuccessConsequences, b.SuccessConsequences);
    EXPECT_EQ(a.FailureConsequences, b.FailureConsequences);
    EXPECT_EQ(a.GenFailReasons, b.GenFailReasons);
    EXPECT_EQ(a.m_consequenceTag, b.m_consequenceTag);
    EXPECT_EQ(a.Success_Stub, b.Success_Stub);
    EXPECT_EQ(a.Failure_Stub, b.Failure_Stub);
    EXPECT_EQ(a.Success_Text, b.Success_Text);
    EXPECT_EQ(a.Failure_Text, b.Failure_Text);
    EXPECT_EQ(a.DayOne_Stub, b.DayOne_Stub);
    EXPECT_EQ(a.DayOne_Text, b.DayOne_Text);
    EXPECT_EQ(a.PurposeText, b.PurposeText);
    EXPECT_EQ(a.SloganText, b.SloganText);
    EXPECT_EQ(a.ReasonsText, b.ReasonsText);
    EXPECT_EQ(a.VignetteSets, b.VignetteSets);
    EXPECT_EQ(a.RegimeFailHeadline, b.RegimeFailHeadline);
    EXPECT_EQ(a.RegimeSucceedHeadline, b.RegimeSucceedHeadline);
    EXPECT_EQ(a.MovementFailHeadline, b.MovementFailHeadline);
    EXPECT_EQ(a.MovementSucceedHeadline, b.MovementSucceedHeadline);
    EXPECT_EQ(a.numSuccesses, b.numSuccesses);
    EXPECT_EQ(a.bSucceeded, b.bSucceeded);
    EXPECT_EQ(a.bSucceededToday, b.bSucceededToday);
    EXPECT_EQ(a.PrepBonus, b.PrepBonus);
    EXPECT_EQ(a.AIPrepTime, b.AIPrepTime);
    // Pointers are compared by address; no test that calls this sets them, so both sides hold
    // null.
    EXPECT_EQ(a.my_SourceCharacter, b.my_SourceCharacter);
    EXPECT_EQ(a.my_Group, b.my_Group);
    EXPECT_EQ(a.my_GameData, b.my_GameData);
    EXPECT_EQ(a.my_Alliance, b.my_Alliance);
    EXPECT_EQ(a.bAllowedInThisScenario, b.bAllowedInThisScenario);
    EXPECT_EQ(a.bTacticSupressed, b.bTacticSupressed);
    EXPECT_EQ(a.bPotentialViolence, b.bPotentialViolence);
    EXPECT_EQ(a.bRegimeViolence, b.bRegimeViolence);
    EXPECT_EQ(a.bRegimeResponds, b.bRegimeResponds);
    EXPECT_EQ(a.bFirstDay, b.bFirstDay);
    EXPECT_EQ(a.bAborted, b.bAborted);
    EXPECT_EQ(a.bDayOneMessagePlayed, b.bDayOneMessagePlayed);
    EXPECT_EQ(a.casnum, b.casnum);
    EXPECT_EQ(a.Default_Prep, b.Default_Prep);
    EXPECT_EQ(a.Default_Exec, b.Default_Exec);
    EXPECT_EQ(a.Default_Money, b.Default_Money);
    EXPECT_EQ(a.Default_People, b.Default_People);
    EXPECT_EQ(a.m_culturalAttitude, b.m_culturalAttitude);
    EXPECT_EQ(a.m_generalPublicSupport, b.m_generalPublicSupport);
    EXPECT_EQ(a.m_enthusiasm, b.m_enthusiasm);
    EXPECT_EQ(a.m_economicWellBeing, b.m_economicWellBeing);
    EXPECT_EQ(a.m_civicDuty, b.m_civicDuty);
    EXPECT_EQ(a.m_ambition, b.m_ambition);
    EXPECT_EQ(a.m_violenceUnwillingness, b.m_violenceUnwillingness);
    EXPECT_EQ(a.DefaultNumDays, b.DefaultNumDays);
    EXPECT_EQ(a.StartingDay, b.StartingDay);
    EXPECT_EQ(a.ExecStartingDay, b.ExecStartingDay);
    EXPECT_EQ(a.EndingDay, b.EndingDay);
    EXPECT_EQ(a.AIWeightMultiplier, b.AIWeightMultiplier);
    EXPECT_EQ(a.policyAlreadyPicked, b.policyAlreadyPicked);
}

// "dummyBool" rows 45-59 that a file of version v carries.
int TrailingDummyBools(int v)
{
    // ZQInVersion takes a first version and, where given, a last one; without a last one the row
    // stays from then on. Past the last version with dropped rows there are none of these flags at
    // all.
    if (!ZQInVersion(v, 0, Tactic::kLastVersionUnused))
        return 0;
    // Seven flags are there from the start, and later versions add 3, 3, 1 and 1 until the full 15
    // are reached.
    int n = 7;
    if (ZQInVersion(v, Tactic::kVersionUnusedFlags3))
        n += 3;
    if (ZQInVersion(v, Tactic::kVersionUnusedFlags13))
        n += 3;
    if (ZQInVersion(v, Tactic::kVersionUnusedFlag14))
        n += 1;
    if (ZQInVersion(v, Tactic::kVersionUnusedFlag15, Tactic::kLastVersionUnused))
        n += 1;
    return n;
}

// A base image of version v with every row the version carries, written
// from the row table. Values differ from the defaults; the dropped rows hold
// values that would show up if they were read into a member.
std::vector<uint8_t> OldImage(int v)
{
    Image im;
    // The version leads the image as a 16-bit number. The rows after it carry no names, so their
    // order and number must match the version exactly: one row missing shifts everything behind
    // it.
    im.I16(static_cast<int16_t>(v));
    if (ZQInVersion(v, 0, Tactic::kLastVersionUnused))
        im.Str("dropped");
    im.Str("Old description");
    // The dropped numbers are negative and unlike any value kept, so one that reached a member
    // would stand out.
    if (ZQInVersion(v, 0, Tactic::kLastVersionUnused))
        im.I32(-777);
    // 101 to 109 fill the run from OptimalLeadTime to DateFinished, so checking the two ends is
    // enough to show that the run is aligned.
    for (int i = 0; i < 9; ++i)
        im.I32(101 + i);
    if (ZQInVersion(v, 0, Tactic::kLastVersionUnused))
        for (int i = 0; i < 9; ++i)
            im.Bool(true);
    im.I32(6);  // TargetType
    im.NullRecord().NullRecord();
    if (ZQInVersion(v, Tactic::kVersionTargetBuilding))
        im.NullRecord();
    // Records are written as null, so the base can be read without any linked object.
    im.NullRecord().NullRecord().NullRecord();
    // 201 to 206 run from Cost_Money to ViolenceLevel, and the next run, 301 to 306, from
    // PersuasionTime to AllocatedPrepTime.
    for (int i = 0; i < 6; ++i)
        im.I32(201 + i);
    im.Bool(true).Bool(true);
    for (int i = 0; i < 6; ++i)
        im.I32(301 + i);
    im.I32(17);  // TargetPolicy
    im.Bool(true);
    for (int i = 0; i < TrailingDummyBools(v); ++i)
        im.Bool(true);
    im.I32(1);  // SelectedOption
    im.StrList({"opt0", "opt1"});
    im.StrList({"desc0"});
    im.I32(4);  // SelectedLogOption
    im.StrList({"log0"});
    if (ZQInVersion(v, Tactic::kVersionConsequences)) {
        im.StrList({"S1", "S2"});
        im.StrList({"F1"});
    }
    // The fail reasons came in later than the consequences but sit between the two lists and the
    // tag, which is why the same version check appears twice around them.
    if (ZQInVersion(v, Tactic::kVersionFailReasons))
        im.StrList({"R1"});
    if (ZQInVersion(v, Tactic::kVersionConsequences))
        im.Str("tag");
    im.Str("ss").Str("fs").Str("st").Str("ft").Str("why").Str("motto");
    if (ZQInVersion(v, Tactic::kVersionDayOne))
        im.Str("d1s").Str("d1t");
    im.Str("reasons");
    if (ZQInVersion(v, Tactic::kVersionVignettes)) {
        // One set: six texts in the older form, and two more behind them once the lethal vignettes
        // are part of the version.
        im.I32(1);
        for (const char* s : {"a", "b", "c", "d", "e", "f"})
            im.Str(s);
        if (ZQInVersion(v, Tactic::kVersionLethalVignettes))
            im.Str("g").Str("h");
    }
    im.I32(8);  // numSuccesses
    im.Bool(true);
    if (ZQInVersion(v, Tactic::kVersionSucceededToday))
        im.Bool(true);
    im.I32(9).I32(10);  // PrepBonus, AIPrepTime
    im.NullRecord().NullRecord().NullRecord().NullRecord();
    // False is the opposite of the constructor's value, so a version that has the row can be told
    // from one that leaves the default.
    if (ZQInVersion(v, Tactic::kVersionAllowedFlag))
        im.Bool(false);
    for (int i = 0; i < 7; ++i)
        im.Bool(i != 4);  // bFirstDay (the fifth) false, the others true
    im.I32(66);  // casnum
    if (ZQInVersion(v, 0, Tactic::kLastVersionUnusedNumbers))
        im.I32(-888);
    if (ZQInVersion(v, Tactic::kVersionUnusedNumber, Tactic::kLastVersionUnusedNumbers))
        im.I32(-999);
    // Eleven numbers, 401 to 411, from Default_Prep to m_violenceUnwillingness.
    for (int i = 0; i < 11; ++i)
        im.I32(401 + i);
    if (ZQInVersion(v, 0, Tactic::kLastVersionUnused))
        im.I32(-555);
    im.I32(30);  // DefaultNumDays
    // The three days come as one group: StartingDay, ExecStartingDay and EndingDay.
    if (ZQInVersion(v, Tactic::kVersionDays))
        im.I32(501).I32(502).I32(503);
    if (ZQInVersion(v, Tactic::kVersionHeadlines))
        im.Str("H1").Str("H2").Str("H3").Str("H4");
    if (ZQInVersion(v, Tactic::kVersionAIWeight))
        im.F32(2.5f);
    if (ZQInVersion(v, Tactic::kVersionPolicyPicked))
        im.Bool(true);
    return im.Get();
}

// Offset of the first occurrence of `text` in `bytes`.
size_t FindText(const std::vector<uint8_t>& bytes, const std::string& text)
{
    // Gives the size of the image when the text is not in it, so callers must search for a text
    // they know was written.
    return static_cast<size_t>(std::search(bytes.begin(), bytes.end(), text.begin(), text.end()) - bytes.begin());
}

}  // namespace

TEST(Tactic, ConstructorDefaults)
{
    const Tactic t;
    EXPECT_EQ(t.GetClassName(), "Tactic");
    EXPECT_STREQ(t.GetClassInfo()->m_pcBaseName, "ZQSerializeBase");
    EXPECT_EQ(t.DisplayName, "Tactic");
    EXPECT_EQ(t.Description, "Default");
    EXPECT_EQ(t.TotalDays, 1);
    EXPECT_EQ(t.DaysLeft, 1);
    EXPECT_EQ(t.Default_Exec, 1);
    EXPECT_EQ(t.DefaultNumDays, 1);
    EXPECT_EQ(t.MinimumFocus, 1);
    // -1 stands for no limit, as the clamp test below shows; 0 would be a real limit and allow no
    // days.
    EXPECT_EQ(t.PrepDaysLimit, -1);
    EXPECT_EQ(t.ExecDaysLimit, -1);
    EXPECT_EQ(t.TargetPolicy, 0);
    EXPECT_EQ(t.PurposeText, "Please enter a reason.");
    EXPECT_EQ(t.SloganText, "Please enter a slogan.");
    EXPECT_EQ(t.RegimeFailHeadline, "***<Text to be added>***");
    EXPECT_EQ(t.MovementSucceedHeadline, "***<Text to be added>***");
    EXPECT_EQ(t.AIWeightMultiplier, 1.0f);
    EXPECT_TRUE(t.bFirstDay);
    EXPECT_TRUE(t.bAllowedInThisScenario);
    EXPECT_TRUE(t.bAIUsable);
    EXPECT_TRUE(t.bPlayerUsable);
    EXPECT_TRUE(t.bStopsInJail);
    EXPECT_TRUE(t.bStopsUnderHouseArrest);
    EXPECT_TRUE(t.bStopsWhenCleared);
    EXPECT_FALSE(t.bEndsOnDeath);
    EXPECT_FALSE(t.bTargetsCharacter);
    EXPECT_EQ(t.my_GameData, nullptr);
}

TEST(Tactic, RoundTripAtVersion20)
{
    Tactic a;
    FillSaved(a);
    const std::vector<uint8_t> bytes = StoreBody(a);
    ASSERT_GE(bytes.size(), 2u);
    // The version is stored low byte first, so 20 is followed by a zero byte.
    EXPECT_EQ(bytes[0], 20);
    EXPECT_EQ(bytes[1], 0);

    Tactic b;
    ASSERT_TRUE(LoadBody(b, bytes));
    ExpectSavedEqual(a, b);
    // Writing again gives the same bytes: nothing is lost or added.
    EXPECT_EQ(StoreBody(b), bytes);
}

TEST(Tactic, RoundTripKeepsTheClassSettings)
{
    // A derived class with the same base rows: what the load must bring back is the base's saved
    // part, whatever the object's class.
    Tactic_Press_Conference a;
    FillSaved(a);
    // These three are changed after the fill and are not saved, so none of the changes may turn up
    // in the second object.
    a.DisplayName = "changed";
    a.ExecDaysLimit = 9;
    a.MinimumFocus = 4;
    const std::vector<uint8_t> bytes = StoreBody(a);
    Tactic_Press_Conference b;
    ASSERT_TRUE(LoadBody(b, bytes));
    ExpectSavedEqual(a, b);
    // Unsaved settings come from the class's constructor.
    EXPECT_EQ(b.DisplayName, "Press Conference");
    EXPECT_EQ(b.ExecDaysLimit, 0);
    EXPECT_EQ(b.MinimumFocus, 1);
}

TEST(Tactic, OldVersionsReadIntoTheCurrentRecord)
{
    // Runs past 20 on purpose: 21 has no rows of its own and reads just like 20.
    for (int v : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21}) {
        SCOPED_TRACE(v);
        Tactic t;
        // The load has to use up the whole image, so a row skipped or read twice is caught here
        // even if the members checked below happen to be right.
        ASSERT_TRUE(LoadBody(t, OldImage(v))) << "every row of the version read, no more";

        EXPECT_EQ(t.Description, "Old description");
        EXPECT_EQ(t.OptimalLeadTime, 101);
        EXPECT_EQ(t.DateFinished, 109);
        EXPECT_EQ(t.TargetType, 6);
        EXPECT_EQ(t.Cost_Money, 201);
        EXPECT_EQ(t.ViolenceLevel, 206);
        EXPECT_TRUE(t.bRequiresSecurity);
        EXPECT_EQ(t.PersuasionTime, 301);
        EXPECT_EQ(t.AllocatedPrepTime, 306);
        EXPECT_EQ(t.TargetPolicy, 17);
        EXPECT_TRUE(t.bIsEconTactic);
        EXPECT_EQ(t.SelectedOption, 1);
        EXPECT_EQ(t.Options, (std::vector<std::string>{"opt0", "opt1"}));
        EXPECT_EQ(t.SelectedLogOption, 4);
        // The versions are written as plain numbers here, while OldImage uses the class's
        // constants. If a constant moved, image and reader would move together and still agree;
        // only these numbers would fail.
        EXPECT_EQ(t.SuccessConsequences.size(), v >= 2 ? 2u : 0u);
        EXPECT_EQ(t.FailureConsequences.size(), v >= 2 ? 1u : 0u);
        EXPECT_EQ(t.GenFailReasons.size(), v >= 12 ? 1u : 0u);
        EXPECT_EQ(t.m_consequenceTag, v >= 2 ? "tag" : "");
        EXPECT_EQ(t.SloganText, "motto");
        EXPECT_EQ(t.DayOne_Stub, v >= 19 ? "d1s" : "");
        EXPECT_EQ(t.ReasonsText, "reasons");
        ASSERT_EQ(t.VignetteSets.size(), v >= 17 ? 1u : 0u);
        if (v >= 17) {
            EXPECT_EQ(t.VignetteSets[0].mvmtviolence, "f");
            // Versions 17 to 19 carry six texts per set, so the last two stay empty.
            EXPECT_EQ(t.VignetteSets[0].bothLethalViolence, v >= 20 ? "h" : "");
        }
        EXPECT_EQ(t.numSuccesses, 8);
        EXPECT_EQ(t.bSucceededToday, v >= 5);
        EXPECT_EQ(t.AIPrepTime, 10);
        // The image says false, but below version 11 there is no such row and the constructor's
        // true remains.
        EXPECT_EQ(t.bAllowedInThisScenario, v < 11);
        EXPECT_FALSE(t.bFirstDay);
        EXPECT_TRUE(t.bDayOneMessagePlayed);
        EXPECT_EQ(t.casnum, 66);
        EXPECT_EQ(t.Default_Prep, 401);
        EXPECT_EQ(t.m_violenceUnwillingness, 411);
        EXPECT_EQ(t.DefaultNumDays, 30);
        EXPECT_EQ(t.EndingDay, v >= 10 ? 503 : 0);
        // Rows the version lacks leave the member at its default, which for a headline is the
        // placeholder text and not an empty string.
        EXPECT_EQ(t.MovementSucceedHeadline, v >= 6 ? "H4" : "***<Text to be added>***");
        EXPECT_EQ(t.AIWeightMultiplier, v >= 8 ? 2.5f : 1.0f);
        EXPECT_EQ(t.policyAlreadyPicked, v >= 9);
    }
}

TEST(Tactic, DummyBoolCountsOfOldVersions)
{
    // Rows 45-59 as the versions carry them.
    EXPECT_EQ(TrailingDummyBools(15), 15);
    // 7 + 3 + 3 + 1 = 14; version 15 adds the last one, version 2 has only the first seven, and 16
    // has dropped them all.
    EXPECT_EQ(TrailingDummyBools(14), 14);
    EXPECT_EQ(TrailingDummyBools(2), 7);
    EXPECT_EQ(TrailingDummyBools(16), 0);
    // One bool more or fewer than the version carries misaligns the read.
    for (int v : {2, 14, 15, 16}) {
        SCOPED_TRACE(v);
        std::vector<uint8_t> image = OldImage(v);
        Tactic t;
        ASSERT_TRUE(LoadBody(t, image));
        EXPECT_EQ(t.SelectedOption, 1);
        // A version one step off reads the same bytes differently.
        image[0] = static_cast<uint8_t>(v == 16 ? 15 : v + 1);
        Tactic u;
        const bool clean = LoadBody(u, image);
        // The misread may fail or may run through by chance. What it must not do is load and also
        // give the right option and day count, one value on each side of the dropped rows.
        EXPECT_FALSE(clean && u.SelectedOption == 1 && u.DefaultNumDays == 30);
    }
}

TEST(Tactic, EditorDropsCostsAndAllocationsOnRead)
{
    Tactic source;
    FillSaved(source);
    const std::vector<uint8_t> bytes = StoreBody(source);

    // The bytes were stored before the editor flavour starts and are then compared with a store
    // made under it; the flavour lasts to the end of the test.
    fakes::EditorFlavour editor;
    // Same bytes from the editor: the placeholder names are not written.
    EXPECT_EQ(StoreBody(source), bytes);

    Tactic t;
    // The values set here differ from the saved 11, 12, 21 and 22, so keeping 4 and 6 proves that
    // the read left them alone.
    t.Cost_Money = 4;
    t.Cost_Manpower = 6;
    t.Allocated_Money = 4;
    t.Allocated_Manpower = 6;
    ASSERT_TRUE(LoadBody(t, bytes));
    EXPECT_EQ(t.Cost_Money, 4);
    EXPECT_EQ(t.Cost_Manpower, 6);
    EXPECT_EQ(t.Allocated_Money, 4);
    EXPECT_EQ(t.Allocated_Manpower, 6);
    // The other values are read as usual.
    EXPECT_EQ(t.Visibility, 2);
    // This number follows the two allocations in the image. Getting 23 shows that the dropped rows
    // are still read past, not left in the stream.
    EXPECT_EQ(t.AllocatedPrepTime, 23);
}

TEST(Tactic, HostileImagesFailCleanly)
{
    Tactic full;
    FillSaved(full);
    const std::vector<uint8_t> bytes = StoreBody(full);

    // Every truncation is an error, never a success or a crash.
    for (size_t n = 0; n < bytes.size(); ++n) {
        Tactic t;
        Loader l(std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n)));
        t.Serialize(l.ar);
        EXPECT_FALSE(l.ar.IsOk()) << "prefix of " << n << " bytes";
    }

    // Counts larger than the data left, or negative, fail before allocating.
    struct Case {
        const char* what;
        int32_t count;
        bool vignettes;
    };
    for (const Case& c : {Case{"huge option list", INT32_MAX, false}, Case{"negative option list", -1, false},
                          Case{"huge vignette list", 0x10000000, true}, Case{"negative vignette list", -5, true}}) {
        SCOPED_TRACE(c.what);
        // Version 20 carries both lists, so one image serves all the cases.
        std::vector<uint8_t> good = OldImage(20);
        // The vignette count follows the reasons text; the option list's count
        // comes just before its first item's length.
        const size_t at = c.vignettes ? FindText(good, "reasons") + 7 : FindText(good, "opt0") - 8;
        ASSERT_LT(at + 4, good.size());
        // Copied byte by byte because the count can start at any offset, aligned or not.
        std::memcpy(good.data() + at, &c.count, 4);
        Tactic t;
        Loader l(good);
        t.Serialize(l.ar);
        EXPECT_FALSE(l.ar.IsOk());
        // Holds for both lists: a bad option count stops the load before the vignettes, and a bad
        // vignette count must be refused before the list is resized.
        EXPECT_TRUE(t.VignetteSets.empty());
    }
}

TEST(Tactic, ClampPrepDaysLimit)
{
    struct Case {
        int32_t limit, days, expected;
    };
    // With a limit of 0 or more the days are held between 0 and the limit: 5 under 3 gives 3, and
    // -2 under 28 gives 0. With -1 nothing is clamped, so even -2 comes back unchanged.
    for (const Case& c : {Case{28, 5, 5}, Case{3, 5, 3}, Case{-1, 5, 5}, Case{28, -2, 0}, Case{-1, -2, -2},
                          Case{0, 4, 0}, Case{28, 28, 28}}) {
        Tactic t;
        t.PrepDaysLimit = c.limit;
        t.ExecDaysLimit = c.limit;
        EXPECT_EQ(t.ClampPrepDaysLimit(c.days), c.expected) << c.limit << " " << c.days;
        EXPECT_EQ(t.ClampExecDaysLimit(c.days), c.expected) << c.limit << " " << c.days;
    }
}

TEST(Tactic, OutcomeTextsFollowSuccessWhenAsked)
{
    Tactic t;
    t.Success_Stub = "won";
    t.Failure_Stub = "lost";
    t.Success_Text = "won text";
    t.Failure_Text = "lost text";
    // bSucceeded is looked at on each call, by getters and setters alike, and chooses between the
    // success and the failure member. A text set before the outcome is known would go to the
    // failure side.
    EXPECT_EQ(t.GetOutcomeStub(), "lost");
    EXPECT_EQ(t.GetOutcomeText(), "lost text");
    t.bSucceeded = true;
    EXPECT_EQ(t.GetOutcomeStub(), "won");
    EXPECT_EQ(t.GetOutcomeText(), "won text");

    t.SetOutcomeStub("new won");
    t.SetOutcomeText("new won text");
    t.bSucceeded = false;
    t.SetOutcomeStub("new lost");
    EXPECT_EQ(t.Success_Stub, "new won");
    EXPECT_EQ(t.Success_Text, "new won text");
    EXPECT_EQ(t.Failure_Stub, "new lost");
    // The text was set only while bSucceeded was true, so the failure text keeps its first value.
    EXPECT_EQ(t.Failure_Text, "lost text");
}

TEST(Tactic, BaseAnswers)
{
    Tactic t;
    EXPECT_TRUE(t.TestSuccess());
    EXPECT_TRUE(t.GetClassFlag());
    // The base accepts null for targets and sources alike; limits on who and where come from the
    // derived classes.
    EXPECT_TRUE(t.IsValidTarget(nullptr, nullptr));
    EXPECT_TRUE(t.FilterTargetGroup(nullptr));
    EXPECT_TRUE(t.FilterTargetBuilding(nullptr));
    EXPECT_TRUE(t.IsValidSource(nullptr));
    EXPECT_FALSE(t.IsIllegal());
    EXPECT_FALSE(t.ShowsWarning());
    EXPECT_EQ(t.GetTrainingFactor(), 0);
    EXPECT_EQ(t.GetSkillFactor(), 0);
    EXPECT_EQ(t.GetAIDesirability(), 10);
    EXPECT_EQ(t.GetDifficulty(), 0);
    EXPECT_EQ(t.GetAIRisk(nullptr), 10);
    t.MinimumFocus = 4;
    EXPECT_EQ(t.GetMinimumFocus(), 4);
    t.ChooseConsequenceTag();
    EXPECT_EQ(t.m_consequenceTag, "<Text to be added>");
    t.SetSelectedOption(3);
    EXPECT_EQ(t.SelectedOption, 3);
    // One call sets both the overall flag and the day's own.
    t.SetSucceeded(true);
    EXPECT_TRUE(t.bSucceeded);
    EXPECT_TRUE(t.bSucceededToday);
    // Without a game there is no AI to choose a target.
    EXPECT_EQ(t.ChooseAITarget(), 0);

    t.SuccessConsequences = {"A", "B"};
    EXPECT_EQ(t.GetSuccessConsequence(1), "B");
    // An index past the end or below zero gives an empty string, and an index into an empty list
    // does the same. For vignette sets the answer is a null pointer instead, which callers have to
    // check.
    EXPECT_EQ(t.GetSuccessConsequence(2), "");
    EXPECT_EQ(t.GetSuccessConsequence(-1), "");
    EXPECT_EQ(t.GetFailureConsequence(0), "");
    t.VignetteSets.resize(2);
    t.VignetteSets[1].success = "scene";
    // An ASSERT, not an EXPECT, because the next line goes through the pointer.
    ASSERT_NE(t.GetVignetteSet(1), nullptr);
    EXPECT_EQ(t.GetVignetteSet(1)->success, "scene");
    EXPECT_EQ(t.GetVignetteSet(2), nullptr);
    EXPECT_EQ(t.GetVignetteSet(-1), nullptr);
}

TEST(Tactic, Affordability)
{
    GameData game;
    PoliticalOrg regime;
    regime.Name = "Regime";
    regime.Resources_Money = 50;
    regime.Resources_Manpower = 20;
    AIController ai;
    ai.my_Regime = &regime;
    ai.moneyBuffer = 10;
    ai.manpowerBuffer = 5;

    Tactic t;
    // Exactly what the regime has left over its buffers, 50 - 10 = 40 and 20 - 5 = 15. An equal
    // amount is affordable; 41 or 16 tips it over.
    t.Allocated_Money = 40;
    t.Allocated_Manpower = 15;

    // The alliance's own resources.
    EXPECT_TRUE(t.CanAllianceAfford()) << "no alliance";
    t.my_Alliance = &regime;
    EXPECT_TRUE(t.CanAllianceAfford());
    // The alliance check ignores the AI's buffers, so its edge is the full 50, and 51 fails.
    t.Allocated_Money = 51;
    EXPECT_FALSE(t.CanAllianceAfford());
    t.Allocated_Money = 40;
    t.Allocated_Manpower = 21;
    EXPECT_FALSE(t.CanAllianceAfford());
    t.Allocated_Manpower = 15;

    // The regime's resources less the AI's buffers.
    EXPECT_FALSE(t.CanRegimeAfford()) << "no game";
    t.my_GameData = &game;
    EXPECT_FALSE(t.CanRegimeAfford()) << "no regime AI";
    game.RegimeAI = &ai;
    EXPECT_TRUE(t.CanRegimeAfford());
    t.Allocated_Money = 41;
    EXPECT_FALSE(t.CanRegimeAfford());
    t.Allocated_Money = 40;
    t.Allocated_Manpower = 16;
    EXPECT_FALSE(t.CanRegimeAfford());
    t.Allocated_Manpower = 15;
    // 50 minus INT32_MIN does not fit in 32 bits, so the sum has to be done in a wider type; the
    // result is then huge and the tactic affordable.
    ai.moneyBuffer = INT32_MIN;  // no overflow on hostile values
    EXPECT_TRUE(t.CanRegimeAfford());
    // ai is declared after game and is destroyed before it, so it is taken out again and game's
    // destructor finds no pointer to a dead object.
    game.RegimeAI = nullptr;
}

TEST(Tactic, HeadlineInfo)
{
    GameData game;
    game.MovementName = "Movement";
    game.RegimeName = "Regime";
    PoliticalOrg movement;
    movement.Name = "Movement";
    PoliticalOrg regime;
    regime.Name = "Regime";

    struct Case {
        int32_t visibility;
        PoliticalOrg* alliance;
        bool withGame;
        bool posted;
        int32_t broadcastClass;
    };
    // Visibility 2 is posted with broadcast class 1 even without an alliance or a game, and 0 is
    // not posted. Visibility 1 is posted for the movement with class 0, but not when there is no
    // alliance.
    for (const Case& c : {Case{2, nullptr, false, true, 1}, Case{2, &regime, true, true, 1},
                          Case{0, &regime, true, false, 0}, Case{1, &movement, true, true, 0},
                          Case{1, nullptr, true, false, 0}, Case{0, &movement, false, false, 0}}) {
        Tactic t;
        t.Visibility = c.visibility;
        t.my_Alliance = c.alliance;
        t.my_GameData = c.withGame ? &game : nullptr;
        // Both results start at values no case expects, so the call must write them even when
        // nothing is posted.
        int32_t broadcastClass = -1;
        bool urgent = true;
        EXPECT_EQ(t.GetHeadlineInfo(broadcastClass, urgent), c.posted) << c.visibility;
        EXPECT_EQ(broadcastClass, c.broadcastClass);
        EXPECT_FALSE(urgent);
    }
}
