// The archive's named text form: one member per line, `name value`, objects
// as `name new Class N {` ... `}`, `name ref N` or `name null`. It is written
// and read by the records' own Serialize code; reading takes the members by
// name, so a member left out keeps its default.
#include <charconv>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <limits>
#include <mutex>

#include "ZQArchive.h"
#include "ZQArchiveNamed.h"
#include "ZQStream.h"

namespace {

// Larger texts are refused.
constexpr int64_t kNamedMaxBytes = int64_t(256) << 20;

// One table for the whole process, shared by each archive that reads named text. The lock guards
// pairs, so hold it for each look at them as well as each change.
struct NamedAliasTable {
    std::mutex lock;
    std::vector<std::pair<std::string, std::string>> pairs;  // read name, written name
};

// A function-local static is built at the first call, under the language's own guard, so aliases
// can be added even while other files' globals are still being set up.
NamedAliasTable& NamedAliases()
{
    static NamedAliasTable table;
    return table;
}

// '\r' counts as space so that lines ending in "\r\n" parse like plain ones; '\n' is not needed
// here because NamedParse has already cut the text at it.
bool NamedIsSpace(char c) { return c == ' ' || c == '\t' || c == '\r'; }

void NamedSkipSpace(std::string_view s, size_t* at)
{
    while (*at < s.size() && NamedIsSpace(s[*at]))
        ++*at;
}

// Skips leading spaces, then answers the run up to the next space and leaves *at just behind it.
// At the end of the line the answer is empty, which callers must treat as a missing word. A '#'
// inside a word does not end it: `a#b` is one token.
std::string_view NamedToken(std::string_view s, size_t* at)
{
    NamedSkipSpace(s, at);
    const size_t from = *at;
    while (*at < s.size() && !NamedIsSpace(s[*at]))
        ++*at;
    return s.substr(from, *at - from);
}

// Nothing but spaces or a comment from `at` on.
bool NamedRestIsEmpty(std::string_view s, size_t at)
{
    NamedSkipSpace(s, &at);
    return at >= s.size() || s[at] == '#';
}

// Takes either letter case, though NamedQuote writes capitals. The -1 for any other character is
// what NamedParseString tests before it combines two digits.
int NamedHexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// A quoted string from s[*at] (the opening quote); false when it is damaged.
bool NamedParseString(std::string_view s, size_t* at, std::string* out)
{
    // Works on a copy of the position: *at moves behind the closing quote only on success. On
    // failure *out may hold the part decoded so far.
    size_t i = *at + 1;
    out->clear();
    while (i < s.size()) {
        const char c = s[i++];
        if (c == '"') {
            *at = i;
            return true;
        }
        // Spaces and '#' are plain characters inside quotes, which is why a string is scanned here
        // and not with NamedToken.
        if (c != '\\') {
            out->push_back(c);
            continue;
        }
        if (i >= s.size())
            return false;
        const char e = s[i++];
        if (e == '\\' || e == '"') {
            out->push_back(e);
        } else if (e == 'n') {
            out->push_back('\n');
        } else if (e == 'x') {
            // Exactly two digits are taken, and the length is tested before either is looked at.
            // For `\x4A` the digits are 4 and 10, giving 4 * 16 + 10 = 74, the letter J.
            if (i + 2 > s.size() || NamedHexDigit(s[i]) < 0 || NamedHexDigit(s[i + 1]) < 0)
                return false;
            out->push_back(static_cast<char>(NamedHexDigit(s[i]) * 16 + NamedHexDigit(s[i + 1])));
            i += 2;
        } else {
            // An unknown escape is refused, not copied through, so a typing error in a hand-edited
            // text shows up as a damaged string.
            return false;
        }
    }
    return false;
}

// The reverse of NamedParseString. The result never holds a raw line break or a byte outside
// printable ASCII, which keeps the value on its one line: a tab becomes `\x09`, the byte E9
// becomes `\xE9`.
std::string NamedQuote(const std::string& text)
{
    std::string out = "\"";
    for (const char c : text) {
        // Needed for the range test and the hex print: where char is signed, the byte E9 would be
        // -23 and would print as FFFFFFE9.
        const auto u = static_cast<unsigned char>(c);
        if (c == '\\' || c == '"') {
            out.push_back('\\');
            out.push_back(c);
        } else if (c == '\n') {
            out += "\\n";
        } else if (u < 0x20 || u >= 0x7f) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", u);
            out += hex;
        } else {
            out.push_back(c);
        }
    }
    out.push_back('"');
    return out;
}

