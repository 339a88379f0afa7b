/*
 * Keeps the navigation, road, door and object data that goes with one grid's cells and tiles.
 * Build and Resize both go to Make, which drops the old data and makes the graphs and the index
 * anew; the object trees wait until MakeTrees is first called. Cell and tile events fill maps
 * keyed by address, so the matching detach or removal must come before that address is reused.
 * Objects take a separate path: attaching gives a handle, and lookups, picks and drawing go
 * through the static tree, then the dynamic one.
 */
#include "CityGridLiveParts.h"

#include "CCityTileCell.h"
#include "CCityTileData.h"
#include "CCityTileGrid.h"
#include "CCityTileInstance.h"
#include "CSectionData.h"
#include "CityDebugSwitches.h"
#include "CityGridGeometry.h"
#include "NiNode.h"
#include "NiRenderer.h"
#include "SceneRenderHelper.h"

namespace {

// Rigid scenery (0x10) that is neither animated (0x4) nor moved (0x8) lives
// in the static tree, refreshed only when the layout changes.
bool CityLivePartsIsStatic(const NiAVObject& object)
{
    // 0x10 alone passes; 0x14 and 0x18 do not, nor does an object without 0x10.
    const uint16_t flags = object.GetFlags();
    return (flags & 0x10) && !(flags & 0x4) && !(flags & 0x8);
}

}  // namespace

CCityGridLiveParts::~CCityGridLiveParts()
{
    // Left to the members' own destruction, the trees would go before the road graph, as they are
    // declared after it. Clear takes things down in the order Drop needs.
    Clear();
}

// Starts from nothing each time: Drop also forgets patches, road nodes and doors, so cells and
// tiles have to be announced again after a resize.
void CCityGridLiveParts::Make(CCityTileGrid& grid)
{
    Drop();
    // Set before the road graph is made, because the graph gets the host and reaches the scene
    // through this pointer.
    m_kHost.m_pkGrid = &grid;
    const CCityGridRect& rect = grid.GetRect();
    const auto rows = static_cast<int32_t>(grid.GetRows());
    const auto cols = static_cast<int32_t>(grid.GetCols());
    m_spNavGraph = std::make_unique<CCityNavGraph>();
    m_spNavGraph->Build(rect, rows, cols);
    m_pkRoadGraph = std::make_unique<CRoadGraph>(&m_kHost, rect, rows, cols);
    m_pkDoorIndex = std::make_unique<CCityDoorIndex>(rect, rows, cols);
    // Kept as copies, so MakeTrees can run later without the grid.
    m_kTreeRect = rect;
    m_iTreeRows = rows;
    m_iTreeCols = cols;
    m_bTreesDue = true;
}

bool CCityGridLiveParts::MakeTrees()
{
    // Both trees are made and dropped together, so testing the static one answers for both.
    // m_bTreesDue stays true afterwards; the null test is what prevents a second pair.
    if (!m_spStaticTree && m_bTreesDue) {
        m_spStaticTree = new CCityObjectTree(m_kTreeRect, m_iTreeRows, m_iTreeCols);
        m_spDynamicTree = new CCityObjectTree(m_kTreeRect, m_iTreeRows, m_iTreeCols);
    }
    return m_spStaticTree.Get() != nullptr;
}

void CCityGridLiveParts::Build(CCityTileGrid& grid)
{
    Make(grid);
}

void CCityGridLiveParts::Resize(CCityTileGrid& grid)
{
    Make(grid);
}

void CCityGridLiveParts::Drop()
{
    // Tiles' nodes and doors leave their graph and index before those go;
    // the road graph's display leaves the trees while they still exist.
    for (auto& [tile, nodes] : m_kRoadNodes)
        if (m_pkRoadGraph)
            nodes->Destroy(*m_pkRoadGraph);
    m_kRoadNodes.clear();
    for (auto& [tile, doors] : m_kDoors)
        if (m_pkDoorIndex)
            doors->Destroy(*m_pkDoorIndex);
    m_kDoors.clear();
    m_pkRoadGraph.reset();
    m_pkDoorIndex.reset();
    m_spStaticTree = nullptr;
    m_spDynamicTree = nullptr;
    // From here until the next Make, MakeTrees answers false and attaching gives kNoCityObject.
    m_bTreesDue = false;
    // The patches were built on the navigation graph, so they go before it.
    m_kPatches.clear();
    m_spNavGraph.reset();
}

