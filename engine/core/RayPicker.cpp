// The picker's walk over a subtree, the triangle test of one geometry and
// the ordering of the results.
#include "RayPicker.h"

#include <algorithm>
#include <cmath>

#include "NiGeometry.h"
#include "NiSwitchNode.h"
#include "NiTriShape.h"

namespace {

// (1 - u - v)·a + u·b + v·c
NiPoint3 Weighted(float u, float v, const NiPoint3& a, const NiPoint3& b, const NiPoint3& c)
{
    // w is the weight of a; u and v belong to b and c, in the order RayIntersectsTriangle returns
    // them.
    const float w = 1.0f - u - v;
    return NiPoint3(w * a.x + u * b.x + v * c.x, w * a.y + u * b.y + v * c.y, w * a.z + u * b.z + v * c.z);
}

} // namespace

RayPicker::RayPicker() = default;

RayPicker::~RayPicker() { ClearResults(); }

void RayPicker::ClearResults()
{
    for (uint32_t i = 0; i < m_kResults.GetSize(); ++i)
        delete m_kResults.GetAt(i);
    m_kResults.RemoveAll();
    // The hit it named has just been deleted.
    m_pkLastHit = nullptr;
}

bool RayPicker::PickObjects(const NiPoint3& origin, const NiPoint3& direction, bool append)
{
    if (!append)
        ClearResults();
    // The answer concerns this walk alone: with append, a miss returns false and leaves the
    // earlier results as they were.
    if (!TestObject(m_spTarget, origin, direction))
        return false;
    // Hits on bounds keep the order of the walk; only triangle hits are ordered by distance,
    // together with any kept by append.
    if (m_eSortType == NO_SORT || !m_uiIntersectGeometry || m_kResults.GetSize() == 1)
        return true;
    if (m_ePickType == FIND_FIRST)
        KeepNearestOnly();
    else
        SortByDistance();
    return true;
}

// Needs at least one result, as the first is read unchecked.
void RayPicker::KeepNearestOnly()
{
    PickHit* kept = m_kResults.GetAt(0);
    for (uint32_t i = 1; i < m_kResults.GetSize(); ++i) {
        PickHit* other = m_kResults.GetAt(i);
        // The swap leaves the loser in other: distances 5, 3, 4 delete 5, then 4, and keep 3. On a
        // tie the earlier hit stays.
        if (other->m_fDistance < kept->m_fDistance)
            std::swap(kept, other);
        delete other;
    }
    // The array still lists deleted hits, so it is emptied without following them; the last hit is
    // set again because it may be one of them.
    m_kResults.RemoveAll();
    m_kResults.Add(kept);
    m_pkLastHit = kept;
}

void RayPicker::SortByDistance()
{
    const uint32_t size = m_kResults.GetSize();
    // Exchange sort: after pass i, slot i holds the nearest of the hits from i on. Distances 5, 3,
    // 1 become 3, 5, 1, then 1, 5, 3, then 1, 3, 5. Equal distances may change order, and
    // m_pkLastHit still names the last hit found, not the farthest.
    for (uint32_t i = 0; i + 1 < size; ++i) {
        for (uint32_t j = i + 1; j < size; ++j) {
            PickHit* a = m_kResults.GetAt(i);
            PickHit* b = m_kResults.GetAt(j);
            if (b->m_fDistance < a->m_fDistance) {
                m_kResults.PutAt(i, b);
                m_kResults.PutAt(j, a);
            }
        }
    }
}

// Takes ownership: ClearResults will delete the hit, so it must come from new.
void RayPicker::InsertHit(PickHit* hit)
{
    if (!hit)
        return;
    m_kResults.InsertInFirstHole(hit);
    m_pkLastHit = hit;
}

PickHit* RayPicker::AddHit(NiAVObject* object)
{
    PickHit* hit = new PickHit(object);
    // The array owns the hit from here on; the caller only fills it in.
    m_kResults.Add(hit);
    m_pkLastHit = hit;
    return hit;
}

