/*
 * Runs the information screen's two pop-ups: one picks the length of the chart's window, the other
 * lays out a single message as a memo or a newspaper page. Both register a maker with the pane
 * host during static initialisation, load their layout in CreateLayout and hide themselves through
 * the current pane host when a closing button is pressed. The time span pop-up hands its choice
 * straight to the screen's view. The message pop-up works on its own copy of a message, which has
 * to be filled in before the showing that calls Refresh.
 */
#include "InfoScreenPopups.h"

#include "Character.h"
#include "CharacterPortrait.h"
#include "GameData.h"
#include "GameServices.h"
#include "InGameRoot.h"
#include "InfoScreen.h"
#include "NiTexture.h"
#include "PaneHost.h"
#include "PoliticalOrg.h"
#include "Scenario.h"
#include "SoundAssetList.h"
#include "TooltipLayer.h"
#include "UnifiedMessagePane.h"
#include "gbuiAutoScrollPanel.h"
#include "gbuiBasicControl.h"
#include "gbuiButton.h"
#include "gbuiGlyph2D.h"
#include "gbuiPanel.h"
#include "gbuiString2D.h"
#include "gbuiStyles.h"
#include "sDate.h"

namespace {

GamePane* MakePopupInfoScreenTime(const PaneTableEntry&) { return new PopupInfoScreenTime(); }
GamePane* MakePopupInfoscreenMessage(const PaneTableEntry&) { return new PopupInfoscreenMessage(); }

// The initialiser registers both makers as a side effect and its value carries no information.
// Each CreateLayout names the constant so that it counts as used.
const bool g_infoScreenPopupsRegistered = [] {
    PaneHostScreen::SetPaneMaker(PopupInfoScreenTime::kPaneNumber, MakePopupInfoScreenTime);
    PaneHostScreen::SetPaneMaker(PopupInfoscreenMessage::kPaneNumber, MakePopupInfoscreenMessage);
    return true;
}();

constexpr float kPopupPortraitX = 0.75f;
constexpr float kPopupPortraitY = 0.0583333f;

void PlayPopupClick()
{
    if (GameServices* services = GetGameServices())
        services->PlaySoundKey(SoundAssetList::KEY_CLICK);
}

}  // namespace

// --- The time span pop-up

int32_t PopupInfoScreenTime::SpanOfButton(int32_t id)
{
    // 28 and 364 are whole weeks, 4 and 52 of them, while 1825 is 5 times 365.
    // InfoScreen::IntervalCount splits a length it has no case for into 5, so 1825 days give
    // intervals of 365 days. Zero marks a control that chooses no span, and OnCommand relies on
    // that.
    switch (id) {
    case kFourWeeksId:
        return 28;
    case kHalfYearId:
        return 180;
    case kYearId:
        return 364;
    case kFiveYearsId:
        return 1825;
    default:
        return 0;
    }
}

bool PopupInfoScreenTime::CreateLayout()
{
    (void)g_infoScreenPopupsRegistered;
    if (!LoadLayout(kLayout, nullptr, true))
        return false;
    AddBackdrop();
    gbuiBasicControl* root = m_layout.GetRootControl();
    gbuiBasicControl* frame = m_layout.GetControlById(kFrameId);
    gbuiBasicControl* sizer = m_layout.GetControlById(kWidthId);
    // Centres the frame by the sizer's width and then shifts it left by 0.0375: a width of 0.4
    // gives 0.3 - 0.0375 = 0.2625.
    if (root && frame && sizer) {
        frame->SetParent(root);
        frame->SetPosition((1.0f - sizer->m_w) * 0.5f - 0.0375f, 0.26f, false);
    }
    if (root)
        root->Show(false);
    return Show();
}

bool PopupInfoScreenTime::OnCommand(const gbuiEvent& event)
{
    InfoScreenView* view = InfoScreenView::Get();
    if (!view)
        return false;
    if (event.m_code == 1)
        PlayPopupClick();
    // Only a press acts: a hover over a span must not choose it.
    if (event.m_code != 1)
        return true;
    const int32_t span = SpanOfButton(event.m_controlId);
    // A press on another control ends here and leaves the pop-up open. Cancel passes with a span
    // of 0, so the view keeps its window and only the hiding below takes place.
    if (span == 0 && event.m_controlId != kCancelId)
        return true;
    if (span != 0)
        view->SetTimeSpan(span);
    if (PaneHostScreen* host = CurrentPaneHost())
        host->ShowPane(false, kPaneNumber);
    return false;
}

