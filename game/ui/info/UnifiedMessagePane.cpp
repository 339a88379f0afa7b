/*
 * Turns the message system's retained messages into a column of radio-button rows and shows the
 * text of the selected one. Refresh rebuilds everything at each showing: it clears the old rows,
 * makes one row per message until the first expired one, and may open an urgent message through
 * ShowMessage. Clicks and hovers come back through OnCommand, which turns a control id into
 * selectedRow. Row index and message index are the same number, so rows must stay in message order
 * without gaps. ShowMessage writes the page and then has BuildNameSpans record the name positions
 * that NameAt looks up for the hover tooltip.
 */
#include "UnifiedMessagePane.h"

#include <algorithm>
#include <optional>

#include "CMessageSystem.h"
#include "Character.h"
#include "CharacterPortrait.h"
#include "GameData.h"
#include "GameOptions.h"
#include "GameServices.h"
#include "Group.h"
#include "InGameRoot.h"
#include "NavPanel.h"
#include "NiTexture.h"
#include "PaneHost.h"
#include "PoliticalOrg.h"
#include "SoundAssetList.h"
#include "TooltipLayer.h"
#include "gbuiAutoScrollPanel.h"
#include "gbuiBasicControl.h"
#include "gbuiBatch.h"
#include "gbuiGlyph2D.h"
#include "gbuiPanel.h"
#include "gbuiRadioButton.h"
#include "gbuiRectangle.h"
#include "gbuiScreenMetrics.h"
#include "gbuiScrollbar.h"
#include "gbuiString2D.h"
#include "gbuiStyles.h"
#include "sDate.h"

namespace {

// Matches the maker signature the pane host expects; the table entry is not needed, because the
// pane carries its own number and layout name.
GamePane* MakeUnifiedMessagePane(const PaneTableEntry&) { return new UnifiedMessagePane(); }

// Registers the maker while static objects are initialised, as a side effect of giving this
// constant its value. The order of such initialisation across source files is not fixed, so
// SetPaneMaker must not depend on another file's static object being built already.
const bool g_unifiedMessagePaneRegistered = [] {
    PaneHostScreen::SetPaneMaker(UnifiedMessagePane::kPaneNumber, MakeUnifiedMessagePane);
    return true;
}();

// Positions and sizes here are in the layout's scaled units, not in pixels.
constexpr float kUnifiedPaneTop = 0.0325f;
constexpr float kUnifiedPortraitX = 0.75f;
constexpr float kUnifiedPortraitY = 0.0583333f;
// The row's text starts right of its icon and keeps a margin on the right.
constexpr float kUnifiedRowTextLeft = 0.05625f;
// Both text margins are taken off the list's width to get the wrap width in Refresh.
constexpr float kUnifiedRowTextRight = 0.0125f;
// Added to each row's own height rather than left between rows, so neighbouring rows touch and the
// gap belongs to the row above it.
constexpr float kUnifiedRowGap = 1.0f / 60.0f;

// KindKey picks from these by broadcast class, LookKey by the look the message is shown in.
constexpr const char* kKeySecret = "UI_UNIFIEDMSG_TOOLTIP_SECRET";
constexpr const char* kKeyPublic = "UI_UNIFIEDMSG_TOOLTIP_PUBLIC";
constexpr const char* kKeyAdvisor = "UI_UNIFIEDMSG_TOOLTIP_ADVISOR";

// Falls back to the key itself without game services, so callers get a readable text in place of a
// null.
std::string UnifiedLocalised(const char* key)
{
    GameServices* services = GetGameServices();
    return services ? services->GetLocalizedString(key) : std::string(key);
}

// Returns null for exactly the kinds to which IconY gives -1. Refresh asks for a tooltip only when
// IconY is not negative, so RowTooltip never gets a null key from there; a new kind must be added
// to both switches.
const char* KindKey(int32_t kind)
{
    switch (kind) {
    case CMessageSystem::kBroadcastSecret:
        return kKeySecret;
    case CMessageSystem::kBroadcastPublic:
        return kKeyPublic;
    case CMessageSystem::kBroadcastAdvisor:
    case CMessageSystem::kBroadcastVictory:
        return kKeyAdvisor;
    default:
        return nullptr;
    }
}

// Unlike KindKey this has an answer for every look, so ShowMessage can pass it on unchecked; a
// memo takes the secret key.
const char* LookKey(UnifiedMessagePane::Look look)
{
    switch (look) {
    case UnifiedMessagePane::Look::Newspaper:
        return kKeyPublic;
    case UnifiedMessagePane::Look::Advisor:
        return kKeyAdvisor;
    case UnifiedMessagePane::Look::Memo:
        break;
    }
    return kKeySecret;
}

// Measures the text as it is laid out now, so the font, wrap width and text must be set before the
// call.
float UnifiedTextHeight(const gbuiBasicControl& control)
{
    float w = 0.0f, h = 0.0f;
    control.GetTextExtent(w, h);
    return h;
}

void ScrollToTop(gbuiAutoScrollPanel* panel)
{
    if (panel)
        panel->SetScrollPosition(0.0f, 0.0f, true, true);
}

}  // namespace

