// Text from files (names, messages quoting them) made safe to print on a
// terminal: a damaged or hostile file must not move the cursor, change
// colours or set the window's title through an error message.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <mutex>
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

// A message that quotes a file's bytes, kept whole through the C strings it
// is printed with: each NUL written as \x00 (the rest is made safe where
// it is printed).
inline std::string NulsShown(const std::string& text)
{
    // Char by char rather than find('\0'): GCC 12 warns falsely that the
    // searched char may be used uninitialized (-Wmaybe-uninitialized) when
    // find is inlined at -O2.
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == '\0')
            out += "\\x00";
        else
            out += c;
    }
    return out;
}

// A name for a message: quoted, on one line, cut when long.
inline std::string QuotedName(std::string_view name, size_t limit = 80)
{
    // Appended rather than "\"" + text: GCC 12 warns falsely of an overlap
    // (-Wrestrict) on a literal put before a temporary string at -O3.
    std::string out = "\"";
    out += TerminalText(name, false, limit);
    out += '"';
    return out;
}

// A run's error stream stops after this many lines or bytes: later writes
// are left out, counted, and the count is the stream's last line at exit.
inline constexpr int64_t kErrorStreamLineLimit = 10000;
inline constexpr int64_t kErrorStreamByteLimit = int64_t{4} << 20;

struct ErrorStreamBudget {
    std::mutex lock;
    int64_t lines = 0;
    int64_t bytes = 0;
    int64_t linesLeftOut = 0;
    bool reportAtExit = false;

    static ErrorStreamBudget& Get()
    {
        static ErrorStreamBudget* budget = new ErrorStreamBudget();  // alive at exit
        return *budget;
    }
    static void ReportLeftOut()
    {
        ErrorStreamBudget& b = Get();
        std::lock_guard<std::mutex> hold(b.lock);
        if (b.linesLeftOut > 0)
            std::fprintf(stderr, "(%lld more lines of error output left out)\n",
                         static_cast<long long>(b.linesLeftOut));
    }
};

// Lines of error output this run has left out so far.
inline int64_t ErrorLinesLeftOut()
{
    ErrorStreamBudget& b = ErrorStreamBudget::Get();
    std::lock_guard<std::mutex> hold(b.lock);
    return b.linesLeftOut;
}

// Writes text from files, saves or scripts to a terminal stream, made safe
// (TerminalText); on stderr within the run's budget.
inline void WriteTerminal(FILE* stream, std::string_view text)
{
    const std::string shown = TerminalText(text);
    if (stream != stderr) {
        std::fputs(shown.c_str(), stream);
        return;
    }
    int64_t lines = 0;
    for (const char c : shown)
        lines += c == '\n' ? 1 : 0;
    ErrorStreamBudget& b = ErrorStreamBudget::Get();
    std::lock_guard<std::mutex> hold(b.lock);
    if (b.linesLeftOut > 0 || b.lines + lines > kErrorStreamLineLimit ||
        b.bytes + static_cast<int64_t>(shown.size()) > kErrorStreamByteLimit) {
        b.linesLeftOut += lines > 0 ? lines : 1;
        if (!b.reportAtExit) {
            b.reportAtExit = true;
            std::atexit(&ErrorStreamBudget::ReportLeftOut);
        }
        return;
    }
    b.lines += lines;
    b.bytes += static_cast<int64_t>(shown.size());
    std::fputs(shown.c_str(), stream);
}

// printf to a terminal stream (stderr mostly) with the whole message made
// safe: the arguments come from files and command lines.
inline void VPrintTerminal(FILE* stream, const char* format, va_list args) __attribute__((format(printf, 2, 0)));
inline void VPrintTerminal(FILE* stream, const char* format, va_list args)
{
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
    WriteTerminal(stream, text);
}

inline void PrintTerminal(FILE* stream, const char* format, ...) __attribute__((format(printf, 2, 3)));
inline void PrintTerminal(FILE* stream, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    VPrintTerminal(stream, format, args);
    va_end(args);
}

}  // namespace platform
