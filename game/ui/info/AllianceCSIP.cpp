/*
 * Fills two information panes and answers their clicks, one about a PoliticalOrg and one about a
 * Building. Static initialisation hands PaneHostScreen a maker for each pane number, and each
 * constructor passes its layout, control roles and target slot to the shared base. RefreshOwn
 * copies the subject's current data into the controls and reads the subject unchecked, so one must
 * be set before it runs. OnOwnCommand returns true for an event it has used up and false for one
 * it leaves alone.
 */
#include "AllianceCSIP.h"

#include <vector>

#include "Building.h"
#include "Character.h"
#include "GameData.h"
#include "Group.h"
#include "NiTexture.h"
#include "PoliticalOrg.h"
#include "Thermometer.h"
#include "gbuiBasicControl.h"
#include "gbuiEvent.h"
#include "gbuiGlyph2D.h"

namespace {

GamePane* MakeAllianceCSIP(const PaneTableEntry&) { return new AllianceCSIP(); }
GamePane* MakeMapFeatureCSIP(const PaneTableEntry&) { return new MapFeatureCSIP(); }

// Registration is a side effect of initialising this constant. Its value is always true, and the
// constructors name it without using that value.
const bool g_allianceCSIPRegistered = [] {
    PaneHostScreen::SetPaneMaker(AllianceCSIP::kPaneNumber, MakeAllianceCSIP);
    PaneHostScreen::SetPaneMaker(MapFeatureCSIP::kPaneNumber, MakeMapFeatureCSIP);
    return true;
}();

// The values are matched by position, so their order (frame, title, back, forward, close, target,
// notes) must follow the fields of Roles.
constexpr InfoPaneFrame::Roles kAllianceRoles = {
    AllianceCSIP::kFrameId, AllianceCSIP::kTitleId,  AllianceCSIP::kBackId,  AllianceCSIP::kForwardId,
    AllianceCSIP::kCloseId, AllianceCSIP::kTargetId, AllianceCSIP::kNotesId,
};
constexpr InfoPaneFrame::Roles kMapFeatureRoles = {
    MapFeatureCSIP::kFrameId, MapFeatureCSIP::kTitleId,  MapFeatureCSIP::kBackId,  MapFeatureCSIP::kForwardId,
    MapFeatureCSIP::kCloseId, MapFeatureCSIP::kTargetId, MapFeatureCSIP::kNotesId,
};

// The cast from void* is unchecked, so the caller must pass a pointer that really is a NiTexture.
// A missing control or one without a background glyph is skipped, while a null texture is still
// handed to SetPicture.
void SetPictureTexture(gbuiBasicControl* control, void* texture)
{
    if (control && control->m_pBackgroundGlyph)
        control->m_pBackgroundGlyph->SetPicture(static_cast<NiTexture*>(texture));
}

}  // namespace

// --- Alliance (9)

AllianceCSIP::AllianceCSIP() : InfoPaneOn<PoliticalOrg>(kPaneNumber, kLayout, kAllianceRoles, TargetSlot::Alliance, 3)
{
    (void)g_allianceCSIPRegistered;
}

const char* AllianceCSIP::TypeText(const PoliticalOrg& org)
{
    if (org.IsGovernment)
        return "Regime";
    return org.IsPlayerControlled ? "Movement" : "Third-Party";
}

int32_t AllianceCSIP::DecisionStyleLevel(int32_t style)
{
    switch (style) {
    case 1: return 2;
    case 2: return 5;
    case 3: return 8;
    case 4: return 10;
    default: return 0;
    }
}

