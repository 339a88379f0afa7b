// The organisation screen's view, its pane's build of the columns and what
// clicking and hovering a box do. The displays are in OrgScreenDisplays.cpp.
#include "OrgScreen.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "Character.h"
#include "FixedInfoPanel.h"
#include "GameApp.h"
#include "GameData.h"
#include "ModelTypes.h"
#include "Group.h"
#include "InGameRoot.h"
#include "OrgCharacterIcon.h"
#include "OrgFilterChooser.h"
#include "PaneHost.h"
#include "PoliticalOrg.h"
#include "SoundAssetList.h"
#include "TacticAssembly.h"
#include "TextFit.h"
#include "TooltipLayer.h"
#include "gbuiButton.h"
#include "gbuiDrawable.h"
#include "gbuiFiles.h"
#include "gbuiGlyph2D.h"
#include "gbuiLib.h"
#include "gbuiPanel.h"

namespace {

GameView* MakeOrgScreenView() { return new OrgScreenView(); }

const bool g_orgScreenViewRegistered = [] {
    InGameRoot::SetViewMaker(OrgScreenView::kViewIndex, MakeOrgScreenView);
    return true;
}();

constexpr uint32_t kGroupBoxStyleFlags = 0x4408;
constexpr float kPixelX = 1.0f / 800.0f;
constexpr float kPixelY = 1.0f / 600.0f;

// Text colours of the nine states: dark blue, bright blue while pressed or
// selected, then the faded look of a disabled control.
void SetOrgTextColours(StringStyle& style, float disabledAlpha)
{
    const NiColorA dark(31.0f / 255.0f, 50.0f / 255.0f, 135.0f / 255.0f, 1.0f);
    const NiColorA bright(0.0f, 0.0f, 1.0f, 1.0f);
    const NiColorA faded(1.0f, 1.0f, 1.0f, disabledAlpha);
    for (int i = 0; i < kStyleStates; ++i) {
        if (i == 2 || i == 3 || i == 5 || i == 6)
            style.m_textColorByState[i] = bright;
        else if (i == 7 || i == 8)
            style.m_textColorByState[i] = faded;
        else
            style.m_textColorByState[i] = dark;
    }
}

void SetOrgGlyph(GlyphStyle& style, NiTexture* texture, int32_t left, int32_t top, int32_t width, int32_t height,
                 float offsetX, float offsetY)
{
    style.m_texture.m_spTexture = texture;
    style.m_glyphTextureLeft = left;
    style.m_glyphTextureTop = top;
    style.m_glyphTextureWidth = width;
    style.m_glyphTextureHeight = height;
    style.m_glyphOffsetX = offsetX;
    style.m_glyphOffsetY = offsetY;
    for (int i = 0; i < kStyleStates; ++i) {
        style.m_glyphColorByState[i] = NiColorA(1.0f, 1.0f, 1.0f, 1.0f);
        style.m_glyphFlagsByState[i] = GBUI_DRAW_UNIT_COORDS;
    }
    style.m_sweetResolutionY = kPixelY;
}

bool IsShownUnderGroup(const Character& c)
{
    if (c.Status == model::kStatusMissing || c.Status == model::kStatusMissing2)
        return false;
    if (c.Status == model::kStatusDead)
        return !c.Allegiance || c.Allegiance->MostRecentlyKilled == &c;
    return true;
}

}  // namespace

void PlayOrgClickSound()
{
    GameApp* app = GameApp::Get();
    if (app && app->m_soundList)
        app->m_soundList->PlaySound(SoundAssetList::KEY_CLICK, 1, 0.0f);
}

OrgBand OrgLevelBand(int32_t level)
{
    level = std::clamp(level, -1, 10);
    if (level < 0)
        return OrgBand::kNone;
    if (level == 0)
        return OrgBand::kZero;
    if (level <= 3)
        return OrgBand::kLow;
    if (level <= 6)
        return OrgBand::kMiddle;
    if (level <= 9)
        return OrgBand::kHigh;
    return OrgBand::kFull;
}

// --- The view

