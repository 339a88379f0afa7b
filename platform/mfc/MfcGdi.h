// GDI for the editor: points and rectangles, fonts, pens, brushes, bitmaps,
// image lists and the device context. A device context records what it
// draws in its window's draw log (read by tests) and, when a back end shows
// the window, hands the same drawing to that back end's sink.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/mfc/MfcConstants.h"

class CWnd;

// --- Points, sizes and rectangles
class CPoint : public POINT {
public:
    CPoint() : POINT{0, 0} {}
    CPoint(int x_, int y_) : POINT{x_, y_} {}
    CPoint(POINT p) : POINT(p) {}
    bool operator==(const CPoint& o) const { return x == o.x && y == o.y; }
};
class CSize : public SIZE {
public:
    CSize() : SIZE{0, 0} {}
    CSize(int cx_, int cy_) : SIZE{cx_, cy_} {}
    CSize(SIZE s) : SIZE(s) {}
    bool operator==(const CSize& o) const { return cx == o.cx && cy == o.cy; }
};
class CRect : public RECT {
public:
    CRect() : RECT{0, 0, 0, 0} {}
    CRect(int l, int t, int r, int b) : RECT{l, t, r, b} {}
    CRect(const RECT& r) : RECT(r) {}
    CRect(POINT p, SIZE s) : RECT{p.x, p.y, p.x + s.cx, p.y + s.cy} {}
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    CSize Size() const { return CSize(Width(), Height()); }
    CPoint TopLeft() const { return CPoint(left, top); }
    CPoint BottomRight() const { return CPoint(right, bottom); }
    CPoint CenterPoint() const { return CPoint((left + right) / 2, (top + bottom) / 2); }
    bool IsRectEmpty() const { return right <= left || bottom <= top; }
    bool PtInRect(POINT p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
    void SetRect(int l, int t, int r, int b) { left = l, top = t, right = r, bottom = b; }
    void OffsetRect(int dx, int dy) { left += dx, right += dx, top += dy, bottom += dy; }
    void InflateRect(int dx, int dy) { left -= dx, right += dx, top -= dy, bottom += dy; }
    void DeflateRect(int dx, int dy) { InflateRect(-dx, -dy); }
    operator RECT*() { return this; }
    operator const RECT*() const { return this; }
    bool operator==(const CRect& o) const
    {
        return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
    }
};
using LPRECT = RECT*;
using LPCRECT = const RECT*;

namespace mfc {

// One drawing step as a device context did it.
struct DrawOp {
    enum Kind { Fill, Text, Line, Blit, FrameControl } kind = Fill;
    CRect rect;              // Fill, Text (the rectangle given), Blit (target), FrameControl
    COLORREF colour = 0;     // Fill colour, Text colour, Line pen colour
    std::string text;        // Text
    std::vector<std::string> lines; // Text: as laid out, wrapped at blanks under DT_WORDBREAK
    UINT flags = 0;          // DrawText flags; FrameControl type << 16 | state
    LONG weight = FW_NORMAL; // Text: the selected font's weight
    std::string face;        // Text: the selected font's face
    int bkMode = OPAQUE;     // Text
    CPoint from, to;         // Line
    int penWidth = 1;        // Line
    uint32_t firstPixel = 0; // Blit: the source's top-left pixel, 0x00RRGGBB
};
using DrawLog = std::vector<DrawOp>;

// Pixels of a bitmap: rows top first, 0x00RRGGBB.
struct Pixels {
    int width = 0, height = 0;
    std::vector<uint32_t> rgb;
    uint32_t At(int x, int y) const { return rgb[size_t(y) * size_t(width) + size_t(x)]; }
};

// Where a shown window's drawing goes besides the log.
class DrawSink {
public:
    virtual ~DrawSink() = default;
    virtual void Fill(const RECT& r, COLORREF c) = 0;
    virtual void Text(const RECT& r, const std::string& text, UINT flags, const LOGFONT& font, COLORREF colour,
                      int bkMode, COLORREF bkColour) = 0;
    virtual void Line(POINT from, POINT to, COLORREF colour, int width) = 0;
    virtual void Blit(int x, int y, int width, int height, const Pixels& source, int sx, int sy) = 0;
    virtual SIZE Measure(const std::string& text, const LOGFONT& font) = 0;
    // The step from one line of Text to the next.
    virtual int LineHeight(const LOGFONT& font) { return int(Measure("Ay", font).cy); }
};

// Text measures without a sink: 7 pixels a character, 13 a line.
constexpr int kCharWidth = 7;
constexpr int kLineHeight = 13;
// Default tab stops, in pixels.
constexpr int kDefaultTabStop = 32;

// The back end's dialog font ("MS Shell Dlg", 8 points).
LOGFONT DialogFont();

}  // namespace mfc

// --- GDI objects (MfcGdi.cpp)
class CGdiObject {
public:
    CGdiObject() = default;
    virtual ~CGdiObject();
    CGdiObject(const CGdiObject&) = delete;
    CGdiObject& operator=(const CGdiObject&) = delete;
    HGDIOBJ m_hObject = nullptr;
    HGDIOBJ GetSafeHandle() const { return m_hObject; }
    BOOL DeleteObject();

protected:
    void Register();  // gives the object a handle of the layer's table
};

class CFont : public CGdiObject {
public:
    BOOL CreateFontIndirect(const LOGFONT* font);
    BOOL CreatePointFont(int tenthsOfPoint, const char* face);
    int GetLogFont(LOGFONT* out) const;
    operator HFONT() const { return m_hObject; }
    // The font object behind a handle; null for an unknown one.
    static CFont* FromHandle(HFONT font);
    const LOGFONT& Log() const { return m_font; }

private:
    LOGFONT m_font{};
};

class CPen : public CGdiObject {
public:
    CPen() = default;
    CPen(int style, int width, COLORREF colour) { CreatePen(style, width, colour); }
    BOOL CreatePen(int style, int width, COLORREF colour);
    COLORREF m_colour = 0;
    int m_width = 1;
    int m_style = PS_SOLID;
};

class CBrush : public CGdiObject {
public:
    CBrush() = default;
    explicit CBrush(COLORREF colour) { CreateSolidBrush(colour); }
    BOOL CreateSolidBrush(COLORREF colour);
    operator HBRUSH() const { return m_hObject; }
    COLORREF m_colour = 0;
};

class CBitmap : public CGdiObject {
public:
    // A bitmap of the program's image table (mfc::RegisterBitmap); false
    // for an unknown id.
    BOOL LoadBitmap(UINT resourceId);
    // From rows of 32-bit pixels (B, G, R, unused), rows top first; only
    // 1 plane of 32 bits is taken.
    BOOL CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits);
    BOOL CreateCompatibleBitmap(class CDC* dc, int width, int height);
    // Takes over a handle of CreateBitmap; false for an unknown handle.
    BOOL Attach(HGDIOBJ handle);
    HGDIOBJ Detach();
    int GetBitmap(BITMAP* out) const;
    operator HBITMAP() const { return m_hObject; }
    const mfc::Pixels* Data() const;
    mfc::Pixels* Data();
};

