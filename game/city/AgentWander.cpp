// The ambient walkers: a random walk goal to start from, and the wandering
// step that keeps them on the sidewalks, turning now and then.
#include <cmath>
#include <iterator>
#include <vector>

#include "AgentAnimations.h"
#include "AgentStates.h"
#include "CActor2D.h"
#include "CCityTileGrid.h"
#include "CityDoorIndex.h"
#include "PedestrianAgent.h"
#include "SparseGraphVLTR.h"
#include "platform/crt/CrtRand.h"

namespace {

// Door draws before the goal search starts from the centre instead.
constexpr int kWalkGoalDoorDraws = 100;
// How far a wanderer looks along each direction, in nodes.
constexpr int kWanderLookAhead = 8;
// The margin inside the city's rectangle that a wanderer keeps to.
constexpr float kWanderEdgeMargin = 20.0f;

// All four comparisons are strict, so a point exactly on an edge counts as outside.
bool InsideWalkRect(const CCityCellRect& rect, float x, float y)
{
    return x > rect.left && x < rect.right && y > rect.bottom && y < rect.top;
}

// The result lies from 0 to n - 1. The remainder has no value for n = 0, so callers must rule out
// an empty choice first, as they do for the door list and the candidates.
int WanderDrawBelow(int n)
{
    const int draw = crt::rand();
    return draw % n;
}

int WalkKindOf(const SparseGraphVLTR& graph, int node) { return graph.GetKind(node); }

// The world target of a node, at height 0.
void TargetWalkNode(CCityAgent* agent, const SparseGraphVLTR& graph, int node)
{
    const GraphPoint p = graph.GetPosition(node);
    agent->SetTarget(p.x, p.y, 0.0f);
}

// The walk start: a random door strictly inside the inner bounds, else the
// inner bounds' centre.
GraphPoint WalkGoalStart(const CCityTileGrid& grid, const CCityCellRect& rect)
{
    GraphPoint start{(rect.left + rect.right) / 2.0f, (rect.bottom + rect.top) / 2.0f};
    const CCityDoorIndex* doors = grid.GetDoorIndex();
    // An empty door list has to leave here, as the draw below would otherwise divide by zero.
    if (!doors || doors->GetDoors().empty())
        return start;
    const std::vector<CCityDoor*>& points = doors->GetDoors();
    // Doors are drawn with repeats, not walked in order. The limit ends the loop when few or no
    // doors lie inside the bounds, and the centre then serves even if an inside door was never
    // drawn.
    for (int i = 0; i < kWalkGoalDoorDraws; ++i) {
        const CCityDoor* door = points[static_cast<size_t>(WanderDrawBelow(static_cast<int>(points.size())))];
        if (InsideWalkRect(rect, door->m_fCentreX, door->m_fCentreY))
            return {door->m_fCentreX, door->m_fCentreY};
    }
    return start;
}

// The wandering step shared by StateWander and StateWanderHere.
void WanderStep(CPedestrianAgent* person, float dt)
{
    // Time is counted before the checks, so it also advances for a walker whose city has no usable
    // grid or graph.
    person->AddTimeInState(dt);
    CCityTileGrid* grid = AgentCityGrid(person);
    SparseGraphVLTR* graph = person->GetNavGraph();
    if (!grid || !graph || !graph->IsInitialised())
        return;
    const CCityGridRect& city = grid->GetRect();
    // For a city running from 0 to 1000 on an axis, the walker is kept strictly between 20 and
    // 980.
    const CCityCellRect keep{city.minX + kWanderEdgeMargin, city.maxX - kWanderEdgeMargin,
                             city.minY + kWanderEdgeMargin, city.maxY - kWanderEdgeMargin};
    const NiPoint3 here = person->GetWorldPosition();
    // StateWander's Enter draws a new goal and puts the walker on it. A walker in StateWanderHere
    // that gets this far out also ends up in StateWander.
    if (!InsideWalkRect(keep, here.x, here.y)) {
        person->ChangeState(StateWander());
        return;
    }
    const int node = graph->GetIndex(std::floor(here.x), std::floor(here.y));
    const NiPoint3 forward = person->GetForward();
    const int heading = graph->GetDirection(0.0f, 0.0f, forward.x, forward.z);

    // Only the directions a wanderer may take are looked along: straight on
    // and up to three turns (the two behind it are never chosen). Every
    // wanderer does this each frame.
    constexpr int kTurns[] = {0, -1, 1, -2, 2, -3};
    int reached[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
    int kinds[8] = {};
    for (int turn : kTurns) {
        // Adding 8 keeps the remainder from going negative: heading 1 with turn -3 gives 6, and
        // heading 7 with turn 2 wraps to 1.
        const int d = (heading + turn + 8) % 8;
        int at = node;
        for (int step = 0; step < kWanderLookAhead; ++step) {
            const int next = graph->GetNeighbor(at, d);
            // A neighbour equal to the node itself means there is nowhere further to go that way.
            if (next == at)
                break;
            const int kind = WalkKindOf(*graph, next);
            if (!IsWalkableKind(kind))
                break;
            // What remains is the farthest walkable node of an unbroken run. With three sidewalk
            // nodes and then a road, it is the third, even if more sidewalk follows beyond the
            // road.
            at = next;
            reached[d] = at;
            kinds[d] = kind;
        }
    }
    int candidates[std::size(kTurns)];
    int candidateCount = 0;
    for (int turn : kTurns) {
        const int d = (heading + turn + 8) % 8;
        // A direction without a first walkable step still has kind 0 and reached -1. This test
        // keeps that -1 from becoming a target, which relies on IsWalkableKind refusing 0.
        if (IsWalkableKind(kinds[d]))
            candidates[candidateCount++] = reached[d];
    }

    // The countdown falls once per change of node, not per frame, so the pause between turns
    // depends on ground covered. From 10, ten changes are needed before a random turn is possible.
    if (node != person->lastNode) {
        person->lastNode = node;
        person->turnCountdown -= 1;
    }
    // The chance is tried last, so it is only called when a turn is due and there is somewhere to
    // go.
    bool turn = candidateCount > 0 && person->turnCountdown < 1 && RandomPercent(5);
    // A wanderer that stands still turns at once.
    if (person->GetSpeed() <= 0.01f) {
        person->turnCountdown = 0;
        turn = candidateCount > 0;
    }
    const NiPoint3 target = person->GetTarget();
    // Until the target is reached or a turn comes up, the old target stays and the walker is only
    // steered.
    if (person->IsAtPoint(NiPoint3(target.x, target.z, target.y)) || turn) {
        if (!IsWalkableKind(kinds[heading]) || turn) {
            if (candidateCount > 0) {
                // Straight on is among the candidates too, so a turn may still keep the heading.
                TargetWalkNode(person, *graph, candidates[WanderDrawBelow(candidateCount)]);
            } else {
                // With no way out, the walker targets its own position and stops. The standstill
                // check above then lets it leave on a later step, once a direction opens.
                person->SetTarget(here.x, here.y, 0.0f);
                person->SetSpeed(0.0f);
            }
            person->turnCountdown = 10;
        } else {
            // Going on straight leaves the countdown alone, so long straight runs still bring the
            // next turn closer.
            TargetWalkNode(person, *graph, reached[heading]);
        }
    }
    person->SteerToTarget(dt);
}

} // namespace

int32_t ChooseWalkGoal(CCityTileGrid& grid)
{
    SparseGraphVLTR* graph = grid.GetNavGraph();
    if (!graph || !graph->IsInitialised())
        return -1;
    const CCityCellRect rect = grid.GetInnerBounds();
    const GraphPoint from = WalkGoalStart(grid, rect);
    const int start = graph->GetIndex(std::floor(from.x), std::floor(from.y));
    if (!graph->IsValidIndex(start))
        return -1;

    // Between 100 and 299 nodes may be accepted in all. This cap also bounds runs that stay at the
    // same distance from the start.
    const int steps = WanderDrawBelow(200) + 100;
    int accepted = 0;
    float best = 0.0f;
    int direction = WanderDrawBelow(8);
    int result = start;
    int examined = start;
    // The start itself is examined first, so a start on ground that is not walkable is returned
    // unchanged. After a pass, examined is the node where the eighth direction stopped, and an
    // unwalkable one ends the walk.
    while (accepted < steps && IsWalkableKind(WalkKindOf(*graph, examined))) {
        const int acceptedBefore = accepted;
        for (int i = 0; i < 8; ++i) {
            // A pass tries all eight directions from a random first one: 6 gives 6, 7, 0 and so on
            // to 5. Each run sets off from where the previous one ended.
            const int d = (direction + i) % 8;
            int n = graph->GetNeighbor(result, d);
            examined = n;
            while (accepted < steps && IsWalkableKind(WalkKindOf(*graph, n))) {
                const GraphPoint p = graph->GetPosition(n);
                const float distance = std::hypot(p.x - from.x, p.y - from.y);
                // Only a smaller distance is refused; an equal one is accepted. The result
                // therefore never comes nearer to the start than it already was.
                if (distance < best || !InsideWalkRect(rect, p.x, p.y))
                    break;
                result = n;
                best = distance;
                ++accepted;
                n = graph->GetNeighbor(n, d);
                examined = n;
                // Draws 0 to 4 end the run, 5 in 100, after the node has been accepted. The next
                // direction continues from that node.
                if (WanderDrawBelow(100) <= 4)
                    break;
            }
        }
        // A pass that moves nowhere would repeat for ever.
        if (accepted == acceptedBefore)
            break;
        direction = WanderDrawBelow(8);
    }
    return result;
}

// --- States -----------------------------------------------------------------

void CStateWander::Enter(CCityAgent* agent)
{
    CPedestrianAgent* person = PersonWithActor(agent);
    if (!person)
        return;
    CActor2D* actor = person->GetActor();
    PlayFirstSequence(actor, {"Walk", "Walking"});
    ApplyRandomOffset(actor);
    person->SetMass(1.0f);
    person->SetRadius(1.0f);
    person->SetMaxForce(100.0f);
    person->SetSpeed(0.0f);
    CCityTileGrid* grid = AgentCityGrid(person);
    const int32_t goal = grid ? ChooseWalkGoal(*grid) : -1;
    // A goal of 0 or more proves that the grid and its graph exist, so neither is checked again.
    // With -1 the walker stays where it is.
    if (goal >= 0) {
        const GraphPoint p = grid->GetNavGraph()->GetPosition(goal);
        person->SetWorldPosition(p.x, p.y, 0.0f);
        // The target is the walker's own new position, which leaves WanderStep to choose the first
        // direction.
        person->SetTarget(p.x, p.y, 0.0f);
    }
    const int phase = crt::rand();
    actor->SetTimeOffset(static_cast<float>(phase % 100));
    person->SetSpeed(DrawWalkSpeed(actor));
}
void CStateWander::Execute(CCityAgent* agent, float dt)
{
    // WanderStep adds the time itself, so adding it here as well would count it twice.
    if (CPedestrianAgent* person = PersonWithActor(agent))
        WanderStep(person, dt);
    else
        agent->AddTimeInState(dt);
}
void CStateWander::Exit(CCityAgent*) {}

// Unlike StateWander, this start draws no goal and moves nobody: position and target stay as the
// previous state left them.
void CStateWanderHere::Enter(CCityAgent* agent)
{
    CPedestrianAgent* person = PersonWithActor(agent);
    if (!person)
        return;
    CActor2D* actor = person->GetActor();
    PlayFirstSequence(actor, {"Walk", "Walking"});
    ApplyRandomOffset(actor);
    person->SetMass(1.0f);
    person->SetRadius(1.0f);
    person->SetMaxForce(100.0f);
    person->SetSpeed(0.0f);
    person->SetMaxSpeed(0.0f);
    const int phase = crt::rand();
    actor->SetTimeOffset(static_cast<float>(phase % 100));
    // The maximum becomes whatever SetSpeed returns for the drawn speed, replacing the 0 set
    // above.
    person->SetMaxSpeed(person->SetSpeed(DrawWalkSpeed(actor)));
}
void CStateWanderHere::Execute(CCityAgent* agent, float dt)
{
    if (CPedestrianAgent* person = PersonWithActor(agent))
        WanderStep(person, dt);
    else
        agent->AddTimeInState(dt);
}
void CStateWanderHere::Exit(CCityAgent*) {}
