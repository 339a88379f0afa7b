// What the map's scene is made of: the look of transport path segments by
// type and length, and the foreground that is never shown.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "CVectorMap.h"
#include "gbuiLib.h"
#include "gbuiRectangle.h"

namespace {

// Longer segments take a longer texture so the pattern is not stretched.
const char* const kRoadTextures[2][5] = {
    {"National_Map_Roadway_Primary_32.tga", "National_Map_Roadway_Primary_64.tga",
     "National_Map_Roadway_Primary_128.tga", "National_Map_Roadway_Primary_256.tga",
     "National_Map_Roadway_Primary_512.tga"},
    {"National_Map_Roadway_Secondary_32.tga", "National_Map_Roadway_Secondary_64.tga",
     "National_Map_Roadway_Secondary_128.tga", "National_Map_Roadway_Secondary_256.tga",
     "National_Map_Roadway_Secondary_512.tga"}};
// The same step index serves roads and railroads, so this table also needs five entries; its three
// shortest steps share the 128 texture.
const char* const kRailroadTextures[5] = {"National_Map_Railroad_128.tga", "National_Map_Railroad_128.tga",
                                          "National_Map_Railroad_128.tga", "National_Map_Railroad_256.tga",
                                          "National_Map_Railroad_512.tga"};
constexpr const char* kSeaLaneTexture = "National_Map_Borderline_Sea_512.tga";
// Four upper bounds make five steps, one for each texture entry. A length equal to a bound stays
// in the lower step: 24 gives step 0, 24.5 gives step 1, and anything over 192 gives step 4.
constexpr float kLengthSteps[4] = {24.0f, 48.0f, 96.0f, 192.0f};

// The texel length a file name ends in ("…_128.tga" gives 128).
int32_t SegmentTextureLength(const std::string& file)
{
    const size_t dot = file.rfind('.');
    // The search runs backwards from the dot, so an underscore in the extension is not picked up.
    // With no dot it covers the whole name, and the check below then returns 0.
    const size_t bar = file.rfind('_', dot);
    if (dot == std::string::npos || bar == std::string::npos)
        return 0;
    // atoi gives 0 when the part between underscore and dot does not start with a number, which
    // leaves the segment a texel width of 0.
    return std::atoi(file.substr(bar + 1, dot - bar - 1).c_str());
}

}  // namespace

// The type picks the texture family, width and texel height; the length picks the step within the
// family and the texel width. A primary road of length 100 passes 24, 48 and 96 but not 192, so it
// takes step 3, the 256 texture, and 133 texels of it.
CVectorMap::SegmentLook CVectorMap::GetSegmentLook(uint32_t pathType, float length) const
{
    SegmentLook look;
    // An unknown type gets only the map's general line width; the other fields keep their
    // defaults.
    if (pathType > CTransportPath::kSeaLane) {
        look.width = m_lineWidth;
        return look;
    }
    size_t step = 0;
    // A length that is not a number fails the comparison at once and stays at step 0.
    while (step < 4 && length > kLengthSteps[step])
        ++step;
    switch (pathType) {
    case CTransportPath::kPrimaryRoad:
    case CTransportPath::kSecondaryRoad:
        // The path type is itself the row index, so the two road types must keep the values 0 and
        // 1 in the order of the table's rows.
        look.texture = kRoadTextures[pathType][step];
        look.width = 6.0f;
        look.texelHeight = 8;
        break;
    case CTransportPath::kRailroad:
        look.texture = kRailroadTextures[step];
        look.width = 12.0f;
        look.texelHeight = 16;
        break;
    default:
        look.texture = kSeaLaneTexture;
        look.width = 6.0f;
        look.texelHeight = 8;
        break;
    }
    // The texel width never exceeds the chosen texture: a length of 600 would give 799 but is held
    // to 512. A length that is not a number passes through std::min, so it has to be caught before
    // the cast to an integer, which would be undefined for it.
    const float texels = std::min(length * 1.333f, static_cast<float>(SegmentTextureLength(look.texture)));
    look.texelWidth = std::isfinite(texels) && texels > 0.0f ? static_cast<int32_t>(texels) : 0;
    return look;
}

// Compares the whole name without regard to case.
bool CVectorMap::IsDefaultForeground(const std::string& file)
{
    static const std::string kDefault = kDefaultForeground;
    // The sizes must be compared first, because std::equal reads as many characters from the
    // default name as the given name has.
    return file.size() == kDefault.size() &&
           std::equal(file.begin(), file.end(), kDefault.begin(), [](char a, char b) {
               // A plain char may be negative, which tolower does not accept, hence the casts.
               return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
           });
}

