// The map's name labels, its root node and the view the editor draws on:
// layout pixels, no relative placement.
#include <algorithm>

#include "CVectorMap.h"
#include "gbuiLib.h"

namespace {

// Builds the nodes of the editing view under the root node and tells which name label lies under a
// point. BuildEditScene does nothing without a root, so SetRootNode comes first; it can run again
// on the same map, because it takes old lines, labels and markers out before hanging new ones.
// TakeFonts and ReleaseFonts work as a pair through m_fontsTaken. Labels are placed either in
// layout pixels or as fractions of the map area.
constexpr const char* kCountryFontName = "HandwrittenFont20.nff";
constexpr const char* kRegionFontName = "FontHandWritten16.nff";
const NiColorA kMapLabelColour(0.0f, 0.0f, 0.0f, 1.0f);

// The edges count as inside. The point must be in the label's own units, pixels or fractions,
// since the position is compared as stored.
bool LabelHolds(const gbuiString2D* label, float x, float y)
{
    if (!label)
        return false;
    float width = 0.0f;
    float height = 0.0f;
    label->GetExtent(width, height);
    const float x0 = label->m_position.x;
    const float y0 = label->m_position.y;
    return x0 <= x && x <= x0 + width && y0 <= y && y <= y0 + height;
}

}  // namespace

// The result uses the texel values of the region image: region i gives i + 2, so the third label
// gives 4. 0 means that no label was hit.
int32_t CVectorMap::GetRegionLabelAt(float x, float y) const
{
    int32_t value = 2;
    for (const CRegionData& region : m_regions) {
        if (LabelHolds(region.m_label, x, y))
            return value;
        ++value;
    }
    return 0;
}

bool CVectorMap::IsOnCountryLabel(float x, float y) const { return LabelHolds(m_countryLabel, x, y); }

void CVectorMap::SetRootNode(NiNode* node)
{
    if (m_rootNode)
        DetachFromParent(m_rootNode);
    m_rootNode = node;
}

void CVectorMap::TakeFonts()
{
    if (m_fontsTaken)
        return;
    // Set even when a font fails to load, so the lookup is not repeated and ReleaseFonts still
    // does its part.
    m_fontsTaken = true;
    FontManager* fonts = gbuiLib::Get()->GetFontManager();
    m_countryFont = fonts ? fonts->GetFont(kCountryFontName) : nullptr;
    m_regionFont = fonts ? fonts->GetFont(kRegionFontName) : nullptr;
}

// Fonts are released by name whether or not they loaded: a failed load
// holds no use, and the manager ignores a name it does not hold.
void CVectorMap::ReleaseFonts()
{
    if (!m_fontsTaken)
        return;
    m_fontsTaken = false;
    m_countryFont = nullptr;
    m_regionFont = nullptr;
    // The flag and pointers are already reset above, even when the library no longer exists.
    if (!gbuiLib::Exists())
        return;
    if (FontManager* fonts = gbuiLib::Get()->GetFontManager()) {
        fonts->ReleaseFont(kCountryFontName);
        fonts->ReleaseFont(kRegionFontName);
    }
}

NiPointer<gbuiString2D> CVectorMap::MakeLabel(ZQBaseFont* font, const MapPoint& at, const std::string& text,
                                              bool relative)
{
    const uint32_t flags = relative ? gbuiDrawable::kRelative : 0u;
    // A relative label takes fractions of the 800 × 600 area: (400, 150) becomes (0.5, 0.25).
    const float x = relative ? at.x / static_cast<float>(kAreaWidth) : at.x;
    const float y = relative ? at.y / static_cast<float>(kAreaHeight) : at.y;
    NiPointer<gbuiString2D> label = new gbuiString2D(font, x, y, 0, kMapLabelColour, flags, 1.0f, 1.0f, 0.0f, 0.0f);
    if (relative)
        label->SetReferencePixelHeight(1.0f / static_cast<float>(kAreaHeight));
    label->SetText(text.c_str());
    if (m_rootNode)
        m_rootNode->AddChildNode(label->GetNode());
    return label;
}

