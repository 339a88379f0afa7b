// The national map screen: its view, its one pane's controls built in code,
// the overlays of the campaign's state and the region colours, and the
// pointer over the map.
#include "NationalMapScreen.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "CCity.h"
#include "CVectorMap.h"
#include "GameData.h"
#include "GameNationalMap.h"
#include "GameServices.h"
#include "InGameRoot.h"
#include "MapOverlay.h"
#include "NationalMapFeature.h"
#include "Neighborhood.h"
#include "NiSystem.h"
#include "PaneHost.h"
#include "PoliticalOrg.h"
#include "Scenario.h"
#include "TooltipLayer.h"
#include "gbuiBasicControl.h"
#include "gbuiButton.h"
#include "gbuiLib.h"
#include "gbuiManagers.h"
#include "gbuiPanel.h"
#include "gbuiScreenMetrics.h"
#include "gbuiStatic.h"
#include "gbuiString2D.h"
#include "gbuiStyles.h"

const NiColorA NationalMapPane::kHighlightedLabel(0.121569f, 0.196078f, 0.529412f, 1.0f);

namespace {

// Control and drawable flag words.
constexpr uint32_t kScaledFlags = 0x4408;
constexpr uint32_t kPanelFlags = 0xC408;
constexpr uint32_t kRelativeCentred = 11;
constexpr uint32_t kRelativeFlag = 8;
constexpr float kReferenceHeight = 1.0f / 600.0f;
constexpr float kMapWidth = 800.0f;
constexpr float kMapHeight = 600.0f;
// Events of the panel and the buttons.
constexpr int32_t kDefaultAction = 1;
constexpr int32_t kLeftClick = 3;
constexpr int32_t kCursorMove = 19;
constexpr int32_t kClickSound = 3;
// Panes the screen shows and hides.
constexpr int32_t kCharacterTacticList = 1;
constexpr int32_t kNavPanel = 2;
constexpr int32_t kJumpMapPane = 3;
constexpr int32_t kFixedInfoPanel = 5;
constexpr int32_t kTacticAssembly = 27;
const NiColorA kWhite(1.0f, 1.0f, 1.0f, 1.0f);
const NiColorA kBlackLabel(0.0f, 0.0f, 0.0f, 1.0f);

GameView* MakeNationalMapScreen() { return new NationalMapScreen(); }

const bool g_nationalMapRegistered = [] {
    InGameRoot::SetViewMaker(InGameRoot::kNationalMapView, MakeNationalMapScreen);
    return true;
}();

// Finds the view that keeps the overlay choice for the pane: the pane's constructor reads the two
// indexes from it and HideAndDelete writes them back, so the choice outlasts the pane. Null when
// there is no root or the view is of another type, and then nothing is remembered.
NationalMapScreen* OverlayMemory()
{
    InGameRoot* root = InGameRoot::Get();
    return root ? dynamic_cast<NationalMapScreen*>(root->GetViewAt(InGameRoot::kNationalMapView)) : nullptr;
}

// A glyph style over the controls picture: the lower picture while
// pressed, hot or selected.
GlyphStyle* ControlsGlyph(int32_t left, int32_t top, int32_t width, int32_t height, float frameX, float frameY)
{
    auto* glyph = new GlyphStyle;
    glyph->m_texture.Load(NationalMapPane::kControlsTexture, nullptr);
    glyph->m_glyphTextureLeft = left;
    glyph->m_glyphTextureTop = top;
    glyph->m_glyphTextureWidth = width;
    glyph->m_glyphTextureHeight = height;
    // The id is left for the caller to set. States 2 to 6 shift the texture window by the frame
    // offset: with an offset of 87 a window at row 0 reads from row 87 in those states.
    for (int state = 0; state < kStyleStates; ++state) {
        glyph->m_glyphFlagsByState[state] = kRelativeFlag;
        if (state >= 2 && state <= 6)
            glyph->m_glyphTextureFrameOffsetsByState[state] = gbuiFrameOffset{frameX, frameY};
    }
    glyph->m_sweetResolutionY = kReferenceHeight;
    return glyph;
}

NiPointer<NiTexture> UiTexture(const char* name) { return gbuiLib::Get()->GetTexture(name); }

void ReleaseUiTexture(const char* name)
{
    if (gbuiLib::Exists())
        if (TextureManager* manager = gbuiLib::Get()->GetTextureManager())
            manager->ReleaseTexture(name);
}

void AttachTo(gbuiBasicControl* control, gbuiDrawable* drawable)
{
    if (control && control->GetScreenNode() && drawable)
        control->GetScreenNode()->AddChildNode(drawable->GetNode());
}

// The coordinates a line list draws through every edge of a path.
std::vector<float> PathCoordinates(const CTransportPath& path, float sx, float sy)
{
    // Each edge contributes both its ends as a pair of their own, so a corner shared by two edges
    // appears twice and a skipped edge leaves a gap. With sx 1 / 800 an x of 400 becomes 0.5.
    std::vector<float> out;
    for (const Edge2D* e : path.m_edges) {
        if (!e || !e->terminus0 || !e->terminus1)
            continue;
        out.push_back(e->terminus0->m_point.x * sx);
        out.push_back(e->terminus0->m_point.y * sy);
        out.push_back(e->terminus1->m_point.x * sx);
        out.push_back(e->terminus1->m_point.y * sy);
    }
    return out;
}

}  // namespace

