// The crowd tables' loaders and clears. The rows are not read yet: a table
// only remembers the folder it was loaded from.
#include "CrowdTables.h"

namespace {
struct CrowdTableState {
    std::string characters;
    std::string vehicles;
    std::string animations;
};

CrowdTableState& CrowdTables()
{
    static CrowdTableState state;
    return state;
}
} // namespace

int LoadCrowdCharacterTable(const std::string& folder)
{
    CrowdTables().characters = folder;
    return 0;
}

int LoadCrowdVehicleTable(const std::string& folder)
{
    CrowdTables().vehicles = folder;
    return 0;
}

int LoadCrowdAnimationTable(const std::string& folder)
{
    CrowdTables().animations = folder;
    return 0;
}

void ClearCrowdCharacterTable() { CrowdTables().characters.clear(); }
void ClearCrowdVehicleTable() { CrowdTables().vehicles.clear(); }
void ClearCrowdAnimationTable() { CrowdTables().animations.clear(); }

const std::string& CrowdCharacterTableFolder() { return CrowdTables().characters; }
const std::string& CrowdVehicleTableFolder() { return CrowdTables().vehicles; }
const std::string& CrowdAnimationTableFolder() { return CrowdTables().animations; }
