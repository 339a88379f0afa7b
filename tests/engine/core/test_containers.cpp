// The node pool, pointer lists, pointer arrays, the simple array and the
// keyed maps.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "NiKeyedMap.h"
#include "NiObject.h"
#include "NiTPointerAllocator.h"
#include "NiTPointerList.h"
#include "PointerArrays.h"
#include "SimpleArray.h"

namespace {

// Keeps a count of living instances, so a test can see the moment a container drops the last
// reference. The count is static and carries over between tests, so a test that reads it sets it
// to 0 first.
class Counted : public NiObject {
public:
    explicit Counted(int id = 0) : m_id(id) { ++ms_live; }
    ~Counted() override { --ms_live; }
    int m_id;
    static inline int ms_live = 0;
};

// An element with a plain count of its own that releases itself at 0,
// back to its pool when it came from one.
struct OwnCounted {
    // Starts at 0, so the first container that stores the element brings the count to 1.
    uint32_t m_uiRefCount = 0;
    bool m_bPooled = false;
    int m_iReleases = 0;
    // Every reference ever taken.
    int m_iTaken = 0;
    void IncRefCount()
    {
        ++m_uiRefCount;
        ++m_iTaken;
    }
    // Needs a count of at least 1. The count is unsigned, so a call at 0 would wrap to the largest
    // value instead of reaching Release.
    void DecRefCount()
    {
        if (--m_uiRefCount == 0)
            Release();
    }
    // Counts the call and frees nothing, so the tests can keep elements on the stack, read them
    // after their release and store them again.
    void Release() { ++m_iReleases; }
};

TEST(NiTPointerAllocator, BlocksHold2047UsableNodes)
{
    // The pool is static and shared with the other tests, so its blocks are dropped first to make
    // the counts below start from nothing.
    NiTPointerAllocator::FreeAllBlocks();
    std::vector<void*> nodes;
    // 2047 requests use up the first block exactly. The next one opens a second block and takes
    // one node of it, which leaves 2047 - 1 = 2046 free.
    for (int i = 0; i < 2047; ++i)
        nodes.push_back(NiTPointerAllocator::Allocate());
    EXPECT_EQ(NiTPointerAllocator::GetBlockCount(), 1u);
    EXPECT_EQ(NiTPointerAllocator::GetFreeCount(), 0u);
    nodes.push_back(NiTPointerAllocator::Allocate());
    EXPECT_EQ(NiTPointerAllocator::GetBlockCount(), 2u);
    EXPECT_EQ(NiTPointerAllocator::GetFreeCount(), 2046u);
    // The set folds equal addresses together, so a size of 2048 shows that no node was handed out
    // twice.
    std::set<void*> distinct(nodes.begin(), nodes.end());
    EXPECT_EQ(distinct.size(), 2048u);
    for (void* node : nodes) {
        // The words are read before Free, because the node belongs to the pool again afterwards.
        const auto* words = static_cast<const NiTPointerNodeStorage*>(node);
        EXPECT_EQ(words->m_apvWords[1], nullptr);
        EXPECT_EQ(words->m_apvWords[2], nullptr);
        NiTPointerAllocator::Free(node);
    }
    // Freed nodes go back to the free count while both blocks stay allocated: 2 * 2047 = 4094. The
    // blocks go away with FreeAllBlocks.
    EXPECT_EQ(NiTPointerAllocator::GetFreeCount(), 2 * 2047u);
    // A freed node comes back cleared.
    auto* node = static_cast<NiTPointerNodeStorage*>(NiTPointerAllocator::Allocate());
    EXPECT_EQ(node->m_apvWords[0], nullptr);
    NiTPointerAllocator::Free(node);
    NiTPointerAllocator::FreeAllBlocks();
    EXPECT_EQ(NiTPointerAllocator::GetBlockCount(), 0u);
}

TEST(NiTPointerList, AddHeadIteratesNewestFirst)
{
    int a = 1, b = 2;
    NiTPointerList<int*> list;
    // Starts at a non-null value, so the null check below proves that FirstElement writes the
    // position for an empty list too.
    NiTListPosition position = &a;
    EXPECT_EQ(list.FirstElement(position), nullptr);
    EXPECT_EQ(position, nullptr);

    list.AddHead(&a);
    list.AddHead(&b);
    // FirstElement returns the element and leaves the position on the node after it. With the list
    // at b, a, the position is already the tail while b is returned.
    EXPECT_EQ(list.FirstElement(position), &b);
    EXPECT_EQ(position, list.GetTail());
    EXPECT_EQ(NiTPointerList<int*>::NextElement(position), &a);
    EXPECT_EQ(position, nullptr);
    // Stepping from a null position answers null and leaves it null, so a caller may step once too
    // often without harm.
    EXPECT_EQ(NiTPointerList<int*>::NextElement(position), nullptr);
    EXPECT_EQ(position, nullptr);
}

TEST(NiTPointerList, RemoveKeepsLinksAndCounts)
{
    // The values play no part: the list compares the addresses of these elements.
    int v[5] = {};
    NiTPointerList<int*> list;
    for (int& e : v)
        list.AppendAtTail(&e);
    // The list goes from 0 1 2 3 4 to 1 2 3 4, then 1 2 3, then 1 3, so each of the three link
    // cases is met once.
    list.Remove(&v[0]);  // head
    list.Remove(&v[4]);  // tail
    list.Remove(&v[2]);  // middle
    int absent = 0;
    // An element that is not in the list changes nothing: the size stays at 5 - 3 = 2.
    list.Remove(&absent);
    EXPECT_EQ(list.GetSize(), 2u);
    std::vector<int*> seen;
    NiTListPosition position;
    // The loop stops at the first null element, so this form suits lists that hold no null
    // pointers.
    for (int* e = list.FirstElement(position); e; e = NiTPointerList<int*>::NextElement(position))
        seen.push_back(e);
    EXPECT_EQ(seen, (std::vector<int*>{&v[1], &v[3]}));
    // Both outer links must be null and the two remaining nodes must point at each other, or a
    // walk would run into a freed node.
    EXPECT_EQ(list.GetHead()->m_pkPrev, nullptr);
    EXPECT_EQ(list.GetTail()->m_pkNext, nullptr);
    EXPECT_EQ(list.GetTail()->m_pkPrev, list.GetHead());

    // RemoveAtPosition returns the element and moves the position to the following node, so a
    // caller can remove entries while walking. After the last entry the position is null.
    NiTListPosition at = list.GetHead();
    EXPECT_EQ(list.RemoveAtPosition(at), &v[1]);
    EXPECT_EQ(at, list.GetHead());
    EXPECT_EQ(list.RemoveAtPosition(at), &v[3]);
    EXPECT_EQ(at, nullptr);
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_EQ(list.GetHead(), nullptr);
    EXPECT_EQ(list.GetTail(), nullptr);
}

TEST(NiTPointerList, CountedElementsAreReleasedByTheList)
{
    Counted::ms_live = 0;
    // This reference lives outside the list, so object 1 must outlast it.
    NiPointer<Counted> kept = new Counted(1);
    {
        NiTPointerList<NiPointer<Counted>> list;
        list.AppendAtTail(kept);
        // The list ends up as the sole holder of objects 2 and 3, so removing them or destroying
        // the list destroys them.
        list.AppendAtTail(new Counted(2));
        list.AddHead(new Counted(3));
        EXPECT_EQ(kept->GetRefCount(), 2u);
        EXPECT_EQ(Counted::ms_live, 3);
        NiTListPosition position = list.GetHead();
        // The returned smart pointer is a temporary. It dies at the end of this statement and
        // takes object 3 with it.
        list.RemoveAtPosition(position);  // the last reference of 3
        EXPECT_EQ(Counted::ms_live, 2);
    }
    // Leaving the scope destroyed the list, which dropped object 2 and gave back its reference on
    // object 1.
    EXPECT_EQ(Counted::ms_live, 1);
    EXPECT_EQ(kept->GetRefCount(), 1u);
}

TEST(NiTPointerList, InsertBeforeLinksBothWaysAndMakesNewHeads)
{
    Counted::ms_live = 0;
    {
        NiTPointerList<NiPointer<Counted>> list;
        // A raw pointer takes no reference, so b may be used only while the list holds the object.
        Counted* b = new Counted(2);
        list.AppendAtTail(b);
        // InsertBefore returns the new node. Placed before the old head, that node becomes the
        // head and has no predecessor.
        auto* head = list.InsertBefore(list.GetHead(), new Counted(0));
        EXPECT_EQ(list.GetHead(), head);
        EXPECT_EQ(head->m_pkPrev, nullptr);
        // The tail is 2 at this point, so 1 lands between 0 and 2.
        list.InsertBefore(list.GetTail(), new Counted(1));
        // A null node means the end of the list, so 3 is appended and becomes the tail.
        list.InsertBefore(nullptr, new Counted(3));
        EXPECT_EQ(list.GetSize(), 4u);
        EXPECT_EQ(b->GetRefCount(), 1u);
        // The list is walked in both directions, because a wrong previous link would not show in a
        // forward walk, nor a wrong next link in a backward one.
        std::vector<int> forward, backward;
        for (auto* n = list.GetHead(); n; n = n->m_pkNext)
            forward.push_back(n->m_element->m_id);
        for (auto* n = list.GetTail(); n; n = n->m_pkPrev)
            backward.push_back(n->m_element->m_id);
        EXPECT_EQ(forward, (std::vector<int>{0, 1, 2, 3}));
        EXPECT_EQ(backward, (std::vector<int>{3, 2, 1, 0}));
        EXPECT_EQ(Counted::ms_live, 4);
    }
    EXPECT_EQ(Counted::ms_live, 0);
}

TEST(NiTPointerList, HeapNodeListTakesNoPoolNodes)
{
    // Brings the block count to 0, so a block taken from the pool by the heap list would show up.
    NiTPointerAllocator::FreeAllBlocks();
    int a = 0, b = 0;
    {
        NiTHeapPointerList<int*> blocks;
        blocks.AddHead(&a);
        blocks.AddHead(&b);
        NiTListPosition position;
        EXPECT_EQ(blocks.FirstElement(position), &b);
        EXPECT_EQ(NiTPointerAllocator::GetBlockCount(), 0u);
    }
    // The same kind of list with pool nodes takes its first block as soon as one element is added,
    // which proves the zero above meaningful.
    NiTPointerList<int*> pooled;
    pooled.AppendAtTail(&a);
    EXPECT_EQ(NiTPointerAllocator::GetBlockCount(), 1u);
}

TEST(PlainPointerArray, GrowthPutAtAndRemoveAt)
{
    int v[10] = {};
    // The arguments are the starting capacity and the growth step. Starting from 0 with step 3,
    // the first Add grows to 3 and the fourth to 6.
    PlainPointerArray<int*> grow(0, 3);
    grow.Add(&v[0]);
    EXPECT_EQ(grow.GetCapacity(), 3u);
    grow.Add(&v[1]);
    grow.Add(&v[2]);
    EXPECT_EQ(grow.GetSize(), 3u);
    EXPECT_EQ(grow.GetCapacity(), 3u);
    grow.Add(&v[3]);
    EXPECT_EQ(grow.GetCapacity(), 6u);

    PlainPointerArray<int*> a(8, 1);
    a.PutAt(0, &v[0]);
    a.PutAt(1, &v[1]);
    // Storing null past the used size still moves the size to index + 1 = 6, while the count
    // covers non-null entries and stays at 2.
    a.PutAt(5, nullptr);
    EXPECT_EQ(a.GetSize(), 6u);
    EXPECT_EQ(a.GetCount(), 2u);
    // Index 9 lies beyond the capacity of 8. PutAt does not grow the array, so the store is
    // ignored.
    a.PutAt(9, &v[9]);
    EXPECT_EQ(a.GetSize(), 6u);
    EXPECT_EQ(a.GetCount(), 2u);
    // Clearing entry 1 lowers the count to 1, and filling the hole at 2 raises it to 2 again.
    a.PutAt(1, nullptr);
    a.PutAt(2, &v[2]);
    EXPECT_EQ(a.GetCount(), 2u);

    // The entries become v0, v1, null, v3: size 4, count 3.
    PlainPointerArray<int*> holes(4, 1);
    holes.PutAt(0, &v[0]);
    holes.PutAt(1, &v[1]);
    holes.PutAt(3, &v[3]);
    EXPECT_EQ(holes.RemoveAt(1), &v[1]);  // not the last: the size stays
    EXPECT_EQ(holes.GetSize(), 4u);
    EXPECT_EQ(holes.RemoveAt(3), &v[3]);  // entry 2 is null, yet the size drops by one only
    EXPECT_EQ(holes.GetSize(), 3u);
    EXPECT_EQ(holes.GetCount(), 1u);
    // Index 3 is now past the used size, which answers null and changes nothing.
    EXPECT_EQ(holes.RemoveAt(3), nullptr);
    // Entry 1 was emptied above and is the lowest hole, ahead of entry 2.
    EXPECT_EQ(holes.InsertInFirstHole(&v[5]), 1);
    // Null cannot fill a hole, so it is refused with -1. This is why the result is signed.
    EXPECT_EQ(holes.InsertInFirstHole(nullptr), -1);

    PlainPointerArray<const char*> texts(4, 2);
    texts.PutAt(0, "a");
    texts.PutAt(3, "d");
    // Shrinking to 2 cuts off "d" at index 3 and the hole at 2. The hole at 1 still counts towards
    // the size, so size is 2 and count 1.
    texts.SetCapacity(2);
    EXPECT_EQ(texts.GetSize(), 2u);
    EXPECT_EQ(texts.GetCount(), 1u);
    EXPECT_STREQ(texts.GetAt(0), "a");
    // With capacity 0 a read answers null, and the next Add grows the array again and starts at
    // index 0.
    texts.SetCapacity(0);
    EXPECT_EQ(texts.GetAt(0), nullptr);
    EXPECT_EQ(texts.Add("x"), 0u);
}

TEST(PointerArray, InsertInFirstHoleFillsBeforeAppending)
{
    Counted::ms_live = 0;
    PointerArray<Counted> a(4, 2);
    a.PutAt(0, new Counted(0));
    a.PutAt(2, new Counted(2));
    a.PutAt(3, new Counted(3));
    // Entry 1 was skipped by the PutAt calls, so it is the hole that gets filled and the size
    // stays at 4.
    EXPECT_EQ(a.InsertInFirstHole(new Counted(1)), 1);
    EXPECT_EQ(a.GetCount(), 4u);
    // No hole is left and the array is full, so the object is appended at 4 after growing by the
    // step: 4 + 2 = 6.
    EXPECT_EQ(a.InsertInFirstHole(new Counted(4)), 4);
    EXPECT_EQ(a.GetCapacity(), 6u);

    // The array hands over its reference, so the count of the object is 1. Entry 2 is not the last
    // one, so the size stays at 5.
    NiPointer<Counted> removed = a.RemoveAt(2);
    EXPECT_EQ(removed->m_id, 2);
    EXPECT_EQ(removed->GetRefCount(), 1u);
    EXPECT_EQ(a.GetSize(), 5u);
    // The entries 0, 1, null, 3, 4 become 0, 1, null. Five objects were made and two are destroyed
    // here, so three live on, one of them held by the local pointer.
    a.SetCapacity(3);  // drops index 3 and 4
    EXPECT_EQ(a.GetSize(), 3u);
    EXPECT_EQ(a.GetCount(), 2u);
    EXPECT_EQ(Counted::ms_live, 3);
    // Empties the entries but keeps the buffer: the capacity stays at 3, and the object held by
    // the local pointer survives.
    a.ReleaseAll();
    EXPECT_EQ(Counted::ms_live, 1);
    EXPECT_EQ(a.GetCapacity(), 3u);
}

TEST(PointerArray, RemoveLastAndSetAtReturningOldKeepCounts)
{
    Counted::ms_live = 0;
    // The capacity is 2 and the growth step 3, which gives the new capacity of 4 + 3 = 7 further
    // down.
    PointerArray<Counted> a(2, 3);
    a.PutAt(0, new Counted(0));
    a.PutAt(1, new Counted(1));
    // The old entry comes back with its reference; the count stays at 2.
    NiPointer<Counted> old = a.SetAtReturningOld(1, new Counted(5));
    ASSERT_TRUE(old);
    EXPECT_EQ(old->m_id, 1);
    EXPECT_EQ(old->GetRefCount(), 1u);
    EXPECT_EQ(a.GetCount(), 2u);
    EXPECT_EQ(a.GetSize(), 2u);
    // Storing null over an entry drops the count.
    EXPECT_EQ(a.SetAtReturningOld(0, nullptr)->m_id, 0);
    EXPECT_EQ(a.GetCount(), 1u);
    // Past the used size: grows to index + step, answers null.
    EXPECT_EQ(a.SetAtReturningOld(4, new Counted(4)), nullptr);
    EXPECT_EQ(a.GetCapacity(), 7u);
    EXPECT_EQ(a.GetSize(), 5u);
    EXPECT_EQ(a.GetCount(), 2u);

    // Takes object 4 from index 4. The array gives up its reference, so the local pointer alone
    // keeps the object alive.
    NiPointer<Counted> last = a.RemoveLast();
    EXPECT_EQ(last->m_id, 4);
    EXPECT_EQ(a.GetSize(), 4u);
    EXPECT_EQ(a.GetCount(), 1u);
    // A hole at the top still lowers the size, the count stays.
    EXPECT_EQ(a.RemoveLast(), nullptr);
    EXPECT_EQ(a.GetSize(), 3u);
    EXPECT_EQ(a.GetCount(), 1u);
    // The first call removes the hole at index 2, the second removes object 5 at index 1. The
    // result is dropped, so object 5 dies there.
    a.RemoveLast();
    a.RemoveLast();
    EXPECT_EQ(a.GetSize(), 1u);
    EXPECT_EQ(a.GetCount(), 0u);
    EXPECT_EQ(a.RemoveLast(), nullptr);
    EXPECT_EQ(a.GetSize(), 0u);
    // On an empty array the call answers null and the size stays at 0. It is unsigned and must not
    // be lowered further.
    EXPECT_EQ(a.RemoveLast(), nullptr);
    EXPECT_EQ(a.GetSize(), 0u);
    // These two pointers hold objects 1 and 4, the last ones alive, so they are cleared before the
    // live count is checked.
    old = nullptr;
    last = nullptr;
    EXPECT_EQ(Counted::ms_live, 0);
}

TEST(PointerArray, SetCapacityZeroReleasesEverythingAndLeavesNoBlock)
{
    Counted::ms_live = 0;
    PointerArray<Counted> a(0, 2);
    a.Add(new Counted(0));
    // A null entry still takes a slot. Without that there would be no hole at index 1 to fill.
    a.Add(nullptr);
    a.Add(new Counted(2));
    // [a, null, b]: the hole is reused first.
    EXPECT_EQ(a.InsertInFirstHole(new Counted(1)), 1);
    a.SetCapacity(0);
    EXPECT_EQ(a.GetCapacity(), 0u);
    EXPECT_EQ(a.GetSize(), 0u);
    EXPECT_EQ(a.GetCount(), 0u);
    EXPECT_EQ(a.GetAt(0), nullptr);
    EXPECT_EQ(Counted::ms_live, 0);
    // The array is usable after losing its buffer: it grows from 0 by the step of 2 and fills
    // index 0.
    EXPECT_EQ(a.Add(new Counted(7)), 0u);
    EXPECT_EQ(a.GetCapacity(), 2u);
}

TEST(PointerArray, OwnCountElementsReleaseThemselves)
{
    OwnCounted setup;
    setup.m_bPooled = true;
    {
        PointerArray<OwnCounted> stages(4, 4);
        // The same element is stored twice, and each entry holds a reference of its own.
        stages.PutAt(0, &setup);
        stages.PutAt(2, &setup);
        EXPECT_EQ(setup.m_uiRefCount, 2u);
        stages.SetCapacity(8);  // the references move to the new buffer
        EXPECT_EQ(setup.m_uiRefCount, 2u);
        // The total of references taken is still 2, which rules out a copy that took new
        // references and dropped the old ones.
        EXPECT_EQ(setup.m_iTaken, 2);
        EXPECT_EQ(setup.m_iReleases, 0);
        stages.ReleaseAll();
        EXPECT_EQ(setup.m_uiRefCount, 0u);
        // Two references were dropped, but only the second brought the count to 0, so there is one
        // release.
        EXPECT_EQ(setup.m_iReleases, 1);

        // Stored again after its release, the element goes from 0 to 1. The destructor of the
        // array brings it back to 0 and causes the second release.
        stages.Add(&setup);
    }
    EXPECT_EQ(setup.m_uiRefCount, 0u);
    EXPECT_EQ(setup.m_iReleases, 2);
}

TEST(PointerArray, GrowingAndShrinkingMoveEntriesWithoutNewReferences)
{
    OwnCounted kept;
    OwnCounted cut;
    {
        PointerArray<OwnCounted> a(2, 1);
        a.Add(&kept);
        a.Add(nullptr);
        a.Add(&cut);
        // The array starts with room for 2, so the third Add grows it by one step to 3.
        EXPECT_EQ(a.GetCapacity(), 3u);
        a.SetCapacity(10);
        EXPECT_EQ(a.GetAt(0), &kept);
        EXPECT_EQ(a.GetAt(1), nullptr);
        EXPECT_EQ(a.GetAt(2), &cut);
        EXPECT_EQ(a.GetSize(), 3u);
        EXPECT_EQ(a.GetCount(), 2u);
        // Shrinking drops what no longer fits, once; the rest moves.
        a.SetCapacity(2);
        EXPECT_EQ(cut.m_uiRefCount, 0u);
        EXPECT_EQ(cut.m_iReleases, 1);
        EXPECT_EQ(a.GetSize(), 2u);
        EXPECT_EQ(a.GetCount(), 1u);
        EXPECT_EQ(kept.m_uiRefCount, 1u);
        EXPECT_EQ(kept.m_iReleases, 0);
    }
    // The array changed its buffer for 3, 10 and 2 entries, yet one reference was taken in all and
    // given back once by the destructor.
    EXPECT_EQ(kept.m_iTaken, 1);
    EXPECT_EQ(kept.m_iReleases, 1);
    EXPECT_EQ(cut.m_iTaken, 1);
}

TEST(SimpleArray, DoublesAndAddsUnique)
{
    SimpleArray<int> a;
    // The capacity after each Add. It starts at 1 and doubles when the array is full, so the
    // fourth element still fits in 4 and the fifth needs 8.
    const uint32_t capacities[] = {1, 2, 4, 4, 8};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(a.Add(i * 10), static_cast<uint32_t>(i));
        EXPECT_EQ(a.GetCapacity(), capacities[i]);
    }
    // 20 is already at index 2, so its index comes back and nothing is added. 50 is new and is
    // appended at index 5.
    EXPECT_EQ(a.AddUnique(20), 2u);
    EXPECT_EQ(a.AddUnique(50), 5u);
    a.SetCapacity(16);
    EXPECT_EQ(a.GetSize(), 6u);
    EXPECT_EQ(a[5], 50);
    // A capacity below the size cuts the array to 0, 10, 20.
    a.SetCapacity(3);
    EXPECT_EQ(a.GetSize(), 3u);
    EXPECT_EQ(a[2], 20);
}

