// The regime's rally: the dictator speaks from a marked place, police
// blockades and two cars guard the square and a clapping crowd, sized by
// the public's support for the regime, stands before the speaker.
#pragma once

#include <cstdint>

#include "CVignette.h"
#include "NiPoint3.h"

class CGovernmentRallyVignette : public CVignette {
public:
    CGovernmentRallyVignette();
    ~CGovernmentRallyVignette() override = default;

    // The speaker, the blockades and the parked cars, then the stage; the
    // scene closes at its end.
    void Run() override;
    // As the rally's camera.
    void PositionCamera(CCityCamera& camera) override;
    // After the first 3 s turns and zooms out slowly; a frame of 0.5 s or
    // more is ignored only during those first 3 s.
    void OrbitCamera(CCityCamera& camera, float dt) override;

    void RunSuccess() override;
    void RunFailure() override;
    // The middle of the location kept as the rally centre, then the centre
    // and heading of the speaker's marker.
    bool CanRunAtLocation() override;
    void ChooseSounds() override;

    int32_t m_iRegimeSupport = 0;
    bool m_bFemaleDictator = false;
    float m_fCameraTime = 0.0f;
    // The middle of the location's rectangle, at height 0: the barricades
    // and cars stand about it.
    NiPoint3 m_vRallyCentre{0.0f, 0.0f, 0.0f};

private:
    // The clapping crowd before the speaker.
    void SpawnClappingCrowd(int64_t count);
};
