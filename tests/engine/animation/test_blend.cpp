// The blend interpolators: entries and priorities, weight normalisation,
// the value blends, root motion, and their scene-file records.
#include <gtest/gtest.h>

#include "AnimTestSupport.h"
#include "KeyBuilders.h"
#include "NiBlendInterpolators.h"
#include "NiKeyInterpolators.h"

namespace {

// Puts interpolators with known values into blends, each with a weight, priority and ease factor,
// and checks the shares and mixed values that come out. Shares are either computed explicitly with
// ComputeNormalizedWeights or left to the value getters, which bring them up to date themselves.
// The small builders keep the inputs simple enough to work the expected numbers out by hand. Later
// tests pass blends through cloning, and through scene text that is built into bytes, loaded,
// saved and loaded again, including older versions and damaged records.
NiFloatInterpolator* Constant(float value) { return new NiFloatInterpolator(value); }

// Normalised weights after adding (weight, priority, ease) entries of
// constant floats to a float blend.
struct EntrySpec {
    float weight;
    int8_t priority;
    float ease;
};

// Expects a fresh blend: slots then fill in order, so the returned weights line up with the
// entries given. Free slots left by table growth are skipped, so three entries in a table of four
// give three weights.
std::vector<float> Normalised(NiBlendInterpolator& blend, std::initializer_list<EntrySpec> entries)
{
    for (const EntrySpec& e : entries)
        EXPECT_NE(blend.AddEntry(Constant(1), e.weight, e.priority, e.ease), NiBlendInterpolator::INVALID_INDEX);
    // AddEntry only stores the raw weight; the normalised one read below is current only after
    // this call.
    blend.ComputeNormalizedWeights();
    std::vector<float> weights;
    for (uint8_t i = 0; i < blend.GetArraySize(); ++i) {
        if (blend.GetEntry(i)->m_spInterpolator)
            weights.push_back(blend.GetEntry(i)->m_fNormalizedWeight);
    }
    return weights;
}

// A transform track from (0, 0, 0) at 0 to (1, 0, 0) at 1, with identity
// rotation and unit scale throughout.
NiTransformInterpolator* StraightLine()
{
    // Only position keys are given. Rotation and scale come from the pose set below, and without
    // it the track would have neither.
    auto* data = new NiTransformData;
    AnimKey* keys = AnimKeyRegistry::CreateKeys[AnimKeyKind(KEY_POS, LINKEY)](2);
    static_cast<PosKey*>(keys)[0].m_fTime = 0;
    static_cast<PosKey*>(keys)[0].m_Pos = NiPoint3(0, 0, 0);
    static_cast<PosKey*>(keys)[1].m_fTime = 1;
    static_cast<PosKey*>(keys)[1].m_Pos = NiPoint3(1, 0, 0);
    // From here the data holds the key array, so nothing in this function releases it.
    data->ReplacePosKeys(keys, 2, LINKEY);
    auto* interp = new NiTransformInterpolator(data);
    NiQuatTransform pose;
    pose.m_kRotate = NiQuaternion(1, 0, 0, 0);
    pose.m_fScale = 1;
    interp->SetPoseValue(pose);
    return interp;
}

}  // namespace

