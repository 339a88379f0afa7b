// Operations on whole tracks: cutting to a range, keys at the range ends,
// release, and loading with the checks a file's counts need.
#include "AnimKeys.h"

#include "NiStream.h"

namespace {

// Bytes one key of each kind takes in a file (0: no stream form).
uint32_t FileKeyBytes(uint32_t content, uint32_t type)
{
    // Sizes in the file, not in memory: Load holds them against the bytes left, while KeySize
    // gives the stride between loaded keys.
    static const uint8_t bytes[ANIM_KEY_KINDS] = {
        0, 8,  16, 20, 0,  8,   // float
        0, 16, 40, 28, 0,  16,  // position
        0, 20, 20, 32, 12, 20,  // rotation (Euler: its three axis counts)
        0, 20, 0,  0,  0,  20,  // colour
        0, 0,  0,  0,  0,  0,   // text
        0, 0,  0,  0,  0,  5,   // bool
    };
    return bytes[AnimKeyKind(content, type)];
}

// Makes the single key of an Euler track through the registry. The caller's base pointer owns it,
// and the returned pointer is the same key with its own type.
EulerRotKey* NewEulerKey(AnimKey*& keys)
{
    keys = AnimKeyRegistry::CreateKeys[AnimKeyKind(KEY_ROT, EULERKEY)](1);
    return static_cast<EulerRotKey*>(keys);
}

}  // namespace

// Copies the keys from begin to end, both included, and shifts their times so that begin becomes
// 0. Keys at 0, 1, 2 and 3 cut to 1..2 give two keys at 0 and 1. No key is made up at the range
// ends; the caller owns the new array.
void AnimKeyArray::CopyRange(uint32_t content, uint32_t type, const AnimKey* keys, uint32_t count, float begin,
                             float end, AnimKey*& outKeys, uint32_t& outCount)
{
    // Cleared first, so each early return below leaves an empty track.
    outKeys = nullptr;
    outCount = 0;
    if (type == EULERKEY) {
        if (count == 0)
            return;
        const auto& source = *static_cast<const EulerRotKey*>(keys);
        EulerRotKey* key = NewEulerKey(outKeys);
        outCount = 1;
        for (int axis = 0; axis < 3; ++axis) {
            AnimKey* cut = nullptr;
            uint32_t cutCount = 0;
            // Each axis is a float track with its own type and count, so it is cut by itself and
            // may come out empty.
            CopyRange(KEY_FLOAT, source.m_eType[axis], source.m_apkKeys[axis], source.m_uiNumKeys[axis], begin, end,
                      cut, cutCount);
            key->m_apkKeys[axis] = static_cast<FloatKey*>(cut);
            key->m_uiNumKeys[axis] = cutCount;
            key->m_eType[axis] = source.m_eType[axis];
            key->m_ucSize[axis] = AnimKeyRegistry::KeySize[AnimKeyKind(KEY_FLOAT, source.m_eType[axis])];
            // The source's cached index may lie past the end of the shorter track.
            key->m_uiLastIdx[axis] = 0;
        }
        return;
    }
    const uint32_t kind = AnimKeyKind(content, type);
    const uint8_t size = AnimKeyRegistry::KeySize[kind];
    if (!keys || size == 0 || !AnimKeyRegistry::CreateKeys[kind])
        return;
    uint32_t first = 0;
    // Both scans stop at the first key that fails the test, so they rely on the keys being in time
    // order.
    while (first < count && KeyAt(keys, first, size)->m_fTime < begin)
        ++first;
    uint32_t stop = first;
    while (stop < count && KeyAt(keys, stop, size)->m_fTime <= end)
        ++stop;
    if (stop == first)
        return;
    outCount = stop - first;
    outKeys = AnimKeyRegistry::CreateKeys[kind](outCount);
    for (uint32_t i = 0; i < outCount; ++i) {
        AnimKey* key = KeyAt(outKeys, i, size);
        // The copy brings the source's time along, so the shift must come after it.
        AnimKeyRegistry::CopyKey[kind](key, KeyAt(keys, first + i, size));
        key->m_fTime -= begin;
    }
}

