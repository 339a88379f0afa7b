// Particle data and mesh-particle data: live count, particle removal, the
// mesh transforms, and the stream forms of every file version.
#include "NiParticlesData.h"

#include <cmath>
#include <cstring>

#include "DebugText.h"
#include "NiModules.h"
#include "NiParticles.h"
#include "NiStream.h"

// Stream ladder: before 4.1.0.7 an unused 16-bit word and a 4-byte sizes
// presence; before 10.0.1.13 one radius for all particles, from it a radius
// array with its presence byte; rotations for the plain kind from 5.0.0.8;
// before 10.0.1.16 the data is made volatile after reading.
namespace {
// Keeps the per-particle arrays in step with the live count and converts them to and from the
// stream. Slots below m_usActive are live, and removal fills a gap with the last live particle. In
// the mesh variant child i of the mesh node belongs to particle i, so count changes and removals
// are repeated on the node, and UpdateMeshTransforms copies the arrays into the children. Its node
// arrives in three steps: the link is read, then resolved, and finally adopted in AfterLinkFixUps
// if it holds no particle mesh owner.
NiMainModuleGuard s_kParticlesDataGuard;

constexpr uint32_t VERSION_BYTE_SIZES = NiPackVersion(4, 1, 0, 7);
constexpr uint32_t VERSION_RADII_ARRAY = NiPackVersion(10, 0, 1, 13);
constexpr uint32_t VERSION_PLAIN_ROTATIONS = NiPackVersion(5, 0, 0, 8);
constexpr uint32_t VERSION_KEEPS_CONSISTENCY = NiPackVersion(10, 0, 1, 16);

const bool s_bParticlesDataDeclared = [] {
    NiDeclareCreateFunction("NiParticlesData", NiParticlesData::StreamCreate);
    NiDeclareCreateFunction("NiRotatingParticlesData", NiRotatingParticlesData::StreamCreate);
    return NiDeclareCreateFunction("NiParticleMeshesData", NiParticleMeshesData::StreamCreate);
}();

bool FileHolds(NiStream& stream, uint64_t bytes)
{
    // Runs before an array is allocated: 1000 floats need 4000 bytes, so with 100 left the stream
    // fails first. A negative number of bytes left skips the test.
    const int64_t left = stream.GetBytesLeft();
    if (left >= 0 && bytes > static_cast<uint64_t>(left)) {
        stream.Fail("an array the file cannot hold");
        return false;
    }
    return true;
}

// Presence values: 4 bytes before 4.1.0.0, one byte after.
bool ReadPresence(NiStream& stream)
{
    if (stream.GetFileVersion() < NI_VERSION_BYTE_BOOL)
        return stream.ReadUInt32() != 0;
    return stream.ReadBool();
}

// The caller owns the result and frees it with delete[]; SetRadii and SetSizes take it over. Zero
// elements give null.
float* FilledFloats(uint32_t n, float value)
{
    if (n == 0)
        return nullptr;
    float* values = new float[n];
    for (uint32_t i = 0; i < n; ++i)
        values[i] = value;
    return values;
}

// n floats from the file, or n copies of 1.0 when absent.
float* ReadFloats(NiStream& stream, uint32_t n, bool present)
{
    // An absent array is still created, full of 1.0, which is neutral when radius and size are
    // multiplied. Null means either no vertices or a stream that has just failed.
    if (!present || n == 0)
        return FilledFloats(n, 1.0f);
    if (!FileHolds(stream, 4ull * n))
        return nullptr;
    float* values = new float[n];
    for (uint32_t i = 0; i < n; ++i)
        values[i] = stream.ReadFloat();
    return values;
}

bool SameArrays(const void* a, const void* b, size_t bytes)
{
    // True when exactly one of the two is null. Two null arrays count as equal. The floats are
    // compared by their bytes, so 0.0 and -0.0 differ.
    if (!a != !b)
        return false;
    return !a || std::memcmp(a, b, bytes) == 0;
}

bool SameRotations(const NiQuaternion* a, const NiQuaternion* b, uint32_t n)
{
    if (!a != !b)
        return false;
    // Testing a in the loop condition covers two null arrays, for which nothing is compared.
    for (uint32_t i = 0; a && i < n; ++i) {
        if (a[i].NotEqual(b[i]))
            return false;
    }
    return true;
}
} // namespace

const NiTypeRecord NiParticlesData::ms_RTTI("NiParticlesData", &NiGeometryData::ms_RTTI);
const NiTypeRecord NiParticleMeshesData::ms_RTTI("NiParticleMeshesData", &NiParticlesData::ms_RTTI);

