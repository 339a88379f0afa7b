// The crowd spawner: formations and their degenerate cases, ground tests,
// facing and destinations, round trips and marching crowds.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "AgentStates.h"
#include "CityCrowdTest.h"
#include "CityPopulations.h"
#include "CrowdSpawnParams.h"
#include "platform/crt/CrtRand.h"

namespace {

// Every test gets its own city with the look "Walker" loaded and one population, so a test only
// fills in a record and calls Spawn. The people made stay on the planner's list after Spawn
// returns. A test that spawns again must call ClearPeople first, because Spawn compares its output
// with the whole list.
class CrowdSpawnerTest : public fakes::CityCrowdTest {
protected:
    void SetUp() override
    {
        fakes::CityCrowdTest::SetUp();
        MakeCity(8);
        // A fatal failure here makes gtest skip the test body but still run TearDown, which copes
        // with `people` being null.
        ASSERT_TRUE(LoadLook("Walker", {"Stand", "Walk"}));
        // The population gets a bare pointer to the planner, so it is built after the city and
        // dropped before it.
        people = std::make_unique<CPedestrianPopulation>(city->planner.get());
    }
    void TearDown() override
    {
        // This has to come before the base teardown, while the planner that the population points
        // to still exists.
        people.reset();
        fakes::CityCrowdTest::TearDown();
    }
    // A named-model record on sidewalks, facing the point (0, 0).
    static CrowdSpawnParams Params(int32_t formation, int32_t count)
    {
        CrowdSpawnParams p;
        p.formation = formation;
        p.count = count;
        p.modelByName = true;
        p.modelName = "Walker";
        // Kind 2 is the ground this city has around its middle. A record without it makes nobody
        // there, as DisallowedGroundGivesAnEmptyCrowd shows.
        p.allowedKinds = {2, 3, 4, 9};
        return p;
    }
    std::vector<CCityAgent*> Spawn(const CrowdSpawnParams& p)
    {
        std::vector<CCityAgent*> out;
        people->SpawnCrowd(p, out);
        // Equal sizes show that a person turned down during spawning is not left behind on the
        // planner's list. This holds only if the list was empty before the call.
        EXPECT_EQ(out.size(), city->planner->GetAgents().size());
        return out;
    }
    void ClearPeople()
    {
        // Deleting a person must also take it off the planner's list, or the size check in the
        // next Spawn would fail.
        for (CCityAgent* agent : city->planner->GetAgents())
            delete agent;
    }

    std::unique_ptr<CPedestrianPopulation> people;
};

// Returns the heading in radians, from -pi to pi, with 0 along the x axis. A forward of x = 0, z =
// 1 gives pi / 2.
float HeadingOf(const CCityAgent* agent)
{
    const NiPoint3 f = agent->GetForward();
    return std::atan2(f.z, f.x);  // the entity keeps the world's y as z
}

}  // namespace

TEST_F(CrowdSpawnerTest, DegenerateFormationsAreSafe)
{
    const float inf = std::numeric_limits<float>::infinity();
    // `extraIsInt` picks the setter for `extra`, which the group layouts read as a number of
    // groups. That is why "no groups" comes out empty although its count is 5. The band of 3
    // cannot fit an outline 2 by 2.
    const struct {
        const char* what;
        int32_t formation, count;
        float sizeA, sizeB, extra;
        bool extraIsInt;
        size_t people;
    } cases[] = {
        {"count 0", kCrowdBox, 0, 10, 10, 0, false, 0},
        {"negative count", kCrowdRing, -3, 1, 2, 0, false, 0},
        {"formation 7", 7, 5, 10, 10, 0, false, 0},
        {"formation -1", -1, 5, 10, 10, 0, false, 0},
        {"thin outline of nobody: spacing not finite", kCrowdOutline, 0, 10, 10, 0, false, 0},
        {"band wider than the outline", kCrowdOutline, 10, 2, 2, 3, false, 0},
        {"no groups", kCrowdDiagonalGroups, 5, 10, 10, 0, true, 0},
        {"endless box", kCrowdBox, 3, inf, 10, 0, false, 0},
        {"line of one", kCrowdLine, 1, 10, 0, 0, false, 1},
        {"thin outline: a person a side", kCrowdOutline, 8, 20, 20, 0, false, 4},
    };
    for (const auto& c : cases) {
        CrowdSpawnParams p = Params(c.formation, c.count);
        p.areaX = 10.0f;
        p.areaY = 10.0f;
        p.sizeA = c.sizeA;
        p.SetSizeB(c.sizeB);
        if (c.extraIsInt)
            p.SetExtraInt(static_cast<int32_t>(c.extra));
        else
            p.SetExtraFloat(c.extra);
        // GroundKindAt gives 0 for points off the graph. With 0 allowed as well, the ground test
        // cannot be what empties a crowd here, so the formation itself must refuse.
        p.allowedKinds.push_back(0);  // even ground off the graph
        // The script lives for one pass of the loop, so Used() counts the draws of one case.
        crt::ScriptedRand draws({0});
        EXPECT_EQ(Spawn(p).size(), c.people) << c.what;
        // An impossible formation must be refused before it takes a draw, or the random numbers
        // after it would shift. Boxes are left out of this check.
        if (c.people == 0 && c.formation != kCrowdBox) {
            EXPECT_EQ(draws.Used(), 0u) << c.what;
        }
        ClearPeople();
    }
}

