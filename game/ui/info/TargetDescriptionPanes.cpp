/*
 * Describes the building, character, group or alliance picked as a target, inside an area borrowed
 * from the selector pane. The shared base loads a layout, takes its root control out, and hangs
 * that root in the selector's area while the pane is shown; each subclass writes its subject's
 * data in Fill. Command events are sorted by code into OnActivated, OnSelectionChanged and
 * OnClicked, most of which lead to another subject by name, while the group pane also opens the
 * two support displays. The subject must be set before the pane is shown, or nothing is filled.
 */
#include "TargetDescriptionPanes.h"

#include "Building.h"
#include "Character.h"
#include "CharacterPortrait.h"
#include "ControlStates.h"
#include "GameApp.h"
#include "GameData.h"
#include "Group.h"
#include "InGameRoot.h"
#include "InfoMeter.h"
#include "InfoPaneFrame.h"
#include "InfoPaneSeams.h"
#include "PaneHost.h"
#include "PoliticalOrg.h"
#include "SoundAssetList.h"
#include "SupportSet.h"
#include "TextFit.h"
#include "gbuiBasicControl.h"
#include "gbuiButton.h"
#include "gbuiScrollableListOfStrings.h"

namespace {

GamePane* MakeBuildingDescription(const PaneTableEntry&) { return new TargetBuildingDescriptionLayout(); }
GamePane* MakeCharacterDescription(const PaneTableEntry&) { return new TargetCharacterDescriptionLayout(); }
GamePane* MakeGroupDescription(const PaneTableEntry&) { return new TargetGroupDescriptionLayout(); }
GamePane* MakeAllianceDescription(const PaneTableEntry&) { return new TargetAllianceDescriptionLayout(); }

// Runs during static initialisation, so the host can build the four panes by number without
// knowing their classes.
const bool g_targetDescriptionsRegistered = [] {
    PaneHostScreen::SetPaneMaker(TargetBuildingDescriptionLayout::kPaneNumber, MakeBuildingDescription);
    PaneHostScreen::SetPaneMaker(TargetCharacterDescriptionLayout::kPaneNumber, MakeCharacterDescription);
    PaneHostScreen::SetPaneMaker(TargetGroupDescriptionLayout::kPaneNumber, MakeGroupDescription);
    PaneHostScreen::SetPaneMaker(TargetAllianceDescriptionLayout::kPaneNumber, MakeAllianceDescription);
    return true;
}();


std::string LocalizedStatus(const char* id)
{
    GameApp* app = GameApp::Get();
    // Without an application object the untranslated id itself is returned, so the control still
    // gets some text.
    return app ? app->GetLocalizedString(id) : std::string(id);
}

// The first of the holder's support entries for the alliance; null if none.
SupportSet* SupportFor(const Group& group, const std::string& alliance)
{
    // Entries are matched by alliance name, not by pointer. Null entries are skipped, and the
    // first match wins if a name occurs twice.
    for (SupportSet* set : group.SupportSets) {
        if (set && set->Alliance == alliance)
            return set;
    }
    return nullptr;
}

}  // namespace

// --- Shared

TargetDescriptionPane::~TargetDescriptionPane()
{
    // The root may still hang under the selector pane's control, which belongs to another layout,
    // so it is taken out before this pane goes away.
    if (m_root)
        m_root->SetParent(nullptr);
}

bool TargetDescriptionPane::CreateLayout()
{
    (void)g_targetDescriptionsRegistered;
    if (!LoadLayout(m_layoutFile, nullptr, true))
        return false;
    // An id that is not in the layout leaves m_root null. The pane is still created then, which is
    // why the other methods test m_root before using it.
    m_root = m_layout.GetControlById(m_rootId);
    if (m_root) {
        m_root->SetPosition(kRootX, kRootY, false);
        // Taken from its loaded parent and made the layout's root, the control can later be moved
        // under the selector's area on its own.
        m_root->SetParent(nullptr);
        m_layout.SetRootControl(m_root);
        m_root->Show(false);
    }
    // The hook runs before Show, so the portrait and the list events are set up by the time the
    // pane appears.
    OnLayoutCreated();
    return Show();
}

