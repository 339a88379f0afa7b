/*
 * Builds a city scene, and if wanted its aftermath, from a kind, an outcome and a place picked in
 * three lists, then hands them to a city to run. The index in the kind list drives the rest: it
 * selects the outcomes offered, the places that suit and the vignette classes made. A change of
 * kind therefore refills the other two lists, and the Schedule button follows from the places
 * found and the two toggles. Schedule makes the vignettes, places them, applies the outcome and
 * starts the main one before the aftermath. Both belong to local smart pointers until the city
 * accepts them.
 */
#include "PopupVignetteScheduler.h"

#include <iterator>
#include <memory>

#include "Building.h"
#include "CCity.h"
#include "CCityTileBldg.h"
#include "CCityTileData.h"
#include "CCityTileGrid.h"
#include "CCityTileInstance.h"
#include "CConcertVignette.h"
#include "CFuneralVignette.h"
#include "CGovernmentRallyVignette.h"
#include "CMarchVignette.h"
#include "CMassExecutionVignette.h"
#include "CMessageSystem.h"
#include "CMilitaryParadeVignette.h"
#include "ControlStates.h"
#include "CProtestVignette.h"
#include "CRaidBuildingVignette.h"
#include "CRallyAftermathVignette.h"
#include "CRallyVignette.h"
#include "CVigilAftermathVignette.h"
#include "CVigilVignette.h"
#include "CVignette.h"
#include "Character.h"
#include "CityRegistry.h"
#include "CsvTable.h"
#include "GameApp.h"
#include "GameData.h"
#include "Group.h"
#include "MessageOverlay.h"
#include "PaneHost.h"
#include "PoliticalOrg.h"
#include "Scenario.h"
#include "SoundAssetList.h"
#include "Tactic.h"
#include "gbuiBasicControl.h"
#include "gbuiComboBox.h"
#include "gbuiStyles.h"
#include "platform/crt/CrtRand.h"

