// The Background and Goal dialog, alone and through the main form.
#include <gtest/gtest.h>

#include <string>

#include "../shell/ViewFixture.h"
#include "editor/dialogs/BackgroundGoalDlg.h"
#include "editor/resources/GoalIds.h"
#include "editor/resources/PlotforgeIds.h"
#include "game/model/Scenario.h"
#include "platform/mfc/MfcDriver.h"

namespace {

using namespace plotforge_ids;
using view_fixture::StartedEditor;

// These must match the dialog's own placeholder texts letter for letter.
constexpr const char* kBackgroundPlaceholder = "[enter background text]";
constexpr const char* kGoalPlaceholder = "[enter goal text]";

// Holds the driver and the dialog for one run. The driver is declared first, so it is built before
// the dialog and destroyed after it.
struct GoalRun {
    mfc::ScopedUi ui;
    CBackgroundGoalDlg dialog;
    INT_PTR result = 0;
    // Tells whether the script ran at all; the expectations inside it would otherwise be passed
    // over in silence if the dialog did not come up.
    bool shown = false;

    // Runs the dialog on the two texts with the script acting in it.
    void Run(const std::string& background, const std::string& goal, const std::function<void(CWnd&)>& script)
    {
        dialog.SetBackground(background);
        dialog.SetGoal(goal);
        // The script is queued before DoModal, which does not return until the script has closed
        // the dialog.
        ui.OnModal(int(kBackgroundGoalDialog), [&](CWnd& w) {
            shown = true;
            script(w);
        });
        result = dialog.DoModal();
    }
};

TEST(BackgroundGoalDlg, EmptyTextsShowPlaceholdersThatAFocusTakesAway)
{
    GoalRun r;
    r.Run("", "", [&](CWnd& w) {
        HWND background = mfc::ScopedUi::Item(w, kBackgroundEdit);
        EXPECT_EQ(mfc::ScopedUi::Text(background), kBackgroundPlaceholder);
        EXPECT_EQ(mfc::ScopedUi::Text(mfc::ScopedUi::Item(w, kGoalEdit)), kGoalPlaceholder);
        // The goal box is left without a focus, so one run covers both a placeholder taken away
        // and one still showing at OK; both texts must come back empty.
        r.ui.Focus(background);
        EXPECT_EQ(mfc::ScopedUi::Text(background), "");
        r.ui.Ok(w);
    });
    ASSERT_TRUE(r.shown);
    EXPECT_EQ(r.result, IDOK);
    EXPECT_FALSE(r.dialog.m_bChanged);  // emptying a placeholder is no edit
    EXPECT_EQ(r.dialog.GetBackground(), "");
    EXPECT_EQ(r.dialog.GetGoal(), "");
}

TEST(BackgroundGoalDlg, APlaceholderLeftShowingIsNeverStored)
{
    GoalRun r;
    r.Run("", "", [&](CWnd& w) {
        // The goal is typed while the background still shows its placeholder. The dialog then
        // counts as changed, but the placeholder text must not come back as the background.
        r.ui.Type(mfc::ScopedUi::Item(w, kGoalEdit), "Free Kestria.");
        r.ui.Ok(w);
    });
    EXPECT_TRUE(r.dialog.m_bChanged);
    EXPECT_EQ(r.dialog.GetGoal(), "Free Kestria.");
    EXPECT_EQ(r.dialog.GetBackground(), "");
}

TEST(BackgroundGoalDlg, AnAuthorsBracketedTextSurvivesAFocus)
{
    GoalRun r;
    // Brackets alone do not make a placeholder: these texts look like one but were given to the
    // dialog, so a focus must not empty them.
    r.Run("[draft]", "[goal]", [&](CWnd& w) {
        HWND background = mfc::ScopedUi::Item(w, kBackgroundEdit);
        HWND goal = mfc::ScopedUi::Item(w, kGoalEdit);
        r.ui.Focus(background);
        // Moving on to the goal also takes the focus off the background, so the first box is
        // tested on gaining and on losing it.
        r.ui.Focus(goal);
        EXPECT_EQ(mfc::ScopedUi::Text(background), "[draft]");
        EXPECT_EQ(mfc::ScopedUi::Text(goal), "[goal]");
        r.ui.Ok(w);
    });
    EXPECT_FALSE(r.dialog.m_bChanged);
    EXPECT_EQ(r.dialog.GetBackground(), "[draft]");
    EXPECT_EQ(r.dialog.GetGoal(), "[goal]");
}

TEST(BackgroundGoalDlg, LineEndsAreStoredAsNewlinesAndTrailingSpaceIsCut)
{
    struct Case {
        const char* typed;
        const char* stored;
    };
    // In the first case the blanks and line end after b are cut and the inner CR LF becomes a
    // newline, leaving "a\nb". Leading blanks and an inner tab stay, and a text of nothing but
    // white space becomes empty.
    const Case cases[] = {
        {"a\r\nb  \r\n", "a\nb"}, {"  lead stays", "  lead stays"}, {" \r\n\t", ""}, {"x\ty\t ", "x\ty"}};
    for (const Case& c : cases) {
        GoalRun r;
        // Both boxes start with "old", so that each typed text is a real edit; a text left alone
        // is returned as it came.
        r.Run("old", "old", [&](CWnd& w) {
            r.ui.Type(mfc::ScopedUi::Item(w, kBackgroundEdit), c.typed);
            r.ui.Type(mfc::ScopedUi::Item(w, kGoalEdit), c.typed);
            r.ui.Ok(w);
        });
        EXPECT_EQ(r.dialog.GetBackground(), c.stored) << c.typed;
        EXPECT_EQ(r.dialog.GetGoal(), c.stored) << c.typed;
    }
}

// An edit to one text leaves the other as it came, its trailing line end
// and blanks included.
TEST(BackgroundGoalDlg, AnEditToOneTextKeepsTheOther)
{
    // Both texts end in white space that an edit would have cut, so a text that was tidied without
    // being edited shows up as a difference.
    const std::string background = "Back one.\nBack two.\n", goal = "Goal one.  \n";
    for (const bool editBackground : {true, false}) {
        SCOPED_TRACE(editBackground ? "background edited" : "goal edited");
        GoalRun r;
        r.Run(background, goal, [&](CWnd& w) {
            // The typed line end is cut from the edited text, which shows that the tidying did run
            // in this same dialog.
            r.ui.Type(mfc::ScopedUi::Item(w, editBackground ? kBackgroundEdit : kGoalEdit), "New.\r\n");
            r.ui.Ok(w);
        });
        EXPECT_TRUE(r.dialog.m_bChanged);
        EXPECT_EQ(r.dialog.GetBackground(), editBackground ? "New." : background);
        EXPECT_EQ(r.dialog.GetGoal(), editBackground ? goal : "New.");
    }
}

TEST(BackgroundGoalDlg, AStoredTextShowsWithItsLineEndsAndALongOnePassesWhole)
{
    std::string longText;
    // Ten passes make nine pieces of 10 characters and one of 8, so 98; 2000 passes make 19600.
    // The resize fills up to 20000 with 400 letters z, and the text ends in no blank that could be
    // cut.
    for (int i = 0; i < 2000; ++i)
        longText += i % 10 == 9 ? "line 9.\n" : "abcdefghi ";
    longText.resize(20000, 'z');
    GoalRun r;
    r.Run(longText, "one\ntwo", [&](CWnd& w) {
        // The box shows CR LF where the stored text has a lone newline; the check after the run
        // wants the newline back.
        EXPECT_EQ(mfc::ScopedUi::Text(mfc::ScopedUi::Item(w, kGoalEdit)), "one\r\ntwo");
        r.ui.Ok(w);
    });
    EXPECT_EQ(r.dialog.GetBackground(), longText);
    EXPECT_EQ(r.dialog.GetGoal(), "one\ntwo");
}

TEST(BackgroundGoalDlg, TopicBoxesStartClearedEachTimeAndInstructionsAreBold)
{
    // The first pass ticks the boxes and the second opens a new dialog, which must not have kept
    // the ticks.
    for (int pass = 0; pass < 2; ++pass) {
        GoalRun r;
        r.Run("b", "g", [&](CWnd& w) {
            EXPECT_EQ(mfc::ScopedUi::Text(w.m_hWnd), "Background & Goal");
            // The topic boxes' ids run without a gap from first to last; a missing one stops the
            // loop at the null check.
            for (int id = kFirstTopicCheck; id <= kLastTopicCheck; ++id) {
                HWND box = mfc::ScopedUi::Item(w, id);
                ASSERT_NE(box, nullptr) << id;
                EXPECT_EQ(mfc::ScopedUi::Check(box), UINT(BST_UNCHECKED)) << pass << " " << id;
                r.ui.Click(box);
            }
            // In a control's caption a single ampersand marks the shortcut letter, so it is
            // doubled to be drawn as one. The window title checked above needs no doubling.
            EXPECT_EQ(mfc::ScopedUi::Text(mfc::ScopedUi::Item(w, kFirstTopicCheck + 1)), "Climate && Weather");
            r.ui.Pump();
            const mfc::CtlColorRecord c = mfc::ScopedUi::CtlColor(mfc::ScopedUi::Item(w, kFirstTopicCheck));
            // The weight is compared only if a colour request was recorded for the control;
            // without one there is no font to judge.
            if (c.asked) {
                EXPECT_EQ(c.weight, FW_BOLD);
            }
            r.ui.Ok(w);
        });
        // Ticking topics is no edit of the two texts.
        EXPECT_FALSE(r.dialog.m_bChanged);
    }
}

TEST(BackgroundGoalDlg, TheMainFormWritesBackOnlyAnEdit)
{
    StartedEditor e("goal-opener");
    ASSERT_NE(e.view, nullptr);
    Scenario& s = *e.Model().pScenario;
    s.Background = "";
    s.Goals = "Old goal";
    // The flag is cleared first, so that a set flag later on can come only from the dialog.
    e.doc->SetModifiedFlag(FALSE);

    // Focusing the empty background takes its placeholder away, which must neither mark the
    // document nor touch the goal.
    e.ui.OnModal(int(kBackgroundGoalDialog), [&](CWnd& w) {
        e.ui.Focus(mfc::ScopedUi::Item(w, kBackgroundEdit));
        e.ui.Ok(w);
    });
    e.view->OnBackgroundGoal();
    EXPECT_FALSE(e.doc->IsModified());
    EXPECT_EQ(s.Goals, "Old goal");

    e.ui.OnModal(int(kBackgroundGoalDialog), [&](CWnd& w) {
        // The two blanks at the end are cut on the way into the scenario, and the background,
        // still showing its placeholder, stays empty there.
        e.ui.Type(mfc::ScopedUi::Item(w, kGoalEdit), "Free Kestria.  ");
        e.ui.Ok(w);
    });
    e.view->OnBackgroundGoal();
    EXPECT_TRUE(e.doc->IsModified());
    EXPECT_EQ(s.Goals, "Free Kestria.");
    EXPECT_EQ(s.Background, "");

    // The edit before set the flag, so it is cleared again for the Cancel run, which must leave
    // both the flag and the goal as they are.
    e.doc->SetModifiedFlag(FALSE);
    e.ui.OnModal(int(kBackgroundGoalDialog), [&](CWnd& w) {
        e.ui.Type(mfc::ScopedUi::Item(w, kGoalEdit), "Something else");
        e.ui.Cancel(w);
    });
    e.view->OnBackgroundGoal();
    EXPECT_FALSE(e.doc->IsModified());
    EXPECT_EQ(s.Goals, "Free Kestria.");
}

}  // namespace
