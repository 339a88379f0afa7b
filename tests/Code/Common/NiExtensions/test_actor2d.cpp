// 2D actors: template and sequence files (counts, classes by position,
// positive sizes within the atlas), the template store's statuses, and
// actors playing their sequences with time scale and offset.
#include <gtest/gtest.h>

#include <cstdio>

#include "Actor2DTemplate.h"
#include "CActor2D.h"
#include "NiExtTestSupport.h"
#include "NiTexture.h"

namespace {

// Writes actor templates and sequence files from scene text, loads them through the one shared
// manager and checks the status, the values read and the actors made from them. A template file
// names its sequence files, which are looked for beside it, and each becomes a sequence template
// shared by the actors. An actor makes its own playing sequence from such a template, and playing
// attaches it to the actor's billboard as controller. Actors hold on to their template, so they
// must be gone before the manager can release everything after a test.
struct SequenceRow {
    std::string path;
    int32_t id;
};

// An actor template text with the given sequences (frequency 2, phase 0.5,
// offsets (1, -2), unit sizes, alpha reference 63).
std::string TemplateText(const std::string& name, const std::vector<SequenceRow>& rows)
{
    std::string objects;
    std::string top = "top";
    int label = 0;
    // Adds an object and its label together, so that the top list keeps the order of the calls.
    // The loader tells values apart by position, so that order is the file format.
    auto add = [&](const std::string& cls, const std::string& field) {
        std::string l = "o";
        l += std::to_string(label++);
        objects += "object " + l + " " + cls + "\n  text \"v\"\n  " + field + "\n";
        top += " " + l;
    };
    auto i = [&](int32_t v) { add("NiIntegerExtraData", "i32 " + std::to_string(v)); };
    auto f = [&](float v) { add("NiFloatExtraData", "f32 " + std::to_string(v)); };
    auto t = [&](const std::string& v) { add("NiStringExtraData", "text \"" + v + "\""); };
    // Seven objects come first, ending with the number of sequences, and then eleven for each
    // sequence. One sequence therefore makes 18 objects and two make 29.
    t(name);
    f(1.0f);
    i(0);
    i(0);
    f(1.0f);
    f(1.0f);
    i(static_cast<int32_t>(rows.size()));
    for (const SequenceRow& row : rows) {
        t(row.path);
        i(row.id);
        i(0);
        f(2.0f);
        f(0.5f);
        i(1);
        i(-2);
        f(1.0f);
        f(1.0f);
        i(1);
        i(63);
    }
    // The top line can be written only now, when the labels of all objects are known.
    return "version 10.2.0.0\nuserversion 0\n" + objects + top + "\n";
}

class ActorTest : public NiExtFilesTest {
protected:
    void SetUp() override
    {
        // The base class creates the data root that the scenes below are written into, so it has
        // to run first.
        NiExtFilesTest::SetUp();
        m_kTemplate = ReadSceneFixture("actor_template_10_2_0_0.txt");
        m_kSequence = ReadSceneFixture("actor_sequence_10_2_0_0.txt");
        WriteScene("Actors/walker.nif", m_kTemplate);
        WriteScene("Actors/walk_sequence.nif", m_kSequence);
        // The same sequence under another name, so a test can tell which of the two files was
        // loaded.
        WriteScene("Actors/run_sequence.nif", Replaced(m_kSequence, "text \"walk\"", "text \"run\""));
    }
    void TearDown() override
    {
        // The manager outlives the test. A template left in it would make the next test's load of
        // the same name fail as a duplicate.
        Manager().ReleaseTemplates();
        NiExtFilesTest::TearDown();
    }
    static Actor2DManager& Manager() { return *Actor2DManager::Get(); }

    std::string m_kTemplate;
    std::string m_kSequence;
};

}  // namespace

