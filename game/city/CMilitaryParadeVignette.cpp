// The military parade's column, spectators, camera and sounds.
#include "CMilitaryParadeVignette.h"

#include "AgentStates.h"
#include "CCityCamera.h"
#include "CityConvoyAgent.h"
#include "CrowdSpawnParams.h"
#include "platform/crt/CrtRand.h"

namespace {
// Feeds the whole route, so soldiers, carriers and tank march at one speed and the gaps below
// hold.
constexpr float kParadeSpeed = 1.75f;
constexpr float kParadeRowGap = 2.0f;
constexpr float kParadeBlockGap = 5.0f;
// Follows a vehicle. A block gap adds to the row gap already made after a block's last row, so 2 +
// 5 = 7 there too.
constexpr float kParadeVehicleGap = 7.0f;
} // namespace

CMilitaryParadeVignette::CMilitaryParadeVignette()
{
    m_sTitle = ZqString("Military Parade");
    m_fStageDuration = 11.0f;
}

void CMilitaryParadeVignette::Run()
{
    RunAndClose();
}

bool CMilitaryParadeVignette::CanRunAtLocation()
{
    return CanRunAtSmallBuilding();
}

void CMilitaryParadeVignette::RunSuccess()
{
    // Five rear rows make 5 + 6 + 6 = 17 rows, or 85 soldiers, before dense spectators; a failure
    // has 18 rows but a density of only 1.
    Parade(5, 7);
}

void CMilitaryParadeVignette::RunFailure()
{
    Parade(6, 1);
}

void CMilitaryParadeVignette::Parade(int32_t rearRows, int32_t density)
{
    // The column is built from its tail forward: each part joins at the route's current point,
    // then AdvanceRoute moves that point on. Reordering these calls reorders the march.
    VignetteRoute route;
    BuildRoute(route, m_vCentre.x, m_vCentre.y, m_vCentre.z, kParadeSpeed, false);

    auto soldiers = [&](int32_t rows) {
        for (int32_t r = 0; r < rows; ++r) {
            CCityConvoyAgent* row = AddRouteWalker(route);
            // Five abreast, at sideways offsets -5, -2.5, 0, 2.5 and 5 from the row's one walker.
            for (int i = 0; i < 5; ++i) {
                const char* model = crt::rand() % 2 == 1 ? "Soldier 01" : "Soldier 02";
                AttachPerson(row, model, NiPoint3(static_cast<float>(i) * 2.5f - 5.0f, 0.0f, 0.0f),
                             StateGroupWalk());
            }
            AdvanceRoute(route, kParadeRowGap);
        }
    };

    soldiers(rearRows);
    AdvanceRoute(route, kParadeBlockGap);
    // Both carriers hang on one walker, 3 to either side, so they stay level.
    CCityConvoyAgent* carriers = AddRouteWalker(route);
    AttachVehicle(carriers, "APC", NiPoint3(3.0f, 0.0f, 0.0f));
    AttachVehicle(carriers, "APC", NiPoint3(-3.0f, 0.0f, 0.0f));
    AdvanceRoute(route, kParadeVehicleGap);
    soldiers(6);
    AdvanceRoute(route, kParadeBlockGap);
    m_pTankLeader = AddRouteWalker(route);
    AttachVehicle(m_pTankLeader, "Tank", NiPoint3(0.0f, 0.0f, 0.0f));
    AdvanceRoute(route, kParadeVehicleGap);
    soldiers(6);

    CrowdSpawnParams spectators;
    MakeSpawnParams(spectators);
    spectators.modelByName = false;
    spectators.modelColumn = 0;
    spectators.state = StateCheer();
    LineRoute(route, spectators, density, false);
}

void CMilitaryParadeVignette::PositionCamera(CCityCamera& camera)
{
    // Without a tank the camera keeps its place, and only zoom and heading change. The height is
    // kept in both cases.
    if (m_pTankLeader) {
        const NiPoint3 at = m_pTankLeader->GetWorldPosition();
        camera.SetPosition(at.x, at.y, camera.GetPosition().z);
    }
    camera.SetZoom(0.2f);
    camera.SetHeading(kScenePi - m_fHeading);
}

void CMilitaryParadeVignette::OrbitCamera(CCityCamera& camera, float dt)
{
    if (m_pTankLeader) {
        const NiPoint3 at = m_pTankLeader->GetWorldPosition();
        camera.SetPosition(at.x, at.y, camera.GetPosition().z);
    }
    // Tested before the frame's time is added. Over the 8 s left of the stage the zoom grows by
    // about 0.28, from 0.2 to 0.48.
    if (m_fCameraTime > 3.0f)
        camera.AddZoom(0.035f * dt);
    m_fCameraTime += dt;
}

void CMilitaryParadeVignette::ChooseSounds()
{
    if (m_bSuccess) {
        // Only the third key of a success depends on the scale.
        m_aSoundKey[0] = 524;
        m_aSoundKey[1] = 526;
        m_aSoundKey[2] = m_iScale >= 5 ? 302 : 301;
    } else {
        m_aSoundKey[0] = 525;
        m_aSoundKey[1] = 527;
        m_aSoundKey[2] = 303;
    }
}

CVignette* MakeMilitaryParadeVignette(const model::SceneRequest& /*request*/, CVignette* /*predecessor*/)
{
    return new CMilitaryParadeVignette();
}
