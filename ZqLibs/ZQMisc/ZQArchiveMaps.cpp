// The archive's object maps: object to id while storing, id to object while loading.
#include "ZQArchiveMaps.h"

#include <sys/mman.h>

#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// Tables from this size up are aligned to it and rounded up to whole multiples of it; smaller ones
// use 64-byte alignment.
constexpr size_t kHugePage = size_t(2) << 20;
constexpr size_t kFirstBuckets = 64;

// The largest table a map of this thread let go, kept for the next map: a
// save then writes into memory it has touched before, and grows no more
// than the last one did.
struct SpareTable {
    void* table = nullptr;
    size_t buckets = 0;
    // Frees the table still kept when the thread ends.
    ~SpareTable() { ZQFreeTable(table); }
};
thread_local SpareTable t_spare;

}  // namespace

void* ZQAllocateTable(size_t bytes)
{
    // The size is rounded up to the alignment, as aligned_alloc expects: 100 bytes become 128, and
    // in the branch below 3 MiB become 4 MiB.
    if (bytes < kHugePage) {
        void* p = std::aligned_alloc(64, (bytes + 63) & ~size_t(63));
        if (!p)
            throw std::bad_alloc();
        return p;
    }
    const size_t whole = (bytes + kHugePage - 1) & ~(kHugePage - 1);
    void* p = std::aligned_alloc(kHugePage, whole);
    if (!p)
        throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
    // Only advice: the table works on small pages too.
    ::madvise(p, whole, MADV_HUGEPAGE);
#endif
    return p;
}

void ZQFreeTable(void* table) { std::free(table); }

// Overwrites m_buckets without freeing it, so a caller with a live table must hold on to the old
// pointer, as Grow does. The bucket count has to be a power of two for the mask and shift: 64
// buckets give mask 63 and shift 58.
void ZQStoreMap::Allocate(size_t buckets)
{
    if (t_spare.table && t_spare.buckets >= buckets) {
        // The kept table, whole: a smaller map would only grow into it.
        m_buckets = static_cast<Bucket*>(t_spare.table);
        buckets = t_spare.buckets;
        // Ownership passes to the map; otherwise the thread's exit would free the table a second
        // time.
        t_spare = {};
    } else {
        m_buckets = static_cast<Bucket*>(ZQAllocateTable(buckets * sizeof(Bucket)));
    }
    // Key 0 marks a free slot, and a kept table still holds the previous map's entries.
    std::memset(static_cast<void*>(m_buckets), 0, buckets * sizeof(Bucket));
    m_bucketCount = buckets;
    m_mask = buckets - 1;
    m_shift = static_cast<unsigned>(64 - std::countr_zero(buckets));
    // Four fifths full at most, so nearly every key is found in the bucket
    // it hashes to.
    m_limit = buckets * kWays * 4 / 5;
}

void ZQStoreMap::Grow()
{
    Bucket* const old = m_buckets;
    const size_t oldCount = m_bucketCount;
    Allocate(old ? oldCount * 2 : kFirstBuckets);
    // On the first growth oldCount is 0, so nothing is moved and the null table is freed
    // harmlessly.
    for (size_t b = 0; b < oldCount; ++b) {
        for (int i = 0; i < kWays && old[b].keys[i] != 0; ++i) {
            const uint32_t key = old[b].keys[i];
            // A key's bucket depends on the table size, so each is hashed afresh. Keys are already
            // unique, so the first bucket with room will do.
            for (size_t at = BucketOf(Decode(key));; at = (at + 1) & m_mask) {
                Bucket& into = m_buckets[at];
                if (HasRoom(into)) {
                    // Taking the lowest free slot keeps a bucket filled from the front, which lets
                    // the loops here and in Entries stop at the first zero key.
                    const int slot = std::countr_zero(Matches(into, 0));
                    into.keys[slot] = key;
                    into.ids[slot] = old[b].ids[i];
                    break;
                }
            }
        }
    }
    ZQFreeTable(old);
}

