// vltrsim: the game model without a screen. Loads a scenario in its table
// form or a saved game, starts it, plays a number of days, saves it and
// prints a summary. Reports of the game (script errors and the like) go to
// the error stream; the summary alone goes to the output, so two runs with
// the same seed can be compared line for line.
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/TerminalText.h"
#include "AIController.h"
#include "CMessageSystem.h"
#include "CTileLibrary.h"
#include "CityMapsInstall.h"
#include "Character.h"
#include "CsvTable.h"
#include "DataReports.h"
#include "EngineFiles.h"
#include "ErrorReporter.h"
#include "GameData.h"
#include "Group.h"
#include "Neighborhood.h"
#include "GameNationalMap.h"
#include "NationalMapFeature.h"
#include "NiModules.h"
#include "Phase.h"
#include "PoliticalOrg.h"
#include "Scenario.h"
#include "SimScenes.h"
#include "ScenarioChecks.h"
#include "TableShape.h"
#include "Tactic.h"
#include "platform/ProgramGuard.h"
#include "platform/ProgramOptions.h"
#include "platform/crt/CrtRand.h"
#include "platform/crt/HeapPages.h"
#include "platform/crt/RegularFile.h"
#include "platform/win32/Debug.h"
#include "platform/win32/Path.h"

namespace fs = std::filesystem;

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kLeakChecked = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kLeakChecked = true;
#else
constexpr bool kLeakChecked = false;
#endif
#else
constexpr bool kLeakChecked = false;
#endif

constexpr int kExitLoad = 1;
constexpr int kExitUsage = 2;
constexpr int32_t kDifficulty = 3;
// Reports are many and alike: each text is shown once, and only so many.
constexpr size_t kMaxReportsShown = 12;

const char* const kUsage =
    "usage: vltrsim --data DIR (--scenario NAME | --load FILE) [--seed N] [--days N] [--save FILE] [--decisions]\n"
    "               [--dump] [--listing FILE] [--scenes]\n"
    "  --data DIR       the data folder (holds Scenarios/)\n"
    "  --scenario NAME  the scenario folder Scenarios/NAME in its table form\n"
    "  --load FILE      a saved game or scenario file\n"
    "  --seed N         seed of the random generator (default 1)\n"
    "  --days N         days to play (default 0); play stops when the game ends\n"
    "  --save FILE      save the game afterwards\n"
    "  --listing FILE   write the game as loaded, before it starts, as readable text\n"
    "  --decisions      also print the regime AI's decisions\n"
    "  --dump           also print every message, the regime AI's decisions and the game's log\n"
    "  --scenes         build the cities' scenes and crowds and play the city scenes after each day, a line each\n";

struct Options {
    std::string data;
    std::string scenario;
    std::string load;
    std::string save;
    std::string listing;
    uint32_t seed = 1;
    int32_t days = 0;
    bool decisions = false;
    bool dump = false;
    bool scenes = false;
    // The command line was whole but a value cannot be used: its line is
    // the whole message.
    bool valueRefused = false;
};

// A scenario's table form named to --load (its Scenario.csv) is played as
// --scenario plays it, from the data folder it lies in; one that lies
// elsewhere is refused naming the option that plays it.
bool TableFormToScenario(Options& o, std::string& error)
{
    const fs::path given(o.load);
    if (platform::ToLowerAscii(given.extension().string()) != ".csv")
        return true;
    std::error_code ec;
    const fs::path file = fs::canonical(given, ec);
    const fs::path scenarios = fs::canonical(fs::path(o.data) / "Scenarios", ec);
    const bool inData = !ec && platform::ToLowerAscii(file.filename().string()) == "scenario.csv" &&
                        file.parent_path().parent_path() == scenarios;
    if (!inData) {
        error = "--load " + o.load + ": a scenario's table form is played by --scenario NAME, its folder's name in " +
                (fs::path(o.data) / "Scenarios").string() + ", and this file is no Scenario.csv there";
        o.valueRefused = true;
        return false;
    }
    o.scenario = file.parent_path().filename().string();
    o.load.clear();
    return true;
}

