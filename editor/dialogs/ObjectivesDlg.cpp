// The Objectives dialog: objectives and victory conditions as one list,
// the victory conditions' texts and their priority order.
#include "editor/dialogs/ObjectivesDlg.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "editor/controls/ScriptQuotes.h"
#include "editor/controls/UniqueName.h"
#include "editor/resources/GoalIds.h"
#include "editor/resources/PlotforgeIds.h"
#include "platform/mfc/MfcFrame.h"
#include "platform/mfc/MfcSystem.h"
#include "platform/win32/Path.h"

using namespace plotforge_ids;

namespace {

constexpr COLORREF kNoPriorityColour = RGB(200, 200, 200);
// Controls that have a meaning only for a victory condition. EnableVictoryControls switches this
// group alone, EnableEntryControls switches it together with the next one.
constexpr int kVictoryControlIds[] = {kVictoryGroup, kSuccessLabel,     kSuccessEdit,    kFailureLabel,
                                      kFailureEdit,  kAchievementLabel, kAchievementEdit, kGameEndingCheck};
constexpr int kEntryControlIds[] = {kDescriptionLabel, kObjectiveDescriptionEdit, kScriptLabel, kScriptButton,
                                    kVictoryCheck};

// Text made only of blanks comes back empty, which the callers use as their test for a missing
// description.
std::string TrimObjectiveText(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t\r\n\v\f");
    if (first == std::string::npos)
        return "";
    const size_t last = text.find_last_not_of(" \t\r\n\v\f");
    return text.substr(first, last - first + 1);
}

// Cuts the end only and in place: "Win \n" becomes "Win", and text made only of blanks becomes
// empty.
void CutObjectiveTrailingSpace(std::string& text)
{
    const size_t end = text.find_last_not_of(" \t\r\n\v\f");
    text.erase(end == std::string::npos ? 0 : end + 1);
}

// Rows without priority sort after every prioritised one; a priority read
// from a file may be negative or huge, so the key is wide.
int64_t PrioritySortKey(LPARAM priority)
{
    // Priorities 2, 0 and -1 get the order -1, 2, 0, because 0 means no priority and takes the
    // largest key there is.
    return priority == 0 ? INT64_MAX : int64_t(int32_t(priority));
}

int ComparePriorities(LPARAM a, LPARAM b, LPARAM)
{
    const int64_t ka = PrioritySortKey(a), kb = PrioritySortKey(b);
    // The keys are compared, not subtracted: a difference of two such wide values would not fit
    // the int result.
    return ka < kb ? -1 : ka > kb ? 1 : 0;
}

}  // namespace

BEGIN_MESSAGE_MAP(CObjectivesDlg, CDialog)
    ON_WM_CTLCOLOR()
    ON_LBN_SELCHANGE(kObjectiveList, &CObjectivesDlg::OnSelChange)
    ON_EN_CHANGE(kObjectiveDescriptionEdit, &CObjectivesDlg::OnDescriptionChange)
    ON_EN_KILLFOCUS(kObjectiveDescriptionEdit, &CObjectivesDlg::CommitDescription)
    ON_EN_CHANGE(kSuccessEdit, &CObjectivesDlg::OnSuccessChange)
    ON_EN_CHANGE(kFailureEdit, &CObjectivesDlg::OnFailureChange)
    ON_EN_CHANGE(kAchievementEdit, &CObjectivesDlg::OnAchievementChange)
    ON_BN_CLICKED(kAddObjective, &CObjectivesDlg::OnAdd)
    ON_BN_CLICKED(kDeleteObjective, &CObjectivesDlg::OnDelete)
    ON_BN_CLICKED(kScriptButton, &CObjectivesDlg::OnScriptFile)
    ON_BN_CLICKED(kVictoryCheck, &CObjectivesDlg::OnVictoryMark)
    ON_BN_CLICKED(kGameEndingCheck, &CObjectivesDlg::OnGameEnding)
    ON_BN_CLICKED(kPriorityUp, &CObjectivesDlg::OnUp)
    ON_BN_CLICKED(kPriorityDown, &CObjectivesDlg::OnDown)
    ON_BN_CLICKED(kNoPriority, &CObjectivesDlg::OnNoPriority)
