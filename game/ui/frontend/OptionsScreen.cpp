/*
 * Edits the game options on four tabs, each an OptionsPane built from a row of one static table. A
 * pane copies the values into its own edited set, marks its controls from that set and changes it
 * on each click. Leaving for another tab or the credits stores the whole set in one shared pending
 * record, which the next pane reads in place of the live options. Apply pushes the set through the
 * setters and closes only if the settings file was written. In a game the tabs are panes shown and
 * hidden by the pane host; in the front end each is a new screen.
 */
#include "OptionsScreen.h"

#include <algorithm>
#include <string>

#include "CreditsScreen.h"
#include "GameData.h"
#include "GameOptions.h"
#include "GameServices.h"
#include "InGameRoot.h"
#include "MainMenuScreen.h"
#include "Matrix3x3.h"
#include "NiNode.h"
#include "PaneHost.h"
#include "PanelLines.h"
#include "SoundAssetList.h"
#include "TextFit.h"
#include "gbuiBasicControl.h"
#include "gbuiDrawable.h"
#include "gbuiScreenMetrics.h"
#include "gbuiScrollbar.h"
#include "gbuiStatic.h"
#include "gbuiString2D.h"

namespace {

constexpr int32_t kOptionsClickSound = 3;
// Minus a quarter turn in radians, about -1.5708: the factor is pi / 180.
constexpr float kCaptionTurn = -90.0f * 0.017453292f;
// The state bit that marks a radio button or the check box as chosen; the other state bits are
// kept when it is set or cleared.
constexpr uint32_t kSelectedBit = 0x8;

struct OptionsTab {
    const char* layout;
    int32_t pane;
    // Tab buttons and the tab each opens.
    std::array<std::pair<int32_t, int32_t>, 3> buttons;
};

// Indexed by Tab, so the rows must keep the enum's order. The pane numbers do not follow it:
// Graphics is 44 and Alerts 43. Each layout has its own ids for the buttons to the other three
// tabs.
const OptionsTab kOptionsTabs[4] = {
    {"OptionsGeneral.uil", 42, {{{281, OptionsPane::kAlerts}, {282, OptionsPane::kGraphics}, {283, OptionsPane::kSound}}}},
    {"OptionsGraphics.uil", 44, {{{291, OptionsPane::kGeneral}, {292, OptionsPane::kAlerts}, {293, OptionsPane::kSound}}}},
    {"OptionsSound.uil", 45, {{{296, OptionsPane::kGeneral}, {297, OptionsPane::kAlerts}, {298, OptionsPane::kGraphics}}}},
    {"OptionsAlerts.uil", 43, {{{284, OptionsPane::kGeneral}, {300, OptionsPane::kGraphics}, {301, OptionsPane::kSound}}}},
};

// Tabs 1 to 3 pick their own row; anything else, such as -1 or 7, falls back to row 0, so the
// index stays inside the table.
const OptionsTab& TabEntry(int32_t tab) { return kOptionsTabs[tab >= 1 && tab <= 3 ? tab : 0]; }

// The setters in the order apply calls them.
using OptionSetter = void (GameOptions::*)(int32_t);
// Each value is paired with its setter by name, not by position: the cursor option is last here
// but not in the enum. A new Setting needs a row, or the array's last entry holds a null member
// pointer that Apply would call through.
const std::pair<OptionsPane::Setting, OptionSetter> kApplyOrder[OptionsPane::kSettingCount] = {
    {OptionsPane::kMessageRetention, &GameOptions::SetMessageRetention},
    {OptionsPane::kAutosave, &GameOptions::SetAutosave},
    {OptionsPane::kTacticsQueueRetention, &GameOptions::SetTacticsQueueRetention},
    {OptionsPane::kTurnLength, &GameOptions::SetTurnLength},
    {OptionsPane::kSoundLevel, &GameOptions::SetSoundLevel},
    {OptionsPane::kSoundFx, &GameOptions::SetSoundFx},
    {OptionsPane::kMusic, &GameOptions::SetMusic},
    {OptionsPane::kBuilding, &GameOptions::SetBuilding},
    {OptionsPane::kVehicle, &GameOptions::SetVehicle},
    {OptionsPane::kUtility, &GameOptions::SetUtility},
    {OptionsPane::kVegetation, &GameOptions::SetVegetation},
    {OptionsPane::kVignette, &GameOptions::SetVignette},
    {OptionsPane::kResource, &GameOptions::SetResource},
    {OptionsPane::kSubmitAlert, &GameOptions::SetSubmitAlert},
    {OptionsPane::kUseWindowsCursor, &GameOptions::SetUseWindowsCursor},
};

void ShowHostPane(bool show, int32_t number)
{
    if (PaneHostScreen* host = PaneHostScreen::GetCurrent())
        host->ShowPane(show, number);
}

// One maker serves all four panes and finds the tab from the pane number: 45 gives tab 2, Sound.
// The panes made here are always the in-game kind.
GamePane* MakeOptionsPane(const PaneTableEntry& entry)
{
    for (int32_t tab = 0; tab < 4; ++tab) {
        if (kOptionsTabs[tab].pane == entry.number)
            return new OptionsPane(true, tab);
    }
    return new OptionsPane(true, OptionsPane::kGeneral);
}

// The constant exists for its initialiser, which registers the maker for the four pane numbers
// while the program's statics are set up. It must stay below kOptionsTabs, which it reads.
const bool g_optionsPanesRegistered = [] {
    for (const OptionsTab& tab : kOptionsTabs)
        PaneHostScreen::SetPaneMaker(tab.pane, MakeOptionsPane);
    return true;
}();

}  // namespace

