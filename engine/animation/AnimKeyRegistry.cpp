// The per-kind tables, their twenty-one registrars and the rows they fill:
// key arrays, stream forms, blends, comparisons, fills and insertion.
#include "AnimKeys.h"

#include <cfloat>
#include <cmath>
#include <cstring>
#include <new>

#include "AnimKeyMath.h"
#include "NiStream.h"

// Fills one table per operation, each indexed by AnimKeyKind(content, type), so code holding only
// an AnimKey pointer and a kind can load, save, copy, blend, compare, fill, insert or free keys.
// Each registrar hands a Row of functions to Fill, and RegisterAll runs the registrars during
// static initialisation. Arrays come from one allocator that hides the key count in front of the
// first key, and Euler deletion depends on that count. Loading stores only the streamed fields;
// tangents, inner quaternions and cubic coefficients come from the kind's fill, which has to run
// before the blends that read them. Euler rows go back through the same tables for their three
// float tracks.
uint8_t AnimKeyRegistry::KeySize[ANIM_KEY_KINDS];
AnimKeyRegistry::LoadFn AnimKeyRegistry::LoadKeys[ANIM_KEY_KINDS];
AnimKeyRegistry::SaveFn AnimKeyRegistry::SaveKeys[ANIM_KEY_KINDS];
AnimKeyRegistry::CopyFn AnimKeyRegistry::CopyKey[ANIM_KEY_KINDS];
AnimKeyRegistry::CreateFn AnimKeyRegistry::CreateKeys[ANIM_KEY_KINDS];
AnimKeyRegistry::DeleteFn AnimKeyRegistry::DeleteKeys[ANIM_KEY_KINDS];
AnimKeyRegistry::InterpolateFn AnimKeyRegistry::Interpolate[ANIM_KEY_KINDS];
AnimKeyRegistry::EqualFn AnimKeyRegistry::KeysEqual[ANIM_KEY_KINDS];
AnimKeyRegistry::FillFn AnimKeyRegistry::FillDerivedValues[ANIM_KEY_KINDS];
// The NOINTERP rows leave their entry null, so look at the kind before calling through this table.
AnimKeyRegistry::InsertFn AnimKeyRegistry::InsertKey[ANIM_KEY_KINDS];
// This table and the two derivative tables are set by the KEY_POS rows alone and stay null for
// float, rotation, colour and bool kinds.
AnimKeyRegistry::CurvatureFn AnimKeyRegistry::MaxCurvature[ANIM_KEY_KINDS];
AnimKeyRegistry::DerivativeFn AnimKeyRegistry::FirstDerivative[ANIM_KEY_KINDS];
AnimKeyRegistry::DerivativeFn AnimKeyRegistry::SecondDerivative[ANIM_KEY_KINDS];

// --- Arrays
namespace {
// The count needs only four bytes, but sixteen keep the keys on the same 16-byte boundary as the
// block itself. Allocation, freeing and counting must all use this same offset.
constexpr size_t HEADER = 16;
}

// Three keys of 12 bytes take 16 + 36 = 52 bytes, and the returned pointer is 16 bytes into the
// block. A count of zero still gives a non-null pointer to an array with no keys, which has to be
// freed like any other.
AnimKey* AllocateKeyArray(uint32_t count, uint32_t size)
{
    // Widening the count before multiplying keeps the product out of 32 bits: 536870912 keys of 8
    // bytes is 2^32, which would wrap to zero in a uint32_t.
    char* block = static_cast<char*>(::operator new(HEADER + static_cast<size_t>(count) * size));
    // Derived fields that no loader reads, and every Euler track pointer and count, start from
    // these zeros.
    std::memset(block, 0, HEADER + static_cast<size_t>(count) * size);
    std::memcpy(block, &count, sizeof count);
    return reinterpret_cast<AnimKey*>(block + HEADER);
}

// Takes only a pointer that AllocateKeyArray returned, since it steps back over the header to find
// the real block. It frees storage alone; whatever the keys own must be released first, as
// DeleteEuler does.
void FreeKeyArray(AnimKey* keys)
{
    if (keys)
        ::operator delete(reinterpret_cast<char*>(keys) - HEADER);
}

// Reads the count stored at allocation, so it holds for the start of an array and not for a
// pointer to a key inside it. Null counts as zero keys.
uint32_t KeyArrayCount(const AnimKey* keys)
{
    if (!keys)
        return 0;
    uint32_t count;
    std::memcpy(&count, reinterpret_cast<const char*>(keys) - HEADER, sizeof count);
    return count;
}

bool KeyTimesIncrease(const AnimKey* keys, uint32_t count, uint32_t size)
{
    for (uint32_t i = 1; i < count; ++i) {
        // Negating the less-than, rather than testing for greater-or-equal, also rejects a NaN
        // time. Equal neighbours fail too: times 0, 1, 1 return false at i = 2. Arrays of zero or
        // one key never enter the loop and pass.
        if (!(KeyAt(keys, i - 1, size)->m_fTime < KeyAt(keys, i, size)->m_fTime))
            return false;
    }
    return true;
}