namespace {

constexpr float kLayoutWidth = static_cast<float>(CVectorMap::kAreaWidth);
constexpr float kLayoutHeight = static_cast<float>(CVectorMap::kAreaHeight);
const NiColorA kSceneWhite(1.0f, 1.0f, 1.0f, 1.0f);

NiPointer<NiTexture> SceneTexture(const std::string& file)
{
    // An empty name yields a null texture without asking the library for one.
    return file.empty() ? NiPointer<NiTexture>() : gbuiLib::Get()->GetTexture(file.c_str());
}

}  // namespace

// Replaces whatever the layer showed. The callers check m_rootNode beforehand, since it is used
// here unchecked. The file argument must not refer to layer.requested, which the release clears
// before the name is read.
void CVectorMap::ShowLayer(Layer& layer, const std::string& file, bool overlay, float overlayDepth, float backDepth)
{
    ReleaseLayer(layer);
    layer.requested = file;
    layer.texture = SceneTexture(file);
    const uint32_t flags = overlay ? gbuiDrawable::kRelative : 0u;
    layer.glyph = new gbuiGlyph2D(layer.texture, 0, 0, kAreaWidth, kAreaHeight, 0.0f, 0.0f, kSceneWhite, flags, 1.0f,
                                  1.0f);
    if (overlay)
        layer.glyph->SetReferencePixelHeight(1.0f / kLayoutHeight);
    layer.glyph->SetPosition(0.0f, 0.0f, overlay ? overlayDepth : backDepth, true);
    m_rootNode->AddChildNode(layer.glyph->GetNode());
    m_rootNode->UpdateAtTime(0.0f, false);
}

void CVectorMap::ReleaseLayer(Layer& layer)
{
    if (layer.glyph)
        DetachFromParent(layer.glyph->GetNode());
    // Released under the name it was asked for: a failed load took no use.
    if (layer.texture && !layer.requested.empty() && gbuiLib::Exists())
        if (TextureManager* textures = gbuiLib::Get()->GetTextureManager())
            textures->ReleaseTexture(layer.requested.c_str());
    // Resetting the whole layer also clears the requested name, so a second release finds nothing
    // to detach and does not give the texture back twice.
    layer = Layer{};
}

void CVectorMap::SetBackground(const std::string& file, bool overlay)
{
    // Without a root node nothing is shown and the new name is not stored either.
    if (!m_rootNode)
        return;
    const std::string name = file;  // the caller may pass m_backgroundFile
    ShowLayer(m_background, name, overlay, -0.125f, 10.0f);
    m_backgroundFile = name;
}

void CVectorMap::SetForeground(const std::string& file, bool overlay)
{
    if (!m_rootNode)
        return;
    const std::string name = file;
    // Overlay depths step down through the scene: background -0.125, foreground -0.25, bands -0.5,
    // borders -0.55, paths -0.65, markers -0.7, labels -0.75. A new kind of item needs its own
    // place in that series.
    ShowLayer(m_foreground, name, overlay, -0.25f, 6.0f);
    m_foregroundFile = name;
}

// Only the layer goes; m_backgroundFile keeps its name, so a later BuildScene shows the background
// again.
void CVectorMap::ReleaseBackground() { ReleaseLayer(m_background); }
void CVectorMap::ReleaseForeground() { ReleaseLayer(m_foreground); }

void CVectorMap::DeleteLineLists()
{
    for (TexturedThickLineList* list : m_lineLists) {
        if (!list)
            continue;
        DetachFromParent(list->GetNode());
        // The list lets go of its texture only when ReturnManagedTexture reports success;
        // otherwise the pointer is left as it was.
        if (ReturnManagedTexture(list->m_spTexture))
            list->SetTexture(nullptr);
    }
    m_lineLists.clear();
}

