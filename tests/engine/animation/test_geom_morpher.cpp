// The geometry morpher: the weighted sum at draw time, the skip threshold,
// pending updates, short morph targets, names, clones and the stream forms.
#include <gtest/gtest.h>

#include "AnimTestSupport.h"
#include "NiGeomMorpherController.h"
#include "NiGeometryData.h"
#include "NiNode.h"
#include "NiTriShape.h"

namespace {

// The morpher fixture loaded: a triangle, a relative base (0,0,0), (1,0,0),
// (0,1,0) and the offset target "Smile" of (0,0,2) at every vertex.
struct MorphScene {
    // Declared before the stream, so it is constructed first and destroyed after the stream and
    // the objects it holds.
    ScopedAnimationModule module;
    NiStream stream;
    // This pointer and the next one own nothing; they point at objects the stream loaded and are
    // good for as long as the scene lives.
    NiGeometry* face = nullptr;
    NiGeomMorpherController* morph = nullptr;

    MorphScene()
    {
        // A fatal gtest assertion contains a return statement that a constructor does not allow,
        // so this one only records the failure.
        EXPECT_TRUE(LoadBytes(stream, BuildSceneText(ReadSceneFixture("morpher_10_2_0_0.txt"))))
            << stream.GetErrorText();
        face = static_cast<NiGeometry*>(stream.GetTopObjectAt(0));
        morph = static_cast<NiGeomMorpherController*>(face->GetControllers());
    }
    // The geometry's own vertex array, which the morph overwrites, so a read after Morph sees the
    // result.
    NiPoint3* Vertices() const { return face->GetModelData()->GetVertices(); }
    // Replaces both tracks with constants, so the weights no longer depend on the time passed to
    // Morph.
    void SetWeights(float w0, float w1)
    {
        morph->SetInterpolatorAt(new NiFloatInterpolator(w0), 0);
        morph->SetInterpolatorAt(new NiFloatInterpolator(w1), 1);
    }
    // One update and one draw at the time.
    void Morph(float time)
    {
        // Update only marks the morph as pending, and the vertices change in OnPreDisplay. Either
        // call alone would leave the old shape.
        morph->Update(time);
        morph->OnPreDisplay();
    }
    // Compares exactly and walks the expected list, which must not be longer than the vertex
    // array.
    void ExpectVertices(std::initializer_list<NiPoint3> expected) const
    {
        uint32_t k = 0;
        for (const NiPoint3& p : expected) {
            EXPECT_EQ(Vertices()[k].x, p.x) << k;
            EXPECT_EQ(Vertices()[k].y, p.y) << k;
            EXPECT_EQ(Vertices()[k].z, p.z) << k;
            ++k;
        }
    }
};

}  // namespace