namespace {

// An unchecked downcast. Indexing the result steps by sizeof(K), so K must be the very type the
// array was created with; a base type would land in the middle of keys.
template <class K>
K* Keys(AnimKey* keys)
{
    return static_cast<K*>(keys);
}

template <class K>
AnimKey* CreateOf(uint32_t count)
{
    // Zeroed storage: quaternions and colours start all zero.
    return AllocateKeyArray(count, sizeof(K));
}

void DeletePlainArray(AnimKey* keys) { FreeKeyArray(keys); }

// Copies one key bytewise, derived fields included, so a copied array needs no new fill. It suits
// only key types that own nothing; EulerRotKey has CopyEuler instead.
template <class K>
void CopyOf(AnimKey* destination, const AnimKey* source)
{
    std::memcpy(static_cast<K*>(destination), static_cast<const K*>(source), sizeof(K));
}

AnimKey* LoadNothing(NiStream&, uint32_t) { return nullptr; }
void SaveNothing(NiStream&, AnimKey*, uint32_t) {}
void CopyNothing(AnimKey*, const AnimKey*) {}
AnimKey* CreateNothing(uint32_t) { return nullptr; }
void DeleteNothing(AnimKey*) {}
void FillNothing(AnimKey*, uint32_t, uint8_t) {}

// --- Field readers and writers
void ReadQuat(NiStream& s, NiQuaternion& q)
{
    // The stream order is w, x, y, z, and WriteQuat has to keep the same order for files to read
    // back.
    q.w = s.ReadFloat();
    q.x = s.ReadFloat();
    q.y = s.ReadFloat();
    q.z = s.ReadFloat();
}

// Rotations go out normalised, and stay so in memory. One already of unit
// length to the float's precision is left as it is: normalising it again
// can move it by a rounding step each save.
void WriteQuat(NiStream& s, NiQuaternion& q)
{
    const float lengthSquared = q.Dot(q);
    // The tolerance is about 4.8e-7 on the squared length: 1.0000002 is written untouched, 1.001
    // is normalised first. A zero quaternion has no direction to normalise, so it goes out as four
    // zeros.
    if (lengthSquared > 0.0f && std::fabs(lengthSquared - 1.0f) > 4.0f * FLT_EPSILON)
        q.Normalize();
    s.WriteFloat(q.w);
    s.WriteFloat(q.x);
    s.WriteFloat(q.y);
    s.WriteFloat(q.z);
}

void ReadTCB(NiStream& s, float& t, float& c, float& b)
{
    t = s.ReadFloat();
    c = s.ReadFloat();
    b = s.ReadFloat();
}

void WriteTCB(NiStream& s, float t, float c, float b)
{
    s.WriteFloat(t);
    s.WriteFloat(c);
    s.WriteFloat(b);
}

// Every record is the time followed by whatever the reader takes, in the order SaveWith writes it.
// Fields the reader leaves alone stay zero until the kind's fill has run.
template <class K, class ReadOne>
AnimKey* LoadWith(NiStream& stream, uint32_t count, ReadOne read)
{
    AnimKey* keys = CreateOf<K>(count);
    K* k = Keys<K>(keys);
    for (uint32_t i = 0; i < count; ++i) {
        k[i].m_fTime = stream.ReadFloat();
        read(stream, k[i]);
    }
    return keys;
}

// The keys are passed on as non-const because the rotation writers may normalise them in place, so
// saving can change the array in memory.
template <class K, class WriteOne>
void SaveWith(NiStream& stream, AnimKey* keys, uint32_t count, WriteOne write)
{
    K* k = Keys<K>(keys);
    for (uint32_t i = 0; i < count; ++i) {
        stream.WriteFloat(k[i].m_fTime);
        write(stream, k[i]);
    }
}

AnimKey* LoadFloat(NiStream& s, uint32_t n)
{
    return LoadWith<FloatKey>(s, n, [](NiStream& st, FloatKey& k) { k.m_fValue = st.ReadFloat(); });
}
void SaveFloat(NiStream& s, AnimKey* keys, uint32_t n)
{
    SaveWith<FloatKey>(s, keys, n, [](NiStream& st, FloatKey& k) { st.WriteFloat(k.m_fValue); });
}
AnimKey* LoadFloatBez(NiStream& s, uint32_t n)
{
    // Both tangents are streamed, in before out, which is why the float Bezier row has nothing to
    // fill.
    return LoadWith<FloatBezKey>(s, n, [](NiStream& st, FloatBezKey& k) {
        k.m_fValue = st.ReadFloat();
        k.m_fInTan = st.ReadFloat();
        k.m_fOutTan = st.ReadFloat();
    });
}
void SaveFloatBez(NiStream& s, AnimKey* keys, uint32_t n)
{
    SaveWith<FloatBezKey>(s, keys, n, [](NiStream& st, FloatBezKey& k) {
        st.WriteFloat(k.m_fValue);
        st.WriteFloat(k.m_fInTan);
        st.WriteFloat(k.m_fOutTan);
    });
}
AnimKey* LoadFloatTCB(NiStream& s, uint32_t n)
{
    // Only the value and the three shape parameters are stored. m_fDS and m_fDD remain zero here
    // and are worked out by FillFloatTCB.
    return LoadWith<FloatTCBKey>(s, n, [](NiStream& st, FloatTCBKey& k) {
        k.m_fValue = st.ReadFloat();
        ReadTCB(st, k.m_fTension, k.m_fContinuity, k.m_fBias);
    });
}
void SaveFloatTCB(NiStream& s, AnimKey* keys, uint32_t n)
{
    SaveWith<FloatTCBKey>(s, keys, n, [](NiStream& st, FloatTCBKey& k) {
        st.WriteFloat(k.m_fValue);
        WriteTCB(st, k.m_fTension, k.m_fContinuity, k.m_fBias);
    });
}
AnimKey* LoadPos(NiStream& s, uint32_t n)
{
    return LoadWith<PosKey>(s, n, [](NiStream& st, PosKey& k) { st.ReadPoint3(k.m_Pos); });
}
void SavePos(NiStream& s, AnimKey* keys, uint32_t n)
{
    SaveWith<PosKey>(s, keys, n, [](NiStream& st, PosKey& k) { st.WritePoint3(k.m_Pos); });
}
AnimKey* LoadPosBez(NiStream& s, uint32_t n)
{
    // m_A and m_B are not in the stream. PosBezValue reads them, so FillPosBezier has to run on a
    // loaded array before it is sampled.
    return LoadWith<PosBezKey>(s, n, [](NiStream& st, PosBezKey& k) {
        st.ReadPoint3(k.m_Pos);
        st.ReadPoint3(k.m_InTan);
        st.ReadPoint3(k.m_OutTan);
    });
}
void SavePosBez(NiStream& s, AnimKey* keys, uint32_t n)
{
    SaveWith<PosBezKey>(s, keys, n, [](NiStream& st, PosBezKey& k) {
        st.WritePoint3(k.m_Pos);
        st.WritePoint3(k.m_InTan);
        st.WritePoint3(k.m_OutTan);
    });
}
AnimKey* LoadPosTCB(NiStream& s, uint32_t n)
{
    // m_DS, m_DD, m_A and m_B are left at zero and come from FillPosTCB.
    return LoadWith<PosTCBKey>(s, n, [](NiStream& st, PosTCBKey& k) {
        st.ReadPoint3(k.m_Pos);
        ReadTCB(st, k.m_fTension, k.m_fContinuity, k.m_fBias);
    });
}
void SavePosTCB(NiStream& s, AnimKey* keys, uint32_t n)
{
    SaveWith<PosTCBKey>(s, keys, n, [](NiStream& st, PosTCBKey& k) {
        st.WritePoint3(k.m_Pos);
        WriteTCB(st, k.m_fTension, k.m_fContinuity, k.m_fBias);
    });
}
// Serves every rotation kind that streams just a quaternion. For RotBezKey the inner quaternion
// m_IntQuat is absent from the file and is filled by FillRotBezier.
template <class K>
AnimKey* LoadRot(NiStream& s, uint32_t n)
{
    return LoadWith<K>(s, n, [](NiStream& st, K& k) { ReadQuat(st, k.m_Quat); });
}
template <class K>
void SaveRot(NiStream& s, AnimKey* keys, uint32_t n)
{
    SaveWith<K>(s, keys, n, [](NiStream& st, K& k) { WriteQuat(st, k.m_Quat); });
}
AnimKey* LoadRotTCB(NiStream& s, uint32_t n)
{
    // The control quaternions m_A and m_B are not streamed; FillRotTCB supplies them.
    return LoadWith<RotTCBKey>(s, n, [](NiStream& st, RotTCBKey& k) {
        ReadQuat(st, k.m_Quat);
        ReadTCB(st, k.m_fTension, k.m_fContinuity, k.m_fBias);
    });
}
void SaveRotTCB(NiStream& s, AnimKey* keys, uint32_t n)
{
    SaveWith<RotTCBKey>(s, keys, n, [](NiStream& st, RotTCBKey& k) {
        WriteQuat(st, k.m_Quat);
        WriteTCB(st, k.m_fTension, k.m_fContinuity, k.m_fBias);
    });
}
AnimKey* LoadColor(NiStream& s, uint32_t n)
{
    return LoadWith<ColorKey>(s, n, [](NiStream& st, ColorKey& k) { st.ReadColorA(k.m_Color); });
}
void SaveColor(NiStream& s, AnimKey* keys, uint32_t n)
{
    SaveWith<ColorKey>(s, keys, n, [](NiStream& st, ColorKey& k) { st.WriteColorA(k.m_Color); });
}
AnimKey* LoadBool(NiStream& s, uint32_t n)
{
    // Any non-zero byte becomes 1, so BoolEqual can compare the stored values directly; a raw 2
    // and a raw 1 would otherwise differ though both mean true.
    return LoadWith<BoolKey>(s, n, [](NiStream& st, BoolKey& k) { k.m_bValue = st.ReadUInt8() != 0 ? 1 : 0; });
}
void SaveBool(NiStream& s, AnimKey* keys, uint32_t n)
{
    SaveWith<BoolKey>(s, keys, n, [](NiStream& st, BoolKey& k) { st.WriteUInt8(k.m_bValue ? 1 : 0); });
}

// --- Euler: one key owning three float tracks
const uint32_t VERSION_EULER_NO_LEAD = NiPackVersion(10, 1, 0, 104);

// Frees the tracks directly with FreeKeyArray, which is what every float row's delete does in the
// end. Clearing the counts and pointers leaves a key that reads as having three empty tracks, so a
// second call does nothing harmful.
void FreeEulerAxes(EulerRotKey& key)
{
    for (int axis = 0; axis < 3; ++axis) {
        FreeKeyArray(key.m_apkKeys[axis]);
        key.m_apkKeys[axis] = nullptr;
        key.m_uiNumKeys[axis] = 0;
        key.m_eType[axis] = 0;
    }
}

void DeleteEuler(AnimKey* keys)
{
    if (!keys)
        return;
    // The count comes from the array header because the delete signature carries none. The tracks
    // must go before the array, since their pointers live inside it.
    const uint32_t count = KeyArrayCount(keys);
    for (uint32_t i = 0; i < count; ++i)
        FreeEulerAxes(Keys<EulerRotKey>(keys)[i]);
    FreeKeyArray(keys);
}

// Makes a deep copy, giving the destination its own track arrays. The destination must not own
// tracks already, for example because it is freshly created: its old pointers are overwritten
// without being freed.
void CopyEuler(AnimKey* destination, const AnimKey* source)
{
    auto& d = *static_cast<EulerRotKey*>(destination);
    const auto& s = *static_cast<const EulerRotKey*>(source);
    d.m_fTime = s.m_fTime;
    d.m_Quat = s.m_Quat;
    for (int axis = 0; axis < 3; ++axis) {
        d.m_uiNumKeys[axis] = s.m_uiNumKeys[axis];
        d.m_eType[axis] = s.m_eType[axis];
        d.m_ucSize[axis] = s.m_ucSize[axis];
        // The remembered index belongs to lookups made on the source, so the copy starts again
        // from zero.
        d.m_uiLastIdx[axis] = 0;
        d.m_apkKeys[axis] = nullptr;
        if (s.m_uiNumKeys[axis] == 0 || !s.m_apkKeys[axis])
            continue;
        const uint32_t kind = AnimKeyKind(KEY_FLOAT, s.m_eType[axis]);
        // The track is built and copied through its own kind's row, so a TCB axis keeps its
        // derived tangents and needs no fill afterwards.
        AnimKey* copy = AnimKeyRegistry::CreateKeys[kind](s.m_uiNumKeys[axis]);
        for (uint32_t i = 0; i < s.m_uiNumKeys[axis]; ++i)
            AnimKeyRegistry::CopyKey[kind](KeyAt(copy, i, s.m_ucSize[axis]), KeyAt(s.m_apkKeys[axis], i, s.m_ucSize[axis]));
        d.m_apkKeys[axis] = static_cast<FloatKey*>(copy);
    }
}

AnimKey* LoadEuler(NiStream& stream, uint32_t count)
{
    // A zero count returns before the older files' extra word is read, so nothing at all is
    // consumed for an empty track.
    if (count == 0)
        return nullptr;
    if (stream.GetFileVersion() < VERSION_EULER_NO_LEAD)
        stream.ReadUInt32();  // a value older files carry and nothing uses
    // One key is created whatever the count says, because a single EulerRotKey holds the whole
    // rotation track. Its own m_fTime is not in the stream and stays zero.
    AnimKey* keys = CreateOf<EulerRotKey>(1);
    EulerRotKey& key = Keys<EulerRotKey>(keys)[0];
    for (int axis = 0; axis < 3; ++axis) {
        uint32_t n = stream.ReadCount(8);
        if (stream.HasFailed())
            break;
        // An axis without keys has no type word after its count, so reading one here would shift
        // everything that follows. SaveEuler skips it in the same way.
        if (n == 0)
            continue;
        const uint32_t type = stream.ReadUInt32();
        AnimKey* axisKeys = AnimKeyArray::Load(stream, KEY_FLOAT, type, n);
        if (!axisKeys) {
            stream.Fail("bad Euler axis track");
            break;
        }
        // The count, type, size and pointer are set only once the axis has loaded. After a failure
        // the key therefore describes just the finished axes, and DeleteEuler can still free the
        // partly filled array that is returned.
        key.m_uiNumKeys[axis] = n;
        key.m_eType[axis] = type;
        key.m_ucSize[axis] = AnimKeyRegistry::KeySize[AnimKeyKind(KEY_FLOAT, type)];
        key.m_apkKeys[axis] = static_cast<FloatKey*>(axisKeys);
    }
    return keys;
}

// Writes the layout used from VERSION_EULER_NO_LEAD onwards, without the extra leading word. Each
// axis is its count, then, if that is not zero, its type and the keys as the matching float row
// saves them.
void SaveEuler(NiStream& stream, AnimKey* keys, uint32_t count)
{
    if (count == 0)
        return;
    EulerRotKey& key = Keys<EulerRotKey>(keys)[0];
    for (int axis = 0; axis < 3; ++axis) {
        stream.WriteUInt32(key.m_uiNumKeys[axis]);
        if (key.m_uiNumKeys[axis] == 0)
            continue;
        stream.WriteUInt32(key.m_eType[axis]);
        AnimKeyRegistry::SaveKeys[AnimKeyKind(KEY_FLOAT, key.m_eType[axis])](stream, key.m_apkKeys[axis],
                                                                             key.m_uiNumKeys[axis]);
    }
}

// --- Interpolation
void FloatPlainValue(float, const AnimKey*, const AnimKey*, void*) {}
// With r = 0.25 between 2 and 6 the result is 0.75 * 2 + 0.25 * 6 = 3. At r = 0 and r = 1 it gives
// the end values exactly for finite inputs.
void FloatLinearValue(float r, const AnimKey* a, const AnimKey* b, void* out)
{
    *static_cast<float*>(out) =
        LerpFloat(r, static_cast<const FloatKey*>(a)->m_fValue, static_cast<const FloatKey*>(b)->m_fValue);
}
// The segment leaves the first key along its out tangent and reaches the second along its in
// tangent. The other two tangents belong to the neighbouring segments.
void FloatBezValue(float r, const AnimKey* a, const AnimKey* b, void* out)
{
    const auto* k0 = static_cast<const FloatBezKey*>(a);
    const auto* k1 = static_cast<const FloatBezKey*>(b);
    *static_cast<float*>(out) = HermiteValue(r, k0->m_fValue, k0->m_fOutTan, k1->m_fValue, k1->m_fInTan);
}
// Same cubic as the Bezier blend, with the derived tangents: m_fDD leaving the first key and m_fDS
// arriving at the second. Both are stale after an edit until FillFloatTCB runs again.
void FloatTCBValue(float r, const AnimKey* a, const AnimKey* b, void* out)
{
    const auto* k0 = static_cast<const FloatTCBKey*>(a);
    const auto* k1 = static_cast<const FloatTCBKey*>(b);
    *static_cast<float*>(out) = HermiteValue(r, k0->m_fValue, k0->m_fDD, k1->m_fValue, k1->m_fDS);
}
// Holds the first key's field for the whole segment and changes only when the ratio reaches one: r
// = 0.99 still gives a, r = 1 gives b. The member pointer lets one body serve floats, positions,
// quaternions and colours.
template <class K, class V, V K::*field>
void StepValue(float r, const AnimKey* a, const AnimKey* b, void* out)
{
    *static_cast<V*>(out) = (r < 1.0f ? static_cast<const K*>(a) : static_cast<const K*>(b))->*field;
}
// Unlike the plain float blend, which leaves its output untouched, this one writes a
// default-constructed point.
void PosPlainValue(float, const AnimKey*, const AnimKey*, void* out) { *static_cast<NiPoint3*>(out) = NiPoint3(); }
void PosLinearValue(float r, const AnimKey* a, const AnimKey* b, void* out)
{
    const NiPoint3& p = static_cast<const PosKey*>(a)->m_Pos;
    const NiPoint3& q = static_cast<const PosKey*>(b)->m_Pos;
    *static_cast<NiPoint3*>(out) = NiPoint3(LerpFloat(r, p.x, q.x), LerpFloat(r, p.y, q.y), LerpFloat(r, p.z, q.z));
}
// Evaluates p + t*r + a*r^2 + b*r^3 per component in nested form. With p = 1, t = 2, a = 3, b = 4
// and r = 0.5 the steps are 3 + 2 = 5, 2 + 2.5 = 4.5, 1 + 2.25 = 3.25.
NiPoint3 Cubic(float r, const NiPoint3& p, const NiPoint3& t, const NiPoint3& a, const NiPoint3& b)
{
    return NiPoint3(p.x + r * (t.x + r * (a.x + r * b.x)), p.y + r * (t.y + r * (a.y + r * b.y)),
                    p.z + r * (t.z + r * (a.z + r * b.z)));
}
// The derivative of Cubic with respect to the ratio, not to seconds: t + 2*a*r + 3*b*r^2. For t =
// 2, a = 3, b = 4 at r = 0.5 that is 2 + 3 + 3 = 8.
NiPoint3 CubicFirst(float r, const NiPoint3& t, const NiPoint3& a, const NiPoint3& b)
{
    return NiPoint3(t.x + r * (2.0f * a.x + 3.0f * r * b.x), t.y + r * (2.0f * a.y + 3.0f * r * b.y),
                    t.z + r * (2.0f * a.z + 3.0f * r * b.z));
}
// The second derivative by ratio, 2*a + 6*b*r; with a = 3, b = 4 and r = 0.5 it gives 6 + 12 = 18.
NiPoint3 CubicSecond(float r, const NiPoint3& a, const NiPoint3& b)
{
    return NiPoint3(2.0f * a.x + 6.0f * r * b.x, 2.0f * a.y + 6.0f * r * b.y, 2.0f * a.z + 6.0f * r * b.z);
}
// Reads the first key alone, as its coefficients already describe the whole segment up to the next
// key. Moving either key or changing a tangent therefore has no proper effect until FillPosBezier
// has rebuilt m_A and m_B.
void PosBezValue(float r, const AnimKey* a, const AnimKey*, void* out)
{
    const auto* k = static_cast<const PosBezKey*>(a);
    *static_cast<NiPoint3*>(out) = Cubic(r, k->m_Pos, k->m_OutTan, k->m_A, k->m_B);
}
// As with the Bezier form, the segment lives in the first key; m_DD is its starting tangent, and
// the fill must have run.
void PosTCBValue(float r, const AnimKey* a, const AnimKey*, void* out)
{
    const auto* k = static_cast<const PosTCBKey*>(a);
    *static_cast<NiPoint3*>(out) = Cubic(r, k->m_Pos, k->m_DD, k->m_A, k->m_B);
}
// A track with no interpolation yields the identity rotation.
void RotPlainValue(float, const AnimKey*, const AnimKey*, void* out)
{
    *static_cast<NiQuaternion*>(out) = NiQuaternion(1.0f, 0.0f, 0.0f, 0.0f);
}
void RotLinearValue(float r, const AnimKey* a, const AnimKey* b, void* out)
{
    NiQuaternion::FastSlerp(*static_cast<NiQuaternion*>(out), r, static_cast<const RotKey*>(a)->m_Quat,
                            static_cast<const RotKey*>(b)->m_Quat);
}
void RotBezValue(float r, const AnimKey* a, const AnimKey* b, void* out)
{
    const auto* k0 = static_cast<const RotBezKey*>(a);
    const auto* k1 = static_cast<const RotBezKey*>(b);
    // The two inner controls sit between the two end rotations in the argument list. They come
    // from FillRotBezier, not from the file.
    NiQuaternion::Squad(*static_cast<NiQuaternion*>(out), r, k0->m_Quat, k0->m_IntQuat, k1->m_IntQuat, k1->m_Quat);
}
void RotTCBValue(float r, const AnimKey* a, const AnimKey* b, void* out)
{
    const auto* k0 = static_cast<const RotTCBKey*>(a);
    const auto* k1 = static_cast<const RotTCBKey*>(b);
    // The inner controls are the first key's m_A and the second key's m_B, so each key carries one
    // control for the segment after it and one for the segment before it.
    NiQuaternion::Squad(*static_cast<NiQuaternion*>(out), r, k0->m_Quat, k0->m_A, k1->m_B, k1->m_Quat);
}
// Euler keys are asked with the time itself in place of a ratio.
void EulerValue(float time, const AnimKey* a, const AnimKey*, void* out)
{
    // The cast is needed because the tables pass const keys while EulerKeyValue takes the key by
    // non-const reference. Only the first key matters; it holds all three tracks.
    EulerKeyValue(time, *const_cast<EulerRotKey*>(static_cast<const EulerRotKey*>(a)), *static_cast<NiQuaternion*>(out));
}
// The default colour is black with full alpha, not the all-zero colour that fresh storage holds.
void ColorPlainValue(float, const AnimKey*, const AnimKey*, void* out)
{
    *static_cast<NiColorA*>(out) = NiColorA(0.0f, 0.0f, 0.0f, 1.0f);
}
// Adds the two weighted colours: a red of 0.2 and one of 0.6 at r = 0.5 give 0.1 + 0.3 = 0.4. The
// output is written only after both keys have been read.
void ColorLinearValue(float r, const AnimKey* a, const AnimKey* b, void* out)
{
    NiColorA first, second;
    NiColorA::ScaledBy(first, 1.0f - r, static_cast<const ColorKey*>(a)->m_Color);
    NiColorA::ScaledBy(second, r, static_cast<const ColorKey*>(b)->m_Color);
    first.Add(*static_cast<NiColorA*>(out), second);
}
void BoolPlainValue(float, const AnimKey*, const AnimKey*, void* out) { *static_cast<bool*>(out) = false; }
void BoolStepValue(float r, const AnimKey* a, const AnimKey* b, void* out)
{
    *static_cast<bool*>(out) = (r < 1.0f ? static_cast<const BoolKey*>(a) : static_cast<const BoolKey*>(b))->m_bValue != 0;
}

// --- Comparison (times first)
bool SameQuat(const NiQuaternion& a, const NiQuaternion& b) { return !a.NotEqual(b); }
// Components are compared exactly, with no tolerance, as are the times and floats in the functions
// below. A NaN anywhere makes two keys unequal, even a key and itself.
bool SameColor(const NiColorA& a, const NiColorA& b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }
bool FloatEqual(const AnimKey& a, const AnimKey& b)
{
    return a.m_fTime == b.m_fTime && static_cast<const FloatKey&>(a).m_fValue == static_cast<const FloatKey&>(b).m_fValue;
}
bool FloatBezEqual(const AnimKey& a, const AnimKey& b)
{
    const auto& x = static_cast<const FloatBezKey&>(a);
    const auto& y = static_cast<const FloatBezKey&>(b);
    return FloatEqual(a, b) && x.m_fInTan == y.m_fInTan && x.m_fOutTan == y.m_fOutTan;
}
// Includes the derived tangents, so a filled key and an unfilled one differ even when their
// streamed fields agree. Fill both arrays before comparing.
bool FloatTCBEqual(const AnimKey& a, const AnimKey& b)
{
    const auto& x = static_cast<const FloatTCBKey&>(a);
    const auto& y = static_cast<const FloatTCBKey&>(b);
    return FloatEqual(a, b) && x.m_fTension == y.m_fTension && x.m_fContinuity == y.m_fContinuity &&
           x.m_fBias == y.m_fBias && x.m_fDS == y.m_fDS && x.m_fDD == y.m_fDD;
}
bool PosEqual(const AnimKey& a, const AnimKey& b)
{
    return a.m_fTime == b.m_fTime && static_cast<const PosKey&>(a).m_Pos.Equals(static_cast<const PosKey&>(b).m_Pos);
}
// Leaves out m_A and m_B, so the result does not depend on whether the coefficients have been
// filled.
bool PosBezEqual(const AnimKey& a, const AnimKey& b)
{
    const auto& x = static_cast<const PosBezKey&>(a);
    const auto& y = static_cast<const PosBezKey&>(b);
    return PosEqual(a, b) && x.m_InTan.Equals(y.m_InTan) && x.m_OutTan.Equals(y.m_OutTan);
}
// Here the derived tangents and coefficients do count, so both sides must be in the same filled
// state.
bool PosTCBEqual(const AnimKey& a, const AnimKey& b)
{
    const auto& x = static_cast<const PosTCBKey&>(a);
    const auto& y = static_cast<const PosTCBKey&>(b);
    return PosEqual(a, b) && x.m_fTension == y.m_fTension && x.m_fContinuity == y.m_fContinuity &&
           x.m_fBias == y.m_fBias && x.m_DS.Equals(y.m_DS) && x.m_DD.Equals(y.m_DD) && x.m_A.Equals(y.m_A) &&
           x.m_B.Equals(y.m_B);
}
bool RotEqual(const AnimKey& a, const AnimKey& b)
{
    return a.m_fTime == b.m_fTime && SameQuat(static_cast<const RotKey&>(a).m_Quat, static_cast<const RotKey&>(b).m_Quat);
}
// The inner quaternion is derived, yet it takes part in the comparison; compare arrays only after
// the same fill.
bool RotBezEqual(const AnimKey& a, const AnimKey& b)
{
    return RotEqual(a, b) &&
           SameQuat(static_cast<const RotBezKey&>(a).m_IntQuat, static_cast<const RotBezKey&>(b).m_IntQuat);
}
bool RotTCBEqual(const AnimKey& a, const AnimKey& b)
{
    const auto& x = static_cast<const RotTCBKey&>(a);
    const auto& y = static_cast<const RotTCBKey&>(b);
    return RotEqual(a, b) && x.m_fTension == y.m_fTension && x.m_fContinuity == y.m_fContinuity &&
           x.m_fBias == y.m_fBias && SameQuat(x.m_A, y.m_A) && SameQuat(x.m_B, y.m_B);
}
// Compares the three tracks and leaves the key's own time and quaternion out.
bool EulerEqual(const AnimKey& a, const AnimKey& b)
{
    const auto& x = static_cast<const EulerRotKey&>(a);
    const auto& y = static_cast<const EulerRotKey&>(b);
    for (int axis = 0; axis < 3; ++axis) {
        // Count, type and size have to agree first: only then does one kind select the right
        // comparison for both tracks and one index stay within both arrays.
        if (x.m_uiNumKeys[axis] != y.m_uiNumKeys[axis] || x.m_eType[axis] != y.m_eType[axis] ||
            x.m_ucSize[axis] != y.m_ucSize[axis])
            return false;
        const uint32_t kind = AnimKeyKind(KEY_FLOAT, x.m_eType[axis]);
        for (uint32_t i = 0; i < x.m_uiNumKeys[axis]; ++i) {
            if (!AnimKeyRegistry::KeysEqual[kind](*KeyAt(x.m_apkKeys[axis], i, x.m_ucSize[axis]),
                                                  *KeyAt(y.m_apkKeys[axis], i, y.m_ucSize[axis])))
                return false;
        }
    }
    return true;
}
bool ColorEqual(const AnimKey& a, const AnimKey& b)
{
    return a.m_fTime == b.m_fTime &&
           SameColor(static_cast<const ColorKey&>(a).m_Color, static_cast<const ColorKey&>(b).m_Color);
}
bool BoolEqual(const AnimKey& a, const AnimKey& b)
{
    return a.m_fTime == b.m_fTime && static_cast<const BoolKey&>(a).m_bValue == static_cast<const BoolKey&>(b).m_bValue;
}

// --- Fills
void FillFloatTCBRow(AnimKey* k, uint32_t n, uint8_t) { FillFloatTCB(Keys<FloatTCBKey>(k), n); }
// These adapters drop the size argument, since the typed fills already know their stride.
// FillRotHemisphere passes it on because its target works on untyped keys.
void FillPosBezRow(AnimKey* k, uint32_t n, uint8_t) { FillPosBezier(Keys<PosBezKey>(k), n); }
void FillPosTCBRow(AnimKey* k, uint32_t n, uint8_t) { FillPosTCB(Keys<PosTCBKey>(k), n); }
void FillRotHemisphere(AnimKey* k, uint32_t n, uint8_t size) { FixQuaternionHemisphere(k, n, size); }
void FillRotBezRow(AnimKey* k, uint32_t n, uint8_t) { FillRotBezier(Keys<RotBezKey>(k), n); }
void FillRotTCBRow(AnimKey* k, uint32_t n, uint8_t) { FillRotTCB(Keys<RotTCBKey>(k), n); }
// Only the first key is used, and each axis goes through the fill of its own float type. Linear,
// Bezier and step axes reach FillNothing; a TCB axis gets its tangents.
void FillEulerRow(AnimKey* k, uint32_t n, uint8_t)
{
    if (n == 0)
        return;
    EulerRotKey& key = Keys<EulerRotKey>(k)[0];
    for (int axis = 0; axis < 3; ++axis) {
        if (key.m_uiNumKeys[axis] != 0)
            AnimKeyRegistry::FillDerivedValues[AnimKeyKind(KEY_FLOAT, key.m_eType[axis])](
                key.m_apkKeys[axis], key.m_uiNumKeys[axis], key.m_ucSize[axis]);
    }
}

// --- Position curves
void ZeroDerivative(float, const AnimKey*, const AnimKey*, NiPoint3& out) { out = NiPoint3(); }
// The slope is constant along the segment and measured per unit of ratio: moving from 1 to 4 over
// two seconds gives 3, not 1.5.
void LinearFirst(float, const AnimKey* a, const AnimKey* b, NiPoint3& out)
{
    static_cast<const PosKey*>(b)->m_Pos.Subtract(out, static_cast<const PosKey*>(a)->m_Pos);
}
void StepFirst(float, const AnimKey* a, const AnimKey* b, NiPoint3& out)
{
    static_cast<const PosKey*>(a)->m_Pos.Subtract(out, static_cast<const PosKey*>(b)->m_Pos);
}
float NoCurvature(const AnimKey*, uint32_t) { return 0.0f; }
// Matches PosBezValue, using the same start tangent and coefficients, so the position and its
// derivative always describe the same curve once the array is filled.
void BezFirst(float r, const AnimKey* a, const AnimKey*, NiPoint3& out)
{
    const auto* k = static_cast<const PosBezKey*>(a);
    out = CubicFirst(r, k->m_OutTan, k->m_A, k->m_B);
}
void BezSecond(float r, const AnimKey* a, const AnimKey*, NiPoint3& out)
{
    const auto* k = static_cast<const PosBezKey*>(a);
    out = CubicSecond(r, k->m_A, k->m_B);
}
// The TCB twin of BezFirst; the start tangent is m_DD, as in PosTCBValue.
void TCBFirst(float r, const AnimKey* a, const AnimKey*, NiPoint3& out)
{
    const auto* k = static_cast<const PosTCBKey*>(a);
    out = CubicFirst(r, k->m_DD, k->m_A, k->m_B);
}
void TCBSecond(float r, const AnimKey* a, const AnimKey*, NiPoint3& out)
{
    const auto* k = static_cast<const PosTCBKey*>(a);
    out = CubicSecond(r, k->m_A, k->m_B);
}
// The curvature signature has no room for a kind, so each wrapper supplies its own to the shared
// search.
float BezCurvature(const AnimKey* k, uint32_t n) { return PosMaxCurvature(k, n, AnimKeyKind(KEY_POS, BEZKEY)); }
float TCBCurvature(const AnimKey* k, uint32_t n) { return PosMaxCurvature(k, n, AnimKeyKind(KEY_POS, TCBKEY)); }

// --- Insertion
// Copies the old keys around a gap at the insertion index and gives the new
// key its time and the track's value there; false at an existing time.
template <class K, class Value>
bool InsertPlace(float time, AnimKey*& keys, uint32_t& count, uint32_t content, uint32_t type, uint32_t& index,
                 Value evaluate)
{
    K* old = Keys<K>(keys);
    uint32_t i = 0;
    // Finds the first key not earlier than the new time. With times 0, 1, 3 and a new time of 2, i
    // stops at 2: two keys are copied in front and the last one moves to slot 3. An empty track
    // gives 0, and a time past the end gives the old count.
    while (i < count && old[i].m_fTime < time)
        ++i;
    // Returning here leaves the array, the count and the index as they were, so no duplicate time
    // enters the track.
    if (i < count && old[i].m_fTime == time)
        return false;
    const uint32_t kind = AnimKeyKind(content, type);
    AnimKey* fresh = AnimKeyRegistry::CreateKeys[kind](count + 1);
    K* k = Keys<K>(fresh);
    // Both copies are skipped when they would be empty, which also keeps a null old array,
    // possible for an empty track, out of memcpy.
    if (i > 0)
        std::memcpy(k, old, sizeof(K) * i);
    if (i < count)
        std::memcpy(k + i + 1, old + i, sizeof(K) * (count - i));
    k[i].m_fTime = time;
    // Has to run while the old array and old count are still in place: the value is sampled from
    // the track as it was before insertion, and the next steps free that array and raise the
    // count.
    evaluate(k[i], keys, count);
    index = i;
    AnimKeyRegistry::DeleteKeys[kind](keys);  // plain delete: the moved keys keep what they own
    keys = fresh;
    ++count;
    return true;
}

// The value comes from the old curve first; tangents are settled afterwards on the new array. The
// caller's pointer has then been replaced, so any other pointer into the old array is dead.
template <class K, uint32_t TYPE>
bool InsertFloat(float time, AnimKey*& keys, uint32_t& count)
{
    uint32_t i = 0;
    const uint32_t oldCount = count;
    const bool done = InsertPlace<K>(time, keys, count, KEY_FLOAT, TYPE, i, [&](K& key, AnimKey* old, uint32_t n) {
        key.m_fValue = FloatKeysClampedValue(time, old, TYPE, n, sizeof(K));
    });
    if (!done)
        return false;
    K* k = Keys<K>(keys);
    if constexpr (TYPE == BEZKEY) {
        // A key added at either end, or to an empty track, keeps these flat tangents because there
        // is no segment to split. The test below uses the old count, so k[i + 1] exists whenever
        // it is read.
        k[i].m_fInTan = 0.0f;
        k[i].m_fOutTan = 0.0f;
        if (i > 0 && i < oldCount)
            SplitHermiteSegment(k[i - 1].m_fValue, k[i - 1].m_fTime, k[i - 1].m_fOutTan, k[i + 1].m_fValue,
                                k[i + 1].m_fTime, k[i + 1].m_fInTan, time, k[i].m_fInTan, k[i].m_fOutTan);
    } else if constexpr (TYPE == TCBKEY) {
        // Neutral shape parameters for the new key. The whole track is then refilled, because the
        // tangents of its neighbours depend on the keys and intervals beside them.
        k[i].m_fTension = k[i].m_fContinuity = k[i].m_fBias = 0.0f;
        FillFloatTCB(k, count);
    }
    return true;
}

// Works as InsertFloat does, but positions also carry cubic coefficients, so both the Bezier and
// the TCB form finish with a fill.
template <class K, uint32_t TYPE>
bool InsertPos(float time, AnimKey*& keys, uint32_t& count)
{
    uint32_t i = 0;
    const uint32_t oldCount = count;
    const bool done = InsertPlace<K>(time, keys, count, KEY_POS, TYPE, i, [&](K& key, AnimKey* old, uint32_t n) {
        PosKeysClampedValue(key.m_Pos, time, old, TYPE, n, sizeof(K));
    });
    if (!done)
        return false;
    K* k = Keys<K>(keys);
    if constexpr (TYPE == BEZKEY) {
        k[i].m_InTan = NiPoint3();
        k[i].m_OutTan = NiPoint3();
        if (i > 0 && i < oldCount) {
            // Pointers rather than copies, because the split takes the neighbours' facing tangents
            // by reference and may change them. Tangents are measured per unit of ratio, so they
            // depend on the segment's length: a straight run from 0 to 10 has tangents of 10, and
            // each half of it needs 5.
            float* before[3] = {&k[i - 1].m_OutTan.x, &k[i - 1].m_OutTan.y, &k[i - 1].m_OutTan.z};
            float* after[3] = {&k[i + 1].m_InTan.x, &k[i + 1].m_InTan.y, &k[i + 1].m_InTan.z};
            const float y0[3] = {k[i - 1].m_Pos.x, k[i - 1].m_Pos.y, k[i - 1].m_Pos.z};
            const float y1[3] = {k[i + 1].m_Pos.x, k[i + 1].m_Pos.y, k[i + 1].m_Pos.z};
            float in[3], out[3];
            for (int c = 0; c < 3; ++c)
                SplitHermiteSegment(y0[c], k[i - 1].m_fTime, *before[c], y1[c], k[i + 1].m_fTime, *after[c], time,
                                    in[c], out[c]);
            k[i].m_InTan = NiPoint3(in[0], in[1], in[2]);
            k[i].m_OutTan = NiPoint3(out[0], out[1], out[2]);
        }
        // Must follow the tangent changes. The new key has no coefficients yet, and those of the
        // key before it still describe the longer, unsplit segment.
        FillPosBezier(k, count);
    } else if constexpr (TYPE == TCBKEY) {
        k[i].m_fTension = k[i].m_fContinuity = k[i].m_fBias = 0.0f;
        FillPosTCB(k, count);
    }
    return true;
}

template <class K, uint32_t TYPE>
bool InsertRot(float time, AnimKey*& keys, uint32_t& count)
{
    uint32_t i = 0;
    const bool done = InsertPlace<K>(time, keys, count, KEY_ROT, TYPE, i, [&](K& key, AnimKey* old, uint32_t n) {
        RotKeysClampedValue(key.m_Quat, time, old, TYPE, n, sizeof(K));
    });
    if (!done)
        return false;
    if constexpr (TYPE == TCBKEY) {
        K* k = Keys<K>(keys);
        k[i].m_fTension = k[i].m_fContinuity = k[i].m_fBias = 0.0f;
    }
    // Runs for every rotation type, not just TCB, because each has derived or adjusted quaternions
    // that depend on neighbouring keys. The table picks the right fill for TYPE.
    AnimKeyRegistry::FillDerivedValues[AnimKeyKind(KEY_ROT, TYPE)](keys, count, sizeof(K));
    return true;
}

// Inserts into the tracks inside the single key instead of adding a second EulerRotKey; the outer
// count stays at one. An axis without keys is left empty, and the result is true if at least one
// axis took the new time.
bool InsertEuler(float time, AnimKey*& keys, uint32_t& count)
{
    if (count == 0) {
        keys = CreateOf<EulerRotKey>(1);
        count = 1;
    }
    EulerRotKey& key = Keys<EulerRotKey>(keys)[0];
    bool any = false;
    for (int axis = 0; axis < 3; ++axis) {
        if (key.m_uiNumKeys[axis] == 0)
            continue;
        // The insert functions take an AnimKey pointer by reference, which a FloatKey member
        // cannot bind to, hence the local. It must be stored back, since a successful insert has
        // freed the old array; after a refusal it is unchanged.
        AnimKey* axisKeys = key.m_apkKeys[axis];
        if (AnimKeyRegistry::InsertKey[AnimKeyKind(KEY_FLOAT, key.m_eType[axis])](time, axisKeys,
                                                                                  key.m_uiNumKeys[axis]))
            any = true;
        key.m_apkKeys[axis] = static_cast<FloatKey*>(axisKeys);
        // Positions in the track may have shifted, so the remembered index is dropped.
        key.m_uiLastIdx[axis] = 0;
    }
    return any;
}

template <class K, uint32_t TYPE>
bool InsertColor(float time, AnimKey*& keys, uint32_t& count)
{
    uint32_t i = 0;
    // Linear and step colours have no derived fields, so placing the key and sampling its value is
    // all there is to do. InsertBool ends the same way.
    return InsertPlace<K>(time, keys, count, KEY_COLOR, TYPE, i, [&](K& key, AnimKey* old, uint32_t n) {
        ColorKeysClampedValue(key.m_Color, time, old, TYPE, n, sizeof(K));
    });
}

bool InsertBool(float time, AnimKey*& keys, uint32_t& count)
{
    uint32_t i = 0;
    return InsertPlace<BoolKey>(time, keys, count, KEY_BOOL, STEPKEY, i, [&](BoolKey& key, AnimKey* old, uint32_t n) {
        key.m_bValue = BoolKeysClampedValue(time, old, STEPKEY, n, sizeof(BoolKey)) ? 1 : 0;
    });
}

// --- Rows
struct Row {
    // Keys must fit in 255 bytes. The rows use braces with sizeof, so a larger key type is refused
    // by the compiler instead of being cut down.
    uint8_t size;
    AnimKeyRegistry::LoadFn load;
    AnimKeyRegistry::SaveFn save;
    AnimKeyRegistry::CopyFn copy;
    AnimKeyRegistry::CreateFn create;
    AnimKeyRegistry::DeleteFn remove;
    AnimKeyRegistry::InterpolateFn interpolate;
    AnimKeyRegistry::EqualFn equal;
    AnimKeyRegistry::FillFn fill;
    AnimKeyRegistry::InsertFn insert;
    // The last three default to null, which lets every row outside KEY_POS leave them out.
    AnimKeyRegistry::CurvatureFn curvature = nullptr;
    AnimKeyRegistry::DerivativeFn first = nullptr;
    AnimKeyRegistry::DerivativeFn second = nullptr;
};

// The flag belongs to the calling registrar, so a repeated call changes nothing. Returns 1 when
// the row was written and 0 when it was already there.
int Fill(bool& done, uint32_t content, uint32_t type, const Row& row)
{
    if (done)
        return 0;
    done = true;
    const uint32_t k = AnimKeyKind(content, type);
    AnimKeyRegistry::KeySize[k] = row.size;
    AnimKeyRegistry::LoadKeys[k] = row.load;
    AnimKeyRegistry::SaveKeys[k] = row.save;
    AnimKeyRegistry::CopyKey[k] = row.copy;
    AnimKeyRegistry::CreateKeys[k] = row.create;
    AnimKeyRegistry::DeleteKeys[k] = row.remove;
    AnimKeyRegistry::Interpolate[k] = row.interpolate;
    AnimKeyRegistry::KeysEqual[k] = row.equal;
    AnimKeyRegistry::FillDerivedValues[k] = row.fill;
    AnimKeyRegistry::InsertKey[k] = row.insert;
    AnimKeyRegistry::MaxCurvature[k] = row.curvature;
    AnimKeyRegistry::FirstDerivative[k] = row.first;
    AnimKeyRegistry::SecondDerivative[k] = row.second;
    return 1;
}

// Builds a row for a content that only needs a default value and a comparison. Its insert entry is
// null, and the curve entries keep their null defaults.
template <uint8_t SIZE, AnimKeyRegistry::InterpolateFn VALUE, AnimKeyRegistry::EqualFn EQUAL>
Row PlainRow()
{
    return Row{SIZE, LoadNothing, SaveNothing, CopyNothing, CreateNothing, DeleteNothing, VALUE, EQUAL,
               FillNothing, nullptr};
}

}  // namespace

