// Screen geometry data: adding elements, the rebuild into fans, the stream
// fields of both layouts (before 10.0.1.15 the triangle fields came after
// the pixel flag), equivalence and debug lines; and the screen shape.
#include "NiScreenGeometry.h"

#include <algorithm>
#include <cstring>

#include "DebugText.h"
#include "NiModules.h"
#include "NiRenderer.h"
#include "NiStream.h"

// Assembles separately kept 2D elements into one set of vertex, colour, texture coordinate and fan
// index arrays that a triangle shape can draw. Elements come from a shared pool, belong to the
// slot array while they are in it, and go back to the pool on removal or destruction. Adding,
// removing or editing them leaves the drawn arrays alone until RebuildFromElements runs, so
// callers change elements first and rebuild afterwards. Loading brings in the finished arrays as
// well as the elements, which lets the shape be drawn without a rebuild. Two layouts are read, but
// saving writes the later one.
const NiTypeRecord NiScreenGeometryData::ms_RTTI("NiScreenGeometryData", &NiTriShapeData::ms_RTTI);
const NiTypeRecord NiScreenGeometry::ms_RTTI("NiScreenGeometry", &NiTriShape::ms_RTTI);

namespace {
// Must stay above the registration: statics of one file are initialised in order of definition, so
// the guard is constructed before the create functions are declared.
NiMainModuleGuard s_kScreenGeometryGuard;

const bool s_bScreenGeometryDeclared = [] {
    NiDeclareCreateFunction("NiScreenGeometryData", NiScreenGeometryData::StreamCreate);
    return NiDeclareCreateFunction("NiScreenGeometry", NiScreenGeometry::StreamCreate);
}();

// Files before this keep only the geometry-data fields in front and the
// triangle fields (16-bit list length) after the pixel flag.
constexpr uint32_t kTriShapeFieldsVersion = NiPackVersion(10, 0, 1, 15);
constexpr uint32_t kMaxVertices = 0xFFFF;

// Called ahead of each allocation in LoadElements, so a corrupt count fails the stream instead of
// requesting a huge array. A negative GetBytesLeft sets no limit and the array is accepted.
bool FileHolds(NiStream& stream, uint64_t bytes)
{
    const int64_t left = stream.GetBytesLeft();
    if (left >= 0 && bytes > static_cast<uint64_t>(left)) {
        stream.Fail("an array the file cannot hold");
        return false;
    }
    return true;
}

// Compares bits, not values: 0.0 and -0.0 count as different, while two NaNs with the same bits
// count as equal.
bool SameFloats(const void* a, const void* b, size_t count)
{
    return count == 0 || std::memcmp(a, b, count * sizeof(float)) == 0;
}

// Both absent, or both present and equal.
bool SameArray(const void* a, const void* b, size_t floats)
{
    return !a == !b && (!a || SameFloats(a, b, floats));
}
} // namespace

// --- Elements

NiScreenGeometryData::NiScreenGeometryData() = default;

// The slot array holds raw pointers, so the elements have to be handed back here before it goes
// away.
NiScreenGeometryData::~NiScreenGeometryData() { RemoveAllElements(); }

int32_t NiScreenGeometryData::AddPolygonElement(uint16_t count, ScreenPoint* positions, NiColorA* colors,
                                                NiTexCoord* textures, uint16_t sets)
{
    // Fewer than 3 vertices make no fan: the rebuild's triangle count would
    // go below zero.
    if (count < 3) {
        delete[] positions;
        delete[] colors;
        delete[] textures;
        return -1;
    }
    ScreenElement* element = ScreenElementPool::Take();
    // From here on the element owns the three arrays; the caller must not free or reuse them, just
    // as after the refusal above.
    element->Reset(count, positions, colors, textures, sets);
    return static_cast<int32_t>(m_kElements.Add(element));
}

// Takes no position array, since the element derives its corners from the rectangle. The colour
// and texture arrays pass into its ownership as for a polygon.
int32_t NiScreenGeometryData::AddRectElement(float x, float y, float width, float height, NiColorA* colors,
                                             NiTexCoord* textures, uint16_t sets)
{
    ScreenElement* element = ScreenElementPool::Take();
    element->SetRectangle(x, y, width, height, colors, textures, sets);
    return static_cast<int32_t>(m_kElements.Add(element));
}