const char* const OrgScreenView::kBackgroundFiles[kBackgroundCount] = {
    ".\\gui\\images\\UI_OrgScreen_AllianceBackground_Red.tga",
    ".\\gui\\images\\UI_OrgScreen_AllianceBackground_Yellow.tga",
    ".\\gui\\images\\UI_OrgScreen_AllianceBackground_Gray.tga",
    ".\\gui\\images\\UI_OrgScreen_AllianceBackground_Green.tga",
    ".\\gui\\images\\UI_OrgScreen_AllianceBackground_YellGr.tga",
    ".\\gui\\images\\UI_OrgScreen_AllianceBackground_Orange.tga",
};

OrgScreenView::OrgScreenView()
{
    (void)g_orgScreenViewRegistered;
    if (GameData* game = GameData::GetCurrent()) {
        PoliticalOrg* movement = game->GetMovementOrg();
        displayText = (movement ? movement->Acronym : std::string()) + " - Overall";
        const auto& orgs = game->PoliticalOrgs;
        const auto it = std::find(orgs.begin(), orgs.end(), movement);
        supportIndex = movement && it != orgs.end() ? static_cast<int32_t>(it - orgs.begin()) * 4 : 0;
    }
    gbuiLib* lib = gbuiLib::Get();
    // The font manager looks a font up by its file name in the toolkit's
    // root folder: the root moves to the font's folder for the load.
    if (FontManager* fonts = lib->GetFontManager()) {
        const std::string root = GetGbuiRootFolder();
        SetGbuiRootFolder((root + "\\gui\\images").c_str(), nullptr);
        m_pFont = fonts->GetFont(kFont);
        SetGbuiRootFolder(root.c_str(), nullptr);
    }
    for (int32_t i = 0; i < kBackgroundCount; ++i)
        m_backgrounds[i] = lib->GetTexture(kBackgroundFiles[i]);
    m_spElements = lib->GetTexture(kElements);
}

OrgScreenView::~OrgScreenView()
{
    // The panes go first: their styles hold the font and the pictures.
    DeleteAllPanes();
    for (auto& texture : m_backgrounds)
        texture = nullptr;
    m_spElements = nullptr;
    if (m_pFont && gbuiLib::Exists()) {
        if (FontManager* fonts = gbuiLib::Get()->GetFontManager())
            fonts->ReleaseFont(kFont);
    }
    m_pFont = nullptr;
}

bool OrgScreenView::CreatePanes()
{
    pane = new LayoutOrgScreen(this);
    if (!AddPane(pane))
        pane = nullptr;
    return GameView::CreatePanes();
}

OrgScreenView* OrgScreenView::Get()
{
    InGameRoot* root = InGameRoot::Get();
    return root ? dynamic_cast<OrgScreenView*>(root->GetViewAt(kViewIndex)) : nullptr;
}

NiTexture* OrgScreenView::GetBackground(int32_t which) const
{
    return which >= 0 && which < kBackgroundCount ? static_cast<NiTexture*>(m_backgrounds[which]) : nullptr;
}

// --- Group boxes

