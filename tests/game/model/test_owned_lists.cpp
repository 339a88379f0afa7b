// Freeing the lists a record owns: every object once, however often a
// damaged file named it, and the lists left empty.
#include <gtest/gtest.h>

#include <vector>

#include "Character.h"
#include "OwnedLists.h"
#include "SupportSet.h"

namespace {

// Counts live instances and destructor runs in statics shared by all instances, so a test can tell
// a leak (alive above 0) from an object deleted too often. The destructor is virtual because Other
// objects are deleted through Counted pointers.
struct Counted {
    static inline int alive = 0;
    static inline int deleted = 0;
    Counted() { ++alive; }
    virtual ~Counted()
    {
        --alive;
        ++deleted;
    }
};

struct Other : Counted {};

TEST(OwnedLists, FreeEachObjectOnce)
{
    struct Case {
        const char* what;
        // Indexes into the objects made for the case; -1 is a null.
        std::vector<int> first;
        std::vector<int> second;
        std::vector<int> third;
        // Number of distinct objects. Each index from 0 to objects - 1 has to appear in at least
        // one list, or that object would never be handed over and alive would stay above 0.
        int objects;
    };
    const Case cases[] = {
        {"no repeats", {0, 1}, {2}, {3, 4}, 5},
        {"repeat in one list", {0, 1, 0, 0}, {}, {}, 2},
        {"one object in every list", {0}, {0}, {0}, 1},
        {"repeats and nulls across lists", {2, -1, 0, 2}, {1, 0, -1}, {-1, 1, 3}, 4},
        {"all empty", {}, {}, {}, 0},
        {"nulls only", {-1, -1}, {-1}, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Counted::alive = 0;
        Counted::deleted = 0;
        std::vector<Counted*> made;
        for (int i = 0; i < c.objects; ++i)
            made.push_back(i % 2 ? new Other : new Counted);
        // Equal indexes yield the same pointer, which is how a case produces duplicates within and
        // across lists.
        auto pick = [&made](const std::vector<int>& at) {
            std::vector<Counted*> list;
            for (int i : at)
                list.push_back(i < 0 ? nullptr : made[static_cast<size_t>(i)]);
            return list;
        };
        std::vector<Counted*> first = pick(c.first);
        std::vector<Counted*> second = pick(c.second);
        std::vector<Counted*> third = pick(c.third);
        model::DeleteOwnedLists(first, second, third);
        EXPECT_EQ(Counted::alive, 0);
        // Deletions match distinct objects, not list entries: {0, 1, 0, 0} has four entries but
        // expects two deletions.
        EXPECT_EQ(Counted::deleted, c.objects);
        EXPECT_TRUE(first.empty() && second.empty() && third.empty());
    }
}

TEST(OwnedLists, CharacterFreesASharedSupportSetOnce)
{
    // The sanitizers report a second free or a leak.
    auto* c = new Character;
    auto* shared = new SupportSet;
    auto* own = new SupportSet;
    auto* change = new SupportChange;
    // The shared set appears three times over two lists, so removing duplicates within one list
    // would not be enough.
    c->SupportSets = {shared, own, shared};
    c->StartingSupportSets = {nullptr, shared};
    c->SupportChanges = {change, change};
    delete c;
}

}  // namespace