TEST_F(CrowdSpawnerTest, ShiftsAndLineOfOneAtItsCentre)
{
    // The expected shifts fit 0.25 + (draw mod 100) / 200: draw 99 gives 0.25 + 0.495 = 0.745, and
    // 150 counts as 50 and gives 0.5. Both axes expect the same shift.
    const struct {
        int draw;
        float shift;
    } cases[] = {{0, 0.25f}, {99, 0.745f}, {150, 0.5f}};
    for (const auto& c : cases) {
        CrowdSpawnParams p = Params(kCrowdLine, 1);
        p.areaX = 20.0f;
        p.areaY = -30.0f;
        // The length must not matter for one person: it stands at the area's centre, not at an end
        // of the line.
        p.sizeA = 40.0f;
        crt::ScriptedRand draws({c.draw});
        const std::vector<CCityAgent*> out = Spawn(p);
        ASSERT_EQ(out.size(), 1u);
        EXPECT_FLOAT_EQ(out[0]->GetWorldPosition().x, 20.0f + c.shift) << c.draw;
        EXPECT_FLOAT_EQ(out[0]->GetWorldPosition().y, -30.0f + c.shift) << c.draw;
        ClearPeople();
    }
}

TEST_F(CrowdSpawnerTest, EvenRingKeepsItsAnglesOnRetries)
{
    // Ground near the centre is not allowed: the first radius fails.
    for (int y = -12; y <= 12; ++y)
        for (int x = -12; x <= 12; ++x)
            city->SetGround(static_cast<float>(x), static_cast<float>(y), '#');
    CrowdSpawnParams p = Params(kCrowdRing, 4);
    p.sizeA = 5.0f;
    p.SetSizeB(25.0f);
    // The flag asks for even spacing, so only the radius may change when a place is refused and
    // tried again.
    p.SetExtraFlag(true);
    // The 0 leads to a radius inside the blocked square and the 1023 to one far out. The checks
    // below therefore want each person beyond 20, on its own quarter turn.
    crt::ScriptedRand draws({0, 1023});
    const std::vector<CCityAgent*> out = Spawn(p);
    ASSERT_EQ(out.size(), 4u);
    for (size_t i = 0; i < out.size(); ++i) {
        const NiPoint3 at = out[i]->GetWorldPosition();
        const float angle = std::atan2(at.y, at.x);
        const float expected = static_cast<float>(i) * std::numbers::pi_v<float> / 2.0f;
        // atan2 stops at pi while the expected angle runs on. For i = 3 it gives about -pi / 2
        // against 3 pi / 2, and the remainder by a full turn brings that difference back to 0. At
        // radius 20 the tolerance of 0.05 is about one unit sideways.
        EXPECT_NEAR(std::remainder(angle - expected, 2 * std::numbers::pi_v<float>), 0.0f, 0.05f) << i;
        EXPECT_GT(std::hypot(at.x, at.y), 20.0f) << i;
    }
}

