// Parsing, building and printing the nifscene text form.
#include "NifSceneText.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>

#include "platform/TerminalText.h"

namespace {

// Converts between the text form of a scene, the NifScene structure and the bytes of a scene file.
// Text is first cut into tokens, then ParseNifSceneText groups them into keywords with values and
// fills the scene, keeping values as strings. BuildNifScene resolves labels, checks each value
// against its kind and writes the bytes in file order. FormatNifSceneText goes from the scene back
// to text that the parser accepts. Errors in numbers and labels of fields therefore show up only
// when building.
struct Token {
    std::string m_kText;
    // Keeps a quoted "top" or "null" a plain text, where the bare word would be a keyword or a
    // null.
    bool m_bQuoted = false;
    int m_iLine = 0;
};

bool Tokenize(const std::string& text, std::vector<Token>& tokens, std::string& error)
{
    int line = 1;
    size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == '\n') {
            ++line;
            ++i;
        } else if (c == ' ' || c == '\t' || c == '\r') {
            // Newlines only advance the line count, so a field's values may continue on the next
            // line.
            ++i;
        } else if (c == '#' && (i + 1 >= text.size() || text[i + 1] != 'x')) {
            while (i < text.size() && text[i] != '\n')
                ++i;
        } else if (c == '"') {
            Token token;
            token.m_bQuoted = true;
            token.m_iLine = line;
            ++i;
            for (;;) {
                // A quoted text has to close on its own line; a line break inside it is written as
                // an escape.
                if (i >= text.size() || text[i] == '\n') {
                    error = "line " + std::to_string(line) + ": unterminated text";
                    return false;
                }
                char d = text[i++];
                if (d == '"')
                    break;
                if (d == '\\') {
                    if (i >= text.size()) {
                        error = "line " + std::to_string(line) + ": unterminated text";
                        return false;
                    }
                    d = text[i++];
                    if (d == 'x') {
                        // Both hex digits must exist before they are read. "\x4" at the very end
                        // of the input fails here, while "\x4g" fails below because strtol stops
                        // after one digit.
                        if (i + 2 > text.size()) {
                            error = "line " + std::to_string(line) + ": bad escape";
                            return false;
                        }
                        char hex[3] = {text[i], text[i + 1], 0};
                        char* end = nullptr;
                        const long v = std::strtol(hex, &end, 16);
                        if (end != hex + 2) {
                            error = "line " + std::to_string(line) + ": bad escape";
                            return false;
                        }
                        d = static_cast<char>(v);
                        i += 2;
                    } else if (d == 'n') {
                        d = '\n';
                    } else if (d == 't') {
                        d = '\t';
                    } else if (d == 'r') {
                        d = '\r';
                    }
                }
                token.m_kText += d;
            }
            tokens.push_back(token);
        } else {
            Token token;
            token.m_iLine = line;
            // A NUL is part of the word: strchr would find the list's own
            // end in it, and the loop would never move on.
            while (i < text.size() && (text[i] == '\0' || !std::strchr(" \t\r\n\"", text[i])))
                token.m_kText += text[i++];
            tokens.push_back(token);
        }
    }
    return true;
}

// One table serves both to recognise field keywords and to check their value counts, so a kind
// added here also needs a branch in BuildNifScene unless it is made of floats.
const std::map<std::string, int>& FieldArity()
{
    // Values per field; -1 for any number.
    static const std::map<std::string, int> arity = {
        {"u8", 1}, {"u16", 1}, {"i16", 1}, {"u32", 1}, {"i32", 1}, {"f32", 1}, {"bool", 1},
        {"text", 1}, {"link", 1}, {"links", -1}, {"bytes", -1}, {"point3", 3}, {"color", 3},
        {"colora", 4}, {"matrix3", 9}, {"bound", 4},
    };
    return arity;
}

bool IsKeyword(const std::string& word)
{
    return word == "version" || word == "userversion" || word == "header" || word == "groups" ||
           word == "object" || word == "top" || FieldArity().count(word) > 0;
}

