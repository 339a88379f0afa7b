// Buildings: defaults, the saved form at every version, references, and the
// picture loaded on a read.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "Building.h"
#include "ByteImage.h"
#include "FakeCity.h"
#include "FakeTextureCache.h"
#include "GameData.h"
#include "Group.h"
#include "InteractiveMapFeature.h"
#include "NationalMapFeature.h"
#include "Neighborhood.h"
#include "PoliticalOrg.h"
#include "Scenario.h"
#include "SupportSet.h"
#include "platform/crt/CrtRand.h"

namespace {

// The sample building's body as version `v` writes it.
bytes::Image SampleBody(int16_t v)
{
    // The calls follow the order of the fields in the file, and the values are those FillSample
    // sets. A change to the building's saved form has to be made at the same place here, and a
    // changed value in both functions.
    bytes::Image img;
    img.Version(v);
    // Fields of later versions are not simply appended: this one comes ahead of the name, others
    // sit in the middle. Reading an old body therefore depends on skipping exactly the absent
    // ones.
    if (ZQInVersion(v, Building::kVersionResilience))
        img.I32(3);  // m_resilience
    img.Str("Central Bank").Str("Money").Str("Bank").Str("Metro").Str("CB").Str("Ana");
    img.I32(4);  // Category, saved as "count"
    img.Str("Clerks").Str("Old Town");
    img.I32(6);  // EconomicSig
    if (ZQInVersion(v, Building::kVersionOriginalSig))
        img.I32(9);  // OriginalEconomicSig
    img.I32(12);     // BuildingID
    img.Bool(true).Bool(false).Bool(true);  // disrupted, destroyed, under attack
    img.I32(2);                             // ProtectionLevel
    img.Str("bank.tga");
    // The one range here with an upper end: later versions leave the flag out again, and the
    // version 7 body does not have it.
    if (ZQInVersion(v, 0, Building::kLastVersionBuiGui))
        img.Bool(true);  // usingBuiGui
    img.NullRecord();    // InNeighborhood
    img.Str("bank");
    img.NullRecord();  // nationalMapIMF
    // In order the DisruptionStartDate, DisruptionPenalty and maxPenalty of FillSample.
    img.I32(40).I32(3).I32(5);
    img.NullRecord();  // DisruptingAlliance
    if (ZQInVersion(v, Building::kVersionIndirectDisruption))
        img.Bool(true);  // IsIndirectlyDisrupted
    // A count comes first and the group records follow it. With zero groups the next byte is
    // already Confiscated, and HostileGroupListsFailCleanly measures its cut from this tail.
    img.I32(0);          // PresentGroups
    if (ZQInVersion(v, Building::kVersionConfiscated))
        img.Bool(true);  // Confiscated
    img.NullRecord();    // my_GameData
    return img;
}

// Sets the fields to the values SampleBody writes. IsDestroyed, usingBuiGui and the references
// stay as constructed, matching the false flag and the null records there. It takes a Building
// reference, so map features are filled the same way.
void FillSample(Building& b)
{
    b.m_resilience = 3;
    b.Name = "Central Bank";
    b.Description = "Money";
    b.ShortName = "Bank";
    b.CityName = "Metro";
    b.Acronym = "CB";
    b.CharacterPresent = "Ana";
    // This is the 4 SampleBody writes as a plain number; the load test compares with 4 as well, so
    // renumbering the category would be noticed.
    b.Category = Building::kCategoryGovernment;
    b.GroupPresent = "Clerks";
    b.Location = "Old Town";
    b.EconomicSig = 6;
    b.OriginalEconomicSig = 9;
    b.BuildingID = 12;
    b.IsDisrupted = true;
    b.bUnderAttack = true;
    b.ProtectionLevel = 2;
    b.ImageFilename = "bank.tga";
    b.Label3D = "bank";
    b.DisruptionStartDate = 40;
    b.DisruptionPenalty = 3;
    b.maxPenalty = 5;
    b.IsIndirectlyDisrupted = true;
    b.Confiscated = true;
}

// The first part is taken by value and extended, so the caller's bytes stay as they were and one
// head can serve several tails.
std::vector<uint8_t> Cat(std::vector<uint8_t> a, const std::vector<uint8_t>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A game that frees what the test gives it and is no longer current afterwards.
class BuildingGameTest : public ::testing::Test {
protected:
    // The destructor body runs before the member `game` is destroyed, so the current-game pointer
    // is already reset when the game goes away.
    ~BuildingGameTest() override { GameData::SetCurrent(nullptr); }

    // Adds the object to one of the game's lists and links it back to the game when its type has a
    // my_GameData member. That is decided at compile time, so types without the member can be
    // passed too. Returning the object lets a test go on setting fields.
    template <class T>
    T* Own(std::vector<T*>& list, T* obj)
    {
        list.push_back(obj);
        if constexpr (requires { obj->my_GameData; })
            obj->my_GameData = &game;
        return obj;
    }
    // The set belongs to no record yet; callers push it into a SupportSets list at once.
    SupportSet* Set(const std::string& alliance, float legitimacy, int32_t targetMoney, int32_t targetLegitimacy)
    {
        auto* s = new SupportSet();
        s->Alliance = alliance;
        s->Legitimacy = legitimacy;
        s->TargetMoney = targetMoney;
        s->TargetLegitimacy = targetLegitimacy;
        return s;
    }

    GameData game;
};

}  // namespace

// ---------------------------------------------------------------------------
// File form

TEST(Building, Defaults)
{
    const Building b;
    // OlderVersionsKeepDefaults expects the same 5 for files written before resilience was saved.
    EXPECT_EQ(b.GetResilience(), 5);
    EXPECT_EQ(b.Name, "default");
    EXPECT_EQ(b.Acronym, "default");
    EXPECT_EQ(b.Location, "unknown");
    EXPECT_EQ(b.CityName, "default");
    EXPECT_EQ(b.Label3D, "default");
    EXPECT_EQ(b.ImageFilename, ".//gui//images//UI_Icon_BuildingPhoto_Office_Upscale.tga");
    EXPECT_FALSE(b.usingBuiGui);
    EXPECT_EQ(b.InNeighborhood, nullptr);
    EXPECT_EQ(b.ImageTexture, nullptr);
    // The derived map feature answers false to the same question, as FileFormIsTheBuildings
    // checks.
    EXPECT_TRUE(b.IsCityBuilding());
}

// Comparing with hand-laid bytes catches a wrong order or width even when saving and loading share
// the same mistake, which a plain round trip would let through. The loaded copy is then stored
// again and must give identical bytes.
TEST(Building, CurrentFileFormByteByByte)
{
    Building b;
    FillSample(b);
    b.usingBuiGui = true;  // no longer saved
    const std::vector<uint8_t> body = bytes::StoreBody(b);
    EXPECT_EQ(body, SampleBody(7).Get());

    Building back;
    ASSERT_TRUE(bytes::LoadBody(back, body));
    EXPECT_EQ(bytes::StoreBody(back), body);
    EXPECT_EQ(back.GetResilience(), 3);
    EXPECT_EQ(back.Category, 4);
    EXPECT_EQ(back.Location, "Old Town");
    EXPECT_TRUE(back.IsIndirectlyDisrupted);
    EXPECT_TRUE(back.Confiscated);
    // The flag was true in the stored building but is absent from the body, so the copy keeps its
    // default.
    EXPECT_FALSE(back.usingBuiGui);
}

TEST(Building, OlderVersionsKeepDefaults)
{
    for (int16_t v = 1; v <= 7; ++v) {
        SCOPED_TRACE(v);
        // A new building for each version, so a value found below comes either from this body or
        // from the constructor.
        Building b;
        ASSERT_TRUE(bytes::LoadBody(b, SampleBody(v)));
        EXPECT_EQ(b.Name, "Central Bank");
        EXPECT_EQ(b.Label3D, "bank");
        EXPECT_EQ(b.maxPenalty, 5);
        // A field the version lacks must keep its constructed value and must not shift those
        // behind it. The name near the start and maxPenalty further on are checked for every
        // version to show the reading stays in step.
        EXPECT_EQ(b.GetResilience(), ZQInVersion(v, Building::kVersionResilience) ? 3 : 5);
        EXPECT_EQ(b.OriginalEconomicSig, ZQInVersion(v, Building::kVersionOriginalSig) ? 9 : 0);
        EXPECT_EQ(b.usingBuiGui, ZQInVersion(v, 0, Building::kLastVersionBuiGui));
        EXPECT_EQ(b.IsIndirectlyDisrupted, ZQInVersion(v, Building::kVersionIndirectDisruption));
        EXPECT_EQ(b.Confiscated, ZQInVersion(v, Building::kVersionConfiscated));
    }
}

// One group is stored by itself and then again within the building's list. On reading, both places
// must lead to the same object, not to two groups with equal contents.
TEST(Building, ReferencesAreObjectRecords)
{
    PoliticalOrg org;
    org.Name = "Movement";
    Group g1;
    g1.Name = "Clerks";
    Group g2;
    g2.Name = "Guards";
    Building b;
    b.DisruptingAlliance = &org;
    b.PresentGroups = {&g1, &g2};
    const std::vector<uint8_t> image = bytes::Store([&](ZQArchive& ar) {
        Group* p1 = &g1;
        SerializePointer(ar, &p1, "g");
        b.Serialize(ar);
    });

    // The reads repeat the order of the writes, since the second mention of the group refers back
    // to the first.
    bytes::Loader l(image);
    Group* readGroup = nullptr;
    SerializePointer(l.ar, &readGroup, "g");
    Building back;
    back.Serialize(l.ar);
    ASSERT_TRUE(l.ar.IsOk());
    // Frees the objects the loader made when the test leaves this scope, also when a later ASSERT
    // returns early. The set holds each pointer once, so the group reached by two paths is deleted
    // once.
    struct Free {
        std::set<ZQSerializeBase*> objs;
        ~Free()
        {
            for (ZQSerializeBase* o : objs)
                delete o;
        }
    } created{l.Created()};
    ASSERT_EQ(back.PresentGroups.size(), 2u);
    EXPECT_EQ(back.PresentGroups[0], readGroup);
    EXPECT_EQ(back.PresentGroups[1]->Name, "Guards");
    ASSERT_NE(back.DisruptingAlliance, nullptr);
    EXPECT_EQ(back.DisruptingAlliance->Name, "Movement");
}

TEST(Building, HostileGroupListsFailCleanly)
{
    // Everything up to the group count of a version-7 body.
    const std::vector<uint8_t> full = SampleBody(7);
    // The tail is ten bytes: four for the count, one for the flag and five for the null record. A
    // field saved behind the group list changes this sum.
    const size_t countAt = full.size() - 4 - 1 - 5;  // count, Confiscated, my_GameData
    const std::vector<uint8_t> head(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(countAt));

    // A negative count, a huge one, and a plausible one with too little behind it: after the count
    // a single byte is left, not enough for two records. The load must fail in all three cases and
    // leave the list empty.
    for (int32_t count : {-1, 1000000, 2}) {
        SCOPED_TRACE(count);
        Building b;
        EXPECT_FALSE(bytes::LoadBody(b, Cat(head, bytes::Image().I32(count).Bool(true).Get())));
        EXPECT_TRUE(b.PresentGroups.empty());
    }

    // Null records in the list are dropped.
    Building b;
    ASSERT_TRUE(bytes::LoadBody(
        b, Cat(head, bytes::Image().I32(2).NullRecord().NullRecord().Bool(true).NullRecord().Get())));
    EXPECT_TRUE(b.PresentGroups.empty());
    // The flag sits behind the two null records, so finding it true shows both were consumed in
    // full.
    EXPECT_TRUE(b.Confiscated);

    // A string length beyond the data.
    Building cut;
    // The 5 fills the resilience field, so the huge number falls where the length of the name is
    // read, with no characters after it.
    EXPECT_FALSE(bytes::LoadBody(cut, bytes::Image().Version(7).I32(5).I32(1 << 30).Get()));
}

TEST(Building, PictureIsLoadedOnReadInTheGameOnly)
{
    // Declared outside the block, so the cache is still installed and logging when the building is
    // destroyed.
    fakes::TextureCache cache;
    {
        Building b;
        ASSERT_TRUE(bytes::LoadBody(b, SampleBody(3)));
        EXPECT_EQ(b.ImageTexture, cache.Handle("bank.tga"));
        // Reading again replaces the picture.
        ASSERT_TRUE(bytes::LoadBody(b, SampleBody(7)));
        // One use, not two: the second read gave back the first picture before it took the new
        // one.
        EXPECT_EQ(cache.uses["bank.tga"], 1);
    }
    // The first pair belongs to the first read and its replacement, the last release to the
    // building's destructor.
    EXPECT_EQ(cache.log, (std::vector<std::string>{"acquire bank.tga", "release bank.tga", "acquire bank.tga",
                                                    "release bank.tga"}));
    EXPECT_TRUE(cache.Balanced());

    cache.log.clear();
    {
        // Declared before the building and so destroyed after it, which keeps the editor's
        // behaviour on for the building's whole life.
        fakes::EditorFlavour editor;
        Building b;
        ASSERT_TRUE(bytes::LoadBody(b, SampleBody(7)));
        EXPECT_EQ(b.ImageTexture, nullptr);
    }
    EXPECT_TRUE(cache.log.empty());
}

// ---------------------------------------------------------------------------
// Map features: the building's file form under their own class name

TEST(NationalInteractiveMapFeature, RegisteredWithTheBuildingsVersion)
{
    const ZQClassRegistry::Entry* e = ZQClassRegistry::Get().Find("NationalInteractiveMapFeature");
    ASSERT_NE(e, nullptr);
    // The addresses are compared, not just the numbers: both classes share one version object, so
    // raising the building's version raises the map feature's too.
    EXPECT_EQ(e->version, &Building::s_version);
    EXPECT_EQ(e->version->GetVersion(), 7);
    EXPECT_STREQ(e->info->m_pcBaseName, "Building");
    std::unique_ptr<ZQSerializeBase> obj(ZQClassRegistry::Get().CreateObject("NationalInteractiveMapFeature"));
    ASSERT_NE(dynamic_cast<NationalInteractiveMapFeature*>(obj.get()), nullptr);
    EXPECT_EQ(obj->GetClassName(), "NationalInteractiveMapFeature");

    const ZQClassRegistry::Entry* b = ZQClassRegistry::Get().Find("Building");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->version->GetVersion(), 7);
    EXPECT_STREQ(b->info->m_pcBaseName, "ZQSerializeBase");
}

