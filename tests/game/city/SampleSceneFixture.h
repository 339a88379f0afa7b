// The sample city Vellamar loaded on the shipped tiles, characters,
// vehicles and animations, for the scenes that play at its squares: a
// scene made from a request and placed at a label, and counts of its cast.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "Actor2DTemplate.h"
#include "CActor2D.h"
#include "CCity.h"
#include "CTileLibrary.h"
#include "CVignette.h"
#include "CityAnimatedObjects.h"
#include "CityRegistry.h"
#include "EngineFiles.h"
#include "ModelServices.h"
#include "NiExtTestSupport.h"
#include "PedestrianAgent.h"
#include "SceneRequests.h"
#include "VehicleAgent.h"
#include "VehicleTableRow.h"
#include "platform/crt/CrtRand.h"

namespace city_test {

class SampleSceneTest : public NiExtFilesTest {
protected:
    void SetUp() override
    {
        NiExtFilesTest::SetUp();
        m_pData = std::make_unique<ScopedEngineDataRoot>(std::filesystem::path(VLTR_SOURCE_DIR) / "data");
        CTileLibrary::Get().Clear();
        ASSERT_TRUE(CTileLibrary::Get().AddSearchFolder("CityTiles\\Default\\"));
        m_pCity = CreateCity(ZqString("Vellamar"), "Vellamar.lay",
                             (std::filesystem::path(VLTR_SOURCE_DIR) / "data/Scenarios/Sample/").string());
        ASSERT_EQ(LoadAllCities(), 1);
        ASSERT_EQ(m_pCity->GetErrorCode(), 0);
        crt::srand(7);
    }
    void TearDown() override
    {
        m_pScene.reset();
        DeleteAllCities();
        m_pData.reset();
        NiExtFilesTest::TearDown();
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

    // Crowd members by model name.
    std::map<std::string, int> Census() const
    {
        std::map<std::string, int> counts;
        for (CCityAgent* agent : m_pScene->m_kCrowd)
            if (auto* person = dynamic_cast<CPedestrianAgent*>(agent))
                ++counts[person->GetActor()->GetTemplate()->GetName()];
        return counts;
    }
    int InState(CAgentState* state) const
    {
        int n = 0;
        for (CCityAgent* agent : m_pScene->m_kCrowd)
            n += agent->GetState() == state ? 1 : 0;
        return n;
    }
    // Vehicles and props by table name.
    std::map<std::string, int> VehicleNames() const
    {
        std::map<std::string, int> counts;
        for (CCityAgent* agent : m_pScene->m_kVehicles)
            if (auto* vehicle = dynamic_cast<CVehicleAgent*>(agent))
                ++counts[vehicle->GetType()->name];
        return counts;
    }
    std::map<std::string, int> PropNames() const
    {
        std::map<std::string, int> counts;
        for (CCityAgent* agent : m_pScene->m_kProps)
            if (auto* prop = dynamic_cast<CCityAnimatedObject*>(agent))
                ++counts[prop->GetEntry()->name];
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

    std::unique_ptr<ScopedEngineDataRoot> m_pData;
    CCity* m_pCity = nullptr;
    model::SceneRequest m_kRequest;
    std::unique_ptr<CVignette> m_pScene;
};

}  // namespace city_test
