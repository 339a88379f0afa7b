// The crowd spawner: people made in formations on allowed ground, turned,
// given destinations and paths, and started in their state; round trips and
// marching crowds built on it; and the ground kind it tests.
#include <algorithm>
#include <climits>
#include <cmath>
#include <numbers>
#include <utility>

#include "CCityTileGrid.h"
#include "CityAgentHost.h"
#include "CityDoorIndex.h"
#include "CityPopulations.h"
#include "Matrix3x3.h"
#include "PathPlanner.h"
#include "PedestrianAgent.h"
#include "SparseGraphKinds.h"
#include "SparseGraphVLTR.h"
#include "platform/crt/CrtRand.h"

namespace {

constexpr float kSpawnTwoPi = 2.0f * std::numbers::pi_v<float>;
constexpr float kSpawnQuarterTurn = 1.5707963f;
// Picks of a spot before a person is given up.
constexpr int kSpawnAttempts = 10;

// A draw from 0 to n - 1; n must be positive, as 0 would divide by zero. Each call uses up one
// value of the shared generator, so adding, dropping or reordering draws changes the results of
// those that follow.
int SpawnDraw(int n)
{
    const int draw = crt::rand();
    return draw % n;
}

// A share 0 .. 1023/1024 of one draw.
float SpawnFraction()
{
    return static_cast<float>(SpawnDraw(1024)) / 1024.0f;
}

// A point turned with the layout about its origin.
NiPoint3 TurnedWithLayout(const CrowdSpawnParams& params, float x, float y, float z = 0.0f)
{
    // A heading of 0 skips the matrix, so the point comes back exactly as given.
    if (params.heading == 0.0f)
        return {x, y, z};
    Matrix3x3 turn;
    turn.RotationAboutZ(params.heading);
    NiPoint3 turned;
    // Shifted so the layout's origin lies at zero, turned, then shifted back. With the origin at
    // (10, 0), a half turn takes (12, 0) to (8, 0). The height is not shifted.
    NiPoint3::TimesMatrix(turned, NiPoint3(x - params.originX, y - params.originY, z), turn);
    return {params.originX + turned.x, params.originY + turned.y, turned.z};
}

NiPoint3 TurnedAbout(float x, float y, float angle)
{
    Matrix3x3 turn;
    turn.RotationAboutZ(angle);
    NiPoint3 turned;
    NiPoint3::TimesMatrix(turned, NiPoint3(x, y, 0.0f), turn);
    return turned;
}

// A person count from a share that may be anything: none unless positive
// and finite.
int32_t SpawnCountOf(double value)
{
    // Rounds up, so 2.1 becomes 3 while -0.5 becomes 0. The negated comparison also catches NaN,
    // and the cap below keeps the cast within the range of int32_t.
    const double whole = std::ceil(value);
    if (!(whole > 0.0))
        return 0;
    return whole >= static_cast<double>(INT32_MAX) ? INT32_MAX : static_cast<int32_t>(whole);
}

int32_t NodeAt(const SparseGraphVLTR& graph, float x, float y)
{
    // Floored rather than cut off, so -0.5 belongs to -1 and not to 0.
    return graph.GetIndex(std::floor(x), std::floor(y));
}

} // namespace

bool AllowsGroundKind(int32_t kind, const CrowdSpawnParams& params)
{
    // An empty list allows no ground at all, so a spawn without kinds makes nobody.
    return std::find(params.allowedKinds.begin(), params.allowedKinds.end(), kind) != params.allowedKinds.end();
}

int32_t CCityTileGrid::GroundKindAt(float x, float y)
{
    SparseGraphVLTR* graph = GetNavGraph();
    // Without a ready graph, or for a NaN or infinite coordinate, the kind is 0. Callers run it
    // through the same list test, so such a spot is refused unless allowedKinds holds 0.
    if (!graph || !graph->IsInitialised() || !std::isfinite(x) || !std::isfinite(y))
        return 0;
    return graph->GetKindAt(x, y);
}

