// A fixed-size hash table from string keys (32 significant characters) to
// pointers: as many buckets as entries, entries from one pool made with the
// table, chains in pooled lists, SuperFastHash over the zero-padded key.
// Nothing is ever removed.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "gbuiList.h"

// A bucket: the toolkit's list, nodes 16 to a block.
class PooledList : public gbuiListBase {};

class StringHashTable {
public:
    static constexpr uint32_t kKeyBytes = 32;

    struct Entry {
        char key[kKeyBytes];
        void* value;
    };

    // n buckets and n free entries.
    void Create(uint32_t n);
    // False, with nothing stored, when every entry is used.
    bool Insert(const char* key, void* value);
    // The first value inserted under the key (first 32 characters); null
    // when none.
    void* Find(const char* key) const;

    // SuperFastHash in its first form (five-step final mix).
    static uint32_t Hash(const uint8_t* data, uint32_t length);
    // The key field: a shorter key with its terminator and zeros after it, a
    // longer one cut to 32 characters.
    static void FillKey(char (&field)[kKeyBytes], const char* key);

    uint32_t GetBucketCount() const { return m_uiBuckets; }

private:
    uint32_t m_uiBuckets = 0;
    std::unique_ptr<Entry[]> m_entries;
    std::vector<Entry*> m_freeEntries;
    std::unique_ptr<PooledList[]> m_buckets;
};
