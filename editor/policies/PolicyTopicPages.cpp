// The policy topic pages.
#include "editor/policies/PolicyTopicPages.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "editor/shell/EditorStatics.h"
#include "game/data/GameVocabulary.h"

// Runs a topic page from a table of rows, so the seven topics differ only in their definition.
// Standard rows come first and up to three custom rows follow; RowSlot turns a row into its policy
// slot, and the tips, sliders and Key boxes all rely on it. Activation rebuilds the custom slots
// and then fills the controls, while edits go the other way, from notification to row to slot to
// m_helper. The owner must set the helper's pointers beforehand: the table before the window is
// created, the values before activation.
BEGIN_MESSAGE_MAP(CPolicyTopicPage, CPropertyPage)
    ON_NOTIFY_EX_ANY(NM_RELEASEDCAPTURE, &CPolicyTopicPage::OnSliderNotify)
    ON_NOTIFY_EX_ANY(TTN_NEEDTEXTA, &CPolicyTopicPage::OnToolTipText)
    ON_REGISTERED_MESSAGE(g_msgSetActive, &CPolicyTopicPage::OnSetActiveMessage)
END_MESSAGE_MAP()

CPolicyTopicPage::CPolicyTopicPage(const policy_ids::TopicPage& def)
    : CPropertyPage(def.dialog), m_helper(this), m_def(def), m_rowCount(std::min(def.standardRows + 3, kMaxRows))
{
}

CPolicyTopicPage::~CPolicyTopicPage() { m_helper.FreeRows(); }

void CPolicyTopicPage::DoDataExchange(CDataExchange* dx)
{
    CPropertyPage::DoDataExchange(dx);
    // Only the first m_rowCount entries of the control arrays get a window; later loops keep to
    // the same count.
    for (int r = 0; r < m_rowCount; ++r) {
        const policy_ids::TopicRow& row = m_def.rows[r];
        DDX_Control(dx, row.gauge, m_gauges[r]);
        DDX_Control(dx, row.label, m_labels[r]);
        DDX_Control(dx, row.slider, m_sliders[r]);
        DDX_Control(dx, row.key, m_keys[r]);
    }
}

BOOL CPolicyTopicPage::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    for (int r = 0; r < m_def.standardRows && r < m_rowCount; ++r)
        m_gauges[r].m_labelRow = m_def.rows[r].gaugeRow;
    for (int r = 0; r < m_rowCount; ++r) {
        m_sliderToolIds[r] = AddSliderTip(this, m_sliderTips[r], m_sliders[r]);
        m_gaugeTips[r].Create(this, 0);
        m_gaugeTips[r].SetDelayTime(TTDT_INITIAL, 100);
        m_gaugeTips[r].SetDelayTime(TTDT_AUTOPOP, 20000);
        // The callback makes the tip ask for its text each time, so OnToolTipText can answer with
        // the policy the row shows at that moment.
        m_gaugeTips[r].AddControlTool(&m_gauges[r], LPSTR_TEXTCALLBACK);
        TOOLINFOA info{};
        // The structure size must be set before the query. The id read back is what OnToolTipText
        // compares with; 0 records a failed query and is never matched.
        info.cbSize = TTTOOLINFOA_V1_SIZE;
        m_gaugeToolIds[r] = m_gaugeTips[r].GetToolInfo(info, &m_gauges[r]) ? info.uId : 0;
    }
    // Decided once, at creation: Key boxes show only when the table is in actor mode.
    if (!m_helper.m_pTable || !m_helper.m_pTable->m_bActorMode)
        for (int r = 0; r < m_rowCount; ++r)
            m_keys[r].ShowWindow(SW_HIDE);
    return TRUE;
}

// With 5 standard rows, row 6 is the second custom row and yields m_customSlots[1], or -1 if fewer
// than two custom policies exist. The answer for custom rows holds only after OnSetActive has
// rebuilt that list.
int CPolicyTopicPage::RowSlot(int row) const
{
    if (row < 0 || row >= m_rowCount)
        return -1;
    if (row < m_def.standardRows)
        return m_def.rows[row].slot;
    const size_t k = size_t(row - m_def.standardRows);
    return k < m_helper.m_customSlots.size() ? m_helper.m_customSlots[k] : -1;
}

