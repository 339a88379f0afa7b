// Placing a tile on the grid and taking it off again, and the display
// changes of a placed tile (states, tags, graffiti).
#include "CCityTileInstance.h"

#include <algorithm>
#include <cctype>

#include "CCityTileCell.h"
#include "CCityTileData.h"
#include "CCityTileGrid.h"
#include "CTileLibrary.h"
#include "CTileObjectSwitch.h"
#include "CObject3D.h"
#include "CityGridParts.h"
#include "NiTexture.h"
#include "NiTexturingProperty.h"

namespace {

// Binds a tile record to its definition, puts it on the grid, takes it off again and changes how
// it looks while it stands. BindToGrid finds the variant's data and origin, and Place then goes
// the overlay or the base way. Both build the object switches, claim cells, attach the switch
// nodes to the grid, register buildings and set m_bPlaced last. Remove and RemoveOverlay undo
// this. The switches, keyed by lower-cased base name, are the shared state that the display
// changes and the node lookups work on, so these find nothing while a tile is not placed.
std::string LowerTileKey(const std::string& text)
{
    std::string out = text;
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
    return out;
}

}  // namespace

// A tile counts as an overlay only when its single section is one. Data with two sections is a
// base tile even if one of them is an overlay, and null is no overlay.
bool IsOverlayTileData(const CCityTileData* data)
{
    return data && data->m_kSections.size() == 1 && data->m_kSections.front()->IsOverlay();
}

std::string CityNodeNameKey(const std::string& name)
{
    const size_t cut = name.rfind('_');
    // Only the last underscore counts: "door_left_02" gives "door_left", and a name without one is
    // its own key.
    return cut == std::string::npos ? name : name.substr(0, cut);
}

CCityTileInstance::CCityTileInstance() = default;

CCityTileInstance::CCityTileInstance(CCityTileGrid* grid, CTileLibrary* library, const std::string& name,
                                     int32_t variant, uint32_t row, uint32_t col)
{
    m_sTileName = name;
    n = variant;
    m_uiRow = row;
    m_uiCol = col;
    // The result is dropped here. A failed bind shows as null tile data, which Place and the
    // grid's Keep both refuse.
    BindToGrid(grid, library);
}

// A placed tile takes itself off through its grid, so the grid and its cells must still exist at
// this point.
CCityTileInstance::~CCityTileInstance()
{
    if (m_bPlaced) {
        if (IsOverlay())
            RemoveOverlay();
        else
            Remove();
    }
}

bool CCityTileInstance::BindToGrid(CCityTileGrid* grid, CTileLibrary* library)
{
    // Cleared first, so a failed bind leaves the tile without data and not with that of an earlier
    // bind.
    m_pkData = nullptr;
    if (!grid || !library || n < 0 || n >= kTileVariants || !library->GetTile(m_sTileName, n))
        return false;
    const CCityTileExt* definition = library->Find(m_sTileName);
    const CCityTileData* data = definition ? definition->GetTile(n) : nullptr;
    CCityCellRect rect;
    if (!data || !grid->GetTileRect(m_uiRow, m_uiCol, rect))
        return false;
    // Points into the library's definition without owning it, so that definition must keep its
    // tiles for as long as this instance uses them.
    m_pkData = data;
    m_pkGrid = grid;
    m_kOrigin = NiPoint3(rect.left, rect.bottom, 0.0f);
    return true;
}

bool CCityTileInstance::Place()
{
    if (!m_pkData || !m_pkGrid || m_bPlaced)
        return false;
    if (IsOverlay()) {
        if (!m_pkGrid->CanPlaceOverlay(m_pkData, m_uiRow, m_uiCol))
            return false;
        return PlaceOverlay();
    }
    if (!m_pkGrid->CanPlaceTile(m_pkData, m_uiRow, m_uiCol))
        return false;
    PlaceBase();
    return true;
}