// The pointer leads into the game's national map object, which keeps owning the map. Null means no
// game or a national map of another class, and callers have to test for it.
CVectorMap* GetGameMap()
{
    GameData* game = GameData::GetCurrent();
    auto* map = game ? dynamic_cast<model::GameNationalMap*>(game->GetNationalMap()) : nullptr;
    return map ? &map->Map() : nullptr;
}


bool IsRouteBlocked(const CTransportPath& path)
{
    // A path whose end is missing cannot be asked; it counts as open.
    if (!path.m_startIMF || !path.m_endIMF)
        return false;
    // One blocked end is enough. Both maps ask here, and so does the hover text, so colour and
    // text agree on what is blocked.
    return path.m_startIMF->IsTravelBlocked(nullptr) || path.m_endIMF->IsTravelBlocked(nullptr);
}

// --- The view

NationalMapScreen::~NationalMapScreen() = default;

bool NationalMapScreen::CreatePanes()
{
    AddPane(new NationalMapPane());
    return GameView::CreatePanes();
}

// --- The pane

NationalMapPane::NationalMapPane()
{
    if (const NationalMapScreen* screen = OverlayMemory()) {
        m_supportIndex = screen->m_supportIndex;
        m_demographicKind = screen->m_demographicKind;
    }
    m_refreshTime = QueryElapsedSeconds();
}

NationalMapPane::~NationalMapPane()
{
    ClearDrawables();
    ReleaseTextures();
}

// The names must be the same five that CreateLayout asks for, one release for each request. The
// flag makes a second call do nothing, which happens when the destructor follows HideAndDelete.
// The pane's own pointers are dropped first.
void NationalMapPane::ReleaseTextures()
{
    if (!m_texturesHeld)
        return;
    m_texturesHeld = false;
    m_spDestroyed = nullptr;
    m_spDisabled = nullptr;
    m_spBorderline = nullptr;
    m_spSplat = nullptr;
    m_spControls = nullptr;
    for (const char* name : {kDestroyedTexture, kDisabledTexture, kBorderlineTexture, kSplatTexture, kControlsTexture})
        ReleaseUiTexture(name);
}

