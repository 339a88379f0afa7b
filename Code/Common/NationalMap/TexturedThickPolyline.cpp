// Thick polylines: one sheared quad per segment, the last segment first.
#include "TexturedThickLine.h"

#include <cmath>

const NiTypeRecord TexturedThickPolyline::ms_RTTI("TexturedThickPolyline", nullptr);

TexturedThickPolyline::TexturedThickPolyline(const std::vector<ScreenPoint>& points, float depth, float lineWidth,
                                             const NiColorA& color, uint32_t flags, float scaleX, float scaleY,
                                             NiTexture* texture, int32_t texelX, int32_t texelY, int32_t texelWidth,
                                             int32_t texelHeight)
    : TexturedThickLineBase(depth, lineWidth, color, flags, scaleX, scaleY, texture, texelX, texelY, texelWidth,
                            texelHeight, 1.0f / 1024.0f, 1.0f / 768.0f),
      m_points(points)
{
    // The points must be stored before this call, since it runs AddQuads at once.
    CreateGeometry();
}

void TexturedThickPolyline::AddQuads(float sx, float sy)
{
    // The corners lie a full line width to either side of the points, so a flat segment of width 2
    // covers four source pixels.
    const float wy = sy * m_lineWidth;
    const float wx = sx * m_lineWidth;
    const TexelWindow& t = Window();
    const NiTexCoord uv[4] = {{t.left, t.top}, {t.left, t.bottom}, {t.right, t.bottom}, {t.right, t.top}};
    float shearNext = 0.0f;  // of the segment after Q, added just before
    // Runs backwards so that the shear at Q's end is already known. With fewer than two points i
    // starts at 0 and the loop does not run; stopping at 1 keeps the unsigned index from wrapping.
    for (size_t i = m_points.size() > 1 ? m_points.size() - 1 : 0; i >= 1; --i) {
        const ScreenPoint& p = m_points[i - 1];
        const ScreenPoint& q = m_points[i];
        const float shear = q.y > p.y ? sy : (q.y < p.y ? -sy : 0.0f);
        if (std::fabs(p.x - q.x) >= std::fabs(p.y - q.y)) {
            // The Q end uses the following segment's shear, which that segment used at its own P
            // end. Two flat neighbours therefore compute the same two joint vertices and leave no
            // gap.
            const ScreenPoint corners[4] = {
                {p.x - shear, p.y + wy}, {q.x - shearNext, q.y + wy}, {q.x + shearNext, q.y - wy}, {p.x + shear, p.y - wy}};
            AddQuad(corners, uv);
        } else {
            // A steep segment shifts both ends by its own step and takes no account of its
            // neighbour.
            const float step = q.y > p.y ? sx : (q.y < p.y ? -sx : 0.0f);
            const ScreenPoint corners[4] = {
                {p.x - step, p.y + wx}, {q.x - step, q.y + wx}, {q.x + step, q.y - wx}, {p.x + step, p.y - wx}};
            AddQuad(corners, uv);
        }
        // Stored after steep segments as well, so the flat one before them leans by their
        // direction.
        shearNext = shear;
    }
}