namespace {

// What the spawner reaches through the population's planner.
struct SpawnCity {
    CCityTileGrid* grid = nullptr;
    SparseGraphVLTR* graph = nullptr;

    // Each pointer may end up null. The grid comes through the planner's city and the graph
    // straight from the planner, so one can be there without the other; without a grid KindAt
    // answers 0.
    explicit SpawnCity(CPathPlanner* planner)
    {
        ICityAgentHost* city = planner ? planner->GetCity() : nullptr;
        grid = city ? city->GetTileGrid() : nullptr;
        graph = planner ? planner->GetNavGraph() : nullptr;
    }
    int32_t KindAt(float x, float y) const { return grid ? grid->GroundKindAt(x, y) : 0; }
};

// One pick of a spot for person i; false when the formation has none.
bool PickSpot(const CrowdSpawnParams& p, int32_t i, float& x, float& y)
{
    switch (p.formation) {
    case kCrowdBox: {
        // The 1025 values become -512 to 512, so both edges of the box can be reached: with sizeA
        // 10, a draw of 0 gives -5 and 1024 gives +5. The draws are separate statements because
        // C++ does not fix the order in which operands of one expression are evaluated.
        const int dx = SpawnDraw(1025);
        const int dy = SpawnDraw(1025);
        const NiPoint3 at =
            TurnedWithLayout(p, p.areaX + static_cast<float>(dx - 512) / 1024.0f * p.sizeA,
                             p.areaY + static_cast<float>(dy - 512) / 1024.0f * p.SizeB());
        x = at.x;
        y = at.y;
        return true;
    }
    case kCrowdLine: {
        // A line of one stands at its centre: its spacing would divide by 0.
        float lx = p.areaX;
        if (p.count > 1) {
            // Four people on a length of 12 stand 4 apart: person 1 is centred 2 left of the
            // middle and may shift by up to half a step, 2, either way. Neighbours' ranges touch
            // but do not cross, and the end people may stand up to half a step beyond the line's
            // ends.
            const float step = p.sizeA / static_cast<float>(p.count - 1);
            const int j = SpawnDraw(1025) - 512;
            lx = p.areaX - p.sizeA / 2.0f + (static_cast<float>(i) + static_cast<float>(j) / 1024.0f) * step;
        }
        float ly = p.areaY;
        // The line is laid out along x and then given a quarter turn about its own centre; the
        // layout's heading is applied on top of that.
        if (p.LineAlongY()) {
            const NiPoint3 turned = TurnedAbout(lx - p.areaX, ly - p.areaY, kSpawnQuarterTurn);
            lx = p.areaX + turned.x;
            ly = p.areaY + turned.y;
        }
        const NiPoint3 at = TurnedWithLayout(p, lx, ly);
        x = at.x;
        y = at.y;
        return true;
    }
    case kCrowdRing: {
        const float outer = p.SizeB();
        // The radius is drawn evenly between the two limits, so people stand denser near the inner
        // edge, where the same range of radius covers less ground.
        const float r = p.sizeA + SpawnFraction() * (outer - p.sizeA);
        // Evenly spaced, person 2 of 8 stands at a quarter of the circle. The radius is still
        // drawn at random.
        const float angle = p.ExtraFlag() ? static_cast<float>(i) * kSpawnTwoPi / static_cast<float>(p.count)
                                          : SpawnFraction() * kSpawnTwoPi;
        x = p.areaX + r * std::cos(angle);
        y = p.areaY + r * std::sin(angle);
        return true;
    }
    case kCrowdArc: {
        const float outer = p.SizeB();
        const float start = p.ExtraFloat();
        const float r = p.sizeA + SpawnFraction() * (outer - p.sizeA);
        // Divided by count, not count - 1, so an even arc stops short of arcEnd: from 0 to 1 with
        // four people the angles are 0, 0.25, 0.5 and 0.75. On a full circle the first and last
        // therefore do not share a place.
        const float angle = p.arcEvenlySpaced
                                ? start + (p.arcEnd - start) / static_cast<float>(p.count) * static_cast<float>(i)
                                : start + SpawnFraction() * (p.arcEnd - start);
        const NiPoint3 at = TurnedWithLayout(p, p.areaX + r * std::cos(angle), p.areaY + r * std::sin(angle));
        x = at.x;
        y = at.y;
        return true;
    }
    default:
        return false;
    }
}

int SpotAttempts(const CrowdSpawnParams& p)
{
    // With one attempt, a person whose spot falls on ground that is not allowed is dropped instead
    // of moved, which leaves a gap in a line or an even arc. An evenly spaced ring still gets ten
    // tries: its angle stays fixed, but each try draws a new radius.
    switch (p.formation) {
    case kCrowdBox:
        return p.ExtraFlag() ? 1 : kSpawnAttempts;
    case kCrowdLine:
        return 1;
    case kCrowdArc:
        return p.arcEvenlySpaced ? 1 : kSpawnAttempts;
    default:
        return kSpawnAttempts;
    }
}

// The node at each end of a goal-search path: the person's own first, the
// destination's last.
void CloseGoalPath(CCityAgent* person, const SparseGraphVLTR* graph, const NiPoint3& from, const NiPoint3& to)
{
    std::vector<int32_t>& path = person->newPath;
    // An empty path is left empty; adding the ends would otherwise make a route of two nodes that
    // nothing connects.
    if (!graph || path.empty())
        return;
    const int32_t first = NodeAt(*graph, from.x, from.y);
    const int32_t last = NodeAt(*graph, to.x, to.y);
    // Compared first so that a node is not doubled. With own node 4 and last node 9, the path 5,
    // 6, 9 becomes 4, 5, 6, 9.
    if (path.front() != first)
        path.insert(path.begin(), first);
    if (path.back() != last)
        path.push_back(last);
}

} // namespace

