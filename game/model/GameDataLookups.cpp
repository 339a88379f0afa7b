// The game's answers to the questions the rest of the game asks of its state:
// objects by index, name, identifier or map label; tallies over the finished
// tactics; travel, unemployment and regime measures; advisors and timers; the
// scripts of objectives and victory conditions; tables and paths from data.
// Also the creation of tactics by display name.
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <iterator>
#include <limits>
#include <memory>
#include <mutex>
#include <type_traits>

#include "AIController.h"
#include "Building.h"
#include "Character.h"
#include "CsvTable.h"
#include "DataReports.h"
#include "GameData.h"
#include "MessageDebugLog.h"
#include "ScriptGame.h"
#include "Group.h"
#include "HtmlLog.h"
#include "NationalMapFeature.h"
#include "Neighborhood.h"
#include "Phase.h"
#include "PoliticalOrg.h"
#include "Scenario.h"
#include "ScenarioChecks.h"
#include "TableShape.h"
#include "Tactic.h"
#include "TacticClasses.h"
#include "TacticsRepression.h"
#include "platform/crt/CrtRand.h"
#include "platform/win32/Path.h"

namespace {

constexpr uint32_t kLogRed = 0xFF0000;
constexpr int32_t kIncomePolicy = 12;

// The element type is returned by value without reference or const, and nullptr has to convert to
// it, so this suits lists of pointers. An empty slot and an index outside the list look the same
// to the caller.
template <class List>
auto AtIndex(const List& list, int32_t index) -> std::remove_cvref_t<decltype(list[0])>
{
    if (index < 0 || static_cast<size_t>(index) >= list.size())
        return nullptr;
    return list[static_cast<size_t>(index)];
}

// The comparison is exact, including letter case, and the first match wins when two objects share
// a name.
template <class T>
T* ByName(const std::vector<T*>& list, const std::string& name)
{
    for (T* item : list) {
        if (item && item->Name == name)
            return item;
    }
    return nullptr;
}

// The counterpart of ByName for objects that are known by their description text.
template <class T>
T* ByDescription(const std::vector<T*>& list, const std::string& text)
{
    for (T* item : list) {
        if (item && item->DescriptionText == text)
            return item;
    }
    return nullptr;
}

// First of the leading `limit` entries equal to `name`; -1 when none is.
int32_t IndexIn(const std::vector<std::string>& names, size_t limit, const std::string& name)
{
    // The table may be shorter or longer than the number of names the game uses; entries past
    // either end are never matched.
    const size_t n = std::min(names.size(), limit);
    for (size_t i = 0; i < n; ++i) {
        if (names[i] == name)
            return static_cast<int32_t>(i);
    }
    return -1;
}

// The reverse of IndexIn with the same limit: an index it returned gives the name back, and its -1
// gives an empty string.
std::string EntryOf(const std::vector<std::string>& names, size_t limit, int32_t index)
{
    if (index < 0 || static_cast<size_t>(index) >= std::min(names.size(), limit))
        return {};
    return names[static_cast<size_t>(index)];
}

// The value 5 stands in whenever there is no answer: no holder, a policy number out of range, or a
// preference list too short for it.
int32_t PolicyOf(const Group* holder, int32_t policy)
{
    if (!holder || policy < 0 || policy >= model::kNumPolicies ||
        static_cast<size_t>(policy) >= holder->PolicyPreferences.size())
        return 5;
    return holder->PolicyPreferences[static_cast<size_t>(policy)];
}

// Unemployment weighted by population share, truncated; 0 without weight.
template <class Places>
void AddUnemployment(const Places& places, const std::string* cityName, float& weighted, float& weights)
{
    // A null cityName takes in every place. The sums are added to and not reset, so a caller can
    // run several lists through the same pair before dividing.
    for (const Neighborhood* n : places) {
        if (!n || (cityName && n->CityName != *cityName))
            continue;
        // A place with 10 unemployment and share 60 and one with 20 and share 20 give 600 + 400 =
        // 1000 over a weight of 80, that is 12.5, which WeightedMean cuts to 12.
        weighted += static_cast<float>(n->Unemployment) * n->PercentOfPopulation;
        weights += n->PercentOfPopulation;
    }
}

int32_t WeightedMean(float weighted, float weights)
{
    // Written as a negated comparison so that a NaN weight also ends here, along with zero and
    // negative ones, before the division.
    if (!(weights > 0.0f))
        return 0;
    return model::TruncToInt(weighted / weights);
}

// Each completed tactic of every character, once per listing.
template <class Fn>
void ForEachCompletedTactic(const std::vector<Character*>& characters, Fn&& fn)
{
    // The visitor cannot stop the walk, so callers that look for one match set a flag and let it
    // run on. It must not add to or remove from the lists, as both loops hold iterators into them.
    for (const Character* c : characters) {
        if (!c)
            continue;
        for (const Tactic* t : c->CompletedTactics) {
            if (t)
                fn(*t);
        }
    }
}

// Pairs a display name with the factory of the class it creates. The factory returns the
// serialization base, so CreateTacticByDisplayName has to cast the result.
struct TacticByName {
    const char* displayName;
    ZQFactory create;
};

// The tactics a display name creates, in the order names are tested. "Lift
// House Arrest" has a prototype but is never created by name.
const TacticByName kTacticsByName[] = {
    {"Arrest", &Tactic_Arrest::Create},
    {"Boycott", &Tactic_Boycott::Create},
    {"Bribe", &Tactic_Bribe::Create},
    {"Mass Protest", &Tactic_Demonstration::Create},
    {"Execute", &Tactic_Execute::Create},
    {"Fundraise", &Tactic_Fundraise::Create},
    {"Distribute Literature", &Tactic_Literature::Create},
    {"Petition", &Tactic_Petition::Create},
    {"Picket", &Tactic_Picket::Create},
    {"Recruit Character", &Tactic_Recruit_Char::Create},
    {"Release Prisoner", &Tactic_Release_Prisoner::Create},
    {"Harass Official", &Tactic_Confront::Create},
    {"Detain", &Tactic_Detain::Create},
    {"Organize Social Event", &Tactic_Organize_Event::Create},
    {"Infiltrate", &Tactic_Infiltrate::Create},
    {"Change Policy", &Tactic_Change_Policy::Create},
    {"Train", &Tactic_Train::Create},
    {"Fraternize", &Tactic_Fraternize::Create},
    {"Craft Message", &Tactic_Craft_Message::Create},
    {"Reorganize Alliance", &Tactic_Reorganize::Create},
    {"Charity", &Tactic_Charity::Create},
    {"Community Work", &Tactic_Community_Work::Create},
    {"Wear Symbol", &Tactic_Deliver_Symbol::Create},
    {"Display Symbol", &Tactic_Display_Symbol::Create},
    {"Change Alliance Leader", &Tactic_Change_A_Leader::Create},
    {"Upgrade Communications", &Tactic_Comm_Upgrade::Create},
    {"Intimidate", &Tactic_Intimidate::Create},
    {"Kidnap", &Tactic_Kidnap::Create},
    {"Protest Response", &Tactic_Protest_Response::Create},
    {"Protect Building", &Tactic_Protect_Building::Create},
    {"Organize Concert", &Tactic_Organize_Concert::Create},
    {"Regime Assembly", &Tactic_Regime_Assembly::Create},
    {"Occupy Building", &Tactic_Occupy_Building::Create},
    {"Strike", &Tactic_Strike::Create},
    {"Poll", &Tactic_Poll::Create},
    {"Meet With", &Tactic_Meet_With::Create},
    {"Publish Newspaper", &Tactic_Publish_Newspaper::Create},
    {"Non-Cooperation Campaign", &Tactic_Non_Coop_Campaign::Create},
    {"Dramatize", &Tactic_Dramatize::Create},
    {"Hide", &Tactic_Hide::Create},
    {"Canvass", &Tactic_Canvass::Create},
    {"Accuse Infiltrator", &Tactic_Accuse_Infiltrator::Create},
    {"Travel", &Tactic_Move::Create},
    {"Confiscate Property", &Tactic_Confiscate_Property::Create},
    {"Leave Country", &Tactic_Leave_Country::Create},
    {"Purge", &Tactic_Purge::Create},
    {"Interrogate", &Tactic_Interrogate::Create},
    {"Assassinate", &Tactic_Assassinate::Create},
    {"Mass Arrest", &Tactic_Mass_Arrest::Create},
    {"Regime Train", &Tactic_Regime_Train::Create},
    {"Blockade City", &Tactic_Blockade_City::Create},
    {"Repair", &Tactic_Repair::Create},
    {"Hunger Strike", &Tactic_Hunger_Strike::Create},
    {"Funeral", &Tactic_Funeral::Create},
    {"Attack Insurgents", &Tactic_Attack_Insurgents::Create},
    {"Send Letter", &Tactic_Send_Letter::Create},
    {"Publish Website", &Tactic_Create_Website::Create},
    {"Mass Release", &Tactic_Mass_Release::Create},
    {"Mass Execution", &Tactic_Mass_Execution::Create},
    {"Lockout", &Tactic_Lockout::Create},
    {"Ethnic Cleansing", &Tactic_Ethnic_Cleansing::Create},
    {"Waste Money", &Tactic_Waste_Money::Create},
    {"Raid Building", &Tactic_Raid_Building::Create},
    {"House Arrest", &Tactic_House_Arrest::Create},
    {"Overload Facilities", &Tactic_Overload_Facilities::Create},
    {"Press Conference", &Tactic_Press_Conference::Create},
    {"Destroy Property", &Tactic_Destroy_Property::Create},
    {"Restrict Movement", &Tactic_Restrict_Movement::Create},
};
// Catches an entry dropped or added by accident; a deliberate change of the table has to change
// this number too.
static_assert(std::size(kTacticsByName) == 68);

}  // namespace

