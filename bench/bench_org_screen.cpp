// The organisation screen's build: Rebuild (every box, control and style
// made again) followed by the support display, on 6 organisations with 120
// groups and 600 characters. Against it, in the same run, a plain loop makes
// and deletes the same number of toolkit buttons with the same texts and
// styles. The screen reads its layout, font and pictures from the shipped
// data folder.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "AssetFolderTable.h"
#include "Character.h"
#include "FrameEnd.h"
#include "GameData.h"
#include "Group.h"
#include "NiApplication.h"
#include "OrgCharacterIcon.h"
#include "OrgScreen.h"
#include "PoliticalOrg.h"
#include "RatioReporter.h"
#include "SupportSet.h"
#include "gbuiButton.h"
#include "gbuiFiles.h"
#include "gbuiLib.h"

namespace {

constexpr int kOrgs = 6;
constexpr int kGroupsPerOrg = 20;
constexpr int kCharactersPerGroup = 5;

// Adds a new SupportSet with a single entry under key 1. It is created with new and handed over as
// a raw pointer, so nothing in this helper frees it.
void GiveOrgBenchSupport(std::vector<SupportSet*>& sets, const std::string& alliance, float value)
{
    auto* set = new SupportSet();
    set->Alliance = alliance;
    set->SetSupport(1, value);
    sets.push_back(set);
}

// An organisation is pushed before its groups and characters are made, so PoliticalOrgs[0] can
// already be read inside the character loop, even in the first pass.
void FillOrgBenchGame(GameData& game)
{
    for (int o = 0; o < kOrgs; ++o) {
        auto* org = new PoliticalOrg();
        org->Name = "Organisation ";
        org->Name += std::to_string(o);
        org->Acronym = "O";
        org->Acronym += std::to_string(o);
        game.PoliticalOrgs.push_back(org);
        for (int g = 0; g < kGroupsPerOrg; ++g) {
            auto* group = new Group();
            group->Name = "Group " + std::to_string(o) + "." + std::to_string(g);
            // Categories run from 1 to 17 and then wrap: g = 16 gives 17, g = 17 gives 1 and g =
            // 19 gives 3.
            group->Category = 1 + (g % 17);
            group->Allegiance = org;
            GiveOrgBenchSupport(group->SupportSets, org->Name, static_cast<float>(g % 11));
            org->MemberGroups.push_back(group);
            game.Groups.push_back(group);
            for (int c = 0; c < kCharactersPerGroup; ++c) {
                auto* character = new Character();
                character->Name = group->Name + " member " + std::to_string(c);
                // The fifth member belongs to the first organisation whatever its group's
                // allegiance. With 6 organisations that makes 5 x 20 = 100 characters whose
                // allegiance differs from their group's.
                character->Allegiance = c == 4 ? game.PoliticalOrgs[0] : org;
                character->MemberOf = group;
                if (c == 0)
                    character->LeaderOf = group;
                GiveOrgBenchSupport(character->SupportSets, org->Name, static_cast<float>(c * 2));
                game.Characters.push_back(character);
            }
        }
    }
    game.GenPublic = new Group();
    game.GenPublic->Name = "General Public";
    // Reads the second organisation, so kOrgs must stay at 2 or more.
    game.MovementName = game.PoliticalOrgs[1]->Name;
}

struct OrgBenchWorld {
    OrgBenchWorld()
    {
        // The roots set below are relative, so the working directory has to be the data folder
        // before any of them is used.
        std::filesystem::current_path(std::filesystem::path(VLTR_SOURCE_DIR) / "data");
        AssetFolderTable& folders = AssetFolderTable::Instance();
        SetAssetFolders(folders);
        folders.SetRoot(".");
        SetGbuiRootFolder(".\\", nullptr);
        SetDataPath("./");
        // The game is filled and made current before the view exists, so whatever the view reads
        // through the current game is already in place.
        FillOrgBenchGame(game);
        GameData::SetCurrent(&game);
        view = std::make_unique<OrgScreenView>();
        view->CreatePanes();
    }
    ~OrgBenchWorld()
    {
        // The view goes while its game is still current, then the frame-end deletes run. The
        // current pointer is cleared last, before the game member itself is destroyed after this
        // body.
        view.reset();
        RunFrameEndDeletes();
        GameData::SetCurrent(nullptr);
    }
    GameData game;
    std::unique_ptr<OrgScreenView> view;
};

OrgBenchWorld* g_world = nullptr;
// Set by the rebuild benchmark and read by the plain one and by main. It stays 0 if the rebuild
// did not run or was skipped.
size_t g_controls = 0;

void BM_OrgScreenRebuild(benchmark::State& state)
{
    LayoutOrgScreen* screen = g_world->view->pane;
    if (!screen) {
        state.SkipWithError("the organisation screen did not open");
        return;
    }
    for (auto _ : state) {
        screen->Rebuild();
        screen->ShowSupport(4);
    }
    // Counts one control for an alliance box and two for a group or character box, as left by the
    // last rebuild. For instance 10 alliance, 20 group and 100 character boxes would give 10 + 40
    // + 200 = 250.
    g_controls = screen->GetAllianceBoxes().size() + 2 * screen->GetGroupBoxes().size() +
                 2 * screen->GetCharacterBoxes().size();
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(g_controls));
}

