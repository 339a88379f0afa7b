// Image decoding from memory: our TGA and BMP readers against stb_image on
// the same 1024 x 1024 bytes (ratio = our speed / stb's), and our SGI and
// DDS readers against a plain copy of their bytes. Each side's time takes
// in freeing what it made.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <cstring>
#include <vector>

#include <stb/stb_image.h>

#include "BenchPictures.h"
#include "BinaryStream.h"
#include "ImageFileReaders.h"
#include "ImageTestFiles.h"

namespace {

constexpr uint16_t kSide = 1024;

std::vector<uint8_t> Pixels(uint32_t bytesPerPixel) { return benchpictures::Pixels(kSide, bytesPerPixel); }
using benchpictures::RunLength;

template <class Reader>
void Compare(benchmark::State& state, const std::vector<uint8_t>& file, bool withStb)
{
    using Clock = std::chrono::steady_clock;
    Reader reader;
    double ours = 0.0, theirs = 0.0;
    std::vector<uint8_t> copy(file.size());
    for (auto _ : state) {
        auto t0 = Clock::now();
        MemoryOutputStream stream(file.data(), static_cast<uint32_t>(file.size()));
        NiPointer<NiPixelData> pixels = reader.ReadFile(stream, nullptr);
        benchmark::DoNotOptimize(pixels.Get());
        pixels = nullptr;
        auto t1 = Clock::now();
        if (withStb) {
            int w = 0, h = 0, n = 0;
            stbi_uc* img = stbi_load_from_memory(file.data(), int(file.size()), &w, &h, &n, 0);
            benchmark::DoNotOptimize(img);
            stbi_image_free(img);
        } else {
            std::memcpy(copy.data(), file.data(), file.size());
            benchmark::DoNotOptimize(copy.data());
        }
        auto t2 = Clock::now();
        ours += std::chrono::duration<double>(t1 - t0).count();
        theirs += std::chrono::duration<double>(t2 - t1).count();
    }
    const double mb = double(file.size()) * double(state.iterations()) / 1e6;
    state.counters["ours_MBps"] = mb / ours;
    state.counters[withStb ? "stb_MBps" : "copy_MBps"] = mb / theirs;
    state.counters["ratio"] = theirs / ours;
}

void TgaRaw24(benchmark::State& s) { Compare<TGAReader>(s, ImageTestFiles::Tga(2, kSide, kSide, 24, 0, Pixels(3)), true); }
void TgaRaw32(benchmark::State& s) { Compare<TGAReader>(s, ImageTestFiles::Tga(2, kSide, kSide, 32, 0, Pixels(4)), true); }
void TgaRle24(benchmark::State& s)
{
    Compare<TGAReader>(s, ImageTestFiles::Tga(10, kSide, kSide, 24, 0, RunLength(Pixels(3), 3)), true);
}
void TgaRle32(benchmark::State& s)
{
    Compare<TGAReader>(s, ImageTestFiles::Tga(10, kSide, kSide, 32, 0, RunLength(Pixels(4), 4)), true);
}
void Bmp24(benchmark::State& s) { Compare<BMPReader>(s, ImageTestFiles::Bmp(kSide, kSide, 24, 0, 40, Pixels(3)), true); }
void Bmp32(benchmark::State& s) { Compare<BMPReader>(s, ImageTestFiles::Bmp(kSide, kSide, 32, 0, 40, Pixels(4)), true); }
void Sgi24(benchmark::State& s) { Compare<SGIReader>(s, ImageTestFiles::SgiVerbatim(kSide, kSide, 3, Pixels(3)), false); }
void Dds32(benchmark::State& s) { Compare<DDSReader>(s, ImageTestFiles::Dds32(kSide, kSide, Pixels(4)), false); }

// The console reporter, keeping each benchmark's last "ratio" counter
// (the median one when repetitions are asked for).
class RatioCounterReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            const auto ratio = run.counters.find("ratio");
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (ratio != run.counters.end() && (run.run_type == Run::RT_Iteration || median))
                ratios[run.run_name.function_name] = ratio->second.value;
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> ratios;
};

} // namespace

BENCHMARK(TgaRaw24)->Unit(benchmark::kMillisecond);
BENCHMARK(TgaRaw32)->Unit(benchmark::kMillisecond);
BENCHMARK(TgaRle24)->Unit(benchmark::kMillisecond);
BENCHMARK(TgaRle32)->Unit(benchmark::kMillisecond);
BENCHMARK(Bmp24)->Unit(benchmark::kMillisecond);
BENCHMARK(Bmp32)->Unit(benchmark::kMillisecond);
BENCHMARK(Sgi24)->Unit(benchmark::kMillisecond);
BENCHMARK(Dds32)->Unit(benchmark::kMillisecond);
// The C library keeps freed blocks for the next image instead of handing
// them back and faulting fresh pages in for every decode (whether it does
// otherwise hangs on sizes near its trim threshold): both sides then measure
// decoding, not the kernel's page faults, which each pays alike.
int main(int argc, char** argv)
{
    mallopt(M_MMAP_THRESHOLD, 256 << 20);
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioCounterReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const auto& [name, target] : {std::pair{"Sgi24", 0.5}, std::pair{"Dds32", 0.5}}) {
        const auto ratio = reporter.ratios.find(name);
        if (ratio != reporter.ratios.end())
            std::printf("%s reader / memcpy of the same bytes: %.2fx (target at least %.1fx)\n", name, ratio->second,
                        target);
    }
    benchmark::Shutdown();
    return 0;
}
