// The message system: its templates, posting, reason texts and its saved form.
#include "CMessageSystem.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <optional>
#include <utility>

#include "Building.h"
#include "Character.h"
#include "DataReports.h"
#include "GameData.h"
#include "InteractiveMapFeature.h"
#include "MessageDebugLog.h"
#include "ModelTypes.h"
#include "Neighborhood.h"
#include "PoliticalOrg.h"
#include "Scenario.h"
#include "TableShape.h"
#include "Tactic.h"
#include "ZQArchive.h"
#include "platform/win32/Path.h"

// 2 adds UrgentMessageWaiting.
// 3 adds each message's MessageLocation.
// 4 adds HaveBiggestCity.
ZQ_IMPLEMENT_SERIAL(CMessageSystem, ZQSerializeBase, 4)

namespace {

// Written once per message system, ahead of its first post's log lines.
const std::string kSeparator = "-v2" + std::string(51, '-');

// The least one message takes in a file: three ints, five (four before
// version 3) string lengths, two bools and an int.
int64_t MinMessageBytes(int version)
{
    // Comes to 38 bytes from version 3 on and 34 before. Serialize passes it to CheckCount
    // together with the message count before it reads a single message.
    return 12 + (ZQInVersion(version, CMessageSystem::kVersionMessageLocation) ? 20 : 16) + 2 + 4;
}

// "Urgency" as atoi reads it: leading blanks, a sign, digits; 0 otherwise.
int32_t CellToInt(const ZqString& cell)
{
    // Reads in 64 bits and then limits the value, so "3000000000" gives 2147483647 instead of
    // wrapping. "12abc" gives 12, and an empty cell or plain text gives 0.
    const char* text = cell.CStr();
    char* end = nullptr;
    const long long v = std::strtoll(text, &end, 10);
    if (end == text)
        return 0;
    if (v > INT32_MAX)
        return INT32_MAX;
    if (v < INT32_MIN)
        return INT32_MIN;
    return static_cast<int32_t>(v);
}

std::string CellText(const CsvRow& row, const char* column) { return std::string(row.GetCell(column).View()); }

// The folder a scenario folder path names, without a trailing separator.
std::filesystem::path FolderOf(const std::filesystem::path& folder)
{
    std::filesystem::path f = folder;
    // "data/scen1" has the file name "scen1" and is returned as it is. "data/scen1/" has none, and
    // its parent_path is "data/scen1". Without this step LoadTables would take the scenario folder
    // itself for the parent.
    if (f.has_filename())
        return f;
    return f.parent_path();
}

// The path below the data folder when the file lies in it.
std::string DataPathOf(const std::filesystem::path& file)
{
    // The error code forms keep a failed lookup from throwing. The comparison is done on the path
    // text after "." and ".." are folded.
    std::error_code ec;
    const std::filesystem::path full = std::filesystem::absolute(file, ec).lexically_normal();
    const std::filesystem::path root = std::filesystem::absolute(GameData::GetDataRoot(), ec).lexically_normal();
    const std::filesystem::path below = full.lexically_relative(root);
    // An empty result means the two paths have no common root, such as two drives; a leading ".."
    // means the file lies outside. Both show the path as given. With the root "/g/data",
    // "/g/data/s/a.csv" shows as "s/a.csv".
    if (below.empty() || *below.begin() == "..")
        return file.generic_string();
    return below.generic_string();
}

// A pipe, a device or a link out of the folder is refused and reported.
void LoadTableFrom(CsvTable& table, const std::filesystem::path& folder, const char* name)
{
    // An empty folder stands for the current one.
    const std::filesystem::path root = folder.empty() ? std::filesystem::path(".") : folder;
    std::string refusal;
    // There are three outcomes: a file to read, a refusal with its reason, or neither. In the last
    // case nothing is reported and the table stays as the caller left it, which LoadTables makes
    // empty.
    const std::optional<std::filesystem::path> file = platform::PathResolver(root).ResolveFile(name, &refusal);
    // Named as the other tables are: by its path in the data folder.
    const std::string shown = model::ShownTableName(DataPathOf(root / name));
    if (file)
        model::ReadCheckedTable(table, file->string(), shown);
    else if (!refusal.empty())
        model::ReportUnreadable("Table " + shown + " " + refusal + "; the table is not read");
}

}  // namespace

