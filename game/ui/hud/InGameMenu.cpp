/*
 * Runs three pop-ups over the game: the in-game menu, the reminder to choose a victory condition,
 * and the editor for an object's notes. All three load a layout, add a backdrop, place their panel
 * and label their buttons through the same helpers, and they open and close panes by number
 * through the pane host. The notes editor needs SetTarget before it is shown: showing copies the
 * target's text into the field, and only OK copies it back.
 */
#include "InGameMenu.h"

#include "Building.h"
#include "Character.h"
#include "ErrorPanes.h"
#include "SEControlLayout.h"
#include "ExitPrompt.h"
#include "GameData.h"
#include "GameServices.h"
#include "Group.h"
#include "InGameRoot.h"
#include "Neighborhood.h"
#include "PaneHost.h"
#include "PoliticalOrg.h"
#include "Scenario.h"
#include "TooltipLayer.h"
#include "gbuiBasicControl.h"
#include "gbuiScrollableMultilineEditBox.h"
#include "gbuiSimpleMultilineEditBox.h"

namespace {

constexpr int32_t kMenuClickSound = 3;
constexpr int32_t kLoadPromptPane = 39;
constexpr int32_t kSavePopupPane = 37;
constexpr int32_t kOptionsPane = 42;
// The estimate's section of the victory conditions.
constexpr int32_t kVictoryConditionsSection = 2;

GamePane* MakePopupMenu(const PaneTableEntry&) { return new LayoutPopupMenu(); }
GamePane* MakeNextTurn(const PaneTableEntry&) { return new LayoutPopupNextTurn(); }
GamePane* MakeNotes(const PaneTableEntry&) { return new PopupNotes(); }

const bool g_inGameMenuRegistered = [] {
    PaneHostScreen::SetPaneMaker(LayoutPopupMenu::kPaneNumber, MakePopupMenu);
    PaneHostScreen::SetPaneMaker(LayoutPopupNextTurn::kPaneNumber, MakeNextTurn);
    PaneHostScreen::SetPaneMaker(PopupNotes::kPaneNumber, MakeNotes);
    return true;
}();

void ShowMenuPane(bool show, int32_t number)
{
    // Without a current host the request is dropped.
    if (PaneHostScreen* host = PaneHostScreen::GetCurrent())
        host->ShowPane(show, number);
}

void PlayMenuClick(int32_t code)
{
    GameServices* services = GetGameServices();
    // Only event code 1 makes the sound, so callers can pass on whatever code they received.
    if (code == 1 && services)
        services->PlaySoundKey(kMenuClickSound);
}

// Puts the panel under the root at (x, y) and shows the root; false when
// either is missing.
bool PlaceMenuPanel(gbuiGUIPartition& layout, int32_t panelId, float x, float y)
{
    gbuiBasicControl* root = layout.GetRootControl();
    gbuiBasicControl* panel = layout.GetControlById(panelId);
    // Both are checked before anything is touched, so a layout lacking either is left as it was
    // loaded.
    if (!root || !panel)
        return false;
    panel->SetParent(root);
    panel->SetPosition(x, y, false);
    root->Show(false);
    return true;
}

void LabelButtons(gbuiGUIPartition& layout, std::initializer_list<std::pair<int32_t, const char*>> labels)
{
    for (const auto& [id, label] : labels) {
        // Ids the layout does not have are skipped.
        if (gbuiBasicControl* control = layout.GetControlById(id))
            control->SetText(label);
    }
}

float WidthOf(gbuiGUIPartition& layout, int32_t id)
{
    gbuiBasicControl* control = layout.GetControlById(id);
    return control ? control->m_w : 0.0f;
}

}  // namespace

// --- The in-game menu

LayoutPopupMenu::LayoutPopupMenu() : m_pExitPrompt(std::make_unique<ExitPrompt>(false)) {}

// Defined here because deleting the prompt through its unique_ptr needs the complete ExitPrompt
// type.
LayoutPopupMenu::~LayoutPopupMenu() = default;

IClosePrompt* LayoutPopupMenu::GetOwnPrompt() { return m_pExitPrompt.get(); }

