// What the game shows of neighbourhoods and buildings: the overlay's nine
// pieces, colour and highlight requests, tile states and graffiti, the
// positions vignettes stage at, and the grid's detail reduction.
#include <iterator>

#include "CCityTileBldg.h"
#include "CCityTileBuildingData.h"
#include "CCityTileCell.h"
#include "CCityTileGrid.h"
#include "CCityTileInstance.h"
#include "CCityTileNeighborhood.h"
#include "NiAVObject.h"

namespace {

// SetColor gives the fill piece this alpha and the eight border pieces the stronger one below, so
// the outline stands out from the tint inside it.
constexpr float kFillAlpha = 0.4f;
constexpr float kEdgeAlpha = 0.7f;

// Calls `fn` on every cell whose tile belongs to the neighbourhood.
template <class Fn>
void ForEachHoodTile(const CCityTileGrid* grid, int32_t index, Fn&& fn)
{
    // A label the grid does not know comes in as index -1. Without this test, -1 would be compared
    // with the tiles' own neighbourhood numbers.
    if (!grid || index < 0)
        return;
    for (const auto& [id, instance] : grid->GetInstances())
        if (instance->m_nNeighborhood == index)
            fn(*instance);
}

// Detail reduction levels: the scene-tag bits of the scenery each hides.
constexpr int32_t kDetailMasks[] = {0, 0x80, 0xC0, 0xE0};
// The union of all the masks above. The levels build on each other: level 2, 0xC0, hides what
// level 1 hides (0x80) and also 0x40.
constexpr int32_t kDetailBits = 0xE0;

// Visits cells rather than tile instances, row by row and then column by column. A cell without a
// tile belongs to no neighbourhood and is skipped.
template <class Fn>
void ForEachHoodCell(const CCityTileGrid* grid, int32_t index, Fn&& fn)
{
    if (!grid || index < 0)
        return;
    for (uint32_t r = 0; r < grid->GetRows(); ++r)
        for (uint32_t c = 0; c < grid->GetCols(); ++c) {
            CCityTileCell* cell = grid->GetCell(r, c);
            if (cell && cell->GetTile() && cell->GetTile()->m_nNeighborhood == index)
                fn(*cell);
        }
}

}  // namespace

// Replaces all nine pieces with new quads. They carry vertex colours because SetColor writes into
// those arrays and passes over a piece that has none.
void CCityTileNeighborhood::BuildOverlayShapes()
{
    for (uint32_t i = 0; i < kOverlayShapeCount; ++i)
        m_aspShapes[i] = MakeGroundQuad(OverlayShapeRect(i), true, nullptr);
}

// Keeps the colour and writes it into the vertices of the existing pieces. Pieces built later
// start out white, so call this after BuildOverlayShapes.
void CCityTileNeighborhood::SetColor(float r, float g, float b)
{
    m_kColor = {r, g, b};
    for (uint32_t i = 0; i < kOverlayShapeCount; ++i) {
        NiTriShape* shape = m_aspShapes[i];
        NiGeometryData* data = shape ? shape->GetModelData() : nullptr;
        if (!data || !data->GetColors())
            continue;
        const float alpha = i == kOverlayFillShape ? kFillAlpha : kEdgeAlpha;
        for (uint16_t v = 0; v < data->GetVertexCount(); ++v)
            data->GetColors()[v] = NiColorA(r, g, b, alpha);
        // The colour array was changed in place, so the data must be flagged for the renderer to
        // take up the new values.
        data->MarkAsChanged(NiGeometryData::COLOR_MASK);
    }
}

// Counts the requests to show the overlay, so that several askers can overlap. With the city-wide
// switch and SetHighlighted both on, the count is 2. Dropping one leaves 1 and the overlay stays;
// dropping the other gives 0 and the cells hide it. An unknown label leaves the count as it was.
void CCityTileNeighborhood::AddHighlightRef(bool on)
{
    const int32_t index = m_pkGrid ? m_pkGrid->FindNeighborhoodIndex(m_Label) : -1;
    if (index < 0)
        return;
    if (on) {
        if (++m_iHighlightRefs == 1)
            ForEachHoodCell(m_pkGrid, index, [](CCityTileCell& cell) { cell.SetShowOverlay(true); });
        return;
    }
    // The count stops at zero. A surplus release would otherwise make it negative, and the next
    // request would not reach the 1 that shows the cells.
    if (m_iHighlightRefs > 0)
        --m_iHighlightRefs;
    if (m_iHighlightRefs == 0)
        ForEachHoodCell(m_pkGrid, index, [](CCityTileCell& cell) { cell.SetShowOverlay(false); });
}

// Holds at most one overlay reference, whatever the number of calls. The cells' own highlight mark
// is set separately from the overlay.
void CCityTileNeighborhood::SetHighlighted(bool on)
{
    const int32_t index = m_pkGrid ? m_pkGrid->FindNeighborhoodIndex(m_Label) : -1;
    // A repeated request must end here, or it would add or drop a second reference and unbalance
    // the count.
    if (index < 0 || m_bHighlighted == on)
        return;
    m_bHighlighted = on;
    AddHighlightRef(on);
    ForEachHoodCell(m_pkGrid, index, [on](CCityTileCell& cell) { cell.SetHighlighted(on); });
}

// Answers true only when the state really changes. A failed lookup leaves m_iTileState untouched,
// so the same request can still take effect later.
bool CCityTileNeighborhood::SetTileState(int32_t index)
{
    const int32_t hood = m_pkGrid ? m_pkGrid->FindNeighborhoodIndex(m_Label) : -1;
    if (index == m_iTileState || hood < 0)
        return false;
    m_iTileState = index;
    ForEachHoodTile(m_pkGrid, hood, [index](CCityTileInstance& tile) { tile.SetSwitchIndex(index); });
    return true;
}

