// The process-wide list of a scenario's cities, in creation order, and the
// current one. Cities are created and loaded on the loading thread, which
// hands the list over when it ends; everything else runs on the main thread.
// The list has no lock.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ZQString.h"

class CCity;

// Told while a city loads: code 3 while its layout is read, 4 while its
// scene is built.
using CityLoadProgressHook = void (*)(int* code, const ZqString* name);
void SetCityLoadProgressHook(CityLoadProgressHook hook);
CityLoadProgressHook GetCityLoadProgressHook();

// The folders LoadAllCities hands the crowd table loaders.
void SetCrowdFolders(const std::string& characters, const std::string& vehicles, const std::string& animations);

// A new city at the end of the list (its index is its position).
CCity* CreateCity(const ZqString& name, const std::string& layoutFile, const std::string& folder);
// Installs the city model hook, loads the crowd tables, then loads every
// city and builds the scene of those that loaded; frees the tile
// definitions' cell grids afterwards. Answers how many loaded. Without
// `scenes` only the layouts load (the game reads its buildings'
// neighbourhoods from them): no crowd, camera or scene, at a third of the
// memory.
int32_t LoadAllCities(bool scenes = true);
// Deletes the cities, the object templates, the crowd tables and the tile
// definitions.
void DeleteAllCities();
// DeleteAllCities, the vignettes, and the model hook removed.
void UnloadAllCities();
// False, changing nothing, for an index out of range or a city without a
// camera (it never loaded or was released).
bool SelectCityByIndex(uint32_t index);
// The city's position, made current; -1 (nothing changed) for a city not in
// the list or without a camera.
int32_t SelectCity(const CCity* city);
void SetHiddenDetailMaskAllCities(int32_t mask);

uint32_t GetCurrentCityIndex();
// Null when the list is empty.
CCity* GetCurrentCity();
const std::vector<CCity*>& GetCities();