void TargetDescriptionPane::OnLayoutShown()
{
    // Each link from the host to the selector pane to its area may be missing. The root then keeps
    // the parent it has, but the fields are still filled.
    PaneHostScreen* host = CurrentPaneHost();
    GamePane* selector = host ? host->GetPaneByNumber(kSelectorPane) : nullptr;
    gbuiBasicControl* area = selector ? selector->GetLayout().GetControlById(kSelectorAreaId) : nullptr;
    if (m_root && area)
        m_root->SetParent(area);
    // This test is what the Fill overrides rely on: they dereference the subject, and some also
    // the current game, without testing again.
    if (HasSubject() && GameData::GetCurrent())
        Fill();
}

void TargetDescriptionPane::OnLayoutHiding()
{
    // Leaves the selector's area free of this root while the pane is hidden; OnLayoutShown
    // attaches it again.
    if (m_root)
        m_root->SetParent(nullptr);
}

bool TargetDescriptionPane::OnCommand(const gbuiEvent& event)
{
    switch (event.m_code) {
    // The click is played here for activations only; the OnSelectionChanged overrides below play
    // their own.
    case 1:
        PlayClick();
        OnActivated(event);
        break;
    case 25:
        OnSelectionChanged(event);
        break;
    case 3:
        OnClicked(event);
        break;
    default:
        break;
    }
    return true;
}

void TargetDescriptionPane::OnActivated(const gbuiEvent& event)
{
    gbuiBasicControl* control = m_layout.GetControlById(event.m_controlId);
    // The control's text is itself the lookup key for the subject. WholeText is used because
    // SetFittedText may have cut what the control displays.
    if (control && control->GetText())
        ShowSubjectByName(WholeText(*control));
}

// The two flags matter for code 9 alone: 9 gives "Category: Media" for a non-group, and for a
// group the state-controlled or independent wording. Codes without a case, such as 0 and 10, read
// "Category: None".
std::string TargetDescriptionPane::CategoryText(int32_t code, bool group, bool stateOwned)
{
    switch (code) {
    case 1: return "Category: Academic/Professional";
    case 2: return "Category: Agricultural";
    case 3: return "Category: Bureaucracy";
    case 4: return "Category: Business";
    case 5: return "Category: Criminal";
    case 6: return "Category: Judicial";
    case 7: return "Category: Labor";
    case 8: return "Category: Legislative";
    case 9:
        if (!group)
            return "Category: Media";
        return stateOwned ? "Category: Media, State-Controlled" : "Category: Media, Independent";
    case 11: return "Category: Military";
    case 12: return "Category: Miscellaneous";
    case 13: return "Category: NGO";
    case 14: return "Category: Paramilitary";
    case 15: return "Category: Police";
    case 16: return "Category: Political";
    case 17: return "Category: Religious";
    case 18: return "Category: Security";
    default: return "Category: None";
    }
}

void TargetDescriptionPane::SetMeter(gbuiBasicControl* meter, int32_t value) { SetInfoMeter(meter, value); }

void TargetDescriptionPane::SetSpacedText(int32_t id, const std::string& text)
{
    if (gbuiBasicControl* control = m_layout.GetControlById(id)) {
        control->SetLineSpacing(-5.0f);
        SetFittedText(*control, text);
    }
}

void TargetDescriptionPane::SetText(int32_t id, const std::string& text)
{
    if (gbuiBasicControl* control = m_layout.GetControlById(id))
        SetFittedText(*control, text);
}

void TargetDescriptionPane::SetFittedText(gbuiBasicControl& control, const std::string& text)
{
    // Too long for its line it ends at a word; the pointer on it shows it whole.
    if (CutToWidth(control, text)) {
        for (int32_t code : {int32_t{kHoverBegin}, int32_t{kHoverMove}, int32_t{kHoverEnd}})
            control.EnableEvent(code);
    }
}

