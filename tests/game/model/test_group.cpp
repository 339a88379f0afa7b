// Groups: defaults, the saved form at every version, policy lists, counts
// and infiltrators.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "Building.h"
#include "ByteImage.h"
#include "Character.h"
#include "FakeTextureCache.h"
#include "Group.h"
#include "PoliticalOrg.h"
#include "SupportSet.h"

namespace {

using Raw = std::map<std::string, std::vector<uint8_t>>;

// The body of `g` as a file of version `v` holds it: references null and
// reference lists empty unless `raw` gives their bytes.
std::vector<uint8_t> GroupBody(const Group& g, int v, const Raw& raw = {})
{
    bytes::Image img;
    // The raw bytes replace the whole member, its count included. A test can therefore plant a
    // count with no entries behind it, or a list of hand-made records, while the rest of the body
    // stays well formed.
    auto slot = [&](const char* name, auto&& write) {
        auto it = raw.find(name);
        if (it != raw.end())
            img.Bytes(it->second);
        else
            write();
    };
    auto ref = [&](const char* name) { slot(name, [&] { img.NullRecord(); }); };
    auto refList = [&](const char* name) { slot(name, [&] { img.I32(0); }); };

    // The calls from here on are a second, independent statement of the field order and version
    // gates in Group::Serialize. A field added or moved there has to be added or moved at the same
    // place here, or the byte comparisons fail.
    img.Version(static_cast<int16_t>(v));
    img.Str(g.Name).Str(g.ShortName).Str(g.Acronym).Str(g.Description);
    if (ZQInVersion(v, Group::kVersionCountryName))
        img.Str(g.CountryName);
    ref("Leader");
    img.I32(g.Category).Bool(g.IsPillarOfSupport).I32(g.EconWellBeing).I32(g.CivicDuty);
    img.I32(g.GenPopInfluence).I32(g.ViolenceTolerance).I32(g.ViolenceUnwillingness);
    img.I32(g.StartingEconWellBeing).I32(g.StartingMoney).I32(g.StartingRegimeBasePoints).Bool(g.IsDomestic);
    if (ZQInVersion(v, Group::kVersionMassArrest))
        img.Bool(g.IsMassArrested).I32(g.NumPeopleArrested);
    img.I32(g.Resources_Money).I32(g.Resources_Manpower).I32(g.Resources_RAP);
    img.I32(g.TrainingOppSupport).I32(g.TrainingOppDirect).I32(g.TrainingRegSecurity).I32(g.TrainingRegPolitical);
    img.I32(g.Enthusiasm).I32(g.Fear).I32(g.StartingEnthusiasm).I32(g.StartingFear).I32(g.ModifierDeny);
    if (ZQInVersion(v, Group::kVersionManpowerModifier))
        img.I32(g.ModifierManpower);
    slot("PolicyPreferences", [&] {
        img.I32(static_cast<int32_t>(g.PolicyPreferences.size()));
        for (int32_t p : g.PolicyPreferences)
            img.I32(p);
    });
    slot("KeyPolicies", [&] {
        img.I32(static_cast<int32_t>(g.KeyPolicies.size()));
        // The flags are held as uint8_t in memory but saved as Bool, so any nonzero entry is
        // written as true.
        for (uint8_t b : g.KeyPolicies)
            img.Bool(b != 0);
    });
    refList("SupportSets");
    refList("StartingSupportSets");
    refList("SupportChanges");
    refList("Buildings");
    slot("CulturalLabels", [&] {
        img.I32(static_cast<int32_t>(g.CulturalLabels.size()));
        for (const std::string& s : g.CulturalLabels)
            img.Str(s);
    });
    slot("CulturalLabelIndices", [&] {
        img.I32(static_cast<int32_t>(g.CulturalLabelIndices.size()));
        for (int32_t i : g.CulturalLabelIndices)
            img.I32(i);
    });
    img.I32(g.RegimeBase).I32(g.numDisruptions);
    // Allegiance precedes InfiltratedBy in the body. An organisation whose full record is stored
    // here can therefore be named by a back reference in that later list.
    ref("Allegiance");
    if (ZQInVersion(v, Group::kVersionLockAllegiance))
        img.Bool(g.lockAllegiance);
    ref("my_GameData");
    img.Bool(g.bStateLicensed).Bool(g.bStateOwned).Bool(g.bReported);
    refList("InfiltratedBy");
    if (ZQInVersion(v, Group::kVersionMassArrest))
        img.Bool(g.bLockedOut);
    img.Str(g.ImageFilename).Str(g.ImageFilenameSmall);
    // This gate has an upper bound, unlike the others: the flag belongs to the early versions and
    // is left out of files after kLastVersionBuiGui.
    if (ZQInVersion(v, 0, Group::kLastVersionBuiGui))
        img.Bool(g.usingBuiGui);
    return img.Get();
}

// Gives the saved plain fields values that mostly differ from a new Group's, so a field skipped by
// a read or a copy shows up as a mismatch. IsDomestic, for example, is false because the
// constructor sets it to true. References, support lists, usingBuiGui and SwitchWarningDays are
// left alone; tests that need them set them on their own.
void FillSample(Group& g)
{
    g.Name = "Dock Workers";
    g.ShortName = "Dockers";
    g.Acronym = "DWU";
    g.Description = "Harbour labour";
    g.CountryName = "Ostrava";
    g.Category = 3;
    g.IsPillarOfSupport = true;
    g.EconWellBeing = 4;
    g.CivicDuty = 6;
    g.GenPopInfluence = 7;
    g.ViolenceTolerance = 2;
    g.ViolenceUnwillingness = 8;
    g.StartingEconWellBeing = 5;
    g.StartingMoney = 300;
    g.StartingRegimeBasePoints = 9;
    g.IsDomestic = false;
    g.IsMassArrested = true;
    g.NumPeopleArrested = 140;
    g.Resources_Money = 25;
    g.Resources_Manpower = 80;
    g.Resources_RAP = 3;
    g.TrainingOppSupport = 1;
    g.TrainingOppDirect = 2;
    g.TrainingRegSecurity = -1;
    g.TrainingRegPolitical = 1;
    g.Enthusiasm = 12;  // reads never clamp
    g.Fear = 3;
    g.StartingEnthusiasm = 8;
    g.StartingFear = 2;
    g.ModifierDeny = 4;
    g.ModifierManpower = 6;
    for (int i = 0; i < model::kNumPolicies; ++i) {
        // Writes into the entries the constructor already made, so the lists must still have their
        // full length here. Preferences run 10, 9, ... 0 and start again at 10 for policy 11; key
        // policies are 1, 5, 9 and so on. The uneven patterns reveal entries that were shifted or
        // swapped.
        g.PolicyPreferences[static_cast<size_t>(i)] = 10 - i % 11;
        g.KeyPolicies[static_cast<size_t>(i)] = static_cast<uint8_t>(i % 4 == 1);
    }
    g.CulturalLabels = {"Urban"};
    g.CulturalLabelIndices = {5};
    g.RegimeBase = 11;
    g.numDisruptions = 2;
    g.lockAllegiance = true;
    g.bStateLicensed = true;
    g.bStateOwned = true;
    g.bReported = true;
    g.bLockedOut = true;
    g.ImageFilename = "gui/dockers_128.tga";
    g.ImageFilenameSmall = "gui/dockers_32.tga";
}

// Compares plain values, not references, support records or textures, which the tests check
// themselves because a copy shares some and duplicates others. The checks are EXPECT, so one run
// reports all the fields that differ. A new plain field belongs here as well as in FillSample and
// GroupBody.
void ExpectSameValues(const Group& got, const Group& want)
{
    EXPECT_EQ(got.Name, want.Name);
    EXPECT_EQ(got.ShortName, want.ShortName);
    EXPECT_EQ(got.Acronym, want.Acronym);
    EXPECT_EQ(got.Description, want.Description);
    EXPECT_EQ(got.CountryName, want.CountryName);
    EXPECT_EQ(got.Category, want.Category);
    EXPECT_EQ(got.IsPillarOfSupport, want.IsPillarOfSupport);
    EXPECT_EQ(got.EconWellBeing, want.EconWellBeing);
    EXPECT_EQ(got.CivicDuty, want.CivicDuty);
    EXPECT_EQ(got.GenPopInfluence, want.GenPopInfluence);
    EXPECT_EQ(got.ViolenceTolerance, want.ViolenceTolerance);
    EXPECT_EQ(got.ViolenceUnwillingness, want.ViolenceUnwillingness);
    EXPECT_EQ(got.StartingEconWellBeing, want.StartingEconWellBeing);
    EXPECT_EQ(got.StartingMoney, want.StartingMoney);
    EXPECT_EQ(got.StartingRegimeBasePoints, want.StartingRegimeBasePoints);
    EXPECT_EQ(got.IsDomestic, want.IsDomestic);
    EXPECT_EQ(got.IsMassArrested, want.IsMassArrested);
    EXPECT_EQ(got.NumPeopleArrested, want.NumPeopleArrested);
    EXPECT_EQ(got.Resources_Money, want.Resources_Money);
    EXPECT_EQ(got.Resources_Manpower, want.Resources_Manpower);
    EXPECT_EQ(got.Resources_RAP, want.Resources_RAP);
    EXPECT_EQ(got.TrainingOppSupport, want.TrainingOppSupport);
    EXPECT_EQ(got.TrainingOppDirect, want.TrainingOppDirect);
    EXPECT_EQ(got.TrainingRegSecurity, want.TrainingRegSecurity);
    EXPECT_EQ(got.TrainingRegPolitical, want.TrainingRegPolitical);
    EXPECT_EQ(got.Enthusiasm, want.Enthusiasm);
    EXPECT_EQ(got.Fear, want.Fear);
    EXPECT_EQ(got.StartingEnthusiasm, want.StartingEnthusiasm);
    EXPECT_EQ(got.StartingFear, want.StartingFear);
    EXPECT_EQ(got.ModifierDeny, want.ModifierDeny);
    EXPECT_EQ(got.ModifierManpower, want.ModifierManpower);
    EXPECT_EQ(got.PolicyPreferences, want.PolicyPreferences);
    EXPECT_EQ(got.KeyPolicies, want.KeyPolicies);
    EXPECT_EQ(got.CulturalLabels, want.CulturalLabels);
    EXPECT_EQ(got.CulturalLabelIndices, want.CulturalLabelIndices);
    EXPECT_EQ(got.RegimeBase, want.RegimeBase);
    EXPECT_EQ(got.numDisruptions, want.numDisruptions);
    EXPECT_EQ(got.lockAllegiance, want.lockAllegiance);
    EXPECT_EQ(got.bStateLicensed, want.bStateLicensed);
    EXPECT_EQ(got.bStateOwned, want.bStateOwned);
    EXPECT_EQ(got.bReported, want.bReported);
    EXPECT_EQ(got.bLockedOut, want.bLockedOut);
    EXPECT_EQ(got.ImageFilename, want.ImageFilename);
    EXPECT_EQ(got.ImageFilenameSmall, want.ImageFilenameSmall);
    EXPECT_EQ(got.usingBuiGui, want.usingBuiGui);
    // SwitchWarningDays is not part of the saved form. After a load this compares constructor
    // defaults; after an editor copy it checks that the value was carried over.
    EXPECT_EQ(got.SwitchWarningDays, want.SwitchWarningDays);
}

// Object records of `objects` as one archive writes them in turn (ids 0, 1, ...).
template <class T>
std::vector<std::vector<uint8_t>> Records(std::vector<T*> objects)
{
    std::vector<std::vector<uint8_t>> out;
    std::vector<uint8_t> before;
    // Each pass stores the first n objects into a fresh archive and keeps the bytes beyond the
    // previous pass. With two objects, pass 1 yields record 0, and pass 2 yields record 0 followed
    // by record 1, of which the tail is kept. Storing each object in its own archive would give
    // them all id 0.
    for (size_t n = 1; n <= objects.size(); ++n) {
        const std::vector<uint8_t> all = bytes::Store([&](ZQArchive& ar) {
            for (size_t i = 0; i < n; ++i)
                SerializePointer(ar, &objects[i], "o");
        });
        out.emplace_back(all.begin() + static_cast<std::ptrdiff_t>(before.size()), all.end());
        before = all;
    }
    return out;
}

// The short form of a reference to an object already met in the same archive: a byte of 1, then
// the object's id. The id must belong to a record that comes earlier in the stream.
std::vector<uint8_t> BackRef(int32_t id) { return bytes::Image().U8(1).I32(id).Get(); }

// Frees what a load created without deleting anything twice. The group's destructor deletes its
// support sets and changes, so those are collected first and skipped; the remaining objects, such
// as the leader, organisations and buildings, are deleted here. A null g is accepted, and then all
// the created objects are deleted directly.
void FreeAll(const std::set<ZQSerializeBase*>& created, Group* g)
{
    std::set<ZQSerializeBase*> owned;
    if (g) {
        // A std::set lets the same record appear in more than one list without harm.
        owned.insert(g->SupportSets.begin(), g->SupportSets.end());
        owned.insert(g->StartingSupportSets.begin(), g->StartingSupportSets.end());
        owned.insert(g->SupportChanges.begin(), g->SupportChanges.end());
    }
    for (ZQSerializeBase* obj : created)
        if (owned.count(obj) == 0 && obj != g)
            delete obj;
    delete g;
}

}  // namespace

