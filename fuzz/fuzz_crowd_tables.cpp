// The crowd tables from arbitrary bytes: the same bytes are written as the
// character, vehicle and animation tables into folders that hold one actor
// template, one vehicle model and one animated model. The tables load, a
// small city is populated and run for a few frames, every animation kind is
// made once, and everything is cleared again.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "AgentStates.h"
#include "CCityTileGrid.h"
#include "CityAgentHost.h"
#include "CityAnimatedObjects.h"
#include "CityPopulations.h"
#include "CitySceneHost.h"
#include "CrowdSpawnParams.h"
#include "CrowdTables.h"
#include "EngineFiles.h"
#include "NiModules.h"
#include "NifSceneText.h"
#include "Object3DManager.h"
#include "PathPlanner.h"

const char* FuzzScenesFolder();  // fuzz_scenes_folder.cpp

namespace {

namespace fs = std::filesystem;

fs::path CrowdScratchFolder()
{
    return fs::temp_directory_path() / ("vltr-fuzz-crowd-" + std::to_string(getpid()));
}

void WriteBytes(const fs::path& path, const void* data, size_t size)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
}

// A scene fixture of the test data, built into its file; aborts when the
// fixture does not build (the fuzzer would test nothing).
void BuildFixture(const std::string& fixture, const fs::path& out)
{
    std::ifstream in(std::string(FuzzScenesFolder()) + "/" + fixture, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), {}};
    NifScene scene;
    std::vector<uint8_t> bytes;
    std::string error;
    if (!ParseNifSceneText(text, scene, error) || !BuildNifScene(scene, bytes, error)) {
        std::fprintf(stderr, "fuzz_crowd_tables: %s: %s\n", fixture.c_str(), error.c_str());
        std::abort();
    }
    WriteBytes(out, bytes.data(), bytes.size());
}

// Shows nothing: the handles only count up.
class CrowdFuzzScene : public ICitySceneHost {
public:
    CityObjectHandle AttachSceneNode(NiAVObject*, int) override { return ++m_next; }
    NiPointer<NiAVObject> DetachSceneNode(CityObjectHandle) override { return nullptr; }
    NiNode* GetObjectNode(CityObjectHandle) override { return nullptr; }

private:
    CityObjectHandle m_next = 0;
};

// An 8 x 8 city of empty cells with its own graphs and a planner.
class CrowdFuzzCity : public CCityTileGrid, public ICityAgentHost {
public:
    CrowdFuzzCity()
    {
        SetSize(8, 8);
        planner = std::make_unique<CPathPlanner>(this);
        planner->SetCity(this);
    }
    ~CrowdFuzzCity() override { planner.reset(); }
    using CCityTileGrid::GetAgentIndex;
    CCityAgentIndex* GetAgentIndex() override { return CCityTileGrid::GetAgentIndex(); }
    ICitySceneHost* GetSceneHost() override { return &scene; }
    CCityTileGrid* GetTileGrid() override { return this; }

    CrowdFuzzScene scene;
    std::unique_ptr<CPathPlanner> planner;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const fs::path s_kFolder = [] {
        RunModuleStartups();
        const fs::path folder = CrowdScratchFolder();
        for (const char* sub : {"Chars/HIGH", "Cars", "Anims"})
            fs::create_directories(folder / sub);
        BuildFixture("actor_template_10_2_0_0.txt", folder / "Chars/HIGH/walker.chf");
        BuildFixture("actor_sequence_10_2_0_0.txt", folder / "Chars/HIGH/walk_sequence.nif");
        BuildFixture("cobject3d_10_2_0_0.txt", folder / "Cars/crate.nif");
        BuildFixture("controllers_10_2_0_0.txt", folder / "Anims/smoke.nif");
        SetEngineDataRoot(folder);
        std::atexit([] {
            std::error_code ec;
            fs::remove_all(CrowdScratchFolder(), ec);
        });
        return folder;
    }();
    WriteBytes(s_kFolder / "Chars/Characters.csv", data, size);
    WriteBytes(s_kFolder / "Cars/Vehicles.csv", data, size);
    WriteBytes(s_kFolder / "Anims/Animations.csv", data, size);

    LoadCrowdCharacterTable("Chars/");
    LoadCrowdVehicleTable("Cars/");
    LoadCrowdAnimationTable("Anims/");
    {
        CrowdFuzzCity city;
        CTrafficPopulation traffic(city.planner.get());
        CPedestrianPopulation people(city.planner.get());
        traffic.Populate(city);
        people.Populate(city);
        for (int column = -1; column <= kCrowdDistributionColumns; ++column)
            people.CreatePersonByIndex(column);
        CrowdSpawnParams crowd;
        crowd.count = 3;
        crowd.formation = kCrowdRing;
        crowd.sizeA = 1.0f;
        crowd.SetSizeB(5.0f);
        crowd.allowedKinds = {0, 2, 3, 4, 9};
        crowd.state = StateCheer();
        std::vector<CCityAgent*> spawned;
        people.SpawnCrowd(crowd, spawned);
        CCityAnimatedObjectSet objects(city.planner.get());
        for (const auto& [name, entry] : CrowdAnimationTable())
            if (CCityAnimatedObject* object = objects.Create(name))
                object->SetWorldPosition(1.0f, 2.0f, 3.0f);
        for (int frame = 0; frame < 3; ++frame)
            city.planner->UpdateAgents(0.1f);
        objects.DeleteAll();
        traffic.Clear();
        people.Clear();
    }
    ClearCrowdAnimationTable();
    ClearCrowdVehicleTable();
    ClearCrowdCharacterTable();
    Object3DManager::Get()->DeleteAll();
    return 0;
}
