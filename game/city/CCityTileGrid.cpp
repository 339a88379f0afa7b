// The city grid's data, its runtime build and teardown, sizing, placing
// tiles and the building and neighbourhood lookups.
#include "CCityTileGrid.h"

#include "CCitySunLight.h"
#include "CCityTileCell.h"
#include "CCityTileInstance.h"
#include "CCityTileNeighborhood.h"
#include "CTileLibrary.h"
#include "CityAgentIndex.h"
#include "CityGridLiveParts.h"
#include "CityGridParts.h"

// Holds a city's cells, placed tiles, buildings and neighbourhoods, and builds and tears down what
// runs on them. SetSize makes the cells; tiles then come in one by one through AddTileInstance or
// from the pending list through PostLoad, and both ways end in Keep, which places an instance
// before storing it under its id. While being placed, a tile calls back into RegisterBuilding and
// AttachObjectNode, and it undoes both when it is taken off. So cells, parts and library must be
// there before a tile is added, and tiles must be deleted before the cells.
ZQ_IMPLEMENT_SERIAL(CCityTileGrid, CTileGrid, 4)

namespace {

// The agent index's buckets are this many units on a side.
constexpr float kAgentBucketSize = 20.0f;

}  // namespace

CCityTileGrid::CCityTileGrid() : m_pkParts(std::make_unique<CCityGridLiveParts>())
{
    // A virtual call made during construction runs this class's own BuildRuntime, never an
    // override in a derived class. The same holds for Clear in the destructor.
    BuildRuntime();
}

CCityTileGrid::~CCityTileGrid()
{
    Clear();
}

bool CCityTileGrid::BuildRuntime()
{
    m_bLayoutChanged = true;
    if (!m_pkParts)
        m_pkParts = std::make_unique<CCityGridLiveParts>();
    m_pkParts->Build(*this);
    m_pkSunLight = std::make_unique<CCitySunLight>();
    m_bNeighborhoodDisplay = false;
    m_bRoadDisplay = false;
    m_bNeedsFullUpdate = false;
    m_kRect = CCityGridRect();
    m_fCentreX = 0.0f;
    m_fCentreY = 0.0f;
    m_fAccumTime = 0.0f;
    m_iDetailLevel = 1;
    BuildTileProperties();
    // The list is filled again from the sun light made above, so nodes attached from now on get
    // the new light and not the one it replaced.
    m_kSharedEffects.clear();
    if (NiDirectionalLight* light = m_pkSunLight->GetLight())
        m_kSharedEffects.emplace_back(light);
    // Ids start over here, so no tile may be left in the map: a new tile could get the id of an
    // old one, and Keep refuses a duplicate.
    CCityTileSavedData::SetIdCounter(0);
    if (!m_pkAgentIndex)
        m_pkAgentIndex = std::make_unique<CCityAgentIndex>();
    m_pkAgentIndex->Clear();
    return true;
}

void CCityTileGrid::Clear()
{
    m_bLayoutChanged = true;
    m_kSharedEffects.clear();
    m_kTileNames.clear();
    // Tiles go before the buildings and neighbourhoods they point into.
    DeleteInstances();
    DeletePending();
    m_kBuildings.Clear();
    m_kNeighborhoods.clear();
    DeleteCells();
    m_pkSunLight.reset();
    m_kVisible.clear();
    m_spTileProperties = nullptr;
    m_spTileEffects = nullptr;
    if (m_pkAgentIndex)
        m_pkAgentIndex->Clear();
    m_pkAgentIndex.reset();
    if (m_pkParts)
        m_pkParts->Clear();
    // The library is not owned. Until SetTileLibrary gives one again, also after Reset, tiles
    // cannot bind and AddTileInstance answers 0.
    m_pkLibrary = nullptr;
}

void CCityTileGrid::Reset()
{
    Clear();
    BuildRuntime();
}

void CCityTileGrid::SetParts(std::unique_ptr<CCityGridParts> parts)
{
    if (m_pkParts)
        m_pkParts->Clear();
    // The new parts are taken as they are. Build reaches them with the next BuildRuntime and
    // Resize with the next SetSize that changes the size.
    m_pkParts = parts ? std::move(parts) : std::make_unique<CCityGridLiveParts>();
}

SparseGraphVLTR* CCityTileGrid::GetNavGraph()
{
    return m_pkParts ? m_pkParts->GetNavGraph() : nullptr;
}

CRoadGraph* CCityTileGrid::GetRoadGraph() const
{
    return m_pkParts ? m_pkParts->GetRoadGraph() : nullptr;
}

