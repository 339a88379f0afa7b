// Characters: defaults, name parts, the saved form at every version and
// damaged counts.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "ByteImage.h"
#include "Character.h"
#include "FakeTextureCache.h"
#include "SupportSet.h"
#include "Tactic.h"
#include "TacticClasses.h"

namespace {

// Raw bytes standing in for one member of a built body, by member.
using Raw = std::map<std::string, std::vector<uint8_t>>;

// The body of `c` as a file of version `v` holds it: references null and
// reference lists empty unless `raw` gives their bytes.
std::vector<uint8_t> CharacterBody(const Character& c, int v, const Raw& raw = {})
{
    // Members go out one after another with no names or padding, so the order of the calls below
    // is the file layout; moving one shifts the bytes of the members after it.
    bytes::Image img;
    // Each replaceable member passes through here by name. If `raw` has that name, its bytes go in
    // verbatim, count included, and `write` is not run. A key that matches no slot is ignored, so
    // a misspelt one leaves the body undamaged.
    auto slot = [&](const char* name, auto&& write) {
        auto it = raw.find(name);
        if (it != raw.end())
            img.Bytes(it->second);
        else
            write();
    };
    // A reference takes one null record, so no object has to exist for the body to be readable.
    auto ref = [&](const char* name) { slot(name, [&] { img.NullRecord(); }); };
    // An empty list is just its count, 0, with no items after it.
    auto refList = [&](const char* name) { slot(name, [&] { img.I32(0); }); };
    // The count comes from the list itself, not from the number of policies, so a caller can write
    // lists of 3 or 40 entries to see how the reader reshapes them.
    auto ints = [&](const char* name, const std::vector<int32_t>& list) {
        slot(name, [&] {
            img.I32(static_cast<int32_t>(list.size()));
            for (int32_t i : list)
                img.I32(i);
        });
    };
    auto texts = [&](const char* name, const std::vector<std::string>& list) {
        slot(name, [&] {
            img.I32(static_cast<int32_t>(list.size()));
            for (const std::string& s : list)
                img.Str(s);
        });
    };

    // The version leads the body because the reader needs it to tell which of the optional members
    // below are present.
    img.Version(static_cast<int16_t>(v));
    img.Str(c.Name).Str(c.Description).Str(c.Title);
    // With two arguments the range is open-ended: the member is there from that version on. An
    // older body holds no placeholder for it, and the next member follows directly.
    if (ZQInVersion(v, Character::kVersionCountryName))
        img.Str(c.CountryName);
    img.Bool(c.Sex).I32(c.Age).I32(c.Rank).I32(c.Status);
    ref("Allegiance");
    if (ZQInVersion(v, Character::kVersionLockAllegiance))
        img.Bool(c.lockAllegiance);
    img.Str(c.LeadershipStyle).I32(c.Category).Str(c.FaceFilename);
    // The reverse case: this flag exists up to a last version and is gone from later ones, so the
    // range runs from 0 to that version.
    if (ZQInVersion(v, 0, Character::kLastVersionBuiGui))
        img.Bool(c.usingBuiGui);
    img.I32(c.PoliticalAmbition).I32(c.GenPopInfluence).I32(c.ViolenceTolerance).I32(c.ViolenceUnwillingness);
    img.I32(c.DomesticOpinionSensitivity).I32(c.InternOpinionSensitivity).I32(c.Will).I32(c.EconRating);
    img.I32(c.StartingEconRating).I32(c.PublicProfile).I32(c.SatRank).I32(c.SatTask).I32(c.SatIdeology);
    img.I32(c.SatPersonal).I32(c.Enthusiasm).I32(c.Fear).I32(c.StartingEnthusiasm).I32(c.StartingFear);
    img.I32(c.CivicDuty).Bool(c.bAwaitingTrial);
    if (ZQInVersion(v, Character::kVersionDayKilled))
        img.I32(c.DayKilled);
    if (ZQInVersion(v, Character::kVersionArrestShield))
        img.I32(c.ArrestShieldDate);
    ints("PolicyPreferences", c.PolicyPreferences);
    texts("Skills", c.Skills);
    texts("CulturalLabels", c.CulturalLabels);
    ints("CulturalLabelIndices", c.CulturalLabelIndices);
    refList("SupportSets");
    refList("StartingSupportSets");
    // Flags are kept in memory as bytes but written as bools, so a nonzero byte goes out as true.
    slot("KeyPolicies", [&] {
        img.I32(static_cast<int32_t>(c.KeyPolicies.size()));
        for (uint8_t b : c.KeyPolicies)
            img.Bool(b != 0);
    });
    refList("SupportChanges");
    ref("LeaderOf");
    ref("MemberOf");
    img.Bool(c.IsPlayer).Bool(c.IsDomestic);
    ref("CurrentTactic");
    refList("TacticQueue");
    refList("CompletedTactics");
    ref("CurrentLocation");
    img.Str(c.LocationName).I32(c.LeadershipStyleIndex);
    ref("my_GameData");
    return img.Get();
}

// Every value member differs from its default.
void FillSample(Character& c)
{
    c.Name = "Maria Elena Vargas";
    c.Description = "Union organiser";
    c.Title = "Secretary";
    c.CountryName = "Ostrava";
    c.Sex = false;
    c.Age = 41;
    c.Rank = 3;
    c.Status = 6;
    c.lockAllegiance = true;
    c.LeadershipStyle = "Bureaucrat";
    c.Category = 12;
    c.FaceFilename = "faces/vargas.tga";
    c.PoliticalAmbition = 7;
    c.GenPopInfluence = 8;
    c.ViolenceTolerance = 2;
    c.ViolenceUnwillingness = 9;
    c.DomesticOpinionSensitivity = 4;
    c.InternOpinionSensitivity = 6;
    c.Will = 5;
    c.EconRating = 3;
    c.StartingEconRating = 2;
    c.PublicProfile = 11;
    c.SatRank = 1;
    c.SatTask = 2;
    c.SatIdeology = 3;
    c.SatPersonal = 4;
    c.Enthusiasm = 7;
    c.Fear = 13;  // reads never clamp
    c.StartingEnthusiasm = 6;
    c.StartingFear = 1;
    c.CivicDuty = 5;
    c.bAwaitingTrial = true;
    c.DayKilled = 120;
    c.ArrestShieldDate = 150;
    // Indexing relies on the constructor having sized both lists. Preferences run from 0 to 10 and
    // wrap, so entries 0 and 11 both get 0; every third flag is set, starting with entry 0. The
    // varied pattern makes shifted entries show up in a comparison.
    for (int i = 0; i < model::kNumPolicies; ++i) {
        c.PolicyPreferences[static_cast<size_t>(i)] = i % 11;
        c.KeyPolicies[static_cast<size_t>(i)] = static_cast<uint8_t>(i % 3 == 0);
    }
    c.Skills = {"Empathy", "Vision", "Charisma"};
    c.CulturalLabels = {"Urban", "Secular"};
    c.CulturalLabelIndices = {3, 99};  // out-of-range indices are kept
    c.IsPlayer = true;
    c.IsDomestic = false;
    c.LocationName = "Harbour";
    c.LeadershipStyleIndex = 2;
}

// Compares plain values and value lists, not references or lists of owned objects, which the tests
// check themselves. EXPECT rather than ASSERT lets one run report each member that differs.
void ExpectSameValues(const Character& got, const Character& want)
{
    EXPECT_EQ(got.Name, want.Name);
    EXPECT_EQ(got.Description, want.Description);
    EXPECT_EQ(got.Title, want.Title);
    EXPECT_EQ(got.CountryName, want.CountryName);
    EXPECT_EQ(got.Sex, want.Sex);
    EXPECT_EQ(got.Age, want.Age);
    EXPECT_EQ(got.Rank, want.Rank);
    EXPECT_EQ(got.Status, want.Status);
    EXPECT_EQ(got.lockAllegiance, want.lockAllegiance);
    EXPECT_EQ(got.LeadershipStyle, want.LeadershipStyle);
    EXPECT_EQ(got.Category, want.Category);
    EXPECT_EQ(got.FaceFilename, want.FaceFilename);
    EXPECT_EQ(got.usingBuiGui, want.usingBuiGui);
    EXPECT_EQ(got.PoliticalAmbition, want.PoliticalAmbition);
    EXPECT_EQ(got.GenPopInfluence, want.GenPopInfluence);
    EXPECT_EQ(got.ViolenceTolerance, want.ViolenceTolerance);
    EXPECT_EQ(got.ViolenceUnwillingness, want.ViolenceUnwillingness);
    EXPECT_EQ(got.DomesticOpinionSensitivity, want.DomesticOpinionSensitivity);
    EXPECT_EQ(got.InternOpinionSensitivity, want.InternOpinionSensitivity);
    EXPECT_EQ(got.Will, want.Will);
    EXPECT_EQ(got.EconRating, want.EconRating);
    EXPECT_EQ(got.StartingEconRating, want.StartingEconRating);
    EXPECT_EQ(got.PublicProfile, want.PublicProfile);
    EXPECT_EQ(got.SatRank, want.SatRank);
    EXPECT_EQ(got.SatTask, want.SatTask);
    EXPECT_EQ(got.SatIdeology, want.SatIdeology);
    EXPECT_EQ(got.SatPersonal, want.SatPersonal);
    EXPECT_EQ(got.Enthusiasm, want.Enthusiasm);
    EXPECT_EQ(got.Fear, want.Fear);
    EXPECT_EQ(got.StartingEnthusiasm, want.StartingEnthusiasm);
    EXPECT_EQ(got.StartingFear, want.StartingFear);
    EXPECT_EQ(got.CivicDuty, want.CivicDuty);
    EXPECT_EQ(got.bAwaitingTrial, want.bAwaitingTrial);
    EXPECT_EQ(got.DayKilled, want.DayKilled);
    EXPECT_EQ(got.ArrestShieldDate, want.ArrestShieldDate);
    EXPECT_EQ(got.PolicyPreferences, want.PolicyPreferences);
    EXPECT_EQ(got.KeyPolicies, want.KeyPolicies);
    EXPECT_EQ(got.Skills, want.Skills);
    EXPECT_EQ(got.CulturalLabels, want.CulturalLabels);
    EXPECT_EQ(got.CulturalLabelIndices, want.CulturalLabelIndices);
    EXPECT_EQ(got.IsPlayer, want.IsPlayer);
    EXPECT_EQ(got.IsDomestic, want.IsDomestic);
    EXPECT_EQ(got.LocationName, want.LocationName);
    EXPECT_EQ(got.LeadershipStyleIndex, want.LeadershipStyleIndex);
    // CharacterBody does not write this member, so after a load it matches because both sides
    // still hold the default. The editor copy test sets it to 9 to see that copying carries it.
    EXPECT_EQ(got.SwitchWarningDays, want.SwitchWarningDays);
}

// A SupportSet record (version 2) with a new id.
std::vector<uint8_t> SupportSetRecord(int32_t id, const std::string& alliance, float legitimacy)
{
    // The legitimacy goes in twice, as a float and cut to an integer: 4.0f also gives 4. Callers
    // pass their own id so that later records can refer back to this set.
    return bytes::Image()
        .NewRecord(id, "SupportSet")
        .Version(2)
        .Str(alliance)
        .F32(1.0f)
        .F32(2.0f)
        .F32(legitimacy)
        .I32(1)
        .I32(2)
        .I32(static_cast<int32_t>(legitimacy))
        .I32(75)
        .Get();
}

// Frees what a load made: the character (with what it owns), then every
// object the archive created that the character does not own.
void FreeLoaded(Character* c, const std::set<ZQSerializeBase*>& created)
{
    // The owned pointers are gathered before the delete, since the lists go away with the
    // character. A set also folds an object listed twice into one entry. CurrentTactic and
    // CompletedTactics are left out because the character does not free them.
    std::set<ZQSerializeBase*> owned;
    owned.insert(c->SupportSets.begin(), c->SupportSets.end());
    owned.insert(c->StartingSupportSets.begin(), c->StartingSupportSets.end());
    owned.insert(c->SupportChanges.begin(), c->SupportChanges.end());
    owned.insert(c->TacticQueue.begin(), c->TacticQueue.end());
    // The character may itself be in `created`, as when it is loaded through SerializePointer;
    // without this entry it would be deleted twice.
    owned.insert(c);
    delete c;
    // Objects freed with the character are recognised by pointer value alone and are not
    // dereferenced here. What remains includes the current and completed tactics, and objects a
    // failed read created but did not attach.
    for (ZQSerializeBase* obj : created)
        if (owned.count(obj) == 0)
            delete obj;
}

}  // namespace

