// A tactic's or an event's animated scene: the outcome flags that choose its
// one stage, the agents it spawned (owned) and what ending and dismissing do
// with them, and the helpers its stages build scenes with. The concrete
// scenes derive from it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "CCityScene.h"
#include "NiPoint3.h"

struct CrowdSpawnParams;
class CAgentState;
class CAgentTrigger;
class CCityAgent;
class CCityConvoyAgent;

// A path a procession follows, in world coordinates at height 0, and the
// point on it where the next walker starts.
struct VignetteRoute {
    // 1.0 when built with a speed of 0 or less.
    float speed = 1.0f;
    std::vector<NiPoint3> waypoints;
    // Unit vector of the current segment; zero for a segment shorter than
    // 0.000001.
    NiPoint3 direction{0.0f, 0.0f, 0.0f};
    float distanceAlong = 0.0f;
    // The waypoint the current segment starts at.
    int32_t segment = 0;
    // The walker added most recently; null once the walkers are deleted.
    CCityConvoyAgent* lastWalker = nullptr;

    // waypoint[segment] + direction * distance along; the origin without
    // waypoints.
    NiPoint3 CurrentPoint() const;
};

// The stage a vignette's Run chose.
enum class VignetteStage : int32_t { None, Success, Failure, Suppressed, RegimeViolence, BothViolent, MovementViolence };
const char* VignetteStageName(VignetteStage stage);

// Crowd sizes and radii that stages work out from outcome numbers (margin,
// support, enthusiasm, casualties) pass through these, so that numbers from
// a damaged save never overflow or stall a stage: a count is computed in 64
// bits and held to 0..5,000, a radius to 0..200 (not a number: 0).
inline constexpr int32_t kMaxStageCrowd = 5000;
inline constexpr float kMaxStageRadius = 200.0f;
int32_t StageCrowdCount(int64_t count);
float StageCrowdRadius(double radius);

class CVignette : public CCityScene {
public:
    CVignette() = default;
    // Deletes every agent still in its lists, the routes and, after the
    // vehicles that hold them, the release groups.
    ~CVignette() override;

    // CanRunAtLocation; when it holds, ChooseSounds and true.
    bool Start() override;
    // Nothing without a city; else the one stage the flags choose.
    void Run() override;
    // Looks at the centre from a random side at zoom 0.5; without a
    // location the stage lasts 0 s.
    void PositionCamera(CCityCamera& camera) override;
    // On its first day (count still 0) a scene with a city joins the play
    // queue.
    void DayStep() override;
    // With close-at-end: finished, and the crowd, props, vehicles, routes
    // and release groups go. The walkers and the route linings always go.
    void End() override;
    // Before its first day it only asks End to clear up; later it is
    // finished and everything goes at once.
    void Dismiss() override;

    // --- Stages (empty here)
    virtual void RunSuccess() {}
    virtual void RunFailure() {}
    virtual void RunSuppressed() {}
    virtual void RunRegimeViolence() {}
    virtual void RunBothViolent() {}
    virtual void RunMovementViolence() {}
    // The centre becomes the middle of the location's rectangle; false
    // without a location.
    virtual bool CanRunAtLocation();
    virtual void ChooseSounds() {}

