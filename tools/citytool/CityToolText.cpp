// Parsing and printing the readable form of a tile definition.
#include "CityToolText.h"

#include <cerrno>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <sstream>
#include <vector>

#include "CCityTileExt.h"
#include "CityLayoutFile.h"
#include "platform/TerminalText.h"

namespace {

// ---------------------------------------------------------------------------
// Lexing

struct Token {
    // The text is stored with quotes and escapes removed, so the flag is what still tells the
    // keyword size from the quoted text \"size\".
    std::string text;
    bool quoted = false;
};

// Decodes one quoted text. On entry, at stands on the opening quote; on success it stands just
// past the closing one, where Tokenize goes on. After a failure, out may hold part of the text.
bool Unescape(const std::string& line, size_t& at, std::string& out, std::string& error)
{
    ++at;  // the opening quote
    while (at < line.size() && line[at] != '"') {
        char c = line[at++];
        if (c != '\\') {
            out += c;
            continue;
        }
        // A backslash at the end of the line leaves the loop and is reported as unterminated text
        // below.
        if (at >= line.size())
            break;
        const char e = line[at++];
        switch (e) {
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case '"': out += '"'; break;
        case '\\': out += '\\'; break;
        case 'x': {
            // Exactly two hex digits are needed, and the length is tested first so that both reads
            // stay inside the line.
            if (at + 2 > line.size() || !std::isxdigit(static_cast<unsigned char>(line[at])) ||
                !std::isxdigit(static_cast<unsigned char>(line[at + 1]))) {
                error = "bad \\x escape";
                return false;
            }
            // Works on a copy of just two characters, so digits that follow are plain text: \\x41B
            // gives A and then B.
            out += static_cast<char>(std::strtoul(line.substr(at, 2).c_str(), nullptr, 16));
            at += 2;
            break;
        }
        default:
            error = std::string("unknown escape \\") + e;
            return false;
        }
    }
    if (at >= line.size()) {
        error = "unterminated text";
        return false;
    }
    ++at;  // the closing quote
    return true;
}

// Splits a line into bare words and quoted texts. An empty or comment line gives no tokens and
// counts as success, so callers must expect an empty list. A text cannot run over a line end,
// which is why Quote writes line breaks as escapes.
bool Tokenize(const std::string& line, std::vector<Token>& tokens, std::string& error)
{
    size_t at = 0;
    while (at < line.size()) {
        const char c = line[at];
        if (c == ' ' || c == '\t' || c == '\r') {
            ++at;
        } else if (c == '#' && (at + 1 >= line.size() || line[at + 1] != 'x')) {
            // A # starts a comment only where a token would start, so a#b stays one word. #x is
            // left alone because it opens a float given by its bits.
            break;
        } else if (c == '"') {
            Token t;
            t.quoted = true;
            if (!Unescape(line, at, t.text, error))
                return false;
            tokens.push_back(std::move(t));
        } else {
            // A bare word runs to the next blank, quotes included. After a closing quote, though,
            // a new token may start at once, so \"a\"b gives two.
            const size_t end = line.find_first_of(" \t\r", at);
            tokens.push_back({line.substr(at, end == std::string::npos ? std::string::npos : end - at), false});
            at = end == std::string::npos ? line.size() : end;
        }
    }
    return true;
}

// Bounds are inclusive, and out changes only on success. Quoted numbers are refused, so \"5\" in
// quotes is a text and not a value.
bool ParseInt64(const Token& t, int64_t lo, int64_t hi, int64_t& out)
{
    if (t.quoted || t.text.empty())
        return false;
    errno = 0;
    char* end = nullptr;
    const char* s = t.text.c_str();
    // Base 16 needs the 0x prefix and the rest is decimal, so 010 is ten and not an octal eight. A
    // bare 0x is too short for the prefix and fails at the x.
    const bool hex = t.text.size() > 2 && t.text[0] == '0' && (t.text[1] == 'x' || t.text[1] == 'X');
    const long long v = hex ? static_cast<long long>(std::strtoull(s, &end, 16)) : std::strtoll(s, &end, 10);
    // errno catches values too large for 64 bits, and the end test catches trailing characters
    // such as 12a. errno is cleared beforehand because a good conversion does not reset it.
    if (errno != 0 || *end != '\0' || v < lo || v > hi)
        return false;
    out = v;
    return true;
}

bool ParseFloat(const Token& t, float& out)
{
    // The empty text must be refused here: strtof would stop at its end at once and the final test
    // would take that as a good number.
    if (t.quoted || t.text.empty())
        return false;
    // #x and eight hex digits give the float's raw bits, the form Float prints for a NaN.
    // #x7fc00000 is one such value; its bits are copied, not converted.
    if (t.text.size() == 10 && t.text[0] == '#' && t.text[1] == 'x') {
        char* end = nullptr;
        const unsigned long bits = std::strtoul(t.text.c_str() + 2, &end, 16);
        if (*end != '\0')
            return false;
        const auto b32 = static_cast<uint32_t>(bits);
        std::memcpy(&out, &b32, 4);
        return true;
    }
    char* end = nullptr;
    out = std::strtof(t.text.c_str(), &end);
    return *end == '\0';
}

// ---------------------------------------------------------------------------
// Parsing

class Parser {
public:
    Parser(CCityTileExt& tile, std::string& error) : m_kTile(tile), m_kError(error) {}