OptionsPane::PendingOptions& OptionsPane::Pending()
{
    // One record for the whole program, made on the first call. It outlives the panes, which is
    // how edits pass from one front-end screen to the next.
    static PendingOptions pending;
    return pending;
}

const std::array<OptionsPane::RadioGroup, 12>& OptionsPane::RadioGroups()
{
    // A control's place in its list is the value it stands for: clicking 303 stores 2 as the
    // message retention. Only the first `count` ids are used; the rest of the five are zero. The
    // vehicle option has no group, so it is read and written back as it was, while the sound level
    // and the cursor have their own handling in OnCommand.
    static const std::array<RadioGroup, 12> kGroups = {{
        {kGeneral, kMessageRetention, 3, {306, 305, 303}},
        {kGeneral, kAutosave, 4, {310, 308, 309, 304}},
        {kGeneral, kTacticsQueueRetention, 5, {348, 349, 350, 351, 352}},
        {kGeneral, kTurnLength, 2, {307, 311}},
        {kGraphics, kBuilding, 2, {252, 251}},
        {kGraphics, kUtility, 2, {254, 248}},
        {kGraphics, kVegetation, 2, {255, 249}},
        {kGraphics, kVignette, 2, {256, 250}},
        {kSound, kSoundFx, 2, {242, 244}},
        {kSound, kMusic, 2, {243, 245}},
        {kAlerts, kResource, 2, {312, 241}},
        {kAlerts, kSubmitAlert, 2, {355, 353}},
    }};
    return kGroups;
}

const char* OptionsPane::LayoutForTab(int32_t tab) { return TabEntry(tab).layout; }

int32_t OptionsPane::PaneForTab(int32_t tab) { return TabEntry(tab).pane; }

// General is tab 0, so a caller must test for a result of 0 or more, not for non-zero.
int32_t OptionsPane::TabButtonTarget(int32_t tab, int32_t id)
{
    for (const auto& [button, target] : TabEntry(tab).buttons) {
        if (button == id)
            return target;
    }
    return -1;
}

GameOptions* OptionsPane::Options()
{
    GameServices* services = GetGameServices();
    return services ? services->GetOptions() : nullptr;
}

