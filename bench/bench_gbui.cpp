// Frames of a 300-control screen (buttons, statics with text, panels, check
// boxes, edit boxes over 20 styles, 5 textures and the shipped font) read
// from a .uil and drawn through the renderer on the OpenGL back end off
// screen at 1024 x 768; each frame routes 10 pointer moves and a click
// through the toolkit's input host. Against it, in the same run, a plain
// loop draws the same screen geometry objects, gathered once into a flat
// list, with the same renderer calls, and hit-tests the same rectangles in
// a flat array. Also printed: the layout's cold and warm load times.
// Run it with LP_NUM_THREADS=0 for the rasteriser's single-thread figures.
#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "EngineFiles.h"
#include "NiDX9Renderer.h"
#include "NiGeometry.h"
#include "NiInputSystem.h"
#include "NiNode.h"
#include "NiScreenSpaceCamera.h"
#include "RatioReporter.h"
#include "SceneRender.h"
#include "SimpleEditBoxStyle.h"
#include "gbuiButton.h"
#include "gbuiCheckbox.h"
#include "gbuiFiles.h"
#include "gbuiGUIPartition.h"
#include "gbuiInputHost.h"
#include "gbuiLib.h"
#include "gbuiPanel.h"
#include "gbuiScreenMetrics.h"
#include "gbuiSimpleEditBox.h"
#include "gbuiStatic.h"
#include "gbuiStyles.h"
#include "platform/dinput8/DInput8Headless.h"
#include "platform/win32/Window.h"
#include "platform/win32/WindowSystem.h"

namespace {

namespace fs = std::filesystem;

constexpr uint32_t kWidth = 1024, kHeight = 768;
// Cells are 50 wide and start at x 12, y 10, so the last column ends at 12 + 950 + 44 = 1006 and
// the last row at 10 + 700 + 40 = 750, both inside 1024 x 768. Raising a count or the cell size
// can push controls off the screen.
constexpr int kColumns = 20, kRows = 15;  // 300 controls
constexpr float kCell = 50.0f;
constexpr int kTextures = 5;
// The point arrays hold one more entry than this: the last one is where the click lands.
constexpr int kMovesPerFrame = 10;

// An uncompressed 32-bit image, rows top first, every pixel one colour.
void WriteTga(const fs::path& path, uint16_t size, uint8_t r, uint8_t g, uint8_t b)
{
    // The size goes in twice, low byte first, as the image is square.
    std::vector<uint8_t> out = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, uint8_t(size), uint8_t(size >> 8),
                                uint8_t(size), uint8_t(size >> 8), 32, 0x28};
    for (uint32_t i = 0; i < uint32_t(size) * size; ++i) {
        // The first two columns and the first two rows come out white and the rest takes the given
        // colour: at size 32, pixel 33 (column 1, row 1) is white and pixel 66 (column 2, row 2)
        // is not.
        const bool edge = (i % size) < 2 || (i / size) < 2;
        // Bytes go out blue, green, red, alpha, so the r and b arguments swap places here.
        out.insert(out.end(), {edge ? uint8_t(255) : b, edge ? uint8_t(255) : g, edge ? uint8_t(255) : r, 255});
    }
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before a style loads it.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(out.data()), std::streamsize(out.size()));
}

