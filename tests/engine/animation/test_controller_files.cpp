// The controller fixtures as files: each loads, saves as the present form
// and loads back equivalent (the present-form fixtures byte for byte), the
// scene tool dumps each back to the same text, and every cut fails cleanly.
#include <gtest/gtest.h>

#include "AnimTestSupport.h"
#include "NifSceneDump.h"
#include "NiRefObject.h"

namespace {

struct Fixture {
    const char* name;
    bool present;  // written in the present form: saves to the same bytes
};

// The scene tool's text of a file, to show where two files part.
std::string DumpText(const std::vector<uint8_t>& bytes)
{
    NifScene scene;
    std::string error;
    if (!DumpNifScene(bytes.data(), static_cast<uint32_t>(bytes.size()), scene, error))
        return error;
    return FormatNifSceneText(scene);
}

const Fixture kControllerFixtures[] = {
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
    for (const Fixture& fixture : kControllerFixtures) {
        SCOPED_TRACE(fixture.name);
        const std::vector<uint8_t> bytes = BuildSceneText(ReadSceneFixture(fixture.name));
        const uint32_t live = NiRefObject::GetTotalObjectCount();
        {
            NiStream stream;
            ASSERT_TRUE(LoadBytes(stream, bytes)) << stream.GetErrorText();
            const std::vector<uint8_t> saved = SaveToBytes(stream);
            if (fixture.present) {
                EXPECT_EQ(saved, bytes) << DumpText(saved);
            }
            NiStream again;
            ASSERT_TRUE(LoadBytes(again, saved)) << again.GetErrorText();
            EXPECT_EQ(SaveToBytes(again), saved);
            ASSERT_EQ(again.GetTopObjectCount(), stream.GetTopObjectCount());
            for (uint32_t i = 0; i < stream.GetTopObjectCount(); ++i)
                EXPECT_TRUE(again.GetTopObjectAt(i)->IsEquivalent(stream.GetTopObjectAt(i))) << i;

            NifScene dumped;
            std::string error;
            ASSERT_TRUE(DumpNifScene(bytes.data(), static_cast<uint32_t>(bytes.size()), dumped, error)) << error;
            EXPECT_EQ(BuildSceneText(FormatNifSceneText(dumped)), bytes);

            NiStream cut;
            for (size_t n = 0; n < bytes.size(); ++n) {
                ASSERT_FALSE(cut.LoadFromBuffer(bytes.data(), static_cast<uint32_t>(n))) << "cut at " << n;
                ASSERT_EQ(cut.GetTopObjectCount(), 0u);
            }
        }
        EXPECT_EQ(NiRefObject::GetTotalObjectCount(), live) << "objects outlive the reads";
    }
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
        EXPECT_EQ(stream.GetErrorCode(), NI_STREAM_DAMAGED) << k.what << ": " << stream.GetErrorText();
    }
}

}  // namespace