// ---------------------------------------------------------------------------
// By index

Character* GameData::GetCharacter(int32_t index) const { return AtIndex(Characters, index); }

Character* GameData::GetSecondListCharacter(int32_t index) const { return AtIndex(SecondCharacters, index); }

Group* GameData::GetGroup(int32_t index) const { return AtIndex(Groups, index); }

PoliticalOrg* GameData::GetPoliticalOrg(int32_t index) const { return AtIndex(PoliticalOrgs, index); }

// The chosen alliance is used only while it is still in the game's list. The search compares
// addresses and never follows the pointer, so one left over from a removed alliance does no harm
// and ActiveAlliance answers instead.
PoliticalOrg* GameData::GetCurrentAlliance() const
{
    if (m_pCurrentAlliance && std::find(PoliticalOrgs.begin(), PoliticalOrgs.end(), m_pCurrentAlliance) != PoliticalOrgs.end())
        return m_pCurrentAlliance;
    return ActiveAlliance;
}

Building* GameData::GetBuilding(int32_t index) const { return AtIndex(Buildings, index); }

Neighborhood* GameData::GetNeighborhood(int32_t index) const { return AtIndex(Neighborhoods, index); }

VictoryCondition* GameData::GetVictoryCondition(int32_t index) const { return AtIndex(VictoryConditions, index); }