void CCityTileInstance::PlaceBase()
{
    // The switches come first because AttachObjects and RegisterBuildings both walk them.
    BuildObjectSwitches();
    const cgrid<CCityTileDataGridObj>& footprint = m_pkData->m_kFootprint;
    for (uint32_t r = 0; r < footprint.GetRows(); ++r)
        for (uint32_t c = 0; c < footprint.GetCols(); ++c) {
            const CCityTileDataGridObj& entry = footprint(r, c);
            if (entry.m_usSection == kFootprintFree)
                continue;
            // Footprint positions count from the tile's own row and column: for a tile at row 5,
            // column 7, entry (1, 2) is the cell at row 6, column 9.
            if (CCityTileCell* cell = m_pkGrid->GetCell(m_uiRow + r, m_uiCol + c))
                cell->AttachTile(this, entry.m_usSection, entry.m_ucCell);
        }
    AttachObjects();
    RegisterBuildings();
    m_pkGrid->GetParts().TilePlaced(*this, false);
    m_bPlaced = true;
}

bool CCityTileInstance::PlaceOverlay()
{
    CCityTileCell* cell = m_pkGrid->GetCell(m_uiRow, m_uiCol);
    if (!cell)
        return false;
    const CExtents extents = cell->GetExtents();
    // Replaces the corner that BindToGrid took from the cell's rectangle with the one from the
    // cell's extents, before any switch is built.
    m_kOrigin = extents.tl;
    BuildObjectSwitches();
    if (!cell->AttachOverlay(this)) {
        // Nothing has been attached to the grid or registered yet, so dropping the switches undoes
        // the whole attempt.
        m_kSwitches.clear();
        return false;
    }
    // An overlay takes on the neighbourhood of the base tile beneath it. The base is read without
    // a check, so a cell that accepts an overlay must have one.
    m_nNeighborhood = cell->GetTile()->m_nNeighborhood;
    AttachObjects();
    RegisterBuildings();
    m_pkGrid->GetParts().TilePlaced(*this, true);
    m_bPlaced = true;
    return true;
}

void CCityTileInstance::BuildObjectSwitches()
{
    if (!m_pkData)
        return;
    // The first pass makes the switches, the second fills them with models. An object whose key is
    // already there in another state gets no switch of its own: "Lamp" in states 0 and 1 makes one
    // switch, and the model of state 1 goes into its slot 1.
    for (const auto& object : m_pkData->m_kObjects) {
        if (object->m_nState < 0 || object->m_nState >= static_cast<int32_t>(kTileStateCount))
            continue;
        const std::string key = LowerTileKey(object->m_sBaseName);
        auto found = m_kSwitches.find(key);
        if (found != m_kSwitches.end() && found->second->GetObject()->m_nState != object->m_nState)
            continue;
        m_kSwitches.emplace(key, std::make_unique<CTileObjectSwitch>(this, object.get()));
    }
    for (const auto& object : m_pkData->m_kObjects) {
        // Proxy objects get a switch in the first pass but no model from here.
        if (object->m_nState < 0 || object->m_nState >= static_cast<int32_t>(kTileStateCount) ||
            (object->m_nFlags & SCENE_TAG_PROXY))
            continue;
        NiPointer<CObject3D> model = object->CreateInstance();
        auto [first, last] = m_kSwitches.equal_range(LowerTileKey(object->m_sBaseName));
        for (auto it = first; it != last; ++it) {
            // Keys ignore case but this comparison does not, so the model goes to the first switch
            // whose base name is spelled the same.
            if (it->second->GetObject()->m_sBaseName == object->m_sBaseName) {
                // The switch's own object may be another state's: the
                // model goes to the slot of its own state.
                it->second->AddModel(static_cast<uint32_t>(object->m_nState),
                                     model.Get());
                break;
            }
        }
    }
}

void CCityTileInstance::AttachObjects()
{
    for (auto& [key, item] : m_kSwitches)
        if (!(item->GetObject()->m_nFlags & SCENE_TAG_GROUND))
            item->SetHandle(m_pkGrid->AttachObjectNode(item->GetNode(), item->GetObject()->m_nPickType));
}