END_MESSAGE_MAP()

void CObjectivesDlg::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, kNewObjectiveEdit, m_newEdit);
    DDX_Control(dx, kObjectiveList, m_list);
    DDX_Control(dx, kAddObjective, m_add);
    DDX_Control(dx, kDeleteObjective, m_delete);
    DDX_Control(dx, kObjectiveDescriptionEdit, m_descriptionEdit);
    DDX_Control(dx, kScriptEdit, m_scriptEdit);
    DDX_Control(dx, kScriptButton, m_scriptButton);
    DDX_Control(dx, kVictoryCheck, m_victoryCheck);
    DDX_Control(dx, kSuccessEdit, m_successEdit);
    DDX_Control(dx, kFailureEdit, m_failureEdit);
    DDX_Control(dx, kAchievementEdit, m_achievementEdit);
    DDX_Control(dx, kGameEndingCheck, m_gameEndingCheck);
    DDX_Control(dx, kPriorityGrid, m_grid);
    DDX_Control(dx, kPriorityUp, m_up);
    DDX_Control(dx, kPriorityDown, m_down);
    DDX_Control(dx, kNoPriority, m_noPriority);
}

BOOL CObjectivesDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (CWnd* help = GetDlgItem(kPriorityHelp))
        m_helpText = help->GetWindowTextString();
    // Keeps each entry's name as it was on opening, keyed by the entry's address.
    // CommitDescription needs this earlier name when it checks the scripts for quotes of it.
    // Entries added later are not in the map and get no such check.
    for (const auto& entry : m_entries)
        if (entry)
            m_committedNames[entry.get()] = entry->DescriptionText;

    RefillObjectiveList();
    int select = m_list.GetCount() > 0 ? 0 : -1;
    if (!m_requestName.empty()) {
        // The entry of exactly this description, not one it begins nor one
        // in other letters' case; failing that, one in any case.
        int exact = -1;
        for (int i = 0; i < m_list.GetCount() && exact < 0; ++i) {
            std::string text;
            m_list.GetText(i, text);
            if (text == m_requestName)
                exact = i;
        }
        if (exact < 0)
            exact = m_list.FindStringExact(-1, m_requestName.c_str());
        if (exact >= 0)
            select = exact;
    }
    m_list.SetCurSel(select);
    // Setting the selection from code sends no change notice, so the boxes must be filled by a
    // direct call. The same pairing recurs wherever this dialog moves the selection.
    ShowSelection();

    m_grid.SetColumnCount(1);
    m_grid.SetFixedRowCount(0);
    m_grid.SetFixedColumnCount(0);
    // In list mode a click selects the whole row, which SelectedPriorityRow then reads from column
    // 0.
    m_grid.SetListMode(TRUE);
    m_grid.SetEditable(FALSE);  // the order changes by the priority buttons only
    LOGFONT lf = mfc::DialogFont();
    if (CFont* own = GetFont())
        own->GetLogFont(&lf);
    std::strncpy(lf.lfFaceName, "MS Shell Dlg", LF_FACESIZE - 1);
    // Set by hand because strncpy writes no terminator when the source fills the whole count.
    lf.lfFaceName[LF_FACESIZE - 1] = '\0';
    m_grid.GetDefaultCell(FALSE, FALSE)->SetFont(&lf);
    RebuildPriorityGrid();
    return TRUE;
}

// Each row carries its entry's index in m_entries as item data, so rows and entries need not be in
// the same order. Erasing an entry shifts the indices behind it, after which the list must be
// refilled. Refilling drops the selection, and the caller has to set it again.
void CObjectivesDlg::RefillObjectiveList()
{
    m_list.ResetContent();
    for (size_t i = 0; i < m_entries.size(); ++i) {
        if (!m_entries[i])
            continue;
        const int item = m_list.AddString(m_entries[i]->DescriptionText.c_str());
        if (item >= 0)
            m_list.SetItemData(item, DWORD_PTR(i));
    }
}

