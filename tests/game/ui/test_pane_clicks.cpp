// Every control of the information panes, the target selector's
// descriptions and their pop-ups that answers a click, then the buttons of
// the policy display, the time-span pop-up, the tactic selector, the tactics
// queue (its rows' commands, pages and portraits among them), the boxes of
// the organisation screen and the city view, each clicked by pointer on the
// shipped Sample at 800 x 600, headless: the pointer moved to the middle of
// the control, pressed and released in one frame through the window's queue,
// and what it opens or sets checked in the pane host, the panes and the
// model. Last the city's buildings: the name under the pointer and the pane
// a click opens.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "AllianceCSIP.h"
#include "Building.h"
#include "CCity.h"
#include "CCityCamera.h"
#include "CCityTileBldg.h"
#include "Character.h"
#include "CharacterCSIP.h"
#include "CityCSIP.h"
#include "CityRegistry.h"
#include "CharacterPortrait.h"
#include "CityView.h"
#include "CTacticUnderConstruction.h"
#include "CulturalAttributePopup.h"
#include "GameData.h"
#include "gbuiBasicControl.h"
#include "gbuiButton.h"
#include "gbuiLib.h"
#include "gbuiPanel.h"
#include "gbuiScreenMetrics.h"
#include "gbuiScrollableListOfStrings.h"
#include "gbuiScrollableTreeControl.h"
#include "gbuiScrollbar.h"
#include "gbuiSimpleTreeControl.h"
#include "gbuiStatic.h"
#include "gbuiTreeItem.h"
#include "Group.h"
#include "GroupCSIP.h"
#include "HeadlessGame.h"
#include "InfoScreen.h"
#include "InfoScreenPopups.h"
#include "InGameMenu.h"
#include "InGameRoot.h"
#include "MainMenuScreen.h"
#include "NavPanel.h"
#include "OrgCharacterIcon.h"
#include "OrgScreen.h"
#include "Neighborhood.h"
#include "PaneHost.h"
#include "PolicyDisplay.h"
#include "PoliticalOrg.h"
#include "RegionCSIP.h"
#include "Scenario.h"
#include "ScenarioSelector.h"
#include "SupportLevelsDisplays.h"
#include "Tactic.h"
#include "TacticSelectorLayout.h"
#include "TacticsQueue.h"
#include "TargetDescriptionPanes.h"
#include "TargetSelectorLayout.h"
#include "TextFit.h"
#include "TooltipLayer.h"
#include "UiTestSupport.h"

