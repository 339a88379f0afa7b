// Growable array and text-keyed map that hold their elements by value and
// write them inline (no object record, no class name) into an archive.
//
// Saved forms:
//   array   version (16 bits, 1), "num" (int), each element's Serialize
//   map     version (16 bits, 1), "num" (int), per pair in key order the key
//           (string form) and the value's Serialize
//
// Element types provide Reset() and a static kMinArchiveBytes: the fewest
// bytes one element takes in a binary archive, so that a count read from a
// file is checked against the bytes left before anything is allocated.
#pragma once

#include <cstdint>
#include <map>
#include <string_view>
#include <utility>
#include <vector>

#include "ZQArchive.h"
#include "ZQSerialize.h"
#include "ZQString.h"

namespace zq_detail {

// Fewest bytes of a string in a binary archive: version, "uLen", "m_uFlag".
inline constexpr int64_t kMinStringArchiveBytes = 2 + 4 + 2;
// A count of the container header: version and "num".
inline constexpr int64_t kMinContainerArchiveBytes = 2 + 4;
// Bound on counts read from a stream that cannot tell how much is left.
inline constexpr int32_t kMaxUncheckedCount = 1 << 20;

// Reads or writes the container header; answers false on a failed or
// implausible count (the archive then carries the error).
inline bool SerializeContainerHeader(ZQArchive& ar, const ZQVersion& version, int32_t* count, int64_t minBytesEach)
{
    ZQSerializeVersion(ar, version);  // the version read is not tested
    if (!SerializeInt(ar, count, "num"))
        return false;
    if (ar.IsLoading()) {
        if (!ar.CheckCount(*count, minBytesEach))
            return false;
        if (ar.BytesLeft() < 0 && *count > kMaxUncheckedCount) {
            ar.SetError("container count out of range");
            return false;
        }
    }
    return ar.IsOk();
}

}  // namespace zq_detail

template <class T>
class ZqSerialVector {
public:
    // Never empty after construction or Clear: one default element.
    ZqSerialVector() { ZqSerialVector::Clear(); }
    ZqSerialVector(const ZqSerialVector& other) : m_items(other.m_items) {}
    ZqSerialVector& operator=(const ZqSerialVector& other)
    {
        if (this != &other) {
            m_items.clear();
            m_items = other.m_items;
        }
        return *this;
    }
    virtual ~ZqSerialVector() = default;

    // Destroys every element, then holds one default element.
    virtual void Clear()
    {
        m_items.clear();
        Resize(1);
    }
    // New elements are default-constructed; a negative size empties.
    virtual void Resize(int32_t count) { m_items.resize(count > 0 ? static_cast<size_t>(count) : 0u); }
    // Appends a default element, resets it and answers it.
    virtual T& AppendNew()
    {
        T& item = m_items.emplace_back();
        item.Reset();
        return item;
    }
    virtual bool Serialize(ZQArchive& ar)
    {
        int32_t count = GetCount();
        if (!zq_detail::SerializeContainerHeader(ar, s_version, &count, T::kMinArchiveBytes))
            return false;
        if (ar.IsLoading()) {
            m_items.clear();
            Resize(count);
        }
        for (T& item : m_items)
            if (!item.Serialize(ar))
                return false;
        return ar.IsOk();
    }

    int32_t GetCount() const { return static_cast<int32_t>(m_items.size()); }
    // Callers pass only indexes within the array.
    T& operator[](int32_t index) { return m_items[static_cast<size_t>(index)]; }
    const T& operator[](int32_t index) const { return m_items[static_cast<size_t>(index)]; }

    static constexpr int64_t kMinArchiveBytes = zq_detail::kMinContainerArchiveBytes;
    inline static ZQVersion s_version{1};

private:
    std::vector<T> m_items;
};

// Byte order of the texts, unsigned (strcmp order), with lookups by view.
struct ZqStringKeyLess {
    using is_transparent = void;
    bool operator()(const ZqString& a, const ZqString& b) const { return a.View() < b.View(); }
    bool operator()(const ZqString& a, std::string_view b) const { return a.View() < b; }
    bool operator()(std::string_view a, const ZqString& b) const { return a < b.View(); }
};

template <class T>
class ZqSerialStringMap {
public:
    using Map = std::map<ZqString, T, ZqStringKeyLess>;

    ZqSerialStringMap() = default;
    ZqSerialStringMap(const ZqSerialStringMap& other) : m_map(other.m_map) {}
    ZqSerialStringMap& operator=(const ZqSerialStringMap& other)
    {
        if (this != &other) {
            m_map.clear();
            m_map = other.m_map;
        }
        return *this;
    }
    virtual ~ZqSerialStringMap() = default;

    virtual void Clear() { m_map.clear(); }
    virtual bool Serialize(ZQArchive& ar)
    {
        int32_t count = GetCount();
        const int64_t minEach = zq_detail::kMinStringArchiveBytes + T::kMinArchiveBytes;
        if (!zq_detail::SerializeContainerHeader(ar, s_version, &count, minEach))
            return false;
        if (ar.IsStoring()) {
            for (auto& [key, value] : m_map) {
                // Storing reads the key only; Serialize is not const.
                if (!const_cast<ZqString&>(key).Serialize(ar) || !value.Serialize(ar))
                    return false;
            }
            return ar.IsOk();
        }
        m_map.clear();
        for (int32_t i = 0; i < count; ++i) {
            ZqString key;
            if (!key.Serialize(ar))
                return false;
            // A key read twice keeps its first value.
            auto [it, inserted] = m_map.try_emplace(std::move(key));
            if (inserted) {
                if (!it->second.Serialize(ar))
                    return false;
            } else {
                T ignored;
                if (!ignored.Serialize(ar))
                    return false;
            }
        }
        return ar.IsOk();
    }

    int32_t GetCount() const { return static_cast<int32_t>(m_map.size()); }
    T* Find(std::string_view key)
    {
        auto it = m_map.find(key);
        return it == m_map.end() ? nullptr : &it->second;
    }
    const T* Find(std::string_view key) const
    {
        auto it = m_map.find(key);
        return it == m_map.end() ? nullptr : &it->second;
    }
    // The value under `key`, inserted default-constructed when absent.
    T& operator[](std::string_view key)
    {
        auto it = m_map.find(key);
        if (it == m_map.end())
            it = m_map.try_emplace(ZqString(key)).first;
        return it->second;
    }
    bool Erase(std::string_view key)
    {
        auto it = m_map.find(key);
        if (it == m_map.end())
            return false;
        m_map.erase(it);
        return true;
    }
    typename Map::iterator begin() { return m_map.begin(); }
    typename Map::iterator end() { return m_map.end(); }
    typename Map::const_iterator begin() const { return m_map.begin(); }
    typename Map::const_iterator end() const { return m_map.end(); }

    static constexpr int64_t kMinArchiveBytes = zq_detail::kMinContainerArchiveBytes;
    inline static ZQVersion s_version{1};

private:
    Map m_map;
};
