// The vigil's aftermath: the rally aftermath's blocks with standing people
// of distribution 7, its camera and sounds.
#include "CVigilAftermathVignette.h"

#include <cstdint>

#include "AgentStates.h"
#include "CCityCamera.h"
#include "CFuneralVignette.h"
#include "CRallyAftermathVignette.h"
#include "CRallyVignette.h"
#include "CrowdSpawnParams.h"
#include "platform/crt/CrtRand.h"

CVigilAftermathVignette::CVigilAftermathVignette(CVignette* predecessor) : CProtestAftermathVignette(predecessor)
{
    m_sTitle = ZqString("Mass Protest: Vigil Aftermath");
    m_sCaption = ZqString("Some message describing what happened goes here");
    m_fStageDuration = 10.0f;
}

bool CVigilAftermathVignette::CanRunAtLocation()
{
    // More than a test: it also sets the scene's centre and heading, and PositionCamera computes
    // from that heading.
    return CentreOnMarker("GATHERPOINT01");
}

void CVigilAftermathVignette::Run()
{
    if (!m_pCity)
        return;
    // The cast has to be chosen before the base runs the stage, since the outcome methods pass
    // these three names on to the vehicle, unit and detainee calls.
    ChooseProtestCast(*this, m_sUnitModel, m_sVehicleA, m_sVehicleB);
    CProtestAftermathVignette::Run();
}

void CVigilAftermathVignette::PositionCamera(CCityCamera& camera)
{
    CVignette::PositionCamera(camera);
    // 1.91986 radians is 110 degrees. The scene's heading is subtracted, so the camera turns
    // against it: a heading of 0.5 gives 1.41986. It must follow the base call, which places the
    // camera first.
    camera.SetHeading(1.91986f - m_fHeading);
    camera.SetZoom(0.4f);
    m_iOrbitBit = 0;
}

void CVigilAftermathVignette::End()
{
    CVignette::End();
    // Kind 0 is one the road queries accept, so the nodes around can be picked as links again.
    ResetCityObjectsAround(0, 0xFFFF);
}

void CVigilAftermathVignette::ChooseSounds()
{
    // The quiet outcomes have no first opening cue.
    static const int32_t kRows[6][4] = {{-1, 470, 198, 204}, {-1, 469, 197, 203}, {-1, 468, 196, 202},
                                        {461, 467, 195, 201}, {460, 466, 194, 200}, {459, 465, 193, 199}};
    ChooseProtestAftermathSounds(*this, kRows);
}

void CVigilAftermathVignette::AddDetainees()
{
    AddProtestDetainees(*this, m_sUnitModel);
}

void CVigilAftermathVignette::RunSuccess()
{
    if (m_bPress)
        PlaceProtestPress(*this);
    // Widened before the addition, so the sum of two large 32-bit values cannot overflow.
    const int64_t support = static_cast<int64_t>(m_iPublicSupport) + m_iPublicEnthusiasm;
    CrowdSpawnParams params = ProtestCrowd(*this, 5.0f, 17.0f);
    // The added 1 keeps a crowd even without support: a sum of 0 asks for 15 people, a sum of 3
    // for 60.
    AftermathPeople(params, 15 * (support + 1), 7, StateOnlooker());
    SpawnAftermathCrowd(*this, params);
    // The params are reused, so the arc may change only after the crowd above has been spawned;
    // from here on they describe the leavers.
    ProtestAftermathArc(*this, params, kProtestAftermathDepth, 15.0f, 18.0f, kProtestNarrowStart, kProtestNarrowEnd);
    SpawnProtestLeavers(*this, params, 30, 7, StateOnlookerThenWalk(), 30.0f, 40.0f);
}

void CVigilAftermathVignette::RunSuppressed()
{
    PlaceProtestBarricades(*this);
    if (m_bPress)
        PlaceProtestPress(*this);
    PlaceProtestRegimeVehicles(*this, m_sVehicleA, m_sVehicleB);
    AddProtestUnitLine(*this, m_sUnitModel);
    CrowdSpawnParams params = ProtestCrowd(*this, 14.0f, 22.0f);
    // A fixed 50 people, unlike the success, where the number grows with support.
    AftermathPeople(params, 50, 7, StateOnlooker());
    SpawnAftermathCrowd(*this, params);
    ProtestAftermathArc(*this, params, kProtestAftermathDepth, 18.0f, 22.0f, kProtestArcStart, kProtestArcEnd);
    SpawnProtestLeavers(*this, params, 30, 7, StateOnlookerThenWalk(), 30.0f, 40.0f);
}

void CVigilAftermathVignette::RunRegimeViolence()
{
    PlaceProtestCrackdown(*this, m_bPress, m_sVehicleA, m_sVehicleB);
    // Called through the virtual method, so a derived scene can bring other detainees without
    // rewriting the outcome.
    AddDetainees();
    AddProtestUnitLine(*this, m_sUnitModel);
    AddProtestCasualties(*this, 7);
    CrowdSpawnParams params = ProtestCrowd(*this, 14.0f, 22.0f);
    AftermathPeople(params, 50, 7, StateOnlooker());
    SpawnAftermathCrowd(*this, params);
    SpawnProtestCrackdownFlight(*this, params, 7, StateOnlookerThenRun(), StateOnlookerTimedRun(), m_sUnitModel);
}

void CVigilAftermathVignette::RunBothViolent()
{
    // The press is passed as true here, whatever m_bPress says; RunRegimeViolence passes the flag
    // itself.
    PlaceProtestCrackdown(*this, true, m_sVehicleA, m_sVehicleB);
    AddDetainees();
    AddProtestUnitLine(*this, m_sUnitModel);
    AddProtestCasualties(*this, 7);
    CrowdSpawnParams params = ProtestCrowd(*this, 14.0f, 22.0f);
    AftermathPeople(params, 50, 7, StateCheer());
    SpawnAftermathCrowd(*this, params);
    // Only the people change, not the sector: the 15 activists are asked for in the same area as
    // the 50 cheering people before them, as a second crowd.
    AftermathModel(params, 15, "Male Activist", StateRiot());
    SpawnAftermathCrowd(*this, params);
    SpawnProtestCrackdownFlight(*this, params, 7, StateCheerThenRun(), StateCheerTimedRun(), m_sUnitModel);
}

void CVigilAftermathVignette::RunMovementViolence()
{
    RunProtestMovementViolence(*this, 0);
}

CVignette* MakeVigilAftermathVignette(const model::SceneRequest& /*request*/, CVignette* predecessor)
{
    // The request is not read. The new scene is returned as a raw pointer, so the caller has to
    // take charge of it.
    return new CVigilAftermathVignette(predecessor);
}