    // Takes one line's tokens and must be called in file order, since the open variant, cell and
    // object carry over from line to line.
    bool Line(const std::vector<Token>& tokens);

private:
    // Answers false so that a check can return it directly. A non-empty m_kError is also what Line
    // takes as failure, so a refusal has to go through here.
    bool Fail(const std::string& why)
    {
        m_kError = platform::NulsShown(why);
        return false;
    }
    // Token 0 is the keyword, so the index doubles as the value's number in the message.
    bool Int(size_t i, int64_t lo, int64_t hi, int64_t& out)
    {
        if (i >= m_kTok->size() || !ParseInt64((*m_kTok)[i], lo, hi, out))
            return Fail("expected a number from " + std::to_string(lo) + " to " + std::to_string(hi) +
                        " as value " + std::to_string(i));
        return true;
    }
    bool Float(size_t i, float& out)
    {
        if (i >= m_kTok->size() || !ParseFloat((*m_kTok)[i], out))
            return Fail("expected a float as value " + std::to_string(i));
        return true;
    }
    bool Quoted(size_t i, std::string& out)
    {
        if (i >= m_kTok->size() || !(*m_kTok)[i].quoted)
            return Fail("expected a quoted text as value " + std::to_string(i));
        out = (*m_kTok)[i].text;
        return true;
    }
    // n includes the keyword: Count(2) asks for one value, and the message says so.
    bool Count(size_t n)
    {
        if (m_kTok->size() != n)
            return Fail("expected " + std::to_string(n - 1) + " values");
        return true;
    }
    bool Text(ZqString& text);
    bool Extents(CExtents& extents);
    bool NeedVariant()
    {
        return m_pVariant ? true : Fail("'" + (*m_kTok)[0].text + "' outside a variant");
    }
    bool NeedCell() { return m_pCell ? true : Fail("'" + (*m_kTok)[0].text + "' outside a cell"); }
    bool NeedObject() { return m_pObject ? true : Fail("'" + (*m_kTok)[0].text + "' outside an object"); }
    bool Flags(int32_t& flags);
    bool VariantLine(const std::string& key);
    bool CellLine(const std::string& key);
    bool ObjectLine(const std::string& key);
    bool Road();

