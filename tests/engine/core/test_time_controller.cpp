// The controller base: scaled time for each cycle type and direction, the
// skip test, activation, attaching and chain order, starting a tree, clones,
// debug lines, and the scaled-time memo on two threads.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "CloningContext.h"
#include "NiNode.h"
#include "NiRenderProperties.h"
#include "NiTimeController.h"

namespace {

// Logs its activations and the updates that went through.
class ProbeController : public NiTimeController {
public:
    static const NiTypeRecord ms_RTTI;
    const NiTypeRecord* GetTypeRecord() const override { return &ms_RTTI; }

    // The log is borrowed and may be null, in which case nothing is recorded. It must outlive the
    // controller and its clones.
    explicit ProbeController(int id = 0, std::vector<int>* log = nullptr) : m_iId(id), m_pkLog(log) {}

    // The clone gets the same id and the same log, so its entries look like the original's;
    // CopyIntoClone brings over the state kept in the base class.
    NiObject* MakeCopy(CloningContext& context) override
    {
        ProbeController* copy = new ProbeController(m_iId, m_pkLog);
        CopyIntoClone(copy, context);
        return copy;
    }
    // Logs after the base class has done its work, so an entry means that the activation has taken
    // effect.
    void Activate(float time) override
    {
        NiTimeController::Activate(time);
        if (m_pkLog)
            m_pkLog->push_back(m_iId);
    }
    void Update(float time) override
    {
        // Updates that the base class calls unneeded leave no entry, which lets a test count skips
        // from the size of the log.
        if (UpdateIsUnneeded(time))
            return;
        if (m_pkLog)
            m_pkLog->push_back(m_iId);
    }
    // Accepts any target, so the same probe can sit on nodes and on material properties.
    bool TargetIsRequiredType() const override { return true; }