OptionsPane::Values OptionsPane::ReadOptions(const GameOptions& o)
{
    // Zeroed first, so a Setting added to the enum but not read here would show as 0, and Apply
    // would then write that 0 to the options.
    Values v{};
    v[kMessageRetention] = o.m_messageRetention;
    v[kAutosave] = o.m_autosave;
    v[kTacticsQueueRetention] = o.m_tacticsQueueRetention;
    v[kTurnLength] = o.m_turnLength;
    v[kSoundLevel] = o.m_soundLevel;
    v[kSoundFx] = o.m_soundFx;
    v[kMusic] = o.m_music;
    v[kBuilding] = o.m_building;
    v[kVehicle] = o.m_vehicle;
    v[kUtility] = o.m_utility;
    v[kVegetation] = o.m_vegetation;
    v[kVignette] = o.m_vignette;
    v[kUseWindowsCursor] = o.m_useWindowsCursor;
    v[kResource] = o.m_resource;
    v[kSubmitAlert] = o.m_submitAlert;
    return v;
}

OptionsPane::OptionsPane(bool inGame, int32_t tab) : m_inGame(inGame), m_tab(tab) { LoadEdited(); }

OptionsPane::~OptionsPane()
{
    // The lines go first: they are children of a panel that belongs to the layout, and leave it as
    // they are deleted.
    m_notSaved.clear();
    m_layout.Clear();
}

void OptionsPane::LoadEdited()
{
    // Pending edits win over the live options; otherwise a tab switch would lose what was chosen
    // on the tab before.
    if (Pending().pending) {
        m_edited = Pending().values;
    } else if (GameOptions* options = Options()) {
        m_edited = ReadOptions(*options);
    } else {
        // Without an options object the values of a temporary one are used, so the tab still has
        // something to mark.
        m_edited = ReadOptions(GameOptions(nullptr));
    }
}

bool OptionsPane::CreateLayout()
{
    if (!LoadLayout(LayoutForTab(m_tab), nullptr, true))
        return false;
    BuildTab();
    if (InGameRoot::Get()) {
        gbuiBasicControl* root = m_layout.GetRootControl();
        gbuiBasicControl* panel = m_layout.GetControlById(kRootPanelId);
        // The frame goes under the root; one the layout places there
        // already keeps its place, centred on the screen.
        if (root && panel && panel != root && panel->GetParent() != root) {
            panel->SetParent(root);
            panel->SetPosition(0.0f, 0.0f, false);
        }
        if (root)
            root->Show(false);
    }
    // Set only after Show, so that OnLayoutShown, if this first show reaches it, still finds
    // m_created false and leaves the game's panels alone.
    const bool shown = Show();
    m_created = true;
    return shown;
}

void OptionsPane::OnLayoutShown()
{
    // The pane host's factory shows each pane as it makes it: only a later
    // show is the player's.
    if (!m_created || !InGameRoot::Get())
        return;
    for (int32_t number : {1, 27, 3, 2, 5})
        ShowHostPane(false, number);
    // The order matters: the old failure goes, the values are read, then the controls are marked
    // from them. After a tab switch the values are the pending ones, after a Close those of the
    // options.
    TellNotSaved(std::string());
    LoadEdited();
    BuildTab();
}

// The layout is loaded by CreateLayout; a later show marks the controls again
// from the values read then.
void OptionsPane::BuildTab()
{
    MarkGroups();
    if (m_tab == kGraphics) {
        if (gbuiBasicControl* check = m_layout.GetControlById(kCursorCheckId)) {
            // Only the selected bit changes, and SetState is called only when that makes a
            // difference.
            const uint32_t state = m_edited[kUseWindowsCursor] != 0 ? (check->m_state | kSelectedBit)
                                                                     : (check->m_state & ~kSelectedBit);
            if (state != check->m_state)
                check->SetState(state, false);
        }
    }
    if (m_tab == kSound) {
        if (auto* bar = dynamic_cast<gbuiScrollbar*>(m_layout.GetControlById(kSoundBarId))) {
            // The range of 0 to 11 and the step of 1 come before the value, so that a level is
            // placed on the scale it belongs to.
            bar->SetRange(0.0f, 11.0f, true);
            bar->SetStepSize(1.0f);
            bar->SetForceValueToSteps(true, true);
            bar->SetThumbStyle(m_layout.FindStyleById(kSoundBarThumbStyle), 0.01875f, 0.033333335f);
            bar->SetThumbLength(0.01875f);
            bar->SetValue(static_cast<float>(m_edited[kSoundLevel]), true);
        }
    }
    TurnTabCaptions();
}

