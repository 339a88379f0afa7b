// The archive's object maps: object -> id while storing (a hash table keyed
// by address) and id -> object while loading (a table indexed by id, since
// a file's ids run densely from 0).
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <unordered_map>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

class ZQSerializeBase;

// Memory for the store map's table: 2 MB pages where the system offers
// them once it is large, since lookups land at random places and on small
// pages nearly each one would also miss the address cache.
void* ZQAllocateTable(size_t bytes);
void ZQFreeTable(void* table);

class ZQStoreMap {
public:
    ZQStoreMap() = default;
    ZQStoreMap(const ZQStoreMap&) = delete;
    ZQStoreMap& operator=(const ZQStoreMap&) = delete;
    ~ZQStoreMap() { Clear(); }

    // The id entered for `object`; -1 when it has none.
    int32_t Find(const ZQSerializeBase* object) const
    {
        if (!object || m_count == 0)
            return -1;
        uint32_t key;
        if (!Encode(object, &key))
            return FindFar(object);
        for (size_t b = BucketOf(object);; b = (b + 1) & m_mask) {
            const Bucket& bucket = m_buckets[b];
            if (const unsigned match = Matches(bucket, key))
                return bucket.ids[std::countr_zero(match)];
            if (HasRoom(bucket))
                return -1;
        }
    }
    // Asks the cache for the bucket `object` would take: a writer of a long
    // list calls it some items ahead, so the lookup no longer waits on memory.
    // The prefetch hints are always inlined: the compiler counts a function
    // that only prefetches as one without effects and drops calls to it.
    [[gnu::always_inline]] void Prefetch(const ZQSerializeBase* object) const
    {
        if (m_buckets)
            __builtin_prefetch(&m_buckets[BucketOf(object)]);
    }
    // The same for a word that may hold an object's address: only one that
    // could be entered in the table is followed.
    [[gnu::always_inline]] void PrefetchIfEntered(uintptr_t word) const
    {
        const uintptr_t d = word - m_base;
        if (m_buckets && d < kWindow && (d & 7) == 0)
            __builtin_prefetch(&m_buckets[BucketOf(reinterpret_cast<const ZQSerializeBase*>(word))]);
    }
    // Enters or replaces the id of `object` (never null).
    void Set(const ZQSerializeBase* object, int32_t id);
    // The id `object` (never null) already has; else enters `id` for it and
    // answers -1. One look at one cache line in nearly every case.
    int32_t FindOrAdd(const ZQSerializeBase* object, int32_t id)
    {
        uint32_t key;
        if (!Encode(object, &key))
            return FindOrAddFar(object, id);
        if (m_near >= m_limit)
            Grow();
        for (size_t b = BucketOf(object);; b = (b + 1) & m_mask) {
            Bucket& bucket = m_buckets[b];
            if (const unsigned match = Matches(bucket, key))
                return bucket.ids[std::countr_zero(match)];
            if (HasRoom(bucket)) {
                Put(bucket, key, id);
                return -1;
            }
        }
    }
    void Clear();
    size_t Size() const { return m_count; }
    // Every (object, id) pair, in no particular order.
    std::vector<std::pair<const ZQSerializeBase*, int32_t>> Entries() const;

private:
    static constexpr int kWays = 8;
    // Objects are entered as 32-bit keys: their distance in 8-byte steps
    // from a base address chosen at the first, plus 1 (0 marks a free slot).
    // That reaches 32 GB around the first object, where a program's heap
    // lies; any other address (or one not on an 8-byte boundary) goes to a
    // small table of its own.
    static constexpr uintptr_t kWindow = (uintptr_t(UINT32_MAX) - 1) << 3;
    // One cache line: eight keys and their ids. A bucket fills from its
    // first slot and nothing is ever removed, so a bucket with room ends a
    // search.
    struct alignas(64) Bucket {
        uint32_t keys[kWays];
        int32_t ids[kWays];
    };
    static_assert(sizeof(Bucket) == 64);

