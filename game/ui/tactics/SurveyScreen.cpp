/*
 * Scores how each surveyed character sees the tactic under construction and lists the results as
 * rows, best view first. When the pane is shown, OnLayoutShown clears the old rows, works out the
 * tactic's terms once, scores the characters IsSurveyed admits, sorts them and adds a row for
 * each. AssessCharacter joins those shared terms with the character's own attributes in one
 * SurveyFactors, from which both the view and its reasons are taken. The rows live until ClearRows
 * takes them down, on hiding, before a rebuild and in the destructor. OnCommand submits through
 * the assembly pane, closes the survey or shows a row's reasons.
 */
#include "SurveyScreen.h"

#include <algorithm>
#include <memory>
#include <string>

#include "Building.h"
#include "CTacticUnderConstruction.h"
#include "Character.h"
#include "CharacterPortrait.h"
#include "GameApp.h"
#include "PaneHost.h"
#include "InGameRoot.h"
#include "SoundAssetList.h"
#include "TooltipLayer.h"
#include "gbuiAutoScrollPanel.h"
#include "gbuiButton.h"
#include "gbuiPanel.h"
#include "gbuiScrollbar.h"
#include "GameData.h"
#include "GameServices.h"
#include "Group.h"
#include "Neighborhood.h"
#include "PoliticalOrg.h"
#include "SurveyAssessment.h"
#include "Tactic.h"
#include "TacticAssembly.h"

bool SurveyScreen::IsSurveyed(const GameData& game, int32_t index)
{
    // An index without a character is refused before Allegiance is read, so a caller may run over
    // the whole of Characters without testing the entries itself.
    const Character* c = game.GetCharacter(index);
    if (!c || c->Allegiance != game.ActiveAlliance)
        return false;
    return c->Status == 1 || c->Status == 2 || c->Status == 3 || c->Status == 8;
}

std::string SurveyScreen::FormatLine(const char* key, const std::string& name)
{
    GameServices* services = GetGameServices();
    if (!services)
        return std::string();
    return FormatSurveyText(services->GetLocalizedString(key), name);
}

SurveyTacticTerms SurveyScreen::AssessTactic(GameData& game)
{
    SurveyTacticTerms terms;
    const CTacticUnderConstruction& r = game.TacticUnderConstruction;
    const Tactic* prototype = r.selectedTacticFromMasterList;
    Character* actor = r.selectedCharacter;
    if (!prototype || !actor)
        return terms;
    // A scratch tactic is made from the prototype's display name, so the record's option, days,
    // people and money can be written into it and the master-list entry stays as it is. The
    // unique_ptr frees it on leaving.
    std::unique_ptr<Tactic> x(game.CreateTacticByDisplayName(prototype->DisplayName));
    if (!x)
        return terms;
    x->my_SourceCharacter = actor;
    // A group the actor leads is preferred to one the actor merely belongs to.
    x->my_Group = actor->LeaderOf ? actor->LeaderOf : actor->MemberOf;
    x->my_Alliance = actor->Allegiance;
    SelectRecordOption(r, *x);
    CopyRecordInto(r, *x);
    // Half a point for each day of preparation, cut to a whole number: 5 days give 2, 1 day gives
    // 0.
    x->PrepBonus = static_cast<int32_t>(r.numDaysPrep * 0.5);
    // CopyRecordInto has just written the planned preparation days here. Zeroing them has to come
    // after that copy, or the tactic would be judged with preparation still to do.
    x->PrepDaysLeft = 0;
    // A negative difficulty is raised to 0 before the illegal surcharge goes on: -3 on an illegal
    // tactic ends as 5, not 2.
    terms.difficulty = std::max(x->GetDifficulty(), 0);
    terms.illegal = x->IsIllegal();
    if (terms.illegal)
        terms.difficulty += 5;
    // The planned days come from the record, since the scratch tactic's PrepDaysLeft is 0 by now.
    // Meeting the default is enough: with a default of 3, 3 days give 0 and 2 days give -1.
    terms.preparation = r.numDaysPrep < x->Default_Prep ? -1 : 0;
    terms.training = x->GetTrainingFactor();
    terms.skills = x->GetSkillFactor();
    return terms;
}

// For a single character: the checks come first, so no scratch tactic is built for nothing. The
// reasons are appended to `reasons`, so the caller should pass an empty string.
int32_t SurveyScreen::AssessCharacter(int32_t index, GameData& game, std::string& reasons)
{
    const CTacticUnderConstruction& r = game.TacticUnderConstruction;
    if (!game.GetCharacter(index) || !r.selectedTacticFromMasterList || !r.selectedCharacter)
        return 0;
    return AssessCharacter(index, game, AssessTactic(game), &reasons);
}

