// The mesh emitter: particles born on the vertices, edges or faces of
// meshes, skinned or not, taken into the system's space.
#include <algorithm>
#include <cstring>

#include "CloningContext.h"
#include "NiLines.h"
#include "NiPSysEmitter.h"
#include "NiParticleModule.h"
#include "NiParticleSystem.h"
#include "NiSkinInstance.h"
#include "NiStream.h"
#include "NiTriShape.h"
#include "NiTriShapeData.h"
#include "ParticleRecord.h"
#include "platform/crt/CrtRand.h"

namespace {
// Gives a new particle its starting position and velocity from a mesh drawn out of the emitter's
// list. ComputeInitialPositionAndVelocity has EmitPlain or EmitSkinned fill a Sample, a point with
// an optional normal in the mesh's space, then takes it into the system's space and sets the
// velocity by type. Skinned meshes are read through a partition that PrepareSkinPartition finds
// and checks. Partitions sit in an array parallel to the meshes, so meshes should be added through
// AddEmitterMesh, as loading and cloning do. When no sample can be made, the caller's position and
// record stay as they were.
NiParticleModuleGuard s_kPSysMeshEmitterGuard;

constexpr float ONE_THIRD = 0.33333334f;

// A point of a mesh with the normal there, when the mesh has normals.
struct Sample {
    // SkinnedMesh::At adds weighted terms onto a fresh Sample, so both points have to start at
    // zero.
    NiPoint3 m_kPoint;
    NiPoint3 m_kNormal;
    bool m_bHasNormal = false;
};

NiPoint3 Plus(const NiPoint3& a, const NiPoint3& b) { return NiPoint3(a.x + b.x, a.y + b.y, a.z + b.z); }
NiPoint3 Minus(const NiPoint3& a, const NiPoint3& b) { return NiPoint3(a.x - b.x, a.y - b.y, a.z - b.z); }
NiPoint3 Times(const NiPoint3& a, float s) { return NiPoint3(a.x * s, a.y * s, a.z * s); }

// trunc(rand() · (n - 1) / 32767): an index in 0 .. n - 1, one draw.
uint32_t DrawIndex(uint32_t n)
{
    // The draw is made even when n is 0, so the random sequence moves on by one either way. The
    // 64-bit product keeps a large n from overflowing. With n = 8, a draw of 16383 gives 3, and
    // index 7 comes up only for the highest draw.
    const int draw = crt::rand();
    return n ? static_cast<uint32_t>(static_cast<uint64_t>(draw) * (n - 1) / crt::RAND_MAX_VALUE) : 0;
}

// floor(r01 · n), n - 1 when that reaches n; one draw.
uint32_t DrawBelow(uint32_t n)
{
    // n must not be 0, as n - 1 would wrap round; the callers test their counts first. With n = 5,
    // a draw of 0.7 gives 3, and a draw of 1.0 gives 5, which is brought back to 4.
    const uint32_t k = static_cast<uint32_t>(ParticleRandom01() * static_cast<float>(n));
    return k >= n ? n - 1 : k;
}

// The sample between corners: the centre, or a drawn point of the surface.
Sample CombineFace(const Sample& p, const Sample& q, const Sample& r, bool surface)
{
    Sample s;
    if (surface) {
        const float a = ParticleRandom01();
        const float bDraw = ParticleRandom01();
        // Limiting b to what a leaves keeps a + b at 1 or less, so the point stays inside the
        // triangle. Draws of 0.5 and 0.5 give a = 0.5 and b = 0.25, which weighs p, q and r by
        // 0.25, 0.5 and 0.25.
        const float b = bDraw * (1.0f - a);
        s.m_kPoint = Plus(Plus(p.m_kPoint, Times(Minus(q.m_kPoint, p.m_kPoint), a)),
                          Times(Minus(r.m_kPoint, p.m_kPoint), b));
    } else {
        s.m_kPoint = Times(Plus(Plus(p.m_kPoint, q.m_kPoint), r.m_kPoint), ONE_THIRD);
    }
    // One corner without a normal leaves the whole sample without one.
    s.m_bHasNormal = p.m_bHasNormal && q.m_bHasNormal && r.m_bHasNormal;
    if (s.m_bHasNormal) {
        // The corner normals count equally wherever the point lies, so all points of one face
        // share a normal.
        s.m_kNormal = Plus(Plus(p.m_kNormal, q.m_kNormal), r.m_kNormal);
        s.m_kNormal.NormalizeInPlace();
    }
    return s;
}

Sample CombineEdge(const Sample& p, const Sample& q, bool surface)
{
    Sample s;
    if (surface) {
        // 0 gives p and 1 gives q. The normal below does not depend on t.
        const float t = ParticleRandom01();
        s.m_kPoint = Plus(p.m_kPoint, Times(Minus(q.m_kPoint, p.m_kPoint), t));
    } else {
        s.m_kPoint = Times(Plus(p.m_kPoint, q.m_kPoint), 0.5f);
    }
    s.m_bHasNormal = p.m_bHasNormal && q.m_bHasNormal;
    if (s.m_bHasNormal) {
        s.m_kNormal = Plus(p.m_kNormal, q.m_kNormal);
        s.m_kNormal.NormalizeInPlace();
    }
    return s;
}

// One edge of a triangle by rand() % 3.
void DrawEdge(uint16_t a, uint16_t b, uint16_t c, uint16_t& p, uint16_t& q)
{
    const int draw = crt::rand();
    // A draw of 7 leaves 1 and picks the edge from b to c. Callers make this draw before the one
    // that places the point along the edge.
    switch (draw % 3) {
    case 0:
        p = a, q = b;
        break;
    case 1:
        p = b, q = c;
        break;
    default:
        p = a, q = c;
        break;
    }
}

// --- Unskinned meshes

class PlainMesh {
public:
    explicit PlainMesh(const NiGeometryData& data) : m_kData(data) {}
    // Data without a vertex array counts as having no vertices, which makes EmitPlain stop before
    // At would read from it. At itself does not check its index.
    uint32_t Vertices() const { return m_kData.GetVertices() ? m_kData.GetVertexCount() : 0; }
    Sample At(uint32_t i) const
    {
        Sample s;
        s.m_kPoint = m_kData.GetVertices()[i];
        if (m_kData.GetNormals()) {
            s.m_kNormal = m_kData.GetNormals()[i];
            s.m_bHasNormal = true;
        }
        return s;
    }

private:
    const NiGeometryData& m_kData;
};

// The triangle search of face and edge emission: from a drawn start, up to
// six triangles until one has three different corners.
bool PickTriangle(const NiTriBasedGeomData& data, uint32_t vertices, uint16_t& a, uint16_t& b, uint16_t& c)
{
    const uint32_t triangles = data.GetActiveTriangleCount();
    if (triangles == 0 || vertices == 0)
        return false;
    // Both counts are known to be above 0 here, as DrawBelow and the modulo need.
    uint32_t t = DrawBelow(triangles);
    for (int tries = 0; tries < 6; ++tries) {
        data.GetTriangleIndices(static_cast<uint16_t>(t), a, b, c);
        if (a != b && b != c && a != c)
            break;
        // Wraps at the end: with 10 triangles and a start of 8, the search can visit 8, 9, 0, 1, 2
        // and 3. If all six have repeated corners, the last one read is still used.
        t = (t + 1) % triangles;
    }
    // Corners that name a vertex outside the mesh are turned down here, because At would read past
    // the array.
    return a < vertices && b < vertices && c < vertices;
}

bool EmitPlain(NiGeometry& mesh, uint32_t type, Sample& out)
{
    NiGeometryData* data = mesh.GetModelData();
    if (!data)
        return false;
    PlainMesh plain(*data);
    const uint32_t vertices = plain.Vertices();
    if (vertices == 0)
        return false;
    const bool face = type == NiPSysMeshEmitter::NI_EMIT_FROM_FACE_CENTER ||
                      type == NiPSysMeshEmitter::NI_EMIT_FROM_FACE_SURFACE;
    const bool edge = type == NiPSysMeshEmitter::NI_EMIT_FROM_EDGE_CENTER ||
                      type == NiPSysMeshEmitter::NI_EMIT_FROM_EDGE_SURFACE;
    const bool surface = type == NiPSysMeshEmitter::NI_EMIT_FROM_FACE_SURFACE ||
                         type == NiPSysMeshEmitter::NI_EMIT_FROM_EDGE_SURFACE;
    // Any type that is neither a face nor an edge type emits from vertices, including values
    // outside the enumeration.
    if (!face && !edge) {
        out = plain.At(DrawIndex(vertices));
        return true;
    }
    const auto* tri = static_cast<const NiTriBasedGeom*>(NiObject::CastIfKindOf(&NiTriBasedGeom::ms_RTTI, &mesh));
    // Both the mesh and its data must be triangle based; otherwise the line case below gets its
    // chance.
    const auto* triData =
        tri ? static_cast<const NiTriBasedGeomData*>(NiObject::CastIfKindOf(&NiTriBasedGeomData::ms_RTTI, data))
            : nullptr;
    if (triData) {
        uint16_t a = 0, b = 0, c = 0;
        if (!PickTriangle(*triData, vertices, a, b, c))
            return false;
        if (face) {
            out = CombineFace(plain.At(a), plain.At(b), plain.At(c), surface);
        } else {
            uint16_t p = 0, q = 0;
            DrawEdge(a, b, c, p, q);
            out = CombineEdge(plain.At(p), plain.At(q), surface);
        }
        return true;
    }
    // Lines emit from their segments, for faces too.
    if (!NiObject::CastIfKindOf(&NiLines::ms_RTTI, &mesh) || vertices < 2)
        return false;
    // The draw can land on the last vertex, which starts no segment, so it is moved back by one:
    // with 5 vertices, 4 becomes 3 and the segment runs from 3 to 4. Neighbouring vertices are
    // always taken as joined.
    const uint32_t first = std::min(DrawIndex(vertices), vertices - 2);
    out = CombineEdge(plain.At(first), plain.At(first + 1), surface);
    return true;
}

// --- Skinned meshes

class SkinnedMesh {
public:
    // Works out once the part of the skinning transform that all bones share: out of world space
    // into the root parent's space, then through the skin transform. Without a root parent, the
    // bones' world transforms are used directly. The skin must have its skin data, which
    // EmitSkinned checks beforehand. The references are only borrowed, so the object must not
    // outlive the mesh data, skin or partition.
    SkinnedMesh(const NiGeometryData& data, const NiSkinInstance& skin, const NiSkinPartition::Partition& part)
        : m_kData(data), m_kSkin(skin), m_kPart(part)
    {
        NiTransform inverse;
        if (skin.GetRootParent()) {
            skin.GetRootParent()->GetWorldTransform().Invert(inverse);
            NiTransform::Compose(m_kRootToSkin, skin.GetSkinData()->GetSkinTransform(), inverse);
        } else {
            m_kRootToSkin = skin.GetSkinData()->GetSkinTransform();
        }
    }
    // Partition vertex k, skinned by its bone influences.
    Sample At(uint32_t k) const
    {
        Sample s;
        // Partition vertices have their own numbering; positions and normals are looked up by the
        // mesh's numbering, while weights and palette entries go by k.
        const uint16_t vertex = m_kPart.m_pusVertexMap[k];
        const NiPoint3& bind = m_kData.GetVertices()[vertex];
        // A mesh without normals gets the x axis as its bind normal, so skinned samples always
        // report one.
        const NiPoint3 bindNormal = m_kData.GetNormals() ? m_kData.GetNormals()[vertex] : NiPoint3(1.0f, 0.0f, 0.0f);
        const NiSkinData::BoneData* bones = m_kSkin.GetSkinData()->GetBoneData();
        for (uint32_t j = 0; j < m_kPart.m_usBonesPerVertex; ++j) {
            // Influences lie in rows, one row per vertex: with 4 bones per vertex, vertex 3 owns
            // entries 12 to 15.
            const uint32_t entry = k * m_kPart.m_usBonesPerVertex + j;
            const uint8_t palette = m_kPart.m_pucBonePalette[entry];
            // An entry leads to a bone in two steps, from the palette to the partition's bone list
            // and from there to the skin's bones. An influence that fails at either step is
            // skipped, and the remaining weights are not scaled up to make good its share.
            if (palette >= m_kPart.m_usBones)
                continue;
            const uint16_t bone = m_kPart.m_pusBones[palette];
            if (bone >= m_kSkin.GetBoneCount() || !m_kSkin.GetBones()[bone])
                continue;
            const float weight = m_kPart.m_pfWeights[entry];
            NiTransform rootBone, m;
            NiTransform::Compose(rootBone, m_kRootToSkin, m_kSkin.GetBones()[bone]->GetWorldTransform());
            // The bind point goes through the bone's skin-to-bone transform first, then the bone's
            // world transform, then the shared part from the constructor.
            NiTransform::Compose(m, rootBone, bones[bone].m_kSkinToBone);
            NiPoint3 turned;
            m.m_Rotate.TransformVector(turned, bind);
            s.m_kPoint = Plus(s.m_kPoint, Times(Plus(Times(turned, m.m_fScale), m.m_Translate), weight));
            m.m_Rotate.TransformVector(turned, bindNormal);
            // Normals are directions, so the translation is left out. The scale and the blending
            // change their length, which is why the sum is normalized after the loop.
            s.m_kNormal = Plus(s.m_kNormal, Times(Times(turned, m.m_fScale), weight));
        }
        s.m_kNormal.NormalizeInPlace();
        s.m_bHasNormal = true;
        return s;
    }
    uint32_t Vertices() const { return m_kPart.m_usVertices; }
    // Partition triangle t's corners (partition vertex indices).
    bool Triangle(uint32_t t, uint16_t& a, uint16_t& b, uint16_t& c) const
    {
        const uint16_t* list = m_kPart.m_pusTriList;
        const uint32_t entries = m_kPart.GetTriangleEntries();
        if (!list || entries < 3)
            return false;
        // In a strip each entry starts a triangle, so triangle t begins at entry t, held back to
        // the last full group of three. In a plain list it begins at 3t. With 10 entries, strip
        // triangle 9 starts at 7, and list triangle 2 starts at 6.
        const uint32_t at = m_kPart.m_usStrips ? std::min(t, entries - 3) : 3 * t;
        if (at + 3 > entries)
            return false;
        a = list[at];
        b = list[at + 1];
        c = list[at + 2];
        // At uses these corners to index the vertex map and weights, so they are checked against
        // the partition's vertex count, not the mesh's.
        return a < Vertices() && b < Vertices() && c < Vertices();
    }

private:
    const NiGeometryData& m_kData;
    const NiSkinInstance& m_kSkin;
    const NiSkinPartition::Partition& m_kPart;
    NiTransform m_kRootToSkin;
};

bool EmitSkinned(NiGeometry& mesh, const NiSkinPartition& partition, uint32_t type, Sample& out)
{
    NiGeometryData* data = mesh.GetModelData();
    const NiSkinInstance* skin = mesh.GetSkinInstance();
    if (!data || !data->GetVertices() || !skin || !skin->GetSkinData() || partition.GetPartitionCount() == 0)
        return false;
    // Each partition is equally likely, whatever its size, so a small one emits as often as a
    // large one.
    const uint32_t index = DrawBelow(partition.GetPartitionCount());
    const NiSkinPartition::Partition& part = partition.GetPartitions()[index];
    // At reads these arrays without testing them, so a partition lacking one of them emits
    // nothing.
    if (part.m_usVertices == 0 || !part.m_pusVertexMap || !part.m_pfWeights || !part.m_pucBonePalette ||
        !part.m_pusBones)
        return false;
    SkinnedMesh skinned(*data, *skin, part);
    const bool face = type == NiPSysMeshEmitter::NI_EMIT_FROM_FACE_CENTER ||
                      type == NiPSysMeshEmitter::NI_EMIT_FROM_FACE_SURFACE;
    const bool edge = type == NiPSysMeshEmitter::NI_EMIT_FROM_EDGE_CENTER ||
                      type == NiPSysMeshEmitter::NI_EMIT_FROM_EDGE_SURFACE;
    const bool surface = type == NiPSysMeshEmitter::NI_EMIT_FROM_FACE_SURFACE ||
                         type == NiPSysMeshEmitter::NI_EMIT_FROM_EDGE_SURFACE;
    // A partition without triangles falls back to its vertices, even for face and edge types.
    if ((!face && !edge) || part.m_usTriangles == 0) {
        out = skinned.At(DrawIndex(skinned.Vertices()));
        return true;
    }
    uint16_t a = 0, b = 0, c = 0;
    // One triangle is drawn and used as it is; the search for three different corners belongs to
    // unskinned meshes only.
    if (!skinned.Triangle(DrawBelow(part.m_usTriangles), a, b, c))
        return false;
    if (face) {
        // Just the corners in use are skinned, at the bones' current transforms, so the cost of a
        // particle does not grow with the mesh.
        out = CombineFace(skinned.At(a), skinned.At(b), skinned.At(c), surface);
    } else {
        uint16_t p = 0, q = 0;
        DrawEdge(a, b, c, p, q);
        out = CombineEdge(skinned.At(p), skinned.At(q), surface);
    }
    return true;
}

// LoadFromStream stores whatever number it reads, so a value outside the enumeration can arrive
// here and gets the default text.
const char* VelocityTypeName(uint32_t type)
{
    switch (type) {
    case NiPSysMeshEmitter::NI_VELOCITY_USE_NORMALS:
        return "NI_VELOCITY_USE_NORMALS";
    case NiPSysMeshEmitter::NI_VELOCITY_USE_RANDOM:
        return "NI_VELOCITY_USE_RANDOM";
    case NiPSysMeshEmitter::NI_VELOCITY_USE_DIRECTION:
        return "NI_VELOCITY_USE_DIRECTION";
    default:
        return "UNKNOWN!!!";
    }
}

const char* EmissionTypeName(uint32_t type)
{
    switch (type) {
    case NiPSysMeshEmitter::NI_EMIT_FROM_VERTICES:
        return "NI_EMIT_FROM_VERTICES";
    case NiPSysMeshEmitter::NI_EMIT_FROM_FACE_CENTER:
        return "NI_EMIT_FROM_FACE_CENTER";
    case NiPSysMeshEmitter::NI_EMIT_FROM_EDGE_CENTER:
        return "NI_EMIT_FROM_EDGE_CENTER";
    case NiPSysMeshEmitter::NI_EMIT_FROM_FACE_SURFACE:
        return "NI_EMIT_FROM_FACE_SURFACE";
    case NiPSysMeshEmitter::NI_EMIT_FROM_EDGE_SURFACE:
        return "NI_EMIT_FROM_EDGE_SURFACE";
    default:
        return "UNKNOWN!!!";
    }
}
}  // namespace

