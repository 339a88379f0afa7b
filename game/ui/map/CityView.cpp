// The city view's pane: its controls, the camera input, the overlay and the
// events of control 5 and the code-built controls (the labels' are in
// CityViewLabels.cpp).
#include "CityView.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "AppCursor.h"
#include "AppWindow.h"
#include "Building.h"
#include "CCity.h"
#include "CCityCamera.h"
#include "CCityTileBldg.h"
#include "CityRegistry.h"
#include "FixedInfoPanel.h"
#include "GameApp.h"
#include "GameData.h"
#include "GameServices.h"
#include "InGameRoot.h"
#include "MapOverlay.h"
#include "NationalMapScreen.h"
#include "Neighborhood.h"
#include "NiApplication.h"
#include "NiRenderer.h"
#include "NiSystem.h"
#include "PaneHost.h"
#include "TooltipLayer.h"
#include "gbuiBasicControl.h"
#include "gbuiButton.h"
#include "gbuiCheckbox.h"
#include "gbuiLib.h"
#include "gbuiManagers.h"
#include "gbuiScrollbar.h"
#include "gbuiStatic.h"
#include "gbuiStyles.h"

const NiColorA CityView::kBuildingLabelColour(0.0f, 0.0f, 0.0f, 0.6f);

namespace {

constexpr uint32_t kCityScaled = 0x4408;
constexpr uint32_t kCityRelative = 8;
constexpr float kCityReference = 1.0f / 600.0f;
constexpr int32_t kCityDefaultAction = 1;
// These codes are matched against event.m_code in OnCommand. BuildControls enables the default
// action and the cursor move on the buttons, the check box and the zoom bar; without that step
// their presses and tips would depend on the controls' defaults.
constexpr int32_t kMouseMove = 2;
constexpr int32_t kLeftDown = 6;
constexpr int32_t kLeftUp = 7;
constexpr int32_t kRightDown = 13;
constexpr int32_t kRightUp = 14;
constexpr int32_t kWheel = 15;
constexpr int32_t kCityCursorMove = 19;
constexpr int32_t kCityCursorLeave = 20;
constexpr int32_t kCityClickSound = 3;
// Edge scrolling: a margin of 3 pixels, speed growing for 5 / 0.75 s.
constexpr int32_t kEdge = 3;
constexpr float kScrollGrowth = 0.75f;
constexpr float kScrollCap = 5.0f;
// Full speed at zoom 1 is 5 * 45 = 225 units a second; a camera at zoom 2 pans twice as fast.
constexpr float kScrollPerZoom = 45.0f;
// Turning and tilting follow the distance the mouse moved, whatever the
// frame rate and however many moves carry it: radians per pixel (the turn
// of 0.6 and the tilt of 0.05 a pixel-second at 60 frames a second).
constexpr float kTurnPerPixel = 0.6f / 60.0f;
// A drag of 100 pixels turns the camera by 1 radian but tilts it by only about 0.083.
constexpr float kTiltPerPixel = 0.05f / 60.0f;
// The hidden cursor is put back in the middle once it comes this share of
// the window from an edge, so a long drag never stops against one.
constexpr int32_t kRecentreShare = 8;
// Zoom bar points per unit of wheel movement: a movement of 120 shifts the bar by 6 of its 100
// points.
constexpr float kWheelStep = 0.05f;
// Zoom bar: 0..100, the thumb a 22.22 % page.
constexpr float kZoomThumb = 0.2222222f;

GameView* MakeCityGameView() { return new CityGameView(); }

// Runs during static initialisation, so the maker is in place before main starts. SetViewMaker
// must therefore work at a time when globals of other source files may not be constructed yet.
const bool g_cityViewRegistered = [] {
    InGameRoot::SetViewMaker(InGameRoot::kCityView, MakeCityGameView);
    return true;
}();

// The view object keeps the overlay choice and the label switch while its pane is destroyed and
// made again. The result is null without a root, or when the slot holds no view of this type, so
// callers test it.
CityGameView* CityMemory()
{
    InGameRoot* root = InGameRoot::Get();
    return root ? dynamic_cast<CityGameView*>(root->GetViewAt(InGameRoot::kCityView)) : nullptr;
}

CCityCamera* CurrentCamera()
{
    CCity* city = GetCurrentCity();
    return city ? city->GetCamera() : nullptr;
}

// Makes a new style for one piece of the shared controls texture; the caller sets its id and hands
// it to the layout. States 2 to 6 get the given frame offset, for instance 87 down for the buttons
// or 26 across for the zoom bar.
GlyphStyle* CityGlyph(int32_t left, int32_t top, int32_t width, int32_t height, float frameX, float frameY)
{
    auto* glyph = new GlyphStyle;
    glyph->m_texture.Load(CityView::kControlsTexture, nullptr);
    glyph->m_glyphTextureLeft = left;
    glyph->m_glyphTextureTop = top;
    glyph->m_glyphTextureWidth = width;
    glyph->m_glyphTextureHeight = height;
    for (int state = 0; state < kStyleStates; ++state) {
        glyph->m_glyphFlagsByState[state] = kCityRelative;
        if (state >= 2 && state <= 6)
            glyph->m_glyphTextureFrameOffsetsByState[state] = gbuiFrameOffset{frameX, frameY};
    }
    glyph->m_sweetResolutionY = kCityReference;
    return glyph;
}

bool ModalOpen()
{
    InGameRoot* root = InGameRoot::Get();
    return root && root->GetOpenModalCount() > 0;
}

}  // namespace