// Scales the glyph by the ratio of box to current size, separately in x and y, so the picture's
// proportions are not kept. For a pixel glyph 128 wide in a scaled box of width 0.25 on a 1024
// pixel screen, the box becomes 256 and the x scale is doubled.
void FitGlyphToBox(const gbuiBasicControl& box, gbuiGlyph2D& glyph)
{
    float w = 0.0f, h = 0.0f;
    glyph.GetSize(w, h);
    // Written as a negated comparison so that a NaN is refused along with zero and negative sizes;
    // the divisions below need both sizes above zero.
    if (!(w > 0.0f) || !(h > 0.0f))
        return;
    const gbuiScreenMetrics* metrics = gbuiScreenMetrics::Get();
    float boxW = box.m_w, boxH = box.m_h;
    const bool scaled = (box.m_flags & GBUI_CTRL_SCALED) != 0;
    // Box and glyph can be in different units. The box is converted to the glyph's: times the
    // screen size for a pixel glyph, divided by it for a relative one. When both agree, nothing is
    // converted.
    if (scaled && !glyph.IsRelative()) {
        boxW *= metrics->width;
        boxH *= metrics->height;
    } else if (!scaled && glyph.IsRelative()) {
        boxW /= metrics->width;
        boxH /= metrics->height;
    }
    glyph.m_scaleX *= boxW / w;
    glyph.m_scaleY *= boxH / h;
    glyph.m_dirty = 1;
    glyph.UpdateGeometry();
}

// The font goes in before the text is measured, as the height depends on it. With no usable font
// in the style, the body keeps the one it has. A text 0.20 high that starts 0.01 below the
// control's top gives a body and scroll range of 0.22.
void SetScrolledMessageText(gbuiBasicControl& body, gbuiAutoScrollPanel* panel, const std::string& text,
                            BasicControlStyle* fontStyle)
{
    if (fontStyle && fontStyle->m_stringStyle && fontStyle->m_stringStyle->GetFont())
        body.SetFont(fontStyle->m_stringStyle->GetFont());
    body.SetText(text.c_str());
    // The text's offset from the control's top is kept below it too, so the
    // last line's descenders are not clipped.
    float height = UnifiedTextHeight(body);
    if (body.m_pText)
        height += 2.0f * body.m_pText->m_position.y;
    body.SetHeight(height);
    if (panel) {
        // The new range is set before the scroll back to the top, so the position is applied to
        // the new text's height and not the last one's.
        panel->SetContentSize(height, true);
        ScrollToTop(panel);
    }
}

