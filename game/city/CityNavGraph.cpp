// Building the city's graph, writing kinds by rectangle and by a tile's
// kind grid, and the kind texture of the debug display.
#include "CityNavGraph.h"

#include <algorithm>

#include "CityDebugSwitches.h"
#include "NiSourceTexture.h"
#include "PixelFormat.h"

namespace {

// Doubles from 1 until the side is large enough: 100 gives 128, 64 stays 64, and 0 or less gives
// 1.
uint32_t NavPowerOfTwoAtLeast(int32_t n)
{
    uint32_t side = 1;
    while (side < static_cast<uint32_t>(std::max(n, 1)))
        side <<= 1;
    return side;
}

}  // namespace

CCityNavGraph::~CCityNavGraph() { ReleaseDisplay(); }

uint32_t CCityNavGraph::GetTextureWidth() const { return NavPowerOfTwoAtLeast(m_iNodesPerRow); }

uint32_t CCityNavGraph::GetTextureHeight() const { return NavPowerOfTwoAtLeast(m_iRowCount); }

void CCityNavGraph::ReleaseDisplay()
{
    m_spPixels = nullptr;
    m_spProperty = nullptr;
}

// The patches stay registered and m_bShown keeps its value. Build relies on the row count being 0
// here, because it counts rows upwards.
void CCityNavGraph::Clear()
{
    SparseGraphVLTR::Clear();
    ReleaseDisplay();
    m_iNodesPerRow = 0;
    m_iRowCount = 0;
}

void CCityNavGraph::Build(const CCityGridRect& rect, int32_t rows, int32_t cols)
{
    Clear();
    // The limits go in as Y before X. The spacing of 1 must match the steps of the loops below,
    // which decide how many nodes are added.
    Init(static_cast<float>(cols) * kCityCellSize, static_cast<float>(rows) * kCityCellSize, rect.minY, rect.minX,
         rect.maxY, rect.maxX, 1.0f, 1.0f);
    // Only a size hint; an inverted rectangle gives 0 instead of a negative product.
    Reserve(static_cast<int>(std::max(rect.maxX - rect.minX, 0.0f) * std::max(rect.maxY - rect.minY, 0.0f)));
    // A row's nodes are counted as the float steps fall, then added at once:
    // a city's graph has hundreds of thousands.
    for (float y = rect.minY; y < rect.maxY; y += 1.0f) {
        // Reset for each row, so it ends as the length of one row and not the total. From 0 to 2.5
        // the steps are 0, 1 and 2, giving 3 nodes where truncating the width would give 2.
        m_iNodesPerRow = 0;
        for (float x = rect.minX; x < rect.maxX; x += 1.0f)
            ++m_iNodesPerRow;
        AddNodes(SparseGraphNode::Of(0, 0), m_iNodesPerRow);
        ++m_iRowCount;
    }
    RebuildDisplay();
}

void CCityNavGraph::UpdateDisplay()
{
    // m_bShown is the switch as last seen here, so an unchanged switch costs one comparison a
    // frame.
    if (g_bCityShowNavigation == m_bShown)
        return;
    m_bShown = g_bCityShowNavigation;
    RebuildDisplay();
}

void CCityNavGraph::RebuildDisplay()
{
    ReleaseDisplay();
    if (g_bCityShowNavigation) {
        const uint32_t w = GetTextureWidth();
        const uint32_t h = GetTextureHeight();
        if (NiPixelData::IsSizeAllowed(w, h)) {
            NiPointer<NiPixelData> pixels = new NiPixelData(w, h, PixelFormat::RGBA32(), 1);
            // Texels beyond the node counts stay fully zero. With 100 nodes in a row the texture
            // is 128 wide, and columns 100 to 127 keep alpha 0.
            std::fill_n(pixels->GetPixels(), pixels->GetSizeInBytes(), uint8_t{0});
            const uint32_t stride = pixels->GetPixelStride();
            for (int32_t r = 0; r < m_iRowCount; ++r)
                for (int32_t c = 0; c < m_iNodesPerRow; ++c)
                    pixels->GetPixels()[(static_cast<size_t>(r) * w + static_cast<size_t>(c)) * stride + 3] =
                        kNavTexelAlpha;
            FormatPrefs prefs;
            prefs.pixelLayout = 2;
            prefs.mipMap = 0;
            prefs.alphaFormat = 3;
            NiPointer<NiSourceTexture> texture = NiSourceTexture::CreateFromPixelData(pixels, prefs);
            if (texture) {
                // Painted texels must reach the renderer.
                texture->SetStatic(false);
                // Set only once the texture exists, and before PaintRect, which does nothing while
                // m_spPixels is null. The other paint methods use the same test to see whether
                // there is a display.
                m_spPixels = pixels;
                m_spProperty = new NiTexturingProperty;
                m_spProperty->SetApplyMode(2);
                m_spProperty->SetBaseMap(new NiTexturingProperty::Map(
                    texture, 0, NiTexturingProperty::WRAP_S_WRAP_T, NiTexturingProperty::FILTER_NEAREST));
                const GraphLimits& l = GetLimits();
                PaintRect(l.m_left, l.m_top, l.m_right, l.m_bottom);
            }
        }
    }
    // Outside the switch test on purpose: with the display gone, the patches must be told as well,
    // so that their quads follow it.
    for (CCellNavPatch* patch : m_kPatches)
        patch->BuildQuad();
}

