// A name cleared in a dialog is refused at OK with a word, the nameless
// item selected; the author names it again and the scenario saved, reopened
// and saved once more keeps its bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../SampleRoundTrip.h"
#include "PlaceDialogHands.h"
#include "editor/dialogs/ActorDialogs.h"
#include "editor/dialogs/PlaceDialogs.h"
#include "editor/pages/AllianceDescr.h"
#include "editor/pages/CharDescr.h"
#include "editor/pages/GroupDescr.h"
#include "editor/resources/AllianceIds.h"
#include "editor/resources/CharacterIds.h"
#include "editor/resources/GoalIds.h"
#include "editor/resources/GroupIds.h"
#include "editor/resources/PlaceIds.h"
#include "editor/resources/PlotforgeIds.h"
#include "game/model/Building.h"

namespace {

using sample_round_trip::ReadWhole;
using sample_round_trip::SampleRoundTrip;
using Ui = mfc::ScopedUi;

// The dialog's list (or tree) of items and the name box of the one selected.
struct NamePlace {
    // In the tree dialogs `list` holds the tree's handle, so there it only takes the focus;
    // reading its rows with Ui::Items is kept to the cases whose dialog has a real list.
    HWND list, nameBox;
};

// Only registers a script for the dialog with this id and returns; the caller must open the dialog
// afterwards. When it appears, the script selects `item`, then asks `box` for the name box and
// hands both handles to `work`.
template <class Dialog>
void OpenActors(SampleRoundTrip& s, int id, const std::string& item, const std::function<void(CWnd&, NamePlace)>& work,
                const std::function<HWND(Dialog&)>& box)
{
    // Copies: the script runs after the caller's arguments are gone.
    s.e.ui.OnModal(id, [&s, item, work, box](CWnd& w) {
        s.e.ui.Pump();
        auto& d = dynamic_cast<Dialog&>(w);
        // The search from -1 covers the whole list and matches the full text, not a prefix. A
        // missing item gives a negative index, which the next check catches before anything is
        // selected.
        const int at = d.m_list.FindStringExact(-1, item.c_str());
        ASSERT_GE(at, 0) << item;
        s.e.ui.SelectItem(d.m_list.GetSafeHwnd(), at);
        // `box(d)` runs only here, after the selection, so the box is looked up in the open dialog
        // with the wanted item already showing.
        work(d, NamePlace{d.m_list.GetSafeHwnd(), box(d)});
    });
}

// The place tree of Demographics or Map Features.
CTreeCtrl& DialogTree(CWnd& w)
{
    // The pointer cast gives null for another dialog type, so the function falls through; the
    // reference cast below throws std::bad_cast if the window is neither of the two.
    if (auto* d = dynamic_cast<CDemographicsDlg*>(&w))
        return d->m_tree;
    return dynamic_cast<CMapFeaturesDlg&>(w).m_tree;
}

}  // namespace