// Runs before the base class is destroyed, so the rows and the portrait go while the layout they
// were attached to still exists. The tooltip is hidden first, since it may be describing a row
// about to be deleted.
UnifiedMessagePane::~UnifiedMessagePane()
{
    if (TooltipLayer* tooltip = GetPaneTooltipLayer())
        tooltip->Hide();
    for (gbuiRadioButton* row : rows)
        delete row;
    rows.clear();
    portrait.reset();
    nameSpans.clear();
}

// Works on a copy of the start date, so the game's own date stays put; day 0 gives the start date
// itself.
std::string UnifiedMessagePane::DateText(const GameData& game, int32_t day)
{
    sDate date = game.StartDate;
    date.AddDays(day);
    return date.Format();
}

// The limit is inclusive. On day 40 with 30 days of retention, a message of day 10 is 30 days old
// and stays, while one of day 9 is 31 days old and does not.
bool UnifiedMessagePane::IsRetained(int32_t dayCount, int32_t messageDay, int32_t retentionDays)
{
    return messageDay == 0 || dayCount - messageDay <= retentionDays;
}

// An advisor's note is signed with the advisor's name, and its portrait is found by that name, so
// an advisor or victory message without one is shown as a memo.
UnifiedMessagePane::Look UnifiedMessagePane::LookOf(const GameMessage& message)
{
    if (message.BroadcastClass == CMessageSystem::kBroadcastPublic)
        return Look::Newspaper;
    if ((message.BroadcastClass == CMessageSystem::kBroadcastAdvisor ||
         message.BroadcastClass == CMessageSystem::kBroadcastVictory) &&
        !message.MessageAdvisorName.empty())
        return Look::Advisor;
    return Look::Memo;
}

int32_t UnifiedMessagePane::IconY(int32_t broadcastKind)
{
    switch (broadcastKind) {
    case CMessageSystem::kBroadcastSecret:
        return kSecretIconY;
    case CMessageSystem::kBroadcastPublic:
        return kPublicIconY;
    case CMessageSystem::kBroadcastAdvisor:
    case CMessageSystem::kBroadcastVictory:
        return kAdvisorIconY;
    default:
        return -1;
    }
}

// Kind, read state and urgency are separate paragraphs, the last present only for urgent messages.
// The key must not be null, because it is made into a string.
std::string UnifiedMessagePane::RowTooltip(const char* kindKey, bool unread, bool urgent)
{
    std::string text = UnifiedLocalised(kindKey) + "\n\n" +
                       UnifiedLocalised(unread ? "UI_UNIFIEDMSG_TOOLTIP_UNREAD" : "UI_UNIFIEDMSG_TOOLTIP_READ");
    if (urgent)
        text += "\n\n" + UnifiedLocalised("UI_UNIFIEDMSG_TOOLTIP_URGENT");
    return text;
}

// Leadership is tested before membership, so a group's leader is not also listed as its member.
// The group line ends in a line break even when no alliance follows, and a character with neither
// gives an empty text.
std::string UnifiedMessagePane::NameTooltip(const Character& character)
{
    std::string text;
    if (character.LeaderOf)
        text = "Leader of group: " + character.LeaderOf->Name + "\n";
    else if (character.MemberOf)
        text = "Member of group: " + character.MemberOf->Name + "\n";
    if (const PoliticalOrg* alliance = character.Allegiance) {
        text += alliance->Leader == &character ? "Leader of alliance: " : "Member of alliance: ";
        text += alliance->Name;
    }
    return text;
}

// Without game services or options, a temporary options object built on null supplies the value,
// so the list can still be cut off at some age.
int32_t UnifiedMessagePane::RetentionDays()
{
    GameServices* services = GetGameServices();
    if (GameOptions* options = services ? services->GetOptions() : nullptr)
        return options->GetMessageRetentionDays();
    return GameOptions(nullptr).GetMessageRetentionDays();
}

