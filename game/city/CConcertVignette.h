// The movement's concert and its aftermath, at the location's stage marker:
// a band and a cheering ring that grows with the margin, the regime's
// vehicles and units when it interfered; afterwards the empty stage with the
// crowd leaving, or cordons, arrests, casualties and a riot.
#pragma once

#include <cstdint>
#include <string>

#include "CVignette.h"


namespace model {
struct SceneRequest;
}

// The centre and heading of the location tile's first "STAGE01" marker;
// false, changing nothing, without a building location or the marker.
bool LocateAtStage(CVignette& vignette);

class CConcertVignette : public CVignette {
public:
    // Titled "Concert"; the stage lasts the base 12 s.
    CConcertVignette();
    ~CConcertVignette() override = default;

    // The band at the centre and the regime's cast, then the stage; the
    // scene closes at its end.
    void Run() override;
    // At the centre, zoom 0.2, a twelfth of a turn less the heading;
    // without a location the stage lasts 0 s.
    void PositionCamera(CCityCamera& camera) override;
    // After the first 3 s turns and zooms out slowly; a frame of 0.5 s or
    // more is ignored only during those first 3 s.
    void OrbitCamera(CCityCamera& camera, float dt) override;

    void RunSuccess() override;
    void RunFailure() override;
    void RunSuppressed() override;
    // The same scene as the suppressed stage.
    void RunRegimeViolence() override;
    void RunBothViolent() override;
    void RunMovementViolence() override;
    bool CanRunAtLocation() override;
    void ChooseSounds() override;

    std::string m_sUnitModel;
    std::string m_sVehicleA;
    std::string m_sVehicleB;
    float m_fCameraTime = 0.0f;

private:
    // The cheering ring and its five signs.
    void SpawnConcertCrowd();
    void SpawnConcertVehicles();
    void SpawnConcertActivists();
    // 25 units walking in from a ring beyond the crowd, then guarding.
    void SpawnConcertUnits();
};

class CConcertAftermathVignette : public CVignette {
public:
    // Titled "Concert Aftermath" with a placeholder caption the tactic
    // replaces; the stage lasts the base 12 s.
    CConcertAftermathVignette();
    ~CConcertAftermathVignette() override = default;

    // The empty stage at the centre and the regime's cast, then the stage;
    // the scene closes at its end.
    void Run() override;
    // The base placement, then zoom 0.4 and heading -heading - 110 degrees,
    // orbiting with bit 1.
    void PositionCamera(CCityCamera& camera) override;

    void RunSuccess() override;
    void RunSuppressed() override;
    void RunRegimeViolence() override;
    void RunBothViolent() override;
    void RunMovementViolence() override;
    bool CanRunAtLocation() override;
    void ChooseSounds() override;

    std::string m_sUnitModel;
    std::string m_sVehicleA;
    std::string m_sVehicleB;

private:
    // The stages' shared blocks (CConcertAftermathVignette.cpp).
    void AddRegimeVehicles();
    void AddPress();
    void AddAmbulance();
    // casnum x 5 bodies on one side of the stage, each on a pool of blood
    // with lethal force; nothing without casualties.
    void AddCasualties();
    void AddBystanders();
    void AddArrests();
    // The violent stages' crowd that cheers then flees, rioters and
    // rioting activists, in a sector from `inner` to `inner` + 5.
    void AddRioters(float inner);
};

// The scene-class table's factories.
CVignette* MakeConcertVignette(const model::SceneRequest& request, CVignette* predecessor);
CVignette* MakeConcertAftermathVignette(const model::SceneRequest& request, CVignette* predecessor);