const NiTypeRecord NiPSysMeshEmitter::ms_RTTI("NiPSysMeshEmitter", &NiPSysEmitter::ms_RTTI);

NiPSysMeshEmitter::NiPSysMeshEmitter() = default;
NiPSysMeshEmitter::~NiPSysMeshEmitter() = default;

void NiPSysMeshEmitter::AddEmitterMesh(NiGeometry* mesh)
{
    // A null mesh takes no place, so empty entries met while loading or cloning are dropped and
    // later meshes move up.
    if (!mesh)
        return;
    // A mesh may fill an earlier hole rather than go at the end, so the returned place has to be
    // used for the partition too.
    const int32_t place = m_kGeomEmitterArray.InsertInFirstHole(mesh);
    // The partition record sits in the mesh's place (a hole until needed).
    NiSkinPartition* partition = mesh->GetSkinInstance() ? mesh->GetSkinInstance()->GetSkinPartition() : nullptr;
    m_kSkinPartitions.SetAtReturningOld(static_cast<uint32_t>(place), partition);
    // The new bits are added to the keep flags, so those already set stay set.
    if (NiGeometryData* data = mesh->GetModelData())
        data->SetKeepFlags(static_cast<uint8_t>(data->GetKeepFlags() | 0x33));
}

NiSkinPartition* NiPSysMeshEmitter::PrepareSkinPartition(uint32_t index)
{
    NiGeometry* mesh = m_kGeomEmitterArray.GetAt(index);
    NiSkinInstance* skin = mesh ? mesh->GetSkinInstance() : nullptr;
    // Null tells the caller that this mesh cannot emit now; a mesh without a skin gets the same
    // answer.
    if (!skin || !skin->GetSkinData())
        return nullptr;
    // The emitter's own slot is tried first, and the skin's partition only when that is empty.
    NiSkinPartition* partition = m_kSkinPartitions.GetAt(index);
    if (!partition) {
        partition = skin->GetSkinPartition();
        if (!partition && NiObject::CastIfKindOf(&NiTriBasedGeom::ms_RTTI, mesh)) {
            const auto* data = static_cast<const NiTriBasedGeomData*>(
                NiObject::CastIfKindOf(&NiTriBasedGeomData::ms_RTTI, mesh->GetModelData()));
            NiPointer<NiSkinPartition> built = new NiSkinPartition;
            const uint32_t bones = std::max<uint32_t>(skin->GetSkinData()->GetBoneCount(), 4);
            if (data && built->BuildPartitions(data, skin->GetSkinData(), bones, 4, false))
                partition = built;
        }
        if (!partition)
            return nullptr;
        m_kSkinPartitions.SetAtReturningOld(index, partition);
    }
    // Only a partition that names this skin's bones and vertices is read.
    const uint32_t vertices = mesh->GetModelData() ? mesh->GetModelData()->GetVertexCount() : 0;
    // At uses one bone number for both the skin's bone list and the skin data's bone array, so the
    // smaller of the two counts is the limit. The check runs on every call, whichever way the
    // partition was found.
    return partition->FitsSkin(std::min(skin->GetBoneCount(), skin->GetSkinData()->GetBoneCount()), vertices)
               ? partition
               : nullptr;
}

