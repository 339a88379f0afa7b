/*
 * Lets the player pick what the tactic being assembled is aimed at, from a tree of named objects.
 * Refresh copies the prototype, actor and targets out of the tactic under construction, builds the
 * tree from the object lists in GameData and marks the current target. A selection travels through
 * OnCommand to OnTreeSelection, which finds the object again by name, keeps it as the single
 * working target and brings up its description pane. Update switches OK on or off from that
 * working copy. The tactic itself changes when TakeChoice writes the copy back, so Cancel has
 * nothing to undo.
 */
#include "TargetSelectorLayout.h"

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
#include "NationalMapFeature.h"
#include "Neighborhood.h"
#include "PaneHost.h"
#include "PoliticalOrg.h"
#include "Scenario.h"
#include "TextFit.h"
#include "SelectorTree.h"
#include "SoundAssetList.h"
#include "Tactic.h"
#include "TargetDescriptionPanes.h"
#include "TooltipLayer.h"
#include "gbuiScrollableTreeControl.h"
#include "gbuiSimpleTreeControl.h"
#include "gbuiStyles.h"
#include "gbuiTreeItem.h"

namespace {

GamePane* MakeTargetSelector(const PaneTableEntry&) { return new TargetSelectorLayout(); }

// Registration happens as a side effect of initialising this constant at program start. The value
// itself carries nothing; CreateLayout mentions it just so that it counts as used.
const bool g_targetSelectorRegistered = [] {
    PaneHostScreen::SetPaneMaker(TargetSelectorLayout::kPaneNumber, MakeTargetSelector);
    return true;
}();


// These four panes share the description area. HideDescriptions and both closing orders work from
// this set, so a further description pane has to be added in each of those places.
constexpr int32_t kBuildingPane = TargetBuildingDescriptionLayout::kPaneNumber;
constexpr int32_t kCharacterPane = TargetCharacterDescriptionLayout::kPaneNumber;
constexpr int32_t kGroupPane = TargetGroupDescriptionLayout::kPaneNumber;
constexpr int32_t kAlliancePane = TargetAllianceDescriptionLayout::kPaneNumber;

// The heading over the description area for a name's kind
// (GameData::ClassifyName); an entry naming no target shows "Description".
const char* KindCaption(int32_t kind)
{
    // The numbers must agree with the switch in OnTreeSelection, which picks the target field from
    // the same kind. Kind 7 has no case here and takes the default heading, as 0 does.
    switch (kind) {
    case 1: return "Character";
    case 2: return "Group";
    case 3: return "Alliance";
    case 4: return "Building";
    case 5: return "Neighborhood";
    case 6: return "Region";
    case 8: return "Map Feature";
    case 9: return "City";
    default: return "Description";
    }
}

}  // namespace

TargetSelectorLayout::~TargetSelectorLayout()
{
    if (TooltipLayer* tips = GetPaneTooltipLayer())
        tips->Hide();
}

bool TargetSelectorLayout::CreateLayout()
{
    (void)g_targetSelectorRegistered;
    if (!GameData::GetCurrent())
        return false;
    if (!LoadLayout(kLayout, nullptr, true))
        return false;
    AddBackdrop();
    gbuiBasicControl* frame = m_layout.GetControlById(kFrameId);
    // Without a frame the pane is still shown, but m_tree stays null. Refresh, ClearTree and
    // OnTreeSelection therefore test the tree before using it.
    if (!PlaceSelectorFrame(m_layout, frame))
        return Show();
    m_tree = MakeSelectorTree(m_layout, frame, kTreeId, kItemStyleId, 0.01875f);
    return Show();
}

// Empties the working targets only. The prototype, the actor and the tactic under construction
// keep their values.
void TargetSelectorLayout::ClearTargets()
{
    targetCharacter = nullptr;
    targetGroup = nullptr;
    targetBuilding = nullptr;
    targetAlliance = nullptr;
    targetRegion = nullptr;
    targetNeighborhood = nullptr;
    targetCity = nullptr;
}

