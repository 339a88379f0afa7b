// An alliance: the movement the player leads, the regime, or another party.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "ModelTypes.h"
#include "ZQSerialize.h"

class Character;
class GameData;
class Group;
class Scenario;

class PoliticalOrg : public ZQSerializeBase {
    ZQ_DECLARE_SERIAL(PoliticalOrg)
    // Versions of the saved form that more than one place tests (the ladder
    // is above the registration in PoliticalOrg.cpp).
    static constexpr int kVersionCollapseThreshold = 2;
    static constexpr int kVersionMostRecentlyKilled = 3;
    static constexpr int kVersionGraffiti = 4;
    static constexpr int kLastVersionBuiGui = 4;
    static constexpr int kVersionEdited = 6;
    static constexpr int kVersionDaysWithoutLeader = 7;
    static constexpr int kVersionSecondPolicies = 8;

public:
    PoliticalOrg();
    PoliticalOrg(const PoliticalOrg&) = delete;
    PoliticalOrg& operator=(const PoliticalOrg&) = delete;
    // Releases the five pictures; owns no model object.
    ~PoliticalOrg() override;

    // Member-wise copy for the editor (the editor-only index too):
    // references are shared, the pictures held once more.
    void AssignFrom(const PoliticalOrg& other);

    // 0 / false for an index outside 0..36.
    int32_t GetPolicyPreference(int index) const;
    bool IsPolicyKey(int index) const;

    // Over the policies the scenario includes.
    int32_t CountPolicyAgreements(const Group* group) const;
    int32_t CountPolicyDisagreements(const Group* group) const;
    int32_t CountKeyPolicyAgreements(const Group* group) const;
    int32_t CountKeyPolicyDisagreements(const Group* group) const;

    // 20 counts every member group.
    int32_t CountMemberGroupsOfCategory(int category) const;
    int32_t GetMaxMemberSecurityTraining() const;
    void AddMemberGroup(Group* group);
    void RemoveMemberGroup(Group* group);

    // Means over the member groups and the characters of the alliance; kept
    // when either is missing.
    void RecomputeAverages();
    // Nothing happens before the alliance is linked to a game.
    void DailyUpdate();

    // --- Scenario import.
    // Takes the five pictures from the texture cache (the game only: the
    // editor keeps the names).
    void AcquireImageTextures();

    std::string Name = "default";
    std::string ShortName;
    std::string Acronym;
    std::string Description;
    Character* Leader = nullptr;
    Character* MostRecentlyKilled = nullptr;
    bool IsGovernment = false;
    bool IsPlayerControlled = false;
    std::vector<Group*> MemberGroups;  // not owned
    int32_t DaysWithoutLeader = 0;
    int32_t Cohesion = 0;
    int32_t GenPopInfluence = 0;
    int32_t GoverningInefficiency = 0;
    int32_t Resources_Money = 0;
    int32_t Resources_Manpower = 0;
    int32_t Resources_RAP = 0;
    int32_t DomesticOpinionSensitivity = 0;
    int32_t InternOpinionSensitivity = 0;
    int32_t ViolenceTolerance = 0;
    int32_t ViolenceUnwillingness = 0;
    int32_t CommEfficiency = 0;
    int32_t CommSecurity = 0;
    int32_t RegimePosture = 0;
    int32_t InitialFocusOnMovement = 0;
    int32_t MessageEffectiveness = 0;
    int32_t DecisionMakingStyle = 0;
    int32_t numViolentTactics = 0;
    std::vector<int32_t> PolicyPreferences = std::vector<int32_t>(model::kNumPolicies, 5);
    std::vector<uint8_t> KeyPolicies = std::vector<uint8_t>(model::kNumPolicies, 0);
    std::vector<int32_t> PolicyPreferences2 = std::vector<int32_t>(model::kNumPolicies, 5);
    std::vector<uint8_t> KeyPolicies2 = std::vector<uint8_t>(model::kNumPolicies, 0);
    Scenario* pScenario = nullptr;
    GameData* my_GameData = nullptr;
    std::string ImageFilename;
    std::string ImageFilenameMedium;
    std::string ImageFilenameSmall;
    std::string ImageFilenameTiny;
    std::string ImageFilenameGraffiti;
    // Game only, not saved.
    void* ImageTexture = nullptr;
    void* ImageTextureMedium = nullptr;
    void* ImageTextureSmall = nullptr;
    void* ImageTextureTiny = nullptr;
    void* ImageTextureGraffiti = nullptr;
    bool usingBuiGui = false;  // old files only
    int32_t CollapseThreshold = 0;
    bool edited = false;
    // The editor's working identifier (its place in the list when a dialog
    // opened); not saved.
    int32_t m_workingIndex = -1;

private:
    // Acquires the five pictures through the texture cache (game only),
    // after giving back any held from an earlier read.
    void LoadTextures();
    void ReleaseTextures();

    // Each texture is given back under the path it was acquired with.
    std::array<std::string, 5> m_texturePaths;
    std::array<bool, 5> m_textureHeld{};
};
