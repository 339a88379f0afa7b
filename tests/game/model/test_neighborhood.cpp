// Neighbourhoods and regions: defaults, the saved form at every version,
// owned lists, elections and the nearest feature.
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Building.h"
#include "ByteImage.h"
#include "Character.h"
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

// The sample neighbourhood's body as version `v` writes it (reference lists empty).
bytes::Image SampleBody(int16_t v)
{
    // The calls below follow the saved order exactly, since CurrentFileFormByteByByte compares
    // this image with what StoreBody writes.
    bytes::Image img;
    img.Version(v).Str("Old Town").Str("Metro");
    // A field that version `v` lacks is left out altogether, not written as zero, so the fields
    // after it move up. The same test guards the later optional fields.
    if (ZQInVersion(v, Neighborhood::kVersionDescription))
        img.Str("Riverside");
    img.I32(3).I32(7).I32(2).I32(8).I32(1);  // ID, Enthusiasm, Fear, starting values
    if (ZQInVersion(v, Neighborhood::kVersionGraffitiDay))
        img.I32(20);  // DayOfLastGraffiti
    if (ZQInVersion(v, Neighborhood::kVersionGraffitiedBy))
        img.NullRecord();  // GraffitiedBy
    // EconomicWellBeing, Health, Literacy and Unemployment, in the order FillSample sets them.
    img.I32(6).I32(4).I32(9).I32(3);
    img.F32(0.25f).I32(55).Str("Old");
    img.I32(0).I32(0).I32(0);                  // support sets, starting sets, changes
    img.I32(2).F32(0.5f).F32(0.25f);           // VoteShares
    img.I32(0);                                // Buildings
    img.I32(2).Str("Urban").Str("Catholic");   // CulturalLabels
    // The first 2 is the element count; 3 and 40 are the indices themselves, although just two
    // labels precede them.
    img.I32(2).I32(3).I32(40);                 // indices, out of range kept
    img.NullRecord();                          // my_GameData
    if (ZQInVersion(v, Neighborhood::kVersionMovementRestriction))
        img.Bool(true).I32(-2);
    if (ZQInVersion(v, Neighborhood::kVersionRestrictedBy))
        img.NullRecord();  // m_RestrictedBy
    return img;
}

// Sets the same values that SampleBody writes, so a change to one needs the same change in the
// other. It takes a Neighborhood reference so that a Region can be filled too.
void FillSample(Neighborhood& n)
{
    n.Name = "Old Town";
    n.CityName = "Metro";
    n.Description = "Riverside";
    n.ID = 3;
    n.Enthusiasm = 7;
    n.Fear = 2;
    n.StartingEnthusiasm = 8;
    n.StartingFear = 1;
    n.DayOfLastGraffiti = 20;
    n.EconomicWellBeing = 6;
    n.Health = 4;
    n.Literacy = 9;
    n.Unemployment = 3;
    n.PercentOfPopulation = 0.25f;
    n.turnout = 55;
    n.Label3D = "Old";
    n.VoteShares = {0.5f, 0.25f};
    n.CulturalLabels = {"Urban", "Catholic"};
    n.CulturalLabelIndices = {3, 40};
    n.m_bMovementRestricted = true;
    n.m_MvmtRestrModifier = -2;
}

// Takes `a` by value, so the caller's image stays as it was and can be the head of several joined
// images.
std::vector<uint8_t> Cat(std::vector<uint8_t> a, const std::vector<uint8_t>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Hands back a bare pointer; the support list it is put in takes it over. TargetLegitimacy starts
// as the truncated legitimacy: 6.9 gives 6, which SupportByAllianceName then raises by 3 to 9.
SupportSet* NewSet(const std::string& alliance, float legitimacy, float ideology = 0.0f, float money = 0.0f)
{
    auto* s = new SupportSet();
    s->Alliance = alliance;
    s->Legitimacy = legitimacy;
    s->Ideology = ideology;
    s->Money = money;
    s->TargetLegitimacy = static_cast<int32_t>(legitimacy);
    return s;
}

// Frees what an archive created, except the objects `keep` owns.
void FreeCreated(const bytes::Loader& l, const std::set<const void*>& keep)
{
    // `keep` must be collected while the place still exists. What is deleted here may still be
    // linked from the place, so tests check linked objects such as Buildings before calling this.
    for (ZQSerializeBase* o : l.Created())
        if (!keep.count(o))
            delete o;
}

// Lists just the sets and changes that a neighbourhood frees itself. Buildings, GraffitiedBy,
// m_RestrictedBy and a region's MapFeatures are links and stay out, so FreeCreated deletes the
// loaded ones. A set held by two lists appears once.
std::set<const void*> OwnedBy(const Neighborhood& n)
{
    std::set<const void*> out;
    out.insert(n.SupportSets.begin(), n.SupportSets.end());
    out.insert(n.StartingSupportSets.begin(), n.StartingSupportSets.end());
    out.insert(n.SupportChanges.begin(), n.SupportChanges.end());
    return out;
}

class PlaceGameTest : public ::testing::Test {
protected:
    // The destructor body runs before the `game` member is destroyed, so the current-game pointer
    // never outlives the game it may point to.
    ~PlaceGameTest() override { GameData::SetCurrent(nullptr); }

    // Adds the object to one of the game's lists and links it back to the game. Tests do not
    // delete what they pass through here.
    template <class T>
    T* Own(std::vector<T*>& list, T* obj)
    {
        list.push_back(obj);
        // The check depends on T, so a type without my_GameData skips the assignment instead of
        // failing to compile.
        if constexpr (requires { obj->my_GameData; })
            obj->my_GameData = &game;
        return obj;
    }
    // The order of calls fixes the position in game.PoliticalOrgs, and the vote-share tests read
    // their results by that position.
    PoliticalOrg* Alliance(const std::string& name)
    {
        PoliticalOrg* org = Own(game.PoliticalOrgs, new PoliticalOrg());
        org->Name = name;
        return org;
    }

    GameData game;
};

}  // namespace

