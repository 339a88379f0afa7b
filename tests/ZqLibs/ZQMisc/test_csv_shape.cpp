// What a table tells of its shape: the header's width, the lines of another
// width, the rows a limit refuses, and where a NUL byte lies.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ZqLibs/ZQMisc/CsvTable.h"

namespace {

std::string RepeatedLines(int n, const std::string& row)
{
    std::string text;
    for (int i = 0; i < n; ++i)
        text += row + "\n";
    return text;
}

TEST(CsvShape, LinesOfAnotherWidthAreNotedWithTheirCells)
{
    struct Case {
        std::string text;
        int32_t header;
        std::vector<std::pair<int32_t, int32_t>> other;  // line, cells
    };
    const Case cases[] = {
        {"a,b,c\n1,2,3\n4,5,6\n", 3, {}},
        {"a,b,c\n1,2\n4,5,6\n", 3, {{2, 2}}},
        {"a,b,c\n1,2,3,4\n", 3, {{2, 4}}},
        // Empty cells at the end count: they are written.
        {"a,b,\n1,,\n1\n", 3, {{3, 1}}},
        // A separator inside quotes is no cell; CR LF ends a line.
        {"a,b\r\n\"1,5\",2\r\n%%%% not a row ;;; \\\\ ####\r\n", 2, {{3, 1}}},
        // A blank line is a row of one empty cell.
        {"a,b\n\n1,2\n", 2, {{2, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CsvTable t;
        ASSERT_TRUE(t.Parse(c.text.c_str()));
        EXPECT_EQ(t.GetHeaderWidth(), c.header);
        std::vector<std::pair<int32_t, int32_t>> seen;
        for (const CsvTable::OtherWidth& w : t.GetOtherWidths())
            seen.emplace_back(w.line, w.cells);
        EXPECT_EQ(seen, c.other);
        EXPECT_EQ(t.GetOtherWidthCount(), static_cast<int32_t>(c.other.size()));
    }
}

TEST(CsvShape, ManyLinesOfAnotherWidthAreCountedAndTheFirstKept)
{
    CsvTable t;
    ASSERT_TRUE(t.Parse(("a,b\n" + RepeatedLines(1000, "x")).c_str()));
    EXPECT_EQ(t.GetOtherWidthCount(), 1000);
    ASSERT_EQ(t.GetOtherWidths().size(), CsvTable::kNotedWidths);
    EXPECT_EQ(t.GetOtherWidths().front().line, 2);
    EXPECT_EQ(t.GetOtherWidths().back().line, static_cast<int32_t>(CsvTable::kNotedWidths) + 1);
    // A new load notes afresh; Clear forgets.
    ASSERT_TRUE(t.Parse("y,z\n"));
    EXPECT_EQ(t.GetOtherWidthCount(), 0);
    t.Clear();
    EXPECT_EQ(t.GetHeaderWidth(), 0);
    // Copies and moves keep what was noted.
    ASSERT_TRUE(t.Parse("a,b\n1\n"));
    CsvTable copy(t);
    EXPECT_EQ(copy.GetOtherWidthCount(), 1);
    EXPECT_EQ(copy.GetHeaderWidth(), 2);
    CsvTable moved(std::move(copy));
    EXPECT_EQ(moved.GetOtherWidths().size(), 1u);
}

TEST(CsvShape, ARowLimitRefusesTheWholeTextNamingTheFirstLinePastIt)
{
    struct Case {
        int32_t limit;
        int rows;
        const char* problem;  // empty: read
    };
    const Case cases[] = {
        {3, 3, ""},
        {3, 4, "line 5 is past the 3 rows a table may hold after its header"},
        {1, 100000, "line 3 is past the 1 rows a table may hold after its header"},
        {0, 20000, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rows);
        CsvTable t;
        t.SetRowLimit(c.limit);
        const bool read = t.Parse(("h\n" + RepeatedLines(c.rows, "r")).c_str());
        EXPECT_EQ(t.GetProblem(), c.problem);
        EXPECT_EQ(read, std::string(c.problem).empty());
        EXPECT_EQ(t.GetRowCount(), read ? c.rows + 1 : 0);
    }
    // A second text appended counts the rows already held.
    CsvTable t;
    t.SetRowLimit(3);
    ASSERT_TRUE(t.Parse("h\nr\nr\n"));
    EXPECT_FALSE(t.Parse("r\nr\n"));
    EXPECT_EQ(t.GetProblem(), "line 2 is past the 3 rows a table may hold after its header");
    EXPECT_EQ(t.GetRowCount(), 3);
    ASSERT_TRUE(t.Parse("r\n"));
    EXPECT_FALSE(t.Parse("r\n"));
    EXPECT_EQ(t.GetProblem(), "line 1 is past the 3 rows a table may hold after its header");
    EXPECT_EQ(t.GetRowCount(), 4);
    t.Clear();
    EXPECT_EQ(t.GetRowLimit(), 0);
}

TEST(CsvShape, AFileLargerThanItsRowsCanHoldIsNotRead)
{
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("vltr-csv-shape-" + std::to_string(::getpid()) + ".csv");
    // One row after the header: two lines of 9999 characters, CR LF and a
    // byte-order mark at most.
    std::ofstream(file, std::ios::binary) << std::string(20006, 'x');
    CsvTable t;
    t.SetRowLimit(1);
    EXPECT_FALSE(t.LoadFile(file.c_str()));
    EXPECT_EQ(t.GetProblem(), "is 20006 bytes, more than a header and 1 row can hold");
    EXPECT_EQ(t.GetRowCount(), 0);
    std::ofstream(file, std::ios::binary) << std::string(20005, 'x');
    EXPECT_FALSE(t.LoadFile(file.c_str()));
    EXPECT_EQ(t.GetProblem(), "line 1 is longer than 9999 characters");
    std::filesystem::remove(file);
}

TEST(CsvShape, ANulByteIsNamedWithItsLineAndCell)
{
    struct Case {
        std::string text;
        const char* problem;
    };
    const Case cases[] = {
        {std::string("a,b\n1,2\n3,\0", 11), "line 3, column 2 holds a NUL byte"},
        {std::string("\0a,b\n", 5), "line 1, column 1 holds a NUL byte"},
        // A separator in quotes does not start a cell.
        {std::string("a,b,c\n\"x,y\",z\0\n", 15), "line 2, column 2 holds a NUL byte"},
    };
    for (const Case& c : cases) {
        CsvTable t;
        EXPECT_FALSE(t.Parse(c.text.data(), c.text.size()));
        EXPECT_EQ(t.GetProblem(), c.problem);
    }
}

}  // namespace