    int m_iId;
    std::vector<int>* m_pkLog;
};
const NiTypeRecord ProbeController::ms_RTTI("ProbeController", &NiTimeController::ms_RTTI);

// Sets both keys because a new controller has none: its range starts out inverted and gives
// nothing to fold into.
NiPointer<ProbeController> Timed(NiTimeController::CycleType cycle, float lo, float hi)
{
    NiPointer<ProbeController> c = new ProbeController;
    c->SetCycleType(cycle);
    c->SetBeginKeyTime(lo);
    c->SetEndKeyTime(hi);
    return c;
}

// A new APP_TIME controller of frequency 1 and phase 0 folds t itself.
float FoldedOnce(NiTimeController::CycleType cycle, float lo, float hi, float t, bool backwards = false)
{
    NiPointer<ProbeController> c = Timed(cycle, lo, hi);
    c->SetPlayBackwards(backwards);
    return c->ComputeScaledTime(t);
}

TEST(TimeController, NewControllerDefaults)
{
    NiPointer<ProbeController> c = new ProbeController;
    EXPECT_EQ(c->GetFlags(), 0x000C);
    EXPECT_EQ(c->GetAnimType(), NiTimeController::APP_TIME);
    EXPECT_EQ(c->GetCycleType(), NiTimeController::CLAMP);
    EXPECT_TRUE(c->GetActive());
    EXPECT_FALSE(c->GetPlayBackwards());
    EXPECT_EQ(c->GetFrequency(), 1.0f);
    // The begin lies above the end until keys are set, so a new controller has an empty range and
    // not one from 0 to 0.
    EXPECT_EQ(c->GetBeginKeyTime(), FLT_MAX);
    EXPECT_EQ(c->GetEndKeyTime(), -FLT_MAX);
    EXPECT_EQ(c->GetLastTime(), -FLT_MAX);
    EXPECT_EQ(c->GetTarget(), nullptr);
}

TEST(TimeController, ScaledTimeFoldsByCycleType)
{
    using TC = NiTimeController;
    struct Case {
        TC::CycleType cycle;
        float lo, hi, t;
        bool backwards;
        float expected;
    };
    // Backwards mirrors the folded time as lo + hi - s, so 12 clamps to 10 and becomes 0. LOOP on
    // 1 to 3 takes 4.5 - 1 = 3.5, leaves 1.5 after the span of 2, and gives 2.5. REVERSE on 0 to 2
    // turns 3 into 4 - 3 = 1 on the way back. A range of zero length answers with its begin and
    // must not divide by the span, and a cycle type out of range acts as CLAMP.
    const Case cases[] = {
        {TC::CLAMP, 0, 10, 5, false, 5},
        {TC::CLAMP, 0, 10, 12, false, 10},
        {TC::CLAMP, 0, 10, -1, false, 0},
        {TC::CLAMP, 0, 10, 12, true, 0},
        {TC::CLAMP, 0, 10, -1, true, 10},
        {TC::LOOP, 1, 3, 4.5f, false, 2.5f},
        // A negative remainder is shifted up by the span.
        {TC::LOOP, 1, 3, 0.5f, false, 2.5f},
        {TC::REVERSE, 0, 2, 1, false, 1},
        {TC::REVERSE, 0, 2, 3, false, 1},
        {TC::REVERSE, 0, 2, 4, false, 0},
        // The remainder is of the scaled time itself, not of s - lo.
        {TC::REVERSE, 1, 3, 1, false, 2},
        {TC::LOOP, 2, 2, 7, false, 2},
        {TC::REVERSE, 2, 2, 7, false, 2},
        {TC::MAX_CYCLE_TYPES, 0, 10, 12, false, 10},
    };
    for (const Case& k : cases) {
        EXPECT_FLOAT_EQ(FoldedOnce(k.cycle, k.lo, k.hi, k.t, k.backwards), k.expected)
            << "cycle " << k.cycle << " [" << k.lo << ", " << k.hi << "] t " << k.t;
    }
}

TEST(TimeController, AppInitCountsFromTheFirstUpdate)
{
    NiPointer<ProbeController> c = Timed(NiTimeController::CLAMP, 0, 100);
    c->SetAnimType(NiTimeController::APP_INIT);
    // The first call fixes the start at 7, so no time has passed yet.
    EXPECT_EQ(c->ComputeScaledTime(7), 0.0f);
    EXPECT_EQ(c->GetStartTime(), 7.0f);
    EXPECT_EQ(c->ComputeScaledTime(9), 2.0f);
    // Frequency scales elapsed time; phase is added after.
    c->SetFrequency(2);
    c->SetPhase(1);
    // Time adds up step by step, so a new frequency applies from the last call on and not back to
    // the start: 2 so far, plus (10 - 9) * 2 = 2, plus the phase of 1, gives 5. Working from the
    // start would give 3 * 2 + 1 = 7.
    EXPECT_EQ(c->ComputeScaledTime(10), 5.0f);
    // Activation starts a new run.
    c->Activate(20);
    EXPECT_EQ(c->GetStartTime(), 20.0f);
    // The first call after activation adds no elapsed time even though the start is 20, so the
    // result is the phase of 1 alone.
    EXPECT_EQ(c->ComputeScaledTime(21), 1.0f);
    c->Deactivate();
    EXPECT_EQ(c->GetStartTime(), -FLT_MAX);
    EXPECT_EQ(c->GetLastTime(), -FLT_MAX);
}

TEST(TimeController, OppositeDirectionsInARowGiveMirroredResults)
{
    // Equal keys but the direction: the shared memo must not answer the
    // second with the first's result.
    NiPointer<ProbeController> forward = Timed(NiTimeController::LOOP, 0, 4);
    NiPointer<ProbeController> backward = Timed(NiTimeController::LOOP, 0, 4);
    backward->SetPlayBackwards(true);
    EXPECT_EQ(forward->ComputeScaledTime(1), 1.0f);
    // Mirrored in the range 0 to 4, a time of 1 becomes 0 + 4 - 1 = 3. The forward call is then
    // repeated to check that the memo has not kept the backward answer for it.
    EXPECT_EQ(backward->ComputeScaledTime(1), 3.0f);
    EXPECT_EQ(forward->ComputeScaledTime(1), 1.0f);
}

// An update is skipped when neither the time nor the scaled time has moved, or when the controller
// is inactive. The step from 2 to 20 still counts because the scaled time moves to 10; the step
// from 20 to 30 does not, since it stays there. That makes three entries.
TEST(TimeController, UpdateIsUnneededWhenInactiveOrAtTheSameTimes)
{
    std::vector<int> log;
    NiPointer<ProbeController> c = new ProbeController(1, &log);
    c->SetCycleType(NiTimeController::CLAMP);
    c->SetBeginKeyTime(0);
    c->SetEndKeyTime(10);
    c->Update(1);
    c->Update(1);
    EXPECT_EQ(log.size(), 1u);
    c->Update(2);
    EXPECT_EQ(log.size(), 2u);
    // Past the range the scaled time stays at 10.
    c->Update(20);
    c->Update(30);
    EXPECT_EQ(log.size(), 3u);
    c->Deactivate();
    EXPECT_TRUE(c->UpdateIsUnneeded(40));
}

TEST(TimeController, AttachingPrependsAndMovesBetweenTargets)
{
    std::vector<int> log;
    NiPointer<NiNode> a = new NiNode;
    NiPointer<NiNode> b = new NiNode;
    NiPointer<ProbeController> first = new ProbeController(1, &log);
    NiPointer<ProbeController> second = new ProbeController(2, &log);
    for (ProbeController* c : {first.Get(), second.Get()}) {
        c->SetBeginKeyTime(0);
        c->SetEndKeyTime(10);
    }
    first->AttachToTarget(a);
    second->AttachToTarget(a);
    ASSERT_EQ(a->GetControllers(), second);
    EXPECT_EQ(second->GetNext(), first);
    // Updates run from the head of the chain, so the controller attached last runs first.
    a->RunControllers(1, true);
    EXPECT_EQ(log, (std::vector<int>{2, 1}));
    // The same target again changes nothing.
    second->AttachToTarget(a);
    EXPECT_EQ(NiTimeController::ChainLength(a->GetControllers()), 2u);
    // Attaching to a new target must first unlink the controller from the old chain, or the two
    // chains would run into each other.
    first->AttachToTarget(b);
    EXPECT_EQ(first->GetTarget(), b);
    EXPECT_EQ(b->GetControllers(), first);
    EXPECT_EQ(NiTimeController::ChainLength(a->GetControllers()), 1u);
    EXPECT_EQ(second->GetNext(), nullptr);
    // Held only by the chain, detaching must not delete it mid-way.
    ProbeController* only = new ProbeController(3);
    only->AttachToTarget(b);
    only->AttachToTarget(nullptr);
    EXPECT_EQ(b->GetControllers(), first);
    // A dying target leaves its controllers without one.
    NiPointer<ProbeController> kept = second;
    // Drops the last reference to the node. The controller survives through kept, so its link back
    // to the node has to be cleared or it would dangle.
    a = nullptr;
    EXPECT_EQ(kept->GetTarget(), nullptr);
    EXPECT_FALSE(kept->HasUsableTarget());
}

// The ids are numbered in the order expected: the root's own controller, then its property's, then
// the children by slot. The controllers are held by their targets' chains alone.
TEST(TimeController, StartControllersInTreeGoesObjectPropertiesChildren)
{
    std::vector<int> log;
    NiPointer<NiNode> root = new NiNode;
    NiPointer<NiMaterialProperty> material = new NiMaterialProperty;
    root->AttachProperty(material);
    NiPointer<NiNode> child0 = new NiNode;
    NiPointer<NiNode> child1 = new NiNode;
    root->ReplaceChildAt(0, child0);
    root->ReplaceChildAt(1, child1);
    (new ProbeController(1, &log))->AttachToTarget(root);
    (new ProbeController(2, &log))->AttachToTarget(material);
    (new ProbeController(3, &log))->AttachToTarget(child0);
    (new ProbeController(4, &log))->AttachToTarget(child1);
    // Switched off first so that the final check proves the tree walk turned it on again.
    root->GetControllers()->Deactivate();
    StartControllersInTree(root, 5);
    EXPECT_EQ(log, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_TRUE(root->GetControllers()->GetActive());
}

TEST(TimeController, CloneCopiesTimingAndFindsTheTargetsCopy)
{
    NiPointer<NiNode> node = new NiNode;
    NiPointer<ProbeController> c = Timed(NiTimeController::LOOP, 1, 3);
    c->SetFrequency(2);
    c->SetPhase(0.5f);
    c->SetPlayBackwards(true);
    c->AttachToTarget(node);
    (new ProbeController(9))->AttachToTarget(node);
    NiPointer<NiNode> copy = static_cast<NiNode*>(NiObject::MakeClone(node));
    ASSERT_EQ(NiTimeController::ChainLength(copy->GetControllers()), 2u);
    // The plain probe was attached last and heads the chain, so the copy of the timed controller
    // is the second one. This holds only because cloning keeps the chain order.
    NiTimeController* cloned = copy->GetControllers()->GetNext();
    EXPECT_TRUE(cloned->IsEquivalent(c));
    EXPECT_EQ(cloned->GetTarget(), copy);
    EXPECT_TRUE(cloned->HasUsableTarget());
    EXPECT_EQ(copy->GetControllers()->GetTarget(), copy);
    // Cloned alone, the target has no copy.
    NiPointer<NiTimeController> alone = static_cast<NiTimeController*>(NiObject::MakeClone(c));
    // The clone must not point back at the original's node, since it is not in that node's chain.
    // The missing target is also enough to make the two unequal.
    EXPECT_EQ(alone->GetTarget(), nullptr);
    EXPECT_FALSE(alone->IsEquivalent(c));
}

// If each controller released the next from inside its own destructor, 300000 nested calls could
// exhaust the stack, so the chain has to be taken apart in a loop.
TEST(TimeController, ALongChainIsReleasedWithoutNesting)
{
    NiPointer<ProbeController> head = new ProbeController;
    NiTimeController* tail = head;
    for (int i = 0; i < 300000; ++i) {
        NiTimeController* next = new ProbeController;
        // The chain takes its reference here, before the raw pointer moves on, so every link is
        // owned by the one before it.
        tail->SetNextInChain(next);
        tail = next;
    }
    // A controller held elsewhere stops the release there.
    NiPointer<NiTimeController> kept = tail;
    head = nullptr;
    // A count of 1 shows that the release reached the last controller and gave up the chain's
    // reference without deleting it.
    EXPECT_EQ(kept->GetRefCount(), 1u);
}

TEST(TimeController, DebugLines)
{
    NiPointer<ProbeController> c = Timed(NiTimeController::REVERSE, 0, 2);
    c->SetAnimType(NiTimeController::APP_INIT);
    c->SetPlayBackwards(true);
    NiDebugStrings lines;
    c->AddDebugStrings(lines);
    // The count and the order of the lines are both fixed: the checks below go by index, so a line
    // added in front of them would shift them.
    ASSERT_EQ(lines.size(), 12u);
    EXPECT_EQ(lines[0], "--- NiTimeController ---");
    EXPECT_EQ(lines[8], "anim type = APP_INIT");
    EXPECT_EQ(lines[9], "cycle type = REVERSE");
    EXPECT_EQ(lines[10], "Active = true");
    EXPECT_EQ(lines[11], "Play Backwards = true");
}

TEST(TimeController, ScaledTimesOnTwoThreads)
{
    // Each thread folds its own controllers; the memo must never hand one
    // thread the other's result.
    auto run = [](float lo, float hi, bool* ok) {
        NiPointer<ProbeController> c = Timed(NiTimeController::LOOP, lo, hi);
        for (int i = 1; i <= 20000; ++i) {
            const float t = static_cast<float>(i) * 0.25f;
            const float r = c->ComputeScaledTime(t);
            if (r < lo || r > hi)
                *ok = false;
        }
    };
    // Each thread has its own flag, read after join, so the flags themselves need no lock.
    bool ok1 = true;
    bool ok2 = true;
    std::thread a(run, 0.0f, 1.0f, &ok1);
    std::thread b(run, 100.0f, 101.0f, &ok2);
    a.join();
    b.join();
    EXPECT_TRUE(ok1);
    EXPECT_TRUE(ok2);
}

}  // namespace