void CPolicyTopicPage::EnableRows(bool enable)
{
    const BOOL on = enable ? TRUE : FALSE;
    for (int r = 0; r < m_rowCount; ++r) {
        m_gauges[r].EnableWindow(on);
        m_sliders[r].EnableWindow(on);
        m_keys[r].EnableWindow(on);
        // The labels of standard rows are never disabled.
        if (r >= m_def.standardRows)
            m_labels[r].EnableWindow(on);
    }
}

BOOL CPolicyTopicPage::OnSetActive()
{
    CPolicyTopicHelper& h = m_helper;
    // Without data the page still opens, with its rows disabled and nothing marked as visited.
    if (!h.m_pValues || !h.m_pTable) {
        EnableRows(false);
        return CPropertyPage::OnSetActive();
    }
    const PolicyTable& t = *h.m_pTable;
    // Must come before UpdatePolicyRow, which only disables. Without it a row locked on an earlier
    // visit would stay locked after its policy became active.
    EnableRows(true);
    for (int r = 0; r < m_def.standardRows; ++r)
        h.UpdatePolicyRow(m_sliders, m_gauges, m_keys, m_labels, r, m_def.rows[r].slot);

    h.m_customSlots.clear();
    // A slot counts when it has a name and this page's category. If slots 28 and 33 qualify, the
    // list is {28, 33}, in ascending order, and they take the first two custom rows.
    for (int slot = vocab::kFirstCustomPolicySlot; slot < vocab::kPolicySlotCount; ++slot) {
        const size_t s = size_t(slot);
        if (s < t.m_names.size() && !t.m_names[s].empty() && s < t.m_categories.size() &&
            t.m_categories[s] == m_def.category)
            h.m_customSlots.push_back(slot);
    }
    // Rows reach standardRows + 2, so a definition may have at most 5 standard rows to fit the
    // arrays of 8. Slots past the third get no row.
    for (int k = 0; k < 3; ++k) {
        const int r = m_def.standardRows + k;
        const bool shown = size_t(k) < h.m_customSlots.size();
        m_gauges[r].EnableWindow(shown ? TRUE : FALSE);
        m_labels[r].EnableWindow(shown ? TRUE : FALSE);
        m_sliders[r].EnableWindow(shown ? TRUE : FALSE);
        m_keys[r].EnableWindow(shown ? TRUE : FALSE);
        if (!shown) {
            m_labels[r].SetWindowText("Custom " + std::to_string(k + 1));
            continue;
        }
        const size_t slot = size_t(h.m_customSlots[size_t(k)]);
        m_labels[r].SetWindowText(t.m_names[slot]);
        m_gauges[r].m_labelRow = -1;
        for (size_t band = 0; band < 5; ++band) {
            // Each slot has five consecutive level texts: slot 28, band 2 reads entry 142. Missing
            // entries give an empty label.
            const size_t at = slot * 5 + band;
            m_gauges[r].m_labels[band] = at < t.m_levelTexts.size() ? t.m_levelTexts[at] : std::string();
        }
        // The band labels are plain members, so changing them does not repaint the gauge by
        // itself.
        m_gauges[r].Invalidate();
    }

    const std::vector<int>& values = *h.m_pValues;
    if (!values.empty()) {
        for (int r = 0; r < m_rowCount; ++r) {
            const int slot = RowSlot(r);
            if (slot < 0)
                continue;
            // Reverses the helper's storing: value 7 shows at position 3, and releasing it there
            // stores 7 again. A slot without a value leaves the trackbar where it was.
            if (size_t(slot) < values.size())
                m_sliders[r].SetPos(10 - values[size_t(slot)]);
            const bool key = t.m_bActorMode && h.m_pKeyBits && size_t(slot) < h.m_pKeyBits->size() &&
                             (*h.m_pKeyBits)[size_t(slot)] != 0;
            m_keys[r].SetCheck(key ? BST_CHECKED : BST_UNCHECKED);
        }
    } else {
        // Position 10 stands for value 0; this is display only, nothing is stored.
        for (int r = 0; r < m_rowCount; ++r)
            m_sliders[r].SetPos(10);
    }
    h.MarkTopicVisited(m_def.category);
    return CPropertyPage::OnSetActive();
}