// ---------------------------------------------------------------------------
// File forms

TEST(Neighborhood, Defaults)
{
    const Neighborhood n;
    EXPECT_EQ(n.Name, "default");
    EXPECT_EQ(n.CityName, "default");
    EXPECT_EQ(n.Enthusiasm, 10);
    EXPECT_EQ(n.Fear, 0);
    EXPECT_EQ(n.StartingEnthusiasm, 10);
    EXPECT_EQ(n.EconomicWellBeing, 5);
    EXPECT_EQ(n.Health, 5);
    EXPECT_EQ(n.Literacy, 5);
    EXPECT_EQ(n.Unemployment, 2);
    EXPECT_EQ(n.turnout, 0);
    EXPECT_EQ(n.Label3D, "default");
    EXPECT_FALSE(n.IsMovementRestricted());
    const Region r;
    EXPECT_EQ(r.nationalMapRegionData, nullptr);
    EXPECT_TRUE(r.MapFeatures.empty());
}

TEST(Neighborhood, CurrentFileFormByteByByte)
{
    Neighborhood n;
    FillSample(n);
    // Comparing with the handmade image pins the order and width of the fields. A round trip alone
    // would miss a mistake made the same way in storing and loading.
    const std::vector<uint8_t> body = bytes::StoreBody(n);
    EXPECT_EQ(body, SampleBody(6).Get());

    Neighborhood back;
    ASSERT_TRUE(bytes::LoadBody(back, body));
    // Storing the loaded copy again shows that no saved field was lost, without comparing field by
    // field.
    EXPECT_EQ(bytes::StoreBody(back), body);
    EXPECT_EQ(back.CulturalLabelIndices, (std::vector<int32_t>{3, 40}));
    EXPECT_EQ(back.GetVoteShare(1), 0.25f);
    EXPECT_EQ(back.GetMovementRestrictionModifier(), -2);
}

TEST(Neighborhood, OlderVersionsKeepDefaults)
{
    // One pass for each version from 1 to the current 6. Each image is shorter or longer by the
    // fields its version has, and the load must still reach Label3D and the labels behind them.
    for (int16_t v = 1; v <= 6; ++v) {
        SCOPED_TRACE(v);
        Neighborhood n;
        ASSERT_TRUE(bytes::LoadBody(n, SampleBody(v)));
        EXPECT_EQ(n.Name, "Old Town");
        EXPECT_EQ(n.Label3D, "Old");
        EXPECT_EQ(n.CulturalLabels.size(), 2u);
        EXPECT_EQ(n.Description, ZQInVersion(v, Neighborhood::kVersionDescription) ? "Riverside" : "");
        // The expectation uses the same version test as SampleBody: where the day was written it
        // must read 20, and where it was not, the default 0 must remain.
        EXPECT_EQ(n.DayOfLastGraffiti, ZQInVersion(v, Neighborhood::kVersionGraffitiDay) ? 20 : 0);
        EXPECT_EQ(n.IsMovementRestricted(), ZQInVersion(v, Neighborhood::kVersionMovementRestriction));
        EXPECT_EQ(n.GetMovementRestrictionModifier(), ZQInVersion(v, Neighborhood::kVersionMovementRestriction) ? -2 : 0);
    }
}

TEST(Neighborhood, OwnedAndLinkedObjectsRoundTrip)
{
    // These three live on the stack because a neighbourhood merely links to them; the sets and
    // changes below are made with new because it owns them.
    PoliticalOrg org;
    org.Name = "Movement";
    Group guards;
    guards.Name = "Guards";
    Building bank;
    bank.Name = "Bank";
    Neighborhood n;
    FillSample(n);
    n.GraffitiedBy = &org;
    n.m_RestrictedBy = &guards;
    n.SupportSets = {NewSet("Movement", 6.5f), NewSet("Regime", 2.0f)};
    n.StartingSupportSets = {NewSet("Movement", 5.0f)};
    // The last argument is the day, which is checked after loading.
    n.SupportChanges = {new SupportChange("", 5, 2, 9.0f, 7.0f, 14)};
    n.Buildings = {&bank};
    const std::vector<uint8_t> image = bytes::StoreBody(n);

    bytes::Loader l(image);
    {
        Neighborhood back;
        back.Serialize(l.ar);
        ASSERT_TRUE(l.ar.IsOk());
        EXPECT_EQ(l.ar.BytesLeft(), 0);
        ASSERT_EQ(back.SupportSets.size(), 2u);
        EXPECT_EQ(back.SupportSets[1]->Alliance, "Regime");
        // 6.5 truncates to 6.
        EXPECT_EQ(back.GetSupport("Movement"), 6);
        ASSERT_EQ(back.StartingSupportSets.size(), 1u);
        ASSERT_EQ(back.SupportChanges.size(), 1u);
        EXPECT_EQ(back.SupportChanges[0]->DayCount, 14);
        ASSERT_EQ(back.Buildings.size(), 1u);
        EXPECT_EQ(back.Buildings[0]->Name, "Bank");
        ASSERT_NE(back.GraffitiedBy, nullptr);
        EXPECT_EQ(back.GraffitiedBy->Name, "Movement");
        ASSERT_NE(back.GetRestrictedBy(), nullptr);
        EXPECT_EQ(back.GetRestrictedBy()->Name, "Guards");
        // This has to come last in the block: it deletes the loaded building, alliance and group
        // that `back` still links to, while the sets and changes are left for the destructor of
        // `back`.
        FreeCreated(l, OwnedBy(back));
    }
}