// False (with the reason in `error`) for a command line that cannot run.
bool ParseArgs(int argc, char** argv, Options& o, std::string& error)
{
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--dump") {
            o.dump = true;
            o.decisions = true;
            continue;
        }
        if (arg == "--scenes") {
            o.scenes = true;
            continue;
        }
        if (arg == "--decisions") {
            o.decisions = true;
            continue;
        }
        if (arg == "--help" || arg == "-h") {
            error.clear();
            return false;
        }
        static const char* const kValued[] = {"--data", "--scenario", "--load", "--save", "--listing",
                                                "--seed", "--days"};
        if (std::find(std::begin(kValued), std::end(kValued), arg) == std::end(kValued)) {
            error = (arg.size() > 1 && arg[0] == '-' ? "unknown option " : "unknown argument ") + arg;
            return false;
        }
        if (i + 1 >= argc) {
            error = arg + " needs a value";
            return false;
        }
        const std::string value = argv[++i];
        // A value that cannot be used is one line naming it; nothing runs.
        auto refuse = [&](const std::string& problem) {
            if (problem.empty())
                return false;
            error = arg + " " + value + ": " + problem;
            o.valueRefused = true;
            return true;
        };
        int64_t n = 0;
        if (arg == "--data") {
            if (refuse(platform::FolderProblem(value)))
                return false;
            o.data = value;
        } else if (arg == "--scenario") {
            if (refuse(value.empty() ? "a scenario name is needed" : ""))
                return false;
            o.scenario = value;
        } else if (arg == "--load") {
            if (refuse(platform::InputFileProblem(value)))
                return false;
            o.load = value;
        } else if (arg == "--save") {
            if (refuse(platform::ReplacedFileProblem(value)))
                return false;
            o.save = value;
        } else if (arg == "--listing") {
            if (refuse(platform::ReplacedFileProblem(value)))
                return false;
            o.listing = value;
        } else if (arg == "--seed") {
            if (refuse(platform::ParseWholeNumber(value, 0, UINT32_MAX, &n) ? "" : "not a number from 0 to 4294967295"))
                return false;
            o.seed = static_cast<uint32_t>(n);
        } else if (arg == "--days") {
            if (refuse(platform::ParseWholeNumber(value, 0, INT32_MAX, &n) ? "" : "not a number of days from 0 to 2147483647"))
                return false;
            o.days = static_cast<int32_t>(n);
        }
    }
    if (o.data.empty()) {
        error = "--data is required";
        return false;
    }
    if (o.scenario.empty() == o.load.empty()) {
        error = "give one of --scenario and --load";
        return false;
    }
    return TableFormToScenario(o, error);
}

// The reports of scripts: the library's, the model's passes of GlobalChange
// and the script host's failed loads say so in their text; a failed call
// (an error, or a stopped runaway) in its caption.
bool IsScriptReport(const std::string& caption, const std::string& text)
{
    for (const char* start : {"Error in Lua Script", "Lua Script Error", "Error loading Lua Script"}) {
        if (text.rfind(start, 0) == 0 || caption.rfind(start, 0) == 0)
            return true;
    }
    return false;
}

// What the game reported through its message boxes since the last Clear:
// each different report once with its count. A long run makes thousands of
// reports of a few kinds; only the first kinds are kept, the rest counted.
class ReportTally {
public:
    static constexpr size_t kKindsKept = 256;

    void Add(const std::string& caption, const std::string& text)
    {
        ++m_total;
        const bool script = IsScriptReport(caption, text);
        m_scripts += script ? 1 : 0;
        const std::string key = caption + '\n' + text;
        const auto found = m_index.find(key);
        if (found != m_index.end()) {
            ++m_kinds[found->second].count;
            return;
        }
        if (m_kinds.size() >= kKindsKept) {
            ++m_notKept;
            return;
        }
        m_index.emplace(key, m_kinds.size());
        m_kinds.push_back({caption, text, 1, script});
    }
    void Clear() { *this = ReportTally(); }
    bool Empty() const { return m_total == 0; }
    size_t ScriptReports() const { return m_scripts; }

