// maptool: national map files (".ntl") from their text form and back, their
// check and the region image.
//   maptool build IN.txt OUT.ntl
//   maptool text IN.ntl [OUT.txt]
//   maptool check IN.ntl
//   maptool regions IN.ntl OUT.png
//   maptool render IN.ntl OUT.png [--size W H] [--data DIR]
//   maptool images DIR
#include <png.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "platform/TerminalText.h"
#include "AtomicFileWriter.h"
#include "CVectorMap.h"
#include "MapImages.h"
#include "MapText.h"
#include "ZQBytesStream.h"
#include "ZQStream.h"
#include "platform/ProgramGuard.h"
#include "platform/ProgramOptions.h"
#include "platform/crt/RegularFile.h"

namespace {

// Larger inputs are no map.
constexpr int64_t kMaxInputBytes = int64_t(64) << 20;
// Check takes a travel time of this many days or more as having no route.
constexpr float kUnreachableDays = 365000.0f;

// Help that was asked for goes to stdout with exit code 0. A wrong command line gets the same
// words on stderr with 2, which keeps it apart from the 1 of a command that failed.
int Usage(bool asked = false)
{
    std::fputs("usage: maptool build IN.txt OUT.ntl\n"
               "       maptool text IN.ntl [OUT.txt]\n"
               "       maptool check IN.ntl\n"
               "       maptool regions IN.ntl OUT.png\n"
               "       maptool render IN.ntl OUT.png [--size W H] [--data DIR]\n"
               "       maptool images DIR\n",
               asked ? stdout : stderr);
    return asked ? 0 : 2;
}

bool StoreMap(CVectorMap& map, int version, std::string& bytes)
{
    ZQByteSink sink;
    // The version is static, shared by all maps, so it is set just for this write. It goes back to
    // the newest one below whether or not the write worked; otherwise a text with map 1 would
    // leave its version behind for later work.
    CVectorMap::s_version.SetVersion(version);
    bool ok = false;
    {
        // The inner block ends the archive before the sink's bytes are moved out from under it.
        ZQArchive ar(ZQAR_STORING, &sink, ZQAR_BINARY);
        ok = map.Serialize(ar);
        ar.Finish();
        // Asked after Finish, so that an error while finishing counts as well.
        ok = ok && ar.IsOk();
    }
    CVectorMap::s_version.SetVersion(CVectorMap::kVersionUniqueIDs);
    bytes = std::move(sink.m_kBytes);
    return ok;
}

// The counterpart of StoreMap, used by Build to prove its own output; the bytes must outlive the
// call, which the caller's string does.
bool ReadMapBytes(const std::string& bytes, CVectorMap& map)
{
    ZQBytesStream source(bytes.data(), bytes.size());
    ZQArchive ar(ZQAR_LOADING, &source, ZQAR_BINARY);
    const bool ok = map.Serialize(ar);
    ar.Finish();
    return ok;
}

// Reads a .ntl file; false with a message on stderr.
bool LoadMapFile(const std::string& path, CVectorMap& map)
{
    map.SetupDefaults();
    ZQWholeFileStream stream;
    std::string why;
    // The size limit is part of the read rule, so a file that is too large is refused here, before
    // any of it is taken for a map.
    if (!stream.OpenWhole(path, FileReadRule{kMaxInputBytes}, &why)) {
        platform::PrintTerminal(stderr, "maptool: cannot read %s\n", why.c_str());
        return false;
    }
    ZQArchive ar(ZQAR_LOADING, &stream, ZQAR_BINARY);
    const bool ok = map.Serialize(ar);
    ar.Finish();
    if (!ok) {
        platform::PrintTerminal(stderr, "maptool: %s: not a national map, or a damaged one: %s\n", path.c_str(),
                     map.GetLoadError().c_str());
        return false;
    }
    // Refused as the game and the editor refuse it.
    if (const std::string empty = map.EmptyMapProblem(); !empty.empty()) {
        platform::PrintTerminal(stderr, "maptool: %s: %s\n", path.c_str(), empty.c_str());
        return false;
    }
    return true;
}

bool WriteOut(const std::string& path, const std::string& bytes)
{
    std::string why;
    if (!AtomicFileWriter::WriteFile(path, bytes, &why)) {
        platform::PrintTerminal(stderr, "maptool: cannot write %s: %s\n", path.c_str(), why.c_str());
        return false;
    }
    return true;
}

// Goes from text to map, to region image, to bytes, and reads those bytes back into a second map.
// All of this happens in memory and the file is written last, so an error at any earlier step
// leaves an existing output as it was.
int Build(const std::string& textPath, const std::string& outPath)
{
    // An output that cannot be replaced is told before the text is judged.
    if (const std::string problem = platform::ReplacedFileProblem(outPath); !problem.empty()) {
        platform::PrintTerminal(stderr, "maptool: cannot write %s: %s\n", outPath.c_str(), problem.c_str());
        return 1;
    }
    std::string text;
    std::string why;
    if (!platform::ReadWholeFile(textPath, &text, kMaxInputBytes, &why)) {
        platform::PrintTerminal(stderr, "maptool: cannot read %s\n", why.c_str());
        return 1;
    }
    CVectorMap map;
    map.SetupDefaults();
    // ParseMapText replaces this with the version the text names, and StoreMap writes the map in
    // that version: map 1 gives a file without ids.
    int version = CVectorMap::kVersionUniqueIDs;
    std::string error;
    if (!ParseMapText(text, map, version, error)) {
        platform::PrintTerminal(stderr, "maptool: %s: %s\n", textPath.c_str(), error.c_str());
        return 1;
    }
    // Features are written with the region the image shows at their point.
    map.RebuildRegionImage();
    std::string bytes;
    if (!StoreMap(map, version, bytes)) {
        platform::PrintTerminal(stderr, "maptool: %s: the map cannot be written\n", textPath.c_str());
        return 1;
    }
    // What the game would refuse is not written.
    CVectorMap check;
    if (!ReadMapBytes(bytes, check)) {
        platform::PrintTerminal(stderr, "maptool: %s: the map would not read back: %s\n", textPath.c_str(),
                     check.GetLoadError().c_str());
        return 1;
    }
    // Nor a map the check, the game and the editor refuse (one without a
    // region): said in the check's words, and the old output is kept.
    if (const std::string empty = check.EmptyMapProblem(); !empty.empty()) {
        platform::PrintTerminal(stderr, "maptool: %s: %s\n", textPath.c_str(), empty.c_str());
        return 1;
    }
    return WriteOut(outPath, bytes) ? 0 : 1;
}

// Without an output path the text goes to stdout, so it can be piped; messages go to stderr and do
// not mix with it.
int Text(const std::string& path, const char* outPath)
{
    CVectorMap map;
    if (!LoadMapFile(path, map))
        return 1;
    const std::string text = FormatMapText(map);
    if (outPath)
        return WriteOut(outPath, text) ? 0 : 1;
    std::cout << text;
    return std::cout.good() ? 0 : 1;
}

// Prints the counts and then notes on what looks odd. Notes do not change the exit code: it is 1
// when the map cannot be loaded and 0 otherwise, even with many notes.
int Check(const std::string& path)
{
    CVectorMap map;
    if (!LoadMapFile(path, map))
        return 1;
    // Done before the features are looked up by place below.
    map.RebuildRegionImage();
    std::printf("%s: \"%s\", %zu regions, %zu features, %zu paths, %zu border edges\n", path.c_str(),
                map.m_countryName.c_str(), map.m_regions.size(), map.m_features.size(), map.m_paths.size(),
                map.m_edges.size());
    size_t notes = 0;
    const InteractiveMapFeature* hub = nullptr;
    // The first feature with a 3D map is the point from which travel is measured. If there is
    // none, the reachability notes are skipped and the others still appear.
    for (const InteractiveMapFeature* f : map.m_features)
        if (!hub && f->m_has3dMap)
            hub = f;
    for (const InteractiveMapFeature* f : map.m_features) {
        if (!map.GetRegionAt(f->m_point.x, f->m_point.y)) {
            std::printf("  feature \"%s\" lies in no region\n", f->m_name.c_str());
            ++notes;
        }
        if (hub && map.GetTravelTime(hub, f, nullptr) >= kUnreachableDays) {
            std::printf("  feature \"%s\" cannot be reached from \"%s\"\n", f->m_name.c_str(), hub->m_name.c_str());
            ++notes;
        }
    }
    // A path is noted when either end is open or when it is marked unfinished, even if both ends
    // are set.
    for (const CTransportPath* p : map.m_paths)
        if (!p->m_startIMF || !p->m_endIMF || !p->m_finished) {
            std::printf("  path \"%s\" is unfinished\n", p->m_name.c_str());
            ++notes;
        }
    std::printf("%zu notes\n", notes);
    return 0;
}

int Regions(const std::string& path, const std::string& outPath)
{
    CVectorMap map;
    if (!LoadMapFile(path, map))
        return 1;
    map.RebuildRegionImage();
    map.UpdateRegionPalette();
    const NiPixelData* image = map.GetRegionImage();
    // The palette is asked for only if there is an image; the test below then covers a missing
    // image, missing pixels and a missing palette together.
    const NiPalette* palette = image ? image->GetPalette() : nullptr;
    if (!image || !image->GetPixels() || !palette) {
        platform::PrintTerminal(stderr, "maptool: %s: no region image\n", path.c_str());
        return 1;
    }
    const uint32_t w = CVectorMap::kAreaWidth, h = CVectorMap::kAreaHeight;
    // Four bytes a pixel, with the product taken in size_t.
    std::vector<uint8_t> rgba(size_t(w) * h * 4);
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) {
            // The two sides have different row lengths. The source is kImageSide wide and just its
            // top left part is the map, while the output is packed: row 2 starts at 2 * kImageSide
            // in the source and at 2 * w * 4 here.
            const uint8_t v = image->GetPixels()[size_t(y) * CVectorMap::kImageSide + x];
            // The pixel is an index into the palette; one past its last entry takes entry 0
            // instead of reading beyond the table.
            const NiPaletteEntry& e = palette->GetEntries()[v < palette->GetNumEntries() ? v : 0];
            uint8_t* px = &rgba[(size_t(y) * w + x) * 4];
            px[0] = e.r;
            px[1] = e.g;
            px[2] = e.b;
            px[3] = e.a;
        }
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = w;
    png.height = h;
    png.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    // With no memory given, libpng only works out the size. The second call fills a buffer of that
    // size. The row stride of 0 says that the rows are packed without gaps.
    if (!png_image_write_to_memory(&png, nullptr, &size, 0, rgba.data(), 0, nullptr)) {
        platform::PrintTerminal(stderr, "maptool: cannot encode the image: %s\n", png.message);
        return 1;
    }
    std::string bytes(size, '\0');
    if (!png_image_write_to_memory(&png, bytes.data(), &size, 0, rgba.data(), 0, nullptr)) {
        platform::PrintTerminal(stderr, "maptool: cannot encode the image: %s\n", png.message);
        return 1;
    }
    // The second call sets size to the bytes it wrote, so anything beyond them is cut off.
    bytes.resize(size);
    return WriteOut(outPath, bytes) ? 0 : 1;
}

