// One 80-unit cell of a city grid: the tile standing on it (and an overlay
// tile stacked on that), the scene node holding the ground model of this
// cell, and the neighbourhood overlay pieces drawn over it.
#pragma once

#include <cstdint>
#include <vector>

#include "CCityRenderBase.h"
#include "CExtents.h"
#include "NiNode.h"
#include "NiPointer.h"
#include "NiTriShape.h"

class CCityTileCellData;
class CCityTileGrid;
class CCityTileInstance;
class CDebugLine;
class NiGeometry;

// Direction bits of a neighbour; diagonals combine them.
enum CityCellDirection : uint32_t {
    CELL_DIR_COL_UP = 1,
    CELL_DIR_COL_DOWN = 2,
    CELL_DIR_ROW_UP = 4,
    CELL_DIR_ROW_DOWN = 8,
};

class CCityTileCell : public CCityRenderBase {
public:
    CCityTileCell(CCityTileGrid* grid, float centreX, float centreY, uint32_t col, uint32_t row);
    ~CCityTileCell() override;
    CCityTileCell(const CCityTileCell&) = delete;
    CCityTileCell& operator=(const CCityTileCell&) = delete;

    // The neighbour in the direction; off the grid, a shared placeholder
    // cell with no tile (only its tile may be read).
    const CCityTileCell* GetNeighbor(uint32_t direction) const;

    // False when the cell has a tile already; true when it has one after.
    bool AttachTile(CCityTileInstance* tile, int32_t section, int32_t cell);
    bool AttachOverlay(CCityTileInstance* overlay);
    bool DetachOverlay();
    // Detaches the overlay first.
    bool DetachTile();

    // The tile's cell data under this cell, or null.
    const CCityTileCellData* GetCellData() const;
    // The cell data's second extents moved by the tile's position, when
    // the cell accepts an overlay; otherwise empty.
    CExtents GetExtents() const;

    // The overlay pieces from the neighbourhood of the tile and whether
    // its neighbours belong to it.
    void RebuildOverlay();
    // RebuildOverlay on this cell and its eight neighbours.
    void RebuildOverlayAround();
    // The mask of overlay pieces (edges and corners) toward neighbours of
    // another neighbourhood (a missing neighbour counts as another).
    uint32_t OverlayMask() const;

    float GetCentreX() const { return m_fCentreX; }
    float GetCentreY() const { return m_fCentreY; }
    uint32_t GetRow() const { return m_uiRow; }
    uint32_t GetCol() const { return m_uiCol; }
    CCityTileGrid* GetGrid() const { return m_pkGrid; }
    NiNode* GetSceneNode() const { return m_spNode; }
    CCityTileInstance* GetTile() const { return m_pkTile; }
    CCityTileInstance* GetOverlayTile() const { return m_pkOverlay; }
    int32_t GetSectionIndex() const { return m_iSection; }
    int32_t GetCellIndex() const { return m_iCell; }
    const std::vector<NiPointer<NiTriShape>>& GetOverlayPieces() const { return m_kOverlayPieces; }
    bool GetShowOverlay() const { return m_bShowOverlay; }
    void SetShowOverlay(bool on) { m_bShowOverlay = on; }
    bool GetHighlighted() const { return m_bHighlighted; }
    void SetHighlighted(bool on) { m_bHighlighted = on; }
    std::vector<CDebugLine*>& GetLines() { return m_kLines; }
    std::vector<NiPointer<NiGeometry>>& GetGeometry() { return m_kGeometry; }

private:
    // The one node of the instance named like the ground name, moved by
    // `dx`, `dy`, given the shared effects and attached; false when not
    // exactly one is found.
    bool AttachGround(CCityTileInstance* instance, const CCityTileCellData* data, float dx, float dy);

    float m_fCentreX = 0.0f;
    float m_fCentreY = 0.0f;
    CCityTileGrid* m_pkGrid = nullptr;
    NiPointer<NiNode> m_spNode;
    int32_t m_iFirstOverlayChild = 0;
    std::vector<CDebugLine*> m_kLines;
    std::vector<NiPointer<NiGeometry>> m_kGeometry;
    std::vector<NiPointer<NiTriShape>> m_kOverlayPieces;
    bool m_bShowOverlay = false;
    bool m_bHighlighted = false;
    int32_t m_iSection = -1;
    int32_t m_iCell = -1;
    CCityTileInstance* m_pkTile = nullptr;
    CCityTileInstance* m_pkOverlay = nullptr;
    uint32_t m_uiRow = 0;
    uint32_t m_uiCol = 0;
};
