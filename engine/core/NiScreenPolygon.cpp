// Screen polygons and screen textures: copies, drawing through the
// renderer, stream fields, equivalence and debug lines.
#include "NiScreenPolygon.h"

#include <algorithm>
#include <cstring>

#include "CloningContext.h"
#include "DebugText.h"
#include "NiModules.h"
#include "NiRenderer.h"
#include "NiStream.h"
#include "NiTexturingProperty.h"

// Provides two reference-counted 2D objects that are drawn straight through the renderer: a
// polygon with its own vertex arrays and property set, and a list of textured rectangles sharing
// one texturing property. Loading has two steps: LoadFromStream reads the object's own data and
// the link indices, then LinkAfterLoad turns those indices into properties. Saving mirrors this,
// with RegisterForSave reaching the properties before SaveToStream writes their indices. Both
// objects notify the renderer when they are destroyed.
const NiTypeRecord NiScreenPolygon::ms_RTTI("NiScreenPolygon", &NiObject::ms_RTTI);
const NiTypeRecord NiScreenTexture::ms_RTTI("NiScreenTexture", &NiObject::ms_RTTI);

namespace {
NiMainModuleGuard s_kScreenPolygonGuard;

const bool s_bScreenPolygonDeclared = [] {
    NiDeclareCreateFunction("NiScreenPolygon", NiScreenPolygon::StreamCreate);
    return NiDeclareCreateFunction("NiScreenTexture", NiScreenTexture::StreamCreate);
}();

// Returns a new array that the caller must delete[], or null for a null source or zero count. The
// polygon constructor passes a count of 0 when there are no positions, so texture coordinates and
// colours never exist without vertices.
template <class T>
T* CopyOf(const T* source, size_t count)
{
    if (!source || count == 0)
        return nullptr;
    T* copy = new T[count];
    std::copy(source, source + count, copy);
    return copy;
}

// A negative GetBytesLeft sets no limit. Otherwise an array larger than the rest of the file fails
// the stream before any memory is requested for it.
bool FileHolds(NiStream& stream, uint64_t bytes)
{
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
    // Reading the wrong width would shift every field that follows.
    if (stream.GetFileVersion() < NI_VERSION_BYTE_BOOL)
        return stream.ReadUInt32() != 0;
    return stream.ReadBool();
}

// Both must be absent, or both present with the same bits, so 0.0 and -0.0 differ here.
bool SameArray(const void* a, const void* b, size_t floats)
{
    return !a == !b && (!a || floats == 0 || std::memcmp(a, b, floats * sizeof(float)) == 0);
}

// Compares by value, unlike SameArray: 0.0 equals -0.0, and a colour holding a NaN does not even
// equal itself.
bool SameColor(const NiColorA& a, const NiColorA& b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

// The same object, or two equivalent ones (a loaded copy holds new
// property objects); both null is equal too.
bool SameOrEquivalent(const NiObject* a, const NiObject* b) { return a == b || (a && a->IsEquivalent(b)); }
} // namespace

// --- NiScreenPolygon

NiScreenPolygon::NiScreenPolygon(uint16_t vertices, const NiPoint3* positions, const NiTexCoord* textures,
                                 const NiColorA* colors)
    : m_spPropertySet(new RenderPropertySet), m_usVertices(positions ? vertices : 0),
      m_pkVertex(CopyOf(positions, vertices)), m_pkTexture(CopyOf(textures, positions ? vertices : 0)),
      m_pkColor(CopyOf(colors, positions ? vertices : 0))
{
}

// The set must exist from the start, because linking, saving and comparing use it without a null
// check.
NiScreenPolygon::NiScreenPolygon() : m_spPropertySet(new RenderPropertySet) {}

NiScreenPolygon::~NiScreenPolygon()
{
    // Comes before the deletes so that the renderer is told while the polygon's arrays and
    // renderer data are still in place.
    NiRenderer::OnScreenPolygonDeleted(this);
    delete[] m_pkVertex;
    delete[] m_pkTexture;
    delete[] m_pkColor;
}

NiObject* NiScreenPolygon::MakeCopy(CloningContext& context)
{
    // The constructor duplicates the arrays, so neither polygon can free or edit the other's.
    // Change flags and renderer data are not carried over; the copy starts with none.
    NiScreenPolygon* copy = new NiScreenPolygon(m_usVertices, m_pkVertex, m_pkTexture, m_pkColor);
    // Records which copy stands for this object, so that the cloning context can look it up.
    RecordCloneMapping(this, copy, context);
    // Replaces the default set made by the constructor with a separate one built from this
    // polygon's, so storing a property in the copy leaves the original's set alone.
    copy->m_spPropertySet = new RenderPropertySet(*m_spPropertySet);
    return copy;
}

void NiScreenPolygon::Draw(NiRenderer* renderer)
{
    if (!renderer)
        return;
    // The state has to be current before the polygon is submitted, as RenderScreenPolygon receives
    // just the polygon. The null stands for no effects.
    renderer->SetCurrentStates(m_spPropertySet, nullptr);
    renderer->RenderScreenPolygon(this);
}

void NiScreenPolygon::LoadFromStream(NiStream& stream)
{
    NiObject::LoadFromStream(stream);
    const uint16_t n = stream.ReadUInt16();
    // A position is three 4-byte floats, so 100 vertices need 1,200 bytes.
    if (stream.HasFailed() || !FileHolds(stream, 12ull * n))
        return;
    // The count is set together with its array, so a load that fails earlier leaves an empty
    // polygon rather than a count without vertices.
    if (n > 0) {
        m_pkVertex = new NiPoint3[n];
        m_usVertices = n;
        for (uint32_t i = 0; i < n; ++i)
            stream.ReadPoint3(m_pkVertex[i]);
    }
    // The order of the tests matters: the presence value is in the file even for an empty polygon
    // and must be consumed before n is looked at. Each pair takes 8 bytes, each colour further
    // down 16.
    if (ReadPresence(stream) && n > 0 && FileHolds(stream, 8ull * n)) {
        m_pkTexture = new NiTexCoord[n];
        for (uint32_t i = 0; i < n; ++i) {
            m_pkTexture[i].u = stream.ReadFloat();
            m_pkTexture[i].v = stream.ReadFloat();
        }
    }
    if (stream.HasFailed())
        return;
    if (ReadPresence(stream) && n > 0 && FileHolds(stream, 16ull * n)) {
        m_pkColor = new NiColorA[n];
        for (uint32_t i = 0; i < n; ++i)
            stream.ReadColorA(m_pkColor[i]);
    }
    // The properties may not be loaded yet, so only their indices are read now; LinkAfterLoad
    // resolves them.
    if (!stream.HasFailed())
        stream.ReadObjectIndexList();
}

void NiScreenPolygon::LinkAfterLoad(NiStream& stream)
{
    NiObject::LinkAfterLoad(stream);
    // Links come back in the order their indices were read, so the base class must have taken its
    // own first. Each property is stored over the defaults that the stream constructor put in the
    // set.
    const uint32_t count = stream.NextLinkCount();
    for (uint32_t i = 0; i < count && !stream.HasFailed(); ++i)
        m_spPropertySet->StoreProperty(stream.ResolveNextLinkAs<NiProperty>());
}

bool NiScreenPolygon::RegisterForSave(NiStream& stream)
{
    if (!NiObject::RegisterForSave(stream))
        return false;
    // Properties have to be registered before saving, as SaveToStream refers to them by object
    // index. When the base class declines the registration, they are not visited again.
    for (uint32_t i = 0; i < RenderPropertySet::SLOTS; ++i) {
        if (NiProperty* property = m_spPropertySet->GetProperty(i))
            property->RegisterForSave(stream);
    }
    return true;
}

void NiScreenPolygon::SaveToStream(NiStream& stream)
{
    NiObject::SaveToStream(stream);
    stream.WriteUInt16(m_usVertices);
    for (uint32_t i = 0; i < m_usVertices; ++i)
        stream.WritePoint3(m_pkVertex[i]);
    // The presence value is written even without vertices, because LoadFromStream always expects
    // it.
    stream.WriteBool(m_pkTexture != nullptr);
    for (uint32_t i = 0; m_pkTexture && i < m_usVertices; ++i) {
        stream.WriteFloat(m_pkTexture[i].u);
        stream.WriteFloat(m_pkTexture[i].v);
    }
    stream.WriteBool(m_pkColor != nullptr);
    for (uint32_t i = 0; m_pkColor && i < m_usVertices; ++i)
        stream.WriteColorA(m_pkColor[i]);
    // Every slot gets an entry, empty ones included, so the count is fixed and matches the index
    // list read on loading.
    stream.WriteUInt32(RenderPropertySet::SLOTS);
    for (uint32_t i = 0; i < RenderPropertySet::SLOTS; ++i)
        stream.WriteObjectIndex(m_spPropertySet->GetProperty(i));
}

bool NiScreenPolygon::IsEquivalent(const NiObject* other) const
{
    if (!NiObject::IsEquivalent(other))
        return false;
    // The cast relies on the base comparison above having accepted the other object first.
    const NiScreenPolygon* o = static_cast<const NiScreenPolygon*>(other);
    const size_t n = m_usVertices;
    if (n != o->m_usVertices || !SameArray(m_pkVertex, o->m_pkVertex, 3 * n) ||
        !SameArray(m_pkTexture, o->m_pkTexture, 2 * n) || !SameArray(m_pkColor, o->m_pkColor, 4 * n))
        return false;
    // Compares slot by slot, so the same property in a different slot counts as a difference.
    // Change flags and renderer data are left out, being drawing state rather than content.
    for (uint32_t i = 0; i < RenderPropertySet::SLOTS; ++i) {
        if (!SameOrEquivalent(m_spPropertySet->GetProperty(i), o->m_spPropertySet->GetProperty(i)))
            return false;
    }
    return true;
}

void NiScreenPolygon::AddDebugStrings(NiDebugStrings& lines) const
{
    NiObject::AddDebugStrings(lines);
    lines.push_back(FormatDebugTitle("NiScreenPolygon"));
    lines.push_back(FormatDebugUShort("m_usVertices", m_usVertices));
    lines.push_back(FormatDebugPointer("m_pkVertex", m_pkVertex));
    lines.push_back(FormatDebugPointer("m_pkTexture", m_pkTexture));
    lines.push_back(FormatDebugPointer("m_pkColor", m_pkColor));
    for (uint32_t i = 0; i < RenderPropertySet::SLOTS; ++i) {
        const NiProperty* property = m_spPropertySet->GetProperty(i);
        // An empty slot still gets a line, so the output has the same number of property lines for
        // every polygon.
        lines.push_back(FormatDebugPointer(property ? property->GetTypeRecord()->GetName() : "(none)", property));
    }
}

// --- NiScreenTexture

bool NiScreenTexture::ScreenRect::operator==(const ScreenRect& o) const
{
    return m_usPixTop == o.m_usPixTop && m_usPixLeft == o.m_usPixLeft && m_usPixWidth == o.m_usPixWidth &&
           m_usPixHeight == o.m_usPixHeight && m_usTexTop == o.m_usTexTop && m_usTexLeft == o.m_usTexLeft &&
           SameColor(m_kColor, o.m_kColor);
}

NiScreenTexture::NiScreenTexture(NiTexturingProperty* texturing) : m_spTexturing(texturing) {}

// Lets the renderer know while the rectangles and renderer data still exist.
NiScreenTexture::~NiScreenTexture() { NiRenderer::OnScreenTextureDeleted(this); }

NiTexturingProperty* NiScreenTexture::GetTexturingProperty() const
{
    // The member is held as a plain NiObject, but it is assigned from nothing other than a
    // NiTexturingProperty pointer or another NiScreenTexture's member, which is what makes the
    // static_cast valid.
    return static_cast<NiTexturingProperty*>(m_spTexturing.Get());
}

void NiScreenTexture::SetTexturingProperty(NiTexturingProperty* texturing) { m_spTexturing = texturing; }

// Does not set any change flag; a caller that adds to a texture already drawn has to call
// MarkAsChanged. Growth moves the rectangles, so references from GetScreenRect do not outlive a
// call.
uint32_t NiScreenTexture::AddScreenRect(const ScreenRect& rect)
{
    // The array doubles when full (1 when empty).
    if (m_kScreenRects.size() == m_kScreenRects.capacity())
        m_kScreenRects.reserve(std::max<size_t>(1, 2 * m_kScreenRects.capacity()));
    m_kScreenRects.push_back(rect);
    return static_cast<uint32_t>(m_kScreenRects.size() - 1);
}

NiObject* NiScreenTexture::MakeCopy(CloningContext& context)
{
    NiScreenTexture* copy = new NiScreenTexture;
    RecordCloneMapping(this, copy, context);
    for (const ScreenRect& rect : m_kScreenRects)
        copy->AddScreenRect(rect);
    // The texturing property is shared with the original, not cloned. The renderer data stays
    // null, so the copy does not point at the original's.
    copy->m_spTexturing = m_spTexturing;
    copy->m_usChangedFlags = m_usChangedFlags;
    return copy;
}

void NiScreenTexture::Draw(NiRenderer* renderer)
{
    if (renderer)
        renderer->RenderScreenTexture(this);
}

void NiScreenTexture::LoadFromStream(NiStream& stream)
{
    NiObject::LoadFromStream(stream);
    // A rectangle takes 28 bytes: six 16-bit values make 12 and four colour floats 16. The order
    // of the reads must match SaveToStream.
    const uint32_t count = stream.ReadCount(28);
    for (uint32_t i = 0; i < count && !stream.HasFailed(); ++i) {
        ScreenRect rect;
        rect.m_usPixTop = stream.ReadUInt16();
        rect.m_usPixLeft = stream.ReadUInt16();
        rect.m_usPixWidth = stream.ReadUInt16();
        rect.m_usPixHeight = stream.ReadUInt16();
        rect.m_usTexTop = stream.ReadUInt16();
        rect.m_usTexLeft = stream.ReadUInt16();
        stream.ReadColorA(rect.m_kColor);
        AddScreenRect(rect);
    }
    // One index follows the rectangles, and LinkAfterLoad resolves exactly one link for it.
    if (!stream.HasFailed())
        stream.ReadObjectIndex();
}

void NiScreenTexture::LinkAfterLoad(NiStream& stream)
{
    NiObject::LinkAfterLoad(stream);
    m_spTexturing = stream.ResolveNextLinkAs<NiTexturingProperty>();
}

bool NiScreenTexture::RegisterForSave(NiStream& stream)
{
    if (!NiObject::RegisterForSave(stream))
        return false;
    // Without this the index written by SaveToStream would name a property that was not registered
    // through this object.
    if (m_spTexturing)
        m_spTexturing->RegisterForSave(stream);
    return true;
}

void NiScreenTexture::SaveToStream(NiStream& stream)
{
    NiObject::SaveToStream(stream);
    stream.WriteUInt32(static_cast<uint32_t>(m_kScreenRects.size()));
    for (const ScreenRect& rect : m_kScreenRects) {
        stream.WriteUInt16(rect.m_usPixTop);
        stream.WriteUInt16(rect.m_usPixLeft);
        stream.WriteUInt16(rect.m_usPixWidth);
        stream.WriteUInt16(rect.m_usPixHeight);
        stream.WriteUInt16(rect.m_usTexTop);
        stream.WriteUInt16(rect.m_usTexLeft);
        stream.WriteColorA(rect.m_kColor);
    }
    stream.WriteObjectIndex(m_spTexturing);
}

bool NiScreenTexture::IsEquivalent(const NiObject* other) const
{
    if (!NiObject::IsEquivalent(other))
        return false;
    const NiScreenTexture* o = static_cast<const NiScreenTexture*>(other);
    // Rectangles must match in number and order; the texturing property may be a different object
    // with equivalent content.
    return m_kScreenRects == o->m_kScreenRects && SameOrEquivalent(m_spTexturing, o->m_spTexturing);
}

void NiScreenTexture::AddDebugStrings(NiDebugStrings& lines) const { NiObject::AddDebugStrings(lines); }
