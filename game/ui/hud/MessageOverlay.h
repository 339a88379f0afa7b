// The message overlay (pane 28): one line of red text on a dark band that
// stands for two seconds, fades out over the third, and then hides itself.
#pragma once

#include <cstdint>

#include "ScreenPart.h"

class gbuiBasicControl;

class MessageOverlay : public GamePane {
public:
    static constexpr int32_t kPaneNumber = 28;
    static constexpr const char* kLayout = "MessageOverlay.uil";
    static constexpr int32_t kTextId = 493;
    // The share of its time the message stands at full strength before it
    // fades.
    static constexpr float kHoldShare = 2.0f / 3.0f;

    // False without the text control.
    bool CreateLayout() override;
    // An empty text hides the pane; any other shows it and starts the fade
    // again.
    void SetMessage(const char* text);
    void Hide();
    // Red at full strength, then its alpha falling to 0 over the last third
    // of the duration; then hidden.
    void Update() override;

    gbuiBasicControl* GetText() const { return m_pkText; }

private:
    gbuiBasicControl* m_pkText = nullptr;
    float m_fStartTime = 0.0f;
    float m_fDuration = 3.0f;
};