TEST(NationalInteractiveMapFeature, FileFormIsTheBuildings)
{
    NationalInteractiveMapFeature f;
    FillSample(f);
    EXPECT_FALSE(f.IsCityBuilding());
    const std::vector<uint8_t> image = bytes::Store([&](ZQArchive& ar) {
        Building* p = &f;
        SerializePointer(ar, &p, "feature");
    });
    // The pointer is a Building*, yet the record names the real class. After that header the bytes
    // are exactly a building's version 7 body.
    EXPECT_EQ(image, Cat(bytes::Image().NewRecord(0, "NationalInteractiveMapFeature").Get(), SampleBody(7)));

    bytes::Loader l(image);
    Building* read = nullptr;
    SerializePointer(l.ar, &read, "feature");
    // Takes ownership before the first ASSERT, so an early return still frees the object.
    std::unique_ptr<Building> owned(read);
    ASSERT_TRUE(l.ar.IsOk());
    ASSERT_NE(dynamic_cast<NationalInteractiveMapFeature*>(read), nullptr);
    EXPECT_EQ(read->Name, "Central Bank");
    EXPECT_TRUE(read->IsIndirectlyDisrupted);

    // A map feature where a region's feature list expects one; a plain
    // building there is refused.
    Building plain;
    const std::vector<uint8_t> wrong = bytes::Store([&](ZQArchive& ar) {
        Building* p = &plain;
        SerializePointer(ar, &p, "feature");
    });
    bytes::Loader l2(wrong);
    NationalInteractiveMapFeature* typed = nullptr;
    SerializePointer(l2.ar, &typed, "feature");
    EXPECT_FALSE(l2.ar.IsOk());
    EXPECT_EQ(typed, nullptr);
    // The refused object cannot be reached through `typed`, which stayed null, so what the loader
    // made is freed from its own list.
    for (ZQSerializeBase* o : l2.Created())
        delete o;
}