// Styles come first because the controls take pointers to them. The panel spans the whole screen
// and becomes the root, with the title, the buttons and the legend as its children.
void NationalMapPane::BuildControls()
{
    auto* panelStyle = new BasicControlStyle;
    panelStyle->m_id = 1;
    panelStyle->m_flags = kPanelFlags;
    panelStyle->m_allowableStates = 0;
    m_layout.AddBasicControlStyle(panelStyle);

    auto* text = new StringStyle;
    text->m_id = 1;
    text->SetFont(kTitleFont);
    for (int state = 0; state < kStyleStates; ++state) {
        text->m_textColorByState[state] = kBlackLabel;
        text->m_textFlagsByState[state] = kRelativeFlag;
    }
    text->m_sweetResolutionY = kReferenceHeight;
    m_layout.AddStringStyle(text);
    auto* titleStyle = new BasicControlStyle;
    titleStyle->m_id = 2;
    titleStyle->m_flags = kScaledFlags;
    titleStyle->m_stringStyle = text;
    m_layout.AddBasicControlStyle(titleStyle);

    BasicControlStyle* buttonStyles[2] = {};
    // The two buttons' pictures lie side by side in the texture, 44 by 38 texels each, with the
    // lit ones 87 rows below. The buttons are 0.055 by 0.063333 of the screen, which at 800 x 600
    // is the same 44 by 38 pixels.
    const int32_t lefts[2] = {0, 52};
    for (int i = 0; i < 2; ++i) {
        GlyphStyle* glyph = ControlsGlyph(lefts[i], 0, 44, 38, 0.0f, 87.0f);
        glyph->m_id = i + 1;
        m_layout.AddGlyphStyle(glyph);
        buttonStyles[i] = new BasicControlStyle;
        buttonStyles[i]->m_id = 3 + i;
        buttonStyles[i]->m_flags = kScaledFlags;
        buttonStyles[i]->m_backgroundGlyphStyle = glyph;
        m_layout.AddBasicControlStyle(buttonStyles[i]);
    }

    m_pMapPanel = new gbuiPanel(kMapPanelId, panelStyle, 0.0f, 0.0f, 1.0f, 1.0f, nullptr, nullptr);
    m_pMapPanel->EnableEvent(kCursorMove);
    m_pMapPanel->EnableEvent(kLeftClick);
    // This text does not last: UpdateOverlay replaces it with the overlay's title, or with
    // nothing, before CreateLayout shows the pane. The y given here stays, while SetCentredTitle
    // works out the width and x anew.
    m_pTitle = new gbuiStatic(kTitleId, titleStyle, 0.0125f, 0.041667f, 0.055f, 0.063333f, "National Map");
    m_pSupport = new gbuiButton(kSupportId, buttonStyles[0], 0.0125f, 0.05f, 0.055f, 0.063333f, nullptr, nullptr);
    m_pDemographic =
        new gbuiButton(kDemographicId, buttonStyles[1], 0.0125f, 0.116667f, 0.055f, 0.063333f, nullptr, nullptr);
    for (gbuiBasicControl* button : {m_pSupport, m_pDemographic}) {
        button->EnableEvent(kDefaultAction);
        button->EnableEvent(kCursorMove);
    }
    m_layout.AddControl(m_pMapPanel);
    for (gbuiBasicControl* child : {m_pTitle, m_pSupport, m_pDemographic}) {
        m_layout.AddControl(child);
        child->SetParent(m_pMapPanel);
    }
    // Style ids from 10 on keep clear of the ones used above, 1 to 4.
    m_legend = map_overlay::BuildLegend(m_layout, m_pMapPanel, kTitleFont, kLegendLeft, kLegendTop, kLegendId, 10);
    m_layout.SetRootControl(m_pMapPanel);
}

bool NationalMapPane::CreateLayout()
{
    if (PaneHostScreen* host = CurrentPaneHost()) {
        host->ShowPane(true, kTacticAssembly);
        host->ShowPane(false, kCharacterTacticList);
        host->ShowPane(true, kJumpMapPane);
        host->ShowPane(true, kNavPanel);
        host->ShowPane(true, kFixedInfoPanel);
        host->ShowEstimate(false);
    }
    BuildControls();
    m_spDestroyed = UiTexture(kDestroyedTexture);
    m_spDisabled = UiTexture(kDisabledTexture);
    m_spBorderline = UiTexture(kBorderlineTexture);
    m_spSplat = UiTexture(kSplatTexture);
    m_spControls = UiTexture(kControlsTexture);
    m_texturesHeld = true;

    m_pMap = GetGameMap();
    // The root node belongs to the map and is only lent to the panel; HideAndDelete takes it off
    // again.
    if (m_pMap && m_pMap->m_rootNode && m_pMapPanel->GetScreenNode())
        m_pMapPanel->GetScreenNode()->AddChildNode(m_pMap->m_rootNode);
    // One slot per feature, sized before Refresh, which writes by graph index and passes over an
    // index beyond the end.
    m_indirectDisruptors.assign(m_pMap ? m_pMap->m_features.size() : 0, nullptr);

    Refresh();
    // Refresh returns early when there is no game or map. This call still brings the buttons, the
    // title and the legend into line with the overlay choice then.
    UpdateOverlay();
    return Show();
}

