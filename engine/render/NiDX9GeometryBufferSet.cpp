/*
 * Keeps a drawn object's stream strides and records in step, and hands each live record back to
 * the owning group, which drops the stream, before its array entry goes away.
 */
#include "NiDX9GeometryBufferSet.h"

#include <algorithm>

#include "NiDX9GeometryGroup.h"

void NiDX9GeometryBufferSet::ReleaseIndexBuffer()
{
    if (m_pkIB)
        m_pkIB->Release();
    m_pkIB = nullptr;
}

void NiDX9GeometryBufferSet::SetStreamCount(uint32_t n)
{
    const uint32_t old = GetStreamCount();
    if (n == old)
        return;
    // Runs when shrinking. The records must still be in m_kRecords here, since the dedicated
    // group's ReleaseStream looks them up by index.
    for (uint32_t i = n; i < old; ++i)
        if (m_pkGroup && m_kRecords[i])
            m_pkGroup->ReleaseStream(this, i);
    m_kStrides.resize(n, 0);
    m_kRecords.resize(n, nullptr);
}

void NiDX9GeometryBufferSet::ReleaseAll()
{
    for (uint32_t i = 0; i < GetStreamCount(); ++i)
        if (m_pkGroup && m_kRecords[i])
            m_pkGroup->ReleaseStream(this, i);
    ReleaseIndexBuffer();
    m_kStrides.clear();
    m_kRecords.clear();
}

bool NiDX9GeometryBufferSet::HasAllStreams() const
{
    if (m_kRecords.empty())
        return false;
    return std::all_of(m_kRecords.begin(), m_kRecords.end(),
                       [](const NiDX9StreamRecord* r) { return r && r->m_pkVB; });
}

NiDX9StreamRecord* NiDX9GeometryBufferSet::GetStreamRecord(uint32_t index) const
{
    return index < GetStreamCount() ? m_kRecords[index] : nullptr;
}
