// Every Add of the dialogs on the shipped sample: the new item is the one
// selected and the fields show and edit it, also when an item's name
// differs from it in letter case only.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "../SampleRoundTrip.h"
#include "editor/dialogs/ActorDialogs.h"
#include "editor/dialogs/ObjectivesDlg.h"
#include "editor/pages/CharDescr.h"
#include "editor/pages/GroupDescr.h"
#include "editor/resources/CharacterIds.h"
#include "editor/resources/GoalIds.h"
#include "editor/resources/GroupIds.h"
#include "editor/resources/PlotforgeIds.h"
#include "game/model/Phase.h"

namespace {

using sample_round_trip::SampleRoundTrip;
using Ui = mfc::ScopedUi;

// One dialog's Add: where the new name is typed, the list, and the box that
// shows the selected item's name.
struct AddPlace {
    // Window handles looked up in the script while the dialog is open, so they are good for that
    // one run of it.
    HWND newName, add, list, nameBox;
};

// Gives "(none)" when nothing is selected or the index lies past the items, so a failed comparison
// prints a readable text instead of reading outside the vector.
std::string SelectedText(HWND list)
{
    const int at = Ui::Selection(list);
    const std::vector<std::string> items = Ui::Items(list);
    return at >= 0 && size_t(at) < items.size() ? items[size_t(at)] : std::string("(none)");
}

}  // namespace

TEST(AddSelectsNew, TheNewItemIsSelectedAndItsFieldsShowIt)
{
    SampleRoundTrip s("add-selects");
    ASSERT_TRUE(s.opened);
    struct Case {
        const char* dialog;
        // Queues a script for the dialog and then opens it; the script finds the controls and
        // hands them to the work passed in. The scripts hold that work by reference, so the dialog
        // has to run before this call returns.
        std::function<void(const std::function<void(CWnd&, const AddPlace&)>&)> open;
        const char* added;
        const char* beside;   // an item's name in other letters' case
        const char* refused;  // the message when that counts as taken; empty when it is another name
        const char* edited;   // typed into the name box afterwards
    };
    const Case cases[] = {
        {"Groups",
         [&](const auto& work) {
             s.e.ui.OnModal(int(plotforge_ids::kGroupsDialog), [&](CWnd& w) {
                 s.e.ui.Pump();
                 // A cast to a reference throws std::bad_cast if some other dialog came up, so no
                 // control is looked up on the wrong one.
                 auto& d = dynamic_cast<CGroupsDlg&>(w);
                 // The name box belongs to the description page, not to the dialog, hence the
                 // second lookup through m_pDescription.
                 work(d, AddPlace{Ui::Item(d, group_ids::kNewName), Ui::Item(d, group_ids::kAdd),
                                  d.m_list.GetSafeHwnd(), Ui::Item(*d.m_pDescription, group_ids::kNameEdit)});
             });
             s.e.view->OpenGroups(0, "", "");
         },
         "Test Guild", "kestrian armed forces", "is already a group name", "Test Guild East"},
        {"Characters",
         [&](const auto& work) {
             s.e.ui.OnModal(int(plotforge_ids::kCharactersDialog), [&](CWnd& w) {
                 s.e.ui.Pump();
                 auto& d = dynamic_cast<CCharactersDlg&>(w);
                 work(d, AddPlace{Ui::Item(d, character_ids::kNewName), Ui::Item(d, character_ids::kAdd),
                                  d.m_list.GetSafeHwnd(), Ui::Item(*d.m_pDescription, character_ids::kNameEdit)});
             });
             s.e.view->OpenCharacters(0, "", "");
         },
         "Test Person", "corvin halvard", "is already a character name", "Test Person Jr"},
        {"Objectives",
         [&](const auto& work) {
             s.e.ui.OnModal(int(plotforge_ids::kObjectivesDialog), [&](CWnd& w) {
                 // Here the four controls sit on the dialog itself, so it needs no cast to its own
                 // class.
                 work(w, AddPlace{Ui::Item(w, plotforge_ids::kNewObjectiveEdit), Ui::Item(w, plotforge_ids::kAddObjective),
                                  Ui::Item(w, plotforge_ids::kObjectiveList),
                                  Ui::Item(w, plotforge_ids::kObjectiveDescriptionEdit)});
             });
             s.e.view->OpenObjectives("");
         },
         "Test Goal", "win the capital", "", "win the capital soon"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dialog);
        c.open([&](CWnd& d, const AddPlace& at) {
            // Taken before the first Add, so it holds just the names that came with the sample.
            const std::vector<std::string> before = Ui::Items(at.list);
            s.e.ui.Type(at.newName, c.added);
            s.e.ui.Click(at.add);
            EXPECT_EQ(SelectedText(at.list), c.added);
            EXPECT_EQ(Ui::Text(at.nameBox), c.added);

            s.e.ui.Type(at.newName, c.beside);
            // An empty string means the name is accepted, as for the objectives, where "win the
            // capital" may stand beside "Win the Capital".
            if (*c.refused) {
                // The answer is queued ahead of the click, because the message box comes up within
                // it. After the refusal the selection must still be on the item added before.
                s.e.ui.AnswerMessageBox(IDOK, c.refused);
                s.e.ui.Click(at.add);
                EXPECT_EQ(SelectedText(at.list), c.added);
                EXPECT_EQ(Ui::Text(at.nameBox), c.added);
            } else {
                s.e.ui.Click(at.add);
                EXPECT_EQ(SelectedText(at.list), c.beside);
                EXPECT_EQ(Ui::Text(at.nameBox), c.beside);
            }
            // The fields edit what is selected, not its namesake.
            s.e.ui.Type(at.nameBox, c.edited);
            // The list entry follows the typing at once. For Groups "Test Guild" turns into "Test
            // Guild East"; for Objectives the selected item is the second one added, so "win the
            // capital" turns into "win the capital soon".
            EXPECT_EQ(SelectedText(at.list), c.edited);
            std::vector<std::string> after = Ui::Items(at.list);
            // std::find compares letter case too: had the edit gone to "Win the Capital", that
            // name would be missing here although a similar one is listed.
            for (const std::string& name : before)
                EXPECT_NE(std::find(after.begin(), after.end(), name), after.end()) << name << " was changed";
            s.e.ui.Ok(d);
        });
    }
    const GameData& g = s.e.Model();
    // A condition may lie in either of the two lists, so both are searched; null entries are
    // skipped.
    auto hasCondition = [&](const std::string& text) {
        for (const VictoryCondition* v : g.VictoryConditions)
            if (v && v->DescriptionText == text)
                return true;
        for (const Objective* v : g.Objectives)
            if (v && v->DescriptionText == text)
                return true;
        return false;
    };
    EXPECT_TRUE(hasCondition("Win the Capital"));
    EXPECT_TRUE(hasCondition("win the capital soon"));
    // The first objective added keeps its name, since the later edit went to the one added after
    // it.
    EXPECT_TRUE(hasCondition("Test Goal"));
}