    // Each different report once, with its count; the full list is in the
    // reporter's log.
    void Print(const char* when, size_t limit) const
    {
        if (m_total == 0)
            return;
        std::vector<const Kind*> order;
        for (const Kind& k : m_kinds)
            order.push_back(&k);
        // Scripts' reports first: they are the ones a scenario's author acts on.
        std::stable_partition(order.begin(), order.end(), [](const Kind* k) { return k->script; });
        platform::PrintTerminal(stderr, "vltrsim: %zu reports while %s, %zu different%s\n", m_total, when,
                                order.size(), m_notKept ? " at least" : "");
        for (size_t i = 0; i < order.size() && i < limit; ++i) {
            const Kind& k = *order[i];
            std::string text = k.text;
            for (char& c : text) {
                if (c == '\n')
                    c = ' ';
            }
            platform::PrintTerminal(stderr, "  %zux %s%s%s\n", k.count, k.caption.c_str(), k.caption.empty() ? "" : ": ",
                                    text.c_str());
        }
        if (order.size() > limit || m_notKept)
            platform::PrintTerminal(stderr, "  ... and %zu more (all in %s)\n",
                                    order.size() - std::min(order.size(), limit) + m_notKept, ErrorReporter::kLogName);
    }

private:
    struct Kind {
        std::string caption;
        std::string text;
        size_t count = 0;
        bool script = false;
    };
    std::vector<Kind> m_kinds;
    std::map<std::string, size_t> m_index;
    size_t m_total = 0;
    size_t m_scripts = 0;
    // Reports of kinds past kKindsKept.
    size_t m_notKept = 0;
};

class ReportSink {
public:
    ReportSink()
    {
        platform::SetMessageBoxHandler([this](const char* text, const char* caption, UINT) {
            reports.Add(caption ? caption : "", text ? text : "");
            return IDOK;
        });
    }
    ~ReportSink() { platform::SetMessageBoxHandler({}); }
    ReportSink(const ReportSink&) = delete;
    ReportSink& operator=(const ReportSink&) = delete;

    // Reports the game queued while it was not yet alive are shown now.
    void Drain()
    {
        ErrorReporter* reporter = ErrorReporter::Instance();
        while (reporter->HasQueuedReports())
            reporter->ReportNextQueued();
    }

    ReportTally reports;
};

// Data path of a file of the scenario folder; empty when it does not exist
// or is refused, `why` then saying which ("is missing", "is a link loop",
// "is not a regular file", ...).
std::string FindDataFile(const std::string& dataPath, std::string* why = nullptr)
{
    std::string refusal;
    const auto found = platform::PathResolver(GameData::GetDataRoot()).ResolveFile(dataPath, &refusal);
    if (why)
        *why = found ? std::string() : refusal.empty() ? std::string("is missing") : refusal;
    return found ? found->string() : std::string();
}

// The first reason the scenario's table form cannot be loaded; empty when
// the tables the loader requires are there.
std::string DiagnoseScenario(const std::string& folder)
{
    std::string problem;
    auto rows = [&folder, &problem](const char* name, int32_t& count) {
        const std::string file = FindDataFile(folder + name, &problem);
        if (file.empty())
            return false;
        CsvTable table;
        table.SetRowLimit(model::kMaxTableRows);
        if (!table.LoadFile(file.c_str())) {
            problem = table.GetProblem();
            return false;
        }
        count = table.GetRowCount() - 1;
        return true;
    };
    // The table's own problem when it has one ("line 3 holds a NUL byte").
    auto unreadable = [&problem](const std::string& name) {
        return "bad table: " + name + (problem.empty() ? " is missing or unreadable" : " " + problem);
    };
    int32_t n = 0;
    if (!rows("Scenario.csv", n))
        return unreadable("Scenario.csv");
    if (n < 1)
        return "bad table: Scenario.csv has no data row";
    if (!rows("Cities.csv", n))
        return unreadable("Cities.csv");
    if (n < 1)
        return "bad table: Cities.csv has no city";
    if (!rows("VictoryConditions.csv", n))
        return unreadable("VictoryConditions.csv");
    if (n < 1)
        return "bad table: VictoryConditions.csv has no victory condition";
    return {};
}

// The game's scenario list takes a folder's scenario file (".scn") before its
// tables: an author editing the tables of such a folder would see no change
// in the game, so the run says which file the game plays.
void NoteScenarioFiles(const fs::path& folder, const std::string& name)
{
    std::error_code ec;
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        std::string extension = entry.path().extension().string();
        std::transform(extension.begin(), extension.end(), extension.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        std::error_code typeError;
        if (extension == ".scn" && entry.is_regular_file(typeError))
            files.push_back(entry.path().filename().string());
    }
    std::sort(files.begin(), files.end());
    for (const std::string& file : files)
        platform::PrintTerminal(stderr,
                                "vltrsim: note: Scenarios/%s/ also holds the scenario file %s, which the game plays "
                                "instead of these tables (--load plays it here)\n",
                                name.c_str(), file.c_str());
}

