/*
 * Runs the strip on which a tactic is put together, and the popup that can submit it before the
 * turn ends. The shared state is the game's TacticUnderConstruction record: the refresh methods
 * draw actor, tactic and target from it, the buttons follow its readiness, and SubmitTactic turns
 * it into a Tactic in the actor's queue. After a change to the record the strip must be refreshed;
 * Clear does so itself, while SubmitTactic leaves it to its caller. The free functions on
 * readiness and copying also serve the survey, so it judges the tactic that would be submitted.
 */
#include "TacticAssembly.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "Building.h"
#include "ControlStates.h"
#include "CTacticUnderConstruction.h"
#include "Character.h"
#include "CharacterPortrait.h"
#include "FixedInfoPanel.h"
#include "GameApp.h"
#include "GameData.h"
#include "GameOptions.h"
#include "GameServices.h"
#include "Group.h"
#include "InGameRoot.h"
#include "MessageOverlay.h"
#include "NavPanel.h"
#include "Neighborhood.h"
#include "NiSystem.h"
#include "PanelLines.h"
#include "PaneHost.h"
#include "PoliticalOrg.h"
#include "Scenario.h"
#include "SoundAssetList.h"
#include "Tactic.h"
#include "TacticScreenText.h"
#include "TacticsQueue.h"
#include "TextFit.h"
#include "SurveyAssessment.h"
#include "SurveyScreen.h"
#include "TooltipLayer.h"
#include "UnifiedMessagePane.h"
#include "Phase.h"
#include "gbuiButton.h"
#include "gbuiPanel.h"
#include "gbuiScreenMetrics.h"
#include "gbuiGlyph2D.h"
#include "gbuiString2D.h"
#include "sDate.h"

namespace {

GamePane* MakeTacticAssembly(const PaneTableEntry&) { return new TacticAssembly(); }
GamePane* MakeSubmitWarning(const PaneTableEntry&) { return new PopupSubmitWarning(); }

// Initialising this constant registers the makers of both panes in this file; the value itself
// carries nothing.
const bool g_tacticAssemblyRegistered = [] {
    PaneHostScreen::SetPaneMaker(TacticAssembly::kPaneNumber, MakeTacticAssembly);
    PaneHostScreen::SetPaneMaker(PopupSubmitWarning::kPaneNumber, MakeSubmitWarning);
    return true;
}();


void PlayAssemblyClick()
{
    GameApp* app = GameApp::Get();
    if (app && app->m_soundList)
        app->m_soundList->PlaySound(SoundAssetList::KEY_CLICK, 1, 0.0f);
}

// A missing control is passed over, so callers can hand in what GetControlById returns without a
// test of their own.
void SetShown(gbuiBasicControl* control, bool shown)
{
    if (!control)
        return;
    if (shown)
        control->Show(false);
    else
        control->Hide(false);
}

void SetControlText(gbuiBasicControl* control, const std::string& text)
{
    if (control)
        control->SetText(text.c_str());
}

// The portraits are told whom to show by index, while the record holds pointers, so the character
// is looked up by address. -1 means it is not in the list.
int32_t CharacterIndexOf(const GameData& game, const Character* character)
{
    for (size_t i = 0; i < game.Characters.size(); ++i) {
        if (game.Characters[i] == character)
            return static_cast<int32_t>(i);
    }
    return -1;
}

// Whether the control's text, wrapped, stands inside its box: no line
// wider than the box and the last line above its bottom.
bool TextFitsBox(const gbuiBasicControl& control)
{
    const NiPointer<gbuiString2D> text = control.GetTextDrawable();
    if (!text)
        return true;
    float w = 0.0f, h = 0.0f;
    control.GetTextExtent(w, h);
    float room = control.m_h;
    const gbuiScreenMetrics* metrics = gbuiScreenMetrics::Get();
    // Box and text can be measured in different units: a scaled control's height is a fraction of
    // the screen, while text that is not relative is measured in pixels. The box is brought to the
    // text's unit: 0.1 on a screen 600 high gives 60. The opposite mix divides instead, and skips
    // a screen height of 0.
    if ((control.m_flags & GBUI_CTRL_SCALED) && !text->IsRelative())
        room *= metrics->height;
    else if (!(control.m_flags & GBUI_CTRL_SCALED) && text->IsRelative() && metrics->height > 0.0f)
        room /= metrics->height;
    // Text that is not centred starts m_position.y below the top, and that strip is lost to it. A
    // negative offset is not counted as extra room.
    if (!(text->m_flags & GBUI_DRAW_CENTER_Y))
        room -= std::max(text->m_position.y, 0.0f);
    return h <= room && TextFitsWidth(control);
}

// The tactic's name and option, then `date`, in the tactic's box: a name
// and option too long for the room the date leaves end at a word with
// "...", the whole text in the box's tooltip.
void SetTacticText(gbuiBasicControl& control, const std::string& name, const std::string& date)
{
    const std::string whole = name + date;
    // Tries the name as it stands with the date added, then puts the name back, so that no trial
    // leaves a date behind for CutAtWord. `shown` is a copy because SetText may replace the buffer
    // GetText points to.
    auto fits = [&] {
        const std::string shown = control.GetText() ? control.GetText() : "";
        control.SetText((shown + date).c_str());
        const bool fit = TextFitsBox(control);
        control.SetText(shown.c_str());
        return fit;
    };
    const bool cut = CutAtWord(control, name, fits, false);
    // What the control holds now is the name, cut or whole, without its date. The date goes on
    // after the cutting, so it is never the part that is lost.
    const std::string shown = control.GetText() ? control.GetText() : "";
    control.SetText((shown + date).c_str());
    control.m_toolTipText = cut ? whole.c_str() : "";
}

// The smallest the place's name is written to stay inside its box.
constexpr float kSmallestPlace = 0.8f;

// The target's name as the strip shows it, the whole name in its tooltip
// when the strip shows less (a short name, or a name cut). A place's name
// (`fit`), where the prompt stood, is written smaller to stay inside its
// box, and cut at a word with "..." where that is not enough: it would run
// under Submit.
void SetTargetName(gbuiBasicControl* control, const std::string& shown, const std::string& whole, bool fit)
{
    if (!control)
        return;
    control->SetText(shown.c_str());
    if (fit) {
        ShrinkToWidth(*control, kSmallestPlace);
        if (!TextFitsWidth(*control))
            CutAtWord(*control, shown, [control] { return TextFitsWidth(*control); }, false);
    }
    // Read back from the control rather than taken from `shown`, since CutAtWord may have
    // shortened it. An empty text is compared too, so a blanked control with an empty `whole` gets
    // no tooltip.
    const std::string text = control->GetText() ? control->GetText() : "";
    control->m_toolTipText = text == whole ? "" : whole.c_str();
}

// Gives the fixed wording for a control, or null for one that has none, in which case OnCommand
// shows no tooltip from here.
const char* AssemblyTooltip(int32_t id)
{
    switch (id) {
    case TacticAssembly::kSubmitId:
        return "Submit Tactic";
    case TacticAssembly::kClearId:
        return "Clear Tactic";
    case TacticAssembly::kSurveyId:
        return "Survey Tactic";
    case TacticAssembly::kTacticId:
        return "Selected Tactic";
    case TacticAssembly::kTargetNameId:
    case TacticAssembly::kTargetPictureId:
    case TacticAssembly::kTargetPromptId:
        return "Selected Target";
    default:
        return nullptr;
    }
}

// The name of the first target the record holds, "" with none.
std::string RecordTargetName(const CTacticUnderConstruction& r)
{
    // The order of these tests is the order in which RefreshTarget picks what to draw, so a
    // message names the same target the strip shows. Keep the two in step.
    if (r.targetCharacter)
        return r.targetCharacter->Name;
    if (r.targetGroup)
        return r.targetGroup->Name;
    if (r.targetBuilding)
        return r.targetBuilding->Name;
    if (r.targetAlliance)
        return r.targetAlliance->Name;
    if (r.targetRegion)
        return r.targetRegion->Name;
    if (r.targetNeighborhood)
        return r.targetNeighborhood->Name;
    if (r.targetCity)
        return r.targetCity->Name;
    return "";
}

}  // namespace

