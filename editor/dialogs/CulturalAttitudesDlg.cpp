// The Cultural Attitudes dialog: names of up to six religions and six
// ethnicities, and a staircase grid with one cell for each pair of named
// labels showing both directions, "row's attitude | column's attitude".
// The dialog edits working copies; OK writes them and carries removed,
// moved and renamed labels into every holder of a label.
#include "editor/dialogs/CulturalAttitudesDlg.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "editor/resources/GoalIds.h"
#include "editor/resources/PlotforgeIds.h"
#include "editor/shell/EditorStatics.h"
#include "game/model/Character.h"
#include "game/model/GameData.h"
#include "game/model/Group.h"
#include "game/model/Neighborhood.h"
#include "platform/mfc/MfcResources.h"

using namespace plotforge_ids;
using cultural::kLabelCount;
using cultural::kSlots;

namespace {

// Keeps the label names and attitudes under edit in m_labels and m_table. A name typed in a box is
// checked when the box loses focus and queued in m_pending; OnApply plays the queue into the
// copies and rebuilds the grid, and grid edits are refused while names are queued. Removing a name
// moves the later labels of its kind up a place, and m_origin remembers which model label now
// stands where. OnOK applies the queue, corrects the labels held by characters, groups, regions
// and neighbourhoods through m_origin, and then stores names and table.
constexpr UINT kIdsCulturalCaption = 3030;
constexpr UINT kIdsNameInUse = 3031;
constexpr COLORREF kComboColour = RGB(255, 255, 180);
constexpr COLORREF kNoLabelColour = RGB(220, 220, 220);
constexpr COLORREF kAttitudeWhite = RGB(255, 255, 255);
const char* const kAttitudeWords[5] = {"Admire", "Respect", "Accept", "Dislike", "Detest"};  // 2 down to -2
constexpr const char* kDefaultPair = "Accept | Accept";

std::string CulturalString(UINT id)
{
    const char* text = mfc::FindString(id);
    return text ? text : "";
}

// Admire is 2 and stands at index 0, so the index is 2 - value: 0 gives index 2, Accept, and -2
// gives index 4, Detest. A value outside -2 to 2 yields an empty word instead of reading outside
// the array.
const char* AttitudeWord(int32_t value)
{
    return value >= -2 && value <= 2 ? kAttitudeWords[2 - value] : "";
}

std::string LowerCulturalName(std::string text)
{
    for (char& c : text)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string TrimCulturalName(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t\r\n\v\f");
    if (first == std::string::npos)
        return "";
    return text.substr(first, text.find_last_not_of(" \t\r\n\v\f") - first + 1);
}

}  // namespace

BEGIN_MESSAGE_MAP(CCulturalAttitudesDlg, CDialog)
    ON_EN_KILLFOCUS(1065, &CCulturalAttitudesDlg::OnReligion1KillFocus)
    ON_EN_KILLFOCUS(1066, &CCulturalAttitudesDlg::OnReligion2KillFocus)
    ON_EN_KILLFOCUS(1067, &CCulturalAttitudesDlg::OnReligion3KillFocus)
    ON_EN_KILLFOCUS(1068, &CCulturalAttitudesDlg::OnReligion4KillFocus)
    ON_EN_KILLFOCUS(1069, &CCulturalAttitudesDlg::OnReligion5KillFocus)
    ON_EN_KILLFOCUS(1070, &CCulturalAttitudesDlg::OnReligion6KillFocus)
    ON_EN_KILLFOCUS(1071, &CCulturalAttitudesDlg::OnEthnicity1KillFocus)
    ON_EN_KILLFOCUS(1072, &CCulturalAttitudesDlg::OnEthnicity2KillFocus)
    ON_EN_KILLFOCUS(1073, &CCulturalAttitudesDlg::OnEthnicity3KillFocus)
    ON_EN_KILLFOCUS(1074, &CCulturalAttitudesDlg::OnEthnicity4KillFocus)
    ON_EN_KILLFOCUS(1075, &CCulturalAttitudesDlg::OnEthnicity5KillFocus)
    ON_EN_KILLFOCUS(1076, &CCulturalAttitudesDlg::OnEthnicity6KillFocus)
    ON_BN_CLICKED(kApplyNames, &CCulturalAttitudesDlg::OnApply)
    ON_BN_CLICKED(kListAttitudes, &CCulturalAttitudesDlg::OnList)
    ON_NOTIFY(GVN_BEGINLABELEDIT, kAttitudeGrid, &CCulturalAttitudesDlg::OnBeginLabelEdit)
    ON_NOTIFY(GVN_ENDLABELEDIT, kAttitudeGrid, &CCulturalAttitudesDlg::OnEndLabelEdit)
    ON_WM_CTLCOLOR()
    ON_WM_DESTROY()
    ON_REGISTERED_MESSAGE(g_msgCultAttListDialogClosed, &CCulturalAttitudesDlg::OnListClosed)
END_MESSAGE_MAP()

CCulturalAttitudesDlg::CCulturalAttitudesDlg(CWnd* parent) : CPlaceDialogBase(kCulturalAttitudesDialog, parent)
{
    // Five words on either side give 25 options, from "Admire | Admire" to "Detest | Detest".
    // Words and separator must match what FillAttitudeCell writes and OnEndLabelEdit splits.
    for (const char* first : kAttitudeWords)
        for (const char* second : kAttitudeWords)
            m_options.push_back(std::string(first) + " | " + second);
    // At first each label stands at its own model index. RemoveLabel moves these numbers along
    // with the labels, and CarryLabelsIntoHolders reads them at OK.
    for (int i = 0; i < kLabelCount; ++i)
        m_origin[size_t(i)] = i;
}

CCulturalAttitudesDlg::~CCulturalAttitudesDlg() { CloseOverview(); }

void CCulturalAttitudesDlg::CloseOverview()
{
    // The overview deletes itself when its window goes; only a window still
    // standing for it is closed.
    if (m_pList && m_listWindow && CWnd::FromHandlePermanent(m_listWindow) == m_pList)
        m_pList->DestroyWindow();
    m_pList = nullptr;
    m_listWindow = nullptr;
}

void CCulturalAttitudesDlg::OnDestroy()
{
    CloseOverview();
    Default();
}

void CCulturalAttitudesDlg::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    // Subtracting kSlots lets the ethnicity ids start at box 6: box 6 gives kFirstEthnicityEdit
    // and box 11 gives kFirstEthnicityEdit + 5.
    for (int box = 0; box < 12; ++box)
        DDX_Control(dx, (box < kSlots ? kFirstReligionEdit : kFirstEthnicityEdit - kSlots) + box, m_nameEdits[box]);
    DDX_Control(dx, kAttitudeGrid, m_grid);
}

