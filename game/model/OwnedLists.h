// Freeing and copying the object lists a record owns (support sets, support
// changes, queued tactics). Internal to the model's sources.
#pragma once

#include <new>
#include <unordered_set>
#include <vector>

namespace model {

// Deletes the objects of an owned list, each once even if a damaged file put
// one object in two lists, and empties the list.
template <class T>
void DeleteOwned(std::vector<T*>& list, std::unordered_set<const void*>& freed)
{
    for (T* item : list) {
        if (item && freed.insert(item).second)
            delete item;
    }
    list.clear();
}

// Empties all the lists given, freeing an object shared by two of them once.
template <class... Lists>
void DeleteOwnedLists(Lists&... lists)
{
    std::unordered_set<const void*> freed;
    (DeleteOwned(lists, freed), ...);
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