// The second argument is the bucket count and the result the bucket. "ab" agrees with hash = hash
// * 33 + character: 97 * 33 + 98 = 3299, and 3299 % 37 = 6. Signedness matters for 0xff: as -1 it
// becomes 4294967295, which gives 6, where 255 would give 33.
TEST(NiKeyedMap, TextHashWorkedExample)
{
    EXPECT_EQ(NiStringKeyedMap<uint32_t>::HashText("ab", 37), 6u);
    EXPECT_EQ(NiStringKeyedMap<uint32_t>::HashText("", 59), 0u);
    // Characters count as signed bytes.
    EXPECT_EQ(NiStringKeyedMap<uint32_t>::HashText("\xff", 37), static_cast<uint32_t>(-1) % 37);
}

TEST(NiKeyedMap, StoreTwiceLookupRemove)
{
    NiKeyedMap<uint32_t, uint32_t> words;
    words.Store(74, 1);
    // Storing under an existing key replaces the value, so the count stays at 1.
    words.Store(74, 2);
    EXPECT_EQ(words.GetCount(), 1u);
    uint32_t value = 0;
    EXPECT_TRUE(words.Lookup(74, value));
    EXPECT_EQ(value, 2u);
    EXPECT_TRUE(words.Remove(74));
    EXPECT_FALSE(words.Remove(74));
    EXPECT_EQ(words.GetCount(), 0u);
    // Set to a marker first, to show that a failed Lookup leaves the output variable alone.
    value = 99;
    EXPECT_FALSE(words.Lookup(74, value));
    EXPECT_EQ(value, 99u);

    // Pointer keys are compared by address, and values narrower than a pointer must come back
    // whole.
    NiKeyedMap<const void*, uint16_t> shorts(NI_MAP_BUCKETS_LARGE);
    int key = 0;
    shorts.Store(&key, 0xBEEF);
    uint16_t number = 0;
    EXPECT_TRUE(shorts.Lookup(&key, number));
    EXPECT_EQ(number, 0xBEEF);
    EXPECT_EQ(shorts.GetBucketCount(), 59u);

    NiKeyedMap<uint32_t, bool> flags;
    flags.Store(3, true);
    bool flag = false;
    EXPECT_TRUE(flags.Lookup(3, flag));
    EXPECT_TRUE(flag);
}