// ---------------------------------------------------------------------------
// Disruption, destruction and repair

namespace {

// The state expected after a script has run. The members' order is that of the braces in the
// tables. The plain building's test does not look at `indirect` or the two map members, which
// matter only for map features.
struct StateExpect {
    bool disrupted, destroyed, indirect;
    int32_t date;
    char alliance;  // 'A', 'B' or '-'
    int32_t sig;
    char mapAlliance;
    bool mapDestroyed;
};

// A script for RunOps and the state it must leave behind, starting from a new building whose
// significance is 7.
struct StateCase {
    const char* ops;
    StateExpect e;
};

// Runs "disrupt 5 A; destroy 8 B; clear; repair; indirect 3 A; clearindirect".
void RunOps(Building& b, const std::string& ops, PoliticalOrg* a, PoliticalOrg* bb)
{
    // Words are split at white space, so the tables separate steps by blanks alone: "A;" would
    // match neither alliance and stand for none.
    std::istringstream in(ops);
    std::string op;
    auto who = [&](const std::string& s) { return s == "A" ? a : (s == "B" ? bb : nullptr); };
    // Null for a plain building, for which the two indirect steps are then passed over.
    auto* f = dynamic_cast<NationalInteractiveMapFeature*>(&b);
    while (in >> op) {
        int32_t date = 0;
        std::string org;
        // Only these three steps carry a date and an alliance. Reading them for another step would
        // swallow the words of the next one.
        if (op == "disrupt" || op == "destroy" || op == "indirect")
            in >> date >> org;
        if (op == "disrupt")
            b.SetDisrupted(date, who(org));
        else if (op == "destroy")
            b.Destroy(date, who(org));
        else if (op == "clear")
            b.ClearDisruption();
        else if (op == "repair")
            b.Repair();
        else if (op == "indirect" && f)
            f->SetIndirectlyDisrupted(date, who(org));
        else if (op == "clearindirect" && f)
            f->ClearIndirectDisruption();
    }
}

char Letter(const PoliticalOrg* p, const PoliticalOrg* a, const PoliticalOrg* b)
{
    // A pointer to some third alliance gives '?', so it cannot pass for "none".
    return p == a ? 'A' : (p == b ? 'B' : (p ? '?' : '-'));
}

}  // namespace

