// Named objects and extra data: the sorted, uniquely named item array,
// generated names, the controller chain, clones, every kind's stream form
// at the current and the old versions, and damaged files.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "CloningContext.h"
#include "NiExtraData.h"
#include "NiObjectNET.h"
#include "NifTestSupport.h"

namespace {

// Both tallies outlive a single test, so a test sets the one it reads back to zero just before the
// releases it means to count.
int s_iDeletedItems = 0;
int s_iDeletedControllers = 0;

// An integer item whose destruction can be counted. A test sees a released item as a tally one
// higher, and an item still held by someone as a tally that has not moved.
class CountedItem : public NiIntegerExtraData {
public:
    ~CountedItem() override { ++s_iDeletedItems; }
};

class CountedController : public TestController {
public:
    ~CountedController() override { ++s_iDeletedControllers; }
};

// The item comes back as a bare pointer with no reference taken. The caller must hand it straight
// to an owner's AddExtraData or put it in a NiPointer, since nothing else will release it.
NiExtraData* Named(const char* name, int32_t value = 0)
{
    NiIntegerExtraData* item = new NiIntegerExtraData;
    item->SetName(name);
    item->m_iValue = value;
    return item;
}

// Lists the names in array order, so one comparison with a literal list checks order, content and
// count together. A std::string cannot be built from a null pointer, so this relies on the array
// holding named items only, which the generated names provide for items added without one.
std::vector<std::string> Names(const NiObjectNET& owner)
{
    std::vector<std::string> names;
    for (uint32_t i = 0; i < owner.GetExtraDataCount(); ++i)
        names.emplace_back(owner.GetExtraDataAt(i)->GetName());
    return names;
}

// The lines a kind adds after the extra-data base's.
std::vector<std::string> OwnLines(const NiObject& object)
{
    NiDebugStrings lines;
    object.AddDebugStrings(lines);
    // Finds the base's heading, then skips two lines, the heading itself and the one value line
    // the base prints under it. What is left belongs to the derived kind, and is empty for a plain
    // NiExtraData.
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i] == "--- NiExtraData ---")
            return std::vector<std::string>(lines.begin() + static_cast<long>(i) + 2, lines.end());
    }
    return {};
}

// Gives null both when the load fails and when the first top object is not a TestNamed, so callers
// assert on the result and print the stream's error text. The returned NiPointer holds its own
// reference to the object.
NiPointer<TestNamed> LoadNamed(NiStream& stream, const std::vector<uint8_t>& bytes)
{
    if (!LoadBytes(stream, bytes) || stream.GetTopObjectCount() == 0)
        return nullptr;
    return static_cast<TestNamed*>(NiObject::CastIfKindOf(&TestNamed::ms_RTTI, stream.GetTopObjectAt(0)));
}

// The test framework builds a fresh fixture for each test, so the class registration lasts exactly
// as long as the test that loads or saves streams. The plain TEST cases in between touch no stream
// and do without it.
class ExtraDataFiles : public ::testing::Test {
protected:
    ScopedNifClasses m_kClasses;
};

} // namespace

TEST(ExtraDataArray, KeepsNamesSortedAndFindsThem)
{
    TestNamed owner;
    // Adding b, then a, then c makes one insertion go to the front and one to the end, so
    // appending alone could not give the sorted result.
    EXPECT_TRUE(owner.AddExtraData(Named("b")));
    EXPECT_TRUE(owner.AddExtraData(Named("a")));
    EXPECT_TRUE(owner.AddExtraData(Named("c")));
    EXPECT_EQ(Names(owner), (std::vector<std::string>{"a", "b", "c"}));
    for (const char* name : {"a", "b", "c"}) {
        ASSERT_NE(owner.FindExtraData(name), nullptr) << name;
        EXPECT_STREQ(owner.FindExtraData(name)->GetName(), name);
    }
    EXPECT_EQ(owner.FindExtraData("d"), nullptr);
    EXPECT_EQ(owner.FindExtraData(nullptr), nullptr);
    // Unsigned byte order: a byte above 127 sorts after every letter.
    EXPECT_TRUE(owner.AddExtraData(Named("\xc3\xa9")));
    // Case counts in the order: "B" is byte 0x42 and "a" is 0x61, so the capital goes first. The
    // accented letter starts with byte 0xC3, which as a signed char would be negative and would
    // wrongly sort ahead of both.
    EXPECT_TRUE(owner.AddExtraData(Named("B")));
    EXPECT_EQ(Names(owner), (std::vector<std::string>{"B", "a", "b", "c", "\xc3\xa9"}));
}

