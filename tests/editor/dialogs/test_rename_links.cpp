// A rename never cuts a link without a word. A region and a national-map
// feature are found on the national map by their names: another name is
// refused beside the box, which keeps the map's name, and what was typed
// for the place is kept. A name the sample's scripts quote may be changed:
// the box names the scripts and lines that keep the old one, and the
// worklist of the scenario saved and opened again lists each such name.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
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
#include "editor/shell/ScriptNameChecks.h"
#include "game/model/Building.h"
#include "game/model/Character.h"
#include "game/model/Group.h"
#include "game/model/NationalMapFeature.h"
#include "game/model/Neighborhood.h"
#include "game/model/Phase.h"
#include "game/model/PoliticalOrg.h"

namespace {

using sample_round_trip::SampleRoundTrip;
using Ui = mfc::ScopedUi;

// A dialog's item selected and its name box found.
using Open = std::function<void(SampleRoundTrip&, const std::function<void(CWnd&, HWND list, HWND box)>&)>;

// Builds the opener for a dialog with a list and a separate page. The name box sits on that page
// and not on the dialog, so `page` tells where to look for `box`. The closure keeps `item` as a
// bare pointer, so it must outlive the returned function; the string literals passed in this file
// do.
template <class Dialog>
Open Actors(int dialog, const char* item, int box, std::function<CWnd&(Dialog&)> page)
{
    return [=](SampleRoundTrip& s, const std::function<void(CWnd&, HWND, HWND)>& work) {
        // Registering comes first and the Open call below then runs the handler. `s` is held by
        // reference, which is enough because the handler is meant to run within that call; the
        // rest is copied.
        s.e.ui.OnModal(dialog, [&s, item, box, page, work](CWnd& w) {
            s.e.ui.Pump();
            auto& d = dynamic_cast<Dialog&>(w);
            const int at = d.m_list.FindStringExact(-1, item);
            // FindStringExact gives a negative index when no entry has this whole text, and
            // selecting that would leave the wrong actor, or none, to rename.
            ASSERT_GE(at, 0) << item;
            s.e.ui.SelectItem(d.m_list.GetSafeHwnd(), at);
            // The page is asked for after the selection, so `work` gets the box as it stands for
            // the selected actor.
            work(d, d.m_list.GetSafeHwnd(), Ui::Item(page(d), box));
        });
        // The dialog id picks the view call, and any id other than the first two opens Alliances.
        // An opener for a further dialog needs its own branch here, or its handler waits for a
        // dialog that never comes up.
        if (dialog == int(plotforge_ids::kGroupsDialog))
            s.e.view->OpenGroups(0, "", "");
        else if (dialog == int(plotforge_ids::kCharactersDialog))
            s.e.view->OpenCharacters(0, "", "");
        else
            s.e.view->OpenAlliances("", "");
    };
}

// A place of the Demographics or Map Features tree by its map name.
Open Place(int dialog, const char* item, int box)
{
    // Works like the actor opener, but the name box is a control of the dialog itself, so no page
    // is needed.
    return [=](SampleRoundTrip& s, const std::function<void(CWnd&, HWND, HWND)>& work) {
        s.e.ui.OnModal(dialog, [&s, item, box, work](CWnd& w) {
            s.e.ui.Pump();
            CTreeCtrl* tree = nullptr;
            // The pointer cast gives null for a dialog of another type, which leads to the second
            // branch. The reference cast there throws if the window is neither of the two.
            if (auto* d = dynamic_cast<CDemographicsDlg*>(&w))
                tree = &d->m_tree;
            else
                tree = &dynamic_cast<CMapFeaturesDlg&>(w).m_tree;
            // `item` is the text in the tree, which can differ from the name in the box:
            // NBHD_GOVERNMENT is listed where the box shows "Government District".
            HTREEITEM at = place_dialog_hands::FindTreeText(*tree, tree->GetRootItem(), item);
            ASSERT_NE(at, nullptr) << item;
            s.e.ui.ClickTreeItem(tree->GetSafeHwnd(), at);
            work(w, tree->GetSafeHwnd(), Ui::Item(w, box));
        });
        if (dialog == int(plotforge_ids::kMapFeaturesDialog))
            s.e.view->OpenMapFeatures("", "");
        else
            s.e.view->OpenDemographics("", "");
    };
}

// Serves objectives and victory conditions alike, since both stand in the one list of this dialog.
// The controls are reached by id, and the "name" the cases rename is the text of the description
// box.
Open Objectives(const char* item)
{
    return [=](SampleRoundTrip& s, const std::function<void(CWnd&, HWND, HWND)>& work) {
        s.e.ui.OnModal(int(plotforge_ids::kObjectivesDialog), [&s, item, work](CWnd& w) {
            HWND list = Ui::Item(w, plotforge_ids::kObjectiveList);
            const std::vector<std::string> items = Ui::Items(list);
            const auto at = std::find(items.begin(), items.end(), item);
            ASSERT_NE(at, items.end()) << item;
            // The position among the texts read from the list is used as the list's own index, so
            // Items must give every row in order. The ASSERT above keeps the end position from
            // being selected.
            s.e.ui.SelectItem(list, int(at - items.begin()));
            work(w, list, Ui::Item(w, plotforge_ids::kObjectiveDescriptionEdit));
        });
        s.e.view->OpenObjectives("");
    };
}

// One rename and its expected outcome. For a refused name `kept` equals `from`; for an accepted
// one it equals `typed`. `note` is compared as a prefix, so a case may give as little of the note
// as it wants to pin down.
struct Case {
    const char* what;
    Open open;
    const char* from;   // the name the box shows
    const char* typed;  // typed over it, then the box left
    const char* kept;   // what the box keeps
    const char* note;   // the start of the note beside the box; "" for none
};

// Collects the object names of one kind in worklist order, duplicates included, so comparing the
// result with a vector checks order and count as well as the names.
std::vector<std::string> EntriesOfKind(const editor::Worklist& list, int32_t kind)
{
    std::vector<std::string> texts;
    for (const editor::WorklistEntry& e : list.Entries())
        if (e.kind == kind)
            texts.push_back(e.object);
    return texts;
}

}  // namespace

