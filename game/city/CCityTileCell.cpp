/*
 * Links a grid cell to its tile, an optional overlay tile and the neighbourhood pieces drawn over
 * it. AttachTile makes the scene node that both ground models hang under, so a tile must be there
 * before an overlay, and DetachTile takes the overlay off before letting the node go. The grid's
 * parts object is told of each attach after the tile pointer is set and of each detach before it
 * is cleared. Pieces depend on the neighbours' tiles as well, which is why attaching a tile
 * rebuilds the cells around it.
 */
#include "CCityTileCell.h"

#include "CCityTileData.h"
#include "CCityTileGrid.h"
#include "CCityTileInstance.h"
#include "CCityTileNeighborhood.h"
#include "CityGridParts.h"

namespace {

// A neighbour in each direction and the overlay pieces it adds when it
// belongs to another neighbourhood: its edge and the corners that touch it.
struct CityNeighborMask {
    uint32_t direction;
    uint32_t mask;
};
// Bits 0 to 3 are corners and bits 4 to 7 are edges. The column-down entry, 25 = 16 + 8 + 1, is
// edge bit 4 with corner bits 3 and 0; the diagonal entries carry a single corner bit.
constexpr CityNeighborMask kCityNeighborMasks[] = {
    {CELL_DIR_COL_DOWN, 25},
    {CELL_DIR_COL_DOWN | CELL_DIR_ROW_UP, 8},
    {CELL_DIR_ROW_UP, 140},
    {CELL_DIR_COL_UP | CELL_DIR_ROW_UP, 4},
    {CELL_DIR_COL_UP, 70},
    {CELL_DIR_COL_UP | CELL_DIR_ROW_DOWN, 2},
    {CELL_DIR_ROW_DOWN, 35},
    {CELL_DIR_COL_DOWN | CELL_DIR_ROW_DOWN, 1},
};

// The neighbourhood a tile belongs to, or -1 (an index past the list
// means none).
int32_t CellHoodIndex(const CCityTileGrid* grid, const CCityTileInstance* tile)
{
    // A tile whose index finds no neighbourhood counts the same as no tile.
    if (!tile || !grid || !grid->GetNeighborhood(tile->m_nNeighborhood))
        return -1;
    return tile->m_nNeighborhood;
}

}  // namespace

CCityTileCell::CCityTileCell(CCityTileGrid* grid, float centreX, float centreY, uint32_t col, uint32_t row)
    : m_fCentreX(centreX), m_fCentreY(centreY), m_pkGrid(grid), m_uiRow(row), m_uiCol(col)
{
}

CCityTileCell::~CCityTileCell()
{
    // The grid removes its tiles before its cells; a tile left here is
    // forgotten, not removed, since it may be half torn down.
    if (m_pkTile && m_pkGrid)
        m_pkGrid->GetParts().CellTileDetached(*this);
}

const CCityTileCell* CCityTileCell::GetNeighbor(uint32_t direction) const
{
    // Off the grid: a cell with no tile.
    static const CCityTileCell s_kPlaceholder(nullptr, 0.0f, 0.0f, 0, 0);
    // Signed 64-bit values let a step down from row 0 give -1, which the range check below
    // rejects, where an unsigned 32-bit value would wrap to 4294967295.
    int64_t row = m_uiRow;
    int64_t col = m_uiCol;
    if (direction & CELL_DIR_COL_UP)
        ++col;
    if (direction & CELL_DIR_COL_DOWN)
        --col;
    if (direction & CELL_DIR_ROW_UP)
        ++row;
    if (direction & CELL_DIR_ROW_DOWN)
        --row;
    const CCityTileCell* cell = nullptr;
    if (m_pkGrid && row >= 0 && col >= 0 && row <= UINT32_MAX && col <= UINT32_MAX)
        cell = m_pkGrid->GetCell(static_cast<uint32_t>(row), static_cast<uint32_t>(col));
    return cell ? cell : &s_kPlaceholder;
}

