// Parsing and printing the readable form of a national map.
#include "MapText.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <vector>

#include "CVectorMap.h"
#include "platform/TerminalText.h"

namespace {

// ---------------------------------------------------------------------------
// Reading

struct MapWord {
    std::string text;
    // Kept beside the text because the quotes themselves are dropped: "12" in quotes must not pass
    // for a number, nor a quoted word for a keyword.
    bool quoted = false;
};

// Splits a line into words and quoted texts; false on an unended text.
bool SplitMapLine(const std::string& line, std::vector<MapWord>& words, std::string& error)
{
    size_t at = 0;
    while (at < line.size()) {
        const char c = line[at];
        // A carriage return counts as a blank, so lines ending in CR LF read the same as lines
        // ending in LF.
        if (c == ' ' || c == '\t' || c == '\r') {
            ++at;
            continue;
        }
        // A comment starts only where a new word could start. Inside quotes or in the middle of a
        // bare word the sign is an ordinary character, so A#1 is one label.
        if (c == '#')
            break;
        MapWord word;
        if (c == '"') {
            word.quoted = true;
            // Starts past the opening quote and leaves at the closing one. An empty text "" still
            // gives a word, one that is quoted and has no characters.
            for (++at;; ++at) {
                if (at >= line.size()) {
                    error = "unterminated text";
                    return false;
                }
                if (line[at] == '"')
                    break;
                if (line[at] == '\\' && at + 1 < line.size())
                    ++at;
                word.text += line[at];
            }
            ++at;
        } else {
            // A quote ends a bare word too, so name"X" gives the word name and then the text X,
            // with no blank needed between them.
            while (at < line.size() && line[at] != ' ' && line[at] != '\t' && line[at] != '\r' && line[at] != '"')
                word.text += line[at++];
        }
        words.push_back(std::move(word));
    }
    return true;
}

// The words of one line, read left to right.
class LineReader {
public:
    explicit LineReader(std::vector<MapWord> words) : m_words(std::move(words)) {}

    bool AtEnd() const { return m_at >= m_words.size(); }
    // Does no bounds check: the caller makes sure first that AtEnd is false, as PeekIsNumber and
    // Line do.
    const std::string& Peek() const { return m_words[m_at].text; }
    // Looks at the next word without taking it, which is how Region and Path find the end of a
    // list of points that has no count. The whole word must be a number: "-" and "3d" are not. A
    // path's END label therefore has to be a word that does not read as a number, or it would be
    // taken for another coordinate.
    bool PeekIsNumber() const
    {
        if (AtEnd() || m_words[m_at].quoted)
            return false;
        char* end = nullptr;
        std::strtof(Peek().c_str(), &end);
        return end && *end == '\0' && !Peek().empty();
    }
    // Takes the next bare word and moves on. A quoted text is refused and stays unread, as a bare
    // word is in Text, so the two kinds cannot stand in for each other.
    bool Word(std::string& out, const char* what)
    {
        if (AtEnd() || m_words[m_at].quoted)
            return Fail(std::string("expected ") + what);
        out = m_words[m_at++].text;
        return true;
    }
    bool Text(std::string& out, const char* what)
    {
        if (AtEnd() || !m_words[m_at].quoted)
            return Fail(std::string("expected ") + what + " in double quotes");
        out = m_words[m_at++].text;
        return true;
    }
    bool Float(float& out, const char* what)
    {
        std::string w;
        if (!Word(w, what))
            return false;
        char* end = nullptr;
        const float v = std::strtof(w.c_str(), &end);
        // The whole word has to be used up and the value finite: 12x, nan and 1e99, which
        // overflows a float to infinity, are all refused.
        if (w.empty() || *end != '\0' || !std::isfinite(v))
            return Fail(std::string("expected a number for ") + what + ", found \"" + w + "\"");
        out = v;
        return true;
    }
    // A coordinate the map file would accept.
    bool Coordinate(float& out, const char* what)
    {
        if (!Float(out, what))
            return false;
        if (std::fabs(out) > CVectorMap::kMaxCoordinate)
            return Fail(std::string(what) + " beyond the map's range");
        return true;
    }
    bool Point(MapPoint& p, const char* what) { return Coordinate(p.x, what) && Coordinate(p.y, what); }
    bool Integer(int64_t& out, int64_t lo, int64_t hi, const char* what)
    {
        std::string w;
        if (!Word(w, what))
            return false;
        char* end = nullptr;
        // strtoll reports overflow through errno but does not clear it on success, so a value left
        // by an earlier call would make a good number fail.
        errno = 0;
        // Base 0 follows the C prefixes: 0x10 is 16 and 010 is 8.
        const long long v = std::strtoll(w.c_str(), &end, 0);
        if (w.empty() || *end != '\0' || errno != 0 || v < lo || v > hi)
            return Fail(std::string("expected a whole number for ") + what + ", found \"" + w + "\"");
        out = v;
        return true;
    }
    bool Flag(bool& out, const char* what)
    {
        int64_t v = 0;
        if (!Integer(v, 0, 1, what))
            return false;
        out = v != 0;
        return true;
    }
    // Returns false so that a caller can report and leave in one statement. The first message is
    // kept: when the word after an edge's ends is quoted, Word has already said what was expected,
    // and the second Fail in Line changes nothing.
    bool Fail(std::string message)
    {
        if (m_error.empty())
            m_error = platform::NulsShown(std::move(message));
        return false;
    }
    const std::string& Error() const { return m_error; }

private:
    std::vector<MapWord> m_words;
    size_t m_at = 0;
    std::string m_error;
};

// Builds straight into the caller's map, one line at a time. Parse splits a line and takes off its
// keyword, Line picks the handler, and the handler reads its fields through the LineReader. The
// labels live on from line to line, so an object must be defined above the line that names it. New
// objects go into the map's own lists; the parser keeps plain pointers to them and frees nothing.
class MapTextParser {
public:
    MapTextParser(CVectorMap& map) : m_map(map) {}