// Named, not anonymous: a unity batch joins this file to the other
// in-game tests.
namespace pane_clicks {

using fakes::HeadlessGame;

// Drives a headless Sample game with pointer clicks and checks what each click changes in the pane
// host, the panes or the model. The largest test runs on the table from Cases(): a row names a
// subject, a pane, a control and the outcome, and the loop sets the pane up, clicks and waits for
// that outcome. The later tests mostly repeat this with tables of their own. Each test starts its
// own game with EnterSample, and the helpers reach it through InGameRoot and GameData, so they
// need that call to have succeeded. Between table cases the clock passes the double-click time.
constexpr int32_t kEstimatePane = 49;
constexpr int32_t kEstimateClose = 135;

// Goes from the main menu to the city view and gives false at the first step that fails. The chain
// of && keeps the order, as each click needs the screen the one before it led to. The root is
// tested for null before it is compared with the current screen, so a game still loading does not
// count as entered; the wait ends after 5000 frames.
bool EnterSample(HeadlessGame& game)
{
    if (!(game.Started() && game.Click(MainMenuPane::kNewGame) && game.Click(ScenarioSelectorPane::kStartId) &&
          ui_test::FramesUntil(game, 5000, [&] { return InGameRoot::Get() && game.Screen() == InGameRoot::Get(); })))
        return false;
    // The game gets some frames to show its opening pane before the button in that pane is
    // clicked.
    game.Frames(30);
    // The estimate the game opens on, closed by its button: the city view.
    GamePane* estimate = InGameRoot::Get()->GetPaneHost()->GetPaneByNumber(kEstimatePane);
    if (!estimate || !game.ClickControl(estimate->GetLayout().GetControlById(kEstimateClose)))
        return false;
    game.Frames(10);
    return true;
}

// Neither pointer is checked, so call this only once EnterSample has returned true. Nothing is
// cached: the root is read anew at each call, so the helper follows the game of the test that is
// running.
PaneHostScreen& Host() { return *InGameRoot::Get()->GetPaneHost(); }

// The next click a click of its own, not the second of a double click.
void PastDoubleClick(HeadlessGame& game) { game.Advance(gbuiLib::GetDoubleClickTime() + 0.05); }

// Null means either that the host has no such pane or that the pane's layout has no such id. Test
// the result before using it wherever a new id or pane is tried.
gbuiBasicControl* ControlOf(int32_t pane, int32_t id)
{
    GamePane* p = Host().GetPaneByNumber(pane);
    return p ? p->GetLayout().GetControlById(id) : nullptr;
}

// The middle of the control's box in client pixels.
void Middle(const gbuiBasicControl& control, int& x, int& y)
{
    float px = 0.0f, py = 0.0f, pz = 0.0f;
    control.GetScreenPosition(px, py, pz);
    const gbuiScreenMetrics* screen = gbuiScreenMetrics::Get();
    // A scaled control keeps its width and height as fractions of the screen, another one in
    // pixels, while the position is in pixels for both. A scaled width of 0.25 on a screen 800
    // wide is 200 pixels, so the middle lies 100 right of the left edge; for an unscaled control
    // the factor is 1 and the width is halved as it stands.
    const bool scaled = (control.m_flags & GBUI_CTRL_SCALED) != 0;
    x = static_cast<int>(px + control.m_w * (scaled ? screen->width : 1.0f) / 2.0f);
    y = static_cast<int>(py + control.m_h * (scaled ? screen->height : 1.0f) / 2.0f);
}

// Gives the name at the history's current place, or "" when the index is negative or past the end.
// It reads the history and not the panes, so it says nothing about whether that subject's pane is
// still visible; checks that care ask IsPaneShown as well.
std::string Current()
{
    const std::vector<std::string>& history = Host().GetHistory();
    const int32_t at = Host().GetHistoryIndex();
    return at >= 0 && static_cast<size_t>(at) < history.size() ? history[static_cast<size_t>(at)] : "";
}

// The name of the one target the tactic under construction holds, or "".
std::string TargetName()
{
    // The first target set wins, in the fixed order below, so the answer is the new target just
    // when no older one is left. A character left from an earlier case would hide a city set now,
    // which is why the targets are cleared before each case.
    const CTacticUnderConstruction& t = GameData::GetCurrent()->TacticUnderConstruction;
    if (t.targetCharacter)
        return t.targetCharacter->Name;
    if (t.targetGroup)
        return t.targetGroup->Name;
    if (t.targetAlliance)
        return t.targetAlliance->Name;
    if (t.targetBuilding)
        return t.targetBuilding->Name;
    if (t.targetRegion)
        return t.targetRegion->Name;
    if (t.targetNeighborhood)
        return t.targetNeighborhood->Name;
    if (t.targetCity)
        return t.targetCity->Name;
    return "";
}

// The pop-ups hidden before each case and looked through by AnyPopupShown. A pop-up that a new
// case can open belongs here too, or it would stay open into the next case and go unseen by the
// check for a disabled control.
constexpr int32_t kPopups[] = {CulturalAttributePopup::kPaneNumber, PolicyDisplay::kPaneNumber,
                               SupportLevelsDisplay::kPaneNumber, SupportLevelsDisplayOther::kPaneNumber,
                               PopupNotes::kPaneNumber, PopupInfoscreenMessage::kPaneNumber};

// Looks at the panes in kPopups and no others: the time-span pop-up and the tactic selector, for
// instance, do not count here.
bool AnyPopupShown()
{
    for (int32_t p : kPopups)
        if (Host().IsPaneShown(p))
            return true;
    return false;
}

// The value steers both halves of a case. Before the click, Back and Forward arrange the history
// and FirstRow moves the click from the list to its first row; after it, the switch picks the
// check. A value added here needs its own branch there, or its cases would pass with nothing
// checked.
enum class Opens {
    Named,     // the subject the control names
    FirstRow,  // the subject of the list's first row (the row clicked)
    Pane,      // the pop-up `pane`, with `heading` when given
    Nothing,   // no pop-up and no other subject (a disabled control)
    Closes,    // the clicked pane is hidden
    Targets,   // the subject becomes the tactic's target; the pane is hidden
    Back,      // the subject visited before
    Forward,   // the subject visited after, stepped back from
};

struct ClickCase {
    // Must be the exact name in the model: it is handed to ShowSubjectByName or looked up by
    // Describe, and compared with the history or, for Targets, with the target's name.
    const char* subject;
    int32_t pane;   // the pane of the subject
    // When set, this is the pane whose control is clicked and, for Closes, the one that must be
    // hidden afterwards; the subject's pane below it is opened first all the same.
    int32_t popup;  // clicked in this pop-up, shown over the pane (0: in the pane)
    int32_t control;
    Opens opens;
    // Read for Opens::Pane alone. The other outcomes are found in the history, the target or the
    // clicked pane, so their rows pass 0.
    int32_t opened;       // the pane that shows the result
    // Null skips the title check. When it is set, the opened pane is cast to SupportLevelsDisplay,
    // so it fits rows that open that pane and no other kind.
    const char* heading;  // of the support breakdown
    const char* what;
};

// Short names to keep the table readable. The loops that hide the information panes count from
// kCharacter up to kCity, so they rely on these pane numbers, and on the ones between being panes
// that may be hidden.
constexpr int32_t kCharacter = CharacterCSIP::kPaneNumber, kGroup = GroupCSIP::kPaneNumber,
                  kAlliance = AllianceCSIP::kPaneNumber, kFeature = MapFeatureCSIP::kPaneNumber,
                  kRegion = RegionCSIP::kPaneNumber, kNeighbourhood = NeighborhoodCSIP::kPaneNumber,
                  kCity = CityCSIP::kPaneNumber, kCultural = CulturalAttributePopup::kPaneNumber,
                  kPolicies = PolicyDisplay::kPaneNumber, kSupport = SupportLevelsDisplay::kPaneNumber,
                  kOtherSupport = SupportLevelsDisplayOther::kPaneNumber, kNotes = PopupNotes::kPaneNumber,
                  kMessage = PopupInfoscreenMessage::kPaneNumber;

// The frame every information pane shares: back, forward, close, target and
// notes, by the pane's ids.
struct FrameIds {
    const char* subject;
    int32_t pane, back, forward, close, target, notes;
};

// Described() tests a range and not four single values, so it relies on the building's number
// being the lowest of these, the alliance's the highest, and no unrelated pane lying between them.
constexpr int32_t kBuildingDescription = TargetBuildingDescriptionLayout::kPaneNumber,
                  kCharacterDescription = TargetCharacterDescriptionLayout::kPaneNumber,
                  kGroupDescription = TargetGroupDescriptionLayout::kPaneNumber,
                  kAllianceDescription = TargetAllianceDescriptionLayout::kPaneNumber;

// A pane of the target selector's description area.
bool Described(int32_t pane) { return pane >= kBuildingDescription && pane <= kAllianceDescription; }

// Returns the first entry with exactly that name, skipping null entries, or null when there is
// none. It fits the model's lists of buildings, characters, groups and alliances alike, since it
// needs no more of the type than a Name.
template <class T>
T* Named(const std::vector<T*>& list, const std::string& name)
{
    for (T* item : list)
        if (item && item->Name == name)
            return item;
    return nullptr;
}

// The description pane's subject, as the target selector sets it.
bool Describe(int32_t pane, const std::string& name)
{
    GameData* data = GameData::GetCurrent();
    GamePane* p = Host().GetPaneByNumber(pane);
    // The pane's own type decides which list the name is looked up in. A null pane fails each cast
    // and so ends in false. True means that the pane's kind was known; a name that is not in the
    // list leaves the subject null and gives true as well.
    if (auto* building = dynamic_cast<TargetBuildingDescriptionLayout*>(p))
        building->subject = Named(data->Buildings, name);
    else if (auto* character = dynamic_cast<TargetCharacterDescriptionLayout*>(p))
        character->subject = Named(data->Characters, name);
    else if (auto* group = dynamic_cast<TargetGroupDescriptionLayout*>(p))
        group->subject = Named(data->Groups, name);
    else if (auto* alliance = dynamic_cast<TargetAllianceDescriptionLayout*>(p))
        alliance->subject = Named(data->PoliticalOrgs, name);
    else
        return false;
    return true;
}

std::vector<ClickCase> Cases()
{
    // The rows written out here are the controls particular to a pane or pop-up; those of the
    // shared frame are added by the loop further down. No row counts on the one before it, since
    // the test shows the subject, hides the pop-ups and clears the target anew for each.
    std::vector<ClickCase> cases = {
        {"Mira Solvane", kCharacter, 0, CharacterCSIP::kGroupId, Opens::Named, 0, nullptr, "her group"},
        {"Mira Solvane", kCharacter, 0, CharacterCSIP::kAllianceId, Opens::Named, 0, nullptr, "her alliance"},
        {"Mira Solvane", kCharacter, 0, CharacterCSIP::kStatusId, Opens::Named, 0, nullptr, "where she is"},
        {"Mira Solvane", kCharacter, 0, CharacterCSIP::kRegimeSupportId, Opens::Pane, kSupport,
         "Support Breakdown: Regime", "her regime support"},
        {"Mira Solvane", kCharacter, 0, CharacterCSIP::kMovementSupportId, Opens::Pane, kSupport,
         "Support Breakdown: Movement", "her movement support"},
        {"Mira Solvane", kCharacter, 0, CharacterCSIP::kPolicyId, Opens::Pane, kPolicies, nullptr, "her policies"},
        {"Mira Solvane", kCharacter, 0, CharacterCSIP::kCulturalId, Opens::Pane, kCultural, nullptr,
         "her cultural attributes"},
        // Two alliances in the Sample: the other alliances' button is off.
        {"Mira Solvane", kCharacter, 0, CharacterCSIP::kOtherSupportId, Opens::Nothing, 0, nullptr,
         "other alliances, disabled"},

        {"Kestrian Democratic Forum", kGroup, 0, GroupCSIP::kLeaderId, Opens::Named, 0, nullptr, "its leader"},
        {"Kestrian Democratic Forum", kGroup, 0, GroupCSIP::kAllianceId, Opens::Named, 0, nullptr, "its alliance"},
        {"Kestrian Democratic Forum", kGroup, 0, GroupCSIP::kRegimeSupportId, Opens::Pane, kSupport,
         "Support Breakdown: Regime", "its regime support"},
        {"Kestrian Democratic Forum", kGroup, 0, GroupCSIP::kMovementSupportId, Opens::Pane, kSupport,
         "Support Breakdown: Movement", "its movement support"},
        {"Kestrian Democratic Forum", kGroup, 0, GroupCSIP::kPolicyId, Opens::Pane, kPolicies, nullptr,
         "its policies"},
        {"Kestrian Democratic Forum", kGroup, 0, GroupCSIP::kCulturalId, Opens::Pane, kCultural, nullptr,
         "its cultural attributes"},
        {"Kestrian Democratic Forum", kGroup, 0, GroupCSIP::kOtherSupportId, Opens::Nothing, 0, nullptr,
         "other alliances, disabled"},

        {"Free Kestria Alliance", kAlliance, 0, AllianceCSIP::kLeaderId, Opens::Named, 0, nullptr, "its leader"},
        {"Free Kestria Alliance", kAlliance, 0, AllianceCSIP::kMembersId, Opens::FirstRow, 0, nullptr,
         "its first member"},
        {"Free Kestria Alliance", kAlliance, 0, AllianceCSIP::kManifestoId, Opens::Pane, kPolicies, nullptr,
         "its manifesto"},
        {"Free Kestria Alliance", kAlliance, 0, AllianceCSIP::kStatusQuoId, Opens::Pane, kPolicies, nullptr,
         "the status quo"},

        {"Merchants' Exchange", kFeature, 0, MapFeatureCSIP::kLocationId, Opens::Named, 0, nullptr,
         "where it stands"},
        {"Merchants' Exchange", kFeature, 0, MapFeatureCSIP::kGroupsId, Opens::FirstRow, 0, nullptr,
         "the first group present"},

        {"Capital Province", kRegion, 0, CityCSIP::kListId, Opens::FirstRow, 0, nullptr, "its first city"},
        {"Capital Province", kRegion, 0, CityCSIP::kCulturalId, Opens::Pane, kCultural, nullptr,
         "its cultural attributes"},

        {"Vellamar", kCity, 0, CityCSIP::kPlaceId, Opens::Named, 0, nullptr, "its region"},
        {"Vellamar", kCity, 0, CityCSIP::kListId, Opens::FirstRow, 0, nullptr, "its first neighbourhood"},
        {"Vellamar", kCity, 0, CityCSIP::kCulturalId, Opens::Pane, kCultural, nullptr, "its cultural attributes"},

        {"Old Quarter", kNeighbourhood, 0, CityCSIP::kPlaceId, Opens::Named, 0, nullptr, "its city"},
        {"Old Quarter", kNeighbourhood, 0, CityCSIP::kListId, Opens::FirstRow, 0, nullptr, "its first building"},
        {"Old Quarter", kNeighbourhood, 0, CityCSIP::kCulturalId, Opens::Pane, kCultural, nullptr,
         "its cultural attributes"},

        // The target selector's descriptions of the highlighted target.
        {"Merchants' Exchange", kBuildingDescription, 0, TargetBuildingDescriptionLayout::kGroupsId, Opens::FirstRow,
         0, nullptr, "the first group present"},
        {"Mira Solvane", kCharacterDescription, 0, TargetCharacterDescriptionLayout::kNameId, Opens::Named, 0,
         nullptr, "her name"},
        {"Mira Solvane", kCharacterDescription, 0, TargetCharacterDescriptionLayout::kAllianceId, Opens::Named, 0,
         nullptr, "her alliance"},
        {"Mira Solvane", kCharacterDescription, 0, TargetCharacterDescriptionLayout::kGroupId, Opens::Named, 0,
         nullptr, "her group"},
        {"Kestrian Democratic Forum", kGroupDescription, 0, TargetGroupDescriptionLayout::kNameId, Opens::Named, 0,
         nullptr, "its name"},
        {"Kestrian Democratic Forum", kGroupDescription, 0, TargetGroupDescriptionLayout::kLeaderId, Opens::Named, 0,
         nullptr, "its leader"},
        {"Kestrian Democratic Forum", kGroupDescription, 0, TargetGroupDescriptionLayout::kBuildingId, Opens::Named,
         0, nullptr, "its building"},
        {"Kestrian Democratic Forum", kGroupDescription, 0, TargetGroupDescriptionLayout::kRegimeSupportId,
         Opens::Pane, kSupport, "Support Breakdown: Regime", "its regime support"},
        {"Kestrian Democratic Forum", kGroupDescription, 0, TargetGroupDescriptionLayout::kMovementSupportId,
         Opens::Pane, kSupport, "Support Breakdown: Movement", "its movement support"},
        {"Kestrian Democratic Forum", kGroupDescription, 0, TargetGroupDescriptionLayout::kOtherAlliancesId,
         Opens::Nothing, 0, nullptr, "other alliances, disabled"},
        {"Free Kestria Alliance", kAllianceDescription, 0, TargetAllianceDescriptionLayout::kNameId, Opens::Named, 0,
         nullptr, "its name"},
        {"Free Kestria Alliance", kAllianceDescription, 0, TargetAllianceDescriptionLayout::kLeaderId, Opens::Named,
         0, nullptr, "its leader"},
        {"Free Kestria Alliance", kAllianceDescription, 0, TargetAllianceDescriptionLayout::kMembersId,
         Opens::FirstRow, 0, nullptr, "its first member"},

        // The pop-ups' own buttons.
        {"Kestrian Democratic Forum", kGroup, kCultural, CulturalAttributePopup::kCloseId, Opens::Closes, 0, nullptr,
         "the cultural attributes' Close"},
        {"Kestrian Democratic Forum", kGroup, kSupport, SupportLevelsDisplay::kCloseId, Opens::Closes, 0, nullptr,
         "the support breakdown's Close"},
        {"Kestrian Democratic Forum", kGroup, kOtherSupport, SupportLevelsDisplayOther::kCloseId, Opens::Closes, 0,
         nullptr, "the other alliances' Close"},
        {"Kestrian Democratic Forum", kGroup, kPolicies, PolicyDisplay::kCloseId, Opens::Closes, 0, nullptr,
         "the policies' Close"},
        {"Kestrian Democratic Forum", kGroup, kNotes, PopupNotes::kCancelId, Opens::Closes, 0, nullptr,
         "the notes' Cancel"},
        {"Kestrian Democratic Forum", kGroup, kNotes, PopupNotes::kOkId, Opens::Closes, 0, nullptr, "the notes' OK"},
        {"Kestrian Democratic Forum", kGroup, kMessage, PopupInfoscreenMessage::kMemoCloseId, Opens::Closes, 0,
         nullptr, "the message's Close"},
        {"Kestrian Democratic Forum", kGroup, kMessage, PopupInfoscreenMessage::kCloseId, Opens::Closes, 0, nullptr,
         "the message's X"},
    };
    // The region, city and neighbourhood panes have pane numbers of their own but share the
    // CityCSIP control ids, so their three rows differ in subject and pane alone.
    const FrameIds frames[] = {
        {"Mira Solvane", kCharacter, CharacterCSIP::kBackId, CharacterCSIP::kForwardId, CharacterCSIP::kCloseId,
         CharacterCSIP::kTargetId, CharacterCSIP::kNotesId},
        {"Kestrian Democratic Forum", kGroup, GroupCSIP::kBackId, GroupCSIP::kForwardId, GroupCSIP::kCloseId,
         GroupCSIP::kTargetId, GroupCSIP::kNotesId},
        {"Free Kestria Alliance", kAlliance, AllianceCSIP::kBackId, AllianceCSIP::kForwardId, AllianceCSIP::kCloseId,
         AllianceCSIP::kTargetId, AllianceCSIP::kNotesId},
        {"Merchants' Exchange", kFeature, MapFeatureCSIP::kBackId, MapFeatureCSIP::kForwardId,
         MapFeatureCSIP::kCloseId, MapFeatureCSIP::kTargetId, MapFeatureCSIP::kNotesId},
        {"Capital Province", kRegion, CityCSIP::kBackId, CityCSIP::kForwardId, CityCSIP::kCloseId,
         CityCSIP::kTargetId, CityCSIP::kNotesId},
        {"Vellamar", kCity, CityCSIP::kBackId, CityCSIP::kForwardId, CityCSIP::kCloseId, CityCSIP::kTargetId,
         CityCSIP::kNotesId},
        {"Old Quarter", kNeighbourhood, CityCSIP::kBackId, CityCSIP::kForwardId, CityCSIP::kCloseId,
         CityCSIP::kTargetId, CityCSIP::kNotesId},
    };
    // Seven panes with five controls each give 35 more cases. Their popup is 0, so the click lands
    // in the information pane itself, and Notes is the one among them that names a pane to be
    // opened.
    for (const FrameIds& f : frames) {
        cases.push_back({f.subject, f.pane, 0, f.back, Opens::Back, 0, nullptr, "Back"});
        cases.push_back({f.subject, f.pane, 0, f.forward, Opens::Forward, 0, nullptr, "Forward"});
        cases.push_back({f.subject, f.pane, 0, f.close, Opens::Closes, 0, nullptr, "Close"});
        cases.push_back({f.subject, f.pane, 0, f.target, Opens::Targets, 0, nullptr, "Target"});
        cases.push_back({f.subject, f.pane, 0, f.notes, Opens::Pane, kNotes, nullptr, "Notes"});
    }
    return cases;
}

// Another subject to step back to or forward to.
const char* Elsewhere(const std::string& subject) { return subject == "Vellamar" ? "Old Quarter" : "Vellamar"; }

// Every click a pane's controls are given reaches its control and opens
// what it names.
TEST(PaneClicks, EveryControlOfEveryInformationPaneAnswersItsClick)
{
    HeadlessGame::Options options;
    options.settings = fakes::WindowedSettings() + "SkipSplashScreen = 1\n";
    HeadlessGame game(options);
    ASSERT_TRUE(EnterSample(game));
    GameData* data = GameData::GetCurrent();
    ASSERT_NE(data, nullptr);

    // One game serves the whole table, so each pass first undoes what the last one may have left:
    // pop-ups, targets and the subject visited.
    for (const ClickCase& c : Cases()) {
        SCOPED_TRACE(std::string(c.subject) + ": " + c.what);
        // Past the double-click time: each case's click is a click of its own.
        PastDoubleClick(game);
        // A pop-up still open from the last case would meet a Pane check before the click was
        // made, and would fail the check that a disabled control opens nothing.
        for (int32_t p : kPopups)
            Host().ShowPane(false, p);
        // TargetName reports the first target it finds, so one left by an earlier Targets case
        // could be taken for the result of this one.
        data->TacticUnderConstruction.ClearTargets();
        const std::string elsewhere = Elsewhere(c.subject);
        if (Described(c.pane)) {
            // Inside the target selector, over no information pane, another
            // subject the last visited.
            Host().ShowSubjectByName(elsewhere);
            // Hiding the panes leaves the history as it is. That another subject is current
            // matters when the description's own name is clicked: had the subject been visited
            // already, the check on Current() would hold without the click.
            for (int32_t p = kCharacter; p <= kCity; ++p)
                Host().ShowPane(false, p);
            // The subject is set while the description is not yet shown again, so it is in place
            // when the pane opens. The selector is shown first and the description after it.
            ASSERT_TRUE(Describe(c.pane, c.subject));
            Host().ShowPane(true, TargetSelectorLayout::kPaneNumber);
            Host().ShowPane(true, c.pane);
        } else {
            // For Back the history must hold the other subject just before this one: for Mira
            // Solvane it ends in "Vellamar", "Mira Solvane", and one step back gives "Vellamar".
            if (c.opens == Opens::Back)
                Host().ShowSubjectByName(elsewhere);
            Host().ShowSubjectByName(c.subject);
            // For Forward the other subject is visited after this one and then stepped back from.
            // The history ends in "Mira Solvane", "Vellamar" with the index on the first of the
            // two, so a step forward has somewhere to go.
            if (c.opens == Opens::Forward) {
                Host().ShowSubjectByName(elsewhere);
                Host().HistoryBack();
            }
            // Whichever way the history was arranged, the case must start on its own subject;
            // without this a wrong start could look like a wrong answer to the click.
            ASSERT_EQ(Current(), c.subject);
        }
        if (c.popup)
            Host().ShowPane(true, c.popup);
        game.Frames(5);
        ASSERT_TRUE(Host().IsPaneShown(c.pane));
        // Kept for the disabled controls, whose click must leave the current subject as it was.
        const std::string before = Current();

        const int32_t clicked = c.popup ? c.popup : c.pane;
        gbuiBasicControl* control = ControlOf(clicked, c.control);
        ASSERT_NE(control, nullptr);
        // A list is clicked on its first row.
        std::string row;
        // The row's text is copied before the click, as the pane may show another subject's list
        // afterwards. The control is then swapped for the row's own item, so that the middle
        // worked out below is the middle of the row and not of the whole list.
        if (c.opens == Opens::FirstRow) {
            auto* list = dynamic_cast<gbuiScrollableListOfStrings*>(control);
            ASSERT_NE(list, nullptr);
            ASSERT_GT(list->GetStringCount(), 0);
            row = list->GetString(0);
            control = list->GetItem(0);
        }
        // A name cut to its room opens the subject it names whole.
        const std::string named = WholeText(*control);
        // The point is taken after the frames above have run, from the control's place as it is
        // now on the screen.
        int x = 0, y = 0;
        Middle(*control, x, y);
        game.ClickAt(x, y);

        switch (c.opens) {
        case Opens::Named:
            // These words stand where the subject has no such leader, group or place, and the
            // click would have nothing to open. They are ruled out first, so that a change in the
            // Sample's data shows up as that and not as a dead control.
            ASSERT_NE(named, "None");
            ASSERT_NE(named, "Unknown");
            EXPECT_TRUE(ui_test::FramesUntil(game, 60, [&] { return Current() == named; })) << Current();
            break;
        case Opens::FirstRow:
            EXPECT_TRUE(ui_test::FramesUntil(game, 60, [&] { return Current() == row; })) << Current();
            break;
        case Opens::Pane:
            EXPECT_TRUE(ui_test::FramesUntil(game, 60, [&] { return Host().IsPaneShown(c.opened); }));
            // The regime's and the movement's support open the same pane number, so the pane being
            // shown does not tell which breakdown it holds; its title does.
            if (c.heading) {
                auto* support = dynamic_cast<SupportLevelsDisplay*>(Host().GetPaneByNumber(c.opened));
                ASSERT_NE(support, nullptr);
                EXPECT_EQ(support->title, c.heading);
            }
            break;
        case Opens::Nothing:
            // That nothing happens cannot be waited for, so a fixed 30 frames go by to give a
            // wrong reaction time to appear before the three checks.
            game.Frames(30);
            EXPECT_FALSE(AnyPopupShown());
            EXPECT_EQ(Current(), before);
            EXPECT_TRUE(Host().IsPaneShown(c.pane));
            break;
        case Opens::Closes:
            EXPECT_TRUE(ui_test::FramesUntil(game, 60, [&] { return !Host().IsPaneShown(clicked); }));
            break;
        case Opens::Targets:
            // The target is waited for first and the pane looked at once, right after: by the time
            // the target is set the pane must be hidden already.
            EXPECT_TRUE(ui_test::FramesUntil(game, 60, [&] { return TargetName() == c.subject; })) << TargetName();
            EXPECT_FALSE(Host().IsPaneShown(c.pane));
            break;
        // Both share one check, because the setup placed the same other subject behind the current
        // one for Back and ahead of it for Forward.
        case Opens::Back:
        case Opens::Forward:
            EXPECT_TRUE(ui_test::FramesUntil(game, 60, [&] { return Current() == elsewhere; })) << Current();
            break;
        }
        // The start of a pass hides the pop-ups in kPopups and not the target selector, so the
        // selector and its description are put away here, before they can lie over the pane of the
        // next case.
        if (Described(c.pane)) {
            Host().ShowPane(false, c.pane);
            Host().ShowPane(false, TargetSelectorLayout::kPaneNumber);
        }
    }
    data->TacticUnderConstruction.ClearTargets();
}

// The place is read at the moment of the call, so let the control be shown and laid out by some
// frames first. Like the other pointer helpers it only sends the click; the caller waits for the
// effect.
void ClickMiddle(HeadlessGame& game, const gbuiBasicControl& control)
{
    int x = 0, y = 0;
    Middle(control, x, y);
    game.ClickAt(x, y);
}

// The information screen's time-span pop-up: each span sets the chart's
// window and closes it, Cancel closes it and keeps the window.
TEST(PaneClicks, EveryButtonOfTheTimeSpanPopupAnswersItsClick)
{
    HeadlessGame::Options options;
    options.settings = fakes::WindowedSettings() + "SkipSplashScreen = 1\n";
    HeadlessGame game(options);
    ASSERT_TRUE(EnterSample(game));
    InGameRoot::Get()->SwitchView(InfoScreenView::kViewIndex, true);
    // The view and its pane may take some frames to exist, so both are waited for; the pointer
    // taken on the next line is good only after that.
    ASSERT_TRUE(ui_test::FramesUntil(game, 100, [&] { return InfoScreenView::Get() && InfoScreenView::Get()->pane; }));
    InfoScreenView* view = InfoScreenView::Get();
    // The span set before the click differs from the one expected, or a button that did nothing
    // would pass: four weeks starts from 364 and the others from 28. Cancel is the exception, 180
    // before and after, since it must change nothing. 28 is 4 times 7, 364 is 52 times 7 and 1825
    // is 5 times 365.
    const struct {
        int32_t control, from, to;
    } cases[] = {
        {PopupInfoScreenTime::kFourWeeksId, 364, 28},  {PopupInfoScreenTime::kHalfYearId, 28, 180},
        {PopupInfoScreenTime::kYearId, 28, 364},       {PopupInfoScreenTime::kFiveYearsId, 28, 1825},
        {PopupInfoScreenTime::kCancelId, 180, 180},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.control);
        PastDoubleClick(game);
        // Set before the pop-up opens, so that the click on its button is the last thing that can
        // change the span.
        view->SetTimeSpan(c.from);
        Host().ShowPane(true, PopupInfoScreenTime::kPaneNumber);
        game.Frames(5);
        gbuiBasicControl* button = ControlOf(PopupInfoScreenTime::kPaneNumber, c.control);
        ASSERT_NE(button, nullptr);
        ClickMiddle(game, *button);
        EXPECT_TRUE(ui_test::FramesUntil(game, 60, [&] { return !Host().IsPaneShown(PopupInfoScreenTime::kPaneNumber); }));
        // Looked at once, with no wait of its own: the span must be set by the time the pop-up is
        // hidden.
        EXPECT_EQ(view->settings.spanDays, c.to);
    }
}