void TargetSelectorLayout::ClearTree()
{
    // The pointer refers to an item of the tree about to be emptied, so it is dropped first, even
    // when there is no tree to clear.
    selectedItem = nullptr;
    if (!m_tree)
        return;
    // Scrolling back to the top keeps an offset from a long list from carrying over to the next,
    // perhaps shorter, one.
    m_tree->SetScrollPosition(0.0f, 0.0f, true, false);
    if (gbuiSimpleTreeControl* inner = m_tree->GetInternalTree())
        inner->RemoveAllItems();
}

void TargetSelectorLayout::OnLayoutHiding() { ClearTree(); }

// Runs each time the layout is shown. It loads the working copy first, because the marks set while
// the tree is filled compare each object with the targets just read.
void TargetSelectorLayout::Refresh()
{
    GameData* game = GameData::GetCurrent();
    if (!GameApp::Get() || !game || !m_tree)
        return;
    gbuiSimpleTreeControl* tree = m_tree->GetInternalTree();
    if (!tree)
        return;
    const CTacticUnderConstruction& t = game->TacticUnderConstruction;
    // A null prototype is allowed: every kind of target is then offered and no filter applies.
    prototype = t.selectedTacticFromMasterList;
    actor = t.selectedCharacter;
    targetCharacter = t.targetCharacter;
    targetGroup = t.targetGroup;
    targetBuilding = t.targetBuilding;
    targetAlliance = t.targetAlliance;
    targetRegion = t.targetRegion;
    targetNeighborhood = t.targetNeighborhood;
    targetCity = t.targetCity;

    // Takes out the items of the last showing but leaves the targets just loaded, which are still
    // needed for marking.
    ClearTree();
    BasicControlStyle* nodeStyle = m_layout.FindStyleById(kNodeStyleId);
    // Headings get two styles in turn, the tree's and then the node's. Objects made by addObject
    // keep the style that CreateItem gives them.
    auto makeNode = [&](const char* text) {
        gbuiTreeItem* item = tree->CreateItem(text);
        item->AssignStyle(m_layout.FindStyleById(kTreeStyleId));
        item->AssignStyle(nodeStyle);
        return item;
    };
    // Both roots are added whatever the tactic may target. A tactic that targets only cities shows
    // Geographic with one City heading under it, and Societal with nothing below.
    gbuiTreeItem* geographic = makeNode("Geographic");
    gbuiTreeItem* societal = makeNode("Societal");
    tree->AddRootItem(geographic);
    tree->AddRootItem(societal);

    // Whether the object may be offered: the actor's target test, then the
    // prototype's own filters for buildings and groups.
    auto passes = [&](ZQSerializeBase* object) {
        // The order of the tests matters: with no prototype or no actor the object passes at once,
        // and IsValidTarget is never called through a null prototype.
        return !prototype || !actor || prototype->IsValidTarget(object, actor);
    };
    auto allianceIcon = [](gbuiTreeItem* item, PoliticalOrg* org) {
        if (org && org->ImageTextureSmall && item->m_pForegroundGlyph)
            item->m_pForegroundGlyph->SetPicture(static_cast<NiTexture*>(org->ImageTextureSmall));
    };
    auto addObject = [&](gbuiTreeItem* kind, const std::string& name, bool selected) {
        gbuiTreeItem* item = tree->CreateItem(name.c_str());
        // The selected bit is added to the bits already set, so the item's other states survive.
        // This mark is what GetFirstSelectedItem finds once the tree is complete.
        if (selected)
            item->SetState(item->m_state | GBUI_STATE_SELECTED, true);
        tree->AddChildItem(item, kind);
        // A name longer than the tree is wide ends at a word; the item's
        // tooltip and the choice keep it whole.
        if (CutToWidth(*item, name)) {
            // Hover events are switched on just for names that were cut, since a name shown in
            // full needs no tooltip.
            for (int32_t code : {int32_t{kHoverBegin}, int32_t{kHoverMove}, int32_t{kHoverEnd}})
                item->EnableEvent(code);
        }
        return item;
    };
    // The argument is worked out before this is called, so callers write "prototype &&
    // prototype->..." to guard the pointer themselves. Without a prototype that gives false, and
    // the first half here turns it into true.
    auto offered = [&](bool flag) { return !prototype || flag; };

    if (offered(prototype && prototype->bTargetsRegion)) {
        gbuiTreeItem* kind = makeNode("Region");
        tree->AddChildItem(kind, geographic);
        for (Region* region : game->Regions) {
            if (region && passes(region))
                addObject(kind, region->Name, region == targetRegion);
        }
    }
    if (offered(prototype && prototype->bTargetsCity)) {
        gbuiTreeItem* kind = makeNode("City");
        tree->AddChildItem(kind, geographic);
        for (CityData* city : game->Cities) {
            if (city && passes(city))
                addObject(kind, city->Name, city == targetCity);
        }
    }
    if (offered(prototype && prototype->bTargetsNeighborhood)) {
        gbuiTreeItem* kind = makeNode("Neighborhood");
        tree->AddChildItem(kind, geographic);
        for (Neighborhood* place : game->Neighborhoods) {
            if (place && passes(place))
                addObject(kind, place->Name, place == targetNeighborhood);
        }
    }
    if (offered(prototype && prototype->bTargetsBuilding)) {
        gbuiTreeItem* kind = makeNode("Building");
        tree->AddChildItem(kind, geographic);
        for (Building* building : game->Buildings) {
            // Buildings pass two tests: the general one with the actor, then the prototype's
            // building filter. The filter is skipped when there is no prototype to ask.
            if (building && passes(building) && (!prototype || prototype->FilterTargetBuilding(building)))
                addObject(kind, building->Name, building == targetBuilding);
        }
        // Map features have no flag of their own. They come under the building flag, pass through
        // the building filter and are held in targetBuilding, so a single pointer covers both
        // headings.
        gbuiTreeItem* features = makeNode("National Map Feature");
        tree->AddChildItem(features, geographic);
        for (NationalInteractiveMapFeature* feature : game->MapFeatures) {
            if (feature && passes(feature) && (!prototype || prototype->FilterTargetBuilding(feature)))
                addObject(features, feature->Name, feature == targetBuilding);
        }
    }
    if (offered(prototype && prototype->bTargetsAlliance)) {
        gbuiTreeItem* kind = makeNode("Alliance");
        tree->AddChildItem(kind, societal);
        // Alliance items are never marked: an alliance target is not kept.
        for (PoliticalOrg* org : game->PoliticalOrgs) {
            if (org && passes(org))
                allianceIcon(addObject(kind, org->Name, false), org);
        }
    }
    if (offered(prototype && prototype->bTargetsGroup)) {
        gbuiTreeItem* kind = makeNode("Group");
        tree->AddChildItem(kind, societal);
        for (Group* group : game->Groups) {
            // The icon is that of the group's allegiance, not of the group. A group without one,
            // or whose organisation has no small picture, keeps the glyph it has.
            if (group && passes(group) && (!prototype || prototype->FilterTargetGroup(group)))
                allianceIcon(addObject(kind, group->Name, group == targetGroup), group->Allegiance);
        }
    }
    if (offered(prototype && prototype->bTargetsCharacter)) {
        gbuiTreeItem* kind = makeNode("Character");
        tree->AddChildItem(kind, societal);
        for (Character* character : game->Characters) {
            if (character && passes(character))
                allianceIcon(addObject(kind, character->Name, character == targetCharacter), character->Allegiance);
        }
    }

    // An item is found here only if the tactic's present target was offered again and marked
    // above.
    selectedItem = tree->GetFirstSelectedItem();
    gbuiBasicControl* info = m_layout.GetControlById(kInfoId);
    // A target that is no longer in the tree must not survive unseen, or OK would stay enabled for
    // it. For example, a building now refused by the filter leaves no marked item, and all seven
    // targets are cleared.
    if (!selectedItem)
        ClearTargets();
    SetControlEnabledSaying(info, selectedItem != nullptr, "Choose a target in the list to read about it.");
    // The roots are opened before the scroll range is worked out, so that the range takes in the
    // rows this reveals.
    tree->ExpandRoots();
    m_tree->UpdateScrollRange();
    // The heading names the kind of the target kept, not that of the one
    // chosen at an earlier showing.
    SetCaption(selectedItem ? game->ClassifyName(WholeText(*selectedItem)) : 0);
}