Objective* GameData::GetObjective(int32_t index) const { return AtIndex(Objectives, index); }

CityData* GameData::GetCity(int32_t index) const { return AtIndex(Cities, index); }

Building* GameData::GetRandomBuilding() const
{
    // An empty list is answered before the draw: the remainder below would divide by zero, and no
    // random number is used up.
    if (Buildings.empty())
        return nullptr;
    const int draw = crt::rand();
    // A draw of 17 among 5 buildings takes index 2. The entry is returned as it is, so an empty
    // slot gives null.
    return Buildings[static_cast<size_t>(draw) % Buildings.size()];
}

bool GameData::IsVictoryConditionCompleted(int32_t index) const
{
    // An index outside the list gives null and so counts as not completed.
    const VictoryCondition* vc = GetVictoryCondition(index);
    return vc && vc->completed;
}

std::string GameData::GetCulturalLabelName(int32_t index) const
{
    return EntryOf(CulturalAttitudeNames, model::kNumCulturalLabels, index);
}

std::string GameData::GetPolicyName(int32_t index) const { return EntryOf(PolicyNames, model::kNumPolicies, index); }

// Counts back from the newest line, with 0 for the last one written.
std::string GameData::GetRecentLogLine(int32_t k) const
{
    if (k < 0 || static_cast<size_t>(k) >= LogLines.size())
        return {};
    // With 10 lines, k = 0 reads index 9 and k = 3 reads index 6. Counting from the end keeps k
    // valid for recent lines when TrimLogLines cuts the front.
    return LogLines[LogLines.size() - 1 - static_cast<size_t>(k)];
}

// ---------------------------------------------------------------------------
// By name, identifier or label

Character* GameData::FindCharacter(const std::string& name) const { return ByName(Characters, name); }

// Gives the position in Characters, empty slots counted, so that it fits GetCharacter. -1 means no
// such character, and GetCharacter answers null to it.
int32_t GameData::FindCharacterWithIndex(const std::string& name) const
{
    for (size_t i = 0; i < Characters.size(); ++i) {
        if (Characters[i] && Characters[i]->Name == name)
            return static_cast<int32_t>(i);
    }
    return -1;
}

Character* GameData::FindSecondListCharacter(const std::string& name) const { return ByName(SecondCharacters, name); }

Group* GameData::FindGroup(const std::string& name) const { return ByName(Groups, name); }

// Unlike FindCharacterWithIndex this falls back to 0, so an unknown name and the first
// organization give the same answer. Callers that must tell them apart need FindPoliticalOrg.
int32_t GameData::FindPoliticalOrgIndex(const std::string& name) const
{
    for (size_t i = 0; i < PoliticalOrgs.size(); ++i) {
        if (PoliticalOrgs[i] && PoliticalOrgs[i]->Name == name)
            return static_cast<int32_t>(i);
    }
    return 0;
}

Building* GameData::FindBuilding(const std::string& name) const { return ByName(Buildings, name); }

NationalInteractiveMapFeature* GameData::FindMapFeature(const std::string& name) const
{
    return ByName(MapFeatures, name);
}

// Map features are asked before cities, so a feature wins when both carry the name. A name that
// neither knows comes back unchanged, which lets callers show the result without a test.
std::string GameData::GetMapObjectName(const std::string& name) const
{
    if (const NationalInteractiveMapFeature* feature = FindMapFeature(name))
        return feature->Name;
    if (const CityData* city = FindCity(name))
        return city->Name;
    return name;
}

InteractiveMapFeature* GameData::GetCityMapFeature(const std::string& cityName) const
{
    const CityData* city = FindCity(cityName);
    // Null stands both for an unknown city and for a city without a feature on the national map.
    return city ? city->nationalMapIMF : nullptr;
}

CityData* GameData::FindCityByIMFName(const std::string& imfName) const
{
    for (CityData* city : Cities) {
        if (city && city->IMFname == imfName)
            return city;
    }
    return nullptr;
}

// An empty string means that the city is unknown or has no map file set.
std::string GameData::GetCityMapFileName(const std::string& cityName) const
{
    const CityData* city = FindCity(cityName);
    return city ? city->mapfilename : std::string();
}

VictoryCondition* GameData::FindVictoryCondition(const std::string& description) const
{
    return ByDescription(VictoryConditions, description);
}

Objective* GameData::FindObjective(const std::string& description) const
{
    return ByDescription(Objectives, description);
}

Tactic* GameData::FindTacticPrototype(const std::string& displayName) const
{
    for (Tactic* t : TacticPrototypes) {
        if (t && t->DisplayName == displayName)
            return t;
    }
    return nullptr;
}

// Both city and label must match, so the same label can be used in different cities without
// confusion.
Building* GameData::FindBuildingByLabel(const std::string& cityName, const std::string& label) const
{
    for (Building* b : Buildings) {
        if (b && b->CityName == cityName && b->Label3D == label)
            return b;
    }
    return nullptr;
}

Building* GameData::FindBuildingById(int32_t id) const
{
    for (Building* b : Buildings) {
        if (b && b->BuildingID == id)
            return b;
    }
    return nullptr;
}

