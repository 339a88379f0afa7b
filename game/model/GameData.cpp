// The game's life cycle (reset, clear, ownership), the current game, lookups
// and its saved form; the day, the start and saving are in GameData*.cpp.
#include "GameData.h"

#include <algorithm>
#include <atomic>
#include <limits>

#include "AIController.h"
#include "Building.h"
#include "CMessageSystem.h"
#include "Character.h"
#include "GameDataScript.h"
#include "Group.h"
#include "NationalMapFeature.h"
#include "Neighborhood.h"
#include "Phase.h"
#include "PoliticalOrg.h"
#include "Scenario.h"
#include "ScriptHost.h"
#include "StringTable.h"
#include "SupportSet.h"
#include "Tactic.h"
#include "ZQArchive.h"
#include "ZQPointerSet.h"

// 2 adds DifficultyLevel.
// 3 adds AIWeightColumn.
// 4 adds Phases.
// 5 adds ChosenCourseOfAction and RegimeCOA, with a list of titled texts and a text that 10 drops.
// 6 adds VisionOfTomorrow and EstimateTexts.
// 7 adds nView and nCurrentCity.
// 8 adds SecondCharacters.
// 9 adds Objectives.
// 10 adds CoursesOfAction and drops the titled texts and the text of 5.
// 11 adds stringTable and DifficultyChanges.
// 12 adds CountryName.
// 13 drops numMaleNames, numFemaleNames and numSurnames.
// 14 adds m_reservedStrings and m_reservedNumbers.
// 15 adds the event timers' repeatable flag.
// 16 drops the thermometer.
// 17 keeps the allowed tactics as names and flags instead of tactic objects.
// 18 adds m_sReasonForEnding.
// 19 adds the group the information screen charted; read past, never
// written: the writer stays at 18.
ZQ_IMPLEMENT_SERIAL(GameData, ZQSerializeBase, 18)