TEST_F(CrowdSpawnerTest, DisallowedGroundGivesAnEmptyCrowd)
{
    CrowdSpawnParams p = Params(kCrowdBox, 6);
    p.sizeA = 10.0f;
    p.SetSizeB(10.0f);
    // The ground under the box is of kind 2, which is now missing from the list, so each of the
    // six places is refused.
    p.allowedKinds = {4, 9};
    EXPECT_TRUE(Spawn(p).empty());
    EXPECT_TRUE(city->planner->GetAgents().empty());
    EXPECT_FALSE(AllowsGroundKind(2, p));
    EXPECT_TRUE(AllowsGroundKind(9, p));
    EXPECT_EQ(city->GroundKindAt(0.5f, 0.5f), 2);
    EXPECT_EQ(city->GroundKindAt(1e9f, 0.0f), 0);
    // A NaN compares false with everything, so a range check that only looks for "too small" or
    // "too large" would let it through to the cell index. It has to end as kind 0, like the far
    // point above.
    EXPECT_EQ(city->GroundKindAt(std::numeric_limits<float>::quiet_NaN(), 0.0f), 0);
}

TEST_F(CrowdSpawnerTest, FacingAndDestinations)
{
    // Face away: the destination is the look point negated, the back to it.
    CrowdSpawnParams p = Params(kCrowdLine, 1);
    p.lookX = 30.0f;
    p.lookY = 5.0f;
    p.faceAway = true;
    p.state = StateIdle();
    p.behaviourParam = 7;
    std::vector<CCityAgent*> out = Spawn(p);
    ASSERT_EQ(out.size(), 1u);
    // Negating a float is exact, so plain equality is right here.
    EXPECT_EQ(out[0]->GetTarget().x, -30.0f);
    EXPECT_EQ(out[0]->GetTarget().y, -5.0f);
    EXPECT_LT(out[0]->GetForward().x, 0.0f);
    EXPECT_EQ(out[0]->GetState(), StateIdle());
    EXPECT_EQ(out[0]->behaviourParam, 7);
    ClearPeople();

    // Along a direction: turned by at most 12.5 degrees either way.
    const float degree = std::numbers::pi_v<float> / 180.0f;
    // The direction (1, 0) has heading 0, so draws 0, 12 and 24 must give -12.5, -0.5 and 11.5
    // degrees.
    for (int draw : {0, 12, 24}) {
        CrowdSpawnParams along = Params(kCrowdLine, 1);
        along.lookAlong = true;
        along.lookX = 1.0f;
        crt::ScriptedRand draws({draw});
        out = Spawn(along);
        ASSERT_EQ(out.size(), 1u);
        EXPECT_NEAR(HeadingOf(out[0]), (static_cast<float>(draw) - 12.5f) * degree, 1e-4f) << draw;
        ClearPeople();
    }

    // Goal search: the destination is one of the doors found near the goal.
    city->AddDoor(50.5f, 50.5f);
    city->AddDoor(52.5f, 50.5f);
    city->AddDoor(-150.5f, 50.5f);  // too far
    CrowdSpawnParams goal = Params(kCrowdLine, 1);
    goal.goalSearch = true;
    goal.goalX = 51.0f;
    goal.goalY = 50.0f;
    // The first two doors are within 2 units of the goal (51, 50), the third about 201 away, so a
    // radius of 10 parts them clearly.
    goal.goalRadius = 10.0f;
    goal.requestPath = true;
    out = Spawn(goal);
    ASSERT_EQ(out.size(), 1u);
    const NiPoint3 to = out[0]->GetTarget();
    // No draw is scripted, so either near door is a right answer, and the path check below follows
    // whichever was taken.
    EXPECT_TRUE((to.x == 50.5f || to.x == 52.5f) && to.y == 50.5f) << to.x;
    ASSERT_FALSE(out[0]->newPath.empty());
    // Paths hold graph indices of cells, so the door at 50.5 is looked up as cell 50.
    EXPECT_EQ(out[0]->newPath.back(), city->Graph().GetIndex(std::floor(to.x), std::floor(to.y)));
    ClearPeople();

    // A sector with no spot on the graph: the person is not kept.
    CrowdSpawnParams sector = Params(kCrowdLine, 2);
    sector.sizeA = 10.0f;
    sector.sectorTarget = true;
    // The ring of radius 1 to 2 lies around x = 5000, where this city has no graph, so no try can
    // find a destination.
    sector.sectorCentreX = 5000.0f;
    sector.sectorInner = 1.0f;
    sector.sectorOuter = 2.0f;
    sector.sectorEnd = 1.0f;
    EXPECT_TRUE(Spawn(sector).empty());
    EXPECT_TRUE(city->planner->GetAgents().empty());
}

