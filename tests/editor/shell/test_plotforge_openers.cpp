// The dialog openers, the store routines and the worklist's double-click,
// with scripted dialogs editing the working copies as the dialogs will.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "ViewFixture.h"
#include "editor/dialogs/ActorDialogs.h"
#include "editor/dialogs/BackgroundGoalDlg.h"
#include "editor/dialogs/ObjectivesDlg.h"
#include "editor/dialogs/PlaceDialogs.h"
#include "editor/resources/PlotforgeIds.h"
#include "Code/Common/NationalMap/CVectorMap.h"
#include "Code/Common/NationalMap/InteractiveMapFeature.h"
#include "game/model/GameNationalMap.h"
#include "game/model/Phase.h"
#include "game/model/SupportSet.h"
#include "game/tactics/AIController.h"
#include "game/tactics/TacticClasses.h"

namespace {

using namespace plotforge_ids;
using plotforge_fixture::AddAlliance;
using plotforge_fixture::AddBuilding;
using plotforge_fixture::AddCharacter;
using plotforge_fixture::AddFeature;
using plotforge_fixture::AddGroup;
using plotforge_fixture::AddNeighbourhood;
using plotforge_fixture::AddRegion;
using view_fixture::StartedEditor;

// Appends one newly allocated SupportSet for each alliance, in the order of g.PoliticalOrgs, so
// that with the default pair index 0 belongs to the Regime and index 1 to the Movement. Later
// tests index the lists on that basis. It has to run once the alliances are in the model.
void GiveSets(std::vector<SupportSet*>& sets, const GameData& g)
{
    for (const PoliticalOrg* a : g.PoliticalOrgs) {
        auto* s = new SupportSet();
        // A set is tied to its alliance by name and not by pointer, so a rename has to rewrite
        // this text in every holder, and a deletion has to find the set by it.
        s->Alliance = a->Name;
        // A plain marker value: the test that deletes an alliance looks for 3.0 again to see that
        // the surviving sets were carried over and not worked out anew.
        s->Ideology = 3.0f;
        sets.push_back(s);
    }
}

// A scenario whose objects refer to each other in every way the model
// allows: the default Regime and Movement, three groups and the general
// public, characters in both lists, a building, a feature, a city and
// places with support, a tactic and a regime AI.
struct Scene {
    // These are shortcuts to objects held by the model, not owned here. Storing a dialog replaces
    // the objects of the list it edits, so after the alliances are stored, regime and movement may
    // be compared as addresses but not read, while ann or workers can still be used until their
    // own list is stored.
    PoliticalOrg* regime;
    PoliticalOrg* movement;
    Group *workers, *police, *press;
    Character *ann, *bob, *cid;
    Building* hall;
    NationalInteractiveMapFeature* bridge;
    CityData* city;
    Neighborhood* hood;
    Region* region;