bool LayoutPopupMenu::CreateLayout()
{
    (void)g_inGameMenuRegistered;
    LoadLayout(kLayout, nullptr, true);
    AddBackdrop();
    // Centres the panel across the screen: a width of 0.4 puts its left edge at 0.3.
    PlaceMenuPanel(m_layout, kPanelId, (1.0f - WidthOf(m_layout, kPanelId)) * 0.5f, 0.0325f);
    // Relies on the ids from load to resume being consecutive, as each button's slot is its id
    // minus the first. A control missing from the layout leaves null in its slot.
    for (int32_t id = kLoadId; id <= kResumeId; ++id)
        m_apkButtons[static_cast<size_t>(id - kLoadId)] = m_layout.GetControlById(id);
    LabelButtons(m_layout, {{kLoadId, "Load Game"}, {kSaveId, "Save Game"}, {kOptionsId, "Options"},
                            {kQuitId, "Quit to Main Menu"}, {kExitId, "Exit to Desktop"}, {kResumeId, "Resume"}});
    // PlaceMenuPanel has just shown the root, so it is hidden again: the menu is built out of
    // sight and appears only when it is asked for, unlike the two pop-ups below, which end with
    // Show.
    if (gbuiBasicControl* root = m_layout.GetRootControl())
        root->Hide(false);
    return true;
}

void LayoutPopupMenu::Update()
{
    UpdateBackdrop();
    // The exit prompt belongs to the menu and has its own backdrop, which is kept up to date from
    // here while the prompt is open.
    if (m_pExitPrompt->IsShown())
        m_pExitPrompt->UpdateBackdrop();
}

bool LayoutPopupMenu::OnCommand(const gbuiEvent& event)
{
    // Other event codes pass through with true; a click on one of the six buttons returns false.
    if (event.m_code != 1)
        return true;
    PlayMenuClick(event.m_code);
    switch (event.m_controlId) {
    case kLoadId:
        ShowMenuPane(true, kLoadPromptPane);
        return false;
    case kSaveId:
        ShowMenuPane(true, kSavePopupPane);
        return false;
    case kOptionsId:
        // The menu closes before the options open, whereas the load and save panes are opened
        // without closing it.
        ShowMenuPane(false, kPaneNumber);
        ShowMenuPane(true, kOptionsPane);
        return false;
    case kQuitId:
        // Quitting to the main menu goes through the menu's own prompt, while leaving for the
        // desktop asks for the window to close.
        m_pExitPrompt->Open(nullptr);
        return false;
    case kExitId:
        RequestWindowClose();
        return false;
    case kResumeId:
        ShowMenuPane(false, kPaneNumber);
        return false;
    default:
        return true;
    }
}

// --- The next-turn pop-up

bool LayoutPopupNextTurn::CreateLayout()
{
    (void)g_inGameMenuRegistered;
    LoadLayout(kLayout, nullptr, true);
    AddBackdrop();
    PlaceMenuPanel(m_layout, kPanelId, (1.0f - WidthOf(m_layout, kPanelId)) * 0.5f, 0.0833333f);
    LabelButtons(m_layout, {{kTextId, "Choose a victory condition in the Strategic Estimate before you advance."},
                            {kEstimateId, "Strategic Estimate"},
                            {kCloseId, "Close"}});
    // Without a game the step fails, though the layout is already loaded and labelled by then.
    if (!GameData::GetCurrent())
        return false;
    return Show();
}

bool LayoutPopupNextTurn::OnCommand(const gbuiEvent& event)
{
    // Codes 1 and 25 both click. The fixed 1 is passed because PlayMenuClick is silent for any
    // other code.
    if (event.m_code == 1 || event.m_code == 25)
        PlayMenuClick(1);
    if (!GameData::GetCurrent())
        return false;
    if (event.m_controlId == kEstimateId) {
        if (InGameRoot* root = InGameRoot::Get())
            root->SwitchView(InGameRoot::kEstimateView, false);
        PaneHostScreen* host = PaneHostScreen::GetCurrent();
        // A missing host, a missing pane or a pane of another type all give null, and then only
        // the view switches and the pop-up closes.
        if (auto* estimate = dynamic_cast<SEControlLayout*>(host ? host->GetPaneByNumber(SEControlLayout::kPaneNumber) : nullptr))
            estimate->ShowSection(kVictoryConditionsSection, 0);
        ShowMenuPane(false, kPaneNumber);
    } else if (event.m_controlId == kCloseId) {
        ShowMenuPane(false, kPaneNumber);
    }
    return true;
}

