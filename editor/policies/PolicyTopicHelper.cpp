// The policy topic pages' shared work.
#include "editor/policies/PolicyTopicHelper.h"

#include <algorithm>
#include <cstdio>

#include "editor/controls/ScaleGauge.h"
#include "game/model/Character.h"
#include "game/model/GameData.h"
#include "game/model/Group.h"
#include "game/model/PoliticalOrg.h"
#include "platform/mfc/MfcResources.h"

namespace {

// Inactive policies whose status quo stays editable.
constexpr int kAlwaysAdjustable[] = {15, 9, 8, 25, 12, 17, 18, 20};

// Writes the edits of a topic page into lists lent by its host through pointers, and spreads the
// consequences. Slider and key edits both end in NoteChange, which refreshes the actor's
// allegiance and raises the change flags. What else happens depends on m_hostKind and m_pHost, so
// the owner sets these and the data pointers before the page is used. The remaining methods record
// visited topics and adapt a row to whether its policy is active.
std::string TableString(UINT id)
{
    const char* s = mfc::FindString(id);
    return s ? s : "";
}

}  // namespace

CPolicyTopicHelper::CPolicyTopicHelper(CWnd* page) : m_pPage(page) {}

bool CPolicyTopicHelper::HasValue(int policy) const
{
    return m_pValues && policy >= 0 && size_t(policy) < m_pValues->size();
}

// Both callers store the new value before this runs. An alliance gets no allegiance refresh, but
// is marked as edited instead.
void CPolicyTopicHelper::NoteChange()
{
    RefreshAllegiance();
    if (m_pModified)
        *m_pModified = true;
    if (m_pChanged)
        *m_pChanged = true;
    if (m_hostKind == kAllianceHost && m_pHost)
        m_pHost->MarkSelectedAllianceEdited();
}

// The trackbar runs opposite to the value: position 3 stores 7, and position 0 stores 10.
void CPolicyTopicHelper::OnPreferenceSlider(CSliderCtrl* sliders, int row, int policy)
{
    if (!sliders || row < 0 || !HasValue(policy))
        return;
    (*m_pValues)[size_t(policy)] = 10 - sliders[row].GetPos();
    NoteChange();
}

void CPolicyTopicHelper::OnKeyPolicyCheck(CButton* keys, int row, int policy)
{
    if (!keys || row < 0 || !m_pKeyBits || policy < 0)
        return;
    std::vector<uint8_t>& bits = *m_pKeyBits;
    if (keys[row].GetCheck() == BST_CHECKED) {
        // Counted before the new flag is set: with 7 flags the eighth passes, with 8 the ninth is
        // refused.
        const auto count = std::count_if(bits.begin(), bits.end(), [](uint8_t b) { return b != 0; });
        if (count >= kMaxKeyPolicies) {
            keys[row].SetCheck(BST_UNCHECKED);
            char text[256];
            // The string resource serves as the format and receives the limit; a result over 255
            // characters is cut.
            std::snprintf(text, sizeof text, TableString(3100).c_str(), kMaxKeyPolicies);
            const std::string caption = TableString(3011);
            if (m_pPage)
                m_pPage->MessageBox(text, caption.c_str(), MB_ICONEXCLAMATION);
            // Leaves before NoteChange, so a refused key alters neither the flags nor the change
            // marks.
            return;
        }
        if (size_t(policy) >= bits.size())
            return;
        bits[size_t(policy)] = 1;
    } else {
        if (size_t(policy) >= bits.size())
            return;
        bits[size_t(policy)] = 0;
    }
    NoteChange();
}

void CPolicyTopicHelper::MarkTopicVisited(int topic)
{
    if (m_hostKind == kNoHost || !m_pHost || !m_pVisited)
        return;
    const int index = m_pHost->SelectedIndex();
    // Pages that open while the dialog is still moving to its first page do not count as visited.
    if (m_pHost->PendingFirstPage() || index < 0)
        return;
    // Packs actor and topic into one number: index 2, topic 3 gives 19. Numbers stay distinct only
    // while topics lie within 0 to 7; repeated visits add nothing.
    m_pVisited->insert(index * 8 + topic);
}

void CPolicyTopicHelper::UpdatePolicyRow(CSliderCtrl* sliders, CScaleGauge* gauges, CButton* keys, CStatic* labels,
                                         int row, int policy)
{
    if (!m_pTable || row < 0 || policy < 0)
        return;
    const std::vector<int>& included = m_pTable->m_included;
    const bool active = size_t(policy) < included.size() && included[size_t(policy)] != 0;
    const bool actor = m_pTable->m_bActorMode;
    auto disable = [&] {
        sliders[row].EnableWindow(FALSE);
        gauges[row].EnableWindow(FALSE);
        keys[row].EnableWindow(FALSE);
    };
    // For an actor the label stays as it is, and an inactive policy always locks its row.
    if (actor) {
        if (!active)
            disable();
        return;
    }
    const std::string mark = TableString(3034);
    std::string label = labels[row].GetWindowTextString();
    // Looked up first because this runs on every activation; otherwise a second visit would append
    // the mark twice.
    const size_t at = label.find(mark);
    if (active) {
        if (at == std::string::npos)
            labels[row].SetWindowText(label + mark);
        return;
    }
    if (at != std::string::npos)
        labels[row].SetWindowText(label.substr(0, at));
    // An inactive policy 9 stays editable, while an inactive 10 is locked.
    if (std::find(std::begin(kAlwaysAdjustable), std::end(kAlwaysAdjustable), policy) == std::end(kAlwaysAdjustable))
        disable();
}

void CPolicyTopicHelper::RefreshAllegiance()
{
    if (!m_pHost)
        return;
    GameData* g = m_pHost->Model();
    if (m_hostKind == kGroupHost) {
        Group* grp = m_pHost->CurrentGroup();
        if (!grp || !g)
            return;
        // Policy support is brought up to date before the allegiances. A group without an
        // allegiance clears the text.
        grp->UpdatePolicySupport();
        g->UpdateGroupAllegiances(grp);
        m_pHost->SetAllegianceText(grp->Allegiance ? grp->Allegiance->Name : std::string());
    } else if (m_hostKind == kCharacterHost) {
        Character* c = m_pHost->CurrentCharacter();
        if (!c || !g)
            return;
        c->UpdatePolicySupport();
        g->UpdateCharacterAllegiances(c);
        m_pHost->SetAllegianceText(c->Allegiance ? c->Allegiance->Name : std::string());
    }
}

// Swapping with an empty vector also releases the memory, which clear() need not do.
void CPolicyTopicHelper::FreeRows() { std::vector<int>().swap(m_customSlots); }
