// The rule tables every scenario shares: the survey's opinion patterns, the
// settings of each tactic class and the regime AI's weight of each tactic.
// They are applied to the tactic prototypes, one object of each class, from
// which every new tactic copies its settings.

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "CsvTable.h"
#include "FileHandle.h"
#include "GameData.h"
#include "HtmlLog.h"
#include "TableShape.h"
#include "Tactic.h"
#include "ZQSerialize.h"
#include "platform/win32/Path.h"

namespace {

struct PrototypeClass {
    const char* className;
    const char* displayName;  // what its constructor sets; the key of the prototype
};

// Every walk of the prototype list and every lookup by display name goes in
// this order.
constexpr std::array<PrototypeClass, 69> kPrototypeClasses = {{
    {"Tactic_Arrest", "Arrest"},
    {"Tactic_Boycott", "Boycott"},
    {"Tactic_Bribe", "Bribe"},
    {"Tactic_Demonstration", "Mass Protest"},
    {"Tactic_Execute", "Execute"},
    {"Tactic_Fundraise", "Fundraise"},
    {"Tactic_Literature", "Distribute Literature"},
    {"Tactic_Petition", "Petition"},
    {"Tactic_Picket", "Picket"},
    {"Tactic_Recruit_Char", "Recruit Character"},
    {"Tactic_Release_Prisoner", "Release Prisoner"},
    {"Tactic_Confront", "Harass Official"},
    {"Tactic_Detain", "Detain"},
    {"Tactic_Organize_Event", "Organize Social Event"},
    {"Tactic_Infiltrate", "Infiltrate"},
    {"Tactic_Train", "Train"},
    {"Tactic_Fraternize", "Fraternize"},
    {"Tactic_Craft_Message", "Craft Message"},
    {"Tactic_Reorganize", "Reorganize Alliance"},
    {"Tactic_Charity", "Charity"},
    {"Tactic_Community_Work", "Community Work"},
    {"Tactic_Deliver_Symbol", "Wear Symbol"},
    {"Tactic_Display_Symbol", "Display Symbol"},
    {"Tactic_Kidnap", "Kidnap"},
    {"Tactic_Intimidate", "Intimidate"},
    {"Tactic_Comm_Upgrade", "Upgrade Communications"},
    {"Tactic_Change_A_Leader", "Change Alliance Leader"},
    {"Tactic_Protest_Response", "Protest Response"},
    {"Tactic_Protect_Building", "Protect Building"},
    {"Tactic_Organize_Concert", "Organize Concert"},
    {"Tactic_Change_Policy", "Change Policy"},
    {"Tactic_Regime_Assembly", "Regime Assembly"},
    {"Tactic_Occupy_Building", "Occupy Building"},
    {"Tactic_Strike", "Strike"},
    {"Tactic_Poll", "Poll"},
    {"Tactic_Meet_With", "Meet With"},
    {"Tactic_Publish_Newspaper", "Publish Newspaper"},
    {"Tactic_Non_Coop_Campaign", "Non-Cooperation Campaign"},
    {"Tactic_Dramatize", "Dramatize"},
    {"Tactic_Hide", "Hide"},
    {"Tactic_Canvass", "Canvass"},
    {"Tactic_Accuse_Infiltrator", "Accuse Infiltrator"},
    {"Tactic_Move", "Travel"},
    {"Tactic_Confiscate_Property", "Confiscate Property"},
    {"Tactic_Leave_Country", "Leave Country"},
    {"Tactic_Purge", "Purge"},
    {"Tactic_Interrogate", "Interrogate"},
    {"Tactic_Assassinate", "Assassinate"},
    {"Tactic_Mass_Arrest", "Mass Arrest"},
    {"Tactic_Regime_Train", "Regime Train"},
    {"Tactic_Blockade_City", "Blockade City"},
    {"Tactic_Repair", "Repair"},
    {"Tactic_Hunger_Strike", "Hunger Strike"},
    {"Tactic_Funeral", "Funeral"},
    {"Tactic_Attack_Insurgents", "Attack Insurgents"},
    {"Tactic_Send_Letter", "Send Letter"},
    {"Tactic_Create_Website", "Publish Website"},
    {"Tactic_Mass_Release", "Mass Release"},
    {"Tactic_Mass_Execution", "Mass Execution"},
    {"Tactic_Lockout", "Lockout"},
    {"Tactic_Ethnic_Cleansing", "Ethnic Cleansing"},
    {"Tactic_Waste_Money", "Waste Money"},
    {"Tactic_Raid_Building", "Raid Building"},
    {"Tactic_House_Arrest", "House Arrest"},
    {"Tactic_Overload_Facilities", "Overload Facilities"},
    {"Tactic_Press_Conference", "Press Conference"},
    {"Tactic_Destroy_Property", "Destroy Property"},
    {"Tactic_Restrict_Movement", "Restrict Movement"},
    {"Tactic_Lift_House_Arrest", "Lift House Arrest"},
}};

const char* const kAnswerColumns[OpinionPattern::kNumAnswers] = {"-2", "-1", "0", "1", "2"};
const char* const kOptionColumns[] = {"Option1", "Option2", "Option3", "Option4", "Option5"};
const char* const kOptionDescriptionColumns[] = {"OptionDescription1", "OptionDescription2", "OptionDescription3",
                                                 "OptionDescription4", "OptionDescription5"};

// The vignette columns, applied in this order, each to its field of the
// parallel records.
struct VignetteColumn {
    const char* column;
    std::string VignetteSet::*field;
};
const VignetteColumn kVignetteColumns[] = {
    {"VigSucc", &VignetteSet::success},
    {"VigFail", &VignetteSet::failure},
    {"VigNoViol", &VignetteSet::noViolence},
    {"VigRegViol", &VignetteSet::regViolence},
    {"VigBothViol", &VignetteSet::bothViolence},
    {"VigMvmtViol", &VignetteSet::mvmtviolence},
    {"VigRegViolLethal", &VignetteSet::regLethalViolence},
    {"VigBothViolLethal", &VignetteSet::bothLethalViolence},
};

using PatternNames = std::map<std::string, int32_t>;

// The table reading of one "Tactics.csv" row into its prototype.
class TacticRow {
public:
    TacticRow(const CsvRow& row, const PatternNames& patterns) : m_row(row), m_patterns(patterns) {}