// Compound formations call back into this method with simpler copies of the parameters: groups
// become rings, and an outline becomes four lines or four boxes. Box, line, ring and arc reach the
// loop that makes people. Results are added to what `out` already holds, and a person who finds no
// place is deleted, so fewer than count may be added.
void CPedestrianPopulation::SpawnCrowd(CrowdSpawnParams params, std::vector<CCityAgent*>& out)
{
    const CrowdSpawnParams& p = params;
    if (p.formation == kCrowdDiagonalGroups || p.formation == kCrowdScatteredGroups) {
        const int32_t groups = p.ExtraInt();
        if (groups <= 0)
            return;
        const bool scattered = p.formation == kCrowdScatteredGroups;
        // Group i stands in column i and row rowOf[i]. Left in order, the rows put the groups on a
        // diagonal; shuffled, they remain a permutation, so no two groups share a row or a column.
        std::vector<int32_t> rowOf(static_cast<size_t>(groups));
        for (int32_t i = 0; i < groups; ++i)
            rowOf[static_cast<size_t>(i)] = i;
        if (scattered)
            for (int32_t i = groups - 1; i > 0; --i)
                std::swap(rowOf[static_cast<size_t>(i)], rowOf[static_cast<size_t>(SpawnDraw(i + 1))]);
        // A single group stands at the area's centre.
        const float stepX = groups > 1 ? p.sizeA / static_cast<float>(groups - 1) : 0.0f;
        const float stepY = groups > 1 ? p.SizeB() / static_cast<float>(groups - 1) : 0.0f;
        const float left = groups > 1 ? p.areaX - p.sizeA / 2.0f : p.areaX;
        const float bottom = groups > 1 ? p.areaY - p.SizeB() / 2.0f : p.areaY;
        for (int32_t i = 0; i < groups; ++i) {
            // Three groups over a width of 20 centred on 0 get the columns -10, 0 and 10.
            const float cx = left + static_cast<float>(i) * stepX;
            const float cy = bottom + static_cast<float>(rowOf[static_cast<size_t>(i)]) * stepY;
            const NiPoint3 centre = TurnedWithLayout(p, cx, cy);
            CrowdSpawnParams group = p;
            group.formation = kCrowdRing;
            // The caller's count is not used for groups: a scattered one has 8 to 12 people, a
            // diagonal one 4 to 6.
            group.count = scattered ? SpawnDraw(5) + 8 : SpawnDraw(3) + 4;
            group.sizeA = 0.5f;
            group.SetSizeB(scattered ? 4.0f : 3.0f);
            // PickSpot does not turn a ring with the layout, so the centre is handed over already
            // turned.
            group.areaX = centre.x;
            group.areaY = centre.y;
            // The look point is turned with the layout: the unturned centre
            // turns onto the group's own.
            group.lookAlong = false;
            group.lookX = cx;
            group.lookY = cy;
            SpawnCrowd(std::move(group), out);
        }
        return;
    }
    if (p.formation == kCrowdOutline) {
        const float a = p.sizeA;
        const float b = p.SizeB();
        const float t = p.ExtraFloat();
        // A thin outline is made of four lines, a thicker one of four boxes. A NaN thickness fails
        // this test and is stopped by the check on inner below.
        if (t <= 1.0f) {
            // The spacing is the perimeter divided by the count: sides of 10 and 6 with 16 people
            // give 16 / 8 = 2. A count of 0 makes it infinite or NaN, which the next test refuses
            // together with negative values.
            const float s = (a + b) / (static_cast<float>(p.count) * 0.5f);
            if (!std::isfinite(s) || s <= 0.0f)
                return;
            // Each line is one spacing shorter than its side and pushed half a spacing along it,
            // so each corner belongs to one line. With a = 10, b = 6 and s = 2 about the centre,
            // the top runs from x = -5 to 3, and the right side takes the corner at (5, 3).
            const struct {
                float x, y, length;
                bool alongY;
            } lines[] = {
                {p.areaX - s / 2.0f, p.areaY + b / 2.0f, a - s, false},
                {p.areaX + s / 2.0f, p.areaY - b / 2.0f, a - s, false},
                {p.areaX - a / 2.0f, p.areaY - s / 2.0f, b - s, true},
                {p.areaX + a / 2.0f, p.areaY + s / 2.0f, b - s, true},
            };
            for (const auto& line : lines) {
                CrowdSpawnParams side = p;
                side.formation = kCrowdLine;
                side.areaX = line.x;
                side.areaY = line.y;
                side.sizeA = line.length;
                side.SetLineAlongY(line.alongY);
                // A side no longer than the spacing has a length of 0 or less here and gets
                // nobody.
                side.count = SpawnCountOf(static_cast<double>(line.length) / s);
                SpawnCrowd(std::move(side), out);
            }
            return;
        }
        // This is the sum of the four band lengths below, so their shares add up to the whole. For
        // a = 20, b = 12 and t = 2 it is 64 - 8 = 56, which is 20 + 20 + 8 + 8.
        const float inner = 2.0f * (a + b) - 4.0f * t;
        if (!(inner > 0.0f) || !std::isfinite(inner))
            return;
        // The side bands lose t at both ends, so they do not overlap the top and bottom bands at
        // the corners.
        const float sideDepth = b - 2.0f * t;
        // Each band gets its share of the inner perimeter.
        const struct {
            float x, y, width, depth, length;
        } bands[] = {
            {p.areaX, p.areaY + b / 2.0f - t / 2.0f, a, t, a},
            {p.areaX, p.areaY - b / 2.0f + t / 2.0f, a, t, a},
            {p.areaX - a / 2.0f + t / 2.0f, p.areaY, t, sideDepth, sideDepth},
            {p.areaX + a / 2.0f - t / 2.0f, p.areaY, t, sideDepth, sideDepth},
        };
        for (const auto& band : bands) {
            CrowdSpawnParams side = p;
            side.formation = kCrowdBox;
            side.areaX = band.x;
            side.areaY = band.y;
            side.sizeA = band.width;
            side.SetSizeB(band.depth);
            // Each share is rounded up, so the total can exceed count: 10 people over lengths of
            // 20, 20, 8 and 8 become 4, 4, 2 and 2, which is 12.
            side.count = SpawnCountOf(static_cast<double>(p.count) * band.length / inner);
            SpawnCrowd(std::move(side), out);
        }
        return;
    }
    // Formations without a placement make nobody.
    if (p.formation != kCrowdBox && p.formation != kCrowdLine && p.formation != kCrowdRing &&
        p.formation != kCrowdArc)
        return;

    const SpawnCity city(m_pPlanner);
    for (int32_t i = 0; i < p.count; ++i) {
        CPedestrianAgent* person = p.modelByName ? CreatePersonByName(p.modelName) : CreatePersonByIndex(p.modelColumn);
        // A model that cannot be made costs one person, not the rest of the crowd.
        if (!person)
            continue;
        float x = 0.0f;
        float y = 0.0f;
        bool placed = false;
        // PickSpot runs first because it fills in x and y for the ground test; the last pick stays
        // in them when the loop ends.
        for (int attempt = SpotAttempts(p); attempt > 0 && !placed; --attempt)
            placed = PickSpot(p, i, x, y) && AllowsGroundKind(city.KindAt(x, y), p);
        if (!placed) {
            delete person;
            continue;
        }
        // The shift is 0.25 to 0.745 on each axis. It comes after the ground test, so the point
        // tested is not quite the point where the person stands.
        const int shiftX = SpawnDraw(100);
        x += static_cast<float>(shiftX) * 0.01f * 0.5f + 0.25f;
        const int shiftY = SpawnDraw(100);
        y += static_cast<float>(shiftY) * 0.01f * 0.5f + 0.25f;
        // A NaN or infinite spot counts as kind 0, so it can get this far when allowedKinds holds
        // 0.
        if (!std::isfinite(x) || !std::isfinite(y)) {
            delete person;
            continue;
        }
        person->SetWorldPosition(x, y, 0.0f);
        const NiPoint3 here(x, y, 0.0f);

        // A wanderer gets a unit direction through SetTarget instead of a point through
        // SetTargetPoint. The sector, goal and path settings are not read for it.
        if (p.wander) {
            const float a = SpawnFraction() * kSpawnTwoPi;
            person->SetTarget(std::cos(a), std::sin(a), 0.0f);
            person->SetWorldHeading(std::cos(a), std::sin(a), 0.0f);
        } else {
            // The facing: towards the look point, or along the look direction
            // turned with the layout and a little either way.
            NiPoint3 facing;
            NiPoint3 fallback;
            if (p.lookAlong) {
                const NiPoint3 d = TurnedAbout(p.lookX, p.lookY, p.heading);
                // The 25 values minus 12.5 give -12.5 to 11.5 degrees, which are then turned into
                // radians.
                const int spread = SpawnDraw(25);
                facing = TurnedAbout(d.x, d.y, (static_cast<float>(spread) - 12.5f) / 360.0f * kSpawnTwoPi);
                // Looking along a direction gives no point to walk to, so one a single unit ahead
                // stands in for it.
                fallback = NiPoint3(x + facing.x, y + facing.y, 0.0f);
            } else {
                const NiPoint3 look = TurnedWithLayout(p, p.lookX, p.lookY);
                facing = p.faceAway ? NiPoint3(x - look.x, y - look.y, -look.z)
                                    : NiPoint3(look.x - x, look.y - y, look.z);
                fallback = p.faceAway ? NiPoint3(-look.x, -look.y, -look.z) : look;
            }
            // Kept when no sector is asked for and no door is found; a sector takes precedence
            // over a goal search.
            NiPoint3 destination = fallback;
            bool goalFound = false;
            if (p.sectorTarget) {
                destination = PickSectorTarget(p, here);
                // PickSectorTarget hands back the position it was given when it finds no spot, so
                // an exact match means failure and the person is dropped.
                if (destination.x == here.x && destination.y == here.y && destination.z == here.z) {
                    delete person;
                    continue;
                }
            } else if (p.goalSearch && city.grid && city.grid->GetDoorIndex()) {
                std::vector<CCityDoor*> doors;
                city.grid->GetDoorIndex()->FindObjectsInRadius(doors, NiPoint3(p.goalX, p.goalY, 0.0f), p.goalRadius,
                                                               0xFFFF, 0xFFFF);
                // Besides keeping the fallback destination, this test protects SpawnDraw from a
                // size of 0.
                if (!doors.empty()) {
                    const CCityDoor* door = doors[static_cast<size_t>(SpawnDraw(static_cast<int>(doors.size())))];
                    destination = NiPoint3(door->m_fCentreX, door->m_fCentreY, 0.0f);
                    goalFound = true;
                }
            }
            // Has to come before RequestPath, which is not passed a destination.
            person->SetTargetPoint(destination);
            if (p.requestPath) {
                person->RequestPath(kMoverCrowd, false);
                if (goalFound)
                    CloseGoalPath(person, city.graph, here, destination);
            }
            person->SetWorldHeading(facing);
        }

        if (p.offsetMode) {
            const NiPoint3 q = p.heading != 0.0f
                                   ? TurnedWithLayout(p, p.offsetPoint.x, p.offsetPoint.y, p.offsetPoint.z)
                                   : NiPoint3(p.offsetPoint.x, p.offsetPoint.y, 0.0f);
            person->lookVector = p.offsetToward ? Vec3Sub(q, here) : Vec3Sub(here, q);
        }
        // Set before ChangeState, so the state can read it on entry; position, target and path are
        // in place by then too.
        person->behaviourParam = p.behaviourParam;
        person->ChangeState(p.state);
        out.push_back(person);
    }
}

