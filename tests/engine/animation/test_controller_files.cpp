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
    {"controllers_10_1_0_103.txt", false},
    {"controllers_10_1_0_105.txt", false},
    {"controllers_10_0_1_0.txt", false},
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

}  // namespace
