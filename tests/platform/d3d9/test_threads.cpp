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

void LoadWhileDrawing(Backend backend)
{
    ScopedBackend chosen(backend);
    ScopedRecordingD3D9 rec;
    {
        fakes::Device dev(32, 32);
        ASSERT_NE(dev.device, nullptr);
        std::mutex mutex;
        IDirect3DTexture9* latest = nullptr;  // handed from the loader to the drawer
        std::atomic<bool> done{false};

        std::thread loader([&] {
            for (int i = 0; i < 40; ++i) {
                IDirect3DTexture9* tex = nullptr;
                if (FAILED(dev->CreateTexture(8, 8, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &tex, nullptr)))
                    continue;
                for (DWORD level = 0; level < tex->GetLevelCount(); ++level) {
                    D3DLOCKED_RECT lr{};
                    if (SUCCEEDED(tex->LockRect(level, &lr, nullptr, 0))) {
                        std::memset(lr.pBits, i * 5, size_t(lr.Pitch) * (8u >> level));
                        tex->UnlockRect(level);
                    }
                }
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
        while (!done || frames < 5) {
            {
                std::lock_guard<std::mutex> lock(mutex);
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
    unsetenv("DISPLAY");
    LoadWhileDrawing(Backend::OpenGL);
}
