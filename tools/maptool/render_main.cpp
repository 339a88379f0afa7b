// maprender: draws a national map's scene into a PNG through the renderer on
// the OpenGL back end off screen, as the game shows it. A program of its own
// so that maptool links no GL library; `maptool render` runs it.
//   maprender IN.ntl OUT.png [--size W H] [--data DIR]
// Images and fonts resolve under DIR/gui/images (DIR defaults to "."); a
// picture or font that is not found there fails the run, writing nothing.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "CVectorMap.h"
#include "EngineFiles.h"
#include "MapRender.h"
#include "gbuiFiles.h"
#include "platform/LoadReports.h"
#include "platform/ProgramGuard.h"
#include "platform/ProgramOptions.h"
#include "platform/TerminalText.h"
#include "platform/win32/WindowSystem.h"

namespace {

namespace fs = std::filesystem;

constexpr uint32_t kMaxRenderSide = 8192;
// Where the game's map finds its images and fonts.
constexpr const char* kMapImageRoot = "./gui/images/";

// Messages carry "maptool render" when maptool ran this program.
std::string g_name = "maprender";

int RenderUsage(bool asked = false, const std::string& problem = {})
{
    if (!problem.empty())
        platform::PrintTerminal(stderr, "%s: %s\n", g_name.c_str(), problem.c_str());
    std::fprintf(asked ? stdout : stderr, "usage: %s IN.ntl OUT.png [--size W H] [--data DIR]\n", g_name.c_str());
    return asked ? 0 : 2;
}

int Render(const std::string& inPath, const std::string& outPath, uint32_t width, uint32_t height,
           const std::string& dataDir)
{
    const char* name = g_name.c_str();
    std::error_code ec;
    if (const std::string problem = platform::InputFileProblem(inPath); !problem.empty()) {
        platform::PrintTerminal(stderr, "%s: %s: %s\n", name, inPath.c_str(), problem.c_str());
        return 1;
    }
    if (const std::string problem = platform::ReplacedFileProblem(outPath); !problem.empty()) {
        platform::PrintTerminal(stderr, "%s: %s: %s\n", name, outPath.c_str(), problem.c_str());
        return 1;
    }
    platform::LoadReports reports;
    SetEngineDataRoot(fs::absolute(dataDir.empty() ? fs::path(".") : fs::path(dataDir), ec));
    SetGbuiRootFolder(kMapImageRoot, nullptr);
    platform::win32::ScopedHeadlessWindows windows;
    platform::d3d9::RgbaImage image;
    std::string error;
    {
        MapSceneDrawer drawer;
        if (!drawer.Start(width, height, error)) {
            platform::PrintTerminal(stderr, "%s: no OpenGL off screen: %s\n", name, error.c_str());
            return 1;
        }
        CVectorMap map;
        map.SetupDefaults();
        if (!map.LoadFile(inPath)) {
            platform::PrintTerminal(stderr, "%s: %s: %s\n", name, inPath.c_str(),
                                    map.GetLoadError().empty() ? "cannot read the file" : map.GetLoadError().c_str());
            return 1;
        }
        map.BuildScene();
        if (!drawer.Draw(map, image, error)) {
            platform::PrintTerminal(stderr, "%s: %s: %s\n", name, inPath.c_str(), error.c_str());
            return 1;
        }
    }
    // A map without its icons or labels is not the map the game shows.
    if (reports.PrintFailures(name)) {
        platform::PrintTerminal(stderr, "%s: nothing written: pictures or fonts are missing under %s\n", name,
                                (fs::absolute(dataDir.empty() ? fs::path(".") : fs::path(dataDir), ec) / "gui/images").c_str());
        return 1;
    }
    std::string why;
    if (!platform::d3d9::WritePng(outPath, image, &why)) {
        platform::PrintTerminal(stderr, "%s: cannot write %s: %s\n", name, outPath.c_str(), why.c_str());
        return 1;
    }
    return 0;
}

}  // namespace

int RenderMain(int argc, char** argv)
{
    g_name = platform::MessageName(argv[0], "maprender");
    if (platform::AsksForHelp(argc, argv))
        return RenderUsage(true);
    std::vector<std::string> args;
    std::string dataDir;
    uint32_t width = 800, height = 600;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--data") {
            if (i + 1 >= argc)
                return RenderUsage(false, "--data needs a folder");
            dataDir = argv[++i];
            if (const std::string problem = platform::FolderProblem(dataDir); !problem.empty())
                return platform::RefuseOption(g_name, arg, dataDir, problem);
        } else if (arg == "--size") {
            if (i + 2 >= argc)
                return RenderUsage(false, "--size needs a width and a height");
            if (!platform::ParseImageSide(argv[i + 1], kMaxRenderSide, &width) ||
                !platform::ParseImageSide(argv[i + 2], kMaxRenderSide, &height))
                return platform::RefuseOption(g_name, arg, std::string(argv[i + 1]) + " " + argv[i + 2],
                                              "sides are whole numbers from 1 to " + std::to_string(kMaxRenderSide));
            i += 2;
        } else if (arg.size() > 1 && arg[0] == '-') {
            return RenderUsage(false, "unknown option " + arg);
        } else {
            args.push_back(arg);
        }
    }
    if (args.size() != 2)
        return RenderUsage(false, "give the map and the picture to write");
    return Render(args[0], args[1], width, height, dataDir);
}

int main(int argc, char** argv)
{
    return platform::RunGuarded("maprender", [&] { return RenderMain(argc, argv); });
}