// Each row runs on its own blend, so no weight or priority carries over from the row before.
TEST(NiBlendInterpolator, NormalisedWeightsFollowPrioritiesEaseAndThreshold)
{
    struct Case {
        const char* what;
        // A share below this becomes 0 and the remaining shares are rescaled to add up to 1.
        float threshold;
        bool onlyHighest;
        // An initializer_list only refers to its array; brace-initialising the table directly
        // keeps those arrays alive as long as the table itself.
        std::initializer_list<EntrySpec> entries;
        std::vector<float> expected;
    };
    // Between priorities the ease factor decides, not the weight: weight 4 at ease 0.25 gets 0.25
    // and the lower priority the other 0.75. Within one priority shares follow the weights, so 1
    // and 3 give 0.25 and 0.75. With threshold 0.3, weights 2, 3 and 5 start as 0.2, 0.3 and 0.5;
    // the first is dropped and the rest become 3/8 and 5/8. When all weights are 0 the shares stay
    // 0 instead of being divided by a zero sum.
    const Case cases[] = {
        {"equal priorities", 0, false, {{1, 0, 1}, {3, 0, 1}}, {0.25f, 0.75f}},
        {"higher priority easing in", 0, false, {{2, 1, 0.5f}, {1, 0, 1}}, {0.5f, 0.5f}},
        {"higher priority at a quarter", 0, false, {{4, 1, 0.25f}, {1, 0, 1}}, {0.25f, 0.75f}},
        {"higher priority fully in", 0, false, {{1, 1, 1}, {9, 0, 1}}, {1, 0}},
        {"second entry higher", 0, false, {{9, 0, 1}, {1, 2, 1}}, {0, 1}},
        {"two priorities of three", 0, false, {{1, 2, 1}, {1, 2, 1}, {1, 1, 1}}, {0.5f, 0.5f, 0}},
        {"threshold drops and rescales", 0.3f, false, {{2, 0, 1}, {3, 0, 1}, {5, 0, 1}}, {0, 0.375f, 0.625f}},
        {"only the highest, first of equals", 0, true, {{4, 0, 1}, {4, 0, 1}, {2, 0, 1}}, {1, 0, 0}},
        {"only the highest of two", 0, true, {{1, 0, 1}, {3, 0, 1}}, {0, 1}},
        {"two below the threshold", 0.3f, false, {{1, 0, 1}, {9, 0, 1}}, {0, 1}},
        {"no weight at all", 0, false, {{0, 0, 1}, {0, 0, 1}}, {0, 0}},
        {"three without weight", 0, false, {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        // The table starts with two slots, so the rows with three entries also go through its
        // growth.
        NiBlendFloatInterpolator blend(false, c.threshold, 2);
        blend.SetOnlyUseHighestWeight(c.onlyHighest);
        const std::vector<float> weights = Normalised(blend, c.entries);
        // Stops before the loop below could index past the shorter list.
        ASSERT_EQ(weights.size(), c.expected.size()) << c.what;
        for (size_t i = 0; i < weights.size(); ++i)
            EXPECT_NEAR(weights[i], c.expected[i], 1e-6f) << c.what << " entry " << i;
    }
}

TEST(NiBlendInterpolator, EntriesPrioritiesAndTheSingleEntry)
{
    NiBlendFloatInterpolator blend(false, 0, 2);
    // These pointers keep the interpolators alive after RemoveEntry, so the address comparisons
    // below stay valid.
    NiPointer<NiFloatInterpolator> a = Constant(1), b = Constant(2), c = Constant(3);
    EXPECT_EQ(blend.AddEntry(a, 1, 1, 1), 0);
    EXPECT_EQ(blend.GetSingleIdx(), 0);
    EXPECT_EQ(blend.GetSingleInterpolator(), a.Get());
    EXPECT_EQ(blend.AddEntry(b, 1, 5, 1), 1);
    // The single index and pointer are set only while exactly one slot is occupied; the second
    // entry clears them.
    EXPECT_EQ(blend.GetSingleIdx(), NiBlendInterpolator::INVALID_INDEX);
    EXPECT_EQ(blend.GetSingleInterpolator(), nullptr);
    // Full: the table grows by two.
    EXPECT_EQ(blend.AddEntry(c, 1, 3, 1), 2);
    EXPECT_EQ(blend.GetArraySize(), 4);
    // The priorities are now 1, 5 and 3, so 5 is highest and 3 is next. Removing slot 1 takes away
    // the 5, which leaves 3 and 1.
    EXPECT_EQ(blend.GetHighPriority(), 5);
    EXPECT_EQ(blend.GetNextHighPriority(), 3);

    EXPECT_EQ(blend.RemoveEntry(1).Get(), b.Get());
    EXPECT_EQ(blend.GetHighPriority(), 3);
    EXPECT_EQ(blend.GetNextHighPriority(), 1);
    // The time is stored in slot 2 while another entry is still present. Once that entry goes,
    // slot 2 becomes the single one and its stored 7 has to become the single time.
    blend.SetTime(2, 7.0f);
    EXPECT_EQ(blend.RemoveEntry(0).Get(), a.Get());
    EXPECT_EQ(blend.GetInterpCount(), 1);
    // Removal does not move the other entries, so the survivor keeps index 2 and indices held by
    // callers stay valid.
    EXPECT_EQ(blend.GetSingleIdx(), 2);
    EXPECT_EQ(blend.GetSingleInterpolator(), c.Get());
    EXPECT_EQ(blend.GetSingleTime(), 7.0f);
    // Removing a free entry or one outside the table changes nothing.
    EXPECT_EQ(blend.RemoveEntry(0), nullptr);
    EXPECT_EQ(blend.RemoveEntry(200), nullptr);
    EXPECT_EQ(blend.GetInterpCount(), 1);
    EXPECT_EQ(blend.AddEntry(nullptr, 1, 0, 1), NiBlendInterpolator::INVALID_INDEX);
    EXPECT_EQ(blend.HighestWeightIndex(), 2);

    // A weight of 0 never counts as the highest, so two occupied slots can still give no index.
    NiBlendFloatInterpolator unweighted(false, 0, 2);
    unweighted.AddEntry(a, 0, 0, 1);
    unweighted.AddEntry(b, 0, 0, 1);
    unweighted.ComputeNormalizedWeights();
    EXPECT_EQ(unweighted.HighestWeightIndex(), NiBlendInterpolator::INVALID_INDEX);
}

TEST(NiBlendInterpolator, TheTableStopsAt254Entries)
{
    // Starting at 253, growth by two would reach 255, but the table is held to 254.
    NiBlendFloatInterpolator blend(false, 0, 253);
    NiPointer<NiFloatInterpolator> one = Constant(1);
    // The same interpolator fills every slot: duplicates are accepted and each takes a new index.
    for (int i = 0; i < 254; ++i)
        ASSERT_EQ(blend.AddEntry(one, 1, 0, 1), i);
    EXPECT_EQ(blend.GetArraySize(), NiBlendInterpolator::MAX_ENTRIES);
    EXPECT_EQ(blend.AddEntry(one, 1, 0, 1), NiBlendInterpolator::INVALID_INDEX);
    EXPECT_EQ(blend.GetInterpCount(), 254);

    // The growth step is static and shared by all blends, so it is saved here and put back at the
    // end; otherwise later tests could not grow their tables.
    const uint8_t growBy = NiBlendInterpolator::ms_ucArrayGrowBy;
    NiBlendInterpolator::ms_ucArrayGrowBy = 0;
    NiBlendFloatInterpolator fixed(false, 0, 1);
    // EXPECT rather than ASSERT, because an early return would skip restoring the growth step.
    EXPECT_EQ(fixed.AddEntry(one, 1, 0, 1), 0);
    EXPECT_EQ(fixed.AddEntry(one, 1, 0, 1), NiBlendInterpolator::INVALID_INDEX);
    NiBlendInterpolator::ms_ucArrayGrowBy = growBy;
}

TEST(NiBlendInterpolator, ValueBlendsAndFailingEntries)
{
    // A float of 2 and an entry that fails: the failing weight leaves the total.
    NiBlendFloatInterpolator floats(false, 0, 2);
    floats.AddEntry(Constant(2), 1, 0, 1);
    // An interpolator made without a value or data gives no value. Both shares are 0.5, so the
    // result is 0.5 * 2 / 0.5 = 2; without dividing by the remaining weight it would be 1.
    floats.AddEntry(new NiFloatInterpolator, 1, 0, 1);
    float f = 0;
    ASSERT_TRUE(floats.GetFloatValue(0, nullptr, f));
    EXPECT_EQ(f, 2);
    EXPECT_EQ(floats.GetLastTime(), 0);

    // q and -q mix to q.
    const NiQuaternion q = AboutZ(40);
    // Both quaternions stand for the same rotation, but summing them as they are gives 0.5q - 0.5q
    // = 0. The blend has to flip one sign first.
    NiBlendQuaternionInterpolator quats(false, 0, 2);
    quats.AddEntry(new NiQuaternionInterpolator(q), 1, 0, 1);
    quats.AddEntry(new NiQuaternionInterpolator(NiQuaternion(-q.w, -q.x, -q.y, -q.z)), 1, 0, 1);
    NiQuaternion mixed;
    ASSERT_TRUE(quats.GetQuaternionValue(0, nullptr, mixed));
    EXPECT_NEAR(mixed.w, q.w, 1e-6f);
    EXPECT_NEAR(mixed.z, q.z, 1e-6f);

    // Half true and half false is true.
    NiBlendBoolInterpolator bools(false, 0, 2);
    bools.AddEntry(new NiBoolInterpolator(uint8_t{1}), 1, 0, 1);
    bools.AddEntry(new NiBoolInterpolator(uint8_t{0}), 1, 0, 1);
    bool b = false;
    ASSERT_TRUE(bools.GetBoolValue(0, nullptr, b));
    EXPECT_TRUE(b);

    NiBlendPoint3Interpolator points(false, 0, 2);
    points.AddEntry(new NiPoint3Interpolator(NiPoint3(0, 0, 0)), 1, 0, 1);
    // Weights 1 and 3 give 0.25 * 0 + 0.75 * 4 = 3.
    points.AddEntry(new NiPoint3Interpolator(NiPoint3(4, 0, 0)), 3, 0, 1);
    NiPoint3 p;
    ASSERT_TRUE(points.GetPoint3Value(0, nullptr, p));
    EXPECT_FLOAT_EQ(p.x, 3);

    NiBlendTransformInterpolator transforms(false, 0, 2);
    // A new NiQuatTransform has no valid parts, so moved has only translation and scale and turned
    // has only a rotation. If the missing translation counted as 0, the blended x would be 1
    // instead of 2.
    NiQuatTransform moved, turned;
    moved.m_kTranslate = NiPoint3(2, 0, 0);
    moved.m_fScale = 2;
    turned.m_kRotate = AboutZ(90);
    transforms.AddEntry(new NiTransformInterpolator(moved), 1, 0, 1);
    transforms.AddEntry(new NiTransformInterpolator(turned), 1, 0, 1);
    NiQuatTransform out;
    ASSERT_TRUE(transforms.GetTransformValue(0, nullptr, out));
    // Parts an entry lacks take only the others' weight; the rotation is
    // the one entry that has it.
    EXPECT_FLOAT_EQ(out.m_kTranslate.x, 2);
    EXPECT_FLOAT_EQ(out.m_fScale, 2);
    EXPECT_NEAR(out.m_kRotate.z, AboutZ(90).z, 1e-6f);
}

TEST(NiBlendInterpolator, AnEntryThatIsNotPlaying)
{
    // Manager-controlled: the single entry's time is the single time, here
    // never set.
    NiBlendFloatInterpolator floats(true, 0, 2);
    floats.AddEntry(Constant(2), 1, 0, 1);
    // A value the blend cannot produce, so the check after the failed call shows that the output
    // was left alone.
    float f = 5;
    EXPECT_FALSE(floats.GetFloatValue(1, nullptr, f));
    EXPECT_EQ(f, 5);
    // The time passed to GetFloatValue does not make a manager-controlled entry play; giving its
    // slot a time does.
    floats.SetTime(0, 0.5f);
    EXPECT_TRUE(floats.GetFloatValue(1, nullptr, f));
    EXPECT_EQ(f, 2);

    NiBlendTransformInterpolator transforms(true, 0, 2);
    NiQuatTransform pose;
    pose.m_fScale = 1;
    transforms.AddEntry(new NiTransformInterpolator(pose), 1, 0, 1);
    NiQuatTransform out;
    // Unlike the float case, a failed transform blend does write its output: the scale of 3 must
    // be gone and every part invalid.
    out.m_fScale = 3;
    EXPECT_FALSE(transforms.GetTransformValue(1, nullptr, out));
    EXPECT_TRUE(out.IsInvalid());

    // The f checked below still holds the 2 from the earlier successful call, as an empty blend
    // must not touch it.
    NiBlendFloatInterpolator empty(false, 0, 2);
    EXPECT_FALSE(empty.GetFloatValue(1, nullptr, f));
    EXPECT_EQ(f, 2);
}

// Each result builds on the motion gathered by the calls before it, so the order of the times
// matters.
TEST(NiBlendAccumTransformInterpolator, RootMotionKeepsGoingAcrossLoops)
{
    NiBlendAccumTransformInterpolator accum(false, 0, 2);
    ASSERT_EQ(accum.AddEntry(StraightLine(), 1, 0, 1), 0);
    // A time smaller than the last one counts as a loop. From 0.5 to 0.2 the track runs 0.5 to its
    // end and 0.2 from its start, adding 0.7 to reach 1.2. From 0.9 to 0.1 it adds 0.1 + 0.1,
    // taking 1.9 to 2.1.
    const float times[] = {0.0f, 0.5f, 0.2f, 0.9f, 0.1f};
    const float expected[] = {0.0f, 0.5f, 1.2f, 1.9f, 2.1f};
    for (size_t i = 0; i < std::size(times); ++i) {
        NiQuatTransform out;
        ASSERT_TRUE(accum.GetTransformValue(times[i], nullptr, out)) << times[i];
        EXPECT_NEAR(out.m_kTranslate.x, expected[i], 1e-5f) << times[i];
        EXPECT_NEAR(out.m_fScale, 1, 1e-6f);
    }
    NiQuatTransform held;
    ASSERT_TRUE(accum.GetAccumulatedTransform(held));
    EXPECT_NEAR(held.m_kTranslate.x, 2.1f, 1e-5f);

    // A second entry takes over from where the first one stood: nothing jumps.
    ASSERT_EQ(accum.AddEntry(StraightLine(), 1, 0, 1), 1);
    accum.ComputeNormalizedWeights();
    NiQuatTransform out;
    // The first call after the change adds no motion, although the time moves from 0.1 to 0.2. The
    // next one moves both entries by 0.2, so the half shares together add 0.2 and x becomes 2.3.
    ASSERT_TRUE(accum.GetTransformValue(0.2f, nullptr, out));
    EXPECT_NEAR(out.m_kTranslate.x, 2.1f, 1e-5f);
    ASSERT_TRUE(accum.GetTransformValue(0.4f, nullptr, out));
    EXPECT_NEAR(out.m_kTranslate.x, 2.3f, 1e-5f);
}

TEST(NiBlendInterpolator, ClonesCopyEntriesUnlessManagerControlled)
{
    NiBlendFloatInterpolator blend(false, 0.1f, 2);
    blend.AddEntry(Constant(2), 1, 0, 1);
    NiPointer<NiObject> clone = NiObject::MakeClone(&blend);
    auto* copy = static_cast<NiBlendFloatInterpolator*>(clone.Get());
    EXPECT_TRUE(copy->IsEquivalent(&blend));
    ASSERT_NE(copy->GetSingleInterpolator(), nullptr);
    // The clone gets its own copy of the interpolator, and its single pointer must refer to that
    // copy, not to the source's.
    EXPECT_NE(copy->GetSingleInterpolator(), blend.GetSingleInterpolator());
    EXPECT_EQ(copy->GetSingleInterpolator(), copy->GetEntry(0)->m_spInterpolator.Get());

    NiBlendFloatInterpolator managed(true, 0, 2);
    managed.AddEntry(Constant(2), 1, 0, 1);
    NiPointer<NiObject> managedClone = NiObject::MakeClone(&managed);
    auto* managedCopy = static_cast<NiBlendFloatInterpolator*>(managedClone.Get());
    // A manager-controlled clone keeps the table size but starts with all slots free.
    EXPECT_EQ(managedCopy->GetArraySize(), 2);
    EXPECT_EQ(managedCopy->GetInterpCount(), 0);
    EXPECT_EQ(managedCopy->GetSingleInterpolator(), nullptr);
}

TEST(NiBlendInterpolators, SceneRecordsRoundTrip)
{
    ScopedAnimationModule module;
    const std::vector<uint8_t> bytes = BuildSceneText(ReadSceneFixture("blend_10_2_0_0.txt"));
    NiStream stream;
    ASSERT_TRUE(LoadBytes(stream, bytes)) << stream.GetErrorText();
    // Saving must give back the loaded bytes exactly. This runs before the value calls below,
    // which may change state that is saved.
    EXPECT_EQ(SaveToBytes(stream), bytes);
    // The casts below pick objects by their position in the fixture, so the count is checked
    // first.
    ASSERT_EQ(stream.GetTopObjectCount(), 7u);

    auto* floats = static_cast<NiBlendFloatInterpolator*>(stream.GetTopObjectAt(0));
    float f = 0;
    ASSERT_TRUE(floats->GetFloatValue(0, nullptr, f));
    // Shares of 0.25 and 0.75 over the values 2 and 6 give 5.
    EXPECT_FLOAT_EQ(f, 0.25f * 2 + 0.75f * 6);
    auto* transforms = static_cast<NiBlendTransformInterpolator*>(stream.GetTopObjectAt(1));
    EXPECT_EQ(transforms->GetHighPriority(), 5);
    NiQuatTransform out;
    ASSERT_TRUE(transforms->GetTransformValue(0, nullptr, out));
    EXPECT_TRUE(out.m_kTranslate.Equals(NiPoint3(1, 2, 3)));
    auto* managed = static_cast<NiBlendQuaternionInterpolator*>(stream.GetTopObjectAt(2));
    EXPECT_TRUE(managed->GetManagerControlled());
    EXPECT_EQ(managed->GetArraySize(), 2);
    EXPECT_EQ(managed->GetInterpCount(), 0);
    auto* accum = static_cast<NiBlendAccumTransformInterpolator*>(stream.GetTopObjectAt(6));
    NiQuatTransform held;
    // No blend has been evaluated here, so this transform can only come from the record.
    ASSERT_TRUE(accum->GetAccumulatedTransform(held));
    EXPECT_TRUE(held.m_kTranslate.Equals(NiPoint3(6, 2, 3)));

    NiStream again;
    ASSERT_TRUE(LoadBytes(again, SaveToBytes(stream)));
    for (uint32_t i = 0; i < stream.GetTopObjectCount(); ++i)
        EXPECT_TRUE(again.GetTopObjectAt(i)->IsEquivalent(stream.GetTopObjectAt(i))) << i;
    // Every proper prefix of the file, from no bytes to all but the last, must fail to load. Each
    // try uses a new stream so that nothing is left over from the one before.
    for (size_t n = 0; n < bytes.size(); ++n) {
        NiStream cut;
        ASSERT_FALSE(cut.LoadFromBuffer(bytes.data(), static_cast<uint32_t>(n))) << n;
    }
}

TEST(NiBlendInterpolators, ManagerControlledBlendsSaveNoEntries)
{
    ScopedAnimationModule module;
    NiPointer<NiBlendFloatInterpolator> blend = new NiBlendFloatInterpolator(true, 0.5f, 2);
    blend->AddEntry(Constant(2), 1, 0, 1);
    NiStream stream;
    stream.AddTopObject(blend);
    const std::vector<uint8_t> bytes = SaveToBytes(stream);
    NiStream loaded;
    ASSERT_TRUE(LoadBytes(loaded, bytes)) << loaded.GetErrorText();
    // Only the blend itself was written, its weights-changed bit as it stood.
    const std::vector<uint8_t> alone = BuildSceneText(
        "version 10.2.0.0\nuserversion 0\nobject B NiBlendFloatInterpolator\n u8 5 u8 2 f32 0.5 f32 #xff7fffff\n"
        "top B\n");
    // Comparing the whole file also shows that the entry's interpolator was not written as a
    // separate object.
    EXPECT_EQ(bytes, alone);
    auto* copy = static_cast<NiBlendFloatInterpolator*>(loaded.GetTopObjectAt(0));
    EXPECT_EQ(copy->GetArraySize(), 2);
    EXPECT_EQ(copy->GetInterpCount(), 0);
    EXPECT_EQ(copy->GetWeightThreshold(), 0.5f);
}

TEST(NiBlendInterpolators, OlderRecordsReadAndSaveAtThePresentVersion)
{
    ScopedAnimationModule module;
    for (const char* name : {"blend_10_1_0_108.txt", "blend_10_1_0_110.txt"}) {
        const std::vector<uint8_t> bytes = BuildSceneText(ReadSceneFixture(name));
        NiStream stream;
        ASSERT_TRUE(LoadBytes(stream, bytes)) << name << ": " << stream.GetErrorText();
        auto* transforms = static_cast<NiBlendTransformInterpolator*>(stream.GetTopObjectAt(0));
        EXPECT_EQ(transforms->GetInterpCount(), 1) << name;
        EXPECT_EQ(transforms->GetSingleIdx(), 0) << name;
        // With one entry there is no second priority, and INT8_MIN stands for none.
        EXPECT_EQ(transforms->GetNextHighPriority(), INT8_MIN) << name;
        NiQuatTransform out;
        ASSERT_TRUE(transforms->GetTransformValue(0, nullptr, out)) << name;
        EXPECT_TRUE(out.m_kTranslate.Equals(NiPoint3(1, 2, 3))) << name;

        const std::vector<uint8_t> saved = SaveToBytes(stream);
        NiStream again;
        ASSERT_TRUE(LoadBytes(again, saved)) << name << ": " << again.GetErrorText();
        // The first save is already at the present version and differs from the old input, so the
        // second save is compared with it and not with the original bytes.
        EXPECT_EQ(SaveToBytes(again), saved) << name;
        EXPECT_TRUE(again.GetTopObjectAt(0)->IsEquivalent(transforms)) << name;
    }
    const std::vector<uint8_t> old = BuildSceneText(ReadSceneFixture("blend_10_1_0_108.txt"));
    NiStream stream;
    ASSERT_TRUE(LoadBytes(stream, old));
    auto* managed = static_cast<NiBlendFloatInterpolator*>(stream.GetTopObjectAt(1));
    EXPECT_TRUE(managed->GetManagerControlled());
    EXPECT_TRUE(managed->GetOnlyUseHighestWeight());
    // This older record does carry entries for a manager-controlled blend, and loading keeps both.
    // They are lost only on the next save.
    EXPECT_EQ(managed->GetInterpCount(), 2);
    EXPECT_EQ(managed->GetHighPriority(), 0);
    EXPECT_EQ(managed->GetWeightThreshold(), 0.25f);
    // Saved at the present version, a manager-controlled blend keeps no entries.
    NiStream again;
    ASSERT_TRUE(LoadBytes(again, SaveToBytes(stream)));
    EXPECT_EQ(static_cast<NiBlendFloatInterpolator*>(again.GetTopObjectAt(1))->GetInterpCount(), 0);
}

TEST(NiBlendInterpolators, LoadedCountsComeFromTheEntries)
{
    ScopedAnimationModule module;
    const std::string head = "version 10.2.0.0\nuserversion 0\n";
    const std::string invalid = " f32 #xff7fffff f32 #xff7fffff f32 #xff7fffff f32 #xff7fffff\n";
    // The file claims two entries and a single link to an object no entry
    // holds; one entry is occupied.
    const std::string lying = head + "object B NiBlendFloatInterpolator\n u8 0 u8 2 f32 0\n u8 2 u8 255 u8 0 u8 128\n" +
                              invalid + " link A f32 1 f32 1 u8 0 f32 1\n link -1 f32 0 f32 0 u8 0 f32 0\n link C\n" +
                              " f32 0\nobject A NiFloatInterpolator\n f32 2 link -1\n"
                              "object C NiFloatInterpolator\n f32 3 link -1\ntop B C\n";
    NiStream stream;
    ASSERT_TRUE(LoadBytes(stream, BuildSceneText(lying))) << stream.GetErrorText();
    auto* blend = static_cast<NiBlendFloatInterpolator*>(stream.GetTopObjectAt(0));
    // The count and the single entry are worked out from the occupied slots. Only slot 0 has a
    // link, so the claimed count of 2 and the link to C are both ignored.
    EXPECT_EQ(blend->GetInterpCount(), 1);
    EXPECT_EQ(blend->GetSingleIdx(), 0);
    EXPECT_EQ(blend->GetSingleInterpolator(), blend->GetEntry(0)->m_spInterpolator.Get());
    float f = 0;
    ASSERT_TRUE(blend->GetFloatValue(0, nullptr, f));
    // 2 is A's value; a result of 3 would mean the recorded single link to C had been followed.
    EXPECT_EQ(f, 2);

    // Each text must be refused as a whole. 255 is one more than the table can hold, evaluating a
    // blend that reaches itself would never end, and key data is not an interpolator.
    const std::string bad[] = {
        // 255 entries
        head + "object B NiBlendFloatInterpolator\n u8 1 u8 255 f32 0 f32 0\ntop B\n",
        // 255 entries in a wide older field
        "version 10.1.0.108\nuserversion 0\nobject B NiBlendFloatInterpolator\n u32 0 u16 511 u16 0\n"
        " u8 0 f32 0 u8 0 u16 0 u16 255 link -1 f32 0 u32 0 u32 0 f32 0\ntop B\n",
        // a blend holding itself, and two holding each other
        head + "object B NiBlendFloatInterpolator\n u8 0 u8 1 f32 0\n u8 1 u8 0 u8 0 u8 128\n" + invalid +
            " link B f32 1 f32 1 u8 0 f32 1\n link -1 f32 0\ntop B\n",
        head + "object B NiBlendFloatInterpolator\n u8 0 u8 1 f32 0\n u8 1 u8 0 u8 0 u8 128\n" + invalid +
            " link C f32 1 f32 1 u8 0 f32 1\n link -1 f32 0\n"
            "object C NiBlendFloatInterpolator\n u8 0 u8 1 f32 0\n u8 1 u8 0 u8 0 u8 128\n" + invalid +
            " link B f32 1 f32 1 u8 0 f32 1\n link -1 f32 0\ntop B\n",
        // an entry linking key data
        head + "object B NiBlendFloatInterpolator\n u8 0 u8 1 f32 0\n u8 1 u8 0 u8 0 u8 128\n" + invalid +
            " link D f32 1 f32 1 u8 0 f32 1\n link -1 f32 0\nobject D NiFloatData\n u32 0\ntop B\n",
    };
    for (const std::string& text : bad) {
        NiStream damaged;
        EXPECT_FALSE(LoadBytes(damaged, BuildSceneText(text))) << text;
    }
}
