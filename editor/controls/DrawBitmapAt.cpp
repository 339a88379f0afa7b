/*
 * Blits a whole bitmap through a temporary memory context, its size converted from pixels to the
 * target's logical units.
 */
#include "editor/controls/DrawBitmapAt.h"

void DrawBitmapAt(CDC* dc, CBitmap* bitmap, int x, int y)
{
    if (!dc || !bitmap)
        return;
    CDC memory;
    memory.CreateCompatibleDC(dc);
    CBitmap* old = memory.SelectObject(bitmap);
    memory.SetMapMode(dc->GetMapMode());
    BITMAP info{};
    bitmap->GetBitmap(&info);
    POINT size{info.bmWidth, info.bmHeight};
    dc->DPtoLP(&size);
    POINT origin{0, 0};
    memory.DPtoLP(&origin);
    dc->BitBlt(x, y, size.x, size.y, &memory, origin.x, origin.y, SRCCOPY);
    // The bitmap must be out of the context before that is deleted.
    memory.SelectObject(old);
    memory.DeleteDC();
}
