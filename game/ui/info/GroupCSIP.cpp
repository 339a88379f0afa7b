/*
 * Fills a group's information pane from the model and answers the clicks on its own controls. Two
 * maker functions are handed to the pane host during static initialisation, so the host can build
 * the panes by number. The shared frame calls RefreshOwn in the middle of its own refresh, once it
 * has made sure of a game and a subject, and offers events to OnOwnCommand before it handles its
 * own buttons. The spare pane loads the same layout but keeps no subject and fills nothing in.
 */
#include "GroupCSIP.h"

#include "Character.h"
#include "ControlStates.h"
#include "GameData.h"
#include "Group.h"
#include "NiTexture.h"
#include "PoliticalOrg.h"
#include "TextFit.h"
#include "gbuiBasicControl.h"
#include "gbuiEvent.h"
#include "gbuiGlyph2D.h"

namespace {

GamePane* MakeGroupCSIP(const PaneTableEntry&) { return new GroupCSIP(); }
GamePane* MakeGroupCSIPSpare(const PaneTableEntry&) { return new GroupCSIPSpare(); }

// The initialiser is run for its side effect, the two registrations; the bool only gives the
// lambda something to initialise.
const bool g_groupCSIPRegistered = [] {
    PaneHostScreen::SetPaneMaker(GroupCSIP::kPaneNumber, MakeGroupCSIP);
    PaneHostScreen::SetPaneMaker(GroupCSIPSpare::kPaneNumber, MakeGroupCSIPSpare);
    return true;
}();

// The room kept between the leader's name and the support column.
constexpr float kColumnGap = 0.01f;

// Filled by position, so the order must stay that of InfoPaneFrame::Roles: frame, title, back,
// forward, close, target, notes.
constexpr InfoPaneFrame::Roles kGroupRoles = {
    GroupCSIP::kFrameId, GroupCSIP::kTitleId,  GroupCSIP::kBackId,  GroupCSIP::kForwardId,
    GroupCSIP::kCloseId, GroupCSIP::kTargetId, GroupCSIP::kNotesId,
};

}  // namespace

// Code 10 has no case, so it reads "None" just as 0 or 19 does. The ownership flag matters for
// code 9 alone.
std::string GroupCSIP::CategoryText(int32_t code, bool stateOwned)
{
    switch (code) {
    case 1: return "Category:   Academic/Professional";
    case 2: return "Category:   Agricultural";
    case 3: return "Category:   Bureaucracy";
    case 4: return "Category:   Business";
    case 5: return "Category:   Criminal";
    case 6: return "Category:   Judicial";
    case 7: return "Category:   Labor";
    case 8: return "Category:   Legislative";
    case 9: return stateOwned ? "Category: Media, State-Controlled" : "Category: Media, Independent";
    case 11: return "Category:   Military";
    case 12: return "Category:   Miscellaneous";
    case 13: return "Category:   NGO";
    case 14: return "Category:   Paramilitary";
    case 15: return "Category:   Police";
    case 16: return "Category:   Political";
    case 17: return "Category:   Religious";
    case 18: return "Category:   Security";
    default: return "Category:   None";
    }
}

// The slot makes the target button write targetGroup and test bTargetsGroup; the final 2 is the
// kind handed to the notes pop-up with the subject.
GroupCSIP::GroupCSIP() : InfoPaneOn<Group>(kPaneNumber, kLayout, kGroupRoles, TargetSlot::Group, 2)
{
    (void)g_groupCSIPRegistered;
}

void GroupCSIP::CreateOwn() {}

// The general public is recognised by address, not by name. Without a game or a subject the answer
// is true, and TargetOffReason goes on to look at the tactic.
bool GroupCSIP::SubjectCanBeTargeted() const
{
    GameData* game = GameData::GetCurrent();
    return !(game && subject && subject == game->GenPublic);
}

