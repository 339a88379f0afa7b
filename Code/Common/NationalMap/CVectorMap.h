// The country-wide map of a scenario: outline graph, regions, features and
// transport paths, the country name, and the map's .ntl file form.
#pragma once

#include <deque>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "CRegionData.h"
#include "CTransportPath.h"
#include "Edge2D.h"
#include "InteractiveMapFeature.h"
#include "NiNode.h"
#include "NiPalette.h"
#include "NiPixelData.h"
#include "NiSourceTexture.h"
#include "TexturedThickLine.h"
#include "gbuiGlyph2D.h"

class CVectorMap : public ZQSerializeBase {
    ZQ_DECLARE_SERIAL(CVectorMap)
public:
    static constexpr int16_t kVersionUniqueIDs = 2;
    // The region index image holds index + 2 in a byte and 255 is the border.
    static constexpr size_t kMaxRegions = 254;
    // Map units are 800 × 600; anything far outside is a damaged file.
    static constexpr float kMaxCoordinate = 4096.0f;
    static constexpr const char* kDefaultCountryName = "New Country";
    static constexpr const char* kDefaultBackground = "DefaultBackground.tga";
    static constexpr const char* kDefaultForeground = "DefaultForeground.tga";
    static constexpr const char* kBorderLineTexture = "National_Map_Borderline_AA_16.tga";

    // The new map becomes the current one.
    CVectorMap();
    CVectorMap(const CVectorMap&) = delete;
    CVectorMap& operator=(const CVectorMap&) = delete;
    ~CVectorMap() override;
    static CVectorMap* GetCurrent();

    // --- Life cycle (CVectorMap.cpp)
    // "New Country" at (5, 5) with its label in pixels, the default
    // background as the back layer, the default foreground only named, an
    // empty region image, no regions; the label fonts taken.
    void SetupDefaults();
    // Deletes everything the file fills; keeps the name, its place and the
    // id counters.
    void Clear();

    // --- File (CVectorMapFile.cpp)
    // Reading goes into a fresh map first: a damaged record (archive error,
    // bad count, wrong class, object owned twice or by nothing, coordinate
    // not finite or beyond ±4096) leaves this map at its defaults, frees
    // everything read and answers false with the reason in GetLoadError().
    // Writing answers whether the archive stayed sound. (Serialize)
    const std::string& GetLoadError() const { return m_loadError; }
    // Reads a .ntl file. A missing file leaves the defaults silently; a
    // damaged one also logs one red line naming file and reason.
    bool LoadFile(const std::string& path);
    // Why a map read whole still cannot be a scenario's national map (it
    // has no region); empty when it can.
    std::string EmptyMapProblem() const;

    // --- Region index image (CVectorMapRegions.cpp)
    // Texel values: 0 no region, 1 border line, 2 + i region i.
    static constexpr uint32_t kImageSide = 1024;
    static constexpr int32_t kAreaWidth = 800;
    static constexpr int32_t kAreaHeight = 600;
    // A new, empty image with its palette (entry 1 the grey of borders).
    void CreateRegionImage();
    void ReleaseRegionImage();
    // Sets the texels of the line from a to b to 1 (both ends included);
    // texels outside the image are not written.
    void DrawBorderLine(const Vertex2D* a, const Vertex2D* b);
    void DrawAllBorders();
    // Fills the 4-connected area of equal texels around (x, y) inside the
    // 800 × 600 area; a region losing texels loses its seeds there.
    void FloodFillRegion(int32_t x, int32_t y, uint8_t value);
    // Redraws borders and region fills when dirty and the map has regions.
    void RebuildRegionImage();
    void UpdateRegionPalette();
    NiPixelData* GetRegionImage() const { return m_regionImage; }
    NiPalette* GetRegionPalette() const { return m_regionPalette; }
    // The texel's value, 0 outside the image or without one.
    uint8_t GetRegionValueAt(float x, float y) const;
    // The region a point lies in; null on a border, outside every region or
    // in a display-only region.
    CRegionData* GetRegionAt(float x, float y) const;
    // The index a feature at (x, y) is written with: its region's, else -1.
    int32_t RegionIndexAt(float x, float y) const;

