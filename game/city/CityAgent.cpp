// The city agent's life: construction and teardown, world accessors, states,
// triggers and paths.
#include "CityAgent.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "CityAgentHost.h"
#include "CityAgentIndex.h"
#include "CityConvoyAgent.h"
#include "NiAVObject.h"
#include "PathPlanner.h"
#include "platform/crt/CrtRand.h"

// Drives a city agent's behaviour states, its target and its path. The entity stores height as the
// second component while world points put it third, so the world accessors swap y and z.
// RequestPath asks the planner, which delivers into newPath; AcceptPath makes that the current
// path and aims at its first node; FollowPath then moves the target from node to node. Scene,
// index and graph are all reached through the planner, and are null without one.
void CAgentStateMachine::Change(CAgentState* state)
{
    // Exit still sees the old state as current, and Enter sees the new one. Changing to the state
    // already held runs its Exit and Enter again.
    m_pkPrevious = m_pkCurrent;
    if (m_pkCurrent)
        m_pkCurrent->Exit(m_pkOwner);
    m_pkCurrent = state;
    if (m_pkCurrent)
        m_pkCurrent->Enter(m_pkOwner);
}

void CAgentStateMachine::Execute(float dt)
{
    if (m_pkCurrent)
        m_pkCurrent->Execute(m_pkOwner, dt);
}

void CAgentTrigger::RemoveAgent(CCityAgent* agent)
{
    // Drops every entry of the agent, so one added twice is gone after a single call.
    m_kAgents.erase(std::remove(m_kAgents.begin(), m_kAgents.end(), agent), m_kAgents.end());
}

void CAgentTrigger::Fire()
{
    if (m_bFireOnce && m_bFired)
        return;
    for (CCityAgent* agent : m_kAgents)
        agent->ChangeState(m_pkState);
    m_bFired = true;
}

CCityAgent::CCityAgent() : pathTimer(FLT_MAX), states(new CAgentStateMachine(this)) {}

CCityAgent::~CCityAgent()
{
    // GetSceneHost, GetAgentIndex and GetNavGraph work through the planner, so the planner's set
    // is left last.
    UnblockAreas();
    HidePathDisplay();
    if (indexedIn)
        indexedIn->Unregister(this);
    // Deleting the machine does not call Exit on the current state.
    delete states;
    states = nullptr;
    if (ridingIn)
        ridingIn->RemoveRider(this);
    if (planner)
        planner->RemoveAgent(this);
}

ICitySceneHost* CCityAgent::GetSceneHost() const
{
    ICityAgentHost* city = planner ? planner->GetCity() : nullptr;
    return city ? city->GetSceneHost() : nullptr;
}

CCityAgentIndex* CCityAgent::GetAgentIndex() const
{
    ICityAgentHost* city = planner ? planner->GetCity() : nullptr;
    return city ? city->GetAgentIndex() : nullptr;
}

SparseGraphVLTR* CCityAgent::GetNavGraph() const
{
    return planner ? planner->GetNavGraph() : nullptr;
}

bool CCityAgent::IsAtPoint(const NiPoint3& p) const
{
    // The tolerance equals the speed: at speed 3 a point within 3 units counts as reached, at
    // speed 0 only the exact spot. The point must be in the entity's axis order, as the target
    // member is.
    return std::sqrt(Vec3Sub(GetPosition(), p).SquaredLength()) <= GetSpeed() * 1.0f;
}

void CCityAgent::SetWorldPosition(const NiPoint3& v)
{
    SetPosition(NiPoint3(v.x, v.z, v.y));
    // The scene node takes the world order unswapped.
    if (node)
        node->SetTranslate(v);
}

void CCityAgent::SetWorldHeading(const NiPoint3& v)
{
    SetForward(NiPoint3(v.x, v.z, v.y));
}

void CCityAgent::OnAddedToCity()
{
    if (CCityAgentIndex* index = GetAgentIndex())
        index->Register(this);
}

NiPoint3 CCityAgent::GetWorldPosition() const
{
    const NiPoint3 p = GetPosition();
    return {p.x, p.z, p.y};
}

