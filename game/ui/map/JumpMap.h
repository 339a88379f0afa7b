// The jump map (pane 3): a small copy of the national map at the lower left
// of the in-game screen with the borders, the routes coloured by kind and
// state and a mark on every map feature. A click near a city enters it, a
// click anywhere else opens the national map screen.
#pragma once

#include <cstdint>
#include <vector>

#include "NiTexture.h"
#include "ScreenPart.h"
#include "TexturedThickLine.h"
#include "gbuiRectangle.h"

class CVectorMap;
class gbuiBasicControl;

class JumpMap : public GamePane {
public:
    static constexpr int32_t kPaneNumber = 3;
    static constexpr const char* kLayout = "JumpMap.uil";
    enum : int32_t { kFrameId = 395, kPictureId = 397, kEdgeId = 399 };
    // A click or a hover takes a feature strictly closer than this on both
    // axes (map units).
    static constexpr float kPickRange = 30.0f;
    // Route and mark colours.
    static const NiColorA kBlocked;
    static const NiColorA kSeaLane;
    static const NiColorA kRoute;
    static const NiColorA kCurrentCity;
    static const NiColorA kCity;
    static const NiColorA kFeature;

    ~JumpMap() override;

    bool CreateLayout() override;
    void HideAndDelete() override;
    void OnTurnEnded() override { UpdateColors(); }
    // False when it switched views.
    bool OnCommand(const gbuiEvent& event) override;
    // Colours every route and mark after the game's state.
    void UpdateColors();

    // The map point under a cursor position in screen pixels.
    void CursorToMapPoint(float px, float py, int32_t& mx, int32_t& my) const;

    const std::vector<NiPointer<TexturedThickLineList>>& GetOutlines() const { return m_outlines; }
    const std::vector<NiPointer<TexturedThickLineList>>& GetRoutes() const { return m_routes; }
    const std::vector<NiPointer<gbuiRectangle>>& GetMarks() const { return m_marks; }

private:
    void BuildMap(CVectorMap& map, gbuiBasicControl& picture);
    void DeleteDrawables();
    void ReleaseLineTexture();

    NiPointer<NiTexture> m_spLineTexture;
    bool m_lineTextureHeld = false;
    std::vector<NiPointer<TexturedThickLineList>> m_outlines;
    std::vector<NiPointer<TexturedThickLineList>> m_routes;
    std::vector<NiPointer<gbuiRectangle>> m_marks;
};