TEST(Character, ConstructorDefaults)
{
    const Character c;
    EXPECT_EQ(c.Name, "default");
    EXPECT_EQ(c.LeadershipStyle, "Pragmatist");
    EXPECT_EQ(c.LocationName, "None");
    EXPECT_TRUE(c.Sex);
    EXPECT_TRUE(c.IsDomestic);
    EXPECT_EQ(c.Status, 1);
    EXPECT_EQ(c.SatRank, 10);
    EXPECT_EQ(c.Enthusiasm, 10);
    EXPECT_EQ(c.StartingEconRating, 0);
    EXPECT_FALSE(c.usingBuiGui);
    // Both policy lists start at full length, 37 entries: preferences at 5, key flags at 0. The
    // padding test expects the same two values.
    EXPECT_EQ(c.PolicyPreferences, std::vector<int32_t>(37, 5));
    EXPECT_EQ(c.KeyPolicies, std::vector<uint8_t>(37, 0));
    EXPECT_EQ(c.FaceTexture, nullptr);
    EXPECT_EQ(c.GetClassName(), "Character");
    EXPECT_STREQ(c.GetClassInfo()->m_pcBaseName, "ZQSerializeBase");
    // Creation by class name must yield a real Character, which the cast below checks; the
    // unique_ptr frees it whatever the outcome.
    std::unique_ptr<ZQSerializeBase> made(ZQClassRegistry::Get().CreateObject("Character"));
    ASSERT_NE(dynamic_cast<Character*>(made.get()), nullptr);
    // Other tests pass 6 as the current version, so raising it means updating them as well as
    // CharacterBody.
    EXPECT_EQ(Character::s_version.GetVersion(), 6);
}

