// The base of every animated city scene: its city, location, stage timer,
// day count and the life-cycle operations the city and the vignette view
// drive. CVignette (CVignette.h) is its one subclass.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "NiPoint3.h"

class AppTimer;
class CCity;
class CCityCamera;
class CCityTileInstance;
class CCityTileNeighborhood;

// A world rectangle on the ground plane.
struct CCitySceneRect {
    float minX = 0.0f;
    float maxX = 0.0f;
    float minY = 0.0f;
    float maxY = 0.0f;
};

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

    // The world rectangle of the location tile, else of the neighbourhood;
    // false when neither is set.
    bool GetLocationRect(CCitySceneRect& out) const;

    int32_t m_aSoundKey[4] = {-1, -1, -1, -1};
    CCity* m_pCity = nullptr;
    std::string m_sLocationLabel;
    NiPoint3 m_vCentre{0.0f, 0.0f, 0.0f};
    CCityTileInstance* m_pLocationTile = nullptr;
    CCityTileNeighborhood* m_pNeighborhood = nullptr;
    // The tactic that made the scene (its key; 0 for none): the play queue
    // keeps one tactic's scenes together.
    uint32_t m_pSourceTactic = 0;
    int32_t m_iOrbitBit = 0;
    int32_t m_nDaySteps = 0;
    bool m_bFinished = false;
    bool m_bTimedOut = false;
    bool m_bCloseAtEnd = false;
    float m_fStageDuration = 12.0f;
    std::unique_ptr<AppTimer> m_pStageTimer;
};
