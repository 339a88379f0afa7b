// City Maps: one row per city of the national map (or the single city of a
// city-only scenario) with its layout file and note. The browse only fills
// the row; OK reads the layouts, links them and moves the scenario folder.
#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Code/Common/NationalMap/CVectorMap.h"
#include "Code/Common/NationalMap/InteractiveMapFeature.h"
#include "editor/dialogs/PlaceDialogs.h"
#include "editor/resources/PlaceIds.h"
#include "editor/resources/PlotforgeIds.h"
#include "editor/shell/PlotforgeDoc.h"
#include "editor/shell/Worklist.h"
#include "game/city/CCityTileGrid.h"
#include "game/model/GameData.h"
#include "game/model/GameNationalMap.h"
#include "game/model/Scenario.h"
#include "platform/mfc/MfcFrame.h"
#include "platform/mfc/MfcSystem.h"

using namespace place_ids;

namespace {

// A stored file name without any extension is a layout's name.
std::string WithLayoutExtension(const std::string& name)
{
    // A dot anywhere counts as an extension: "harbor" becomes "harbor.lay", while "harbor.lay" and
    // "v1.2" come back unchanged. An empty name stays empty, meaning no layout.
    if (name.empty() || name.find('.') != std::string::npos)
        return name;
    return name + ".lay";
}

// Row of a browse button, or -1.
int CityBrowseRow(UINT id)
{
    // Undoes CityBrowseButton by trying each row. The message map sends a whole range of ids to
    // OnBrowse, so an id that belongs to no row must be told apart, and gets -1.
    for (int row = 0; row < kCityMapRows; ++row)
        if (CityBrowseButton(row) == id)
            return row;
    return -1;
}

// Names are compared exactly, case included, and the first of several equal names wins. Null
// entries are skipped and null means no match.
CityData* FirstCityNamed(const GameData& g, const std::string& name)
{
    for (CityData* c : g.Cities)
        if (c && c->Name == name)
            return c;
    return nullptr;
}

// Null covers both a missing map and a map of another kind. The dialog takes that null as the sign
// of a city-only scenario.
const CVectorMap* NationalMapOf(const GameData& g)
{
    const auto* national = dynamic_cast<const model::GameNationalMap*>(g.GetNationalMap());
    return national ? &national->Map() : nullptr;
}

}  // namespace

// Both note handlers end in OnNotesChange, so an edit to a note marks the dialog as modified
// whichever id it arrives under.
BEGIN_MESSAGE_MAP(CCityMapsDlg, CDialog)
    ON_CONTROL_RANGE(BN_CLICKED, 1055, 1103, &CCityMapsDlg::OnBrowse)
    ON_EN_CHANGE(1053, &CCityMapsDlg::OnNotesChange)
    ON_CONTROL_RANGE(EN_CHANGE, 1555, 1566, &CCityMapsDlg::OnNotesChangeOf)
    ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

CCityMapsDlg::CCityMapsDlg(CWnd* parent) : CPlaceDialogBase(plotforge_ids::kCityMapsDialog, parent) {}

CCityMapsDlg::~CCityMapsDlg() { m_boldFont.DeleteObject(); }

void CCityMapsDlg::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, kCityNameHeading, m_nameHeading);
    // Index row means the same city in the four control arrays; filling, browsing and OK rely on
    // that.
    for (int row = 0; row < kRows; ++row) {
        DDX_Control(dx, kCityNameBoxes[row], m_names[row]);
        DDX_Control(dx, CityFileBox(row), m_files[row]);
        DDX_Control(dx, CityBrowseButton(row), m_browse[row]);
        DDX_Control(dx, kCityNoteBoxes[row], m_notes[row]);
    }
    DDX_Control(dx, kCityFileHeading, m_fileHeading);
    DDX_Control(dx, kCityNotesHeading, m_notesHeading);
}

