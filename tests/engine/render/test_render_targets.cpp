// Render-target data (back buffer, texture and cube-face targets) and the
// binding cache that keeps unchanged bindings off the device.
#include <memory>

#include "DX9DeviceFixture.h"
#include "NiDX9RenderTarget.h"

using namespace platform::d3d9;

namespace {

// These tests create back-buffer, texture and cube-face targets on a recording device and judge
// them twice: by what their getters return and by how often a call appears in the device log.
// Binding goes through free functions that share one table, reached by RenderTargetBindings(), so
// a bind in one step decides what later steps accept. A target is created first, then bound to an
// index, and the table is compared with the log to see whether the device was really called. The
// rich profile supplies the four simultaneous targets that the index checks count on.
RecordingConfig FourTargets()
{
    RecordingConfig c;
    c.profile = RichProfile();
    return c;
}

class RenderTargets : public DX9DeviceTest {
protected:
    // The binding table is not a member of the fixture and outlives it, so it is emptied on both
    // sides of a test. The derived destructor runs before the base one, so the table is cleared
    // while the base fixture still exists.
    RenderTargets() : DX9DeviceTest(FourTargets()) { ClearRenderTargetBindings(); }
    ~RenderTargets() override { ClearRenderTargetBindings(); }

    // Builds a square, single-level target with a D24S8 depth request. It returns null if the
    // texture itself cannot be created, so callers check the result before using it.
    std::unique_ptr<NiDX9TextureRenderTarget> TextureTarget(UINT size, D3DFORMAT format = D3DFMT_X8R8G8B8)
    {
        IDirect3DTexture9* texture = nullptr;
        if (FAILED(Dev()->CreateTexture(size, size, 1, D3DUSAGE_RENDERTARGET, format, D3DPOOL_DEFAULT, &texture,
                                        nullptr)))
            return nullptr;
        auto target = NiDX9TextureRenderTarget::Create(texture, D3DFMT_D24S8, Dev());
        // Drops the local reference. The returned target is used after this, so it has to keep the
        // texture alive by itself.
        texture->Release();
        return target;
    }
};

}  // namespace

TEST_F(RenderTargets, BackBufferDataTakesTheDevicesSurfaces)
{
    D3DPRESENT_PARAMETERS params = fakes::PresentParams(64, 64);
    auto back = NiDX9BackBufferData::Create(Dev(), params);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetWidth(), 64u);
    EXPECT_EQ(back->GetFormat()->d3dFormat, D3DFMT_X8R8G8B8);
    EXPECT_NE(back->GetDepthBuffer(), nullptr);
    EXPECT_EQ(RenderTargetBindings().simultaneousTargets, 4u);
    EXPECT_TRUE(back->Display());
    EXPECT_EQ(Log().Count("Present()"), 1u);

    ASSERT_TRUE(BindRenderTarget(back.get(), Dev(), 0));
    // A reset: every binding is forgotten and the new surfaces are taken.
    D3DPRESENT_PARAMETERS bigger = fakes::PresentParams(128, 96);
    // Direct3D 9 refuses a reset while back-buffer surfaces are still referenced, so the order is
    // release, reset, recreate.
    back->ReleaseForReset();
    ASSERT_EQ(Dev()->Reset(&bigger), D3D_OK);
    ASSERT_TRUE(back->Recreate(Dev()));
    EXPECT_EQ(back->GetWidth(), 128u);
    EXPECT_EQ(back->GetHeight(), 96u);
    // Index 0 was bound before the reset and is empty now, so a caller has to bind its target
    // again after Recreate.
    EXPECT_EQ(RenderTargetBindings().color[0], nullptr);
    EXPECT_EQ(RenderTargetBindings().depth, nullptr);
}

