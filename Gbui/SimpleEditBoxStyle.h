// The saved style code-built edit boxes take their settings from: bar
// colours, mask character, edit flags, length limit, margin and the base
// control style.
#pragma once

#include <cstdint>

#include "NiPoint3.h"
#include "ZQSerialize.h"

class BasicControlStyle;

// Edit flags (the style's and the box's).
constexpr uint32_t GBUI_EDIT_READ_ONLY = 0x1;
constexpr uint32_t GBUI_EDIT_PASSWORD = 0x2;
constexpr uint32_t GBUI_EDIT_NUMERIC = 0x4;
// With the numeric flag: a sign at position 0, one decimal point.
constexpr uint32_t GBUI_EDIT_SIGN = 0x8;
constexpr uint32_t GBUI_EDIT_POINT = 0x10;

class SimpleEditBoxStyle : public ZQSerializeBase {
    ZQ_DECLARE_SERIAL(SimpleEditBoxStyle)
public:
    static constexpr int kVersion = -23;

    int32_t m_id = 0;
    NiColorA m_caretColor = NiColorA(0.0f, 0.0f, 0.0f, 1.0f);
    NiColorA m_selectionColor = NiColorA(0.5f, 0.5f, 1.0f, 1.0f);
    char m_maskChar = '*';
    uint32_t m_editFlags = 0;
    uint32_t m_maxStrLen = 255;
    float m_pixelMargin = 3.0f;
    // Not owned: the layout's style list holds it.
    BasicControlStyle* m_basicControlStyle = nullptr;
};
