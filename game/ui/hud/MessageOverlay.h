// The message overlay (pane 28): one line of red text that fades out over
// three seconds, with the dark band behind it, and then hides itself.
#pragma once

#include <cstdint>

#include "ScreenPart.h"

class gbuiBasicControl;

class MessageOverlay : public GamePane {
public:
    static constexpr int32_t kPaneNumber = 28;
    static constexpr const char* kLayout = "MessageOverlay.uil";
    static constexpr int32_t kTextId = 493;

    // False without the text control.
    bool CreateLayout() override;
    // An empty text hides the pane; any other shows it and starts the fade
    // again.
    void SetMessage(const char* text);
    void Hide();
    // Red, alpha falling from 1 to 0 over the duration; then hidden.
    void Update() override;

    gbuiBasicControl* GetText() const { return m_pkText; }

private:
    gbuiBasicControl* m_pkText = nullptr;
    float m_fStartTime = 0.0f;
    float m_fDuration = 3.0f;
};
