// Render targets past index 0: kept up to the device's simultaneous-target
// count, cleared with null, and let go by a reset.
#include <gtest/gtest.h>

#include "FakeD3D9.h"
#include "platform/d3d9/D3D9Recording.h"
#include "platform/d3d9/D3D9Select.h"

using namespace platform::d3d9;

// Binds one small surface at several target indices on a recording device and checks which calls
// succeed, first with a richer profile and then with the default one. Each device lives in its own
// block, so it is gone before the next part runs. The closing count of live objects then depends
// on the surface references having been released.
TEST(ExtraTargets, KeptUpToTheDevicesCountAndDroppedByReset)
{
    ScopedBackend backend{Backend::Recording};
    {
        RecordingConfig config;
        config.profile = RichProfile();
        ScopedRecordingD3D9 rec(config);
        fakes::Device dev;
        ASSERT_NE(dev.device, nullptr);
        IDirect3DSurface9* surface = nullptr;
        ASSERT_EQ(dev->CreateRenderTarget(64, 64, D3DFMT_X8R8G8B8, D3DMULTISAMPLE_NONE, 0, FALSE, &surface, nullptr),
                  D3D_OK);
        IDirect3DSurface9* out = nullptr;
        EXPECT_EQ(dev->GetRenderTarget(3, &out), D3DERR_NOTFOUND);
        EXPECT_EQ(dev->SetRenderTarget(3, surface), D3D_OK);
        // Index 3 is accepted and 4 refused, so the range under this profile is 0 to 3.
        EXPECT_NE(dev->SetRenderTarget(4, surface), D3D_OK);
        EXPECT_NE(dev->SetRenderTarget(0, nullptr), D3D_OK);
        ASSERT_EQ(dev->GetRenderTarget(3, &out), D3D_OK);
        EXPECT_EQ(out, surface);
        // GetRenderTarget adds a reference, which has to be given back.
        out->Release();
        EXPECT_EQ(dev->SetRenderTarget(3, nullptr), D3D_OK);
        EXPECT_EQ(dev->GetRenderTarget(3, &out), D3DERR_NOTFOUND);
        // Bound again so that the reset has something to drop.
        EXPECT_EQ(dev->SetRenderTarget(2, surface), D3D_OK);
        D3DPRESENT_PARAMETERS p = fakes::PresentParams(64, 64);
        ASSERT_EQ(dev->Reset(&p), D3D_OK);
        EXPECT_EQ(dev->GetRenderTarget(2, &out), D3DERR_NOTFOUND);
        surface->Release();
    }
    {
        ScopedRecordingD3D9 rec;  // one target only
        fakes::Device dev;
        IDirect3DSurface9* surface = nullptr;
        ASSERT_EQ(dev->CreateRenderTarget(8, 8, D3DFMT_X8R8G8B8, D3DMULTISAMPLE_NONE, 0, FALSE, &surface, nullptr),
                  D3D_OK);
        EXPECT_NE(dev->SetRenderTarget(1, surface), D3D_OK);
        surface->Release();
    }
    EXPECT_EQ(LiveObjectCount(), 0u);
}
