/*
 * Shows one character: affiliations, support and mood gauges, status, skills and portrait.
 * CreateOwn attaches the portrait and turns on the list's hover events, which RefreshOwn and
 * OnOwnCommand then rely on. RefreshOwn rewrites the controls from the subject, which must be set
 * by then. OnOwnCommand sends hover moves to the skill tooltip and clicks to the windows with more
 * detail.
 */
#include "CharacterCSIP.h"

#include "Character.h"
#include "ControlStates.h"
#include "GameApp.h"
#include "GameData.h"
#include "Group.h"
#include "PoliticalOrg.h"
#include "TextFit.h"
#include "TooltipLayer.h"
#include "gbuiBasicControl.h"
#include "gbuiButton.h"
#include "gbuiPanel.h"
#include "gbuiEvent.h"
#include "gbuiScrollableListOfStrings.h"

namespace {

GamePane* MakeCharacterCSIP(const PaneTableEntry&) { return new CharacterCSIP(); }

const bool g_characterCSIPRegistered = [] {
    PaneHostScreen::SetPaneMaker(CharacterCSIP::kPaneNumber, MakeCharacterCSIP);
    return true;
}();

constexpr InfoPaneFrame::Roles kCharacterRoles = {
    CharacterCSIP::kFrameId, CharacterCSIP::kTitleId,  CharacterCSIP::kBackId,  CharacterCSIP::kForwardId,
    CharacterCSIP::kCloseId, CharacterCSIP::kTargetId, CharacterCSIP::kNotesId,
};

// Four status texts replace the location: 6 is jail, 7 and 9 both read as missing, 8 is exile and
// 10 is dead. Any other status, such as 5, returns LocationName at once, so key is never null
// after the switch.
std::string CharacterStatusText(const Character& character)
{
    const char* key = nullptr;
    switch (character.Status) {
    case 6: key = "STATUS_IN_JAIL"; break;
    case 7:
    case 9: key = "STATUS_MISSING"; break;
    case 8: key = "IN_EXILE"; break;
    case 10: key = "STATUS_DEAD"; break;
    default: return character.LocationName;
    }
    GameApp* app = GameApp::Get();
    // Without a running GameApp the raw key, for example STATUS_DEAD, is returned as the text.
    return app ? app->GetLocalizedString(key) : std::string(key);
}

}  // namespace

// ShowCompetencyTooltip looks a row's text up here by exact match, capitals and spaces included. A
// key that differs from the text shown in the list gives that row no tooltip.
std::map<std::string, std::string> CharacterCSIP::CompetencyDescriptions()
{
    return {
        {"Public Speaking", "This character is exceptionally good at relating and speaking to large audiences"},
        {"Negotiation", "This character is skilled at finding consensus between disagreeing parties"},
        {"Fundraising", "This character knows just what to do to encourage people with money to give it away"},
        {"Organization", "This character is very efficient and detail-oriented, which makes him or her good at "
                         "running complex tasks"},
        {"Crisis Management", "This character knows what to do when things go wrong...or very badly wrong"},
        {"Interrogation", "This character knows how to establish feelings of trust, fear, and dependency in a "
                          "prisoner, increasing the chance of getting useful information"},
        {"Training", "This character knows how to transmit knowledge and train other people to do things they're "
                     "not experienced in"},
        {"Writing", "This character has a way with words"},
        {"Technology", "This character has a way with computers and other technical equipment"},
        {"Finance Security", "This character knows what to do to make sure the alliance's finances are safe from "
                             "interference and theft"},
        {"Law", "This character knows the nation's laws inside and out"},
        {"Construction", "This character is good with materials"},
        {"Weapons", "This character knows how to use weapons to disperse crowds and instill fear"},
        {"Charisma", "This character has a magnetic personality; other people are drawn to him/her"},
        {"Empathy", "This character has an intuitive understanding of how others feel"},
        {"Intelligence", "This character is quick to learn and quick to adapt"},
        {"Vision", "This character sees the big picture, and is able to communicate that vision with others"},
        {"Creativity", "This character comes up with novel ways to approach problems"},
        {"Street Smarts", "This character knows all the alleys and shortcuts, which comes in handy when the police "
                          "are on the trail"},
    };
}

