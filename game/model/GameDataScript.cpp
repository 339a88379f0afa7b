// What the game offers its scripts, the message system and the table
// loaders: elections and vote shares, objects created by name, event timers,
// the message debug log, list splitting, victory conditions from a table,
// and the script host's view of the game.
#include <algorithm>
#include <limits>

#include "Building.h"
#include "Character.h"
#include "GameData.h"
#include "GameDataScript.h"
#include "Group.h"
#include "MessageDebugLog.h"
#include "Neighborhood.h"
#include "Phase.h"
#include "PoliticalOrg.h"
#include "ScriptHost.h"

// ---------------------------------------------------------------------------
// The script host's view of the game

bool GameDataScriptServices::IsGameDataAlive() const { return ::IsGameDataAlive(); }

std::string GameDataScriptServices::GetScenarioPath() const { return m_game.sScenPath; }

void GameDataScriptServices::SetScenarioPath(const std::string& path) { m_game.sScenPath = path; }

std::string GameDataScriptServices::GetTitle() const { return m_game.Title; }

StringTable* GameDataScriptServices::GetStringTable() { return m_game.stringTable; }

std::filesystem::path GameDataScriptServices::GetDataRoot() const { return GameData::GetDataRoot(); }

bool GameDataScriptServices::RoomForRecordBytes(size_t bytes)
{
    return m_game.RoomForRecordBytes(static_cast<int64_t>(bytes));
}

int64_t GameDataScriptServices::RecordByteLimit() const { return GameData::RecordByteLimit(); }

ScriptGameServices* GameData::GetScriptServices()
{
    if (!m_pScriptServices)
        m_pScriptServices = std::make_unique<GameDataScriptServices>(*this);
    return m_pScriptServices.get();
}

bool GameData::LoadMainScript()
{
    MainScript->SetGameData(GetScriptServices());
    // The top-level chunk runs on the loading thread: its reports wait.
    ScriptReportQueueScope queued;
    bScriptLoaded = MainScript->LoadScript("VLTR.lua") == 1;
    return bScriptLoaded;
}

// ---------------------------------------------------------------------------
// Elections

namespace {

// One entry per alliance, never fewer than two.
std::vector<float> MakeTally(size_t alliances) { return std::vector<float>(std::max<size_t>(alliances, 2), 0.0f); }

void AddVotes(Neighborhood& place, std::vector<float>& tally, size_t alliances)
{
    place.ComputeTurnout();
    place.ComputeVoteShares();
    for (size_t i = 0; i < alliances; ++i)
        tally[i] += place.GetVoteShare(static_cast<int32_t>(i));
}

}  // namespace

int32_t GameData::HoldElection(Neighborhood* place)
{
    const size_t alliances = PoliticalOrgs.size();
    std::vector<float> tally = MakeTally(alliances);
    if (place)
        AddVotes(*place, tally, alliances);
    // Ties go to the earlier alliance; nobody above 0 gives the first.
    int32_t winner = 0;
    float best = 0.0f;
    for (size_t i = 0; i < tally.size(); ++i) {
        if (tally[i] > best) {
            best = tally[i];
            winner = static_cast<int32_t>(i);
        }
    }
    return winner;
}

float GameData::GetVoteShare(int32_t index)
{
    const size_t alliances = PoliticalOrgs.size();
    std::vector<float> tally = MakeTally(alliances);
    for (size_t i = 0; i < Neighborhoods.size(); ++i) {
        if (Neighborhood* n = Neighborhoods[i])
            AddVotes(*n, tally, alliances);
    }
    for (size_t i = 0; i < Regions.size(); ++i) {
        if (Region* r = Regions[i])
            AddVotes(*r, tally, alliances);
    }
    if (index < 0 || static_cast<size_t>(index) >= tally.size())
        return 0.0f;
    // The share of all votes cast, so the shares add up to 1.
    float total = 0.0f;
    for (float votes : tally)
        total += votes;
    if (!(total > 0.0f))
        return 0.0f;
    return tally[static_cast<size_t>(index)] / total;
}

