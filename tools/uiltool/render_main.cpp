// uilrender: draws a UI layout into a PNG through the renderer on the OpenGL
// back end off screen, after an optional input script. It is a program of
// its own so that uiltool links no GL library.
//   uilrender IN.uil OUT.png [--size W H] [--input SCRIPT] [--data DIR]
#include <cstdio>
#include <filesystem>
#include <string>

#include "EngineFiles.h"
#include "NiDX9Renderer.h"
#include "NiInputSystem.h"
#include "SceneRender.h"
#include "gbuiBasicControl.h"
#include "gbuiFiles.h"
#include "gbuiGUIPartition.h"
#include "gbuiInputHost.h"
#include "gbuiInputScript.h"
#include "gbuiLib.h"
#include "gbuiScreenMetrics.h"
#include "LayoutRoot.h"
#include "platform/LoadReports.h"
#include "platform/ProgramGuard.h"
#include "platform/ProgramOptions.h"
#include "platform/dinput8/DInput8Headless.h"
#include "platform/win32/Window.h"
#include "platform/win32/WindowSystem.h"
#include "platform/TerminalText.h"

namespace {

namespace fs = std::filesystem;

// Upper bound for either side of the picture, also quoted in the message that refuses a --size
// value.
constexpr uint32_t kMaxSide = 8192;

// A problem is printed to stderr ahead of the usage text. Returns 0 when help was asked for, else
// 2, which callers pass on as the exit code.
int RenderUsage(bool asked = false, const char* problem = nullptr)
{
    if (problem)
        std::fprintf(stderr, "uilrender: %s\n", problem);
    std::fputs("usage: uilrender IN.uil OUT.png [--size W H] [--input SCRIPT] [--data DIR]\n", asked ? stdout : stderr);
    return asked ? 0 : 2;
}

// The window class needs a procedure; this one leaves every message to the default handling.
LRESULT RenderWindowProc(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProcA(h, m, w, l); }

// Checks the input, script and output path first, then loads, plays and draws the layout, tears
// the toolkit down, and only then decides whether the picture may be written. Results of the
// middle part are kept in loaded, drawn, image and error so that teardown runs whether or not
// drawing worked.
int Render(const std::string& inPath, const std::string& outPath, uint32_t width, uint32_t height,
           const std::string& scriptPath, const std::string& dataDir)
{
    std::error_code ec;
    const fs::path root = dataDir.empty() ? fs::absolute(inPath, ec).parent_path() : fs::absolute(dataDir, ec);
    // With root /g, the file /g/ui/a.uil becomes ui/a.uil and passes, while /x/a.uil becomes
    // ../x/a.uil and is refused for its leading "..". The comparison is made on the path text
    // alone, so symbolic links are not followed.
    const fs::path relative = fs::absolute(inPath, ec).lexically_relative(root);
    if (relative.empty() || *relative.begin() == ".." || !fs::is_regular_file(inPath, ec)) {
        platform::PrintTerminal(stderr, "uilrender: cannot read %s under the data folder %s\n", inPath.c_str(),
                                root.c_str());
        return 1;
    }
    // Stays empty without --input; it is still run below.
    gbuiInputScript script;
    std::string error;
    if (!scriptPath.empty()) {
        std::string text;
        constexpr uint64_t kMaxInputScriptBytes = uint64_t{16} << 20;  // far more than a session of input
        std::string why;
        if (!platform::ReadWholeFile(scriptPath, &text, kMaxInputScriptBytes, &why)) {
            platform::PrintTerminal(stderr, "uilrender: cannot read %s\n", why.c_str());
            return 1;
        }
        if (!script.Parse(text, &error)) {
            platform::PrintTerminal(stderr, "uilrender: %s: %s\n", scriptPath.c_str(), error.c_str());
            return 1;
        }
    }
    if (const std::string problem = platform::ReplacedFileProblem(outPath); !problem.empty()) {
        platform::PrintTerminal(stderr, "uilrender: %s: %s\n", outPath.c_str(), problem.c_str());
        return 1;
    }
    uiltool::UseLayoutRoot(dataDir, inPath);
    // Must exist before the layout loads, since its lines later decide whether the load counts as
    // good.
    platform::LoadReports reports;
    // The input's window layer outlives the renderer's windows.
    platform::win32::ScopedHeadlessWindows windows;
    // Locals are destroyed in reverse order: the off-screen renderer declared below goes first,
    // then these devices, then the windows layer.
    platform::dinput8::ScopedHeadlessInput devices;
    WNDCLASSA wc{};
    wc.lpfnWndProc = RenderWindowProc;
    wc.lpszClassName = "Layout";
    RegisterClassA(&wc);
    HWND window = CreateWindowExA(0, "Layout", "Layout", WS_CAPTION, 0, 0, int(width), int(height), nullptr, nullptr,
                                  nullptr, nullptr);
    OffscreenSceneRenderer offscreen;
    // A failure can return at once, because the toolkit's camera and screen metrics have not been
    // set up yet.
    if (!offscreen.Start(width, height, error)) {
        platform::PrintTerminal(stderr, "uilrender: no OpenGL off screen: %s\n", error.c_str());
        return 1;
    }
    NiDX9Renderer* renderer = offscreen.GetRenderer();
    // The metrics take the picture's size before the layout loads, so whatever asks for the screen
    // size during loading or input gets the requested one.
    gbuiScreenMetrics::Get()->SetHeight(float(height));
    gbuiScreenMetrics::Get()->SetWidth(float(width));
    NiPointer<NiScreenSpaceCamera> camera = new NiScreenSpaceCamera;
    camera->SetRenderer(renderer);
    camera->FitToScreen();
    // Holds its own reference, so the scene is still there for the release after the layout is
    // gone.
    NiPointer<NiAVObject> scene = camera->GetScene();
    gbuiLib::Get()->SetScreenSpaceCamera(camera);
    platform::d3d9::RgbaImage image;
    bool drawn = false;
    bool loaded = false;
    {
        // Lives only inside this block, so the layout is destroyed before gbuiLib::Destroy below.
        gbuiGUIPartition layout;
        // Named from its own folder, where the toolkit looks.
        layout.Load(relative.filename().generic_string().c_str(), nullptr, true);
        loaded = true;
        // One matching line is enough to clear loaded, and the && keeps it cleared for the
        // remaining lines.
        for (const std::string& line : reports.Lines())
            loaded = loaded && !uiltool::LayoutNotLoaded(line, relative.filename().generic_string());
        if (gbuiBasicControl* top = layout.GetRootControl()) {
            top->Show(true);
        } else {
            // With no root control, each control without a parent is shown instead; those with a
            // parent are left as they are.
            for (const gbuiListBase::Node* n = layout.m_controls.GetHead(); n; n = n->next) {
                auto* control = static_cast<gbuiBasicControl*>(n->element);
                if (!control->GetParent())
                    control->Show(true);
            }
        }
        // Only its address is used, as a non-null instance handle.
        int instance = 0;
        NiDI8InputSystem::DI8CreateParams params;
        params.m_uiKeyboardMode = 0x90000000;
        params.m_uiMouseMode = 0x90000000;
        params.m_uiGamePadMode = 2;
        params.m_iAxisRangeLow = -100;
        params.m_iAxisRangeHigh = 100;
        params.m_hInstance = &instance;
        params.m_hWnd = window;
        NiPointer<NiDI8InputSystem> system = NiDI8InputSystem::Create(&params);
        {
            // The host and its context end with this inner block, before the scene is updated and
            // drawn.
            gbuiInputHost host(window, system);
            gbuiInputScript::Context context;
            context.host = &host;
            script.Run(context);
            // One frame runs after the script, so the interface gets a frame even when there is no
            // script.
            host.RunFrame();
        }
        // Comes after the input so that the picture shows the state the script left; transforms
        // and properties are brought up to date before Draw reads the scene.
        scene->UpdateAtTime(0.0f, false);
        scene->RefreshPropertyState();
        renderer->SetBackgroundColor(0.0f, 0.0f, 0.0f);
        drawn = offscreen.Draw(scene, camera, image, error);
    }
    camera->SetScene(scene);
    // The scene is released while the off-screen renderer still exists, and before the toolkit and
    // the camera reference are dropped.
    offscreen.ReleaseScene(scene);
    gbuiLib::Destroy();
    camera = nullptr;
    gbuiScreenMetrics::Destroy();
    // A file the game would not take as a layout draws nothing worth a picture.
    if (!loaded) {
        // Trailing line ends are cut because the format adds its own: for "abc\r\n" the last other
        // character is at 2, so three characters are kept.
        for (const std::string& line : reports.Lines())
            if (uiltool::LayoutNotLoaded(line, relative.filename().generic_string()))
                platform::PrintTerminal(stderr, "uilrender: %s\n", line.substr(0, line.find_last_not_of("\r\n") + 1).c_str());
        platform::PrintTerminal(stderr, "uilrender: %s: nothing written: not a layout the game can load\n",
                                inPath.c_str());
        return 1;
    }
    // Earlier users of error return when they fail, so the text here comes from Draw.
    if (!drawn) {
        platform::PrintTerminal(stderr, "uilrender: %s: %s\n", inPath.c_str(), error.c_str());
        return 1;
    }
    // A layout drawn without its fonts or pictures is not what the game shows.
    if (reports.PrintFailures("uilrender")) {
        platform::PrintTerminal(stderr, "uilrender: %s: nothing written: fonts or pictures are missing\n",
                                inPath.c_str());
        return 1;
    }
    std::string why;
    if (!platform::d3d9::WritePng(outPath, image, &why)) {
        platform::PrintTerminal(stderr, "uilrender: cannot write %s: %s\n", outPath.c_str(), why.c_str());
        return 1;
    }
    return 0;
}

}  // namespace