// The descriptions are built once per pane and kept, so a hover move costs a lookup and not a new
// map.
CharacterCSIP::CharacterCSIP()
    : InfoPaneOn<Character>(kPaneNumber, kLayout, kCharacterRoles, TargetSlot::Character, 1),
      competencyDescriptions(CompetencyDescriptions())
{
    (void)g_characterCSIPRegistered;
}

// Defined in this file because destroying the portrait needs the complete CharacterPortrait type,
// which make_unique in CreateOwn needs as well.
CharacterCSIP::~CharacterCSIP() = default;

void CharacterCSIP::CreateOwn()
{
    portrait = std::make_unique<CharacterPortrait>();
    portrait->AttachTo(ControlById(kFrameId));
    // The portrait is moved only when either coordinate differs from its place in this pane.
    if (portrait->main && (portrait->main->m_x != kPortraitX || portrait->main->m_y != kPortraitY))
        portrait->main->SetPosition(kPortraitX, kPortraitY, false);
    if (portrait->selection)
        portrait->selection->Enable(false);
    // OnOwnCommand recognises hover moves by kCompetenciesId, so the list has to raise them under
    // that id.
    RaiseListEventsUnderItsId(ControlById(kCompetenciesId), {kHoverBegin, kHoverMove, kHoverEnd});
    const GameData* game = GameData::GetCurrent();
    // The control is enabled from three organisations up; with two, or with no current game, it is
    // disabled and given kNoOtherAlliances. The test is made here at creation, and RefreshOwn does
    // not repeat it.
    SetControlEnabledSaying(ControlById(kOtherSupportId), game && game->PoliticalOrgs.size() >= 3,
                            kNoOtherAlliances);
}

void CharacterCSIP::RefreshOwn(GameData& game)
{
    const Character& c = *subject;
    // The width is measured from the text the title holds now, so that text must be set before
    // this method runs.
    FitWidthToText(ControlById(kTitleId));
    // A group the character leads wins over one they belong to. The role label below also tests
    // LeaderOf, which keeps "Leader of:" beside the group that is led.
    const Group* group = c.LeaderOf ? c.LeaderOf : c.MemberOf;
    if (gbuiBasicControl* name = ControlById(kGroupId)) {
        name->SetText(group ? group->Name.c_str() : "None");
        name->m_lineSpacing = -7.0f;
    }
    SetText(kGroupRoleId, c.LeaderOf ? "Leader of:" : "Member of:");
    if (gbuiBasicControl* name = ControlById(kAllianceId)) {
        name->SetText(c.Allegiance ? c.Allegiance->Name.c_str() : "None");
        name->m_lineSpacing = -5.0f;
    }
    // Leading an alliance is not stored on the character; it holds when the organisation's Leader
    // is this very object. With no allegiance the label still says "Member of:", beside the name
    // "None".
    SetText(kAllianceRoleId, c.Allegiance && c.Allegiance->Leader == subject ? "Leader of:" : "Member of:");
    SetLabelledGauge(ControlById(kRegimeSupportId), 46, c.GetHighestSupportLevel(game.RegimeName));
    SetLabelledGauge(ControlById(kMovementSupportId), 46, c.GetHighestSupportLevel(game.MovementName));
    SetLabelledGauge(ControlById(kEnthusiasmId), 49, c.Enthusiasm);
    SetLabelledGauge(ControlById(kFearId), 46, c.Fear);
    // Influence and profile say their word beside the colour, as the
    // group's influence does.
    SetLabelledGauge(ControlById(kInfluenceId), kInfluenceScale, c.GenPopInfluence);
    SetLabelledGauge(ControlById(kProfileId), kProfileScale, c.PublicProfile);
    if (gbuiBasicControl* status = ControlById(kStatusId)) {
        status->SetText(CharacterStatusText(c).c_str());
        FitWidthToText(status);
        status->m_lineSpacing = -5.0f;
    }
    if (auto* list = dynamic_cast<gbuiScrollableListOfStrings*>(ControlById(kCompetenciesId))) {
        // Emptied first, since each refresh adds all the skills again and would otherwise double
        // the rows.
        list->RemoveAllStrings();
        for (const std::string& skill : c.Skills)
            AddCutString(*list, skill);
    }
    if (portrait) {
        // The portrait takes an index and not a pointer, so the subject is searched for by
        // address: the third entry in game.Characters gives index 2. If the subject is not in the
        // list, the portrait keeps the index it had.
        for (size_t i = 0; i < game.Characters.size(); ++i) {
            if (game.Characters[i] != subject)
                continue;
            portrait->m_characterIndex = static_cast<int32_t>(i);
            portrait->HideTacticDays();
            if (portrait->selection)
                portrait->selection->Disable(true);
            break;
        }
    }
}

