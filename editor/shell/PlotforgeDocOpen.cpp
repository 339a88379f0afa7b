// Opening a scenario file or a scenario's table form. Everything is loaded
// into a fresh model, city-map list and worklist, swapped in only once the
// national map, the layouts and the reconciliation are through: a failed
// open leaves the document as it was.
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "Code/Common/NationalMap/CVectorMap.h"
#include "Code/Common/NationalMap/InteractiveMapFeature.h"
#include "ZQArchive.h"
#include "ZQStream.h"
#include "editor/resources/CharacterIds.h"
#include "editor/shell/EditorStatics.h"
#include "editor/shell/MemberGroups.h"
#include "editor/shell/WorklistPlayChecks.h"
#include "editor/shell/PlotforgeDoc.h"
#include "editor/shell/ScriptNameChecks.h"
#include "editor/shell/TitleFolder.h"
#include "game/city/CCityTileBldg.h"
#include "game/city/CCityTileGrid.h"
#include "game/data/GameVocabulary.h"
#include "game/model/Building.h"
#include "game/model/Character.h"
#include "game/model/CityLimits.h"
#include "game/model/DataReports.h"
#include "game/model/GameData.h"
#include "game/model/GameNationalMap.h"
#include "game/model/Group.h"
#include "game/model/NationalMapFeature.h"
#include "game/model/Neighborhood.h"
#include "game/model/PoliticalOrg.h"
#include "game/model/Scenario.h"
#include "game/model/ScenarioChecks.h"
#include "game/model/SupportSet.h"
#include "game/model/TableShape.h"
#include "platform/crt/RegularFile.h"
#include "platform/mfc/MfcResources.h"
#include "platform/win32/Path.h"

namespace fs = std::filesystem;