TEST(NiKeyedMap, IterationVisitsEveryEntryOnceInBucketOrder)
{
    NiKeyedMap<uint32_t, uint32_t> map;
    std::map<uint32_t, uint32_t> expected;
    // These are 67 keys for 37 buckets, so some buckets hold several entries and the walk has to
    // follow chains as well as step between buckets.
    for (uint32_t key = 0; key < 200; key += 3) {
        map.Store(key, key * 2);
        expected[key] = key * 2;
    }
    std::map<uint32_t, uint32_t> seen;
    std::vector<uint32_t> order;
    NiMapPosition position = map.FirstNode();
    while (position) {
        uint32_t key = 0, value = 0;
        // GetNext fills in the entry and moves the position to the following one, which is null
        // after the last entry and ends the loop.
        map.GetNext(position, key, value);
        // emplace reports false for a key already seen, which catches an entry visited twice. The
        // comparison with the expected map catches a missed one.
        EXPECT_TRUE(seen.emplace(key, value).second) << key;
        order.push_back(key);
    }
    EXPECT_EQ(seen, expected);
    // Integer keys: bucket = key % 37, the newest key of a bucket first.
    for (size_t i = 1; i < order.size(); ++i) {
        const uint32_t a = order[i - 1], b = order[i];
        // Keys were stored in rising order, so within a bucket the newer key is the larger. For
        // example 0 and 111 share bucket 0, and 111 comes first.
        EXPECT_TRUE(a % 37 < b % 37 || (a % 37 == b % 37 && a > b)) << a << " then " << b;
    }
    NiKeyedMap<uint32_t, uint32_t> empty;
    EXPECT_EQ(empty.FirstNode(), nullptr);
}