void AnimKeyArray::AddRangeEndKeys(uint32_t content, uint32_t type, AnimKey*& keys, uint32_t& count, float begin,
                                   float end)
{
    if (type == EULERKEY) {
        if (count == 0)
            return;
        auto& key = *static_cast<EulerRotKey*>(keys);
        for (int axis = 0; axis < 3; ++axis) {
            // An axis without keys stays empty instead of gaining two end keys.
            if (key.m_uiNumKeys[axis] == 0)
                continue;
            // The insert takes a reference to a base pointer and may change it, so a local stands
            // in and is written back below.
            AnimKey* axisKeys = key.m_apkKeys[axis];
            AddRangeEndKeys(KEY_FLOAT, key.m_eType[axis], axisKeys, key.m_uiNumKeys[axis], begin, end);
            key.m_apkKeys[axis] = static_cast<FloatKey*>(axisKeys);
            key.m_uiLastIdx[axis] = 0;
            key.m_ucSize[axis] = AnimKeyRegistry::KeySize[AnimKeyKind(KEY_FLOAT, key.m_eType[axis])];
        }
        return;
    }
    const uint32_t kind = AnimKeyKind(content, type);
    const AnimKeyRegistry::InsertFn insert = AnimKeyRegistry::InsertKey[kind];
    if (!insert)
        return;
    // A lone key exactly at begin is left as a one-key track.
    if (count == 1 && keys->m_fTime == begin)
        return;
    insert(begin, keys, count);
    insert(end, keys, count);
}

void AnimKeyArray::Release(uint32_t content, uint32_t type, AnimKey*& keys, uint32_t& count)
{
    // HasRow is asked first, so the table is indexed only for a content and type it covers.
    if (AnimKeyRegistry::HasRow(content, type) && AnimKeyRegistry::DeleteKeys[AnimKeyKind(content, type)])
        AnimKeyRegistry::DeleteKeys[AnimKeyKind(content, type)](keys);
    else
        FreeKeyArray(keys);
    keys = nullptr;
    count = 0;
}

// The count comes in as the file gave it and goes out as 0 whenever null is returned. An empty
// track also returns null, so only the stream's state tells a failure from it.
AnimKey* AnimKeyArray::Load(NiStream& stream, uint32_t content, uint32_t type, uint32_t& count)
{
    if (!AnimKeyRegistry::HasRow(content, type)) {
        stream.Fail("key kind without a row");
        count = 0;
        return nullptr;
    }
    if (count == 0 || type == NOINTERP) {
        count = 0;
        return nullptr;
    }
    const uint32_t kind = AnimKeyKind(content, type);
    if (type == EULERKEY) {
        // A rotation track of this type holds exactly one key.
        const int64_t left = stream.GetBytesLeft();
        // A negative number of bytes left skips the size test.
        if (count != 1 || (left >= 0 && left < FileKeyBytes(content, type))) {
            stream.Fail("bad Euler track");
            count = 0;
            return nullptr;
        }
    } else {
        const int64_t left = stream.GetBytesLeft();
        // Multiplied in 64 bits: 0x20000000 keys of 8 bytes would wrap to 0 in 32 bits and pass.
        if (left >= 0 && static_cast<uint64_t>(count) * FileKeyBytes(content, type) > static_cast<uint64_t>(left)) {
            stream.Fail("key count past the end of the file");
            count = 0;
            return nullptr;
        }
    }
    AnimKey* keys = AnimKeyRegistry::LoadKeys[kind](stream, count);
    const uint8_t size = AnimKeyRegistry::KeySize[kind];
    // The scans over a track need ordered times, so a track out of order is refused here.
    if (stream.HasFailed() || (type != EULERKEY && !KeyTimesIncrease(keys, count, size))) {
        if (!stream.HasFailed())
            stream.Fail("key times do not increase");
        // The keys exist even when reading failed, so they are released before returning null.
        AnimKeyRegistry::DeleteKeys[kind](keys);
        count = 0;
        return nullptr;
    }
    return keys;
}
