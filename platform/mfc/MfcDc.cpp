// The device context: state, drawing into the window's draw log and the
// back end's sink, and text measures.
#include <algorithm>
#include <cstring>
#include <map>

#include "platform/mfc/MfcGdi.h"
#include "platform/mfc/MfcState.h"

namespace {
// Live contexts by handle value. The constructor adds an entry and the destructor erases it, so a
// lookup can't return a destroyed context. The static inside the function is built on first use,
// whatever order other globals start in.
std::map<uintptr_t, CDC*>& Contexts()
{
    static std::map<uintptr_t, CDC*> contexts;
    return contexts;
}
// Handles are plain numbers counted upwards, not addresses, so a new context doesn't take over the
// handle of a destroyed one.
uintptr_t g_nextDc = 0x200000;

// Starts with one empty line, so the result has at least one entry even for empty text. Carriage
// returns are dropped wherever they stand: "a\r\nb\n" gives "a", "b" and "".
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines(1);
    for (char c : text) {
        if (c == '\n')
            lines.emplace_back();
        else if (c != '\r')
            lines.back() += c;
    }
    return lines;
}
std::string Joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (size_t i = 0; i < lines.size(); ++i)
        text += (i ? "\n" : "") + lines[i];
    return text;
}
}  // namespace

// Breaks lines at blanks so that each piece fits the width; a word wider
// than the width stands on a line of its own.
std::vector<std::string> CDC::Wrap(const std::vector<std::string>& lines, int width) const
{
    std::vector<std::string> out;
    for (const std::string& line : lines) {
        std::string current;
        bool started = false;
        size_t at = 0;
        // The test is <= so that an empty line still goes through once. The last word sets at to
        // size + 1, which ends the loop.
        while (at <= line.size()) {
            size_t end = line.find(' ', at);
            if (end == std::string::npos)
                end = line.size();
            std::string word = line.substr(at, end - at);
            at = end + 1;
            // Empty words come from leading or repeated blanks and are skipped, so "a  b" comes
            // out as "a b".
            if (word.empty() && end != line.size())
                continue;
            std::string joined = started ? current + " " + word : word;
            // The line is measured with the new word already joined on. If "aa bb" fits but "aa bb
            // cc" doesn't, "aa bb" is put out and "cc" starts the next line. The first word isn't
            // measured, which is what lets an overlong word stand alone.
            if (started && !word.empty() && GetTextExtent(joined).cx > width) {
                out.push_back(current);
                current = word;
            } else {
                current = word.empty() ? current : joined;
            }
            started = started || !word.empty();
        }
        // Runs for empty input lines too, so blank lines between paragraphs survive the wrapping.
        out.push_back(current);
    }
    return out;
}

namespace mfc {
extern DrawSink* g_paintSink;
}

CDC::CDC()
{
    m_hDC = reinterpret_cast<HDC>(g_nextDc++);
    Contexts()[uintptr_t(m_hDC)] = this;
}

CDC::~CDC() { Contexts().erase(uintptr_t(m_hDC)); }

CDC* CDC::FromHandle(HDC dc)
{
    auto it = Contexts().find(uintptr_t(dc));
    return it == Contexts().end() ? nullptr : it->second;
}

void CDC::AttachWindow(HWND window, mfc::DrawSink* sink)
{
    mfc::Window* w = mfc::FindWindow(window);
    m_window = window;
    // When PaintOnly names a window, contexts on other windows get no sink. Their drawing still
    // reaches their log, but text is then measured with the fixed cell sizes.
    m_sink = !mfc::PaintOnly() || window == mfc::PaintOnly() ? sink : nullptr;
    if (!w)
        return;
    // A window's log holds what the current paint drew, whoever drew it.
    if (w->logGeneration != mfc::PaintGeneration()) {
        // Only the first context attached in a paint generation clears the log; later ones in the
        // same generation append to it.
        w->log.clear();
        w->logGeneration = mfc::PaintGeneration();
    }
    // Points into the window's own record, so the context must not draw after that window is gone.
    m_log = &w->log;
    // Takes over the font the window reports. If the handle maps to no font, the one already
    // selected stays.
    if (CFont* f = CFont::FromHandle(HFONT(mfc::Send(window, WM_GETFONT))))
        m_font = f;
}

// A memory context has no log, sink or window, so fills and blits show only in the selected
// bitmap, while text and lines leave no pixels. From the other context only the font is taken.
BOOL CDC::CreateCompatibleDC(CDC* other)
{
    m_log = nullptr;
    m_sink = nullptr;
    m_window = nullptr;
    if (other)
        m_font = other->m_font;
    return TRUE;
}