    // --- Scene (CVectorMapScene.cpp)
    // How a transport path segment of a length (map units) is drawn.
    struct SegmentLook {
        std::string texture;  // empty: an untextured line
        float width = 0.0f;
        int32_t texelWidth = 0;
        int32_t texelHeight = 0;
    };
    SegmentLook GetSegmentLook(uint32_t pathType, float length) const;
    // The default foreground is never shown (compared without case).
    static bool IsDefaultForeground(const std::string& file);
    // An image over the whole layout: as an overlay of a built map, else a
    // back layer in pixels. Needs a root node; the name is stored.
    void SetBackground(const std::string& file, bool overlay);
    void SetForeground(const std::string& file, bool overlay);
    void ReleaseBackground();
    void ReleaseForeground();
    // Every drawable of the map in relative placement, under the root node.
    // A second build replaces glyphs, labels and icons but adds lines again.
    void BuildScene();
    NiSourceTexture* GetRegionTexture() const { return m_regionTexture; }
    gbuiGlyph2D* GetRegionGlyph() const { return m_regionGlyph; }
    gbuiGlyph2D* GetBackgroundGlyph() const { return m_background.glyph; }
    gbuiGlyph2D* GetForegroundGlyph() const { return m_foreground.glyph; }
    // The border and band line lists BuildScene made.
    std::vector<NiPointer<TexturedThickLineList>> m_lineLists;

    // --- Labels and the editing view (CVectorMapEditScene.cpp)
    // i + 2 for the first region whose name label holds the point, else 0;
    // the point is in the labels' units (layout pixels in the editing view).
    int32_t GetRegionLabelAt(float x, float y) const;
    bool IsOnCountryLabel(float x, float y) const;
    gbuiString2D* GetCountryLabel() const { return m_countryLabel; }
    // The old root is first taken out of its own parent.
    void SetRootNode(NiNode* node);
    // Empties the map as Clear does and gives it the defaults (the id
    // counters stay); an existing country label shows the new name there.
    void ResetToDefaults();
    // The editing view, in layout pixels: vertex markers, a line per border
    // and band edge, the labels, feature icons, and path markers and lines.
    void BuildEditScene();

    // --- Queries (CVectorMapRoutes.cpp)
    // Days from one feature to another for an alliance, around the features
    // that block it; 0 for the same feature, 365000 without a route.
    float GetTravelTime(const InteractiveMapFeature* from, const InteractiveMapFeature* to,
                        const PoliticalOrg* alliance) const;
    // The alliance of the blocking feature nearest `feature` on its
    // cheapest way to a 3D city; null when an open way exists or none does.
    PoliticalOrg* FindIndirectDisruptor(const InteractiveMapFeature* feature) const;
    // Within the pick radius on both axes (strictly), first in list order.
    InteractiveMapFeature* GetFeatureAt(int32_t x, int32_t y) const;
    CTransportPath* GetPathAt(int32_t x, int32_t y) const;
    // How many times the route graph was made: once, then again only after
    // a change to the feature or path lists, a path's ends or days, or which
    // features are airports.
    uint32_t GetRouteGraphBuilds() const;
    // Every path both ways and every airport link, as the queries search it.
    struct RouteGraph;

    // --- Authoring (CVectorMap.cpp, CVectorMapEdit.cpp)
    // The region is appended; earlier regions keep their addresses. Null
    // once the map holds the most regions it can show.
    CRegionData* AddRegion();
    static constexpr int32_t kEdgePickRadius = 4;
    static constexpr int32_t kPathVertexPickRadius = 7;
    Vertex2D* GetVertexAt(int32_t x, int32_t y) const;
    // The vertex there, else a new one with its marker on the map.
    Vertex2D* AddVertex(int32_t x, int32_t y);
    void MoveVertex(Vertex2D* vertex, int32_t x, int32_t y);
    // With every edge that uses it.
    void DeleteVertex(Vertex2D* vertex);
    Edge2D* GetEdgeAt(int32_t x, int32_t y) const;
    // Nothing for a vertex to itself, an edge already there, or a vertex
    // the outline does not hold.
    Edge2D* AddEdge(Vertex2D* a, Vertex2D* b);
    void AddBandEdge(Edge2D* edge);
    void DeleteEdge(Edge2D* edge);
    // A border edge passing the vertex is split in two through it (a band
    // edge's halves stay band edges).
    void SplitEdgeAt(Vertex2D* vertex);
    // The feature within the pick radius, else a new one with the next id.
    InteractiveMapFeature* AddFeature(uint32_t kind, int32_t x, int32_t y);
    InteractiveMapFeature* AddCustomFeature(const char* name, int32_t x, int32_t y);
    void MoveFeature(InteractiveMapFeature* feature, int32_t x, int32_t y);
    // With every path that ends at it.
    void DeleteFeature(InteractiveMapFeature* feature);
    void DeletePath(CTransportPath* path);
    void ClearRegionSeeds();
    Vertex2D* FindPathVertexAt(const CTransportPath* path, int32_t x, int32_t y) const;