// Returns an empty text exactly when IsTacticUnderConstructionReady is true. UpdateButtons enables
// Submit and Survey by that emptiness, while SubmitTactic asks the other function, so a new
// condition has to go into both.
std::string TacticNotReadyReason(const CTacticUnderConstruction& r)
{
    const Tactic* tactic = r.selectedTacticFromMasterList;
    if (!r.selectedCharacter)
        return tactic ? "Choose who acts first." : "Choose who acts and a Tactic first.";
    if (!tactic)
        return "Choose a Tactic first.";
    // A target of a kind the tactic does not take is named in the message, so the player can tell
    // it from having chosen none.
    if (TacticNeedsTarget(r) && !TacticTargetMatches(r)) {
        const std::string target = RecordTargetName(r);
        if (target.empty())
            return "Choose a target for " + tactic->DisplayName + " first.";
        return tactic->DisplayName + " cannot target " + target + ": choose another target.";
    }
    return "";
}

// False without a tactic. An alliance has no flag in this list, so it cannot by itself make a
// tactic need a target.
bool TacticNeedsTarget(const CTacticUnderConstruction& r)
{
    const Tactic* t = r.selectedTacticFromMasterList;
    return t && (t->bTargetsCharacter || t->bTargetsGroup || t->bTargetsBuilding || t->bTargetsCity ||
                 t->bTargetsRegion || t->bTargetsNeighborhood);
}

// One target of a kind the tactic accepts is enough; others set beside it are not looked at. This
// compares kinds alone. Whether the particular target may be chosen by this actor is asked of
// IsValidTarget, in RefreshTarget and again in SubmitTactic.
bool TacticTargetMatches(const CTacticUnderConstruction& r)
{
    const Tactic* t = r.selectedTacticFromMasterList;
    if (!t)
        return false;
    return (r.targetCharacter && t->bTargetsCharacter) || (r.targetBuilding && t->bTargetsBuilding) ||
           (r.targetGroup && t->bTargetsGroup) || (r.targetCity && t->bTargetsCity) ||
           (r.targetRegion && t->bTargetsRegion) || (r.targetNeighborhood && t->bTargetsNeighborhood);
}

// A tactic that needs no target is ready with any target or none, so a target left over from an
// earlier choice does not hold it back.
bool IsTacticUnderConstructionReady(const CTacticUnderConstruction& r)
{
    return r.selectedCharacter && r.selectedTacticFromMasterList && (TacticTargetMatches(r) || !TacticNeedsTarget(r));
}

TacticAssembly::TacticAssembly() = default;

TacticAssembly::~TacticAssembly()
{
    if (TooltipLayer* tips = GetPaneTooltipLayer())
        tips->Hide();
    // The portraits hang in the layout's panel, so they are taken out of it before their
    // unique_ptrs free them.
    if (m_actorPortrait)
        m_actorPortrait->Detach();
    if (m_targetPortrait)
        m_targetPortrait->Detach();
}

