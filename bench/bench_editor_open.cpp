// The editor's open of a large scenario (load, normalisation, national map,
// city layouts, reconciliation and worklist) against the game's own load of
// the same file. Target: the game's load time over the editor's at least 0.5.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "CVectorMap.h"
#include "ErrorReporter.h"
#include "HtmlLog.h"
#include "InteractiveMapFeature.h"
#include "RatioReporter.h"
#include "ScriptGame.h"
#include "ZQArchive.h"
#include "ZQStream.h"
#include "editor/shell/PlotforgeDoc.h"
#include "game/city/CCityTileBldg.h"
#include "game/city/CCityTileNeighborhood.h"
#include "game/city/CityLayoutFile.h"
#include "game/model/Building.h"
#include "game/model/Character.h"
#include "game/model/GameData.h"
#include "game/model/Group.h"
#include "game/model/Neighborhood.h"
#include "game/model/PoliticalOrg.h"
#include "game/model/Scenario.h"
#include "game/model/SupportSet.h"
#include "platform/mfc/MfcBackend.h"

namespace {

namespace fs = std::filesystem;

// Writes a large scenario with its map and city layouts to a temporary folder, then times how long
// the editor and the game each take to open it. The generated objects refer to one another by
// name, label and list position, so the loops that create them depend on one another's order. main
// silences logging and installs a headless backend before any document exists, and removes the
// whole folder at the end.
constexpr int kRegions = 50;
constexpr int kCities = 20;
constexpr int kHoodsPerCity = 30;
constexpr int kBuildingsPerHood = 40;
constexpr int kCharacters = 300;
constexpr int kGroups = 100;
constexpr int kKeptEntries = 4000;

// Works for any type whose Serialize takes an archive and returns its success.
template <class T>
bool StoreBenchFile(T& object, const fs::path& path)
{
    ZQFileStream stream;
    if (!stream.Open(path.string(), ZQSTREAM_BINARY, ZQSTREAM_WRITE))
        return false;
    bool ok;
    {
        // The inner scope destroys the archive while the stream it points to is still open; Finish
        // has to come before the stream is closed.
        ZQArchive ar(ZQAR_STORING, &stream, ZQAR_BINARY);
        ok = object.Serialize(ar);
        ar.Finish();
    }
    // Close stands first so that it runs even when Serialize failed; with the operands swapped, a
    // failure would skip it.
    return stream.Close() && ok;
}

const fs::path& Folder()
{
    // The depth matters: two levels up is the data root "vltr", and three levels up is the folder
    // named after the process, which main deletes. The process id keeps runs at the same time
    // apart.
    static const fs::path folder =
        fs::temp_directory_path() / ("bench-editor-open-" + std::to_string(::getpid())) / "vltr" / "Scenarios" / "Big";
    return folder;
}

// The one source of city names: map markers, city records, layout file names and buildings all
// have to agree on it.
std::string CityName(int c) { return "City" + std::to_string(c); }

// The scenario file, its map and its layouts; false when they cannot be written.
bool WriteScenario()
{
    fs::create_directories(Folder());
    CVectorMap map;
    std::vector<CRegionData*> regions;
    for (int r = 0; r < kRegions; ++r) {
        CRegionData* region = map.AddRegion();
        region->m_name = "Region" + std::to_string(r);
        // Kept in creation order, so that a marker's region index and region pointer can be taken
        // from the same position.
        regions.push_back(region);
    }
    for (int c = 0; c < kCities; ++c) {
        // One marker per city, in city order, because the city loop later reads m_features[c] for
        // city c. They sit 35 apart, from 10 for the first to 675 for the last.
        InteractiveMapFeature* marker = map.AddCustomFeature(CityName(c).c_str(), 10 + 35 * c, 100);
        marker->m_has3dMap = true;
        marker->m_regionIndex = c % kRegions;
        marker->m_region = regions[size_t(c % kRegions)];
    }
    if (!StoreBenchFile(map, Folder() / "Big.ntl"))
        return false;

    GameData game;
    game.MapFile = "Big.ntl";
    game.Title = "Big";
    for (const char* name : {"Regime", "Movement"}) {
        auto* a = new PoliticalOrg();
        a->Name = name;
        a->my_GameData = &game;
        game.PoliticalOrgs.push_back(a);
    }
    // Position 0 is "Regime" and 1 is "Movement", from the order of the loop above; the two names
    // set below must be spelled the same.
    game.PoliticalOrgs[0]->IsGovernment = true;
    game.PoliticalOrgs[1]->IsPlayerControlled = true;
    game.RegimeName = "Regime";
    game.MovementName = "Movement";
    for (int r = 0; r < kRegions; ++r) {
        auto* region = new Region();
        region->Name = region->Label3D = "Region" + std::to_string(r);
        region->my_GameData = &game;
        game.Regions.push_back(region);
    }
    for (int c = 0; c < kCities; ++c) {
        auto* city = new CityData();
        city->Name = city->IMFname = CityName(c);
        city->mapfilename = CityName(c) + ".lay";
        // Ties the city to its marker by the id the map gave it. The map has already been stored
        // and is not changed afterwards, so the id also fits the file.
        city->m_uniqueIMFID = map.m_features[size_t(c)]->m_uniqueID;
        game.Cities.push_back(city);
        // A new layout for each city. Its labels repeat the Label3D values of the neighborhoods
        // and buildings made beside it, so the two sides can be matched.
        CCityLayout layout;
        for (int h = 0; h < kHoodsPerCity; ++h) {
            const std::string hood = "Hood" + std::to_string(h);
            auto* n = new Neighborhood();
            n->Name = n->Label3D = hood;
            n->CityName = CityName(c);
            n->my_GameData = &game;
            game.Neighborhoods.push_back(n);
            auto record = std::make_unique<CCityTileNeighborhood>();
            record->m_Label = hood;
            layout.m_kNeighborhoods.push_back(std::move(record));
            for (int b = 0; b < kBuildingsPerHood; ++b) {
                const std::string label = hood + "-B" + std::to_string(b);
                auto* building = new Building();
                // Labels such as "Hood3-B7" recur in every city; the city prefix makes the name
                // unique, as in "City2-Hood3-B7".
                building->Name = CityName(c) + "-" + label;
                building->Label3D = label;
                building->CityName = CityName(c);
                building->InNeighborhood = n;
                building->my_GameData = &game;
                n->Buildings.push_back(building);
                // The flat list grows by 1,200 buildings per city, 24,000 in all. Groups and
                // characters below pick from it by position, so it must be filled before them.
                game.Buildings.push_back(building);
                auto tile = std::make_unique<CCityTileBldg>();
                tile->m_sLabel = label;
                layout.m_kBuildings.push_back(std::move(tile));
            }
        }
        if (!StoreBenchFile(layout, Folder() / (CityName(c) + ".lay")))
            return false;
    }
    for (int g = 0; g < kGroups; ++g) {
        auto* group = new Group();
        group->Name = "Group" + std::to_string(g);
        group->Category = 1 + g % 16;
        group->my_GameData = &game;
        for (PoliticalOrg* a : game.PoliticalOrgs) {
            auto* s = new SupportSet();
            s->Alliance = a->Name;
            s->Legitimacy = float(g % 11);
            group->SupportSets.push_back(s);
        }
        // The last group takes building 99 * 7 = 693, well inside the list.
        group->Buildings.push_back(game.Buildings[size_t(g * 7)]);
        game.Groups.push_back(group);
    }
    for (int i = 0; i < kCharacters; ++i) {
        auto* c = new Character();
        c->Name = "Character" + std::to_string(i);
        c->my_GameData = &game;
        c->Age = i % 3;
        c->CulturalLabelIndices = {i % 2, 3};
        // The location is stored by name. The last character takes building 299 * 11 = 3289, which
        // is "City2-Hood22-B9".
        c->LocationName = game.Buildings[size_t(i * 11)]->Name;
        // Groups must exist by now; the remainder spreads the characters evenly, three to a group.
        c->SetMemberOf(game.Groups[size_t(i % kGroups)]);
        game.Characters.push_back(c);
    }
    for (int k = 0; k < kKeptEntries; ++k) {
        // Kinds cycle through 6, 7 and 8, and the kind decides which list the actor comes from:
        // organisations, groups or characters. Entry 4 has kind 7 and names "Group4"; entry 5 has
        // kind 8 and names "Character5".
        const int kind = 6 + k % 3;
        const std::string actor = kind == 6   ? game.PoliticalOrgs[size_t(k % 2)]->Name
                                  : kind == 7 ? game.Groups[size_t(k % kGroups)]->Name
                                              : game.Characters[size_t(k % kCharacters)]->Name;
        // The text and its kind go into two parallel lists, so the two pushes must stay together.
        game.m_reservedStrings.push_back(editor::CustomPolicyText(kind, "Policy" + std::to_string(k), actor));
        game.m_reservedNumbers.push_back(uint32_t(kind));
    }
    std::string why;
    // Saved last, once every list is filled.
    if (!game.SaveGame("Big.scn", Folder().string() + "/", &why)) {
        std::fprintf(stderr, "bench_editor_open: %s\n", why.c_str());
        return false;
    }
    return true;
}

std::string ScenarioPath() { return (Folder() / "Big.scn").string(); }

void BM_EditorOpen(benchmark::State& state)
{
    for (auto _ : state) {
        // A new document on each pass, so its teardown is timed along with the open.
        CPlotforgeDoc doc;
        doc.m_strGameDir = Folder().parent_path().parent_path().string() + "/";
        if (!doc.OnOpenDocument(ScenarioPath().c_str())) {
            state.SkipWithError("the editor did not open the scenario");
            return;
        }
        // An open that dropped the kept entries would do less work and its time would mislead. The
        // test is for at least 4,000, as the worklist may hold other entries too.
        if (doc.WorklistEntries().Size() < size_t(kKeptEntries)) {
            state.SkipWithError("the kept entries did not come back");
            return;
        }
    }
}
BENCHMARK(BM_EditorOpen)->Unit(benchmark::kMillisecond);

void BM_GameLoad(benchmark::State& state)
{
    // Set once before the timed loop, to the same folder the editor is given as its game
    // directory.
    GameData::SetDataRoot(Folder().parent_path().parent_path());
    for (auto _ : state) {
        GameData caller;
        GameData* loaded = caller.LoadGame(ScenarioPath(), 0);
        if (!loaded) {
            state.SkipWithError("the game did not load the scenario");
            return;
        }
        // LoadGame can return the caller itself or another object. Only the latter is deleted;
        // deleting the caller, a local variable, would be undefined behaviour.
        if (loaded != &caller)
            delete loaded;
    }
}
BENCHMARK(BM_GameLoad)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    // Log output is switched off and script errors go to the null device, so neither adds disk
    // writes to the timings.
    GetHtmlLog().SetEnabled(false);
    ErrorReporter reporter("/dev/null");
    SetScriptErrorReporter(&reporter);
    mfc::HeadlessBackend backend;
    mfc::SetBackend(&backend);
    const bool written = WriteScenario();
    if (written) {
        RatioReporter out;
        benchmark::RunSpecifiedBenchmarks(&out);
        const auto a = out.times.find("BM_EditorOpen");
        // The game's time is divided by the editor's, so higher is better for the editor: 40 ms
        // against 80 ms prints 0.50.
        const auto b = out.times.find("BM_GameLoad");
        if (a != out.times.end() && b != out.times.end() && a->second > 0)
            std::printf("game load over editor open: %.2fx (target at least 0.5)\n", b->second / a->second);
    }
    // The backend and the error reporter are locals of main, so the global pointers to them are
    // cleared before they go out of scope.
    mfc::SetBackend(nullptr);
    SetScriptErrorReporter(nullptr);
    std::error_code ec;
    // Runs even when writing failed, to remove a half-written scenario. The error code form keeps
    // a failed removal from throwing and changing the exit status.
    fs::remove_all(Folder().parent_path().parent_path().parent_path(), ec);
    return written ? 0 : 1;
}
