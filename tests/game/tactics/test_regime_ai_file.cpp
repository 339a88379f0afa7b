// The regime AI's record: its bytes at version 7, older versions read with
// the defaults of what they lack, and references that must be tactics.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

#include "AIController.h"
#include "Character.h"
#include "TacticClasses.h"
#include "TacticTestUtil.h"

using tactic_test::Image;
using tactic_test::LoadBody;
using tactic_test::Loader;
using tactic_test::Store;
using tactic_test::StoreBody;

namespace {

// The members every version has, at their defaults, after the version.
Image& DefaultHead(Image& im)
{
    im.NullRecord().NullRecord();                          // currentTactic, taskedCharacter
    // These eight integers stand in file order and must equal the constructor's defaults, because
    // DefaultRecordBytes compares them with the bytes of a fresh object.
    im.I32(0).I32(100).I32(3).I32(0).I32(1).I32(5).I32(15).I32(0);
    return im.NullRecord().NullRecord();                   // my_Regime, my_GameData
}

}  // namespace

TEST(AIControllerFile, DefaultRecordBytes)
{
    AIController ai;
    AIController* p = &ai;
    // SerializePointer writes the object's header as well as its body, which is why the expected
    // image opens with NewRecord and the class name.
    const std::vector<uint8_t> bytes = Store([&](ZQArchive& ar) { SerializePointer(ar, &p, "RegimeAI"); });
    Image expected;
    expected.NewRecord(0, "AIController").I16(7);  // the first object is id 0
    DefaultHead(expected);
    expected.I32(0);             // tableTotal
    expected.Bool(false).I32(0);  // eligibleForBonusPolicyChange, DateOfLastFocusIncrease
    expected.I32(2);             // turnsSinceAIAction
    expected.I32(0);             // numberOfTimesRegimeHasReorganized
    expected.I32(0);             // focus history
    EXPECT_EQ(bytes, expected.Get());

    Loader l(bytes);
    AIController* read = nullptr;
    SerializePointer(l.ar, &read, "RegimeAI");
    ASSERT_TRUE(l.ar.IsOk()) << l.ar.GetError();
    // The object made by the read belongs to the test from here on, so it is freed even if the
    // next assertion returns early.
    std::unique_ptr<AIController> owned(read);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(l.ar.BytesLeft(), 0);
    EXPECT_EQ(read->moneyBuffer, 5);
    EXPECT_EQ(read->turnsSinceAIAction, 2);
}