void GroupCSIP::RefreshOwn(GameData& game)
{
    const Group& g = *subject;
    const bool isPublic = subject == game.GenPublic;
    // Both branches are needed because one pane serves one subject after another: controls hidden
    // for the public must come back for the next group.
    for (int32_t id : kNotForPublic) {
        if (gbuiBasicControl* control = ControlById(id)) {
            if (isPublic)
                control->Hide(false);
            else
                control->Show(false);
        }
    }
    if (gbuiBasicControl* title = ControlById(kTitleId))
        title->m_lineSpacing = -5.0f;
    if (gbuiBasicControl* image = ControlById(kImageId)) {
        if (gbuiGlyph2D* glyph = image->m_pBackgroundGlyph)
            glyph->SetPicture(static_cast<NiTexture*>(g.ImageTexture));
    }
    SetText(kCategoryId, CategoryText(g.Category, g.bStateOwned));
    if (gbuiBasicControl* leader = ControlById(kLeaderId)) {
        const std::string name = g.Leader ? g.Leader->Name : "None";
        leader->SetText(name.c_str());
        FitWidthToText(leader);
        // A name that would run into the support column beside it ends at a
        // word before it, whole in its tooltip.
        const gbuiBasicControl* column = ControlById(kRegimeSupportCaptionId);
        // With the column at 0.60 and the name starting at 0.35, the room is 0.60 - 0.01 - 0.35 =
        // 0.24, so a name 0.30 wide is cut and one 0.20 wide is left alone. Without a column, or
        // with no room before it, the name keeps its full width.
        const float room = column ? column->m_x - kColumnGap - leader->m_x : 0.0f;
        if (column && room > 0.0f && leader->m_w > room) {
            leader->SetWidth(room);
            CutToWidth(*leader, name);
        }
    }
    if (gbuiBasicControl* money = ControlById(kMoneyId))
        money->SetTextFormat("%d", g.Resources_Money);
    if (gbuiBasicControl* manpower = ControlById(kManpowerId))
        manpower->SetTextFormat("%d", g.Resources_Manpower);
    SetLabelledGauge(ControlById(kWellBeingId), 34, g.EconWellBeing);
    SetLabelledGauge(ControlById(kInfluenceId), 31, g.GenPopInfluence);
    if (gbuiBasicControl* alliance = ControlById(kAllianceId)) {
        alliance->SetText(g.Allegiance ? g.Allegiance->Name.c_str() : "None");
        alliance->m_lineSpacing = -5.0f;
        FitWidthToText(alliance);
    }
    if (gbuiBasicControl* pillar = ControlById(kPillarId)) {
        pillar->m_toolTipText = "You have designated this Group as a Pillar of Support in the Strategic Estimate";
        if (g.IsPillarOfSupport)
            pillar->Show(false);
        else
            pillar->Hide(false);
    }
    // Cut toward zero like every level shown.
    SetLabelledGauge(ControlById(kRegimeSupportId), 46, static_cast<int32_t>(g.GetSupportLevel(game.RegimeName)));
    SetLabelledGauge(ControlById(kMovementSupportId), 46, static_cast<int32_t>(g.GetSupportLevel(game.MovementName)));
    SetLabelledGauge(ControlById(kEnthusiasmId), 49, g.Enthusiasm);
    SetLabelledGauge(ControlById(kFearId), 46, g.Fear);
    // OpenOtherSupport starts at the third organisation, so with fewer than three it would have
    // nothing to show.
    SetControlEnabledSaying(ControlById(kOtherSupportId), game.PoliticalOrgs.size() >= 3, kNoOtherAlliances);
}

// Returning false passes the event on to the frame, which then handles back, close and the other
// shared buttons. Returning true ends it there, before the frame's own click sound, so each case
// here plays the sound itself or through OpenNamed.
bool GroupCSIP::OnOwnCommand(const gbuiEvent& event)
{
    if (event.m_code != 1 || !subject)
        return false;
    switch (event.m_controlId) {
    case kLeaderId:
    case kAllianceId: OpenNamed(event); return true;
    case kRegimeSupportId:
    case kMovementSupportId:
        PlayClick();
        OpenSupportBreakdown(subject->SupportSets, event.m_controlId == kRegimeSupportId);
        return true;
    case kCulturalId:
        PlayClick();
        // These lines stay for the kinds of label the group lacks; a label that is found replaces
        // its line.
        OpenCulturalAttributes(subject->CulturalLabelIndices,
                               CulturalLines{"No predominant ethnicity", "No predominant religion",
                                             "No predominant age group", "No predominant gender"},
                               true);
        return true;
    case kOtherSupportId: PlayClick(); OpenOtherSupport(subject->SupportSets); return true;
    case kPolicyId:
        PlayClick();
        // The two vectors go by reference and the display keeps their addresses, so they must be
        // the subject's own and not temporaries.
        OpenPolicies("Key Policy Preferences", "(" + subject->Name + ")", subject->PolicyPreferences,
                     subject->KeyPolicies);
        return true;
    default: return false;
    }
}

// Stands apart from InfoPaneFrame: there is no refresh and no command handling, only the loaded
// layout with its root placed. A layout that fails to load ends it before the root is touched.
bool GroupCSIPSpare::CreateLayout()
{
    (void)g_groupCSIPRegistered;
    if (!LoadLayout(GroupCSIP::kLayout, nullptr, true))
        return false;
    if (gbuiBasicControl* root = m_layout.GetRootControl()) {
        root->SetPosition(500.0f, 15.0f, false);
        root->Show(false);
    }
    return Show();
}