// ---------------------------------------------------------------------------
// Life cycle

CMessageSystem::CMessageSystem() { BuildTagIds(); }

CMessageSystem::~CMessageSystem()
{
    // The game is over or torn down: what the log holds reaches the file.
    model::MessageDebugLog::Get().Flush();
}

void* CMessageSystem::VictoryConditionTarget(int32_t index)
{
    // Carries a number in the target pointer, so the result must never be dereferenced. The step
    // through intptr_t widens the index to the size of a pointer first.
    return reinterpret_cast<void*>(static_cast<intptr_t>(index));
}

const GameMessage* CMessageSystem::GetMessage(size_t index) const
{
    // Index 0 is the newest message, because AddMessage puts new ones in front. An index therefore
    // means another message after the next post.
    return index < m_messages.size() ? &m_messages[index] : nullptr;
}

GameMessage* CMessageSystem::GetMessage(size_t index)
{
    return index < m_messages.size() ? &m_messages[index] : nullptr;
}

bool CMessageSystem::HasTemplate(const CsvTable& table, const std::string& tag)
{
    return FindTemplate(table, tag) != nullptr;
}

const CsvRow* CMessageSystem::FindTemplate(const CsvTable& table, const std::string& tag)
{
    // Starts at 1 so that a tag cannot match the heading row. The match is exact, case included,
    // and the first of several equal tags wins. The row returned belongs to the table, so it must
    // not be kept across LoadTables.
    for (int r = 1; r < table.GetRowCount(); ++r) {
        const CsvRow& row = table.GetRow(r);
        if (row.GetCellCount() > 0 && row.GetCellAt(0).View() == tag)
            return &row;
    }
    return nullptr;
}

void CMessageSystem::LoadTables(const std::filesystem::path& scenarioFolder, bool withVignettes)
{
    const std::filesystem::path folder = FolderOf(scenarioFolder);
    // For "data/scen1" the generic and vignette tables come from "data" and the scenario table
    // from "data/scen1". A bare folder name has no parent, so the current folder is used.
    const std::filesystem::path parent = folder.has_parent_path() ? folder.parent_path() : std::filesystem::path(".");
    // Cleared before loading, so that a file that is not there leaves an empty table and not the
    // templates of the scenario before.
    m_genericTable.Clear();
    m_scenarioTable.Clear();
    LoadTableFrom(m_genericTable, parent, "GenericMessages.csv");
    LoadTableFrom(m_scenarioTable, folder, "ScenarioMessages.csv");
    // Without the flag the vignette table loaded earlier stays in use.
    if (withVignettes) {
        m_vignetteTable.Clear();
        LoadTableFrom(m_vignetteTable, parent, "VignetteText.csv");
    }
}

void CMessageSystem::WriteDebug(const std::string& line)
{
    if (my_GameData)
        my_GameData->WriteMessageDebug(line);
    else
        model::MessageDebugLog::Get().WriteLine(line);
}

// ---------------------------------------------------------------------------
// Posting

void CMessageSystem::BeginPost(const std::string& tag, int32_t targetKind, void* target)
{
    // Sets the context of one post. BuildReasonsText and ReasonApplies take the target kind and
    // target from here, so this has to run before a template is expanded. Picks from the post
    // before are dropped.
    m_tag = tag;
    m_targetKind = targetKind;
    m_pTarget = target;
    m_picked.fill(nullptr);
    // The flag falls only when the line is written, so posts made before there is a game do not
    // use it up.
    if (m_firstPost && my_GameData) {
        my_GameData->WriteMessageDebug(kSeparator);
        m_firstPost = false;
    }
}