void ZQStoreMap::Set(const ZQSerializeBase* object, int32_t id)
{
    uint32_t key;
    // An object that cannot be encoded as a 32-bit key, even after the base has been chosen, goes
    // to the m_far map instead.
    if (!Encode(object, &key) && !(ChooseBase(object) && Encode(object, &key))) {
        const auto [it, added] = m_far.try_emplace(object, id);
        if (added)
            ++m_count;
        else
            it->second = id;
        return;
    }
    // Growing before the probe guarantees a free slot, so the loop below ends. With no table the
    // limit is 0, so the first insertion allocates one.
    if (m_near >= m_limit)
        Grow();
    for (size_t b = BucketOf(object);; b = (b + 1) & m_mask) {
        Bucket& bucket = m_buckets[b];
        // The match is tested before the room: an existing key gets its new id rather than a
        // second entry.
        if (const unsigned match = Matches(bucket, key)) {
            bucket.ids[std::countr_zero(match)] = id;
            return;
        }
        if (HasRoom(bucket)) {
            Put(bucket, key, id);
            return;
        }
    }
}

int32_t ZQStoreMap::FindFar(const ZQSerializeBase* object) const
{
    const auto it = m_far.find(object);
    return it == m_far.end() ? -1 : it->second;
}

// Succeeds at most once until Clear, because moving the base would change which addresses the
// stored keys decode to.
bool ZQStoreMap::ChooseBase(const ZQSerializeBase* object)
{
    const auto a = reinterpret_cast<uintptr_t>(object);
    if (m_hasBase || (a & 7) != 0)
        return false;
    // The first object on an 8-byte boundary: the window is centred on it.
    m_base = a > kWindow / 2 ? (a - kWindow / 2) & ~uintptr_t(7) : 0;
    m_hasBase = true;
    return true;
}

// Returns the id already held, or -1 when the object was just added under the given id. The retry
// through FindOrAdd cannot repeat endlessly, since ChooseBase refuses a second time.
int32_t ZQStoreMap::FindOrAddFar(const ZQSerializeBase* object, int32_t id)
{
    if (ChooseBase(object))
        return FindOrAdd(object, id);
    const auto [it, added] = m_far.emplace(object, id);
    if (!added)
        return it->second;
    ++m_count;
    return -1;
}

void ZQStoreMap::Clear()
{
    if (m_buckets) {
        // The larger of the two tables is kept for this thread's next map and the other is freed.
        if (m_bucketCount > t_spare.buckets) {
            ZQFreeTable(t_spare.table);
            t_spare.table = m_buckets;
            t_spare.buckets = m_bucketCount;
        } else {
            ZQFreeTable(m_buckets);
        }
    }
    m_buckets = nullptr;
    m_bucketCount = 0;
    m_mask = 0;
    m_shift = 64;
    m_count = 0;
    m_near = 0;
    m_limit = 0;
    m_base = 0;
    m_hasBase = false;
    m_far.clear();
}

// The pairs come in table order followed by the far entries, not sorted by id.
std::vector<std::pair<const ZQSerializeBase*, int32_t>> ZQStoreMap::Entries() const
{
    std::vector<std::pair<const ZQSerializeBase*, int32_t>> out;
    out.reserve(m_count);
    for (size_t b = 0; b < m_bucketCount; ++b)
        for (int i = 0; i < kWays && m_buckets[b].keys[i] != 0; ++i)
            out.emplace_back(Decode(m_buckets[b].keys[i]), m_buckets[b].ids[i]);
    for (const auto& entry : m_far)
        out.push_back(entry);
    return out;
}

bool ZQLoadMap::Set(int32_t id, ZQSerializeBase* object)
{
    if (id < 0)
        return false;
    const auto at = static_cast<size_t>(id);
    if (at >= m_objects.size()) {
        // Bounds how far one id can stretch the vector: with 10 objects held, an id past its end
        // must be below 20 + kIdSlack. The sum is done in 64 bits so that doubling cannot
        // overflow.
        if (static_cast<int64_t>(id) >= 2 * static_cast<int64_t>(m_count) + kIdSlack)
            return false;
        // Clearing an id beyond the end needs no entry, so the vector does not grow.
        if (!object)
            return true;
        m_objects.resize(at + 1);
    }
    Entry& slot = m_objects[at];
    if (slot.object == object)
        return true;
    // m_count follows the non-null entries only; gaps left by the resize are not counted.
    if (!slot.object)
        ++m_count;
    else if (!object)
        --m_count;
    slot.object = object;
    // The tag described the previous object, so a replacement starts without one.
    slot.tag = 0;
    return true;
}
