// The information pane of a character (pane 7): memberships, support for the
// regime and the movement, enthusiasm, fear, influence, profile, status or
// whereabouts and competencies, with the breakdowns and the cultural
// attributes a click away.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "CharacterPortrait.h"
#include "InfoPaneFrame.h"

class Character;

class CharacterCSIP : public InfoPaneOn<Character> {
public:
    static constexpr int32_t kPaneNumber = 7;
    static constexpr const char* kLayout = "CharacterCSIP.uil";
    enum : int32_t {
        kFrameId = 185,
        kTitleId = 186,
        kGroupRoleId = 187,
        kGroupId = 188,
        kAllianceRoleId = 189,
        kAllianceId = 190,
        kStatusId = 192,
        kRegimeSupportId = 194,
        kMovementSupportId = 196,
        kPolicyId = 199,
        kCompetenciesId = 200,
        kBackId = 201,
        kCloseId = 202,
        kTargetId = 203,
        kForwardId = 204,
        kEnthusiasmId = 206,
        kFearId = 208,
        kCulturalId = 665,
        kProfileId = 666,
        kInfluenceId = 667,
        kNotesId = 668,
        kOtherSupportId = 721,
    };
    // The thermometer scales of the influence and public profile words.
    static constexpr int32_t kInfluenceScale = 31, kProfileScale = 48;

    CharacterCSIP();
    ~CharacterCSIP() override;

    // The subject's face in the frame; its selection stays disabled.
    std::unique_ptr<CharacterPortrait> portrait;
    static constexpr float kPortraitX = 0.28375f;
    static constexpr float kPortraitY = 0.0166667f;

    // Competency name to its tooltip; read by other pages too.
    const std::map<std::string, std::string> competencyDescriptions;
    static std::map<std::string, std::string> CompetencyDescriptions();

protected:
    std::string TargetTooltip() const override { return "Target this character with a Tactic"; }
    void CreateOwn() override;
    void RefreshOwn(GameData& game) override;
    bool OnOwnCommand(const gbuiEvent& event) override;

private:
    void OpenCulturalAttributes();
    void ShowCompetencyTooltip(const gbuiEvent& event);
};