TEST(ExtraDataArray, DuplicateIsRefusedAndReleased)
{
    TestNamed owner;
    // The bare pointer stays valid for the comparison further down because the owner holds a
    // reference once the add succeeds.
    NiExtraData* first = Named("a", 1);
    ASSERT_TRUE(owner.AddExtraData(first));
    s_iDeletedItems = 0;
    CountedItem* second = new CountedItem;
    second->SetName("a");
    // The call takes charge of the item even when it refuses it. Nobody else holds this one, so it
    // is destroyed before the call returns and the pointer must not be used afterwards.
    EXPECT_FALSE(owner.AddExtraData(second));
    EXPECT_EQ(s_iDeletedItems, 1);
    EXPECT_EQ(owner.FindExtraData("a"), first);
    EXPECT_EQ(owner.GetExtraDataCount(), 1u);

    // A caller's own reference keeps a refused item alive.
    NiPointer<CountedItem> held = new CountedItem;
    held->SetName("a");
    EXPECT_FALSE(owner.AddExtraData(held));
    EXPECT_EQ(s_iDeletedItems, 1);
    // The count is back to the one reference of the local pointer, so the refused add left none of
    // its own behind. Clearing that pointer then destroys the item and moves the tally from 1 to
    // 2.
    EXPECT_EQ(held->GetRefCount(), 1u);
    held = nullptr;
    EXPECT_EQ(s_iDeletedItems, 2);

    EXPECT_FALSE(owner.AddExtraData(nullptr));
    EXPECT_FALSE(owner.AddExtraDataNamed("x", nullptr));
    // A refused item nobody holds is released, not leaked.
    s_iDeletedItems = 0;
    // A null name is refused here, although AddExtraData accepts an item without a name and
    // generates one. The item is still consumed by the refusal.
    EXPECT_FALSE(owner.AddExtraDataNamed(nullptr, new CountedItem));
    EXPECT_EQ(s_iDeletedItems, 1);
}

TEST(ExtraDataArray, CapacityGrowsTwicePlusOne)
{
    TestNamed owner;
    // Records the starting capacity and then each new value once. Every growth goes from n to 2n +
    // 1, so 0 becomes 1, 3, 7 and 15, and fifteen items fill the last step exactly without causing
    // another.
    std::vector<uint32_t> capacities{owner.GetExtraDataCapacity()};
    for (int i = 0; i < 15; ++i) {
        // The formatted text is a temporary that dies at the end of this statement, so the item
        // has to keep its own copy. The lookup of "k07" after the loop depends on that.
        ASSERT_TRUE(owner.AddExtraData(Named(FormatDebugPrintf("k%02d", i).c_str())));
        if (capacities.back() != owner.GetExtraDataCapacity())
            capacities.push_back(owner.GetExtraDataCapacity());
    }
    EXPECT_EQ(capacities, (std::vector<uint32_t>{0, 1, 3, 7, 15}));
    // Reserving reports true only when the array really grows. With a capacity of 15, requests for
    // 0 and 14 change nothing, while 20 moves the items to a larger array and must keep them all
    // findable.
    EXPECT_FALSE(owner.ReserveExtraData(0));
    EXPECT_FALSE(owner.ReserveExtraData(14));
    EXPECT_TRUE(owner.ReserveExtraData(20));
    EXPECT_EQ(owner.GetExtraDataCount(), 15u);
    EXPECT_NE(owner.FindExtraData("k07"), nullptr);
}

TEST(ExtraDataArray, UnnamedItemsGetGeneratedNames)
{
    TestNamed owner;
    EXPECT_TRUE(owner.AddExtraData(new NiIntegerExtraData));
    EXPECT_TRUE(owner.AddExtraData(new NiIntegerExtraData));
    // A generated name is the class name with "ExtraData" shortened to "ED", followed by three
    // digits. The number does not restart for each kind: the third item below is the first string,
    // yet it gets 002.
    EXPECT_EQ(Names(owner), (std::vector<std::string>{"NiIntegerED000", "NiIntegerED001"}));

    NiStringExtraData* emptied = new NiStringExtraData;
    // For an item an empty name is the same as no name, so it reads back as null and the add
    // generates one. An owner's own name behaves differently and keeps the empty text.
    emptied->SetName("");
    EXPECT_EQ(emptied->GetName(), nullptr);
    EXPECT_TRUE(owner.AddExtraData(emptied));
    EXPECT_STREQ(emptied->GetName(), "NiStringED002");
    // The base class name shortens to "NiED", and as the fourth item it takes number 003.
    EXPECT_TRUE(owner.AddExtraData(new NiExtraData));
    EXPECT_NE(owner.FindExtraData("NiED003"), nullptr);

    NiPointer<NiExtraData> other = Named("mine");
    // An item that already carries another name is refused rather than renamed. The local pointer
    // keeps it alive so that its unchanged name can be checked; the unnamed float item below takes
    // the given name instead.
    EXPECT_FALSE(owner.AddExtraDataNamed("theirs", other));
    EXPECT_STREQ(other->GetName(), "mine");
    EXPECT_TRUE(owner.AddExtraDataNamed("given", new NiFloatExtraData));
    EXPECT_NE(owner.FindExtraData("given"), nullptr);
}