// --- The notes pop-up

PopupNotes::~PopupNotes()
{
    // Takes down a tooltip that would otherwise outlast the pop-up.
    if (TooltipLayer* tooltip = GetPaneTooltipLayer())
        tooltip->Hide();
}

// Returns a pointer to the object's own text, so writing through it changes the object. The kind
// alone decides the cast and nothing checks it, so it must match the real type behind the pointer.
// Kinds 4 and 8 are both buildings, 5 and 6 both neighborhoods; 7 and other unlisted kinds give
// null, as does a null object.
std::string* PopupNotes::NotesOf(int32_t kind, void* object)
{
    if (!object)
        return nullptr;
    switch (kind) {
    case 1: return &static_cast<Character*>(object)->Description;
    case 2: return &static_cast<Group*>(object)->Description;
    case 3: return &static_cast<PoliticalOrg*>(object)->Description;
    case 4:
    case 8: return &static_cast<Building*>(object)->Description;
    case 5:
    case 6: return &static_cast<Neighborhood*>(object)->Description;
    case 9: return &static_cast<CityData*>(object)->Description;
    default: return nullptr;
    }
}

bool PopupNotes::CreateLayout()
{
    (void)g_inGameMenuRegistered;
    LoadLayout(kLayout, nullptr, true);
    AddBackdrop();
    // Centred by the width of a different control from the panel, then moved left by 0.0375: a
    // width of 0.5 gives 0.25 and then 0.2125.
    PlaceMenuPanel(m_layout, kPanelId, (1.0f - WidthOf(m_layout, kWidthId)) * 0.5f - 0.0375f, 0.26f);
    LabelButtons(m_layout, {{kCancelId, "Cancel"}, {kOkId, "OK"}});
    return Show();
}

void PopupNotes::SetTarget(int32_t kind, void* object)
{
    // Only the pointer is stored. The object must stay alive while the pop-up is open, because OK
    // looks it up again to write the text.
    m_iTargetKind = kind;
    m_pkTarget = object;
}

void PopupNotes::OnLayoutShown()
{
    gbuiBasicControl* field = m_layout.GetControlById(kTextId);
    if (!field)
        return;
    const std::string* notes = NotesOf(m_iTargetKind, m_pkTarget);
    // With no target or an unknown kind the field is emptied, so the notes of the previous target
    // do not linger.
    field->SetText(notes ? notes->c_str() : "");
    // The box takes the keys first: taking them brings its caret into view,
    // and the notes are read from their first line.
    auto* scrolling = dynamic_cast<gbuiScrollableMultilineEditBox*>(field);
    // In a scrolling box it is the edit box inside that takes the keys, not the frame around it.
    ActivateOnOpen(m_layout, scrolling ? scrolling->GetInternalEditBox() : field);
    // The scroll range follows the whole text.
    if (scrolling) {
        // The range is brought up to date before the position is set, and both come after the
        // activation, which may have scrolled to the caret.
        scrolling->UpdateScrollRange();
        scrolling->SetScrollPosition(0.0f, 0.0f, true, true);
    }
}

bool PopupNotes::OnCommand(const gbuiEvent& event)
{
    PlayMenuClick(event.m_code);
    if (event.m_controlId == kOkId) {
        std::string* notes = NotesOf(m_iTargetKind, m_pkTarget);
        gbuiBasicControl* field = m_layout.GetControlById(kTextId);
        // A null text is stored as an empty string, since a std::string cannot be assigned from a
        // null pointer.
        if (notes && field)
            *notes = field->GetText() ? field->GetText() : "";
    } else if (event.m_controlId != kCancelId) {
        return true;
    }
    // Reached by both OK and Cancel; Cancel gets here without touching the object's notes.
    ShowMenuPane(false, kPaneNumber);
    return false;
}