// Global bitmap creation, its handle for CBitmap::Attach.
HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits);
BOOL DeleteObject(HGDIOBJ object);

class CImageList {
public:
    CImageList() = default;
    ~CImageList();
    CImageList(const CImageList&) = delete;
    CImageList& operator=(const CImageList&) = delete;
    // Images of 16, 32 or 64 pixels; any other size is refused.
    BOOL Create(int cx, int cy, UINT flags, int initial, int grow);
    BOOL DeleteImageList();
    // Adds a bitmap (cut into images of the list's width) or an icon;
    // answers the first new index, -1 on failure.
    int Add(CBitmap* bitmap, CBitmap* mask);
    int Add(CBitmap* bitmap, COLORREF mask);
    int Add(HICON icon);
    int GetImageCount() const { return int(m_images.size()); }
    BOOL Remove(int index);
    int Width() const { return m_cx; }
    int Height() const { return m_cy; }
    HIMAGELIST GetSafeHandle() const { return m_cx ? HIMAGELIST(this) : nullptr; }
    const mfc::Pixels* Image(int index) const;

private:
    int m_cx = 0, m_cy = 0;
    std::vector<mfc::Pixels> m_images;
};

// --- Device contexts (MfcDc.cpp)
class CDC {
public:
    CDC();
    virtual ~CDC();
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;