// Builds the grid from the victory conditions, sorts it, and renumbers the priorities from 1
// without gaps, in the entries as well as in the rows. Priorities 5, 0 and 2 are sorted to 2, 5, 0
// and become 1, 2, 0, with m_nextPriority at 3. The priority buttons rely on this gapless
// numbering, so they call this after each change.
void CObjectivesDlg::RebuildPriorityGrid()
{
    m_grid.DeleteAllItems();
    m_grid.SetColumnCount(1);
    for (const auto& entry : m_entries) {
        if (!entry || entry->m_isObjective)
            continue;
        const int row = m_grid.InsertRow(entry->DescriptionText.c_str());
        // The sort sees only the item data, so the priority has to be attached to the row before
        // SortItems runs.
        m_grid.SetItemData(row, 0, LPARAM(entry->designerPriority));
        if (entry->designerPriority == 0)
            m_grid.SetItemBkColour(row, 0, kNoPriorityColour);
    }
    m_grid.SortItems(ComparePriorities, 0, TRUE, 0);
    m_nextPriority = 1;
    // The loop may stop at the first 0 because the sort has put all rows without priority at the
    // end.
    for (int row = 0; row < m_grid.GetRowCount() && m_grid.GetItemData(row, 0) != 0; ++row) {
        m_grid.SetItemData(row, 0, LPARAM(m_nextPriority));
        // A row leads back to its entry only through its text, so the grid texts must stay equal
        // to the descriptions.
        if (VictoryCondition* v = FindCondition(m_grid.GetItemText(row, 0)))
            v->designerPriority = m_nextPriority;
        // After the loop this is one more than the last priority in use: the number OnUp gives to
        // a condition that had none, and the mark by which OnDown recognises the last one.
        ++m_nextPriority;
    }
    m_grid.AutoSizeColumns();
}

// Gives -1 for an entry without a row, which SetCurSel takes as no selection.
int CObjectivesDlg::ItemOfEntry(size_t index) const
{
    for (int i = 0; i < m_list.GetCount(); ++i)
        if (size_t(m_list.GetItemData(i)) == index)
            return i;
    return -1;
}

// Null when nothing is selected or when the row's index lies beyond the entries. The entry stays
// owned by m_entries, so the pointer must not be used after that entry is erased.
VictoryCondition* CObjectivesDlg::SelectedEntry() const
{
    const int item = m_list.GetCurSel();
    if (item < 0)
        return nullptr;
    const size_t index = size_t(m_list.GetItemData(item));
    return index < m_entries.size() ? m_entries[index].get() : nullptr;
}

// Compares exactly, including letter case, and passes over plain objectives, which never have a
// row in the priority grid.
VictoryCondition* CObjectivesDlg::FindCondition(const std::string& description) const
{
    for (const auto& entry : m_entries)
        if (entry && !entry->m_isObjective && entry->DescriptionText == description)
            return entry.get();
    return nullptr;
}

void CObjectivesDlg::EnableEntryControls(bool on)
{
    for (int id : kEntryControlIds)
        if (CWnd* w = GetDlgItem(id))
            w->EnableWindow(on);
    EnableVictoryControls(on);
}

void CObjectivesDlg::EnableVictoryControls(bool on)
{
    for (int id : kVictoryControlIds)
        if (CWnd* w = GetDlgItem(id))
            w->EnableWindow(on);
}