void NiPSysMeshEmitter::ComputeInitialPositionAndVelocity(NiPoint3& position, ParticleRecord& record)
{
    const uint32_t meshes = m_kGeomEmitterArray.GetSize();
    if (meshes == 0)
        return;
    // Each place in the array is equally likely, whatever the size of its mesh. Drawing a hole
    // emits nothing.
    const uint32_t index = DrawBelow(meshes);
    NiGeometry* mesh = m_kGeomEmitterArray.GetAt(index);
    if (!mesh)
        return;
    Sample sample;
    // A mesh with a skin instance depends on its partition; it does not fall back to emitting from
    // its unskinned vertices.
    if (mesh->GetSkinInstance()) {
        NiSkinPartition* partition = PrepareSkinPartition(index);
        if (!partition || !EmitSkinned(*mesh, *partition, m_eEmissionType, sample))
            return;
    } else if (!EmitPlain(*mesh, m_eEmissionType, sample)) {
        return;
    }
    const NiTransform t = ObjectToSystem(GetSystem(), mesh);
    NiPoint3 turned;
    t.m_Rotate.TransformVector(turned, sample.m_kPoint);
    // Turned, then scaled, then moved. The velocities below are only turned, so the mesh's scale
    // does not change a particle's speed.
    position = Plus(Times(turned, t.m_fScale), t.m_Translate);

    switch (m_eInitVelocityType) {
    case NI_VELOCITY_USE_NORMALS: {
        NiPoint3 velocity = record.m_kVelocity;
        if (sample.m_bHasNormal)
            velocity = Times(sample.m_kNormal, record.m_kVelocity.Length());
        t.m_Rotate.TransformVector(record.m_kVelocity, velocity);
        break;
    }
    case NI_VELOCITY_USE_RANDOM: {
        // Each draw has its own statement because C++ does not fix the order in which call
        // arguments are evaluated, and the random sequence would then depend on the compiler.
        const float x = ParticleRandom11();
        const float y = ParticleRandom11();
        const float z = ParticleRandom11();
        NiPoint3 direction(x, y, z);
        direction.NormalizeInPlace();
        const float speedDraw = ParticleRandom01();
        // The variation is centred on the speed: a speed of 10 with a variation of 4 gives 8 to
        // 12, and a draw of 0.25 gives 9. The direction is not turned by the mesh.
        record.m_kVelocity = Times(direction, (speedDraw - 0.5f) * m_fSpeedVar + m_fSpeed);
        break;
    }
    case NI_VELOCITY_USE_DIRECTION: {
        const float speedDraw = ParticleRandom01();
        const float speed = (speedDraw - 0.5f) * m_fSpeedVar + m_fSpeed;
        NiPoint3 axis;
        // The emit axis is given in the mesh's space and follows its rotation. It is normalized
        // afterwards, so its length has no effect on the speed.
        t.m_Rotate.TransformVector(axis, m_kEmitAxis);
        axis.NormalizeInPlace();
        record.m_kVelocity = Times(axis, speed);
        break;
    }
    default:
        // An unknown type leaves the velocity alone, though the position has already been set.
        break;
    }
}

