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
    return CentreOnMarker("GATHERPOINT01");
}

void CVigilAftermathVignette::Run()
{
    if (!m_pCity)
        return;
    ChooseProtestCast(*this, m_sUnitModel, m_sVehicleA, m_sVehicleB);
    CProtestAftermathVignette::Run();
}

void CVigilAftermathVignette::PositionCamera(CCityCamera& camera)
{
    CVignette::PositionCamera(camera);
    camera.SetHeading(1.91986f - m_fHeading);
    camera.SetZoom(0.4f);
    m_iOrbitBit = 0;
}

void CVigilAftermathVignette::End()
{
    CVignette::End();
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
    const int64_t support = static_cast<int64_t>(m_iPublicSupport) + m_iPublicEnthusiasm;
    CrowdSpawnParams params = ProtestCrowd(*this, 5.0f, 17.0f);
    AftermathPeople(params, 15 * (support + 1), 7, StateOnlooker());
    SpawnAftermathCrowd(*this, params);
    ProtestAftermathArc(*this, params, kProtestAftermathDepth, 15.0f, 18.0f, kProtestNarrowStart, kProtestNarrowEnd);
    AftermathPeople(params, 30, 7, StateOnlookerThenWalk());
    params.behaviourParam = 100;
    ProtestAftermathGoal(params, 30.0f, 40.0f);
    SpawnAftermathCrowd(*this, params);
}

void CVigilAftermathVignette::RunSuppressed()
{
    PlaceProtestBarricades(*this);
    if (m_bPress)
        PlaceProtestPress(*this);
    PlaceProtestRegimeVehicles(*this, m_sVehicleA, m_sVehicleB);
    AddProtestUnitLine(*this, m_sUnitModel);
    CrowdSpawnParams params = ProtestCrowd(*this, 14.0f, 22.0f);
    AftermathPeople(params, 50, 7, StateOnlooker());
    SpawnAftermathCrowd(*this, params);
    ProtestAftermathArc(*this, params, kProtestAftermathDepth, 18.0f, 22.0f, kProtestArcStart, kProtestArcEnd);
    AftermathPeople(params, 30, 7, StateOnlookerThenWalk());
    params.behaviourParam = 100;
    ProtestAftermathGoal(params, 30.0f, 40.0f);
    SpawnAftermathCrowd(*this, params);
}

void CVigilAftermathVignette::RunRegimeViolence()
{
    PlaceProtestBarricades(*this);
    if (m_bPress)
        PlaceProtestPress(*this);
    PlaceProtestRegimeVehicles(*this, m_sVehicleA, m_sVehicleB);
    PlaceProtestAmbulance(*this);
    AddDetainees();
    AddProtestUnitLine(*this, m_sUnitModel);
    AddProtestCasualties(*this, 7);
    CrowdSpawnParams params = ProtestCrowd(*this, 14.0f, 22.0f);
    AftermathPeople(params, 50, 7, StateOnlooker());
    SpawnAftermathCrowd(*this, params);
    ProtestAftermathArc(*this, params, kProtestAftermathDepth, 18.0f, 22.0f, kProtestArcStart, kProtestArcEnd);
    AftermathPeople(params, 40, 7, StateOnlookerThenRun());
    params.behaviourParam = 100;
    ProtestAftermathGoal(params, 40.0f, 90.0f);
    SpawnAftermathCrowd(*this, params);
    AddBodiesAtVan(*this);
    AddProtestChases(*this, 7, StateOnlookerTimedRun(), m_sUnitModel);
}

void CVigilAftermathVignette::RunBothViolent()
{
    PlaceProtestBarricades(*this);
    PlaceProtestPress(*this);
    PlaceProtestRegimeVehicles(*this, m_sVehicleA, m_sVehicleB);
    PlaceProtestAmbulance(*this);
    AddDetainees();
    AddProtestUnitLine(*this, m_sUnitModel);
    AddProtestCasualties(*this, 7);
    CrowdSpawnParams params = ProtestCrowd(*this, 14.0f, 22.0f);
    AftermathPeople(params, 50, 7, StateCheer());
    SpawnAftermathCrowd(*this, params);
    AftermathModel(params, 15, "Male Activist", StateRiot());
    SpawnAftermathCrowd(*this, params);
    ProtestAftermathArc(*this, params, kProtestAftermathDepth, 18.0f, 22.0f, kProtestArcStart, kProtestArcEnd);
    AftermathPeople(params, 40, 7, StateCheerThenRun());
    params.behaviourParam = 100;
    ProtestAftermathGoal(params, 40.0f, 90.0f);
    SpawnAftermathCrowd(*this, params);
    AddBodiesAtVan(*this);
    AddProtestChases(*this, 7, StateCheerTimedRun(), m_sUnitModel);
}

void CVigilAftermathVignette::RunMovementViolence()
{
    PlaceProtestPress(*this);
    CrowdSpawnParams params;
    MakeSpawnParams(params);
    ProtestAftermathArc(*this, params, 6.0f, 5.0f, 20.0f, kProtestWideStart, kProtestWideEnd);
    AftermathPeople(params, 15, 6, StateCheer());
    SpawnAftermathCrowd(*this, params);
    const int cheering = crt::rand() % 5 + 30;
    AftermathPeople(params, cheering, 6, StateCheer());
    SpawnAftermathCrowd(*this, params);
    const int rioting = crt::rand() % 5 + 25;
    AftermathPeople(params, rioting, 6, StateRiot());
    SpawnAftermathCrowd(*this, params);
    const int activists = crt::rand() % 7 + 5;
    AftermathModel(params, activists, "Male Activist", StateRiot());
    SpawnAftermathCrowd(*this, params);
}

CVignette* MakeVigilAftermathVignette(const model::SceneRequest& /*request*/, CVignette* predecessor)
{
    return new CVigilAftermathVignette(predecessor);
}
