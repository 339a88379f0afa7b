// String literals of a scenario's scripts, read by a small scanner of the
// script language's strings and comments (no parse: only where texts are).
#include "ScriptQuotes.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <utility>

#include "platform/crt/RegularFile.h"
#include "platform/win32/Path.h"

namespace editor {

namespace {

namespace fs = std::filesystem;

// A script larger than this is no scenario's own script: it is not read.
constexpr std::uintmax_t kLargestScript = 8u << 20;
// How far the walk of a scenario's folder goes: folders below it, entries
// looked at, scripts and bytes read.
constexpr int kDeepestFolder = 8;
constexpr size_t kMostEntries = 20000;
constexpr size_t kMostScripts = 1000;
constexpr std::uintmax_t kMostScriptBytes = 64u << 20;
// The places a note or an entry names before "and N more".
constexpr size_t kPlacesShown = 4;

// At `at` a long bracket opens ("[[", "[=[", ...): its level, else -1.
int LongBracketLevel(const std::string& text, size_t at)
{
    if (at >= text.size() || text[at] != '[')
        return -1;
    size_t i = at + 1;
    int level = 0;
    while (i < text.size() && text[i] == '=')
        ++i, ++level;
    return i < text.size() && text[i] == '[' ? level : -1;
}

// The end of the long bracket of `level` opened at `at` (the index just past
// its closing bracket, or the text's end); `inside` gets what it holds.
size_t LongBracketEnd(const std::string& text, size_t at, int level, std::string* inside)
{
    std::string close(size_t(level) + 2, '=');
    close.front() = ']';
    close.back() = ']';
    const size_t start = at + size_t(level) + 2;
    const size_t end = text.find(close, start);
    const size_t stop = end == std::string::npos ? text.size() : end;
    if (inside) {
        // A newline just after the opening bracket is not part of the text.
        size_t from = start;
        if (from < stop && text[from] == '\r')
            ++from;
        if (from < stop && text[from] == '\n')
            ++from;
        *inside = text.substr(from, stop - from);
    }
    return end == std::string::npos ? text.size() : end + close.size();
}

bool IsBlank(const std::string& name) { return name.find_first_not_of(" \t\r\n") == std::string::npos; }

int LinesIn(const std::string& text, size_t from, size_t to)
{
    return int(std::count(text.begin() + std::ptrdiff_t(from), text.begin() + std::ptrdiff_t(to), '\n'));
}

bool IsNameStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool IsNamePart(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// What the folding of joined literals needs to know of a token.
enum class TokenKind {
    kString,  // a string literal, its escapes read
    kNumber,  // a numeral, as the language writes it when joined
    kJoin,    // ".."
    kCallee,  // a name, ")", "]" or "}": a literal right after one is its call's argument
    kUnary,   // "#", "not", "-": they bind tighter than ".."
    kBinary,  // "+", "*", "/", "%", "^": they bind tighter than ".."
    kOther,   // anything else (keywords, "(", ",", "=", comparisons, ...)
};

struct Token {
    TokenKind kind = TokenKind::kOther;
    int line = 0;
    std::string text;  // of a string or a numeral
};

bool IsKeyword(std::string_view name)
{
    static const char* const kKeywords[] = {"and",  "break", "do",  "else", "elseif", "end",  "false",
                                            "for",  "function", "if", "in", "local",  "nil",  "not",
                                            "or",   "repeat", "return", "then", "true", "until", "while"};
    for (const char* k : kKeywords)
        if (name == k)
            return true;
    return false;
}

// A numeral's text when joined to a string ("%.14g", as the interpreter
// prints numbers); empty for a malformed one.
std::string NumeralText(const std::string& numeral)
{
    if (numeral.empty())
        return "";
    const char* begin = numeral.c_str();
    char* end = nullptr;
    double value = std::strtod(begin, &end);
    if (end == begin)
        return "";
    if (*end == 'x' || *end == 'X')
        value = double(std::strtoul(begin, &end, 16));
    if (*end != '\0')
        return "";
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.14g", value);
    return buffer;
}

// Literals joined by ".." are one name when every part is a literal: the
// chain's parts are gathered, and at its end the name is kept unless a part
// was joined to something only the running script knows.
class JoinedLiterals {
public:
    explicit JoinedLiterals(const std::string& file, std::vector<ScriptQuote>& out) : m_file(file), m_out(out) {}

    void Feed(Token token)
    {
        if (m_open) {
            if (m_awaitingPart) {
                m_awaitingPart = false;
                if (IsPart(token)) {
                    Add(token);
                    return;
                }
                // Joined to a name, a call or a bracket: unknown.
                m_open = false;
                Start(std::move(token));
                return;
            }
            if (token.kind == TokenKind::kJoin) {
                m_awaitingPart = true;
                return;
            }
            End(token.kind);
        }
        Start(std::move(token));
    }

    void Finish()
    {
        if (m_open && !m_awaitingPart)
            End(TokenKind::kOther);
        m_open = false;
    }

private:
    static bool IsPart(const Token& t) { return t.kind == TokenKind::kString || t.kind == TokenKind::kNumber; }

    // `token` follows m_before, with no chain open.
    void Start(Token token)
    {
        const TokenKind before = m_before;
        m_before = token.kind;
        if (!IsPart(token))
            return;
        if (token.kind == TokenKind::kString && (before == TokenKind::kCallee || before == TokenKind::kString)) {
            // f "text": the literal is the call's whole argument; what may
            // be joined after it is joined to the call's result.
            Emit(token.line, std::move(token.text));
            m_before = TokenKind::kCallee;
            return;
        }
        m_open = true;
        m_chainBefore = before;
        m_line = token.line;
        m_parts = 0;
        m_anyString = false;
        m_name.clear();
        Add(token);
    }

    void Add(const Token& part)
    {
        ++m_parts;
        m_anyString = m_anyString || part.kind == TokenKind::kString;
        m_name += part.text;
        m_before = part.kind;
    }

    // The open chain ends before a token of kind `after`.
    void End(TokenKind after)
    {
        m_open = false;
        const bool joined = m_parts > 1;
        // Its first part joined to what stands before it, or an operator
        // binding tighter taking its first or last part away from it.
        if (m_chainBefore == TokenKind::kJoin ||
            (joined && (m_chainBefore == TokenKind::kUnary || m_chainBefore == TokenKind::kBinary ||
                        after == TokenKind::kBinary || after == TokenKind::kUnary)))
            return;
        if (m_anyString)
            Emit(m_line, std::move(m_name));
    }

    void Emit(int line, std::string text)
    {
        if (!text.empty())
            m_out.push_back({m_file, line, std::move(text)});
    }

    const std::string& m_file;
    std::vector<ScriptQuote>& m_out;
    TokenKind m_before = TokenKind::kOther;
    // The open chain: what stood before it, where it starts, its parts
    // joined so far.
    bool m_open = false;
    bool m_awaitingPart = false;
    TokenKind m_chainBefore = TokenKind::kOther;
    int m_line = 0;
    size_t m_parts = 0;
    bool m_anyString = false;
    std::string m_name;
};

// The escape after a backslash at `i` (text[i] == '\\'): appends what it
// stands for and answers the index after it; `line` counts an escaped
// newline.
size_t ReadEscape(const std::string& text, size_t i, std::string& out, int& line)
{
    const char e = text[i + 1];
    switch (e) {
    case 'a': out += '\a'; return i + 2;
    case 'b': out += '\b'; return i + 2;
    case 'f': out += '\f'; return i + 2;
    case 'n': out += '\n'; return i + 2;
    case 'r': out += '\r'; return i + 2;
    case 't': out += '\t'; return i + 2;
    case 'v': out += '\v'; return i + 2;
    case '\n': ++line; out += '\n'; return i + 2;
    default: break;
    }
    if (std::isdigit(static_cast<unsigned char>(e))) {
        // Up to three decimal digits: a byte's value.
        int value = 0;
        size_t j = i + 1;
        for (int n = 0; n < 3 && j < text.size() && std::isdigit(static_cast<unsigned char>(text[j])); ++n, ++j)
            value = value * 10 + (text[j] - '0');
        out += char(value & 0xFF);
        return j;
    }
    out += e;
    return i + 2;
}

}  // namespace

std::vector<ScriptQuote> QuotesInScript(const std::string& file, const std::string& text)
{
    std::vector<ScriptQuote> quotes;
    JoinedLiterals literals(file, quotes);
    int line = 1;
    size_t i = 0;
    auto feed = [&](TokenKind kind, int at, std::string value = {}) { literals.Feed({kind, at, std::move(value)}); };
    while (i < text.size()) {
        const char c = text[i];
        if (c == '\n') {
            ++line, ++i;
            continue;
        }
        if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
            continue;
        }
        if (c == '-' && i + 1 < text.size() && text[i + 1] == '-') {
            const int level = LongBracketLevel(text, i + 2);
            if (level >= 0) {
                const size_t end = LongBracketEnd(text, i + 2, level, nullptr);
                line += LinesIn(text, i, end);
                i = end;
            } else {
                const size_t end = text.find('\n', i);
                i = end == std::string::npos ? text.size() : end;
            }
            continue;
        }
        if (c == '[') {
            const int level = LongBracketLevel(text, i);
            if (level >= 0) {
                std::string inside;
                const int at = line;
                const size_t end = LongBracketEnd(text, i, level, &inside);
                line += LinesIn(text, i, end);
                i = end;
                feed(TokenKind::kString, at, std::move(inside));
                continue;
            }
        }
        if (c == '"' || c == '\'') {
            std::string value;
            const int at = line;
            ++i;
            while (i < text.size() && text[i] != c && text[i] != '\n') {
                if (text[i] == '\\' && i + 1 < text.size()) {
                    i = ReadEscape(text, i, value, line);
                    continue;
                }
                value += text[i++];
            }
            if (i < text.size() && text[i] == c)
                ++i;
            feed(TokenKind::kString, at, std::move(value));
            continue;
        }
        if (IsNameStart(c)) {
            const size_t from = i;
            while (i < text.size() && IsNamePart(text[i]))
                ++i;
            const std::string_view name(text.data() + from, i - from);
            feed(name == "not" ? TokenKind::kUnary : IsKeyword(name) ? TokenKind::kOther : TokenKind::kCallee, line);
            continue;
        }
        const bool dotDigit = c == '.' && i + 1 < text.size() && std::isdigit(static_cast<unsigned char>(text[i + 1]));
        if (std::isdigit(static_cast<unsigned char>(c)) || dotDigit) {
            // As the interpreter reads a numeral: digits and points, an
            // exponent's sign, then letters and digits.
            const size_t from = i;
            while (i < text.size() && (std::isdigit(static_cast<unsigned char>(text[i])) || text[i] == '.'))
                ++i;
            if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
                ++i;
                if (i < text.size() && (text[i] == '+' || text[i] == '-'))
                    ++i;
            }
            while (i < text.size() && IsNamePart(text[i]))
                ++i;
            const std::string value = NumeralText(text.substr(from, i - from));
            feed(value.empty() ? TokenKind::kOther : TokenKind::kNumber, line, value);
            continue;
        }
        if (c == '.' && i + 1 < text.size() && text[i + 1] == '.') {
            const bool vararg = i + 2 < text.size() && text[i + 2] == '.';
            feed(vararg ? TokenKind::kOther : TokenKind::kJoin, line);
            i += vararg ? 3 : 2;
            continue;
        }
        TokenKind kind = TokenKind::kOther;
        if (c == ')' || c == ']' || c == '}')
            kind = TokenKind::kCallee;
        else if (c == '#' || c == '-')
            kind = TokenKind::kUnary;  // a minus binds tighter either way
        else if (c == '+' || c == '*' || c == '/' || c == '%' || c == '^')
            kind = TokenKind::kBinary;
        feed(kind, line);
        ++i;
    }
    literals.Finish();
    return quotes;
}