// The screen made in code and saved: 1 string style, 5 glyph styles (one
// per texture), 4 rectangle styles, 8 control styles and 2 edit styles.
bool SaveScreen(const fs::path& file)
{
    gbuiGUIPartition made;
    // One string style is shared by the control styles from the third on.
    auto* text = new StringStyle;
    text->SetFont("DejaVuSans.cel");
    text->m_textOffsetX = 4.0f;
    text->m_textOffsetY = 10.0f;
    made.AddStringStyle(text);
    std::vector<GlyphStyle*> glyphs;
    for (int t = 0; t < kTextures; ++t) {
        auto* g = new GlyphStyle;
        g->m_id = t + 1;
        // Start has written these images before it calls SaveScreen; ids run from 1 while the file
        // names run from 0.
        g->m_texture.Load("tex" + std::to_string(t) + ".tga", nullptr);
        g->m_glyphTextureWidth = 32;
        g->m_glyphTextureHeight = 32;
        made.AddGlyphStyle(g);
        glyphs.push_back(g);
    }
    std::vector<RectangleStyle*> rects;
    for (int k = 0; k < 4; ++k) {
        auto* r = new RectangleStyle;
        r->m_id = k + 1;
        // Red grows with the rectangle style and blue falls over four states and then repeats:
        // style 3 in state 5 gets red 0.65 and blue 0.5.
        for (int s = 0; s < kStyleStates; ++s)
            r->m_rectColorByState[s] = NiColorA(0.2f + 0.15f * float(k), 0.3f, 0.6f - 0.1f * float(s % 4), 1.0f);
        made.AddRectangleStyle(r);
        rects.push_back(r);
    }
    std::vector<BasicControlStyle*> styles;
    // Control styles mix the parts above: rectangles repeat after four, the even ones get a glyph
    // (styles 0, 2, 4, 6 take glyphs 0, 2, 4, 1), and text starts at style 2. Styles 0 and 1 stay
    // without text and are the ones the panels use.
    for (int k = 0; k < 8; ++k) {
        auto* b = new BasicControlStyle;
        b->m_id = k + 1;
        b->m_rectangleStyle = rects[size_t(k % 4)];
        if (k % 2 == 0)
            b->m_backgroundGlyphStyle = glyphs[size_t(k % kTextures)];
        if (k >= 2)
            b->m_stringStyle = text;
        made.AddBasicControlStyle(b);
        styles.push_back(b);
    }
    SimpleEditBoxStyle* edits[2];
    for (int k = 0; k < 2; ++k) {
        edits[k] = new SimpleEditBoxStyle;
        edits[k]->m_id = k + 1;
        // Edit boxes sit on the last two control styles, 6 and 7, which both have the string
        // style.
        edits[k]->m_basicControlStyle = styles[size_t(6 + k)];
        made.AddSimpleEditBoxStyle(edits[k]);
    }
    for (int i = 0; i < kColumns * kRows; ++i) {
        // Controls fill the grid row by row: i = 47 is column 7 of row 2, at x = 362, y = 110.
        const float x = 12.0f + kCell * float(i % kColumns), y = 10.0f + kCell * float(i / kColumns);
        const float w = 44.0f, h = 40.0f;
        // Skips the two styles without text, so i walks styles 2 to 7.
        BasicControlStyle* style = styles[size_t(2 + i % 6)];
        gbuiBasicControl* c = nullptr;
        // Five kinds in turn give 60 controls of each. Ids are i + 1, so no control has id 0,
        // which matters to FlatFrame as it adds ids up.
        switch (i % 5) {
        case 0: c = new gbuiPanel(i + 1, styles[size_t(i % 2)], x, y, w, h, nullptr, nullptr); break;
        case 1: c = new gbuiButton(i + 1, style, x, y, w, h, "OK", nullptr); break;
        case 2: c = new gbuiStatic(i + 1, style, x, y, w, h, "Text"); break;
        case 3: c = new gbuiCheckbox(i + 1, style, x, y, w, h, nullptr, nullptr); break;
        default: c = new gbuiSimpleEditBox(i + 1, edits[i % 2], x, y, w, h, "edit", nullptr); break;
        }
        // Event numbers start at 1 and stop before GBUI_EVENT_BITS, so the controls differ in kind
        // and style but not in the events enabled here.
        for (int32_t e = 1; e < int32_t(GBUI_EVENT_BITS); ++e)
            c->EnableEvent(e);
        made.AddControl(c);
    }
    return made.Save(file.string().c_str());
}