// Creates the plain data class with the rotating flag on. The flag must be set before loading,
// because LoadFromStream uses it to decide whether an old file has a rotation field.
NiObject* NiRotatingParticlesData::StreamCreate()
{
    NiParticlesData* data = new NiParticlesData;
    data->SetRotating(true);
    return data;
}

// --- NiParticlesData

NiParticlesData::NiParticlesData() { SetConsistency(VOLATILE); }

NiParticlesData::~NiParticlesData()
{
    delete[] m_pfRadii;
    delete[] m_pfSizes;
    delete[] m_pkRotations;
}

// Takes ownership of an array made with new[]. It needs m_usVertices elements, not just the live
// ones, because saving and comparing read them all. Passing the current array again is harmless.
void NiParticlesData::SetRadii(float* radii)
{
    if (m_pfRadii != radii)
        delete[] m_pfRadii;
    m_pfRadii = radii;
}

void NiParticlesData::SetSizes(float* sizes)
{
    if (m_pfSizes != sizes)
        delete[] m_pfSizes;
    m_pfSizes = sizes;
}

void NiParticlesData::SetRotations(NiQuaternion* rotations)
{
    if (m_pkRotations != rotations)
        delete[] m_pkRotations;
    m_pkRotations = rotations;
}

// Clamps to the vertices that exist: 1000 asked for with 500 vertices gives 500.
void NiParticlesData::SetActiveVertexCount(uint16_t k) { m_usActive = k < m_usVertices ? k : m_usVertices; }

void NiParticlesData::RemoveParticle(uint16_t i)
{
    // Also covers a live count of 0, for which the subtraction below would wrap round.
    if (i >= m_usActive)
        return;
    const uint16_t last = static_cast<uint16_t>(m_usActive - 1);
    // With 5 live particles, removing 2 copies slot 4 into slot 2 and leaves 4 live. The order is
    // not kept, so a loop that removes as it goes must look at index i again.
    if (i != last) {
        if (m_pkVertex)
            m_pkVertex[i] = m_pkVertex[last];
        if (m_pkColor)
            m_pkColor[i] = m_pkColor[last];
        if (m_pkNormal) {
            // Every block of a tangent method moves with its normal.
            for (uint32_t block = 0; block < GetNormalCount(); block += m_usVertices)
                m_pkNormal[block + i] = m_pkNormal[block + last];
        }
        if (m_pfRadii)
            m_pfRadii[i] = m_pfRadii[last];
        if (m_pfSizes)
            m_pfSizes[i] = m_pfSizes[last];
        if (m_pkRotations)
            m_pkRotations[i] = m_pkRotations[last];
    }
    m_usActive = last;
}

void NiParticlesData::LoadFromStream(NiStream& stream)
{
    // The base class has to load first: m_usVertices sizes every array read below.
    NiGeometryData::LoadFromStream(stream);
    if (stream.HasFailed())
        return;
    const uint32_t version = stream.GetFileVersion();
    const uint32_t n = m_usVertices;
    if (version < VERSION_BYTE_SIZES)
        stream.ReadUInt16();
    if (version >= VERSION_RADII_ARRAY) {
        const bool present = stream.ReadBool();
        SetRadii(ReadFloats(stream, n, present));
    } else {
        // The argument is evaluated before the call, so the radius is consumed even with no
        // vertices and the stream stays in step.
        SetRadii(FilledFloats(n, stream.ReadFloat()));
    }
    if (stream.HasFailed())
        return;
    const uint16_t active = stream.ReadUInt16();
    // The raw count is kept beside the clamped one: a file with 80 live particles and 50 vertices
    // gives 80 here and 50 in m_usActive.
    m_usActiveAsRead = active;
    // Only the first n particles exist.
    m_usActive = active < n ? active : static_cast<uint16_t>(n);
    const bool sizes = version >= VERSION_BYTE_SIZES ? stream.ReadBool() : stream.ReadUInt32() != 0;
    SetSizes(ReadFloats(stream, n, sizes));
    if (stream.HasFailed())
        return;
    // hasRotations says that this version and kind carry the field; rotations says that values
    // follow it. The rotating kind has the field in every version.
    bool hasRotations = false;
    bool rotations = false;
    if (m_bRotating) {
        hasRotations = true;
        rotations = ReadPresence(stream);
    } else if (version >= VERSION_PLAIN_ROTATIONS) {
        hasRotations = true;
        rotations = stream.ReadBool();
    }
    // When the field says no values follow, an array is still allocated and its elements keep
    // their default-constructed state. Old plain data without the field gets no array. Each
    // quaternion takes 16 bytes, with w first.
    if (hasRotations && n > 0) {
        if (rotations && !FileHolds(stream, 16ull * n))
            return;
        NiQuaternion* values = new NiQuaternion[n];
        for (uint32_t i = 0; rotations && i < n; ++i) {
            values[i].w = stream.ReadFloat();
            values[i].x = stream.ReadFloat();
            values[i].y = stream.ReadFloat();
            values[i].z = stream.ReadFloat();
        }
        SetRotations(values);
    }
    if (version < VERSION_KEEPS_CONSISTENCY)
        SetConsistency(VOLATILE);
}