TEST(Neighborhood, OneSetInTwoOwnedListsIsFreedOnce)
{
    Neighborhood n;
    // The same pointer goes into two owned lists, so the destructor of `n` must also recognise it
    // and free it once.
    SupportSet* shared = NewSet("Movement", 3.0f);
    n.SupportSets = {shared, NewSet("Regime", 1.0f)};
    n.StartingSupportSets = {shared};
    const std::vector<uint8_t> image = bytes::StoreBody(n);
    {
        bytes::Loader l(image);
        Neighborhood back;
        back.Serialize(l.ar);
        ASSERT_TRUE(l.ar.IsOk());
        ASSERT_EQ(back.StartingSupportSets.size(), 1u);
        // Both lists must get one object, not two equal copies: the archive has to keep the
        // identity of a set it has already written.
        EXPECT_EQ(back.StartingSupportSets[0], back.SupportSets[0]);
    }
    // Reading into a neighbourhood that already holds sets replaces them.
    Neighborhood again;
    // These objects belong to `again` before the load. Reading must replace them, leaving two sets
    // rather than three and no change, since the image holds none.
    again.SupportSets = {NewSet("Old", 1.0f)};
    again.SupportChanges = {new SupportChange()};
    ASSERT_TRUE(bytes::LoadBody(again, image));
    ASSERT_EQ(again.SupportSets.size(), 2u);
    EXPECT_EQ(again.SupportSets[1]->Alliance, "Regime");
    EXPECT_TRUE(again.SupportChanges.empty());
}

TEST(Neighborhood, HostileListsFailCleanly)
{
    // Everything up to the support-set count of the version-6 sample.
    const std::vector<uint8_t> full = SampleBody(6);
    std::vector<uint8_t> head = bytes::Image()
                                    .Version(6)
                                    .Str("Old Town")
                                    .Str("Metro")
                                    .Str("Riverside")
                                    .I32(3).I32(7).I32(2).I32(8).I32(1).I32(20)
                                    .NullRecord()
                                    .I32(6).I32(4).I32(9).I32(3)
                                    .F32(0.25f).I32(55).Str("Old")
                                    .Get();
    // Confirms that the head really is the start of a valid body, so a failed load below is due to
    // the tail and not to a mistake in the head.
    ASSERT_EQ(std::vector<uint8_t>(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(head.size())), head);

    // The leading zeros are empty lists that bring the reader to the count under test. The third
    // tail passes three set lists and then claims 1 << 28 floats, 1 GiB of data, with four bytes
    // present; a count has to be checked against the bytes left before memory is reserved for it.
    const std::vector<std::vector<uint8_t>> tails = {
        bytes::Image().I32(-1).Get(),                                  // negative set count
        bytes::Image().I32(100000).NullRecord().Get(),                 // more sets than bytes
        bytes::Image().I32(0).I32(0).I32(0).I32(1 << 28).F32(1).Get(),  // vote shares
        bytes::Image().I32(0).I32(0).I32(0).I32(0).I32(0).I32(3).Str("a").Get(),  // labels cut short
        bytes::Image().I32(0).I32(0).I32(0).I32(0).I32(0).I32(0).I32(-5).Get(),   // indices
    };
    for (size_t i = 0; i < tails.size(); ++i) {
        SCOPED_TRACE(i);
        bytes::Loader l(Cat(head, tails[i]));
        Neighborhood n;
        n.Serialize(l.ar);
        EXPECT_FALSE(l.ar.IsOk());
        // After a failed load the place may hold part of its lists. Those entries stay with it,
        // and the remaining created objects are freed here.
        FreeCreated(l, OwnedBy(n));
    }

    // A set record followed by a wrong class is refused; what was read is freed with the place.
    bytes::Image wrong;
    // The count promises two sets. The first is complete, so one set has already been read when
    // the Building record turns up where the second should be.
    wrong.I32(2).NewRecord(0, "SupportSet").Version(2).Str("A").F32(1).F32(2).F32(3).I32(1).I32(2).I32(3).I32(75);
    wrong.NewRecord(1, "Building");
    bytes::Loader l(Cat(head, wrong.Get()));
    Neighborhood n;
    n.Serialize(l.ar);
    EXPECT_FALSE(l.ar.IsOk());
    FreeCreated(l, OwnedBy(n));
}