GameMessage CMessageSystem::NewMessage(int32_t origin) const
{
    GameMessage message;
    // Stamped with the game's current day. The texts, class and flags are left for the caller to
    // fill.
    message.Date = my_GameData ? my_GameData->DayCount : 0;
    message.Origin = origin;
    return message;
}

// Newest first. Serialize writes the list in this order and reads it back with push_back, which
// keeps it.
void CMessageSystem::AddMessage(GameMessage&& message) { m_messages.push_front(std::move(message)); }

bool CMessageSystem::TestAndSetOnce(int32_t index)
{
    // Also keeps the subscript below within the flags, as just these two indexes get past it.
    if (index != kOnceNoMoney && index != kOnceNoPeople)
        return true;  // the others (and indexes outside the flags) have no once rule
    int32_t& flag = m_onceFlags[static_cast<size_t>(index)];
    if (flag != 0)
        return false;
    // Spent by the test itself: if the post that follows finds no template, later tries are still
    // refused.
    flag = 1;
    return true;
}

bool CMessageSystem::ApplyBroadcast(const std::string& broadcast, GameMessage& message)
{
    // The words are matched exactly. A public message made from a table has no tactic to place it,
    // so GetLocationText falls back to the biggest city.
    if (broadcast == "PUBLIC") {
        message.BroadcastClass = kBroadcastPublic;
        message.MessageLocation = GetLocationText(nullptr);
        return true;
    }
    if (broadcast == "ADVISOR" || broadcast == "VC") {
        // The class is set before the advisor is chosen, because ChooseAdvisor may turn it into a
        // secret one.
        message.BroadcastClass = broadcast == "VC" ? kBroadcastVictory : kBroadcastAdvisor;
        ChooseAdvisor(message);
        return true;
    }
    if (broadcast == "SECRET") {
        message.BroadcastClass = kBroadcastSecret;
        return true;
    }
    // An unknown or empty word: the callers then leave the message out of the list.
    return false;
}

bool CMessageSystem::PostFromTable(const CsvTable& table, int32_t origin, const std::string& tag,
                                   int32_t targetKind, void* target)
{
    // Comes before the checks, so even a post that fails replaces the current tag and target.
    BeginPost(tag, targetKind, target);
    if (!my_GameData)
        return false;
    const CsvRow* row = FindTemplate(table, tag);
    if (!row)
        return false;
    GameMessage message = NewMessage(origin);
    message.MessageStub = ExpandTemplate(CellText(*row, "MessageStub"));
    message.MessageText = ExpandTemplate(CellText(*row, "MessageText"));
    message.Unread = true;
    // Any number but 0 counts as urgent. Posting only raises UrgentMessageWaiting; a message that
    // is not urgent leaves it as it is.
    message.Urgent = CellToInt(row->GetCell("Urgency")) != 0;
    if (message.Urgent)
        UrgentMessageWaiting = true;
    const std::string broadcast = CellText(*row, "Broadcast");
    // True tells that the template was found, not that a message was added.
    if (!ApplyBroadcast(broadcast, message))
        return true;
    // Asks the class that ApplyBroadcast settled on. Only public messages carry a headline, and an
    // empty cell leaves it empty.
    if (message.BroadcastClass == kBroadcastPublic) {
        const std::string headline = CellText(*row, "Headline");
        if (!headline.empty())
            message.MessageHeadline = ExpandTemplate(headline);
    }
    AddMessage(std::move(message));
    return true;
}

void CMessageSystem::PostMessage(const std::string& tag, int32_t targetKind, void* target)
{
    // The result is dropped: a tag without a generic template posts nothing and the caller is not
    // told.
    PostFromTable(m_genericTable, kOriginPost, tag, targetKind, target);
}

bool CMessageSystem::PostScriptMessage(const std::string& tag, int32_t targetKind, void* target)
{
    // Looks in the scenario's table alone; false tells the caller that the tag is not there or
    // that there is no game.
    return PostFromTable(m_scenarioTable, kOriginScript, tag, targetKind, target);
}