void NiScreenGeometryData::RemoveAllElements()
{
    for (uint32_t i = 0; i < m_kElements.GetSize(); ++i)
        ScreenElementPool::GiveBack(m_kElements.GetAt(i));
    m_kElements.RemoveAll();
    m_kElements.SetCapacity(0);
}

// With 5 used slots and `slot` 2, this frees 4, 3 and 2. Counting from one past the index lets the
// unsigned loop end at 0 when `slot` is 0, and a `slot` at or beyond the size removes nothing.
void NiScreenGeometryData::RemoveElementsFrom(uint32_t slot)
{
    // Last first: each removal of the last used slot shrinks the size.
    for (uint32_t i = m_kElements.GetSize(); i > slot; --i)
        ScreenElementPool::GiveBack(m_kElements.RemoveAt(i - 1));
}

// --- Rebuild

bool NiScreenGeometryData::RebuildFromElements()
{
    // The arrays keep their room for a later rebuild; just the active count drops.
    if (m_kElements.GetCount() == 0) {
        m_usActiveVertices = 0;
        return true;
    }
    // First pass: measure everything before touching a member, so that a refusal leaves the data
    // as it was. A 4-vertex and a 5-vertex element give 9 vertices and 2 + 3 = 5 triangles.
    uint32_t total = 0;
    uint32_t triangles = 0;
    bool colors = false;
    uint32_t sets = 0;
    for (uint32_t i = 0; i < m_kElements.GetSize(); ++i) {
        const ScreenElement* e = m_kElements.GetAt(i);
        if (!e)
            continue;
        total += e->GetVertexCount();
        // An element edited down below 3 vertices adds vertices but no fan.
        if (e->GetVertexCount() >= 3)
            triangles += e->GetVertexCount() - 2u;
        // One coloured element is enough to give the whole list a colour array, and the element
        // with the most texture sets decides the number for all. The second pass fills the gaps of
        // the others with defaults.
        colors = colors || e->GetColors();
        sets = std::max<uint32_t>(sets, e->GetTextureSets());
    }
    // The counts and the data flags' set field are this wide.
    if (total > kMaxVertices || sets > TEXTURE_SET_MASK)
        return false;

    // Colours, texture coordinates and normals are all sized by m_usVertices, so a new vertex
    // array makes every one of them stale. The second half of the test covers a vertex count that
    // has no array behind it.
    if (m_usVertices < total || (!m_pkVertex && total > 0)) {
        delete[] m_pkVertex;
        m_pkVertex = new NiPoint3[total];
        m_usVertices = static_cast<uint16_t>(total);
        delete[] m_pkColor;
        m_pkColor = nullptr;
        delete[] m_pkTexture;
        m_pkTexture = nullptr;
        // Clearing the set field makes the comparison with GetTextureSets below see a difference,
        // which allocates the texture array at the new size.
        m_usDataFlags &= static_cast<uint16_t>(~TEXTURE_SET_MASK);
        // Loaded normals were sized for the old count: the renderer would
        // read past them.
        delete[] m_pkNormal;
        m_pkNormal = nullptr;
    }
    m_usActiveVertices = static_cast<uint16_t>(total);
    // The allocated room, which may exceed the active count after a smaller rebuild. Colours and
    // texture coordinates are sized by it, and it is the distance between texture sets.
    const uint32_t n = m_usVertices;

    // An existing colour array can be reused as it is, because any change of m_usVertices has
    // already deleted it above.
    if (!colors) {
        delete[] m_pkColor;
        m_pkColor = nullptr;
    } else if (!m_pkColor) {
        m_pkColor = new NiColorA[n];
    }
    // The array's size is sets times n, so a different number of sets needs a new one even when
    // the vertices still fit. The limit checked earlier keeps `sets` inside the mask, so the other
    // data flags survive.
    if (sets != GetTextureSets() || (sets > 0 && !m_pkTexture)) {
        delete[] m_pkTexture;
        m_pkTexture = sets ? new NiTexCoord[static_cast<size_t>(sets) * n] : nullptr;
        m_usDataFlags = static_cast<uint16_t>((m_usDataFlags & ~TEXTURE_SET_MASK) | sets);
    }
    // The length counts indices and is the allocated room. One fan of 65,535 vertices has 65,533
    // triangles and needs 196,599 indices, more than 16 bits can count.
    if (m_uiTriListLength < 3 * triangles || (!m_pusTriList && triangles > 0)) {
        delete[] m_pusTriList;
        m_pusTriList = new uint16_t[3 * triangles];
        m_uiTriListLength = 3 * triangles;
    }
    // The cast loses nothing: a fan has two triangles fewer than vertices, so the sum stays below
    // the vertex limit.
    m_usTriangles = static_cast<uint16_t>(triangles);

    // Without pixel accuracy positions are fractions of the screen: x = 0.5 on a screen 1280 wide
    // becomes 640. The scale is baked into the vertices, so a change of screen size shows only
    // after another rebuild.
    float sx = 1.0f;
    float sy = 1.0f;
    const NiRenderer* renderer = NiRenderer::GetRenderer();
    if (!m_bPixelAccurate && renderer) {
        sx = static_cast<float>(renderer->GetScreenWidth());
        sy = static_cast<float>(renderer->GetScreenHeight());
    }

    // `v` is the current element's first vertex in the joint arrays, `t` the next free place in
    // the index list. Slots must be walked exactly as in the first pass, or the writes would pass
    // the measured sizes.
    uint32_t v = 0;
    uint32_t t = 0;
    for (uint32_t i = 0; i < m_kElements.GetSize(); ++i) {
        const ScreenElement* e = m_kElements.GetAt(i);
        if (!e)
            continue;
        const uint32_t c = e->GetVertexCount();
        for (uint32_t j = 0; j < c; ++j) {
            const ScreenPoint p = e->GetPositions() ? e->GetPositions()[j] : ScreenPoint{};
            m_pkVertex[v + j] = NiPoint3(sx * p.x, sy * p.y, 0.0f);
            if (colors)
                m_pkColor[v + j] = e->GetColors() ? e->GetColors()[j] : NiColorA();
            for (uint32_t k = 0; k < sets; ++k) {
                // The element packs its sets c apart, the joint array n apart. For c = 4, n = 12,
                // v = 4, set 1 and vertex 2, entry 4 + 2 = 6 goes to 12 + 4 + 2 = 18.
                const bool held = k < e->GetTextureSets() && e->GetTextures();
                m_pkTexture[k * n + v + j] = held ? e->GetTextures()[k * c + j] : NiTexCoord{};
            }
        }
        // Every triangle of the fan shares the element's first vertex: 4 vertices starting at v =
        // 4 give 4, 5, 6 and 4, 6, 7. Writing the test as l + 2 < c avoids c - 2, which would wrap
        // around for an element of one vertex.
        for (uint32_t l = 0; l + 2 < c; ++l) {
            m_pusTriList[t++] = static_cast<uint16_t>(v);
            m_pusTriList[t++] = static_cast<uint16_t>(v + l + 1);
            m_pusTriList[t++] = static_cast<uint16_t>(v + l + 2);
        }
        v += c;
    }
    if (m_usVertices > 0)
        m_kBound.ComputeFromPoints(m_usVertices, m_pkVertex);
    // The whole mask, because positions, colours, texture coordinates and indices may all have
    // been rewritten.
    MarkAsChanged(DIRTY_MASK);
    return true;
}