TEST(Region, FileFormFollowsTheNeighbourhoodBlock)
{
    Region r;
    FillSample(r);
    const std::vector<uint8_t> body = bytes::StoreBody(r);
    // The region part has its own version number, 1, after the whole neighbourhood block, so the
    // two parts can change version independently.
    EXPECT_EQ(body, Cat(SampleBody(6), bytes::Image().Version(1).I32(0).NullRecord().Get()));

    // Features are object records of their own class.
    NationalInteractiveMapFeature f;
    f.Name = "Mine";
    // The feature is on the stack, as a region links to its features without owning them.
    r.MapFeatures = {&f, nullptr};
    const std::vector<uint8_t> withFeature = bytes::StoreBody(r);
    bytes::Loader l(withFeature);
    Region back;
    back.Serialize(l.ar);
    ASSERT_TRUE(l.ar.IsOk());
    ASSERT_EQ(back.MapFeatures.size(), 1u);  // the null entry is dropped
    EXPECT_EQ(back.MapFeatures[0]->Name, "Mine");
    EXPECT_EQ(back.Name, "Old Town");
    // OwnedBy does not list map features, so the loaded "Mine" is deleted here and
    // back.MapFeatures must not be read afterwards.
    FreeCreated(l, OwnedBy(back));

    // An old neighbourhood block inside a region.
    Region old;
    // Version 2 of the block already has the movement restriction but not yet the graffiti day, so
    // the first is read and the second keeps its default 0.
    ASSERT_TRUE(bytes::LoadBody(old, Cat(SampleBody(2), bytes::Image().Version(1).I32(0).NullRecord().Get())));
    EXPECT_TRUE(old.IsMovementRestricted());
    EXPECT_EQ(old.DayOfLastGraffiti, 0);

    // The registered versions must agree with the numbers in the handmade images: 1 for the region
    // part and 6 for the neighbourhood block.
    const ZQClassRegistry::Entry* e = ZQClassRegistry::Get().Find("Region");
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->version->GetVersion(), 1);
    EXPECT_STREQ(e->info->m_pcBaseName, "Neighborhood");
    const ZQClassRegistry::Entry* nb = ZQClassRegistry::Get().Find("Neighborhood");
    ASSERT_NE(nb, nullptr);
    EXPECT_EQ(nb->version->GetVersion(), 6);
}

// ---------------------------------------------------------------------------
// Support, enthusiasm and fear

TEST_F(PlaceGameTest, EnthusiasmAndFearAreLimitedAndRecorded)
{
    struct Case {
        int32_t start, delta, result;
    };
    // 8 + 5 = 13 is held at 10, and 3 - 5 = -2 at 0. The INT_MAX and INT_MIN rows would overflow a
    // plain 32-bit sum or come close to its end, so the limit must hold for extreme deltas too. A
    // delta of 0 is still recorded.
    const Case cases[] = {{8, 5, 10}, {3, -5, 0}, {5, 0, 5}, {4, 3, 7}, {8, INT_MAX, 10}, {2, INT_MIN, 0}};
    game.DayCount = 17;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << " " << c.delta);
        Neighborhood n;
        n.my_GameData = &game;
        // Both values start alike so that one expected result serves the two calls.
        n.Enthusiasm = c.start;
        n.Fear = c.start;
        n.IncEnthusiasm(c.delta);
        n.IncFear(c.delta);
        EXPECT_EQ(n.Enthusiasm, c.result);
        EXPECT_EQ(n.Fear, c.result);
        ASSERT_EQ(n.SupportChanges.size(), 2u);
        const SupportChange& e = *n.SupportChanges[0];
        EXPECT_EQ(e.Alliance, "");
        EXPECT_EQ(e.SupportType, 5);
        // The record keeps the requested delta, not the applied one: going from 8 to 10 with a
        // delta of 5 records 5.
        EXPECT_EQ(e.Delta, c.delta);
        EXPECT_EQ(e.NewValue, static_cast<float>(c.result));
        EXPECT_EQ(e.OldValue, static_cast<float>(c.start));
        EXPECT_EQ(e.DayCount, 17);
        // The entries follow the order of the calls: enthusiasm has type 5 and comes first, fear
        // has type 0.
        EXPECT_EQ(n.SupportChanges[1]->SupportType, 0);
    }
    // Not yet linked to a game: day 0.
    Neighborhood loose;
    loose.IncFear(1);
    EXPECT_EQ(loose.SupportChanges[0]->DayCount, 0);
}

TEST(Neighborhood, SupportByAllianceName)
{
    Neighborhood n;
    // The null entry must be skipped, and the second "Movement" set shows that the first match is
    // the one used: 6.9 gives 6, not 9.
    n.SupportSets = {NewSet("Movement", 6.9f), nullptr, NewSet("Regime", 2.0f), NewSet("Movement", 9.0f)};
    EXPECT_EQ(n.GetSupport("Movement"), 6);
    EXPECT_EQ(n.GetSupport("Regime"), 2);
    EXPECT_EQ(n.GetSupport("Nobody"), 0);
    n.IncSupport("Movement", 3);
    EXPECT_EQ(n.SupportSets[0]->TargetLegitimacy, 9);
    // This set started at 9 and is still 9, so the increase went to the first match alone.
    EXPECT_EQ(n.SupportSets[3]->TargetLegitimacy, 9);
    // 9 + 5 = 14 is held at 10.
    n.IncSupport("Movement", 5);
    EXPECT_EQ(n.SupportSets[0]->TargetLegitimacy, 10);
    // With no set of that name, the call must simply return.
    n.IncSupport("Nobody", 5);
    // Support read from a file is not limited; it still truncates.
    n.SupportSets[2]->Legitimacy = 1e20f;
    // A float beyond the int32 range has no defined conversion in C++, so GetSupport has to limit
    // the value before converting it.
    EXPECT_EQ(n.GetSupport("Regime"), INT_MAX);
}

