#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/crt/StartPages.h"

#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23
#endif

namespace {

// None is read or written before the tests look at their pages.
char gZeroed[256 << 10];
char gInitialised[64 << 10] = {1};
__attribute__((used)) const char kConstants[64 << 10] = {2};

// Whether the system has the request the entry makes.
bool SystemPopulates()
{
    const long page = sysconf(_SC_PAGESIZE);
    void* p = mmap(nullptr, static_cast<size_t>(page), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED)
        return false;
    const bool ok = madvise(p, static_cast<size_t>(page), MADV_POPULATE_WRITE) == 0;
    munmap(p, static_cast<size_t>(page));
    return ok;
}

// How many of the pages wholly inside [begin, begin + size) are present,
// and how many there are; -1 when the page map cannot be read.
int CountPresentPages(const void* begin, size_t size, int& pages)
{
    const uintptr_t page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    const uintptr_t first = (reinterpret_cast<uintptr_t>(begin) + page - 1) / page;
    const uintptr_t last = (reinterpret_cast<uintptr_t>(begin) + size) / page;
    pages = static_cast<int>(last - first);
    const int fd = open("/proc/self/pagemap", O_RDONLY);
    if (fd < 0)
        return -1;
    std::vector<uint64_t> entries(last - first);
    const ssize_t want = static_cast<ssize_t>(entries.size() * sizeof(uint64_t));
    const ssize_t got = pread(fd, entries.data(), static_cast<size_t>(want), static_cast<off_t>(first * 8));
    close(fd);
    if (got != want)
        return -1;
    int present = 0;
    for (uint64_t e : entries)
        present += (e >> 63) & 1 ? 1 : 0;
    return present;
}

TEST(StartPages, PagesArePresentBeforeTheProgramTouchesThem)
{
    if (!SystemPopulates())
        GTEST_SKIP() << "the system has no MADV_POPULATE_WRITE";
    struct Case {
        const char* what;
        const void* begin;
        size_t size;
    };
    for (const Case& c : {Case{"zeroed data", gZeroed, sizeof gZeroed},
                          Case{"initialised data", gInitialised, sizeof gInitialised},
                          Case{"constants", kConstants, sizeof kConstants}}) {
        int pages = 0;
        const int present = CountPresentPages(c.begin, c.size, pages);
        if (present < 0)
            GTEST_SKIP() << "no readable /proc/self/pagemap";
        ASSERT_GT(pages, 8) << c.what;
        EXPECT_EQ(present, pages) << c.what;
    }
    EXPECT_EQ(gInitialised[0], 1);
    EXPECT_EQ(gZeroed[sizeof gZeroed - 1], 0);
    EXPECT_EQ(kConstants[0], 2);
}

// The entry hands the stack on as the system left it: the arguments and
// the environment reach the program.
TEST(StartPages, ArgumentsAndEnvironmentReachTheProgram)
{
    const std::vector<std::string> args = testing::internal::GetArgvs();
    ASSERT_FALSE(args.empty());
    EXPECT_NE(args[0].find("test_platform_start_pages"), std::string::npos);
    const char* headless = std::getenv("VLTR_HEADLESS");
    ASSERT_NE(headless, nullptr);
    EXPECT_STREQ(headless, "1");
}

}  // namespace
