// The animation table as outside data, and the animated objects made from
// it: their controllers, scale, placement, clones and the set that owns them.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "CityAnimatedObjects.h"
#include "CityCrowdTest.h"
#include "NiTimeController.h"

namespace {

class AnimatedObjectsTest : public fakes::CityCrowdTest {
protected:
    void SetUp() override
    {
        fakes::CityCrowdTest::SetUp();
        MakeCity(8);
        // A node with a visibility controller, a material with two chained
        // ones and a light child with one: four controllers of cycle type 2.
        WriteScene("Anims/smoke.nif", ReadSceneFixture("controllers_10_2_0_0.txt"));
        WriteScene("Anims/box.nif", ReadSceneFixture("cobject3d_10_2_0_0.txt"));
        Write("Anims/Animations.csv", "Name,Filename,Scale,Speed,Type,ZOffset,Rotation\n"
                                      "Smoke,smoke.nif,-2,3,3,2,90\n"
                                      "Smoke,box.nif,1,1,1,0,0\n"  // a name met again keeps its first row
                                      "Box,box.nif,1.5,1,-4,nan,0\n"
                                      "Escape,..\\..\\box.nif,1,1,1,0,0\n"
                                      "Ghost,missing.nif,1,1,1,0,0\n");
        set = std::make_unique<CCityAnimatedObjectSet>(city->planner.get());
    }
    void TearDown() override
    {
        set.reset();
        ClearCrowdAnimationTable();
        fakes::CityCrowdTest::TearDown();
    }

    std::unique_ptr<CCityAnimatedObjectSet> set;
};

}  // namespace

TEST_F(AnimatedObjectsTest, TableRowsReadTheirCells)
{
    ASSERT_EQ(LoadCrowdAnimationTable("Anims/"), 3);
    const CCityAnimationEntry* smoke = FindCrowdAnimation("Smoke");
    ASSERT_NE(smoke, nullptr);
    EXPECT_EQ(smoke->modelPath, "Anims/smoke.nif");
    EXPECT_EQ(smoke->scale, -2.0f);
    EXPECT_EQ(smoke->speed, 3.0f);
    EXPECT_EQ(smoke->cycle, 0);  // "Type" 3
    EXPECT_EQ(smoke->zOffset, 2.0f);
    EXPECT_FLOAT_EQ(smoke->rotation, 1.5707963f);
    const CCityAnimationEntry* box = FindCrowdAnimation("Box");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->cycle, 0);  // "Type" -4
    EXPECT_EQ(box->zOffset, 0.0f);  // not a number
    EXPECT_EQ(FindCrowdAnimation("Escape"), nullptr);
    EXPECT_EQ(CrowdAnimationTableFolder(), "Anims/");
    ClearCrowdAnimationTable();
    EXPECT_TRUE(CrowdAnimationTable().empty());
    EXPECT_EQ(set->Create("Smoke"), nullptr);  // without a table, nothing
}

TEST_F(AnimatedObjectsTest, ObjectsPlayTheirModelAsTheRowSays)
{
    ASSERT_EQ(LoadCrowdAnimationTable("Anims/"), 3);
    CCityAnimatedObject* smoke = set->Create("Smoke");
    ASSERT_NE(smoke, nullptr);
    ASSERT_NE(smoke->GetModel(), nullptr);
    EXPECT_EQ(smoke->GetKind(), 5);
    EXPECT_EQ(smoke->GetSet(), set.get());
    EXPECT_TRUE(city->planner->HasAgent(smoke));
    EXPECT_EQ(city->scene.attaches, 1);
    EXPECT_EQ(smoke->GetModel()->GetScale(), 2.0f);
    ASSERT_EQ(smoke->GetControllers().size(), 4u);
    for (NiTimeController* c : smoke->GetControllers()) {
        EXPECT_EQ(c->GetCycleType(), NiTimeController::LOOP);
        EXPECT_EQ(c->GetFrequency(), 3.0f);
    }

    smoke->SetWorldPosition(10.0f, 20.0f, 3.0f);
    EXPECT_EQ(smoke->GetWorldPosition().z, 5.0f);
    smoke->SetWorldHeading(1.0f, 0.0f, 0.0f);
    const NiPoint3 f = smoke->GetForward();
    EXPECT_NEAR(f.x, 0.0f, 1e-6f);
    EXPECT_NEAR(std::fabs(f.z), 1.0f, 1e-6f);  // the world's y

    // The second object clones the template: the file is not read again.
    std::filesystem::remove(m_root / "Anims" / "smoke.nif");
    CCityAnimatedObject* again = set->Create("Smoke");
    ASSERT_NE(again, nullptr);
    ASSERT_NE(again->GetModel(), nullptr);
    EXPECT_NE(again->GetModel(), smoke->GetModel());
    EXPECT_NE(again->GetSerial(), smoke->GetSerial());

    // A model that does not load gives an object that shows nothing.
    CCityAnimatedObject* ghost = set->Create("Ghost");
    ASSERT_NE(ghost, nullptr);
    EXPECT_EQ(ghost->GetModel(), nullptr);
    EXPECT_EQ(ghost->GetNode(), nullptr);
    ghost->BlockArea();
    EXPECT_TRUE(ghost->GetBlocked().empty());
    EXPECT_EQ(city->scene.attaches, 2);
    EXPECT_EQ(set->Create("Nobody"), nullptr);

    EXPECT_EQ(set->FindBySerial(again->GetSerial()), again);
    delete again;  // leaves its set and the scene
    EXPECT_EQ(set->GetObjects().size(), 2u);
    EXPECT_EQ(city->scene.detaches, 1);
    set->DeleteAll();
    EXPECT_TRUE(set->GetObjects().empty());
    EXPECT_TRUE(city->planner->GetAgents().empty());
}

TEST_F(AnimatedObjectsTest, ThePlannerMayDeleteTheObjectsFirst)
{
    ASSERT_EQ(LoadCrowdAnimationTable("Anims/"), 3);
    ASSERT_NE(set->Create("Smoke"), nullptr);
    ASSERT_NE(set->Create("Box"), nullptr);
    // A city stops its planner, which deletes every agent, before its set.
    city->planner->Shutdown();
    EXPECT_TRUE(set->GetObjects().empty());
    set->DeleteAll();
    set.reset();
}
