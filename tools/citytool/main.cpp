// citytool: tile definitions (".act") and layouts (".lay") from their text
// form and back.
//   citytool act-build TILE.txt OUT.act
//   citytool act-dump IN.act
//   citytool lay-build LAYOUT.txt TILEFOLDER OUT.lay
//   citytool lay-dump IN.lay
//   citytool lay-check IN.lay TILEFOLDER
#include <cstdio>
#include <iostream>
#include <string>

#include "platform/TerminalText.h"
#include "AtomicFileWriter.h"
#include "CCityTileExt.h"
#include "CityLayoutCommands.h"
#include "CityTileSerial.h"
#include "CityToolText.h"
#include "NiModules.h"
#include "ZQStream.h"
#include "platform/ProgramGuard.h"
#include "platform/ProgramOptions.h"
#include "platform/crt/RegularFile.h"

namespace {

// Larger inputs are refused.
constexpr int64_t kMaxInputBytes = int64_t(256) << 20;

// Asked for (--help): on the output, exit 0; else a usage error.
int Usage(bool asked = false)
{
    std::fputs("usage: citytool act-build TILE.txt OUT.act\n"
               "       citytool act-dump IN.act\n"
               "       citytool lay-build LAYOUT.txt TILEFOLDER OUT.lay\n"
               "       citytool lay-dump IN.lay\n"
               "       citytool lay-check IN.lay TILEFOLDER\n",
               asked ? stdout : stderr);
    return asked ? 0 : 2;
}

int Build(const std::string& textPath, const std::string& outPath)
{
    std::string text;
    std::string why;
    if (!platform::ReadWholeFile(textPath, &text, kMaxInputBytes, &why)) {
        platform::PrintTerminal(stderr, "citytool: cannot read %s\n", why.c_str());
        return 1;
    }
    CCityTileExt tile;
    std::string error;
    if (!ParseCityTileText(text, tile, error)) {
        platform::PrintTerminal(stderr, "citytool: %s: %s\n", textPath.c_str(), error.c_str());
        return 1;
    }
    CityByteSink sink;
    if (!tile.Write(sink)) {
        platform::PrintTerminal(stderr, "citytool: %s: the definition cannot be written\n", textPath.c_str());
        return 1;
    }
    // What the game would refuse is not written.
    CCityTileExt check;
    {
        CityBytesStream bytes(sink.m_kBytes.data(), sink.m_kBytes.size());
        if (check.Read(bytes) != TILE_LOAD_OK) {
            platform::PrintTerminal(stderr, "citytool: %s: the definition would not read back (a footprint entry names a "
                         "section or cell the variant lacks?)\n", textPath.c_str());
            return 1;
        }
    }
    if (!AtomicFileWriter::WriteFile(outPath, sink.m_kBytes, &why)) {
        platform::PrintTerminal(stderr, "citytool: cannot write %s: %s\n", outPath.c_str(), why.c_str());
        return 1;
    }
    return 0;
}

int Dump(const std::string& path)
{
    ZQWholeFileStream stream;
    std::string why;
    if (!stream.OpenWhole(path, FileReadRule{kMaxInputBytes}, &why)) {
        platform::PrintTerminal(stderr, "citytool: cannot read %s\n", why.c_str());
        return 1;
    }
    CCityTileExt tile;
    if (tile.Read(stream) != TILE_LOAD_OK) {
        platform::PrintTerminal(stderr, "citytool: %s: not a tile definition, or a damaged one\n", path.c_str());
        return 1;
    }
    std::cout << FormatCityTileText(tile);
    return std::cout.good() ? 0 : 1;
}

}  // namespace

int Main(int argc, char** argv)
{
    if (platform::AsksForHelp(argc, argv))
        return Usage(true);
    // The tool has no options of its own: an unknown one runs nothing.
    if (const char* option = platform::FirstOption(argc, argv)) {
        platform::SayUnknownOption("citytool", option);
        return Usage();
    }
    // What is written is checked before any work.
    const std::string command = argc > 1 ? argv[1] : "";
    const char* out = argc == 4 && command == "act-build" ? argv[3] : argc == 5 && command == "lay-build" ? argv[4] : nullptr;
    if (out) {
        if (const std::string problem = platform::ReplacedFileProblem(out); !problem.empty()) {
            platform::PrintTerminal(stderr, "citytool: cannot write %s: %s\n", out, problem.c_str());
            return 1;
        }
    }
    if (argc == 4 && std::string(argv[1]) == "act-build")
        return Build(argv[2], argv[3]);
    if (argc == 3 && std::string(argv[1]) == "act-dump")
        return Dump(argv[2]);
    if (argc == 3 && std::string(argv[1]) == "lay-dump")
        return CityLayoutDump(argv[2]);
    // Placing tiles reads their models from scene files.
    const bool build = argc == 5 && std::string(argv[1]) == "lay-build";
    if (build || (argc == 4 && std::string(argv[1]) == "lay-check")) {
        RunModuleStartups();
        const int rc = build ? CityLayoutBuild(argv[2], argv[3], argv[4]) : CityLayoutCheck(argv[2], argv[3]);
        RunModuleShutdowns();
        return rc;
    }
    return Usage();
}

int main(int argc, char** argv)
{
    return platform::RunGuarded("citytool", [&] { return Main(argc, argv); });
}
