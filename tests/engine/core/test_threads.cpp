// The shared node pool and the owned lock used from two threads at once,
// as the loading thread and the main thread do (run under ThreadSanitizer).
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "NiKeyedMap.h"
#include "NiObject.h"
#include "NiTPointerList.h"
#include "OwnedCriticalSection.h"

namespace {

// Runs the same work on a second thread and on the test's own thread, so that unsynchronized
// access to shared state shows up as wrong counts or as a ThreadSanitizer report. The state at
// stake is the node pool behind lists and maps, the owner and depth of a lock, and object
// reference counts. Results are compared after join, when the second thread can no longer change
// them.
TEST(Threads, ListsAndMapsOnTwoThreadsShareThePool)
{
    auto work = [](int seed) {
        std::vector<int> values(3000, seed);
        for (int round = 0; round < 3; ++round) {
            // The list and map belong to one thread and die every round, so their nodes go back to
            // the pool while the other thread is taking some.
            NiTPointerList<int*> list;
            NiKeyedMap<uint32_t, uint32_t> map;
            for (int& v : values)
                list.AppendAtTail(&v);
            for (uint32_t i = 0; i < 1000; ++i)
                map.Store(i, i + static_cast<uint32_t>(seed));
            NiTListPosition position;
            uint32_t seen = 0;
            for (int* e = list.FirstElement(position); e; e = NiTPointerList<int*>::NextElement(position))
                seen += *e == seed;
            EXPECT_EQ(seen, values.size());
            uint32_t value = 0;
            EXPECT_TRUE(map.Lookup(999, value));
            EXPECT_EQ(value, 999u + static_cast<uint32_t>(seed));
        }
    };
    std::thread loader(work, 1);
    work(2);
    loader.join();
}

TEST(Threads, OwnedLockIsRecursiveAndRecordsItsOwner)
{
    OwnedCriticalSection lock;
    EXPECT_EQ(lock.GetOwner(), std::thread::id());
    lock.Enter();
    lock.Enter();
    EXPECT_EQ(lock.GetOwner(), std::this_thread::get_id());
    EXPECT_EQ(lock.GetDepth(), 2u);
    // Leaving once out of two entries must keep the owner; only the last leave clears it.
    lock.Leave();
    EXPECT_EQ(lock.GetOwner(), std::this_thread::get_id());
    lock.Leave();
    EXPECT_EQ(lock.GetOwner(), std::thread::id());

    // Two threads add under the lock, each entering twice per step.
    int total = 0;
    // The total is a plain int, so it reaches 2 x 20000 = 40000 reliably only if the lock keeps
    // the threads apart.
    auto add = [&] {
        for (int i = 0; i < 20000; ++i) {
            OwnedLockGuard outer(lock);
            OwnedLockGuard inner(lock);
            EXPECT_EQ(lock.GetOwner(), std::this_thread::get_id());
            EXPECT_EQ(lock.GetDepth(), 2u);
            ++total;
        }
    };
    std::thread other(add);
    add();
    other.join();
    EXPECT_EQ(total, 40000);
    EXPECT_EQ(lock.GetDepth(), 0u);
}

TEST(Threads, ReferencesAddedAndReleasedOnTwoThreads)
{
    // Taken first, so objects left alive by other tests cancel out in the final comparison.
    const uint32_t before = NiRefObject::GetTotalObjectCount();
    NiPointer<NiObject> shared = new NiObject;
    auto churn = [&] {
        for (int i = 0; i < 20000; ++i) {
            NiPointer<NiObject> copy = shared;
            NiPointer<NiObject> fresh = new NiObject;
        }
    };
    std::thread other(churn);
    churn();
    other.join();
    EXPECT_EQ(shared->GetRefCount(), 1u);
    shared = nullptr;
    EXPECT_EQ(NiRefObject::GetTotalObjectCount(), before);
}

}  // namespace
