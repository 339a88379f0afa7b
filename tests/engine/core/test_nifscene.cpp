// The scene-file tool's text form: fixtures build, dump and build again to
// the same bytes; bad texts are refused with the line.
#include "NifTestSupport.h"

namespace {

// Tests that name scene classes such as TestNode run under this fixture, so the class scope member
// lives for the whole test body. The text tests further down do without it, as they stop at
// parsing or building, where a class name is just a word.
class NifSceneTool : public testing::Test {
protected:
    ScopedNifClasses m_kClasses;
};

TEST_F(NifSceneTool, FixturesBuildDumpAndBuildAgainByteIdentically)
{
    // Each name is one scene text, and several differ only in file version, so a field that one
    // version reads or writes differently shows up under its own fixture name.
    for (const char* fixture : {"basic.txt", "old_4_0_0_2.txt", "groups_5_0_0_6.txt", "groups_10_1_0_113.txt",
                                "user_10_0_1_7.txt", "extra_10_2_0_0.txt", "extra_5_0_0_10.txt",
                                "extra_5_0_0_13.txt", "extra_5_0_0_16.txt", "properties_10_2_0_0.txt",
                                "properties_5_0_0_21.txt", "properties_5_0_0_22.txt", "properties_4_1_0_4.txt",
                                "node_10_2_0_0.txt", "node_10_0_1_0.txt", "node_4_0_0_2.txt", "switch_5_0_0_1.txt",
                                "lights_10_2_0_0.txt", "geometry_10_2_0_0.txt", "geometry_10_0_1_16.txt",
                                "texture_effect_10_2_0_0.txt", "texture_effect_4_1_0_12.txt",
                                "textures_10_2_0_0.txt", "textures_3_3_0_12.txt",
                                "skin_10_2_0_0.txt", "skin_10_1_0_100.txt", "screen_10_2_0_0.txt",
                                "screen_10_0_1_14.txt", "screen_10_0_1_15.txt", "camera_10_2_0_0.txt",
                                "camera_10_0_1_0.txt", "camera_10_0_1_7.txt",
                                "palette_10_2_0_0.txt",
                                "switch_node_10_2_0_0.txt", "switch_node_10_0_1_0.txt",
                                "billboard_10_2_0_0.txt", "billboard_4_0_0_2.txt",
                                "particles_10_2_0_0.txt", "particles_10_0_1_12.txt", "particles_4_0_0_2.txt"}) {
        // These bytes are the reference. The fixture's own text is not compared, since its labels
        // and layout may differ from what a dump prints.
        const std::vector<uint8_t> first = BuildSceneText(ReadSceneFixture(fixture));
        NifScene dumped;
        std::string error;
        // An ASSERT, because the text formatted below would mean nothing if the dump had failed.
        ASSERT_TRUE(DumpNifScene(first.data(), static_cast<uint32_t>(first.size()), dumped, error))
            << fixture << ": " << error;
        const std::string text = FormatNifSceneText(dumped);
        EXPECT_EQ(BuildSceneText(text), first) << fixture << "\n" << text;
        // Dumping the rebuilt file prints the same text.
        NifScene again;
        // A fresh NifScene takes the second dump, so the two texts can agree only if dumping gives
        // the same result each time.
        ASSERT_TRUE(DumpNifScene(first.data(), static_cast<uint32_t>(first.size()), again, error));
        EXPECT_EQ(FormatNifSceneText(again), text) << fixture;
    }
}

TEST_F(NifSceneTool, DumpShowsFieldsAsTheLoaderReadThem)
{
    const std::vector<uint8_t> bytes = BuildSceneText(ReadSceneFixture("basic.txt"));
    NifScene scene;
    std::string error;
    ASSERT_TRUE(DumpNifScene(bytes.data(), static_cast<uint32_t>(bytes.size()), scene, error)) << error;
    EXPECT_EQ(scene.m_uiVersion, 0x0A020000u);
    ASSERT_EQ(scene.m_kObjects.size(), 7u);
    const NifSceneObject& root = scene.m_kObjects[0];
    EXPECT_EQ(root.m_kClass, "TestNode");
    // Fields are read by position up to index 8 below, so a shorter list has to stop the test
    // here.
    ASSERT_GE(root.m_kFields.size(), 10u);
    EXPECT_EQ(root.m_kFields[0].m_kKind, "text");
    EXPECT_EQ(root.m_kFields[0].m_kValues, std::vector<std::string>{"Root"});
    EXPECT_EQ(root.m_kFields[5].m_kKind, "f32");
    EXPECT_EQ(root.m_kFields[5].m_kValues, std::vector<std::string>{"1.5"});
    EXPECT_EQ(root.m_kFields[8].m_kKind, "links");
    // Links come back as labels, not as raw numbers, and keep their order in the list.
    EXPECT_EQ(root.m_kFields[8].m_kValues, (std::vector<std::string>{"o1", "o3"}));
    // A NaN keeps its bits.
    const NifSceneObject& leafB = scene.m_kObjects[3];
    // This is the fourth value of the field. Printed as a plain "nan" it would lose its sign and
    // payload bits, and the rebuilt file could differ; the hex form carries all 32 bits.
    EXPECT_EQ(leafB.m_kFields[3].m_kValues[3], "#x7fc00000");
    EXPECT_EQ(scene.m_kTop, (std::vector<std::string>{"o0", "o2"}));
}

TEST_F(NifSceneTool, DumpOfAFileThatDoesNotLoadSaysWhy)
{
    // Building accepts a class nobody registered, because the name is only written out. The
    // refusal comes when the dump runs the loader, and its error code and text are passed on.
    const std::vector<uint8_t> bytes = BuildSceneText("version 10.2.0.0\nuserversion 0\nobject X NoSuchClass\ntop X\n");
    NifScene scene;
    std::string error;
    EXPECT_FALSE(DumpNifScene(bytes.data(), static_cast<uint32_t>(bytes.size()), scene, error));
    EXPECT_EQ(error, "error 5: NoSuchClass: cannot find create function.");
}

TEST(NifSceneText, BadTextsAreRefusedWithTheLine)
{
    // The message is compared whole, so a change of wording or of the line number in the tool has
    // to be matched here.
    struct Case {
        std::string text;
        const char* message;
    };
    // These fail while parsing. Line numbers start at 1 and count the version line; a missing
    // version belongs to no line, so that message has none.
    const Case cases[] = {
        {"object A TestNode\n", "no version"},
        {"version 10.2\n", "line 1: version needs a.b.c.d"},
        {"version 10.2.0.0\nu32 1\n", "line 2: a field before the first object"},
        {"version 10.2.0.0\nobject A B\n  point3 1 2\n", "line 3: point3 takes 3 value(s)"},
        {"version 10.2.0.0\nobject A B\n  frobnicate 1\n", "line 3: unknown word 'frobnicate'"},
        {"version 10.2.0.0\nobject A B\n  text \"open\n", "line 3: unterminated text"},
        {"version 10.2.0.0\nobject A B\n  text bare\n", "line 3: text needs a quoted value or null"},
        {"version 10.2.0.0\nobject A B\n  u8 \"1\"\n", "line 3: only text takes a quoted value"},
    };
    for (const Case& c : cases) {
        NifScene scene;
        std::string error;
        EXPECT_FALSE(ParseNifSceneText(c.text, scene, error)) << c.text;
        EXPECT_EQ(error, c.message) << c.text;
    }
    // These parse well and fail in the build. The parser keeps values as words, so ranges, number
    // forms, hex pairs and labels are checked later: 256 is one past what a u8 holds, and "abc"
    // leaves half a byte over. Label errors carry no line number.
    const Case buildCases[] = {
        {"version 10.2.0.0\nobject A B\n  link C\n", "unknown label 'C'"},
        {"version 10.2.0.0\nobject A B\n  u8 256\n", "line 3: '256' does not fit u8"},
        {"version 10.2.0.0\nobject A B\n  f32 x\n", "line 3: 'x' is not a float"},
        {"version 10.2.0.0\nobject A B\n  bytes abc\n", "line 3: bytes need pairs of hex digits"},
        {"version 10.2.0.0\nobject A B\nobject A C\n", "label 'A' used twice"},
    };
    for (const Case& c : buildCases) {
        NifScene scene;
        std::vector<uint8_t> bytes;
        std::string error;
        // The parse has to succeed, or the refusal below would not show that the build step makes
        // the check.
        ASSERT_TRUE(ParseNifSceneText(c.text, scene, error)) << error;
        EXPECT_FALSE(BuildNifScene(scene, bytes, error)) << c.text;
        EXPECT_EQ(error, c.message) << c.text;
    }
}

TEST(NifSceneText, VersionsPackAndPrint)
{
    uint32_t version = 0;
    ASSERT_TRUE(ParseNifVersion("3.3.0.11", version));
    EXPECT_EQ(version, 0x0303000Bu);
    EXPECT_EQ(FormatNifVersion(0x0A010071u), "10.1.0.113");
    // Each part has to fit one byte, so 256 is refused, and so is anything left over after the
    // last number.
    EXPECT_FALSE(ParseNifVersion("1.2.3.256", version));
    EXPECT_FALSE(ParseNifVersion("1.2.3.4x", version));
}

} // namespace
