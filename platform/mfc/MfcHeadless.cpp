// The headless back end: nothing is shown; a test's scripts play the user,
// and without them each dialog, message box and file dialog takes its
// default answer, logged. Also the layer's log.
#include "platform/mfc/MfcBackend.h"
#include "platform/mfc/MfcState.h"
#include "platform/win32/Debug.h"

namespace mfc {

namespace {
std::vector<std::string>& Lines()
{
    static std::vector<std::string> lines;
    return lines;
}

// The default push button of a dialog, else OK.
int DefaultButton(CWnd& dialog)
{
    if (Window* w = dialog.Model())
        for (Window* c : w->children)
            if (c->kind == Kind::Button && (c->style & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
                return c->id;
    return IDOK;
}
}  // namespace

void Log(const std::string& line)
{
    Lines().push_back(line);
    OutputDebugStringA(("mfc: " + line + "\n").c_str());
}

std::vector<std::string> LogLines() { return Lines(); }
void ClearLog() { Lines().clear(); }

void HeadlessBackend::RunModal(ModalTarget& dialog)
{
    // What the dialog posted while it was made arrives before the user acts.
    PumpMessages();
    if (dialog.ModalEnded())
        return;
    if (m_script && m_script->Modal(dialog))
        return;
    CWnd& wnd = dialog.ModalWnd();
    int id = DefaultButton(wnd);
    Log("headless: dialog " + std::to_string(dialog.ModalId()) + " \"" + wnd.GetWindowTextString() +
        "\" answered with its default button " + std::to_string(id));
    HWND h = wnd.m_hWnd;
    Send(h, WM_COMMAND, MAKEWPARAM(WORD(id), BN_CLICKED), 0);
    PumpMessages();
    if (!dialog.ModalEnded()) {
        Log("headless: the dialog stayed open after its default button; ended with Cancel");
        dialog.EndModal(IDCANCEL);
    }
}

int HeadlessBackend::MessageBox(HWND owner, const std::string& text, const std::string& caption, UINT type)
{
    ModalInput input;
    int answer = 0;
    if (m_script && m_script->MessageBox(BoxOwner(owner), text, caption, type, &answer))
        return answer;
    static const int first[] = {IDOK, IDOK, 3, IDYES, IDYES, 4};
    static const int second[] = {IDOK, IDCANCEL, 4, IDNO, IDNO, IDCANCEL};
    UINT buttons = type & MB_TYPEMASK;
    if (buttons > 5)
        buttons = 0;
    answer = (type & MB_DEFBUTTON2) ? second[buttons] : first[buttons];
    Log("headless: message box \"" + caption + "\": \"" + text + "\" answered " + std::to_string(answer));
    return answer;
}

bool HeadlessBackend::FileDialog(FileDialogRequest& request)
{
    ModalInput input;
    bool ok = false;
    request.owner = BoxOwner(request.owner);
    if (m_script && m_script->FileDialog(request, &ok))
        return ok;
    Log("headless: file dialog \"" + request.title + "\" answered Cancel");
    return false;
}

int HeadlessBackend::RunMainLoop()
{
    // Without a person the program runs what is queued and ends.
    for (int round = 0; round < 1000 && PumpMessages(); ++round) {
    }
    return 0;
}

}  // namespace mfc
