/*
 * Lists the characters of the current alliance who can carry out the tactic being put together,
 * and writes the player's pick back into it. Refresh rebuilds the rows, each a portrait with a
 * text label, and preselects one; clicks on either part reach OnCommand, which recovers the
 * character's index from the control id and calls SelectCharacter to mark the row and fill the
 * details. Choose stores the selected character in the game's TacticUnderConstruction, has it
 * evaluated again and closes the pane. The portraits and labels are owned by the pane and share
 * their order, while selectedIndex is an index into the game's characters, not a row number.
 */
#include "CharacterSelectorLayout.h"

#include <string>
#include <utility>

#include "Character.h"
#include "CharacterPortrait.h"
#include "ControlStates.h"
#include "GameApp.h"
#include "GameData.h"
#include "Building.h"
#include "Scenario.h"
#include "Group.h"
#include "Neighborhood.h"
#include "PoliticalOrg.h"
#include "InGameRoot.h"
#include "InfoMeter.h"
#include "InfoPaneSeams.h"
#include "PaneHost.h"
#include "SoundAssetList.h"
#include "Tactic.h"
#include "TextFit.h"
#include "gbuiAutoScrollPanel.h"
#include "gbuiButton.h"
#include "gbuiPanel.h"
#include "gbuiScreenMetrics.h"
#include "gbuiString2D.h"
#include "gbuiScrollableListOfStrings.h"
#include "gbuiScrollbar.h"
#include "gbuiStatic.h"

namespace {

GamePane* MakeCharacterSelector(const PaneTableEntry&) { return new CharacterSelectorLayout(); }

// The lambda runs during static initialisation and registers the maker under the pane's number, so
// the host can create this pane without naming its class. The bool exists to give that call an
// initialiser to run in.
const bool g_characterSelectorRegistered = [] {
    PaneHostScreen::SetPaneMaker(CharacterSelectorLayout::kPaneNumber, MakeCharacterSelector);
    return true;
}();


// A character's name and group beside its portrait: a text that takes the
// clicks on its row, which a plain text lets through.
class SelectorRowLabel : public gbuiStatic {
public:
    using gbuiStatic::gbuiStatic;
    // The qualified calls in these overrides skip gbuiStatic's own handlers and go straight to the
    // base control's, so that a text reacts to the cursor as other controls do.
    void OnCursorEnter() override { gbuiBasicControl::OnCursorEnter(); }
    void OnCursorLeave() override { gbuiBasicControl::OnCursorLeave(); }
    void OnLButtonDown(float x, float y, uint32_t keys) override { gbuiBasicControl::OnLButtonDown(x, y, keys); }
    void OnLButtonUp(float x, float y, uint32_t keys) override { gbuiBasicControl::OnLButtonUp(x, y, keys); }
    void OnLButtonClick(float x, float y, uint32_t keys) override { gbuiBasicControl::OnLButtonClick(x, y, keys); }
    void OnLButtonDoubleClick(float x, float y, uint32_t keys) override
    {
        gbuiBasicControl::OnLButtonDoubleClick(x, y, keys);
    }
};

}  // namespace

// The body runs while m_layout still exists, so the rows leave the scrolling panel before the
// layout and its controls go.
CharacterSelectorLayout::~CharacterSelectorLayout() { ClearList(); }

// Takes the rows off the panel and deletes them. Portraits own their controls and go with their
// container, but the labels are plain pointers that have to be deleted one by one; both lists must
// be emptied together.
void CharacterSelectorLayout::ClearList()
{
    for (auto& portrait : portraits)
        portrait->Detach();
    portraits.clear();
    for (gbuiStatic* label : labels)
        delete label;
    labels.clear();
}

bool CharacterSelectorLayout::CreateLayout()
{
    (void)g_characterSelectorRegistered;
    if (!GameData::GetCurrent())
        return false;
    if (!LoadLayout(kLayout, nullptr, true))
        return false;
    AddBackdrop();
    gbuiBasicControl* root = m_layout.GetRootControl();
    gbuiBasicControl* frame = m_layout.GetControlById(kFrameId);
    if (root && frame) {
        frame->SetParent(root);
        // Centres the frame across the screen: a frame 0.6 wide starts at 0.2.
        frame->SetPosition((1.0f - frame->m_w) * 0.5f, 0.0383333f, false);
        root->Show(false);
    }
    if (gbuiBasicControl* panel = m_layout.GetControlById(kPortraitsId)) {
        for (int32_t code : {18, 19, 20})
            panel->EnableEvent(code);
    }
    return Show();
}

