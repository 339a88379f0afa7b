// The editor's copies of alliances, objectives and victory conditions, and
// the editor-only members the actors' copies carry.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ByteImage.h"
#include "Character.h"
#include "FakeTextureCache.h"
#include "Group.h"
#include "Phase.h"
#include "PoliticalOrg.h"

namespace {

// Gives saved members of several kinds a value, so that one forgotten by AssignFrom shows up as a
// difference in the stored bytes. The two picture names matter too: they are what
// AcquireImageTextures takes textures for.
void FillAllianceForCopy(PoliticalOrg& o)
{
    o.Name = "Movement";
    o.ShortName = "Mov";
    o.Acronym = "MV";
    o.Description = "For change";
    o.IsPlayerControlled = true;
    o.Cohesion = 7;
    o.Resources_Money = 1200;
    o.CommSecurity = 3;
    o.DecisionMakingStyle = 2;
    o.PolicyPreferences[4] = 9;
    o.KeyPolicies[4] = 1;
    o.PolicyPreferences2[5] = 1;
    o.KeyPolicies2[5] = 1;
    o.ImageFilename = "big.tga";
    o.ImageFilenameGraffiti = "graffiti.tga";
    o.CollapseThreshold = 4;
    o.edited = true;
    o.m_workingIndex = 3;
}

}  // namespace

TEST(EditorCopies, AnAllianceCopyHasEveryMemberAndHoldsItsPicturesOnceMore)
{
    // Declared outside the inner block so that it outlives both alliances. Their destructors have
    // then run by the time the balance is checked.
    fakes::TextureCache textures;
    {
        PoliticalOrg source;
        FillAllianceForCopy(source);
        source.AcquireImageTextures();
        const size_t taken = textures.Acquired().size();
        ASSERT_EQ(taken, 2u);
        PoliticalOrg copy;
        copy.AssignFrom(source);
        // Comparing the stored bodies covers the saved members at once, without a check for each.
        // m_workingIndex is checked separately below.
        EXPECT_EQ(bytes::StoreBody(copy), bytes::StoreBody(source));
        EXPECT_EQ(copy.m_workingIndex, 3);
        EXPECT_EQ(copy.ImageTexture, source.ImageTexture);
        // Both objects point at the same texture, but the copy takes its own hold on it: two for
        // the source and two for the copy make four.
        EXPECT_EQ(textures.Acquired().size(), 2 * taken);
        // A second assignment gives back what the first one took.
        copy.AssignFrom(source);
        // The copy lets go of its two earlier holds when it is assigned again. Otherwise they
        // would stay taken and the balance at the end would fail.
        EXPECT_EQ(textures.Released().size(), taken);
    }
    EXPECT_TRUE(textures.Balanced());
}

TEST(EditorCopies, ObjectivesAndVictoryConditionsCopyTheirSavedMembersAndTheMark)
{
    VictoryCondition v;
    v.DescriptionText = "Win";
    v.ScriptFilename = "win.lua";
    v.CompletedMessage = "Done";
    v.selected = true;
    v.completed = true;
    v.phase = 2;
    v.completedInPhase = 1;
    v.selectedAsVC = true;
    v.playerPriority = -1;
    v.designerPriority = 4;
    v.SuccessText = "Yes";
    v.FailureText = "No";
    v.bGameEnding = true;
    v.AchievementText = "Medal";
    v.vcChanged = true;
    v.m_isObjective = true;
    // CopyConstruct returns a new object that the caller owns.
    std::unique_ptr<VictoryCondition> copy(VictoryCondition::CopyConstruct(v));
    EXPECT_EQ(bytes::StoreBody(*copy), bytes::StoreBody(v));
    EXPECT_TRUE(copy->m_isObjective);
    ASSERT_NE(copy->victoryScript, nullptr);
    // The copy has a script object of its own and must not share the source's pointer.
    EXPECT_NE(copy->victoryScript, v.victoryScript);

    Objective o;
    o.DescriptionText = "Hold";
    o.ScriptFilename = "hold.lua";
    o.CompletedMessage = "Held";
    o.objChanged = true;
    o.phase = 3;
    o.completedInPhase = 2;
    std::unique_ptr<Objective> objective(Objective::CopyConstruct(o));
    EXPECT_EQ(bytes::StoreBody(*objective), bytes::StoreBody(o));
    // An objective carried through a record keeps every saved member.
    VictoryCondition record;
    // The qualified call fills just the Objective part of the record. Copying the record back as
    // an Objective must then lose nothing.
    record.Objective::AssignFrom(o);
    std::unique_ptr<Objective> back(Objective::CopyConstruct(record));
    EXPECT_EQ(bytes::StoreBody(*back), bytes::StoreBody(o));
}

TEST(EditorCopies, ActorCopiesCarryTheEditorOnlyMembers)
{
    Group g;
    EXPECT_TRUE(g.m_inUse);
    EXPECT_EQ(g.m_workingIndex, -1);
    // These values are the opposite of the defaults checked above, so a copy constructor that
    // skipped a member would leave its default and fail.
    g.m_inUse = false;
    g.m_workingIndex = 5;
    g.m_template = true;
    Group gc(g);
    EXPECT_FALSE(gc.m_inUse);
    EXPECT_EQ(gc.m_workingIndex, 5);
    EXPECT_TRUE(gc.m_template);

    Character c;
    EXPECT_TRUE(c.m_inUse);
    EXPECT_EQ(c.m_workingIndex, -1);
    EXPECT_FALSE(c.m_template);
    EXPECT_FALSE(c.m_secondList);
    c.m_workingIndex = 7;
    c.m_secondList = true;
    c.m_template = true;
    Character cc(c);
    EXPECT_EQ(cc.m_workingIndex, 7);
    EXPECT_TRUE(cc.m_secondList);
    EXPECT_TRUE(cc.m_template);
    // Not saved: the file is the same without them.
    Character reset(c);
    // After these lines reset differs from cc in just these three members, so equal bytes show
    // that none of them reaches the file.
    reset.m_workingIndex = -1;
    reset.m_secondList = false;
    reset.m_template = false;
    EXPECT_EQ(bytes::StoreBody(cc), bytes::StoreBody(reset));
}
