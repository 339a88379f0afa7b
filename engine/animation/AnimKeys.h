// Animation keys: the record of every key kind, the per-kind tables of
// operations, the track evaluators and the operations on whole tracks.
#pragma once

#include <cstddef>
#include <cstdint>

#include "NiPoint3.h"
#include "NiQuaternion.h"

class NiStream;

// --- Kinds: content * 6 + type
enum AnimKeyContent : uint32_t { KEY_FLOAT = 0, KEY_POS = 1, KEY_ROT = 2, KEY_COLOR = 3, KEY_TEXT = 4, KEY_BOOL = 5 };
enum AnimKeyType : uint32_t { NOINTERP = 0, LINKEY = 1, BEZKEY = 2, TCBKEY = 3, EULERKEY = 4, STEPKEY = 5 };
constexpr uint32_t ANIM_KEY_TYPES = 6;
constexpr uint32_t ANIM_KEY_KINDS = 36;
constexpr uint32_t AnimKeyKind(uint32_t content, uint32_t type) { return content * ANIM_KEY_TYPES + type; }

// --- Key records. Every record starts with its time; derived fields are
// filled by FillDerivedValues and never stored in files.
struct AnimKey {
    float m_fTime;
};
struct FloatKey : AnimKey {
    float m_fValue;
};
struct FloatBezKey : FloatKey {
    float m_fInTan;
    float m_fOutTan;
};
struct FloatTCBKey : FloatKey {
    float m_fTension;
    float m_fContinuity;
    float m_fBias;
    float m_fDS;  // incoming tangent
    float m_fDD;  // outgoing tangent
};
struct PosKey : AnimKey {
    NiPoint3 m_Pos;
};
struct PosBezKey : PosKey {
    NiPoint3 m_InTan;
    NiPoint3 m_OutTan;
    NiPoint3 m_A;
    NiPoint3 m_B;
};
struct PosTCBKey : PosKey {
    float m_fTension;
    float m_fContinuity;
    float m_fBias;
    NiPoint3 m_DS;
    NiPoint3 m_DD;
    NiPoint3 m_A;
    NiPoint3 m_B;
};
struct RotKey : AnimKey {
    NiQuaternion m_Quat;
};
struct RotBezKey : RotKey {
    NiQuaternion m_IntQuat;
};
struct RotTCBKey : RotKey {
    float m_fTension;
    float m_fContinuity;
    float m_fBias;
    NiQuaternion m_A;  // outgoing control
    NiQuaternion m_B;  // incoming control
};
// One key holds three float tracks, one per axis, and owns their arrays.
struct EulerRotKey : RotKey {
    uint32_t m_uiNumKeys[3];
    uint32_t m_eType[3];
    uint8_t m_ucSize[3];
    uint8_t m_ucPad;
    FloatKey* m_apkKeys[3];
    uint32_t m_uiLastIdx[3];
};
struct ColorKey : AnimKey {
    NiColorA m_Color;
};
struct BoolKey : AnimKey {
    uint8_t m_bValue;
    uint8_t m_aucPad[3];
};

// The key at `index` of an array whose records are `size` bytes.
inline AnimKey* KeyAt(void* keys, uint32_t index, uint32_t size)
{
    return reinterpret_cast<AnimKey*>(static_cast<char*>(keys) + static_cast<size_t>(index) * size);
}
inline const AnimKey* KeyAt(const void* keys, uint32_t index, uint32_t size)
{
    return reinterpret_cast<const AnimKey*>(static_cast<const char*>(keys) + static_cast<size_t>(index) * size);
}

// --- The tables (AnimKeyRegistry.cpp). Zero until a registrar fills a row;
// every file that touches keys runs all registrars during its static
// initialisation, so the rows are there whatever the initialisation order.
struct AnimKeyRegistry {
    using LoadFn = AnimKey* (*)(NiStream& stream, uint32_t count);
    using SaveFn = void (*)(NiStream& stream, AnimKey* keys, uint32_t count);
    using CopyFn = void (*)(AnimKey* destination, const AnimKey* source);
    using CreateFn = AnimKey* (*)(uint32_t count);
    using DeleteFn = void (*)(AnimKey* keys);
    using InterpolateFn = void (*)(float ratio, const AnimKey* before, const AnimKey* after, void* value);
    using EqualFn = bool (*)(const AnimKey& a, const AnimKey& b);
    using FillFn = void (*)(AnimKey* keys, uint32_t count, uint8_t size);
    using InsertFn = bool (*)(float time, AnimKey*& keys, uint32_t& count);
    using CurvatureFn = float (*)(const AnimKey* keys, uint32_t count);
    using DerivativeFn = void (*)(float ratio, const AnimKey* before, const AnimKey* after, NiPoint3& out);