void TargetDescriptionPane::PlayClick()
{
    GameApp* app = GameApp::Get();
    if (app && app->m_soundList)
        app->m_soundList->PlaySound(SoundAssetList::KEY_CLICK, 1, 0.0f);
}

void TargetDescriptionPane::ShowSubjectByName(const std::string& name)
{
    if (PaneHostScreen* host = CurrentPaneHost())
        host->ShowSubjectByName(name);
}

// A null control, a control that is not a string list and a list with no selection all give an
// empty string, so callers need just one test.
std::string TargetDescriptionPane::SelectedEntryOf(gbuiBasicControl* control)
{
    auto* list = dynamic_cast<gbuiScrollableListOfStrings*>(control);
    if (!list || list->GetSelectedIndex() < 0)
        return std::string();
    return list->GetSelectedString();
}

// --- Building pane (19)

void TargetBuildingDescriptionLayout::Fill()
{
    SetText(kNameId, "Name: " + subject->Name);
    SetText(kLocationId, "Location: " + subject->Location);
    SetMeter(m_layout.GetControlById(kEconomyId), subject->EconomicSig);
    if (auto* list = dynamic_cast<gbuiScrollableListOfStrings*>(m_layout.GetControlById(kGroupsId))) {
        // Fill runs at each showing, so without this the groups would pile up.
        list->RemoveAllStrings();
        for (const Group* group : subject->PresentGroups) {
            if (group)
                AddCutString(*list, group->Name);
        }
    }
}

void TargetBuildingDescriptionLayout::OnLayoutCreated()
{
    // The handlers below compare the event's control id with kGroupsId, so the list's events have
    // to arrive under that id.
    RaiseListEventsUnderItsId(m_layout.GetControlById(kGroupsId), {});
}

void TargetBuildingDescriptionLayout::OnActivated(const gbuiEvent& event)
{
    // Only the group list names a subject; other controls open nothing.
    if (event.m_controlId != kGroupsId)
        return;
    const std::string name = SelectedEntryOf(m_layout.GetControlById(kGroupsId));
    if (!name.empty())
        ShowSubjectByName(name);
}

// Picking a group opens it at once, by the same lookup as an activation. The click comes before
// the id test and so sounds for any selection event.
void TargetBuildingDescriptionLayout::OnSelectionChanged(const gbuiEvent& event)
{
    PlayClick();
    if (event.m_controlId != kGroupsId)
        return;
    const std::string name = SelectedEntryOf(m_layout.GetControlById(kGroupsId));
    if (!name.empty())
        ShowSubjectByName(name);
}

// --- Character pane (20)

TargetCharacterDescriptionLayout::TargetCharacterDescriptionLayout() : TargetDescriptionPane(kLayout, kRootId) {}

// Runs before m_portrait and the base are destroyed, so the portrait leaves the layout's root
// while both still exist. The pointer is null if the layout was never created.
TargetCharacterDescriptionLayout::~TargetCharacterDescriptionLayout()
{
    if (m_portrait)
        m_portrait->Detach();
}

void TargetCharacterDescriptionLayout::OnLayoutCreated()
{
    m_portrait = std::make_unique<CharacterPortrait>();
    m_portrait->AttachTo(m_layout.GetControlById(kRootId));
    if (gbuiBasicControl* main = m_portrait->main) {
        float x = 0, y = 0, z = 0;
        main->GetPosition(x, y, z);
        // The portrait is moved only when it is not already at this spot; the comparison with the
        // same float constants is exact.
        if (x != 0.0125f || y != 0.0583333f)
            main->SetPosition(0.0125f, 0.0583333f, true);
    }
    if (m_portrait->selection)
        m_portrait->selection->Enable(true);
}