void CObjectivesDlg::ShowSelection()
{
    // Filling the boxes raises change notices; with this flag set their handlers return and the
    // entry is not written back to itself. Both ways out of the method must clear it.
    m_loading = true;
    const VictoryCondition* entry = SelectedEntry();
    if (!entry) {
        EnableEntryControls(false);
        m_descriptionEdit.SetWindowText("");
        m_scriptEdit.SetWindowText("");
        m_loading = false;
        return;
    }
    EnableEntryControls(true);
    m_descriptionEdit.SetWindowText(entry->DescriptionText);
    m_scriptEdit.SetWindowText(entry->ScriptFilename);
    // A plain objective shows empty victory boxes even if its entry still holds such texts. They
    // are only hidden, not cleared.
    const bool plain = entry->m_isObjective;
    m_victoryCheck.SetCheck(plain ? BST_UNCHECKED : BST_CHECKED);
    m_successEdit.SetWindowText(plain ? std::string() : entry->SuccessText);
    m_failureEdit.SetWindowText(plain ? std::string() : entry->FailureText);
    m_achievementEdit.SetWindowText(plain ? std::string() : entry->AchievementText);
    m_gameEndingCheck.SetCheck(!plain && entry->bGameEnding ? BST_CHECKED : BST_UNCHECKED);
    // Needed after EnableEntryControls(true), which has switched the victory controls on for a
    // plain objective too.
    EnableVictoryControls(!plain);
    m_loading = false;
}

void CObjectivesDlg::OnSelChange() { ShowSelection(); }

void CObjectivesDlg::OnAdd()
{
    // A pending edit is settled first, because making it unique may change a description that the
    // new text is compared with.
    CommitDescription();
    const std::string text = TrimObjectiveText(m_newEdit.GetWindowTextString());
    if (text.empty())
        return;
    for (int i = 0; i < m_list.GetCount(); ++i) {
        std::string item;
        m_list.GetText(i, item);
        // The comparison minds letter case, so a text that differs from an existing one only in
        // its capitals is accepted.
        if (item == text) {
            MessageBox((text + " already exists.").c_str(), "Add Objective", MB_OK | MB_ICONEXCLAMATION);
            return;
        }
    }
    auto entry = std::make_unique<VictoryCondition>();
    entry->DescriptionText = text;
    // A new entry starts as a plain objective, so it has no row in the priority grid and the grid
    // need not be rebuilt.
    entry->m_isObjective = true;
    m_entries.push_back(std::move(entry));
    RefillObjectiveList();
    // The new entry by its place, not by its text: the list's own search
    // ignores letter case and would find "Win the Capital" for
    // "win the capital".
    m_list.SetCurSel(ItemOfEntry(m_entries.size() - 1));
    ShowSelection();
    m_newEdit.SetWindowText("");
    m_bModified = true;
}

void CObjectivesDlg::OnDelete()
{
    const int item = m_list.GetCurSel();
    const VictoryCondition* selected = SelectedEntry();
    if (item < 0 || !selected)
        return;
    // A copy, because erasing the entry below destroys the string that selected points to.
    const std::string description = selected->DescriptionText;
    m_list.DeleteString(UINT(item));
    const auto found = std::find_if(m_entries.begin(), m_entries.end(),
                                    [&](const auto& e) { return e && e->DescriptionText == description; });
    if (found != m_entries.end())
        m_entries.erase(found);
    RefillObjectiveList();
    // The selection stays at the same position, which now holds the following entry: deleting row
    // 1 of 4 selects the new row 1. After the last row is deleted nothing is selected.
    m_list.SetCurSel(item < m_list.GetCount() ? item : -1);
    ShowSelection();
    // Also closes the gap in the numbering: when priority 2 of 1, 2, 3 is deleted, 3 becomes 2.
    RebuildPriorityGrid();
    m_bModified = true;
}

// Reads the box and, if the text begins with a space or tab, drops the blanks and line breaks in
// front and writes the shorter text back. The guard keeps that rewriting from coming in as another
// change. Trailing blanks stay until OnOK, so that typing between words is not disturbed.
bool CObjectivesDlg::ReadEntryText(CEdit& edit, std::string& text)
{
    text = edit.GetWindowTextString();
    if (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        const size_t first = text.find_first_not_of(" \t\r\n");
        text = first == std::string::npos ? std::string() : text.substr(first);
        m_textGuard = true;
        edit.SetWindowText(text);
        m_textGuard = false;
    }
    return true;
}

