// The tactic the player is assembling: reset and its saved form.
#include "CTacticUnderConstruction.h"

#include "Building.h"
#include "Character.h"
#include "Group.h"
#include "Neighborhood.h"
#include "PoliticalOrg.h"
#include "Scenario.h"
#include "Tactic.h"
#include "ZQArchive.h"

// 2 changes nothing of its own.
// 3 adds selectedOptionIndex.
ZQ_IMPLEMENT_SERIAL(CTacticUnderConstruction, ZQSerializeBase, 3)

CTacticUnderConstruction::CTacticUnderConstruction() { Reset(); }

CTacticUnderConstruction::~CTacticUnderConstruction() = default;

// The constructor runs this too, so the values here must agree with the member initialisers in the
// header. An untouched plan spans one day: the four other day counts are 0 and numDaysExecution is
// 1.
void CTacticUnderConstruction::Reset()
{
    selectedCharacter = nullptr;
    selectedTacticFromMasterList = nullptr;
    // The word "None", not an empty text, stands for no choice in both names; code that tests for
    // a missing choice has to compare with it.
    selectedTactic = "None";
    selectedOption = "None";
    selectedOptionIndex = 0;
    ClearTargets();
    numDaysTravel = 0;
    numDaysPersuasion = 0;
    numDaysDelay = 0;
    numDaysPrep = 0;
    numDaysExecution = 1;
    numPeople = 0;
    numMoney = 0;
    whatToDoWhenConfronted = 0;
}

void CTacticUnderConstruction::ClearTargets()
{
    targetCharacter = nullptr;
    targetGroup = nullptr;
    targetBuilding = nullptr;
    targetAlliance = nullptr;
    targetRegion = nullptr;
    targetNeighborhood = nullptr;
    targetCity = nullptr;
}

// One sequence of calls serves saving and loading, so the order of the fields is the file format;
// a new field needs its own version test, as selectedOptionIndex has.
bool CTacticUnderConstruction::Serialize(ZQArchive& ar)
{
    ZQ_SERIALIZE_BEGIN(ar, ZQSerializeBase);
    SerializePointer(ar, &selectedCharacter, "selectedCharacter");
    SerializePointer(ar, &selectedTacticFromMasterList, "selectedTacticFromMasterList");
    SerializeString(ar, &selectedTactic, "selectedTactic");
    SerializeString(ar, &selectedOption, "selectedOption");
    // Older records have no option index: the member keeps its value.
    if (ZQInVersion(zqVersion, 3))
        SerializeInt(ar, &selectedOptionIndex, "selectedOptionIndex");
    SerializePointer(ar, &targetCharacter, "targetCharacter");
    SerializePointer(ar, &targetGroup, "targetGroup");
    SerializePointer(ar, &targetBuilding, "targetBuilding");
    SerializePointer(ar, &targetAlliance, "targetAlliance");
    SerializePointer(ar, &targetRegion, "targetRegion");
    SerializePointer(ar, &targetNeighborhood, "targetNeighborhood");
    SerializePointer(ar, &targetCity, "targetCity");
    // numDaysDelay has no field among the day counts, so a load leaves it as it was; call Reset
    // first where it must be 0.
    SerializeInt(ar, &numDaysTravel, "numDaysTravel");
    SerializeInt(ar, &numDaysPersuasion, "numDaysPersuasion");
    SerializeInt(ar, &numDaysPrep, "numDaysPrep");
    SerializeInt(ar, &numDaysExecution, "numDaysExecution");
    SerializeInt(ar, &numPeople, "numPeople");
    SerializeInt(ar, &numMoney, "numMoney");
    SerializeInt(ar, &whatToDoWhenConfronted, "whatToDoWhenConfronted");
    ZQ_SERIALIZE_END(ar);
    // The calls above are not checked one by one; a failure in any of them shows only here, so the
    // members are not to be relied on after false.
    return ar.IsOk();
}
