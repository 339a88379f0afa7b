// Reading an actor's spec: one field a line, words separated by blanks.
#include "ActorSpec.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <set>
#include <sstream>

#include "platform/TerminalText.h"

namespace crowdtool {

namespace {

// Applies to each name by itself: a sequence's file name can reach 64 + 1 + 64 + 4 = 133
// characters.
constexpr size_t kMaxSpecName = 64;

// Runs of blanks count as one break, and no word is empty. A blank line gives an empty list, which
// the parser tests before it looks at the first word.
std::vector<std::string> SpecWords(const std::string& line)
{
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string word; in >> word;)
        words.push_back(word);
    return words;
}

// What follows the first word, blanks at both ends dropped.
std::string SpecRest(const std::string& line)
{
    // Blanks inside the rest are kept: "template  Male Activist " gives "Male Activist". A line
    // with one word gives an empty string.
    size_t at = line.find_first_not_of(" \t");
    at = line.find_first_of(" \t", at);
    if (at == std::string::npos)
        return "";
    const size_t begin = line.find_first_not_of(" \t", at);
    if (begin == std::string::npos)
        return "";
    const size_t end = line.find_last_not_of(" \t");
    return line.substr(begin, end - begin + 1);
}

// A name that makes a plain file name and a quoted scene text: printable,
// no folder separators, quotes or a leading dot.
bool PlainName(const std::string& name)
{
    if (name.empty() || name.size() > kMaxSpecName || name[0] == '.' || name[0] == ' ')
        return false;
    // Bytes above 0x7f are refused whether char is signed or not: they are either negative, and so
    // below 0x20, or above 0x7e.
    for (const char c : name)
        if (c < 0x20 || c > 0x7e || c == '/' || c == '\\' || c == '"' || c == ':')
            return false;
    return true;
}

bool SpecUnsigned(const std::string& text, uint32_t low, uint32_t high, uint32_t& out)
{
    // Digits only, because strtoul would also take a sign or leading blanks. Six digits at most
    // cannot overflow; "007" reads as 7, but "0000255" is refused for its length.
    if (text.empty() || text.size() > 6 || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    const unsigned long value = std::strtoul(text.c_str(), nullptr, 10);
    if (value < low || value > high)
        return false;
    out = static_cast<uint32_t>(value);
    return true;
}

bool SpecFloat(const std::string& text, float& out)
{
    char* end = nullptr;
    // strtof sets errno on a range error but does not clear it, so an older value would look like
    // a failure here.
    errno = 0;
    const float value = std::strtof(text.c_str(), &end);
    // The whole word must be the number: "0.4x" stops early and fails. "inf" and "nan" do parse,
    // and are refused as not finite.
    if (text.empty() || !end || *end || errno != 0 || !std::isfinite(value))
        return false;
    out = value;
    return true;
}

}  // namespace

// Fields may come in any order, and the first problem ends the parse. After a failure the spec may
// be partly filled and is not to be used.
bool ParseActorSpec(const std::string& text, ActorSpec& spec, std::string& error)
{
    // The tests for a second figure or files look for a field already filled, so old contents must
    // go first.
    spec = ActorSpec();
    std::istringstream in(text);
    std::string line;
    int number = 0;
    bool havePixel = false;
    std::set<std::string> sequenceNames, templateNames, tinted;
    // For a field found missing after the loop, the number is that of the last line read, or 0 for
    // an empty text.
    const auto fail = [&](const std::string& why) {
        error = "line " + std::to_string(number) + ": " + platform::NulsShown(why);
        return false;
    };
    while (std::getline(in, line)) {
        ++number;
        // getline leaves the carriage return of a CRLF line. It would otherwise end up in a
        // template's name, which PlainName would then refuse.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const std::vector<std::string> words = SpecWords(line);
        // A comment needs "#" at the start of the first word. Later in a line it is an ordinary
        // word, so "files Civilian # x" fails for its word count.
        if (words.empty() || words[0][0] == '#')
            continue;
        const std::string& key = words[0];
        if (key == "figure") {
            if (words.size() != 2)
                return fail("figure takes one file");
            if (!spec.figure.empty())
                return fail("a second figure");
            // Unlike the other names this may be a path, so it is not held to PlainName; being one
            // word, it cannot contain blanks.
            spec.figure = words[1];
        } else if (key == "tint") {
            ActorTint tint;
            uint32_t c[3];
            if (words.size() != 5 || !SpecUnsigned(words[2], 0, 255, c[0]) || !SpecUnsigned(words[3], 0, 255, c[1]) ||
                !SpecUnsigned(words[4], 0, 255, c[2]))
                return fail("tint takes a material and three values 0 to 255");
            tint.material = words[1];
            if (!tinted.insert(tint.material).second)
                return fail("a second tint of " + tint.material);
            // The values were checked to be 0 to 255, so narrowing them loses nothing.
            for (int i = 0; i < 3; ++i)
                tint.rgb[i] = static_cast<uint8_t>(c[i]);
            spec.tints.push_back(tint);
        } else if (key == "files") {
            if (words.size() != 2 || !PlainName(words[1]))
                return fail("files takes one plain name");
            if (!spec.files.empty())
                return fail("a second files");
            spec.files = words[1];
        } else if (key == "pixel") {
            // The value goes straight into the spec, so a separate flag, not the value, tells a
            // repeated line.
            if (words.size() != 2 || !SpecFloat(words[1], spec.pixel) || !(spec.pixel > 0.0f) || spec.pixel > 1e6f)
                return fail("pixel takes a size above 0");
            if (havePixel)
                return fail("a second pixel");
            havePixel = true;
        } else if (key == "sequence") {
            ActorSequenceSpec sequence;
            // An exact word count means that neither the name nor the pose can contain blanks.
            if (words.size() != 6)
                return fail("sequence takes a name, a pose, frames, a cycle type and a frequency");
            sequence.name = words[1];
            sequence.pose = words[2];
            if (!PlainName(sequence.name) || !PlainName(sequence.pose))
                return fail("a sequence's name and pose are plain names");
            if (!SpecUnsigned(words[3], 1, kActorMaxFrames, sequence.frames))
                return fail("frames are 1 to " + std::to_string(kActorMaxFrames));
            if (!SpecUnsigned(words[4], 0, 2, sequence.cycle))
                return fail("the cycle type is 0, 1 or 2");
            if (!SpecFloat(words[5], sequence.frequency) || sequence.frequency < 0.0f)
                return fail("the frequency is a number not below 0");
            // The name becomes part of the file name, so two equal names would write to the same
            // file.
            if (!sequenceNames.insert(sequence.name).second)
                return fail("a second sequence " + sequence.name);
            // Tested before adding: the 64th sequence is still taken, the 65th refused.
            if (spec.sequences.size() == kActorMaxSequences)
                return fail("more than " + std::to_string(kActorMaxSequences) + " sequences");
            spec.sequences.push_back(sequence);
        } else if (key == "template") {
            // Taken from the line and not from the words, so that the name keeps its inner blanks.
            const std::string name = SpecRest(line);
            if (!PlainName(name))
                return fail("template takes a plain name");
            if (!templateNames.insert(name).second)
                return fail("a second template " + name);
            if (spec.templates.size() == kActorMaxTemplates)
                return fail("more than " + std::to_string(kActorMaxTemplates) + " templates");
            spec.templates.push_back(name);
        } else {
            return fail("unknown word " + key);
        }
    }
    // Required fields can be judged only once all lines are read. Tints are optional and have no
    // test here.
    if (spec.figure.empty())
        return fail("no figure");
    if (spec.files.empty())
        return fail("no files");
    if (!havePixel)
        return fail("no pixel");
    if (spec.sequences.empty())
        return fail("no sequence");
    if (spec.templates.empty())
        return fail("no template");
    return true;
}

}  // namespace crowdtool
