/*
 * Runs both error panes from one class, told apart by the layout file and control ids given to its
 * constructor, and holds the hook that ends the program. A static initialiser registers a maker
 * for each pane number with the pane host. CreateLayout has to find the controls before SetTexts
 * can fill them; the button's event then hides the pane and either quits or moves on to the next
 * queued report.
 */
#include "ErrorPanes.h"

#include "AppWindow.h"
#include "ErrorReporter.h"
#include "NiApplication.h"
#include "PaneHost.h"
#include "gbuiBasicControl.h"

namespace {

void CloseApplicationWindow()
{
    if (NiApplication* app = NiApplication::GetApplication())
        app->RequestClose();
}

// This is never null, because SetQuitRequestHook swaps null for the default, so RequestProgramQuit
// calls it unchecked.
QuitRequestHook g_quitRequestHook = CloseApplicationWindow;

GamePane* MakeNotebookPane(const PaneTableEntry&) { return new NotebookPane(); }
GamePane* MakeBSODPane(const PaneTableEntry&) { return new BSODPane(); }

// The pane factory builds the real error panes.
const bool g_errorPanesRegistered = [] {
    PaneHostScreen::SetPaneMaker(NotebookPane::kPaneNumber, MakeNotebookPane);
    PaneHostScreen::SetPaneMaker(BSODPane::kPaneNumber, MakeBSODPane);
    return true;
}();

}  // namespace

void SetQuitRequestHook(QuitRequestHook hook) { g_quitRequestHook = hook ? hook : CloseApplicationWindow; }

void RequestProgramQuit() { g_quitRequestHook(); }

void RequestWindowClose()
{
    AppWindow* window = NiApplication::ms_pkAppWindow;
    // Posting returns at once; the close is handled later by the window's message loop.
    if (window && window->GetMainWindow())
        PostMessageA(window->GetMainWindow(), WM_CLOSE, 0, 0);
}

NotebookPane::NotebookPane(const char* layout, int32_t number, int32_t buttonId, int32_t messageId,
                           int32_t titleId)
    : m_layoutFile(layout), m_paneNumber(number), m_buttonId(buttonId), m_messageId(messageId),
      m_titleId(titleId)
{
    (void)g_errorPanesRegistered;
}

bool NotebookPane::CreateLayout()
{
    if (!LoadLayout(m_layoutFile, nullptr, true))
        return false;
    m_pkButton = m_layout.GetControlById(m_buttonId);
    m_pkMessage = m_layout.GetControlById(m_messageId);
    // Id 0 means a pane without a title, as BSODPane passes; SetTexts then drops the second text.
    m_pkTitle = m_titleId != 0 ? m_layout.GetControlById(m_titleId) : nullptr;
    return Show();
}

void NotebookPane::SetTexts(const char* first, const char* second, int32_t flag)
{
    if (m_pkMessage)
        m_pkMessage->SetText(first ? first : "");
    if (m_pkTitle)
        m_pkTitle->SetText(second ? second : "");
    m_quitFlag = flag;
}

bool NotebookPane::OnCommand(const gbuiEvent& event)
{
    // Other controls' events are ignored but still return true, since false would end the pane's
    // event walk.
    if (event.m_controlId != m_buttonId)
        return true;
    // Hiding comes first: after the reporter's call below, it could close the pane on the report
    // just shown.
    if (PaneHostScreen* host = PaneHostScreen::GetCurrent())
        host->ShowPane(false, m_paneNumber);
    if (m_quitFlag == 1) {
        // The window closes at the next message pass; the queued reports
        // are not shown.
        RequestProgramQuit();
        return true;
    }
    ErrorReporter* reporter = ErrorReporter::Instance();
    if (reporter->HasQueuedReports())
        reporter->ReportNextQueued();
    return true;
}
