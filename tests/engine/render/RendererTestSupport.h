// A Direct3D 9 renderer made on the recording device for a test: the engine's
// main module, the adapter-format list, creation parameters the application
// would pass, and checks that no device object and no engine object is left
// once the renderer is gone.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "ImageConverter.h"
#include "NiDX9Renderer.h"
#include "NiDX9ShaderModule.h"
#include "NiFrustum.h"
#include "NiModules.h"
#include "NiPointer.h"
#include "NiRefObject.h"
#include "NiRenderProperties.h"
#include "StateCacheTestSupport.h"
#include "platform/d3d9/D3D9Recording.h"
#include "platform/d3d9/D3D9Select.h"
#include "platform/win32/Window.h"
#include "platform/win32/WindowSystem.h"

namespace fakes {

// Windowed on the child window: what the application passes.
inline NiDX9Renderer::CreateParams WindowedParams()
{
    NiDX9Renderer::CreateParams p;
    p.flags = NiDX9Renderer::CREATE_STENCIL;
    p.swapKind = NiDX9Renderer::SWAP_FLIP;
    p.backBufferCount = 1;
    return p;
}

inline NiDX9Renderer::CreateParams FullScreenParams(uint32_t width, uint32_t height)
{
    NiDX9Renderer::CreateParams p;
    p.width = width;
    p.height = height;
    p.flags = NiDX9Renderer::CREATE_FULLSCREEN | NiDX9Renderer::CREATE_STENCIL;
    p.backBufferCount = 1;
    return p;
}

class RendererTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_objects = NiRefObject::GetTotalObjectCount();
        // The application's converter: textures are read and converted through it.
        m_spPreviousConverter = ImageFileConverter::GetInstance();
        ImageFileConverter::SetInstance(new ImageConverter);
        NiDX9Renderer::AddDefaultAdapterFormats();
        NiDX9Renderer::ClearLastError();
    }

    void Install(platform::d3d9::RecordingConfig config = {})
    {
        m_renderer = nullptr;
        m_rec.reset();
        m_rec = std::make_unique<platform::d3d9::ScopedRecordingD3D9>(std::move(config));
    }

    // Installs the recording back end first when none is. The previous
    // renderer goes first: there is one renderer at a time.
    NiDX9Renderer* Make(const NiDX9Renderer::CreateParams& params)
    {
        if (!m_rec)
            Install();
        m_renderer = nullptr;
        m_renderer = NiDX9Renderer::Create(params);
        return m_renderer;
    }

    void TearDown() override
    {
        m_renderer = nullptr;
        NiDX9Renderer::UnloadD3D9();
        EXPECT_EQ(platform::d3d9::LiveObjectCount(), 0u);
        ImageFileConverter::SetInstance(m_spPreviousConverter);
        m_spPreviousConverter = nullptr;
        ReleaseErrorTextures();
        EXPECT_EQ(NiRenderer::GetRenderer(), nullptr);
        EXPECT_EQ(NiRefObject::GetTotalObjectCount(), m_objects);
    }

    platform::d3d9::CallLog& Log() { return m_rec->Log(); }
    std::string LastError() const { return NiDX9Renderer::GetLastErrorString(); }

    platform::d3d9::ScopedBackend m_backend{platform::d3d9::Backend::Recording};
    ScopedMainModule m_module;
    std::unique_ptr<platform::d3d9::ScopedRecordingD3D9> m_rec;
    uint32_t m_objects = 0;
    NiPointer<ImageFileConverter> m_spPreviousConverter;
    NiPointer<NiDX9Renderer> m_renderer;
};

// The same on the OpenGL back end off screen through EGL, with no display:
// a headless main window (and an optional child render window) that the
// device draws for.
class GLRendererTest : public RendererTest {
protected:
    void SetUp() override
    {
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        RendererTest::SetUp();
        WNDCLASSA wc{};
        wc.lpfnWndProc = DefWindowProcA;
        wc.lpszClassName = "GLRendererTest";
        RegisterClassA(&wc);
    }
    void TearDown() override
    {
        m_renderer = nullptr;
        if (m_hMain)
            DestroyWindow(m_hMain);
        RendererTest::TearDown();
    }

    HWND OpenWindow(int width, int height, DWORD style = WS_OVERLAPPEDWINDOW)
    {
        m_hMain = CreateWindowExA(0, "GLRendererTest", "main", style, 0, 0, width, height, nullptr, nullptr, nullptr,
                                  nullptr);
        return m_hMain;
    }
    // A render window inside the main one.
    HWND OpenChild(int width, int height)
    {
        m_hChild = CreateWindowExA(0, "GLRendererTest", nullptr, WS_CHILD | WS_VISIBLE, 0, 0, width, height, m_hMain,
                                   nullptr, nullptr, nullptr);
        return m_hChild;
    }
    // Windowed on the child window when there is one, else on the main one.
    NiDX9Renderer* MakeGL()
    {
        NiDX9Renderer::CreateParams p = WindowedParams();
        p.deviceWindow = m_hChild ? m_hChild : m_hMain;
        p.focusWindow = m_hMain;
        m_renderer = NiDX9Renderer::Create(p);
        return m_renderer;
    }

    platform::win32::ScopedHeadlessWindows m_windows;
    HWND m_hMain = nullptr;
    HWND m_hChild = nullptr;
};

// A renderer at 640 x 480 whose camera sits at (0, 0, -20) looking down z,
// right x, up y; the log starts empty after it.
class CameraRendererTest : public RendererTest {
protected:
    void SetUp() override
    {
        RendererTest::SetUp();
        ASSERT_NE(Make(FullScreenParams(640, 480)), nullptr) << LastError();
        m_renderer->SetCameraData(NiPoint3(0, 0, -20), NiPoint3(0, 0, 1), NiPoint3(0, 1, 0), NiPoint3(1, 0, 0),
                                  NiFrustum(-0.5f, 0.5f, 0.5f, -0.5f, 1.0f, 100.0f, false),
                                  ViewportRect(0.0f, 1.0f, 1.0f, 0.0f));
        Log().Clear();
    }
};

// A renderer that draws: the shader system bound to it and current property
// and effect states, on the recording device at 640 x 480.
class DrawingRendererTest : public RendererTest {
protected:
    void SetUp() override
    {
        RendererTest::SetUp();
        NiDX9ModuleStartup();
    }
    void Start(platform::d3d9::RecordingConfig config = {})
    {
        Install(std::move(config));
        ASSERT_NE(Make(FullScreenParams(640, 480)), nullptr) << LastError();
        NiD3DShaderSetRenderer(m_renderer, m_renderer->GetD3DDevice(), m_renderer->GetRenderState());
        m_properties = new RenderPropertySet;
        m_effects = new DynamicEffectState;
        m_renderer->SetCurrentStates(m_properties, m_effects);
    }
    void TearDown() override
    {
        if (m_renderer)
            m_renderer->SetCurrentStates(nullptr, nullptr);
        m_properties = nullptr;
        m_effects = nullptr;
        NiD3DShaderClearRenderer();
        m_renderer = nullptr;
        NiDX9ModuleShutdown();
        RendererTest::TearDown();
    }

    NiPointer<RenderPropertySet> m_properties;
    NiPointer<DynamicEffectState> m_effects;
};

}  // namespace fakes
