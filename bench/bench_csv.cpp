// CSV parsing: CsvTable against libcsv on the same generated table (5,000
// rows of 12 columns). Both build the whole table in memory, cell by cell;
// the last line of output is the ratio of our time to libcsv's.
#include <benchmark/benchmark.h>
#include <csv.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "RatioReporter.h"
#include "CsvTable.h"

namespace {

// Generates one table text, kept for the life of the process, and times two parsers turning it
// into cells in memory. libcsv reports fields and row ends through callbacks, which gather them
// into a vector of rows. main first checks that both parsers return identical cells, and only then
// runs the benchmarks and divides their times.
constexpr int kRows = 5000;
constexpr int kColumns = 12;

// A rule table as the game's are: names, integers, floats, a few quoted
// cells with separators and doubled quotes, some empty cells.
const std::string& TableText()
{
    // Generated at the first call, which comes from the check in main, so no benchmark pays for
    // it.
    static const std::string text = [] {
        uint32_t state = 12345;
        auto next = [&state] {
            // A small generator with a fixed seed, so the text is identical on every run; the
            // unsigned arithmetic wraps by definition. The result uses higher bits because the low
            // bits of such a generator repeat quickly. The first draw is 7584, which in column 0
            // gives 7584 % 6 = 0, a name.
            state = state * 214013u + 2531011u;
            return (state >> 16) & 0x7FFF;
        };
        std::string out;
        for (int c = 0; c < kColumns; ++c) {
            out += c ? ",Column" : "Column";
            out += std::to_string(c);
        }
        out += '\n';
        // Starts at 1 because the header counts as a row: 4,999 data rows follow it.
        for (int r = 1; r < kRows; ++r) {
            for (int c = 0; c < kColumns; ++c) {
                if (c)
                    out += ',';
                switch ((c + static_cast<int>(next())) % 6) {
                case 0:
                    out += "Name_";
                    out += std::to_string(next());
                    break;
                case 1: out += std::to_string(static_cast<int>(next()) - 16000); break;
                case 2:
                    out += std::to_string(next() / 100);
                    out += '.';
                    out += std::to_string(next() % 1000);
                    break;
                case 3:
                    // The comma must not split the cell and each doubled quote stands for one, so
                    // a parser should return: Quoted, with "marks" 123.
                    out += "\"Quoted, with \"\"marks\"\" ";
                    out += std::to_string(next());
                    out += '"';
                    break;
                case 4: break;
                default:
                    out += "A longer plain description of a rule number ";
                    out += std::to_string(next());
                    break;
                }
            }
            out += '\n';
        }
        return out;
    }();
    return text;
}

void BM_CsvTable(benchmark::State& state)
{
    const std::string& text = TableText();
    for (auto _ : state) {
        // Built and destroyed inside the loop, so allocating and freeing the cells is timed, as it
        // is on the libcsv side.
        CsvTable table;
        table.Parse(text.c_str());
        benchmark::DoNotOptimize(table.GetRowCount());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_CsvTable)->Unit(benchmark::kMicrosecond);

// Fields collect in row until libcsv reports the end of the row, when OnRow moves them into rows.
struct LibcsvTable {
    std::vector<std::vector<std::string>> rows;
    std::vector<std::string> row;
};

void OnField(void* data, size_t size, void* user)
{
    // The size is needed because libcsv does not end a field with a zero byte by default; an empty
    // cell arrives with size 0.
    static_cast<LibcsvTable*>(user)->row.emplace_back(static_cast<const char*>(data), size);
}

void OnRow(int, void* user)
{
    auto* t = static_cast<LibcsvTable*>(user);
    t->rows.push_back(std::move(t->row));
    // A moved-from vector is valid but its contents are unspecified, so it is cleared before
    // reuse. Its storage left with the move, hence the new reserve.
    t->row.clear();
    t->row.reserve(kColumns);
}

void BM_Libcsv(benchmark::State& state)
{
    const std::string& text = TableText();
    for (auto _ : state) {
        csv_parser parser;
        csv_init(&parser, 0);
        LibcsvTable table;
        table.rows.reserve(kRows);
        table.row.reserve(kColumns);
        csv_parse(&parser, text.data(), text.size(), OnField, OnRow, &table);
        // Hands over a last row that has no newline after it, so it must run before csv_free
        // releases the parser's buffer. The generated text ends in a newline, so nothing is left
        // over here.
        csv_fini(&parser, OnField, OnRow, &table);
        csv_free(&parser);
        benchmark::DoNotOptimize(table.rows.size());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_Libcsv)->Unit(benchmark::kMicrosecond);

// Both parsers must see the same table, or the comparison means nothing.
bool SameShape()
{
    CsvTable ours;
    ours.Parse(TableText().c_str());
    csv_parser parser;
    csv_init(&parser, 0);
    LibcsvTable theirs;
    csv_parse(&parser, TableText().data(), TableText().size(), OnField, OnRow, &theirs);
    csv_fini(&parser, OnField, OnRow, &theirs);
    csv_free(&parser);
    // Compared first so that indexing libcsv's rows below stays in range; the cell count of each
    // row is checked before its cells for the same reason.
    if (ours.GetRowCount() != static_cast<int>(theirs.rows.size())) {
        std::fprintf(stderr, "rows %d %zu\n", ours.GetRowCount(), theirs.rows.size());
        return false;
    }
    for (int r = 0; r < ours.GetRowCount(); ++r) {
        if (theirs.rows[size_t(r)].size() != size_t(ours.GetColumnCount()))
            return false;
        for (int c = 0; c < ours.GetColumnCount(); ++c)
            if (ours.GetRow(r).GetCellAt(c).View() != theirs.rows[size_t(r)][size_t(c)]) {
                std::fprintf(stderr, "row %d column %d: [%s] [%s]\n", r, c, ours.GetRow(r).GetCellAt(c).CStr(),
                             theirs.rows[size_t(r)][size_t(c)].c_str());
                return false;
            }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    if (!SameShape()) {
        std::fprintf(stderr, "CsvTable and libcsv read the generated table differently\n");
        return 1;
    }
    std::printf("table: %d rows x %d columns, %zu bytes\n", kRows, kColumns, TableText().size());
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto ours = reporter.times.find("BM_CsvTable");
    const auto peer = reporter.times.find("BM_Libcsv");
    // A filter on the command line can leave either benchmark out; then no ratio is printed.
    if (ours != reporter.times.end() && peer != reporter.times.end() && peer->second > 0)
        std::printf("ratio CsvTable / libcsv time: %.2f\n", ours->second / peer->second);
    benchmark::Shutdown();
    return 0;
}