    CCityTileExt& m_kTile;
    std::string& m_kError;
    // Points at the list passed to Line and is replaced by the next call, so it means something
    // only while a line is handled.
    const std::vector<Token>* m_kTok = nullptr;
    // Where the next lines belong. These point into objects owned by the tile, and a cell and an
    // object are not open together: opening one clears the other.
    CCityTileData* m_pVariant = nullptr;
    CCityTileCellData* m_pCell = nullptr;
    CCityTileObjectData* m_pObject = nullptr;
    // Marks variants already given. A second block for the same index would otherwise go on
    // filling the first one.
    bool m_bSeen[kTileVariants] = {};
};

bool Parser::Text(ZqString& text)
{
    std::string value;
    if (!Quoted(1, value))
        return false;
    // A zero byte can come from \\x00 and would end the text early for a reader that stops at the
    // terminator.
    if (value.find('\0') != std::string::npos)
        return Fail("a text may not hold a zero byte");
    if (m_kTok->size() == 2) {
        text = ZqString(value);
        return true;
    }
    int64_t size = 0;
    if (m_kTok->size() != 4 || (*m_kTok)[2].text != "size" || !Int(3, 2, 1 << 24, size))
        return Fail("expected a text and optionally 'size N'");
    // The size counts the terminator: \"abc\" fits 4, while \"abcd\" needs 5 and so takes at least
    // 6.
    if (size % 2 != 0 || static_cast<size_t>(size) < value.size() + 1)
        return Fail("a text's size must be even and hold the text and its terminator");
    // Reserves the stated size instead of what the text needs, so that a larger buffer survives
    // printing and parsing again.
    text.AllocBuffer(static_cast<int32_t>(size), true);
    std::memcpy(text.GetBuffer(), value.data(), value.size());
    text.ReleaseBuffer();
    return true;
}

bool Parser::Extents(CExtents& extents)
{
    // The chain stops at the first bad number, and the values before it are already stored; the
    // caller learns of it through m_kError.
    return Count(7) && Float(1, extents.tl.x) && Float(2, extents.tl.y) && Float(3, extents.tl.z) &&
           Float(4, extents.lr.x) && Float(5, extents.lr.y) && Float(6, extents.lr.z);
}

// Names and numbers may be mixed on one line, and their bits are joined. A line without values
// sets the flags to 0.
bool Parser::Flags(int32_t& flags)
{
    flags = 0;
    for (size_t i = 1; i < m_kTok->size(); ++i) {
        const Token& t = (*m_kTok)[i];
        bool named = false;
        for (const CitySceneTag& tag : kCitySceneTags) {
            if (!t.quoted && t.text == tag.name) {
                flags |= tag.value;
                named = true;
                break;
            }
        }
        int64_t bits = 0;
        if (!named) {
            // Int has already set a message about a number; the second Fail replaces it with one
            // that names the unknown tag.
            if (!Int(i, 0, 0xFFFFFFFFll, bits))
                return Fail("unknown scene tag '" + t.text + "'");
            // Goes through the unsigned type so that a value with the top bit set, such as
            // 0x80000000, keeps its bits.
            flags |= static_cast<int32_t>(static_cast<uint32_t>(bits));
        }
    }
    return true;
}

// Tries the innermost open block first: the cell, then the object, then the variant. That is how
// extents means the cell's while a cell is open and the variant's otherwise. A handler's true
// means it knew the keyword, not that the values were good; only m_kError tells that, so it has to
// be empty when parsing starts.
bool Parser::Line(const std::vector<Token>& tokens)
{
    m_kTok = &tokens;
    if (tokens.empty())
        return true;
    if (tokens[0].quoted)
        return Fail("a line starts with a keyword");
    const std::string& key = tokens[0].text;
    if (key == "tile") {
        return Count(2) && Quoted(1, m_kTile.m_kName);
    }
    if (key == "text") {
        if (m_pVariant)
            return Fail("'text' belongs before the first variant");
        return Text(m_kTile.m_kText);
    }
    if (key == "variant") {
        int64_t index = 0;
        if (!Count(2) || !Int(1, 0, kTileVariants - 1, index))
            return false;
        if (m_bSeen[index])
            return Fail("variant " + std::to_string(index) + " given twice");
        m_bSeen[index] = true;
        // GetTile gives the variant to fill, and the old cell and object are closed, or the next
        // lines would still go into the previous variant.
        m_pVariant = m_kTile.GetTile(static_cast<int>(index));
        m_pCell = nullptr;
        m_pObject = nullptr;
        return true;
    }
    if (!NeedVariant())
        return false;
    if (m_pCell && CellLine(key))
        return m_kError.empty();
    // Some handlers answer false together with an error, for instance for a rectangle outside the
    // grid. Without this test the next handler would try the line, and the real message could be
    // lost.
    if (!m_kError.empty())
        return false;
    if (m_pObject && ObjectLine(key))
        return m_kError.empty();
    if (!m_kError.empty())
        return false;
    if (VariantLine(key))
        return m_kError.empty();
    if (!m_kError.empty())
        return false;
    // Reached only when no open block knew the keyword and no error was set.
    return Fail("unknown keyword '" + key + "'");
}

// Handles what belongs to the variant itself and opens the inner blocks. A true answer may still
// come with an error in m_kError.
bool Parser::VariantLine(const std::string& key)
{
    CCityTileData& v = *m_pVariant;
    int64_t a = 0, b = 0, c = 0, d = 0;
    if (key == "text1" || key == "text2") {
        // The answer is dropped on purpose of the protocol: a bad text has set m_kError, and the
        // keyword was known either way.
        Text(key == "text1" ? v.m_kText1 : v.m_kText2);
    } else if (key == "r") {
        if (Count(2) && Int(1, INT32_MIN, INT32_MAX, a))
            v.m_nR = static_cast<int32_t>(a);
    } else if (key == "states") {
        if (Count(4) && Int(1, 0, 1, a) && Int(2, 0, 1, b) && Int(3, 0, 1, c)) {
            v.m_bStates[0] = a != 0;
            v.m_bStates[1] = b != 0;
            v.m_bStates[2] = c != 0;
        }
    } else if (key == "extents") {
        // Reached when no cell is open. Once a section exists the line is refused, so extents
        // written between a section and its first cell cannot overwrite the variant's.
        if (!v.m_kSections.empty())
            Fail("the variant's extents belong before its sections");
        else
            Extents(v.m_kExtents);
    } else if (key == "footprint") {
        if (Count(3) && Int(1, 0, 4096, a) && Int(2, 0, 4096, b))
            v.m_kFootprint.Resize(static_cast<uint32_t>(a), static_cast<uint32_t>(b), CCityTileDataGridObj());
    } else if (key == "entry") {
        if (Count(5) && Int(1, 0, INT32_MAX, a) && Int(2, 0, INT32_MAX, b) && Int(3, 0, 0xFFFF, c) &&
            Int(4, 0, 0xFF, d)) {
            // Checked before the access below. Entries therefore need the footprint line first;
            // with no footprint yet there are no rows, and the first entry already fails.
            if (a >= v.m_kFootprint.GetRows() || b >= v.m_kFootprint.GetCols())
                return Fail("entry outside the footprint");
            v.m_kFootprint(static_cast<uint32_t>(a), static_cast<uint32_t>(b)).m_usSection =
                static_cast<uint16_t>(c);
            v.m_kFootprint(static_cast<uint32_t>(a), static_cast<uint32_t>(b)).m_ucCell = static_cast<uint8_t>(d);
        }
    } else if (key == "section") {
        if (Count(1)) {
            // A new section closes the open cell, so a cell value before the section's own first
            // cell does not land in the previous section.
            v.m_kSections.push_back(std::make_unique<CSectionData>());
            m_pCell = nullptr;
            m_pObject = nullptr;
        }
    } else if (key == "cell") {
        if (v.m_kSections.empty())
            return Fail("'cell' before any section");
        if (Count(1)) {
            v.m_kSections.back()->m_kCells.push_back(std::make_unique<CCityTileCellData>());
            // The vector owns the cell through a unique_ptr, so this pointer stays good when later
            // cells make the vector grow.
            m_pCell = v.m_kSections.back()->m_kCells.back().get();
            m_pObject = nullptr;
        }
    } else if (key == "object") {
        // Built aside and added only after its name was read, so a bad line leaves no half-made
        // object in the list.
        auto object = std::make_unique<CCityTileObjectData>();
        if (Count(2) && Quoted(1, object->m_sName)) {
            m_pObject = object.get();
            m_pCell = nullptr;
            v.m_kObjects.push_back(std::move(object));
        }
    } else if (key == "building") {
        auto building = std::make_unique<CCityTileBuildingData>();
        // Answers true although the name is bad: the keyword was recognized, and the message is
        // already in m_kError.
        if (!Quoted(1, building->m_sName))
            return true;
        for (size_t i = 2; i < m_kTok->size(); ++i) {
            std::string name;
            if (!Quoted(i, name))
                return true;
            building->m_kNames.push_back(name);
        }
        // Buildings are keyed by name, and emplace would silently keep the first of two, so a
        // repeat is reported instead.
        if (v.m_kBuildings.count(building->m_sName))
            return Fail("building '" + building->m_sName + "' given twice");
        m_pCell = nullptr;
        m_pObject = nullptr;
        // A copy is needed because the building is moved in the same call that uses its name as
        // the key.
        const std::string name = building->m_sName;
        v.m_kBuildings.emplace(name, std::move(building));
    } else if (key == "road") {
        m_pCell = nullptr;
        m_pObject = nullptr;
        Road();
    } else {
        return false;
    }
    return true;
}

// Reads X and Y, then named fields in free order up to links. A field given twice takes its last
// value, and type or flags without a value ends in the unknown field message.
bool Parser::Road()
{
    auto node = std::make_unique<CCityTileRoadNode>();
    if (!Float(1, node->m_kPos.x) || !Float(2, node->m_kPos.y))
        return false;
    size_t i = 3;
    while (i < m_kTok->size()) {
        const std::string& key = (*m_kTok)[i].text;
        int64_t v = 0;
        if (key == "type" && i + 1 < m_kTok->size()) {
            bool named = false;
            for (const CityLaneCode& code : kCityLaneCodes) {
                if ((*m_kTok)[i + 1].text == code.name) {
                    node->m_nType = code.value;
                    named = true;
                    break;
                }
            }
            // A type that is no known lane name may still be a number, which is the form LaneName
            // prints for codes outside its table.
            if (!named) {
                if (!Int(i + 1, INT32_MIN, INT32_MAX, v))
                    return Fail("unknown lane type '" + (*m_kTok)[i + 1].text + "'");
                node->m_nType = static_cast<int32_t>(v);
            }
            i += 2;
        } else if (key == "flags" && i + 1 < m_kTok->size()) {
            if (!Int(i + 1, 0, 0xFFFFFFFFll, v))
                return false;
            node->m_dwFlags = static_cast<uint32_t>(v);
            i += 2;
        } else if (key == "links") {
            // The extra step passes the keyword itself. Links take the whole rest of the line, so
            // type and flags have to come before them.
            for (++i; i < m_kTok->size(); ++i) {
                if (!Int(i, INT32_MIN, INT32_MAX, v))
                    return false;
                node->m_kLinks.push_back(static_cast<int32_t>(v));
            }
        } else {
            return Fail("unknown road field '" + key + "'");
        }
    }
    // Added only once the full line was read, so an error leaves the list of nodes unchanged.
    m_pVariant->m_kRoadNodes.push_back(std::move(node));
    return true;
}

// Handles the values of the open cell. A false answer without an error hands the keyword on, which
// is how section, cell or object end a cell from inside it.
bool Parser::CellLine(const std::string& key)
{
    CCityTileCellData& cell = *m_pCell;
    int64_t a = 0, b = 0, c = 0, d = 0, e = 0;
    if (key == "extents") {
        Extents(cell.m_kExtents);
    } else if (key == "slot") {
        Extents(cell.m_kExtents2);
    } else if (key == "attr") {
        if (Count(2) && Int(1, 0, 0xFFFFFFFFll, a))
            cell.m_dwAttr = static_cast<uint32_t>(a);
    } else if (key == "ground") {
        if (Count(2))
            Quoted(1, cell.m_sGround);
    } else if (key == "items") {
        if (Count(4) && Int(1, 0, 4096, a) && Int(2, 0, 4096, b) && Int(3, 0, 255, c)) {
            // The old grid is dropped first, so a second items line does not mix with the
            // rectangles of an earlier one.
            cell.m_kItems.Free();
            cell.m_kItems.Resize(static_cast<uint32_t>(a), static_cast<uint32_t>(b), static_cast<uint8_t>(c));
        }
    } else if (key == "rect") {
        if (Count(6) && Int(1, 0, 4096, a) && Int(2, 0, 4096, b) && Int(3, 1, 4096, c) && Int(4, 1, 4096, d) &&
            Int(5, 0, 255, e)) {
            // Row and column come first, then height and width. In a 4 by 4 grid, rect 1 2 2 2 7
            // covers rows 1 to 2 and columns 2 to 3, while rect 3 0 2 1 7 reaches row 5 of 4 and
            // fails. Overlapping rectangles are allowed, and the later one wins.
            if (a + c > cell.m_kItems.GetRows() || b + d > cell.m_kItems.GetCols())
                return Fail("rectangle outside the item grid");
            for (int64_t r = a; r < a + c; ++r)
                for (int64_t col = b; col < b + d; ++col)
                    cell.m_kItems(static_cast<uint32_t>(r), static_cast<uint32_t>(col)) = static_cast<uint8_t>(e);
        }
    } else if (key == "door") {
        auto door = std::make_unique<CCityTileDoorData>();
        // The order is left, right, top, bottom, the same as PrintVariant writes.
        if (!Float(1, door->m_kBounds.m_left) || !Float(2, door->m_kBounds.m_right) ||
            !Float(3, door->m_kBounds.m_top) || !Float(4, door->m_kBounds.m_bottom))
            return true;
        // Seven tokens are the four bounds plus type and its value; five are the bounds alone.
        // Other lengths are refused.
        if (m_kTok->size() == 7 && (*m_kTok)[5].text == "type") {
            if (!Int(6, 0, 0xFFFFFFFFll, a))
                return true;
            door->m_dwType = static_cast<uint32_t>(a);
        } else if (m_kTok->size() != 5) {
            Fail("expected four bounds and optionally 'type T'");
            return true;
        }
        cell.m_kDoors.push_back(std::move(door));
    } else {
        return false;
    }
    return true;
}

// Handles the values of the open object under the same protocol as CellLine: true for a known
// keyword, with m_kError telling whether its values were good.
bool Parser::ObjectLine(const std::string& key)
{
    CCityTileObjectData& o = *m_pObject;
    int64_t a = 0;
    if (key == "base") {
        if (Count(2))
            Quoted(1, o.m_sBaseName);
    } else if (key == "flags") {
        Flags(o.m_nFlags);
    } else if (key == "pick") {
        if (Count(2) && Int(1, INT32_MIN, INT32_MAX, a))
            o.m_nPickType = static_cast<int32_t>(a);
    } else if (key == "state") {
        if (Count(2) && Int(1, INT32_MIN, INT32_MAX, a))
            o.m_nState = static_cast<int32_t>(a);
    } else if (key == "position") {
        if (Count(4))
            Float(1, o.m_fX) && Float(2, o.m_fY) && Float(3, o.m_fZ);
    } else if (key == "rotate") {
        if (Count(5))
            Float(1, o.m_fRotateA) && Float(2, o.m_fRotateX) && Float(3, o.m_fRotateY) && Float(4, o.m_fRotateZ);
    } else if (key == "scale") {
        if (Count(2))
            Float(1, o.m_fScale);
    } else {
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------
// Printing

std::string Quote(const std::string& text)
{
    // The reverse of Unescape: what this writes, that function reads back to the same bytes. The
    // result is plain ASCII on one line, which Tokenize needs.
    std::string out = "\"";
    for (const char c : text) {
        // Unsigned, because a plain char can be negative: byte 0xE9 would be widened with its sign
        // and printed as ffffffe9 instead of e9.
        const auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (u < 0x20 || u >= 0x7F) {
            char hex[8];
            // Two digits always, as Unescape takes exactly two: byte 7 becomes \\x07.
            std::snprintf(hex, sizeof(hex), "\\x%02x", u);
            out += hex;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

std::string Float(float f)
{
    char buf[32];
    // A NaN is printed by its bits, since the text nan would lose its sign and payload. ParseFloat
    // reads this form back.
    if (std::isnan(f)) {
        uint32_t bits = 0;
        std::memcpy(&bits, &f, 4);
        std::snprintf(buf, sizeof(buf), "#x%08" PRIx32, bits);
    } else {
        // Nine significant digits are enough to bring a 32-bit float back exactly: the float
        // nearest 0.1 prints as 0.100000001.
        std::snprintf(buf, sizeof(buf), "%.9g", static_cast<double>(f));
    }
    return buf;
}

std::string Hex(uint32_t v)
{
    char buf[16];
    std::snprintf(buf, sizeof(buf), "0x%" PRIx32, v);
    return buf;
}

bool IsEmptyExtents(const CExtents& e)
{
    // Printed unless every corner value is +0 (so -0 survives a round trip).
    const float v[6] = {e.tl.x, e.tl.y, e.tl.z, e.lr.x, e.lr.y, e.lr.z};
    // Compares bits because -0 equals 0 as a float and would be taken for the unset value.
    for (const float f : v) {
        uint32_t bits = 0;
        std::memcpy(&bits, &f, 4);
        if (bits != 0)
            return false;
    }
    return true;
}

std::string Extents(const char* key, const CExtents& e)
{
    return std::string(key) + " " + Float(e.tl.x) + " " + Float(e.tl.y) + " " + Float(e.tl.z) + " " + Float(e.lr.x) +
           " " + Float(e.lr.y) + " " + Float(e.lr.z);
}

// Nothing for a text without a buffer; the size when the buffer is larger
// than a copy of the text would get.
void PrintText(std::ostringstream& out, const char* indent, const char* key, const ZqString& text)
{
    if (!text.GetData())
        return;
    const std::string value(text.View());
    out << indent << key << " " << Quote(value);
    // Made only to learn the capacity an ordinary copy gets. When the two differ, the size is
    // printed and Parser::Text reserves it again.
    const ZqString plain(value);
    if (plain.GetCapacity() != text.GetCapacity())
        out << " size " << text.GetCapacity();
    out << "\n";
}

bool SameFloatBits(float a, float b)
{
    // Plain comparison would treat -0 as 0 and leave it out of the text; by bits only the exact
    // default is left out.
    return std::memcmp(&a, &b, 4) == 0;
}

// Covers the grid greedily with one-valued rectangles, going row by row. For the rows 0 7 7 0, 0 7
// 7 7 and 0 0 0 7 it prints items 3 4 0, then rect 0 1 2 2 7 and rect 1 3 2 1 7. The result reads
// back to the same values, though it need not be the shortest.
void PrintItems(std::ostringstream& out, const cgrid<uint8_t>& items)
{
    const uint32_t rows = items.GetRows();
    const uint32_t cols = items.GetCols();
    // Both sides must be zero to print nothing; a grid of 0 by 5 still gets its line, so its shape
    // is kept.
    if (rows == 0 && cols == 0)
        return;
    // The most common value fills; rectangles give the rest.
    size_t counts[256] = {};
    for (uint32_t r = 0; r < rows; ++r)
        for (uint32_t c = 0; c < cols; ++c)
            ++counts[items(r, c)];
    int fill = 0;
    // Only a strictly larger count replaces the fill, so a tie goes to the smaller value.
    for (int v = 1; v < 256; ++v)
        if (counts[v] > counts[fill])
            fill = v;
    out << "      items " << rows << " " << cols << " " << fill << "\n";
    // Marks cells that a printed rectangle already covers, so they do not start or join another
    // one.
    std::vector<bool> done(static_cast<size_t>(rows) * cols, false);
    auto isDone = [&](uint32_t r, uint32_t c) { return done[static_cast<size_t>(r) * cols + c]; };
    for (uint32_t r = 0; r < rows; ++r) {
        for (uint32_t c = 0; c < cols; ++c) {
            const uint8_t v = items(r, c);
            if (v == fill || isDone(r, c))
                continue;
            // Grows to the right first and then down, so the width is fixed by the first row.
            uint32_t w = 1;
            while (c + w < cols && items(r, c + w) == v && !isDone(r, c + w))
                ++w;
            uint32_t h = 1;
            // A row is added only if it holds the value across the full width with no cell taken.
            // One mismatch clears grow, which leaves h unchanged and ends the loop.
            for (bool grow = true; grow && r + h < rows; h += grow ? 1 : 0) {
                for (uint32_t k = 0; k < w && grow; ++k)
                    grow = items(r + h, c + k) == v && !isDone(r + h, c + k);
            }
            for (uint32_t y = 0; y < h; ++y)
                for (uint32_t x = 0; x < w; ++x)
                    done[static_cast<size_t>(r + y) * cols + c + x] = true;
            out << "      rect " << r << " " << c << " " << h << " " << w << " " << static_cast<int>(v) << "\n";
        }
    }
}

// Each name gets a leading blank, which is why PrintVariant writes flags without one. Flags of 0
// give an empty text.
std::string FlagNames(int32_t flags)
{
    std::string out;
    auto rest = static_cast<uint32_t>(flags);
    for (const CitySceneTag& tag : kCitySceneTags) {
        const auto value = static_cast<uint32_t>(tag.value);
        // A tag counts only if all its bits are still left, and it then takes them out. With tags
        // that share bits, the table's order decides which is named. A tag of value 0 would match
        // anything, so it is passed over.
        if (value != 0 && (rest & value) == value) {
            out += std::string(" ") + tag.name;
            rest &= ~value;
        }
    }
    // Bits no tag covers are printed as one hex number, which Parser::Flags adds back in.
    if (rest != 0)
        out += " " + Hex(rest);
    return out;
}

std::string LaneName(int32_t type)
{
    // The first entry with the code gives the name. Codes outside the table are printed as
    // numbers, and Road accepts either form.
    for (const CityLaneCode& code : kCityLaneCodes)
        if (code.value == type)
            return code.name;
    return std::to_string(type);
}

// Writes what differs from the values a new record is taken to have, so these tests and the
// defaults of the data classes must agree. The order follows the parser's rules: extents before
// sections, the footprint before its entries, and items before its rectangles.
void PrintVariant(std::ostringstream& out, int index, const CCityTileData& v)
{
    out << "variant " << index << "\n";
    PrintText(out, "  ", "text1", v.m_kText1);
    PrintText(out, "  ", "text2", v.m_kText2);
    if (v.m_nR != 0)
        out << "  r " << v.m_nR << "\n";
    if (v.m_bStates[0] || v.m_bStates[1] || v.m_bStates[2])
        out << "  states " << v.m_bStates[0] << " " << v.m_bStates[1] << " " << v.m_bStates[2] << "\n";
    if (!IsEmptyExtents(v.m_kExtents))
        out << "  " << Extents("extents", v.m_kExtents) << "\n";
    if (v.m_kFootprint.GetRows() != 0 || v.m_kFootprint.GetCols() != 0) {
        out << "  footprint " << v.m_kFootprint.GetRows() << " " << v.m_kFootprint.GetCols() << "\n";
        for (uint32_t r = 0; r < v.m_kFootprint.GetRows(); ++r) {
            for (uint32_t c = 0; c < v.m_kFootprint.GetCols(); ++c) {
                const CCityTileDataGridObj& e = v.m_kFootprint(r, c);
                // Free entries with cell 0 are left out, because the footprint line creates its
                // entries in the default state.
                if (e.m_usSection != kFootprintFree || e.m_ucCell != 0)
                    out << "  entry " << r << " " << c << " " << e.m_usSection << " " << static_cast<int>(e.m_ucCell)
                        << "\n";
            }
        }
    }
    for (const auto& section : v.m_kSections) {
        out << "  section\n";
        for (const auto& cell : section->m_kCells) {
            out << "    cell\n";
            if (!IsEmptyExtents(cell->m_kExtents))
                out << "      " << Extents("extents", cell->m_kExtents) << "\n";
            if (!IsEmptyExtents(cell->m_kExtents2))
                out << "      " << Extents("slot", cell->m_kExtents2) << "\n";
            if (cell->m_dwAttr != 0)
                out << "      attr " << Hex(cell->m_dwAttr) << "\n";
            if (!cell->m_sGround.empty())
                out << "      ground " << Quote(cell->m_sGround) << "\n";
            PrintItems(out, cell->m_kItems);
            for (const auto& door : cell->m_kDoors) {
                const auto& b = door->m_kBounds;
                out << "      door " << Float(b.m_left) << " " << Float(b.m_right) << " " << Float(b.m_top) << " "
                    << Float(b.m_bottom);
                // Left out at 1, so a door line without a type relies on a new door record
                // starting at 1.
                if (door->m_dwType != 1)
                    out << " type " << door->m_dwType;
                out << "\n";
            }
        }
    }
    for (const auto& o : v.m_kObjects) {
        out << "  object " << Quote(o->m_sName) << "\n";
        if (!o->m_sBaseName.empty())
            out << "    base " << Quote(o->m_sBaseName) << "\n";
        if (o->m_nFlags != 0)
            out << "    flags" << FlagNames(o->m_nFlags) << "\n";
        if (o->m_nPickType != 0)
            out << "    pick " << o->m_nPickType << "\n";
        if (o->m_nState != 0)
            out << "    state " << o->m_nState << "\n";
        // The three values stand or fall together: one that is not exactly +0 prints the whole
        // line, because the parser wants all of them.
        if (!SameFloatBits(o->m_fX, 0) || !SameFloatBits(o->m_fY, 0) || !SameFloatBits(o->m_fZ, 0))
            out << "    position " << Float(o->m_fX) << " " << Float(o->m_fY) << " " << Float(o->m_fZ) << "\n";
        if (!SameFloatBits(o->m_fRotateA, 0) || !SameFloatBits(o->m_fRotateX, 0) ||
            !SameFloatBits(o->m_fRotateY, 0) || !SameFloatBits(o->m_fRotateZ, 0))
            out << "    rotate " << Float(o->m_fRotateA) << " " << Float(o->m_fRotateX) << " "
                << Float(o->m_fRotateY) << " " << Float(o->m_fRotateZ) << "\n";
        // The default here is 1, so a scale of 0 is printed.
        if (!SameFloatBits(o->m_fScale, 1.0f))
            out << "    scale " << Float(o->m_fScale) << "\n";
    }
    for (const auto& [name, building] : v.m_kBuildings) {
        out << "  building " << Quote(building->m_sName);
        for (const std::string& node : building->m_kNames)
            out << " " << Quote(node);
        out << "\n";
    }
    for (const auto& node : v.m_kRoadNodes) {
        out << "  road " << Float(node->m_kPos.x) << " " << Float(node->m_kPos.y);
        // -1 stands for no type and must be what a new road node starts with, as the line then
        // says nothing about it.
        if (node->m_nType != -1)
            out << " type " << LaneName(node->m_nType);
        if (node->m_dwFlags != 0)
            out << " flags " << Hex(node->m_dwFlags);
        // Written last because the parser reads everything after this word as link numbers.
        if (!node->m_kLinks.empty()) {
            out << " links";
            for (const int32_t link : node->m_kLinks)
                out << " " << link;
        }
        out << "\n";
    }
}

}  // namespace

// Fills the tile line by line and stops at the first bad one. The tile then keeps what came before
// it, so a caller must not use it after a false answer. The error text must be empty on entry, as
// the parser reads anything in it as a failure.
bool ParseCityTileText(const std::string& text, CCityTileExt& tile, std::string& error)
{
    // Clears the tile before reading; the name and the text are emptied on their own as well, so
    // lines missing from the input leave nothing old behind.
    tile.Reset(true);
    tile.m_kName.clear();
    tile.m_kText = ZqString();
    Parser parser(tile, error);
    std::istringstream in(text);
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        std::vector<Token> tokens;
        std::string why;
        if (!Tokenize(line, tokens, why) || !parser.Line(tokens)) {
            // Tokenize reports through why and the parser through error itself, so whichever was
            // set gets the line number, counted from 1 with blank and comment lines included.
            error = "line " + std::to_string(number) + ": " + (why.empty() ? error : why);
            return false;
        }
    }
    return true;
}

std::string FormatCityTileText(const CCityTileExt& tile)
{
    std::ostringstream out;
    out << "tile " << Quote(tile.m_kName) << "\n";
    PrintText(out, "", "text", tile.m_kText);
    // Absent variants are passed over, and each printed block carries its index, so the gaps
    // survive a round trip.
    for (int i = 0; i < kTileVariants; ++i)
        if (const CCityTileData* v = tile.GetTile(i))
            PrintVariant(out, i, *v);
    return out.str();
}

// ---------------------------------------------------------------------------
// Layouts

namespace {

// Reads one layout line straight into the records. Unlike the tile parser it has no open blocks;
// the only thing carried between lines is sized. The token list must not be empty, as the first
// token is read at once.
bool LayoutLine(const std::vector<Token>& tok, CCityLayout& layout, bool& sized, std::string& error)
{
    const std::string& key = tok[0].text;
    auto fail = [&](const std::string& why) {
        error = platform::NulsShown(why);
        return false;
    };
    auto num = [&](size_t i, int64_t lo, int64_t hi, int64_t& out) {
        if (i < tok.size() && ParseInt64(tok[i], lo, hi, out))
            return true;
        return fail("expected a number from " + std::to_string(lo) + " to " + std::to_string(hi) + " as value " +
                    std::to_string(i));
    };
    auto text = [&](size_t i, std::string& out) {
        if (i < tok.size() && tok[i].quoted) {
            out = tok[i].text;
            return true;
        }
        return fail("expected a text in double quotes as value " + std::to_string(i));
    };
    auto count = [&](size_t n) { return tok.size() == n || fail("'" + key + "' takes " + std::to_string(n - 1) + " values"); };
    if (tok[0].quoted)
        return fail("a line starts with a keyword");
    // Comments and blank lines may still come before the size line, since they do not reach this
    // function.
    if (!sized && key != "layout")
        return fail("the first line is 'layout ROWS COLS'");
    int64_t a = 0, b = 0, c = 0, d = 0, e = 0;
    if (key == "layout") {
        if (sized)
            return fail("a second 'layout' line");
        if (!count(3) || !num(1, 0, kCityLayoutMaxSide, a) || !num(2, 0, kCityLayoutMaxSide, b))
            return false;
        // The product is taken in 64 bits, so it cannot overflow before it is compared.
        if (a * b > kCityLayoutMaxCells)
            return fail("more than " + std::to_string(kCityLayoutMaxCells) + " cells");
        layout.m_iRows = static_cast<int32_t>(a);
        layout.m_iCols = static_cast<int32_t>(b);
        sized = true;
        return true;
    }
    if (key == "counter") {
        if (!count(2) || !num(1, 0, UINT32_MAX, a))
            return false;
        layout.m_uiIdCounter = static_cast<uint32_t>(a);
        return true;
    }
    if (key == "name") {
        std::string name;
        if (!count(2) || !text(1, name))
            return false;
        layout.m_kTileNames.push_back(std::move(name));
        return true;
    }
    if (key == "neighborhood") {
        auto hood = std::make_unique<CCityTileNeighborhood>();
        auto& color = hood->m_kColor;
        if (!count(5) || !text(1, hood->m_Label))
            return false;
        // Count has already made sure that tokens 2 to 4 exist, so they can be read without a
        // bounds test.
        if (!ParseFloat(tok[2], color.r) || !ParseFloat(tok[3], color.g) || !ParseFloat(tok[4], color.b))
            return fail("expected three floats (red, green, blue)");
        // Keeps the loaded color equal to the current one, so both start from the value in the
        // text.
        hood->m_kLoadedColor = color;
        layout.m_kNeighborhoods.push_back(std::move(hood));
        return true;
    }
    if (key == "building") {
        auto building = std::make_unique<CCityTileBldg>();
        if (!count(4) || !num(1, 0, UINT32_MAX, a) || !text(2, building->m_sBldg) || !text(3, building->m_sLabel))
            return false;
        building->m_uiTileID = static_cast<uint32_t>(a);
        layout.m_kBuildings.push_back(std::move(building));
        return true;
    }
    if (key == "tile") {
        auto saved = std::make_unique<CCityTileSavedData>();
        // Six tokens without a neighborhood, eight with one; tok[6] is looked at only when there
        // are eight.
        if (tok.size() != 6 && !(tok.size() == 8 && !tok[6].quoted && tok[6].text == "hood"))
            return fail("'tile ID \"NAME\" VARIANT ROW COL [hood N]'");
        // Only the number ranges are checked here. A variant or a cell that does not exist is left
        // to the grid, and CityLayoutBuild then reports the tile as dropped.
        if (!num(1, 0, UINT32_MAX, a) || !text(2, saved->m_sTileName) || !num(3, INT32_MIN, INT32_MAX, b) ||
            !num(4, 0, UINT32_MAX, c) || !num(5, 0, UINT32_MAX, d))
            return false;
        // -1 means no neighborhood, and the formatter leaves out hood for the same value.
        e = -1;
        if (tok.size() == 8 && !num(7, INT32_MIN, INT32_MAX, e))
            return false;
        saved->m_uiID = static_cast<uint32_t>(a);
        saved->n = static_cast<int32_t>(b);
        saved->m_uiRow = static_cast<uint32_t>(c);
        saved->m_uiCol = static_cast<uint32_t>(d);
        saved->m_nNeighborhood = static_cast<int32_t>(e);
        layout.m_kInstances.push_back(std::move(saved));
        return true;
    }
    return fail("unknown keyword '" + key + "'");
}

}  // namespace

// Answers true only if the layout line was found and no line failed. Unlike the tile parser, it
// hands back an empty layout on failure, never a partly filled one.
bool ParseCityLayoutText(const std::string& text, CCityLayout& layout, std::string& error)
{
    // Records made here take ids from the shared counter: give it back.
    const uint32_t counter = CCityTileSavedData::GetIdCounter();
    layout = CCityLayout();
    bool sized = false;
    std::istringstream in(text);
    std::string line;
    bool ok = true;
    for (int number = 1; ok && std::getline(in, line); ++number) {
        std::vector<Token> tokens;
        std::string why;
        // Empty token lists are skipped before LayoutLine, which needs at least the keyword.
        if (!Tokenize(line, tokens, why) || (!tokens.empty() && !LayoutLine(tokens, layout, sized, why))) {
            error = "line " + std::to_string(number) + ": " + why;
            ok = false;
        }
    }
    // Catches a text that is empty or holds only comments, where no single line was wrong.
    if (ok && !sized) {
        error = "no 'layout ROWS COLS' line";
        ok = false;
    }
    // Runs on success and failure alike, which is why the loop ends through ok instead of
    // returning early.
    CCityTileSavedData::SetIdCounter(counter);
    if (!ok)
        layout = CCityLayout();
    return ok;
}

std::string FormatCityLayoutText(const CCityLayout& layout)
{
    std::ostringstream out;
    // The size has to be the first line, because the parser refuses other keywords before it. The
    // counter is written even at 0.
    out << "layout " << layout.m_iRows << " " << layout.m_iCols << "\n";
    out << "counter " << layout.m_uiIdCounter << "\n";
    for (const std::string& name : layout.m_kTileNames)
        out << "name " << Quote(name) << "\n";
    for (const auto& hood : layout.m_kNeighborhoods)
        out << "neighborhood " << Quote(hood->m_Label) << " " << Float(hood->m_kColor.r) << " "
            << Float(hood->m_kColor.g) << " " << Float(hood->m_kColor.b) << "\n";
    for (const auto& building : layout.m_kBuildings)
        out << "building " << building->m_uiTileID << " " << Quote(building->m_sBldg) << " "
            << Quote(building->m_sLabel) << "\n";
    // Records keep their order, which matters when ids repeat: the first record with an id is the
    // one that can claim it.
    for (const auto& tile : layout.m_kInstances) {
        out << "tile " << tile->m_uiID << " " << Quote(tile->m_sTileName) << " " << tile->n << " " << tile->m_uiRow
            << " " << tile->m_uiCol;
        if (tile->m_nNeighborhood != -1)
            out << " hood " << tile->m_nNeighborhood;
        out << "\n";
    }
    return out.str();
}
