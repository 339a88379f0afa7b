// Lists of object references in the map's records: a count, then that many
// references, each read in place so a reference to an object later in the
// file is fixed up where it belongs.
#pragma once

#include <vector>

#include "ZQArchive.h"

// Reading empties the list first (deleting nothing) and may leave null
// items; the map checks every item afterwards. Each item is at least a
// one-byte record, so a count past the bytes left fails at once.
template <class T, class Fn>
void SerializeRefList(ZQArchive& ar, std::vector<T*>& items, Fn serializeItem)
{
    int32_t count = static_cast<int32_t>(items.size());
    SerializeInt(ar, &count, "count");
    if (ar.IsStoring()) {
        for (T*& item : items)
            serializeItem(ar, &item, "item");
        return;
    }
    items.clear();
    if (!ar.IsOk())
        return;
    if (count < 0) {
        ar.SetError("negative list count");
        return;
    }
    if (!ar.CheckCount(count, 1))
        return;
    items.assign(static_cast<size_t>(count), nullptr);
    for (int32_t i = 0; i < count && ar.IsOk(); ++i)
        serializeItem(ar, &items[static_cast<size_t>(i)], "item");
}
