// The interpolator controller bases through a small float controller that
// drives a node's x: the update step, the stream record at every version
// gate (timing word, manager byte, interpolator or old data link), the
// chain checks of a loaded file, clones and equivalence.
#include <gtest/gtest.h>

#include <algorithm>

#include "AnimTestSupport.h"
#include "CloningContext.h"
#include "ControllerTestSupport.h"
#include "NiInterpController.h"
#include "NiNode.h"
#include "NiRenderProperties.h"

namespace {

// Drives a float interpolator through a small controller and checks what reaches the target node
// and what reaches the stream. The probe's update asks ValueForUpdate for a number, writes it to
// the node's x and counts the write, while the logging interpolator records the times it was asked
// at. The fixture registers the probe's loader by name, which has to happen before scene text
// naming that class can load. The stream tests turn such text into bytes, load them, and compare
// flags, targets and interpolators, some of them saving the result again.
class ProbeFloatController : public NiFloatInterpController {
public:
    static const NiTypeRecord ms_RTTI;
    const NiTypeRecord* GetTypeRecord() const override { return &ms_RTTI; }
    static NiObject* StreamCreate() { return new ProbeFloatController; }

    NiObject* MakeCopy(CloningContext& context) override
    {
        ProbeFloatController* copy = new ProbeFloatController;
        CopyIntoClone(copy, context);
        return copy;
    }
    void LoadFromStream(NiStream& stream) override
    {
        // The base fields come first in the record and the old data link last, so the base must
        // read before ReadOldDataLink or the stream position would be off.
        NiFloatInterpController::LoadFromStream(stream);
        m_usOldFlags = stream.GetOldControllerFlags();
        ReadOldDataLink(stream);
    }
    void LinkAfterLoad(NiStream& stream) override
    {
        // Links of the base are resolved first; ResolveOldFloatData then turns an old data link
        // into the controller's interpolator, and fails the load when the data is of the wrong
        // kind.
        NiFloatInterpController::LinkAfterLoad(stream);
        ResolveOldFloatData(stream);
    }
    void Update(float time) override
    {
        float x = 0.0f;
        // False covers an unchanged time, a missing or unaccepted target and an interpolator
        // without an answer. Returning here keeps x and the write count as they were.
        if (!ValueForUpdate(time, x))
            return;
        // The cast has no check of its own: it relies on ValueForUpdate refusing a target that
        // AcceptsTarget turns down, so what arrives here is a NiNode.
        static_cast<NiAVObject*>(m_pkTarget)->SetTranslate(NiPoint3(x, 0, 0));
        ++m_uiWrites;
    }
    bool AcceptsTarget(const NiObject* object) const override
    {
        return CastIfKindOf(&NiNode::ms_RTTI, object) != nullptr;
    }
    void CurrentTargetValue(float& value) const override
    {
        // Without a target the caller's value stays as it was passed in.
        if (m_pkTarget)
            value = static_cast<NiAVObject*>(m_pkTarget)->GetTranslate().x;
    }

    // The whole old timing word as the stream hands it on, including bits that the controller's
    // own flags drop.
    uint16_t m_usOldFlags = 0;
    uint32_t m_uiWrites = 0;
};
const NiTypeRecord ProbeFloatController::ms_RTTI("ProbeFloatController", &NiFloatInterpController::ms_RTTI);

// Answers every time it is asked and logs the times.
class LoggingInterpolator : public NiFloatInterpolator {
public:
    explicit LoggingInterpolator(float value, bool always = false) : NiFloatInterpolator(value), m_bAlways(always) {}
    bool GetFloatValue(float time, NiObject*, float& out) override
    {
        // Logged before answering, so the size of the list counts evaluations and not calls of the
        // controller's Update.
        m_kTimes.push_back(time);
        out = m_Value;
        return true;
    }
    bool AlwaysUpdates() const override { return m_bAlways; }
    // Public and changeable, so a test can switch the answer between two updates of the same
    // controller.
    bool m_bAlways;
    std::vector<float> m_kTimes;
};

class InterpControllerBase : public testing::Test {
protected:
    // m_kModule is constructed before this body runs and destroyed after the destructor's body, so
    // the probe's registration lies wholly inside the module's lifetime.
    InterpControllerBase() { NiStream::RegisterLoader("ProbeFloatController", ProbeFloatController::StreamCreate); }
    ~InterpControllerBase() override { NiStream::UnregisterLoader("ProbeFloatController"); }