bool TacticAssembly::CreateLayout()
{
    (void)g_tacticAssemblyRegistered;
    if (!LoadLayout(kLayout, nullptr, true))
        return false;
    gbuiBasicControl* panel = m_layout.GetControlById(kPanelId);
    // The panel becomes the layout's root and leaves its old parent, so the strip stands by
    // itself, without the control that surrounded it in the layout.
    if (panel) {
        m_layout.SetRootControl(panel);
        panel->SetParent(nullptr);
        panel->Show(false);
        panel->SetPosition(0.22125f, 0.813333f, false);
    }
    // Kept as a member because UpdateAt needs it on each pass for the pulse.
    m_submit = m_layout.GetControlById(kSubmitId);

    m_actorPortrait = std::make_unique<CharacterPortrait>();
    m_actorPortrait->AttachTo(panel);
    if (gbuiBasicControl* main = m_actorPortrait->main) {
        main->SetPosition(0.04f, main->m_y, false);
        main->SetPosition(main->m_x, 0.025f, false);
    }
    // The parts of the actor's portrait send their presses to this layout's queue, from which
    // OnCommand can open the character pane. The list may hold nulls, which are skipped.
    for (gbuiBasicControl* c : {static_cast<gbuiBasicControl*>(m_actorPortrait->main),
                                static_cast<gbuiBasicControl*>(m_actorPortrait->selection),
                                static_cast<gbuiBasicControl*>(m_actorPortrait->badge)}) {
        if (!c)
            continue;
        c->SetEventSink(&m_layout.GetEventQueue());
        c->EnableEvent(1);
    }
    if (m_actorPortrait->selection)
        m_actorPortrait->selection->Enable(false);

    m_targetPortrait = std::make_unique<CharacterPortrait>();
    m_targetPortrait->AttachTo(panel);
    if (gbuiBasicControl* main = m_targetPortrait->main) {
        main->SetPosition(0.36625f, main->m_y, false);
        main->SetPosition(main->m_x, 0.023333f, false);
    }
    if (m_targetPortrait->selection)
        m_targetPortrait->selection->Enable(false);

    // Hung on the portrait's selection frame, the mark belongs to the portrait and not to the
    // panel. The negative offset sets it a little outside the frame's corner.
    if (gbuiBasicControl* mark = m_layout.GetControlById(kActorMarkId)) {
        if (m_actorPortrait->selection) {
            mark->SetParent(m_actorPortrait->selection);
            mark->SetPosition(-0.025f, -0.025f, false);
        }
    }
    // Takes over a text control: it stores the wording the layout came with as the prompt, sets
    // the line spacing and blanks the control. This has to run before the Refresh calls below,
    // because they write the stored prompts back into empty slots; the other way round, a name
    // could be stored as the prompt.
    auto takeText = [&](int32_t id, float spacing, std::string* prompt) {
        gbuiBasicControl* control = m_layout.GetControlById(id);
        if (!control)
            return;
        if (prompt)
            *prompt = control->GetText() ? control->GetText() : "";
        if (gbuiString2D* text = control->GetTextDrawable()) {
            if (text->m_lineSpacing != spacing)
                text->SetLineSpacing(spacing);
        }
        control->SetText("");
    };
    // The three areas answer the pointer wherever their texts are; the frames,
    // signs and details drawn over them take no clicks, so a click on an area
    // reaches the area whatever is filled in.
    for (int32_t id : {kActorPromptId, kActorNameId, kTacticId, kTargetPromptId, kTargetNameId, kTargetPictureId}) {
        if (gbuiBasicControl* area = m_layout.GetControlById(id); area && (area->m_flags & GBUI_CTRL_NO_HIT)) {
            area->m_flags &= ~GBUI_CTRL_NO_HIT;
            // Its box becomes its hotspot.
            const gbuiScreenMetrics* screen = gbuiScreenMetrics::Get();
            // A scaled area keeps its size as a fraction of the screen, but the hotspot is wanted
            // in pixels: a width of 0.2 on a screen 800 wide gives 160. An unscaled area's size is
            // used as it is.
            const bool scaled = (area->m_flags & GBUI_CTRL_SCALED) != 0;
            area->m_hotspot = ScreenRect(0.0f, area->m_w * (scaled ? screen->width : 1.0f), 0.0f,
                                         area->m_h * (scaled ? screen->height : 1.0f));
        }
    }
    for (int32_t id : {kTargetFrameId, kActorMarkId, kActorWarningId, kTargetWarningId, kDetailsId, kMoneyId, kPeopleId,
                       kMarkerId}) {
        if (gbuiBasicControl* drawn = m_layout.GetControlById(id))
            drawn->m_flags |= GBUI_CTRL_NO_HIT;
    }
    takeText(kActorPromptId, -5.0f, &m_actorPrompt);
    takeText(kActorNameId, -5.0f, nullptr);
    takeText(kTacticId, -5.0f, &m_tacticPrompt);
    // On a smaller screen the tactic wraps inside its box.
    if (gbuiBasicControl* tactic = m_layout.GetControlById(kTacticId))
        tactic->SetWordWrapWidth(std::min(tactic->m_wordWrapWidth, BoxWrapWidth(*tactic, tactic->m_w)));
    takeText(kTargetPromptId, -5.0f, &m_targetPrompt);
    takeText(kTargetNameId, -7.0f, nullptr);
    RefreshActor();
    RefreshTactic();
    RefreshTarget();
    // Nothing to submit until the record is ready, from the first frame on.
    if (GameData* game = GameData::GetCurrent())
        UpdateButtons(game->TacticUnderConstruction);
    return Show();
}

void TacticAssembly::Refresh()
{
    // Each part refresh would survey everyone again; once at the end shows
    // the same verdict.
    m_refreshing = true;
    RefreshActor();
    RefreshTactic();
    RefreshTarget();
    // Has to be reset before the call below, since UpdateSurveyIcon returns at once while the flag
    // is set.
    m_refreshing = false;
    UpdateSurveyIcon();
}

