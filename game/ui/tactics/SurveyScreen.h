// The survey: how each member of the player's alliance sees the tactic
// under construction, best view first, with up to three reasons each.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ScreenPart.h"
#include "SurveyAssessment.h"

class CharacterPortrait;
class GameData;
class gbuiButton;

class SurveyScreen : public PopupPane {
public:
    static constexpr int32_t kPaneNumber = 15;
    static constexpr const char* kLayout = "SurveyScreen.uil";
    enum : int32_t { kPanelId = 538, kRowsId = 540, kSubmitId = 541, kCloseId = 542, kEmptyId = 748, kRowStyleId = 29 };
    static constexpr float kRowPitch = 0.15f;
    // A row's name and view, a little taller than the pitch.
    static constexpr float kRowHeight = 0.166667f;

    SurveyScreen() = default;
    ~SurveyScreen() override;

    bool CreateLayout() override;
    // Rebuilds the rows from the tactic under construction.
    void OnLayoutShown() override;
    void OnLayoutHiding() override { ClearRows(); }
    bool OnCommand(const gbuiEvent& event) override;
    int32_t EscapeControlId() const override { return kCloseId; }
    // One row: the character's portrait framed by the view, and a button
    // with the name and the view whose tooltip gives the reasons.
    void AddRow(int32_t index, int32_t view, const std::string& reasons, int32_t row);
    int32_t GetRowCount() const { return static_cast<int32_t>(m_buttons.size()); }
    gbuiButton* GetRowButton(int32_t row) const { return m_buttons[static_cast<size_t>(row)]; }
    // The text key of a view.
    static const char* ViewKey(int32_t view);

    // The view (-2 .. 2) of the character at `index` of the tactic under
    // construction; its reasons, one a line, go into `reasons`. No
    // character: view 0 and no reasons.
    static int32_t AssessCharacter(int32_t index, GameData& game, std::string& reasons);
    // The same with the tactic's terms worked out once for a whole pass
    // (AssessTactic of the same record); reasons only when asked for.
    static int32_t AssessCharacter(int32_t index, GameData& game, const SurveyTacticTerms& terms,
                                   std::string* reasons);
    // The terms of the tactic under construction as its actor would carry it
    // out; all 0 without a tactic or an actor.
    static SurveyTacticTerms AssessTactic(GameData& game);
    // Whether a character is asked: the player's alliance, and free, busy or
    // exiled (statuses 1, 2, 3 and 8).
    static bool IsSurveyed(const GameData& game, int32_t index);
    // One reason line of a text key and the name it may carry; empty
    // without the game's services.
    static std::string FormatLine(const char* key, const std::string& name);

private:
    void ClearRows();

    std::vector<std::unique_ptr<CharacterPortrait>> m_portraits;
    std::vector<gbuiButton*> m_buttons;  // children of 540 until the rows are cleared
};

// The survey icon's row on the assembly's survey button: 196 when most
// are for, 115 when most are against or all counts are equal, else 155.
int32_t SurveyIconTop(int32_t favour, int32_t neutral, int32_t against);
