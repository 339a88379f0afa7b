/*
 * Lets the player browse a tree of five kinds, their tactics and the tactics' options, and tune
 * the days a choice will take. Refresh copies the game's TacticUnderConstruction into the pane's
 * members and fills the tree; a selection then passes through ReactToSelection to ShowKind,
 * ShowTactic or ShowOption, and UpdateEstimates clamps the numbers and writes the fields.
 * Preparation and execution days go into the shared record while browsing, because UpdateEstimates
 * clamps and evaluates that record, but the tactic itself is stored there only by TakeChoice.
 * selectedItem and the keys of m_offReasons point at tree items, so they are reset whenever the
 * tree is emptied.
 */
#include "TacticSelectorLayout.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "Building.h"
#include "ControlStates.h"
#include "CTacticUnderConstruction.h"
#include "Character.h"
#include "GameApp.h"
#include "GameData.h"
#include "Group.h"
#include "InGameRoot.h"
#include "InfoPaneSeams.h"
#include "Neighborhood.h"
#include "PaneHost.h"
#include "PanelLines.h"
#include "PoliticalOrg.h"
#include "Scenario.h"
#include "SelectorTree.h"
#include "SimpleEditBoxStyle.h"
#include "SoundAssetList.h"
#include "Tactic.h"
#include "TacticScreenText.h"
#include "TextFit.h"
#include "TooltipLayer.h"
#include "gbuiAutoScrollPanel.h"
#include "gbuiScrollableTreeControl.h"
#include "gbuiScreenMetrics.h"
#include "gbuiSimpleEditBox.h"
#include "gbuiSimpleTreeControl.h"
#include "gbuiString2D.h"
#include "gbuiStyles.h"
#include "gbuiTreeItem.h"

namespace {

// The smallest share of its size a date line is written at.
constexpr float kSmallestDate = 0.6f;

GamePane* MakeTacticSelector(const PaneTableEntry&) { return new TacticSelectorLayout(); }

// The initializer runs during static initialization and registers the maker under the pane number,
// so the host can build the pane on request. The value matters only for that side effect;
// CreateLayout names it merely to use it.
const bool g_tacticSelectorRegistered = [] {
    PaneHostScreen::SetPaneMaker(TacticSelectorLayout::kPaneNumber, MakeTacticSelector);
    return true;
}();


// The name serves twice: it is the text of the kind's node in the tree and the key by which
// KindDescription finds the paragraph.
struct KindText {
    const char* name;
    const char* description;
};

// The order is fixed by Tactic::MethodClass, which counts from 1: class 3 is entry 2, "Build
// Strength". Refresh creates the root items in this same order, so moving an entry would file
// tactics under the wrong kind.
const KindText kKinds[] = {
    {"Attack",
     "\"Attack\" tactics are used to wrest power from your opponent, albeit in a non-violent manner. However, "
     "because they are a direct threat, they may provoke a violent reaction. Careful training and preparation can "
     "maximize the power you gain, and minimize your losses."},
    {"Deny",
     "\"Deny\" tactics are used to keep power from your opponent. Power is found in many forms: money, personnel, "
     "cooperation, even time. By denying your opponent the tools they need, you are one step closer to seizing "
     "power for your alliance."},
    {"Build Strength",
     "\"Build Strength\" tactics are used to ensure that your alliance has the resources it needs to carry out "
     "other tactics. Resources include, but are not limited to, money, personnel, training, and time. When you are "
     "well prepared, you can face anything the opposing alliance can dish out."},
    {"Defend",
     "\"Defend\" tactics are used for both averting future attacks from your opponent, and repelling ongoing "
     "attacks. In both cases, the ability to defend your position can mean the difference between success and "
     "failure."},
    {"Communicate",
     "\"Communicate\" tactics enable your alliance members to better communicate with each other, to spread "
     "information; with the public, to gain their support; and with the opposing alliance, to make your demands "
     "clear. Good communication crucial for success."},
};

}  // namespace

TacticSelectorLayout::~TacticSelectorLayout()
{
    // The layer is not part of this pane, so a tooltip raised from the tree could stay on the
    // screen after the pane is gone.
    if (TooltipLayer* tips = GetPaneTooltipLayer())
        tips->Hide();
}

const char* TacticSelectorLayout::KindName(int32_t kind)
{
    // Kinds count from 1 and the table from 0; anything outside 1 to 5 gets an empty string
    // instead of reading past the table.
    return kind >= 1 && kind <= 5 ? kKinds[kind - 1].name : "";
}

const char* TacticSelectorLayout::KindDescription(const std::string& name)
{
    // Compares the whole text exactly, case included, so a node's text has to stay identical to
    // the table's name.
    for (const KindText& kind : kKinds) {
        if (name == kind.name)
            return kind.description;
    }
    return "";
}

