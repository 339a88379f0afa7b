// The CSV table: parsing edge cases, dialects, real files, lookups and copies.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/TestPaths.h"
#include "ArchiveTestUtil.h"
#include "CsvTable.h"
#include "FileHandle.h"

namespace {

using Rows = std::vector<std::vector<std::string>>;

// Ends in a slash so that file names can be appended. Used alone it names a folder, which
// FailedLoadsLeaveTheTableAlone relies on.
const std::string kCsvData = std::string(VLTR_TEST_DATA) + "/csv/";

// Every row's cells, read through the public lookups.
Rows Cells(const CsvTable& t)
{
    Rows out;
    for (int r = 0; r < t.GetRowCount(); ++r) {
        const CsvRow& row = t.GetRow(r);
        // Checked for each row, so every test that compares through Cells also proves that short
        // rows count as padded to the table's width and that rows point back to the table they are
        // in, copies and moved tables included.
        EXPECT_EQ(row.GetCellCount(), t.GetColumnCount()) << "row " << r;
        EXPECT_EQ(row.GetTable(), &t) << "row " << r;
        std::vector<std::string> cells;
        for (int c = 0; c < t.GetColumnCount(); ++c)
            cells.push_back(row.GetCellAt(c).ToStdString());
        out.push_back(cells);
    }
    return out;
}

// Parses into a fresh table with the given dialect, which has to be set before Parse reads the
// text. It expects success, so refused input needs a table of its own, as in
// RefusesAZeroByteOrAnOverlongLine.
Rows ParseText(const std::string& text, char separator = ',', char quote = '"')
{
    CsvTable t;
    t.m_cSeparator = separator;
    t.m_cQuote = quote;
    EXPECT_TRUE(t.Parse(text.data(), text.size()));
    return Cells(t);
}

struct ParseCase {
    const char* what;
    std::string input;
    Rows expected;
};

}  // namespace

TEST(CsvTable, ParsesEdgeCases)
{
    // The longest line still accepted, line end not counted; one more character is refused in the
    // next test.
    const std::string longCell(CsvTable::kMaxLineLength, 'x');
    // Quotes work anywhere in a cell, not just at its ends: in ab"cd,e"f the first quote opens a
    // stretch, the comma inside it is plain text, and the second closes it, giving abcd,ef. A
    // doubled quote is one literal quote even at the start of a cell, so "" is a cell holding a
    // quote and not an empty one. Markers are replaced in a single pass: <<CR>R> becomes <, a line
    // feed and R>, and is not searched again.
    const ParseCase cases[] = {
        {"short rows padded, a wider row widens all rows",
         "Name,Level\nAlice,3\nBob,,x",
         {{"Name", "Level", ""}, {"Alice", "3", ""}, {"Bob", "", "x"}}},
        {"quoted separator", "a,\"b,c\",d", {{"a", "b,c", "d"}}},
        {"two quotes make one, inside quotes", "\"a\"\"b\"", {{"a\"b"}}},
        {"two quotes make one, outside quotes", "a\"\"b", {{"a\"b"}}},
        {"a cell of just two quotes holds one quote", "\"\",x", {{"\"", "x"}}},
        {"a quote mid-cell opens a quoted stretch", "ab\"cd,e\"f", {{"abcd,ef"}}},
        {"unmatched quote ends with its line", "a,\"b,c\nd,e", {{"a", "b,c"}, {"d", "e"}}},
        {"<CR> marker becomes a line feed", "Line one<CR>Line two", {{"Line one\nLine two"}}},
        {"markers side by side, no overlap", "<CR><CR>,<<CR>R>,<cr>", {{"\n\n", "<\nR>", "<cr>"}}},
        {"a tab ends the line", "a,b\tc,d", {{"a", "b"}}},
        {"CR LF ends a line like LF", "a,b\r\nc,d\r\n", {{"a", "b"}, {"c", "d"}}},
        {"CR alone ends a line", "a,b\rc,d\re,f", {{"a", "b"}, {"c", "d"}, {"e", "f"}}},
        {"line ends mixed", "a\rb\r\nc\nd", {{"a"}, {"b"}, {"c"}, {"d"}}},
        {"a byte-order mark is no part of the header", "\xEF\xBB\xBFName,Level\nx,1", {{"Name", "Level"}, {"x", "1"}}},
        {"a trailing separator gives an empty cell", "x,y,z\na,b,", {{"x", "y", "z"}, {"a", "b", ""}}},
        {"blanks belong to the cell", "x,y,z\n   \n a , b", {{"x", "y", "z"}, {"   ", "", ""}, {" a ", " b", ""}}},
        {"empty line in the middle", "a,b\n\nc,d\n", {{"a", "b"}, {"", ""}, {"c", "d"}}},
        {"final line feed adds nothing", "a,b\nc,d\n", {{"a", "b"}, {"c", "d"}}},
        {"no final line feed", "a,b\nc,d", {{"a", "b"}, {"c", "d"}}},
        {"empty first line, then a wider row", "\na,b", {{"", ""}, {"a", "b"}}},
        {"a lone separator", ",", {{"", ""}}},
        {"a lone line feed", "\n", {{""}}},
        {"empty text", "", {}},
        {"bytes 128 to 255 are ordinary", "\xE9t\xE9,\xFF\x80", {{"\xE9t\xE9", "\xFF\x80"}}},
        {"a line of 9,999 characters is whole", longCell + "\nz", {{longCell}, {"z"}}},
        {"so is one that ends in CR", longCell + "\rz", {{longCell}, {"z"}}},
    };
    for (const ParseCase& c : cases)
        EXPECT_EQ(ParseText(c.input), c.expected) << c.what;
}