TEST(RenameLinks, MapNamesAreKeptAndScriptsQuotingANameLeftAreNamed)
{
    // All cases share this one document and their changes add up. The two region cases can both
    // start from "Eastern Plains" only because the first rename is refused, so a new case must
    // start from the name that earlier ones leave behind.
    SampleRoundTrip s("rename-links");
    ASSERT_TRUE(s.opened);
    using namespace place_ids;
    const int demographics = int(plotforge_ids::kDemographicsDialog), features = int(plotforge_ids::kMapFeaturesDialog);
    const Case cases[] = {
        {"a region", Place(demographics, "Eastern Plains", int(kPlaceGameName)), "Eastern Plains", "Eastern Steppe",
         "Eastern Plains", "Map Name Kept: The game finds this region on the national map by its name"},
        {"a region given another's name", Place(demographics, "Eastern Plains", int(kPlaceGameName)), "Eastern Plains",
         "Northern Highlands", "Eastern Plains", "Map Name Kept: "},
        {"a national-map feature", Place(features, "Fort Drennick", int(kFeatureName)), "Fort Drennick",
         "Fort Drennack", "Fort Drennick", "Map Name Kept: The game finds this map feature"},
        {"a neighbourhood", Place(demographics, "NBHD_GOVERNMENT", int(kPlaceGameName)), "Government District",
         "Government Quarter", "Government Quarter",
         "Named in Scripts: The scenario's scripts still name \"Government District\": VC_WinCapital.lua line 6."},
        {"a building", Place(features, "BLDG_UNIVERSITY", int(kFeatureName)), "Vellamar University",
         "Vellamar College", "Vellamar College", "Named in Scripts: The scenario's scripts still name "
                                                 "\"Vellamar University\": VLTR.lua line 39."},
        {"a character",
         Actors<CCharactersDlg>(int(plotforge_ids::kCharactersDialog), "Ilse Marhold", character_ids::kNameEdit,
                                [](CCharactersDlg& d) -> CWnd& { return *d.m_pDescription; }),
         "Ilse Marhold", "Ilse Venn", "Ilse Venn",
         "Named in Scripts: The scenario's scripts still name \"Ilse Marhold\": Objective_Editor.lua line 7, "
         "VC_FreeEditor.lua line 5."},
        {"a group",
         Actors<CGroupsDlg>(int(plotforge_ids::kGroupsDialog), "Highland Farmers' League", group_ids::kNameEdit,
                            [](CGroupsDlg& d) -> CWnd& { return *d.m_pDescription; }),
         "Highland Farmers' League", "Highland Growers", "Highland Growers",
         "Named in Scripts: The scenario's scripts still name \"Highland Farmers' League\": Objective_Farmers.lua "
         "line 7."},
        {"an alliance",
         Actors<CAlliancesDlg>(int(plotforge_ids::kAlliancesDialog), "Free Kestria Alliance",
                               alliance_ids::kNameEdit, [](CAlliancesDlg& d) -> CWnd& { return *d.m_pDescription; }),
         "Free Kestria Alliance", "Free Kestria Front", "Free Kestria Front",
         "Named in Scripts: The scenario's scripts still name \"Free Kestria Alliance\": Objective_Editor.lua "
         "line 14."},
        {"an objective", Objectives("Win Over the Farmers"), "Win Over the Farmers", "Win the Farmers",
         "Win the Farmers",
         "Named in Scripts: The scenario's scripts still name \"Win Over the Farmers\": Objective_Farmers.lua line 4."},
        {"a victory condition", Objectives("Win the Capital"), "Win the Capital", "Take the Capital",
         "Take the Capital",
         "Named in Scripts: The scenario's scripts still name \"Win the Capital\": VC_WinCapital.lua line 4, "
         "VLTR.lua line 8."},
    };
    const std::string regionNotes = "Plains notes typed before the rename";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The lambda runs while the dialog is up, and the dialog is closed by its Ok before the
        // next case opens another one.
        c.open(s, [&](CWnd& d, HWND list, HWND box) {
            EXPECT_EQ(Ui::Text(box), c.from);
            // What the author typed for the region before renaming it.
            if (std::string(c.from) == "Eastern Plains")
                s.e.ui.Type(Ui::Item(d, int(kPlaceNotes)), regionNotes);
            s.e.ui.Type(box, c.typed);
            // Moving the focus to the list is what leaves the name box. The checks below depend on
            // it, since the refusal or the note comes when the box is left and not while typing.
            s.e.ui.Focus(list);
            EXPECT_EQ(Ui::Text(box), c.kept);
            const std::string note = Ui::Note(box);
            // A position of 0 means that the note begins with the expected text; a missing text
            // gives npos and fails. The rest of a long note, such as its closing advice, is left
            // open here.
            EXPECT_EQ(note.find(c.note), 0u) << note;
            // OK is pressed after a refused name too, because the notes typed for the region must
            // be kept although its rename was not.
            s.e.ui.Ok(d);
        });
    }
    // The worklist lists the quoted names now missing, in the scripts' order.
    const std::vector<std::string> listed = EntriesOfKind(s.e.doc->WorklistEntries(), editor::kScriptNameKind);
    const std::vector<std::string> expected = {"Ilse Marhold",        "Free Kestria Alliance", "Win Over the Farmers",
                                               "Highland Farmers' League", "Win the Capital",   "Government District",
                                               "Vellamar University"};
    EXPECT_EQ(listed, expected);

    std::unique_ptr<CPlotforgeDoc> again = s.SaveAndReopen();
    ASSERT_NE(again, nullptr);
    const GameData& g = again->Model();
    // The places are looked up by Label3D, which the renames must leave alone, and Name is checked
    // afterwards. A region wrongly renamed is then still found, and the failure shows its actual
    // name.
    const Region* plains = nullptr;
    for (const Region* r : g.Regions)
        if (r && r->Label3D == "Eastern Plains")
            plains = r;
    ASSERT_NE(plains, nullptr);
    EXPECT_EQ(plains->Name, "Eastern Plains");
    EXPECT_EQ(plains->Description, regionNotes);
    const NationalInteractiveMapFeature* fort = nullptr;
    for (const NationalInteractiveMapFeature* f : g.MapFeatures)
        if (f && f->Label3D == "Fort Drennick")
            fort = f;
    ASSERT_NE(fort, nullptr);
    EXPECT_EQ(fort->Name, "Fort Drennick");
    const Neighborhood* district = nullptr;
    for (const Neighborhood* n : g.Neighborhoods)
        if (n && n->Label3D == "NBHD_GOVERNMENT")
            district = n;
    ASSERT_NE(district, nullptr);
    // An accepted rename changes Name while the label keeps its old text, so the place is still
    // found under NBHD_GOVERNMENT.
    EXPECT_EQ(district->Name, "Government Quarter");
    // The refused names must not have cost the region or the fort its link: neither of these two
    // texts may turn up among the reopened scenario's entries.
    for (const editor::WorklistEntry& e : again->WorklistEntries().Entries()) {
        EXPECT_NE(e.text, editor::RegionDemographicsText("Eastern Plains"));
        EXPECT_NE(e.text, editor::MapFeatureValuesText("Fort Drennick"));
    }
    // Checked against the same vector as before the save, so the old names and their order must be
    // found again by a document that took no part in the renaming.
    EXPECT_EQ(EntriesOfKind(again->WorklistEntries(), editor::kScriptNameKind), expected)
        << "the scenario opened again lists the same names";
}

