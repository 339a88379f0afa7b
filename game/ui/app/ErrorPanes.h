// The error panes of the running game: the notebook (pane 40) shows error
// reports with their title, the notice pane (41) only their message. Their
// button closes the pane, ends the program when the report asks for it, and
// shows the next queued report.
#pragma once

#include <cstdint>

#include "ScreenPart.h"

class gbuiBasicControl;

class NotebookPane : public GamePane {
public:
    static constexpr int32_t kPaneNumber = 40;
    static constexpr const char* kLayout = "Notebook.uil";
    static constexpr int32_t kTitleId = 15;
    static constexpr int32_t kMessageId = 18;
    static constexpr int32_t kButtonId = 22;

    // Missing controls stay null; the pane shows without them.
    bool CreateLayout() override;
    // Any event of the button; always true.
    bool OnCommand(const gbuiEvent& event) override;
    // The message, the title (the notice pane has none) and the quit flag
    // (1: the program ends when the button is pressed).
    virtual void SetTexts(const char* first, const char* second, int32_t flag);

    int32_t GetQuitFlag() const { return m_quitFlag; }

protected:
    NotebookPane(const char* layout, int32_t number, int32_t buttonId, int32_t messageId, int32_t titleId);

public:
    NotebookPane() : NotebookPane(kLayout, kPaneNumber, kButtonId, kMessageId, kTitleId) {}

protected:
    int32_t m_quitFlag = 0;
    gbuiBasicControl* m_pkButton = nullptr;
    gbuiBasicControl* m_pkMessage = nullptr;
    gbuiBasicControl* m_pkTitle = nullptr;

private:
    const char* m_layoutFile;
    int32_t m_paneNumber;
    int32_t m_buttonId;
    int32_t m_messageId;
    int32_t m_titleId;
};

class BSODPane : public NotebookPane {
public:
    static constexpr int32_t kPaneNumber = 41;
    static constexpr const char* kLayout = "BSOD.uil";
    static constexpr int32_t kMessageId = 7;
    static constexpr int32_t kButtonId = 10;

    BSODPane() : NotebookPane(kLayout, kPaneNumber, kButtonId, kMessageId, 0) {}
};

// How a quit flag ends the program: by default the application's window is
// asked to close, so the normal shutdown runs (settings and logs written,
// nothing saved). Tests install their own.
using QuitRequestHook = void (*)();
void SetQuitRequestHook(QuitRequestHook hook);
void RequestProgramQuit();
// Closes the main window as its title bar does: a game in progress asks
// whether to save first.
void RequestWindowClose();