TEST(Character, NameParts)
{
    struct Case {
        const char* name;
        const char* last;
        const char* initial;
    };
    // The last name is what follows the first space, so a middle name stays with it. Without a
    // space the whole name is used, and a leading space does not split the name either. A trailing
    // space leaves an empty last name, and an empty name gives two empty parts.
    const Case cases[] = {
        {"Maria Elena Vargas", "Elena Vargas", "M"},
        {"Vargas", "Vargas", "V"},
        {" Vargas", " Vargas", " "},
        {"Ana ", "", "A"},
        {"", "", ""},
    };
    for (const Case& k : cases) {
        Character c;
        c.Name = k.name;
        EXPECT_EQ(c.GetLastName(), k.last) << k.name;
        EXPECT_EQ(c.GetFirstInitial(), k.initial) << k.name;
    }
}

TEST(Character, CurrentVersionRoundTripsByteForByte)
{
    Character c;
    FillSample(c);
    const std::vector<uint8_t> image = CharacterBody(c, 6);
    // The expected bytes are built by CharacterBody, not by the class. A mistake made alike in
    // writing and reading would survive a plain round trip but shows here.
    EXPECT_EQ(bytes::StoreBody(c), image);

    // Loading starts from the built image and a fresh object, so the read is checked apart from
    // the write.
    Character got;
    ASSERT_TRUE(bytes::LoadBody(got, image));
    ExpectSameValues(got, c);
}