namespace {
// A group's name is written in the box right of the group's icon: a smaller
// size, up to two lines, cut after the last whole word that fits with an
// ellipsis when even they cannot hold it; when not even its first word fits,
// the group's short name, else its acronym, the same way (the box's tooltip
// gives the name whole). Measured as the toolkit draws it.
constexpr float kOrgNameScale = 0.8f;
constexpr float kOrgNameLeft = 34.0f;   // past the icon
constexpr float kOrgNameRight = 84.0f;  // inside the level frame
constexpr int kOrgNameLines = 2;

// A column's header: "  " and the alliance's name, else its short name,
// else its acronym, the first that fits the column whole (measured from
// where the label starts, as it is drawn). An empty one is passed over, so
// a header is never blank. When none fits, the first that keeps a word
// when cut at a word with "..."; when not even a first word fits, the
// shortest cut at a letter with "...". The pointer on the box tells the
// name whole.
void FitColumnHeader(gbuiBasicControl& box, const PoliticalOrg& org)
{
    std::vector<std::string> names;
    for (const std::string* name : {&org.Name, &org.ShortName, &org.Acronym}) {
        if (name->find_first_not_of(' ') != std::string::npos)
            names.push_back("  " + *name);
    }
    if (names.empty())
        return;
    for (const std::string& name : names) {
        box.SetText(name.c_str());
        if (TextFitsWidth(box))
            return;
    }
    for (const std::string& name : names) {
        CutAtWord(box, name, [&] { return TextFitsWidth(box); }, false);
        // No word kept leaves the ellipsis alone.
        if (std::string(box.GetText()) != "...")
            return;
    }
    const std::string& shortest = *std::min_element(
        names.begin(), names.end(), [](const std::string& a, const std::string& b) { return a.size() < b.size(); });
    for (size_t letters = shortest.size() - 1; letters > 2; --letters) {
        box.SetText((shortest.substr(0, letters) + "...").c_str());
        if (TextFitsWidth(box))
            return;
    }
    box.SetText("  ...");
}

void FitOrgBoxName(gbuiBasicControl& box, const Group* group)
{
    const std::string name = group ? group->Name : std::string();
    const float room = (kOrgNameRight - kOrgNameLeft) * kPixelX;
    box.SetTextScale(kOrgNameScale, kOrgNameScale);
    box.SetWordWrapWidth(room);
    float w = 0.0f, h = 0.0f;
    box.SetText("A");
    box.GetTextExtent(w, h);
    const float tallest = h * float(kOrgNameLines) + 0.5f * kPixelY;
    auto fits = [&] {
        box.GetTextExtent(w, h);
        return w <= room && h <= tallest;
    };
    // The name, else the short name, else the acronym: the first that
    // keeps a word.
    for (const std::string* text : {&name, group ? &group->ShortName : &name, group ? &group->Acronym : &name}) {
        if (text->empty())
            continue;
        CutAtWord(box, *text, fits, false);
        if (std::string(box.GetText()) != "...")
            break;
    }
    box.m_toolTipText = name.c_str();
}
}  // namespace

GroupBox::GroupBox(Group* g, int32_t id, OrgScreenView* view) : group(g), controlId(id)
{
    NiTexture* elements = view ? view->GetElements() : nullptr;
    SetOrgGlyph(m_background, elements, 1, 2, 86, 48, 0.0f, 0.0f);
    SetOrgGlyph(m_frame, elements, 0, 0, 82, 24, 2.0f * kPixelX, 1.0f * kPixelY);
    // The icon drawn 22 pixels square, so that it ends above the members'
    // figures under it.
    SetOrgGlyph(m_iconGlyph, g ? static_cast<NiTexture*>(g->ImageTextureSmall) : nullptr, 0, 0, 32, 32,
                2.0f * kPixelX, 3.0f * kPixelY);
    if (view)
        m_text.SetFontObject(view->GetFont());
    SetOrgTextColours(m_text, 0.4f);
    for (uint32_t& flags : m_text.m_textFlagsByState)
        flags = 75 | gbuiDrawable::kWrap;
    // Centred in the room right of the icon.
    m_text.m_textOffsetX = ((kOrgNameLeft + kOrgNameRight) / 2.0f - 43.0f) * kPixelX;
    // Boxes are for the mouse: kept out of the tab order, so making and
    // deleting hundreds of them does not rebuild it each time.
    m_buttonStyle.m_flags = kGroupBoxStyleFlags;
    m_buttonStyle.m_focusRectangleColor = NiColorA(0.0f, 0.0f, 0.0f, 0.0f);
    m_buttonStyle.m_stringStyle = &m_text;
    m_buttonStyle.m_backgroundGlyphStyle = &m_background;
    m_buttonStyle.m_foregroundGlyphStyle = &m_frame;
    m_iconStyle.m_flags = kGroupBoxStyleFlags;
    m_iconStyle.m_focusRectangleColor = NiColorA(0.0f, 0.0f, 0.0f, 0.0f);
    m_iconStyle.m_backgroundGlyphStyle = &m_iconGlyph;
    m_iconStyle.m_scaleX = m_iconStyle.m_scaleY = kIconSide / 32.0f;

    button = new gbuiButton(id, &m_buttonStyle, 0.0f, 0.0f, kWidth, kHeight, g ? g->Name.c_str() : "", "");
    FitOrgBoxName(*button, g);
    icon = new gbuiPanel(id, &m_iconStyle, 0.0f, 0.0f, (kIconSide + 2.0f) * kPixelX, (kIconSide + 3.0f) * kPixelY,
                         "", "");
    icon->SetParent(button);
    // The icon is part of the box's face: a panel makes no command of a
    // click, so the pointer passes it to the button under it.
    icon->m_flags |= GBUI_CTRL_NO_HIT;
    for (int32_t code : {1, 18, 19, 20}) {
        button->EnableEvent(code);
        icon->EnableEvent(code);
    }
    SetLevel(-1);
}