// The scripts that exist but did not load ("did not load"), and those an
// objective or victory condition names that are not there ("not found").
// A scenario may go without a main script, and an item without a script
// name has none: the game plays on without them, and so does vltrsim.
// A name that is there, whether or not it may be read (a link out of the
// data folder, a pipe or a folder is there but refused).
bool DataNameThere(const std::string& dataPath)
{
    if (!FindDataFile(dataPath).empty())
        return true;
    std::string refusal;
    platform::PathResolver(GameData::GetDataRoot()).ResolveFile(dataPath, &refusal);
    return !refusal.empty();
}

std::vector<std::string> BadScripts(const GameData& g)
{
    std::vector<std::string> bad;
    if (!g.bScriptLoaded && DataNameThere(g.sScenPath + "VLTR.lua"))
        bad.push_back(g.sScenPath + "VLTR.lua did not load");
    auto check = [&](const Objective* o) {
        if (!o || o->ScriptLoaded || o->ScriptFilename.empty())
            return;
        const bool exists = DataNameThere(g.sScenPath + o->ScriptFilename);
        bad.push_back(g.sScenPath + o->ScriptFilename + (exists ? " did not load" : " not found"));
    };
    for (const VictoryCondition* vc : g.VictoryConditions)
        check(vc);
    for (const Objective* o : g.Objectives)
        check(o);
    // Without the scenario's folder none of them is there: one line says so.
    if (!bad.empty() && !model::RealScenarioFolder(g.sScenPath))
        bad.assign(1, "the scenario's folder " + g.sScenPath + " is missing, so none of its scripts loads");
    return bad;
}

std::string FormatFloat(float v)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", static_cast<double>(v));
    return buf;
}

// Where a tactic the AI queued stands now.
const char* DecisionState(const GameData& g, const AIDecision& d)
{
    if (!d.object)
        return "dropped";
    for (const Character* c : g.Characters) {
        if (!c)
            continue;
        if (c->CurrentTactic == d.object)
            return "running";
        for (const Tactic* t : c->TacticQueue) {
            if (t == d.object)
                return "queued";
        }
        for (const Tactic* t : c->CompletedTactics) {
            if (t == d.object)
                return "finished";
        }
    }
    return "held elsewhere";
}

// The summary's lines on the standard output, made safe like every
// message: they quote the scenario, the save and the scripts.
void Say(const char* format, ...) __attribute__((format(printf, 1, 2)));
void Say(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    platform::VPrintTerminal(stdout, format, args);
    va_end(args);
}

// Texts from the scenario, the save or a script on one line; the line they
// are printed in goes through PrintTerminal, which shows other control bytes
// (an escape sequence) as \xNN.
std::string OneLine(std::string text)
{
    std::replace(text.begin(), text.end(), '\n', ' ');
    std::replace(text.begin(), text.end(), '\r', ' ');
    return text;
}

// What the regime AI did during this run (a loaded game's AI starts a new record).
void PrintRegimeAI(const GameData& g, const Options& o)
{
    const AIController* ai = g.RegimeAI;
    if (!ai) {
        Say("regime AI: none\n");
        return;
    }
    Say("regime AI: focus %d, highest focus %d, posture %d, threshold %d, bonus %d, days acted %d, "
        "tactics queued %zu\n",
        ai->FocusLevel, ai->HighestFocus, ai->appeaseOrRepress, ai->FocusThreshold, ai->FocusBonus,
        ai->DaysActed, ai->Decisions.size());
    std::map<std::string, int32_t> byName;
    for (const AIDecision& d : ai->Decisions)
        ++byName[d.tactic];
    for (const auto& [name, count] : byName)
        Say("  queued %s: %d\n", OneLine(name).c_str(), count);
    if (!o.decisions)
        return;
    Say("AI decisions: %zu\n", ai->Decisions.size());
    for (const AIDecision& d : ai->Decisions)
        Say("  day %d: %s, %s, option %d, target %s: %s\n", d.day, OneLine(d.character).c_str(),
            OneLine(d.tactic).c_str(), d.option, d.target.empty() ? "(none)" : OneLine(d.target).c_str(),
            DecisionState(g, d));
}