    const ZqString& Cell(const char* column) const { return m_row.GetCell(column); }
    std::string Text(const char* column) const { return Cell(column).ToStdString(); }

    // "If not empty": an empty cell keeps the class's default.
    void TextIfSet(const char* column, std::string& member) const
    {
        if (!Cell(column).IsEmpty())
            member = Text(column);
    }
    void IntIfSet(const char* column, int32_t& member) const
    {
        if (!Cell(column).IsEmpty())
            member = Cell(column).ToInt();
    }
    // "Always": an empty cell clears the member.
    void List(const char* column, std::vector<std::string>& member) const
    {
        GameData::SplitList(member, Text(column), ',');
    }
    // The number of the named pattern; 0 for a name that is none.
    int32_t Pattern(const char* column) const
    {
        const ZqString& cell = Cell(column);
        if (cell.IsEmpty())
            return 0;
        auto it = m_patterns.find(cell.ToStdString());
        return it == m_patterns.end() ? 0 : it->second;
    }
    // Emptied, then each non-empty cell in column order.
    void Options(const char* const (&columns)[5], std::vector<std::string>& member) const
    {
        member.clear();
        for (const char* column : columns) {
            if (!Cell(column).IsEmpty())
                member.push_back(Text(column));
        }
    }

    void ApplyTo(Tactic& t) const
    {
        TextIfSet("Description", t.Description);
        IntIfSet("Cost_Money", t.Cost_Money);
        IntIfSet("Cost_Manpower", t.Cost_Manpower);
        IntIfSet("Visibility", t.Visibility);
        IntIfSet("ViolenceLevel", t.ViolenceLevel);
        IntIfSet("MinimumFocus", t.MinimumFocus);
        IntIfSet("PersuasionTime", t.PersuasionTime);
        IntIfSet("EnthusiasmCost", t.EnthusiasmCost);
        IntIfSet("Default_Prep", t.Default_Prep);
        IntIfSet("Default_Exec", t.Default_Exec);
        IntIfSet("Default_Money", t.Default_Money);
        IntIfSet("Default_People", t.Default_People);
        t.Success_Stub = Text("SuccessStub");
        t.Success_Text = Text("SuccessText");
        List("SuccessConseq", t.SuccessConsequences);
        t.Failure_Stub = Text("FailureStub");
        t.Failure_Text = Text("FailureText");
        List("FailureConseq", t.FailureConsequences);
        t.DayOne_Stub = Text("Day1Stub");
        t.DayOne_Text = Text("Day1Text");
        TextIfSet("Reasons", t.ReasonsText);
        List("GenFailReasons", t.GenFailReasons);
        Options(kOptionColumns, t.Options);
        Options(kOptionDescriptionColumns, t.OptionDescriptions);
        t.m_culturalAttitude = Pattern("CulturalAttitude");
        t.m_generalPublicSupport = Pattern("GeneralPublicSupport");
        t.m_enthusiasm = Cell("Enthusiasm").ToInt();  // a number, not a pattern name
        t.m_economicWellBeing = Pattern("EconomicWellBeing");
        t.m_civicDuty = Pattern("CivicDuty");
        t.m_ambition = Pattern("Ambition");
        t.m_violenceUnwillingness = Pattern("ViolenceUnwillingness");
        TextIfSet("RegimeFailHed", t.RegimeFailHeadline);
        TextIfSet("RegimeSuccessHed", t.RegimeSucceedHeadline);
        TextIfSet("MovementFailHed", t.MovementFailHeadline);
        TextIfSet("MovementSuccessHed", t.MovementSucceedHeadline);
        for (const VignetteColumn& vig : kVignetteColumns) {
            std::vector<std::string> texts;
            List(vig.column, texts);
            for (size_t i = 0; i < texts.size(); ++i) {
                if (i >= t.VignetteSets.size())
                    t.VignetteSets.emplace_back();
                t.VignetteSets[i].*vig.field = std::move(texts[i]);
            }
        }
    }

private:
    const CsvRow& m_row;
    const PatternNames& m_patterns;
};

Tactic* NewTacticOfClass(const char* className)
{
    ZQSerializeBase* obj = ZQClassRegistry::Get().CreateObject(className);
    Tactic* tactic = dynamic_cast<Tactic*>(obj);
    if (!tactic) {
        delete obj;
        GetHtmlLog().Write(0xFF0000, "Tactic class \"%s\" is not registered; it has no prototype", className);
    }
    return tactic;
}

// The tactic tables, in the order they are read.
constexpr std::array<const char*, 2> kTacticTableFiles = {"SurveyOpinion.csv", "Tactics.csv"};

// The identity of a table as it would be read now: its real path and its
// bytes; empty when it would not be read as it stands (a refused or missing
// name, a file that cannot be read).
std::string TacticTableIdentity(const std::string& dataPath)
{
    if (!platform::PathResolver::IsContained(dataPath))
        return {};
    const auto file = platform::PathResolver(GameData::GetDataRoot()).ResolveFile(dataPath);
    FileHandle handle;
    uint32_t size = 0;
    uint8_t* bytes = file && handle.Open(file->c_str()) ? handle.ReadAll(nullptr, 0, &size) : nullptr;
    if (!bytes)
        return {};
    std::string identity = file->string();
    identity += '\0';
    identity.append(reinterpret_cast<const char*>(bytes), size);
    std::free(bytes);
    return identity;
}

// Every table's identity; false when one would not be read as it stands.
bool TacticTableIdentities(const std::string& folder, std::vector<std::string>& identities)
{
    identities.clear();
    for (const char* name : kTacticTableFiles) {
        identities.push_back(TacticTableIdentity(folder + name));
        if (identities.back().empty())
            return false;
    }
    return true;
}

}  // namespace