namespace {

constexpr UINT kIdsCityPrefix = 3003;
constexpr UINT kIdsStatusQuoName = 3007;
constexpr UINT kIdsOpenScenario = 3023;
constexpr UINT kIdsOnlyScenarioCsv = 3024;
constexpr UINT kIdsNoLongerExists = 3056;
constexpr UINT kIdsNoRegion = 3067;
constexpr UINT kIdsCityMissing = 3069;
constexpr UINT kMbError = 0x10;  // MB_ICONERROR
// The game loads no layout larger than this.
constexpr int64_t kMaxLayoutBytes = int64_t(16) << 20;

SupportSet* CopyOfSupportSet(const SupportSet& from)
{
    auto* s = new SupportSet();
    s->Alliance = from.Alliance;
    s->Ideology = from.Ideology;
    s->Money = from.Money;
    s->Legitimacy = from.Legitimacy;
    s->TargetIdeology = from.TargetIdeology;
    s->TargetMoney = from.TargetMoney;
    s->TargetLegitimacy = from.TargetLegitimacy;
    s->Chance = from.Chance;
    return s;
}

// The second support-set list becomes a copy of the first.
void CopyStartingSupport(Neighborhood& place)
{
    place.StartingEnthusiasm = place.Enthusiasm;
    place.StartingFear = place.Fear;
    for (SupportSet* s : place.StartingSupportSets)
        delete s;
    place.StartingSupportSets.clear();
    for (const SupportSet* s : place.SupportSets)
        if (s)
            place.StartingSupportSets.push_back(CopyOfSupportSet(*s));
}

bool StartsWith(const std::string& text, const std::string& prefix)
{
    return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

// The data path of a file below the root, with the game's separators.
std::string DataPathBelow(const fs::path& root, const fs::path& file)
{
    const fs::path rel = file.lexically_relative(root);
    std::string out;
    for (const fs::path& part : rel) {
        if (!out.empty())
            out += '\\';
        out += part.string();
    }
    return out;
}

// The scenario folder a scenario file saved elsewhere belongs to: the game
// folder's "Scenarios/<title>/", where the game finds its national map and
// layouts, when the file's own folder lacks the national map and that one
// holds it. Nothing otherwise.
std::optional<std::string> HomeScenarioFolder(const GameData& g, const std::string& folder, const std::string& gameDir)
{
    if (g.MapFile.empty() || gameDir.empty() || g.Title.empty() || !editor::IsPlainFileName(g.MapFile) ||
        !editor::IsPlainFileName(g.Title))
        return std::nullopt;
    if (platform::PathResolver(folder).ResolveFile(g.MapFile))
        return std::nullopt;
    const auto home = platform::PathResolver(gameDir).Resolve("Scenarios/" + g.Title);
    std::error_code ec;
    if (!home || !fs::is_directory(*home, ec) || !platform::PathResolver(*home).ResolveFile(g.MapFile))
        return std::nullopt;
    return home->string() + "/";
}

// The sentence after a national map missing beside its scenario file: the
// folder the game looks in for it (by the title), and what is wrong there.
std::string WhyNotInTitleFolder(const GameData& g, const std::string& gameDir)
{
    if (gameDir.empty())
        return ". It is not beside the scenario file, and without a game folder the editor cannot look where the game "
               "does (the game folder's Scenarios/<title>/).";
    const editor::TitleFolder title = editor::CheckTitleFolder(g, gameDir);
    std::error_code ec;
    const bool exists = editor::IsPlainFileName(g.Title) && fs::is_directory(title.folder, ec);
    return ". It is not beside the scenario file, and the game looks for it in " + title.folder +
           (exists ? ", which lacks it." : ", which does not exist.");
}

// A file the scenario names in its folder, in any letter case; as named when
// it is not there.
std::string FileInScenarioFolder(const std::string& folder, const std::string& name)
{
    const auto real = platform::PathResolver(folder).ResolveFile(name);
    return real ? real->string() : folder + name;
}

// A character's labels: the second sex label goes, the age band follows
// Age (0..2 only; other ages are left as they are).
void NormaliseCharacterLabels(Character& c)
{
    if (c.Age < 0 || c.Age > 2)
        return;
    std::vector<int32_t>& labels = c.CulturalLabelIndices;
    bool sexSeen = false;
    for (size_t i = 0; i < labels.size(); ++i) {
        if (labels[i] != 0 && labels[i] != 1)
            continue;
        if (sexSeen) {
            labels.erase(labels.begin() + static_cast<std::ptrdiff_t>(i));
            break;
        }
        sexSeen = true;
    }
    const auto age = std::find_if(labels.begin(), labels.end(), [](int32_t l) { return l >= 2 && l <= 4; });
    if (age != labels.end())
        *age = c.Age + 2;
    else
        labels.push_back(c.Age + 2);
}

void NormaliseCharacter(Character& c)
{
    if (c.LeadershipStyleIndex == 0)
        c.LeadershipStyle = std::string(vocab::LeaderTypeNames[0]);
    if (editor::LoweredCopy(c.FaceFilename) == "maleportrait.tga")
        c.FaceFilename.clear();
    NormaliseCharacterLabels(c);
    const std::string law(vocab::SkillNames[vocab::kSkillLaw]);
    c.Skills.erase(std::remove(c.Skills.begin(), c.Skills.end(), law), c.Skills.end());
}

// The scenario folder's description whole, "\r\n" read as "\n"; empty when
// it is missing or refused (the game's import has told why).
std::string ReadDescriptionFile(const std::string& folder)
{
    std::string text;
    if (!ReadCheckedFile(folder + "Description.txt", FileReadRule{kMaxScenarioTextBytes, folder},
                         &text))
        return "";
    text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
    return text;
}

// A group keeps what the scenario gives it (its pillar flag, its own
// pictures); one that shows a category icon, or nothing, shows its
// category's icon.
void NormaliseGroup(Group& g)
{
    if (!g.ImageFilename.empty() &&
        editor::LoweredCopy(g.ImageFilename).find("ui_icon_groupcategory_") == std::string::npos)
        return;
    if (const auto key = vocab::GroupIconKeyOnLoad(g.Category, g.bStateOwned)) {
        g.ImageFilename = vocab::GroupIconFileName(*key);
        g.ImageFilenameSmall = vocab::GroupIconFileNameSmall(*key);
    }
}

// Steps on the loaded model that need no map: policy texts, placeholders,
// characters, groups, starting values.
void NormaliseModel(GameData& g, bool tableForm)
{
    if (tableForm) {
        if (g.pScenario) {
            g.Title = g.pScenario->Title;
            g.Description = g.pScenario->Description;
        }
        // The table form keeps its menu description in a file beside it.
        if (g.Description.empty())
            g.Description = ReadDescriptionFile(g.sScenPath);
        for (PoliticalOrg* a : g.PoliticalOrgs)
            if (a)
                a->edited = true;
    }
    if (!g.StatusQuo) {
        g.StatusQuo = new Group();
        g.StatusQuo->Name = editor::EditorString(kIdsStatusQuoName).substr(0, 31);
        g.StatusQuo->my_GameData = &g;
    }
    const size_t slots = vocab::kPolicySlotCount;
    const size_t levels = vocab::kPolicyLevelCount;
    g.PolicyNames.resize(slots);
    g.PolicyIncluded.resize(slots);
    g.PolicyCategories.resize(slots);
    g.PolicyTooltips.resize(slots);
    g.PolicyLevelTexts.resize(slots * levels);
    for (int slot = 0; slot < vocab::kStandardPolicyCount; ++slot) {
        const auto texts = vocab::PolicyScaleTexts(vocab::StandardPolicyScale(slot));
        for (size_t level = 0; level < levels; ++level)
            g.PolicyLevelTexts[size_t(slot) * levels + level] = std::string(texts[level]);
    }
    for (int slot = vocab::kFirstCustomPolicySlot; slot < vocab::kPolicySlotCount; ++slot) {
        const size_t s = size_t(slot);
        if (g.PolicyNames[s] != "Custom" + std::to_string(slot - vocab::kFirstCustomPolicySlot + 1))
            continue;
        g.PolicyNames[s].clear();
        g.PolicyTooltips[s].clear();
        for (size_t level = 0; level < levels; ++level)
            g.PolicyLevelTexts[s * levels + level].clear();
        g.PolicyCategories[s] = 0;
        g.PolicyIncluded[s] = 0;
    }
    static const std::unordered_set<std::string> kPlaceholders(std::begin(kPlaceholderLabelNames),
                                                                std::end(kPlaceholderLabelNames));
    for (std::string& label : g.CulturalAttitudeNames)
        if (kPlaceholders.count(label))
            label.clear();
    for (Character* c : g.Characters)
        if (c)
            NormaliseCharacter(*c);
    for (Character* c : g.SecondCharacters)
        if (c)
            NormaliseCharacter(*c);
    for (Group* grp : g.Groups)
        if (grp)
            NormaliseGroup(*grp);
    for (Region* r : g.Regions)
        if (r)
            CopyStartingSupport(*r);
    for (Neighborhood* n : g.Neighborhoods)
        if (n)
            CopyStartingSupport(*n);
    // The model does not own the run-time city maps: the pointers are only
    // cleared.
    for (CityData* city : g.Cities)
        if (city)
            city->m_pCityMap = nullptr;
    if (g.GenPublic && g.GenPublic->SupportSets.empty()) {
        for (PoliticalOrg* a : g.PoliticalOrgs) {
            if (!a)
                continue;
            auto* s = new SupportSet();
            s->Alliance = a->Name;
            g.GenPublic->SupportSets.push_back(s);
        }
        g.GenPublic->UpdatePolicySupport();
        g.UpdateGroupAllegiances(g.GenPublic);
    }
    for (PoliticalOrg* a : g.PoliticalOrgs) {
        if (!a)
            continue;
        a->PolicyPreferences2 = a->PolicyPreferences;
        a->KeyPolicies2 = a->KeyPolicies;
    }
    if (!g.ActiveAlliance)
        for (PoliticalOrg* a : g.PoliticalOrgs)
            if (a && a->IsPlayerControlled) {
                g.ActiveAlliance = a;
                break;
            }
    for (Building* b : g.Buildings)
        if (b)
            b->OriginalEconomicSig = b->EconomicSig;
    for (NationalInteractiveMapFeature* f : g.MapFeatures)
        if (f)
            f->OriginalEconomicSig = f->EconomicSig;
}

}  // namespace

namespace editor {

std::unique_ptr<CCityTileGrid> ReadCityLayout(const std::string& path)
{
    std::string why;
    return ReadCityLayout(path, why);
}

std::unique_ptr<CCityTileGrid> ReadCityLayout(const std::string& path, std::string& why)
{
    why = FileCause(path.c_str());
    if (!why.empty())
        return nullptr;
    auto grid = std::make_unique<CCityTileGrid>();
    // Read whole: the archive then takes its values in place.
    ZQWholeFileStream stream;
    errno = 0;
    if (!stream.OpenWhole(path, kMaxLayoutBytes)) {
        const int error = errno;
        why = error ? std::string("cannot be read: ") + std::strerror(error) : "cannot be read";
        return nullptr;
    }
    why = "is not a city layout, or a damaged one";
    bool read;
    {
        ZQArchive ar(ZQAR_LOADING, &stream, ZQAR_BINARY);
        read = grid->Serialize(ar);
        ar.Finish();
    }
    stream.Close();
    return read ? std::move(grid) : nullptr;
}

void CheckCityRegions(const GameData& g, const CVectorMap& map)
{
    std::unordered_set<std::string> regionNames;
    for (const CRegionData& r : map.m_regions)
        regionNames.insert(r.m_name);
    std::unordered_map<std::string, const InteractiveMapFeature*> markerByName;
    for (const InteractiveMapFeature* f : map.m_features)
        if (f && f->m_has3dMap)
            markerByName.emplace(f->m_name, f);
    for (const CityData* city : g.Cities) {
        if (!city)
            continue;
        const auto it = markerByName.find(city->Name);
        if (it == markerByName.end())
            continue;
        const CRegionData* region = it->second->m_region;
        if (!region || !regionNames.count(region->m_name))
            ShowEditorMessage(EditorString(kIdsCityPrefix) + city->Name + EditorString(kIdsNoRegion), kIdsOpenScenario);
    }
}

void ClearUnknownStartingLocations(GameData& g)
{
    // A few hundred characters against thousands of places: the places the
    // characters name are looked up, rather than every place gathered, and
    // the search ends once each has been found.
    std::unordered_map<std::string, bool> named;
    for (auto* list : {&g.Characters, &g.SecondCharacters})
        for (const Character* c : *list)
            if (c)
                named.emplace(c->LocationName, false);
    size_t missing = named.size();
    auto found = [&](const std::string& place) {
        const auto it = named.find(place);
        if (it != named.end() && !it->second) {
            it->second = true;
            --missing;
        }
    };
    for (const NationalInteractiveMapFeature* f : g.MapFeatures) {
        if (!missing)
            break;
        if (f)
            found(f->Name);
    }
    for (const Building* b : g.Buildings) {
        if (!missing)
            break;
        if (b)
            found(b->Name);
    }
    // "None" is the word for no starting location, which a new character
    // is given: it stays, so a scenario reopened saves as it was.
    const char* none = mfc::FindString(character_ids::kIdsNone);
    const std::string noLocation = none ? none : "None";
    for (auto* list : {&g.Characters, &g.SecondCharacters})
        for (Character* c : *list)
            if (c && !named[c->LocationName] && c->LocationName != noLocation)
                c->LocationName.clear();
}

}  // namespace editor

void CPlotforgeDoc::CheckCityRegions()
{
    if (auto* national = dynamic_cast<model::GameNationalMap*>(m_pGameData->GetNationalMap()))
        editor::CheckCityRegions(*m_pGameData, national->Map());
}

void CPlotforgeDoc::ClearUnknownStartingLocations() { editor::ClearUnknownStartingLocations(*m_pGameData); }

struct CPlotforgeDoc::Staged {
    std::unique_ptr<GameData> game;
    std::vector<LoadedCityMap> maps;
    editor::Worklist list;
    CityOnlyForm form;
};

BOOL CPlotforgeDoc::OnOpenDocument(const char* path)
{
    const std::string chosen = path ? path : "";
    // Looked at before it is opened: a pipe or a device would block the
    // open, or never end; the cause is said in the words every program uses.
    std::string why;
    const int probe = OpenRegularFile(chosen.c_str(), &why);
    if (probe < 0) {
        editor::ShowEditorMessage(chosen + " could not be opened: it " + why + ".", kIdsOpenScenario);
        return FALSE;
    }
    ::close(probe);
    std::string folder, fileName;
    editor::SplitFilePath(chosen, folder, fileName);
    const std::string extension = fs::path(fileName).extension().string();
    if (extension == ".csv" && editor::LoweredCopy(fileName) != "scenario.csv") {
        editor::ShowEditorMessage(editor::EditorString(kIdsOnlyScenarioCsv), kIdsOpenScenario, MB_OK | kMbError);
        return FALSE;
    }
    if (!LoadScenario(folder, fileName))
        return FALSE;
    SetModifiedFlag(FALSE);
    return TRUE;
}

bool CPlotforgeDoc::LoadScenario(const std::string& folder, const std::string& fileName)
{
    GameData* const previous = m_pGameData.get();
    Staged staged;
    const bool ok = LoadInto(staged, folder, fileName);
    if (!ok) {
        staged.maps.clear();
        staged.game.reset();
        GameData::SetCurrent(previous);
        return false;
    }
    // The swap: the old model's city pointers go with it.
    m_cityMaps.clear();
    m_pGameData = std::move(staged.game);
    GameData::SetCurrent(m_pGameData.get());
    m_cityMaps = std::move(staged.maps);
    auto watcher = std::move(m_worklist.onChanged);
    m_worklist = std::move(staged.list);
    m_worklist.onChanged = std::move(watcher);
    if (m_worklist.onChanged)
        m_worklist.onChanged();
    m_scriptNamesSeen.clear();
    editor::RestoreScriptNameEntries(*m_pGameData, m_scriptNamesSeen);
    RecheckScriptNames();
    m_form = staged.form;
    m_tableForm = editor::LoweredCopy(fileName) == "scenario.csv";
    m_savedTitle = m_pGameData->Title;
    UpdateAllViews(nullptr);
    return true;
}

bool CPlotforgeDoc::LoadInto(Staged& staged, const std::string& folder, const std::string& fileName)
{
    const bool tableForm = editor::LoweredCopy(fileName) == "scenario.csv";
    // The data root: the game folder when the file lies in it, else the
    // folder above the scenario folders. A scenario file outside any
    // scenario folder loads its scripts as the game does, from the game
    // folder's Scenarios/<title>/.
    const fs::path file = fs::path(folder) / fileName;
    const std::string above = fs::path(folder).parent_path().parent_path().filename().string();
    const bool loose = !tableForm && editor::LoweredCopy(above) != "scenarios";
    fs::path root;
    if (!m_strGameDir.empty() && (StartsWith(folder, m_strGameDir) || loose))
        root = fs::path(m_strGameDir);
    else
        root = fs::path(folder).parent_path().parent_path();
    GameData::SetDataRoot(root);

    staged.game = std::make_unique<GameData>();
    const std::string loadPath = tableForm ? DataPathBelow(root, file) : file.string();
    GameData* loaded = staged.game->LoadGame(loadPath, 0);
    if (!loaded) {
        // A table form says which of its tables is at fault.
        // A scenario file read as a damaged or cut save says how.
        const std::string& problem = GameData::LastScenarioProblem();
        editor::ShowEditorMessage(tableForm && !problem.empty() ? "Can't open " + fileName + ": " + problem + "."
                                  : problem.empty()             ? fileName + " is not a scenario file."
                                                                : fileName + " is not a scenario file: " + problem + ".",
                                  kIdsOpenScenario);
        return false;
    }
    if (loaded != staged.game.get())
        staged.game.reset(loaded);
    // A table the game's reader cannot take as written (a broken line, a
    // cell that is no number) refuses the whole form: nothing of it opens.
    if (tableForm) {
        const std::string unreadable = model::FirstUnreadable();
        if (!unreadable.empty()) {
            editor::ShowEditorMessage("Can't open " + fileName + ": " + unreadable + ".", kIdsOpenScenario);
            return false;
        }
    }
    GameData& g = *staged.game;
    GameData::SetCurrent(&g);
    g.sScenPath = folder;
    if (!tableForm) {
        // Saved outside its scenario's folder, the file still reopens with
        // that folder's maps and the game folder's tables.
        if (const auto home = HomeScenarioFolder(g, folder, m_strGameDir)) {
            g.sScenPath = *home;
            root = fs::path(m_strGameDir);
            GameData::SetDataRoot(root);
        }
        const std::string tables = DataPathBelow(root, fs::path(g.sScenPath).parent_path().parent_path());
        if (!tables.empty() && tables.rfind("..", 0) != 0)
            g.LoadTacticTables(tables + "\\");
    }
    NormaliseModel(g, tableForm);

    staged.list.Clear();
    // Rows of the tables that are read, but wider or narrower than their
    // header: the author sees each line first.
    if (tableForm)
        editor::AddTableLineWarnings(staged.list, model::TableLineNotes());
    // The tactic tables every scenario shares: without them the scenario
    // opens and saves with no opinion patterns and default tactics, which
    // the author must hear of as of any table.
    const std::string shared = DataPathBelow(root, fs::path(g.sScenPath).parent_path().parent_path());
    if (!shared.empty() && shared.rfind("..", 0) != 0) {
        std::vector<std::string> notes;
        for (const std::string& name : model::scenario::MissingTacticTables(shared + "\\"))
            notes.push_back("Table " + model::ShownTableName(shared + "/" + name) +
                            " is missing: the game reads it for every scenario's tactics");
        editor::AddTableLineWarnings(staged.list, notes);
    }
    staged.form = CityOnlyForm{};
    staged.form.checked = false;
    staged.form.countryEnabled = false;

    // The national map.
    CVectorMap* map = nullptr;
    if (!g.RefusedMapFile.empty()) {
        editor::ShowEditorMessage("Can't open national map file: " + g.RefusedMapFile +
                                      ": the name leaves the scenario's folder.",
                                  kIdsOpenScenario);
        return false;
    }
    if (!g.MapFile.empty()) {
        const std::string mapPath = FileInScenarioFolder(g.sScenPath, g.MapFile);
        // A link out of the scenario's folder, a pipe or a device is no map
        // to read, as the game says too.
        // A name that is no plain one is named as given, with why it is
        // refused (it leaves the scenario's folder), as the game says.
        std::string refusal;
        if (!model::FindScenarioFile(g.sScenPath, g.MapFile, &refusal) && refusal != "is missing") {
            const std::string shown = editor::IsPlainFileName(g.MapFile) ? mapPath : g.MapFile;
            editor::ShowEditorMessage("Can't open national map file: " + shown + " " + refusal, kIdsOpenScenario);
            return false;
        }
        auto* national = new model::GameNationalMap();
        g.SetNationalMap(national);
        if (editor::IsPlainFileName(g.MapFile) && national->Map().LoadFile(mapPath)) {
            // Read, yet no map to play on: the game refuses it too, and the
            // cities on it would be lost.
            if (const std::string empty = model::EmptyNationalMapProblem(national->Map()); !empty.empty()) {
                editor::ShowEditorMessage("Can't open national map file: " + mapPath + ": " + empty, kIdsOpenScenario);
                return false;
            }
        } else {
            std::string text = "Can't open national map file: " + mapPath;
            // A scenario file away from its folder: where the game looks, and why that fails.
            if (!tableForm && editor::IsPlainFileName(g.MapFile) &&
                !platform::PathResolver(g.sScenPath).ResolveFile(g.MapFile))
                text += WhyNotInTitleFolder(g, m_strGameDir);
            editor::ShowEditorMessage(text, kIdsOpenScenario);
            return false;
        }
        map = &national->Map();
        staged.form.checkEnabled = false;
        staged.form.groupEnabled = false;
        staged.form.countryEnabled = false;
        editor::AddRegionDemographicsWarnings(staged.list, g, map);
        editor::AddMapFeatureWarnings(staged.list, g, map);

        std::vector<InteractiveMapFeature*> markers;
        for (InteractiveMapFeature* f : map->m_features)
            if (f && f->m_has3dMap)
                markers.push_back(f);
        std::unordered_map<std::string, const InteractiveMapFeature*> markerByName;
        for (const InteractiveMapFeature* m : markers)
            markerByName.emplace(m->m_name, m);
        // A saved city without an id takes its marker's by name; the table
        // form carries no ids at all, and its cities name their marker in
        // IMFName (without that they would all be dropped as missing).
        for (CityData* city : g.Cities) {
                if (!city || city->m_uniqueIMFID != InteractiveMapFeature::kNoID)
                    continue;
                const std::string& marker = tableForm && !city->IMFname.empty() ? city->IMFname : city->Name;
                const auto it = markerByName.find(marker);
                if (it != markerByName.end() && it->second->m_uniqueID != InteractiveMapFeature::kNoID)
                    city->m_uniqueIMFID = it->second->m_uniqueID;
            }
        editor::CheckCityRegions(g, *map);
        std::unordered_map<uint32_t, CityData*> cityById;
        for (CityData* city : g.Cities)
            if (city)
                cityById.emplace(city->m_uniqueIMFID, city);
        for (const InteractiveMapFeature* m : markers) {
            const auto it = cityById.find(m->m_uniqueID);
            if (it != cityById.end()) {
                CityData* city = it->second;
                if (city->Name != m->m_name) {
                    const std::string old = city->Name;
                    for (Neighborhood* n : g.Neighborhoods)
                        if (n && n->CityName == old)
                            n->CityName = m->m_name;
                    for (Building* b : g.Buildings)
                        if (b && b->CityName == old)
                            b->CityName = m->m_name;
                    city->Name = m->m_name;
                }
                continue;
            }
            auto* city = new CityData();
            city->m_uniqueIMFID = m->m_uniqueID;
            city->Name = m->m_name;
            city->IMFname = m->m_name;
            g.Cities.push_back(city);
            cityById.emplace(city->m_uniqueIMFID, city);
        }
        std::unordered_set<uint32_t> markerIds;
        for (const InteractiveMapFeature* m : markers)
            markerIds.insert(m->m_uniqueID);
        for (size_t i = 0; i < g.Cities.size();) {
            CityData* city = g.Cities[i];
            if (city && markerIds.count(city->m_uniqueIMFID)) {
                ++i;
                continue;
            }
            if (city)
                editor::ShowEditorMessage(editor::EditorString(kIdsCityPrefix) + city->Name +
                                              editor::EditorString(kIdsNoLongerExists),
                                          kIdsCityMissing);
            delete city;
            g.Cities.erase(g.Cities.begin() + static_cast<std::ptrdiff_t>(i));
        }
    } else if (g.Cities.size() == 1) {
        staged.form.checked = true;
        staged.form.checkEnabled = true;
        staged.form.groupEnabled = true;
        staged.form.countryEnabled = true;
    }

    // The city maps. A read city's building entries wait for the
    // reconciliation, which meets every building of the scenario once; its
    // neighbourhood entries are taken now, on the model as loaded, and
    // every city's entries keep the cities' order.
    struct CityEntries {
        std::string city;
        const CCityTileGrid* grid = nullptr;  // null: the layout was not read
        editor::Worklist hoods;
    };
    // Past the limits nothing of the cities is read: many rows naming one
    // large layout would each take its memory again.
    {
        std::vector<std::string> layouts;
        for (size_t i = 0; i < g.Cities.size() && i <= static_cast<size_t>(model::kMaxScenarioCities); ++i) {
            const CityData* city = g.Cities[i];
            std::string name = city ? city->mapfilename : std::string();
            if (!name.empty() && name.find('.') == std::string::npos)
                name += ".lay";  // as the cities are read below
            // The game's rule: a layout lies in the scenario's folder.
            const auto file = name.empty() ? std::nullopt : model::FindScenarioFile(g.sScenPath, name, nullptr);
            layouts.push_back(file ? file->string() : std::string());
        }
        std::string tooMany;
        const int32_t over = model::FindCityOverLimits(layouts, &tooMany);
        if (over >= 0) {
            const CityData* city = g.Cities[static_cast<size_t>(over)];
            const std::string where = tableForm ? "Cities.csv line " + std::to_string(over + 2)
                                                : "the city " + (city ? city->Name : std::string());
            editor::ShowEditorMessage("Can't open " + fileName + ": " + where + ": " + tooMany + ".", kIdsOpenScenario);
            return false;
        }
    }
    std::vector<CityEntries> cityEntries;
    cityEntries.reserve(g.Cities.size());
    const editor::NeighbourhoodNamesOfCities hoodNames = editor::NeighbourhoodNamesByCity(g);
    for (CityData* city : g.Cities) {
        if (!city)
            continue;
        // Named in a refusal as the scenario gives it.
        const std::string givenLayout = city->mapfilename;
        if (!city->mapfilename.empty() && city->mapfilename.find('.') == std::string::npos)
            city->mapfilename += ".lay";
        CityEntries& entries = cityEntries.emplace_back();
        entries.city = city->Name;
        if (city->Name.empty() || city->mapfilename.empty())
            continue;
        // The game's rule, which the game will not start without: a layout
        // of the scenario's own folder.
        std::string why;
        const auto file = model::FindScenarioFile(g.sScenPath, city->mapfilename, &why);
        std::unique_ptr<CCityTileGrid> grid = file ? editor::ReadCityLayout(file->string(), why) : nullptr;
        if (!grid) {
            // Linked, but the file is not there, not readable or not the
            // scenario's: that is what the person must hear, not that it was
            // never linked. The city stays, to be linked again.
            editor::ShowEditorMessage(editor::EditorString(kIdsCityPrefix) + city->Name + ": its layout file " +
                                          givenLayout + " " + why + ".",
                                      kIdsOpenScenario);
            continue;
        }
        editor::AddCityDemographicsWarnings(entries.hoods, city->Name, *grid, hoodNames);
        entries.grid = grid.get();
        staged.maps.push_back({city->Name, std::move(grid)});
    }

    g.UpdateCharacterAllegiances(nullptr);
    g.UpdateGroupAllegiances(nullptr);
    editor::SettleMemberGroups(g);

    editor::CityMapLabels labels = editor::LabelsOfCityMaps(staged.maps);
    editor::ReconcileModel(g, labels);
    // A building the reconciliation dropped carried no label of its city's
    // map, so the marks answer for the model as loaded. Maps read for one
    // city name follow one another in its labels.
    std::unordered_map<std::string_view, size_t> labelsUsed;
    for (CityEntries& entries : cityEntries) {
        if (!entries.grid) {
            editor::AddCityLayoutWarning(staged.list, entries.city);
            continue;
        }
        for (const editor::WorklistEntry& e : entries.hoods.Entries())
            staged.list.Add(e);
        editor::CityBuildingLabels& met = labels.cities[entries.city].buildings;
        size_t& index = labelsUsed[entries.city];
        for (const auto& b : entries.grid->GetBuildings()) {
            if (!b)
                continue;
            const size_t at = index++;
            if (b->m_sLabel.empty() || met.Met(at))
                continue;
            const std::string& label = b->m_sLabel;
            staged.list.Add({4, editor::CityFeatureValuesText(label, entries.city), label, entries.city, ""});
        }
    }
    editor::ClearUnknownStartingLocations(g);

    editor::AddImageWarnings(staged.list, g);
    editor::AddScriptWarnings(staged.list, g);
    editor::UpdateTitleFolderWarning(staged.list, g, m_strGameDir);
    editor::AddCharacterWarnings(staged.list, g);
    editor::AddCategoryWarnings(staged.list, g);
    editor::AddAffiliationWarnings(staged.list, g);
    editor::AddLeaderWarnings(staged.list, g);
    editor::UpdatePlayWarnings(staged.list, g);
    // The kept policy-preference entries come back with the scenario: a save
    // rebuilds the kept list from the worklist, so leaving them out here
    // would drop them from the file.
    editor::RestoreKeptEntries(staged.list, g);
    return true;
}
