// The editor's one document: the scenario model (the game's own GameData),
// the city maps read for its cities, the worklist and the folders the
// editor finds the game's data in. New, open, reconciliation with the maps
// and save.
#pragma once

#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "editor/shell/CityMapLabels.h"
#include "editor/shell/ScenarioHome.h"
#include "editor/shell/Worklist.h"
#include "platform/mfc/MfcFrame.h"

class CCityTileGrid;
class CVectorMap;
class GameData;
class SettingsFile;
class Building;

// One city whose layout file was read.
struct LoadedCityMap {
    std::string city;
    std::unique_ptr<CCityTileGrid> grid;
};

// What the main form shows of the city-only choice; the view follows it.
struct CityOnlyForm {
    bool checked = false;         // 1008
    bool checkEnabled = true;     // 1008
    bool groupEnabled = true;     // 1558
    bool countryEnabled = false;  // 1556 and its label 1557
};

class CPlotforgeDoc : public CDocument {
    DECLARE_DYNCREATE(CPlotforgeDoc)

public:
    CPlotforgeDoc();
    ~CPlotforgeDoc() override;
    DECLARE_MESSAGE_MAP()

    BOOL OnNewDocument() override;
    BOOL OnOpenDocument(const char* path) override;
    BOOL OnSaveDocument(const char* path) override;
    BOOL SaveModified() override;
    void OnFileSave();
    void OnFileSaveAs();

    void LoadStandardData();
    void SetDefaultScenario();
    // `folder`: a data path (relative to the data root) ending in a separator.
    void LoadGameTables(const std::string& folder);
    void RememberScenarioFolder(const std::string& path);
    // `folder` ends in '/'; `fileName` is the file's name as stored.
    bool LoadScenario(const std::string& folder, const std::string& fileName);
    bool SaveScenario(const std::string& fileName, const std::string& folder);
    void ReconcileWithMaps();
    void DropBuildingReferences(Building* vanished, UINT textId, UINT captionId);
    void ClearCityMaps();
    void CheckCityRegions();
    void ClearUnknownStartingLocations();

    GameData& Model() const { return *m_pGameData; }
    const std::vector<LoadedCityMap>& CityMaps() const { return m_cityMaps; }
    // The list the City Maps, Groups and Characters dialogs are handed.
    std::vector<LoadedCityMap>& EditCityMaps() { return m_cityMaps; }
    // Forgets the grid read for a city; false when there was none.
    bool RemoveCityMap(const std::string& city);
    // The grid read for a city, by the city's name; null when none.
    const CCityTileGrid* FindCityMap(const std::string& city) const;
    editor::Worklist& WorklistEntries() { return m_worklist; }
    // The worklist's entries for names the scripts quote that nothing has
    // now, made anew after a dialog may have renamed or deleted something.
    void RecheckScriptNames();
    const CityOnlyForm& Form() const { return m_form; }
    // The main form's city-only controls change it as the author acts.
    CityOnlyForm& EditForm() { return m_form; }
    // True when the document came from a scenario's table form: it has no
    // scenario file to save to.
    bool IsTableForm() const { return m_tableForm; }
    // The title as the scenario was opened or last saved with.
    const std::string& SavedTitle() const { return m_savedTitle; }
    // The title box's edit: marks the scenario modified, remembering whether
    // only the title was changed since it was opened or saved, so that going
    // back to the saved title leaves it unmodified.
    void MarkTitleEdited();

    // The views' update hint: the model's title changed under the form.
    static constexpr LPARAM kHintTitle = 1;

    // The application's settings and where they are saved; not owned.
    std::shared_ptr<SettingsFile> m_pSettings;
    std::string m_settingsPath;

    // Absolute, ending in '/' when set.
    std::string m_strGameDir, m_strScenariosDir, m_strImagesDir, m_strCurScenarioDir;

private:
    struct Staged;
    bool LoadInto(Staged& staged, const std::string& folder, const std::string& fileName);
    void ResetView();
    // At save: true to go on. A title whose folder lacks the scenario's
    // scripts or maps (those of `ownFolder`, and those carried into it) is
    // told of; No keeps the title as typed and saves nothing.
    bool ConfirmTitleFolder(const std::string& ownFolder, const std::vector<editor::CarriedFile>& carried);
    // Whether a scenario never saved, saved into `folder`, takes it as its
    // own: a folder below the game's Scenarios folder.
    bool OwnsFolderOnSave(const std::string& folder) const;

    std::unique_ptr<GameData> m_pGameData;
    std::vector<LoadedCityMap> m_cityMaps;
    editor::Worklist m_worklist;
    // Every name the scenario's objects have had since it was opened.
    std::unordered_set<std::string> m_scriptNamesSeen;
    CityOnlyForm m_form;
    bool m_tableForm = false;
    std::string m_savedTitle;
    // The change count after the last title edit, while the title's edits
    // are the only changes since the scenario was opened or saved; 0 else.
    uint64_t m_titleOnlyChanges = 0;
};

namespace editor {

// A message box owned by the main window, captioned by the string `captionId`.
int ShowEditorMessage(const std::string& text, UINT captionId, UINT type = MB_OK | MB_ICONEXCLAMATION);
// The string-table text, or "" for a missing id.
std::string EditorString(UINT id);

// True for a bare file name: no separator, no drive or root, not "." or "..".
bool IsPlainFileName(const std::string& name);
// `text` with ASCII letters lowered; the argument is left as it is.
std::string LoweredCopy(const std::string& text);
// The folder of a path (absolute, ending in '/') and its file name.
void SplitFilePath(const std::string& path, std::string& folder, std::string& fileName);
// The city layout in the file; null when it cannot be opened or read.
std::unique_ptr<CCityTileGrid> ReadCityLayout(const std::string& path);
// The same, saying why when it reads none ("is missing", "cannot be read:
// Permission denied", "is not a city layout").
std::unique_ptr<CCityTileGrid> ReadCityLayout(const std::string& path, std::string& why);

// The labels of the maps read (not null), by city; views into the maps.
CityMapLabels LabelsOfCityMaps(const std::vector<LoadedCityMap>& cityMaps);

// The reconciliation over any model and city maps (the document's, or one
// being loaded).
void ReconcileModel(GameData& game, const std::vector<LoadedCityMap>& cityMaps);
// The same over the maps' labels, marking the building labels met.
void ReconcileModel(GameData& game, CityMapLabels& labels);
void DropBuildingReferencesOf(GameData& game, Building* vanished, UINT textId, UINT captionId);
// Over a model being loaded: cities whose marker has no region of the map
// are reported; characters standing nowhere known lose their place.
void CheckCityRegions(const GameData& game, const CVectorMap& map);
void ClearUnknownStartingLocations(GameData& game);

}  // namespace editor