namespace {

// The process-wide game and its alive flag are separate atomics, so a reader can briefly see one
// updated before the other.
std::atomic<GameData*> g_currentGame{nullptr};
std::atomic<bool> g_gameAlive{false};
std::atomic<GameData::LoadingProgressHook> g_loadingHook{nullptr};

// One text per level of a policy, lowest first. ResetTables repeats the five for each policy, and
// Serialize uses them to fill up a short list.
const char* const kDefaultLevelTexts[model::kLevelTextsPerPolicy] = {
    "No / None / Very Poor / Bad", "Little / Poor / Bad", "Moderate / Mild", "Substantial / Good",
    "Maximum / Best",
};

using Seen = ZQPointerSet;

// Keeps the first owner of each object: later entries and nulls leave the list.
template <class T>
void KeepFirstOwner(std::vector<T*>& list, Seen& seen)
{
    // Insertion into the set fails for a pointer entered before, by this list or by an earlier one
    // sharing the set. The entry is dropped without deleting the object, which its first owner
    // still holds.
    std::erase_if(list, [&seen](T* item) { return !item || !seen.insert(item).second; });
}

template <class T>
void KeepFirstOwner(T*& single, Seen& seen)
{
    // A single pointer to an object that already has an owner becomes null, so a later delete
    // through it does nothing.
    if (single && !seen.insert(single).second)
        single = nullptr;
}

void KeepSupportOwners(std::vector<SupportSet*>& sets, std::vector<SupportSet*>& startingSets,
                       std::vector<SupportChange*>& changes, Seen& seen)
{
    KeepFirstOwner(sets, seen);
    KeepFirstOwner(startingSets, seen);
    KeepFirstOwner(changes, seen);
}

// The list is thinned first, which also removes nulls, so the loop can dereference its entries and
// visits a character listed twice just once.
void KeepCharacterOwners(std::vector<Character*>& list, Seen& seen)
{
    KeepFirstOwner(list, seen);
    for (Character* c : list) {
        KeepSupportOwners(c->SupportSets, c->StartingSupportSets, c->SupportChanges, seen);
        KeepFirstOwner(c->TacticQueue, seen);
    }
}

void KeepGroupOwners(std::vector<Group*>& list, Seen& seen)
{
    KeepFirstOwner(list, seen);
    for (Group* g : list)
        KeepSupportOwners(g->SupportSets, g->StartingSupportSets, g->SupportChanges, seen);
}

// The pointer can come back null when the group is already owned by a list, hence the test before
// its children are handled.
void KeepGroupOwner(Group*& group, Seen& seen)
{
    KeepFirstOwner(group, seen);
    if (group)
        KeepSupportOwners(group->SupportSets, group->StartingSupportSets, group->SupportChanges, seen);
}

template <class T>
void KeepPlaceOwners(std::vector<T*>& list, Seen& seen)
{
    KeepFirstOwner(list, seen);
    for (T* n : list)
        KeepSupportOwners(n->SupportSets, n->StartingSupportSets, n->SupportChanges, seen);
}

// How many entries EnforceSingleOwnership makes at most, so that its table
// is sized once: a year's game holds tens of thousands of support records.
template <class T>
size_t ChildCount(const T* owner)
{
    // Accepts null because the standing groups may be absent and the lists have not been thinned
    // yet when they are counted.
    return owner ? owner->SupportSets.size() + owner->StartingSupportSets.size() + owner->SupportChanges.size() : 0;
}

size_t ChildCount(const Character* c)
{
    return c ? c->SupportSets.size() + c->StartingSupportSets.size() + c->SupportChanges.size() + c->TacticQueue.size()
             : 0;
}

// Counts nulls and duplicates too, which makes the result an upper bound on the entries made
// later.
template <class T>
size_t OwnedCount(const std::vector<T*>& list)
{
    size_t n = list.size();
    for (const T* item : list)
        n += ChildCount(item);
    return n;
}

// Requires that no pointer occurs twice in the list; the callers thin it first or collect it
// through a set.
template <class T>
void DeleteAll(std::vector<T*>& list)
{
    for (T* item : list)
        delete item;
    list.clear();
}

// Takes the pointer by reference and nulls it, so a second call on the same member is harmless.
template <class T>
void DeleteOne(T*& item)
{
    delete item;
    item = nullptr;
}

// Reads or writes a list of records: an int "count", then the fields of each.
// `minBytes` is the least one record takes in the file.
template <class T, class Fn>
bool SerializeRecords(ZQArchive& ar, std::vector<T>& list, int64_t minBytes, Fn&& fields)
{
    // When storing, this is the number written; when loading, the value from the file replaces it.
    int32_t count = static_cast<int32_t>(list.size());
    if (!SerializeInt(ar, &count, "count"))
        return false;
    if (ar.IsStoring()) {
        for (T& item : list)
            fields(item);
        return ar.IsOk();
    }
    list.clear();
    // The count comes from the file, so it is checked against the least size of that many records
    // before memory is reserved for them.
    if (!ar.CheckCount(count, minBytes))
        return false;
    list.reserve(static_cast<size_t>(count));
    for (int32_t i = 0; i < count && ar.IsOk(); ++i) {
        // A fresh record for each pass, appended only if the archive is still good, so a record
        // cut off halfway does not enter the list.
        T item{};
        fields(item);
        if (ar.IsOk())
            list.push_back(std::move(item));
    }
    return ar.IsOk();
}

bool SerializeU32List(ZQArchive& ar, std::vector<uint32_t>& list)
{
    return SerializeRecords(ar, list, 4, [&ar](uint32_t& v) { SerializeULong(ar, &v, "item"); });
}

int32_t SaturatingAdd(int32_t a, int32_t b)
{
    // The sum of two 32-bit values fits in 64 bits, so clamping afterwards gives the nearest
    // limit: 2147483647 plus 1 stays 2147483647.
    const int64_t sum = static_cast<int64_t>(a) + b;
    return static_cast<int32_t>(std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

}  // namespace

// Building a game also makes it the current one, because Reset stores it in the process-wide
// pointer; the alive flag is raised only after that.
GameData::GameData() : MainScript(std::make_unique<ScenarioScript>())
{
    Reset();
    g_gameAlive.store(true);
}

GameData::~GameData()
{
    // Only the current game may clear the process-wide pointer and flag: a
    // game destroyed while another is current leaves that one reachable.
    GameData* self = this;
    if (g_currentGame.compare_exchange_strong(self, nullptr))
        g_gameAlive.store(false);
    // The script host is detached only if it still points at this game's services, so another
    // game's services stay in place.
    if (m_pScriptServices && GetScriptGame() == m_pScriptServices.get())
        SetScriptGame(nullptr);
    DeleteOne(stringTable);  // nulled, so Clear does not free it again
    Clear();
}

// Returns settings, texts and tables to their defaults and makes this game current. Of the owned
// objects it frees just the phases; characters, groups and the other object lists are left to
// Clear.
void GameData::Reset()
{
    m_bNewGame = true;
    m_tacticTablesRead = {};
    Title.clear();
    Description.clear();
    CountryName.clear();
    // sScenPath stays: a loader derives the folder before it resets the game.
    MapFile.clear();
    RefusedMapFile.clear();
    RegimeName.clear();
    MovementName.clear();
    PlayerName.clear();
    Currency.clear();
    Inflation = 2;
    Unemployment = 0;
    Literacy = 0;
    // This and the other alliance and tactic pointers reset here are references to objects owned
    // elsewhere, so they are nulled without a delete.
    ActiveAlliance = nullptr;
    m_pCurrentAlliance = nullptr;

    DayCount = 0;
    MaxDays = 99999;
    CurrentPhase = 0;
    bGameEnd = false;
    m_sReasonForEnding.clear();

    DifficultyLevel = 0;
    bEasymode = false;
    bActivateAI = true;
    bCrushingResponse = false;
    AIWeightColumn = "Standard";
    DifficultyChanges.clear();

    ResetTables();
    numFemaleNames = 0;
    numMaleNames = 0;
    numSurnames = 0;

    ChosenCourseOfAction = -1;
    VoteResult = 0.0f;

    AdvisorWeights.clear();
    AdvisorCandidates.clear();
    tableTotal = 0;
    bLogTacticRolls = true;
    bLogTacticResults = true;
    bLogSupportChanges = true;
    bLogPolicyChanges = true;

    nView = -1;
    nCurrentCity = 0;
    bVignettesEnabled = false;
    bGameDataLoaded = false;
    bMapLinksPending = true;
    bScriptLoaded = false;
    m_pRegimeOrg = nullptr;
    m_pMovementOrg = nullptr;
    m_pCurrentTactic = nullptr;

    m_reservedInts1.clear();
    m_reservedInts2.clear();
    m_reservedInts3.clear();
    m_reservedInts4.clear();
    m_reservedStrings.clear();
    m_reservedNumbers.clear();

    // The phases are ours: the old ones are freed, not just forgotten.
    Seen seen;
    // The set guards against a phase listed twice, which would otherwise be deleted twice.
    for (Phase* phase : Phases) {
        if (phase && seen.insert(phase).second)
            delete phase;
    }
    Phases.clear();
    // A game starts with one default phase; a file too old to hold phases keeps it when read.
    Phases.push_back(new Phase());
    TacticUnderConstruction.Reset();

    // Resetting a game that was not current makes it current, and the script host follows in the
    // next line so that both refer to the same game.
    g_currentGame.store(this);
    SetScriptGame(GetScriptServices());
}

void GameData::ResetTables()
{
    PolicyNames.assign(model::kNumPolicies, std::string());
    PolicyIncluded.assign(model::kNumPolicies, 0);
    for (int i = 0; i < model::kNumIncludedByDefault; ++i)
        PolicyIncluded[static_cast<size_t>(i)] = 1;
    PolicyCategories.assign(model::kNumPolicies, 0);
    PolicyTooltips.assign(model::kNumPolicies, std::string());
    // A flat list: the text for level n of policy p, both counted from 0, is at p *
    // kLevelTextsPerPolicy + n. The second level of policy 3 is therefore at 3 * 5 + 1 = 16.
    PolicyLevelTexts.clear();
    PolicyLevelTexts.reserve(model::kNumPolicies * model::kLevelTextsPerPolicy);
    for (int p = 0; p < model::kNumPolicies; ++p) {
        for (const char* text : kDefaultLevelTexts)
            PolicyLevelTexts.emplace_back(text);
    }
    SupportSourceNames.assign(model::kNumSupportSources, std::string());
    CulturalAttitudeNames.assign(model::kNumCulturalLabels, std::string());
    for (auto& row : CultAttTable)
        std::fill(std::begin(row), std::end(row), 0);
}

// Makes sure that the lists handled here name an object once between them, since Clear deletes
// through them and a file may list one object in several places. It deletes nothing; it drops the
// surplus entries.
void GameData::EnforceSingleOwnership()
{
    Seen seen;
    // Sized once for all that is entered below; the 4 are the scenario, the
    // string table and the two standing groups.
    seen.reserve(PoliticalOrgs.size() + Buildings.size() + MapFeatures.size() + Cities.size() + Objectives.size() +
                 VictoryConditions.size() + Phases.size() + TacticPrototypes.size() + 4 + OwnedCount(Characters) +
                 OwnedCount(SecondCharacters) + OwnedCount(Groups) + OwnedCount(Neighborhoods) +
                 OwnedCount(Regions) + ChildCount(GenPublic) + ChildCount(StatusQuo));
    // The order decides who keeps a shared object. A tactic both in a character's queue and among
    // the prototypes stays in the queue, because the characters come first.
    KeepFirstOwner(PoliticalOrgs, seen);
    KeepCharacterOwners(Characters, seen);
    KeepCharacterOwners(SecondCharacters, seen);
    KeepGroupOwners(Groups, seen);
    KeepFirstOwner(Buildings, seen);
    KeepFirstOwner(MapFeatures, seen);
    KeepPlaceOwners(Neighborhoods, seen);
    KeepPlaceOwners(Regions, seen);
    KeepFirstOwner(Cities, seen);
    KeepFirstOwner(Objectives, seen);
    KeepFirstOwner(VictoryConditions, seen);
    KeepFirstOwner(Phases, seen);
    KeepFirstOwner(TacticPrototypes, seen);
    KeepFirstOwner(pScenario, seen);
    KeepGroupOwner(GenPublic, seen);
    KeepGroupOwner(StatusQuo, seen);
    KeepFirstOwner(stringTable, seen);
    // Media groups are references that Clear does not delete through, so they are not entered in
    // the set; entering them would drop groups already seen in Groups.
    std::erase(MediaGroups, nullptr);
}

// Frees what the game owns and leaves it empty. Ownership is settled first, then tactics and
// replaced records are gathered, and then the lists are deleted; deleting before gathering would
// mean reading the tactics of freed characters.
void GameData::Clear()
{
    ReleaseLoadLeftovers();
    EnforceSingleOwnership();

    // The regime AI and the message system refer to tactics: they go before them.
    DeleteOne(RegimeAI);
    DeleteOne(Messages);

    // The current and completed tactics of the characters belong to nobody
    // else (a character frees only its queue): the game frees them, each
    // once, unless something that owns tactics holds them too.
    Seen owned;
    // Removed characters are included because they are deleted below as well, together with their
    // queues.
    for (const std::vector<Character*>* list : {&Characters, &SecondCharacters, &RemovedCharacters}) {
        for (const Character* c : *list) {
            for (const Tactic* t : c->TacticQueue)
                owned.insert(t);
        }
    }
    for (const Tactic* t : TacticPrototypes)
        owned.insert(t);
    // Tactics that only a current or completed entry refers to. Entering each in the same set
    // lists it once, even if it is current for one character and completed for another.
    std::vector<Tactic*> loose;
    for (const std::vector<Character*>* list : {&Characters, &SecondCharacters, &RemovedCharacters}) {
        for (Character* c : *list) {
            if (c->CurrentTactic && owned.insert(c->CurrentTactic).second)
                loose.push_back(c->CurrentTactic);
            for (Tactic* t : c->CompletedTactics) {
                if (t && owned.insert(t).second)
                    loose.push_back(t);
            }
            // The references go before the tactics are deleted, so no character in these lists is
            // left pointing at freed memory when it is destroyed.
            c->CurrentTactic = nullptr;
            c->CompletedTactics.clear();
        }
    }
    if (m_pCurrentTactic && owned.count(m_pCurrentTactic) == 0)
        m_pCurrentTactic = nullptr;  // not ours to free
    // Replaced list entries (tactics among them) are freed once, unless an
    // owner above already frees them.
    std::vector<ZQSerializeBase*> records;
    // The set now also holds the loose tactics, so a replaced record that is one of them is not
    // freed a second time.
    for (ZQSerializeBase* r : RemovedRecords) {
        if (r && owned.insert(r).second)
            records.push_back(r);
    }
    RemovedRecords.clear();
    DeleteAll(loose);
    DeleteAll(records);

    DeleteAll(Characters);
    DeleteAll(SecondCharacters);
    DeleteAll(RemovedCharacters);
    DeleteAll(Groups);
    DeleteAll(RemovedGroups);
    // Cleared without deleting, as the groups themselves belong to the other group lists.
    MediaGroups.clear();
    DeleteAll(PoliticalOrgs);
    DeleteAll(RemovedPoliticalOrgs);
    DeleteAll(Buildings);
    DeleteAll(RemovedBuildings);
    DeleteAll(MapFeatures);
    DeleteAll(Neighborhoods);
    DeleteAll(RemovedNeighborhoods);
    DeleteAll(Regions);
    DeleteAll(Cities);
    DeleteAll(TacticPrototypes);
    AllowedTactics.clear();
    DeleteAll(Phases);
    CoursesOfAction.clear();
    ChosenCourseOfAction = -1;
    RegimeCOA.clear();
    VisionOfTomorrow.clear();
    EstimateTexts.clear();
    CountryName.clear();
    m_reservedInts2.clear();
    DeleteOne(pScenario);
    ReasonTable.Clear();
    DeleteAll(VictoryConditions);
    DeleteAll(Objectives);
    // The header lists the game's victory conditions without owning them.
    Header.m_victoryConditions.clear();
    delete m_pNationalMap;
    m_pNationalMap = nullptr;
    DeleteOne(StatusQuo);
    DeleteOne(GenPublic);
    LogLines.clear();
    m_reservedStrings.clear();
    m_reservedNumbers.clear();
    DeleteOne(stringTable);

    // What these pointed at may have been freed above, so they are nulled to keep lookups such as
    // GetRegimeOrg from returning a dead object.
    ActiveAlliance = nullptr;
    m_pCurrentAlliance = nullptr;
    m_pRegimeOrg = nullptr;
    m_pMovementOrg = nullptr;
    m_pCurrentTactic = nullptr;
    TacticUnderConstruction.Reset();
    InvalidateGroupMembers();
    AIWeightColumn = "Standard";
    bGameDataLoaded = false;
}

// Must run before Serialize writes the game. It copies the cameras into the city records, and the
// cleared m_bNewGame makes a later read accept the stored sScenPath, which it ignores for a new
// game.
void GameData::PrepareSave()
{
    StoreCityCameras();
    m_bNewGame = false;
}

void GameData::StoreCityCameras()
{
    const model::ICityCameras* cameras = model::GetCityCameras();
    if (!cameras)
        return;
    for (CityData* city : Cities) {
        model::CityCamera camera;
        // A city without a map, or whose camera cannot be had, keeps the values it had, including
        // m_bCamSet.
        if (!city || !city->m_pCityMap || !cameras->GetCamera(city->m_pCityMap, camera))
            continue;
        city->m_fCamX = camera.x;
        city->m_fCamY = camera.y;
        city->m_fCamZ = camera.z;
        city->m_fCamYaw = camera.yaw;
        city->m_fCamPitch = camera.pitch;
        city->m_fCamZoom = camera.zoom;
        city->m_bCamSet = true;
    }
}

// The game takes ownership: Clear deletes what is in this list. Null is ignored.
void GameData::AddTacticPrototype(Tactic* tactic)
{
    if (!tactic)
        return;
    tactic->my_GameData = this;
    TacticPrototypes.push_back(tactic);
}

// Both lists grow together, so an index names a candidate and its weight. A zero weight adds to
// neither, and tableTotal keeps the sum of the weights, held at the 32-bit limits.
void GameData::AddAdvisorCandidate(int32_t candidate, int32_t weight)
{
    if (weight == 0)
        return;
    AdvisorWeights.push_back(weight);
    AdvisorCandidates.push_back(candidate);
    tableTotal = SaturatingAdd(tableTotal, weight);
}

void GameData::LogCompletedTactic(Tactic* tactic)
{
    if (tactic)
        LogLines.push_back(tactic->GetOutcomeStub());
}

GameData* GameData::GetCurrent() { return g_currentGame.load(); }

// Switches the pointer, the alive flag and the script host together. The previous game is not
// deleted, and null leaves no current game.
void GameData::SetCurrent(GameData* game)
{
    g_currentGame.store(game);
    g_gameAlive.store(game != nullptr);
    SetScriptGame(game ? game->GetScriptServices() : nullptr);
}

void GameData::SetLoadingProgressHook(LoadingProgressHook hook) { g_loadingHook.store(hook); }

GameData::LoadingProgressHook GameData::GetLoadingProgressHook() { return g_loadingHook.load(); }

void GameData::ReportLoadingProgress(int32_t code, const std::string& text)
{
    // The hook is loaded once into a local, so it cannot become null between the test and the call
    // if another thread clears it.
    if (LoadingProgressHook hook = g_loadingHook.load())
        hook(code, text);
}

bool IsGameDataAlive() { return g_gameAlive.load(); }

// ---------------------------------------------------------------------------
// Lookups

namespace {

// A linear search by exact, case-sensitive name. The first match wins if names repeat, null
// entries are skipped, and no match gives null.
template <class T>
T* FindByName(const std::vector<T*>& list, const std::string& name)
{
    for (T* item : list) {
        if (item && item->Name == name)
            return item;
    }
    return nullptr;
}

}  // namespace

CityData* GameData::FindCity(const std::string& name) const { return FindByName(Cities, name); }

Neighborhood* GameData::FindNeighborhood(const std::string& name) const { return FindByName(Neighborhoods, name); }

// Both the city and the label must match, so the same label can be used in different cities.
Neighborhood* GameData::FindNeighborhoodByLabel(const std::string& cityName, const std::string& label) const
{
    for (Neighborhood* n : Neighborhoods) {
        if (n && n->CityName == cityName && n->Label3D == label)
            return n;
    }
    return nullptr;
}

Region* GameData::FindRegion(const std::string& name) const { return FindByName(Regions, name); }

PoliticalOrg* GameData::FindPoliticalOrg(const std::string& name) const { return FindByName(PoliticalOrgs, name); }

// The result is kept after the first hit, while a miss is searched again on the next call. A later
// change of RegimeName has no effect until the kept pointer is nulled, as Reset and Clear do.
PoliticalOrg* GameData::GetRegimeOrg()
{
    if (!m_pRegimeOrg)
        m_pRegimeOrg = FindPoliticalOrg(RegimeName);
    return m_pRegimeOrg;
}

PoliticalOrg* GameData::GetMovementOrg()
{
    if (!m_pMovementOrg)
        m_pMovementOrg = FindPoliticalOrg(MovementName);
    return m_pMovementOrg;
}

int32_t GameData::GetStatusQuoPolicy(int32_t policy) const
{
    // The fallback of 5 is the middle of the 0 to 10 range that characters' preferences move in,
    // and also covers a policy number outside the list.
    if (!StatusQuo || policy < 0 || static_cast<size_t>(policy) >= StatusQuo->PolicyPreferences.size())
        return 5;
    return StatusQuo->PolicyPreferences[static_cast<size_t>(policy)];
}

// Adds the table entry for every pair of labels, row from a and column from b, and limits only the
// final sum. Entries 2, 1 and 1 give 4, returned as 2, while 3 and -2 give 1. Labels outside the
// table are skipped, and empty lists give 0.
int32_t GameData::GetCulturalAttitudeSum(const std::vector<int32_t>& a, const std::vector<int32_t>& b) const
{
    int64_t sum = 0;
    for (int32_t i : a) {
        if (i < 0 || i >= model::kNumCulturalLabels)
            continue;
        for (int32_t j : b) {
            if (j < 0 || j >= model::kNumCulturalLabels)
                continue;
            sum += CultAttTable[i][j];
        }
    }
    return static_cast<int32_t>(std::clamp<int64_t>(sum, -2, 2));
}

int32_t GameData::GetMaxCulturalAttitudeToOrg(const std::vector<int32_t>& labels,
                                              const PoliticalOrg* alliance) const
{
    if (!alliance)
        return 0;
    // Starts at the lowest value GetCulturalAttitudeSum can return, so the first member sets the
    // result. An alliance without members yields -2 here and 2 in the minimum, which cancel out in
    // GetCulturalFactor.
    int32_t m = -2;
    for (const Group* g : alliance->MemberGroups) {
        if (g)
            m = std::max(m, GetCulturalAttitudeSum(labels, g->CulturalLabelIndices));
    }
    // Characters belong through their Allegiance, unlike groups, which are taken from the
    // alliance's own list.
    for (const Character* c : Characters) {
        if (c && c->Allegiance == alliance)
            m = std::max(m, GetCulturalAttitudeSum(labels, c->CulturalLabelIndices));
    }
    return m;
}

int32_t GameData::GetMinCulturalAttitudeToOrg(const std::vector<int32_t>& labels,
                                              const PoliticalOrg* alliance) const
{
    if (!alliance)
        return 0;
    // Starts at the highest possible sum, the mirror of the maximum above.
    int32_t m = 2;
    for (const Group* g : alliance->MemberGroups) {
        if (g)
            m = std::min(m, GetCulturalAttitudeSum(labels, g->CulturalLabelIndices));
    }
    for (const Character* c : Characters) {
        if (c && c->Allegiance == alliance)
            m = std::min(m, GetCulturalAttitudeSum(labels, c->CulturalLabelIndices));
    }
    return m;
}

// Turns the best and worst attitudes among the alliance's members into a multiplier from about
// 0.33 to 1.67. An unknown alliance gives 0 for both and so a factor of 1.
float GameData::GetCulturalFactor(const std::string& allianceName, int32_t change,
                                  const std::vector<int32_t>& labels) const
{
    const PoliticalOrg* alliance = FindPoliticalOrg(allianceName);
    const float high = static_cast<float>(GetMaxCulturalAttitudeToOrg(labels, alliance)) * 0.333333f;
    const float low = static_cast<float>(GetMinCulturalAttitudeToOrg(labels, alliance)) * 0.333333f;
    // With a maximum of 2 and a minimum of -1 this is 0.666666 - 0.333333, about 0.33. A gain is
    // then scaled by 1.33, and a loss, whose sign is flipped below, by 0.67: a liked alliance
    // gains more and loses less.
    float f = std::clamp(high + low, -0.666666f, 0.666666f);
    if (change < 0)
        f = -f;
    return 1.0f + f;
}

// Takes ownership and deletes the old map. Setting the same map again must return early, or the
// map just handed in would be deleted and then kept.
void GameData::SetNationalMap(model::INationalMap* map)
{
    if (map == m_pNationalMap)
        return;
    delete m_pNationalMap;
    m_pNationalMap = map;
}

void GameData::PostMessage(const std::string& tag, int32_t targetKind, void* target)
{
    // The game's own message system comes first, then the process-wide poster; with neither, the
    // message is dropped.
    if (Messages)
        Messages->PostMessage(tag, targetKind, target);
    else if (model::IMessagePoster* poster = model::GetMessagePoster())
        poster->PostMessage(tag, targetKind, target);
}

bool GameData::PostMessageNoHeadline(const std::string& tag, int32_t targetKind, void* target, int32_t onceIndex,
                                     bool forceUrgent)
{
    if (Messages)
        return Messages->PostMessageNoHeadline(tag, targetKind, target, onceIndex, forceUrgent);
    model::IMessagePoster* poster = model::GetMessagePoster();
    // With no poster either, the result is false, the same as for a message that was not posted.
    return poster && poster->PostMessageNoHeadline(tag, targetKind, target, onceIndex, forceUrgent);
}

// ---------------------------------------------------------------------------
// File form

bool GameData::Serialize(ZQArchive& ar)
{
    using model::SerializeBoolList;
    using model::SerializeFloatList;
    using model::SerializeIntList;
    using model::SerializeRefList;
    using model::SerializeStringList;

    // Reading and writing share this one sequence, so the order of the calls is the file format. A
    // field can be added or dropped only behind a version test, or existing files would be read
    // out of step.
    const bool loading = ar.IsLoading();
    // The scope is given the game only when reading; a game record met while another is being read
    // is refused, and the archive is marked as failed.
    const GameBodyReadScope readScope(loading ? this : nullptr);
    if (!readScope.Accepted()) {
        ar.SetError("a game record inside a game");
        return false;
    }
    ZQ_SERIALIZE_BEGIN(ar, ZQSerializeBase);

    // Has to come before sScenPath, because the choice between the stored and the derived folder
    // depends on the value just read.
    SerializeBool(ar, &m_bNewGame, "m_bNewGame");
    SerializeString(ar, &Title, "Title");
    SerializeString(ar, &Description, "Description");
    if (ZQInVersion(zqVersion, kVersionCountryName))
        SerializeString(ar, &CountryName, "CountryName");
    {
        // A scenario file keeps the folder its reader derived, not the one
        // stored by whoever wrote it.
        std::string path = sScenPath;
        SerializeString(ar, &path, "sScenPath");
        if (!loading || !m_bNewGame)
            sScenPath = path;
    }
    SerializeRefList(ar, PoliticalOrgs, "PoliticalOrgs");
    SerializePointer(ar, &ActiveAlliance, "ActiveAlliance");
    // The first organization marked as player-controlled overrides the stored reference, which
    // stays in force only if none is marked.
    if (loading) {
        for (PoliticalOrg* org : PoliticalOrgs) {
            if (org->IsPlayerControlled) {
                ActiveAlliance = org;
                break;
            }
        }
    }
    SerializeRefList(ar, Characters, "Characters");
    if (ZQInVersion(zqVersion, kVersionSecondCharacters))
        SerializeRefList(ar, SecondCharacters, "SecondCharacters");
    SerializeRefList(ar, Groups, "Groups");

    // Older files listed tactic objects for the allowed-tactics table.
    std::vector<Tactic*> oldTactics;
    // Converts the old form: the display name becomes the key and the flag the value, so the rest
    // of the game sees the same table for any version. Two objects with one display name leave the
    // later flag.
    if (loading && ZQInVersion(zqVersion, 0, kLastVersionTacticObjects)) {
        SerializeRefList(ar, oldTactics, "AllowedTactics");
        for (const Tactic* t : oldTactics)
            AllowedTactics[t->DisplayName] = t->bAllowedInThisScenario;
    }
    if (ZQInVersion(zqVersion, kVersionAllowedTacticNames)) {
        int32_t count = static_cast<int32_t>(AllowedTactics.size());
        SerializeInt(ar, &count, "count");
        if (!loading) {
            for (auto& [name, allowed] : AllowedTactics) {
                // Map keys are constant, while the serializer takes a pointer it could write to,
                // so a copy is passed.
                std::string key = name;
                SerializeString(ar, &key, "name");
                SerializeBool(ar, &allowed, "allowed");
            }
        } else if (ar.CheckCount(count, 5)) {
            AllowedTactics.clear();
            for (int32_t i = 0; i < count && ar.IsOk(); ++i) {
                std::string name;
                bool allowed = false;
                SerializeString(ar, &name, "name");
                SerializeBool(ar, &allowed, "allowed");
                if (ar.IsOk())
                    AllowedTactics[name] = allowed;
            }
        }
    }

    SerializeRefList(ar, Buildings, "Buildings");
    SerializeRefList(ar, MapFeatures, "MapFeatures");
    SerializeRefList(ar, Neighborhoods, "Neighborhoods");
    SerializeRefList(ar, Regions, "Regions");
    SerializeRefList(ar, Cities, "Cities");
    SerializePointer(ar, &pScenario, "pScenario");
    SerializePointer(ar, &GenPublic, "GenPublic");
    SerializePointer(ar, &StatusQuo, "StatusQuo");
    // Reading replaces the pointer, so the AI held until now is freed first; the same is done for
    // Messages below.
    if (loading)
        DeleteOne(RegimeAI);
    SerializePointer(ar, &RegimeAI, "RegimeAI");
    SerializeIntList(ar, m_reservedInts1, "m_reservedInts1");
    SerializeIntList(ar, m_reservedInts2, "m_reservedInts2");
    SerializeStringList(ar, LogLines, "LogLines");
    if (ZQInVersion(zqVersion, 0, kLastVersionNameCounts)) {
        SerializeInt(ar, &numMaleNames, "numMaleNames");
        SerializeInt(ar, &numFemaleNames, "numFemaleNames");
        SerializeInt(ar, &numSurnames, "numSurnames");
    }
    StartDate.Serialize(ar);
    CurrentDate.Serialize(ar);
    SerializeInt(ar, &DayCount, "DayCount");
    SerializeString(ar, &PlayerName, "PlayerName");
    if (ZQInVersion(zqVersion, kVersionDifficulty))
        SerializeInt(ar, &DifficultyLevel, "count");
    SerializeString(ar, &RegimeName, "RegimeName");
    SerializeString(ar, &MovementName, "MovementName");
    SerializeString(ar, &MapFile, "MapFile");
    SerializeIntList(ar, m_reservedInts3, "m_reservedInts3");
    SerializeIntList(ar, m_reservedInts4, "m_reservedInts4");
    SerializeStringList(ar, PolicyNames, "PolicyNames");
    SerializeIntList(ar, PolicyIncluded, "PolicyIncluded");
    SerializeIntList(ar, PolicyCategories, "PolicyCategories");
    SerializeStringList(ar, PolicyTooltips, "PolicyTooltips");
    SerializeStringList(ar, PolicyLevelTexts, "PolicyLevelTexts");
    SerializeStringList(ar, SupportSourceNames, "SupportSourceNames");
    SerializeStringList(ar, CulturalAttitudeNames, "CulturalAttitudeNames");
    // The table has a fixed size, so its cells are stored row by row without a count.
    for (auto& row : CultAttTable) {
        for (int32_t& cell : row)
            SerializeInt(ar, &cell, "CultAttTable[i][j]");
    }
    SerializeRefList(ar, MediaGroups, "MediaGroups");
    if (loading)
        DeleteOne(Messages);
    SerializePointer(ar, &Messages, "Messages");
    if (loading && Messages)
        Messages->my_GameData = this;  // posts go to the game that owns it
    SerializeBool(ar, &bLogTacticRolls, "bLogTacticRolls");
    SerializeBool(ar, &bLogTacticResults, "bLogTacticResults");
    SerializeBool(ar, &bLogSupportChanges, "bLogSupportChanges");
    SerializeBool(ar, &bLogPolicyChanges, "bLogPolicyChanges");
    SerializeBool(ar, &bEasymode, "bEasymode");
    if (ZQInVersion(zqVersion, kVersionObjectives))
        SerializeRefList(ar, Objectives, "Objectives");
    SerializeRefList(ar, VictoryConditions, "VictoryConditions");
    SerializeInt(ar, &Inflation, "Inflation");
    SerializeInt(ar, &Unemployment, "Unemployment");
    SerializeInt(ar, &Literacy, "Literacy");
    SerializeString(ar, &Currency, "Currency");
    SerializeBool(ar, &bGameDataLoaded, "bGameDataLoaded");
    SerializeBool(ar, &bActivateAI, "bActivateAI");
    SerializeBool(ar, &bCrushingResponse, "bCrushingResponse");
    SerializeInt(ar, &MaxDays, "MaxDays");
    SerializeInt(ar, &CurrentPhase, "CurrentPhase");
    if (ZQInVersion(zqVersion, kVersionPhases)) {
        // The default phase from Reset has to go before the file's phases take the list. This is
        // inside the version test, so a file without phases leaves the default one standing.
        if (loading) {
            Seen seen;
            for (Phase* phase : Phases) {
                if (phase && seen.insert(phase).second)
                    delete phase;
            }
            Phases.clear();
        }
        SerializeRefList(ar, Phases, "Phases");
    }
    // Read into locals and thrown away, purely to move past the bytes. The dropped single text is
    // skipped separately further down, because the course choice lies between the two in those
    // files.
    if (loading && ZQInVersion(zqVersion, kVersionCourseChoice, kLastVersionOldCourseTexts)) {
        // A list of titled texts that later versions dropped.
        int32_t count = 0;
        SerializeInt(ar, &count, "count");
        if (ar.CheckCount(count, 8)) {
            for (int32_t i = 0; i < count && ar.IsOk(); ++i) {
                std::string title;
                std::string description;
                SerializeString(ar, &title, "title");
                SerializeString(ar, &description, "description");
            }
        }
    }
    if (ZQInVersion(zqVersion, kVersionCoursesOfAction)) {
        // The least size of 12 bytes is three empty strings of 4 bytes each.
        SerializeRecords(ar, CoursesOfAction, 12, [&ar](CourseOfAction& coa) {
            SerializeString(ar, &coa.name, "coa.name");
            SerializeString(ar, &coa.costAndBenefit, "coa.costAndBenefit");
            SerializeString(ar, &coa.regimeResponse, "coa.regimeResponse");
        });
    }
    if (ZQInVersion(zqVersion, kVersionCourseChoice)) {
        SerializeInt(ar, &ChosenCourseOfAction, "ChosenCourseOfAction");
        SerializeString(ar, &RegimeCOA, "RegimeCOA");
    }
    if (loading && ZQInVersion(zqVersion, kVersionCourseChoice, kLastVersionOldCourseTexts)) {
        std::string dummy;
        SerializeString(ar, &dummy, "dummy");
    }
    if (ZQInVersion(zqVersion, kVersionVision)) {
        SerializeString(ar, &VisionOfTomorrow, "VisionOfTomorrow");
        SerializeRecords(ar, EstimateTexts, 4 * kNumEstimateTexts,
                         [&ar](std::array<std::string, kNumEstimateTexts>& texts) {
                             for (std::string& text : texts)
                                 SerializeString(ar, &text, "str");
                         });
        // Leaves at least one set of estimate texts per political organization, empty where the
        // file had fewer; surplus sets are kept.
        if (loading && EstimateTexts.size() < PoliticalOrgs.size())
            EstimateTexts.resize(PoliticalOrgs.size());
    }
    if (loading && ZQInVersion(zqVersion, 0, kLastVersionThermometer)) {
        thermometer.Serialize(ar);
        thermometer.FillDefaults();
    }
    SerializeIntList(ar, AdvisorWeights, "AdvisorWeights");
    SerializeIntList(ar, AdvisorCandidates, "AdvisorCandidates");
    SerializeInt(ar, &tableTotal, "tableTotal");
    SerializeBool(ar, &bGameEnd, "bGameEnd");
    if (ZQInVersion(zqVersion, kVersionReasonForEnding))
        SerializeString(ar, &m_sReasonForEnding, "m_sReasonForEnding");
    SerializeFloat(ar, &VoteResult, "VoteResult");
    // Decides both the least record size and the fields read: 4 for the tag and 4 for the days
    // make 8, and the flag adds 1. The two must change together.
    const bool timersRepeat = ZQInVersion(zqVersion, kVersionRepeatingTimers);
    SerializeRecords(ar, EventTimers, timersRepeat ? 9 : 8, [&ar, timersRepeat](EventTimer& timer) {
        SerializeString(ar, &timer.Tag, "item.Tag");
        SerializeInt(ar, &timer.maxDays, "item.maxDays");
        if (timersRepeat)
            SerializeBool(ar, &timer.repeatable, "item.repeatable");
    });
    {
        // Written in key order without keys; a reader rebuilds the table from
        // the survey table and only reads past them.
        int32_t count = static_cast<int32_t>(OpinionPatterns.size());
        SerializeInt(ar, &count, "count");
        if (!loading) {
            for (auto& entry : OpinionPatterns)
                entry.second.Serialize(ar);
        } else if (ar.CheckCount(count, 2 + 4 * OpinionPattern::kNumAnswers)) {
            for (int32_t i = 0; i < count && ar.IsOk(); ++i) {
                // Each pattern is read into a temporary to advance the archive by the right
                // amount; OpinionPatterns itself is left as it was.
                OpinionPattern skipped;
                skipped.Serialize(ar);
            }
        }
    }
    if (ZQInVersion(zqVersion, kVersionAIWeightColumn))
        SerializeString(ar, &AIWeightColumn, "AIWeightColumn");
    if (loading)
        TacticUnderConstruction.Reset();  // never saved; a read game starts without one
    // Runs in the middle of the read and only if everything so far succeeded. The view, the string
    // table and the difficulty changes follow in the file, so it cannot rely on their stored
    // values.
    if (loading && ar.IsOk())
        ReloadAfterRead();
    if (ZQInVersion(zqVersion, kVersionView)) {
        SerializeInt(ar, &nView, "nView");
        SerializeInt(ar, &nCurrentCity, "nCurrentCity");
    }
    if (ZQInVersion(zqVersion, kVersionStringTable)) {
        SerializePointer(ar, &stringTable, "stringTable");
        SerializeRecords(ar, DifficultyChanges, 16, [&ar](DifficultyChange& change) {
            SerializeInt(ar, &change.payload, "item.payload");
            SerializeInt(ar, &change.duration, "item.duration");
            SerializeString(ar, &change.tactictype, "item.tactictype");
            SerializeString(ar, &change.placename, "item.placename");
        });
    }
    if (ZQInVersion(zqVersion, kVersionReserved)) {
        SerializeStringList(ar, m_reservedStrings, "m_reservedStrings");
        SerializeU32List(ar, m_reservedNumbers);
    }
    if (loading && ZQInVersion(zqVersion, kVersionChartedGroup)) {
        // The charted group lives with the information screen: a file's
        // reference is read past.
        Group* charted = nullptr;
        SerializePointer(ar, &charted, "ChartedGroup");
    }
    ZQ_SERIALIZE_END(ar);

    if (loading) {
        // Tables the code indexes by policy and label keep their shape
        // whatever the file held.
        const std::vector<int32_t> included = PolicyIncluded;
        PolicyIncluded.resize(model::kNumPolicies);
        // Policies the file did not cover get the same default as in ResetTables: included for the
        // first kNumIncludedByDefault, left out for the rest.
        for (size_t i = included.size(); i < PolicyIncluded.size(); ++i)
            PolicyIncluded[i] = static_cast<int32_t>(i) < model::kNumIncludedByDefault ? 1 : 0;
        model::FitList(PolicyNames, model::kNumPolicies, std::string());
        model::FitList(PolicyCategories, model::kNumPolicies, 0);
        model::FitList(PolicyTooltips, model::kNumPolicies, std::string());
        // The old length marks where filling starts. The remainder picks the level, so a file with
        // 7 texts continues at index 7 with 7 % 5 = 2, the text for a moderate level.
        const size_t levelTexts = PolicyLevelTexts.size();
        PolicyLevelTexts.resize(model::kNumPolicies * model::kLevelTextsPerPolicy);
        for (size_t i = levelTexts; i < PolicyLevelTexts.size(); ++i)
            PolicyLevelTexts[i] = kDefaultLevelTexts[i % model::kLevelTextsPerPolicy];
        model::FitList(SupportSourceNames, model::kNumSupportSources, std::string());
        model::FitList(CulturalAttitudeNames, model::kNumCulturalLabels, std::string());

        // The converted tactic objects are freed once the archive has
        // finished (FinishLoad, or Clear), unless the game holds them: later
        // records may still refer to them.
        m_discardedAfterLoad.insert(m_discardedAfterLoad.end(), oldTactics.begin(), oldTactics.end());
    }
    return ar.IsOk();
}
