// The sample city's scenes made from a tactic's request: a scene of a class
// placed at a label of Vellamar, counts of its cast, and points of its
// layout in the world.
#pragma once

#include <cmath>
#include <map>
#include <memory>
#include <string>

#include "ModelServices.h"
#include "SampleVignetteCity.h"
#include "SceneRequests.h"

namespace city_test {

class SampleSceneTest : public SampleVignetteTest {
protected:
    void TearDown() override
    {
        m_pScene.reset();
        SampleVignetteTest::TearDown();
    }

    // The scene of that class with the request's outcome, placed at the
    // label (not started); the previous one goes.
    CVignette* MakeScene(const std::string& sceneClass, const std::string& label = "BLDG_LIBERTY_SQUARE")
    {
        m_kRequest.sceneClass = sceneClass;
        m_pScene.reset(MakeSceneVignette(m_kRequest));
        EXPECT_NE(m_pScene, nullptr) << sceneClass;
        if (m_pScene)
            m_pScene->SetLocation(ZqString(label), label, m_pCity);
        return m_pScene.get();
    }

    // The scene's crowd by model, and how many are in a state.
    std::map<std::string, int> SceneCensus() const { return Census(m_pScene->m_kCrowd); }
    int SceneInState(CAgentState* state) const { return InState(m_pScene->m_kCrowd, state); }
    // The scene's vehicles and props by table name.
    std::map<std::string, int> VehicleCounts() const
    {
        std::map<std::string, int> counts;
        for (const CCityAgent* agent : m_pScene->m_kVehicles)
            ++counts[VehicleOf(agent)];
        return counts;
    }
    std::map<std::string, int> PropCounts() const
    {
        std::map<std::string, int> counts;
        for (const CCityAgent* agent : m_pScene->m_kProps)
            ++counts[PropOf(agent)];
        return counts;
    }
    // A point of the scene's layout (about its centre, turned by its
    // heading) in the world.
    NiPoint3 World(float x, float y) const
    {
        m_pScene->LayoutToWorld(x, y, nullptr, false);
        return NiPoint3(x, y, 0.0f);
    }
    float FromCentre(const CCityAgent* agent) const
    {
        const NiPoint3 at = agent->GetWorldPosition();
        return std::hypot(at.x - m_pScene->m_vCentre.x, at.y - m_pScene->m_vCentre.y);
    }

    model::SceneRequest m_kRequest;
    std::unique_ptr<CVignette> m_pScene;
};

}  // namespace city_test
