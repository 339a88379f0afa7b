// A key that raises an event in its layout: key code, modifier mask, the
// id the event carries and the event code.
#pragma once

#include <cstdint>

#include "ZQSerialize.h"

class gbuiHotkeyDefinition : public ZQSerializeBase {
    ZQ_DECLARE_SERIAL(gbuiHotkeyDefinition)
public:
    static constexpr int kVersion = -23;

    uint32_t m_keyCode = 0;
    uint32_t m_keyMod = 0;
    int32_t m_controlID = 0;
    uint32_t m_eventCode = 0;
};