// The renderer's screen size wins over the window's client size. With neither, the answer is 0 by
// 0.
POINT GetPictureSize()
{
    if (const NiRenderer* renderer = NiRenderer::GetRenderer())
        return POINT{int32_t(renderer->GetScreenWidth()), int32_t(renderer->GetScreenHeight())};
    const AppWindow* window = NiApplication::ms_pkAppWindow;
    return window ? POINT{window->GetClientWidth(), window->GetClientHeight()} : POINT{0, 0};
}

// In the window's client coordinates when there is a window, otherwise in screen coordinates as
// read.
POINT GetClientCursor()
{
    POINT p{0, 0};
    GetCursorPos(&p);
    if (AppWindow* window = NiApplication::ms_pkAppWindow)
        ScreenToClient(window->GetMainWindow(), &p);
    return p;
}

// --- The view

bool CityGameView::CreatePanes()
{
    GameServices* services = GetGameServices();
    if (services)
        services->StopMusic(kMenuMusicFadeOut);
    // The pane is added ahead of the base class call below, which then finds it among the view's
    // panes.
    AddPane(new CityView());
    // The handle is kept because DeleteAllPanes needs it to stop this loop; a negative one means
    // there is nothing to stop.
    if (services)
        m_ambience = services->PlayLoopKey(kAmbienceSound, kAmbienceFadeIn);
    return GameView::CreatePanes();
}

int32_t CityGameView::DeleteAllPanes()
{
    // A loop is not a counted sound: only its own stop ends it.
    if (GameServices* services = GetGameServices(); services && m_ambience >= 0)
        services->StopLoop(m_ambience, kAmbienceFadeOut);
    m_ambience = -1;
    return GameView::DeleteAllPanes();
}

// --- The pane

CityView::CityView()
{
    // Only the overlay choice is restored here. The label switch follows in CreateLayout, and the
    // colours appear once UpdateOverlay runs there.
    if (const CityGameView* memory = CityMemory()) {
        m_supportIndex = memory->m_supportIndex;
        m_demographicKind = memory->m_demographicKind;
    }
}

// HideAndDelete does much of this already, but a pane may be destroyed without it. Repeating the
// work is harmless: the capture returns early when already off, the label lists are emptied after
// deletion, and the texture is guarded by its flag.
CityView::~CityView()
{
    if (GameApp::Get())
        HideTip();
    // Every way out gives the pointer back.
    SetMouseCapture(false);
    DeleteLabels();
    ReleaseControlsTexture();
    m_spAccumulator = nullptr;
}