TEST_F(CrowdSpawnerTest, GroupsStandInRingsAroundTheirCentres)
{
    // The count stays 0 because group layouts take their number of groups from the extra value and
    // choose the size of each group themselves.
    CrowdSpawnParams p = Params(kCrowdScatteredGroups, 0);
    p.areaX = 40.0f;
    p.areaY = 40.0f;
    p.SetExtraInt(1);  // a single group stands at the area's centre
    std::vector<CCityAgent*> out = Spawn(p);
    ASSERT_GE(out.size(), 8u);
    ASSERT_LE(out.size(), 12u);
    for (CCityAgent* agent : out) {
        const NiPoint3 at = agent->GetWorldPosition();
        // The ring reaches 4 from the centre. The other 1.1 leaves room for a shift of 0.745 on
        // both axes, which is about 1.054 long.
        EXPECT_LT(std::hypot(at.x - 40.0f, at.y - 40.0f), 4.0f + 1.1f);
    }
    ClearPeople();

    // Turned with the layout, each knot faces its own centre.
    p = Params(kCrowdDiagonalGroups, 0);
    p.SetExtraInt(3);
    p.sizeA = 60.0f;
    p.SetSizeB(60.0f);
    // A quarter turn takes (10, 10) to (-10, 10), so centres on the line y = x move to y = -x.
    p.heading = std::numbers::pi_v<float> / 2.0f;
    out = Spawn(p);
    ASSERT_GE(out.size(), 12u);
    for (CCityAgent* agent : out) {
        const NiPoint3 at = agent->GetWorldPosition();
        // This vector is not of unit length: added to the position it gives the knot's centre. A
        // person at (-8, 10) in a knot at (-10, 10) has x = -2, z = 0.
        const NiPoint3 f = agent->GetForward();
        // Forward points from the person into its knot, at most 4.8 away.
        const float cx = at.x + f.x;
        const float cy = at.y + f.z;
        EXPECT_LT(std::hypot(f.x, f.z), 4.8f);
        EXPECT_TRUE(std::fabs(cx + cy) < 1.0f) << cx << "," << cy;  // the knots lie on y = -x once turned
    }
}

TEST_F(CrowdSpawnerTest, RoundTripsStartOnTheWayBack)
{
    for (bool scatter : {false, true}) {
        CrowdSpawnParams p = Params(kCrowdLine, 3);
        p.areaX = 10.0f;
        p.sizeA = 10.0f;
        p.lookX = 10.0f;
        p.lookY = 30.0f;
        p.state = StateStand();
        std::vector<CCityAgent*> out;
        // 100 percent puts everyone on the way back. The last argument is the state for those
        // people; the record's own state is for the others.
        people->SpawnRoundTripCrowd(p, out, 100, scatter, StateIdle());
        ASSERT_EQ(out.size(), 3u);
        for (CCityAgent* agent : out) {
            EXPECT_EQ(agent->GetState(), StateIdle());
            ASSERT_FALSE(agent->GetPath().empty());
            // The way back leads to where the person was made.
            EXPECT_EQ(agent->GetPath().back(), agent->newPath.front());
            // `newPath` keeps the way there, and the path being walked is checked at both ends to
            // be its reverse.
            EXPECT_EQ(agent->GetPath().front(), agent->newPath.back());
            const NiPoint3 at = agent->GetWorldPosition();
            if (scatter) {
                // A scattered person stands exactly on the node its path index names, so that
                // index and the position must be set together.
                const GraphPoint node = city->Graph().GetPosition(agent->GetPath()[agent->GetCurrentIndex()]);
                EXPECT_EQ(at.x, node.x);
                EXPECT_EQ(at.y, node.y);
            } else {
                // Without scattering, everyone starts at the far end, which is the record's look
                // point (10, 30).
                EXPECT_EQ(at.x, 10.0f);
                EXPECT_EQ(at.y, 30.0f);
            }
        }
        ClearPeople();
    }
    // At 0 percent everyone starts on the way there, in the record's state.
    CrowdSpawnParams p = Params(kCrowdLine, 2);
    p.sizeA = 4.0f;
    p.lookX = 20.0f;
    p.state = StateStand();
    std::vector<CCityAgent*> out;
    people->SpawnRoundTripCrowd(p, out, 0, true, StateIdle());
    ASSERT_EQ(out.size(), 2u);
    for (CCityAgent* agent : out)
        EXPECT_EQ(agent->GetState(), StateStand());
}

