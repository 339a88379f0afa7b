// Saving and loading a game with a year of history (about 70,000 support-
// change records) against writing and reading the same number of bytes with
// plain fwrite / fread. Both writers take the same file steps (a temporary
// file, flushed to the disk, renamed over the old one, the folder synced),
// and both readers start with the file out of the page cache, so the
// comparison is of the archive's work; the closing lines give MB/s and the ratios. A graph of
// plain objects at two sizes shows that saving and loading stay linear in
// the number of objects and pointers.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "RatioReporter.h"
#include "ErrorReporter.h"
#include "GameData.h"
#include "HtmlLog.h"
#include "SaveGameFixture.h"
#include "ScriptGame.h"
#include "ZQArchive.h"
#include "ZQStream.h"

namespace fs = std::filesystem;

namespace {

constexpr int32_t kSupportChanges = 70000;
constexpr int32_t kCharacters = 200;

const fs::path& Folder()
{
    static const fs::path folder = fs::temp_directory_path() / ("vltr-bench-save-" + std::to_string(::getpid()));
    return folder;
}

std::string FolderText() { return Folder().string() + "/"; }

// Drops the file's pages from the page cache, so the next read comes from
// the disk as a player's load does.
void DropCache(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fdatasync(fd);
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    ::close(fd);
}

std::unique_ptr<GameData>& GameSlot()
{
    static std::unique_ptr<GameData> game;
    return game;
}

GameData& Game()
{
    std::unique_ptr<GameData>& game = GameSlot();
    if (!game) {
        game = std::make_unique<GameData>();
        savefixture::BuildGame(*game, kSupportChanges, kCharacters);
    }
    return *game;
}

const std::vector<uint8_t>& SavedBytes()
{
    static const std::vector<uint8_t> bytes = [] {
        if (!Game().SaveGame("year.sav", FolderText()))
            return std::vector<uint8_t>();
        std::ifstream in(Folder() / "year.sav", std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }();
    return bytes;
}

void BM_SaveGame(benchmark::State& state)
{
    for (auto _ : state) {
        if (!Game().SaveGame("save.sav", FolderText()))
            state.SkipWithError("save failed");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(SavedBytes().size()));
}
BENCHMARK(BM_SaveGame)->Unit(benchmark::kMillisecond);

void BM_Fwrite(benchmark::State& state)
{
    const std::vector<uint8_t>& bytes = SavedBytes();
    const std::string target = (Folder() / "plain.sav").string();
    const std::string temp = target + ".tmp";
    for (auto _ : state) {
        FILE* f = std::fopen(temp.c_str(), "wb");
        if (!f) {
            state.SkipWithError("open failed");
            break;
        }
        bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
        ok = std::fflush(f) == 0 && ::fsync(::fileno(f)) == 0 && ok;
        ok = std::fclose(f) == 0 && ok;
        if (!ok || std::rename(temp.c_str(), target.c_str()) != 0)
            state.SkipWithError("write failed");
        // The rename made lasting, as the game's saves do.
        const int dir = ::open(Folder().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dir < 0 || ::fsync(dir) != 0)
            state.SkipWithError("folder sync failed");
        if (dir >= 0)
            ::close(dir);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}
BENCHMARK(BM_Fwrite)->Unit(benchmark::kMillisecond);

void BM_LoadGame(benchmark::State& state)
{
    const std::string path = (Folder() / "year.sav").string();
    GameData caller;
    for (auto _ : state) {
        state.PauseTiming();
        DropCache(path);
        state.ResumeTiming();
        GameData* loaded = caller.LoadGame(path, 1);
        if (!loaded) {
            state.SkipWithError("load failed");
            break;
        }
        state.PauseTiming();
        delete loaded;
        GameData::SetCurrent(&caller);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(SavedBytes().size()));
}
BENCHMARK(BM_LoadGame)->Unit(benchmark::kMillisecond);

// Reads the file into a new buffer; `cold` first drops it from the cache.
void ReadWhole(benchmark::State& state, bool cold)
{
    const std::string path = (Folder() / "year.sav").string();
    for (auto _ : state) {
        if (cold) {
            state.PauseTiming();
            DropCache(path);
            state.ResumeTiming();
        }
        std::vector<uint8_t> buffer(SavedBytes().size());
        FILE* f = std::fopen(path.c_str(), "rb");
        if (!f) {
            state.SkipWithError("open failed");
            break;
        }
        const size_t got = std::fread(buffer.data(), 1, buffer.size(), f);
        std::fclose(f);
        if (got != buffer.size())
            state.SkipWithError("short read");
        benchmark::DoNotOptimize(buffer.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(SavedBytes().size()));
}
void BM_Fread(benchmark::State& state) { ReadWhole(state, true); }
BENCHMARK(BM_Fread)->Unit(benchmark::kMillisecond);
// From the page cache: a copy in memory, shown for reference only.
void BM_FreadCached(benchmark::State& state) { ReadWhole(state, false); }
BENCHMARK(BM_FreadCached)->Unit(benchmark::kMillisecond);

// --- A graph of plain objects

constexpr int kLinks = 5;

// An object with a value and five pointers to objects written before it.
class BenchNode : public ZQSerializeBase {
    ZQ_DECLARE_SERIAL(BenchNode)
public:
    int32_t m_iValue = 0;
    BenchNode* m_links[kLinks] = {};
};

ZQ_IMPLEMENT_SERIAL(BenchNode, ZQSerializeBase, 1)

bool BenchNode::Serialize(ZQArchive& ar)
{
    ZQ_SERIALIZE_BEGIN(ar, ZQSerializeBase);
    SerializeInt(ar, &m_iValue, "m_iValue");
    for (BenchNode*& link : m_links)
        SerializePointer(ar, &link, "link");
    ZQ_SERIALIZE_END(ar);
    return true;
}

// `count` objects, then count x 5 pointer members; the list writes each
// object's record, the links are references to earlier ones.
bool SerializeGraph(ZQArchive& ar, std::vector<BenchNode*>& nodes)
{
    int32_t count = static_cast<int32_t>(nodes.size());
    SerializeInt(ar, &count, "count");
    if (ar.IsLoading()) {
        if (!ar.CheckCount(count, 5))
            return false;
        nodes.assign(static_cast<size_t>(count), nullptr);
    }
    for (size_t i = 0; i < nodes.size(); ++i) {
        if (ar.IsStoring())
            ar.PrefetchListAhead(nodes, i);
        if (!SerializeItemPointer(ar, &nodes[i], "item"))
            return false;
    }
    return ar.IsOk();
}

std::vector<std::unique_ptr<BenchNode>> MakeGraph(int32_t count)
{
    std::vector<std::unique_ptr<BenchNode>> nodes;
    uint32_t state = 12345;
    for (int32_t i = 0; i < count; ++i) {
        auto node = std::make_unique<BenchNode>();
        node->m_iValue = i;
        for (BenchNode*& link : node->m_links) {
            state = state * 214013u + 2531011u;
            link = i > 0 ? nodes[(state >> 8) % uint32_t(i)].get() : nullptr;
        }
        nodes.push_back(std::move(node));
    }
    return nodes;
}

std::string GraphPath(int64_t count) { return (Folder() / ("graph-" + std::to_string(count) + ".bin")).string(); }

bool SaveGraph(const std::vector<std::unique_ptr<BenchNode>>& graph, const std::string& path)
{
    std::vector<BenchNode*> nodes;
    nodes.reserve(graph.size());
    for (const auto& n : graph)
        nodes.push_back(n.get());
    ZQFileStream stream;
    if (!stream.Open(path, ZQSTREAM_BINARY, ZQSTREAM_WRITE))
        return false;
    ZQArchive ar(ZQAR_STORING, &stream, ZQAR_BINARY);
    bool ok = SerializeGraph(ar, nodes);
    ar.Flush();
    ok = ok && ar.IsOk();
    ar.Finish();
    return stream.Close() && !stream.HasWriteError() && ok;
}

void BM_SaveObjects(benchmark::State& state)
{
    const auto graph = MakeGraph(static_cast<int32_t>(state.range(0)));
    for (auto _ : state)
        if (!SaveGraph(graph, GraphPath(state.range(0))))
            state.SkipWithError("save failed");
    state.counters["objects"] = double(state.range(0));
}
// Two seconds each, so that the first runs, which pay for fresh memory, weigh
// little.
BENCHMARK(BM_SaveObjects)->Arg(200000)->Arg(400000)->MinTime(2.0)->Unit(benchmark::kMillisecond);

void BM_LoadObjects(benchmark::State& state)
{
    const std::string path = GraphPath(state.range(0));
    if (!SaveGraph(MakeGraph(static_cast<int32_t>(state.range(0))), path)) {
        state.SkipWithError("save failed");
        return;
    }
    for (auto _ : state) {
        ZQWholeFileStream stream;
        std::vector<BenchNode*> nodes;
        bool ok = stream.OpenWhole(path, int64_t(1) << 30);
        if (ok) {
            ZQArchive ar(ZQAR_LOADING, &stream, ZQAR_BINARY);
            ok = SerializeGraph(ar, nodes) && ar.BytesLeft() == 0;
            ar.Finish();
        }
        state.PauseTiming();
        for (BenchNode* n : nodes)
            delete n;
        if (!ok)
            state.SkipWithError("load failed");
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LoadObjects)->Arg(200000)->Arg(400000)->MinTime(2.0)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    // Memory freed between runs stays with the process, as in a game that
    // saves and loads more than once: otherwise whether a run pays for fresh
    // pages depends on the allocator's adaptive thresholds and on which runs
    // came before it, not on the archive.
    mallopt(M_MMAP_THRESHOLD, 1 << 30);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    // The reads look for scripts and tables in an empty data folder, and
    // their reports go nowhere.
    std::error_code ec;
    fs::create_directories(Folder() / "data", ec);
    GameData::SetDataRoot(Folder() / "data");
    GetHtmlLog().SetEnabled(false);
    ErrorReporter reporter("/dev/null");
    SetScriptErrorReporter(&reporter);

    const size_t size = SavedBytes().size();
    if (size == 0) {
        std::fprintf(stderr, "the game could not be saved in %s\n", Folder().c_str());
        return 1;
    }
    std::printf("game: %d support changes, %zu characters; file %zu bytes\n", kSupportChanges,
                Game().Characters.size(), size);
    RatioReporter out;
    benchmark::RunSpecifiedBenchmarks(&out);
    const double mb = double(size) / 1e6;
    // By name, or by the name before its options ("/min_time:...").
    auto seconds = [&](const std::string& name) {
        for (const auto& [run, time] : out.times)
            if (run == name || run.rfind(name + "/", 0) == 0)
                return time;
        return 0.0;
    };
    auto line = [&](const char* what, const char* ours, const char* peer, const char* peerName, const char* target) {
        const double a = seconds(ours);
        const double b = seconds(peer);
        if (a > 0 && b > 0)
            std::printf("%s %.1f MB/s, %s %.1f MB/s, ratio of times: %.2f%s\n", what, mb / a, peerName, mb / b, a / b,
                        target);
    };
    line("save", "BM_SaveGame", "BM_Fwrite", "fwrite", " (target at most 2)");
    line("load", "BM_LoadGame", "BM_Fread", "fread", " (target at most 10)");
    line("load", "BM_LoadGame", "BM_FreadCached", "fread from the page cache", "");
    auto scale = [&](const char* what, const char* small, const char* large, double target) {
        const double a = seconds(small);
        const double b = seconds(large);
        if (a > 0 && b > 0)
            std::printf("%s 200,000 objects (1,000,000 pointers) %.1f ms, twice as many %.1f ms, ratio %.2f (target at "
                        "most %.1f)\n",
                        what, a * 1e3, b * 1e3, b / a, target);
    };
    scale("save", "BM_SaveObjects/200000", "BM_SaveObjects/400000", 2.2);
    scale("load", "BM_LoadObjects/200000", "BM_LoadObjects/400000", 2.5);
    benchmark::Shutdown();
    GameSlot().reset();
    SetScriptErrorReporter(nullptr);
    fs::remove_all(Folder(), ec);
    return 0;
}