bool CharacterCSIP::OnOwnCommand(const gbuiEvent& event)
{
    const int32_t id = event.m_controlId;
    // Answered ahead of the filter below, which lets only code 1 through. The tooltip depends on
    // the row's text alone, so no subject is needed.
    if (id == kCompetenciesId && event.m_code == kHoverMove) {
        ShowCompetencyTooltip(event);
        return true;
    }
    // Past this point the subject is not null, which the cases below and OpenCulturalAttributes
    // rely on.
    if (event.m_code != 1 || !subject)
        return false;
    switch (id) {
    case kGroupId:
    case kAllianceId:
    case kStatusId:
        OpenNamed(event);
        return true;
    case kRegimeSupportId:
    // Both gauges open the same breakdown; the last argument is true for the regime and false for
    // the movement.
    case kMovementSupportId: PlayClick(); OpenSupportBreakdown(subject->SupportSets, id == kRegimeSupportId); return true;
    case kCulturalId: PlayClick(); OpenCulturalAttributes(); return true;
    case kOtherSupportId: PlayClick(); OpenOtherSupport(subject->SupportSets); return true;
    case kPolicyId: {
        PlayClick();
        std::string subtitle = subject->Name;
        // The group is chosen as in RefreshOwn, leadership first, and takes a second line under
        // the name. A character without a group has the name alone.
        if (const Group* group = subject->LeaderOf ? subject->LeaderOf : subject->MemberOf)
            subtitle += "\n" + group->Name;
        OpenPolicies("Key Policy Preferences", subtitle, subject->PolicyPreferences, subject->KeyPolicies);
        return true;
    }
    default: return false;
    }
}

void CharacterCSIP::ShowCompetencyTooltip(const gbuiEvent& event)
{
    TooltipLayer* tooltip = GetPaneTooltipLayer();
    if (!tooltip)
        return;
    auto* list = dynamic_cast<gbuiScrollableListOfStrings*>(ControlById(kCompetenciesId));
    // With no list the row is -1, so the test on the next line fails before it reaches the list
    // pointer.
    const int32_t row = list ? list->GetRowAt(event.m_position[0], event.m_position[1]) : -1;
    if (row >= 0 && row < list->GetStringCount()) {
        // Uses find and not the index operator, which would add an empty description for an
        // unknown skill.
        const auto found = competencyDescriptions.find(list->GetString(row));
        if (found != competencyDescriptions.end()) {
            tooltip->ShowTooltip(event.m_position[0], event.m_position[1], found->second.c_str());
            return;
        }
    }
    // Reached when the pointer is on no row or on a skill without a description, so the tooltip of
    // the row just left does not linger.
    tooltip->Hide();
}

void CharacterCSIP::OpenCulturalAttributes()
{
    CulturalLines lines{"No predominant ethnicity", "No predominant religion", "Unknown age",
                        subject->Sex ? "Male" : "Female"};
    // The class name is required: this class's own method of the same name takes no arguments and
    // hides the base one in an unqualified call. The first three lines are the wordings for
    // unknown values, while the fourth is already settled from Sex, where any nonzero value reads
    // "Male".
    InfoPaneFrame::OpenCulturalAttributes(subject->CulturalLabelIndices, lines, false);
}
