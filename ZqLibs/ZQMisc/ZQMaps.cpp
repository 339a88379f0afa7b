// The small saved containers: integer and text keyed maps and the integer set.
#include "ZQMaps.h"

#include <algorithm>
#include <utility>

#include "ZQArchive.h"

// The maps write -1 as their version, as every file holds them; the set has only version 1.
ZQ_IMPLEMENT_SERIAL(IntStrMap, ZQSerializeBase, -1)
ZQ_IMPLEMENT_SERIAL(StrIntMap, ZQSerializeBase, -1)
ZQ_IMPLEMENT_SERIAL(IntIntMap, ZQSerializeBase, -1)
ZQ_IMPLEMENT_SERIAL(IntSet, ZQSerializeBase, 1)

namespace {

// Smallest stored size of one string: version, "uLen", "m_uFlag".
constexpr int64_t kStringBytes = 2 + 4 + 2;

// Reads the count and checks it against the data left. A negative count
// reads no entries.
bool ReadCount(ZQArchive& ar, int32_t* count, const char* name, int64_t minEntryBytes)
{
    if (!SerializeInt(ar, count, name))
        return false;
    return ar.CheckCount(std::max(*count, 0), minEntryBytes);
}

// Writes or reads a map as its count "num" and then its entries; `entry`
// serialises one key and value in the archive's direction and answers false
// when a read failed. Reading builds the new content aside and takes it only
// when the whole map was read, so a damaged file leaves the old content. Of
// a key stored twice the first value stays.
template <class Map, class Entry, class ClearFn>
void SerializeEntries(ZQArchive& ar, Map& map, int64_t minEntryBytes, Entry&& entry, ClearFn&& clear)
{
    using Key = typename Map::key_type;
    using Value = typename Map::mapped_type;
    if (ar.IsStoring()) {
        int32_t num = static_cast<int32_t>(map.size());
        SerializeInt(ar, &num, "num");
        // Writing changes nothing; the entry function is shared with reading.
        // No copies: a string's saved record includes its buffer's capacity.
        for (auto& [key, value] : map)
            entry(const_cast<Key&>(key), value);
        return;
    }
    int32_t num = 0;
    if (!ReadCount(ar, &num, "num", minEntryBytes))
        return;
    Map read;
    for (int32_t i = 0; i < num; ++i) {
        Key k{};
        Value v{};
        if (!entry(k, v))
            break;
        read.try_emplace(std::move(k), std::move(v));
    }
    if (ar.IsOk()) {
        clear();
        map.swap(read);
    }
}

}  // namespace

bool IntStrMap::Serialize(ZQArchive& ar)
{
    ZQ_SERIALIZE_BEGIN(ar, ZQSerializeBase);
    SerializeEntries(
        ar, m_map, 4 + kStringBytes,
        [&](int32_t& k, ZqString& value) { return SerializeInt(ar, &k, "k") && value.Serialize(ar); },
        [&] { Clear(); });
    ZQ_SERIALIZE_END(ar);
    return ar.IsOk();
}

bool StrIntMap::Serialize(ZQArchive& ar)
{
    ZQ_SERIALIZE_BEGIN(ar, ZQSerializeBase);
    SerializeEntries(
        ar, m_map, kStringBytes + 4,
        [&](ZqString& key, int32_t& b) { return key.Serialize(ar) && SerializeInt(ar, &b, "b"); },
        [&] { Clear(); });
    ZQ_SERIALIZE_END(ar);
    return ar.IsOk();
}

bool IntIntMap::Serialize(ZQArchive& ar)
{
    ZQ_SERIALIZE_BEGIN(ar, ZQSerializeBase);
    SerializeEntries(
        ar, m_map, 8,
        [&](int32_t& k, int32_t& b) { return SerializeInt(ar, &k, "k") && SerializeInt(ar, &b, "b"); },
        [&] { Clear(); });
    ZQ_SERIALIZE_END(ar);
    return ar.IsOk();
}

bool IntSet::Serialize(ZQArchive& ar)
{
    ZQ_SERIALIZE_BEGIN(ar, ZQSerializeBase);
    if (ar.IsStoring()) {
        int32_t size = static_cast<int32_t>(m_set.size());
        SerializeInt(ar, &size, "nSize");
        for (int32_t item : m_set)
            SerializeInt(ar, &item, "nItem");
    } else {
        int32_t size = 0;
        if (ReadCount(ar, &size, "nSize", 4)) {
            Container read;
            for (int32_t i = 0; i < size; ++i) {
                int32_t item = 0;
                if (!SerializeInt(ar, &item, "nItem"))
                    break;
                read.insert(item);
            }
            if (ar.IsOk()) {
                m_set.clear();
                m_set.swap(read);
            }
        }
    }
    ZQ_SERIALIZE_END(ar);
    return ar.IsOk();
}