void TacticAssembly::RefreshActor()
{
    GameData* game = GameData::GetCurrent();
    if (!game)
        return;
    const CTacticUnderConstruction& r = game->TacticUnderConstruction;
    gbuiBasicControl* name = m_layout.GetControlById(kActorNameId);
    gbuiBasicControl* prompt = m_layout.GetControlById(kActorPromptId);
    if (name && prompt && m_actorPortrait) {
        if (Character* actor = r.selectedCharacter) {
            prompt->SetText("");
            const int32_t index = CharacterIndexOf(*game, actor);
            if (index >= 0) {
                m_actorPortrait->m_characterIndex = index;
                m_actorPortrait->Refresh(false);
                SetShown(m_actorPortrait->main, true);
                name->SetText(actor->Name.c_str());
            }
        } else {
            prompt->SetText(m_actorPrompt.c_str());
            // An index of -1 stands for nobody, so the portrait does not go on holding the last
            // actor while it is hidden.
            m_actorPortrait->m_characterIndex = -1;
            m_actorPortrait->Refresh(false);
            SetShown(m_actorPortrait->main, false);
            name->SetText("");
        }
    }
    Character* actor = r.selectedCharacter;
    Tactic* tactic = r.selectedTacticFromMasterList;
    // Shown only when actor and tactic are both chosen and one of the three tests fails.
    // SubmitTactic refuses on the same three tests, so the sign tells beforehand that a submission
    // would be turned down.
    SetShown(m_layout.GetControlById(kActorWarningId),
             actor && tactic &&
                 !(actor->CanDoTacticsNow() && tactic->IsValidSource(actor) &&
                   game->CanCharacterUseTactic(actor, tactic)));
}

int32_t TacticAssembly::TotalDays(const GameData& game)
{
    const CTacticUnderConstruction& r = game.TacticUnderConstruction;
    Tactic* tactic = r.selectedTacticFromMasterList;
    Character* actor = r.selectedCharacter;
    // Persuasion is counted against the leader of the actor's own alliance, then the active
    // alliance's leader, and last the actor. Without an actor it is the active alliance's leader,
    // who may be missing too.
    Character* leader = nullptr;
    if (actor) {
        if (actor->Allegiance && actor->Allegiance->Leader)
            leader = actor->Allegiance->Leader;
        else if (game.ActiveAlliance && game.ActiveAlliance->Leader)
            leader = game.ActiveAlliance->Leader;
        else
            leader = actor;
    } else if (game.ActiveAlliance) {
        leader = game.ActiveAlliance->Leader;
    }
    // Without a tactic or a leader there is nobody to persuade, and the persuasion counts 0 days.
    const int32_t persuasion = tactic && leader ? tactic->GetPersuasionDays(leader) : 0;
    // With an actor, the day the actor's queue would plan it to end, as the
    // selector and the queue show it.
    if (actor) {
        const Character::PlannedDays planned =
            actor->PlanNewTactic(r.numDaysDelay, persuasion, r.numDaysTravel, r.numDaysPrep, r.numDaysExecution);
        // The planned end is a day on the game's own count, so today's count is taken off to get
        // days from now: an end on day 130 seen from day 120 gives 10.
        return tactics::AddDays(planned.end, -game.DayCount);
    }
    // Without an actor there is no queue to plan in, so the stages are added up. Delay and
    // persuasion run side by side and the longer one counts: delay 2, persuasion 3, travel 1,
    // preparation 2 and execution 4 make 3 + 1 + 2 + 4 = 10.
    int32_t days = tactics::AddDays(std::max(r.numDaysDelay, persuasion), r.numDaysTravel);
    days = tactics::AddDays(days, r.numDaysPrep);
    return tactics::AddDays(days, r.numDaysExecution);
}

void TacticAssembly::RefreshTactic()
{
    GameData* game = GameData::GetCurrent();
    gbuiBasicControl* text = m_layout.GetControlById(kTacticId);
    if (game && text) {
        CTacticUnderConstruction& r = game->TacticUnderConstruction;
        Tactic* tactic = r.selectedTacticFromMasterList;
        if (!tactic) {
            text->SetText(m_tacticPrompt.c_str());
            text->m_toolTipText = "";
            SetShown(m_layout.GetControlById(kDetailsId), false);
            // No tactic, no marker: not the layout's empty cell, nor the
            // last tactic's sign.
            tactics::SetTacticMarker(m_layout.GetControlById(kMarkerId), nullptr);
        } else {
            // The evaluation is given the tactic before the date, the money and the people are
            // read from the record below. Moved further down, it could leave the strip showing
            // figures from before it.
            game->EvaluateTacticUnderConstruction(tactic);
            SetShown(m_layout.GetControlById(kDetailsId), true);
            tactics::SetTacticMarker(m_layout.GetControlById(kMarkerId), tactic);
            std::string name = tactic->DisplayName;
            if (!tactic->Options.empty()) {
                // A SelectedOption below 0 is read as the first option. One past the end adds no
                // option text, so the list is never read out of range.
                const size_t option = static_cast<size_t>(std::max(tactic->SelectedOption, 0));
                name += '\n';
                if (option < tactic->Options.size())
                    name += tactic->Options[option];
            }
            sDate done = game->CurrentDate;
            done.AddDays(TotalDays(*game));
            char date[64];
            // The year is written with two digits, so 2007 ends as "07". The month's name is a
            // temporary string that lives until this statement ends, long enough for snprintf to
            // copy it.
            std::snprintf(date, sizeof date, "\n\n %d %s %02d", done.day, sDate::GetMonthName(done.month).c_str(),
                          done.year % 100);
            SetTacticText(*text, name, date);
            SetControlText(m_layout.GetControlById(kMoneyId), std::to_string(r.numMoney));
            SetControlText(m_layout.GetControlById(kPeopleId), std::to_string(r.numPeople));
        }
    }
    UpdateSurveyIcon();
}