TEST(AIControllerFile, OlderVersionsKeepTheDefaultsOfWhatTheyLack)
{
    // lists, flags, wait and history say which optional parts a record of that version carries;
    // they steer both the image built and the values expected.
    struct Case {
        int16_t version;
        bool lists, flags, wait, history, reorganized;
    };
    // By this table the candidate lists are present at version 5 and gone at 6, the flags and the
    // wait are present at 3, and the history at 5. A negative version is read with the same layout
    // as version 1.
    const Case cases[] = {
        {1, true, false, false, false, false}, {3, true, true, true, false, false},
        {5, true, true, true, true, false},    {6, false, true, true, true, false},
        {-4, true, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        Image im;
        im.I16(c.version);
        DefaultHead(im);
        if (c.lists) {
            im.I32(2).I32(3).I32(4);  // weights
            im.I32(2).I32(8).I32(9);  // values
        }
        im.I32(7);  // tableTotal
        if (c.flags)
            im.Bool(true).I32(40);
        if (c.wait)
            im.I32(4);
        if (c.history)
            im.I32(3).I32(0).I32(1).I32(2);
        AIController ai;
        // Filled beforehand so that the empty lists below prove the load clears them, also at
        // version 6, whose record has no lists.
        ai.CandidateValues = {99};
        ai.CandidateWeights = {1};
        ASSERT_TRUE(LoadBody(ai, im.Get()));
        EXPECT_TRUE(ai.CandidateValues.empty()) << "the scratch table is dropped";
        EXPECT_TRUE(ai.CandidateWeights.empty());
        EXPECT_EQ(ai.tableTotal, 7);
        EXPECT_EQ(ai.eligibleForBonusPolicyChange, c.flags);
        EXPECT_EQ(ai.DateOfLastFocusIncrease, c.flags ? 40 : 0);
        EXPECT_EQ(ai.turnsSinceAIAction, c.wait ? 4 : 2);
        EXPECT_EQ(ai.FocusHistory, c.history ? std::vector<int32_t>({0, 1, 2}) : std::vector<int32_t>());
        EXPECT_EQ(ai.numberOfTimesRegimeHasReorganized, 0);
        EXPECT_EQ(ai.moneyBuffer, 5);
    }
}

TEST(AIControllerFile, HostileRecordsFail)
{
    // A candidate list longer than the file.
    Image longList;
    longList.I16(5);
    DefaultHead(longList).I32(1000000);
    AIController a;
    EXPECT_FALSE(LoadBody(a, longList.Get()));

    // A focus history longer than the file.
    Image longHistory;
    longHistory.I16(7);
    // The fields before the history are complete, so the load has to fail on the count of 500000
    // itself.
    DefaultHead(longHistory).I32(0).Bool(false).I32(0).I32(2).I32(0).I32(500000);
    AIController b;
    EXPECT_FALSE(LoadBody(b, longHistory.Get()));

    // A record of another class where the tactic being planned belongs.
    Image notATactic;
    notATactic.I16(7).NewRecord(1, "Character");
    Character someone;
    notATactic.Bytes(StoreBody(someone));
    AIController c;
    Loader l(notATactic.Get());
    c.Serialize(l.ar);
    // Objects the loader has made are the test's to free even when the load fails, so they are
    // collected before the checks.
    const std::set<ZQSerializeBase*> created = l.Created();
    EXPECT_FALSE(l.ar.IsOk());
    EXPECT_EQ(c.currentTactic, nullptr);
    for (ZQSerializeBase* obj : created)
        delete obj;

    // Every truncation of a full record fails.
    AIController full;
    full.FocusHistory = {1, 2, 3};
    const std::vector<uint8_t> whole = StoreBody(full);
    // The cuts run from 0, the empty input, to one byte short of the whole; the history's entries
    // let some of them fall inside a list.
    for (size_t cut = 0; cut < whole.size(); ++cut) {
        AIController d;
        EXPECT_FALSE(LoadBody(d, std::vector<uint8_t>(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(cut))))
            << cut;
    }
}

TEST(AIControllerFile, TheTacticBeingPlannedIsATacticOfAnyClass)
{
    auto* bribe = new Tactic_Bribe();
    bribe->m_bLegitLoss = true;
    AIController ai;
    // Set through the method rather than by plain assignment, so that deleting the bribe at the
    // end clears the reference.
    ai.SetCurrentTactic(bribe);
    ai.FocusHistory = {2, 2};
    // The writer clamps what does not fit: 2^40 comes back as INT32_MAX, where keeping the low 32
    // bits would give 0.
    ai.tableTotal = 1LL << 40;  // 32 bits in the file
    const std::vector<uint8_t> bytes = StoreBody(ai);

    Loader l(bytes);
    AIController read;
    read.Serialize(l.ar);
    const std::set<ZQSerializeBase*> created = l.Created();
    ASSERT_TRUE(l.ar.IsOk()) << l.ar.GetError();
    auto* planned = dynamic_cast<Tactic_Bribe*>(read.currentTactic);
    ASSERT_NE(planned, nullptr);
    EXPECT_TRUE(planned->m_bLegitLoss);
    EXPECT_EQ(read.tableTotal, INT32_MAX);
    EXPECT_EQ(read.FocusHistory, ai.FocusHistory);
    // Has to come before the objects are deleted: the link lets the tactic's destruction clear
    // read.currentTactic.
    read.LinkCurrentTactic();
    for (ZQSerializeBase* obj : created)
        delete obj;
    EXPECT_EQ(read.currentTactic, nullptr) << "the read tactic is gone: so is the reference";
    delete bribe;
    EXPECT_EQ(ai.currentTactic, nullptr);
}