void CCityTileInstance::DetachObjects()
{
    for (auto& [key, item] : m_kSwitches)
        if (!(item->GetObject()->m_nFlags & SCENE_TAG_GROUND))
            m_pkGrid->DetachObjectNode(item->GetHandle());
    // Cleared only after the loop, because each handle is read from its switch.
    m_kSwitches.clear();
}

void CCityTileInstance::RegisterBuildings()
{
    for (const auto& [name, building] : m_pkData->m_kBuildings)
        m_pkGrid->RegisterBuilding(m_uiID, building.get(), this);
}

void CCityTileInstance::UnregisterBuildings()
{
    // Uses the building's own name, the one RegisterBuilding stored it under, and not the key of
    // the map.
    for (const auto& [name, building] : m_pkData->m_kBuildings)
        m_pkGrid->RemoveBuilding(m_uiID, building->m_sName);
}

bool CCityTileInstance::Remove()
{
    if (!m_bPlaced || !m_pkGrid || !m_pkData)
        return false;
    // All cells are checked and collected before anything changes, so a tile that no longer holds
    // one of its cells answers false and stays wholly as it was.
    std::vector<CCityTileCell*> cells;
    const cgrid<CCityTileDataGridObj>& footprint = m_pkData->m_kFootprint;
    for (uint32_t r = 0; r < footprint.GetRows(); ++r)
        for (uint32_t c = 0; c < footprint.GetCols(); ++c) {
            if (footprint(r, c).m_usSection == kFootprintFree)
                continue;
            CCityTileCell* cell = m_pkGrid->GetCell(m_uiRow + r, m_uiCol + c);
            if (!cell || cell->GetTile() != this)
                return false;
            cells.push_back(cell);
        }
    UnregisterBuildings();
    DetachObjects();
    m_pkGrid->GetParts().TileRemoved(*this, false);
    for (auto it = cells.rbegin(); it != cells.rend(); ++it) {
        CCityTileCell* cell = *it;
        CCityTileInstance* overlay = cell->GetOverlayTile();
        // An overlay cannot stay without its base, so it goes before the cell lets go of this
        // tile. It is only taken off: the grid still keeps the instance, now not placed.
        if (overlay && overlay->IsPlaced() && overlay->GetTileData()) {
            if (overlay->IsOverlay())
                overlay->RemoveOverlay();
            else
                overlay->Remove();
        }
        cell->DetachTile();
    }
    m_bPlaced = false;
    return true;
}

bool CCityTileInstance::RemoveOverlay()
{
    if (!m_bPlaced || !m_pkGrid)
        return false;
    UnregisterBuildings();
    DetachObjects();
    m_pkGrid->GetParts().TileRemoved(*this, true);
    if (CCityTileCell* cell = m_pkGrid->GetCell(m_uiRow, m_uiCol))
        cell->DetachOverlay();
    m_bPlaced = false;
    return true;
}

void CCityTileInstance::SetNeighborhood(int32_t index)
{
    if (index == m_nNeighborhood)
        return;
    // Stored before the cells rebuild, so they can read the new index. A tile that is not placed
    // just keeps it.
    m_nNeighborhood = index;
    if (!m_bPlaced || !m_pkGrid || !m_pkData)
        return;
    const cgrid<CCityTileDataGridObj>& footprint = m_pkData->m_kFootprint;
    // An overlay stands on one cell whatever its footprint says. For a base tile, the ownership
    // test below passes over the free entries of its footprint.
    const uint32_t rows = IsOverlay() ? 1 : footprint.GetRows();
    const uint32_t cols = IsOverlay() ? 1 : footprint.GetCols();
    for (uint32_t r = 0; r < rows; ++r)
        for (uint32_t c = 0; c < cols; ++c) {
            CCityTileCell* cell = m_pkGrid->GetCell(m_uiRow + r, m_uiCol + c);
            if (cell && (cell->GetTile() == this || cell->GetOverlayTile() == this))
                cell->RebuildOverlayAround();
        }
}