int32_t SurveyScreen::AssessCharacter(int32_t index, GameData& game, const SurveyTacticTerms& terms,
                                      std::string* reasons)
{
    Character* c = game.GetCharacter(index);
    const CTacticUnderConstruction& r = game.TacticUnderConstruction;
    const Tactic* prototype = r.selectedTacticFromMasterList;
    Character* actor = r.selectedCharacter;
    if (!c || !prototype || !actor)
        return 0;
    const auto& patterns = game.OpinionPatterns;
    SurveyFactors f;
    f.strongWill = c->Will > 6;

    // The attitude to the target, from the first target set.
    int32_t culture = 0;
    // Stays null when none of the targets below is set; a reason that names the target then gets
    // the empty name.
    const std::string* targetName = nullptr;
    if (r.targetCharacter) {
        culture = game.GetCulturalAttitudeSum(c->CulturalLabelIndices, r.targetCharacter->CulturalLabelIndices);
        targetName = &r.targetCharacter->Name;
    } else if (r.targetGroup) {
        culture = game.GetCulturalAttitudeSum(c->CulturalLabelIndices, r.targetGroup->CulturalLabelIndices);
        targetName = &r.targetGroup->Name;
    } else if (r.targetBuilding) {
        // A building brings a name but no cultural labels, so culture stays 0 and its pattern is
        // read at the middle level.
        targetName = &r.targetBuilding->Name;
    } else if (r.targetAlliance) {
        targetName = &r.targetAlliance->Name;
    } else if (r.targetRegion) {
        culture = game.GetCulturalAttitudeSum(c->CulturalLabelIndices, r.targetRegion->CulturalLabelIndices);
        targetName = &r.targetRegion->Name;
    } else if (r.targetNeighborhood) {
        culture = game.GetCulturalAttitudeSum(c->CulturalLabelIndices, r.targetNeighborhood->CulturalLabelIndices);
        targetName = &r.targetNeighborhood->Name;
    }
    // The sum over the labels can run past the levels a pattern has, so it is held to -2 .. 2
    // first: a sum of 5 reads level 2.
    f.culture = SurveyPatternValue(patterns, prototype->m_culturalAttitude, std::clamp(culture, -2, 2));
    // Public support counts only from sensitivity 7 on; below that, or without a general public,
    // the factor keeps its 0. Any fraction of the support is cut off before banding, so 6.9 would
    // band as 6, which is 0.
    if (c->DomesticOpinionSensitivity > 6 && game.GenPublic) {
        const auto support = static_cast<int32_t>(game.GenPublic->GetSupportLevel(game.MovementName));
        f.publicSupport = SurveyPatternValue(patterns, prototype->m_generalPublicSupport, SurveyBand(support));
    }
    // These attributes go through SurveyBand, so they read levels -1, 0 or 1: enthusiasm 8 reads
    // 1, 5 reads 0 and 3 reads -1. Of the pattern factors, only culture can reach -2 or 2.
    f.enthusiasm = SurveyPatternValue(patterns, prototype->m_enthusiasm, SurveyBand(c->Enthusiasm));
    f.economy = SurveyPatternValue(patterns, prototype->m_economicWellBeing, SurveyBand(c->EconRating));
    f.civic = SurveyPatternValue(patterns, prototype->m_civicDuty, SurveyBand(c->CivicDuty));
    f.ambition = SurveyPatternValue(patterns, prototype->m_ambition, SurveyBand(c->PoliticalAmbition));
    f.violence = SurveyPatternValue(patterns, prototype->m_violenceUnwillingness, SurveyBand(c->ViolenceUnwillingness));

    f.illegal = terms.illegal;
    f.preparation = terms.preparation;
    f.training = terms.training;
    f.skills = terms.skills;
    // The tactic's terms are shared by everyone asked, but this level and the illegality also
    // depend on the character, so they are worked out here and not in AssessTactic. strongWill
    // must be set by now.
    f.difficulty = SurveyDifficultyLevel(terms.difficulty, f.strongWill);
    f.illegality = SurveyIllegality(f.illegal, c->PoliticalAmbition);
    const int32_t view = SurveyView(f);
    if (!reasons)
        return view;
    // Static, so that `name` below can be a reference to a lasting string in each of its three
    // cases.
    static const std::string kNoName;
    for (const SurveyReason& reason : SurveyReasons(f, view)) {
        const std::string& name = reason.name == SurveyReasonName::kTarget && targetName ? *targetName
                                  : reason.name == SurveyReasonName::kActor            ? actor->Name
                                                                                        : kNoName;
        *reasons += FormatLine(reason.key, name);
    }
    // Each reason line brings its own line end. The last one is dropped, so the tooltip does not
    // close with an empty line.
    while (!reasons->empty() && (reasons->back() == '\n' || reasons->back() == '\r'))
        reasons->pop_back();
    return view;
}

