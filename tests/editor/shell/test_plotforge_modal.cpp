// A dialog open over the main window holds the input until it closes: the
// main form's controls, its menu commands and keys and its close are
// refused meanwhile, nothing is asked, and the dialog's OK writes into the
// scenario it was opened on; the keys then go back where they were.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ViewFixture.h"
#include "editor/resources/GoalIds.h"
#include "editor/resources/PlotforgeIds.h"
#include "platform/mfc/MfcDriver.h"
#include "platform/mfc/MfcUser.h"

namespace {

using view_fixture::StartedEditor;
namespace fs = std::filesystem;
using namespace plotforge_ids;

struct ModalSample {
    StartedEditor e;
    bool opened = false;
    explicit ModalSample(const std::string& tag) : e(tag)
    {
        fs::copy(fs::path(VLTR_SOURCE_DIR) / "data" / "Scenarios", e.folder.game / "Scenarios",
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        if (e.doc) {
            e.doc->m_strGameDir = e.folder.GameDir();
            const std::string file = (e.folder.game / "Scenarios" / "Sample" / "Scenario.csv").string();
            opened = e.app->OpenDocumentFile(file.c_str()) != nullptr;
        }
    }
    CFrameWnd* Frame() const { return dynamic_cast<CFrameWnd*>(e.app->m_pMainWnd); }
    HWND FrameHandle() const { return Frame() ? Frame()->GetSafeHwnd() : nullptr; }
};

// What a person may try on the main window while a dialog is open; each
// must be refused.
std::vector<std::string> TryTheMainWindow(ModalSample& s)
{
    const HWND frame = s.FrameHandle();
    std::vector<std::string> refusals;
    for (const int button : {kBackgroundGoalButton, kCityMapsButton, kTacticsButton})
        refusals.push_back(mfc::user::Click(s.e.Item(button)));
    refusals.push_back(mfc::user::Type(s.e.Item(kTitleEdit), "Other Title"));
    for (const UINT command : {UINT(ID_FILE_NEW), UINT(ID_FILE_OPEN), UINT(ID_FILE_SAVE), UINT(ID_APP_EXIT)})
        refusals.push_back(mfc::user::Command(frame, command));
    refusals.push_back(mfc::user::Close(frame));
    return refusals;
}

}  // namespace

// Every act on the main window is refused while Background & Goal is open;
// a close sent to the frame waits; OK then writes the edit into the
// scenario, which is still the one opened.
TEST(PlotforgeModal, TheMainWindowTakesNoInputWhileADialogIsOpen)
{
    ModalSample s("modal-refused");
    ASSERT_TRUE(s.opened);
    const GameData* opened = &s.e.Model();
    const std::string title = s.e.Model().Title;
    bool ran = false;
    s.e.ui.OnModal(int(kBackgroundGoalDialog), [&](CWnd& dialog) {
        ran = true;
        s.e.ui.Type(mfc::ScopedUi::Item(dialog, kBackgroundEdit), "A harbour town wakes up.");
        for (const std::string& why : TryTheMainWindow(s))
            EXPECT_NE(why.find("disabled"), std::string::npos) << "taken: " << why;
        // The close asked for by other means waits too (no question: an
        // unscripted box fails the test).
        s.Frame()->SendMessage(WM_CLOSE, 0, 0);
        EXPECT_TRUE(mfc::FindWindow(s.FrameHandle()));
        EXPECT_TRUE(dialog.IsWindowEnabled());
        s.e.ui.Ok(dialog);
    });
    s.e.ui.Click(s.e.Item(kBackgroundGoalButton));
    ASSERT_TRUE(ran);
    EXPECT_EQ(&s.e.Model(), opened);
    EXPECT_EQ(s.e.Model().Title, title);
    ASSERT_TRUE(s.e.Model().pScenario);
    EXPECT_EQ(s.e.Model().pScenario->Background, "A harbour town wakes up.");
    // The input is back, and the keys with the button that opened it.
    EXPECT_TRUE(s.Frame()->IsWindowEnabled());
    EXPECT_EQ(mfc::FocusWindow(), s.e.Item(kBackgroundGoalButton));
    EXPECT_EQ(mfc::user::Type(s.e.Item(kTitleEdit), "Other Title"), "");
}

// Closing the main window while a dialog with edits is open neither quits
// nor asks over the dialog; once the dialog's OK has put its edits in the
// scenario, the close asks about them.
TEST(PlotforgeModal, ClosingTheMainWindowWaitsForTheOpenDialog)
{
    for (const bool formChanged : {false, true}) {
        SCOPED_TRACE(formChanged ? "a change on the form too" : "no change on the form");
        ModalSample s(formChanged ? "modal-close-changed" : "modal-close-clean");
        ASSERT_TRUE(s.opened);
        if (formChanged)
            s.e.ui.Type(s.e.Item(kTitleEdit), "Harbour Spring");
        s.e.ui.OnModal(int(kBackgroundGoalDialog), [&](CWnd& dialog) {
            s.e.ui.Type(mfc::ScopedUi::Item(dialog, kBackgroundEdit), "Kept through a close.");
            EXPECT_NE(mfc::user::Close(s.FrameHandle()), "");
            s.Frame()->SendMessage(WM_CLOSE, 0, 0);
            EXPECT_TRUE(mfc::FindWindow(s.FrameHandle())) << "the editor quit under the dialog";
            s.e.ui.Ok(dialog);
        });
        s.e.ui.Click(s.e.Item(kBackgroundGoalButton));
        ASSERT_TRUE(s.e.Model().pScenario);
        EXPECT_EQ(s.e.Model().pScenario->Background, "Kept through a close.");
        ASSERT_TRUE(s.e.doc->IsModified());
        s.e.ui.AnswerMessageBox(IDCANCEL, "Save changes to Scenario.csv?");
        EXPECT_EQ(mfc::user::Close(s.FrameHandle()), "");
        EXPECT_TRUE(mfc::FindWindow(s.FrameHandle()));
        EXPECT_EQ(s.e.Model().pScenario->Background, "Kept through a close.");
    }
}
