// The archive's two text encodings: a write-only listing and an XML-like
// form that reads back through the same Serialize code. No file format of
// the game uses them; they serve inspection and debugging.
#include <algorithm>
#include <cinttypes>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <ostream>
#include <vector>

#include "ZQArchive.h"
#include "ZQStream.h"
#include "platform/win32/Path.h"

namespace {

// GCC and Clang take this attribute on a declaration, not on the definition; it has each call's
// arguments checked against its format.
std::string Fmt(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// Formats in two passes, one to measure and one to write. A formatting error or an empty result (n
// of 0 or less) gives an empty string.
std::string Fmt(const char* fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    // A pass uses up its va_list, so measuring runs on a copy and args stays unread for the second
    // pass.
    va_list copy;
    va_copy(copy, args);
    const int n = std::vsnprintf(nullptr, 0, fmt, copy);
    va_end(copy);
    std::string out;
    if (n > 0) {
        // The extra byte takes the terminating zero that vsnprintf writes; the next resize drops
        // it.
        out.resize(static_cast<size_t>(n) + 1);
        std::vsnprintf(out.data(), out.size(), fmt, args);
        out.resize(static_cast<size_t>(n));
    }
    va_end(args);
    return out;
}

// These words go into the type attribute and ReadValueTag compares them exactly on reading. They
// use underscores because ParseTag splits at spaces: "unsigned int" would come back as "unsigned".
const char* TypeName(ZQValueType type)
{
    switch (type) {
    case ZQValueType::Long: return "long";
    case ZQValueType::Int: return "int";
    case ZQValueType::Char: return "char";
    case ZQValueType::Float: return "float";
    case ZQValueType::Short: return "short";
    case ZQValueType::UInt: return "unsigned_int";
    case ZQValueType::ULong: return "unsigned_long";
    case ZQValueType::UShort: return "unsigned_short";
    case ZQValueType::UChar: return "unsigned_char";
    case ZQValueType::Bool: return "bool";
    case ZQValueType::String: return "string";
    }
    return "";
}

// Integer values as a signed 32-bit number (unsigned values keep their bits).
int32_t AsInt(ZQValueType type, const void* value)
{
    switch (type) {
    case ZQValueType::Short: return *static_cast<const int16_t*>(value);
    case ZQValueType::UShort: return *static_cast<const uint16_t*>(value);
    case ZQValueType::UInt:
    // An unsigned 4294967295 is thus written as -1; StoreInt turns the -1 back into the same 32
    // bits.
    case ZQValueType::ULong: return static_cast<int32_t>(*static_cast<const uint32_t*>(value));
    default: return *static_cast<const int32_t*>(value);
    }
}

// Stores the low bytes of a parsed number.
void StoreInt(ZQValueType type, void* value, long long v)
{
    switch (type) {
    case ZQValueType::Short: *static_cast<int16_t*>(value) = static_cast<int16_t>(v); break;
    case ZQValueType::UShort: *static_cast<uint16_t*>(value) = static_cast<uint16_t>(v); break;
    case ZQValueType::UInt:
    case ZQValueType::ULong: *static_cast<uint32_t*>(value) = static_cast<uint32_t>(v); break;
    default: *static_cast<int32_t*>(value) = static_cast<int32_t>(static_cast<uint32_t>(v)); break;
    }
}

// The value line of a typed value, without its line feed.
std::string ValueText(ZQValueType type, const void* value, bool xml)
{
    switch (type) {
    case ZQValueType::Char:
    case ZQValueType::UChar: {
        const char c = *static_cast<const char*>(value);
        // The frame keeps a space or tab from being the first thing on the line, where TrimLine
        // would drop it on reading.
        return xml ? Fmt("<\">%c</\">", c) : Fmt("'%c'", c);
    }
    case ZQValueType::Float: return Fmt("%f", static_cast<double>(*static_cast<const float*>(value)));
    case ZQValueType::Bool: return *static_cast<const bool*>(value) ? "True" : "False";
    case ZQValueType::String: return "\"" + *static_cast<const std::string*>(value) + "\"";
    default: return Fmt("%d", AsInt(type, value));
    }
}

bool StartsWithNoCase(const std::string& s, const char* prefix)
{
    const size_t n = std::strlen(prefix);
    return s.size() >= n && platform::StrNICmp(s.c_str(), prefix, n) == 0;
}

}  // namespace

void ZQArchive::WriteText(const std::string& text) { WriteBytes(text.data(), static_cast<int32_t>(text.size())); }

// Must run before the first value: storing writes two header lines, and loading drops two lines
// without looking at them.
void ZQArchive::StartEncoding()
{
    if (m_iEncoding == ZQAR_NAMED && IsLoading() && m_pStream)
        StartNamed();
    if (m_iEncoding != ZQAR_XML || !m_pStream)
        return;
    if (IsStoring()) {
        WriteText("<? xml version = \"1.0\" standalone = \"yes\" ?>\n");
        WriteText("<XML>\n");
    } else {
        std::string line;
        ReadLine(&line);
        ReadLine(&line);
    }
}

// Writes the opening line of a value, object or block. On loading it consumes a line for blocks
// alone, since ReadValueTag and ReadObjectTag take the other tags themselves; consuming here too
// would lose a line.
void ZQArchive::BeginTag(std::string_view name, int32_t kind, std::string_view type, int32_t id)
{
    if (m_iEncoding == ZQAR_TEXT) {
        if (IsStoring())
            WriteText("\n[" + std::string(name) + "]\n");
        return;
    }
    if (m_iEncoding != ZQAR_XML)
        return;
    if (IsLoading()) {
        if (kind == ZQTAG_BLOCK) {
            std::string line;
            ReadLine(&line);
        }
        return;
    }
    // ParseTag finds the name by its position among the tokens, and an empty name leaves no token:
    // in name="" type="int" the word "type" would be taken for it. ParseTag turns the placeholder
    // back into an empty name.
    const std::string n = name.empty() ? std::string("~NULL~") : std::string(name);
    const std::string t(type);
    WriteIndent();
    // The wording is bound to ParseTag's token positions. Null, old and announced objects are a
    // single line with no body or end tag.
    switch (kind) {
    case ZQTAG_VALUE: WriteText("<var name=\"" + n + "\" type=\"" + t + "\">\n"); break;
    case ZQTAG_OBJECT: WriteText("<obj name=\"" + n + "\" type=\"" + t + "\" id=\"" + std::to_string(id) + "\">\n"); break;
    case ZQTAG_NULL_OBJECT: WriteText("<null obj name=\"" + n + "\">\n"); break;
    case ZQTAG_OLD_OBJECT: WriteText("<old obj name=\"" + n + "\" type=\"" + t + "\" id=\"" + std::to_string(id) + "\">\n"); break;
    case ZQTAG_ANNOUNCED: WriteText("<tag obj name=\"" + n + "\" type=\"" + t + "\" id=\"" + std::to_string(id) + "\">\n"); break;
    default: WriteText("<" + n + ">\n"); break;
    }
}

void ZQArchive::EndTag(std::string_view name, int32_t kind)
{
    if (m_iEncoding != ZQAR_XML)
        return;
    // As in BeginTag, just block ends are consumed here; ReadEndTag takes the end lines of values
    // and objects.
    if (IsLoading()) {
        if (kind == ZQTAG_BLOCK) {
            std::string line;
            ReadLine(&line);
        }
        return;
    }
    const std::string n(name);
    WriteIndent();
    if (kind == ZQTAG_VALUE)
        WriteText("</var name=\"" + n + "\">\n");
    else if (kind == ZQTAG_OBJECT)
        WriteText("</obj name=\"" + n + "\">\n");
    else
        WriteText("</" + n + ">\n");
}

// Calls must pair with Unindent. Both test the same condition, so the depth returns to its start
// as long as encoding and direction stay the same.
void ZQArchive::Indent()
{
    if (m_iEncoding == ZQAR_XML && IsStoring())
        m_iIndentDepth += m_iIndentStep;
}

void ZQArchive::Unindent()
{
    if (m_iEncoding == ZQAR_XML && IsStoring())
        m_iIndentDepth -= m_iIndentStep;
}

void ZQArchive::WriteIndent()
{
    if (m_iEncoding != ZQAR_XML || !IsStoring() || m_iIndentDepth <= 0)
        return;
    // Only the spaces written stop at 60; the depth itself goes on counting, so the indentation is
    // right again on the way out.
    WriteText(std::string(static_cast<size_t>(m_iIndentDepth > 60 ? 60 : m_iIndentDepth), ' '));
}

// Puts one line a step deeper than its tag and leaves the depth as it was.
void ZQArchive::WriteValueIndent()
{
    Indent();
    WriteIndent();
    Unindent();
}

bool ZQArchive::SerializeValueText(ZQValueType type, void* value, std::string_view name)
{
    if (!IsStoring())
        return true;  // the listing is write-only
    WriteText(std::string(name) + " = " + ValueText(type, value, false) + "\n");
    return IsOk();
}

// A value takes three lines: opening tag, value, end tag. Reading consumes them in the same order.
bool ZQArchive::SerializeValueXml(ZQValueType type, void* value, std::string_view name)
{
    if (IsStoring()) {
        BeginTag(name, ZQTAG_VALUE, TypeName(type), -1);
        WriteValueIndent();
        WriteText(ValueText(type, value, true) + "\n");
        EndTag(name, ZQTAG_VALUE);
        return IsOk();
    }
    // With another name or type in the tag, the value keeps what the caller had in it. The
    // mismatch sets no error, so the result still tells just the archive's state.
    if (!ReadValueTag(name, ZQTAG_VALUE, TypeName(type)))
        return IsOk();
    std::string line;
    ReadLine(&line);
    switch (type) {
    case ZQValueType::Float:
        *static_cast<float*>(value) = std::strtof(line.c_str(), nullptr);
        break;
    // Anything that does not begin with "true", in whatever case, reads as false, "1" included.
    case ZQValueType::Bool:
        *static_cast<bool*>(value) = StartsWithNoCase(line, "true");
        break;
    case ZQValueType::String:
        StripQuotes(&line);
        *static_cast<std::string*>(value) = line;
        break;
    case ZQValueType::Char:
    case ZQValueType::UChar: {
        // Written as <">c</">; a bare character is taken as it is.
        const char* c = line.c_str();
        // With nothing after the frame, or on an empty line, c points at the terminating zero and
        // 0 is stored.
        if (line.compare(0, 3, "<\">") == 0)
            c += 3;
        *static_cast<char*>(value) = *c;
        break;
    }
    default:
        // Parsing in 64 bits lets both -1 and 4294967295 reach an unsigned value as the same bits.
        // A line without a number stores 0.
        StoreInt(type, value, std::strtoll(line.c_str(), nullptr, 10));
        break;
    }
    ReadEndTag(ZQTAG_VALUE);
    return IsOk();
}

// Joins chunks until a line is complete, then trims it. Many callers ignore the result and go by
// the text: a failed read leaves an empty line, which ParseTag refuses.
bool ZQArchive::ReadLine(std::string* line)
{
    line->clear();
    if (!m_pStream || !IsOk())
        return false;
    char chunk[4096];
    bool result = true;
    for (;;) {
        chunk[0] = '\0';
        int32_t len = static_cast<int32_t>(sizeof chunk);
        result = m_pStream->ReadLine(chunk, &len);
        if (!result || len <= 0)
            break;
        line->append(chunk, static_cast<size_t>(len));
        // A chunk without a line feed ends the line if it is shorter than 4095 bytes, as at the
        // end of the data; a full one means that the line goes on.
        if (chunk[len - 1] == '\n' || len < static_cast<int32_t>(sizeof chunk) - 1)
            break;
    }
    if (result)
        ++m_iLineCount;
    TrimLine(line);
    return result;
}

// Drops leading spaces and tabs, which undoes WriteIndent, and line feeds wherever they stand.
// Trailing blanks stay.
void ZQArchive::TrimLine(std::string* text)
{
    size_t start = 0;
    while (start < text->size() && ((*text)[start] == ' ' || (*text)[start] == '\t'))
        ++start;
    std::string out;
    out.reserve(text->size() - start);
    for (size_t i = start; i < text->size(); ++i)
        if ((*text)[i] != '\n')
            out.push_back((*text)[i]);
    *text = std::move(out);
}

void ZQArchive::StripQuotes(std::string* text)
{
    size_t start = 0;
    while (start < text->size() && (*text)[start] == '"')
        ++start;
    text->erase(0, start);
    // For the text "" the loop above has already taken both marks, so the string may be empty here
    // and back() needs the check.
    if (!text->empty() && text->back() == '"')
        text->pop_back();
}

// Splits a tag line into words and picks the parts by position. For example, <obj name="Root"
// type="IntSet" id="3"> gives obj, name, Root, type, IntSet, id, 3, with the name at index 2.
// Outputs whose part is absent stay untouched, so callers set defaults first.
bool ZQArchive::ParseTag(const std::string& line, int32_t* kind, std::string* name, std::string* type, int32_t* id)
{
    std::vector<std::string> tokens;
    std::string cur;
    for (char c : line) {
        // Runs of separators yield no empty tokens. A name or type has to be free of these
        // characters to come back whole.
        if (c == '"' || c == '<' || c == '>' || c == '=' || c == ' ') {
            if (!cur.empty())
                tokens.push_back(std::move(cur));
            // A moved-from string has an unspecified value, so it is cleared before reuse.
            cur.clear();
        } else {
            cur.push_back(c);
        }
    }
    if (!cur.empty())
        tokens.push_back(std::move(cur));
    if (tokens.empty())
        return false;

    auto is = [](const std::string& t, const char* word) { return platform::StrICmp(t.c_str(), word) == 0; };
    size_t nameIndex;
    bool wantTypeAndId = true;
    if (is(tokens[0], "var")) {
        *kind = ZQTAG_VALUE;
        nameIndex = 2;
    } else if (is(tokens[0], "obj")) {
        *kind = ZQTAG_OBJECT;
        nameIndex = 2;
    } else if (is(tokens[0], "null")) {
        *kind = ZQTAG_NULL_OBJECT;
        // "null", "old" and "tag" are followed by the word "obj", which moves the name one place
        // on.
        nameIndex = 3;
        wantTypeAndId = false;
    } else if (is(tokens[0], "old")) {
        *kind = ZQTAG_OLD_OBJECT;
        nameIndex = 3;
    } else if (is(tokens[0], "tag")) {
        *kind = ZQTAG_ANNOUNCED;
        nameIndex = 3;
    } else {
        // End tags land here too, as their first token is "/var" or "/obj".
        return false;
    }
    if (nameIndex < tokens.size())
        *name = tokens[nameIndex];
    if (*name == "~NULL~")
        name->clear();
    if (!wantTypeAndId)
        return true;
    // The search starts behind the name, so an object that is itself named "type" is not mistaken
    // for the attribute.
    size_t i = nameIndex + 1;
    for (; i < tokens.size(); ++i)
        if (is(tokens[i], "type")) {
            if (i + 1 < tokens.size())
                *type = tokens[i + 1];
            // Steps over the type's value, so that a class called "id" is not taken for the id
            // attribute.
            i += 2;
            break;
        }
    if (*kind == ZQTAG_VALUE)
        return true;
    for (; i < tokens.size(); ++i)
        if (is(tokens[i], "id")) {
            if (i + 1 < tokens.size())
                *id = static_cast<int32_t>(std::strtol(tokens[i + 1].c_str(), nullptr, 10));
            break;
        }
    return true;
}

// Uses up one line whether or not it matches.
bool ZQArchive::ReadValueTag(std::string_view name, int32_t, std::string_view type)
{
    if (m_iEncoding != ZQAR_XML || !IsLoading())
        return false;
    std::string line;
    ReadLine(&line);
    int32_t kind = 0, id = -1;
    std::string parsedName, parsedType;
    return ParseTag(line, &kind, &parsedName, &parsedType, &id) && parsedName == name && parsedType == type;
}

bool ZQArchive::ReadObjectTag(std::string_view name, int32_t, std::string_view, int32_t* id, int32_t* kindOut,
                              std::string* typeOut)
{
    *id = -1;
    *kindOut = ZQTAG_NULL_OBJECT;
    if (m_iEncoding != ZQAR_XML || !IsLoading())
        return false;
    std::string line;
    ReadLine(&line);
    std::string parsedName;
    if (!ParseTag(line, kindOut, &parsedName, typeOut, id))
        return false;
    // Relies on the object kinds having adjacent values, with ZQTAG_OBJECT lowest and
    // ZQTAG_ANNOUNCED highest.
    if (*kindOut < ZQTAG_OBJECT || *kindOut > ZQTAG_ANNOUNCED)
        return false;
    // A tag without a name fits whatever name was asked for.
    return parsedName.empty() || parsedName == name;
}

// Checks the start of the line, not the name in it. The line is consumed even when the answer is
// false.
bool ZQArchive::ReadEndTag(int32_t kind)
{
    if (m_iEncoding != ZQAR_XML || !IsLoading())
        return false;
    std::string line;
    ReadLine(&line);
    if (kind == ZQTAG_VALUE)
        return StartsWithNoCase(line, "</var");
    if (kind == ZQTAG_OBJECT)
        return StartsWithNoCase(line, "</obj");
    return false;
}

// Works on bytes, not lines: skips to the next '<' and collects up to '>', attributes included. If
// the data ends early, name holds what was collected so far.
void ZQArchive::ReadTagName(std::string* name, bool* opening)
{
    *opening = true;
    name->clear();
    if (m_iEncoding != ZQAR_XML || !IsLoading())
        return;
    char c = 0;
    while (ReadBytes(&c, 1) && c != '<') {
    }
    if (!ReadBytes(&c, 1))
        return;
    if (c == '/') {
        *opening = false;
        if (!ReadBytes(&c, 1))
            return;
    }
    // c already holds the first character, so it is tested before it is stored; "<>" gives an
    // empty name.
    while (c != '>') {
        name->push_back(c);
        if (!ReadBytes(&c, 1))
            return;
    }
}

// Returns null for a null tag, an unfit tag, an error or an announced object; *forward is true for
// the last of these alone, with its id in *id.
ZQSerializeBase* ZQArchive::ReadObjectXml(const ZQClassInfo* info, std::string_view name, bool* forward, int32_t* id)
{
    *forward = false;
    int32_t kind = ZQTAG_NULL_OBJECT;
    std::string type;
    if (!ReadObjectTag(name, ZQTAG_OBJECT, info ? info->m_pcName : "", id, &kind, &type))
        return nullptr;
    // Makes an object from the class name in the text. Without info, objects of all registered
    // classes are accepted.
    auto create = [&]() -> ZQSerializeBase* {
        ZQSerializeBase* obj = ZQClassRegistry::Get().CreateObject(type);
        if (!obj) {
            SetError("unknown class " + type);
            return nullptr;
        }
        if (info && !IsKindOf(obj, info)) {
            delete obj;
            SetError("object of class " + type + " where " + info->m_pcName + " was expected");
            return nullptr;
        }
        return obj;
    };
    switch (kind) {
    case ZQTAG_OBJECT: {
        ZQSerializeBase* obj = create();
        if (!obj)
            return nullptr;
        // Entered before its members are read, so that an "old obj" tag inside them can refer back
        // to this object. If the map refuses it, nothing else holds it and it is deleted here.
        if (!m_loadMap.Set(*id, obj)) {
            delete obj;
            SetError("object id out of range");
            return nullptr;
        }
        if (!EnterNested())
            SetError("objects nested too deeply");
        else
            obj->Serialize(*this);
        // Runs on both branches, so it counts on EnterNested raising the depth even when it
        // refuses.
        --m_iDepth;
        ReadEndTag(ZQTAG_OBJECT);
        return obj;
    }
    case ZQTAG_OLD_OBJECT: {
        if (ZQSerializeBase* known = m_loadMap.Find(*id))
            return known;
        // A reference to an object not read: a new, unread object.
        return create();
    }
    case ZQTAG_ANNOUNCED:
        *forward = true;
        return nullptr;
    default:
        return nullptr;
    }
}

// Writes the line for a pointer and then the object's members. An id of -1 means that
// WriteObjectHeader still has to decide whether the object is written; other ids skip that
// question.
void ZQArchive::WriteObjectPointerText(const ZQSerializeBase* object, std::string_view name, int32_t id)
{
    if (m_iPointerSkip == 1)
        return;
    if (!object) {
        WriteText(std::string(name) + " = Object<NULL>\n");
        return;
    }
    if (id == -1 && !WriteObjectHeader(object, &id))
        return;
    WriteText(std::string(name) + " = Object<" + object->GetClassName() + ">\n");
    if (!EnterNested())
        SetError("objects nested too deeply");
    else
        const_cast<ZQSerializeBase*>(object)->Serialize(*this);
    --m_iDepth;
}

void ZQArchive::WriteTextObjectLine(const ZQSerializeBase* object, std::string_view name)
{
    WriteObjectPointerText(object, name, -1);
}

void ZQArchive::WriteObjectPointerXml(const ZQSerializeBase* object, std::string_view name, int32_t id)
{
    if (m_iPointerSkip == 1)
        return;
    if (!object) {
        BeginTag(name, ZQTAG_NULL_OBJECT, "<none>", -1);
        return;
    }
    // Where the header is declined, a reference takes the place of the body.
    if (id == -1 && !WriteObjectHeader(object, &id)) {
        WriteFutureObjectPointer(object, name);
        return;
    }
    BeginTag(name, ZQTAG_OBJECT, object->GetClassName(), id);
    Indent();
    if (!EnterNested())
        SetError("objects nested too deeply");
    else
        const_cast<ZQSerializeBase*>(object)->Serialize(*this);
    --m_iDepth;
    // Undone before EndTag, so that the end tag lines up with the opening one.
    Unindent();
    EndTag(name, ZQTAG_OBJECT);
}

// Lists the four object tables for debugging, flushing after each entry so that the output so far
// is out before the next object is asked for its class name.
void ZQArchive::DumpObjectMaps(std::ostream& out)
{
    out << "\n\nDumping Object Maps:\n" << std::flush;
    out << "  Store Map:\n" << std::flush;
    int n = 0;
    auto stored = m_storeMap.Entries();
    std::sort(stored.begin(), stored.end(), [](const auto& a, const auto& b) {
        // std::less orders unrelated pointers reliably, which a plain < does not promise.
        return std::less<const ZQSerializeBase*>()(a.first, b.first);
    });
    for (const auto& [obj, id] : stored)
        out << Fmt("    %4d)  %5d   0x%08" PRIxPTR "   <%s>\n", n++, id, reinterpret_cast<uintptr_t>(obj),
                   obj->GetClassName().c_str())
            << std::flush;
    out << "  Load Map:\n" << std::flush;
    n = 0;
    // Unlike the store map's loop, this one allows for ids without an object and prints "none".
    for (const auto& [id, obj] : m_loadMap)
        out << Fmt("    %4d)  %5d   0x%08" PRIxPTR "   <%s>\n", n++, id, reinterpret_cast<uintptr_t>(obj),
                   obj ? obj->GetClassName().c_str() : "none")
            << std::flush;
    out << "  Store Future Map:\n" << std::flush;
    n = 0;
    for (const AnnouncedObject& a : m_announced)
        out << Fmt("   %4d)  ID %8d   0x%08" PRIxPTR "   -<%s>   item name <%s>\n", n++, a.id,
                   reinterpret_cast<uintptr_t>(a.object), a.object ? a.object->GetClassName().c_str() : "none",
                   a.name.c_str())
            << std::flush;
    out << "  Load Future Map:\n" << std::flush;
    n = 0;
    for (const PendingRef& p : m_pending)
        out << Fmt("   %4d)  ID %8d   0x%08" PRIxPTR " @ 0x%08" PRIxPTR "   item name <%s>\n", n++, p.id,
                   reinterpret_cast<uintptr_t>(p.target), reinterpret_cast<uintptr_t>(p.target), p.name.c_str())
            << std::flush;
    out << "\n\n\n" << std::flush;
}
