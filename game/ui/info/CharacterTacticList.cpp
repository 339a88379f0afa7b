/*
 * Builds a drop-down list entirely in code and turns a pick from it into the game's current
 * alliance. CreateLayout first makes the styles, while the toolkit's root folder points at the
 * layouts folder, then the controls that use them, and last fills the list from the game's
 * political organisations. The list reports to the layout's event queue, and OnCommand takes the
 * selected index straight back into the same PoliticalOrgs vector, so the rows must stay in that
 * vector's order. After a pick the fixed information panel is refreshed as well.
 */
#include "CharacterTacticList.h"

#include <string>

#include "AssetFolderTable.h"
#include "FixedInfoPanel.h"
#include "GameApp.h"
#include "GameData.h"
#include "PaneHost.h"
#include "PoliticalOrg.h"
#include "SimpleEditBoxStyle.h"
#include "SoundAssetList.h"
#include "gbuiComboBox.h"
#include "gbuiDrawable.h"
#include "gbuiFiles.h"
#include "gbuiScreenMetrics.h"
#include "gbuiStatic.h"
#include "gbuiStyles.h"
#include "InGameRoot.h"

namespace {

GamePane* MakeCharacterTacticList(const PaneTableEntry&) { return new CharacterTacticList(); }

// The constant exists for the side effect of its initialiser, which hands the maker to the pane
// host during static initialisation.
const bool g_characterTacticListRegistered = [] {
    PaneHostScreen::SetPaneMaker(CharacterTacticList::kPaneNumber, MakeCharacterTacticList);
    return true;
}();

constexpr const char* kComboPicture = "comboOpen.tga";
constexpr const char* kThumbPicture = "slider_heads_slider.tga";
constexpr const char* kListFont = "PS9.NFF";


// A basic-control style of the flags around one part style, both added to
// the layout.
BasicControlStyle* WrapStyle(gbuiGUIPartition& layout, uint32_t flags)
{
    // Only the flags are set here. Callers attach the rectangle, glyph, border or string style to
    // the returned object after it has been added to the layout.
    auto* style = new BasicControlStyle();
    style->m_flags = flags;
    layout.AddBasicControlStyle(style);
    return style;
}

// Cuts one piece out of the shared combo picture. The pieces adjoin: the box starts at 2 and is 98
// wide, so the arrow beside it starts at 100. Changing one rectangle usually means changing its
// neighbour.
GlyphStyle* SelectorGlyph(gbuiGUIPartition& layout, int32_t left, int32_t top, int32_t width, int32_t height,
                          float alpha)
{
    auto* glyph = new GlyphStyle();
    glyph->m_texture.Load(kComboPicture, nullptr);
    glyph->m_glyphTextureLeft = left;
    glyph->m_glyphTextureTop = top;
    glyph->m_glyphTextureWidth = width;
    glyph->m_glyphTextureHeight = height;
    // Each state gets the same white tint and flags, so a caller needs to set only what differs in
    // particular states.
    for (int i = 0; i < kStyleStates; ++i) {
        glyph->m_glyphColorByState[i] = NiColorA(1.0f, 1.0f, 1.0f, alpha);
        glyph->m_glyphFlagsByState[i] = GBUI_DRAW_UNIT_COORDS;
    }
    layout.AddGlyphStyle(glyph);
    return glyph;
}

RectangleStyle* SelectorRectangle(gbuiGUIPartition& layout, int32_t left, int32_t top, int32_t width,
                                  int32_t height)
{
    auto* rect = new RectangleStyle();
    rect->m_texture.Load(kComboPicture, nullptr);
    rect->m_rectTextureOffsetX = left;
    rect->m_rectTextureOffsetY = top;
    rect->m_rectTextureWidth = width;
    rect->m_rectTextureHeight = height;
    for (int i = 0; i < kStyleStates; ++i)
        rect->m_rectFlagsByState[i] = GBUI_DRAW_UNIT_COORDS;
    layout.AddRectangleStyle(rect);
    return rect;
}

StringStyle* SelectorText(gbuiGUIPartition& layout, float screenHeight)
{
    auto* text = new StringStyle();
    text->SetFont(kListFont);
    // One unit of the font corresponds to one screen line, 1/768 for a height of 768. The test
    // guards the division; CreateLayout passes a height above 0.
    text->m_sweetResolutionY = screenHeight > 0.0f ? 1.0f / screenHeight : kDefaultSweetResolutionY;
    layout.AddStringStyle(text);
    return text;
}

}  // namespace