// Loads the controls, then builds the tree inside the placed frame. The tree is not filled here:
// that happens in Refresh, which OnLayoutShown calls.
bool TacticSelectorLayout::CreateLayout()
{
    (void)g_tacticSelectorRegistered;
    // Without a game there is no record to copy and no tactic to list, so the pane is refused
    // before anything is loaded.
    if (!GameData::GetCurrent())
        return false;
    if (!LoadLayout(kLayout, nullptr, true))
        return false;
    AddBackdrop();
    gbuiBasicControl* frame = m_layout.GetControlById(kFrameId);
    // The frame gets its place before the tree is made, because the tree is built from that frame.
    PlaceSelectorFrame(m_layout, frame);
    m_tree = MakeSelectorTree(m_layout, frame, kTreeId, kItemStyleId, 0.025f);
    // Only the six day steppers get this wait time; OK and close keep the one they were loaded
    // with.
    for (int32_t id : {kDelayMinusId, kDelayPlusId, kPrepPlusId, kPrepMinusId, kExecPlusId, kExecMinusId}) {
        if (gbuiBasicControl* button = m_layout.GetControlById(id))
            button->m_eventWaitTime = kRepeatSeconds;
    }
    // The length limit covers what is typed. The plus buttons do not pass through it, so OnCommand
    // caps their result at kMaxBoxDays, the largest number of three digits.
    for (int32_t id : {kDelayId, kPrepId, kExecId}) {
        if (auto* box = dynamic_cast<gbuiSimpleEditBox*>(m_layout.GetControlById(id)))
            box->m_maxStrLen = kBoxDigits;
    }
    return Show();
}

// Asks the prototype how long the leader of the organization named by MovementName needs to be
// persuaded. Returns 0 while no tactic is chosen; when the organization is not found, the
// prototype is asked with a null leader.
int32_t TacticSelectorLayout::LeaderPersuasionDays() const
{
    GameData* game = GameData::GetCurrent();
    if (!game || !prototype)
        return 0;
    PoliticalOrg* movement = game->FindPoliticalOrg(game->MovementName);
    return prototype->GetPersuasionDays(movement ? movement->Leader : nullptr);
}