void CityView::ReleaseControlsTexture()
{
    if (!m_controlsHeld)
        return;
    // Cleared first so that one GetTexture in CreateLayout is matched by one ReleaseTexture,
    // however often this is called. The pane's own reference goes before the manager is told.
    m_controlsHeld = false;
    m_spControls = nullptr;
    if (gbuiLib::Exists())
        if (TextureManager* manager = gbuiLib::Get()->GetTextureManager())
            manager->ReleaseTexture(kControlsTexture);
}

// The two lists own their labels. They are emptied after the deletes, so a second call finds
// nothing and no later loop meets a dangling pointer.
void CityView::DeleteLabels()
{
    for (NeighborhoodLabel* label : m_neighborhoodLabels)
        delete label;
    m_neighborhoodLabels.clear();
    for (BuildingLabel* label : m_buildingLabels)
        delete label;
    m_buildingLabels.clear();
}

// Works from the bottom up: the string style, then glyphs and the control styles pointing at them,
// then the controls, which join the layout last. Ids 100 to 104 are used for glyphs and control
// styles alike, and 100 for the string style too.
void CityView::BuildControls()
{
    gbuiBasicControl* root = m_layout.GetControlById(kRootId);

    auto* text = new StringStyle;
    text->m_id = 100;
    text->SetFont(kTitleFont);
    for (int state = 0; state < kStyleStates; ++state)
        text->m_textFlagsByState[state] = kCityRelative;
    text->m_sweetResolutionY = kCityReference;
    m_layout.AddStringStyle(text);

    struct GlyphSpec {
        int32_t left, top, width, height;
        float frameX, frameY;
    };
    // Texture rectangles in pixels, in an order the code below relies on: styles[0] to styles[3]
    // go to the controls by index, and entry 4 is the thumb. Control sizes are these pixels as
    // shares of 800 by 600, so 44 by 38 becomes 0.055 by 0.063333.
    const GlyphSpec specs[5] = {
        {0, 0, 44, 38, 0.0f, 87.0f},     // support
        {52, 0, 44, 38, 0.0f, 87.0f},    // demographic
        {95, 0, 53, 38, 0.0f, 87.0f},    // labels check box
        {152, 72, 10, 54, 26.0f, 0.0f},  // zoom bar
        {190, 82, 20, 12, 0.0f, 26.0f},  // its thumb
    };
    BasicControlStyle* styles[5] = {};
    for (int i = 0; i < 5; ++i) {
        GlyphStyle* glyph = CityGlyph(specs[i].left, specs[i].top, specs[i].width, specs[i].height, specs[i].frameX,
                                      specs[i].frameY);
        glyph->m_id = 100 + i;
        // The thumb is 20 pixels wide and the bar 10, so it moves left by half the difference: 5 /
        // 800 = 0.00625.
        if (i == 4)
            glyph->m_glyphOffsetX = -0.00625f;  // centres the wider thumb on the bar
        m_layout.AddGlyphStyle(glyph);
        styles[i] = new BasicControlStyle;
        styles[i]->m_id = 100 + i;
        styles[i]->m_flags = kCityScaled;
        styles[i]->m_backgroundGlyphStyle = glyph;
        m_layout.AddBasicControlStyle(styles[i]);
    }
    auto* titleStyle = new BasicControlStyle;
    titleStyle->m_id = 105;
    titleStyle->m_flags = kCityScaled;
    titleStyle->m_stringStyle = text;
    m_layout.AddBasicControlStyle(titleStyle);

    // Positions are shares of the picture too. On 800 by 600 the two buttons, the check box and
    // the bar start at heights 30, 70, 110 and 160. The title's place is provisional, as
    // UpdateOverlay centres it for its text.
    m_pTitle = new gbuiStatic(kTitleId, titleStyle, 0.4375f, 0.041667f, 0.055f, 0.063333f, nullptr);
    m_pSupport = new gbuiButton(kSupportId, styles[0], 0.0125f, 0.05f, 0.055f, 0.063333f, nullptr, nullptr);
    m_pDemographic = new gbuiButton(kDemographicId, styles[1], 0.0125f, 0.116667f, 0.055f, 0.063333f, nullptr, nullptr);
    m_pLabelsBox = new gbuiCheckbox(kLabelsBoxId, styles[2], 0.0125f, 0.183333f, 0.06625f, 0.063333f, nullptr, nullptr);
    m_pZoomBar = new gbuiScrollbar(kZoomId, styles[3], 0.03125f, 0.266667f, 0.0125f, 0.09f, nullptr, nullptr);
    for (gbuiBasicControl* c : {static_cast<gbuiBasicControl*>(m_pSupport), m_pDemographic, m_pLabelsBox,
                                static_cast<gbuiBasicControl*>(m_pZoomBar)}) {
        c->EnableEvent(kCityDefaultAction);
        c->EnableEvent(kCityCursorMove);
    }
    // The box shows the opposite of the flag: ticked means the building labels are visible.
    // OnCommand reads it back the same way.
    if (!m_buildingLabelsHidden)
        m_pLabelsBox->SetState(m_pLabelsBox->m_state | GBUI_STATE_SELECTED, false);

    m_pZoomBar->SetMargins(ScreenRect(0.0f, 0.0125f, 0.0f, 0.09f), false);
    m_pZoomBar->SetVerticalOrientation(true, false);
    m_pZoomBar->SetRange(0.0f, 100.0f, false);
    m_pZoomBar->SetThumbStyle(styles[4], 0.025f, 0.02f);
    // The share is the thumb's height over the bar's, 12 / 54.
    m_pZoomBar->SetThumbSize(kZoomThumb);
    m_pZoomBar->SetStepSize(1.0f);
    float value = 0.0f;
    // Places the thumb where the camera already is, the inverse of RequestZoom: with limits 1 and
    // 5, a zoom of 2 gives (2 - 1) * 100 / 4 = 25. An empty range would divide by zero, so the bar
    // then stays at 0, as it does without a camera.
    if (const CCityCamera* camera = CurrentCamera()) {
        const float range = camera->GetMaxZoom() - camera->GetMinZoom();
        if (range != 0.0f)
            value = (camera->GetZoom() - camera->GetMinZoom()) * 100.0f / range;
    }
    m_pZoomBar->SetValue(value, true);

    for (gbuiBasicControl* c : {m_pTitle, m_pSupport, m_pDemographic, m_pLabelsBox,
                                static_cast<gbuiBasicControl*>(m_pZoomBar)}) {
        m_layout.AddControl(c);
        if (root)
            c->SetParent(root);
    }
    // Opaque: the city's passers-by would flicker through the text.
    m_legend =
        map_overlay::BuildLegend(m_layout, root, kTitleFont, kLegendLeft, kLegendTop, kLegendId, kLegendStyleId, true);
}

