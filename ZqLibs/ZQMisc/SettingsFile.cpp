// INI-style settings files: reading, lookups, changes and writing.
#include "SettingsFile.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include "AtomicFileWriter.h"
#include "platform/TerminalText.h"
#include "platform/crt/RegularFile.h"
#include "platform/win32/Debug.h"
#include "platform/win32/Path.h"

namespace {

// Turns INI-style text into a chain of sections, each holding a chain of pairs, and writes the
// chains back as text. Both ways of loading end in ReadLines, which pulls pieces of text through a
// LineReader, cleans and tokenizes them, and appends to the current section. An include line goes
// through LoadInclude back to LoadFile with the same LoadContext, so nested files fill the same
// chains. Values stay strings until ParseValue reads numbers out of them. Save builds the whole
// text first and hands it over in one piece.
constexpr const char* kNullSectionName = "null";
// '=' is a separator like a blank, so "size = 10" and "size 10" read alike. A value is one token:
// "size = 10 20" keeps only "10" unless it is quoted or written after '#'.
constexpr const char* kPairSeparators = " \t=";
constexpr const char* kListSeparators = " \t,";
// A physical line is read in pieces of at most this many characters.
constexpr size_t kLineLength = 511;

const char* SectionName(const char* name)
{
    return name ? name : kNullSectionName;
}

bool IsIn(char c, const char* set)
{
    // strchr also finds the terminating zero of the set. Without the first test the end of a text
    // would count as a separator, and the skipping loops would run past it.
    return c != '\0' && std::strchr(set, c) != nullptr;
}

bool HasWhiteSpace(const std::string& text)
{
    // The cast matters: isspace is undefined for the negative values a signed char can hold.
    return std::any_of(text.begin(), text.end(),
                       [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; });
}

bool OnlyCharactersOf(const std::string& text, const char* set)
{
    // True for an empty text as well; Save asks only about values that hold white space.
    return std::strspn(text.c_str(), set) == text.size();
}

bool IsHexDigit(char c)
{
    return std::isxdigit(static_cast<unsigned char>(c)) != 0;
}

// strtoul(text, nullptr, 16) with a 32-bit unsigned long: an optional sign and
// "0x", then digits; too large a number gives 0xFFFFFFFF.
uint32_t ParseHex32(const char* text)
{
    const char* p = text;
    while (std::isspace(static_cast<unsigned char>(*p)))
        ++p;
    bool negative = false;
    if (*p == '-' || *p == '+') {
        negative = *p == '-';
        ++p;
    }
    // The prefix is skipped only when a hexadecimal digit follows, so "0x" alone reads as the
    // digit 0.
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X') && IsHexDigit(p[2]))
        p += 2;
    uint64_t value = 0;
    for (; IsHexDigit(*p); ++p) {
        const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(*p)));
        value = value * 16 + static_cast<uint64_t>(c <= '9' ? c - '0' : c - 'a' + 10);
        // Checked after every digit, so value is at most 0xFFFFFFFF before the next multiplication
        // and cannot overflow 64 bits. The limit is returned whatever the sign was.
        if (value > UINT32_MAX)
            return UINT32_MAX;
    }
    const uint32_t result = static_cast<uint32_t>(value);
    // Unsigned negation wraps modulo 2^32: "-1" gives 0xFFFFFFFF, which the caller's cast turns
    // into -1.
    return negative ? 0u - result : result;
}

// A signed decimal number (a non-number gives 0), as atoi reads it: out of
// range it stops at the int limits. Numbers from 2^31 to 4294967295 are taken
// modulo 2^32 instead, so that what SetUInt wrote reads back.
uint32_t ParseDecimal32(const char* text)
{
    // strtoll itself stops at the 64-bit limits, so a number of any length still lands in one of
    // the range checks. 4294967295 passes through as 0xFFFFFFFF, 4294967296 gives 2147483647, and
    // -3000000000 gives -2147483648.
    const long long value = std::strtoll(text, nullptr, 10);
    if (value < INT32_MIN)
        return static_cast<uint32_t>(INT32_MIN);
    if (value > static_cast<long long>(UINT32_MAX))
        return static_cast<uint32_t>(INT32_MAX);
    return static_cast<uint32_t>(value);
}

