// Collision data's world-space state: the scene object, modes and volumes,
// the world vertices and the box tree built over them.
#include "NiCollisionData.h"

#include <algorithm>
#include <memory>

#include "BoundingVolume.h"
#include "NiGeometry.h"
#include "NiModules.h"
#include "NiTriShape.h"
#include "PointRoutines.h"
#include "NiCollisionModule.h"

// Keeps the world-space copy of a scene object's collision shapes, and the box tree built over
// them, in step with that object. UpdateWorldData moves the bounding volume at once but only marks
// the vertices stale; UpdateWorldVertices does the transform later and raises the tree's revision.
// CreateOBBTree allocates and fills the vertex array itself when there is none. RecreateWorldData
// must come before a change of model data, because an existing array or tree is kept as it is.
const NiTypeRecord NiCollisionData::ms_RTTI("NiCollisionData", &NiCollisionObject::ms_RTTI);

namespace {
NiCollisionModuleGuard s_kCollisionDataGuard;

constexpr uint8_t kCollisionKeepBits = 0x33;
} // namespace

void KeepGeometryForCollision(NiAVObject* object, int32_t mode)
{
    NiGeometry* geometry = NiGeometry::CastIfGeometry(object);
    if (!geometry || (mode != NiCollisionData::USE_OBB && mode != NiCollisionData::USE_TRI))
        return;
    // The bits are ORed in, so flags set for other reasons survive; nothing here clears them again
    // when the mode changes.
    if (NiGeometryData* data = geometry->GetModelData())
        data->SetKeepFlags(static_cast<uint8_t>(data->GetKeepFlags() | kCollisionKeepBits));
}

NiCollisionData::NiCollisionData(NiAVObject* object)
{
    // The mode is still the default NOTEST here, so attaching marks no geometry; a later
    // SetCollisionMode does that.
    SetSceneObject(object);
}

NiCollisionData::~NiCollisionData()
{
    delete[] m_pkWorldVertices;
    delete m_pkModelABV;
    delete m_pkWorldABV;
    delete m_pkOBBTree;
}

void NiCollisionData::SetSceneObject(NiAVObject* object)
{
    // The base call comes first because the next line reads m_pkSceneObject back.
    NiCollisionObject::SetSceneObject(object);
    KeepGeometryForCollision(m_pkSceneObject, m_eCollisionMode);
}

void NiCollisionData::SetCollisionMode(int32_t mode)
{
    m_eCollisionMode = mode;
    KeepGeometryForCollision(m_pkSceneObject, mode);
}

void NiCollisionData::SetModelABV(BoundingVolume* volume)
{
    // Passing the volume already held keeps it and only remakes the world copy.
    if (volume != m_pkModelABV)
        delete m_pkModelABV;
    delete m_pkWorldABV;
    m_pkModelABV = volume;
    m_pkWorldABV = nullptr;
    if (!volume)
        return;
    // The blank has the model volume's own kind. Without a scene object it stays unplaced until
    // UpdateWorldData runs with one.
    m_pkWorldABV = volume->CreateBlank();
    if (m_pkSceneObject)
        m_pkWorldABV->TransformToWorld(*volume, m_pkSceneObject->GetWorldTransform());
}

void NiCollisionData::UpdateWorldData()
{
    if (!m_pkSceneObject)
        return;
    if (m_pkModelABV && m_pkWorldABV)
        m_pkWorldABV->TransformToWorld(*m_pkModelABV, m_pkSceneObject->GetWorldTransform());
    m_bWorldVerticesStale = true;
}

void NiCollisionData::RecreateWorldData()
{
    delete m_pkOBBTree;
    m_pkOBBTree = nullptr;
    delete[] m_pkWorldVertices;
    m_pkWorldVertices = nullptr;
    m_usVertexCount = 0;
    m_usTriangleCount = 0;
    m_bWorldVerticesStale = false;
}

void NiCollisionData::AllocateWorldVertices()
{
    const auto* shape =
        static_cast<const NiTriBasedGeom*>(NiObject::CastIfKindOf(&NiTriBasedGeom::ms_RTTI, m_pkSceneObject));
    // An array already made is kept even if the model's vertex count has since changed.
    if (!shape || m_pkWorldVertices)
        return;
    const NiTriBasedGeomData* data = shape->GetTriData();
    const uint16_t count = data ? data->GetVertexCount() : 0;
    if (count == 0)
        return;
    m_usVertexCount = count;
    m_pkWorldVertices = new NiPoint3[count];
    // The new array holds no positions yet; the flag makes the next UpdateWorldVertices fill it.
    m_bWorldVerticesStale = true;
    m_usTriangleCount = data->GetTriangleCount();
}

