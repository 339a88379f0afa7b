// The whole state of one game: the scenario's identity, the lists of model
// objects it owns, the rule tables, the calendar, the player's settings.
// Exactly one game is current at a time; scripts, tactics and screens reach
// it through GameData::GetCurrent.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "CTacticUnderConstruction.h"
#include "CsvTable.h"
#include "GameDataFile.h"
#include "ModelServices.h"
#include "ModelTypes.h"
#include "PropertyValue.h"
#include "Thermometer.h"
#include "ZQArchiveMaps.h"
#include "ZQSerialize.h"
#include "sDate.h"

// What a game's records and texts may hold together, counted as a save
// holds them (script-made and read from files alike): a save within it
// loads in a few times its size, far under the memory a game may use.
inline constexpr int64_t kMaxGameRecordBytes = int64_t{64} << 20;
// The most a text file of a scenario's (its description, goals, background)
// may hold: far more than any page of the game shows, and the description
// is read for every scenario the selector lists.
inline constexpr uint64_t kMaxScenarioTextBytes = uint64_t{1} << 20;

class AIController;
class Building;
class CMessageSystem;
class Character;
class CityData;
class GameDataScriptServices;
class Group;
class InteractiveMapFeature;
class NationalInteractiveMapFeature;
class Neighborhood;
class Objective;
class Phase;
class PoliticalOrg;
class Region;
class Scenario;
class ScenarioScript;
class ScriptGameServices;
class StringTable;
class SupportChange;
class SupportSet;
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
    // Versions of the saved form that more than one place tests (the ladder
    // is above the registration in GameData.cpp).
    static constexpr int kVersionDifficulty = 2;
    static constexpr int kVersionAIWeightColumn = 3;
    static constexpr int kVersionPhases = 4;
    static constexpr int kVersionCourseChoice = 5;
    static constexpr int kVersionVision = 6;
    static constexpr int kVersionView = 7;
    static constexpr int kVersionSecondCharacters = 8;
    static constexpr int kVersionObjectives = 9;
    static constexpr int kLastVersionOldCourseTexts = 9;
    static constexpr int kVersionCoursesOfAction = 10;
    static constexpr int kVersionStringTable = 11;
    static constexpr int kVersionCountryName = 12;
    static constexpr int kLastVersionNameCounts = 12;
    static constexpr int kVersionReserved = 14;
    static constexpr int kVersionRepeatingTimers = 15;
    static constexpr int kLastVersionThermometer = 15;
    static constexpr int kLastVersionTacticObjects = 16;
    static constexpr int kVersionAllowedTacticNames = 17;
    static constexpr int kVersionReasonForEnding = 18;
    static constexpr int kVersionChartedGroup = 19;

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

    // The defaults of a new game, sScenPath kept; makes this the current game.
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

    // Lookups and queries. By index: null outside the list. By name: exact
    // comparison, first match in list order.
    Character* GetCharacter(int32_t index) const;
    Character* GetSecondListCharacter(int32_t index) const;
    Group* GetGroup(int32_t index) const;
    PoliticalOrg* GetPoliticalOrg(int32_t index) const;
    // The alliance the in-game panes work for (the alliance selector's
    // choice): ActiveAlliance until one is set, and again when the one set
    // has left the list. Not saved.
    PoliticalOrg* GetCurrentAlliance() const;
    void SetCurrentAlliance(PoliticalOrg* org) { m_pCurrentAlliance = org; }
    Building* GetBuilding(int32_t index) const;
    Neighborhood* GetNeighborhood(int32_t index) const;
    VictoryCondition* GetVictoryCondition(int32_t index) const;
    Objective* GetObjective(int32_t index) const;
    CityData* GetCity(int32_t index) const;
    // rand() modulo the list size; null for an empty list.
    Building* GetRandomBuilding() const;
    // False outside the list.
    bool IsVictoryConditionCompleted(int32_t index) const;
    // Empty outside 0..16 / 0..36.
    std::string GetCulturalLabelName(int32_t index) const;
    std::string GetPolicyName(int32_t index) const;
    // The k-th newest log line (0 the last); empty outside the log.
    std::string GetRecentLogLine(int32_t k) const;
    Character* FindCharacter(const std::string& name) const;
    int32_t FindCharacterWithIndex(const std::string& name) const;  // -1 when missing
    Character* FindSecondListCharacter(const std::string& name) const;
    Group* FindGroup(const std::string& name) const;
    int32_t FindPoliticalOrgIndex(const std::string& name) const;  // 0 when missing, as for the first
    Building* FindBuilding(const std::string& name) const;
    NationalInteractiveMapFeature* FindMapFeature(const std::string& name) const;
    // The game's name for a map feature: its feature record's, else its city
    // record's, else the name itself.
    std::string GetMapObjectName(const std::string& name) const;
    InteractiveMapFeature* GetCityMapFeature(const std::string& cityName) const;
    CityData* FindCityByIMFName(const std::string& imfName) const;
    std::string GetCityMapFileName(const std::string& cityName) const;  // empty when missing
    VictoryCondition* FindVictoryCondition(const std::string& description) const;
    Objective* FindObjective(const std::string& description) const;
    Tactic* FindTacticPrototype(const std::string& displayName) const;
    Building* FindBuildingByLabel(const std::string& cityName, const std::string& label) const;
    Building* FindBuildingById(int32_t id) const;
    // The region and its index; null and the list size when missing.
    Region* FindRegionById(int32_t id, int32_t* index = nullptr) const;
    int32_t FindCulturalLabelIndex(const std::string& name) const;  // -1 when missing
    int32_t FindPolicyIndex(const std::string& name) const;         // -1 when missing
    // Creates the regime AI for the regime alliance and answers that alliance.
    PoliticalOrg* CreateRegimeAI();
    // The regime AI's focus points grow by its threshold times the factor,
    // truncated; nothing without an AI.
    void AddRegimeFocusBonus(float factor);
    // False without a status quo or for a policy outside 0..36.
    bool SetStatusQuoPolicy(int32_t policy, int32_t value);
    // 5 without a general public or for a policy outside 0..36.
    int32_t GetGenPublicPolicy(int32_t policy) const;
    void SetSupportSourceNames();
    void SetDemographicLabelNames();
    // Over the completed tactics of every character.
    int32_t CountSuccessfulTactics(const std::string& allianceName, const std::string& displayName) const;
    int32_t CountViolentMovementTactics(int32_t threshold);
    bool HasMovementSucceededWith(const std::string& displayName);
    bool HasMovementSucceededAgainst(const std::string& displayName, const std::string& characterName);
    // National-map travel days, 0..30; 0 without a map, a place, or for one place.
    int32_t GetTravelDays(const InteractiveMapFeature* from, const InteractiveMapFeature* to,
                          const PoliticalOrg* alliance) const;
    // Regime base of the last government alliance less its collapse
    // threshold; 0 without a government alliance.
    int32_t GetRegimeBaseMargin() const;
    int32_t GetRegimeBasePoints() const;
    float GetRegimeIncomeFactor() const;
    // Weighted by population share; 0 for no city, no weight.
    int32_t GetCityUnemployment(const std::string& cityName) const;
    int32_t GetAverageUnemployment() const;
    int32_t PickRandomAdvisor() const;
    int32_t GetTopAdvisor() const;
    void ClearAdvisorCandidates();
    bool CheckEventTimer(const std::string& tag) const;
    void LoadVictoryConditionScripts();
    void LoadObjectiveScripts();
    void RunObjectiveScripts();
    void RunVictoryConditionScripts();
    void GrantPhaseRewards();
    void CompleteObjectiveAt(int32_t index);
    void ClearMediaReports();
    // Tables and paths from data. Names resolve under the data folder and may
    // not leave it; a missing file leaves the table empty and answers false.
    static bool LoadCsvFile(CsvTable& table, const std::string& fileName);
    // Why the last scenario table form this thread tried to read is none
    // ("Cities.csv is missing", ...); empty when it was one.
    static const std::string& LastScenarioProblem();
    static void SetScenarioProblem(const std::string& problem);
    // The same with the scenario folder in front of the name.
    bool LoadCsvTable(CsvTable& table, const std::string& fileName) const;
    // The real path of a city's layout named in the scenario folder (a data
    // path); empty when it is not there or may not be read.
    static std::string FindCityLayoutFile(const std::string& scenarioFolder, const std::string& layout);
    // The folder part of a path, without a drive, with its trailing separator.
    static std::string GetDirectoryOfPath(const std::string& path);
    // Whether the game can be played at all: a government alliance, a
    // player-controlled one, a real start date and no national map refused
    // for its name. False with the reason
    // (ScenarioChecks.cpp).
    bool CanStart(std::string* why = nullptr) const;

    // Elections and script services.
    // Index of the winning alliance in the place (a neighbourhood or region).
    int32_t HoldElection(Neighborhood* place);
    // The alliance's share of the national vote, 0..1; 0 for an index outside
    // the tally or when nobody votes.
    float GetVoteShare(int32_t index);
    // Create-by-name: "error" when the name is taken, else the name (an
    // empty text for a character named "random").
    std::string CreateBuilding(const std::string& name);
    std::string CreateCharacter(const std::string& name);
    std::string CreatePoliticalOrg(const std::string& name);
    std::string CreateGroup(const std::string& name);
    std::string CreateNeighborhood(const std::string& name);
    void SetEventTimer(const std::string& tag, int32_t days, bool repeatable);
    // Appends to the log and to "messageDebug.log" (kept open, buffered).
    void WriteMessageDebug(const std::string& text);
    // Writes out what the message debug log holds in its buffer.
    static void FlushMessageDebug();
    // Appends the pieces of a separated text; answers the text's length.
    static int32_t SplitList(std::vector<std::string>& list, const std::string& text, char separator);
    // One victory condition per data row; answers the row count.
    static int32_t ReadVictoryConditions(const CsvTable& table, std::vector<VictoryCondition*>& list);

    // Tactic creation by name and the tactic under construction.
    // A new tactic of the class with that display name, linked to this game
    // and filled from its prototype; null for any other name. The caller owns it.
    Tactic* CreateTacticByDisplayName(const std::string& displayName);
    // 0 none, 1 character, 2 group, 3 alliance, 4 building, 5 neighbourhood,
    // 6 region, 7 the country, 8 map feature, 9 city, 10 the general public.
    int32_t ClassifyName(const std::string& name) const;
    // One line more in LogLines (the debug log the debug panel shows).
    void AddDebugLogLine(const std::string& line);
    // Drops LogLines' oldest lines while the log holds more text than
    // messageDebug.log may (a scenario's scripts could otherwise grow it,
    // and every save, without end); the day step calls it. Tests lower the
    // limit; 0 restores it.
    void TrimLogLines();
    static void SetLogLinesLimitForTests(int64_t bytes);
    // Fills the computed days, people and money of TacticUnderConstruction by
    // running the tactic (or, for null, a temporary one of the chosen
    // prototype) over it; nothing without a prototype that makes a tactic.
    void EvaluateTacticUnderConstruction(Tactic* tactic);
    // Travel days of the chosen character to the chosen target, 0..30; 0 for
    // a tactic that does not take its character there.
    int32_t GetTravelDaysForTacticUnderConstruction();

    // Script host binding. While this is the current game its services are
    // the scripts' game.
    ScriptGameServices* GetScriptServices();
    // Links the main script to the game and loads "VLTR.lua"; bScriptLoaded follows.
    bool LoadMainScript();
    // The folder the scenario folders and rule tables are found in.
    static void SetDataRoot(const std::filesystem::path& root);
    static std::filesystem::path GetDataRoot();

    // Recruits, group leaders, allegiance and media ripples.
    // A new member for the group (or a free-standing character without one);
    // null when the group already has 4 or more living members.
    Character* SpawnCharacter(Group* group, bool copyKeyPolicies);
    // A new leader for a leaderless group, never `excluded`.
    void AssignGroupLeader(Group* group, Character* excluded, bool sameAlliance);
    // The daily side changes of characters and groups.
    void UpdateAllegiances();
    // The editor's allegiance rule, for one character or group (null: all):
    // unless locked, the alliance supported most (highest support value,
    // truncated; ties drawn with rand) becomes the allegiance when that
    // support is at least 7 and above the current alliance's. Sets the
    // member directly: no messages, no tactic cancelled.
    void UpdateCharacterAllegiances(Character* character);
    void UpdateGroupAllegiances(Group* group);
    // The only ways a character or a group changes alliance (null: unaligned).
    void ChangeCharacterAllegiance(Character* character, PoliticalOrg* alliance);
    void ChangeGroupAllegiance(Group* group, PoliticalOrg* alliance);
    // Media groups amplify a change of support caused by a visible tactic.
    void SpreadMediaRipple(int32_t kind, int32_t delta, int32_t weight, const std::string& allianceName);
    // Queries that need character and group behaviour.
    // With a null tactic the prototype chosen on the tactic screens is asked.
    bool CanCharacterUseTactic(const Character* character, const Tactic* tactic) const;
    // Ends or drops (and deletes) the other characters' tactics against `target`.
    void CancelTacticsAgainst(Character* target, bool statusChanged, bool allegianceChanged, bool groupChanged);
    // Sides: 1 movement, 2 regime, 3 unaligned, 4 movement and unaligned,
    // 5 unaligned and regime, 6 all.
    void IncRegimeSupportBySide(int32_t sides, int32_t kind, int32_t change);
    // Each building's and map feature's maximum disruption penalty.
    void ComputeMaxPenalties();

    // Character behaviour: the characters' day and the group membership index.
    // The characters' part of the day: first those of government alliances,
    // then every character that has not acted yet, each once, in list order.
    // Both passes re-read the list's size, so a recruit appended during the
    // pass (a leader's death can spawn one) acts the same day.
    void DailyUpdateCharacters();
    // The characters whose MemberOf is the group, in character-list order,
    // without scanning the whole list. The index follows
    // Character::SetMemberOf, new characters and each new day; a loader that
    // fills MemberOf another way calls InvalidateGroupMembers.
    std::vector<Character*> GetGroupMembers(const Group* group);
    void InvalidateGroupMembers() { m_groupMembersValid = false; }
    // The regime and movement found by name are looked up again (the editor
    // replaces the alliance list).
    void ForgetAllianceLookups()
    {
        m_pRegimeOrg = nullptr;
        m_pMovementOrg = nullptr;
    }

    // --- Property access by key name (GameDataProperties.cpp,
    // GameDataPropertiesPlaces.cpp). Keys are lower case and compared
    // exactly; an unknown key, name or a null object gives kind 6, a null
    // handle or false. Text-form writes read integers saturating; reals that
    // are not finite are refused. Reference and list-entry writes take typed
    // handles and refuse a wrong kind or an object that would get a second
    // owner; an index outside the list gives kind 6 or false.
    PropertyValue GetCharacterProperty(const std::string& name, const std::string& key);
    bool SetCharacterProperty(const std::string& name, const std::string& key, const std::string& value);
    PropertyHandle GetCharacterReference(const std::string& name, const std::string& key);
    bool SetCharacterReference(const std::string& name, const std::string& key, const PropertyHandle& handle);
    PropertyValue GetCharacterListEntry(const std::string& name, const std::string& key, int32_t index);
    // Object lists take a PropertyHandle, the others a PropertyInput of the entry's kind.
    bool SetCharacterListEntry(const std::string& name, const std::string& key, int32_t index,
                               const std::variant<PropertyHandle, PropertyInput>& value);
    PropertyValue GetGroupProperty(Group* group, const std::string& key);
    bool SetGroupProperty(Group* group, const std::string& key, const std::string& value);
    PropertyHandle GetGroupReference(Group* group, const std::string& key);
    bool SetGroupReference(Group* group, const std::string& key, const PropertyHandle& handle);
    PropertyValue GetPoliticalOrgProperty(PoliticalOrg* org, const std::string& key);
    bool SetPoliticalOrgProperty(PoliticalOrg* org, const std::string& key, const PropertyInput& value);
    PropertyHandle GetPoliticalOrgReference(PoliticalOrg* org, const std::string& key);
    bool SetPoliticalOrgReference(PoliticalOrg* org, const std::string& key, const PropertyHandle& handle);
    // Buildings and national-map features share these.
    PropertyValue GetBuildingProperty(Building* building, const std::string& key);
    bool SetBuildingProperty(Building* building, const std::string& key, const PropertyInput& value);
    PropertyHandle GetBuildingReference(Building* building, const std::string& key);
    bool SetBuildingReference(Building* building, const std::string& key, const PropertyHandle& handle);
    PropertyValue GetBuildingListEntry(Building* building, const std::string& key, int32_t index);
    bool SetBuildingListEntry(Building* building, const std::string& key, int32_t index,
                              const PropertyHandle& handle);
    // Regions are read through the neighbourhood's table.
    PropertyValue GetNeighborhoodProperty(Neighborhood* place, const std::string& key);
    bool SetNeighborhoodProperty(Neighborhood* place, const std::string& key, const PropertyInput& value);
    PropertyValue GetRegionProperty(Region* region, const std::string& key);
    bool SetRegionProperty(Region* region, const std::string& key, const std::string& value);
    PropertyValue GetVictoryConditionProperty(VictoryCondition* condition, const std::string& key);
    bool SetVictoryConditionProperty(VictoryCondition* condition, const std::string& key,
                                     const PropertyInput& value);
    PropertyValue GetSupportSetProperty(SupportSet* set, const std::string& key);
    bool SetSupportSetProperty(SupportSet* set, const std::string& key, const PropertyInput& value);
    PropertyValue GetSupportChangeProperty(SupportChange* change, const std::string& key);
    bool SetSupportChangeProperty(SupportChange* change, const std::string& key, const PropertyInput& value);
    PropertyValue GetScenarioProperty(Scenario* scenario, const std::string& key);
    bool SetScenarioProperty(Scenario* scenario, const std::string& key, const PropertyInput& value);
    sDate* GetScenarioStartDate(Scenario* scenario, const std::string& key);
    bool SetScenarioStartDate(Scenario* scenario, const std::string& key, const sDate& date);
    PropertyValue GetDateProperty(sDate* date, const std::string& key);
    bool SetDateProperty(sDate* date, const std::string& key, const PropertyInput& value);
    PropertyValue GetCityProperty(CityData* city, const std::string& key);
    bool SetCityProperty(CityData* city, const std::string& key, const PropertyInput& value);
    // Removal by name: the first object of that exact name leaves its list.
    // It is not freed (links to it elsewhere stay valid) but kept with the
    // game until Clear; false when no object has the name.
    bool RemoveCharacterByName(const std::string& name);
    bool RemoveGroupByName(const std::string& name);
    bool RemovePoliticalOrgByName(const std::string& name);
    bool RemoveBuildingByName(const std::string& name);
    bool RemoveNeighborhoodByName(const std::string& name);
    // A record a list-entry write took out of its list; freed by Clear.
    void KeepRemovedRecord(ZQSerializeBase* record);

    // --- Character commands and global changes (GameDataCommands.cpp).
    // Runs one character operation by lower-case command name; kind 5 for
    // commands without a result, kind 6 for an unknown name or command, a
    // missing or wrongly typed argument, or a policy outside 0..36. The
    // result of kinds 0, 1, 3 and 4 lives until the next command.
    using CommandArgument = std::variant<std::string, int32_t, bool, Tactic*, InteractiveMapFeature*>;
    PropertyValue RunCharacterCommand(const std::string& name, const std::string& command,
                                      const std::vector<CommandArgument>& arguments);
    // Enthusiasm, fear, legitimacy or financial gain of every character
    // (group) of the alliance `target`, or of every one without an alliance
    // for "unaligned" (support then for `secondAlliance`). Errors are
    // reported once per member reached; always true.
    bool GlobalChangeCharacters(const std::string& target, const std::string& attribute, int32_t amount,
                                const std::string& secondAlliance);
    bool GlobalChangeGroups(const std::string& target, const std::string& attribute, int32_t amount,
                            const std::string& secondAlliance);

    // Saved game and scenario file.
    // Writes folder + fileName through a temporary file beside it that is
    // renamed over the target only when every write and the close worked;
    // false keeps the old file, with the reason in `error` when given.
    bool SaveGame(const std::string& fileName, const std::string& folder, std::string* error = nullptr);
    // SaveGame for a game the player will load again: refused, the old file
    // kept, when the loader would refuse what it writes (CheckLoadable).
    bool SaveLoadableGame(const std::string& fileName, const std::string& folder, std::string* error = nullptr);
    // False, with the reason, when the game once saved could not be loaded
    // and started again: what CanStart refuses, or records and texts past
    // kMaxGameRecordBytes.
    bool CheckLoadable(std::string* why = nullptr);
    // The bytes of the game as a save holds it (header and body); counting
    // stops a little past `stopAbove`.
    int64_t MeasureRecordBytes(int64_t stopAbove);
    // The cap CheckLoadable and the saves apply (kMaxGameRecordBytes unless
    // a test lowered it).
    static int64_t RecordByteLimit();
    // True when a script may add `bytes` to the game's records and texts:
    // added up between measures, measured again (at most once a day) when
    // the sum passes the cap.
    bool RoomForRecordBytes(int64_t bytes);
    // The largest file a save writes (by default the largest a load reads);
    // tests lower it. 0 restores the default.
    static void SetSaveLimitForTests(int64_t bytes);
    // The game as it stands in the archive's text encoding ("member = value"
    // lines), written like a save; no header.
    bool SaveListing(const std::string& fileName, const std::string& folder, std::string* error = nullptr);
    // The file tag and the header only (the hall-of-fame record).
    bool SaveHeaderOnly(const std::string& fileName, const std::string& folder, std::string* error = nullptr);
    // A new game read from the file, or null. A failed read frees what it
    // made and leaves this object and the current game as they were.
    GameData* LoadGame(const std::string& path, int32_t difficultyLevel);
    // The body's reading steps after "AIWeightColumn": the tactic under
    // construction and the tables the file does not carry. The scripts are
    // loaded by LoadGame once the whole file is read (LoadScripts).
    void ReloadAfterRead();
    // Once the archive that read this game has finished: keeps each read
    // object with one owner, frees the converted records nobody holds, keeps
    // read records no owner reached with the game and links them to it.
    void FinishLoad(const ZQLoadMap& created);
    // Clear's share: frees what a read left pending.
    void ReleaseLoadLeftovers();
    // Records an older file converted and no longer needs; freed after the
    // archive has finished (later records may still refer to them).
    std::vector<Tactic*> m_discardedAfterLoad;
    // Read records that only non-owning links reach; freed with the game.
    std::vector<ZQSerializeBase*> m_loadOrphans;

    // Tactic rule tables and prototypes.
    // Reads folder + "SurveyOpinion.csv" and folder + "Tactics.csv" (a data
    // path ending in a separator) into the opinion patterns and the
    // prototypes. Loading again replaces the settings; it never adds
    // prototypes.
    void LoadTacticTables(const std::string& folder);
    // One prototype of each tactic class, in the table order. Prototypes
    // already held are reset to their class defaults and kept (references to
    // them stay valid); their allowed flag and AI weight stay.
    void CreateTacticPrototypes();
    // Stores the column and sets the prototypes' AI weights from it.
    void LoadAITacticWeights(std::string column);

    // Message reasons: the reasons text of a message about `target` (target
    // kind 9, a tactic) and the test of one reason tag. Lines for the message
    // debug log go to `debugLog`; without one, to "messageDebug.log".
    std::string BuildReasonsText(const std::string& tags, int32_t targetKind, void* target,
                                 const std::function<void(const std::string&)>& debugLog = {});
    bool ReasonApplies(const std::string& tag, int32_t targetKind, void* target,
                       const std::function<void(const std::string&)>& debugLog = {});

    // Game start, the day advance, the national map and the map links.
    // Starts the game that was just loaded or built, before its first day.
    // The main script's "Start" runs only for a game never started before,
    // and only once.
    void Start();
    // Plays one day: 1 when the game had already ended (nothing changes),
    // otherwise 0, also on the day that ends the game.
    int32_t AdvanceDay();
    // The scripts of a game read from a file, once the whole file is read and
    // its references are in place: the main script, then each victory
    // condition's and each objective's.
    void LoadScripts();
    // A game without a scenario folder takes "Scenarios\<Title>\".
    void SettleScenarioPath();
    // Settles the scenario folder and reads the national map MapFile names
    // (through the installed reader; without one the game has no map).
    void LoadNationalMap();
    // Links regions, map features, cities, buildings and characters to the
    // national map and to each other when forced or still pending; then, on
    // every call, reports buildings without a neighbourhood and map features
    // without a region.
    void LinkMapObjects(bool force);
    // Makes and loads the city maps (through the installed city maps), with
    // their stored cameras, and shows the city shown last.
    void SetUpCities();
    // Brings the city maps up to date with the model: graffiti, damaged and
    // destroyed buildings, smoke.
    void RefreshCityEffects();
    // Every 7th day: the groups' weekly money; the regime's gain scaled by
    // the status quo of "Corruption". Nothing without the regime's alliance.
    void SettleWeeklyMoney();
    // Each alliance's manpower: its groups' less what its characters'
    // running tactics hold; never below 0.
    void RecountManpower();
    // The reason a game ended: the date, the cause and the movement's name.
    std::string MakeEndingReason(const std::string& cause) const;

    // Scenario import from the CSV form: a folder of tables and texts.
    // Builds this game from the folder sScenPath (a data path ending in a
    // separator): everything the game held is freed and the defaults set,
    // sScenPath kept, then the tables are read in their fixed order and
    // linked. The choices of "AllowedTactics.csv" are kept in AllowedTactics
    // too, so that Start keeps them in force. The main script's "Start" is
    // left to Start, which runs it once for a new game.
    void LoadScenarioCsv();
    // For LoadGame: when the header accepts `path` (the data path of the
    // form's "Scenario.csv"), sets sScenPath to its folder, builds this game
    // from the form and fills the header. False leaves this game untouched.
    bool LoadGameFromScenarioCsv(const std::string& path, int32_t difficultyLevel);
    // "Policies.csv" of the scenario folder into the policy tables.
    void LoadPolicyTable();
    // "Regions.csv" and "IMFs.csv" of the scenario folder: the regions, then
    // the national-map features. Nothing without a MapFile.
    void LoadRegionTables();
    // The seed the import gives the random generator: the time in seconds,
    // unless a fixed seed is set (runs that must repeat, tests).
    static void SetScenarioImportSeed(uint32_t seed);
    static void ClearScenarioImportSeed();

    // Scenario identity and texts.
    bool m_bNewGame = true;
    std::string Title;
    std::string Description;
    std::string CountryName;
    std::string sScenPath;  // ends in a separator
    std::string MapFile;
    // The national map the scenario named where it may not be read from (it
    // leaves the data folder); the game cannot start with it.
    std::string RefusedMapFile;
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
    CTacticUnderConstruction TacticUnderConstruction;  // not saved

    // Kept only to be written back unchanged.
    std::vector<int32_t> m_reservedInts1;
    std::vector<int32_t> m_reservedInts2;
    std::vector<int32_t> m_reservedInts3;
    std::vector<int32_t> m_reservedInts4;
    std::vector<std::string> m_reservedStrings;
    std::vector<uint32_t> m_reservedNumbers;

    // Objects scripts removed from the lists: kept alive (others may still
    // link to them), not saved through the lists, freed by Clear.
    std::vector<Character*> RemovedCharacters;
    std::vector<Group*> RemovedGroups;
    std::vector<PoliticalOrg*> RemovedPoliticalOrgs;
    std::vector<Building*> RemovedBuildings;
    std::vector<Neighborhood*> RemovedNeighborhoods;
    std::vector<ZQSerializeBase*> RemovedRecords;  // list entries replaced by a write