TEST(ExtraDataArray, RemovalsKeepTheOrder)
{
    TestNamed owner;
    // The array settles as a, b, c, d. Removing "b" leaves a, c, d, and removing index 0 leaves c,
    // d, so index 2 is then one past the end for both the removal and the read.
    for (const char* name : {"d", "a", "c", "b"})
        owner.AddExtraData(Named(name));
    EXPECT_TRUE(owner.RemoveExtraDataNamed("b"));
    EXPECT_FALSE(owner.RemoveExtraDataNamed("b"));
    EXPECT_FALSE(owner.RemoveExtraDataNamed(nullptr));
    EXPECT_TRUE(owner.RemoveExtraDataAtIndex(0));
    EXPECT_FALSE(owner.RemoveExtraDataAtIndex(2));
    EXPECT_EQ(Names(owner), (std::vector<std::string>{"c", "d"}));
    EXPECT_EQ(owner.GetExtraDataAt(2), nullptr);
    // Removing everything also gives up the storage: the capacity returns to 0, not just the
    // count.
    owner.RemoveAllExtraData();
    EXPECT_EQ(owner.GetExtraDataCount(), 0u);
    EXPECT_EQ(owner.GetExtraDataCapacity(), 0u);
}

TEST(NamedObject, NamesKeepEmptyTexts)
{
    TestNamed owner;
    // An owner tells an empty name from a missing one. The empty text must come back as a non-null
    // pointer to "", and only assigning null clears the name.
    owner.AssignName("");
    ASSERT_NE(owner.NameText(), nullptr);
    EXPECT_STREQ(owner.NameText(), "");
    owner.AssignName("tree");
    EXPECT_STREQ(owner.NameText(), "tree");
    owner.AssignName(nullptr);
    EXPECT_EQ(owner.NameText(), nullptr);
}

TEST(NamedObject, ControllerChain)
{
    TestNamed owner;
    NiPointer<TestController> a = new TestController;
    NiPointer<TestController> b = new TestController;
    NiPointer<TestController> c = new TestController;
    // Each prepend becomes the new head, so adding c, b, a in that order gives the chain a, b, c.
    owner.PrependController(c);
    owner.PrependController(b);
    owner.PrependController(a);
    EXPECT_EQ(NiTimeController::ChainLength(owner.GetControllers()), 3u);

    // Prepending one of the chain again would close a loop.
    owner.PrependController(b);
    owner.PrependController(nullptr);
    EXPECT_EQ(NiTimeController::ChainLength(owner.GetControllers()), 3u);
    EXPECT_EQ(owner.GetControllers(), a);

    // Unlinking from the middle joins a directly to c and clears b's own link, so b no longer
    // points into a chain it has left.
    owner.UnlinkController(b);
    EXPECT_EQ(owner.GetControllers(), a);
    EXPECT_EQ(a->GetNext(), c);
    EXPECT_EQ(b->GetNext(), nullptr);
    // By now b is in no chain, and unlinking it again must leave the other two in place.
    owner.UnlinkController(b);
    EXPECT_EQ(NiTimeController::ChainLength(owner.GetControllers()), 2u);
    // Unlinking the head has to move the owner's first pointer on to c, as well as clear the link
    // of the controller that leaves.
    owner.UnlinkController(a);
    EXPECT_EQ(owner.GetControllers(), c);
    EXPECT_EQ(a->GetNext(), nullptr);
    EXPECT_EQ(owner.FindControllerOfKind(&TestController::ms_RTTI), c);
    EXPECT_EQ(owner.FindControllerOfKind(&NiExtraData::ms_RTTI), nullptr);

    // A controller only the chain held goes with its unlinking.
    s_iDeletedControllers = 0;
    // No NiPointer is kept to this controller, so the chain's reference is the only one and
    // unlinking it runs the destructor. The older head c must be back in first place afterwards.
    owner.PrependController(new CountedController);
    owner.UnlinkController(owner.GetControllers());
    EXPECT_EQ(s_iDeletedControllers, 1);
    EXPECT_EQ(owner.GetControllers(), c);
    EXPECT_EQ(NiTimeController::ChainLength(nullptr), 0u);
}

