/*
 * Draws a small copy of the national map into a layout's picture control and turns clicks and
 * hovers on it into city selection, view switches and tooltips. CreateLayout loads the layout, has
 * BuildMap make one line list per transport path and one mark per map feature, and then has
 * UpdateColors paint them from the game's state. Those lists run parallel to the map's own paths
 * and features, so an index means the same thing in both. OnCommand converts the cursor to map
 * units before it searches the features.
 */
#include "JumpMap.h"

#include <cmath>

#include "CCity.h"
#include "CVectorMap.h"
#include "GameData.h"
#include "GameServices.h"
#include "InGameRoot.h"
#include "NationalMapScreen.h"
#include "PaneHost.h"
#include "Scenario.h"
#include "TooltipLayer.h"
#include "gbuiBasicControl.h"
#include "gbuiGlyph2D.h"
#include "gbuiLib.h"
#include "gbuiManagers.h"
#include "gbuiScreenMetrics.h"

const NiColorA JumpMap::kBlocked(0.8f, 0.1f, 0.1f, 0.95f);
const NiColorA JumpMap::kSeaLane(0.0f, 0.25f, 1.0f, 0.95f);
const NiColorA JumpMap::kRoute(0.2f, 0.2f, 0.2f, 0.75f);
const NiColorA JumpMap::kCurrentCity(0.2f, 0.2f, 1.0f, 1.0f);
const NiColorA JumpMap::kCity(0.0f, 0.0f, 0.0f, 1.0f);
const NiColorA JumpMap::kFeature(0.2f, 0.2f, 0.2f, 0.85f);

namespace {

constexpr const char* kJumpLineTexture = ".\\gui\\images\\National_Map_Borderline_AA_16.tga";
// Map units to shares of the screen: 800 x 600 shown at 0.175 x 0.171667.
constexpr float kJumpScaleX = 0.00021875f;
constexpr float kJumpScaleY = 0.00028611f;
constexpr float kPictureWidth = 0.175f;
constexpr float kPictureHeight = 0.171667f;
constexpr float kFrameY = 0.813333f;
constexpr uint32_t kJumpRelative = 8;
constexpr uint32_t kJumpCentred = 11;
constexpr int32_t kJumpLeftClick = 3;
constexpr int32_t kJumpCursorMove = 19;
constexpr int32_t kJumpClickSound = 3;
constexpr uint32_t kSeaLaneType = 3;

GamePane* MakeJumpMap(const PaneTableEntry&) { return new JumpMap(); }

const bool g_jumpMapRegistered = [] {
    PaneHostScreen::SetPaneMaker(JumpMap::kPaneNumber, MakeJumpMap);
    return true;
}();

NiPointer<TexturedThickLineList> JumpLine(const std::vector<float>& points, float depth, float width,
                                          const NiColorA& colour, NiTexture* texture)
{
    NiPointer<TexturedThickLineList> line = new TexturedThickLineList(
        points, depth, width, colour, kJumpRelative, 1.0f, 1.0f, texture, 0, 0, 16, 16);
    line->SetReferencePixelHeight(1.0f / 600.0f);
    return line;
}

// Appends one edge as four floats, x and y of each end, scaled to shares of the screen: an end at
// (400, 300) becomes (0.0875, 0.085833). An edge missing an end is skipped whole, which keeps the
// list in complete pairs of points.
void AddEdge(std::vector<float>& out, const Edge2D* e)
{
    if (!e || !e->terminus0 || !e->terminus1)
        return;
    out.push_back(e->terminus0->m_point.x * kJumpScaleX);
    out.push_back(e->terminus0->m_point.y * kJumpScaleY);
    out.push_back(e->terminus1->m_point.x * kJumpScaleX);
    out.push_back(e->terminus1->m_point.y * kJumpScaleY);
}

const CityData* CurrentCityRecord(const GameData& game)
{
    const int32_t i = game.nCurrentCity;
    return i >= 0 && static_cast<size_t>(i) < game.Cities.size() ? game.Cities[static_cast<size_t>(i)] : nullptr;
}

bool Near(const InteractiveMapFeature& f, int32_t mx, int32_t my)
{
    // The range is a square, not a circle: with the feature at x 100 a cursor at 129 is near and
    // one at 130 is not, and y must pass as well.
    return std::abs(f.m_point.x - static_cast<float>(mx)) < JumpMap::kPickRange &&
           std::abs(f.m_point.y - static_cast<float>(my)) < JumpMap::kPickRange;
}

void HideJumpTooltip()
{
    if (TooltipLayer* tooltip = GetPaneTooltipLayer())
        tooltip->Hide();
}

}  // namespace