void GameData::CreateTacticPrototypes()
{
    // Loading the tables twice (the scenario's CSV form, then the start) must
    // not double the list: prototypes already held are reused in place, so
    // the tactic screens' reference to one stays valid.
    std::vector<Tactic*> held = std::move(TacticPrototypes);
    TacticPrototypes.clear();
    TacticPrototypes.reserve(kPrototypeClasses.size());
    for (const PrototypeClass& entry : kPrototypeClasses) {
        Tactic* fresh = NewTacticOfClass(entry.className);
        if (!fresh)
            continue;
        auto it = std::find_if(held.begin(), held.end(), [&entry](const Tactic* t) {
            return t && t->GetClassName() == entry.className;
        });
        if (it == held.end()) {
            AddTacticPrototype(fresh);
            continue;
        }
        Tactic* kept = *it;
        *it = nullptr;
        // Set after loading by the scenario and the AI setting, not by the
        // tables: a reload keeps them, as lookups of the first list did.
        const bool allowed = kept->bAllowedInThisScenario;
        const float weight = kept->AIWeightMultiplier;
        kept->AssignFrom(*fresh);
        delete fresh;
        kept->bAllowedInThisScenario = allowed;
        kept->AIWeightMultiplier = weight;
        AddTacticPrototype(kept);
    }
    // What is left is a second copy of a class, or no class of the table.
    for (Tactic* extra : held) {
        if (!extra)
            continue;
        if (TacticUnderConstruction.selectedTacticFromMasterList == extra)
            TacticUnderConstruction.selectedTacticFromMasterList = FindTacticPrototype(extra->DisplayName);
        if (m_pCurrentTactic == extra)
            m_pCurrentTactic = nullptr;
        delete extra;
    }
}