// Both bounds are inclusive. Base 0 lets the text choose its base: "16" and "0x10" are both 16,
// and "010" is 8. The 64-bit result holds the whole u32 range as well as negative i32 values, and
// value is left alone on failure.
bool ParseInteger(const std::string& text, int64_t low, int64_t high, int64_t& value)
{
    if (text.empty())
        return false;
    errno = 0;
    char* end = nullptr;
    const long long v = std::strtoll(text.c_str(), &end, 0);
    if (errno || *end || v < low || v > high)
        return false;
    value = v;
    return true;
}

bool ParseFloatBits(const std::string& text, uint32_t& bits)
{
    // Bits written as #x7fc00000 are stored unchanged, which keeps an exact NaN that a decimal
    // number could not express.
    if (text.size() > 2 && text[0] == '#' && text[1] == 'x') {
        int64_t v = 0;
        if (!ParseInteger("0x" + text.substr(2), 0, 0xFFFFFFFFll, v))
            return false;
        bits = static_cast<uint32_t>(v);
        return true;
    }
    errno = 0;
    char* end = nullptr;
    const float f = std::strtof(text.c_str(), &end);
    if (text.empty() || *end || errno == ERANGE)
        return false;
    // Copies the float's bit pattern; a cast would convert the value instead, so 1.5 becomes
    // 0x3FC00000 and not 1.
    std::memcpy(&bits, &f, 4);
    return true;
}

// Lowest byte first whatever the machine's own order: 0x0A020000 is written as 00 00 02 0A.
void Put32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void Put16(std::vector<uint8_t>& out, uint16_t v)
{
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

// A 32-bit length and then the raw characters, with no terminator.
void PutText(std::vector<uint8_t>& out, const std::string& text)
{
    Put32(out, static_cast<uint32_t>(text.size()));
    out.insert(out.end(), text.begin(), text.end());
}

std::string Quote(const std::string& text)
{
    std::string quoted = "\"";
    // The unsigned type matters: a signed byte 0xC3 would be widened with its sign and print as
    // ffffffc3 instead of c3.
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            quoted += '\\';
            quoted += static_cast<char>(c);
        } else if (c < 0x20 || c >= 0x7F) {
            char escape[8];
            std::snprintf(escape, sizeof(escape), "\\x%02x", c);
            quoted += escape;
        } else {
            quoted += static_cast<char>(c);
        }
    }
    return quoted + "\"";
}

} // namespace

bool ParseNifVersion(const std::string& text, uint32_t& version)
{
    unsigned a, b, c, d;
    char tail;
    if (std::sscanf(text.c_str(), "%u.%u.%u.%u%c", &a, &b, &c, &d, &tail) != 4 || a > 255 || b > 255 || c > 255 ||
        d > 255)
        return false;
    version = (a << 24) | (b << 16) | (c << 8) | d;
    return true;
}

std::string FormatNifVersion(uint32_t version)
{
    return std::to_string(version >> 24) + "." + std::to_string((version >> 16) & 0xFF) + "." +
           std::to_string((version >> 8) & 0xFF) + "." + std::to_string(version & 0xFF);
}

