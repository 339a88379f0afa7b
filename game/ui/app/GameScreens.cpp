/*
 * Window messages pass through CommonScreen to the gbuiLib singleton, and the toolkit's answer
 * goes back to the caller for buttons, wheel and keys. The two derived screens each own one part,
 * a pane or a view, that may be null, and wrap its calls around the base's: the toolkit begins an
 * input pass before the part and ends it after the part. Drawing comes after the part's update.
 * Leave finishes with delete this, so a screen must come from new and must not be touched once
 * Leave has run.
 */
#include "GameScreens.h"

#include "NiApplication.h"
#include "ScreenPart.h"
#include "gbuiLib.h"
#include "platform/win32/WindowSystem.h"

namespace {
// The toolkit takes the messages' coordinates as signed values.
int32_t ScreenCoord(uint16_t v) { return static_cast<int32_t>(v); }
// On 64-bit Windows WPARAM is wider than the result. Nothing is lost, since the mouse key flags
// sit in the low word.
uint32_t ScreenFlags(WPARAM flags) { return static_cast<uint32_t>(flags); }
}  // namespace

// --- CommonScreen

namespace {
ClosePromptMaker g_closePromptMaker = nullptr;
}  // namespace

// Null turns the prompt off even for a screen that has already made one, because OnClose tests the
// maker first. Exchanging one maker for another leaves prompts already made in place.
void SetClosePromptMaker(ClosePromptMaker maker) { g_closePromptMaker = maker; }

bool CommonScreen::OnClose(HWND window, uint32_t spare)
{
    // A signal is an answer already: nobody is at the window to ask.
    if (!g_closePromptMaker || spare == NiApplication::kCloseWithoutAsking ||
        platform::win32::DeliveredCloseSignal() != 0)
        return AppScreen::OnClose(window, spare);
    // Made once per screen and then reopened. If the maker returned null, the next close asks it
    // again.
    if (!m_pExitPrompt)
        m_pExitPrompt.reset(g_closePromptMaker());
    if (!m_pExitPrompt)
        return AppScreen::OnClose(window, spare);
    m_pExitPrompt->Open(window);
    return true;
}

void CommonScreen::BeginMessages() { gbuiLib::Get()->BeginFrame(); }

void CommonScreen::EndMessages() { gbuiLib::Get()->UpdateHeldButtons(); }

bool CommonScreen::OnMouseMove(WPARAM keyFlags, uint16_t x, uint16_t y)
{
    gbuiLib::Get()->OnMouseMove(ScreenFlags(keyFlags), ScreenCoord(x), ScreenCoord(y));
    return true;
}

bool CommonScreen::OnOtherMessage(const WindowMessageRecord& message, LRESULT& result)
{
    if (message.uiMsg != WM_MOUSELEAVE)
        return AppScreen::OnOtherMessage(message, result);
    gbuiLib::Get()->OnMouseLeave();
    // Zero is the answer Windows expects for a handled WM_MOUSELEAVE.
    result = 0;
    return true;
}

bool CommonScreen::OnLButtonDown(WPARAM keyFlags, uint16_t x, uint16_t y)
{
    // Unlike a move, a press the toolkit does not take is reported as such to the caller.
    return gbuiLib::Get()->OnLButtonDown(ScreenFlags(keyFlags), ScreenCoord(x), ScreenCoord(y));
}

bool CommonScreen::OnLButtonUp(WPARAM keyFlags, uint16_t x, uint16_t y)
{
    return gbuiLib::Get()->OnLButtonUp(ScreenFlags(keyFlags), ScreenCoord(x), ScreenCoord(y));
}

// Windows sends this in place of the second button-down, so a double click arrives as down, up,
// double click, up.
bool CommonScreen::OnLButtonDoubleClick(WPARAM keyFlags, uint16_t x, uint16_t y)
{
    return gbuiLib::Get()->OnLButtonDoubleClick(ScreenFlags(keyFlags), ScreenCoord(x), ScreenCoord(y));
}

bool CommonScreen::OnRButtonDown(WPARAM keyFlags, uint16_t x, uint16_t y)
{
    return gbuiLib::Get()->OnRButtonDown(ScreenFlags(keyFlags), ScreenCoord(x), ScreenCoord(y));
}

bool CommonScreen::OnRButtonUp(WPARAM keyFlags, uint16_t x, uint16_t y)
{
    return gbuiLib::Get()->OnRButtonUp(ScreenFlags(keyFlags), ScreenCoord(x), ScreenCoord(y));
}