    bool Parse(const std::string& text, int& version, std::string& error);

private:
    bool Line(LineReader& in, const std::string& keyword);
    bool Region(LineReader& in);
    bool Feature(LineReader& in);
    bool Path(LineReader& in);
    bool NewLabel(LineReader& in, std::string& label);
    // A vertex or feature by label; "-" is null.
    bool Point(LineReader& in, Vertex2D*& out);
    bool FeatureEnd(LineReader& in, InteractiveMapFeature*& out);

    CVectorMap& m_map;
    // Vertices and features share one set of labels, since an edge may end at either; a feature is
    // held here through its Vertex2D base.
    std::map<std::string, Vertex2D*> m_labels;
    // The features alone, so that FeatureEnd can tell a feature's label from a plain vertex's.
    std::set<InteractiveMapFeature*> m_features;
    // Each path read in full, with whether its line gave a name; Parse names the others at the
    // end.
    std::vector<std::pair<CTransportPath*, bool>> m_pathsNamed;
    std::vector<bool> m_featureHasId;
    std::vector<bool> m_regionHasId;
    // Set by an ids line. Without one, Parse derives the two counters from the counts.
    bool m_haveCounters = false;
    // A text without a map line counts as the newest version.
    int m_version = CVectorMap::kVersionUniqueIDs;
};

// Only checks the label. The caller enters it in m_labels once the object exists, so a line that
// fails in its fixed fields leaves no label behind. "-" is refused because it means an end that is
// not set.
bool MapTextParser::NewLabel(LineReader& in, std::string& label)
{
    if (!in.Word(label, "a label"))
        return false;
    if (label == "-" || m_labels.count(label))
        return in.Fail("label \"" + label + "\" is taken");
    return true;
}

// Finds what an earlier line defined. A label that first appears further down is an error, which
// is why FormatMapText writes vertices and features before edges and paths.
bool MapTextParser::Point(LineReader& in, Vertex2D*& out)
{
    std::string label;
    if (!in.Word(label, "a vertex or feature label"))
        return false;
    if (label == "-") {
        out = nullptr;
        return true;
    }
    const auto it = m_labels.find(label);
    if (it == m_labels.end())
        return in.Fail("no vertex or feature \"" + label + "\" before this line");
    out = it->second;
    return true;
}

bool MapTextParser::FeatureEnd(LineReader& in, InteractiveMapFeature*& out)
{
    Vertex2D* v = nullptr;
    if (!Point(in, v))
        return false;
    out = static_cast<InteractiveMapFeature*>(m_features.count(static_cast<InteractiveMapFeature*>(v)) ? v : nullptr);
    // A vertex found but no feature means the label belongs to a plain vertex. For "-" both are
    // null, and the open end is accepted.
    if (v && !out)
        return in.Fail("a path ends at features only");
    return true;
}

bool MapTextParser::Region(LineReader& in)
{
    std::string name;
    int64_t rgba[4] = {};
    MapPoint label;
    std::string word;
    if (!in.Text(name, "the region's name") || !in.Integer(rgba[0], INT32_MIN, INT32_MAX, "red") ||
        !in.Integer(rgba[1], INT32_MIN, INT32_MAX, "green") || !in.Integer(rgba[2], INT32_MIN, INT32_MAX, "blue") ||
        !in.Integer(rgba[3], INT32_MIN, INT32_MAX, "alpha") || !in.Word(word, "label") ||
        (word != "label" && in.Fail("expected label")) || !in.Point(label, "the label's place"))
        return false;
    // The map sets the limit on regions: AddRegion gives null when there is no room for one more.
    CRegionData* region = m_map.AddRegion();
    if (!region)
        return in.Fail("more regions than a map can show");
    region->m_name = name;
    // Integer has already held the four values to the 32-bit range, so the casts lose nothing.
    region->m_regionRed = static_cast<int32_t>(rgba[0]);
    region->m_regionGreen = static_cast<int32_t>(rgba[1]);
    region->m_regionBlue = static_cast<int32_t>(rgba[2]);
    region->m_regionAlpha = static_cast<int32_t>(rgba[3]);
    region->m_regionNameLocation = label;
    // The default id is the position, counted from 0: the third region gets 2 unless an id field
    // follows. FormatMapText leaves out an id by the same rule.
    region->m_uniqueID = static_cast<uint32_t>(m_map.m_regions.size() - 1);
    m_regionHasId.push_back(false);
    while (!in.AtEnd()) {
        if (!in.Word(word, "seeds, display-only or id"))
            return false;
        if (word == "seeds") {
            // Takes pairs for as long as a number comes next. With 10 20 30 the first pair is
            // stored, then the second fails for want of its y. The word seeds may be followed by
            // no points, and a second seeds field adds to the same list.
            while (in.PeekIsNumber()) {
                MapPoint seed;
                if (!in.Point(seed, "a seed"))
                    return false;
                region->m_seeds.push_back(seed);
            }
        } else if (word == "display-only") {
            region->m_displayOnly = true;
        } else if (word == "id") {
            int64_t id = 0;
            if (!in.Integer(id, 0, UINT32_MAX, "the id"))
                return false;
            region->m_uniqueID = static_cast<uint32_t>(id);
            m_regionHasId.back() = true;
        } else {
            return in.Fail("unknown region field \"" + word + "\"");
        }
    }
    return true;
}

bool MapTextParser::Feature(LineReader& in)
{
    std::string label, name;
    int64_t kind = 0;
    MapPoint at;
    if (!NewLabel(in, label) || !in.Integer(kind, 0, UINT32_MAX, "the kind") || !in.Text(name, "the name") ||
        !in.Point(at, "the feature's place"))
        return false;
    auto* f = new InteractiveMapFeature();
    // Given to the map at once, so that an error in a later field leaves the feature reachable
    // from the map and not lost.
    m_map.m_features.push_back(f);
    // The kind supplies the icon and the two flags; the optional fields below then replace them
    // one by one. FormatMapText compares with the same table to decide what it may leave out.
    const InteractiveMapFeature::KindInfo& info = InteractiveMapFeature::Kind(static_cast<uint32_t>(kind));
    f->m_name = name;
    f->m_imfType = static_cast<uint32_t>(kind);
    // A kind may have no icon. A std::string must not be assigned a null pointer, so that case
    // becomes an empty name.
    f->m_iconFile = info.icon ? info.icon : "";
    f->m_travelDisruption = info.disruptsTravel;
    f->m_has3dMap = info.has3dMap;
    f->m_point = at;
    f->m_uniqueID = static_cast<uint32_t>(m_map.m_features.size() - 1);
    m_featureHasId.push_back(false);
    m_labels[label] = f;
    m_features.insert(f);
    std::string word;
    // The optional fields come in any order, and one given twice keeps its last value.
    while (!in.AtEnd()) {
        if (!in.Word(word, "icon, travel, 3d or id"))
            return false;
        if (word == "icon") {
            if (!in.Text(f->m_iconFile, "the icon file"))
                return false;
        } else if (word == "travel") {
            if (!in.Flag(f->m_travelDisruption, "travel"))
                return false;
        } else if (word == "3d") {
            if (!in.Flag(f->m_has3dMap, "3d"))
                return false;
        } else if (word == "id") {
            int64_t id = 0;
            if (!in.Integer(id, 0, UINT32_MAX, "the id"))
                return false;
            f->m_uniqueID = static_cast<uint32_t>(id);
            m_featureHasId.back() = true;
        } else {
            return in.Fail("unknown feature field \"" + word + "\"");
        }
    }
    return true;
}

// Reads START, the path's own points, END and the days, and joins them into a chain of edges on
// the way. For A 10 20 30 40 B it makes two vertices and three edges: A to the first, first to
// second, second to B.
bool MapTextParser::Path(LineReader& in)
{
    int64_t type = 0;
    if (!in.Integer(type, 0, UINT32_MAX, "the path type"))
        return false;
    auto* path = new CTransportPath(static_cast<uint32_t>(type));
    m_map.m_paths.push_back(path);
    path->m_finished = true;
    if (!FeatureEnd(in, path->m_startIMF))
        return false;
    // The last point of the chain so far, null when START is "-". The first vertex then gets no
    // edge leading to it, and the example above has two edges instead of three.
    Vertex2D* previous = path->m_startIMF;
    while (in.PeekIsNumber()) {
        auto* v = new Vertex2D();
        // Stored in the path before its coordinates are read, so that a bad number does not lose
        // the vertex.
        path->m_vertices.push_back(v);
        if (!in.Point(v->m_point, "a path vertex"))
            return false;
        if (previous)
            path->m_edges.push_back(new Edge2D(previous, v));
        previous = v;
    }
    if (!FeatureEnd(in, path->m_endIMF))
        return false;
    // Closes the chain. With no vertices between them, A and B are joined directly by one edge; an
    // open END, or "-" at both ends with nothing between, adds none here.
    if (path->m_endIMF && previous)
        path->m_edges.push_back(new Edge2D(previous, path->m_endIMF));
    std::string word;
    bool named = false;
    if (!in.Word(word, "days") || (word != "days" && in.Fail("expected days")) ||
        !in.Float(path->m_travelTime, "the travel days"))
        return false;
    // Zero days are allowed.
    if (!(path->m_travelTime >= 0.0f))
        return in.Fail("the travel days are negative");
    while (!in.AtEnd()) {
        if (!in.Word(word, "name or unfinished"))
            return false;
        if (word == "name") {
            if (!in.Text(path->m_name, "the path's name"))
                return false;
            named = true;
        } else if (word == "unfinished") {
            path->m_finished = false;
        } else {
            return in.Fail("unknown path field \"" + word + "\"");
        }
    }
    // An unnamed path is not named here but in Parse, after the last line. The flag, not an empty
    // name, marks it, so name "" is kept as it was given.
    m_pathsNamed.emplace_back(path, named);
    return true;
}

// Handles one line by its keyword and then checks that nothing is left over. The keywords may come
// in any order as far as the labels allow, and a repeated background, foreground, country or ids
// line replaces the earlier one.
bool MapTextParser::Line(LineReader& in, const std::string& keyword)
{
    if (keyword == "map") {
        int64_t v = 0;
        if (!in.Integer(v, 1, CVectorMap::kVersionUniqueIDs, "the version (1 or 2)"))
            return false;
        m_version = static_cast<int>(v);
    } else if (keyword == "background") {
        if (!in.Text(m_map.m_backgroundFile, "the background file"))
            return false;
    } else if (keyword == "foreground") {
        if (!in.Text(m_map.m_foregroundFile, "the foreground file"))
            return false;
    } else if (keyword == "country") {
        if (!in.Text(m_map.m_countryName, "the country's name") || !in.Point(m_map.m_countryNameLocation, "the name's place"))
            return false;
    } else if (keyword == "vertex") {
        std::string label;
        MapPoint p;
        if (!NewLabel(in, label) || !in.Point(p, "the vertex"))
            return false;
        auto* v = new Vertex2D();
        v->m_point = p;
        m_map.m_vertices.push_back(v);
        m_labels[label] = v;
    } else if (keyword == "edge") {
        Vertex2D* a = nullptr;
        Vertex2D* b = nullptr;
        if (!Point(in, a) || !Point(in, b))
            return false;
        // Either end may be a vertex, a feature or null for "-".
        auto* e = new Edge2D(a, b);
        m_map.m_edges.push_back(e);
        if (!in.AtEnd()) {
            std::string word;
            if (!in.Word(word, "band") || word != "band")
                return in.Fail("expected band or the end of the line");
            // A band edge is in both lists as the same pointer, and FormatMapText finds it again
            // by that pointer. The band list follows the order of the edge lines.
            m_map.m_bandEdges.push_back(e);
        }
    } else if (keyword == "region") {
        if (!Region(in))
            return false;
    } else if (keyword == "feature") {
        if (!Feature(in))
            return false;
    } else if (keyword == "path") {
        if (!Path(in))
            return false;
    } else if (keyword == "ids") {
        int64_t imf = 0, region = 0;
        if (!in.Integer(imf, 0, UINT32_MAX, "the next feature id") ||
            !in.Integer(region, 0, UINT32_MAX, "the next region id"))
            return false;
        m_map.m_maxIMFUniqueID = static_cast<uint32_t>(imf);
        m_map.m_maxRegionUniqueID = static_cast<uint32_t>(region);
        m_haveCounters = true;
    } else {
        return in.Fail("unknown line \"" + keyword + "\"");
    }
    // Stops a line such as vertex A 1 2 3. Region, feature and path lines read up to their end
    // themselves, so this matters for the keywords with a fixed number of fields.
    if (!in.AtEnd())
        return in.Fail("unexpected \"" + in.Peek() + "\" at the end of the line");
    return true;
}

bool MapTextParser::Parse(const std::string& text, int& version, std::string& error)
{
    size_t start = 0;
    // Blank and comment lines are counted too, so the number in a message is the one an editor
    // shows.
    for (int number = 1; start < text.size(); ++number) {
        size_t end = text.find('\n', start);
        // The last line needs no line break: start then moves past the end of the text and the
        // loop stops.
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(start, end - start);
        start = end + 1;
        std::vector<MapWord> words;
        std::string why;
        if (!SplitMapLine(line, words, why)) {
            error = "line " + std::to_string(number) + ": " + why;
            return false;
        }
        if (words.empty())
            continue;
        if (words[0].quoted) {
            error = "line " + std::to_string(number) + ": a line starts with a keyword";
            return false;
        }
        // Copied out before the words are moved into the reader, which sees just the fields after
        // the keyword.
        const std::string keyword = words[0].text;
        words.erase(words.begin());
        LineReader in(std::move(words));
        if (!Line(in, keyword)) {
            error = "line " + std::to_string(number) + ": " + in.Error();
            return false;
        }
    }
    // Gives each path without a name field the name made from its type and ends.
    for (auto& [path, named] : m_pathsNamed)
        if (!named)
            path->UpdateName();
    // Default ids run from 0, so the count is the next free one: three features have 0, 1 and 2,
    // and the counter is 3.
    if (!m_haveCounters) {
        m_map.m_maxIMFUniqueID = static_cast<uint32_t>(m_map.m_features.size());
        m_map.m_maxRegionUniqueID = static_cast<uint32_t>(m_map.m_regions.size());
    }
    // Set on success only; after an error the caller's value is unchanged.
    version = m_version;
    return true;
}

// ---------------------------------------------------------------------------
// Writing

// The shortest decimal form that reads back to the same float.
std::string MapNumber(float v)
{
    // Far more than a float's shortest form needs, so the result's error code is not looked at.
    // to_chars writes no ending zero, hence the length taken from its end pointer. 0.1f comes out
    // as 0.1, not 0.100000001.
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, v);
    return std::string(buffer, result.ptr);
}

