#include "CharacterCSIP.h"

#include "Character.h"
#include "CulturalAttributePopup.h"
#include "GameApp.h"
#include "GameData.h"
#include "Group.h"
#include "PoliticalOrg.h"
#include "SupportLevelsDisplays.h"
#include "SupportSet.h"
#include "TooltipLayer.h"
#include "gbuiBasicControl.h"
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

SupportSet* CharacterSupportFor(const Character& character, const std::string& alliance)
{
    for (SupportSet* set : character.SupportSets) {
        if (set && set->Alliance == alliance)
            return set;
    }
    return nullptr;
}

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
    return app ? app->GetLocalizedString(key) : std::string(key);
}

}  // namespace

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

CharacterCSIP::CharacterCSIP()
    : InfoPaneOn<Character>(kPaneNumber, kLayout, kCharacterRoles, TargetSlot::Character, 1),
      competencyDescriptions(CompetencyDescriptions())
{
    (void)g_characterCSIPRegistered;
}

void CharacterCSIP::CreateOwn()
{
    if (gbuiBasicControl* list = ControlById(kCompetenciesId)) {
        for (int32_t code : {kHoverBegin, kHoverMove, kHoverEnd})
            list->EnableEvent(code);
    }
    if (gbuiBasicControl* others = ControlById(kOtherSupportId)) {
        GameData* game = GameData::GetCurrent();
        if (game && game->PoliticalOrgs.size() >= 3)
            others->Enable(false);
        else
            others->Disable(false);
    }
}

void CharacterCSIP::RefreshOwn(GameData& game)
{
    const Character& c = *subject;
    if (gbuiBasicControl* title = ControlById(kTitleId)) {
        float w = 0.0f;
        float h = 0.0f;
        title->GetTextExtent(w, h);
        title->SetWidth(w);
    }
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
    SetText(kAllianceRoleId, c.Allegiance && c.Allegiance->Leader == subject ? "Leader of:" : "Member of:");
    SetLabelledGauge(ControlById(kRegimeSupportId), 46, c.GetHighestSupportLevel(game.RegimeName));
    SetLabelledGauge(ControlById(kMovementSupportId), 46, c.GetHighestSupportLevel(game.MovementName));
    SetLabelledGauge(ControlById(kEnthusiasmId), 49, c.Enthusiasm);
    SetLabelledGauge(ControlById(kFearId), 46, c.Fear);
    SetPlainGauge(ControlById(kInfluenceId), c.GenPopInfluence);
    SetPlainGauge(ControlById(kProfileId), c.PublicProfile);
    if (gbuiBasicControl* status = ControlById(kStatusId)) {
        status->SetText(CharacterStatusText(c).c_str());
        float w = 0.0f;
        float h = 0.0f;
        status->GetTextExtent(w, h);
        status->SetWidth(w);
        status->m_lineSpacing = -5.0f;
    }
    if (auto* list = dynamic_cast<gbuiScrollableListOfStrings*>(ControlById(kCompetenciesId))) {
        list->RemoveAllStrings();
        for (const std::string& skill : c.Skills)
            list->AddString(skill.c_str());
    }
}

bool CharacterCSIP::OnOwnCommand(const gbuiEvent& event)
{
    const int32_t id = event.m_controlId;
    if (id == kCompetenciesId && event.m_code == kHoverMove) {
        ShowCompetencyTooltip(event);
        return true;
    }
    if (event.m_code != 1 || !subject)
        return false;
    switch (id) {
    case kGroupId:
    case kAllianceId:
    case kStatusId:
        PlayClick();
        if (PaneHostScreen* host = Host()) {
            const std::string name = event.m_pControl ? event.m_pControl->GetText() : "";
            host->ShowSubjectByName(name);
        }
        return true;
    case kRegimeSupportId:
    case kMovementSupportId: PlayClick(); OpenBreakdown(id == kRegimeSupportId); return true;
    case kCulturalId: PlayClick(); OpenCulturalAttributes(); return true;
    case kOtherSupportId: PlayClick(); OpenOtherSupport(); return true;
    default: return false;
    }
}

void CharacterCSIP::ShowCompetencyTooltip(const gbuiEvent& event)
{
    TooltipLayer* tooltip = GetPaneTooltipLayer();
    if (!tooltip)
        return;
    auto* list = dynamic_cast<gbuiScrollableListOfStrings*>(ControlById(kCompetenciesId));
    const int32_t row = list ? list->GetRowAt(event.m_position[0], event.m_position[1]) : -1;
    if (row >= 0 && row < list->GetStringCount()) {
        const auto found = competencyDescriptions.find(list->GetString(row));
        if (found != competencyDescriptions.end()) {
            tooltip->ShowTooltip(event.m_position[0], event.m_position[1], found->second.c_str());
            return;
        }
    }
    tooltip->Hide();
}

void CharacterCSIP::OpenBreakdown(bool regime)
{
    GameData* game = GameData::GetCurrent();
    PaneHostScreen* host = Host();
    if (!game || !host)
        return;
    if (auto* display = dynamic_cast<SupportBreakdownDisplay*>(host->GetPaneByNumber(SupportBreakdownDisplay::kPaneNumber))) {
        display->SetHeading(regime ? "Support Breakdown: Regime" : "Support Breakdown: Movement");
        // No entry: the display keeps the set it had.
        if (SupportSet* set = CharacterSupportFor(*subject, regime ? game->RegimeName : game->MovementName))
            display->SetSupportSubject(set);
    }
    host->ShowPane(true, SupportBreakdownDisplay::kPaneNumber);
}

void CharacterCSIP::OpenOtherSupport()
{
    GameData* game = GameData::GetCurrent();
    PaneHostScreen* host = Host();
    if (!game || !host)
        return;
    if (auto* display = dynamic_cast<OtherSupportDisplay*>(host->GetPaneByNumber(OtherSupportDisplay::kPaneNumber))) {
        for (size_t slot = 0; slot < 2 && slot + 2 < game->PoliticalOrgs.size(); ++slot) {
            PoliticalOrg* org = game->PoliticalOrgs[slot + 2];
            display->SetOtherSupport(static_cast<int>(slot), org ? CharacterSupportFor(*subject, org->Name) : nullptr,
                                     org);
        }
    }
    host->ShowPane(true, OtherSupportDisplay::kPaneNumber);
}

void CharacterCSIP::OpenCulturalAttributes()
{
    GameData* game = GameData::GetCurrent();
    PaneHostScreen* host = Host();
    if (!game || !host)
        return;
    std::string ethnicity = "No predominant ethnicity";
    std::string religion = "No predominant religion";
    std::string age = "Unknown age";
    for (int32_t index : subject->CulturalLabelIndices) {
        if (index >= 11 && index <= 16)
            ethnicity = game->GetCulturalLabelName(index);
        else if (index >= 5 && index <= 10)
            religion = game->GetCulturalLabelName(index);
        else if (index >= 2 && index <= 4)
            age = game->GetCulturalLabelName(index);
    }
    if (auto* popup = dynamic_cast<CulturalAttributePopup*>(host->GetPaneByNumber(CulturalAttributePopup::kPaneNumber))) {
        popup->ethnicityText = "Ethnicity:  " + ethnicity;
        popup->religionText = "Religion:  " + religion;
        popup->miscText = "Misc:  ";
        popup->ageGroupText = "Age Group:  " + age;
        popup->genderText = subject->Sex ? "Gender:  Male" : "Gender:  Female";
    }
    host->ShowPane(true, CulturalAttributePopup::kPaneNumber);
}
