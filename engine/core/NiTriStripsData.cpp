// Triangle strips: the triangle lookup with its per-thread cache, normals
// from strips, and stream fields checked against the counts they claim.
#include "NiTriStripsData.h"

#include <cstring>

#include "DebugText.h"
#include "NiRenderer.h"
#include "NiModules.h"
#include "NiStream.h"
#include "PointRoutines.h"

// Keeps triangles as strips in one flat vertex-index list, with a separate array of strip lengths.
// A strip of n vertices gives n - 2 triangles, so the list holds triangles + 2 × strips entries;
// loading checks that sum, and saving and comparison size the list by it. Triangle lookup and
// normal calculation both walk the strips in order and swap two vertices on odd triangles to keep
// one winding. Lookups also keep a per-thread cursor, so reading triangles in ascending order does
// not restart at the first strip.
const NiTypeRecord NiTriStripsData::ms_RTTI("NiTriStripsData", &NiTriBasedGeomData::ms_RTTI);

namespace {
NiMainModuleGuard s_kTriStripsDataGuard;

const bool s_bTriStripsDataDeclared = [] { return NiDeclareCreateFunction("NiTriStripsData", NiTriStripsData::StreamCreate); }();

// Where the last lookup ended. Data IDs repeat after 65,536 objects, so the
// object and its list are remembered too; each thread keeps its own.
struct StripCursor {
    const NiTriStripsData* m_pkData = nullptr;
    const uint16_t* m_pusList = nullptr;
    uint16_t m_usDataID = 0xFFFF;
    // 0xFFFF marks an empty cursor: a lookup index must be below a 16-bit triangle count, so 65534
    // is the highest one stored.
    uint16_t m_usIndex = 0xFFFF;
    uint32_t m_uiStrip = 0;
    const uint16_t* m_pusStart = nullptr;
    uint32_t m_uiInStrip = 0;
};
thread_local StripCursor t_kCursor;
} // namespace

NiTriStripsData::NiTriStripsData(uint16_t vertices, NiPoint3* positions, NiPoint3* normals, NiColorA* colors,
                                 NiTexCoord* textures, uint8_t textureSets, uint16_t method, uint16_t triangles,
                                 uint16_t strips, uint16_t* lengths, uint16_t* list)
    : NiTriBasedGeomData(vertices, positions, normals, colors, textures, textureSets, method, triangles),
      m_usStrips(strips), m_pusStripLengths(lengths), m_pusStripLists(list)
{
}

NiTriStripsData::~NiTriStripsData()
{
    // The renderer may be packing this data on another thread: it forgets
    // the data while the object is still whole, before the strips go.
    NiRenderer::OnGeometryDataDeleted(this);
    if (t_kCursor.m_pkData == this)
        t_kCursor = StripCursor{};
    delete[] m_pusStripLengths;
    delete[] m_pusStripLists;
}

void NiTriStripsData::SetStripData(uint16_t strips, uint16_t* lengths, uint16_t* list)
{
    if (m_pusStripLengths != lengths)
        delete[] m_pusStripLengths;
    if (m_pusStripLists != list)
        delete[] m_pusStripLists;
    // The triangle count is not touched, so the new lengths must still add up to m_usTriangles + 2
    // × strips, the size GetStripListEntries reports.
    m_usStrips = strips;
    m_pusStripLengths = lengths;
    m_pusStripLists = list;
}

void NiTriStripsData::GetTriangleIndices(uint16_t i, uint16_t& a, uint16_t& b, uint16_t& c) const
{
    a = b = c = 0;
    if (!m_pusStripLists || !m_pusStripLengths || i >= m_usTriangles)
        return;
    StripCursor& cursor = t_kCursor;
    uint32_t strip = 0;
    const uint16_t* start = m_pusStripLists;
    uint32_t j = i;
    // Resumes only for the triangle right after the last one found; other indices walk again from
    // the first strip. The stored position plus one may lie past the strip's end, in which case
    // the loop below steps on to the next strip.
    if (cursor.m_pkData == this && cursor.m_pusList == m_pusStripLists && cursor.m_usDataID == m_usDataID &&
        cursor.m_usIndex != 0xFFFF && static_cast<uint32_t>(cursor.m_usIndex) + 1 == i) {
        strip = cursor.m_uiStrip;
        start = cursor.m_pusStart;
        j = cursor.m_uiInStrip + 1;
    }
    // Lengths below 2 never load, and i is below the triangle count, so
    // the walk ends inside the strips.
    while (strip < m_usStrips && j >= static_cast<uint32_t>(m_pusStripLengths[strip] - 2)) {
        // With lengths 5 and 4, i = 3 passes the first strip's 3 triangles and becomes j = 0 in
        // strip 1, with start 5 entries in. A strip of length 2 holds no triangle and is passed
        // with j unchanged.
        j -= m_pusStripLengths[strip] - 2;
        start += m_pusStripLengths[strip];
        ++strip;
    }
    if (strip >= m_usStrips)
        return;
    // Each strip triangle reverses the winding of the one before, so odd ones swap their first two
    // vertices: entries 0 1 2 3 give (0, 1, 2) and (2, 1, 3).
    if (j % 2 == 0) {
        a = start[j];
        b = start[j + 1];
    } else {
        a = start[j + 1];
        b = start[j];
    }
    c = start[j + 2];
    cursor.m_pkData = this;
    cursor.m_pusList = m_pusStripLists;
    cursor.m_usDataID = m_usDataID;
    cursor.m_usIndex = i;
    cursor.m_uiStrip = strip;
    cursor.m_pusStart = start;
    cursor.m_uiInStrip = j;
}