// The tests run from the character alone to the character with a target: alliance, general ability
// to use the tactic, valid source, valid target. The first one that fails keeps the character off
// the list.
bool CharacterSelectorLayout::IsEligible(const GameData& game, Character& character)
{
    if (character.Allegiance != game.GetCurrentAlliance())
        return false;
    const CTacticUnderConstruction& t = game.TacticUnderConstruction;
    // Asked before the tactic is checked for null, so this test also decides when no tactic has
    // been picked yet.
    if (!game.CanCharacterUseTactic(&character, t.selectedTacticFromMasterList))
        return false;
    // With no tactic there is no source or target rule to apply, and passing the two tests above
    // is enough.
    Tactic* tactic = t.selectedTacticFromMasterList;
    if (!tactic)
        return true;
    if (!tactic->IsValidSource(&character))
        return false;
    // Any target the character may take on is enough.
    bool fits = false;
    // Without a target character the answer starts as true only if no other target is set either.
    // With just a building set it starts as false, and the loop below has to find the building
    // valid.
    if (t.targetCharacter)
        fits = tactic->IsValidTarget(t.targetCharacter, &character);
    else
        fits = !t.targetBuilding && !t.targetGroup && !t.targetNeighborhood && !t.targetRegion && !t.targetCity;
    ZQSerializeBase* const others[] = {t.targetBuilding, t.targetGroup, t.targetNeighborhood, t.targetRegion,
                                       t.targetCity};
    // The loop can turn the answer to true but never back, so a character who may act against the
    // building stays listed even when the target character does not suit.
    for (ZQSerializeBase* target : others) {
        if (target && tactic->IsValidTarget(target, &character))
            fits = true;
    }
    return fits;
}

// Words the tooltip of the disabled Choose button from what has been settled so far: no tactic, a
// tactic alone, or a tactic with a target. The last reads, for example, "No character of X can
// carry out Y against the target chosen."
std::string CharacterSelectorLayout::NobodyListedReason(const GameData& game)
{
    const PoliticalOrg* alliance = game.GetCurrentAlliance();
    const std::string who = "No character of " + (alliance ? alliance->Name : std::string("this alliance"));
    const CTacticUnderConstruction& t = game.TacticUnderConstruction;
    const Tactic* tactic = t.selectedTacticFromMasterList;
    if (!tactic)
        return who + " is free to act now.";
    const bool targeted = t.targetCharacter || t.targetBuilding || t.targetGroup || t.targetNeighborhood ||
                          t.targetRegion || t.targetCity;
    return who + " can carry out " + tactic->DisplayName + (targeted ? " against the target chosen." : " now.");
}