// The city view's overlay buttons and building-labels box.
TEST(PaneClicks, TheCityViewsButtonsAnswerTheirClicks)
{
    HeadlessGame::Options options;
    options.settings = fakes::WindowedSettings() + "SkipSplashScreen = 1\n";
    HeadlessGame game(options);
    ASSERT_TRUE(EnterSample(game));
    GameView* view = InGameRoot::Get()->GetViewAt(InGameRoot::kCityView);
    auto* city = view ? dynamic_cast<CityView*>(view->GetPane(1)) : nullptr;
    ASSERT_NE(city, nullptr);
    // The starting state is pinned down first: no overlay, which is -1 for both kinds, and the
    // labels showing. If an overlay were on already, its check below would hold before its button
    // was clicked.
    ASSERT_EQ(city->GetSupportIndex(), -1);
    ASSERT_EQ(city->GetDemographicKind(), -1);
    ASSERT_FALSE(city->AreBuildingLabelsHidden());
    // The order counts for the last two rows. They click the same box twice, and the second
    // expects the labels back because the first turned them off.
    const struct {
        int32_t control;
        // A lambda that captures nothing converts to a plain function pointer, so the table can
        // hold the check; the city view is passed in when it is called.
        bool (*reached)(const CityView&);
        const char* what;
    } cases[] = {
        {CityView::kSupportId, [](const CityView& v) { return v.GetSupportIndex() >= 0; }, "a support overlay"},
        {CityView::kDemographicId, [](const CityView& v) { return v.GetDemographicKind() >= 0; },
         "a demographic overlay"},
        {CityView::kLabelsBoxId, [](const CityView& v) { return v.AreBuildingLabelsHidden(); }, "the labels off"},
        {CityView::kLabelsBoxId, [](const CityView& v) { return !v.AreBuildingLabelsHidden(); }, "the labels on"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Needed above all between the two clicks on the labels box, which would otherwise fall
        // within one double click.
        PastDoubleClick(game);
        gbuiBasicControl* control = city->GetLayout().GetControlById(c.control);
        ASSERT_NE(control, nullptr);
        ClickMiddle(game, *control);
        EXPECT_TRUE(ui_test::FramesUntil(game, 60, [&] { return c.reached(*city); }));
    }
}

// The tactic selector without an actor, on a tactic whose days the player
// sets: each button clicked by pointer steps its days or takes or drops the
// choice; a kind in the tree shows its description.
TEST(PaneClicks, EveryButtonOfTheTacticSelectorAnswersItsClick)
{
    HeadlessGame::Options options;
    options.settings = fakes::WindowedSettings() + "SkipSplashScreen = 1\n";
    HeadlessGame game(options);
    ASSERT_TRUE(EnterSample(game));
    GameData* data = GameData::GetCurrent();
    CTacticUnderConstruction& record = data->TacticUnderConstruction;
    // A cast to a reference throws when the pane is of another type, so from here on the selector
    // can be used without a null check.
    auto& selector =
        dynamic_cast<TacticSelectorLayout&>(*Host().GetPaneByNumber(TacticSelectorLayout::kPaneNumber));
    // Chooses a tactic in the tree by its name without the pointer, as setup for the buttons under
    // test. An assertion that fails inside the lambda leaves the lambda and not the test; the
    // check on the selector's prototype after the call is what then stops the test.
    auto choose = [&](const std::string& name) {
        gbuiSimpleTreeControl* tree = selector.GetTree()->GetInternalTree();
        gbuiTreeItem* found = nullptr;
        tree->ForEachItem([&](gbuiTreeItem* item) {
            // Each item loses its selected flag during the walk, the wanted one included, and that
            // one gets it back afterwards. So exactly one item ends up selected, the first with
            // the name if several have it.
            item->m_state &= ~GBUI_STATE_SELECTED;
            if (!found && item->GetText() && name == item->GetText())
                found = item;
        });
        ASSERT_NE(found, nullptr) << name;
        found->SetState(found->m_state | GBUI_STATE_SELECTED, true);
        // No click was made, so the pane is handed the tree's event directly; changing the item's
        // state alone is not relied on to make the pane take up the tactic.
        gbuiEvent event;
        event.m_code = 25;
        event.m_controlId = TacticSelectorLayout::kTreeId;
        selector.OnCommand(event);
    };
    // The first tactic listed for the movement whose preparation and
    // execution days both move, without options (OK takes it at once).
    const Tactic* adjustable = nullptr;
    for (const Tactic* t : data->TacticPrototypes)
        if (!adjustable && t->bPlayerUsable && t->bAllowedInThisScenario && t->MethodClass >= 1 && t->MethodClass <= 5 &&
            t->bPrepDaysAdjustable && t->bExecDaysAdjustable && t->Options.empty())
            adjustable = t;
    ASSERT_NE(adjustable, nullptr);
    // The tactic above was picked for the movement's side, so the test makes sure that the active
    // alliance is not the government before it looks for that tactic in the tree.
    ASSERT_FALSE(data->ActiveAlliance->IsGovernment);
    using Days = int32_t (*)(const TacticSelectorLayout&);
    // Each of these reads one of the selector's day counts. As plain functions of the pane they
    // can stand in the table twice over, once for the value to watch and once for the value to
    // expect.
    const Days delay = [](const TacticSelectorLayout& s) { return s.delayDays; };
    const Days prep = [](const TacticSelectorLayout& s) { return s.prepDays; };
    const Days exec = [](const TacticSelectorLayout& s) { return s.execDays; };
    // The days a step gives: within the tactic's limits and never below
    // the least (0, or 1 for the execution); days the tactic fixes stay.
    const Days prepUp = [](const TacticSelectorLayout& s) {
        // Worked out with the tactic's own clamp and not with fixed numbers, so the test holds for
        // whichever tactic is found. From 1 day the step up asks for 2; if the tactic allows no
        // more than 1, the expected value stays 1.
        return s.prototype->bPrepDaysAdjustable ? s.prototype->ClampPrepDaysLimit(s.prepDays + 1) : s.prepDays;
    };
    const Days prepDown = [](const TacticSelectorLayout& s) {
        // The floor comes before the clamp: from 1 day the step gives max(0, 0) = 0, which the
        // tactic's own limits may still raise.
        return s.prototype->bPrepDaysAdjustable ? s.prototype->ClampPrepDaysLimit(std::max(s.prepDays - 1, 0))
                                                : s.prepDays;
    };
    const Days execUp = [](const TacticSelectorLayout& s) {
        return s.prototype->bExecDaysAdjustable ? s.prototype->ClampExecDaysLimit(s.execDays + 1) : s.execDays;
    };
    const Days execDown = [](const TacticSelectorLayout& s) {
        // Same shape with a floor of 1: from the 2 days set below, max(1, 1) = 1 goes into the
        // clamp.
        return s.prototype->bExecDaysAdjustable ? s.prototype->ClampExecDaysLimit(std::max(s.execDays - 1, 1))
                                                : s.execDays;
    };
    const struct {
        int32_t control;
        Days days;    // the days the button steps (null: none)
        Days wanted;  // what they become
        const char* what;
    } cases[] = {
        {TacticSelectorLayout::kDelayPlusId, delay, [](const TacticSelectorLayout& s) { return s.delayDays + 1; },
         "a day more to wait"},
        {TacticSelectorLayout::kDelayMinusId, delay, [](const TacticSelectorLayout& s) { return s.delayDays - 1; },
         "a day less to wait"},
        {TacticSelectorLayout::kPrepPlusId, prep, prepUp, "a day more to prepare"},
        {TacticSelectorLayout::kPrepMinusId, prep, prepDown, "a day less to prepare"},
        {TacticSelectorLayout::kExecPlusId, exec, execUp, "a day more to execute"},
        {TacticSelectorLayout::kExecMinusId, exec, execDown, "a day less to execute"},
        {TacticSelectorLayout::kCloseId, nullptr, nullptr, "Cancel"},
        {TacticSelectorLayout::kOkId, nullptr, nullptr, "OK"},
    };
    // The two delay rows have no clamp: from 2 days they expect 3 and 1. Cancel and OK name no
    // days, and that is how the checks below tell them from the step buttons.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PastDoubleClick(game);
        // The record is reset while the pane is hidden, so that the selector opens on an empty
        // choice and not on the tactic or days of the case before.
        Host().ShowPane(false, TacticSelectorLayout::kPaneNumber);
        record.Reset();
        ASSERT_TRUE(Host().ShowPane(true, TacticSelectorLayout::kPaneNumber));
        choose(adjustable->DisplayName);
        // Confirms that the choice reached the pane; the functions for the expected days read
        // their limits through this prototype.
        ASSERT_EQ(selector.prototype, adjustable);
        // Room to step down from.
        selector.delayDays = 2;
        selector.prepDays = 1;
        selector.execDays = 2;
        // The days were written straight into the fields, past the pane's own buttons, so the pane
        // brings its estimates in line with them before it is drawn and clicked.
        selector.UpdateEstimates();
        game.Frames(5);
        // Worked out before the click, because these functions read the very days that the click
        // changes. Called afterwards they would give a value one step further on.
        const int32_t wanted = c.wanted ? c.wanted(selector) : 0;
        gbuiBasicControl* button = selector.GetLayout().GetControlById(c.control);
        ASSERT_NE(button, nullptr);
        ClickMiddle(game, *button);
        // A step button must change its days and leave the selector open; the other two must close
        // it.
        if (c.days) {
            EXPECT_TRUE(ui_test::FramesUntil(game, 60, [&] { return c.days(selector) == wanted; }))
                << c.days(selector) << " for " << wanted;
            EXPECT_TRUE(Host().IsPaneShown(TacticSelectorLayout::kPaneNumber));
        } else {
            EXPECT_TRUE(ui_test::FramesUntil(game, 60, [&] { return !Host().IsPaneShown(TacticSelectorLayout::kPaneNumber); }));
            // OK and Cancel both close the pane, so the record tells them apart: after OK it names
            // the chosen tactic, and after Cancel it must still read "None" although a tactic was
            // selected in the pane.
            EXPECT_EQ(record.selectedTactic, c.control == TacticSelectorLayout::kOkId ? adjustable->DisplayName : "None");
        }
    }

    // A kind clicked in the tree: its description.
    PastDoubleClick(game);
    ASSERT_TRUE(Host().ShowPane(true, TacticSelectorLayout::kPaneNumber));
    game.Frames(5);
    gbuiTreeItem* deny = nullptr;
    // The first item with this text is taken; items without a text are passed over before a string
    // is built from it.
    selector.GetTree()->GetInternalTree()->ForEachItem([&](gbuiTreeItem* item) {
        if (!deny && item->GetText() && std::string(item->GetText()) == "Deny")
            deny = item;
    });
    ASSERT_NE(deny, nullptr);
    // Unlike choose(), this is a real click on the tree item, so it covers the way from the
    // pointer through the tree to the description.
    ClickMiddle(game, *deny);
    gbuiBasicControl* description = selector.GetLayout().GetControlById(TacticSelectorLayout::kDescriptionId);
    EXPECT_TRUE(ui_test::FramesUntil(game, 60, [&] {
        // rfind with position 0 can match at the very start and nowhere else, so this tests how
        // the text begins and leaves the rest of the description free.
        return description->GetText() && std::string(description->GetText()).rfind("\"Deny\" tactics", 0) == 0;
    }));
    Host().ShowPane(false, TacticSelectorLayout::kPaneNumber);
    record.Reset();
}

