/*
 * Runs the behaviour shared by the information panes: loading the layout, refreshing from the
 * model, handling the common buttons and opening the related pop-ups. The host sets a subject,
 * showing the pane leads to Refresh, and RefreshFrame fills the shared controls with the pane's
 * RefreshOwn in between. Events go through OnCommand, which lets the pane's OnOwnCommand act
 * before the shared buttons. The Open functions write their data into another pane first and show
 * it last. The free functions at the top measure text and set gauges, and OpenListChoice remembers
 * the last choice opened for all panes together.
 */
#include "InfoPaneFrame.h"

#include <algorithm>
#include <cmath>

#include "CTacticUnderConstruction.h"
#include "Character.h"
#include "CulturalAttributePopup.h"
#include "GameApp.h"
#include "GameData.h"
#include "InGameMenu.h"
#include "InGameRoot.h"
#include "InfoMeter.h"
#include "InfoPaneSeams.h"
#include "NiSystem.h"
#include "SoundAssetList.h"
#include "SupportSet.h"
#include "TextFit.h"
#include "PolicyDisplay.h"
#include "PoliticalOrg.h"
#include "Tactic.h"
#include "Thermometer.h"
#include "TooltipLayer.h"
#include "gbuiBasicControl.h"
#include "gbuiEvent.h"
#include "gbuiLib.h"
#include "gbuiScreenMetrics.h"
#include "gbuiScrollableListOfStrings.h"
#include "gbuiStatic.h"
#include "gbuiString2D.h"

// Measures the text now in the control, so it must be called after the text is set. For text 50
// pixels wide that starts at 16, the result is 50 + 16 + 4 = 70 pixels; a scaled control on a
// screen 800 wide gets 70 / 800 = 0.0875.
float InfoTextWidth(const gbuiBasicControl& control)
{
    float w = 0.0f;
    float h = 0.0f;
    control.GetTextExtent(w, h);
    const NiPointer<gbuiString2D> text = control.GetTextDrawable();
    // The text starts at its offset (past a gauge's mark); the control
    // reaches that far and a small margin past its end.
    if (w > 0.0f && text && !(text->m_flags & (GBUI_DRAW_CENTER_X | gbuiDrawable::kRightAlign)) &&
        text->m_position.x > 0.0f) {
        // The margin is in the text's own units: 4 pixels, or 4 / 800 = 0.005 for relative text on
        // a screen 800 wide. It never exceeds the inset, so text starting at 2 pixels gets 2 more
        // at its end.
        const float margin = text->IsRelative() ? 4.0f / gbuiScreenMetrics::Get()->width : 4.0f;
        w += text->m_position.x + std::min(text->m_position.x, margin);
    }
    // Only this pairing mixes units, a control sized in screen fractions with text measured in
    // pixels. In the other cases the width already fits the control.
    if ((control.m_flags & GBUI_CTRL_SCALED) && text && !text->IsRelative())
        w /= gbuiScreenMetrics::Get()->width;
    return w;
}

void FitWidthToText(gbuiBasicControl* control)
{
    if (control)
        control->SetWidth(InfoTextWidth(*control));
}

// The meter follows the value even when there is no game to supply a label and the text falls back
// to "None".
void SetLabelledGauge(gbuiBasicControl* control, int32_t scale, int32_t value)
{
    if (!control)
        return;
    GameData* game = GameData::GetCurrent();
    control->SetText(game ? game->thermometer.GetLabel(scale, value).c_str() : "None");
    // Measured after SetText, since the width depends on the new label. A label needing 0.0875 is
    // widened to the minimum of 0.09375.
    control->SetWidth(std::max(InfoTextWidth(*control), kMinGaugeWidth));
    SetInfoMeter(control, value);
}

void SetPlainGauge(gbuiBasicControl* control, int32_t value) { SetInfoMeter(control, value); }

// False means either that the click was swallowed or that there was no host or no name. If a
// choice opens at (100, 200), a second click at (102, 199) within the double-click time differs by
// 2 and 1 pixels and is swallowed; one at (110, 200) goes through.
bool OpenListChoice(const std::string& name, float x, float y)
{
    // Static because the second click may arrive through a different pane than the first, so the
    // memory cannot belong to one pane. The far negative start values keep the very first choice
    // from looking like a repeat.
    static double lastOpened = -1.0e9;
    static float lastX = -1.0e9f, lastY = -1.0e9f;
    const double now = QueryElapsedSeconds();
    // A clock that starts again (a new game's) leaves no click behind.
    const bool soon = now >= lastOpened && now - lastOpened < static_cast<double>(gbuiLib::GetDoubleClickTime());
    if (soon && std::fabs(x - lastX) <= kDoubleClickSlop && std::fabs(y - lastY) <= kDoubleClickSlop)
        return false;
    PaneHostScreen* host = CurrentPaneHost();
    if (!host || name.empty())
        return false;
    // Recorded only for a choice that goes through. A swallowed click leaves the time alone, so
    // repeated clicking does not stretch the waiting period.
    lastOpened = now;
    lastX = x;
    lastY = y;
    host->ShowSubjectByName(name);
    return true;
}