JumpMap::~JumpMap()
{
    DeleteDrawables();
    ReleaseLineTexture();
}

void JumpMap::ReleaseLineTexture()
{
    // The flag pairs one release with the one GetTexture in CreateLayout, so the destructor can
    // follow HideAndDelete without releasing twice. The library is asked for first because it may
    // be gone by then.
    if (!m_lineTextureHeld)
        return;
    m_lineTextureHeld = false;
    m_spLineTexture = nullptr;
    if (gbuiLib::Exists())
        if (TextureManager* manager = gbuiLib::Get()->GetTextureManager())
            manager->ReleaseTexture(kJumpLineTexture);
}

bool JumpMap::CreateLayout()
{
    m_spLineTexture = gbuiLib::Get()->GetTexture(kJumpLineTexture);
    m_lineTextureHeld = true;
    LoadLayout(kLayout, nullptr, false);
    gbuiBasicControl* frame = m_layout.GetControlById(kFrameId);
    // Without the frame, the services or a game the layout is shown as loaded, with no map built.
    // The line texture is already held at this point and is released as usual.
    if (!frame || !GetGameServices() || !GameData::GetCurrent())
        return Show();
    frame->SetParent(nullptr);
    m_layout.SetRootControl(frame);
    frame->Show(false);
    frame->SetPosition(0.0f, kFrameY, false);

    gbuiBasicControl* picture = m_layout.GetControlById(kPictureId);
    if (picture) {
        if (gbuiBasicControl* edge = m_layout.GetControlById(kEdgeId))
            edge->SetParent(picture);
        picture->EnableEvent(kJumpCursorMove);
        picture->EnableEvent(kJumpLeftClick);
        if (CVectorMap* map = GetGameMap())
            BuildMap(*map, *picture);
    }
    UpdateColors();
    return Show();
}