// Callers must have checked that m_spPixels is set. The texel is the truncated distance from the
// left and top limits: with left at -64, x = -61.5 lies 2.5 in and falls in column 2.
void CCityNavGraph::PaintTexel(float x, float y)
{
    const GraphLimits& l = GetLimits();
    const int32_t c = TruncToInt(x - l.m_left);
    const int32_t r = TruncToInt(y - l.m_top);
    const uint32_t w = m_spPixels->GetWidth();
    if (c < 0 || r < 0 || static_cast<uint32_t>(c) >= w || static_cast<uint32_t>(r) >= m_spPixels->GetHeight())
        return;
    const KindColour colour = KindDebugColour(GetKindAt(x, y));
    uint8_t* texel = m_spPixels->GetPixels() +
                     (static_cast<size_t>(r) * w + static_cast<size_t>(c)) * m_spPixels->GetPixelStride();
    texel[0] = colour.r;
    texel[1] = colour.g;
    texel[2] = colour.b;
    texel[3] = kNavTexelAlpha;
}

// Only the near corner is tested; the far edges are clipped and not included. With the right limit
// at 100, a call from 98 to 103 paints columns 98 and 99.
void CCityNavGraph::PaintRect(float x0, float y0, float x1, float y1)
{
    if (!m_spPixels || !Contains(x0, y0))
        return;
    const GraphLimits& l = GetLimits();
    x1 = std::min(x1, l.m_right);
    y1 = std::min(y1, l.m_bottom);
    for (float y = y0; y < y1; y += 1.0f)
        for (float x = x0; x < x1; x += 1.0f)
            PaintTexel(x, y);
    // Marked once for the whole rectangle rather than for each texel.
    m_spPixels->MarkAsChanged();
}

void CCityNavGraph::PaintPoint(float x, float y)
{
    if (!m_spPixels || !Contains(x, y))
        return;
    PaintTexel(x, y);
    m_spPixels->MarkAsChanged();
}

void CCityNavGraph::SetKind(int index, uint8_t kind)
{
    if (index < 0 || index >= GetNodeCount())
        return;
    // The kind is stored first because the painting reads it back through GetKindAt to pick the
    // colour.
    SparseGraphVLTR::SetKind(index, kind);
    const GraphPoint p = GetPosition(index);
    PaintPoint(p.x, p.y);
}

bool CCityNavGraph::SetKindRect(float x0, float y0, float x1, float y1, uint8_t kind)
{
    if (!Contains(x0, y0))
        return false;
    const GraphLimits& l = GetLimits();
    x1 = std::min(x1, l.m_right);
    y1 = std::min(y1, l.m_bottom);
    // Calls the base SetKind by name, since the override would repaint and mark the texture for
    // every node. PaintRect then does that once.
    for (float y = y0; y < y1; y += 1.0f)
        for (float x = x0; x < x1; x += 1.0f)
            SparseGraphVLTR::SetKind(GetIndex(x, y), kind);
    PaintRect(x0, y0, x1, y1);
    return true;
}

bool CCityNavGraph::ApplyKindGrid(float x0, float y0, const cgrid<uint8_t>& kinds)
{
    if (!Contains(x0, y0))
        return false;
    const GraphLimits& l = GetLimits();
    // Columns run along x and rows along y, one entry per world unit. Four columns starting at 98
    // with the right limit at 100 write only columns 0 and 1.
    const float x1 = std::min(x0 + static_cast<float>(kinds.GetCols()), l.m_right);
    const float y1 = std::min(y0 + static_cast<float>(kinds.GetRows()), l.m_bottom);
    uint32_t r = 0;
    // The index tests keep kinds(r, c) in range even if rounding in the float steps would allow
    // one step more.
    for (float y = y0; y < y1 && r < kinds.GetRows(); y += 1.0f, ++r) {
        uint32_t c = 0;
        for (float x = x0; x < x1 && c < kinds.GetCols(); x += 1.0f, ++c)
            SparseGraphVLTR::SetKind(GetIndex(x, y), kinds(r, c));
    }
    PaintRect(x0, y0, x1, y1);
    return true;
}
