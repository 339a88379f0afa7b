/*
 * Loads a game on a second thread while the main thread shows quotes, a progress bar and a status
 * line. CreateLayout resets the shared progress, installs the hooks and then starts the thread;
 * the hooks add steps and texts that Update polls each frame. When the thread has ended and no
 * quote is fading, Update joins it and switches to the in-game root, or to the main menu if the
 * game did not start. HideAndDelete and the destructor join as well, so the thread does not
 * outlive the pane. The quote timer and colour are file-scope and carry over to the next load.
 */
#include "LoadingScreen.h"

#include <string>

#include "CityRegistry.h"
#include "CsvTable.h"
#include "ErrorReporter.h"
#include "FrameEnd.h"
#include "GameData.h"
#include "GameServices.h"
#include "HtmlLog.h"
#include "InGameRoot.h"
#include "NiApplication.h"
#include "ZQString.h"
#include "gbuiBasicControl.h"
#include "gbuiDrawable.h"
#include "gbuiLock.h"
#include "gbuiRectangle.h"
#include "platform/crt/CrtRand.h"
#include "platform/win32/Clock.h"
#include "platform/win32/Debug.h"
#include "platform/win32/Thread.h"
#include "platform/win32/Window.h"
#include "platform/win32/WindowSystem.h"

namespace {

// When the current quote appeared; counts on from one load to the next.
bool g_quoteTimerStarted = false;
DWORD g_quoteTimerStart = 0;
// The status text on the label and the count the bar shows (main thread).
std::string g_shownStatus;
// Lets UpdateProgressBar leave the control alone while no new step has arrived.
uint32_t g_lastShownCount = 0;
// This and the status label belong to the pane's layout; the pane's destructor clears both so that
// no dangling pointer remains.
gbuiBasicControl* g_pkProgressBar = nullptr;
gbuiBasicControl* g_pkStatusLabel = nullptr;
NiColorA g_quoteColor(0.0f, 0.0f, 0.0f, 1.0f);

std::string LocalizedText(const char* id)
{
    GameServices* services = GetGameServices();
    return services ? services->GetLocalizedString(id) : std::string();
}

void ModelProgressHook(int32_t code, const std::string& text) { LoadingStatusCallback(code, text); }

void CityProgressHook(int* code, const ZqString* name)
{
    // A null code counts as 0 and a null name as empty text, so the hook accepts calls without
    // either.
    LoadingStatusCallback(code ? *code : 0, name ? name->ToStdString() : std::string());
}

void ReportQuoteProblem(const char* what)
{
    const std::string message = std::string(what) + LoadingScreenPane::kQuotesFile;
    ErrorReporter::Instance()->Report(message.c_str(), "Error in Loading Screen", ErrorReporter::kMessageBox, 0, 0);
}

void ColorLabel(gbuiBasicControl* label, const NiColorA& color)
{
    if (!label)
        return;
    if (label->m_pRectangle)
        label->m_pRectangle->SetColorA(color);
    label->SetTextColor(color);
}

}  // namespace

void RestartLoadingQuoteTimer()
{
    g_quoteTimerStarted = true;
    g_quoteTimerStart = GetTickCount();
}

LoadingScreenPane::LoadingScreenPane(int32_t stepCount) : m_total(static_cast<uint32_t>(stepCount) + 1)
{
    CsvTable table;
    if (!table.LoadFile(MakeDataPath(kQuotesFile).c_str())) {
        ReportQuoteProblem("Error when trying to open file containing quotes: ");
        return;
    }
    // Row 0 is skipped as the heading row, so a table needs two rows to hold one quote.
    if (table.GetRowCount() < 2) {
        ReportQuoteProblem("Nothing found in file containing quotes: ");
        return;
    }
    for (int row = 1; row < table.GetRowCount(); ++row) {
        const CsvRow& r = table.GetRow(row);
        m_quotes.push_back({r.GetCell("Quote").ToStdString(), r.GetCell("Author").ToStdString(), false});
    }
}

LoadingScreenPane::~LoadingScreenPane()
{
    // The join comes first: until the thread has ended it may still call the hooks cleared below.
    JoinThread();
    GameData::SetLoadingProgressHook(nullptr);
    SetCityLoadProgressHook(nullptr);
    g_pkProgressBar = nullptr;
    g_pkStatusLabel = nullptr;
    // A program asked to end shows no box on its way out.
    ErrorReporter* reporter = ErrorReporter::Instance();
    if (reporter->HasQueuedReports() && !platform::win32::CloseSignalNoted())
        reporter->ReportNextQueued();
    if (GameServices* services = GetGameServices())
        services->StopMusic(5.0f);
}

void LoadingScreenPane::JoinThread()
{
    // A null handle means there was no thread or it was already joined, so Update, HideAndDelete
    // and the destructor can each call this in turn.
    if (!m_thread)
        return;
    {
        // The thread takes the toolkit lock for each layout and picture it
        // makes: a main thread that held it here would wait for ever.
        gbuiLockRelease unlocked;
        WaitForSingleObject(m_thread, INFINITE);
    }
    CloseHandle(m_thread);
    m_thread = nullptr;
}