TEST(NiGeomMorpherController, WeightedSumsAtDrawTime)
{
    MorphScene scene;
    ASSERT_NE(scene.morph, nullptr);
    NiMorphData* data = scene.morph->GetMorphData();

    // Relative targets: the base counts fully whatever its track says.
    scene.SetWeights(7.0f, 0.5f);
    scene.Morph(0.0f);
    // The weight 7 on the base is ignored and 1 is used, so x and y stay as they are, and z
    // becomes 0.5 * 2 = 1.
    scene.ExpectVertices({NiPoint3(0, 0, 1), NiPoint3(1, 0, 1), NiPoint3(0, 1, 1)});
    // The weights really used are stored with the targets: 1 for the base, not the 7 of its track.
    EXPECT_EQ(data->GetTarget(0).m_fLegacyWeight, 1.0f);
    EXPECT_EQ(data->GetTarget(1).m_fLegacyWeight, 0.5f);
    EXPECT_TRUE(scene.face->GetModelData()->GetDirtyFlags() & NiGeometryData::VERTEX_MASK);

    struct Case {
        float w0, w1;
        NiPoint3 second;  // the vertex at (1, 0, 0) in the base
    };
    // At the second vertex the first case gives x = 0.3 * 1 and z = 0.7 * 2. In the second case
    // 0.0005 is under the threshold, so even the base drops out and x is 0, while -0.002 counts by
    // its size and gives z = -0.004.
    const Case cases[] = {
        {0.3f, 0.7f, NiPoint3(0.3f * 1.0f, 0.0f, 0.7f * 2.0f)},
        // Within 0.001 of zero adds nothing; just past it adds.
        {0.0005f, -0.002f, NiPoint3(0.0f, 0.0f, -0.002f * 2.0f)},
    };
    // From here on target 0 is weighted by its track like the other target.
    data->SetRelativeTargets(false);
    // Distinct times within the loop [0, 1], so each update goes through.
    float time = 0.25f;
    for (const Case& c : cases) {
        scene.SetWeights(c.w0, c.w1);
        scene.Morph(time);
        time += 0.25f;
        // The expected values are the same float products that the morph computes, so exact
        // equality holds.
        EXPECT_EQ(scene.Vertices()[1].x, c.second.x) << c.w0;
        EXPECT_EQ(scene.Vertices()[1].y, c.second.y) << c.w0;
        EXPECT_EQ(scene.Vertices()[1].z, c.second.z) << c.w0;
    }
}

TEST(NiGeomMorpherController, UpdatesOnlyMarkPendingAndTheSameTimeMorphsOnce)
{
    MorphScene scene;
    scene.SetWeights(1.0f, 1.0f);
    scene.Morph(0.5f);
    EXPECT_FALSE(scene.morph->IsPending());
    scene.morph->Update(0.5f);
    // Time 0.5 was already morphed and drawn, so asking for it again leaves nothing to do at the
    // next draw.
    EXPECT_FALSE(scene.morph->IsPending()) << "the same time again";
    scene.morph->Update(0.75f);
    EXPECT_TRUE(scene.morph->IsPending());
    scene.morph->OnPreDisplay();

    // This setting overrides the skip for a repeated time.
    scene.morph->SetAlwaysUpdate(true);
    scene.morph->Update(0.75f);
    EXPECT_TRUE(scene.morph->IsPending());

    // A manager-controlled morpher is marked every time, asked at no time.
    scene.morph->OnPreDisplay();
    // Switched off again so that only the manager's control can cause the mark checked below.
    scene.morph->SetAlwaysUpdate(false);
    scene.morph->SetManagerControlled(true);
    scene.morph->Update(0.75f);
    EXPECT_TRUE(scene.morph->IsPending());
    // Under a manager the update passes on no time of its own, so the last scaled time is the
    // unset marker.
    EXPECT_EQ(scene.morph->GetLastScaledTime(), -FLT_MAX);
}

TEST(NiGeomMorpherController, TargetsShorterThanTheGeometryLeaveItAlone)
{
    MorphScene scene;
    NiPointer<NiMorphData> shorter = new NiMorphData;
    // Two targets of two vertices each, against a triangle of three; using them would read past
    // the end of the targets.
    shorter->SetTargets(2, 2);
    // A value far from the triangle, so that even a partial write would show.
    shorter->TargetAt(0).m_pkVerts[0] = NiPoint3(9, 9, 9);
    scene.morph->SetMorphData(shorter, false);
    scene.SetWeights(1.0f, 1.0f);
    // Clears the marks left from loading, so the flag checked below can come only from this draw.
    scene.face->GetModelData()->ClearRevisionID();
    scene.Morph(0.0f);
    scene.ExpectVertices({NiPoint3(0, 0, 0), NiPoint3(1, 0, 0), NiPoint3(0, 1, 0)});
    EXPECT_FALSE(scene.face->GetModelData()->GetDirtyFlags() & NiGeometryData::VERTEX_MASK);
    // The draw clears the mark even though it wrote nothing, so the unusable targets are not tried
    // again on each frame.
    EXPECT_FALSE(scene.morph->IsPending());
}