// --- Stream

void NiPSysMeshEmitter::LoadFromStream(NiStream& stream)
{
    NiPSysEmitter::LoadFromStream(stream);
    // The mesh links are read as a counted list, which LinkAfterLoad takes up again through
    // NextLinkCount. The order here must match SaveToStream.
    stream.ReadObjectIndexList();
    m_eInitVelocityType = stream.ReadUInt32();
    m_eEmissionType = stream.ReadUInt32();
    stream.ReadPoint3(m_kEmitAxis);
}

void NiPSysMeshEmitter::LinkAfterLoad(NiStream& stream)
{
    NiPSysEmitter::LinkAfterLoad(stream);
    const uint32_t count = stream.NextLinkCount();
    // A failed stream ends the loop early, whatever count was read.
    for (uint32_t i = 0; i < count && !stream.HasFailed(); ++i) {
        NiGeometry* mesh = stream.ResolveNextLinkAs<NiGeometry>();
        // Particle systems are geometry too and would pass the cast above, so they are refused by
        // type and the whole load fails.
        if (mesh && NiObject::CastIfKindOf(&NiParticles::ms_RTTI, mesh)) {
            stream.Fail("particles as an emitter mesh");
            return;
        }
        // Also fills the partition slot and the keep flags, neither of which this class streams.
        AddEmitterMesh(mesh);
    }
}

