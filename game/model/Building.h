// One building of a city: a target of tactics, with the groups present in
// it, its economic weight, disruption and destruction, and its look in the
// city view (damaged and destroyed models, graffiti, smoke).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "HeldTexture.h"
#include "ZQSerialize.h"

class GameData;
class Group;
class InteractiveMapFeature;
class Neighborhood;
class PoliticalOrg;

namespace model {
class ICityGrid;
}

class Building : public ZQSerializeBase {
    ZQ_DECLARE_SERIAL(Building)
    // Versions of the saved form that more than one place tests (the ladder
    // is above the registration in Building.cpp).
    static constexpr int kVersionConfiscated = 2;
    static constexpr int kVersionOriginalSig = 3;
    static constexpr int kVersionResilience = 4;
    static constexpr int kLastVersionBuiGui = 4;
    static constexpr int kVersionIndirectDisruption = 7;

public:
    // Categories the game tests.
    static constexpr int32_t kCategoryGovernment = 4;
    static constexpr int32_t kCategoryPoliceStation = 6;
    static constexpr int32_t kCategoryPrison = 7;
    static constexpr int32_t kCategoryBridge = 29;

    Building();
    Building(const Building&) = delete;
    Building& operator=(const Building&) = delete;
    // Releases the picture and removes the smoke.
    ~Building() override;

    virtual void SetDisrupted(int32_t date, PoliticalOrg* alliance);
    virtual void Destroy(int32_t date, PoliticalOrg* alliance);
    virtual void ShowDamagedModel();
    virtual void ShowGraffiti(bool show);
    virtual void ClearDisruption();
    virtual void Repair();
    virtual void ShowIntactModel();
    // The place the building stands in; null when it cannot be found.
    virtual Neighborhood* GetNeighborhood();
    virtual bool IsCityBuilding() const;

    int32_t GetResilience() const { return m_resilience; }
    void SetResilience(int32_t resilience) { m_resilience = resilience; }
    // True with a chance of 100 - 10 x resilience percent.
    bool RollResilience() const;
    bool ContainsGroup(const Group* group) const;
    bool HasGroupOfAlliance(const PoliticalOrg* alliance) const;
    // The economic and public effects of a destruction; the alliance may be null.
    void ApplyDestructionEffects(PoliticalOrg* alliance);
    // Smoke over the building in the city view; false when none could be shown.
    bool StartSmokeEffects();
    void StopSmokeEffects();

    // --- Scenario import.
    // Takes the picture for ImageFilename from the texture cache (the game
    // only: the editor keeps the name).
    void AcquireImageTexture();

    int32_t m_resilience = 5;  // 0..10
    std::string Name = "default";
    std::string Description;
    std::string ShortName;
    std::string Acronym = "default";
    std::string CharacterPresent = "default";
    int32_t Category = 0;  // saved as "count"
    std::string GroupPresent = "default";
    std::string Location = "unknown";
    std::string CityName = "default";
    int32_t EconomicSig = 0;
    int32_t OriginalEconomicSig = 0;
    bool Confiscated = false;
    int32_t BuildingID = 0;
    bool IsDisrupted = false;
    bool IsDestroyed = false;
    bool bUnderAttack = false;
    int32_t ProtectionLevel = 0;
    std::string ImageFilename = ".//gui//images//UI_Icon_BuildingPhoto_Office_Upscale.tga";
    void* ImageTexture = nullptr;  // game only, not saved
    bool usingBuiGui = false;      // old files only
    Neighborhood* InNeighborhood = nullptr;
    std::string Label3D = "default";
    InteractiveMapFeature* nationalMapIMF = nullptr;
    int32_t DisruptionStartDate = 0;
    int32_t DisruptionPenalty = 0;
    int32_t maxPenalty = 0;
    PoliticalOrg* DisruptingAlliance = nullptr;
    std::vector<Group*> PresentGroups;  // not owned
    std::vector<void*> SmokeEffects;    // city animated objects; game only, not saved
    GameData* my_GameData = nullptr;
    bool IsIndirectlyDisrupted = false;

protected:
    // The grid of the building's city when the building's tile is on it;
    // null in the editor, without a game, city, map or tile.
    model::ICityGrid* FindTileGrid() const;

private:
    model::HeldTexture m_image;  // the use of ImageTexture held from the cache
};