TEST(Group, ConstructorDefaults)
{
    const Group g;
    EXPECT_EQ(g.Name, "default");
    EXPECT_EQ(g.ImageFilename, ".//gui//images//UI_Icon_GroupCategory_misc_128.tga");
    EXPECT_EQ(g.ImageFilenameSmall, ".//gui//images//UI_Icon_GroupCategory_misc_32.tga");
    EXPECT_EQ(g.Enthusiasm, 10);
    EXPECT_EQ(g.StartingEnthusiasm, 10);
    EXPECT_TRUE(g.IsDomestic);
    EXPECT_FALSE(g.usingBuiGui);
    // The policy lists start at full length, with a neutral 5 for each preference and no key
    // policies. Reads that bring fewer entries fall back on these values.
    EXPECT_EQ(g.PolicyPreferences, std::vector<int32_t>(37, 5));
    EXPECT_EQ(g.KeyPolicies, std::vector<uint8_t>(37, 0));
    EXPECT_EQ(g.GetClassName(), "Group");
    EXPECT_STREQ(g.GetClassInfo()->m_pcBaseName, "ZQSerializeBase");
    // Creation by class name has to yield a real Group, since the registry hands back just the
    // base pointer.
    std::unique_ptr<ZQSerializeBase> made(ZQClassRegistry::Get().CreateObject("Group"));
    ASSERT_NE(dynamic_cast<Group*>(made.get()), nullptr);
    // Tests below pass a literal 6 as the current version, so they need changing together with
    // this one when the version is raised.
    EXPECT_EQ(Group::s_version.GetVersion(), 6);
}