// Times one load by the steady clock. Whether the controls arrived is not judged here: Start
// counts them afterwards.
double MillisecondsOfLoad(gbuiGUIPartition& layout)
{
    const auto start = std::chrono::steady_clock::now();
    layout.Load("screen.uil", nullptr, true);
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Leaves every message to the system's default handling; the window exists to carry the posted
// mouse messages and to give the input system a handle.
LRESULT BenchWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

// The pointer's path of frame f: ten points across the grid and a click.
void FramePoints(int64_t f, int32_t (&xs)[kMovesPerFrame + 1], int32_t (&ys)[kMovesPerFrame + 1])
{
    // The loop includes kMovesPerFrame itself, as that entry is the click's point.
    for (int k = 0; k <= kMovesPerFrame; ++k) {
        // Steps run on from frame to frame, 11 to a frame, so the same f gives the same points to
        // both benchmarks. Frame 2, point 3 is step 25: x = 8 + 2425 % 1008 = 417 and y = 8 + 1525
        // % 752 = 29. Points stay at least 8 from each border.
        const int64_t step = f * (kMovesPerFrame + 1) + k;
        xs[k] = int32_t(8 + (step * 97) % (kWidth - 16));
        ys[k] = int32_t(8 + (step * 61) % (kHeight - 16));
    }
}

// A control's hit area in screen coordinates; FlatFrame counts a point on an edge as inside.
struct Rect {
    float left, top, right, bottom;
    int32_t id;
};

// Holds the one screen that both benchmarks draw. Start builds and loads it and must return true
// before Frame or FlatFrame is called; both then use the same renderer, camera and geometry
// objects, so their times differ by the toolkit's work. The destructor takes it all apart in a
// fixed order and also copes with a Start that stopped halfway.
class UiBench {
public:
    bool Start(std::string& error)
    {
        // The process id keeps runs at the same time out of each other's folder, and a folder left
        // under the same name is emptied first.
        m_root = fs::temp_directory_path() / ("vltr-bench-gbui-" + std::to_string(::getpid()));
        fs::remove_all(m_root);
        fs::create_directories(m_root);
        const fs::path fonts = fs::path(VLTR_SOURCE_DIR) / "data" / "Fonts";
        for (const char* file : {"DejaVuSans.cel", "DejaVuSans_Image_0.tga"})
            fs::copy_file(fonts / file, m_root / file);
        // Each texture gets its own colour: t = 4 gives red 160, green 120, blue 80. Both sums
        // stay within a byte for five textures.
        for (int t = 0; t < kTextures; ++t)
            WriteTga(m_root / ("tex" + std::to_string(t) + ".tga"), 32, uint8_t(40 * t), 120, uint8_t(200 - 30 * t));
        // Comes before SaveScreen and the timed loads, which name their files without a folder.
        SetEngineDataRoot(m_root);
        SetGbuiRootFolder(".", nullptr);
        // The headless window and input systems must be in place before the window class is
        // registered and the window made below.
        m_windows = std::make_unique<platform::win32::ScopedHeadlessWindows>();
        m_devices = std::make_unique<platform::dinput8::ScopedHeadlessInput>();
        WNDCLASSA wc{};
        wc.lpfnWndProc = BenchWindowProc;
        wc.lpszClassName = "BenchLayout";
        RegisterClassA(&wc);
        m_window = CreateWindowExA(0, "BenchLayout", "Layout", WS_CAPTION, 0, 0, int(kWidth), int(kHeight), nullptr,
                                   nullptr, nullptr, nullptr);
        if (!m_offscreen.Start(kWidth, kHeight, error))
            return false;
        gbuiScreenMetrics::Get()->SetHeight(float(kHeight));
        gbuiScreenMetrics::Get()->SetWidth(float(kWidth));
        // Saving first and loading back means the screen drawn is the one read from the file, not
        // the objects made in code.
        if (!SaveScreen(m_root / "screen.uil")) {
            error = "the screen could not be saved";
            return false;
        }
        // Cold: no font or texture loaded yet.
        gbuiLib::Destroy();
        gbuiScreenMetrics::Get()->SetHeight(float(kHeight));
        gbuiScreenMetrics::Get()->SetWidth(float(kWidth));
        m_spCamera = new NiScreenSpaceCamera;
        m_spCamera->SetRenderer(m_offscreen.GetRenderer());
        m_spCamera->FitToScreen();
        // The library was destroyed above, so the new one is given its camera here, before the
        // first load.
        gbuiLib::Get()->SetScreenSpaceCamera(m_spCamera);
        m_layout = std::make_unique<gbuiGUIPartition>();
        // The cold load fills the layout that stays and is drawn; the warm loads below go into
        // layouts thrown away after each pass.
        m_coldMs = MillisecondsOfLoad(*m_layout);
        // Warm: fonts and textures cached; the best of five loads.
        m_warmMs = 0.0;
        for (int k = 0; k < 5; ++k) {
            gbuiGUIPartition again;
            const double ms = MillisecondsOfLoad(again);
            // The first pass sets the value outright, as a minimum against the starting 0.0 would
            // stay 0: loads of 3.0, 2.5 and 2.7 ms give 2.5.
            m_warmMs = k == 0 ? ms : std::min(m_warmMs, ms);
        }
        if (m_layout->m_controls.GetCount() != uint32_t(kColumns * kRows)) {
            error = "the screen did not load";
            return false;
        }
        for (const gbuiListBase::Node* n = m_layout->m_controls.GetHead(); n; n = n->next) {
            auto* control = static_cast<gbuiBasicControl*>(n->element);
            // Controls inside another control are not shown by themselves here.
            if (!control->GetParent())
                control->Show(true);
        }
        int instance = 0;
        NiDI8InputSystem::DI8CreateParams params;
        params.m_uiKeyboardMode = 0x90000000;
        params.m_uiMouseMode = 0x90000000;
        params.m_uiGamePadMode = 2;
        params.m_iAxisRangeLow = -100;
        params.m_iAxisRangeHigh = 100;
        params.m_hInstance = &instance;
        params.m_hWnd = m_window;
        m_spInput = NiDI8InputSystem::Create(&params);
        // The host is built from the window and the input system, so both have to exist by now;
        // the destructor drops them the other way round.
        m_host = std::make_unique<gbuiInputHost>(m_window, m_spInput);
        m_spScene = m_spCamera->GetScene();
        // The scene is brought up to date once before Gather reads it, since FlatFrame never
        // updates it again.
        m_spScene->UpdateAtTime(0.0f, false);
        m_spScene->RefreshPropertyState();
        m_spCamera->SetScene(m_spScene);
        m_offscreen.GetRenderer()->SetBackgroundColor(0.0f, 0.0f, 0.0f);
        // Runs last: it skips culled objects and reads screen positions, so the controls must be
        // shown and the scene updated by then. The lists are not refreshed afterwards.
        Gather();
        return true;
    }

    // Routes the frame's input through the host and draws the UI scene.
    void Frame(int64_t f)
    {
        int32_t xs[kMovesPerFrame + 1], ys[kMovesPerFrame + 1];
        FramePoints(f, xs, ys);
        // Messages are only queued here; RunFrame below takes the frame's input through the host,
        // so all of them are posted before it.
        for (int k = 0; k < kMovesPerFrame; ++k)
            PostMessageA(m_window, WM_MOUSEMOVE, 0, MAKELPARAM(xs[k], ys[k]));
        const LPARAM click = MAKELPARAM(xs[kMovesPerFrame], ys[kMovesPerFrame]);
        PostMessageA(m_window, WM_LBUTTONDOWN, MK_LBUTTON, click);
        PostMessageA(m_window, WM_LBUTTONUP, 0, click);
        m_host->RunFrame();
        NiDX9Renderer* renderer = m_offscreen.GetRenderer();
        m_spScene->UpdateAtTime(0.0f, false);
        renderer->ClearBuffer(nullptr, NI_CLEAR_COLOR | NI_CLEAR_DEPTH | NI_CLEAR_STENCIL);
        m_spCamera->RenderScene();
        renderer->DisplayFrame();
        // Waits until the drawing is done, so its cost falls in this frame's time. FlatFrame ends
        // the same way.
        glFinish();
    }

    // The same geometry objects and rectangles, flat: the hit tests and the
    // renderer's calls without the toolkit.
    int32_t FlatFrame(int64_t f)
    {
        int32_t xs[kMovesPerFrame + 1], ys[kMovesPerFrame + 1];
        FramePoints(f, xs, ys);
        int32_t hits = 0;
        for (int k = 0; k <= kMovesPerFrame; ++k) {
            const float x = float(xs[k]), y = float(ys[k]);
            // Walks from the last control to the first and stops at the first hit, so where areas
            // overlap the later control wins. A hit on control 9 adds 9 to the sum.
            for (auto r = m_rects.rbegin(); r != m_rects.rend(); ++r) {
                if (x >= r->left && x <= r->right && y >= r->top && y <= r->bottom) {
                    hits += r->id;
                    break;
                }
            }
        }
        NiDX9Renderer* renderer = m_offscreen.GetRenderer();
        renderer->ClearBuffer(nullptr, NI_CLEAR_COLOR | NI_CLEAR_DEPTH | NI_CLEAR_STENCIL);
        // RenderScene is not called here, so the camera's position, axes, frustum and viewport are
        // handed to the renderer directly.
        renderer->SetCameraData(m_spCamera->GetWorldTranslate(), m_spCamera->GetWorldDirection(),
                                m_spCamera->GetWorldUpVector(), m_spCamera->GetWorldRightVector(),
                                m_spCamera->GetViewFrustum(), m_spCamera->GetViewPort());
        renderer->BeginFrame();
        for (NiGeometry* g : m_geometry)
            g->RenderImmediate(renderer);
        renderer->EndFrame();
        renderer->DisplayFrame();
        glFinish();
        // The sum is returned so that the caller can keep the compiler from dropping the hit
        // tests.
        return hits;
    }

    double ColdMs() const { return m_coldMs; }
    double WarmMs() const { return m_warmMs; }
    size_t GeometryCount() const { return m_geometry.size(); }

    // Order matters. The host goes before the input system it was built with, the raw geometry
    // pointers before the layout and scene they point into, and the scene is released while the
    // renderer still lives. The camera lets go of renderer and scene before it is dropped itself.
    // Null checks cover a Start that failed early.
    ~UiBench()
    {
        m_host.reset();
        m_spInput = nullptr;
        m_geometry.clear();
        m_layout.reset();
        if (m_spScene)
            m_offscreen.ReleaseScene(m_spScene);
        m_spScene = nullptr;
        gbuiLib::Destroy();
        if (m_spCamera) {
            m_spCamera->SetRenderer(nullptr);
            m_spCamera->SetScene(nullptr);
        }
        m_spCamera = nullptr;
        gbuiScreenMetrics::Destroy();
        std::error_code ec;
        // The error code form does not throw, so a folder that cannot be removed does not end the
        // program from a destructor.
        fs::remove_all(m_root, ec);
    }

private:
    // Flattens the scene with a stack instead of recursion, then records each control's hit area
    // in list order.
    void Gather()
    {
        std::vector<NiAVObject*> stack = {m_spScene};
        while (!stack.empty()) {
            NiAVObject* object = stack.back();
            stack.pop_back();
            // A culled node is dropped with everything below it, as its children are never pushed.
            if (!object || object->GetAppCulled())
                continue;
            if (auto* node = static_cast<NiNode*>(NiObject::CastIfKindOf(&NiNode::ms_RTTI, object))) {
                // Children in drawing order.
                for (uint32_t i = node->GetArrayCount(); i > 0; --i)
                    stack.push_back(node->GetAt(i - 1));
            } else if (auto* g = static_cast<NiGeometry*>(NiObject::CastIfKindOf(&NiGeometry::ms_RTTI, object))) {
                m_geometry.push_back(g);
            }
        }
        for (const gbuiListBase::Node* n = m_layout->m_controls.GetHead(); n; n = n->next) {
            const auto* control = static_cast<const gbuiBasicControl*>(n->element);
            float px = 0.0f, py = 0.0f, pz = 0.0f;
            control->GetScreenPosition(px, py, pz);
            // Hotspots are relative to the control: at px = 62 a hotspot from 0 to 44 becomes 62
            // to 106.
            m_rects.push_back({px + control->m_hotspot.left, py + control->m_hotspot.top, px + control->m_hotspot.right,
                               py + control->m_hotspot.bottom, control->GetId()});
        }
    }

    fs::path m_root;
    std::unique_ptr<platform::win32::ScopedHeadlessWindows> m_windows;
    std::unique_ptr<platform::dinput8::ScopedHeadlessInput> m_devices;
    HWND m_window = nullptr;
    OffscreenSceneRenderer m_offscreen;
    NiPointer<NiScreenSpaceCamera> m_spCamera;
    NiPointer<NiAVObject> m_spScene;
    std::unique_ptr<gbuiGUIPartition> m_layout;
    NiPointer<NiDI8InputSystem> m_spInput;
    std::unique_ptr<gbuiInputHost> m_host;
    // Plain pointers that keep nothing alive; they hold while the layout and the scene do.
    std::vector<NiGeometry*> m_geometry;
    std::vector<Rect> m_rects;
    double m_coldMs = 0.0;
    double m_warmMs = 0.0;
};

// Benchmark functions receive just their state, so they reach the screen through this. It does not
// own it: main sets it before the run and clears it before the screen is destroyed.
UiBench* g_bench = nullptr;

void BM_ToolkitFrame(benchmark::State& state)
{
    // Starts from 0 on each call, so both benchmarks follow the same pointer path.
    int64_t f = 0;
    for (auto _ : state)
        g_bench->Frame(f++);
    // A rate counter is divided by the elapsed time: 300 frames in 2 seconds show as 150.
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ToolkitFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FlatFrame(benchmark::State& state)
{
    int64_t f = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(g_bench->FlatFrame(f++));
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FlatFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    auto bench = std::make_unique<UiBench>();
    std::string error;
    if (!bench->Start(error)) {
        std::fprintf(stderr, "bench_gbui: %s\n", error.c_str());
        return 1;
    }
    // Set after Start has succeeded, as the benchmarks use the pointer unchecked.
    g_bench = bench.get();
    std::printf("layout load: cold %.2f ms, warm %.2f ms (best of 5); %zu screen geometry objects\n", bench->ColdMs(),
                bench->WarmMs(), bench->GeometryCount());
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The flat loop's time over the toolkit's: the toolkit's share of the
    // plain loop's speed.
    PrintRatio(reporter, "BM_ToolkitFrame/real_time", "BM_FlatFrame/real_time", "toolkit frame against the flat loop");
    g_bench = nullptr;
    bench.reset();
    benchmark::Shutdown();
    return 0;
}
