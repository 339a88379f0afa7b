// A game built in code with one of everything the saved-game file carries,
// every record linked to the game; shared by the save-file tests, the fuzz
// seed writer and the save benchmark.
#pragma once

#include <cstdint>
#include <string>

#include "AIController.h"
#include "Building.h"
#include "Character.h"
#include "GameData.h"
#include "Group.h"
#include "NationalMapFeature.h"
#include "Neighborhood.h"
#include "Phase.h"
#include "PoliticalOrg.h"
#include "Scenario.h"
#include "StringTable.h"
#include "SupportSet.h"
#include "Tactic.h"
#include "TacticClasses.h"
#include "ZQSerialize.h"

namespace savefixture {

// Builds one small, fully linked game in memory, with BuildGame as the entry point and the other
// functions as its helpers. Tactics come from the class registry by name, so each has its own
// class, while the other records are allocated directly and their pointers left in the game's
// lists. BuildGame works from the records others point to towards those that point at them:
// alliances, characters, groups, places, tactics, then the regime AI. The support history comes
// last, because AddSupportHistory picks its targets from lists that must already be filled.
inline Tactic* NewTactic(const std::string& className)
{
    ZQSerializeBase* obj = ZQClassRegistry::Get().CreateObject(className);
    auto* tactic = dynamic_cast<Tactic*>(obj);
    // A name that creates some other class fails the cast, and the object is deleted here since
    // the caller gets only null. An object that was not created is null too, and deleting null
    // does nothing.
    if (!tactic)
        delete obj;
    return tactic;
}

inline SupportSet* NewSupportSet(const std::string& alliance, float legitimacy)
{
    auto* set = new SupportSet();
    set->Alliance = alliance;
    set->Legitimacy = legitimacy;
    // The cast drops the fraction before adding one, so 6 gives a target of 7. Current and target
    // values differ in the sets built here, and a mix-up of the two fields would show.
    set->TargetLegitimacy = static_cast<int32_t>(legitimacy) + 1;
    return set;
}

// Appends `count` support-change records, spread over the characters,
// groups and neighbourhoods of the game (a year of history is about 70,000).
inline void AddSupportHistory(GameData& g, int32_t count)
{
    for (int32_t i = 0; i < count; ++i) {
        // For i = 4 the arguments are "Movement", 0, 1, 4, 4 and 0. The last one grows by one for
        // every 190 records, so 70,000 records end at 368. The alliance test uses the same i % 3
        // as the switch below: "Regime" changes go to characters, "Movement" changes to groups and
        // neighbourhoods.
        auto* change = new SupportChange(i % 3 == 0 ? "Regime" : "Movement", i % 2, (i % 7) - 3,
                                         static_cast<float>(i % 11), static_cast<float>(i % 13), i / 190);
        switch (i % 3) {
        case 0:
            // The list must not be empty, as the remainder by its size is taken. Here i runs 0, 3,
            // 6, 9, so two characters take turns. With a size divisible by three, only every third
            // character would get records.
            g.Characters[static_cast<size_t>(i) % g.Characters.size()]->SupportChanges.push_back(change);
            break;
        case 1:
            g.Groups[static_cast<size_t>(i) % g.Groups.size()]->SupportChanges.push_back(change);
            break;
        default:
            g.Neighborhoods[static_cast<size_t>(i) % g.Neighborhoods.size()]->SupportChanges.push_back(change);
            break;
        }
    }
}

// Characters with queued, current and completed tactics, groups, alliances,
// buildings, places, phases, objectives, victory conditions and support
// changes. `extraCharacters` adds plain characters to grow the file.
inline void BuildGame(GameData& g, int32_t supportChanges = 12, int32_t extraCharacters = 0)
{
    g.m_bNewGame = false;
    g.Title = "Spring";
    g.Description = "A city in spring.";
    g.CountryName = "Arcadia";
    g.sScenPath = "Scenarios\\Spring\\";
    g.MapFile = "Arcadia.ntl";
    g.RegimeName = "Regime";
    g.MovementName = "Movement";
    g.PlayerName = "Ana";
    g.Currency = "Peso";
    g.DifficultyLevel = 3;
    g.StartDate = sDate(1, 3, 2006);
    g.CurrentDate = sDate(14, 3, 2006);
    // 1 March to 14 March is 13 days, which the day count below repeats; change the three
    // together.
    g.DayCount = 13;
    g.MaxDays = 365;
    g.m_sReasonForEnding = "";
    g.VoteResult = 0.25f;

    auto* regime = new PoliticalOrg();
    regime->Name = "Regime";
    regime->my_GameData = &g;
    auto* movement = new PoliticalOrg();
    movement->Name = "Movement";
    movement->IsPlayerControlled = true;
    movement->my_GameData = &g;
    // The order matters further down: EstimateTexts is indexed by position in this list, and index
    // 1 there means the movement.
    g.PoliticalOrgs = {regime, movement};
    g.ActiveAlliance = movement;

    auto* ana = new Character();
    ana->Name = "Ana Lima";
    ana->Allegiance = movement;
    ana->my_GameData = &g;
    auto* bruno = new Character();
    bruno->Name = "Bruno Sa";
    bruno->Allegiance = regime;
    bruno->my_GameData = &g;
    g.Characters = {ana, bruno};
    // Extra characters go behind Ana and Bruno, whose positions stay 0 and 1. They also lengthen
    // the list AddSupportHistory spreads its records over, so Ana and Bruno get fewer.
    for (int32_t i = 0; i < extraCharacters; ++i) {
        auto* c = new Character();
        c->Name = "Citizen " + std::to_string(i);
        c->Allegiance = i % 2 ? regime : movement;
        c->my_GameData = &g;
        c->SupportSets.push_back(NewSupportSet("Movement", static_cast<float>(i % 10)));
        g.Characters.push_back(c);
    }
    // Alliances and characters point at each other, so the leaders can be set only now that both
    // sides exist.
    regime->Leader = bruno;
    movement->Leader = ana;
    ana->SupportSets = {NewSupportSet("Movement", 6), NewSupportSet("Regime", 2)};
    ana->StartingSupportSets = {NewSupportSet("Movement", 5)};
    bruno->SupportSets = {NewSupportSet("Regime", 8)};

    auto* press = new Group();
    press->Name = "Press";
    press->Leader = bruno;
    press->Allegiance = regime;
    press->my_GameData = &g;
    press->SupportSets = {NewSupportSet("Regime", 4)};
    auto* students = new Group();
    students->Name = "Students";
    students->Leader = ana;
    students->Allegiance = movement;
    students->my_GameData = &g;
    g.Groups = {press, students};
    // The same Press object is in Groups, here and in the regime's MemberGroups. These are further
    // references to one record, not copies.
    g.MediaGroups = {press};
    regime->MemberGroups = {press};
    movement->MemberGroups = {students};
    ana->MemberOf = students;
    ana->LeaderOf = students;
    bruno->LeaderOf = press;

    // The general public and the status quo hang on pointers of their own and are not in Groups,
    // so AddSupportHistory gives them no records.
    auto* general = new Group();
    general->Name = "General Public";
    general->my_GameData = &g;
    general->SupportSets = {NewSupportSet("Movement", 3)};
    g.GenPublic = general;
    auto* statusQuo = new Group();
    statusQuo->Name = "Status Quo";
    statusQuo->my_GameData = &g;
    g.StatusQuo = statusQuo;

    auto* downtown = new Neighborhood();
    downtown->Name = "Downtown";
    downtown->CityName = "Capital";
    downtown->my_GameData = &g;
    downtown->SupportSets = {NewSupportSet("Movement", 5)};
    downtown->StartingSupportSets = {NewSupportSet("Movement", 4)};
    g.Neighborhoods = {downtown};
    auto* north = new Region();
    north->Name = "North";
    north->my_GameData = &g;
    north->SupportSets = {NewSupportSet("Regime", 7)};
    g.Regions = {north};

    auto* ministry = new Building();
    ministry->Name = "Ministry";
    ministry->CityName = "Capital";
    ministry->InNeighborhood = downtown;
    // Presence is linked from both ends: the ministry lists the press, and the press lists the
    // ministry below.
    ministry->PresentGroups = {press};
    ministry->my_GameData = &g;
    g.Buildings = {ministry};
    downtown->Buildings = {ministry};
    press->Buildings = {ministry};
    auto* bridge = new NationalInteractiveMapFeature();
    bridge->Name = "Old Bridge";
    bridge->my_GameData = &g;
    g.MapFeatures = {bridge};
    north->MapFeatures = {bridge};

    auto* capital = new CityData();
    capital->Name = "Capital";
    capital->mapfilename = "Capital.cty";
    g.Cities = {capital};
    auto* scenario = new Scenario();
    scenario->Title = "Spring";
    g.pScenario = scenario;

    // Queued tactics keep their classes; the current and completed ones are the game's.
    Tactic* funeral = NewTactic("Tactic_Funeral");
    Tactic* arrest = NewTactic("Tactic_Arrest");
    Tactic* move = NewTactic("Tactic_Move");
    Tactic* picket = NewTactic("Tactic_Picket");
    // NewTactic's result is used without a null test, so the four class names must be registered
    // as tactics.
    for (Tactic* t : {funeral, arrest, move, picket}) {
        t->my_GameData = &g;
        t->my_SourceCharacter = ana;
        t->my_Alliance = movement;
        t->TargetCharacter = bruno;
    }
    // The unchecked cast relies on the registry having made a Tactic_Funeral for that name; the
    // corpse is a field of that class.
    static_cast<Tactic_Funeral*>(funeral)->corpse = bruno;
    arrest->TargetBuilding = ministry;
    ana->TacticQueue = {funeral, arrest};
    ana->CurrentTactic = move;
    ana->CompletedTactics = {picket};

    // The regime AI with its histories and the tactic it queued today.
    Tactic* interrogate = NewTactic("Tactic_Interrogate");
    interrogate->my_GameData = &g;
    interrogate->my_SourceCharacter = bruno;
    interrogate->my_Alliance = regime;
    interrogate->TargetCharacter = ana;
    bruno->TacticQueue = {interrogate};
    g.RegimeAI = new AIController();
    AIController& ai = *g.RegimeAI;
    ai.my_GameData = &g;
    ai.my_Regime = regime;
    ai.taskedCharacter = bruno;
    // The AI's current tactic is the very object in Bruno's queue, so one record is reached by two
    // paths.
    ai.SetCurrentTactic(interrogate);
    ai.FocusLevel = 2;
    ai.FocusThreshold = 187;
    ai.appeaseOrRepress = 4;
    ai.FocusBonus = 30;
    ai.tableTotal = 7;
    ai.DateOfLastFocusIncrease = 9;
    ai.eligibleForBonusPolicyChange = true;
    ai.FocusHistory = {0, 0, 1, 2, 2, 1, 2};
    ai.turnsSinceAIAction = 0;
    ai.numberOfTimesRegimeHasReorganized = 1;
    ai.PostureHistory = {3, 4};  // not saved

    auto* goal = new Objective();
    goal->DescriptionText = "Hold the square";
    auto* win = new VictoryCondition();
    win->DescriptionText = "Win the vote";
    win->bGameEnding = true;
    auto* lose = new VictoryCondition();
    lose->DescriptionText = "Keep the movement alive";
    g.Objectives = {goal};
    g.VictoryConditions = {win, lose};
    // No phase has been added yet, so this relies on GameData starting with at least one.
    g.Phases[0]->SetText("First");
    g.Phases[0]->m_objectives = {goal};
    auto* second = new Phase();
    second->SetText("Second");
    second->SetStartDay(30);
    g.Phases.push_back(second);

    g.stringTable = new StringTable();
    g.stringTable->Add("counter", StringTable::kInt);
    g.stringTable->SetInt("counter", 12);

    g.AllowedTactics = {{"Arrest", false}, {"Funeral", true}};
    // One entry for each alliance, sized before the movement's entry at index 1 is written.
    g.EstimateTexts.resize(g.PoliticalOrgs.size());
    g.EstimateTexts[1][5] = "We hold.";
    g.EventTimers.push_back({"TIMER", 20, true});
    g.DifficultyChanges.push_back({-1, 3, "Arrest", "Capital"});
    g.CoursesOfAction.push_back({"March", "Costly", "Arrests"});
    g.ChosenCourseOfAction = 0;
    g.LogLines = {"Day 1", "Day 2"};
    g.PolicyNames[36] = "Last";
    g.CultAttTable[16][16] = -2;
    g.m_reservedInts1 = {1, 2};
    // The largest unsigned 32-bit value, which would come back as -1 if it were read as signed.
    g.m_reservedNumbers = {0xFFFFFFFFu};

    // With the default of 12, each of the three lists receives four records, and Downtown, the one
    // neighbourhood, takes its four alone.
    AddSupportHistory(g, supportChanges);
}

}  // namespace savefixture