// A decimal or 0x integer; false when the token is not one whole number.
bool NamedParseInteger(std::string_view t, int64_t* out)
{
    // The sign is taken off by hand because from_chars reads an unsigned number and accepts no
    // minus itself. So `-0x10` gives -16, while `--5` fails at the second minus.
    bool negative = false;
    if (!t.empty() && t[0] == '-') {
        negative = true;
        t.remove_prefix(1);
    }
    int base = 10;
    // More than two characters are required, so a bare `0x` stays decimal, stops at the x and is
    // refused as not being one whole number.
    if (t.size() > 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X')) {
        base = 16;
        t.remove_prefix(2);
    }
    if (t.empty())
        return false;
    uint64_t v = 0;
    const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v, base);
    // The whole token must be used up, so `12abc` fails. The cap of 2 to the 40th lies well above
    // each range NamedRange gives and keeps the conversion to a signed number, and its negation,
    // from overflowing.
    if (ec != std::errc() || end != t.data() + t.size() || v > (uint64_t(1) << 40))
        return false;
    *out = negative ? -static_cast<int64_t>(v) : static_cast<int64_t>(v);
    return true;
}

// The range a value of `type` takes: signed from its signed low end,
// unsigned to its unsigned top, so either spelling of its bits is accepted.
void NamedRange(ZQValueType type, int64_t* low, int64_t* high)
{
    // For a byte type both -1 and 255 pass and NamedStoreInt stores the same bits FF for them; 256
    // and -129 are refused.
    switch (type) {
    case ZQValueType::Char:
    case ZQValueType::UChar: *low = -128; *high = 255; return;
    case ZQValueType::Short:
    case ZQValueType::UShort: *low = -32768; *high = 65535; return;
    case ZQValueType::Bool: *low = 0; *high = 1; return;
    default: *low = std::numeric_limits<int32_t>::min(); *high = std::numeric_limits<uint32_t>::max(); return;
    }
}

// Each case reads the memory as the type named, so `value` must point at an object of that type.
// Bytes go through int or unsigned to come out as numbers, and a bool is written as 1 or 0 because
// it is read back as an integer.
std::string NamedValueText(ZQValueType type, const void* value)
{
    char buf[64];
    switch (type) {
    case ZQValueType::Char: return std::to_string(static_cast<int>(*static_cast<const signed char*>(value)));
    case ZQValueType::UChar: return std::to_string(static_cast<unsigned>(*static_cast<const uint8_t*>(value)));
    case ZQValueType::Short: return std::to_string(*static_cast<const int16_t*>(value));
    case ZQValueType::UShort: return std::to_string(*static_cast<const uint16_t*>(value));
    case ZQValueType::UInt:
    case ZQValueType::ULong: return std::to_string(*static_cast<const uint32_t*>(value));
    case ZQValueType::Bool: return *static_cast<const bool*>(value) ? "1" : "0";
    case ZQValueType::String: return NamedQuote(*static_cast<const std::string*>(value));
    case ZQValueType::Float: {
        // The shortest decimal that reads back to the same float.
        const auto r = std::to_chars(buf, buf + sizeof buf, *static_cast<const float*>(value));
        return std::string(buf, r.ptr);
    }
    default: return std::to_string(*static_cast<const int32_t*>(value));
    }
}