BOOL CCityMapsDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // Setting the text of an edit box sends EN_CHANGE. The flag keeps OnNotesChange from taking
    // the initial fill for a user's edit.
    m_bFilling = true;
    for (int row = 0; row < kRows; ++row) {
        // Rows start disabled and are enabled from the top as they are filled. OnOK stops at the
        // first disabled browse button, so the used rows must stay contiguous from row 0.
        m_browse[row].EnableWindow(FALSE);
        m_notes[row].EnableWindow(FALSE);
    }
    if (m_pGameData) {
        const GameData& g = *m_pGameData;
        // A bare stored name is shown as the layout it stands for; the model
        // takes the extension only at OK.
        auto shownPath = [&](const CityData& c) {
            const std::string name = WithLayoutExtension(c.mapfilename);
            return name.empty() ? std::string() : g.sScenPath + name;
        };
        if (const CVectorMap* map = NationalMapOf(g)) {
            int row = 0;
            int leftOut = 0;
            for (const InteractiveMapFeature* f : map->m_features) {
                // Features without a 3D map have no layout to choose, so they get no row.
                if (!f || !f->m_has3dMap)
                    continue;
                // The loop goes on past the last row just to count: with twelve rows, fourteen
                // such cities fill them all and leave leftOut at 2.
                if (row == kRows) {
                    ++leftOut;
                    continue;
                }
                m_names[row].SetWindowText(f->m_name);
                m_browse[row].EnableWindow(TRUE);
                m_notes[row].EnableWindow(TRUE);
                // A map feature without a matching city record still gets its name and enabled
                // controls, but OnOK finds no city for that row and skips it.
                if (const CityData* c = FirstCityNamed(g, f->m_name)) {
                    m_files[row].SetWindowText(shownPath(*c));
                    m_notes[row].SetWindowText(c->Description);
                }
                ++row;
            }
            if (leftOut > 0)
                MessageBox((std::to_string(leftOut) + " more cities than the twelve rows of this dialog are not shown.")
                               .c_str(),
                           "City Maps", MB_OK | MB_ICONEXCLAMATION);
        } else {
            // With no national map to fix the name, it can be edited here, and OnOK accepts a
            // rename only in this mode. Only the first city is shown.
            m_names[0].SetReadOnly(FALSE);
            m_browse[0].EnableWindow(TRUE);
            m_notes[0].EnableWindow(TRUE);
            const CityData* c = g.Cities.empty() ? nullptr : g.Cities.front();
            if (c) {
                m_names[0].SetWindowText(c->Name);
                // With no layout stored, the box shows just the folder. OnOK builds the same
                // string for its comparison, so the row still counts as unchanged.
                m_files[0].SetWindowText(g.sScenPath + WithLayoutExtension(c->mapfilename));
                m_notes[0].SetWindowText(c->Description);
            }
            m_nameHeading.SetWindowText(editor::EditorString(kIdsCityNameHeading));
        }
    }
    // Taken after the name heading may have been replaced, because OnCtlColor finds the headings
    // by their current text.
    m_boldCaptions = {m_nameHeading.GetWindowTextString(), m_fileHeading.GetWindowTextString(),
                      m_notesHeading.GetWindowTextString()};
    m_bFilling = false;
    return TRUE;
}

void CCityMapsDlg::OnNotesChange()
{
    if (!m_bFilling)
        m_bModified = true;
}

void CCityMapsDlg::OnNotesChangeOf(UINT) { OnNotesChange(); }

void CCityMapsDlg::OnBrowse(UINT id)
{
    const int row = CityBrowseRow(id);
    if (row >= 0)
        BrowseCityMap(row);
}

