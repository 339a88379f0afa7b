// The base of every animated city scene: its city, location, stage timer,
// day count and the life-cycle operations the city and the vignette view
// drive. CVignette (CVignette.h) is its one subclass.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "ModelServices.h"
#include "NiPoint3.h"
#include "ZQString.h"

class AppTimer;
class CCity;
class CCityCamera;
class CCityTileGrid;
class CCityTileInstance;
class CCityTileNeighborhood;

// Whole degrees to radians, and the half turn, as the camera placement uses
// them.
inline constexpr float kSceneDegree = 0.017453292f;
inline constexpr float kScenePi = 3.14159265f;

// A world rectangle on the ground plane.
struct CCitySceneRect {
    float minX = 0.0f;
    float maxX = 0.0f;
    float minY = 0.0f;
    float maxY = 0.0f;
};

// The four sound keys, in this order.
enum CitySceneSound : int32_t {
    SCENE_SOUND_TITLE_1 = 0, // started with the title card
    SCENE_SOUND_SCENE_1 = 1, // replaces title sound 1 when the scene starts
    SCENE_SOUND_TITLE_2 = 2,
    SCENE_SOUND_SCENE_2 = 3,
};

// The neighbourhood a name's index selects: the grid's entry (null past the
// end), or `current` for a negative index (no such name).
CCityTileNeighborhood* SceneNeighborhoodAt(const CCityTileGrid& grid, int32_t index, CCityTileNeighborhood* current);

class CCityScene {
public:
    // Sound keys -1, no city, day count 0, flags clear, a 12 s stage and a
    // new stage timer (the high-resolution one when the machine has it).
    CCityScene();
    virtual ~CCityScene();
    CCityScene(const CCityScene&) = delete;
    CCityScene& operator=(const CCityScene&) = delete;

    virtual bool Start() { return true; }
    virtual void Run() {}
    // The stage timer counts from 0 again.
    virtual void RestartTimer();
    // Looks at the label's rectangle from a random side; without one the
    // stage lasts 0 s, so the first timer check ends it.
    virtual void PositionCamera(CCityCamera& camera);
    // The per-frame hook of a running scene.
    virtual void Tick(float /*dt*/) {}
    // Sets the timed-out flag once the timer reaches the stage duration.
    virtual void CheckTimer(float dt);
    // Turns the camera 0.1 rad per second, the way the orbit bit says.
    virtual void OrbitCamera(CCityCamera& camera, float dt);
    virtual void DayStep() {}
    virtual void PurgeStep() {}
    // Pauses the stage timer.
    virtual void End();
    // Takes the other scene's place (name, label, city, tile and
    // neighbourhood): true when that place is a playable one. Null: false,
    // nothing changes.
    virtual bool CopyLocation(const CCityScene* other);
    // The tile of a random marker of that name in the city, or (without a
    // city) in any loaded city, which then becomes the scene's city. False,
    // nothing changed, when no such marker exists.
    virtual bool PlaceAtRandomMarker(const std::string& marker, CCity* city);
    // Stores the place and resolves the label: a building's tile first,
    // else the neighbourhood of that name.
    virtual void SetLocation(const ZqString& name, const std::string& label, CCity* city);
    // Before its first day it only asks End to clear up; later the scene
    // is finished.
    virtual void Dismiss();

    // The world rectangle of the location tile, else of the neighbourhood;
    // false when neither is set.
    bool GetLocationRect(CCitySceneRect& out) const;
    // The rectangle of the building with that label, else of the
    // neighbourhood of that name; false without either (or a city).
    bool GetRectByName(const std::string& label, CCitySceneRect& out) const;

    int32_t m_aSoundKey[4] = {-1, -1, -1, -1};
    CCity* m_pCity = nullptr;
    ZqString m_sTitle;
    ZqString m_sLocationName;
    // Shown on the title card instead of the title when not empty.
    ZqString m_sCaption;
    std::string m_sLocationLabel;
    NiPoint3 m_vCentre{0.0f, 0.0f, 0.0f};
    CCityTileInstance* m_pLocationTile = nullptr;
    CCityTileNeighborhood* m_pNeighborhood = nullptr;
    // The tactic that made the scene (its key; 0 for none): the play queue
    // keeps one tactic's scenes together.
    uint32_t m_pSourceTactic = 0;
    // The name tactics keep instead of a pointer; 0 for a scene started
    // by other means.
    model::SceneHandle m_uHandle = 0;
    int32_t m_iOrbitBit = 0;
    int32_t m_nDaySteps = 0;
    bool m_bFinished = false;
    bool m_bTimedOut = false;
    bool m_bCloseAtEnd = false;
    float m_fStageDuration = 12.0f;
    std::unique_ptr<AppTimer> m_pStageTimer;
};