void NationalMapPane::ClearDrawables()
{
    for (auto* list : {&m_icons, &m_splats, &m_allianceIcons}) {
        for (const NiPointer<gbuiRectangle>& r : *list)
            DetachFromParent(r->GetNode());
        list->clear();
    }
    for (const NiPointer<TexturedThickLineList>& line : m_routes)
        DetachFromParent(line->GetNode());
    m_routes.clear();
}

// The position comes in map units and is divided down to shares of the screen, while w and h are
// shares already: (400, 300) is drawn centred at (0.5, 0.5). The texture window is a square of the
// given texels from the corner. The list keeps the icon alive, so the returned pointer is good
// only until the list is cleared.
gbuiRectangle* NationalMapPane::AddIcon(std::vector<NiPointer<gbuiRectangle>>& list, NiTexture* texture, float x,
                                        float y, float w, float h, float depth, int32_t texels)
{
    NiPointer<gbuiRectangle> icon = new gbuiRectangle(x / kMapWidth, y / kMapHeight, w, h, depth, kWhite,
                                                      kRelativeCentred, 1.0f, 1.0f, texture, 0, 0, texels, texels);
    AttachTo(m_pMapPanel, icon);
    list.push_back(icon);
    return icon;
}

// Rebuilds the icons and blocked routes from the game's records instead of adjusting the old ones,
// so nothing stale remains. It is more than drawing: features disrupted at second hand are marked
// as such in the game's own records, and the mark is cleared when the cause is gone.
void NationalMapPane::Refresh()
{
    GameData* game = GameData::GetCurrent();
    if (!game || !m_pMap)
        return;
    UpdateOverlay();
    for (auto* list : {&m_icons, &m_splats, &m_allianceIcons}) {
        for (const NiPointer<gbuiRectangle>& r : *list)
            DetachFromParent(r->GetNode());
        list->clear();
    }
    // Slots not written below must read as null, or the hover text would name an organisation from
    // the previous refresh.
    std::fill(m_indirectDisruptors.begin(), m_indirectDisruptors.end(), nullptr);

    auto allianceIcon = [&](const PoliticalOrg* org, float x, float y) {
        if (!org)
            return;
        NiPointer<NiTexture> texture;
        if (!org->ImageFilenameTiny.empty())
            texture = UiTexture(org->ImageFilenameTiny.c_str());
        AddIcon(m_allianceIcons, texture, x + kIconOffset, y - kIconOffset, 0.02f, 0.026667f, -0.73f, 16);
    };
    for (NationalInteractiveMapFeature* record : game->MapFeatures) {
        InteractiveMapFeature* feature = record ? record->nationalMapIMF : nullptr;
        if (!feature)
            continue;
        const float x = feature->m_point.x;
        const float y = feature->m_point.y;
        PoliticalOrg* indirect = nullptr;
        // The order decides: a destroyed feature shows as destroyed even if it is also disrupted,
        // and the search for an indirect disruptor is made only when neither holds. These icons
        // have one texel per pixel at 800 x 600: 0.0475 * 800 = 38.
        if (record->IsDestroyed) {
            AddIcon(m_icons, m_spDestroyed, x, y, 0.0475f, 0.063333f, -0.71f, 38);
            allianceIcon(record->DisruptingAlliance, x, y);
        } else if (record->IsDisrupted) {
            AddIcon(m_icons, m_spDisabled, x, y, 0.0475f, 0.063333f, -0.71f, 38);
            AddIcon(m_splats, m_spSplat, x + kIconOffset, y - kIconOffset, 0.08f, 0.106667f, -0.72f, 64);
            allianceIcon(record->DisruptingAlliance, x, y);
        } else {
            indirect = m_pMap->FindIndirectDisruptor(feature);
            if (indirect) {
                AddIcon(m_icons, m_spDisabled, x, y, 0.0475f, 0.063333f, -0.71f, 38);
                allianceIcon(indirect, x, y);
                record->SetIndirectlyDisrupted(game->DayCount, indirect);
            } else {
                record->ClearIndirectDisruption();
            }
        }
        const int32_t slot = feature->m_graphIndex;
        if (slot >= 0 && static_cast<size_t>(slot) < m_indirectDisruptors.size())
            m_indirectDisruptors[static_cast<size_t>(slot)] = indirect;
    }
    for (CityData* city : game->Cities) {
        InteractiveMapFeature* feature = city ? city->nationalMapIMF : nullptr;
        if (!feature || !city->IsDisrupted)
            continue;
        const float x = feature->m_point.x;
        const float y = feature->m_point.y;
        AddIcon(m_icons, m_spDisabled, x, y, 0.0475f, 0.063333f, -0.71f, 38);
        AddIcon(m_splats, m_spSplat, x + kIconOffset, y - kIconOffset, 0.08f, 0.106667f, -0.72f, 64);
        allianceIcon(city->DisruptingAlliance, x, y);
    }

    for (const NiPointer<TexturedThickLineList>& line : m_routes)
        DetachFromParent(line->GetNode());
    m_routes.clear();
    // Only blocked routes get a line. The red given here lasts until the next Update, which pulses
    // its alpha.
    for (const CTransportPath* path : m_pMap->m_paths) {
        if (!path || !IsRouteBlocked(*path))
            continue;
        NiPointer<TexturedThickLineList> line =
            new TexturedThickLineList(PathCoordinates(*path, 1.0f / kMapWidth, 1.0f / kMapHeight), -0.59f, 8.0f,
                                      NiColorA(1.0f, 0.0f, 0.0f, 1.0f), kRelativeFlag, 1.0f, 1.0f, m_spBorderline, 0, 0,
                                      16, 16);
        line->SetReferencePixelHeight(kReferenceHeight);
        AttachTo(m_pMapPanel, line);
        m_routes.push_back(line);
    }
    if (m_pMapPanel && m_pMapPanel->GetScreenNode())
        m_pMapPanel->GetScreenNode()->UpdateAtTime(0.0f, false);
    m_refreshTime = QueryElapsedSeconds();
}