TEST_F(RenderTargets, BindingsAreCachedAndCheckedAgainstEachOther)
{
    auto back = NiDX9BackBufferData::Create(Dev(), fakes::PresentParams(64, 64));
    ASSERT_NE(back, nullptr);
    // Drops the calls made during creation, so the counts below cover the binds alone.
    Log().Clear();
    ASSERT_TRUE(BindRenderTarget(back.get(), Dev(), 0));
    // Binding the same target again succeeds without a device call, which is why both counts stay
    // at one.
    ASSERT_TRUE(BindRenderTarget(back.get(), Dev(), 0));
    EXPECT_EQ(Log().Count("SetRenderTarget(0"), 1u);
    EXPECT_EQ(Log().Count("SetDepthStencilSurface"), 1u);

    // Another size at index 1: refused, index 1 stays empty.
    auto small = TextureTarget(32);
    ASSERT_NE(small, nullptr);
    // The bound back buffer is 64 by 64 and this target is 32 by 32.
    EXPECT_FALSE(IsCompatibleWithBound(small.get(), 0));
    EXPECT_FALSE(BindRenderTarget(small.get(), Dev(), 1));
    EXPECT_EQ(RenderTargetBindings().color[1], nullptr);
    EXPECT_EQ(Log().Count("SetRenderTarget(1"), 0u);

    // Same size, other bit depth: refused unless the device allows it (the
    // rich profile does; the flag is taken from the back buffer's device).
    auto shallow = TextureTarget(64, D3DFMT_R5G6B5);
    ASSERT_NE(shallow, nullptr);
    EXPECT_TRUE(RenderTargetBindings().independentBitDepths);
    // The flag is switched by hand to take both paths on one device: a 16-bit target beside the
    // 32-bit back buffer is refused with it off and accepted with it on.
    RenderTargetBindings().independentBitDepths = false;
    EXPECT_FALSE(BindRenderTarget(shallow.get(), Dev(), 1));
    RenderTargetBindings().independentBitDepths = true;
    EXPECT_TRUE(BindRenderTarget(shallow.get(), Dev(), 1));
    RenderTargetBindings().independentBitDepths = false;
    EXPECT_EQ(RenderTargetBindings().color[1], shallow->GetColorBuffer());
    // Index 0 now has to fit what is at 1.
    auto other = TextureTarget(32);
    EXPECT_FALSE(BindRenderTarget(other.get(), Dev(), 0));
    // A refused bind leaves the earlier entry in place instead of emptying the index.
    EXPECT_EQ(RenderTargetBindings().color[0], back->GetColorBuffer());
    // With four targets the valid indices are 0 to 3, so 4 is the first one out of range.
    EXPECT_FALSE(BindRenderTarget(back.get(), Dev(), 4));

    // Direct3D 9 does not allow render target 0 to be null, so index 0 can be replaced but not
    // emptied.
    EXPECT_FALSE(UnbindRenderTarget(Dev(), 0));
    EXPECT_EQ(RenderTargetBindings().color[0], back->GetColorBuffer());
    EXPECT_TRUE(UnbindRenderTarget(Dev(), 1));
    EXPECT_EQ(Log().Count("SetRenderTarget(1, null)"), 1u);
    EXPECT_TRUE(UnbindRenderTarget(Dev(), 1));  // nothing bound: no call
    EXPECT_EQ(Log().Count("SetRenderTarget(1, null)"), 1u);
}

TEST_F(RenderTargets, TextureAndCubeFaceTargets)
{
    auto target = TextureTarget(32);
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->GetWidth(), 32u);
    EXPECT_NE(target->GetDepthBuffer(), nullptr);
    EXPECT_TRUE(target->Display());

    IDirect3DCubeTexture9* cube = nullptr;
    ASSERT_EQ(Dev()->CreateCubeTexture(16, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &cube, nullptr),
              D3D_OK);
    // The first face has no other face to share with and gets its own depth surface. The second is
    // handed px and takes over that one, so two colour surfaces lead to a single depth creation.
    auto px = NiDX9TextureRenderTarget::CreateCubeFace(cube, D3DCUBEMAP_FACE_POSITIVE_X, nullptr, Dev());
    auto ny = NiDX9TextureRenderTarget::CreateCubeFace(cube, D3DCUBEMAP_FACE_NEGATIVE_Y, px.get(), Dev());
    cube->Release();
    ASSERT_TRUE(px && ny);
    EXPECT_NE(px->GetColorBuffer(), ny->GetColorBuffer());
    EXPECT_EQ(px->GetDepthBuffer(), ny->GetDepthBuffer());
    EXPECT_EQ(Log().Count("CreateDepthStencilSurface(16, 16, 80)"), 1u);  // D16
    px.reset();
    EXPECT_NE(ny->GetDepthBuffer(), nullptr);  // still held by the other face

    // Without a depth surface from the device the target still works.
    Faults f;
    // Only plain surfaces fail. The texture is another resource type, so it is still created and
    // just the depth surface is missing.
    f.failingResources = {D3DRTYPE_SURFACE};
    SetFaults(f);
    auto bare = TextureTarget(16);
    SetFaults({});
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->GetDepthBuffer(), nullptr);
}