// The order matters: copy the record, empty the old tree, list the tactics while looking for the
// remembered choice, drop that choice if it was not found, then open the path to it and show it.
void TacticSelectorLayout::Refresh()
{
    GameData* game = GameData::GetCurrent();
    if (!GameApp::Get() || !game || !m_tree || !m_tree->GetInternalTree())
        return;
    gbuiSimpleTreeControl* tree = m_tree->GetInternalTree();
    CTacticUnderConstruction& t = game->TacticUnderConstruction;
    // From here the members are a copy. The day counts are read before any item is shown, since
    // ShowTactic and ShowOption may write new ones into the record.
    tacticName = t.selectedTactic;
    prototype = t.selectedTacticFromMasterList;
    optionName = t.selectedOption;
    optionIndex = t.selectedOptionIndex;
    actor = t.selectedCharacter;
    persuasionDays = t.numDaysPersuasion;
    delayDays = t.numDaysDelay;
    prepDays = t.numDaysPrep;
    execDays = t.numDaysExecution;
    travelDays = game->GetTravelDaysForTacticUnderConstruction();
    // Points into the tree that is about to be emptied, so it is dropped first and set again only
    // if the remembered choice is listed.
    selectedItem = nullptr;

    m_tree->SetScrollPosition(0.0f, 0.0f, true, false);
    tree->RemoveAllItems();
    // The map is keyed by item address, so entries for the old items must not survive into the new
    // tree, where they could answer for another item.
    m_offReasons.clear();
    // Kept by index so that a tactic finds its parent as kinds[MethodClass - 1]. The five kinds
    // are shown even when no tactic falls under them.
    gbuiTreeItem* kinds[5];
    for (int32_t k = 0; k < 5; ++k) {
        kinds[k] = tree->CreateItem(kKinds[k].name);
        tree->AddRootItem(kinds[k]);
    }

    bool listed = false;
    bool remembered = false;
    // With an actor who cannot act now, only the bare kinds are shown, and listed stays false so
    // the remembered choice is dropped below. With no actor yet, the tactics are listed and judged
    // against the side's characters.
    if (!actor || actor->CanDoTacticsNow()) {
        listed = true;
        const bool government = game->ActiveAlliance && game->ActiveAlliance->IsGovernment;
        // Shares its order with flags and kTargetKinds below, because one index reads all three
        // arrays. A new kind of target needs an entry at the same place in each, and a higher loop
        // bound.
        ZQSerializeBase* const targets[] = {t.targetAlliance, t.targetGroup,  t.targetCharacter,   t.targetBuilding,
                                            t.targetRegion,   t.targetNeighborhood, t.targetCity};
        for (Tactic* tactic : game->TacticPrototypes) {
            // The active alliance decides which flag admits a tactic: bAIUsable for the
            // government, bPlayerUsable otherwise. A tactic failing this is left out altogether,
            // while one that merely does not fit the actor or target is listed greyed.
            if (!tactic || !(government ? tactic->bAIUsable : tactic->bPlayerUsable) ||
                !tactic->bAllowedInThisScenario)
                continue;
            // MethodClass indexes kinds further down, so a class outside the table has to be
            // skipped here.
            if (tactic->MethodClass < 1 || tactic->MethodClass > 5)
                continue;
            gbuiTreeItem* item = tree->CreateItem(tactic->DisplayName.c_str());
            // A greyed tactic says why it is off when the pointer rests on it.
            std::string offReason;
            if (!actor) {
                // Assumed until a character disproves it: one member of the active alliance who is
                // free now and may use the tactic is enough to clear the reason and end the
                // search.
                offReason = "None of your Characters can use this Tactic now.";
                for (Character* c : game->Characters) {
                    if (c && c->Allegiance == game->ActiveAlliance && c->CanDoTacticsNow() &&
                        tactic->IsValidSource(c) && game->CanCharacterUseTactic(c, tactic)) {
                        offReason.clear();
                        break;
                    }
                }
            } else if (!tactic->IsValidSource(actor) || !game->CanCharacterUseTactic(actor, tactic)) {
                offReason = actor->Name + " cannot use this Tactic.";
            }
            const bool flags[] = {tactic->bTargetsAlliance, tactic->bTargetsGroup,  tactic->bTargetsCharacter,
                                  tactic->bTargetsBuilding, tactic->bTargetsRegion, tactic->bTargetsNeighborhood,
                                  tactic->bTargetsCity};
            static const char* const kTargetKinds[] = {"an alliance", "a group",        "a character", "a building",
                                                       "a region",    "a neighborhood", "a city"};
            // Stops at the first reason found, and does not start if the source was already
            // refused, so an item carries one sentence only. For example, a chosen building is
            // entry 3; a tactic without bTargetsBuilding yields "This Tactic cannot target a
            // building."
            for (int i = 0; i < 7 && offReason.empty(); ++i) {
                // A null entry means no target of that kind is chosen, which rules nothing out.
                if (!targets[i])
                    continue;
                if (!flags[i])
                    offReason = std::string("This Tactic cannot target ") + kTargetKinds[i] + ".";
                else if (actor && !tactic->IsValidTarget(targets[i], actor))
                    offReason = actor->Name + " cannot use this Tactic against the chosen target.";
            }
            // Enabled for live and greyed tactics alike; OnCommand asks OffReason which of them
            // has something to say.
            item->EnableEvent(kHoverBegin);
            item->EnableEvent(kHoverMove);
            item->EnableEvent(kHoverEnd);
            if (!offReason.empty()) {
                m_offReasons[item] = offReason;
                item->Disable(false);
            }
            // Compared by pointer with the master-list entry the record remembers, not by name.
            const bool chosen = tactic == prototype;
            if (chosen) {
                remembered = true;
                // With no option remembered the tactic's own row is the selection; otherwise the
                // option's row below it is. If the remembered option is no longer offered, neither
                // is selected and ReactToSelection clears the choice.
                if (optionName == "None") {
                    item->SetState(item->m_state | GBUI_STATE_SELECTED, true);
                    selectedItem = item;
                }
            }
            tree->AddChildItem(item, kinds[tactic->MethodClass - 1]);
            for (const std::string& option : tactic->Options) {
                gbuiTreeItem* optionItem = tree->CreateItem(option.c_str());
                if (chosen && option == optionName) {
                    optionItem->SetState(optionItem->m_state | GBUI_STATE_SELECTED, true);
                    selectedItem = optionItem;
                    remembered = true;
                }
                tree->AddChildItem(optionItem, item);
            }
        }
    }
    // The remembered tactic may have dropped out of the list, for instance because the side or the
    // actor changed. Only the working copy is reset; the shared record keeps its values.
    if (!listed || !remembered) {
        prototype = nullptr;
        tacticName = "None";
        optionName = "None";
        optionIndex = 0;
    }
    tree->CollapseAll();
    // Walks from the selected item up to its root, so an option opens its tactic and its kind
    // while everything else stays collapsed. With nothing selected the loop does not run.
    for (gbuiTreeItem* open = selectedItem; open; open = open->m_parentTreeItem)
        tree->ExpandItem(open);
    // The rows are laid out first because the scroll range depends on which of them are now open.
    tree->Relayout();
    m_tree->UpdateScrollRange();
    // Passing true keeps the days already in the record for a remembered tactic, where a fresh
    // click would load the prototype's defaults.
    ReactToSelection(true);
}