TEST(CsvTable, RefusesAZeroByteOrAnOverlongLine)
{
    const std::string longCell(CsvTable::kMaxLineLength, 'x');
    const struct {
        std::string input;
        const char* problem;
    } cases[] = {
        {std::string("a,b\n\0c,d\ne,f", 11), "line 2, column 1 holds a NUL byte"},
        {std::string("a,b\rc,d\r\ne\0", 11), "line 3, column 1 holds a NUL byte"},
        {std::string("a,b\0", 4), "line 1, column 2 holds a NUL byte"},
        {longCell + "y\nz", "line 1 is longer than 9999 characters"},
        {"a\rb\r" + longCell + "yy", "line 3 is longer than 9999 characters"},
    };
    for (const auto& c : cases) {
        CsvTable t;
        // Good rows come first, so the checks below can show that a refused text adds nothing, not
        // even the valid lines before the bad one.
        ASSERT_TRUE(t.Parse("h,i\n1,2"));
        EXPECT_FALSE(t.Parse(c.input.data(), c.input.size())) << c.problem;
        EXPECT_EQ(t.GetProblem(), c.problem);
        EXPECT_EQ(Cells(t), (Rows{{"h", "i"}, {"1", "2"}})) << c.problem;
        // The next successful parse clears the problem text, so it speaks for the latest load
        // only.
        EXPECT_TRUE(t.Parse("3,4"));
        EXPECT_EQ(t.GetProblem(), "");
    }
}

// Each dialect gives the other's special characters a plain meaning. With bars as quotes, |a||b|
// is a quoted cell with a doubled bar inside and reads a|b. With bars as separators, the double
// quotes in "c|d" protect the bar, so the row keeps two cells.
TEST(CsvTable, OtherDialects)
{
    // Layout texts: bars quote, double quotes are plain.
    EXPECT_EQ(ParseText("ID,Text\nT1,|Hello, world|\nT2,|a||b| \"q\"", ',', '|'),
              (Rows{{"ID", "Text"}, {"T1", "Hello, world"}, {"T2", "a|b \"q\""}}));
    // Localised strings: bars separate, commas are plain.
    EXPECT_EQ(ParseText("ID|Text\nUI_X|a, b \"c|d\" e", '|', '"'),
              (Rows{{"ID", "Text"}, {"UI_X", "a, b c|d e"}}));
    // A control character as separator never separates: it ends the line.
    EXPECT_EQ(ParseText("a\tb,c", '\t', '"'), (Rows{{"a"}}));
}

