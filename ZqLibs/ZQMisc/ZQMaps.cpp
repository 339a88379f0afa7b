#include "ZQMaps.h"

#include <algorithm>
#include <utility>

#include "ZQArchive.h"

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

}  // namespace

// Reading builds the new content aside and takes it only when the whole
// container was read, so a damaged file leaves the old content. Of a key
// stored twice the first value stays.

bool IntStrMap::Serialize(ZQArchive& ar)
{
    ZQ_SERIALIZE_BEGIN(ar, ZQSerializeBase);
    (void)zqVersion;
    if (ar.IsStoring()) {
        int32_t num = static_cast<int32_t>(m_map.size());
        SerializeInt(ar, &num, "num");
        for (auto& [key, value] : m_map) {
            int32_t k = key;
            SerializeInt(ar, &k, "k");
            value.Serialize(ar);
        }
    } else {
        int32_t num = 0;
        if (ReadCount(ar, &num, "num", 4 + kStringBytes)) {
            Container read;
            for (int32_t i = 0; i < num; ++i) {
                int32_t k = 0;
                ZqString value;
                if (!SerializeInt(ar, &k, "k") || !value.Serialize(ar))
                    break;
                read.try_emplace(k, std::move(value));
            }
            if (ar.IsOk()) {
                Clear();
                m_map.swap(read);
            }
        }
    }
    ZQ_SERIALIZE_END(ar);
    return ar.IsOk();
}

bool StrIntMap::Serialize(ZQArchive& ar)
{
    ZQ_SERIALIZE_BEGIN(ar, ZQSerializeBase);
    (void)zqVersion;
    if (ar.IsStoring()) {
        int32_t num = static_cast<int32_t>(m_map.size());
        SerializeInt(ar, &num, "num");
        for (auto& [key, value] : m_map) {
            // Writing does not change the key; Serialize is shared with reading.
            const_cast<ZqString&>(key).Serialize(ar);
            int32_t b = value;
            SerializeInt(ar, &b, "b");
        }
    } else {
        int32_t num = 0;
        if (ReadCount(ar, &num, "num", kStringBytes + 4)) {
            Container read;
            for (int32_t i = 0; i < num; ++i) {
                ZqString key;
                int32_t b = 0;
                if (!key.Serialize(ar) || !SerializeInt(ar, &b, "b"))
                    break;
                read.try_emplace(std::move(key), b);
            }
            if (ar.IsOk()) {
                Clear();
                m_map.swap(read);
            }
        }
    }
    ZQ_SERIALIZE_END(ar);
    return ar.IsOk();
}

bool IntIntMap::Serialize(ZQArchive& ar)
{
    ZQ_SERIALIZE_BEGIN(ar, ZQSerializeBase);
    (void)zqVersion;
    if (ar.IsStoring()) {
        int32_t num = static_cast<int32_t>(m_map.size());
        SerializeInt(ar, &num, "num");
        for (auto& [key, value] : m_map) {
            int32_t k = key;
            int32_t b = value;
            SerializeInt(ar, &k, "k");
            SerializeInt(ar, &b, "b");
        }
    } else {
        int32_t num = 0;
        if (ReadCount(ar, &num, "num", 8)) {
            Container read;
            for (int32_t i = 0; i < num; ++i) {
                int32_t k = 0;
                int32_t b = 0;
                if (!SerializeInt(ar, &k, "k") || !SerializeInt(ar, &b, "b"))
                    break;
                read.try_emplace(k, b);
            }
            if (ar.IsOk()) {
                Clear();
                m_map.swap(read);
            }
        }
    }
    ZQ_SERIALIZE_END(ar);
    return ar.IsOk();
}

bool IntSet::Serialize(ZQArchive& ar)
{
    ZQ_SERIALIZE_BEGIN(ar, ZQSerializeBase);
    (void)zqVersion;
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