bool ParseNifSceneText(const std::string& text, NifScene& scene, std::string& error)
{
    // The scene is filled as tokens are read, so after an error it holds what came before.
    scene = NifScene();
    std::vector<Token> tokens;
    if (!Tokenize(text, tokens, error))
        return false;
    bool haveVersion = false;
    size_t i = 0;
    // Returns false so that a caller can report and leave in one statement.
    auto fail = [&](int line, const std::string& what) {
        error = "line " + std::to_string(line) + ": " + platform::NulsShown(what);
        return false;
    };
    // The values after a keyword: up to the next keyword (quoted texts are
    // always values).
    auto values = [&](size_t& at) {
        std::vector<Token> out;
        while (at < tokens.size() && (tokens[at].m_bQuoted || !IsKeyword(tokens[at].m_kText)))
            out.push_back(tokens[at++]);
        return out;
    };
    while (i < tokens.size()) {
        const Token word = tokens[i++];
        if (word.m_bQuoted)
            return fail(word.m_iLine, "a text where a keyword belongs");
        std::vector<Token> args;
        // The label and class are taken by count, because the next word may already be a field. A
        // keyword used as a label stops the loop early and is then reported as a missing argument.
        if (word.m_kText == "object") {
            // A label and a class, then fields.
            for (int k = 0; k < 2 && i < tokens.size() && !IsKeyword(tokens[i].m_kText); ++k)
                args.push_back(tokens[i++]);
        } else {
            args = values(i);
        }
        if (word.m_kText == "version") {
            if (args.size() != 1 || !ParseNifVersion(args[0].m_kText, scene.m_uiVersion))
                return fail(word.m_iLine, "version needs a.b.c.d");
            haveVersion = true;
        } else if (word.m_kText == "userversion") {
            int64_t v = 0;
            if (args.size() != 1 || !ParseInteger(args[0].m_kText, 0, 0xFFFFFFFFll, v))
                return fail(word.m_iLine, "userversion needs a number");
            scene.m_uiUserVersion = static_cast<uint32_t>(v);
        } else if (word.m_kText == "header") {
            if (args.size() != 1 || !args[0].m_bQuoted)
                return fail(word.m_iLine, "header needs a quoted text");
            scene.m_bHasHeader = true;
            scene.m_kHeader = args[0].m_kText;
        } else if (word.m_kText == "groups") {
            for (const Token& t : args) {
                int64_t v = 0;
                if (!ParseInteger(t.m_kText, 0, 0xFFFFFFFFll, v))
                    return fail(t.m_iLine, "a group size must be a number");
                scene.m_kGroups.push_back(static_cast<uint32_t>(v));
            }
        } else if (word.m_kText == "object") {
            if (args.size() != 2 || args[0].m_bQuoted || args[1].m_bQuoted)
                return fail(word.m_iLine, "object needs a label and a class");
            NifSceneObject object;
            object.m_kLabel = args[0].m_kText;
            object.m_kClass = args[1].m_kText;
            scene.m_kObjects.push_back(object);
        } else if (word.m_kText == "top") {
            // Repeated top lines add to the list, as groups lines do, while a repeated version or
            // header replaces the earlier one.
            for (const Token& t : args)
                scene.m_kTop.push_back(t.m_kText);
        } else if (FieldArity().count(word.m_kText)) {
            // Fields attach to the latest object, so one must exist.
            if (scene.m_kObjects.empty())
                return fail(word.m_iLine, "a field before the first object");
            const int arity = FieldArity().at(word.m_kText);
            if (arity >= 0 && static_cast<int>(args.size()) != arity)
                return fail(word.m_iLine, word.m_kText + " takes " + std::to_string(arity) + " value(s)");
            NifSceneField field;
            field.m_kKind = word.m_kText;
            field.m_iLine = word.m_iLine;
            for (const Token& t : args) {
                if (t.m_bQuoted && field.m_kKind != "text")
                    return fail(t.m_iLine, "only text takes a quoted value");
                // Every unquoted text value is stored as the null marker for now; the check after
                // the loop then refuses any bare word other than null.
                field.m_kValues.push_back(t.m_bQuoted || field.m_kKind != "text" ? t.m_kText : NIF_NULL_TEXT);
            }
            // args[0] exists because text has an arity of 1, checked above.
            if (field.m_kKind == "text" && !args[0].m_bQuoted && args[0].m_kText != "null")
                return fail(word.m_iLine, "text needs a quoted value or null");
            scene.m_kObjects.back().m_kFields.push_back(field);
        } else {
            return fail(word.m_iLine, "unknown word '" + word.m_kText + "'");
        }
    }
    if (!haveVersion) {
        error = "no version";
        return false;
    }
    return true;
}