// Draws up to ten points in the sector and answers the first that lies on the graph and on allowed
// ground. When none does, the given position comes back: SpawnCrowd treats that as a failure,
// while SpawnMarchingCrowd uses it as the target.
NiPoint3 CPedestrianPopulation::PickSectorTarget(const CrowdSpawnParams& params, const NiPoint3& position)
{
    float start = params.heading + params.sectorStart;
    float end = params.heading + params.sectorEnd;
    const float span = end - start;
    const NiPoint3 centre = TurnedWithLayout(params, params.sectorCentreX, params.sectorCentreY);
    // The sign of the cross product below tells on which side of a direction the person lies. For
    // a sector from 0 to 90 degrees, a person at 10 lies before 22.5, so end becomes 45; one at 80
    // lies past 67.5, so start becomes 45; one at 45 fits neither test and keeps the whole sector.
    const float vx = position.x - centre.x;
    const float vy = position.y - centre.y;
    // The person takes the half of the sector on its side.
    if (std::cos(start + span / 4.0f) * vy - std::sin(start + span / 4.0f) * vx < 0.0f)
        end -= span / 2.0f;
    else if (vy * std::cos(end - span / 4.0f) - vx * std::sin(end - span / 4.0f) > 0.0f)
        start += span / 2.0f;
    const SpawnCity city(m_pPlanner);
    for (int pick = 0; pick < kSpawnAttempts; ++pick) {
        const float r = params.sectorInner + SpawnFraction() * (params.sectorOuter - params.sectorInner);
        const float angle = start + SpawnFraction() * (end - start);
        const float x = centre.x + r * std::cos(angle);
        const float y = centre.y + r * std::sin(angle);
        if (city.graph && city.graph->IsInitialised() && city.graph->Contains(x, y) &&
            AllowsGroundKind(city.KindAt(x, y), params))
            return {x, y, 0.0f};
    }
    return position;
}