// Loads the layout, looks up its controls once and keeps the pointers for the pane's life. Most
// lookups may come back null and are checked at each use; without the list, Refresh shows the root
// and builds nothing.
bool UnifiedMessagePane::CreateLayout()
{
    (void)g_unifiedMessagePaneRegistered;
    if (!LoadLayout(kLayout, nullptr, true))
        return false;
    AddBackdrop();
    gbuiBasicControl* root = m_layout.GetRootControl();
    gbuiBasicControl* main = m_layout.GetControlById(kMainPanelId);
    // The panel is centred across its parent: a width of 0.5 puts its left edge at 0.25. It is
    // placed after joining the root, since the position is meant within that parent.
    if (root && main) {
        main->SetParent(root);
        main->SetPosition((1.0f - main->m_w) * 0.5f, kUnifiedPaneTop, false);
        root->Show(false);
    }
    m_pMemoClose = m_layout.GetControlById(kMemoCloseId);
    m_pClose = m_layout.GetControlById(kCloseId);
    m_pMasthead = m_layout.GetControlById(kMastheadId);
    m_pList = dynamic_cast<gbuiAutoScrollPanel*>(m_layout.GetControlById(kListId));
    m_pTextPanel = dynamic_cast<gbuiAutoScrollPanel*>(m_layout.GetControlById(kTextPanelId));
    m_pHeadline = m_layout.GetControlById(kHeadlineId);
    m_pText = m_layout.GetControlById(kTextId);
    // A static is never hit by the pointer, so the panel around it would
    // take the hover: the text is hit itself, for the names' tooltips.
    if (m_pText) {
        m_pText->m_flags &= ~GBUI_CTRL_NO_HIT;
        m_pText->SetSize(m_pText->m_w, m_pText->m_h);
    }
    m_pAllianceImage = m_layout.GetControlById(kAllianceImageId);
    m_pRowStyle = m_layout.FindStyleById(kRowStyleId);
    m_pMemoStyle = m_layout.FindStyleById(kMemoStyleId);
    m_pNewspaperStyle = m_layout.FindStyleById(kNewspaperStyleId);

    // The portrait is made once and later attached or detached as messages change; ShowMessage
    // gives it a character before showing it with an advisor's note.
    portrait = std::make_unique<CharacterPortrait>();
    if (main && portrait->main && portrait->main->GetParent() != main) {
        portrait->AttachTo(main);
        portrait->main->SetPosition(kUnifiedPortraitX, kUnifiedPortraitY, false);
    }
    if (portrait->main)
        portrait->main->Disable(false);
    portrait->Refresh(false);
    if (m_pMasthead)
        m_pMasthead->Hide(false);
    if (m_pHeadline)
        m_pHeadline->Hide(false);
    return Show();
}

// Rows must be empty afterwards: the refill takes each row's control id and index from
// rows.size(), so a leftover would shift every row against its message.
void UnifiedMessagePane::ClearRows()
{
    gbuiDeleteControls(rows);
    ScrollToTop(m_pList);
    ScrollToTop(m_pTextPanel);
    selectedRow = -1;
    if (portrait)
        portrait->Detach();
}

// Moves the icon's window on its texture; the geometry is rebuilt at once so the new cell is
// drawn. A row without a foreground glyph is left alone.
void UnifiedMessagePane::SetIconCell(gbuiBasicControl& row, int32_t x, int32_t y)
{
    if (gbuiGlyph2D* glyph = row.m_pForegroundGlyph) {
        glyph->m_texelX = x;
        glyph->m_texelY = y;
        glyph->m_texelWidth = kIconWidth;
        glyph->m_texelHeight = kIconHeight;
        glyph->m_dirty = 1;
        glyph->UpdateGeometry();
    }
}

void UnifiedMessagePane::SetShownText(const std::string& text, BasicControlStyle* fontStyle)
{
    if (m_pText)
        SetScrolledMessageText(*m_pText, m_pTextPanel, text, fontStyle);
}