// --- Stream fields

void NiScreenGeometryData::LoadFromStream(NiStream& stream)
{
    // Old files are read through NiGeometryData directly, skipping the triangle part of the base
    // class, because their pixel flag sits between the two. The elements come last in both
    // layouts.
    const bool old = stream.GetFileVersion() < kTriShapeFieldsVersion;
    if (old)
        NiGeometryData::LoadFromStream(stream);
    else
        NiTriShapeData::LoadFromStream(stream);
    if (stream.HasFailed())
        return;
    m_bPixelAccurate = stream.ReadBool();
    if (old)
        LoadOldTriangles(stream);
    if (!stream.HasFailed())
        LoadElements(stream);
    // Until the application rebuilds, the file's vertices are what is drawn.
    m_usActiveVertices = m_usVertices;
}

void NiScreenGeometryData::LoadOldTriangles(NiStream& stream)
{
    const uint16_t vertices = stream.ReadUInt16();
    m_usTriangles = stream.ReadUInt16();
    const uint16_t length = stream.ReadUInt16();
    if (stream.HasFailed())
        return;
    // The arrays read above hold the geometry's count: another one here
    // would make every user walk past them.
    if (vertices != m_usVertices) {
        stream.Fail("a vertex count that differs from the geometry's");
        return;
    }
    if (length == 0)
        return;
    // The list may be longer than its triangles need, but not shorter. With a 16-bit length an old
    // file can hold at most 21,845 triangles.
    if (length < 3u * m_usTriangles) {
        stream.Fail("a triangle list shorter than its triangles");
        return;
    }
    m_pusTriList = ReadIndexArray(stream, length);
    if (!m_pusTriList)
        return;
    m_uiTriListLength = length;
    // Checks the whole list, including entries beyond the last triangle.
    for (uint32_t i = 0; i < length; ++i) {
        if (m_pusTriList[i] >= m_usVertices) {
            stream.Fail("a triangle naming a vertex that does not exist");
            return;
        }
    }
}

