// The Support page.
#include "editor/pages/SupportPage.h"

#include "editor/pages/ActorPageHost.h"
#include "editor/resources/CharacterIds.h"
#include "game/model/Character.h"
#include "game/model/GameData.h"
#include "game/model/Group.h"
#include "game/model/ModelTypes.h"
#include "game/model/PoliticalOrg.h"
#include "game/model/SupportSet.h"

// Shows up to four alliances as slots, each with a legitimacy slider, a money slider and an
// ideology box. OnInitDialog binds slots to the model's alliances by position, while OnSetActive
// finds an actor's support sets by alliance name and loads them into the slots. Releasing a slider
// writes its value into the matching set, has the model recompute the actor's support and
// allegiance, and refreshes the ideology box. Sliders run backwards, so position 0 stands for a
// support of 10.
IMPLEMENT_DYNCREATE(CSupportPage, CPropertyPage)

BEGIN_MESSAGE_MAP(CSupportPage, CPropertyPage)
    ON_NOTIFY_RANGE(NM_RELEASEDCAPTURE, 1397, 1411, &CSupportPage::OnSliderReleased)
    ON_NOTIFY_EX_ANY(TTN_NEEDTEXTA, &CSupportPage::OnToolTipText)
    ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

namespace {

// The fraction is cut off after the subtraction: 7.0 gives position 3, and 7.5 gives 2.5 and so
// position 2, which reads back as 8.
int SupportPosition(float value) { return int(10.0f - value); }

}  // namespace

CSupportPage::CSupportPage() : CPropertyPage(character_ids::kSupportPage) {}

CSupportPage::~CSupportPage() { m_boldFont.DeleteObject(); }

void CSupportPage::DoDataExchange(CDataExchange* dx)
{
    CPropertyPage::DoDataExchange(dx);
    for (int i = 0; i < kSliders; ++i) {
        DDX_Control(dx, character_ids::kSupportSliders[i], m_sliders[i]);
        // A gauge's control id is its slider's id plus one, so the two must stay paired in the
        // resources.
        DDX_Control(dx, character_ids::kSupportSliders[i] + 1, m_gauges[i]);
    }
    DDX_Control(dx, character_ids::kSupportHeading, m_heading);
    for (int s = 0; s < kSlots; ++s) {
        DDX_Control(dx, character_ids::kSupportFrames[s], m_frames[s]);
        DDX_Control(dx, character_ids::kIdeologyBoxes[s], m_ideology[s]);
    }
    DDX_Control(dx, character_ids::kIdeologyLabel, m_ideologyLabel);
}

// The slot's flag dates from OnInitDialog, so the index is checked again against the alliance list
// as it is now.
const PoliticalOrg* CSupportPage::SlotAlliance(int slot) const
{
    if (!m_pGameData || slot < 0 || slot >= kSlots || !m_slotInUse[slot])
        return nullptr;
    const auto& alliances = m_pGameData->PoliticalOrgs;
    return size_t(slot) < alliances.size() ? alliances[size_t(slot)] : nullptr;
}

// Slot s owns controls 2s and 2s + 1 in both arrays; slot 3, for example, has sliders 6 and 7.
void CSupportPage::EnableSlot(int slot, bool enable)
{
    const BOOL on = enable ? TRUE : FALSE;
    for (int r = 0; r < 2; ++r) {
        m_sliders[2 * slot + r].EnableWindow(on);
        m_gauges[2 * slot + r].EnableWindow(on);
    }
    m_ideology[slot].EnableWindow(on);
}

BOOL CSupportPage::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    // The label's caption is kept because OnCtlColor recognises the label by its text.
    m_ideologyLabelText = m_ideologyLabel.GetWindowTextString();
    m_heading.SetWindowText(m_headingText);
    for (int i = 0; i < kSliders; ++i) {
        m_gauges[i].m_labelRow = 2;
        m_sliders[i].SetRange(0, 10, FALSE);
        // Position 10 is a support of 0, the resting state until an actor is loaded.
        m_sliders[i].SetPos(10);
        m_toolIds[i] = AddSliderTip(this, m_tips[i], m_sliders[i]);
    }
    // A slot stands for the model's alliance of its place; with fewer
    // alliances the rest stay unused and keep their template captions.
    const size_t alliances = m_pGameData ? m_pGameData->PoliticalOrgs.size() : 0;
    for (int s = 0; s < kSlots; ++s) {
        const PoliticalOrg* a = size_t(s) < alliances ? m_pGameData->PoliticalOrgs[size_t(s)] : nullptr;
        m_slotInUse[s] = a != nullptr;
        if (a)
            m_frames[s].SetWindowText(a->Name);
        else
            EnableSlot(s, false);
    }
    return TRUE;
}