TEST(NamedObject, CloneCopiesNameItemsAndChain)
{
    TestNamed owner;
    owner.AssignName("host");
    NiSwitchStringExtraData* sw = new NiSwitchStringExtraData;
    // The null in the middle has to survive cloning as null, not turn into an empty text.
    const char* texts[] = {"x", nullptr, "z"};
    sw->SetArray(texts, 3);
    // Only indices 0 to 2 exist, so 5 points at no text and the clone is expected to hold -1
    // instead. The second switch uses 2, the last valid index, which must be copied unchanged.
    sw->m_iIndex = 5;
    sw->SetName("switch");
    owner.AddExtraData(sw);
    NiSwitchStringExtraData* kept = new NiSwitchStringExtraData;
    kept->SetArray(texts, 3);
    kept->m_iIndex = 2;
    kept->SetName("kept");
    owner.AddExtraData(kept);
    NiPointer<TestController> head = new TestController;
    head->m_iValue = 1;
    // The second controller is held only through the head's link, so the chain stays whole for as
    // long as the head is alive.
    head->SetNextInChain(new TestController);
    owner.SetFirstController(head);

    CloningContext context;
    // In this mode the copy's name is the original's with the append character added, so "host"
    // becomes "host#". The mode concerns the owner's name; the items are still looked up under
    // their old names.
    context.m_uiNameMode = CloningContext::NAME_APPEND;
    context.m_cAppendChar = '#';
    NiPointer<TestNamed> copy = static_cast<TestNamed*>(NiObject::CloneWithContext(&owner, context));
    ASSERT_TRUE(copy);
    EXPECT_STREQ(copy->NameText(), "host#");
    auto* copied = static_cast<NiSwitchStringExtraData*>(copy->FindExtraData("switch"));
    ASSERT_NE(copied, nullptr);
    EXPECT_NE(copied, sw);
    EXPECT_EQ(copied->m_iIndex, -1);
    EXPECT_EQ(copied->GetSize(), 3u);
    EXPECT_EQ(copied->ValueAt(1), nullptr);
    EXPECT_STREQ(copied->ValueAt(2), "z");
    EXPECT_EQ(static_cast<NiSwitchStringExtraData*>(copy->FindExtraData("kept"))->m_iIndex, 2);
    // The chain is copied, not shared: the copy has two controllers as well, but its head is a
    // different object.
    EXPECT_EQ(NiTimeController::ChainLength(copy->GetControllers()), 2u);
    EXPECT_NE(copy->GetControllers(), head.Get());

    context.m_uiNameMode = CloningContext::NAME_NONE;
    CloningContext unnamed;
    unnamed.m_uiNameMode = CloningContext::NAME_NONE;
    NiPointer<TestNamed> plain = static_cast<TestNamed*>(NiObject::CloneWithContext(&owner, unnamed));
    EXPECT_EQ(plain->NameText(), nullptr);
    // Items keep their names whatever the mode.
    EXPECT_NE(plain->FindExtraData("kept"), nullptr);
}

TEST(ExtraDataKinds, ArrayAccessorsStopAtTheCount)
{
    NiFloatsExtraData floats;
    const float values[] = {1.0f, 2.0f};
    floats.SetArray(values, 2);
    EXPECT_EQ(floats.ValueAt(1), 2.0f);
    // Two values are stored, so index 2 is the first one outside. Reading there gives zero and
    // writing there reports false, without touching memory past the array.
    EXPECT_EQ(floats.ValueAt(2), 0.0f);
    EXPECT_TRUE(floats.SetValueAt(0, 9.0f));
    EXPECT_EQ(floats.ValueAt(0), 9.0f);
    EXPECT_FALSE(floats.SetValueAt(2, 1.0f));
    NiIntegersExtraData ints;
    // An item that was never given an array has a count of zero, so even index 0 lies outside and
    // reads as zero.
    EXPECT_EQ(ints.ValueAt(0), 0);
    const int32_t numbers[] = {4, 5, 6};
    ints.SetArray(numbers, 3);
    EXPECT_EQ(ints.ValueAt(2), 6);
    EXPECT_EQ(ints.ValueAt(3), 0);
    NiColorExtraData colour;
    // A new colour item starts opaque, with alpha 1. The loading tests further down meet the same
    // value at a version before 5.0.0.14.
    EXPECT_EQ(colour.m_kColor.a, 1.0f);
    colour.SetValue(0.1f, 0.2f, 0.3f, 0.4f);
    EXPECT_EQ(colour.m_kColor.b, 0.3f);
}