// Writes one layout whatever version was loaded, with a radius array behind a presence byte. All
// vertex slots are written, live or not, because loading reads that many.
void NiParticlesData::SaveToStream(NiStream& stream)
{
    NiGeometryData::SaveToStream(stream);
    const uint32_t n = m_usVertices;
    stream.WriteBool(m_pfRadii != nullptr);
    for (uint32_t i = 0; m_pfRadii && i < n; ++i)
        stream.WriteFloat(m_pfRadii[i]);
    stream.WriteUInt16(m_usActive);
    stream.WriteBool(m_pfSizes != nullptr);
    for (uint32_t i = 0; m_pfSizes && i < n; ++i)
        stream.WriteFloat(m_pfSizes[i]);
    stream.WriteBool(m_pkRotations != nullptr);
    for (uint32_t i = 0; m_pkRotations && i < n; ++i) {
        stream.WriteFloat(m_pkRotations[i].w);
        stream.WriteFloat(m_pkRotations[i].x);
        stream.WriteFloat(m_pkRotations[i].y);
        stream.WriteFloat(m_pkRotations[i].z);
    }
}

bool NiParticlesData::IsEquivalent(const NiObject* other) const
{
    if (!NiGeometryData::IsEquivalent(other))
        return false;
    const NiParticlesData* o = static_cast<const NiParticlesData*>(other);
    const size_t n = m_usVertices;
    // The arrays are compared over all vertices, so two objects with the same live particles but
    // different leftovers in dead slots are not equivalent.
    return SameArrays(m_pfRadii, o->m_pfRadii, 4 * n) && m_usActive == o->m_usActive &&
           SameArrays(m_pfSizes, o->m_pfSizes, 4 * n) && SameRotations(m_pkRotations, o->m_pkRotations, m_usVertices);
}

void NiParticlesData::AddParticlesDebugStrings(NiDebugStrings& lines) const
{
    NiGeometryData::AddDebugStrings(lines);
    lines.push_back(FormatDebugTitle("NiParticlesData"));
    lines.push_back(FormatDebugPointer("m_pfRadii", m_pfRadii));
    lines.push_back(FormatDebugUShort("m_usActive", m_usActive));
    lines.push_back(FormatDebugPointer("m_pfSizes", m_pfSizes));
}

void NiParticlesData::AddDebugStrings(NiDebugStrings& lines) const { AddParticlesDebugStrings(lines); }

// --- NiParticleMeshesData

NiParticleMeshesData::NiParticleMeshesData() : m_spMeshNode(new NiNode) { m_bRotating = true; }

void NiParticleMeshesData::SetActiveVertexCount(uint16_t k)
{
    if (m_spMeshNode) {
        // Must run before the base call, which overwrites the old count this loop needs. Going
        // from 5 to 3 removes children 3 and 4. Raising the count adds no children.
        for (uint32_t i = k; i < m_usActive; ++i)
            m_spMeshNode->RemoveChildAt(i);
    }
    NiParticlesData::SetActiveVertexCount(k);
}

void NiParticleMeshesData::RemoveParticle(uint16_t i)
{
    // The base class makes the same test, but only after the children would have been changed.
    if (i >= m_usActive)
        return;
    const uint16_t last = static_cast<uint16_t>(m_usActive - 1);
    if (m_spMeshNode) {
        // The pointer keeps the last child alive while it is in no slot. With 5 live particles,
        // removing 1 takes child 4 out, drops child 1 and puts the former child 4 in slot 1,
        // matching what the base class then does to the arrays.
        NiPointer<NiAVObject> taken = m_spMeshNode->RemoveChildAt(last);
        if (i != last) {
            m_spMeshNode->RemoveChildAt(i);
            m_spMeshNode->ReplaceChildAt(i, taken);
        }
    }
    NiParticlesData::RemoveParticle(i);
}

