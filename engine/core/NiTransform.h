// Transforms (rotation, translation, uniform scale: p -> s·(R·p) + t),
// bounding spheres and planes.
#pragma once

#include <cstdint>
#include <string>

#include "Matrix3x3.h"
#include "NiPoint3.h"

class BinaryStream;

class NiTransform {
public:
    Matrix3x3 m_Rotate;
    NiPoint3 m_Translate;
    float m_fScale = 1.0f;

    void SetIdentity();
    // A·B: B applied first, then A.
    static const NiTransform& Compose(NiTransform& out, const NiTransform& a, const NiTransform& b);
    // No test for a zero scale.
    const NiTransform& Invert(NiTransform& out) const;
    bool NotEqual(const NiTransform& b) const;

    bool LoadFromStream(BinaryStream& stream);
    // Saving flushes the rotation's tiny elements.
    bool SaveToStream(BinaryStream& stream);
};

// A bounding sphere; radius 0 marks an empty bound.
class NiBound {
public:
    NiPoint3 m_kCenter;
    float m_fRadius = 0.0f;

    // The centre of the points' box and the farthest point's distance.
    void ComputeFromPoints(int32_t n, const NiPoint3* points);
    // Grows to enclose other. An empty other is not special: callers skip it.
    void MergeWith(const NiBound& other);
    // This becomes model under the transform.
    void ApplyTransform(const NiBound& model, const NiTransform& transform);
    bool Equals(const NiBound& b) const { return m_fRadius == b.m_fRadius && m_kCenter.Equals(b.m_kCenter); }

    std::string FormatDebug(const char* label) const;
    bool LoadFromStream(BinaryStream& stream);
    bool SaveToStream(BinaryStream& stream) const;
};

// The plane n·p = constant, for a unit normal n.
class Plane {
public:
    NiPoint3 m_kNormal;
    float m_fConstant = 0.0f;

    void Set(const NiPoint3& normal, float constant);
    void SetFromNormalAndPoint(const NiPoint3& normal, const NiPoint3& point);
    // Positive on the side the normal points to.
    float Distance(const NiPoint3& point) const { return m_kNormal.Dot(point) - m_fConstant; }
    // 2 behind the plane, 1 in front of it, 0 exactly on it.
    int32_t WhichSide(const NiPoint3& point) const
    {
        const float d = Distance(point);
        return d < 0.0f ? 2 : (d > 0.0f ? 1 : 0);
    }
    bool Equals(const Plane& b) const { return m_fConstant == b.m_fConstant && m_kNormal.Equals(b.m_kNormal); }
    // The normal and constant; the label is not printed.
    std::string FormatDebug(const char* label) const;
};