gbuiComboBox* CharacterTacticList::GetList() const
{
    // Null when the control is absent or is not a combo box, so callers have to test the result.
    return dynamic_cast<gbuiComboBox*>(m_layout.GetControlById(kListId));
}

bool CharacterTacticList::CreateLayout()
{
    (void)g_characterTacticListRegistered;
    GameData* game = GameData::GetCurrent();
    gbuiScreenMetrics* metrics = gbuiScreenMetrics::Get();
    // The height is a divisor further down, so missing metrics or a height of 0 fall back to 768.
    const float screenHeight = metrics && metrics->height > 0.0f ? metrics->height : 768.0f;
    gbuiGUIPartition& layout = m_layout;

    // The pictures and the font lie beside the layouts, where the toolkit
    // looks while the styles are made.
    const std::string savedRoot = GetGbuiRootFolder();
    // These two pushes and the new root folder are shared state, undone by Pop(2) and the restored
    // root once the last style is made. A return added in between would leave both changed for
    // whatever loads next.
    AssetFolderTable& folders = AssetFolderTable::Instance();
    folders.Push(kAssetGui);
    folders.Push(kAssetLayouts);
    SetGbuiRootFolder(folders.GetCurrentPath().c_str(), nullptr);

    // The styles, in the order the layout keeps them.
    BasicControlStyle* rootStyle = WrapStyle(layout, 0x4408);

    auto* thumbBorder = new BorderStyle();
    thumbBorder->m_texture.Load(kThumbPicture, nullptr);
    thumbBorder->m_borderTilingFlags = 2;
    thumbBorder->m_borderTextureLeft = 0;
    thumbBorder->m_borderTextureTop = 0;
    thumbBorder->m_borderTextureRight = 8;
    thumbBorder->m_borderTextureBottom = 7;
    thumbBorder->m_borderMarginLeft = 2;
    thumbBorder->m_borderMarginTop = 2;
    thumbBorder->m_borderMarginRight = 7;
    thumbBorder->m_borderMarginBottom = 6;
    for (int i = 0; i < kStyleStates; ++i)
        thumbBorder->m_borderFlagsByState[i] = GBUI_DRAW_UNIT_COORDS;
    layout.AddBorderStyle(thumbBorder);
    BasicControlStyle* thumbStyle = WrapStyle(layout, 0x408);
    thumbStyle->m_borderStyle = thumbBorder;

    // Box and arrow use a fixed 1/600 as their sweet resolution, whereas the texts follow the real
    // screen height.
    RectangleStyle* boxRect = SelectorRectangle(layout, 2, 78, 98, 15);
    for (int i = 0; i < kStyleStates; ++i)
        boxRect->m_rectColorByState[i] = NiColorA(1.0f, 1.0f, 1.0f, 0.85f);
    boxRect->m_sweetResolutionY = 1.0f / 600.0f;
    BasicControlStyle* boxStyle = WrapStyle(layout, 0x408);
    boxStyle->m_rectangleStyle = boxRect;

    GlyphStyle* arrow = SelectorGlyph(layout, 100, 78, 18, 15, 0.85f);
    // In these states the arrow is taken 16 further down the picture, from 94 instead of 78. The
    // pieces are 15 high, so one line lies between them. The remaining states keep the first
    // piece.
    for (int i : {2, 3, 4, 6})
        arrow->m_glyphTextureFrameOffsetsByState[i] = gbuiFrameOffset{0.0f, 16.0f};
    arrow->m_sweetResolutionY = 1.0f / 600.0f;
    BasicControlStyle* arrowStyle = WrapStyle(layout, 0x408);
    arrowStyle->m_backgroundGlyphStyle = arrow;

    StringStyle* text = SelectorText(layout, screenHeight);
    for (int i : {2, 3, 4})
        text->m_textColorByState[i] = NiColorA(1.0f, 1.0f, 0.25f, 1.0f);
    BasicControlStyle* textStyle = WrapStyle(layout, 0x408);
    textStyle->m_stringStyle = text;

    // The edit box has no text style of its own; it draws through textStyle, so a colour changed
    // there changes the closed list's text.
    auto* edit = new SimpleEditBoxStyle();
    edit->m_caretColor = NiColorA(1.0f, 1.0f, 1.0f, 1.0f);
    edit->m_editFlags = 1;
    edit->m_pixelMargin = 0.0f;
    edit->m_basicControlStyle = textStyle;
    layout.AddSimpleEditBoxStyle(edit);

    // The open list's art fits together by numbers: the background runs from 1 to 106, where the
    // scroll parts begin. Vertically the up button covers 0 to 11, the track 11 to 65 and the down
    // button 66 to 77, which is the background's height.
    RectangleStyle* listRect = SelectorRectangle(layout, 1, 0, 105, 77);
    BasicControlStyle* listStyle = WrapStyle(layout, 8);
    listStyle->m_rectangleStyle = listRect;

    GlyphStyle* track = SelectorGlyph(layout, 106, 11, 12, 54, 1.0f);
    BasicControlStyle* trackStyle = WrapStyle(layout, 8);
    trackStyle->m_backgroundGlyphStyle = track;

    GlyphStyle* up = SelectorGlyph(layout, 106, 0, 11, 11, 1.0f);
    GlyphStyle* down = SelectorGlyph(layout, 106, 66, 11, 11, 1.0f);
    // The second picture of each button lies directly to the right of the first, at 106 + 11 =
    // 117.
    for (int i : {2, 3}) {
        up->m_glyphTextureFrameOffsetsByState[i] = gbuiFrameOffset{11.0f, 0.0f};
        down->m_glyphTextureFrameOffsetsByState[i] = gbuiFrameOffset{11.0f, 0.0f};
    }
    BasicControlStyle* upStyle = WrapStyle(layout, 0x408);
    upStyle->m_backgroundGlyphStyle = up;
    BasicControlStyle* downStyle = WrapStyle(layout, 0x408);
    downStyle->m_backgroundGlyphStyle = down;

    StringStyle* rowText = SelectorText(layout, screenHeight);
    rowText->m_textOffsetX = 0.00375f;
    // Grey goes to every state first and the lines below overwrite 2 to 6, so the loop has to stay
    // ahead of them.
    for (int i = 0; i < kStyleStates; ++i)
        rowText->m_textColorByState[i] = NiColorA(0.85f, 0.85f, 0.85f, 1.0f);
    rowText->m_textColorByState[2] = NiColorA(1.0f, 1.0f, 0.25f, 1.0f);
    rowText->m_textColorByState[3] = NiColorA(1.0f, 1.0f, 1.0f, 1.0f);
    rowText->m_textColorByState[4] = NiColorA(0.9f, 0.9f, 0.225f, 1.0f);
    rowText->m_textColorByState[5] = NiColorA(1.0f, 1.0f, 0.25f, 1.0f);
    rowText->m_textColorByState[6] = NiColorA(1.0f, 1.0f, 0.25f, 1.0f);
    BasicControlStyle* rowStyle = WrapStyle(layout, 0x408);
    rowStyle->m_stringStyle = rowText;

    // The count matches the two pushes above. It comes after the last texture and font have been
    // requested.
    folders.Pop(2);
    SetGbuiRootFolder(savedRoot.c_str(), nullptr);

    // The controls: the list hangs from the root and opens upwards.
    auto* root = new gbuiStatic(0, rootStyle, 0.0f, 0.815f, 0.0f, 0.0f, "");
    auto* holder = new gbuiStatic(0, nullptr, 0.0f, 0.0f, 0.0f, 0.0f, "");
    holder->SetParent(root);
    layout.AddControl(root);
    layout.AddControl(holder);
    m_rootStatic = root;

    // A row is 15 screen lines high with 1 line between rows. At a height of 768 that gives about
    // 0.0195 and 0.0013; at twice the height the fractions halve.
    const float rowHeight = 15.0f / screenHeight;
    const float rowSpacing = 1.0f / screenHeight;
    // The constructor needs a starting text: the first organisation's name, or an empty one
    // without a game, an organisation or a valid first entry. With a game, the movement's name
    // replaces it below.
    const char* first = "";
    if (game && !game->PoliticalOrgs.empty() && game->PoliticalOrgs.front())
        first = game->PoliticalOrgs.front()->Name.c_str();
    auto* combo = new gbuiComboBox(
        kListId, boxStyle, edit, arrowStyle, listStyle, rowStyle, upStyle, downStyle, trackStyle, thumbStyle,
        ScreenRect(0.00625f, 0.2475f, 0.0f, 0.025f), ScreenRect(0.25f, 0.275f, 0.0f, 0.025f),
        ScreenRect(0.0025f, 0.26f, -0.13f, -0.0016667f), ScreenRect(0.26f, 0.275f, -0.13f, -0.1116667f),
        ScreenRect(0.26f, 0.275f, -0.02f, -0.0016667f), ScreenRect(0.26f, 0.275f, -0.11f, -0.0216667f), rowHeight,
        0.25f, rowSpacing, 0.0f, -0.025f, 0.25f, 0.025f, first, nullptr);

    combo->CloseList();
    if (game) {
        // A null organisation still gets an empty row. Skipping it would shift the later rows, and
        // OnCommand would then pick the wrong alliance for them.
        for (PoliticalOrg* org : game->PoliticalOrgs)
            combo->AddString(org ? org->Name.c_str() : "");
        combo->SetText(game->MovementName.c_str());
    }
    // Events are enabled and the sink attached only after the list has been filled and its text
    // set.
    combo->EnableEvent(25);
    combo->EnableEvent(1);
    combo->SetParent(holder);
    combo->SetEventSink(&layout.GetEventQueue());
    layout.AddControl(combo);

    layout.SetRootControl(root);
    return Show();
}