namespace {

GamePane* MakeVignetteScheduler(const PaneTableEntry&) { return new PopupVignetteScheduler(); }

// Runs during program start, before a pane host could ask for this pane by number.
const bool g_vignetteSchedulerRegistered = [] {
    PaneHostScreen::SetPaneMaker(PopupVignetteScheduler::kPaneNumber, MakeVignetteScheduler);
    return true;
}();

constexpr float kSchedulerFrameY = 0.26f;
constexpr float kSchedulerFrameShift = 0.0375f;
// The mass execution offers these two names in place of buildings. Schedule compares the chosen
// text with kStadium to pick the marker, so the text in the list and the constant must stay the
// same.
constexpr const char* kStadium = "Stadium";
constexpr const char* kPublicSquare = "Public Square";
constexpr const char* kStadiumMarker = "EXECUTIONPOINT01";
constexpr const char* kSquareMarker = "EXECUTIONPOINT02";

// The position in this table is the kind: the list box is filled in this order and its selected
// index is used directly as a kind. The rows of kSchedulerTags follow the same order.
const char* const kSchedulerKinds[PopupVignetteScheduler::kKindCount] = {
    "Regime Assembly: Rally", "Regime Assembly: Military Parade", "Mass Protest: Vigil",
    "Mass Protest: Rally",    "Mass Protest: March",              "Organize Concert",
    "Raid Building",          "Mass Execution",                   "Funeral",
};

// Both position and wording matter. OutcomesOf takes entries 0 and 1 by index, Schedule compares
// the chosen index with kFailureIndex, and SetVignetteMessage matches the texts themselves.
const char* const kSchedulerOutcomes[] = {
    "Success",      "Failure",      "Suppressed", "Regime Violence", "Regime Violence (Lethal)",
    "Both Violent", "Both Violent (Lethal)", "Movement Violence",
};

// The tactic whose vignette tags name each kind's texts, and its option.
struct SchedulerTagSource {
    const char* tactic;
    int32_t option;
};
// One row for each kind, in kind order. Options need not follow that order: row 3, the protest
// rally, uses option 2 of "Mass Protest", while row 4, the march, uses option 1.
const SchedulerTagSource kSchedulerTags[PopupVignetteScheduler::kKindCount] = {
    {"Regime Assembly", 1}, {"Regime Assembly", 0}, {"Mass Protest", 0},  {"Mass Protest", 2},   {"Mass Protest", 1},
    {"Organize Concert", 0}, {"Raid Building", 0},  {"Mass Execution", 0}, {"Funeral", 0},
};

// The loaded city behind a scenario city's name; null when it has none.
CCity* SchedulerCity(const GameData& game, const std::string& name)
{
    const CityData* city = game.FindCity(name);
    // The cast yields null both for a city without a map and for a map of another type, so callers
    // have one test to make.
    return city ? dynamic_cast<CCity*>(city->m_pCityMap) : nullptr;
}

// Whether any tile of any loaded city holds a marker of that name.
bool AnyCityHasMarker(const std::string& marker)
{
    std::vector<CCityMarker> found;
    for (CCity* city : GetCities()) {
        // The -1 in place of a tile id leaves the search open to the whole city; HasScenePoint
        // passes a real id there. The first city with a match ends the loop.
        if (city && city->FindNodesByName(found, marker, -1, 0.0f, 0.0f, 0.0f, 0.0f, -1) > 0)
            return true;
    }
    return !found.empty();
}

// The general public's support for the alliance, truncated.
int32_t PublicSupportFor(const GameData& game, const std::string& alliance)
{
    // The fraction is cut off, not rounded: 47.9 becomes 47. Without a general public the support
    // counts as 0.
    return game.GenPublic ? static_cast<int32_t>(game.GenPublic->GetSupportLevel(alliance)) : 0;
}

int32_t PublicEnthusiasm(const GameData& game) { return game.GenPublic ? game.GenPublic->Enthusiasm : 0; }

// The speaker is a woman when the organisation's leader is; unknown without
// a leader.
void SetFemaleFromLeader(bool& flag, PoliticalOrg* org)
{
    // Without an organisation or a leader the flag is not touched, so the vignette keeps the value
    // it was constructed with.
    if (org && org->Leader)
        flag = !org->Leader->Sex;
}

// A state-run newsroom, or a state-owned independent one, sends the press.
bool StateMediaPresent(const GameData& game)
{
    // One matching group is enough. Category 9 counts whoever owns it, while category 10 needs
    // bStateOwned as well.
    for (const Group* group : game.Groups) {
        if (group && (group->Category == 9 || (group->Category == 10 && group->bStateOwned)))
            return true;
    }
    return false;
}

// Schedule calls this before ApplyOutcomeText, so the outcome is applied to a vignette with all
// four flags down.
void ClearOutcomeFlags(CVignette& vignette)
{
    vignette.m_bSuccess = false;
    vignette.m_bMovementViolence = false;
    vignette.m_bRegimeViolence = false;
    vignette.m_bSuppressed = false;
}

struct SchedulerCrowd {
    int32_t support = 0;
    int32_t enthusiasm = 0;
};

// Makes the vignette for a kind and fills in what depends on the state of the game. Place, press
// and outcome are left to Schedule, which sets them alike for every kind. The result is null for a
// number that is no kind.
std::unique_ptr<CVignette> MakeMainVignette(int32_t kind, GameData& game, bool bit)
{
    // Support is measured for the movement here. The regime's own rally asks for the regime's
    // support instead, and the parade, march, concert, raid, execution and funeral use neither
    // figure.
    const SchedulerCrowd movement{PublicSupportFor(game, game.MovementName), PublicEnthusiasm(game)};
    switch (kind) {
    case PopupVignetteScheduler::kRegimeRally: {
        auto v = std::make_unique<CGovernmentRallyVignette>();
        v->m_iRegimeSupport = PublicSupportFor(game, game.RegimeName);
        SetFemaleFromLeader(v->m_bFemaleDictator, game.GetRegimeOrg());
        return v;
    }
    case PopupVignetteScheduler::kMilitaryParade: return std::make_unique<CMilitaryParadeVignette>();
    case PopupVignetteScheduler::kVigil: {
        auto v = std::make_unique<CVigilVignette>();
        v->m_iPublicSupport = movement.support;
        v->m_iPublicEnthusiasm = movement.enthusiasm;
        return v;
    }
    case PopupVignetteScheduler::kRally: {
        auto v = std::make_unique<CRallyVignette>();
        v->m_iPublicSupport = movement.support;
        v->m_iPublicEnthusiasm = movement.enthusiasm;
        SetFemaleFromLeader(v->m_bFemaleSpeaker, game.GetMovementOrg());
        v->m_bMilitary = bit;
        return v;
    }
    case PopupVignetteScheduler::kMarch: {
        auto v = std::make_unique<CMarchVignette>();
        SetFemaleFromLeader(v->m_bFemaleLeader, game.GetMovementOrg());
        v->m_bMilitary = bit;
        return v;
    }
    case PopupVignetteScheduler::kConcert: {
        auto v = std::make_unique<CConcertVignette>();
        v->m_bMilitary = bit;
        // Gives 0 to 19. The draw is made for concerts alone, so the kind chosen affects how far
        // the random sequence advances.
        v->m_iScale = crt::rand() % 20;
        return v;
    }
    case PopupVignetteScheduler::kRaid: {
        auto v = std::make_unique<CRaidBuildingVignette>();
        v->m_bMilitary = bit;
        return v;
    }
    case PopupVignetteScheduler::kMassExecution: return std::make_unique<CMassExecutionVignette>();
    case PopupVignetteScheduler::kFuneral: {
        auto v = std::make_unique<CFuneralVignette>();
        v->m_bMilitary = bit;
        return v;
    }
    default: return nullptr;
    }
}

// A template because the aftermath classes are filled through their own fields and not through
// CVignette. A type without both fields fails to compile.
template <class Aftermath>
void SetAftermathCrowd(Aftermath& v, const SchedulerCrowd& crowd)
{
    v.m_iPublicSupport = crowd.support;
    v.m_iPublicEnthusiasm = crowd.enthusiasm;
}

// The aftermaths of the vigil, rally and march follow the main vignette
// (null when there is none).
std::unique_ptr<CVignette> MakeAftermathVignette(int32_t kind, GameData& game, bool bit, CVignette* main)
{
    const SchedulerCrowd movement{PublicSupportFor(game, game.MovementName), PublicEnthusiasm(game)};
    std::unique_ptr<CVignette> made;
    switch (kind) {
    case PopupVignetteScheduler::kVigil: {
        // The main vignette is passed as a plain pointer and stays owned by the caller. It is null
        // when just the aftermath was asked for.
        auto v = std::make_unique<CVigilAftermathVignette>(main);
        SetAftermathCrowd(*v, movement);
        made = std::move(v);
        break;
    }
    case PopupVignetteScheduler::kRally: {
        auto v = std::make_unique<CRallyAftermathVignette>(main);
        SetAftermathCrowd(*v, movement);
        v->m_bMilitary = bit;
        made = std::move(v);
        break;
    }
    case PopupVignetteScheduler::kMarch: {
        auto v = std::make_unique<CMarchAftermathVignette>(main);
        SetAftermathCrowd(*v, movement);
        v->m_bMilitary = bit;
        made = std::move(v);
        break;
    }
    case PopupVignetteScheduler::kConcert: {
        auto v = std::make_unique<CConcertAftermathVignette>();
        // A fresh draw from 0 to 19, so the aftermath's scale need not match that of the concert
        // before it.
        v->m_iScale = crt::rand() % 20;
        v->m_bMilitary = bit;
        made = std::move(v);
        break;
    }
    // Returns straight away, so this kind takes no casnum draw and gets no crowd figures.
    case PopupVignetteScheduler::kMassExecution: return std::make_unique<CMassExecutionAftermathVignette>();
    case PopupVignetteScheduler::kFuneral: {
        auto v = std::make_unique<CFuneralAftermathVignette>();
        SetAftermathCrowd(*v, movement);
        v->m_bMilitary = bit;
        made = std::move(v);
        break;
    }
    default: return nullptr;
    }
    // Gives 0 to 4. The kinds that reach this line have set "made"; the others have already
    // returned.
    made->casnum = crt::rand() % 5;
    return made;
}

void ShowSchedulerMessage(const std::string& text)
{
    // The text is dropped without notice when there is no pane host or no message overlay.
    PaneHostScreen* host = PaneHostScreen::GetCurrent();
    if (auto* overlay = host ? dynamic_cast<MessageOverlay*>(host->GetPaneByNumber(MessageOverlay::kPaneNumber))
                             : nullptr)
        overlay->SetMessage(text.c_str());
}

}  // namespace