GroupBox::~GroupBox()
{
    delete icon;
    delete button;
    for (GlyphStyle* style : {&m_background, &m_frame, &m_iconGlyph})
        style->m_texture.m_spTexture = nullptr;
}

void GroupBox::LevelCell(int32_t level, float& x, float& y)
{
    static constexpr float kRows[] = {72.0f, 97.0f, 122.0f, 147.0f, 172.0f};
    x = 1.0f;
    const OrgBand band = OrgLevelBand(level);
    y = band == OrgBand::kNone ? 200.0f : kRows[static_cast<int32_t>(band)];
}

void GroupBox::SetLevel(int32_t level)
{
    if (!button)
        return;
    if (button->IsOutOfPlay())
        level = -1;
    float x = 0.0f, y = 0.0f;
    LevelCell(level, x, y);
    button->SetGlyphOffset(x, y);
}

void GroupBox::SetDisabled(bool disabled)
{
    for (gbuiBasicControl* control : {static_cast<gbuiBasicControl*>(button), static_cast<gbuiBasicControl*>(icon)}) {
        if (!control)
            continue;
        if (disabled)
            control->Disable(false);
        else
            control->Enable(false);
    }
}

bool GroupBox::Owns(const gbuiBasicControl* control) const
{
    return control && (control == button || control == icon);
}

void GroupBox::AttachTo(gbuiBasicControl* control)
{
    if (button)
        button->SetParent(control);
}

// --- The pane

LayoutOrgScreen::LayoutOrgScreen(OrgScreenView* view) : m_view(view) {}

LayoutOrgScreen::~LayoutOrgScreen()
{
    DeleteBoxes();
    m_allianceGlyph.m_texture.m_spTexture = nullptr;
    if (m_view && m_view->pane == this)
        m_view->pane = nullptr;
}

void LayoutOrgScreen::DeleteBoxes()
{
    m_groupBoxes.clear();
    m_characterBoxes.clear();
    for (gbuiButton* box : m_allianceBoxes)
        delete box;
    m_allianceBoxes.clear();
    m_allianceValues.clear();
}

void LayoutOrgScreen::BuildAllianceStyles()
{
    if (m_view)
        m_allianceText.SetFontObject(m_view->GetFont());
    SetOrgTextColours(m_allianceText, 0.0f);
    // The last column's box is disabled (its groups show no level) but its
    // label shows as the others do.
    for (int i : {7, 8})
        m_allianceText.m_textColorByState[i] = m_allianceText.m_textColorByState[0];
    for (uint32_t& flags : m_allianceText.m_textFlagsByState)
        flags = 8;
    SetOrgGlyph(m_allianceGlyph, m_view ? m_view->GetBackground(OrgScreenView::kGray) : nullptr, 0, 0, 256, 256,
                0.0f, 0.0f);
    m_allianceStyle.m_flags = kAllianceStyleFlags;
    m_allianceStyle.m_focusRectangleColor = NiColorA(0.0f, 0.0f, 0.0f, 0.0f);
    m_allianceStyle.m_stringStyle = &m_allianceText;
    m_allianceStyle.m_backgroundGlyphStyle = &m_allianceGlyph;
}

