// The crowd tables (characters, vehicles, animated objects) the city's
// scenes draw their casts from. Each loader takes the folder its table
// lives in and answers the number of rows kept; a clear frees the table.
#pragma once

#include <string>

int LoadCrowdCharacterTable(const std::string& folder);
int LoadCrowdVehicleTable(const std::string& folder);
int LoadCrowdAnimationTable(const std::string& folder);
void ClearCrowdCharacterTable();
void ClearCrowdVehicleTable();
void ClearCrowdAnimationTable();

// The folder each table was last loaded from; empty when cleared.
const std::string& CrowdCharacterTableFolder();
const std::string& CrowdVehicleTableFolder();
const std::string& CrowdAnimationTableFolder();