void AllianceCSIP::RefreshOwn(GameData& game)
{
    const PoliticalOrg& org = *subject;
    SetPictureTexture(ControlById(kImageId), org.ImageTextureMedium);
    SetText(kLeaderId, org.Leader ? org.Leader->Name : std::string("None"));
    SetText(kTypeId, TypeText(org));
    if (gbuiBasicControl* style = ControlById(kDecisionStyleId)) {
        // A style of 3 becomes level 8, whose label on scale 51 follows the colon. A style outside
        // 1 to 4 asks for the label of level 0.
        const std::string label = game.thermometer.GetLabel(51, DecisionStyleLevel(org.DecisionMakingStyle));
        style->SetTextFormat("Decision Making Style: %s", label.c_str());
    }
    SetPlainGauge(ControlById(kSecurityId), org.CommSecurity);
    SetPlainGauge(ControlById(kEfficiencyId), org.CommEfficiency);
    std::vector<std::string> members;
    // Membership is read from the characters, not from the organisation. Allegiance is compared by
    // pointer, so two organisations with equal names keep separate members, and the names keep the
    // order of game.Characters.
    for (const Character* c : game.Characters) {
        if (c && c->Allegiance == subject)
            members.push_back(c->Name);
    }
    FillNameList(kMembersId, members);
}

bool AllianceCSIP::OnOwnCommand(const gbuiEvent& event)
{
    // The member list gets the event first, whatever its code; the branches below answer only code
    // 1.
    if (OpenListed(event, kMembersId))
        return true;
    if (event.m_code == 1 && event.m_controlId == kLeaderId && subject) {
        OpenNamed(event);
        return true;
    }
    if (event.m_code == 1 && event.m_controlId == kManifestoId && subject) {
        PlayClick();
        OpenPolicies("Manifesto Key Policies", "(" + subject->Name + ")", subject->PolicyPreferences,
                     subject->KeyPolicies);
        return true;
    }
    // This reads the game and not the subject, so it has no subject test. The click sounds and the
    // event is used up even when there is no game or no StatusQuo to open.
    if (event.m_code == 1 && event.m_controlId == kStatusQuoId) {
        PlayClick();
        GameData* game = GameData::GetCurrent();
        if (game && game->StatusQuo)
            OpenPolicies("Status Quo (Key Policies)", "", game->StatusQuo->PolicyPreferences,
                         game->StatusQuo->KeyPolicies);
        return true;
    }
    return false;
}

// --- Building or map feature (10)

MapFeatureCSIP::MapFeatureCSIP() : InfoPaneOn<Building>(kPaneNumber, kLayout, kMapFeatureRoles, TargetSlot::Building, 4)
{
    (void)g_allianceCSIPRegistered;
}

const char* MapFeatureCSIP::StateText(const Building& building)
{
    if (building.IsDisrupted)
        return "Disrupted";
    return building.IsDestroyed ? "Destroyed" : "OK";
}

std::string MapFeatureCSIP::TargetTooltip() const
{
    // The && binds before the ?:, so a pane with no subject gets the map feature wording.
    return subject && subject->IsCityBuilding() ? "Target this building with a Tactic"
                                                : "Target this map feature with a Tactic";
}

void MapFeatureCSIP::RefreshOwn(GameData&)
{
    const Building& b = *subject;
    if (gbuiBasicControl* location = ControlById(kLocationId)) {
        location->SetText(b.Location.c_str());
        location->m_lineSpacing = -5.0f;
    }
    SetPictureTexture(ControlById(kImageId), b.ImageTexture);
    SetText(kStateId, StateText(b));
    SetLabelledGauge(ControlById(kSignificanceId), 34, b.EconomicSig);
    if (gbuiBasicControl* spare = ControlById(kSpareId))
        spare->Hide(false);
    std::vector<std::string> groups;
    // Null entries are skipped because the name is read through the pointer.
    for (const Group* group : b.PresentGroups) {
        if (group)
            groups.push_back(group->Name);
    }
    FillNameList(kGroupsId, groups);
}

bool MapFeatureCSIP::OnOwnCommand(const gbuiEvent& event)
{
    if (OpenListed(event, kGroupsId))
        return true;
    if (event.m_code == 1 && event.m_controlId == kLocationId && subject) {
        OpenNamed(event);
        return true;
    }
    return false;
}
