// Freeing and copying the object lists a record owns (support sets, support
// changes, queued tactics). Internal to the model's sources.
#pragma once

#include <algorithm>
#include <functional>
#include <new>
#include <vector>

namespace model {

// True when `p` is among the items of `list`, sorted by address.
template <class T>
bool SortedHolds(const std::vector<T*>& list, const void* p)
{
    return std::binary_search(list.begin(), list.end(), p, std::less<const void*>());
}

inline void DeleteSorted() {}

// Deletes the items of sorted lists, an object held in several places at the
// last of them (so the places still searched hold only live objects), and
// empties the lists.
template <class T, class... Rest>
void DeleteSorted(std::vector<T*>& list, Rest&... rest)
{
    for (size_t i = 0; i < list.size(); ++i) {
        T* item = list[i];
        const bool repeated = i + 1 < list.size() && list[i + 1] == item;
        if (item && !repeated && !(SortedHolds(rest, item) || ...))
            delete item;
    }
    list.clear();
    DeleteSorted(rest...);
}

// Empties all the lists given, freeing each object once even if a damaged
// file put one object twice in a list or in two of them. The lists are
// sorted in place to find the repeats: a table of the objects seen cost a
// large allocation per record, more than the freeing itself.
template <class... Lists>
void DeleteOwnedLists(Lists&... lists)
{
    (std::sort(lists.begin(), lists.end(), std::less<const void*>()), ...);
    DeleteSorted(lists...);
}

// New objects copying the other holder's records; nulls are dropped.
template <class T>
std::vector<T*> CopyOwned(const std::vector<T*>& from)
{
    std::vector<T*> out;
    out.reserve(from.size());
    for (const T* item : from) {
        if (!item)
            continue;
        if (T* copy = new (std::nothrow) T(*item))
            out.push_back(copy);
    }
    return out;
}

}  // namespace model
