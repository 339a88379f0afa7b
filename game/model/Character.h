// One person of the scenario: attributes, skills, policy preferences, support
// for each alliance, a place on the national map and a queue of tactics.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "GameVocabulary.h"
#include "HeldTexture.h"
#include "ModelTypes.h"
#include "TacticUseRecord.h"
#include "ZQSerialize.h"

class GameData;
class Group;
class InteractiveMapFeature;
class PoliticalOrg;
class SupportChange;
class SupportSet;
class Tactic;

class Character : public ZQSerializeBase {
    ZQ_DECLARE_SERIAL(Character)
    // Versions of the saved form that more than one place tests (the ladder
    // is above the registration in Character.cpp).
    static constexpr int kVersionDayKilled = 2;
    static constexpr int kVersionCountryName = 3;
    static constexpr int kLastVersionBuiGui = 3;
    static constexpr int kVersionLockAllegiance = 5;
    static constexpr int kVersionArrestShield = 6;

public:
    Character();
    // The editor's dialogs copy a character through CopyFrom.
    Character(const Character& other);
    Character& operator=(const Character&) = delete;
    // Frees the support lists and the queued tactics; the current and the
    // completed tactics belong to the game.
    ~Character() override;

    // Member-wise copy for the editor: owned lists become copies of their own
    // (queued tactics keep their classes), references and completed tactics
    // are shared, the portrait texture is held once more.
    void CopyFrom(const Character& other);

    // The part of Name after the first blank; the whole name without one.
    std::string GetLastName() const;
    // The first character of Name; empty for an empty name.
    std::string GetFirstInitial() const;

    // --- Behaviour: status, skills, support, place, tactic queue, the day.
    // Operations that reach the game do nothing there while my_GameData is
    // null; "today" is then day 0.

    // False for statuses 0, 4, 7, 9, 10.
    bool CanDoTacticsNow() const;
    // False for statuses 0, 4 and 6..10.
    bool IsActive() const;
    bool HasSkill(const std::string& skill) const;
    // 0 or 1; a current tactic that stops in jail, or being missing or dead,
    // takes the skills away.
    int32_t GetSkillLevel(const std::string& skill) const;
    // A percent chance used when persuading others.
    int32_t GetPersuasionStrength() const;

    // Support for an alliance by name (first matching set), truncated; 0
    // without a set. Type 0 is the character's own Fear.
    int32_t GetHighestSupportLevel(const std::string& alliance) const;
    int32_t GetTotalSupportLevel(const std::string& alliance) const;
    int32_t GetSupportLevel(const std::string& alliance, int32_t type) const;
    int32_t GetStartingSupportLevel(const std::string& alliance, int32_t type) const;
    // Values outside 0..10 are ignored; type 0 sets Fear, other types the
    // target of every matching set.
    void SetSupportLevel(const std::string& alliance, int32_t type, int32_t value);
    // Raises the target (type 0: Fear) and, with spread, gives the led group
    // one draw per point to follow.
    void IncSupportLevel(const std::string& alliance, int32_t type, int32_t delta, bool spread);
    // Clamped to 0..10; always recorded and reported, also when clamped.
    void IncEnthusiasm(int32_t delta);
    void IncFear(int32_t delta);

    void SetCurrentLocation(InteractiveMapFeature* feature) { CurrentLocation = feature; }
    // The group the character belongs to. Every change of MemberOf goes
    // through here, so that the game's index of group members follows it.
    void SetMemberOf(Group* group);
    // Where the character will be once its current and queued tactics have
    // taken it to their targets.
    InteractiveMapFeature* GetDestination() const;
    // The character arrives at its current tactic's target.
    void MoveToTacticTarget();

    // Queues the tactic (the character owns it from then on) and plans its days.
    void AddTactic(Tactic* tactic);
    // Days until the current and every queued tactic are done.
    int32_t GetTotalTacticDays() const;
    // The first and last day (the game's day counts) a tactic of these days
    // would be planned for if it were queued now, as AddTactic plans it:
    // what the tactic screens show before it is queued.
    struct PlannedDays {
        int32_t start = 0;
        int32_t end = 0;
    };
    PlannedDays PlanNewTactic(int32_t delay, int32_t persuasion, int32_t travel, int32_t prep, int32_t exec) const;
    // Plans the start and end days of the queued tactics again, in order.
    void RescheduleQueue();
    // Ends the current tactic early; it stays current until the day moves it
    // to CompletedTactics.
    void EndCurrentTactic();

    // Release, jail, missing, exile, death; 9 and 10 kill.
    void ChangeStatus(int32_t status);
    void Kill();
    // The character's day: policies, support drift, the tactic queue, the
    // current tactic's day and the public profile.
    void DailyUpdate();