CCityDoorIndex* CCityTileGrid::GetDoorIndex() const
{
    return m_pkParts ? m_pkParts->GetDoorIndex() : nullptr;
}

void CCityTileGrid::DeleteInstances()
{
    // Overlays stand on base tiles: take them off first, highest id first.
    for (auto it = m_kInstances.rbegin(); it != m_kInstances.rend(); ++it)
        if (it->second->IsPlaced() && it->second->IsOverlay())
            it->second->RemoveOverlay();
    while (!m_kInstances.empty()) {
        auto last = std::prev(m_kInstances.end());
        // The entry leaves the map before the instance is destroyed. Its destructor may still call
        // back into the grid, and a lookup by id then does not meet a half-destroyed tile.
        std::unique_ptr<CCityTileInstance> instance = std::move(last->second);
        m_kInstances.erase(last);
        instance.reset();
    }
}

void CCityTileGrid::DeleteCells()
{
    for (uint32_t r = 0; r < m_kCells.GetRows(); ++r)
        for (uint32_t c = 0; c < m_kCells.GetCols(); ++c) {
            delete m_kCells(r, c);
            m_kCells(r, c) = nullptr;
        }
    m_kCells.Free();
}

void CCityTileGrid::DeletePending()
{
    m_kPending.clear();
}

void CCityTileGrid::SetSize(uint32_t rows, uint32_t cols)
{
    if ((rows == GetRows() && cols == GetCols()) || rows == 0 || cols == 0)
        return;
    // Tiles go first because taking one off detaches it from its cells, which DeleteCells frees.
    DeleteInstances();
    DeleteCells();
    m_kCells.Resize(rows, cols, nullptr);
    m_kRect = CityGridRectFor(static_cast<int32_t>(rows), static_cast<int32_t>(cols));
    m_fCentreX = m_kRect.CentreX();
    m_fCentreY = m_kRect.CentreY();
    for (uint32_t r = 0; r < rows; ++r)
        for (uint32_t c = 0; c < cols; ++c) {
            float x = 0.0f, y = 0.0f;
            CityCellCentre(m_kRect, r, c, x, y);
            // The cell takes its column before its row, the reverse of the order used to index the
            // grid.
            m_kCells(r, c) = new CCityTileCell(this, x, y, c, r);
        }
    // Runs once every cell exists and the rectangle is set, so the parts can read the new layout
    // from the grid.
    m_pkParts->Resize(*this);
    // The agent index is centred on the city and covers it.
    const float width = static_cast<float>(cols) * kCityCellSize;
    const float depth = static_cast<float>(rows) * kCityCellSize;
    if (!m_pkAgentIndex)
        m_pkAgentIndex = std::make_unique<CCityAgentIndex>();
    // The last argument is the number of buckets each way. With 80-unit cells, 10 rows by 20
    // columns give a width of 1600 and a depth of 800, hence 80 by 40 buckets and a single one in
    // height.
    m_pkAgentIndex->Rebuild(NiPoint3(0.0f, 0.0f, 0.0f), NiPoint3(width, depth, 1.0f),
                            NiPoint3(width / kAgentBucketSize, depth / kAgentBucketSize, 1.0f));
    m_bLayoutChanged = true;
}

bool CCityTileGrid::Keep(std::unique_ptr<CCityTileInstance> instance)
{
    // Place comes last because it is the only test that changes the grid, so an unbound tile or a
    // duplicate id is turned away with nothing to undo. A refused instance is deleted when the
    // parameter goes out of scope.
    if (!instance->GetTileData() || m_kInstances.count(instance->m_uiID) || !instance->Place())
        return false;
    m_bLayoutChanged = true;
    const uint32_t id = instance->m_uiID;
    m_kInstances.emplace(id, std::move(instance));
    return true;
}

uint32_t CCityTileGrid::AddTileInstance(const std::string& name, int32_t variant, uint32_t row, uint32_t col)
{
    auto instance = std::make_unique<CCityTileInstance>(this, m_pkLibrary, name, variant, row, col);
    // The id is read before the move, since Keep takes the instance and may delete it.
    const uint32_t id = instance->m_uiID;
    return Keep(std::move(instance)) ? id : 0;
}

