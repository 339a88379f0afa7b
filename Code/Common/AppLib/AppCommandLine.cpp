// The command-line parser: splitting, option reads with a pending range, and
// the process-wide command line.
#include "AppCommandLine.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/crt/RegularFile.h"
#include "platform/win32/Debug.h"

namespace {

// Splits a command text into arguments, or adopts a caller's array, and lets the program pick
// options out by name. Each argument from index 1 up has a used mark: a successful read sets it
// and later reads skip it, so 0 is free to mean failure. Value reads go through FindFree and
// FindValue, then convert, check and mark only at the end, so a failed one consumes nothing. Range
// setters must come before the numeric read they apply to. One instance is held for the whole
// process, and the free functions at the end build, query and destroy it.
constexpr const char* kNotFound = "option not found";
constexpr const char* kNeedsArgument = "option requires an argument";
constexpr const char* kOutOfRange = "argument out of range";
constexpr const char* kNoFileName = "filename not found";
constexpr const char* kTooLong = "argument too long";

std::unique_ptr<AppCommandLine> g_commandLine;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Copies text into a buffer of size bytes; false when it does not fit.
bool CopyOut(const char* text, char* buffer, size_t size)
{
    const size_t length = strlen(text);
    // The terminator needs room too: a 4-byte buffer takes "abc" but not "abcd".
    if (buffer == nullptr || length >= size) {
        // A text that does not fit leaves an empty string, not a truncated one.
        if (buffer != nullptr && size > 0)
            buffer[0] = '\0';
        return false;
    }
    memcpy(buffer, text, length + 1);
    return true;
}

}  // namespace

AppCommandLine::AppCommandLine(const char* text)
{
    if (text == nullptr || text[0] == '\0')
        return;
    const size_t length = strlen(text);
    // The copied terminator ends the last token, which has no blank after it to overwrite.
    m_text.assign(text, text + length + 1);
    // Turning '/' into '-' lets "/w" match the same option as "-w". FromArguments does no such
    // replacement.
    for (size_t i = 0; i < length; ++i) {
        char& c = m_text[i];
        if (c == '\r' || c == '\n')
            c = ' ';
        else if (c == '/')
            c = '-';
    }

    // Leading blanks are not skipped: they make an empty first token.
    char* const base = m_text.data();
    std::vector<char*> tokens;
    size_t pos = 0;
    // Tokens are cut in place: the blank or closing quote after each becomes its terminator. For
    // -w 640 "a b" the tokens are -w, 640 and a b. An unclosed quote runs to the end of the text.
    do {
        if (base[pos] == '"') {
            ++pos;
            tokens.push_back(base + pos);
            while (pos < length && base[pos] != '"')
                ++pos;
        } else {
            tokens.push_back(base + pos);
            while (pos < length && !IsBlank(base[pos]))
                ++pos;
        }
        if (pos < length)
            base[pos++] = '\0';
        while (pos < length && IsBlank(base[pos]))
            ++pos;
    } while (pos < length);

    m_ownedArgs.reserve(tokens.size() + 1);
    // Slot 0 stands where a program name would be, as lookups start at 1. The example above
    // therefore gives a count of 4.
    m_ownedArgs.push_back(base);
    m_ownedArgs.insert(m_ownedArgs.end(), tokens.begin(), tokens.end());
    // Taken after the last insertion, because a growing vector would move the array.
    m_args = m_ownedArgs.data();
    m_count = static_cast<int>(m_ownedArgs.size());
    m_used.assign(m_ownedArgs.size(), 0);
}

std::unique_ptr<AppCommandLine> AppCommandLine::FromArguments(int count, char** args)
{
    // The default constructor is private, so make_unique cannot reach it.
    std::unique_ptr<AppCommandLine> line(new AppCommandLine());
    if (count > 0 && args != nullptr) {
        line->m_count = count;
        // The caller's array must outlive this object, since every lookup reads through it.
        line->m_args = args;
        line->m_used.assign(static_cast<size_t>(count), 0);
    }
    return line;
}

// The match is exact and case-sensitive, with name given without its dash. As used entries are
// skipped, repeated options come out in turn: for "-d a -d b" two string reads give a, then b.
int AppCommandLine::FindFree(const char* name) const
{
    for (int i = 1; i < m_count; ++i) {
        const char* arg = m_args[i];
        if (!m_used[static_cast<size_t>(i)] && arg[0] == '-' && strcmp(arg + 1, name) == 0)
            return i;
    }
    return 0;
}