// The reverse of the quoted branch in SplitMapLine: a"b becomes "a\"b", which reads back as a"b.
std::string Quoted(const std::string& text)
{
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + '"';
}

std::string PointText(const MapPoint& p) { return MapNumber(p.x) + " " + MapNumber(p.y); }

}  // namespace

bool ParseMapText(const std::string& text, CVectorMap& map, int& version, std::string& error)
{
    return MapTextParser(map).Parse(text, version, error);
}

// Writes the objects in an order the parser can take, with labels defined before they are used,
// and leaves out what the parser would fill in by itself. A default changed in Region, Feature or
// Parse has to be changed here too, or a text would read back as a different map.
std::string FormatMapText(const CVectorMap& map)
{
    // The text is given the newest version, whichever version the map was loaded from.
    std::string out = "map " + std::to_string(CVectorMap::kVersionUniqueIDs) + "\n";
    out += "background " + Quoted(map.m_backgroundFile) + "\n";
    out += "foreground " + Quoted(map.m_foregroundFile) + "\n";
    out += "country " + Quoted(map.m_countryName) + " " + PointText(map.m_countryNameLocation) + "\n";
    std::map<const Vertex2D*, std::string> labels;
    // Labels are made from positions, with v for a vertex and f for a feature, so the two runs of
    // numbers cannot clash: v0 and f0 are different objects.
    for (size_t i = 0; i < map.m_vertices.size(); ++i) {
        labels[map.m_vertices[i]] = "v" + std::to_string(i);
        out += "vertex v" + std::to_string(i) + " " + PointText(map.m_vertices[i]->m_point) + "\n";
    }
    for (size_t i = 0; i < map.m_features.size(); ++i)
        labels[map.m_features[i]] = "f" + std::to_string(i);
    // An end that is null, or that is in neither list, is written as "-".
    auto labelOf = [&](const Vertex2D* v) -> std::string {
        const auto it = labels.find(v);
        return it == labels.end() ? "-" : it->second;
    };
    const std::set<const Edge2D*> bands(map.m_bandEdges.begin(), map.m_bandEdges.end());
    // Edges come after the features: an edge may end at one.
    for (size_t i = 0; i < map.m_regions.size(); ++i) {
        const CRegionData& r = map.m_regions[i];
        out += "region " + Quoted(r.m_name) + " " + std::to_string(r.m_regionRed) + " " +
               std::to_string(r.m_regionGreen) + " " + std::to_string(r.m_regionBlue) + " " +
               std::to_string(r.m_regionAlpha) + " label " + PointText(r.m_regionNameLocation);
        if (!r.m_seeds.empty()) {
            out += " seeds";
            for (const MapPoint& s : r.m_seeds) {
                out += ' ';
                out += PointText(s);
            }
        }
        if (r.m_displayOnly)
            out += " display-only";
        if (r.m_uniqueID != i)
            out += " id " + std::to_string(r.m_uniqueID);
        out += "\n";
    }
    for (size_t i = 0; i < map.m_features.size(); ++i) {
        const InteractiveMapFeature* f = map.m_features[i];
        // The kind's own values, as Feature uses them; a field is written where the feature
        // differs from them.
        const InteractiveMapFeature::KindInfo& info = InteractiveMapFeature::Kind(f->m_imfType);
        out += "feature f" + std::to_string(i) + " " + std::to_string(f->m_imfType) + " " + Quoted(f->m_name) + " " +
               PointText(f->m_point);
        if (f->m_iconFile != (info.icon ? info.icon : ""))
            out += " icon " + Quoted(f->m_iconFile);
        if (f->m_travelDisruption != info.disruptsTravel)
            out += std::string(" travel ") + (f->m_travelDisruption ? "1" : "0");
        if (f->m_has3dMap != info.has3dMap)
            out += std::string(" 3d ") + (f->m_has3dMap ? "1" : "0");
        if (f->m_uniqueID != i)
            out += " id " + std::to_string(f->m_uniqueID);
        out += "\n";
    }
    for (const Edge2D* e : map.m_edges)
        out += "edge " + labelOf(e->terminus0) + " " + labelOf(e->terminus1) + (bands.count(e) ? " band" : "") + "\n";
    for (const CTransportPath* p : map.m_paths) {
        out += "path " + std::to_string(p->m_pathType) + " " + labelOf(p->m_startIMF);
        // Just the path's own points are written. Its edges are left out because Path rebuilds
        // them from the order of the points.
        for (const Vertex2D* v : p->m_vertices) {
            out += ' ';
            out += PointText(v->m_point);
        }
        out += " " + labelOf(p->m_endIMF) + " days " + MapNumber(p->m_travelTime);
        // A passing path with the same type and ends shows which name the parser would make. If
        // the real name is the same it can be left out; if not, even an empty one is written.
        CTransportPath named(p->m_pathType);
        named.m_startIMF = p->m_startIMF;
        named.m_endIMF = p->m_endIMF;
        named.UpdateName();
        if (named.m_name != p->m_name)
            out += " name " + Quoted(p->m_name);
        // The passing path only borrowed the two features, so it lets go of them before it is
        // destroyed.
        named.m_startIMF = named.m_endIMF = nullptr;
        if (!p->m_finished)
            out += " unfinished";
        out += "\n";
    }
    // One ids line carries both counters, so both are written when either differs from its count.
    if (map.m_maxIMFUniqueID != map.m_features.size() || map.m_maxRegionUniqueID != map.m_regions.size())
        out += "ids " + std::to_string(map.m_maxIMFUniqueID) + " " + std::to_string(map.m_maxRegionUniqueID) + "\n";
    return out;
}