TEST(Character, OlderVersionsReadWithDefaults)
{
    // Each pass builds a body from a fully set source, reads it into a fresh character and works
    // out what should have survived at that version.
    for (int v = 1; v <= 6; ++v) {
        SCOPED_TRACE("version " + std::to_string(v));
        Character src;
        FillSample(src);
        // FillSample leaves this flag at false. It is set here so that versions which store it can
        // be told from those which do not.
        src.usingBuiGui = true;

        Character got;
        ASSERT_TRUE(bytes::LoadBody(got, CharacterBody(src, v)));

        // Starts as the full sample; each member the version does not hold is then put back to the
        // value a fresh character keeps, for example DayKilled from 120 to 0.
        Character want;
        FillSample(want);
        if (!ZQInVersion(v, Character::kVersionDayKilled))
            want.DayKilled = 0;
        if (!ZQInVersion(v, Character::kVersionCountryName))
            want.CountryName.clear();
        if (!ZQInVersion(v, Character::kVersionLockAllegiance))
            want.lockAllegiance = false;
        if (!ZQInVersion(v, Character::kVersionArrestShield))
            want.ArrestShieldDate = 0;
        // True while the version still stores the flag, false afterwards, even though the source
        // had it set in both cases.
        want.usingBuiGui = ZQInVersion(v, 0, Character::kLastVersionBuiGui);
        ExpectSameValues(got, want);

        // Written back at the current version, without "usingBuiGui".
        EXPECT_EQ(bytes::StoreBody(got), CharacterBody(want, 6));
    }
}

TEST(Character, PolicyListsKeepTheirShapeAfterARead)
{
    // An empty list, a short one, an exact one and one that is too long. After a read all of them
    // must have 37 entries: short lists are filled up with defaults, and the last three entries of
    // 40 are dropped.
    for (size_t n : {size_t{0}, size_t{3}, size_t{37}, size_t{40}}) {
        SCOPED_TRACE("entries " + std::to_string(n));
        Character src;
        src.PolicyPreferences.assign(n, 0);
        src.KeyPolicies.assign(n, 0);
        for (size_t i = 0; i < n; ++i) {
            // Values cycle from 1 to 10, so entry 0 holds 1, entry 9 holds 10 and entry 10 holds 1
            // again.
            src.PolicyPreferences[i] = static_cast<int32_t>(i % 10) + 1;
            src.KeyPolicies[i] = 1;
        }
        Character got;
        ASSERT_TRUE(bytes::LoadBody(got, CharacterBody(src, 6)));
        // ASSERT is needed on the sizes because the loop below indexes both lists up to 36.
        ASSERT_EQ(got.PolicyPreferences.size(), 37u);
        ASSERT_EQ(got.KeyPolicies.size(), 37u);
        for (size_t i = 0; i < 37; ++i) {
            // With n = 3 the preferences read 1, 2, 3 and then 5 to the end, and the flags 1, 1, 1
            // and then 0.
            EXPECT_EQ(got.PolicyPreferences[i], i < n ? static_cast<int32_t>(i % 10) + 1 : 5) << i;
            EXPECT_EQ(got.KeyPolicies[i], i < n ? 1 : 0) << i;
        }
    }
}

