/*
 * Asks whether to save before a running game is left, and carries out the answer. Open builds the
 * layout at its first call, stores the window and shows the prompt; Update then handles the queued
 * events and refreshes the backdrop. m_bCloseWindow picks the way out: destroying the stored
 * window, or returning to the main menu through the game services. Saving first is handed to the
 * pane host's save pop-up, which is told what to do once the save is made.
 */
#include "ExitPrompt.h"

#include "FrameEnd.h"
#include "GameData.h"
#include "GameServices.h"
#include "PaneHost.h"
#include "SavePopups.h"
#include "ScreenPart.h"
#include "gbuiBasicControl.h"
#include "gbuiLib.h"
#include "platform/win32/Window.h"

namespace {
constexpr int32_t kExitClickSound = 3;

IClosePrompt* MakeScreenExitPrompt() { return new ExitPrompt(true); }

// Every screen asks before its window closes.
const bool g_exitPromptInstalled = [] {
    // Runs while the program's statics are initialised, so the maker is registered without a
    // set-up call.
    SetClosePromptMaker(MakeScreenExitPrompt);
    return true;
}();
}  // namespace

ExitPrompt::~ExitPrompt()
{
    (void)g_exitPromptInstalled;
    // A prompt still shown leaves the toolkit's list of partitions first.
    if (gbuiLib::Exists() && IsShown())
        Hide();
    Clear();
}

bool ExitPrompt::LoadLayout(const char* file, const char* textTableFile, bool show)
{
    return LoadGameLayout(*this, file, textTableFile, show, true);
}

bool ExitPrompt::Initialize()
{
    // Set before the layout is loaded: Open calls Initialize only while this is false, so a layout
    // that failed to load is not tried again at each showing.
    m_bCreated = true;
    LoadLayout(kLayout, nullptr, true);
    AddBackdrop();
    gbuiBasicControl* root = GetRootControl();
    if (!root)
        return true;
    if (gbuiBasicControl* box = GetControlById(kBoxId)) {
        box->SetParent(root);
        // Centres the box across the width: a box 0.4 wide gets x = (1 - 0.4) * 0.5 = 0.3, which
        // leaves 0.3 on either side.
        box->SetPosition((1.0f - box->m_w) * 0.5f, 0.0325f, false);
        root->Show(false);
    }
    const struct {
        int32_t id;
        const char* label;
    } kLabels[] = {{kSaveFirstId, "Save first"}, {kCancelId, "Cancel"}, {kLeaveId, "Leave without saving"},
                     {kQuestionId, "Save the game before leaving?"}};
    for (const auto& entry : kLabels) {
        if (gbuiBasicControl* button = GetControlById(entry.id))
            button->SetText(entry.label);
    }
    root->Hide(false);
    return true;
}

void ExitPrompt::AddBackdrop() { AddPopupBackdrop(*this); }

void ExitPrompt::UpdateBackdrop() { UpdatePopupBackdrop(*this); }

void ExitPrompt::Show()
{
    gbuiGUIPartition::Show();
    GameData* game = GameData::GetCurrent();
    if ((!game || !game->pScenario) && m_hWindow)
        DestroyWindow(m_hWindow);
}

void ExitPrompt::Open(HWND window)
{
    if (!m_bCreated)
        Initialize();
    // Must be stored before Show, which destroys this window at once when no scenario is loaded.
    // With a null window the prompt simply stays up.
    m_hWindow = window;
    Show();
    if (gbuiBasicControl* root = GetRootControl())
        root->Show(false);
}

void ExitPrompt::Close()
{
    // Drops the events still queued, so that none is acted on at the next showing. OnEvents walks
    // this same queue, which is why its handlers return after calling Close.
    GetEventQueue().Clear();
    Hide();
    if (gbuiBasicControl* root = GetRootControl())
        root->Hide(false);
}

bool ExitPrompt::PressCancelInFront(const gbuiBasicControl* front)
{
    // Before the first Open there is no layout to ask, so the root counts as missing and nothing
    // is pressed.
    gbuiBasicControl* root = m_bCreated ? GetRootControl() : nullptr;
    if (!root || root != front || root->IsHiddenInTree())
        return false;
    gbuiBasicControl* cancel = GetControlById(kCancelId);
    if (!cancel || cancel->IsHiddenInTree() || cancel->IsOutOfPlay())
        return false;
    cancel->OnDefaultAction();
    return true;
}

void ExitPrompt::Update()
{
    OnEvents();
    UpdateBackdrop();
}

void ExitPrompt::OnEvents()
{
    gbuiEventQueue& queue = GetEventQueue();
    for (int32_t i = 0; i < queue.GetCount(); ++i) {
        const gbuiEvent event = queue.GetEvent(i);
        GameServices* services = GetGameServices();
        if (event.m_code == 1 && services)
            services->PlaySoundKey(kExitClickSound);
        switch (event.m_controlId) {
        case kSaveFirstId: {
            Close();
            PaneHostScreen* host = PaneHostScreen::GetCurrent();
            // Without a pane host there is nothing to save with: as cancel.
            if (!host)
                return;
            // The follow-up is set before the pane is shown. When the pane is not the expected
            // pop-up, the follow-up is skipped but the pane is still requested.
            if (auto* save = dynamic_cast<LayoutPopupSaveGame*>(host->GetPaneByNumber(kSavePopupPane))) {
                if (m_bCloseWindow)
                    save->SetCloseWindowAfterSave(m_hWindow);
                else
                    save->SetReturnToMenuAfterSave();
            }
            host->ShowPane(true, kSavePopupPane);
            return;
        }
        case kCancelId:
            Close();
            return;
        case kLeaveId:
            if (!m_bCloseWindow) {
                Close();
                // The game's screen owns this prompt: it goes at the frame's
                // end, after this handler and the backdrop's update.
                DispatchScope switching;
                if (services)
                    services->ReturnToMainMenu();
                return;
            }
            if (m_hWindow)
                DestroyWindow(m_hWindow);
            break;
        default:
            break;
        }
    }
}
