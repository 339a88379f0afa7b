#include "MessageOverlay.h"

#include "GameData.h"
#include "NiSystem.h"
#include "PaneHost.h"
#include "gbuiBasicControl.h"
#include "gbuiRectangle.h"
#include "gbuiStyles.h"

namespace {

void ShowHostPane(bool show, int32_t number)
{
    if (PaneHostScreen* host = PaneHostScreen::GetCurrent())
        host->ShowPane(show, number);
}

GamePane* MakeMessageOverlay(const PaneTableEntry&) { return new MessageOverlay(); }

// The pane factory builds the real overlay.
const bool g_messageOverlayRegistered = [] {
    PaneHostScreen::SetPaneMaker(MessageOverlay::kPaneNumber, MakeMessageOverlay);
    return true;
}();

}  // namespace

bool MessageOverlay::CreateLayout()
{
    (void)g_messageOverlayRegistered;
    if (!LoadLayout(kLayout, nullptr, true))
        return false;
    m_pkText = m_layout.GetControlById(kTextId);
    if (!m_pkText)
        return false;
    m_fStartTime = static_cast<float>(QueryElapsedSeconds());
    if (gbuiBasicControl* root = m_layout.GetRootControl())
        root->Show(false);
    return true;
}

void MessageOverlay::SetMessage(const char* text)
{
    if (!m_pkText)
        return;
    if (!text)
        text = "";
    m_pkText->SetText(text);
    if (text[0] == '\0') {
        Hide();
        return;
    }
    m_fStartTime = static_cast<float>(QueryElapsedSeconds());
    ShowHostPane(true, kPaneNumber);
}

void MessageOverlay::Hide() { ShowHostPane(false, kPaneNumber); }

void MessageOverlay::Update()
{
    if (!m_layout.IsShown() || !GameData::GetCurrent() || !m_pkText)
        return;
    const float elapsed = static_cast<float>(QueryElapsedSeconds()) - m_fStartTime;
    if (!(elapsed < m_fDuration)) {
        Hide();
        return;
    }
    // Read at full strength first; only the last part of its time fades,
    // text and band together: faded from the start it is soon a dim red on
    // a grey veil.
    const float fadeFrom = m_fDuration * kHoldShare;
    const float shown = elapsed < fadeFrom ? 1.0f : 1.0f - (elapsed - fadeFrom) / (m_fDuration - fadeFrom);
    // A light red: pure red on the dark band is hard to read.
    m_pkText->SetTextColor(NiColorA(1.0f, 0.45f, 0.4f, shown));
    // The text's dark band fades with it.
    if (m_pkText->m_pRectangle && m_pkText->m_style && m_pkText->m_style->m_rectangleStyle) {
        NiColorA colour = m_pkText->m_style->m_rectangleStyle->m_rectColorByState[0];
        colour.a *= shown;
        m_pkText->m_pRectangle->SetColorA(colour);
    }
}
