// Controller sequences: scaled time, the fade and deactivation states, the
// morph-key mapping, binding to a manager's subtree and the per-update
// writes into the blend interpolators.
#include <gtest/gtest.h>

#include <cfloat>

#include "AnimTestSupport.h"
#include "CloningContext.h"
#include "NiMultiTargetTransformController.h"
#include "NiPropertyControllers.h"
#include "NiRenderProperties.h"
#include "SequenceRig.h"

namespace {

using Seam = NiControllerSequenceTestSeam;

// Builds key data from pairs of time and text in the order given. Callers list the keys by rising
// time, and a text may be null.
NiPointer<NiTextKeyExtraData> Keys(std::initializer_list<std::pair<float, const char*>> keys)
{
    std::vector<NiTextKey> list;
    for (const auto& [time, text] : keys)
        list.emplace_back(time, text);
    NiPointer<NiTextKeyExtraData> data = new NiTextKeyExtraData;
    data->SetKeys(list.data(), static_cast<uint32_t>(list.size()));
    return data;
}

TEST(NiControllerSequence, ScaledTimeLoopsClampsAndRemembers)
{
    struct Case {
        uint32_t cycle;
        float begin, end, time, expected;
    };
    // Looping over [0, 2] takes 2.5 to 0.5 and -0.5 to 1.5, while the end time 2.0 stays 2.0 and
    // does not wrap to 0. Clamping holds the nearer end. A cycle of zero length, [1, 1], gives its
    // begin time whatever the input.
    const Case cases[] = {
        {NiTimeController::LOOP, 0, 2, 0.5f, 0.5f},  {NiTimeController::LOOP, 0, 2, 2.0f, 2.0f},
        {NiTimeController::LOOP, 0, 2, 2.5f, 0.5f},  {NiTimeController::LOOP, 0, 2, -0.5f, 1.5f},
        {NiTimeController::CLAMP, 0, 2, 3.0f, 2.0f}, {NiTimeController::CLAMP, 0, 2, -1.0f, 0.0f},
        {NiTimeController::LOOP, 1, 1, 7.0f, 1.0f},
    };
    for (const Case& c : cases) {
        NiPointer<NiControllerSequence> s = new NiControllerSequence;
        s->SetCycleType(c.cycle);
        s->SetKeyTimes(c.begin, c.end);
        // With false as the second argument the call only computes: the three remembered times
        // keep -FLT_MAX, the value that stands for no update so far.
        EXPECT_FLOAT_EQ(s->ComputeScaledTime(c.time, false), c.expected) << c.cycle << " at " << c.time;
        EXPECT_EQ(s->GetLastTime(), -FLT_MAX);
        EXPECT_EQ(s->GetWeightedLastTime(), -FLT_MAX);
        EXPECT_EQ(s->GetLastScaledTime(), -FLT_MAX);
    }

    // A frequency change applies from the last remembered time on.
    NiPointer<NiControllerSequence> s = new NiControllerSequence;
    s->SetKeyTimes(0, 10);
    EXPECT_FLOAT_EQ(s->ComputeScaledTime(1.0f, true), 1.0f);
    s->SetFrequency(2.0f);
    // The weighted time grows by the step times the new frequency, 1 + (2 - 1) * 2 = 3.
    // Multiplying the whole time, 2 * 2 = 4, would make the animation jump when the frequency
    // changes.
    EXPECT_FLOAT_EQ(s->ComputeScaledTime(2.0f, true), 3.0f);
    EXPECT_FLOAT_EQ(s->GetWeightedLastTime(), 3.0f);
    EXPECT_FLOAT_EQ(s->GetLastTime(), 2.0f);
}

TEST(NiControllerSequence, MorphMappingFollowsMatchingKeys)
{
    NiPointer<NiControllerSequence> other = new NiControllerSequence;
    other->SetKeyTimes(0, 2);
    // The "start" key sits between the markers to show that only "morph:" texts bound a segment.
    other->SetTextKeys(Keys({{0.0f, "morph:a"}, {0.5f, "start"}, {1.0f, "morph:b"}}));
    NiPointer<NiControllerSequence> self = new NiControllerSequence;
    self->SetKeyTimes(0, 2);
    self->SetTextKeys(Keys({{0.5f, "morph:a"}, {1.5f, "morph:b"}}));
    // Time 0.5 is halfway from morph:a at 0 to morph:b at 1 in the other sequence. The same pair
    // runs from 0.5 to 1.5 here, and halfway is 1.0.
    EXPECT_FLOAT_EQ(self->MapMorphTime(other, 0.5f), 1.0f);
    // After the last marker: towards the next cycle's first one.
    EXPECT_FLOAT_EQ(self->MapMorphTime(other, 1.5f), 2.0f);

    // Without "morph:" keys, or over a segment of zero length, the begin key
    // time of this sequence.
    NiPointer<NiControllerSequence> plain = new NiControllerSequence;
    plain->SetKeyTimes(0, 2);
    plain->SetTextKeys(Keys({{0.5f, "start"}, {1.0f, nullptr}}));
    // A begin time other than 0 tells the fallback apart from a mapped time that happens to be 0.
    self->SetKeyTimes(0.25f, 2);
    EXPECT_FLOAT_EQ(self->MapMorphTime(plain, 0.5f), 0.25f);
    EXPECT_FLOAT_EQ(plain->MapMorphTime(self, 0.5f), 0.0f);
    NiPointer<NiControllerSequence> flat = new NiControllerSequence;
    flat->SetKeyTimes(0, 0);
    flat->SetTextKeys(Keys({{0.0f, "morph:a"}}));
    // The only marker follows itself after a cycle of length 0, so the segment has no length to
    // divide by.
    EXPECT_FLOAT_EQ(self->MapMorphTime(flat, 0.0f), 0.25f);
}

TEST(NiControllerSequence, BindingPutsTransformTagsIntoOneMultiTargetControllerAfterTheManager)
{
    ScopedAnimationModule module;
    SequenceRig rig({"Arm", "Leg"});
    NiPointer<NiControllerSequence> walk = rig.AddSequence("walk", {"Arm", "Leg"}, 1.0f);

    // The manager heads the root's chain and the multi-target controller follows it. The order
    // counts because the manager writes the blend entries that the controller then reads.
    ASSERT_EQ(rig.root->GetControllers(), rig.manager);
    auto* multi = static_cast<NiMultiTargetTransformController*>(rig.manager->GetNext());
    ASSERT_TRUE(NiObject::IsExactKind(&NiMultiTargetTransformController::ms_RTTI, multi));
    EXPECT_EQ(multi->GetNext(), nullptr);
    EXPECT_EQ(multi->GetTarget(), rig.root);
    EXPECT_TRUE(multi->IsManagerControlled());
    // One slot for each bone, in matching order: slot n drives the target at n and holds the blend
    // interpolator for it.
    ASSERT_EQ(multi->InterpolatorCount(), 2u);
    EXPECT_EQ(multi->GetTargetAt(0), rig.bones[0]);
    EXPECT_EQ(multi->GetTargetAt(1), rig.bones[1]);
    for (NiNode* bone : rig.bones)
        EXPECT_EQ(bone->GetControllers(), nullptr) << "own transform controller left in the chain";

    // Items in the blend interpolators' creation order.
    ASSERT_EQ(walk->GetItemCount(), 2u);
    EXPECT_STREQ(walk->GetIdTagAt(0).ObjectName(), "Arm");
    EXPECT_EQ(walk->GetItemAt(0).m_pkBlendInterp, multi->InterpolatorAt(0));
    EXPECT_EQ(walk->GetItemAt(1).m_pkBlendInterp, multi->InterpolatorAt(1));
    EXPECT_EQ(walk->GetItemAt(1).m_spController, multi);
    EXPECT_TRUE(walk->GetItemAt(1).m_pkBlendInterp->GetManagerControlled());
    EXPECT_EQ(Seam::BlendIndex(*walk, 1), NiBlendInterpolator::INVALID_INDEX) << "binding adds no entries";
    // The driven objects stay selected for updates.
    for (NiNode* bone : rig.bones)
        EXPECT_NE(bone->GetFlags() & NiAVObject::SELECTIVE_UPDATE, 0) << bone->NameText();

    // A second sequence finds the controller by its class; an object that is
    // not in the scene leaves its item unbound, sorted first.
    NiPointer<NiControllerSequence> run = rig.AddSequence("run", {"Leg", "Nobody"}, 3.0f);
    EXPECT_EQ(rig.manager->GetNext(), multi);
    // The chain still holds just the manager and one multi-target controller, and "Leg" reuses its
    // slot, so the two sequences meet in the same blend interpolator.
    EXPECT_EQ(NiTimeController::ChainLength(rig.root->GetControllers()), 2u);
    EXPECT_EQ(multi->InterpolatorCount(), 2u);
    EXPECT_STREQ(run->GetIdTagAt(0).ObjectName(), "Nobody");
    EXPECT_EQ(run->GetItemAt(0).m_pkBlendInterp, nullptr);
    // The unbound "Nobody" takes item 0, which moves "Leg" to item 1; it shares slot 1 with the
    // first sequence.
    EXPECT_EQ(run->GetItemAt(1).m_pkBlendInterp, multi->InterpolatorAt(1));
    EXPECT_EQ(rig.manager->GetSequenceByName("run"), run);
    EXPECT_STREQ(run->GetAccumRootName(), "Root");
}

TEST(NiControllerSequence, BindingInstallsBlendInterpolatorsInNamedControllers)
{
    ScopedAnimationModule module;
    SequenceRig rig({"Arm"});
    NiNode* arm = rig.bones[0];
    NiPointer<NiMaterialProperty> material = new NiMaterialProperty;
    arm->AttachProperty(material);
    NiPointer<NiMaterialColorController> ambient = new NiMaterialColorController;
    // The id taken below tells this controller from others of its class on the same property, so
    // the colour is chosen before the id is read.
    ambient->SetColorWord(NiMaterialColorController::AMBIENT);
    ambient->AttachToTarget(material);
    NiPointer<NiAlphaController> alpha = new NiAlphaController;
    alpha->AttachToTarget(material);

    NiPointer<NiControllerSequence> s = new NiControllerSequence;
    // The palette has to exist before the tags are made, since each SequenceTag call below is
    // given it.
    s->SetStringPalette(new NiStringPalette);
    NiStringPalette* p = s->GetStringPalette();
    s->SetGrowStep(2);
    const char* ambId = ambient->ControllerId();
    ASSERT_NE(ambId, nullptr);
    s->AddItem(new NiPoint3Interpolator, SequenceTag(p, "Arm", "NiMaterialColorController", "NiMaterialProperty", ambId));
    // An absent controller id matches only a controller without one.
    s->AddItem(new NiPoint3Interpolator, SequenceTag(p, "Arm", "NiMaterialColorController", "NiMaterialProperty"));
    s->AddItem(new NiFloatInterpolator, SequenceTag(p, "Arm", "NiAlphaController", "NiMaterialProperty"));
    rig.manager->AdoptSequence(s);
    ASSERT_TRUE(s->BindToScene(rig.root));

    // Binding reorders the items, so they are recognised by controller class and not by the order
    // in which they were added.
    uint32_t bound = 0;
    for (uint32_t i = 0; i < s->GetItemCount(); ++i) {
        const auto& item = s->GetItemAt(i);
        if (!item.m_pkBlendInterp)
            continue;
        ++bound;
        const char* type = s->GetIdTagAt(i).CtlrType();
        // Every tag above names a controller class, so the type is not null here; a std::string
        // must not be built from a null pointer.
        NiInterpController* expected = std::string(type) == "NiAlphaController"
                                           ? static_cast<NiInterpController*>(alpha)
                                           : static_cast<NiInterpController*>(ambient);
        EXPECT_EQ(item.m_spController, expected) << type;
        EXPECT_EQ(expected->InterpolatorAt(0), item.m_pkBlendInterp);
        EXPECT_TRUE(expected->IsManagerControlled());
        EXPECT_TRUE(item.m_pkBlendInterp->GetManagerControlled());
    }
    // Exactly two of the three items bind. Without this count the loop would also pass if it had
    // skipped them all.
    EXPECT_EQ(bound, 2u);
    EXPECT_EQ(s->GetIdTagAt(0).CtlrId(), nullptr) << "the unmatched item sorts first";
}

// Two sequences on one bone's blend: the first fades in against the second.
struct FadeRig {
    // Members are initialised in the order they are declared, and that order is needed: the rig
    // comes first, then the sequences bound to it, then the blend interpolator read from an item
    // of the first one.
    SequenceRig rig{"Arm"};
    NiPointer<NiControllerSequence> a = rig.AddSequence("a", {"Arm"}, 0.0f);
    NiPointer<NiControllerSequence> b = rig.AddSequence("b", {"Arm"}, 2.0f);
    // Both sequences drive "Arm", so this one interpolator serves them both. The poses at x = 0
    // and x = 2 make the mix easy to read from the result.
    NiBlendInterpolator* blend = a->GetItemAt(0).m_pkBlendInterp;

