// A neighbourhood's overlay on the city: its nine pieces, their colour and
// the highlight requests that show them on the neighbourhood's cells.
#include "CCityTileCell.h"
#include "CCityTileGrid.h"
#include "CCityTileInstance.h"
#include "CCityTileNeighborhood.h"

namespace {

constexpr float kFillAlpha = 0.4f;
constexpr float kEdgeAlpha = 0.7f;

// Calls `fn` on every cell whose tile belongs to the neighbourhood.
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

void CCityTileNeighborhood::BuildOverlayShapes()
{
    for (uint32_t i = 0; i < kOverlayShapeCount; ++i)
        m_aspShapes[i] = MakeGroundQuad(OverlayShapeRect(i), true, nullptr);
}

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
        data->MarkAsChanged(NiGeometryData::COLOR_MASK);
    }
}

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
    if (m_iHighlightRefs > 0)
        --m_iHighlightRefs;
    if (m_iHighlightRefs == 0)
        ForEachHoodCell(m_pkGrid, index, [](CCityTileCell& cell) { cell.SetShowOverlay(false); });
}

void CCityTileNeighborhood::SetHighlighted(bool on)
{
    const int32_t index = m_pkGrid ? m_pkGrid->FindNeighborhoodIndex(m_Label) : -1;
    if (index < 0 || m_bHighlighted == on)
        return;
    m_bHighlighted = on;
    AddHighlightRef(on);
    ForEachHoodCell(m_pkGrid, index, [on](CCityTileCell& cell) { cell.SetHighlighted(on); });
}