TEST(Group, CurrentVersionRoundTripsByteForByte)
{
    Group g;
    FillSample(g);
    // The expected image comes from GroupBody rather than from a store. A mistake made alike in
    // the saving and loading halves of Serialize would survive a plain round trip, but not this
    // comparison.
    const std::vector<uint8_t> image = GroupBody(g, 6);
    EXPECT_EQ(bytes::StoreBody(g), image);
    Group got;
    ASSERT_TRUE(bytes::LoadBody(got, image));
    ExpectSameValues(got, g);
}

TEST(Group, OlderVersionsReadWithDefaults)
{
    for (int v = 1; v <= 6; ++v) {
        SCOPED_TRACE("version " + std::to_string(v));
        Group src;
        FillSample(src);
        // Set to true so that the versions which hold the flag show it being read, and the later
        // ones show it staying at its default of false.
        src.usingBuiGui = true;
        Group got;
        ASSERT_TRUE(bytes::LoadBody(got, GroupBody(src, v)));

        // Starts from the full sample and takes back what version v does not hold. Those fields
        // must end at the constructor's values, not at the sample's.
        Group want;
        FillSample(want);
        if (!ZQInVersion(v, Group::kVersionMassArrest)) {
            want.IsMassArrested = false;
            want.NumPeopleArrested = 0;
            // bLockedOut sits near the end of the body, far from the arrest fields, but it came in
            // with the same version.
            want.bLockedOut = false;
        }
        if (!ZQInVersion(v, Group::kVersionCountryName))
            want.CountryName.clear();
        if (!ZQInVersion(v, Group::kVersionLockAllegiance))
            want.lockAllegiance = false;
        if (!ZQInVersion(v, Group::kVersionManpowerModifier))
            want.ModifierManpower = 0;
        want.usingBuiGui = ZQInVersion(v, 0, Group::kLastVersionBuiGui);
        ExpectSameValues(got, want);
        // Whatever version was read, saving writes the current form, with the defaults filled in
        // for the fields the old file lacked.
        EXPECT_EQ(bytes::StoreBody(got), GroupBody(want, 6));
    }
}