    // Binding adds no blend entries, so they are added here for both sequences; EntryOf depends on
    // them.
    FadeRig()
    {
        Seam::AddEntries(*a, 0);
        Seam::AddEntries(*b, 0);
    }
    // Looks the entry up through the sequence's current index on each call. Use it only while the
    // sequence has an entry: it dereferences the result, and deactivation takes the entry away.
    const NiBlendInterpolator::BlendEntry& EntryOf(NiControllerSequence& s)
    {
        return *blend->GetEntry(Seam::BlendIndex(s, 0));
    }
};

TEST(NiControllerSequence, FadesEaseInAndOut)
{
    ScopedAnimationModule module;
    FadeRig f;
    ASSERT_NE(f.blend, nullptr);
    ASSERT_EQ(f.blend, f.b->GetItemAt(0).m_pkBlendInterp);
    // The first sequence fades in over 0.5 seconds while the second already plays at full
    // strength.
    Seam::Arm(*f.a, NiControllerSequence::SEQ_FADING_IN, 0.5f);
    Seam::Arm(*f.b, NiControllerSequence::SEQ_PLAYING);
    const float times[] = {10.0f, 10.25f, 10.5f};
    const float eases[] = {0.0f, 0.5f, 1.0f};
    for (int i = 0; i < 3; ++i) {
        // The first update fixes the start of the fade and an offset of -10, so the sequence
        // begins at its own time 0. At 10.25 the ease is 0.25 / 0.5 = 0.5, and at 10.5 it reaches
        // 1 and the state changes to playing.
        f.rig.manager->Update(times[i]);
        EXPECT_FLOAT_EQ(f.EntryOf(*f.a).m_fEaseFactor, eases[i]) << times[i];
        EXPECT_FLOAT_EQ(f.EntryOf(*f.a).m_fUpdateTime, times[i] - 10.0f);
    }
    EXPECT_EQ(f.a->GetState(), NiControllerSequence::SEQ_PLAYING);
    EXPECT_FLOAT_EQ(f.a->GetOffset(), -10.0f);

    // Equal priorities and weights blend half and half.
    NiMultiTargetTransformController* multi = static_cast<NiMultiTargetTransformController*>(f.rig.manager->GetNext());
    multi->Update(10.5f);
    // With both eases at 1 the result is (0 + 2) / 2 = 1.
    EXPECT_FLOAT_EQ(f.rig.bones[0]->GetTranslate().x, 1.0f);

    // Fading out past its end: inactive, its entry gone, the offset kept in
    // step with the time it had reached.
    EXPECT_TRUE(f.a->Deactivate(0.5f, false));
    EXPECT_EQ(f.a->GetState(), NiControllerSequence::SEQ_FADING_OUT);
    // The fade starts at the first update after Deactivate, not at the call itself: 11.0 still
    // gives 1, 11.25 gives 1 - 0.25 / 0.5 = 0.5, and 11.5 ends it.
    f.rig.manager->Update(11.0f);
    EXPECT_FLOAT_EQ(f.EntryOf(*f.a).m_fEaseFactor, 1.0f);
    f.rig.manager->Update(11.25f);
    EXPECT_FLOAT_EQ(f.EntryOf(*f.a).m_fEaseFactor, 0.5f);
    f.rig.manager->Update(11.5f);
    EXPECT_EQ(f.a->GetState(), NiControllerSequence::SEQ_INACTIVE);
    // The first sequence's entry is gone, so the blend falls back to its single-entry path with
    // the second sequence's index. EntryOf must not be asked for the first one from here on.
    EXPECT_EQ(f.blend->GetInterpCount(), 1u);
    EXPECT_EQ(f.blend->GetSingleIdx(), Seam::BlendIndex(*f.b, 0));
    EXPECT_FALSE(f.a->Deactivate(0.0f, false)) << "already inactive";
    // The remaining sequence's single entry takes its time as the single time.
    f.rig.manager->Update(12.0f);
    // The second sequence was first updated at 10, so at 12 its own time is 12 - 10 = 2.
    EXPECT_FLOAT_EQ(f.blend->GetSingleTime(), 2.0f);
}

TEST(NiControllerSequence, LeavingAndDeactivationAdjustTheOffset)
{
    ScopedAnimationModule module;
    FadeRig f;
    // Last time 4 with weighted last time 6, then frequency 2: 6 / 2 - 4.
    Seam::Arm(*f.a, NiControllerSequence::SEQ_PLAYING);
    Seam::SetOffset(*f.a, 0.5f);
    f.a->SetFrequency(1.5f);
    // The true stores the times that the offset is worked out from: last time 4 and weighted last
    // time 4 * 1.5 = 6.
    f.a->ComputeScaledTime(4.0f, true);
    f.a->SetFrequency(2.0f);
    EXPECT_TRUE(f.a->Deactivate(0.0f, false));
    // The adjustment 6 / 2 - 4 = -1 is added to the earlier offset 0.5.
    EXPECT_FLOAT_EQ(f.a->GetOffset(), -0.5f);
    EXPECT_EQ(f.blend->GetInterpCount(), 1u);

    // A transition source lowers its weight (not its ease) until it ends.
    Seam::Arm(*f.b, NiControllerSequence::SEQ_PLAYING);
    f.rig.manager->Update(1.0f);
    Seam::Arm(*f.a, NiControllerSequence::SEQ_PLAYING);
    // The deactivation above removed the entries, so they are added again before the next update.
    Seam::AddEntries(*f.a, 0);
    f.rig.manager->Update(1.0f);
    // With true the sequence leaves as the source of a transition, where false gave a fade out.
    EXPECT_TRUE(f.a->Deactivate(1.0f, true));
    EXPECT_EQ(f.a->GetState(), NiControllerSequence::SEQ_LEAVING);
    f.rig.manager->Update(2.0f);
    f.rig.manager->Update(2.25f);
    // The transition starts at the update at 2.0, so a quarter of its one second has passed at
    // 2.25 and the weight is 1 - 0.25. It ends at 3.0.
    EXPECT_FLOAT_EQ(f.EntryOf(*f.a).m_fWeight, 0.75f);
    EXPECT_FLOAT_EQ(f.EntryOf(*f.a).m_fEaseFactor, 1.0f);
    f.rig.manager->Update(3.0f);
    EXPECT_EQ(f.a->GetState(), NiControllerSequence::SEQ_INACTIVE);
}

TEST(NiControllerManager, StepsSequencesOnlyWhileActive)
{
    ScopedAnimationModule module;
    FadeRig f;
    Seam::Arm(*f.a, NiControllerSequence::SEQ_PLAYING);
    f.rig.manager->SetActive(false);
    f.rig.manager->Update(3.0f);
    // Both values still hold their unset marker, so the inactive manager passed no update on. Had
    // it done so, the offset would have been fixed too early.
    EXPECT_EQ(f.a->GetLastTime(), -FLT_MAX);
    EXPECT_EQ(f.a->GetOffset(), -FLT_MAX);
    f.rig.manager->SetActive(true);
    f.rig.manager->Update(3.0f);
    // The first update that gets through sets the offset to -3, so the sequence starts at 3 - 3 =
    // 0.
    EXPECT_FLOAT_EQ(f.a->GetLastTime(), 0.0f);
    // An inactive sequence is left alone.
    EXPECT_EQ(f.b->GetLastTime(), -FLT_MAX);
}

TEST(NiControllerSequence, MorphStartAlignsThePartner)
{
    ScopedAnimationModule module;
    FadeRig f;
    f.a->SetTextKeys(Keys({{0.0f, "morph:a"}, {1.0f, "morph:b"}}));
    f.b->SetTextKeys(Keys({{0.5f, "morph:a"}, {1.5f, "morph:b"}}));
    // a is at sequence time 0.5 when it starts morphing into b.
    Seam::Arm(*f.a, NiControllerSequence::SEQ_MORPH_START, 1.0f);
    // With this offset the update at time 0 below falls at sequence time 0.5.
    Seam::SetOffset(*f.a, 0.5f);
    Seam::SetPartner(*f.a, f.b);
    // The partner is set and armed before the update, because that update writes the partner's
    // offset.
    Seam::Arm(*f.b, NiControllerSequence::SEQ_ENTERING, 1.0f);
    f.a->Update(0.0f, true);
    EXPECT_EQ(f.a->GetState(), NiControllerSequence::SEQ_LEAVING);
    // Halfway from 0 to 1 in the first sequence maps to halfway from 0.5 to 1.5 in the second,
    // which is 1.0. At update time 0 the offset is that whole value.
    EXPECT_FLOAT_EQ(f.b->GetOffset(), 1.0f);
}

TEST(NiControllerSequence, AManagerTargetDrivenByItsOwnSequenceComparesInFiniteTime)
{
    ScopedAnimationModule module;
    SequenceRig rig({"Arm"});
    // Naming "Root" as well makes the root a target of a controller in its own chain, which closes
    // a cycle.
    NiPointer<NiControllerSequence> s = rig.AddSequence("s", {"Root", "Arm"}, 1.0f);
    auto* multi = static_cast<NiMultiTargetTransformController*>(rig.manager->GetNext());
    ASSERT_EQ(multi->GetTargetAt(0), rig.root) << "not accumulating: the root is driven too";
    // The root's chain leads to the controller whose target is the root.
    CloningContext context;
    // Copied names keep the clone equal to its source; a changed name could make the comparison
    // below fail for a reason unrelated to the cycle.
    context.m_uiNameMode = CloningContext::NAME_COPY;
    NiPointer<NiNode> copy = static_cast<NiNode*>(NiObject::CloneWithContext(rig.root, context));
    // The comparison goes from the root to its controllers and on to their target, the root again,
    // so it has to notice objects it is already comparing or it would recurse without end.
    EXPECT_TRUE(rig.root->IsEquivalent(copy));
    // Moving one child shows that stopping at the cycle does not hide real differences.
    copy->GetAt(0)->SetTranslate(NiPoint3(5, 0, 0));
    EXPECT_FALSE(rig.root->IsEquivalent(copy));
}

}  // namespace
