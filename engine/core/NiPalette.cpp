// Palettes and the process-wide palette list.
#include "NiPalette.h"

#include <algorithm>
#include <cstring>

#include "DebugText.h"
#include "NiRenderer.h"
#include "NiStream.h"

// Keeps each palette's entries, its renderer data and its place in a doubly linked list shared by
// the whole process. Constructors append to that list and the destructor unlinks, both under the
// one list lock. The constructors that take a count, and loading from a stream, pass the palette
// to the current renderer when there is one. The palette owns both the entry array and the
// renderer data, and deletes them itself.
const NiTypeRecord NiPalette::ms_RTTI("NiPalette", &NiObject::ms_RTTI);

NiPalette* NiPalette::ms_pkHead = nullptr;
NiPalette* NiPalette::ms_pkTail = nullptr;

OwnedCriticalSection& NiPalette::GetListLock()
{
    // Built on the first call, so a palette constructed during static initialisation of another
    // source still finds a working lock.
    static OwnedCriticalSection s_kLock;
    return s_kLock;
}

NiPalette* NiPalette::GetListHead() { return ms_pkHead; }

void NiPalette::JoinList()
{
    OwnedLockGuard guard(GetListLock());
    // A null tail means an empty list, and the first palette then becomes both head and tail.
    // m_pkNext keeps its null initialiser, which marks the end.
    m_pkPrev = ms_pkTail;
    if (ms_pkTail)
        ms_pkTail->m_pkNext = this;
    else
        ms_pkHead = this;
    ms_pkTail = this;
}

NiPalette::NiPalette() { JoinList(); }

// The entry's member initialisers run for each new element, so the colours start as 0, 0, 0, 0
// until the caller writes them.
NiPalette::NiPalette(bool alpha, uint32_t count)
    : m_bAlpha(alpha), m_uiEntries(count), m_pkEntries(count ? new NiPaletteEntry[count] : nullptr)
{
    JoinList();
    if (NiRenderer* renderer = NiRenderer::GetRenderer())
        renderer->PreparePalette(this);
}

NiPalette::NiPalette(bool alpha, uint32_t count, const NiPaletteEntry* entries)
    : m_bAlpha(alpha), m_uiEntries(count), m_pkEntries(count ? new NiPaletteEntry[count] : nullptr)
{
    if (count && entries)
        std::memcpy(m_pkEntries, entries, count * sizeof(NiPaletteEntry));
    JoinList();
    if (NiRenderer* renderer = NiRenderer::GetRenderer())
        renderer->PreparePalette(this);
}

// Delegating gives the copy its own array, its own place in the list, revision 1 and no renderer
// data; the links of the source must not be copied.
NiPalette::NiPalette(const NiPalette& other) : NiPalette(other.m_bAlpha, other.m_uiEntries, other.m_pkEntries) {}

NiPalette& NiPalette::operator=(const NiPalette& other)
{
    if (&other == this)
        return *this;
    // The renderer data was made for the old colours, so it is deleted before they change. The
    // list links stay untouched.
    SetRendererData(nullptr);
    m_bAlpha = other.m_bAlpha;
    m_uiRevision = 1;
    // With equal counts, say 256 and 256, the array is reused and pointers from GetEntries stay
    // valid; 16 to 256 replaces it.
    if (m_uiEntries != other.m_uiEntries) {
        delete[] m_pkEntries;
        m_uiEntries = other.m_uiEntries;
        m_pkEntries = m_uiEntries ? new NiPaletteEntry[m_uiEntries] : nullptr;
    }
    if (m_uiEntries)
        std::memcpy(m_pkEntries, other.m_pkEntries, m_uiEntries * sizeof(NiPaletteEntry));
    return *this;
}

NiPalette::~NiPalette()
{
    delete[] m_pkEntries;
    delete m_pkRendererData;
    OwnedLockGuard guard(GetListLock());
    if (m_pkPrev)
        m_pkPrev->m_pkNext = m_pkNext;
    else
        ms_pkHead = m_pkNext;
    if (m_pkNext)
        m_pkNext->m_pkPrev = m_pkPrev;
    else
        ms_pkTail = m_pkPrev;
}

void NiPalette::SetRendererData(NiPaletteRendererData* data)
{
    // Ownership passes to the palette. Without this test, setting the same pointer again would
    // delete the object and then store it.
    if (data == m_pkRendererData)
        return;
    delete m_pkRendererData;
    m_pkRendererData = data;
}

void NiPalette::LoadFromStream(NiStream& stream)
{
    NiObject::LoadFromStream(stream);
    m_bAlpha = stream.ReadBool();
    // The count is checked against the bytes left before anything grows.
    const uint32_t count = stream.ReadCount(sizeof(NiPaletteEntry));
    delete[] m_pkEntries;
    m_pkEntries = count ? new NiPaletteEntry[count] : nullptr;
    m_uiEntries = count;
    // A failed read overwrites the whole array with zero entries, so no half-read colours remain.
    if (count && !stream.ReadBytes(m_pkEntries, count * sizeof(NiPaletteEntry)))
        std::fill(m_pkEntries, m_pkEntries + count, NiPaletteEntry{});
    if (NiRenderer* renderer = NiRenderer::GetRenderer())
        renderer->PreparePalette(this);
}

void NiPalette::SaveToStream(NiStream& stream)
{
    NiObject::SaveToStream(stream);
    stream.WriteBool(m_bAlpha);
    stream.WriteUInt32(m_uiEntries);
    if (m_uiEntries)
        stream.WriteBytes(m_pkEntries, m_uiEntries * sizeof(NiPaletteEntry));
}

bool NiPalette::IsEquivalent(const NiObject* other) const
{
    if (!NiObject::IsEquivalent(other))
        return false;
    const NiPalette* o = static_cast<const NiPalette*>(other);
    // The counts are compared before the bytes, so memcmp stays inside both arrays. Revision and
    // renderer data take no part.
    return m_bAlpha == o->m_bAlpha && m_uiEntries == o->m_uiEntries &&
           (m_uiEntries == 0 || std::memcmp(m_pkEntries, o->m_pkEntries, m_uiEntries * sizeof(NiPaletteEntry)) == 0);
}

void NiPalette::AddDebugStrings(NiDebugStrings& lines) const
{
    NiObject::AddDebugStrings(lines);
    lines.push_back(FormatDebugTitle("NiPalette"));
}