// The row is taken as variadic arguments because the preprocessor splits on commas inside braces;
// __VA_ARGS__ puts the Row back together. The static flag sits in each generated method, giving
// every registrar its own.
#define VLTR_REGISTRAR(name, content, type, ...) \
    int AnimKeyRegistry::name()                  \
    {                                            \
        static bool done = false;                \
        return Fill(done, content, type, __VA_ARGS__); \
    }

// Step and linear rows of the same content share key type, stream form and storage, and differ in
// their blend and insertion; for positions the first derivative differs too. A new kind needs a
// registrar here and a call in RegisterAll.
VLTR_REGISTRAR(RegisterFloatPlain, KEY_FLOAT, NOINTERP, PlainRow<sizeof(FloatKey), FloatPlainValue, FloatEqual>())
VLTR_REGISTRAR(RegisterFloatLinear, KEY_FLOAT, LINKEY,
               Row{sizeof(FloatKey), LoadFloat, SaveFloat, CopyOf<FloatKey>, CreateOf<FloatKey>, DeletePlainArray,
                   FloatLinearValue, FloatEqual, FillNothing, InsertFloat<FloatKey, LINKEY>})
VLTR_REGISTRAR(RegisterFloatBezier, KEY_FLOAT, BEZKEY,
               Row{sizeof(FloatBezKey), LoadFloatBez, SaveFloatBez, CopyOf<FloatBezKey>, CreateOf<FloatBezKey>,
                   DeletePlainArray, FloatBezValue, FloatBezEqual, FillNothing, InsertFloat<FloatBezKey, BEZKEY>})