// ---------------------------------------------------------------------------
// Objects created by name

namespace {

constexpr const char* kRandomName = "random";
constexpr const char* kNameTaken = "error";

template <class T>
std::string AppendNamed(std::vector<T*>& list, GameData* game, const std::string& name)
{
    auto* obj = new T();
    obj->Name = name;
    obj->my_GameData = game;
    list.push_back(obj);
    return name;
}

}  // namespace

std::string GameData::CreateBuilding(const std::string& name)
{
    if (FindBuilding(name))
        return kNameTaken;
    return AppendNamed(Buildings, this, name);
}

std::string GameData::CreateCharacter(const std::string& name)
{
    if (FindCharacterWithIndex(name) != -1)
        return kNameTaken;
    auto* c = new Character();
    c->my_GameData = this;
    // "random" keeps the constructor's name and answers no name.
    const bool random = name == kRandomName;
    if (!random)
        c->Name = name;
    Characters.push_back(c);
    return random ? std::string() : name;
}

std::string GameData::CreatePoliticalOrg(const std::string& name)
{
    if (FindPoliticalOrg(name))
        return kNameTaken;
    return AppendNamed(PoliticalOrgs, this, name);
}

std::string GameData::CreateGroup(const std::string& name)
{
    if (FindGroup(name))
        return kNameTaken;
    return AppendNamed(Groups, this, name);
}

std::string GameData::CreateNeighborhood(const std::string& name)
{
    if (FindNeighborhood(name))
        return kNameTaken;
    return AppendNamed(Neighborhoods, this, name);
}

// ---------------------------------------------------------------------------
// Timers, the message debug log, lists and victory conditions from tables

void GameData::SetEventTimer(const std::string& tag, int32_t days, bool repeatable)
{
    const int64_t due = static_cast<int64_t>(DayCount) + days;
    EventTimer timer;
    timer.Tag = tag;
    timer.maxDays = static_cast<int32_t>(
        std::clamp<int64_t>(due, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
    timer.repeatable = repeatable;
    EventTimers.push_back(std::move(timer));
}

// WriteMessageDebug lives with the message debug log itself.
void GameData::FlushMessageDebug() { model::MessageDebugLog::Get().Flush(); }

int32_t GameData::SplitList(std::vector<std::string>& list, const std::string& text, char separator)
{
    const size_t n = text.size();
    size_t pos = 0;
    while (pos < n) {
        std::string piece;
        for (; pos < n && text[pos] != separator; ++pos) {
            if (text[pos] != '"')
                piece += text[pos];
        }
        list.push_back(std::move(piece));
        ++pos;  // past the separator; a separator at the very end adds no piece
    }
    return static_cast<int32_t>(std::min<size_t>(n, std::numeric_limits<int32_t>::max()));
}

int32_t GameData::ReadVictoryConditions(const CsvTable& table, std::vector<VictoryCondition*>& list)
{
    const int rows = table.GetRowCount();
    for (int r = 1; r < rows; ++r) {
        const CsvRow& row = table.GetRow(r);
        auto* vc = new VictoryCondition();
        vc->DescriptionText = row.GetCell("Description").ToStdString();
        vc->SuccessText = row.GetCell("SuccessText").ToStdString();
        vc->FailureText = row.GetCell("FailureText").ToStdString();
        vc->ScriptFilename = row.GetCell("ScriptFilename").ToStdString();
        vc->AchievementText = row.GetCell("AchievementText").ToStdString();
        vc->designerPriority = row.GetCell("Designer Priority").ToInt();
        vc->bGameEnding = row.GetCell("GameEnd").ToInt() != 0;
        vc->CompletedMessage = vc->SuccessText;
        vc->selected = false;
        vc->completed = false;
        vc->objChanged = false;
        vc->vcChanged = false;
        vc->selectedAsVC = false;
        vc->phase = 0;
        vc->playerPriority = -1;
        list.push_back(vc);
    }
    return rows;
}
