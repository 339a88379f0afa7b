// The value kinds of the single-track interpolators: the invalid value, the
// validity test, comparison, key evaluation and the value's stream form.
#pragma once

#include <string>

#include "AnimKeyScan.h"
#include "AnimKeys.h"
#include "DebugText.h"
#include "NiQuatTransform.h"
#include "NiStream.h"

// Gives code templated on a value type one set of static functions for the invalid marker,
// comparison, key reading, track evaluation and streaming. The general template is only declared,
// so a value type without a specialisation fails to compile. Evaluate passes the caller's cached
// index on by reference, and the scan moves it, so each track needs an index of its own that is
// kept between calls. Nothing is stored here.
template <class V>
struct InterpValueKind;

template <>
struct InterpValueKind<float> {
    static float Invalid() { return NI_INVALID_FLOAT; }
    // An exact comparison, so the marker has to be copied around unchanged; a value computed from
    // it may count as valid.
    static bool IsValid(float v) { return v != NI_INVALID_FLOAT; }
    static bool Same(float a, float b) { return a == b; }
    static float KeyValue(const AnimKey* k) { return static_cast<const FloatKey*>(k)->m_fValue; }
    // Plain records (step flip books, linear fades) are scanned here: a
    // float controller runs this for every object every frame.
    static void Evaluate(float& out, float t, const AnimKey* keys, uint32_t type, uint32_t n, uint32_t& idx, uint8_t size)
    {
        // Only the 8-byte record of time and value matches the fixed stride used below. Bezier and
        // TCB keys carry tangents and are longer, so they go through the general evaluator with
        // their own size.
        if (size != sizeof(FloatKey)) {
            out = FloatKeysValueAtTime(t, keys, type, n, idx, size);
            return;
        }
        float value = 0.0f;
        // Needs n of at least 1, since the scan takes n - 1 as its last index and 0 would wrap.
        // For linear keys at times 0, 1 and 2 and t = 1.5, a scan from idx 0 steps on once, leaves
        // idx at 1 and blends the second and third keys at ratio 0.5. The constant stride lets the
        // inlined scan do without a variable multiply.
        AnimKeyScan::ValueAtTime(value, KEY_FLOAT, t, keys, type, n, idx, uint32_t(sizeof(FloatKey)));
        out = value;
    }
    static void Load(NiStream& s, float& v) { v = s.ReadFloat(); }
    static void Save(NiStream& s, float& v) { s.WriteFloat(v); }
    static const char* Name() { return "m_fFloatValue"; }
    static std::string Debug(const float& v) { return FormatDebugFloat(Name(), v); }
};

template <>
struct InterpValueKind<NiPoint3> {
    static NiPoint3 Invalid() { return NiPoint3(NI_INVALID_FLOAT, NI_INVALID_FLOAT, NI_INVALID_FLOAT); }
    // Uses the same Equals as Same, so validity and comparison agree on what counts as equal.
    static bool IsValid(const NiPoint3& v) { return !v.Equals(Invalid()); }
    static bool Same(const NiPoint3& a, const NiPoint3& b) { return a.Equals(b); }
    static NiPoint3 KeyValue(const AnimKey* k) { return static_cast<const PosKey*>(k)->m_Pos; }
    static void Evaluate(NiPoint3& out, float t, const AnimKey* keys, uint32_t type, uint32_t n, uint32_t& idx,
                         uint8_t size)
    {
        PosKeysValueAtTime(out, t, keys, type, n, idx, size);
    }
    static void Load(NiStream& s, NiPoint3& v) { s.ReadPoint3(v); }
    static void Save(NiStream& s, NiPoint3& v) { s.WritePoint3(v); }
    static std::string Debug(const NiPoint3& v) { return v.FormatDebug("m_kPoint3Value"); }
};

