/*
 * Builds one character's portrait as a tree of toolkit controls and repaints it from the current
 * game state. Construction runs once, in a fixed order: textures, then glyph styles pointing at
 * them, then control styles pointing at those, then the controls, and last a first Refresh. From
 * then on Refresh does the work: it looks the character up by index, picks atlas cells by moving
 * glyph offsets, swaps the face and badge pictures, and shows or hides controls that already
 * exist. No control is created or deleted between construction and destruction, so owners may keep
 * pointers to them for the portrait's lifetime.
 */
#include "CharacterPortrait.h"

#include <algorithm>

#include "Character.h"
#include "GameData.h"
#include "ModelTypes.h"
#include "PoliticalOrg.h"
#include "gbuiButton.h"
#include "gbuiGlyph2D.h"
#include "gbuiPanel.h"
#include "gbuiStatic.h"

namespace {

constexpr uint32_t kPortraitStyleFlags = 0x4408;
// Width and height are screen fractions that come out square on a 4:3 screen: 0.0975 * 1024 and
// 0.13 * 768 are both 99.84.
constexpr float kPortraitWidth = 0.0975f;
constexpr float kPortraitHeight = 0.13f;
constexpr float kGlyphSweetY = 1.0f / 600.0f;

const NiColorA kPortraitWhite(1.0f, 1.0f, 1.0f, 1.0f);
const NiColorA kPortraitClear(0.0f, 0.0f, 0.0f, 0.0f);

// The rectangle is in texels of the picture and the offsets are in screen fractions. Every state
// gets the same white tint here, so a style that must react to the cursor has its colours changed
// after this call, as the highlight does.
void SetUpPortraitGlyph(GlyphStyle& style, gbuiStyleTexture& texture, int32_t left, int32_t top, int32_t width,
                        int32_t height, float offsetX, float offsetY)
{
    style.m_texture.m_spTexture = texture.m_spTexture;
    style.m_glyphTextureLeft = left;
    style.m_glyphTextureTop = top;
    style.m_glyphTextureWidth = width;
    style.m_glyphTextureHeight = height;
    style.m_glyphOffsetX = offsetX;
    style.m_glyphOffsetY = offsetY;
    for (int i = 0; i < kStyleStates; ++i) {
        style.m_glyphColorByState[i] = kPortraitWhite;
        style.m_glyphFlagsByState[i] = GBUI_DRAW_UNIT_COORDS;
    }
    style.m_sweetResolutionY = kGlyphSweetY;
}

// The style keeps plain pointers to the glyph styles. They point into the portrait's own arrays,
// whose elements never move, and the class forbids copying, so they hold for as long as the
// portrait lives.
void SetUpPortraitControlStyle(BasicControlStyle& style, GlyphStyle* background, GlyphStyle* foreground)
{
    style.m_flags = kPortraitStyleFlags;
    style.m_focusRectangleColor = kPortraitClear;
    style.m_backgroundGlyphStyle = background;
    style.m_foregroundGlyphStyle = foreground;
}

// Accepts null, so callers can pass any control member without checking it first.
void ShowPortraitControl(gbuiBasicControl* control, bool show)
{
    if (!control)
        return;
    if (show)
        control->Show(false);
    else
        control->Hide(false);
}

}  // namespace

// Index -1 stands for no character yet. The control ids are fixed at this moment, so such a
// portrait's selection button carries 22999 for good, even when an owner sets m_characterIndex
// afterwards.
CharacterPortrait::CharacterPortrait() : CharacterPortrait(-1) {}

// Refresh is virtual, but called from here it runs this class's version; a derived portrait has to
// refresh itself once its own constructor runs.
CharacterPortrait::CharacterPortrait(int32_t characterIndex) : m_characterIndex(characterIndex)
{
    CreateControls();
    Refresh(false);
}

CharacterPortrait::~CharacterPortrait()
{
    // Deleting a control takes it out of its parent; the children left
    // behind are deleted in turn.
    gbuiBasicControl* controls[] = {main,    badge,     arrestOverlay, houseArrestOverlay, deathOverlay,
                                    exileOverlay, digitUnits, digitTens, digitHundreds, layer1,
                                    layer2,  layer3,    layer4,        selection};
    // The controls go before anything else is given back, because they were built on
    // m_controlStyles and the textures behind them. main stands first in the array, so the whole
    // tree leaves the owner's control before its parts are deleted.
    for (gbuiBasicControl* control : controls)
        delete control;
    // The styles borrow the four textures: only the holders give them back.
    for (GlyphStyle& style : m_glyphStyles)
        style.m_texture.m_spTexture = nullptr;
    m_atlas.Release();
    m_defaultFace.Release();
    m_atlas2.Release();
    m_badgeImage.Release();
}

