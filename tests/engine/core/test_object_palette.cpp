// Object palettes: look-ups that remember the tree search, entries set and
// removed, clone fix-up, files and equivalence.
#include <gtest/gtest.h>

#include "CloningContext.h"
#include "NiAVObjectPalette.h"
#include "NiNode.h"
#include "NifTestSupport.h"

namespace {

// A new fixture object is built for each test, so each one gets its own class registration.
class ObjectPalette : public testing::Test {
protected:
    ScopedNifClasses m_kClasses;
};

NiPointer<NiNode> Named(const char* name)
{
    NiPointer<NiNode> node = new NiNode;
    node->AssignName(name);
    return node;
}

// Changes the first match only. A pattern that is not found fails the test, because the unchanged
// text would still load and the case would prove nothing.
std::string Replaced(std::string text, const std::string& from, const std::string& to)
{
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}

TEST_F(ObjectPalette, LookupsRememberWhatTheSearchFoundAndRepeatFailedSearches)
{
    NiPointer<NiNode> root = Named("root");
    NiPointer<NiNode> arm = Named("arm");
    root->AddChildNode(arm);
    // Starts without entries; the root is only the place to search.
    NiPointer<NiDefaultAVObjectPalette> palette = new NiDefaultAVObjectPalette(root);

    // GetMapped looks at remembered entries alone. GetAVObject searches the scene when there is no
    // entry and stores what it finds, which takes the count from 0 to 1.
    EXPECT_EQ(palette->GetMapped("arm"), nullptr);
    EXPECT_EQ(palette->GetAVObject("arm"), arm);
    EXPECT_EQ(palette->GetCount(), 1u);
    // Renamed, it is still found: the second look-up does not search.
    arm->AssignName("elbow");
    EXPECT_EQ(palette->GetAVObject("arm"), arm);

    // A failed search stores nothing, so the count stays 1 and a node added later under that name
    // can still be found.
    EXPECT_EQ(palette->GetAVObject("leg"), nullptr);
    EXPECT_EQ(palette->GetCount(), 1u);
    NiPointer<NiNode> leg = Named("leg");
    root->AddChildNode(leg);
    EXPECT_EQ(palette->GetAVObject("leg"), leg);

    // Null for an absent name changes nothing; for a present one removes it.
    palette->SetAVObject("nothing", nullptr);
    EXPECT_EQ(palette->GetCount(), 2u);
    palette->SetAVObject("leg", nullptr);
    EXPECT_EQ(palette->GetMapped("leg"), nullptr);
    // An entry's key need not match the object's own name: "leg" now leads to the node called
    // "elbow". The entry also wins over the search, which would find the real leg still in the
    // tree.
    palette->SetAVObject("leg", arm);
    EXPECT_EQ(palette->GetAVObject("leg"), arm);

    // With no root there is nothing to search, so even a good name gives null, and so does a null
    // name.
    NiPointer<NiDefaultAVObjectPalette> rootless = new NiDefaultAVObjectPalette;
    EXPECT_EQ(rootless->GetAVObject("root"), nullptr);
    EXPECT_EQ(rootless->GetAVObject(nullptr), nullptr);
}

TEST_F(ObjectPalette, CloneTakesTheCopiesOfRootAndObjectsAndDropsTheRest)
{
    NiPointer<NiNode> root = Named("root");
    NiPointer<NiNode> arm = Named("arm");
    root->AddChildNode(arm);
    NiPointer<NiNode> outside = Named("outside");
    NiPointer<NiDefaultAVObjectPalette> palette = new NiDefaultAVObjectPalette(root);
    // Called for its side effect: the search stores the entry "arm", which the clone has to carry
    // over.
    palette->GetAVObject("arm");
    // This node is not under the root, so cloning the root makes no copy of it.
    palette->SetAVObject("outside", outside);

    CloningContext context;
    // The root is cloned first and the palette second, through the same context, because the
    // palette takes the copies made in that context. With a context of its own, as in the last
    // clone of this test, it finds none.
    NiPointer<NiObject> rootCopy = NiObject::CloneWithContext(root, context);
    NiPointer<NiObject> copy = NiObject::CloneWithContext(palette, context);
    auto* paletteCopy = static_cast<NiDefaultAVObjectPalette*>(copy.Get());
    EXPECT_EQ(paletteCopy->GetScene(), rootCopy);
    ASSERT_EQ(paletteCopy->GetCount(), 1u);
    NiAVObject* armCopy = paletteCopy->GetMapped("arm");
    EXPECT_NE(armCopy, nullptr);
    EXPECT_NE(armCopy, arm);
    // The entry has to be the very node that hangs in the copied tree, not another copy of the
    // arm.
    EXPECT_EQ(static_cast<NiNode*>(rootCopy.Get())->GetAt(0), armCopy);
    EXPECT_EQ(paletteCopy->GetMapped("outside"), nullptr);

    // Alone, the copy has neither root nor entries.
    NiPointer<NiObject> alone = NiObject::MakeClone(palette);
    EXPECT_EQ(static_cast<NiDefaultAVObjectPalette*>(alone.Get())->GetScene(), nullptr);
    EXPECT_EQ(static_cast<NiDefaultAVObjectPalette*>(alone.Get())->GetCount(), 0u);
}

TEST_F(ObjectPalette, FilesRoundTripSkipEmptyEntriesAndCheckTheirLinks)
{
    const std::string text = ReadSceneFixture("palette_10_2_0_0.txt");
    const std::vector<uint8_t> bytes = BuildSceneText(text);
    NiStream stream;
    ASSERT_TRUE(LoadBytes(stream, bytes)) << stream.GetErrorText();
    // Loading and saving without a change in between has to give back the same bytes.
    EXPECT_EQ(SaveToBytes(stream), bytes);
    auto* root = static_cast<NiNode*>(stream.GetTopObjectAt(0));
    auto* palette = static_cast<NiDefaultAVObjectPalette*>(stream.GetTopObjectAt(1));
    EXPECT_EQ(palette->GetScene(), root);
    EXPECT_EQ(palette->GetMapped("Child"), root->GetAt(0));
    EXPECT_EQ(palette->GetMapped("Root"), root);

    // Equivalence asks the other palette, which may search its scene.
    NiPointer<NiDefaultAVObjectPalette> other = new NiDefaultAVObjectPalette(root);
    // The other palette has no "Child" and has one entry too many, yet counts as equivalent. The
    // comparison goes through this palette's names and asks the other for each, so extra entries
    // there are not noticed.
    other->SetAVObject("Root", root);
    other->SetAVObject("Extra", root);
    EXPECT_TRUE(palette->IsEquivalent(other));
    // The comparison left a trace: its look-up searched the scene and stored "Child" in the other
    // palette.
    EXPECT_EQ(other->GetMapped("Child"), root->GetAt(0));
    NiPointer<NiDefaultAVObjectPalette> rootless = new NiDefaultAVObjectPalette;
    rootless->SetAVObject("Root", root);
    rootless->SetAVObject("Extra", root);
    // The entries are the same as before, but without a scene the look-up of "Child" finds
    // nothing.
    EXPECT_FALSE(palette->IsEquivalent(rootless));

    // The count is raised from 2 to 4 and two entries are put before the old ones. Both have to be
    // read in full, or the entries after them would be misread, and both are then dropped, so the
    // count below is 2 again.
    const std::string withEmpty = Replaced(text, "  u32 2\n", "  u32 4\n  text \"Gone\"  link -1\n  text \"\"  link Root\n");
    NiStream emptyStream;
    ASSERT_TRUE(LoadBytes(emptyStream, BuildSceneText(withEmpty))) << emptyStream.GetErrorText();
    auto* loaded = static_cast<NiDefaultAVObjectPalette*>(emptyStream.GetTopObjectAt(1));
    EXPECT_EQ(loaded->GetCount(), 2u);
    EXPECT_EQ(loaded->GetMapped("Gone"), nullptr);

    // Entries link scene objects only; counts must fit the file.
    for (const auto& [from, to] : {std::pair<std::string, std::string>{"  link Root\n  u32 2", "  link Palette\n  u32 2"},
                                   {"text \"Child\"  link Child", "text \"Child\"  link Palette"},
                                   {"  u32 2\n", "  u32 0x10000000\n"}}) {
        // A new stream for each edit, so nothing is left from the load before. The edits link the
        // scene to the palette, link an entry to the palette, and claim 0x10000000 entries, which
        // is 268435456 and far more than the file holds.
        NiStream bad;
        EXPECT_FALSE(LoadBytes(bad, BuildSceneText(Replaced(text, from, to)))) << to;
        // A failed load has to leave no top objects behind.
        EXPECT_EQ(bad.GetTopObjectCount(), 0u);
    }
}

} // namespace
