// The shipped sample opened with the whole game folder: every dialog opens,
// its lists, pages and map features gone through, without one message box
// about a picture, also when the picture folders are spelt in other letter
// cases; the Alliances symbol panel lists the shipped symbols.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "../SampleRoundTrip.h"
#include "editor/dialogs/ActorDialogs.h"
#include "editor/dialogs/PlaceDialogs.h"
#include "editor/pages/AllianceDescr.h"
#include "editor/pages/CharDescr.h"
#include "editor/resources/PlotforgeIds.h"
#include "editor/resources/PolicyIds.h"
#include "platform/win32/Path.h"

namespace {

namespace fs = std::filesystem;

struct PictureFolderCase {
    const char* gui;     // null: as shipped
    const char* images;
};

// Every folder named "gui" or "images" in any case renamed; deepest first.
void SampleRenamePictureFolders(const fs::path& root, const PictureFolderCase& spelling)
{
    std::vector<fs::path> folders;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        const std::string name = platform::ToLowerAscii(entry.path().filename().string());
        if (entry.is_directory() && (name == "gui" || name == "images"))
            folders.push_back(entry.path());
    }
    for (auto it = folders.rbegin(); it != folders.rend(); ++it) {
        const bool gui = platform::ToLowerAscii(it->filename().string()) == "gui";
        fs::rename(*it, it->parent_path() / (gui ? spelling.gui : spelling.images));
    }
}

void SampleVisitTree(CTreeCtrl& tree, HTREEITEM item, const std::function<void(HTREEITEM)>& visit)
{
    for (; item; item = tree.GetNextSiblingItem(item)) {
        visit(item);
        SampleVisitTree(tree, tree.GetChildItem(item), visit);
    }
}

class SamplePictures : public ::testing::TestWithParam<PictureFolderCase> {
protected:
    // Each entry of the actor list chosen, each page shown.
    void GoThroughActors(CListBox& list, CPropertySheet& sheet)
    {
        for (int page = 0; page < sheet.GetPageCount(); ++page) {
            t.e.ui.ActivatePage(sheet, page);
            for (int i = 0; i < list.GetCount(); ++i)
                t.e.ui.SelectItem(list.GetSafeHwnd(), i);
        }
    }
    // The dialog opened by the main form's button, gone through, cancelled.
    void Open(int button, int modal, const std::function<void(CWnd&)>& goThrough = {})
    {
        bool ran = false;
        t.e.ui.OnModal(modal, [&](CWnd& w) {
            ran = true;
            t.e.ui.Pump();
            if (goThrough)
                goThrough(w);
            t.e.ui.Cancel(w);
        });
        t.e.ui.Click(t.e.Item(button));
        EXPECT_TRUE(ran) << button;
    }

    sample_round_trip::SampleRoundTrip t{"sample-pictures", [](const fs::path& game) {
                                             fs::copy(fs::path(VLTR_SOURCE_DIR) / "data" / "GUI", game / "GUI",
                                                      fs::copy_options::recursive);
                                             if (GetParam().gui)
                                                 SampleRenamePictureFolders(game, GetParam());
                                         }};
};

TEST_P(SamplePictures, EveryDialogOpensWithoutAPictureMessage)
{
    ASSERT_TRUE(t.opened);
    // The folder the editor derives from the game folder.
    t.e.doc->m_strImagesDir = t.e.folder.GameDir() + "gui/images/";

    Open(plotforge_ids::kBackgroundGoalButton, plotforge_ids::kBackgroundGoalDialog);
    Open(plotforge_ids::kCityMapsButton, plotforge_ids::kCityMapsDialog);
    Open(plotforge_ids::kDemographicsButton, plotforge_ids::kDemographicsDialog);
    Open(plotforge_ids::kCulturalAttitudesButton, plotforge_ids::kCulturalAttitudesDialog);
    Open(plotforge_ids::kPoliciesButton, policy_ids::kPoliciesCaption);
    Open(plotforge_ids::kTacticsButton, plotforge_ids::kTacticsDialog);
    Open(plotforge_ids::kObjectivesButton, plotforge_ids::kObjectivesDialog);
    int buildings = 0;
    Open(plotforge_ids::kMapFeaturesButton, plotforge_ids::kMapFeaturesDialog, [&](CWnd& w) {
        auto& d = dynamic_cast<CMapFeaturesDlg&>(w);
        SampleVisitTree(d.m_tree, d.m_tree.GetRootItem(), [&](HTREEITEM item) {
            t.e.ui.ClickTreeItem(d.m_tree.GetSafeHwnd(), item);
            if (d.m_selectedKind != 0 && d.HasPicture())
                ++buildings;
        });
    });
    // The sample's buildings show their pictures.
    EXPECT_GT(buildings, 10);
    std::vector<std::string> symbols;
    Open(plotforge_ids::kAlliancesButton, plotforge_ids::kAlliancesDialog, [&](CWnd& w) {
        auto& d = dynamic_cast<CAlliancesDlg&>(w);
        GoThroughActors(d.m_list, d.m_sheet);
        symbols = d.m_pDescription->IconPaths();
    });
    EXPECT_EQ(symbols, (std::vector<std::string>{".//gui//images//UI_Icon_Alliance_Harbour_Anchor_32.tga",
                                                 ".//gui//images//UI_Icon_Alliance_Opposition_Fist_32.tga",
                                                 ".//gui//images//UI_Icon_Alliance_Regime_Eagle_32.tga"}));
    Open(plotforge_ids::kGroupsButton, plotforge_ids::kGroupsDialog, [&](CWnd& w) {
        auto& d = dynamic_cast<CGroupsDlg&>(w);
        GoThroughActors(d.m_list, d.m_sheet);
    });
    int portraits = 0, icons = 0;
    Open(plotforge_ids::kCharactersButton, plotforge_ids::kCharactersDialog, [&](CWnd& w) {
        auto& d = dynamic_cast<CCharactersDlg&>(w);
        GoThroughActors(d.m_list, d.m_sheet);
        portraits = d.m_pDescription->PortraitCount();
        icons = d.m_pDescription->IconCount();
    });
    // The sample's own portraits and the game's category icons.
    std::set<std::string> shipped;
    for (const char* folder : {"data/Scenarios/Sample/GUI/Images", "data/GUI/Images"})
        for (const auto& entry : fs::directory_iterator(fs::path(VLTR_SOURCE_DIR) / folder))
            if (entry.path().filename().string().rfind("UI_CHP_", 0) == 0)
                shipped.insert(entry.path().filename().string());
    EXPECT_EQ(portraits, int(shipped.size()));
    EXPECT_GE(icons, 10);
    // The driver fails the test on any message box; none was shown.
    for (const std::string& call : t.e.ui.Calls())
        EXPECT_EQ(call.find("MessageBox"), std::string::npos) << call;
}

INSTANTIATE_TEST_SUITE_P(FolderCases, SamplePictures,
                         ::testing::Values(PictureFolderCase{nullptr, nullptr}, PictureFolderCase{"gui", "images"},
                                           PictureFolderCase{"GUI", "IMAGES"}));

}  // namespace
