// The tactic the player is assembling on the tactic screens: the acting
// character, the chosen prototype and option, one target, and the planned
// days, people and money. The game holds one; it is not part of a saved game.
#pragma once

#include <cstdint>
#include <string>

#include "ZQSerialize.h"

class Building;
class Character;
class CityData;
class Group;
class Neighborhood;
class PoliticalOrg;
class Region;
class Tactic;

class CTacticUnderConstruction : public ZQSerializeBase {
    ZQ_DECLARE_SERIAL(CTacticUnderConstruction)

public:
    CTacticUnderConstruction();
    ~CTacticUnderConstruction() override;

    // Every member back to its default.
    void Reset();
    // The seven targets to null; nothing else changes.
    void ClearTargets();

    // References only; nothing here is owned.
    Character* selectedCharacter = nullptr;
    Tactic* selectedTacticFromMasterList = nullptr;  // an entry of the prototype list
    std::string selectedTactic = "None";             // its display name
    std::string selectedOption = "None";
    int32_t selectedOptionIndex = 0;
    Character* targetCharacter = nullptr;
    Group* targetGroup = nullptr;
    Building* targetBuilding = nullptr;  // a building or a national map feature
    PoliticalOrg* targetAlliance = nullptr;
    Region* targetRegion = nullptr;
    Neighborhood* targetNeighborhood = nullptr;
    CityData* targetCity = nullptr;
    int32_t numDaysTravel = 0;
    int32_t numDaysPersuasion = 0;
    int32_t numDaysDelay = 0;  // days of waiting the player asked for; not saved
    int32_t numDaysPrep = 0;
    int32_t numDaysExecution = 1;
    int32_t numPeople = 0;
    int32_t numMoney = 0;
    int32_t whatToDoWhenConfronted = 0;  // the player's choice; kept and saved only
};
