// The renderer on the OpenGL back end, off screen through EGL with no
// display: the texture-format tables follow what that back end accepts, a
// windowed device takes its size from the window it names, and textures and
// targets go with the renderer.
#include <gtest/gtest.h>

#include <cstdlib>

#include "NiDX9RenderTarget.h"
#include "NiDX9TextureData.h"
#include "NiRenderedTexture.h"
#include "NiSourceTexture.h"
#include "RendererTestSupport.h"
#include "platform/win32/Window.h"
#include "platform/win32/WindowSystem.h"

using namespace platform::d3d9;
using namespace platform::win32;

namespace {

// These tests run the renderer on the OpenGL back end and compare its format tables, screen size
// and resource lifetime with what the back end reports. SetUp opens the windows first, because the
// device takes its size from one of them. A test then selects the back end with a ScopedBackend
// before it calls MakeGL, and that order matters since creation depends on the selected back end.
// The last test drops the renderer by hand to see what is left.
class RendererGL : public fakes::GLRendererTest {
protected:
    void SetUp() override
    {
        GLRendererTest::SetUp();
        // The two windows differ in size, so the 320 by 200 expected later can only come from the
        // child.
        OpenWindow(400, 300);
        OpenChild(320, 200);
    }
};

TEST_F(RendererGL, CreatedOffScreenWithTablesFromTheBackEnd)
{
    ScopedBackend gl(Backend::OpenGL);
    ASSERT_NE(MakeGL(), nullptr) << "no OpenGL through EGL: " << LastError();
    // The back buffer takes the size of the window the device names.
    EXPECT_EQ(m_renderer->GetScreenWidth(), 320u);
    EXPECT_EQ(m_renderer->GetScreenHeight(), 200u);
    EXPECT_NE(std::string(m_renderer->GetDriverInfo()), "");

    IDirect3D9* d3d = NiDX9Renderer::GetD3D9();
    ASSERT_NE(d3d, nullptr);
    // Pairs each table with the usage and resource type that the matching format query needs.
    const struct {
        NiDX9Renderer::TableKind kind;
        DWORD usage;
        D3DRESOURCETYPE type;
    } tables[] = {
        {NiDX9Renderer::TABLE_TEXTURE, 0, D3DRTYPE_TEXTURE},
        {NiDX9Renderer::TABLE_RENDER_TARGET, D3DUSAGE_RENDERTARGET, D3DRTYPE_TEXTURE},
        {NiDX9Renderer::TABLE_CUBE, 0, D3DRTYPE_CUBETEXTURE},
        {NiDX9Renderer::TABLE_RENDER_TARGET_CUBE, D3DUSAGE_RENDERTARGET, D3DRTYPE_CUBETEXTURE},
    };
    for (const auto& t : tables) {
        const TextureFormatTable& table = m_renderer->GetTextureFormats(t.kind);
        for (int slot = 0; slot < kTextureFormatSlots; ++slot) {
            // Asks the factory with the renderer's own adapter, device type and adapter format. A
            // slot without a format is never asked about and has to be empty in the table.
            const bool accepted =
                kSlotFormats[slot] != D3DFMT_UNKNOWN &&
                SUCCEEDED(d3d->CheckDeviceFormat(m_renderer->GetAdapter(), m_renderer->GetDeviceType(),
                                                 m_renderer->GetAdapterFormat(), t.usage, t.type, kSlotFormats[slot]));
            // Works both ways: an accepted format missing from the table fails just as a refused
            // one listed in it does.
            EXPECT_EQ(table[slot] != nullptr, accepted) << t.kind << " slot " << slot;
        }
    }
    ASSERT_NE(m_renderer->GetDefaultFormat(NiDX9Renderer::TABLE_TEXTURE), nullptr);
    EXPECT_LT(m_renderer->GetDefaultRenderTargetSlot(), 14u);
    EXPECT_NE(m_renderer->GetTwoTexelTexture(), nullptr);
}

TEST_F(RendererGL, TexturesAndTargetsGoWithTheRenderer)
{
    ScopedBackend gl(Backend::OpenGL);
    ASSERT_NE(MakeGL(), nullptr) << "no OpenGL through EGL: " << LastError();
    NiPointer<NiPixelData> pixels = new NiPixelData(16, 16, PixelFormat::RGBA32(), 1);
    NiPointer<NiSourceTexture> texture = NiSourceTexture::CreateFromPixelData(pixels, FormatPrefs{});
    ASSERT_NE(texture, nullptr);
    NiPointer<NiRenderedTexture> target = NiRenderedTexture::Create(64, 64, m_renderer);
    ASSERT_NE(target, nullptr);
    EXPECT_TRUE(m_renderer->SetRenderTarget(target));
    // The screen size follows the current target, 64 while the texture is set and 320 again with
    // the back buffer.
    EXPECT_EQ(m_renderer->GetScreenWidth(), 64u);
    EXPECT_TRUE(m_renderer->SetRenderTarget(nullptr));
    EXPECT_EQ(m_renderer->GetScreenWidth(), 320u);
    EXPECT_TRUE(m_renderer->ResetDevice());
    // The target has to come through a device reset with renderer data, without being created
    // again by its user.
    EXPECT_NE(target->GetRendererData(), nullptr);
    // The test still holds the texture and the target, so their data can only go because the
    // renderer clears it. Both objects stay valid afterwards, just without renderer data.
    m_renderer = nullptr;
    EXPECT_EQ(texture->GetRendererData(), nullptr);
    EXPECT_EQ(target->GetRendererData(), nullptr);
    EXPECT_EQ(LiveObjectCount(), 1u);  // only the factory object
}

}  // namespace