void OptionsPane::TurnTabCaptions()
{
    Matrix3x3 turn;
    turn.RotationAboutZ(kCaptionTurn);
    for (const auto& button : TabEntry(m_tab).buttons) {
        gbuiBasicControl* control = m_layout.GetControlById(button.first);
        if (!control)
            continue;
        NiPointer<gbuiString2D> text = control->GetTextDrawable();
        if (!text || !text->GetNode())
            continue;
        // The rotation is set, not added to, so running this again on each later show does not
        // turn the caption further. The update then carries the new rotation down from the
        // control's node.
        text->GetNode()->SetRotate(turn);
        if (NiPointer<NiNode> node = control->GetScreenNode())
            node->UpdateAtTime(0.0f, false);
    }
}

void OptionsPane::MarkGroups()
{
    for (const RadioGroup& group : RadioGroups()) {
        if (group.tab == m_tab)
            MarkGroup(group);
    }
}

// A value outside the group marks none of its controls.
void OptionsPane::MarkGroup(const RadioGroup& group)
{
    const int32_t value = m_edited[group.setting];
    for (int32_t i = 0; i < group.count; ++i) {
        gbuiBasicControl* control = m_layout.GetControlById(group.ids[static_cast<size_t>(i)]);
        if (!control)
            continue;
        // Clearing the others is what keeps the choice single. With autosave at 2, control 309 is
        // marked and 310, 308 and 304 are cleared.
        const uint32_t state = i == value ? (control->m_state | kSelectedBit) : (control->m_state & ~kSelectedBit);
        if (state != control->m_state)
            control->SetState(state, false);
    }
}

void OptionsPane::KeepPending()
{
    // The whole set is stored, not just this tab's part: m_edited also carries the edits made on
    // earlier tabs.
    Pending().values = m_edited;
    Pending().pending = true;
}

bool OptionsPane::Apply()
{
    KeepPending();
    std::string failure;
    if (GameOptions* options = Options()) {
        // An earlier change's failure (the sound bar's) is not this apply's.
        options->TakeSaveFailure();
        // All the settings are written, edited or not, from every tab at once.
        for (const auto& [setting, setter] : kApplyOrder)
            (options->*setter)(Pending().values[setting]);
        // Each setter saves the whole file: the last save's failure is told,
        // once for them all.
        failure = options->TakeSaveFailure();
    }
    // Cleared even when the file could not be written: the options hold the values by then, and
    // the next load reads them from there.
    Pending().pending = false;
    TellNotSaved(failure);
    return failure.empty();
}

std::string OptionsPane::GetNotSavedText() const
{
    std::string text;
    for (const auto& line : m_notSaved) {
        // One space stands for each line break, since TellNotSaved drops the spaces where it
        // breaks the text.
        if (!text.empty())
            text += ' ';
        text += line->GetText() ? line->GetText() : "";
    }
    return text;
}