    bool Encode(const ZQSerializeBase* object, uint32_t* key) const
    {
        const uintptr_t d = reinterpret_cast<uintptr_t>(object) - m_base;
        *key = static_cast<uint32_t>(d >> 3) + 1;
        return m_hasBase && d < kWindow && (d & 7) == 0;
    }
    const ZQSerializeBase* Decode(uint32_t key) const
    {
        return reinterpret_cast<const ZQSerializeBase*>(m_base + (uintptr_t(key - 1) << 3));
    }
    // Bit i set where slot i holds `key`; the slots are compared without
    // branches, so the processor runs ahead to the next lookup while this
    // one waits on memory.
    static unsigned Matches(const Bucket& bucket, uint32_t key)
    {
#if defined(__SSE2__)
        const __m128i k = _mm_set1_epi32(static_cast<int>(key));
        const __m128i lo = _mm_cmpeq_epi32(_mm_load_si128(reinterpret_cast<const __m128i*>(bucket.keys)), k);
        const __m128i hi = _mm_cmpeq_epi32(_mm_load_si128(reinterpret_cast<const __m128i*>(bucket.keys + 4)), k);
        return static_cast<unsigned>(_mm_movemask_ps(_mm_castsi128_ps(lo))) |
               static_cast<unsigned>(_mm_movemask_ps(_mm_castsi128_ps(hi))) << 4;
#else
        unsigned bits = 0;
        for (int i = 0; i < kWays; ++i)
            bits |= static_cast<unsigned>(bucket.keys[i] == key) << i;
        return bits;
#endif
    }
    static bool HasRoom(const Bucket& bucket) { return bucket.keys[kWays - 1] == 0; }
    void Put(Bucket& bucket, uint32_t key, int32_t id)
    {
        const int slot = std::countr_zero(Matches(bucket, 0));
        bucket.keys[slot] = key;
        bucket.ids[slot] = id;
        ++m_near;
        ++m_count;
    }
    size_t BucketOf(const ZQSerializeBase* object) const
    {
        // Fibonacci hashing: addresses differ mostly in their middle bits.
        return static_cast<size_t>((reinterpret_cast<uintptr_t>(object) * UINT64_C(0x9E3779B97F4A7C15)) >> m_shift) &
               m_mask;
    }
    // Sets the base at `object` when none is set and it lies on an 8-byte
    // boundary; true when it did.
    bool ChooseBase(const ZQSerializeBase* object);
    int32_t FindFar(const ZQSerializeBase* object) const;
    // Chooses the base at the first object, else enters `object` among the
    // far ones.
    int32_t FindOrAddFar(const ZQSerializeBase* object, int32_t id);
    void Grow();
    void Allocate(size_t buckets);

    Bucket* m_buckets = nullptr;
    size_t m_bucketCount = 0;
    size_t m_mask = 0;
    unsigned m_shift = 64;
    size_t m_count = 0;  // all entries
    size_t m_near = 0;   // entries in the table
    size_t m_limit = 0;  // entries allowed in the table before it grows
    uintptr_t m_base = 0;
    bool m_hasBase = false;
    std::unordered_map<const ZQSerializeBase*, int32_t> m_far;
};

class ZQLoadMap {
    struct Entry {
        ZQSerializeBase* object = nullptr;
        uint32_t tag = 0;
    };

public:
    // An id may lie this far beyond twice the number of objects entered:
    // files number their objects from 0 in the order they are written.
    static constexpr int64_t kIdSlack = 64;

    // The object entered under `id`; null for none.
    ZQSerializeBase* Find(int32_t id) const
    {
        return id >= 0 && static_cast<size_t>(id) < m_objects.size() ? m_objects[static_cast<size_t>(id)].object
                                                                      : nullptr;
    }
    // Enters `object` under `id`; false (nothing entered) when the id is
    // negative or out of the range above. A new object clears the tag.
    bool Set(int32_t id, ZQSerializeBase* object);
    // Asks the cache for the entry of `id` (any number: one out of range is
    // ignored). A reader calls it for references it sees coming.
    [[gnu::always_inline]] void Prefetch(uint32_t id) const
    {
        if (id < m_objects.size())
            __builtin_prefetch(&m_objects[id]);
    }
    // A number the reader keeps beside an entered object (0 until set), in
    // the same place, so that reading it costs no further memory access.
    uint32_t TagOf(int32_t id) const
    {
        return id >= 0 && static_cast<size_t>(id) < m_objects.size() ? m_objects[static_cast<size_t>(id)].tag : 0;
    }
    void SetTag(int32_t id, uint32_t tag)
    {
        if (id >= 0 && static_cast<size_t>(id) < m_objects.size())
            m_objects[static_cast<size_t>(id)].tag = tag;
    }
    void Clear()
    {
        m_objects.clear();
        m_objects.shrink_to_fit();
        m_count = 0;
    }
    bool Empty() const { return m_count == 0; }
    size_t Size() const { return m_count; }

    // (id, object) pairs of the entered objects, in id order.
    class Iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = std::pair<int32_t, ZQSerializeBase*>;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = value_type;

        Iterator(const std::vector<Entry>* objects, size_t at) : m_objects(objects), m_at(at) { Skip(); }
        value_type operator*() const { return {static_cast<int32_t>(m_at), (*m_objects)[m_at].object}; }
        Iterator& operator++()
        {
            ++m_at;
            Skip();
            return *this;
        }
        bool operator==(const Iterator& other) const { return m_at == other.m_at; }
        bool operator!=(const Iterator& other) const { return m_at != other.m_at; }

    private:
        void Skip()
        {
            while (m_at < m_objects->size() && !(*m_objects)[m_at].object)
                ++m_at;
        }
        const std::vector<Entry>* m_objects;
        size_t m_at;
    };
    Iterator begin() const { return Iterator(&m_objects, 0); }
    Iterator end() const { return Iterator(&m_objects, m_objects.size()); }

private:
    std::vector<Entry> m_objects;
    size_t m_count = 0;
};
