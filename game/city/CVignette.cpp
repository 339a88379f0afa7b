// The vignette base: start, stage choice, camera, day step, end and
// dismissal, and the outcome texts.
#include "CVignette.h"

#include <algorithm>
#include <cmath>

#include "CCityCamera.h"
#include "CCityTileGrid.h"
#include "CityAgent.h"
#include "CityConvoyAgent.h"
#include "platform/crt/CrtRand.h"

// Chooses one stage from the outcome flags, lets the derived scene fill the agent lists in that
// stage, and deletes those agents later. Start comes before the camera is placed, because
// CanRunAtLocation sets the centre PositionCamera looks at. End can leave the crowd, props and
// vehicles standing; Dismiss or the destructor then removes them. Teardown runs from the users to
// the used: agents first, then the routes and release groups they may point to.
NiPoint3 VignetteRoute::CurrentPoint() const
{
    // A route without waypoints also ends here, since its segment 0 is already past the end of the
    // empty list.
    if (segment < 0 || static_cast<size_t>(segment) >= waypoints.size())
        return NiPoint3(0.0f, 0.0f, 0.0f);
    const NiPoint3& a = waypoints[static_cast<size_t>(segment)];
    return NiPoint3(a.x + direction.x * distanceAlong, a.y + direction.y * distanceAlong,
                    a.z + direction.z * distanceAlong);
}

const char* VignetteStageName(VignetteStage stage)
{
    switch (stage) {
    case VignetteStage::Success: return "Success";
    case VignetteStage::Failure: return "Failure";
    case VignetteStage::Suppressed: return "Suppressed";
    case VignetteStage::RegimeViolence: return "RegimeViolence";
    case VignetteStage::BothViolent: return "BothViolent";
    case VignetteStage::MovementViolence: return "MovementViolence";
    case VignetteStage::None: break;
    }
    return "None";
}

int32_t StageCrowdCount(int64_t count)
{
    // The clamp has to come before the narrowing: 4,294,967,297 cut to 32 bits would turn into 1,
    // while here it becomes 5,000. A count of -3 becomes 0.
    return static_cast<int32_t>(std::clamp<int64_t>(count, 0, kMaxStageCrowd));
}

float StageCrowdRadius(double radius)
{
    // Written as a negated test so that not-a-number, for which every ordered comparison is false,
    // gives 0 along with zero and negative radii. Infinity falls through to the upper limit.
    if (!(radius > 0.0))
        return 0.0f;
    return static_cast<float>(std::min<double>(radius, kMaxStageRadius));
}

CVignette::~CVignette()
{
    // By now the derived part is gone, so the WalkersDeleted call inside reaches the empty base
    // version and not the derived override.
    DeleteEverything();
}

// Leaves the list empty, so a later pass from End, Dismiss or the destructor deletes no agent
// twice.
void CVignette::DeleteVignetteAgents(std::vector<CCityAgent*>& list)
{
    // The agent leaves its planner's set in its destructor. The list is
    // taken first: an agent's destructor may reach back into the vignette.
    std::vector<CCityAgent*> doomed;
    doomed.swap(list);
    for (CCityAgent* agent : doomed)
        delete agent;
}

void CVignette::DeleteWalkers()
{
    DeleteVignetteAgents(m_kWalkers);
    // These pointers refer to walkers just deleted. They are cleared before WalkersDeleted, so an
    // override of it sees no route with a stale walker.
    for (VignetteRoute* route : m_kRoutes)
        route->lastWalker = nullptr;
    WalkersDeleted();
    DeleteVignetteAgents(m_kLining);
}

void CVignette::DeleteRoutes()
{
    for (VignetteRoute* route : m_kRoutes)
        delete route;
    m_kRoutes.clear();
}

void CVignette::DeleteGroups()
{
    for (CAgentTrigger* group : m_groups)
        delete group;
    m_groups.clear();
}

void CVignette::DeleteEverything()
{
    DeleteVignetteAgents(m_kCrowd);
    DeleteVignetteAgents(m_kProps);
    DeleteVignetteAgents(m_kWalkers);
    for (VignetteRoute* route : m_kRoutes)
        route->lastWalker = nullptr;
    WalkersDeleted();
    DeleteVignetteAgents(m_kLining);
    // The vehicles hold the release groups: they go first.
    DeleteVignetteAgents(m_kVehicles);
    DeleteRoutes();
    DeleteGroups();
}

bool CVignette::Start()
{
    if (!CCityScene::Start())
        return false;
    if (!CanRunAtLocation())
        return false;
    // Sounds are chosen only once the location has been accepted; a refused start leaves them
    // unchosen.
    ChooseSounds();
    return true;
}

