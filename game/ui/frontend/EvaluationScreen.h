// The end of a game: the evaluation view (view 7) and its one pane, which
// shows why the game ended and how each victory condition turned out, four
// rows at a time, and writes a hall-of-fame record each time it is made.
#pragma once

#include <cstdint>
#include <string>

#include "ScreenPart.h"
#include "platform/win32/Win32Types.h"

class GameData;

// "Scenario  (MM-DD-YY HHMMSS).hof" for the scenario name and the local time:
// ":" removed, and "/" and every other character a file name cannot hold
// (\ * ? " < > | and control characters) made "-", so the record stays in
// its folder.
std::string HallOfFameRecordName(const std::string& scenario, const SYSTEMTIME& local);

class EvaluationScreen : public GamePane {
public:
    static constexpr const char* kLayout = "LayoutEvaluationScreen.uil";
    enum : int32_t {
        kMenuId = 123,
        kToggleId = 132,
        kScrollId = 137,
        kThumbStyle = 41,
        kUpId = 142,
        kDownId = 143,
        kReasonId = 145,
        kReasonPanelId = 146,
    };
    static constexpr int32_t kRows = 4;
    // Row r's controls: number, description, result word, result text,
    // comment.
    static constexpr int32_t kNumberIds[kRows] = {133, 134, 135, 136};
    static constexpr int32_t kDescriptionIds[kRows] = {108, 111, 114, 117};
    static constexpr int32_t kWordIds[kRows] = {109, 112, 115, 118};
    static constexpr int32_t kResultIds[kRows] = {110, 113, 116, 119};
    static constexpr int32_t kCommentIds[kRows] = {138, 139, 140, 141};

    static constexpr const char* kNotSelectedComment =
        "The scenario designer considered this to be an important goal, but you did not select it.";
    static constexpr const char* kLowerComment = "The scenario designer assigned this condition a lower priority.";
    static constexpr const char* kHigherComment = "The scenario designer assigned this condition a higher priority.";
    static constexpr const char* kSameComment = "The scenario designer assigned this condition the same priority.";
    // Why the arrows are greyed.
    static constexpr const char* kAtTop = "The list is at its first row.";
    static constexpr const char* kAtEnd = "The list shows its last row.";
    static constexpr const char* kAllChosen = "Every condition was chosen: there are no others to show.";
    // The comment for a condition at player priority p (from 0) that the
    // designer gave `designer` (from 1).
    static const char* PriorityComment(int32_t playerPriority, int32_t designer);

    // The game panels hidden, the layout, the record written, the rows.
    bool CreateLayout() override;
    void HideAndDelete() override;
    bool OnCommand(const gbuiEvent& event) override;
    // Fills the four rows from the first row on.
    void Refresh();

    // Writes the record of the running game into the hall-of-fame folder;
    // false (and logged) when it could not be written.
    static bool WriteRecord(GameData& game);

    bool IsShowingUnselected() const { return m_showUnselected; }
    int32_t GetFirstRow() const { return m_firstRow; }
    // The rows the shown list has (selected conditions by priority, or the
    // unselected ones), and the first row that still fills the last page.
    int32_t RowCount() const;
    int32_t LastFirstRow() const;

private:
    void SetRow(int32_t row, int32_t id, const std::string& text);
    // The row's comment wrapped in its box; a comment of more lines than
    // its box holds starts on the result text's line when that is empty.
    void PlaceComment(int32_t row);
    // The row's result text wrapped in its box; a result of more lines than
    // its box holds starts under a one-line description.
    void PlaceResult(int32_t row);
    // A result still longer than its box cut after its last whole word that
    // fits, with "..." after it.
    void FitResult(gbuiBasicControl& result);

    bool m_showUnselected = false;
    int32_t m_firstRow = 0;
    // Each comment's and result text's top and height as the layout places
    // them.
    float m_commentTop[kRows] = {};
    float m_commentHeight[kRows] = {};
    float m_resultTop[kRows] = {};
    float m_resultHeight[kRows] = {};
};

class EvaluationView : public GameView {
public:
    // Adds its one pane.
    bool CreatePanes() override;
};