const CCityTileCellData* CCityTileCell::GetCellData() const
{
    const CCityTileData* data = m_pkTile ? m_pkTile->GetTileData() : nullptr;
    // The section index is checked before use, since -1 marks a cell without a tile.
    if (!data || m_iSection < 0 || static_cast<size_t>(m_iSection) >= data->m_kSections.size())
        return nullptr;
    return data->m_kSections[static_cast<size_t>(m_iSection)]->GetCell(m_iCell);
}

CExtents CCityTileCell::GetExtents() const
{
    CExtents out;
    const CCityTileCellData* data = GetCellData();
    if (!data || !(data->m_dwAttr & CELL_ATTR_ACCEPTS_OVERLAY))
        return out;
    out = data->m_kExtents2;
    const NiPoint3& origin = m_pkTile->GetOrigin();
    out.Translate(origin.x, origin.y, origin.z);
    return out;
}

// Needs m_spNode to exist already. Finding no node or several changes nothing in the scene, and
// the callers then skip their refresh.
bool CCityTileCell::AttachGround(CCityTileInstance* instance, const CCityTileCellData* data, float dx, float dy)
{
    if (!data)
        return false;
    std::vector<NiAVObject*> found;
    if (instance->FindNodesByName(found, data->m_sGround) != 1)
        return false;
    NiAVObject* ground = found.front();
    // The offset is added to the node's own translation, so a ground at x 5 moved by 40 ends at
    // 45.
    NiPoint3 at = ground->GetTranslate();
    at.x += dx;
    at.y += dy;
    ground->SetTranslate(at);
    if (NiNode* node = NiNode::CastIfNode(ground))
        m_pkGrid->AddSharedEffects(node);
    m_spNode->AddChildNode(ground);
    return true;
}

bool CCityTileCell::AttachTile(CCityTileInstance* tile, int32_t section, int32_t cell)
{
    if (m_pkTile)
        return true;
    if (!tile)
        return false;
    m_pkTile = tile;
    m_iSection = section;
    m_iCell = cell;
    m_spNode = new NiNode();
    if (m_pkGrid)
        m_pkGrid->GetParts().CellTileAttached(*this);
    // A missing ground does not undo the attachment: the tile stays on the cell with an empty
    // node, and true is still returned.
    if (AttachGround(tile, GetCellData(), m_fCentreX, m_fCentreY)) {
        m_spNode->RefreshPropertyState();
        m_spNode->RefreshEffectState();
        m_spNode->UpdateAtTime(0.0f, true);
    }
    // Neighbours compare their neighbourhood with this cell's, so their edges and corners may
    // change too.
    RebuildOverlayAround();
    return true;
}

bool CCityTileCell::AttachOverlay(CCityTileInstance* overlay)
{
    if (!m_pkTile || m_pkOverlay || !overlay || !overlay->IsOverlay())
        return false;
    m_pkOverlay = overlay;
    if (m_pkGrid)
        m_pkGrid->GetParts().CellOverlayAttached(*this);
    // Children from this index on belong to the overlay. With one ground node attached it is 1,
    // and DetachOverlay later leaves child 0 alone.
    m_iFirstOverlayChild = static_cast<int32_t>(m_spNode->GetArrayCount());
    const CCityTileData* data = overlay->GetTileData();
    // An overlay tile is represented by the first cell of its first section, whatever cell it is
    // stacked on.
    const CCityTileCellData* single = data->m_kSections.front()->GetCell(0);
    const CExtents extents = GetExtents();
    const float cx = (extents.tl.x + extents.lr.x) / 2.0f;
    const float cy = (extents.tl.y + extents.lr.y) / 2.0f;
    if (AttachGround(overlay, single, cx, cy)) {
        m_spNode->RefreshPropertyState();
        m_spNode->RefreshEffectState();
        m_spNode->UpdateAtTime(0.0f, true);
    }
    return true;
}

bool CCityTileCell::DetachOverlay()
{
    if (!m_pkOverlay)
        return false;
    if (m_spNode) {
        // Goes from the last child down, so removing one does not shift those still to be removed.
        for (uint32_t i = m_spNode->GetArrayCount(); i > static_cast<uint32_t>(m_iFirstOverlayChild); --i)
            m_spNode->RemoveChildAt(i - 1);
    }
    // Told while GetOverlayTile still answers the overlay.
    if (m_pkGrid)
        m_pkGrid->GetParts().CellOverlayDetached(*this);
    m_pkOverlay = nullptr;
    m_iFirstOverlayChild = 0;
    return true;
}

