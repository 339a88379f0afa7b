// A screen that shows a scenario's current city until the game's own
// screens exist: the scenario is loaded through the game model with the
// real cities installed, and each frame updates and draws the city.
#pragma once

#include <memory>
#include <string>

#include "AppScreen.h"

class CityMapsInstall;
class GameData;

class CityShowScreen : public AppScreen {
public:
    // NAME is a folder under the data folder's "Scenarios".
    CityShowScreen(const std::string& scenario, const std::string& dataFolder);
    ~CityShowScreen() override;

    // Loads and starts the scenario; false (the reason in GetProblem, and
    // nothing left loaded) when the name, the scenario or its city fails.
    bool Enter() override;
    // The game goes first, then the cities, so no engine object outlives
    // the application; then the screen is deleted.
    void Leave() override;
    // The current city's frame, then the screen-space scene, the cursor and
    // the frame-rate display as on the default screen.
    void Render() override;

    const std::string& GetProblem() const { return m_kProblem; }

private:
    void Unload();

    std::string m_kScenario;
    std::string m_kDataFolder;
    std::string m_kProblem;
    std::unique_ptr<CityMapsInstall> m_pInstall;
    std::unique_ptr<GameData> m_pGame;
};