BOOL CCulturalAttitudesDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    for (int id : {kNamesInstruction, kAttitudesInstruction})
        if (CWnd* w = GetDlgItem(id))
            m_boldCaptions.push_back(w->GetWindowTextString());
    for (int i = 0; i < kLabelCount; ++i)
        m_labels[size_t(i)] = m_pGameData ? m_pGameData->GetCulturalLabelName(i) : std::string();
    for (int box = 0; box < 12; ++box) {
        const int label = LabelOf(box >= kSlots, box % kSlots);
        m_accepted[box] = m_labels[size_t(label)];
        m_nameEdits[box].SetWindowText(m_accepted[box]);
    }
    // The byte count is that of m_table, so the model's table must have the same 17 by 17 layout
    // of int32_t. With no game data the table stays at zero, which reads as Accept.
    if (m_pGameData)
        std::memcpy(m_table, m_pGameData->CultAttTable, sizeof m_table);

    m_grid.GetDefaultCell(FALSE, FALSE)->SetBackClr(kNoLabelColour);
    m_grid.SetEditable(TRUE);
    m_grid.SetListMode(FALSE);
    m_grid.EnableDragAndDrop(FALSE);
    m_grid.EnableTitleTips(FALSE);
    m_grid.SetSingleRowSelection(FALSE);
    m_grid.SetSingleColSelection(FALSE);
    m_grid.EnableSelection(FALSE);
    m_grid.SetHeaderSort(FALSE);
    m_grid.SetFixedRowSelection(FALSE);
    m_grid.SetFixedColumnSelection(FALSE);
    LOGFONT lf = mfc::DialogFont();
    if (CFont* own = GetFont())
        own->GetLogFont(&lf);
    std::strncpy(lf.lfFaceName, "MS Shell Dlg", LF_FACESIZE - 1);
    lf.lfFaceName[LF_FACESIZE - 1] = '\0';
    m_grid.GetDefaultCell(FALSE, FALSE)->SetFont(&lf);
    RefreshAttitudeGrid();
    return TRUE;
}