// The order matters: old rows and name spans go first, then the page is reset to its empty state,
// then rows are built, and an urgent message may be opened on the way. Opening a message mid-loop
// is possible because ShowMessage needs just selectedRow and the row passed to it.
void UnifiedMessagePane::Refresh()
{
    GameData* game = GameData::GetCurrent();
    gbuiBasicControl* root = m_layout.GetRootControl();
    if (!game || !m_pList) {
        if (root)
            root->Show(false);
        return;
    }
    // Held in an optional so that the batch can be ended by hand before the list's content size is
    // set, rather than at the end of the function.
    std::optional<gbuiBatch> batch(std::in_place);
    ClearRows();
    SetShownText("", nullptr);
    nameSpans.clear();

    if (PoliticalOrg* alliance = game->ActiveAlliance) {
        if (m_pAllianceImage) {
            if (gbuiGlyph2D* glyph = m_pAllianceImage->m_pBackgroundGlyph) {
                // The picture is replaced only if the alliance has a texture, but the glyph is
                // fitted either way, and after the replacement, since a new picture can have
                // another size.
                if (alliance->ImageTexture)
                    glyph->SetPicture(static_cast<NiTexture*>(alliance->ImageTexture));
                FitGlyphToBox(*m_pAllianceImage, *glyph);
            }
        }
    }
    if (m_pAllianceImage)
        m_pAllianceImage->Hide(false);
    if (m_pMasthead)
        m_pMasthead->Hide(false);
    if (m_pHeadline)
        m_pHeadline->Hide(false);
    if (m_pMemoClose)
        m_pMemoClose->Show(false);

    CMessageSystem* messages = game->Messages;
    const int32_t retention = RetentionDays();
    // Rows wrap left of the list's scroll bar: a line running under it
    // would be cut mid-word.
    float right = m_pList->m_w;
    if (m_pList->GetVerticalScrollbar() && m_pList->m_verticalScrollerRect.left > 0.0f)
        right = std::min(right, m_pList->m_verticalScrollerRect.left);
    // With the scroll bar's left edge at 0.48, text wraps at 0.48 - 0.05625 - 0.0125 = 0.41125.
    const float wrap = right - kUnifiedRowTextLeft - kUnifiedRowTextRight;
    float y = 0.0f;
    const size_t count = messages ? messages->GetMessageCount() : 0;
    for (size_t i = 0; i < count; ++i) {
        GameMessage* message = messages->GetMessage(i);
        // Stops instead of skipping: a skipped message would leave later rows with an index one
        // lower than their message's, and clicks would open the wrong text.
        if (!message || !IsRetained(game->DayCount, message->Date, retention))
            break;
        const std::string text = DateText(*game, message->Date) + "\n" + message->MessageStub;
        // The row starts with height 0, because its height is known only once the text has been
        // wrapped. Its id is 5000 plus its index, which OnCommand subtracts again.
        auto* row = new gbuiRadioButton(kFirstRowId + static_cast<int32_t>(rows.size()), m_pRowStyle, 0.0f, y,
                                        m_pList->m_w, 0.0f, "", "");
        row->SetWordWrapWidth(wrap);
        row->SetText(text.c_str());
        rows.push_back(row);
        const float height = UnifiedTextHeight(*row) + kUnifiedRowGap;
        row->SetHeight(height);
        // The rows are created here and not by the layout, so their events have to be sent to the
        // layout's queue, and each wanted code enabled, for OnCommand to get them.
        row->SetEventSink(&m_layout.GetEventQueue());
        for (int32_t code : {int32_t{1}, int32_t{kHoverMove}, int32_t{kHoverEnd}})
            row->EnableEvent(code);

        std::string tooltip;
        const int32_t iconY = IconY(message->BroadcastClass);
        if (iconY >= 0) {
            tooltip = RowTooltip(KindKey(message->BroadcastClass), message->Unread, message->Urgent);
            SetIconCell(*row, message->Unread ? kUnreadIconX : kReadIconX, iconY);
        }
        // The rectangle marks urgent rows; on the others it is shrunk to nothing.
        if (!message->Urgent && row->m_pRectangle)
            row->m_pRectangle->SetSize(0.0f, 0.0f);
        // The flag is cleared with the first match, so one urgent message opens per announcement;
        // further urgent unread ones keep their unread icon. selectedRow must be set before
        // ShowMessage, which finds the message by it.
        if (messages->UrgentMessageWaiting && message->Urgent && message->Unread) {
            selectedRow = static_cast<int32_t>(rows.size()) - 1;
            messages->UrgentMessageWaiting = false;
            // The unread cell was set just above, before the message was opened, so it is moved to
            // the read cell of the same kind.
            SetIconCell(*row, kReadIconX, row->m_pForegroundGlyph ? row->m_pForegroundGlyph->m_texelY : 0);
            row->SetState(row->m_state | GBUI_STATE_SELECTED, false);
            ShowMessage(row);
            // The opened row's tooltip is the one ShowMessage wrote.
            tooltip = row->GetToolTipText() ? row->GetToolTipText() : "";
        }
        row->m_toolTipText = tooltip.c_str();
        // Joined to the list last: each change to a child of a long list
        // refreshes the list's bounds.
        row->SetParent(m_pList);
        row->Show(false);
        y += height;
    }
    // An urgent message's row stands out red. With none opened above (its
    // news read already: the pane opened again, a game loaded), the newest
    // such message is shown, so that the marked row is not beside an empty
    // page; it is read, so nothing changes but the page.
    if (selectedRow < 0 && messages) {
        // These messages were already read when their rows were built, so their icons need no
        // change here.
        for (size_t r = 0; r < rows.size(); ++r) {
            const GameMessage* message = messages->GetMessage(r);
            if (message && message->Urgent && !message->Unread) {
                selectedRow = static_cast<int32_t>(r);
                rows[r]->SetState(rows[r]->m_state | GBUI_STATE_SELECTED, false);
                ShowMessage(rows[r]);
                break;
            }
        }
    }
    batch.reset();
    // y is now the sum of all row heights, gaps included, and so the full scroll length.
    m_pList->SetContentSize(y, true);
    if (root)
        root->Show(false);
    if (m_pList->m_pVerticalScrollbar)
        if (gbuiBasicControl* thumb = m_pList->m_pVerticalScrollbar->GetThumb())
            thumb->SetFocus();
    // Showing the list is enough to clear the navigation panel's mark, even if some messages stay
    // unread.
    if (PaneHostScreen* host = CurrentPaneHost())
        if (auto* nav = dynamic_cast<NavPanel*>(host->GetPaneByNumber(NavPanel::kPaneNumber)))
            nav->ClearNewMessages();
    UpdateBackdrop();
}