// Expects a number already checked against NamedRange; the casts just drop the upper bits. Signed
// and unsigned types share a store since the bit pattern is the same: -2 for a Short is stored as
// FFFE.
void NamedStoreInt(ZQValueType type, void* value, int64_t v)
{
    switch (type) {
    case ZQValueType::Char:
    case ZQValueType::UChar: *static_cast<uint8_t*>(value) = static_cast<uint8_t>(v); break;
    case ZQValueType::Short:
    case ZQValueType::UShort: *static_cast<uint16_t*>(value) = static_cast<uint16_t>(v); break;
    case ZQValueType::Bool: *static_cast<bool*>(value) = v != 0; break;
    default: *static_cast<uint32_t*>(value) = static_cast<uint32_t>(v); break;
    }
}

// AddNamedLine recognises a message that already has its line by the opening "line ", so the two
// must be changed together.
std::string NamedLineText(int32_t line, const std::string& what) { return "line " + std::to_string(line) + ": " + what; }

// The first member of `name` not taken yet in the block, or one written
// under a name that `name` is the read name of.
ZQNamedEntry* NamedTake(ZQNamedState& st, std::string_view name)
{
    // Only the innermost open block is searched, so a member of an outer object with the same name
    // is never picked up.
    if (st.open.empty())
        return nullptr;
    ZQNamedBlock& block = st.blocks[static_cast<size_t>(st.open.back())];
    // Marking the entry used makes repeated names work as a sequence: with `item 1` and `item 2`
    // in a block, the first read of item gets 1 and the second gets 2. An exact name anywhere in
    // the block wins over an alias.
    for (ZQNamedEntry& e : block.entries) {
        if (!e.used && e.name == name) {
            e.used = true;
            st.lastLine = e.line;
            return &e;
        }
    }
    std::vector<std::string> written;
    {
        // The matching names are copied out so that the lock is held only for this scan and not
        // while the entries are compared.
        NamedAliasTable& table = NamedAliases();
        std::lock_guard<std::mutex> hold(table.lock);
        for (const auto& [readName, writtenName] : table.pairs)
            if (readName == name)
                written.push_back(writtenName);
    }
    // The entries form the outer loop, so among several aliased names the one standing first in
    // the text is taken, whatever order the aliases were added in.
    for (ZQNamedEntry& e : block.entries) {
        if (e.used)
            continue;
        for (const std::string& w : written) {
            if (e.name == w) {
                e.used = true;
                st.lastLine = e.line;
                return &e;
            }
        }
    }
    return nullptr;
}

// The first member of a block no read took.
const ZQNamedEntry* NamedLeftOver(const ZQNamedState& st, int32_t block)
{
    // Relies on NamedTake being the place where entries are marked used, so it is meaningful only
    // after the block's owner has read all its members.
    for (const ZQNamedEntry& e : st.blocks[static_cast<size_t>(block)].entries)
        if (!e.used)
            return &e;
    return nullptr;
}