TEST(Neighborhood, MovementRestriction)
{
    Group g;
    Neighborhood n;
    n.SetMovementRestriction(true, &g, 3);
    EXPECT_TRUE(n.IsMovementRestricted());
    EXPECT_EQ(n.GetRestrictedBy(), &g);
    EXPECT_EQ(n.GetMovementRestrictionModifier(), 3);
    // Lifting the restriction also replaces the group, so no stale link is left behind.
    n.SetMovementRestriction(false, nullptr, 0);
    EXPECT_FALSE(n.IsMovementRestricted());
    EXPECT_EQ(n.GetRestrictedBy(), nullptr);
}

TEST(Region, SupportOfType)
{
    Region r;
    r.Fear = 4;
    EXPECT_EQ(r.GetSupportOfType("Movement", 0), 0);  // no set: not even fear
    r.SupportSets = {NewSet("Movement", 6.7f, 3.2f, 9.9f)};
    // Kind 0 is the region's fear, 1 legitimacy, 2 ideology and 3 money, the last three truncated:
    // 6.7 gives 6, 3.2 gives 3 and 9.9 gives 9. Kinds 4 and 5 are unknown here and give 0.
    const int32_t expected[] = {4, 6, 3, 9, 0, 0};
    for (int32_t kind = 0; kind < 6; ++kind)
        EXPECT_EQ(r.GetSupportOfType("Movement", kind), expected[kind]) << kind;
    // Fear is a property of the region, yet it is still reported as 0 for an alliance without a
    // set there.
    EXPECT_EQ(r.GetSupportOfType("Regime", 0), 0);
}

// ---------------------------------------------------------------------------
// Turnout

TEST_F(PlaceGameTest, Turnout)
{
    Alliance("Movement");
    Alliance("Regime");
    // A null alliance must be passed over while the best support is sought.
    game.PoliticalOrgs.push_back(nullptr);
    game.Unemployment = 4;
    game.Inflation = 2;
    struct Case {
        int32_t enthusiasm, fear;
        float movement, regime;
        int32_t draw, statusQuo;  // -1: no status quo (reads 5)
        int32_t turnout;
    };
    // The second row is 65 + 6 + (0 - 10) - 4 + 2 + 8 = 67. The fourth comes to 80 + 10 + 9 - 2 +
    // 10 = 107 and is held at 90; the fifth comes to 20 + 0 - 10 - 2 + 0 = 8 and is raised to 30.
    // In the last two rows the difference of enthusiasm and fear does not fit in 32 bits, but must
    // still end at the right limit.
    const Case cases[] = {
        // (7-2)*3+50 = 65, +6 best support, +13-10, -4 +2, +5 status quo
        {7, 2, 6.5f, 2.0f, 13, -1, 77},
        {7, 2, 6.5f, 2.0f, 0, 8, 67},
        {7, 2, -3.0f, -1.0f, 19, 5, 77},  // no positive support adds 0
        {10, 0, 10.0f, 0.0f, 19, 10, 90},
        {0, 10, 0.0f, 0.0f, 0, 0, 30},
        {INT_MAX, INT_MIN, 0.0f, 0.0f, 5, 5, 90},
        {INT_MIN, INT_MAX, 0.0f, 0.0f, 5, 5, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.enthusiasm << " " << c.fear << " draw " << c.draw);
        // The game outlives each pass, so the previous status quo is removed first; otherwise a
        // row with -1 would see the one before it.
        delete game.StatusQuo;
        game.StatusQuo = nullptr;
        if (c.statusQuo >= 0) {
            game.StatusQuo = new Group();
            game.StatusQuo->PolicyPreferences[25] = c.statusQuo;
        }
        Neighborhood n;
        n.my_GameData = &game;
        n.Enthusiasm = c.enthusiasm;
        n.Fear = c.fear;
        n.SupportSets = {NewSet("Movement", c.movement), NewSet("Regime", c.regime)};
        // The script must exist before ComputeTurnout runs, as it supplies the draw. The check on
        // Used pins exactly one draw per call.
        crt::ScriptedRand draws({c.draw});
        n.ComputeTurnout();
        EXPECT_EQ(draws.Used(), 1u);
        EXPECT_EQ(n.turnout, c.turnout);
    }

    // Without a game: the place's own values and the draw only.
    Neighborhood loose;
    loose.Enthusiasm = 5;
    loose.Fear = 3;
    crt::ScriptedRand draws({15});
    loose.ComputeTurnout();
    // (5 - 3) * 3 + 50 = 56, plus 15 - 10 gives 61. Nothing is added for a missing status quo when
    // there is no game at all.
    EXPECT_EQ(loose.turnout, 61);
}

// ---------------------------------------------------------------------------
// Vote shares