TEST(Character, CountsBeyondTheDataFailCleanly)
{
    // Counts that are negative, or far larger than the rest of the body could hold. The reader has
    // to reject them through the archive's error state instead of allocating for them or running
    // past the end.
    const std::pair<const char*, int32_t> cases[] = {
        {"PolicyPreferences", 1 << 30}, {"Skills", 0x7FFFFFFF},  {"CulturalLabels", -1},
        {"SupportSets", 100000000},     {"KeyPolicies", 1 << 30}, {"TacticQueue", -5},
        {"CompletedTactics", 2000000},  {"SupportChanges", 999999},
    };
    for (const auto& [member, count] : cases) {
        SCOPED_TRACE(member);
        const Character src;
        // Only the count of the named member is replaced, and no items follow it. The next bytes
        // already belong to the following member.
        const std::vector<uint8_t> image = CharacterBody(src, 6, {{member, bytes::Image().I32(count).Get()}});
        bytes::Loader l(image);
        // On the heap because FreeLoaded deletes it. Serialize is called directly so that the
        // loader stays at hand to list the objects it created.
        auto* c = new Character;
        c->Serialize(l.ar);
        EXPECT_FALSE(l.ar.IsOk());
        // Even a read that fails part way, including one that fails inside a policy list, must
        // leave both lists at full length for code that indexes them by policy.
        EXPECT_EQ(c->PolicyPreferences.size(), 37u);
        EXPECT_EQ(c->KeyPolicies.size(), 37u);
        FreeLoaded(c, l.Created());
    }
}

TEST(Character, EveryTruncationFailsWithoutLeaks)
{
    // Support records and a tactic inside the body, cut at every length.
    Character src;
    FillSample(src);
    // The queue takes ownership of this tactic, while `current` below stays with the test.
    auto* queued = new Tactic_Lockout;
    queued->DisplayName = "Lockout";
    auto* current = new Tactic_Hunger_Strike;
    src.TacticQueue.push_back(queued);
    src.CurrentTactic = current;
    src.SupportSets.push_back(new SupportSet);
    src.SupportChanges.push_back(new SupportChange("Regime", 1, 0, 2.0f, 1.0f, 5));
    const std::vector<uint8_t> image = bytes::StoreBody(src);
    // The character does not free its current tactic, so the test does, once the image is taken.
    // `src` keeps a stale pointer from here on and must not be stored or copied again.
    delete current;

    // Starts with no bytes at all and stops one byte short of the whole image, which would load.
    // Even a body that lacks just its last byte has to fail.
    for (size_t cut = 0; cut < image.size(); ++cut) {
        bytes::Loader l(std::vector<uint8_t>(image.begin(), image.begin() + static_cast<std::ptrdiff_t>(cut)));
        auto* c = new Character;
        c->Serialize(l.ar);
        EXPECT_FALSE(l.ar.IsOk()) << cut;
        // A cut can fall after some records were created but before they reached a list, so the
        // cleanup needs the archive's own record of created objects as well as the character.
        FreeLoaded(c, l.Created());
    }
}

TEST(Character, SupportRecordsRoundTrip)
{
    Character c;
    auto* a = new SupportSet;
    a->Alliance = "Regime";
    // The first argument selects the field: 1 is read back below as Legitimacy, 2 as Ideology and
    // 3 as Money. The amounts have exact float forms, so plain equality works after the round
    // trip.
    a->SetSupport(1, 6.5f);
    auto* b = new SupportSet;
    b->Alliance = "Movement";
    b->SetSupport(2, 3.0f);
    auto* start = new SupportSet;
    start->Alliance = "Regime";
    start->SetSupport(3, 8.0f);
    // From here the character owns the sets and the change record; the test must not delete them.
    c.SupportSets = {a, b};
    c.StartingSupportSets = {start};
    // The second argument comes back as SupportType and the last as DayCount. The empty name and
    // the -1 put unusual values through the record too.
    c.SupportChanges = {new SupportChange("", 5, -1, 6.0f, 7.0f, 9)};

    Character got;
    ASSERT_TRUE(bytes::LoadBody(got, bytes::StoreBody(c)));
    ASSERT_EQ(got.SupportSets.size(), 2u);
    EXPECT_EQ(got.SupportSets[0]->Alliance, "Regime");
    EXPECT_EQ(got.SupportSets[0]->Legitimacy, 6.5f);
    EXPECT_EQ(got.SupportSets[1]->Alliance, "Movement");
    EXPECT_EQ(got.SupportSets[1]->Ideology, 3.0f);
    ASSERT_EQ(got.StartingSupportSets.size(), 1u);
    EXPECT_EQ(got.StartingSupportSets[0]->Money, 8.0f);
    ASSERT_EQ(got.SupportChanges.size(), 1u);
    EXPECT_EQ(got.SupportChanges[0]->SupportType, 5);
    EXPECT_EQ(got.SupportChanges[0]->DayCount, 9);
}

