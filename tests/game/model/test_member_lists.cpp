// The four saved member lists, each written from its table: name, type,
// versions and the value before reading. A gated writer makes each version's
// record; the model reads it, and writing back gives the current record with
// the absent members at their defaults.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "Building.h"
#include "ByteImage.h"
#include "Character.h"
#include "Group.h"
#include "NationalMapFeature.h"
#include "PoliticalOrg.h"

namespace {

// The type chooses both how WriteMemberRecord encodes a member and what sample it gets. Ref and
// RefList have no sample of their own, so they are written as null or empty unless a test hands in
// the bytes.
enum class MemberType { Int, Bool, Str, Ref, IntList, BoolList, StrList, RefList };

// One row stands for one saved member, and the rows follow the order of the bytes in the record.
// The position also makes the sample value, so moving a row changes both what is read and what is
// expected back.
struct MemberRow {
    const char* name;
    MemberType type;
    // Both bounds are inclusive: {3, 0} is present from version 3 on, {0, 3} in versions 1 to 3.
    int first;           // 0: unbounded
    int last;            // 0: unbounded
    // The "-" must never be converted, as std::stoi would throw on it. It stands only on rows that
    // are sampled whenever they are written: rows present in each version, or rows that end before
    // the current version.
    const char* before;  // "37x5", "37xfalse", "" for empty, "-" unset
};

using MT = MemberType;

// The name "count" stands here twice, as rows 12 and 54. Their samples are 12 and 54, so a model
// that kept only one of the two values would write back a different record.
const std::vector<MemberRow> kCharacterRows = {
    {"Name", MT::Str, 0, 0, "default"},
    {"Description", MT::Str, 0, 0, ""},
    {"Title", MT::Str, 0, 0, ""},
    {"CountryName", MT::Str, 3, 0, ""},
    {"Sex", MT::Bool, 0, 0, "true"},
    {"Age", MT::Int, 0, 0, "1"},
    {"Rank", MT::Int, 0, 0, "1"},
    {"Status", MT::Int, 0, 0, "1"},
    {"Allegiance", MT::Ref, 0, 0, ""},
    {"lockAllegiance", MT::Bool, 5, 0, "false"},
    {"LeadershipStyle", MT::Str, 0, 0, "Pragmatist"},
    {"count", MT::Int, 0, 0, "0"},
    {"FaceFilename", MT::Str, 0, 0, ""},
    {"usingBuiGui", MT::Bool, 0, 3, "-"},
    {"PoliticalAmbition", MT::Int, 0, 0, "1"},
    {"GenPopInfluence", MT::Int, 0, 0, "1"},
    {"ViolenceTolerance", MT::Int, 0, 0, "1"},
    {"ViolenceUnwillingness", MT::Int, 0, 0, "1"},
    {"DomesticOpinionSensitivity", MT::Int, 0, 0, "1"},
    {"InternOpinionSensitivity", MT::Int, 0, 0, "1"},
    {"Will", MT::Int, 0, 0, "1"},
    {"EconRating", MT::Int, 0, 0, "1"},
    {"StartingEconRating", MT::Int, 0, 0, "-"},
    {"PublicProfile", MT::Int, 0, 0, "1"},
    {"SatRank", MT::Int, 0, 0, "10"},
    {"SatTask", MT::Int, 0, 0, "10"},
    {"SatIdeology", MT::Int, 0, 0, "10"},
    {"SatPersonal", MT::Int, 0, 0, "10"},
    {"Enthusiasm", MT::Int, 0, 0, "10"},
    {"Fear", MT::Int, 0, 0, "0"},
    {"StartingEnthusiasm", MT::Int, 0, 0, "10"},
    {"StartingFear", MT::Int, 0, 0, "0"},
    {"CivicDuty", MT::Int, 0, 0, "0"},
    {"bAwaitingTrial", MT::Bool, 0, 0, "false"},
    {"DayKilled", MT::Int, 2, 0, "0"},
    {"ArrestShieldDate", MT::Int, 6, 0, "0"},
    {"prefpolicies", MT::IntList, 0, 0, "37x5"},
    {"skills", MT::StrList, 0, 0, ""},
    {"culturallabels", MT::StrList, 0, 0, ""},
    {"cultattlist", MT::IntList, 0, 0, ""},
    {"supportlevels", MT::RefList, 0, 0, ""},
    {"startingsupportlevels", MT::RefList, 0, 0, ""},
    {"keypolicies", MT::BoolList, 0, 0, "37xfalse"},
    {"supportchangelist", MT::RefList, 0, 0, ""},
    {"LeaderOf", MT::Ref, 0, 0, ""},
    {"MemberOf", MT::Ref, 0, 0, ""},
    {"IsPlayer", MT::Bool, 0, 0, "false"},
    {"IsDomestic", MT::Bool, 0, 0, "true"},
    {"CurrentTactic", MT::Ref, 0, 0, ""},
    {"tacticqueue", MT::RefList, 0, 0, ""},
    {"completedtactics", MT::RefList, 0, 0, ""},
    {"CurrentLocation", MT::Ref, 0, 0, ""},
    {"LocationName", MT::Str, 0, 0, "None"},
    {"count", MT::Int, 0, 0, "0"},
    {"my_GameData", MT::Ref, 0, 0, ""},
};

// A version 1 record leaves out CountryName, IsMassArrested, NumPeopleArrested, ModifierManpower,
// lockAllegiance and bLockedOut, and ends with usingBuiGui. From version 4 on, usingBuiGui is gone
// and ImageFilenameSmall comes last.
const std::vector<MemberRow> kGroupRows = {
    {"Name", MT::Str, 0, 0, "default"},
    {"ShortName", MT::Str, 0, 0, ""},
    {"Acronym", MT::Str, 0, 0, ""},
    {"Description", MT::Str, 0, 0, ""},
    {"CountryName", MT::Str, 3, 0, ""},
    {"Leader", MT::Ref, 0, 0, ""},
    {"count", MT::Int, 0, 0, "0"},
    {"IsPillarOfSupport", MT::Bool, 0, 0, "false"},
    {"EconWellBeing", MT::Int, 0, 0, "0"},
    {"CivicDuty", MT::Int, 0, 0, "0"},
    {"GenPopInfluence", MT::Int, 0, 0, "0"},
    {"ViolenceTolerance", MT::Int, 0, 0, "0"},
    {"ViolenceUnwillingness", MT::Int, 0, 0, "0"},
    {"StartingEconWellBeing", MT::Int, 0, 0, "0"},
    {"StartingMoney", MT::Int, 0, 0, "0"},
    {"StartingRegimeBasePoints", MT::Int, 0, 0, "0"},
    {"IsDomestic", MT::Bool, 0, 0, "true"},
    {"IsMassArrested", MT::Bool, 2, 0, "false"},
    {"NumPeopleArrested", MT::Int, 2, 0, "0"},
    {"Resources_Money", MT::Int, 0, 0, "0"},
    {"Resources_Manpower", MT::Int, 0, 0, "0"},
    {"Resources_RAP", MT::Int, 0, 0, "0"},
    {"TrainingOppSupport", MT::Int, 0, 0, "0"},
    {"TrainingOppDirect", MT::Int, 0, 0, "0"},
    {"TrainingRegSecurity", MT::Int, 0, 0, "0"},
    {"TrainingRegPolitical", MT::Int, 0, 0, "0"},
    {"Enthusiasm", MT::Int, 0, 0, "10"},
    {"Fear", MT::Int, 0, 0, "0"},
    {"StartingEnthusiasm", MT::Int, 0, 0, "10"},
    {"StartingFear", MT::Int, 0, 0, "0"},
    {"ModifierDeny", MT::Int, 0, 0, "0"},
    {"ModifierManpower", MT::Int, 6, 0, "0"},
    {"prefpolicies", MT::IntList, 0, 0, "37x5"},
    {"keypolicies", MT::BoolList, 0, 0, "37xfalse"},
    {"supportlevels", MT::RefList, 0, 0, ""},
    {"startingsupportlevels", MT::RefList, 0, 0, ""},
    {"supportchangelist", MT::RefList, 0, 0, ""},
    {"affiliatedbuildings", MT::RefList, 0, 0, ""},
    {"culturallabels", MT::StrList, 0, 0, ""},
    {"cultattlist", MT::IntList, 0, 0, ""},
    {"RegimeBase", MT::Int, 0, 0, "0"},
    {"numDisruptions", MT::Int, 0, 0, "0"},
    {"Allegiance", MT::Ref, 0, 0, ""},
    {"lockAllegiance", MT::Bool, 5, 0, "false"},
    {"my_GameData", MT::Ref, 0, 0, ""},
    {"bStateLicensed", MT::Bool, 0, 0, "false"},
    {"bStateOwned", MT::Bool, 0, 0, "false"},
    {"bReported", MT::Bool, 0, 0, "false"},
    {"allianceset", MT::RefList, 0, 0, ""},
    {"bLockedOut", MT::Bool, 2, 0, "false"},
    {"ImageFilename", MT::Str, 0, 0, ".//gui//images//UI_Icon_GroupCategory_misc_128.tga"},
    {"ImageFilenameSmall", MT::Str, 0, 0, ".//gui//images//UI_Icon_GroupCategory_misc_32.tga"},
    {"usingBuiGui", MT::Bool, 0, 3, "-"},
};

// The two starting lists exist only from version 8. Reading version 7 must leave them at 37 fives
// and 37 falses even though prefpolicies and keypolicies carry samples, so they may not be copied
// from those.
const std::vector<MemberRow> kAllianceRows = {
    {"Name", MT::Str, 0, 0, "default"},
    {"ShortName", MT::Str, 0, 0, ""},
    {"Acronym", MT::Str, 0, 0, ""},
    {"Description", MT::Str, 0, 0, ""},
    {"Leader", MT::Ref, 0, 0, ""},
    {"MostRecentlyKilled", MT::Ref, 3, 0, ""},
    {"IsGovernment", MT::Bool, 0, 0, "false"},
    {"IsPlayerControlled", MT::Bool, 0, 0, "false"},
    {"membergroups", MT::RefList, 0, 0, ""},
    {"DaysWithoutLeader", MT::Int, 7, 0, "0"},
    {"Cohesion", MT::Int, 0, 0, "0"},
    {"GenPopInfluence", MT::Int, 0, 0, "0"},
    {"GoverningInefficiency", MT::Int, 0, 0, "0"},
    {"Resources_Money", MT::Int, 0, 0, "0"},
    {"Resources_Manpower", MT::Int, 0, 0, "0"},
    {"Resources_RAP", MT::Int, 0, 0, "0"},
    {"DomesticOpinionSensitivity", MT::Int, 0, 0, "0"},
    {"InternOpinionSensitivity", MT::Int, 0, 0, "0"},
    {"ViolenceTolerance", MT::Int, 0, 0, "0"},
    {"ViolenceUnwillingness", MT::Int, 0, 0, "0"},
    {"CommEfficiency", MT::Int, 0, 0, "0"},
    {"CommSecurity", MT::Int, 0, 0, "0"},
    {"RegimePosture", MT::Int, 0, 0, "0"},
    {"InitialFocusOnMovement", MT::Int, 0, 0, "0"},
    {"MessageEffectiveness", MT::Int, 0, 0, "0"},
    {"DecisionMakingStyle", MT::Int, 0, 0, "0"},
    {"numViolentTactics", MT::Int, 0, 0, "0"},
    {"prefpolicies", MT::IntList, 0, 0, "37x5"},
    {"startingprefpolicies", MT::IntList, 8, 0, "37x5"},
    {"keypolicies", MT::BoolList, 0, 0, "37xfalse"},
    {"startingkeypolicies", MT::BoolList, 8, 0, "37xfalse"},
    {"pScenario", MT::Ref, 0, 0, ""},
    {"ImageFilename", MT::Str, 0, 0, ""},
    {"ImageFilenameMedium", MT::Str, 0, 0, ""},
    {"ImageFilenameSmall", MT::Str, 0, 0, ""},
    {"ImageFilenameTiny", MT::Str, 0, 0, ""},
    {"ImageFilenameGraffiti", MT::Str, 4, 0, ""},
    {"usingBuiGui", MT::Bool, 0, 4, "-"},
    {"CollapseThreshold", MT::Int, 2, 0, "0"},
    {"edited", MT::Bool, 6, 0, "false"},
    {"my_GameData", MT::Ref, 0, 0, ""},
};

// The first row is gated, so a record of versions 1 to 3 begins with Name straight after the
// version, and one of version 4 or later with m_resilience.
const std::vector<MemberRow> kBuildingRows = {
    {"m_resilience", MT::Int, 4, 0, "5"},
    {"Name", MT::Str, 0, 0, "default"},
    {"Description", MT::Str, 0, 0, ""},
    {"ShortName", MT::Str, 0, 0, ""},
    {"CityName", MT::Str, 0, 0, "default"},
    {"Acronym", MT::Str, 0, 0, "default"},
    {"CharacterPresent", MT::Str, 0, 0, "default"},
    {"count", MT::Int, 0, 0, "0"},
    {"GroupPresent", MT::Str, 0, 0, "default"},
    {"Location", MT::Str, 0, 0, "unknown"},
    {"EconomicSig", MT::Int, 0, 0, "0"},
    {"OriginalEconomicSig", MT::Int, 3, 0, "0"},
    {"BuildingID", MT::Int, 0, 0, "-"},
    {"IsDisrupted", MT::Bool, 0, 0, "false"},
    {"IsDestroyed", MT::Bool, 0, 0, "false"},
    {"bUnderAttack", MT::Bool, 0, 0, "false"},
    {"ProtectionLevel", MT::Int, 0, 0, "0"},
    {"ImageFilename", MT::Str, 0, 0, ".//gui//images//UI_Icon_BuildingPhoto_Office_Upscale.tga"},
    {"usingBuiGui", MT::Bool, 0, 4, "-"},
    {"InNeighborhood", MT::Ref, 0, 0, ""},
    {"Label3D", MT::Str, 0, 0, "default"},
    {"nationalMapIMF", MT::Ref, 0, 0, ""},
    {"DisruptionStartDate", MT::Int, 0, 0, "0"},
    {"DisruptionPenalty", MT::Int, 0, 0, "0"},
    {"maxPenalty", MT::Int, 0, 0, "0"},
    {"DisruptingAlliance", MT::Ref, 0, 0, ""},
    {"IsIndirectlyDisrupted", MT::Bool, 7, 0, "false"},
    {"affiliatedgroups", MT::RefList, 0, 0, ""},
    {"Confiscated", MT::Bool, 2, 0, "false"},
    {"my_GameData", MT::Ref, 0, 0, ""},
};

// A zero bound is open on that side. With {0, 3}, version 3 gives true and version 4 false; with
// {3, 0}, version 2 gives false.
bool RowPresentAt(const MemberRow& row, int v)
{
    return (row.first == 0 || v >= row.first) && (row.last == 0 || v <= row.last);
}

// The record of version `v`. A member present at `sampleVersion` carries a
// value unlike its default; the others carry the value before reading.
// `refs` gives the bytes of a reference member by name (null otherwise).
using RefBytes = std::map<std::string, std::vector<uint8_t>>;

// Two versions let one function make both sides of a check. (v, v) gives the record to read, with
// each written member sampled; (current, v) gives the record expected back, where members newer
// than v hold their defaults.
std::vector<uint8_t> WriteMemberRecord(const std::vector<MemberRow>& rows, int v, int sampleVersion,
                                       const RefBytes& refs = {})
{
    bytes::Image img;
    img.Version(static_cast<int16_t>(v));
    for (size_t i = 0; i < rows.size(); ++i) {
        const MemberRow& row = rows[i];
        if (!RowPresentAt(row, v))
            continue;
        // Take CountryName, present from version 3: in a version 6 record it is empty when the
        // sample version is 1, and "CountryName-4" when it is 3.
        const bool sample = RowPresentAt(row, sampleVersion);
        const std::string before = row.before;
        // Searching backwards from position 0 can match only at the start, so this is a plain
        // prefix test.
        const bool policyList = before.rfind("37x", 0) == 0;
        // The number counts table rows, not written members, so a member has the same sample in
        // each version's record even when earlier rows are skipped. Starting at 1 keeps an Int
        // sample from being 0.
        const int n = static_cast<int>(i) + 1;
        switch (row.type) {
        case MT::Int:
            img.I32(sample ? n : std::stoi(before));
            break;
        case MT::Bool:
            // The sample is the opposite of the default: "true" gives false, while "false" and "-"
            // give true.
            img.Bool(sample ? before != "true" : before == "true");
            break;
        case MT::Str:
            img.Str(sample ? std::string(row.name) + "-" + std::to_string(n) : before);
            break;
        case MT::Ref:
            // Bytes given by name are used whatever the sample version is. Without an entry the
            // reference is null, so the plain records need no other objects.
            if (auto it = refs.find(row.name); it != refs.end())
                img.Bytes(it->second);
            else
                img.NullRecord();
            break;
        case MT::RefList:
            img.I32(0);
            break;
        case MT::IntList:
            if (policyList) {
                img.I32(37);
                // The samples run 6, 7, 8, 9, 10 and start again at k = 5. None equals the default
                // 5, and neighbours differ, so a shifted or reordered list shows.
                for (int k = 0; k < 37; ++k)
                    img.I32(sample ? k % 5 + 6 : 5);
            } else if (sample) {
                // For cultattlist of a character, row 40, this writes the count 2 and then 40 and
                // 41.
                img.I32(2).I32(n).I32(n + 1);
            } else {
                img.I32(0);
            }
            break;
        case MT::BoolList:
            if (policyList) {
                img.I32(37);
                // The sample is true at 0, 3, 6 and so on to 36, which makes 13 of the 37. Without
                // a sample the left side is false and the whole list is false.
                for (int k = 0; k < 37; ++k)
                    img.Bool(sample && k % 3 == 0);
            } else if (sample) {
                img.I32(2).Bool(true).Bool(false);
            } else {
                img.I32(0);
            }
            break;
        case MT::StrList:
            if (sample)
                img.I32(2).Str(std::string(row.name) + "-a").Str(std::string(row.name) + "-b");
            else
                img.I32(0);
            break;
        }
    }
    return img.Get();
}

// Each old record is read and stored again, and the bytes are compared whole. A member that is
// misplaced, lost or given a wrong default therefore fails, though the check itself names no
// member, only the version in the trace.
template <class T>
void CheckEveryVersion(const std::vector<MemberRow>& rows, int current)
{
    for (int v = 1; v <= current; ++v) {
        SCOPED_TRACE("version " + std::to_string(v));
        // A new object for each version makes the absent members come from construction, not from
        // what the previous version left behind.
        T got;
        // When a read fails this leaves the function, so later versions of that class are not
        // tried.
        ASSERT_TRUE(bytes::LoadBody(got, WriteMemberRecord(rows, v, v)));
        EXPECT_EQ(bytes::StoreBody(got), WriteMemberRecord(rows, current, v));
    }
}

// The number passed must be the version the class writes, since the expected bytes begin with it.
// A new saved member needs a row here and, if it raises the version, a higher number.
TEST(MemberLists, CharacterTable) { CheckEveryVersion<Character>(kCharacterRows, 6); }
TEST(MemberLists, GroupTable) { CheckEveryVersion<Group>(kGroupRows, 6); }
TEST(MemberLists, AllianceTable) { CheckEveryVersion<PoliticalOrg>(kAllianceRows, 8); }
TEST(MemberLists, BuildingTable) { CheckEveryVersion<Building>(kBuildingRows, 7); }

// A feature of the national map is saved with the building's list.
TEST(MemberLists, FeatureTable) { CheckEveryVersion<NationalInteractiveMapFeature>(kBuildingRows, 7); }

TEST(MemberLists, SharedAllianceIsWrittenOnceThenReferredTo)
{
    PoliticalOrg org;
    // The alliance's body is stored alone first, to be placed inside the first character's
    // expected record.
    const std::vector<uint8_t> orgBody = bytes::StoreBody(org);

    Character first;
    Character second;
    // Both characters start from the same sampled record, whose Allegiance is null; the shared
    // pointer is then set by hand. Apart from that reference their bytes are equal.
    ASSERT_TRUE(bytes::LoadBody(first, WriteMemberRecord(kCharacterRows, 6, 6)));
    ASSERT_TRUE(bytes::LoadBody(second, WriteMemberRecord(kCharacterRows, 6, 6)));
    first.Allegiance = &org;
    second.Allegiance = &org;

    // Both must go through one archive, since the second reference can point back only to an
    // object which that same archive has already written.
    const std::vector<uint8_t> got = bytes::Store([&](ZQArchive& ar) {
        first.Serialize(ar);
        second.Serialize(ar);
    });

    bytes::Image want;
    want.Bytes(WriteMemberRecord(kCharacterRows, 6, 6,
                                 {{"Allegiance", bytes::Image().NewRecord(0, "PoliticalOrg").Bytes(orgBody)}}));
    // The second character holds only a marker byte and the number 0, the same number the first
    // record gave the alliance.
    want.Bytes(WriteMemberRecord(kCharacterRows, 6, 6, {{"Allegiance", bytes::Image().U8(1).I32(0)}}));
    EXPECT_EQ(got, want.Get());
}

}  // namespace

