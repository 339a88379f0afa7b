// The track steps shared by the key data classes.
#include "AnimTrack.h"

#include "NiStream.h"

// Keeps one key array together with its count, type and stride. Load and CopyRangeFrom finish
// building a new array before handing it to Replace, which frees the old one and has Adopt take
// over the new. The content is not stored here, so callers must pass the same one to each call on
// a track: content and type together pick the table row that frees, saves or compares the keys.
void AnimTrack::Free(uint32_t content)
{
    if (m_pkKeys)
        AnimKeyArray::Release(content, m_eType, m_pkKeys, m_uiNumKeys);
    m_pkKeys = nullptr;
    m_uiNumKeys = 0;
}

void AnimTrack::Replace(uint32_t content, AnimKey* keys, uint32_t count, uint32_t type)
{
    // The old array has to go first, because Free finds its row through m_eType, which Adopt
    // overwrites.
    Free(content);
    Adopt(content, keys, count, type);
}

void AnimTrack::Adopt(uint32_t content, AnimKey* keys, uint32_t count, uint32_t type)
{
    // HasRow also bounds the type before it becomes an index: type 6 of content 0 would give 6,
    // which is the row of content 1 with type 0.
    if (keys && count != 0 && AnimKeyRegistry::HasRow(content, type)) {
        m_pkKeys = keys;
        m_uiNumKeys = count;
        m_eType = type;
        m_ucKeySize = AnimKeyRegistry::KeySize[AnimKeyKind(content, type)];
    } else {
        m_pkKeys = nullptr;
        m_uiNumKeys = 0;
        m_eType = 0;
        m_ucKeySize = 0;
    }
}

void AnimTrack::Load(NiStream& stream, uint32_t content, bool fill, bool typed, uint32_t fallbackType)
{
    uint32_t count = stream.ReadUInt32();
    if (count == 0 || stream.HasFailed()) {
        Replace(content, nullptr, 0, 0);
        return;
    }
    const uint32_t type = typed ? stream.ReadUInt32() : fallbackType;
    AnimKey* keys = AnimKeyArray::Load(stream, content, type, count);
    if (!keys) {
        Replace(content, nullptr, 0, 0);
        return;
    }
    // Non-null keys mean that the kind has a row, so the table index is in range here.
    if (fill)
        AnimKeyRegistry::FillDerivedValues[AnimKeyKind(content, type)](keys, count,
                                                                       AnimKeyRegistry::KeySize[AnimKeyKind(content, type)]);
    Replace(content, keys, count, type);
}

void AnimTrack::Save(NiStream& stream, uint32_t content) const
{
    stream.WriteUInt32(m_uiNumKeys);
    if (m_uiNumKeys == 0)
        return;
    stream.WriteUInt32(m_eType);
    AnimKeyRegistry::SaveKeys[AnimKeyKind(content, m_eType)](stream, m_pkKeys, m_uiNumKeys);
}

bool AnimTrack::Equals(const AnimTrack& other, uint32_t content) const
{
    // With equal strides, one index and one size address both arrays in the loop below.
    if (m_uiNumKeys != other.m_uiNumKeys || m_eType != other.m_eType || m_ucKeySize != other.m_ucKeySize)
        return false;
    if (m_uiNumKeys == 0)
        return true;
    const AnimKeyRegistry::EqualFn equal = AnimKeyRegistry::KeysEqual[AnimKeyKind(content, m_eType)];
    for (uint32_t i = 0; i < m_uiNumKeys; ++i) {
        if (!equal(*KeyAt(m_pkKeys, i, m_ucKeySize), *KeyAt(other.m_pkKeys, i, m_ucKeySize)))
            return false;
    }
    return true;
}

void AnimTrack::CopyRangeFrom(const AnimTrack& source, uint32_t content, float begin, float end)
{
    // An empty source leaves this track as it was instead of clearing it.
    if (source.m_uiNumKeys == 0)
        return;
    AnimKey* cut = nullptr;
    uint32_t count = 0;
    AnimKeyArray::CopyRange(content, source.m_eType, source.m_pkKeys, source.m_uiNumKeys, begin, end, cut, count);
    // The cut is complete before the present array is freed, so source may be this same track.
    Replace(content, cut, count, source.m_eType);
}

void AnimTrack::AddRangeEndKeys(uint32_t content, float begin, float end)
{
    AnimKey* keys = m_pkKeys;
    uint32_t count = m_uiNumKeys;
    // The call takes keys and count by reference and may change both, so they are stored back
    // afterwards.
    AnimKeyArray::AddRangeEndKeys(content, m_eType, keys, count, begin, end);
    m_pkKeys = keys;
    m_uiNumKeys = count;
    m_ucKeySize = AnimKeyRegistry::KeySize[AnimKeyKind(content, m_eType)];
}