TEST(Group, PolicyListsKeepTheirShapeAfterARead)
{
    // The lengths cover an empty list, a short one, an exact one and one that is too long. With n
    // = 1, entry 0 becomes 9 and entries 1 to 36 keep 5; with n = 50, the first 37 are kept and
    // the last 13 dropped. Code that indexes by policy can thus count on 37 entries after a read.
    for (size_t n : {size_t{0}, size_t{1}, size_t{37}, size_t{50}}) {
        SCOPED_TRACE("entries " + std::to_string(n));
        Group src;
        src.PolicyPreferences.assign(n, 9);
        src.KeyPolicies.assign(n, 1);
        Group got;
        ASSERT_TRUE(bytes::LoadBody(got, GroupBody(src, 6)));
        ASSERT_EQ(got.PolicyPreferences.size(), 37u);
        ASSERT_EQ(got.KeyPolicies.size(), 37u);
        for (size_t i = 0; i < 37; ++i) {
            EXPECT_EQ(got.PolicyPreferences[i], i < n ? 9 : 5) << i;
            EXPECT_EQ(got.KeyPolicies[i], i < n ? 1 : 0) << i;
        }
    }
}

TEST(Group, CountsBeyondTheDataFailCleanly)
{
    // The positive counts promise far more than the body holds: 1 << 30 preferences of four bytes
    // would take 4 GiB. The read has to fail on such a count instead of first sizing a list by it.
    // The -1 covers a negative count.
    const std::pair<const char*, int32_t> cases[] = {
        {"PolicyPreferences", 1 << 30}, {"KeyPolicies", 0x7FFFFFFF}, {"SupportSets", 50000000},
        {"Buildings", -1},              {"CulturalLabels", 1 << 28}, {"InfiltratedBy", 400000000},
    };
    for (const auto& [member, count] : cases) {
        SCOPED_TRACE(member);
        const Group src;
        // Just the count is planted, so the bytes after it belong to the members that follow, and
        // there are too few of them to satisfy it.
        bytes::Loader l(GroupBody(src, 6, {{member, bytes::Image().I32(count).Get()}}));
        auto* g = new Group;
        g->Serialize(l.ar);
        EXPECT_FALSE(l.ar.IsOk());
        // The fixed length of both policy lists holds even after a failed read, also when the bad
        // count was for one of those lists.
        EXPECT_EQ(g->PolicyPreferences.size(), 37u);
        EXPECT_EQ(g->KeyPolicies.size(), 37u);
        // A read that fails part way may already have created objects, so the cleanup is the same
        // as after a good one.
        FreeAll(l.Created(), g);
    }
}