const char* PopupVignetteScheduler::KindText(int32_t kind)
{
    // The range test covers -1, which stands for no selection in this class.
    return kind >= 0 && kind < kKindCount ? kSchedulerKinds[kind] : "";
}

// The order returned is the order in the list, so "Failure", where offered, has index 1. A number
// that is no kind gives an empty list.
std::vector<std::string> PopupVignetteScheduler::OutcomesOf(int32_t kind)
{
    switch (kind) {
    case kRegimeRally:
    case kMilitaryParade:
    case kRaid: return {kSchedulerOutcomes[0], kSchedulerOutcomes[1]};
    // An execution is offered with success alone, so the failure test in Schedule does not come
    // into play for it.
    case kMassExecution: return {kSchedulerOutcomes[0]};
    case kVigil:
    case kRally:
    case kMarch:
    case kConcert:
    case kFuneral: return std::vector<std::string>(std::begin(kSchedulerOutcomes), std::end(kSchedulerOutcomes));
    default: return {};
    }
}

// Must name the same kinds as the cases of MakeAftermathVignette. The regime's rally, the parade
// and the raid have no aftermath.
bool PopupVignetteScheduler::HasAftermath(int32_t kind)
{
    return kind == kVigil || kind == kRally || kind == kMarch || kind == kConcert || kind == kMassExecution ||
           kind == kFuneral;
}