bool CityView::CreateLayout()
{
    PaneHostScreen* host = CurrentPaneHost();
    if (host) {
        host->ShowPane(true, 27);
        host->ShowPane(true, 3);
        host->ShowPane(true, 2);
        host->ShowPane(true, 5);
        host->ShowEstimate(false);
    }
    m_rightDown = m_leftDown = m_mouseCaptured = m_clickPending = false;
    // Has to come before BuildControls, which ticks the check box from this flag.
    if (const CityGameView* memory = CityMemory())
        m_buildingLabelsHidden = memory->m_buildingLabelsHidden;
    LoadLayout(kLayout, nullptr, false);
    if (gbuiBasicControl* root = m_layout.GetControlById(kRootId)) {
        m_layout.SetRootControl(root);
        // The root stands for the city itself: mouse input outside the other controls and the
        // camera's pushed amounts arrive under its id. Kept at the back, it does not cover the
        // buttons.
        root->m_flags |= GBUI_CTRL_ALWAYS_BACK;
        root->SetParent(nullptr);
        root->SetEventSink(&m_layout.GetEventQueue());
        root->SetFocus();
        root->Show(false);
    }
    // Labels are built before UpdateOverlay runs below, since it also colours their borders.
    BuildNeighborhoodLabels();
    BuildBuildingLabels();
    // Gives the first UpdateCameraInput a true starting point, so no jump is read as a drag. The
    // name under the cursor is looked up as well, so a click works before the mouse has moved.
    m_lastCursor = GetClientCursor();
    m_hoveredName = GetNameAt(m_lastCursor.x, m_lastCursor.y);

    m_spAccumulator = new NiTextureAccumulator();
    if (NiRenderer* renderer = NiRenderer::GetRenderer())
        renderer->SetAccumulator(m_spAccumulator.Get());
    if (auto* info = dynamic_cast<FixedInfoPanel*>(host ? host->GetPaneByNumber(5) : nullptr))
        info->Refresh();

    m_spControls = gbuiLib::Get()->GetTexture(kControlsTexture);
    m_controlsHeld = true;
    BuildControls();
    // Needs the buttons, title and legend from BuildControls. It brings back an overlay that was
    // on when the city was last left.
    UpdateOverlay();
    if (GameData* game = GameData::GetCurrent())
        game->RefreshCityEffects();
    // The layout was loaded hidden; shown, the toolkit hands its events (the
    // camera's pushes, the wheel, the bar, the check box) to this pane.
    m_layout.Show();
    return Show();
}