void TacticAssembly::RefreshTarget()
{
    GameData* game = GameData::GetCurrent();
    if (!game)
        return;
    const CTacticUnderConstruction& r = game->TacticUnderConstruction;
    gbuiBasicControl* name = m_layout.GetControlById(kTargetNameId);
    gbuiBasicControl* picture = m_layout.GetControlById(kTargetPictureId);
    gbuiBasicControl* prompt = m_layout.GetControlById(kTargetPromptId);
    gbuiBasicControl* frame = m_layout.GetControlById(kTargetFrameId);
    gbuiBasicControl* warning = m_layout.GetControlById(kTargetWarningId);
    gbuiBasicControl* portraitMain = m_targetPortrait ? m_targetPortrait->main : nullptr;
    // Hidden at the start and shown again near the end if the target fails its test, so a warning
    // about the previous target cannot stay behind.
    SetShown(warning, false);
    auto setPicture = [&](void* texture, float x, float y) {
        if (!picture)
            return;
        // The picture fills the control, whatever the icon's texel size.
        if (picture->m_pForegroundGlyph && texture) {
            picture->m_pForegroundGlyph->SetPicture(static_cast<NiTexture*>(texture));
            FitGlyphToBox(*picture, *picture->m_pForegroundGlyph);
        }
        picture->SetPosition(x, y, false);
        picture->Show(false);
    };
    // The target to be checked for the warning. It stays null for an alliance or for no target,
    // and then no check is made.
    ZQSerializeBase* tested = nullptr;
    if (r.targetCharacter) {
        const int32_t index = CharacterIndexOf(*game, r.targetCharacter);
        if (index >= 0 && m_targetPortrait) {
            m_targetPortrait->m_characterIndex = index;
            m_targetPortrait->Refresh(false);
            SetShown(portraitMain, true);
        }
        SetTargetName(prompt, "", "", true);
        SetTargetName(name, r.targetCharacter->Name, r.targetCharacter->Name, false);
        SetShown(picture, false);
        // There is one frame for two uses: here it is hung on the target's portrait, and for some
        // buildings on the picture. It must be given its new parent before it is shown.
        if (frame && m_targetPortrait && m_targetPortrait->selection) {
            frame->SetParent(m_targetPortrait->selection);
            frame->Show(false);
        }
        tested = r.targetCharacter;
    } else if (r.targetGroup) {
        SetTargetName(prompt, "", "", true);
        SetTargetName(name, r.targetGroup->ShortName, r.targetGroup->Name, false);
        setPicture(r.targetGroup->ImageTexture, 0.01375f, 0.0066667f);
        SetShown(frame, false);
        SetShown(portraitMain, false);
        tested = r.targetGroup;
    } else if (r.targetBuilding) {
        SetShown(portraitMain, false);
        SetTargetName(prompt, "", "", true);
        SetTargetName(name, r.targetBuilding->ShortName, r.targetBuilding->Name, false);
        // Buildings of category 9 and up stand without a frame and at a place of their own; those
        // below 9 get the shared frame hung on the picture.
        if (r.targetBuilding->Category >= 9) {
            setPicture(r.targetBuilding->ImageTexture, 0.01875f, -0.0033333f);
            SetShown(frame, false);
        } else {
            setPicture(r.targetBuilding->ImageTexture, 0.0125f, 0.01f);
            if (frame && picture) {
                frame->SetParent(picture);
                frame->Show(false);
            }
        }
        tested = r.targetBuilding;
    } else if (r.targetAlliance) {
        SetShown(portraitMain, false);
        SetShown(frame, false);
        // An alliance has no picture here, so its name goes where the prompt stood and the name
        // control is blanked. The places below are shown in the same way.
        SetTargetName(prompt, r.targetAlliance->Name, r.targetAlliance->Name, true);
        SetTargetName(name, "", "", false);
        SetShown(picture, false);
    } else if (r.targetRegion || r.targetNeighborhood || r.targetCity) {
        SetShown(portraitMain, false);
        std::string place;
        if (r.targetRegion) {
            place = r.targetRegion->Name;
            tested = r.targetRegion;
        } else if (r.targetNeighborhood) {
            place = r.targetNeighborhood->Name;
            tested = r.targetNeighborhood;
        } else {
            place = r.targetCity->Name;
            tested = r.targetCity;
        }
        SetTargetName(prompt, place, place, true);
        SetTargetName(name, "", "", false);
        SetShown(picture, false);
        SetShown(frame, false);
    } else {
        // No picture to frame: the frame would stand alone at the strip's
        // corner, behind the actor prompt.
        SetShown(portraitMain, false);
        SetShown(frame, false);
        SetTargetName(prompt, m_targetPrompt, m_targetPrompt, true);
        SetTargetName(name, "", "", false);
        SetShown(picture, false);
    }
    Tactic* tactic = r.selectedTacticFromMasterList;
    if (tested && tactic && r.selectedCharacter)
        SetShown(warning, !tactic->IsValidTarget(tested, r.selectedCharacter));
    // Comes after the branches above on purpose: it replaces whatever they wrote in the prompt, be
    // it the layout's wording or a place's name. The name control and the picture are left as they
    // are.
    if (tactic && !TacticNeedsTarget(r))
        SetTargetName(prompt, "No target needed for this tactic", "No target needed for this tactic", true);
    UpdateSurveyIcon();
}

void TacticAssembly::RefreshTargetPortrait()
{
    if (m_targetPortrait)
        m_targetPortrait->Refresh(false);
}

void TacticAssembly::UpdateSurveyIcon()
{
    GameData* game = GameData::GetCurrent();
    if (m_refreshing || !game)
        return;
    if (!IsTacticUnderConstructionReady(game->TacticUnderConstruction)) {
        // A strip cleared or half made has no verdict: the button shows its
        // own picture again, not the last tactic's.
        surveyRow = 0.0f;
        // Offset 0, 0 is the button's own picture; the verdicts below use column 46.
        if (gbuiBasicControl* button = m_layout.GetControlById(kSurveyId))
            button->SetGlyphOffset(0.0f, 0.0f);
        return;
    }
    int32_t favour = 0, neutral = 0, against = 0;
    // The tactic's part of every view is the same for everyone, and only the
    // counts of views show: no reasons are written.
    const SurveyTacticTerms terms = SurveyScreen::AssessTactic(*game);
    for (size_t i = 0; i < game->Characters.size(); ++i) {
        const auto index = static_cast<int32_t>(i);
        if (!SurveyScreen::IsSurveyed(*game, index))
            continue;
        // Only the sign of a view counts, not its strength: views 2, 1, 0 and -2 make two in
        // favour, one neutral and one against, for which SurveyIconTop gives 196.
        const int32_t view = SurveyScreen::AssessCharacter(index, *game, terms, nullptr);
        (view > 0 ? favour : view < 0 ? against : neutral) += 1;
    }
    surveyRow = static_cast<float>(SurveyIconTop(favour, neutral, against));
    // The control's own offset: the button's look, set again whenever it is
    // enabled or lit, keeps it.
    if (gbuiBasicControl* button = m_layout.GetControlById(kSurveyId))
        button->SetGlyphOffset(46.0f, surveyRow);
}