TEST_F(ActorTest, TemplateAndSequenceFilesLoad)
{
    Actor2DTemplate* walker = Manager().LoadTemplate("Actors/walker.nif");
    ASSERT_NE(walker, nullptr);
    EXPECT_EQ(Manager().GetStatus(), ACTOR2D_OK);
    EXPECT_EQ(walker->GetName(), "walker");
    ASSERT_EQ(walker->GetSequences().size(), 1u);
    const Actor2DSequenceTemplate* walk = walker->FindSequence("walk");
    ASSERT_NE(walk, nullptr);
    // Id 3 comes from the template file; the sequence file supplies the name, sizes and counts.
    EXPECT_EQ(walker->FindSequenceById(3), walk);
    EXPECT_EQ(walk->m_iFrameWidth, 8);
    EXPECT_EQ(walk->m_iFrameHeight, 8);
    EXPECT_EQ(walk->m_iDirCount, 2);
    EXPECT_EQ(walk->m_iFrameCount, 2);
    EXPECT_EQ(walk->m_fFrequency, 2.0f);
    EXPECT_EQ(walk->m_fPhase, 0.5f);
    // The template's offsets replace the sequence file's.
    EXPECT_EQ(walk->m_iXOffset, 1);
    EXPECT_EQ(walk->m_iYOffset, -2);
    EXPECT_EQ(walk->m_iAlphaRef, 63);
    // A second load does not hand back the template already stored. It returns null, and the
    // status tells this case from a damaged file.
    EXPECT_EQ(Manager().LoadTemplate("Actors/walker.nif"), nullptr);
    EXPECT_EQ(Manager().GetStatus(), ACTOR2D_DUPLICATE_NAME);
}

TEST_F(ActorTest, SequenceOffsetsFromTheFile)
{
    // Seven objects: no offsets in the file, y from a quarter of the height.
    WriteScene("Actors/tall.nif", Replaced(Replaced(m_kSequence, "  i32 8\nobject Dirs", "  i32 64\nobject Dirs"),
                                           "text \"v\"\n  i32 2\nobject Frames", "text \"v\"\n  i32 8\nobject Frames"));
    // Loaded directly, without a template, so the offsets are those of the sequence file and
    // nothing replaces them.
    Actor2DSequenceTemplate tall;
    ASSERT_TRUE(tall.Load("Actors/tall.nif"));
    EXPECT_EQ(tall.m_iFrameHeight, 64);
    EXPECT_EQ(tall.m_iXOffset, 0);
    // A quarter of the frame height: 64 / 4 = 16.
    EXPECT_EQ(tall.m_iYOffset, 16);
    // Nine objects: the offsets come from the file; an empty name becomes
    // the file's base name.
    std::string nine = Replaced(m_kSequence, "text \"walk\"", "text \"\"");
    nine = Replaced(nine, "object Atlas NiPixelData",
                    "object XO NiIntegerExtraData\n  text \"v\"\n  i32 5\n"
                    "object YO NiIntegerExtraData\n  text \"v\"\n  i32 -6\nobject Atlas NiPixelData");
    // Defining the two objects is not enough; they must also stand in the top list, between the
    // frame count and the atlas, to be read as offsets.
    nine = Replaced(nine, "Frames Atlas", "Frames XO YO Atlas");
    WriteScene("Actors/nine.nif", nine);
    Actor2DSequenceTemplate loaded;
    ASSERT_TRUE(loaded.Load("Actors/nine.nif"));
    EXPECT_EQ(loaded.m_iXOffset, 5);
    EXPECT_EQ(loaded.m_iYOffset, -6);
    EXPECT_EQ(loaded.m_kName, "nine");
}

