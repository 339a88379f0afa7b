// Neighbourhoods and regions: support, enthusiasm and fear, elections,
// graffiti, movement restrictions and their saved forms.
#include "Neighborhood.h"

#include <algorithm>
#include <cstdint>
#include <set>

#include "Building.h"
#include "Character.h"
#include "GameData.h"
#include "Group.h"
#include "InteractiveMapFeature.h"
#include "OwnedLists.h"
#include "ModelServices.h"
#include "ModelTypes.h"
#include "NationalMapFeature.h"
#include "PoliticalOrg.h"
#include "Scenario.h"
#include "SupportSet.h"
#include "platform/crt/CrtRand.h"

// 2 adds m_bMovementRestricted and m_MvmtRestrModifier.
// 3 adds m_RestrictedBy.
// 4 adds DayOfLastGraffiti.
// 5 adds Description.
// 6 adds GraffitiedBy.
ZQ_IMPLEMENT_SERIAL(Neighborhood, ZQSerializeBase, 6)
// 1 is the only version of the region's own members.
ZQ_IMPLEMENT_SERIAL(Region, Neighborhood, 1)

namespace {

// Values compared with Group::Category: 11, 14 and 15 make a group keep graffiti off its building
// in SetGraffiti, while 16 selects the groups that ComputeVoteSharesOver looks at.
constexpr int32_t kCategoryMilitary = 11;
constexpr int32_t kCategoryParamilitary = 14;
constexpr int32_t kCategoryPolice = 15;
constexpr int32_t kCategoryPolitical = 16;
constexpr int32_t kElectionsPolicy = 25;

// Returns the first set whose Alliance matches exactly, skipping null entries. Null means the
// alliance has no set here, which the support getters report as 0.
SupportSet* FindSet(const std::vector<SupportSet*>& sets, const std::string& alliance)
{
    for (SupportSet* set : sets) {
        if (set && set->Alliance == alliance)
            return set;
    }
    return nullptr;
}

// Owned lists may name one object twice (a damaged file): each is freed once.
void FreeSupportLists(Neighborhood& n)
{
    model::DeleteOwnedLists(n.SupportSets, n.StartingSupportSets, n.SupportChanges);
}

// Null in the editor, without a game, for an unknown city or for a city with no map, so callers
// must test the result before drawing.
model::ICityGrid* FindCityGrid(const GameData* game, const std::string& cityName)
{
    if (model::IsEditorFlavour() || !game)
        return nullptr;
    const CityData* city = game->FindCity(cityName);
    return city ? city->m_pCityMap : nullptr;
}

}  // namespace

// ---------------------------------------------------------------------------
// Neighborhood

Neighborhood::Neighborhood() = default;

// Only the three support lists are owned. Buildings, groups and alliances are merely referred to
// and are not freed here.
Neighborhood::~Neighborhood() { FreeSupportLists(*this); }

int32_t Neighborhood::GetSupport(const std::string& alliance) const
{
    const SupportSet* set = FindSet(SupportSets, alliance);
    // Truncates toward zero, so a legitimacy of 6.9 counts as 6 in turnout and vote shares.
    return set ? model::TruncToInt(set->GetSupport(model::kSupportLegitimacy)) : 0;
}

// Moves the target support. An alliance without a set is ignored; none is created for it.
void Neighborhood::IncSupport(const std::string& alliance, int32_t delta)
{
    if (SupportSet* set = FindSet(SupportSets, alliance))
        set->IncTargetSupport(model::kSupportLegitimacy, delta);
}

namespace {

void ChangeValue(Neighborhood& n, int32_t& value, int32_t delta, int32_t type)
{
    const int32_t old = value;
    // Adding in 64 bits keeps a large delta from overflowing before the limit to 0..10 applies.
    value = static_cast<int32_t>(std::clamp<int64_t>(static_cast<int64_t>(value) + delta, 0, 10));
    // The entry holds the requested delta, not the effective one: 8 plus 5 is stored as 10 and
    // logged as delta 5, new 10, old 8. An entry is added even when the value does not move.
    // SupportChanges owns it.
    n.SupportChanges.push_back(new SupportChange(std::string(), type, delta, static_cast<float>(value),
                                                 static_cast<float>(old), n.my_GameData ? n.my_GameData->DayCount : 0));
}

}  // namespace

