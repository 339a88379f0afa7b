// An oriented box value: centre, three unit axes and the half-extents along
// them; fitted to point sets, compared exactly and streamed as 60 bytes.
#pragma once

#include <cstdint>

#include "NiPoint3.h"

class BinaryStream;
class BoxTree;

class OrientedBox {
public:
    NiPoint3 m_kCenter;
    NiPoint3 m_akAxis[3] = {NiPoint3(1.0f, 0.0f, 0.0f), NiPoint3(0.0f, 1.0f, 0.0f), NiPoint3(0.0f, 0.0f, 1.0f)};
    float m_afExtent[3] = {1.0f, 1.0f, 1.0f};

    // count must be at least 1. A point set flat in x, y or z gets an
    // axis-aligned box; others the covariance axes. Zero extents become 0.1.
    void FromPoints(uint16_t count, const NiPoint3* points);
    // Every float exactly equal; a NaN anywhere answers false.
    bool Equals(const OrientedBox& other) const;
    // False on a short read or write; a failed read leaves the box as it was.
    bool LoadFromStream(BinaryStream& stream);
    bool SaveToStream(BinaryStream& stream) const;

    static constexpr uint32_t STREAM_SIZE = 60;

    // --- Box-tree node boxes in motion (OrientedBoxMotion.cpp). Each box
    // moves with its tree's velocity over A's tree's time interval.
    // False when a separating axis exists over the whole interval.
    static bool TestMovingOverlap(const OrientedBox& a, const BoxTree& treeA, const OrientedBox& b,
                                  const BoxTree& treeB);
    // The first contact's time and point; false when the boxes never meet.
    // Boxes already touching at time 0 answer time 0 and the midpoint of
    // their centres. `code` gets the axis that decided (0 for none).
    static bool FindMovingContact(const OrientedBox& a, const BoxTree& treeA, const OrientedBox& b,
                                  const BoxTree& treeB, float& time, NiPoint3& point, int32_t* code = nullptr);
    // Whether the ray origin + t·direction (t >= 0, no far limit) meets the
    // box; a start inside counts.
    static bool IntersectsRay(const OrientedBox& box, const NiPoint3& origin, const NiPoint3& direction);
};

// TestMovingOverlap for one box against many (a leaf against the nodes of
// another tree): the box's side of the test is worked out once. The box and
// its tree are referenced, not copied; the box must not change meanwhile.
class MovingOverlapProbe {
public:
    MovingOverlapProbe(const OrientedBox& a, const BoxTree& treeA);
    // TestMovingOverlap(a, treeA, b, treeB), answer for answer.
    bool Overlaps(const OrientedBox& b, const BoxTree& treeB) const;

private:
    // The axes' components and the extents, four lanes a row.
    alignas(16) float m_aafSide[4][4];
    const OrientedBox* m_pkBox;
    const BoxTree* m_pkTree;
};