namespace {

// An old group whose leader's record holds a current group: the inner read
// puts the group version back to the current one, and the outer read still
// goes on with its own.
TEST(MemberLists, NestedReadKeepsTheOuterVersion)
{
    // The images are built from the inside out. The leader is object 0 and this group object 1,
    // because the leader's record begins before its member is reached.
    const std::vector<uint8_t> innerGroup = bytes::Image().NewRecord(1, "Group").Bytes(WriteMemberRecord(kGroupRows, 6, 6));
    const std::vector<uint8_t> leader =
        bytes::Image().NewRecord(0, "Character").Bytes(WriteMemberRecord(kCharacterRows, 6, 6, {{"MemberOf", innerGroup}}));

    // The outer record is version 1. If the inner version 6 stayed in force, the rest of the group
    // would be read with members such as NumPeopleArrested that these bytes do not hold.
    bytes::Loader l(WriteMemberRecord(kGroupRows, 1, 1, {{"Leader", leader}}));
    Group outer;
    outer.Serialize(l.ar);
    EXPECT_TRUE(l.ar.IsOk());
    EXPECT_EQ(l.ar.BytesLeft(), 0u);
    ASSERT_NE(outer.Leader, nullptr);
    EXPECT_NE(outer.Leader->MemberOf, nullptr);
    EXPECT_EQ(outer.ModifierManpower, 0);  // not in version 1

    // The pointer is cleared before the objects read with it are deleted. The group then stores a
    // null leader, which is what the record compared below holds, instead of following a dangling
    // pointer.
    outer.Leader = nullptr;
    for (ZQSerializeBase* obj : l.Created())
        delete obj;
    // Written again at the current version.
    EXPECT_EQ(bytes::StoreBody(outer), WriteMemberRecord(kGroupRows, 6, 1));
}

}  // namespace