VLTR_REGISTRAR(RegisterFloatTCB, KEY_FLOAT, TCBKEY,
               Row{sizeof(FloatTCBKey), LoadFloatTCB, SaveFloatTCB, CopyOf<FloatTCBKey>, CreateOf<FloatTCBKey>,
                   DeletePlainArray, FloatTCBValue, FloatTCBEqual, FillFloatTCBRow, InsertFloat<FloatTCBKey, TCBKEY>})
VLTR_REGISTRAR(RegisterFloatStep, KEY_FLOAT, STEPKEY,
               Row{sizeof(FloatKey), LoadFloat, SaveFloat, CopyOf<FloatKey>, CreateOf<FloatKey>, DeletePlainArray,
                   StepValue<FloatKey, float, &FloatKey::m_fValue>, FloatEqual, FillNothing,
                   InsertFloat<FloatKey, STEPKEY>})
VLTR_REGISTRAR(RegisterPosPlain, KEY_POS, NOINTERP,
               Row{sizeof(PosKey), LoadNothing, SaveNothing, CopyNothing, CreateNothing, DeleteNothing, PosPlainValue,
                   PosEqual, FillNothing, nullptr, NoCurvature, ZeroDerivative, ZeroDerivative})
VLTR_REGISTRAR(RegisterPosLinear, KEY_POS, LINKEY,
               Row{sizeof(PosKey), LoadPos, SavePos, CopyOf<PosKey>, CreateOf<PosKey>, DeletePlainArray,
                   PosLinearValue, PosEqual, FillNothing, InsertPos<PosKey, LINKEY>, NoCurvature, LinearFirst,
                   ZeroDerivative})