void CityView::OnLayoutShown()
{
    // Edge scrolling starts slow again; time spent loading does not count towards its speed.
    m_scrollStart = QueryElapsedSeconds();
    if (PaneHostScreen* host = CurrentPaneHost())
        host->ShowPane(true, 5);
}

// Sends the float's bits unchanged in the event's integer argument, and EventAmount turns them
// back. An ordinary conversion would lose small amounts: a turn of one pixel, 0.01, would become
// 0.
void CityView::PushAmount(int32_t code, float amount)
{
    m_layout.GetEventQueue().PushEvent(code, m_layout.GetControlById(kRootId), kRootId,
                                       std::bit_cast<int32_t>(amount), 0);
}

float CityView::EventAmount(const gbuiEvent& event) { return std::bit_cast<float>(event.m_arg1); }

// Moves no camera itself. It queues amounts that OnCommand applies when the events are delivered,
// so an open modal window stops them there. While the mouse is captured its movement turns and
// tilts; otherwise the window's edges scroll.
void CityView::UpdateCameraInput()
{
    InGameRoot* root = InGameRoot::Get();
    const float step = root ? root->GetFrameDelta() : 0.0f;
    const double now = QueryElapsedSeconds();
    POINT p = GetClientCursor();
    const int32_t dx = p.x - m_lastCursor.x;
    const int32_t dy = p.y - m_lastCursor.y;
    bool scrolled = false;
    if (m_mouseCaptured) {
        if (dx != 0)
            PushAmount(kTurn, static_cast<float>(dx) * kTurnPerPixel);
        if (dy != 0)
            PushAmount(kTilt, static_cast<float>(-dy) * kTiltPerPixel);
        // Each move counts from where the last one ended; the cursor is
        // moved only near an edge, as moving it after every step would count
        // a pointer that reports where it is (a tablet, a script) again.
        const POINT size = GetPictureSize();
        // For a picture 800 wide the margin is 100: a cursor at x below 100, or at 700 and above,
        // is put back at 400.
        const int32_t width = size.x, height = size.y;
        const int32_t mx = width / kRecentreShare, my = height / kRecentreShare;
        if (p.x < mx || p.x >= width - mx || p.y < my || p.y >= height - my) {
            GameApp::SetCursorPosition(POINT{width / 2, height / 2});
            // Read again after the jump, so m_lastCursor holds the new place and the jump is not
            // taken for a turn in the next frame.
            p = GetClientCursor();
        }
    } else {
        const CCityCamera* camera = CurrentCamera();
        const float a = (camera ? camera->GetZoom() : 1.0f) * kScrollPerZoom;
        // After 2 seconds at an edge the factor is 1.5. At zoom 1 and 60 frames a second, this
        // frame pans 1.5 * 45 / 60 = 1.125 units.
        const float s = std::min(static_cast<float>(now - m_scrollStart) * kScrollGrowth, kScrollCap);
        const float v = s * step * a;
        const POINT size = GetPictureSize();
        const int32_t width = size.x, height = size.y;
        if (p.x < kEdge) {
            PushAmount(kScrollLeft, -v);
            scrolled = true;
        }
        // Matches the 3 pixel margin on the left: of 800 columns, 797 to 799 scroll, as 0 to 2 do
        // there. A cursor beyond the window's edge counts as well, and a corner scrolls both ways.
        if (p.x > width - 4) {
            PushAmount(kScrollRight, v);
            scrolled = true;
        }
        if (p.y < kEdge) {
            PushAmount(kScrollUp, v);
            scrolled = true;
        }
        if (p.y > height - 4) {
            PushAmount(kScrollDown, -v);
            scrolled = true;
        }
    }
    m_lastCursor = p;
    // The growth restarts as soon as no edge is touched. Going straight from one edge to another
    // keeps the speed reached.
    if (!scrolled)
        m_scrollStart = now;
}