int32_t SurveyIconTop(int32_t favour, int32_t neutral, int32_t against)
{
    if (favour > neutral && favour > against)
        return 196;
    if (neutral > favour && neutral > against)
        return 155;
    // Reached when `against` leads or the highest count is shared. atTop says how many share it:
    // 4, 4, 1 gives 2 and so 155; 1, 2, 5 gives 1 and 2, 2, 2 gives 3, both 115. With nobody
    // surveyed, 0, 0, 0 also ends at 115.
    const int32_t top = std::max({favour, neutral, against});
    const int32_t atTop = (favour == top) + (neutral == top) + (against == top);
    return atTop == 2 ? 155 : 115;
}

namespace {

GamePane* MakeSurveyScreen(const PaneTableEntry&) { return new SurveyScreen(); }

// Initialising this constant is what registers the pane's maker under its number; the value itself
// carries nothing.
const bool g_surveyScreenRegistered = [] {
    PaneHostScreen::SetPaneMaker(SurveyScreen::kPaneNumber, MakeSurveyScreen);
    return true;
}();


}  // namespace

const char* SurveyScreen::ViewKey(int32_t view)
{
    // A value outside -2 .. 2 gets the same text as 0.
    switch (view) {
    case 2:
        return "UI_SURVEY_VIEW_PLUS_TWO";
    case 1:
        return "UI_SURVEY_VIEW_PLUS_ONE";
    case -1:
        return "UI_SURVEY_VIEW_MINUS_ONE";
    case -2:
        return "UI_SURVEY_VIEW_MINUS_TWO";
    default:
        return "UI_SURVEY_VIEW_ZERO";
    }
}

SurveyScreen::~SurveyScreen()
{
    ClearRows();
    if (TooltipLayer* tips = GetPaneTooltipLayer())
        tips->Hide();
}

void SurveyScreen::ClearRows()
{
    for (auto& portrait : m_portraits) {
        if (portrait)
            portrait->Detach();
    }
    m_portraits.clear();
    // The vector holds plain pointers that own their buttons: AddRow makes them with new and they
    // are deleted here. Each leaves its parent first, so the rows panel is not left with a deleted
    // child.
    for (gbuiButton* button : m_buttons) {
        button->SetParent(nullptr);
        delete button;
    }
    m_buttons.clear();
}

bool SurveyScreen::CreateLayout()
{
    (void)g_surveyScreenRegistered;
    if (!LoadLayout(kLayout, nullptr, true))
        return false;
    AddBackdrop();
    gbuiBasicControl* root = m_layout.GetRootControl();
    gbuiBasicControl* panel = m_layout.GetControlById(kPanelId);
    if (root && panel) {
        panel->SetParent(root);
        // Centres the panel across its parent: a width of 0.6 puts its left edge at 0.2.
        panel->SetPosition((1.0f - panel->m_w) * 0.5f, 0.0325f, false);
        root->Show(false);
        for (int32_t id : {kSubmitId, kCloseId}) {
            if (gbuiBasicControl* button = m_layout.GetControlById(id))
                button->EnableEvent(1);
        }
    }
    return Show();
}

void SurveyScreen::OnLayoutShown()
{
    ClearRows();
    GameData* game = GameData::GetCurrent();
    if (!GameApp::Get() || !game)
        return;
    auto* rows = dynamic_cast<gbuiAutoScrollPanel*>(m_layout.GetControlById(kRowsId));
    if (rows)
        rows->SetContentSize(0.0f, true);
    struct Entry {
        int32_t view, index;
        std::string reasons;
    };
    std::vector<Entry> entries;
    // An unready record leaves `entries` empty, so the pane shows its empty notice instead of
    // views on a half-made tactic.
    if (IsTacticUnderConstructionReady(game->TacticUnderConstruction)) {
        const SurveyTacticTerms terms = AssessTactic(*game);
        for (size_t i = 0; i < game->Characters.size(); ++i) {
            const auto index = static_cast<int32_t>(i);
            if (!IsSurveyed(*game, index))
                continue;
            Entry entry{0, index, {}};
            entry.view = AssessCharacter(index, *game, terms, &entry.reasons);
            entries.push_back(std::move(entry));
        }
    }
    // Stable, so characters of equal view keep their order in Characters: views 1, 2, 1 at indexes
    // 0, 1, 2 are listed as 1, 0, 2.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.view > b.view; });
    for (size_t r = 0; r < entries.size(); ++r)
        AddRow(entries[r].index, entries[r].view, entries[r].reasons, static_cast<int32_t>(r));
    if (rows)
        // Down to the last row's foot, which lies below its pitch.
        rows->SetContentSize(
            entries.empty() ? 0.0f : static_cast<float>(entries.size() - 1) * kRowPitch + kRowHeight, true);
    if (gbuiBasicControl* empty = m_layout.GetControlById(kEmptyId)) {
        if (entries.empty())
            empty->Show(false);
        else
            empty->Hide(false);
    }
    if (gbuiBasicControl* root = m_layout.GetRootControl())
        root->Show(false);
    gbuiAutoScrollbar* bar = rows ? rows->GetVerticalScrollbar() : nullptr;
    if (gbuiBasicControl* thumb = bar ? bar->GetThumb() : nullptr)
        thumb->SetFocus();
}