// The roles are copied, but the layout name is kept as a pointer and must outlive the pane, as a
// string constant does.
InfoPaneFrame::InfoPaneFrame(int32_t paneNumber, const char* layout, const Roles& roles, TargetSlot slot,
                             int32_t notesKind)
    : m_paneNumber(paneNumber), m_layoutFile(layout), m_roles(roles), m_slot(slot), m_notesKind(notesKind)
{
}

// The tooltip is shown in a layer fetched from outside the pane, so it is hidden here rather than
// left behind with text from a pane that is gone.
InfoPaneFrame::~InfoPaneFrame()
{
    if (TooltipLayer* tooltip = GetPaneTooltipLayer())
        tooltip->Hide();
}

PaneHostScreen* InfoPaneFrame::Host() { return CurrentPaneHost(); }

void InfoPaneFrame::PlayClick()
{
    GameApp* app = GameApp::Get();
    if (app && app->m_soundList)
        app->m_soundList->PlaySound(SoundAssetList::KEY_CLICK, 1, 0.0f);
}

void InfoPaneFrame::SetText(int32_t id, const std::string& text)
{
    if (gbuiBasicControl* control = m_layout.GetControlById(id))
        control->SetText(text.c_str());
}

// A failed load returns before any control is touched. CreateOwn runs with the layout in place but
// the subject already cleared, so an override can set up controls but cannot read the model object
// there.
bool InfoPaneFrame::CreateLayout()
{
    if (!LoadLayout(m_layoutFile, nullptr, true))
        return false;
    AddBackdrop();
    gbuiBasicControl* root = m_layout.GetRootControl();
    gbuiBasicControl* frame = m_layout.GetControlById(m_roles.frame);
    if (root && frame) {
        frame->SetParent(root);
        // Centres the frame by its own width: a width of 0.4 gives x = (1 - 0.4) * 0.5 = 0.3.
        frame->SetPosition((1.0f - frame->m_w) * 0.5f, 0.0325f, false);
        root->Show(false);
    }
    SetSubjectObject(nullptr);
    CreateOwn();
    return Show();
}

// Only stores the pointer; the controls change at the next Refresh. InfoPaneOn casts the object
// from void* without a check, so it must really be of the pane's subject type.
void InfoPaneFrame::SetSubject(const PaneSubject& subject) { SetSubjectObject(subject.object); }

// These tests are what let RefreshFrame and the panes' RefreshOwn use the game and the subject
// without checking them again.
void InfoPaneFrame::Refresh()
{
    GameData* game = GameData::GetCurrent();
    if (!m_layout.GetRootControl() || !game || !SubjectObject())
        return;
    RefreshFrame(*game);
}

// The reasons are tried from the most general to the most particular: the subject itself, then the
// kind of target the tactic takes, then this character against this subject. With no tactic chosen
// there is nothing to object to and the button stays enabled.
std::string InfoPaneFrame::TargetOffReason(GameData& game) const
{
    if (!SubjectCanBeTargeted())
        return UntargetableReason();
    const CTacticUnderConstruction& tuc = game.TacticUnderConstruction;
    Tactic* tactic = tuc.selectedTacticFromMasterList;
    if (!tactic)
        return std::string();
    bool flag = false;
    const char* kind = "";
    // Picks the tactic's flag for this pane's kind together with the words for it, so a group pane
    // with bTargetsGroup unset ends in "cannot target a group.".
    switch (m_slot) {
    case TargetSlot::Character: flag = tactic->bTargetsCharacter; kind = "a character"; break;
    case TargetSlot::Group: flag = tactic->bTargetsGroup; kind = "a group"; break;
    case TargetSlot::Alliance: flag = tactic->bTargetsAlliance; kind = "an alliance"; break;
    case TargetSlot::Building: flag = tactic->bTargetsBuilding; kind = "a building"; break;
    case TargetSlot::Neighborhood: flag = tactic->bTargetsNeighborhood; kind = "a neighborhood"; break;
    case TargetSlot::City: flag = tactic->bTargetsCity; kind = "a city"; break;
    case TargetSlot::Region: flag = tactic->bTargetsRegion; kind = "a region"; break;
    }
    if (!flag)
        return "The Tactic chosen, " + tactic->DisplayName + ", cannot target " + kind + ".";
    // IsValidTarget needs the character who would act, so until one is selected the tactic's flag
    // alone decides.
    if (!tuc.selectedCharacter || tactic->IsValidTarget(SubjectObject(), tuc.selectedCharacter))
        return std::string();
    return tuc.selectedCharacter->Name + " cannot use " + tactic->DisplayName + " against " + SubjectName() + ".";
}