bool CMessageSystem::PostMessageNoHeadline(const std::string& tag, int32_t targetKind, void* target,
                                           int32_t onceIndex, bool forceUrgent)
{
    // Tested before BeginPost, so a refused repeat leaves the tag and target of the last post in
    // place.
    if (!TestAndSetOnce(onceIndex))
        return false;
    BeginPost(tag, targetKind, target);
    if (!my_GameData)
        return false;
    const CsvRow* row = FindTemplate(m_genericTable, tag);
    if (!row)
        return false;
    GameMessage message = NewMessage(kOriginNoHeadline);
    message.MessageStub = ExpandTemplate(CellText(*row, "MessageStub"));
    message.MessageText = ExpandTemplate(CellText(*row, "MessageText"));
    message.Unread = true;
    message.Urgent = forceUrgent || CellToInt(row->GetCell("Urgency")) != 0;
    if (message.Urgent)
        UrgentMessageWaiting = true;
    // The "Headline" column is not read on this path, so a public message gets its location but no
    // headline.
    if (ApplyBroadcast(CellText(*row, "Broadcast"), message))
        AddMessage(std::move(message));
    return true;
}

void CMessageSystem::ChooseAdvisor(GameMessage& message)
{
    // Needs a game. The posting methods that reach this through ApplyBroadcast have all returned
    // by now if there is none.
    GameData& game = *my_GameData;
    // The candidate list lives in the game and would otherwise still hold the choice made for an
    // earlier message.
    game.ClearAdvisorCandidates();
    // Without an alliance of the player's nobody advises (a character
    // without allegiance is not the player's).
    if (game.ActiveAlliance) {
        for (size_t i = 0; i < game.Characters.size(); ++i) {
            const Character* c = game.Characters[i];
            if (!c || c->Allegiance != game.ActiveAlliance)
                continue;
            // Belonging to the player's alliance is not enough: the status must be one of these
            // four, and a member in exile is among them.
            const int32_t s = c->Status;
            if (s == 1 || s == 2 || s == 3 || s == model::kStatusExile)
                game.AddAdvisorCandidate(static_cast<int32_t>(i), 1);
        }
    }
    // With nobody to speak, an advisor message and a "VC" one alike become secret, and the origin
    // the caller chose is replaced too.
    if (game.AdvisorCandidates.empty()) {
        message.BroadcastClass = kBroadcastSecret;
        message.Origin = kOriginPost;
        message.MessageAdvisorName.clear();
        return;
    }
    // Candidates are positions in Characters, so the one picked is turned back into a character
    // here.
    const Character* advisor = game.GetCharacter(game.PickRandomAdvisor());
    message.MessageAdvisorName = advisor ? advisor->Name : std::string();
}

std::string CMessageSystem::GetSideHeadline(const Tactic& tactic)
{
    const Character* source = tactic.my_SourceCharacter;
    const PoliticalOrg* regime = my_GameData ? my_GameData->GetRegimeOrg() : nullptr;
    // The side is that of the character who carries out the tactic. Without a regime, a game or a
    // source character the movement's headlines are used.
    if (regime && source && source->Allegiance == regime)
        return tactic.bSucceeded ? tactic.RegimeSucceedHeadline : tactic.RegimeFailHeadline;
    return tactic.bSucceeded ? tactic.MovementSucceedHeadline : tactic.MovementFailHeadline;
}

