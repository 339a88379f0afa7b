// Collision data in scene files: every fixture loads, saves and loads back
// equivalent (the current-form ones byte for byte), the scene tool dumps
// each to the same bytes, and every cut or damaged record fails cleanly.
#include <gtest/gtest.h>

#include "CollisionSceneSupport.h"
#include "NiRefObject.h"
#include "SceneFixtureChecks.h"

namespace {

// The flag is true where saving must give back the same bytes. The kind 3 file is of the current
// version but still has false, since its volume is written back under another kind; the older
// files are saved in the current form.
const SceneFixture kCollisionFixtures[] = {
    {"collision_10_2_0_0.txt", true},
    {"collision_kind3_10_2_0_0.txt", false},
    {"collision_10_0_1_5.txt", false},
    {"collision_5_0_0_10.txt", false},
};

class CollisionFiles : public testing::Test {
protected:
    ScopedCollisionScene m_kScene;
};

TEST_F(CollisionFiles, EveryFixtureRoundTripsDumpsAndFailsWhenCut)
{
    for (const SceneFixture& fixture : kCollisionFixtures)
        CheckSceneFixture(fixture);
}

TEST_F(CollisionFiles, TheKind3RecordSavesAsASphere)
{
    NiStream stream;
    ASSERT_TRUE(LoadBytes(stream, BuildSceneText(ReadSceneFixture("collision_kind3_10_2_0_0.txt"))));
    // Dumps the bytes after saving, so the text shows what was written and not what was read.
    const std::string text = DumpSceneText(SaveToBytes(stream));
    EXPECT_NE(text.find("i32 0\n  f32 1\n  f32 2\n  f32 3\n  f32 2.5\n"), std::string::npos) << text;
}

std::string OneNodeWith(const std::string& record)
{
    // The argument follows directly after the two modes, so it has to begin with the volume flag,
    // and it must end with a line break because the top-object line comes next.
    return "version 10.2.0.0\nuserversion 0\n"
           "object Root NiNode\n  text \"Root\"\n  links\n  link -1\n  u16 16\n  point3 0 0 0\n"
           "  matrix3 1 0 0 0 1 0 0 0 1\n  f32 1\n  links\n  link Data\n  links\n  links\n"
           "object Data NiCollisionData\n  link Root\n  u32 2  u32 2\n" +
           record + "top Root\n";
}

std::string NestedUnions(int depth)
{
    // Each level is a union with one child, and a sphere closes the chain. A depth of 2 gives two
    // union lines and then the sphere.
    std::string text;
    for (int i = 0; i < depth; ++i)
        text += "  i32 4  i32 1\n";
    return text + "  i32 0  f32 0 f32 0 f32 0 f32 1\n";
}

TEST_F(CollisionFiles, DamagedRecordsFailCleanly)
{
    {
        NiStream stream;
        // Eight levels must load, so the failure at 40 below comes from the depth and not from
        // nesting as such.
        ASSERT_TRUE(LoadBytes(stream, BuildSceneText(OneNodeWith("  bool 1\n" + NestedUnions(8)))))
            << stream.GetErrorText();
    }
    struct Case {
        const char* what;
        std::string text;
    };
    // Each case has to be reported as damage, without a crash or a half-built scene. The union
    // count of 1000000 has no children after it, so the count cannot be trusted to match the bytes
    // that follow.
    const Case cases[] = {
        {"an unknown volume kind", OneNodeWith("  bool 1\n  i32 6  f32 0 f32 0 f32 0 f32 1\n")},
        {"a negative volume kind", OneNodeWith("  bool 1\n  i32 -1\n")},
        {"unions nested too deep", OneNodeWith("  bool 1\n" + NestedUnions(40))},
        {"a union count past the file", OneNodeWith("  bool 1\n  i32 4  i32 1000000\n")},
        {"a volume flag with no volume", OneNodeWith("  bool 1\n")},
        {"a scene link to a property-less data object",
         "version 10.2.0.0\nuserversion 0\n"
         "object Root NiNode\n  text \"Root\"\n  links\n  link -1\n  u16 16\n  point3 0 0 0\n"
         "  matrix3 1 0 0 0 1 0 0 0 1\n  f32 1\n  links\n  link Data\n  links\n  links\n"
         "object Data NiCollisionData\n  link Other\n  u32 2  u32 2  bool 0\n"
         "object Other NiCollisionData\n  link Root\n  u32 2  u32 2  bool 0\ntop Root\n"},
        {"a scene object's collision link to a node",
         "version 10.2.0.0\nuserversion 0\n"
         "object Root NiNode\n  text \"Root\"\n  links\n  link -1\n  u16 16\n  point3 0 0 0\n"
         "  matrix3 1 0 0 0 1 0 0 0 1\n  f32 1\n  links\n  link Root\n  links\n  links\ntop Root\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Read before the stream is made and compared after it is gone, so objects built before
        // the damage was met must have been released.
        const uint32_t live = NiRefObject::GetTotalObjectCount();
        {
            NiStream stream;
            EXPECT_FALSE(LoadBytes(stream, BuildSceneText(c.text)));
            EXPECT_EQ(stream.GetErrorCode(), NI_STREAM_DAMAGED) << stream.GetErrorText();
            EXPECT_EQ(stream.GetTopObjectCount(), 0u);
        }
        EXPECT_EQ(NiRefObject::GetTotalObjectCount(), live);
    }
}

} // namespace