// Returns a copy, so the text stays usable after the map is cleared; an item that is not in the
// map gives an empty string.
std::string TacticSelectorLayout::OffReason(const gbuiBasicControl* item) const
{
    const auto it = m_offReasons.find(item);
    return it == m_offReasons.end() ? std::string() : it->second;
}

// The depth in the tree tells what was picked: 0 is a kind, 1 a tactic, anything deeper an option.
// keepDays concerns tactics only.
void TacticSelectorLayout::ReactToSelection(bool keepDays)
{
    if (!selectedItem) {
        ClearChoice();
        return;
    }
    switch (selectedItem->m_indentationLevel) {
    case 0:
        ShowKind(selectedItem);
        break;
    case 1:
        ShowTactic(selectedItem, keepDays);
        break;
    default:
        ShowOption(selectedItem);
        break;
    }
}

void TacticSelectorLayout::OnLayoutHiding()
{
    // Clears the fields and the working choice but leaves TacticUnderConstruction alone, so the
    // next showing starts from the record again.
    ClearChoice();
    selectedItem = nullptr;
    m_offReasons.clear();
    if (m_tree) {
        m_tree->SetScrollPosition(0.0f, 0.0f, true, false);
        if (gbuiSimpleTreeControl* tree = m_tree->GetInternalTree())
            tree->RemoveAllItems();
    }
}

// Sets colour, wrapping, text, box height and scroll range, in that order. Callers that want
// another colour must set it after this call, because it puts the style's colour back.
void TacticSelectorLayout::SetDescription(const char* text)
{
    gbuiBasicControl* description = m_layout.GetControlById(kDescriptionId);
    if (!description)
        return;
    // In the style's own colour: a missing option's notice is red, and the
    // descriptions after it must not keep that on the panel's dark blue.
    if (const StringStyle* style = description->m_style ? description->m_style->m_stringStyle : nullptr)
        description->SetTextColor(
            style->m_textColorByState[gbuiVisualStateIndex(description->m_state, description->m_allowableStates)]);
    // Wrapped to the panel's width, the panel scrolling what is longer.
    if (NiPointer<gbuiString2D> drawn = description->GetTextDrawable())
        drawn->SetFlags(drawn->m_flags | gbuiDrawable::kWrap);
    // The width has to be set before the text is measured; otherwise the height would be that of
    // unwrapped lines.
    description->SetWordWrapWidth(BoxWrapWidth(*description, description->m_w));
    description->SetText(text);
    ScreenRect rect;
    description->GetTextRect(rect);
    float height = rect.bottom - rect.top;
    // Pixel text in a box sized in screen shares: the box and the panel's
    // content take the text's height as a share.
    const NiPointer<gbuiString2D> drawn = description->GetTextDrawable();
    // For example, text 150 pixels high on a screen 600 pixels high becomes a share of 0.25. Text
    // that is already relative, or a box that is not scaled, keeps the measured height.
    if (drawn && !drawn->IsRelative() && (description->m_flags & GBUI_CTRL_SCALED))
        height /= gbuiScreenMetrics::Get()->height;
    description->SetSize(description->m_w, height);
    if (auto* panel = dynamic_cast<gbuiAutoScrollPanel*>(m_layout.GetControlById(kScrollId))) {
        // The panel learns the new height before it is scrolled to the top, so each description
        // starts at its first line whatever the last one was scrolled to.
        panel->SetContentSize(height, true);
        panel->SetScrollPosition(0.0f, 0.0f, true, false);
    }
}

// Dropping the prototype makes CanTakeChoice false, so a kind can be read about but not taken. A
// null item shows an empty description.
void TacticSelectorLayout::ShowKind(gbuiTreeItem* item)
{
    SetDescription(KindDescription(item ? WholeText(*item) : std::string()));
    prototype = nullptr;
    tacticName = "None";
    optionName = "None";
    ClearEstimates();
}

void TacticSelectorLayout::ShowTactic(gbuiTreeItem* item, bool keepDays)
{
    GameData* game = GameData::GetCurrent();
    if (!game || !item)
        return;
    tacticName = WholeText(*item);
    // The item holds no link to its tactic; the prototype is found again by the displayed name, so
    // that text must match the master list.
    prototype = game->FindTacticPrototype(tacticName);
    SetDescription(prototype ? prototype->Description.c_str() : "");
    persuasionDays = LeaderPersuasionDays();
    CTacticUnderConstruction& t = game->TacticUnderConstruction;
    // Kept days come from the record, not from the members. Otherwise the prototype's defaults are
    // written to both, so the record evaluated below matches what the boxes will show.
    if (keepDays) {
        prepDays = t.numDaysPrep;
        execDays = t.numDaysExecution;
    } else if (prototype) {
        prepDays = prototype->Default_Prep;
        execDays = prototype->Default_Exec;
        t.numDaysPrep = prepDays;
        t.numDaysExecution = execDays;
        t.numDaysPersuasion = persuasionDays;
    }
    game->EvaluateTacticUnderConstruction(prototype);
    // Execution takes at least one day, so a default of 0 is treated as 1.
    execDays = std::max(execDays, 1);
    // Reset after every pick of a tactic, so one that has options must have an option chosen
    // before OK accepts it.
    optionName = "None";
    UpdateEstimates();
}