// The clock is read here and handed on, so the pulse in UpdateAt follows from the seconds it is
// given.
void TacticAssembly::Update() { UpdateAt(QueryElapsedSeconds()); }

void TacticAssembly::UpdateAt(double seconds)
{
    GameData* game = GameData::GetCurrent();
    if (!m_layout.IsShown() || !game)
        return;
    const float pulse = NavPanel::PulseScale(static_cast<float>(seconds));
    CTacticUnderConstruction& r = game->TacticUnderConstruction;
    // An actor who no longer belongs to the active alliance is dropped from the record. This comes
    // before UpdateButtons, so Submit and Survey are greyed in the same pass and not one later.
    if (r.selectedCharacter && r.selectedCharacter->Allegiance != game->ActiveAlliance) {
        r.selectedCharacter = nullptr;
        RefreshActor();
    }
    UpdateButtons(r);
    // The button pulses to invite a press, so it keeps still while it is out of play or already
    // hot. Both axes take the same scale, which keeps the picture's proportions.
    if (m_submit && !m_submit->IsOutOfPlay() && !(m_submit->m_state & GBUI_STATE_HOT)) {
        if (gbuiGlyph2D* glyph = m_submit->GetGlyph()) {
            glyph->m_scaleX = pulse;
            glyph->m_scaleY = pulse;
            glyph->m_dirty = 1;
        }
    }
}

void TacticAssembly::UpdateButtons(const CTacticUnderConstruction& r)
{
    // Greyed, each says what it waits for.
    const std::string missing = TacticNotReadyReason(r);
    // Submit and Survey wait for the same thing, a ready record, so one reason serves both: empty
    // enables them, anything else becomes what the greyed button says.
    SetControlEnabledSaying(m_submit, missing.empty(), missing.c_str());
    SetControlEnabledSaying(m_layout.GetControlById(kSurveyId), missing.empty(), missing.c_str());
    // Clear asks for less than Submit: a single choice of any kind, even an actor alone, is enough
    // to have something to clear.
    const bool anything = r.selectedCharacter || r.selectedTacticFromMasterList || r.targetAlliance ||
                          r.targetBuilding || r.targetCharacter || r.targetGroup || r.targetNeighborhood ||
                          r.targetRegion || r.targetCity;
    SetControlEnabledSaying(m_layout.GetControlById(kClearId), anything,
                            "Nothing is chosen, so there is nothing to clear.");
}

// Hides two panes, then shows one. A `show` of 0 or less shows none, which callers use to close
// panes; to close a third they call again and may pass the same number twice.
void TacticAssembly::ShowPanes(int32_t show, int32_t hideA, int32_t hideB)
{
    PaneHostScreen* host = CurrentPaneHost();
    if (!host)
        return;
    host->ShowPane(false, hideA);
    host->ShowPane(false, hideB);
    if (show > 0)
        host->ShowPane(true, show);
}

void TacticAssembly::ShowOverlayMessage(const std::string& text)
{
    PaneHostScreen* host = CurrentPaneHost();
    // The cast gives null when the pane is absent or of another type, and then the message is
    // dropped.
    if (auto* overlay = host ? dynamic_cast<MessageOverlay*>(host->GetPaneByNumber(kOverlayPane)) : nullptr)
        overlay->SetMessage(text.c_str());
}

void TacticAssembly::Clear()
{
    GameData* game = GameData::GetCurrent();
    if (!game)
        return;
    CTacticUnderConstruction& r = game->TacticUnderConstruction;
    // Clearing goes in two steps. While a tactic or a target is set, the actor is kept, so another
    // tactic can be built for the same person; with the actor alone left, the next press removes
    // the actor too and says so.
    const bool tacticOrTarget = r.selectedTacticFromMasterList || r.targetAlliance || r.targetBuilding ||
                                r.targetCharacter || r.targetGroup || r.targetNeighborhood || r.targetRegion ||
                                r.targetCity;
    if (!tacticOrTarget) {
        r.Reset();
        ShowOverlayMessage("Tactic cleared");
    } else {
        // Saved first, because Reset empties the whole record, and put back after it.
        Character* actor = r.selectedCharacter;
        r.Reset();
        r.selectedCharacter = actor;
    }
    Refresh();
}