namespace {

bool IsScriptName(const fs::path& name)
{
    std::string extension = name.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char ch) { return char(std::tolower(ch)); });
    return extension == ".lua";
}

struct FoundScript {
    fs::path relative;  // under the scenario's folder
    fs::path path;
};

// The scripts the game could load from the folder: every .lua file of it
// and of its subfolders, a folder's own files before its subfolders'. A linked folder is not entered (one inside is
// walked by its own name, one outside is no scenario's); a linked file is
// taken only when it leads into the folder. Bounded, so a folder holding a
// huge tree costs a moment, not a hang.
std::vector<FoundScript> FindScripts(const fs::path& root)
{
    std::vector<FoundScript> found;
    size_t entriesLeft = kMostEntries;
    std::uintmax_t bytesLeft = kMostScriptBytes;
    std::error_code ec;
    const fs::path realRoot = fs::canonical(root, ec);
    if (ec)
        return found;
    std::vector<fs::path> realSeen;
    // Folders still to walk, as their path under the root and their depth.
    std::vector<std::pair<fs::path, int>> folders = {{fs::path(), 0}};
    while (!folders.empty() && entriesLeft > 0 && found.size() < kMostScripts) {
        const auto [relativeFolder, depth] = folders.back();
        folders.pop_back();
        std::vector<fs::directory_entry> entries;
        for (fs::directory_iterator it(root / relativeFolder, fs::directory_options::skip_permission_denied, ec), end;
             !ec && it != end && entriesLeft > 0; it.increment(ec), --entriesLeft)
            entries.push_back(*it);
        ec.clear();
        std::sort(entries.begin(), entries.end());
        // Walked depth first in name order: the subfolders are pushed last
        // to first.
        std::vector<fs::path> subfolders;
        for (const fs::directory_entry& entry : entries) {
            std::error_code look;
            const fs::path relative = relativeFolder / entry.path().filename();
            const bool link = entry.is_symlink(look);
            if (look)
                continue;
            if (!link && entry.is_directory(look)) {
                if (depth < kDeepestFolder)
                    subfolders.push_back(relative);
                continue;
            }
            if (!IsScriptName(relative) || !entry.is_regular_file(look) || look)
                continue;
            const std::uintmax_t size = entry.file_size(look);
            if (look || size > kLargestScript || size > bytesLeft || found.size() >= kMostScripts)
                continue;
            // One file reached by two names is read once.
            const fs::path real = fs::canonical(entry.path(), look);
            if (look || !platform::IsPathWithin(real, realRoot) ||
                std::find(realSeen.begin(), realSeen.end(), real) != realSeen.end())
                continue;
            realSeen.push_back(real);
            bytesLeft -= size;
            found.push_back({relative, entry.path()});
        }
        for (auto it = subfolders.rbegin(); it != subfolders.rend(); ++it)
            folders.push_back({*it, depth + 1});
    }
    return found;
}

}  // namespace

