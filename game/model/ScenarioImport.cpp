// A game built from a scenario's CSV form: the scenario-wide tables, the
// entity tables in their fixed order, and the linking pass that derives
// memberships and support once every table is read.
#include <algorithm>
#include <atomic>
#include <ctime>
#include <filesystem>
#include <limits>
#include <utility>
#include <vector>

#include "Building.h"
#include "CMessageSystem.h"
#include "Character.h"
#include "DataReports.h"
#include "GameData.h"
#include "Group.h"
#include "HtmlLog.h"
#include "LoadStop.h"
#include "Phase.h"
#include "PoliticalOrg.h"
#include "Scenario.h"
#include "ScenarioChecks.h"
#include "ScenarioImportRules.h"
#include "SupportSet.h"
#include "Tactic.h"
#include "platform/crt/CrtRand.h"
#include "platform/win32/Path.h"
#include "platform/win32/WindowSystem.h"

using namespace model::scenario;

namespace {

// While this flag is set, LoadScenarioCsv seeds the random numbers from g_seed; otherwise it takes
// the clock. A fixed seed lets the same scenario draw the same numbers on each import.
std::atomic<bool> g_fixedSeed{false};
std::atomic<uint32_t> g_seed{0};

// The position in this list is the level index within a policy's block of PolicyLevelTexts, so
// reordering the names would move the texts to other levels.
const char* const kPolicyLevelColumns[model::kLevelTextsPerPolicy] = {"Red", "Orange", "Yellow", "Light Green",
                                                                      "Dark Green"};

struct PolicyCategory {
    const char* text;
    int32_t number;
};
// LoadPolicyTable compares these texts exactly, upper case included. A category that matches none
// of them leaves the policy's number as it was.
constexpr PolicyCategory kPolicyCategories[] = {
    {"RELIGIOUS", 1}, {"ECONOMICS", 2}, {"FREEDOMS", 3}, {"LABOR", 4},
    {"LAW", 5},       {"MILITARY", 6},  {"WELFARE", 7},
};

// Adds in 64 bits and then clamps, since overflow of a signed 32-bit sum is undefined: 2147483647
// + 1 stays 2147483647.
int32_t SaturatingAdd(int32_t a, int32_t b)
{
    const int64_t sum = static_cast<int64_t>(a) + b;
    return static_cast<int32_t>(std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

// Rows from row 0 (the header counts) before the first empty cell of the column.
int32_t CountLeadingCells(const CsvTable& table, const char* column)
{
    // Starting at the header means a column with a heading and 200 names gives 201. A gap ends the
    // count, so names below an empty cell are not counted.
    int32_t n = 0;
    while (n < table.GetRowCount() && !table.GetRow(n).GetCell(column).IsEmpty())
        ++n;
    return n;
}

std::string TrimTrailingBlanks(std::string text)
{
    // For "Law \t" the last kept character is at 2 and the erase starts at 3. A text of blanks
    // alone finds no such character and is erased from 0, leaving it empty. Leading blanks stay.
    const size_t end = text.find_last_not_of(" \t");
    text.erase(end == std::string::npos ? 0 : end + 1);
    return text;
}

// The attitude table has room for 17 labels: anything beyond is ignored,
// and said once.
void ReadCulturalAttitudes(GameData& game, const CsvTable& table)
{
    constexpr int kSize = model::kNumCulturalLabels;
    bool tooLarge = false;
    const int columns = table.GetColumnCount();
    for (int r = 1; r < table.GetRowCount(); ++r) {
        const CsvRow& row = table.GetRow(r);
        for (int c = 1; c < columns; ++c) {
            // Row 0 and column 0 hold labels, so table cell (17, 17) is the last one stored, at
            // [16][16]. Cells past that are skipped, and only a filled one counts as too large, so
            // that empty trailing columns raise no message.
            if (r > kSize || c > kSize) {
                tooLarge = tooLarge || !row.GetCellAt(c).IsEmpty();
                continue;
            }
            game.CultAttTable[r - 1][c - 1] = row.GetCellAt(c).ToInt();
        }
    }
    const CsvRow& header = table.GetRow(0);
    for (int c = 1; c < header.GetCellCount(); ++c) {
        // Labels come from the header row alone. An empty one is passed over and leaves the name
        // already in that place.
        const std::string label = TrimTrailingBlanks(header.GetCellAt(c).ToStdString());
        if (label.empty())
            continue;
        // The second test guards the name list by its real size, which is separate from the
        // table's fixed 17 places.
        if (c > kSize || static_cast<size_t>(c - 1) >= game.CulturalAttitudeNames.size()) {
            tooLarge = true;
            continue;
        }
        game.CulturalAttitudeNames[static_cast<size_t>(c - 1)] = label;
    }
    if (tooLarge)
        GetHtmlLog().WriteText(kLogRed, "CultAttTable.csv holds more than 17 cultural labels: the rest is ignored");
}

void ReadScenarioSettings(GameData& game, const CsvTable& table)
{
    const CsvRow& row = table.GetRow(1);
    game.Title = Text(row, "Scenario Name");
    game.StartDate.month = Int(row, "Starting Month");
    game.StartDate.day = Int(row, "Starting Day");
    game.StartDate.year = Int(row, "Starting Year");
    game.MaxDays = Int(row, "MaxDays");
    game.CountryName = Text(row, "CountryName");
    game.Unemployment = UnemploymentScale(Int(row, "Unemployment"));
    game.Inflation = InflationScale(Int(row, "Inflation"));
    const std::string mapFile = Text(row, "MapFile");
    // A refused name is kept apart in RefusedMapFile and never reaches MapFile, which
    // LoadRegionTables takes as the sign that there is a map to read.
    if (StaysInDataFolder(game.sScenPath, mapFile, "National map name"))
        game.MapFile = mapFile;
    else
        game.RefusedMapFile = mapFile;
    game.AIWeightColumn = Text(row, "AI");
    // Has to follow the three date fields above, as it copies them whole.
    game.CurrentDate = game.StartDate;
}

void ReadCities(GameData& game, const CsvTable& table)
{
    for (int r = 1; r < table.GetRowCount(); ++r) {
        const CsvRow& row = table.GetRow(r);
        auto* city = new CityData();
        city->Name = Text(row, "Name");
        // Kept as written: a name that leaves the scenario's folder is
        // refused by name when the game is to start.
        city->mapfilename = Text(row, "MapFileName");
        city->IMFname = Text(row, "IMFName");
        game.Cities.push_back(city);
    }
}

void ReadObjectives(GameData& game, const CsvTable& table)
{
    for (int r = 1; r < table.GetRowCount(); ++r) {
        const CsvRow& row = table.GetRow(r);
        // Each row after the header makes an objective, even one with empty cells. The list keeps
        // the bare pointer, and the script itself is left for LoadObjectiveScripts, which
        // LoadScenarioCsv calls near its end.
        auto* o = new Objective();
        o->DescriptionText = Text(row, "Description");
        o->ScriptFilename = Text(row, "ScriptFilename");
        o->CompletedMessage = Text(row, "CompletedMessage");
        o->selected = false;
        o->objChanged = false;
        o->ScriptLoaded = false;
        o->phase = 0;
        game.Objectives.push_back(o);
    }
}

// The rows that name a prototype and say something set its flag. The
// table of allowed tactics takes every prototype's flag, so that the start,
// which sets the prototypes from that table, keeps the scenario's choice.
void ApplyAllowedTactics(GameData& game, const CsvTable& table)
{
    for (int r = 1; r < table.GetRowCount(); ++r) {
        const CsvRow& row = table.GetRow(r);
        // A name that matches no prototype is passed over, and an empty "Allowed" cell leaves the
        // prototype's flag alone rather than clearing it.
        Tactic* prototype = game.FindTacticPrototype(Text(row, "Name"));
        if (prototype && !row.GetCell("Allowed").IsEmpty())
            prototype->bAllowedInThisScenario = Flag(row, "Allowed");
    }
    // This runs over all prototypes, not just those named in the table. The entries are keyed by
    // display name, so of two prototypes with the same name the later one decides.
    for (const Tactic* t : game.TacticPrototypes) {
        if (t)
            game.AllowedTactics[t->DisplayName] = t->bAllowedInThisScenario;
    }
}

// Ideology support of the holder settles at its policy agreement, and the
// starting sets remember it.
template <class Holder>
void SettleIdeology(const GameData& game, Holder& holder)
{
    // The policy support is brought up to date first, because the snap below moves ideology
    // support straight to its target.
    holder.UpdatePolicySupport();
    // The three lists are walked by one index, so the shortest sets the bound and a holder with
    // fewer sets than there are alliances is not read past its end.
    const size_t n = std::min({game.PoliticalOrgs.size(), holder.SupportSets.size(),
                               holder.StartingSupportSets.size()});
    for (size_t k = 0; k < n; ++k) {
        SupportSet* set = holder.SupportSets[k];
        SupportSet* starting = holder.StartingSupportSets[k];
        if (!set || !starting)
            continue;
        set->SnapToTarget(model::kSupportIdeology);
        starting->SetSupport(model::kSupportIdeology, set->GetSupport(model::kSupportIdeology));
    }
}

// The regime takes those who support it at 4 or more and no less than the
// movement; otherwise the movement those at 7 or more.
PoliticalOrg* ChooseAllegiance(GameData& game, int32_t regime, int32_t movement)
{
    // Regime 5 and movement 5 give the regime, as a tie goes its way. Regime 4 and movement 6 give
    // nobody: the regime is the weaker and 6 is short of 7. Regime 5 and movement 8 give the
    // movement.
    if (regime >= 4 && regime >= movement)
        return game.FindPoliticalOrg(game.RegimeName);
    if (movement >= 7)
        return game.FindPoliticalOrg(game.MovementName);
    return nullptr;
}

// The order of the passes matters. Leaders need the characters; allegiances are chosen from
// support levels, so the ideology support is settled before them; and the group pass adds
// resources to the alliances, so running this twice on the same game would count them twice.
void LinkScenario(GameData& game, const CsvTable& alliances, const CsvTable& characters)
{
    // Alliance leaders, now that the characters exist.
    for (int r = 1; r < alliances.GetRowCount(); ++r) {
        const CsvRow& row = alliances.GetRow(r);
        const std::string leader = Text(row, "Leader");
        if (leader.empty())
            continue;
        if (PoliticalOrg* org = game.FindPoliticalOrg(Text(row, "Name")))
            org->Leader = game.FindCharacter(leader);
    }
    for (size_t i = 0; i < game.PoliticalOrgs.size(); ++i) {
        if (PoliticalOrg* org = game.PoliticalOrgs[i])
            org->DailyUpdate();
    }

    for (size_t i = 0; i < game.Characters.size(); ++i) {
        if (Character* c = game.Characters[i])
            SettleIdeology(game, *c);
    }
    for (size_t i = 0; i < game.Groups.size(); ++i) {
        if (Group* g = game.Groups[i])
            SettleIdeology(game, *g);
    }
    // The general public is settled through its own pointer, and then each of its support sets is
    // also given a chance of 25.
    if (Group* pub = game.GenPublic) {
        SettleIdeology(game, *pub);
        const size_t n = std::min({game.PoliticalOrgs.size(), pub->SupportSets.size(),
                                   pub->StartingSupportSets.size()});
        for (size_t k = 0; k < n; ++k) {
            if (pub->SupportSets[k])
                pub->SupportSets[k]->SetChance(25);
        }
    }

    // Characters: the group of their row, the alliance their support shows.
    for (size_t i = 0; i < game.Characters.size(); ++i) {
        Character* c = game.Characters[i];
        if (!c)
            continue;
        // Character 0 belongs to row 1, since row 0 is the header. This holds only while
        // ReadCharacterTable starts from an empty list and keeps one entry per row; skipping or
        // sorting entries would hand characters the groups of others. The minimum keeps the index
        // within an int.
        const CsvRow& row = characters.GetRow(static_cast<int>(std::min<size_t>(i + 1, INT32_MAX)));
        c->Allegiance = nullptr;
        const std::string group = Text(row, "Associated Group");
        c->SetMemberOf(group.empty() ? nullptr : game.FindGroup(group));
        c->Allegiance = ChooseAllegiance(game, c->GetHighestSupportLevel(game.RegimeName),
                                         c->GetHighestSupportLevel(game.MovementName));
    }
    // The loop above has changed memberships, so member lists worked out earlier no longer hold.
    // One call after the loop is enough.
    game.InvalidateGroupMembers();

    // Groups likewise; a member group brings its resources.
    for (Group* g : game.Groups) {
        if (!g)
            continue;
        g->Allegiance = nullptr;
        // The fraction is dropped before the thresholds are applied: a movement support of 6.9
        // counts as 6 and does not reach the 7 that ChooseAllegiance asks for.
        const int32_t regime = model::TruncToInt(g->GetSupportLevel(game.RegimeName));
        const int32_t movement = model::TruncToInt(g->GetSupportLevel(game.MovementName));
        PoliticalOrg* org = ChooseAllegiance(game, regime, movement);
        if (!org)
            continue;
        g->Allegiance = org;
        org->AddMemberGroup(g);
        // Many groups may add to one alliance with figures taken from the scenario, so the sums
        // stop at the 32-bit limits instead of wrapping.
        org->Resources_Money = SaturatingAdd(org->Resources_Money, g->Resources_Money);
        org->Resources_Manpower = SaturatingAdd(org->Resources_Manpower, g->Resources_Manpower);
    }

    // Each group's buildings share its weight by their economic significance.
    for (const Group* g : game.Groups) {
        if (!g)
            continue;
        // Summed in 64 bits, as the significances of many buildings may together exceed 32 bits.
        int64_t total = 0;
        for (const Building* b : game.Buildings) {
            if (b && b->ContainsGroup(g))
                total += b->EconomicSig;
        }
        // Also covers a group with no building at all, and keeps the division below from having a
        // zero divisor.
        if (total <= 0)
            continue;
        for (Building* b : game.Buildings) {
            if (!b || !b->ContainsGroup(g))
                continue;
            // Two buildings of significance 30 and 10 have shares of 0.75 and 0.25, which gives
            // penalties of 22 (from 22.5) and 2 (from 2.5). The value is assigned, not added, so a
            // building that holds several groups keeps the figure of the last one in the order of
            // Groups.
            const float share = static_cast<float>(b->EconomicSig) / static_cast<float>(total);
            b->maxPenalty = model::TruncToInt(static_cast<float>(b->EconomicSig) * share);
        }
    }
}

// The scenario folder's three largest tables of a megabyte or more, for a
// refusal to name: "characters.csv, groups.csv". Their sizes are not what
// the cap counts (a save holds more than a table's bytes), so none is cited.
std::string LargestTables(const std::string& scenarioPath)
{
    // An empty result, here or when no table is large enough, makes the caller leave the list out
    // of its message.
    const auto folder = platform::PathResolver(GameData::GetDataRoot()).Resolve(scenarioPath);
    if (!folder)
        return {};
    // The size comes first in the pair so that the descending sort below orders by size; names
    // only break ties.
    std::vector<std::pair<uintmax_t, std::string>> tables;
    std::error_code ec;
    // With the error code given, a folder that cannot be opened yields no entries instead of
    // throwing.
    for (const auto& entry : std::filesystem::directory_iterator(*folder, ec)) {
        std::error_code sizeError;
        if (entry.path().extension() == ".csv" && entry.is_regular_file(sizeError))
            tables.emplace_back(entry.file_size(sizeError), entry.path().filename().string());
    }
    std::sort(tables.begin(), tables.end(), std::greater<>());
    std::string named;
    // The list is in descending order, so the first table under 1048576 bytes ends the loop: sizes
    // of 5 MB, 2 MB and 0.5 MB name two tables.
    for (size_t i = 0; i < tables.size() && i < 3 && tables[i].first >= (uintmax_t{1} << 20); ++i)
        named += (i ? ", " : "") + tables[i].second;
    return named;
}

}  // namespace

// Asked between the long steps of a load. LoadScenarioCsv returns nothing, so
// LoadGameFromScenarioCsv asks again to tell a stopped load from a finished one.
bool model::LoadingStopped() { return platform::win32::CloseSignalNoted(); }

void GameData::SetScenarioImportSeed(uint32_t seed)
{
    // The seed is stored before the flag, so a thread that sees the flag set also finds the new
    // seed.
    g_seed.store(seed);
    g_fixedSeed.store(true);
}

void GameData::ClearScenarioImportSeed() { g_fixedSeed.store(false); }

void GameData::LoadScenarioCsv()
{
    // A game used before is emptied first: the linking pass pairs characters
    // with the rows of "characters.csv" by position.
    const std::string folder = sScenPath;
    // The caller sets sScenPath beforehand. It is copied above and put back after the emptying,
    // because the tables below are read from that folder.
    Clear();
    Reset();
    sScenPath = folder;
    crt::srand(g_fixedSeed.load() ? g_seed.load() : static_cast<uint32_t>(std::time(nullptr)));
    // Every problem of this scenario is told, even if told before.
    model::ResetDataReports();
    // Comes after the reports are reset, so that what it tells counts as told for this import.
    ReportMissingTables(*this);

    CsvTable allowedTactics;
    CsvTable characters;
    CsvTable groups;
    CsvTable alliances;
    CsvTable buildings;
    CsvTable neighborhoods;
    CsvTable scenario;
    CsvTable cultAtt;
    CsvTable cities;
    LoadCsvTable(allowedTactics, "AllowedTactics.csv");
    LoadCsvTable(characters, "characters.csv");
    LoadCsvTable(groups, "groups.csv");
    LoadCsvTable(alliances, "alliances.csv");
    // Names and reasons are members that outlast the import, unlike the local tables around them,
    // so each is cleared before it is filled.
    NamesTable.Clear();
    LoadCsvTable(NamesTable, "Names.csv");
    LoadCsvTable(buildings, "Buildings.csv");
    LoadCsvTable(neighborhoods, "Neighborhoods.csv");
    ReasonTable.Clear();
    LoadCsvTable(ReasonTable, "..\\ReasonList.csv");
    LoadCsvTable(scenario, "Scenario.csv");
    LoadCsvTable(cultAtt, "CultAttTable.csv");
    LoadCsvTable(cities, "Cities.csv");

    // The first of two places to stop: the tables are in memory, but nothing has been built from
    // them yet.
    if (model::LoadingStopped())
        return;
    // The policies go before the entity tables because CheckPolicyColumns needs to know which ones
    // the scenario includes.
    LoadPolicyTable();
    SetSupportSourceNames();
    LoadMainScript();

    // Later steps depend on these settings: the Scenario object copies the date and title,
    // LoadRegionTables looks at MapFile and LoadAITacticWeights takes the AI column.
    ReadScenarioSettings(*this, scenario);
    CheckScenarioSettings(scenario);
    ReadCities(*this, cities);

    Messages = new CMessageSystem();
    Messages->my_GameData = this;
    // The generic templates lie in the folder above: both stay in the data folder.
    if (!sScenPath.empty() && platform::PathResolver::IsContained(sScenPath + "..\\x")) {
        if (const auto resolved = platform::PathResolver(GetDataRoot()).Resolve(sScenPath))
            Messages->LoadTables(*resolved);
    }

    pScenario = new Scenario();
    pScenario->StartDate = StartDate;
    pScenario->Title = Title;
    for (auto [name, text] :
         {std::pair{"Goals.txt", &pScenario->Goals}, std::pair{"Background.txt", &pScenario->Background}}) {
        // A fresh text for each file, so that a refusal of the goals is not told again for the
        // background. A failed read that gives no refusal passes without a report.
        std::string refusal;
        if (!ReadTextFile(sScenPath + name, *text, &refusal) && !refusal.empty())
            model::ReportUnreadable(refusal + "; the text is not read");
    }

    ReadAllianceTable(*this, alliances);
    CheckAlliances(*this, alliances);
    CheckPolicyColumns(*this, alliances, "alliances.csv");
    CheckPolicyColumns(*this, characters, "characters.csv");
    CheckPolicyColumns(*this, groups, "groups.csv");
    ReadCulturalAttitudes(*this, cultAtt);
    ReadCharacterTable(*this, characters);
    ReadGroupTable(*this, groups);
    ReadBuildingTable(*this, buildings);
    ReadNeighborhoodTable(*this, neighborhoods);
    if (model::LoadingStopped())
        return;

    numFemaleNames = CountLeadingCells(NamesTable, "Female");
    numMaleNames = CountLeadingCells(NamesTable, "Male");
    numSurnames = CountLeadingCells(NamesTable, "Surnames");

    // Needs all the entity tables read: it finds characters and groups by name and matches
    // buildings to the groups they contain.
    LinkScenario(*this, alliances, characters);

    CsvTable objectives;
    if (LoadCsvTable(objectives, "Objectives.csv"))
        ReadObjectives(*this, objectives);

    // Read from the folder above the scenario's, and before ApplyAllowedTactics, so that the
    // scenario's own choices are laid over what these tables set.
    LoadTacticTables(sScenPath + "..\\");
    ApplyAllowedTactics(*this, allowedTactics);
    for (size_t i = 0; i < PoliticalOrgs.size(); ++i) {
        if (PoliticalOrg* org = PoliticalOrgs[i])
            org->RecomputeAverages();
    }
    LoadAITacticWeights(AIWeightColumn);

    bMapLinksPending = true;
    LoadRegionTables();
    // Waits for the region tables, since a starting location can only be judged once the places
    // are known.
    CheckCharacterLinks(*this, characters);

    CsvTable victory;
    LoadCsvTable(victory, "VictoryConditions.csv");
    ReadVictoryConditions(victory, VictoryConditions);
    LoadVictoryConditionScripts();
    LoadObjectiveScripts();

    CreateRegimeAI();
    // Set as the last step, so neither of the early returns above marks the data as loaded.
    bGameDataLoaded = true;
}

bool GameData::LoadGameFromScenarioCsv(const std::string& path, int32_t difficultyLevel)
{
    GameDataHeader read;
    // Read into a local header first, so a file that cannot be read leaves the game's own header
    // and data untouched.
    if (!read.ReadFromScenarioCsv(path))
        return false;

    // The header's victory conditions will be the game's own.
    const std::string headerPath = Header.m_sScenarioPath;
    // The copy would replace the scenario path, so that is saved above and put back. The victory
    // conditions are emptied here and filled from the loaded tables once the load has succeeded.
    Header.CopyFrom(read);
    Header.m_victoryConditions.clear();
    Header.m_sScenarioPath = headerPath;

    // The folder first: every table, the message templates included, is
    // read from it.
    sScenPath = GetDirectoryOfPath(path);
    LoadScenarioCsv();
    if (model::LoadingStopped()) {
        SetScenarioProblem("the program is ending; the loading stopped");
        return false;
    }
    // What the tables made must fit a save, or the game could not be saved.
    const int64_t limit = RecordByteLimit();
    if (MeasureRecordBytes(limit) > limit) {
        // Counted on to a few times the cap, to cite what the cap counts.
        const int64_t most = 4 * limit;
        // The first measure only had to show that the limit was passed; this one goes up to four
        // times as far. With a limit of 64 MB, one byte over is rounded up and cited as 65 MB, so
        // the figure never equals the limit, and anything past 256 MB reads "more than 256 MB".
        const int64_t counted = MeasureRecordBytes(most);
        const std::string taken = (counted > most ? "more than " + std::to_string(most >> 20)
                                                  : std::to_string((counted + (1 << 20) - 1) >> 20)) +
                                  " MB";
        // Looked up before Clear empties the game, as it needs the scenario's path.
        const std::string largest = LargestTables(sScenPath);
        SetScenarioProblem("the scenario's records and texts take " + taken + " as a save holds them, more than the " +
                           std::to_string(limit >> 20) + " MB a game holds" +
                           (largest.empty() ? std::string() : " (largest tables: " + largest + ")"));
        Clear();
        return false;
    }
    Header.m_victoryConditions = VictoryConditions;
    // A level other than 0 that the game already has is kept; the argument only fills in for 0.
    if (DifficultyLevel == 0)
        DifficultyLevel = difficultyLevel;
    // The game becomes the current one only here, after the stop and size checks, so a load
    // refused by them is never made current by this method.
    SetCurrent(this);
    return true;
}

void GameData::LoadPolicyTable()
{
    CsvTable table;
    LoadCsvTable(table, "Policies.csv");
    CheckPolicyIds(table);
    // The lists are parallel, so the smallest capacity bounds the policy number. The level texts
    // lie in one flat list: with five to a policy, 100 texts have room for 20 policies.
    const size_t policies =
        std::min({PolicyNames.size(), PolicyIncluded.size(), PolicyCategories.size(), PolicyTooltips.size(),
                  PolicyLevelTexts.size() / model::kLevelTextsPerPolicy});
    for (int r = 1; r < table.GetRowCount(); ++r) {
        const CsvRow& row = table.GetRow(r);
        const int32_t n = Int(row, "ID");
        // The "ID" cell, not the row's position, picks the place, so rows may come in any order.
        // If a number occurs twice, the later row overwrites the names and texts of the earlier.
        if (n < 0 || static_cast<size_t>(n) >= policies)
            continue;
        const size_t k = static_cast<size_t>(n);
        PolicyNames[k] = Text(row, "Name");
        PolicyIncluded[k] = Int(row, "Included");
        const std::string category = Text(row, "Category");
        for (const PolicyCategory& entry : kPolicyCategories) {
            if (category == entry.text) {
                PolicyCategories[k] = entry.number;
                break;
            }
        }
        // With five levels, policy 3 and level 2 ("Yellow") land at 3 * 5 + 2 = 17.
        for (int level = 0; level < model::kLevelTextsPerPolicy; ++level)
            PolicyLevelTexts[k * model::kLevelTextsPerPolicy + static_cast<size_t>(level)] =
                Text(row, kPolicyLevelColumns[level]);
        PolicyTooltips[k] = Text(row, "Tooltip");
    }
}

void GameData::LoadRegionTables()
{
    // Without a national map neither table is opened, and the game goes on with no regions or map
    // features read here.
    if (MapFile.empty())
        return;
    CsvTable features;
    CsvTable regions;
    LoadCsvTable(features, "IMFs.csv");
    LoadCsvTable(regions, "Regions.csv");
    ReadRegionTable(*this, regions);
    ReadMapFeatureTable(*this, features);
}