namespace {

// Builds places whose vote shares can be worked out by hand: alliance "A0", "A1" and so on match
// the entries of VoteShares by position.
class PlaceVoteShareTest : public PlaceGameTest {
protected:
    // Alliances with the given legitimacy in `place`; a stance other than 0
    // gives the alliance a leader whose labels meet the place's with that
    // attitude.
    void SetUpPlace(Neighborhood& place, const std::vector<std::pair<float, int32_t>>& alliances)
    {
        place.my_GameData = &game;
        place.CulturalLabelIndices = {0};
        // A population share of 1 and a turnout of 1 make the scale factor 1, so the results read
        // directly as fractions.
        place.PercentOfPopulation = 1.0f;
        place.turnout = 1;
        for (size_t k = 0; k < alliances.size(); ++k) {
            std::string name = "A";
            name += std::to_string(k);
            PoliticalOrg* org = Alliance(name);
            place.SupportSets.push_back(NewSet(name, alliances[k].first));
            if (alliances[k].second != 0) {
                Character* leader = Own(game.Characters, new Character());
                // Label k + 1 gives each leader a column of its own in row 0 of the attitude
                // table, the row of the place's single label, so stances do not affect one
                // another.
                leader->CulturalLabelIndices = {static_cast<int32_t>(k + 1), 99};  // 99 is ignored
                game.CultAttTable[0][k + 1] = alliances[k].second;
                org->Leader = leader;
            }
        }
    }
    // Makes a group without an allegiance in category 16, the kind that the split of votes takes
    // into account. Tests change one of these properties to have it left out.
    Group* Political(const std::vector<std::pair<std::string, float>>& support, int32_t influence)
    {
        Group* g = Own(game.Groups, new Group());
        g->Category = 16;
        g->GenPopInfluence = influence;
        for (const auto& [name, level] : support)
            g->SupportSets.push_back(NewSet(name, level));
        return g;
    }
};

}  // namespace

TEST_F(PlaceVoteShareTest, SharesFollowSupport)
{
    Neighborhood n;
    SetUpPlace(n, {{6.0f, 0}, {2.0f, 0}});
    n.ComputeVoteShares();
    // 6 / (6 + 2) = 0.75 and 2 / 8 = 0.25.
    EXPECT_EQ(n.VoteShares, (std::vector<float>{0.75f, 0.25f}));

    n.PercentOfPopulation = 0.5f;
    n.turnout = 60;
    n.ComputeVoteShares();
    // The shares are scaled by 0.5 * 60 = 30, so 0.75 becomes 22.5 and 0.25 becomes 7.5.
    EXPECT_EQ(n.VoteShares, (std::vector<float>{22.5f, 7.5f}));
    EXPECT_EQ(n.GetVoteShare(1), 7.5f);
    // An index past the end or below zero reads as 0 instead of reaching outside the list.
    EXPECT_EQ(n.GetVoteShare(2), 0.0f);
    EXPECT_EQ(n.GetVoteShare(-1), 0.0f);
}

TEST_F(PlaceVoteShareTest, NoSupportNoShares)
{
    Neighborhood n;
    // A legitimacy of 0.5 counts as no support, so the total is 0 and there is nothing to divide
    // by. The friendly stance of the first alliance does not create a share either.
    SetUpPlace(n, {{0.0f, 2}, {0.5f, 0}});
    // A result from an earlier count must be cleared, not left standing.
    n.VoteShares = {1.0f};
    n.ComputeVoteShares();
    EXPECT_TRUE(n.VoteShares.empty());
    EXPECT_EQ(n.GetVoteShare(0), 0.0f);

    Neighborhood loose;  // no game, no alliances
    loose.ComputeVoteShares();
    EXPECT_TRUE(loose.VoteShares.empty());
}

TEST_F(PlaceVoteShareTest, FriendlyStancesTakeShares)
{
    // Stance 2 takes a tenth from every alliance at 1 or below; stance 1 a
    // twentieth from those below 1.
    Neighborhood n;
    SetUpPlace(n, {{4.0f, 2}, {4.0f, 0}, {2.0f, 1}});
    n.ComputeVoteShares();
    ASSERT_EQ(n.VoteShares.size(), 3u);
    // The shares start at 0.4, 0.4 and 0.2. Stance 2 takes 0.04 and 0.02, giving 0.46, 0.36 and
    // 0.18. Then stance 1 takes a twentieth of 0.36, which is 0.018, giving 0.342 and 0.198. The
    // second step works on the reduced share, so the order of the steps matters.
    EXPECT_NEAR(n.VoteShares[0], 0.46f, 1e-6);
    EXPECT_NEAR(n.VoteShares[1], 0.342f, 1e-6);
    EXPECT_NEAR(n.VoteShares[2], 0.198f, 1e-6);
    EXPECT_NEAR(n.VoteShares[0] + n.VoteShares[1] + n.VoteShares[2], 1.0f, 1e-6);
}

TEST_F(PlaceVoteShareTest, HostileStancesGiveSharesAway)
{
    Neighborhood n;
    SetUpPlace(n, {{4.0f, -2}, {4.0f, 0}, {2.0f, -1}});
    n.ComputeVoteShares();
    ASSERT_EQ(n.VoteShares.size(), 3u);
    // From 0.4, 0.4 and 0.2, stance -2 loses half its share (0.2) and stance -1 a quarter (0.05).
    // The neutral alliance receives both: 0.4 + 0.25 = 0.65.
    EXPECT_NEAR(n.VoteShares[0], 0.2f, 1e-6);
    EXPECT_NEAR(n.VoteShares[1], 0.65f, 1e-6);
    EXPECT_NEAR(n.VoteShares[2], 0.15f, 1e-6);
}

