// Pedestrian, vehicle and convoy agents: arrival, what the city does with
// them when they are added, convoy stops and riders.
#include <gtest/gtest.h>

#include "Actor2DTemplate.h"
#include "AgentStates.h"
#include "CityConvoyAgent.h"
#include "CityDebugShapes.h"
#include "FakeAgentCity.h"
#include "NiTriShape.h"
#include "PedestrianAgent.h"
#include "VehicleAgent.h"
#include "VehicleTableRow.h"

namespace {

using fakes::AgentCity;

// Counts destructor runs for the whole program, so each test that reads it has to set it to 0
// first.
int g_ridersGone = 0;

// Makes deletion visible: a count below the number of riders means a leak, a higher one a double
// deletion.
class CountedRider : public fakes::SyncAgent {
public:
    ~CountedRider() override { ++g_ridersGone; }
};

VehicleTableRow MakeVehicleRow(float radius)
{
    VehicleTableRow row;
    row.name = "van";
    NiPointer<NiNode> model = new NiNode;
    model->AddChildNode(NewDebugBoxShape(-radius, -radius, 0, radius, radius, 0, nullptr));
    // The world bound is computed by this update; the vehicle's radius is later compared with it.
    model->UpdateAtTime(0.0f, false);
    row.model = static_cast<NiAVObject*>(model);
    return row;
}

}  // namespace

TEST(CityConcreteAgents, ArrivalDistancesScaleWithSpeed)
{
    Actor2DTemplate look;
    VehicleTableRow row = MakeVehicleRow(2.0f);
    CPedestrianAgent person(new CActor2D(&look));
    CVehicleAgent van(&row);
    CCityConvoyAgent convoy;
    const struct {
        CCityAgent* agent;
        // Each row gives a speed, a distance that still counts as arrived and one that no longer
        // does. At speed 10 a van has arrived from 10 units away, while a convoy has to come
        // within about 1.
        float speed, inside, outside;
    } cases[] = {{&person, 2, 1.5f, 1.6f}, {&van, 10, 10, 10.1f}, {&convoy, 10, 1, 1.1f}};
    for (const auto& c : cases) {
        c.agent->SetSpeed(c.speed);
        EXPECT_TRUE(c.agent->IsAtPoint(NiPoint3(c.inside, 0, 0))) << c.speed;
        EXPECT_FALSE(c.agent->IsAtPoint(NiPoint3(c.outside, 0, 0))) << c.speed;
    }
}

TEST(CityConcreteAgents, AddedToTheCity)
{
    Actor2DTemplate look;
    VehicleTableRow row = MakeVehicleRow(2.0f);
    AgentCity city;
    // These agents are created with new because the planner deletes them, as the calls by kind at
    // the end of the test rely on.
    auto* person = new CPedestrianAgent(new CActor2D(&look));
    auto* van = new CVehicleAgent(&row);
    auto* convoy = new CCityConvoyAgent;
    EXPECT_EQ(person->GetState(), StateIdle());
    EXPECT_EQ(van->GetState(), StateVehicleParked());
    EXPECT_EQ(van->GetMaxSpeed(), 10.0f);
    EXPECT_EQ(van->GetMaxForce(), 100.0f);
    EXPECT_EQ(convoy->GetMass(), 7.0f);
    EXPECT_EQ(convoy->GetMaxForce(), 50.0f);

    // The casts give the braced list a single element type; without them the loop could not deduce
    // one from three different pointer types.
    for (CCityAgent* agent : {static_cast<CCityAgent*>(person), static_cast<CCityAgent*>(van),
                              static_cast<CCityAgent*>(convoy)})
        city.planner->AddAgent(agent);
    EXPECT_EQ(person->GetKind(), 1);
    EXPECT_EQ(van->GetKind(), 3);
    EXPECT_EQ(convoy->GetKind(), 0);
    EXPECT_EQ(city.index.GetRegisteredCount(), 3u);
    // The index knows three agents but the scene holds two: the convoy adds nothing to be drawn.
    // Once the vehicle and the pedestrian are deleted, the scene is empty and the convoy alone
    // stays registered.
    EXPECT_EQ(city.scene.Held(), 2u);
    // The vehicle shows its own copy of the model.
    EXPECT_NE(van->GetNode(), nullptr);
    EXPECT_NE(van->GetNode(), row.model);
    EXPECT_GT(van->GetBoundRadius(), 2.0f);
    EXPECT_EQ(van->GetBoundRadius(), row.model->GetWorldBound().m_fRadius);

    city.planner->DeleteAgentsOfKind(3);
    city.planner->DeleteAgentsOfKind(1);
    EXPECT_EQ(city.scene.Held(), 0u);
    EXPECT_EQ(city.index.GetRegisteredCount(), 1u);
}