// Rebuilds the whole list from the game state, so call it whenever the tactic, its target or the
// alliance has changed. Without a game or the scrolling panel it leaves the present rows alone.
void CharacterSelectorLayout::Refresh()
{
    GameData* game = GameData::GetCurrent();
    auto* panel = dynamic_cast<gbuiAutoScrollPanel*>(m_layout.GetControlById(kPortraitsId));
    if (!game || !panel)
        return;
    // Reset before the rows go, so that an empty list leaves no earlier character behind for Info
    // or Choose to act on.
    selectedIndex = -1;
    ClearList();
    panel->SetScrollPosition(0.0f, 0.0f, true, false);

    // The slot counts listed rows while the loop index counts all characters: if characters 0, 3
    // and 7 qualify, they take slots 0, 1 and 2. Rows are placed by slot but identified by index.
    int32_t slot = 0;
    // Falls back to the first row when the tactic has no character yet or its character no longer
    // qualifies.
    int32_t preselected = 0;
    for (size_t i = 0; i < game->Characters.size(); ++i) {
        Character* character = game->Characters[i];
        if (!character || !IsEligible(*game, *character))
            continue;
        if (character == game->TacticUnderConstruction.selectedCharacter)
            preselected = slot;
        AddCharacter(static_cast<int32_t>(i), slot);
        ++slot;
    }
    // Down to the last label's foot, which lies below its pitch.
    panel->SetContentSize(
        portraits.empty() ? 0.0f : static_cast<float>(portraits.size() - 1) * kRowHeight + kLabelHeight, true);

    // A listed character is always selected: only an empty list greys
    // Choose.
    SetControlEnabledSaying(m_layout.GetControlById(kChooseId), !portraits.empty(),
                            portraits.empty() ? NobodyListedReason(*game).c_str() : nullptr);
    // With nobody to describe, the details are blanked explicitly; otherwise those of the last
    // selection would stay on view.
    if (portraits.empty()) {
        if (gbuiBasicControl* name = m_layout.GetControlById(kNameId))
            name->SetText("No Character");
        for (int32_t id : {kProfileId, kInfluenceId, kEnthusiasmId})
            SetInfoMeter(m_layout.GetControlById(id), 0);
        if (auto* list = dynamic_cast<gbuiScrollableListOfStrings*>(m_layout.GetControlById(kCompetenciesId)))
            list->RemoveAllStrings();
        for (int32_t id : {kOppDirectId, kOppSupportId, kRegSecurityId, kRegPoliticalId}) {
            if (gbuiBasicControl* meter = m_layout.GetControlById(id))
                meter->Hide(false);
        }
    } else {
        // The slot works as an index here because AddCharacter appends exactly one portrait per
        // call, in slot order.
        SelectCharacter(portraits[static_cast<size_t>(preselected)]->m_characterIndex);
    }
    if (gbuiBasicControl* root = m_layout.GetRootControl())
        root->Show(false);
    if (gbuiScrollbar* bar = panel->GetVerticalScrollbar()) {
        if (gbuiThumbControl* thumb = bar->GetThumb())
            thumb->SetFocus();
    }
}