TEST(NiGeomMorpherController, InterpolatorsByNameBoundAndTarget)
{
    MorphScene scene;
    NiGeomMorpherController* morph = scene.morph;
    EXPECT_EQ(morph->InterpolatorCount(), 2u);
    EXPECT_EQ(morph->InterpolatorIndex("Smile"), 1u);
    // Names must match in case too; an unknown name and a null one both give NO_INDEX.
    EXPECT_EQ(morph->InterpolatorIndex("smile"), NiInterpController::NO_INDEX);
    EXPECT_EQ(morph->InterpolatorIndex(nullptr), NiInterpController::NO_INDEX);
    EXPECT_STREQ(morph->InterpolatorId(0), "Base");
    // Index 2 is one past the last target, and asking for it gives null.
    EXPECT_EQ(morph->InterpolatorId(2), nullptr);
    EXPECT_EQ(morph->InterpolatorAt(2), nullptr);

    // The key-time range covers both tracks; the pose holds the weight.
    morph->RefreshKeyTimes();
    EXPECT_EQ(morph->GetBeginKeyTime(), 0.0f);
    EXPECT_EQ(morph->GetEndKeyTime(), 1.0f);
    // The pose is taken from the weight stored with the target, not from the track at that index.
    morph->GetMorphData()->TargetAt(1).m_fLegacyWeight = 0.25f;
    float pose = 0.0f;
    ASSERT_TRUE(morph->MakePoseInterpolator(1)->GetFloatValue(0.0f, nullptr, pose));
    EXPECT_EQ(pose, 0.25f);
    NiPointer<NiInterpolator> floats = new NiFloatInterpolator(1.0f);
    NiPointer<NiInterpolator> bools = new NiBoolInterpolator(static_cast<uint8_t>(1));
    EXPECT_TRUE(morph->AcceptsInterpolator(floats, 0));
    // Weights are floats, so an interpolator that yields bools is refused.
    EXPECT_FALSE(morph->AcceptsInterpolator(bools, 0));

    // A node is no target: the morpher leaves its chain.
    NiPointer<NiNode> node = new NiNode;
    // Holds a reference across the calls below: attaching to the node takes the morpher off the
    // geometry's chain, and that could release the last owner.
    NiPointer<NiGeomMorpherController> keep(morph);
    morph->AttachToTarget(node);
    EXPECT_EQ(morph->GetTarget(), nullptr);
    EXPECT_EQ(scene.face->GetControllers(), nullptr);
    EXPECT_EQ(node->GetControllers(), nullptr);

    // Attaching to the geometry gives its data the targets' bound.
    scene.face->GetModelData()->SetBound(NiBound());
    morph->AttachToTarget(scene.face);
    EXPECT_EQ(scene.face->GetModelData()->GetBound().m_fRadius, 1.41421354f);
}

TEST(NiGeomMorpherController, CloneSharesTheDataAndCopiesTheTracks)
{
    MorphScene scene;
    NiPointer<NiGeometry> copy = static_cast<NiGeometry*>(NiObject::MakeClone(scene.face));
    auto* copied = static_cast<NiGeomMorpherController*>(copy->GetControllers());
    ASSERT_NE(copied, nullptr);
    // The clone drives its own geometry, not the one it was copied from.
    EXPECT_EQ(copied->GetTarget(), copy.Get());
    EXPECT_EQ(copied->GetMorphData(), scene.morph->GetMorphData());
    // The tracks are separate objects, so replacing one on the clone leaves the source alone,
    // while the large vertex data exists only once.
    EXPECT_NE(copied->InterpolatorAt(1), scene.morph->InterpolatorAt(1));
    EXPECT_TRUE(copied->IsEquivalent(scene.morph));
    // Equivalence covers the tracks as well, so a missing one is noticed although the morph data
    // is shared.
    copied->SetInterpolatorAt(nullptr, 1);
    EXPECT_FALSE(copied->IsEquivalent(scene.morph));
}