void TargetSelectorLayout::SetCaption(int32_t kind)
{
    if (gbuiBasicControl* text = m_layout.GetControlById(kCaptionId))
        text->SetText(KindCaption(kind));
}

bool TargetSelectorLayout::CanTakeChoice() const
{
    // A tactic with none of these six flags set can be confirmed with no target chosen. Otherwise
    // one non-null working target is enough.
    if (prototype && !prototype->bTargetsCharacter && !prototype->bTargetsGroup && !prototype->bTargetsBuilding &&
        !prototype->bTargetsRegion && !prototype->bTargetsNeighborhood && !prototype->bTargetsCity)
        return true;
    return targetCharacter || targetGroup || targetBuilding || targetAlliance || targetRegion || targetNeighborhood ||
           targetCity;
}

void TargetSelectorLayout::Update()
{
    // OK is left as it was while the pane is hidden; the next update while it is shown sets it
    // from the working copy.
    if (!m_layout.IsShown() || !GameData::GetCurrent())
        return;
    SetControlEnabledSaying(m_layout.GetControlById(kOkId), CanTakeChoice(), "Choose a target in the list first.");
    UpdateBackdrop();
}

// The pane numbered "except" is left alone, so one that is already open does not close and reopen.
// Passing 0 matches none of the four and hides them all.
void TargetSelectorLayout::HideDescriptions(int32_t except)
{
    PaneHostScreen* host = CurrentPaneHost();
    if (!host)
        return;
    for (int32_t number : {kBuildingPane, kCharacterPane, kGroupPane, kAlliancePane}) {
        if (number != except)
            host->ShowPane(false, number);
    }
}