void CCityTileGrid::PostLoad(bool fill)
{
    for (const auto& hood : m_kNeighborhoods) {
        hood->BuildOverlayShapes();
        hood->SetColor(hood->m_kColor.r, hood->m_kColor.g, hood->m_kColor.b);
        hood->AddHighlightRef(m_bNeighborhoodDisplay);
    }
    // Works on a local list, so the grid's own is empty while tiles are placed. Instances that
    // fail to bind stay in the local list and are deleted with it; those that bind are stored or
    // deleted by Keep.
    std::vector<std::unique_ptr<CCityTileInstance>> pending = std::move(m_kPending);
    m_kPending.clear();
    for (auto& instance : pending) {
        if (instance->BindToGrid(this, m_pkLibrary))
            Keep(std::move(instance));
    }
    // Filling comes after the layout's own tiles, so a random tile cannot take a cell that one of
    // them needs.
    if (fill)
        FillEmptyCells();
    m_bNeedsFullUpdate = true;
}

CCityTileInstance* CCityTileGrid::FindInstance(uint32_t id) const
{
    auto it = m_kInstances.find(id);
    return it == m_kInstances.end() ? nullptr : it->second.get();
}

void CCityTileGrid::AddNeighborhood(std::unique_ptr<CCityTileNeighborhood> neighborhood)
{
    neighborhood->m_pkGrid = this;
    m_kNeighborhoods.push_back(std::move(neighborhood));
}

int32_t CCityTileGrid::FindNeighborhoodIndex(const std::string& name) const
{
    for (size_t i = 0; i < m_kNeighborhoods.size(); ++i)
        if (m_kNeighborhoods[i]->m_Label == name)
            return static_cast<int32_t>(i);
    return -1;
}

CCityTileNeighborhood* CCityTileGrid::GetNeighborhood(int32_t index) const
{
    if (index < 0 || static_cast<size_t>(index) >= m_kNeighborhoods.size())
        return nullptr;
    return m_kNeighborhoods[static_cast<size_t>(index)].get();
}

CCityTileBldg* CCityTileGrid::FindBuildingByLabel(const std::string& label) const
{
    return m_kBuildings.FindByLabel(label);
}

CCityTileNeighborhood* CCityTileGrid::GetBuildingNeighborhood(const CCityTileBldg* building) const
{
    if (!building || !building->m_pkInstance)
        return nullptr;
    // The neighbourhood is that of the tile the building stands on. An index of -1 gives null
    // through GetNeighborhood's range check.
    return GetNeighborhood(building->m_pkInstance->m_nNeighborhood);
}

CCityTileBldg* CCityTileGrid::RegisterBuilding(uint32_t tileId, const CCityTileBuildingData* data,
                                               CCityTileInstance* instance)
{
    if (!data)
        return nullptr;
    // The tile id is part of the key, so two placed tiles of the same kind keep separate entries
    // for a building of the same name.
    CCityTileBldg* building = m_kBuildings.FindOrInsert(tileId, data->m_sName);
    building->m_pkInstance = instance;
    building->m_pkData = data;
    for (const std::string& name : data->m_kNames) {
        // Looks among the tile's own switches, so these must be built before its buildings are
        // registered. A name without a node is passed over and the building is kept.
        NiAVObject* node = instance ? instance->FindNodeNamed(name) : nullptr;
        if (node)
            m_kBuildings.AddNode(building, node);
    }
    return building;
}

bool CCityTileGrid::RemoveBuilding(uint32_t tileId, const std::string& name)
{
    return m_kBuildings.Remove(tileId, name);
}

uint32_t CCityTileGrid::AttachObjectNode(NiAVObject* object, int32_t pickType)
{
    if (!object)
        return 0;
    AddSharedEffects(object);
    return m_pkParts->AttachObjectNode(object, pickType);
}

NiPointer<NiAVObject> CCityTileGrid::DetachObjectNode(uint32_t handle)
{
    // Takes the shared effects off again before the object is handed back, undoing what
    // AttachObjectNode added.
    return Unshared(m_pkParts->DetachObjectNode(handle));
}

NiPointer<NiAVObject> CCityTileGrid::Unshared(NiPointer<NiAVObject> object) const
{
    RemoveSharedEffects(object);
    return object;
}

void CCityTileGrid::RemoveSharedEffects(NiAVObject* object) const
{
    NiNode* node = NiNode::CastIfNode(object);
    if (!node)
        return;
    for (const auto& effect : m_kSharedEffects)
        node->RemoveDynamicEffect(effect);
    node->RefreshEffectState();
}

void CCityTileGrid::AddSharedEffects(NiAVObject* object) const
{
    NiNode* node = NiNode::CastIfNode(object);
    if (!node)
        return;
    for (const auto& effect : m_kSharedEffects)
        node->AddDynamicEffect(effect);
    // One refresh after the loop covers all the effects added.
    node->RefreshEffectState();
}
