// A small scenario built from File > New through the dialogs, as an author
// builds one: a city, the two alliances, a group backing each, characters
// in each group with portraits of their own, one of them leading hers and
// her alliance. Saved and played for 30 days by the headless runner, every
// group is a member of its alliance and no alliance is left without groups;
// reopened and saved again, the file keeps its bytes.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "../EditorFixture.h"
#include "../SampleRoundTrip.h"
#include "GroupBacking.h"
#include "editor/resources/AllianceIds.h"
#include "editor/resources/CharacterIds.h"
#include "editor/resources/GroupIds.h"
#include "editor/resources/PlaceIds.h"
#include "editor/shell/Worklist.h"

namespace {

namespace fs = std::filesystem;
using view_fixture::StartedEditor;

constexpr int kNewGroupsDescriptionTab = 0;
constexpr int kNewLocationTab = 1;

// The files the game reads from the scenario's folder besides the saved
// scenario: the city's layout, messages and names from the sample, and a
// main script that only keeps the days going.
void FillScenarioFolder(const std::string& dir)
{
    const fs::path sample = fs::path(VLTR_SOURCE_DIR) / "data" / "Scenarios" / "Sample";
    for (const char* name : {"Vellamar.lay", "ScenarioMessages.csv", "Names.csv"})
        fs::copy_file(sample / name, dir + name, fs::copy_options::overwrite_existing);
    std::ofstream(dir + "VLTR.lua") << "function Start() end\nfunction LuaMain() end\n"
                                       "function RegimeCollapse() VLTR:EndGame() end\nfunction EndGame() end\n";
}

HTREEITEM NewTreeItem(CTreeCtrl& tree, const std::string& text)
{
    for (HTREEITEM root = tree.GetRootItem(); root; root = tree.GetNextSiblingItem(root))
        for (HTREEITEM i = tree.GetChildItem(root); i; i = tree.GetNextSiblingItem(i))
            if (tree.GetItemText(i) == text)
                return i;
    return nullptr;
}

// Adds a group in the Groups dialog with `base` regime base points, backing
// one of the two alliances.
void AddBackingGroup(StartedEditor& e, CGroupsDlg& d, const std::string& name, int alliance, int base)
{
    ASSERT_TRUE(group_backing::AddAndSelect(e.ui, d, d.m_list, group_ids::kNewName, group_ids::kAdd, name)) << name;
    e.ui.ActivatePage(d.m_sheet, kNewGroupsDescriptionTab);
    e.ui.Type(mfc::ScopedUi::Item(*d.m_pDescription, group_ids::kBaseEdit), std::to_string(base));
    group_backing::BackAlliance(e.ui, d, alliance, 2);
}

// Adds a character with the portrait of that row and puts her in the
// group, as its leader or not.
void AddMember(StartedEditor& e, CCharactersDlg& d, const std::string& name, int portrait, const std::string& group,
               bool leads)
{
    ASSERT_TRUE(group_backing::AddAndSelect(e.ui, d, d.m_list, character_ids::kNewName, character_ids::kAdd, name))
        << name;
    e.ui.ActivatePage(d.m_sheet, 0);
    e.ui.ClickCell(mfc::ScopedUi::Item(*d.m_pDescription, character_ids::kPortraitGrid), portrait, 0);
    e.ui.ActivatePage(d.m_sheet, kNewLocationTab);
    CTreeCtrl& tree = d.m_pLocation->m_groupTree;
    HTREEITEM item = NewTreeItem(tree, group);
    ASSERT_NE(item, nullptr) << group << " is not in the membership tree";
    e.ui.ClickTreeItem(tree.GetSafeHwnd(), item, true);
    e.ui.Advance(100);
    if (leads)
        e.ui.Click(mfc::ScopedUi::Item(*d.m_pLocation, character_ids::kGroupLeaderCheck));
}

// The runner's summary after some days; empty when it failed.
std::string PlayedSummary(const StartedEditor& e, const std::string& scenario, int days)
{
    const std::string out = (e.folder.base / "played.txt").string();
    const std::string command = std::string("ASAN_OPTIONS=detect_leaks=0 VLTR_HEADLESS=1 ") + VLTR_VLTRSIM +
                                " --data " + e.folder.game.string() + " --load " + scenario + " --days " +
                                std::to_string(days) + " >" + out + " 2>/dev/null";
    const int status = std::system(command.c_str());
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return "";
    std::ifstream in(out, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(NewScenarioGroups, BuiltFromNewItsGroupsJoinTheirAlliancesAndPlay)
{
    StartedEditor e("new-scenario-groups");
    ASSERT_NE(e.view, nullptr);
    const std::string dir = e.folder.ScenarioDir();
    FillScenarioFolder(dir);
    e.doc->m_strGameDir = e.folder.GameDir();
    auto* frame = dynamic_cast<CFrameWnd*>(e.app->m_pMainWnd);
    ASSERT_NE(frame, nullptr);
    frame->Command(ID_FILE_NEW);
    GameData& g = e.Model();
    ASSERT_EQ(g.PoliticalOrgs.size(), 2u);
    ASSERT_TRUE(g.Groups.empty());

    // The main form: the title names the scenario's folder; one city.
    e.ui.Type(e.Item(plotforge_ids::kTitleEdit), "Test");
    e.ui.Click(e.Item(plotforge_ids::kCityOnlyCheck));
    e.ui.Type(e.Item(plotforge_ids::kCountryEdit), "Landia");
    e.ui.OnModal(int(plotforge_ids::kCityMapsDialog), [&](CWnd& d) {
        e.ui.AnswerFileDialog(dir + "Vellamar.lay");
        e.ui.Click(mfc::ScopedUi::Item(d, int(place_ids::CityBrowseButton(0))));
        e.ui.Ok(d);
    });
    e.ui.Click(e.Item(plotforge_ids::kCityMapsButton));
    ASSERT_EQ(g.Cities.size(), 1u);
    EXPECT_EQ(g.Cities[0]->mapfilename, "Vellamar.lay");

    // Two groups, one backing each alliance.
    e.ui.OnModal(int(plotforge_ids::kGroupsDialog), [&](CWnd& w) {
        e.ui.Pump();
        auto& d = dynamic_cast<CGroupsDlg&>(w);
        AddBackingGroup(e, d, "Guard", 0, 50);
        AddBackingGroup(e, d, "Guild", 1, 0);
        e.ui.Ok(d);
    });
    e.ui.Click(e.Item(plotforge_ids::kGroupsButton));
    ASSERT_EQ(g.Groups.size(), 2u);
    ASSERT_NE(g.FindGroup("Guard"), nullptr);
    EXPECT_EQ(g.FindGroup("Guard")->RegimeBase, 50);

    // Characters in each group, each with a portrait of her own; Ann leads
    // the Guard.
    e.doc->m_strImagesDir = e.folder.GameDir() + "gui/images/";
    fs::create_directories(e.doc->m_strImagesDir);
    const std::vector<std::string> names = {"Ann", "Bo", "Cy", "Di", "Ed", "Flo"};
    for (size_t i = 0; i < names.size(); ++i)
        editor_fixture::WriteImage(fs::path(e.doc->m_strImagesDir) / ("UI_CHP_" + std::to_string(i) + ".tga"), 64, 64,
                                   {uint8_t(40 * i), 0, 0, 255}, 24);
    e.ui.OnModal(int(plotforge_ids::kCharactersDialog), [&](CWnd& w) {
        e.ui.Pump();
        auto& d = dynamic_cast<CCharactersDlg&>(w);
        for (size_t i = 0; i < names.size(); ++i)
            AddMember(e, d, names[i], int(i), i % 2 ? "Guild" : "Guard", i == 0);
        e.ui.Ok(d);
    });
    e.ui.Click(e.Item(plotforge_ids::kCharactersButton));
    // Each keeps her portrait, and the worklist asks for none.
    for (const std::string& name : names) {
        const Character* c = g.FindCharacter(name);
        ASSERT_NE(c, nullptr) << name;
        EXPECT_NE(c->FaceFilename, "") << name;
    }

    // Every group stands in its alliance's member list, and once.
    const Group* guard = g.FindGroup("Guard");
    const Group* guild = g.FindGroup("Guild");
    ASSERT_NE(guard, nullptr);
    ASSERT_NE(guild, nullptr);
    ASSERT_NE(guard->Allegiance, nullptr);
    ASSERT_NE(guild->Allegiance, nullptr);
    EXPECT_EQ(guard->Allegiance->Name, "Regime");
    EXPECT_EQ(guild->Allegiance->Name, "Movement");
    for (const Group* grp : g.Groups) {
        for (const PoliticalOrg* a : g.PoliticalOrgs) {
            const auto n = std::count(a->MemberGroups.begin(), a->MemberGroups.end(), grp);
            EXPECT_EQ(n, grp->Allegiance == a ? 1 : 0) << grp->Name << " in " << a->Name;
        }
    }
    const Character* ann = g.FindCharacter("Ann");
    const Character* bo = g.FindCharacter("Bo");
    ASSERT_NE(ann, nullptr);
    ASSERT_NE(bo, nullptr);
    EXPECT_EQ(ann->MemberOf, guard);
    EXPECT_EQ(ann->LeaderOf, guard);
    EXPECT_EQ(bo->MemberOf, guild);

    const auto annSide = int(std::find(g.PoliticalOrgs.begin(), g.PoliticalOrgs.end(), ann->Allegiance) -
                             g.PoliticalOrgs.begin());
    ASSERT_LT(annSide, 2);
    // The Alliances dialog shows each alliance's group with its character.
    e.ui.OnModal(int(plotforge_ids::kAlliancesDialog), [&](CWnd& w) {
        e.ui.Pump();
        auto& d = dynamic_cast<CAlliancesDlg&>(w);
        for (const auto& [slot, group, member] : {std::tuple{0, "Guard", "Ann"}, std::tuple{1, "Guild", "Bo"}}) {
            e.ui.SelectItem(d.m_list.GetSafeHwnd(), slot);
            const HTREEITEM root = d.m_groupTree.GetRootItem();
            ASSERT_NE(root, nullptr) << group;
            EXPECT_EQ(d.m_groupTree.GetItemText(root), group);
            const HTREEITEM child = d.m_groupTree.GetChildItem(root);
            ASSERT_NE(child, nullptr) << group;
            EXPECT_EQ(d.m_groupTree.GetItemText(child), member);
        }
        // Ann, who leads a group, leads her alliance too (ties in her
        // support draw which one).
        e.ui.SelectItem(d.m_list.GetSafeHwnd(), annSide);
        e.ui.ActivatePage(d.m_sheet, 0);
        const HWND leader = mfc::ScopedUi::Item(*d.m_pDescription, alliance_ids::kLeaderCombo);
        const std::vector<std::string> names = mfc::ScopedUi::Items(leader);
        const auto at = std::find(names.begin(), names.end(), "Ann");
        ASSERT_NE(at, names.end());
        e.ui.SelectItem(leader, int(at - names.begin()));
        e.ui.Ok(d);
    });
    e.ui.Click(e.Item(plotforge_ids::kAlliancesButton));
    ASSERT_NE(g.PoliticalOrgs[size_t(annSide)]->Leader, nullptr);
    EXPECT_EQ(g.PoliticalOrgs[size_t(annSide)]->Leader->Name, "Ann");
    // No portrait, membership or group-leader entry is left in the worklist.
    for (const editor::WorklistEntry& entry : e.doc->WorklistEntries().Entries())
        EXPECT_TRUE(entry.kind != 13 && entry.kind != 18 && entry.kind != 20) << entry.text;

    const std::string saved = dir + "Test.scn";
    e.ui.AnswerFileDialog(saved);
    frame->Command(ID_FILE_SAVE_AS);
    ASSERT_TRUE(fs::exists(saved));
    EXPECT_FALSE(e.doc->IsModified());

    const std::string summary = PlayedSummary(e, saved, 30);
    ASSERT_FALSE(summary.empty()) << "the runner failed";
    // The regime stands on its groups' base points: the 30 days are played.
    EXPECT_NE(summary.find("\nended: no\n"), std::string::npos) << summary;
    const std::regex line(R"(\n  (Regime|Movement)[^\n]*, groups (\d+), )");
    int alliances = 0;
    for (auto it = std::sregex_iterator(summary.begin(), summary.end(), line); it != std::sregex_iterator(); ++it) {
        ++alliances;
        EXPECT_NE((*it)[2].str(), "0") << (*it)[1].str() << " has no groups:\n" << summary;
    }
    EXPECT_EQ(alliances, 2) << summary;

    // Reopened and saved again, the scenario keeps its bytes: the characters
    // given no starting location keep "None", the alliances their estimates.
    CPlotforgeDoc again;
    again.m_strGameDir = e.folder.GameDir();
    ASSERT_TRUE(again.OnOpenDocument(saved.c_str()));
    const std::string resaved = dir + "Again.scn";
    ASSERT_TRUE(again.OnSaveDocument(resaved.c_str()));
    const std::string first = sample_round_trip::ReadWhole(saved), second = sample_round_trip::ReadWhole(resaved);
    ASSERT_FALSE(first.empty());
    EXPECT_TRUE(first == second) << "the reopened scenario saved otherwise";
}

}  // namespace