// Lets go of the bitmap only. The handle stays registered until the destructor runs.
BOOL CDC::DeleteDC()
{
    m_bitmap = nullptr;
    return TRUE;
}

CFont* CDC::SelectObject(CFont* font)
{
    CFont* old = m_font;
    // Null selects nothing and just returns the current font; the pen and brush overloads do the
    // same.
    if (font)
        m_font = font;
    return old;
}

CPen* CDC::SelectObject(CPen* pen)
{
    CPen* old = m_pen;
    if (pen)
        m_pen = pen;
    return old;
}

CBrush* CDC::SelectObject(CBrush* brush)
{
    CBrush* old = m_brush;
    if (brush)
        m_brush = brush;
    return old;
}

CBitmap* CDC::SelectObject(CBitmap* bitmap)
{
    CBitmap* old = m_bitmap;
    // Unlike the other overloads, null is stored here and deselects the bitmap.
    m_bitmap = bitmap;
    return old;
}

COLORREF CDC::SetTextColor(COLORREF c)
{
    COLORREF old = m_textColour;
    m_textColour = c;
    return old;
}

COLORREF CDC::SetBkColor(COLORREF c)
{
    COLORREF old = m_bkColour;
    m_bkColour = c;
    return old;
}

int CDC::SetBkMode(int mode)
{
    int old = m_bkMode;
    if (mode == TRANSPARENT || mode == OPAQUE)
        m_bkMode = mode;
    return old;
}

int CDC::SetMapMode(int mode)
{
    int old = m_mapMode;
    m_mapMode = mode;
    return old;
}

// Only the text mode is drawn in: device and logical units are one.
void CDC::DPtoLP(POINT*, int) const {}
void CDC::DPtoLP(SIZE*) const {}
void CDC::LPtoDP(POINT*, int) const {}

void CDC::Record(mfc::DrawOp op)
{
    if (m_log)
        m_log->push_back(std::move(op));
}

void CDC::FillSolidRect(const RECT* r, COLORREF c)
{
    if (!r)
        return;
    mfc::DrawOp op;
    op.kind = mfc::DrawOp::Fill;
    op.rect = *r;
    op.colour = c;
    Record(op);
    if (m_sink)
        m_sink->Fill(*r, c);
    // Only a context without a window writes pixels itself.
    if (!m_window && m_bitmap) {
        if (mfc::Pixels* p = m_bitmap->Data()) {
            // COLORREF keeps red in the low byte while the pixels keep it in the high one: RGB(1,
            // 2, 3) is 0x030201 and is stored as 0x010203.
            uint32_t rgb = uint32_t(GetRValue(c)) << 16 | uint32_t(GetGValue(c)) << 8 | uint32_t(GetBValue(c));
            // Clipped to the bitmap, with right and bottom exclusive, so a rectangle partly or
            // wholly outside can't write out of bounds.
            for (int y = std::max(0, int(r->top)); y < std::min(p->height, int(r->bottom)); ++y)
                for (int x = std::max(0, int(r->left)); x < std::min(p->width, int(r->right)); ++x)
                    p->rgb[size_t(y) * size_t(p->width) + size_t(x)] = rgb;
        }
    }
    m_bkColour = c;  // FillSolidRect leaves the background colour set
}

void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF c)
{
    RECT r{x, y, x + cx, y + cy};
    FillSolidRect(&r, c);
}

void CDC::FillRect(const RECT* r, CBrush* brush)
{
    if (!brush)
        return;
    // FillSolidRect changes the background colour, which a brush fill must not do, so it is put
    // back afterwards.
    COLORREF keep = m_bkColour;
    FillSolidRect(r, brush->m_colour);
    m_bkColour = keep;
}

// The text as shown: "&&" is one ampersand, a lone "&" marks the next
// letter as the mnemonic and is not drawn.
static std::string ShownWithoutPrefix(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // Takes the character after the ampersand as it is: "&File" gives "File" and "a&&b" gives
        // "a&b". An ampersand at the very end is dropped.
        if (text[i] == '&' && i + 1 < text.size()) {
            ++i;
            out += text[i];
        } else if (text[i] != '&') {
            out += text[i];
        }
    }
    return out;
}

