// The cached-index key scan behind every track evaluator (AnimKeyEval.cpp),
// here so that the paths run per object per frame can have it inline.
#pragma once

#include <type_traits>

#include "AnimKeyMath.h"
#include "AnimKeys.h"

namespace AnimKeyScan {

inline float ValueOf(const AnimKey* k, float*) { return static_cast<const FloatKey*>(k)->m_fValue; }
inline NiPoint3 ValueOf(const AnimKey* k, NiPoint3*) { return static_cast<const PosKey*>(k)->m_Pos; }
inline NiQuaternion ValueOf(const AnimKey* k, NiQuaternion*) { return static_cast<const RotKey*>(k)->m_Quat; }
inline NiColorA ValueOf(const AnimKey* k, NiColorA*) { return static_cast<const ColorKey*>(k)->m_Color; }
inline bool ValueOf(const AnimKey* k, bool*) { return static_cast<const BoolKey*>(k)->m_bValue != 0; }

// A time at or after the last key answers the last key and keeps the cached
// index there, rather than scanning past the end of the array.
template <class V>
[[gnu::always_inline]] inline void ValueAtTime(V& out, uint32_t content, float time, const AnimKey* keys,
                                               uint32_t type, uint32_t count, uint32_t& lastIdx, uint32_t size)
{
    const uint32_t kind = AnimKeyKind(content, type);
    if (type == EULERKEY) {
        AnimKeyRegistry::Interpolate[kind](time, keys, keys, &out);
        return;
    }
    if (count == 1) {
        out = ValueOf(keys, static_cast<V*>(nullptr));
        return;
    }
    const uint32_t last = count - 1;
    if (time >= KeyAt(keys, last, size)->m_fTime) {
        lastIdx = last;
        out = ValueOf(KeyAt(keys, last, size), static_cast<V*>(nullptr));
        return;
    }
    uint32_t i = lastIdx < last ? lastIdx : 0;
    const AnimKey* lo = KeyAt(keys, i, size);
    if (time < lo->m_fTime) {
        i = 0;
        lo = keys;
    }
    // Up to the first later key the time does not pass, the last at most.
    const AnimKey* hi = KeyAt(lo, 1, size);
    for (; i + 1 < last && !(time <= hi->m_fTime); ++i) {
        lo = hi;
        hi = KeyAt(hi, 1, size);
    }
    const float into = time - lo->m_fTime;
    const float span = hi->m_fTime - lo->m_fTime;
    lastIdx = i;
    if constexpr (std::is_same_v<V, float>) {
        // The two commonest float tracks (flip books, fades) without the
        // call through the table; the same formulas as its entries.
        const float a = static_cast<const FloatKey*>(lo)->m_fValue;
        const float b = static_cast<const FloatKey*>(hi)->m_fValue;
        if (type == STEPKEY) {
            // For a positive span, into / span rounds below 1 exactly when
            // into < span, so the step needs no quotient.
            if (span > 0.0f)
                out = into < span ? a : b;
            else
                out = into / span < 1.0f ? a : b;
            return;
        }
        if (type == LINKEY) {
            out = LerpFloat(into / span, a, b);
            return;
        }
    }
    AnimKeyRegistry::Interpolate[kind](into / span, lo, hi, &out);
}

}  // namespace AnimKeyScan
