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
class PoliticalOrg;
class SupportChange;
class SupportSet;

class Group : public ZQSerializeBase {
    ZQ_DECLARE_SERIAL(Group)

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

private:
    // The uses of the icon textures this group holds (game only).
    model::HeldTexture m_imageTexture;
    model::HeldTexture m_imageTextureSmall;
};
