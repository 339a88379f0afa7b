// A scenario built from File > New, as an author builds it: a title, the
// sample's national map and a character with a portrait from the map's
// folder. Save As offers it a folder of its own named by its title, never
// another scenario's file; saved there it carries the map and the portrait
// beside it, the folder in the file is the one saved into, and a second
// save writes the same bytes. The question about a title's folder keeps
// the title typed when answered No.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../SampleRoundTrip.h"
#include "GroupBacking.h"
#include "editor/resources/CharacterIds.h"
#include "editor/resources/PlotforgeIds.h"
#include "editor/shell/ScenarioHome.h"
#include "editor/shell/WorklistPlayChecks.h"
#include "game/model/Character.h"
#include "platform/win32/Path.h"

namespace new_scenario_home {

namespace fs = std::filesystem;
using sample_round_trip::ReadWhole;

struct NewScenario {
    view_fixture::StartedEditor e;
    fs::path scenarios;
    CFrameWnd* frame = nullptr;

    explicit NewScenario(const std::string& tag) : e(tag)
    {
        scenarios = e.folder.game / "Scenarios";
        fs::copy(fs::path(VLTR_SOURCE_DIR) / "data" / "Scenarios", scenarios,
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        if (!e.doc)
            return;
        e.doc->m_strGameDir = e.folder.GameDir();
        e.doc->m_strScenariosDir = scenarios.string() + "/";
        e.doc->m_strImagesDir = e.folder.GameDir() + "gui/images/";
        frame = dynamic_cast<CFrameWnd*>(e.app->m_pMainWnd);
        if (frame)
            frame->Command(ID_FILE_NEW);
    }
    std::string Sample() const { return (scenarios / "Sample").string() + "/"; }
    // The title typed and the sample's map chosen.
    void Build(const std::string& title)
    {
        e.ui.Type(e.Item(plotforge_ids::kTitleEdit), title);
        e.ui.AnswerFileDialog(Sample() + "Kestria.ntl");
        e.ui.Click(e.Item(plotforge_ids::kBrowseMap));
    }
    // A character given the first portrait its list offers (the map's
    // folder's); the portrait kept.
    std::string AddCharacterWithPortrait(const std::string& name)
    {
        std::string face;
        e.ui.OnModal(int(plotforge_ids::kCharactersDialog), [&](CWnd& w) {
            e.ui.Pump();
            auto& d = dynamic_cast<CCharactersDlg&>(w);
            ASSERT_TRUE(group_backing::AddAndSelect(e.ui, d, d.m_list, character_ids::kNewName,
                                                    character_ids::kAdd, name));
            e.ui.ActivatePage(d.m_sheet, 0);
            e.ui.ClickCell(mfc::ScopedUi::Item(*d.m_pDescription, character_ids::kPortraitGrid), 0, 0);
            e.ui.Ok(d);
        });
        e.ui.Click(e.Item(plotforge_ids::kCharactersButton));
        if (const Character* c = e.Model().FindCharacter(name))
            face = c->FaceFilename;
        return face;
    }
    // The last file dialog's folder and name, as logged.
    std::string LastFileDialog() const
    {
        const auto& calls = e.ui.Calls();
        for (auto it = calls.rbegin(); it != calls.rend(); ++it)
            if (it->rfind("FileDialog ", 0) == 0)
                return *it;
        return "";
    }
};

std::string BaseName(const std::string& stored)
{
    const size_t slash = stored.find_last_of("/\\");
    return slash == std::string::npos ? stored : stored.substr(slash + 1);
}

// Save As for a scenario never saved offers its title's folder (numbered
// past another scenario's) and never the map's folder; the folder made for
// the chooser goes again when nothing is saved.
TEST(NewScenarioHome, SaveAsOffersAFolderOfItsOwn)
{
    struct Case {
        const char* what;
        const char* title;
        const char* taken;  // a folder holding another scenario, or null
        const char* folder;
        const char* name;
    };
    const Case cases[] = {
        {"a new title", "Fenwick", nullptr, "Fenwick/", "Fenwick.scn"},
        {"a title whose folder holds a scenario", "Fenwick", "Fenwick", "Fenwick_2/", "Fenwick_2.scn"},
        {"the sample's own title", "Sample", nullptr, "Sample_2/", "Sample_2.scn"},
        {"no title", "", nullptr, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NewScenario n(std::string("home-offer-") + std::to_string(&c - cases));
        ASSERT_NE(n.frame, nullptr);
        if (c.taken) {
            fs::create_directories(n.scenarios / c.taken);
            std::ofstream(n.scenarios / c.taken / "Other.scn") << "x";
        }
        n.Build(c.title);
        n.e.ui.AnswerFileDialog("");
        n.frame->Command(ID_FILE_SAVE_AS);
        const std::string offered = n.LastFileDialog();
        EXPECT_NE(offered.find("in \"" + n.scenarios.string() + "/" + c.folder + "\""), std::string::npos)
            << offered;
        EXPECT_NE(offered.find(std::string("as \"") + c.name + "\""), std::string::npos) << offered;
        EXPECT_EQ(offered.find("Sample.scn"), std::string::npos) << offered;
        if (*c.folder)
            EXPECT_FALSE(fs::exists(n.scenarios / c.folder)) << "made for the chooser and left empty";
    }
}

// Saved into its own folder, the new scenario carries the map and the
// portrait chosen from the map's folder; the file names its own folder,
// and saving again writes the same bytes. The game finds the portrait
// where it looks: the scenario's folder's pictures, then its own.
TEST(NewScenarioHome, TheFirstSaveCarriesItsFilesAndASecondWritesTheSame)
{
    NewScenario n("home-carry");
    ASSERT_NE(n.frame, nullptr);
    n.Build("Fenwick");
    const std::string face = n.AddCharacterWithPortrait("Ann");
    ASSERT_FALSE(face.empty());
    const std::string picture = BaseName(face);
    // The portrait is the map's folder's, not the game's.
    ASSERT_TRUE(platform::PathResolver(n.Sample()).ResolveFile("gui/images/" + picture));
    ASSERT_FALSE(platform::PathResolver(n.e.folder.game).ResolveFile("gui/images/" + picture));

    const fs::path own = n.scenarios / "Fenwick";
    const std::string saved = (own / "Fenwick.scn").string();
    n.e.ui.AnswerFileDialog(saved);
    n.e.ui.AnswerMessageBox(IDOK, "Kestria.ntl and GUI/Images/" + picture);
    n.frame->Command(ID_FILE_SAVE_AS);
    ASSERT_TRUE(fs::exists(saved));
    EXPECT_TRUE(fs::exists(own / "Kestria.ntl"));
    EXPECT_EQ(ReadWhole((own / "Kestria.ntl").string()), ReadWhole(n.Sample() + "Kestria.ntl"));
    EXPECT_EQ(n.e.Model().sScenPath, own.string() + "/");
    const std::string first = ReadWhole(saved);
    EXPECT_NE(first.find("Scenarios\\Fenwick\\"), std::string::npos);
    EXPECT_EQ(first.find("Scenarios\\Sample\\"), std::string::npos);
    // The game's candidates for a picture: the scenario's folder, then the
    // game folder.
    const bool found = platform::PathResolver(own).ResolveFile(face) ||
                       platform::PathResolver(n.e.folder.game).ResolveFile(face);
    EXPECT_TRUE(found) << face;

    n.e.ui.Type(n.e.Item(plotforge_ids::kDescriptionEdit), "A second save.");
    n.e.ui.Type(n.e.Item(plotforge_ids::kDescriptionEdit), "");
    n.e.doc->OnFileSave();
    EXPECT_EQ(ReadWhole(saved), first);

    // Opened again, the character has its portrait and the worklist does
    // not ask for one; it names what keeps the scenario from playing.
    CPlotforgeDoc again;
    again.m_strGameDir = n.e.folder.GameDir();
    ASSERT_TRUE(again.OnOpenDocument(saved.c_str()));
    const Character* ann = again.Model().FindCharacter("Ann");
    ASSERT_NE(ann, nullptr);
    EXPECT_EQ(ann->FaceFilename, face);
    size_t portraits = 0, play = 0;
    for (const editor::WorklistEntry& entry : again.WorklistEntries().Entries()) {
        portraits += entry.kind == 13;
        play += entry.kind == editor::kNoVictoryConditionKind || entry.kind == editor::kRegimeCollapseKind;
    }
    EXPECT_EQ(portraits, 0u);
    EXPECT_EQ(play, 2u);
}

// Saved into a folder that is not its title's, the question names what the
// title's folder lacks; No saves nothing and keeps the title typed, and the
// files are not carried.
TEST(NewScenarioHome, NoToTheTitleQuestionKeepsTheTitleTyped)
{
    NewScenario n("home-refuse");
    ASSERT_NE(n.frame, nullptr);
    n.Build("Fenwick");
    const fs::path elsewhere = n.scenarios / "Elsewhere";
    fs::create_directories(elsewhere);
    const std::string saved = (elsewhere / "Fenwick.scn").string();
    n.e.ui.AnswerFileDialog(saved);
    n.e.ui.AnswerMessageBox(IDNO, "lacks Kestria.ntl.");
    n.frame->Command(ID_FILE_SAVE_AS);
    EXPECT_FALSE(fs::exists(saved));
    EXPECT_FALSE(fs::exists(elsewhere / "Kestria.ntl"));
    EXPECT_EQ(n.e.Model().Title, "Fenwick");
    EXPECT_EQ(n.e.Text(plotforge_ids::kTitleEdit), "Fenwick");
    EXPECT_TRUE(n.e.doc->IsModified());
    EXPECT_EQ(n.e.Model().sScenPath, n.Sample());

    // Saved then where the title leads, nothing is asked but the copy.
    n.e.ui.AnswerFileDialog((n.scenarios / "Fenwick" / "Fenwick.scn").string());
    n.e.ui.AnswerMessageBox(IDOK, "Copied into");
    n.frame->Command(ID_FILE_SAVE_AS);
    EXPECT_TRUE(fs::exists(n.scenarios / "Fenwick" / "Fenwick.scn"));
    EXPECT_FALSE(n.e.doc->IsModified());
}

}  // namespace new_scenario_home
