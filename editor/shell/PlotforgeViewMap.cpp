// The main form's national map choice and city-only mode.
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <memory>
#include <string>

#include "Code/Common/NationalMap/CVectorMap.h"
#include "Code/Common/NationalMap/InteractiveMapFeature.h"
#include "editor/resources/PlotforgeIds.h"
#include "editor/shell/PlotforgeView.h"
#include "game/model/GameData.h"
#include "game/model/GameNationalMap.h"
#include "game/model/Scenario.h"
#include "platform/mfc/MfcSystem.h"

using namespace plotforge_ids;

namespace {

// Moves the scenario between a national map read from a file and a single city without one. Both
// handlers change the model's cities, the document's CityOnlyForm, the enabled controls and the
// worklist's map entries together, so a change to one usually needs its counterpart in the others.
// Loading a national map disables the city-only box, and entering city-only mode disables the
// browse button, so neither starts on top of the other. Where cities are deleted, the targets of
// the tactic under construction are cleared first.
constexpr UINT kIdsNotNationalMap = 3094;
constexpr UINT kIdsNationalMapBrowse = 3096;
constexpr const char* kTheCity = "TheCity";

}  // namespace

void CPlotforgeView::OnBrowseNationalMap()
{
    CPlotforgeDoc* doc = GetDocument();
    if (!doc || !m_pGameData)
        return;
    GameData& g = *m_pGameData;
    // The dialog structure receives only a pointer to this text, so the string has to outlive
    // DoModal.
    const std::string initial = doc->m_strCurScenarioDir;
    CFileDialog dialog(TRUE, "*.ntl", nullptr, OFN_HIDEREADONLY | OFN_NOCHANGEDIR | OFN_FILEMUSTEXIST,
                       "National Map Files (*.ntl)|*.ntl||", this);
    dialog.m_ofn.lpstrInitialDir = initial.c_str();
    if (dialog.DoModal() != IDOK)
        return;
    const std::string chosen = dialog.GetPathName();
    std::string folder, fileName;
    editor::SplitFilePath(chosen, folder, fileName);
    const std::string extension = std::filesystem::path(fileName).extension().string();
    // The dialog's filter does not stop the user from typing another file name, so the extension
    // is checked again. Case is ignored: "Land.NTL" passes.
    if (editor::LoweredCopy(extension) != ".ntl") {
        editor::ShowEditorMessage(chosen + editor::EditorString(kIdsNotNationalMap), kIdsNationalMapBrowse);
        return;
    }
    // Picking the map already in use leaves the cities and the modified state alone. The texts are
    // compared exactly, so another spelling of the same path counts as a new map.
    if (!g.MapFile.empty() && chosen == g.sScenPath + g.MapFile)
        return;

    // The new map is read before anything changes: a file that is no
    // national map leaves the scenario as it was.
    auto national = std::make_unique<model::GameNationalMap>();
    if (!national->Map().LoadFile(chosen)) {
        editor::ShowEditorMessage(chosen + " could not be read as a national map.", kIdsNationalMapBrowse);
        return;
    }

    MarkModified();
    m_mapPath.SetWindowText(chosen);
    editor::Worklist& list = doc->WorklistEntries();
    // Has to come before the new map's warnings are added below, or those would be removed as
    // well.
    editor::RemoveMapWarnings(list);
    // Ownership passes to the model here and the local pointer becomes null, which is why the map
    // is fetched from the model again further down.
    g.SetNationalMap(national.release());
    doc->RememberScenarioFolder(chosen);

    CityOnlyForm& form = doc->EditForm();
    form.checked = false;
    form.checkEnabled = false;
    form.groupEnabled = false;
    form.countryEnabled = false;
    m_cityOnly.EnableWindow(FALSE);
    m_cityOnlyGroup.EnableWindow(FALSE);
    m_countryName.EnableWindow(FALSE);
    m_countryLabel.EnableWindow(FALSE);
    g.MapFile = fileName;
    GetDlgItem(kDemographicsButton)->EnableWindow(TRUE);
    GetDlgItem(kMapFeaturesButton)->EnableWindow(TRUE);
    m_cityMapsButton.EnableWindow(TRUE);
    g.sScenPath = folder;

    const auto* map = dynamic_cast<const model::GameNationalMap*>(g.GetNationalMap());
    editor::AddRegionDemographicsWarnings(list, g, &map->Map());
    editor::AddMapFeatureWarnings(list, g, &map->Map());

    g.TacticUnderConstruction.ClearTargets();
    for (CityData* city : g.Cities) {
        if (!city)
            continue;
        // Uses the city's name, so it must run before the delete.
        doc->RemoveCityMap(city->Name);
        delete city;
    }
    g.Cities.clear();
    for (const InteractiveMapFeature* f : map->Map().m_features) {
        if (!f || !f->m_has3dMap)
            continue;
        auto* city = new CityData();
        // The identifier and the name tie the new city to its map feature; both name fields start
        // out the same.
        city->m_uniqueIMFID = f->m_uniqueID;
        city->Name = f->m_name;
        city->IMFname = f->m_name;
        g.Cities.push_back(city);
        editor::AddCityLayoutWarning(list, f->m_name);
    }
    UpdateCityCount();
}

