// The base of every tactic: one planned action of one character for an
// alliance against a target, with costs, preparation and execution days, a
// success test and outcomes. Prototypes (one per class, held by the game) and
// working tactics (queued on characters) are objects of the same classes.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "ZQSerialize.h"

class ZQArchive;
class AIController;
class Building;
class Character;
class CityData;
class GameData;
class Group;
class Neighborhood;
class PoliticalOrg;
class Region;

// Names of the city scenes that show each outcome of one option.
struct VignetteSet {
    std::string success;
    std::string failure;
    std::string noViolence;
    std::string regViolence;
    std::string bothViolence;
    std::string mvmtviolence;
    std::string regLethalViolence;
    std::string bothLethalViolence;

    bool operator==(const VignetteSet&) const = default;
};

// The regime AI that names a tactic as the one it plans: the tactic tells it
// when it is deleted, so the AI never keeps a freed tactic. Copies of a
// tactic are not planned by anyone: the link is neither copied nor saved.
struct PlannerLink {
    PlannerLink() = default;
    PlannerLink(const PlannerLink&) {}
    PlannerLink& operator=(const PlannerLink&) { return *this; }
    AIController* ai = nullptr;
};

class Tactic : public ZQSerializeBase {
    ZQ_DECLARE_SERIAL(Tactic)
    // Versions of the saved form that more than one place tests (the ladder
    // is above the registration in Tactic.cpp).
    static constexpr int kVersionConsequences = 2;
    static constexpr int kVersionUnusedFlags3 = 3;
    static constexpr int kVersionUnusedNumber = 4;
    static constexpr int kVersionSucceededToday = 5;
    static constexpr int kVersionHeadlines = 6;
    static constexpr int kVersionTargetBuilding = 7;
    static constexpr int kVersionAIWeight = 8;
    static constexpr int kVersionPolicyPicked = 9;
    static constexpr int kVersionDays = 10;
    static constexpr int kVersionAllowedFlag = 11;
    static constexpr int kVersionFailReasons = 12;
    static constexpr int kVersionUnusedFlags13 = 13;
    static constexpr int kVersionUnusedFlag14 = 14;
    static constexpr int kVersionUnusedFlag15 = 15;
    static constexpr int kLastVersionUnused = 15;
    static constexpr int kVersionVignettes = 17;
    static constexpr int kLastVersionUnusedNumbers = 17;
    static constexpr int kVersionDayOne = 19;
    static constexpr int kVersionLethalVignettes = 20;

public:
    Tactic();
    ~Tactic() override;

    // The tactic's work of one day.
    virtual void DailyExecute();
    // Once when the tactic starts, once when it finishes.
    virtual void OnStart();
    virtual void OnFinish();
    virtual bool TestSuccess();
    // A per-class constant; nothing depends on it.
    virtual bool GetClassFlag();
    virtual bool IsValidTarget(ZQSerializeBase* target, Character* source);
    // Filters of the groups and buildings offered as targets.
    virtual bool FilterTargetGroup(Group* group);
    virtual bool FilterTargetBuilding(Building* building);
    virtual bool IsValidSource(Character* source);
    virtual bool CanAllianceAfford();
    // Classes compute Allocated_Money and Allocated_Manpower.
    virtual void ComputeAllocation();
    virtual void SetTargetRegion(Region* region);
    virtual void SetTargetCity(CityData* city);
    virtual void SetTargetNeighborhood(Neighborhood* neighborhood);
    virtual void SetTargetBuilding(Building* building);
    virtual void SetTargetGroup(Group* group);
    virtual void SetTargetCharacter(Character* character);
    virtual void SetSelectedOption(int32_t option);
    // Pays the allocation and the enthusiasm cost at the start.
    virtual void PayCosts();
    // Outcome, messages and the record of use; an aborted tactic finishes
    // only when it is dispersible.
    virtual void Finish();
    virtual bool IsIllegal();
    // Crowds in the street: the tactic screens mark these.
    virtual bool IsMassAction() const { return false; }
    virtual bool ShowsWarning();
    // Survey ratings: training -1..1, skill -1..2.
    virtual int32_t GetTrainingFactor();
    virtual int32_t GetSkillFactor();
    virtual int32_t GetAIDesirability();
    virtual int32_t GetDifficulty();
    virtual int32_t GetAIRisk(Character* source);
    virtual bool DamageBuilding();
    virtual int32_t GetPersuasionDays(Character* character);
    virtual int32_t ClampPrepDaysLimit(int32_t days);
    // The outcome's stub and text, by bSucceeded at the time of asking.
    virtual std::string GetOutcomeStub();
    virtual std::string GetOutcomeText();
    virtual void SetOutcomeStub(const std::string& text);
    virtual void SetOutcomeText(const std::string& text);
    virtual void RegimeRespond();
    virtual void ChooseTargetPolicy();
    // The regime AI's choice of option and target for a tactic it created.
    virtual void ChooseAIOption();
    virtual int32_t ChooseAITarget();
    virtual int32_t GetMinimumFocus();
    virtual bool CanRegimeAfford();
    virtual void SetSucceeded(bool succeeded);
    // Whether the outcome message is posted; broadcastClass 1 public, 0 secret.
    virtual bool GetHeadlineInfo(int32_t& broadcastClass, bool& urgent);
    virtual bool TargetWinsSympathy(int32_t bonus);
    virtual void ChooseConsequenceTag();