// Spawns the crowd, then leaves each person with one path in use and its reverse waiting in
// newPath. A share of percentBack in a hundred has the two exchanged and starts on the way back.
void CPedestrianPopulation::SpawnRoundTripCrowd(CrowdSpawnParams params, std::vector<CCityAgent*>& out,
                                                int32_t percentBack, bool scatter, CAgentState* secondState)
{
    // A separate list, so people already in `out` are not reworked.
    std::vector<CCityAgent*> people;
    SpawnCrowd(params, people);
    const SpawnCity city(m_pPlanner);
    for (CCityAgent* person : people) {
        const NiPoint3 destination = person->GetTarget();
        const NiPoint3 here = person->GetWorldPosition();
        // Replaces the look vector that offsetMode may have made SpawnCrowd store.
        person->lookAbsolute = params.lookAlong ? 1 : 0;
        person->lookVector = NiPoint3(params.lookX, params.lookY, 0.0f);
        person->RequestPath(kMoverPedestrian, false);
        // The ends are closed as in CloseGoalPath, but here for any path that was found, not just
        // one to a door.
        if (city.graph && !person->newPath.empty()) {
            const int32_t first = NodeAt(*city.graph, here.x, here.y);
            const int32_t last = NodeAt(*city.graph, destination.x, destination.y);
            if (person->newPath.front() != first)
                person->newPath.insert(person->newPath.begin(), first);
            if (person->newPath.back() != last)
                person->newPath.push_back(last);
        }
        // The path found becomes the one in use, and its reverse is put in newPath: 4, 5, 9 in use
        // leaves 9, 5, 4 waiting.
        person->SwapPaths();
        person->newPath.assign(person->GetPath().rbegin(), person->GetPath().rend());

        const int draw = crt::rand();
        // The remainder is 0 to 99, so a percentBack of 0 turns nobody and 100 turns everybody.
        if (draw % 100 < percentBack) {
            person->SwapPaths();
            bool turned = true;
            if (scatter) {
                // Without a node to scatter to the person stays where it was
                // made, in the record's state.
                const std::vector<int32_t>& path = person->GetPath();
                if (path.empty() || !city.graph) {
                    turned = false;
                } else {
                    const size_t k = static_cast<size_t>(SpawnDraw(static_cast<int>(path.size())));
                    // Index, target and position are set to the same node, so the walk goes on
                    // from where the person now stands.
                    person->SetCurrentIndex(k);
                    const GraphPoint at = city.graph->GetPosition(path[k]);
                    person->SetTarget(at.x, at.y, 0.0f);
                    person->SetWorldPosition(at.x, at.y, 0.0f);
                }
            } else {
                person->SetWorldPosition(destination);
            }
            // Entered after the move, so the second state starts from the new position.
            if (turned && secondState)
                person->ChangeState(secondState);
        }
        out.push_back(person);
    }
}

