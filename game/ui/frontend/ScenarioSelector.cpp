/*
 * Finds the scenarios that can be played, shows the selected one and starts it at the chosen
 * difficulty. CreateLayout prepares the slider, has ReadScenarios fill m_headers and m_paths in
 * step, adds one list row per header and calls ShowDetails. A row's index is therefore also the
 * index into both vectors, and sorting one of the three alone would start the wrong scenario. From
 * then on OnCommand drives the pane: a new selection refreshes the details, the slider relabels
 * its thumb, and Start or a press in the list goes through StartSelected to the loading screen.
 */
#include "ScenarioSelector.h"

#include "AssetFolderTable.h"
#include "ControlStates.h"
#include "EngineFiles.h"
#include "GameApp.h"
#include "GameData.h"
#include "GameDataFile.h"
#include "GameServices.h"
#include "LoadingScreen.h"
#include "NiTexture.h"
#include "SoundAssetList.h"
#include "gbuiAutoScrollPanel.h"
#include "gbuiScrollablePanel.h"
#include "gbuiBasicControl.h"
#include "gbuiString2D.h"
#include "gbuiScreenMetrics.h"
#include "gbuiGlyph2D.h"
#include "gbuiLib.h"
#include "gbuiManagers.h"
#include "gbuiScrollableListOfStrings.h"
#include "gbuiScrollbar.h"
#include "platform/win32/FileSearch.h"

