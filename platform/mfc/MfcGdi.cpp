// GDI objects: the handle table, fonts, pens, brushes, bitmaps and image
// lists.
#include "platform/mfc/MfcGdi.h"

#include <cstring>
#include <map>

#include "platform/mfc/MfcResources.h"

namespace {
// Hands out handles for fonts, pens, brushes and bitmaps and keeps the pictures of image lists.
// One counter numbers both maps, so a handle is found in at most one of them, and since it starts
// above zero a null handle means no object. Fonts, pens and brushes are entered as pointers to
// their C++ objects, while a bitmap's pixels live in the table itself and a CBitmap holds just the
// handle. That is why a bitmap handle can pass between objects through Attach and Detach.
struct GdiTable {
    uintptr_t next = 0x100000;
    std::map<uintptr_t, CGdiObject*> objects;  // fonts, pens, brushes
    std::map<uintptr_t, mfc::Pixels> bitmaps;
};
GdiTable& G()
{
    static GdiTable table;
    return table;
}
}  // namespace

namespace mfc {
LOGFONT DialogFont()
{
    LOGFONT lf{};
    lf.lfHeight = -11;  // 8 points at 96 pixels an inch
    lf.lfWeight = FW_NORMAL;
    strcpy(lf.lfFaceName, "MS Shell Dlg");
    return lf;
}
}  // namespace mfc

CGdiObject::~CGdiObject() { DeleteObject(); }

// Drops the old handle first, so an object that is created again gets a new number and its former
// handle is no longer found.
void CGdiObject::Register()
{
    DeleteObject();
    m_hObject = reinterpret_cast<HGDIOBJ>(G().next++);
    G().objects[uintptr_t(m_hObject)] = this;
}

BOOL CGdiObject::DeleteObject()
{
    if (!m_hObject)
        return FALSE;
    // The base class does not know which map holds its handle, so it erases from both; the erase
    // that finds nothing does no harm.
    G().objects.erase(uintptr_t(m_hObject));
    G().bitmaps.erase(uintptr_t(m_hObject));
    m_hObject = nullptr;
    return TRUE;
}

BOOL CFont::CreateFontIndirect(const LOGFONT* font)
{
    if (!font)
        return FALSE;
    m_font = *font;
    // Ends the face name even when the caller filled the whole array.
    m_font.lfFaceName[LF_FACESIZE - 1] = 0;
    Register();
    return TRUE;
}

BOOL CFont::CreatePointFont(int tenthsOfPoint, const char* face)
{
    LOGFONT lf = mfc::DialogFont();
    // A point is 1/72 inch, so tenths of a point times 96 / 720 give pixels: 90 becomes -12. The
    // division drops the fraction, so 100 gives -13.
    lf.lfHeight = -(tenthsOfPoint * 96 / 720);
    if (face)
        strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
    return CreateFontIndirect(&lf);
}

int CFont::GetLogFont(LOGFONT* out) const
{
    if (!out || !m_hObject)
        return 0;
    *out = m_font;
    return int(sizeof(LOGFONT));
}

CFont* CFont::FromHandle(HFONT font)
{
    // A pen's or brush's handle is found here too, but the cast turns it into null. The pointer is
    // good as long as the font object lives.
    auto it = G().objects.find(uintptr_t(font));
    return it == G().objects.end() ? nullptr : dynamic_cast<CFont*>(it->second);
}

BOOL CPen::CreatePen(int style, int width, COLORREF colour)
{
    m_style = style, m_width = width < 1 ? 1 : width, m_colour = colour;
    Register();
    return TRUE;
}

BOOL CBrush::CreateSolidBrush(COLORREF colour)
{
    m_colour = colour;
    Register();
    return TRUE;
}

// --- Bitmaps
namespace {
HGDIOBJ NewBitmap(mfc::Pixels pixels)
{
    uintptr_t h = G().next++;
    G().bitmaps.emplace(h, std::move(pixels));
    return reinterpret_cast<HGDIOBJ>(h);
}

bool PixelsFromBits(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits, mfc::Pixels* out)
{
    // The size limit also bounds the allocation below, and refused input leaves the output
    // untouched.
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384 || planes != 1 || bitsPerPixel != 32)
        return false;
    out->width = width, out->height = height;
    out->rgb.assign(size_t(width) * size_t(height), 0);
    if (bits) {
        const uint8_t* p = static_cast<const uint8_t*>(bits);
        // Bytes 10, 20, 30 (hex) in B, G, R order become 0x302010; the fourth byte is ignored.
        // Without bits the picture stays black.
        for (size_t i = 0; i < out->rgb.size(); ++i)
            out->rgb[i] = uint32_t(p[i * 4 + 2]) << 16 | uint32_t(p[i * 4 + 1]) << 8 | p[i * 4];
    }
    return true;
}
}  // namespace

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits)
{
    mfc::Pixels pixels;
    if (!PixelsFromBits(width, height, planes, bitsPerPixel, bits, &pixels))
        return nullptr;
    return NewBitmap(std::move(pixels));
}