CExtents CCityTileInstance::GetWorldExtents() const
{
    CExtents out;
    if (!m_pkData)
        return out;
    out = m_pkData->GetExtents();
    out.Translate(m_kOrigin.x, m_kOrigin.y, m_kOrigin.z);
    return out;
}

int CCityTileInstance::ShowTaggedNodes(int32_t mask, bool show)
{
    int changed = 0;
    for (auto& [key, item] : m_kSwitches) {
        const int32_t flags = item->GetObject()->m_nFlags;
        // A node needs a tag bit that is both in the mask and showable. The count covers every
        // match, also nodes that were already in the wanted state.
        if (!(flags & mask & kShowableTagBits))
            continue;
        item->GetNode()->SetAppCulled(!show);
        ++changed;
    }
    return changed;
}

void CCityTileInstance::ShowGraffiti(bool show)
{
    if (show == m_bGraffiti)
        return;
    m_bGraffiti = show;
    ShowTaggedNodes(kGraffitiTagBit, show);
}

void CCityTileInstance::SetSwitchIndex(int32_t index)
{
    if (index == m_iSwitchIndex)
        return;
    m_iSwitchIndex = index;
    // A negative index is remembered but leaves each switch showing what it did.
    if (index < 0)
        return;
    for (auto& [key, item] : m_kSwitches) {
        NiSwitchNode* node = item->GetNode();
        // A switch without a model for this state keeps its current one. With index 2, one that
        // has only slots 0 and 1 does not change, nor does one whose slot 2 is empty.
        if (static_cast<uint32_t>(index) < node->GetArrayCount() && node->GetAt(static_cast<uint32_t>(index)) &&
            node->GetIndex() != index)
            node->SetIndex(index);
    }
}

bool CCityTileInstance::SetGraffitiTexture(NiTexture* texture)
{
    if (!texture || texture->GetWidth() != kGraffitiTextureSize || texture->GetHeight() != kGraffitiTextureSize)
        return false;
    for (auto& [key, item] : m_kSwitches) {
        NiSwitchNode* node = item->GetNode();
        // Goes through every state's model and not just the one shown, so the texture is still
        // there after SetSwitchIndex.
        for (uint32_t i = 0; i < node->GetArrayCount(); ++i) {
            NiNode* child = NiNode::CastIfNode(node->GetAt(i));
            if (!child || !(item->GetObject()->m_nFlags & kGraffitiTagBit))
                continue;
            NiTexturingProperty* property = FindFirstTexturingProperty(child);
            if (!property)
                continue;
            if (NiTexturingProperty::Map* base = property->GetBaseMap())
                base->SetTexture(texture);
            else
                property->SetBaseMap(new NiTexturingProperty::Map(texture));
        }
    }
    // True means the texture was accepted, even when the tile has no graffiti object to put it on.
    return true;
}

size_t CCityTileInstance::FindNodesByName(std::vector<NiAVObject*>& out, const std::string& name) const
{
    // The number suffix is cut from the name asked for but not from the switch keys: "Bench_03"
    // finds objects whose base name is "Bench" in any case.
    const std::string key = LowerTileKey(CityNodeNameKey(name));
    for (const auto& [mapKey, item] : m_kSwitches)
        if (mapKey == key)
            out.push_back(item->GetNode());
    // Counts the whole list, including entries that were in it before the call.
    return out.size();
}

const CTileObjectSwitch* CCityTileInstance::FindSwitchOfNode(const NiAVObject* node) const
{
    for (const auto& [key, item] : m_kSwitches)
        if (node && item->GetNode() == node)
            return item.get();
    return nullptr;
}

NiAVObject* CCityTileInstance::FindNodeNamed(const std::string& name) const
{
    for (const auto& [key, item] : m_kSwitches) {
        NiAVObject* found = item->GetNode()->FindObjectNamed(name.c_str());
        // The hit must match exactly, case included. Otherwise the search goes on with the next
        // switch.
        if (found && found->NameText() && name == found->NameText())
            return found;
    }
    return nullptr;
}