// Reads selectedRow, not the row argument, to find the message; the row is used just for its
// tooltip and may be null. Parts belonging to one look are hidden first and the look's own are
// shown again, so nothing stays from the previous message.
void UnifiedMessagePane::ShowMessage(gbuiBasicControl* row)
{
    GameData* game = GameData::GetCurrent();
    CMessageSystem* messages = game ? game->Messages : nullptr;
    GameMessage* message = nullptr;
    // The sign is tested before the cast, as -1 would become a huge index.
    if (messages && selectedRow >= 0)
        message = messages->GetMessage(static_cast<size_t>(selectedRow));
    const int32_t retention = RetentionDays();
    // The message may have expired since its row was built. The page then keeps its text and the
    // spans are rebuilt for that text. A message found here implies a game, so game is not tested
    // again.
    if (!message || !IsRetained(game->DayCount, message->Date, retention)) {
        BuildNameSpans();
        return;
    }
    const Look look = LookOf(*message);
    const std::string date = DateText(*game, message->Date);
    std::string text;
    // Memos and advisor's notes share this style; the newspaper look replaces it.
    BasicControlStyle* font = m_pMemoStyle;
    if (m_pMasthead)
        m_pMasthead->Hide(false);
    // A headline stands only over the public message it belongs to: left
    // up, it would head the next memo or advisor's note with another story.
    if (m_pHeadline) {
        m_pHeadline->SetText("");
        m_pHeadline->Hide(false);
    }
    if (portrait)
        portrait->Detach();
    switch (look) {
    case Look::Newspaper:
        text = date + " " + message->MessageLocation + ", " + message->MessageStub + "\n\n" + message->MessageText;
        if (m_pMasthead)
            m_pMasthead->Show(false);
        if (m_pHeadline) {
            m_pHeadline->SetText(message->MessageHeadline.c_str());
            m_pHeadline->Show(false);
        }
        if (m_pAllianceImage)
            m_pAllianceImage->Hide(false);
        if (m_pMemoClose)
            m_pMemoClose->Hide(false);
        font = m_pNewspaperStyle;
        break;
    case Look::Advisor: {
        text = date + "   " + message->MessageStub + "\n\n" + message->MessageText + "\n\n - " +
               message->MessageAdvisorName;
        if (m_pAllianceImage)
            m_pAllianceImage->Hide(false);
        if (m_pMemoClose)
            m_pMemoClose->Show(false);
        // Starts one past the last character, so a name that matches nobody leaves an index no
        // character has: with 40 characters, 40.
        int32_t index = static_cast<int32_t>(game->Characters.size());
        for (size_t i = 0; i < game->Characters.size(); ++i)
            if (game->Characters[i] && game->Characters[i]->Name == message->MessageAdvisorName) {
                index = static_cast<int32_t>(i);
                break;
            }
        if (portrait) {
            // The index is set before the refresh, which then draws the portrait for the new
            // character.
            portrait->m_characterIndex = index;
            portrait->Refresh(false);
            if (portrait->main)
                portrait->main->Disable(false);
            if (gbuiBasicControl* main = m_layout.GetControlById(kMainPanelId)) {
                portrait->AttachTo(main);
                if (portrait->main)
                    portrait->main->Show(false);
            }
        }
        break;
    }
    case Look::Memo:
        text = date + "   " + message->MessageStub + "\n\n" + message->MessageText;
        if (m_pAllianceImage)
            m_pAllianceImage->Show(false);
        if (m_pMemoClose)
            m_pMemoClose->Show(false);
        break;
    }
    SetShownText(text, font);
    // The message object itself is changed, so it counts as read at the next Refresh too.
    message->Unread = false;
    if (row)
        row->m_toolTipText = RowTooltip(LookKey(look), false, message->Urgent).c_str();
    // Must follow the text change, because spans are positions in the text now shown.
    BuildNameSpans();
}

