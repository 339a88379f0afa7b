#include "gbuiKeys.h"

namespace {
// Engine codes 1 to 83 follow the scan codes; the seven higher entries sit
// at the engine codes of those keys.
struct gbuiKeyTables {
    uint8_t plain[256] = {};
    uint8_t shifted[256] = {};

    void Row(uint32_t first, const char* plainChars, const char* shiftedChars)
    {
        for (uint32_t i = 0; plainChars[i]; ++i) {
            plain[first + i] = uint8_t(plainChars[i]);
            shifted[first + i] = uint8_t(shiftedChars[i]);
        }
    }
    void Both(uint32_t code, uint8_t c) { plain[code] = shifted[code] = c; }

    gbuiKeyTables()
    {
        Both(1, 27);
        Both(14, 8);
        Both(15, 9);
        Both(28, 10);
        Row(2, "1234567890-=", "!@#$%^&*()_+");
        Row(16, "qwertyuiop[]", "QWERTYUIOP{}");
        Row(30, "asdfghjkl;", "ASDFGHJKL:");
        Both(40, '"');
        Row(43, "\\", "|");
        Row(44, "zxcvbnm,./", "ZXCVBNM<>?");
        Both(55, '*');
        Both(57, ' ');
        Row(71, "789-456+1230.", "789-456+1230.");
        // Keypad equals, at, colon, underline, keypad comma, keypad divide,
        // insert.
        Both(96, '=');
        Both(98, '@');
        Both(99, ':');
        Both(100, '_');
        Both(115, ',');
        Both(116, '/');
        Both(128, 16);
    }
};
}  // namespace

uint8_t gbuiKeyCharacter(uint32_t engineCode, bool shifted)
{
    static const gbuiKeyTables tables;
    if (engineCode > 255)
        return 0;
    return shifted ? tables.shifted[engineCode] : tables.plain[engineCode];
}
