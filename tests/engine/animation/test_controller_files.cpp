// The controller fixtures as files: each loads, saves as the present form
// and loads back equivalent (the present-form fixtures byte for byte), the
// scene tool dumps each back to the same text, and every cut fails cleanly.
#include <gtest/gtest.h>

#include "AnimTestSupport.h"
#include "SceneFixtureChecks.h"

namespace {

const SceneFixture kControllerFixtures[] = {
    {"controllers_10_2_0_0.txt", true},
    {"texture_controllers_10_2_0_0.txt", true},
    {"text_keys_10_2_0_0.txt", true},
    {"multi_target_10_2_0_0.txt", true},
    {"controllers_10_1_0_103.txt", false},
    {"controllers_10_1_0_105.txt", false},
    {"controllers_10_0_1_0.txt", false},
    {"morpher_10_2_0_0.txt", true},
    {"morpher_10_0_1_0.txt", false},
    {"extra_data_controllers_10_2_0_0.txt", true},
    {"extra_data_controllers_10_1_0_103.txt", false},
    {"bone_lod_10_2_0_0.txt", true},
    {"controller_sequence_10_2_0_0.txt", true},
    {"keyframe_manager_10_2_0_0.txt", true},
};

TEST(ControllerFiles, EveryFixtureRoundTripsDumpsAndFailsWhenCut)
{
    ScopedAnimationModule module;
    for (const SceneFixture& fixture : kControllerFixtures)
        CheckSceneFixture(fixture);
}

TEST(ControllerFiles, LinksOfTheWrongKindAndHugeCountsFail)
{
    ScopedAnimationModule module;
    const std::string head = "version 10.2.0.0\nuserversion 0\n";
    const std::string timing = " link -1 u16 0x0C f32 1 f32 0 f32 0 f32 1 link -1\n";
    const std::string data = "object D NiFloatData\n u32 0\n";
    struct Case {
        const char* what;
        std::string text;
    };
    // The first three and the last link an object of the wrong class. The others claim 0x40000000
    // entries; at four bytes each that is 2^32 bytes, which wraps to 0 in 32 bits, so a size
    // computed that way would look small.
    const Case cases[] = {
        {"an interpolator link to key data",
         head + "object A NiAlphaController\n" + timing + " link D\n" + data + "top A\n"},
        {"a flip texture that is key data",
         head + "object F NiFlipController\n" + timing + " link -1 i32 0 u32 1 link D\n" + data + "top F\n"},
        {"UV data that is float data", head + "object U NiUVController\n" + timing + " u16 0 link D\n" + data + "top U\n"},
        {"a flip texture count past the file",
         head + "object F NiFlipController\n" + timing + " link -1 i32 0 u32 0x40000000\ntop F\n"},
        {"an old flip texture count past the file",
         "version 10.1.0.103\nuserversion 0\nobject F NiFlipController\n u32 0" + timing +
             " i32 0 f32 0 f32 1 u32 0x40000000\ntop F\n"},
        {"an old vis controller linking float data",
         "version 10.1.0.103\nuserversion 0\nobject V NiVisController\n u32 0" + timing +
             " link D\nobject D NiFloatData\n u32 0 u32 0\ntop V\n"},
    };
    for (const Case& k : cases) {
        NiStream stream;
        EXPECT_FALSE(LoadBytes(stream, BuildSceneText(k.text))) << k.what;
        // The code must say damaged, so a case that fails for another reason, such as a mistake in
        // its own text, does not pass unnoticed.
        EXPECT_EQ(stream.GetErrorCode(), NI_STREAM_DAMAGED) << k.what << ": " << stream.GetErrorText();
    }
}

}  // namespace