    ScopedAnimationModule m_kModule;
};

// A node named N with the controller chain `head`, at 10.2.0.0.
std::string NodeRecord(const char* head)
{
    // The text has no version header and no top line; the caller adds both. The head is the name
    // of an object in the same text, or -1 for a node without controllers.
    return std::string("object N NiNode\n text \"N\" links link ") + head +
           "\n u16 0 point3 0 0 0 matrix3 1 0 0 0 1 0 0 0 1 f32 1 links link -1 links links\n";
}

// The target may be null, in which case the returned pointer is what keeps the controller alive.
// The key range 0 to 10 is set by hand and not taken from the interpolator.
NiPointer<ProbeFloatController> Probe(NiNode* target, NiInterpolator* interpolator)
{
    NiPointer<ProbeFloatController> c = new ProbeFloatController;
    c->SetBeginKeyTime(0);
    c->SetEndKeyTime(10);
    c->SetInterpolator(interpolator);
    c->AttachToTarget(target);
    return c;
}

TEST_F(InterpControllerBase, UpdateSkipsUnchangedTimesUnlessTheInterpolatorAlwaysUpdates)
{
    NiPointer<NiNode> node = new NiNode;
    NiPointer<LoggingInterpolator> interpolator = new LoggingInterpolator(4);
    NiPointer<ProbeFloatController> c = Probe(node, interpolator);
    c->Update(1);
    c->Update(1);
    // Two updates at time 1 give one entry: the second is dropped before the interpolator is
    // asked.
    EXPECT_EQ(interpolator->m_kTimes, std::vector<float>{1});
    EXPECT_EQ(node->GetTranslate().x, 4.0f);
    interpolator->m_bAlways = true;
    c->Update(1);
    EXPECT_EQ(interpolator->m_kTimes.size(), 2u);

    // Manager-controlled: every update, at the invalid time.
    interpolator->m_bAlways = false;
    c->SetManagerControlled(true);
    c->Update(1);
    c->Update(1);
    ASSERT_EQ(interpolator->m_kTimes.size(), 4u);
    // One evaluation from the first pair, one from the always-updating call and two here make
    // four, so index 3 is the second managed update. It carries -FLT_MAX although Update was given
    // 1.
    EXPECT_EQ(interpolator->m_kTimes[3], -FLT_MAX);

    // An interpolator that cannot answer leaves the target alone.
    node->SetTranslate(NiPoint3(9, 0, 0));
    c->SetManagerControlled(false);
    c->SetInterpolator(new NiFloatInterpolator);
    // Time 2 is new, so the skip for an unchanged time cannot be what preserves the 9. A stray
    // write would show as 4 from the old interpolator or 0 from the probe's local default.
    c->Update(2);
    EXPECT_EQ(node->GetTranslate().x, 9.0f);
}

TEST_F(InterpControllerBase, ATargetOfTheWrongKindOrNoneIsLeftAlone)
{
    NiPointer<LoggingInterpolator> interpolator = new LoggingInterpolator(4);
    NiPointer<ProbeFloatController> c = Probe(nullptr, interpolator);
    c->Update(1);
    NiPointer<NiMaterialProperty> material = new NiMaterialProperty;
    // Attaching does not refuse the material; the kind check shows up in the queries below and at
    // update time.
    c->AttachToTarget(material);
    EXPECT_FALSE(c->TargetIsRequiredType());
    EXPECT_FALSE(c->HasUsableTarget());
    c->Update(2);
    // The empty log proves that the target is checked before the interpolator is evaluated, both
    // for the null target at time 1 and for the material at time 2.
    EXPECT_TRUE(interpolator->m_kTimes.empty());
    EXPECT_EQ(c->m_uiWrites, 0u);
}

TEST_F(InterpControllerBase, SingleInterpolatorOperations)
{
    NiPointer<NiNode> node = new NiNode;
    node->SetTranslate(NiPoint3(2.5f, 0, 0));
    NiPointer<ProbeFloatController> c = Probe(node, nullptr);
    EXPECT_EQ(c->InterpolatorCount(), 1u);
    // With a single interpolator the name is not matched: an unknown one still maps to index 0.
    EXPECT_EQ(c->InterpolatorIndex("names nothing"), 0u);
    EXPECT_EQ(c->InterpolatorId(0), nullptr);
    EXPECT_EQ(c->ControllerId(), nullptr);
    // The pose interpolator is a constant taken from the target's present x, here 2.5.
    NiPointer<NiInterpolator> pose = c->MakePoseInterpolator(0);
    float v = 0;
    ASSERT_TRUE(pose->GetFloatValue(0, nullptr, v));
    EXPECT_EQ(v, 2.5f);
    EXPECT_TRUE(c->AcceptsInterpolator(pose, 0));
    EXPECT_FALSE(c->AcceptsInterpolator(NiPointer<NiInterpolator>(new NiBoolInterpolator), 0));
    node->SetTranslate(NiPoint3(3, 0, 0));
    // Syncing writes the target's new x, 3, into the existing pose object instead of making
    // another one.
    c->SyncPoseInterpolator(pose, 0);
    ASSERT_TRUE(pose->GetFloatValue(1, nullptr, v));
    EXPECT_EQ(v, 3.0f);

    // Key times come from the interpolator; none gives 0, 0.
    c->RefreshKeyTimes();
    EXPECT_EQ(c->GetBeginKeyTime(), 0.0f);
    EXPECT_EQ(c->GetEndKeyTime(), 0.0f);
    // Keys at times 1 and 4 become the controller's range; the key values 0 and 10 play no part in
    // it.
    NiPointer<NiFloatData> data = FloatKeysData(LINKEY, {{1, 0}, {4, 10}});
    c->SetInterpolatorAt(new NiFloatInterpolator(data), 0);
    c->RefreshKeyTimes();
    EXPECT_EQ(c->GetBeginKeyTime(), 1.0f);
    EXPECT_EQ(c->GetEndKeyTime(), 4.0f);

    // Equivalence: with and without an interpolator differ.
    NiPointer<ProbeFloatController> bare = Probe(nullptr, nullptr);
    NiPointer<ProbeFloatController> other = Probe(nullptr, nullptr);
    EXPECT_TRUE(bare->IsEquivalent(other));
    other->SetInterpolator(new NiFloatInterpolator(1.0f));
    // Compared both ways round, because the missing interpolator is once on the left side and once
    // on the right.
    EXPECT_FALSE(bare->IsEquivalent(other));
    EXPECT_FALSE(other->IsEquivalent(bare));

    // A clone copies the interpolator through the context.
    NiPointer<NiNode> copy = static_cast<NiNode*>(NiObject::MakeClone(node));
    auto* cloned = static_cast<ProbeFloatController*>(copy->GetControllers());
    ASSERT_NE(cloned, nullptr);
    EXPECT_NE(cloned->GetInterpolator(), c->GetInterpolator());
    EXPECT_TRUE(cloned->IsEquivalent(c));
    EXPECT_EQ(cloned->GetTarget(), copy);

    NiDebugStrings lines;
    c->AddDebugStrings(lines);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "IsManagerControlled = false"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "--- NiFloatInterpController ---"), lines.end());
}