void CityView::Update()
{
    // Holding both buttons starts a drag. The flags are cleared so that it starts once: if a modal
    // window ends the capture, the next frame does not take it again. Releasing either button ends
    // the drag.
    if (m_rightDown && m_leftDown) {
        SetMouseCapture(true);
        m_rightDown = m_leftDown = false;
    }
    // OnCommand swallows button releases while a modal window is open, so the capture has to be
    // given up here or the cursor would stay hidden.
    if (ModalOpen() && m_mouseCaptured)
        SetMouseCapture(false);
    if (CCity* city = GetCurrentCity()) {
        InGameRoot* root = InGameRoot::Get();
        city->Update(root ? root->GetFrameDelta() : 0.0f);
    }
    UpdateNeighborhoodLabels();
    UpdateBuildingLabels();
}

void CityView::DrawCity()
{
    if (CCity* city = GetCurrentCity())
        city->Render();
}

void CityView::SetMouseCapture(bool on)
{
    // Makes repeated calls harmless, and pairs each hiding of the cursor with one showing.
    if (on == m_mouseCaptured)
        return;
    AppWindow* window = NiApplication::ms_pkAppWindow;
    if (on) {
        m_mouseCaptured = true;
        // A drag is no click: letting go of the left button afterwards opens no building.
        m_clickPending = false;
        if (window)
            SetCapture(window->GetMainWindow());
        // Remembered so that the cursor reappears where the drag began, not where recentring left
        // it.
        m_capturePoint = GetClientCursor();
        AppCursor::Show(false);
    } else {
        m_mouseCaptured = false;
        ReleaseCapture();
        GameApp::SetCursorPosition(m_capturePoint);
        AppCursor::Show(true);
    }
}

// Brings everything that depends on the two choices into line: neighbourhood colours, label
// borders, buttons, title and legend. A negative value means that choice is off, and with both off
// the neighbourhoods regain their own colours.
void CityView::UpdateOverlay()
{
    GameData* game = GameData::GetCurrent();
    if (!GetGameServices() || !game)
        return;
    const bool overlay = m_supportIndex >= 0 || m_demographicKind >= 0;
    CCity* city = GetCurrentCity();
    // A missing name becomes an empty string, as a std::string cannot be made from a null pointer.
    const std::string cityName = city ? city->GetName().GetData() ? city->GetName().GetData() : "" : "";
    if (city) {
        for (const auto& n : city->GetNeighborhoods()) {
            const Neighborhood* record = game->FindNeighborhoodByLabel(cityName, n->m_Label);
            if (!record)
                continue;
            if (!overlay) {
                n->RestoreColor();
                n->SetHighlighted(false);
                continue;
            }
            const int32_t level = map_overlay::OverlayLevel(*game, *record, m_supportIndex, m_demographicKind);
            n->SetColor(map_overlay::LevelColorUnit(level, map_overlay::kRed),
                        map_overlay::LevelColorUnit(level, map_overlay::kGreen),
                        map_overlay::LevelColorUnit(level, map_overlay::kBlue));
            n->SetHighlighted(true);
        }
    }
    // Follows the loop above because the borders copy the neighbourhoods' current colours. Each
    // border keeps its own alpha.
    for (NeighborhoodLabel* label : m_neighborhoodLabels) {
        if (!label->neighborhood || !label->control || !label->control->m_pBorder)
            continue;
        const auto& c = label->neighborhood->m_kColor;
        label->control->m_pBorder->SetColorA(NiColorA(c.r, c.g, c.b, label->control->m_pBorder->m_color.a));
    }
    map_overlay::SetSelected(m_pSupport, m_supportIndex >= 0);
    map_overlay::SetSelected(m_pDemographic, m_demographicKind >= 0);
    // Reads the states just set by the two SetSelected calls, so it must stay after them.
    const bool anySelected = (m_pSupport && (m_pSupport->m_state & GBUI_STATE_SELECTED)) ||
                             (m_pDemographic && (m_pDemographic->m_state & GBUI_STATE_SELECTED));
    const std::string title = anySelected ? map_overlay::OverlayTitle(game, m_supportIndex, m_demographicKind) : "";
    map_overlay::SetCentredTitle(m_pTitle, title);
    // A neighbourhood without a record keeps its own look rather than a
    // grey, so the legend never names one.
    map_overlay::ShowLegend(m_legend, title, false);
}

