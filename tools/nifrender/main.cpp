// nifrender: draws one frame of a scene file through the renderer on the
// OpenGL back end, off screen with no display, and writes it as a PNG.
//   nifrender SCENE.nif OUT.png [--size W H]
// A camera framing the scene and a white directional light are added when
// the file has none.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "NiModules.h"
#include "NiStream.h"
#include "SceneRender.h"
#include "platform/ProgramGuard.h"
#include "platform/ProgramOptions.h"
#include "platform/TerminalText.h"

namespace {

constexpr uint32_t kMaxSide = 4096;

// Asked for (--help): on the output, exit 0; else a usage error.
int Usage(bool asked = false)
{
    std::fprintf(asked ? stdout : stderr,
                 "usage: nifrender SCENE.nif OUT.png [--size W H]   (sides 1 to %u, 256 x 256 when absent)\n", kMaxSide);
    return asked ? 0 : 2;
}

int Render(const char* scenePath, const char* outPath, uint32_t width, uint32_t height)
{
    std::string bytes;
    constexpr uint64_t kMaxSceneBytes = uint64_t{256} << 20;  // far above any scene the game ships
    std::string why;
    if (!platform::ReadWholeFile(scenePath, &bytes, kMaxSceneBytes, &why)) {
        platform::PrintTerminal(stderr, "nifrender: cannot read %s\n", why.c_str());
        return 1;
    }
    if (bytes.size() > UINT32_MAX) {
        std::fprintf(stderr, "nifrender: %s is too large\n", scenePath);
        return 1;
    }
    std::string error;
    platform::d3d9::RgbaImage image;
    {
        NiStream stream;
        if (!stream.LoadFromBuffer(bytes.data(), uint32_t(bytes.size()))) {
            std::fprintf(stderr, "nifrender: %s: error %d: %s\n", scenePath, int(stream.GetErrorCode()),
                         stream.GetErrorText().c_str());
            return 1;
        }
        PreparedScene scene;
        if (!PrepareScene(stream, float(width) / float(height), scene, error)) {
            std::fprintf(stderr, "nifrender: %s: %s\n", scenePath, error.c_str());
            return 1;
        }
        OffscreenSceneRenderer renderer;
        const bool drawn =
            renderer.Start(width, height, error) && renderer.Draw(scene.m_spRoot, scene.m_spCamera, image, error);
        renderer.ReleaseScene(scene.m_spRoot);
        if (!drawn) {
            std::fprintf(stderr, "nifrender: %s\n", error.c_str());
            return 1;
        }
    }
    std::string written;
    if (!platform::d3d9::WritePng(outPath, image, &written)) {
        platform::PrintTerminal(stderr, "nifrender: cannot write %s: %s\n", outPath, written.c_str());
        return 1;
    }
    return 0;
}

int Main(int argc, char** argv)
{
    uint32_t width = 256, height = 256;
    if (platform::AsksForHelp(argc, argv))
        return Usage(true);
    // A file name that looks like an option is a mistyped option; --size is
    // the one option, its sides after it.
    const char* option = platform::FirstOption(std::min(argc, 3), argv);
    if (!option)
        option = platform::FirstOption(argc, argv, argc > 3 && std::strcmp(argv[3], "--size") == 0 ? 6 : 3);
    if (option) {
        platform::SayUnknownOption("nifrender", option);
        return Usage();
    }
    if (argc != 3 && argc != 6)
        return Usage();
    if (argc == 6) {
        if (!platform::ParseImageSide(argv[4], kMaxSide, &width) ||
            !platform::ParseImageSide(argv[5], kMaxSide, &height)) {
            return platform::RefuseOption("nifrender", "--size", std::string(argv[4]) + " " + argv[5],
                                          "sides are whole numbers from 1 to " + std::to_string(kMaxSide));
        }
    }
    if (const std::string problem = platform::ReplacedFileProblem(argv[2]); !problem.empty()) {
        platform::PrintTerminal(stderr, "nifrender: %s: %s\n", argv[2], problem.c_str());
        return 1;
    }
    RunModuleStartups();
    const int rc = Render(argv[1], argv[2], width, height);
    RunModuleShutdowns();
    return rc;
}

}  // namespace

int main(int argc, char** argv)
{
    return platform::RunGuarded("nifrender", [&] { return Main(argc, argv); });
}
