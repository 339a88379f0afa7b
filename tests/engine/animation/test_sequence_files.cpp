// Controller sequences, their manager and the keyframe manager in files:
// the present record bound on loading, the older forms, damaged records,
// ownership by the first manager, cloning, and external sequence files.
#include <gtest/gtest.h>

#include "AnimTestSupport.h"
#include "CloningContext.h"
#include "EngineFiles.h"
#include "EngineTestFiles.h"
#include "NiControllerManager.h"
#include "NiMultiTargetTransformController.h"
#include "NiNode.h"
#include "NiRefObject.h"
#include "NiSequence.h"

namespace {

// Replaces the first match only. A missing fragment is reported and the text comes back unchanged,
// so a fixture edited later cannot quietly turn a damage case into a load of good data. EXPECT is
// used because the fatal ASSERT macros cannot stand in a function that returns a value.
std::string Replaced(std::string text, const std::string& from, const std::string& to)
{
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}

// Gives null when the top object is of another kind, so callers can tell a wrong type from a good
// one. The pointer is borrowed: it does not keep the object alive once the stream and other owners
// let go.
template <class T>
T* TopAs(NiStream& stream, uint32_t index)
{
    return static_cast<T*>(NiObject::CastIfKindOf(&T::ms_RTTI, stream.GetTopObjectAt(index)));
}

TEST(SequenceFiles, APresentFileIsBoundWhenLoaded)
{
    ScopedAnimationModule module;
    NiStream stream;
    ASSERT_TRUE(LoadBytes(stream, BuildSceneText(ReadSceneFixture("controller_sequence_10_2_0_0.txt"))))
        << stream.GetErrorText();
    auto* root = TopAs<NiNode>(stream, 0);
    ASSERT_NE(root, nullptr);
    auto* manager = static_cast<NiControllerManager*>(root->GetControllers());
    // The cast above is unchecked, so the exact kind is tested before the manager is used. This
    // relies on the manager being the first controller on the root.
    ASSERT_TRUE(NiObject::IsExactKind(&NiControllerManager::ms_RTTI, manager));
    NiControllerSequence* walk = manager->GetSequenceByName("walk");
    ASSERT_NE(walk, nullptr);
    EXPECT_EQ(walk->GetManager(), manager);
    EXPECT_EQ(walk->GetAccumRoot(), root);
    // The fixture puts the multi-target controller right behind the manager in the root's
    // controller chain.
    auto* multi = static_cast<NiMultiTargetTransformController*>(manager->GetNext());
    ASSERT_EQ(walk->GetItemCount(), 2u);
    // Both items share one controller, and the item's index is also its slot there: item 1 uses
    // interpolator 1 and target 1, whose node name must match the item's own tag.
    for (uint16_t i = 0; i < 2; ++i) {
        EXPECT_EQ(walk->GetItemAt(i).m_spController, multi);
        EXPECT_EQ(walk->GetItemAt(i).m_pkBlendInterp, multi->InterpolatorAt(i));
        EXPECT_EQ(multi->GetTargetAt(i)->NameText(), std::string(walk->GetIdTagAt(i).ObjectName()));
    }
    EXPECT_STREQ(walk->GetIdTagAt(1).CtlrType(), "NiTransformController");
    // A tag text that is absent reads as null, not as an empty string.
    EXPECT_EQ(walk->GetIdTagAt(1).PropertyType(), nullptr);
    EXPECT_EQ(walk->GetTextKeys()->GetNumKeys(), 2u);

    // The clone's manager owns copies bound to the clone's own subtree.
    CloningContext context;
    context.m_uiNameMode = CloningContext::NAME_COPY;
    // The smart pointer owns the cloned tree; the raw pointers taken from it below stay valid only
    // while it lives.
    NiPointer<NiNode> copy = static_cast<NiNode*>(NiObject::CloneWithContext(root, context));
    auto* copyManager = static_cast<NiControllerManager*>(copy->GetControllers());
    ASSERT_TRUE(NiObject::IsExactKind(&NiControllerManager::ms_RTTI, copyManager));
    // From here on each link is compared with the clone's own objects. A link still leading to the
    // source tree would let one copy animate the other.
    EXPECT_EQ(copyManager->GetTarget(), copy);
    NiControllerSequence* copyWalk = copyManager->GetSequenceByName("walk");
    ASSERT_NE(copyWalk, nullptr);
    EXPECT_NE(copyWalk, walk);
    EXPECT_EQ(copyWalk->GetManager(), copyManager);
    EXPECT_EQ(copyWalk->GetAccumRoot(), copy);
    auto* copyMulti = static_cast<NiMultiTargetTransformController*>(copyManager->GetNext());
    ASSERT_TRUE(NiObject::IsExactKind(&NiMultiTargetTransformController::ms_RTTI, copyMulti));
    EXPECT_EQ(copyMulti->GetTargetAt(0), copy->GetAt(0));
    for (uint16_t i = 0; i < 2; ++i) {
        EXPECT_EQ(copyWalk->GetItemAt(i).m_spController, copyMulti);
        EXPECT_EQ(copyWalk->GetItemAt(i).m_pkBlendInterp, copyMulti->InterpolatorAt(i));
    }
    // Different objects, yet equal in content: equivalence must not depend on which manager or
    // nodes a sequence is bound to.
    EXPECT_TRUE(copyWalk->IsEquivalent(walk));
}

// Every case swaps one link or number in a fixture that otherwise loads, so the failure can come
// only from that change. Each must be refused as damage and leave no object behind.
TEST(SequenceFiles, DamagedRecordsFail)
{
    ScopedAnimationModule module;
    const std::string text = ReadSceneFixture("controller_sequence_10_2_0_0.txt");
    // The start of the first item: links to its interpolator, its controller and the tag's
    // palette, then offsets into that palette, where -1 means no text.
    const std::string firstTag = "link TA  link MT  link Pal  i32 0  i32 -1  i32 8";
    struct Case {
        const char* what;
        std::string from, to;
    };
    const Case cases[] = {
        {"an offset past the palette's texts", firstTag, "link TA  link MT  link Pal  i32 30  i32 -1  i32 8"},
        {"a negative offset other than -1", firstTag, "link TA  link MT  link Pal  i32 -2  i32 -1  i32 8"},
        {"offsets without a palette", firstTag, "link TA  link MT  link -1  i32 0  i32 -1  i32 8"},
        {"an interpolator that is a palette", firstTag, "link Pal  link MT  link Pal  i32 0  i32 -1  i32 8"},
        {"a controller that is a node", firstTag, "link TA  link A  link Pal  i32 0  i32 -1  i32 8"},
        {"a tag palette that is a node", firstTag, "link TA  link MT  link A  i32 0  i32 -1  i32 8"},
        {"a manager that is a node", "link M  text \"Root\"", "link A  text \"Root\""},
        {"text keys that are a palette", "f32 1  link K", "f32 1  link Pal"},
        {"a sequence palette that is a node", "text \"Root\"  link Pal", "text \"Root\"  link A"},
        {"a managed sequence that is a node", "link S  link OP", "link A  link OP"},
        {"an object palette that is a node", "link S  link OP", "link S  link A"},
        {"an item count past the file", "text \"walk\"  u32 2", "text \"walk\"  u32 90000000"},
        {"a sequence count past the file", "u8 0  u32 1  link S", "u8 0  u32 90000000  link S"},
    };
    for (const Case& c : cases) {
        // Counted anew for each case, and before its stream exists, so a leak is charged to the
        // case that caused it.
        const uint32_t live = NiRefObject::GetTotalObjectCount();
        {
            // The inner scope destroys the stream before the objects are counted again; objects it
            // still held would otherwise look like leaks.
            NiStream stream;
            EXPECT_FALSE(LoadBytes(stream, BuildSceneText(Replaced(text, c.from, c.to)))) << c.what;
            // Returning false is not enough: the code must say the data is damaged, which sets
            // these cases apart from other load errors.
            EXPECT_EQ(stream.GetErrorCode(), NI_STREAM_DAMAGED) << c.what << ": " << stream.GetErrorText();
        }
        EXPECT_EQ(NiRefObject::GetTotalObjectCount(), live) << c.what;
    }
}

// Older files load, save as the present form, load back the same, and fail
// cleanly when cut anywhere.
NiPointer<NiControllerSequence> LoadOlder(NiStream& stream, const char* fixture)
{
    const std::vector<uint8_t> bytes = BuildSceneText(ReadSceneFixture(fixture));
    EXPECT_TRUE(LoadBytes(stream, bytes)) << fixture << ": " << stream.GetErrorText();
    // The first save changes the older form into the present one, so it cannot be compared with
    // the input bytes. The test is that loading and saving once more gives the same result.
    const std::vector<uint8_t> saved = SaveToBytes(stream);
    NiStream again;
    EXPECT_TRUE(LoadBytes(again, saved)) << again.GetErrorText();
    EXPECT_EQ(SaveToBytes(again), saved) << fixture;
    // One stream takes all the cut loads in turn, so a failed load must also leave it fit for the
    // next one.
    NiStream cut;
    // Lengths run from 0, an empty buffer, to one byte short of the whole file. Every one must
    // fail, so no byte at the end of a fixture may be optional.
    for (size_t n = 0; n < bytes.size(); ++n)
        EXPECT_FALSE(cut.LoadFromBuffer(bytes.data(), static_cast<uint32_t>(n))) << fixture << " cut at " << n;
    // Null when the first top object is not a controller sequence. The smart pointer holds its own
    // reference, so the result may outlive the caller's stream.
    return TopAs<NiControllerSequence>(stream, 0);
}

TEST(SequenceFiles, TagTextsOfOlderFilesGoIntoAPalette)
{
    ScopedAnimationModule module;
    // Both versions go through the same checks, so the two fixtures must agree on the first item
    // and on the end time.
    for (const char* fixture : {"controller_sequence_10_1_0_112.txt", "controller_sequence_10_1_0_106.txt"}) {
        SCOPED_TRACE(fixture);
        NiStream stream;
        NiPointer<NiControllerSequence> s = LoadOlder(stream, fixture);
        ASSERT_NE(s, nullptr);
        ASSERT_NE(s->GetStringPalette(), nullptr);
        // The palette gets 320 bytes of room for each item, whatever the texts need: two items
        // make 640.
        EXPECT_EQ(s->GetStringPalette()->GetCapacity(), s->GetItemCount() * 320u);
        EXPECT_STREQ(s->GetIdTagAt(0).ObjectName(), "Arm");
        // The first item's object name is the first text put into the palette, so its offset is 0.
        // The missing property type stays -1 and takes no place there.
        EXPECT_EQ(s->GetIdTagAt(0).m_iObjectName, 0);
        EXPECT_EQ(s->GetIdTagAt(0).m_iPropertyType, -1);
        EXPECT_STREQ(s->GetIdTagAt(0).CtlrType(), "NiTransformController");
        // The tag refers to the sequence's own palette; its offsets mean nothing in another one.
        EXPECT_EQ(s->GetIdTagAt(0).m_spPalette, s->GetStringPalette());
        EXPECT_NE(s->GetItemAt(0).m_spInterpolator, nullptr);
        EXPECT_FLOAT_EQ(s->GetEndKeyTime(), 2.0f);
    }
    NiStream stream;
    // Loaded once more outside the loop, because the checks that follow hold for this fixture
    // alone.
    NiPointer<NiControllerSequence> s = LoadOlder(stream, "controller_sequence_10_1_0_112.txt");
    ASSERT_EQ(s->GetItemCount(), 2u);
    EXPECT_STREQ(s->GetIdTagAt(1).PropertyType(), "NiMaterialProperty");
    EXPECT_STREQ(s->GetIdTagAt(1).CtlrId(), "AMB");
    EXPECT_EQ(s->GetIdTagAt(1).m_iInterpId, -1);
    EXPECT_FLOAT_EQ(s->GetWeight(), 0.5f);
    EXPECT_EQ(s->GetCycleType(), 2u);
    EXPECT_STREQ(s->GetAccumRootName(), "Root");
}

TEST(SequenceFiles, ItemsOfTheOldestFilesAreConvertedAfterLinking)
{
    ScopedAnimationModule module;
    NiStream stream;
    // These items hold a controller and one text for the names. The tag and the interpolator can
    // be filled in only when the controller link has become an object, that is, after linking.
    NiPointer<NiControllerSequence> s = LoadOlder(stream, "controller_sequence_10_1_0_103.txt");
    ASSERT_NE(s, nullptr);
    EXPECT_STREQ(s->GetName(), "walk");
    EXPECT_EQ(s->GetCycleType(), static_cast<uint32_t>(NiTimeController::LOOP));
    EXPECT_FLOAT_EQ(s->GetFrequency(), 2.0f);
    EXPECT_FLOAT_EQ(s->GetPhase(), 0.5f);
    EXPECT_FLOAT_EQ(s->GetBeginKeyTime(), 0.0f);
    EXPECT_FLOAT_EQ(s->GetEndKeyTime(), 3.0f);
    ASSERT_EQ(s->GetItemCount(), 3u);
    const char* objects[] = {"Arm", "Leg"};
    // The second item has no property type. EXPECT_STREQ takes two null pointers as equal, so the
    // same line checks both items.
    const char* properties[] = {"NiAlphaProperty", nullptr};
    for (uint32_t i = 0; i < 2; ++i) {
        const auto& item = s->GetItemAt(i);
        const auto& tag = s->GetIdTagAt(i);
        EXPECT_STREQ(tag.ObjectName(), objects[i]);
        EXPECT_STREQ(tag.PropertyType(), properties[i]);
        EXPECT_STREQ(tag.CtlrType(), "NiAlphaController");
        EXPECT_EQ(tag.m_iCtlrId, -1);
        ASSERT_NE(item.m_spController, nullptr);
        // The interpolator is the very object in the controller's slot 0, shared and not copied.
        EXPECT_EQ(item.m_spInterpolator, item.m_spController->InterpolatorAt(0));
        // The controllers take the sequence's timing.
        EXPECT_EQ(item.m_spController->GetCycleType(), NiTimeController::LOOP);
        EXPECT_FALSE(item.m_spController->GetPlayBackwards());
        EXPECT_FLOAT_EQ(item.m_spController->GetFrequency(), 2.0f);
    }
    // The item without a controller is skipped.
    EXPECT_EQ(s->GetItemAt(2).m_spInterpolator, nullptr);
    // With no controller to convert from, the third item stays in the sequence but its tag offset
    // is -1, so code that walks the items must expect empty ones.
    EXPECT_EQ(s->GetIdTagAt(2).m_iObjectName, -1);

    // Long names split without limits on their lines.
    const std::string longName(600, 'x');
    std::string text = Replaced(ReadSceneFixture("controller_sequence_10_1_0_103.txt"),
                                "text \"Arm\\nPROP\\nNiAlphaProperty\"",
                                "text \"" + longName + "\\nPROP\\n" + longName + "y\"");
    NiStream longer;
    ASSERT_TRUE(LoadBytes(longer, BuildSceneText(text))) << longer.GetErrorText();
    NiControllerSequence* l = TopAs<NiControllerSequence>(longer, 0);
    EXPECT_EQ(std::string(l->GetIdTagAt(0).ObjectName()), longName);
    EXPECT_EQ(std::string(l->GetIdTagAt(0).PropertyType()), longName + "y");
}

TEST(SequenceFiles, TheFirstManagerToLinkASequenceKeepsIt)
{
    ScopedAnimationModule module;
    const std::string timing = "u16 0x000C  f32 1  f32 0  f32 0  f32 2";
    // Shared by both nodes, which then differ only in name, controller and children. It ends with
    // an empty controller-independent part, so the child list must follow it.
    const std::string node = "  u16 16  point3 0 0 0  matrix3 1 0 0 0 1 0 0 0 1  f32 1\n  links  link -1\n";
    // Root carries M1 and its child Arm carries M2. Both managers list S, while S itself names M2
    // as its manager, so the link in the sequence and the order of the managers disagree.
    const std::string text = "version 10.2.0.0\nuserversion 0\n"
                             "object Root NiNode\n  text \"Root\"  links  link M1\n" + node + "  links Arm\n  links\n"
                             "object M1 NiControllerManager\n  link -1  " + timing + "  link Root\n"
                             "  u8 0  u32 1  link S  link -1\n"
                             "object Arm NiNode\n  text \"Arm\"  links  link M2\n" + node + "  links\n  links\n"
                             "object M2 NiControllerManager\n  link -1  " + timing + "  link Arm\n"
                             "  u8 1  u32 1  link S  link -1\n"
                             "object S NiControllerSequence\n  text \"s\"  u32 0  u32 0\n"
                             "  f32 1  link -1  u32 0  f32 1  f32 0  f32 0  f32 2  link M2  text null  link -1\n"
                             "top Root\n";
    NiStream stream;
    ASSERT_TRUE(LoadBytes(stream, BuildSceneText(text))) << stream.GetErrorText();
    auto* root = TopAs<NiNode>(stream, 0);
    auto* m1 = static_cast<NiControllerManager*>(root->GetControllers());
    auto* m2 = static_cast<NiControllerManager*>(root->GetAt(0)->GetControllers());
    ASSERT_EQ(m1->GetSequenceCount(), 1u);
    // M1 wins although S named M2. The later manager drops the sequence from its list, so no
    // sequence ends up with two owners.
    EXPECT_EQ(m2->GetSequenceCount(), 0u);
    // Only the sequence is lost to M2; its other fields, such as this flag, are still read.
    EXPECT_TRUE(m2->GetCumulative());
    NiControllerSequence* s = m1->GetSequenceAt(0);
    EXPECT_EQ(s->GetManager(), m1);
    EXPECT_EQ(m1->GetSequenceByName("s"), s);
    EXPECT_STREQ(s->GetAccumRootName(), "Root") << "an unnamed accumulation root takes the target's name";
}

TEST(SequenceFiles, ManagersOfOlderFilesHaveNoPaletteLink)
{
    ScopedAnimationModule module;
    // The same record is loaded under two neighbouring versions, so the version line alone decides
    // the outcome. It ends after the sequence count, which is 0.
    const std::string record = "object M NiControllerManager\n  u32 0  link -1  u16 0x000C  f32 1  f32 0  f32 0  f32 2"
                               "  link -1\n  u8 1  u32 0\ntop M\n";
    NiStream stream;
    ASSERT_TRUE(LoadBytes(stream, BuildSceneText("version 10.1.0.103\nuserversion 0\n" + record)))
        << stream.GetErrorText();
    auto* manager = TopAs<NiControllerManager>(stream, 0);
    ASSERT_NE(manager, nullptr);
    EXPECT_TRUE(manager->GetCumulative());
    EXPECT_EQ(manager->GetObjectPalette(), nullptr);
    NiStream later;
    // One version later the reader wants one more link than the record holds, so the load must
    // fail.
    EXPECT_FALSE(LoadBytes(later, BuildSceneText("version 10.1.0.104\nuserversion 0\n" + record)))
        << "from 10.1.0.104 the palette link follows";
}

// --- The keyframe manager

TEST(NiKeyframeManager, OlderFilesKeepTheirInternalSequences)
{
    ScopedAnimationModule module;
    NiStream stream;
    ASSERT_TRUE(LoadBytes(stream, BuildSceneText(ReadSceneFixture("keyframe_manager_4_0_0_2.txt"))))
        << stream.GetErrorText();
    auto* manager = TopAs<NiKeyframeManager>(stream, 0);
    ASSERT_NE(manager, nullptr);
    // The external sequence's file is missing: only it is dropped.
    EXPECT_EQ(manager->GetSequenceCount(), 1u);
    EXPECT_EQ(manager->GetSequence("far"), nullptr);
    NiSequence* walk = manager->GetSequence("walk");
    ASSERT_NE(walk, nullptr);
    EXPECT_EQ(walk->GetValue(), 9u);
    ASSERT_EQ(walk->GetPairCount(), 1u);
    EXPECT_STREQ(walk->GetObjectNameAt(0), "Arm");
    EXPECT_NE(walk->GetControllerAt(0), nullptr);

    // Saved in the present form, with the sequence linked from the file.
    const std::vector<uint8_t> saved = SaveToBytes(stream);
    // The older record kept the sequence inside the manager. After saving it must still be found
    // by name, and a second save must repeat the first byte for byte.
    NiStream again;
    ASSERT_TRUE(LoadBytes(again, saved)) << again.GetErrorText();
    ASSERT_NE(TopAs<NiKeyframeManager>(again, 0)->GetSequence("walk"), nullptr);
    EXPECT_EQ(SaveToBytes(again), saved);

    const std::vector<uint8_t> bytes = BuildSceneText(ReadSceneFixture("keyframe_manager_4_0_0_2.txt"));
    NiStream cut;
    // LoadOlder cannot be used here, since it returns a controller sequence, so the cut test is
    // repeated for this fixture.
    for (size_t n = 0; n < bytes.size(); ++n)
        EXPECT_FALSE(cut.LoadFromBuffer(bytes.data(), static_cast<uint32_t>(n))) << "cut at " << n;
}

// Writes scene files into the test's own folder and follows the keyframe managers nested inside
// them.
class KeyframeManagerFiles : public EngineFilesTest {
protected:
    void WriteScene(const std::string& name, const std::string& text)
    {
        const std::vector<uint8_t> bytes = BuildSceneText(text);
        // Built from a pair of iterators, so zero bytes in the binary data do not end the string
        // early.
        Write(name, std::string(bytes.begin(), bytes.end()));
    }
    // A file holding a sequence (its value a mark of the file) whose one
    // controller is a keyframe manager with one external sequence, "next",
    // from `next`: the sequences loaded form a chain a test can walk.
    void WriteLinkedFile(const std::string& name, const std::string& next, uint32_t mark)
    {
        // S comes first among the top objects because the external entry asks for index 0 of the
        // next file; with KM first, the link would find no sequence.
        WriteScene(name, "version 10.2.0.0\nuserversion 0\n"
                         "object S NiSequence\n  text \"s\"  u32 " + std::to_string(mark) +
                         "  link -1  u32 1  text \"km\" link KM\n"
                         "object KM NiKeyframeManager\n  link -1  u16 0x000C  f32 1  f32 0  f32 0  f32 2  link -1\n"
                         "  u32 1  u8 1  text \"next\"  text \"" + next + "\"  u32 0\n"
                         "top S KM\n");
    }
    // The marks of the files a chain of sequences came from, outermost first.
    static std::vector<uint32_t> Chain(NiSequence* sequence)
    {
        std::vector<uint32_t> marks;
        // Stops when the controller is not a keyframe manager or when its "next" was refused.
        // Sequences passed in must have a pair 0, and the loader must cut loops, or the walk would
        // not end.
        while (sequence) {
            marks.push_back(sequence->GetValue());
            auto* manager = static_cast<NiKeyframeManager*>(
                NiObject::CastIfKindOf(&NiKeyframeManager::ms_RTTI, sequence->GetControllerAt(0)));
            sequence = manager ? manager->GetSequence("next") : nullptr;
        }
        return marks;
    }
};

TEST_F(KeyframeManagerFiles, ExternalSequencesComeFromTheDataFolderOnly)
{
    ScopedAnimationModule module;
    // File names below are taken relative to this folder, so the override has to stay in scope for
    // all the loads.
    ScopedEngineDataRoot data(m_root);
    WriteScene("anims/run.nif", ReadSceneFixture("sequence_10_2_0_0.txt"));
    NiPointer<NiKeyframeManager> manager = new NiKeyframeManager;
    EXPECT_TRUE(manager->AddSequenceFromFile("anims/run.nif", "dash", 0));
    NiSequence* dash = manager->GetSequence("dash");
    ASSERT_NE(dash, nullptr);
    // The fixture calls its sequence "run"; the name given to the call replaces that and is also
    // the key it is found under.
    EXPECT_STREQ(dash->GetName(), "dash");
    EXPECT_EQ(dash->GetPairCount(), 2u);
    // The map keeps its own key: renaming the sequence leaves it findable.
    dash->SetName("renamed");
    EXPECT_EQ(manager->GetSequence("dash"), dash);

    EXPECT_FALSE(manager->AddSequenceFromFile("anims/run.nif", "second", 1)) << "index past the top objects";
    EXPECT_FALSE(manager->AddSequenceFromFile("anims/none.nif", "none", 0));
    // This names the same file that loaded above, but as an absolute path, which is refused even
    // though it points inside the data folder.
    EXPECT_FALSE(manager->AddSequenceFromFile((m_root / "anims/run.nif").string().c_str(), "abs", 0));
    EXPECT_FALSE(manager->AddSequenceFromFile("../run.nif", "up", 0));
    EXPECT_FALSE(manager->AddSequenceFromFile(nullptr, "null", 0));
    // None of the refused calls left an entry behind, so only "dash" is counted.
    EXPECT_EQ(manager->GetSequenceCount(), 1u);
    EXPECT_EQ(NiSequence::FromFile("anims/run.nif", 0, nullptr)->GetPairCount(), 2u);
}

TEST_F(KeyframeManagerFiles, FilesThatLoopBackOrNestTooDeepFailThatSequence)
{
    ScopedAnimationModule module;
    ScopedEngineDataRoot data(m_root);
    // a -> b -> a: the second visit to a is refused, everything else loads.
    WriteLinkedFile("a.nif", "b.nif", 1);
    WriteLinkedFile("b.nif", "a.nif", 2);
    NiPointer<NiKeyframeManager> manager = new NiKeyframeManager;
    ASSERT_TRUE(manager->AddSequenceFromFile("a.nif", "a", 0));
    // File a brings in b, whose link back to a is refused, so the chain ends at marks 1 and 2. The
    // outer call still succeeds.
    EXPECT_EQ(Chain(manager->GetSequence("a")), (std::vector<uint32_t>{1, 2}));
    // Loaded from outside, a is not yet on the way: it comes back once.
    NiStream stream;
    ASSERT_TRUE(stream.LoadFromFile("a.nif")) << stream.GetErrorText();
    // A direct load does not count a as being on the way. It runs a, b, a, and only the second b
    // is refused, giving 1, 2, 1.
    EXPECT_EQ(Chain(TopAs<NiSequence>(stream, 0)), (std::vector<uint32_t>{1, 2, 1}));

    // A chain f0 -> f1 -> ... -> f6: four files deep at most.
    for (int i = 0; i < 6; ++i)
        WriteLinkedFile("f" + std::to_string(i) + ".nif", "f" + std::to_string(i + 1) + ".nif", 10 + i);
    // Ends the chain with a plain sequence of value 7. Without a depth limit the marks would run
    // from 10 to 15 and then 7.
    WriteScene("f6.nif", ReadSceneFixture("sequence_10_2_0_0.txt"));
    ASSERT_TRUE(manager->AddSequenceFromFile("f0.nif", "f", 0));
    // Files f0 to f3 make up the four levels, with marks 10 to 13; f4 would be the fifth and is
    // left out, while the call itself still succeeds.
    EXPECT_EQ(Chain(manager->GetSequence("f")), (std::vector<uint32_t>{10, 11, 12, 13}));
}

}  // namespace