void CCityAgent::SetTarget(float x, float y, float height)
{
    target = NiPoint3(x, height, y);
    // A shown display was built for the old target, so it is taken down and built again.
    if (showPath) {
        HidePathDisplay();
        ShowPathDisplay();
    }
}

void CCityAgent::SetTargetPoint(const NiPoint3& world)
{
    target = NiPoint3(world.x, world.z, world.y);
}

NiPoint3 CCityAgent::GetTarget() const
{
    return {target.x, target.z, target.y};
}

bool CCityAgent::ChangeState(CAgentState* state)
{
    if (!states)
        return false;
    states->Change(state);
    // Reset after Enter has run, so a time that Enter sets does not last.
    timeInState = 0.0f;
    return true;
}

CAgentState* CCityAgent::GetState() const
{
    return states ? states->GetCurrent() : nullptr;
}

float CCityAgent::GetBoundRadius() const
{
    return node ? node->GetWorldBound().m_fRadius : 0.0f;
}

bool CCityAgent::RequestPath(int32_t moverMask, bool async)
{
    SparseGraphVLTR* graph = GetNavGraph();
    if (!planner || !graph)
        return false;
    const NiPoint3 from = GetWorldPosition();
    const NiPoint3 to = GetTarget();
    // Floor rounds down on both sides of zero: 12.7 gives 12 and -0.5 gives -1, where a plain cast
    // would give 0.
    const int32_t start = graph->GetIndex(std::floor(from.x), std::floor(from.y));
    const int32_t goal = graph->GetIndex(std::floor(to.x), std::floor(to.y));
    return planner->RequestPath(this, start, goal, moverMask, true, async);
}

bool CCityAgent::AcceptPath()
{
    if (IsPathPending())
        return false;
    path.swap(newPath);
    newPath.clear();
    current = 0;
    SparseGraphVLTR* graph = GetNavGraph();
    if (!path.empty() && graph) {
        const GraphPoint p = graph->GetPosition(path.front());
        SetTarget(p.x, p.y, 0.0f);
    } else {
        // With no path or no graph the agent targets its own position, so it does not go on
        // towards an outdated target.
        const NiPoint3 here = GetWorldPosition();
        SetTarget(here.x, here.y, 0.0f);
    }
    return true;
}

bool CCityAgent::SwapPaths()
{
    if (IsPathPending())
        return false;
    // AcceptPath clears newPath, which would lose the old path, so it is set aside first. With
    // path {1, 2} and newPath {7, 8}, the agent ends with path {7, 8} and newPath {1, 2}.
    std::vector<int32_t> old;
    old.swap(path);
    const bool taken = AcceptPath();
    newPath.swap(old);
    return taken;
}

bool CCityAgent::FollowPath(float dt)
{
    // FLT_MAX marks a timer that has never run. Adding dt to it would leave it huge and pass the
    // test below at once, so the first call starts it at 0.
    if (pathTimer == FLT_MAX)
        pathTimer = 0.0f;
    else
        pathTimer += dt;
    // True here means still under way. With dt 0.03 the calls see 0, 0.03, 0.06, 0.09 and 0.12, so
    // the fifth is the first to check for arrival; the excess 0.02 is dropped.
    if (pathTimer < 0.1f)
        return true;
    pathTimer = 0.0f;
    if (path.empty())
        return false;
    if (!IsAtPoint(target))
        return true;
    // The node just reached was the last: the path is done.
    if (current + 1 >= path.size()) {
        path.clear();
        current = 0;
        return false;
    }
    ++current;
    SparseGraphVLTR* graph = GetNavGraph();
    if (!graph)
        return false;
    // At most one node is passed per check, however close together the nodes lie.
    const GraphPoint p = graph->GetPosition(path[current]);
    SetTarget(p.x, p.y, 0.0f);
    return true;
}

bool CCityAgent::DrawBehaviourChance() const
{
    const int draw = crt::rand();
    // A parameter of 0 never succeeds, yet the call still uses up a random number.
    return draw % 100000 < behaviourParam;
}