bool CMessageSystem::PostTacticMessage(const std::string& tag, int32_t targetKind, Tactic* tactic)
{
    BeginPost(tag, targetKind, tactic);
    if (!my_GameData)
        return false;
    // Reported as handled, but no message is added.
    if (!tactic)
        return true;  // nothing to tell
    GameData& game = *my_GameData;
    GameMessage message = NewMessage(kOriginTactic);

    // The movement is recognised by its name, so a tactic without an alliance is never the
    // movement's.
    const bool movement = tactic->my_Alliance && tactic->my_Alliance->Name == game.MovementName;
    // While the delay notice is pending, a tactic of the movement posts that notice in place of
    // the message asked for. The tag and target set by BeginPost are switched to the notice and
    // the source character before its texts are expanded.
    if (tactic->bDelayMessagePending && movement) {
        m_tag = "TACTICDELAYED";
        m_targetKind = model::kMsgTargetCharacter;
        m_pTarget = tactic->my_SourceCharacter;
        const CsvRow* row = FindTemplate(m_genericTable, m_tag);
        // The empty row stands in for an absent template, so the lines below need no null test.
        const CsvRow& cells = row ? *row : CsvRow::Empty();
        message.MessageStub = ExpandTemplate(CellText(cells, "MessageStub"));
        message.MessageText = ExpandTemplate(CellText(cells, "MessageText"));
        message.Unread = true;
        const std::string broadcast = CellText(cells, "Broadcast");
        // Handled here and not by ApplyBroadcast, which would name the biggest city; the tactic's
        // own place and the headline of its side are wanted. The other words go the common way.
        if (broadcast == "PUBLIC") {
            message.BroadcastClass = kBroadcastPublic;
            message.MessageHeadline = ExpandTemplate(GetSideHeadline(*tactic));
            message.MessageLocation = GetLocationText(tactic);
        } else if (!ApplyBroadcast(broadcast, message)) {
            return true;
        }
        AddMessage(std::move(message));
        return true;
    }

    // The first day's message takes its texts from the tactic, is always secret and leaves the
    // outcome texts alone.
    if (tag == "DAY 1") {
        message.MessageStub = ExpandTemplate(tactic->DayOne_Stub);
        message.MessageText = GetStatusPrefix(tactic);
        message.MessageText += ExpandTemplate(tactic->DayOne_Text);
        message.Unread = true;
        message.BroadcastClass = kBroadcastSecret;
        AddMessage(std::move(message));
        return true;
    }

    const std::string suffix = tactic->bSucceeded ? " has succeeded." : " has failed.";
    std::string stub = ExpandTemplate(tactic->GetOutcomeStub());
    if (stub.empty())
        stub = tactic->DisplayName + suffix;
    // The expanded stub, or the default such as "March has failed.", is stored back, so the tactic
    // itself holds the wording that was posted.
    tactic->SetOutcomeStub(stub);
    message.MessageStub = stub;
    std::string text = GetStatusPrefix(tactic);
    text += ExpandTemplate(tactic->GetOutcomeText());
    // The status prefix counts as text: the default sentence is used only when both the prefix and
    // the outcome text are empty.
    if (text.empty())
        text = tactic->DisplayName + suffix;
    tactic->SetOutcomeText(text);
    message.MessageText = text;
    message.Unread = true;

    int32_t broadcastClass = kBroadcastSecret;
    bool urgent = false;
    // On false no message is added, but the outcome stub and text have already been stored in the
    // tactic.
    if (!tactic->GetHeadlineInfo(broadcastClass, urgent))
        return true;
    if (urgent) {
        message.Urgent = true;
        UrgentMessageWaiting = true;
    }
    if (broadcastClass == kBroadcastPublic) {
        message.MessageHeadline = ExpandTemplate(GetSideHeadline(*tactic));
        message.MessageLocation = GetLocationText(tactic);
    }
    message.BroadcastClass = broadcastClass;
    AddMessage(std::move(message));
    return true;
}

std::string CMessageSystem::ExpandVignetteText(const std::string& text, Tactic* tactic)
{
    // The given text serves as the tag to look up. If no row matches, it is returned unchanged and
    // unexpanded. No message is added on this path, but the current tag and target are replaced.
    BeginPost(text, model::kMsgTargetTactic, tactic);
    const CsvRow* row = FindTemplate(m_vignetteTable, text);
    if (!row)
        return text;
    return ExpandTemplate(CellText(*row, "Message"));
}