// Same pattern as SetTileState: the flag changes only once the neighbourhood is found, and a
// repeated value does not walk the tiles again.
void CCityTileNeighborhood::SetGraffitiVisible(bool on)
{
    const int32_t hood = m_pkGrid ? m_pkGrid->FindNeighborhoodIndex(m_Label) : -1;
    if (on == m_bGraffitiVisible || hood < 0)
        return;
    m_bGraffitiVisible = on;
    ForEachHoodTile(m_pkGrid, hood, [on](CCityTileInstance& tile) { tile.ShowGraffiti(on); });
}

// The texture is not remembered here, so a repeated call walks the tiles again. True means the
// neighbourhood was found, even if it has no tiles.
bool CCityTileNeighborhood::SetGraffitiTexture(NiTexture* texture)
{
    const int32_t hood = m_pkGrid ? m_pkGrid->FindNeighborhoodIndex(m_Label) : -1;
    if (hood < 0)
        return false;
    ForEachHoodTile(m_pkGrid, hood, [texture](CCityTileInstance& tile) { tile.SetGraffitiTexture(texture); });
    return true;
}

CExtents CCityTileNeighborhood::GetBounds() const
{
    CExtents out;
    const int32_t hood = m_pkGrid ? m_pkGrid->FindNeighborhoodIndex(m_Label) : -1;
    const CCityTileCell* last = nullptr;
    ForEachHoodCell(m_pkGrid, hood, [&last](CCityTileCell& cell) { last = &cell; });
    if (last) {
        const float half = kCityCellSize / 2.0f;
        out.ConstructFromRect(last->GetCentreX() - half, last->GetCentreX() + half, last->GetCentreY() - half,
                              last->GetCentreY() + half);
    }
    return out;
}

// The mean of the cell centres: cells at x 40 and 120 give 80. For an L-shaped neighbourhood the
// point can lie outside its cells. Without any cell, x and y are left as the caller had them.
bool CCityTileNeighborhood::GetCenter(float& x, float& y) const
{
    const int32_t hood = m_pkGrid ? m_pkGrid->FindNeighborhoodIndex(m_Label) : -1;
    float sumX = 0.0f, sumY = 0.0f;
    uint32_t count = 0;
    ForEachHoodCell(m_pkGrid, hood, [&](CCityTileCell& cell) {
        sumX += cell.GetCentreX();
        sumY += cell.GetCentreY();
        ++count;
    });
    if (count == 0)
        return false;
    const float scale = 1.0f / static_cast<float>(count);
    x = sumX * scale;
    y = sumY * scale;
    return true;
}

void CCityTileBldg::SetState(int32_t index)
{
    if (m_pkInstance)
        m_pkInstance->SetSwitchIndex(index);
}

// The building data supplies the names and the tile instance the nodes, so both are needed. Null
// also covers an index past the last name.
NiAVObject* CCityTileBldg::GetNode(size_t i) const
{
    if (!m_pkInstance || !m_pkData || i >= m_pkData->m_kNames.size())
        return nullptr;
    return m_pkInstance->FindNodeNamed(m_pkData->m_kNames[i]);
}

// Averages the world positions of the named nodes that are found. A missing name adds to neither
// sum nor count, so it does not pull the result towards the origin. On failure x and y are set to
// 0, unlike in the neighbourhood's GetCenter.
bool CCityTileBldg::GetCenter(float& x, float& y) const
{
    float sumX = 0.0f, sumY = 0.0f;
    uint32_t count = 0;
    for (size_t i = 0; m_pkData && i < m_pkData->m_kNames.size(); ++i) {
        if (const NiAVObject* node = GetNode(i)) {
            sumX += node->GetWorldTranslate().x;
            sumY += node->GetWorldTranslate().y;
            ++count;
        }
    }
    if (count == 0) {
        x = 0.0f;
        y = 0.0f;
        return false;
    }
    x = sumX / static_cast<float>(count);
    y = sumY / static_cast<float>(count);
    return true;
}

// Applies the level to every tile instance. A level outside 0 to 3 is refused and the current one
// is kept.
bool CCityTileGrid::SetDetailReduction(int32_t level)
{
    if (level < 0 || level >= static_cast<int32_t>(std::size(kDetailMasks)))
        return false;
    m_iDetailLevel = level;
    for (const auto& [id, instance] : m_kInstances) {
        // Everything is shown again before the level's share is hidden, so the result does not
        // depend on the previous level. Going from 3 to 1 first shows 0xE0 and then hides 0x80.
        instance->ShowTaggedNodes(kDetailBits, true);
        instance->ShowTaggedNodes(kDetailMasks[level], false);
    }
    return true;
}

// Hides a free choice of detail bits instead of a fixed level, and leaves m_iDetailLevel alone.
// Bits outside kDetailBits are cut off, so 0xFF acts as 0xE0 and other tagged nodes are not
// touched.
bool CCityTileGrid::SetHiddenDetailMask(int32_t mask)
{
    for (const auto& [id, instance] : m_kInstances) {
        instance->ShowTaggedNodes(kDetailBits, true);
        instance->ShowTaggedNodes(mask & kDetailBits, false);
    }
    return true;
}

void CCityTileGrid::ApplyNeighborhoodSwitch(bool show)
{
    // The switch stands for one reference on each neighbourhood. Applying the same value twice
    // would count it twice.
    if (show == m_bNeighborhoodDisplay)
        return;
    m_bNeighborhoodDisplay = show;
    for (const auto& hood : m_kNeighborhoods)
        hood->AddHighlightRef(show);
}
