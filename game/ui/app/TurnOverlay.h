// The turn overlay: the full-screen fade that covers an end of turn, shows
// the date reached and fades out again; the vignette view uses its shorter
// transition fade.
#pragma once

#include <cstdint>

#include "ScreenPart.h"

class TurnOverlay : public GamePane {
public:
    static constexpr const char* kLayout = "TurnOverlay.uil";
    static constexpr int32_t kRootId = 535;
    static constexpr int32_t kDateId = 536;

    // States: 0 turn fade-in, 1 transition fade-in, 2 waiting for the days,
    // 3 date fade-in, 4 date shown, 5 turn fade-out, 6 transition fade-out,
    // 10 idle.
    static constexpr int32_t kIdle = 10;
    static constexpr float kTurnFadeIn = 0.3f;
    static constexpr float kDateFadeIn = 0.3f;
    static constexpr float kDateShown = 5.0f;
    static constexpr float kFadeOut = 0.7f;
    static constexpr float kTransitionFade = 0.7f;

    // Idle; control 535 becomes the layout's free-standing root. True even
    // without the layout.
    bool CreateLayout() override;
    // Both start only while idle.
    void StartTurn();
    void StartTransition();
    // One step of the state table, while shown and not idle.
    void Update() override;

    int32_t GetState() const { return m_state; }
    // The fades before the date is held (states 0 to 3).
    bool IsAnimating() const { return m_state >= 0 && m_state <= 3; }
    // The date is held on screen (state 4).
    bool IsHolding() const { return m_state == 4; }
    // Plays the transition fade again; only while idle.
    void Replay() { StartTransition(); }
    // Set by the in-game root once the day advance has stopped.
    void SetAdvanceFinished() { m_advanceFinished = true; }
    bool IsAdvanceFinished() const { return m_advanceFinished; }

    // The framework's frame time in seconds, which the phases count in.
    static float Now();

private:
    void Attach();
    void Hide();
    void Fade(float backgroundAlpha, float textAlpha);
    void StartPhase(int32_t state, float duration);

    gbuiBasicControl* m_pkRoot = nullptr;
    float m_phaseDuration = 0.0f;
    float m_phaseStart = 0.0f;
    int32_t m_state = kIdle;
    bool m_advanceFinished = false;
};