int CDC::DrawText(const char* text, int length, RECT* r, UINT format)
{
    if (!text || !r)
        return 0;
    // A negative length means the whole string. Otherwise the copy stops at the length or the
    // terminator, whichever comes first.
    std::string s = length < 0 ? std::string(text) : std::string(text, strnlen(text, size_t(length)));
    const std::string shown = (format & DT_NOPREFIX) ? s : ShownWithoutPrefix(s);
    std::vector<std::string> lines = (format & DT_SINGLELINE) ? std::vector<std::string>{shown} : Lines(shown);
    // DT_SINGLELINE wins over DT_WORDBREAK when both are set.
    if ((format & DT_WORDBREAK) && !(format & DT_SINGLELINE))
        lines = Wrap(lines, r->right - r->left);
    const LOGFONT lf = m_font ? m_font->Log() : mfc::DialogFont();
    // Lines as far apart as the sink draws them.
    int height = int(lines.size()) * (m_sink ? std::max(1, m_sink->LineHeight(lf)) : mfc::kLineHeight);
    // Measuring only: right and bottom are moved to fit the text, left and top stay, and nothing
    // is logged or drawn.
    if (format & DT_CALCRECT) {
        int width = 0;
        for (const std::string& line : lines)
            width = std::max(width, int(GetTextExtent(line).cx));
        r->right = r->left + width;
        r->bottom = r->top + height;
        return height;
    }
    mfc::DrawOp op;
    op.kind = mfc::DrawOp::Text;
    op.rect = *r;
    // The log keeps the text as passed in, ampersands included, beside the lines after prefix
    // handling and wrapping.
    op.text = s;
    op.lines = lines;
    op.flags = format;
    op.colour = m_textColour;
    op.weight = lf.lfWeight;
    op.face = lf.lfFaceName;
    op.bkMode = m_bkMode;
    Record(op);
    if (m_sink)
        m_sink->Text(*r, Joined(lines), format, lf, m_textColour, m_bkMode, m_bkColour);
    return height;
}

int CDC::DrawText(const std::string& text, RECT* r, UINT format)
{
    return DrawText(text.c_str(), int(text.size()), r, format);
}

BOOL CDC::TextOut(int x, int y, const char* text, int length)
{
    if (!text)
        return FALSE;
    // A negative length counts as zero here, not as the whole string as in DrawText.
    std::string s(text, strnlen(text, size_t(std::max(length, 0))));
    CSize size = GetTextExtent(s);
    RECT r{x, y, x + size.cx, y + size.cy};
    DrawText(s, &r, DT_SINGLELINE | DT_NOCLIP);
    return TRUE;
}

CPoint CDC::MoveTo(int x, int y)
{
    CPoint old = m_at;
    m_at = CPoint(x, y);
    return old;
}

BOOL CDC::LineTo(int x, int y)
{
    mfc::DrawOp op;
    op.kind = mfc::DrawOp::Line;
    op.from = m_at;
    op.to = CPoint(x, y);
    op.colour = m_pen ? m_pen->m_colour : RGB(0, 0, 0);
    op.penWidth = m_pen ? m_pen->m_width : 1;
    Record(op);
    if (m_sink)
        m_sink->Line(m_at, CPoint(x, y), op.colour, op.penWidth);
    // The end point becomes the new position, so successive calls draw a connected path.
    m_at = CPoint(x, y);
    return TRUE;
}

CSize CDC::GetTextExtent(const char* text, int length) const
{
    if (!text || length <= 0)
        return CSize(0, m_sink ? 0 : mfc::kLineHeight);
    std::string s(text, strnlen(text, size_t(length)));
    if (m_sink)
        return CSize(m_sink->Measure(s, m_font ? m_font->Log() : mfc::DialogFont()));
    // Without a sink each byte counts as one cell of fixed width, so results don't depend on the
    // font.
    return CSize(int(s.size()) * mfc::kCharWidth, mfc::kLineHeight);
}

CSize CDC::GetTextExtent(const std::string& text) const { return GetTextExtent(text.c_str(), int(text.size())); }