// Parses one text into blocks; an empty answer or the error naming its line.
std::string NamedParse(std::string_view text, ZQNamedState& st)
{
    // Block 0 holds the members outside any object. Each object adds a block, and its entry in the
    // parent keeps the block's index; an index outlives the vector's growth where a pointer would
    // not.
    st.blocks.assign(1, ZQNamedBlock());
    std::vector<std::pair<int32_t, int32_t>> open{{0, 0}};  // block, line opened
    int32_t lineNo = 0;
    size_t pos = 0;
    while (pos < text.size()) {
        // The last line may lack its line break. A break at the very end adds no further line, so
        // "a 1\n" counts as one.
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        ++lineNo;
        size_t at = 0;
        NamedSkipSpace(line, &at);
        if (at >= line.size() || line[at] == '#')
            continue;
        if (line[at] == '}') {
            if (!NamedRestIsEmpty(line, at + 1))
                return NamedLineText(lineNo, "text after '}'");
            // The bottom element of `open` is block 0, which has no brace of its own and must
            // stay.
            if (open.size() < 2)
                return NamedLineText(lineNo, "'}' without an open object");
            open.pop_back();
            continue;
        }
        ZQNamedEntry e;
        e.line = lineNo;
        e.name = std::string(NamedToken(line, &at));
        NamedSkipSpace(line, &at);
        if (at >= line.size() || line[at] == '#')
            return NamedLineText(lineNo, e.name + " has no value");
        if (line[at] == '"') {
            if (!NamedParseString(line, &at, &e.text))
                return NamedLineText(lineNo, "damaged string");
            e.quoted = true;
        } else {
            // Reached only for unquoted text, so null, ref and new are keywords here, while
            // `"null"` in quotes is an ordinary string.
            const std::string_view word = NamedToken(line, &at);
            if (word == "null") {
                e.kind = ZQNamedEntry::Null;
            } else if (word == "ref") {
                e.kind = ZQNamedEntry::Ref;
                if (!NamedParseInteger(NamedToken(line, &at), &e.id))
                    return NamedLineText(lineNo, "ref without an object number");
            } else if (word == "new") {
                e.kind = ZQNamedEntry::New;
                e.className = std::string(NamedToken(line, &at));
                if (e.className.empty() || e.className.size() > size_t(ZQArchive::kMaxClassNameLength))
                    return NamedLineText(lineNo, "new without a class name");
                if (!NamedParseInteger(NamedToken(line, &at), &e.id))
                    return NamedLineText(lineNo, "new without an object number");
                // The brace must be a word by itself: `new Car 3 {` is accepted, `new Car 3{`
                // fails already at the object number.
                if (NamedToken(line, &at) != "{")
                    return NamedLineText(lineNo, "new object without '{'");
            } else {
                e.text = std::string(word);
            }
        }
        if (!NamedRestIsEmpty(line, at))
            return NamedLineText(lineNo, "text after the value of " + e.name);
        const bool opens = e.kind == ZQNamedEntry::New;
        if (opens) {
            e.block = static_cast<int32_t>(st.blocks.size());
            st.blocks.emplace_back();
        }
        // Taken before the entry is moved into its parent's list. The parent block is looked up by
        // index there because adding the child may just have moved all blocks.
        const int32_t child = e.block;
        st.blocks[static_cast<size_t>(open.back().first)].entries.push_back(std::move(e));
        if (opens)
            open.emplace_back(child, lineNo);
    }
    st.lineCount = lineNo;
    // Names the innermost object still open, by the line that opened it, since the end of the text
    // would not tell which brace is absent.
    if (open.size() > 1)
        return NamedLineText(open.back().second, "object not closed");
    return std::string();
}

}  // namespace

// One read name may have several written names, so only an identical pair is dropped. After adding
// ("speed", "velocity"), a read of speed also finds a line `velocity 5`.
void ZQArchive::AddNamedReadAlias(std::string_view readName, std::string_view writtenName)
{
    NamedAliasTable& table = NamedAliases();
    std::lock_guard<std::mutex> hold(table.lock);
    for (const auto& [r, w] : table.pairs)
        if (r == readName && w == writtenName)
            return;
    table.pairs.emplace_back(std::string(readName), std::string(writtenName));
}

// Reads the whole stream and parses it before any member is asked for. The state reaches m_pNamed
// only when the parse succeeded; after an error it is thrown away.
void ZQArchive::StartNamed()
{
    auto st = std::make_unique<ZQNamedState>();
    std::string text;
    char chunk[65536];
    for (;;) {
        int32_t got = static_cast<int32_t>(sizeof chunk);
        const bool ok = m_pStream->Read(chunk, &got);
        if (got > 0)
            text.append(chunk, static_cast<size_t>(got));
        // Tested after each chunk, so an oversized stream is given up at most one chunk past the
        // limit instead of being read to its end.
        if (static_cast<int64_t>(text.size()) > kNamedMaxBytes) {
            SetError("text too large");
            return;
        }
        // A failed read or a chunk not filled ends the text. A text of exactly 65536 bytes
        // therefore takes a second read.
        if (!ok || got < static_cast<int32_t>(sizeof chunk))
            break;
    }
    const std::string why = NamedParse(text, *st);
    // Opens block 0, where NamedTake looks for members read outside any object.
    st->open.push_back(0);
    if (!why.empty()) {
        SetError(why);
        return;
    }
    m_pNamed = std::move(st);
}