// The description as typed: made unique only when committed, so that the
// keys typed reach the box as they are and the caret stays where they go.
void CObjectivesDlg::OnDescriptionChange()
{
    if (m_loading || m_textGuard || m_listGuard)
        return;
    VictoryCondition* entry = SelectedEntry();
    if (!entry)
        return;
    std::string text;
    ReadEntryText(m_descriptionEdit, text);
    // Marks the entry as waiting for CommitDescription. By the time the box loses the focus the
    // list may already have another entry selected.
    m_typedEntry = entry;
    ApplyDescription(*entry, m_list.GetCurSel(), text);
}

// Keeps the entry, its row in the list and, for a victory condition, its row in the priority grid
// in step.
void CObjectivesDlg::ApplyDescription(VictoryCondition& entry, int item, const std::string& text)
{
    // The old text must be saved before the entry changes, since the grid row can be found only by
    // what it still shows.
    const std::string old = entry.DescriptionText;
    entry.DescriptionText = text;
    // Remembers the address of the string, not its content; OnOK cuts trailing blanks from just
    // the strings whose addresses are noted.
    m_editedTexts.insert(&entry.DescriptionText);
    RenameListItem(m_list, item, text);
    if (!entry.m_isObjective) {
        for (int row = 0; row < m_grid.GetRowCount(); ++row)
            if (m_grid.GetItemText(row, 0) == old) {
                // If the row kept the old text, FindCondition would no longer lead from it to this
                // entry and the priority buttons would have no effect on it.
                m_grid.SetItemText(row, 0, text.c_str());
                m_grid.RedrawRow(row);
                break;
            }
    }
    m_bModified = true;
}

// Makes the typed description unique. It runs when the box loses the focus, before an addition and
// on OK. The waiting entry is cleared at once, so a second call without new typing does nothing.
void CObjectivesDlg::CommitDescription()
{
    if (m_loading || !m_descriptionEdit.GetSafeHwnd() || !m_list.GetSafeHwnd())
        return;
    // The entry typed into, which a click on the list may have left.
    VictoryCondition* entry = m_typedEntry;
    m_typedEntry = nullptr;
    int self = -1;
    // Only addresses are compared here, so an entry deleted since the typing is not touched: it is
    // not found and self stays -1. The check below therefore tests self before it reads the
    // description.
    for (size_t i = 0; i < m_entries.size() && entry; ++i)
        if (m_entries[i].get() == entry)
            self = ItemOfEntry(i);
    if (!entry || self < 0 || TrimObjectiveText(entry->DescriptionText).empty())
        return;
    const std::string typed = entry->DescriptionText;
    const char* kind = entry->m_isObjective ? "objective" : "victory condition";
    const std::string kept = CommitUniqueName(m_listGuard, typed, m_list, self, m_descriptionEdit, kind);
    // A changed name has to go through the same update as typing, or the list and the grid would
    // keep the text as typed.
    if (kept != typed)
        ApplyDescription(*entry, self, kept);
    const auto committed = m_committedNames.find(entry);
    if (committed != m_committedNames.end()) {
        editor::NoteScriptQuotes(m_descriptionEdit, m_scriptFolder, committed->second, kept,
                                 kept != typed ? TakenNameNote(typed, kept, kind) : "");
        // The name kept becomes the starting point for the next commit, so that a later rename is
        // checked against this one and not against the name on opening.
        committed->second = kept;
    }
}

// Serves the three victory text boxes; the member pointer says which string of the entry the box
// belongs to. m_markGuard matters here because OnVictoryMark empties the boxes, and without it
// that would wipe the stored texts.
void CObjectivesDlg::OnEntryTextChange(CEdit& edit, std::string VictoryCondition::*member)
{
    if (m_loading || m_markGuard || m_textGuard)
        return;
    VictoryCondition* entry = SelectedEntry();
    if (!entry)
        return;
    std::string text;
    ReadEntryText(edit, text);
    entry->*member = text;
    m_editedTexts.insert(&(entry->*member));
    m_bModified = true;
}