bool LoadingScreenPane::CreateLayout()
{
    // Without its screen nothing would show the load nor end it: no thread
    // starts, the player stays where Start was pressed and a box says why.
    std::string problem = GameLayoutProblem(kLayout);
    if (problem.empty() && (!LoadLayout(kLayout, nullptr, true) || !m_layout.GetRootControl()))
        problem = "cannot be shown";
    if (!problem.empty()) {
        const std::string text = std::string("GUI/Layouts/") + kLayout + " " + problem;
        GetHtmlLog().WriteText(0xff0000, text.c_str());
        OutputDebugStringA(("vltr: " + text + "\n").c_str());
        // Queued instead of shown here; the destructor brings up the next queued report.
        ErrorReporter::Instance()->QueueReport(text.c_str(), "Error in Loading Screen", ErrorReporter::kMessageBox, 0,
                                               0);
        return false;
    }
    m_pkQuote = m_layout.GetControlById(kQuoteId);
    m_pkAuthor = m_layout.GetControlById(kAuthorId);
    g_pkProgressBar = m_layout.GetControlById(kBarId);
    g_pkStatusLabel = m_layout.GetControlById(kStatusId);
    g_shownStatus = LocalizedText("UI_LOADSCREEN_MSG0");
    if (g_pkStatusLabel)
        g_pkStatusLabel->SetText(g_shownStatus.c_str());
    if (g_pkProgressBar)
        g_pkProgressBar->SetWidth(0.0f);
    // Must precede the thread's start, or the reset would wipe out steps already counted.
    ResetLoadingProgress(m_total, g_shownStatus);
    g_lastShownCount = 0;
    for (LoadingQuote& quote : m_quotes)
        quote.shown = false;
    ShowNextQuote();
    const bool shown = Show();
    GameData::SetLoadingProgressHook(ModelProgressHook);
    SetCityLoadProgressHook(CityProgressHook);
    // Created suspended, so the handle is stored and the priority set before the first instruction
    // runs. The hooks are in place by then too, and are taken out again if creation fails.
    m_thread = CreateThread(nullptr, 0, LoadingThreadProc, nullptr, CREATE_SUSPENDED, &m_threadId);
    if (!m_thread) {
        GameData::SetLoadingProgressHook(nullptr);
        SetCityLoadProgressHook(nullptr);
        return false;
    }
    SetThreadPriority(m_thread, THREAD_PRIORITY_NORMAL);
    ResumeThread(m_thread);
    return shown;
}

void LoadingScreenPane::HideAndDelete()
{
    JoinThread();
    GameData::SetLoadingProgressHook(nullptr);
    SetCityLoadProgressHook(nullptr);
    GamePane::HideAndDelete();
}

void LoadingScreenPane::Update()
{
    if (!g_quoteTimerStarted) {
        g_quoteTimerStarted = true;
        g_quoteTimerStart = GetTickCount();
    }
    const DWORD now = GetTickCount();
    // Pauses the drawing loop a little each frame, leaving processor time to the loading thread.
    Sleep(20);
    // The unsigned subtraction stays right when the tick count wraps: a start of 0xFFFFFFF0 and a
    // now of 0x10 give 32.
    const float elapsed = static_cast<float>(static_cast<DWORD>(now - g_quoteTimerStart));
    if (UpdateQuoteFade(elapsed))
        g_quoteTimerStart = GetTickCount();
    UpdateProgressBar();
    const std::string shared = GetLoadingStatusText();
    if (shared != g_shownStatus) {
        g_shownStatus = shared;
        if (g_pkStatusLabel)
            g_pkStatusLabel->SetText(g_shownStatus.c_str());
    }
    // Waits up to 50 ms for the thread to end. A finished load still stays here while a quote is
    // fading, so the switch falls in a steady phase.
    if (!m_thread || WaitForSingleObject(m_thread, 50) != WAIT_OBJECT_0 || m_fadeState != 0)
        return;
    // The thread has already ended, so this returns promptly; it closes the handle and nulls
    // m_thread, which keeps later frames from switching again.
    JoinThread();
    GameServices* services = GetGameServices();
    InGameRoot* root = InGameRoot::Get();
    // The screen is inside its own drawing: its Leave waits for the end of
    // the frame.
    DispatchScope switching;
    if (root && root->StartSucceeded()) {
        if (services)
            services->SetCurrentScreen(root);
        return;
    }
    // A game that did not start is not entered: its turns would autosave an
    // empty game over the player's save.
    delete root;
    if (services)
        services->ReturnToMainMenu();
}

void LoadingScreenPane::UpdateProgressBar()
{
    if (!g_pkProgressBar)
        return;
    const uint32_t count = GetLoadingProgressCount();
    if (count == g_lastShownCount)
        return;
    g_lastShownCount = count;
    const uint32_t total = GetLoadingProgressTotal();
    if (total == 0)
        return;
    // 5 steps of 20 give 0.25 and a width of about 0.0516. The limit below keeps surplus steps
    // from drawing past the bar's full width.
    float fraction = static_cast<float>(count) / static_cast<float>(total);
    if (fraction > 1.0f)
        fraction = 1.0f;
    g_pkProgressBar->SetWidth(fraction * kBarWidth);
}