// Fills the style arrays once. It must finish before any control is built, since the controls
// receive pointers to these styles.
void CharacterPortrait::LoadTextures()
{
    if (m_texturesLoaded)
        return;
    m_atlas.Load(kAtlas, nullptr);
    m_defaultFace.Load(kDefaultFace, nullptr);
    m_atlas2.Load(kAtlas, nullptr);
    m_badgeImage.Load(kDefaultBadge, nullptr);

    // Several of these rectangles are starting values. Refresh moves the frame to the cell of the
    // support level, RefreshDigits moves the digits, and the face and badge pictures are replaced
    // by the character's and the alliance's own, so those need to fit the 64 by 64 and 16 by 16
    // rectangles given here.
    SetUpPortraitGlyph(m_glyphStyles[kBackdrop], m_atlas, 0, 136, 76, 76, 0.0f, 0.0f);
    SetUpPortraitGlyph(m_glyphStyles[kFrame], m_atlas, 0, 0, 64, 64, 0.005f, 0.0066667f);
    SetUpPortraitGlyph(m_glyphStyles[kFace], m_defaultFace, 0, 0, 64, 64, 0.005f, 0.0066667f);
    SetUpPortraitGlyph(m_glyphStyles[kHighlight], m_atlas, 145, 200, 70, 56, 0.0025f, 0.0033333f);
    SetUpPortraitGlyph(m_glyphStyles[kArrest], m_atlas2, 77, 136, 64, 64, 0.0f, 0.0f);
    SetUpPortraitGlyph(m_glyphStyles[kHouseArrest], m_atlas2, 201, 68, 54, 64, 0.0f, 0.0f);
    SetUpPortraitGlyph(m_glyphStyles[kExile], m_atlas, 4, 142, 64, 62, 0.0f, 0.0f);
    SetUpPortraitGlyph(m_glyphStyles[kDigit], m_atlas2, 0, 0, 12, 16, 0.0f, 0.0f);
    SetUpPortraitGlyph(m_glyphStyles[kDeath], m_atlas2, 145, 136, 64, 64, 0.0f, 0.0f);
    SetUpPortraitGlyph(m_glyphStyles[kBadge], m_badgeImage, 0, 0, 16, 16, 0.0f, 0.0f);
    // The highlight shows only while hovered or pressed.
    GlyphStyle& highlight = m_glyphStyles[kHighlight];
    for (int i = 0; i < kStyleStates; ++i)
        highlight.m_glyphColorByState[i] = NiColorA(1.0f, 1.0f, 1.0f, 0.85f);
    // These overrides must follow the loop that sets every state to 0.85 alpha. States 0, 1, 7 and
    // 8 become invisible, state 2 gets full white, and the rest keep the 0.85.
    for (int i : {0, 1, 7, 8})
        highlight.m_glyphColorByState[i] = kPortraitClear;
    highlight.m_glyphColorByState[2] = kPortraitWhite;

    SetUpPortraitControlStyle(m_controlStyles[kMainStyle], &m_glyphStyles[kBackdrop], &m_glyphStyles[kFrame]);
    // The face is the background and the highlight the foreground of one button, so the hover
    // effect needs no control of its own.
    SetUpPortraitControlStyle(m_controlStyles[kSelectionStyle], &m_glyphStyles[kFace], &m_glyphStyles[kHighlight]);
    SetUpPortraitControlStyle(m_controlStyles[kArrestStyle], &m_glyphStyles[kArrest], nullptr);
    SetUpPortraitControlStyle(m_controlStyles[kHouseArrestStyle], &m_glyphStyles[kHouseArrest], nullptr);
    SetUpPortraitControlStyle(m_controlStyles[kDeathStyle], &m_glyphStyles[kDeath], nullptr);
    SetUpPortraitControlStyle(m_controlStyles[kExileStyle], nullptr, &m_glyphStyles[kExile]);
    SetUpPortraitControlStyle(m_controlStyles[kDigitStyle], nullptr, &m_glyphStyles[kDigit]);
    // The badge picture has to stay in the foreground slot: Refresh swaps in the alliance's image
    // through m_pForegroundGlyph.
    SetUpPortraitControlStyle(m_controlStyles[kBadgeStyle], nullptr, &m_glyphStyles[kBadge]);
    m_texturesLoaded = true;
}

