// Frames per second of the application's main loop: MessagePump passes on
// the default screen (scripted mouse input, the frame-rate digits shown)
// drawn by the GL device off screen at 800 x 600, against the same renderer
// calls in a plain loop, in the same run. Ratio = pump speed / plain speed.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

#include "AppFrameRate.h"
#include "AppWindow.h"
#include "NiApplication.h"
#include "NiModules.h"
#include "RatioReporter.h"
#include "WinMain.h"
#include "platform/d3d9/D3D9Select.h"
#include "platform/dinput8/DInput8.h"
#include "platform/dinput8/DInput8Headless.h"
#include "platform/win32/WindowSystem.h"

namespace {

// The base application with the default screen; every pass is a frame.
class BenchApp : public NiApplication {
public:
    BenchApp() : NiApplication("VLTR", 800, 600, 0, 0, 2, 0)
    {
        m_fMinFrameTime = 0.0f;
        m_bFullscreen = false;
    }
};

std::unique_ptr<platform::dinput8::ScopedHeadlessInput> g_input;
std::unique_ptr<BenchApp> g_app;

bool SetUp()
{
    platform::win32::RequestHeadless();
    platform::d3d9::SelectBackend(platform::d3d9::Backend::OpenGL);
    g_input = std::make_unique<platform::dinput8::ScopedHeadlessInput>();
    RunModuleStartups();
    static int module = 0;
    NiApplication::ms_hInstance = &module;
    RegisterAppWindowClass(NiApplication::ms_hInstance);
    g_app = std::make_unique<BenchApp>();
    NiApplication::ms_pkAppWindow->SetRenderSize(800, 600);
    NiApplication::ms_pkAppWindow->CreateAndShow(SW_SHOWNORMAL, nullptr);
    if (!g_app->Initialize() || !NiApplication::ms_bActive)
        return false;
    g_app->m_pkFrameRate->SetVisible(true);
    return NiApplication::ms_spRenderer->GetScreenWidth() == 800 && NiApplication::ms_spRenderer->GetScreenHeight() == 600;
}

void TearDown()
{
    if (g_app)
        g_app->Shutdown();
    g_app.reset();
    RunModuleShutdowns();
    g_input.reset();
    platform::win32::ShutdownWindowSystem();
}

// The mouse moves one step each frame.
void MoveMouse()
{
    auto& devices = g_input->Devices();
    if (devices.size() > 1)
        devices[1]->Push(DIMOFS_X, 1);
}

void BM_MessagePump(benchmark::State& state)
{
    int32_t code = 0;
    for (auto _ : state) {
        MoveMouse();
        if (!g_app->MessagePump(code)) {
            state.SkipWithError("the main loop ended");
            break;
        }
    }
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

// What a pass draws, called straight: input, both cameras, the digits,
// the present.
void BM_PlainFrame(benchmark::State& state)
{
    NiCamera* camera = NiApplication::ms_spCamera;
    NiScreenSpaceCamera* screen = NiApplication::ms_spScreenSpaceCamera;
    NiInputSystem* input = NiApplication::ms_spInputSystem;
    AppFrameRate* rate = g_app->m_pkFrameRate;
    for (auto _ : state) {
        MoveMouse();
        input->UpdateAllDevices();
        camera->ClearViewport(NI_CLEAR_COLOR | NI_CLEAR_DEPTH);
        camera->RenderScene();
        screen->ClearViewport(NI_CLEAR_DEPTH);
        screen->RenderScene();
        rate->Draw();
        camera->DisplayFrame();
    }
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

}  // namespace

BENCHMARK(BM_MessagePump)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_PlainFrame)->Unit(benchmark::kMicrosecond)->UseRealTime();

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (!SetUp()) {
        std::fprintf(stderr, "bench_frame: the application could not start on the GL device\n");
        TearDown();
        return 1;
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    PrintRatio(reporter, "BM_MessagePump/real_time", "BM_PlainFrame/real_time", "pump frames / plain frames (target 0.8x)");
    TearDown();
    benchmark::Shutdown();
    return 0;
}