TEST(CsvTable, ReadsRealFiles)
{
    // One table expected from files that differ in their line ends. The comma in "Bob, Jr"
    // survives only if the cell's quotes are honoured.
    const Rows people = {{"Name", "Level"}, {"Alice", "3"}, {"Bob, Jr", "5"}};
    for (const char* name : {"lf.csv", "crlf.csv", "no_final_newline.csv"}) {
        CsvTable t;
        ASSERT_TRUE(t.LoadFile((kCsvData + name).c_str())) << name;
        EXPECT_EQ(Cells(t), people) << name;
    }

    CsvTable crOnly;
    ASSERT_TRUE(crOnly.LoadFile((kCsvData + "cr_only.csv").c_str()));
    EXPECT_EQ(Cells(crOnly), people);

    CsvTable nul;
    EXPECT_FALSE(nul.LoadFile((kCsvData + "embedded_nul.csv").c_str()));
    EXPECT_EQ(nul.GetProblem(), "line 2, column 1 holds a NUL byte");
    EXPECT_EQ(nul.GetRowCount(), 0);

    CsvTable empty;
    EXPECT_TRUE(empty.LoadFile((kCsvData + "empty.csv").c_str()));
    EXPECT_EQ(empty.GetRowCount(), 0);
    EXPECT_EQ(empty.GetColumnCount(), 0);

    CsvTable longLine;
    EXPECT_FALSE(longLine.LoadFile((kCsvData + "long_line.csv").c_str()));
    EXPECT_EQ(longLine.GetProblem(), "line 3 is longer than 9999 characters");
    EXPECT_EQ(longLine.GetRowCount(), 0);

    CsvTable layout;
    // Must precede LoadFile, because the quote character is used while the text is read.
    layout.m_cQuote = '|';
    ASSERT_TRUE(layout.LoadFile((kCsvData + "layout_texts.csv").c_str()));
    EXPECT_EQ(Cells(layout), (Rows{{"ID", "Text"},
                                   {"TITLE", "Hello, world"},
                                   {"QUOTE", "Say |hi|, \"now\""},
                                   {"PLAIN", "\"x\""}}));
    EXPECT_EQ(layout.FindRow("QUOTE").GetCell("Text").ToStdString(), "Say |hi|, \"now\"");
}

TEST(CsvTable, FailedLoadsLeaveTheTableAlone)
{
    CsvTable t;
    ASSERT_TRUE(t.Parse("a,b\n1,2"));
    EXPECT_FALSE(t.LoadFile((kCsvData + "no_such_file.csv").c_str()));
    EXPECT_FALSE(t.LoadFile(kCsvData.c_str()));  // a folder
    EXPECT_FALSE(t.LoadFile(""));
    EXPECT_FALSE(t.LoadFile(nullptr));
    EXPECT_FALSE(t.LoadFromHandle(nullptr));
    // Never opened, so there is nothing to read; the load fails just as it does for a null handle.
    FileHandle closed;
    EXPECT_FALSE(t.LoadFromHandle(&closed));
    EXPECT_EQ(Cells(t), (Rows{{"a", "b"}, {"1", "2"}}));
    // A null text counts as an empty one: the call succeeds and adds no rows, unlike LoadFile with
    // a null path.
    EXPECT_TRUE(t.Parse(nullptr));
    EXPECT_EQ(t.GetRowCount(), 2);

    FileHandle open;
    ASSERT_TRUE(open.Open((kCsvData + "lf.csv").c_str()));
    CsvTable fromHandle;
    ASSERT_TRUE(fromHandle.LoadFromHandle(&open));
    EXPECT_EQ(fromHandle.GetRowCount(), 3);
}

