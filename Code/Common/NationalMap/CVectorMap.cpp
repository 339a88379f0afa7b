// The national map's life cycle and the current map.
#include "CVectorMap.h"

#include <atomic>
#include <unordered_set>

// 1 images, outline, regions, features, paths, country name and place;
// 2 the two id counters.
ZQ_IMPLEMENT_SERIAL(CVectorMap, ZQSerializeBase, 2)

namespace {
std::atomic<CVectorMap*> g_current{nullptr};
}  // namespace

CVectorMap::CVectorMap() : m_rootNode(new NiNode(0)) { g_current.store(this); }

// A scratch map only receives what a file holds: it draws no image.
CVectorMap::CVectorMap(Scratch) : m_rootNode(new NiNode(0)) {}

CVectorMap::~CVectorMap()
{
    CVectorMap* self = this;
    g_current.compare_exchange_strong(self, nullptr);
    ReleaseRegionImage();
    DeleteContents();
    DropCountryLabel();
    ReleaseFonts();
}

CVectorMap* CVectorMap::GetCurrent() { return g_current.load(); }

void CVectorMap::SetupDefaults()
{
    ReleaseBackground();
    ReleaseForeground();
    // The region image is kept and emptied below, not made anew: a map is
    // reset on every failed read and new map.
    DropCountryLabel();
    m_regions.clear();
    m_regionImageDirty = true;
    m_countryName = kDefaultCountryName;
    m_countryNameLocation = {5.0f, 5.0f};
    TakeFonts();
    // The default background shows as the back layer; the default
    // foreground is only named.
    SetBackground(kDefaultBackground, false);
    m_backgroundFile = kDefaultBackground;
    m_foregroundFile = kDefaultForeground;
    CreateRegionImage();
    m_countryLabel = MakeLabel(m_countryFont, m_countryNameLocation, m_countryName, false);
    if (m_rootNode)
        m_rootNode->UpdateAtTime(0.0f, false);
}

namespace {

// Takes the paths' lines out of the scene in one pass over the root's
// children: one by one, every removal searches the children from the
// start, and a map of a few hundred thousand bends took minutes to free.
void DetachPathLines(NiNode* root, const std::vector<CTransportPath*>& paths)
{
    if (!root)
        return;
    std::unordered_set<const NiAVObject*> lines;
    for (const CTransportPath* p : paths)
        for (TexturedThickLine* line : p->m_lines)
            if (line && line->GetNode() && line->GetNode()->GetParent() == root)
                lines.insert(line->GetNode());
    for (uint32_t i = 0; i < root->GetArrayCount() && !lines.empty(); ++i) {
        const NiAVObject* child = root->GetAt(i);
        if (child && lines.erase(child))
            root->RemoveChildAt(i);
    }
}

}  // namespace

void CVectorMap::DeleteContents()
{
    ReleaseBackground();
    ReleaseForeground();
    DetachPathLines(m_rootNode, m_paths);
    for (CTransportPath* p : m_paths)
        delete p;
    m_paths.clear();
    // A feature takes its icon out of the scene as it goes.
    for (InteractiveMapFeature* f : m_features)
        delete f;
    m_features.clear();
    DeleteLineLists();
    for (const EdgeLine& l : m_bandEdgeLines)
        DetachFromParent(l.line ? l.line->GetNode() : nullptr);
    m_bandEdgeLines.clear();
    m_bandEdges.clear();
    for (const EdgeLine& l : m_edgeLines)
        DetachFromParent(l.line ? l.line->GetNode() : nullptr);
    m_edgeLines.clear();
    for (Edge2D* e : m_edges)
        delete e;
    m_edges.clear();
    for (Vertex2D* v : m_vertices)
        delete v;
    m_vertices.clear();
    m_regions.clear();
}

void CVectorMap::Clear()
{
    DeleteContents();
    CreateRegionImage();
    m_regionImageDirty = true;
}

CRegionData* CVectorMap::AddRegion()
{
    if (m_regions.size() >= kMaxRegions)
        return nullptr;
    CRegionData& region = m_regions.emplace_back();
    region.m_uniqueID = m_maxRegionUniqueID++;
    m_regionImageDirty = true;
    return &region;
}
