// The software cursor's movement and visibility, and its Direct3D 9 form
// that shows the image as the device's hardware cursor.
#include "AppCursor.h"

#include "AppWindow.h"
#include "FormatPrefs.h"
#include "NiApplication.h"
#include "NiDX9Renderer.h"
#include "NiDX9TextureData.h"
#include "NiSourceTexture.h"
#include "platform/win32/Window.h"

// Tracks a cursor's position inside a rectangle and a show count, and mirrors both to a Direct3D 9
// device. The base methods change only members; the Direct3D 9 overrides call them first and touch
// the device afterwards. Create sets hot spot and rectangle before it loads the image, and
// Activate later hands that image to the device. The device is fetched through the renderer on
// each use, and without one the stored state still changes.
const NiTypeRecord AppCursor::ms_RTTI("AppCursor", &NiObject::ms_RTTI);
const NiTypeRecord CDX9Cursor::ms_RTTI("CDX9Cursor", &AppCursor::ms_RTTI);

// --- The base

void AppCursor::AddDebugStrings(NiDebugStrings& lines) const
{
    NiObject::AddDebugStrings(lines);
    lines.push_back(FormatDebugTitle("AppCursor"));
    lines.push_back(FormatDebugUnsigned("m_uiCapsFlags", m_uiCapsFlags));
    lines.push_back(FormatDebugUnsigned("m_uiHotSpotX", m_uiHotSpotX));
    lines.push_back(FormatDebugUnsigned("m_uiHotSpotY", m_uiHotSpotY));
}

// Calls are counted, not switched: from 0, two shows need two hides to return to 0.
int32_t AppCursor::ShowCount(bool show)
{
    m_iShowCount += show ? 1 : -1;
    return m_iShowCount;
}

// The axes are judged separately. In a 640 by 480 rectangle at the origin, moving from (10, 10) to
// (700, 20) keeps x at 10, sets y to 20 and answers true. The rectangle starts empty, so no
// position is taken before SetRect.
bool AppCursor::SetPosition(int32_t x, int32_t y, bool)
{
    bool changed = false;
    if (x != m_iX && x >= m_iLeft && x < m_iRight) {
        m_iX = x;
        changed = true;
    }
    if (y != m_iY && y >= m_iTop && y < m_iBottom) {
        m_iY = y;
        changed = true;
    }
    return changed;
}

// A step past the edge is refused, not clamped: with right at 640, x = 630 and dx = 20 leave x at
// 630.
bool AppCursor::MoveBy(int32_t dx, int32_t dy, bool)
{
    bool changed = false;
    // In 64 bits: a huge step must not wrap back into the rectangle.
    const int64_t x = int64_t(m_iX) + dx, y = int64_t(m_iY) + dy;
    if (dx != 0 && x >= m_iLeft && x < m_iRight) {
        m_iX = int32_t(x);
        changed = true;
    }
    if (dy != 0 && y >= m_iTop && y < m_iBottom) {
        m_iY = int32_t(y);
        changed = true;
    }
    return changed;
}

// The position is not moved, so it can lie outside the new rectangle until a later move lands
// inside.
void AppCursor::SetRect(int32_t left, int32_t right, int32_t top, int32_t bottom)
{
    m_iLeft = left;
    m_iRight = right;
    m_iTop = top;
    m_iBottom = bottom;
}

AppCursor* AppCursor::Create(NiRenderer* renderer, int32_t left, int32_t right, int32_t top, int32_t bottom,
                             uint32_t hotSpotX, uint32_t hotSpotY, const char* imageFile)
{
    // The kind must match exactly; a renderer class derived from this one is refused as well.
    if (!NiObject::IsExactKind(&NiDX9Renderer::ms_RTTI, renderer))
        return nullptr;
    // Handed over unreferenced, as engine objects are made.
    CDX9Cursor* cursor = new CDX9Cursor(renderer);
    cursor->SetHotSpot(hotSpotX, hotSpotY);
    cursor->SetRect(left, right, top, bottom);
    if (!cursor->LoadImage(imageFile)) {
        // No smart pointer holds the cursor yet, so it is deleted directly.
        delete cursor;
        return nullptr;
    }
    return cursor;
}

// --- The Direct3D 9 cursor