TEST(Building, StateTable)
{
    // A repeated disruption or destruction changes nothing, and destruction takes over date and
    // alliance from an earlier disruption. Destroying halves 7 to 3 in whole numbers and repair
    // brings back 7. Clearing and repair drop the alliance but leave the date, and repair after
    // "disrupt 5 A destroy 8 B" leaves IsDisrupted set.
    const StateCase cases[] = {
        {"disrupt 5 A", {true, false, false, 5, 'A', 7, '-', false}},
        {"disrupt 5 A disrupt 9 B", {true, false, false, 5, 'A', 7, '-', false}},
        {"destroy 3 A disrupt 5 B", {false, true, false, 3, 'A', 3, '-', false}},
        {"disrupt 5 A destroy 8 B", {true, true, false, 8, 'B', 3, '-', false}},
        {"disrupt 5 A clear", {false, false, false, 5, '-', 7, '-', false}},
        {"destroy 4 A destroy 9 B", {false, true, false, 4, 'A', 3, '-', false}},
        {"destroy 4 A repair", {false, false, false, 4, '-', 7, '-', false}},
        {"destroy 4 A repair destroy 6 B", {false, true, false, 6, 'B', 3, '-', false}},
        {"disrupt 5 A destroy 8 B repair", {true, false, false, 8, '-', 7, '-', false}},
        {"destroy 4 A clear", {false, true, false, 4, '-', 3, '-', false}},
    };
    PoliticalOrg a, bb;
    for (const StateCase& c : cases) {
        SCOPED_TRACE(c.ops);
        Building b;
        b.OriginalEconomicSig = 7;
        b.EconomicSig = 7;
        RunOps(b, c.ops, &a, &bb);
        EXPECT_EQ(b.IsDisrupted, c.e.disrupted);
        EXPECT_EQ(b.IsDestroyed, c.e.destroyed);
        EXPECT_EQ(b.DisruptionStartDate, c.e.date);
        EXPECT_EQ(Letter(b.DisruptingAlliance, &a, &bb), c.e.alliance);
        EXPECT_EQ(b.EconomicSig, c.e.sig);
    }
}