bool NiPSysMeshEmitter::RegisterForSave(NiStream& stream)
{
    if (!NiPSysEmitter::RegisterForSave(stream))
        return false;
    for (uint32_t i = 0; i < m_kGeomEmitterArray.GetSize(); ++i) {
        if (NiGeometry* mesh = m_kGeomEmitterArray.GetAt(i))
            mesh->RegisterForSave(stream);
    }
    return true;
}

void NiPSysMeshEmitter::SaveToStream(NiStream& stream)
{
    NiPSysEmitter::SaveToStream(stream);
    // Holes are counted and written as well, so the count always matches the number of indices
    // that follow.
    stream.WriteUInt32(m_kGeomEmitterArray.GetSize());
    for (uint32_t i = 0; i < m_kGeomEmitterArray.GetSize(); ++i)
        stream.WriteObjectIndex(m_kGeomEmitterArray.GetAt(i));
    stream.WriteUInt32(m_eInitVelocityType);
    stream.WriteUInt32(m_eEmissionType);
    stream.WritePoint3(m_kEmitAxis);
}

// --- Copies, equivalence, debug lines

NiObject* NiPSysMeshEmitter::MakeCopy(CloningContext& context)
{
    auto* copy = new NiPSysMeshEmitter;
    CopyIntoClone(copy, context);
    // The meshes are left out here, as their copies may not exist yet; FixUpClone adds them.
    copy->m_eInitVelocityType = m_eInitVelocityType;
    copy->m_eEmissionType = m_eEmissionType;
    copy->m_kEmitAxis = m_kEmitAxis;
    return copy;
}