bool TacticAssembly::OnCommand(const gbuiEvent& event)
{
    if (!GameApp::Get())
        return true;
    const int32_t id = event.m_controlId;
    const int32_t code = event.m_code;
    if (code == 1)
        PlayAssemblyClick();
    TooltipLayer* tips = GetPaneTooltipLayer();
    // Code 18 opens the tooltip, 19 moves it along with the pointer and 20 ends it. A null text
    // opens nothing, but moving and ending still work. Other codes, the press among them, leave
    // the tooltip alone.
    auto tooltip = [&](const char* text) {
        if (!tips)
            return;
        if (code == 18 && text)
            tips->ShowTooltip(event.m_position[0], event.m_position[1], text);
        else if (code == 19)
            tips->SetPosition(event.m_position[0], event.m_position[1]);
        else if (code == 20)
            tips->EndHover(event.m_pControl);
    };
    // The actor's area opens the character pane and closes the other two selectors. There is no
    // return here, so the event still runs through the tooltip choice below.
    if (id > 22997 || id == kActorNameId || id == kActorPromptId) {
        if (code == 1) {
            if (PaneHostScreen* host = CurrentPaneHost()) {
                host->ShowPane(true, kCharacterPane);
                host->ShowPane(false, kTacticPane);
                host->ShowPane(false, kTargetPane);
            }
        }
        tooltip("Selected Character");
    }
    // The tactic's text cut to its box shows whole; a greyed button says
    // why it is off.
    const bool button = id == kSubmitId || id == kSurveyId || id == kClearId;
    const gbuiBasicControl* cut = id == kTacticId || id == kTargetNameId || id == kTargetPromptId || button
                                      ? m_layout.GetControlById(id)
                                      : nullptr;
    // A button that can be pressed keeps its fixed tooltip; the text stored on the control is used
    // for a button only while it is greyed.
    if (cut && button && !(cut->m_state & GBUI_STATE_DISABLED))
        cut = nullptr;
    // SetTacticText and SetTargetName leave an empty tooltip when nothing was cut. That case has
    // to fall through to the fixed wording, hence the test of the first character as well as of
    // the pointer.
    if (cut && cut->GetToolTipText() && *cut->GetToolTipText())
        tooltip(cut->GetToolTipText());
    else if (const char* text = AssemblyTooltip(id))
        tooltip(text);
    if (code != 1)
        return true;
    switch (id) {
    case kSubmitId:
        // The record is still needed here, so submitting comes first. The selector panes are then
        // closed, and Refresh draws the strip from whatever the record holds afterwards, emptied
        // or not.
        SubmitTactic();
        ShowPanes(0, kCharacterPane, kTacticPane);
        // ShowPanes hides two panes at a time, so the third goes in a second call that names it
        // twice.
        ShowPanes(0, kTargetPane, kTargetPane);
        Refresh();
        break;
    case kClearId:
        ShowPanes(0, kCharacterPane, kTacticPane);
        ShowPanes(0, kTargetPane, kTargetPane);
        Clear();
        break;
    case kSurveyId:
        // The survey reads the record when its layout is shown, so nothing has to be passed to it
        // here.
        if (PaneHostScreen* host = CurrentPaneHost())
            host->ShowPane(true, kSurveyPane);
        break;
    case kTacticId:
        ShowPanes(kTacticPane, kCharacterPane, kTargetPane);
        break;
    case kTargetNameId:
    case kTargetPictureId:
    case kTargetPromptId:
        ShowPanes(kTargetPane, kCharacterPane, kTacticPane);
        break;
    default:
        break;
    }
    return true;
}

// The record keeps its option as text, the tactic as an index. The first option with the same text
// is taken; without a match the tactic stays on option 0. The survey and SubmitTactic both come
// through here, so they settle on the same option.
void SelectRecordOption(const CTacticUnderConstruction& r, Tactic& t)
{
    t.SetSelectedOption(0);
    for (size_t i = 0; i < t.Options.size(); ++i) {
        if (t.Options[i] == r.selectedOption) {
            t.SetSelectedOption(static_cast<int32_t>(i));
            break;
        }
    }
}

void CopyRecordInto(const CTacticUnderConstruction& r, Tactic& t)
{
    t.DelayDaysLeft = r.numDaysDelay;
    t.PrepDaysLeft = r.numDaysPrep;
    t.DaysLeft = r.numDaysExecution;
    t.TravelDaysLeft = r.numDaysTravel;
    t.Allocated_Manpower = r.numPeople;
    t.Allocated_Money = r.numMoney;
    // For this tactic the journey is the execution, so its travel days replace the execution days
    // just copied, with at least one: travel 3 gives DaysLeft 3, travel 0 gives 1. The travel days
    // are then zeroed, or the journey would be counted twice.
    if (t.DisplayName == "Travel") {
        t.DaysLeft = std::max(t.TravelDaysLeft, 1);
        t.TravelDaysLeft = 0;
    }
    // These tests are not exclusive: each target set is copied, and the last one met decides
    // TargetType. A character and a building together end as type 4, so the order of the blocks
    // matters.
    if (r.targetCharacter) {
        t.TargetCharacter = r.targetCharacter;
        t.TargetType = 1;
    }
    if (r.targetBuilding) {
        t.TargetBuilding = r.targetBuilding;
        t.TargetType = 4;
    }
    if (r.targetGroup) {
        t.TargetGroup = r.targetGroup;
        t.TargetType = 2;
    }
    if (r.targetRegion) {
        t.TargetRegion = r.targetRegion;
        t.TargetType = 6;
    }
    if (r.targetNeighborhood) {
        t.TargetNeighborhood = r.targetNeighborhood;
        t.TargetType = 5;
    }
    if (r.targetCity) {
        t.TargetCity = r.targetCity;
        t.TargetType = 9;
    }
}

