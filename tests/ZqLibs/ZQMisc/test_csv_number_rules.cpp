// The one rule for a table's number cells, whole and decimal: what the
// readers take as a number (blanks around it, a tab among them, as they
// skip it) passes, and a cell they would read as something else is told.
#include <gtest/gtest.h>

#include <string>

#include "CsvTable.h"

namespace {

TEST(CsvNumberRules, CellsPassAsTheReadersReadThem)
{
    const struct {
        const char* cell;
        bool whole;    // passes the whole-number rule
        bool decimal;  // passes the decimal rule
    } cases[] = {
        {"", true, true},
        {"   ", true, true},
        {"5", true, true},
        {" 5 ", true, true},
        {"\t5", true, true},
        {"5\t", true, true},
        {"-12", true, true},
        {"+7", true, true},
        {"007", true, true},
        {"0.9", false, true},
        {"-.5", false, true},
        {"1.", false, true},
        {"2e3", false, true},
        {"1.5E-2", false, true},
        {"abc", false, false},
        {"1x0", false, false},
        {".", false, false},
        {"-", false, false},
        {"1e", false, false},
        {"1.2.3", false, false},
        {"5 5", false, false},
        {"nan", false, false},
        {"inf", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.cell + "\"");
        EXPECT_EQ(CsvWholeNumberProblem(c.cell).empty(), c.whole) << CsvWholeNumberProblem(c.cell);
        EXPECT_EQ(CsvDecimalProblem(c.cell).empty(), c.decimal) << CsvDecimalProblem(c.cell);
    }
    EXPECT_EQ(CsvDecimalProblem("abc"), "\"abc\" is not a number");
    EXPECT_EQ(CsvWholeNumberProblem("abc"), "\"abc\" is not a whole number");
    EXPECT_EQ(CsvWholeNumberProblem("\t2147483648"),
              "\"\t2147483648\" is outside the numbers the game holds (2147483647 is the largest)");
}

}  // namespace