// The tactics queue's sort, filter and list buttons, each clicked by
// pointer: the display state they set.
TEST(PaneClicks, TheTacticsQueuesButtonsAnswerTheirClicks)
{
    HeadlessGame::Options options;
    options.settings = fakes::WindowedSettings() + "SkipSplashScreen = 1\n";
    HeadlessGame game(options);
    ASSERT_TRUE(EnterSample(game));
    ASSERT_TRUE(game.ClickControl(ControlOf(NavPanel::kPaneNumber, NavPanel::kTacticsQueueId)));
    // GetShown() gives null until the queue is on the screen, so the reference below is taken only
    // after this wait.
    ASSERT_TRUE(ui_test::FramesUntil(game, 60, [] { return TacticsQueue::GetShown() != nullptr; }));
    TacticsQueue& queue = *TacticsQueue::GetShown();
    const TacticsQueueView& view = *queue.GetView();
    const GameData* data = GameData::GetCurrent();
    // True when each character's flag equals the argument. shown(false) therefore means that none
    // is listed, which is stronger than not all being listed; null entries do not count either
    // way.
    auto shown = [data](bool all) {
        for (const Character* c : data->Characters)
            if (c && c->ShowInTacticsQueue != all)
                return false;
        return true;
    };
    // after[i] is the state wanted once cases[i] has been clicked, so the two tables must be
    // changed together. The state carries over from row to row: Completed goes on, then Ongoing
    // off, then each is clicked back, and Clear List comes before Show All.
    const std::function<bool()> after[] = {
        [&] { return view.m_sortKind == 0; },
        [&] { return view.m_sortKind == 2; },
        [&] { return view.m_sortKind == 3; },
        [&] { return view.m_sortKind == 4; },
        [&] { return view.m_sortKind == 1; },
        [&] { return view.m_showCompleted; },
        [&] { return !view.m_showOngoing; },
        [&] { return !view.m_showCompleted; },
        [&] { return view.m_showOngoing; },
        [&] { return shown(false); },
        [&] { return shown(true); },
    };
    const struct {
        int32_t control;
        const char* what;
    } cases[] = {
        {TacticsQueue::kSortNameId, "sort by tactic"},
        {TacticsQueue::kSortCoordinatorId, "sort by coordinator"},
        {TacticsQueue::kSortMoneyId, "sort by money"},
        {TacticsQueue::kSortManpowerId, "sort by people"},
        {TacticsQueue::kSortDayId, "sort by date"},
        {TacticsQueue::kCompletedId, "completed on"},
        {TacticsQueue::kOngoingId, "ongoing off"},
        {TacticsQueue::kCompletedId, "completed off"},
        {TacticsQueue::kOngoingId, "ongoing on"},
        {TacticsQueue::kClearListId, "Clear List"},
        {TacticsQueue::kShowAllId, "Show All"},
    };
    // Catches a row added to one table and not the other; it cannot catch two tables in different
    // orders.
    static_assert(std::size(cases) == std::size(after));
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].what);
        PastDoubleClick(game);
        gbuiBasicControl* control = queue.GetLayout().GetControlById(cases[i].control);
        ASSERT_NE(control, nullptr);
        ClickMiddle(game, *control);
        EXPECT_TRUE(ui_test::FramesUntil(game, 60, after[i]));
    }
}