// Picks a layout file for one row and reads it at once, but changes only the dialog's own state:
// the grid waits in m_read and the path in the row's box until OnOK.
void CCityMapsDlg::BrowseCityMap(int row)
{
    if (row < 0 || row >= kRows)
        return;
    // The chooser opens where the scenario's layouts lie: the folder of the
    // layout chosen last, else the scenario's own folder; a scenario with
    // no folder yet starts from the current scenario folder.
    std::string initial = !m_chosenFolder.empty() ? m_chosenFolder
                          : m_pGameData           ? m_pGameData->sScenPath
                                                  : std::string();
    // The error_code form reports a missing folder as false instead of throwing.
    std::error_code missing;
    if (initial.empty() || !std::filesystem::is_directory(initial, missing))
        initial = m_pDoc ? m_pDoc->m_strCurScenarioDir : std::string();
    const std::string filter = editor::EditorString(kIdsCityMapFilter);
    CFileDialog dialog(TRUE, nullptr, nullptr, OFN_FILEMUSTEXIST | OFN_NOCHANGEDIR | OFN_HIDEREADONLY,
                       filter.c_str(), AfxGetMainWnd());
    // The structure stores a bare pointer, so initial has to outlive DoModal.
    dialog.m_ofn.lpstrInitialDir = initial.c_str();
    if (dialog.DoModal() != IDOK)
        return;
    const std::string chosen = dialog.GetPathName();
    if (chosen == m_files[row].GetWindowTextString())
        return;
    std::string folder, fileName;
    editor::SplitFilePath(chosen, folder, fileName);
    const std::string extension = std::filesystem::path(fileName).extension().string();
    // The extension is lowered before comparing, so Town.LAY is accepted.
    if (editor::LoweredCopy(extension) != ".lay") {
        editor::ShowEditorMessage(chosen + editor::EditorString(kIdsNotCityMap), kIdsCityMapBrowse);
        return;
    }
    // Read now: a file that is no layout leaves the row, the folder and the
    // document as they were.
    std::unique_ptr<CCityTileGrid> grid = LoadCityMap(chosen);
    if (!grid) {
        editor::ShowEditorMessage(chosen + " could not be read as a city map; the row keeps its layout.",
                                  kIdsCityMapBrowse);
        return;
    }
    m_read[row] = std::move(grid);
    m_files[row].SetWindowText(chosen);
    m_bModified = true;
    m_chosenFolder = folder;
    m_chosenPath = chosen;
}

std::unique_ptr<CCityTileGrid> CCityMapsDlg::LoadCityMap(const std::string& path)
{
    return editor::ReadCityLayout(path);
}

