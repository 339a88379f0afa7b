// The whole state of one game: the scenario's identity, the lists of model
// objects it owns, the rule tables, the calendar, the player's settings.
// Exactly one game is current at a time; scripts, tactics and screens reach
// it through GameData::GetCurrent.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "CsvTable.h"
#include "GameDataFile.h"
#include "ModelServices.h"
#include "ModelTypes.h"
#include "Thermometer.h"
#include "ZQSerialize.h"
#include "sDate.h"

class AIController;
class Building;
class CMessageSystem;
class Character;
class CityData;
class Group;
class NationalInteractiveMapFeature;
class Neighborhood;
class Objective;
class Phase;
class PoliticalOrg;
class Region;
class Scenario;
class ScenarioScript;
class StringTable;
class Tactic;
class VictoryCondition;

// A timed difficulty change set by a script, counted down daily.
struct DifficultyChange {
    int32_t payload = 0;
    int32_t duration = 0;  // days left
    std::string tactictype;
    std::string placename;
};

// One course of action of the strategic estimate.
struct CourseOfAction {
    std::string name;
    std::string costAndBenefit;
    std::string regimeResponse;
};

// Due when DayCount equals maxDays, or, repeatable, from maxDays on.
struct EventTimer {
    std::string Tag;
    int32_t maxDays = 0;
    bool repeatable = false;
};

class GameData : public ZQSerializeBase {
    ZQ_DECLARE_SERIAL(GameData)

public:
    static constexpr int kNumEstimateTexts = 6;  // per alliance: 0..3 strengths, 4..5 assumptions

    // Loading screen's progress slot: code 1 at the start of a load, 2 before
    // the national map is read.
    using LoadingProgressHook = void (*)(int32_t code, const std::string& text);

    // Defaults (Reset); becomes the current game and sets the alive flag.
    GameData();
    GameData(const GameData&) = delete;
    GameData& operator=(const GameData&) = delete;
    // Frees everything; when this is the current game, the current-game
    // pointer is nulled and the alive flag cleared.
    ~GameData() override;

    // The defaults of a new game; makes this the current game.
    void Reset();
    // Deletes every owned object and empties every list.
    void Clear();
    // Leaves every owned object with one owner: a record that a file names in
    // two owning places (two lists, a list and a single slot, two characters'
    // queues ...) stays with the first and is dropped from the others; null
    // entries leave the owning lists.
    void EnforceSingleOwnership();

    // Before the game is saved: city cameras stored, no longer a new game.
    void PrepareSave();
    void StoreCityCameras();
    // Links the prototype to this game and keeps it.
    void AddTacticPrototype(Tactic* tactic);
    // A weight of 0 adds nothing.
    void AddAdvisorCandidate(int32_t candidate, int32_t weight);
    // Appends the tactic's outcome text to the log.
    void LogCompletedTactic(Tactic* tactic);

    // The current game; null when none.
    static GameData* GetCurrent();
    // Makes `game` current; the alive flag follows (set for a game, clear for null).
    static void SetCurrent(GameData* game);
    static void SetLoadingProgressHook(LoadingProgressHook hook);
    static LoadingProgressHook GetLoadingProgressHook();
    // Calls the hook when one is installed.
    static void ReportLoadingProgress(int32_t code, const std::string& text);

    // Lookups by name: exact comparison, first match in list order, null when
    // nothing matches.
    CityData* FindCity(const std::string& name) const;
    Neighborhood* FindNeighborhood(const std::string& name) const;
    Neighborhood* FindNeighborhoodByLabel(const std::string& cityName, const std::string& label) const;
    Region* FindRegion(const std::string& name) const;
    PoliticalOrg* FindPoliticalOrg(const std::string& name) const;
    // Looked up by RegimeName / MovementName once and cached; a miss is
    // looked up again next time.
    PoliticalOrg* GetRegimeOrg();
    PoliticalOrg* GetMovementOrg();

    // The status quo's level of a policy; 5 without a status quo or for a
    // policy it does not hold.
    int32_t GetStatusQuoPolicy(int32_t policy) const;
    // Sum of the attitude table over every pair of labels (indices 0..16
    // only), limited to -2..2.
    int32_t GetCulturalAttitudeSum(const std::vector<int32_t>& a, const std::vector<int32_t>& b) const;
    // Over the alliance's member groups and characters; 0 for no alliance.
    int32_t GetMaxCulturalAttitudeToOrg(const std::vector<int32_t>& labels, const PoliticalOrg* alliance) const;
    int32_t GetMinCulturalAttitudeToOrg(const std::vector<int32_t>& labels, const PoliticalOrg* alliance) const;
    // 1/3 .. 5/3; only the sign of the change counts.
    float GetCulturalFactor(const std::string& allianceName, int32_t change, const std::vector<int32_t>& labels) const;

    // The tactic whose own operations are running, if any.
    void SetCurrentTactic(Tactic* tactic) { m_pCurrentTactic = tactic; }
    Tactic* GetCurrentTactic() const { return m_pCurrentTactic; }

    // The national map; null before it is read (and in tests without one).
    model::INationalMap* GetNationalMap() const { return m_pNationalMap; }
    // Takes ownership; the previous map is deleted.
    void SetNationalMap(model::INationalMap* map);