void NiTriStripsData::GetIndexData(uint16_t& count, const uint16_t*& lengths, const uint16_t*& list,
                                   uint32_t& entries) const
{
    count = m_usStrips;
    lengths = m_pusStripLengths;
    list = m_pusStripLists;
    entries = GetStripListEntries();
}

uint32_t NiTriStripsData::BlockSize() const
{
    return NiTriBasedGeomData::BlockSize() + 2u * (m_usStrips + GetStripListEntries());
}

void NiTriStripsData::CalculateNormals()
{
    if (!m_pkVertex)
        return;
    CreateNormals(true);
    const uint16_t* entries = m_pusStripLists;
    for (uint32_t s = 0; entries && m_pusStripLengths && s < m_usStrips; ++s) {
        const uint32_t length = m_pusStripLengths[s];
        for (uint32_t j = 2; j < length; ++j) {
            const uint16_t first = entries[j - 2];
            // Here j is the position of the triangle's last vertex. Odd triangles swap the last
            // two vertices where GetTriangleIndices swaps the first two: (1, 3, 2) here is (2, 1,
            // 3) there, a rotation with the same winding.
            const uint16_t second = (j % 2 == 0) ? entries[j - 1] : entries[j];
            const uint16_t third = (j % 2 == 0) ? entries[j] : entries[j - 1];
            NiPoint3 e0, e1, f;
            m_pkVertex[second].Subtract(e0, m_pkVertex[first]);
            m_pkVertex[third].Subtract(e1, m_pkVertex[second]);
            e0.CrossProduct(f, e1);
            // Unit length before summing gives each triangle equal weight at its vertices,
            // whatever its area; NormalizeArray rescales the sums afterwards.
            f.FastNormalize();
            for (uint16_t v : {first, second, third}) {
                NiPoint3 sum;
                m_pkNormal[v].Add(sum, f);
                m_pkNormal[v] = sum;
            }
        }
        entries += length;
    }
    NormalizeArray(m_pkNormal, m_usVertices, sizeof(NiPoint3));
    MarkAsChanged(NORMAL_MASK);
}

// --- Stream fields

void NiTriStripsData::LoadFromStream(NiStream& stream)
{
    NiTriBasedGeomData::LoadFromStream(stream);
    if (stream.HasFailed())
        return;
    m_usStrips = stream.ReadUInt16();
    if (stream.HasFailed())
        return;
    if (m_usStrips == 0) {
        // No lengths and no presence flag follow a zero strip count; SaveToStream stops at the
        // same point.
        if (m_usTriangles != 0)
            stream.Fail("strip lengths that do not add up to the triangles");
        return;
    }
    m_pusStripLengths = ReadIndexArray(stream, m_usStrips);
    if (stream.HasFailed())
        return;
    uint32_t sum = 0;
    for (uint32_t s = 0; s < m_usStrips; ++s) {
        // Shorter strips would make the walk and the draw counts negative.
        if (m_pusStripLengths[s] < 2) {
            stream.Fail("a strip shorter than two vertices");
            return;
        }
        sum += m_pusStripLengths[s];
    }
    if (sum != GetStripListEntries()) {
        stream.Fail("strip lengths that do not add up to the triangles");
        return;
    }
    // Older streams carry no flag and go straight on to the list; the short circuit keeps ReadBool
    // from consuming list data.
    const bool present = stream.GetFileVersion() < NiPackVersion(10, 0, 1, 17) || stream.ReadBool();
    if (!present || stream.HasFailed())
        return;
    m_pusStripLists = ReadIndexArray(stream, sum);
    if (stream.HasFailed())
        return;
    // CalculateNormals indexes the vertex and normal arrays with these entries unchecked, so a bad
    // one has to be stopped here.
    for (uint32_t e = 0; e < sum; ++e) {
        if (m_pusStripLists[e] >= m_usVertices) {
            stream.Fail("a strip naming a vertex that does not exist");
            return;
        }
    }
}

void NiTriStripsData::SaveToStream(NiStream& stream)
{
    NiTriBasedGeomData::SaveToStream(stream);
    stream.WriteUInt16(m_usStrips);
    if (m_usStrips == 0)
        return;
    for (uint32_t s = 0; s < m_usStrips; ++s)
        stream.WriteUInt16(m_pusStripLengths ? m_pusStripLengths[s] : 0);
    stream.WriteBool(m_pusStripLists != nullptr);
    for (uint32_t e = 0; m_pusStripLists && e < GetStripListEntries(); ++e)
        stream.WriteUInt16(m_pusStripLists[e]);
}

bool NiTriStripsData::IsEquivalent(const NiObject* other) const
{
    if (!NiTriBasedGeomData::IsEquivalent(other))
        return false;
    // The cast and the list size below rely on the base comparison having matched type and
    // triangle count; the strip count is compared here before it sizes a memcmp.
    const NiTriStripsData* o = static_cast<const NiTriStripsData*>(other);
    if (m_usStrips != o->m_usStrips || !m_pusStripLengths != !o->m_pusStripLengths ||
        !m_pusStripLists != !o->m_pusStripLists)
        return false;
    if (m_pusStripLengths && std::memcmp(m_pusStripLengths, o->m_pusStripLengths, 2u * m_usStrips) != 0)
        return false;
    return !m_pusStripLists ||
           std::memcmp(m_pusStripLists, o->m_pusStripLists, 2u * GetStripListEntries()) == 0;
}

void NiTriStripsData::AddDebugStrings(NiDebugStrings& lines) const
{
    AddTriBasedDebugStrings(lines);
    lines.push_back(FormatDebugTitle("NiTriStripsData"));
    lines.push_back(FormatDebugUShort("m_usStrips", m_usStrips));
    lines.push_back(FormatDebugPointer("m_pusStripLengths", m_pusStripLengths));
    lines.push_back(FormatDebugPointer("m_pusStripLists", m_pusStripLists));
}