TEST(CsvTable, LookupsAndMisses)
{
    CsvTable t;
    // A table with no rows has no header, so each name misses; no row is found either, even for an
    // empty key.
    EXPECT_EQ(t.GetColumnIndex("Name"), -1);
    EXPECT_EQ(&t.FindRow(""), &CsvRow::Empty());
    t.Parse("Name,Level,Speed,Level\nAlice, 42abc,3.5,7\nBob,x,-2.25e1\nalice,1,1\n");

    EXPECT_EQ(t.GetColumnIndex("Level"), 1);  // the left one of two
    EXPECT_EQ(t.GetColumnIndex("level"), -1);
    EXPECT_EQ(t.GetColumnIndex("Lev"), -1);   // no prefix match
    EXPECT_EQ(t.GetColumnIndex(""), -1);

    // One index below the range and one just past it. Misses return shared empty objects rather
    // than failing, so the checks compare addresses, and lookups can be chained without testing
    // each step.
    for (int index : {-1, t.GetRowCount()}) {
        const CsvRow& row = t.GetRow(index);
        EXPECT_EQ(&row, &CsvRow::Empty());
        EXPECT_EQ(&row.GetCell("Name"), &CsvRow::EmptyCell());
        EXPECT_EQ(&row.GetCellAt(0), &CsvRow::EmptyCell());
        EXPECT_EQ(t.GetInt(index, 1), 0);
        EXPECT_EQ(t.GetFloat(index, "Speed"), 0.0f);
    }

    EXPECT_EQ(&t.FindRow("Name"), &CsvRow::Empty());  // the header never matches
    EXPECT_EQ(t.FindRow("Alice").GetCell("Speed").ToStdString(), "3.5");
    EXPECT_EQ(t.FindRow("alice").GetCellAt(1).ToStdString(), "1");
    EXPECT_EQ(&t.FindRow("ALICE"), &CsvRow::Empty());
    EXPECT_EQ(&t.FindRow("Ali"), &CsvRow::Empty());

    // Bob's line has three cells in a table of four columns, so index 3 is padding and index 4 is
    // the first one out of range.
    const CsvRow& bob = t.GetRow(2);
    EXPECT_EQ(&bob.GetCell("Missing"), &CsvRow::EmptyCell());
    EXPECT_EQ(&bob.GetCellAt(-1), &CsvRow::EmptyCell());
    EXPECT_EQ(&bob.GetCellAt(4), &CsvRow::EmptyCell());
    EXPECT_EQ(bob.FindCell("x"), 1);
    EXPECT_EQ(bob.FindCell(""), 3);  // the padded cell
    EXPECT_EQ(bob.FindCell("y"), -1);
    EXPECT_TRUE(bob.FirstCellEquals("Bob"));
    // The shared empty row has no cells at all, so even an empty text does not match it, whereas a
    // padded row does have an empty first cell.
    EXPECT_FALSE(CsvRow::Empty().FirstCellEquals(""));

    // The cell is " 42abc": the leading blank is skipped and reading stops at the first letter. A
    // cell with no leading number, such as Bob's x, gives 0.
    EXPECT_EQ(t.GetInt(1, "Level"), 42);
    EXPECT_EQ(t.GetInt(2, "Level"), 0);
    EXPECT_EQ(t.GetInt(1, 3), 7);
    EXPECT_EQ(t.GetInt(1, "Missing"), 0);
    EXPECT_EQ(t.GetInt(1, 9), 0);
    EXPECT_EQ(t.GetFloat(1, "Speed"), 3.5f);
    // -2.25e1 is -22.5, which a float holds exactly, so comparing for equality is sound.
    EXPECT_EQ(t.GetFloat(2, 2), -22.5f);
    EXPECT_EQ(t.GetFloat(2, 3), 0.0f);
}

