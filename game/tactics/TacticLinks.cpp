// Tactics' links into the model: references in files, the alliance's
// purse, the AI's target pick, and starting and stopping city scenes.
#include "TacticLinks.h"

#include "AIController.h"
#include "Building.h"
#include "Character.h"
#include "GameData.h"
#include "Group.h"
#include "Neighborhood.h"
#include "PoliticalOrg.h"
#include "Scenario.h"
#include "Tactic.h"
#include "ZQArchive.h"

namespace tactic_links {

// Gives tactics their access to the rest of the model: typed object references through an archive,
// checks of what an alliance or the regime can pay, and the start and stop of city scenes. The
// SerializeRef overloads hand on the result of SerializePointer, so callers need just the forward
// declarations in the header. A scene start goes from the city to its map as a scene player and
// ends in StartWith. No state is held here: the caller keeps the scene handle and passes it back
// to stop the scene.
bool SerializeRef(ZQArchive& ar, Character** member, std::string_view name)
{
    return SerializePointer(ar, member, name);
}

bool SerializeRef(ZQArchive& ar, Group** member, std::string_view name)
{
    return SerializePointer(ar, member, name);
}

bool SerializeRef(ZQArchive& ar, Building** member, std::string_view name)
{
    return SerializePointer(ar, member, name);
}

bool SerializeRef(ZQArchive& ar, Region** member, std::string_view name)
{
    return SerializePointer(ar, member, name);
}

bool SerializeRef(ZQArchive& ar, Neighborhood** member, std::string_view name)
{
    return SerializePointer(ar, member, name);
}

bool SerializeRef(ZQArchive& ar, CityData** member, std::string_view name)
{
    return SerializePointer(ar, member, name);
}

bool SerializeRef(ZQArchive& ar, GameData** member, std::string_view name)
{
    return SerializePointer(ar, member, name);
}

bool SerializeRef(ZQArchive& ar, PoliticalOrg** member, std::string_view name)
{
    return SerializePointer(ar, member, name);
}

bool SerializeRef(ZQArchive& ar, Tactic** member, std::string_view name)
{
    return SerializePointer(ar, member, name);
}

bool CanAllianceAfford(const Tactic& tactic)
{
    const PoliticalOrg* alliance = tactic.my_Alliance;
    if (!alliance)
        return true;
    // Equality is enough and both resources must suffice: 100 money covers an allocation of 100
    // but not 101.
    return alliance->Resources_Money >= tactic.Allocated_Money &&
           alliance->Resources_Manpower >= tactic.Allocated_Manpower;
}

bool CanRegimeAfford(const Tactic& tactic)
{
    GameData* game = tactic.my_GameData;
    if (!game || !game->RegimeAI)
        return false;
    const AIController* ai = game->RegimeAI;
    // The AI's own regime; the game's when the AI was not linked to one.
    const PoliticalOrg* regime = ai->my_Regime ? ai->my_Regime : game->GetRegimeOrg();
    if (!regime)
        return false;
    // 64-bit sums: resources and buffers come from files and scripts.
    const int64_t money = static_cast<int64_t>(regime->Resources_Money) - ai->moneyBuffer;
    const int64_t manpower = static_cast<int64_t>(regime->Resources_Manpower) - ai->manpowerBuffer;
    // With 500 money and a buffer of 200, an allocation of 300 passes and one of 301 fails.
    return money >= tactic.Allocated_Money && manpower >= tactic.Allocated_Manpower;
}

int32_t ChooseAITarget(Tactic& tactic)
{
    GameData* game = tactic.my_GameData;
    if (!game || !game->RegimeAI)
        return 0;
    // The tactic serves only to reach the game; nothing of it is passed to the AI.
    return game->RegimeAI->ChooseTarget();
}

bool IsMovementAlliance(const Tactic& tactic)
{
    if (!tactic.my_Alliance || !tactic.my_GameData)
        return false;
    // Compared by name, while IsMovementTactic in the life cycle code compares the organisation
    // pointers.
    return tactic.my_Alliance->Name == tactic.my_GameData->MovementName;
}

namespace {

// The cast yields null both for a city without a map and for a map that does not implement the
// scene interface, so callers need a single null test.
model::ICityScenePlayer* ScenePlayerOf(const CityData* city)
{
    return city ? dynamic_cast<model::ICityScenePlayer*>(city->m_pCityMap) : nullptr;
}

// The scene player of the building's loaded city; null when there is none.
model::ICityScenePlayer* ScenePlayerAt(const Tactic& tactic, const Building* building)
{
    const GameData* game = tactic.my_GameData;
    if (!game || !building)
        return nullptr;
    return ScenePlayerOf(game->FindCity(building->CityName));
}

bool StartWith(const Tactic& tactic, model::ICityScenePlayer* player, const model::SceneRequest& scene,
               model::SceneHandle& handle)
{
    // Cleared before any check, so a handle the caller still held is lost here; stop the old scene
    // before starting another into the same variable.
    handle = 0;
    if (!tactic.my_GameData || !tactic.my_GameData->bVignettesEnabled)
        return false;
    if (!player || !player->StartVignette(scene, handle)) {
        // Cleared again because the player may have written to it before failing.
        handle = 0;
        return false;
    }
    return true;
}

}  // namespace

bool StartScene(const Tactic& tactic, const Building* building, const model::SceneRequest& scene,
                model::SceneHandle& handle)
{
    return StartWith(tactic, ScenePlayerAt(tactic, building), scene, handle);
}

bool StartSceneInCity(const Tactic& tactic, const CityData* city, const model::SceneRequest& scene,
                      model::SceneHandle& handle)
{
    return StartWith(tactic, ScenePlayerOf(city), scene, handle);
}

// Takes the handle by value, so the caller's copy stays set and must be cleared there. The
// vignette switch is not consulted, so a running scene can still be ended after vignettes are
// turned off.
void StopScene(const Tactic& tactic, const Building* building, model::SceneHandle handle)
{
    if (handle == 0)
        return;
    if (model::ICityScenePlayer* player = ScenePlayerAt(tactic, building))
        player->StopVignette(handle);
}

}  // namespace tactic_links