std::string CMessageSystem::GetLocationText(Tactic* tactic)
{
    GameData* game = my_GameData;
    if (!game)
        return std::string();
    if (tactic) {
        // The most direct target decides: a city, then the character's building, a city building,
        // a neighborhood, and last a region of the national map.
        if (tactic->TargetCity)
            return tactic->TargetCity->Name;
        bool biggest = false;
        if (tactic->TargetCharacter) {
            if (const Building* b = game->FindBuilding(tactic->TargetCharacter->LocationName))
                return b->CityName;
            // A target character whose building is not found leads straight to the biggest city;
            // the tactic's other targets are then not looked at.
            biggest = true;
        }
        if (!biggest && tactic->TargetBuilding && tactic->TargetBuilding->IsCityBuilding())
            return tactic->TargetBuilding->CityName;
        if (!biggest && tactic->TargetNeighborhood)
            return tactic->TargetNeighborhood->CityName;
        // A region, or a building outside the cities, has no city name to give. The first city
        // lying in the same region of the national map is taken, by comparing region pointers.
        const CRegionData* mapRegion = nullptr;
        if (!biggest && tactic->TargetRegion)
            mapRegion = tactic->TargetRegion->nationalMapRegionData;
        else if (!biggest && tactic->TargetBuilding && tactic->TargetBuilding->nationalMapIMF)
            mapRegion = tactic->TargetBuilding->nationalMapIMF->m_region;
        if (mapRegion) {
            for (const CityData* city : game->Cities) {
                if (city && city->nationalMapIMF && city->nationalMapIMF->m_region == mapRegion)
                    return city->Name;
            }
        }
    }
    // Worked out once and then kept, in saved games too from version 4 on.
    if (HaveBiggestCity.empty()) {
        // Playable area: the grid less its 3-tile border on each side.
        int64_t best = INT64_MIN;
        for (const CityData* city : game->Cities) {
            if (!city || !city->m_pCityMap)
                continue;
            // A grid of 46 by 56 tiles counts as 40 * 50 = 2000. The product is 64 bits wide so
            // that large grids cannot overflow.
            const int64_t area = (static_cast<int64_t>(city->m_pCityMap->Columns()) - 6) *
                                 (static_cast<int64_t>(city->m_pCityMap->Rows()) - 6);
            // Starting from the lowest value lets the first city with a map in, whatever its size.
            // Of two equal cities the earlier one stays.
            if (area > best) {
                best = area;
                HaveBiggestCity = city->Name;
            }
        }
    }
    if (!HaveBiggestCity.empty())
        return HaveBiggestCity;
    // No city at all: no place to name.
    for (const CityData* city : game->Cities) {
        // Reached when no city has a map to measure: the first city in the list gives its name.
        if (city)
            return city->Name;
    }
    return std::string();
}

std::string CMessageSystem::GetStatusPrefix(Tactic* tactic)
{
    if (!tactic || !tactic->my_SourceCharacter || !my_GameData)
        return std::string();
    const int32_t status = tactic->my_SourceCharacter->Status;
    const char* key = nullptr;
    // Jail and house arrest count only if they stop this tactic, while a missing character always
    // does. Death is told only for the tactic displayed as "Hunger Strike".
    if (status == model::kStatusJail && tactic->bStopsInJail)
        key = "TK STATUS JAIL";
    else if (status == model::kStatusHouseArrest && tactic->bStopsUnderHouseArrest)
        key = "TK STATUS HOUSE ARREST";
    else if (status == model::kStatusMissing || status == model::kStatusMissing2)
        key = "TK STATUS MISSING";
    else if (status == model::kStatusDead && tactic->DisplayName == "Hunger Strike")
        key = "TK STATUS DEAD";
    if (!key)
        return std::string();
    // The two line breaks leave a blank line between the status and the tactic's own text, which
    // PostTacticMessage appends.
    return ExpandTemplate(ReasonText(key) + "\n\n");
}

std::string CMessageSystem::ReasonText(const std::string& tag) const
{
    if (!my_GameData)
        return std::string();
    // A tag that is not in the game's reason table gives an empty text.
    const CsvRow* row = FindTemplate(my_GameData->ReasonTable, tag);
    return row ? CellText(*row, "Text") : std::string();
}

// ---------------------------------------------------------------------------
// Reasons

