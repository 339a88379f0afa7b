// The program entry: engine start, command line, the application's display
// settings, window class and windows, its initialise / main loop / shut
// down sequence, engine shutdown and the leak report.
#include "WinMain.h"

#include <cstdio>

#include "AppCommandLine.h"
#include "AppWindow.h"
#include "NiApplication.h"
#include "NiModules.h"
#include "NiRefObject.h"
#include "NiSystem.h"
#include "platform/win32/Debug.h"

void RegisterAppWindowClass(HINSTANCE instance)
{
    WNDCLASSA wc{};
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = AppWndProc;
    wc.cbClsExtra = 0;
    wc.cbWndExtra = 0;
    wc.hInstance = instance;
    wc.hIcon = NiApplication::ms_uiIconId ? LoadIconA(instance, MAKEINTRESOURCEA(NiApplication::ms_uiIconId))
                                          : LoadIconA(nullptr, IDI_APPLICATION);
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    wc.lpszMenuName = NiApplication::ms_uiMenuId ? MAKEINTRESOURCEA(NiApplication::ms_uiMenuId) : nullptr;
    wc.lpszClassName = kAppWindowClass;
    RegisterClassA(&wc);
}

int WinMain(HINSTANCE instance, HINSTANCE, const char* commandLine, int showCommand)
{
    const uint32_t initial = NiRefObject::GetTotalObjectCount();
    RunModuleStartups();

    // The command-line file, when there is one, replaces the process's
    // command line entirely.
    if (std::optional<std::string> text = ReadCommandLineFile("./cmdline.txt"))
        CreateCommandLine(text->c_str());
    else
        CreateCommandLine(commandLine);

    NiApplication* app = CreateApplicationObject();
    if (!app) {
        if (ShowMessageHook)
            ShowMessageHook("Unable to create application", kAppWindowClass, nullptr);
        DestroyCommandLine();
        RunModuleShutdowns();
        return kStartFailedExitCode;
    }

    NiApplication::ms_hInstance = instance;
    if (!app->ConfigureDisplay()) {
        OutputDebugStringA("Application terminated by user.\n");
        delete app;
        RunModuleShutdowns();
        return 0;
    }

    RegisterAppWindowClass(instance);

    if (AppWindow* window = NiApplication::ms_pkAppWindow) {
        window->SetRenderSize(app->m_iScreenWidth, app->m_iScreenHeight);
        window->CreateAndShow(showCommand, nullptr);
    }

    // A start that failed (no renderer for the settings, say) has shown its
    // message; the process still says it failed.
    int exitCode = kStartFailedExitCode;
    if (app->Initialize())
        exitCode = app->MainLoop();
    app->Shutdown();
    delete app;

    RunModuleShutdowns();

    const uint32_t final = NiRefObject::GetTotalObjectCount();
    std::string report = FormatLeakReport(initial, final);
    char tail[64];
    if (final > initial)
        std::snprintf(tail, sizeof(tail), "Application is leaking %u objects\n\n", final - initial);
    else
        std::snprintf(tail, sizeof(tail), "Application has no object leaks.\n\n");
    report += tail;
    OutputDebugStringA(report.c_str());
    return exitCode;
}