void TacticAssembly::SubmitTactic()
{
    GameData* game = GameData::GetCurrent();
    if (!GameApp::Get() || !game)
        return;
    CTacticUnderConstruction& r = game->TacticUnderConstruction;
    // Callers reach here with a half-made record too (a survey press, an
    // actor dropped between frames): nothing to queue then.
    if (!IsTacticUnderConstructionReady(r))
        return;
    // Readiness was judged by the master-list pointer, but the new tactic is made from the name in
    // selectedTactic, so this can still fail. The failure is logged and the record is kept.
    std::unique_ptr<Tactic> t(game->CreateTacticByDisplayName(r.selectedTactic));
    if (!t) {
        game->AddDebugLogLine("ERROR!!!  Can not find Tactic: " + r.selectedTactic);
        return;
    }
    // The option is chosen before the evaluation sees the tactic, and the record's figures are
    // copied after it, so the tactic takes over the days, people and money as the evaluation left
    // them.
    SelectRecordOption(r, *t);
    game->EvaluateTacticUnderConstruction(t.get());
    CopyRecordInto(r, *t);
    Character* actor = r.selectedCharacter;
    // The choice was allowed while the strip was being filled, with just the warning sign, so the
    // actor has to be tested again here. On refusal the record is kept and the unique_ptr frees
    // the new tactic.
    if (!actor->CanDoTacticsNow() || !t->IsValidSource(actor) || !game->CanCharacterUseTactic(actor, t.get())) {
        ShowOverlayMessage(actor->Name + " cannot execute " + t->DisplayName + " right now");
    } else {
        // Every target the record holds must pass, not just the one the strip shows; the empty
        // ones are skipped and the first failure ends the search.
        ZQSerializeBase* const targets[] = {r.targetAlliance, r.targetGroup,  r.targetCharacter,   r.targetBuilding,
                                            r.targetRegion,   r.targetNeighborhood, r.targetCity};
        bool valid = true;
        for (ZQSerializeBase* target : targets) {
            if (target && !t->IsValidTarget(target, actor)) {
                valid = false;
                break;
            }
        }
        if (!valid) {
            ShowOverlayMessage("Invalid target");
        } else {
            // The message is put together before the tactic is handed over, because after
            // release() `t` is null and its name and options can no longer be read through it.
            std::string message = "Tactic:  " + t->DisplayName;
            if (!t->Options.empty()) {
                const size_t option = static_cast<size_t>(std::max(t->SelectedOption, 0));
                if (option < t->Options.size())
                    message += "  (" + t->Options[option] + ")";
            }
            message += " submitted";
            // release() gives up the unique_ptr's hold, so the tactic is not deleted when this
            // method returns; from here on it belongs to the actor's queue.
            actor->AddTactic(t.release());
            ShowOverlayMessage(message);
            // The record is emptied only after a successful submission; after a refusal the player
            // still has the choices and can change one of them.
            r.Reset();
        }
    }
    // Runs after a refusal as well as a success. The panels that depend on the queues are brought
    // up to date here, but the strip itself is not, which is why the callers follow with Refresh.
    if (PaneHostScreen* host = CurrentPaneHost()) {
        if (auto* info = dynamic_cast<FixedInfoPanel*>(host->GetPaneByNumber(FixedInfoPanel::kPaneNumber)))
            info->Refresh();
        if (auto* nav = dynamic_cast<NavPanel*>(host->GetPaneByNumber(NavPanel::kPaneNumber)))
            nav->UpdateTurnLength();
    }
    if (TacticsQueue* queue = TacticsQueue::GetShown())
        queue->Refresh();
}

bool PopupSubmitWarning::CreateLayout()
{
    (void)g_tacticAssemblyRegistered;
    if (!LoadLayout(kLayout, nullptr, true))
        return false;
    AddBackdrop();
    gbuiBasicControl* root = m_layout.GetRootControl();
    gbuiBasicControl* panel = m_layout.GetControlById(kPanelId);
    if (root && panel) {
        panel->SetParent(root);
        // Centred across its parent: a width of 0.5 puts the left edge at 0.25.
        panel->SetPosition((1.0f - panel->m_w) * 0.5f, 0.083333f, false);
        root->Show(false);
    }
    return Show();
}

void PopupSubmitWarning::MirrorOption()
{
    GameServices* services = GetGameServices();
    GameOptions* options = services ? services->GetOptions() : nullptr;
    gbuiBasicControl* box = m_layout.GetControlById(kNoWarningId);
    if (!options || !box)
        return;
    // The box keeps no state of its own: it is set from the option at each showing and after each
    // press, so it also follows a change made elsewhere.
    SetControlPressed(box, options->m_submitAlert != 0);
}

void PopupSubmitWarning::OnLayoutShown() { MirrorOption(); }

void PopupSubmitWarning::GoOn()
{
    PaneHostScreen* host = CurrentPaneHost();
    // The popup closes first, so it is gone before the next pane or the end of the turn takes
    // over.
    if (host)
        host->ShowPane(false, kPaneNumber);
    int32_t selected = 0;
    if (GameData* game = GameData::GetCurrent()) {
        // Only whether the count is zero matters below. Null entries in the list are skipped.
        for (const VictoryCondition* condition : game->VictoryConditions) {
            if (condition && condition->selectedAsVC)
                ++selected;
        }
    }
    // With no victory condition selected, the next-turn pane is opened instead of ending the turn;
    // with at least one, the end of the turn is requested directly.
    if (selected == 0) {
        if (host)
            host->ShowPane(true, kNextTurnPane);
    } else if (InGameRoot* root = InGameRoot::Get()) {
        root->RequestEndTurn();
    }
}

bool PopupSubmitWarning::OnCommand(const gbuiEvent& event)
{
    if (event.m_code != 1)
        return true;
    PlayAssemblyClick();
    PaneHostScreen* host = CurrentPaneHost();
    switch (event.m_controlId) {
    case kSubmitId:
        if (auto* assembly =
                host ? dynamic_cast<TacticAssembly*>(host->GetPaneByNumber(TacticAssembly::kPaneNumber)) : nullptr) {
            // Everything about the strip is settled before GoOn moves towards the end of the turn:
            // the tactic is submitted, the selectors are closed and the strip is redrawn. GoOn
            // then follows whether or not the tactic was accepted.
            assembly->SubmitTactic();
            host->ShowPane(false, TacticAssembly::kCharacterPane);
            host->ShowPane(false, TacticAssembly::kTacticPane);
            host->ShowPane(false, TacticAssembly::kTargetPane);
            assembly->Refresh();
        }
        GoOn();
        break;
    case kGoOnId:
        GoOn();
        break;
    case kBackId:
        if (host)
            host->ShowPane(false, kPaneNumber);
        break;
    case kNoWarningId: {
        GameServices* services = GetGameServices();
        // The setter is given the present state of the option, and MirrorOption then reads back
        // what the option holds instead of assuming the outcome.
        if (GameOptions* options = services ? services->GetOptions() : nullptr)
            options->SetSubmitAlertInverse(options->m_submitAlert != 0);
        MirrorOption();
        break;
    }
    default:
        break;
    }
    return true;
}