// --- The message pop-up

PopupInfoscreenMessage::PopupInfoscreenMessage() = default;

// Defined here, like the constructor, because the header only forward declares CharacterPortrait
// and unique_ptr needs the full type to delete it. The portrait leaves its parent before it is
// destroyed.
PopupInfoscreenMessage::~PopupInfoscreenMessage()
{
    if (m_pTextPanel)
        m_pTextPanel->SetScrollPosition(0.0f, 0.0f, true, true);
    if (portrait)
        portrait->Detach();
    if (TooltipLayer* tooltip = GetPaneTooltipLayer())
        tooltip->Hide();
    portrait.reset();
}

// The body starts with spaces because Refresh appends it straight to the date. A public message
// with the stub "Strike" and the city "Paris" gives " Paris, Strike", an empty line and then the
// text. A class without a case gives an empty body, which leaves the date alone.
std::string PopupInfoscreenMessage::BodyOf(const GameMessage& m, const std::string& firstCity)
{
    switch (m.BroadcastClass) {
    case CMessageSystem::kBroadcastVictory:
        return "   " + m.MessageStub + "\n\n" + m.MessageText + "\n\n - " + m.MessageAdvisorName;
    case CMessageSystem::kBroadcastSecret:
        return "   " + m.MessageStub + "\n\n" + m.MessageText;
    case CMessageSystem::kBroadcastPublic:
        return " " + firstCity + ", " + m.MessageStub + "\n\n" + m.MessageText;
    default:
        return "";
    }
}

bool PopupInfoscreenMessage::CreateLayout()
{
    (void)g_infoScreenPopupsRegistered;
    if (!LoadLayout(kLayout, nullptr, true))
        return false;
    AddBackdrop();
    gbuiBasicControl* root = m_layout.GetRootControl();
    m_pFrame = m_layout.GetControlById(kFrameId);
    if (root && m_pFrame) {
        m_pFrame->SetParent(root);
        m_pFrame->SetPosition((1.0f - m_pFrame->m_w) * 0.5f, 0.0325f, false);
    }
    if (root)
        root->Show(false);
    m_pMasthead = m_layout.GetControlById(kMastheadId);
    m_pHeadline = m_layout.GetControlById(kHeadlineId);
    m_pMemoClose = m_layout.GetControlById(kMemoCloseId);
    m_pClose = m_layout.GetControlById(kCloseId);
    m_pTextPanel = dynamic_cast<gbuiAutoScrollPanel*>(m_layout.GetControlById(kTextPanelId));
    m_pText = m_layout.GetControlById(kTextId);
    m_pAllianceImage = m_layout.GetControlById(kAllianceImageId);
    m_pMemoStyle = m_layout.FindStyleById(kMemoStyleId);
    m_pRowStyle = m_layout.FindStyleById(kRowStyleId);
    m_pNewspaperStyle = m_layout.FindStyleById(kNewspaperStyleId);

    // The portrait is made once for the life of the pop-up. Refresh only detaches it and attaches
    // it again, depending on the message's class.
    portrait = std::make_unique<CharacterPortrait>();
    if (m_pFrame)
        portrait->AttachTo(m_pFrame);
    if (portrait->main)
        portrait->main->SetPosition(kPopupPortraitX, kPopupPortraitY, false);
    if (portrait->selection)
        portrait->selection->Disable(false);
    portrait->HideTacticDays();
    if (m_pMasthead)
        m_pMasthead->Hide(false);
    return Show();
}

void PopupInfoscreenMessage::SetBody(const std::string& text, BasicControlStyle* fontStyle)
{
    if (m_pText)
        SetScrolledMessageText(*m_pText, m_pTextPanel, text, fontStyle);
}

