// A cell's patch of ground kinds and its quad of the navigation display.
#include <cmath>

#include "CCityTileData.h"
#include "CityNavGraph.h"

// Writes one cell's ground kinds into the navigation graph and builds the textured quad that shows
// the cell in the graph's display. A patch applies its base grid, if given, and joins the graph's
// set of patches until it is destroyed, so the graph must outlive it. ApplyOverlay writes an
// overlay tile's kinds over the cell, and RemoveOverlay acts only after an overlay was applied.
CCellNavPatch::CCellNavPatch(CCityNavGraph& graph, float minX, float minY, const cgrid<uint8_t>* baseKinds)
    : m_pkGraph(&graph), m_fMinX(minX), m_fMinY(minY)
{
    if (baseKinds)
        graph.ApplyKindGrid(minX, minY, *baseKinds);
    graph.m_kPatches.insert(this);
    BuildQuad();
}

CCellNavPatch::~CCellNavPatch() { m_pkGraph->m_kPatches.erase(this); }

bool CCellNavPatch::ApplyOverlay(const CCityTileData& overlay)
{
    // Only cell 0 of the first section is used. If it is missing, m_bApplied keeps its value, so
    // an overlay applied earlier can still be removed.
    const CCityTileCellData* cell =
        overlay.m_kSections.empty() || !overlay.m_kSections[0] ? nullptr : overlay.m_kSections[0]->GetCell(0);
    if (!cell)
        return false;
    m_bApplied = m_pkGraph->ApplyKindGrid(m_fMinX, m_fMinY, cell->m_kItems);
    return m_bApplied;
}

bool CCellNavPatch::RemoveOverlay()
{
    if (!m_bApplied)
        return false;
    m_pkGraph->SetKindRect(m_fMinX, m_fMinY, m_fMinX + kCityCellSize, m_fMinY + kCityCellSize, 0);
    m_bApplied = false;
    return true;
}

void CCellNavPatch::BuildQuad()
{
    m_spQuad = nullptr;
    if (!m_pkGraph->GetPixelData())
        return;
    const float left = m_fMinX;
    const float right = m_fMinX + kCityCellSize;
    const float top = m_fMinY;
    const float bottom = m_fMinY + kCityCellSize;
    const GraphLimits& l = m_pkGraph->GetLimits();
    const auto w = static_cast<float>(m_pkGraph->GetTextureWidth());
    const auto h = static_cast<float>(m_pkGraph->GetTextureHeight());
    // One texel stands for one world unit, counted from the graph's edge: left 120 with a graph
    // edge at 20 gives column 100, and in a texture 400 wide uMin is 0.25.
    const auto c = static_cast<float>(TruncToInt(std::floor(left - l.m_left)));
    const auto r = static_cast<float>(TruncToInt(std::floor(top - l.m_top)));
    const float uMin = c / w;
    const float uMax = (c + kCityCellSize) / w;
    const float vMin = r / h;
    const float vMax = (r + kCityCellSize) / h;
    auto* points = new NiPoint3[4]{{left, top, 0.0f}, {right, top, 0.0f}, {right, bottom, 0.0f}, {left, bottom, 0.0f}};
    auto* uvs = new NiTexCoord[4]{{uMin, vMin}, {uMax, vMin}, {uMax, vMax}, {uMin, vMax}};
    // Both triangles share the edge from corner 1 to corner 3 and wind the same way, so they face
    // the same side.
    auto* triangles = new uint16_t[6]{0, 1, 3, 1, 2, 3};
    m_spQuad = new NiTriShape(4, points, nullptr, nullptr, uvs, 1, 0, 2, triangles);
    m_spQuad->RefreshPropertyState();
    m_spQuad->RefreshEffectState();
    m_spQuad->UpdateAtTime(0.0f, false);
}