// Every image the map names, into a folder that must exist.
int Images(const std::string& dir)
{
    // With an error code is_directory does not throw, so a missing folder gets the message below.
    std::error_code ec;
    if (!std::filesystem::is_directory(dir, ec)) {
        platform::PrintTerminal(stderr, "maptool: %s is not a folder\n", dir.c_str());
        return 1;
    }
    // Stops at the first image that cannot be written; those written before it stay in the folder.
    for (const maptool::MapImage& image : maptool::MakeMapImages())
        if (!WriteOut((std::filesystem::path(dir) / image.name).string(), maptool::TgaRleBytes(image)))
            return 1;
    return 0;
}

// The scene needs OpenGL, which this tool does not link: the drawing
// program beside it takes the same arguments.
int Render(int argc, char** argv)
{
    std::error_code ec;
    // The path of the running program, so maprender is found beside it even when maptool was
    // started through PATH and argv[0] has no folder. If the link cannot be read, argv[0] has to
    // do.
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    const std::string drawer = (ec ? std::filesystem::path(argv[0]) : self).parent_path() / "maprender";
    // The drawing program names itself by the command it was given.
    static char command[] = "maptool render";
    std::vector<char*> args;
    args.push_back(command);
    // Starts at 2 to leave out the program and the word render: maptool render a.ntl a.png passes
    // on "maptool render", a.ntl and a.png. execv needs the null pointer added after them.
    for (int i = 2; i < argc; ++i)
        args.push_back(argv[i]);
    args.push_back(nullptr);
    // execv replaces the process without flushing stdio, so output still in the buffer would be
    // lost.
    std::fflush(stdout);
    ::execv(drawer.c_str(), args.data());
    // Reached only when execv failed, since it does not return on success.
    platform::PrintTerminal(stderr, "maptool: render needs %s: %s\n", drawer.c_str(), std::strerror(errno));
    return 1;
}

}  // namespace

