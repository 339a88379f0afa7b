// The key store's file form. Names and data are written with every
// character outside a safe set as "%XX", so no blank, quote, comment mark or
// byte past 127 reaches the settings reader; long data goes on in "+" lines.
#include "platform/registry/KeyStore.h"

#include <cstdio>
#include <cstring>

#include "SettingsFile.h"

namespace platform::keystore {

namespace {

constexpr const char* kHeader = "KeyStore";
constexpr const char* kEnd = "End";
// Cannot clash with a value's name, since Escape writes a "+" in a name as "%2B".
constexpr const char* kMore = "+";
constexpr int kVersion = 1;
// The settings reader takes lines of up to 511 characters.
constexpr size_t kMaxEscapedPath = 480;
constexpr size_t kMaxEscapedName = 200;
// A name of 200 and a piece of 240 make 440 characters, which leaves room in a line for what
// stands between them.
constexpr size_t kChunk = 240;
constexpr DWORD kText = 1;   // REG_SZ
constexpr DWORD kNumber = 4;  // REG_DWORD

// The search string's closing 0 matches too, so this answers true for a 0 byte; Escape tests for
// that byte itself.
bool Safe(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || std::strchr("._-/\\()!$&'*,~", c);
}

std::string Escape(const std::string& raw)
{
    std::string out;
    // Read as unsigned, so a byte past 127 prints as two hex digits and not as a negative number.
    for (unsigned char c : raw) {
        if (c && Safe(c)) {
            out += char(c);
        } else {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            out += hex;
        }
    }
    return out;
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// Strict inverse of Escape, though it takes lower case hex digits as well. A bare character
// outside the safe set, a cut escape such as "%4" or a wrong digit is refused, and `out` may then
// hold the part already read.
bool Unescape(const std::string& text, std::string* out)
{
    out->clear();
    for (size_t i = 0; i < text.size(); ++i) {
        unsigned char c = text[i];
        if (c != '%') {
            if (!Safe(c))
                return false;
            *out += char(c);
            continue;
        }
        if (i + 2 >= text.size())
            return false;
        int hi = HexDigit(text[i + 1]), lo = HexDigit(text[i + 2]);
        if (hi < 0 || lo < 0)
            return false;
        *out += char(hi * 16 + lo);
        i += 2;
    }
    return true;
}

// Picks the readable form only where it loses nothing. The number bytes 2C 01 00 00 become
// "dword:300" and a text ending in 0 becomes "sz:" without it. Anything else, such as a number
// that is not four bytes long or a text lacking its 0, is written as its type number and raw
// bytes.
std::string Encode(const Value& v)
{
    if (v.type == kNumber && v.bytes.size() == 4) {
        uint32_t n = 0;
        // The lowest byte is stored first, so the number is built from the last byte down,
        // whatever the machine's byte order.
        for (int i = 3; i >= 0; --i)
            n = n << 8 | uint8_t(v.bytes[size_t(i)]);
        return "dword:" + std::to_string(n);
    }
    if (v.type == kText && !v.bytes.empty() && v.bytes.back() == '\0')
        return "sz:" + Escape(v.bytes.substr(0, v.bytes.size() - 1));
    return std::to_string(v.type) + ":" + Escape(v.bytes);
}

// Sets `v` only once all checks have passed, so a refused text leaves it as it was.
bool Decode(const std::string& text, Value* v)
{
    size_t colon = text.find(':');
    if (colon == std::string::npos)
        return false;
    std::string kind = text.substr(0, colon), data = text.substr(colon + 1);
    if (kind == "dword") {
        // Digits only and ten at most, so the conversion can neither throw nor overflow;
        // 4294967296 passes here and is refused by the range test.
        if (data.empty() || data.size() > 10 || data.find_first_not_of("0123456789") != std::string::npos)
            return false;
        unsigned long long n = std::stoull(data);
        if (n > 0xFFFFFFFFull)
            return false;
        v->type = kNumber;
        v->bytes.clear();
        for (int i = 0; i < 4; ++i)
            v->bytes += char((n >> (8 * i)) & 0xFF);
        return true;
    }
    std::string bytes;
    if (!Unescape(data, &bytes))
        return false;
    if (kind == "sz") {
        v->type = kText;
        // Puts back the 0 that Encode left off.
        v->bytes = bytes + '\0';
        return true;
    }
    if (kind.empty() || kind.size() > 10 || kind.find_first_not_of("0123456789") != std::string::npos)
        return false;
    unsigned long long type = std::stoull(kind);
    if (type > 0xFFFFFFFFull)
        return false;
    v->type = DWORD(type);
    v->bytes = bytes;
    return true;
}

// A path with no backslash is its own root, so "HKCU" alone passes. The match is case sensitive,
// unlike the lookup of keys in the map.
bool KnownRoot(const std::string& path)
{
    std::string root = path.substr(0, path.find('\\'));
    return root == "HKCR" || root == "HKCU" || root == "HKLM";
}

}  // namespace

// Measures the escaped forms: 67 blanks in a value name make 201 characters and are refused, while
// 200 letters fit.
bool FitsFile(const std::string& keyPath, const std::string& valueName)
{
    return Escape(keyPath).size() <= kMaxEscapedPath && Escape(valueName).size() <= kMaxEscapedName;
}

void Write(const Keys& keys, SettingsFile* file)
{
    file->Clear();
    file->AddSection(kHeader)->AddPair("Version", std::to_string(kVersion).c_str());
    for (const auto& [path, values] : keys) {
        SettingsSection* section = file->AddSection(Escape(path).c_str());
        for (const auto& [name, value] : values) {
            // An empty name is written as a lone "%" no escape makes.
            std::string text = Encode(value), key = name.empty() ? "%" : Escape(name);
            // Pieces never split a "%XX".
            size_t at = 0;
            do {
                size_t n = std::min(kChunk, text.size() - at);
                if (at + n < text.size()) {
                    // In encoded text a "%" only ever starts an escape of three characters, so a
                    // look at the last two is enough. A piece of 240 ending in "%" is cut to 239,
                    // and one ending in "%4" to 238.
                    if (text[at + n - 1] == '%')
                        n -= 1;
                    else if (n >= 2 && text[at + n - 2] == '%')
                        n -= 2;
                }
                section->AddPair(at == 0 ? key.c_str() : kMore, text.substr(at, n).c_str());
                at += n;
            } while (at < text.size());
        }
    }
    file->AddSection(kEnd);
}

// Gathers each value's pieces in `text` and decodes them when the next name or the section's end
// shows the value is whole. The keys are built in a local map, moved to `out` only after the last
// check.
bool Read(const SettingsFile& file, Keys* out, std::string* why)
{
    auto fail = [why](const std::string& reason) {
        if (why)
            *why = reason;
        return false;
    };
    const SettingsSection* first = file.GetFirstSection();
    int32_t version = 0;
    if (!first || strcasecmp(first->GetName(), kHeader) != 0 || !first->GetValue("Version", &version, 1, nullptr, 0))
        return fail("no key store header");
    if (version != kVersion)
        return fail("key store version " + std::to_string(version) + " is not known");
    Keys keys;
    const SettingsSection* section = first->GetNext();
    for (; section && strcasecmp(section->GetName(), kEnd) != 0; section = section->GetNext()) {
        std::string path;
        if (!Unescape(section->GetName(), &path) || !KnownRoot(path))
            return fail(std::string("bad key \"") + section->GetName() + "\"");
        // Parents exist as they do when a key is made.
        for (size_t at = path.find('\\'); at != std::string::npos; at = path.find('\\', at + 1))
            keys[path.substr(0, at)];
        Values& values = keys[path];
        std::string name, text;
        bool open = false;
        // Decodes the value gathered so far; before a section's first name there is none, which is
        // no error. It uses `name` and `text` by reference, so it must run before they are
        // overwritten.
        auto finish = [&]() {
            if (!open)
                return true;
            Value v;
            if (!Decode(text, &v))
                return false;
            values.emplace(name, v);  // the first of a name counts
            return true;
        };
        for (const SettingsPair* pair = section->GetFirstPair(); pair; pair = pair->GetNext()) {
            if (strcmp(pair->GetKey(), kMore) == 0) {
                if (!open)
                    return fail("a continued value in \"" + path + "\" follows no value");
                text += pair->GetValue();
                continue;
            }
            if (!finish())
                return fail("bad value \"" + name + "\" in \"" + path + "\"");
            // The lone "%" is the one form of the empty name; Unescape would refuse it as a cut
            // escape.
            if (strcmp(pair->GetKey(), "%") == 0)
                name.clear();
            else if (!Unescape(pair->GetKey(), &name) || name.empty())
                return fail(std::string("bad value name \"") + pair->GetKey() + "\" in \"" + path + "\"");
            text = pair->GetValue();
            open = true;
        }
        // The last value has no later name to finish it.
        if (!finish())
            return fail("bad value \"" + name + "\" in \"" + path + "\"");
    }
    // No section here means "End" was never met; a section after "End" is refused as well.
    if (!section || section->GetNext())
        return fail("the key store is cut short");
    *out = std::move(keys);
    return true;
}

}  // namespace platform::keystore
