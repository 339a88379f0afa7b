// Records taken over by other objects while loading: a new object standing
// in takes the links and fix-ups; an object loaded earlier stays untouched
// while the reader, kept to the end of the pass, takes them.
#include "NifTestSupport.h"

namespace {

class StreamReplace : public testing::Test {
protected:
    void SetUp() override
    {
        TestTexture::ms_iSceneFixUpsTotal = 0;
        TestTexture::ms_iPreparedTotal = 0;
    }
    ScopedNifClasses m_kClasses;
};

TEST_F(StreamReplace, NewObjectStandingInTakesOverLinksAndFixUps)
{
    NiStream stream;
    ASSERT_TRUE(LoadBytes(stream, BuildSceneText(ReadSceneFixture("basic.txt")))) << stream.GetErrorText();
    const TestNode* root = static_cast<TestNode*>(stream.GetTopObjectAt(0));
    ASSERT_EQ(root->m_kData.size(), 1u);
    const TestOldData* data = root->m_kData[0];
    ASSERT_TRUE(NiObject::IsExactKind(&TestBlob::ms_RTTI, data));
    EXPECT_EQ(data->m_kBytes, (std::vector<uint8_t>{0xde, 0xad, 0xbe, 0xef}));
    EXPECT_EQ(data->m_spProperty.Get(), root->m_spProperty.Get());
    EXPECT_EQ(data->m_uiLinkRuns, 1u);
    EXPECT_EQ(data->m_uiFixUpRuns, 1u);
    // The blob saves as itself and loads as itself.
    NiStream copy;
    ASSERT_TRUE(LoadBytes(copy, SaveToBytes(stream)));
    EXPECT_TRUE(copy.GetTopObjectAt(0)->IsEquivalent(root));
}

TEST_F(StreamReplace, TextureFoundAgainStaysUntouchedWhileTheReaderLinks)
{
    const int live = TestTexture::ms_iLive;
    NiStream stream;
    ASSERT_TRUE(LoadBytes(stream, BuildSceneText(ReadSceneFixture("basic.txt"))));
    const TestNode* root = static_cast<TestNode*>(stream.GetTopObjectAt(0));
    ASSERT_EQ(root->m_kTextures.size(), 2u);
    const TestTexture* texture = root->m_kTextures[0];
    EXPECT_EQ(root->m_kTextures[1].Get(), texture);
    EXPECT_EQ(texture->m_spProperty.Get(), root->m_spProperty.Get());
    EXPECT_EQ(texture->m_uiLinkRuns, 1u);
    EXPECT_EQ(texture->m_uiSceneFixUps, 1u);
    EXPECT_EQ(texture->m_uiPrepared, 1u);
    // The second reader fixed up its scene part, prepared nothing and is gone.
    EXPECT_EQ(TestTexture::ms_iSceneFixUpsTotal, 2);
    EXPECT_EQ(TestTexture::ms_iPreparedTotal, 1);
    EXPECT_EQ(TestTexture::ms_iLive, live + 1);
    EXPECT_EQ(stream.GetTexturePalette()->GetCount(), 1u);

    // A second load through the same palette reuses the first file's texture
    // for both records and leaves it as it was.
    ASSERT_TRUE(LoadBytes(stream, BuildSceneText(ReadSceneFixture("basic.txt"))));
    const TestNode* again = static_cast<TestNode*>(stream.GetTopObjectAt(0));
    EXPECT_EQ(again->m_kTextures[0].Get(), texture);
    EXPECT_EQ(again->m_kTextures[1].Get(), texture);
    EXPECT_EQ(texture->m_uiLinkRuns, 1u);
    EXPECT_EQ(texture->m_uiPrepared, 1u);
    EXPECT_EQ(TestTexture::ms_iPreparedTotal, 1);
}

TEST_F(StreamReplace, FailedLoadTakesBackWhatItPutInThePalette)
{
    std::vector<uint8_t> bytes = BuildSceneText(ReadSceneFixture("basic.txt"));
    // Cut inside the top-level list: every record was read.
    bytes.resize(bytes.size() - 2);
    const int live = TestTexture::ms_iLive;
    NiStream stream;
    EXPECT_FALSE(LoadBytes(stream, bytes));
    EXPECT_EQ(stream.GetTexturePalette()->GetCount(), 0u);
    EXPECT_EQ(TestTexture::ms_iLive, live);
}

} // namespace
