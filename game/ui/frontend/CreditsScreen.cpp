/*
 * Fills a scrolling panel with the credits file, one control per line read, and handles the Back
 * button. Lines are stacked by a running height that ends as the panel's content size. Back swaps
 * panes in a game and sets a new options screen in the front end.
 */
#include "CreditsScreen.h"

#include <vector>

#include "GameServices.h"
#include "OptionsScreen.h"
#include "PaneHost.h"
#include "ZQStream.h"
#include "gbuiAutoScrollPanel.h"
#include "gbuiBasicControl.h"

namespace {

constexpr int32_t kCreditsClickSound = 3;

GamePane* MakeCreditsPane(const PaneTableEntry&) { return new CreditsPane(true); }

const bool g_creditsPaneRegistered = [] {
    PaneHostScreen::SetPaneMaker(CreditsPane::kPaneNumber, MakeCreditsPane);
    return true;
}();

}  // namespace

CreditsPane::~CreditsPane()
{
    // The lines are attached to a panel that belongs to the layout, so they are released before
    // it.
    m_lines.clear();
    m_layout.Clear();
}

bool CreditsPane::CreateLayout()
{
    if (!LoadLayout(kLayout, nullptr, true))
        return false;
    ReadCredits();
    return Show();
}

void CreditsPane::ReadCredits()
{
    BasicControlStyle* headingStyle = m_layout.FindStyleById(kHeadingStyle);
    BasicControlStyle* lineStyle = m_layout.FindStyleById(kLineStyle);
    auto* panel = dynamic_cast<gbuiAutoScrollPanel*>(m_layout.GetControlById(kPanelId));
    ZQFileStream stream;
    if (!panel || !stream.Open(kCreditsFile, ZQSTREAM_TEXT, ZQSTREAM_READ))
        return;
    float y = 0.0f;
    int32_t id = kFirstLineId;
    const float w = panel->m_w - 0.00625f;
    std::vector<char> buffer(kReadChars);
    if (!stream.IsEof()) {
        do {
            // A read at the end of the file leaves the buffer alone: it
            // gives an empty line, not the last one again.
            buffer[0] = '\0';
            // Set again for each read because ReadLine receives it by pointer and the test below
            // uses the value left in it.
            int32_t length = kReadChars;
            stream.ReadLine(buffer.data(), &length);
            if (length > 0 && buffer[0] == '*') {
                // The text starts one character on, which drops the "*" marker.
                gbuiStatic* line = AddPanelLine(m_lines, *panel, headingStyle, id, y, w - 0.00625f, buffer.data() + 1);
                const float h = PanelTextHeight(*line);
                line->SetHeight(h);
                AttachPanelLine(*line, *panel, nullptr);
                // The step is smaller than the control's height, so the next line moves up: a
                // heading 0.05 high advances y by about 0.0167.
                y += h - 0.033333333f;
            } else {
                gbuiStatic* line = AddPanelLine(m_lines, *panel, lineStyle, id, y, w - 0.025f, buffer.data());
                const float h = PanelTextHeight(*line);
                line->SetHeight(h - 0.016666667f);
                AttachPanelLine(*line, *panel, nullptr);
                y += h - 0.016666667f;
            }
            ++id;
        } while (!stream.IsEof());
    }
    panel->SetContentSize(y, true);
}

bool CreditsPane::OnCommand(const gbuiEvent& event)
{
    GameServices* services = GetGameServices();
    if (event.m_code == 1 && services)
        services->PlaySoundKey(kCreditsClickSound);
    if (event.m_controlId != kBackId || event.m_code != 1)
        return true;
    if (m_inGame) {
        if (PaneHostScreen* host = PaneHostScreen::GetCurrent()) {
            host->ShowPane(false, kPaneNumber);
            host->ShowPane(true, kOptionsPane);
        }
        return true;
    }
    if (!services)
        return true;
    auto* options = new OptionsScreen(false, OptionsPane::kGeneral);
    if (services->SetCurrentScreen(options))
        return false;
    // A refused screen was not taken over, so it is deleted here; after a successful switch it
    // must not be.
    delete options;
    return true;
}