float NationalMapPane::PulseAlpha(double seconds)
{
    // A cosine moved into the range 0 to 1: 1 at time 0, 0 about 0.314 seconds later, and back to
    // 1 after 2 * pi / 10, about 0.628 seconds.
    return (std::cos(10.0f * static_cast<float>(seconds)) + 1.0f) * 0.5f;
}

void NationalMapPane::Update()
{
    if (!m_layout.IsShown())
        return;
    const float a = PulseAlpha(QueryElapsedSeconds());
    for (const NiPointer<TexturedThickLineList>& line : m_routes)
        line->SetColorA(NiColorA(0.8f, 0.1f, 0.1f, a));
    // Splats grow with the same pulse: s runs from 1 to 1.15, so the width runs from 0.045 to
    // 0.05175. That replaces the size Refresh gave them, and the geometry is rebuilt only when the
    // size has changed.
    const float s = a * 0.15f + 1.0f;
    const float w = 0.045f * s;
    const float h = 0.06f * s;
    for (const NiPointer<gbuiRectangle>& splat : m_splats) {
        if (splat->m_width != w || splat->m_height != h) {
            splat->SetSize(w, h);
            splat->CreateGeometry();
        }
    }
}

// Writes the overlay straight into the palette of the region image, so a change of overlay
// recolours the map without touching the image's pixels. The buttons, the title and the legend
// follow from the same two indexes, with or without a map.
void NationalMapPane::UpdateOverlay()
{
    GameData* game = GameData::GetCurrent();
    bool unknownShown = false;
    if (game && m_pMap) {
        if (NiPalette* palette = m_pMap->GetRegionPalette()) {
            NiPaletteEntry* entries = palette->GetEntries();
            const size_t count = entries ? palette->GetNumEntries() : 0;
            auto put = [&](size_t i, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
                if (i < count)
                    entries[i] = NiPaletteEntry{r, g, b, a};
            };
            // Index 0 is fully clear and 1 a faint grey; region i sits at i + 2, so the first
            // region uses entry 2. OnMapCursorMove and OnMapClick take the same 2 off a label to
            // get back to the region.
            put(0, 0, 0, 0, 0);
            put(1, 127, 127, 127, 63);
            // The index image holds region + 2 in a byte: regions past 254
            // have no entry of their own.
            const size_t regions = std::min(m_pMap->m_regions.size(), CVectorMap::kMaxRegions);
            for (size_t i = 0; i < regions; ++i) {
                const CRegionData& region = m_pMap->m_regions[i];
                if (m_supportIndex == -1 && m_demographicKind == -1) {
                    put(i + 2, uint8_t(region.m_regionRed), uint8_t(region.m_regionGreen),
                        uint8_t(region.m_regionBlue), uint8_t(region.m_regionAlpha));
                    continue;
                }
                const Region* place = game->FindRegion(region.m_name);
                if (!place) {
                    // A region unknown to the game is grey, and the flag makes the legend add its
                    // no-record row to explain it.
                    unknownShown = true;
                    put(i + 2, map_overlay::kUnknownGrey, map_overlay::kUnknownGrey, map_overlay::kUnknownGrey,
                        map_overlay::kOverlayAlpha);
                    continue;
                }
                const int32_t level = map_overlay::OverlayLevel(*game, *place, m_supportIndex, m_demographicKind);
                put(i + 2, map_overlay::LevelColor(level, map_overlay::kRed),
                    map_overlay::LevelColor(level, map_overlay::kGreen),
                    map_overlay::LevelColor(level, map_overlay::kBlue), map_overlay::kOverlayAlpha);
            }
            // Clears what is left up to 255, so that no entry keeps an older colour: ten regions
            // fill 2 to 11, and 12 onwards is wiped. With the full number of regions there is
            // nothing left to clear.
            if (regions < CVectorMap::kMaxRegions)
                for (size_t i = regions + 2; i < 256; ++i)
                    put(i, 0, 0, 0, 0);
            // The entries were changed in place, so the palette has to be told before the renderer
            // takes up the new colours.
            palette->MarkAsChanged();
        }
    }
    map_overlay::SetSelected(m_pSupport, m_supportIndex >= 0);
    map_overlay::SetSelected(m_pDemographic, m_demographicKind >= 0);
    // Read from the state bits that were set just above, so SetSelected has to run first. With
    // neither button selected the title is empty, which also hides the legend.
    const bool anySelected = (m_pSupport && (m_pSupport->m_state & GBUI_STATE_SELECTED)) ||
                             (m_pDemographic && (m_pDemographic->m_state & GBUI_STATE_SELECTED));
    const std::string title = anySelected ? map_overlay::OverlayTitle(game, m_supportIndex, m_demographicKind) : "";
    map_overlay::SetCentredTitle(m_pTitle, title);
    // The colours need their meaning beside the map.
    map_overlay::ShowLegend(m_legend, title, unknownShown);
}

