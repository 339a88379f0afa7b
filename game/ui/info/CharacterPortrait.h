// The character portrait: a code-built widget that shows one character of the
// game state as its face in a frame coloured by the character's support
// level, with overlays for arrest, house arrest, exile and death, the days of
// tactics still queued, and a badge when the character leads its alliance.
//
// Owners attach `main` to one of their controls, set m_characterIndex and
// call Refresh; they reach `main` and `selection` directly to place the
// portrait, set event sinks and enable or disable the selection. The
// portrait only reads the game state.
#pragma once

#include <array>
#include <cstdint>

#include "gbuiStyles.h"

class gbuiBasicControl;
class gbuiButton;
class gbuiPanel;
class gbuiStatic;

class CharacterPortrait {
public:
    // The selection button's id is kSelectionIdBase + the index given at
    // construction, the badge's kBadgeIdBase + that index (-1 without one).
    static constexpr int32_t kSelectionIdBase = 23000;
    static constexpr int32_t kBadgeIdBase = 33000;
    static constexpr const char* kAtlas = ".\\gui\\images\\UI_Element_Character_Portraits.tga";
    static constexpr const char* kDefaultFace = ".\\gui\\images\\UI_CHP_ACADEMIC_F_YNG_06.tga";
    static constexpr const char* kDefaultBadge = ".\\gui\\images\\UI_Icon_Alliance_Opposition_Fist_16.tga";
    // The atlas cell of "no level" and of a missing character's day count.
    static constexpr float kNoneCellX = 136.0f, kNoneCellY = 68.0f;
    static constexpr float kPlaceholderDigitX = 120.0f, kPlaceholderDigitY = 240.0f;
    // The digits' row, in reference-screen fractions.
    static constexpr float kDigitY = 0.0866667f;

    CharacterPortrait();
    explicit CharacterPortrait(int32_t characterIndex);
    // Deletes the controls (main first takes its tree off its owner's
    // control), then gives back the textures.
    virtual ~CharacterPortrait();
    CharacterPortrait(const CharacterPortrait&) = delete;
    CharacterPortrait& operator=(const CharacterPortrait&) = delete;

    // Reads the character at m_characterIndex again. With frameAndFaceOnly
    // only the frame cell and the face change.
    virtual void Refresh(bool frameAndFaceOnly);

    // Makes `main` a child of the control, or parentless.
    void AttachTo(gbuiBasicControl* control);
    void Detach();
    // The day digits stay hidden from now on (a missing character's
    // placeholder still shows); refreshes.
    void HideTacticDays();

    // The atlas cells (texel offsets) of a support level (clamped to
    // -1..10) and of a digit (the value's last decimal place).
    static void GetFrameCell(int32_t level, float& x, float& y);
    static void GetDigitCell(int32_t value, float& x, float& y);

    int32_t m_characterIndex = -1;

    // Owned controls; `main` holds the whole tree.
    gbuiPanel* main = nullptr;
    gbuiPanel* badge = nullptr;
    gbuiStatic* arrestOverlay = nullptr;
    gbuiStatic* houseArrestOverlay = nullptr;
    gbuiStatic* deathOverlay = nullptr;
    gbuiStatic* exileOverlay = nullptr;
    gbuiStatic* digitUnits = nullptr;
    gbuiStatic* digitTens = nullptr;
    gbuiStatic* digitHundreds = nullptr;
    gbuiStatic* layer1 = nullptr;
    gbuiStatic* layer2 = nullptr;
    gbuiStatic* layer3 = nullptr;
    gbuiStatic* layer4 = nullptr;
    gbuiButton* selection = nullptr;

    bool IsShowingTacticDays() const { return m_showTacticDays; }

private:
    void LoadTextures();
    void CreateControls();
    void ShowOverlays(bool arrest, bool houseArrest, bool exile, bool death);
    void ShowDigits(bool show);
    void RefreshDigits(int32_t status, int32_t days);

    enum Glyph { kBackdrop, kFrame, kFace, kHighlight, kArrest, kHouseArrest, kExile, kDigit, kDeath, kBadge, kGlyphCount };
    enum Control { kMainStyle, kSelectionStyle, kArrestStyle, kHouseArrestStyle, kDeathStyle, kExileStyle,
                   kDigitStyle, kBadgeStyle, kControlStyleCount };

    bool m_texturesLoaded = false;
    // One use each of the four pictures; the styles borrow them.
    gbuiStyleTexture m_atlas;
    gbuiStyleTexture m_defaultFace;
    gbuiStyleTexture m_atlas2;
    gbuiStyleTexture m_badgeImage;
    // Owned here, never by a layout.
    std::array<GlyphStyle, kGlyphCount> m_glyphStyles;
    std::array<BasicControlStyle, kControlStyleCount> m_controlStyles;
    bool m_showTacticDays = true;
};
