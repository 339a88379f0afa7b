// maprender: draws a national map's scene into a PNG through the renderer on
// the OpenGL back end off screen, as the game shows it. A program of its own
// so that maptool links no GL library; `maptool render` runs it.
//   maprender IN.ntl OUT.png [--size W H] [--data DIR]
// Images and fonts resolve under DIR/gui/images (DIR defaults to ".").
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "CVectorMap.h"
#include "EngineFiles.h"
#include "MapRender.h"
#include "gbuiFiles.h"
#include "platform/ProgramGuard.h"
#include "platform/ProgramOptions.h"
#include "platform/win32/WindowSystem.h"

namespace {

namespace fs = std::filesystem;

constexpr uint32_t kMaxRenderSide = 8192;
// Where the game's map finds its images and fonts.
constexpr const char* kMapImageRoot = "./gui/images/";

int RenderUsage(bool asked = false)
{
    std::fputs("usage: maprender IN.ntl OUT.png [--size W H] [--data DIR]\n", asked ? stdout : stderr);
    return asked ? 0 : 2;
}

int Render(const std::string& inPath, const std::string& outPath, uint32_t width, uint32_t height,
           const std::string& dataDir)
{
    std::error_code ec;
    if (!fs::is_regular_file(inPath, ec)) {
        std::fprintf(stderr, "maprender: cannot read %s\n", inPath.c_str());
        return 1;
    }
    SetEngineDataRoot(fs::absolute(dataDir.empty() ? fs::path(".") : fs::path(dataDir), ec));
    SetGbuiRootFolder(kMapImageRoot, nullptr);
    platform::win32::ScopedHeadlessWindows windows;
    platform::d3d9::RgbaImage image;
    std::string error;
    {
        MapSceneDrawer drawer;
        if (!drawer.Start(width, height, error)) {
            std::fprintf(stderr, "maprender: no OpenGL off screen: %s\n", error.c_str());
            return 1;
        }
        CVectorMap map;
        map.SetupDefaults();
        if (!map.LoadFile(inPath)) {
            std::fprintf(stderr, "maprender: %s: %s\n", inPath.c_str(),
                         map.GetLoadError().empty() ? "cannot read the file" : map.GetLoadError().c_str());
            return 1;
        }
        map.BuildScene();
        if (!drawer.Draw(map, image, error)) {
            std::fprintf(stderr, "maprender: %s: %s\n", inPath.c_str(), error.c_str());
            return 1;
        }
    }
    if (!platform::d3d9::WritePng(outPath, image)) {
        std::fprintf(stderr, "maprender: cannot write %s\n", outPath.c_str());
        return 1;
    }
    return 0;
}

}  // namespace

int RenderMain(int argc, char** argv)
{
    if (platform::AsksForHelp(argc, argv))
        return RenderUsage(true);
    std::vector<std::string> args;
    std::string dataDir;
    uint32_t width = 800, height = 600;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--data" && i + 1 < argc) {
            dataDir = argv[++i];
        } else if (arg == "--size" && i + 2 < argc) {
            if (!platform::ParseImageSide(argv[i + 1], kMaxRenderSide, &width) ||
                !platform::ParseImageSide(argv[i + 2], kMaxRenderSide, &height))
                return RenderUsage();
            i += 2;
        } else if (arg.rfind("--", 0) == 0) {
            return RenderUsage();
        } else {
            args.push_back(arg);
        }
    }
    if (args.size() != 2)
        return RenderUsage();
    return Render(args[0], args[1], width, height, dataDir);
}

int main(int argc, char** argv)
{
    return platform::RunGuarded("maprender", [&] { return RenderMain(argc, argv); });
}
