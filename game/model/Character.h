// One person of the scenario: attributes, skills, policy preferences, support
// for each alliance, a place on the national map and a queue of tactics.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "GameVocabulary.h"
#include "HeldTexture.h"
#include "ModelTypes.h"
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
    Group* MemberOf = nullptr;
    bool IsPlayer = false;
    bool IsDomestic = true;
    Tactic* CurrentTactic = nullptr;        // not owned
    std::vector<Tactic*> TacticQueue;       // owned, front first
    std::vector<Tactic*> CompletedTactics;  // not owned
    InteractiveMapFeature* CurrentLocation = nullptr;
    std::string LocationName = "None";
    int32_t LeadershipStyleIndex = 0;  // 0 pragmatist, 1 ideologue, 2 bureaucrat, 3 kleptocrat; saved as "count"
    GameData* my_GameData = nullptr;
    int32_t SwitchWarningDays = 0;  // not saved
    int32_t ArrestShieldDate = 0;

private:
    // The use of the portrait texture this character holds (game only).
    model::HeldTexture m_faceTexture;
};