TEST(CsvTable, AppendsClearsAndCopies)
{
    CsvTable t;
    t.m_cSeparator = ';';
    t.Parse("a;b\n1;2");
    // Parse appends. The three cells here widen the table, so the two earlier rows now read with
    // an empty third cell.
    t.Parse("c;d;e");  // a second file's header is an ordinary row
    EXPECT_EQ(Cells(t), (Rows{{"a", "b", ""}, {"1", "2", ""}, {"c", "d", "e"}}));

    CsvTable copy(t);
    CsvTable moved(std::move(t));
    EXPECT_EQ(t.GetRowCount(), 0);
    // A table that has been moved from can be assigned to and used again, as the lookups further
    // down do.
    t = copy;
    copy.Clear();
    EXPECT_EQ(copy.GetRowCount(), 0);
    EXPECT_EQ(copy.GetColumnCount(), 0);
    // Clear resets the dialect as well as the rows: the separator was ';' until now. Code that
    // reuses a cleared table has to set its separator and quote again.
    EXPECT_EQ(copy.m_cSeparator, ',');
    EXPECT_EQ(copy.m_cQuote, '"');
    // Rows of copies find their columns through their own table.
    EXPECT_EQ(t.GetRow(1).GetCell("b").ToStdString(), "2");
    // Row 2 is the "c;d;e" line, whose cell under the column named b is d.
    EXPECT_EQ(moved.GetRow(2).GetCell("b").ToStdString(), "d");
    EXPECT_EQ(Cells(moved), Cells(t));

    // A row copied out keeps its table; a wider row added later does not
    // make the copy read past its own cells.
    CsvRow kept = t.GetRow(1);
    t.Parse("p;q;r;s");
    EXPECT_EQ(&kept.GetCellAt(3), &CsvRow::EmptyCell());
    EXPECT_EQ(kept.GetCell("a").ToStdString(), "1");
    // The copy was taken with three cells, so the null becomes an empty cell at index 3 and "x"
    // lands at index 4, making five.
    kept.AddCell(nullptr);
    kept.AddCell("x");
    EXPECT_EQ(kept.GetCellCount(), 5);
    EXPECT_EQ(kept.GetCellAt(4).ToStdString(), "");  // beyond the table's columns
    EXPECT_EQ(kept.GetCellAt(3).ToStdString(), "");
}

// Column lookups answer what a left-to-right scan of the header would: the
// first of equal names, empty names included, in the table, in a copy whose
// original is gone, and after the table is cleared and loaded anew.
TEST(CsvTable, ColumnLookupsMatchAScanOfTheHeader)
{
    std::string header;
    std::vector<std::string> names;
    // Names repeat every 250 columns and every seventh cell, from index 3 on, is empty. The two
    // patterns cross: column 10 would be col10 but is empty, so the first col10 is at 260, and a
    // lookup that worked the index out from the name would fail.
    for (int c = 0; c < 600; ++c) {
        // Repeats, empty cells and names that differ in one byte.
        std::string name = c % 7 == 3 ? std::string() : "col" + std::to_string(c % 250);
        names.push_back(name);
        header += (c ? "," : "") + name;
    }
    // Adds two more empty header cells that names does not list. They come after the empty one at
    // index 3, so no expected answer changes.
    header += ",,\n1\n";
    // The plain scan that defines the right answer for each name, repeated names and the empty one
    // included.
    auto firstScan = [&](const std::string& name) {
        for (size_t i = 0; i < names.size(); ++i)
            if (names[i] == name)
                return static_cast<int>(i);
        return -1;
    };

    auto original = std::make_unique<CsvTable>();
    original->Parse(header.c_str());
    const CsvTable copy(*original);
    // Destroyed before any lookup, so the copy has to answer from data of its own.
    original.reset();
    CsvTable again;
    // Another header is loaded and cleared first; column names remembered from it would spoil the
    // lookups after the reload.
    again.Parse("x,y\n");
    again.Clear();
    again.Parse(header.c_str());
    for (const CsvTable* t : {&copy, static_cast<const CsvTable*>(&again)}) {
        for (const std::string& name : names)
            EXPECT_EQ(t->GetColumnIndex(name.c_str()), firstScan(name)) << name;
        // The numbers stop at 249, so this name is absent although col25 exists.
        EXPECT_EQ(t->GetColumnIndex("col250"), -1);
        EXPECT_EQ(t->GetColumnIndex("col2"), 2);
        // A null name is looked up like an empty one.
        EXPECT_EQ(t->GetColumnIndex(nullptr), 3);  // the first empty cell
    }
    // Only trailing empty header cells: an empty name finds the first of them.
    CsvTable trailing;
    trailing.Parse("a,b,,\n");
    EXPECT_EQ(trailing.GetColumnIndex(""), 2);
    EXPECT_EQ(trailing.GetColumnIndex("b"), 1);
}

