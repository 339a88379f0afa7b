// The base of everything that moves about a city: world-frame accessors on
// the moving entity, its planner, a behaviour state machine, a planned path
// with its follower, speed control in traffic, blocking of navigation cells
// and a debug display of the path.
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "CitySceneHost.h"
#include "MovingEntity.h"
#include "NiNode.h"
#include "NiPointer.h"
#include "SparseGraphVLTR.h"

class CAgentStateMachine;
class CAgentTrigger;
class CCityAgentIndex;
class CCityConvoyAgent;
class CPathPlanner;
class ICitySceneHost;

// A behaviour: a stateless singleton; per-agent data live in the agent.
class CAgentState {
public:
    virtual ~CAgentState() = default;
    virtual void Enter(class CCityAgent* agent) = 0;
    virtual void Execute(class CCityAgent* agent, float dt) = 0;
    virtual void Exit(class CCityAgent* agent) = 0;
};

class CAgentStateMachine {
public:
    explicit CAgentStateMachine(CCityAgent* owner) : m_pkOwner(owner) {}

    CCityAgent* GetOwner() const { return m_pkOwner; }
    CAgentState* GetCurrent() const { return m_pkCurrent; }
    CAgentState* GetPrevious() const { return m_pkPrevious; }
    // Exit of the old state, Enter of the new one (either may be null).
    void Change(CAgentState* state);
    void Execute(float dt);

private:
    CCityAgent* m_pkOwner;
    CAgentState* m_pkCurrent = nullptr;
    CAgentState* m_pkPrevious = nullptr;
};

// Puts a list of agents into a state, once or every time it fires.
class CAgentTrigger {
public:
    CAgentTrigger(CAgentState* state, bool fireOnce) : m_pkState(state), m_bFireOnce(fireOnce) {}
    void AddAgent(CCityAgent* agent) { m_kAgents.push_back(agent); }
    void RemoveAgent(CCityAgent* agent);
    void Fire();
    bool HasFired() const { return m_bFired; }

private:
    CAgentState* m_pkState;
    std::vector<CCityAgent*> m_kAgents;
    bool m_bFireOnce;
    bool m_bFired = false;
};

class CCityAgent : public CMovingEntity {
public:
    CCityAgent();
    // Unblocks its areas, drops its display, leaves the index, its convoy's
    // riders and the planner's set (which cancels an outstanding request).
    virtual ~CCityAgent();

    virtual bool IsAtPoint(const NiPoint3& p) const;
    virtual void NoEffect() {}
    virtual void SetWorldPosition(float x, float y, float z) { SetWorldPosition(NiPoint3(x, y, z)); }
    virtual void SetWorldPosition(const NiPoint3& v);
    virtual void SetWorldHeading(float x, float y, float z) { SetWorldHeading(NiPoint3(x, y, z)); }
    // Side and up are left as they were.
    virtual void SetWorldHeading(const NiPoint3& v);
    // Called by CPathPlanner::AddAgent once the agent is in the set.
    virtual void OnAddedToCity();
    virtual void Update(float dt) = 0;
    virtual int GetKind() const { return kind; }
    virtual void SetKind(int value) { kind = value; }
    virtual int GetSpawnIndex() const { return spawnIndex; }
    virtual void SetSpawnIndex(int value) { spawnIndex = value; }
    virtual float GetCruiseSpeed() const { return cruiseSpeed; }
    virtual void SetCruiseSpeed(float value) { cruiseSpeed = value; }

    // World (x, y, height) of the entity position.
    NiPoint3 GetWorldPosition() const;
    void SetTarget(float x, float y, float height);
    void SetTargetPoint(const NiPoint3& world);
    NiPoint3 GetTarget() const;
    // False when the agent has no state machine.
    bool ChangeState(CAgentState* state);
    CAgentState* GetState() const;
    CAgentStateMachine* GetStateMachine() const { return states; }

    // From the node under the agent to the node under the target.
    bool RequestPath(int32_t moverMask, bool async);
    // Takes the delivered path; false, taking nothing, while one is pending.
    bool AcceptPath();
    // As AcceptPath, keeping the old path in newPath.
    bool SwapPaths();
    // The path regulator: false once the path is finished.
    bool FollowPath(float dt);
    NiPoint3 SeekForce(const NiPoint3& t) const;
    void SteerToTarget(float dt);
    void DriveToTarget(float dt);
    void TurnBy(float angle);
    void SyncToScene(float dt);
    void BlockArea();
    void UnblockAreas();

