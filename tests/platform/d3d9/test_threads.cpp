// Textures created and locked on a loading thread while the drawing thread,
// which owns the GL context, draws with them (run under ThreadSanitizer).
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <thread>

#include "FakeD3D9.h"
#include "platform/d3d9/D3D9Recording.h"
#include "platform/d3d9/D3D9Select.h"

using namespace platform::d3d9;

namespace {

// One loader thread makes, fills and publishes 40 textures through latest, while the calling
// thread, which made the device, draws until the loader has finished and at least five frames have
// gone. The device lives in an inner block, so its objects are gone before the live count is read
// at the end.
void LoadWhileDrawing(Backend backend)
{
    ScopedBackend chosen(backend);
    ScopedRecordingD3D9 rec;
    {
        fakes::Device dev(32, 32);
        ASSERT_NE(dev.device, nullptr);
        std::mutex mutex;
        IDirect3DTexture9* latest = nullptr;  // handed from the loader to the drawer
        // Atomic because the drawing loop reads it without taking the mutex.
        std::atomic<bool> done{false};

        std::thread loader([&] {
            for (int i = 0; i < 40; ++i) {
                IDirect3DTexture9* tex = nullptr;
                if (FAILED(dev->CreateTexture(8, 8, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &tex, nullptr)))
                    continue;
                for (DWORD level = 0; level < tex->GetLevelCount(); ++level) {
                    D3DLOCKED_RECT lr{};
                    if (SUCCEEDED(tex->LockRect(level, &lr, nullptr, 0))) {
                        // Pitch times rows covers the whole level, padding included. Asking for 0
                        // levels gives the full chain, so an 8 x 8 texture has rows of 8, 4, 2 and
                        // 1 for levels 0 to 3.
                        std::memset(lr.pBits, i * 5, size_t(lr.Pitch) * (8u >> level));
                        tex->UnlockRect(level);
                    }
                }
                // Releasing the old texture and storing the new one happen under one lock, so the
                // drawer cannot pick up a pointer whose reference is just being dropped. The
                // loader's own reference passes to latest.
                std::lock_guard<std::mutex> lock(mutex);
                if (latest)
                    latest->Release();
                latest = tex;
            }
            done = true;
        });

        const fakes::LitVertex quad[4] = {
            {-1, 1, 0.5f, 0, 0, -1, 0, 0}, {1, 1, 0.5f, 0, 0, -1, 1, 0}, {-1, -1, 0.5f, 0, 0, -1, 0, 1}, {1, -1, 0.5f, 0, 0, -1, 1, 1},
        };
        dev->SetRenderState(D3DRS_LIGHTING, FALSE);
        dev->SetFVF(fakes::kLitFvf);
        int frames = 0;
        // The minimum of five frames matters when the loader ends before the first draw.
        while (!done || frames < 5) {
            {
                std::lock_guard<std::mutex> lock(mutex);
                // Binding under the lock lets the device take its own reference first; the loader
                // may then release the texture while it is still being drawn. Early frames may
                // bind null.
                dev->SetTexture(0, latest);
            }
            dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
            dev->BeginScene();
            EXPECT_EQ(dev->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(fakes::LitVertex)), D3D_OK);
            dev->EndScene();
            dev->Present(nullptr, nullptr, nullptr, nullptr);
            ++frames;
        }
        loader.join();
        // With the loader joined, latest needs no lock. Unbinding drops the device's reference and
        // the Release below drops the last holder's.
        dev->SetTexture(0, nullptr);
        if (latest)
            latest->Release();
    }
    EXPECT_EQ(rec.Log().Count("error: "), 0u);
    EXPECT_EQ(LiveObjectCount(), 0u);
}

}  // namespace

TEST(D3D9Threads, TexturesMadeOnTheLoadingThreadWhileTheRecordingDeviceDraws)
{
    LoadWhileDrawing(Backend::Recording);
}

TEST(D3D9Threads, TexturesMadeOnTheLoadingThreadWhileOpenGLDraws)
{
    // This changes the environment of the whole process, so it also holds for tests run later.
    unsetenv("DISPLAY");
    LoadWhileDrawing(Backend::OpenGL);
}

// Two devices on one thread each draw with their own context current, and a
// device used from a thread that does not own its context refuses and logs.
TEST(D3D9Threads, OpenGLContextsStayWithTheirDevicesAndThreads)
{
    unsetenv("DISPLAY");
    ScopedBackend chosen(Backend::OpenGL);
    ScopedRecordingD3D9 rec;
    fakes::Device first(16, 16);
    ASSERT_NE(first.device, nullptr);
    {
        fakes::Device second(16, 16);  // made and dropped in between
        ASSERT_NE(second.device, nullptr);
        second->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF00FF00, 1.0f, 0);
    }
    IDirect3D9* another = Direct3DCreate9(D3D_SDK_VERSION);  // as the enumeration does
    another->Release();
    // The clear follows the end of the second device and the making of another interface, so
    // reading red back shows that it still went to the first device's own context.
    first->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFFF0000, 1.0f, 0);
    IDirect3DSurface9 *bb = nullptr, *copy = nullptr;
    first->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &bb);
    first->CreateOffscreenPlainSurface(16, 16, D3DFMT_X8R8G8B8, D3DPOOL_SYSTEMMEM, &copy, nullptr);
    ASSERT_EQ(first->GetRenderTargetData(bb, copy), D3D_OK);
    EXPECT_EQ(fakes::PixelRgb(copy, 8, 8), 0xFF0000u);
    EXPECT_EQ(rec.Log().Count("error: "), 0u);

    std::thread other([&] { first->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF0000FF, 1.0f, 0); });
    // Joining first makes sure that the refusal is in the log before it is counted.
    other.join();
    EXPECT_EQ(rec.Log().Count("error: OpenGL: device used from a thread that does not own its context"), 1u);
    ASSERT_EQ(first->GetRenderTargetData(bb, copy), D3D_OK);
    EXPECT_EQ(fakes::PixelRgb(copy, 8, 8), 0xFF0000u);  // the other thread's clear never reached GL
    bb->Release();
    copy->Release();
}