// An option's tactic is its parent item, so both names are read from the tree. If the parent's
// name finds no prototype, nothing is loaded and UpdateEstimates returns at once.
void TacticSelectorLayout::ShowOption(gbuiTreeItem* item)
{
    GameData* game = GameData::GetCurrent();
    if (!game || !item)
        return;
    gbuiTreeItem* parent = item->m_parentTreeItem;
    tacticName = parent ? WholeText(*parent) : std::string();
    prototype = game->FindTacticPrototype(tacticName);
    if (prototype) {
        CTacticUnderConstruction& t = game->TacticUnderConstruction;
        // The prototype is the shared master-list entry and normally belongs to no alliance. It is
        // lent the active one just while the option is being set, and goes back to null below.
        prototype->my_Alliance = game->ActiveAlliance;
        optionName = WholeText(*item);
        t.selectedOption = optionName;
        // Selects the first option before the search, so a name that is not found does not leave
        // an earlier pick on the shared prototype.
        prototype->SetSelectedOption(0);
        const auto found = std::find(prototype->Options.begin(), prototype->Options.end(), optionName);
        if (found != prototype->Options.end()) {
            optionIndex = static_cast<int32_t>(found - prototype->Options.begin());
            t.selectedOptionIndex = optionIndex;
            prototype->SetSelectedOption(optionIndex);
        }
        prototype->my_Alliance = nullptr;
        gbuiBasicControl* description = m_layout.GetControlById(kDescriptionId);
        // A negative index converted to size_t would become a huge number, so it is raised to 0
        // first; the comparison below then catches indexes past the end.
        const size_t index = static_cast<size_t>(std::max(optionIndex, 0));
        if (index < prototype->OptionDescriptions.size()) {
            SetDescription(prototype->OptionDescriptions[index].c_str());
        } else {
            SetDescription("No description available for this option!!!");
            // Must follow SetDescription, which has just restored the style's colour and would
            // undo the red.
            if (description)
                description->SetTextColor(NiColorA(1.0f, 0.0f, 0.0f, 1.0f));
        }
        persuasionDays = LeaderPersuasionDays();
        prepDays = prototype->Default_Prep;
        execDays = prototype->Default_Exec;
        t.numDaysPrep = prepDays;
        t.numDaysExecution = execDays;
        t.numDaysPersuasion = persuasionDays;
        game->EvaluateTacticUnderConstruction(prototype);
        execDays = std::max(execDays, 1);
    }
    UpdateEstimates();
}

void TacticSelectorLayout::ClearChoice()
{
    SetDescription("");
    prototype = nullptr;
    tacticName = "None";
    optionName = "None";
    ClearEstimates();
}

// Blanks the controls only; the day counts in the members keep their values until the next tactic
// is shown.
void TacticSelectorLayout::ClearEstimates()
{
    // Days, dates, money and people belong to a tactic: with none chosen the
    // fields are empty, as at the first showing, rather than an earlier
    // tactic's. The estimates write them again once a tactic is chosen.
    for (int32_t id : {kPersuasionId, kTravelId, kDelayId, kDelayDateId, kPrepId, kPrepDateId, kExecId, kExecDateId,
                       kMoneyId, kPeopleId}) {
        if (gbuiBasicControl* control = m_layout.GetControlById(id))
            control->SetText("");
    }
    tactics::SetTacticMarker(m_layout.GetControlById(kMarkerId), nullptr);
}