bool LayoutOrgScreen::CreateLayout()
{
    if (PaneHostScreen* host = CurrentPaneHost()) {
        host->ShowPane(false, 1);
        host->ShowPane(true, TacticAssembly::kPaneNumber);
        host->ShowPane(true, 3);
        host->ShowPane(true, 2);
        host->ShowPane(true, FixedInfoPanel::kPaneNumber);
        host->ShowEstimate(false);
    }
    if (!GameData::GetCurrent())
        return false;
    if (!LoadLayout(kLayout, nullptr, true))
        return false;
    if (gbuiBasicControl* panel = m_layout.GetControlById(kPanelId)) {
        panel->SetParent(nullptr);
        panel->Show(false);
    }
    BuildAllianceStyles();
    if (m_view) {
        displayText = m_view->displayText;
        categoryText = m_view->categoryText;
        supportIndex = m_view->supportIndex;
        displayKind = m_view->displayKind;
    }
    Rebuild();
    UpdateFilterButtons();
    return Show();
}

void LayoutOrgScreen::CopyStateToView()
{
    if (!m_view)
        return;
    m_view->displayText = displayText;
    m_view->categoryText = categoryText;
    m_view->supportIndex = supportIndex;
    m_view->displayKind = displayKind;
}

void LayoutOrgScreen::HideAndDelete()
{
    CopyStateToView();
    if (m_view && m_view->pane == this)
        m_view->pane = nullptr;
    GamePane::HideAndDelete();
}

void LayoutOrgScreen::UpdateFilterButtons()
{
    if (gbuiBasicControl* category = m_layout.GetControlById(kCategoryButtonId))
        category->SetText((categoryText + " : ").c_str());
    if (gbuiBasicControl* display = m_layout.GetControlById(kDisplayButtonId))
        display->SetText(displayText.c_str());
}

NiTexture* LayoutOrgScreen::GetAllianceBackground(int32_t column) const
{
    if (column < 0 || static_cast<size_t>(column) >= m_allianceBoxes.size())
        return nullptr;
    gbuiGlyph2D* glyph = m_allianceBoxes[column]->GetGlyph();
    return glyph ? static_cast<NiTexture*>(glyph->m_spTexture) : nullptr;
}

void LayoutOrgScreen::SetAllianceImage(int32_t column, int32_t which)
{
    if (column < 0 || static_cast<size_t>(column) >= m_allianceBoxes.size() || !m_view)
        return;
    gbuiGlyph2D* glyph = m_allianceBoxes[column]->GetGlyph();
    if (glyph)
        glyph->SetTexture(m_view->GetBackground(which));
}

void LayoutOrgScreen::SetAllianceBoxLevel(int32_t column, int32_t level)
{
    static constexpr int32_t kBandImages[] = {OrgScreenView::kRed, OrgScreenView::kOrange, OrgScreenView::kYellow,
                                              OrgScreenView::kYellGr, OrgScreenView::kGreen};
    if (column < 0 || static_cast<size_t>(column) >= m_allianceBoxes.size())
        return;
    SetAllianceImage(column, OrgScreenView::kGray);
    const OrgBand band = OrgLevelBand(level);
    if (band != OrgBand::kNone)
        SetAllianceImage(column, kBandImages[static_cast<int32_t>(band)]);
}

