// Axis-aligned extents (two corners, tl and lr) saved in city layout files,
// and the world-space extents of a scene subtree.
#pragma once

#include "NiPoint3.h"
#include "ZQSerialize.h"

class NiAVObject;

// Version ladder: 1 the two corners.
class CExtents : public ZQSerializeBase {
    ZQ_DECLARE_SERIAL(CExtents)
public:
    static constexpr int16_t CURRENT_VERSION = 1;

    CExtents() = default;
    CExtents(const CExtents& other) = default;
    CExtents& operator=(const CExtents& other) = default;

    // Left, right, top, bottom; normalised.
    void ConstructFromRect(float left, float right, float top, float bottom);
    // All six coordinates 0: the point at the origin counts as empty too.
    bool IsEmpty() const;
    // Smaller corner to tl, larger to lr, on each axis; not when empty.
    void Normalize();
    // The box holding both; empty ones take no part.
    void Union(CExtents a, CExtents b);
    // Not when empty.
    void Translate(float dx, float dy, float dz);

    NiPoint3 tl{0.0f, 0.0f, 0.0f};
    NiPoint3 lr{0.0f, 0.0f, 0.0f};
};

// The world-space box of the visible geometry under the object: app-culled
// subtrees and the hidden children of switches add nothing. Empty for null
// or when nothing is visible.
void ComputeObjectExtents(CExtents& out, NiAVObject* object);