bool PopupVignetteScheduler::IsPressed(const gbuiBasicControl* control)
{
    // A toggle's pressed look is also its stored value; no separate flag is kept. A missing
    // control counts as not pressed.
    return control && (control->m_state & GBUI_STATE_SELECTED) != 0;
}

bool PopupVignetteScheduler::CreateLayout()
{
    (void)g_vignetteSchedulerRegistered;
    // Made with every other pane when a game starts: scheduling needs the
    // application, the layout only a game.
    if (!GameData::GetCurrent())
        return false;
    LoadLayout(kLayout, nullptr, true);
    AddBackdrop();
    m_pkRoot = m_layout.GetRootControl();
    m_pkFrame = m_layout.GetControlById(kFrameId);
    m_pkPanel = m_layout.GetControlById(kPanelId);
    // If one of the three is missing, the lists and buttons are not looked up. The other methods
    // test these pointers before using them.
    if (m_pkRoot && m_pkFrame && m_pkPanel) {
        m_pkFrame->SetParent(m_pkRoot);
        // The panel's width centres the frame, which is then moved left by the shift. With a width
        // of 0.5 the position is (1 - 0.5) * 0.5 - 0.0375 = 0.2125.
        m_pkFrame->SetPosition((1.0f - m_pkPanel->m_w) * 0.5f - kSchedulerFrameShift, kSchedulerFrameY, false);
        m_pkRoot->Show(false);
        m_pkKind = dynamic_cast<gbuiComboBox*>(m_layout.GetControlById(kKindId));
        m_pkOutcome = dynamic_cast<gbuiComboBox*>(m_layout.GetControlById(kOutcomeId));
        m_pkLocation = dynamic_cast<gbuiComboBox*>(m_layout.GetControlById(kLocationId));
        m_pkMainToggle = m_layout.GetControlById(kMainToggleId);
        m_pkAftermathToggle = m_layout.GetControlById(kAftermathToggleId);
        m_pkSchedule = m_layout.GetControlById(kScheduleId);
        m_pkCancel = m_layout.GetControlById(kCancelId);
        // Both parts start out wanted. This has to come before FillLocations, which ends by
        // reading the toggles to set the Schedule button.
        SetControlPressed(m_pkMainToggle, true);
        SetControlPressed(m_pkAftermathToggle, true);
        if (m_pkKind) {
            m_pkKind->RemoveAllStrings();
            for (const char* kind : kSchedulerKinds)
                m_pkKind->AddString(kind);
            // A kind must be selected before the two fills below, as both read the index from this
            // list.
            m_pkKind->SetSelectedIndex(0);
        }
        FillOutcomes();
        FillLocations();
    }
    return Show();
}