void Report(const char* format, const std::string& a, const std::string& b)
{
    char message[1024];
    // The format must take exactly two strings. A longer message is cut to 1023 characters.
    std::snprintf(message, sizeof message, format, a.c_str(), b.c_str());
    OutputDebugStringA(message);
    OutputDebugStringA("\n");
}

}  // namespace

// ---------------------------------------------------------------------------
// Tokenizer

const char* SettingsTokenizer::NextToken(const char* text, const char* separators)
{
    // Tokens point into m_acBuffer, where the separator after each is overwritten with a zero.
    // They stay readable until the next call that passes a text, which refills the buffer.
    const bool fresh = text != nullptr;
    if (fresh) {
        const size_t length = strnlen(text, kBufferSize - 1);
        std::memcpy(m_acBuffer, text, length);
        m_acBuffer[length] = '\0';
        m_pNext = m_acBuffer;
    }
    if (!m_pNext)
        return nullptr;

    char* p = m_pNext;
    while (IsIn(*p, separators))
        ++p;
    // Clearing m_pNext makes the empty token the last one; the next call with null answers null.
    // An empty text takes this path too, so a fresh text never gives null.
    if (*p == '\0') {
        m_pNext = nullptr;
        return p;
    }

    char* token = p;
    bool quoted = false;
    // True only for the first character of the first token of a new text. There a '#' is an
    // ordinary character, so "#include a.ini" yields "#include" and ReadLines can recognise the
    // line.
    bool first = fresh;
    for (;; ++p, first = false) {
        const char c = *p;
        if (c == '\0') {
            m_pNext = nullptr;
            return token;
        }
        if (c == '"') {
            if (!quoted) {
                quoted = true;
                // The token restarts behind the opening quote, so characters directly before it
                // are lost: ab"cd" gives cd.
                token = p + 1;
                continue;
            }
            // Closing quote: ends the token; the rest up to the next separator is dropped.
            *p++ = '\0';
            while (*p != '\0' && !IsIn(*p, separators))
                ++p;
            if (*p == '\0') {
                m_pNext = nullptr;
            } else {
                *p = '\0';
                // Scanning goes on behind the separator. For a line that starts with "my key" in
                // quotes and goes on with = 5, the next call starts at "= 5" and finds 5.
                m_pNext = p + 1;
            }
            return token;
        }
        // Inside quotes separators and '#' are plain characters. A quote that is never closed runs
        // to the end of the text.
        if (quoted)
            continue;
        if (c == '#' && !first) {
            // The rest of the line as it stands: number lists are written "# 1 2 3".
            m_pNext = nullptr;
            // The blank after '#' stays in the token: "list = # 1 2 3" gives " 1 2 3". Save relies
            // on this when it writes the value again.
            return p + 1;
        }
        if (IsIn(c, separators)) {
            *p = '\0';
            m_pNext = p + 1;
            return token;
        }
    }
}

// ---------------------------------------------------------------------------
// Pairs and sections

SettingsPair::SettingsPair(const char* key, const char* value)
    : m_sKey(key ? key : ""), m_sValue(value ? value : "")
{
}

