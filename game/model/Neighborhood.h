// Where the population lives: a quarter of a city (Neighborhood) or a region
// of the national map (Region), with demographic values, support for each
// alliance, election results, graffiti and movement restrictions.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ZQSerialize.h"

class Building;
class CRegionData;
class GameData;
class Group;
class InteractiveMapFeature;
class NationalInteractiveMapFeature;
class PoliticalOrg;
class SupportChange;
class SupportSet;

class Neighborhood : public ZQSerializeBase {
    ZQ_DECLARE_SERIAL(Neighborhood)
    // Versions of the saved form that more than one place tests (the ladder
    // is above the registration in Neighborhood.cpp).
    static constexpr int kVersionMovementRestriction = 2;
    static constexpr int kVersionRestrictedBy = 3;
    static constexpr int kVersionGraffitiDay = 4;
    static constexpr int kVersionDescription = 5;
    static constexpr int kVersionGraffitiedBy = 6;

public:
    Neighborhood();
    Neighborhood(const Neighborhood&) = delete;
    Neighborhood& operator=(const Neighborhood&) = delete;
    // Frees the support lists; buildings are not ours.
    ~Neighborhood() override;

    // Legitimacy of the alliance's support set, truncated; 0 without one.
    virtual int32_t GetSupport(const std::string& alliance) const;
    // Moves the legitimacy target of the alliance's support set.
    virtual void IncSupport(const std::string& alliance, int32_t delta);
    // Each clamps to 0..10 and records the change.
    virtual void IncEnthusiasm(int32_t delta);
    virtual void IncFear(int32_t delta);
    virtual void ComputeTurnout();
    virtual void ComputeVoteShares();
    // 0 outside the list.
    virtual float GetVoteShare(int32_t index) const;
    virtual void SetMovementRestriction(bool restricted, Group* by, int32_t modifier);
    virtual bool IsMovementRestricted() const;
    virtual int32_t GetMovementRestrictionModifier() const;
    virtual Group* GetRestrictedBy() const;
    virtual void SetGraffiti(int32_t day, PoliticalOrg* alliance);
    virtual void ClearGraffiti();

    std::string Name = "default";
    std::string CityName = "default";
    std::string Description;
    int32_t ID = 0;
    int32_t Enthusiasm = 10;
    int32_t Fear = 0;
    int32_t StartingEnthusiasm = 10;
    int32_t StartingFear = 0;
    int32_t EconomicWellBeing = 5;
    int32_t Health = 5;
    int32_t Literacy = 5;
    int32_t Unemployment = 2;
    int32_t DayOfLastGraffiti = 0;
    PoliticalOrg* GraffitiedBy = nullptr;
    float PercentOfPopulation = 0.0f;
    int32_t turnout = 0;
    std::string Label3D = "default";
    std::vector<SupportSet*> SupportSets;          // owned
    std::vector<SupportSet*> StartingSupportSets;  // owned
    std::vector<SupportChange*> SupportChanges;    // owned
    std::vector<float> VoteShares;                 // one per alliance, in the game's order
    std::vector<Building*> Buildings;              // not owned
    std::vector<std::string> CulturalLabels;
    std::vector<int32_t> CulturalLabelIndices;
    GameData* my_GameData = nullptr;
    bool m_bMovementRestricted = false;
    int32_t m_MvmtRestrModifier = 0;
    Group* m_RestrictedBy = nullptr;

protected:
    // The vote-share rule over the places whose groups split their votes:
    // the buildings of a neighbourhood, the map features of a region.
    void ComputeVoteSharesOver(const std::vector<Building*>& places);
};

class Region : public Neighborhood {
    ZQ_DECLARE_SERIAL(Region)

public:
    Region();
    ~Region() override;

    // Works on MapFeatures where a neighbourhood works on its buildings.
    void ComputeVoteShares() override;
    // Kind 0 gives Fear, kinds 1..3 the support set's value, truncated; 0
    // when the region has no support set for the alliance.
    virtual int32_t GetSupportOfType(const std::string& alliance, int32_t kind) const;

    // The feature of this region quickest to reach from `from` for the
    // alliance; null without a start or a national map.
    InteractiveMapFeature* FindNearestFeature(InteractiveMapFeature* from, PoliticalOrg* alliance);

    std::vector<NationalInteractiveMapFeature*> MapFeatures;  // not owned
    CRegionData* nationalMapRegionData = nullptr;
};