TEST(Group, InfiltratorsReadOnceEachInFileOrder)
{
    PoliticalOrg a;
    a.Name = "Movement";
    PoliticalOrg b;
    b.Name = "Regime";
    // Both are stored in one run so that their ids are 0 and 1. That matches the order in which
    // the body below brings them, as the leader is null and takes no id.
    const auto records = Records<PoliticalOrg>({&a, &b});

    // The allegiance brings record 0; the list names it twice, brings record
    // 1, names it again and holds a null.
    Group src;
    bytes::Image list;
    // Five counts the entries as written, repeats and the null included. They resolve to a, b, b,
    // null, a, and the read keeps a, b.
    list.I32(5);
    list.Bytes(BackRef(0));
    list.Bytes(records[1]);
    list.Bytes(BackRef(1));
    list.NullRecord();
    list.Bytes(BackRef(0));
    bytes::Loader l(GroupBody(src, 6, {{"Allegiance", records[0]}, {"InfiltratedBy", list.Get()}}));
    auto* g = new Group;
    g->Serialize(l.ar);
    ASSERT_TRUE(l.ar.IsOk());
    ASSERT_NE(g->Allegiance, nullptr);
    ASSERT_EQ(g->InfiltratedBy.size(), 2u);
    // The same pointer, not an equal copy: the back reference has to lead to the object that
    // Allegiance created.
    EXPECT_EQ(g->InfiltratedBy[0], g->Allegiance);
    EXPECT_EQ(g->InfiltratedBy[0]->Name, "Movement");
    EXPECT_EQ(g->InfiltratedBy[1]->Name, "Regime");

    // Written back as a set: each alliance once, in the same order.
    g->InfiltratedBy.push_back(g->Allegiance);
    const std::vector<uint8_t> saved = bytes::Store([&](ZQArchive& ar) { g->Serialize(ar); });
    // The first set of objects is gone before the second load, so what follows rests on the saved
    // bytes alone.
    FreeAll(l.Created(), g);

    bytes::Loader again(saved);
    auto* back = new Group;
    back->Serialize(again.ar);
    ASSERT_TRUE(again.ar.IsOk());
    ASSERT_EQ(back->InfiltratedBy.size(), 2u);
    EXPECT_EQ(back->InfiltratedBy[0], back->Allegiance);
    EXPECT_EQ(back->InfiltratedBy[1]->Name, "Regime");
    FreeAll(again.Created(), back);
}