void OptionsPane::TellNotSaved(const std::string& why)
{
    m_notSaved.clear();
    gbuiBasicControl* panel = m_layout.GetControlById(kRootPanelId);
    const gbuiBasicControl* title = m_layout.GetControlById(kTitleId);
    if (!panel)
        return;
    // The frame goes back to its own height before anything else, so a second failure in a row
    // grows it from there and not from the grown height.
    if (m_frameHeight > 0.0f) {
        panel->SetHeight(m_frameHeight);
        m_frameHeight = 0.0f;
    }
    if (why.empty())
        return;
    // Under the buttons, from the left of the first to the frame's margin,
    // broken at words into lines of the tab's caption style (which does not
    // wrap), each as wide as fits.
    constexpr float kLeft = 0.12f, kTop = 0.765f, kWidth = 0.56f;
    BasicControlStyle* style = title ? title->m_style : nullptr;
    const std::string text = kNotSaved + why + kNotSavedEnd;
    float y = kTop;
    size_t start = 0;
    while (start < text.size()) {
        gbuiStatic* line = AddPanelLine(m_notSaved, *panel, style, kNotSavedId, y, 0.0f, "");
        line->SetPosition(kLeft, y, false);
        // The line was made as wide as the panel; it needs its real width before TextFitsWidth
        // measures against it.
        line->SetWidth(kWidth);
        // The most words from `start` that fit; one word at least.
        size_t end = text.find(' ', start);
        // `end` is the last break known to fit and `next` the one on trial. From "Your options
        // were", `end` is 4 and "Your options" is tried; if it fits, `end` becomes 12 and "Your
        // options were" is tried; if that is too wide, the line ends at 12. When the rest of the
        // text fits, `end` becomes npos and the loop stops. A single word wider than the line is
        // kept whole.
        for (size_t next = end; end != std::string::npos; end = next) {
            next = text.find(' ', end + 1);
            line->SetText(text.substr(start, (next == std::string::npos ? text.size() : next) - start).c_str());
            if (!TextFitsWidth(*line))
                break;
        }
        if (end == std::string::npos)
            end = text.size();
        // Set again because the last text tried may have been the one that was too wide.
        line->SetText(text.substr(start, end - start).c_str());
        // As tall as its text from its inset, in the control's units: lines
        // one under the other as a caption's would be.
        float h = PanelTextHeight(*line);
        if (const NiPointer<gbuiString2D> drawn = line->GetTextDrawable()) {
            h += drawn->m_position.y;
            // Pixel text in a control sized in screen shares: 14 pixels of text and an inset of 4
            // on a screen 600 high make 18 / 600 = 0.03.
            if (!drawn->IsRelative() && (line->m_flags & GBUI_CTRL_SCALED))
                h /= gbuiScreenMetrics::Get()->height;
        }
        line->SetHeight(h);
        AttachPanelLine(*line, *panel, nullptr);
        y += h;
        // Skips the spaces at the break, so no line starts with one; nothing left but spaces ends
        // the text.
        start = text.find_first_not_of(' ', end);
        if (start == std::string::npos)
            break;
    }
    // The frame grows down round the lines, as far as the screen goes.
    constexpr float kMargin = 0.015f;
    // `room` is the share of the screen below the frame's top: with the top at pixel 60 of 600 it
    // is 0.9. A frame 0.8 high then grows to 0.845 for lines ending at 0.83, but stops at 0.9 for
    // lines ending at 0.95. It is never made smaller than it was.
    if (y + kMargin > panel->m_h) {
        float x = 0.0f, top = 0.0f, z = 0.0f;
        panel->GetScreenPosition(x, top, z);
        const float screenHeight = gbuiScreenMetrics::Get()->height;
        const float room = screenHeight > 0.0f ? 1.0f - top / screenHeight : 1.0f;
        m_frameHeight = panel->m_h;
        panel->SetHeight(std::max(panel->m_h, std::min(y + kMargin, room)));
    }
}

bool OptionsPane::Close()
{
    // Forgets the edits kept for a tab switch, so the options opened next start from the live
    // values.
    Pending().pending = false;
    // A pane of the game is shown again later: without the last failure.
    TellNotSaved(std::string());
    if (m_inGame) {
        InGameRoot* root = InGameRoot::Get();
        const GameData* game = GameData::GetCurrent();
        if (root && game)
            root->SwitchView(game->nView, true);
        ShowHostPane(false, PaneForTab(m_tab));
        return false;
    }
    if (GameServices* services = GetGameServices()) {
        auto* menu = new MainMenuScreen();
        // The screen is ours to delete only when it was not accepted; ShowCredits and SwitchTab
        // follow the same rule.
        if (!services->SetCurrentScreen(menu))
            delete menu;
    }
    return false;
}