// The same count of buttons with the screen's texts and looks, made and
// deleted with nothing around them.
void BM_OrgScreenPlainButtons(benchmark::State& state)
{
    const GameData& game = g_world->game;
    StringStyle text;
    text.SetFontObject(g_world->view->GetFont());
    GlyphStyle background;
    background.m_texture.m_spTexture = g_world->view->GetElements();
    GlyphStyle frame;
    frame.m_texture.m_spTexture = g_world->view->GetElements();
    frame.m_glyphTextureWidth = 82;
    frame.m_glyphTextureHeight = 24;
    // The screen's boxes carry a text, a background and a foreground glyph.
    BasicControlStyle style;
    style.m_flags = 0x4408;
    // The style keeps addresses of these locals, so they must outlive the buttons made from it.
    style.m_stringStyle = &text;
    style.m_backgroundGlyphStyle = &background;
    style.m_foregroundGlyphStyle = &frame;
    // The named part comes to 6 organisations, 1 empty text, 120 groups and the general public,
    // 128 in all. Empty texts then fill the list up to g_controls; a smaller g_controls leaves it
    // at 128.
    std::vector<std::string> texts;
    for (const PoliticalOrg* org : game.PoliticalOrgs)
        texts.push_back("  " + org->Name);
    texts.emplace_back();
    for (const Group* group : game.Groups)
        texts.push_back(group->Name);
    texts.push_back(game.GenPublic->Name);
    while (texts.size() < g_controls)
        texts.emplace_back();
    std::vector<gbuiButton*> buttons;
    buttons.reserve(texts.size());
    for (auto _ : state) {
        // The previous batch is deleted at the start of the next pass, so 40 iterations time 40
        // builds and 39 deletions. The last batch goes after the loop, untimed.
        for (gbuiButton* button : buttons)
            delete button;
        buttons.clear();
        for (const std::string& t : texts)
            buttons.push_back(new gbuiButton(1, &style, 0.0f, 0.0f, 0.1f, 0.05f, t.c_str(), ""));
    }
    for (gbuiButton* button : buttons)
        delete button;
    background.m_texture.m_spTexture = nullptr;
    frame.m_texture.m_spTexture = nullptr;
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(texts.size()));
}

// The rebuild is registered first because the plain benchmark needs its control count. The fixed
// iteration count becomes part of the reported name, so changing 40 here means changing the names
// given to PrintRatio in main.
BENCHMARK(BM_OrgScreenRebuild)->Unit(benchmark::kMillisecond)->Iterations(40);
BENCHMARK(BM_OrgScreenPlainButtons)->Unit(benchmark::kMillisecond)->Iterations(40);

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    int result = 0;
    {
        // The inner block destroys the world, and with it the view and its controls, before
        // gbuiLib::Destroy runs.
        OrgBenchWorld world;
        g_world = &world;
        RatioReporter reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        PrintRatio(reporter, "BM_OrgScreenRebuild/iterations:40", "BM_OrgScreenPlainButtons/iterations:40",
                   "the organisation screen's rebuild against plain buttons (target 0.6x)");
        std::printf("controls a build: %zu\n", g_controls);
        // The exit code is 1 when no controls were counted, for example when a command-line filter
        // left the rebuild out.
        result = g_controls > 0 ? 0 : 1;
        g_world = nullptr;
    }
    benchmark::Shutdown();
    gbuiLib::Destroy();
    return result;
}