// The map fills the whole screen, so a share of the screen is a share of the map: pixel 400 on a
// screen 1600 wide gives 400 / 1600 * 800 = 200. Fractions are cut off.
void NationalMapPane::CursorToMapPoint(float px, float py, int32_t& mx, int32_t& my)
{
    const gbuiScreenMetrics* metrics = gbuiScreenMetrics::Get();
    mx = static_cast<int32_t>(px / metrics->width * kMapWidth);
    my = static_cast<int32_t>(py / metrics->height * kMapHeight);
}

void NationalMapPane::ShowTooltip(const gbuiEvent& event, const std::string& text)
{
    if (TooltipLayer* tooltip = GetPaneTooltipLayer())
        tooltip->ShowTooltip(event.m_position[0], event.m_position[1], text.c_str());
}

void NationalMapPane::HideTooltip()
{
    if (TooltipLayer* tooltip = GetPaneTooltipLayer())
        tooltip->Hide();
}

// Needs a map, which OnCommand has checked. The tooltip goes to a feature first, then to a route,
// and is hidden over anything else; the region names are lit separately at the end, whatever the
// tooltip shows.
void NationalMapPane::OnMapCursorMove(const gbuiEvent& event)
{
    const GameData* game = GameData::GetCurrent();
    if (!game)
        return;
    int32_t mx = 0, my = 0;
    CursorToMapPoint(event.m_position[0], event.m_position[1], mx, my);
    if (InteractiveMapFeature* feature = m_pMap->GetFeatureAt(mx, my)) {
        std::string text = game->GetMapObjectName(feature->m_name);
        if (feature->m_destroyed) {
            text += "\n\nDestroyed";
            if (feature->m_disruptedBy)
                text += " by " + feature->m_disruptedBy->Name;
        } else if (feature->m_disruptedBy) {
            text += "\n\nDisrupted by " + feature->m_disruptedBy->Name;
        } else {
            const int32_t slot = feature->m_graphIndex;
            const PoliticalOrg* indirect = slot >= 0 && static_cast<size_t>(slot) < m_indirectDisruptors.size()
                                               ? m_indirectDisruptors[static_cast<size_t>(slot)]
                                               : nullptr;
            if (indirect)
                text += "\n\nIndirectly disrupted by " + indirect->Name;
        }
        ShowTooltip(event, text);
    } else if (const CTransportPath* path = m_pMap->GetPathAt(mx, my)) {
        std::string text = path->m_name;
        if (IsRouteBlocked(*path)) {
            text += "\n\nTravel Disrupted!";
        } else {
            char days[64];
            std::snprintf(days, sizeof days, "%.2f", static_cast<double>(path->m_travelTime));
            text += "\n\nTravel Time: ";
            text += days;
            text += " days";
        }
        ShowTooltip(event, text);
    } else {
        HideTooltip();
    }

    const gbuiScreenMetrics* metrics = gbuiScreenMetrics::Get();
    const int32_t label = m_pMap->GetRegionLabelAt(event.m_position[0] / metrics->width,
                                                   event.m_position[1] / metrics->height);
    // Labels below 2 name no region, and -1 matches no index in the loop. The loop visits all
    // regions, which is what turns the name last lit back to black.
    const int32_t hovered = label >= 2 ? label - 2 : -1;
    for (size_t i = 0; i < m_pMap->m_regions.size(); ++i) {
        CRegionData& region = m_pMap->m_regions[i];
        if (!region.m_label)
            continue;
        const bool lit = static_cast<int32_t>(i) == hovered && !region.m_displayOnly;
        region.m_label->SetColorA(lit ? kHighlightedLabel : kBlackLabel);
    }
}