TEST(NationalInteractiveMapFeature, StateTable)
{
    // Map features differ from plain buildings in several rows: clearing and repair also reset the
    // date to 0, and clearing a destroyed feature changes nothing. An indirect disruption takes
    // hold only if nothing else has, and it leaves no mark on the map.
    const StateCase cases[] = {
        {"disrupt 5 A", {true, false, false, 5, 'A', 7, 'A', false}},
        {"disrupt 5 A disrupt 9 B", {true, false, false, 5, 'A', 7, 'A', false}},
        {"disrupt 5 A clear", {false, false, false, 0, '-', 7, '-', false}},
        // Direct disruption ignores an indirect one and overwrites it; clearing
        // the direct one then resets date and alliance.
        {"indirect 3 A disrupt 5 B", {true, false, true, 5, 'B', 7, 'B', false}},
        {"indirect 3 A disrupt 5 B clear", {false, false, true, 0, '-', 7, '-', false}},
        {"indirect 3 A", {false, false, true, 3, 'A', 7, '-', false}},
        {"indirect 3 A indirect 5 B", {false, false, true, 3, 'A', 7, '-', false}},
        {"disrupt 5 A indirect 7 B", {true, false, false, 5, 'A', 7, 'A', false}},
        {"destroy 2 A indirect 7 B", {false, true, false, 2, 'A', 3, 'A', true}},
        {"indirect 3 A clearindirect", {false, false, false, 0, '-', 7, '-', false}},
        {"disrupt 5 A clearindirect", {true, false, false, 5, 'A', 7, 'A', false}},
        {"destroy 8 B clearindirect", {false, true, false, 8, 'B', 3, 'B', true}},
        // Destroying a disrupted feature keeps IsDisrupted; repair clears the
        // map's marks while IsDisrupted stays set.
        {"disrupt 5 A destroy 8 B", {true, true, false, 8, 'B', 3, 'B', true}},
        {"disrupt 5 A destroy 8 B repair", {true, false, false, 0, '-', 7, '-', false}},
        {"destroy 8 B clear", {false, true, false, 8, 'B', 3, 'B', true}},
        {"destroy 8 B destroy 9 A", {false, true, false, 8, 'B', 3, 'B', true}},
        {"destroy 3 A disrupt 5 B", {false, true, false, 3, 'A', 3, 'A', true}},
    };
    PoliticalOrg a, bb;
    for (const StateCase& c : cases) {
        SCOPED_TRACE(c.ops);
        // Every script runs with and without a linked map object. The feature's own state must
        // come out the same, while an object that is not linked must stay unmarked.
        for (bool withFeature : {true, false}) {
            SCOPED_TRACE(withFeature);
            // Declared before `f`, so the object `f` may point to outlives it.
            InteractiveMapFeature feature;
            NationalInteractiveMapFeature f;
            f.nationalMapIMF = withFeature ? &feature : nullptr;
            f.OriginalEconomicSig = 7;
            f.EconomicSig = 7;
            RunOps(f, c.ops, &a, &bb);
            EXPECT_EQ(f.IsDisrupted, c.e.disrupted);
            EXPECT_EQ(f.IsDestroyed, c.e.destroyed);
            EXPECT_EQ(f.IsIndirectlyDisrupted, c.e.indirect);
            EXPECT_EQ(f.DisruptionStartDate, c.e.date);
            EXPECT_EQ(Letter(f.DisruptingAlliance, &a, &bb), c.e.alliance);
            EXPECT_EQ(f.EconomicSig, c.e.sig);
            EXPECT_EQ(Letter(feature.m_disruptedBy, &a, &bb), withFeature ? c.e.mapAlliance : '-');
            EXPECT_EQ(feature.m_destroyed, withFeature && c.e.mapDestroyed);
        }
    }
}

TEST(Building, RollResilience)
{
    struct Case {
        int32_t resilience, draw;
        bool result;
    };
    // The roll succeeds when the draw modulo 100 is below 100 less ten times the resilience. For 3
    // the limit is 70, so 69 succeeds and 70 does not. Ten times two thousand million does not fit
    // in 32 bits; the last two cases expect the result the true product would give.
    const Case cases[] = {
        {5, 0, true}, {5, 49, true}, {5, 50, false}, {5, 149, true},  // draw taken modulo 100
        {0, 99, true}, {10, 0, false}, {3, 69, true}, {3, 70, false}, {-2000000000, 99, true},
        {2000000000, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.resilience << " " << c.draw);
        crt::ScriptedRand draws({c.draw});
        Building b;
        b.SetResilience(c.resilience);
        EXPECT_EQ(b.RollResilience(), c.result);
        // One draw is used even where the outcome is certain, so later draws in a sequence do not
        // shift with the resilience.
        EXPECT_EQ(draws.Used(), 1u);
    }
}

TEST(Building, PresenceOfGroups)
{
    PoliticalOrg a, other;
    Group g1, g2, outside;
    g2.Allegiance = &a;
    Building b;
    // The null in the middle must be stepped over: the group that belongs to the alliance comes
    // after it.
    b.PresentGroups = {&g1, nullptr, &g2};
    EXPECT_TRUE(b.ContainsGroup(&g1));
    EXPECT_TRUE(b.ContainsGroup(&g2));
    EXPECT_FALSE(b.ContainsGroup(&outside));
    EXPECT_TRUE(b.HasGroupOfAlliance(&a));
    EXPECT_FALSE(b.HasGroupOfAlliance(&other));
    EXPECT_FALSE(Building().HasGroupOfAlliance(&a));
}

// ---------------------------------------------------------------------------
// Destruction effects