std::vector<ScriptQuote> ReadScriptQuotes(const std::string& folder)
{
    std::vector<ScriptQuote> quotes;
    if (folder.empty())
        return quotes;
    for (const FoundScript& script : FindScripts(folder)) {
        // Through the one reader: a script swapped for a pipe since the
        // folder was listed is refused, never waited on.
        std::string text;
        if (!ReadCheckedFile(script.path.string(), FileReadRule(kLargestScript, folder), &text))
            continue;
        std::vector<ScriptQuote> own = QuotesInScript(script.relative.generic_string(), text);
        quotes.insert(quotes.end(), std::make_move_iterator(own.begin()), std::make_move_iterator(own.end()));
    }
    return quotes;
}

std::vector<ScriptQuote> QuotesOfName(const std::vector<ScriptQuote>& quotes, const std::string& name)
{
    std::vector<ScriptQuote> found;
    for (const ScriptQuote& q : quotes)
        if (q.text == name)
            found.push_back(q);
    return found;
}

std::string QuotePlaces(const std::vector<ScriptQuote>& quotes)
{
    std::string text;
    for (size_t i = 0; i < quotes.size() && i < kPlacesShown; ++i) {
        if (i)
            text += ", ";
        text += quotes[i].file + " line " + std::to_string(quotes[i].line);
    }
    if (quotes.size() > kPlacesShown)
        text += " and " + std::to_string(quotes.size() - kPlacesShown) + " more";
    return text;
}