// Numbers are taken from the front and the rest becomes text: "10, 20 name" with a count of 2
// gives 10, 20 and "name". When too few are there the answer is false, but the numbers already
// read have been stored.
bool SettingsPair::ParseValue(int32_t* values, int count, char* text, size_t textSize) const
{
    const char* p = m_sValue.c_str();
    while (IsIn(*p, kListSeparators))
        ++p;
    if (*p == '\0') {
        if (text) {
            if (textSize > 0)
                text[0] = '\0';
            return false;
        }
        // An empty value satisfies only a caller who asks for no numbers and no text.
        return count == 0;
    }

    // The suffix on the last number applies to the whole list: "ff 10h" reads as 255 and 16.
    const bool hexList = !m_sValue.empty() && (m_sValue.back() == 'h' || m_sValue.back() == 'H');
    int read = 0;
    while (read < count && *p != '\0') {
        uint32_t number;
        if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X'))
            number = ParseHex32(p + 2);
        else if (hexList)
            number = ParseHex32(p);
        else
            number = ParseDecimal32(p);
        // The cast keeps the 32 bits, so a caller who wants an unsigned number can cast it back.
        if (values)
            values[read] = static_cast<int32_t>(number);
        // Any token counts as a number, and one without digits is stored as 0. The result
        // therefore tells how many tokens were there, not whether they were numeric.
        ++read;
        // Steps over what the number parser left, such as the 'h' suffix, and then over the
        // separators, so that p stands on the next token or at the end.
        while (*p != '\0' && !IsIn(*p, kListSeparators))
            ++p;
        while (IsIn(*p, kListSeparators))
            ++p;
    }

    // Without a text buffer, anything left after the wanted numbers is ignored.
    if (!text)
        return read == count;
    // Must come before textSize - 1 is computed below, which would wrap around for 0.
    if (textSize == 0)
        return false;
    if (*p == '\0') {
        text[0] = '\0';
        return false;
    }
    // Trim blanks, tabs, commas and quotes from both ends.
    const char* trim = " \t,\"";
    const char* end = p + std::strlen(p);
    while (p < end && IsIn(*p, trim))
        ++p;
    while (end > p && IsIn(end[-1], trim))
        --end;
    // May be 0 when the rest was only quotes; the text is then empty and the answer still depends
    // on the number count alone.
    const size_t length = static_cast<size_t>(end - p);
    // One byte is kept for the terminator: "abcdef" into 4 bytes leaves "abc", and the answer is
    // false.
    const size_t copied = std::min(length, textSize - 1);
    std::memcpy(text, p, copied);
    text[copied] = '\0';
    return copied == length && read == count;
}

SettingsSection::SettingsSection(const char* name) : m_sName(SectionName(name)) {}

SettingsSection::~SettingsSection()
{
    // Iterative, so that a long list cannot exhaust the stack.
    SettingsPair* pair = m_pFirstPair;
    while (pair) {
        // The link is read before the pair that holds it is deleted.
        SettingsPair* next = pair->m_pNext;
        delete pair;
        pair = next;
    }
}

SettingsPair* SettingsSection::FindPair(const char* key) const
{
    if (!key)
        return nullptr;
    for (SettingsPair* pair = m_pFirstPair; pair; pair = pair->m_pNext) {
        if (platform::StrICmp(pair->GetKey(), key) == 0)
            return pair;
    }
    return nullptr;
}

SettingsPair* SettingsSection::AddPair(const char* key, const char* value)
{
    // The section owns the pair and deletes it in its destructor. Appending through the tail
    // pointer keeps file order, which decides which duplicate a lookup finds and the order Save
    // writes.
    auto* pair = new SettingsPair(key, value);
    if (m_pLastPair)
        m_pLastPair->m_pNext = pair;
    else
        m_pFirstPair = pair;
    m_pLastPair = pair;
    return pair;
}

bool SettingsSection::GetValue(const char* key, int32_t* values, int count, char* text,
                               size_t textSize) const
{
    // A missing key leaves the caller's buffers as they were; once the key is found, ParseValue
    // may write to them even when it answers false.
    const SettingsPair* pair = FindPair(key);
    return pair && pair->ParseValue(values, count, text, textSize);
}

// ---------------------------------------------------------------------------
// The file