TEST_F(InterpControllerBase, PresentRecordRoundTripsAndCutsFail)
{
    // The word 0x2C is 0x0C plus the manager bit 0x20. The controller's target link names the node
    // whose chain holds it, as the chain check requires.
    const std::vector<uint8_t> bytes = BuildSceneText(
        "version 10.2.0.0\nuserversion 0\n" + NodeRecord("C") +
        "object C ProbeFloatController\n link -1 u16 0x2C f32 1 f32 0 f32 0 f32 2 link N link I\n"
        "object I NiFloatInterpolator\n f32 3 link -1\ntop N\n");
    NiStream stream;
    ASSERT_TRUE(LoadBytes(stream, bytes)) << stream.GetErrorText();
    auto* node = static_cast<NiNode*>(stream.GetTopObjectAt(0));
    auto* c = static_cast<ProbeFloatController*>(node->GetControllers());
    EXPECT_TRUE(c->IsManagerControlled());
    EXPECT_TRUE(c->HasUsableTarget());
    // Comparing whole byte images pins the order and width of the fields and links, not just the
    // values.
    EXPECT_EQ(SaveToBytes(stream), bytes);
    // Each proper prefix is tried, from zero bytes up to one byte short, with a fresh stream so
    // that no state carries over from the previous failure.
    for (size_t n = 0; n < bytes.size(); ++n) {
        NiStream cut;
        ASSERT_FALSE(cut.LoadFromBuffer(bytes.data(), static_cast<uint32_t>(n))) << n;
    }
}