namespace {

constexpr int32_t kEventPressed = 1;
constexpr int32_t kEventDoubleClick = 4;
constexpr int32_t kEventSelectionChanged = 25;

// The first name matching the pattern; empty when none does.
std::string FirstMatch(const std::string& pattern)
{
    // Only the bare file name comes back, so the caller has to put the folder in front again. With
    // several matches the file system's order decides which one is taken.
    WIN32_FIND_DATAA found{};
    HANDLE search = FindFirstFileA(pattern.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return std::string();
    FindClose(search);
    return found.cFileName;
}

}  // namespace

// The argument is the slider's whole value, one below the difficulty StartSelected passes on:
// "Normal" is 2 here and 3 there.
const char* ScenarioSelectorPane::DifficultyText(int32_t whole)
{
    static const char* const kTexts[] = {"Very Easy", "Easy", "Normal", "Hard", "Brutal"};
    if (whole < 0 || whole > 4)
        return nullptr;
    return kTexts[whole];
}

ScenarioSelectorPane::ScenarioSelectorPane() = default;

ScenarioSelectorPane::~ScenarioSelectorPane()
{
    // The pane's own reference goes before the manager is told to release the path. A pane
    // destroyed after the library skips both the manager and the layout.
    m_spPicture = nullptr;
    if (gbuiLib::Exists()) {
        if (!m_picturePath.empty())
            gbuiLib::Get()->GetTextureManager()->ReleaseTexture(m_picturePath.c_str());
        m_layout.Clear();
    }
}

bool ScenarioSelectorPane::CreateLayout()
{
    LoadLayout(kLayout, kTextTable, true);
    auto* list = dynamic_cast<gbuiScrollableListOfStrings*>(m_layout.GetControlById(kListId));
    m_pkStart = m_layout.GetControlById(kStartId);
    m_pkSlider = m_layout.GetControlById(kSliderId);
    if (list && GameData::GetCurrent()) {
        RaiseListEventsUnderItsId(list, {kEventDoubleClick, kEventPressed, kEventSelectionChanged});
        list->RemoveAllStrings();
        if (auto* slider = dynamic_cast<gbuiScrollbar*>(m_pkSlider)) {
            // Steps of 1 keep the value whole, so the casts to int elsewhere lose nothing. The
            // start value 2 must agree with the text given to the thumb, since OnCommand relabels
            // it only on an event.
            slider->SetRange(0.0f, 5.0f, true);
            slider->SetStepSize(1.0f);
            slider->SetForceValueToSteps(true, true);
            slider->SetThumbStyle(m_layout.FindStyleById(kThumbStyleId), 0.01875f, 0.033333335f);
            slider->SetThumbLength(0.01875f);
            slider->SetValue(2.0f, true);
            if (slider->GetThumb())
                slider->GetThumb()->SetText(DifficultyText(2));
        }
        ReadScenarios();
        // Rows go in by header order, which is what lets ShowDetails use the selected row as an
        // index into m_headers.
        for (const auto& header : m_headers)
            list->AddString(header->m_sTitle.c_str());
        // The first row chosen quietly: opening plays no click.
        if (!m_headers.empty())
            SelectListRowQuietly(*list, 0);
    }
    if (gbuiBasicControl* root = m_layout.GetRootControl())
        root->Show(false);
    if (list && list->GetVerticalScrollbar() && list->GetVerticalScrollbar()->GetThumb())
        list->GetVerticalScrollbar()->GetThumb()->SetFocus();
    // The quiet selection above does not go through OnCommand, so the first entry's details are
    // fetched here. With no scenario this call greys Start and gives the reason.
    ShowDetails();
    return Show();
}

// Every folder under "Scenarios" with a scenario file (".scn" first) or a
// "Scenario.csv" whose header reads; others are skipped.
void ScenarioSelectorPane::ReadScenarios()
{
    AssetFolderTable& folders = AssetFolderTable::Instance();
    // The folder table is shared, so the pushed folder is popped again at once; the path has to be
    // read between the two calls.
    folders.Push(kAssetScenarios);
    const std::string folder = folders.GetCurrentPath();
    folders.Pop(1);
    WIN32_FIND_DATAA found{};
    HANDLE search = FindFirstFileA((folder + "*.*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return;
    // FindFirstFileA has already delivered the first entry, hence the test at the end. A continue
    // in this loop jumps to that test and so still moves on to the next entry.
    do {
        const std::string name = found.cFileName;
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || name == "." || name == "..")
            continue;
        const std::string sub = folder + name + "\\";
        auto header = std::make_unique<GameDataHeader>();
        std::string path;
        const std::string compiled = FirstMatch(sub + "*.scn");
        // The saved-game reader takes a real path.
        const auto real = compiled.empty() ? std::nullopt : ResolveEngineFile((sub + compiled).c_str(), 0);
        // ReadFromFile answers non-zero on success. A ".scn" that is absent, does not resolve or
        // does not read falls through to "Scenario.csv", and path stays empty only when that fails
        // too.
        if (real && header->ReadFromFile(real->string()) != 0)
            path = sub + compiled;
        else if (header->ReadFromFile(folder + name + "\\Scenario.csv") != 0)
            path = sub + "Scenario.csv";
        if (path.empty())
            continue;
        // The path keeps its trailing backslash, because ShowDetails appends the picture's name to
        // it directly.
        header->m_sScenarioPath = sub;
        m_paths.push_back(path);
        m_headers.push_back(std::move(header));
    } while (FindNextFileA(search, &found));
    FindClose(search);
}

void ScenarioSelectorPane::HideAndDelete()
{
    // With the headers gone StartSelected finds no valid index and answers false, even though
    // m_selected and m_paths keep their contents.
    m_headers.clear();
    GamePane::HideAndDelete();
}

void ScenarioSelectorPane::ShowDetails()
{
    if (auto* list = dynamic_cast<gbuiScrollableListOfStrings*>(m_layout.GetControlById(kListId))) {
        // An index of -1 passes this test as well, so losing the selection in the list also clears
        // m_selected. An index past the last row is ignored.
        const int32_t index = list->GetSelectedIndex();
        if (index != m_selected && index < list->GetStringCount())
            m_selected = index;
    }
    // The previous picture is let go before m_picturePath changes, since that path is the key it
    // is released by.
    m_spPicture = nullptr;
    if (!m_picturePath.empty() && gbuiLib::Exists())
        gbuiLib::Get()->GetTextureManager()->ReleaseTexture(m_picturePath.c_str());
    m_picturePath.clear();
    std::string description;
    // The range check covers both -1 and an empty header list; everything below that reads the
    // header depends on it.
    const bool chosen = m_selected >= 0 && static_cast<size_t>(m_selected) < m_headers.size();
    SetControlEnabledSaying(m_pkStart, chosen, m_headers.empty() ? kNoScenarios : kChooseAScenario);
    if (chosen) {
        const GameDataHeader& header = *m_headers[static_cast<size_t>(m_selected)];
        description = header.m_sDescription;
        m_picturePath = header.m_sScenarioPath + kPictureName;
    }
    if (gbuiBasicControl* text = m_layout.GetControlById(kDescriptionId)) {
        auto* panel = dynamic_cast<gbuiAutoScrollPanel*>(m_layout.GetControlById(kDescriptionPanelId));
        // The layout's width, left of the panel's scroll bar.
        const float width = text->m_w;
        text->SetText(description.c_str());
        float w = 0.0f;
        float h = 0.0f;
        text->GetTextExtent(w, h);
        // Pixel text in a box sized in screen shares: the box and the
        // panel's content take the text's height as a share.
        const NiPointer<gbuiString2D> drawn = text->GetTextDrawable();
        // Example: a text 150 pixels high on a screen 600 high becomes 0.25, and the panel's
        // content 0.27 with the margin added below. Text already measured relatively is not
        // divided a second time.
        if (drawn && !drawn->IsRelative() && (text->m_flags & GBUI_CTRL_SCALED))
            h /= gbuiScreenMetrics::Get()->height;
        text->SetSize(width, h);
        if (panel) {
            panel->SetContentSize(h + 0.02f, true);
            // Back to the top, or a new description would open at the scroll position left by the
            // one before.
            panel->SetScrollPosition(0.0f, 0.0f, true, false);
        }
    }
    gbuiBasicControl* picture = m_layout.GetControlById(kPictureId);
    if (picture && !m_picturePath.empty()) {
        m_spPicture = gbuiLib::Get()->GetTexture(m_picturePath.c_str());
        if (NiPointer<gbuiGlyph2D> glyph = picture->GetGlyph()) {
            glyph->SetTexture(m_spPicture);
            // The picture keeps its size where the description below leaves
            // it room (at 800 x 600 and up); on a smaller screen it is drawn
            // smaller, whole, above the description rather than under it.
            const float scale = PictureScale(*picture);
            // Both axes take the same factor, so the picture keeps its proportions. The clip
            // rectangle has to shrink with them: at 0.75 it is 170.25 by 129 pixels.
            glyph->m_scaleX = scale;
            glyph->m_scaleY = scale;
            glyph->m_dirty = 1;
            glyph->UpdateGeometry();
            picture->ApplyClipToDrawable(glyph,
                                         ScreenRect(0.0f, kPictureWidth * scale, 0.0f, kPictureHeight * scale));
        }
    }
}

float ScenarioSelectorPane::PictureScale(const gbuiBasicControl& picture)
{
    const gbuiBasicControl* panel = m_layout.GetControlById(kDescriptionPanelId);
    if (!panel)
        return 1.0f;
    // Only the two vertical positions matter; x and z are there because GetScreenPosition fills
    // them, and the second call overwrites them.
    float x = 0.0f, top = 0.0f, z = 0.0f, panelTop = 0.0f;
    picture.GetScreenPosition(x, top, z);
    panel->GetScreenPosition(x, panelTop, z);
    const float room = panelTop - top;
    // Less than a pixel over the panel's edge covers nothing of it.
    if (!(room > 0.0f) || room >= kPictureHeight - 1.0f)
        return 1.0f;
    return room / kPictureHeight;
}

bool ScenarioSelectorPane::StartSelected()
{
    if (m_selected < 0 || static_cast<size_t>(m_selected) >= m_headers.size())
        return false;
    const float value = m_pkSlider ? static_cast<gbuiProgressBar*>(m_pkSlider)->GetValue() : 2.0f;
    // The slider counts from 0 and the difficulty from 1: 2.0 gives 3 and 4.0 gives 5. The limits
    // below hold the result to 1 to 5, so the slider's end value 5.0 also gives 5.
    int32_t difficulty = static_cast<int32_t>(value) + 1;
    if (difficulty > 4)
        difficulty = 5;
    if (difficulty <= 1)
        difficulty = 1;
    const size_t i = static_cast<size_t>(m_selected);
    return LoadingScreen::StartLoading(m_paths[i], difficulty, m_headers[i]->GetLoadingStepCount());
}

bool ScenarioSelectorPane::OnCommand(const gbuiEvent& event)
{
    GameApp* app = GameApp::Get();
    if (event.m_code == kEventPressed && app && app->m_soundList)
        app->m_soundList->PlaySound(SoundAssetList::KEY_CLICK, 1, 0.0f);
    switch (event.m_controlId) {
    case kListId:
        if (event.m_code == kEventSelectionChanged) {
            if (app && app->m_soundList)
                app->m_soundList->PlaySound(SoundAssetList::KEY_CLICK, 1, 0.0f);
            ShowDetails();
            return true;
        }
        // A press in the list acts like Start. If loading cannot start, the case runs on into the
        // slider's, which merely writes the current difficulty on the thumb again.
        if (event.m_code == kEventPressed && StartSelected())
            return false;
        [[fallthrough]];
    case kSliderId:
        if (auto* slider = dynamic_cast<gbuiScrollbar*>(m_pkSlider)) {
            const char* text = DifficultyText(static_cast<int32_t>(slider->GetValue()));
            // A value without a text leaves the thumb's label as it was.
            if (text && slider->GetThumb())
                slider->GetThumb()->SetText(text);
        }
        return true;
    case kBackId:
        if (event.m_code == kEventPressed) {
            if (GameServices* services = GetGameServices()) {
                services->ReturnToMainMenu();
                return false;
            }
        }
        return true;
    case kStartId:
        // The answer is turned round: a started load returns false to end event handling here, a
        // failed one returns true and the pane carries on.
        if (event.m_code == kEventPressed)
            return !StartSelected();
        return true;
    default: return true;
    }
}