// Works in two passes: the first resets the scroll position, portrait, text and shared controls,
// the second lets the message's class decide which of them show. The reset matters because the
// same controls serve each showing, and one kind of message would otherwise inherit the look of
// the last. Without a game or a loaded layout nothing changes.
void PopupInfoscreenMessage::Refresh()
{
    GameData* game = GameData::GetCurrent();
    if (!game || !m_layout.GetRootControl())
        return;
    if (m_pTextPanel)
        m_pTextPanel->SetScrollPosition(0.0f, 0.0f, true, true);
    if (portrait && portrait->main && portrait->main->GetParent())
        portrait->Detach();
    SetBody("", nullptr);

    if (m_pAllianceImage) {
        if (gbuiGlyph2D* glyph = m_pAllianceImage->m_pBackgroundGlyph) {
            // The alliance's picture, of any size, fills the box once.
            if (game->ActiveAlliance && game->ActiveAlliance->ImageTexture)
                glyph->SetPicture(static_cast<NiTexture*>(game->ActiveAlliance->ImageTexture));
            FitGlyphToBox(*m_pAllianceImage, *glyph);
        }
        m_pAllianceImage->Hide(false);
    }
    if (m_pMasthead)
        m_pMasthead->Hide(false);
    if (m_pMemoClose)
        m_pMemoClose->Show(false);

    // The message stores its date as a number of days after the game's start: a value of 10 opens
    // the text with the day ten days after StartDate.
    sDate date = game->StartDate;
    date.AddDays(message.Date);
    std::string text = date.Format();

    // Without a movement or a leader the message is laid out as a secret memo, whatever its class
    // was. The class is changed in the pop-up's own copy, and this has to happen before the switch
    // and BodyOf read it.
    const PoliticalOrg* movement = game->GetMovementOrg();
    const Character* leader = movement ? movement->Leader : nullptr;
    if (!leader)
        message.BroadcastClass = CMessageSystem::kBroadcastSecret;
    const std::string firstCity = !game->Cities.empty() && game->Cities.front() ? game->Cities.front()->Name : "";

    switch (message.BroadcastClass) {
    case CMessageSystem::kBroadcastVictory: {
        // A name already in the message wins. The leader only fills a blank one, and must do so
        // before the lookup below and before BodyOf signs the text with it.
        if (message.MessageAdvisorName.empty() && leader)
            message.MessageAdvisorName = leader->Name;
        if (m_pMasthead)
            m_pMasthead->Hide(false);
        if (portrait) {
            // The portrait is found by name, and the first character who bears it is taken. The
            // index is set before the portrait is refreshed.
            for (size_t i = 0; i < game->Characters.size(); ++i)
                if (game->Characters[i] && game->Characters[i]->Name == message.MessageAdvisorName) {
                    portrait->m_characterIndex = static_cast<int32_t>(i);
                    break;
                }
            portrait->Refresh(false);
            if (portrait->selection)
                portrait->selection->Disable(true);
            // Above the text at the top right, as the message pane shows it:
            // inside the scrolling text it would run under the scroll bar.
            if (m_pFrame)
                portrait->AttachTo(m_pFrame);
        }
        if (m_pAllianceImage)
            m_pAllianceImage->Hide(false);
        if (m_pMemoClose)
            m_pMemoClose->Show(false);
        text += BodyOf(message, firstCity);
        SetBody(text, m_pMemoStyle);
        break;
    }
    case CMessageSystem::kBroadcastSecret:
        if (m_pMasthead)
            m_pMasthead->Hide(false);
        if (portrait)
            portrait->Detach();
        if (m_pAllianceImage)
            m_pAllianceImage->Show(false);
        if (m_pMemoClose)
            m_pMemoClose->Show(false);
        text += BodyOf(message, firstCity);
        SetBody(text, m_pMemoStyle);
        break;
    case CMessageSystem::kBroadcastPublic:
        // The newspaper look brings on the masthead and headline and removes the memo's close
        // button. OnCommand still accepts kCloseId, which is also the control named for Escape.
        if (m_pMasthead)
            m_pMasthead->Show(false);
        if (m_pHeadline)
            m_pHeadline->SetText(message.MessageHeadline.c_str());
        if (portrait)
            portrait->Detach();
        if (m_pAllianceImage)
            m_pAllianceImage->Hide(false);
        if (m_pMemoClose)
            m_pMemoClose->Hide(false);
        text += BodyOf(message, firstCity);
        SetBody(text, m_pNewspaperStyle);
        break;
    default:
        SetBody(text, nullptr);
        break;
    }
    UpdateBackdrop();
}

bool PopupInfoscreenMessage::OnCommand(const gbuiEvent& event)
{
    if (!GameData::GetCurrent())
        return false;
    if (event.m_code == 1) {
        PlayPopupClick();
        if (event.m_controlId == kMemoCloseId || event.m_controlId == kCloseId)
            if (PaneHostScreen* host = CurrentPaneHost())
                host->ShowPane(false, kPaneNumber);
    }
    return true;
}

void PopupInfoscreenMessage::Update()
{
    PaneHostScreen* host = CurrentPaneHost();
    if (host && host->IsPaneShown(kPaneNumber))
        UpdateBackdrop();
}
