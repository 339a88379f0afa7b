// Small saved containers: integer and text keyed maps and an integer set.
// Each writes a count followed by its entries in ascending key order; other
// saved classes embed them as members and call Serialize directly.
#pragma once

#include <cstdint>
#include <map>
#include <set>

#include "ZQSerialize.h"
#include "ZQString.h"

// Integer keys to texts.
class IntStrMap : public ZQSerializeBase {
    ZQ_DECLARE_SERIAL(IntStrMap)

public:
    using Container = std::map<int32_t, ZqString>;

    virtual void Clear() { m_map.clear(); }

    Container m_map;
};

// Texts to integers, in byte-wise order of the keys (the empty text first).
class StrIntMap : public ZQSerializeBase {
    ZQ_DECLARE_SERIAL(StrIntMap)

public:
    using Container = std::map<ZqString, int32_t>;

    virtual void Clear() { m_map.clear(); }

    Container m_map;
};

// Integers to integers.
class IntIntMap : public ZQSerializeBase {
    ZQ_DECLARE_SERIAL(IntIntMap)

public:
    using Container = std::map<int32_t, int32_t>;

    virtual void Clear() { m_map.clear(); }

    Container m_map;
};

// A set of integers.
class IntSet : public ZQSerializeBase {
    ZQ_DECLARE_SERIAL(IntSet)

public:
    using Container = std::set<int32_t>;

    Container m_set;
};
