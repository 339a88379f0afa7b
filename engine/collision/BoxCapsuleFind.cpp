// The box-capsule find and the two box gap functions.
#include "BoundingVolume.h"
#include "BoxGap.h"
#include "BoxVolume.h"
#include "CapsuleVolume.h"
#include "PairTests.h"
#include "RootFinder.h"
#include "SqrDistance.h"
#include "VectorOps.h"

using namespace cv;

// Finds when and where a moving capsule meets a moving box, using the squared distance from the
// capsule's segment to the box less the squared radius. The motion is taken relative to the box,
// so the box stands still while the root finder calls the gap function over the step. Shapes
// travel to the gap function in a record, which also brings back the box fractions from which the
// find builds the contact point and normals.
Parallelepiped BoxCorners(const OrientedBox& box)
{
    Parallelepiped out;
    out.edge0 = Scale(box.m_afExtent[0] + box.m_afExtent[0], box.m_akAxis[0]);
    out.edge1 = Scale(box.m_afExtent[1] + box.m_afExtent[1], box.m_akAxis[1]);
    out.edge2 = Scale(box.m_afExtent[2] + box.m_afExtent[2], box.m_akAxis[2]);
    // Extents 1, 2, 3 on the coordinate axes around the origin give edges 2, 4, 6 and the corner
    // (-1, -2, -3).
    out.origin = Sub(box.m_kCenter, Scale(0.5f, Add(out.edge0, Add(out.edge1, out.edge2))));
    return out;
}

float CapsuleBoxGap(float time, void* data)
{
    CapsuleBoxGapRecord& record = *static_cast<CapsuleBoxGapRecord*>(data);
    const Segment segment{AddScaled(record.segmentOrigin, time, record.relativeVelocity), record.segmentDirection};
    const Parallelepiped box{record.corner, record.edge0, record.edge1, record.edge2};
    return SqrDistSegmentBox(segment, box, record.segmentFraction, record.s, record.t, record.u) -
           record.radiusSquared;
}

float SphereBoxGap(float time, void* data)
{
    SphereBoxGapRecord& record = *static_cast<SphereBoxGapRecord*>(data);
    const Parallelepiped box{record.corner, record.edge0, record.edge1, record.edge2};
    return SqrDistPointBox(AddScaled(record.point, time, record.relativeVelocity), box, record.s, record.t,
                           record.u) -
           record.radiusSquared;
}

namespace {

int32_t FractionCode(float fraction)
{
    // The comparison is exact: 0 means the low face, 1 the high face, and even 0.999 counts as
    // between them.
    return fraction == 0.0f ? -1 : (fraction == 1.0f ? 1 : 0);
}

}  // namespace

VLTR_PAIR_FIND(FindBoxCapsule)
{
    const BoxVolume& boxVolume = static_cast<const BoxVolume&>(a);
    const CapsuleVolume& capsule = static_cast<const CapsuleVolume&>(b);
    const Parallelepiped corners = BoxCorners(boxVolume.m_kBox);
    CapsuleBoxGapRecord record{};
    record.segmentOrigin = capsule.m_kSegment.origin;
    record.segmentDirection = capsule.m_kSegment.direction;
    record.corner = corners.origin;
    record.edge0 = corners.edge0;
    record.edge1 = corners.edge1;
    record.edge2 = corners.edge2;
    record.radiusSquared = capsule.m_fRadius * capsule.m_fRadius;
    const NiPoint3 w = Sub(velocityB, velocityA);
    record.relativeVelocity = w;

    const float g0 = SqrDistSegmentBox(capsule.m_kSegment, corners, record.segmentFraction, record.s, record.t,
                                       record.u) -
                     record.radiusSquared;
    float found = 0.0f;
    // When the shapes already touch, the time stays 0 and the fractions from the distance call
    // above are used.
    if (g0 > 0.0f) {
        if (Dot(w, w) * dt <= 0.00001f)
            return false;
        const RootFinder finder(CapsuleBoxGap, 4, 4, &record);
        // Each gap call overwrites the fractions in the record, so the one for the end of the step
        // must come before the search.
        const float gT = CapsuleBoxGap(dt, &record);
        if (!finder.FindRoot(0.0f, g0, dt, gT, found))
            return false;
    }
    time = found;
    // The search held the box still, so the corner is now carried along by the box's own velocity.
    point = Add(AddScaled(corners.origin, found, velocityA),
                Add(Scale(record.s, corners.edge0), Add(Scale(record.t, corners.edge1), Scale(record.u, corners.edge2))));
    if (computeNormals) {
        boxVolume.FeatureNormal(normalA, FractionCode(record.s), FractionCode(record.t), FractionCode(record.u), w);
        normalB = Neg(normalA);
    }
    return true;
}
