// Scene files on disk: loading by data path, saving through a temporary
// file, and failures that keep the old file.
#include "EngineFiles.h"
#include "EngineTestFiles.h"
#include "NifTestSupport.h"

namespace {

class StreamFiles : public EngineFilesTest {
protected:
    ScopedNifClasses m_kClasses;
};

TEST_F(StreamFiles, SaveThenLoadByDataPath)
{
    ScopedEngineDataRoot root(m_root);
    NiStream source;
    ASSERT_TRUE(LoadBytes(source, BuildSceneText(ReadSceneFixture("basic.txt"))));
    std::filesystem::create_directories(m_root / "Scenes");
    ASSERT_TRUE(source.SaveToFile("Scenes\\Street.nif"));
    EXPECT_EQ(source.GetFileName(), "Scenes\\Street.nif");
    // Only the file itself is left: the temporary one was renamed.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_root / "Scenes"), {}), 1);

    NiStream reader;
    ASSERT_TRUE(reader.LoadFromFile("scenes/street.NIF")) << reader.GetErrorText();
    ASSERT_EQ(reader.GetTopObjectCount(), 2u);
    EXPECT_TRUE(reader.GetTopObjectAt(0)->IsEquivalent(source.GetTopObjectAt(0)));
    const std::vector<uint8_t> bytes = SaveToBytes(source);
    EXPECT_EQ(Read(m_root / "Scenes" / "Street.nif"), std::string(bytes.begin(), bytes.end()));
}

TEST_F(StreamFiles, MissingFileIsErrorOne)
{
    ScopedEngineDataRoot root(m_root);
    NiStream stream;
    EXPECT_FALSE(stream.LoadFromFile("nothing.nif"));
    EXPECT_EQ(stream.GetErrorCode(), NI_STREAM_CANNOT_OPEN);
    EXPECT_EQ(stream.GetErrorText(), "Cannot open file.");
    EXPECT_FALSE(stream.LoadFromFile("../outside.nif"));
    EXPECT_EQ(stream.GetErrorCode(), NI_STREAM_CANNOT_OPEN);
}

TEST_F(StreamFiles, FailedSaveKeepsTheOldFile)
{
    ScopedEngineDataRoot root(m_root);
    NiStream stream;
    ASSERT_TRUE(LoadBytes(stream, BuildSceneText(ReadSceneFixture("basic.txt"))));
    // The rename cannot replace a folder that holds a file.
    Write("Busy.nif/keep.txt", "kept");
    EXPECT_FALSE(stream.SaveToFile("Busy.nif"));
    EXPECT_EQ(Read(m_root / "Busy.nif" / "keep.txt"), "kept");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_root), {}), 1);
    // A name outside the data root writes nothing.
    EXPECT_FALSE(stream.SaveToFile("../outside.nif"));
    EXPECT_FALSE(std::filesystem::exists(m_root.parent_path() / "outside.nif"));
    EXPECT_EQ(stream.GetErrorCode(), NI_STREAM_OK);
}

} // namespace