// Reached through Refresh, which has made sure of a game and a subject. Each shared control is
// looked up and skipped when the layout lacks it.
void InfoPaneFrame::RefreshFrame(GameData& game)
{
    if (gbuiBasicControl* title = m_layout.GetControlById(m_roles.title)) {
        title->SetText(SubjectName().c_str());
        title->m_lineSpacing = -5.0f;
    }
    PaneHostScreen* host = Host();
    GameApp* app = GameApp::Get();
    // Without the application the string's id itself is shown in place of its text.
    auto localized = [app](const char* id) { return app ? app->GetLocalizedString(id) : std::string(id); };
    // Greyed, the arrows say why.
    if (gbuiBasicControl* back = m_layout.GetControlById(m_roles.back)) {
        // At index 0 there is no earlier page, so going back needs an index of at least 1. Without
        // a host both arrows are greyed.
        const bool on = host && host->GetHistoryIndex() >= 1;
        back->m_toolTipText = on ? localized("UI_INFOPANE_BACK").c_str() : kNothingBack;
        if (on)
            back->Enable(false);
        else
            back->Disable(false);
    }
    if (gbuiBasicControl* forward = m_layout.GetControlById(m_roles.forward)) {
        const bool on = host && host->CanGoForward();
        forward->m_toolTipText = on ? localized("UI_INFOPANE_FORWARD").c_str() : kNothingForward;
        if (on)
            forward->Enable(false);
        else
            forward->Disable(false);
    }
    if (gbuiBasicControl* notes = m_layout.GetControlById(m_roles.notes))
        notes->m_toolTipText = SubjectDescription().c_str();
    RefreshOwn(game);
    if (gbuiBasicControl* target = m_layout.GetControlById(m_roles.target)) {
        // An empty reason is the sign that the subject may be targeted, so the same string decides
        // both the tooltip and whether the button is enabled.
        const std::string reason = TargetOffReason(game);
        target->m_toolTipText = reason.empty() ? TargetTooltip().c_str() : reason.c_str();
        if (reason.empty())
            target->Enable(false);
        else
            target->Disable(false);
    }
}

// The old targets are cleared first, so choosing a group after a city does not leave both set. The
// casts start from void* and check nothing: the slot given to the constructor must match the
// pane's Subject type, and SubjectPointer is used because it comes from exactly that type.
void InfoPaneFrame::MakeTarget(GameData& game)
{
    CTacticUnderConstruction& tuc = game.TacticUnderConstruction;
    tuc.ClearTargets();
    void* object = SubjectPointer();
    switch (m_slot) {
    case TargetSlot::Character: tuc.targetCharacter = static_cast<Character*>(object); break;
    case TargetSlot::Group: tuc.targetGroup = static_cast<Group*>(object); break;
    case TargetSlot::Alliance: tuc.targetAlliance = static_cast<PoliticalOrg*>(object); break;
    case TargetSlot::Building: tuc.targetBuilding = static_cast<Building*>(object); break;
    case TargetSlot::Neighborhood: tuc.targetNeighborhood = static_cast<Neighborhood*>(object); break;
    case TargetSlot::City: tuc.targetCity = static_cast<CityData*>(object); break;
    case TargetSlot::Region: tuc.targetRegion = static_cast<Region*>(object); break;
    }
}