// The index is an optional second result. On failure it is set to the size of the list, one past
// the last region, so the returned pointer must be tested before the index is used.
Region* GameData::FindRegionById(int32_t id, int32_t* index) const
{
    for (size_t i = 0; i < Regions.size(); ++i) {
        if (Regions[i] && Regions[i]->ID == id) {
            if (index)
                *index = static_cast<int32_t>(i);
            return Regions[i];
        }
    }
    if (index)
        *index = static_cast<int32_t>(Regions.size());
    return nullptr;
}

// Gives a position within the first kNumCulturalLabels names, or -1, which GetCulturalLabelName
// turns into an empty string.
int32_t GameData::FindCulturalLabelIndex(const std::string& name) const
{
    return IndexIn(CulturalAttitudeNames, model::kNumCulturalLabels, name);
}

int32_t GameData::FindPolicyIndex(const std::string& name) const
{
    return IndexIn(PolicyNames, model::kNumPolicies, name);
}

// ---------------------------------------------------------------------------
// The regime AI, the status quo and the vocabulary

PoliticalOrg* GameData::CreateRegimeAI()
{
    // A second call replaces the AI rather than losing the first one.
    delete RegimeAI;
    RegimeAI = new AIController();
    RegimeAI->my_GameData = this;
    // The regime is looked up once by name, so RegimeName and the organizations must be in place
    // before this call. When none matches, the AI still exists but has no regime, and the null
    // result tells the caller.
    RegimeAI->my_Regime = FindPoliticalOrg(RegimeName);
    return RegimeAI->my_Regime;
}

