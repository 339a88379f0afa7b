// The picture a device shows stretched over a window, and the pointer read
// through the same stretch: the back ends turn window pixels into the
// picture's before the program sees them, and the program's pointer warps
// back into window pixels.
#include <cstdint>
#include <mutex>

#include "platform/win32/WindowImpl.h"
#include "platform/win32/WindowSystem.h"

namespace platform::win32 {

namespace {

// Floor division, for pixels beyond the window's left or top edge too.
int FloorDiv(int64_t a, int64_t b)
{
    int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return int(q);
}

// The first visible child of a top-level window that shows a picture (lock
// held by the caller).
WindowRecord* PictureChild(HWND top, HWND* handle)
{
    for (auto& [id, w] : Records()) {
        if (w.parent == top && (w.style & WS_VISIBLE) && w.pictureWidth > 0 && w.pictureHeight > 0) {
            *handle = HandleOf(id);
            return &w;
        }
    }
    return nullptr;
}

bool Stretched(const WindowRecord* w)
{
    return w && w->pictureWidth > 0 && w->pictureHeight > 0 && w->Width() > 0 && w->Height() > 0;
}

}  // namespace

// Pixel centres: the window's pixel w is shown from the picture's pixel
// under its middle, (w + 1/2) * picture / window, as a nearest-pixel copy
// picks it.
int PicturePixel(int windowPixel, int windowSize, int pictureSize)
{
    if (windowSize <= 0 || pictureSize <= 0)
        return windowPixel;
    return FloorDiv((2 * int64_t(windowPixel) + 1) * pictureSize, 2 * int64_t(windowSize));
}

int WindowPixel(int picturePixel, int windowSize, int pictureSize)
{
    if (windowSize <= 0 || pictureSize <= 0)
        return picturePixel;
    return FloorDiv((2 * int64_t(picturePixel) + 1) * windowSize, 2 * int64_t(pictureSize));
}

void SetWindowPicture(HWND hwnd, int width, int height)
{
    std::lock_guard<std::recursive_mutex> lock(RecordLock());
    if (WindowRecord* w = Find(hwnd)) {
        w->pictureWidth = width > 0 && height > 0 ? width : 0;
        w->pictureHeight = width > 0 && height > 0 ? height : 0;
    }
}

POINT ClientToPicture(HWND hwnd, POINT point)
{
    std::lock_guard<std::recursive_mutex> lock(RecordLock());
    const WindowRecord* w = Find(hwnd);
    if (!Stretched(w))
        return point;
    return POINT{PicturePixel(point.x, w->Width(), w->pictureWidth),
                 PicturePixel(point.y, w->Height(), w->pictureHeight)};
}

POINT PictureToClient(HWND hwnd, POINT point)
{
    std::lock_guard<std::recursive_mutex> lock(RecordLock());
    const WindowRecord* w = Find(hwnd);
    if (!Stretched(w))
        return point;
    return POINT{WindowPixel(point.x, w->Width(), w->pictureWidth),
                 WindowPixel(point.y, w->Height(), w->pictureHeight)};
}

HWND PointerTarget(HWND top, POINT* point)
{
    std::lock_guard<std::recursive_mutex> lock(RecordLock());
    const POINT inTop = *point;
    HWND target = WindowFromClientPoint(top, point);
    if (target != top) {
        *point = ClientToPicture(target, *point);
        return target;
    }
    if (Stretched(Find(top))) {
        *point = ClientToPicture(top, *point);
        return target;
    }
    HWND child = nullptr;
    if (WindowRecord* w = PictureChild(top, &child); Stretched(w)) {
        const POINT in = ClientToPicture(child, POINT{inTop.x - w->rect.left, inTop.y - w->rect.top});
        *point = POINT{in.x + w->rect.left, in.y + w->rect.top};
    }
    return target;
}

POINT PointerToNative(HWND top, POINT point)
{
    std::lock_guard<std::recursive_mutex> lock(RecordLock());
    if (Stretched(Find(top)))
        return PictureToClient(top, point);
    HWND child = nullptr;
    WindowRecord* w = PictureChild(top, &child);
    if (!Stretched(w))
        return point;
    const POINT in = PictureToClient(child, POINT{point.x - w->rect.left, point.y - w->rect.top});
    return POINT{in.x + w->rect.left, in.y + w->rect.top};
}

}  // namespace platform::win32