// Gives an error raised elsewhere the line of the member taken last. The rfind from position 0
// tests only the start of the message, so one that already names its line is left alone.
void ZQArchive::AddNamedLine(std::string* why) const
{
    if (m_pNamed && m_pNamed->lastLine > 0 && why->rfind("line ", 0) != 0)
        *why = NamedLineText(m_pNamed->lastLine, *why);
}

int64_t ZQArchive::NamedLineCount() const { return m_pNamed ? m_pNamed->lineCount : 0; }

bool ZQArchive::CheckAllMembersRead()
{
    // Outside a named load there is nothing to compare, and the answer is just the archive's
    // state. Otherwise the innermost open block is checked, which is block 0 once the object reads
    // have returned.
    if (!IsOk() || !m_pNamed || !IsLoading() || m_pNamed->open.empty())
        return IsOk();
    if (const ZQNamedEntry* e = NamedLeftOver(*m_pNamed, m_pNamed->open.back()))
        SetError(NamedLineText(e->line, e->name + " does not belong here"));
    return IsOk();
}

bool ZQArchive::SerializeValueNamed(ZQValueType type, void* value, std::string_view name)
{
    if (!IsOk())
        return false;
    if (IsStoring()) {
        // Four spaces per level are for the human reader; NamedParse skips them and nests by
        // braces alone.
        std::string line(static_cast<size_t>(m_iIndentDepth) * 4, ' ');
        line.append(name);
        line.push_back(' ');
        line += NamedValueText(type, value);
        line.push_back('\n');
        return WriteBytes(line.data(), static_cast<int32_t>(line.size()));
    }
    if (!m_pNamed) {
        SetError("no text to read");
        return false;
    }
    const ZQNamedEntry* e = NamedTake(*m_pNamed, name);
    if (!e)
        return true;  // left out: the member keeps its default
    if (e->kind != ZQNamedEntry::Value) {
        SetError(NamedLineText(e->line, e->name + " is a value, not an object"));
        return false;
    }
    // The quotes carry the type: a string member refuses `5` and a number refuses `"5"`.
    if ((type == ZQValueType::String) != e->quoted) {
        SetError(NamedLineText(e->line, e->name + (e->quoted ? " is not a string" : " must be a quoted string")));
        return false;
    }
    if (type == ZQValueType::String) {
        *static_cast<std::string*>(value) = e->text;
        return true;
    }
    if (type == ZQValueType::Float) {
        // Parsed into a local first, so a bad number leaves the member untouched. The end is
        // compared as well, which refuses `1.5x`.
        float f = 0.0f;
        const char* const first = e->text.data();
        const char* const last = first + e->text.size();
        const auto [end, ec] = std::from_chars(first, last, f);
        if (ec != std::errc() || end != last) {
            SetError(NamedLineText(e->line, "bad number for " + e->name));
            return false;
        }
        *static_cast<float*>(value) = f;
        return true;
    }
    int64_t v = 0;
    int64_t low = 0;
    int64_t high = 0;
    NamedRange(type, &low, &high);
    if (!NamedParseInteger(e->text, &v) || v < low || v > high) {
        SetError(NamedLineText(e->line, "bad number for " + e->name));
        return false;
    }
    NamedStoreInt(type, value, v);
    return true;
}

void ZQArchive::WriteObjectPointerNamed(const ZQSerializeBase* object, std::string_view name)
{
    std::string line(static_cast<size_t>(m_iIndentDepth) * 4, ' ');
    line.append(name);
    if (!object) {
        line += " null\n";
        WriteBytes(line.data(), static_cast<int32_t>(line.size()));
        return;
    }
    // Enters the object before its body is written, so an object that points back to itself comes
    // out as a ref instead of recursing without end. The number offered is used up only if the
    // object was new.
    const int32_t known = m_storeMap.FindOrAdd(object, m_iNextId);
    if (known >= 0) {
        line += " ref " + std::to_string(known) + "\n";
        WriteBytes(line.data(), static_cast<int32_t>(line.size()));
        return;
    }
    const int32_t id = m_iNextId++;
    const ZQClassInfo* info = object->GetClassInfo();
    line += " new ";
    // The "?" keeps a word in the class position, which NamedParse requires of a new line.
    line += info && info->m_pcName ? info->m_pcName : "?";
    line += ' ';
    line += std::to_string(id);
    line += " {\n";
    WriteBytes(line.data(), static_cast<int32_t>(line.size()));
    ++m_iIndentDepth;
    // Object members write through the pointer calls' own path.
    m_bInObject = false;
    WriteObjectBody(object);
    m_bInObject = true;
    // Lowered before the closing brace is built, so that it lines up with the line that opened the
    // object.
    --m_iIndentDepth;
    const std::string close = std::string(static_cast<size_t>(m_iIndentDepth) * 4, ' ') + "}\n";
    WriteBytes(close.data(), static_cast<int32_t>(close.size()));
}