// Options and file names may come in any order. Values are checked as they are met, so a bad one
// ends the program before Render starts.
int RenderMain(int argc, char** argv)
{
    if (platform::AsksForHelp(argc, argv))
        return RenderUsage(true);
    std::vector<std::string> args;
    std::string dataDir, scriptPath;
    uint32_t width = 1024, height = 768;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--data" || arg == "--input") {
            if (i + 1 >= argc)
                return RenderUsage(false, "--data and --input need a value");
            // Advancing i here consumes the value, so one that starts with a dash is not examined
            // as an option.
            const std::string value = argv[++i];
            const std::string problem =
                arg == "--data" ? platform::FolderProblem(value) : platform::InputFileProblem(value);
            if (!problem.empty())
                return platform::RefuseOption("uilrender", arg, value, problem);
            (arg == "--data" ? dataDir : scriptPath) = value;
        } else if (arg == "--size") {
            // Both following arguments must exist: with "--size 640" at the end, i + 2 equals argc
            // and is refused.
            if (i + 2 >= argc)
                return RenderUsage(false, "--size needs a width and a height");
            if (!platform::ParseImageSide(argv[i + 1], kMaxSide, &width) ||
                !platform::ParseImageSide(argv[i + 2], kMaxSide, &height))
                return platform::RefuseOption("uilrender", arg, std::string(argv[i + 1]) + " " + argv[i + 2],
                                              "sides are whole numbers from 1 to " + std::to_string(kMaxSide));
            // Skips the two sides; the loop's own increment then passes the last of them.
            i += 2;
        } else if (arg.size() > 1 && arg[0] == '-') {
            platform::SayUnknownOption("uilrender", arg);
            return RenderUsage();
        } else {
            // A lone "-" also lands here, as the option test asks for more than one character.
            args.push_back(arg);
        }
    }
    if (args.size() != 2)
        return RenderUsage();
    return Render(args[0], args[1], width, height, scriptPath, dataDir);
}

int main(int argc, char** argv)
{
    return platform::RunGuarded("uilrender", [&] { return RenderMain(argc, argv); });
}