// The box has already changed when this runs, so a checked box means the mode is being entered and
// a cleared one that it is being left.
void CPlotforgeView::OnCityOnlyMode()
{
    CPlotforgeDoc* doc = GetDocument();
    if (!doc || !m_pGameData)
        return;
    GameData& g = *m_pGameData;
    CityOnlyForm& form = doc->EditForm();
    if (m_cityOnly.GetCheck() == BST_CHECKED) {
        form.checked = true;
        form.countryEnabled = true;
        m_browseMap.EnableWindow(FALSE);
        GetDlgItem(kDemographicsButton)->EnableWindow(TRUE);
        GetDlgItem(kMapFeaturesButton)->EnableWindow(TRUE);
        m_cityMapsButton.EnableWindow(TRUE);
        auto* city = new CityData();
        city->Name = kTheCity;
        city->IMFname = kTheCity;
        // The list owns the city through a raw pointer; leaving the mode or loading a national map
        // deletes it.
        g.Cities.push_back(city);
        MarkModified();
        editor::AddCityLayoutWarning(doc->WorklistEntries(), kTheCity);
        m_countryName.EnableWindow(TRUE);
        m_countryLabel.EnableWindow(TRUE);
    } else {
        const std::string name = !g.Cities.empty() && g.Cities.front() ? g.Cities.front()->Name : std::string();
        const std::string question = "Do you really want to delete your city: " + name + " ?";
        if (MessageBox(question.c_str(), "Leaving City Only Mode", MB_YESNO | MB_ICONQUESTION) != IDYES) {
            // The click has already cleared the box, so a refusal must set it again. SetCheck
            // sends no click notification, so the handler is not entered a second time.
            m_cityOnly.SetCheck(BST_CHECKED);
            UpdateCityCount();
            return;
        }
        form.checked = false;
        form.countryEnabled = false;
        g.TacticUnderConstruction.ClearTargets();
        for (CityData* city : g.Cities)
            delete city;
        g.Cities.clear();
        doc->ClearCityMaps();
        m_browseMap.EnableWindow(TRUE);
        GetDlgItem(kDemographicsButton)->EnableWindow(FALSE);
        GetDlgItem(kMapFeaturesButton)->EnableWindow(FALSE);
        m_cityMapsButton.EnableWindow(FALSE);
        MarkModified();
        // Only the map's entries go: the kept custom-policy entries and the
        // other checks stay with the scenario.
        editor::RemoveMapWarnings(doc->WorklistEntries());
        // Setting the text of an edit box sends a change notification, and the flag marks that
        // change as the form's own. The earlier value is put back rather than false, so a fill
        // already under way stays marked.
        const bool filling = m_bFilling;
        m_bFilling = true;
        m_countryName.SetWindowText("");
        m_bFilling = filling;
        m_countryName.EnableWindow(FALSE);
        g.CountryName.clear();
        m_countryLabel.EnableWindow(FALSE);
    }
    // Comes last because, without a national map, the count depends on both the check box and the
    // city list.
    UpdateCityCount();
}
