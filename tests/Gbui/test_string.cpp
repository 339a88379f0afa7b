// The thread-owned string: capacities, copy-on-write, slices and the owner
// check.
#include <gtest/gtest.h>

#include <cstring>
#include <thread>

#include "gbuiLock.h"
#include "gbuiString.h"
#include "platform/win32/Debug.h"

namespace {

TEST(GbuiString, CapacityRule)
{
    // A buffer holds the text plus its terminator, so 7 characters fill a capacity of 8 and an
    // eighth needs 16. Past 1024 the sizes here step by 512: 1024 characters need 1025 bytes and
    // get 1536.
    const struct {
        uint32_t length, capacity;
    } cases[] = {{0, 8}, {7, 8}, {8, 16}, {1023, 1024}, {1024, 1536}, {1536, 2048}, {1535, 1536}};
    for (const auto& c : cases) {
        EXPECT_EQ(gbuiStringCapacity(c.length), c.capacity) << c.length;
        const gbuiString s(std::string(c.length, 'x').c_str());
        EXPECT_EQ(s.GetBuffer()->m_uiBuffSize, c.capacity) << c.length;
        EXPECT_EQ(s.GetLength(), c.length);
    }
}

TEST(GbuiString, ChangedOrEmptiedCopyLeavesItsSourceAlone)
{
    const gbuiString source("abc");
    gbuiString changed(source);
    // Copying shares one buffer; the separation happens at the first write to a copy.
    EXPECT_EQ(changed.GetBuffer(), source.GetBuffer());
    changed += "def";
    gbuiString emptied(source);
    emptied.Empty();
    gbuiString appended(source);
    appended.AppendChar('!');
    EXPECT_STREQ(source.GetText(), "abc");
    EXPECT_STREQ(changed.GetText(), "abcdef");
    EXPECT_STREQ(emptied.GetText(), "");
    EXPECT_STREQ(appended.GetText(), "abc!");
    // Each of the three copies has let go of the shared buffer by now, which leaves the source as
    // its one holder.
    EXPECT_EQ(source.GetBuffer()->GetRefCount(), 1u);
}

TEST(GbuiString, AppendingItsOwnTextDoublesIt)
{
    gbuiString s("abc");
    // The argument points into the buffer being written, so its three characters must be taken
    // before the terminator is overwritten or the buffer replaced.
    s.Append(s.GetText());
    EXPECT_STREQ(s.GetText(), "abcabc");
    EXPECT_EQ(s.GetLength(), 6u);
    gbuiString grown(std::string(700, 'y').c_str());
    // 1400 characters and a terminator outgrow the old buffer, so the old text must stay readable
    // until it has been copied twice.
    grown += grown;
    EXPECT_EQ(grown.GetLength(), 1400u);
    EXPECT_EQ(grown.GetBuffer()->m_uiBuffSize, 1536u);
    gbuiString tail("abcd");
    tail.Append(tail.GetText() + 2);
    EXPECT_STREQ(tail.GetText(), "abcdcd");
    // Source and destination overlap here: the text moves down by one place within its own string.
    tail.Assign(tail.GetText() + 1);
    EXPECT_STREQ(tail.GetText(), "bcdcd");
    tail.Assign(tail);
    EXPECT_STREQ(tail.GetText(), "bcdcd");
}

TEST(GbuiString, Slices)
{
    const gbuiString s("abcdef");
    // Counts past the end are cut to what is there, and a start equal to the length gives an empty
    // string.
    const struct {
        gbuiString got;
        const char* want;
    } cases[] = {
        {s.Right(3), "def"}, {s.Right(10), "abcdef"}, {s.Right(0), ""},  {s.Mid(2, 100), "cdef"},
        {s.Mid(6, 1), ""},   {s.Mid(1, 2), "bc"},     {s.Left(2), "ab"}, {s.Left(0), ""},
        {s.Left(99), "abcdef"},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(c.got.GetText(), c.want);
    EXPECT_EQ(s.Left(2).GetBuffer()->m_uiBuffSize, 8u);
}

TEST(GbuiString, CompareAndFind)
{
    const gbuiString empty;
    const gbuiString s("abc");
    // Null compares like an empty string, so it equals one and sorts before "abc".
    EXPECT_EQ(empty.Compare(nullptr), 0);
    EXPECT_EQ(s.Compare(nullptr), 1);
    EXPECT_EQ(s.Compare("abd"), -1);
    EXPECT_EQ(s.Compare("ab"), 1);
    // 0xE9 is 233 and 'a' is 97; as a signed char it would be negative and sort first.
    EXPECT_EQ(gbuiString("\xe9").Compare("a"), 1);  // bytes compare unsigned
    EXPECT_TRUE(s != "abd");
    EXPECT_FALSE(s != gbuiString("abc"));
    EXPECT_EQ(s.Find('c', 0), 2);
    EXPECT_EQ(s.Find('a', 1), -1);
    EXPECT_EQ(s.Find('c', 3), -1);  // start = length
    // The terminator can be found too, at the index equal to the length.
    EXPECT_EQ(s.Find('\0', 1), 3);
    // The caller owns the copy and must release it with the array form of delete.
    char* copy = s.Duplicate();
    EXPECT_STREQ(copy, "abc");
    delete[] copy;
}

TEST(GbuiString, AppendingCharactersGrowsAndCharacterZeroChangesNothing)
{
    gbuiString s;
    // Twenty characters outgrow the smallest capacity of 8, so the text has to survive
    // reallocation on the way.
    for (int i = 0; i < 20; ++i)
        s += char('a' + i);
    EXPECT_EQ(s.GetLength(), 20u);
    EXPECT_GT(s.GetBuffer()->m_uiBuffSize, 21u);
    s.AppendChar('\0');
    EXPECT_EQ(s.GetLength(), 20u);
    EXPECT_STREQ((gbuiString("ab") + "cd").GetText(), "abcd");
}

TEST(GbuiString, SetBufferRefusesNull)
{
    // The record of asserts outlives a single test, so it is emptied before counting.
    platform::ClearRecordedAsserts();
    gbuiString s("x");
    s.SetBuffer(nullptr);
    EXPECT_STREQ(s.GetText(), "x");
    ASSERT_EQ(platform::RecordedAsserts().size(), 1u);
    EXPECT_EQ(platform::RecordedAsserts()[0].expression, "pkBuffer");
}

TEST(GbuiString, UseFromASecondThreadReportsOnceAndNotUnderTheLock)
{
    platform::ClearRecordedAsserts();
    gbuiString s("abc");
    // Each call still gives the right answer off the owning thread; the check reports but does not
    // block.
    std::thread([&] {
        EXPECT_EQ(s.GetLength(), 3u);
        EXPECT_EQ(s.Find('b', 0), 1);
        EXPECT_EQ(s.Compare("abc"), 0);
    }).join();
    auto asserts = platform::RecordedAsserts();
    ASSERT_EQ(asserts.size(), 1u);
    EXPECT_EQ(asserts[0].expression, "GetCurrentThreadId() == m_ulThreadOwner");
    EXPECT_EQ(asserts[0].file, "Gbui/gbuiString");
    EXPECT_EQ(asserts[0].line, 93);

    platform::ClearRecordedAsserts();
    // A fresh string is needed, since one that has already reported could stay silent even without
    // the lock.
    gbuiString other("def");
    std::thread([&] {
        gbuiLockGuard lock;
        EXPECT_EQ(other.GetLength(), 3u);
    }).join();
    EXPECT_TRUE(platform::RecordedAsserts().empty());
}

}  // namespace