void PopupVignetteScheduler::FillOutcomes()
{
    if (!m_pkOutcome)
        return;
    m_pkOutcome->RemoveAllStrings();
    // With no kind list the index is -1, OutcomesOf returns nothing and the list stays empty.
    for (const std::string& outcome : OutcomesOf(m_pkKind ? m_pkKind->GetSelectedIndex() : -1))
        m_pkOutcome->AddString(outcome.c_str());
    if (m_pkOutcome->GetStringCount() > 0)
        m_pkOutcome->SetSelectedIndex(0);
}

// Rebuilds the places for the selected kind and picks the first. The button is refreshed at the
// end even without a location list, because an empty result has to disable it.
void PopupVignetteScheduler::FillLocations()
{
    GameData* game = GameData::GetCurrent();
    if (m_pkLocation) {
        m_pkLocation->RemoveAllStrings();
        const int32_t kind = m_pkKind ? m_pkKind->GetSelectedIndex() : -1;
        // Executions take place at named markers, not at a building, so a name is offered only
        // when some loaded city holds its marker.
        if (kind == kMassExecution) {
            if (AnyCityHasMarker(kStadiumMarker))
                m_pkLocation->AddString(kStadium);
            if (AnyCityHasMarker(kSquareMarker))
                m_pkLocation->AddString(kPublicSquare);
        } else if (game && kind >= 0) {
            for (const Building* building : game->Buildings) {
                // The test for a city building comes first, which spares the marker search for the
                // rest. The name added here is what Schedule later passes to FindBuilding.
                if (building && building->IsCityBuilding() && IsSuitableLocation(*building, kind))
                    m_pkLocation->AddString(building->Name.c_str());
            }
        }
        if (m_pkLocation->GetStringCount() > 0)
            m_pkLocation->SetSelectedIndex(0);
    }
    UpdateScheduleButton();
}

// Follows the building to its tile, from city name to loaded city to 3D label, and looks for the
// marker on that tile alone. A break in that chain means no.
bool PopupVignetteScheduler::HasScenePoint(const Building& building, const std::string& marker)
{
    const GameData* game = GameData::GetCurrent();
    CCity* city = game ? SchedulerCity(*game, building.CityName) : nullptr;
    const CCityTileBldg* tile = city ? city->FindBuildingByLabel(building.Label3D) : nullptr;
    if (!tile)
        return false;
    std::vector<CCityMarker> found;
    return city->FindNodesByName(found, marker, static_cast<int64_t>(tile->m_uiTileID), 0.0f, 0.0f, 0.0f, 0.0f,
                                 -1) > 0;
}

bool PopupVignetteScheduler::IsSuitableLocation(const Building& building, int32_t kind)
{
    switch (kind) {
    case kRegimeRally: return HasScenePoint(building, "SPEAKER01");
    case kVigil: return HasScenePoint(building, "GATHERPOINT01");
    case kRally: return HasScenePoint(building, "MOVSPEAKER01");
    case kConcert: return HasScenePoint(building, "STAGE01");
    // These three need no marker. They ask for a building whose tile data has a footprint of one
    // row by one column; a 2 by 1 building is refused, and so is one without tile data.
    case kMilitaryParade:
    case kMarch:
    case kFuneral: {
        const GameData* game = GameData::GetCurrent();
        CCity* city = game ? SchedulerCity(*game, building.CityName) : nullptr;
        const CCityTileBldg* tile = city ? city->FindBuildingByLabel(building.Label3D) : nullptr;
        const CCityTileData* data = tile && tile->m_pkInstance ? tile->m_pkInstance->GetTileData() : nullptr;
        return data && data->m_kFootprint.GetRows() == 1 && data->m_kFootprint.GetCols() == 1;
    }
    // A raid suits any building put to this test; FillLocations has already kept to city
    // buildings.
    case kRaid: return true;
    // Mass execution ends up here too, because its places do not come from buildings.
    default: return false;
    }
}