// Every tactic the characters finished, by name: the AI's reactions (a guard
// turned into a protest response) and the scripts' tactics show here too.
void PrintFinishedTactics(const GameData& g)
{
    std::map<std::string, int32_t> byName;
    for (const Character* c : g.Characters) {
        if (!c)
            continue;
        for (const Tactic* t : c->CompletedTactics) {
            if (t)
                ++byName[t->DisplayName];
        }
    }
    Say("tactics finished by characters:\n");
    for (const auto& [name, count] : byName)
        Say("  finished %s: %d\n", OneLine(name).c_str(), count);
}

// The results the reason's text announces, as the game's end shows them: the
// victory conditions in play by the player's priority, each with its
// achievement or failure.
void PrintResults(const GameData& g)
{
    std::vector<const VictoryCondition*> inPlay;
    for (const VictoryCondition* vc : g.VictoryConditions) {
        if (vc && vc->selectedAsVC)
            inPlay.push_back(vc);
    }
    std::stable_sort(inPlay.begin(), inPlay.end(), [](const VictoryCondition* a, const VictoryCondition* b) {
        return a->playerPriority < b->playerPriority;
    });
    if (inPlay.empty())
        Say("  (no victory condition in play)\n");
    for (size_t i = 0; i < inPlay.size(); ++i) {
        const VictoryCondition& vc = *inPlay[i];
        Say("  %zu. %s: %s\n", i + 1, OneLine(vc.DescriptionText).c_str(),
            vc.completed ? "achieved" : "not achieved");
        const std::string& detail = vc.completed ? vc.AchievementText : vc.FailureText;
        if (!detail.empty())
            Say("     %s\n", OneLine(detail).c_str());
    }
}

// Every status the characters hold, so the counts add up: free, jailed and
// dead always, the others when a character holds them.
std::string CharacterStatuses(const GameData& g)
{
    std::map<int32_t, int32_t> counts{{model::kStatusFree, 0}, {model::kStatusJail, 0}, {model::kStatusDead, 0}};
    size_t empty = 0;
    for (const Character* c : g.Characters) {
        if (c)
            ++counts[c->Status];
        else
            ++empty;
    }
    auto name = [](int32_t status) -> std::string {
        switch (status) {
        case model::kStatusNotInPlay: return "not in play";
        case model::kStatusFree: return "free";
        case model::kStatusOutForDay: return "out for the day";
        case model::kStatusHouseArrest: return "under house arrest";
        case model::kStatusJail: return "jailed";
        case model::kStatusMissing:
        case model::kStatusMissing2: return "missing";
        case model::kStatusExile: return "exiled";
        case model::kStatusDead: return "dead";
        default: return "status " + std::to_string(status);
        }
    };
    // The three always shown first, in their old order; the rest by status.
    std::vector<std::pair<std::string, int32_t>> shown;
    for (const int32_t status : {model::kStatusFree, model::kStatusJail, model::kStatusDead})
        shown.emplace_back(name(status), counts[status]);
    for (const auto& [status, count] : counts) {
        if (status == model::kStatusFree || status == model::kStatusJail || status == model::kStatusDead)
            continue;
        const std::string what = name(status);
        auto same = std::find_if(shown.begin(), shown.end(), [&what](const auto& s) { return s.first == what; });
        if (same != shown.end())
            same->second += count;
        else
            shown.emplace_back(what, count);
    }
    if (empty)
        shown.emplace_back("empty places", static_cast<int32_t>(empty));
    std::string text;
    for (const auto& [what, count] : shown)
        text += (text.empty() ? "" : ", ") + what + " " + std::to_string(count);
    return text;
}