TEST_F(ActorTest, BadFilesFailWithStatusOne)
{
    // This must match the fixture's own top line letter for letter. Replaced leaves a text without
    // a match unchanged, and the case would then load a good file.
    const std::string top = "top Name Scale X Y W H Count Path Id Cycle Freq Phase SX SY SW SH Kept Alpha";
    struct Case {
        const char* what;
        std::string templateText;
        std::string sequenceText;
    };
    const std::string seq = m_kSequence;
    // One sequence needs exactly 18 objects in the template, so 17 and 19 both fail, and a
    // sequence file has seven or nine, so eight fails. The other cases swap two objects to put a
    // wrong class in a place, or give counts and sizes that cannot hold.
    const std::vector<Case> cases = {
        {"17 objects", Replaced(m_kTemplate, top, Replaced(top, " Alpha", "")), seq},
        {"19 objects", Replaced(m_kTemplate, top, top + " Kept"), seq},
        {"negative count", Replaced(m_kTemplate, "i32 1\nobject Path", "i32 -1\nobject Path"), seq},
        {"count past the file", Replaced(m_kTemplate, "i32 1\nobject Path", "i32 390451573\nobject Path"), seq},
        {"text where a value goes", Replaced(m_kTemplate, top, Replaced(top, "Name Scale", "Scale Name")), seq},
        {"value where a text goes", Replaced(m_kTemplate, "Path Id", "Id Path"), seq},
        {"sequence missing", Replaced(m_kTemplate, "walk_sequence.nif", "gone.nif"), seq},
        {"value where the atlas goes", m_kTemplate, Replaced(seq, "Frames Atlas", "Atlas Frames")},
        {"atlas where a value goes", m_kTemplate, Replaced(seq, "Dirs Frames Atlas", "Dirs Atlas Frames")},
        {"no frames", m_kTemplate, Replaced(seq, "  i32 2\nobject Atlas", "  i32 0\nobject Atlas")},
        {"frame wider than the atlas", m_kTemplate, Replaced(seq, "object FW NiIntegerExtraData\n  text \"v\"\n  i32 8",
                                                             "object FW NiIntegerExtraData\n  text \"v\"\n  i32 33")},
        {"eight objects", m_kTemplate, Replaced(seq, "Frames Atlas", "Frames Unused Atlas")},
    };
    for (const Case& c : cases) {
        WriteScene("Actors/bad.nif", c.templateText);
        // Both files are written again in every round, so the damage of one case does not leak
        // into the next.
        WriteScene("Actors/walk_sequence.nif", c.sequenceText);
        // A fault in the sequence file fails the whole template, with the same status as one in
        // the template file.
        EXPECT_EQ(Manager().LoadTemplate("Actors/bad.nif"), nullptr) << c.what;
        EXPECT_EQ(Manager().GetStatus(), ACTOR2D_LOAD_FAILED) << c.what;
    }
    // A failed load must leave no half-read template behind in the manager.
    EXPECT_EQ(Manager().GetTemplateCount(), 0u);
}

TEST_F(ActorTest, DuplicateIdsAreSkippedButNoIdIsKept)
{
    WriteScene("Actors/dup.nif", TemplateText("dup", {{"walk_sequence.nif", 5}, {"run_sequence.nif", 5}}));
    Actor2DTemplate* dup = Manager().LoadTemplate("Actors/dup.nif");
    ASSERT_NE(dup, nullptr);
    // The second sequence with id 5 is dropped while the load still succeeds, and the first one
    // listed wins.
    ASSERT_EQ(dup->GetSequences().size(), 1u);
    EXPECT_EQ(dup->GetSequences()[0]->m_kName, "walk");
    // An id of -1 stands for no id, so two of them do not clash.
    WriteScene("Actors/free.nif", TemplateText("free", {{"walk_sequence.nif", -1}, {"run_sequence.nif", -1}}));
    Actor2DTemplate* free = Manager().LoadTemplate("Actors/free.nif");
    ASSERT_NE(free, nullptr);
    EXPECT_EQ(free->GetSequences().size(), 2u);
    // Found next to the template: the stored folder does not matter.
    WriteScene("Actors/far.nif", TemplateText("far", {{"Elsewhere\\\\walk_sequence.nif", -1}}));
    EXPECT_NE(Manager().LoadTemplate("Actors/far.nif"), nullptr);
}