void Neighborhood::IncEnthusiasm(int32_t delta) { ChangeValue(*this, Enthusiasm, delta, model::kSupportEnthusiasm); }

void Neighborhood::IncFear(int32_t delta) { ChangeValue(*this, Fear, delta, model::kSupportFear); }

// Example: enthusiasm 6 and fear 4 give 2 * 3 + 50 = 56; a best support of 5 makes 61, a draw of 7
// takes off 3, unemployment 8 and inflation 3 lead to 53, and a policy value of 2 gives 55.
// ComputeVoteSharesOver multiplies by the result, so run this first when turnout has to be
// current.
void Neighborhood::ComputeTurnout()
{
    // Values read from a file are not limited: sum in 64 bits.
    int64_t t = (static_cast<int64_t>(Enthusiasm) - Fear) * 3 + 50;
    if (my_GameData) {
        // Starts at 0, so negative supports never lower the turnout.
        int32_t best = 0;
        for (const PoliticalOrg* org : my_GameData->PoliticalOrgs) {
            if (org)
                best = std::max(best, GetSupport(org->Name));
        }
        t += best;
    }
    // The draw is 0..19, which shifts the turnout by -10..9. It is taken even without a game, so
    // each call advances the random sequence by one.
    const int32_t draw = crt::rand() % 20;
    t += draw - 10;
    if (my_GameData) {
        t -= my_GameData->Unemployment;
        t += my_GameData->Inflation;
        t += my_GameData->GetStatusQuoPolicy(kElectionsPolicy);
    }
    turnout = static_cast<int32_t>(std::clamp<int64_t>(t, 30, 90));
}

void Neighborhood::ComputeVoteShares() { ComputeVoteSharesOver(Buildings); }

