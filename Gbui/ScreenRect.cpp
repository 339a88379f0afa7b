/*
 * Moves, rounds and clips a rectangle in place. Clipping leaves either a real overlap or the
 * clipped-away mark.
 */
#include "ScreenRect.h"

#include <algorithm>
#include <cmath>

#include "gbuiScreenMetrics.h"

void ScreenRect::Translate(float dx, float dy)
{
    left += dx;
    right += dx;
    top += dy;
    bottom += dy;
}

void ScreenRect::Snap(bool relative)
{
    if (relative) {
        const gbuiScreenMetrics* m = gbuiScreenMetrics::Get();
        const float w = m->width, h = m->height;
        // Scales to pixels, rounds, and scales back: at height 600, 0.334 becomes 200.4, then 200,
        // then 0.3333.
        top = std::floor(h * top + 0.5f) / h;
        bottom = std::floor(h * bottom + 0.5f) / h;
        left = std::floor(w * left + 0.5f) / w;
        right = std::floor(w * right + 0.5f) / w;
        return;
    }
    left = std::floor(left + 0.5f);
    right = std::floor(right + 0.5f);
    top = std::floor(top + 0.5f);
    bottom = std::floor(bottom + 0.5f);
}

bool ScreenRect::Intersect(const ScreenRect& other)
{
    if (right < other.left || bottom < other.top || left > other.right || top > other.bottom) {
        SetClippedAway();
        return false;
    }
    left = std::max(left, other.left);
    right = std::min(right, other.right);
    top = std::max(top, other.top);
    bottom = std::min(bottom, other.bottom);
    // Rectangles that only touch pass the first test: 0 to 10 against 10 to 20 leaves left and
    // right both 10, which counts as empty.
    if (left == right || top == bottom) {
        SetClippedAway();
        return false;
    }
    return true;
}
