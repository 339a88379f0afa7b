// Track evaluation: the cached-index scan and the clamping evaluators.
#include "AnimKeys.h"

#include <type_traits>

#include "AnimKeyMath.h"

namespace {

float ValueOf(const AnimKey* k, float*) { return static_cast<const FloatKey*>(k)->m_fValue; }
NiPoint3 ValueOf(const AnimKey* k, NiPoint3*) { return static_cast<const PosKey*>(k)->m_Pos; }
NiQuaternion ValueOf(const AnimKey* k, NiQuaternion*) { return static_cast<const RotKey*>(k)->m_Quat; }
NiColorA ValueOf(const AnimKey* k, NiColorA*) { return static_cast<const ColorKey*>(k)->m_Color; }
bool ValueOf(const AnimKey* k, bool*) { return static_cast<const BoolKey*>(k)->m_bValue != 0; }

// A time at or after the last key answers the last key and keeps the cached
// index there, rather than scanning past the end of the array.
template <class V>
[[gnu::always_inline]] inline void ValueAtTime(V& out, uint32_t content, float time, const AnimKey* keys, uint32_t type, uint32_t count,
                 uint32_t& lastIdx, uint32_t size)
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
    float before = KeyAt(keys, i, size)->m_fTime;
    if (time < before) {
        i = 0;
        before = KeyAt(keys, 0, size)->m_fTime;
    }
    uint32_t j = i + 1;
    for (; j < last; ++j) {
        const float t = KeyAt(keys, j, size)->m_fTime;
        if (time <= t)
            break;
        i = j;
        before = t;
    }
    const float ratio = (time - before) / (KeyAt(keys, j, size)->m_fTime - before);
    lastIdx = i;
    if constexpr (std::is_same_v<V, float>) {
        // The two commonest float tracks (flip books, fades) without the
        // call through the table; the same formulas as its entries.
        const float a = static_cast<const FloatKey*>(KeyAt(keys, i, size))->m_fValue;
        const float b = static_cast<const FloatKey*>(KeyAt(keys, j, size))->m_fValue;
        if (type == STEPKEY) {
            out = ratio < 1.0f ? a : b;
            return;
        }
        if (type == LINKEY) {
            out = LerpFloat(ratio, a, b);
            return;
        }
    }
    AnimKeyRegistry::Interpolate[kind](ratio, KeyAt(keys, i, size), KeyAt(keys, j, size), &out);
}

template <class V>
void ClampedValue(V& out, const V& fallback, uint32_t content, float time, const AnimKey* keys, uint32_t type,
                  uint32_t count, uint32_t size)
{
    if (count == 0 || !keys) {
        out = fallback;
        return;
    }
    if (type != EULERKEY) {
        if (time <= keys->m_fTime) {
            out = ValueOf(keys, static_cast<V*>(nullptr));
            return;
        }
        const AnimKey* last = KeyAt(keys, count - 1, size);
        if (time >= last->m_fTime) {
            out = ValueOf(last, static_cast<V*>(nullptr));
            return;
        }
    }
    uint32_t index = 0;
    ValueAtTime(out, content, time, keys, type, count, index, size);
}

}  // namespace

float FloatKeysValueAtTime(float time, const AnimKey* keys, uint32_t type, uint32_t count, uint32_t& lastIdx,
                           uint8_t size)
{
    float out = 0.0f;
    // Step and linear keys (flip books, fades) scan with a constant stride.
    if (size == sizeof(FloatKey))
        ValueAtTime(out, KEY_FLOAT, time, keys, type, count, lastIdx, uint32_t(sizeof(FloatKey)));
    else
        ValueAtTime(out, KEY_FLOAT, time, keys, type, count, lastIdx, size);
    return out;
}

void PosKeysValueAtTime(NiPoint3& out, float time, const AnimKey* keys, uint32_t type, uint32_t count,
                        uint32_t& lastIdx, uint8_t size)
{
    ValueAtTime(out, KEY_POS, time, keys, type, count, lastIdx, size);
}

void RotKeysValueAtTime(NiQuaternion& out, float time, const AnimKey* keys, uint32_t type, uint32_t count,
                        uint32_t& lastIdx, uint8_t size)
{
    ValueAtTime(out, KEY_ROT, time, keys, type, count, lastIdx, size);
}

void ColorKeysValueAtTime(NiColorA& out, float time, const AnimKey* keys, uint32_t type, uint32_t count,
                          uint32_t& lastIdx, uint8_t size)
{
    ValueAtTime(out, KEY_COLOR, time, keys, type, count, lastIdx, size);
}

bool BoolKeysValueAtTime(float time, const AnimKey* keys, uint32_t type, uint32_t count, uint32_t& lastIdx,
                         uint8_t size)
{
    bool out = false;
    ValueAtTime(out, KEY_BOOL, time, keys, type, count, lastIdx, size);
    return out;
}

float FloatKeysClampedValue(float time, const AnimKey* keys, uint32_t type, uint32_t count, uint8_t size)
{
    float out = 0.0f;
    ClampedValue(out, 0.0f, KEY_FLOAT, time, keys, type, count, size);
    return out;
}

void PosKeysClampedValue(NiPoint3& out, float time, const AnimKey* keys, uint32_t type, uint32_t count,
                         uint8_t size)
{
    ClampedValue(out, NiPoint3(), KEY_POS, time, keys, type, count, size);
}

void RotKeysClampedValue(NiQuaternion& out, float time, const AnimKey* keys, uint32_t type, uint32_t count,
                         uint8_t size)
{
    ClampedValue(out, NiQuaternion(1.0f, 0.0f, 0.0f, 0.0f), KEY_ROT, time, keys, type, count, size);
}

void ColorKeysClampedValue(NiColorA& out, float time, const AnimKey* keys, uint32_t type, uint32_t count,
                           uint8_t size)
{
    ClampedValue(out, NiColorA(0.0f, 0.0f, 0.0f, 1.0f), KEY_COLOR, time, keys, type, count, size);
}

bool BoolKeysClampedValue(float time, const AnimKey* keys, uint32_t type, uint32_t count, uint8_t size)
{
    bool out = false;
    ClampedValue(out, false, KEY_BOOL, time, keys, type, count, size);
    return out;
}
