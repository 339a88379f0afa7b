// The message pane (pane 23): the recent messages of the message system,
// newest first, one row each (date, stub and an icon for kind and read
// state), and the text of one message as a secret memo, a newspaper article
// or an advisor's note with the advisor's portrait. Opening a message marks
// it read; when the message system flags urgent news, the newest urgent
// unread message opens by itself. Hovering a character's name in the text
// names the character's group and alliance.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ScreenPart.h"

class BasicControlStyle;
class CharacterPortrait;
class GameData;
class gbuiAutoScrollPanel;
class gbuiBasicControl;
class gbuiGlyph2D;
class gbuiRadioButton;
struct GameMessage;

// Shows `text` in a message body (in the font of `fontStyle`'s text, if it
// has one), sized to its lines with the text's top offset kept below the last
// line too, and its scrolling panel set to that height and back at the top.
void SetScrolledMessageText(gbuiBasicControl& body, gbuiAutoScrollPanel* panel, const std::string& text,
                            BasicControlStyle* fontStyle);
// The glyph drawn the size of its control's box, whatever the size of its
// picture: a picture drawn at its own size runs past the box.
void FitGlyphToBox(const gbuiBasicControl& box, gbuiGlyph2D& glyph);

class UnifiedMessagePane : public PopupPane {
public:
    static constexpr int32_t kPaneNumber = 23;
    static constexpr const char* kLayout = "UnifiedMessagePane.uil";
    enum : int32_t {
        kMainPanelId = 582,
        kMastheadId = 586,
        kHeadlineId = 587,
        kListId = 588,
        kMemoCloseId = 590,
        kCloseId = 592,
        kTextPanelId = 596,
        kAllianceImageId = 599,
        kTextId = 693,
        kRowStyleId = 593,
        kMemoStyleId = 29,
        kNewspaperStyleId = 594,
        kFirstRowId = 5000,
    };
    // The three looks of a shown message.
    enum class Look { Memo, Newspaper, Advisor };
    // The icon cells on the row style's second glyph (37 x 33 texels).
    static constexpr int32_t kIconWidth = 37, kIconHeight = 33;
    static constexpr int32_t kUnreadIconX = 46, kReadIconX = 127;
    static constexpr int32_t kPublicIconY = 534, kSecretIconY = 566, kAdvisorIconY = 598;

    ~UnifiedMessagePane() override;

    bool CreateLayout() override;
    // Every showing rebuilds the list.
    void OnLayoutShown() override { Refresh(); }
    void Refresh();
    // False only without game state; every other event is handled.
    bool OnCommand(const gbuiEvent& event) override;
    int32_t EscapeControlId() const override { return kCloseId; }

    // Shows the message of the selected row and updates the row's tooltip.
    void ShowMessage(gbuiBasicControl* row);
    // Records where the characters' names stand in the shown text.
    void BuildNameSpans();
    // The group and alliance of the character whose name is under the point
    // (screen pixels); hides the tooltip when there is none.
    void ShowNameTooltip(float x, float y);
    // The character whose name span holds the text position; null for none.
    const class Character* NameAt(int32_t index) const;
    // Deletes the rows, scrolls both panels to the top, selects nothing and
    // takes the portrait off the pane.
    void ClearRows();

    // --- Rules the pane follows, for its tests and its benchmark
    // The start date moved on by the message's day, as "5 Mar 06".
    static std::string DateText(const GameData& game, int32_t day);
    // A message older than the retention ends the list, unless it is of the
    // first day (day 0), which never ages out.
    static bool IsRetained(int32_t dayCount, int32_t messageDay, int32_t retentionDays);
    static Look LookOf(const GameMessage& message);
    // The icon cell's top for a kind; -1 for a kind without a cell.
    static int32_t IconY(int32_t broadcastKind);
    // The tooltip of a row: kind, read state and urgency, localised.
    static std::string RowTooltip(const char* kindKey, bool unread, bool urgent);
    // The name tooltip's text for a character's group and alliance.
    static std::string NameTooltip(const class Character& character);
    // The retention the player chose (7, 30 or 90 days).
    static int32_t RetentionDays();

    std::vector<gbuiRadioButton*> rows;
    int32_t selectedRow = -1;
    std::unique_ptr<CharacterPortrait> portrait;
    // (start, end) of every character name in the shown text; end is
    // start + the name's length, and a point on it still counts.
    std::vector<std::pair<int32_t, int32_t>> nameSpans;

private:
    void SetIconCell(gbuiBasicControl& row, int32_t x, int32_t y);
    void SetShownText(const std::string& text, BasicControlStyle* fontStyle);

    gbuiBasicControl* m_pMemoClose = nullptr;
    gbuiBasicControl* m_pClose = nullptr;
    gbuiBasicControl* m_pMasthead = nullptr;
    gbuiAutoScrollPanel* m_pList = nullptr;
    gbuiAutoScrollPanel* m_pTextPanel = nullptr;
    gbuiBasicControl* m_pHeadline = nullptr;
    gbuiBasicControl* m_pText = nullptr;
    gbuiBasicControl* m_pAllianceImage = nullptr;
    BasicControlStyle* m_pRowStyle = nullptr;
    BasicControlStyle* m_pMemoStyle = nullptr;
    BasicControlStyle* m_pNewspaperStyle = nullptr;
};
