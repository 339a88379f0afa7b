/*
 * Maps fixed-width string keys to pointers without allocating entries after Create. Insert takes a
 * free entry, fills its key field and chains it in the bucket its hash selects. Find builds the
 * same padded field from its argument, so both sides hash identical bytes and arrive at the same
 * bucket.
 */
#include "StringHashTable.h"

#include <cstring>

void StringHashTable::Create(uint32_t n)
{
    // Calling this again drops the earlier contents. With n of 0 the free list stays empty, so
    // Insert returns before its modulo by the bucket count.
    m_uiBuckets = n;
    m_buckets.reset(n ? new PooledList[n] : nullptr);
    m_entries.reset(n ? new Entry[n]() : nullptr);
    m_freeEntries.clear();
    // Taken from the back: entries are used in order.
    for (uint32_t i = n; i > 0; --i)
        m_freeEntries.push_back(&m_entries[i - 1]);
}

void StringHashTable::FillKey(char (&field)[kKeyBytes], const char* key)
{
    // The key is its first kKeyBytes bytes, zero-padded and not always ended.
    std::memset(field, 0, kKeyBytes);
    // A null key leaves the field all zeros, which makes it the same key as an empty string.
    for (size_t i = 0; key && i < kKeyBytes && key[i]; ++i)
        field[i] = key[i];
}

bool StringHashTable::Insert(const char* key, void* value)
{
    if (m_freeEntries.empty())
        return false;
    Entry* entry = m_freeEntries.back();
    m_freeEntries.pop_back();
    FillKey(entry->key, key);
    entry->value = value;
    const uint32_t hash = Hash(reinterpret_cast<const uint8_t*>(entry->key), kKeyBytes);
    // Existing keys are not looked for: a duplicate uses up an entry of its own, while Find goes
    // on answering the earlier one.
    m_buckets[hash % m_uiBuckets].Append(entry);
    return true;
}

void* StringHashTable::Find(const char* key) const
{
    if (!m_uiBuckets)
        return nullptr;
    char field[kKeyBytes];
    FillKey(field, key);
    const uint32_t hash = Hash(reinterpret_cast<const uint8_t*>(field), kKeyBytes);
    for (const gbuiListBase::Node* node = m_buckets[hash % m_uiBuckets].GetHead(); node; node = node->next) {
        const auto* entry = static_cast<const Entry*>(node->element);
        // The compare must be bounded, since a key of 32 or more characters fills the field and
        // leaves no terminator.
        if (std::strncmp(entry->key, field, kKeyBytes) == 0)
            return entry->value;
    }
    return nullptr;
}

uint32_t StringHashTable::Hash(const uint8_t* data, uint32_t length)
{
    if (!data || length == 0)
        return 0;
    // Builds the value byte by byte, so alignment and machine byte order do not matter: bytes
    // 0x34, 0x12 give 0x1234.
    auto half = [](const uint8_t* p) { return uint32_t(p[0]) | (uint32_t(p[1]) << 8); };
    uint32_t hash = length;
    // Table keys are 32 bytes, so they make eight groups with no rest; the cases below serve other
    // lengths.
    const uint32_t rest = length & 3;
    for (uint32_t groups = length >> 2; groups > 0; --groups, data += 4) {
        hash += half(data);
        const uint32_t tmp = (half(data + 2) << 11) ^ hash;
        hash = (hash << 16) ^ tmp;
        hash += hash >> 11;
    }
    switch (rest) {
    case 3:
        hash += half(data);
        hash ^= hash << 16;
        // The odd byte is sign-extended, so 0x80 enters as 0xFFFFFF80; widening it unsigned would
        // change the hash.
        hash ^= uint32_t(int32_t(int8_t(data[2]))) << 18;
        hash += hash >> 11;
        break;
    case 2:
        hash += half(data);
        hash ^= hash << 11;
        hash += hash >> 17;
        break;
    case 1:
        hash += uint32_t(int32_t(int8_t(data[0])));
        hash ^= hash << 10;
        hash += hash >> 1;
        break;
    default:
        break;
    }
    hash ^= hash << 3;
    hash += hash >> 5;
    hash ^= hash << 2;
    hash += hash >> 15;
    hash ^= hash << 10;
    return hash;
}
