// The mass execution and its aftermath: the execution-point test, both
// points' stages, cameras and sound cues.
#include "CMassExecutionVignette.h"

#include <string>
#include <vector>

#include "AgentStates.h"
#include "CCity.h"
#include "CCityCamera.h"
#include "CCityTileGrid.h"
#include "CCityTileInstance.h"
#include "CityDoorIndex.h"
#include "CityPopulations.h"
#include "CrowdSpawnParams.h"
#include "Matrix3x3.h"
#include "SparseGraphVLTR.h"

namespace {

// Stages a mass execution and its aftermath at one of two marked points, and the point decides
// nearly everything. CanRunAtLocation finds the marker, moves the scene's centre and heading to it
// and stores the point's number, so it must succeed before the stages or the cameras are of use.
// At the second point both scenes share the soldier lines and onlooker blocks, which differ in
// what the onlookers do. At the first, the execution shows the firing squad alone and the
// aftermath empties the nearby doors inside a cordon.
const char* const kExecutionMarkers[2] = {"EXECUTIONPOINT01", "EXECUTIONPOINT02"};

// The soldier lines right and left of the point, facing outwards: always
// "Soldier 01".
void SpawnExecutionLines(CPedestrianPopulation& people, const CrowdSpawnParams& prepared, float x, float y,
                         std::vector<CCityAgent*>& out)
{
    // Each side starts from its own copy of the prepared record, so nothing set for one line
    // carries over to the other or to the caller.
    for (const float side : {1.0f, -1.0f}) {
        CrowdSpawnParams line = prepared;
        line.count = 10;
        line.modelByName = true;
        line.modelName = "Soldier 01";
        line.areaX = x + 20.0f * side;
        line.areaY = y;
        line.formation = kCrowdLine;
        line.SetLineAlongY(true);
        line.sizeA = 20.0f;
        // With lookAlong set, lookX and lookY are a direction and not a place: (1, 0) for the
        // right line and (-1, 0) for the left.
        line.lookAlong = true;
        line.lookX = side;
        line.lookY = 0.0f;
        line.state = StatePoliceIdle();
        people.SpawnCrowd(line, out);
    }
}

// A block of 35 onlookers on one side (-1 left, 1 right), facing the point.
CrowdSpawnParams ExecutionOnlookers(const CrowdSpawnParams& prepared, float x, float y, float side)
{
    // The block's centre lies 30 to the side, 10 beyond the soldier line at 20, so the onlookers
    // see the point across the soldiers' backs. lookAlong is turned off to make the look values a
    // place again.
    CrowdSpawnParams onlookers = prepared;
    onlookers.count = 35;
    onlookers.modelByName = false;
    onlookers.modelColumn = 0;
    onlookers.areaX = x + 30.0f * side;
    onlookers.areaY = y - 6.0f;
    onlookers.formation = kCrowdBox;
    onlookers.sizeA = 8.0f;
    onlookers.SetSizeB(26.0f);
    onlookers.lookAlong = false;
    onlookers.lookX = x;
    onlookers.lookY = y;
    return onlookers;
}

} // namespace

// Tries the markers in order, so the first point wins where a location has both, and takes the
// first marker found of that name. The centre, heading and point number are written together on a
// match; on failure all three keep their old values, so callers must heed the result.
bool LocateAtExecutionPoint(CVignette& vignette, int32_t& point)
{
    if (!vignette.m_pCity || !vignette.m_pLocationTile)
        return false;
    for (int32_t i = 0; i < 2; ++i) {
        std::vector<CCityMarker> markers;
        vignette.m_pCity->FindNodesByName(markers, kExecutionMarkers[i], vignette.m_pLocationTile->m_uiID, 0.0f,
                                          0.0f, 0.0f, 0.0f, -1);
        if (markers.empty())
            continue;
        const NiPoint3 at = markers.front().GetWorldPosition();
        vignette.m_vCentre = at;
        vignette.m_fHeading = -VignetteMarkerAngle(markers.front());
        // Points count from 1: the marker at index 0 gives point 1, which RunSuccess maps back to
        // kExecutionMarkers[0].
        point = i + 1;
        return true;
    }
    return false;
}

// --- The execution

CMassExecutionVignette::CMassExecutionVignette()
{
    m_sTitle = ZqString("Mass Execution");
    m_fStageDuration = 9.0f;
}

void CMassExecutionVignette::Run()
{
    RunAndClose();
}

bool CMassExecutionVignette::CanRunAtLocation()
{
    return LocateAtExecutionPoint(*this, m_iExecutionPoint);
}