void TargetCharacterDescriptionLayout::Fill()
{
    const Character& c = *subject;
    SetSpacedText(kNameId, c.Name);
    const char* statusId = nullptr;
    // A status from 6 to 10 takes the place of the location. For instance, 7 and 9 both show the
    // missing text, while 5 leaves statusId null and shows LocationName.
    switch (c.Status) {
    case 6: statusId = "STATUS_IN_JAIL"; break;
    case 7:
    case 9: statusId = "STATUS_MISSING"; break;
    case 8: statusId = "IN_EXILE"; break;
    case 10: statusId = "STATUS_DEAD"; break;
    default: break;
    }
    SetSpacedText(kPlaceId, statusId ? LocalizedStatus(statusId) : c.LocationName);
    SetSpacedText(kTitleId, c.Title);
    SetText(kCategoryId, CategoryText(c.Category, false, false));
    SetSpacedText(kAllianceId, c.Allegiance ? c.Allegiance->Name : std::string("Unaligned"));
    std::string group = "Not affiliated with a group";
    // Leading a group outranks belonging to one: a character with both pointers set is shown under
    // the group it leads.
    if (c.LeaderOf)
        group = c.LeaderOf->Name;
    else if (c.MemberOf)
        group = c.MemberOf->Name;
    SetSpacedText(kGroupId, group);
    SetMeter(m_layout.GetControlById(kEnthusiasmId), c.Enthusiasm);
    SetMeter(m_layout.GetControlById(kFearId), c.Fear);

    GameData* game = GameData::GetCurrent();
    // The text fields are complete by now; only the portrait needs the game's character list.
    if (!m_portrait || !game)
        return;
    // The portrait identifies its character by position in the game's list, so the subject's
    // pointer is turned into an index. If the subject is not in the list, the portrait keeps the
    // index it had.
    for (size_t i = 0; i < game->Characters.size(); ++i) {
        if (game->Characters[i] != subject)
            continue;
        m_portrait->m_characterIndex = static_cast<int32_t>(i);
        m_portrait->HideTacticDays();
        if (m_portrait->selection)
            m_portrait->selection->Disable(true);
        break;
    }
}

// --- Group pane (21)

void TargetGroupDescriptionLayout::Fill()
{
    const Group& g = *subject;
    GameData* game = GameData::GetCurrent();
    SetSpacedText(kNameId, g.Name);
    SetSpacedText(kLeaderId, g.Leader ? g.Leader->Name : std::string("No Leader"));
    // An empty list and a null first entry both end up as "Unknown".
    const Building* first = g.Buildings.empty() ? nullptr : g.Buildings.front();
    SetSpacedText(kBuildingId, first ? first->Name : std::string("Unknown"));
    // ShowOtherAlliances starts at index 2, so there must be at least three organisations: with 2
    // the control is disabled, with 3 it is enabled.
    SetControlEnabledSaying(m_layout.GetControlById(kOtherAlliancesId), game->PoliticalOrgs.size() > 2,
                            InfoPaneFrame::kNoOtherAlliances);
    SetText(kCategoryId, CategoryText(g.Category, true, g.bStateOwned));
    SetMeter(m_layout.GetControlById(kEnthusiasmId), g.Enthusiasm);
    SetMeter(m_layout.GetControlById(kFearId), g.Fear);
    // The cast drops any fraction, so a level of 6.9 sets the meter to 6.
    SetMeter(m_layout.GetControlById(kRegimeSupportId), static_cast<int32_t>(g.GetSupportLevel(game->RegimeName)));
    SetMeter(m_layout.GetControlById(kMovementSupportId),
             static_cast<int32_t>(g.GetSupportLevel(game->MovementName)));
}

void TargetGroupDescriptionLayout::OnActivated(const gbuiEvent& event)
{
    // Caught before the base handler, which would take this control's caption for the name of a
    // subject.
    if (event.m_controlId == kOtherAlliancesId) {
        ShowOtherAlliances();
        return;
    }
    TargetDescriptionPane::OnActivated(event);
}

