// Where the tactics touch the model records: typed references in files and
// the few base operations that read the game, its alliances and its AI, and
// the city scenes they start.
#pragma once

#include <cstdint>
#include <string_view>

#include "ModelServices.h"

class AIController;
class Building;
class Character;
class CityData;
class GameData;
class Group;
class Neighborhood;
class PoliticalOrg;
class Region;
class Tactic;
class ZQArchive;

namespace tactic_links {

// Object references through the archive; a record of another class fails the read.
bool SerializeRef(ZQArchive& ar, Character** member, std::string_view name);
bool SerializeRef(ZQArchive& ar, Group** member, std::string_view name);
bool SerializeRef(ZQArchive& ar, Building** member, std::string_view name);
bool SerializeRef(ZQArchive& ar, Region** member, std::string_view name);
bool SerializeRef(ZQArchive& ar, Neighborhood** member, std::string_view name);
bool SerializeRef(ZQArchive& ar, CityData** member, std::string_view name);
bool SerializeRef(ZQArchive& ar, GameData** member, std::string_view name);
bool SerializeRef(ZQArchive& ar, PoliticalOrg** member, std::string_view name);
// A tactic of any class.
bool SerializeRef(ZQArchive& ar, Tactic** member, std::string_view name);

// True without an alliance, else when it holds the allocated money and manpower.
bool CanAllianceAfford(const Tactic& tactic);
// The regime's resources less the AI's buffers cover the allocation; false
// without a game, regime AI or regime.
bool CanRegimeAfford(const Tactic& tactic);
// The regime AI's target choice for its current tactic; 0 without an AI.
int32_t ChooseAITarget(Tactic& tactic);
// The tactic's alliance is the movement (by name); false without one.
bool IsMovementAlliance(const Tactic& tactic);

// --- City scenes. A tactic keeps the handle of a scene it started, never
// the scene itself.
// Starts the scene in the loaded city of the building: false (nothing kept)
// while the game's vignettes are off, without a loaded city whose grid plays
// scenes, or when the grid cannot place or start it.
bool StartScene(const Tactic& tactic, const Building* building, const model::SceneRequest& scene,
                model::SceneHandle& handle);
// Ends a scene started at the building; nothing for handle 0 or an unloaded city.
void StopScene(const Tactic& tactic, const Building* building, model::SceneHandle handle);
// Starts the scene in that loaded city, as StartScene does for a building's.
bool StartSceneInCity(const Tactic& tactic, const CityData* city, const model::SceneRequest& scene,
                      model::SceneHandle& handle);

}  // namespace tactic_links
