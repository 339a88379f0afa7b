// Frames and what is done to the whole target: opening and closing a view's
// drawing, presenting, clearing, reading the back buffer back and copying
// blit sources into the current target.
#include <algorithm>
#include <cstring>

#include "NiBltSource.h"
#include "NiD3DDefaultShader.h"
#include "NiDX9LightBinder.h"
#include "NiDX9RenderTarget.h"
#include "NiDX9Renderer.h"
#include "NiDX9TextureData.h"
#include "NiDX9VertexPacker.h"
#include "NiFrustum.h"
#include "NiPixelData.h"

// Brackets a view's drawing with BeginScene and EndScene, and clears, presents, reads back or
// copies into whole render targets. The flag m_bInFrame links the two ends: it is set only if the
// scene really opened, and the draw methods do nothing without it. Pending updates, lights and the
// default shader's frame state are dealt with before the scene opens. Clearing, presenting and
// blitting act on the current target, whereas the screenshot reads the default one.
void NiDX9Renderer::BeginFrame()
{
    if (!CheckDevice())
        return;
    ProcessPendingUpdates();
    if (m_spLightBinder)
        m_spLightBinder->DisableAll();
    if (auto* shader = dynamic_cast<NiD3DDefaultShader*>(static_cast<NiShader*>(m_spDefaultShader)))
        shader->ResetFrameState();
    if (SUCCEEDED(m_pkDevice->BeginScene()))
        m_bInFrame = true;
}

void NiDX9Renderer::EndFrame()
{
    // Keeps EndScene from being called without a matching BeginScene, for instance after
    // BeginScene failed.
    if (!m_bInFrame)
        return;
    m_pkDevice->EndScene();
    m_bInFrame = false;
}

bool NiDX9Renderer::DisplayFrame()
{
    if (!CheckDevice() || !m_pkCurrentTarget)
        return false;
    const bool shown = m_pkCurrentTarget->Display();
    // The packer moves on even if presenting failed, since the frame is over either way.
    if (m_spVertexPacker)
        m_spVertexPacker->AdvanceFrame();
    return shown;
}

bool NiDX9Renderer::ClearBuffer(const ViewportRect* rect, uint32_t flags)
{
    if (!CheckDevice() || !m_pkCurrentTarget)
        return false;
    const uint32_t W = m_pkCurrentTarget->GetWidth();
    const uint32_t H = m_pkCurrentTarget->GetHeight();
    D3DRECT area{0, 0, LONG(W), LONG(H)};
    // Fractions count upward from the bottom: for a height of 480, top 1 and bottom 0.5 give rows
    // 0 to 240, the upper half.
    if (rect) {
        area.x1 = LONG(rect->m_fLeft * float(W));
        area.y1 = LONG((1.0f - rect->m_fTop) * float(H));
        area.x2 = LONG(rect->m_fRight * float(W));
        area.y2 = LONG((1.0f - rect->m_fBottom) * float(H));
    }
    // Direct3D fails the whole Clear, colour included, if depth or stencil is asked for without
    // such a buffer, so those flags are dropped first.
    const bool hasDepth = m_pkCurrentTarget->GetDepthBuffer() != nullptr;
    DWORD clear = 0;
    if (flags & NI_CLEAR_COLOR)
        clear |= D3DCLEAR_TARGET;
    if ((flags & NI_CLEAR_DEPTH) && hasDepth)
        clear |= D3DCLEAR_ZBUFFER;
    if ((flags & NI_CLEAR_STENCIL) && (m_uiFlags & NI_RENDERER_STENCIL) && hasDepth)
        clear |= D3DCLEAR_STENCIL;
    // Clear is clipped to the viewport, so a smaller one left by a camera would cut the area. The
    // full viewport stays set afterwards, until SetCameraData or other code replaces it.
    D3DVIEWPORT9 whole{0, 0, W, H, 0.0f, 1.0f};
    m_pkDevice->SetViewport(&whole);
    return SUCCEEDED(m_pkDevice->Clear(1, &area, clear, m_uiBackground, m_fDepthClear, m_uiStencilClear));
}

