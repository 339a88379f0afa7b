/*
 * Finds, inserts and removes buildings by tile id and key in one vector that owns them, through
 * the linear scan in Search, which relies on the vector's order. A separate map leads from scene
 * nodes to raw pointers at the same buildings, so its entries are cleared before the buildings are
 * freed. Since unique_ptr holds them, pointers handed out stay valid while other buildings are
 * inserted or removed.
 */
#include "CityBuildingList.h"

#include "NiNode.h"

size_t CCityBuildingList::Search(uint32_t tileId, std::string_view key, bool& found) const
{
    found = false;
    size_t i = 0;
    for (; i < m_kBuildings.size(); ++i) {
        const CCityTileBldg& b = *m_kBuildings[i];
        if (b.m_uiTileID > tileId)
            break;
        if (b.m_uiTileID == tileId) {
            const int order = std::string_view(b.m_sBldg).compare(key);
            if (order == 0) {
                found = true;
                break;
            }
            // Keys descend under one tile id, so the first smaller key marks the place: with "c"
            // and "a" stored, a search for "b" passes "c" and stops at "a", between the two.
            if (order < 0)
                break;
        }
    }
    return i;
}

CCityTileBldg* CCityBuildingList::Find(uint32_t tileId, std::string_view key) const
{
    bool found = false;
    const size_t i = Search(tileId, key, found);
    return found ? m_kBuildings[i].get() : nullptr;
}

CCityTileBldg* CCityBuildingList::FindOrInsert(uint32_t tileId, std::string_view key)
{
    bool found = false;
    const size_t i = Search(tileId, key, found);
    if (found)
        return m_kBuildings[i].get();
    auto building = std::make_unique<CCityTileBldg>();
    building->m_uiTileID = tileId;
    building->m_sBldg = std::string(key);
    CCityTileBldg* out = building.get();
    m_kBuildings.insert(m_kBuildings.begin() + static_cast<std::ptrdiff_t>(i), std::move(building));
    return out;
}

bool CCityBuildingList::Remove(uint32_t tileId, std::string_view key)
{
    bool found = false;
    const size_t i = Search(tileId, key, found);
    if (!found)
        return false;
    for (NiAVObject* node : m_kBuildings[i]->m_kNodes) {
        auto it = m_kPickMap.find(node);
        // AddNode may since have given the node to another building; that newer entry stays.
        if (it != m_kPickMap.end() && it->second == m_kBuildings[i].get())
            m_kPickMap.erase(it);
    }
    m_kBuildings.erase(m_kBuildings.begin() + static_cast<std::ptrdiff_t>(i));
    return true;
}

CCityTileBldg* CCityBuildingList::FindByLabel(std::string_view label) const
{
    for (const auto& b : m_kBuildings)
        if (b->m_sLabel == label)
            return b.get();
    return nullptr;
}

void CCityBuildingList::AddNode(CCityTileBldg* building, NiAVObject* node)
{
    building->m_kNodes.push_back(node);
    m_kPickMap[node] = building;
}

CCityTileBldg* CCityBuildingList::FindByNode(const NiAVObject* node) const
{
    auto it = m_kPickMap.find(node);
    return it == m_kPickMap.end() ? nullptr : it->second;
}

void CCityBuildingList::Adopt(std::vector<std::unique_ptr<CCityTileBldg>> buildings)
{
    Clear();
    // Nothing is sorted or entered in the pick map here; nodes become pickable through AddNode.
    m_kBuildings = std::move(buildings);
}

void CCityBuildingList::Clear()
{
    m_kPickMap.clear();
    m_kBuildings.clear();
}