bool NiScreenGeometryData::LoadElements(NiStream& stream)
{
    // Each slot takes at least the 2 bytes of its vertex count, which bounds a believable slot
    // count.
    const uint32_t slots = stream.ReadCount(2);
    if (stream.HasFailed())
        return false;
    if (slots > m_kElements.GetCapacity())
        m_kElements.SetCapacity(slots);
    for (uint32_t i = 0; i < slots; ++i) {
        const uint16_t c = stream.ReadUInt16();
        if (stream.HasFailed())
            return false;
        // An empty slot stores nothing but its zero. Skipping it while `i` moves on keeps later
        // elements in their slots: counts 4, 0, 3 fill slots 0 and 2.
        if (c == 0)
            continue;
        if (c < 3) {
            stream.Fail("a screen element of fewer than 3 vertices");
            return false;
        }
        ScreenPoint* positions = nullptr;
        NiColorA* colors = nullptr;
        NiTexCoord* textures = nullptr;
        // The presence value has to be read before the size is tested, since it is in the file
        // even when no array follows. A position is two 4-byte floats, hence 8 bytes.
        if (stream.ReadBool() && FileHolds(stream, 8ull * c)) {
            positions = new ScreenPoint[c];
            for (uint32_t j = 0; j < c; ++j) {
                positions[j].x = stream.ReadFloat();
                positions[j].y = stream.ReadFloat();
            }
        }
        if (!stream.HasFailed() && stream.ReadBool() && FileHolds(stream, 16ull * c)) {
            colors = new NiColorA[c];
            for (uint32_t j = 0; j < c; ++j)
                stream.ReadColorA(colors[j]);
        }
        const uint16_t sets = stream.HasFailed() ? 0 : stream.ReadUInt16();
        // The 64-bit product matters: 65,535 vertices with 65,535 sets come to about 34 billion
        // bytes, which would wrap in 32 bits and pass the check.
        if (sets > 0 && FileHolds(stream, 8ull * c * sets)) {
            const size_t pairs = static_cast<size_t>(c) * sets;
            textures = new NiTexCoord[pairs];
            for (size_t j = 0; j < pairs; ++j) {
                textures[j].u = stream.ReadFloat();
                textures[j].v = stream.ReadFloat();
            }
        }
        // No element owns the arrays yet, so they are freed here. Elements from earlier slots stay
        // in the array and are given back by the destructor.
        if (stream.HasFailed()) {
            delete[] positions;
            delete[] colors;
            delete[] textures;
            return false;
        }
        ScreenElement* element = ScreenElementPool::Take();
        element->Reset(c, positions, colors, textures, sets);
        m_kElements.PutAt(i, element);
    }
    return true;
}