// Creates every control at its place within the portrait and then links them into a tree under
// main. main itself gets no parent here; that is left to AttachTo.
void CharacterPortrait::CreateControls()
{
    LoadTextures();
    // The ids are those of the index given at construction.
    const int32_t index = m_characterIndex;
    main = new gbuiPanel(0, &m_controlStyles[kMainStyle], 0.0f, 0.0f, kPortraitWidth, kPortraitHeight, "", "");
    // The layers only order the drawing; they have no style, so they are
    // sized in pixels. They get no clip rectangle: a clipped static takes no
    // hits and would hide the face button from the cursor.
    const float layerW = kPortraitWidth * 1024.0f;
    // Both sizes come to 99.84 pixels, the portrait's own size on a 1024 by 768 reference screen.
    const float layerH = kPortraitHeight * 768.0f;
    gbuiStatic** layers[] = {&layer1, &layer2, &layer3, &layer4};
    for (gbuiStatic** layer : layers)
        *layer = new gbuiStatic(0, nullptr, 0.0f, 0.0f, layerW, layerH, "");
    // Adding the index to the base lets an event handler get the character back from the control
    // id alone: index 5 gives 23005, and the character selector subtracts the base again.
    selection = new gbuiButton(kSelectionIdBase + index, &m_controlStyles[kSelectionStyle], 0.0f, 0.0f,
                               kPortraitWidth, kPortraitHeight, "", "");
    arrestOverlay = new gbuiStatic(0, &m_controlStyles[kArrestStyle], 0.005f, 0.0066667f, 0.08f, 0.1066667f, "");
    // This picture is narrower than the arrest one but shares its centre line: 0.01125 plus half
    // of 0.0675 is 0.045, as is 0.005 plus half of 0.08.
    houseArrestOverlay =
        new gbuiStatic(0, &m_controlStyles[kHouseArrestStyle], 0.01125f, 0.0066667f, 0.0675f, 0.1066667f, "");
    deathOverlay = new gbuiStatic(0, &m_controlStyles[kDeathStyle], 0.005f, 0.0066667f, 0.08f, 0.1066667f, "");
    exileOverlay = new gbuiStatic(0, &m_controlStyles[kExileStyle], 0.005f, 0.01f, 0.08f, 0.1033333f, "");
    gbuiStatic** digits[] = {&digitUnits, &digitTens, &digitHundreds};
    // The digits start at the corner because their place depends on how many are shown;
    // RefreshDigits positions them.
    for (gbuiStatic** digit : digits)
        *digit = new gbuiStatic(0, &m_controlStyles[kDigitStyle], 0.0f, 0.0f, 0.035f, 0.0666667f, "");
    badge = new gbuiPanel(kBadgeIdBase + index, &m_controlStyles[kBadgeStyle], 0.06625f, 0.0133333f, 0.02f,
                          0.0266667f, "", "");

    if (NiPointer<gbuiGlyph2D> face = selection->GetGlyph())
        face->SetClampMode(0);
    // Each layer is the child of the one before. The face lies in the first, arrest and house
    // arrest in the second, death and the badge in the third, and the digits in the fourth, while
    // the exile picture hangs directly on main. Moving a control to another layer changes what it
    // covers.
    layer1->SetParent(main);
    exileOverlay->SetParent(main);
    layer2->SetParent(layer1);
    layer3->SetParent(layer2);
    layer4->SetParent(layer3);
    selection->SetParent(layer1);
    arrestOverlay->SetParent(layer2);
    houseArrestOverlay->SetParent(layer2);
    deathOverlay->SetParent(layer3);
    badge->SetParent(layer3);
    for (gbuiStatic** digit : digits)
        (*digit)->SetParent(layer4);
    // Code 4 is not among these; the character selector enables it on its own portraits to choose
    // a character in one go.
    for (int32_t code : {1, 18, 19, 20})
        selection->EnableEvent(code);
    for (int32_t code : {18, 19, 20, 3})
        badge->EnableEvent(code);
}

// Parenting main is enough, since all the other controls hang below it.
void CharacterPortrait::AttachTo(gbuiBasicControl* control)
{
    if (main)
        main->SetParent(control);
}

// The controls live on after this and still belong to the portrait, which can be attached again.
void CharacterPortrait::Detach()
{
    if (main)
        main->SetParent(nullptr);
}