void LayoutOrgScreen::Rebuild()
{
    DeleteBoxes();
    gbuiBasicControl* container = m_layout.GetControlById(kContainerId);
    GameData* game = GameData::GetCurrent();
    if (!container || !game)
        return;

    struct Column {
        PoliticalOrg* org = nullptr;
        std::vector<Group*> groups;
        std::vector<int32_t> strays;
    };
    std::vector<Column> columns;
    for (PoliticalOrg* org : game->PoliticalOrgs) {
        Column column;
        column.org = org;
        if (org) {
            for (Group* g : org->MemberGroups)
                if (g)
                    column.groups.push_back(g);
        }
        columns.push_back(std::move(column));
    }
    Column unaligned;
    if (game->GenPublic)
        unaligned.groups.push_back(game->GenPublic);
    for (Group* g : game->Groups)
        if (g && !g->Allegiance && g != game->GenPublic)
            unaligned.groups.push_back(g);
    columns.push_back(std::move(unaligned));
    const size_t finalColumn = columns.size() - 1;

    const auto& chars = game->Characters;
    for (size_t c = 0; c < columns.size(); ++c) {
        PoliticalOrg* org = columns[c].org;
        for (size_t i = 0; i < chars.size(); ++i) {
            const Character* ch = chars[i];
            if (!ch || !ch->MemberOf)
                continue;
            const int32_t status = ch->Status;
            if (status == model::kStatusMissing || status == model::kStatusMissing2)
                continue;
            if (c != finalColumn) {
                if (!org || ch->Allegiance != org || ch->Allegiance == ch->MemberOf->Allegiance)
                    continue;
                if (status == model::kStatusDead && org->MostRecentlyKilled != ch)
                    continue;
            } else {
                if (ch->Allegiance || !ch->MemberOf->Allegiance || status == model::kStatusDead)
                    continue;
            }
            columns[c].strays.push_back(static_cast<int32_t>(i));
        }
    }

    int32_t x = 25;
    int32_t nextGroupId = kGroupIdBase;
    for (size_t c = 0; c < columns.size(); ++c) {
        const Column& column = columns[c];
        const int32_t groupCount = static_cast<int32_t>(column.groups.size());
        const int32_t strayCount = static_cast<int32_t>(column.strays.size());
        const int32_t slots = groupCount + (strayCount + 3) / 4;
        const int32_t s = std::max((slots - 1) / 6 + 1, 1);
        const int32_t r = std::max((slots + s - 1) / s, 1);
        const int32_t w = 97 * s;
        const int32_t h = 58 * r + 30;
        // The fractions as the toolkit gets them: the next column's place
        // depends on their rounding.
        const float fw = static_cast<float>(w) * kPixelX;
        const float fh = static_cast<float>(h) * kPixelY;

        // The last column holds the groups of no alliance, and says so.
        std::string label = "  " + std::string(kUnalignedLabel);
        if (c != finalColumn && column.org)
            label = "  " + column.org->Name;
        auto* box = new gbuiButton(kAllianceIdBase - static_cast<int32_t>(c), &m_allianceStyle,
                                   static_cast<float>(x) / 800.0f, 0.0f, fw, fh, label.c_str(), "");
        if (c != finalColumn && column.org)
            FitColumnHeader(*box, *column.org);
        if (gbuiGlyph2D* glyph = box->GetGlyph()) {
            glyph->m_scaleX = static_cast<float>(w) / 256.0f;
            glyph->m_scaleY = static_cast<float>(h) / 256.0f;
            glyph->m_dirty = 1;
            glyph->UpdateGeometry();
        }
        for (int32_t code : {1, 18, 19, 20})
            box->EnableEvent(code);
        box->SetEventSink(&m_layout.GetEventQueue());
        if (c == finalColumn)
            box->Disable(false);
        m_allianceBoxes.push_back(box);
        m_allianceValues.emplace_back();

        for (int32_t i = 0; i < groupCount; ++i) {
            Group* g = column.groups[i];
            const int32_t sub = i % s;
            const int32_t row = i / s;
            auto groupBox = std::make_unique<GroupBox>(g, nextGroupId++, m_view);
            // Placed before it joins the column: a move inside the tree
            // refreshes the bounds up to its top.
            groupBox->button->SetPosition(static_cast<float>(97 * sub + 5) / 800.0f,
                                          static_cast<float>(58 * row + 30) / 600.0f, true);
            groupBox->AttachTo(box);
            for (gbuiBasicControl* control :
                 {static_cast<gbuiBasicControl*>(groupBox->button), static_cast<gbuiBasicControl*>(groupBox->icon)})
                control->SetEventSink(&m_layout.GetEventQueue());
            groupBox->SetDisabled(false);
            groupBox->SetLevel(-1);
            m_groupBoxes.push_back(std::move(groupBox));

            int32_t k = 0;
            for (size_t ci = 0; ci < chars.size(); ++ci) {
                const Character* ch = chars[ci];
                if (!ch || ch->MemberOf != g || !IsShownUnderGroup(*ch))
                    continue;
                int32_t left = 97 * sub + 5;
                if (ch->LeaderOf != g)
                    left += kFigureStep * ++k;
                auto icon = std::make_unique<OrgCharacterIcon>(static_cast<int32_t>(ci));
                icon->panel->SetPosition(static_cast<float>(left) / 800.0f,
                                         static_cast<float>(58 * row + 56) / 600.0f, true);
                icon->AttachTo(box);
                icon->panel->SetEventSink(&m_layout.GetEventQueue());
                icon->button->SetEventSink(&m_layout.GetEventQueue());
                icon->button->Enable(false);
                if (ch->Allegiance != g->Allegiance)
                    icon->button->SetState(icon->button->m_state & ~GBUI_STATE_SELECTED, true);
                icon->SetLevel(-1);
                m_characterBoxes.push_back(std::move(icon));
            }
        }
        for (int32_t j = 0; j < strayCount; ++j) {
            const int32_t slot = groupCount + j / 4;
            const int32_t sub = slot % s;
            const int32_t row = slot / s;
            auto icon = std::make_unique<OrgCharacterIcon>(column.strays[j]);
            icon->panel->SetPosition(static_cast<float>(kFigureStep * (j % 4) + 97 * sub + 5) / 800.0f,
                                     static_cast<float>(58 * row + 56) / 600.0f, true);
            icon->AttachTo(box);
            icon->panel->SetEventSink(&m_layout.GetEventQueue());
            icon->button->SetEventSink(&m_layout.GetEventQueue());
            icon->button->Enable(false);
            icon->SetLevel(-1);
            m_characterBoxes.push_back(std::move(icon));
        }
        // A column joins the screen whole: each control added inside the
        // screen's tree would rebuild the tree's tab order.
        box->SetParent(container);
        // The width as the toolkit holds it decides where the next column
        // starts (w + 9 pixels on with these fractions).
        x = static_cast<int32_t>(static_cast<double>(fw) * 800.0 + x + 10.0);
    }

    ApplyCategoryFilter(categoryText);
    ApplyDisplay();
    CopyStateToView();
}