// Returning 0 lets a read record its message and fail in one statement. A later success does not
// clear the message; ResetUsage does.
int AppCommandLine::Fail(const char* message)
{
    m_message = message;
    return 0;
}

// A successful numeric read or a missing option in a value read ends the pending range. The other
// failures leave it set for the next numeric read.
void AppCommandLine::ClearRange()
{
    m_hasMin = m_hasMax = m_hasMinExclusive = m_hasMaxExclusive = false;
}

// All bounds that are set must hold together; with none set, the range check accepts the value.
bool AppCommandLine::InRange(float value) const
{
    if (m_hasMin && value < m_min)
        return false;
    if (m_hasMax && value > m_max)
        return false;
    if (m_hasMinExclusive && value <= m_minExclusive)
        return false;
    if (m_hasMaxExclusive && value >= m_maxExclusive)
        return false;
    return true;
}

int AppCommandLine::FindOption(const char* name, int& found)
{
    const int index = FindFree(name);
    found = index != 0 ? 1 : 0;
    if (index == 0)
        return Fail(kNotFound);
    m_used[static_cast<size_t>(index)] = 1;
    return index;
}

// Asking consumes the option: with a single "-x" present, a second call answers 0 until
// ResetUsage.
int AppCommandLine::HasOption(const char* name)
{
    int found = 0;
    return FindOption(name, found);
}

// Marks nothing itself; the caller marks both indexes once the value is accepted.
int AppCommandLine::FindValue(const char* name, bool numberMayLeadWithMinus, int& valueIndex)
{
    const int index = FindFree(name);
    if (index == 0) {
        ClearRange();
        return Fail(kNotFound);
    }
    valueIndex = index + 1;
    if (valueIndex >= m_count || m_used[static_cast<size_t>(valueIndex)])
        return Fail(kNeedsArgument);
    const char* value = m_args[valueIndex];
    // A leading '-' normally means the next option. Numeric reads let it pass when a digit
    // follows, so "-5" is a value but "-x" and "-.5" are not.
    if (value[0] == '-' && !(numberMayLeadWithMinus && value[1] >= '0' && value[1] <= '9'))
        return Fail(kNeedsArgument);
    return index;
}

int AppCommandLine::GetIntOption(const char* name, int& value)
{
    int valueIndex = 0;
    const int index = FindValue(name, true, valueIndex);
    if (index == 0)
        return 0;
    // A value that is no number is no value; one past int's range is out of range.
    const char* text = m_args[valueIndex];
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it on success, so an old ERANGE would be
    // mistaken for a new one.
    errno = 0;
    const long read = strtol(text, &end, 10);
    // No digits were read. Trailing text is accepted: "640x480" reads as 640.
    if (end == text)
        return Fail(kNeedsArgument);
    // The INT limits matter where long is wider than int; elsewhere ERANGE alone catches the
    // overflow.
    if (errno == ERANGE || read < INT_MIN || read > INT_MAX)
        return Fail(kOutOfRange);
    if (!InRange(static_cast<float>(read)))
        return Fail(kOutOfRange);
    // Written only after all checks, so the caller's default survives a failure.
    value = static_cast<int>(read);
    m_used[static_cast<size_t>(index)] = 1;
    m_used[static_cast<size_t>(valueIndex)] = 1;
    ClearRange();
    return index;
}

int AppCommandLine::GetFloatOption(const char* name, float& value)
{
    int valueIndex = 0;
    const int index = FindValue(name, true, valueIndex);
    if (index == 0)
        return 0;
    const char* text = m_args[valueIndex];
    char* end = nullptr;
    const float read = strtof(text, &end);
    if (end == text)
        return Fail(kNeedsArgument);
    if (!InRange(read))
        return Fail(kOutOfRange);
    value = read;
    m_used[static_cast<size_t>(index)] = 1;
    m_used[static_cast<size_t>(valueIndex)] = 1;
    ClearRange();
    return index;
}

// A missing option or value leaves the buffer untouched, while a value that is too long empties
// it. A successful string read neither checks nor clears a pending range.
int AppCommandLine::GetStringOption(const char* name, char* buffer, size_t size)
{
    int valueIndex = 0;
    const int index = FindValue(name, false, valueIndex);
    if (index == 0)
        return 0;
    if (!CopyOut(m_args[valueIndex], buffer, size))
        return Fail(kTooLong);
    m_used[static_cast<size_t>(index)] = 1;
    m_used[static_cast<size_t>(valueIndex)] = 1;
    return index;
}

