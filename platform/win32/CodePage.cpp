// The ANSI code page (Windows-1252) against UTF-16 and UTF-8.
#include <cstring>

#include "platform/win32/Dialog.h"
#include "platform/win32/WindowImpl.h"

namespace platform::win32 {

namespace {

// 0x80..0x9F of Windows-1252; 0 where the code page has no character.
const char16_t kHigh[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                            0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                            0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                            0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Code points below 0x80 and from 0xA0 to 0xFF equal their bytes; others are looked up in the
// table, where the index plus 0x80 is the byte: U+20AC at index 0 gives 0x80.
char ToAnsi(char32_t c, char missing = '?')
{
    if (c < 0x80 || (c >= 0xA0 && c < 0x100))
        return char(c);
    for (int i = 0; i < 32; ++i)
        if (kHigh[i] && kHigh[i] == c)
            return char(0x80 + i);
    return missing;
}

char16_t FromAnsi(unsigned char c)
{
    // A byte without a table entry keeps its number, so 0x81 becomes U+0081 and not a zero that
    // would end the text.
    if (c >= 0x80 && c < 0xA0)
        return kHigh[c - 0x80] ? kHigh[c - 0x80] : char16_t(c);
    return char16_t(c);
}

}  // namespace

std::string Utf16ToAnsi(const char16_t* text, size_t count)
{
    std::string out;
    for (size_t i = 0; i < count; ++i) {
        char32_t c = text[i];
        // A surrogate pair is joined so that it yields one '?' and not two: D83D DE00 becomes
        // 0x1F600. A lone surrogate falls through and gives '?' as well.
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < count && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        }
        out += ToAnsi(c);
    }
    return out;
}

std::string Utf8ToAnsi(const std::string& text, char missing)
{
    std::string out;
    for (size_t i = 0; i < text.size();) {
        unsigned char b = static_cast<unsigned char>(text[i]);
        // The lead byte's high bits tell how many bytes follow; a stray continuation byte, or 0xF8
        // and above, gives -1.
        int extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
        if (extra < 0) {
            out += missing;
            ++i;
            continue;
        }
        // The mask keeps the lead byte's payload: E2 82 AC starts with 2, grows to 0x82 and then
        // to 0x20AC, which is written as byte 0x80.
        char32_t c = extra == 0 ? b : (b & (0x3F >> extra));
        // A sequence cut off by the end of the text fails here, before the loop could read past
        // it.
        bool ok = i + size_t(extra) < text.size();
        for (int k = 1; ok && k <= extra; ++k) {
            unsigned char cont = static_cast<unsigned char>(text[i + size_t(k)]);
            if ((cont & 0xC0) != 0x80)
                ok = false;
            else
                c = (c << 6) | (cont & 0x3F);
        }
        if (!ok) {
            out += missing;
            // Only the lead byte is skipped, so a good character after a broken sequence survives:
            // E2 41 gives '?' and then 'A'.
            ++i;
            continue;
        }
        out += ToAnsi(c, missing);
        i += size_t(extra) + 1;
    }
    return out;
}

std::string AnsiToUtf8(const std::string& text)
{
    std::string out;
    for (char b : text) {
        // The cast matters where char is signed: 0xE9 would otherwise be negative. It comes out as
        // C3 A9.
        const char32_t c = FromAnsi(static_cast<unsigned char>(b));
        if (c < 0x80) {
            out += char(c);
        } else if (c < 0x800) {
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        } else {
            // Three bytes are enough, since FromAnsi answers with a single UTF-16 unit.
            out += char(0xE0 | (c >> 12));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

}  // namespace platform::win32

int MultiByteToWideChar(UINT, DWORD, const char* text, int count, char16_t* out, int size)
{
    if (!text || size < 0)
        return 0;
    // A negative count takes in the closing zero, so "ab" needs 3 units; a given count is used as
    // it is, and no zero is added.
    size_t n = count < 0 ? std::strlen(text) + 1 : size_t(count);
    // Size 0 asks for the length needed, one unit for each byte, and `out` may then be null. A
    // buffer too small gets nothing written and the answer 0.
    if (size == 0)
        return int(n);
    if (!out || size_t(size) < n)
        return 0;
    for (size_t i = 0; i < n; ++i)
        out[i] = platform::win32::FromAnsi(static_cast<unsigned char>(text[i]));
    return int(n);
}