namespace {

IDirect3DDevice9* DeviceOf(NiRenderer* renderer)
{
    auto* dx9 = static_cast<NiDX9Renderer*>(NiObject::CastIfKindOf(&NiDX9Renderer::ms_RTTI, renderer));
    return dx9 ? dx9->GetD3DDevice() : nullptr;
}

// The texture's level-0 surface with a reference for the caller, or null.
IDirect3DSurface9* LevelZero(NiSourceTexture* texture)
{
    auto* data = texture ? dynamic_cast<NiDX9TextureDataBase*>(texture->GetRendererData()) : nullptr;
    IDirect3DBaseTexture9* base = data ? data->GetD3DTexture() : nullptr;
    // Cube and volume textures share this base interface, so the type is checked before the
    // downcast.
    if (!base || base->GetType() != D3DRTYPE_TEXTURE)
        return nullptr;
    IDirect3DSurface9* surface = nullptr;
    if (FAILED(static_cast<IDirect3DTexture9*>(base)->GetSurfaceLevel(0, &surface)))
        return nullptr;
    return surface;
}

}  // namespace

CDX9Cursor::CDX9Cursor(NiRenderer* renderer) : m_spRenderer(renderer) { m_uiCapsFlags = 1; }

CDX9Cursor::~CDX9Cursor()
{
    // The texture reference is dropped while the renderer is still referenced.
    m_spTexture = nullptr;
    m_spRenderer = nullptr;
}

bool CDX9Cursor::LoadImage(const char* fileName)
{
    if (!fileName)
        return false;
    FormatPrefs prefs;
    prefs.pixelLayout = 2;
    prefs.alphaFormat = 0;
    prefs.mipMap = 1;
    m_spTexture = NiSourceTexture::CreateFromFile(fileName, prefs, false);
    if (!m_spTexture)
        return false;
    // A file that cannot be read comes back as the renderer's error texture:
    // better the system cursor than that.
    auto* data = dynamic_cast<NiDX9SourceTextureData*>(m_spTexture->GetRendererData());
    // Missing renderer data is not rejected here; LevelZero then finds no surface and the load
    // fails below.
    if (data && data->IsErrorTexture())
        return false;
    m_uiImageWidth = m_spTexture->GetWidth();
    m_uiImageHeight = m_spTexture->GetHeight();
    IDirect3DSurface9* surface = LevelZero(m_spTexture);
    if (!surface)
        return false;
    // The surface was fetched only to prove that it exists. Activate fetches its own.
    surface->Release();
    return true;
}

void CDX9Cursor::Activate()
{
    IDirect3DDevice9* device = DeviceOf(m_spRenderer);
    IDirect3DSurface9* surface = LevelZero(m_spTexture);
    if (!surface)
        return;
    if (device) {
        device->SetCursorProperties(m_uiHotSpotX, m_uiHotSpotY, surface);
        // Applies shows and hides counted before activation.
        device->ShowCursor(m_iShowCount != 0);
    }
    // Balances the reference from LevelZero, with or without a device.
    surface->Release();
}

int32_t CDX9Cursor::ShowCount(bool show)
{
    const int32_t count = AppCursor::ShowCount(show);
    // The device's ShowCursor takes a flag and keeps no count, unlike the Win32 function of the
    // same name, so the count is turned into one here.
    if (IDirect3DDevice9* device = DeviceOf(m_spRenderer))
        device->ShowCursor(count != 0);
    return count;
}

bool CDX9Cursor::SetPosition(int32_t x, int32_t y, bool immediate)
{
    if (!AppCursor::SetPosition(x, y, immediate))
        return false;
    // Sends the stored position, not the arguments, since the base may have accepted only one
    // axis.
    UpdateDevicePosition(immediate);
    return true;
}

bool CDX9Cursor::MoveBy(int32_t dx, int32_t dy, bool immediate)
{
    if (!AppCursor::MoveBy(dx, dy, immediate))
        return false;
    UpdateDevicePosition(immediate);
    return true;
}

void CDX9Cursor::UpdateDevicePosition(bool immediate)
{
    IDirect3DDevice9* device = DeviceOf(m_spRenderer);
    if (!device)
        return;
    POINT p{m_iX, m_iY};
    // The device cursor moves in screen coordinates; in a window the
    // position is the main window's client position.
    NiApplication* app = NiApplication::GetApplication();
    if (app && !app->m_bFullscreen && NiApplication::ms_pkAppWindow)
        ClientToScreen(NiApplication::ms_pkAppWindow->GetMainWindow(), &p);
    // Without the immediate flag the device may delay the update.
    device->SetCursorPosition(p.x, p.y, immediate ? D3DCURSOR_IMMEDIATE_UPDATE : 0);
}
