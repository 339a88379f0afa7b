// The older sequence classes: a sequence read from a later file, and one
// made from the stream helper of the oldest files.
#include <gtest/gtest.h>

#include "AnimTestSupport.h"
#include "NiSequence.h"

TEST(NiSequence, ReadFromALaterFile)
{
    ScopedAnimationModule module;
    const std::vector<uint8_t> bytes = BuildSceneText(ReadSceneFixture("sequence_10_2_0_0.txt"));
    NiStream stream;
    ASSERT_TRUE(LoadBytes(stream, bytes)) << stream.GetErrorText();
    // Saving must give back the very bytes that were loaded, so the fixture has to stay in exactly
    // the form the writer produces.
    EXPECT_EQ(SaveToBytes(stream), bytes);
    NiPointer<NiSequence> sequence = NiSequence::FromStream(stream, 0, nullptr);
    ASSERT_NE(sequence, nullptr);
    EXPECT_STREQ(sequence->GetName(), "run");
    EXPECT_EQ(sequence->GetValue(), 7u);
    ASSERT_EQ(sequence->GetPairCount(), 2u);
    EXPECT_STREQ(sequence->GetObjectNameAt(1), "Leg");
    EXPECT_NE(sequence->GetControllerAt(0), nullptr);
    EXPECT_EQ(sequence->GetControllerAt(1), nullptr);
    ASSERT_NE(sequence->GetTextKeys(), nullptr);
    EXPECT_EQ(sequence->GetTextKeys()->GetNumKeys(), 1u);
    EXPECT_EQ(NiSequence::FromStream(stream, 1, nullptr), nullptr);
    // A name passed in replaces the stored one on the same object, not on a copy, so the check for
    // "run" has to come before this call.
    EXPECT_EQ(NiSequence::FromStream(stream, 0, "renamed"), sequence);
    EXPECT_STREQ(sequence->GetName(), "renamed");
    // The helper route gets the same index but gives null, because top object 0 is a sequence here
    // and not a stream helper.
    EXPECT_EQ(NiSequence::FromStreamHelper(stream, 0, nullptr), nullptr);

    // Text keys linked where a controller belongs, and pair counts the file
    // cannot hold, fail the load.
    const std::string text = ReadSceneFixture("sequence_10_2_0_0.txt");
    for (const auto& [from, to] : {std::pair<std::string, std::string>{"link C  text", "link K  text"},
                                   {"u32 2  text", "u32 90000  text"}}) {
        std::string damaged = text;
        // Each fragment must occur in the fixture: without a match, find gives npos and replace
        // throws std::out_of_range.
        damaged.replace(damaged.find(from), from.size(), to);
        NiStream bad;
        EXPECT_FALSE(LoadBytes(bad, BuildSceneText(damaged))) << to;
    }
}

TEST(NiSequence, MadeFromTheStreamHelper)
{
    ScopedAnimationModule module;
    NiStream stream;
    ASSERT_TRUE(LoadBytes(stream, BuildSceneText(ReadSceneFixture("sequence_helper_4_0_0_2.txt"))))
        << stream.GetErrorText();
    // The same call as for later files also accepts a stream helper at the index and makes the
    // sequence from it.
    NiPointer<NiSequence> sequence = NiSequence::FromStream(stream, 0, nullptr);
    ASSERT_NE(sequence, nullptr);
    EXPECT_STREQ(sequence->GetName(), "walk");
    ASSERT_NE(sequence->GetTextKeys(), nullptr);
    EXPECT_STREQ(sequence->GetTextKeys()->GetKeys()[0].GetText(), "start");
    ASSERT_EQ(sequence->GetPairCount(), 2u);
    EXPECT_STREQ(sequence->GetObjectNameAt(0), "A");
    EXPECT_STREQ(sequence->GetObjectNameAt(1), "B");
    ASSERT_NE(sequence->GetControllerAt(0), nullptr);
    ASSERT_NE(sequence->GetControllerAt(1), nullptr);
    EXPECT_NE(sequence->GetControllerAt(0), sequence->GetControllerAt(1));
    // Each pair holds one controller by itself: the two are different objects, and the first does
    // not lead on to another through GetNext.
    EXPECT_EQ(sequence->GetControllerAt(0)->GetNext(), nullptr);
    auto* helper = static_cast<NiSequenceStreamHelper*>(stream.GetTopObjectAt(0));
    // Once the sequence has been made, the helper holds no extra data.
    EXPECT_EQ(helper->GetExtraDataCount(), 0u);
}
