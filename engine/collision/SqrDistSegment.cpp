// Point-segment and segment-segment squared distances.
#include "SqrDistance.h"
#include "VectorOps.h"

#include <cmath>

using namespace cv;

float SqrDistPointSegment(const NiPoint3& point, const Segment& segment, float& r)
{
    const NiPoint3 diff = Sub(point, segment.origin);
    const float projection = Dot(diff, segment.direction);
    if (projection <= 0.0f) {
        r = 0.0f;
        return SqrLen(diff);
    }
    const float lengthSq = SqrLen(segment.direction);
    if (projection >= lengthSq) {
        r = 1.0f;
        return SqrLen(Sub(diff, segment.direction));
    }
    r = projection / lengthSq;
    return SqrLen(Sub(diff, Scale(r, segment.direction)));
}

namespace {

float PairDistance(const Segment& s0, float r0, const Segment& s1, float r1)
{
    return SqrLen(Sub(s0.PointAt(r0), s1.PointAt(r1)));
}

// The best r on [0, 1] of a quadratic a·r² + 2·b·r, a > 0.
float ClampedMin(float a, float b)
{
    if (b >= 0.0f)
        return 0.0f;
    if (-b >= a)
        return 1.0f;
    return -b / a;
}

}  // namespace

float SqrDistSegmentSegment(const Segment& seg0, const Segment& seg1, float& r0, float& r1)
{
    const NiPoint3& d0 = seg0.direction;
    const NiPoint3& d1 = seg1.direction;
    const float a00 = Dot(d0, d0);
    // A zero-length first segment is a point; the parallel rule below would
    // divide by its zero length.
    if (a00 == 0.0f) {
        r0 = 0.0f;
        return SqrDistPointSegment(seg0.origin, seg1, r1);
    }
    const NiPoint3 diff = Sub(seg0.origin, seg1.origin);
    const float a01 = -Dot(d0, d1);
    const float a11 = Dot(d1, d1);
    const float b0 = Dot(diff, d0);

    if (SqrLen(Cross(d0, d1)) > 0.000001f) {
        const float b1 = -Dot(diff, d1);
        const float det = std::fabs(a00 * a11 - a01 * a01);
        float s = a01 * b1 - a11 * b0;
        float t = a01 * b0 - a00 * b1;
        // Edge minimisers: r0 with r1 fixed, and r1 with r0 fixed.
        auto bestS = [&](float tFixed) { return ClampedMin(a00, a01 * tFixed + b0); };
        auto bestT = [&](float sFixed) { return ClampedMin(a11, a01 * sFixed + b1); };
        if (s >= 0.0f && s <= det && t >= 0.0f && t <= det) {
            const float inverse = 1.0f / det;
            r0 = s * inverse;
            r1 = t * inverse;
            return PairDistance(seg0, r0, seg1, r1);
        }
        // Outside the unit square: the minimum lies on an edge next to the
        // region; try each such edge and keep the nearest.
        float best = 3.4028235e38f;
        auto consider = [&](float cs, float ct) {
            const float d = PairDistance(seg0, cs, seg1, ct);
            if (d < best) {
                best = d;
                r0 = cs;
                r1 = ct;
            }
        };
        if (s < 0.0f)
            consider(0.0f, bestT(0.0f));
        else if (s > det)
            consider(1.0f, bestT(1.0f));
        if (t < 0.0f)
            consider(bestS(0.0f), 0.0f);
        else if (t > det)
            consider(bestS(1.0f), 1.0f);
        return best;
    }

    // Parallel: a = d0·d0, b = -d0·d1, e = d0·diff.
    const float a = a00;
    const float b = a01;
    const float e = b0;
    if (b > 0.0f) {
        if (e >= 0.0f) {
            r0 = 0.0f;
            r1 = 0.0f;
        } else if (-e <= a) {
            r0 = -e / a;
            r1 = 0.0f;
        } else {
            r0 = 1.0f;
            r1 = b <= -(e + a) ? 1.0f : -(e + a) / b;
        }
    } else {
        if (-e >= a) {
            r0 = 1.0f;
            r1 = 0.0f;
        } else if (e > 0.0f) {
            r0 = 0.0f;
            r1 = e >= -b ? 1.0f : -e / b;
        } else {
            r0 = -e / a;
            r1 = 0.0f;
        }
    }
    return PairDistance(seg0, r0, seg1, r1);
}
