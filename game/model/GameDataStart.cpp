// Starting a game that was just loaded or built: rule tables, the national
// map and the city maps, the links between them and the model, the regime
// AI, the script variables and the main script's "Start". Also the scripts
// of a game read from a file, loaded once the whole file is read.
#include <cstdint>

#include "Building.h"
#include "GameData.h"
#include "ScriptGame.h"
#include "ModelServices.h"
#include "Neighborhood.h"
#include "Phase.h"
#include "PoliticalOrg.h"
#include "Scenario.h"
#include "ScriptHost.h"
#include "StringTable.h"
#include "Tactic.h"

namespace {

// Days a disruption lasts per point of economic significance before the
// building shows its damage, and days a destroyed building smokes.
constexpr int32_t kDaysPerDamagePoint = 7;
constexpr int32_t kSmokeDays = 14;
constexpr int32_t kGraffitiDays = 21;
constexpr int32_t kTileDestroyed = 2;

}  // namespace

void GameData::SettleScenarioPath()
{
    if (sScenPath.empty())
        sScenPath = "Scenarios\\" + Title + "\\";
}

void GameData::LoadScripts()
{
    LoadMainScript();
    LoadVictoryConditionScripts();
    LoadObjectiveScripts();
}

void GameData::Start()
{
    // A scenario file carries no folder; the shared tables lie above the
    // scenario's folder, so it is settled before anything is read.
    SettleScenarioPath();
    LoadTacticTablesIfChanged(sScenPath + "..\\");
    for (Tactic* prototype : TacticPrototypes) {
        if (!prototype)
            continue;
        const auto entry = AllowedTactics.find(prototype->DisplayName);
        if (entry != AllowedTactics.end())
            prototype->bAllowedInThisScenario = entry->second;
    }

    LoadNationalMap();
    SetUpCities();
    LinkMapObjects(false);
    ComputeMaxPenalties();
    if (!RegimeAI)
        CreateRegimeAI();
    RefreshCityEffects();
    if (!stringTable)
        stringTable = new StringTable();
    for (size_t i = 0; i < PoliticalOrgs.size(); ++i) {
        if (PoliticalOrg* org = PoliticalOrgs[i])
            org->RecomputeAverages();
    }
    LoadAITacticWeights(AIWeightColumn);

    // Cleared before the call: whatever the script does, a started game
    // never runs "Start" again. It runs while the game is being set up, so a
    // script that loops there is stopped like one that loops while loading.
    const bool runStart = m_bNewGame && bScriptLoaded;
    m_bNewGame = false;
    if (runStart) {
        // "Start" runs on the loading thread: its reports wait.
        ScriptReportQueueScope queued;
        MainScript->CallFunction("Start");
    }
    if (GetCurrent() == this)
        SetCurrent(this);  // sets the alive flag
}

void GameData::SetUpCities()
{
    model::ICityMaps* maps = model::GetCityMaps();
    if (!maps)
        return;
    for (CityData* city : Cities) {
        if (city)
            city->m_pCityMap = maps->CreateCity(city->Name, city->mapfilename, sScenPath);
    }
    maps->LoadAllCities();
    for (CityData* city : Cities) {
        if (!city || !city->m_bCamSet || !city->m_pCityMap)
            continue;
        model::CityCamera camera;
        camera.x = city->m_fCamX;
        camera.y = city->m_fCamY;
        camera.z = city->m_fCamZ;
        camera.yaw = city->m_fCamYaw;
        camera.pitch = city->m_fCamPitch;
        camera.zoom = city->m_fCamZoom;
        maps->SetCamera(city->m_pCityMap, camera);
    }
    maps->SelectCityByIndex(nCurrentCity);
}

void GameData::RefreshCityEffects()
{
    const int64_t today = DayCount;
    // Graffiti fades after 21 days less the neighbourhood's well-being.
    for (const Neighborhood* n : Neighborhoods) {
        if (!n)
            continue;
        const CityData* city = FindCity(n->CityName);
        model::ICityGrid* grid = city ? city->m_pCityMap : nullptr;
        if (!grid || grid->FindNeighborhoodIndex(n->Label3D) < 0)
            continue;
        grid->SetNeighborhoodTileState(n->Label3D, n->Unemployment == 0 || n->Unemployment == -2 ? 1 : 0);
        const bool fresh = n->DayOfLastGraffiti != 0 &&
                           today - n->DayOfLastGraffiti < kGraffitiDays - static_cast<int64_t>(n->EconomicWellBeing);
        void* texture = fresh && n->GraffitiedBy ? n->GraffitiedBy->ImageTextureGraffiti : nullptr;
        grid->SetNeighborhoodGraffiti(n->Label3D, texture, fresh);
    }
    // Smoke needs the city scenes, which the editor has none of.
    for (Building* b : Buildings) {
        if (!b)
            continue;
        b->StopSmokeEffects();
        const int64_t since = today - b->DisruptionStartDate;
        if (b->IsDisrupted && since / kDaysPerDamagePoint >= b->EconomicSig)
            b->ShowDamagedModel();
        if (!b->IsDestroyed)
            continue;
        const CityData* city = FindCity(b->CityName);
        model::ICityGrid* grid = city ? city->m_pCityMap : nullptr;
        if (grid && grid->HasBuilding(b->Label3D))
            grid->SetBuildingState(b->Label3D, kTileDestroyed);
        if (since < kSmokeDays)
            b->StartSmokeEffects();
    }
}