template <>
struct InterpValueKind<NiQuaternion> {
    static NiQuaternion Invalid() { return NiQuaternion(NI_INVALID_FLOAT, NI_INVALID_FLOAT, NI_INVALID_FLOAT, NI_INVALID_FLOAT); }
    static bool IsValid(const NiQuaternion& v) { return v.NotEqual(Invalid()); }
    static bool Same(const NiQuaternion& a, const NiQuaternion& b) { return !a.NotEqual(b); }
    static NiQuaternion KeyValue(const AnimKey* k) { return static_cast<const RotKey*>(k)->m_Quat; }
    static void Evaluate(NiQuaternion& out, float t, const AnimKey* keys, uint32_t type, uint32_t n, uint32_t& idx,
                         uint8_t size)
    {
        RotKeysValueAtTime(out, t, keys, type, n, idx, size);
    }
    // The order is w, x, y, z and must stay the same as in Save, because the stream carries plain
    // floats with nothing to tell them apart.
    static void Load(NiStream& s, NiQuaternion& v)
    {
        v.w = s.ReadFloat();
        v.x = s.ReadFloat();
        v.y = s.ReadFloat();
        v.z = s.ReadFloat();
    }
    // Only components of magnitude 1e-8 or less change; invalid markers stay.
    static void Save(NiStream& s, NiQuaternion& v)
    {
        // This changes the caller's value, not a copy, so after a save the value in memory matches
        // what was written.
        v.FlushTinyComponents();
        s.WriteFloat(v.w);
        s.WriteFloat(v.x);
        s.WriteFloat(v.y);
        s.WriteFloat(v.z);
    }
    static std::string Debug(const NiQuaternion& v) { return v.FormatDebug("m_kQuaternionValue"); }
};

template <>
struct InterpValueKind<NiColorA> {
    static NiColorA Invalid() { return NiColorA(NI_INVALID_FLOAT, NI_INVALID_FLOAT, NI_INVALID_FLOAT, NI_INVALID_FLOAT); }
    static bool Same(const NiColorA& a, const NiColorA& b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }
    // A colour is invalid only when all four channels hold the marker; a single channel with
    // another value makes it valid.
    static bool IsValid(const NiColorA& v) { return !Same(v, Invalid()); }
    static NiColorA KeyValue(const AnimKey* k) { return static_cast<const ColorKey*>(k)->m_Color; }
    static void Evaluate(NiColorA& out, float t, const AnimKey* keys, uint32_t type, uint32_t n, uint32_t& idx,
                         uint8_t size)
    {
        ColorKeysValueAtTime(out, t, keys, type, n, idx, size);
    }
    static void Load(NiStream& s, NiColorA& v) { s.ReadColorA(v); }
    static void Save(NiStream& s, NiColorA& v) { s.WriteColorA(v); }
    static std::string Debug(const NiColorA& v) { return v.FormatDebug("m_kColorValue"); }
};

// A byte instead of a bool, because the value has three states: 0, 1 and the invalid marker.
template <>
struct InterpValueKind<uint8_t> {
    static uint8_t Invalid() { return NI_INVALID_BOOL; }
    static bool IsValid(uint8_t v) { return v != NI_INVALID_BOOL; }
    static bool Same(uint8_t a, uint8_t b) { return a == b; }
    // Returns the stored byte as it is, whereas Evaluate reduces it to 0 or 1: a key holding 5
    // gives 5 here and 1 there.
    static uint8_t KeyValue(const AnimKey* k) { return static_cast<const BoolKey*>(k)->m_bValue; }
    static void Evaluate(uint8_t& out, float t, const AnimKey* keys, uint32_t type, uint32_t n, uint32_t& idx,
                         uint8_t size)
    {
        // The evaluator answers a bool, so a track never yields the invalid marker.
        out = BoolKeysValueAtTime(t, keys, type, n, idx, size) ? 1 : 0;
    }
    // Values above 2 read as true.
    static void Load(NiStream& s, uint8_t& v)
    {
        v = s.ReadUInt8();
        // The marker itself has to pass through unchanged, hence the strict comparison: 2 stays 2,
        // while 3 or 255 becomes 1.
        if (v > NI_INVALID_BOOL)
            v = 1;
    }
    static void Save(NiStream& s, uint8_t& v) { s.WriteUInt8(v); }
    static std::string Debug(uint8_t v) { return FormatDebugByte("m_bBoolValue", v); }
};