TEST(NiKeyedMap, CountedValuesHoldOneReferenceEach)
{
    Counted::ms_live = 0;
    {
        NiStringKeyedMap<NiPointer<Counted>> map(NI_MAP_BUCKETS, true);
        NiPointer<Counted> first = new Counted(1);
        map.Store("one", first);
        EXPECT_EQ(first->GetRefCount(), 2u);
        // The map takes the reference that keeps the new object alive, as no other pointer holds
        // it.
        map.StoreReference("two", new Counted(2));
        EXPECT_EQ(Counted::ms_live, 2);

        NiPointer<Counted> out;
        EXPECT_TRUE(map.Lookup("two", out));
        EXPECT_EQ(out->m_id, 2);
        EXPECT_EQ(out->GetRefCount(), 2u);
        // Gives up the extra reference, so that the map is again the sole holder of object 2.
        out = nullptr;

        // Replacing the only holder's object by itself keeps it alive.
        Counted* two = nullptr;
        {
            NiPointer<Counted> lookup;
            map.Lookup("two", lookup);
            // The raw pointer outlives the smart pointer beside it and stays valid because the map
            // still holds the object.
            two = lookup;
        }
        // The new reference has to be taken before the old one is released. In the other order the
        // count would touch 0 and the object would be destroyed while being stored.
        map.StoreReference("two", two);
        EXPECT_EQ(Counted::ms_live, 2);
        // Replacing the value by null gives back the reference of the map on object 1.
        map.Store("one", nullptr);
        EXPECT_EQ(first->GetRefCount(), 1u);
        EXPECT_TRUE(map.Remove("two"));
        EXPECT_EQ(Counted::ms_live, 1);
        // Left in the map on purpose, so that the destructor of the map has an object to release.
        map.Store("three", new Counted(3));
    }
    EXPECT_EQ(Counted::ms_live, 0);
}

