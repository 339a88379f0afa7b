/*
 * Shows and stores the free notes of one alliance at a time, for two pages that differ only in
 * their ids and field tables. Choosing an alliance reloads the boxes through ShowPage; a command
 * from a box copies its text straight into the alliance's record. Both paths reach the record
 * through ChosenRecord, and changing the alliance needs no separate save step.
 */
#include "SE2NotesPages.h"

#include "GameData.h"
#include "PaneHost.h"
#include "gbuiBasicControl.h"
#include "gbuiComboBox.h"

namespace {

// Each page keeps a bare pointer to its table, so the tables need static lifetime, and the count
// its constructor passes must match the entries.
constexpr SE2NotesPage::NoteField kStrengthFields[] = {
    {SE2C_Strengths_Weaknesses::kText1Id, 0},
    {SE2C_Strengths_Weaknesses::kText2Id, 1},
    {SE2C_Strengths_Weaknesses::kText3Id, 2},
    {SE2C_Strengths_Weaknesses::kText4Id, 3},
};
constexpr SE2NotesPage::NoteField kAssumptionFields[] = {
    {SE2D_Assumptions::kText5Id, 4},
    {SE2D_Assumptions::kText6Id, 5},
};

GamePane* MakeStrengthsPage(const PaneTableEntry&) { return new SE2C_Strengths_Weaknesses(); }
GamePane* MakeAssumptionsPage(const PaneTableEntry&) { return new SE2D_Assumptions(); }

const bool g_notesPagesRegistered = [] {
    PaneHostScreen::SetPaneMaker(SE2C_Strengths_Weaknesses::kPaneNumber, MakeStrengthsPage);
    PaneHostScreen::SetPaneMaker(SE2D_Assumptions::kPaneNumber, MakeAssumptionsPage);
    return true;
}();

}  // namespace

SE2C_Strengths_Weaknesses::SE2C_Strengths_Weaknesses()
    : SE2NotesPage(kPanelId, kLayout, kAllianceId, kStrengthFields, 4)
{
    (void)g_notesPagesRegistered;
}

SE2D_Assumptions::SE2D_Assumptions() : SE2NotesPage(kPanelId, kLayout, kAllianceId, kAssumptionFields, 2)
{
    (void)g_notesPagesRegistered;
}

bool SE2NotesPage::CreateLayout()
{
    if (!LoadPage())
        return false;
    FillAllianceCombo(dynamic_cast<gbuiComboBox*>(Control(m_comboId)));
    for (int32_t i = 0; i < m_fieldCount; ++i)
        ReportEveryChange(Control(m_fields[i].id));
    return Show();
}

// FillAllianceCombo adds its entries in list order, so the combo's index serves as the alliance's
// index.
int32_t SE2NotesPage::GetAllianceIndex() const
{
    const auto* combo = dynamic_cast<const gbuiComboBox*>(m_layout.GetControlById(m_comboId));
    const GameData* game = GameData::GetCurrent();
    if (!combo || !game)
        return -1;
    const int32_t index = combo->GetSelectedIndex();
    return index >= 0 && static_cast<size_t>(index) < game->PoliticalOrgs.size() ? index : -1;
}

SE2NotesPage::NotesRecord* SE2NotesPage::ChosenRecord()
{
    GameData* game = GameData::GetCurrent();
    const int32_t index = GetAllianceIndex();
    if (!game || index < 0)
        return nullptr;
    // With 2 records and index 4 the list grows to 5. Growing can move the records, so a pointer
    // returned earlier must not be kept across calls.
    if (game->EstimateTexts.size() <= static_cast<size_t>(index))
        game->EstimateTexts.resize(static_cast<size_t>(index) + 1);
    return &game->EstimateTexts[static_cast<size_t>(index)];
}

void SE2NotesPage::ShowPage()
{
    const NotesRecord* record = ChosenRecord();
    for (int32_t i = 0; i < m_fieldCount; ++i) {
        const NoteField& field = m_fields[i];
        // Without a record the boxes are emptied, so they do not keep another alliance's notes.
        SetEditText(Control(field.id), record ? (*record)[static_cast<size_t>(field.text)] : std::string());
    }
}

bool SE2NotesPage::OnCommand(const gbuiEvent& event)
{
    PlayClick(event.m_code);
    if (event.m_controlId == m_comboId) {
        if (event.m_code == 25)
            ShowPage();
        return true;
    }
    for (int32_t i = 0; i < m_fieldCount; ++i) {
        const NoteField& field = m_fields[i];
        if (event.m_controlId != field.id)
            continue;
        // The event's code is not looked at: whatever the box reports, its whole current text is
        // stored.
        if (NotesRecord* record = ChosenRecord())
            (*record)[static_cast<size_t>(field.text)] = TextOf(Control(field.id));
        break;
    }
    return true;
}