    // The line an authored border or band edge is drawn with.
    struct EdgeLine {
        Edge2D* edge = nullptr;
        NiPointer<TexturedThickLine> line;
    };
    std::vector<EdgeLine> m_edgeLines;
    std::vector<EdgeLine> m_bandEdgeLines;

    std::deque<CRegionData> m_regions;  // a deque: features and labels keep pointing at them
    bool m_regionImageDirty = true;
    NiPointer<NiNode> m_rootNode;
    std::string m_backgroundFile;
    std::string m_foregroundFile;
    std::vector<Vertex2D*> m_vertices;       // owned
    std::vector<Edge2D*> m_edges;            // owned: the border edges
    std::vector<Edge2D*> m_bandEdges;        // also in m_edges
    std::vector<InteractiveMapFeature*> m_features;  // owned
    std::vector<CTransportPath*> m_paths;    // owned
    int32_t m_vertexPickRadius = 4;
    int32_t m_featurePickRadius = 20;
    NiColorA m_pathColors[4] = {{0.2f, 0.2f, 0.2f, 1.0f},
                                {0.4f, 0.266667f, 0.133333f, 1.0f},
                                {0.0f, 0.0f, 0.0f, 1.0f},
                                {0.0f, 0.25f, 1.0f, 1.0f}};
    float m_lineWidth = 3.0f;
    std::string m_countryName;
    MapPoint m_countryNameLocation{5.0f, 5.0f};
    uint32_t m_maxIMFUniqueID = 0;
    uint32_t m_maxRegionUniqueID = 0;

private:
    // A map a file is read into before it replaces this one; never current.
    struct Scratch {};
    explicit CVectorMap(Scratch);
    void DeleteContents();
    // Detaches and drops the authored lines of the edge in `lines`.
    void DropEdgeLine(std::vector<EdgeLine>& lines, const Edge2D* edge);
    InteractiveMapFeature* AppendFeature(InteractiveMapFeature* feature);
    // Empty when the freshly read map is sound, else the reason.
    std::string CheckRead(const std::set<ZQSerializeBase*>& created, const std::vector<CRegionData*>& regions) const;
    bool Write(ZQArchive& ar);
    bool Read(ZQArchive& ar);
    // Takes over what `from` read; `from` is left empty.
    void TakeContents(CVectorMap& from);

    // The two label fonts from the toolkit, taken once and released with the map.
    void TakeFonts();
    void ReleaseFonts();
    // The border line of an edge of m_edges, attached.
    void AppendEdgeLine(Edge2D* edge);
    // A label in `font` at `at`, attached; relative placement or pixels.
    NiPointer<gbuiString2D> MakeLabel(ZQBaseFont* font, const MapPoint& at, const std::string& text, bool relative);
    void DropCountryLabel();

    // A full-layout image: the name it was asked for (the texture manager's
    // key), its texture and the glyph showing it.
    struct Layer {
        std::string requested;
        NiPointer<NiTexture> texture;
        NiPointer<gbuiGlyph2D> glyph;
    };
    void ShowLayer(Layer& layer, const std::string& file, bool overlay, float overlayDepth, float backDepth);
    void ReleaseLayer(Layer& layer);
    void DeleteLineLists();
    void MakeRegionGlyph(bool relative);
    void DropRegionGlyph();

    std::string m_loadError;
    Layer m_background;
    Layer m_foreground;
    NiPointer<NiSourceTexture> m_regionTexture;
    NiPointer<gbuiGlyph2D> m_regionGlyph;
    NiPointer<gbuiString2D> m_countryLabel;
    ZQBaseFont* m_countryFont = nullptr;
    ZQBaseFont* m_regionFont = nullptr;
    bool m_fontsTaken = false;
    NiPointer<NiPalette> m_regionPalette;
    NiPointer<NiPixelData> m_regionImage;
    // The route graph the queries share and what it was made from; a query
    // finding the features or paths changed makes it again first.
    std::shared_ptr<const RouteGraph> CurrentRouteGraph() const;
    mutable std::mutex m_routeLock;
    mutable std::shared_ptr<const RouteGraph> m_routeGraph;
    mutable uint32_t m_routeGraphBuilds = 0;
    // Work stacks of the flood fill, one entry per texel of the area, made
    // at the map's first fill and kept, so later fills allocate nothing.
    std::unique_ptr<int32_t[]> m_fillStackX;
    std::unique_ptr<int32_t[]> m_fillStackY;
};
