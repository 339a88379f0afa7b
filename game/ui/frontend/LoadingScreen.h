// The loading screen: a status line, a progress bar and changing quotations
// while the loading thread starts the game and builds the in-game root; the
// in-game root becomes current once the thread has ended.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "GameScreens.h"
#include "ScreenPart.h"
#include "platform/win32/Win32Types.h"

class gbuiBasicControl;

struct LoadingQuote {
    std::string quote;
    std::string author;
    bool shown = false;
};

// Everything the screen shows and the thread it runs; the screen's pane.
class LoadingScreenPane : public GamePane {
public:
    static constexpr const char* kLayout = "LayoutLoadingScreen.uil";
    static constexpr const char* kQuotesFile = "Scripts/quotes.csv";
    static constexpr int32_t kQuoteId = 120;
    static constexpr int32_t kAuthorId = 121;
    static constexpr int32_t kBarId = 123;
    static constexpr int32_t kStatusId = 157;
    static constexpr float kBarWidth = 0.20625f;
    // Milliseconds of each quote's fade in and out.
    static constexpr float kFadeMs = 2000.0f;

    // Reads the quotes; a missing or empty file is reported and loading goes
    // on without them.
    explicit LoadingScreenPane(int32_t stepCount);
    // The thread joined, the next queued report shown, the music faded out.
    ~LoadingScreenPane() override;

    // Layout, hooks, then the thread; false (nothing running) when the
    // thread cannot be made.
    bool CreateLayout() override;
    // The thread joined and its handle closed, the hooks removed.
    void HideAndDelete() override;
    // Quote fade, bar, status; once the thread has ended and no quote is
    // fading, the in-game root becomes current (or, when the game did not
    // start, the main menu).
    void Update() override;
    // The screen has no active controls.
    bool OnCommand(const gbuiEvent&) override { return true; }

    // --- Parts of the frame, for the tests
    // True when a new quote was shown. The screen's first quote shows at
    // once (there is nothing on the page to fade from, and a load shorter
    // than the fade would show it faint); later ones fade in.
    bool UpdateQuoteFade(float elapsedMs);
    void UpdateProgressBar();
    void ShowNextQuote();
    int32_t PickUnusedQuote();

    int32_t GetFadeState() const { return m_fadeState; }
    float GetDisplayTime() const { return m_displayTime; }
    const std::vector<LoadingQuote>& GetQuotes() const { return m_quotes; }
    std::vector<LoadingQuote>& GetQuotes() { return m_quotes; }
    bool IsThreadRunning() const { return m_thread != nullptr; }

private:
    void JoinThread();

    gbuiBasicControl* m_pkQuote = nullptr;
    gbuiBasicControl* m_pkAuthor = nullptr;
    std::vector<LoadingQuote> m_quotes;
    int32_t m_fadeState = 0;
    // Quotes shown on this screen so far.
    int32_t m_quotesShown = 0;
    float m_displayTime = 0.0f;
    uint32_t m_total = 0;
    DWORD m_threadId = 0;
    HANDLE m_thread = nullptr;
};

class LoadingScreen : public FrontEndScreen {
public:
    // The step count: what the chosen file's header says its load reports.
    explicit LoadingScreen(int32_t stepCount) : FrontEndScreen(new LoadingScreenPane(stepCount)) {}
    LoadingScreenPane* GetLoadingPane() const { return static_cast<LoadingScreenPane*>(GetPane()); }

    // What the selection screens do with their chosen entry: the request
    // stored, the loading screen entered (false: the caller stays current)
    // and made current.
    static bool StartLoading(const std::string& path, int32_t difficulty, int32_t stepCount);
};

// --- Progress shared with the loading thread (LoadingProgress.cpp)
// The hooks' target: the code's text (the detail in place of its first
// "%s"), one step.
void LoadingStatusCallback(int32_t code, const std::string& detail);
// Called on the loading thread after each reported step is counted, outside
// the lock, with the code reported; null for none. Tests hold the thread
// there to draw a known frame.
using LoadingStepHook = void (*)(int32_t code);
void SetLoadingStepHook(LoadingStepHook hook);
// Adds the step and makes the text the shared status text.
void SetLoadingProgressText(uint32_t step, const std::string& text);
// Count, total and the shared text, each read under the lock.
uint32_t GetLoadingProgressCount();
uint32_t GetLoadingProgressTotal();
std::string GetLoadingStatusText();
// Count 0 and the total; the status text set.
void ResetLoadingProgress(uint32_t total, const std::string& text);
// The text with its first "%s" replaced by the detail; every other '%'
// stays as it is.
std::string FormatLoadingStatus(const std::string& text, const std::string& detail);
// The current quote counts from now on (the timer is the process's, shared
// by every load).
void RestartLoadingQuoteTimer();
// The thread's entry: builds the in-game root, then reports code 5.
DWORD LoadingThreadProc(void* parameter);