BOOL CSupportPage::OnSetActive()
{
    // Everything is reset first, so an alliance for which the new actor has no set shows 0 and an
    // empty box and not the previous actor's values.
    for (int i = 0; i < kSliders; ++i)
        m_sliders[i].SetPos(10);
    for (int s = 0; s < kSlots; ++s)
        m_ideology[s].SetWindowText("");
    // Slots without an alliance are passed over and stay disabled from OnInitDialog. The others
    // follow whether there is an actor with sets at all.
    for (int s = 0; s < kSlots; ++s)
        if (m_slotInUse[s])
            EnableSlot(s, m_pSupportSets != nullptr);
    if (!m_pSupportSets)
        return CPropertyPage::OnSetActive();
    for (const SupportSet* set : *m_pSupportSets) {
        if (!set)
            continue;
        for (int s = 0; s < kSlots; ++s) {
            const PoliticalOrg* a = SlotAlliance(s);
            if (!a || a->Name != set->Alliance)
                continue;
            m_sliders[2 * s].SetPos(SupportPosition(set->Legitimacy));
            m_sliders[2 * s + 1].SetPos(SupportPosition(set->Money));
            m_ideology[s].SetWindowText(std::to_string(int(set->Ideology)));
            break;
        }
    }
    return CPropertyPage::OnSetActive();
}

void CSupportPage::OnSliderReleased(UINT id, NMHDR*, LRESULT* result)
{
    if (result)
        *result = 0;
    int index = 0;
    // The message map covers a range of 15 ids for eight sliders, so the exact id is looked up
    // here and anything else is ignored.
    while (index < kSliders && UINT(character_ids::kSupportSliders[index]) != id)
        ++index;
    if (index == kSliders || !m_pSupportSets)
        return;
    // Index 5, for example, is slot 2, and being odd it is that slot's money slider; even indexes
    // are legitimacy.
    const int slot = index / 2;
    const PoliticalOrg* a = SlotAlliance(slot);
    if (!a)
        return;
    SupportSet* found = nullptr;
    for (SupportSet* set : *m_pSupportSets)
        if (set && set->Alliance == a->Name) {
            found = set;
            break;
        }
    // An actor without a set for the alliance keeps none: nothing is stored.
    if (!found)
        return;
    // This inverts SupportPosition, so position 3 stores 7. Stored values are whole numbers from 0
    // to 10.
    const int value = 10 - m_sliders[index].GetPos();
    found->SetSupport(index % 2 == 0 ? model::kSupportLegitimacy : model::kSupportMoney, float(value));
    GameData* g = m_pGameData;
    // Kind 2 works on the host's current group and kind 3 on its current character. Support is
    // recomputed before allegiance, and the name is read last so that it shows the outcome.
    if (m_hostKind == 2 && m_pHost) {
        if (Group* grp = m_pHost->CurrentGroup()) {
            grp->UpdatePolicySupport();
            if (g)
                g->UpdateGroupAllegiances(grp);
            m_pHost->SetAllegianceText(grp->Allegiance ? grp->Allegiance->Name : std::string());
        }
    } else if (m_hostKind == 3 && m_pHost) {
        if (Character* c = m_pHost->CurrentCharacter()) {
            c->UpdatePolicySupport();
            if (g)
                g->UpdateCharacterAllegiances(c);
            m_pHost->SetAllegianceText(c->Allegiance ? c->Allegiance->Name : std::string());
        }
    }
    // The ideology is read again only after the new support has been stored and the model updated.
    m_ideology[slot].SetWindowText(std::to_string(int(found->Ideology)));
    if (m_pModified)
        *m_pModified = true;
    if (m_pChanged)
        *m_pChanged = true;
}

BOOL CSupportPage::OnToolTipText(UINT, NMHDR* header, LRESULT*)
{
    // The pointers must be in the same order as m_toolIds, since both arrays are passed with one
    // count.
    CSliderCtrl* sliders[kSliders];
    for (int i = 0; i < kSliders; ++i)
        sliders[i] = &m_sliders[i];
    return FillSliderTip(reinterpret_cast<NMTTDISPINFOA*>(header), m_toolIds, sliders, kSliders) ? TRUE : FALSE;
}

HBRUSH CSupportPage::OnCtlColor(CDC* dc, CWnd* control, UINT type)
{
    const HBRUSH brush = CPropertyPage::OnCtlColor(dc, control, type);
    // Disabled controls and the ideology label keep the normal font; other static text is drawn
    // bold. Only the font in the device context changes, and the brush from the base class is
    // returned as it came.
    if (type != CTLCOLOR_STATIC || !dc || !control || !control->IsWindowEnabled())
        return brush;
    if (control->GetWindowTextString() != m_ideologyLabelText)
        dc->SelectObject(BoldFontOf(this, m_boldFont));
    return brush;
}