bool OptionsPane::SwitchTab(int32_t tab)
{
    // Must come before the switch: the next pane reads the pending set when it is shown, the next
    // screen already in its constructor.
    KeepPending();
    if (m_inGame) {
        ShowHostPane(false, PaneForTab(m_tab));
        ShowHostPane(true, PaneForTab(tab));
        return false;
    }
    if (GameServices* services = GetGameServices()) {
        auto* screen = new OptionsScreen(false, tab);
        if (!services->SetCurrentScreen(screen))
            delete screen;
    }
    return false;
}

bool OptionsPane::ShowCredits()
{
    // The credits' Back reopens the options, which read what is kept here:
    // the choices not yet applied stay, as they do across a tab switch.
    KeepPending();
    if (m_inGame) {
        ShowHostPane(false, PaneForTab(m_tab));
        ShowHostPane(true, kCreditsPane);
        return false;
    }
    if (GameServices* services = GetGameServices()) {
        auto* credits = new CreditsScreen(false);
        if (!services->SetCurrentScreen(credits))
            delete credits;
    }
    return false;
}

bool OptionsPane::OnCommand(const gbuiEvent& event)
{
    GameServices* services = GetGameServices();
    if (event.m_code == 1 && services)
        services->PlaySoundKey(kOptionsClickSound);
    const int32_t id = event.m_controlId;
    for (const RadioGroup& group : RadioGroups()) {
        if (group.tab != m_tab)
            continue;
        for (int32_t i = 0; i < group.count; ++i) {
            if (group.ids[static_cast<size_t>(i)] == id) {
                // Only the edited copy changes here; the options get the value when Apply runs.
                m_edited[group.setting] = i;
                MarkGroup(group);
                return true;
            }
        }
    }
    const int32_t target = TabButtonTarget(m_tab, id);
    if (target >= 0)
        return SwitchTab(target);
    switch (m_tab) {
    case kGeneral:
        // A failed Apply returns true and leaves the tab open, so the lines telling the failure
        // can be read.
        if (id == kGeneralApply)
            return Apply() ? Close() : true;
        if (id == kGeneralClose)
            return Close();
        if (id == kCreditsId)
            return ShowCredits();
        break;
    case kGraphics:
        if (id == kCursorCheckId) {
            // The value follows the state the check box has now; it is not toggled here.
            if (gbuiBasicControl* check = m_layout.GetControlById(kCursorCheckId))
                m_edited[kUseWindowsCursor] = (check->m_state & kSelectedBit) != 0 ? 1 : 0;
            return true;
        }
        if (id == kGraphicsApply)
            return Apply() ? Close() : true;
        if (id == kGraphicsClose)
            return Close();
        break;
    case kSound:
        if (id == kSoundBarId) {
            if (auto* bar = dynamic_cast<gbuiProgressBar*>(m_layout.GetControlById(kSoundBarId))) {
                // The bar's value is cut to a whole level and, unlike the other settings, goes to
                // the options at once, before any Apply.
                m_edited[kSoundLevel] = static_cast<int32_t>(bar->GetValue());
                if (GameOptions* options = Options())
                    options->SetSoundLevel(m_edited[kSoundLevel]);
            }
            return true;
        }
        if (id == kSoundApply)
            return Apply() ? Close() : true;
        if (id == kSoundClose) {
            if (GameOptions* options = Options())
                options->SetSoundLevel(Pending().values[kSoundLevel]);
            return Close();
        }
        break;
    case kAlerts:
        if (id == kAlertsApply)
            return Apply() ? Close() : true;
        if (id == kAlertsClose)
            return Close();
        break;
    default: break;
    }
    return true;
}