bool CommonScreen::OnRButtonDoubleClick(WPARAM keyFlags, uint16_t x, uint16_t y)
{
    return gbuiLib::Get()->OnRButtonDoubleClick(ScreenFlags(keyFlags), ScreenCoord(x), ScreenCoord(y));
}

bool CommonScreen::OnMButtonDown(WPARAM keyFlags, uint16_t x, uint16_t y)
{
    return gbuiLib::Get()->OnMButtonDown(ScreenFlags(keyFlags), ScreenCoord(x), ScreenCoord(y));
}

bool CommonScreen::OnMButtonUp(WPARAM keyFlags, uint16_t x, uint16_t y)
{
    return gbuiLib::Get()->OnMButtonUp(ScreenFlags(keyFlags), ScreenCoord(x), ScreenCoord(y));
}

bool CommonScreen::OnMButtonDoubleClick(WPARAM keyFlags, uint16_t x, uint16_t y)
{
    return gbuiLib::Get()->OnMButtonDoubleClick(ScreenFlags(keyFlags), ScreenCoord(x), ScreenCoord(y));
}

// One notch towards the user arrives as 65416 (0xFF88), which the cast turns into -120; without it
// the wheel would seem to turn far the other way.
bool CommonScreen::OnMouseWheel(WPARAM wParam, uint16_t delta, uint16_t x, uint16_t y)
{
    // The wheel distance is a signed word.
    return gbuiLib::Get()->OnMouseWheel(ScreenFlags(wParam), static_cast<int16_t>(delta), ScreenCoord(x),
                                        ScreenCoord(y));
}

bool CommonScreen::OnChar(WPARAM character, LPARAM keyData)
{
    return gbuiLib::Get()->OnChar(static_cast<int32_t>(character), static_cast<int32_t>(keyData));
}

bool CommonScreen::OnKeyDown(WPARAM virtualKey, LPARAM keyData)
{
    return gbuiLib::Get()->OnKeyDown(static_cast<int32_t>(virtualKey), static_cast<int32_t>(keyData));
}

// The key data of a release has bit 31 set, so the toolkit receives it as a negative number.
bool CommonScreen::OnKeyUp(WPARAM virtualKey, LPARAM keyData)
{
    return gbuiLib::Get()->OnKeyUp(static_cast<int32_t>(virtualKey), static_cast<int32_t>(keyData));
}

// --- FrontEndScreen

FrontEndScreen::FrontEndScreen(GamePane* pane) : m_pPane(pane) {}

// Frees the pane of a screen destroyed without Leave; after Leave the pointer is null and this
// does nothing.
FrontEndScreen::~FrontEndScreen() { delete m_pPane; }

bool FrontEndScreen::Enter() { return m_pPane && m_pPane->CreateLayout(); }

void FrontEndScreen::Leave()
{
    GamePane* pane = m_pPane;
    // Cleared before the pane deletes itself, so that the destructor run by delete this does not
    // delete it a second time.
    m_pPane = nullptr;
    if (pane)
        pane->HideAndDelete();
    delete this;
}

void FrontEndScreen::BeginMessages()
{
    CommonScreen::BeginMessages();
    if (m_pPane)
        m_pPane->BeginMessages();
}

void FrontEndScreen::EndMessages()
{
    // Reverse order of BeginMessages: the pane ends its pass before the toolkit repeats the held
    // buttons.
    if (m_pPane)
        m_pPane->EndMessages();
    CommonScreen::EndMessages();
}

void FrontEndScreen::Render()
{
    if (m_pPane)
        m_pPane->Update();
    CommonScreen::Render();
}

// --- InGameScreen

InGameScreen::InGameScreen(GameView* view) : m_pView(view) {}

InGameScreen::~InGameScreen() { delete m_pView; }

bool InGameScreen::Enter() { return m_pView && m_pView->CreatePanes(); }

void InGameScreen::Leave()
{
    // The view does not delete itself here, so the pointer stays set and the destructor frees it.
    // The call is virtual: a derived view may do its own teardown.
    if (m_pView)
        m_pView->DeleteAllPanes();
    delete this;
}

void InGameScreen::BeginMessages()
{
    CommonScreen::BeginMessages();
    if (m_pView)
        m_pView->BeginMessages();
}

void InGameScreen::EndMessages()
{
    if (m_pView)
        m_pView->EndMessages();
    CommonScreen::EndMessages();
}

void InGameScreen::Render()
{
    if (m_pView)
        m_pView->Update();
    CommonScreen::Render();
}