// Takes the first free argument without a leading '-'. Read options with values first: in "-w 640
// map.txt" this finds 640 until GetIntOption has consumed it, and map.txt afterwards.
int AppCommandLine::GetFileName(char* buffer, size_t size)
{
    for (int i = 1; i < m_count; ++i) {
        if (m_used[static_cast<size_t>(i)] || m_args[i][0] == '-')
            continue;
        if (!CopyOut(m_args[i], buffer, size))
            return Fail(kTooLong);
        m_used[static_cast<size_t>(i)] = 1;
        return i;
    }
    return Fail(kNoFileName);
}

// Called after all reads, a nonzero answer points at an argument that nothing recognised.
int AppCommandLine::FirstUnusedArgument() const
{
    for (int i = 1; i < m_count; ++i)
        if (!m_used[static_cast<size_t>(i)])
            return i;
    return 0;
}

void AppCommandLine::ResetUsage()
{
    std::fill(m_used.begin(), m_used.end(), 0);
    ClearRange();
    m_message = nullptr;
}

// The setters return the object so that bounds and read can be chained, as in
// SetMinimum(1).SetMaximum(8).GetIntOption(...).
AppCommandLine& AppCommandLine::SetMinimum(float bound)
{
    m_min = bound;
    m_hasMin = true;
    return *this;
}

AppCommandLine& AppCommandLine::SetMaximum(float bound)
{
    m_max = bound;
    m_hasMax = true;
    return *this;
}

AppCommandLine& AppCommandLine::SetMinimumExclusive(float bound)
{
    m_minExclusive = bound;
    m_hasMinExclusive = true;
    return *this;
}

AppCommandLine& AppCommandLine::SetMaximumExclusive(float bound)
{
    m_maxExclusive = bound;
    m_hasMaxExclusive = true;
    return *this;
}

AppCommandLine* GetCommandLine() { return g_commandLine.get(); }

void CreateCommandLine(const char* text)
{
    if (text == nullptr || text[0] == '\0')
        return;
    // Replacing the instance frees the old one, so pointers from an earlier GetCommandLine become
    // invalid.
    g_commandLine = std::make_unique<AppCommandLine>(text);
}

// Unlike the text form, this creates an object even for a count of 0.
AppCommandLine* CreateCommandLineFromArguments(int count, char** args)
{
    g_commandLine = AppCommandLine::FromArguments(count, args);
    return g_commandLine.get();
}

void DestroyCommandLine() { g_commandLine.reset(); }

int CommandLineHasOption(const char* name)
{
    return g_commandLine ? g_commandLine->HasOption(name) : 0;
}

std::optional<std::string> ReadCommandLineFile(const std::string& path)
{
    // A pipe or a device would block the start or never end.
    std::string reason;
    FILE* file = OpenRegularFileStream(path.c_str(), &reason);
    if (file == nullptr) {
        // Only this reason is reported; other open failures return nothing silently. The test
        // relies on the exact wording OpenRegularFileStream puts in reason.
        if (reason == "is not a regular file")
            OutputDebugStringA(("Command-line file " + path + " " + reason + ": not read\n").c_str());
        return std::nullopt;
    }
    constexpr size_t kLimit = 1023;
    std::string text;
    int c = 0;
    // The size is tested before reading, so no byte past the limit is fetched. An empty file gives
    // an empty string, which differs from no result.
    while (text.size() < kLimit && (c = fgetc(file)) != EOF) {
        if (c == '\0')
            break;
        text.push_back(c == '\r' || c == '\n' ? ' ' : static_cast<char>(c));
    }
    fclose(file);
    return text;
}

std::string JoinCommandLine(const std::vector<std::string>& args)
{
    std::string text;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (i > 0)
            text.push_back(' ');
        // Quotes keep blanks inside one token and keep an empty argument from vanishing when the
        // text is split again: -w, a b and an empty one become -w "a b" "".
        const bool quote = arg.empty() || arg.find_first_of(" \t") != std::string::npos;
        if (quote)
            text.push_back('"');
        text += arg;
        if (quote)
            text.push_back('"');
    }
    return text;
}