void LayoutOrgScreen::ApplyDisplay()
{
    switch (displayKind) {
    case 0:
        ShowCompetency(displayText);
        break;
    case 1:
        ShowPolicy(displayText);
        break;
    case 2:
        ShowSupport(supportIndex);
        break;
    case 3:
    case 5:
        ShowAttribute(displayText);
        break;
    case 4:
        ShowCulturalAttitude(displayText);
        break;
    default:
        break;
    }
}

std::string LayoutOrgScreen::TooltipFor(const gbuiBasicControl* control, void** subject, int32_t* kind,
                                        int32_t* characterIndex) const
{
    GameData* game = GameData::GetCurrent();
    *subject = nullptr;
    *kind = 0;
    if (!game || !control)
        return {};
    auto withValue = [&](std::string text, const std::string& value) {
        if (!value.empty())
            text += "\n" + displayText + " : " + value;
        return text;
    };
    // A box the category filter greys says so.
    auto greyed = [&](std::string text, const gbuiBasicControl* button) {
        if (button && (button->m_state & GBUI_STATE_DISABLED))
            text += "\n" + std::string(kOutsideCategory) + categoryText;
        return text;
    };
    for (const auto& box : m_groupBoxes) {
        if (!box->Owns(control) || !box->group)
            continue;
        *subject = box->group;
        *kind = 2;
        const PoliticalOrg* org = box->group->Allegiance;
        return greyed(withValue(box->group->Name + "\n" + (org ? org->Name : std::string("Unaligned")), box->valueText),
                      box->button);
    }
    for (const auto& box : m_characterBoxes) {
        if (control != box->panel && control != box->button)
            continue;
        Character* c = game->GetCharacter(box->m_characterIndex);
        if (!c)
            return {};
        *subject = c;
        *kind = 1;
        *characterIndex = box->m_characterIndex;
        std::string value;
        for (const auto& other : m_characterBoxes) {
            if (other->m_characterIndex == box->m_characterIndex && !other->valueText.empty()) {
                value = other->valueText;
                break;
            }
        }
        const std::string alliance = c->Allegiance ? c->Allegiance->Name : std::string("Unaligned");
        return greyed(withValue(c->Name + "\n" + alliance, value), box->panel);
    }
    for (size_t column = 0; column < m_allianceBoxes.size(); ++column) {
        if (control != m_allianceBoxes[column])
            continue;
        // The last column's header is greyed: it says why, and opens nothing.
        if (column + 1 == m_allianceBoxes.size())
            return kUnalignedReason;
        PoliticalOrg* org = game->GetPoliticalOrg(static_cast<int32_t>(column));
        if (column >= game->PoliticalOrgs.size() || !org)
            return {};
        *subject = org;
        *kind = 3;
        return withValue(org->Name, m_allianceValues[column]);
    }
    return {};
}