// Brings record, members and controls into line for the chosen prototype. Callers that change
// preparation or execution days must write them into the record first, since the clamping and
// evaluation here start from it. Does nothing without a prototype.
void TacticSelectorLayout::UpdateEstimates()
{
    GameData* game = GameData::GetCurrent();
    if (!game || !prototype)
        return;
    CTacticUnderConstruction& t = game->TacticUnderConstruction;
    // Clamped before the evaluation, so the travel days, money and people read afterwards belong
    // to day counts the tactic allows.
    t.numDaysPrep = prototype->ClampPrepDaysLimit(t.numDaysPrep);
    t.numDaysExecution = prototype->ClampExecDaysLimit(t.numDaysExecution);
    game->EvaluateTacticUnderConstruction(prototype);
    travelDays = game->GetTravelDaysForTacticUnderConstruction();
    // For this tactic the journey is the work itself: 3 travel days become 3 execution days and 0
    // travel days. A journey of 0 days still takes 1 day to execute.
    if (prototype->DisplayName == "Travel") {
        execDays = std::max(travelDays, 1);
        t.numDaysExecution = execDays;
        travelDays = 0;
    }
    // Tactics without this flag are planned with no journey, whatever the game computed above.
    if (!prototype->bStopsUnderHouseArrest)
        travelDays = 0;

    // Applies one rule to a day box and its two steppers. The read-only flag is cleared as well as
    // set, because the same controls serve the next tactic, which may allow changes.
    auto editable = [&](int32_t editId, int32_t plusId, int32_t minusId, bool on, const char* days) {
        // Greyed, each says why.
        const std::string reason = prototype->DisplayName + " takes a fixed number of " + days + " days.";
        if (auto* box = dynamic_cast<gbuiSimpleEditBox*>(m_layout.GetControlById(editId))) {
            // Days: digits only.
            box->m_editFlags |= GBUI_EDIT_NUMERIC;
            if (on)
                box->m_editFlags &= ~GBUI_EDIT_READ_ONLY;
            else
                box->m_editFlags |= GBUI_EDIT_READ_ONLY;
            // Days that cannot change look it, and take no keys.
            SetControlEnabledSaying(box, on, reason.c_str());
        }
        SetControlEnabledSaying(m_layout.GetControlById(plusId), on, reason.c_str());
        SetControlEnabledSaying(m_layout.GetControlById(minusId), on, reason.c_str());
    };
    editable(kPrepId, kPrepPlusId, kPrepMinusId, prototype->bPrepDaysAdjustable, "preparation");
    editable(kExecId, kExecPlusId, kExecMinusId, prototype->bExecDaysAdjustable, "execution");

    auto setText = [&](int32_t id, const std::string& text) {
        if (gbuiBasicControl* control = m_layout.GetControlById(id))
            control->SetText(text.c_str());
    };
    // A date line wider than the room right of its buttons is written
    // smaller.
    auto setDate = [&](int32_t id, const std::string& text) {
        if (gbuiBasicControl* control = m_layout.GetControlById(id)) {
            control->SetText(text.c_str());
            ShrinkToWidth(*control, kSmallestDate);
        }
    };
    char line[160];
    setText(kMoneyId, std::to_string(t.numMoney));
    setText(kPeopleId, std::to_string(t.numPeople));

    std::snprintf(line, sizeof line, "- We need %d %s to agree on this tactic.", persuasionDays,
                  persuasionDays == 1 ? "day" : "days");
    setText(kPersuasionId, line);
    // The journey depends on who makes it, so without an actor the line shows question marks
    // instead of a number.
    if (actor) {
        std::snprintf(line, sizeof line, "- Travel time to the target is %d %s.", travelDays,
                      travelDays == 1 ? "day" : "days");
    } else {
        std::snprintf(line, sizeof line, "- Travel time to the target is ??? days.");
    }
    setText(kTravelId, line);

    setText(kDelayId, std::to_string(delayDays));
    // The pressed state marks a stepper that can go no further. The delay has no such mark on its
    // plus button.
    SetControlPressed(m_layout.GetControlById(kDelayMinusId), delayDays <= 0);
    // Finds the upper limit by trying one more day: at 10 days with a limit of 10, the clamp turns
    // 11 back into 10, which is no gain. A count above the limit passes the same test and is cut
    // just below.
    SetControlPressed(m_layout.GetControlById(kPrepPlusId), prototype->ClampPrepDaysLimit(prepDays + 1) <= prepDays);
    SetControlPressed(m_layout.GetControlById(kPrepMinusId), prepDays <= 0);
    prepDays = prototype->ClampPrepDaysLimit(prepDays);
    setText(kPrepId, std::to_string(prepDays));
    SetControlPressed(m_layout.GetControlById(kExecPlusId), prototype->ClampExecDaysLimit(execDays + 1) <= execDays);
    SetControlPressed(m_layout.GetControlById(kExecMinusId), execDays <= 1);
    // Clamped after the steppers are judged and before the dates are planned, so box and dates use
    // the same number.
    execDays = prototype->ClampExecDaysLimit(execDays);
    setText(kExecId, std::to_string(execDays));

    // The dates are the queue's own: the days the actor's queue would plan
    // for the tactic, so the strip and the queue show the same ones.
    const char* more = delayDays == 1 ? "more day" : "more days";
    if (actor) {
        const Character::PlannedDays planned =
            actor->PlanNewTactic(delayDays, persuasionDays, travelDays, prepDays, execDays);
        const int32_t today = game->DayCount;
        // The plan counts in absolute game days and DateAhead takes days from today. With today 40
        // and a planned start of 45, started is 5; 3 days of preparation then reach the date 8
        // days ahead.
        const int32_t started = tactics::AddDays(planned.start, -today);
        setDate(kDelayDateId, std::string(more) + " (thru " + tactics::DateAhead(started) + ").");
        setDate(kPrepDateId, (prepDays == 1 ? "day (thru " : "days (thru ") +
                                 tactics::DateAhead(tactics::AddDays(started, prepDays)) + ").");
        // Taken from the plan's own end rather than added up from the fields, with today
        // subtracted in the same way as for the start.
        setDate(kExecDateId, "(thru " + tactics::DateAhead(tactics::AddDays(planned.end, -today)) + ").");
    } else {
        setDate(kDelayDateId, std::string(more) + " (thru ??? ).");
        setDate(kPrepDateId, prepDays == 1 ? "day (thru ??? )." : "days (thru ??? ).");
        setDate(kExecDateId, "(thru ??? ).");
    }

    tactics::SetTacticMarker(m_layout.GetControlById(kMarkerId), prototype);
}