TEST_F(ActorTest, PlayingShowsTheAtlasOnTheBillboard)
{
    ASSERT_NE(Manager().LoadTemplate("Actors/walker.nif"), nullptr);
    NiPointer<CActor2D> actor = Manager().CreateActor("walker");
    ASSERT_NE(actor, nullptr);
    EXPECT_EQ(Manager().CreateActor("nobody"), nullptr);
    Actor2DSequenceTemplate* walk = actor->GetTemplate()->FindSequence("walk");
    // The sequence template is shared, while this object carries the actor's own playing state.
    CActor2DSequence* sequence = actor->GetSequence(walk);
    ASSERT_NE(sequence, nullptr);
    // Nothing plays yet, so the billboard stays hidden.
    EXPECT_TRUE(actor->GetBillboard()->GetAppCulled());
    ASSERT_TRUE(actor->PlaySequence(sequence));
    // Playing the sequence that already runs is refused, and it must not raise the use count,
    // which stays at 1 below.
    EXPECT_FALSE(actor->PlaySequence(sequence));
    EXPECT_EQ(walk->m_iUseCount, 1);
    CBillboard3D* billboard = actor->GetBillboard();
    EXPECT_FALSE(billboard->GetAppCulled());
    // As the billboard's controller, the sequence is updated along with the scene.
    EXPECT_EQ(billboard->GetController(), sequence);
    ASSERT_NE(walk->m_spTexture, nullptr);
    // Two frames of 8 pixels side by side make 16, and one frame is half of that, hence the step
    // of 0.5.
    EXPECT_EQ(walk->m_spTexture->GetWidth(), 16u);
    EXPECT_EQ(billboard->GetUStep(), 0.5f);
    EXPECT_EQ(billboard->GetDirCount(), 2u);
    NiAlphaProperty* alpha = billboard->GetAlphaProperty();
    EXPECT_TRUE(alpha->GetAlphaTesting());
    EXPECT_EQ(alpha->GetTestMode(), 4u);
    // The reference value is the one given in the template file.
    EXPECT_EQ(alpha->GetTestRef(), 63);
    EXPECT_EQ(sequence->GetAnimType(), NiTimeController::APP_INIT);
    EXPECT_TRUE(sequence->GetActive());
    // Stopping undoes what playing did: the use count drops back to 0 and the billboard is hidden
    // again.
    actor->StopSequence();
    EXPECT_EQ(walk->m_iUseCount, 0);
    EXPECT_TRUE(billboard->GetAppCulled());
    // The texture stays with the template.
    EXPECT_NE(walk->m_spTexture, nullptr);
}

TEST_F(ActorTest, TimeScaleAndOffsetCompound)
{
    ASSERT_NE(Manager().LoadTemplate("Actors/walker.nif"), nullptr);
    NiPointer<CActor2D> actor = Manager().CreateActor("walker");
    CActor2DSequence* sequence = actor->GetSequence(actor->GetTemplate()->FindSequence("walk"));
    EXPECT_EQ(sequence->GetFrequency(), 2.0f);
    // Each call multiplies what is there instead of setting it: 2 * 2 * 2 = 8. Passing 1 therefore
    // changes nothing and does not reset the scale.
    actor->SetTimeScale(2.0f);
    actor->SetTimeScale(2.0f);
    EXPECT_EQ(sequence->GetFrequency(), 8.0f);
    actor->SetTimeOffset(1.0f);
    actor->SetTimeOffset(1.0f);
    // Offsets add up in the same way: 0.5 + 1 + 1 = 2.5.
    EXPECT_EQ(sequence->GetPhase(), 2.5f);
}

