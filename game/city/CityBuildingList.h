// A grid's named buildings, kept sorted by tile id (ascending) and, under
// one tile id, by key (descending, byte order), with the map from the
// buildings' scene nodes back to them for picking.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string_view>
#include <vector>

#include "CCityTileBldg.h"

class NiAVObject;

class CCityBuildingList {
public:
    // The building with this tile id and key, or null. The search stops at
    // the first building past the place where it would stand.
    CCityTileBldg* Find(uint32_t tileId, std::string_view key) const;
    // The building with this tile id and key, inserted at its place (label
    // empty) when there is none.
    CCityTileBldg* FindOrInsert(uint32_t tileId, std::string_view key);
    // Deletes the building and forgets its nodes; false when there is none.
    bool Remove(uint32_t tileId, std::string_view key);
    // The first building with exactly this label, or null.
    CCityTileBldg* FindByLabel(std::string_view label) const;

    // Enters a node of the building for picking.
    void AddNode(CCityTileBldg* building, NiAVObject* node);
    CCityTileBldg* FindByNode(const NiAVObject* node) const;

    // Takes buildings in the order given (a layout's order).
    void Adopt(std::vector<std::unique_ptr<CCityTileBldg>> buildings);
    void Clear();

    const std::vector<std::unique_ptr<CCityTileBldg>>& Buildings() const { return m_kBuildings; }

private:
    // The index of the building, or of the place it would be inserted at.
    size_t Search(uint32_t tileId, std::string_view key, bool& found) const;

    std::vector<std::unique_ptr<CCityTileBldg>> m_kBuildings;
    std::map<const NiAVObject*, CCityTileBldg*> m_kPickMap;
};