CSize CDC::GetTabbedTextExtent(const char* text, int length, int tabCount, const int* tabs) const
{
    if (!text)
        return CSize(0, 0);
    std::string s(text, strnlen(text, size_t(std::max(length, 0))));
    if (tabCount > 0 && !tabs)
        tabCount = 0;
    auto nextStop = [&](int x) {
        if (tabCount <= 1) {
            int every = tabCount == 1 && tabs[0] > 0 ? tabs[0] : mfc::kDefaultTabStop;
            // Stops repeat evenly, and a position already on a stop moves to the next: with 40,
            // both 0 and 39 go to 40, and 40 goes to 80.
            return (x / every + 1) * every;
        }
        // Takes the first stop beyond x, so the stops are expected in ascending order.
        for (int i = 0; i < tabCount; ++i)
            if (tabs[i] > x)
                return tabs[i];
        // Past the last stop its distance from the one before repeats. With stops 20 and 50 the
        // step is 30, so x = 60 goes to 80. The minimum of 1 keeps the remainder below from
        // dividing by zero.
        int step = std::max(1, tabs[tabCount - 1] - (tabCount > 1 ? tabs[tabCount - 2] : 0));
        return x + step - (x - tabs[tabCount - 1]) % step;
    };
    int x = 0;
    std::string run;
    for (char c : s) {
        if (c == '\t') {
            x += GetTextExtent(run).cx;
            run.clear();
            x = nextStop(x);
        } else {
            run += c;
        }
    }
    x += GetTextExtent(run).cx;
    // The height comes from a sample string because the last run may be empty, as after a trailing
    // tab.
    return CSize(x, m_sink ? GetTextExtent("Ay", 2).cy : mfc::kLineHeight);
}

CSize CDC::GetTabbedTextExtent(const std::string& text, int tabCount, const int* tabs) const
{
    return GetTabbedTextExtent(text.c_str(), int(text.size()), tabCount, tabs);
}

BOOL CDC::BitBlt(int x, int y, int width, int height, CDC* source, int sx, int sy, DWORD)
{
    const mfc::Pixels* src = source && source->m_bitmap ? source->m_bitmap->Data() : nullptr;
    if (!src || width < 0 || height < 0)
        return FALSE;
    mfc::DrawOp op;
    op.kind = mfc::DrawOp::Blit;
    op.rect = CRect(x, y, x + width, y + height);
    // The logged pixel is read only if the source origin lies inside the bitmap; otherwise the
    // field keeps its default.
    if (sx >= 0 && sy >= 0 && sx < src->width && sy < src->height)
        op.firstPixel = src->At(sx, sy);
    Record(op);
    if (m_sink)
        m_sink->Blit(x, y, width, height, *src, sx, sy);
    if (!m_window && m_bitmap && m_bitmap->Data() != src) {
        mfc::Pixels* dst = m_bitmap->Data();
        for (int j = 0; dst && j < height; ++j)
            for (int i = 0; i < width; ++i) {
                int fx = sx + i, fy = sy + j, tx = x + i, ty = y + j;
                // Each pixel is checked against both bitmaps. With sx = -1 the first target column
                // is left as it was and source column 0 lands at x + 1.
                if (fx >= 0 && fy >= 0 && fx < src->width && fy < src->height && tx >= 0 && ty >= 0 &&
                    tx < dst->width && ty < dst->height)
                    dst->rgb[size_t(ty) * size_t(dst->width) + size_t(tx)] = src->At(fx, fy);
            }
    }
    return TRUE;
}

BOOL CDC::DrawFrameControl(RECT* r, UINT type, UINT state)
{
    if (!r)
        return FALSE;
    mfc::DrawOp op;
    op.kind = mfc::DrawOp::FrameControl;
    op.rect = *r;
    // Type goes in the upper 16 bits and state in the lower: type 4 with state 0x200 is logged as
    // 0x40200.
    op.flags = type << 16 | state;
    Record(op);
    if (m_sink) {
        // A raised or pushed face: a grey fill inside a darker edge.
        COLORREF face = (state & DFCS_PUSHED) ? RGB(200, 200, 200) : RGB(225, 225, 225);
        m_sink->Fill(*r, RGB(120, 120, 120));
        // One unit smaller on each side, so the darker fill beneath stays visible as the edge.
        RECT inner{r->left + 1, r->top + 1, r->right - 1, r->bottom - 1};
        m_sink->Fill(inner, face);
    }
    return TRUE;
}

CPaintDC::CPaintDC(CWnd* window)
{
    HWND h = window ? window->GetSafeHwnd() : nullptr;
    AttachWindow(h, mfc::g_paintSink);
    m_ps.hdc = m_hDC;
    if (mfc::Window* w = mfc::FindWindow(h)) {
        // The paint rectangle is the whole window moved to origin 0, 0, not just a changed part.
        m_ps.rcPaint = RECT{0, 0, w->rect.Width(), w->rect.Height()};
        w->invalid = false;
    }
}

CPaintDC::~CPaintDC() = default;

// Attaches as CPaintDC does, but leaves the window's invalid flag alone.
CClientDC::CClientDC(CWnd* window) { AttachWindow(window ? window->GetSafeHwnd() : nullptr, mfc::g_paintSink); }