// Tries the region names, the country's name, a feature and finally the region under the cursor,
// and stops at the first that answers. The result is false only after a switch to the city view.
// Needs a map, as OnCommand ensures.
bool NationalMapPane::OnMapClick(const gbuiEvent& event)
{
    GameData* game = GameData::GetCurrent();
    if (!game)
        return true;
    const gbuiScreenMetrics* metrics = gbuiScreenMetrics::Get();
    const float rx = std::clamp(event.m_position[0] / metrics->width, 0.0f, 1.0f);
    const float ry = std::clamp(event.m_position[1] / metrics->height, 0.0f, 1.0f);
    PaneHostScreen* host = CurrentPaneHost();
    const int32_t label = m_pMap->GetRegionLabelAt(rx, ry);
    if (label >= 2 && static_cast<size_t>(label - 2) < m_pMap->m_regions.size()) {
        const CRegionData& region = m_pMap->m_regions[static_cast<size_t>(label - 2)];
        // A display-only name still uses up the click: nothing beneath it is looked at.
        if (!region.m_displayOnly && host)
            host->ShowSubjectByName(region.m_name);
        return true;
    }
    if (m_pMap->IsOnCountryLabel(rx, ry)) {
        if (host)
            host->ShowSubjectByName(m_pMap->m_countryName);
        return true;
    }
    const int32_t mx = static_cast<int32_t>(rx * kMapWidth);
    const int32_t my = static_cast<int32_t>(ry * kMapHeight);
    InteractiveMapFeature* feature = m_pMap->GetFeatureAt(mx, my);
    if (!feature) {
        // Anywhere else inside a region answers as its name label does.
        const CRegionData* region = m_pMap->GetRegionAt(static_cast<float>(mx), static_cast<float>(my));
        if (region && !region->m_displayOnly && host)
            host->ShowSubjectByName(region->m_name);
        return true;
    }
    // Only the quarter above and to the right of the city's point leads into the city. For a city
    // at (400, 300) a click at (405, 295) enters it, while (395, 295) shows its information as for
    // any other feature. A city with no record is treated the same way.
    if (feature->m_has3dMap && static_cast<float>(mx) > feature->m_point.x &&
        static_cast<float>(my) < feature->m_point.y) {
        CityData* city = game->FindCityByIMFName(feature->m_name);
        InGameRoot* root = InGameRoot::Get();
        if (city && root) {
            // A record whose city did not load keeps the current city.
            if (auto* city3d = dynamic_cast<CCity*>(city->m_pCityMap))
                root->SelectCity(city3d);
            // No turn has ended here: this is the base class method through which the jump map
            // recolours its marks, and the selected city may just have changed.
            if (GamePane* jump = host ? host->GetPaneByNumber(kJumpMapPane) : nullptr)
                jump->OnTurnEnded();
            root->SwitchView(InGameRoot::kCityView, false);
            return false;
        }
    }
    if (host)
        host->ShowSubjectByName(game->GetMapObjectName(feature->m_name));
    return true;
}