// The organisation screen's boxes, each clicked by pointer in its middle:
// a character's icon opens the character, whether the leader's, a member's
// or a stray's (allied to the column's organisation while the group is
// not); a group's box or its icon the group; a column's box its
// organisation, the last column's nothing.
TEST(PaneClicks, EveryBoxOfTheOrganisationScreenOpensItsSubject)
{
    HeadlessGame::Options options;
    options.settings = fakes::WindowedSettings() + "SkipSplashScreen = 1\n";
    HeadlessGame game(options);
    ASSERT_TRUE(EnterSample(game));
    InGameRoot::Get()->SwitchView(OrgScreenView::kViewIndex, true);
    ASSERT_TRUE(ui_test::FramesUntil(game, 100, [] { return OrgScreenView::Get() && OrgScreenView::Get()->pane; }));
    LayoutOrgScreen& screen = *OrgScreenView::Get()->pane;
    GameData* data = GameData::GetCurrent();
    const auto& columns = screen.GetAllianceBoxes();
    // A column's place in the list is also its organisation's place in PoliticalOrgs. With two
    // organisations, columns 0 and 1 give them and the last column, at index 2, gives null. A
    // control that is not a column gets the index past the end and so null as well.
    auto columnOrg = [&](const gbuiBasicControl* box) -> const PoliticalOrg* {
        const auto at = std::find(columns.begin(), columns.end(), box);
        const size_t c = static_cast<size_t>(at - columns.begin());
        return c < data->PoliticalOrgs.size() ? data->PoliticalOrgs[c] : nullptr;
    };
    struct Case {
        const gbuiBasicControl* control;
        std::string opens;  // "" for nothing
        std::string what;
    };
    std::vector<Case> cases;
    const OrgCharacterIcon *leader = nullptr, *member = nullptr, *stray = nullptr;
    for (const auto& icon : screen.GetCharacterBoxes()) {
        const Character* c = data->GetCharacter(icon->m_characterIndex);
        ASSERT_NE(c, nullptr);
        // True when the character's group belongs to the same organisation as the column the icon
        // stands in. For the last column that organisation is null, so a group without allegiance
        // matches there. What fails this test counts as a stray.
        const bool underGroup = c->MemberOf && c->MemberOf->Allegiance == columnOrg(icon->panel->GetParent());
        // kind refers to one of the three pointers themselves, so storing into it fills that slot.
        // The null test keeps the first icon of each sort and ignores later ones.
        const OrgCharacterIcon*& kind = !underGroup ? stray : c->LeaderOf == c->MemberOf ? leader : member;
        if (!kind)
            kind = icon.get();
    }
    // Each sort of icon must occur in the Sample, or its case would be missing from the table
    // without a word.
    ASSERT_NE(leader, nullptr);
    ASSERT_NE(member, nullptr);
    ASSERT_NE(stray, nullptr);
    for (const auto& [icon, what] : {std::pair{leader, "a leader"}, std::pair{member, "a member"},
                                     std::pair{stray, "a stray"}})
        cases.push_back({icon->button, data->GetCharacter(icon->m_characterIndex)->Name, what});
    for (const auto& box : screen.GetGroupBoxes()) {
        // The box and the icon in it are separate controls, so each gets a click of its own with
        // the same subject expected.
        cases.push_back({box->button, box->group->Name, "a group's box"});
        cases.push_back({box->icon, box->group->Name, "a group's icon"});
        // The loop stops after the first group, which stands for the rest.
        break;
    }
    ASSERT_GE(columns.size(), 2u);
    cases.push_back({columns.front(), data->PoliticalOrgs.front()->Name, "a column's box"});
    // The empty name marks the case where the click must leave the current subject as it was.
    cases.push_back({columns.back(), "", "the last column's box"});

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what + " (" + c.opens + ")");
        PastDoubleClick(game);
        // Another subject the last visited, its pane hidden.
        Host().ShowSubjectByName(Elsewhere(c.opens));
        for (int32_t p = kCharacter; p <= kCity; ++p)
            Host().ShowPane(false, p);
        game.Frames(5);
        const std::string before = Current();
        int x = 0, y = 0;
        // A column's middle may be covered by the boxes of its groups, and the click would then
        // open a group. A point 30 pixels in and 10 down from its corner is used instead.
        if (c.control == columns.front() || c.control == columns.back()) {
            // Above the column's groups: its name.
            float px = 0.0f, py = 0.0f, pz = 0.0f;
            c.control->GetScreenPosition(px, py, pz);
            x = static_cast<int>(px) + 30;
            y = static_cast<int>(py) + 10;
        } else {
            // The middle of the box the pointer finds it in.
            float px = 0.0f, py = 0.0f, pz = 0.0f;
            c.control->GetScreenPosition(px, py, pz);
            // The hotspot's edges are offsets from the control's position. At position 100 with
            // edges 10 and 50 the middle is 100 + 60 / 2 = 130.
            const ScreenRect& box = c.control->m_hotspot;
            x = static_cast<int>(px + (box.left + box.right) / 2.0f);
            y = static_cast<int>(py + (box.top + box.bottom) / 2.0f);
        }
        game.ClickAt(x, y);
        if (c.opens.empty()) {
            // Again a fixed number of frames, since there is no event to wait for when nothing
            // should open.
            game.Frames(30);
            EXPECT_EQ(Current(), before);
        } else {
            EXPECT_TRUE(ui_test::FramesUntil(game, 60, [&] { return Current() == c.opens; })) << Current();
        }
    }
    for (int32_t p = kCharacter; p <= kCity; ++p)
        Host().ShowPane(false, p);
}