void TargetSelectorLayout::ShowDescription(int32_t number)
{
    HideDescriptions(number);
    PaneHostScreen* host = CurrentPaneHost();
    GamePane* pane = host ? host->GetPaneByNumber(number) : nullptr;
    if (!pane)
        return;
    // The pane's type decides which target it receives, and the subject is set before the pane is
    // shown so that it has something to read. Map features arrive here as targetBuilding.
    if (auto* p = dynamic_cast<TargetBuildingDescriptionLayout*>(pane))
        p->subject = targetBuilding;
    else if (auto* c = dynamic_cast<TargetCharacterDescriptionLayout*>(pane))
        c->subject = targetCharacter;
    else if (auto* g = dynamic_cast<TargetGroupDescriptionLayout*>(pane))
        g->subject = targetGroup;
    else if (auto* a = dynamic_cast<TargetAllianceDescriptionLayout*>(pane))
        a->subject = targetAlliance;
    // Shown again so that it reads its new subject.
    if (host->IsPaneShown(number))
        pane->GetLayout().Show();
    else
        host->ShowPane(true, number);
}

void TargetSelectorLayout::OnTreeSelection(int32_t code)
{
    GameData* game = GameData::GetCurrent();
    gbuiSimpleTreeControl* tree = m_tree ? m_tree->GetInternalTree() : nullptr;
    if (!game || !tree)
        return;
    selectedItem = tree->GetFirstSelectedItem();
    // Every target is dropped before the new one is stored, so at most one of the seven is set
    // after a selection.
    ClearTargets();
    if (selectedItem) {
        // The items hold text and no pointer to their object, so the name is the key for finding
        // it again. WholeText is needed because the text on display may have been cut to the
        // tree's width.
        const std::string name = WholeText(*selectedItem);
        const int32_t kind = game->ClassifyName(name);
        SetControlEnabledSaying(m_layout.GetControlById(kInfoId), kind != 0,
                                "There is nothing more to read about this entry.");
        int32_t pane = 0;
        switch (kind) {
        case 1:
            targetCharacter = game->FindCharacter(name);
            pane = kCharacterPane;
            break;
        case 2:
            targetGroup = game->FindGroup(name);
            pane = kGroupPane;
            break;
        case 3:
            targetAlliance = game->FindPoliticalOrg(name);
            pane = kAlliancePane;
            break;
        case 4:
            targetBuilding = game->FindBuilding(name);
            pane = kBuildingPane;
            break;
        // A map feature is looked up in its own list, then treated as a building: same field, same
        // description pane.
        case 8:
            targetBuilding = game->FindMapFeature(name);
            pane = kBuildingPane;
            break;
        // Neighborhoods, regions and cities have no description pane. "pane" stays 0 for them, and
        // the panes left from an earlier selection are hidden below.
        case 5:
            targetNeighborhood = game->FindNeighborhood(name);
            break;
        case 6:
            targetRegion = game->FindRegion(name);
            break;
        case 9:
            targetCity = game->FindCity(name);
            break;
        default:
            // A heading names no target; it stays marked as the entry the
            // player clicked, as in every other tree.
            selectedItem = nullptr;
            break;
        }
        SetCaption(kind);
        if (pane != 0)
            ShowDescription(pane);
        else
            HideDescriptions(0);
    } else {
        SetCaption(0);
    }
    // OK has to be brought up to date before the test below reads its state, or the choice would
    // be judged by the previous selection.
    Update();
    // This event code confirms at once, as pressing OK would, but just when OK is in play. A
    // heading has no target, so with a tactic that needs one it does nothing here.
    if (code == 4) {
        gbuiBasicControl* ok = m_layout.GetControlById(kOkId);
        if (ok && !ok->IsOutOfPlay())
            TakeChoice();
    }
}

