// The object root: clones and their naming, equivalence, debug lines and
// copies through the stream.
#include <cstring>

#include "CloningContext.h"
#include "NifTestSupport.h"

namespace {

// Restores the process-wide cloning defaults.
class ScopedCloningDefaults {
public:
    // Reads both defaults at construction, so the guard has to be declared before the first
    // SetDefault call of a test. Declared later, it would save the changed value and put that one
    // back.
    ScopedCloningDefaults()
        : m_uiMode(CloningContext::GetDefaultNameMode()), m_cChar(CloningContext::GetDefaultAppendChar())
    {
    }
    // Also runs when an ASSERT leaves the test body early, so a failed test cannot pass its naming
    // mode on to the tests after it.
    ~ScopedCloningDefaults()
    {
        CloningContext::SetDefaultNameMode(m_uiMode);
        CloningContext::SetDefaultAppendChar(m_cChar);
    }

private:
    uint32_t m_uiMode;
    char m_cChar;
};

// Builds a tree with two shared objects: one leaf fills both child slots, and one property hangs
// on the leaf and on the node. The clone test needs both to tell sharing from copying.
NiPointer<TestNode> MakeBox()
{
    NiPointer<TestNode> node = new TestNode;
    // Three letters and the closing zero that strcpy writes.
    node->m_pcName = new char[4];
    std::strcpy(node->m_pcName, "Box");
    node->m_iValue = 12;
    NiPointer<TestLeaf> leaf = new TestLeaf;
    leaf->m_spProperty = new TestProperty;
    node->m_kChildren = {leaf, leaf};
    node->m_spProperty = leaf->m_spProperty;
    return node;
}

// Reads the process-wide defaults through a new context, so it holds only while tests that change
// them put them back.
TEST(ObjectClone, DefaultsAreNoNameAndDollar)
{
    CloningContext context;
    EXPECT_EQ(context.m_uiNameMode, CloningContext::NAME_NONE);
    EXPECT_EQ(context.m_cAppendChar, '$');
}

TEST(ObjectClone, NameModes)
{
    ScopedCloningDefaults restore;
    NiPointer<TestNode> box = MakeBox();
    struct Case {
        uint32_t mode;
        const char* expected;
    };
    // With the source named "Box", mode 0 leaves the name null, mode 1 copies it and mode 2 adds
    // the append character. That character is not set here, so "Box$" also relies on the default
    // '$'.
    for (const Case& c : {Case{0, nullptr}, Case{1, "Box"}, Case{2, "Box$"}}) {
        CloningContext::SetDefaultNameMode(c.mode);
        // MakeClone is given no context, so the mode can reach it only through the process-wide
        // default set just before.
        NiPointer<NiObject> copy = NiObject::MakeClone(box);
        const char* name = static_cast<TestNode*>(copy.Get())->m_pcName;
        // Mode 0 has to leave a null pointer and not an empty string, so that case compares the
        // pointer itself.
        if (c.expected)
            EXPECT_STREQ(name, c.expected) << c.mode;
        else
            EXPECT_EQ(name, nullptr) << c.mode;
    }
    // An unnamed source gives an unnamed copy in every mode.
    CloningContext::SetDefaultNameMode(2);
    NiPointer<TestNode> unnamed = new TestNode;
    NiPointer<NiObject> copy = NiObject::MakeClone(unnamed);
    EXPECT_EQ(static_cast<TestNode*>(copy.Get())->m_pcName, nullptr);
}

TEST(ObjectClone, DeepCopySharesWhatHasNoCopyAndCopiesTwiceReachedOnce)
{
    ScopedCloningDefaults restore;
    CloningContext::SetDefaultNameMode(CloningContext::NAME_COPY);
    NiPointer<TestNode> box = MakeBox();
    CloningContext context;
    // The context is passed in, not left to MakeClone, so that it is still there after the call
    // and its map can be looked into below.
    NiPointer<NiObject> copy = NiObject::CloneWithContext(box, context);
    const TestNode* node = static_cast<TestNode*>(copy.Get());
    // Stops the test if the box came back as its own clone, since the value checks below would
    // then compare it with itself.
    ASSERT_NE(node, box.Get());
    EXPECT_EQ(node->m_iValue, 12);
    ASSERT_EQ(node->m_kChildren.size(), 2u);
    EXPECT_NE(node->m_kChildren[0].Get(), box->m_kChildren[0].Get());
    // Both slots of the source name one leaf. A clone made per slot would give two leaves and lose
    // the sharing.
    EXPECT_EQ(node->m_kChildren[0].Get(), node->m_kChildren[1].Get());
    // A class without a copy of its own clones to itself.
    EXPECT_EQ(node->m_spProperty.Get(), box->m_spProperty.Get());
    NiPointer<NiObject> property = NiObject::MakeClone(box->m_spProperty);
    EXPECT_EQ(property.Get(), box->m_spProperty.Get());
    // The second pass ran on the source tree.
    bool processed = false;
    // The keys are the source objects, not their copies. Only their presence is tested; the value
    // that Lookup puts in the flag is not.
    EXPECT_TRUE(context.m_kProcessed.Lookup(box, processed));
    EXPECT_TRUE(context.m_kProcessed.Lookup(box->m_kChildren[0].Get(), processed));
    EXPECT_TRUE(node->IsEquivalent(box));
}

TEST(ObjectClone, Equivalence)
{
    NiPointer<TestProperty> a = new TestProperty;
    NiPointer<TestProperty> b = new TestProperty;
    NiPointer<TestLeaf> leaf = new TestLeaf;
    EXPECT_TRUE(a->IsEquivalent(b));
    // Another kind and a null pointer both count as different, without an error.
    EXPECT_FALSE(a->IsEquivalent(leaf));
    EXPECT_FALSE(a->IsEquivalent(nullptr));
    // One differing field is enough to end the equivalence that two new properties start with.
    b->m_uiValue = 1;
    EXPECT_FALSE(a->IsEquivalent(b));
}

TEST(ObjectClone, DebugFormatters)
{
    EXPECT_EQ(FormatDebugText("m_pcName", nullptr), "m_pcName = NULL");
    EXPECT_EQ(FormatDebugText("m_pcName", "Box"), "m_pcName = Box");
    EXPECT_EQ(FormatDebugTitle("NiNode"), "--- NiNode ---");
    EXPECT_EQ(FormatDebugBool("m_bOn", true), "m_bOn = true");
    EXPECT_EQ(FormatDebugBool("m_bOn", false), "m_bOn = false");
    // A byte has to come out as digits. Put into a text stream as an unsigned char, 200 would be
    // written as a character.
    EXPECT_EQ(FormatDebugByte("b", 200), "b = 200");
    EXPECT_EQ(FormatDebugShort("s", -3), "s = -3");
    // The largest 16-bit value, which would show as -1 if it were taken as signed.
    EXPECT_EQ(FormatDebugUShort("u", 65535), "u = 65535");
    EXPECT_EQ(FormatDebugInt("i", -7), "i = -7");
    // Above the signed 32-bit limit of 2147483647, so signed formatting would give -294967296.
    EXPECT_EQ(FormatDebugUnsigned("u", 4000000000u), "u = 4000000000");
    // A quarter is exact in binary, so no rounding digits can appear in the text.
    EXPECT_EQ(FormatDebugFloat("f", 0.25f), "f = 0.25");

    NiPointer<TestNode> node = MakeBox();
    NiDebugStrings lines;
    node->AddDebugStrings(lines);
    ASSERT_GE(lines.size(), 5u);
    EXPECT_EQ(lines[0], "--- NiObject ---");
    // The address changes from run to run, so the expected line is built with the formatter.
    EXPECT_EQ(lines[1], FormatDebugPointer("this", node.Get()));
    // MakeBox's own handle is gone by now, which leaves node as the one reference.
    EXPECT_EQ(lines[2], "m_uiRefCount = 1");
    // The lines of the base class come before those of the derived class.
    EXPECT_EQ(lines[3], "--- TestNode ---");
    EXPECT_EQ(lines[4], "m_pcName = Box");
}

// A class the registry does not know: a stream copy cannot load it.
class UnregisteredObject : public NiObject {
public:
    // Defined below the class, because the record's constructor takes the name and the parent
    // record.
    static const NiTypeRecord ms_RTTI;
    const NiTypeRecord* GetTypeRecord() const override { return &ms_RTTI; }
};
const NiTypeRecord UnregisteredObject::ms_RTTI("UnregisteredObject", &NiObject::ms_RTTI);

TEST(ObjectClone, CopyViaStream)
{
    // Has to outlive the copying, since the saved box is created again by class when it is loaded.
    ScopedNifClasses classes;
    NiPointer<TestNode> box = MakeBox();
    NiPointer<NiObject> copy = NiObject::CopyViaStream(box);
    ASSERT_NE(copy.Get(), nullptr);
    EXPECT_NE(copy.Get(), box.Get());
    EXPECT_TRUE(copy->IsEquivalent(box));
    NiPointer<UnregisteredObject> stranger = new UnregisteredObject;
    // A class that cannot be loaded gives a null result, not a partly built copy.
    EXPECT_EQ(NiObject::CopyViaStream(stranger).Get(), nullptr);
}

} // namespace
