// Geometry data: construction and the data IDs, array replacement, vertex
// comparison and order, stream fields (files are checked against the bytes
// they hold), equivalence and debug lines.
#include "NiGeometryData.h"

#include <cstring>

#include "DebugText.h"
#include "NiModules.h"
#include "NiRenderer.h"
#include "NiStream.h"
#include "OwnedCriticalSection.h"

// Holds a geometry's vertex arrays as new[] blocks that the object frees itself. Every array
// length follows from two members: the vertex count and the data-flags word, whose low bits count
// the texture sets and whose top bits turn the normals into three blocks instead of one. Loading
// and saving walk the fields in the same order for current files, with branches in the loader for
// older layouts, and the loader checks each array against the bytes left before allocating it.
// Both constructors draw a data ID from one locked counter. Sorting relies on CompareVertices
// alone to decide order and equality.
const NiTypeRecord NiGeometryData::ms_RTTI("NiGeometryData", &NiObject::ms_RTTI);

namespace {
NiMainModuleGuard s_kGeometryDataGuard;

// The counter is shared by every thread that loads or builds geometry.
OwnedCriticalSection& DataIDLock()
{
    // A function-local static is built on first use, so geometry data constructed during another
    // file's static initialisation still finds a working lock.
    static OwnedCriticalSection s_kLock;
    return s_kLock;
}
// The counter wraps from 65535 to 0, so an ID can come round again after 65536 takes.
uint16_t s_usNextDataID = 1;

// Whether `bytes` more fit in what the file has left; fails the load if not.
bool FileHolds(NiStream& stream, uint64_t bytes)
{
    const int64_t left = stream.GetBytesLeft();
    // A negative count of bytes left skips the check and lets the read go ahead. The sizes are
    // 64-bit because a 32-bit product could wrap: 0x80000000 indices of 2 bytes would come out as
    // 0 and seem to fit.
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

// A NaN is neither below nor above anything, so it yields 0 against every value.
int CompareFloat(float a, float b) { return a < b ? -1 : (a > b ? 1 : 0); }

// Compares values, not bytes: 0.0 matches -0.0, and a NaN differs even from itself. The callers
// pass arrays of structs, which must therefore be plain floats without padding.
bool SameFloats(const void* a, const void* b, size_t count)
{
    const float* fa = static_cast<const float*>(a);
    const float* fb = static_cast<const float*>(b);
    for (size_t i = 0; i < count; ++i) {
        if (fa[i] != fb[i])
            return false;
    }
    return true;
}
} // namespace

uint16_t NiGeometryData::TakeDataID()
{
    OwnedLockGuard lock(DataIDLock());
    return s_usNextDataID++;
}

uint16_t NiGeometryData::PeekNextDataID()
{
    OwnedLockGuard lock(DataIDLock());
    return s_usNextDataID;
}

// Moving the counter back can hand out IDs that living objects still hold.
void NiGeometryData::SetNextDataID(uint16_t id)
{
    OwnedLockGuard lock(DataIDLock());
    s_usNextDataID = id;
}

// The pointers are kept, not copied, so the caller must not free them. Both flag inputs are masked
// to their own bits: 2 texture sets with method 0x1000 give 0x1002.
NiGeometryData::NiGeometryData(uint16_t vertices, NiPoint3* positions, NiPoint3* normals, NiColorA* colors,
                               NiTexCoord* textures, uint8_t textureSets, uint16_t method)
    : m_usVertices(vertices), m_usDataID(TakeDataID()), m_pkVertex(positions), m_pkNormal(normals),
      m_pkColor(colors), m_pkTexture(textures),
      m_usDataFlags(static_cast<uint16_t>((textureSets & TEXTURE_SET_MASK) | (method & NBT_METHOD_MASK)))
{
    if (vertices > 0 && positions)
        m_kBound.ComputeFromPoints(vertices, positions);
}

NiGeometryData::NiGeometryData() : m_usDataID(TakeDataID()) {}

NiGeometryData::~NiGeometryData()
{
    // Runs while the arrays and the renderer-data pointer are still in place; FreeArrays comes
    // after it.
    NiRenderer::OnGeometryDataDeleted(this);
    FreeArrays();
}

void NiGeometryData::FreeArrays()
{
    delete[] m_pkVertex;
    delete[] m_pkNormal;
    delete[] m_pkColor;
    delete[] m_pkTexture;
    m_pkVertex = m_pkNormal = nullptr;
    m_pkColor = nullptr;
    m_pkTexture = nullptr;
}

void NiGeometryData::ReplaceArrays(uint16_t vertices, NiPoint3* positions, NiPoint3* normals, NiColorA* colors,
                                   NiTexCoord* textures, uint8_t textureSets, uint16_t method)
{
    // Passing an array already held keeps it; deleting it here would leave the member pointing at
    // freed memory. A kept array must still be long enough for the new vertex count, set count and
    // normal method.
    if (m_pkVertex != positions)
        delete[] m_pkVertex;
    if (m_pkNormal != normals)
        delete[] m_pkNormal;
    if (m_pkColor != colors)
        delete[] m_pkColor;
    if (m_pkTexture != textures)
        delete[] m_pkTexture;
    m_usVertices = vertices;
    m_pkVertex = positions;
    m_pkNormal = normals;
    m_pkColor = colors;
    m_pkTexture = textures;
    // Without positions the previous bound stays in force.
    if (positions)
        m_kBound.ComputeFromPoints(vertices, positions);
    // 0x0FC0 keeps bits 6-11, which belong to neither the set count nor the method. Old flags
    // 0x1042 with 1 new set and no method become 0x0041.
    m_usDataFlags = static_cast<uint16_t>((m_usDataFlags & 0x0FC0) | (textureSets & TEXTURE_SET_MASK) |
                                          (method & NBT_METHOD_MASK));
}

void NiGeometryData::CreateNormals(bool zero)
{
    // The length comes from the method in the data flags, so that must be set beforehand: 100
    // vertices need 100 entries without a method and 300 with one. An existing array is kept at
    // its present size.
    if (!m_pkNormal)
        m_pkNormal = new NiPoint3[GetNormalCount()];
    if (zero) {
        for (uint32_t i = 0; i < GetNormalCount(); ++i)
            m_pkNormal[i] = NiPoint3(0.0f, 0.0f, 0.0f);
    }
}

NiTexCoord* NiGeometryData::TextureSetCoords(uint32_t set) const
{
    if (!m_pkTexture || set >= GetTextureSets())
        return nullptr;
    // Sets lie one after another, each a full run of vertices: with 100 vertices, set 2 starts at
    // entry 200.
    return m_pkTexture + static_cast<size_t>(set) * m_usVertices;
}

// Fields are tried in the fixed order position, normal, colour, texture, and the first difference
// decides. A chosen field whose array is absent counts as equal. Only the first block of normals
// is looked at, even when the method gives three. Neither index is range-checked.
int NiGeometryData::CompareVertices(uint16_t a, uint16_t b, uint32_t fields) const
{
    auto compare3 = [](const NiPoint3& p, const NiPoint3& q) {
        if (int c = CompareFloat(p.x, q.x))
            return c;
        if (int c = CompareFloat(p.y, q.y))
            return c;
        return CompareFloat(p.z, q.z);
    };
    if ((fields & COMPARE_POSITION) && m_pkVertex) {
        if (int c = compare3(m_pkVertex[a], m_pkVertex[b]))
            return c;
    }
    if ((fields & COMPARE_NORMAL) && m_pkNormal) {
        if (int c = compare3(m_pkNormal[a], m_pkNormal[b]))
            return c;
    }
    if ((fields & COMPARE_COLOR) && m_pkColor) {
        const NiColorA& p = m_pkColor[a];
        const NiColorA& q = m_pkColor[b];
        for (int c : {CompareFloat(p.r, q.r), CompareFloat(p.g, q.g), CompareFloat(p.b, q.b), CompareFloat(p.a, q.a)}) {
            if (c)
                return c;
        }
    }
    if ((fields & COMPARE_TEXTURE) && m_pkTexture) {
        for (uint32_t set = 0; set < GetTextureSets(); ++set) {
            const NiTexCoord* coords = TextureSetCoords(set);
            if (int c = CompareFloat(coords[a].u, coords[b].u))
                return c;
            if (int c = CompareFloat(coords[a].v, coords[b].v))
                return c;
        }
    }
    return 0;
}

namespace {
void SortRange(const NiGeometryData& data, uint32_t fields, uint16_t* order, int32_t low, int32_t high)
{
    // Median-of-three quicksort; recursion goes to the smaller side so the
    // depth stays logarithmic.
    while (low < high) {
        const int32_t mid = low + (high - low) / 2;
        // These are vertex numbers, not places in the order array, so the pivot stays valid while
        // entries are swapped around it.
        uint16_t a = order[low], b = order[mid], c = order[high];
        uint16_t pivot = b;
        if (data.CompareVertices(a, b, fields) > 0)
            std::swap(a, b);
        // With a <= b already, b > c leaves the larger of a and c as the median: keys 5, 9, 7 give
        // 7, and keys 5, 9, 3 give 5.
        if (data.CompareVertices(b, c, fields) > 0)
            b = data.CompareVertices(a, c, fields) > 0 ? a : c;
        pivot = b;
        int32_t i = low, j = high;
        while (i <= j) {
            // Both scans stop on entries equal to the pivot. That keeps them inside the range and
            // splits runs of duplicates evenly instead of leaving one side nearly empty.
            while (data.CompareVertices(order[i], pivot, fields) < 0)
                ++i;
            while (data.CompareVertices(order[j], pivot, fields) > 0)
                --j;
            if (i <= j)
                std::swap(order[i++], order[j--]);
        }
        // Here low..j holds nothing above the pivot and i..high nothing below it; an entry left
        // between j and i equals the pivot and is already in place.
        if (j - low < high - i) {
            SortRange(data, fields, order, low, j);
            low = i;
        } else {
            SortRange(data, fields, order, i, high);
            high = j;
        }
    }
}
} // namespace

void NiGeometryData::SortedVertexOrder(uint32_t fields, uint16_t*& order, uint16_t*& rank) const
{
    // At least one entry is allocated, so the caller gets real arrays to free even without
    // vertices.
    order = new uint16_t[m_usVertices ? m_usVertices : 1];
    rank = new uint16_t[m_usVertices ? m_usVertices : 1];
    for (uint16_t i = 0; i < m_usVertices; ++i)
        order[i] = i;
    if (m_usVertices > 1)
        SortRange(*this, fields, order, 0, m_usVertices - 1);
    // The rank is the inverse of the order: order 2, 0, 1 gives vertex 2 rank 0, vertex 0 rank 1
    // and vertex 1 rank 2. Equal vertices get neighbouring but different ranks, in no guaranteed
    // sequence.
    for (uint16_t i = 0; i < m_usVertices; ++i)
        rank[order[i]] = i;
}

// Counts the array contents on top of the base size: 100 vertices with positions and one texture
// set add 1200 + 800 = 2000 bytes.
uint32_t NiGeometryData::BlockSize() const
{
    uint32_t size = NiObject::BlockSize();
    if (m_pkVertex)
        size += 12u * m_usVertices;
    if (m_pkNormal)
        size += 12u * GetNormalCount();
    if (m_pkColor)
        size += 16u * m_usVertices;
    if (m_pkTexture)
        size += 8u * m_usVertices * GetTextureSets();
    return size;
}

// --- Stream fields

uint16_t* NiGeometryData::ReadIndexArray(NiStream& stream, uint32_t count)
{
    // A count of 0 also returns null but does not fail the stream, so a caller tells the two cases
    // apart by HasFailed.
    if (count == 0 || !FileHolds(stream, 2ull * count))
        return nullptr;
    uint16_t* entries = new uint16_t[count];
    for (uint32_t i = 0; i < count; ++i)
        entries[i] = stream.ReadUInt16();
    return entries;
}

void NiGeometryData::LoadFromStream(NiStream& stream)
{
    NiObject::LoadFromStream(stream);
    const uint32_t version = stream.GetFileVersion();
    if (version >= NiPackVersion(10, 1, 0, 114)) {
        NiMemoryGroup* group = stream.GroupAt(stream.ReadUInt32());
        if (!stream.HasFailed())
            m_pkGroup = group;
    }
    m_usVertices = stream.ReadUInt16();
    const uint32_t n = m_usVertices;
    if (version >= NiPackVersion(10, 0, 1, 16)) {
        m_ucKeepFlags = stream.ReadUInt8();
        m_ucCompressFlags = stream.ReadUInt8();
    }
    // The presence value comes first in the condition because it must be consumed even when there
    // are no vertices; otherwise every later field would be read from the wrong place.
    if (ReadPresence(stream) && n > 0 && FileHolds(stream, 12ull * n)) {
        m_pkVertex = new NiPoint3[n];
        for (uint32_t i = 0; i < n; ++i)
            stream.ReadPoint3(m_pkVertex[i]);
    }
    if (stream.HasFailed())
        return;
    // The flags must precede the normals, since the method they carry decides whether n or 3n
    // entries follow. Older files store the word after the colours, so their normals are read as
    // one block of n.
    if (version >= NiPackVersion(10, 0, 0, 2))
        m_usDataFlags = stream.ReadUInt16();
    if (ReadPresence(stream) && n > 0 && FileHolds(stream, 12ull * GetNormalCount())) {
        m_pkNormal = new NiPoint3[GetNormalCount()];
        for (uint32_t i = 0; i < GetNormalCount(); ++i)
            stream.ReadPoint3(m_pkNormal[i]);
    }
    if (stream.HasFailed())
        return;
    stream.ReadBound(m_kBound);
    if (ReadPresence(stream) && n > 0 && FileHolds(stream, 16ull * n)) {
        m_pkColor = new NiColorA[n];
        for (uint32_t i = 0; i < n; ++i)
            stream.ReadColorA(m_pkColor[i]);
    }
    if (stream.HasFailed())
        return;
    if (version < NiPackVersion(10, 0, 0, 2)) {
        const uint16_t word = stream.ReadUInt16();
        // The normals were read as one block already: a method named only
        // now would make every later user walk three blocks of n.
        m_usDataFlags = version < NiPackVersion(5, 0, 0, 10) ? (word & TEXTURE_SET_MASK) : (word & 0x0FFF);
    }
    // The value is discarded, but reading it keeps the stream aligned; the set count alone decides
    // whether coordinates follow.
    if (version < NI_VERSION_BYTE_BOOL)
        stream.ReadUInt32();
    const uint32_t sets = GetTextureSets();
    if (sets > 0 && n > 0 && FileHolds(stream, 8ull * n * sets)) {
        m_pkTexture = new NiTexCoord[static_cast<size_t>(n) * sets];
        for (size_t i = 0; i < static_cast<size_t>(n) * sets; ++i) {
            m_pkTexture[i].u = stream.ReadFloat();
            m_pkTexture[i].v = stream.ReadFloat();
        }
    }
    if (version >= NiPackVersion(5, 0, 0, 10))
        m_usDirtyFlags = stream.ReadUInt16();
}

void NiGeometryData::SaveToStream(NiStream& stream)
{
    NiObject::SaveToStream(stream);
    stream.WriteUInt32(stream.GroupIndexOf(m_pkGroup));
    stream.WriteUInt16(m_usVertices);
    stream.WriteUInt8(m_ucKeepFlags);
    stream.WriteUInt8(m_ucCompressFlags);
    // An array without vertices is written as absent, matching the loader, which reads no entries
    // when the count is 0.
    const bool positions = m_pkVertex && m_usVertices;
    stream.WriteBool(positions);
    for (uint32_t i = 0; positions && i < m_usVertices; ++i)
        stream.WritePoint3(m_pkVertex[i]);
    stream.WriteUInt16(m_usDataFlags);
    const bool normals = m_pkNormal && m_usVertices;
    stream.WriteBool(normals);
    for (uint32_t i = 0; normals && i < GetNormalCount(); ++i)
        stream.WritePoint3(m_pkNormal[i]);
    stream.WriteBound(m_kBound);
    const bool colors = m_pkColor && m_usVertices;
    stream.WriteBool(colors);
    for (uint32_t i = 0; colors && i < m_usVertices; ++i)
        stream.WriteColorA(m_pkColor[i]);
    // The data-flags word said how many sets follow; without an array, none.
    const size_t coords = m_pkTexture ? static_cast<size_t>(m_usVertices) * GetTextureSets() : 0;
    // The loader goes by the set count in the flags, so zeros fill the promised space and keep the
    // final word in place: 10 vertices with 2 sets write 20 zero pairs.
    if (!m_pkTexture && GetTextureSets()) {
        for (size_t i = 0; i < static_cast<size_t>(m_usVertices) * GetTextureSets(); ++i) {
            stream.WriteFloat(0.0f);
            stream.WriteFloat(0.0f);
        }
    }
    for (size_t i = 0; i < coords; ++i) {
        stream.WriteFloat(m_pkTexture[i].u);
        stream.WriteFloat(m_pkTexture[i].v);
    }
    // Pending change bits are left out; only the consistency goes to the file.
    stream.WriteUInt16(m_usDirtyFlags & CONSISTENCY_MASK);
}

// --- Equivalence and debug lines

bool NiGeometryData::IsEquivalent(const NiObject* other) const
{
    if (!NiObject::IsEquivalent(other))
        return false;
    // The cast makes no check of its own, so it depends on the base comparison to turn away
    // objects of another type.
    const NiGeometryData* o = static_cast<const NiGeometryData*>(other);
    const size_t n = m_usVertices;
    // The negations reduce each pointer to present or absent, so the addresses themselves are not
    // compared.
    if (n != o->m_usVertices || !m_pkVertex != !o->m_pkVertex)
        return false;
    if (m_ucKeepFlags != o->m_ucKeepFlags || m_ucCompressFlags != o->m_ucCompressFlags)
        return false;
    if (m_pkVertex && !SameFloats(m_pkVertex, o->m_pkVertex, 3 * n))
        return false;
    // The method must match before the normals are compared, because it sets the length: reading
    // 3n entries from an array of n would run past its end.
    if (!m_pkNormal != !o->m_pkNormal || GetNormalBinormalTangentMethod() != o->GetNormalBinormalTangentMethod())
        return false;
    if (m_pkNormal && !SameFloats(m_pkNormal, o->m_pkNormal, 3 * static_cast<size_t>(GetNormalCount())))
        return false;
    if (!m_kBound.Equals(o->m_kBound))
        return false;
    if (!m_pkColor != !o->m_pkColor || (m_pkColor && !SameFloats(m_pkColor, o->m_pkColor, 4 * n)))
        return false;
    if (!m_pkTexture != !o->m_pkTexture)
        return false;
    if (m_pkTexture) {
        // The set count is compared only when both sides have coordinates; without them, differing
        // counts still pass as equivalent.
        if (GetTextureSets() != o->GetTextureSets())
            return false;
        if (!SameFloats(m_pkTexture, o->m_pkTexture, 2 * n * GetTextureSets()))
            return false;
    }
    return true;
}

void NiGeometryData::AddTitle(NiDebugStrings& lines, const char* className)
{
    lines.push_back(FormatDebugTitle(className));
}

// Arrays appear by address only, so two dumps of equal data can differ.
void NiGeometryData::AddDebugStrings(NiDebugStrings& lines) const
{
    NiObject::AddDebugStrings(lines);
    lines.push_back(FormatDebugTitle("NiGeometryData"));
    lines.push_back(FormatDebugUShort("m_usVertices", m_usVertices));
    lines.push_back(FormatDebugPointer("m_pkVertex", m_pkVertex));
    lines.push_back(FormatDebugPointer("m_pkNormal", m_pkNormal));
    lines.push_back(FormatDebugInt("NormalBinormalTangent", GetNormalBinormalTangentMethod()));
    lines.push_back(m_kBound.FormatDebug("m_kBound"));
    lines.push_back(FormatDebugPointer("m_pkColor", m_pkColor));
    lines.push_back(FormatDebugUShort("Num Texture Sets", GetTextureSets()));
    lines.push_back(FormatDebugPointer("m_pkTexture", m_pkTexture));
    lines.push_back(FormatDebugUShort("m_usDirtyFlags", m_usDirtyFlags));
    lines.push_back(FormatDebugByte("m_ucKeepFlags", m_ucKeepFlags));
    lines.push_back(FormatDebugByte("m_ucCompressFlags", m_ucCompressFlags));
}
