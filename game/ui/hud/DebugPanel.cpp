/*
 * Mirrors the game's debug log in a list and lets four buttons flip the model's logging switches.
 * DebugSwitch ties a button id to its bool in GameData, so CreateLayout and OnCommand both reach
 * the switches through it and ShowDebugSwitch draws the result. The panel keeps no copy of the
 * switches or the log; the current GameData holds both, and Update copies over the log lines the
 * list has yet to show.
 */
#include "DebugPanel.h"

#include "GameApp.h"
#include "GameData.h"
#include "PaneHost.h"
#include "SoundAssetList.h"
#include "gbuiBasicControl.h"
#include "gbuiScrollableListOfStrings.h"

namespace {

// The model's switch behind a button; null for other controls.
bool* DebugSwitch(GameData& game, int32_t buttonId)
{
    switch (buttonId) {
    case 184: return &game.bLogTacticRolls;
    case 185: return &game.bLogTacticResults;
    case 186: return &game.bLogSupportChanges;
    case 187: return &game.bLogPolicyChanges;
    default: return nullptr;
    }
}

// A button shows its switch: pressed while on.
void ShowDebugSwitch(gbuiBasicControl& button, bool on)
{
    const uint32_t pressed = 0x8;
    // Only the pressed bit changes; the button's other state bits are kept.
    button.SetState(on ? (button.m_state | pressed) : (button.m_state & ~pressed), false);
}

GamePane* MakeDebugPanel(const PaneTableEntry&) { return new DebugPanel(); }

// The pane factory builds the real panel.
const bool g_debugPanelRegistered = [] {
    PaneHostScreen::SetPaneMaker(DebugPanel::kPaneNumber, MakeDebugPanel);
    return true;
}();

}  // namespace


bool DebugPanel::CreateLayout()
{
    (void)g_debugPanelRegistered;
    if (!LoadLayout(kLayout, nullptr, true))
        return false;
    if (gbuiBasicControl* root = m_layout.GetRootControl()) {
        root->SetPositionXYZ(25.0f, 25.0f, 0.0f, false);
        root->Show(false);
    }
    // The list starts empty because Update takes its row count as the index of the next log line
    // to copy.
    if (auto* list = dynamic_cast<gbuiScrollableListOfStrings*>(m_layout.GetControlById(kListId)))
        list->RemoveAllStrings();
    const char* names[] = {"Rolls", "Results", "Support", "Policy"};
    GameData* game = GameData::GetCurrent();
    // The button ids run without a gap, so id minus the first id picks the label: 186 gives
    // names[2], "Support".
    for (int32_t id = kFirstButtonId; id <= kLastButtonId; ++id) {
        gbuiBasicControl* button = m_layout.GetControlById(id);
        if (!button)
            continue;
        button->SetText(names[id - kFirstButtonId]);
        // Each button shows its switch from the start (a saved game may hold
        // some off).
        if (const bool* on = game ? DebugSwitch(*game, id) : nullptr)
            ShowDebugSwitch(*button, *on);
    }
    return Show();
}

bool DebugPanel::OnCommand(const gbuiEvent& event)
{
    GameApp* app = GameApp::Get();
    if (event.m_code == 1 && app && app->m_soundList)
        app->m_soundList->PlaySound(SoundAssetList::KEY_CLICK, 1, 0.0f);
    GameData* game = GameData::GetCurrent();
    bool* on = game ? DebugSwitch(*game, event.m_controlId) : nullptr;
    // Null for a control that is no switch, and also when there is no game; the event then changes
    // nothing.
    if (!on)
        return true;
    *on = !*on;
    if (gbuiBasicControl* button = m_layout.GetControlById(event.m_controlId))
        ShowDebugSwitch(*button, *on);
    return true;
}

void DebugPanel::Update()
{
    auto* list = dynamic_cast<gbuiScrollableListOfStrings*>(m_layout.GetControlById(kListId));
    GameData* game = GameData::GetCurrent();
    if (!m_layout.IsShown() || !list || !game)
        return;
    const size_t lines = game->LogLines.size();
    if (lines > static_cast<size_t>(list->GetStringCount())) {
        for (size_t i = static_cast<size_t>(list->GetStringCount()); i < lines; ++i)
            list->AddString(game->LogLines[i].c_str());
    }
    const float rowHeight = list->GetItemHeight() + list->GetVerticalSpacing();
    // Fewer rows than the list shows would scroll above the first: stay at
    // the top.
    const float top = static_cast<float>(list->GetStringCount() - kVisibleRows) * rowHeight;
    // With 10 rows, 7 of them visible, the list scrolls down by 3 row heights; with 5 rows the
    // result is negative and 0 is used.
    list->SetScrollPosition(0.0f, top > 0.0f ? top : 0.0f, true, false);
}