struct SettingsFile::LoadContext {
    // Files being read, outermost first, so that no file includes itself.
    std::vector<std::string> openFiles;
};

namespace {

// fgets over bytes in memory: up to size - 1 characters, stopping after a line end.
class MemoryLines {
public:
    // Only the pointer is kept, so the bytes must outlive the read. The position lives in the
    // object and advances with each call.
    MemoryLines(const char* data, size_t size) : m_pData(data), m_uiLeft(data ? size : 0) {}
    bool operator()(char* buffer, size_t size)
    {
        if (m_uiLeft == 0 || size == 0)
            return false;
        size_t n = 0;
        // Leaves room for the terminator. The buffer needs at least 2 bytes, since with 1 nothing
        // would be consumed.
        while (n + 1 < size && m_uiLeft > 0) {
            const char c = *m_pData++;
            --m_uiLeft;
            buffer[n++] = c;
            if (c == '\n')
                break;
        }
        buffer[n] = '\0';
        return true;
    }

private:
    const char* m_pData;
    size_t m_uiLeft;
};

std::string IdentityOf(const std::string& path)
{
    std::error_code ec;
    // Resolves links and ".." so that two spellings of one file compare equal, as "x/../a.ini" and
    // "a.ini" do when x is a plain folder. The overload with an error code does not throw for a
    // file system error; the path as given then serves as identity.
    std::filesystem::path canonical = std::filesystem::weakly_canonical(path, ec);
    if (ec)
        return path;
    return canonical.string();
}

}  // namespace

SettingsFile::~SettingsFile()
{
    Clear();
}

void SettingsFile::Clear()
{
    SettingsSection* section = m_pFirstSection;
    while (section) {
        SettingsSection* next = section->m_pNext;
        delete section;
        section = next;
    }
    m_pFirstSection = nullptr;
    m_pLastSection = nullptr;
    // A later load with keepCurrentSection set would otherwise append to a deleted section.
    m_pCurrentSection = nullptr;
}

SettingsSection* SettingsFile::FindSection(const char* name) const
{
    const char* wanted = SectionName(name);
    for (SettingsSection* section = m_pFirstSection; section; section = section->m_pNext) {
        if (platform::StrICmp(section->GetName(), wanted) == 0)
            return section;
    }
    return nullptr;
}

SettingsSection* SettingsFile::AddSection(const char* name)
{
    auto* section = new SettingsSection(name);
    if (m_pLastSection)
        m_pLastSection->m_pNext = section;
    else
        m_pFirstSection = section;
    m_pLastSection = section;
    return section;
}

SettingsSection* SettingsFile::NullSection()
{
    // The section is made only when a pair needs it. Looking first lets the headerless pairs of
    // several files gather in one section.
    SettingsSection* section = FindSection(kNullSectionName);
    return section ? section : AddSection(kNullSectionName);
}

bool SettingsFile::GetValue(const char* section, const char* key, int32_t* values, int count,
                            char* text, size_t textSize) const
{
    // Only the first section of that name is asked; a key that stands in a later duplicate is not
    // found.
    const SettingsSection* found = FindSection(section);
    return found && found->GetValue(key, values, count, text, textSize);
}

void SettingsFile::SetValue(const char* section, const char* key, const char* value)
{
    SettingsSection* found = FindSection(section);
    if (!found || !key)
        return;
    // A changed key keeps its place in the order, while a new one goes to the end of the section.
    // Of several equal keys only the first changes, the one lookups see.
    if (SettingsPair* pair = found->FindPair(key))
        pair->SetValue(value);
    else
        found->AddPair(key, value);
}

void SettingsFile::SetInt(const char* section, const char* key, int32_t value)
{
    char text[512];
    std::snprintf(text, sizeof text, "%d", value);
    SetValue(section, key, text);
}