// Returns true on every path, whether or not the event had any effect. The order matters: the
// notes tooltip, then the pane's own controls, then row tooltips, and only then the shared
// buttons, which answer to code 1 alone.
bool InfoPaneFrame::OnCommand(const gbuiEvent& event)
{
    if (event.m_code == kHoverBegin && event.m_controlId == m_roles.notes && SubjectObject()) {
        // The notes button's tooltip is the subject's description as it is now.
        if (TooltipLayer* tooltip = GetPaneTooltipLayer())
            tooltip->ShowTooltip(event.m_position[0], event.m_position[1], SubjectDescription().c_str());
        return true;
    }
    if (OnOwnCommand(event))
        return true;
    // A list's row shows its own tooltip (a name cut to the row, whole).
    if (ShowRowTooltip(event))
        return true;
    if (event.m_code != 1)
        return true;
    // Reached only by clicks that OnOwnCommand turned down, so a click the pane handled does not
    // sound twice.
    PlayClick();
    PaneHostScreen* host = Host();
    if (!host)
        return true;
    const int32_t id = event.m_controlId;
    if (id == m_roles.back) {
        host->HistoryBack();
    } else if (id == m_roles.forward) {
        host->HistoryForward();
    } else if (id == m_roles.close) {
        host->ShowPane(false, m_paneNumber);
    } else if (id == m_roles.target) {
        GameData* game = GameData::GetCurrent();
        if (!game || !SubjectObject())
            return true;
        // The target is written before the assembly pane refreshes, so that the refresh can find
        // it. If that pane is absent or of another type, the target is still set and this pane
        // still closes.
        MakeTarget(*game);
        if (auto* assembly = dynamic_cast<TacticAssemblyRefresher*>(
                host->GetPaneByNumber(TacticAssemblyRefresher::kPaneNumber)))
            assembly->RefreshAssembly();
        host->ShowPane(false, m_paneNumber);
    } else if (id == m_roles.notes) {
        if (!SubjectObject())
            return true;
        // The notes pop-up gets its subject before it is shown. The pointer travels with
        // m_notesKind, which has to agree with the subject's type.
        if (auto* notes = dynamic_cast<PopupNotes*>(host->GetPaneByNumber(PopupNotes::kPaneNumber)))
            notes->SetTarget(m_notesKind, SubjectPointer());
        host->ShowPane(true, PopupNotes::kPaneNumber);
    }
    return true;
}

namespace {

// Gives the first set whose alliance name matches exactly, skipping null entries, or null when
// none does.
SupportSet* InfoSupportFor(const std::vector<SupportSet*>& sets, const std::string& alliance)
{
    for (SupportSet* set : sets) {
        if (set && set->Alliance == alliance)
            return set;
    }
    return nullptr;
}

}  // namespace

void InfoPaneFrame::OpenSupportBreakdown(const std::vector<SupportSet*>& sets, bool regime)
{
    GameData* game = GameData::GetCurrent();
    PaneHostScreen* host = Host();
    if (!game || !host)
        return;
    // The heading and the set go in before the pane is shown. The cast gives null when the pane is
    // missing or of another type, and then only the showing is asked for.
    if (auto* display = dynamic_cast<SupportBreakdownDisplay*>(host->GetPaneByNumber(SupportBreakdownDisplay::kPaneNumber))) {
        display->SetHeading(regime ? "Support Breakdown: Regime" : "Support Breakdown: Movement");
        if (SupportSet* set = InfoSupportFor(sets, regime ? game->RegimeName : game->MovementName))
            display->SetSupportSubject(set);
    }
    host->ShowPane(true, SupportBreakdownDisplay::kPaneNumber);
}

void InfoPaneFrame::OpenPolicies(const std::string& title, const std::string& subtitle,
                                 const std::vector<int32_t>& levels, const std::vector<uint8_t>& keys)
{
    GameData* game = GameData::GetCurrent();
    PaneHostScreen* host = Host();
    if (!game || !host)
        return;
    if (auto* display = dynamic_cast<PolicyDisplay*>(host->GetPaneByNumber(PolicyDisplay::kPaneNumber))) {
        display->title = title;
        display->subtitle = subtitle;
        // Addresses are stored here, not copies: the caller's vectors and the game's must stay
        // alive for as long as the display may read them.
        display->policyLevels = &levels;
        display->keyPolicies = &keys;
        display->policyIncluded = &game->PolicyIncluded;
        display->policyCategory = &game->PolicyCategories;
    }
    host->ShowPane(true, PolicyDisplay::kPaneNumber);
}

