// One key track as a data object holds it: count, keys, type and stride,
// with the replace, load, save and compare steps the data classes share.
#pragma once

#include "AnimKeys.h"

class NiStream;

struct AnimTrack {
    uint32_t m_uiNumKeys = 0;
    AnimKey* m_pkKeys = nullptr;
    uint32_t m_eType = 0;
    uint8_t m_ucKeySize = 0;

    // Frees the present array; stores the new one when keys and count are
    // both set, else clears all four fields.
    void Replace(uint32_t content, AnimKey* keys, uint32_t count, uint32_t type);
    // Stores without freeing the present array (which has moved elsewhere).
    void Adopt(uint32_t content, AnimKey* keys, uint32_t count, uint32_t type);
    void Free(uint32_t content);
    // Count, then (when nonzero) type and keys. `typed` false: files whose
    // track carries no type field; `fallbackType` is used. A kind without
    // a row or keys out of order fail the load.
    void Load(NiStream& stream, uint32_t content, bool fill, bool typed = true, uint32_t fallbackType = 0);
    void Save(NiStream& stream, uint32_t content) const;
    bool Equals(const AnimTrack& other, uint32_t content) const;
    // Replaces this track by a cut of `source` to [begin, end].
    void CopyRangeFrom(const AnimTrack& source, uint32_t content, float begin, float end);
    void AddRangeEndKeys(uint32_t content, float begin, float end);
};