TEST(Group, LinksRoundTripAsObjectRecords)
{
    auto* g = new Group;
    FillSample(*g);
    auto* leader = new Character;
    leader->Name = "Jan Novak";
    // The leader points back at the group that holds it, which makes a cycle. The group's record
    // is still being written when its leader is reached, so these links must be saved as
    // references to it rather than as a second group.
    leader->LeaderOf = g;
    leader->MemberOf = g;
    auto* org = new PoliticalOrg;
    org->Name = "Movement";
    auto* b1 = new Building;
    auto* b2 = new Building;
    g->Leader = leader;
    g->Allegiance = org;
    g->InfiltratedBy = {org};
    g->Buildings = {b1, b2};
    auto* set = new SupportSet;
    set->Alliance = "Movement";
    g->SupportSets = {set};
    g->StartingSupportSets = {new SupportSet};
    g->SupportChanges = {new SupportChange("", 0, 1, 3.0f, 2.0f, 4)};
    // Stores the group as an object record through a pointer, where the tests above store the bare
    // body. This gives the group an id that the leader's links can refer to.
    const std::vector<uint8_t> image = bytes::Store([&](ZQArchive& ar) { SerializePointer(ar, &g, "g"); });
    // The leader, organisation and buildings are deleted by hand because the group does not own
    // them; the support records go with the group.
    delete leader;
    delete org;
    delete b1;
    delete b2;
    delete g;

    bytes::Loader l(image);
    Group* got = nullptr;
    SerializePointer(l.ar, &got, "g");
    ASSERT_TRUE(l.ar.IsOk());
    ASSERT_NE(got, nullptr);
    ASSERT_NE(got->Leader, nullptr);
    EXPECT_EQ(got->Leader->Name, "Jan Novak");
    // Both links must come back to the one loaded group, which shows that the cycle was closed by
    // identity.
    EXPECT_EQ(got->Leader->LeaderOf, got);
    EXPECT_EQ(got->Leader->MemberOf, got);
    ASSERT_NE(got->Allegiance, nullptr);
    EXPECT_EQ(got->InfiltratedBy, std::vector<PoliticalOrg*>{got->Allegiance});
    EXPECT_EQ(got->Buildings.size(), 2u);
    ASSERT_EQ(got->SupportSets.size(), 1u);
    EXPECT_EQ(got->SupportSets[0]->Alliance, "Movement");
    EXPECT_EQ(got->StartingSupportSets.size(), 1u);
    EXPECT_EQ(got->SupportChanges.size(), 1u);
    // The loader created the group too, so this is the case where FreeAll must pass over it in the
    // created set.
    FreeAll(l.Created(), got);
}