void SurveyScreen::AddRow(int32_t index, int32_t view, const std::string& reasons, int32_t row)
{
    GameData* game = GameData::GetCurrent();
    gbuiBasicControl* rows = m_layout.GetControlById(kRowsId);
    Character* c = game ? game->GetCharacter(index) : nullptr;
    if (!rows || !c)
        return;
    const float y = static_cast<float>(row) * kRowPitch;
    auto portrait = std::make_unique<CharacterPortrait>(index);
    portrait->AttachTo(rows);
    if (gbuiBasicControl* main = portrait->main) {
        main->SetPosition(0.0f, y, true);
        main->Show(false);
        float cellX = 0.0f, cellY = 0.0f;
        // The view picks the frame's cell, with the fraction cut off: -2, -1, 0, 1, 2 become cells
        // 0, 2, 5, 7, 10.
        CharacterPortrait::GetFrameCell(static_cast<int32_t>((view + 2) * 2.5), cellX, cellY);
        main->SetGlyphOffset(cellX, cellY);
    }
    // The portrait's frame is there to be looked at: it is disabled and sends none of the hover
    // codes, so the reasons come from the row's text button beside it.
    if (gbuiButton* frame = portrait->selection) {
        frame->Disable(false);
        for (int32_t code : {18, 19, 20})
            frame->DisableEvent(code);
        frame->SetEventSink(&m_layout.GetEventQueue());
    }
    const std::string text = c->Name + "\n" + (GetGameServices() ? GetGameServices()->GetLocalizedString(ViewKey(view)) : std::string());
    auto* button = new gbuiButton(0, m_layout.FindStyleById(kRowStyleId), 0.11875f, y, 0.2f, kRowHeight, text.c_str(),
                                  reasons.c_str());
    button->SetWordWrapWidth(0.2f);
    button->SetParent(rows);
    for (int32_t code : {19, 20})
        button->EnableEvent(code);
    button->SetEventSink(&m_layout.GetEventQueue());
    m_portraits.push_back(std::move(portrait));
    m_buttons.push_back(button);
}

bool SurveyScreen::OnCommand(const gbuiEvent& event)
{
    if (!GameData::GetCurrent())
        return false;
    if (event.m_code == 1) {
        GameApp* app = GameApp::Get();
        if (app && app->m_soundList)
            app->m_soundList->PlaySound(SoundAssetList::KEY_CLICK, 1, 0.0f);
        PaneHostScreen* host = CurrentPaneHost();
        if (event.m_controlId == kSubmitId && host) {
            // SubmitTactic may empty the record but does not redraw the assembly strip, so Refresh
            // has to follow it here.
            host->ShowPane(false, kPaneNumber);
            if (auto* assembly = dynamic_cast<TacticAssembly*>(host->GetPaneByNumber(TacticAssembly::kPaneNumber))) {
                assembly->SubmitTactic();
                assembly->Refresh();
            }
            return true;
        }
        if (event.m_controlId == kCloseId && host)
            host->ShowPane(false, kPaneNumber);
        return true;
    }
    TooltipLayer* tips = GetPaneTooltipLayer();
    if (!tips)
        return true;
    // The text shown is the reasons AddRow gave the row's button as its tooltip.
    if (event.m_code == 19) {
        const char* text = event.m_pControl ? event.m_pControl->GetToolTipText() : nullptr;
        tips->ShowTooltip(event.m_position[0], event.m_position[1], text ? text : "");
    } else if (event.m_code == 20) {
        tips->EndHover(event.m_pControl);
    }
    return true;
}
