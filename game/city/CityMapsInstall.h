// Puts a city maps adapter in place as the game model's city maps and city
// cameras, and takes it away again. The game's records (its cities' map
// pointers) point into the cities the adapter makes, so the cities are
// unloaded only once those records are gone.
#pragma once

#include <memory>

#include "CityMapsAdapter.h"

class CityMapsInstall {
public:
    // Installs the adapter.
    CityMapsInstall();
    // Remove(); cities whose records are still held elsewhere stay loaded.
    ~CityMapsInstall();
    CityMapsInstall(const CityMapsInstall&) = delete;
    CityMapsInstall& operator=(const CityMapsInstall&) = delete;

    // Takes the game records that point into the cities (any type; usually
    // the game data); they are deleted before the cities unload. Replaces
    // records held before.
    void HoldRecords(std::shared_ptr<void> records);
    // Lets go of the records, removes the adapter from the model, then
    // unloads every city. False, with the adapter removed but the cities
    // left loaded, while someone else still holds the records; a later call
    // tries again. True when nothing is installed any more.
    bool Remove();
    bool IsInstalled() const { return m_bInstalled; }
    CityMapsAdapter& GetAdapter() { return m_kAdapter; }

private:
    CityMapsAdapter m_kAdapter;
    std::shared_ptr<void> m_spRecords;
    std::weak_ptr<void> m_kRecordsSeen;
    bool m_bInstalled = false;
    bool m_bCitiesLoaded = false;
};
