// Enter keeps what OK keeps: in every dialog of the shipped sample, a value
// typed into each kind of box (a name, a number, a multi-line text) and then
// Enter leaves the model exactly as the same typing and a click on OK, also
// where a box keeps its text only when it loses the focus.
#include <gtest/gtest.h>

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
#include "game/model/NationalMapFeature.h"

// Named, so that its helpers stay apart from other files' in a unity build.
namespace enter_keeps_typing {

using sample_round_trip::ListingDifferences;
using sample_round_trip::ModelListing;
using sample_round_trip::ReadWhole;
using sample_round_trip::SampleRoundTrip;
using Ui = mfc::ScopedUi;

// A box of a dialog and what is typed into it: added at the end of its text
// (key by key, the caret put there first), or over the whole text.
struct Box {
    const char* what;
    int dialog;
    std::function<void(SampleRoundTrip&)> open;
    // Chooses the item the box edits and answers the box.
    std::function<HWND(SampleRoundTrip&, CWnd&)> find;
    const char* typed;
    bool over;
};

template <class Dialog>
std::function<HWND(SampleRoundTrip&, CWnd&)> InActor(const char* item, int box)
{
    return [item, box](SampleRoundTrip& s, CWnd& w) -> HWND {
        auto& d = dynamic_cast<Dialog&>(w);
        const int at = d.m_list.FindStringExact(-1, item);
        EXPECT_GE(at, 0) << item;
        if (at < 0)
            return nullptr;
        s.e.ui.SelectItem(d.m_list.GetSafeHwnd(), at);
        return Ui::Item(*d.m_pDescription, box);
    };
}

// A place's text in the place trees: its name on the map.
std::string TreeTextOf(const GameData& g, const std::string& name)
{
    for (const NationalInteractiveMapFeature* f : g.MapFeatures)
        if (f && f->Name == name)
            return f->Label3D;
    return name;
}

template <class Dialog>
std::function<HWND(SampleRoundTrip&, CWnd&)> InTree(const char* name, UINT box)
{
    return [name, box](SampleRoundTrip& s, CWnd& w) -> HWND {
        auto& d = dynamic_cast<Dialog&>(w);
        const std::string item = TreeTextOf(s.e.Model(), name);
        HTREEITEM at = place_dialog_hands::FindTreeText(d.m_tree, d.m_tree.GetRootItem(), item);
        EXPECT_NE(at, nullptr) << item;
        if (!at)
            return nullptr;
        s.e.ui.ClickTreeItem(d.m_tree.GetSafeHwnd(), at);
        return Ui::Item(d, int(box));
    };
}

std::function<HWND(SampleRoundTrip&, CWnd&)> Plain(int box)
{
    return [box](SampleRoundTrip&, CWnd& w) { return Ui::Item(w, box); };
}

std::vector<Box> Boxes()
{
    using namespace plotforge_ids;
    auto groups = [](SampleRoundTrip& s) { s.e.view->OpenGroups(0, "", ""); };
    auto characters = [](SampleRoundTrip& s) { s.e.view->OpenCharacters(0, "", ""); };
    auto alliances = [](SampleRoundTrip& s) { s.e.view->OpenAlliances("", ""); };
    auto demographics = [](SampleRoundTrip& s) { s.e.view->OpenDemographics("", ""); };
    auto features = [](SampleRoundTrip& s) { s.e.view->OpenMapFeatures("", ""); };
    auto attitudes = [](SampleRoundTrip& s) { s.e.view->OnCulturalAttitudes(); };
    const int group = int(kGroupsDialog), character = int(kCharactersDialog), alliance = int(kAlliancesDialog);
    const int place = int(kDemographicsDialog), feature = int(kMapFeaturesDialog);
    const int attitude = int(kCulturalAttitudesDialog);
    return {
        {"Groups: name", group, groups, InActor<CGroupsDlg>("Iron Guard Volunteers", group_ids::kNameEdit), "s", false},
        {"Groups: money", group, groups, InActor<CGroupsDlg>("Kestrian Armed Forces", group_ids::kMoneyEdit), "77",
         true},
        {"Groups: notes", group, groups, InActor<CGroupsDlg>("Harbour Syndicate", group_ids::kNotesEdit),
         " Noted.", false},
        {"Characters: name", character, characters,
         InActor<CCharactersDlg>("Piet Hanslow", character_ids::kNameEdit), "e", false},
        {"Characters: notes", character, characters,
         InActor<CCharactersDlg>("Mira Solvane", character_ids::kNotesEdit), " Noted.", false},
        {"Alliances: name", alliance, alliances,
         InActor<CAlliancesDlg>("Free Kestria Alliance", alliance_ids::kNameEdit), "s", false},
        {"Alliances: threshold", alliance, alliances,
         InActor<CAlliancesDlg>("National Renewal Council", alliance_ids::kThresholdEdit), "237", true},
        {"Alliances: notes", alliance, alliances,
         InActor<CAlliancesDlg>("National Renewal Council", alliance_ids::kNotesEdit), " Noted.", false},
        {"Objectives: description", int(kObjectivesDialog), [](SampleRoundTrip& s) { s.e.view->OpenObjectives(""); },
         [](SampleRoundTrip& s, CWnd& w) -> HWND {
             HWND list = Ui::Item(w, kObjectiveList);
             const std::vector<std::string> items = Ui::Items(list);
             for (size_t i = 0; i < items.size(); ++i)
                 if (items[i] == "Win Over the Farmers")
                     s.e.ui.SelectItem(list, int(i));
             EXPECT_EQ(Ui::Selection(list) >= 0 ? items[size_t(Ui::Selection(list))] : "", "Win Over the Farmers");
             return Ui::Item(w, kObjectiveDescriptionEdit);
         },
         " Soon", false},
        // A region and a national-map feature keep their map names: a
        // neighbourhood and a city building are renamed.
        {"Demographics: game name", place, demographics,
         InTree<CDemographicsDlg>("NBHD_OLD_QUARTER", place_ids::kPlaceGameName), "s", false},
        {"Demographics: percent", place, demographics,
         InTree<CDemographicsDlg>("Eastern Plains", place_ids::kPlacePercent), "9", true},
        {"Demographics: notes", place, demographics,
         InTree<CDemographicsDlg>("Eastern Plains", place_ids::kPlaceNotes), " Noted.", false},
        {"Map Features: game name", feature, features,
         InTree<CMapFeaturesDlg>("BLDG_KARSK_PRISON", place_ids::kFeatureName), "s", false},
        {"Map Features: resilience", feature, features,
         InTree<CMapFeaturesDlg>("Orrin River Bridge", place_ids::kFeatureResilience), "3", true},
        {"Map Features: notes", feature, features,
         InTree<CMapFeaturesDlg>("Orrin River Bridge", place_ids::kFeatureNotes), " Noted.", false},
        {"Cultural Attitudes: ethnicity", attitude, attitudes, Plain(kFirstEthnicityEdit + 5), "s", false},
        {"Cultural Attitudes: religion", attitude, attitudes, Plain(kFirstReligionEdit), "s", false},
        {"City Maps: notes", int(kCityMapsDialog), [](SampleRoundTrip& s) { s.e.view->OnCityMaps(); },
         Plain(int(place_ids::kCityNoteBoxes[0])), " Noted.", false},
        {"Background and Goal: goal", int(kBackgroundGoalDialog),
         [](SampleRoundTrip& s) { s.e.view->OnBackgroundGoal(); }, Plain(kGoalEdit), " Soon.", false},
        {"Background and Goal: background", int(kBackgroundGoalDialog),
         [](SampleRoundTrip& s) { s.e.view->OnBackgroundGoal(); }, Plain(kBackgroundEdit), " Then.", false},
    };
}

// Each box typed into and its dialog closed with OK or with Enter, in turn;
// the model's listing after each, then the saved file.
struct Typed {
    std::vector<std::string> before, after;
    std::string saved;
};

Typed TypeEveryBox(const std::string& tag, bool enter)
{
    Typed out;
    SampleRoundTrip s(tag);
    EXPECT_TRUE(s.opened);
    if (!s.opened)
        return out;
    for (const Box& b : Boxes()) {
        SCOPED_TRACE(b.what);
        out.before.push_back(ModelListing(s.e.Model()));
        s.e.ui.OnModal(b.dialog, [&](CWnd& w) {
            s.e.ui.Pump();
            const HWND box = b.find(s, w);
            ASSERT_NE(box, nullptr);
            const int end = int(Ui::Text(box).size());
            s.e.ui.SelectText(box, b.over ? 0 : end, end);
            s.e.ui.Keys(box, b.typed);
            if (enter)
                s.e.ui.PressEnter(w);
            else
                s.e.ui.Ok(w);
        });
        b.open(s);
        out.after.push_back(ModelListing(s.e.Model()));
    }
    if (s.SaveAndReopen())
        out.saved = ReadWhole(s.folder + "Sample.scn");
    return out;
}

TEST(EnterKeepsTyping, EnterInEveryDialogKeepsWhatOkKeeps)
{
    // One folder for both, so the listings name the same paths.
    const Typed ok = TypeEveryBox("enter-keeps", false);
    const Typed enter = TypeEveryBox("enter-keeps", true);
    const std::vector<Box> boxes = Boxes();
    ASSERT_EQ(ok.after.size(), boxes.size());
    ASSERT_EQ(enter.after.size(), boxes.size());
    for (size_t i = 0; i < boxes.size(); ++i) {
        SCOPED_TRACE(boxes[i].what);
        // OK kept the typing, and Enter kept the same.
        EXPECT_NE(ListingDifferences(ok.before[i], ok.after[i]), "") << "OK kept nothing";
        EXPECT_EQ(ListingDifferences(ok.after[i], enter.after[i]), "");
    }
    ASSERT_FALSE(ok.saved.empty());
    EXPECT_TRUE(ok.saved == enter.saved) << "the files saved differ";
}

}  // namespace enter_keeps_typing