void SettingsFile::SetUInt(const char* section, const char* key, uint32_t value)
{
    char text[512];
    // 4000000000 is written as such, read back by ParseValue as -294967296, and is 4000000000
    // again once cast to unsigned.
    std::snprintf(text, sizeof text, "%u", value);
    SetValue(section, key, text);
}

bool SettingsFile::Load(const char* path, bool keepCurrentSection)
{
    if (!path)
        return false;
    // Each top-level load starts with an empty chain of open files, so depth and repetition are
    // judged within one load only.
    LoadContext context;
    return LoadFile(path, keepCurrentSection, context);
}

bool SettingsFile::LoadFromMemory(const char* data, size_t size, const char* includeFolder,
                                  bool keepCurrentSection)
{
    if (!keepCurrentSection)
        m_pCurrentSection = nullptr;
    LoadContext context;
    // The reader holds its own copy of the MemoryLines object, and that copy keeps the position
    // through the whole read.
    const LineReader reader = MemoryLines(data, size);
    if (!includeFolder)
        return ReadLines(reader, nullptr, "<memory>", context);
    std::string folder = includeFolder;
    if (!folder.empty() && folder.back() != '/' && folder.back() != '\\')
        folder += '/';
    return ReadLines(reader, &folder, "<memory>", context);
}

bool SettingsFile::LoadFile(const std::string& path, bool keepCurrentSection, LoadContext& context)
{
    // The top file arrives with 0 files open and an include at depth 16 with 16, which still
    // passes; depth 17 is refused. So at most 17 files are open at once.
    if (context.openFiles.size() > static_cast<size_t>(kMaxIncludeDepth)) {
        Report("Include file %s from %s nests too deeply", path, context.openFiles.back());
        return false;
    }
    std::string identity = IdentityOf(path);
    // Only files still being read are compared. The same file may be included twice in a row, and
    // its sections and pairs are then added twice.
    if (std::find(context.openFiles.begin(), context.openFiles.end(), identity) !=
        context.openFiles.end()) {
        Report("Include file %s from %s is already being read", path, context.openFiles.back());
        return false;
    }

    // A pipe or a device would block the reader or never end.
    std::string reason;
    std::FILE* file = OpenRegularFileStream(path.c_str(), &reason);
    if (!file) {
        // A missing or unreadable file is reported by the result alone; only a pipe, device or
        // folder gets a message.
        if (reason == "is not a regular file")
            Report("Settings file %s %s: not read", path, reason);
        return false;
    }
    // Done only after the file has opened, so that a failed load leaves the current section alone.
    if (!keepCurrentSection)
        m_pCurrentSection = nullptr;

    std::string drive;
    std::string folder;
    // Includes are looked up beside the file that names them, so a nested file uses its own folder
    // and not that of the top file.
    platform::SplitPath(path, &drive, &folder, nullptr, nullptr);
    folder.insert(0, drive);

    context.openFiles.push_back(std::move(identity));
    const LineReader reader = [file](char* buffer, size_t size) {
        return std::fgets(buffer, static_cast<int>(size), file) != nullptr;
    };
    const bool gave = ReadLines(reader, &folder, path, context);
    // The entry must go once the read is over, or a later include of the same file would be
    // refused as already being read.
    context.openFiles.pop_back();
    std::fclose(file);
    return gave;
}

void SettingsFile::LoadInclude(const std::string& folder, const char* name, const std::string& from,
                               LoadContext& context)
{
    // Only the file name counts; a folder written in the include is ignored.
    std::string fname;
    std::string ext;
    platform::SplitPath(name, nullptr, nullptr, &fname, &ext);
    const std::string fileName = fname + ext;
    if (fileName.empty()) {
        Report("Couldn't find include file %s from %s", name, from);
        return;
    }

    // Data written on other systems may spell names in any letter case.
    const platform::PathResolver resolver(folder.empty() ? std::string(".") : folder);
    bool found = false;
    // The folder of the including file comes first, then "include" below it.
    for (const std::string& candidate : {fileName, "include\\" + fileName}) {
        auto resolved = resolver.Resolve(candidate);
        if (!resolved)
            continue;
        found = true;
        // Passing true lets the included file's headerless pairs join the section being read. In
        // turn, pairs after the include line go to the last section the included file opened. When
        // LoadFile answers false the next place is tried, so a.ini naming a.ini can still reach
        // the one in the include folder.
        if (LoadFile(resolved->string(), true, context))
            return;
    }
    if (!found)
        Report("Couldn't find include file %s from %s", name, from);
}