void CCityGridLiveParts::Clear()
{
    // The host's grid pointer must outlast Drop, since the road graph takes its display out of the
    // scene through it.
    Drop();
    m_kHost.m_pkGrid = nullptr;
}

CCellNavPatch* CCityGridLiveParts::GetPatch(const CCityTileCell& cell) const
{
    auto found = m_kPatches.find(&cell);
    return found == m_kPatches.end() ? nullptr : found->second.get();
}

void CCityGridLiveParts::CellTileAttached(CCityTileCell& cell)
{
    if (!m_spNavGraph)
        return;
    // A cell without data still gets a patch, with null for its items.
    const CCityTileCellData* data = cell.GetCellData();
    const float half = kCityCellSize * 0.5f;
    // The patch is placed by the cell's minimum corner: a centre at (120, -40) gives (80, -80). If
    // the cell already has a patch, the new one is built before the old one is destroyed.
    m_kPatches[&cell] = std::make_unique<CCellNavPatch>(*m_spNavGraph, cell.GetCentreX() - half,
                                                        cell.GetCentreY() - half, data ? &data->m_kItems : nullptr);
}

void CCityGridLiveParts::CellTileDetached(CCityTileCell& cell)
{
    m_kPatches.erase(&cell);
}

// Needs the patch from CellTileAttached; without one the overlay changes nothing here.
void CCityGridLiveParts::CellOverlayAttached(CCityTileCell& cell)
{
    CCellNavPatch* patch = GetPatch(cell);
    const CCityTileInstance* overlay = cell.GetOverlayTile();
    if (patch && overlay && overlay->GetTileData())
        patch->ApplyOverlay(*overlay->GetTileData());
}

void CCityGridLiveParts::CellOverlayDetached(CCityTileCell& cell)
{
    if (CCellNavPatch* patch = GetPatch(cell))
        patch->RemoveOverlay();
}

// Overlays get doors but no road nodes. A tile without data is ignored altogether.
void CCityGridLiveParts::TilePlaced(CCityTileInstance& tile, bool overlay)
{
    const CCityTileData* data = tile.GetTileData();
    if (!data)
        return;
    const NiPoint3& origin = tile.GetOrigin();
    if (!overlay && m_pkRoadGraph) {
        auto& nodes = m_kRoadNodes[&tile];
        // A tile placed again without a removal reuses its entry, and Create runs on the same
        // object.
        if (!nodes)
            nodes = std::make_unique<CCityTileRoadNodes>();
        nodes->Create(*m_pkRoadGraph, *data, tile.m_uiID, origin.x, origin.y, tile.GetWorldExtents());
    }
    if (m_pkDoorIndex) {
        auto& doors = m_kDoors[&tile];
        if (!doors)
            doors = std::make_unique<CCityTileDoors>();
        doors->Create(*m_pkDoorIndex, &tile, *data, origin.x, origin.y);
    }
}

void CCityGridLiveParts::TileRemoved(CCityTileInstance& tile, bool /*overlay*/)
{
    // Looks in both maps whatever kind of tile it is, so the overlay flag is not needed; a tile
    // that was never recorded is passed over.
    if (auto found = m_kRoadNodes.find(&tile); found != m_kRoadNodes.end()) {
        if (m_pkRoadGraph)
            found->second->Destroy(*m_pkRoadGraph);
        m_kRoadNodes.erase(found);
    }
    if (auto found = m_kDoors.find(&tile); found != m_kDoors.end()) {
        if (m_pkDoorIndex)
            found->second->Destroy(*m_pkDoorIndex);
        m_kDoors.erase(found);
    }
}

uint32_t CCityGridLiveParts::AttachObjectNode(NiAVObject* object, int32_t pickType)
{
    if (!object || !MakeTrees())
        return kNoCityObject;
    // The flags are read only now. An object whose flags change later stays in its tree until it
    // is detached and attached again.
    CCityObjectTree* tree = CityLivePartsIsStatic(*object) ? m_spStaticTree : m_spDynamicTree;
    return tree->Add(object, pickType);
}

NiPointer<NiAVObject> CCityGridLiveParts::DetachObjectNode(uint32_t handle)
{
    // The handle does not say which tree gave it, so the static tree is tried first and the
    // dynamic one only if that finds nothing.
    if (m_spStaticTree)
        if (NiPointer<NiAVObject> object = m_spStaticTree->Remove(handle))
            return object;
    return m_spDynamicTree ? m_spDynamicTree->Remove(handle) : nullptr;
}

