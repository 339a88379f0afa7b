// Leaving a scenario: File Exit and the main window's close ask to save a
// modified scenario (Cancel keeps the editor), and ask nothing of one only
// opened; File New after an open asks nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "ViewFixture.h"
#include "editor/resources/PlotforgeIds.h"
#include "platform/mfc/MfcDriver.h"

namespace {

using view_fixture::StartedEditor;
namespace fs = std::filesystem;

// The shipped sample opened in a started editor, unmodified.
struct OpenedSample {
    StartedEditor e;
    std::string folder;
    bool opened = false;
    explicit OpenedSample(const std::string& tag) : e(tag)
    {
        fs::copy(fs::path(VLTR_SOURCE_DIR) / "data" / "Scenarios", e.folder.game / "Scenarios",
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        folder = (e.folder.game / "Scenarios" / "Sample").string() + "/";
        if (e.doc) {
            e.doc->m_strGameDir = e.folder.GameDir();
            opened = e.app->OpenDocumentFile((folder + "Scenario.csv").c_str()) != nullptr;
        }
    }
    CFrameWnd* Frame() const { return dynamic_cast<CFrameWnd*>(e.app->m_pMainWnd); }
    bool FrameAlive() const { return Frame() && Frame()->GetSafeHwnd(); }
};

}  // namespace

TEST(PlotforgeExit, AnOpenedScenarioLeavesAndRenewsWithoutAQuestion)
{
    for (const bool byMenu : {true, false}) {
        SCOPED_TRACE(byMenu ? "File Exit" : "close");
        OpenedSample s(byMenu ? "exit-clean-menu" : "exit-clean-close");
        ASSERT_TRUE(s.opened);
        EXPECT_FALSE(s.e.doc->IsModified());
        // File New asks nothing either (an unscripted box fails the test).
        s.Frame()->Command(ID_FILE_NEW);
        EXPECT_FALSE(s.e.doc->IsModified());
        if (byMenu)
            s.Frame()->Command(ID_APP_EXIT);
        else
            s.Frame()->SendMessage(WM_CLOSE, 0, 0);
        EXPECT_FALSE(s.FrameAlive());
    }
}

TEST(PlotforgeExit, AModifiedScenarioIsOfferedForSavingFirst)
{
    struct Case {
        const char* name;
        int answer;
        bool byMenu;
        bool stays;
    };
    for (const Case& c : std::vector<Case>{{"cancel by menu", IDCANCEL, true, true},
                                           {"cancel by close", IDCANCEL, false, true},
                                           {"no by menu", IDNO, true, false},
                                           {"no by close", IDNO, false, false}}) {
        SCOPED_TRACE(c.name);
        OpenedSample s(std::string("exit-modified-") + (c.byMenu ? "m" : "c") + std::to_string(c.answer));
        ASSERT_TRUE(s.opened);
        s.e.ui.Type(s.e.Item(plotforge_ids::kTitleEdit), "Harbour Spring");
        ASSERT_TRUE(s.e.doc->IsModified());
        s.e.ui.AnswerMessageBox(c.answer, "Save changes to Scenario.csv?");
        if (c.byMenu)
            s.Frame()->Command(ID_APP_EXIT);
        else
            s.Frame()->SendMessage(WM_CLOSE, 0, 0);
        EXPECT_EQ(s.FrameAlive(), c.stays);
        if (c.stays) {
            EXPECT_EQ(s.e.Model().Title, "Harbour Spring");
            EXPECT_TRUE(s.e.doc->IsModified());
        }
    }
}

// Save As from the table form offers the scenario's own folder and a name
// taken from it.
TEST(PlotforgeExit, SaveAsSuggestsTheScenariosFolderAndName)
{
    OpenedSample s("save-as-suggests");
    ASSERT_TRUE(s.opened);
    s.e.ui.AnswerFileDialog("");
    s.e.doc->OnFileSave();
    std::string asked;
    for (const std::string& call : s.e.ui.Calls())
        if (call.rfind("FileDialog", 0) == 0)
            asked = call;
    EXPECT_NE(asked.find("in \"" + s.folder + "\""), std::string::npos) << asked;
    EXPECT_NE(asked.find("as \"Sample.scn\""), std::string::npos) << asked;
}