    static uint8_t KeySize[ANIM_KEY_KINDS];
    static LoadFn LoadKeys[ANIM_KEY_KINDS];
    static SaveFn SaveKeys[ANIM_KEY_KINDS];
    static CopyFn CopyKey[ANIM_KEY_KINDS];
    static CreateFn CreateKeys[ANIM_KEY_KINDS];
    static DeleteFn DeleteKeys[ANIM_KEY_KINDS];
    static InterpolateFn Interpolate[ANIM_KEY_KINDS];
    static EqualFn KeysEqual[ANIM_KEY_KINDS];
    static FillFn FillDerivedValues[ANIM_KEY_KINDS];
    static InsertFn InsertKey[ANIM_KEY_KINDS];
    static CurvatureFn MaxCurvature[ANIM_KEY_KINDS];
    static DerivativeFn FirstDerivative[ANIM_KEY_KINDS];
    static DerivativeFn SecondDerivative[ANIM_KEY_KINDS];

    // Each fills its row on the first call and answers 1, later 0.
    static int RegisterFloatPlain();
    static int RegisterFloatLinear();
    static int RegisterFloatBezier();
    static int RegisterFloatTCB();
    static int RegisterFloatStep();
    static int RegisterPosPlain();
    static int RegisterPosLinear();
    static int RegisterPosBezier();
    static int RegisterPosTCB();
    static int RegisterPosStep();
    static int RegisterRotPlain();
    static int RegisterRotLinear();
    static int RegisterRotBezier();
    static int RegisterRotTCB();
    static int RegisterRotEuler();
    static int RegisterRotStep();
    static int RegisterColorPlain();
    static int RegisterColorLinear();
    static int RegisterColorStep();
    static int RegisterBoolPlain();
    static int RegisterBoolStep();
    // All twenty-one; what a file's static initialisation calls.
    static bool RegisterAll();

    // True when the kind has a row (its size is not 0).
    static bool HasRow(uint32_t content, uint32_t type)
    {
        return type < ANIM_KEY_TYPES && content < ANIM_KEY_TYPES && KeySize[AnimKeyKind(content, type)] != 0;
    }
};

// --- Key arrays (AnimKeyRegistry.cpp). A count word sits in a 16-byte
// header before the first key, so keys holding pointers stay aligned.
AnimKey* AllocateKeyArray(uint32_t count, uint32_t size);
void FreeKeyArray(AnimKey* keys);
uint32_t KeyArrayCount(const AnimKey* keys);
// The track's keys in ascending strictly increasing time order.
bool KeyTimesIncrease(const AnimKey* keys, uint32_t count, uint32_t size);

// --- Evaluators with a cached index (AnimKeyEval.cpp). count >= 1. A time
// at or after the last key answers the last key and leaves the index there.
float FloatKeysValueAtTime(float time, const AnimKey* keys, uint32_t type, uint32_t count, uint32_t& lastIdx,
                           uint8_t size);
void PosKeysValueAtTime(NiPoint3& out, float time, const AnimKey* keys, uint32_t type, uint32_t count,
                        uint32_t& lastIdx, uint8_t size);
void RotKeysValueAtTime(NiQuaternion& out, float time, const AnimKey* keys, uint32_t type, uint32_t count,
                        uint32_t& lastIdx, uint8_t size);
void ColorKeysValueAtTime(NiColorA& out, float time, const AnimKey* keys, uint32_t type, uint32_t count,
                          uint32_t& lastIdx, uint8_t size);
bool BoolKeysValueAtTime(float time, const AnimKey* keys, uint32_t type, uint32_t count, uint32_t& lastIdx,
                         uint8_t size);

// Clamping evaluators: the content's default for no keys, the end keys
// outside the track.
float FloatKeysClampedValue(float time, const AnimKey* keys, uint32_t type, uint32_t count, uint8_t size);
void PosKeysClampedValue(NiPoint3& out, float time, const AnimKey* keys, uint32_t type, uint32_t count,
                         uint8_t size);
void RotKeysClampedValue(NiQuaternion& out, float time, const AnimKey* keys, uint32_t type, uint32_t count,
                         uint8_t size);
void ColorKeysClampedValue(NiColorA& out, float time, const AnimKey* keys, uint32_t type, uint32_t count,
                           uint8_t size);
bool BoolKeysClampedValue(float time, const AnimKey* keys, uint32_t type, uint32_t count, uint8_t size);

// --- Whole tracks (AnimKeyArray.cpp)
struct AnimKeyArray {
    // A new array of the keys in [begin, end], re-timed to start at 0.
    static void CopyRange(uint32_t content, uint32_t type, const AnimKey* keys, uint32_t count, float begin,
                          float end, AnimKey*& outKeys, uint32_t& outCount);
    // Makes sure the track has keys at begin and end.
    static void AddRangeEndKeys(uint32_t content, uint32_t type, AnimKey*& keys, uint32_t& count, float begin,
                                float end);
    // Frees a track of any kind through its row (Euler axis arrays too).
    static void Release(uint32_t content, uint32_t type, AnimKey*& keys, uint32_t& count);
    // Loads count keys of a kind: null for a kind without a row, a count
    // the stream cannot hold, or times that do not strictly increase.
    static AnimKey* Load(NiStream& stream, uint32_t content, uint32_t type, uint32_t& count);
};