void NiPSysMeshEmitter::FixUpClone(CloningContext& context)
{
    NiPSysEmitter::FixUpClone(context);
    NiObject* found = nullptr;
    // Runs on the original and fills its copy. Without the test against this, the loop below would
    // add meshes to the very array it walks.
    if (!context.m_kCopies.Lookup(this, found) || !found || found == this)
        return;
    auto* copy = static_cast<NiPSysMeshEmitter*>(found);
    for (uint32_t i = 0; i < m_kGeomEmitterArray.GetSize(); ++i) {
        NiGeometry* mesh = m_kGeomEmitterArray.GetAt(i);
        NiObject* meshCopy = nullptr;
        // A mesh cloned along with the emitter is replaced by its copy; one that was not cloned is
        // shared with the original.
        if (mesh && context.m_kCopies.Lookup(mesh, meshCopy) && meshCopy)
            mesh = static_cast<NiGeometry*>(meshCopy);
        copy->AddEmitterMesh(mesh);
    }
}

bool NiPSysMeshEmitter::IsEquivalent(const NiObject* other) const
{
    if (!NiPSysEmitter::IsEquivalent(other))
        return false;
    const auto* o = static_cast<const NiPSysMeshEmitter*>(other);
    if (m_kGeomEmitterArray.GetSize() != o->m_kGeomEmitterArray.GetSize())
        return false;
    for (uint32_t i = 0; i < m_kGeomEmitterArray.GetSize(); ++i) {
        const NiGeometry* a = m_kGeomEmitterArray.GetAt(i);
        const NiGeometry* b = o->m_kGeomEmitterArray.GetAt(i);
        // Meshes are compared by content, place by place, so the same meshes in another order do
        // not match. A hole matches only a hole.
        if (!a != !b || (a && !a->IsEquivalent(b)))
            return false;
    }
    return m_eInitVelocityType == o->m_eInitVelocityType && m_eEmissionType == o->m_eEmissionType &&
           m_kEmitAxis.Equals(o->m_kEmitAxis);
}

void NiPSysMeshEmitter::AddDebugStrings(NiDebugStrings& lines) const
{
    AddEmitterDebugStrings(lines);
    lines.push_back(FormatDebugTitle("NiPSysMeshEmitter"));
    for (uint32_t i = 0; i < m_kGeomEmitterArray.GetSize(); ++i) {
        if (const NiGeometry* mesh = m_kGeomEmitterArray.GetAt(i))
            lines.push_back(FormatDebugText("Emitter Object", mesh->NameText()));
    }
    lines.push_back(FormatDebugText("m_eInitVelocityType", VelocityTypeName(m_eInitVelocityType)));
    lines.push_back(FormatDebugText("m_eEmissionType", EmissionTypeName(m_eEmissionType)));
    lines.push_back(FormatDebugFloat("m_kEmitAxis.x", m_kEmitAxis.x));
    lines.push_back(FormatDebugFloat("m_kEmitAxis.y", m_kEmitAxis.y));
    lines.push_back(FormatDebugFloat("m_kEmitAxis.z", m_kEmitAxis.z));
}
