// The headless back ends' call log: lines kept in order, counted by prefix,
// cleared, and dropped past the log's bound.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/CallLog.h"

namespace {

// Each test builds its own log and drives it through Add, Lines, Count and Clear, so nothing
// carries over between them.
TEST(CallLog, KeepsLinesInOrderAndCountsThemByPrefix)
{
    platform::CallLog log;
    for (const char* line : {"Create 1", "Draw", "Create 2", "Create", "Cr"})
        log.Add(line);
    EXPECT_EQ(log.Lines(), (std::vector<std::string>{"Create 1", "Draw", "Create 2", "Create", "Cr"}));
    const struct {
        const char* prefix;
        // The match is on leading characters, not whole words: "Create " with its space leaves out
        // the bare "Create" and gives 2, while "Cr" counts itself and the three Create lines.
        size_t count;
    } cases[] = {{"Create", 3}, {"Create ", 2}, {"Draw", 1}, {"", 5}, {"Created", 0}, {"Cr", 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.prefix);
        EXPECT_EQ(log.Count(c.prefix), c.count);
    }
    log.Clear();
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_EQ(log.Count(""), 0u);
}

TEST(CallLog, DropsLinesPastItsBound)
{
    platform::CallLog log(2);
    for (const char* line : {"a", "b", "c"})
        log.Add(line);
    EXPECT_EQ(log.Lines(), (std::vector<std::string>{"a", "b"}));
    // The log is full at two lines here, so "d" is kept only because Clear makes room again.
    log.Clear();
    log.Add("d");
    EXPECT_EQ(log.Lines(), (std::vector<std::string>{"d"}));
}

}  // namespace
