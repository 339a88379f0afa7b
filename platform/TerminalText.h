// Text from files (names, messages quoting them) made safe to print on a
// terminal: a damaged or hostile file must not move the cursor, change
// colours or set the window's title through an error message.
#pragma once

#include <cstdarg>
#include <cstdio>
#include <string>
#include <string_view>

namespace platform {

// Words (runs without a space) longer than this are cut.
inline constexpr size_t kTerminalWordLimit = 200;

// Every byte outside printable ASCII as \xNN (line ends and tabs kept when
// `keepLines`); runs without a space longer than `wordLimit` are cut with
// "…".
inline std::string TerminalText(std::string_view text, bool keepLines = true,
                                size_t wordLimit = kTerminalWordLimit)
{
    std::string out;
    out.reserve(text.size());
    size_t word = 0;
    bool cut = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        const bool space = c == ' ' || (keepLines && (c == '\n' || c == '\t'));
        if (space) {
            word = 0;
            cut = false;
        } else if (++word > wordLimit) {
            if (!cut)
                out += "\xE2\x80\xA6";  // …
            cut = true;
            continue;
        }
        if (space || (c >= 0x20 && c < 0x7F)) {
            out += static_cast<char>(c);
        } else {
            static const char kHex[] = "0123456789ABCDEF";
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

// A name for a message: quoted, on one line, cut when long.
inline std::string QuotedName(std::string_view name, size_t limit = 80)
{
    return "\"" + TerminalText(name, false, limit) + "\"";
}

// printf to a terminal stream (stderr mostly) with the whole message made
// safe: the arguments come from files and command lines.
inline void PrintTerminal(FILE* stream, const char* format, ...) __attribute__((format(printf, 2, 3)));
inline void PrintTerminal(FILE* stream, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    const int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string text;
    if (n > 0) {
        text.resize(static_cast<size_t>(n) + 1);
        std::vsnprintf(text.data(), text.size(), format, args);
        text.resize(static_cast<size_t>(n));
    }
    va_end(args);
    std::fputs(TerminalText(text).c_str(), stream);
}

}  // namespace platform