namespace {

// A small economy around one bank. The clerks are present in it and also use a mill. Two media
// groups each have a building in a different place, the press in Old Town and the radio in North,
// so a test can choose by the draws which place hears of the destruction.
class BuildingDestructionTest : public BuildingGameTest {
protected:
    BuildingDestructionTest()
    {
        alliance = Own(game.PoliticalOrgs, new PoliticalOrg());
        alliance->Name = "Movement";
        bank = Own(game.Buildings, new Building());
        bank->OriginalEconomicSig = 8;
        bank->EconomicSig = 8;
        auto* mill = Own(game.Buildings, new Building());
        // Together with the bank's 8 this makes 10, the divisor in the clerks' loss.
        mill->EconomicSig = 2;
        clerks = Own(game.Groups, new Group());
        clerks->EconWellBeing = 5;
        clerks->Buildings = {bank, mill};
        clerks->SupportSets.push_back(Set("Movement", 4.0f, 5, 6));
        bank->PresentGroups = {clerks};
        // Present elsewhere only: untouched.
        bystanders = Own(game.Groups, new Group());
        bystanders->EconWellBeing = 5;
        bystanders->Buildings = {mill};

        oldTown = Own(game.Neighborhoods, new Neighborhood());
        oldTown->Name = "Old Town";
        oldTown->SupportSets.push_back(Set("Movement", 7.0f, 0, 7));
        north = Own(game.Regions, new Region());
        north->Name = "North";
        north->SupportSets.push_back(Set("Movement", 7.0f, 0, 7));

        auto* studio = Own(game.Buildings, new Building());
        studio->Location = "Old Town";
        auto* mast = Own(game.Buildings, new Building());
        mast->Location = "North";
        auto* lost = Own(game.Buildings, new Building());
        // Matches no neighbourhood or region, so this building of the press has nowhere to spread
        // the news to.
        lost->Location = "Nowhere";
        press = Own(game.Groups, new Group());
        press->GenPopInfluence = 2;  // spreads on draws 0..9
        // The null entries here and in MediaGroups must be skipped without using up a draw.
        press->Buildings = {studio, nullptr, lost};
        radio = Own(game.Groups, new Group());
        radio->GenPopInfluence = 2;
        radio->Buildings = {mast};
        game.MediaGroups = {press, nullptr, radio};
    }

    PoliticalOrg* alliance;
    Building* bank;
    Group* clerks;
    Group* bystanders;
    Group* press;
    Group* radio;
    Neighborhood* oldTown;
    Region* north;
};

}  // namespace

TEST_F(BuildingDestructionTest, PresentGroupsLoseAndTheNewsSpreads)
{
    auto* pub = new Group();
    pub->my_GameData = &game;
    pub->Enthusiasm = 5;
    pub->SupportSets.push_back(Set("Movement", 4.0f, 5, 6));
    game.GenPublic = pub;
    clerks->GenPopInfluence = 2;  // the public follows on draws 0..9

    // Two draws each for fear, enthusiasm and legitimacy (money never
    // reaches the public), then one per media group.
    crt::ScriptedRand draws({9, 10, 0, 50, 5, 99, 9, 10});
    bank->Destroy(30, alliance);
    EXPECT_EQ(draws.Used(), 8u);
    // The clerks lose two points of each kind, and each point has its own draw. In each pair one
    // draw is below 10 and one is not, so the public takes one point: fear 0 to 1, enthusiasm 5 to
    // 4, legitimacy 6 to 5.
    EXPECT_EQ(pub->Fear, 1);
    EXPECT_EQ(pub->Enthusiasm, 4);
    EXPECT_EQ(pub->SupportSets[0]->TargetLegitimacy, 5);
    EXPECT_EQ(pub->SupportSets[0]->TargetMoney, 5);

    // loss = 8 x 0.5 / 10 x 5 = 2
    EXPECT_EQ(clerks->EconWellBeing, 3);
    EXPECT_EQ(clerks->Fear, 2);
    EXPECT_EQ(clerks->Enthusiasm, 8);
    EXPECT_EQ(clerks->SupportSets[0]->TargetMoney, 3);
    EXPECT_EQ(clerks->SupportSets[0]->TargetLegitimacy, 4);
    EXPECT_EQ(bystanders->EconWellBeing, 5);
    EXPECT_EQ(bank->EconomicSig, 4);

    // The press (draw 9) reached Old Town; the radio (draw 10) did not.
    EXPECT_EQ(oldTown->Fear, 2);
    // The place takes the full two points, not a share decided by draws: its legitimacy target
    // falls from 7 to 5.
    EXPECT_EQ(oldTown->Enthusiasm, 8);
    EXPECT_EQ(oldTown->SupportSets[0]->TargetLegitimacy, 5);
    EXPECT_EQ(north->Fear, 0);
    EXPECT_EQ(north->SupportSets[0]->TargetLegitimacy, 7);
}

TEST_F(BuildingDestructionTest, RegionsHearTheNewsByName)
{
    // Fear and enthusiasm give the public two draws each, then the media.
    crt::ScriptedRand draws({0, 0, 0, 0, 50, 0});
    game.DayCount = 12;
    bank->Destroy(12, nullptr);
    // Four draws for the public, none for legitimacy as no alliance is given, and one for each
    // media group. The press draws 50 and stays silent; the radio draws 0 and reaches North.
    EXPECT_EQ(draws.Used(), 6u);
    EXPECT_EQ(oldTown->Fear, 0);
    EXPECT_EQ(north->Fear, 2);
    EXPECT_EQ(north->Enthusiasm, 8);
    // Without an alliance no support moves.
    EXPECT_EQ(north->SupportSets[0]->TargetLegitimacy, 7);
    EXPECT_EQ(clerks->SupportSets[0]->TargetMoney, 5);
    // One record for fear and one for enthusiasm. Support did not move and so left no record; the
    // day in the record is the game's day count set above.
    ASSERT_EQ(north->SupportChanges.size(), 2u);
    EXPECT_EQ(north->SupportChanges[0]->SupportType, 0);
    EXPECT_EQ(north->SupportChanges[0]->DayCount, 12);
}