void LayoutOrgScreen::HighlightCharacter(int32_t index, bool on)
{
    for (const auto& box : m_characterBoxes) {
        if (box->m_characterIndex != index || !box->button)
            continue;
        const uint32_t state =
            on ? (box->button->m_state | GBUI_STATE_HOT) : (box->button->m_state & ~GBUI_STATE_HOT);
        if (state != box->button->m_state)
            box->button->SetState(state, true);
    }
}

bool LayoutOrgScreen::OnCommand(const gbuiEvent& event)
{
    GameData* game = GameData::GetCurrent();
    if (!game)
        return false;
    const int32_t code = event.m_code;
    if (code == 1 || code == 25)
        PlayOrgClickSound();

    if (event.m_controlId == kCategoryButtonId || event.m_controlId == kDisplayButtonId) {
        if (code != 1)
            return true;
        if (PaneHostScreen* host = CurrentPaneHost()) {
            if (auto* chooser = dynamic_cast<OrgFilterChooser*>(host->GetPaneByNumber(OrgFilterChooser::kPaneNumber)))
                chooser->listMode = event.m_controlId == kCategoryButtonId ? 0 : 1;
            host->ShowPane(true, OrgFilterChooser::kPaneNumber);
        }
        return true;
    }

    // Group ids meet character ids from the 500th character on, so the
    // sending control decides which box it is.
    void* subject = nullptr;
    int32_t kind = 0;
    int32_t characterIndex = -1;
    const std::string text = TooltipFor(event.m_pControl, &subject, &kind, &characterIndex);
    if (!subject && text.empty())
        return true;
    TooltipLayer* tips = GetPaneTooltipLayer();
    if (code == 1) {
        if (!subject)
            return true;
        // The pane the click opens is what the player looks at now: the
        // box's tooltip would stand over it.
        if (tips)
            tips->Hide();
        std::string name;
        if (kind == 1)
            name = static_cast<Character*>(subject)->Name;
        else if (kind == 2)
            name = static_cast<Group*>(subject)->Name;
        else
            name = static_cast<PoliticalOrg*>(subject)->Name;
        if (PaneHostScreen* host = CurrentPaneHost())
            host->ShowSubjectByName(name);
        // A pane opened over the box: the box's hover (a figure's ring on
        // each of its boxes) ends, though the pointer has not moved.
        const gbuiBasicControl* front = gbuiLib::Get()->GetFrontRoot();
        if (front && front->m_id == PopupPane::kBackdropId)
            gbuiLib::Get()->EndHover();
    } else if (code == 18) {
        if (tips) {
            tips->RestartTimer();
            tips->ShowTooltip(event.m_position[0], event.m_position[1], text.c_str());
        }
        if (kind == 1)
            HighlightCharacter(characterIndex, true);
    } else if (code == 19) {
        if (tips)
            tips->ShowTooltip(event.m_position[0], event.m_position[1], text.c_str());
    } else if (code == 20) {
        if (tips)
            tips->EndHover(event.m_pControl);
        if (kind == 1)
            HighlightCharacter(characterIndex, false);
    }
    return true;
}