void NiCollisionData::UpdateWorldVertices()
{
    const NiGeometry* geometry = NiGeometry::CastIfGeometry(m_pkSceneObject);
    // Returning early leaves the stale flag set, so a later call tries again.
    if (!geometry || !m_pkWorldVertices || !m_bWorldVerticesStale)
        return;
    const NiGeometryData* data = geometry->GetModelData();
    if (!data || !data->GetVertices())
        return;
    // With room for 100 vertices and 80 active, the first 80 are transformed and the other 20 keep
    // their earlier values.
    const uint16_t count = std::min(data->GetActiveVertexCount(), m_usVertexCount);
    TransformPoints(count, data->GetVertices(), m_pkWorldVertices, geometry->GetWorldTransform());
    m_bWorldVerticesStale = false;
    // The leaves' triangles moved: every node's world box follows.
    if (m_pkOBBTree)
        m_pkOBBTree->SetRevision(m_pkOBBTree->GetRevision() + 1);
}

void NiCollisionData::CreateOBBTree(int32_t buildArgument)
{
    if (m_pkOBBTree)
        return;
    const bool shape = NiObject::CastIfKindOf(&NiTriShape::ms_RTTI, m_pkSceneObject) != nullptr;
    const bool strips = NiObject::CastIfKindOf(&NiTriStrips::ms_RTTI, m_pkSceneObject) != nullptr;
    if (!shape && !strips)
        return;
    // An existing array is used as it stands, even when stale.
    if (!m_pkWorldVertices) {
        AllocateWorldVertices();
        UpdateWorldVertices();
    }
    const auto* geometry = static_cast<const NiTriBasedGeom*>(m_pkSceneObject);
    const NiTriBasedGeomData* data = geometry->GetTriData();
    if (!m_pkWorldVertices || !data || !data->GetVertices())
        return;
    // Indices must name vertices both arrays hold: the leaves point into
    // the world array.
    const uint16_t vertices = std::min(m_usVertexCount, data->GetVertexCount());
    const uint16_t triangles = data->GetTriangleCount();
    // Sized for the case where no triangle is dropped; strips may fill less of it.
    std::unique_ptr<uint16_t[]> list = std::make_unique<uint16_t[]>(3u * triangles);
    uint16_t kept = 0;
    if (shape) {
        const auto* shapeData = static_cast<const NiTriShapeData*>(data);
        const uint16_t* source = shapeData->GetTriList();
        if (!source || shapeData->GetTriListLength() < 3u * triangles)
            return;
        for (uint32_t i = 0; i < 3u * triangles; ++i) {
            // One index out of range abandons the whole build, leaving no tree.
            if (source[i] >= vertices)
                return;
        }
        std::copy(source, source + 3u * triangles, list.get());
        kept = triangles;
    } else {
        const auto* stripData = static_cast<const NiTriStripsData*>(data);
        if (!stripData->GetStripLists() || !stripData->GetStripLengths())
            return;
        for (uint16_t j = 0; j < triangles; ++j) {
            uint16_t a = 0, b = 0, c = 0;
            stripData->GetTriangleIndices(j, a, b, c);
            // Tested before the repeat check, so a bad index stops the build even in a triangle
            // that would be dropped.
            if (a >= vertices || b >= vertices || c >= vertices)
                return;
            // The turns a strip takes repeat an index: no triangle there.
            if (a == b || b == c || a == c)
                continue;
            // Slots follow kept, not j, so the list has no gaps: a strip 3, 4, 4, 5 gives (3, 4,
            // 4) and (4, 4, 5), and neither takes a slot.
            list[3u * kept] = a;
            list[3u * kept + 1] = b;
            list[3u * kept + 2] = c;
            ++kept;
        }
    }
    if (kept == 0)
        return;
    // The tree gets kept, which for strips can be lower than m_usTriangleCount.
    m_pkOBBTree = new BoxTree(kept, list.get(), data->GetVertices(), m_pkWorldVertices, buildArgument);
}