    // Copies the whole object from another of the same class (its own members
    // too); from a tactic of another class, only the Tactic part.
    virtual void AssignFrom(const Tactic& other);

    // Sets every default of the base members.
    void InitDefaults();
    // Copies every Tactic member from another tactic.
    void Assign(const Tactic& other);
    // A new object of this tactic's own class (created by class name through
    // the registry) holding a copy of it; null only when allocation fails.
    Tactic* Clone() const;

    int32_t GetStartingDay() const { return StartingDay; }
    int32_t GetEndingDay() const { return EndingDay; }
    int32_t ClampExecDaysLimit(int32_t days) const;

    // Consequence tags by index; empty when the list is shorter.
    std::string GetSuccessConsequence(int32_t index) const;
    std::string GetFailureConsequence(int32_t index) const;
    // --- Consequence tags from the rule tables. The consequence tag becomes
    // entry `index` of the list; when the table gave the list no such entry
    // the tag stays as it is, false is returned and the gap is logged once
    // per tactic name, list and index.
    bool ChooseSuccessConsequence(int32_t index);
    bool ChooseFailureConsequence(int32_t index);
    // After a failure: failure consequence 0 unless the tag is already one
    // of the failure list (nothing when the table gives none).
    void KeepFailureConsequence();
    // The scenes of one option; null when there is no record for it.
    const VignetteSet* GetVignetteSet(int32_t option) const;

    // --- Life cycle: from the prototype's settings to the finish.
    // While one of these runs a virtual operation of the tactic, the game's
    // current tactic is this one (none afterwards).

    // The prototype's settings and texts; options are appended.
    void CopyFromPrototype(const Tactic& prototype);
    // Pays and starts; false (one delay day, planned days shifted, the delay
    // reported once) when the alliance cannot pay, or when the source is
    // dead, missing or jailed and the tactic ends on that.
    bool TryStart();
    // One day of a started tactic: the class's work, the arrest risk in
    // restricted places, then a preparation or an execution day.
    void DailyStep();
    // The outcome message; false without a game, a message system, or for
    // an aborted tactic.
    bool PostOutcomeMessage();
    // Travel, preparation and execution days plus the longer of the delay
    // and the persuasion days less `offset`.
    int32_t GetDaysRemaining(int32_t offset) const;
    // Drops the recent-use records of every character of the game; the next
    // question rebuilds them from the characters' finished tactics. Needed
    // only after a finished tactic itself was changed.
    static void ResetUseRecords(GameData* game);

    // --- Rolls.
    // The d20 success roll against the adjusted difficulty; sets
    // SuccessMargin and my_Group.
    bool RollSuccess(int32_t difficulty);
    // A character acting where movement is restricted may be caught: jailed
    // or killed, with the regime's support shifted and the news posted.
    void RiskArrest(Character* character, int32_t modifier);