// A tactic with no options can be taken at once; one with options needs an option other than
// "None". A kind leaves prototype null and is refused.
bool TacticSelectorLayout::CanTakeChoice() const
{
    return prototype && (optionName != "None" || prototype->Options.empty());
}

void TacticSelectorLayout::Update()
{
    if (!m_layout.IsShown() || !GameData::GetCurrent())
        return;
    UpdateBackdrop();
    // A kind, or a tactic still wanting its option, stays marked as chosen:
    // OK waits for a choice it can take.
    const bool ok = CanTakeChoice();
    // The reason depends on how far the player got: with a prototype only the option is lacking,
    // without one the tactic is.
    SetControlEnabledSaying(m_layout.GetControlById(kOkId), ok,
                            prototype ? "Choose one of this Tactic's options first."
                                      : "Choose a Tactic in the list first.");
    // The hint is shown only while OK can be pressed.
    if (gbuiBasicControl* hint = m_layout.GetControlById(kOkHintId)) {
        if (ok)
            hint->Show(false);
        else
            hint->Hide(false);
    }
}

// Gives the delay a floor: the actor's total tactic days, or 0 without an actor. If those total 12
// days, a typed 5 becomes 12. Used after typing and after the minus button, the two ways the delay
// can fall.
void TacticSelectorLayout::ApplyDelayRule()
{
    if (actor)
        delayDays = std::max(delayDays, actor->GetTotalTacticDays());
    else
        delayDays = std::max(delayDays, 0);
    UpdateEstimates();
}

void TacticSelectorLayout::TakeChoice()
{
    GameData* game = GameData::GetCurrent();
    if (!game)
        return;
    CTacticUnderConstruction& t = game->TacticUnderConstruction;
    t.selectedTactic = tacticName;
    t.selectedTacticFromMasterList = prototype;
    t.selectedOption = optionName;
    t.selectedOptionIndex = optionIndex;
    t.numDaysTravel = travelDays;
    t.numDaysPersuasion = persuasionDays;
    t.numDaysDelay = delayDays;
    t.numDaysPrep = prepDays;
    t.numDaysExecution = execDays;
    // Evaluated once the whole choice is in the record; an evaluation before the assignments would
    // still see the previous tactic.
    game->EvaluateTacticUnderConstruction(nullptr);
    if (t.selectedTactic == "Travel") {
        t.numDaysTravel = 0;
        t.numDaysExecution = std::max(travelDays, 1);
    }
    if (PaneHostScreen* host = CurrentPaneHost()) {
        // The assembly pane is reached through an interface, and the cast gives null if the pane
        // is absent or of another type. It is refreshed last, when the record is complete.
        if (auto* assembly =
                dynamic_cast<TacticAssemblyRefresher*>(host->GetPaneByNumber(TacticAssemblyRefresher::kPaneNumber)))
            assembly->RefreshAssembly();
    }
}