    // --- Policy preferences and rifts. Comparisons run over the policies the
    // scenario includes, with d = v[i] - own preference.
    bool IsPolicyKey(int32_t policy) const;
    void SetKeyPolicy(int32_t policy, bool key);
    int32_t CountPolicyAgreements(const std::vector<int32_t>& v) const;
    int32_t CountPolicyDisagreements(const std::vector<int32_t>& v) const;
    int32_t CountKeyPolicyAgreements(const std::vector<int32_t>& v) const;
    int32_t CountKeyPolicyDisagreements(const std::vector<int32_t>& v) const;
    int32_t SumKeyPolicyDisagreement(const std::vector<int32_t>& v) const;
    // One step toward the target; with spread the led group may follow.
    void MovePolicyTowardsValue(int32_t policy, int32_t target, bool spread);
    // Every included policy may step toward v; the focus policy always does,
    // and raises the legitimacy support for the alliance when close to it.
    void MovePolicyTowardsAlliance(int32_t focusPolicy, const std::vector<int32_t>& v, int32_t chance, bool spread,
                                   PoliticalOrg* alliance);
    // The daily pull of the ideology support toward the policy agreement.
    void UpdatePolicySupport();
    // A leader may break with the group it leads; true when it did.
    bool CheckForLeaderRift();
    // One draw; changes nothing.
    bool CheckForAllianceRift();

    // --- Scenario import.
    // Takes the portrait for FaceFilename from the texture cache (the game
    // only: the editor keeps the name).
    void AcquireFaceTexture();

    std::string Name = "default";
    std::string Description;
    std::string Title;
    std::string CountryName;
    bool Sex = true;  // true for a man
    int32_t Age = 1;
    int32_t Rank = 1;
    int32_t Status = model::kStatusFree;
    PoliticalOrg* Allegiance = nullptr;
    bool lockAllegiance = false;
    std::string LeadershipStyle{vocab::LeaderTypeNames[0]};
    int32_t Category = 0;  // saved as "count"
    std::string FaceFilename;
    void* FaceTexture = nullptr;  // game only, not saved
    bool usingBuiGui = false;     // old files only
    int32_t PoliticalAmbition = 1;
    int32_t GenPopInfluence = 1;
    int32_t ViolenceTolerance = 1;
    int32_t ViolenceUnwillingness = 1;
    int32_t DomesticOpinionSensitivity = 1;
    int32_t InternOpinionSensitivity = 1;
    int32_t Will = 1;
    int32_t CivicDuty = 0;
    int32_t EconRating = 1;
    int32_t StartingEconRating = 0;
    int32_t PublicProfile = 1;
    int32_t SatRank = 10;
    int32_t SatTask = 10;
    int32_t SatIdeology = 10;
    int32_t SatPersonal = 10;
    int32_t Enthusiasm = 10;
    int32_t Fear = 0;
    int32_t StartingEnthusiasm = 10;
    int32_t StartingFear = 0;
    bool bAwaitingTrial = false;
    int32_t DayKilled = 0;
    std::vector<int32_t> PolicyPreferences = std::vector<int32_t>(model::kNumPolicies, 5);
    std::vector<uint8_t> KeyPolicies = std::vector<uint8_t>(model::kNumPolicies, 0);
    std::vector<std::string> Skills;
    std::vector<std::string> CulturalLabels;
    std::vector<int32_t> CulturalLabelIndices;  // meant to be 0..16; checked where used
    std::vector<SupportSet*> SupportSets;          // owned
    std::vector<SupportSet*> StartingSupportSets;  // owned
    std::vector<SupportChange*> SupportChanges;    // owned
    Group* LeaderOf = nullptr;
    Group* MemberOf = nullptr;  // changed through SetMemberOf
    bool IsPlayer = false;
    bool IsDomestic = true;
    Tactic* CurrentTactic = nullptr;        // not owned
    // The tactics queue lists this character's tactics; not saved.
    bool ShowInTacticsQueue = true;
    std::vector<Tactic*> TacticQueue;       // owned, front first
    std::vector<Tactic*> CompletedTactics;  // not owned
    InteractiveMapFeature* CurrentLocation = nullptr;
    std::string LocationName = "None";
    int32_t LeadershipStyleIndex = 0;  // 0 pragmatist, 1 ideologue, 2 bureaucrat, 3 kleptocrat; saved as "count"
    GameData* my_GameData = nullptr;
    int32_t SwitchWarningDays = 0;  // not saved
    int32_t ArrestShieldDate = 0;
    // What the finished tactics hold, for the recent-use questions; not saved.
    mutable TacticUseRecord TacticUse;
    // The editor's dialogs, not saved: a copy cleared from use is a deleted
    // one; the working identifier is the running place in both lists when
    // the dialog opened (-1 a new one); the template gives added characters
    // their defaults; the second-list flag says which list a copy goes to.
    bool m_inUse = true;
    int32_t m_workingIndex = -1;
    bool m_template = false;
    bool m_secondList = false;

private:
    // The use of the portrait texture this character holds (game only).
    model::HeldTexture m_faceTexture;
};
