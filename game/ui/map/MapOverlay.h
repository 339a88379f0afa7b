// What the national map screen and the city view share about their colour
// overlays: the level colour scale, the demographic kinds and their titles,
// the support and demographic buttons' cycling, and the legend that names
// the overlay and says what its colours mean.
#pragma once

#include <cstdint>
#include <string>

class GameData;
class Neighborhood;
class gbuiBasicControl;
class gbuiGUIPartition;

namespace map_overlay {

enum Channel : int32_t { kRed = 0, kGreen = 1, kBlue = 2 };
// Demographic kinds 0..5; -1 is no overlay.
constexpr int32_t kOff = -1;
constexpr int32_t kDemographicKinds = 6;
// Overlay alpha and the colour of a place the game has no record of.
constexpr uint8_t kOverlayAlpha = 153;
constexpr uint8_t kUnknownGrey = 153;

// One channel of the colour of a level; levels below 0 count as 0, above 10
// as 10.
uint8_t LevelColor(int32_t level, Channel channel);
// The same as a share of 1 (the byte / 255).
float LevelColorUnit(int32_t level, Channel channel);

// "Enthusiasm", "Fear", ...; empty outside 0..5.
const char* DemographicTitle(int32_t kind);
// The place's value of the kind (0 outside 0..5).
int32_t DemographicValue(const Neighborhood& place, int32_t kind);
// The level an overlay gives the place: its support for the organisation at
// the support index when that is set, else its demographic value.
int32_t OverlayLevel(const GameData& game, const Neighborhood& place, int32_t supportIndex, int32_t demographicKind);

// The support button: the next organisation, past the last (or with none)
// off; the demographic overlay goes off.
void NextSupport(const GameData* game, int32_t& supportIndex, int32_t& demographicKind);
// The demographic button: the next kind, past 5 off; the support overlay
// goes off.
void NextDemographic(int32_t& supportIndex, int32_t& demographicKind);

// The overlay's caption: "Support for " and the organisation's name, the
// demographic kind's title, or empty.
std::string OverlayTitle(const GameData* game, int32_t supportIndex, int32_t demographicKind);
// The legend's rows, highest level first, then the colour of a place the
// game has no record of.
constexpr int32_t kLegendRows = 6;
// "Very high (10)", "High (7-9)", ... "Very low (0)", "No record".
const char* LegendLabel(int32_t row);
// The level a row's colour stands for; -1 for the no-record row.
int32_t LegendLevel(int32_t row);

// The legend's controls: a paper box holding the overlay's title (wrapped
// to the box) over a swatch and a label per row.
struct Legend {
    gbuiBasicControl* box = nullptr;
    gbuiBasicControl* title = nullptr;
    gbuiBasicControl* swatches[kLegendRows] = {};
    gbuiBasicControl* labels[kLegendRows] = {};
};
// Builds the legend's styles and controls into the layout under `parent`,
// its top left corner at (left, top) in shares of the screen, with control
// ids from `firstId` on and style ids from `firstStyleId` on; hidden until
// ShowLegend is given a title. Its paper lets the picture behind show a
// little, or none when `opaque` (over a scene that moves).
Legend BuildLegend(gbuiGUIPartition& layout, gbuiBasicControl* parent, const char* font, float left, float top,
                   int32_t firstId, int32_t firstStyleId, bool opaque = false);
// Shows the legend with the title over the rows, the box's height fitted to
// the title's lines; the no-record row only when `unknownShown` (a place
// is grey). Hides it for an empty title.
void ShowLegend(const Legend& legend, const std::string& title, bool unknownShown);

// Gives the control the selected state bit or takes it away.
void SetSelected(gbuiBasicControl* control, bool selected);
// The title's text, its width that of the text, centred across the screen.
void SetCentredTitle(gbuiBasicControl* title, const std::string& text);

}  // namespace map_overlay