TEST(Character, TacticsRoundTripWithTheirClassesAndLinks)
{
    // Written as an object record, so that the tactics' links back to their
    // character read as references to the same object.
    auto* c = new Character;
    auto* lockout = new Tactic_Lockout;
    lockout->dayCount = 4;
    // Together with `corpse` and the current tactic's link, this makes a cycle back to the
    // character being written. Saving must store a reference there, not a second copy.
    lockout->my_SourceCharacter = c;
    auto* funeral = new Tactic_Funeral;
    funeral->corpse = c;
    auto* current = new Tactic_House_Arrest;
    current->my_SourceCharacter = c;
    auto* done = new Tactic_Waste_Money;
    c->TacticQueue = {lockout, funeral};
    c->CurrentTactic = current;
    c->CompletedTactics = {done};
    // SerializePointer writes the character as an object with its class, unlike StoreBody, which
    // writes the bare members.
    const std::vector<uint8_t> image = bytes::Store([&](ZQArchive& ar) { SerializePointer(ar, &c, "c"); });
    // The queued tactics go with the character, but the current and completed ones must be freed
    // by hand.
    delete current;
    delete done;
    delete c;

    bytes::Loader l(image);
    Character* got = nullptr;
    SerializePointer(l.ar, &got, "c");
    ASSERT_TRUE(l.ar.IsOk());
    ASSERT_NE(got, nullptr);
    ASSERT_EQ(got->TacticQueue.size(), 2u);
    EXPECT_EQ(got->TacticQueue[0]->GetClassName(), "Tactic_Lockout");
    EXPECT_EQ(static_cast<Tactic_Lockout*>(got->TacticQueue[0])->dayCount, 4);
    // The link must lead to the very object being loaded, which has to be known to the archive
    // before its own members are read.
    EXPECT_EQ(got->TacticQueue[0]->my_SourceCharacter, got);
    EXPECT_EQ(got->TacticQueue[1]->GetClassName(), "Tactic_Funeral");
    ASSERT_NE(got->CurrentTactic, nullptr);
    EXPECT_EQ(got->CurrentTactic->GetClassName(), "Tactic_House_Arrest");
    EXPECT_EQ(got->CurrentTactic->my_SourceCharacter, got);
    ASSERT_EQ(got->CompletedTactics.size(), 1u);
    EXPECT_EQ(got->CompletedTactics[0]->GetClassName(), "Tactic_Waste_Money");
    // `got` was created by the archive and so appears in the created set, along with the two
    // tactics it does not own.
    FreeLoaded(got, l.Created());
}

TEST(Character, FreesItsQueueButNotItsCurrentOrCompletedTactics)
{
    // Made outside the block below so that they outlive the character that refers to them.
    auto* current = new Tactic_House_Arrest;
    auto* completed = new Tactic_Waste_Money;
    {
        auto* c = new Character;
        // Everything listed here except the current and completed tactics belongs to the character
        // and must go when it is deleted.
        c->TacticQueue = {new Tactic_Lockout, new Tactic_Funeral};
        c->CurrentTactic = current;
        c->CompletedTactics = {completed};
        c->SupportSets = {new SupportSet};
        c->StartingSupportSets = {new SupportSet};
        c->SupportChanges = {new SupportChange};
        delete c;  // the sanitizers report a leaked queue
    }
    // Still ours: touching and freeing them is sound only if the character left them.
    current->DisplayName = "still here";
    completed->DisplayName = "still here";
    delete current;
    delete completed;
}

TEST(Character, ObjectsOwnedTwiceByADamagedFileAreFreedOnce)
{
    Character src;
    const Raw raw = {
        {"SupportSets", [] {
             // The count is 2, but only the first entry carries an object, with id 0. The second
             // is marker byte 1 and that id, a reference back. StartingSupportSets refers to id 0
             // as well, so three list slots share one set.
             bytes::Image img;
             img.I32(2);
             img.Bytes(SupportSetRecord(0, "Regime", 4.0f));
             img.U8(1).I32(0);  // the same set again
             return img.Get();
         }()},
        {"StartingSupportSets", bytes::Image().I32(1).U8(1).I32(0).Get()},
    };
    bytes::Loader l(CharacterBody(src, 6, raw));
    auto* c = new Character;
    c->Serialize(l.ar);
    ASSERT_TRUE(l.ar.IsOk());
    ASSERT_EQ(c->SupportSets.size(), 2u);
    // The read accepts the sharing and keeps it, so it falls to the code that frees the lists to
    // notice repeated pointers.
    EXPECT_EQ(c->SupportSets[0], c->SupportSets[1]);
    EXPECT_EQ(c->StartingSupportSets.at(0), c->SupportSets[0]);

    // An editor write-back over it replaces the shared set once.
    Character edited;
    // `edited` keeps ownership of this set; CopyFrom gives `c` a set of its own, so both
    // characters can be destroyed.
    edited.SupportSets = {new SupportSet};
    c->CopyFrom(edited);
    EXPECT_EQ(c->SupportSets.size(), 1u);
    EXPECT_TRUE(c->StartingSupportSets.empty());
    delete c;
}

TEST(Character, ReadingReplacesOwnedLists)
{
    Character c;
    // Nothing else points at these two objects, so the read must free them when it replaces the
    // lists; merely clearing the lists would leak them.
    c.SupportSets = {new SupportSet};
    c.TacticQueue = {new Tactic_Lockout};
    const Character empty;
    ASSERT_TRUE(bytes::LoadBody(c, CharacterBody(empty, 6)));
    EXPECT_TRUE(c.SupportSets.empty());
    EXPECT_TRUE(c.TacticQueue.empty());
}

