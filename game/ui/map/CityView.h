// The city view (view 0): the current 3D city over the whole screen, moved
// with the mouse (edge scrolling, the wheel and a zoom bar, both buttons
// held to turn and tilt), coloured by support or a demographic value (with
// a legend naming the colours' levels), with floating labels on the
// neighbourhoods and the named buildings.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "CCityTileNeighborhood.h"
#include "MapOverlay.h"
#include "NiCamera.h"
#include "NiPoint3.h"
#include "NiTexture.h"
#include "NiTextureAccumulator.h"
#include "ScreenPart.h"
#include "platform/win32/Win32Types.h"

class CCity;
class CCityCamera;
class CCityTileBldg;
class gbuiBasicControl;
class gbuiScrollbar;

// The view: one pane, and what the pane leaves behind while the view is
// not shown.
class CityGameView : public GameView {
public:
    static constexpr int32_t kAmbienceSound = 2;
    static constexpr float kAmbienceFadeIn = 2.0f;
    static constexpr float kAmbienceFadeOut = 0.3f;
    static constexpr float kMenuMusicFadeOut = 5.0f;

    // Stops the menu music, adds the pane and starts the city's ambience.
    bool CreatePanes() override;
    // Stops the ambience, then removes the pane.
    int32_t DeleteAllPanes() override;

    bool m_buildingLabelsHidden = false;
    int32_t m_supportIndex = -1;
    int32_t m_demographicKind = -1;
    int32_t m_ambience = -1;
};

// --- Labels (CityViewLabels.cpp)
struct NeighborhoodLabel {
    virtual ~NeighborhoodLabel() = default;
    // Hides the control, or places it at its projected point and shows it;
    // a control already there and shown is not touched. True when it was
    // moved. The first form projects through the current city's camera.
    bool UpdatePosition(bool hidden);
    bool UpdatePosition(const NiCamera* camera, bool hidden);
    const char* text = nullptr;
    gbuiBasicControl* control = nullptr;
    NiPoint3 point;
    CCityTileNeighborhood* neighborhood = nullptr;

protected:
    virtual float Depth() const;
};

struct BuildingLabel : NeighborhoodLabel {
    CCityTileBldg* building = nullptr;

protected:
    float Depth() const override;
};

// The screen share (x, y from the top left) of a world point seen by the
// camera; false behind it.
bool ProjectToScreen(const NiCamera& camera, const NiPoint3& point, float& x, float& y);

class CityView : public GamePane {
public:
    static constexpr const char* kLayout = "CityView.uil";
    static constexpr const char* kControlsTexture = ".\\gui\\images\\UI_Icon_CityMapControls.tga";
    static constexpr const char* kTitleFont = ".\\gui\\images\\HandWrittenFont14.nff";
    enum : int32_t {
        kTitleId = 0, kRootId = 5, kLabelsBoxId = 7, kDemographicId = 8, kSupportId = 9, kZoomId = 10,
        kLabelStyleId = 3, kLegendId = 20, kLegendStyleId = 200,
        kFirstNeighborhoodLabel = 1000, kLastNeighborhoodLabel = 1100,
        kFirstBuildingLabel = 2000, kLastBuildingLabel = 2500,
    };
    // Events the pane pushes to itself; the amount travels as float bits in
    // the first argument.
    enum : int32_t {
        kScrollLeft = 43, kScrollRight = 44, kScrollUp = 45, kScrollDown = 46, kTurn = 47, kTilt = 48,
    };
    // The overlay's legend stands in the left column under the zoom bar
    // (shares of the screen).
    static constexpr float kLegendLeft = 0.0125f;
    static constexpr float kLegendTop = 0.39f;
    // Neighbourhood labels hide below this camera zoom.
    static constexpr float kLabelZoom = 1.2f;
    // The screen's panels around the city whose room no label takes: the
    // navigation panel, the jump map and the top bar, and while it is shown
    // the notice of a submitted tactic.
    static constexpr int32_t kSubmittedNoticePane = 28;
    static constexpr int32_t kPanesBeforeLabels[] = {2, 3, 5, kSubmittedNoticePane};
    static const NiColorA kBuildingLabelColour;

    CityView();
    ~CityView() override;