void CMassExecutionVignette::RunSuccess()
{
    if (m_iExecutionPoint == 1) {
        PlacePropsAtMarkers("FiringSquad", kExecutionMarkers[0], 0.0f, 0.0f, 0.0f);
        return;
    }
    if (m_iExecutionPoint != 2)
        return;
    // Placed before the pedestrians are looked up, so the firing squad still appears when there is
    // no population to draw a crowd from.
    PlacePropsAtMarkers("FiringSquad", kExecutionMarkers[1], 0.0f, 0.0f, 0.0f);
    CPedestrianPopulation* people = m_pCity ? m_pCity->GetPedestrians() : nullptr;
    if (!people)
        return;
    CrowdSpawnParams prepared;
    MakeSpawnParams(prepared);
    const float x = m_vCentre.x;
    const float y = m_vCentre.y;
    SpawnExecutionLines(*people, prepared, x, y, m_kCrowd);
    for (const float side : {-1.0f, 1.0f}) {
        CrowdSpawnParams onlookers = ExecutionOnlookers(prepared, x, y, side);
        onlookers.state = StateOnlooker();
        people->SpawnCrowd(onlookers, m_kCrowd);
    }
}

void CMassExecutionVignette::PositionCamera(CCityCamera& camera)
{
    camera.SetPosition(m_vCentre.x, m_vCentre.y, camera.GetPosition().z);
    camera.SetZoom(0.3f);
    // A quarter view: 1.3962634 radians is 80 degrees off the scene's heading.
    camera.SetHeading(-m_fHeading - 1.3962634f);
}

void CMassExecutionVignette::OrbitCamera(CCityCamera& camera, float dt)
{
    // At 0.05 radians a second the 9 s stage turns the view by 0.45, about 26 degrees.
    camera.AddHeading(0.05f * dt);
}

void CMassExecutionVignette::ChooseSounds()
{
    m_aSoundKey[0] = 415;
    m_aSoundKey[1] = 416;
    if (!m_bSuccess)
        m_aSoundKey[2] = 130;
    else
        m_aSoundKey[2] = m_iScale >= 5 ? 132 : 131;
}

// --- The aftermath

CMassExecutionAftermathVignette::CMassExecutionAftermathVignette()
{
    m_sTitle = ZqString("Mass Execution Aftermath");
    m_sCaption = ZqString("Some message describing what happened goes here");
}

void CMassExecutionAftermathVignette::Run()
{
    RunAndClose();
}

bool CMassExecutionAftermathVignette::CanRunAtLocation()
{
    return LocateAtExecutionPoint(*this, m_iExecutionPoint);
}

void CMassExecutionAftermathVignette::RunSuccess()
{
    CPedestrianPopulation* people = m_pCity ? m_pCity->GetPedestrians() : nullptr;
    if (!people)
        return;
    // Used for the cordon at the first point; the lines at the second are "Soldier 01" even when
    // m_bMilitary is false.
    const std::string unit = m_bMilitary ? "Soldier 01" : "Riot Cop Rifle";
    CrowdSpawnParams prepared;
    MakeSpawnParams(prepared);
    prepared.allowedKinds.push_back(1);
    const float x = m_vCentre.x;
    const float y = m_vCentre.y;

    if (m_iExecutionPoint == 1) {
        CCityDoorIndex* doors = m_pCity->GetDoorIndex();
        SparseGraphVLTR* graph = m_pCity->GetNavGraph();
        // Without a door index or a navigation graph nobody comes out of the doors, but the cordon
        // below is still set up.
        if (doors && graph) {
            std::vector<CCityDoor*> near;
            doors->FindObjectsInRadius(near, m_vCentre, 90.0f, 0xFFFF, 0xFFFF);
            // Three in front of each door, turned with the scene.
            Matrix3x3 turn;
            turn.RotationAboutZ(m_fHeading);
            NiPoint3 ahead;
            // The offset is turned once, since the scene's heading is the same for every door. At
            // heading 0 it stays (0, 3), so a door at (10, 20) is tested at (10, 23).
            NiPoint3::TimesMatrix(ahead, NiPoint3(0.0f, 3.0f, 0.0f), turn);
            for (const CCityDoor* door : near) {
                // A door counts only if the graph gives kind 1 at the spot in front of it; the
                // others are passed over. Each one kept sends out 25 people, so four such doors
                // ask for 100.
                if (graph->GetKindAt(door->m_fCentreX + ahead.x, door->m_fCentreY + ahead.y) != 1)
                    continue;
                CrowdSpawnParams leaving;
                MakeSpawnParams(leaving);
                leaving.allowedKinds = {5, 1};
                leaving.count = 25;
                leaving.modelColumn = 0;
                leaving.areaX = door->m_fCentreX;
                leaving.areaY = door->m_fCentreY;
                leaving.formation = kCrowdBox;
                leaving.sizeA = 2.0f;
                leaving.SetSizeB(1.0f);
                leaving.lookX = door->m_fCentreX;
                leaving.lookY = door->m_fCentreY;
                leaving.state = StateWaitThenWalk();
                leaving.behaviourParam = 20;
                // The leavers head for a spot 70 to 100 from the execution point, not from their
                // door, within pi + 0.4 to 2 pi - 0.4 radians, so people from different doors go
                // off the same way.
                leaving.sectorTarget = true;
                leaving.sectorInner = 70.0f;
                leaving.sectorOuter = 100.0f;
                leaving.sectorStart = 3.5416f;
                leaving.sectorEnd = 5.8832f;
                leaving.sectorCentreX = x;
                leaving.sectorCentreY = y;
                leaving.requestPath = true;
                people->SpawnCrowd(leaving, m_kCrowd);
            }
        }
        // Accepts the paths asked for through requestPath, in one pass after all the doors are
        // done. It must stay ahead of the cordon's spawn, which adds soldiers with no path request
        // to this same crowd.
        for (CCityAgent* agent : m_kCrowd)
            agent->AcceptPath();
        CrowdSpawnParams cordon = prepared;
        cordon.count = 80;
        cordon.modelByName = true;
        cordon.modelName = unit;
        cordon.areaX = x;
        cordon.areaY = y;
        cordon.formation = kCrowdOutline;
        cordon.sizeA = 110.0f;
        cordon.SetSizeB(110.0f);
        cordon.SetExtraFloat(1.0f);
        // The look point is the centre, and faceAway turns the soldiers from it, so the ring of 80
        // faces outwards.
        cordon.lookX = x;
        cordon.lookY = y;
        cordon.faceAway = true;
        cordon.state = StateStand();
        people->SpawnCrowd(cordon, m_kCrowd);
        return;
    }
    if (m_iExecutionPoint != 2)
        return;
    SpawnExecutionLines(*people, prepared, x, y, m_kCrowd);
    // The sectors run clockwise: each pair starts past its end.
    const struct {
        // Each sector is centred on the onlookers' own side: 3.5708 and 2.7124 lie 0.4292 either
        // side of pi, the left, and 6.7124 and 5.8540 the same either side of 2 pi, the right. The
        // two blocks thus leave without crossing the point.
        float side, start, end;
    } kSides[] = {{-1.0f, 3.5708f, 2.7124f}, {1.0f, 6.7124f, 5.8540f}};
    for (const auto& one : kSides) {
        CrowdSpawnParams onlookers = ExecutionOnlookers(prepared, x, y, one.side);
        onlookers.state = StateOnlookerThenWalk();
        onlookers.behaviourParam = 70;
        onlookers.sectorTarget = true;
        onlookers.sectorInner = 30.0f;
        onlookers.sectorOuter = 40.0f;
        onlookers.sectorStart = one.start;
        onlookers.sectorEnd = one.end;
        onlookers.sectorCentreX = x;
        onlookers.sectorCentreY = y;
        people->SpawnCrowd(onlookers, m_kCrowd);
    }
}

