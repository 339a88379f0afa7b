// Section IV: the campaign's phases (up to 8), each with a start date, a
// policy, the player's text and the objectives and victory conditions
// assigned to it. Read-only once the first day has passed.
#pragma once

#include <vector>

#include "PanelLines.h"
#include "SE2Page.h"
#include "sDate.h"

class Objective;
class Phase;
class gbuiComboBox;

class SE4B_PhasesAndObjectives : public SE2Page {
public:
    static constexpr int32_t kPaneNumber = 65;
    static constexpr const char* kLayout = "SE4B_PhasesAndObjectives.uil";
    enum : int32_t {
        kPanelId = 220,
        kPhaseComboId = 222,
        kStartId = 225,
        kEndId = 226,
        kPolicyComboId = 227,
        kTextId = 228,
        kCourseId = 229,
        kAddId = 231,
        kDeleteId = 232,
        kUnassignedId = 233,
        kAssignedId = 234,
        kNumberId = 237,
        kAssignId = 239,
        kUnassignId = 240,
        kRowStyle = 252,
        kFirstUnassignedRow = 5000,
        kFirstAssignedRow = 5500,
    };
    static constexpr int32_t kMaxPhases = 8;
    static constexpr int32_t kDatePromptPane = 47;
    static constexpr float kRowGap = 0.008333334f;
    static constexpr float kWrapMargin = 0.00625f;
    static constexpr const char* kNoCourse =
        "To choose a course of action, please switch to the Courses of Action tab (II F).";
    static constexpr const char* kBadDate = "That date is not valid, please try again.";
    static constexpr const char* kFirstPhaseKept = "You may not delete the first phase.";

    SE4B_PhasesAndObjectives() : SE2Page(kPanelId, kLayout) {}
    bool CreateLayout() override;
    // Disables the writing controls once the first day has passed.
    void Update() override;
    bool OnCommand(const gbuiEvent& event) override;

    // The phase chosen in combo 222: its dates, number, text, policy and
    // item rows.
    void ShowPhase();
    // The phase shown (the combo's index), -1 when there is none.
    int32_t GetShownPhase() const;
    // Whether a phase can be added: fewer than 8, and a start day left for
    // every phase after the first once the new one is placed.
    static bool CanAddPhase();
    // Whether the date may start phase p: after the game's start date and
    // between its neighbours' start days (the first phase's never moves).
    static bool IsValidStartDate(int32_t phase, const sDate& date);

    const PanelLines& GetUnassignedRows() const { return m_unassignedRows; }
    const PanelLines& GetAssignedRows() const { return m_assignedRows; }

protected:
    void ShowPage() override;

private:
    Phase* ShownPhase();
    void BuildRows(int32_t phase);
    void FillPhaseCombo(int32_t select);
    void UpdatePhaseButtons();
    void AddPhase();
    void DeletePhase();
    void OpenDatePrompt();
    void TakeChosenDate();

    PanelLines m_unassignedRows;
    PanelLines m_assignedRows;
    std::vector<Objective*> m_unassignedItems;
    std::vector<Objective*> m_assignedItems;
    int32_t m_unassignedIndex = -1;
    int32_t m_assignedIndex = -1;
    // The policy of each entry of combo 227 (-1 for "None").
    std::vector<int32_t> m_policyEntries;
    // The entry of 227 the page selected for the phase shown.
    int32_t m_policyShown = -1;
};