void CCulturalAttitudesDlg::RefreshNameEdits()
{
    for (bool ethnicity : {false, true}) {
        int highest = -1;
        for (int slot = 0; slot < kSlots; ++slot) {
            const int box = BoxOf(ethnicity, slot);
            const std::string& label = m_labels[size_t(LabelOf(ethnicity, slot))];
            m_nameEdits[box].EnableWindow(!label.empty());
            m_nameEdits[box].SetWindowText(label);
            m_accepted[box] = label;
            if (!label.empty())
                highest = slot;
        }
        // One free box is opened after the highest named one, so names are added without gaps.
        // With slots 0 to 2 named, box 3 opens and 4 and 5 stay disabled; with none named, highest
        // is -1 and box 0 opens.
        if (highest + 1 < kSlots)
            m_nameEdits[BoxOf(ethnicity, highest + 1)].EnableWindow(TRUE);
    }
}

void CCulturalAttitudesDlg::RefreshAttitudeGrid()
{
    RefreshNameEdits();
    m_grid.DeleteAllItems();
    m_grid.SetRowCount(kLabelCount);
    m_grid.SetColumnCount(kLabelCount);
    m_grid.SetFixedRowCount(0);
    m_grid.SetFixedColumnCount(0);
    LOGFONT bold = *m_grid.GetDefaultCell(FALSE, FALSE)->GetFont();
    bold.lfWeight = FW_BOLD;
    for (int i = 0; i < kLabelCount; ++i) {
        const std::string& label = m_labels[size_t(i)];
        // Label i heads row i in column 0 and column i + 1 in row i, just above that column's
        // cells. Row 0 and the last label lack one of the two headings because no pair would stand
        // there.
        auto heading = [&](int row, int col) {
            m_grid.SetItemText(row, col, label.c_str());
            if (!label.empty()) {
                m_grid.SetItemBkColour(row, col, kAttitudeWhite);
                m_grid.SetItemFont(row, col, &bold);
            }
        };
        if (i >= 1)
            heading(i, 0);
        if (i <= kLabelCount - 2)
            heading(i, i + 1);
    }
    // With c <= r the loop visits the cells below the stair, 136 in all, and no label meets
    // itself: cell (2, 1) pairs labels 2 and 0.
    for (int r = 0; r < kLabelCount; ++r)
        for (int c = 1; c <= r; ++c) {
            if (m_labels[size_t(r)].empty() || m_labels[size_t(c - 1)].empty())
                continue;
            m_grid.SetCellType(r, c, &CGridCellCombo::kRuntimeClass);
            if (auto* combo = dynamic_cast<CGridCellCombo*>(m_grid.GetCell(r, c))) {
                combo->SetOptions(m_options);
                combo->SetStyle(CBS_DROPDOWNLIST);
            }
            // The yellow goes on before FillAttitudeCell, which turns the cell white when the pair
            // is not the default. In the other order that white would be painted over.
            m_grid.SetItemBkColour(r, c, kComboColour);
            FillAttitudeCell(r, c);
        }
    m_grid.AutoSize();
}

void CCulturalAttitudesDlg::GetCellLabels(int row, int col, int& source, int& target) const
{
    // The staircase fixes each cell's pair by place: names need not be
    // looked up, so two labels can never share a cell.
    source = row;
    // Column c is headed by label c - 1, so cell (7, 6) holds label 7 towards label 5. Column 0
    // gives target -1, which the callers reject.
    target = col - 1;
}

void CCulturalAttitudesDlg::FillAttitudeCell(int row, int col)
{
    int s = 0, t = 0;
    GetCellLabels(row, col, s, t);
    if (s < 0 || t < 0 || s >= kLabelCount || t >= kLabelCount)
        return;
    const std::string text = std::string(AttitudeWord(m_table[s][t])) + " | " + AttitudeWord(m_table[t][s]);
    m_grid.SetItemText(row, col, text.c_str());
    if (text != kDefaultPair)
        m_grid.SetItemBkColour(row, col, kAttitudeWhite);
}