void PopupVignetteScheduler::UpdateScheduleButton()
{
    // A missing place is explained before a missing part: with an empty list and both toggles off,
    // the player reads kNoPlace.
    const bool located = m_pkLocation && m_pkLocation->GetStringCount() > 0;
    const bool part = IsPressed(m_pkMainToggle) || IsPressed(m_pkAftermathToggle);
    SetControlEnabledSaying(m_pkSchedule, located && part, located ? kNoPart : kNoPlace);
}

// Goes from the kind to a tactic and option, then from the outcome to a tag, and uses the tag as
// the row to read in the message table. When a step finds nothing, the caption stays as it was.
void PopupVignetteScheduler::SetVignetteMessage(CVignette& vignette, int32_t kind, const std::string& outcome)
{
    GameData* game = GameData::GetCurrent();
    if (!game || kind < 0 || kind >= kKindCount)
        return;
    const Tactic* tactic = game->FindTacticPrototype(kSchedulerTags[kind].tactic);
    const VignetteSet* tags = tactic ? tactic->GetVignetteSet(kSchedulerTags[kind].option) : nullptr;
    if (!tags)
        return;
    const std::string* tag = nullptr;
    // The texts must match kSchedulerOutcomes exactly. An outcome that is not listed leaves the
    // tag null.
    if (outcome == "Success")
        tag = &tags->success;
    else if (outcome == "Failure")
        tag = &tags->failure;
    else if (outcome == "Suppressed")
        tag = &tags->noViolence;
    else if (outcome == "Regime Violence")
        tag = &tags->regViolence;
    else if (outcome == "Regime Violence (Lethal)")
        tag = &tags->regLethalViolence;
    else if (outcome == "Both Violent")
        tag = &tags->bothViolence;
    else if (outcome == "Both Violent (Lethal)")
        tag = &tags->bothLethalViolence;
    else if (outcome == "Movement Violence")
        tag = &tags->mvmtviolence;
    if (!tag || !game->Messages)
        return;
    vignette.m_sCaption = ZqString(game->Messages->m_vignetteTable.FindRow(tag->c_str()).GetCell("Message").CStr());
}