void JumpMap::BuildMap(CVectorMap& map, gbuiBasicControl& picture)
{
    if (picture.m_pRectangle) {
        gbuiGlyph2D* background = map.GetBackgroundGlyph();
        picture.m_pRectangle->SetTexture(background ? background->m_spTexture : nullptr);
        picture.m_pRectangle->m_texelX = 0;
        picture.m_pRectangle->m_texelY = 0;
        picture.m_pRectangle->m_texelWidth = CVectorMap::kAreaWidth;
        picture.m_pRectangle->m_texelHeight = CVectorMap::kAreaHeight;
        picture.m_pRectangle->CreateGeometry();
    }
    gbuiGlyph2D* glyph = picture.m_pBackgroundGlyph;
    if (!glyph)
        return;
    glyph->SetTexture(map.GetRegionTexture());
    glyph->m_texelX = 0;
    glyph->m_texelY = 0;
    glyph->m_texelWidth = CVectorMap::kAreaWidth;
    glyph->m_texelHeight = CVectorMap::kAreaHeight;
    glyph->m_scaleX = kPictureWidth;
    glyph->m_scaleY = kPictureHeight;
    // The scale counts pixels of the 600-high reference screen, as the
    // lines and marks over it do: with the style's own reference the colours
    // would cover only the top left of the picture.
    glyph->SetReferencePixelHeight(1.0f / 600.0f);
    glyph->CreateGeometry();
    NiNode* node = glyph->GetNode();

    std::vector<float> borders, bands;
    for (const Edge2D* e : map.m_edges)
        AddEdge(borders, e);
    for (const Edge2D* e : map.m_bandEdges)
        AddEdge(bands, e);
    m_outlines.push_back(JumpLine(borders, -0.55f, 2.0f, NiColorA(0.0f, 0.0f, 0.0f, 1.0f), m_spLineTexture));
    m_outlines.push_back(JumpLine(bands, -0.5f, 4.0f, NiColorA(0.2f, 1.0f, 0.0f, 0.85f), m_spLineTexture));
    // A null path still gets a line list, an empty one, so that m_routes[i] keeps belonging to
    // m_paths[i]; UpdateColors relies on that. The colour given here tells only the kind of route,
    // the blocked state comes later.
    for (const CTransportPath* path : map.m_paths) {
        std::vector<float> points;
        if (path)
            for (const Edge2D* e : path->m_edges)
                AddEdge(points, e);
        const bool sea = path && path->m_pathType == kSeaLaneType;
        m_routes.push_back(JumpLine(points, -0.65f, 2.0f, sea ? kSeaLane : kRoute, m_spLineTexture));
    }
    // Null features get a mark too, for the same index match. At 800 x 600 a city's mark is 6 by 6
    // pixels (0.0075 * 800, 0.01 * 600) and the others are 4 by 4.
    for (const InteractiveMapFeature* f : map.m_features) {
        const bool city = f && f->m_has3dMap;
        const float x = f ? f->m_point.x * kJumpScaleX : 0.0f;
        const float y = f ? f->m_point.y * kJumpScaleY : 0.0f;
        m_marks.push_back(new gbuiRectangle(x, y, city ? 0.0075f : 0.005f, city ? 0.01f : 0.006667f, -0.7f,
                                            city ? kCity : kFeature, kJumpCentred, 1.0f, 1.0f, nullptr, 0, 0, 0,
                                            0));
    }
    for (const auto& line : m_outlines)
        node->AddChildNode(line->GetNode());
    for (const auto& line : m_routes)
        node->AddChildNode(line->GetNode());
    for (const auto& mark : m_marks)
        node->AddChildNode(mark->GetNode());
    node->UpdateAtTime(0.0f, false);
}

void JumpMap::UpdateColors()
{
    const GameData* game = GameData::GetCurrent();
    const CVectorMap* map = GetGameMap();
    if (!GetGameServices() || !game || !map)
        return;
    for (size_t i = 0; i < m_routes.size() && i < map->m_paths.size(); ++i) {
        const CTransportPath* path = map->m_paths[i];
        if (!path)
            continue;
        // Blocked is tested before the kind, so a blocked sea lane is red and not blue.
        if (IsRouteBlocked(*path))
            m_routes[i]->SetColorA(kBlocked);
        else if (path->m_pathType == kSeaLaneType)
            m_routes[i]->SetColorA(kSeaLane);
        else
            m_routes[i]->SetColorA(kRoute);
    }
    const CityData* current = CurrentCityRecord(*game);
    for (size_t i = 0; i < m_marks.size() && i < map->m_features.size(); ++i) {
        const InteractiveMapFeature* f = map->m_features[i];
        if (!f)
            continue;
        if (f->m_disruptedBy) {
            m_marks[i]->SetColorA(kBlocked);
        } else if (f->m_has3dMap) {
            const CityData* record = game->FindCityByIMFName(f->m_name);
            // The current city is recognised by its name, and both records must exist for the
            // comparison; a city without a record keeps the plain city colour.
            const bool isCurrent = record && current && record->Name == current->Name;
            m_marks[i]->SetColorA(isCurrent ? kCurrentCity : kCity);
        } else {
            m_marks[i]->SetColorA(kFeature);
        }
    }
}