    // Message posting for the records.
    void PostMessage(const std::string& tag, int32_t targetKind, void* target);
    bool PostMessageNoHeadline(const std::string& tag, int32_t targetKind, void* target, int32_t onceIndex,
                               bool forceUrgent);

    // Scenario identity and texts.
    bool m_bNewGame = true;
    std::string Title;
    std::string Description;
    std::string CountryName;
    std::string sScenPath;  // ends in a separator
    std::string MapFile;
    std::string RegimeName;
    std::string MovementName;
    std::string PlayerName;
    std::string Currency;
    GameDataHeader Header;
    int32_t Inflation = 2;
    int32_t Unemployment = 0;
    int32_t Literacy = 0;

    // Model object lists; all owned except MediaGroups, whose groups also
    // stand in Groups.
    std::vector<PoliticalOrg*> PoliticalOrgs;
    std::vector<Character*> Characters;
    std::vector<Character*> SecondCharacters;  // kept and saved; nothing adds to it
    std::vector<Group*> Groups;
    std::vector<Group*> MediaGroups;  // not owned
    std::vector<Building*> Buildings;
    std::vector<NationalInteractiveMapFeature*> MapFeatures;
    std::vector<Neighborhood*> Neighborhoods;
    std::vector<Region*> Regions;
    std::vector<CityData*> Cities;
    std::vector<Objective*> Objectives;
    std::vector<VictoryCondition*> VictoryConditions;
    std::vector<Phase*> Phases;
    std::vector<Tactic*> TacticPrototypes;

    PoliticalOrg* ActiveAlliance = nullptr;  // not owned
    // Single owned objects.
    Scenario* pScenario = nullptr;
    Group* GenPublic = nullptr;
    Group* StatusQuo = nullptr;
    AIController* RegimeAI = nullptr;
    CMessageSystem* Messages = nullptr;
    StringTable* stringTable = nullptr;

    // Tactic display name -> allowed in this scenario.
    std::map<std::string, bool> AllowedTactics;

    // Calendar and ending.
    sDate StartDate;
    sDate CurrentDate;
    int32_t DayCount = 0;
    int32_t MaxDays = 99999;
    int32_t CurrentPhase = 0;  // index into Phases; checked where used
    bool bGameEnd = false;
    std::string m_sReasonForEnding;

    // Difficulty and AI.
    int32_t DifficultyLevel = 0;  // 1..5; 0 not set
    bool bEasymode = false;
    bool bActivateAI = true;
    bool bCrushingResponse = false;
    std::string AIWeightColumn = "Standard";
    std::vector<DifficultyChange> DifficultyChanges;

    // Rule tables and vocabulary, indexed by policy or cultural label.
    std::vector<std::string> PolicyNames;
    std::vector<int32_t> PolicyIncluded;  // 1 = included
    std::vector<int32_t> PolicyCategories;
    std::vector<std::string> PolicyTooltips;
    std::vector<std::string> PolicyLevelTexts;  // five per policy
    std::vector<std::string> SupportSourceNames;
    std::vector<std::string> CulturalAttitudeNames;
    int32_t CultAttTable[model::kNumCulturalLabels][model::kNumCulturalLabels] = {};

    CsvTable ReasonTable;
    CsvTable NamesTable;
    int32_t numFemaleNames = 0;
    int32_t numMaleNames = 0;
    int32_t numSurnames = 0;
    std::map<int32_t, OpinionPattern> OpinionPatterns;
    Thermometer thermometer;

    // Strategic estimate and elections.
    std::vector<CourseOfAction> CoursesOfAction;
    int32_t ChosenCourseOfAction = -1;
    std::string RegimeCOA;
    std::string VisionOfTomorrow;
    std::vector<std::array<std::string, kNumEstimateTexts>> EstimateTexts;  // one per alliance
    float VoteResult = 0.0f;

    // Advisors, logs and timers.
    std::vector<int32_t> AdvisorWeights;
    std::vector<int32_t> AdvisorCandidates;
    int32_t tableTotal = 0;
    std::vector<std::string> LogLines;
    bool bLogTacticRolls = true;
    bool bLogTacticResults = true;
    bool bLogSupportChanges = true;
    bool bLogPolicyChanges = true;
    std::vector<EventTimer> EventTimers;

    // Screens and flags.
    int32_t nView = -1;
    int32_t nCurrentCity = 0;
    bool bVignettesEnabled = false;
    bool bGameDataLoaded = false;
    bool bMapLinksPending = true;
    bool bScriptLoaded = false;
    std::unique_ptr<ScenarioScript> MainScript;

    // Kept only to be written back unchanged.
    std::vector<int32_t> m_reservedInts1;
    std::vector<int32_t> m_reservedInts2;
    std::vector<int32_t> m_reservedInts3;
    std::vector<int32_t> m_reservedInts4;
    std::vector<std::string> m_reservedStrings;
    std::vector<uint32_t> m_reservedNumbers;

private:
    // Rebuilds the policy tables, cultural attitudes and support source
    // names at their default shape.
    void ResetTables();

    PoliticalOrg* m_pRegimeOrg = nullptr;
    PoliticalOrg* m_pMovementOrg = nullptr;
    Tactic* m_pCurrentTactic = nullptr;
    model::INationalMap* m_pNationalMap = nullptr;  // owned
};

// The alive flag of the current game: scripts test it before they report
// errors through the game's message system.
bool IsGameDataAlive();