bool NationalMapPane::OnCommand(const gbuiEvent& event)
{
    if (event.m_code == kLeftClick)
        if (GameServices* services = GetGameServices())
            services->PlaySoundKey(kClickSound);
    GameData* game = GameData::GetCurrent();
    switch (event.m_controlId) {
    case kMapPanelId:
        if (!m_pMap)
            return true;
        if (event.m_code == kCursorMove) {
            OnMapCursorMove(event);
        } else if (event.m_code == kLeftClick) {
            // What the click opens may lie clear of the pointer, which stays
            // on the map: the name's tooltip would stay over it.
            HideTooltip();
            return OnMapClick(event);
        }
        return true;
    case kSupportId:
        if (event.m_code == kDefaultAction && game) {
            map_overlay::NextSupport(game, m_supportIndex, m_demographicKind);
            UpdateOverlay();
        } else if (event.m_code == kCursorMove) {
            ShowTooltip(event, "Support Overlay");
        }
        return true;
    case kDemographicId:
        if (event.m_code == kDefaultAction && game) {
            map_overlay::NextDemographic(m_supportIndex, m_demographicKind);
            UpdateOverlay();
        } else if (event.m_code == kCursorMove) {
            ShowTooltip(event, "Demographic Overlay");
        }
        return true;
    default: return true;
    }
}

void NationalMapPane::HideAndDelete()
{
    if (NationalMapScreen* screen = OverlayMemory()) {
        screen->m_supportIndex = m_supportIndex;
        screen->m_demographicKind = m_demographicKind;
    }
    // The map belongs to the game and not to the pane, so its node is taken off before the base
    // call disposes of the pane; the next pane attaches the same node again.
    if (m_pMap && m_pMap->m_rootNode)
        DetachFromParent(m_pMap->m_rootNode);
    ClearDrawables();
    ReleaseTextures();
    HideTooltip();
    GamePane::HideAndDelete();
}