void GameData::LoadTacticTables(const std::string& folder)
{
    // Taken before the read: a file changed during it differs next time.
    TacticTablesRead read;
    read.folder = folder;
    read.valid = TacticTableIdentities(folder, read.files);
    m_tacticTablesRead = {};

    // The bytes just taken are the tables; without them each is read (and
    // a refusal reported) on its own.
    CsvTable survey;
    CsvTable tactics;
    CsvTable* const tables[] = {&survey, &tactics};
    for (size_t i = 0; i < kTacticTableFiles.size(); ++i) {
        if (read.valid) {
            const std::string_view identity = read.files[i];
            const std::string_view bytes = identity.substr(identity.find('\0') + 1);
            tables[i]->SetRowLimit(model::kMaxTableRows);
            const bool parsed = tables[i]->Parse(bytes.data(), bytes.size());
            model::ReportReadTable(*tables[i], parsed, model::ShownTableName(folder + kTacticTableFiles[i]));
        } else {
            LoadCsvFile(*tables[i], folder + kTacticTableFiles[i]);
        }
    }

    // A name used by two rows names the later one; both rows still define
    // patterns under their own numbers. An empty name names none.
    PatternNames patternNames;
    for (int r = 1; r < survey.GetRowCount(); ++r) {
        const CsvRow& row = survey.GetRow(r);
        const ZqString& name = row.GetCell("PatternName");
        if (!name.IsEmpty())
            patternNames[name.ToStdString()] = r;
        OpinionPattern pattern;
        for (int i = 0; i < OpinionPattern::kNumAnswers; ++i)
            pattern.m_pattern[i] = row.GetCell(kAnswerColumns[i]).ToInt();
        OpinionPatterns[r] = pattern;
    }

    CreateTacticPrototypes();

    for (int r = 1; r < tactics.GetRowCount(); ++r) {
        const CsvRow& row = tactics.GetRow(r);
        Tactic* prototype = FindTacticPrototype(row.GetCell("Name").ToStdString());
        if (prototype)
            TacticRow(row, patternNames).ApplyTo(*prototype);
    }

    // One entry per prototype: new names are allowed, names no prototype
    // bears any more are dropped, the others keep their flag.
    for (const Tactic* t : TacticPrototypes)
        AllowedTactics.try_emplace(t->DisplayName, true);
    std::erase_if(AllowedTactics, [this](const auto& entry) {
        return std::none_of(TacticPrototypes.begin(), TacticPrototypes.end(),
                            [&entry](const Tactic* t) { return t->DisplayName == entry.first; });
    });

    // A class that made no prototype wrote a line to the log; a read again
    // would write it again.
    if (read.valid && TacticPrototypes.size() == kPrototypeClasses.size()) {
        read.prototypes.assign(TacticPrototypes.begin(), TacticPrototypes.end());
        m_tacticTablesRead = std::move(read);
    }
}

void GameData::LoadTacticTablesIfChanged(const std::string& folder)
{
    TacticTablesRead last = std::move(m_tacticTablesRead);
    m_tacticTablesRead = {};
    std::vector<std::string> files;
    const bool same = last.valid && last.folder == folder &&
                      std::equal(TacticPrototypes.begin(), TacticPrototypes.end(), last.prototypes.begin(),
                                 last.prototypes.end()) &&
                      TacticTableIdentities(folder, files) && files == last.files;
    if (!same)
        LoadTacticTables(folder);
}

void GameData::LoadAITacticWeights(std::string column)
{
    AIWeightColumn = column;
    CsvTable weights;
    if (!LoadCsvTable(weights, "..\\AITacticWeights.csv"))
        return;
    // A column the table lacks reads as 0 for every listed tactic.
    const int columnIndex = weights.GetColumnIndex(column.c_str());
    for (int r = 1; r < weights.GetRowCount(); ++r) {
        Tactic* prototype = FindTacticPrototype(weights.GetRow(r).GetCell("TacticName").ToStdString());
        if (prototype)
            prototype->AIWeightMultiplier = columnIndex < 0 ? 0.0f : weights.GetFloat(r, columnIndex);
    }
}
