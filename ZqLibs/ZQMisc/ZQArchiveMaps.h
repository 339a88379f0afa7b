// The archive's object maps: object -> id while storing (a hash table keyed
// by address) and id -> object while loading (a table indexed by id, since
// a file's ids run densely from 0).
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <utility>
#include <vector>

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
        if (!m_buckets || !object)
            return -1;
        for (size_t b = BucketOf(object);; b = (b + 1) & m_mask) {
            const Bucket& bucket = m_buckets[b];
            const unsigned match = Matches(bucket, object);
            if (match)
                return bucket.ids[std::countr_zero(match)];
            if (bucket.used < kWays)
                return -1;
        }
    }
    // Asks the cache for the bucket `object` would take: a writer of a long
    // list calls it some items ahead, so the lookup no longer waits on memory.
    void Prefetch(const ZQSerializeBase* object) const
    {
        if (m_buckets)
            __builtin_prefetch(&m_buckets[BucketOf(object)]);
    }
    // Enters or replaces the id of `object` (never null).
    void Set(const ZQSerializeBase* object, int32_t id);
    // The id `object` (never null) already has; else enters `id` for it and
    // answers -1. One look at one cache line in nearly every case.
    int32_t FindOrAdd(const ZQSerializeBase* object, int32_t id)
    {
        if (m_count >= m_limit)
            Grow();
        for (size_t b = BucketOf(object);; b = (b + 1) & m_mask) {
            Bucket& bucket = m_buckets[b];
            const unsigned match = Matches(bucket, object);
            if (match)
                return bucket.ids[std::countr_zero(match)];
            if (bucket.used < kWays) {
                bucket.keys[bucket.used] = object;
                bucket.ids[bucket.used] = id;
                ++bucket.used;
                ++m_count;
                return -1;
            }
        }
    }
    void Clear();
    size_t Size() const { return m_count; }
    // Every (object, id) pair, in no particular order.
    std::vector<std::pair<const ZQSerializeBase*, int32_t>> Entries() const;

private:
    static constexpr int kWays = 5;
    // One cache line: five keys, their ids and how many slots are taken. A
    // bucket fills from its first slot and nothing is ever removed, so a
    // bucket with room ends a search.
    struct alignas(64) Bucket {
        const ZQSerializeBase* keys[kWays];
        int32_t ids[kWays];
        uint32_t used;
    };
    static_assert(sizeof(Bucket) == 64);

    // Bit i set where slot i holds `key`; the slots are compared without
    // branches, so the processor runs ahead to the next lookup while this
    // one waits on memory.
    static unsigned Matches(const Bucket& bucket, const ZQSerializeBase* key)
    {
        unsigned bits = 0;
        for (int i = 0; i < kWays; ++i)
            bits |= static_cast<unsigned>(bucket.keys[i] == key) << i;
        return bits;
    }
    size_t BucketOf(const ZQSerializeBase* object) const
    {
        // Fibonacci hashing: addresses differ mostly in their middle bits.
        return static_cast<size_t>((reinterpret_cast<uintptr_t>(object) * UINT64_C(0x9E3779B97F4A7C15)) >> m_shift) &
               m_mask;
    }
    void Grow();
    void Allocate(size_t buckets);

    Bucket* m_buckets = nullptr;
    size_t m_bucketCount = 0;
    size_t m_mask = 0;
    unsigned m_shift = 64;
    size_t m_count = 0;
    size_t m_limit = 0;  // entries allowed before the table grows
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