TEST_F(InterpControllerBase, OlderTimingWords)
{
    struct Case {
        const char* version;
        const char* tail;  // after the key times and the target link
        // Expected after the first load and again after saving and reloading.
        uint16_t flags;
        uint16_t oldFlags;
    };
    // 10.0.1.0: bits 4 and up move up by one, the whole word goes to the
    // derived loaders, the controller keeps bits 0-4. 10.0.1.1: a direction
    // byte. Before 10.1.0.109 no manager bit; 10.1.0.104-108 a manager byte.
    const Case cases[] = {
        {"10.0.1.0", "u16 0x1D", 0x000D, 0x002D},
        {"10.0.1.1", "u16 0x2C", 0x001C, 0x003C},
        {"10.0.1.2", "u16 0x2C", 0x000C, 0},
        {"10.1.0.103", "u16 0x3C", 0x001C, 0},
        {"10.1.0.105", "u16 0x2C", 0x002C, 0},
        {"10.1.0.108", "u16 0x2C", 0x000C, 0},
        {"10.1.0.109", "u16 0x2C", 0x002C, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.version);
        uint32_t version = 0;
        ASSERT_TRUE(ParseNifVersion(k.version, version));
        std::string text = std::string("version ") + k.version + "\nuserversion 0\nobject C ProbeFloatController\n";
        // Within this version range an object's record opens with one more u32, so it must come
        // before the controller's own fields.
        if (version >= NI_VERSION_GROUPS && version <= NiPackVersion(10, 1, 0, 113))
            text += " u32 0\n";
        text += std::string(" link -1 ") + k.tail + " f32 1 f32 0 f32 0 f32 2 link -1\n";
        if (version == NiPackVersion(10, 0, 1, 1))
            text += " u8 1\n";
        // The byte is derived from the expected flags, not from the word: 0x2C writes 1, 0x0C
        // writes 0.
        if (version >= NiPackVersion(10, 1, 0, 104) && version <= NiPackVersion(10, 1, 0, 108))
            text += k.flags & 0x20 ? " u8 1\n" : " u8 0\n";
        // The interpolator link, or before 10.1.0.104 the data link.
        text += " link -1\n";
        text += "top C\n";
        NiStream stream;
        ASSERT_TRUE(LoadBytes(stream, BuildSceneText(text))) << stream.GetErrorText();
        auto* c = static_cast<ProbeFloatController*>(stream.GetTopObjectAt(0));
        EXPECT_EQ(c->GetFlags(), k.flags);
        if (version < NiPackVersion(10, 0, 1, 2)) {
            EXPECT_EQ(c->m_usOldFlags, k.oldFlags);
        }
        // Saved again, a manager bit travels in the word alone.
        NiStream again;
        ASSERT_TRUE(LoadBytes(again, SaveToBytes(stream))) << again.GetErrorText();
        EXPECT_EQ(static_cast<NiTimeController*>(again.GetTopObjectAt(0))->GetFlags(), k.flags);
    }
}

TEST_F(InterpControllerBase, OldDataLinkBecomesTheMatchingInterpolator)
{
    // The head stops after the target link, so each case below appends its own data link and
    // objects.
    const std::string head = "version 10.1.0.103\nuserversion 0\n"
                             "object C ProbeFloatController\n u32 0 link -1 u16 0x0C f32 1 f32 0 f32 0 f32 2 link -1 ";
    NiStream stream;
    // Two linear keys, value 1 at time 0 and 5 at time 2. Time 1 is halfway, so 1 + (5 - 1) / 2 =
    // 3.
    ASSERT_TRUE(LoadBytes(stream, BuildSceneText(head + "link D\nobject D NiFloatData\n u32 0 u32 2 u32 1 f32 0 f32 1 "
                                                        "f32 2 f32 5\ntop C\n")))
        << stream.GetErrorText();
    auto* c = static_cast<ProbeFloatController*>(stream.GetTopObjectAt(0));
    auto* interpolator = static_cast<NiFloatInterpolator*>(
        NiObject::CastIfKindOf(&NiFloatInterpolator::ms_RTTI, c->GetInterpolator()));
    ASSERT_NE(interpolator, nullptr);
    ASSERT_NE(interpolator->GetData(), nullptr);
    float v = 0;
    ASSERT_TRUE(interpolator->GetFloatValue(1, nullptr, v));
    EXPECT_EQ(v, 3.0f);

    // A null link gives an interpolator without data, which never answers.
    NiStream none;
    ASSERT_TRUE(LoadBytes(none, BuildSceneText(head + "link -1\ntop C\n"))) << none.GetErrorText();
    NiInterpolator* empty = static_cast<ProbeFloatController*>(none.GetTopObjectAt(0))->GetInterpolator();
    ASSERT_NE(empty, nullptr);
    EXPECT_FALSE(empty->GetFloatValue(1, nullptr, v));

    // Data of the wrong kind fails the load.
    NiStream wrong;
    // The position data is a well-formed record with no keys, so the failure comes from the kind
    // of the linked object.
    EXPECT_FALSE(LoadBytes(wrong, BuildSceneText(head + "link D\nobject D NiPosData\n u32 0 u32 0\ntop C\n")));
}