// Works in two passes. The first collects the changed layouts in grids and may still give up; the
// second renames, swaps grids, updates the worklist and stores notes, with no early return.
void CCityMapsDlg::OnOK()
{
    if (!m_pGameData) {
        CDialog::OnOK();
        return;
    }
    GameData& g = *m_pGameData;
    const bool national = NationalMapOf(g) != nullptr;
    // The game finds the city by its name.
    if (!national && !g.Cities.empty() && m_names[0].GetWindowTextString().empty()) {
        MessageBox("A city's name cannot be empty.", "City Maps", MB_ICONEXCLAMATION | MB_OK);
        m_names[0].SetFocus();
        return;
    }
    // National rows find their city by the name in the box; a city-only scenario uses its first
    // city whatever the box says, so a rename cannot lose it.
    auto cityOfRow = [&](int row) {
        return national ? FirstCityNamed(g, m_names[row].GetWindowTextString())
                        : (g.Cities.empty() ? nullptr : g.Cities.front());
    };
    // Every new layout is read before anything changes: one that cannot be
    // read (changed on disk since it was chosen) keeps the dialog open and
    // the document as it was.
    std::unique_ptr<CCityTileGrid> grids[kRows];
    for (int row = 0; row < kRows && m_browse[row].IsWindowEnabled(); ++row) {
        const CityData* city = cityOfRow(row);
        const std::string file = m_files[row].GetWindowTextString();
        // Skips rows whose path is the stored one: folder "maps/" and name "town" match
        // "maps/town.lay". This has to happen before sScenPath changes below, or unchanged rows
        // would look new.
        if (!city || file.empty() || file == g.sScenPath + WithLayoutExtension(city->mapfilename))
            continue;
        // The grid read while browsing is reused. If a later row fails, the moved grids are
        // dropped, and the next OK reads those files from disk again.
        grids[row] = m_read[row] ? std::move(m_read[row]) : LoadCityMap(file);
        if (!grids[row]) {
            editor::ShowEditorMessage(file + " could not be read as a city map; nothing was changed.",
                                      kIdsCityMapBrowse);
            return;
        }
    }
    BeginWaitCursor();
    // Covers cities without a row too, so bare names do not survive OK.
    for (CityData* c : g.Cities)
        if (c)
            c->mapfilename = WithLayoutExtension(c->mapfilename);
    // A layout chosen in another folder makes that folder the scenario's.
    if (!m_chosenFolder.empty()) {
        g.sScenPath = m_chosenFolder;
        if (m_pDoc)
            m_pDoc->RememberScenarioFolder(m_chosenPath);
    }
    editor::Worklist* list = m_pDoc ? &m_pDoc->WorklistEntries() : nullptr;
    for (int row = 0; row < kRows && m_browse[row].IsWindowEnabled(); ++row) {
        const std::string name = m_names[row].GetWindowTextString();
        const std::string file = m_files[row].GetWindowTextString();
        CityData* city = cityOfRow(row);
        if (!city)
            continue;
        if (!national && name != city->Name) {
            // The worklist entry and the loaded map are both found by the old name, so they are
            // updated before city->Name is overwritten. A warning is added under the new name only
            // if one existed under the old.
            if (list && list->RemoveEntryText(editor::CityLayoutText(city->Name)))
                editor::AddCityLayoutWarning(*list, name);
            if (m_pCityMaps && !m_pCityMaps->empty() && m_pCityMaps->front().city == city->Name)
                m_pCityMaps->front().city = name;
            city->Name = name;
            city->IMFname = name;
            m_bModified = true;
        }
        // Rows with an unchanged layout hold a null grid and go straight to the note.
        if (std::unique_ptr<CCityTileGrid> grid = std::move(grids[row])) {
            LoadedCityMap* loaded = nullptr;
            if (m_pCityMaps) {
                for (LoadedCityMap& m : *m_pCityMaps)
                    if (m.city == city->Name) {
                        loaded = &m;
                        break;
                    }
            }
            // The old warnings are removed with the help of the old grid, so this comes before
            // that grid is replaced.
            if (loaded && list) {
                editor::RemoveCityDemographicsWarnings(*list, city->Name, loaded->grid.get());
                editor::RemoveCityFeatureWarnings(*list, city->Name, loaded->grid.get());
            }
            if (list) {
                editor::AddCityDemographicsWarnings(*list, g, city->Name, grid.get());
                editor::AddCityFeatureWarnings(*list, g, city->Name, grid.get());
            }
            // Moving the grid empties the local pointer, so the new warnings are made first.
            // Without m_pCityMaps the grid is freed at the end of this block and only the file
            // name is kept.
            if (loaded)
                loaded->grid = std::move(grid);
            else if (m_pCityMaps)
                m_pCityMaps->push_back({city->Name, std::move(grid)});
            std::string folder, fileName;
            editor::SplitFilePath(file, folder, fileName);
            // Only the bare name is stored; the folder part lives in sScenPath.
            city->mapfilename = fileName;
        }
        city->Description = m_notes[row].GetWindowTextString();
    }
    EndWaitCursor();
    CDialog::OnOK();
}

HBRUSH CCityMapsDlg::OnCtlColor(CDC* dc, CWnd* control, UINT type)
{
    const HBRUSH brush = CDialog::OnCtlColor(dc, control, type);
    if (type != CTLCOLOR_STATIC || !dc || !control)
        return brush;
    const std::string text = control->GetWindowTextString();
    if (std::find(m_boldCaptions.begin(), m_boldCaptions.end(), text) == m_boldCaptions.end())
        return brush;
    // Built on first use from the dialog's own font, so only the weight differs. It is a member
    // because the control paints with it after this handler returns.
    if (!m_boldFont.GetSafeHandle()) {
        LOGFONT lf = mfc::DialogFont();
        if (CFont* own = GetFont())
            own->GetLogFont(&lf);
        lf.lfWeight = FW_BOLD;
        m_boldFont.CreateFontIndirect(&lf);
    }
    dc->SelectObject(&m_boldFont);
    return brush;
}