TEST(NamesNotEmpty, AClearedNameIsRefusedAndTheSavedFileStaysAlike)
{
    SampleRoundTrip s("names-not-empty");
    ASSERT_TRUE(s.opened);
    std::string prison;
    // The Map Features tree is searched by Label3D while its name box shows Name, so the label for
    // "Karsk Prison" is taken from the model. Null entries are skipped, and if several buildings
    // matched the last would win.
    for (const Building* b : s.e.Model().Buildings)
        if (b && b->Name == "Karsk Prison")
            prison = b->Label3D;
    // Stops the test both when no building has that name and when its label is blank, since either
    // would leave nothing to find in the tree.
    ASSERT_FALSE(prison.empty());
    struct Case {
        const char* what;
        // Takes the steps to run inside the dialog; each `open` registers a script that ends by
        // calling them, and only then opens the dialog.
        std::function<void(const std::function<void(CWnd&, NamePlace)>&)> open;
        // Both the text expected in the box at first and the text typed back. It can differ from
        // the tree's text: the row NBHD_OLD_QUARTER has the name "Old Quarter".
        const char* name;
        const char* message;
    };
    // A place of the Demographics tree, by its map name.
    auto demographics = [&](const char* place) {
        // `place` is captured by value because the returned function runs after `demographics` has
        // returned; `s` may be a reference, as it lives for the whole test.
        return [&s, place](const std::function<void(CWnd&, NamePlace)>& work) {
            s.e.ui.OnModal(int(plotforge_ids::kDemographicsDialog), [&s, place, work](CWnd& w) {
                auto& d = dynamic_cast<CDemographicsDlg&>(w);
                HTREEITEM item = place_dialog_hands::FindTreeText(d.m_tree, d.m_tree.GetRootItem(), place);
                ASSERT_NE(item, nullptr) << place;
                s.e.ui.ClickTreeItem(d.m_tree.GetSafeHwnd(), item);
                work(d, NamePlace{d.m_tree.GetSafeHwnd(), Ui::Item(d, int(place_ids::kPlaceGameName))});
            });
            // Comes after OnModal, so that the script is already waiting when the dialog opens.
            s.e.view->OpenDemographics("", "");
        };
    };
    const Case cases[] = {
        {"group",
         [&](const auto& work) {
             OpenActors<CGroupsDlg>(s, int(plotforge_ids::kGroupsDialog), "Iron Guard Volunteers", work,
                                    [](CGroupsDlg& d) { return Ui::Item(*d.m_pDescription, group_ids::kNameEdit); });
             s.e.view->OpenGroups(0, "", "");
         },
         "Iron Guard Volunteers", "A group's name cannot be empty."},
        {"character",
         [&](const auto& work) {
             OpenActors<CCharactersDlg>(
                 s, int(plotforge_ids::kCharactersDialog), "Piet Hanslow", work,
                 [](CCharactersDlg& d) { return Ui::Item(*d.m_pDescription, character_ids::kNameEdit); });
             s.e.view->OpenCharacters(0, "", "");
         },
         "Piet Hanslow", "A character's name cannot be empty."},
        {"alliance",
         [&](const auto& work) {
             OpenActors<CAlliancesDlg>(
                 s, int(plotforge_ids::kAlliancesDialog), "Free Kestria Alliance", work,
                 [](CAlliancesDlg& d) { return Ui::Item(*d.m_pDescription, alliance_ids::kNameEdit); });
             s.e.view->OpenAlliances("", "");
         },
         "Free Kestria Alliance", "An alliance's name cannot be empty."},
        {"objective",
         [&](const auto& work) {
             // Capturing by reference is enough here, unlike in OpenActors: the dialog is opened
             // from this same lambda, while `work` is still alive.
             s.e.ui.OnModal(int(plotforge_ids::kObjectivesDialog), [&](CWnd& w) {
                 HWND list = Ui::Item(w, plotforge_ids::kObjectiveList);
                 const std::vector<std::string> items = Ui::Items(list);
                 const auto at = std::find(items.begin(), items.end(), "Win Over the Farmers");
                 ASSERT_NE(at, items.end());
                 // The position in the copied items is also the row number in the list, as
                 // Ui::Items is read from that list just before and nothing changes it in between.
                 s.e.ui.SelectItem(list, int(at - items.begin()));
                 work(w, NamePlace{list, Ui::Item(w, plotforge_ids::kObjectiveDescriptionEdit)});
             });
             s.e.view->OpenObjectives("");
         },
         "Win Over the Farmers", "An objective's description cannot be empty."},
        {"map feature",
         [&](const auto& work) {
             s.e.ui.OnModal(int(plotforge_ids::kMapFeaturesDialog), [&](CWnd& w) {
                 auto& d = dynamic_cast<CMapFeaturesDlg&>(w);
                 HTREEITEM item = place_dialog_hands::FindTreeText(d.m_tree, d.m_tree.GetRootItem(), prison);
                 ASSERT_NE(item, nullptr);
                 s.e.ui.ClickTreeItem(d.m_tree.GetSafeHwnd(), item);
                 work(d, NamePlace{d.m_tree.GetSafeHwnd(), Ui::Item(d, int(place_ids::kFeatureName))});
             });
             s.e.view->OpenMapFeatures("", "");
         },
         "Karsk Prison", "A map feature's Game Name cannot be empty."},
        {"region", demographics("Eastern Plains"), "Eastern Plains", "A region's Game Name cannot be empty."},
        {"neighbourhood", demographics("NBHD_OLD_QUARTER"), "Old Quarter",
         "A neighborhood's Game Name cannot be empty."},
    };
    // All cases work on the one open scenario, one dialog after another. Each puts its name back,
    // so the single save after the loop covers every kind at once.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A failed ASSERT inside these steps leaves only the lambda, not the test, so the loop
        // still goes on to the next case.
        c.open([&](CWnd& d, NamePlace at) {
            // Proves the intended item is selected before its name is cleared.
            ASSERT_EQ(Ui::Text(at.nameBox), c.name);
            s.e.ui.Type(at.nameBox, "");
            // The answer is set up before OK is pressed, because the message box comes up while
            // that press is still being handled.
            s.e.ui.AnswerMessageBox(IDOK, c.message);
            s.e.ui.Ok(d);
            // Still open, on the nameless item.
            EXPECT_TRUE(Ui::Visible(d.GetSafeHwnd()));
            EXPECT_EQ(Ui::Text(at.nameBox), "");
            s.e.ui.Type(at.nameBox, c.name);
            // No answer is set up for this second OK: with the name restored, no message is
            // expected.
            s.e.ui.Ok(d);
        });
    }
    std::unique_ptr<CPlotforgeDoc> again = s.SaveAndReopen();
    ASSERT_NE(again, nullptr);
    const std::string first = ReadWhole(s.folder + "Sample.scn");
    ASSERT_FALSE(first.empty());
    // Looks for the names in the file itself, so a name lost on the way from the dialog to the
    // disk shows even if both saves agree.
    for (const char* name : {"Iron Guard Volunteers", "Piet Hanslow", "Free Kestria Alliance", "Win Over the Farmers",
                             "Karsk Prison", "Eastern Plains", "Old Quarter"})
        EXPECT_NE(first.find(name), std::string::npos) << name;
    // Reopened and saved again: the same bytes.
    ASSERT_TRUE(again->OnSaveDocument((s.folder + "Again.scn").c_str()));
    // The comparison sits inside EXPECT_TRUE, so a mismatch prints the short message instead of
    // two whole scenario files.
    EXPECT_TRUE(ReadWhole(s.folder + "Again.scn") == first) << "the reopened scenario saved otherwise";
}