void JumpMap::CursorToMapPoint(float px, float py, int32_t& mx, int32_t& my) const
{
    float left = 0.0f, top = 0.0f, z = 0.0f;
    if (const gbuiBasicControl* picture = m_layout.GetControlById(kPictureId))
        picture->GetScreenPosition(left, top, z);
    const gbuiScreenMetrics* metrics = gbuiScreenMetrics::Get();
    // The picture is 140 by 103 pixels on the 800 x 600 reference screen, so the offset is scaled
    // to that screen and then to map units. On a screen 1600 wide a cursor 140 pixels right of the
    // picture's edge gives 140 / 140 * 800 / 1600 * 800 = 400, the middle of the map.
    mx = static_cast<int32_t>((px - left) / 140.0f * 800.0f / metrics->width * 800.0f);
    my = static_cast<int32_t>(600.0f / metrics->height * (py - top) / 103.0f * 600.0f);
}

bool JumpMap::OnCommand(const gbuiEvent& event)
{
    GameData* game = GameData::GetCurrent();
    CVectorMap* map = GetGameMap();
    if (event.m_controlId != kPictureId || !GetGameServices() || !game || !map)
        return true;
    int32_t mx = 0, my = 0;
    CursorToMapPoint(event.m_position[0], event.m_position[1], mx, my);
    InGameRoot* root = InGameRoot::Get();
    if (event.m_code == kJumpLeftClick) {
        GetGameServices()->PlaySoundKey(kJumpClickSound);
        // The first match in the map's order wins, even when a later city lies closer. Features
        // without a 3D map are passed over, so a click on one of them ends at the national map.
        for (const InteractiveMapFeature* f : map->m_features) {
            if (!f || !f->m_has3dMap || !Near(*f, mx, my))
                continue;
            CityData* city = game->FindCityByIMFName(f->m_name);
            // A city the game has no record of ends the search: the click is spent and no view
            // changes.
            if (!city)
                return true;
            if (root) {
                // A record without a CCity leaves the selection as it was; the city view opens all
                // the same.
                if (auto* city3d = dynamic_cast<CCity*>(city->m_pCityMap))
                    root->SelectCity(city3d);
                root->SwitchView(InGameRoot::kCityView, false);
            }
            UpdateColors();
            return false;
        }
        if (root)
            root->SwitchView(InGameRoot::kNationalMapView, false);
        return false;
    }
    if (event.m_code == kJumpCursorMove) {
        TooltipLayer* tooltip = GetPaneTooltipLayer();
        // Here any feature counts, not just cities, and features come before regions. A
        // display-only region gets no tooltip, and one left from before is taken down.
        for (const InteractiveMapFeature* f : map->m_features) {
            if (f && Near(*f, mx, my)) {
                if (tooltip)
                    tooltip->ShowTooltip(event.m_position[0], event.m_position[1], f->m_name.c_str());
                return true;
            }
        }
        const CRegionData* region = map->GetRegionAt(static_cast<float>(mx), static_cast<float>(my));
        if (region && !region->m_displayOnly && tooltip)
            tooltip->ShowTooltip(event.m_position[0], event.m_position[1], region->m_name.c_str());
        else
            HideJumpTooltip();
    }
    return true;
}

void JumpMap::DeleteDrawables()
{
    // Clearing the pointers alone would not remove anything from the picture, because the glyph's
    // node also holds its children. On empty lists this does nothing, so it may run twice.
    for (auto* list : {&m_outlines, &m_routes}) {
        for (const auto& line : *list)
            DetachFromParent(line->GetNode());
        list->clear();
    }
    for (const auto& mark : m_marks)
        DetachFromParent(mark->GetNode());
    m_marks.clear();
}

void JumpMap::HideAndDelete()
{
    gbuiBasicControl* picture = m_layout.GetControlById(kPictureId);
    // The lines and marks hang under this glyph, so without it none were built. The picture also
    // lets go of the textures it took from the map.
    if (picture && picture->m_pBackgroundGlyph) {
        DeleteDrawables();
        picture->m_pBackgroundGlyph->SetTexture(nullptr);
        if (picture->m_pRectangle)
            picture->m_pRectangle->SetTexture(nullptr);
    }
    ReleaseLineTexture();
    GamePane::HideAndDelete();
}