    // --- Recent use, penalties and reasons. Days are counted from the last
    // finish of a tactic of that display name by a character now on the
    // tactic's side (whichever side it was on then); model::kNever when the
    // tactic has no alliance or the name was never used. A null target
    // matches every tactic.
    int32_t DaysSinceUsed(const std::string& name) const;
    int32_t DaysSinceUsedOnCharacter(const std::string& name, const Character* target) const;
    int32_t DaysSinceUsedOnGroup(const std::string& name, const Group* target) const;
    int32_t DaysSinceUsedOnBuilding(const std::string& name, const Building* target) const;
    // A neighbourhood or a region: matches either target of the old tactic.
    int32_t DaysSinceUsedOnPlace(const std::string& name, const Neighborhood* target) const;
    // window - days when the days lie in 0..window, else 0.
    int32_t UsePenalty(const std::string& name, int32_t window) const;
    int32_t UsePenaltyOnCharacter(const std::string& name, int32_t window, const Character* target) const;
    int32_t UsePenaltyOnGroup(const std::string& name, int32_t window, const Group* target) const;
    int32_t UsePenaltyOnBuilding(const std::string& name, int32_t window, const Building* target) const;
    int32_t UsePenaltyOnPlace(const std::string& name, int32_t window, const Neighborhood* target) const;
    // The same penalty for the last violent tactic of the alliance so named;
    // with countTurnedViolent, tactics that turned violent count too.
    int32_t DaysSinceViolence(int32_t window, const std::string& allianceName, bool countTurnedViolent) const;
    // A random entry of GenFailReasons; empty when there is none.
    std::string PickRandomReason() const;
    // Whether the building's tile in its city carries a scene marker of that name.
    bool HasSceneMarker(const Building* building, const std::string& marker) const;
    // The latest finish day of a tactic of that display name against each
    // character, over the characters now on the alliance's side: one read
    // for questions about many targets.
    static std::map<const Character*, int32_t> LatestUsesOnCharacters(const GameData& game,
                                                                      const PoliticalOrg* alliance,
                                                                      const std::string& name);
    // The regime's first steps against a tactic at the building: escalation
    // on the first day, suppression, and its answer with the casualties.
    void RespondAt(Building* building);

    // Identity and texts.
    std::string DisplayName;
    std::string Description;
    int32_t MethodClass = 0;

    // Day counters (game day numbers).
    int32_t OptimalLeadTime = 0;
    int32_t TotalDays = 1;
    int32_t DelayDaysLeft = 0;
    int32_t DaysLeft = 1;
    int32_t PrepDaysLeft = 0;
    int32_t PersuasionDaysLeft = 0;
    int32_t TravelDaysLeft = 0;
    int32_t DateStarted = 0;
    int32_t DateFinished = 0;

    // Per-class settings, not saved.
    bool bAIUsable = true;
    bool bPlayerUsable = true;
    bool bTargetsCharacter = false;
    bool bTargetsGroup = false;
    bool bTargetsAlliance = false;
    bool bTargetsBuilding = false;
    bool bTargetsRegion = false;
    bool bTargetsNeighborhood = false;
    bool bTargetsCity = false;

    // Target (references, not owned).
    // 0 none, 1 character, 2 group, 3 alliance, 4 building, 5 neighbourhood,
    // 6 region, 8 map feature, 9 city
    int32_t TargetType = 0;
    Character* TargetCharacter = nullptr;
    Group* TargetGroup = nullptr;
    Building* TargetBuilding = nullptr;  // a building or a national map feature
    Region* TargetRegion = nullptr;
    Neighborhood* TargetNeighborhood = nullptr;
    CityData* TargetCity = nullptr;

    // Costs and properties.
    int32_t Cost_Money = 0;
    int32_t Cost_Manpower = 0;
    int32_t Visibility = 0;
    int32_t CommunicationRequirement = 0;
    int32_t Prestige = 0;
    int32_t ViolenceLevel = 0;
    bool bTurnedViolent = false;
    bool bRequiresSecurity = false;
    int32_t PersuasionTime = 0;
    int32_t EnthusiasmCost = 0;
    int32_t SuccessMargin = 0;
    bool bAllowedInThisScenario = true;