PickHit* RayPicker::AddBoundHit(NiAVObject* object, const NiPoint3& origin, const NiPoint3& direction)
{
    PickHit* hit = AddHit(object);
    const NiBound& bound = object->GetWorldBound();
    NiPoint3 delta;
    origin.Subtract(delta, bound.m_kCenter);
    const float a = direction.Dot(direction);
    const float b = delta.Dot(direction);
    const float k = delta.Dot(delta) - bound.m_fRadius * bound.m_fRadius;
    float t = 0.0f;
    // The nearer root of a·t² + 2b·t + k = 0. Centre 10 ahead, radius 3 and direction length 2
    // give a = 4, b = -20, k = 91, so t = (20 - 6) / 4 = 3.5, which is 7 units. Inside the sphere
    // or with a zero direction t stays 0; the inner max absorbs rounding below zero.
    if (k > 0.0f && a > 0.0f)
        t = std::max(0.0f, (-b - std::sqrt(std::max(0.0f, b * b - a * k))) / a);
    hit->m_fDistance = t;
    hit->m_kIntersect = NiPoint3(origin.x + t * direction.x, origin.y + t * direction.y, origin.z + t * direction.z);
    return hit;
}

bool RayPicker::TestObject(NiAVObject* object, const NiPoint3& origin, const NiPoint3& direction)
{
    if (!object || (m_bObserveAppCulled && object->GetAppCulled()))
        return false;
    // A miss on the world bound drops the whole subtree, so a parent's bound has to enclose its
    // children.
    if (!RayIntersectsSphere(object, origin, direction))
        return false;
    if (NiNode* node = NiNode::CastIfNode(object))
        return TestNode(node, origin, direction);
    if (NiObject::CastIfKindOf(&NiTriBasedGeom::ms_RTTI, object))
        return TestTriangles(static_cast<NiGeometry*>(object), origin, direction);
    return false;
}

bool RayPicker::TestNode(NiNode* node, const NiPoint3& origin, const NiPoint3& direction)
{
    // Switch nodes (and level-of-detail nodes) are picked through their
    // active child only.
    if (NiObject::CastIfKindOf(&NiSwitchNode::ms_RTTI, node)) {
        const int32_t active = static_cast<NiSwitchNode*>(node)->GetIndex();
        if (active < 0 || static_cast<uint32_t>(active) >= node->GetArrayCount())
            return false;
        return TestObject(node->GetAt(static_cast<uint32_t>(active)), origin, direction);
    }
    // With bounds alone and FIND_FIRST, the first node reached that is not a switch is the answer,
    // without a look at its children.
    if (!m_uiIntersectGeometry && m_ePickType == FIND_FIRST) {
        AddBoundHit(node, origin, direction);
        return true;
    }
    bool any = false;
    for (uint32_t i = 0; i < node->GetArrayCount(); ++i) {
        if (FindFirstOnly() && m_kResults.GetSize() > 0)
            break;
        if (TestObject(node->GetAt(i), origin, direction))
            any = true;
    }
    return any;
}