bool SettingsFile::ReadLines(const LineReader& reader, const std::string* folder, const std::string& from,
                             LoadContext& context)
{
    // Counts only headers and pairs of this text. A file made of nothing but includes answers
    // false even though their contents were added.
    bool gave = false;
    char raw[kLineLength + 1];
    // A line longer than 511 characters comes in several pieces, and each piece is parsed as a
    // line of its own.
    while (reader(raw, sizeof raw)) {
        // Up to the comment, printable characters only.
        char line[kLineLength + 1];
        size_t length = 0;
        for (const char* p = raw; *p != '\0' && *p != ';'; ++p) {
            const unsigned char c = static_cast<unsigned char>(*p);
            // Drops the line end, so LF and CRLF files read alike, and every byte above 127, which
            // includes a UTF-8 byte order mark. The line can only get shorter than raw, so it fits
            // its buffer.
            if (c >= 32 && c <= 127)
                line[length++] = static_cast<char>(c);
        }
        line[length] = '\0';

        SettingsTokenizer tokens;
        const char* token = tokens.NextToken(line, kPairSeparators);
        if (!token)
            continue;

        switch (token[0]) {
        case '[': {
            const std::string header = token;
            SettingsTokenizer brackets;
            // Using the brackets as separators strips them: [Video] gives Video, and [] gives an
            // empty name. A name with blanks needs quotes around the whole header, as Save writes
            // it, or the first tokenizer would cut it at the blank.
            const char* name = brackets.NextToken(header.c_str(), "[]");
            m_pCurrentSection = AddSection(name ? name : "");
            gave = true;
            break;
        }
        case ';':
        case ':':
            break;
        case '#': {
            // The word after '#' is not compared with anything; whatever token comes next is taken
            // as the file name. Only a blank separates here, so a name may hold '='.
            const char* name = tokens.NextToken(nullptr, " ");
            if (!folder || !name || name[0] == '\0')
                break;
            // Copied: the nested read must not depend on this line's buffer.
            LoadInclude(*folder, std::string(name).c_str(), from, context);
            break;
        }
        // A blank line gives an empty token and ends here.
        case '\0':
        case ' ':
            break;
        default: {
            const std::string key = token;
            const char* value = tokens.NextToken(nullptr, kPairSeparators);
            // A key alone on its line is skipped, while "key=" yields an empty token and is stored
            // with an empty value.
            if (!value)
                break;
            if (!m_pCurrentSection)
                m_pCurrentSection = NullSection();
            m_pCurrentSection->AddPair(key.c_str(), value);
            gave = true;
            break;
        }
        }
    }
    return gave;
}

