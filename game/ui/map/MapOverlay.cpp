/*
 * Turns a neighbourhood's support or demographic value into a level, a colour and a caption, and
 * builds the legend that explains the colours. Two indexes held by the caller choose the overlay,
 * and NextSupport and NextDemographic keep at most one of them on by switching the other off.
 * OverlayLevel reads the level for those indexes and LevelColor maps it onto one of five colours.
 * BuildLegend must run before ShowLegend, which lays out the rows each time it gets a title.
 * Nothing here keeps state between calls.
 */
#include "MapOverlay.h"

#include <algorithm>

#include "GameData.h"
#include "Neighborhood.h"
#include "PoliticalOrg.h"
#include "gbuiBasicControl.h"
#include "gbuiDrawable.h"
#include "gbuiGUIPartition.h"
#include "gbuiPanel.h"
#include "gbuiStatic.h"
#include "gbuiStyles.h"

namespace map_overlay {

namespace {

struct LevelRgb {
    uint8_t c[3];
};

// Levels 0, 1-3, 4-6, 7-9 and 10.
constexpr LevelRgb kLevelColors[5] = {
    {{217, 102, 96}}, {{235, 158, 46}}, {{228, 221, 74}}, {{173, 234, 71}}, {{67, 173, 54}},
};

const LevelRgb& LevelRow(int32_t level)
{
    if (level <= 0)
        return kLevelColors[0];
    if (level >= 10)
        return kLevelColors[4];
    // The ends are handled above, so level is 1 to 9 here and three levels share a row: 7 gives 1
    // + 6 / 3 = 3, the same row as 8 and 9, while 6 gives 1 + 5 / 3 = 2.
    return kLevelColors[1 + (level - 1) / 3];
}

const char* const kDemographicTitles[kDemographicKinds] = {
    "Enthusiasm", "Fear", "Unemployment", "Economic Well-Being", "Health", "Literacy",
};

const char* const kLegendLabels[kLegendRows] = {
    "Very high (10)", "High (7-9)", "Moderate (4-6)", "Low (1-3)", "Very low (0)", "No record",
};
// Runs parallel to kLegendLabels. Each level is the lowest of its band, which is enough to fetch
// the band's colour; -1 marks the row whose swatch is grey instead.
constexpr int32_t kLegendLevels[kLegendRows] = {10, 7, 4, 1, 0, -1};

// The legend's box in shares of the screen: the top bar's paper and ink, a
// swatch and a label a row.
constexpr uint32_t kLegendControlFlags = 0x4408;
constexpr uint32_t kRelativeDrawing = 8;
constexpr float kLegendWidth = 0.24f;
constexpr float kLegendPadX = 0.0125f;
constexpr float kLegendPadY = 0.01f;
constexpr float kLegendRowHeight = 0.027f;
constexpr float kSwatchWidth = 0.025f;
constexpr float kSwatchHeight = 0.0175f;
constexpr float kLabelLeft = kLegendPadX + kSwatchWidth + 0.0125f;
constexpr float kLegendReference = 1.0f / 600.0f;
const NiColorA kLegendPaper(0.86f, 0.82f, 0.7f, 0.92f);
const NiColorA kLegendInk(0.12f, 0.1f, 0.08f, 1.0f);

// Makes a style that looks the same in each state; giving the gradient the same colour as the fill
// keeps it flat. The caller must add it to a layout.
RectangleStyle* PlainRectangle(int32_t id, const NiColorA& colour)
{
    auto* rect = new RectangleStyle;
    rect->m_id = id;
    for (int state = 0; state < kStyleStates; ++state) {
        rect->m_rectColorByState[state] = colour;
        rect->m_rectGradientColorByState[state] = colour;
        rect->m_rectFlagsByState[state] = kRelativeDrawing;
    }
    return rect;
}

BasicControlStyle* ControlStyle(int32_t id, StringStyle* text, RectangleStyle* rect)
{
    auto* style = new BasicControlStyle;
    style->m_id = id;
    style->m_flags = kLegendControlFlags;
    style->m_allowableStates = 0;
    style->m_stringStyle = text;
    style->m_rectangleStyle = rect;
    return style;
}

}  // namespace

uint8_t LevelColor(int32_t level, Channel channel)
{
    const int32_t c = channel < kRed || channel > kBlue ? kRed : channel;
    return LevelRow(level).c[c];
}

float LevelColorUnit(int32_t level, Channel channel) { return static_cast<float>(LevelColor(level, channel)) / 255.0f; }

const char* DemographicTitle(int32_t kind)
{
    return kind >= 0 && kind < kDemographicKinds ? kDemographicTitles[kind] : "";
}

int32_t DemographicValue(const Neighborhood& place, int32_t kind)
{
    // The case numbers must keep the order of kDemographicTitles, or a title would stand over
    // another kind's values.
    switch (kind) {
    case 0: return place.Enthusiasm;
    case 1: return place.Fear;
    case 2: return place.Unemployment;
    case 3: return place.EconomicWellBeing;
    case 4: return place.Health;
    case 5: return place.Literacy;
    default: return 0;
    }
}

int32_t OverlayLevel(const GameData& game, const Neighborhood& place, int32_t supportIndex, int32_t demographicKind)
{
    // Support takes precedence when both indexes are set. An index past the list or an empty slot
    // gives level 0, which is coloured as the lowest level and not as a missing record.
    if (supportIndex >= 0) {
        const size_t i = static_cast<size_t>(supportIndex);
        const PoliticalOrg* org = i < game.PoliticalOrgs.size() ? game.PoliticalOrgs[i] : nullptr;
        return org ? place.GetSupport(org->Name) : 0;
    }
    return DemographicValue(place, demographicKind);
}

void NextSupport(const GameData* game, int32_t& supportIndex, int32_t& demographicKind)
{
    const int32_t count = game ? static_cast<int32_t>(game->PoliticalOrgs.size()) : 0;
    // Off is -1, so the step from off lands on the first organisation: with three of them the
    // index runs -1, 0, 1, 2, -1. With no game the count is 0 and the result is off at once.
    ++supportIndex;
    if (supportIndex >= count || supportIndex < 0)
        supportIndex = kOff;
    demographicKind = kOff;
}

void NextDemographic(int32_t& supportIndex, int32_t& demographicKind)
{
    ++demographicKind;
    if (demographicKind >= kDemographicKinds || demographicKind < 0)
        demographicKind = kOff;
    supportIndex = kOff;
}

std::string OverlayTitle(const GameData* game, int32_t supportIndex, int32_t demographicKind)
{
    // A support index without an organisation behind it falls through to the demographic kind, and
    // to an empty title when that is off.
    if (supportIndex >= 0 && game) {
        const size_t i = static_cast<size_t>(supportIndex);
        if (i < game->PoliticalOrgs.size() && game->PoliticalOrgs[i])
            return "Support for " + game->PoliticalOrgs[i]->Name;
    }
    if (demographicKind >= 0)
        return DemographicTitle(demographicKind);
    return std::string();
}

const char* LegendLabel(int32_t row) { return row >= 0 && row < kLegendRows ? kLegendLabels[row] : ""; }

int32_t LegendLevel(int32_t row) { return row >= 0 && row < kLegendRows ? kLegendLevels[row] : -1; }

// Style ids count separately per kind of style, so the same number recurs among string, rectangle
// and control styles. The control styles take nine ids from firstStyleId on, and the controls take
// fourteen from firstId: the box, the title and two for each of six rows. Callers must keep both
// ranges free.
Legend BuildLegend(gbuiGUIPartition& layout, gbuiBasicControl* parent, const char* font, float left, float top,
                   int32_t firstId, int32_t firstStyleId, bool opaque)
{
    int32_t styleId = firstStyleId;
    auto* text = new StringStyle;
    text->m_id = styleId;
    text->SetFont(font);
    for (int state = 0; state < kStyleStates; ++state) {
        text->m_textColorByState[state] = kLegendInk;
        text->m_textFlagsByState[state] = kRelativeDrawing;
    }
    text->m_sweetResolutionY = kLegendReference;
    layout.AddStringStyle(text);
    // The title wraps to the box.
    auto* wrapped = new StringStyle;
    wrapped->m_id = styleId + 1;
    wrapped->SetFont(font);
    for (int state = 0; state < kStyleStates; ++state) {
        wrapped->m_textColorByState[state] = kLegendInk;
        wrapped->m_textFlagsByState[state] = kRelativeDrawing | gbuiDrawable::kWrap;
    }
    wrapped->m_sweetResolutionY = kLegendReference;
    wrapped->m_wordWrapWidth = kLegendWidth - 2.0f * kLegendPadX;
    layout.AddStringStyle(wrapped);

    NiColorA paperColour = kLegendPaper;
    if (opaque)
        paperColour.a = 1.0f;
    RectangleStyle* paper = PlainRectangle(styleId, paperColour);
    layout.AddRectangleStyle(paper);
    BasicControlStyle* boxStyle = ControlStyle(styleId, nullptr, paper);
    BasicControlStyle* titleStyle = ControlStyle(styleId + 1, wrapped, nullptr);
    BasicControlStyle* labelStyle = ControlStyle(styleId + 2, text, nullptr);
    for (BasicControlStyle* style : {boxStyle, titleStyle, labelStyle})
        layout.AddBasicControlStyle(style);

    Legend legend;
    int32_t id = firstId;
    legend.box = new gbuiPanel(id++, boxStyle, left, top, kLegendWidth, kLegendRowHeight, nullptr, nullptr);
    legend.title = new gbuiStatic(id++, titleStyle, kLegendPadX, kLegendPadY, kLegendWidth - 2.0f * kLegendPadX,
                                  kLegendRowHeight, "");
    layout.AddControl(legend.box);
    legend.box->SetParent(parent);
    layout.AddControl(legend.title);
    legend.title->SetParent(legend.box);
    for (int32_t row = 0; row < kLegendRows; ++row) {
        const int32_t level = LegendLevel(row);
        const NiColorA colour = level < 0 ? NiColorA(kUnknownGrey / 255.0f, kUnknownGrey / 255.0f,
                                                     kUnknownGrey / 255.0f, 1.0f)
                                          : NiColorA(LevelColorUnit(level, kRed), LevelColorUnit(level, kGreen),
                                                     LevelColorUnit(level, kBlue), 1.0f);
        // The colour sits in the style, so each swatch needs its own, whereas the labels share
        // one. The rows are made at y 0; ShowLegend gives them their places.
        RectangleStyle* swatchRect = PlainRectangle(styleId + 1 + row, colour);
        layout.AddRectangleStyle(swatchRect);
        BasicControlStyle* swatchStyle = ControlStyle(styleId + 3 + row, nullptr, swatchRect);
        layout.AddBasicControlStyle(swatchStyle);
        legend.swatches[row] = new gbuiStatic(id++, swatchStyle, kLegendPadX, 0.0f, kSwatchWidth, kSwatchHeight, "");
        legend.labels[row] = new gbuiStatic(id++, labelStyle, kLabelLeft, 0.0f, kLegendWidth - kLabelLeft - kLegendPadX,
                                            kLegendRowHeight, LegendLabel(row));
        for (gbuiBasicControl* control : {legend.swatches[row], legend.labels[row]}) {
            layout.AddControl(control);
            control->SetParent(legend.box);
        }
    }
    legend.box->Hide(false);
    return legend;
}

void ShowLegend(const Legend& legend, const std::string& title, bool unknownShown)
{
    if (!legend.box || !legend.title)
        return;
    if (title.empty()) {
        legend.box->Hide(false);
        return;
    }
    // The text goes in as text, never as a format: names come from data.
    legend.title->SetText(title.c_str());
    float w = 0.0f, h = 0.0f;
    // Measured after the new text is set, since a wrapped title may need several lines. A short
    // title still gets a full row's height.
    legend.title->GetTextExtent(w, h);
    const float titleHeight = std::max(h, kLegendRowHeight);
    legend.title->SetHeight(titleHeight);
    // The rows under the title's lines, the box fitted to them.
    const float rowsTop = kLegendPadY + titleHeight + 0.005f;
    int32_t shown = 0;
    for (int32_t row = 0; row < kLegendRows; ++row) {
        gbuiBasicControl* swatch = legend.swatches[row];
        gbuiBasicControl* label = legend.labels[row];
        if (!swatch || !label)
            continue;
        if (LegendLevel(row) < 0 && !unknownShown) {
            swatch->Hide(false);
            label->Hide(false);
            continue;
        }
        // Counting shown rows instead of using the row index leaves no gap for a hidden one. With
        // a one-row title the rows start at 0.01 + 0.027 + 0.005 = 0.042, and five of them make
        // the box 0.042 + 0.135 + 0.01 = 0.187 high.
        const float y = rowsTop + kLegendRowHeight * static_cast<float>(shown++);
        swatch->SetPosition(kLegendPadX, y + (kLegendRowHeight - kSwatchHeight) * 0.5f, false);
        label->SetPosition(kLabelLeft, y, false);
        swatch->Show(false);
        label->Show(false);
    }
    legend.box->SetHeight(rowsTop + kLegendRowHeight * static_cast<float>(shown) + kLegendPadY);
    legend.box->Show(false);
}

void SetSelected(gbuiBasicControl* control, bool selected)
{
    if (!control)
        return;
    // SetState is called only when the bit has to change, and the other state bits are carried
    // over.
    const bool has = (control->m_state & GBUI_STATE_SELECTED) != 0;
    if (selected && !has)
        control->SetState(control->m_state | GBUI_STATE_SELECTED, false);
    else if (!selected && has)
        control->SetState(control->m_state & ~GBUI_STATE_SELECTED, false);
}

void SetCentredTitle(gbuiBasicControl* title, const std::string& text)
{
    if (!title)
        return;
    // The text goes in as text, never as a format: names come from data.
    title->SetText(text.c_str());
    float w = 0.0f, h = 0.0f;
    title->GetTextExtent(w, h);
    // The width is set from the measured text first, because the position is worked out from it: a
    // width of 0.3 puts the left edge at (1 - 0.3) * 0.5 = 0.35.
    title->SetWidth(w);
    title->SetPosition((1.0f - title->m_w) * 0.5f, title->m_y, false);
}

}  // namespace map_overlay
