// The organisation screen: view 2, which keeps the chosen category and
// display between visits, and its one pane, which builds a column of group
// and character boxes per political organisation and colours them by the
// chosen display.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "NiPointer.h"
#include "NiTexture.h"
#include "ScreenPart.h"
#include "gbuiStyles.h"

class Character;
class GameData;
class Group;
class OrgCharacterIcon;
class PoliticalOrg;
class ZQBaseFont;
class gbuiButton;
class gbuiPanel;

// The looks of a level (-1 none, 0..10) on this screen.
enum class OrgBand : int32_t { kNone = -1, kZero = 0, kLow = 1, kMiddle = 2, kHigh = 3, kFull = 4 };
// Levels below -1 count as -1, above 10 as 10.
OrgBand OrgLevelBand(int32_t level);
// The press sound of the screen and its pop-ups (none without the game's
// application).
void PlayOrgClickSound();

class OrgScreenView : public GameView {
public:
    static constexpr int32_t kViewIndex = 2;
    static constexpr const char* kFont = ".\\gui\\images\\handwrittenfont16.nff";
    static constexpr const char* kElements = ".\\gui\\images\\org screen elements.tga";
    // The alliance backgrounds in load order.
    enum Background : int32_t { kRed, kYellow, kGray, kGreen, kYellGr, kOrange, kBackgroundCount };
    static const char* const kBackgroundFiles[kBackgroundCount];

    OrgScreenView();
    ~OrgScreenView() override;
    bool CreatePanes() override;

    // The view of the running in-game root, when it has one.
    static OrgScreenView* Get();

    ZQBaseFont* GetFont() const { return m_pFont; }
    NiTexture* GetBackground(int32_t which) const;
    NiTexture* GetElements() const { return m_spElements; }

    std::string displayText;
    std::string categoryText = "All Categories";
    int32_t supportIndex = 0;
    int32_t displayKind = 2;
    class LayoutOrgScreen* pane = nullptr;

private:
    ZQBaseFont* m_pFont = nullptr;
    std::array<NiPointer<NiTexture>, kBackgroundCount> m_backgrounds;
    NiPointer<NiTexture> m_spElements;
};

// One group on the screen: a button with the group's name and its icon.
class GroupBox {
public:
    static constexpr float kWidth = 86.0f / 800.0f;
    static constexpr float kHeight = 28.0f / 600.0f;
    // The icon's side in pixels at 800 x 600.
    static constexpr float kIconSide = 22.0f;

    GroupBox(Group* group, int32_t controlId, OrgScreenView* view);
    ~GroupBox();
    GroupBox(const GroupBox&) = delete;
    GroupBox& operator=(const GroupBox&) = delete;

    // The frame's cell of the level; a disabled box shows "none".
    void SetLevel(int32_t level);
    void SetDisabled(bool disabled);
    void AttachTo(gbuiBasicControl* control);
    // The frame's texel offset of a level (clamped to -1..10).
    static void LevelCell(int32_t level, float& x, float& y);
    bool Owns(const gbuiBasicControl* control) const;

    Group* group = nullptr;
    int32_t controlId = 0;
    std::string valueText;
    gbuiButton* button = nullptr;
    gbuiPanel* icon = nullptr;

private:
    GlyphStyle m_background;
    GlyphStyle m_frame;
    GlyphStyle m_iconGlyph;
    StringStyle m_text;
    BasicControlStyle m_buttonStyle;
    BasicControlStyle m_iconStyle;
};

class LayoutOrgScreen : public GamePane {
public:
    static constexpr const char* kLayout = "LayoutOrgScreen.uil";
    enum : int32_t {
        kPanelId = 496,
        kContainerId = 505,
        kCategoryButtonId = 558,
        kDisplayButtonId = 559,
        kAllianceIdBase = 33000,
        kGroupIdBase = 23500,
    };
    // The alliance box's control style flags.
    static constexpr uint32_t kAllianceStyleFlags = 17416;
    // The last column's label: the groups of no alliance.
    static constexpr const char* kUnalignedLabel = "Unaligned";
    // Before the category's name, under a box the category filter greys.
    static constexpr const char* kOutsideCategory = "Greyed: not in the category shown, ";
    // Under the last column's header, which has no alliance to open.
    static constexpr const char* kUnalignedReason =
        "The groups and characters of no alliance.\nGreyed: there is no alliance to open.";
    // Character figures stand this many pixels apart (as wide as a figure).
    static constexpr int32_t kFigureStep = 23;

    explicit LayoutOrgScreen(OrgScreenView* view);
    ~LayoutOrgScreen() override;

    bool CreateLayout() override;
    void HideAndDelete() override;
    bool OnCommand(const gbuiEvent& event) override;

    // Deletes and builds every box from the model, then applies the
    // category and the display again.
    void Rebuild();
    void UpdateFilterButtons();
    // Gray, then the band's picture; a column without a box is left alone.
    void SetAllianceBoxLevel(int32_t column, int32_t level);

    // --- Category filter and displays (OrgScreenDisplays.cpp)
    // The category code of a filter text (0 for an unknown text).
    static int32_t CategoryCode(const std::string& text);
    void ApplyCategoryFilter(const std::string& text);
    void ShowCompetency(const std::string& name);
    void ShowPolicy(const std::string& name);
    void ShowSupport(int32_t index);
    void ShowAttribute(const std::string& name);
    void ShowCulturalAttitude(const std::string& name);

    std::string displayText;
    std::string categoryText;
    int32_t supportIndex = 0;
    int32_t displayKind = 0;

    const std::vector<gbuiButton*>& GetAllianceBoxes() const { return m_allianceBoxes; }
    const std::vector<std::string>& GetAllianceValueTexts() const { return m_allianceValues; }
    const std::vector<std::unique_ptr<GroupBox>>& GetGroupBoxes() const { return m_groupBoxes; }
    const std::vector<std::unique_ptr<OrgCharacterIcon>>& GetCharacterBoxes() const { return m_characterBoxes; }
    // The background picture an alliance box shows now.
    NiTexture* GetAllianceBackground(int32_t column) const;

private:
    void DeleteBoxes();
    void CopyStateToView();
    void BuildAllianceStyles();
    void ApplyDisplay();
    void SetAllianceImage(int32_t column, int32_t which);
    void ClearAlliances();
    void ClearGroups();
    void ClearCharacters();
    // The tooltip's text of a box; empty for none.
    std::string TooltipFor(const gbuiBasicControl* control, void** subject, int32_t* kind, int32_t* characterIndex) const;
    void HighlightCharacter(int32_t index, bool on);

    OrgScreenView* m_view = nullptr;
    std::vector<gbuiButton*> m_allianceBoxes;
    std::vector<std::string> m_allianceValues;
    std::vector<std::unique_ptr<GroupBox>> m_groupBoxes;
    std::vector<std::unique_ptr<OrgCharacterIcon>> m_characterBoxes;
    StringStyle m_allianceText;
    GlyphStyle m_allianceGlyph;
    BasicControlStyle m_allianceStyle;
};