// Spans are grouped by character in the game's order, not sorted by position. A name of 5 letters
// found at 12 gives (12, 17), and each further occurrence gives its own span.
void UnifiedMessagePane::BuildNameSpans()
{
    nameSpans.clear();
    GameData* game = GameData::GetCurrent();
    if (!game || !m_pText)
        return;
    const std::string text = m_pText->GetText() ? m_pText->GetText() : "";
    for (const Character* character : game->Characters) {
        if (!character || character->Name.empty())
            continue;
        const std::string& name = character->Name;
        for (size_t at = text.find(name); at != std::string::npos; at = text.find(name, at + 1))
            nameSpans.emplace_back(static_cast<int32_t>(at), static_cast<int32_t>(at + name.size()));
    }
}

// The first span holding the index wins, so where spans overlap or touch, the character listed
// earlier in the game is chosen. Starts are never negative, so a negative index finds nobody.
const Character* UnifiedMessagePane::NameAt(int32_t index) const
{
    GameData* game = GameData::GetCurrent();
    if (!game || !m_pText)
        return nullptr;
    const std::string text = m_pText->GetText() ? m_pText->GetText() : "";
    for (const auto& [start, end] : nameSpans) {
        if (start <= index && index <= end) {
            // Spans are checked against the text as it is now, so a span that no longer fits
            // cannot make substr run past the end.
            if (start < 0 || static_cast<size_t>(end) > text.size())
                return nullptr;
            return game->FindCharacter(text.substr(static_cast<size_t>(start), static_cast<size_t>(end - start)));
        }
    }
    return nullptr;
}