// Sets the alpha and fade state from the time the quote has been up, and returns true when it was
// replaced, telling Update to restart the timer.
bool LoadingScreenPane::UpdateQuoteFade(float elapsedMs)
{
    m_fadeState = 0;
    // Without quotes nothing fades, so the switch is never held up.
    if (m_quotes.empty())
        return false;
    const NiColorA previous = g_quoteColor;
    NiColorA color(0.0f, 0.0f, 0.0f, 1.0f);
    if (elapsedMs < kFadeMs) {
        if (m_quotesShown > 1) {
            // Rises from 0 to 1 over the 2000 ms: at 500 ms it is 1 - 1500 * 0.0005 = 0.25.
            color.a = 1.0f - (kFadeMs - elapsedMs) * 0.0005f;
            m_fadeState = 1;
        }
    } else if (elapsedMs > m_displayTime - kFadeMs) {
        // The mirror of the fade in: with a display time of 9000 it begins after 7000, is 0.5 at
        // 8000 and 0 at 9000.
        color.a = 1.0f - (elapsedMs - (m_displayTime - kFadeMs)) * 0.0005f;
        m_fadeState = 2;
    }
    g_quoteColor = color;
    if (color.r != previous.r || color.g != previous.g || color.b != previous.b || color.a != previous.a) {
        ColorLabel(m_pkQuote, color);
        ColorLabel(m_pkAuthor, color);
    }
    // The fade state is still 2 on this frame, so the screen cannot switch at the very moment a
    // quote changes.
    if (elapsedMs > m_displayTime) {
        ShowNextQuote();
        return true;
    }
    return false;
}

void LoadingScreenPane::ShowNextQuote()
{
    if (m_quotes.empty()) {
        if (m_pkQuote)
            m_pkQuote->SetText("");
        if (m_pkAuthor)
            m_pkAuthor->SetText("");
        return;
    }
    const LoadingQuote& quote = m_quotes[static_cast<size_t>(PickUnusedQuote())];
    ++m_quotesShown;
    if (m_pkQuote)
        m_pkQuote->SetText(quote.quote.c_str());
    if (m_pkAuthor)
        m_pkAuthor->SetText(quote.author.c_str());
    const int32_t length = static_cast<int32_t>(quote.quote.size());
    if (m_pkQuote && m_pkAuthor) {
        float qx, qy, qz, ax, ay, az;
        m_pkQuote->GetPosition(qx, qy, qz);
        m_pkAuthor->GetPosition(ax, ay, az);
        // Moves the author down in proportion to the quote's length: 90 bytes add 0.04 to the
        // fixed 0.0833.
        const float y = qy + 0.083333336f + static_cast<float>(length) * 0.26666668f * 0.0016666667f;
        if (y != ay)
            m_pkAuthor->SetPosition(ax, y, true);
    }
    // Integer division makes steps of 45 bytes: 44 give 4000 ms, 45 give 9000, 100 give 14000. The
    // 4000 minimum is twice kFadeMs, so fade in and fade out do not overlap.
    m_displayTime = static_cast<float>((length / 45) * 5000 + 4000);
}

// Needs at least one quote, which ShowNextQuote checks beforehand; with an empty list the index
// would be invalid.
int32_t LoadingScreenPane::PickUnusedQuote()
{
    const int32_t count = static_cast<int32_t>(m_quotes.size());
    bool anyUnused = false;
    for (const LoadingQuote& quote : m_quotes)
        anyUnused = anyUnused || !quote.shown;
    // Every quote was shown: the list starts over.
    if (!anyUnused) {
        for (LoadingQuote& quote : m_quotes)
            quote.shown = false;
    }
    int32_t index = 0;
    // Redraws until an unused quote comes up; the reset above guarantees there is one, so the loop
    // can end.
    do {
        const int r = crt::rand();
        // Scales a draw below 32768 to the list: 16384 with 10 quotes gives index 5. The 64-bit
        // product cannot overflow.
        index = static_cast<int32_t>(static_cast<int64_t>(r) * count / 32768);
    } while (m_quotes[static_cast<size_t>(index)].shown);
    m_quotes[static_cast<size_t>(index)].shown = true;
    return index;
}

bool LoadingScreen::StartLoading(const std::string& path, int32_t difficulty, int32_t stepCount)
{
    GameServices* services = GetGameServices();
    if (!services)
        return false;
    // Stored before the screen is entered, because the loading thread may start during
    // SetCurrentScreen and needs the request by then.
    services->SetGameToStart(path, difficulty);
    auto* screen = new LoadingScreen(stepCount);
    // SetCurrentScreen enters it first and leaves the selection screen.
    if (!services->SetCurrentScreen(screen)) {
        delete screen;
        return false;
    }
    return true;
}
