// The saved styles that shape a dialog (its title bar, client area and close
// button) and a message box (its frame, answer buttons and message). Both
// belong to the layout's style lists; the styles they name are the layout's.
#pragma once

#include <cstdint>

#include "ZQSerialize.h"

class BasicControlStyle;

class DialogStyle : public ZQSerializeBase {
    ZQ_DECLARE_SERIAL(DialogStyle)
public:
    static constexpr int kVersion = -23;

    int32_t m_id = 0;
    // Saved and read; nothing here draws with it.
    BasicControlStyle* m_dialogStyle = nullptr;
    // Null: no close button, no client area, no title bar.
    BasicControlStyle* m_closeButtonStyle = nullptr;
    BasicControlStyle* m_clientAreaStyle = nullptr;
    BasicControlStyle* m_titleBarStyle = nullptr;
    float m_titleBarHeight = 0.0f;
};

struct gbuiButtonOffset {
    float x = 0.0f;
    float y = 0.0f;
};

class MessageBoxStyle : public ZQSerializeBase {
    ZQ_DECLARE_SERIAL(MessageBoxStyle)
public:
    static constexpr int kVersion = -23;

    int32_t m_id = 0;
    DialogStyle* m_dialogStyle = nullptr;
    // Null: that button, or the message static, is not made.
    BasicControlStyle* m_yesButtonStyle = nullptr;
    BasicControlStyle* m_noButtonStyle = nullptr;
    BasicControlStyle* m_cancelButtonStyle = nullptr;
    BasicControlStyle* m_stringStaticStyle = nullptr;
    // Inside the client area.
    gbuiButtonOffset m_yesButtonOffset;
    gbuiButtonOffset m_noButtonOffset;
    gbuiButtonOffset m_cancelButtonOffset;
};
