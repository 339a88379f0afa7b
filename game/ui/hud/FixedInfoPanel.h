// The fixed information panel (pane 5), the in-game top bar: the date, the
// current view's title, the unemployment and inflation levels, the selected
// organisation's money with what its tactics have been allotted, and its
// people.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

#include "ScreenPart.h"

class GameData;
class gbuiBasicControl;
class sDate;

class FixedInfoPanel : public GamePane {
public:
    static constexpr int32_t kPaneNumber = 5;
    static constexpr const char* kLayout = "FixedInfoPanel.uil";
    enum : int32_t {
        kDateId = 433,
        kTitleId = 257,
        kUnemploymentId = 258,
        kInflationId = 259,
        kMoneyId = 420,
        kAllottedId = 421,
        kCloseId = 422,
        kPeopleId = 423,
        // The marks before the money and the people, with their tooltips.
        kMoneyMarkId = 424,
        kPeopleMarkId = 425,
    };
    // The allotted money's state flag for a deficit (its style's alert look).
    static constexpr uint32_t kDeficitFlag = 0x8;
    static constexpr const char* kMoneyTooltip =
        "The left-hand number is the amount of money you currently have. The number in parentheses is the amount "
        "you have allotted to spending on Tactics. If it is red, you will need more money than you have right now "
        "to do all your scheduled Tactics.";
    static constexpr const char* kPeopleTooltip =
        "This is how many total People are available for Tactics per day. Check your Tactics Queue to ensure you "
        "are not scheduling more Tactics than you have People to help carry them out!  If this display is red, you "
        "have scheduled a Tactic that will take more People than you have. You will need to recruit more Groups "
        "before that Tactic can be executed.";

    ~FixedInfoPanel() override;

    bool CreateLayout() override;
    void OnTurnEnded() override { Refresh(); }
    bool OnCommand(const gbuiEvent& event) override;
    // Every showing of the partition refreshes the texts.
    void OnLayoutShown() override { Refresh(); }
    void OnViewSwitched() override { Refresh(); }

    // Recomputes every text; without a game the pane is hidden, and without
    // a valid organisation nothing changes.
    void Refresh();

    // "15 March 03".
    static std::string FormatDate(const sDate& date);
    // The start and end dates of the game.
    static std::string DatesTooltip(const GameData& game);
    // Null where the text stays as it was.
    static const char* UnemploymentText(int32_t value);
    static const char* InflationText(int32_t value);
    // The index of the organisation the player looks at: the alliance list's
    // selection, or the active alliance's position while there is no selector.
    static int32_t SelectedOrganisation(const GameData& game);
    // Space (screen shares) kept between the money's closing parenthesis
    // and the people's mark.
    static constexpr float kMoneyGap = 0.005f;
    // Space (screen shares) kept between the unemployment and the inflation
    // texts, and after the inflation's.
    static constexpr float kEconomyGap = 0.02f;

private:
    // Sets the money, allotted and closing texts on one line from the money's
    // place, shrunk together when they would reach the people's mark.
    void LayOutMoney();
    // Sets the unemployment's text after the view's title and the
    // inflation's after it, each a gap apart, from where the layout puts
    // them; both shrink together when they would reach the money's mark.
    void LayOutEconomy();
    // Shrinks the controls' texts together from their style's size until
    // their widths add up to `room` at most, keeping the line's middle.
    void KeepLineMetrics();
    void ShrinkToFit(std::initializer_list<gbuiBasicControl*> controls, float room);

    // Where the layout puts the bar's texts, top and height (screen shares).
    float m_lineTop = 0.0f;
    float m_lineHeight = 0.0f;
    // Where the layout puts the unemployment's and the inflation's texts
    // (screen shares), taken once.
    float m_unemploymentX = -1.0f;
    float m_inflationX = -1.0f;
};