void TargetGroupDescriptionLayout::OnClicked(const gbuiEvent& event)
{
    // One flag covers both meters: once the test below has passed, false can only mean the
    // movement's meter.
    const bool regime = event.m_controlId == kRegimeSupportId;
    if (!subject || (!regime && event.m_controlId != kMovementSupportId))
        return;
    GameData* game = GameData::GetCurrent();
    PaneHostScreen* host = CurrentPaneHost();
    if (!game || !host)
        return;
    if (auto* display = dynamic_cast<SupportBreakdownDisplay*>(host->GetPaneByNumber(SupportBreakdownDisplay::kPaneNumber))) {
        display->SetHeading(regime ? "Support Breakdown: Regime" : "Support Breakdown: Movement");
        // No entry for the alliance: the display keeps the one it had.
        if (SupportSet* set = SupportFor(*subject, regime ? game->RegimeName : game->MovementName))
            display->SetSupportSubject(set);
    }
    // Shown last, because the support display reads its heading and set when its layout is shown.
    host->ShowPane(true, SupportBreakdownDisplay::kPaneNumber);
}

void TargetGroupDescriptionLayout::ShowOtherAlliances()
{
    GameData* game = GameData::GetCurrent();
    PaneHostScreen* host = CurrentPaneHost();
    GamePane* pane = host ? host->GetPaneByNumber(OtherSupportDisplay::kPaneNumber) : nullptr;
    if (!game || !pane || !subject)
        return;
    if (auto* display = dynamic_cast<OtherSupportDisplay*>(pane)) {
        for (size_t slot = 0; slot < 2; ++slot) {
            // The first two organisations are skipped, so slot 0 takes index 2 and slot 1 takes
            // index 3. With three organisations the loop stops at slot 1, since 3 <= 3;
            // organisations from index 4 on are not offered.
            const size_t index = slot + 2;
            if (game->PoliticalOrgs.size() <= index)
                break;
            PoliticalOrg* org = game->PoliticalOrgs[index];
            // A null organisation, or one the group has no entry for, passes a null support, which
            // leaves that slot of pane 26 unchanged.
            display->SetOtherSupport(static_cast<int>(slot), org ? SupportFor(*subject, org->Name) : nullptr, org);
        }
    }
    host->ShowPane(true, OtherSupportDisplay::kPaneNumber);
}

// --- Alliance pane (22)

void TargetAllianceDescriptionLayout::Fill()
{
    const PoliticalOrg& org = *subject;
    SetSpacedText(kNameId, org.Name);
    SetSpacedText(kLeaderId, org.Leader ? org.Leader->Name : std::string("No Leader"));
    // The government flag is tested first, so an organisation with both flags set reads as the
    // regime.
    const char* type = org.IsGovernment ? "Alliance Type:  Regime"
                       : org.IsPlayerControlled ? "Alliance Type:  Movement"
                                                : "Alliance Type:  Third-Party";
    SetText(kTypeId, type);
    if (auto* list = dynamic_cast<gbuiScrollableListOfStrings*>(m_layout.GetControlById(kMembersId))) {
        list->RemoveAllStrings();
        // Membership is not read from the alliance: the members are the characters whose
        // Allegiance points to this very object, listed in the game's order.
        for (const Character* c : GameData::GetCurrent()->Characters) {
            if (c && c->Allegiance == subject)
                AddCutString(*list, c->Name);
        }
    }
}

void TargetAllianceDescriptionLayout::OnLayoutCreated()
{
    // As in the building pane, the selection handler recognises the list by this id.
    RaiseListEventsUnderItsId(m_layout.GetControlById(kMembersId), {});
}

// Selecting a member opens that character by name; a cleared selection gives an empty name and
// opens nothing.
void TargetAllianceDescriptionLayout::OnSelectionChanged(const gbuiEvent& event)
{
    PlayClick();
    if (event.m_controlId != kMembersId)
        return;
    const std::string name = SelectedEntryOf(m_layout.GetControlById(kMembersId));
    if (!name.empty())
        ShowSubjectByName(name);
}