TEST(CsvTable, MemoryFollowsTheBytesNotTheColumns)
{
    // A wide header over many empty lines: the lines store nothing.
    std::string text;
    // The header is 4,889 characters and the text 104,890 bytes in all. Padding each line for real
    // would mean 100 million cells.
    for (int c = 0; c < 1000; ++c)
        text += (c ? ",c" : "c") + std::to_string(c);
    text += '\n';
    text += std::string(100000, '\n');
    CsvTable wide;
    ASSERT_TRUE(wide.Parse(text.data(), text.size()));
    EXPECT_EQ(wide.GetRowCount(), 100001);
    EXPECT_EQ(wide.GetColumnCount(), 1000);
    // The limit comes to 423,656 bytes for 100,001 rows, little more than four bytes a row, so an
    // empty line can cost hardly more than one small number. The 4096 leaves room for fixed costs.
    EXPECT_LE(wide.GetMemoryBytes(), 4 * text.size() + 4096);
    // Every lookup answers as if the lines were padded.
    const CsvRow& last = wide.GetRow(100000);
    EXPECT_EQ(last.GetCellCount(), 1000);
    // The padding is not stored: a lookup in it returns the shared empty cell, the same object a
    // miss returns.
    EXPECT_EQ(&last.GetCell("c999"), &CsvRow::EmptyCell());
    EXPECT_EQ(last.FindCell(""), 0);
    EXPECT_TRUE(last.FirstCellEquals(""));
    EXPECT_EQ(wide.GetColumnIndex("c999"), 999);
    EXPECT_EQ(wide.GetInt(5, "c10"), 0);
    // An empty key finds an empty line, and the row returned still knows its table, unlike the
    // shared empty row.
    EXPECT_EQ(wide.FindRow("").GetTable(), &wide);

    // Short lines of every shape stay within four times their bytes.
    for (const char* line : {"a\n", "\n", ",\n", "ab\n", ",a\n", ",,,,,,a\n", "\"\"\n", "<CR>\n"}) {
        std::string many;
        while (many.size() < 200000)
            many += line;
        CsvTable t;
        t.Parse(many.data(), many.size());
        // The bare line feed is the tightest shape: a single byte makes a row with one empty cell,
        // which leaves four bytes for all its bookkeeping.
        EXPECT_LE(t.GetMemoryBytes(), 4 * many.size() + 4096) << line;
    }
}

TEST(CsvTable, LargeTablesLoadWhole)
{
    // 200 columns of real cells over 100,000 rows.
    std::string row;
    for (int c = 0; c < 200; ++c)
        row += c ? ",v" : "v";
    row += '\n';
    // Each row is 400 bytes: 200 letters, 199 commas and a line feed. The loop below overwrites
    // every zero byte of the buffer, which it must, as a NUL left over would make Parse refuse the
    // text.
    std::string text(row.size() * 100001, '\0');
    for (size_t at = 0; at < text.size(); at += row.size())
        text.replace(at, row.size(), row);
    // Goes in just before the final line feed, turning the last v into vend, so a load that stops
    // short or misplaces the end is noticed.
    text.insert(text.size() - 1, "end");  // the last cell of the last row
    CsvTable t;
    ASSERT_TRUE(t.Parse(text.data(), text.size()));
    EXPECT_EQ(t.GetRowCount(), 100001);
    EXPECT_EQ(t.GetColumnCount(), 200);
    EXPECT_EQ(t.GetRow(100000).GetCellAt(199).ToStdString(), "vend");
    EXPECT_EQ(t.GetRow(54321).GetCellAt(123).ToStdString(), "v");
    EXPECT_LE(t.GetMemoryBytes(), 4 * text.size() + 4096);
}

