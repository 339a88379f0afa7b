// A social group of the scenario (workers, clergy, police, a newspaper, the
// general public ...): values, resources, support for each alliance, the
// buildings where it is present, a leader and an alliance.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "HeldTexture.h"
#include "ModelTypes.h"
#include "ZQSerialize.h"

class Building;
class Character;
class GameData;
class InteractiveMapFeature;
class PoliticalOrg;
class SupportChange;
class SupportSet;

class Group : public ZQSerializeBase {
    ZQ_DECLARE_SERIAL(Group)
    // Versions of the saved form that more than one place tests (the ladder
    // is above the registration in Group.cpp).
    static constexpr int kVersionMassArrest = 2;
    static constexpr int kVersionCountryName = 3;
    static constexpr int kLastVersionBuiGui = 3;
    static constexpr int kVersionLockAllegiance = 5;
    static constexpr int kVersionManpowerModifier = 6;

public:
    Group();
    // The editor's dialogs copy a group through CopyFrom.
    Group(const Group& other);
    Group& operator=(const Group&) = delete;
    // Frees the support lists; leader, buildings and alliances are not ours.
    ~Group() override;

    // Member-wise copy for the editor: owned lists become copies of their own,
    // references are shared, the icon textures are held once more.
    void CopyFrom(const Group& other);

    // --- Group behaviour: support and its spreading, policies, leader,
    // buildings, places and the day. Changes spread to the general public,
    // the leader and the members; the general public never spreads.

    // Money paid in weekly; nothing while locked out.
    int32_t GetWeeklyContribution() const;
    // Never below 0.
    void AddManpower(int32_t delta);
    bool HasLeader() const { return Leader != nullptr; }
    // True for the categories 3, 6 and 8.
    static bool IsStateCategory(int32_t category);
    // The state's own categories (3, 6, 8, 11, 14, 15, 18): never break with their leader.
    static bool IsStateServiceCategory(int32_t category);

    // By alliance name, first matching entry; 0 without one.
    float GetSupportLevel(const std::string& alliance) const;
    float GetTotalSupportLevel(const std::string& alliance) const;
    // Type 0 answers Fear (also 0 without an entry).
    float GetSupportLevelOfType(const std::string& alliance, int32_t type) const;
    float GetStartingSupportLevelOfType(const std::string& alliance, int32_t type) const;
    // Values outside 0..10 are ignored; type 0 sets Fear; every matching entry.
    void SetSupportLevel(const std::string& alliance, int32_t type, int32_t value);
    void IncSupportLevel(const std::string& alliance, int32_t type, int32_t delta, bool spread);
    void IncEnthusiasm(int32_t delta);
    void IncFear(int32_t delta);

    // Policies 0..36; false / no-op outside.
    bool IsPolicyKey(int32_t policy) const;
    void SetKeyPolicy(int32_t policy, bool key);
    // Over the policies the scenario includes, d = v[i] - own preference.
    int32_t CountPolicyAgreements(const std::vector<int32_t>& v) const;
    int32_t CountPolicyDisagreements(const std::vector<int32_t>& v) const;
    int32_t CountKeyPolicyAgreements(const std::vector<int32_t>& v) const;
    int32_t CountKeyPolicyDisagreements(const std::vector<int32_t>& v) const;
    // Sum of |d| > 1 over policies key for the group or set in extraKeys.
    int32_t SumPolicyDisagreement(const std::vector<int32_t>& v, const std::vector<uint8_t>& extraKeys) const;
    void MovePolicyTowardsValue(int32_t policy, int32_t target, bool spread);
    void MovePolicyTowardsAlliance(int32_t focusPolicy, const std::vector<int32_t>& v, int32_t chance, bool spread,
                                   PoliticalOrg* alliance);
    // The daily pull of the ideology support toward the policy agreement.
    void UpdatePolicySupport();

    // Infiltration by alliance name; unknown names change nothing.
    bool IsInfiltratedBy(const std::string& alliance) const;
    void SetInfiltratedBy(const std::string& alliance, bool infiltrated);
    void ClearInfiltrators() { InfiltratedBy.clear(); }
    // One draw against the policy disagreements with the group's alliance;
    // false without one. Changes nothing.
    bool CheckForAllianceRift() const;