// Builds one row: the portrait on the left and the label beside it, both children of the scrolling
// panel and both sending their events to the layout's queue. The panel's content size is not
// touched; Refresh sets it once all rows are in.
void CharacterSelectorLayout::AddCharacter(int32_t characterIndex, int32_t slot)
{
    GameData* game = GameData::GetCurrent();
    gbuiBasicControl* panel = m_layout.GetControlById(kPortraitsId);
    if (!game)
        return;
    // The index has to be given to the constructor, since that is where the selection button gets
    // the id that OnCommand decodes.
    auto portrait = std::make_unique<CharacterPortrait>(characterIndex);
    if (portrait->selection) {
        portrait->selection->EnableEvent(4);
        portrait->selection->SetEventSink(&m_layout.GetEventQueue());
    }
    portrait->m_characterIndex = characterIndex;
    portrait->Refresh(false);
    // Rows follow at a fixed pitch from the top of the panel's content, so slot 3 starts at three
    // times kRowHeight.
    const float y = static_cast<float>(slot) * kRowHeight;
    portrait->AttachTo(panel);
    if (gbuiBasicControl* main = portrait->main) {
        main->Show(false);
        // Gives main its plain size at the origin first; the move down to the row comes after, so
        // the row's offset is applied once.
        main->SetRect(ScreenRect(0.0f, main->m_w, 0.0f, main->m_h));
        if (main->m_x != 0.0f || main->m_y != y)
            main->SetPosition(0.0f, y, true);
        // Clipped by the scrolling panel at its new place.
        main->UpdateChildClipRects();
    }
    portraits.push_back(std::move(portrait));

    Character* character = game->GetCharacter(characterIndex);
    if (!character)
        return;
    // The second line break leaves an empty line between the name and the group. Leading a group
    // goes before belonging to one, so a leader is never written as a mere member.
    std::string text = character->Name + "\n";
    if (character->LeaderOf)
        text += "\nLeader: " + character->LeaderOf->Name;
    else if (character->MemberOf)
        text += "\nMember: " + character->MemberOf->Name;
    gbuiStatic* label = new SelectorRowLabel(0, m_layout.FindStyleById(kLabelStyleId), 0.11875f, y, 0.2f, kLabelHeight,
                                 text.c_str());
    // The entry wraps inside the list's visible width rather than run under
    // its edge; an entry too tall for its row is written a size smaller.
    if (NiPointer<gbuiString2D> drawn = label->GetTextDrawable()) {
        // Relative text is measured in screen fractions, pixel text in layout pixels. On a screen
        // 1600 wide with a text scale of 2 the factor is 800, and a wrap width given as a fraction
        // is multiplied by it.
        const gbuiScreenMetrics* metrics = gbuiScreenMetrics::Get();
        // Pixel text wraps in the layouts' pixels, which shrink with it.
        const float units = drawn->IsRelative() ? 1.0f : metrics->width / metrics->textScale;
        drawn->SetFlags(drawn->m_flags | gbuiDrawable::kWrap);
        label->SetWordWrapWidth(kLabelWrapWidth * units);
        float w = 0.0f, h = 0.0f;
        label->GetTextExtent(w, h);
        // Brought into the unit of the measured height, so the comparison below holds for both
        // kinds of text.
        const float rowHeight = kRowHeight * (drawn->IsRelative() ? 1.0f : metrics->height);
        if (h > rowHeight) {
            label->SetTextScale(drawn->m_scaleX * 0.85f, drawn->m_scaleY * 0.85f);
            // The wrap width is taken off and set again after the scaling, so that the line breaks
            // suit the smaller letters. The size is reduced once, without measuring again.
            label->SetWordWrapWidth(0.0f);
            label->SetWordWrapWidth(kLabelWrapWidth * units);
        }
    }
    // The name and its row choose the character as its portrait does.
    label->m_id = CharacterPortrait::kSelectionIdBase + characterIndex;
    // With this flag set the label would be passed over by the cursor, and the events enabled
    // below would never come.
    label->m_flags &= ~GBUI_CTRL_NO_HIT;
    label->SetSize(label->m_w, label->m_h);
    // Its foot hangs over the next row's name line: it takes the clicks of
    // its own row only.
    ScreenRect& hot = label->m_hotspot;
    // Works as a ratio, so the hotspot's unit does not matter: a label a quarter taller than its
    // row keeps four fifths of its clickable height.
    hot.bottom = hot.top + (hot.bottom - hot.top) * kRowHeight / kLabelHeight;
    for (int32_t code : {GBUI_EV_LCLICK, GBUI_EV_LDOUBLE})
        label->EnableEvent(code);
    label->SetEventSink(&m_layout.GetEventQueue());
    label->SetParent(panel);
    // From here on the label belongs to this list, and ClearList deletes it.
    labels.push_back(label);
}

// Marks the row and fills the details, but leaves the tactic itself unchanged until Choose. The
// index and the marks are set even if the character cannot be found; the details then stay as they
// were.
void CharacterSelectorLayout::SelectCharacter(int32_t characterIndex)
{
    selectedIndex = characterIndex;
    for (auto& portrait : portraits) {
        gbuiButton* selection = portrait->selection;
        if (!selection)
            continue;
        // Changes the selected bit alone, so a row that is hovered or disabled keeps those states.
        // Every other row loses the bit, which keeps the selection to a single character.
        const uint32_t state = portrait->m_characterIndex == characterIndex
                                   ? (selection->m_state | GBUI_STATE_SELECTED)
                                   : (selection->m_state & ~GBUI_STATE_SELECTED);
        if (state != selection->m_state)
            selection->SetState(state, true);
    }
    GameData* game = GameData::GetCurrent();
    Character* character = game ? game->GetCharacter(characterIndex) : nullptr;
    if (!character)
        return;
    if (gbuiBasicControl* name = m_layout.GetControlById(kNameId))
        name->SetText(character->Name.c_str());
    SetInfoMeter(m_layout.GetControlById(kProfileId), character->PublicProfile);
    SetInfoMeter(m_layout.GetControlById(kInfluenceId), character->GenPopInfluence);
    SetInfoMeter(m_layout.GetControlById(kEnthusiasmId), character->Enthusiasm);
    if (auto* list = dynamic_cast<gbuiScrollableListOfStrings*>(m_layout.GetControlById(kCompetenciesId))) {
        // Emptied first, or the skills of each character looked at would pile up.
        list->RemoveAllStrings();
        for (const std::string& skill : character->Skills)
            AddCutString(*list, skill);
    }
    // The training shown is that of the group the character leads, or else of the one they belong
    // to, matching the group named on the row.
    const Group* group = character->LeaderOf ? character->LeaderOf : character->MemberOf;
    // The zeros for a missing group are never displayed: the loop hides those meters instead, so
    // that no group does not look like an untrained one.
    const std::pair<int32_t, int32_t> meters[] = {
        {kOppDirectId, group ? group->TrainingOppDirect : 0},
        {kOppSupportId, group ? group->TrainingOppSupport : 0},
        {kRegSecurityId, group ? group->TrainingRegSecurity : 0},
        {kRegPoliticalId, group ? group->TrainingRegPolitical : 0},
    };
    for (const auto& [id, value] : meters) {
        gbuiBasicControl* meter = m_layout.GetControlById(id);
        if (!meter)
            continue;
        if (!group) {
            meter->Hide(false);
            continue;
        }
        SetInfoMeter(meter, value);
        // Needed because an earlier character without a group, or an empty list, may have hidden
        // the meter.
        meter->Show(false);
    }
}