    // Shows or hides the path display when the value changes.
    void SetShowPath(bool on);
    // True from a path request until the planner delivered or dropped it.
    bool IsPathPending() const { return pathPending.load(std::memory_order_acquire) != 0; }

    const std::vector<int32_t>& GetPath() const { return path; }
    size_t GetCurrentIndex() const { return current; }
    // Where along its path the agent goes on from; past the end it is done.
    void SetCurrentIndex(size_t index) { current = index; }
    NiAVObject* GetNode() const { return node; }
    void SetNode(NiAVObject* value) { node = value; }
    float GetTimeInState() const { return timeInState; }
    void AddTimeInState(float dt) { timeInState += dt; }
    CCityAgent* GetFollowing() const { return following; }
    const std::vector<GraphRect>& GetBlocked() const { return blocked; }
    // The world bound radius of the agent's node; 0 without one.
    float GetBoundRadius() const;
    // One integer: whole seconds for timed states, a chance per 100,000
    // for chance states.
    int32_t GetBehaviourParam() const { return behaviourParam; }
    void SetBehaviourParam(int32_t value) { behaviourParam = value; }
    // A chance state's draw: true with the parameter's chance in 100,000.
    bool DrawBehaviourChance() const;
    // A timed state's wait ends once more than the parameter's seconds
    // have passed.
    bool BehaviourWaitIsOver(float time) const { return static_cast<float>(behaviourParam) < time; }
    // The display nodes while shown.
    NiNode* GetPathLineNode() const { return pathLineNode; }
    NiNode* GetMarkerNode() const { return markerNode; }
    NiNode* GetTargetLineNode() const { return targetLineNode; }
    // Set by CCityConvoyAgent::AddRider; the rider leaves the list when deleted.
    CCityConvoyAgent* GetRidingIn() const { return ridingIn; }

    // The scene, index and graph of the planner's city; null when absent.
    ICitySceneHost* GetSceneHost() const;
    CCityAgentIndex* GetAgentIndex() const;
    SparseGraphVLTR* GetNavGraph() const;

protected:
    void ShowPathDisplay();
    void HidePathDisplay();
    NiPointer<NiNode> BuildPathLine() const;
    NiPointer<NiNode> BuildTargetMarker(float x, float y) const;
    NiPointer<NiNode> BuildTargetLine() const;

public:
    int32_t behaviourParam = 0;
    uint8_t lookAbsolute = 0;
    NiPoint3 lookVector;
    CCityAgent* convoy = nullptr;
    CAgentTrigger* triggerA = nullptr;
    CAgentTrigger* triggerB = nullptr;
    // Set by CPathPlanner::AddAgent.
    CPathPlanner* planner = nullptr;

protected:
    NiAVObject* node = nullptr;
    float pathTimer;
    NiPoint3 target;
    std::vector<int32_t> path;
    size_t current = 0;

public:
    // The path the planner delivers. The planner's worker exchanges it under
    // the planner's lock and then clears pathPending; the main thread takes
    // it only once it has seen pathPending clear.
    std::vector<int32_t> newPath;

protected:
    CAgentStateMachine* states;
    float timeInState = 0.0f;

public:
    std::atomic<uint8_t> pathPending{0};
    int32_t kind = 0;

protected:
    int32_t spawnIndex = -1;
    float cruiseSpeed = 0.0f;
    CCityAgent* following = nullptr;
    NiPointer<NiNode> pathLineNode;
    NiPointer<NiNode> markerNode;
    NiPointer<NiNode> targetLineNode;
    CityObjectHandle pathLineHandle = kNoCityObject;
    CityObjectHandle markerHandle = kNoCityObject;
    CityObjectHandle targetLineHandle = kNoCityObject;

public:
    bool showPath = false;
    // Set by the agent when it is done; the planner deletes it after the
    // update pass.
    bool dead = false;

private:
    friend class CCityConvoyAgent;
    friend class CCityAgentIndex;
    std::vector<GraphRect> blocked;
    CCityConvoyAgent* ridingIn = nullptr;
    // Kept by the index that holds the agent, so that a frame's move needs
    // no lookup and a deleted agent always leaves it.
    CCityAgentIndex* indexedIn = nullptr;
    class CPointIndexHandle* indexHandle = nullptr;
};