// The result points into the building record's own name and is valid only while that record and
// its name stay unchanged. Null means no building, or one without a record.
const char* CityView::GetNameAt(int32_t x, int32_t y) const
{
    CCity* city = GetCurrentCity();
    const GameData* game = GameData::GetCurrent();
    // Negative coordinates are refused before the cast to unsigned, where -1 would become
    // 4294967295.
    if (!city || !game || x < 0 || y < 0)
        return nullptr;
    const CCityTileBldg* building = city->PickBuilding(static_cast<uint32_t>(x), static_cast<uint32_t>(y));
    if (!building)
        return nullptr;
    const char* name = city->GetName().GetData();
    const Building* record = game->FindBuildingByLabel(name ? name : "", building->m_sLabel);
    return record ? record->Name.c_str() : nullptr;
}

void CityView::RequestZoom()
{
    CCityCamera* camera = CurrentCamera();
    if (!camera || !m_pZoomBar)
        return;
    const float minimum = camera->GetMinZoom();
    const float maximum = camera->GetMaxZoom();
    // With limits 1 and 5, a bar value of 25 gives 1 + 25 * 4 * 0.01 = 2.
    camera->SetZoom(minimum + m_pZoomBar->GetValue() * (maximum - minimum) * 0.01f);
}

void CityView::ShowTip(const gbuiEvent& event, const char* text)
{
    if (TooltipLayer* tooltip = GetPaneTooltipLayer())
        tooltip->ShowTooltip(event.m_position[0], event.m_position[1], text);
}

void CityView::HideTip()
{
    if (TooltipLayer* tooltip = GetPaneTooltipLayer())
        tooltip->Hide();
}

