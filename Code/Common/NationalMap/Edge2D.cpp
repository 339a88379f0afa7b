// Outline edges: their record and the distance from a point.
#include "Edge2D.h"

// 1 both termini.
ZQ_IMPLEMENT_SERIAL(Edge2D, ZQSerializeBase, 1)

float Edge2D::SquaredDistanceTo(float x, float y) const
{
    // Every intermediate is a float variable so each step rounds as stored.
    const MapPoint a = terminus0->m_point;
    // Both termini are read without a null check, so an edge just built by default or read with a
    // missing vertex must not be measured.
    const MapPoint b = terminus1->m_point;
    const float dx = b.x - a.x;
    const float dy = b.y - a.y;
    const float px = x - a.x;
    const float py = y - a.y;
    const float tY = dy * py;
    const float tX = dx * px;
    // t is the projection of the point onto the edge, scaled by the squared length. A zero-length
    // edge gives t = 0 and leaves at the next test, so the division further down never meets m =
    // 0.
    const float t = tY + tX;
    if (t <= 0.0f) {
        const float px2 = px * px;
        const float py2 = py * py;
        return px2 + py2;
    }
    const float dx2 = dx * dx;
    const float dy2 = dy * dy;
    const float m = dx2 + dy2;
    if (t >= m) {
        const float bx = x - b.x;
        const float by = y - b.y;
        const float bx2 = bx * bx;
        const float by2 = by * by;
        return bx2 + by2;
    }
    // For an edge from (0, 0) to (10, 0) and the point (4, 3), t = 40 and m = 100, so share is
    // 0.4, the foot is (4, 0) and the answer is 9.
    const float share = t / m;
    const float offX = dx * share;
    const float offY = dy * share;
    const float fx = a.x + offX;
    const float fy = a.y + offY;
    const float ex = x - fx;
    const float ey = y - fy;
    const float ex2 = ex * ex;
    const float ey2 = ey * ey;
    return ex2 + ey2;
}

bool Edge2D::Serialize(ZQArchive& ar)
{
    ZQ_SERIALIZE_BEGIN(ar, ZQSerializeBase);
    SerializeVertex2DPtr(ar, &terminus0, "terminus0");
    SerializeVertex2DPtr(ar, &terminus1, "terminus1");
    ZQ_SERIALIZE_END(ar);
    return true;
}

bool SerializeEdge2DPtr(ZQArchive& ar, Edge2D** member, std::string_view name)
{
    return SerializePointer<Edge2D>(ar, member, name);
}
