// The software cursor and its Direct3D 9 form.
#include "AppCursor.h"

#include "NiRenderer.h"
#include "NiSourceTexture.h"

const NiTypeRecord AppCursor::ms_RTTI("AppCursor", &NiObject::ms_RTTI);
const NiTypeRecord CDX9Cursor::ms_RTTI("CDX9Cursor", &AppCursor::ms_RTTI);

void AppCursor::AddDebugStrings(NiDebugStrings& lines) const { NiObject::AddDebugStrings(lines); }
int32_t AppCursor::ShowCount(bool show) { return m_iShowCount += show ? 1 : -1; }
bool AppCursor::SetPosition(int32_t, int32_t, bool) { return false; }
bool AppCursor::MoveBy(int32_t, int32_t, bool) { return false; }
AppCursor* AppCursor::Create(NiRenderer*, int32_t, int32_t, int32_t, int32_t, uint32_t, uint32_t, const char*)
{
    return nullptr;
}
void AppCursor::SetRect(int32_t left, int32_t right, int32_t top, int32_t bottom)
{
    m_iLeft = left;
    m_iRight = right;
    m_iTop = top;
    m_iBottom = bottom;
}

CDX9Cursor::CDX9Cursor(NiRenderer* renderer) : m_spRenderer(renderer) { m_uiCapsFlags = 1; }
CDX9Cursor::~CDX9Cursor() = default;
void CDX9Cursor::Activate() {}
int32_t CDX9Cursor::ShowCount(bool show) { return AppCursor::ShowCount(show); }
bool CDX9Cursor::SetPosition(int32_t x, int32_t y, bool immediate) { return AppCursor::SetPosition(x, y, immediate); }
bool CDX9Cursor::MoveBy(int32_t dx, int32_t dy, bool immediate) { return AppCursor::MoveBy(dx, dy, immediate); }
bool CDX9Cursor::LoadImage(const char*) { return false; }
void CDX9Cursor::UpdateDevicePosition(bool) {}