TEST(RenameLinks, TheNoteNamesAScriptOfASubfolderAndANameItJoins)
{
    // A script the game can load from a subfolder of the scenario, naming
    // the character in two joined literals.
    SampleRoundTrip s("rename-subfolder", [](const std::filesystem::path& game) {
        const std::filesystem::path events = game / "Scenarios" / "Sample" / "Scripts" / "Events";
        // The folders have to exist first, because an ofstream does not create them and would fail
        // to open without a word.
        std::filesystem::create_directories(events);
        std::ofstream(events / "Rumours.lua") << "-- Rumours of the editor\nfunction Rumour()\n"
                                                 "  return VLTR:GetCharacterStatus(\"Ilse \" .. 'Marhold')\nend\n";
    });
    ASSERT_TRUE(s.opened);
    const Open characters = Actors<CCharactersDlg>(int(plotforge_ids::kCharactersDialog), "Ilse Marhold",
                                                    character_ids::kNameEdit,
                                                    [](CCharactersDlg& d) -> CWnd& { return *d.m_pDescription; });
    characters(s, [&](CWnd& d, HWND list, HWND box) {
        s.e.ui.Type(box, "Ilse Venn");
        s.e.ui.Focus(list);
        // The whole note is compared here, closing advice included. Scripts are named in order,
        // the first two by file name alone and the one in the subfolder with its path from the
        // scenario folder.
        EXPECT_EQ(Ui::Note(box), "Named in Scripts: The scenario's scripts still name \"Ilse Marhold\": "
                                 "Objective_Editor.lua line 7, VC_FreeEditor.lua line 5, Scripts/Events/Rumours.lua "
                                 "line 3. Change them to the new name, or the game will not find it there.");
        s.e.ui.Ok(d);
    });
    const editor::Worklist& list = s.e.doc->WorklistEntries();
    // The entry is found by its kind and by the old name, which stays its object after the rename
    // because that is what the scripts still quote.
    const auto entry = std::find_if(list.Entries().begin(), list.Entries().end(), [](const editor::WorklistEntry& e) {
        return e.kind == editor::kScriptNameKind && e.object == "Ilse Marhold";
    });
    // Has to stop the test here, since reading the text through the end iterator would be
    // undefined.
    ASSERT_NE(entry, list.Entries().end());
    EXPECT_NE(entry->text.find("Scripts/Events/Rumours.lua line 3"), std::string::npos) << entry->text;
}