BOOL DeleteObject(HGDIOBJ object)
{
    // Bitmaps have no object to tell, so their pixels just go. Other handles are deleted through
    // their object, which clears its own m_hObject as well.
    if (G().bitmaps.erase(uintptr_t(object)))
        return TRUE;
    auto it = G().objects.find(uintptr_t(object));
    return it != G().objects.end() && it->second->DeleteObject();
}

BOOL CBitmap::LoadBitmap(UINT resourceId)
{
    // Looked up before the old bitmap is dropped, so an unknown id leaves the object as it was.
    // The pixels are copied, and drawing on them does not change the image table.
    const mfc::Pixels* pixels = mfc::FindBitmap(resourceId);
    if (!pixels)
        return FALSE;
    DeleteObject();
    m_hObject = NewBitmap(*pixels);
    return TRUE;
}

BOOL CBitmap::CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits)
{
    // The new bitmap is made first; when that fails the object keeps its old one.
    HBITMAP h = ::CreateBitmap(width, height, planes, bitsPerPixel, bits);
    if (!h)
        return FALSE;
    DeleteObject();
    m_hObject = h;
    return TRUE;
}

BOOL CBitmap::CreateCompatibleBitmap(CDC*, int width, int height)
{
    return CreateBitmap(width, height, 1, 32, nullptr);
}

BOOL CBitmap::Attach(HGDIOBJ handle)
{
    // Attaching the handle already held is refused, because DeleteObject below would erase the
    // very pixels being attached.
    if (!G().bitmaps.count(uintptr_t(handle)) || handle == m_hObject)
        return FALSE;
    DeleteObject();
    m_hObject = handle;
    return TRUE;
}

HGDIOBJ CBitmap::Detach()
{
    // The pixels stay in the table, and the caller now has to attach the handle elsewhere or
    // delete it.
    HGDIOBJ h = m_hObject;
    m_hObject = nullptr;
    return h;
}

const mfc::Pixels* CBitmap::Data() const
{
    auto it = G().bitmaps.find(uintptr_t(m_hObject));
    return it == G().bitmaps.end() ? nullptr : &it->second;
}

mfc::Pixels* CBitmap::Data()
{
    auto it = G().bitmaps.find(uintptr_t(m_hObject));
    return it == G().bitmaps.end() ? nullptr : &it->second;
}

int CBitmap::GetBitmap(BITMAP* out) const
{
    const mfc::Pixels* p = Data();
    if (!p || !out)
        return 0;
    *out = BITMAP{0, p->width, p->height, p->width * 4, 1, 32, nullptr};
    return int(sizeof(BITMAP));
}

// --- Image lists
CImageList::~CImageList() = default;

BOOL CImageList::Create(int cx, int cy, UINT, int, int)
{
    if ((cx != 16 && cx != 32 && cx != 64) || cy != cx)
        return FALSE;
    m_cx = cx, m_cy = cy;
    m_images.clear();
    return TRUE;
}

BOOL CImageList::DeleteImageList()
{
    m_cx = m_cy = 0;
    m_images.clear();
    return TRUE;
}

int CImageList::Add(CBitmap* bitmap, CBitmap*)
{
    const mfc::Pixels* p = bitmap ? bitmap->Data() : nullptr;
    if (!m_cx || !p || p->height < m_cy || p->width < m_cx)
        return -1;
    int first = int(m_images.size());
    // A strip 40 wide in a list of 16 gives images at 0 and 16; the 8 columns left over are
    // dropped, as are rows below the list's height.
    for (int left = 0; left + m_cx <= p->width; left += m_cx) {
        mfc::Pixels image;
        image.width = m_cx, image.height = m_cy;
        for (int y = 0; y < m_cy; ++y)
            for (int x = 0; x < m_cx; ++x)
                image.rgb.push_back(p->At(left + x, y));
        m_images.push_back(std::move(image));
    }
    return first;
}

int CImageList::Add(CBitmap* bitmap, COLORREF) { return Add(bitmap, static_cast<CBitmap*>(nullptr)); }

int CImageList::Add(HICON icon)
{
    const mfc::Pixels* p = mfc::FindBitmap(UINT(uintptr_t(icon)));
    if (!m_cx || !p)
        return -1;
    // An icon is scaled to the list's size by nearest pixels.
    mfc::Pixels image;
    image.width = m_cx, image.height = m_cy;
    for (int y = 0; y < m_cy; ++y)
        for (int x = 0; x < m_cx; ++x)
            image.rgb.push_back(p->At(x * p->width / m_cx, y * p->height / m_cy));
    m_images.push_back(std::move(image));
    return int(m_images.size()) - 1;
}

BOOL CImageList::Remove(int index)
{
    // -1 empties the list but keeps its image size, so Add still works. Removing a single image
    // moves the later ones down by one index.
    if (index == -1) {
        m_images.clear();
        return TRUE;
    }
    if (index < 0 || index >= int(m_images.size()))
        return FALSE;
    m_images.erase(m_images.begin() + index);
    return TRUE;
}

const mfc::Pixels* CImageList::Image(int index) const
{
    // The pointer goes stale once images are added or removed.
    return index >= 0 && index < int(m_images.size()) ? &m_images[size_t(index)] : nullptr;
}