void PopupVignetteScheduler::Schedule()
{
    GameData* game = GameData::GetCurrent();
    if (!GameApp::Get() || !game)
        return;
    const std::string location = m_pkLocation ? m_pkLocation->GetSelectedString() : std::string();
    // For an execution the text is a marker's name, so the result is of no use there. The other
    // kinds test it for null before placing a vignette.
    Building* building = game->FindBuilding(location);
    const int32_t kind = m_pkKind ? m_pkKind->GetSelectedIndex() : -1;
    if (kind < 0 || kind >= kKindCount)
        return;
    const int32_t outcomeIndex = m_pkOutcome ? m_pkOutcome->GetSelectedIndex() : -1;
    const std::string outcome = m_pkOutcome ? m_pkOutcome->GetSelectedString() : std::string();
    const std::string kindText = kSchedulerKinds[kind];

    // One draw for both vignettes of a scheduling.
    const bool bit = (crt::rand() & 1) != 0;
    // Owned here until the city takes them: whatever is not started goes.
    std::unique_ptr<CVignette> main;
    // Declared after the main vignette and so destroyed before it. That order matters because some
    // aftermaths are constructed with a pointer to the main one.
    std::unique_ptr<CVignette> aftermath;
    if (IsPressed(m_pkMainToggle))
        main = MakeMainVignette(kind, *game, bit);
    // A failure has no aftermath, even with the toggle pressed. The pointer passed is null when
    // the main part was not wanted.
    if (IsPressed(m_pkAftermathToggle) && outcomeIndex != kFailureIndex && HasAftermath(kind))
        aftermath = MakeAftermathVignette(kind, *game, bit, main.get());
    const bool press = StateMediaPresent(*game);

    CCity* city = nullptr;
    if (main) {
        if (kind == kMassExecution) {
            // The marker decides the city here, so it is read back from the vignette after
            // placing. If placing fails, the city stays null and nothing is started.
            if (main->PlaceAtRandomMarker(location == kStadium ? kStadiumMarker : kSquareMarker, nullptr))
                city = main->m_pCity;
        } else {
            // Returning here is enough to clean up, since the smart pointers delete what was made.
            if (!building)
                return;
            city = SchedulerCity(*game, building->CityName);
            main->SetLocation(ZqString(building->Name), building->Label3D, city);
        }
        ClearOutcomeFlags(*main);
        main->m_bPress = press;
    }
    if (aftermath) {
        if (kind == kMassExecution) {
            // With both parts wanted, the aftermath takes over the main vignette's place. A second
            // random pick could put it at another marker.
            if (main)
                aftermath->CopyLocation(main.get());
            else if (aftermath->PlaceAtRandomMarker(location == kStadium ? kStadiumMarker : kSquareMarker, nullptr))
                city = aftermath->m_pCity;
        } else {
            if (!building)
                return;
            city = SchedulerCity(*game, building->CityName);
            aftermath->SetLocation(ZqString(building->Name), building->Label3D, city);
        }
        SetVignetteMessage(*aftermath, kind, outcome);
        ClearOutcomeFlags(*aftermath);
        aftermath->m_bPress = press;
    }
    // The texts are applied once the flags have been cleared; the other way round, the clearing
    // would wipe flags set from the outcome.
    if (main)
        ApplyOutcomeText(*main, outcome);
    if (aftermath)
        ApplyOutcomeText(*aftermath, outcome);
    if (main && !aftermath)
        main->Dismiss();

    // Reached, for example, by a raid with just the aftermath toggle pressed: the main part is not
    // wanted and a raid has no aftermath.
    if (!main && !aftermath) {
        ShowSchedulerMessage(kNoVignette);
        return;
    }
    // Covers a building whose city is not loaded as well as a marker that could not be placed.
    if (!city)
        return;
    if (main) {
        // The qualified name calls the grid's own StartVignette directly, without virtual
        // dispatch. The city receives a plain pointer, and ownership is given up just after it
        // accepts.
        if (!city->CCityTileGrid::StartVignette(main.get())) {
            ShowSchedulerMessage(kindText + kCannotRun);
            return;
        }
        // Release comes after the successful start, so a refused vignette is still deleted here.
        // The aftermath is tried once the main one runs; if it is refused it is deleted, and the
        // scheduling still counts as done.
        main.release();
        if (aftermath && city->CCityTileGrid::StartVignette(aftermath.get()))
            aftermath.release();
    } else {
        if (!city->CCityTileGrid::StartVignette(aftermath.get())) {
            ShowSchedulerMessage(kindText + kCannotRun);
            return;
        }
        aftermath.release();
    }
    ShowSchedulerMessage(kindText + kScheduled);
}

bool PopupVignetteScheduler::OnCommand(const gbuiEvent& event)
{
    GameApp* app = GameApp::Get();
    if (!app || !GameData::GetCurrent())
        return false;
    const bool press = event.m_code == 1;
    if (press && app->m_soundList)
        app->m_soundList->PlaySound(SoundAssetList::KEY_CLICK, 1, 0.0f);
    PaneHostScreen* host = PaneHostScreen::GetCurrent();
    switch (event.m_controlId) {
    case kScheduleId:
        if (!press)
            return true;
        // Scheduling reads the lists and toggles, so it runs before the pane is hidden. The pane
        // then closes whatever the result, and the message tells the player how it went.
        Schedule();
        if (host)
            host->ShowPane(false, kPaneNumber);
        return false;
    case kCancelId:
        if (!press)
            return true;
        if (host)
            host->ShowPane(false, kPaneNumber);
        return false;
    case kKindId:
        // Outcomes and places both depend on the kind, so they are refilled together.
        // FillLocations also brings the Schedule button up to date.
        if (event.m_code == 25) {
            FillOutcomes();
            FillLocations();
        }
        return true;
    case kMainToggleId:
    case kAftermathToggleId:
        if (press) {
            gbuiBasicControl* toggle = event.m_controlId == kMainToggleId ? m_pkMainToggle : m_pkAftermathToggle;
            // The toggle is flipped by hand from its present state, and the button is updated
            // afterwards because it needs at least one part pressed.
            SetControlPressed(toggle, !IsPressed(toggle));
            UpdateScheduleButton();
        }
        return true;
    default: return true;
    }
}
