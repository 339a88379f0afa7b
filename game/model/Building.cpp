// A building's state (disruption, destruction, repair, its groups), its look
// in the city view, and its saved form.
#include "Building.h"

#include <algorithm>
#include <cstdint>

#include "GameData.h"
#include "Group.h"
#include "InteractiveMapFeature.h"
#include "ModelServices.h"
#include "ModelTypes.h"
#include "Neighborhood.h"
#include "PoliticalOrg.h"
#include "Scenario.h"
#include "SupportSet.h"
#include "platform/crt/CrtRand.h"

// 2 adds Confiscated.
// 3 adds OriginalEconomicSig.
// 4 adds m_resilience.
// 5 drops usingBuiGui.
// 6 changes nothing of the building's own.
// 7 adds IsIndirectlyDisrupted.
// National map features are saved with this serialiser and version.
ZQ_IMPLEMENT_SERIAL(Building, ZQSerializeBase, 7)

Building::Building() = default;

// SmokeEffects holds bare pointers that the vector would not delete, so the smoke has to be taken
// out of the city scenes before the members go.
Building::~Building()
{
    StopSmokeEffects();
    ImageTexture = nullptr;  // m_image gives the use back
}

// ---------------------------------------------------------------------------
// State

void Building::SetDisrupted(int32_t date, PoliticalOrg* alliance)
{
    // The first disruption wins: a second one, or one on a destroyed building, changes neither the
    // date nor the alliance.
    if (IsDisrupted || IsDestroyed)
        return;
    IsDisrupted = true;
    DisruptionStartDate = date;
    DisruptingAlliance = alliance;
}

void Building::Destroy(int32_t date, PoliticalOrg* alliance)
{
    // Keeps the losses of ApplyDestructionEffects from being taken twice. A building that is
    // merely disrupted passes, and the date and alliance of the destruction replace those of the
    // disruption.
    if (IsDestroyed)
        return;
    DisruptionStartDate = date;
    IsDestroyed = true;
    DisruptingAlliance = alliance;
    ApplyDestructionEffects(alliance);
}

void Building::ClearDisruption()
{
    IsDisrupted = false;
    DisruptingAlliance = nullptr;
}

void Building::Repair()
{
    // Brings back the full weight that ApplyDestructionEffects halved. The well-being, fear,
    // enthusiasm and support changed by the destruction are not restored.
    EconomicSig = OriginalEconomicSig;
    IsDestroyed = false;
    DisruptingAlliance = nullptr;
    // Sets state 0 directly, the same state that ShowIntactModel sets.
    if (model::ICityGrid* grid = FindTileGrid())
        grid->SetBuildingState(Label3D, 0);
}

// A derived class may answer otherwise. CMessageSystem::GetLocationText takes CityName from a
// target building only on true, and on false can go by its nationalMapIMF instead.
bool Building::IsCityBuilding() const { return true; }

bool Building::RollResilience() const
{
    // The draw is 0 to 99. With resilience 5 the limit is 50, so draws 0 to 49 succeed; at 10 or
    // more none does, at 0 or less each does. The product is taken in 64 bits so that an extreme
    // value cannot overflow.
    const int32_t draw = crt::rand() % 100;
    // Resilience read from a file is not limited.
    return draw < 100 - 10 * static_cast<int64_t>(m_resilience);
}

bool Building::ContainsGroup(const Group* group) const
{
    // Compares pointers, so it is the same Group object that counts, not an equal one.
    return std::find(PresentGroups.begin(), PresentGroups.end(), group) != PresentGroups.end();
}

bool Building::HasGroupOfAlliance(const PoliticalOrg* alliance) const
{
    for (const Group* g : PresentGroups) {
        // A null alliance matches groups that have no allegiance.
        if (g && g->Allegiance == alliance)
            return true;
    }
    return false;
}