// Fills VoteShares with one entry per alliance, in the order of PoliticalOrgs, so an index is
// valid for both lists only until the alliances change. Without a game, alliances or positive
// total support the list stays empty and GetVoteShare answers 0.
void Neighborhood::ComputeVoteSharesOver(const std::vector<Building*>& places)
{
    VoteShares.clear();
    if (!my_GameData)
        return;
    const std::vector<PoliticalOrg*>& orgs = my_GameData->PoliticalOrgs;
    const size_t n = orgs.size();
    if (n == 0)
        return;

    // A null alliance keeps support 0 and still takes a slot, so the indexes stay aligned.
    std::vector<int32_t> support(n, 0);
    float total = 0.0f;
    for (size_t k = 0; k < n; ++k) {
        if (orgs[k])
            support[k] = GetSupport(orgs[k]->Name);
        total += static_cast<float>(support[k]);
    }
    // Guards the division below.
    if (!(total > 0.0f))
        return;

    // An alias, not a copy: every step below changes the member itself.
    std::vector<float>& s = VoteShares;
    std::vector<int32_t> stance(n, 0);
    for (size_t k = 0; k < n; ++k) {
        // Supports of 6, 3 and 1 become 0.6, 0.3 and 0.1.
        s.push_back(static_cast<float>(support[k]) / total);
        const Character* leader = orgs[k] ? orgs[k]->Leader : nullptr;
        // Compares the cultural labels of this place with those of the leader. Without a leader
        // the stance stays 0, which moves no votes.
        if (leader)
            stance[k] = my_GameData->GetCulturalAttitudeSum(CulturalLabelIndices, leader->CulturalLabelIndices);
    }
    int32_t nA = 0;
    int32_t nB = 0;
    for (int32_t c : stance) {
        if (c >= -2)
            ++nA;
        if (c >= 0)
            ++nB;
    }
    // Shares are changed in place, so an alliance handled later works from shares already shifted
    // by earlier ones; the order of PoliticalOrgs affects the result.
    for (size_t k = 0; k < n; ++k) {
        switch (stance[k]) {
        case -2: {
            // Taken before the loop because s[k] changes inside it. With three alliances counted
            // in nA and a share of 0.4, m is 0.3 and each step moves 0.1; the step where l equals
            // k cancels out, leaving 0.2.
            const float m = s[k] * 0.75f;
            for (size_t l = 0; l < n; ++l) {
                if (stance[l] >= -2 && nA > 0) {
                    s[l] += m / static_cast<float>(nA);
                    s[k] -= m / static_cast<float>(nA);
                }
            }
            break;
        }
        case -1: {
            const float m = s[k] * 0.5f;
            for (size_t l = 0; l < n; ++l) {
                if (stance[l] >= -1 && nB > 0) {
                    s[l] += m / static_cast<float>(nB);
                    s[k] -= m / static_cast<float>(nB);
                }
            }
            break;
        }
        // Takes 5% from each alliance with a lower stance: a share of 0.4 gives up 0.02. The sum
        // of the shares is unchanged, and k never takes from itself because its own stance fails
        // the test.
        case 1:
            for (size_t l = 0; l < n; ++l) {
                if (stance[l] < 1) {
                    const float x = s[l] * 0.05f;
                    s[l] -= x;
                    s[k] += x;
                }
            }
            break;
        // The same transfer at 10%, and alliances with stance 1 now lose votes too: a share of 0.5
        // gives up 0.05.
        case 2:
            for (size_t l = 0; l < n; ++l) {
                if (stance[l] <= 1) {
                    const float x = s[l] * 0.1f;
                    s[l] -= x;
                    s[k] += x;
                }
            }
            break;
        default:
            break;
        }
    }

    // Political groups without an alliance split their votes between their
    // two favourites.
    const float count = static_cast<float>(n);
    for (const Building* place : places) {
        if (!place)
            continue;
        for (const Group* g : place->PresentGroups) {
            // Groups with an allegiance are left out, as are those of other categories.
            if (!g || g->Category != kCategoryPolitical || g->Allegiance)
                continue;
            // n stands for no favourite found yet and is not a valid index into s.
            size_t first = n;
            int32_t best = 0;
            for (size_t k = 0; k < n; ++k) {
                const float level = orgs[k] ? g->GetSupportLevel(orgs[k]->Name) : 0.0f;
                if (level > static_cast<float>(best)) {
                    first = k;
                    best = model::TruncToInt(level);
                }
            }
            // best exceeds 0 only after first has been set to a real index, so this test also
            // keeps s[first] in range.
            if (best > 0)
                s[first] -= static_cast<float>(g->GenPopInfluence * 0.66 / count);
            size_t second = n;
            int32_t best2 = 0;
            for (size_t k = 0; k < n; ++k) {
                // Leaves the first favourite out of the second search; when there is none, first
                // is n and nothing is skipped.
                if (k == first)
                    continue;
                const float level = orgs[k] ? g->GetSupportLevel(orgs[k]->Name) : 0.0f;
                if (level > static_cast<float>(best2)) {
                    second = k;
                    best2 = model::TruncToInt(level);
                }
            }
            if (best2 > 0)
                s[second] -= static_cast<float>(g->GenPopInfluence * 0.33 / count);
        }
    }

    // From here on the entries are weighted values that no longer add up to 1: a share of 0.5 with
    // PercentOfPopulation 10 and turnout 60 becomes 300.
    for (float& share : s)
        share = share * PercentOfPopulation * static_cast<float>(turnout);
}

float Neighborhood::GetVoteShare(int32_t index) const
{
    // The negative test must precede the cast, which would turn -1 into a huge index. Also covers
    // the empty list.
    if (index < 0 || static_cast<size_t>(index) >= VoteShares.size())
        return 0.0f;
    return VoteShares[static_cast<size_t>(index)];
}

// All three fields are overwritten together, so a caller lifting the restriction also decides
// which group and modifier remain.
void Neighborhood::SetMovementRestriction(bool restricted, Group* by, int32_t modifier)
{
    m_bMovementRestricted = restricted;
    m_RestrictedBy = by;
    m_MvmtRestrModifier = modifier;
}