bool SettingsFile::Save(const char* path, std::string* why) const
{
    if (!path || path[0] == '\0') {
        if (why)
            *why = "no file name";
        return false;
    }
    std::string text;
    auto write = [&text](const std::string& part) { text += part; };
    for (const SettingsSection* section = m_pFirstSection; section; section = section->GetNext()) {
        const std::string& name = section->m_sName;
        // The section "null" gets no header, since its pairs are the ones read without one.
        if (platform::StrICmp(name.c_str(), kNullSectionName) != 0)
            write(HasWhiteSpace(name) ? "\"[" + name + "]\"\n" : "[" + name + "]\n");
        for (const SettingsPair* pair = section->GetFirstPair(); pair; pair = pair->GetNext()) {
            const std::string& key = pair->m_sKey;
            const std::string& value = pair->m_sValue;
            // Quotes keep a key with blanks in one token when the file is read again.
            const std::string keyPart = HasWhiteSpace(key) ? "\"" + key + "\" = " : key + " = ";
            if (!HasWhiteSpace(value)) {
                write(keyPart + value + "\n");
                continue;
            }
            const bool hex = value.find("0x") != std::string::npos ||
                             value.find("0X") != std::string::npos;
            // Decides how a value with white space is written: "1 2 3" fits the set and goes after
            // '#', while "10 20 name" does not and is quoted. The letters a to f and x are allowed
            // only when a 0x prefix occurs, so "a b" is quoted as text.
            const char* numberSet = hex ? "0123456789abcdefABCDEF .xX-," : "0123456789 .-,";
            // A list read back keeps the blank after its '#'; writing another
            // one in front would grow the value at every save.
            if (OnlyCharactersOf(value, numberSet))
                write(keyPart + (value[0] == ' ' ? "#" : "# ") + value + "\n");
            else
                write(keyPart + "\"" + value + "\"\n");
        }
        write("\n\n");
    }

    std::string error;
    // The text is complete before the file is touched, and the chains are not changed, so a failed
    // save can be tried again.
    if (AtomicFileWriter::WriteFile(path, text, &error))
        return true;
    // Said whatever the debug output does: a person expects the settings
    // kept, and learns here they were not.
    platform::WriteTerminal(stderr, std::string(path) + " not saved: " + error + "\n");
    Report("Settings file %s not saved: %s", path, error);
    if (why)
        *why = error;
    return false;
}

SettingsFile::Found SettingsFile::SetAsideIfDamaged(const char* path, std::string* note)
{
    if (note)
        note->clear();
    if (!path || !*path)
        return Found::Missing;
    namespace fs = std::filesystem;
    std::error_code error;
    // Looks at the name itself without following a link. A link whose target is gone therefore
    // counts as present and ends as NotAFile below, not as Missing.
    const fs::file_status status = fs::symlink_status(path, error);
    if (error || !fs::exists(status))
        return Found::Missing;
    if (!fs::is_regular_file(fs::status(path, error)) || error) {
        if (note)
            *note = std::string(path) + " is not a file; the defaults are used and it is left as it is";
        return Found::NotAFile;
    }
    std::string reason, bytes;
    std::FILE* file = OpenRegularFileStream(path, &reason);
    if (!file)
        return Found::Text;  // unreadable for now (permissions): nothing is moved
    char buffer[4096];
    size_t n = 0;
    constexpr size_t kLooked = 1 << 20;
    // Stops at 1 MiB, which is 256 full buffers; bytes further on are not examined.
    while (bytes.size() < kLooked && (n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        bytes.append(buffer, n);
    std::fclose(file);
    // An empty file counts as text: there is nothing in it worth keeping aside.
    if (bytes.empty())
        return Found::Text;
    const bool binary = std::any_of(bytes.begin(), bytes.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        // Bytes from 0x80 up pass, so UTF-8 and 8-bit code page texts count as text. Ordinary
        // letters in UTF-16 carry zero bytes, so such a file is set aside.
        return (u < 0x20 && c != '\t' && c != '\n' && c != '\r' && c != '\f') || u == 0x7f;
    });
    if (!binary)
        return Found::Text;
    const std::string aside = std::string(path) + ".bad";
    // A failed rename leaves the file under its old name. The answer is still Damaged, and only
    // the note tells the two cases apart.
    fs::rename(path, aside, error);
    if (note) {
        *note = std::string(path) + " does not read as a settings file" +
                (error ? " and could not be kept aside (" + error.message() + "); the defaults are used"
                       : "; it is kept as " + aside + " and the defaults are used");
    }
    return Found::Damaged;
}