// Answers true on every path, including ids and codes it does nothing with. An open modal window
// makes it drop the event before anything changes.
bool CityView::OnCommand(const gbuiEvent& event)
{
    if (ModalOpen())
        return true;
    const int32_t id = event.m_controlId;
    if ((id >= kFirstNeighborhoodLabel && id <= kLastNeighborhoodLabel) ||
        (id >= kFirstBuildingLabel && id <= kLastBuildingLabel)) {
        OnLabelEvent(event);
        return true;
    }
    GameData* game = GameData::GetCurrent();
    CCityCamera* camera = CurrentCamera();
    switch (id) {
    case kRootId:
        switch (event.m_code) {
        case kMouseMove:
            m_hoveredName = GetNameAt(static_cast<int32_t>(event.m_position[0]),
                                      static_cast<int32_t>(event.m_position[1]));
            break;
        case kLeftDown:
            m_leftDown = true;
            // A click stays possible until the button is released or a drag starts. The name under
            // the cursor is kept to compare at the release.
            m_clickPending = true;
            m_pressedName = m_hoveredName;
            break;
        case kLeftUp:
            m_leftDown = false;
            SetMouseCapture(false);
            // Press and release must be over the same name; sliding from one building to another
            // opens neither. The text is compared, not the pointers.
            if (m_clickPending && m_hoveredName && m_pressedName && std::strcmp(m_hoveredName, m_pressedName) == 0) {
                if (GameServices* services = GetGameServices())
                    services->PlaySoundKey(kCityClickSound);
                if (PaneHostScreen* host = CurrentPaneHost())
                    host->ShowSubjectByName(m_hoveredName);
            }
            m_clickPending = false;
            m_pressedName = nullptr;
            break;
        case kRightDown: m_rightDown = true; break;
        case kRightUp:
            m_rightDown = false;
            SetMouseCapture(false);
            break;
        case kWheel:
            // Positive movement lowers the bar: 120 takes off 6 points, or 0.24 of zoom with
            // limits 1 and 5. RequestZoom then reads the value back from the bar, so wheel and
            // thumb cannot disagree.
            if (m_pZoomBar)
                m_pZoomBar->SetValue(m_pZoomBar->GetValue() - event.m_movement[2] * kWheelStep, true);
            RequestZoom();
            break;
        case kCityCursorMove:
            if (GameApp::Get() || GetPaneTooltipLayer()) {
                // The tip stands in for the building labels, so it appears only while they are
                // hidden.
                if (m_hoveredName && m_buildingLabelsHidden)
                    ShowTip(event, m_hoveredName);
                else
                    HideTip();
            }
            break;
        case kCityCursorLeave: HideTip(); break;
        case kScrollLeft:
        case kScrollRight:
            if (camera)
                camera->Pan(EventAmount(event), 0.0f, 0.0f);
            break;
        case kScrollUp:
        case kScrollDown:
            if (camera)
                camera->Pan(0.0f, EventAmount(event), 0.0f);
            break;
        case kTurn:
            if (camera)
                camera->AddHeading(EventAmount(event));
            break;
        case kTilt:
            if (camera)
                camera->AddTilt(EventAmount(event));
            break;
        default: break;
        }
        return true;
    case kZoomId:
        if (event.m_code == kCityDefaultAction)
            RequestZoom();
        else if (event.m_code == kCityCursorMove)
            ShowTip(event, "Zoom Level");
        return true;
    case kSupportId:
        if (event.m_code == kCityDefaultAction && game) {
            // Both choices are passed along, and UpdateOverlay then redraws from whatever they
            // have become.
            map_overlay::NextSupport(game, m_supportIndex, m_demographicKind);
            UpdateOverlay();
        } else if (event.m_code == kCityCursorMove) {
            ShowTip(event, "Support Overlay");
        }
        return true;
    case kDemographicId:
        if (event.m_code == kCityDefaultAction && game) {
            map_overlay::NextDemographic(m_supportIndex, m_demographicKind);
            UpdateOverlay();
        } else if (event.m_code == kCityCursorMove) {
            ShowTip(event, "Demographic Overlay");
        }
        return true;
    case kLabelsBoxId:
        if (event.m_code == kCityDefaultAction && game && m_pLabelsBox) {
            // Taken from the box's state rather than flipped, so flag and tick cannot drift apart.
            m_buildingLabelsHidden = (m_pLabelsBox->m_state & GBUI_STATE_SELECTED) == 0;
            UpdateBuildingLabels();
        } else if (event.m_code == kCityCursorMove) {
            ShowTip(event, "Building Labels");
        }
        return true;
    default: return true;
    }
}

void CityView::OnTurnEnded()
{
    // A pane that is not showing can skip this, since CreateLayout refreshes the effects when it
    // opens.
    if (!m_layout.IsShown())
        return;
    if (GameData* game = GameData::GetCurrent())
        game->RefreshCityEffects();
}

void CityView::HideAndDelete()
{
    // Saved before anything is torn down, for the next pane: its constructor takes the first two
    // and CreateLayout the third.
    if (CityGameView* memory = CityMemory()) {
        memory->m_supportIndex = m_supportIndex;
        memory->m_demographicKind = m_demographicKind;
        memory->m_buildingLabelsHidden = m_buildingLabelsHidden;
    }
    DeleteLabels();
    SetMouseCapture(false);
    ReleaseControlsTexture();
    // Each view that has the information panel shows it when it is built.
    if (PaneHostScreen* host = CurrentPaneHost()) {
        host->ShowPane(false, 4);
        host->ShowPane(false, 5);
    }
    m_spAccumulator = nullptr;
    // Comes last, after the pane has let go of its labels, capture, texture and accumulator; no
    // member is used after it.
    GamePane::HideAndDelete();
}