void NiParticleMeshesData::UpdateMeshTransforms()
{
    if (!m_spMeshNode)
        return;
    for (uint32_t i = 0; i < m_usActive; ++i) {
        NiAVObject* mesh = m_spMeshNode->GetAt(i);
        // A live particle may have no mesh. A missing position or rotation array leaves that part
        // of the mesh's transform as it was.
        if (!mesh)
            continue;
        if (m_pkVertex)
            mesh->SetTranslate(m_pkVertex[i]);
        if (m_pkRotations) {
            Matrix3x3 rotation;
            m_pkRotations[i].ToRotationMatrix(rotation);
            mesh->SetRotate(rotation);
        }
        const float radius = m_pfRadii ? m_pfRadii[i] : 1.0f;
        const float size = m_pfSizes ? m_pfSizes[i] : 1.0f;
        // Radius 2.0 and size -0.5 multiply to -1.0 and give a scale of 1.0. A missing array
        // counts as 1.0.
        mesh->SetScale(std::fabs(radius * size));
    }
}

void NiParticleMeshesData::LoadFromStream(NiStream& stream)
{
    NiParticlesData::LoadFromStream(stream);
    // The returned index is not needed, since LinkAfterLoad fetches the link with
    // ResolveNextLinkAs. Links are therefore resolved in the order they were read, base class
    // first.
    stream.ReadObjectIndex();
}

void NiParticleMeshesData::LinkAfterLoad(NiStream& stream)
{
    NiParticlesData::LinkAfterLoad(stream);
    // The node waits here until AfterLinkFixUps has checked it. The node made by the constructor
    // is dropped, so there is no mesh node in between.
    m_pkLinkedMeshNode = stream.ResolveNextLinkAs<NiNode>();
    m_spMeshNode = nullptr;
}

// Searches the tree for an object that itself drives a mesh node. Such an owner below its own node
// would make passes like OnVisible call each other without end. A tree deeper than the limit
// answers true and is refused as well, which also ends the recursion.
bool HoldsParticleMeshOwner(const NiAVObject* object, uint32_t depth)
{
    if (!object || depth > NI_MAX_TREE_DEPTH)
        return object != nullptr;
    // The particle module's mesh systems are known by name: this library
    // does not link them.
    for (const NiTypeRecord* record = object->GetTypeRecord(); record; record = record->GetBase()) {
        if (record == &NiParticleMeshes::ms_RTTI || std::strcmp(record->GetName(), "NiMeshParticleSystem") == 0)
            return true;
    }
    const NiNode* node = NiNode::CastIfNode(const_cast<NiAVObject*>(object));
    for (uint32_t i = 0; node && i < node->GetArrayCount(); ++i) {
        if (HoldsParticleMeshOwner(node->GetAt(i), depth + 1))
            return true;
    }
    return false;
}

void NiParticleMeshesData::AfterLinkFixUps(NiStream& stream)
{
    NiParticlesData::AfterLinkFixUps(stream);
    NiNode* node = m_pkLinkedMeshNode;
    // Cleared before the check, so a refused node is kept in neither member.
    m_pkLinkedMeshNode = nullptr;
    if (node && HoldsParticleMeshOwner(node)) {
        stream.Fail("a particle mesh node that holds particle meshes");
        return;
    }
    m_spMeshNode = node;
}

bool NiParticleMeshesData::RegisterForSave(NiStream& stream)
{
    if (!NiParticlesData::RegisterForSave(stream))
        return false;
    // The node has to be registered too, since SaveToStream writes its index.
    if (m_spMeshNode)
        m_spMeshNode->RegisterForSave(stream);
    return true;
}

void NiParticleMeshesData::SaveToStream(NiStream& stream)
{
    NiParticlesData::SaveToStream(stream);
    stream.WriteObjectIndex(m_spMeshNode);
}

bool NiParticleMeshesData::IsEquivalent(const NiObject* other) const
{
    if (!NiParticlesData::IsEquivalent(other))
        return false;
    const NiNode* node = static_cast<const NiParticleMeshesData*>(other)->m_spMeshNode;
    // Exactly one missing node means not equivalent; otherwise both are missing or the comparison
    // goes on into the nodes.
    if (!m_spMeshNode != !node)
        return false;
    return !m_spMeshNode || m_spMeshNode->IsEquivalent(node);
}

void NiParticleMeshesData::AddDebugStrings(NiDebugStrings& lines) const
{
    AddParticlesDebugStrings(lines);
    lines.push_back(FormatDebugTitle("NiParticleMeshesData"));
}