private:
    // Rebuilds the policy tables, cultural attitudes and support source
    // names at their default shape.
    void ResetTables();

    // The start's read of the tactic tables. Skipped when the last read was
    // of the same folder, its files are the same (the same real paths and
    // bytes), none was refused and every prototype was made, and the
    // prototype list is the one it left: reading again would set the same
    // values (a scenario's import reads them just before). Either way the
    // record is used up.
    void LoadTacticTablesIfChanged(const std::string& folder);
    // What the last read of the tactic tables read; `valid` false when there
    // is none to compare with.
    struct TacticTablesRead {
        bool valid = false;
        std::string folder;
        std::vector<std::string> files;  // each file's real path and bytes
        std::vector<const Tactic*> prototypes;
    };
    TacticTablesRead m_tacticTablesRead;

    // The value a command's result points at until the next command.
    std::string m_commandText;
    int32_t m_commandInt = 0;
    bool m_commandFlag = false;

    PoliticalOrg* m_pRegimeOrg = nullptr;
    PoliticalOrg* m_pMovementOrg = nullptr;
    PoliticalOrg* m_pCurrentAlliance = nullptr;  // not owned, not saved
    Tactic* m_pCurrentTactic = nullptr;
    model::INationalMap* m_pNationalMap = nullptr;  // owned
    std::unique_ptr<GameDataScriptServices> m_pScriptServices;  // made on first use
    // What RoomForRecordBytes knows: the last measure (-1 before the
    // first), what scripts added since, and the day it was taken.
    int64_t m_recordBytesMeasured = -1;
    int64_t m_recordBytesAdded = 0;
    int64_t m_recordAllowance = 0;
    double m_recordGrowth = 2.0;
    int32_t m_recordMeasureDay = -1;
    int32_t m_recordMeasures = 0;

    // Group membership index (character behaviour): positions in the
    // character list, each checked again when read, so a stale entry can
    // miss a member but never reach a freed one. Rebuilt when invalid, when
    // the list's size changed or on a new day.
    std::map<const Group*, std::vector<size_t>> m_groupMembers;
    bool m_groupMembersValid = false;
    size_t m_groupMembersCount = 0;
    int32_t m_groupMembersDay = 0;
};

// The alive flag of the current game: scripts test it before they report
// errors through the game's message system.
bool IsGameDataAlive();