TEST(CsvTable, TablesSplitIntoBlocksReadTheSame)
{
    const std::string text = "Name,Level,Note\nAlice,3,x\n\nBob,,<CR>y\n\"Carol, Jr\",12,\nDan\n";
    CsvTable whole;
    whole.Parse(text.data(), text.size());
    // The limit is static and so applies to every table. The table called whole is filled before
    // this call, and again only after the limit is reset to 0; split does all its parsing in
    // between.
    CsvTable::SetBlockLimitForTests(16);
    CsvTable split;
    split.Parse(text.data(), text.size());
    // Four cells in a table of three columns, so rows already stored under the small limit have to
    // widen too.
    split.Parse("Eve,1,2,3");
    CsvTable::SetBlockLimitForTests(0);
    whole.Parse("Eve,1,2,3");
    EXPECT_EQ(Cells(split), Cells(whole));
    EXPECT_EQ(split.FindRow("Carol, Jr").GetCell("Level").ToStdString(), "12");
    // The blank line counts as a row, which puts Eve at index 6: the header is 0, Alice 1, the
    // blank 2, Bob 3, Carol 4 and Dan 5.
    EXPECT_EQ(split.GetInt(6, 3), 3);
}

TEST(CsvTable, CellsSaveAsTheirTextWould)
{
    // A cell's string keeps the capacity a string built from its text has,
    // so a copy of it saves the same bytes.
    CsvTable t;
    // Lengths from one to four and an empty cell.
    t.Parse("a,bb,ccc,dddd,,f");
    const CsvRow& row = t.GetRow(0);
    for (int c = 0; c < t.GetColumnCount(); ++c) {
        const ZqString& cell = row.GetCellAt(c);
        const ZqString built(cell.View());
        // An empty cell is measured against a default-constructed string, not against one built
        // from an empty view.
        EXPECT_EQ(cell.GetCapacity(), cell.IsEmpty() ? ZqString().GetCapacity() : built.GetCapacity()) << c;
        ZqString copy = cell;
        ZqString fromText = cell.IsEmpty() ? ZqString() : built;
        const auto a = StoreBytes([&](ZQArchive& ar) { copy.Serialize(ar); });
        const auto b = StoreBytes([&](ZQArchive& ar) { fromText.Serialize(ar); });
        EXPECT_EQ(a, b) << c;
    }
}

TEST(CsvTable, TheFirstLineNotReadAsWrittenIsKept)
{
    struct Case {
        const char* text;
        // Both count from one; 0 in both means that nothing was misread.
        int line, column;
        const char* reason;  // part of it; empty: every line read whole
    };
    const Case cases[] = {
        {"a,b\r\n1,\"two, three\"\r\n", 0, 0, ""},
        {"a,b\n\"say \"\"hi\"\"\",x\n", 0, 0, ""},
        {"a,b\nthis is, not a \"valid line\n", 2, 2, "a quoted cell is not closed"},
        {"a,b\nok,1\ngarbage\x01\x02,1\n", 3, 1, "control character 0x01"},
        {"a,b\n1,\"open\n2,\"also open\n", 2, 2, "quoted cell"},
        {"a,b,c\n1,2,x\x1fy\n", 2, 3, "0x1F"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CsvTable t;
        t.Parse(c.text);
        EXPECT_EQ(t.GetUnreadable().line, c.line);
        EXPECT_EQ(t.GetUnreadable().column, c.column);
        // An empty reason is found in any text, so for the first two cases it is the zero line and
        // column that carry the check.
        EXPECT_NE(t.GetUnreadable().reason.find(c.reason), std::string::npos) << t.GetUnreadable().reason;
    }
    // A new load and Clear forget it; a copy keeps it.
    CsvTable t;
    t.Parse("a\n\"b\n");
    const CsvTable copy = t;
    EXPECT_EQ(copy.GetUnreadable().line, 2);
    t.Parse("c\n");
    EXPECT_EQ(t.GetUnreadable().line, 0);
    t.Parse("\"d\n");
    t.Clear();
    EXPECT_EQ(t.GetUnreadable().line, 0);
}