// One leader finds the route and everybody else copies it. `out` receives that leader first, then
// the other leaders, then the followers.
void CPedestrianPopulation::SpawnMarchingCrowd(CrowdSpawnParams leaders, float leaderParam,
                                               CrowdSpawnParams followers, float followerParam,
                                               std::vector<CCityAgent*>& out)
{
    // Copied before leaders is changed and moved away, because the shared target is drawn from
    // these settings further down.
    const CrowdSpawnParams sector = leaders;
    leaders.behaviourParam = TruncToInt(leaderParam);
    followers.behaviourParam = TruncToInt(followerParam);
    // With sector targets off, SpawnCrowd neither draws one per person nor drops people for want
    // of one; a single draw below serves the whole crowd.
    leaders.sectorTarget = false;
    followers.sectorTarget = false;
    std::vector<CCityAgent*> leading;
    SpawnCrowd(std::move(leaders), leading);
    // Without a leader there is no route to copy, so the followers are not made either.
    if (leading.empty())
        return;
    std::vector<CCityAgent*> following;
    SpawnCrowd(std::move(followers), following);

    CCityAgent* first = leading.front();
    const NiPoint3 target = PickSectorTarget(sector, first->GetWorldPosition());
    first->SetTargetPoint(target);
    first->RequestPath(kMoverCrowd, false);
    out.push_back(first);
    auto follow = [&](CCityAgent* person) {
        person->SetTargetPoint(target);
        // The copied route begins at the first leader's end, not at this person's own node, and it
        // is complete because RequestPath has already run.
        person->newPath = first->newPath;
        out.push_back(person);
    };
    for (size_t i = 1; i < leading.size(); ++i)
        follow(leading[i]);
    for (CCityAgent* person : following)
        follow(person);
}