bool BuildNifScene(const NifScene& scene, std::vector<uint8_t>& bytes, std::string& error)
{
    bytes.clear();
    const uint32_t version = scene.m_uiVersion;
    std::map<std::string, int32_t> labels;
    for (size_t i = 0; i < scene.m_kObjects.size(); ++i) {
        // Labels map to positions in the object list, so two objects sharing one would make links
        // ambiguous.
        if (!labels.emplace(scene.m_kObjects[i].m_kLabel, static_cast<int32_t>(i)).second) {
            error = "label '" + scene.m_kObjects[i].m_kLabel + "' used twice";
            return false;
        }
    }
    // Turns a link's text into an object index. Numbers are tried first, so -1 passes through as
    // no link, and a label made only of digits is taken as a raw index. With objects Root and
    // Leaf, Leaf gives 1. All labels are collected beforehand, which allows links to later
    // objects.
    auto link = [&](const std::string& text, int32_t& index) {
        int64_t v = 0;
        if (ParseInteger(text, INT32_MIN, INT32_MAX, v)) {
            index = static_cast<int32_t>(v);
            return true;
        }
        auto it = labels.find(text);
        if (it == labels.end()) {
            error = "unknown label '" + text + "'";
            return false;
        }
        index = it->second;
        return true;
    };

    const std::string header =
        scene.m_bHasHeader ? scene.m_kHeader : "Tessarin File Format, Version " + FormatNifVersion(version);
    bytes.insert(bytes.end(), header.begin(), header.end());
    bytes.push_back('\n');
    Put32(bytes, version);
    if (version >= 0x0A000108)
        Put32(bytes, scene.m_uiUserVersion);
    Put32(bytes, static_cast<uint32_t>(scene.m_kObjects.size()));
    if (version >= 0x05000001) {
        std::vector<std::string> names;
        std::map<std::string, uint16_t> indexOf;
        for (const NifSceneObject& object : scene.m_kObjects) {
            if (indexOf.emplace(object.m_kClass, static_cast<uint16_t>(names.size())).second)
                names.push_back(object.m_kClass);
        }
        Put16(bytes, static_cast<uint16_t>(names.size()));
        for (const std::string& name : names)
            PutText(bytes, name);
        for (const NifSceneObject& object : scene.m_kObjects)
            Put16(bytes, indexOf[object.m_kClass]);
    }
    if (version >= 0x05000006) {
        Put32(bytes, static_cast<uint32_t>(scene.m_kGroups.size()));
        for (uint32_t size : scene.m_kGroups)
            Put32(bytes, size);
    }
    for (const NifSceneObject& object : scene.m_kObjects) {
        // Older files have no class table, so the name goes in front of each record.
        if (version < 0x05000001)
            PutText(bytes, object.m_kClass);
        for (const NifSceneField& field : object.m_kFields) {
            const std::string& kind = field.m_kKind;
            const std::string where = "line " + std::to_string(field.m_iLine) + ": ";
            int64_t v = 0;
            // Checks the field's first value against a range and leaves it in v. That value must
            // exist; for parsed scenes the arity check guarantees it.
            auto integer = [&](int64_t low, int64_t high) {
                if (!ParseInteger(field.m_kValues[0], low, high, v)) {
                    error = where + "'" + field.m_kValues[0] + "' does not fit " + kind;
                    return false;
                }
                return true;
            };
            if (kind == "u8" || kind == "bool") {
                if (!integer(0, 255))
                    return false;
                bytes.push_back(static_cast<uint8_t>(v));
            } else if (kind == "u16" || kind == "i16") {
                if (!integer(kind == "u16" ? 0 : INT16_MIN, kind == "u16" ? 0xFFFF : INT16_MAX))
                    return false;
                // The cast keeps the two's complement bits: -3 becomes 0xFFFD, written FD FF.
                Put16(bytes, static_cast<uint16_t>(v));
            } else if (kind == "u32" || kind == "i32") {
                if (!integer(kind == "u32" ? 0 : INT32_MIN, kind == "u32" ? 0xFFFFFFFFll : INT32_MAX))
                    return false;
                Put32(bytes, static_cast<uint32_t>(v));
            } else if (kind == "text") {
                // A null and an empty text both become length 0, so the bytes no longer tell them
                // apart.
                PutText(bytes, field.m_kValues[0] == NIF_NULL_TEXT ? std::string() : field.m_kValues[0]);
            } else if (kind == "link") {
                int32_t index = 0;
                if (!link(field.m_kValues[0], index))
                    return false;
                Put32(bytes, static_cast<uint32_t>(index));
            } else if (kind == "links") {
                // The count comes from the number of values and is never written in the text form.
                Put32(bytes, static_cast<uint32_t>(field.m_kValues.size()));
                for (const std::string& value : field.m_kValues) {
                    int32_t index = 0;
                    if (!link(value, index))
                        return false;
                    Put32(bytes, static_cast<uint32_t>(index));
                }
            } else if (kind == "bytes") {
                // Words are simply joined and no length is written: "00ff 10" and "00ff10" both
                // give 00 FF 10. Each word needs an even number of digits, since a pair cannot
                // span two words.
                for (const std::string& value : field.m_kValues) {
                    if (value.size() % 2) {
                        error = where + "bytes need pairs of hex digits";
                        return false;
                    }
                    for (size_t k = 0; k < value.size(); k += 2) {
                        if (!ParseInteger("0x" + value.substr(k, 2), 0, 255, v)) {
                            error = where + "bytes need pairs of hex digits";
                            return false;
                        }
                        bytes.push_back(static_cast<uint8_t>(v));
                    }
                }
            } else {
                // f32 and the value types: floats one after the other.
                for (const std::string& value : field.m_kValues) {
                    uint32_t bits = 0;
                    if (!ParseFloatBits(value, bits)) {
                        error = where + "'" + value + "' is not a float";
                        return false;
                    }
                    Put32(bytes, bits);
                }
            }
        }
    }
    // The top list closes the file, with its count first and its links resolved like those of
    // fields.
    Put32(bytes, static_cast<uint32_t>(scene.m_kTop.size()));
    for (const std::string& top : scene.m_kTop) {
        int32_t index = 0;
        if (!link(top, index))
            return false;
        Put32(bytes, static_cast<uint32_t>(index));
    }
    return true;
}