bool CCityTileCell::DetachTile()
{
    // The overlay's children sit under the same node and are counted from m_iFirstOverlayChild, so
    // they go before the tile's ground.
    DetachOverlay();
    if (!m_pkTile)
        return false;
    if (m_pkGrid)
        m_pkGrid->GetParts().CellTileDetached(*this);
    m_pkTile = nullptr;
    m_iSection = -1;
    m_iCell = -1;
    if (m_spNode) {
        // The ground nodes belong to the tile's switches: let them go.
        while (m_spNode->GetArrayCount() > 0)
            m_spNode->RemoveChildAt(m_spNode->GetArrayCount() - 1);
    }
    m_spNode = nullptr;
    m_kOverlayPieces.clear();
    m_bShowOverlay = false;
    m_bHighlighted = false;
    return true;
}

// Collects the pieces for every neighbour whose neighbourhood differs. If only the column-up
// neighbour differs, the mask is 70, which is bits 1, 2 and 6. Corners named by several neighbours
// are simply set again by the OR.
uint32_t CCityTileCell::OverlayMask() const
{
    const int32_t mine = CellHoodIndex(m_pkGrid, m_pkTile);
    uint32_t mask = 0;
    for (const CityNeighborMask& n : kCityNeighborMasks) {
        const CCityTileCell* other = GetNeighbor(n.direction);
        if (CellHoodIndex(m_pkGrid, other->m_pkTile) != mine)
            mask |= n.mask;
    }
    return mask;
}

// Starts from nothing each time, so it can be repeated. A cell without a neighbourhood ends with
// no pieces and both flags off.
void CCityTileCell::RebuildOverlay()
{
    m_kOverlayPieces.clear();
    m_bShowOverlay = false;
    m_bHighlighted = false;
    const int32_t index = CellHoodIndex(m_pkGrid, m_pkTile);
    if (index < 0)
        return;
    const CCityTileNeighborhood* hood = m_pkGrid->GetNeighborhood(index);
    // The flags are copied from the neighbourhood at this moment; later changes there need a new
    // rebuild or the setters.
    m_bShowOverlay = hood->m_iHighlightRefs != 0;
    m_bHighlighted = hood->m_bHighlighted;
    const uint32_t mask = OverlayMask();
    auto add = [this, hood](uint32_t shape) {
        NiTriShape* source = hood->GetOverlayShape(shape);
        if (!source)
            return;
        // Shares the data, so a new colour reaches every cell's piece.
        NiPointer<NiTriShape> piece(new NiTriShape(static_cast<NiTriShapeData*>(source->GetModelData())));
        piece->SetTranslate(NiPoint3(m_fCentreX, m_fCentreY, 0.0f));
        piece->UpdateAtTime(0.0f, false);
        m_kOverlayPieces.push_back(piece);
    };
    // The fill is added whatever the mask says; the shapes numbered below it match the mask bits
    // one to one.
    add(kOverlayFillShape);
    for (uint32_t i = 0; i < kOverlayFillShape; ++i)
        if (mask & (1u << i))
            add(i);
}

void CCityTileCell::RebuildOverlayAround()
{
    RebuildOverlay();
    if (!m_pkGrid)
        return;
    for (int64_t dr = -1; dr <= 1; ++dr)
        for (int64_t dc = -1; dc <= 1; ++dc) {
            const int64_t row = m_uiRow + dr;
            const int64_t col = m_uiCol + dc;
            // Skips the cell itself, already rebuilt above, and positions before the first row or
            // column.
            if ((dr == 0 && dc == 0) || row < 0 || col < 0)
                continue;
            if (CCityTileCell* other = m_pkGrid->GetCell(static_cast<uint32_t>(row), static_cast<uint32_t>(col)))
                other->RebuildOverlay();
        }
}
