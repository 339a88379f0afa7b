// The toolkit's list: cursor moves on insert and remove, nested iteration,
// blocks of 16 nodes.
#include <gtest/gtest.h>

#include <string>

#include "gbuiList.h"

namespace {

// Destroying an Item bumps the caller's counter when one is given, which lets a test tell a
// deleted element from one merely unlinked.
struct Item {
    explicit Item(int v, int* deleted = nullptr) : value(v), deletedCount(deleted) {}
    virtual ~Item()
    {
        if (deletedCount)
            ++*deletedCount;
    }
    int value;
    int* deletedCount;
};

// Walks with the list's own cursor, so a call moves it and leaves it past the end; a test that
// needs a cursor must set it again afterwards.
std::string Values(gbuiList<Item>& list)
{
    std::string out;
    for (Item* i = list.First(); i; i = list.Next())
        out += std::to_string(i->value);
    return out;
}

TEST(GbuiList, InsertBeforeCursorWithoutCursorGoesToTheHead)
{
    Item a(1), b(2), c(3);
    gbuiList<Item> list;
    list.InsertBeforeCursor(&a);  // empty list: the only node
    EXPECT_EQ(list.GetCursorElement(), &a);
    EXPECT_EQ(Values(list), "1");  // iteration ends: no cursor
    list.InsertBeforeCursor(&b);
    EXPECT_EQ(Values(list), "21");
    // First hands back b but leaves the cursor one node further on, at a, so c goes in between
    // them: 2, 3, 1.
    list.First();  // cursor on the second node
    list.InsertBeforeCursor(&c);
    EXPECT_EQ(list.GetCursorElement(), &c);
    EXPECT_EQ(Values(list), "231");
}

TEST(GbuiList, RemovingTheCursorNodeMovesToSuccessorElsePredecessor)
{
    Item a(1), b(2), c(3);
    gbuiList<Item> list;
    list.Append(&a);
    list.Append(&b);
    list.Append(&c);
    list.First();  // cursor at b
    EXPECT_EQ(list.Remove(&b), &c);
    EXPECT_EQ(list.Remove(&c), &a);  // no successor: the predecessor
    EXPECT_EQ(list.Remove(&a), nullptr);
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_EQ(list.Remove(&a), nullptr);  // not held: nothing
}

TEST(GbuiList, NestedIterationResumesWhereItWas)
{
    Item a(1), b(2), c(3);
    gbuiList<Item> list;
    list.Append(&a);
    list.Append(&b);
    list.Append(&c);
    std::string seen;
    for (Item* outer = list.First(); outer; outer = list.Next()) {
        // Both loops share one cursor. Without the push and pop, the inner loop would leave it
        // past the end and the outer loop would stop after its first pass.
        list.PushCursor();
        for (Item* inner = list.First(); inner; inner = list.Next())
            seen += std::to_string(outer->value * 10 + inner->value) + " ";
        list.PopCursor();
    }
    EXPECT_EQ(seen, "11 12 13 21 22 23 31 32 33 ");
}

TEST(GbuiList, SeventeenElementsTakeTwoBlocksAndNodesAreReused)
{
    // Filled completely before any address is taken, since growing the vector moves its elements.
    std::vector<Item> items;
    for (int i = 0; i < 17; ++i)
        items.emplace_back(i);
    gbuiList<Item> list;
    for (Item& i : items)
        list.Append(&i);
    // 17 nodes need two blocks of 16, and 32 - 17 leaves 15 free. RemoveAll frees the nodes but
    // keeps the blocks, so the second filling needs no third.
    EXPECT_EQ(list.GetBlockCount(), 2u);
    EXPECT_EQ(list.GetFreeCount(), 15u);
    list.RemoveAll();
    EXPECT_EQ(list.GetFreeCount(), 32u);
    for (Item& i : items)
        list.Prepend(&i);
    EXPECT_EQ(list.GetBlockCount(), 2u);
    EXPECT_EQ(list.GetCount(), 17u);
    EXPECT_TRUE(list.Contains(&items[16]));
    list.Append(nullptr);
    EXPECT_EQ(list.GetCount(), 17u);
}

TEST(GbuiList, DeleteAllDeletesEveryElementOnce)
{
    int deleted = 0;
    gbuiList<Item> list;
    for (int i = 0; i < 3; ++i)
        list.Append(new Item(i, &deleted));
    list.DeleteAll();
    EXPECT_EQ(deleted, 3);
    EXPECT_TRUE(list.IsEmpty());
}

}  // namespace