void Building::ApplyDestructionEffects(PoliticalOrg* alliance)
{
    // The largest loss of a single group, cut to whole points. It decides below whether there is
    // news at all and how hard it hits.
    int32_t maxLoss = 0;
    if (my_GameData) {
        for (Group* g : my_GameData->Groups) {
            if (!g || !ContainsGroup(g))
                continue;
            // The group's whole economic base: the present weight of the buildings it uses, summed
            // in 64 bits. A sum of 0 is skipped, as it is the divisor of the loss.
            int64_t total = 0;
            for (const Building* b : g->Buildings) {
                if (b)
                    total += b->EconomicSig;
            }
            if (total == 0)
                continue;
            // Half of this building's original share in the group's base, applied to its
            // well-being. With an original weight of 10, a total of 40 and a well-being of 80 the
            // loss is 10 * 0.5 / 40 * 80 = 10, which leaves 70.
            const float loss = static_cast<float>(OriginalEconomicSig * 0.5 / static_cast<double>(total) *
                                                  g->EconWellBeing);
            if (static_cast<float>(maxLoss) < loss)
                maxLoss = model::TruncToInt(loss);
            const int32_t left = model::TruncToInt(static_cast<float>(g->EconWellBeing) - loss);
            g->EconWellBeing = left < 0 ? 0 : left;
            g->IncFear(model::TruncToInt(loss));
            g->IncEnthusiasm(model::TruncToInt(-loss));
            if (alliance) {
                g->IncSupportLevel(alliance->Name, model::kSupportMoney, model::TruncToInt(-loss), true);
                g->IncSupportLevel(alliance->Name, model::kSupportLegitimacy, model::TruncToInt(-loss), true);
            }
        }
    }

    // Halved only after the loop, since the totals above read EconomicSig and may include this
    // building. Working from the original weight keeps the result the same however often it is
    // done; 11 becomes 5.
    EconomicSig = OriginalEconomicSig / 2;

    // Losses below one whole point leave maxLoss at 0, and then no media draw is made.
    if (maxLoss == 0 || !my_GameData)
        return;
    // The news spreads through the media.
    for (const Group* media : my_GameData->MediaGroups) {
        if (!media)
            continue;
        // Each media group draws for itself. An influence of 7 gives a limit of 35, so draws 0 to
        // 34 spread the news; from 20 on it is certain.
        const int32_t draw = crt::rand() % 100;
        if (static_cast<int64_t>(draw) >= 5 * static_cast<int64_t>(media->GenPopInfluence))
            continue;
        // Goes by the media group's own buildings, not by this one. A place that holds two of them
        // takes the effect twice.
        for (const Building* b : media->Buildings) {
            if (!b)
                continue;
            // Location is looked up first as a neighborhood and then as a region; a building with
            // neither is passed over.
            Neighborhood* place = my_GameData->FindNeighborhood(b->Location);
            if (!place)
                place = my_GameData->FindRegion(b->Location);
            if (!place)
                continue;
            place->IncFear(maxLoss);
            place->IncEnthusiasm(-maxLoss);
            if (alliance)
                place->IncSupport(alliance->Name, -maxLoss);
        }
    }
}

// ---------------------------------------------------------------------------
// The city view

model::ICityGrid* Building::FindTileGrid() const
{
    // The view methods below all come through here, so in the editor or without a city map they do
    // nothing.
    if (model::IsEditorFlavour() || !my_GameData)
        return nullptr;
    const CityData* city = my_GameData->FindCity(CityName);
    if (!city || !city->m_pCityMap)
        return nullptr;
    return city->m_pCityMap->HasBuilding(Label3D) ? city->m_pCityMap : nullptr;
}

void Building::ShowDamagedModel()
{
    // A destroyed building keeps its tile state: neither this nor ShowIntactModel touches it until
    // Repair has cleared the flag.
    if (IsDestroyed)
        return;
    if (model::ICityGrid* grid = FindTileGrid())
        grid->SetBuildingState(Label3D, 1);
}

void Building::ShowIntactModel()
{
    if (IsDestroyed)
        return;
    if (model::ICityGrid* grid = FindTileGrid())
        grid->SetBuildingState(Label3D, 0);
}

void Building::ShowGraffiti(bool show)
{
    if (model::ICityGrid* grid = FindTileGrid())
        grid->ShowBuildingGraffiti(Label3D, show);
}

Neighborhood* Building::GetNeighborhood()
{
    // A grid is found only when my_GameData is set, which the last line of this method relies on.
    const model::ICityGrid* grid = FindTileGrid();
    if (!grid)
        return nullptr;
    const std::string label = grid->BuildingNeighborhoodLabel(Label3D);
    if (label.empty())
        return nullptr;
    return my_GameData->FindNeighborhoodByLabel(CityName, label);
}