// Returns false only when there is no game; any other event counts as handled, including those
// nothing is done for.
bool CharacterSelectorLayout::OnCommand(const gbuiEvent& event)
{
    GameData* game = GameData::GetCurrent();
    if (!game)
        return false;
    // Portrait buttons and labels share these ids, so 23012 means character 12 from either. This
    // relies on the pane's own controls having ids below the base.
    const bool onPortrait = event.m_controlId >= CharacterPortrait::kSelectionIdBase;
    if (event.m_code == 1) {
        GameApp* app = GameApp::Get();
        if (app && app->m_soundList)
            app->m_soundList->PlaySound(SoundAssetList::KEY_CLICK, 1, 0.0f);
        if (onPortrait) {
            SelectCharacter(event.m_controlId - CharacterPortrait::kSelectionIdBase);
            return true;
        }
        switch (event.m_controlId) {
        case kInfoId:
            if (Character* character = game->GetCharacter(selectedIndex)) {
                if (PaneHostScreen* host = CurrentPaneHost())
                    host->ShowSubjectByName(character->Name);
            }
            break;
        // Closing leaves the tactic's character as it was; a row that was merely selected is
        // dropped.
        case kCloseId:
            if (PaneHostScreen* host = CurrentPaneHost())
                host->ShowPane(false, kPaneNumber);
            break;
        case kChooseId:
            Choose();
            break;
        default:
            break;
        }
        return true;
    }
    // This is the path of the text labels, which send a plain click where the portrait's button
    // sends code 1. It plays no sound.
    if (event.m_code == GBUI_EV_LCLICK && onPortrait) {
        SelectCharacter(event.m_controlId - CharacterPortrait::kSelectionIdBase);
        return true;
    }
    // Selects before choosing, because Choose reads selectedIndex and not the event.
    if (event.m_code == 4 && onPortrait) {
        SelectCharacter(event.m_controlId - CharacterPortrait::kSelectionIdBase);
        Choose();
    }
    return true;
}

// The order matters: the character goes into the tactic, the tactic is evaluated with it, and then
// the assembly pane is refreshed so that it shows the new result. This pane is hidden last.
void CharacterSelectorLayout::Choose()
{
    GameData* game = GameData::GetCurrent();
    Character* character = game ? game->GetCharacter(selectedIndex) : nullptr;
    // Nobody listed: nothing to choose.
    if (!character)
        return;
    game->TacticUnderConstruction.selectedCharacter = character;
    game->EvaluateTacticUnderConstruction(nullptr);
    PaneHostScreen* host = CurrentPaneHost();
    // Without a host the choice still stands; there is just no pane to refresh or close.
    if (!host)
        return;
    // The cast gives null when the host has no such pane or it is of another kind, and the refresh
    // is then skipped.
    if (auto* assembly = dynamic_cast<TacticAssemblyRefresher*>(host->GetPaneByNumber(TacticAssemblyRefresher::kPaneNumber)))
        assembly->RefreshAssembly();
    host->ShowPane(false, kPaneNumber);
}

void CharacterSelectorLayout::Update()
{
    // The backdrop needs no upkeep while the pane is hidden.
    if (m_layout.IsShown())
        UpdateBackdrop();
}