// Handles tree events first, then the day controls and buttons. Returns false only when there is
// no application or game; ids without a case still return true.
bool TacticSelectorLayout::OnCommand(const gbuiEvent& event)
{
    GameData* game = GameData::GetCurrent();
    if (!GameApp::Get() || !game)
        return false;
    if (event.m_code == 1) {
        GameApp* app = GameApp::Get();
        if (app->m_soundList)
            app->m_soundList->PlaySound(SoundAssetList::KEY_CLICK, 1, 0.0f);
    }
    CTacticUnderConstruction& t = game->TacticUnderConstruction;
    const int32_t id = event.m_controlId;
    if (id == kTreeId) {
        // A greyed tactic says why it is off, after its name when the name
        // is cut; other items keep their own tooltip (a cut name, or none).
        if (event.m_code == kHoverBegin || event.m_code == kHoverMove || event.m_code == kHoverEnd) {
            // The event's control is the item under the pointer, the same address Refresh used as
            // key.
            const std::string reason = OffReason(event.m_pControl);
            TooltipLayer* tips = GetPaneTooltipLayer();
            if (tips && !reason.empty() && event.m_code != kHoverEnd) {
                const char* own = event.m_pControl->GetToolTipText();
                // For a cut name the tooltip reads as the item's own text, an empty line, then the
                // reason; without a text of its own the reason stands alone.
                const std::string text = own && *own ? std::string(own) + "\n\n" + reason : reason;
                if (event.m_code == kHoverBegin)
                    tips->ShowTooltip(event.m_position[0], event.m_position[1], text.c_str());
                else
                    tips->SetText(text.c_str());
            }
            return true;
        }
        // Selection changes and double clicks only.
        if (event.m_code != 25 && event.m_code != 4)
            return true;
        // Read from the tree, not from the event. When nothing is selected the result is null, and
        // ReactToSelection clears the choice.
        selectedItem = m_tree && m_tree->GetInternalTree() ? m_tree->GetInternalTree()->GetFirstSelectedItem()
                                                           : nullptr;
        ReactToSelection(false);
        // Run now rather than at the next regular update, because the test below depends on
        // whether OK accepts the selection just made.
        Update();
        gbuiBasicControl* ok = m_layout.GetControlById(kOkId);
        // A double click (4) acts as OK, but only if OK itself could be pressed; on a kind, or a
        // tactic still lacking its option, it merely selects.
        if (event.m_code == 4 && ok && !ok->IsOutOfPlay()) {
            TakeChoice();
            if (PaneHostScreen* host = CurrentPaneHost())
                host->ShowPane(false, kPaneNumber);
        }
        return true;
    }
    // The edit boxes answer when their text is taken (24); buttons on a press.
    const bool typed = event.m_code == 24;
    const bool pressed = event.m_code == 1;
    // Falls back to an empty string, so ReadDays is not handed a null pointer.
    auto typedText = [&]() {
        gbuiBasicControl* box = m_layout.GetControlById(id);
        return box && box->GetText() ? box->GetText() : "";
    };
    switch (id) {
    case kDelayId:
        if (typed) {
            // The bound passed to ReadDays is the one the minus button stops at, here and in the
            // two cases below. ApplyDelayRule then lifts the result to the actor's floor.
            delayDays = std::min(tactics::ReadDays(typedText(), -tactics::kMaxDays), kMaxBoxDays);
            ApplyDelayRule();
        }
        break;
    case kDelayPlusId:
        if (pressed) {
            delayDays = std::min(delayDays + 1, kMaxBoxDays);
            // Steps upward, so the floor in ApplyDelayRule is not needed and the estimates are
            // refreshed directly.
            UpdateEstimates();
        }
        break;
    case kDelayMinusId:
        if (pressed) {
            delayDays = std::max(delayDays - 1, -tactics::kMaxDays);
            ApplyDelayRule();
        }
        break;
    case kPrepId:
    case kPrepPlusId:
    case kPrepMinusId:
        // The box reacts when its text is taken and the buttons when pressed; other events on the
        // three ids, such as hovering, change nothing.
        if ((id == kPrepId && typed) || (id != kPrepId && pressed)) {
            if (id == kPrepId)
                prepDays = std::min(tactics::ReadDays(typedText(), 0), kMaxBoxDays);
            else if (id == kPrepPlusId)
                prepDays = std::min(prepDays + 1, kMaxBoxDays);
            else
                prepDays = std::max(prepDays - 1, 0);
            // Written before UpdateEstimates, which clamps and evaluates the record's count;
            // without this the estimates would belong to the old number.
            t.numDaysPrep = prepDays;
            UpdateEstimates();
        }
        break;
    case kExecId:
    case kExecPlusId:
    case kExecMinusId:
        // Same scheme as for preparation, except that the lowest count is 1 day.
        if ((id == kExecId && typed) || (id != kExecId && pressed)) {
            if (id == kExecId)
                execDays = std::min(tactics::ReadDays(typedText(), 1), kMaxBoxDays);
            else if (id == kExecPlusId)
                execDays = std::min(execDays + 1, kMaxBoxDays);
            else
                execDays = std::max(execDays - 1, 1);
            t.numDaysExecution = execDays;
            UpdateEstimates();
        }
        break;
    case kOkId:
        if (pressed) {
            TakeChoice();
            if (PaneHostScreen* host = CurrentPaneHost())
                host->ShowPane(false, kPaneNumber);
        }
        break;
    // Leaves without TakeChoice, so the browsed tactic is not stored in the record.
    case kCloseId:
        if (pressed) {
            if (PaneHostScreen* host = CurrentPaneHost())
                host->ShowPane(false, kPaneNumber);
        }
        break;
    default:
        break;
    }
    return true;
}