std::string CMessageSystem::BuildReasonsText(const std::string& list)
{
    if (!my_GameData)
        return "\n - <Text Being Rewritten>";
    // The target is the one set by the last BeginPost. The log lines come back through WriteDebug.
    return my_GameData->BuildReasonsText(list, m_targetKind, m_pTarget,
                                         [this](const std::string& line) { WriteDebug(line); });
}

bool CMessageSystem::ReasonApplies(const std::string& tag)
{
    // Without a game no reason applies.
    return my_GameData && my_GameData->ReasonApplies(tag, m_targetKind, m_pTarget,
                                                     [this](const std::string& line) { WriteDebug(line); });
}

// ---------------------------------------------------------------------------
// File form

bool CMessageSystem::Serialize(ZQArchive& ar)
{
    const bool loading = ar.IsLoading();
    ZQ_SERIALIZE_BEGIN(ar, ZQSerializeBase);
    SerializeString(ar, &m_tag, "m_tag");
    SerializeInt(ar, &m_targetKind, "count");
    // The target's identity means nothing in another run: 0 is written and
    // a reader keeps no target (every post sets its own).
    uint32_t targetId = 0;
    SerializeULong(ar, &targetId, "m_pTarget");
    if (loading)
        m_pTarget = nullptr;
    // A file from before version 2 has no such flag. Resetting it on loading keeps the value of
    // the object's earlier use from surviving; HaveBiggestCity below is treated the same way.
    if (ZQInVersion(zqVersion, kVersionUrgentWaiting))
        SerializeBool(ar, &UrgentMessageWaiting, "UrgentMessageWaiting");
    else if (loading)
        UrgentMessageWaiting = false;
    if (ZQInVersion(zqVersion, kVersionBiggestCity))
        SerializeString(ar, &HaveBiggestCity, "HaveBiggestCity");
    else if (loading)
        HaveBiggestCity.clear();
    SerializePointer(ar, &my_GameData, "my_GameData");

    const bool hasLocation = ZQInVersion(zqVersion, kVersionMessageLocation);
    // One list of fields serves both reading and writing, so the two cannot drift apart in order.
    // Only the location depends on the version.
    auto fields = [&ar, hasLocation](GameMessage& item) {
        SerializeInt(ar, &item.Date, "item.Date");
        SerializeInt(ar, &item.Reserved, "temp");
        SerializeInt(ar, &item.Origin, "temp");
        SerializeString(ar, &item.MessageStub, "item.MessageStub");
        SerializeString(ar, &item.MessageText, "item.MessageText");
        SerializeString(ar, &item.MessageHeadline, "item.MessageHeadline");
        SerializeString(ar, &item.MessageAdvisorName, "item.MessageAdvisorName");
        if (hasLocation)
            SerializeString(ar, &item.MessageLocation, "item.MessageLocation");
        SerializeBool(ar, &item.Unread, "item.Unread");
        SerializeBool(ar, &item.Urgent, "item.Urgent");
        SerializeInt(ar, &item.BroadcastClass, "temp");
    };
    // The count is stored in 32 bits, so it is limited, and the loop below stops after that many
    // messages to agree with it.
    int32_t count = static_cast<int32_t>(std::min<size_t>(m_messages.size(), INT32_MAX));
    SerializeInt(ar, &count, "count");
    if (!loading) {
        int32_t written = 0;
        for (GameMessage& item : m_messages) {
            if (written++ == count)
                break;
            fields(item);
        }
    } else if (ar.IsOk()) {
        // Cleared only once the fields and the count have been read without error; a failure
        // before this leaves the old messages in place.
        m_messages.clear();
        if (ar.CheckCount(count, MinMessageBytes(zqVersion))) {
            // Ends at the first failed read, and a message read only in part is not added, so the
            // list holds complete ones alone.
            for (int32_t i = 0; i < count && ar.IsOk(); ++i) {
                GameMessage item;
                fields(item);
                if (ar.IsOk())
                    m_messages.push_back(std::move(item));
            }
        }
    }
    ZQ_SERIALIZE_END(ar);
    return ar.IsOk();
}