TEST(Group, FreesSupportRecordsButNotLeaderOrBuildings)
{
    auto* leader = new Character;
    auto* building = new Building;
    auto* org = new PoliticalOrg;
    {
        auto* g = new Group;
        g->Leader = leader;
        g->Buildings = {building};
        g->Allegiance = org;
        g->InfiltratedBy = {org};
        auto* shared = new SupportSet;
        // One set is placed in both lists, so the destructor has to delete each distinct record
        // once instead of walking the lists and deleting blindly.
        g->SupportSets = {shared, new SupportSet};
        g->StartingSupportSets = {shared};  // as a damaged file may have it
        g->SupportChanges = {new SupportChange};
        delete g;
    }
    // Writing to the three objects after the group is gone has no assertion of its own. Had the
    // destructor deleted them, these writes and the deletes below would touch freed memory, which
    // a memory checker reports.
    leader->Name = "still here";
    building->Name = "still here";
    org->Name = "still here";
    delete leader;
    delete building;
    delete org;
}

TEST(Group, EditorCopySharesReferencesAndOwnsItsRecords)
{
    // The referenced objects live on the stack and are declared before the groups, so they outlive
    // them. A copy or destructor that tried to delete them would break the run.
    Character leader;
    PoliticalOrg org;
    Building building;
    Group src;
    FillSample(src);
    src.Leader = &leader;
    src.Allegiance = &org;
    src.InfiltratedBy = {&org};
    src.Buildings = {&building};
    // These three are not in the saved form. The copy carries SwitchWarningDays over but leaves
    // the place names and their collected flag at the defaults.
    src.SwitchWarningDays = 5;
    src.PlaceNames = {"Harbour"};
    src.PlaceNamesCollected = true;
    auto* set = new SupportSet;
    set->Alliance = "Movement";
    // Support kind 2 is the one read back as Ideology below.
    set->SetSupport(2, 7.0f);
    src.SupportSets = {set};
    src.StartingSupportSets = {new SupportSet};
    src.SupportChanges = {new SupportChange("", 5, 1, 8.0f, 7.0f, 3)};

    // The copy constructor and CopyFrom are chained, so the second copy is made from a copy, and
    // both must match the source.
    Group dialog(src);
    Group target;
    target.SupportSets = {new SupportSet};  // replaced, and freed
    target.CopyFrom(dialog);
    for (const Group* copy : {&dialog, &target}) {
        ExpectSameValues(*copy, src);
        EXPECT_EQ(copy->Leader, &leader);
        EXPECT_EQ(copy->Allegiance, &org);
        EXPECT_EQ(copy->InfiltratedBy, src.InfiltratedBy);
        EXPECT_EQ(copy->Buildings, src.Buildings);
        EXPECT_TRUE(copy->PlaceNames.empty());
        EXPECT_FALSE(copy->PlaceNamesCollected);
        ASSERT_EQ(copy->SupportSets.size(), 1u);
        // A different pointer with equal contents: each group deletes its own support records, so
        // sharing one would free it twice.
        EXPECT_NE(copy->SupportSets[0], set);
        EXPECT_EQ(copy->SupportSets[0]->Ideology, 7.0f);
        EXPECT_EQ(copy->StartingSupportSets.size(), 1u);
        ASSERT_EQ(copy->SupportChanges.size(), 1u);
        EXPECT_EQ(copy->SupportChanges[0]->NewValue, 8.0f);
    }
    // Copying onto itself must keep the records. Freeing the old lists before reading the source
    // would destroy the very data to be copied.
    target.CopyFrom(target);
    EXPECT_EQ(target.SupportSets.size(), 1u);

    // A set held in both lists (as a damaged file may leave it) goes once.
    auto* shared = new SupportSet;
    Group damaged;
    damaged.SupportSets = {shared};
    damaged.StartingSupportSets = {shared};
    // Replacing the lists frees the old records, so the rule of deleting a shared set once applies
    // here as it does in the destructor.
    damaged.CopyFrom(src);
    EXPECT_EQ(damaged.StartingSupportSets.size(), 1u);
}

