// The value operations of the parametric shapes the distance routines measure.
#include "CollisionShapes.h"

#include "VectorOps.h"

// Evaluates points and normals on simple shapes and compares shapes by exact float equality, with
// no tolerance, so values that differ by rounding are unequal.
NiPoint3 Segment::PointAt(float r) const
{
    return cv::AddScaled(origin, r, direction);
}

bool Segment::Equals(const Segment& other) const
{
    return origin.Equals(other.origin) && direction.Equals(other.direction);
}

NiPoint3 Triangle::Normal() const
{
    return cv::Unit(cv::Cross(edge0, edge1));
}

bool Capsule::Equals(const Capsule& other) const
{
    return segment.Equals(other.segment) && radius == other.radius;
}

// Both pointers must reach four floats; a NaN makes the result false.
bool FourFloatsEqual(const float* a, const float* b)
{
    return a[0] == b[0] && a[1] == b[1] && a[2] == b[2] && a[3] == b[3];
}