void GameData::AddRegimeFocusBonus(float factor)
{
    if (!RegimeAI)
        return;
    // The bonus is a share of the focus threshold with the fraction cut off: a threshold of 15 and
    // a factor of 0.5 add 7.
    const int64_t bonus = model::TruncToInt(static_cast<float>(RegimeAI->FocusThreshold) * factor);
    // Calls add up, so the sum is made in 64 bits and held at the 32-bit limits instead of
    // wrapping round.
    RegimeAI->FocusBonus = static_cast<int32_t>(std::clamp<int64_t>(
        RegimeAI->FocusBonus + bonus, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

bool GameData::SetStatusQuoPolicy(int32_t policy, int32_t value)
{
    // The list is tested as well as the policy number, because it may hold fewer entries than
    // there are policies. The value itself is stored without a range check.
    if (!StatusQuo || policy < 0 || policy >= model::kNumPolicies ||
        static_cast<size_t>(policy) >= StatusQuo->PolicyPreferences.size())
        return false;
    StatusQuo->PolicyPreferences[static_cast<size_t>(policy)] = value;
    return true;
}

// Without a general public group the answer is PolicyOf's fallback of 5.
int32_t GameData::GetGenPublicPolicy(int32_t policy) const { return PolicyOf(GenPublic, policy); }

void GameData::SetSupportSourceNames()
{
    static const char* const kNames[] = {"Fear", "Legitimacy", "Ideology", "Money"};
    // The list only ever grows here, so entries after the fourth survive. The order of the names
    // is fixed, since code refers to them by position.
    if (SupportSourceNames.size() < std::size(kNames))
        SupportSourceNames.resize(std::size(kNames));
    for (size_t i = 0; i < std::size(kNames); ++i)
        SupportSourceNames[i] = kNames[i];
}

void GameData::SetDemographicLabelNames()
{
    static const char* const kNames[] = {"Male", "Female", "16-34", "35-64", "65+"};
    // The demographic labels take the first five places of the cultural labels and overwrite what
    // stood there; later labels keep their place. Growing the list first makes the assignments
    // below valid on an empty one.
    if (CulturalAttitudeNames.size() < std::size(kNames))
        CulturalAttitudeNames.resize(std::size(kNames));
    for (size_t i = 0; i < std::size(kNames); ++i)
        CulturalAttitudeNames[i] = kNames[i];
}

// ---------------------------------------------------------------------------
// Finished tactics

int32_t GameData::CountSuccessfulTactics(const std::string& allianceName, const std::string& displayName) const
{
    // Without such an alliance nothing counts (not the tactics that have none).
    const PoliticalOrg* alliance = FindPoliticalOrg(allianceName);
    if (!alliance)
        return 0;
    int32_t count = 0;
    // The alliance is resolved once and then compared by address, so each tactic needs no
    // comparison of alliance names.
    ForEachCompletedTactic(Characters, [&](const Tactic& t) {
        if (t.bSucceeded && t.DisplayName == displayName && t.my_Alliance == alliance)
            ++count;
    });
    return count;
}

int32_t GameData::CountViolentMovementTactics(int32_t threshold)
{
    const PoliticalOrg* movement = GetMovementOrg();
    // Leaving here matters for more than speed: a tactic without an alliance would otherwise equal
    // the null movement and be counted.
    if (!movement)
        return 0;
    int32_t count = 0;
    ForEachCompletedTactic(Characters, [&](const Tactic& t) {
        // The threshold itself counts as violent enough, and failed tactics count too, unlike in
        // CountSuccessfulTactics.
        if (t.my_Alliance == movement && t.ViolenceLevel >= threshold)
            ++count;
    });
    return count;
}

bool GameData::HasMovementSucceededWith(const std::string& displayName)
{
    const PoliticalOrg* movement = GetMovementOrg();
    if (!movement)
        return false;
    // The walk has no early exit, so the flag is only ever raised and later tactics cannot clear
    // it.
    bool found = false;
    ForEachCompletedTactic(Characters, [&](const Tactic& t) {
        if (t.my_Alliance == movement && t.bSucceeded && t.DisplayName == displayName)
            found = true;
    });
    return found;
}

bool GameData::HasMovementSucceededAgainst(const std::string& displayName, const std::string& characterName)
{
    const PoliticalOrg* movement = GetMovementOrg();
    if (!movement)
        return false;
    bool found = false;
    ForEachCompletedTactic(Characters, [&](const Tactic& t) {
        // Many tactics aim at something other than a character, so the target is tested before its
        // name is read.
        if (t.my_Alliance == movement && t.bSucceeded && t.DisplayName == displayName && t.TargetCharacter &&
            t.TargetCharacter->Name == characterName)
            found = true;
    });
    return found;
}

// ---------------------------------------------------------------------------
// Places and measures

int32_t GameData::GetTravelDays(const InteractiveMapFeature* from, const InteractiveMapFeature* to,
                                const PoliticalOrg* alliance) const
{
    // Zero covers both a journey to the same place and one that cannot be worked out for lack of a
    // map or an end point. Callers can therefore pass a null target without testing it.
    if (!m_pNationalMap || !from || !to || from == to)
        return 0;
    // The time is held between 0 and 30 and then cut to whole days: 2.9 becomes 2 and 45 becomes
    // 30.
    const float days = m_pNationalMap->GetTravelTime(from, to, alliance);
    // Scripts may set a path's time to 0 or below; travel never takes less
    // than no time.
    return model::TruncToInt(std::clamp(days, 0.0f, 30.0f));
}

// How far the regime's base stands above the point of collapse. AdvanceDay treats a margin below 1
// as a collapse, so a base that just equals the threshold already counts as one.
int32_t GameData::GetRegimeBaseMargin() const
{
    // Without a government the margin stays 0, which would also read as a collapse. That is why
    // AdvanceDay first asks whether a government exists.
    int64_t margin = 0;
    for (const PoliticalOrg* org : PoliticalOrgs) {
        if (!org || !org->IsGovernment)
            continue;
        int64_t base = 0;
        for (const Group* g : org->MemberGroups) {
            if (g)
                base += g->RegimeBase;
        }
        // Groups with 40 and 25 against a threshold of 50 leave a margin of 15. The value is
        // assigned and not added, so with more than one government the last in the list decides.
        margin = base - org->CollapseThreshold;
    }
    return static_cast<int32_t>(
        std::clamp<int64_t>(margin, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

int32_t GameData::GetRegimeBasePoints() const
{
    int64_t points = 0;
    for (const PoliticalOrg* org : PoliticalOrgs) {
        if (!org || !org->IsGovernment)
            continue;
        // Starts again for each government, so the last one decides, as in GetRegimeBaseMargin.
        points = 0;
        for (const Group* g : org->MemberGroups) {
            if (g)
                points += g->RegimeBase;
        }
    }
    return static_cast<int32_t>(
        std::clamp<int64_t>(points, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// SettleWeeklyMoney multiplies the regime's gain of the week by this factor and adds the product
// to its money. With a policy value of 5, a gain of 200 and 1000 in hand, the regime is left with
// 1000 - 20 = 980.
float GameData::GetRegimeIncomeFactor() const
{
    const int32_t v = GetStatusQuoPolicy(kIncomePolicy);
    if (v == 0)
        return -0.2f;
    if (v >= 1 && v <= 3)
        return -0.15f;
    if (v >= 4 && v <= 6)
        return -0.1f;
    // Only the value 10 turns the factor positive, so that the regime gets more than its gain.
    if (v == 10)
        return 0.1f;
    // The values 7 to 9, and those outside the scale, leave the gain as it is.
    return 0.0f;
}

int32_t GameData::GetCityUnemployment(const std::string& cityName) const
{
    // An unknown city and a city without weighted neighborhoods both give 0, so 0 does not prove
    // that nobody is out of work.
    if (!FindCity(cityName))
        return 0;
    float weighted = 0.0f;
    float weights = 0.0f;
    AddUnemployment(Neighborhoods, &cityName, weighted, weights);
    return WeightedMean(weighted, weights);
}

int32_t GameData::GetAverageUnemployment() const
{
    // Neighborhoods and regions share one pair of sums. This gives a single mean over all places
    // by their population share, which differs from averaging the two lists separately.
    float weighted = 0.0f;
    float weights = 0.0f;
    AddUnemployment(Neighborhoods, nullptr, weighted, weights);
    AddUnemployment(Regions, nullptr, weighted, weights);
    return WeightedMean(weighted, weights);
}

// ---------------------------------------------------------------------------
// Advisors and timers

int32_t GameData::PickRandomAdvisor() const
{
    // Weights and candidates are parallel lists; taking the shorter length keeps every index valid
    // in both.
    const size_t n = std::min(AdvisorWeights.size(), AdvisorCandidates.size());
    if (n == 0)
        return 0;
    int64_t r = 0;
    // A total of 0 would make the remainder divide by zero. In that case no number is drawn and r
    // stays 0.
    if (tableTotal != 0) {
        const int draw = crt::rand();
        r = draw % tableTotal;
    }
    int64_t sum = 0;
    for (size_t i = 0; i < n; ++i) {
        const int64_t weight = AdvisorWeights[i];
        // Each candidate owns a stretch as long as its weight. With weights 3, 0 and 5 and a total
        // of 8, r from 0 to 2 takes the first and 3 to 7 the third; the second has an empty
        // stretch and is never hit by this test.
        if (sum <= r && r < sum + weight)
            return AdvisorCandidates[i];
        sum += weight;
    }
    // Reached when r lies past the sum of the weights, for instance when tableTotal is larger than
    // that sum or all weights are 0. The last candidate then stands in.
    return AdvisorCandidates[n - 1];
}

int32_t GameData::GetTopAdvisor() const
{
    const size_t n = std::min(AdvisorWeights.size(), AdvisorCandidates.size());
    // Starting at 0 means that a negative weight never wins, while a weight of 0 ties with the
    // start as long as nothing positive has come. When nothing is taken the answer is 0.
    int32_t best = 0;
    int32_t result = 0;
    for (size_t i = 0; i < n; ++i) {
        const int32_t weight = AdvisorWeights[i];
        if (weight > best) {
            result = AdvisorCandidates[i];
            best = weight;
        } else if (weight == best) {
            // Each tie costs one random draw, and an odd one hands the place to the later
            // candidate. With three equal positive weights the last wins half the time and the
            // first two a quarter each, so the order of the list matters.
            const int draw = crt::rand();
            if (draw % 2 == 1)
                result = AdvisorCandidates[i];
        }
    }
    return result;
}

void GameData::ClearAdvisorCandidates()
{
    AdvisorWeights.clear();
    AdvisorCandidates.clear();
    // The total belongs to the two lists and must go with them; PickRandomAdvisor would otherwise
    // draw over weights that are gone.
    tableTotal = 0;
}

bool GameData::CheckEventTimer(const std::string& tag) const
{
    for (const EventTimer& timer : EventTimers) {
        if (timer.Tag != tag)
            continue;
        // A plain timer fires on its exact day only, a repeatable one from that day on. With
        // maxDays 10, day 10 fires both and day 11 just the repeatable one. A timer that does not
        // fire does not end the search, since others may carry the same tag.
        if (DayCount == timer.maxDays || (timer.repeatable && DayCount >= timer.maxDays))
            return true;
    }
    return false;
}

// ---------------------------------------------------------------------------
// Objectives, victory conditions and phases

void GameData::LoadVictoryConditionScripts()
{
    // Top-level chunks run on the loading thread: their reports wait.
    ScriptReportQueueScope queued;
    for (size_t i = 0; i < VictoryConditions.size(); ++i) {
        if (VictoryCondition* vc = VictoryConditions[i])
            vc->LoadScript(GetScriptServices());
    }
}

void GameData::LoadObjectiveScripts()
{
    // Top-level chunks run on the loading thread: their reports wait.
    ScriptReportQueueScope queued;
    for (size_t i = 0; i < Objectives.size(); ++i) {
        if (Objective* o = Objectives[i])
            o->LoadScript(GetScriptServices());
    }
}

void GameData::RunObjectiveScripts()
{
    // Scripts run game code: the lists are read afresh after every call.
    const int32_t phase = CurrentPhase;
    // The walk stays with the phase that was current at the start, even if a script changes
    // CurrentPhase on the way. A phase number outside the list gives null and ends it at once.
    for (size_t i = 0;; ++i) {
        const Phase* current = AtIndex(Phases, phase);
        if (!current || i >= current->m_objectives.size())
            break;
        Objective* o = current->m_objectives[i];
        if (!o)
            continue;
        o->RunScript();
        // The completion is noted straight after the script has run, with CurrentPhase as the
        // script left it and not the number saved above.
        o->NoteCompletion(CurrentPhase);
    }
}

void GameData::RunVictoryConditionScripts()
{
    for (size_t i = 0; i < VictoryConditions.size(); ++i) {
        VictoryCondition* vc = VictoryConditions[i];
        // Each condition decides for itself whether its script is due, from the phase at the
        // moment it is reached.
        if (vc && vc->IsRunToday(CurrentPhase))
            vc->RunScript();
    }
}

void GameData::GrantPhaseRewards()
{
    // AdvanceDay calls this before it raises CurrentPhase, so the rewards are those of the phase
    // that is closing. Raising it first would pay out for the new phase's objectives.
    const int32_t phase = CurrentPhase;
    for (size_t i = 0;; ++i) {
        // The phase is looked up again on every pass, as in RunObjectiveScripts, so no pointer to
        // it is kept across a reward.
        const Phase* current = AtIndex(Phases, phase);
        if (!current || i >= current->m_objectives.size())
            break;
        if (Objective* o = current->m_objectives[i])
            o->GrantReward(CurrentPhase);
    }
}

void GameData::CompleteObjectiveAt(int32_t index)
{
    // The index counts in the game's whole list of objectives, not in the current phase's list. An
    // index outside it does nothing.
    if (Objective* o = GetObjective(index)) {
        o->completed = true;
        o->completedInPhase = CurrentPhase;
    }
}

void GameData::ClearMediaReports()
{
    for (Group* g : MediaGroups) {
        if (g)
            g->bReported = false;
    }
}

// ---------------------------------------------------------------------------
// Tables and paths from data

namespace {

// Guards the path below, which is shared by all games in the process and can be set on one thread
// while another loads a table.
std::mutex g_dataRootLock;
std::filesystem::path g_dataRoot = ".";

}  // namespace

void GameData::SetDataRoot(const std::filesystem::path& root)
{
    std::lock_guard<std::mutex> lock(g_dataRootLock);
    g_dataRoot = root;
}

std::filesystem::path GameData::GetDataRoot()
{
    std::lock_guard<std::mutex> lock(g_dataRootLock);
    // Returned as a copy made while the lock is held; a reference would be read after the lock is
    // gone.
    return g_dataRoot;
}

bool GameData::LoadCsvFile(CsvTable& table, const std::string& fileName)
{
    const std::string shown = model::ShownTableName(fileName);
    // The name is tested as text before the disk is touched. The resolver below then judges the
    // file that the name really leads to.
    if (!platform::PathResolver::IsContained(fileName)) {
        const std::string line = "Table name leaves the data folder, not read: " + shown;
        GetHtmlLog().WriteText(kLogRed, line.c_str());
        return false;
    }
    // Tells two failures apart: a filled refusal is reported, while an empty one means there is
    // simply no such table, and the call returns false quietly so that callers can treat the table
    // as optional.
    std::string refusal;
    const auto file = platform::PathResolver(GetDataRoot()).ResolveFile(fileName, &refusal);
    if (!file) {
        // A link out of the data folder, a pipe, a device or a folder: a
        // table that is there and cannot be read, which the editor must not
        // take the table form without.
        if (!refusal.empty())
            model::ReportUnreadable("Table " + shown + " " + refusal + "; the table is not read");
        return false;
    }
    return model::ReadCheckedTable(table, file->string(), shown);
}

bool GameData::LoadCsvTable(CsvTable& table, const std::string& fileName) const
{
    // The two parts are joined as they stand, so sScenPath must bring its own trailing separator.
    return LoadCsvFile(table, sScenPath + fileName);
}

std::string GameData::FindCityLayoutFile(const std::string& scenarioFolder, const std::string& layout)
{
    // Each step runs only if the one before gave something, and a failure at any of them ends in
    // an empty string. An empty layout never reaches the disk.
    const auto folder = layout.empty() ? std::nullopt : model::RealScenarioFolder(scenarioFolder);
    const auto file = folder ? model::FindScenarioFile(*folder, layout, nullptr) : std::nullopt;
    return file ? file->string() : std::string();
}

std::string GameData::GetDirectoryOfPath(const std::string& path)
{
    std::string dir;
    platform::SplitPath(path, nullptr, &dir, nullptr, nullptr);
    return dir;
}

// ---------------------------------------------------------------------------
// Tactics by display name and names by kind

Tactic* GameData::CreateTacticByDisplayName(const std::string& displayName)
{
    // Names are compared exactly, and a name that is not in the table gives null, even if a
    // prototype carries it.
    for (const TacticByName& entry : kTacticsByName) {
        if (displayName != entry.displayName)
            continue;
        ZQSerializeBase* obj = entry.create();
        auto* tactic = dynamic_cast<Tactic*>(obj);
        if (!tactic) {
            // The factory has already allocated the object, so one that is not a tactic must be
            // freed before leaving.
            delete obj;
            return nullptr;
        }
        // The game is set before the prototype is copied. The prototype is then looked up by the
        // new tactic's own display name, not by the name that was asked for.
        tactic->my_GameData = this;
        // Without a prototype the class's own settings stand.
        if (const Tactic* prototype = FindTacticPrototype(tactic->DisplayName))
            tactic->CopyFromPrototype(*prototype);
        // The new tactic is not entered in any list, so the caller owns it and must free it or
        // hand it on.
        return tactic;
    }
    return nullptr;
}

// This only appends; the limit is applied by TrimLogLines, which AdvanceDay calls once a day.
void GameData::AddDebugLogLine(const std::string& line) { LogLines.push_back(line); }

namespace {
std::atomic<int64_t> g_logLinesLimit{model::MessageDebugLog::kDefaultSizeLimit};
}

void GameData::SetLogLinesLimitForTests(int64_t bytes)
{
    // Zero or a negative number brings back the default limit.
    g_logLinesLimit.store(bytes > 0 ? bytes : model::MessageDebugLog::kDefaultSizeLimit);
}

void GameData::TrimLogLines()
{
    // Read once, so that a single trim works with one limit even if it is changed meanwhile.
    const int64_t limit = g_logLinesLimit.load();
    int64_t total = 0;
    // Each line counts one byte more than its text, so empty lines use up space too and cannot
    // pile up without end.
    for (const std::string& line : LogLines)
        total += static_cast<int64_t>(line.size()) + 1;
    if (total <= limit)
        return;
    // Down to three quarters, so that a full log is not trimmed every day.
    size_t drop = 0;
    // With a limit of 1000 and a total of 1100, the oldest lines go until 750 or less is left.
    while (drop < LogLines.size() && total > limit - limit / 4)
        total -= static_cast<int64_t>(LogLines[drop++].size()) + 1;
    // The lines are counted off first and erased in one go, so the rest of the log is moved only
    // once.
    LogLines.erase(LogLines.begin(), LogLines.begin() + static_cast<std::ptrdiff_t>(drop));
}

// The order of the tests is the rule for shared names: a building and a character with the same
// name give 4, never 1. Moving a test changes the answer for such names.
int32_t GameData::ClassifyName(const std::string& name) const
{
    if (FindBuilding(name))
        return 4;
    if (FindCharacter(name))
        return 1;
    // Tested ahead of the groups, so a group with this name is given as 10 and not as 2.
    if (name == "General Public")
        return 10;
    if (FindGroup(name))
        return 2;
    if (FindPoliticalOrg(name))
        return 3;
    if (FindMapFeature(name))
        return 8;
    if (FindRegion(name))
        return 6;
    if (FindNeighborhood(name))
        return 5;
    if (FindCity(name))
        return 9;
    // The country is the national map's own name (CountryName is the game's
    // copy and may differ); a map without places has no name.
    if (const auto* map = dynamic_cast<const model::INationalMapPlaces*>(m_pNationalMap);
        map && name == map->GetCountryName())
        return 7;
    // Zero means that no kind of object has this name.
    return 0;
}

// ---------------------------------------------------------------------------
// The tactic under construction

void GameData::EvaluateTacticUnderConstruction(Tactic* tactic)
{
    // A reference, so the day, people and money figures written below land in the game's own
    // record.
    CTacticUnderConstruction& r = TacticUnderConstruction;
    std::unique_ptr<Tactic> temporary;
    // Without a tactic of the caller's, a temporary one is built from the master list's choice. It
    // is freed on return and just its figures remain. When nothing is chosen or it cannot be
    // built, the record keeps its earlier figures.
    if (!tactic) {
        if (!r.selectedTacticFromMasterList)
            return;
        temporary.reset(CreateTacticByDisplayName(r.selectedTacticFromMasterList->DisplayName));
        if (!temporary)
            return;
        tactic = temporary.get();
    }
    Character* c = r.selectedCharacter;
    // Without a selected character the source, group and alliance already set in the tactic stay
    // as they are.
    if (c) {
        tactic->my_SourceCharacter = c;
        // A character who leads a group acts for that group; membership counts only when there is
        // none.
        tactic->my_Group = c->LeaderOf ? c->LeaderOf : c->MemberOf;
        tactic->my_Alliance = c->Allegiance;
    }
    tactic->SetSelectedOption(r.selectedOptionIndex);
    // The caller may pass the same tactic again after the player picks another target. All six are
    // cleared so that an earlier target of another kind does not stay beside the new one.
    tactic->TargetCharacter = nullptr;
    tactic->TargetGroup = nullptr;
    tactic->TargetBuilding = nullptr;
    tactic->TargetRegion = nullptr;
    tactic->TargetNeighborhood = nullptr;
    tactic->TargetCity = nullptr;
    // One target only: the first chosen one in this order.
    if (r.targetBuilding)
        tactic->SetTargetBuilding(r.targetBuilding);
    else if (r.targetCharacter)
        tactic->SetTargetCharacter(r.targetCharacter);
    else if (r.targetGroup)
        tactic->SetTargetGroup(r.targetGroup);
    else if (r.targetNeighborhood)
        tactic->SetTargetNeighborhood(r.targetNeighborhood);
    else if (r.targetRegion)
        tactic->SetTargetRegion(r.targetRegion);
    else if (r.targetCity)
        tactic->SetTargetCity(r.targetCity);

    // Stays null without a character, without an allegiance or without a leader, and is passed on
    // as null.
    Character* leader = c && c->Allegiance ? c->Allegiance->Leader : nullptr;
    r.numDaysPersuasion = tactic->GetPersuasionDays(leader);
    r.numDaysTravel = GetTravelDaysForTacticUnderConstruction();
    // The days are entered before ComputeAllocation runs, together with the source, option and
    // target set above, so that the allocation is worked out from the complete tactic. Its two
    // results can only be read after that call.
    tactic->PrepDaysLeft = r.numDaysPrep;
    tactic->DaysLeft = r.numDaysExecution;
    tactic->ComputeAllocation();
    r.numPeople = tactic->Allocated_Manpower;
    r.numMoney = tactic->Allocated_Money;
}

int32_t GameData::GetTravelDaysForTacticUnderConstruction()
{
    // Works from the record's own selections and not from a tactic, so it can be asked before any
    // tactic has been built.
    const CTacticUnderConstruction& r = TacticUnderConstruction;
    Character* c = r.selectedCharacter;
    if (!c)
        return 0;
    // Travel counts only for tactics that take their character to the target.
    if (r.selectedTacticFromMasterList && !r.selectedTacticFromMasterList->bStopsUnderHouseArrest)
        return 0;
    // The journey starts at what GetDestination returns for the character, not at the
    // CurrentLocation that is read below for a target character.
    InteractiveMapFeature* from = c->GetDestination();
    const InteractiveMapFeature* to = nullptr;
    // The first target set in this order counts. Whatever its kind, it is turned into a feature of
    // the national map, since travel times are measured between those.
    if (r.targetBuilding) {
        to = r.targetBuilding->nationalMapIMF;
    } else if (r.targetCharacter) {
        to = r.targetCharacter->CurrentLocation;
    } else if (r.targetNeighborhood) {
        // A neighborhood is reached through its city, so all neighborhoods of one city are equally
        // far away.
        to = GetCityMapFeature(r.targetNeighborhood->CityName);
    } else if (r.targetCity) {
        to = GetCityMapFeature(r.targetCity->Name);
    } else if (r.targetGroup) {
        // A group has no single place, so its building nearest to the start stands for it. A group
        // without one leaves the target null.
        const Building* nearest = r.targetGroup->GetNearestBuilding(from, c->Allegiance);
        to = nearest ? nearest->nationalMapIMF : nullptr;
    } else if (r.targetRegion) {
        to = r.targetRegion->FindNearestFeature(from, c->Allegiance);
    }
    // A target that is missing or has no place on the map is still null here, and GetTravelDays
    // answers 0 for it.
    return GetTravelDays(from, to, c->Allegiance);
}