    HDC m_hDC = nullptr;
    operator HDC() const { return m_hDC; }
    HDC GetSafeHdc() const { return m_hDC; }
    static CDC* FromHandle(HDC dc);

    BOOL CreateCompatibleDC(CDC* other);
    BOOL DeleteDC();

    CFont* SelectObject(CFont* font);
    CPen* SelectObject(CPen* pen);
    CBrush* SelectObject(CBrush* brush);
    CBitmap* SelectObject(CBitmap* bitmap);
    CFont* GetCurrentFont() { return m_font; }

    COLORREF SetTextColor(COLORREF c);
    COLORREF GetTextColor() const { return m_textColour; }
    COLORREF SetBkColor(COLORREF c);
    COLORREF GetBkColor() const { return m_bkColour; }
    int SetBkMode(int mode);
    int GetBkMode() const { return m_bkMode; }
    int SetMapMode(int mode);
    int GetMapMode() const { return m_mapMode; }
    void DPtoLP(POINT* p, int count = 1) const;
    void DPtoLP(SIZE* s) const;
    void LPtoDP(POINT* p, int count = 1) const;

    void FillSolidRect(const RECT* r, COLORREF c);
    void FillSolidRect(int x, int y, int cx, int cy, COLORREF c);
    void FillRect(const RECT* r, CBrush* brush);
    // Answers the text's height; DT_CALCRECT measures into the rectangle.
    int DrawText(const char* text, int length, RECT* r, UINT format);
    int DrawText(const std::string& text, RECT* r, UINT format);
    BOOL TextOut(int x, int y, const char* text, int length);
    CPoint MoveTo(int x, int y);
    BOOL LineTo(int x, int y);
    CSize GetTextExtent(const char* text, int length) const;
    CSize GetTextExtent(const std::string& text) const;
    // Tabs expand to the given stops (one stop: every that many pixels;
    // none: every 32).
    CSize GetTabbedTextExtent(const char* text, int length, int tabCount, const int* tabs) const;
    CSize GetTabbedTextExtent(const std::string& text, int tabCount, const int* tabs) const;
    BOOL BitBlt(int x, int y, int width, int height, CDC* source, int sx, int sy, DWORD rop);
    BOOL DrawFrameControl(RECT* r, UINT type, UINT state);

    // The layer's own: what this context draws on.
    void AttachWindow(HWND window, mfc::DrawSink* sink);
    const mfc::DrawLog* Log() const { return m_log; }

protected:
    void Record(mfc::DrawOp op);
    std::vector<std::string> Wrap(const std::vector<std::string>& lines, int width) const;
    mfc::DrawLog* m_log = nullptr;
    mfc::DrawSink* m_sink = nullptr;
    HWND m_window = nullptr;
    CFont* m_font = nullptr;
    CPen* m_pen = nullptr;
    CBrush* m_brush = nullptr;
    CBitmap* m_bitmap = nullptr;
    std::unique_ptr<CFont> m_ownFont;
    std::unique_ptr<CPen> m_ownPen;
    COLORREF m_textColour = RGB(0, 0, 0);
    COLORREF m_bkColour = RGB(255, 255, 255);
    int m_bkMode = OPAQUE;
    int m_mapMode = MM_TEXT;
    CPoint m_at;
};

// The context of a window's paint; the window is validated.
class CPaintDC : public CDC {
public:
    explicit CPaintDC(CWnd* window);
    ~CPaintDC() override;
    PAINTSTRUCT m_ps{};
};

class CClientDC : public CDC {
public:
    explicit CClientDC(CWnd* window);
};