void CVectorMap::DropCountryLabel()
{
    if (m_countryLabel)
        DetachFromParent(m_countryLabel->GetNode());
    m_countryLabel = nullptr;
}

void CVectorMap::ResetToDefaults()
{
    // Clear has emptied the regions and the image; the label stays and
    // shows the default name.
    Clear();
    m_countryName = kDefaultCountryName;
    m_countryNameLocation = {5.0f, 5.0f};
    SetBackground(kDefaultBackground, false);
    SetForeground(kDefaultForeground, false);
    if (m_countryLabel) {
        m_countryLabel->SetText(m_countryName.c_str());
        // The kept label may be relative, so the default place is turned into its units: 5 becomes
        // 5 / 800 = 0.00625 across and 5 / 600, about 0.0083, down. Its depth stays.
        const bool relative = m_countryLabel->IsRelative();
        const float x = relative ? m_countryNameLocation.x / static_cast<float>(kAreaWidth) : m_countryNameLocation.x;
        const float y = relative ? m_countryNameLocation.y / static_cast<float>(kAreaHeight) : m_countryNameLocation.y;
        m_countryLabel->SetPosition(x, y, m_countryLabel->m_position.z, true);
    }
    if (m_rootNode)
        m_rootNode->UpdateAtTime(0.0f, false);
}

void CVectorMap::BuildEditScene()
{
    if (!m_rootNode)
        return;
    for (Vertex2D* v : m_vertices) {
        // The marker must exist before its node is used; detaching first lets a node from an
        // earlier build be hung again.
        v->MakeMarker();
        DetachFromParent(v->m_marker->GetNode());
        m_rootNode->AddChildNode(v->m_marker->GetNode());
    }
    // The authored lines are made again for every edge, so none is doubled.
    std::vector<EdgeLine> oldLines;
    oldLines.swap(m_edgeLines);
    oldLines.insert(oldLines.end(), m_bandEdgeLines.begin(), m_bandEdgeLines.end());
    m_bandEdgeLines.clear();
    for (const EdgeLine& l : oldLines)
        if (l.line)
            DetachFromParent(l.line->GetNode());
    // AddBandEdge refuses an edge already in m_bandEdges, so the list is set aside and emptied
    // before the band lines are made again.
    const std::vector<Edge2D*> bandEdges = std::move(m_bandEdges);
    m_bandEdges.clear();
    for (Edge2D* e : m_edges)
        if (e && e->terminus0 && e->terminus1)
            AppendEdgeLine(e);
    for (Edge2D* e : bandEdges)
        AddBandEdge(e);
    // An edge without both ends draws nothing but stays a band edge.
    for (Edge2D* e : bandEdges)
        if (std::find(m_bandEdges.begin(), m_bandEdges.end(), e) == m_bandEdges.end())
            m_bandEdges.push_back(e);

    TakeFonts();
    DropCountryLabel();
    m_countryLabel = MakeLabel(m_countryFont, m_countryNameLocation, m_countryName, false);
    for (CRegionData& region : m_regions) {
        if (region.m_label)
            DetachFromParent(region.m_label->GetNode());
        region.m_label = MakeLabel(m_regionFont, region.m_regionNameLocation, region.m_name, false);
    }
    if (m_regionImage) {
        // Texels first, then their colours; RebuildRegionImage returns at once unless the image is
        // marked dirty.
        RebuildRegionImage();
        UpdateRegionPalette();
        MakeRegionGlyph(false);
    }
    for (InteractiveMapFeature* f : m_features) {
        f->MakeEditIcon();
        DetachFromParent(f->m_marker->GetNode());
        m_rootNode->AddChildNode(f->m_marker->GetNode());
    }
    for (CTransportPath* p : m_paths)
        p->BuildEditLines();
    // Comes last so that the update covers the nodes hung above.
    m_rootNode->UpdateAtTime(0.0f, false);
}
