// Copies a bitmap onto a device context at a point, in the context's
// mapping mode.
#pragma once

#include "platform/mfc/MfcGdi.h"

void DrawBitmapAt(CDC* dc, CBitmap* bitmap, int x, int y);