void PrintSummary(GameData& g, const Options& o, size_t scriptReports)
{
    Say("scenario: %s\n", OneLine(g.Title).c_str());
    Say("folder: %s\n", OneLine(g.sScenPath).c_str());
    Say("country: %s\n", OneLine(g.CountryName).c_str());
    Say("seed: %u\n", o.seed);
    Say("date: %s (start %s)\n", g.CurrentDate.Format().c_str(), g.StartDate.Format().c_str());
    // A length below a day (refused at load) ends the game on its first day.
    if (g.MaxDays < 1)
        Say("day: %d (no game length: MaxDays is %d, so the game ends on its first day)\n", g.DayCount, g.MaxDays);
    else
        Say("day: %d of %d\n", g.DayCount, g.MaxDays);
    Say("phase: %d of %zu\n", g.CurrentPhase + 1, g.Phases.size());

    Say("script reports: %zu\n", scriptReports);
    Say("alliances: %zu\n", g.PoliticalOrgs.size());
    for (const PoliticalOrg* org : g.PoliticalOrgs) {
        if (!org)
            continue;
        int32_t members = 0;
        for (const Character* c : g.Characters)
            members += c && c->Allegiance == org ? 1 : 0;
        // Support: the general public's, and the mean over the groups.
        float groupSupport = 0.0f;
        int32_t groups = 0;
        for (const Group* grp : g.Groups) {
            if (!grp)
                continue;
            groupSupport += grp->GetSupportLevel(org->Name);
            ++groups;
        }
        const float publicSupport = g.GenPublic ? g.GenPublic->GetSupportLevel(org->Name) : 0.0f;
        Say("  %s%s%s: public support %s, group support %s, money %d, manpower %d, groups %zu, "
            "characters %d\n",
            OneLine(org->Name).c_str(), org->IsGovernment ? " [government]" : "",
            org->IsPlayerControlled ? " [player]" : "", FormatFloat(publicSupport).c_str(),
            FormatFloat(groups ? groupSupport / static_cast<float>(groups) : 0.0f).c_str(),
            org->Resources_Money, org->Resources_Manpower, org->MemberGroups.size(), members);
    }

    Say("characters: %zu (%s)\n", g.Characters.size(), CharacterStatuses(g).c_str());
    Say("counts: groups %zu, buildings %zu, neighborhoods %zu, regions %zu, map features %zu, cities %zu, "
        "objectives %zu, victory conditions %zu, tactic prototypes %zu\n",
        g.Groups.size(), g.Buildings.size(), g.Neighborhoods.size(), g.Regions.size(), g.MapFeatures.size(),
        g.Cities.size(), g.Objectives.size(), g.VictoryConditions.size(), g.TacticPrototypes.size());
    int32_t completed = 0;
    int32_t inPlay = 0;
    for (const VictoryCondition* vc : g.VictoryConditions) {
        completed += vc && vc->completed ? 1 : 0;
        inPlay += vc && vc->selectedAsVC ? 1 : 0;
    }
    Say("victory conditions in play: %d\n", inPlay);
    Say("victory conditions completed: %d\n", completed);
    PrintRegimeAI(g, o);
    if (o.dump)
        PrintFinishedTactics(g);

    const size_t messages = g.Messages ? g.Messages->GetMessageCount() : 0;
    Say("messages posted: %zu\n", messages);
    // Oldest first; the game's own posts (not the tactics').
    for (size_t i = messages; i-- > 0;) {
        const GameMessage* m = g.Messages->GetMessage(i);
        if (m && (o.dump || m->Origin == CMessageSystem::kOriginPost))
            Say("  day %d: %s\n", m->Date, OneLine(m->MessageStub).c_str());
    }
    Say("ended: %s\n", g.bGameEnd ? "yes" : "no");
    Say("reason: %s\n", OneLine(g.m_sReasonForEnding).c_str());
    if (!g.m_sReasonForEnding.empty())
        PrintResults(g);

    if (o.dump) {
        Say("log: %zu lines\n", g.LogLines.size());
        for (const std::string& line : g.LogLines)
            Say("  %s\n", OneLine(line).c_str());
    }
}

// The engine's modules for the run: tile models are read from scene files.
struct EngineModules {
    EngineModules() { RunModuleStartups(); }
    ~EngineModules() { RunModuleShutdowns(); }
    EngineModules(const EngineModules&) = delete;
    EngineModules& operator=(const EngineModules&) = delete;
};

// The save's folder and file name, as SaveGame takes them.
void SplitSavePath(const std::string& path, std::string& folder, std::string& name)
{
    const fs::path p(path);
    name = p.filename().string();
    folder = p.has_parent_path() ? p.parent_path().string() + "/" : std::string();
}