ZQSerializeBase* ZQArchive::ReadObjectNamed(const ZQClassInfo* info, std::string_view name, int32_t* id)
{
    *id = -1;
    if (!m_pNamed) {
        SetError("no text to read");
        return nullptr;
    }
    ZQNamedState& st = *m_pNamed;
    ZQNamedEntry* e = NamedTake(st, name);
    // A member left out and one written as null look the same to the caller: null, *id of -1 and
    // no error.
    if (!e || e->kind == ZQNamedEntry::Null)
        return nullptr;
    if (e->kind == ZQNamedEntry::Value) {
        SetError(NamedLineText(e->line, e->name + " is an object, not a value"));
        return nullptr;
    }
    if (e->kind == ZQNamedEntry::Ref) {
        // byId is keyed by the number in the text and holds the object with its load id. Objects
        // are entered as they are read, so a ref can reach only those begun earlier, including the
        // ones still being read around it.
        const auto it = st.byId.find(e->id);
        if (it == st.byId.end()) {
            SetError(NamedLineText(e->line, "ref " + std::to_string(e->id) + " names no object made before it"));
            return nullptr;
        }
        *id = it->second.second;
        return it->second.first;
    }
    const int32_t line = e->line;
    if (st.byId.count(e->id)) {
        SetError(NamedLineText(line, "object number " + std::to_string(e->id) + " used twice"));
        return nullptr;
    }
    ClassSlot* cls = FindClass(e->className);
    ZQSerializeBase* obj = cls && cls->entry->factory ? cls->entry->factory() : nullptr;
    if (!obj) {
        SetError(NamedLineText(line, "unknown class " + e->className));
        return nullptr;
    }
    if (info && !IsKindOfCached(*cls, obj, info)) {
        // The object is in no map yet, so it is freed here; once m_loadMap and byId both hold it,
        // later errors leave it alive.
        delete obj;
        SetError(NamedLineText(line, "object of class " + e->className + " where " + info->m_pcName + " was expected"));
        return nullptr;
    }
    // Load ids are counted afresh and not taken from the text, because the load map refuses ids
    // far beyond its number of objects. Text numbers 5000 and 7 simply get two consecutive ids.
    const int32_t loadId = m_iNextId++;
    if (!m_loadMap.Set(loadId, obj)) {
        delete obj;
        SetError(NamedLineText(line, "too many objects"));
        return nullptr;
    }
    m_loadMap.SetTag(loadId, cls->tag);
    // Must come before Serialize, so that a ref inside the body can name the object itself.
    st.byId.emplace(e->id, std::make_pair(obj, loadId));
    *id = loadId;
    const int32_t block = e->block;  // e stays valid: the blocks do not grow now
    st.open.push_back(block);
    // Objects inside this one are read through the pointer calls' own path.
    m_bInObject = false;
    if (!EnterNested())
        SetError(NamedLineText(line, "objects nested too deeply"));
    else
        obj->Serialize(*this);
    --m_iDepth;
    m_bInObject = true;
    // Skipped after an error, since a body that stopped early leaves members unread that do belong
    // to it.
    if (IsOk()) {
        if (const ZQNamedEntry* left = NamedLeftOver(st, block))
            SetError(NamedLineText(left->line, left->name + " does not belong in " + e->className));
    }
    // Makes the surrounding block the one NamedTake searches again. The object is returned even
    // when its body failed, so callers learn of that from the archive's state.
    st.open.pop_back();
    return obj;
}