VLTR_REGISTRAR(RegisterPosBezier, KEY_POS, BEZKEY,
               Row{sizeof(PosBezKey), LoadPosBez, SavePosBez, CopyOf<PosBezKey>, CreateOf<PosBezKey>,
                   DeletePlainArray, PosBezValue, PosBezEqual, FillPosBezRow, InsertPos<PosBezKey, BEZKEY>,
                   BezCurvature, BezFirst, BezSecond})
VLTR_REGISTRAR(RegisterPosTCB, KEY_POS, TCBKEY,
               Row{sizeof(PosTCBKey), LoadPosTCB, SavePosTCB, CopyOf<PosTCBKey>, CreateOf<PosTCBKey>,
                   DeletePlainArray, PosTCBValue, PosTCBEqual, FillPosTCBRow, InsertPos<PosTCBKey, TCBKEY>,
                   TCBCurvature, TCBFirst, TCBSecond})
VLTR_REGISTRAR(RegisterPosStep, KEY_POS, STEPKEY,
               Row{sizeof(PosKey), LoadPos, SavePos, CopyOf<PosKey>, CreateOf<PosKey>, DeletePlainArray,
                   StepValue<PosKey, NiPoint3, &PosKey::m_Pos>, PosEqual, FillNothing, InsertPos<PosKey, STEPKEY>,
                   NoCurvature, StepFirst, ZeroDerivative})