TEST(CityConcreteAgents, ConvoyStopsWhenTheLaterMemberStops)
{
    AgentCity city;
    auto* lead = new CCityConvoyAgent;
    auto* later = new CCityConvoyAgent;
    city.planner->AddAgent(lead);
    city.planner->AddAgent(later);
    lead->SetNext(later);
    lead->newPath = {city.graph.GetIndex(30, 30), city.graph.GetIndex(40, 30)};
    lead->AcceptPath();
    // The later member has no path and should come to a stop within three updates; the loop ends
    // as soon as it does.
    for (int i = 0; i < 3 && !later->IsStopped(); ++i)
        later->Update(0.1f);
    ASSERT_TRUE(later->IsStopped());
    const NiPoint3 before = lead->GetPosition();
    lead->Update(0.1f);
    EXPECT_TRUE(lead->IsStopped());
    EXPECT_TRUE(lead->GetPosition().Equals(before));
    // The path is still there, so the lead was halted by the member behind it and did not simply
    // arrive.
    EXPECT_FALSE(lead->GetPath().empty());

    // The destructor has to clear the lead's link, or the lead's next update would follow a
    // dangling pointer.
    delete later;
    EXPECT_EQ(lead->GetNext(), nullptr);

    // Riders left to the planner's shutdown are deleted once, whatever the order.
    g_ridersGone = 0;
    auto* early = new CountedRider;
    city.planner->AddAgent(early);
    auto* rider = new CountedRider;
    city.planner->AddAgent(rider);
    // The riders join the convoy in the reverse of the order in which the planner got them. Both
    // the planner and the convoy can reach each rider, so the shutdown has to cope with either one
    // deleting it first.
    lead->AddRider(rider, 0, 0, 1);
    lead->AddRider(early, 0, 0, -1);
    city.planner.reset();
    EXPECT_EQ(g_ridersGone, 2);
}

TEST(CityConcreteAgents, ConvoyCarriesAndDeletesItsRiders)
{
    AgentCity city;
    g_ridersGone = 0;
    auto* convoy = new CCityConvoyAgent;
    auto* first = new CountedRider;
    auto* second = new CountedRider;
    for (CCityAgent* agent : {static_cast<CCityAgent*>(convoy), static_cast<CCityAgent*>(first),
                              static_cast<CCityAgent*>(second)})
        city.planner->AddAgent(agent);
    convoy->AddRider(first, 1, 0, 2);
    convoy->AddRider(second, -1, 0, 0);
    // A null rider is accepted and not stored, as the size of 1 further down confirms.
    convoy->AddRider(nullptr, 0, 0, 0);
    convoy->newPath = {city.graph.GetIndex(20, 20), city.graph.GetIndex(30, 20)};
    convoy->AcceptPath();
    convoy->Update(0.1f);
    convoy->Update(0.1f);
    const NiPoint3 place = convoy->LocalToWorldPoint(NiPoint3(1, 0, 2));
    // The rider sits at the convoy's transformed seat point, with the y and z components exchanged
    // between the two coordinate conventions.
    EXPECT_TRUE(first->GetWorldPosition().Equals(NiPoint3(place.x, place.z, place.y)));

    // The dying rider has to take itself off the convoy's list, since the next Update goes on to
    // use that list.
    delete second;  // its owner deletes it first
    ASSERT_EQ(convoy->GetRiders().size(), 1u);
    convoy->Update(0.1f);
    // The convoy takes its remaining rider along, which brings the count to 2 and leaves neither
    // planner nor index holding an agent.
    delete convoy;
    EXPECT_EQ(g_ridersGone, 2);
    EXPECT_TRUE(city.planner->GetAgents().empty());
    EXPECT_EQ(city.index.GetRegisteredCount(), 0u);
}