bool RayPicker::TestTriangles(NiGeometry* geometry, const NiPoint3& origin, const NiPoint3& direction)
{
    // TestObject has already tested the bound, so this counts as a hit at once.
    if (!m_uiIntersectGeometry) {
        AddBoundHit(geometry, origin, direction);
        return true;
    }
    const NiTriBasedGeomData* data =
        static_cast<const NiTriBasedGeomData*>(NiObject::CastIfKindOf(&NiTriBasedGeomData::ms_RTTI,
                                                                      geometry->GetModelData()));
    if (!data || !data->GetVertices())
        return false;

    // The ray in model space: o' = (1/s)·Rᵀ(o - T), d' = (1/s)·Rᵀd. The ray
    // parameter is the same in both spaces.
    const NiTransform& world = geometry->GetWorldTransform();
    const float invScale = 1.0f / world.m_fScale;
    NiPoint3 offset, rotated, modelOrigin, modelDirection;
    origin.Subtract(offset, world.m_Translate);
    NiPoint3::TimesMatrix(rotated, offset, world.m_Rotate);
    rotated.TimesScalar(modelOrigin, invScale);
    NiPoint3::TimesMatrix(rotated, direction, world.m_Rotate);
    // The direction is not normalised again, which keeps t equal: at scale 2 a world direction of
    // length 1 becomes 0.5 and a point 10 away lies 5 away in model space, so t is 10 in both.
    rotated.TimesScalar(modelDirection, invScale);

    const NiPoint3* positions = data->GetVertices();
    const NiPoint3* normals = data->GetNormals();
    const NiColorA* colors = data->GetColors();
    const NiTexCoord* uvs = data->GetTextures();
    const uint16_t vertices = data->GetVertexCount();
    const bool worldSpace = m_eCoordinateType == WORLD_COORDINATES;
    bool any = false;
    const uint16_t triangles = data->GetActiveTriangleCount();
    for (uint16_t i = 0; i < triangles; ++i) {
        uint16_t a = 0, b = 0, c = 0;
        data->GetTriangleIndices(i, a, b, c);
        // Data built in code is not checked the way loaded data is.
        if (a >= vertices || b >= vertices || c >= vertices)
            continue;
        NiPoint3 point;
        float t = 0.0f, u = 0.0f, v = 0.0f;
        if (!RayIntersectsTriangle(modelOrigin, modelDirection, positions[a], positions[b], positions[c],
                                   m_bFrontOnly, point, t, u, v))
            continue;
        any = true;
        PickHit* hit = AddHit(geometry);
        if (worldSpace) {
            // Undoes the step into model space in the opposite order: rotate, scale, then
            // translate.
            NiPoint3 turned, scaled;
            world.m_Rotate.TransformVector(turned, point);
            turned.TimesScalar(scaled, world.m_fScale);
            scaled.Add(hit->m_kIntersect, world.m_Translate);
        } else {
            hit->m_kIntersect = point;
        }
        // t counts in lengths of the world direction, so hits on geometries of different scale can
        // be compared.
        hit->m_fDistance = t;
        hit->m_usTriangleIndex = i;
        hit->m_usVertexIndex[0] = a;
        hit->m_usVertexIndex[1] = b;
        hit->m_usVertexIndex[2] = c;

        hit->m_afTexture[0] = hit->m_afTexture[1] = 0.0f;
        if (m_bReturnTexture && uvs) {
            const float w = 1.0f - u - v;
            hit->m_afTexture[0] = w * uvs[a].u + u * uvs[b].u + v * uvs[c].u;
            hit->m_afTexture[1] = w * uvs[a].v + u * uvs[b].v + v * uvs[c].v;
        }

        hit->m_kNormal = NiPoint3(0.0f, 0.0f, 0.0f);
        if (m_bReturnNormal) {
            NiPoint3 normal;
            // Without vertex normals a smooth request falls back to the face normal.
            if (m_bSmoothNormal && normals) {
                normal = Weighted(u, v, normals[a], normals[b], normals[c]);
            } else {
                NiPoint3 e1, e2;
                positions[b].Subtract(e1, positions[a]);
                positions[c].Subtract(e2, positions[a]);
                // Points to the side from which a, b, c run counter-clockwise, so on a back-face
                // hit it faces away from the ray's origin.
                e1.CrossProduct(normal, e2);
            }
            // Blended normals can come out shorter than one, and the cross product's length is
            // twice the triangle's area.
            normal.NormalizeInPlace();
            // The scale is one number for all axes, so it does not tilt normals and the rotation
            // is enough.
            if (worldSpace)
                world.m_Rotate.TransformVector(hit->m_kNormal, normal);
            else
                hit->m_kNormal = normal;
        }

        hit->m_kColor = NiColorA(1.0f, 1.0f, 1.0f, 1.0f);
        if (m_bReturnColor && colors) {
            const float w = 1.0f - u - v;
            const NiColorA &ca = colors[a], &cb = colors[b], &cc = colors[c];
            hit->m_kColor = NiColorA(w * ca.r + u * cb.r + v * cc.r, w * ca.g + u * cb.g + v * cc.g,
                                     w * ca.b + u * cb.b + v * cc.b, w * ca.a + u * cb.a + v * cc.a);
        }
        // Stops at the first triangle hit in index order, which need not be the nearest.
        if (FindFirstOnly())
            break;
    }
    return any;
}