VLTR_REGISTRAR(RegisterRotPlain, KEY_ROT, NOINTERP,
               Row{sizeof(RotKey), LoadNothing, SaveNothing, CopyNothing, CreateNothing, DeleteNothing, RotPlainValue,
                   RotEqual, FillRotHemisphere, nullptr})
VLTR_REGISTRAR(RegisterRotLinear, KEY_ROT, LINKEY,
               Row{sizeof(RotKey), LoadRot<RotKey>, SaveRot<RotKey>, CopyOf<RotKey>, CreateOf<RotKey>,
                   DeletePlainArray, RotLinearValue, RotEqual, FillRotHemisphere, InsertRot<RotKey, LINKEY>})
VLTR_REGISTRAR(RegisterRotBezier, KEY_ROT, BEZKEY,
               Row{sizeof(RotBezKey), LoadRot<RotBezKey>, SaveRot<RotBezKey>, CopyOf<RotBezKey>, CreateOf<RotBezKey>,
                   DeletePlainArray, RotBezValue, RotBezEqual, FillRotBezRow, InsertRot<RotBezKey, BEZKEY>})
VLTR_REGISTRAR(RegisterRotTCB, KEY_ROT, TCBKEY,
               Row{sizeof(RotTCBKey), LoadRotTCB, SaveRotTCB, CopyOf<RotTCBKey>, CreateOf<RotTCBKey>,
                   DeletePlainArray, RotTCBValue, RotTCBEqual, FillRotTCBRow, InsertRot<RotTCBKey, TCBKEY>})