// A name that begins like another's ("Red", then "Red Army") reaches the box
// key by key as typed, the caret after the last key; the other's very name
// is numbered once the box is left, with a word beside it; a name of blanks
// is refused at OK as an empty one is. The name shown is the name saved.
TEST(NamesNotEmpty, ANameIsTypedAsItIsAndMadeUniqueWhenLeft)
{
    SampleRoundTrip s("names-committed");
    ASSERT_TRUE(s.opened);
    struct Case {
        const char* what;
        std::function<void(const std::function<void(CWnd&, NamePlace)>&)> open;
        const char* message;
        // Another item's name of the same kind, for a tree; a list's is read from it.
        const char* other = nullptr;
    };
    // A place of a tree by its map name, the name box beside it.
    auto place = [&](int dialog, const char* item, int box) {
        // Everything but `s` is captured by value, since `place` has returned by the time a case
        // is opened.
        return [&s, dialog, item, box](const std::function<void(CWnd&, NamePlace)>& work) {
            s.e.ui.OnModal(dialog, [&s, item, box, work](CWnd& w) {
                s.e.ui.Pump();
                CTreeCtrl& tree = DialogTree(w);
                HTREEITEM at = place_dialog_hands::FindTreeText(tree, tree.GetRootItem(), item);
                ASSERT_NE(at, nullptr) << item;
                s.e.ui.ClickTreeItem(tree.GetSafeHwnd(), at);
                work(w, NamePlace{tree.GetSafeHwnd(), Ui::Item(w, box)});
            });
            // The dialog id also picks the call that opens it; any id other than Map Features goes
            // to Demographics.
            if (dialog == int(plotforge_ids::kMapFeaturesDialog))
                s.e.view->OpenMapFeatures("", "");
            else
                s.e.view->OpenDemographics("", "");
        };
    };
    const Case cases[] = {
        {"group",
         [&](const auto& work) {
             OpenActors<CGroupsDlg>(s, int(plotforge_ids::kGroupsDialog), "Iron Guard Volunteers", work,
                                    [](CGroupsDlg& d) { return Ui::Item(*d.m_pDescription, group_ids::kNameEdit); });
             s.e.view->OpenGroups(0, "", "");
         },
         "A group's name cannot be empty."},
        {"character",
         [&](const auto& work) {
             OpenActors<CCharactersDlg>(
                 s, int(plotforge_ids::kCharactersDialog), "Piet Hanslow", work,
                 [](CCharactersDlg& d) { return Ui::Item(*d.m_pDescription, character_ids::kNameEdit); });
             s.e.view->OpenCharacters(0, "", "");
         },
         "A character's name cannot be empty."},
        {"alliance",
         [&](const auto& work) {
             OpenActors<CAlliancesDlg>(
                 s, int(plotforge_ids::kAlliancesDialog), "Free Kestria Alliance", work,
                 [](CAlliancesDlg& d) { return Ui::Item(*d.m_pDescription, alliance_ids::kNameEdit); });
             s.e.view->OpenAlliances("", "");
         },
         "An alliance's name cannot be empty."},
        {"objective",
         [&](const auto& work) {
             s.e.ui.OnModal(int(plotforge_ids::kObjectivesDialog), [&](CWnd& w) {
                 HWND list = Ui::Item(w, plotforge_ids::kObjectiveList);
                 const std::vector<std::string> items = Ui::Items(list);
                 const auto at = std::find(items.begin(), items.end(), "Win Over the Farmers");
                 ASSERT_NE(at, items.end());
                 s.e.ui.SelectItem(list, int(at - items.begin()));
                 work(w, NamePlace{list, Ui::Item(w, plotforge_ids::kObjectiveDescriptionEdit)});
             });
             s.e.view->OpenObjectives("");
         },
         "An objective's description cannot be empty."},
        {"building", place(int(plotforge_ids::kMapFeaturesDialog), "BLDG_KARSK_PRISON", int(place_ids::kFeatureName)),
         "A map feature's Game Name cannot be empty.", "Council Palace"},
        // A region keeps its map name (test_rename_links.cpp).
        {"neighbourhood",
         place(int(plotforge_ids::kDemographicsDialog), "NBHD_OLD_QUARTER", int(place_ids::kPlaceGameName)),
         "A neighborhood's Game Name cannot be empty.", "Government District"},
    };
    // Gathers the final name from each dialog, to be looked for in the saved file after the loop.
    std::vector<std::string> kept;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.open([&](CWnd& d, NamePlace at) {
            const std::string own = Ui::Text(at.nameBox);
            std::string other = c.other ? c.other : "";
            // Takes the last row that is neither blank nor the item's own name. With rows A, own,
            // blank, B the result is B.
            if (!c.other)
                for (const std::string& item : Ui::Items(at.list))
                    if (item != own && !item.empty())
                        other = item;
            ASSERT_FALSE(other.empty());
            // Blanks only: no name.
            s.e.ui.Type(at.nameBox, "   ");
            s.e.ui.AnswerMessageBox(IDOK, c.message);
            s.e.ui.Ok(d);
            // An ASSERT, because the steps below type into a box that exists only while the dialog
            // stays open.
            ASSERT_TRUE(Ui::Visible(d.GetSafeHwnd()));
            auto typeKeys = [&](const std::string& text) {
                // Selects the whole text, so the first key replaces the old name and `typed` can
                // start out empty.
                s.e.ui.SelectText(at.nameBox, 0, -1);
                std::string typed;
                for (char key : text) {
                    s.e.ui.Keys(at.nameBox, std::string(1, key));
                    typed += key;
                    // Checked after every key, so a rename in mid-word would show. If "Red" is
                    // taken, typing "Red Army" must pass through plain "Red" at the third key, not
                    // "Red_2".
                    EXPECT_EQ(Ui::Text(at.nameBox), typed);
                    // Equal start and end mean a bare caret with nothing selected; after three
                    // keys it must be (3, 3). Rewriting the box's text during typing could move
                    // it.
                    EXPECT_EQ(Ui::TextSelection(at.nameBox), std::make_pair(int(typed.size()), int(typed.size())));
                }
            };
            // Another's very name: as typed until the box is left.
            typeKeys(other);
            // No note yet, although the text now equals another item's name: the clash is reported
            // only on leaving the box.
            EXPECT_EQ(Ui::Note(at.nameBox), "");
            // Moving the focus to the list or tree is what leaves the name box and sets off the
            // numbering, so "Council Palace" becomes "Council Palace_2".
            s.e.ui.Focus(at.list);
            EXPECT_EQ(Ui::Text(at.nameBox), other + "_2");
            EXPECT_NE(Ui::Note(at.nameBox).find("Name Taken: "), std::string::npos);
            // Only the list dialogs show the name itself in their rows; the trees are searched by
            // map name, so their rows are not checked for the new one.
            if (!c.other) {
                const std::vector<std::string> listed = Ui::Items(at.list);
                EXPECT_NE(std::find(listed.begin(), listed.end(), other + "_2"), listed.end());
            }
            // A name that begins like it: as typed, and kept so.
            typeKeys(other + " Army");
            // OK follows the last key with no change of focus asked for in between, so the name
            // must be taken from the box as it stands.
            s.e.ui.Ok(d);
            kept.push_back(other + " Army");
        });
    }
    std::unique_ptr<CPlotforgeDoc> again = s.SaveAndReopen();
    ASSERT_NE(again, nullptr);
    const std::string saved = ReadWhole(s.folder + "Sample.scn");
    for (const std::string& name : kept) {
        EXPECT_NE(saved.find(name), std::string::npos) << name;
        // The longer name merely begins like another's and is not a duplicate: "Council Palace
        // Army" must be in the file, "Council Palace Army_2" must not.
        EXPECT_EQ(saved.find(name + "_2"), std::string::npos) << name;
    }
}