TEST_F(InterpControllerBase, LoadedChainsMustEndAndStayWithTheirTarget)
{
    const std::string head = "version 10.2.0.0\nuserversion 0\n";
    // Both next and target take an object name or -1 for none.
    auto controller = [](const char* name, const char* next, const char* target) {
        return std::string("object ") + name + " ProbeFloatController\n link " + next +
               " u16 0x0C f32 1 f32 0 f32 0 f32 2 link " + target + " link -1\n";
    };
    struct Case {
        const char* what;
        std::string text;
        bool loads;
    };
    // The chain of two shows that the text pattern itself loads. The ownerless loop has no node to
    // start from, so a check that walked chains only from their nodes would not find it.
    const Case cases[] = {
        {"a chain of two", head + NodeRecord("A") + controller("A", "B", "N") + controller("B", "-1", "N") + "top N\n",
         true},
        {"a loop", head + NodeRecord("A") + controller("A", "B", "N") + controller("B", "A", "N") + "top N\n", false},
        {"a loop on itself", head + NodeRecord("A") + controller("A", "A", "N") + "top N\n", false},
        {"a loop away from any owner", head + controller("A", "B", "-1") + controller("B", "A", "-1") + "top A\n",
         false},
        {"a target that is another object",
         head + NodeRecord("A") + controller("A", "-1", "M") +
             "object M NiNode\n text \"M\" links link -1 u16 0 point3 0 0 0 matrix3 1 0 0 0 1 0 0 0 1 f32 1 links "
             "link -1 links links\ntop N M\n",
         false},
        {"a target link to a non-named object", head + controller("A", "-1", "I") +
                                                    "object I NiFloatInterpolator\n f32 3 link -1\ntop A\n",
         false},
    };
    for (const Case& k : cases) {
        NiStream stream;
        EXPECT_EQ(LoadBytes(stream, BuildSceneText(k.text)), k.loads) << k.what << ": " << stream.GetErrorText();
    }

    // Chains are bounded: their saving and cloning nest one call deep per
    // controller.
    for (uint32_t count : {NI_MAX_CONTROLLER_CHAIN, NI_MAX_CONTROLLER_CHAIN + 1}) {
        std::string text = head + NodeRecord("C0");
        for (uint32_t i = 0; i < count; ++i) {
            const std::string name = "C" + std::to_string(i);
            // The last controller ends the chain; with a count of 3 the links run C0, C1, C2, -1.
            const std::string next = i + 1 < count ? "C" + std::to_string(i + 1) : "-1";
            text += controller(name.c_str(), next.c_str(), "N");
        }
        NiStream stream;
        EXPECT_EQ(LoadBytes(stream, BuildSceneText(text + "top N\n")), count <= NI_MAX_CONTROLLER_CHAIN) << count;
    }

    // A controller aimed at an object whose chain does not hold it keeps no
    // target: it could outlive the object.
    NiStream stray;
    // Unlike the case where a controller in one node's chain names another node, this load
    // succeeds and only the target is dropped.
    ASSERT_TRUE(LoadBytes(stray, BuildSceneText(head + NodeRecord("-1") + controller("A", "-1", "N") + "top A N\n")))
        << stray.GetErrorText();
    EXPECT_EQ(static_cast<NiTimeController*>(stray.GetTopObjectAt(0))->GetTarget(), nullptr);
}

}  // namespace