// One row per kind: an owner holding the item saves, loads back equivalent
// and saves again byte-identically, and the item's own debug lines match.
TEST_F(ExtraDataFiles, EveryKindRoundTrips)
{
    // The item is built by a function, so each row makes its own object when its turn comes. The
    // lines are compared as a whole list, so a missing, extra or reordered line fails the row.
    struct Row {
        const char* m_pcName;
        std::function<NiExtraData*()> m_kMake;
        std::vector<std::string> m_kLines;
    };
    const std::vector<Row> rows = {
        {"plain", [] { return new NiExtraData; }, {}},
        {"binary",
         [] {
             auto* item = new NiBinaryExtraData;
             const uint8_t bytes[] = {1, 2, 3};
             item->SetData(bytes, 3);
             return item;
         },
         {"--- NiBinaryExtraData ---", "m_uiSize = 3"}},
        {"boolean",
         [] {
             auto* item = new NiBooleanExtraData;
             item->m_bValue = true;
             return item;
         },
         {"--- NiBooleanExtraData ---", "m_bValue = true"}},
        {"colour",
         [] {
             auto* item = new NiColorExtraData;
             // These fractions are sums of powers of two, which a float holds exactly, so the
             // printed text has no rounding to allow for.
             item->SetValue(0.25f, 0.5f, 0.75f, 1.0f);
             return item;
         },
         {"--- NiColorExtraData ---", "Color = (0.250,0.500,0.750,1.000)"}},
        {"float",
         [] {
             auto* item = new NiFloatExtraData;
             item->m_fValue = 2.5f;
             return item;
         },
         {"--- NiFloatExtraData ---", "m_fValue = 2.5"}},
        {"floats",
         [] {
             auto* item = new NiFloatsExtraData;
             const float values[] = {1.5f, -2.0f};
             item->SetArray(values, 2);
             return item;
         },
         {"--- NiFloatsExtraData ---", "m_uiSize = 2", "m_pfValue[0] = 1.5", "m_pfValue[1] = -2"}},
        {"integer",
         [] {
             auto* item = new NiIntegerExtraData;
             item->m_iValue = -7;
             return item;
         },
         {"--- NiIntegerExtraData ---", "m_iValue = -7"}},
        {"integers",
         [] {
             auto* item = new NiIntegersExtraData;
             const int32_t values[] = {10};
             item->SetArray(values, 1);
             return item;
         },
         {"--- NiIntegersExtraData ---", "m_uiSize = 1", "m_piValue[0] = 10"}},
        {"string",
         [] {
             auto* item = new NiStringExtraData;
             item->SetValue("hello");
             return item;
         },
         {"--- NiStringExtraData ---", "m_pString = hello"}},
        {"null string", [] { return new NiStringExtraData; }, {"--- NiStringExtraData ---", "m_pString = NULL"}},
        {"strings",
         [] {
             auto* item = new NiStringsExtraData;
             // The null entry must print as NULL and still be told apart after the save and load.
             const char* texts[] = {"a", nullptr};
             item->SetArray(texts, 2);
             return item;
         },
         {"--- NiStringsExtraData ---", "m_uiSize = 2", "m_ppcValue[0] = a", "m_ppcValue[1] = NULL"}},
        {"switch",
         [] {
             auto* item = new NiSwitchStringExtraData;
             const char* texts[] = {"on", "off"};
             item->SetArray(texts, 2);
             // The index is printed after the texts, and all of it stands under the derived kind's
             // one heading, with no separate heading for the string array.
             item->m_iIndex = 1;
             return item;
         },
         {"--- NiSwitchStringExtraData ---", "m_uiSize = 2", "m_ppcValue[0] = on", "m_ppcValue[1] = off",
          "m_iIndex = 1"}},
        {"vector",
         [] {
             auto* item = new NiVectorExtraData;
             const float v[] = {1.0f, 2.0f, 3.0f, 4.0f};
             std::memcpy(item->m_afVector, v, sizeof(v));
             return item;
         },
         {"--- NiVectorExtraData ---", "Vector = (1.000,2.000,3.000,4.000)"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.m_pcName);
        NiPointer<TestNamed> owner = new TestNamed;
        // The local pointer and the owner each hold a reference, so the original is still there to
        // compare with the loaded item and with the clone.
        NiPointer<NiExtraData> item = row.m_kMake();
        item->SetName(row.m_pcName);
        ASSERT_TRUE(owner->AddExtraData(item));
        EXPECT_EQ(OwnLines(*item), row.m_kLines);

        NiStream writer;
        writer.AddTopObject(owner);
        const std::vector<uint8_t> first = SaveToBytes(writer);
        NiStream reader;
        NiPointer<TestNamed> loaded = LoadNamed(reader, first);
        ASSERT_TRUE(loaded) << reader.GetErrorText();
        // Comparing the owners is not enough for the name, because value kinds such as the integer
        // item compare equal under different names. The lookup by name that follows covers it.
        EXPECT_TRUE(loaded->IsEquivalent(owner));
        ASSERT_NE(loaded->FindExtraData(row.m_pcName), nullptr);
        EXPECT_TRUE(loaded->FindExtraData(row.m_pcName)->IsEquivalent(item));
        // The reader still has the loaded objects as its top objects, so it can save them without
        // any being added. Equal bytes mean that loading lost nothing that saving writes.
        EXPECT_EQ(SaveToBytes(reader), first);

        // A clone is equivalent too (the plain kind is shared).
        NiPointer<NiObject> copy = NiObject::MakeClone(item);
        EXPECT_TRUE(copy->IsEquivalent(item));
    }
}

TEST_F(ExtraDataFiles, EquivalenceOfValueKindsIgnoresNames)
{
    NiPointer<NiExtraData> a = Named("a", 3);
    NiPointer<NiExtraData> b = Named("b", 3);
    // Both hold 3, so the different names do not matter.
    EXPECT_TRUE(a->IsEquivalent(b));
    EXPECT_FALSE(a->IsEquivalent(nullptr));
    NiPointer<NiExtraData> other = Named("a", 4);
    EXPECT_FALSE(a->IsEquivalent(other));
    // The plain kind has no value to compare, so here the name decides: two unnamed items are
    // equal, and naming one of them breaks it.
    NiPointer<NiExtraData> plainA = new NiExtraData;
    NiPointer<NiExtraData> plainB = new NiExtraData;
    EXPECT_TRUE(plainA->IsEquivalent(plainB));
    plainA->SetName("x");
    EXPECT_FALSE(plainA->IsEquivalent(plainB));
    // One item never received an array and the other holds one value, so the counts 0 and 1
    // already make them differ.
    NiPointer<NiFloatsExtraData> none = new NiFloatsExtraData;
    NiPointer<NiFloatsExtraData> some = new NiFloatsExtraData;
    const float one = 1.0f;
    some->SetArray(&one, 1);
    EXPECT_FALSE(none->IsEquivalent(some));
}

TEST_F(ExtraDataFiles, CurrentFixtureLoadsEveryKind)
{
    NiStream stream;
    NiPointer<TestNamed> owner = LoadNamed(stream, BuildSceneText(ReadSceneFixture("extra_10_2_0_0.txt")));
    ASSERT_TRUE(owner) << stream.GetErrorText();
    EXPECT_EQ(Names(*owner), (std::vector<std::string>{"bin", "bool", "colour", "float", "floats", "int", "ints",
                                                       "plain", "string", "strings", "switch", "vector"}));
    EXPECT_EQ(NiTimeController::ChainLength(owner->GetControllers()), 2u);
    auto* strings = static_cast<NiStringsExtraData*>(owner->FindExtraData("strings"));
    EXPECT_EQ(strings->ValueAt(1), nullptr);
    // The comparison is between the first save and the save after a reload, not with the fixture's
    // own bytes.
    const std::vector<uint8_t> first = SaveToBytes(stream);
    NiStream again;
    NiPointer<TestNamed> reloaded = LoadNamed(again, first);
    ASSERT_TRUE(reloaded);
    EXPECT_TRUE(reloaded->IsEquivalent(owner));
    EXPECT_EQ(SaveToBytes(again), first);
}

TEST_F(ExtraDataFiles, OldChainGetsGeneratedNamesAndLosesVertexWeights)
{
    NiStream stream;
    NiPointer<TestNamed> owner = LoadNamed(stream, BuildSceneText(ReadSceneFixture("extra_5_0_0_10.txt")));
    ASSERT_TRUE(owner) << stream.GetErrorText();
    // The numbers were given out along the old chain, and 002 is absent from the result. The loop
    // at the end checks that none of the remaining items is a vertex-weights one.
    EXPECT_EQ(Names(*owner), (std::vector<std::string>{"NiBinaryED001", "NiIntegerED000", "NiStringED003"}));
    auto* binary = NiObject::CastIfKindOf(&NiBinaryExtraData::ms_RTTI, owner->FindExtraData("NiBinaryED001"));
    ASSERT_NE(binary, nullptr);
    const auto* bytes = static_cast<NiBinaryExtraData*>(binary);
    ASSERT_EQ(bytes->GetSize(), 12u);
    // Each byte equals its own position, so data read from a shifted offset would show up at once.
    for (uint8_t i = 0; i < 12; ++i)
        EXPECT_EQ(bytes->GetData()[i], i);
    EXPECT_EQ(static_cast<NiIntegerExtraData*>(owner->FindExtraData("NiIntegerED000"))->m_iValue, 42);
    EXPECT_STREQ(static_cast<NiStringExtraData*>(owner->FindExtraData("NiStringED003"))->GetValue(), "tag");
    for (uint32_t i = 0; i < owner->GetExtraDataCount(); ++i) {
        EXPECT_FALSE(NiObject::IsExactKind(&NiVertWeightsExtraData::ms_RTTI, owner->GetExtraDataAt(i)));
        // After loading, the sorted array takes the place of the old linked list, so no item may
        // keep a link to its former neighbour.
        EXPECT_EQ(owner->GetExtraDataAt(i)->GetOldChainNext(), nullptr);
    }
}

TEST_F(ExtraDataFiles, ColoursAndVectorsByVersion)
{
    NiStream stream;
    NiPointer<TestNamed> owner = LoadNamed(stream, BuildSceneText(ReadSceneFixture("extra_5_0_0_13.txt")));
    ASSERT_TRUE(owner) << stream.GetErrorText();
    const NiColorA& colour = static_cast<NiColorExtraData*>(owner->FindExtraData("colour"))->m_kColor;
    EXPECT_EQ(colour.b, 0.75f);
    EXPECT_EQ(colour.a, 1.0f);
    const float* vector = static_cast<NiVectorExtraData*>(owner->FindExtraData("vector"))->m_afVector;
    EXPECT_EQ(vector[2], 3.0f);
    EXPECT_EQ(vector[3], 0.0f);

    NiStream current;
    owner = LoadNamed(current, BuildSceneText("version 5.0.0.14\nobject R TestNamed\nu32 0 text \"r\" links C "
                                              "link -1\nobject C NiColorExtraData\nu32 0 text \"c\" "
                                              "colora 0.5 0.5 0.5 0.25\ntop R\n"));
    ASSERT_TRUE(owner) << current.GetErrorText();
    EXPECT_EQ(static_cast<NiColorExtraData*>(owner->FindExtraData("c"))->m_kColor.a, 0.25f);
}

TEST_F(ExtraDataFiles, VertexWeightsFromFiveSixteenReadNothing)
{
    NiStream stream;
    NiPointer<TestNamed> owner = LoadNamed(stream, BuildSceneText(ReadSceneFixture("extra_5_0_0_16.txt")));
    ASSERT_TRUE(owner) << stream.GetErrorText();
    EXPECT_EQ(Names(*owner), (std::vector<std::string>{"int"}));
    // The value is checked besides the name, because a reader that takes too many or too few bytes
    // for one object is out of step for whatever follows it.
    EXPECT_EQ(static_cast<NiIntegerExtraData*>(owner->FindExtraData("int"))->m_iValue, 5);
}

TEST_F(ExtraDataFiles, UnsavedControllerHeadIsPassedOver)
{
    NiPointer<TestNamed> owner = new TestNamed;
    NiPointer<TestController> head = new TestController;
    // The head cannot be saved, so the owner's link in the file has to lead to the next controller
    // that can. The chain of two in memory becomes one in the file, and the value 2 shows which
    // one it is.
    head->m_bStreamable = false;
    NiPointer<TestController> second = new TestController;
    second->m_iValue = 2;
    head->SetNextInChain(second);
    owner->SetFirstController(head);
    NiStream writer;
    writer.AddTopObject(owner);
    const std::vector<uint8_t> bytes = SaveToBytes(writer);
    NiStream reader;
    NiPointer<TestNamed> loaded = LoadNamed(reader, bytes);
    ASSERT_TRUE(loaded) << reader.GetErrorText();
    ASSERT_EQ(NiTimeController::ChainLength(loaded->GetControllers()), 1u);
    EXPECT_EQ(static_cast<TestController*>(loaded->GetControllers())->m_iValue, 2);
}

TEST_F(ExtraDataFiles, DamagedFilesFailCleanly)
{
    // In this version the owner has a single link to its first item and each item links to the
    // next, with -1 for no link. The cases append the items, so R's chain starts at A.
    const char* old = "version 5.0.0.10\nobject R TestNamed\nu32 0 text \"r\" link A link -1\n";
    // The names are more than labels, since the loop below picks the expected message from their
    // words. The size cases claim far more than the file holds: 4000000000 four-byte integers need
    // 16000000000 bytes, which does not even fit in 32 bits. In the two-chain case R leads to A
    // directly and S reaches the same A through B.
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"chain that loops", std::string(old) + "object A NiIntegerExtraData\nu32 0 link B u32 4 i32 1\n"
                                                "object B NiIntegerExtraData\nu32 0 link A u32 4 i32 2\ntop R\n"},
        {"chain that loops onto itself", std::string(old) + "object A NiIntegerExtraData\nu32 0 link A u32 4 i32 1\ntop R\n"},
        {"chain through a node", std::string(old) + "object A NiIntegerExtraData\nu32 0 link R u32 4 i32 1\ntop R\n"},
        {"item in two chains",
         "version 5.0.0.10\nobject R TestNamed\nu32 0 text \"r\" link A link -1\n"
         "object S TestNamed\nu32 0 text \"s\" link B link -1\n"
         "object B NiIntegerExtraData\nu32 0 link A u32 4 i32 1\n"
         "object A NiIntegerExtraData\nu32 0 link -1 u32 4 i32 2\ntop R S\n"},
        {"old size past the end", std::string(old) + "object A NiExtraData\nu32 0 link -1 u32 100000 bytes 00\ntop R\n"},
        {"floats past the end", "version 10.2.0.0\nuserversion 0\nobject F NiFloatsExtraData\ntext \"f\" "
                                "u32 1000000 f32 1\ntop F\n"},
        {"integers past the end", "version 10.2.0.0\nuserversion 0\nobject F NiIntegersExtraData\ntext \"f\" "
                                  "u32 4000000000 i32 1\ntop F\n"},
        {"strings past the end", "version 10.2.0.0\nuserversion 0\nobject F NiStringsExtraData\ntext \"f\" "
                                 "u32 4000000000 text \"a\"\ntop F\n"},
        {"binary past the end", "version 10.2.0.0\nuserversion 0\nobject F NiBinaryExtraData\ntext \"f\" "
                                "u32 4294967295 bytes 00\ntop F\n"},
        {"link count past the end", "version 10.2.0.0\nuserversion 0\nobject R TestNamed\ntext \"r\" "
                                    "u32 1000000 u32 0 i32 -1\ntop R\n"},
        {"controller that is extra data", "version 10.2.0.0\nuserversion 0\nobject R TestNamed\ntext \"r\" "
                                          "links link I\nobject I NiIntegerExtraData\ntext \"i\" i32 1\ntop R\n"},
        {"controller loop", "version 10.2.0.0\nuserversion 0\nobject R TestNamed\ntext \"r\" links link A\n"
                            "object A TestController\ni32 1 link B\nobject B TestController\ni32 2 link A\ntop R\n"},
    };
    for (const auto& [name, text] : cases) {
        SCOPED_TRACE(name);
        NiStream stream;
        EXPECT_FALSE(LoadBytes(stream, BuildSceneText(text)));
        EXPECT_EQ(stream.GetErrorCode(), NI_STREAM_DAMAGED) << stream.GetErrorText();
        const std::string why = stream.GetErrorText();
        // The tests run from top to bottom: "past the end" first, then "loop", which also matches
        // "loops", then the one exact name. The two cases left over, a chain through a node and a
        // controller that is extra data, are links to an object of the wrong kind.
        const std::string wanted = std::string(name).find("past the end") != std::string::npos ? "cannot hold"
                                   : std::string(name).find("loop") != std::string::npos ? "loops"
                                   : std::string(name) == "item in two chains"           ? "in two chains"
                                                                                         : "wrong class";
        EXPECT_NE(why.find(wanted), std::string::npos) << why;
    }
}
