// CExtents: its operations, its archive record, and the extents of a scene
// subtree measured from the vertices of its visible geometry.
#include "CExtents.h"

#include <algorithm>

#include "Matrix3x3.h"
#include "NiGeometryData.h"
#include "NiNode.h"
#include "NiSwitchNode.h"
#include "NiTriShape.h"
#include "ZQArchive.h"

// Keeps an axis-aligned box as two corners, with all zeros standing for empty, and measures such a
// box around a scene subtree. Normalize, Union and Translate test for the empty value first, so
// that it is not mixed into a result. ComputeObjectExtents starts a walk that recurses through the
// visible children and feeds their world-space vertices into one growing box.
ZQ_IMPLEMENT_SERIAL(CExtents, ZQSerializeBase, CExtents::CURRENT_VERSION)

bool CExtents::Serialize(ZQArchive& ar)
{
    ZQ_SERIALIZE_BEGIN(ar, ZQSerializeBase);
    // The order of the six fields is the layout of the record. After a failed field the && skips
    // the rest, but the closing macro still runs.
    bool ok = SerializeFloat(ar, &tl.x, "tl.x");
    ok = ok && SerializeFloat(ar, &tl.y, "tl.y");
    ok = ok && SerializeFloat(ar, &tl.z, "tl.z");
    ok = ok && SerializeFloat(ar, &lr.x, "lr.x");
    ok = ok && SerializeFloat(ar, &lr.y, "lr.y");
    ok = ok && SerializeFloat(ar, &lr.z, "lr.z");
    ZQ_SERIALIZE_END(ar);
    return ok;
}

void CExtents::ConstructFromRect(float left, float right, float top, float bottom)
{
    tl = NiPoint3(left, top, 0.0f);
    lr = NiPoint3(right, bottom, 0.0f);
    // The caller may pass the sides in either order: left 10, right 2, top 8, bottom 3 end as tl
    // (2, 3, 0) and lr (10, 8, 0).
    Normalize();
}

bool CExtents::IsEmpty() const
{
    return tl.x == 0.0f && tl.y == 0.0f && tl.z == 0.0f && lr.x == 0.0f && lr.y == 0.0f && lr.z == 0.0f;
}

void CExtents::Normalize()
{
    if (IsEmpty())
        return;
    // Both corners are copied first, because tl is overwritten before lr is worked out from the
    // old values.
    const NiPoint3 a = tl;
    const NiPoint3 b = lr;
    tl = NiPoint3(std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z));
    lr = NiPoint3(std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z));
}

// The boxes come by value, so this object may itself be one of them. Both must be normalised,
// since only the tl corners are compared for the minimum and the lr corners for the maximum. With
// both empty this object keeps what it held.
void CExtents::Union(CExtents a, CExtents b)
{
    const bool aEmpty = a.IsEmpty();
    const bool bEmpty = b.IsEmpty();
    if (aEmpty && bEmpty)
        return;
    if (aEmpty) {
        *this = b;
        return;
    }
    if (bEmpty) {
        *this = a;
        return;
    }
    tl = NiPoint3(std::min(a.tl.x, b.tl.x), std::min(a.tl.y, b.tl.y), std::min(a.tl.z, b.tl.z));
    lr = NiPoint3(std::max(a.lr.x, b.lr.x), std::max(a.lr.y, b.lr.y), std::max(a.lr.z, b.lr.z));
}

void CExtents::Translate(float dx, float dy, float dz)
{
    // Moving the empty value by (5, 0, 0) would turn it into a real point at (5, 0, 0).
    if (IsEmpty())
        return;
    tl = NiPoint3(tl.x + dx, tl.y + dy, tl.z + dz);
    lr = NiPoint3(lr.x + dx, lr.y + dy, lr.z + dz);
}

// --- Extents of a subtree

namespace {

struct ExtentsWalk {
    CExtents extents;
    // A flag of its own, because a first vertex at the origin would make the box look empty.
    bool first = true;

    void ExtendByPoints(const NiPoint3* points, int32_t n)
    {
        for (int32_t i = 0; i < n; ++i) {
            const NiPoint3& p = points[i];
            if (first) {
                extents.tl = p;
                extents.lr = p;
                first = false;
                continue;
            }
            extents.tl = NiPoint3(std::min(extents.tl.x, p.x), std::min(extents.tl.y, p.y),
                                  std::min(extents.tl.z, p.z));
            extents.lr = NiPoint3(std::max(extents.lr.x, p.x), std::max(extents.lr.y, p.y),
                                  std::max(extents.lr.z, p.z));
        }
    }

    void Collect(NiAVObject* object)
    {
        if (object->GetAppCulled())
            return;
        if (NiObject::CastIfKindOf(&NiTriBasedGeom::ms_RTTI, object)) {
            const NiGeometryData* data = static_cast<NiGeometry*>(object)->GetModelData();
            if (!data || !data->GetVertices())
                return;
            Matrix3x3 scaled;
            // World position is rotation times scale times vertex, plus translation: with scale 2,
            // no rotation and translation (10, 0, 0), vertex (1, 2, 3) lands on (12, 4, 6). The
            // world transforms are used as stored, so they must be up to date before the walk.
            object->GetWorldRotate().TimesScalar(scaled, object->GetWorldScale());
            std::vector<NiPoint3> world(data->GetVertexCount());
            for (uint32_t i = 0; i < world.size(); ++i) {
                NiPoint3 v;
                scaled.TransformVector(v, data->GetVertices()[i]);
                const NiPoint3& t = object->GetWorldTranslate();
                world[i] = NiPoint3(v.x + t.x, v.y + t.y, v.z + t.z);
            }
            ExtendByPoints(world.data(), static_cast<int32_t>(world.size()));
            return;
        }
        // Tested before the plain node case, because a switch is a node too and would have all its
        // children measured there.
        if (NiObject::CastIfKindOf(&NiSwitchNode::ms_RTTI, object)) {
            NiSwitchNode* node = static_cast<NiSwitchNode*>(object);
            const int32_t index = node->GetIndex();
            if (index >= 0 && static_cast<uint32_t>(index) < node->GetArrayCount())
                if (NiAVObject* child = node->GetAt(static_cast<uint32_t>(index)))
                    Collect(child);
            return;
        }
        if (NiNode* node = NiNode::CastIfNode(object)) {
            for (uint32_t i = 0; i < node->GetArrayCount(); ++i)
                if (NiAVObject* child = node->GetAt(i))
                    Collect(child);
        }
    }
};

}  // namespace

void ComputeObjectExtents(CExtents& out, NiAVObject* object)
{
    ExtentsWalk walk;
    if (object)
        walk.Collect(object);
    out = walk.extents;
}
