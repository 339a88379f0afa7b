// A test fixture for the crowd: a city made in code (FakeStateCity.h) and
// people whose actors have the sequences a test names.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Actor2DTemplate.h"
#include "CActor2D.h"
#include "CityPopulations.h"
#include "CrowdTables.h"
#include "FakeStateCity.h"
#include "NiExtTestSupport.h"
#include "PedestrianAgent.h"

namespace fakes {

class CityCrowdTest : public NiExtFilesTest {
protected:
    void TearDown() override
    {
        // People hold their templates: they go before the templates.
        city.reset();
        ClearCrowdCharacterTable();
        NiExtFilesTest::TearDown();
    }
    void MakeCity(uint32_t side, char ground = '.') { city = std::make_unique<StateCity>(side, ground); }
    // Loads a template named `model` with exactly the sequences named.
    bool LoadLook(const std::string& model, const std::vector<std::string>& sequences)
    {
        std::vector<std::string> files;
        for (const std::string& name : sequences) {
            WriteScene("Chars/HIGH/" + name + ".nif", Replaced(ReadSceneFixture("actor_sequence_10_2_0_0.txt"),
                                                               "text \"walk\"", "text \"" + name + "\""));
            files.push_back(name + ".nif");
        }
        WriteScene("Chars/HIGH/" + model + ".chf", ActorTemplateText(model, files));
        return Actor2DManager::Get()->LoadTemplate(("Chars/HIGH/" + model + ".chf").c_str()) != nullptr;
    }
    CPedestrianAgent* MakePerson(const std::string& model, const std::vector<std::string>& sequences)
    {
        if (!LoadLook(model, sequences))
            return nullptr;
        CPedestrianPopulation people(city->planner.get());
        return people.CreatePersonByName(model);
    }
    static std::string Playing(const CPedestrianAgent* person)
    {
        const CActor2DSequence* playing = person->GetActor()->GetCurrentSequence();
        return playing ? playing->GetSequenceTemplate()->m_kName : "";
    }

    std::unique_ptr<StateCity> city;
};

}  // namespace fakes
