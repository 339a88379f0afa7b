// Column rules shared by the tables of a scenario's CSV form.
#include <algorithm>
#include <filesystem>

#include "GameData.h"
#include "HtmlLog.h"
#include "ScenarioImportRules.h"
#include "SupportSet.h"
#include "TableShape.h"
#include "platform/crt/RegularFile.h"
#include "platform/win32/Path.h"

namespace model::scenario {

namespace {

// Ends in its separator because ImageColumn joins the cell's text straight onto it.
constexpr const char* kImageFolder = ".//gui//images//";

constexpr const char* kCulturalLabelColumns[] = {"CULTURAL_LABEL1", "CULTURAL_LABEL2", "CULTURAL_LABEL3",
                                                  "CULTURAL_LABEL4", "CULTURAL_LABEL5"};

void LogRed(const std::string& line) { GetHtmlLog().WriteText(kLogRed, line.c_str()); }

// The set is allocated here and not freed here; it passes to the list it is appended to.
SupportSet* NewSet(const std::string& alliance)
{
    auto* set = new SupportSet();
    set->Alliance = alliance;
    return set;
}

// One alliance's pair of sets from its columns.
void FillSets(SupportHolder holder, const CsvRow& row, const char* legitimacyColumn, const char* moneyColumn,
              SupportSet& set, SupportSet& starting)
{
    // Both sets get the same numbers, so current support equals starting support right after the
    // import.
    for (SupportSet* s : {&set, &starting}) {
        s->SetSupport(kSupportLegitimacy, Float(row, legitimacyColumn));
        switch (holder) {
        case SupportHolder::Person:
            s->SetSupport(kSupportMoney, Float(row, moneyColumn));
            break;
        // The money column is not read for a region, even if the table has one.
        case SupportHolder::Region:
            s->SetSupport(kSupportMoney, 0.0f);
            s->SetSupport(kSupportIdeology, 0.0f);
            break;
        // Money and ideology keep what the SupportSet was constructed with.
        case SupportHolder::Neighborhood:
            break;
        }
    }
}

}  // namespace

std::string Text(const CsvRow& row, const char* column) { return row.GetCell(column).ToStdString(); }

int32_t Int(const CsvRow& row, const char* column) { return row.GetCell(column).ToInt(); }

float Float(const CsvRow& row, const char* column) { return row.GetCell(column).ToFloat(); }

// Any number but 0 counts as set, so "2" and "-1" are true. A word such as "yes" has no leading
// number, reads as 0 and is false.
bool Flag(const CsvRow& row, const char* column) { return Int(row, column) != 0; }

std::vector<std::string> BarList(const std::string& text)
{
    std::vector<std::string> items;
    std::string rest = text;
    for (;;) {
        const size_t bar = rest.find('|');
        // Ends the list when no bar is left or the rest begins with one. "A|B" gives "A" and "B";
        // "A|" gives "A" and an empty rest that is dropped; "A||B" gives "A" and then "|B" as one
        // name.
        if (bar == std::string::npos || bar == 0) {
            if (!rest.empty())
                items.push_back(rest);
            return items;
        }
        items.push_back(rest.substr(0, bar));
        rest.erase(0, bar + 1);
    }
}

// Falls as the input rises: 0 gives 6, 1 gives 4 and 4 gives -2. An empty cell arrives as 0 and so
// gives 6, not the fallback of 2.
int32_t UnemploymentScale(int32_t value)
{
    static constexpr int32_t kScale[] = {6, 4, 2, 0, -2};
    return value >= 0 && value < 5 ? kScale[value] : 2;
}

// Runs the other way from UnemploymentScale: 0 gives -2 and 4 gives 6. The fallback of 2 equals
// the middle entry in both.
int32_t InflationScale(int32_t value)
{
    static constexpr int32_t kScale[] = {-2, 0, 2, 4, 6};
    return value >= 0 && value < 5 ? kScale[value] : 2;
}

bool IsDomesticText(const std::string& text) { return text != "F" && text != "f"; }

bool StaysInDataFolder(const std::string& folder, const std::string& name, const char* what)
{
    // Folder and name are judged joined, but the log line shows the name alone, as it stands in
    // the table.
    if (platform::PathResolver::IsContained(folder + name))
        return true;
    LogRed(std::string(what) + " leaves the data folder, not used: " + name);
    return false;
}

bool ImageColumn(const CsvRow& row, const char* column, std::string& fileName)
{
    const std::string name = Text(row, column);
    if (!StaysInDataFolder(kImageFolder, name, "Image name"))
        return false;
    fileName = kImageFolder + name;
    return true;
}

void ReadPolicyPreferences(const GameData& game, const CsvRow& row, std::vector<int32_t>& preferences)
{
    // The lists are matched by index, so the loop ends at the shortest of them and never reads or
    // writes past one.
    const size_t n = std::min({game.PolicyNames.size(), game.PolicyIncluded.size(), preferences.size(),
                               static_cast<size_t>(kNumPolicies)});
    for (size_t k = 0; k < n; ++k) {
        const std::string& name = game.PolicyNames[k];
        // Such a policy keeps the preference already held, and no column is looked up under an
        // empty name.
        if (game.PolicyIncluded[k] == 0 || name.empty())
            continue;
        const int32_t v = row.GetCell(name.c_str()).ToInt();
        // Only -1 keeps the held value. An empty cell or a missing column reads as 0, and that 0
        // is stored.
        if (v != -1)
            preferences[k] = v;
    }
}

void ReadKeyPolicies(const GameData& game, const CsvRow& row, std::vector<uint8_t>& keys)
{
    for (const std::string& item : BarList(Text(row, "Key Policies"))) {
        const int32_t k = game.FindPolicyIndex(item);
        // Unknown names are skipped without a log line. Marks are only set, never cleared, so a
        // name listed twice does no harm. Unlike the preferences, this does not look at
        // PolicyIncluded.
        if (k >= 0 && static_cast<size_t>(k) < keys.size())
            keys[static_cast<size_t>(k)] = 1;
    }
}

void ReadCulturalLabels(const GameData& game, const CsvRow& row, std::vector<std::string>& labels,
                        std::vector<int32_t>& indices)
{
    for (const char* column : kCulturalLabelColumns) {
        const std::string text = Text(row, column);
        if (text.empty())
            continue;
        // The two lists do not run in parallel: a label the game does not know is kept as text but
        // adds no index. Two filled columns with one known label add two texts and one index.
        labels.push_back(text);
        const int32_t i = game.FindCulturalLabelIndex(text);
        if (i >= 0)
            indices.push_back(i);
    }
}

// Needs MovementName and RegimeName, which ReadAllianceTable sets, so the alliances must be read
// first. Current and starting sets are separate objects, so a change to one leaves the other as it
// was, and both lists keep the same order.
void ReadSupportColumns(const GameData& game, const CsvRow& row, SupportHolder holder,
                        std::vector<SupportSet*>& sets, std::vector<SupportSet*>& startingSets)
{
    SupportSet* movement = NewSet(game.MovementName);
    SupportSet* movementStart = NewSet(game.MovementName);
    SupportSet* regime = NewSet(game.RegimeName);
    SupportSet* regimeStart = NewSet(game.RegimeName);
    sets.push_back(movement);
    startingSets.push_back(movementStart);
    sets.push_back(regime);
    startingSets.push_back(regimeStart);
    FillSets(holder, row, "Movement Support Legitimacy", "Movement Support Financial Gain", *movement,
             *movementStart);
    FillSets(holder, row, "Regime Support Legitimacy", "Regime Support Financial Gain", *regime, *regimeStart);
}

bool ReadTextFile(const std::string& dataPath, std::string& text, std::string* refusal)
{
    const std::string shown = ShownTableName(dataPath);
    auto refuse = [&](const std::string& why) {
        if (refusal)
            *refusal = why;
        return false;
    };
    // Empties a reason left by an earlier call, so that an empty refusal after false means a
    // missing file.
    refuse({});
    if (!platform::PathResolver::IsContained(dataPath))
        return refuse(shown + ": leaves the data folder");
    const platform::PathResolver data(GameData::GetDataRoot());
    std::string why;
    const auto file = data.ResolveFile(dataPath, &why);
    if (!file)
        return why.empty() ? false : refuse(shown + ": " + why);
    // The text belongs to its scenario: a link to another's is refused too.
    std::string folder;
    platform::SplitPath(dataPath, nullptr, &folder, nullptr, nullptr);
    // A file directly in the data root has no folder part, and "." then stands for the root.
    const auto home = data.Resolve(folder.empty() ? "." : folder);
    std::string raw;
    // The home test comes first, so home is used only when it was found. The return below tells
    // the two failures apart by the same test.
    if (!home || !ReadCheckedFile(file->string(), FileReadRule{kMaxScenarioTextBytes, home->string(), shown}, &raw,
                                  refusal))
        return home ? false : refuse(shown + ": its folder cannot be found");
    // The raw size is an upper bound, since the loop only drops characters. The caller's text is
    // untouched until every check has passed.
    text.reserve(text.size() + raw.size());
    for (size_t i = 0; i < raw.size(); ++i) {
        // Drops a carriage return only when a line feed follows: "a\r\nb" becomes "a\nb", while
        // "a\rb" and one at the very end stay as they are.
        if (raw[i] == '\r' && i + 1 < raw.size() && raw[i + 1] == '\n')
            continue;
        text.push_back(raw[i]);
    }
    return true;
}

}  // namespace model::scenario