VLTR_REGISTRAR(RegisterRotEuler, KEY_ROT, EULERKEY,
               Row{sizeof(EulerRotKey), LoadEuler, SaveEuler, CopyEuler, CreateOf<EulerRotKey>, DeleteEuler,
                   EulerValue, EulerEqual, FillEulerRow, InsertEuler})
VLTR_REGISTRAR(RegisterRotStep, KEY_ROT, STEPKEY,
               Row{sizeof(RotKey), LoadRot<RotKey>, SaveRot<RotKey>, CopyOf<RotKey>, CreateOf<RotKey>,
                   DeletePlainArray, StepValue<RotKey, NiQuaternion, &RotKey::m_Quat>, RotEqual, FillRotHemisphere,
                   InsertRot<RotKey, STEPKEY>})
VLTR_REGISTRAR(RegisterColorPlain, KEY_COLOR, NOINTERP, PlainRow<sizeof(ColorKey), ColorPlainValue, ColorEqual>())
VLTR_REGISTRAR(RegisterColorLinear, KEY_COLOR, LINKEY,
               Row{sizeof(ColorKey), LoadColor, SaveColor, CopyOf<ColorKey>, CreateOf<ColorKey>, DeletePlainArray,
                   ColorLinearValue, ColorEqual, FillNothing, InsertColor<ColorKey, LINKEY>})