NiPixelData* NiDX9Renderer::TakeScreenShot(const NiPixelRect* rect)
{
    NiDX9BackBufferData* target = m_pkDefaultTarget;
    if (!target || !target->GetColorBuffer() || !target->GetFormat())
        return nullptr;
    const int64_t W = target->GetWidth();
    const int64_t H = target->GetHeight();
    int64_t left = 0, top = 0, width = W, height = H;
    if (rect) {
        // Right and bottom are inside the rectangle; a reversed one is refused
        // and one starting left of or above the buffer is cut at its edge.
        if (rect->m_iRight < rect->m_iLeft || rect->m_iBottom < rect->m_iTop)
            return nullptr;
        left = std::max<int64_t>(rect->m_iLeft, 0);
        top = std::max<int64_t>(rect->m_iTop, 0);
        if (left >= W || top >= H)
            return nullptr;
        // With both edges included, left 0 and right 9 give a width of 10. Widening to 64 bits
        // before adding 1 avoids overflow at the largest int.
        width = std::min<int64_t>(W, int64_t(rect->m_iRight) + 1) - left;
        height = std::min<int64_t>(H, int64_t(rect->m_iBottom) + 1) - top;
        if (width <= 0 || height <= 0)
            return nullptr;
    }
    IDirect3DSurface9* surface = target->GetColorBuffer();
    RECT area{LONG(left), LONG(top), LONG(left + width), LONG(top + height)};
    D3DLOCKED_RECT locked{};
    // A back buffer that wasn't created lockable fails here and gives a null result.
    if (FAILED(surface->LockRect(&locked, &area, D3DLOCK_READONLY)) || !locked.pBits)
        return nullptr;
    // Created only after the lock succeeded, so each later exit must unlock the surface; on
    // success the new object goes to the caller.
    NiPixelData* pixels = new NiPixelData(uint32_t(width), uint32_t(height), target->GetFormat()->pixelFormat, 1);
    uint8_t* dest = pixels->GetPixels(0);
    if (!dest) {
        surface->UnlockRect();
        delete pixels;
        return nullptr;
    }
    const size_t rowBytes = size_t(width) * pixels->GetPixelStride();
    const auto* source = static_cast<const uint8_t*>(locked.pBits);
    // Copied row by row because the surface's pitch may be larger than the packed row.
    for (int64_t row = 0; row < height; ++row)
        std::memcpy(dest + size_t(row) * rowBytes, source + size_t(row) * size_t(locked.Pitch), rowBytes);
    surface->UnlockRect();
    return pixels;
}

void NiDX9Renderer::CopyBltSource(NiBltSource* source, const NiPixelRect* rect, uint32_t x, uint32_t y)
{
    if (!source || !m_pkDevice || !m_pkCurrentTarget || !m_pkCurrentTarget->GetColorBuffer())
        return;
    // The source gets its surface on first use; if that fails, the check below ends the copy.
    if (!source->GetRendererData())
        PrepareBltSource(source);
    auto* data = dynamic_cast<NiDX9BltSourceData*>(source->GetRendererData());
    IDirect3DSurface9* surface = data ? data->GetSurface() : nullptr;
    if (!surface)
        return;
    const int64_t width = data->GetWidth();
    const int64_t height = data->GetHeight();
    // Right and bottom are just outside; every edge is kept within the source.
    int64_t left = 0, right = width, top = 0, bottom = height;
    if (rect) {
        left = std::clamp<int64_t>(rect->m_iLeft, 0, width);
        right = std::clamp<int64_t>(rect->m_iRight, 0, width);
        top = std::clamp<int64_t>(rect->m_iTop, 0, height);
        bottom = std::clamp<int64_t>(rect->m_iBottom, 0, height);
    }
    // Shortened so that it ends inside the current target.
    const int64_t targetW = m_pkCurrentTarget->GetWidth();
    const int64_t targetH = m_pkCurrentTarget->GetHeight();
    // For a target 640 wide, x = 600 and a width of 100 run over by 60, so 40 columns remain. If x
    // lies beyond the target, right falls to left or below and the test that follows returns.
    right -= std::max<int64_t>(0, int64_t(x) + (right - left) - targetW);
    bottom -= std::max<int64_t>(0, int64_t(y) + (bottom - top) - targetH);
    if (right <= left || bottom <= top)
        return;
    RECT area{LONG(left), LONG(top), LONG(right), LONG(bottom)};
    POINT at{LONG(x), LONG(y)};
    // UpdateSurface copies without scaling or format conversion, from system memory to a
    // default-pool surface, so the source must match the target's format.
    m_pkDevice->UpdateSurface(surface, &area, m_pkCurrentTarget->GetColorBuffer(), &at);
}