TEST_F(CrowdSpawnerTest, MarchingCrowdSearchesOnceAndSharesThePath)
{
    CrowdSpawnParams leaders = Params(kCrowdLine, 2);
    leaders.sizeA = 4.0f;
    leaders.sectorTarget = true;
    leaders.sectorInner = 20.0f;
    leaders.sectorOuter = 30.0f;
    leaders.sectorEnd = 1.0f;
    leaders.state = StateIdle();
    CrowdSpawnParams followers = Params(kCrowdBox, 3);
    followers.areaX = -5.0f;
    followers.sizeA = 4.0f;
    followers.SetSizeB(4.0f);
    followers.state = StateIdle();
    std::vector<CCityAgent*> out;
    // The floats become whole behaviour parameters by cutting off the fraction towards zero: 12.9
    // gives 12 and -3.7 gives -3, not -4.
    people->SpawnMarchingCrowd(leaders, 12.9f, followers, -3.7f, out);
    ASSERT_EQ(out.size(), 5u);
    ASSERT_FALSE(out[0]->newPath.empty());
    const NiPoint3 goal = out[0]->GetTarget();
    // The sector starts at radius 20, and 19 leaves one unit of slack.
    EXPECT_GT(std::hypot(goal.x, goal.y), 19.0f);
    for (size_t i = 0; i < out.size(); ++i) {
        // The followers' record names no sector, so this goal can only have come from the leaders.
        EXPECT_EQ(out[i]->GetTarget().x, goal.x) << i;
        EXPECT_EQ(out[i]->newPath, out[0]->newPath) << i;
        // Leaders come first in the output, so indices 0 and 1 are theirs.
        EXPECT_EQ(out[i]->behaviourParam, i < 2 ? 12 : -3) << i;
    }
}

TEST_F(CrowdSpawnerTest, RoundTripWithoutAPathStaysWhereItWasMade)
{
    // The destination is walled in: no path reaches it.
    for (int d = -3; d <= 3; ++d) {
        // The four sides run from 27 to 33 and share their corners, which closes the square around
        // (30, 30).
        city->SetGround(30.0f + d, 27.0f, '#');
        city->SetGround(30.0f + d, 33.0f, '#');
        city->SetGround(27.0f, 30.0f + d, '#');
        city->SetGround(33.0f, 30.0f + d, '#');
    }
    CrowdSpawnParams p = Params(kCrowdLine, 1);
    p.lookX = 30.0f;
    p.lookY = 30.0f;
    p.state = StateStand();
    std::vector<CCityAgent*> out;
    people->SpawnRoundTripCrowd(p, out, 100, true, StateIdle());
    ASSERT_EQ(out.size(), 1u);
    EXPECT_TRUE(out[0]->GetPath().empty());
    // Although 100 percent was asked for, a person without a path keeps the record's state and
    // does not get the one for the way back.
    EXPECT_EQ(out[0]->GetState(), StateStand());
    // The place is the line's centre (0, 0) plus a shift below 0.745, so 1 is enough to tell it
    // from the far end at 30.
    EXPECT_LT(out[0]->GetWorldPosition().x, 1.0f);
    EXPECT_LT(out[0]->GetWorldPosition().y, 1.0f);
}