    // --- Stage helpers (VignetteStageHelpers.cpp). Everything they create goes
    // into the vignette's lists; riders belong to their convoy agent.
    // Turns a layout point (and a heading, when given) into the world:
    // about the centre, or about the label's centre with `useLabelCentre`.
    void LayoutToWorld(float& x, float& y, float* heading, bool useLabelCentre) const;
    // A spawn record laid out about the centre and turned by the heading,
    // everything else cleared; people may stand on ground kinds 2, 3, 4
    // and 9.
    void MakeSpawnParams(CrowdSpawnParams& params) const;
    // Null when the vehicle type is unknown. Speed 0 parks it on the cells
    // it blocks.
    CCityAgent* PlaceVehicle(const std::string& name, float x, float y, float heading, bool layout,
                             bool useLabelCentre, float speed);
    // Drives from the navigation node nearest the start to the one nearest
    // the end; null when the type is unknown.
    CCityAgent* DriveVehicle(const std::string& name, float startX, float startY, float endX, float endY,
                             float speed);
    // One vehicle at each marker of that name in the location tile (none
    // without a location tile); true when any was placed. `extra`, when
    // given, gets each one too.
    bool PlaceVehiclesAtMarkers(const std::string& name, const std::string& marker, float speed, float dx, float dy,
                                float dz);
    bool PlaceVehiclesAtMarkers(const std::string& name, const std::string& marker, std::vector<CCityAgent*>& extra,
                                float speed, float dx, float dy, float dz);
    // An animated object, turned by the heading, that blocks its cells;
    // null when the table has no such name.
    CCityAgent* PlaceProp(const std::string& name, float x, float y, float heading, bool layout,
                          bool useLabelCentre);
    // One object at each marker of that name in the location tile (none
    // without a location tile); true when any was placed.
    bool PlacePropsAtMarkers(const std::string& name, const std::string& marker, float dx, float dy, float dz);
    // Riders of a convoy agent; nothing for a null agent or an unknown
    // name.
    void AttachProp(CCityConvoyAgent* walker, const std::string& name, const NiPoint3& offset);
    void AttachVehicle(CCityConvoyAgent* walker, const std::string& name, const NiPoint3& offset);
    void AttachPerson(CCityConvoyAgent* walker, const std::string& model, const NiPoint3& offset,
                      CAgentState* state);
    void AttachPersonByColumn(CCityConvoyAgent* walker, int column, const NiPoint3& offset, CAgentState* state);
    // Crowds on both sides of each segment (of the first only, with
    // `firstSegmentOnly`), facing it: density x length / 2 people a side.
    // The record is changed in place: ground kinds 2 and 9, box formation,
    // depth 6.
    void LineRoute(VignetteRoute& route, CrowdSpawnParams& record, int32_t density, bool firstSegmentOnly);
    // A U of six waypoints around the block at (x, y) in layout
    // coordinates, about the label's centre; the height is not used.
    void BuildRoute(VignetteRoute& route, float x, float y, float height, float speed, bool mirrored) const;
    // Moves the route's current point d further on; it stops on the last
    // waypoint.
    static void AdvanceRoute(VignetteRoute& route, float d);
    // A convoy agent at the route's current point, walking the rest of it
    // behind the route's last walker.
    CCityConvoyAgent* AddRouteWalker(VignetteRoute& route);
    // Sets the road-node kinds of the grid cell under the centre, or of
    // the 3 x 3 block around it when that cell is not on the first row or
    // column.
    void ResetCityObjectsAround(int32_t state, uint32_t mask);

    // --- Outcome, set by the creator before the start
    bool m_bSuccess = false;
    bool m_bMovementViolence = false;
    bool m_bRegimeViolence = false;
    bool m_bSuppressed = false;
    int32_t m_iScale = 5;
    bool m_bLethal = false;
    int32_t m_iVariant = 0;
    bool m_bMilitary = false;
    bool m_bPress = false;
    // Casualties.
    int32_t casnum = 0;

    // --- Owned agents, routes and release groups
    std::vector<CCityAgent*> m_kCrowd;
    std::vector<CCityAgent*> m_kProps;
    std::vector<CCityAgent*> m_kVehicles;
    std::vector<CCityAgent*> m_kWalkers;
    std::vector<CCityAgent*> m_kLining;
    std::vector<VignetteRoute*> m_kRoutes;
    // Held by vehicles of the vehicle list (their triggers A and B); the
    // members are agents of the crowd list.
    std::vector<CAgentTrigger*> m_groups;
    float m_fHeading = 0.0f;

    // The class name it was made under ("" when made directly), and the
    // stage its Run chose.
    std::string m_sSceneClass;
    VignetteStage m_eStage = VignetteStage::None;

protected:
    static void DeleteVignetteAgents(std::vector<CCityAgent*>& list);
    // The walkers and route linings go; routes forget their last walker.
    void DeleteWalkers();
    // After the walkers are deleted: a concrete class drops the pointers
    // it keeps into the walker list (its camera leaders).
    virtual void WalkersDeleted() {}
    void DeleteRoutes();
    void DeleteGroups();
    // Every list, in the order crowd, props, walkers, lining, vehicles,
    // then routes and release groups.
    void DeleteEverything();
};

// The scheduler's outcome texts: sets the five outcome flags. "Success",
// "Suppressed", "Regime Violence", "Regime Violence (Lethal)", "Both
// Violent", "Both Violent (Lethal)", "Movement Violence"; any other text is
// a failure with every flag clear.
void ApplyOutcomeText(CVignette& vignette, const std::string& text);