// The tactics queue's commands on the selected row, its portrait pages and
// its portraits, each clicked by pointer on a queue holding a coordinator's
// running tactic and three queued behind it: the row selected by a click on
// it, then the command's button; what each leaves in the model.
TEST(PaneClicks, TheTacticsQueuesRowCommandsPagesAndPortraitsAnswerTheirClicks)
{
    HeadlessGame::Options options;
    options.settings = fakes::WindowedSettings() + "SkipSplashScreen = 1\n";
    HeadlessGame game(options);
    ASSERT_TRUE(EnterSample(game));
    GameData* data = GameData::GetCurrent();
    Character* mira = data->FindCharacter("Mira Solvane");
    ASSERT_NE(mira, nullptr);
    ASSERT_EQ(mira->CurrentTactic, nullptr);
    Building* university = data->FindBuilding("Vellamar University");
    ASSERT_NE(university, nullptr);
    // Makes a tactic aimed at the university, without giving it to anyone. A null from the model
    // is passed on, so callers check the result before they use it.
    auto protest = [&] {
        Tactic* t = data->CreateTacticByDisplayName("Mass Protest");
        if (t)
            t->TargetBuilding = university;
        return t;
    };
    Tactic* running = protest();
    ASSERT_NE(running, nullptr);
    // Adding the tactic ties it to her and places it in her queue; it is then taken out and set as
    // the current one. That gives a tactic under way without letting game days pass. The erase
    // relies on the tactic having just been put in that queue.
    mira->AddTactic(running);
    mira->TacticQueue.erase(std::find(mira->TacticQueue.begin(), mira->TacticQueue.end(), running));
    mira->CurrentTactic = running;
    running->bDispersible = true;
    Tactic* first = protest();
    Tactic* second = protest();
    Tactic* third = protest();
    // Added in this order, which is the order the table below starts from: first, second, third.
    for (Tactic* t : {first, second, third}) {
        ASSERT_NE(t, nullptr);
        mira->AddTactic(t);
    }
    ASSERT_TRUE(game.ClickControl(ControlOf(NavPanel::kPaneNumber, NavPanel::kTacticsQueueId)));
    ASSERT_TRUE(ui_test::FramesUntil(game, 60, [] { return TacticsQueue::GetShown() != nullptr; }));
    TacticsQueue& queue = *TacticsQueue::GetShown();
    TacticsQueueView& view = *queue.GetView();
    auto* names =
        dynamic_cast<gbuiScrollableListOfStrings*>(queue.GetLayout().GetControlById(TacticsQueue::kTacticColumnId));
    ASSERT_NE(names, nullptr);
    using Queue = std::vector<Tactic*>;
    // Compares the whole queue, order included, by the tactics' addresses. The copy into a vector
    // lets it be compared whatever sequence the model keeps.
    auto queued = [&](const Queue& wanted) {
        return Queue(mira->TacticQueue.begin(), mira->TacticQueue.end()) == wanted;
    };
    CTacticUnderConstruction& record = data->TacticUnderConstruction;
    // Emptied so that what Copy is checked for, her name, the tactic and its target, can only have
    // come from that click.
    record.Reset();
    // The rows build on one another and must stay in this order. Later turns 1, 2, 3 into 1, 3, 2
    // and Earlier turns it back; Earlier on the first row moves nothing; Copy leaves the queue
    // alone and fills the record; Cancel takes the third out, leaving 1, 2; Discontinue marks the
    // running tactic and keeps it current.
    const struct {
        Tactic* row;  // the row selected first
        int32_t control;
        std::function<bool()> done;
        const char* what;
    } cases[] = {
        {second, TacticsQueue::kLaterId, [&] { return queued({first, third, second}); }, "Later"},
        {second, TacticsQueue::kEarlierId, [&] { return queued({first, second, third}); }, "Earlier"},
        {first, TacticsQueue::kEarlierId, [&] { return queued({first, second, third}); }, "the first Earlier"},
        {third, TacticsQueue::kCopyId,
         [&] {
             return record.selectedCharacter == mira && record.selectedTactic == "Mass Protest" &&
                    record.targetBuilding == university;
         },
         "Copy"},
        {third, TacticsQueue::kCancelId, [&] { return queued({first, second}); }, "Cancel"},
        {running, TacticsQueue::kDiscontinueId, [&] { return mira->CurrentTactic == running && running->bAborted; },
         "Discontinue"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PastDoubleClick(game);
        // Looked up afresh in each pass, because moving and cancelling tactics changes which row
        // each one has. The search goes by the tactic's address, as the four share one name and
        // their texts could not tell them apart.
        const auto& rows = queue.GetRows();
        const auto at =
            std::find_if(rows.begin(), rows.end(), [&](const TacticsQueue::Row& r) { return r.tactic == c.row; });
        ASSERT_NE(at, rows.end());
        const int32_t index = static_cast<int32_t>(at - rows.begin());
        ASSERT_NE(names->GetItem(index), nullptr);
        ClickMiddle(game, *names->GetItem(index));
        // The commands act on the selected row, so the selection must have arrived before the
        // button is clicked; otherwise the command could fall on the row of the case before.
        ASSERT_TRUE(ui_test::FramesUntil(game, 60, [&] { return view.m_selectedRow == index; })) << view.m_selectedRow;
        // The click on the row and the click on the button come close together, so the second is
        // kept from counting as part of a double click.
        PastDoubleClick(game);
        gbuiBasicControl* button = queue.GetLayout().GetControlById(c.control);
        ASSERT_NE(button, nullptr);
        ClickMiddle(game, *button);
        EXPECT_TRUE(ui_test::FramesUntil(game, 60, c.done));
    }

    // The portrait pages: next, previous, previous at the first page, next
    // past the last, and the bar clicked past its thumb.
    const int32_t pages = static_cast<int32_t>(data->Characters.size()) / TacticsQueue::kPortraitsPerPage;
    // pages is used as the index of the last page: with 25 characters and 10 to a page, the
    // division gives 2, for pages 0, 1 and 2. It must be at least 1, or there would be no second
    // page for the next button to reach.
    ASSERT_GE(pages, 1);
    // The two ends behave differently: previous on page 0 stays there, while next on the last page
    // wraps round to 0. Each row sets the page it starts from, so these rows do not depend on
    // their order.
    const struct {
        int32_t from, control, page;
    } paging[] = {
        {0, TacticsQueue::kNextPageId, 1},
        {1, TacticsQueue::kPreviousPageId, 0},
        {0, TacticsQueue::kPreviousPageId, 0},
        {pages, TacticsQueue::kNextPageId, 0},
    };
    for (const auto& p : paging) {
        SCOPED_TRACE(testing::Message() << p.control << " from " << p.from);
        PastDoubleClick(game);
        // The page is written straight into the view's state, so the queue has to be refreshed
        // before what it shows agrees with it.
        view.m_page = p.from;
        queue.Refresh();
        game.Frames(2);
        ClickMiddle(game, *queue.GetLayout().GetControlById(p.control));
        EXPECT_TRUE(ui_test::FramesUntil(game, 60, [&] { return view.m_page == p.page; })) << view.m_page;
    }
    {
        SCOPED_TRACE("the page bar");
        PastDoubleClick(game);
        auto* bar = dynamic_cast<gbuiScrollbar*>(queue.GetLayout().GetControlById(TacticsQueue::kPageBarId));
        ASSERT_NE(bar, nullptr);
        float px = 0.0f, py = 0.0f, pz = 0.0f;
        bar->GetScreenPosition(px, py, pz);
        const ScreenRect& box = bar->m_hotspot;
        // The longer side tells which way the bar runs, so the click follows the track whether the
        // layout lays it across or upright.
        const bool across = box.right - box.left > box.bottom - box.top;
        // Near the far end of the track, past the thumb at the first page.
        const float farX = box.right - 0.1f * (box.right - box.left), midX = (box.left + box.right) / 2.0f;
        // A tenth of the track back from its far end: on a track from 0 to 200 that is 180. In the
        // other direction the middle is used, to stay on the bar.
        const float farY = box.bottom - 0.1f * (box.bottom - box.top), midY = (box.top + box.bottom) / 2.0f;
        const int x = static_cast<int>(px + (across ? farX : midX));
        const int y = static_cast<int>(py + (across ? midY : farY));
        game.ClickAt(x, y);
        EXPECT_TRUE(ui_test::FramesUntil(game, 60, [&] { return view.m_page > 0; })) << bar->GetValue();
        // How far one such click goes depends on the bar, so no fixed page is expected; the page
        // must be the bar's value with its fraction dropped.
        EXPECT_EQ(view.m_page, static_cast<int32_t>(bar->GetValue()));
    }

    // Her portrait, on its page: her tactics leave the list, and come back
    // on a second click.
    const int32_t miraIndex = static_cast<int32_t>(
        std::find(data->Characters.begin(), data->Characters.end(), mira) - data->Characters.begin());
    int32_t at = 0;
    // The portraits are searched over all pages, and each carries its character's index in the
    // model's list. The count is tested first, so the search ends cleanly at it if she has no
    // portrait.
    while (at < queue.GetPortraitCount() && queue.GetPortrait(at)->m_characterIndex != miraIndex)
        ++at;
    ASSERT_LT(at, queue.GetPortraitCount());
    // The portrait's position gives its page: at 10 to a page, position 23 would be on page 2. The
    // page must be shown before the portrait can be clicked.
    view.m_page = at / TacticsQueue::kPortraitsPerPage;
    queue.Refresh();
    game.Frames(5);
    gbuiBasicControl* portrait = queue.GetPortrait(at)->selection;
    ASSERT_NE(portrait, nullptr);
    // Says whether any row of the queue belongs to her. Rows without a tactic are passed over.
    auto listed = [&] {
        for (const TacticsQueue::Row& r : queue.GetRows())
            if (r.tactic && r.tactic->my_SourceCharacter == mira)
                return true;
        return false;
    };
    // She must be in the list at the start, or her leaving it would prove nothing.
    ASSERT_TRUE(listed());
    // The same portrait is clicked twice: the first click hides her tactics and the second,
    // starting from what the first left, brings them back.
    for (const bool shown : {false, true}) {
        SCOPED_TRACE(shown ? "shown again" : "hidden");
        PastDoubleClick(game);
        ClickMiddle(game, *portrait);
        // The flag in the model and the rows in the list must agree at the same moment, so a flag
        // that changes without the list following does not pass.
        EXPECT_TRUE(ui_test::FramesUntil(
            game, 60, [&] { return mira->ShowInTacticsQueue == shown && listed() == shown; }));
    }
    record.Reset();
}

// The policy display's tabs, its previous and next buttons and its key
// policies, clicked by pointer: the view each shows.
TEST(PaneClicks, ThePolicyDisplaysButtonsAnswerTheirClicks)
{
    HeadlessGame::Options options;
    options.settings = fakes::WindowedSettings() + "SkipSplashScreen = 1\n";
    HeadlessGame game(options);
    ASSERT_TRUE(EnterSample(game));
    Host().ShowSubjectByName("Kestrian Democratic Forum");
    game.Frames(5);
    ClickMiddle(game, *ControlOf(kGroup, GroupCSIP::kPolicyId));
    ASSERT_TRUE(ui_test::FramesUntil(game, 60, [&] { return Host().IsPaneShown(kPolicies); }));
    auto& display = dynamic_cast<PolicyDisplay&>(*Host().GetPaneByNumber(kPolicies));
    std::vector<std::pair<int32_t, int32_t>> steps;  // control, the view it shows
    // The tab ids are consecutive and the views count from 1, so view n belongs to the id
    // kFirstTabId + n - 1. View 0 is left out here, as it is the key policies' and has a button of
    // its own.
    for (int32_t view = 1; view <= PolicyDisplay::kLastTabId - PolicyDisplay::kFirstTabId + 1; ++view)
        steps.emplace_back(PolicyDisplay::kFirstTabId + view - 1, view);
    const int32_t last = steps.back().second;
    // From here on each step starts at the view the step before it left, so the order is fixed.
    // The tabs end on the last view; the steps then go to 1, the last, the one before it, the last
    // again, and 0.
    steps.emplace_back(PolicyDisplay::kNextId, 1);         // past the last, the first
    steps.emplace_back(PolicyDisplay::kPreviousId, last);  // before the first, the last
    steps.emplace_back(PolicyDisplay::kPreviousId, last - 1);
    steps.emplace_back(PolicyDisplay::kNextId, last);
    steps.emplace_back(PolicyDisplay::kKeyViewId, 0);
    for (const auto& step : steps) {
        const int32_t control = step.first, view = step.second;
        SCOPED_TRACE(testing::Message() << control << " shows " << view);
        // Two of the steps click Previous one after the other, and without this pause they could
        // be taken as one double click.
        PastDoubleClick(game);
        ClickMiddle(game, *ControlOf(kPolicies, control));
        EXPECT_TRUE(ui_test::FramesUntil(game, 60, [&] { return display.currentView == view; })) << display.currentView;
    }
}

// The pointer on a building's walls and roof (shapes below the building's
// own node in its tile's object) names the building (its tooltip, with the
// labels off) and a click there opens its pane.
TEST(PaneClicks, ACityBuildingIsNamedAndOpenedWhereverItIsClicked)
{
    HeadlessGame::Options options;
    options.settings = fakes::WindowedSettings() + "SkipSplashScreen = 1\n";
    HeadlessGame game(options);
    ASSERT_TRUE(EnterSample(game));
    InGameRoot* root = InGameRoot::Get();
    ASSERT_EQ(root->GetCurrentViewIndex(), InGameRoot::kCityView);
    GameView* view = root->GetViewAt(InGameRoot::kCityView);
    auto* city = view ? dynamic_cast<CityView*>(view->GetPane(1)) : nullptr;
    ASSERT_NE(city, nullptr);
    CCity* grid = GetCurrentCity();
    ASSERT_NE(grid, nullptr);
    const GameData* data = GameData::GetCurrent();
    // The labels off: nothing floats over the buildings, and the pointer's
    // building shows its name.
    ASSERT_TRUE(game.ClickControl(city->GetLayout().GetControlById(CityView::kLabelsBoxId)));
    ASSERT_TRUE(ui_test::FramesUntil(game, 30, [&] { return city->AreBuildingLabelsHidden(); }));

    // Zoomed out: the whole quarter in sight.
    CCityCamera* camera = grid->GetCamera();
    camera->SetZoom(camera->GetMaxZoom());
    game.Frames(10);
    const gbuiScreenMetrics* screen = gbuiScreenMetrics::Get();
    const char* cityName = grid->GetName().GetData();
    // Packs the point as mouse messages carry it, x in the low word and y in the high one.
    auto where = [](int x, int y) { return MAKELPARAM(WORD(uint16_t(x)), WORD(uint16_t(y))); };
    int named = 0;
    for (const auto& building : grid->GetBuildings()) {
        // The city's buildings and the model's are matched by label within the city. One without a
        // record or without a first node has no name or no place to test, and is passed over.
        const Building* record = data->FindBuildingByLabel(cityName ? cityName : "", building->m_sLabel);
        if (!record || building->m_kNodes.empty() || !building->m_kNodes.front())
            continue;
        // The middle of the building's first part, on the screen away from
        // the bars at the top and bottom.
        float sx = 0.0f, sy = 0.0f;
        // The point is the centre of the node's bounds, in the world. When it cannot be projected
        // onto the screen, there is nowhere to put the pointer.
        if (!ProjectToScreen(*grid->GetCamera()->GetCamera(), building->m_kNodes.front()->GetWorldBound().m_kCenter,
                             sx, sy))
            continue;
        // The projected point runs from 0 to 1 with y counted from the bottom, while the pointer's
        // y counts from the top. At 800 x 600, (0.5, 0.25) becomes x = 400 and y = 0.75 * 600 =
        // 450.
        const int x = static_cast<int>(sx * screen->width), y = static_cast<int>((1.0f - sy) * screen->height);
        // At 800 x 600 this keeps x from 40 to 760 and y from 60 to 440.
        if (x < 40 || x > static_cast<int>(screen->width) - 40 || y < 60 || y > static_cast<int>(screen->height) - 160)
            continue;
        SCOPED_TRACE(record->Name);
        game.Post(WM_MOUSEMOVE, 0, where(x, y));
        game.Frames(2);
        // A second move, one pixel on, so that the pointer is seen moving over the spot and not
        // just arriving there. The click below uses this same point, so the building named is the
        // one clicked.
        game.Post(WM_MOUSEMOVE, 0, where(x + 1, y));
        game.Frames(2);
        // Another building may stand in front of this one's middle.
        if (!city->GetHoveredName() || record->Name != city->GetHoveredName())
            continue;
        ++named;
        TooltipLayer* tooltip = GetPaneTooltipLayer();
        ASSERT_NE(tooltip, nullptr);
        // The tooltip may take a while to come up over a resting pointer, so it gets up to 300
        // frames; its text is read only once it is visible.
        ASSERT_TRUE(ui_test::FramesUntil(game, 300, [&] { return !tooltip->IsHidden(); }));
        ASSERT_NE(tooltip->GetTooltipControl(), nullptr);
        EXPECT_STREQ(tooltip->GetTooltipControl()->GetText(), record->Name.c_str());
        game.ClickAt(x + 1, y);
        EXPECT_TRUE(ui_test::FramesUntil(game, 60, [&] { return Host().IsPaneShown(MapFeatureCSIP::kPaneNumber); }));
        EXPECT_EQ(Current(), record->Name);
        // The pane is put away before the next building is tried, since it could cover that
        // building and take the pointer.
        Host().ShowPane(false, MapFeatureCSIP::kPaneNumber);
        game.Frames(5);
    }
    // The loop passes over many kinds of building, and with all of them passed over it would check
    // nothing. At least two must have been named and clicked for the test to count.
    EXPECT_GE(named, 2);
}

}  // namespace pane_clicks