void InfoPaneFrame::OpenOtherSupport(const std::vector<SupportSet*>& sets)
{
    GameData* game = GameData::GetCurrent();
    PaneHostScreen* host = Host();
    if (!game || !host)
        return;
    if (auto* display = dynamic_cast<OtherSupportDisplay*>(host->GetPaneByNumber(OtherSupportDisplay::kPaneNumber))) {
        // Slot 0 takes organisation 2 and slot 1 takes organisation 3, passing over the first two.
        // With three organisations the loop stops after slot 0, since 1 + 2 is not below 3. A null
        // organisation is passed on with a null set.
        for (size_t slot = 0; slot < 2 && slot + 2 < game->PoliticalOrgs.size(); ++slot) {
            PoliticalOrg* org = game->PoliticalOrgs[slot + 2];
            display->SetOtherSupport(static_cast<int>(slot), org ? InfoSupportFor(sets, org->Name) : nullptr, org);
        }
    }
    host->ShowPane(true, OtherSupportDisplay::kPaneNumber);
}

// The lines come by value holding the caller's fallback wording, and labels overwrite them. With
// labels 3, 12 and 14, the age group comes from 3 and the ethnicity from 14, while religion and
// gender keep their fallbacks. Indices outside 0..16 are ignored.
void InfoPaneFrame::OpenCulturalAttributes(const std::vector<int32_t>& labels, CulturalLines lines, bool gender)
{
    GameData* game = GameData::GetCurrent();
    PaneHostScreen* host = Host();
    if (!game || !host)
        return;
    for (int32_t index : labels) {
        if (index >= 11 && index <= 16)
            lines.ethnicity = game->GetCulturalLabelName(index);
        else if (index >= 5 && index <= 10)
            lines.religion = game->GetCulturalLabelName(index);
        else if (index >= 2 && index <= 4)
            lines.age = game->GetCulturalLabelName(index);
        else if (gender && (index == 0 || index == 1))
            lines.gender = game->GetCulturalLabelName(index);
    }
    if (auto* popup = dynamic_cast<CulturalAttributePopup*>(host->GetPaneByNumber(CulturalAttributePopup::kPaneNumber))) {
        // Written before ShowPane, because the pop-up copies these strings into its controls when
        // it is shown.
        popup->ethnicityText = "Ethnicity:  " + lines.ethnicity;
        popup->religionText = "Religion:  " + lines.religion;
        popup->miscText = "Misc:  ";
        popup->ageGroupText = "Age Group:  " + lines.age;
        popup->genderText = "Gender:  " + lines.gender;
    }
    host->ShowPane(true, CulturalAttributePopup::kPaneNumber);
}

void InfoPaneFrame::OpenNamed(const gbuiEvent& event)
{
    PlayClick();
    // WholeText is asked instead of the visible text because a name may have been cut to fit, as
    // the leader's is, and a shortened name would not match its subject. An event without a
    // control passes an empty name.
    if (PaneHostScreen* host = Host())
        host->ShowSubjectByName(event.m_pControl ? WholeText(*event.m_pControl) : std::string());
}

// Once the event is known to be the list's, the answer is true even with no row selected, so
// OnCommand does not carry on and play a second click sound.
bool InfoPaneFrame::OpenListed(const gbuiEvent& event, int32_t listId)
{
    if (event.m_controlId != listId || (event.m_code != 1 && event.m_code != 25))
        return false;
    PlayClick();
    auto* list = dynamic_cast<gbuiScrollableListOfStrings*>(m_layout.GetControlById(listId));
    if (!list || list->GetSelectedIndex() < 0)
        return true;
    // Copied: opening a subject refills the list.
    const std::string name = list->GetSelectedString();
    // The second click of a double click: the row it picked is let go.
    if (!OpenListChoice(name, event.m_position[0], event.m_position[1]))
        Refresh();
    return true;
}

// The old rows are removed first, so an empty vector leaves an empty list; duplicate names each
// get their own row.
void InfoPaneFrame::FillNameList(int32_t listId, const std::vector<std::string>& names)
{
    auto* list = dynamic_cast<gbuiScrollableListOfStrings*>(m_layout.GetControlById(listId));
    if (!list)
        return;
    list->RemoveAllStrings();
    // A name longer than its row ends at a word; the pointer on it shows it
    // whole.
    for (const std::string& name : names)
        AddCutString(*list, name);
}

// Codes 1 and 25 are the ones OpenListed accepts. The hover codes are raised as well so that
// OnCommand can pass them to ShowRowTooltip for names cut to their row.
void InfoPaneFrame::EnableListEvents(int32_t listId)
{
    RaiseListEventsUnderItsId(m_layout.GetControlById(listId),
                              {1, 25, int32_t{kHoverBegin}, int32_t{kHoverMove}, int32_t{kHoverEnd}});
}