// Turns the screen point into one relative to the text's own origin, asks the drawn string which
// character lies there and looks that index up in the spans.
void UnifiedMessagePane::ShowNameTooltip(float x, float y)
{
    TooltipLayer* tooltip = GetPaneTooltipLayer();
    GameData* game = GameData::GetCurrent();
    if (!tooltip)
        return;
    gbuiString2D* drawable = m_pText ? m_pText->m_pText.Get() : nullptr;
    if (!game || !drawable) {
        tooltip->Hide();
        return;
    }
    float px = 0.0f, py = 0.0f, pz = 0.0f;
    m_pText->GetScreenPosition(px, py, pz);
    float ax = drawable->m_position.x, ay = drawable->m_position.y;
    // The control's screen position is in pixels but a scaled control's text offset is a fraction:
    // 0.01 on a 1024 pixel wide screen is 10.24 pixels. With the control at 200, a pointer at 300
    // is then 89.76 into the text.
    if (m_pText->m_flags & GBUI_CTRL_SCALED) {
        const gbuiScreenMetrics* metrics = gbuiScreenMetrics::Get();
        ax *= metrics->width;
        ay *= metrics->height;
    }
    const Character* character = NameAt(drawable->GetCharacterAt(x - (px + ax), y - (py + ay) + 0.5f));
    if (!character) {
        tooltip->Hide();
        return;
    }
    tooltip->ShowTooltip(x, y, NameTooltip(*character).c_str());
}

// The click sound comes first and for any control, whatever the event then does. Both close
// buttons hide the pane through the host; the rest is split between the text, whose hover names
// characters, and the rows, told apart by ids from 5000 up.
bool UnifiedMessagePane::OnCommand(const gbuiEvent& event)
{
    GameData* game = GameData::GetCurrent();
    if (!game)
        return false;
    const int32_t id = event.m_controlId;
    const int32_t code = event.m_code;
    TooltipLayer* tooltip = GetPaneTooltipLayer();
    if (code == 1)
        if (GameServices* services = GetGameServices())
            services->PlaySoundKey(SoundAssetList::KEY_CLICK);
    if ((id == kMemoCloseId || id == kCloseId) && code == 1) {
        if (PaneHostScreen* host = CurrentPaneHost())
            host->ShowPane(false, kPaneNumber);
    } else if (id == kTextId) {
        if (code == kHoverBegin || code == kHoverMove)
            ShowNameTooltip(event.m_position[0], event.m_position[1]);
        else if (code == kHoverEnd && tooltip)
            tooltip->EndHover(event.m_pControl);
    } else if (id >= kFirstRowId) {
        selectedRow = id - kFirstRowId;
        // An id beyond the last row gives a null row, and the branches below then do nothing with
        // it.
        gbuiRadioButton* row =
            static_cast<size_t>(selectedRow) < rows.size() ? rows[static_cast<size_t>(selectedRow)] : nullptr;
        if (code == 1) {
            if (row) {
                // The cell's top encodes the message's kind, so it is kept while the left edge
                // moves from the unread column at 46 to the read one at 127.
                const int32_t iconY = row->m_pForegroundGlyph ? row->m_pForegroundGlyph->m_texelY : 0;
                SetIconCell(*row, kReadIconX, iconY);
                ShowMessage(row);
            }
        } else if (code == kHoverMove) {
            if (tooltip && row)
                tooltip->ShowTooltip(event.m_position[0], event.m_position[1], row->GetToolTipText());
        } else if (code == kHoverEnd && tooltip) {
            tooltip->EndHover(event.m_pControl);
        }
    }
    return true;
}