VLTR_REGISTRAR(RegisterColorStep, KEY_COLOR, STEPKEY,
               Row{sizeof(ColorKey), LoadColor, SaveColor, CopyOf<ColorKey>, CreateOf<ColorKey>, DeletePlainArray,
                   StepValue<ColorKey, NiColorA, &ColorKey::m_Color>, ColorEqual, FillNothing,
                   InsertColor<ColorKey, STEPKEY>})
VLTR_REGISTRAR(RegisterBoolPlain, KEY_BOOL, NOINTERP, PlainRow<sizeof(BoolKey), BoolPlainValue, BoolEqual>())
VLTR_REGISTRAR(RegisterBoolStep, KEY_BOOL, STEPKEY,
               Row{sizeof(BoolKey), LoadBool, SaveBool, CopyOf<BoolKey>, CreateOf<BoolKey>, DeletePlainArray,
                   BoolStepValue, BoolEqual, FillNothing, InsertBool})

bool AnimKeyRegistry::RegisterAll()
{
    // The order is free, since each registrar writes its own entries and reads none. A pairing
    // without a registrar, such as KEY_BOOL with LINKEY, keeps null functions.
    RegisterFloatPlain();
    RegisterFloatLinear();
    RegisterFloatBezier();
    RegisterFloatTCB();
    RegisterFloatStep();
    RegisterPosPlain();
    RegisterPosLinear();
    RegisterPosBezier();
    RegisterPosTCB();
    RegisterPosStep();
    RegisterRotPlain();
    RegisterRotLinear();
    RegisterRotBezier();
    RegisterRotTCB();
    RegisterRotEuler();
    RegisterRotStep();
    RegisterColorPlain();
    RegisterColorLinear();
    RegisterColorStep();
    RegisterBoolPlain();
    RegisterBoolStep();
    return true;
}

namespace {
// Forces registration before main. The tables have no initialisers of their own, so they are
// zeroed before any such code runs and are not reset afterwards. Static initialisers in other
// source files may run earlier than this one; they can call RegisterAll themselves, since
// repeating it is harmless.
const bool s_bKeysRegistered = AnimKeyRegistry::RegisterAll();
}