TEST(NiGeomMorpherController, OlderFilesKeepFlagsAndWeightKeysElsewhere)
{
    ScopedAnimationModule module;
    const std::string text = ReadSceneFixture("morpher_10_0_1_0.txt");
    {
        NiStream stream;
        ASSERT_TRUE(LoadBytes(stream, BuildSceneText(text))) << stream.GetErrorText();
        auto* morph = static_cast<NiGeomMorpherController*>(stream.GetTopObjectAt(0));
        EXPECT_EQ(morph->GetMorphFlags(), NiGeomMorpherController::UPDATE_NORMALS);
        EXPECT_TRUE(morph->GetAlwaysUpdate());
        NiMorphData* data = morph->GetMorphData();
        ASSERT_NE(data, nullptr);
        // In this form the tracks are stored with the morph targets, and the controller uses the
        // same objects instead of copies.
        EXPECT_EQ(morph->InterpolatorAt(0), data->GetTarget(0).m_spInterp.Get());
        // A target without keys gets no interpolator, so callers have to expect null in a slot
        // below the count.
        EXPECT_EQ(morph->InterpolatorAt(1), nullptr);
        float begin = 0.0f, end = 0.0f;
        morph->InterpolatorAt(0)->GetKeyTimeRange(begin, end);
        EXPECT_EQ(end, 1.0f) << "10.0.1.0 tracks are not stretched";
    }
    // Up to 4.1.0.12 every track is stretched over the controller's range.
    // (No memory-group indices in those files.)
    const std::string old = "version 4.1.0.12\n"
                            "object Morph NiGeomMorpherController\n"
                            " link -1  u16 0x000C  f32 1  f32 0  f32 0  f32 4  link -1  link M  u8 0\n"
                            "object M NiMorphData\n"
                            " u32 1 u32 1 u8 0  u32 2 u32 1 f32 1 f32 0 f32 2 f32 1  point3 1 2 3\n"
                            "top Morph\n";
    NiStream stream;
    ASSERT_TRUE(LoadBytes(stream, BuildSceneText(old))) << stream.GetErrorText();
    auto* morph = static_cast<NiGeomMorpherController*>(stream.GetTopObjectAt(0));
    float begin = 0.0f, end = 0.0f;
    morph->InterpolatorAt(0)->GetKeyTimeRange(begin, end);
    EXPECT_EQ(begin, 0.0f);
    // The controller runs from 0 to 4 and no number in the key record is above 2, so an end of 4
    // can come only from the stretching.
    EXPECT_EQ(end, 4.0f);
}

TEST(NiGeomMorpherController, DamagedRecordsFail)
{
    ScopedAnimationModule module;
    const std::string text = ReadSceneFixture("morpher_10_2_0_0.txt");
    // Each pair swaps one piece of the fixture's text. The last keeps two targets but claims
    // 0x10000000 vertices in each; at 12 bytes a vertex that is 3 GiB a target, so the count has
    // to be refused before memory is set aside for it.
    const std::pair<std::string, std::string> damages[] = {
        {"link M  u8 0", "link W0  u8 0"},              // morph data that is an interpolator
        {"link W0  link W1", "link M  link W1"},        // an interpolator that is morph data
        {"u32 2  link W0", "u32 0x40000000  link W0"},  // more links than the file holds
        {"u32 2 u32 3 u8 1", "u32 2 u32 0x10000000 u8 1"},
    };
    for (const auto& [from, to] : damages) {
        std::string damaged = text;
        // If the fixture's spacing changes, the search fails here with the missing piece named,
        // instead of throwing in the replace below.
        ASSERT_NE(damaged.find(from), std::string::npos) << from;
        damaged.replace(damaged.find(from), from.size(), to);
        NiStream stream;
        EXPECT_FALSE(LoadBytes(stream, BuildSceneText(damaged))) << to;
        EXPECT_EQ(stream.GetTopObjectCount(), 0u);
    }
}