TEST(NiKeyedMap, TextKeysOwnedOrBorrowed)
{
    // A writable array, so the text can change after it was used as a key. Both names used here
    // have six characters and fit.
    char name[] = "NiNode";
    {
        // The second argument makes the map keep its own copies of the keys.
        NiStringKeyedMap<uint32_t> owning(NI_MAP_BUCKETS_LARGE, true);
        owning.Store(name, 1);
        owning.Store(name, 2);  // the old copy freed, a new one made
        owning.Store("NiCamera", 3);
        // Overwrites the text of the caller. The lookup below still finds "NiNode", because the
        // map compares with its copy.
        std::strcpy(name, "Nixxxx");
        uint32_t value = 0;
        EXPECT_TRUE(owning.Lookup("NiNode", value));
        EXPECT_EQ(value, 2u);
        EXPECT_TRUE(owning.Remove("NiCamera"));
        owning.Store("NiLight", 4);
        // Destruction frees each copy once (the sanitizer checks).
    }
    std::strcpy(name, "NiNode");
    {
        // Without the flag the map stores the pointer itself, so the text must stay alive and
        // unchanged as long as the entry exists.
        NiStringKeyedMap<uint32_t> borrowing;
        borrowing.Store(name, 7);
        NiMapPosition position = borrowing.FirstNode();
        const char* key = nullptr;
        uint32_t value = 0;
        borrowing.GetNext(position, key, value);
        // Compares addresses, not text: the key that comes back is the array of the caller.
        EXPECT_EQ(key, name);
        EXPECT_EQ(value, 7u);
        EXPECT_EQ(position, nullptr);
    }
    // The map is gone by now, and the borrowed text must be neither freed nor altered.
    EXPECT_STREQ(name, "NiNode");
}

}  // namespace