    bool CreateLayout() override;
    void HideAndDelete() override;
    void Update() override;
    void OnTurnEnded() override;
    // The camera input: the pane's input hook, before its events are
    // handed out.
    void BeginMessages() override { UpdateCameraInput(); }
    // The city's drawing.
    void RenderScene() override { DrawCity(); }
    void OnLayoutShown() override;
    bool OnCommand(const gbuiEvent& event) override;

    void UpdateCameraInput();
    void DrawCity();
    void SetMouseCapture(bool on);
    void UpdateOverlay();
    // The game's name of the building under the client point, or null.
    const char* GetNameAt(int32_t x, int32_t y) const;

    void BuildNeighborhoodLabels();
    void BuildBuildingLabels();
    // A label that would lie over one placed before it this frame (the
    // neighbourhoods' first, then the buildings', each in their order) is
    // hidden, so that a zoomed-out city shows fewer labels, each readable.
    void UpdateNeighborhoodLabels();
    void UpdateBuildingLabels();

    // The amount an event of codes 43 to 48 carries.
    static float EventAmount(const gbuiEvent& event);

    bool IsMouseCaptured() const { return m_mouseCaptured; }
    bool AreNeighborhoodLabelsHidden() const { return m_neighborhoodLabelsHidden; }
    bool AreBuildingLabelsHidden() const { return m_buildingLabelsHidden; }
    int32_t GetSupportIndex() const { return m_supportIndex; }
    int32_t GetDemographicKind() const { return m_demographicKind; }
    const char* GetHoveredName() const { return m_hoveredName; }
    const POINT& GetCapturePoint() const { return m_capturePoint; }
    const std::vector<NeighborhoodLabel*>& GetNeighborhoodLabels() const { return m_neighborhoodLabels; }
    const std::vector<BuildingLabel*>& GetBuildingLabels() const { return m_buildingLabels; }
    gbuiBasicControl* GetTitle() const { return m_pTitle; }
    gbuiScrollbar* GetZoomBar() const { return m_pZoomBar; }
    gbuiBasicControl* GetLabelsBox() const { return m_pLabelsBox; }
    const map_overlay::Legend& GetLegend() const { return m_legend; }
    NiTextureAccumulator* GetAccumulator() const { return m_spAccumulator; }

private:
    void BuildControls();
    void PushAmount(int32_t code, float amount);
    void RequestZoom();
    void OnLabelEvent(const gbuiEvent& event);
    void ShowTip(const gbuiEvent& event, const char* text);
    void HideTip();
    void ReleaseControlsTexture();
    void DeleteLabels();
    // Whether the label, at its projected point, is clear of the labels
    // placed before it this frame; when it is, it takes that room.
    bool TakeLabelRoom(const NeighborhoodLabel& label, const NiCamera* camera);

    // Screen shares a shown label covers.
    struct LabelRoom {
        float left, top, right, bottom;
    };

    NiPointer<NiTextureAccumulator> m_spAccumulator;
    bool m_rightDown = false;
    bool m_leftDown = false;
    bool m_mouseCaptured = false;
    bool m_clickPending = false;
    const char* m_hoveredName = nullptr;
    const char* m_pressedName = nullptr;
    POINT m_lastCursor{0, 0};
    POINT m_capturePoint{0, 0};
    double m_scrollStart = 0.0;
    NiPointer<NiTexture> m_spControls;
    bool m_controlsHeld = false;
    gbuiBasicControl* m_pSupport = nullptr;
    gbuiBasicControl* m_pDemographic = nullptr;
    gbuiBasicControl* m_pLabelsBox = nullptr;
    gbuiBasicControl* m_pTitle = nullptr;
    gbuiScrollbar* m_pZoomBar = nullptr;
    map_overlay::Legend m_legend;
    int32_t m_supportIndex = -1;
    int32_t m_demographicKind = -1;
    bool m_neighborhoodLabelsHidden = false;
    bool m_buildingLabelsHidden = false;
    std::vector<NeighborhoodLabel*> m_neighborhoodLabels;
    std::vector<BuildingLabel*> m_buildingLabels;
    std::vector<LabelRoom> m_labelRooms;
    size_t m_neighborhoodRooms = 0;  // of m_labelRooms, the neighbourhood labels'
};

// The size of the picture the game draws, in whose pixels the pointer is
// read whatever the window's size.
POINT GetPictureSize();
// The cursor in the main window's client area, in the picture's pixels.
POINT GetClientCursor();