// Repeats the whole activation, including the visited mark, and answers 1 whatever OnSetActive
// returned.
LRESULT CPolicyTopicPage::OnSetActiveMessage(WPARAM, LPARAM)
{
    OnSetActive();
    return 1;
}

// Handles the release of the trackbar, so a drag stores one value at its end. FALSE lets the
// notification travel on when no row owns the control.
BOOL CPolicyTopicPage::OnSliderNotify(UINT, NMHDR* header, LRESULT* result)
{
    if (!header)
        return FALSE;
    for (int r = 0; r < m_rowCount; ++r)
        if (header->idFrom == UINT_PTR(m_def.rows[r].slider)) {
            OnSliderReleased(r, result);
            return TRUE;
        }
    return FALSE;
}

void CPolicyTopicPage::OnSliderReleased(int row, LRESULT* result)
{
    // A custom row without a policy stores nothing.
    const int slot = RowSlot(row);
    if (slot >= 0)
        m_helper.OnPreferenceSlider(m_sliders, row, slot);
    // The result is zeroed even when the row has no policy.
    if (result)
        *result = 0;
}

void CPolicyTopicPage::OnKeyClicked(int row)
{
    const int slot = RowSlot(row);
    if (slot >= 0)
        m_helper.OnKeyPolicyCheck(m_keys, row, slot);
}

BOOL CPolicyTopicPage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // Key box ids come from the page's definition, so clicks are matched here at run time and not
    // in the message map. Commands that match no row go to the base class.
    if (HIWORD(wParam) == BN_CLICKED)
        for (int r = 0; r < m_rowCount; ++r)
            if (LOWORD(wParam) == m_def.rows[r].key) {
                OnKeyClicked(r);
                return TRUE;
            }
    return CPropertyPage::OnCommand(wParam, lParam);
}

BOOL CPolicyTopicPage::OnToolTipText(UINT, NMHDR* header, LRESULT*)
{
    auto* info = reinterpret_cast<NMTTDISPINFOA*>(header);
    if (!info || info->hdr.code != TTN_NEEDTEXTA)
        return FALSE;
    for (int r = 0; r < m_rowCount; ++r) {
        if (m_sliderToolIds[r] != 0 && info->hdr.idFrom == m_sliderToolIds[r]) {
            CSliderCtrl* slider = &m_sliders[r];
            // The helper function gets one-element lists, so it considers only the row already
            // found.
            return FillSliderTip(info, &m_sliderToolIds[r], &slider, 1) ? TRUE : FALSE;
        }
        if (m_gaugeToolIds[r] != 0 && info->hdr.idFrom == m_gaugeToolIds[r]) {
            // Stays empty for a custom row without a policy; the request is still answered, with
            // an empty text.
            std::string text;
            const int slot = RowSlot(r);
            // Standard policies have fixed descriptions; custom ones bring their tooltip from the
            // scenario's table.
            if (r < m_def.standardRows) {
                if (slot >= 0 && slot < vocab::kPolicySlotCount)
                    text = std::string(vocab::PolicyDescriptions[slot]);
            } else if (slot >= 0 && m_helper.m_pTable && size_t(slot) < m_helper.m_pTable->m_tooltips.size()) {
                text = m_helper.m_pTable->m_tooltips[size_t(slot)];
            }
            // The buffer holds 1023 characters; the description stays whole.
            const size_t n = std::min(text.size(), sizeof m_tipText - 1);
            std::memcpy(m_tipText, text.data(), n);
            m_tipText[n] = '\0';
            info->lpszText = m_tipText;
            return TRUE;
        }
    }
    return FALSE;
}
