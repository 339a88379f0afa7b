// The city's walkability graph, one node per world unit over the city
// rectangle, written by the cells' patches with their tiles' ground kinds;
// and its debug display, a texture of one texel per node laid over each
// cell as a quad while the navigation switch is on.
#pragma once

#include <cstdint>
#include <set>

#include "CCityRenderBase.h"
#include "CityGridGeometry.h"
#include "NiPixelData.h"
#include "NiPointer.h"
#include "NiTexturingProperty.h"
#include "NiTriShape.h"
#include "SparseGraphVLTR.h"
#include "ZQSerialize.h"
#include "cgrid.h"

class CCellNavPatch;
class CCityTileData;

// Alpha of every display texel.
inline constexpr uint8_t kNavTexelAlpha = 100;

// Saved as the graph it derives from.
class CCityNavGraph : public SparseGraphVLTR, public CCityRenderBase {
public:
    CCityNavGraph() = default;
    ~CCityNavGraph() override;
    CCityNavGraph(const CCityNavGraph&) = delete;
    CCityNavGraph& operator=(const CCityNavGraph&) = delete;

    // Empties the graph and spreads it over rows x cols cells of the
    // rectangle, every node kind 0; then the display as the switch says.
    void Build(const CCityGridRect& rect, int32_t rows, int32_t cols);
    // Every frame: rebuilds the display when the switch changed.
    void UpdateDisplay();
    // The texture and every patch's quad while the switch is on; nothing
    // otherwise.
    void RebuildDisplay();

    // Both answer false, changing nothing, when (x0, y0) is outside the
    // graph; the far edges stop at the graph's right and bottom.
    bool SetKindRect(float x0, float y0, float x1, float y1, uint8_t kind);
    bool ApplyKindGrid(float x0, float y0, const cgrid<uint8_t>& kinds);
    // Repaint texels from the kinds.
    void PaintRect(float x0, float y0, float x1, float y1);
    void PaintPoint(float x, float y);

    // Also repaints the node's texel.
    void SetKind(int index, uint8_t kind) override;
    // Also drops the display and the counts.
    void Clear() override;

    NiTexturingProperty* GetDisplayProperty() const { return m_spProperty; }
    NiPixelData* GetPixelData() const { return m_spPixels; }
    int32_t GetNodesPerRow() const { return m_iNodesPerRow; }
    int32_t GetRowCount() const { return m_iRowCount; }
    bool IsShown() const { return m_bShown; }
    // The texture's sides: powers of two, at least the node counts.
    uint32_t GetTextureWidth() const;
    uint32_t GetTextureHeight() const;

private:
    friend class CCellNavPatch;
    void ReleaseDisplay();
    void PaintTexel(float x, float y);

    int32_t m_iNodesPerRow = 0;
    int32_t m_iRowCount = 0;
    bool m_bShown = false;
    NiPointer<NiPixelData> m_spPixels;
    NiPointer<NiTexturingProperty> m_spProperty;
    // The live patches, whose quads follow the display.
    std::set<CCellNavPatch*> m_kPatches;
};

// The ground kinds one cell writes into the graph: its tile's kinds when it
// gets the tile, an overlay tile's while one lies on it.
class CCellNavPatch : public ZQSerializeBase, public CCityRenderBase {
public:
    // The cell's square starts at (minX, minY); the base kinds (may be
    // null) are written at once.
    CCellNavPatch(CCityNavGraph& graph, float minX, float minY, const cgrid<uint8_t>* baseKinds);
    ~CCellNavPatch() override;
    CCellNavPatch(const CCellNavPatch&) = delete;
    CCellNavPatch& operator=(const CCellNavPatch&) = delete;

    // The kinds of the overlay's first cell; false when they could not be
    // written (or the overlay has no cell).
    bool ApplyOverlay(const CCityTileData& overlay);
    // The cell's square back to kind 0; false when no overlay was applied.
    bool RemoveOverlay();
    // The debug quad over the cell, only while the graph has a display.
    void BuildQuad();

    NiTriShape* GetQuad() const { return m_spQuad; }
    bool IsApplied() const { return m_bApplied; }

private:
    CCityNavGraph* m_pkGraph;
    float m_fMinX;
    float m_fMinY;
    bool m_bApplied = false;
    NiPointer<NiTriShape> m_spQuad;
};