TEST(Character, EditorCopyKeepsTacticClassesAndOwnsItsLists)
{
    // Declared before the characters below, so it outlives the tactics whose `corpse` points to
    // it.
    Character corpse;
    auto* current = new Tactic_House_Arrest;
    auto* completed = new Tactic_Waste_Money;
    Character src;
    FillSample(src);
    // Not part of the saved form, so this shows that the copy does more than store and reload.
    src.SwitchWarningDays = 9;
    auto* lockout = new Tactic_Lockout;
    lockout->dayCount = 7;
    lockout->bBuildingDisrupted = true;
    lockout->DisplayName = "Lockout";
    auto* funeral = new Tactic_Funeral;
    funeral->corpse = &corpse;
    src.TacticQueue = {lockout, funeral};
    src.CurrentTactic = current;
    src.CompletedTactics = {completed};
    auto* set = new SupportSet;
    set->Alliance = "Regime";
    set->SetSupport(1, 4.0f);
    src.SupportSets = {set};
    src.StartingSupportSets = {new SupportSet};
    src.SupportChanges = {new SupportChange("Regime", 1, 0, 4.0f, 3.0f, 2)};

    // The editor's dialog copy, then the write-back over a character that
    // already owns records of its own.
    Character dialog(src);
    ExpectSameValues(dialog, src);
    Character target;
    // These records must be freed by CopyFrom, not leaked or kept beside the copied ones; the
    // sizes checked below rule out appending.
    target.SupportSets = {new SupportSet};
    target.TacticQueue = {new Tactic_Lockout};
    target.CopyFrom(dialog);

    for (const Character* copy : {&dialog, &target}) {
        ExpectSameValues(*copy, src);
        ASSERT_EQ(copy->TacticQueue.size(), 2u);
        // Owned objects are cloned, so the pointer differs while class and fields match. Sharing
        // the pointer would have two characters delete the same tactic.
        EXPECT_NE(copy->TacticQueue[0], lockout);
        ASSERT_EQ(copy->TacticQueue[0]->GetClassName(), "Tactic_Lockout");
        const auto* l = static_cast<const Tactic_Lockout*>(copy->TacticQueue[0]);
        EXPECT_EQ(l->dayCount, 7);
        EXPECT_TRUE(l->bBuildingDisrupted);
        EXPECT_EQ(l->DisplayName, "Lockout");
        ASSERT_EQ(copy->TacticQueue[1]->GetClassName(), "Tactic_Funeral");
        EXPECT_EQ(static_cast<const Tactic_Funeral*>(copy->TacticQueue[1])->corpse, &corpse);
        // Tactics the character does not own are copied as plain pointers, so both copies refer to
        // the originals.
        EXPECT_EQ(copy->CurrentTactic, current);
        EXPECT_EQ(copy->CompletedTactics, src.CompletedTactics);
        ASSERT_EQ(copy->SupportSets.size(), 1u);
        EXPECT_NE(copy->SupportSets[0], set);
        EXPECT_EQ(copy->SupportSets[0]->Alliance, "Regime");
        EXPECT_EQ(copy->SupportSets[0]->Legitimacy, 4.0f);
        EXPECT_EQ(copy->StartingSupportSets.size(), 1u);
        ASSERT_EQ(copy->SupportChanges.size(), 1u);
        EXPECT_EQ(copy->SupportChanges[0]->OldValue, 3.0f);
    }

    // A copy saves its queued tactics under their own class names.
    const std::vector<uint8_t> saved = bytes::StoreBody(target);
    // Class names appear as readable text in the records, so a search is enough. A clone cut down
    // to its base class would be missing its name here.
    const std::string text(saved.begin(), saved.end());
    EXPECT_NE(text.find("Tactic_Lockout"), std::string::npos);
    EXPECT_NE(text.find("Tactic_Funeral"), std::string::npos);

    target.CopyFrom(target);  // a copy onto itself changes nothing
    EXPECT_EQ(target.TacticQueue.size(), 2u);

    // Three characters still point at these tactics, but none of them owns one, so the test frees
    // each once.
    delete current;
    delete completed;
}

TEST(Character, PortraitTextureIsHeldWhileTheCharacterLives)
{
    // Declared ahead of the characters so that it is still there to log their releases.
    fakes::TextureCache cache;
    Character src;
    src.FaceFilename = "faces/vargas.tga";
    const std::vector<uint8_t> image = CharacterBody(src, 6);
    {
        auto* c = new Character;
        ASSERT_TRUE(bytes::LoadBody(*c, image));
        // Reading the body is what fetches the texture, once, under the saved file name.
        EXPECT_EQ(cache.log, std::vector<std::string>{"acquire faces/vargas.tga"});
        EXPECT_EQ(c->FaceTexture, cache.Handle("faces/vargas.tga"));
        EXPECT_NE(c->FaceTexture, nullptr);

        auto* copy = new Character(*c);  // shares the texture: one use more
        EXPECT_EQ(copy->FaceTexture, c->FaceTexture);
        EXPECT_EQ(cache.uses["faces/vargas.tga"], 2);
        delete c;
        EXPECT_EQ(cache.uses["faces/vargas.tga"], 1);
        delete copy;
    }
    EXPECT_TRUE(cache.Balanced());
    // One entry for the load, one for the copy and one for each of the two deletes.
    EXPECT_EQ(cache.log.size(), 4u);

    // A character that never read a file holds nothing.
    cache.log.clear();
    {
        // Setting the file name alone fetches nothing, so the destructor must not release a
        // texture that was never acquired.
        Character made;
        made.FaceFilename = "faces/other.tga";
    }
    EXPECT_TRUE(cache.log.empty());
}

