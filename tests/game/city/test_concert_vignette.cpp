// The concert and its aftermath at Liberty Square of the sample city: the
// stage marker, the ring by margin, the regime's vehicles and units, the
// aftermath's blocks by outcome, bodies and pools, cameras and sounds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "AgentStates.h"
#include "CCityCamera.h"
#include "CConcertVignette.h"
#include "SampleSceneFixture.h"

namespace {

// MakeScene builds a scene by class name and label, and the casts give null if another type comes
// back. The helpers below read m_pScene, the current scene, so anything needed from an earlier one
// has to be copied before the next is made.
class ConcertVignetteTest : public city_test::SampleSceneTest {
protected:
    CConcertVignette* MakeConcert(const std::string& label = "BLDG_LIBERTY_SQUARE")
    {
        return dynamic_cast<CConcertVignette*>(MakeScene("CConcertVignette", label));
    }
    CConcertAftermathVignette* MakeAftermath(const std::string& label = "BLDG_LIBERTY_SQUARE")
    {
        return dynamic_cast<CConcertAftermathVignette*>(MakeScene("CConcertAftermathVignette", label));
    }
    // Sets the four outcome flags and nothing else. Margin, casualties, soldiers and the rest keep
    // what the test gave them before, which several tests use for their second scene.
    void Outcome(bool success, bool suppressed, bool regime, bool movement)
    {
        m_kRequest.succeeded = success;
        m_kRequest.suppressed = suppressed;
        m_kRequest.regimeViolence = regime;
        m_kRequest.movementViolence = movement;
    }
    std::vector<NiPoint3> Pools() const
    {
        std::vector<NiPoint3> pools;
        for (CCityAgent* prop : m_pScene->m_kProps) {
            const std::string& name = dynamic_cast<CCityAnimatedObject*>(prop)->GetEntry()->name;
            // Matches the name's beginning, then requires its last character to be 1 to 4.
            if (name.rfind("BloodPool_0", 0) == 0) {
                EXPECT_GE(name.back(), '1');
                EXPECT_LE(name.back(), '4');
                pools.push_back(prop->GetWorldPosition());
            }
        }
        return pools;
    }
    void ExpectOnePoolUnderEachBody(bool lethal) const
    {
        const std::vector<NiPoint3> pools = Pools();
        for (CCityAgent* agent : m_pScene->m_kCrowd) {
            if (agent->GetState() != StateOnGround())
                continue;
            const NiPoint3 at = agent->GetWorldPosition();
            // Compares x and y exactly, which works because a pool is put at its body's own
            // position and not at a spot computed again. Height is left out.
            EXPECT_EQ(std::count_if(pools.begin(), pools.end(),
                                    [&](const NiPoint3& p) { return p.x == at.x && p.y == at.y; }),
                      lethal ? 1 : 0);
        }
    }
    // Where each crowd member stands and in which state.
    std::vector<std::pair<NiPoint3, CAgentState*>> Positions() const
    {
        std::vector<std::pair<NiPoint3, CAgentState*>> out;
        for (CCityAgent* agent : m_pScene->m_kCrowd)
            out.emplace_back(agent->GetWorldPosition(), agent->GetState());
        return out;
    }
};

// How far the spawner sets a person off the spot it picked.
constexpr float kSpotShift = 1.07f;

// Distance in the ground plane from p to the nearest point of the segment. For a = (0, 0) and b =
// (10, 0), p = (3, 4) gives t = 0.3 and distance 4, while p = (13, 4) gives t = 1.3, held to 1,
// and distance 5. The ends must differ, or the division is by zero.
float DistanceToSegment(const NiPoint3& p, const NiPoint3& a, const NiPoint3& b)
{
    const float dx = b.x - a.x;
    const float dy = b.y - a.y;
    float t = ((p.x - a.x) * dx + (p.y - a.y) * dy) / (dx * dx + dy * dy);
    t = std::clamp(t, 0.0f, 1.0f);
    return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

} // namespace

TEST_F(ConcertVignetteTest, CentresOnTheStageMarkerAndRefusesElsewhere)
{
    CConcertVignette* concert = MakeConcert();
    ASSERT_TRUE(concert->Start());
    const std::vector<model::SceneMarker> stage = m_pCity->FindBuildingMarkers("BLDG_LIBERTY_SQUARE", "STAGE01");
    ASSERT_EQ(stage.size(), 1u);
    EXPECT_NEAR(concert->m_vCentre.x, stage[0].x, 0.001f);
    EXPECT_NEAR(concert->m_vCentre.y, stage[0].y, 0.001f);
    EXPECT_NE(concert->m_fHeading, 0.0f);
    EXPECT_EQ(concert->m_sTitle, ZqString("Concert"));
    EXPECT_EQ(concert->m_fStageDuration, 12.0f);
    // A building without the marker, and a neighbourhood, are refused, by
    // both scenes.
    EXPECT_FALSE(MakeConcert("BLDG_CLINIC")->Start());
    EXPECT_FALSE(MakeConcert("NBHD_OLD_QUARTER")->Start());
    EXPECT_FALSE(MakeAftermath("BLDG_CLINIC")->Start());
    EXPECT_FALSE(MakeAftermath("NBHD_OLD_QUARTER")->Start());
    CConcertAftermathVignette* after = MakeAftermath();
    ASSERT_TRUE(after->Start());
    EXPECT_NEAR(after->m_vCentre.x, stage[0].x, 0.001f);
    EXPECT_EQ(after->m_sTitle, ZqString("Concert Aftermath"));
}

TEST_F(ConcertVignetteTest, TheRingGrowsWithTheMargin)
{
    struct Case {
        int margin;
        size_t cheering;
        float outer;
    };
    for (const Case c : {Case{0, 400, 15.0f}, Case{10, 1050, 25.0f}}) {
        Outcome(true, false, false, false);
        m_kRequest.margin = c.margin;
        CConcertVignette* concert = MakeConcert();
        ASSERT_TRUE(concert->Start());
        concert->Run();
        EXPECT_EQ(concert->m_eStage, VignetteStage::Success);
        EXPECT_TRUE(concert->m_bCloseAtEnd);
        EXPECT_EQ(PropCounts()["Rock Band"], 1);
        // A spot on the band's stage is skipped; a person stands up to
        // 0.75 off its spot either way.
        const int signs = SceneInState(StateHoldSign());
        EXPECT_GE(signs, 3);
        EXPECT_LE(signs, 5);
        const size_t cheering = concert->m_kCrowd.size() - static_cast<size_t>(signs);
        EXPECT_LE(cheering, c.cheering);
        EXPECT_GE(cheering * 100, c.cheering * 97);
        for (size_t i = 0; i < concert->m_kCrowd.size(); ++i) {
            const bool sign = i >= cheering;
            EXPECT_EQ(concert->m_kCrowd[i]->GetState() == StateHoldSign(), sign);
            EXPECT_GE(FromCentre(concert->m_kCrowd[i]), (sign ? c.outer - 1.0f : 7.0f) - kSpotShift);
            EXPECT_LE(FromCentre(concert->m_kCrowd[i]), c.outer + kSpotShift);
        }
        EXPECT_TRUE(concert->m_kVehicles.empty());
    }
}

TEST_F(ConcertVignetteTest, AMarginFromADamagedSaveIsHeld)
{
    Outcome(false, true, true, true);
    m_kRequest.margin = 2147483647;
    CConcertVignette* concert = MakeConcert();
    ASSERT_TRUE(concert->Start());
    concert->Run();
    EXPECT_LE(concert->m_kCrowd.size(), static_cast<size_t>(kMaxStageCrowd + 130));
    for (CCityAgent* agent : concert->m_kCrowd)
        EXPECT_LE(FromCentre(agent), kMaxStageRadius + kSpotShift);
}

TEST_F(ConcertVignetteTest, SuppressedAndRegimeViolenceLookTheSame)
{
    Outcome(false, true, false, false);
    crt::srand(11);
    CConcertVignette* concert = MakeConcert();
    ASSERT_TRUE(concert->Start());
    concert->Run();
    EXPECT_EQ(concert->m_eStage, VignetteStage::Suppressed);
    const auto suppressed = Positions();
    const auto vehicles = VehicleCounts();

    Outcome(false, true, true, false);
    crt::srand(11);
    concert = MakeConcert();
    ASSERT_TRUE(concert->Start());
    concert->Run();
    EXPECT_EQ(concert->m_eStage, VignetteStage::RegimeViolence);
    const auto violent = Positions();
    ASSERT_EQ(violent.size(), suppressed.size());
    for (size_t i = 0; i < violent.size(); ++i) {
        EXPECT_EQ(violent[i].first.x, suppressed[i].first.x) << i;
        EXPECT_EQ(violent[i].first.y, suppressed[i].first.y) << i;
        EXPECT_EQ(violent[i].second, suppressed[i].second) << i;
    }
    EXPECT_EQ(VehicleCounts(), vehicles);
}

TEST_F(ConcertVignetteTest, FailureMakesClustersAlongALineBeforeTheStage)
{
    for (const unsigned seed : {1u, 2u, 3u, 4u, 5u}) {
        Outcome(false, false, false, false);
        crt::srand(seed);
        CConcertVignette* concert = MakeConcert();
        ASSERT_TRUE(concert->Start());
        concert->Run();
        EXPECT_EQ(concert->m_eStage, VignetteStage::Failure);
        // 4 to 6 clusters of up to 6 people, each facing its middle, the
        // middles spread along a line 20 long.
        EXPECT_LE(concert->m_kCrowd.size(), 36u);
        const NiPoint3 a = World(concert->m_vCentre.x - 10.0f, concert->m_vCentre.y - 11.5f);
        const NiPoint3 b = World(concert->m_vCentre.x + 10.0f, concert->m_vCentre.y - 10.5f);
        std::vector<std::pair<float, float>> middles;
        for (CCityAgent* agent : concert->m_kCrowd) {
            EXPECT_LE(DistanceToSegment(agent->GetWorldPosition(), a, b), 3.0f + kSpotShift);
            const NiPoint3 middle = agent->GetTarget();
            EXPECT_LE(DistanceToSegment(middle, a, b), 0.01f);
            if (std::find(middles.begin(), middles.end(), std::make_pair(middle.x, middle.y)) == middles.end())
                middles.emplace_back(middle.x, middle.y);
        }
        EXPECT_GE(middles.size(), 4u) << seed;
        EXPECT_LE(middles.size(), 6u) << seed;
        EXPECT_TRUE(concert->m_kVehicles.empty());
    }
}

TEST_F(ConcertVignetteTest, TheRegimeDrivesInAndItsUnitsWalkInThenGuard)
{
    struct Case {
        bool soldiers, lethal;
        std::vector<std::string> units;
        const char* a;
        const char* b;
    };
    const Case cases[] = {
        {true, false, {"Soldier 01", "Soldier 02"}, "APC", "Tank"},
        {false, true, {"Riot Cop Rifle"}, "PoliceCar", "RiotSquadTruck"},
        {false, false, {"Riot Cop Shield"}, "PoliceCar", "RiotSquadTruck"},
    };
    for (const Case& c : cases) {
        Outcome(false, true, false, false);
        m_kRequest.soldiers = c.soldiers;
        m_kRequest.lethalResponse = c.lethal;
        m_kRequest.margin = 5;
        CConcertVignette* concert = MakeConcert();
        ASSERT_TRUE(concert->Start());
        concert->Run();
        EXPECT_NE(std::find(c.units.begin(), c.units.end(), concert->m_sUnitModel), c.units.end());
        ASSERT_EQ(concert->m_kVehicles.size(), 4u);
        const float speeds[] = {3.0f, 2.5f, 0.75f, 0.75f};
        const std::string names[] = {c.a, c.b, c.a, c.a};
        for (size_t i = 0; i < 4; ++i) {
            EXPECT_EQ(concert->m_kVehicles[i]->GetSpeed(), speeds[i]) << i;
            EXPECT_EQ(dynamic_cast<CVehicleAgent*>(concert->m_kVehicles[i])->GetType()->name, names[i]);
            EXPECT_EQ(concert->m_kVehicles[i]->GetState(), StateVehicleCruise());
        }
        // The ring of 25 beyond the crowd, walking to the stage.
        int units = 0;
        for (CCityAgent* agent : concert->m_kCrowd) {
            auto* person = dynamic_cast<CPedestrianAgent*>(agent);
            if (person->GetActor()->GetTemplate()->GetName() != concert->m_sUnitModel)
                continue;
            ++units;
            EXPECT_TRUE(agent->GetState() == StatePatrol() || agent->GetState() == StatePoliceIdle());
            EXPECT_GE(FromCentre(agent), 42.0f - kSpotShift);
            EXPECT_LE(FromCentre(agent), 47.0f + kSpotShift);
        }
        EXPECT_GE(units, 20);
        EXPECT_LE(units, 25);
    }
}

TEST_F(ConcertVignetteTest, ActivistsJoinTheViolentStages)
{
    Outcome(false, true, true, true);
    m_kRequest.margin = 0;
    CConcertVignette* concert = MakeConcert();
    ASSERT_TRUE(concert->Start());
    concert->Run();
    EXPECT_EQ(concert->m_eStage, VignetteStage::BothViolent);
    EXPECT_EQ(concert->m_kVehicles.size(), 4u);
    EXPECT_GE(SceneCensus()["Male Activist"], 95);
    EXPECT_LE(SceneCensus()["Male Activist"], 100);

    Outcome(false, true, false, true);
    concert = MakeConcert();
    ASSERT_TRUE(concert->Start());
    concert->Run();
    EXPECT_EQ(concert->m_eStage, VignetteStage::MovementViolence);
    EXPECT_TRUE(concert->m_kVehicles.empty());
    EXPECT_GE(SceneCensus()["Male Activist"], 95);
    EXPECT_LE(SceneCensus()["Male Activist"], 100);
    EXPECT_LE(concert->m_kCrowd.size(), 505u);
    EXPECT_EQ(SceneCensus().count(concert->m_sUnitModel), 0u);
}

TEST_F(ConcertVignetteTest, CameraAndOrbit)
{
    CConcertVignette* concert = MakeConcert();
    ASSERT_TRUE(concert->Start());
    CCityCamera camera(nullptr);
    camera.SetPosition(0.0f, 0.0f, 300.0f);
    camera.ApplyMovement(0.0f, true);
    concert->PositionCamera(camera);
    camera.ApplyMovement(0.0f, false);
    EXPECT_NEAR(camera.GetHeading(), 0.5235988f - concert->m_fHeading, 0.0001f);
    EXPECT_EQ(camera.GetZoom(), 0.2f);
    EXPECT_EQ(camera.GetPosition().x, concert->m_vCentre.x);
    EXPECT_EQ(camera.GetPosition().z, 300.0f);
    concert->Run();
    const float heading = camera.GetHeading();
    const float zoom = camera.GetZoom();
    // A stall in the first 3 s leaves the clock; after them the orbit turns
    // and zooms whatever the frame.
    concert->OrbitCamera(camera, 0.5f);
    EXPECT_EQ(concert->m_fCameraTime, 0.0f);
    for (int i = 0; i < 12; ++i)
        concert->OrbitCamera(camera, 0.25f);
    concert->OrbitCamera(camera, 0.5f);
    EXPECT_NEAR(concert->m_fCameraTime, 3.0f, 0.0001f);
    concert->OrbitCamera(camera, 0.25f);
    camera.ApplyMovement(0.0f, false);
    EXPECT_NEAR(camera.GetHeading(), heading, 0.0001f);
    concert->OrbitCamera(camera, 1.0f);
    EXPECT_NEAR(concert->m_fCameraTime, 4.25f, 0.0001f);
    camera.ApplyMovement(0.0f, false);
    EXPECT_NEAR(camera.GetHeading(), heading - 0.1f, 0.0001f);
    EXPECT_NEAR(camera.GetZoom(), zoom + 0.038f, 0.0001f);
}

TEST_F(ConcertVignetteTest, ConcertSounds)
{
    struct Case {
        bool success;
        int margin;
        int third;
    };
    for (const Case c : {Case{true, 5, 232}, Case{true, 4, 231}, Case{false, 9, 230}}) {
        Outcome(c.success, false, false, false);
        m_kRequest.margin = c.margin;
        CConcertVignette* concert = MakeConcert();
        ASSERT_TRUE(concert->Start());
        EXPECT_EQ(concert->m_aSoundKey[0], 485);
        EXPECT_EQ(concert->m_aSoundKey[1], 486);
        EXPECT_EQ(concert->m_aSoundKey[2], c.third);
        EXPECT_EQ(concert->m_aSoundKey[3], -1);
    }
}

TEST_F(ConcertVignetteTest, AftermathCasualtiesByCount)
{
    struct Case {
        int casualties;
        bool lethal;
    };
    for (const Case c : {Case{0, true}, Case{3, true}, Case{3, false}}) {
        Outcome(false, true, true, false);
        m_kRequest.casualties = c.casualties;
        m_kRequest.lethalResponse = c.lethal;
        CConcertAftermathVignette* after = MakeAftermath();
        ASSERT_TRUE(after->Start());
        after->Run();
        EXPECT_EQ(after->m_eStage, VignetteStage::RegimeViolence);
        // The stage stands inside the bodies' sector: every body lies.
        EXPECT_EQ(SceneInState(StateOnGround()), 5 * c.casualties);
        EXPECT_EQ(static_cast<int>(Pools().size()), c.lethal ? 5 * c.casualties : 0);
        ExpectOnePoolUnderEachBody(c.lethal);
    }
}

TEST_F(ConcertVignetteTest, AftermathPressByStage)
{
    struct Case {
        bool success, suppressed, regime, movement, press;
        bool shown;
    };
    const Case cases[] = {
        {false, true, false, false, false, false}, {false, true, false, false, true, true},
        {false, true, true, false, false, false},  {false, true, true, false, true, true},
        {false, true, true, true, false, true},    {false, true, false, true, false, true},
        {true, false, false, false, true, false},
    };
    for (const Case& c : cases) {
        Outcome(c.success, c.suppressed, c.regime, c.movement);
        m_kRequest.newsCrew = c.press;
        CConcertAftermathVignette* after = MakeAftermath();
        ASSERT_TRUE(after->Start());
        after->Run();
        EXPECT_EQ(VehicleCounts()["TVTruck"], c.shown ? 1 : 0) << VignetteStageName(after->m_eStage);
        EXPECT_EQ(PropCounts()["News Crew"], c.shown ? 1 : 0) << VignetteStageName(after->m_eStage);
        EXPECT_EQ(PropCounts()["Stage"], 1);
    }
}

TEST_F(ConcertVignetteTest, AftermathMovementViolenceHasNoRegime)
{
    Outcome(false, true, false, true);
    m_kRequest.casualties = 3;
    m_kRequest.lethalResponse = true;
    CConcertAftermathVignette* after = MakeAftermath();
    ASSERT_TRUE(after->Start());
    after->Run();
    EXPECT_EQ(after->m_eStage, VignetteStage::MovementViolence);
    const std::map<std::string, int> vehicles = VehicleCounts();
    EXPECT_EQ(vehicles.size(), 2u);
    EXPECT_EQ(vehicles.at("Ambulance02"), 1);
    EXPECT_EQ(vehicles.at("TVTruck"), 1);
    EXPECT_EQ(SceneCensus().count(after->m_sUnitModel), 0u);
    EXPECT_EQ(SceneInState(StateSit()), 0);
    EXPECT_EQ(SceneInState(StateOnGround()), 0);

    // The both-violent stage has them all: cordons, arrests, bodies.
    Outcome(false, true, true, true);
    after = MakeAftermath();
    ASSERT_TRUE(after->Start());
    after->Run();
    EXPECT_EQ(VehicleCounts()[after->m_sVehicleA], 4);
    EXPECT_EQ(VehicleCounts()[after->m_sVehicleB], 2);
    EXPECT_EQ(VehicleCounts()["Ambulance02"], 1);
    // The cordons and the three arrests, less the spots under the parked
    // vehicles.
    EXPECT_LE(SceneCensus()[after->m_sUnitModel], 7 + 14 + 3);
    EXPECT_GE(SceneInState(StateSit()), 1);
    EXPECT_LE(SceneInState(StateSit()), 3);
    EXPECT_LE(SceneInState(StateOnGround()), 15);
    EXPECT_GE(SceneCensus()["Male Activist"], 1);
}

TEST_F(ConcertVignetteTest, AftermathSuccessCrowdLeaves)
{
    Outcome(true, false, false, false);
    CConcertAftermathVignette* after = MakeAftermath();
    ASSERT_TRUE(after->Start());
    after->Run();
    EXPECT_EQ(after->m_eStage, VignetteStage::Success);
    EXPECT_EQ(after->m_kCrowd.size(), 60u);
    for (CCityAgent* agent : after->m_kCrowd) {
        EXPECT_EQ(agent->GetBehaviourParam(), 80);
        EXPECT_GE(FromCentre(agent), 15.0f - kSpotShift);
        EXPECT_LE(FromCentre(agent), 25.0f + kSpotShift);
    }
    EXPECT_TRUE(after->m_kVehicles.empty());

    // No outcome flag: the empty stage.
    Outcome(false, false, false, false);
    after = MakeAftermath();
    ASSERT_TRUE(after->Start());
    after->Run();
    EXPECT_EQ(after->m_eStage, VignetteStage::Failure);
    EXPECT_TRUE(after->m_kCrowd.empty());
    EXPECT_EQ(after->m_kProps.size(), 1u);
}

TEST_F(ConcertVignetteTest, AftermathCamera)
{
    CConcertAftermathVignette* after = MakeAftermath();
    ASSERT_TRUE(after->Start());
    CCityCamera camera(nullptr);
    camera.ApplyMovement(0.0f, true);
    after->m_iOrbitBit = 0;
    after->PositionCamera(camera);
    camera.ApplyMovement(0.0f, false);
    EXPECT_EQ(after->m_iOrbitBit, 1);
    EXPECT_EQ(camera.GetZoom(), 0.4f);
    EXPECT_NEAR(camera.GetHeading(), -after->m_fHeading - 1.9198622f, 0.0001f);
}

TEST_F(ConcertVignetteTest, AftermathSoundsInTheirPrecedence)
{
    struct Case {
        bool success, suppressed, regime, movement, lethal;
        int cues[4];
    };
    const Case cases[] = {
        {true, true, true, true, true, {492, 498, 238, 244}},
        {false, false, false, false, true, {491, 497, 237, 243}},
        {false, true, true, true, true, {489, 495, 235, 241}},
        {false, false, true, true, false, {488, 494, 234, 240}},
        {false, true, false, false, true, {490, 496, 236, 242}},
        {false, true, false, true, true, {487, 493, 233, 239}},
    };
    for (const Case& c : cases) {
        Outcome(c.success, c.suppressed, c.regime, c.movement);
        m_kRequest.lethalResponse = c.lethal;
        CConcertAftermathVignette* after = MakeAftermath();
        ASSERT_TRUE(after->Start());
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(after->m_aSoundKey[i], c.cues[i]) << c.cues[0] << " " << i;
    }
}
