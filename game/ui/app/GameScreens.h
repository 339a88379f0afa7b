// The game's screen bases over the framework's screen interface:
// CommonScreen forwards the window's mouse and key messages to the UI
// toolkit; FrontEndScreen holds one pane (the screen's layout) and
// InGameScreen one view, and both hand the screen operations to their part.
#pragma once

#include <memory>

#include "AppScreen.h"

class GamePane;
class GameView;
class gbuiBasicControl;

// What a screen shows when its window is being closed: the exit prompt,
// which the front end installs. Without one the window closes at once.
class IClosePrompt {
public:
    virtual ~IClosePrompt() = default;
    // Shows the prompt for that window (leaving destroys it).
    virtual void Open(HWND window) = 0;
    // When the prompt is shown with `front` its top-level control, presses
    // its Cancel as Space on it would (Escape over the prompt); false,
    // nothing done, otherwise.
    virtual bool PressCancelInFront(const gbuiBasicControl* front)
    {
        (void)front;
        return false;
    }
};
using ClosePromptMaker = IClosePrompt* (*)();
void SetClosePromptMaker(ClosePromptMaker maker);

class CommonScreen : public AppScreen {
public:
    CommonScreen() = default;

    bool Enter() override { return true; }
    // The toolkit's start of an input pass.
    void BeginMessages() override;
    // Repeated events of held buttons (the toolkit's event pass).
    void EndMessages() override;
    // The game reads mouse and keyboard only through window messages.
    void UpdateInput(NiInputSystem*) override {}
    void ProcessInput(NiInputSystem*) override {}

    // Handled even when no control is under the cursor.
    bool OnMouseMove(WPARAM keyFlags, uint16_t x, uint16_t y) override;
    // The pointer leaving the window ends every hover.
    bool OnOtherMessage(const WindowMessageRecord& message, LRESULT& result) override;
    bool OnLButtonDown(WPARAM keyFlags, uint16_t x, uint16_t y) override;
    bool OnLButtonUp(WPARAM keyFlags, uint16_t x, uint16_t y) override;
    bool OnLButtonDoubleClick(WPARAM keyFlags, uint16_t x, uint16_t y) override;
    bool OnRButtonDown(WPARAM keyFlags, uint16_t x, uint16_t y) override;
    bool OnRButtonUp(WPARAM keyFlags, uint16_t x, uint16_t y) override;
    bool OnRButtonDoubleClick(WPARAM keyFlags, uint16_t x, uint16_t y) override;
    bool OnMButtonDown(WPARAM keyFlags, uint16_t x, uint16_t y) override;
    bool OnMButtonUp(WPARAM keyFlags, uint16_t x, uint16_t y) override;
    bool OnMButtonDoubleClick(WPARAM keyFlags, uint16_t x, uint16_t y) override;
    bool OnMouseWheel(WPARAM wParam, uint16_t delta, uint16_t x, uint16_t y) override;
    bool OnChar(WPARAM character, LPARAM keyData) override;
    bool OnKeyDown(WPARAM virtualKey, LPARAM keyData) override;
    bool OnKeyUp(WPARAM virtualKey, LPARAM keyData) override;
    // Shows the screen's exit prompt (made at the first close).
    bool OnClose(HWND window, uint32_t spare) override;
    // Null until the window was first closed.
    IClosePrompt* GetExitPrompt() const { return m_pExitPrompt.get(); }

private:
    std::unique_ptr<IClosePrompt> m_pExitPrompt;
};

// One pane whose layout is the screen's layout; the screen owns it.
class FrontEndScreen : public CommonScreen {
public:
    explicit FrontEndScreen(GamePane* pane);
    ~FrontEndScreen() override;

    // The pane's CreateLayout.
    bool Enter() override;
    // Hides the layout and deletes the pane and the screen.
    void Leave() override;
    void BeginMessages() override;
    void EndMessages() override;
    // The pane's per-frame update, then the framework's drawing.
    void Render() override;

    GamePane* GetPane() const { return m_pPane; }

private:
    GamePane* m_pPane;
};

// One view; the screen owns it.
class InGameScreen : public CommonScreen {
public:
    explicit InGameScreen(GameView* view);
    ~InGameScreen() override;

    // The view's CreatePanes.
    bool Enter() override;
    // Removes the view's panes and deletes the screen.
    void Leave() override;
    void BeginMessages() override;
    void EndMessages() override;
    void Render() override;

    GameView* GetView() const { return m_pView; }

private:
    GameView* m_pView;
};