void CMassExecutionAftermathVignette::PositionCamera(CCityCamera& camera)
{
    // The base view comes first because the branches replace only parts of it: the second point
    // keeps its position, and with neither point it stands unchanged.
    CVignette::PositionCamera(camera);
    if (m_iExecutionPoint == 1) {
        float px = m_vCentre.x;
        float py = m_vCentre.y - 40.0f;
        // Turns the spot 40 south of the centre from the scene's layout into world coordinates, in
        // place; the camera then looks at the right spot for any heading of the marker.
        LayoutToWorld(px, py, nullptr, false);
        camera.SetPosition(px, py, camera.GetPosition().z);
        camera.SetZoom(0.5f);
        camera.SetHeading(-m_fHeading - 1.5707964f);
        m_iOrbitBit = 1;
    } else if (m_iExecutionPoint == 2) {
        camera.SetZoom(0.4f);
        camera.SetHeading(-m_fHeading - 1.9198622f);
        m_iOrbitBit = 1;
    }
}

void CMassExecutionAftermathVignette::ChooseSounds()
{
    struct Cues {
        int32_t keys[4];
    };
    // These keys stay when the movement was violent and the regime was not. The last test below
    // can leave out m_bSuppressed, since an outcome with all three flags clear has been caught by
    // the second.
    Cues cues{{417, 423, 133, 139}};
    if (m_bSuccess)
        cues = {{422, 428, 138, 144}};
    else if (!m_bSuppressed && !m_bRegimeViolence && !m_bMovementViolence)
        cues = {{421, 427, 137, 143}};
    else if (m_bRegimeViolence && m_bLethal)
        cues = {{419, 425, 135, 141}};
    else if (m_bRegimeViolence)
        cues = {{418, 424, 134, 140}};
    else if (!m_bMovementViolence)
        cues = {{420, 426, 136, 142}};
    for (int i = 0; i < 4; ++i)
        m_aSoundKey[i] = cues.keys[i];
}

CVignette* MakeMassExecutionVignette(const model::SceneRequest& /*request*/, CVignette* /*predecessor*/)
{
    return new CMassExecutionVignette();
}

CVignette* MakeMassExecutionAftermathVignette(const model::SceneRequest& /*request*/, CVignette* /*predecessor*/)
{
    return new CMassExecutionAftermathVignette();
}