    // The building whose map feature is quickest to reach from `place` for
    // the alliance; null without a place, a national map or a reachable one.
    Building* GetNearestBuilding(const InteractiveMapFeature* place, const PoliticalOrg* alliance) const;
    // Whether the group is present where the named object is.
    bool IsPresentAt(const std::string& name);

    // May replace the leader; true when it did.
    bool CheckLeaderRift();
    // Weekly penalties and recovery from disrupted and destroyed buildings.
    void UpdateBuildingDisruption();
    // The group's day (also the general public's).
    void DailyUpdate();

    // --- Scenario import.
    // Takes both icons from the texture cache (the game only: the editor
    // keeps the names).
    void AcquireImageTextures();

    // Unique alliances in the order they infiltrated (saves must not depend
    // on addresses); null never enters.
    std::vector<PoliticalOrg*> InfiltratedBy;
    std::string Name = "default";
    std::string ShortName;
    std::string Acronym;
    std::string Description;
    std::string CountryName;
    Character* Leader = nullptr;
    int32_t Category = 0;  // saved as "count"
    bool IsPillarOfSupport = false;
    int32_t EconWellBeing = 0;
    int32_t CivicDuty = 0;
    int32_t GenPopInfluence = 0;
    int32_t ViolenceTolerance = 0;
    int32_t ViolenceUnwillingness = 0;
    int32_t StartingEconWellBeing = 0;
    int32_t StartingMoney = 0;
    int32_t StartingRegimeBasePoints = 0;
    bool IsDomestic = true;
    bool IsMassArrested = false;
    int32_t NumPeopleArrested = 0;
    int32_t Resources_Money = 0;
    int32_t Resources_Manpower = 0;
    int32_t Resources_RAP = 0;
    int32_t TrainingOppSupport = 0;
    int32_t TrainingOppDirect = 0;
    int32_t TrainingRegSecurity = 0;
    int32_t TrainingRegPolitical = 0;
    int32_t Enthusiasm = 10;
    int32_t Fear = 0;
    int32_t StartingEnthusiasm = 10;
    int32_t StartingFear = 0;
    int32_t ModifierDeny = 0;
    int32_t ModifierManpower = 0;
    std::vector<int32_t> PolicyPreferences = std::vector<int32_t>(model::kNumPolicies, 5);
    std::vector<uint8_t> KeyPolicies = std::vector<uint8_t>(model::kNumPolicies, 0);
    std::vector<SupportSet*> SupportSets;          // owned
    std::vector<SupportSet*> StartingSupportSets;  // owned
    std::vector<SupportChange*> SupportChanges;    // owned
    std::vector<Building*> Buildings;              // not owned
    std::vector<std::string> CulturalLabels;
    std::vector<int32_t> CulturalLabelIndices;
    int32_t RegimeBase = 0;
    int32_t numDisruptions = 0;
    PoliticalOrg* Allegiance = nullptr;
    bool lockAllegiance = false;
    GameData* my_GameData = nullptr;
    bool bStateLicensed = false;
    bool bStateOwned = false;
    bool bReported = false;
    bool bLockedOut = false;
    std::string ImageFilename = ".//gui//images//UI_Icon_GroupCategory_misc_128.tga";
    std::string ImageFilenameSmall = ".//gui//images//UI_Icon_GroupCategory_misc_32.tga";
    void* ImageTexture = nullptr;       // game only, not saved
    void* ImageTextureSmall = nullptr;  // game only, not saved
    bool usingBuiGui = false;           // old files only
    int32_t SwitchWarningDays = 0;      // not saved
    std::vector<std::string> PlaceNames;  // not saved
    bool PlaceNamesCollected = false;     // not saved
    // The editor's dialogs: a copy cleared from use is a deleted one; the
    // working identifier is the group's place when the dialog opened (-1 a
    // new one); the template gives added groups their defaults. Not saved.
    bool m_inUse = true;
    int32_t m_workingIndex = -1;
    bool m_template = false;

private:
    // The uses of the icon textures this group holds (game only).
    model::HeldTexture m_imageTexture;
    model::HeldTexture m_imageTextureSmall;
};