std::string FormatNifSceneText(const NifScene& scene)
{
    std::string out = "version " + FormatNifVersion(scene.m_uiVersion) + "\n";
    // Same limit as in BuildNifScene, so the line appears only when the file stores the value.
    if (scene.m_uiVersion >= 0x0A000108)
        out += "userversion " + std::to_string(scene.m_uiUserVersion) + "\n";
    out += "header " + Quote(scene.m_kHeader) + "\n";
    if (!scene.m_kGroups.empty()) {
        out += "groups";
        for (uint32_t size : scene.m_kGroups) {
            out += ' ';
            out += std::to_string(size);
        }
        out += "\n";
    }
    for (const NifSceneObject& object : scene.m_kObjects) {
        out += "object " + object.m_kLabel + " " + object.m_kClass + "\n";
        for (const NifSceneField& field : object.m_kFields) {
            out += "  " + field.m_kKind;
            for (const std::string& value : field.m_kValues) {
                out += ' ';
                // Only text values need care: the marker goes back to a bare null and the rest is
                // quoted, so the parser can tell them apart again.
                if (field.m_kKind != "text")
                    out += value;
                else if (value == NIF_NULL_TEXT)
                    out += "null";
                else
                    out += Quote(value);
            }
            out += "\n";
        }
    }
    // Written even when the list is empty, as the parser accepts top without values.
    out += "top";
    for (const std::string& top : scene.m_kTop)
        out += " " + top;
    return out + "\n";
}
