/*
 * Shows the scenario's background text as a word-wrapped, scrolling page of the strategic
 * estimate. The page's maker is registered with the pane host, which can then create it by number.
 * CreateLayout takes the text from the scenario, or reads it from a file in the scenario's folder,
 * and sizes it to the scroll panel. ShowPage makes the page's panel the root and moves the control
 * pane's container under it; OnCommand passes link clicks to that control pane.
 */
#include "SE1A_Background.h"

#include <algorithm>
#include <vector>

#include "GameData.h"
#include "GameServices.h"
#include "InGameRoot.h"
#include "PaneHost.h"
#include "PanelLines.h"
#include "SEControlLayout.h"
#include "Scenario.h"
#include "StrategicEstimateView.h"
#include "ZQStream.h"
#include "gbuiAutoScrollPanel.h"
#include "gbuiBasicControl.h"
#include "platform/win32/Path.h"

namespace {

GamePane* MakeBackgroundPage(const PaneTableEntry&) { return new SE1A_Background(); }

// Initialised for its side effect: the maker is registered during static initialisation, so
// SetPaneMaker has to work that early.
const bool g_backgroundRegistered = [] {
    PaneHostScreen::SetPaneMaker(SE1A_Background::kPaneNumber, MakeBackgroundPage);
    return true;
}();

constexpr int32_t kBackgroundClickSound = 3;
// Each read takes at most 1,999 characters; a longer line comes in pieces.
constexpr int32_t kBackgroundReadChars = 2000;
// Room below the text in the scrolling panel.
constexpr float kBackgroundMargin = 0.02f;

}  // namespace

// Keeps a background that is already there and otherwise fills it from the file. The text is
// gathered locally and assigned at the end, so a false return leaves the scenario unchanged. An
// empty file returns true but is read again on the next call.
bool SE1A_Background::LoadBackground(Scenario& scenario, const std::string& scenarioFolder)
{
    if (!scenario.Background.empty())
        return true;
    // The folder comes from a saved game: it may not lead out of the data
    // folder.
    const std::string name = scenarioFolder + kBackgroundFile;
    if (!platform::PathResolver::IsContained(name))
        return false;
    const auto file = platform::PathResolver(GameData::GetDataRoot()).ResolveFile(name);
    ZQFileStream stream;
    if (!file || !stream.Open(file->string(), ZQSTREAM_TEXT, ZQSTREAM_READ))
        return false;
    std::string text;
    std::vector<char> buffer(kBackgroundReadChars);
    while (!stream.IsEof()) {
        // A read at the end leaves the buffer alone: start it empty.
        buffer[0] = '\0';
        // Carries the buffer's size in and the number of characters read out, so it is reset
        // before each read.
        int32_t length = kBackgroundReadChars;
        if (!stream.ReadLine(buffer.data(), &length) || length <= 0)
            break;
        text.append(buffer.data(), static_cast<size_t>(length));
    }
    scenario.Background = text;
    return true;
}

bool SE1A_Background::CreateLayout()
{
    (void)g_backgroundRegistered;
    GameData* game = GameData::GetCurrent();
    if (!GetStrategicEstimateView() || !game)
        return Show();
    LoadLayout(kLayout, nullptr, true);
    gbuiBasicControl* text = m_layout.GetControlById(kTextId);
    auto* scroll = dynamic_cast<gbuiAutoScrollPanel*>(m_layout.GetControlById(kScrollId));
    if (!text || !scroll)
        return Show();
    // When there is no scenario or its file cannot be read, the control keeps the text it already
    // has, and the sizing below still runs.
    if (game->pScenario && LoadBackground(*game->pScenario, game->sScenPath))
        text->SetText(game->pScenario->Background.c_str());
    // Wrapped inside the panel with the text's inset on both sides; its box
    // the panel's width and the text's height below its inset.
    text->SetWordWrapWidth(BoxWrapWidth(*text, scroll->m_w));
    // Measured after the text and wrap width are set, since the height depends on both.
    float w = 0.0f, h = 0.0f;
    text->GetTextExtent(w, h);
    const NiPointer<gbuiString2D> drawn = text->GetTextDrawable();
    // A negative offset counts as zero, so the box is never shorter than the text: a height of 3.0
    // with an offset of 0.1 gives 3.1, with -0.1 it stays 3.0.
    text->SetSize(scroll->m_w, h + (drawn ? std::max(drawn->m_position.y, 0.0f) : 0.0f));
    scroll->SetContentSize(h + kBackgroundMargin, true);
    return Show();
}

void SE1A_Background::ShowPage()
{
    PaneHostScreen* host = CurrentPaneHost();
    if (host) {
        // Done before the checks below, so it happens even when they end the call early.
        for (int32_t number : {1, 27, 3, 2, 5})
            host->ShowPane(false, number);
    }
    gbuiBasicControl* panel = m_layout.GetControlById(kPanelId);
    if (!GetStrategicEstimateView() || !panel)
        return;
    m_layout.SetRootControl(panel);
    panel->SetParent(nullptr);
    panel->Show(false);
    GamePane* control = host ? host->GetPaneByNumber(SEControlLayout::kPaneNumber) : nullptr;
    // The container is moved, not copied: it hangs under the panel that took it last, so the page
    // has to claim it each time it is shown.
    if (gbuiBasicControl* container = control ? control->GetLayout().GetControlById(SEControlLayout::kContainerId) : nullptr)
        container->SetParent(panel);
}

// Without the view or the control pane the event is left unhandled and no sound plays. Otherwise
// it returns true, even for a control that is not one of the three links.
bool SE1A_Background::OnCommand(const gbuiEvent& event)
{
    PaneHostScreen* host = CurrentPaneHost();
    auto* control =
        dynamic_cast<SEControlLayout*>(host ? host->GetPaneByNumber(SEControlLayout::kPaneNumber) : nullptr);
    if (!GetStrategicEstimateView() || !control)
        return false;
    if (event.m_code == 1) {
        if (GameServices* services = GetGameServices())
            services->PlaySoundKey(kBackgroundClickSound);
    }
    // The section is chosen by control id alone; the event code decides only the sound.
    switch (event.m_controlId) {
    case kVictoryLinkId: control->ShowSection(2, 0); break;
    case kManifestoLinkId: control->ShowSection(1, 4); break;
    case kDemographicsLinkId: control->ShowSection(0, 1); break;
    default: break;
    }
    return true;
}