void NiScreenGeometryData::SaveToStream(NiStream& stream)
{
    NiTriShapeData::SaveToStream(stream);
    stream.WriteBool(m_bPixelAccurate);
    // Writes the size, not the element count, so that empty slots are kept and slot numbers
    // survive a save and load.
    stream.WriteUInt32(m_kElements.GetSize());
    for (uint32_t i = 0; i < m_kElements.GetSize(); ++i) {
        const ScreenElement* e = m_kElements.GetAt(i);
        const uint16_t c = e ? e->GetVertexCount() : 0;
        stream.WriteUInt16(c);
        if (c == 0)
            continue;
        stream.WriteBool(e->GetPositions() != nullptr);
        for (uint32_t j = 0; e->GetPositions() && j < c; ++j) {
            stream.WriteFloat(e->GetPositions()[j].x);
            stream.WriteFloat(e->GetPositions()[j].y);
        }
        stream.WriteBool(e->GetColors() != nullptr);
        for (uint32_t j = 0; e->GetColors() && j < c; ++j)
            stream.WriteColorA(e->GetColors()[j]);
        const uint16_t sets = e->GetTextureSets();
        stream.WriteUInt16(sets);
        // The set count says how many pairs follow; without an array, zeros.
        const size_t pairs = static_cast<size_t>(c) * sets;
        for (size_t j = 0; j < pairs; ++j) {
            const NiTexCoord uv = e->GetTextures() ? e->GetTextures()[j] : NiTexCoord{};
            stream.WriteFloat(uv.u);
            stream.WriteFloat(uv.v);
        }
    }
}

// --- Equivalence and debug lines

bool NiScreenGeometryData::IsEquivalent(const NiObject* other) const
{
    if (!NiTriShapeData::IsEquivalent(other))
        return false;
    const NiScreenGeometryData* o = static_cast<const NiScreenGeometryData*>(other);
    // Both numbers are needed: the same count of elements can be spread over a different number of
    // slots.
    if (m_bPixelAccurate != o->m_bPixelAccurate || m_kElements.GetCount() != o->m_kElements.GetCount() ||
        m_kElements.GetSize() != o->m_kElements.GetSize())
        return false;
    for (uint32_t i = 0; i < m_kElements.GetSize(); ++i) {
        const ScreenElement* a = m_kElements.GetAt(i);
        const ScreenElement* b = o->m_kElements.GetAt(i);
        // Two empty slots match; an empty one against a used one does not.
        if (!a || !b) {
            if (a != b)
                return false;
            continue;
        }
        const size_t c = a->GetVertexCount();
        if (c != b->GetVertexCount() || a->GetTextureSets() != b->GetTextureSets())
            return false;
        if (!SameArray(a->GetPositions(), b->GetPositions(), 2 * c) ||
            !SameArray(a->GetColors(), b->GetColors(), 4 * c) ||
            !SameArray(a->GetTextures(), b->GetTextures(), 2 * c * a->GetTextureSets()))
            return false;
    }
    return true;
}

void NiScreenGeometryData::AddDebugStrings(NiDebugStrings& lines) const
{
    // Goes straight to NiGeometryData, so NiTriShapeData's own version is not called.
    NiGeometryData::AddDebugStrings(lines);
    lines.push_back(FormatDebugTitle("NiScreenGeometryData"));
    lines.push_back(FormatDebugBool("m_bPixelAccurate", m_bPixelAccurate));
    lines.push_back(FormatDebugUnsigned("Num Elements", m_kElements.GetCount()));
}

// --- NiScreenGeometry

NiObject* NiScreenGeometry::MakeCopy(CloningContext& context)
{
    NiScreenGeometry* copy = new NiScreenGeometry;
    CopyIntoClone(copy, context);
    return copy;
}

void NiScreenGeometry::AddDebugStrings(NiDebugStrings& lines) const
{
    NiTriShape::AddDebugStrings(lines);
    lines.push_back(FormatDebugTitle("NiScreenGeometry"));
}