bool Neighborhood::IsMovementRestricted() const { return m_bMovementRestricted; }

int32_t Neighborhood::GetMovementRestrictionModifier() const { return m_MvmtRestrModifier; }

Group* Neighborhood::GetRestrictedBy() const { return m_RestrictedBy; }

void Neighborhood::SetGraffiti(int32_t day, PoliticalOrg* alliance)
{
    DayOfLastGraffiti = day;
    GraffitiedBy = alliance;
    // The day and alliance are recorded above even when there is no city map to paint.
    if (model::ICityGrid* grid = FindCityGrid(my_GameData, CityName)) {
        // A label the grid does not know is skipped. A null alliance still marks the
        // neighbourhood, but with no texture.
        if (grid->FindNeighborhoodIndex(Label3D) >= 0)
            grid->SetNeighborhoodGraffiti(Label3D, alliance ? alliance->ImageTextureGraffiti : nullptr, true);
    }
    // Guarded buildings keep no graffiti.
    for (Building* b : Buildings) {
        if (!b)
            continue;
        // Any nonzero protection is enough, so the groups inside need no look.
        if (b->ProtectionLevel != 0) {
            b->ShowGraffiti(false);
            continue;
        }
        for (const Group* g : b->PresentGroups) {
            if (g && (g->Category == kCategoryMilitary || g->Category == kCategoryParamilitary ||
                      g->Category == kCategoryPolice)) {
                b->ShowGraffiti(false);
                // One guarding group settles it for this building.
                break;
            }
        }
    }
}

// Removes the graffiti from the city map only; DayOfLastGraffiti and GraffitiedBy keep the last
// event.
void Neighborhood::ClearGraffiti()
{
    if (model::ICityGrid* grid = FindCityGrid(my_GameData, CityName)) {
        if (grid->FindNeighborhoodIndex(Label3D) >= 0)
            grid->SetNeighborhoodGraffiti(Label3D, nullptr, false);
    }
}

// One routine both reads and writes, so the order of these calls is the file layout. A new member
// needs a higher class version and its own ZQInVersion test, or older files would be read out of
// step.
bool Neighborhood::Serialize(ZQArchive& ar)
{
    ZQ_SERIALIZE_BEGIN(ar, ZQSerializeBase);
    SerializeString(ar, &Name, "Name");
    SerializeString(ar, &CityName, "CityName");
    if (ZQInVersion(zqVersion, kVersionDescription))
        SerializeString(ar, &Description, "Description");
    SerializeInt(ar, &ID, "ID");
    SerializeInt(ar, &Enthusiasm, "Enthusiasm");
    SerializeInt(ar, &Fear, "Fear");
    SerializeInt(ar, &StartingEnthusiasm, "StartingEnthusiasm");
    SerializeInt(ar, &StartingFear, "StartingFear");
    if (ZQInVersion(zqVersion, kVersionGraffitiDay))
        SerializeInt(ar, &DayOfLastGraffiti, "DayOfLastGraffiti");
    if (ZQInVersion(zqVersion, kVersionGraffitiedBy))
        SerializePointer<PoliticalOrg>(ar, &GraffitiedBy, "GraffitiedBy");
    SerializeInt(ar, &EconomicWellBeing, "EconomicWellBeing");
    SerializeInt(ar, &Health, "Health");
    SerializeInt(ar, &Literacy, "Literacy");
    SerializeInt(ar, &Unemployment, "Unemployment");
    SerializeFloat(ar, &PercentOfPopulation, "PercentOfPopulation");
    SerializeInt(ar, &turnout, "turnout");
    SerializeString(ar, &Label3D, "Label3D");
    // SerializeRefList only clears the pointers when reading, so the old objects must be freed
    // first or they would leak. Skipped when storing and when the archive has already failed.
    if (ar.IsLoading() && ar.IsOk())
        FreeSupportLists(*this);  // reading replaces the owned lists
    model::SerializeRefList<SupportSet>(ar, SupportSets, "SupportSets");
    model::SerializeRefList<SupportSet>(ar, StartingSupportSets, "StartingSupportSets");
    model::SerializeRefList<SupportChange>(ar, SupportChanges, "SupportChanges");
    model::SerializeFloatList(ar, VoteShares, "item");
    model::SerializeRefList<Building>(ar, Buildings, "Buildings");
    model::SerializeStringList(ar, CulturalLabels, "item");
    model::SerializeIntList(ar, CulturalLabelIndices, "item");
    SerializePointer<GameData>(ar, &my_GameData, "my_GameData");
    if (ZQInVersion(zqVersion, kVersionMovementRestriction)) {
        SerializeBool(ar, &m_bMovementRestricted, "m_bMovementRestricted");
        SerializeInt(ar, &m_MvmtRestrModifier, "m_MvmtRestrModifier");
    }
    // Separate from the block above because version 2 files hold the restriction but not the group
    // behind it.
    if (ZQInVersion(zqVersion, kVersionRestrictedBy))
        SerializePointer<Group>(ar, &m_RestrictedBy, "m_RestrictedBy");
    ZQ_SERIALIZE_END(ar);
    return true;
}

