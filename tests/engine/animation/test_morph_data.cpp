// Morph data in scene files: named targets, and older files' weight keys
// turned into float interpolators on targets named by their index.
#include <gtest/gtest.h>

#include "AnimTestSupport.h"
#include "NiMorphData.h"

// Loads morph records from scene text, saves them back and compares the results. Each test that
// loads opens a ScopedAnimationModule before its first NiStream. The present form must survive a
// load and save byte for byte, while the older form gains names and interpolators on the way in.
// The last test compares objects built by hand, then gives the loader counts it has to refuse.
TEST(NiMorphData, PresentFormRoundTrips)
{
    ScopedAnimationModule module;
    const std::vector<uint8_t> bytes = BuildSceneText(ReadSceneFixture("morph_10_2_0_0.txt"));
    NiStream stream;
    ASSERT_TRUE(LoadBytes(stream, bytes)) << stream.GetErrorText();
    EXPECT_EQ(SaveToBytes(stream), bytes);
    const auto* morph = static_cast<NiMorphData*>(stream.GetTopObjectAt(0));
    ASSERT_EQ(morph->GetNumTargets(), 2u);
    EXPECT_STREQ(morph->GetTarget(1).m_pcName, "Smile");
    EXPECT_EQ(morph->GetTarget(0).m_fLegacyWeight, 0.5f);
    EXPECT_EQ(morph->GetTarget(0).m_spInterp, nullptr);
    EXPECT_FALSE(morph->GetRelativeTargets());
}

TEST(NiMorphData, OldWeightKeysBecomeInterpolators)
{
    ScopedAnimationModule module;
    NiStream stream;
    ASSERT_TRUE(LoadBytes(stream, BuildSceneText(ReadSceneFixture("morph_10_0_1_0.txt")))) << stream.GetErrorText();
    const auto* morph = static_cast<NiMorphData*>(stream.GetTopObjectAt(0));
    ASSERT_EQ(morph->GetNumTargets(), 2u);
    EXPECT_TRUE(morph->GetRelativeTargets());
    const NiMorphData::MorphTarget& first = morph->GetTarget(0);
    EXPECT_STREQ(first.m_pcName, "MT 0");
    ASSERT_NE(first.m_spInterp, nullptr);
    float weight = 0;
    ASSERT_TRUE(first.m_spInterp->GetFloatValue(0.5f, nullptr, weight));
    EXPECT_EQ(weight, 0.5f);
    // The index name is given to a target with or without an interpolator, and the vertices come
    // through the conversion unchanged.
    EXPECT_STREQ(morph->GetTarget(1).m_pcName, "MT 1");
    EXPECT_EQ(morph->GetTarget(1).m_spInterp, nullptr);
    EXPECT_TRUE(morph->GetTarget(1).m_pkVerts[0].Equals(NiPoint3(4, 5, 6)));
}

TEST(NiMorphData, EquivalenceIgnoresNameCaseAndHugeCountsFail)
{
    NiPointer<NiMorphData> a = new NiMorphData;
    NiPointer<NiMorphData> b = new NiMorphData;
    a->SetTargets(1, 2);
    b->SetTargets(1, 2);
    EXPECT_TRUE(a->IsEquivalent(b));
    // Every letter differs in case, so the names can match only when case is folded. The fourth
    // char holds the terminating zero.
    a->TargetAt(0).m_pcName = new char[4]{'a', 'B', 'c', 0};
    b->TargetAt(0).m_pcName = new char[4]{'A', 'b', 'C', 0};
    EXPECT_TRUE(a->IsEquivalent(b));
    // The names still match apart from case, so the changed result comes from this one vertex.
    b->TargetAt(0).m_pkVerts[1] = NiPoint3(0, 0, 1);
    EXPECT_FALSE(a->IsEquivalent(b));

    ScopedAnimationModule module;
    // The first two cases each have one huge count. In the third each count is smaller, but 65536
    // * 65536 is 2^32, which wraps to 0 in 32 bits, so a size check on a 32-bit product would let
    // it through.
    for (const char* counts : {"u32 4000000 u32 1 u8 0\n", "u32 1 u32 4000000 u8 0\n", "u32 65536 u32 65536 u8 0\n"}) {
        NiStream stream;
        EXPECT_FALSE(LoadBytes(stream, BuildSceneText(std::string("version 10.2.0.0\nuserversion 0\nobject M NiMorphData\n") +
                                                       counts + "top M\n")))
            << counts;
    }
}