const char* const kScriptNamesNote = "Named in Scripts";

std::string ScriptQuotesNote(const std::string& oldName, const std::vector<ScriptQuote>& quotes)
{
    return "The scenario's scripts still name \"" + oldName + "\": " + QuotePlaces(quotes) +
           ". Change them to the new name, or the game will not find it there.";
}

bool NoteScriptQuotes(CEdit& box, const std::string& folder, const std::string& oldName, const std::string& newName,
                      const std::string& taken)
{
    if (oldName.empty() || oldName == newName || IsBlank(newName))
        return false;
    const std::vector<ScriptQuote> quotes = QuotesOfName(ReadScriptQuotes(folder), oldName);
    if (quotes.empty())
        return false;
    const std::string text = ScriptQuotesNote(oldName, quotes);
    if (taken.empty())
        box.ShowBalloonTip(kScriptNamesNote, text.c_str(), TTI_WARNING);
    else
        box.ShowBalloonTip("Name Taken", (taken + " " + text).c_str(), TTI_WARNING);
    return true;
}

bool ScriptNameWatch::Committed(CEdit& box, const std::string& folder, const std::string& name,
                                const std::string& taken)
{
    if (IsBlank(name))
        return false;
    const std::string left = m_shown;
    m_shown = name;
    return NoteScriptQuotes(box, folder, left, name, taken);
}

}  // namespace editor
