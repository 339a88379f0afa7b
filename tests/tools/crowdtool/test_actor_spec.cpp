// Reading actor specs: every field, and the refusals that name their line.
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "ActorSpec.h"

namespace {

using crowdtool::ActorSpec;
using crowdtool::ParseActorSpec;

// Checks the actor spec parser against one well-formed text: it is parsed whole, then spoiled one
// line at a time, then stripped of one kind of line at a time. All three tests build on this
// constant, so its layout matters. The opening comment line puts a newline before the figure line,
// which the refusal test's search relies on, and the final newline lets lines be appended and the
// splitting loop end. The carriage return after the pixel value and the spaces around Other Tester
// check that stray whitespace is dropped.
const char* const kGoodSpec =
    "# a comment\n"
    "figure figure.txt\n"
    "files Test\n"
    "pixel 0.25\r\n"
    "tint cloth 0 255 7\n"
    "\n"
    "sequence Stand still 1 0 0\n"
    "sequence Bob bob 4 2 1.5\n"
    "template Tester\n"
    "template  Other Tester  \n";

TEST(ActorSpec, ReadsEveryField)
{
    ActorSpec spec;
    std::string error;
    ASSERT_TRUE(ParseActorSpec(kGoodSpec, spec, error)) << error;
    EXPECT_EQ(spec.figure, "figure.txt");
    EXPECT_EQ(spec.files, "Test");
    // Exact comparison works here because 0.25, like the 1.5 below, has an exact binary form.
    EXPECT_EQ(spec.pixel, 0.25f);
    ASSERT_EQ(spec.tints.size(), 1u);
    EXPECT_EQ(spec.tints[0].material, "cloth");
    EXPECT_EQ(spec.tints[0].rgb[1], 255);
    EXPECT_EQ(spec.tints[0].rgb[2], 7);
    ASSERT_EQ(spec.sequences.size(), 2u);
    EXPECT_EQ(spec.sequences[1].name, "Bob");
    EXPECT_EQ(spec.sequences[1].pose, "bob");
    EXPECT_EQ(spec.sequences[1].frames, 4u);
    EXPECT_EQ(spec.sequences[1].cycle, 2u);
    EXPECT_EQ(spec.sequences[1].frequency, 1.5f);
    EXPECT_EQ(spec.SequenceFileName(spec.sequences[1]), "Test_Bob.nif");
    ASSERT_EQ(spec.templates.size(), 2u);
    EXPECT_EQ(spec.templates[1], "Other Tester");
}

struct BadSpec {
    const char* what;
    std::string line;
    // A fragment the message must contain, not the whole message.
    const char* error;
    // Added to the good spec, or in place of its line of the same word.
    bool added = false;
};

class ActorSpecRefusal : public testing::TestWithParam<BadSpec> {};

TEST_P(ActorSpecRefusal, NamesTheLine)
{
    const BadSpec& bad = GetParam();
    std::string text = kGoodSpec;
    // A line without a space, such as "figure", gives npos, so substr takes the whole line as the
    // word.
    const std::string word = bad.line.substr(0, bad.line.find(' '));
    // The leading newline and trailing space match the word only at a line's start. The first such
    // line is taken: a bad sequence replaces Stand and leaves Bob in place.
    const size_t at = text.find("\n" + word + " ");
    if (bad.added || at == std::string::npos)
        text += bad.line + "\n";
    else
        text.replace(at + 1, text.find('\n', at + 1) - at - 1, bad.line);
    ActorSpec spec;
    std::string error;
    EXPECT_FALSE(ParseActorSpec(text, spec, error)) << bad.what;
    EXPECT_NE(error.find(bad.error), std::string::npos) << bad.what << ": " << error;
    // rfind with position 0 can match only at the start, so this demands that the message begin
    // with "line ".
    EXPECT_EQ(error.rfind("line ", 0), 0u) << error;
}

// The duplicate cases set the added flag because replacing would remove the line they are meant to
// repeat; "template Tester" would just replace itself and leave the spec good.
INSTANTIATE_TEST_SUITE_P(
    Cases, ActorSpecRefusal,
    testing::Values(BadSpec{"unknown word", "colour red", "unknown word colour"},
                    BadSpec{"second figure", "figure other.txt", "a second figure", true},
                    BadSpec{"figure without file", "figure", "figure takes one file"},
                    BadSpec{"tint out of range", "tint cloth 0 256 0", "0 to 255"},
                    BadSpec{"tint short", "tint cloth 0 0", "0 to 255"},
                    BadSpec{"files with a folder", "files ../Test", "plain name"},
                    BadSpec{"files with a slash", "files a/b", "plain name"},
                    BadSpec{"pixel zero", "pixel 0", "above 0"},
                    BadSpec{"pixel not finite", "pixel inf", "above 0"},
                    BadSpec{"pixel not a number", "pixel big", "above 0"},
                    BadSpec{"no frames", "sequence Walk walk 0 0 1", "frames are 1 to 16"},
                    BadSpec{"too many frames", "sequence Walk walk 17 0 1", "frames are 1 to 16"},
                    BadSpec{"cycle type", "sequence Walk walk 4 3 1", "cycle type"},
                    BadSpec{"negative frequency", "sequence Walk walk 4 0 -1", "frequency"},
                    BadSpec{"frequency not finite", "sequence Walk walk 4 0 nan", "frequency"},
                    BadSpec{"sequence short", "sequence Walk walk 4", "sequence takes"},
                    BadSpec{"sequence twice", "sequence Bob bob 1 0 0", "a second sequence Bob", true},
                    BadSpec{"sequence name with a quote", "sequence Wa\"lk walk 4 0 1", "plain names"},
                    BadSpec{"template twice", "template Tester", "a second template", true},
                    BadSpec{"template folder", "template ..\\x", "plain name"},
                    BadSpec{"template empty", "template", "plain name"}),
    [](const testing::TestParamInfo<BadSpec>& info) {
        // GoogleTest accepts only letters, digits and underscores here and needs unique names, so
        // "tint short" becomes "tint_short". Descriptions that differ only in punctuation would
        // collide.
        std::string name;
        for (const char c : std::string(info.param.what))
            name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return name;
    });

// Drops each line that starts with the word, so both sequences or both templates go together. Tint
// is not in the list, and only the missing word is looked for in the message, not a line number.
TEST(ActorSpec, EachFieldIsNeeded)
{
    for (const char* word : {"figure", "files", "pixel", "sequence", "template"}) {
        std::string text;
        const std::string good = kGoodSpec;
        size_t begin = 0;
        while (begin < good.size()) {
            const size_t end = good.find('\n', begin);
            const std::string line = good.substr(begin, end - begin);
            if (line.rfind(std::string(word) + " ", 0) != 0)
                text += line + "\n";
            // Steps past the newline. After the last line this equals the text's size and ends the
            // loop; without a final newline, npos + 1 would wrap to 0 and start over.
            begin = end + 1;
        }
        ActorSpec spec;
        std::string error;
        EXPECT_FALSE(ParseActorSpec(text, spec, error)) << word;
        EXPECT_NE(error.find(std::string("no ") + word), std::string::npos) << word << ": " << error;
    }
}

}  // namespace