void CCulturalAttitudesDlg::OnBeginLabelEdit(NMHDR* header, LRESULT* result)
{
    const auto* cell = reinterpret_cast<const NM_GRIDVIEW*>(header);
    *result = -1;
    if (!dynamic_cast<CGridCellCombo*>(m_grid.GetCell(cell->iRow, cell->iColumn)))
        return;
    // The grid still shows the labels as last applied, and applying the queue can move them to
    // other rows, so an attitude is not accepted while names are waiting.
    if (!m_pending.empty()) {
        MessageBox("Apply your edits above first", CulturalString(kIdsCulturalCaption).c_str(),
                   MB_OK | MB_ICONINFORMATION);
        return;
    }
    *result = 0;
}

void CCulturalAttitudesDlg::OnEndLabelEdit(NMHDR* header, LRESULT* result)
{
    const auto* cell = reinterpret_cast<const NM_GRIDVIEW*>(header);
    *result = 0;
    const std::string text = m_grid.GetItemText(cell->iRow, cell->iColumn);
    if (text != kDefaultPair)
        m_grid.SetItemBkColour(cell->iRow, cell->iColumn, kAttitudeWhite);
    int s = 0, t = 0;
    GetCellLabels(cell->iRow, cell->iColumn, s, t);
    if (s < 0 || t < 0 || s >= kLabelCount || t >= kLabelCount)
        return;
    int32_t values[2] = {0, 0};
    int32_t last = 0;
    size_t at = 0;
    // For "Admire | Dislike" the first pass reads characters 0 to 5 and stores 2; the second
    // starts at 9 and stores -1. An unknown or absent word leaves last as it was, so "Admire" by
    // itself sets both directions to 2.
    for (int w = 0; w < 2; ++w) {
        const size_t begin = text.find_first_not_of(" |", at);
        const size_t end = begin == std::string::npos ? std::string::npos : text.find_first_of(" |", begin);
        const std::string word = begin == std::string::npos ? "" : text.substr(begin, end - begin);
        at = end == std::string::npos ? text.size() : end;
        for (int32_t v = -2; v <= 2; ++v)
            if (word == AttitudeWord(v))
                last = v;
        values[w] = last;
    }
    m_table[s][t] = values[0];
    m_table[t][s] = values[1];
    m_bModified = true;
    TellOverview();
}

bool CCulturalAttitudesDlg::IsLabelNameInUse(const std::string& name, int ownLabel)
{
    if (name.empty())
        return false;
    const std::string lower = LowerCulturalName(name);
    // Every label counts, and so does every name typed but not yet applied:
    // two labels of one name could not be told apart.
    bool used = false;
    // The applied labels include the five that have no box and the box's own, so ownLabel exempts
    // nothing here; it matters for m_accepted below. A name cleared in another box stays taken
    // until OnApply empties its label.
    for (int i = 0; i < kLabelCount && !used; ++i)
        used = LowerCulturalName(m_labels[size_t(i)]) == lower;
    for (int box = 0; box < 12 && !used; ++box)
        used = LabelOf(box >= kSlots, box % kSlots) != ownLabel && LowerCulturalName(m_accepted[box]) == lower;
    if (used)
        MessageBox((name + CulturalString(kIdsNameInUse)).c_str(), CulturalString(kIdsCulturalCaption).c_str(),
                   MB_OK | MB_ICONEXCLAMATION);
    return used;
}

// Locks a cleared box until OnApply if the box after it is enabled. Removing the label brings the
// next one into this slot, so a second name queued for the same slot would overwrite the label
// that had moved up.
bool CCulturalAttitudesDlg::DisableClearedEdit(const PendingLabelEdit& edit)
{
    if (!edit.name.empty() || edit.slot + 1 >= kSlots)
        return false;
    if (!m_nameEdits[BoxOf(edit.ethnicity, edit.slot + 1)].IsWindowEnabled())
        return false;
    m_nameEdits[BoxOf(edit.ethnicity, edit.slot)].EnableWindow(FALSE);
    return true;
}