void CharacterPortrait::HideTacticDays()
{
    m_showTacticDays = false;
    Refresh(false);
}

// Sorts the levels into bands of one frame colour each: 10, 7 to 9, 4 to 6, 1 to 3, 0, and -1 for
// none. Level 8, for example, gives the cell at (68, 0), and 12 is first clamped to 10.
void CharacterPortrait::GetFrameCell(int32_t level, float& x, float& y)
{
    level = std::clamp(level, -1, 10);
    if (level == 10) {
        x = 0.0f, y = 0.0f;
    } else if (level >= 7) {
        x = 68.0f, y = 0.0f;
    } else if (level >= 4) {
        x = 136.0f, y = 0.0f;
    } else if (level >= 1) {
        x = 0.0f, y = 68.0f;
    } else if (level == 0) {
        x = 68.0f, y = 68.0f;
    } else {
        x = kNoneCellX, y = kNoneCellY;
    }
}

void CharacterPortrait::GetDigitCell(int32_t value, float& x, float& y)
{
    // The remainder keeps the sign of the value, so -3 gives -3 and takes the placeholder cell
    // instead of indexing before the table.
    const int32_t digit = value % 10;
    if (digit < 0) {
        x = kPlaceholderDigitX, y = kPlaceholderDigitY;
        return;
    }
    // The digits are unevenly spaced in the atlas and zero comes after nine, so their columns are
    // looked up and not computed. A value of 47 has the last digit 7 and takes column 73.
    static constexpr float kDigitX[10] = {108.0f, 1.0f, 12.0f, 25.0f, 37.0f, 49.0f, 61.0f, 73.0f, 85.0f, 96.0f};
    x = kDigitX[digit];
    y = 240.0f;
}

// Sets all four on every call, so the overlay of an earlier status cannot linger when the status
// changes.
void CharacterPortrait::ShowOverlays(bool arrest, bool houseArrest, bool exile, bool death)
{
    ShowPortraitControl(arrestOverlay, arrest);
    ShowPortraitControl(houseArrestOverlay, houseArrest);
    ShowPortraitControl(exileOverlay, exile);
    ShowPortraitControl(deathOverlay, death);
}

void CharacterPortrait::ShowDigits(bool show)
{
    ShowPortraitControl(digitUnits, show);
    ShowPortraitControl(digitTens, show);
    ShowPortraitControl(digitHundreds, show);
}

// Chooses the digits' cells and places, and hides the ones a short number does not need. It never
// shows a digit: Refresh must have switched them on before, which is also how hidden tactic days
// stay hidden.
void CharacterPortrait::RefreshDigits(int32_t status, int32_t days)
{
    if (!digitUnits || !digitTens || !digitHundreds)
        return;
    float x = 0.0f, y = 0.0f;
    if (status == model::kStatusMissing || status == model::kStatusMissing2) {
        digitUnits->SetGlyphOffset(kPlaceholderDigitX, kPlaceholderDigitY);
        digitUnits->SetPosition(0.03625f, kDigitY, false);
        digitTens->Hide(false);
        return;
    }
    // No queued days means no digits at all, not a zero.
    if (days < 1) {
        ShowDigits(false);
        return;
    }
    GetDigitCell(days, x, y);
    digitUnits->SetGlyphOffset(x, y);
    if (days <= 9) {
        digitUnits->SetPosition(0.03625f, kDigitY, false);
        digitTens->Hide(false);
        digitHundreds->Hide(false);
        return;
    }
    // Dividing by ten brings the tens to the last place, which is the one GetDigitCell reads. For
    // 47 days the units cell is that of 7 and this one that of 4.
    GetDigitCell(days / 10, x, y);
    digitTens->SetGlyphOffset(x, y);
    if (days <= 99) {
        digitUnits->SetPosition(0.04375f, kDigitY, false);
        digitTens->SetPosition(0.03125f, kDigitY, false);
        digitHundreds->Hide(false);
        return;
    }
    // Three digits are spread around the spot a single digit takes: for 125 the 1 stands at
    // 0.0225, the 2 at 0.03625 and the 5 at 0.05.
    digitUnits->SetPosition(0.05f, kDigitY, false);
    digitTens->SetPosition(0.03625f, kDigitY, false);
    GetDigitCell(days / 100, x, y);
    digitHundreds->SetGlyphOffset(x, y);
    digitHundreds->SetPosition(0.0225f, kDigitY, false);
}

