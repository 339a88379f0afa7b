/*
 * Queues update records in singly linked chains keyed by vertex buffer. The table owns the records
 * until a removal deletes them or TakeAll passes them on, and the destructor takes that same route
 * to free what is left. Every change to the chains also adjusts m_uiRecords, so the count needs no
 * walk.
 */
#include "NiDX9PendingGeometry.h"

NiDX9PendingGeometry::~NiDX9PendingGeometry()
{
    for (const Chain& chain : TakeAll())
        FreeChain(chain.m_pkHead);
}

void NiDX9PendingGeometry::Add(IDirect3DVertexBuffer9* vb, const NiDX9PendingUpdate& update)
{
    NiDX9PendingUpdate* head = nullptr;
    // For a buffer with no chain yet, head stays null and ends the new one.
    m_kChains.Lookup(vb, head);
    auto* record = new NiDX9PendingUpdate(update);
    record->m_pkNext = head;
    m_kChains.Store(vb, record);
    ++m_uiRecords;
}

template <class Match>
uint32_t NiDX9PendingGeometry::RemoveIf(Match match)
{
    // Keys are collected first: the map may not change while it is walked.
    std::vector<Chain> chains;
    for (NiMapPosition pos = m_kChains.FirstNode(); pos;) {
        Chain chain;
        m_kChains.GetNext(pos, chain.m_pkVB, chain.m_pkHead);
        chains.push_back(chain);
    }
    uint32_t removed = 0;
    for (Chain& chain : chains) {
        // link addresses the pointer that leads to the current record, so the head and later
        // records unlink alike. If B goes from A, B, C, A's next becomes C, and C is tested next.
        NiDX9PendingUpdate** link = &chain.m_pkHead;
        bool changed = false;
        while (NiDX9PendingUpdate* record = *link) {
            if (match(*record)) {
                *link = record->m_pkNext;
                delete record;
                ++removed;
                changed = true;
            } else {
                link = &record->m_pkNext;
            }
        }
        if (!changed)
            continue;
        // The head may have been deleted, so the map gets the new one. Empty chains lose their key
        // because IsEmpty counts keys.
        if (chain.m_pkHead)
            m_kChains.Store(chain.m_pkVB, chain.m_pkHead);
        else
            m_kChains.Remove(chain.m_pkVB);
    }
    m_uiRecords -= removed;
    return removed;
}

uint32_t NiDX9PendingGeometry::RemoveData(const NiGeometryData* data)
{
    return RemoveIf([data](const NiDX9PendingUpdate& r) { return r.m_pkData == data; });
}

uint32_t NiDX9PendingGeometry::RemovePartition(const NiSkinPartition::Partition* partition)
{
    return RemoveIf([partition](const NiDX9PendingUpdate& r) { return r.m_pkPartition == partition; });
}

void NiDX9PendingGeometry::ForgetSkin(const NiSkinInstance* skin)
{
    for (NiMapPosition pos = m_kChains.FirstNode(); pos;) {
        IDirect3DVertexBuffer9* vb = nullptr;
        NiDX9PendingUpdate* head = nullptr;
        m_kChains.GetNext(pos, vb, head);
        // Only records change here, not the map, so it can be walked directly.
        for (NiDX9PendingUpdate* r = head; r; r = r->m_pkNext)
            if (r->m_pkSkin == skin)
                r->m_pkSkin = nullptr;
    }
}

std::vector<NiDX9PendingGeometry::Chain> NiDX9PendingGeometry::TakeAll()
{
    std::vector<Chain> chains;
    chains.reserve(m_kChains.GetCount());
    for (NiMapPosition pos = m_kChains.FirstNode(); pos;) {
        Chain chain;
        m_kChains.GetNext(pos, chain.m_pkVB, chain.m_pkHead);
        chains.push_back(chain);
    }
    // Drops the keys only; the records now belong to the returned chains.
    m_kChains.RemoveAll();
    m_uiRecords = 0;
    return chains;
}

void NiDX9PendingGeometry::FreeChain(NiDX9PendingUpdate* head)
{
    while (head) {
        NiDX9PendingUpdate* next = head->m_pkNext;
        delete head;
        head = next;
    }
}