void CCulturalAttitudesDlg::OnNameKillFocus(int box)
{
    const bool ethnicity = box >= kSlots;
    const int slot = box % kSlots;
    const std::string text = TrimCulturalName(m_nameEdits[box].GetWindowTextString());
    // Leaving a box without a change queues nothing. This is why m_accepted is updated once an
    // edit is queued: the same text would otherwise be queued again the next time the box is left.
    if (text == m_accepted[box])
        return;
    if (IsLabelNameInUse(text, LabelOf(ethnicity, slot))) {
        m_nameEdits[box].SetWindowText(m_accepted[box]);
        return;
    }
    PendingLabelEdit edit;
    edit.ethnicity = ethnicity;
    edit.name = text;
    edit.slot = slot;
    if (slot < kSlots - 1)
        edit.reenable = DisableClearedEdit(edit);
    m_pending.push_back(edit);
    m_accepted[box] = text;
    m_bModified = true;
}

// Takes out one label and closes the gap within its kind. Removing religion slot 1, label 6, moves
// labels 7 to 10 into places 6 to 9 and empties place 10. OnApply has already blanked the name, so
// for the last slot it is enough to clear the attitudes and the origin.
void CCulturalAttitudesDlg::RemoveLabel(bool ethnicity, int slot)
{
    const int first = LabelOf(ethnicity, 0);
    const int label = first + slot;
    for (int i = 0; i < kLabelCount; ++i)
        m_table[label][i] = m_table[i][label] = 0;
    m_origin[size_t(label)] = -1;
    if (slot >= kSlots - 1)
        return;
    // The later labels move up one place, each with its attitudes.
    for (int k = slot; k < kSlots - 1; ++k) {
        const int to = first + k, from = to + 1;
        m_labels[size_t(to)] = m_labels[size_t(from)];
        m_origin[size_t(to)] = m_origin[size_t(from)];
        const int box = BoxOf(ethnicity, k);
        m_nameEdits[box].SetWindowText(m_nameEdits[box + 1].GetWindowTextString());
        m_accepted[box] = m_accepted[box + 1];
        // Columns are copied first, and the row copy then reads the updated row, so a label's
        // entry towards itself arrives at [to][to] as well.
        for (int i = 0; i < kLabelCount; ++i)
            m_table[i][to] = m_table[i][from];
        for (int i = 0; i < kLabelCount; ++i)
            m_table[to][i] = m_table[from][i];
    }
    const int last = first + kSlots - 1;
    m_labels[size_t(last)].clear();
    m_origin[size_t(last)] = -1;
    m_nameEdits[BoxOf(ethnicity, kSlots - 1)].SetWindowText("");
    m_accepted[BoxOf(ethnicity, kSlots - 1)].clear();
    for (int i = 0; i < kLabelCount; ++i)
        m_table[last][i] = m_table[i][last] = 0;
}

void CCulturalAttitudesDlg::OnApply()
{
    // The boxes are unlocked before the main loop, because that loop lowers the slots of queued
    // edits and BoxOf would then pick other boxes.
    for (const PendingLabelEdit& edit : m_pending)
        if (edit.reenable)
            m_nameEdits[BoxOf(edit.ethnicity, edit.slot)].EnableWindow(TRUE);
    for (size_t i = 0; i < m_pending.size(); ++i) {
        const PendingLabelEdit edit = m_pending[i];
        m_labels[size_t(LabelOf(edit.ethnicity, edit.slot))] = edit.name;
        if (!edit.name.empty())
            continue;
        // Later edits queued for higher slots must follow their labels. If slot 1 is cleared and
        // slot 3 then renamed, the rename is lowered to slot 2, where its label will stand.
        for (size_t j = i + 1; j < m_pending.size(); ++j)
            if (m_pending[j].ethnicity == edit.ethnicity && m_pending[j].slot > edit.slot)
                --m_pending[j].slot;
        RemoveLabel(edit.ethnicity, edit.slot);
    }
    RefreshAttitudeGrid();
    m_pending.clear();
    TellOverview();
}

void CCulturalAttitudesDlg::TellOverview()
{
    if (m_pList && m_listWindow && CWnd::FromHandlePermanent(m_listWindow) == m_pList)
        m_pList->PostMessage(g_msgUpdateCultAttList, 0, 0);
}

void CCulturalAttitudesDlg::OnList()
{
    if (m_pList)
        return;
    auto* overview = new CCultAttListDlg();
    // The overview deletes itself when its window goes; if Create fails there is no such window,
    // so it is deleted here.
    if (!overview->Create(kCultAttListDialog, this)) {
        delete overview;
        return;
    }
    m_pList = overview;
    m_listWindow = overview->GetSafeHwnd();
}