TEST_F(PlaceVoteShareTest, UnaffiliatedPoliticalGroupsSplitVotes)
{
    Neighborhood n;
    SetUpPlace(n, {{6.0f, 0}, {2.0f, 0}});
    // Support truncates to 6 and 3, so the parts are 6/9 and 3/9, cut to hundredths: 0.66 and
    // 0.33. With influence 3, the first alliance loses 3 * 0.66 / 2 = 0.99.
    Group* floating = Political({{"A0", 6.5f}, {"A1", 3.2f}}, 3);
    Group* weak = Political({{"A0", 0.8f}, {"A1", 0.5f}}, 10);  // best truncates to 0
    // This group and the next have strong support and influence, so counting either would visibly
    // shift the result. One is left out for its allegiance, the other for its category.
    Group* allied = Political({{"A0", 9.0f}}, 10);
    allied->Allegiance = game.PoliticalOrgs[0];
    Group* army = Political({{"A0", 9.0f}}, 10);
    army->Category = 11;
    Building* hall = Own(game.Buildings, new Building());
    // The counted group stands last, behind the null and the three ignored ones, so the loop must
    // skip those rather than stop at them.
    hall->PresentGroups = {weak, nullptr, allied, army, floating};
    n.Buildings = {nullptr, hall};
    n.ComputeVoteShares();
    ASSERT_EQ(n.VoteShares.size(), 2u);
    EXPECT_NEAR(n.VoteShares[0], 0.75f - 3 * 0.66f / 2, 1e-6);
    EXPECT_NEAR(n.VoteShares[1], 0.25f - 3 * 0.33f / 2, 1e-6);

    // A region counts the groups of its features, not of buildings.
    Region r;
    // Filled by hand because SetUpPlace would add a second "A0" and "A1" to the game and lengthen
    // the list of shares.
    r.SupportSets = {NewSet("A0", 6.0f), NewSet("A1", 2.0f)};
    r.my_GameData = &game;
    r.PercentOfPopulation = 1.0f;
    r.turnout = 1;
    r.CulturalLabelIndices = {0};
    // The hall still holds the floating group, yet the shares stay at 0.75 and 0.25 until that
    // group is present at a map feature.
    r.Buildings = {hall};
    r.ComputeVoteShares();
    EXPECT_EQ(r.VoteShares, (std::vector<float>{0.75f, 0.25f}));
    NationalInteractiveMapFeature* mine = Own(game.MapFeatures, new NationalInteractiveMapFeature());
    mine->PresentGroups = {floating};
    r.MapFeatures = {mine};
    r.ComputeVoteShares();
    ASSERT_EQ(r.VoteShares.size(), 2u);
    EXPECT_NEAR(r.VoteShares[0], 0.75f - 3 * 0.66f / 2, 1e-6);
}

// ---------------------------------------------------------------------------
// Graffiti

namespace {

// Sets up one city neighbourhood with four buildings that differ in their protection, and a grid
// that logs the graffiti calls it receives.
class PlaceGraffitiTest : public PlaceGameTest {
protected:
    PlaceGraffitiTest()
        : grid("building bank Old\n"
               "building mill Old\n"
               "building kiosk Old\n"
               "building barracks Old\n"
               "neighborhood Old\n")
    {
        // The place and its buildings find this city, and through it the grid, by the name
        // "Metro".
        CityData* metro = Own(game.Cities, new CityData());
        metro->Name = "Metro";
        metro->m_pCityMap = &grid;
        place = Own(game.Neighborhoods, new Neighborhood());
        place->CityName = "Metro";
        place->Label3D = "Old";
        org = Alliance("Movement");
        org->ImageTextureGraffiti = &texture;

        Group* police = Own(game.Groups, new Group());
        police->Category = 15;
        Group* clerks = Own(game.Groups, new Group());
        clerks->Category = 4;
        Group* army = Own(game.Groups, new Group());
        army->Category = 11;
        // Three ways of being guarded: the bank by its protection level alone, the mill by police
        // (15) and the barracks by the army (11). The kiosk has clerks (4) and no protection, so
        // it counts as unguarded.
        Building* bank = AddBuilding("bank");
        bank->ProtectionLevel = 1;
        AddBuilding("mill")->PresentGroups = {clerks, nullptr, police};
        AddBuilding("kiosk")->PresentGroups = {clerks};
        AddBuilding("barracks")->PresentGroups = {army};
        place->Buildings.push_back(nullptr);
    }
    Building* AddBuilding(const std::string& label)
    {
        Building* b = Own(game.Buildings, new Building());
        b->CityName = "Metro";
        b->Label3D = label;
        place->Buildings.push_back(b);
        return b;
    }

    fakes::CityGrid grid;
    int texture = 0;
    Neighborhood* place;
    PoliticalOrg* org;
};

}  // namespace

TEST_F(PlaceGraffitiTest, GuardedBuildingsKeepNone)
{
    place->SetGraffiti(14, org);
    EXPECT_EQ(place->DayOfLastGraffiti, 14);
    EXPECT_EQ(place->GraffitiedBy, org);
    EXPECT_EQ(grid.lastGraffitiTexture, &texture);
    // The neighbourhood is switched on first and the guarded buildings are then switched off
    // again; the reverse order would let the first call cover them. The kiosk has no entry because
    // it keeps its graffiti.
    EXPECT_EQ(grid.log, (std::vector<std::string>{"nbhd-graffiti Old on", "graffiti bank off", "graffiti mill off",
                                                   "graffiti barracks off"}));
    grid.log.clear();
    place->ClearGraffiti();
    // Clearing takes a single call for the neighbourhood and none for each building.
    EXPECT_EQ(grid.log, (std::vector<std::string>{"nbhd-graffiti Old off"}));
}

