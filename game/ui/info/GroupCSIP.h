// The information pane of a group (pane 8), the "General Public" among them,
// and the spare pane on the same layout (pane 4) that is made and hidden.
#pragma once

#include <cstdint>
#include <string>

#include "InfoPaneFrame.h"

class Group;

class GroupCSIP : public InfoPaneOn<Group> {
public:
    static constexpr int32_t kPaneNumber = 8;
    static constexpr const char* kLayout = "GroupCSIP.uil";
    enum : int32_t {
        kFrameId = 210,
        kTitleId = 211,
        kCategoryId = 212,
        kLeaderCaptionId = 214,
        kLeaderId = 215,
        kMoneyId = 218,
        kManpowerId = 220,
        kWellBeingId = 222,
        kInfluenceId = 224,
        kAllianceId = 226,
        kRegimeSupportCaptionId = 227,
        kRegimeSupportId = 228,
        kMovementSupportId = 230,
        kPolicyId = 231,
        kBackId = 232,
        kCloseId = 233,
        kTargetId = 234,
        kForwardId = 235,
        kEnthusiasmId = 237,
        kFearId = 239,
        kImageId = 658,
        kCulturalId = 659,
        kNotesId = 660,
        kPillarId = 694,
        kOtherSupportId = 719,
    };
    // Hidden for the general public.
    static constexpr int32_t kNotForPublic[] = {212, 214, 215, 216, 217, 218, 219, 220, 224, 225, 226, 327};

    GroupCSIP();
    // "Category:   Labor", ...; media by ownership; unknown codes "None".
    static std::string CategoryText(int32_t code, bool stateOwned);

protected:
    std::string TargetTooltip() const override { return "Target this group with a Tactic"; }
    void CreateOwn() override;
    void RefreshOwn(GameData& game) override;
    bool OnOwnCommand(const gbuiEvent& event) override;
    bool SubjectCanBeTargeted() const override;
    std::string UntargetableReason() const override
    {
        return "The General Public cannot be the target of a Tactic: target one of its groups.";
    }
};

// Made with the other panes and hidden at once; never shown.
class GroupCSIPSpare : public GamePane {
public:
    static constexpr int32_t kPaneNumber = 4;
    bool CreateLayout() override;
};