void CObjectivesDlg::OnSuccessChange() { OnEntryTextChange(m_successEdit, &VictoryCondition::SuccessText); }
void CObjectivesDlg::OnFailureChange() { OnEntryTextChange(m_failureEdit, &VictoryCondition::FailureText); }
void CObjectivesDlg::OnAchievementChange()
{
    OnEntryTextChange(m_achievementEdit, &VictoryCondition::AchievementText);
}

void CObjectivesDlg::OnGameEnding()
{
    VictoryCondition* entry = SelectedEntry();
    if (!entry)
        return;
    // No guard is needed, as setting the check from code does not send a click notice.
    entry->bGameEnding = m_gameEndingCheck.GetCheck() == BST_CHECKED;
    m_bModified = true;
}

// Turns the selected entry into a victory condition or back into a plain objective. Taking the
// mark off empties only the boxes, so setting it again brings the earlier texts and the
// game-ending check back.
void CObjectivesDlg::OnVictoryMark()
{
    VictoryCondition* entry = SelectedEntry();
    if (!entry)
        return;
    m_markGuard = true;
    if (m_victoryCheck.GetCheck() == BST_CHECKED) {
        EnableVictoryControls(true);
        entry->m_isObjective = false;
        m_successEdit.SetWindowText(entry->SuccessText);
        m_failureEdit.SetWindowText(entry->FailureText);
        m_achievementEdit.SetWindowText(entry->AchievementText);
        m_gameEndingCheck.SetCheck(entry->bGameEnding ? BST_CHECKED : BST_UNCHECKED);
        // A newly marked condition starts without priority and so joins the grey rows at the end
        // of the grid.
        entry->designerPriority = 0;
    } else {
        EnableVictoryControls(false);
        m_successEdit.SetWindowText("");
        m_failureEdit.SetWindowText("");
        m_achievementEdit.SetWindowText("");
        m_gameEndingCheck.SetCheck(BST_UNCHECKED);
        entry->m_isObjective = true;
    }
    m_markGuard = false;
    // The condition's row has to appear or vanish, and the remaining priorities have to close up.
    RebuildPriorityGrid();
    m_bModified = true;
}

void CObjectivesDlg::OnScriptFile()
{
    VictoryCondition* entry = SelectedEntry();
    if (!entry)
        return;
    CFileDialog dialog(TRUE, "*.lua", nullptr, OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST,
                       "Lua Script Files (*.lua)|*.lua|All Files (*.*)|*.*||", AfxGetMainWnd());
    dialog.m_ofn.lpstrInitialDir = m_scenarioFolder.c_str();
    if (dialog.DoModal() != IDOK)
        return;
    std::string name, extension;
    platform::SplitPath(dialog.GetPathName(), nullptr, nullptr, &name, &extension);
    // Only the file's name and extension are stored, whatever folder it was chosen from:
    // "missions\win.lua" is kept as "win.lua".
    entry->ScriptFilename = name + extension;
    m_scriptEdit.SetWindowText(entry->ScriptFilename);
    m_bModified = true;
}

int CObjectivesDlg::SelectedPriorityRow() const
{
    for (int row = 0; row < m_grid.GetRowCount(); ++row)
        if (m_grid.IsCellSelected(row, 0))
            return row;
    return -1;
}

// Moves the selected condition one place up by swapping numbers with the one above: with 1, 2, 3
// and the third selected, 2 becomes 3 and the selected 3 becomes 2. A condition without priority
// gets the next free number, and so becomes the last of the prioritised ones. Priority 1 cannot go
// higher.
void CObjectivesDlg::OnUp()
{
    const int row = SelectedPriorityRow();
    if (row < 0)
        return;
    const int32_t p = int32_t(m_grid.GetItemData(row, 0));
    VictoryCondition* entry = FindCondition(m_grid.GetItemText(row, 0));
    if (p == 1 || !entry)
        return;
    if (p == 0) {
        entry->designerPriority = m_nextPriority;
    } else {
        for (int other = 0; other < m_grid.GetRowCount(); ++other)
            if (int32_t(m_grid.GetItemData(other, 0)) == p - 1)
                if (VictoryCondition* v = FindCondition(m_grid.GetItemText(other, 0)))
                    v->designerPriority = p;
        entry->designerPriority = p - 1;
    }
    // The changes so far are in the entries only; the rebuild sorts the rows and brings their
    // stored priorities up to date for the next press.
    RebuildPriorityGrid();
    m_bModified = true;
}