void CVignette::Run()
{
    if (!m_pCity)
        return;
    // Success wins whatever the violence flags say. m_eStage is set before each stage method, so
    // the stage can already read it.
    if (m_bSuccess) {
        m_eStage = VignetteStage::Success;
        RunSuccess();
    } else if (!m_bMovementViolence && !m_bRegimeViolence) {
        // The suppressed flag counts only when neither side was violent. "Regime Violence" sets it
        // too, yet ends in the RegimeViolence stage.
        if (m_bSuppressed) {
            m_eStage = VignetteStage::Suppressed;
            RunSuppressed();
        } else {
            m_eStage = VignetteStage::Failure;
            RunFailure();
        }
    } else if (m_bRegimeViolence && !m_bMovementViolence) {
        m_eStage = VignetteStage::RegimeViolence;
        RunRegimeViolence();
    } else if (m_bRegimeViolence) {
        // The branch before took regime violence without movement violence, so both flags are set
        // here.
        m_eStage = VignetteStage::BothViolent;
        RunBothViolent();
    } else {
        m_eStage = VignetteStage::MovementViolence;
        RunMovementViolence();
    }
}

void CVignette::PositionCamera(CCityCamera& camera)
{
    CCitySceneRect rect;
    if (!GetLocationRect(rect)) {
        m_fStageDuration = 0.0f;
        return;
    }
    m_iOrbitBit = crt::rand() % 2;
    // Only x and y move to the centre; the camera keeps the height it had.
    camera.SetPosition(m_vCentre.x, m_vCentre.y, camera.GetPosition().z);
    camera.SetZoom(0.5f);
    const int degrees = crt::rand() % 90;
    float yaw = static_cast<float>(degrees) * kSceneDegree;
    // The angle is 0 to 89 steps of kSceneDegree. A draw of 30 gives 30 steps with orbit bit 0,
    // and the same plus kScenePi with bit 1.
    if (m_iOrbitBit == 1)
        yaw += kScenePi;
    camera.SetHeading(yaw);
}

void CVignette::DayStep()
{
    if (m_nDaySteps == 0 && m_pCity)
        CCityTileGrid::QueueVignette(this);
}

void CVignette::End()
{
    CCityScene::End();
    // When the flag is clear, the routes and release groups stay as well, because the vehicles
    // left standing still hold the groups through their triggers.
    if (m_bCloseAtEnd) {
        m_bFinished = true;
        DeleteVignetteAgents(m_kCrowd);
        DeleteVignetteAgents(m_kProps);
        DeleteVignetteAgents(m_kVehicles);
    }
    DeleteWalkers();
    // Every agent that could hold a route or a release group is gone.
    if (m_bCloseAtEnd) {
        DeleteRoutes();
        DeleteGroups();
    }
}

void CVignette::Dismiss()
{
    CCityScene::Dismiss();
    // Read after the base call, which decides whether the scene is finished; otherwise the agents
    // stay for End to clear.
    if (m_bFinished)
        DeleteEverything();
}

bool CVignette::CanRunAtLocation()
{
    CCitySceneRect rect;
    if (!GetLocationRect(rect))
        return false;
    // A rectangle from x 100 to 130 gives 115. Without a location the centre keeps its earlier
    // value.
    m_vCentre.x = (rect.minX + rect.maxX) * 0.5f;
    m_vCentre.y = (rect.minY + rect.maxY) * 0.5f;
    return true;
}

void ApplyOutcomeText(CVignette& vignette, const std::string& text)
{
    struct OutcomeRow {
        const char* text;
        bool success, suppressed, regimeViolence, movementViolence, lethal;
    };
    static const OutcomeRow kOutcomes[] = {
        {"Success", true, false, false, false, false},
        {"Suppressed", false, true, false, false, false},
        {"Regime Violence", false, true, true, false, false},
        {"Regime Violence (Lethal)", false, true, true, false, true},
        {"Both Violent", false, true, true, true, false},
        {"Both Violent (Lethal)", false, true, true, true, true},
        {"Movement Violence", false, true, false, true, false},
    };
    // The starting row is the failure outcome, kept when nothing matches. The match is exact, so
    // "success" in lower case is a failure. All five flags are then overwritten, and nothing
    // survives from an earlier outcome.
    OutcomeRow row{"", false, false, false, false, false};
    for (const OutcomeRow& one : kOutcomes)
        if (text == one.text)
            row = one;
    vignette.m_bSuccess = row.success;
    vignette.m_bSuppressed = row.suppressed;
    vignette.m_bRegimeViolence = row.regimeViolence;
    vignette.m_bMovementViolence = row.movementViolence;
    vignette.m_bLethal = row.lethal;
}