TEST(Character, EditorKeepsTheFaceNameOnly)
{
    fakes::TextureCache cache;
    // Under the editor flavour the read must leave the cache untouched: the name is kept, the
    // texture pointer stays null and the log stays empty.
    fakes::EditorFlavour editor;
    Character src;
    src.FaceFilename = "faces/vargas.tga";
    {
        Character c;
        ASSERT_TRUE(bytes::LoadBody(c, CharacterBody(src, 6)));
        EXPECT_EQ(c.FaceFilename, "faces/vargas.tga");
        EXPECT_EQ(c.FaceTexture, nullptr);
    }
    EXPECT_TRUE(cache.log.empty());
}

// A forward record inside a reference list must not leave the archive a
// pending write into the reader's finished stack frame: the read fails, or
// the object lands in the list. Disabled until the shared list reader
// refuses such records (run with ASAN_OPTIONS=detect_stack_use_after_return=1
// to see the stray write).
TEST(Character, ForwardRecordInAListIsRefused)
{
    bytes::Image later;
    later.Bytes(SupportSetRecord(7, "Regime", 2.0f));  // taken as the announced object
    later.NullRecord();                                   // MemberOf
    // The list holds one entry, marker byte 5 and id 7, without the object. The record with id 7
    // comes in the MemberOf slot, after the list has been passed.
    const Raw raw = {
        {"SupportSets", bytes::Image().I32(1).U8(5).I32(7).Get()},
        {"MemberOf", later.Get()},
    };
    const Character src;
    bytes::Loader l(CharacterBody(src, 6, raw));
    auto* c = new Character;
    c->Serialize(l.ar);
    EXPECT_TRUE(!l.ar.IsOk() || c->SupportSets.size() == 1u);
    FreeLoaded(c, l.Created());
}

TEST(Character, XmlEncodingUsesTheMemberNames)
{
    Character c;
    FillSample(c);
    c.SupportSets = {new SupportSet};
    const auto path = bytes::TempFile();
    {
        // The inner scope ends the writing stream and archive before the file is read back.
        ZQFileStream s;
        s.Open(path.string(), ZQSTREAM_TEXT, ZQSTREAM_WRITE);
        ZQArchive ar(ZQAR_STORING, &s, ZQAR_XML);
        Character* p = &c;
        SerializePointer(ar, &p, "c");
        // The archive writes through `s`, so it is finished while the stream is still open.
        ar.Finish();
        s.Close();
    }
    std::string text;
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        // `ch` is an int so that EOF stays distinct from a byte of value 0xFF.
        for (int ch; (ch = std::fgetc(f)) != EOF;)
            text.push_back(static_cast<char>(ch));
        std::fclose(f);
    }
    // The category and the leader type are both saved as "count"; list items as "item".
    EXPECT_NE(text.find("<var name=\"count\" type=\"int\">\n   12\n"), std::string::npos);
    // Searching for the location together with what follows it tells this "count" from the
    // category's, which has the same name, and pins the order of the two members.
    EXPECT_NE(text.find("\"Harbour\"\n  </var name=\"LocationName\">\n  <var name=\"count\" type=\"int\">\n   2\n"),
              std::string::npos);
    EXPECT_NE(text.find("<var name=\"item\" type=\"int\">"), std::string::npos);
    // The list's own name does not appear in the text, so a reader has to rely on position to know
    // which list it is in.
    EXPECT_EQ(text.find("name=\"PolicyPreferences\""), std::string::npos);
    EXPECT_EQ(text.find("usingBuiGui"), std::string::npos);

    ZQFileStream s;
    s.Open(path.string(), ZQSTREAM_TEXT, ZQSTREAM_READ);
    ZQArchive ar;
    ar.Open(ZQAR_LOADING, &s, ZQAR_XML);
    Character* got = nullptr;
    SerializePointer(ar, &got, "c");
    s.Close();
    // Removed before the assertions, since a failing ASSERT leaves the test at once and would
    // leave the file behind.
    std::filesystem::remove(path);
    ASSERT_TRUE(ar.IsOk()) << ar.GetError();
    ASSERT_NE(got, nullptr);
    ExpectSameValues(*got, c);
    EXPECT_EQ(got->SupportSets.size(), 1u);
    // Deleting the character is enough here: the sample has no current or completed tactics, and
    // the support set belongs to it.
    delete got;
}