void CObjectivesDlg::OnDown()
{
    const int row = SelectedPriorityRow();
    if (row < 0)
        return;
    const int32_t p = int32_t(m_grid.GetItemData(row, 0));
    VictoryCondition* entry = FindCondition(m_grid.GetItemText(row, 0));
    // With priorities 1 to 3, m_nextPriority is 4, so the condition at 3 is already last and stays
    // there. Moving down never takes a priority away; that is left to OnNoPriority.
    if (p == 0 || p + 1 == m_nextPriority || !entry)
        return;
    for (int other = 0; other < m_grid.GetRowCount(); ++other)
        if (int32_t(m_grid.GetItemData(other, 0)) == p + 1)
            if (VictoryCondition* v = FindCondition(m_grid.GetItemText(other, 0)))
                v->designerPriority = p;
    entry->designerPriority = p + 1;
    RebuildPriorityGrid();
    m_bModified = true;
}

void CObjectivesDlg::OnNoPriority()
{
    const int row = SelectedPriorityRow();
    if (row < 0)
        return;
    if (VictoryCondition* entry = FindCondition(m_grid.GetItemText(row, 0)))
        entry->designerPriority = 0;
    // The rebuild moves the row among the grey ones and closes the gap: after 2 is taken out of 1,
    // 2, 3, the former 3 becomes 2.
    RebuildPriorityGrid();
    m_bModified = true;
}

void CObjectivesDlg::OnOK()
{
    CommitDescription();
    // An entry without a description would be saved and then lost on the
    // next opening.
    for (size_t i = 0; i < m_entries.size(); ++i) {
        // A description made only of blanks counts as empty too. The entry is selected and shown
        // before the message, so that the user returns to the one at fault.
        if (!m_entries[i] || !TrimObjectiveText(m_entries[i]->DescriptionText).empty())
            continue;
        m_list.SetCurSel(ItemOfEntry(i));
        ShowSelection();
        MessageBox("An objective's description cannot be empty.", "Objectives", MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // Only the texts typed here lose their trailing blanks; the others keep
    // their bytes, so that looking at an entry changes nothing.
    for (const auto& entry : m_entries) {
        if (!entry)
            continue;
        // All four texts of the entry are looked up by address, which is why the edit handlers
        // note the entry's own strings and not copies.
        for (std::string* text :
             {&entry->DescriptionText, &entry->SuccessText, &entry->FailureText, &entry->AchievementText})
            if (m_editedTexts.count(text))
                CutObjectiveTrailingSpace(*text);
    }
    CDialog::OnOK();
}

HBRUSH CObjectivesDlg::OnCtlColor(CDC* dc, CWnd* control, UINT type)
{
    const HBRUSH brush = CDialog::OnCtlColor(dc, control, type);
    // Static texts turn bold except the priority help, recognised by the wording read in
    // OnInitDialog.
    if (type != CTLCOLOR_STATIC || !dc || !control || control->GetWindowTextString() == m_helpText)
        return brush;
    // Created on first use and kept in the dialog, because the control draws with the selected
    // font after this method has returned.
    if (!m_boldFont.GetSafeHandle()) {
        LOGFONT lf = mfc::DialogFont();
        if (CFont* own = GetFont())
            own->GetLogFont(&lf);
        lf.lfWeight = FW_BOLD;
        m_boldFont.CreateFontIndirect(&lf);
    }
    dc->SelectObject(&m_boldFont);
    return brush;
}
