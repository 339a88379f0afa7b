// Small builders for key arrays in tests.
#pragma once

#include <initializer_list>

#include "AnimKeys.h"

// Holds one key array made by AnimKeyRegistry and released by AnimKeyArray; K must be the key
// class that content and type create, since indexing casts to it. Tests set the keys first, then
// call Fill for the derived values.
template <class K>
struct TestTrack {
    uint32_t content;
    uint32_t type;
    AnimKey* keys = nullptr;
    uint32_t count = 0;

    TestTrack(uint32_t c, uint32_t t, uint32_t n) : content(c), type(t), count(n)
    {
        keys = AnimKeyRegistry::CreateKeys[AnimKeyKind(c, t)](n);
    }
    ~TestTrack() { AnimKeyArray::Release(content, type, keys, count); }
    // A copy would release the same array a second time.
    TestTrack(const TestTrack&) = delete;
    TestTrack& operator=(const TestTrack&) = delete;

    K& operator[](uint32_t i) { return static_cast<K*>(keys)[i]; }
    uint8_t Size() const { return AnimKeyRegistry::KeySize[AnimKeyKind(content, type)]; }
    void Fill() { AnimKeyRegistry::FillDerivedValues[AnimKeyKind(content, type)](keys, count, Size()); }
};

inline NiQuaternion AboutZ(float degrees)
{
    NiQuaternion q;
    q.FromAngleAxis(degrees * 3.14159265f / 180.0f, NiPoint3(0, 0, 1));
    return q;
}
