// The character selector (pane 16): the characters of the current alliance
// who may carry out the tactic being assembled, as portraits with name
// labels in a scrolling panel; the selected one's details; and the choice,
// written into the tactic under construction.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ScreenPart.h"

class CharacterPortrait;
class gbuiStatic;

class CharacterSelectorLayout : public PopupPane {
public:
    static constexpr int32_t kPaneNumber = 16;
    static constexpr const char* kLayout = "CharacterSelectorLayout.uil";
    enum : int32_t {
        kFrameId = 373,
        kPortraitsId = 375,
        kNameId = 376,
        kOppDirectId = 384,
        kOppSupportId = 385,
        kRegSecurityId = 386,
        kRegPoliticalId = 387,
        kProfileId = 388,
        kInfluenceId = 389,
        kEnthusiasmId = 390,
        kInfoId = 391,
        kCompetenciesId = 392,
        kCloseId = 393,
        kChooseId = 394,
    };
    static constexpr int32_t kLabelStyleId = 29;
    // Each portrait's row in the scrolling panel.
    static constexpr float kRowHeight = 0.15f;
    // A row's name label, a little taller than the pitch.
    static constexpr float kLabelHeight = 0.1666667f;
    // The entries' text width, to the list's visible edge.
    static constexpr float kLabelWrapWidth = 0.185f;

    // Deletes the portraits (detached first) and the labels.
    ~CharacterSelectorLayout() override;

    // Fails without a game.
    bool CreateLayout() override;
    // Every showing rebuilds the list from the model.
    void OnLayoutShown() override { Refresh(); }
    void Refresh();
    // One portrait and its label in row `slot`.
    void AddCharacter(int32_t characterIndex, int32_t slot);
    // Marks the character's portrait and shows its details.
    void SelectCharacter(int32_t characterIndex);
    // False without a game.
    bool OnCommand(const gbuiEvent& event) override;
    int32_t EscapeControlId() const override { return kCloseId; }
    void Update() override;

    // Whether the character is listed for the tactic under construction
    // and the current alliance.
    static bool IsEligible(const class GameData& game, class Character& character);
    // Why nobody is listed, told by the greyed Choose: who may not act, and
    // with which tactic and target.
    static std::string NobodyListedReason(const class GameData& game);

    // -1 while nobody is listed.
    int32_t selectedIndex = -1;
    std::vector<std::unique_ptr<CharacterPortrait>> portraits;
    std::vector<gbuiStatic*> labels;  // owned

private:
    void ClearList();
    void Choose();
};