uint32_t CCityGridLiveParts::AttachSceneNode(NiAVObject* object, int32_t pickType)
{
    // Skips the flag test: even rigid scenery attached this way goes into the dynamic tree, which
    // is the only one DetachSceneNode searches.
    return object && MakeTrees() ? m_spDynamicTree->Add(object, pickType) : kNoCityObject;
}

NiPointer<NiAVObject> CCityGridLiveParts::DetachSceneNode(uint32_t handle)
{
    return m_spDynamicTree ? m_spDynamicTree->Remove(handle) : nullptr;
}

CityObjectHandle CCityGridLiveParts::GridHost::AttachSceneNode(NiAVObject* object, int pickType)
{
    // After Clear there is no grid, and the road graph's host then answers as if nothing could be
    // attached.
    return m_pkGrid ? m_pkGrid->AttachSceneNode(object, pickType) : kNoCityObject;
}

NiPointer<NiAVObject> CCityGridLiveParts::GridHost::DetachSceneNode(CityObjectHandle handle)
{
    return m_pkGrid ? m_pkGrid->DetachSceneNode(handle) : nullptr;
}

NiNode* CCityGridLiveParts::GridHost::GetObjectNode(CityObjectHandle handle)
{
    return m_pkGrid ? m_pkGrid->GetObjectNode(handle) : nullptr;
}

NiNode* CCityGridLiveParts::GetObjectNode(uint32_t handle)
{
    // The first tree that knows the handle settles the answer: if its object is not a node the
    // result is null and the other tree is not asked.
    for (CCityObjectTree* tree : {m_spStaticTree.Get(), m_spDynamicTree.Get()})
        if (tree)
            if (CCityObjectTreeEntry* entry = tree->GetEntry(handle))
                return NiNode::CastIfNode(entry->m_spObject);
    return nullptr;
}

CityDisplaySwitches CCityGridLiveParts::GetSwitches()
{
    return {g_bCityShowNeighborhoods, g_bCityShowNavigation, g_bCityShowRoads};
}

void CCityGridLiveParts::UpdateNavigationDisplay()
{
    if (m_spNavGraph)
        m_spNavGraph->UpdateDisplay();
}

void CCityGridLiveParts::ShowRoads(bool show)
{
    if (m_pkRoadGraph)
        m_pkRoadGraph->SetShowLinks(show);
}

void CCityGridLiveParts::UpdateStaticTree(float time)
{
    if (MakeTrees())
        m_spStaticTree->Update(time);
}

void CCityGridLiveParts::UpdateDynamicTree(float time)
{
    if (MakeTrees())
        m_spDynamicTree->Update(time);
}

void CCityGridLiveParts::DrawTrees()
{
    // The result can be ignored, as the loop skips trees that do not exist.
    MakeTrees();
    for (CCityObjectTree* tree : {m_spStaticTree.Get(), m_spDynamicTree.Get()})
        if (tree)
            tree->Cull(CurrentSceneCamera);
}

NiTexturingProperty* CCityGridLiveParts::GetNavigationDisplayProperty()
{
    return m_spNavGraph ? m_spNavGraph->GetDisplayProperty() : nullptr;
}

void CCityGridLiveParts::DrawCellNavigation(CCityTileCell& cell, NiRenderer& renderer)
{
    if (CCellNavPatch* patch = GetPatch(cell))
        if (NiTriShape* quad = patch->GetQuad())
            renderer.BatchRenderShape(quad);
}

size_t CCityGridLiveParts::PickObjects(const NiPoint3& origin, const NiPoint3& direction,
                                       std::vector<CityPickHit>& hits)
{
    // The caller's vector may already hold hits. With 3 before and 5 after, the answer is 2.
    const size_t before = hits.size();
    MakeTrees();
    for (CCityObjectTree* tree : {m_spStaticTree.Get(), m_spDynamicTree.Get()})
        if (tree)
            tree->Pick(origin, direction, hits);
    return hits.size() - before;
}

NiAVObject* CCityGridLiveParts::GetEntryObject(uint32_t handle)
{
    for (CCityObjectTree* tree : {m_spStaticTree.Get(), m_spDynamicTree.Get()})
        if (tree)
            if (CCityObjectTreeEntry* entry = tree->GetEntry(handle))
                return entry->m_spObject;
    return nullptr;
}
