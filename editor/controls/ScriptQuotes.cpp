// String literals of a scenario's scripts, read by a small scanner of the
// script language's strings and comments (no parse: only where texts are).
#include "ScriptQuotes.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <system_error>

#include "platform/crt/RegularFile.h"

namespace editor {

namespace {

namespace fs = std::filesystem;

// A script larger than this is no scenario's own script: it is not read.
constexpr std::uintmax_t kLargestScript = 8u << 20;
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

}  // namespace

std::vector<ScriptQuote> QuotesInScript(const std::string& file, const std::string& text)
{
    std::vector<ScriptQuote> quotes;
    int line = 1;
    size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == '\n') {
            ++line, ++i;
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
                ScriptQuote q{file, line, ""};
                const size_t end = LongBracketEnd(text, i, level, &q.text);
                line += LinesIn(text, i, end);
                i = end;
                quotes.push_back(std::move(q));
                continue;
            }
        }
        if (c == '"' || c == '\'') {
            ScriptQuote q{file, line, ""};
            ++i;
            while (i < text.size() && text[i] != c && text[i] != '\n') {
                if (text[i] == '\\' && i + 1 < text.size()) {
                    const char e = text[i + 1];
                    if (e == '\n')
                        ++line;
                    q.text += e == 'n' ? '\n' : e == 't' ? '\t' : e;
                    i += 2;
                    continue;
                }
                q.text += text[i++];
            }
            if (i < text.size() && text[i] == c)
                ++i;
            quotes.push_back(std::move(q));
            continue;
        }
        ++i;
    }
    return quotes;
}

std::vector<ScriptQuote> ReadScriptQuotes(const std::string& folder)
{
    std::vector<ScriptQuote> quotes;
    if (folder.empty())
        return quotes;
    std::error_code ec;
    std::vector<fs::path> scripts;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path& p = it->path();
        std::string extension = p.extension().string();
        std::transform(extension.begin(), extension.end(), extension.begin(),
                       [](unsigned char ch) { return char(std::tolower(ch)); });
        std::error_code sizeError;
        if (extension == ".lua" && it->is_regular_file(sizeError) && it->file_size(sizeError) <= kLargestScript)
            scripts.push_back(p);
    }
    std::sort(scripts.begin(), scripts.end());
    for (const fs::path& p : scripts) {
        // Through the one reader: a script swapped for a pipe since the
        // folder was listed is refused, never waited on.
        std::string text;
        if (!ReadCheckedFile(p.string(), FileReadRule(kLargestScript, folder), &text))
            continue;
        std::vector<ScriptQuote> own = QuotesInScript(p.filename().string(), text);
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