// Works in stages: the neutral look when there is no character, then frame and face, then what
// depends on the status, then the leader's badge. Owners call it after changing m_characterIndex
// or when the game state has moved on.
void CharacterPortrait::Refresh(bool frameAndFaceOnly)
{
    GameData* game = GameData::GetCurrent();
    Character* character = game ? game->GetCharacter(m_characterIndex) : nullptr;
    // Without a character the portrait returns to the default face and the empty frame and takes
    // no selection. This branch runs in full even when frameAndFaceOnly is set.
    if (!character) {
        ShowOverlays(false, false, false, false);
        ShowDigits(false);
        ShowPortraitControl(badge, false);
        if (selection) {
            selection->Disable(false);
            if (NiPointer<gbuiGlyph2D> face = selection->GetGlyph())
                face->SetPicture(m_defaultFace.m_spTexture);
        }
        if (main)
            main->SetGlyphOffset(kNoneCellX, kNoneCellY);
        return;
    }

    // The level is the support for the character's own alliance, looked up by name; a character
    // without one keeps the empty frame.
    float frameX = kNoneCellX, frameY = kNoneCellY;
    if (PoliticalOrg* org = character->Allegiance)
        GetFrameCell(character->GetHighestSupportLevel(org->Name), frameX, frameY);
    if (main)
        main->SetGlyphOffset(frameX, frameY);
    // A face the model could not load stays null; the toolkit draws a
    // glyph without a texture safely.
    if (selection) {
        if (NiPointer<gbuiGlyph2D> face = selection->GetGlyph())
            face->SetPicture(static_cast<NiTexture*>(character->FaceTexture));
    }
    if (frameAndFaceOnly)
        return;

    const int32_t status = character->Status;
    // This is the permission to show the count, not the count itself, which RefreshDigits receives
    // further down.
    const bool days = m_showTacticDays;
    auto enableSelection = [this](bool enable) {
        if (!selection)
            return;
        if (enable)
            selection->Enable(false);
        else
            selection->Disable(false);
    };
    // Each case sets the overlays, the selection and the digits' visibility together, so that
    // nothing of the former status remains. The digits' contents follow after the switch.
    switch (status) {
    case model::kStatusNotInPlay:
    case model::kStatusDead:
        ShowOverlays(false, false, false, status == model::kStatusDead);
        enableSelection(false);
        // Replaces the support frame set above, since these characters are shown without a level.
        if (main)
            main->SetGlyphOffset(kNoneCellX, kNoneCellY);
        ShowDigits(false);
        break;
    case model::kStatusFree:
        ShowOverlays(false, false, false, false);
        enableSelection(true);
        ShowDigits(days);
        break;
    case 2:
    case 3:
        ShowOverlays(false, false, false, false);
        enableSelection(false);
        ShowDigits(days);
        break;
    case model::kStatusOutForDay:
    case model::kStatusJail:
        ShowOverlays(true, false, false, false);
        enableSelection(true);
        ShowDigits(days);
        break;
    case model::kStatusHouseArrest:
        ShowOverlays(false, true, false, false);
        enableSelection(true);
        ShowDigits(days);
        break;
    case model::kStatusMissing:
    case model::kStatusMissing2:
        ShowOverlays(false, false, false, false);
        enableSelection(false);
        // Switched on whatever m_showTacticDays says, because the units digit holds the
        // placeholder here and not a count.
        ShowPortraitControl(digitUnits, true);
        ShowPortraitControl(digitTens, false);
        ShowPortraitControl(digitHundreds, false);
        break;
    case model::kStatusExile:
        ShowOverlays(false, false, true, false);
        enableSelection(true);
        ShowDigits(days);
        break;
    default:
        break;
    }
    // Not a status: overlays, digits and selection stay as they were.
    if (status >= model::kStatusNotInPlay && status <= model::kStatusDead)
        RefreshDigits(status, character->GetTotalTacticDays());

    // Leadership is decided by the alliance pointing back at this very character, whatever the
    // status. The badge then carries that alliance's small image in place of the default one.
    PoliticalOrg* org = character->Allegiance;
    if (org && org->Leader == character) {
        ShowPortraitControl(badge, true);
        if (badge && badge->m_pForegroundGlyph)
            badge->m_pForegroundGlyph->SetPicture(static_cast<NiTexture*>(org->ImageTextureSmall));
    } else {
        ShowPortraitControl(badge, false);
    }
}