int Main(int argc, char** argv)
{
    if (platform::AsksForHelp(argc, argv))
        return Usage(true);
    // Handed over before the option check below, which would refuse --size and --data; maprender
    // judges its own arguments.
    if (argc >= 2 && std::string(argv[1]) == "render")
        return Render(argc, argv);
    // The tool has no options of its own but render's: an unknown one runs
    // nothing.
    if (const char* option = platform::FirstOption(argc, argv)) {
        platform::SayUnknownOption("maptool", option);
        return Usage();
    }
    // Empty when there are no arguments, which matches no command and ends in the usage text.
    const std::string command = argc > 1 ? argv[1] : "";
    // What is written is checked before any work.
    if (argc == 4 && (command == "build" || command == "text" || command == "regions")) {
        // The argument count keeps text without an output file out of this test, as it writes to
        // stdout.
        if (const std::string problem = platform::ReplacedFileProblem(argv[3]); !problem.empty()) {
            platform::PrintTerminal(stderr, "maptool: cannot write %s: %s\n", argv[3], problem.c_str());
            return 1;
        }
    }
    // From here on each command also needs its exact number of arguments; a known command with too
    // few or too many falls through to the usage text and exit code 2.
    if (argc == 4 && command == "build")
        return Build(argv[2], argv[3]);
    if ((argc == 3 || argc == 4) && command == "text")
        return Text(argv[2], argc == 4 ? argv[3] : nullptr);
    if (argc == 3 && command == "check")
        return Check(argv[2]);
    if (argc == 4 && command == "regions")
        return Regions(argv[2], argv[3]);
    if (argc == 3 && command == "images")
        return Images(argv[2]);
    return Usage();
}

int main(int argc, char** argv)
{
    return platform::RunGuarded("maptool", [&] { return Main(argc, argv); });
}