TEST_F(BuildingDestructionTest, SmallLossesStayOutOfTheNews)
{
    clerks->EconWellBeing = 2;  // loss 0.8: no group loses a whole point
    crt::ScriptedRand draws({0});
    bank->Destroy(30, alliance);
    EXPECT_EQ(draws.Used(), 0u);
    // 2 less 0.8 is 1.2, which is held as 1. The well-being thus falls although the loss is under
    // a whole point and causes no fear, no draw and no news.
    EXPECT_EQ(clerks->EconWellBeing, 1);
    EXPECT_EQ(clerks->Fear, 0);
    EXPECT_EQ(oldTown->Fear, 0);
    EXPECT_EQ(bank->EconomicSig, 4);
}

TEST_F(BuildingDestructionTest, GroupsWithoutEconomicWeightAreSkipped)
{
    // The clerks' buildings now sum to zero, which would be the divisor of the loss. Such a group
    // must be left alone, with no change recorded.
    for (Building* b : clerks->Buildings)
        b->EconomicSig = 0;
    crt::ScriptedRand draws({0});
    bank->Destroy(30, alliance);
    EXPECT_EQ(clerks->EconWellBeing, 5);
    EXPECT_TRUE(clerks->SupportChanges.empty());
    EXPECT_EQ(draws.Used(), 0u);
}

TEST(Building, DestructionHalvesOnceAndRepairRestores)
{
    Building b;  // no game linked: only the building changes
    b.OriginalEconomicSig = 7;
    b.EconomicSig = 7;
    b.Destroy(3, nullptr);
    EXPECT_EQ(b.EconomicSig, 3);
    // Set by hand to a value no destruction gives here: a second halving would show as 0, and
    // starting again from 7 would show as 3.
    b.EconomicSig = 1;
    b.Destroy(4, nullptr);
    EXPECT_EQ(b.EconomicSig, 1);
    b.Repair();
    // The value comes back from OriginalEconomicSig; doubling the current 1 could not give 7.
    EXPECT_EQ(b.EconomicSig, 7);
}

// ---------------------------------------------------------------------------
// The city view

namespace {

// A city "Metro" drawn by a text grid, and a city "Other" without a map. The grid puts the bank in
// Old, the mill in Docks and the kiosk in Park, a neighbourhood the game does not know. Only the
// bank has markers, two of them, for the smoke.
class BuildingCityViewTest : public BuildingGameTest {
protected:
    BuildingCityViewTest()
        : grid("building bank Old\n"
               "building mill Docks\n"
               "building kiosk Park\n"
               "neighborhood Old\n"
               "neighborhood Docks\n"
               "marker bank 0.5 1 2 3\n"
               "marker bank -1 4 5 6\n")
    {
        auto* metro = Own(game.Cities, new CityData());
        metro->Name = "Metro";
        metro->m_pCityMap = &grid;
        auto* other = Own(game.Cities, new CityData());
        other->Name = "Other";
        // Has the same label as Metro's Old and stands before it in the list, so a search that
        // ignored the city would find this one.
        elsewhere = Own(game.Neighborhoods, Place("Other", "Old"));
        old = Own(game.Neighborhoods, Place("Metro", "Old"));
        docks = Own(game.Neighborhoods, Place("Metro", "Docks"));
        bank = Own(game.Buildings, new Building());
        bank->CityName = "Metro";
        bank->Label3D = "bank";
        bank->InNeighborhood = docks;  // the grid decides, not this link
    }
    static Neighborhood* Place(const std::string& city, const std::string& label)
    {
        auto* n = new Neighborhood();
        n->CityName = city;
        n->Label3D = label;
        return n;
    }

    fakes::CityGrid grid;
    Neighborhood* elsewhere;
    Neighborhood* old;
    Neighborhood* docks;
    Building* bank;
};

}  // namespace

TEST_F(BuildingCityViewTest, TileStatesAndGraffiti)
{
    bank->ShowDamagedModel();
    bank->ShowIntactModel();
    bank->ShowGraffiti(true);
    bank->ShowGraffiti(false);
    bank->Destroy(3, nullptr);
    bank->ShowDamagedModel();  // a destroyed building keeps its model
    bank->ShowIntactModel();
    bank->Repair();
    // Five lines for eight calls. Destroy and the two model calls after it log nothing; the last
    // line comes from Repair, which shows the intact model again.
    EXPECT_EQ(grid.log, (std::vector<std::string>{"state bank 1", "state bank 0", "graffiti bank on",
                                                   "graffiti bank off", "state bank 0"}));
}

TEST_F(BuildingCityViewTest, NeighbourhoodComesFromTheGrid)
{
    EXPECT_EQ(bank->GetNeighborhood(), old);
    bank->Label3D = "mill";
    EXPECT_EQ(bank->GetNeighborhood(), docks);
    bank->Label3D = "kiosk";  // the grid's neighbourhood is not in the game
    EXPECT_EQ(bank->GetNeighborhood(), nullptr);
}

