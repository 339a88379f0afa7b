// The point type the UI toolkit keeps the cursor position in: three floats
// behind a table of fifteen operations. Some operations take the other
// value's y and z with the opposite sign, to combine points of two axis
// conventions.
#pragma once

// A plain triple of floats.
struct Point3 {
    float p[3] = {0.0f, 0.0f, 0.0f};
};

class Coord3D {
public:
    Coord3D() = default;
    Coord3D(float ax, float ay, float az) : x(ax), y(ay), z(az) {}
    // Deleted only as itself; the table has no destructor.
    Coord3D(const Coord3D&) = default;
    Coord3D& operator=(const Coord3D&) = default;

    // 0: x = o.x, y = -o.y, z = -o.z.
    virtual void SetFlipped(const Coord3D& o);
    // 1
    virtual void SetFromPoint(const Point3& p);
    // 2: the sum of the three absolute differences is at most 0.00024703558.
    virtual bool NearlyEqual(const Coord3D& o) const;
    // 3
    virtual void Add(const Coord3D& o);
    // 4
    virtual void AddPoint(const Point3& p);
    // 5: x += o.x, y -= o.y, z -= o.z.
    virtual void AddFlipped(const Coord3D& o);
    // 6: as Add.
    virtual void AddSame(const Coord3D& o);
    // 7: x -= o.x, y += o.y, z += o.z.
    virtual void SubtractFlipped(const Coord3D& o);
    // 8
    virtual void Subtract(const Coord3D& o);
    // 9: (x + o.x, y - o.y, z - o.z).
    virtual Coord3D PlusFlipped(const Coord3D& o) const;
    // 10
    virtual Coord3D Plus(const Coord3D& o) const;
    // 11
    virtual Coord3D MinusPoint(const Point3& p) const;
    // 12: (x - o.x, y + o.y, z + o.z).
    virtual Coord3D MinusFlipped(const Coord3D& o) const;
    // 13
    virtual Coord3D Minus(const Coord3D& o) const;
    // 14
    virtual Coord3D Scaled(float s) const;

    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};