int Run(const Options& o)
{
    std::error_code ec;
    if (!fs::is_directory(o.data, ec)) {
        platform::PrintTerminal(stderr, "vltrsim: data folder not found: %s\n", o.data.c_str());
        return kExitLoad;
    }
    GameData::SetDataRoot(o.data);
    // The scenario's national map is read without a renderer: the travel
    // times and regions come from it.
    model::SetNationalMapReader(&model::ReadGameNationalMap);
    // So are its cities' layouts, through the game's own city code:
    // buildings take their neighbourhoods from them. Only --scenes loads
    // the cities' scenes and crowds, which cost most of a city's memory.
    // Declared before the game, so the game goes first, then the cities,
    // then the engine's modules.
    EngineModules modules;
    ScopedEngineDataRoot engineRoot(o.data);
    CTileLibrary::Get().AddSearchFolder("CityTiles\\Default\\");
    CityMapsInstall cities;
    cities.GetAdapter().SetScenes(o.scenes);
    // The table form seeds the generator while it loads; a fixed seed
    // makes two runs alike.
    GameData::SetScenarioImportSeed(o.seed);
    crt::srand(o.seed);

    ReportSink sink;
    // Made before the game's records, which point into its cities, and so
    // gone after them.
    std::unique_ptr<SimScenes> scenes;
    if (o.scenes)
        scenes = std::make_unique<SimScenes>();
    auto caller = std::make_unique<GameData>();
    GameData* loaded = nullptr;
    if (!o.scenario.empty()) {
        if (!platform::PathResolver::IsContained(o.scenario) || o.scenario.find_first_of("/\\") != std::string::npos) {
            platform::PrintTerminal(stderr, "vltrsim: --scenario %s: not a scenario name\n", o.scenario.c_str());
            return kExitLoad;
        }
        const std::string folder = "Scenarios\\" + o.scenario + "\\";
        std::string refusal;
        const auto real = platform::PathResolver(o.data).Resolve(folder, &refusal);
        if (!real) {
            const std::string shown = (fs::path(o.data) / "Scenarios" / o.scenario).string();
            if (refusal.empty())
                platform::PrintTerminal(stderr, "vltrsim: --scenario %s: scenario folder not found: %s\n",
                                        o.scenario.c_str(), shown.c_str());
            else
                platform::PrintTerminal(stderr, "vltrsim: --scenario %s: scenario folder %s %s\n", o.scenario.c_str(),
                                        shown.c_str(), refusal.c_str());
            return kExitLoad;
        }
        NoteScenarioFiles(*real, o.scenario);
        const std::string problem = DiagnoseScenario(folder);
        if (!problem.empty()) {
            platform::PrintTerminal(stderr, "vltrsim: scenario %s: %s\n", o.scenario.c_str(), problem.c_str());
            return kExitLoad;
        }
        loaded = caller->LoadGame(folder + "Scenario.csv", kDifficulty);
    } else {
        // Looked at as the load will open it: a pipe, a device or a
        // folder is named as such, a missing file as missing.
        std::string why;
        const int fd = OpenRegularFile(o.load.c_str(), &why);
        if (fd < 0) {
            platform::PrintTerminal(stderr, "vltrsim: --load %s: %s\n", o.load.c_str(), why.c_str());
            return kExitLoad;
        }
        ::close(fd);
        loaded = caller->LoadGame(o.load, kDifficulty);
    }
    sink.Drain();
    if (!loaded) {
        sink.reports.Print("loading", kMaxReportsShown);
        const std::string& problem = GameData::LastScenarioProblem();
        if (!problem.empty())
            platform::PrintTerminal(stderr, "vltrsim: cannot load %s: %s\n", o.scenario.empty() ? o.load.c_str() : o.scenario.c_str(),
                         problem.c_str());
        else
            platform::PrintTerminal(stderr, "vltrsim: cannot load %s: not a saved game or a scenario's table form\n",
                         o.scenario.empty() ? o.load.c_str() : o.scenario.c_str());
        return kExitLoad;
    }
    std::unique_ptr<GameData> game;
    if (loaded == caller.get()) {
        game = std::move(caller);
    } else {
        game.reset(loaded);
        caller.reset();
        GameData::SetCurrent(game.get());
    }

    const std::vector<std::string> bad = BadScripts(*game);
    sink.reports.Print("loading", kMaxReportsShown);
    size_t scriptReports = sink.reports.ScriptReports();
    if (!bad.empty()) {
        for (const std::string& problem : bad)
            platform::PrintTerminal(stderr, "vltrsim: bad script: %s\n", problem.c_str());
        // The reports above say a script is disabled, as the game plays on
        // without it; a run that checks the scenario ends instead.
        std::fputs("vltrsim: the game would play on with a script that does not load disabled; this run ends here\n",
                   stderr);
        return kExitLoad;
    }
    // A table the game could not take as written (refused, a broken line, a
    // header without a column it reads) would play a scenario other than
    // the author's: the run ends here, as the editor refuses it.
    if (const std::string unreadable = model::FirstUnreadable(); !unreadable.empty()) {
        platform::PrintTerminal(stderr, "vltrsim: bad table: %s\n", unreadable.c_str());
        return kExitLoad;
    }
    sink.reports.Clear();

    std::string why;
    if (!game->CanStart(&why)) {
        // In the log too, as the game writes it: a reader of the log alone
        // learns which file stopped the run.
        const std::string line = "The game cannot start: " + why;
        ErrorReporter::Instance()->GetLog().WriteText(0xFF0000, line.c_str());
        platform::PrintTerminal(stderr, "vltrsim: the game cannot start: %s\n", why.c_str());
        return kExitLoad;
    }

    // Written once the game is accepted: a refused scenario leaves the
    // listing named as it was.
    if (!o.listing.empty()) {
        std::string folder;
        std::string name;
        SplitSavePath(o.listing, folder, name);
        std::string listingError;
        if (!game->SaveListing(name, folder, &listingError)) {
            platform::PrintTerminal(stderr, "vltrsim: cannot write the listing %s: %s\n", o.listing.c_str(), listingError.c_str());
            return kExitLoad;
        }
    }

    game->Start();
    sink.Drain();
    sink.reports.Print("starting", kMaxReportsShown);
    scriptReports += sink.reports.ScriptReports();
    sink.reports.Clear();

    // The scenes need the game's vignettes option; without --scenes no
    // scene is asked for.
    if (scenes)
        game->bVignettesEnabled = true;
    for (int32_t day = 0; day < o.days && !game->bGameEnd; ++day) {
        if (scenes)
            scenes->BeforeDay();
        if (game->AdvanceDay() == 1)
            break;
        if (scenes)
            scenes->AfterDay(game->DayCount, stdout);
    }
    sink.Drain();
    sink.reports.Print("playing", kMaxReportsShown);
    scriptReports += sink.reports.ScriptReports();

    if (!o.save.empty()) {
        std::string folder;
        std::string name;
        SplitSavePath(o.save, folder, name);
        game->PrepareSave();
        std::string saveError;
        if (!game->SaveLoadableGame(name, folder, &saveError)) {
            platform::PrintTerminal(stderr, "vltrsim: cannot save %s: %s\n", o.save.c_str(), saveError.c_str());
            return kExitLoad;
        }
    }

    PrintSummary(*game, o, scriptReports);
    GameData::SetCurrent(nullptr);
    // The process ends here: taking the game's records apart one by one (a
    // few thousand blocks, the national map's megabyte) would be most of
    // the run's last milliseconds, and the system frees it all at once.
    // Scripts get no finalizers, so nothing of theirs runs at the close;
    // the open streams are flushed at exit. A leak-checked build frees the
    // game, so the checker still sees what it owns.
    if (!kLeakChecked)
        static_cast<void>(game.release());
    return 0;
}

int Main(int argc, char** argv)
{
    Options options;
    std::string error;
    if (!ParseArgs(argc, argv, options, error)) {
        if (!error.empty())
            platform::PrintTerminal(stderr, "vltrsim: %s\n", error.c_str());
        if (!options.valueRefused)
            std::fputs(kUsage, error.empty() ? stdout : stderr);
        return error.empty() ? 0 : kExitUsage;
    }
    return Run(options);
}

}  // namespace

// A year grows the heap by megabytes; page by page that is most of the
// run's system time. Reserved before the static constructors run, so that
// what they allocate (the registries, the fixed texts) lies on the huge
// pages too instead of taking a page fault a page.
__attribute__((constructor(101))) static void ReserveHeapBeforeConstructors()
{
    platform::ReserveHugePageHeap(size_t(64) << 20);
}

int main(int argc, char** argv)
{
    return platform::RunGuarded("vltrsim", [&] { return Main(argc, argv); });
}