TEST_F(BuildingCityViewTest, MissingCityMapOrTileDoesNothing)
{
    // Scenes are installed here so that smoke fails for want of a map or tile, and not for want of
    // scenes.
    fakes::CityScenes scenes;
    const std::vector<std::function<void(Building&)>> setups = {
        [](Building& b) { b.Label3D = "ghost"; },
        [](Building& b) { b.CityName = "Nowhere"; },
        [](Building& b) { b.CityName = "Other"; },  // a city without a map
        [](Building& b) { b.my_GameData = nullptr; },
    };
    // Runs one step past the list: the last round leaves the building valid and switches on the
    // editor's behaviour instead, which must be just as quiet.
    for (size_t i = 0; i <= setups.size(); ++i) {
        SCOPED_TRACE(i);
        Building b;
        b.my_GameData = &game;
        b.CityName = "Metro";
        b.Label3D = "bank";
        std::unique_ptr<fakes::EditorFlavour> editor;
        if (i < setups.size())
            setups[i](b);
        else
            editor = std::make_unique<fakes::EditorFlavour>();
        crt::ScriptedRand draws({0});
        b.ShowDamagedModel();
        b.ShowIntactModel();
        b.ShowGraffiti(true);
        b.Repair();
        EXPECT_EQ(b.GetNeighborhood(), nullptr);
        EXPECT_FALSE(b.StartSmokeEffects());
        EXPECT_TRUE(grid.log.empty());
        EXPECT_TRUE(scenes.log.empty());
        EXPECT_EQ(draws.Used(), 0u);
    }
}

TEST_F(BuildingCityViewTest, Smoke)
{
    // The name given here is the one object these scenes cannot create. A draw of 0, 1 or 2 picks
    // Low01, Low02 or Low03, so a draw of 1 stands for a missing object below.
    fakes::CityScenes scenes({"BuildingSmokeLow02"});
    {
        crt::ScriptedRand draws({0, 2});
        EXPECT_TRUE(bank->StartSmokeEffects());
        EXPECT_EQ(draws.Used(), 2u);
    }
    EXPECT_EQ(bank->SmokeEffects.size(), 2u);
    // One draw and one object for each marker, in the grid's order. The first coordinate changes
    // its sign on placing: 0.5 becomes -0.5 and -1 becomes 1.
    EXPECT_EQ(scenes.log, (std::vector<std::string>{"create BuildingSmokeLow01", "place BuildingSmokeLow01 -0.5 1 2 3",
                                                     "create BuildingSmokeLow03", "place BuildingSmokeLow03 1 4 5 6"}));
    bank->StopSmokeEffects();
    EXPECT_TRUE(bank->SmokeEffects.empty());
    // Stopping must destroy the scene objects, not just empty the building's list.
    EXPECT_EQ(scenes.alive, 0);

    // One marker's object missing: the other still counts.
    {
        crt::ScriptedRand draws({1, 0});
        EXPECT_TRUE(bank->StartSmokeEffects());
    }
    // The first marker drew the missing Low02, the second Low01. One object is enough for success.
    EXPECT_EQ(bank->SmokeEffects.size(), 1u);
    // Every object missing.
    bank->StopSmokeEffects();
    {
        crt::ScriptedRand draws({1, 1});
        EXPECT_FALSE(bank->StartSmokeEffects());
    }
    // A tile without markers.
    bank->Label3D = "mill";
    EXPECT_FALSE(bank->StartSmokeEffects());

    // Smoke still shown goes with the building.
    bank->Label3D = "bank";
    {
        crt::ScriptedRand draws({0, 0});
        EXPECT_TRUE(bank->StartSmokeEffects());
    }
    EXPECT_EQ(scenes.alive, 2);
    // Clearing the game destroys the bank, and its smoke objects go with it. The `bank` pointer
    // must not be used after this.
    game.Clear();
    EXPECT_EQ(scenes.alive, 0);
}

TEST_F(BuildingCityViewTest, SmokeNeedsTheCityScenes)
{
    crt::ScriptedRand draws({0});
    EXPECT_FALSE(bank->StartSmokeEffects());
    // The missing scenes are noticed before the first draw, so the random sequence stays as it
    // was.
    EXPECT_EQ(draws.Used(), 0u);
}

// ---------------------------------------------------------------------------
// Map features' regions

TEST_F(BuildingGameTest, FeatureRegionIsFoundByLocation)
{
    Own(game.Regions, new Region())->Name = "South";
    Region* north = Own(game.Regions, new Region());
    north->Name = "North";
    Own(game.Regions, new Region())->Name = "North";  // the first one wins
    auto* f = Own(game.MapFeatures, new NationalInteractiveMapFeature());
    f->Location = "North";
    EXPECT_EQ(f->GetRegion(), north);
    // For a map feature this question is answered with the region found by Location, not through a
    // city grid as for a plain building.
    EXPECT_EQ(f->GetNeighborhood(), north);
    f->Location = "West";
    EXPECT_EQ(f->GetRegion(), nullptr);
    f->Location = "North";
    // The regions are searched through the game, so a feature without one finds none, even with a
    // location that matched before.
    f->my_GameData = nullptr;
    EXPECT_EQ(f->GetRegion(), nullptr);
}