TEST_F(PlaceGraffitiTest, WithoutAllianceOrCityNeighbourhood)
{
    // Graffiti without an alliance still marks the neighbourhood, but with no texture.
    place->SetGraffiti(3, nullptr);
    EXPECT_EQ(place->GraffitiedBy, nullptr);
    EXPECT_EQ(grid.lastGraffitiTexture, nullptr);
    EXPECT_EQ(grid.log.front(), "nbhd-graffiti Old on");

    // A label the city map lacks: only the buildings are handled.
    grid.log.clear();
    place->Label3D = "Nowhere";
    place->SetGraffiti(4, org);
    place->ClearGraffiti();
    EXPECT_EQ(grid.log, (std::vector<std::string>{"graffiti bank off", "graffiti mill off", "graffiti barracks off"}));

    // The editor has no city map at all.
    grid.log.clear();
    // The valid label is restored so that an empty log can be put down to the editor and not to an
    // unknown label.
    place->Label3D = "Old";
    fakes::EditorFlavour editor;
    place->SetGraffiti(5, org);
    place->ClearGraffiti();
    EXPECT_TRUE(grid.log.empty());
    // The day is recorded even when there is no map to draw on.
    EXPECT_EQ(place->DayOfLastGraffiti, 5);
}

// ---------------------------------------------------------------------------
// Nearest feature of a region

namespace {

// Sets up a region with candidates of two sorts, its own map features and the cities lying in it,
// together with entries that have to be ignored.
class RegionNearestFeatureTest : public PlaceGameTest {
protected:
    RegionNearestFeatureTest()
    {
        map = new fakes::NationalMap();
        game.SetNationalMap(map);
        region = Own(game.Regions, new Region());
        region->nationalMapRegionData = &regionData;
        mine = Feature(&mineImf);
        Feature(nullptr);  // a feature without a map feature
        farm = Feature(&farmImf);
        region->MapFeatures.push_back(nullptr);
        City(&cityImf, &regionData);
        // This city lies in another region and has the shortest time of all, 1.0, so it would win
        // if the region were not checked.
        City(&otherCityImf, &otherRegion);
        City(nullptr, nullptr);
        mineImf.m_region = farmImf.m_region = &regionData;
        map->times = {{{&from, &mineImf}, 12.7f},
                      {{&from, &farmImf}, 5.2f},
                      {{&from, &cityImf}, 5.9f},
                      {{&from, &otherCityImf}, 1.0f}};
    }
    // Features join the region in call order, which decides between equal times.
    NationalInteractiveMapFeature* Feature(InteractiveMapFeature* imf)
    {
        auto* f = Own(game.MapFeatures, new NationalInteractiveMapFeature());
        f->nationalMapIMF = imf;
        region->MapFeatures.push_back(f);
        return f;
    }
    void City(InteractiveMapFeature* imf, CRegionData* data)
    {
        CityData* c = Own(game.Cities, new CityData());
        c->nationalMapIMF = imf;
        if (imf)
            imf->m_region = data;
    }

    fakes::NationalMap* map;
    Region* region;
    // These records serve by their addresses alone: as keys of the travel times and as the
    // identity that links a city to its region.
    CRegionData regionData, otherRegion;
    InteractiveMapFeature from, mineImf, farmImf, cityImf, otherCityImf;
    NationalInteractiveMapFeature* mine;
    NationalInteractiveMapFeature* farm;
    PoliticalOrg org;
};

}  // namespace

TEST_F(RegionNearestFeatureTest, QuickestCandidateWins)
{
    // farm 5.2 and the city 5.9 both truncate to 5: the first one wins.
    EXPECT_EQ(region->FindNearestFeature(&from, &org), &farmImf);
    // The three queries are for the mine, the farm and the city inside the region.
    EXPECT_EQ(map->queries, 3);  // missing features are never asked about
    // With the farm at 7 and the mine at 12, the city's 5 is now the smallest.
    map->times[{&from, &farmImf}] = 7.0f;
    EXPECT_EQ(region->FindNearestFeature(&from, &org), &cityImf);
}

TEST_F(RegionNearestFeatureTest, NothingWithinReach)
{
    // A time of 999999 stands for unreachable, so it must not be returned as the best of a bad
    // lot.
    for (auto& [key, time] : map->times)
        time = 999999.0f;
    EXPECT_EQ(region->FindNearestFeature(&from, &org), nullptr);
    EXPECT_EQ(region->FindNearestFeature(nullptr, &org), nullptr);
}

TEST_F(RegionNearestFeatureTest, CitiesNeedTheRegionsOutline)
{
    // Without its outline record the region has no cities, even cities
    // whose feature has no region either.
    region->nationalMapRegionData = nullptr;
    // Both region pointers are now null, and a bare comparison would call them equal and let the
    // city in.
    cityImf.m_region = nullptr;
    // At 7.0 the farm would lose to the city's 5.9, so its win shows that the city was left out.
    map->times[{&from, &farmImf}] = 7.0f;
    EXPECT_EQ(region->FindNearestFeature(&from, &org), &farmImf);
}

TEST_F(RegionNearestFeatureTest, NeedsANationalMap)
{
    game.SetNationalMap(nullptr);
    EXPECT_EQ(region->FindNearestFeature(&from, &org), nullptr);
    // The first call had a game without a map; this one has no game to ask, which must be checked
    // before the map is looked up.
    region->my_GameData = nullptr;
    EXPECT_EQ(region->FindNearestFeature(&from, &org), nullptr);
}