bool Building::StartSmokeEffects()
{
    model::ICityGrid* grid = FindTileGrid();
    model::ICityScenes* scenes = model::GetCityScenes();
    if (!grid || !scenes)
        return false;
    static const char* const kVariants[] = {"01", "02", "03"};
    bool created = false;
    // One smoke object is made for each marker the grid reports, with one of three variants drawn
    // for each, such as "BuildingSmokeLow02" for a draw of 1.
    for (const model::SceneMarker& marker : grid->FindBuildingMarkers(Label3D, "EFFECT01")) {
        const int32_t variant = crt::rand() % 3;
        void* smoke = scenes->CreateAnimatedObject(grid, std::string("BuildingSmokeLow") + kVariants[variant]);
        if (!smoke)
            continue;
        // Objects face the opposite way round the vertical axis.
        scenes->PlaceAnimatedObject(smoke, -marker.heading, marker.x, marker.y, marker.z);
        // Kept so that StopSmokeEffects can delete it. The list is added to, not replaced, so
        // smoke from an earlier call stays in it.
        SmokeEffects.push_back(smoke);
        created = true;
    }
    return created;
}

void Building::StopSmokeEffects()
{
    // Without city scenes the pointers are just dropped. Clearing the list in both cases means a
    // second call, such as the destructor's, deletes nothing twice.
    if (model::ICityScenes* scenes = model::GetCityScenes()) {
        for (void* smoke : SmokeEffects)
            scenes->DeleteAnimatedObject(smoke);
    }
    SmokeEffects.clear();
}

// ---------------------------------------------------------------------------
// File form

bool Building::Serialize(ZQArchive& ar)
{
    ZQ_SERIALIZE_BEGIN(ar, ZQSerializeBase);
    // The order of the calls is the file layout, and the same calls read and write it, so a new
    // field needs its own version test. Resilience stands ahead of the name although it came
    // later. A new object read from a file before version 4 keeps the default of 5.
    if (ZQInVersion(zqVersion, kVersionResilience))
        SerializeInt(ar, &m_resilience, "m_resilience");
    SerializeString(ar, &Name, "Name");
    SerializeString(ar, &Description, "Description");
    SerializeString(ar, &ShortName, "ShortName");
    SerializeString(ar, &CityName, "CityName");
    SerializeString(ar, &Acronym, "Acronym");
    SerializeString(ar, &CharacterPresent, "CharacterPresent");
    SerializeInt(ar, &Category, "count");
    SerializeString(ar, &GroupPresent, "GroupPresent");
    SerializeString(ar, &Location, "Location");
    SerializeInt(ar, &EconomicSig, "EconomicSig");
    if (ZQInVersion(zqVersion, kVersionOriginalSig))
        SerializeInt(ar, &OriginalEconomicSig, "OriginalEconomicSig");
    SerializeInt(ar, &BuildingID, "BuildingID");
    SerializeBool(ar, &IsDisrupted, "IsDisrupted");
    SerializeBool(ar, &IsDestroyed, "IsDestroyed");
    SerializeBool(ar, &bUnderAttack, "bUnderAttack");
    SerializeInt(ar, &ProtectionLevel, "ProtectionLevel");
    SerializeString(ar, &ImageFilename, "ImageFilename");
    // Files up to version 4 hold this flag, and it must still be read there to keep the fields
    // after it in step.
    if (ZQInVersion(zqVersion, 0, kLastVersionBuiGui))
        SerializeBool(ar, &usingBuiGui, "usingBuiGui");
    // The file holds only the picture's name, so the texture is fetched once that name has been
    // read, and not after a failed read.
    if (ar.IsLoading() && ar.IsOk())
        ImageTexture = m_image.Acquire(ImageFilename);
    SerializePointer<Neighborhood>(ar, &InNeighborhood, "InNeighborhood");
    SerializeString(ar, &Label3D, "Label3D");
    SerializePointer<InteractiveMapFeature>(ar, &nationalMapIMF, "nationalMapIMF");
    SerializeInt(ar, &DisruptionStartDate, "DisruptionStartDate");
    SerializeInt(ar, &DisruptionPenalty, "DisruptionPenalty");
    SerializeInt(ar, &maxPenalty, "maxPenalty");
    SerializePointer<PoliticalOrg>(ar, &DisruptingAlliance, "DisruptingAlliance");
    if (ZQInVersion(zqVersion, kVersionIndirectDisruption))
        SerializeBool(ar, &IsIndirectlyDisrupted, "IsIndirectlyDisrupted");
    model::SerializeRefList<Group>(ar, PresentGroups, "PresentGroups");
    if (ZQInVersion(zqVersion, kVersionConfiscated))
        SerializeBool(ar, &Confiscated, "Confiscated");
    SerializePointer<GameData>(ar, &my_GameData, "my_GameData");
    ZQ_SERIALIZE_END(ar);
    return true;
}
