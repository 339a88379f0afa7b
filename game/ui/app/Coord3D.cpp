/*
 * Does component-wise arithmetic on three floats, either changing the object or returning a new
 * value. The flipped forms negate the other operand's y and z but not its x.
 */
#include "Coord3D.h"

#include <cmath>

namespace {
// The tolerance is a 32-bit float; the sum is compared in float.
constexpr float kNearlyEqualSum = 0.00024703558f;
}  // namespace

void Coord3D::SetFlipped(const Coord3D& o)
{
    // Passing the object itself works, since each axis is read and written on its own.
    x = o.x;
    y = -o.y;
    z = -o.z;
}

void Coord3D::SetFromPoint(const Point3& p)
{
    x = p.p[0];
    y = p.p[1];
    z = p.p[2];
}

bool Coord3D::NearlyEqual(const Coord3D& o) const
{
    // Absolute values keep opposite differences from cancelling. Being 0.0001 off on two axes
    // passes at 0.0002; on three it fails at 0.0003.
    const float sum = std::fabs(o.x - x) + std::fabs(o.y - y) + std::fabs(o.z - z);
    return sum <= kNearlyEqualSum;
}

void Coord3D::Add(const Coord3D& o)
{
    x += o.x;
    y += o.y;
    z += o.z;
}

void Coord3D::AddPoint(const Point3& p)
{
    x += p.p[0];
    y += p.p[1];
    z += p.p[2];
}

void Coord3D::AddFlipped(const Coord3D& o)
{
    x += o.x;
    y -= o.y;
    z -= o.z;
}

// The call goes through the virtual Add, so overriding Add changes this too.
void Coord3D::AddSame(const Coord3D& o) { Add(o); }

void Coord3D::SubtractFlipped(const Coord3D& o)
{
    x -= o.x;
    y += o.y;
    z += o.z;
}

void Coord3D::Subtract(const Coord3D& o)
{
    x -= o.x;
    y -= o.y;
    z -= o.z;
}

Coord3D Coord3D::PlusFlipped(const Coord3D& o) const { return Coord3D(x + o.x, y - o.y, z - o.z); }

Coord3D Coord3D::Plus(const Coord3D& o) const { return Coord3D(x + o.x, y + o.y, z + o.z); }

Coord3D Coord3D::MinusPoint(const Point3& p) const { return Coord3D(x - p.p[0], y - p.p[1], z - p.p[2]); }

Coord3D Coord3D::MinusFlipped(const Coord3D& o) const { return Coord3D(x - o.x, y + o.y, z + o.z); }

Coord3D Coord3D::Minus(const Coord3D& o) const { return Coord3D(x - o.x, y - o.y, z - o.z); }

Coord3D Coord3D::Scaled(float s) const { return Coord3D(s * x, s * y, s * z); }