// ---------------------------------------------------------------------------
// Region

Region::Region() = default;

Region::~Region() = default;

void Region::ComputeVoteShares()
{
    // A vector of derived pointers does not convert to a vector of Building pointers, so the
    // pointers are copied into a temporary one. The features themselves are not copied.
    const std::vector<Building*> places(MapFeatures.begin(), MapFeatures.end());
    ComputeVoteSharesOver(places);
}

// An alliance without a set gets 0 for every kind, fear included. Otherwise fear comes from the
// region's own value, the same for each alliance, and other kinds come from the set, truncated
// toward zero.
int32_t Region::GetSupportOfType(const std::string& alliance, int32_t kind) const
{
    const SupportSet* set = FindSet(SupportSets, alliance);
    if (!set)
        return 0;
    if (kind == model::kSupportFear)
        return Fear;
    return model::TruncToInt(set->GetSupport(kind));
}

InteractiveMapFeature* Region::FindNearestFeature(InteractiveMapFeature* from, PoliticalOrg* alliance)
{
    if (!from || !my_GameData)
        return nullptr;
    const model::INationalMap* map = my_GameData->GetNationalMap();
    if (!map)
        return nullptr;
    InteractiveMapFeature* nearest = nullptr;
    // Also the upper limit: a candidate whose time is 999999 or more is never chosen, and null is
    // returned if no other exists.
    int32_t best = model::kNever;
    // A missing feature would answer a travel time of 0 and win: candidates
    // without one, and cities whose feature has no region, are skipped.
    auto consider = [&](InteractiveMapFeature* candidate) {
        if (!candidate)
            return;
        const int32_t time = model::TruncToInt(map->GetTravelTime(from, candidate, alliance));
        // Compares whole numbers with a strict test, so on a tie the earlier candidate stays: 4.2
        // and 4.9 both count as 4. Map features are offered before cities and therefore win ties
        // against them.
        if (time < best) {
            best = time;
            nearest = candidate;
        }
    };
    for (const NationalInteractiveMapFeature* f : MapFeatures) {
        if (f)
            consider(f->nationalMapIMF);
    }
    // Without region data, cities with no region would compare equal to null and be taken as lying
    // here.
    if (nationalMapRegionData) {
        for (const CityData* city : my_GameData->Cities) {
            if (city && city->nationalMapIMF && city->nationalMapIMF->m_region == nationalMapRegionData)
                consider(city->nationalMapIMF);
        }
    }
    return nearest;
}

bool Region::Serialize(ZQArchive& ar)
{
    ZQ_SERIALIZE_BEGIN(ar, Neighborhood);
    // These members follow the complete Neighborhood part, and that order must hold for existing
    // files to load.
    model::SerializeRefList<NationalInteractiveMapFeature>(ar, MapFeatures, "MapFeatures");
    SerializePointer<CRegionData>(ar, &nationalMapRegionData, "nationalMapRegionData");
    ZQ_SERIALIZE_END(ar);
    return true;
}
