// The tactic assembly strip (pane 27): who acts, which tactic and option,
// against which target, with its days, people and money, read from the
// tactic under construction; the buttons that open the pop-ups which change
// it, clear it, survey it and submit it as a queued tactic.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "InfoPaneSeams.h"
#include "ScreenPart.h"

class CTacticUnderConstruction;
class Tactic;
class CharacterPortrait;
class GameData;

// The record names a tactic that needs no target or aims at a target it
// allows. An alliance target never counts.
bool TacticTargetMatches(const CTacticUnderConstruction& record);
bool TacticNeedsTarget(const CTacticUnderConstruction& record);
// Actor and prototype set, and the target matches or none is needed.
// Picks the record's option on a new tactic (the first when none matches).
void SelectRecordOption(const CTacticUnderConstruction& r, Tactic& t);
// Copies the record's days, people, money and targets onto a new tactic.
void CopyRecordInto(const CTacticUnderConstruction& r, Tactic& t);
bool IsTacticUnderConstructionReady(const CTacticUnderConstruction& record);
// What the record still needs before it can be submitted or surveyed, in
// the player's words; "" when it is ready.
std::string TacticNotReadyReason(const CTacticUnderConstruction& record);

class TacticAssembly : public GamePane, public TacticAssemblyRefresher {
public:
    static constexpr int32_t kPaneNumber = 27;
    static constexpr const char* kLayout = "TacticAssembly.uil";
    enum : int32_t {
        kPanelId = 364,
        kSubmitId = 369,
        kClearId = 371,
        kSurveyId = 372,
        kTacticId = 380,
        kTargetNameId = 387,
        kActorNameId = 388,
        kTargetPictureId = 389,
        kTargetFrameId = 390,
        kActorMarkId = 391,
        kActorPromptId = 402,
        kTargetPromptId = 403,
        kActorWarningId = 436,
        kTargetWarningId = 437,
        kMoneyId = 440,
        kPeopleId = 441,
        kDetailsId = 442,
        kMarkerId = 446,
    };
    // Panes the strip opens and closes.
    enum : int32_t { kSurveyPane = 15, kCharacterPane = 16, kTacticPane = 17, kTargetPane = 18, kOverlayPane = 28 };

    TacticAssembly();
    ~TacticAssembly() override;

    bool CreateLayout() override;
    void RefreshAssembly() override { Refresh(); }
    void Refresh();
    void RefreshActor();
    void RefreshTactic();
    void RefreshTarget();
    void RefreshTargetPortrait();
    void UpdateSurveyIcon();
    void Update() override;
    // Pulse of the submit button at `seconds`.
    void UpdateAt(double seconds);
    bool OnCommand(const gbuiEvent& event) override;
    // Queues the tactic under construction on its actor; does nothing unless
    // the record is ready.
    void SubmitTactic();
    // The completion date's day count from today: with an actor, the day
    // its queue would plan the tactic to end.
    static int32_t TotalDays(const GameData& game);

    CharacterPortrait* GetActorPortrait() const { return m_actorPortrait.get(); }
    CharacterPortrait* GetTargetPortrait() const { return m_targetPortrait.get(); }
    // The survey verdict's texel row on 372 (0 before any).
    float surveyRow = 0.0f;

private:
    // Submit, Survey and Clear enabled by the record, a greyed one saying
    // why.
    void UpdateButtons(const CTacticUnderConstruction& record);
    void Clear();
    void ShowPanes(int32_t show, int32_t hideA, int32_t hideB);
    void ShowOverlayMessage(const std::string& text);

    // While set, the part refreshes leave the survey verdict to Refresh.
    bool m_refreshing = false;
    std::unique_ptr<CharacterPortrait> m_actorPortrait;
    std::unique_ptr<CharacterPortrait> m_targetPortrait;
    gbuiBasicControl* m_submit = nullptr;  // the layout owns it
    std::string m_actorPrompt;
    std::string m_tacticPrompt;
    std::string m_targetPrompt;
};

// Pane 33: a ready tactic is waiting when the player moves time on.
class PopupSubmitWarning : public PopupPane {
public:
    static constexpr int32_t kPaneNumber = 33;
    static constexpr const char* kLayout = "PopupSubmitWarning.uil";
    enum : int32_t { kPanelId = 726, kSubmitId = 573, kGoOnId = 646, kBackId = 574, kNoWarningId = 728 };
    static constexpr int32_t kNextTurnPane = 35;

    bool CreateLayout() override;
    void OnLayoutShown() override;
    bool OnCommand(const gbuiEvent& event) override;
    int32_t EscapeControlId() const override { return kBackId; }

private:
    void MirrorOption();
    void GoOn();
};