LRESULT CCulturalAttitudesDlg::OnListClosed(WPARAM, LPARAM)
{
    m_pList = nullptr;
    m_listWindow = nullptr;
    return 1;
}

void CCulturalAttitudesDlg::CarryLabelsIntoHolders() const
{
    if (!m_pGameData)
        return;
    GameData& g = *m_pGameData;
    // Where each of the model's labels went: its new index, or -1.
    int next[kLabelCount];
    std::string oldNames[kLabelCount];
    for (int i = 0; i < kLabelCount; ++i) {
        next[i] = i < cultural::kFirstReligion ? i : -1;
        oldNames[i] = g.GetCulturalLabelName(i);
    }
    // m_origin leads from new place to old, and this turns it round. After label 6 is removed,
    // m_origin[6] is 7, so next[7] becomes 6, while next[6] keeps -1 and marks a removed label.
    for (int p = cultural::kFirstReligion; p < kLabelCount; ++p)
        if (m_origin[size_t(p)] >= 0)
            next[m_origin[size_t(p)]] = p;
    // Names and indices are mapped separately, each entry once. With label 6 removed, indices {3,
    // 6, 7} become {3, 6}. Indices outside 5 to 16 stay, as do names that match no old religion or
    // ethnicity exactly; a matched name is replaced by the current one, which is how a rename
    // arrives.
    auto carry = [&](std::vector<std::string>& names, std::vector<int32_t>& indices) {
        std::vector<int32_t> keptIndices;
        for (int32_t index : indices) {
            if (index < cultural::kFirstReligion || index >= kLabelCount) {
                keptIndices.push_back(index);
            } else if (next[index] >= 0) {
                keptIndices.push_back(next[index]);
            }
        }
        indices = std::move(keptIndices);
        std::vector<std::string> keptNames;
        for (const std::string& name : names) {
            int old = -1;
            for (int i = cultural::kFirstReligion; i < kLabelCount && old < 0 && !name.empty(); ++i)
                if (oldNames[i] == name)
                    old = i;
            if (old < 0)
                keptNames.push_back(name);
            else if (next[old] >= 0)
                keptNames.push_back(m_labels[size_t(next[old])]);
        }
        names = std::move(keptNames);
    };
    for (const std::vector<Character*>* list : {&g.Characters, &g.SecondCharacters})
        for (Character* c : *list)
            if (c)
                carry(c->CulturalLabels, c->CulturalLabelIndices);
    for (Group* group : g.Groups)
        if (group && group != g.GenPublic)
            carry(group->CulturalLabels, group->CulturalLabelIndices);
    // GenPublic is skipped in the loop above so that it is carried once. A second pass would map
    // moved labels again, for instance 8 to 7 and then 7 to 6.
    if (g.GenPublic)
        carry(g.GenPublic->CulturalLabels, g.GenPublic->CulturalLabelIndices);
    for (Region* r : g.Regions)
        if (r)
            carry(r->CulturalLabels, r->CulturalLabelIndices);
    for (Neighborhood* n : g.Neighborhoods)
        if (n)
            carry(n->CulturalLabels, n->CulturalLabelIndices);
}

void CCulturalAttitudesDlg::OnOK()
{
    OnApply();
    if (m_pGameData) {
        // The holders come before the names are replaced, because the old names they are matched
        // against are read from the model.
        CarryLabelsIntoHolders();
        m_pGameData->CulturalAttitudeNames.assign(m_labels.begin(), m_labels.end());
        std::memcpy(m_pGameData->CultAttTable, m_table, sizeof m_table);
    }
    CDialog::OnOK();
}

HBRUSH CCulturalAttitudesDlg::OnCtlColor(CDC* dc, CWnd* control, UINT type)
{
    const HBRUSH brush = CDialog::OnCtlColor(dc, control, type);
    if (type != CTLCOLOR_STATIC || !dc || !control)
        return brush;
    const std::string text = control->GetWindowTextString();
    if (std::find(m_boldCaptions.begin(), m_boldCaptions.end(), text) == m_boldCaptions.end())
        return brush;
    // The font is made on first use and kept in a member, since the device context goes on using
    // it after this handler returns.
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
