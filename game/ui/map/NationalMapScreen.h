// The national map screen (view 1): the country's map scene over the whole
// screen, with the campaign's state drawn over it (destroyed and disrupted
// features with the alliance responsible, blocked routes pulsing red) and a
// colour overlay of the regions by support or by one demographic value.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "MapOverlay.h"
#include "NiTexture.h"
#include "ScreenPart.h"
#include "TexturedThickLine.h"
#include "gbuiRectangle.h"

class CVectorMap;
class GameData;
class PoliticalOrg;
class gbuiBasicControl;

// The view: one pane, and the overlay chosen last, kept while the view is
// not shown.
class NationalMapScreen : public GameView {
public:
    ~NationalMapScreen() override;
    // Adds the pane; true when the view holds one.
    bool CreatePanes() override;

    int32_t m_supportIndex = -1;
    int32_t m_demographicKind = -1;
};

class NationalMapPane : public GamePane {
public:
    enum : int32_t { kTitleId = 0, kMapPanelId = 1, kSupportId = 2, kDemographicId = 3, kLegendId = 10 };
    // The legend's box stands under the overlay buttons (shares of the
    // screen).
    static constexpr float kLegendLeft = 0.0125f;
    static constexpr float kLegendTop = 0.185f;
    // Pulsing route colour (alpha pulses) and the icon layout.
    static constexpr float kIconOffset = 17.0f;
    // Pictures and fonts of the game's image folder, by the names the
    // texture manager keeps them under.
    static constexpr const char* kTitleFont = ".\\gui\\images\\HandWrittenFont14.nff";
    static constexpr const char* kDestroyedTexture = ".\\gui\\images\\National_Map_Icon_Overlay_Destroyed.tga";
    static constexpr const char* kDisabledTexture = ".\\gui\\images\\National_Map_Icon_Overlay_Disabled.tga";
    static constexpr const char* kBorderlineTexture = ".\\gui\\images\\National_Map_Borderline_AA_16.tga";
    static constexpr const char* kSplatTexture = ".\\gui\\images\\National_Map_Splat.tga";
    static constexpr const char* kControlsTexture = ".\\gui\\images\\UI_Icon_CityMapControls.tga";
    // The region label colour under the pointer.
    static const NiColorA kHighlightedLabel;

    // Takes the overlay from the view when the in-game root has it.
    NationalMapPane();
    ~NationalMapPane() override;

    bool CreateLayout() override;
    void HideAndDelete() override;
    void Update() override;
    void OnTurnEnded() override { Refresh(); }
    bool OnCommand(const gbuiEvent& event) override;

    // Rebuilds the icons, splats and blocked routes.
    void Refresh();
    // Region colours, buttons and title.
    void UpdateOverlay();

    // The map point (800 x 600) under a cursor position in screen pixels.
    static void CursorToMapPoint(float px, float py, int32_t& mx, int32_t& my);
    // (cos(10 t) + 1) x 0.5.
    static float PulseAlpha(double seconds);

    int32_t GetSupportIndex() const { return m_supportIndex; }
    int32_t GetDemographicKind() const { return m_demographicKind; }
    const std::vector<NiPointer<gbuiRectangle>>& GetIcons() const { return m_icons; }
    const std::vector<NiPointer<gbuiRectangle>>& GetAllianceIcons() const { return m_allianceIcons; }
    const std::vector<NiPointer<gbuiRectangle>>& GetSplats() const { return m_splats; }
    const std::vector<NiPointer<TexturedThickLineList>>& GetRoutes() const { return m_routes; }
    const std::vector<PoliticalOrg*>& GetIndirectDisruptors() const { return m_indirectDisruptors; }
    gbuiBasicControl* GetTitle() const { return m_pTitle; }
    const map_overlay::Legend& GetLegend() const { return m_legend; }
    CVectorMap* GetMap() const { return m_pMap; }

private:
    void BuildControls();
    void OnMapCursorMove(const gbuiEvent& event);
    // False when it switched to the city view.
    bool OnMapClick(const gbuiEvent& event);
    void ShowTooltip(const gbuiEvent& event, const std::string& text);
    void HideTooltip();
    void ClearDrawables();
    gbuiRectangle* AddIcon(std::vector<NiPointer<gbuiRectangle>>& list, NiTexture* texture, float x, float y,
                           float w, float h, float depth, int32_t texels);
    void ReleaseTextures();

    gbuiBasicControl* m_pMapPanel = nullptr;
    gbuiBasicControl* m_pSupport = nullptr;
    gbuiBasicControl* m_pDemographic = nullptr;
    gbuiBasicControl* m_pTitle = nullptr;
    map_overlay::Legend m_legend;
    CVectorMap* m_pMap = nullptr;
    int32_t m_supportIndex = -1;
    int32_t m_demographicKind = -1;
    NiPointer<NiTexture> m_spDestroyed;
    NiPointer<NiTexture> m_spDisabled;
    NiPointer<NiTexture> m_spBorderline;
    NiPointer<NiTexture> m_spSplat;
    NiPointer<NiTexture> m_spControls;
    bool m_texturesHeld = false;
    double m_refreshTime = 0.0;
    std::vector<NiPointer<gbuiRectangle>> m_icons;
    std::vector<NiPointer<gbuiRectangle>> m_allianceIcons;
    std::vector<NiPointer<gbuiRectangle>> m_splats;
    std::vector<NiPointer<TexturedThickLineList>> m_routes;
    std::vector<PoliticalOrg*> m_indirectDisruptors;
};

// The game's national map; null without a game or a map.
CVectorMap* GetGameMap();
// Whether a transport path cannot be travelled: a path with a missing end
// counts as open.
class CTransportPath;
bool IsRouteBlocked(const CTransportPath& path);
