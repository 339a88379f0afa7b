// UI image files read from disk (warm in the page cache): our TGA and BMP
// readers against stb_image, our TIFF reader against libtiff, all on the
// same 1024 x 1024 files (ratio = the peer's time / ours). Each side's time
// takes in opening the file and freeing what it made.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <tiffio.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <stb/stb_image.h>

#include "BenchPictures.h"
#include "FileHandle.h"
#include "ImageBytes.h"
#include "UiImage.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr uint16_t kSide = 1024;

std::vector<uint8_t> Pixels(uint32_t bytesPerPixel) { return benchpictures::Pixels(kSide, bytesPerPixel); }
using benchpictures::RunLength;

// The process id in the name keeps two runs at once from sharing a file. The stream is a
// temporary, so the file is closed by the end of the statement, before the path is handed out; the
// caller removes it.
std::string WriteTemp(const char* name, const std::vector<uint8_t>& bytes)
{
    const auto path = std::filesystem::temp_directory_path() / ("vltr-bench-ui-" + std::to_string(::getpid()) + name);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return path.string();
}

// The handle and the image are released on return, so a timed call takes in that cost too. Only
// the first call in Compare looks at the result.
bool ReadOurs(const std::string& path)
{
    FileHandle file;
    if (!file.Open(path.c_str()))
        return false;
    UiImage image;
    const bool ok = image.LoadFromFile(file);
    benchmark::DoNotOptimize(image.pixels.data());
    return ok;
}

void ReadStb(const std::string& path)
{
    int w = 0, h = 0, n = 0;
    // The 0 asks for the file's own channel count, so nothing is converted to another one.
    stbi_uc* img = stbi_load(path.c_str(), &w, &h, &n, 0);
    benchmark::DoNotOptimize(img);
    stbi_image_free(img);
}

void ReadLibtiff(const std::string& path)
{
    TIFF* tif = TIFFOpen(path.c_str(), "r");
    if (!tif)
        return;
    // The height is taken as kSide, not read from the file: 3-byte pixels give 3,072 bytes a row
    // and 3,145,728 in all.
    std::vector<uint8_t> out(size_t(TIFFScanlineSize(tif)) * kSide);
    const tstrip_t strips = TIFFNumberOfStrips(tif);
    const tmsize_t stripSize = TIFFStripSize(tif);
    size_t at = 0;
    for (tstrip_t s = 0; s < strips && at < out.size(); ++s) {
        // The request is capped at the room left, so the read stays within the buffer. An error
        // (-1) or an empty strip ends the loop and leaves the total short, which aborts below.
        const tmsize_t got =
            TIFFReadEncodedStrip(tif, s, out.data() + at, std::min<tmsize_t>(stripSize, tmsize_t(out.size() - at)));
        if (got <= 0)
            break;
        at += size_t(got);
    }
    if (at != out.size())
        std::abort();  // the peer must read the whole picture
    benchmark::DoNotOptimize(out.data());
    TIFFClose(tif);
}

template <class Peer>
void Compare(benchmark::State& state, const char* name, const std::vector<uint8_t>& file, Peer peer)
{
    const std::string path = WriteTemp(name, file);
    // One read before the clock starts, so that a file our reader refuses ends as an error instead
    // of being timed as a quick failure.
    if (!ReadOurs(path)) {
        state.SkipWithError("our reader refused the file");
        std::filesystem::remove(path);
        return;
    }
    double ours = 0.0, theirs = 0.0;
    for (auto _ : state) {
        // Both readers run in each round, so a change in the machine's speed falls on both. The
        // benchmark's own time column covers the two together; the split is in the counters.
        const auto t0 = Clock::now();
        ReadOurs(path);
        const auto t1 = Clock::now();
        peer(path);
        const auto t2 = Clock::now();
        ours += std::chrono::duration<double>(t1 - t0).count();
        theirs += std::chrono::duration<double>(t2 - t1).count();
    }
    std::filesystem::remove(path);
    // Megabytes are of the file as stored, so run-length files count their packed size. For 3 MB
    // over 100 rounds, ours in 0.1 s and the peer in 0.2 s give 3,000 and 1,500 MB/s and a ratio
    // of 2.
    const double mb = double(file.size()) * double(state.iterations()) / 1e6;
    state.counters["ours_MBps"] = mb / ours;
    state.counters["peer_MBps"] = mb / theirs;
    state.counters["ratio"] = theirs / ours;
}

using gbuitest::Bmp;
using gbuitest::Tga;
using gbuitest::Tiff;

void TgaRaw24(benchmark::State& s) { Compare(s, "raw24.tga", Tga(2, kSide, kSide, 24, 0, Pixels(3)), ReadStb); }
void TgaRaw32(benchmark::State& s) { Compare(s, "raw32.tga", Tga(2, kSide, kSide, 32, 0, Pixels(4)), ReadStb); }
void TgaRle24(benchmark::State& s)
{
    Compare(s, "rle24.tga", Tga(10, kSide, kSide, 24, 0, RunLength(Pixels(3), 3)), ReadStb);
}
void TgaRle32(benchmark::State& s)
{
    Compare(s, "rle32.tga", Tga(10, kSide, kSide, 32, 0, RunLength(Pixels(4), 4)), ReadStb);
}
void Bmp24(benchmark::State& s) { Compare(s, "rgb24.bmp", Bmp(kSide, kSide, 24, Pixels(3)), ReadStb); }
void TiffOneStrip(benchmark::State& s) { Compare(s, "one.tif", Tiff(kSide, kSide, 3, Pixels(3), 1), ReadLibtiff); }
void Tiff64Strips(benchmark::State& s) { Compare(s, "many.tif", Tiff(kSide, kSide, 3, Pixels(3), 64), ReadLibtiff); }

}  // namespace

BENCHMARK(TgaRaw24)->Unit(benchmark::kMillisecond);
BENCHMARK(TgaRaw32)->Unit(benchmark::kMillisecond);
BENCHMARK(TgaRle24)->Unit(benchmark::kMillisecond);
BENCHMARK(TgaRle32)->Unit(benchmark::kMillisecond);
BENCHMARK(Bmp24)->Unit(benchmark::kMillisecond);
BENCHMARK(TiffOneStrip)->Unit(benchmark::kMillisecond);
BENCHMARK(Tiff64Strips)->Unit(benchmark::kMillisecond);

// Freed blocks stay with the C library for the next image, so both sides
// measure reading, not fresh page faults.
int main(int argc, char** argv)
{
    mallopt(M_MMAP_THRESHOLD, 256 << 20);
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    // Keeps libtiff's warnings out of the benchmark's output.
    TIFFSetWarningHandler(nullptr);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