TEST(Group, IconTexturesAreHeldWhileTheGroupLives)
{
    // The cache is declared outside the inner scope, so it is still there to count the releases
    // when the groups are destroyed.
    fakes::TextureCache cache;
    Group src;
    FillSample(src);
    const std::vector<uint8_t> image = GroupBody(src, 6);
    {
        Group g;
        ASSERT_TRUE(bytes::LoadBody(g, image));
        // The whole log is compared, so this also shows that building and filling src acquired
        // nothing: textures come with the read, large icon first.
        EXPECT_EQ(cache.log, (std::vector<std::string>{"acquire gui/dockers_128.tga", "acquire gui/dockers_32.tga"}));
        EXPECT_EQ(g.ImageTexture, cache.Handle("gui/dockers_128.tga"));
        EXPECT_EQ(g.ImageTextureSmall, cache.Handle("gui/dockers_32.tga"));

        // Reading again gives back the textures of the earlier read.
        ASSERT_TRUE(bytes::LoadBody(g, image));
        // The second read acquires each texture again and releases the earlier hold, which leaves
        // one use and not two.
        EXPECT_EQ(cache.uses["gui/dockers_128.tga"], 1);
        EXPECT_EQ(cache.uses["gui/dockers_32.tga"], 1);

        Group copy(g);
        EXPECT_EQ(copy.ImageTexture, g.ImageTexture);
        // A copy takes a use of its own, so either group can be destroyed without pulling the
        // texture from under the other.
        EXPECT_EQ(cache.uses["gui/dockers_128.tga"], 2);
    }
    // Checked after both groups have gone, when each acquire must have been matched by a release.
    EXPECT_TRUE(cache.Balanced());
}

TEST(Group, EditorLoadsNoTextures)
{
    fakes::TextureCache cache;
    // Declared before the group so that editor mode is in force for its construction, its read and
    // its destruction.
    fakes::EditorFlavour editor;
    Group src;
    FillSample(src);
    {
        Group g;
        ASSERT_TRUE(bytes::LoadBody(g, GroupBody(src, 6)));
        EXPECT_EQ(g.ImageTexture, nullptr);
        EXPECT_EQ(g.ImageTextureSmall, nullptr);
    }
    // The log is read after the group's scope has closed, so it covers the destructor too: with
    // null handles there must be no release either.
    EXPECT_TRUE(cache.log.empty());
}