    // Needs a model that already has two alliances, the Regime first and the Movement second; at()
    // throws if either is absent. Groups come before characters and characters before the leaders,
    // because each later step points at objects made earlier.
    explicit Scene(GameData& g)
    {
        regime = g.PoliticalOrgs.at(0);
        movement = g.PoliticalOrgs.at(1);
        workers = AddGroup(g, "Workers", 1);
        police = AddGroup(g, "Police", 6);
        // The last argument ends up as the group's Category, and 9 is the one the media list goes
        // with: ExpectReferencesInside requires it of every member of MediaGroups, so Press must
        // have it.
        press = AddGroup(g, "Press", 9);
        g.MediaGroups = {press};
        // The general public hangs on its own pointer and is not in g.Groups. Code that walks all
        // groups has to add it separately, as the support loop below and ExpectReferencesInside
        // do.
        g.GenPublic = new Group();
        g.GenPublic->Name = "General Public";
        g.GenPublic->my_GameData = &g;
        workers->Allegiance = movement;
        police->Allegiance = regime;
        press->Allegiance = regime;
        g.GenPublic->Allegiance = movement;
        // The Workers follow the Movement yet are infiltrated by the Regime, so deleting the
        // Regime must empty this list while leaving their allegiance to a surviving alliance.
        workers->InfiltratedBy = {regime};
        ann = AddCharacter(g, "Ann");
        bob = AddCharacter(g, "Bob");
        // Cid is built by hand because he belongs in SecondCharacters, while AddCharacter fills
        // the first list. His link to the model therefore has to be set here too.
        cid = new Character();
        cid->Name = "Cid";
        cid->my_GameData = &g;
        g.SecondCharacters.push_back(cid);
        // Leadership is recorded on both sides, in the character's LeaderOf and the group's
        // Leader, with membership as a third link. A store that replaces either object has to mend
        // all of them, and the tests read both directions afterwards.
        ann->SetMemberOf(workers);
        ann->LeaderOf = workers;
        workers->Leader = ann;
        bob->SetMemberOf(police);
        bob->LeaderOf = police;
        police->Leader = bob;
        cid->SetMemberOf(press);
        ann->Allegiance = movement;
        bob->Allegiance = regime;
        cid->Allegiance = movement;
        movement->Leader = ann;
        regime->Leader = bob;
        // This gives an alliance a reference to a character of the second list, so a lookup
        // confined to g.Characters would not be enough to check it.
        regime->MostRecentlyKilled = cid;
        movement->MemberGroups = {workers};
        regime->MemberGroups = {police, press};
        // Characters of both lists get current and starting sets alike, two of each with the
        // default alliances, because a store has to keep both lists in step with the alliances.
        for (Character* c : {ann, bob, cid}) {
            GiveSets(c->SupportSets, g);
            GiveSets(c->StartingSupportSets, g);
        }
        for (Group* grp : {workers, police, press, g.GenPublic}) {
            GiveSets(grp->SupportSets, g);
            GiveSets(grp->StartingSupportSets, g);
        }
        hall = AddBuilding(g, "Hall", "Capital");
        hall->DisruptingAlliance = movement;
        // Hall holds two groups and Bridge one, so deleting the Workers must shorten Hall's list
        // to the Police and leave Bridge with the Press alone.
        hall->PresentGroups = {workers, police};
        workers->Buildings = {hall};
        police->Buildings = {hall};
        bridge = AddFeature(g, "Bridge");
        bridge->DisruptingAlliance = regime;
        bridge->PresentGroups = {press};
        press->Buildings = {bridge};
        city = plotforge_fixture::AddCity(g, "Capital", "capital.cty", 7);
        // Regime and Movement are spread over the places on purpose: Hall, the city and North
        // refer to the Movement, Bridge and East to the Regime. Deleting one alliance then shows
        // both outcomes, a cleared reference and one moved to the replacement object.
        city->DisruptingAlliance = movement;
        hood = AddNeighbourhood(g, "North", "Capital");
        hood->GraffitiedBy = movement;
        GiveSets(hood->SupportSets, g);
        region = AddRegion(g, "East");
        region->GraffitiedBy = regime;
        GiveSets(region->SupportSets, g);
        g.ActiveAlliance = movement;
        // One tactic object is reached through two fields of Ann, the current one and the
        // completed list, while Bob's queue holds a separate one. Clearing tactics thus meets a
        // shared object as well as an unshared one.
        auto* march = new Tactic_Lockout;
        ann->CurrentTactic = march;
        ann->CompletedTactics = {march};
        bob->TacticQueue.push_back(new Tactic_Funeral);
        g.RegimeAI = new AIController();
        // A half-built tactic aimed at the Police is one more pointer into the group list. After a
        // store it is expected to be null, even where the Police themselves survive.
        g.TacticUnderConstruction.targetGroup = police;
    }
};

// Compares addresses and does not read through p, so a pointer to an object that a store has
// already replaced gives a plain false and a readable test failure.
template <class T>
bool Holds(const std::vector<T*>& list, const void* p)
{
    return std::find(list.begin(), list.end(), p) != list.end();
}

// Every reference the model holds points into the model's own lists.
void ExpectReferencesInside(const GameData& g, const std::string& what)
{
    // A null reference passes, since many holders may have none; anything else must be the address
    // of an alliance now in the model. An object with the right name but outside the list fails.
    // The holder text tells which link broke.
    auto alliance = [&](const PoliticalOrg* a, const char* holder) {
        EXPECT_TRUE(!a || Holds(g.PoliticalOrgs, a)) << what << ": " << holder;
    };
    // The general public is added to a copy of the list because it has an allegiance and support
    // sets like the others, and a reference to it counts as inside the model.
    std::vector<Group*> groups = g.Groups;
    if (g.GenPublic)
        groups.push_back(g.GenPublic);
    // Both character lists are joined, since a leader or a most recently killed character may
    // stand in either; in Scene the killed one is Cid, from the second.
    std::vector<Character*> characters = g.Characters;
    characters.insert(characters.end(), g.SecondCharacters.begin(), g.SecondCharacters.end());
    auto group = [&](const Group* grp, const char* holder) {
        EXPECT_TRUE(!grp || Holds(groups, grp)) << what << ": " << holder;
    };
    auto character = [&](const Character* c, const char* holder) {
        EXPECT_TRUE(!c || Holds(characters, c)) << what << ": " << holder;
    };
    // Support sets are checked by name lookup, not by address. After Regime becomes Junta, a set
    // still labelled Regime finds no alliance and fails here.
    auto sets = [&](const std::vector<SupportSet*>& list, const char* holder) {
        for (const SupportSet* s : list)
            EXPECT_NE(g.FindPoliticalOrg(s->Alliance), nullptr) << what << ": " << holder << " " << s->Alliance;
    };
    alliance(g.ActiveAlliance, "active");
    for (const PoliticalOrg* a : g.PoliticalOrgs) {
        character(a->Leader, "leader");
        character(a->MostRecentlyKilled, "killed");
        for (const Group* m : a->MemberGroups)
            group(m, "member group");
    }
    for (const Group* grp : groups) {
        alliance(grp->Allegiance, "group allegiance");
        character(grp->Leader, "group leader");
        for (const PoliticalOrg* a : grp->InfiltratedBy)
            alliance(a, "infiltrator");
        sets(grp->SupportSets, "group support");
        sets(grp->StartingSupportSets, "group starting support");
    }
    for (const Character* c : characters) {
        alliance(c->Allegiance, "character allegiance");
        group(c->MemberOf, "member of");
        group(c->LeaderOf, "leader of");
        sets(c->SupportSets, "character support");
        sets(c->StartingSupportSets, "character starting support");
        // Tactics are expected to be gone altogether, whichever of the three actor dialogs was
        // stored. This makes the function fit for use after a store and not on a freshly built
        // Scene, where Ann and Bob still have theirs.
        EXPECT_EQ(c->CurrentTactic, nullptr) << what;
        EXPECT_TRUE(c->TacticQueue.empty()) << what;
        EXPECT_TRUE(c->CompletedTactics.empty()) << what;
    }
    for (const Group* m : g.MediaGroups) {
        group(m, "media");
        // The media list must agree with the groups' categories as well as point into the model,
        // because a changed category changes who belongs in it.
        EXPECT_EQ(m->Category, 9) << what;
    }
    // National map features are joined to the buildings, as both carry a disrupting alliance and
    // present groups through the same base type.
    std::vector<Building*> buildings = g.Buildings;
    buildings.insert(buildings.end(), g.MapFeatures.begin(), g.MapFeatures.end());
    for (const Building* b : buildings) {
        alliance(b->DisruptingAlliance, "building");
        for (const Group* p : b->PresentGroups)
            group(p, "present group");
    }
    for (const CityData* c : g.Cities)
        alliance(c->DisruptingAlliance, "city");
    for (const Neighborhood* n : g.Neighborhoods) {
        alliance(n->GraffitiedBy, "graffiti");
        sets(n->SupportSets, "neighbourhood support");
    }
    for (const Region* r : g.Regions) {
        alliance(r->GraffitiedBy, "graffiti");
        sets(r->SupportSets, "region support");
    }
    // The regime AI stays, tied to nothing the store freed.
    if (g.RegimeAI) {
        EXPECT_EQ(g.RegimeAI->taskedCharacter, nullptr) << what;
        if (g.RegimeAI->my_Regime)
            alliance(g.RegimeAI->my_Regime, "regime AI");
    }
    // This is checked whether or not the targeted group survived: the store drops the target and
    // does not move it to the new group object.
    EXPECT_EQ(g.TacticUnderConstruction.targetGroup, nullptr) << what;
}

// Saves the scenario and reads it back; the sanitizers watch both.
void ExpectSavesAndReloads(StartedEditor& e, const std::string& what)
{
    // Writes the model into the test's own scenario folder and loads it through a second GameData,
    // then compares the sizes of three lists. An ASSERT that fails in here leaves this helper, and
    // the calling test goes on.
    GameData& g = e.Model();
    g.sScenPath = e.folder.ScenarioDir();
    const std::string path = e.folder.ScenarioDir() + "Stored.scn";
    ASSERT_TRUE(e.doc->SaveScenario("Stored.scn", e.folder.ScenarioDir())) << what;
    GameData reader;
    // The data root is shared by all GameData objects and is set before the load, so that the
    // reader looks in the test's game folder.
    GameData::SetDataRoot(e.folder.game);
    GameData* back = reader.LoadGame(path, 0);
    ASSERT_NE(back, nullptr) << what;
    std::unique_ptr<GameData> owned;
    // LoadGame may hand back the reader itself or another object. Only the second kind is taken
    // into the unique_ptr; owning the reader, which is on the stack, would delete it twice.
    if (back != &reader)
        owned.reset(back);
    EXPECT_EQ(back->PoliticalOrgs.size(), g.PoliticalOrgs.size()) << what;
    EXPECT_EQ(back->Groups.size(), g.Groups.size()) << what;
    EXPECT_EQ(back->Characters.size(), g.Characters.size()) << what;
    // The current game is shared state, so it is pointed at the editor's model again before the
    // reader and any loaded object are destroyed on return.
    GameData::SetCurrent(&g);
}

// Gives a borrowed pointer to the working copy in a slot; the dialog keeps the ownership. Use it
// inside the modal callback, while the dialog exists.
PoliticalOrg* Slot(CAlliancesDlg& d, int i) { return d.m_slots[i].get(); }

// --- Buttons

struct ButtonCase {
    int button;
    UINT dialog;
};

class PlotforgeOpenerButtons : public ::testing::TestWithParam<ButtonCase> {};

// The callback is set up before the click, because the dialog runs and closes within Click. Each
// cast picks out the checks for one kind of dialog, and a dialog that fits none of them is still
// checked for opening and for leaving the document unmodified.
TEST_P(PlotforgeOpenerButtons, EachButtonOpensItsDialogWithAnEmptyRequest)
{
    const ButtonCase& c = GetParam();
    StartedEditor e("open-button");
    ASSERT_NE(e.view, nullptr);
    bool ran = false;
    e.ui.OnModal(int(c.dialog), [&](CWnd& w) {
        ran = true;
        // The base class covers the request fields and policy table that the actor dialogs share;
        // the casts to the groups and characters dialogs further down add the request code those
        // two have as well.
        if (auto* d = dynamic_cast<CActorDialogBase*>(&w)) {
            EXPECT_EQ(d->m_requestName, "");
            EXPECT_EQ(d->m_requestPolicy, "");
            EXPECT_TRUE(d->m_policyTable.m_bActorMode);
            EXPECT_EQ(d->m_policyTable.m_names.size(), 37u);
        }
        if (auto* d = dynamic_cast<CGroupsDlg*>(&w)) {
            EXPECT_EQ(d->m_requestCode, 0);
        }
        if (auto* d = dynamic_cast<CCharactersDlg*>(&w)) {
            EXPECT_EQ(d->m_requestCode, 0);
        }
        if (auto* d = dynamic_cast<CDemographicsDlg*>(&w)) {
            // The two strings are joined so that one comparison covers both: the result is empty
            // only if name and city are both empty.
            EXPECT_EQ(d->m_requestName + d->m_requestCity, "");
        }
        if (auto* d = dynamic_cast<CMapFeaturesDlg*>(&w)) {
            EXPECT_EQ(d->m_requestName + d->m_requestCity, "");
        }
        if (auto* d = dynamic_cast<CObjectivesDlg*>(&w)) {
            EXPECT_EQ(d->m_requestName, "");
        }
        e.ui.Cancel(w);
    });
    // Enabled by hand so that the City Maps case does not depend on the state in which the started
    // editor leaves this button. It is done for every case and does not matter to the others.
    e.view->GetDlgItem(kCityMapsButton)->EnableWindow(TRUE);
    e.ui.Click(e.Item(c.button));
    EXPECT_TRUE(ran);
    EXPECT_FALSE(e.doc->IsModified());
}

INSTANTIATE_TEST_SUITE_P(Cases, PlotforgeOpenerButtons,
                         ::testing::Values(ButtonCase{kBackgroundGoalButton, kBackgroundGoalDialog},
                                           ButtonCase{kDemographicsButton, kDemographicsDialog},
                                           ButtonCase{kMapFeaturesButton, kMapFeaturesDialog},
                                           ButtonCase{kCityMapsButton, kCityMapsDialog},
                                           ButtonCase{kCulturalAttitudesButton, kCulturalAttitudesDialog},
                                           ButtonCase{kTacticsButton, kTacticsDialog},
                                           ButtonCase{kObjectivesButton, kObjectivesDialog},
                                           ButtonCase{kAlliancesButton, kAlliancesDialog},
                                           ButtonCase{kGroupsButton, kGroupsDialog},
                                           ButtonCase{kCharactersButton, kCharactersDialog}));

// --- Alliances

TEST(PlotforgeOpeners, AllianceSlotsFillUpToFour)
{
    // The model starts with two alliances, so these give 2, 4 and 5. The dialog has four slots:
    // with 2 the last two are spare, with 4 all are taken, and with 5 one alliance has no slot.
    for (int extra : {0, 2, 3}) {
        StartedEditor e("open-slots");
        ASSERT_NE(e.view, nullptr);
        GameData& g = e.Model();
        for (int i = 0; i < extra; ++i)
            AddAlliance(g, "Extra " + std::to_string(i));
        e.ui.OnModal(int(kAlliancesDialog), [&](CWnd& w) {
            auto& d = dynamic_cast<CAlliancesDlg&>(w);
            const int count = 2 + extra;
            for (int slot = 0; slot < 4; ++slot) {
                ASSERT_NE(Slot(d, slot), nullptr);
                // With no extra alliance, slots 0 and 1 are in use and slots 2 and 3 hold
                // ready-made spares named Alliance 3 and Alliance 4. With three extra the count is
                // 5, so all four slots test as in use.
                EXPECT_EQ(d.m_inUse[slot], slot < count) << extra << " " << slot;
                if (slot >= count)
                    EXPECT_EQ(Slot(d, slot)->Name, "Alliance " + std::to_string(slot + 1));
                else
                    EXPECT_EQ(Slot(d, slot)->Name, g.PoliticalOrgs[size_t(slot)]->Name);
            }
            e.ui.Cancel(w);
        });
        e.ui.Click(e.Item(kAlliancesButton));
        // Alliances past the fourth stay after a store.
        if (extra == 3) {
            // The address is kept, not the name, to show that the very same object is put back
            // behind the four stored ones; alliances that do have a slot are replaced by new
            // objects.
            PoliticalOrg* fifth = g.PoliticalOrgs[4];
            e.ui.OnModal(int(kAlliancesDialog), [&](CWnd& w) { e.ui.Ok(w); });
            e.ui.Click(e.Item(kAlliancesButton));
            ASSERT_EQ(g.PoliticalOrgs.size(), 5u);
            EXPECT_EQ(g.PoliticalOrgs[4], fifth);
        }
    }
}

// Each dialog's working copies are edited and then cancelled. Comparing whole vectors of pointers
// shows that no object was replaced or moved, and the names show that the edits went to copies and
// not to the model.
TEST(PlotforgeOpeners, CancelLeavesModelWorklistAndFlag)
{
    StartedEditor e("open-cancel");
    ASSERT_NE(e.view, nullptr);
    GameData& g = e.Model();
    Scene s(g);
    // This entry names the Movement, which the cancelled dialog renames, so a store run by mistake
    // would have something to change in the worklist.
    e.doc->WorklistEntries().Add({6, editor::CustomPolicyText(6, "Custom", "Movement"), "", "Movement", "Custom"});
    const std::vector<PoliticalOrg*> alliances = g.PoliticalOrgs;
    const std::vector<Group*> groups = g.Groups;
    const std::vector<Character*> characters = g.Characters;
    const size_t entries = e.doc->WorklistEntries().Size();
    e.ui.OnModal(int(kAlliancesDialog), [&](CWnd& w) {
        auto& d = dynamic_cast<CAlliancesDlg&>(w);
        Slot(d, 1)->Name = "Changed";
        d.m_inUse[0] = false;
        // The dialog is even told that it was modified, so that the Cancel answer alone is what
        // keeps the rename and the dropped slot out of the model.
        d.m_bModified = true;
        e.ui.Cancel(w);
    });
    e.ui.OnModal(int(kGroupsDialog), [&](CWnd& w) {
        dynamic_cast<CGroupsDlg&>(w).m_groups[0]->m_inUse = false;
        e.ui.Cancel(w);
    });
    e.ui.OnModal(int(kCharactersDialog), [&](CWnd& w) {
        dynamic_cast<CCharactersDlg&>(w).m_characters[0]->Name = "Zed";
        e.ui.Cancel(w);
    });
    for (int button : {kAlliancesButton, kGroupsButton, kCharactersButton})
        e.ui.Click(e.Item(button));
    EXPECT_EQ(g.PoliticalOrgs, alliances);
    EXPECT_EQ(g.PoliticalOrgs[1]->Name, "Movement");
    EXPECT_EQ(g.Groups, groups);
    EXPECT_EQ(g.Characters, characters);
    EXPECT_EQ(g.Characters[0]->Name, "Ann");
    EXPECT_EQ(e.doc->WorklistEntries().Size(), entries);
    EXPECT_FALSE(e.doc->IsModified());
    EXPECT_NE(g.RegimeAI, nullptr);
}

// OK rebuilds a list even when nothing was edited, so the test expects new addresses with the same
// content and an unmodified document. References are checked after each store, because each one
// replaces a different list while the other two still point at it.
TEST(PlotforgeOpeners, OkWithoutChangeRewritesTheListsAndMarksNothing)
{
    StartedEditor e("open-ok");
    ASSERT_NE(e.view, nullptr);
    GameData& g = e.Model();
    Scene s(g);
    for (UINT dialog : {kAlliancesDialog, kGroupsDialog, kCharactersDialog})
        e.ui.OnModal(int(dialog), [&](CWnd& w) { e.ui.Ok(w); });
    e.ui.Click(e.Item(kAlliancesButton));
    // The old pointer is only compared here. After the store s.regime no longer stands for an
    // alliance of the model and must not be read.
    EXPECT_NE(g.PoliticalOrgs[0], s.regime);
    EXPECT_EQ(g.PoliticalOrgs[0]->Name, "Regime");
    ExpectReferencesInside(g, "alliances");
    e.ui.Click(e.Item(kGroupsButton));
    EXPECT_NE(g.Groups[0], s.workers);
    ASSERT_NE(g.GenPublic, nullptr);
    ExpectReferencesInside(g, "groups");
    e.ui.Click(e.Item(kCharactersButton));
    EXPECT_NE(g.Characters[0], s.ann);
    ExpectReferencesInside(g, "characters");
    EXPECT_FALSE(e.doc->IsModified());
    EXPECT_EQ(e.Text(kAllianceCount), "2 alliances exist");
    // Workers, Police and Press make three; the general public is not counted. The group count is
    // padded to two digits, unlike the alliance count.
    EXPECT_EQ(e.Text(kGroupCount), "03 groups exist");
    // The kept references survive: leaders, members, the media list.
    EXPECT_EQ(g.PoliticalOrgs[1]->Leader, g.Characters[0]);
    // The leader keeps the lock the scenario gave it.
    EXPECT_FALSE(g.PoliticalOrgs[0]->Leader->lockAllegiance);
    EXPECT_EQ(g.Characters[0]->MemberOf, g.Groups[0]);
    EXPECT_EQ(g.Groups[0]->Leader, g.Characters[0]);
    // Press is the third group, so the media list must hold the new object at index 2 and not the
    // one the Scene put there.
    EXPECT_EQ(g.MediaGroups, std::vector<Group*>{g.Groups[2]});
    EXPECT_EQ(g.Buildings[0]->PresentGroups, (std::vector<Group*>{g.Groups[0], g.Groups[1]}));
    ASSERT_EQ(g.SecondCharacters.size(), 1u);
    EXPECT_EQ(g.SecondCharacters[0]->Name, "Cid");
    ExpectSavesAndReloads(e, "unchanged");
}

TEST(PlotforgeOpeners, RenamedAlliancesCarryTheirNamesEverywhere)
{
    StartedEditor e("open-rename");
    ASSERT_NE(e.view, nullptr);
    GameData& g = e.Model();
    Scene s(g);
    editor::Worklist& list = e.doc->WorklistEntries();
    // Entries made at start-up are cleared so that the positions are known: the policy entry sits
    // at index 1, between two others, and must still be there after the rename.
    list.Clear();
    list.Add({5, "before", "", "", ""});
    list.Add({6, editor::CustomPolicyText(6, "Custom", "Movement"), "", "Movement", "Custom"});
    list.Add({7, "after", "", "", ""});
    e.ui.OnModal(int(kAlliancesDialog), [&](CWnd& w) {
        auto& d = dynamic_cast<CAlliancesDlg&>(w);
        // The trailing blanks are deliberate. The store trims alliance names, so the model and
        // every support set must end up with plain Junta.
        Slot(d, 0)->Name = "Junta  ";
        Slot(d, 1)->Name = "Uprising";
        d.m_bModified = true;
        e.ui.Ok(w);
    });
    e.ui.Click(e.Item(kAlliancesButton));
    EXPECT_TRUE(e.doc->IsModified());
    // The model also keeps the names of the two main alliances as text. They must follow the
    // rename, or GetRegimeOrg would have no alliance to match the old name.
    EXPECT_EQ(g.RegimeName, "Junta");
    EXPECT_EQ(g.MovementName, "Uprising");
    EXPECT_EQ(g.GetRegimeOrg(), g.PoliticalOrgs[0]);
    // A minimum and not an exact size, since the store may add entries of its own. The loop then
    // requires every entry of kind 6 to be at index 1 with the new name, which also rules out a
    // second one being appended beside the old.
    ASSERT_GE(list.Size(), 3u);
    bool found = false;
    for (size_t i = 0; i < list.Size(); ++i)
        if (list.Entries()[i].kind == 6) {
            EXPECT_EQ(list.Entries()[i].text, editor::CustomPolicyText(6, "Custom", "Uprising"));
            EXPECT_EQ(i, 1u);
            found = true;
        }
    EXPECT_TRUE(found);
    // One set of each kind of holder is sampled: a character, a neighbourhood, a region and the
    // general public's starting sets. Index 0 was the Regime and index 1 the Movement when
    // GiveSets filled them.
    EXPECT_EQ(g.Characters[0]->SupportSets[1]->Alliance, "Uprising");
    EXPECT_EQ(g.Neighborhoods[0]->SupportSets[0]->Alliance, "Junta");
    EXPECT_EQ(g.Regions[0]->SupportSets[1]->Alliance, "Uprising");
    EXPECT_EQ(g.GenPublic->StartingSupportSets[0]->Alliance, "Junta");
    // The leader keeps the lock the scenario gave it.
    EXPECT_FALSE(g.PoliticalOrgs[0]->Leader->lockAllegiance);
    ExpectReferencesInside(g, "renamed");
    ExpectSavesAndReloads(e, "renamed");
}

// Slots 0, 1 and 2 start as Regime, Movement and a spare; dropping 0 and taking 2 leaves Movement
// and Party. The Movement thus slides from index 1 to index 0, so links matched by old position
// would end up at the wrong alliance.
TEST(PlotforgeOpeners, AddingOneAllianceWhileDeletingAnotherGivesEveryHolderItsSet)
{
    StartedEditor e("open-add");
    ASSERT_NE(e.view, nullptr);
    GameData& g = e.Model();
    Scene s(g);
    auto* national = new model::GameNationalMap();
    // Features on the national map carry their own pointer to a disrupting alliance, apart from
    // g.MapFeatures. One points at the alliance that goes and one at the one that stays, to show
    // both the clearing and the repointing.
    InteractiveMapFeature* cutByRegime = national->Map().AddCustomFeature("Pass", 10, 10);
    InteractiveMapFeature* cutByMovement = national->Map().AddCustomFeature("Ford", 50, 10);
    cutByRegime->m_disruptedBy = s.regime;
    cutByMovement->m_disruptedBy = s.movement;
    g.SetNationalMap(national);
    e.ui.OnModal(int(kAlliancesDialog), [&](CWnd& w) {
        auto& d = dynamic_cast<CAlliancesDlg&>(w);
        d.m_inUse[0] = false;  // the regime goes
        d.m_inUse[2] = true;   // a new one comes
        Slot(d, 2)->Name = "Party";
        // The deletion is given in two ways, as a slot no longer in use and as the name the
        // alliance had, the way the deleting test below does it too.
        d.m_deletedNames = {"Regime"};
        e.ui.Ok(w);
    });
    e.ui.Click(e.Item(kAlliancesButton));
    ASSERT_EQ(g.PoliticalOrgs.size(), 2u);
    EXPECT_EQ(g.PoliticalOrgs[0]->Name, "Movement");
    EXPECT_EQ(g.PoliticalOrgs[1]->Name, "Party");
    EXPECT_EQ(g.ActiveAlliance, g.PoliticalOrgs[0]);
    // The sets must match the new alliances in number and order, for characters of both lists: the
    // Regime's set is gone, the Movement's has moved to index 0 and a new one for Party follows
    // it.
    for (Character* c : {g.Characters[0], g.Characters[1], g.SecondCharacters[0]}) {
        std::vector<std::string> names;
        for (const SupportSet* set : c->SupportSets)
            names.push_back(set->Alliance);
        EXPECT_EQ(names, (std::vector<std::string>{"Movement", "Party"})) << c->Name;
        EXPECT_EQ(c->StartingSupportSets.size(), 2u) << c->Name;
    }
    for (Group* grp : {g.Groups[0], g.Groups[1], g.GenPublic}) {
        ASSERT_EQ(grp->SupportSets.size(), 2u) << grp->Name;
        EXPECT_EQ(grp->SupportSets[1]->Alliance, "Party") << grp->Name;
    }
    // Bob followed the regime: he and his group now follow the new party,
    // whose policies (all at the middle, as theirs) win their whole support.
    ASSERT_NE(g.Characters[1]->Allegiance, nullptr);
    ASSERT_NE(g.Groups[1]->Allegiance, nullptr);
    EXPECT_EQ(g.Characters[1]->Allegiance->Name, "Party");
    EXPECT_EQ(g.Groups[1]->Allegiance->Name, "Party");
    // Each group that followed the party is one of its member groups.
    for (const Group* grp : g.Groups)
        if (grp->Allegiance)
            EXPECT_EQ(std::count(grp->Allegiance->MemberGroups.begin(), grp->Allegiance->MemberGroups.end(), grp), 1)
                << grp->Name;
    // A list of alliances loses the deleted one altogether, while single references to it, as on
    // Bridge and East, become null. Hall and the city referred to the Movement and must now point
    // at its new object.
    EXPECT_TRUE(g.Groups[0]->InfiltratedBy.empty());
    EXPECT_EQ(g.MapFeatures[0]->DisruptingAlliance, nullptr);
    EXPECT_EQ(g.Regions[0]->GraffitiedBy, nullptr);
    EXPECT_EQ(g.Buildings[0]->DisruptingAlliance, g.PoliticalOrgs[0]);
    EXPECT_EQ(g.Cities[0]->DisruptingAlliance, g.PoliticalOrgs[0]);
    // Both features are read while their map is still attached to the model, so these checks have
    // to come before the map is taken off below.
    EXPECT_EQ(cutByRegime->m_disruptedBy, nullptr);
    EXPECT_EQ(cutByMovement->m_disruptedBy, g.PoliticalOrgs[0]);
    // The made-up map names none of the scene's places: saving would drop them.
    g.SetNationalMap(nullptr);
    ExpectReferencesInside(g, "added and deleted");
    ExpectSavesAndReloads(e, "added and deleted");
}

// --- Groups

// Deleting an alliance works out no support again (nothing it came from
// changed), and a holder that followed it follows the one it supports most.
TEST(PlotforgeOpeners, AHolderWhoseAllianceIsDeletedFollowsTheOneItSupports)
{
    StartedEditor e("open-delete");
    ASSERT_NE(e.view, nullptr);
    GameData& g = e.Model();
    Scene s(g);
    // Set 1 is the Movement's, as GiveSets follows the order of the alliances. Raising it for Bob
    // alone gives him an alliance to turn to, while the Police, whose sets are untouched, end up
    // with none although they too followed the Regime.
    s.bob->SupportSets.at(1)->SetSupport(1, 8.0f);  // Bob's legitimacy for the movement
    e.ui.OnModal(int(kAlliancesDialog), [&](CWnd& w) {
        auto& d = dynamic_cast<CAlliancesDlg&>(w);
        d.m_inUse[0] = false;  // the regime goes
        d.m_deletedNames = {"Regime"};
        e.ui.Ok(w);
    });
    e.ui.Click(e.Item(kAlliancesButton));
    ASSERT_EQ(g.PoliticalOrgs.size(), 1u);
    // Bob and the Police can still be reached through the Scene, because storing the alliances
    // replaces neither characters nor groups. The alliance itself has to be read from the model
    // again.
    EXPECT_EQ(s.bob->Allegiance, g.PoliticalOrgs[0]);
    EXPECT_EQ(s.police->Allegiance, nullptr);  // its support stays below following
    for (const Character* c : {s.ann, s.bob, s.cid}) {
        ASSERT_EQ(c->SupportSets.size(), 1u) << c->Name;
        // This is the value GiveSets wrote. Finding it unchanged in the one remaining set shows
        // that the deletion removed a set and recalculated nothing.
        EXPECT_EQ(c->SupportSets[0]->Ideology, 3.0f) << c->Name;
    }
}

TEST(PlotforgeOpeners, TheGeneralPublicCopyAndItsIdentifier)
{
    StartedEditor e("open-public");
    ASSERT_NE(e.view, nullptr);
    GameData& g = e.Model();
    AddGroup(g, "Workers", 1);
    AddGroup(g, "Farmers", 2);
    // Without a general public the dialog gets a new one marked -1, which
    // is not stored.
    e.ui.OnModal(int(kGroupsDialog), [&](CWnd& w) {
        auto& d = dynamic_cast<CGroupsDlg&>(w);
        // Two groups, then the template for a new one, then the general public: 2 + 1 + 1 = 4. The
        // last two positions therefore move with the number of groups.
        ASSERT_EQ(d.m_groups.size(), 4u);
        EXPECT_TRUE(d.m_groups[2]->m_template);
        // The template comes with one support set for each of the two default alliances, so that a
        // group made from it is complete from the start.
        EXPECT_EQ(d.m_groups[2]->SupportSets.size(), 2u);
        EXPECT_EQ(d.m_groups[3]->Name, "General Public");
        EXPECT_EQ(d.m_groups[3]->m_workingIndex, -1);
        e.ui.Ok(w);
    });
    e.ui.Click(e.Item(kGroupsButton));
    EXPECT_EQ(g.GenPublic, nullptr);
    EXPECT_EQ(g.Groups.size(), 2u);

    g.GenPublic = new Group();
    g.GenPublic->Name = "General Public";
    // An arbitrary value that is looked for after the store, to show that the general public's
    // members pass through the working copy and back.
    g.GenPublic->Fear = 4;
    e.ui.OnModal(int(kGroupsDialog), [&](CWnd& w) {
        auto& d = dynamic_cast<CGroupsDlg&>(w);
        ASSERT_EQ(d.m_groups.size(), 4u);
        EXPECT_EQ(d.m_groups[3]->m_workingIndex, 3);  // the groups + 1
        // Workers had category 1. Changing it to 9 is enough to bring the group into the media
        // list, because the store derives that list from the categories.
        d.m_groups[0]->Category = 9;
        e.ui.Ok(w);
    });
    e.ui.Click(e.Item(kGroupsButton));
    ASSERT_NE(g.GenPublic, nullptr);
    EXPECT_EQ(g.GenPublic->Fear, 4);
    EXPECT_EQ(g.MediaGroups, std::vector<Group*>{g.Groups[0]});
}

// Workers are deleted and Police renamed in one store, so Police move from index 1 to 0 and Press
// from 2 to 1. Every holder has to drop the first, find the second under its new name and take the
// new address of the third.
TEST(PlotforgeOpeners, StoredGroupsKeepTheirHoldersAndDropTheDeleted)
{
    StartedEditor e("open-groups");
    ASSERT_NE(e.view, nullptr);
    GameData& g = e.Model();
    Scene s(g);
    e.doc->WorklistEntries().Add({7, editor::CustomPolicyText(7, "Custom", "Police"), "", "Police", "Custom"});
    e.ui.OnModal(int(kGroupsDialog), [&](CWnd& w) {
        auto& d = dynamic_cast<CGroupsDlg&>(w);
        d.m_groups[0]->m_inUse = false;  // Workers go
        d.m_groups[1]->Name = "Gendarmes";
        e.ui.Ok(w);
    });
    e.ui.Click(e.Item(kGroupsButton));
    ASSERT_EQ(g.Groups.size(), 2u);
    Group* gendarmes = g.Groups[0];
    EXPECT_EQ(gendarmes->Name, "Gendarmes");
    // Ann belonged to the deleted group and led it; both links must be cleared, while Bob's two
    // links move to the renamed group.
    EXPECT_EQ(g.Characters[0]->MemberOf, nullptr);
    EXPECT_EQ(g.Characters[0]->LeaderOf, nullptr);
    EXPECT_EQ(g.Characters[1]->MemberOf, gendarmes);
    EXPECT_EQ(g.Characters[1]->LeaderOf, gendarmes);
    // The Regime's members were Police and Press and stay in that order as new objects. The
    // Movement had the Workers alone, so its list becomes empty.
    EXPECT_EQ(g.PoliticalOrgs[0]->MemberGroups, (std::vector<Group*>{gendarmes, g.Groups[1]}));
    EXPECT_TRUE(g.PoliticalOrgs[1]->MemberGroups.empty());
    EXPECT_EQ(g.Buildings[0]->PresentGroups, std::vector<Group*>{gendarmes});
    EXPECT_EQ(g.MapFeatures[0]->PresentGroups, std::vector<Group*>{g.Groups[1]});
    // The entry was filed under the group's old name, so its text is rebuilt with the new one;
    // otherwise a double-click would ask for a group that is no longer there.
    EXPECT_TRUE(e.doc->WorklistEntries().Contains(editor::CustomPolicyText(7, "Custom", "Gendarmes")));
    ExpectReferencesInside(g, "groups");
    ExpectSavesAndReloads(e, "groups");
}

// --- Characters

TEST(PlotforgeOpeners, CharactersOfBothListsAndTheirLeaders)
{
    StartedEditor e("open-characters");
    ASSERT_NE(e.view, nullptr);
    GameData& g = e.Model();
    Scene s(g);
    e.ui.OnModal(int(kCharactersDialog), [&](CWnd& w) {
        auto& d = dynamic_cast<CCharactersDlg&>(w);
        // Ann and Bob from the first list, Cid from the second and the template for a new
        // character make 4. The working index runs on across both lists, which gives Cid 2, and
        // m_secondList remembers which list he returns to.
        ASSERT_EQ(d.m_characters.size(), 4u);
        EXPECT_EQ(d.m_characters[2]->Name, "Cid");
        EXPECT_EQ(d.m_characters[2]->m_workingIndex, 2);
        EXPECT_TRUE(d.m_characters[2]->m_secondList);
        EXPECT_TRUE(d.m_characters[3]->m_template);
        d.m_characters[0]->m_inUse = false;  // Ann goes: the movement's and the workers' leader
        d.m_characters[1]->Name = "Bobby ";
        e.ui.Ok(w);
    });
    e.ui.Click(e.Item(kCharactersButton));
    ASSERT_EQ(g.Characters.size(), 1u);
    ASSERT_EQ(g.SecondCharacters.size(), 1u);
    EXPECT_EQ(g.Characters[0]->Name, "Bobby ");  // no trimming for characters
    // Ann led the Movement and the Workers, so both lose their leader. Bob moves from index 1 to
    // 0, and the Regime and the Police must follow him to his new object.
    EXPECT_EQ(g.PoliticalOrgs[1]->Leader, nullptr);
    EXPECT_EQ(g.PoliticalOrgs[0]->Leader, g.Characters[0]);
    // The link to the most recently killed character is empty after the store although Cid, whom
    // it named, is still in the second list.
    EXPECT_EQ(g.PoliticalOrgs[0]->MostRecentlyKilled, nullptr);
    EXPECT_EQ(g.Groups[0]->Leader, nullptr);
    EXPECT_EQ(g.Groups[1]->Leader, g.Characters[0]);
    ExpectReferencesInside(g, "characters");
    ExpectSavesAndReloads(e, "characters");
}

// --- The other openers

TEST(PlotforgeOpeners, ObjectivesKeepEveryMemberAndPhasesFollow)
{
    StartedEditor e("open-objectives");
    ASSERT_NE(e.view, nullptr);
    GameData& g = e.Model();
    // Members of several types are filled in, among them some that the dialog may not show, so
    // that a copy which forgets one on the way in or out is noticed after the store.
    auto* o = new Objective();
    o->DescriptionText = "Hold the square";
    o->ScriptFilename = "square.lua";
    o->CompletedMessage = "Held";
    o->phase = 2;
    o->selected = true;
    g.Objectives.push_back(o);
    auto* v = new VictoryCondition();
    v->DescriptionText = "Win";
    v->SuccessText = "Won";
    v->playerPriority = 3;
    g.VictoryConditions.push_back(v);
    // The phase refers to the objective by pointer. The phase object itself stays where it is, but
    // its list has to be moved to the objective that the store puts in the model.
    auto* phase = new Phase();
    phase->m_objectives = {o};
    g.Phases.push_back(phase);
    e.ui.OnModal(int(kObjectivesDialog), [&](CWnd& w) {
        auto& d = dynamic_cast<CObjectivesDlg&>(w);
        // The dialog shows objectives and victory conditions in one list, objectives first, and
        // m_isObjective decides to which of the two model lists an entry goes back.
        ASSERT_EQ(d.m_entries.size(), 2u);
        EXPECT_TRUE(d.m_entries[0]->m_isObjective);
        EXPECT_EQ(d.m_entries[0]->CompletedMessage, "Held");
        EXPECT_FALSE(d.m_entries[1]->m_isObjective);
        e.ui.Ok(w);
    });
    e.ui.Click(e.Item(kObjectivesButton));
    ASSERT_EQ(g.Objectives.size(), 1u);
    ASSERT_EQ(g.VictoryConditions.size(), 1u);
    EXPECT_EQ(g.Objectives[0]->CompletedMessage, "Held");
    EXPECT_EQ(g.Objectives[0]->phase, 2);
    EXPECT_TRUE(g.Objectives[0]->selected);
    EXPECT_EQ(g.VictoryConditions[0]->SuccessText, "Won");
    EXPECT_EQ(g.VictoryConditions[0]->playerPriority, 3);
    EXPECT_EQ(phase->m_objectives, std::vector<Objective*>{g.Objectives[0]});
    // The label counts objectives alone, so the victory condition stored beside it does not make
    // it 002.
    EXPECT_EQ(e.Text(kObjectiveCount), "001 objectives exist");
    // The objective was given a script file and the victory condition was not, so the store adds a
    // worklist entry for the latter.
    EXPECT_TRUE(e.doc->WorklistEntries().Contains("No Lua script selected for Win"));
}

TEST(PlotforgeOpeners, TacticsAndBackground)
{
    StartedEditor e("open-tactics");
    ASSERT_NE(e.view, nullptr);
    GameData& g = e.Model();
    g.AllowedTactics = {{"March", true}};
    e.ui.OnModal(int(kTacticsDialog), [&](CWnd& w) {
        auto& d = dynamic_cast<CTacticsDlg&>(w);
        EXPECT_EQ(d.m_allowed.size(), 1u);
        d.m_allowed["Strike"] = true;
        // The change is reported through this flag because the map is edited directly. The
        // background part below shows a dialog whose OK stores nothing when no change was
        // reported.
        d.m_bModified = true;
        e.ui.Ok(w);
    });
    e.ui.Click(e.Item(kTacticsButton));
    EXPECT_EQ(g.AllowedTactics.size(), 2u);
    EXPECT_EQ(e.Text(kTacticCount), "002 tactics exist");
    EXPECT_TRUE(e.doc->IsModified());

    // Cleared so that the last check of this test sees the flag set by the background dialog and
    // not left over from the tactics.
    e.doc->SetModifiedFlag(FALSE);
    g.pScenario->Background = "Old";
    e.ui.OnModal(int(kBackgroundGoalDialog), [&](CWnd& w) {
        auto& d = dynamic_cast<CBackgroundGoalDlg&>(w);
        EXPECT_EQ(d.GetBackground(), "Old");
        d.SetBackground("New");
        e.ui.Ok(w);  // no change reported: nothing stored
    });
    e.ui.Click(e.Item(kBackgroundGoalButton));
    EXPECT_EQ(g.pScenario->Background, "Old");
    e.ui.OnModal(int(kBackgroundGoalDialog), [&](CWnd& w) {
        // Typing into the controls, unlike SetBackground above, makes the dialog notice a change,
        // so this time OK stores both texts. As the checks below show, control 1051 is the
        // background and 1050 the goals.
        e.ui.Type(mfc::ScopedUi::Item(w, 1051), "New");
        e.ui.Type(mfc::ScopedUi::Item(w, 1050), "Freedom");
        e.ui.Ok(w);
    });
    e.ui.Click(e.Item(kBackgroundGoalButton));
    EXPECT_EQ(g.pScenario->Background, "New");
    EXPECT_EQ(g.pScenario->Goals, "Freedom");
    EXPECT_TRUE(e.doc->IsModified());
}

// An entry goes from the worklist only when the record for its place says the work was done.
// Records are matched to entries by kind and name, and for places inside a city by the city as
// well.
TEST(PlotforgeOpeners, PlaceDialogsRemoveTheEntriesTheyClosed)
{
    StartedEditor e("open-places");
    ASSERT_NE(e.view, nullptr);
    GameData& g = e.Model();
    editor::Worklist& list = e.doc->WorklistEntries();
    list.Add({0, editor::RegionDemographicsText("East"), "East", "", ""});
    list.Add({1, editor::NeighbourhoodDemographicsText("North", "Capital"), "North", "Capital", ""});
    list.Add({3, editor::MapFeatureValuesText("Bridge"), "Bridge", "", ""});
    list.Add({4, editor::CityFeatureValuesText("Hall", "Capital"), "Hall", "Capital", ""});
    e.ui.OnModal(int(kDemographicsDialog), [&](CWnd& w) {
        auto& d = dynamic_cast<CDemographicsDlg&>(w);
        d.m_records.resize(2);
        d.m_records[0].mapName = d.m_records[0].gameName = "East";
        // Only the first record is marked as entered. East's entry therefore closes, while North,
        // present in the records but not entered, keeps its own.
        d.m_records[0].entered = 1;
        d.m_records[1].kind = kDemographicNeighbourhood;
        d.m_records[1].mapName = d.m_records[1].gameName = "North";
        d.m_records[1].cityName = "Capital";
        e.ui.Ok(w);
    });
    e.ui.Click(e.Item(kDemographicsButton));
    EXPECT_FALSE(list.Contains(editor::RegionDemographicsText("East")));
    EXPECT_TRUE(list.Contains(editor::NeighbourhoodDemographicsText("North", "Capital")));

    // A national-map feature keeps the name the map finds it by, and so its
    // characters and its city keep it too.
    NationalInteractiveMapFeature* bridge = AddFeature(g, "Bridge");
    bridge->EconomicSig = 6;
    Character* ann = AddCharacter(g, "Ann");
    ann->LocationName = "Bridge";
    CityData* city = plotforge_fixture::AddCity(g, "Capital", "", 3);
    city->IMFname = "Bridge";
    e.ui.OnModal(int(kMapFeaturesDialog), [&](CWnd& w) {
        auto& d = dynamic_cast<CMapFeaturesDlg&>(w);
        // The feature is renamed both in the model and in its record while mapName stays Bridge.
        // The store must go back to the map's name, or Ann's location and the city's IMFname,
        // which hold that name as text, would no longer lead to the feature.
        bridge->Name = "Old Bridge";
        d.m_records.resize(2);
        d.m_records[0].mapName = "Bridge";
        d.m_records[0].name = "Old Bridge";
        d.m_records[0].economicSignificance = 6;
        // This mark plays the part that entered has for demographics: both records carry it, so
        // both value entries are closed.
        d.m_records[0].createdHere = 1;
        d.m_records[1].kind = kCityBuildingPlace;
        d.m_records[1].mapName = "Hall";
        d.m_records[1].name = "Hall";
        d.m_records[1].cityName = "Capital";
        d.m_records[1].createdHere = 1;
        e.ui.Ok(w);
    });
    e.ui.Click(e.Item(kMapFeaturesButton));
    EXPECT_EQ(bridge->Name, "Bridge");
    EXPECT_EQ(ann->LocationName, "Bridge");
    EXPECT_EQ(city->IMFname, "Bridge");
    // The value given in the dialog is also kept as the feature's original one; the test set
    // EconomicSig only, so the 6 here comes from the store.
    EXPECT_EQ(bridge->OriginalEconomicSig, 6);
    EXPECT_FALSE(list.Contains(editor::MapFeatureValuesText("Bridge")));
    EXPECT_FALSE(list.Contains(editor::CityFeatureValuesText("Hall", "Capital")));
}

// --- The worklist's double-click

struct Request {
    // What a dialog was asked to show when it opened. Dialog 0 means that none did, and code -1
    // stands for a dialog without a request code, so an unexpected match with a real code is ruled
    // out.
    UINT dialog = 0;
    int code = -1;
    std::string first, second;
};

struct DblClkCase {
    editor::WorklistEntry entry;
    Request expected;
};

class PlotforgeWorklistDblClk : public ::testing::TestWithParam<DblClkCase> {};

// Puts a single entry in the worklist, double-clicks it and records the request the dialog was
// opened with. If no dialog opens, got keeps its defaults and the comparison with the expected
// dialog fails.
TEST_P(PlotforgeWorklistDblClk, TheEntryOpensItsDialogAtItsObject)
{
    const DblClkCase& c = GetParam();
    StartedEditor e("dblclk");
    ASSERT_NE(e.view, nullptr);
    e.doc->WorklistEntries().Clear();
    e.doc->WorklistEntries().Add(c.entry);
    Request got;
    e.ui.OnModal(int(c.expected.dialog), [&](CWnd& w) {
        got.dialog = c.expected.dialog;
        // Each cast copies the request fields that dialog has and fills the rest with -1 or an
        // empty string. The City Maps dialog fits none of them, so its case expects the defaults.
        if (auto* d = dynamic_cast<CDemographicsDlg*>(&w))
            got = {got.dialog, -1, d->m_requestName, d->m_requestCity};
        if (auto* d = dynamic_cast<CMapFeaturesDlg*>(&w))
            got = {got.dialog, -1, d->m_requestName, d->m_requestCity};
        if (auto* d = dynamic_cast<CObjectivesDlg*>(&w))
            got = {got.dialog, -1, d->m_requestName, ""};
        if (auto* d = dynamic_cast<CAlliancesDlg*>(&w))
            got = {got.dialog, -1, d->m_requestName, d->m_requestPolicy};
        if (auto* d = dynamic_cast<CGroupsDlg*>(&w))
            got = {got.dialog, d->m_requestCode, d->m_requestName, d->m_requestPolicy};
        if (auto* d = dynamic_cast<CCharactersDlg*>(&w))
            got = {got.dialog, d->m_requestCode, d->m_requestName, d->m_requestPolicy};
        e.ui.Cancel(w);
    });
    e.ui.DoubleClickItem(e.Item(kWorklist), 0);
    EXPECT_EQ(got.dialog, c.expected.dialog) << c.entry.text;
    EXPECT_EQ(got.code, c.expected.code) << c.entry.text;
    EXPECT_EQ(got.first, c.expected.first) << c.entry.text;
    EXPECT_EQ(got.second, c.expected.second) << c.entry.text;
    // Cancelling the dialog settles nothing, so the entry must still be there.
    EXPECT_EQ(e.doc->WorklistEntries().Size(), 1u);
}

// Builds the entry's text with the editor's own text functions, so that text and fields agree as
// they do in a real worklist. The arguments are in the order of the entry's fields: object, place,
// policy.
DblClkCase Case(int32_t kind, const std::string& object, const std::string& place, const std::string& policy,
                Request expected)
{
    std::string text;
    switch (kind) {
    case 0: text = editor::RegionDemographicsText(object); break;
    case 1: text = editor::NeighbourhoodDemographicsText(object, place); break;
    case 2: text = editor::CityLayoutText(object); break;
    case 3: text = editor::MapFeatureValuesText(object); break;
    case 4: text = editor::CityFeatureValuesText(object, place); break;
    case 5: text = editor::GeneralPublicText(); break;
    // For the three custom policy kinds the holder's name travels in place and object stays empty,
    // so the expected request takes its first string from place and its second from policy.
    case 6:
    case 7:
    case 8: text = editor::CustomPolicyText(kind, policy, place); break;
    case 10:
    case 22: text = editor::CityPrefixedText(kind, object, place); break;
    case 20: text = editor::LeaderText(object, place); break;
    default: text = editor::PrefixedText(kind, object); break;
    }
    return {{kind, text, object, place, policy}, expected};
}

// The number after the dialog is the expected request code. Stay in Place has the word in within
// its own name, so it must reach the dialog whole beside its city. Kind 20 asks for the character
// in place, Ann, and not for the alliance in object. Kinds 17 and 18 share code 5, and kind 2
// passes no name at all.
INSTANTIATE_TEST_SUITE_P(
    Kinds, PlotforgeWorklistDblClk,
    ::testing::Values(
        Case(0, "East", "", "", {kDemographicsDialog, -1, "East", ""}),
        Case(1, "North", "Capital", "", {kDemographicsDialog, -1, "North", "Capital"}),
        Case(1, "Stay in Place", "Capital", "", {kDemographicsDialog, -1, "Stay in Place", "Capital"}),
        Case(2, "Capital", "", "", {kCityMapsDialog, -1, "", ""}),
        Case(3, "Bridge", "", "", {kMapFeaturesDialog, -1, "Bridge", ""}),
        Case(4, "Hall", "Capital", "", {kMapFeaturesDialog, -1, "Hall", "Capital"}),
        Case(5, "", "", "", {kGroupsDialog, 1, "", ""}),
        Case(6, "", "Movement", "Land", {kAlliancesDialog, -1, "Movement", "Land"}),
        Case(7, "", "Workers", "Land", {kGroupsDialog, 2, "Workers", "Land"}),
        Case(8, "", "Ann", "Land", {kCharactersDialog, 2, "Ann", "Land"}),
        Case(9, "Bridge", "", "", {kMapFeaturesDialog, -1, "Bridge", ""}),
        Case(10, "Hall", "Capital", "", {kMapFeaturesDialog, -1, "Hall", "Capital"}),
        Case(11, "Hold", "", "", {kObjectivesDialog, -1, "Hold", ""}),
        Case(12, "Win", "", "", {kObjectivesDialog, -1, "Win", ""}),
        Case(13, "Ann", "", "", {kCharactersDialog, 3, "Ann", ""}),
        Case(14, "Movement", "", "", {kAlliancesDialog, -1, "Movement", ""}),
        Case(15, "Ann", "", "", {kCharactersDialog, 4, "Ann", ""}),
        Case(16, "Workers", "", "", {kGroupsDialog, 4, "Workers", ""}),
        Case(17, "Ann", "", "", {kCharactersDialog, 5, "Ann", ""}),
        Case(18, "Ann", "", "", {kCharactersDialog, 5, "Ann", ""}),
        Case(19, "Workers", "", "", {kGroupsDialog, 6, "Workers", ""}),
        Case(20, "Movement", "Ann", "", {kCharactersDialog, 7, "Ann", ""}),
        Case(21, "Bridge", "", "", {kMapFeaturesDialog, -1, "Bridge", ""}),
        Case(22, "Hall", "Capital", "", {kMapFeaturesDialog, -1, "Hall", "Capital"}),
        Case(23, "Movement", "", "", {kAlliancesDialog, -1, "Movement", ""}),
        Case(24, "Workers", "", "", {kGroupsDialog, 8, "Workers", ""})));

// A line of a table read apart from its header opens the dialog of that
// table's records; a table no dialog edits is told whole.
TEST(PlotforgeWorklistTableLine, OpensItsTablesDialogOrIsToldWhole)
{
    StartedEditor e("dblclk-table");
    ASSERT_NE(e.view, nullptr);
    // The same ending is used for the entry and for the box. Only the text says which table is
    // meant, as the entry's other fields are empty, so the dialog has to be chosen from the file
    // name in it.
    const std::string tail = ", line 22: 1 cell where its header has 64; the cells are read in their order";
    const struct {
        std::string table;
        // The names in the list vary in case, groups.csv and Characters.CSV among them, because
        // the table must be recognised whatever the case of its name or extension.
        UINT dialog;  // 0: told in a box
    } cases[] = {
        {"Scenarios/Bad/groups.csv", kGroupsDialog},
        {"Scenarios/Bad/Characters.CSV", kCharactersDialog},
        {"Scenarios/Bad/Buildings.csv", kMapFeaturesDialog},
        {"Scenarios/Bad/Cities.csv", kCityMapsDialog},
        {"Scenarios/Bad/Names.csv", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table);
        e.doc->WorklistEntries().Clear();
        e.doc->WorklistEntries().Add({editor::kTableLineKind, "Table " + c.table + tail, "", "", ""});
        bool opened = false;
        // Either a dialog or a message box is scripted, not both, because the one that is not
        // scripted would fail the test if it appeared. The box is expected to repeat the entry
        // without its leading word Table.
        if (c.dialog)
            e.ui.OnModal(int(c.dialog), [&](CWnd& w) {
                opened = true;
                e.ui.Cancel(w);
            });
        else
            e.ui.AnswerMessageBox(IDOK, c.table + tail + ".\n\nNo dialog of the editor edits Names.csv; it is mended");
        e.ui.DoubleClickItem(e.Item(kWorklist), 0);
        EXPECT_EQ(opened, c.dialog != 0);
        // Neither opening the dialog nor reading the box removes the entry.
        EXPECT_EQ(e.doc->WorklistEntries().Size(), 1u);
    }
}

// The handler is called once with no line selected and then through a double-click on each entry.
// Kinds 25 and -1 lie just outside the 0 to 24 covered above, one on each side, so a lookup by
// kind must check both ends.
TEST(PlotforgeWorklistDblClkNothing, NoSelectionOrAnUnknownKindOpensNothing)
{
    StartedEditor e("dblclk-none");
    ASSERT_NE(e.view, nullptr);
    e.doc->WorklistEntries().Clear();
    e.doc->WorklistEntries().Add({25, "odd", "x", "", ""});
    e.doc->WorklistEntries().Add({-1, "negative", "x", "", ""});
    // Unscripted dialogs would fail the test.
    e.view->OnWorklistDblClk();
    e.ui.DoubleClickItem(e.Item(kWorklist), 0);
    e.ui.DoubleClickItem(e.Item(kWorklist), 1);
    EXPECT_EQ(e.doc->WorklistEntries().Size(), 2u);
}

}  // namespace