    // Per-class settings that govern the source character, not saved.
    bool bStopsInJail = true;
    bool bStopsUnderHouseArrest = true;
    bool bStopsWhenCleared = true;
    bool bEndsOnDeath = false;
    bool bEndsOnJail = false;
    bool bDispersible = false;
    bool bEndsOnAllegianceChange = false;
    bool bEndsOnTargetDeath = false;
    bool bEndsOnTargetJail = false;
    bool bEndsOnTargetAllegianceChange = false;
    bool bEndsOnTargetGroupChange = false;
    bool bPrepDaysAdjustable = false;
    bool bExecDaysAdjustable = false;

    // Allocation and choices.
    int32_t Allocated_Money = 0;
    int32_t Allocated_Manpower = 0;
    int32_t AllocatedPrepTime = 0;
    int32_t TargetPolicy = 0;
    bool bIsEconTactic = false;
    bool bChoosesTargetPolicy = false;
    int32_t SelectedOption = 0;
    std::vector<std::string> Options;
    std::vector<std::string> OptionDescriptions;
    int32_t SelectedLogOption = 0;
    std::vector<std::string> LogOptions;
    std::vector<std::string> SuccessConsequences;
    std::vector<std::string> FailureConsequences;
    std::vector<std::string> GenFailReasons;

    // Texts.
    std::string m_consequenceTag;
    std::string Success_Stub;
    std::string Failure_Stub;
    std::string Success_Text;
    std::string Failure_Text;
    std::string DayOne_Stub;
    std::string DayOne_Text;
    std::string PurposeText;
    std::string SloganText;
    std::string ReasonsText;
    std::vector<VignetteSet> VignetteSets;  // one record per option index
    std::string RegimeFailHeadline;
    std::string RegimeSucceedHeadline;
    std::string MovementFailHeadline;
    std::string MovementSucceedHeadline;

    // Outcome, links and flags.
    int32_t numSuccesses = 0;
    bool bSucceeded = false;
    bool bSucceededToday = false;
    int32_t PrepBonus = 0;
    int32_t AIPrepTime = 0;
    Character* my_SourceCharacter = nullptr;
    Group* my_Group = nullptr;
    GameData* my_GameData = nullptr;
    PoliticalOrg* my_Alliance = nullptr;
    bool bTacticSupressed = false;
    bool bPotentialViolence = false;
    bool bRegimeViolence = false;
    bool bRegimeResponds = false;
    bool bFirstDay = true;
    bool bAborted = false;
    bool bOutcomeVariant = false;       // not saved
    bool bDelayMessagePending = false;  // not saved
    bool bDayOneMessagePlayed = false;
    bool bDelayReported = false;  // not saved
    int32_t casnum = 0;
    bool bBacklash = false;  // a backlash happened; not saved

    // Prototype settings and AI.
    int32_t Default_Prep = 0;
    int32_t Default_Exec = 1;
    int32_t Default_Money = 0;
    int32_t Default_People = 0;
    int32_t m_culturalAttitude = 0;
    int32_t m_generalPublicSupport = 0;
    int32_t m_enthusiasm = 0;
    int32_t m_economicWellBeing = 0;
    int32_t m_civicDuty = 0;
    int32_t m_ambition = 0;
    int32_t m_violenceUnwillingness = 0;
    int32_t MinimumFocus = 1;  // not saved
    int32_t DefaultNumDays = 1;
    float AIWeightMultiplier = 1.0f;
    bool policyAlreadyPicked = false;
    int32_t StartingDay = 0;
    int32_t ExecStartingDay = 0;
    int32_t EndingDay = 0;
    int32_t PrepDaysLimit = -1;  // -1: no limit; not saved
    int32_t ExecDaysLimit = -1;  // -1: no limit; not saved

    // Days since the alliance's latest finished tactic that was violent
    // (ViolenceLevel 2) or turned violent, from its record of recent use;
    // model::kNever when there is none.
    static int32_t DaysSinceAllianceViolence(GameData* game, PoliticalOrg* alliance);

    PlannerLink m_planner;  // not saved

protected:
    // Copies are made through Assign, AssignFrom and Clone only, so that a
    // tactic is never sliced by accident.
    Tactic(const Tactic&) = default;
    Tactic& operator=(const Tactic&) = default;
};
