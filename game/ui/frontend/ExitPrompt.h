// The exit prompt: before a running game is left, save first, leave at once
// or stay. The screens' prompt ends the program when the player leaves; the
// in-game menu's returns to the main menu. A layout of its own, shown by its
// owner over everything else.
#pragma once

#include <cstdint>

#include "GameScreens.h"
#include "gbuiGUIPartition.h"
#include "platform/win32/Win32Types.h"

class ExitPrompt : public gbuiGUIPartition, public IClosePrompt {
public:
    static constexpr const char* kLayout = "ExitPrompt.uil";
    enum : int32_t { kBoxId = 569, kSaveFirstId = 573, kCancelId = 574, kLeaveId = 646, kQuestionId = 570 };
    // The save pop-up that "save first" opens.
    static constexpr int32_t kSavePopupPane = 37;

    // closeWindow: leaving ends the program (the screens' prompt), else it
    // returns to the main menu (the in-game menu's).
    explicit ExitPrompt(bool closeWindow) : m_bCloseWindow(closeWindow) {}
    ~ExitPrompt() override;

    // Loads and places the prompt, hidden; true even without the layout.
    bool Initialize() override;
    // From the layout folder; the toolkit's root folder is restored as it
    // was.
    bool LoadLayout(const char* file, const char* textTableFile, bool show);
    // With no scenario in the game state, closing the window asks nothing:
    // the stored window goes at once.
    void Show() override;
    // The queued events, then the backdrop rule.
    void Update() override;
    void DispatchEvents() override { OnEvents(); }
    void OnEvents();
    void AddBackdrop();
    void UpdateBackdrop();

    // The owner's way to show it: loaded at the first showing, the window
    // stored (null for the menu's prompt), the partition and its root shown.
    void Open(HWND window) override;
    // Hides the partition and its root control.
    void Close();
    // Escape over the prompt: its Cancel, pressed when the prompt is in
    // front.
    bool PressCancelInFront(const gbuiBasicControl* front) override;

    HWND m_hWindow = nullptr;
    bool m_bCloseWindow = false;
    bool m_bCreated = false;
};