bool CharacterTacticList::OnCommand(const gbuiEvent& event)
{
    // The click sounds for these two codes from any control of the pane, before the event is
    // narrowed down to the list.
    if (event.m_code == 1 || event.m_code == 25) {
        GameApp* app = GameApp::Get();
        if (app && app->m_soundList)
            app->m_soundList->PlaySound(SoundAssetList::KEY_CLICK, 1, 0.0f);
    }
    // Only code 25 from the list counts as a choice; a plain code 1 ends here with its sound.
    if (event.m_code != 25 || event.m_controlId != kListId)
        return true;
    GameData* game = GameData::GetCurrent();
    gbuiComboBox* combo = GetList();
    if (game && combo) {
        // The index is tested against the vector as it is now, not as it was when the list was
        // filled, so -1 or a row past the end changes nothing.
        const int32_t index = combo->GetSelectedIndex();
        if (index >= 0 && index < static_cast<int32_t>(game->PoliticalOrgs.size()))
            game->SetCurrentAlliance(game->PoliticalOrgs[static_cast<size_t>(index)]);
    }
    // This follows SetCurrentAlliance so that the panel is redrawn with the new alliance already
    // in place.
    if (PaneHostScreen* host = CurrentPaneHost()) {
        if (auto* panel = dynamic_cast<FixedInfoPanel*>(host->GetPaneByNumber(FixedInfoPanel::kPaneNumber)))
            panel->Refresh();
    }
    return true;
}
