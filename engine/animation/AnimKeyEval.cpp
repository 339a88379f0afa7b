// Track evaluation: the cached-index evaluators and the clamping ones.
#include "AnimKeys.h"

#include "AnimKeyMath.h"
#include "AnimKeyScan.h"

namespace {

// Gives a track's value at a time, for float, position, rotation, colour and bool keys. The plain
// functions hand the caller's index to AnimKeyScan::ValueAtTime, so that index belongs to one
// track. The clamped ones go through ClampedValue, which keeps no state between calls and answers
// empty tracks and times outside the keys itself. In both, size is the stride in bytes from key to
// key.
template <class V>
void ClampedValue(V& out, const V& fallback, uint32_t content, float time, const AnimKey* keys, uint32_t type,
                  uint32_t count, uint32_t size)
{
    if (count == 0 || !keys) {
        out = fallback;
        return;
    }
    // An Euler track's times lie in its three axis tracks, so the outer key's time says nothing
    // about the range.
    if (type != EULERKEY) {
        // With keys at 1 and 3, time 0.5 gives the first key's value and time 4 the last one's. A
        // single key is both first and last, so these two tests answer it and the scan gets at
        // least two keys.
        if (time <= keys->m_fTime) {
            // The null pointer carries nothing but the type V, which picks the value to read.
            out = AnimKeyScan::ValueOf(keys, static_cast<V*>(nullptr));
            return;
        }
        const AnimKey* last = KeyAt(keys, count - 1, size);
        if (time >= last->m_fTime) {
            out = AnimKeyScan::ValueOf(last, static_cast<V*>(nullptr));
            return;
        }
    }
    // A throwaway index: the scan starts from the first key on every call.
    uint32_t index = 0;
    AnimKeyScan::ValueAtTime(out, content, time, keys, type, count, index, size);
}

}  // namespace

// The index must go back to 0 when the track's keys are replaced, as CopyRange and AddRangeEndKeys
// do for Euler axes.
float FloatKeysValueAtTime(float time, const AnimKey* keys, uint32_t type, uint32_t count, uint32_t& lastIdx,
                           uint8_t size)
{
    float out = 0.0f;
    // Step and linear keys (flip books, fades) scan with a constant stride.
    if (size == sizeof(FloatKey))
        AnimKeyScan::ValueAtTime(out, KEY_FLOAT, time, keys, type, count, lastIdx, uint32_t(sizeof(FloatKey)));
    else
        AnimKeyScan::ValueAtTime(out, KEY_FLOAT, time, keys, type, count, lastIdx, size);
    return out;
}

void PosKeysValueAtTime(NiPoint3& out, float time, const AnimKey* keys, uint32_t type, uint32_t count,
                        uint32_t& lastIdx, uint8_t size)
{
    AnimKeyScan::ValueAtTime(out, KEY_POS, time, keys, type, count, lastIdx, size);
}

void RotKeysValueAtTime(NiQuaternion& out, float time, const AnimKey* keys, uint32_t type, uint32_t count,
                        uint32_t& lastIdx, uint8_t size)
{
    AnimKeyScan::ValueAtTime(out, KEY_ROT, time, keys, type, count, lastIdx, size);
}

void ColorKeysValueAtTime(NiColorA& out, float time, const AnimKey* keys, uint32_t type, uint32_t count,
                          uint32_t& lastIdx, uint8_t size)
{
    AnimKeyScan::ValueAtTime(out, KEY_COLOR, time, keys, type, count, lastIdx, size);
}

bool BoolKeysValueAtTime(float time, const AnimKey* keys, uint32_t type, uint32_t count, uint32_t& lastIdx,
                         uint8_t size)
{
    bool out = false;
    AnimKeyScan::ValueAtTime(out, KEY_BOOL, time, keys, type, count, lastIdx, size);
    return out;
}

float FloatKeysClampedValue(float time, const AnimKey* keys, uint32_t type, uint32_t count, uint8_t size)
{
    float out = 0.0f;
    // An empty track evaluates to 0.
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
    // The fallback is the identity rotation, w = 1; four zeros would not be a rotation.
    ClampedValue(out, NiQuaternion(1.0f, 0.0f, 0.0f, 0.0f), KEY_ROT, time, keys, type, count, size);
}

void ColorKeysClampedValue(NiColorA& out, float time, const AnimKey* keys, uint32_t type, uint32_t count,
                           uint8_t size)
{
    // An empty colour track gives opaque black.
    ClampedValue(out, NiColorA(0.0f, 0.0f, 0.0f, 1.0f), KEY_COLOR, time, keys, type, count, size);
}

bool BoolKeysClampedValue(float time, const AnimKey* keys, uint32_t type, uint32_t count, uint8_t size)
{
    bool out = false;
    ClampedValue(out, false, KEY_BOOL, time, keys, type, count, size);
    return out;
}