// A sequence first used after the actor's time calls starts as one made
// with the actor: with every scale and offset given, compounded. One of
// another template takes the current scale and offset only.
TEST_F(ActorTest, ASequenceFirstUsedLateHasEveryTimeCall)
{
    ASSERT_NE(Manager().LoadTemplate("Actors/walker.nif"), nullptr);
    // This template has the same frequency 2 and phase 0.5 as the walker, so any difference below
    // comes from the time calls alone.
    WriteScene("Actors/other.nif", TemplateText("other", {{"run_sequence.nif", -1}}));
    ASSERT_NE(Manager().LoadTemplate("Actors/other.nif"), nullptr);
    NiPointer<CActor2D> actor = Manager().CreateActor("walker");
    actor->SetTimeScale(2.0f);
    actor->SetTimeScale(2.0f);
    actor->SetTimeOffset(1.0f);
    actor->SetTimeOffset(1.0f);
    // First asked for after the four calls, yet it gets them all: 2 * 2 * 2 = 8 and 0.5 + 1 + 1 =
    // 2.5.
    CActor2DSequence* own = actor->GetSequence(actor->GetTemplate()->FindSequence("walk"));
    EXPECT_EQ(own->GetFrequency(), 8.0f);
    EXPECT_EQ(own->GetPhase(), 2.5f);
    // Only the latest scale and offset apply to the other template's sequence: 2 * 2 = 4 and 0.5 +
    // 1 = 1.5.
    CActor2DSequence* foreign = actor->GetSequence(Manager().FindTemplate("other")->FindSequence("run"));
    EXPECT_EQ(foreign->GetFrequency(), 4.0f);
    EXPECT_EQ(foreign->GetPhase(), 1.5f);
    // Once both exist, a further call reaches both: 8 becomes 4 and 4 becomes 2.
    actor->SetTimeScale(0.5f);
    EXPECT_EQ(own->GetFrequency(), 4.0f);
    EXPECT_EQ(foreign->GetFrequency(), 2.0f);
}

TEST_F(ActorTest, ReleaseKeepsTemplatesInUse)
{
    ASSERT_NE(Manager().LoadTemplate("Actors/walker.nif"), nullptr);
    WriteScene("Actors/other.nif", TemplateText("other", {{"run_sequence.nif", -1}}));
    ASSERT_NE(Manager().LoadTemplate("Actors/other.nif"), nullptr);
    NiPointer<CActor2D> actor = Manager().CreateActor("walker");
    ASSERT_TRUE(actor->PlaySequence(actor->GetSequence(actor->GetTemplate()->FindSequence("walk"))));
    // The one reference is the actor's, and it is what keeps the template from being released.
    EXPECT_EQ(actor->GetTemplate()->GetRefCount(), 1u);
    // False means that something stayed, not that nothing happened: the unused template is gone
    // all the same.
    EXPECT_FALSE(Manager().ReleaseTemplates());
    EXPECT_EQ(Manager().GetStatus(), ACTOR2D_TEMPLATES_IN_USE);
    EXPECT_NE(Manager().FindTemplate("walker"), nullptr);
    EXPECT_EQ(Manager().FindTemplate("other"), nullptr);
    // Clearing the last pointer destroys the actor and lets go of its template, so the same call
    // now succeeds.
    actor = nullptr;
    EXPECT_TRUE(Manager().ReleaseTemplates());
    EXPECT_EQ(Manager().GetStatus(), ACTOR2D_OK);
}

TEST_F(ActorTest, DamagedFilesFailCleanly)
{
    const std::vector<uint8_t> templateBytes = BuildSceneText(m_kTemplate);
    // The offsets run from 0, an empty file, to one byte short of the whole, so each written file
    // lacks at least its last byte.
    for (size_t cut : CutOffsets(templateBytes.size())) {
        Write("Actors/cut.nif", std::string(templateBytes.begin(), templateBytes.begin() + static_cast<long>(cut)));
        EXPECT_EQ(Manager().LoadTemplate("Actors/cut.nif"), nullptr) << cut;
    }
    const std::vector<uint8_t> sequenceBytes = BuildSceneText(m_kSequence);
    for (size_t cut : CutOffsets(sequenceBytes.size())) {
        Write("Actors/walk_sequence.nif",
              std::string(sequenceBytes.begin(), sequenceBytes.begin() + static_cast<long>(cut)));
        // The template file is whole here and only its sequence is cut.
        EXPECT_EQ(Manager().LoadTemplate("Actors/walker.nif"), nullptr) << cut;
        // The status also shows that the failed rounds stored nothing: a walker left behind would
        // be reported as a duplicate name.
        EXPECT_EQ(Manager().GetStatus(), ACTOR2D_LOAD_FAILED);
    }
}