// Hides the panes one by one in the caller's order. OK hides the selector last, while Cancel hides
// it before the alliance pane.
void TargetSelectorLayout::Close(const int32_t* order, int count)
{
    PaneHostScreen* host = CurrentPaneHost();
    if (!host)
        return;
    for (int i = 0; i < count; ++i)
        host->ShowPane(false, order[i]);
}

void TargetSelectorLayout::TakeChoice()
{
    GameData* game = GameData::GetCurrent();
    if (!game)
        return;
    // A reference, so the assignments below change the game's own tactic. All seven fields are
    // written, nulls included, which removes a target of another kind chosen earlier.
    CTacticUnderConstruction& t = game->TacticUnderConstruction;
    t.targetCharacter = targetCharacter;
    t.targetGroup = targetGroup;
    t.targetBuilding = targetBuilding;
    t.targetAlliance = targetAlliance;
    t.targetRegion = targetRegion;
    t.targetNeighborhood = targetNeighborhood;
    t.targetCity = targetCity;
    // The evaluation comes after the targets are written and before the assembly pane refreshes,
    // so that the pane shows figures for the new target.
    game->EvaluateTacticUnderConstruction(nullptr);
    PaneHostScreen* host = CurrentPaneHost();
    if (host) {
        if (auto* assembly =
                dynamic_cast<TacticAssemblyRefresher*>(host->GetPaneByNumber(TacticAssemblyRefresher::kPaneNumber)))
            assembly->RefreshAssembly();
    }
    static constexpr int32_t kOrder[] = {kBuildingPane, kCharacterPane, kGroupPane, kAlliancePane, kPaneNumber};
    Close(kOrder, 5);
}

bool TargetSelectorLayout::OnCommand(const gbuiEvent& event)
{
    if (!GameApp::Get() || !GameData::GetCurrent())
        return false;
    if (event.m_code == 1) {
        GameApp* app = GameApp::Get();
        if (app->m_soundList)
            app->m_soundList->PlaySound(SoundAssetList::KEY_CLICK, 1, 0.0f);
    }
    // Tree events are passed on whatever their code, ahead of the press test below, because
    // OnTreeSelection tells them apart itself.
    if (event.m_controlId == kTreeId) {
        OnTreeSelection(event.m_code);
        return true;
    }
    // Buttons act on a press only: a hover must not take the choice.
    if (event.m_code != 1)
        return true;
    switch (event.m_controlId) {
    case kOkId:
        TakeChoice();
        break;
    // The working copy is left as it is. It does no harm, since Refresh overwrites it from the
    // tactic at the next showing.
    case kCancelId: {
        static constexpr int32_t kOrder[] = {kBuildingPane, kCharacterPane, kGroupPane, kPaneNumber, kAlliancePane};
        Close(kOrder, 5);
        break;
    }
    case kInfoId:
        if (selectedItem && selectedItem->GetText()) {
            if (PaneHostScreen* host = CurrentPaneHost())
                host->ShowSubjectByName(selectedItem->GetText());
        }
        break;
    default:
        break;
    }
    return true;
}