// Fills the root node from the map's data. Positions are held in layout units and divided by the
// area's size, so a point halfway across lands at 0.5.
void CVectorMap::BuildScene()
{
    if (!m_rootNode)
        return;
    SetBackground(m_backgroundFile, true);
    if (!IsDefaultForeground(m_foregroundFile))
        SetForeground(m_foregroundFile, true);
    DropRegionGlyph();

    TakeFonts();
    DropCountryLabel();
    m_countryLabel = MakeLabel(m_countryFont, m_countryNameLocation, m_countryName, true);
    m_countryLabel->SetPosition(m_countryNameLocation.x / kLayoutWidth, m_countryNameLocation.y / kLayoutHeight, -0.75f,
                                true);

    // All border edges share one line list, and so do all band edges.
    const auto addLineList = [this](const std::vector<Edge2D*>& edges, float depth, float width,
                                    const NiColorA& colour) {
        // Four floats per edge, x and y of both ends. Edges lacking an end are skipped, and if
        // none remain no line list is made.
        std::vector<float> coordinates;
        for (const Edge2D* e : edges)
            if (e && e->terminus0 && e->terminus1)
                coordinates.insert(coordinates.end(),
                                   {e->terminus0->m_point.x / kLayoutWidth, e->terminus0->m_point.y / kLayoutHeight,
                                    e->terminus1->m_point.x / kLayoutWidth, e->terminus1->m_point.y / kLayoutHeight});
        if (coordinates.empty())
            return;
        NiPointer<TexturedThickLineList> list =
            new TexturedThickLineList(coordinates, depth, width, colour, gbuiDrawable::kRelative, 1.0f, 1.0f,
                                      SceneTexture(kBorderLineTexture), 0, 0, 16, 16);
        list->SetReferencePixelHeight(1.0f / kLayoutHeight);
        m_lineLists.push_back(list);
        m_rootNode->AddChildNode(list->GetNode());
    };
    addLineList(m_edges, -0.55f, m_lineWidth, NiColorA(0.0f, 0.0f, 0.0f, 1.0f));
    // A band is 8 wider than a border line, so 4 shows on either side where both follow the same
    // edge.
    addLineList(m_bandEdges, -0.5f, m_lineWidth + 8.0f, NiColorA(0.2f, 1.0f, 0.0f, 0.85f));

    for (CRegionData& region : m_regions) {
        // The old label has to leave the scene before m_label is overwritten, since its node is
        // reached through that pointer.
        if (region.m_label)
            DetachFromParent(region.m_label->GetNode());
        region.m_label = MakeLabel(m_regionFont, region.m_regionNameLocation, region.m_name, true);
        region.m_label->SetPosition(region.m_regionNameLocation.x / kLayoutWidth,
                                    region.m_regionNameLocation.y / kLayoutHeight, -0.75f, true);
    }

    m_regionImageDirty = true;
    RebuildRegionImage();
    UpdateRegionPalette();
    MakeRegionGlyph(true);

    // A child per feature and per path edge: the root makes room for them at
    // once, or it would copy its list on every one (a map of a few hundred
    // thousand bends took minutes).
    uint64_t children = uint64_t{m_rootNode->GetArrayCount()} + m_features.size();
    for (const CTransportPath* path : m_paths)
        children += path->m_edges.size();
    // The sum is kept in 64 bits and capped before the cast; otherwise a huge count would wrap to
    // a small one. Edges without both ends are counted too, so the figure may be slightly high.
    m_rootNode->ReserveChildren(static_cast<uint32_t>(std::min<uint64_t>(children, UINT32_MAX)));

    for (InteractiveMapFeature* f : m_features) {
        // The old icon's texture goes back to the manager; the feature keeps
        // its icon's name (a map saved after a build still names it).
        if (f->m_marker) {
            if (ReturnManagedTexture(f->m_marker->m_spTexture))
                f->m_marker->SetTexture(nullptr);
            DetachFromParent(f->m_marker->GetNode());
        }
        NiPointer<NiTexture> icon = SceneTexture(f->m_iconFile);
        // A feature without an icon file still gets a marker, with a null texture. Its size in
        // layout units equals its size in texels, so the icon maps one to one.
        f->m_marker = new gbuiRectangle(f->m_point.x / kLayoutWidth, f->m_point.y / kLayoutHeight,
                                        InteractiveMapFeature::kIconSize / kLayoutWidth,
                                        InteractiveMapFeature::kIconSize / kLayoutHeight, -0.7f, kSceneWhite,
                                        3u | gbuiDrawable::kRelative, 1.0f, 1.0f, icon, 0, 0,
                                        InteractiveMapFeature::kIconSize, InteractiveMapFeature::kIconSize);
        m_rootNode->AddChildNode(f->m_marker->GetNode());
    }

    for (CTransportPath* path : m_paths) {
        const uint32_t type = path->m_pathType;
        // Types 1 to 3 have their own colour; type 0 and any unknown type use entry 0.
        const NiColorA& colour = m_pathColors[type >= 1 && type <= 3 ? type : 0];
        for (const Edge2D* e : path->m_edges) {
            if (!e || !e->terminus0 || !e->terminus1)
                continue;
            const MapPoint& a = e->terminus0->m_point;
            const MapPoint& b = e->terminus1->m_point;
            // The length is measured in layout units, as the step bounds are. From (0, 0) to (30,
            // 40) it is 50, which is step 2; after division by the area's size the steps would no
            // longer fit.
            const SegmentLook look = GetSegmentLook(type, std::hypot(b.x - a.x, b.y - a.y));
            // Unlike borders, each path edge is its own line, because texture and texel width
            // depend on that edge's length.
            NiPointer<TexturedThickLine> line = new TexturedThickLine(
                a.x / kLayoutWidth, a.y / kLayoutHeight, b.x / kLayoutWidth, b.y / kLayoutHeight, -0.65f, look.width,
                colour, gbuiDrawable::kRelative, 1.0f, 1.0f, SceneTexture(look.texture), 0, 0, look.texelWidth,
                look.texelHeight);
            line->SetReferencePixelHeight(1.0f / kLayoutHeight);
            path->m_lines.push_back(line);
            m_rootNode->AddChildNode(line->GetNode());
        }
    }
    m_rootNode->UpdateAtTime(0.0f, false);
}
