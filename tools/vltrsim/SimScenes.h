// The city scenes vltrsim plays with --scenes: the scenario's cities are
// loaded through the city maps, and after each day the play queue is
// played headless, one line per scene.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>

class CityMapsInstall;

class SimScenes {
public:
    // Installs the city maps, unless the run did: the game's start loads
    // its cities.
    SimScenes();
    // Unloads the cities it installed: the game's records must be gone by
    // then.
    ~SimScenes();
    SimScenes(const SimScenes&) = delete;
    SimScenes& operator=(const SimScenes&) = delete;

    // The end of a turn around the game's day: finished scenes go before
    // it; after it every running scene has its day step and the queue
    // plays at 30 frames a second on a virtual clock, a line per scene.
    void BeforeDay();
    void AfterDay(int32_t day, std::FILE* out);

private:
    std::unique_ptr<CityMapsInstall> m_pInstall;
};
