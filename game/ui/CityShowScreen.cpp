// The city screen: loading a scenario with its cities, the frame, and the
// leaving order.
#include "CityShowScreen.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>

#include "AppCursor.h"
#include "CCity.h"
#include "CTileLibrary.h"
#include "CityMapsInstall.h"
#include "CityRegistry.h"
#include "GameData.h"
#include "GameDataFile.h"
#include "GameNationalMap.h"
#include "ScenarioChecks.h"
#include "NiApplication.h"
#include "NiCamera.h"
#include "NiRenderer.h"
#include "NiScreenSpaceCamera.h"
#include "Scenario.h"
#include "SceneRenderHelper.h"
#include "platform/TerminalText.h"
#include "platform/win32/Path.h"

namespace {

// The difficulty the model loads a scenario at when no one has chosen.
constexpr int32_t kShowDifficulty = 3;

// Why the city shown (the game's current one) has no map: named by its
// layout's path under the data folder. The game refuses to start with a
// layout it may not or cannot read, so what is left is a city without one.
std::string NoCityReason(const GameData& game)
{
    if (game.Cities.empty())
        return "Cities.csv names no city";
    const size_t index = game.nCurrentCity >= 0 && static_cast<size_t>(game.nCurrentCity) < game.Cities.size()
                             ? static_cast<size_t>(game.nCurrentCity)
                             : 0;
    const CityData* city = game.Cities[index];
    if (!city)
        return "its city is not read";
    const std::string name = platform::QuotedName(city->Name);
    if (city->mapfilename.empty())
        return "the city " + name + " names no layout (column MapFileName of Cities.csv)";
    std::string why = "cannot be read";
    if (const auto folder = model::RealScenarioFolder(game.sScenPath))
        model::FindScenarioFile(*folder, city->mapfilename, &why);
    std::string shown = game.sScenPath + city->mapfilename;
    std::replace(shown.begin(), shown.end(), '\\', '/');
    return "the city " + name + ": its layout " + shown + " " + (why.empty() ? "cannot be read" : why);
}

}  // namespace

CityShowScreen::CityShowScreen(const std::string& scenario, const std::string& dataFolder)
    : m_kScenario(scenario), m_kDataFolder(dataFolder)
{
}

CityShowScreen::~CityShowScreen() { Unload(); }

bool CityShowScreen::Enter()
{
    if (m_kScenario.empty() || !platform::PathResolver::IsContained(m_kScenario) ||
        m_kScenario.find_first_of("/\\") != std::string::npos) {
        m_kProblem = "not a scenario name: " + m_kScenario;
        return false;
    }
    GameData::SetDataRoot(m_kDataFolder);
    model::SetNationalMapReader(&model::ReadGameNationalMap);
    CTileLibrary::Get().AddSearchFolder("CityTiles\\Default\\");
    // The city's camera draws through the application's renderer.
    SceneRenderer = NiApplication::ms_spRenderer;
    m_pInstall = std::make_unique<CityMapsInstall>();

    const std::string path = "Scenarios\\" + m_kScenario + "\\Scenario.csv";
    auto caller = std::make_unique<GameData>();
    // Read as the game's own scenario is, so that its pictures are found in
    // its folder (GUI\Images) before the game folder's.
    std::optional<GameBodyReadScope> reading(std::in_place, caller.get());
    GameData* loaded = caller->LoadGame(path, kShowDifficulty);
    reading.reset();
    if (!loaded) {
        m_kProblem = "cannot load the scenario " + m_kScenario;
        Unload();
        return false;
    }
    if (loaded == caller.get())
        m_pGame = std::move(caller);
    else
        m_pGame.reset(loaded);
    caller.reset();
    GameData::SetCurrent(m_pGame.get());
    std::string why;
    if (!m_pGame->CanStart(&why)) {
        m_kProblem = "the scenario " + m_kScenario + " cannot start: " + why;
        Unload();
        return false;
    }
    // Starting sets up the cities: created, loaded and the current one
    // selected.
    reading.emplace(m_pGame.get());
    m_pGame->Start();
    reading.reset();
    if (!GetCurrentCity() || GetCurrentCity()->GetErrorCode() != 0) {
        m_kProblem = "the scenario " + m_kScenario + " has no city that loads: " + NoCityReason(*m_pGame);
        Unload();
        return false;
    }
    return true;
}

void CityShowScreen::Unload()
{
    if (m_pGame) {
        if (GameData::GetCurrent() == m_pGame.get())
            GameData::SetCurrent(nullptr);
        m_pGame.reset();
    }
    if (m_pInstall) {
        m_pInstall->Remove();
        m_pInstall.reset();
    }
    CTileLibrary::Get().Clear();
    CurrentSceneCamera = nullptr;
    SceneRenderer = nullptr;
}

void CityShowScreen::Leave()
{
    Unload();
    AppScreen::Leave();
}

void CityShowScreen::Render()
{
    NiApplication* app = NiApplication::GetApplication();
    CCity* city = GetCurrentCity();
    if (city && CurrentSceneCamera) {
        city->Update(app ? app->m_fLastFrameTime : 0.0f);
        CurrentSceneCamera->ClearViewport(NI_CLEAR_COLOR | NI_CLEAR_DEPTH);
        city->Render();
    }
    {
        NiPointer<NiScreenSpaceCamera> camera = NiApplication::ms_spScreenSpaceCamera;
        if (camera) {
            camera->ClearViewport(NI_CLEAR_DEPTH);
            camera->RenderScene();
        }
    }
    if (AppCursor* cursor = AppCursor::GetCurrent())
        cursor->Draw();
    if (app)
        app->UpdateFrameRateText();
    if (NiPointer<NiCamera> camera = NiApplication::ms_spCamera)
        camera->DisplayFrame();
}
