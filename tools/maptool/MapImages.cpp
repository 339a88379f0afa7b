// The national map's images drawn in code, and their TGA bytes.
#include "MapImages.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "CVectorMap.h"
#include "InteractiveMapFeature.h"

namespace maptool {

namespace {

// One texel in the order a MapImage stores it; alpha 0 is fully see-through and 255 opaque.
struct Rgba {
    uint8_t r, g, b, a;
};

// Besides filling new canvases this also erases: drawing replaces a texel whole, alpha included,
// so a clear shape cuts a hole.
constexpr Rgba kClear{0, 0, 0, 0};
constexpr Rgba kWhite{255, 255, 255, 255};
constexpr Rgba kInk{40, 32, 24, 255};

// Draws into a MapImage it owns. Shapes reach the pixels through Set, which clips them, so they
// may run past the edges. Nothing is blended: where shapes overlap the last one drawn wins, in
// alpha as well as colour, so the order of calls matters throughout the drawing functions below.
class Canvas {
public:
    Canvas(std::string name, uint32_t width, uint32_t height, Rgba fill)
    {
        m_image.name = std::move(name);
        m_image.width = width;
        m_image.height = height;
        // Four bytes a texel; the cast makes the product size_t from the first factor on.
        m_image.rgba.resize(size_t(width) * height * 4);
        for (size_t i = 0; i < size_t(width) * height; ++i)
            Put(i, fill);
    }
    // Texels outside the image are dropped silently. The signs are tested before the casts, since
    // a negative value cast to unsigned would turn into a huge one.
    void Set(int32_t x, int32_t y, Rgba c)
    {
        if (x >= 0 && y >= 0 && uint32_t(x) < m_image.width && uint32_t(y) < m_image.height)
            Put(size_t(y) * m_image.width + uint32_t(x), c);
    }
    // The far edges are left out: Rect(16, 9, 23, 30) fills 7 columns and 21 rows. When x1 <= x0
    // or y1 <= y0 nothing is drawn.
    void Rect(int32_t x0, int32_t y0, int32_t x1, int32_t y1, Rgba c)
    {
        for (int32_t y = y0; y < y1; ++y)
            for (int32_t x = x0; x < x1; ++x)
                Set(x, y, c);
    }
    // Texel centres within the radius of (cx, cy).
    void Disc(float cx, float cy, float radius, Rgba c)
    {
        // The casts cut towards zero, so the box gets a texel of margin on each side; the distance
        // test below drops what is too many.
        for (int32_t y = int32_t(cy - radius) - 1; y <= int32_t(cy + radius) + 1; ++y)
            for (int32_t x = int32_t(cx - radius) - 1; x <= int32_t(cx + radius) + 1; ++x) {
                // A texel's centre lies half a texel in from its corner. A disc at (19, 19) is
                // therefore even on both sides: columns 18 and 19 are each 0.5 away from its
                // centre.
                const float dx = float(x) + 0.5f - cx, dy = float(y) + 0.5f - cy;
                if (dx * dx + dy * dy <= radius * radius)
                    Set(x, y, c);
            }
    }
    // Texel centres within half the width of the segment.
    void Line(float x0, float y0, float x1, float y1, float width, Rgba c)
    {
        // Works on squared lengths, so no root is needed. The box walked is the segment's own,
        // widened by half the stroke and a texel of margin.
        const float lx = x1 - x0, ly = y1 - y0;
        const float length2 = lx * lx + ly * ly;
        const float half = width * 0.5f;
        for (int32_t y = int32_t(std::min(y0, y1) - half) - 1; y <= int32_t(std::max(y0, y1) + half) + 1; ++y)
            for (int32_t x = int32_t(std::min(x0, x1) - half) - 1; x <= int32_t(std::max(x0, x1) + half) + 1; ++x) {
                // The texel's centre relative to the segment's start.
                const float px = float(x) + 0.5f - x0, py = float(y) + 0.5f - y0;
                // How far along the segment its nearest point to the texel lies, 0 at the start
                // and 1 at the end. Clamping gives the stroke round ends that reach half the width
                // past both points. A segment of no length takes 0, which avoids dividing by zero
                // and draws a dot.
                const float t = length2 > 0.0f ? std::clamp((px * lx + py * ly) / length2, 0.0f, 1.0f) : 0.0f;
                const float dx = px - t * lx, dy = py - t * ly;
                // The limit itself counts as inside. A level line at a whole y with width 1 has
                // the centres above and below exactly 0.5 away, so it fills two rows; width 3
                // fills four.
                if (dx * dx + dy * dy <= half * half)
                    Set(x, y, c);
            }
    }
    // Texel centres inside the polygon (even-odd).
    void Polygon(const std::vector<std::pair<float, float>>& points, Rgba c)
    {
        // Works row by row: finds where the outline crosses the row's centre line, sorts those
        // places and fills between each pair.
        for (uint32_t y = 0; y < m_image.height; ++y) {
            const float py = float(y) + 0.5f;
            std::vector<float> crossings;
            for (size_t i = 0; i < points.size(); ++i) {
                const auto& [ax, ay] = points[i];
                // The modulo joins the last point to the first, so callers need not repeat the
                // first point.
                const auto& [bx, by] = points[(i + 1) % points.size()];
                // An end exactly on the line counts as above it, so a corner shared by two edges
                // is not counted twice by a side passing through it. A level edge never passes,
                // which keeps by - ay from being zero in the division below.
                if ((ay <= py) != (by <= py))
                    crossings.push_back(ax + (py - ay) / (by - ay) * (bx - ax));
            }
            std::sort(crossings.begin(), crossings.end());
            // A closed outline crosses a line an even number of times, so the places pair up.
            // Between 10.2 and 13.5 the fill starts at ceil(9.7) = 10 and ends with column 12,
            // because the centre 13.5 is no longer less than the right crossing.
            for (size_t i = 0; i + 1 < crossings.size(); i += 2)
                for (int32_t x = int32_t(std::ceil(crossings[i] - 0.5f)); float(x) + 0.5f < crossings[i + 1]; ++x)
                    Set(x, int32_t(y), c);
        }
    }
    // Moves the image out, so the canvas must not be drawn on afterwards; the callers return at
    // once.
    MapImage Take() { return std::move(m_image); }

private:
    // No bounds check here: i is a texel index, not a byte offset, and must be below width *
    // height. Set and the constructor see to that.
    void Put(size_t i, Rgba c)
    {
        uint8_t* p = &m_image.rgba[i * 4];
        p[0] = c.r;
        p[1] = c.g;
        p[2] = c.b;
        p[3] = c.a;
    }
    MapImage m_image;
};

// --- Icons: a coloured badge with a white sign, 38 × 38 of a 64 × 64 image.

enum class Sign { None, Star, Houses, House, Rows, Tree, Tent, Flag, Bars, Bolt, Atom, Pick, Drop, Tower, Cross,
                  Plane, Gate, Arch, Crossing, Fork, Peak, Horns };

// The count matters to the house signs alone; the other signs leave it 0.
struct IconLook {
    Rgba badge;
    Sign sign;
    int32_t count;  // houses in a town
};

// The kind is the same index that MakeMapImages gives to InteractiveMapFeature::Kind, so these
// cases must stay in step with that table.
IconLook LookOf(uint32_t kind)
{
    const Rgba town{178, 44, 40, 255}, land{86, 140, 52, 255}, camp{150, 104, 40, 255}, force{70, 80, 60, 255},
        industry{64, 92, 150, 255}, care{200, 200, 200, 255}, travel{40, 40, 40, 255};
    switch (kind) {
    case 1: return {town, Sign::Star, 0};
    case 2: return {town, Sign::Houses, 3};
    case 3: return {town, Sign::Houses, 2};
    case 4: return {{196, 120, 64, 255}, Sign::House, 1};
    case 5: return {land, Sign::Horns, 0};
    case 6: return {land, Sign::Rows, 0};
    case 7: return {{136, 110, 60, 255}, Sign::Rows, 0};
    case 8: return {land, Sign::Tree, 0};
    case 9: return {camp, Sign::Bars, 0};
    case 10: return {force, Sign::Flag, 0};
    case 11: return {force, Sign::Bars, 0};
    case 12: return {industry, Sign::Bolt, 0};
    case 13: return {industry, Sign::Atom, 0};
    case 14: return {industry, Sign::Pick, 0};
    case 15: return {{60, 110, 40, 255}, Sign::Tree, 0};
    case 16: return {industry, Sign::Drop, 0};
    case 17: return {industry, Sign::Tower, 0};
    case 18: return {camp, Sign::Flag, 0};
    case 19: return {camp, Sign::Tent, 0};
    case 20: return {care, Sign::Cross, 0};
    case 21: return {travel, Sign::Plane, 0};
    case 22: return {travel, Sign::Gate, 0};
    case 23: return {travel, Sign::Arch, 0};
    case 24: return {travel, Sign::Crossing, 0};
    case 25: return {travel, Sign::Fork, 0};
    case 26: return {travel, Sign::Peak, 0};
    // Kind 0 and kinds past 26 get a plain dark badge, so a kind added to the table without a case
    // here still has an image.
    default: return {travel, Sign::None, 0};
    }
}

// Coordinates are texels of the 38 × 38 window whose middle is (19, 19), with y growing downwards.
// The badge must be on the canvas already, since the sign is painted over it.
void DrawSign(Canvas& c, Sign sign, int32_t count)
{
    const Rgba w = kWhite;
    const Rgba red{200, 30, 30, 255};
    switch (sign) {
    case Sign::None:
        break;
    case Sign::Star:
        for (int k = 0; k < 5; ++k) {
            // Starts at minus a quarter turn and goes on by a fifth of a turn. With y downwards
            // the first ray points up, from (19, 19) to (19, 9).
            const float a = -1.5707964f + float(k) * 1.2566371f;
            c.Line(19, 19, 19 + 10 * std::cos(a), 19 + 10 * std::sin(a), 4, w);
        }
        c.Disc(19, 19, 4, w);
        break;
    case Sign::Houses:
    case Sign::House:
        for (int32_t k = 0; k < count; ++k) {
            // Spreads the houses 9 texels apart around the middle: three stand at 10, 19 and 28,
            // two at 14.5 and 23.5, one at 19.
            const float x = 19 + (float(k) - float(count - 1) * 0.5f) * 9;
            c.Rect(int32_t(x) - 3, 19, int32_t(x) + 4, 27, w);
            c.Line(x - 5, 20, x + 0.5f, 13, 2, w);
            c.Line(x + 0.5f, 13, x + 6, 20, 2, w);
        }
        break;
    case Sign::Rows:
        for (int32_t y = 11; y <= 27; y += 5)
            c.Line(9, float(y), 29, float(y) - 3, 2, w);
        break;
    case Sign::Tree:
        c.Rect(18, 22, 21, 29, w);
        c.Disc(19.5f, 16, 7, w);
        break;
    case Sign::Tent:
        c.Line(9, 27, 19, 10, 3, w);
        c.Line(19, 10, 29, 27, 3, w);
        c.Line(9, 27, 29, 27, 2, w);
        break;
    case Sign::Flag:
        c.Rect(12, 9, 14, 30, w);
        c.Rect(14, 9, 27, 18, w);
        break;
    case Sign::Bars:
        // Four uprights, at 11, 16, 21 and 26, then a rail across the top and the bottom.
        for (int32_t x = 11; x <= 26; x += 5)
            c.Rect(x, 9, x + 2, 30, w);
        c.Rect(9, 9, 29, 11, w);
        c.Rect(9, 28, 29, 30, w);
        break;
    case Sign::Bolt:
        c.Line(22, 8, 14, 20, 3, w);
        c.Line(14, 20, 24, 19, 3, w);
        c.Line(24, 19, 16, 31, 3, w);
        break;
    case Sign::Atom:
        c.Disc(19, 19, 3, w);
        c.Line(9, 12, 29, 26, 2, w);
        c.Line(9, 26, 29, 12, 2, w);
        c.Line(19, 7, 19, 31, 2, w);
        break;
    case Sign::Pick:
        c.Line(11, 11, 27, 27, 3, w);
        c.Line(27, 11, 11, 27, 3, w);
        break;
    case Sign::Drop:
        c.Disc(19, 22, 6, w);
        c.Line(19, 9, 14, 20, 3, w);
        c.Line(19, 9, 24, 20, 3, w);
        break;
    case Sign::Tower:
        c.Rect(12, 12, 17, 30, w);
        c.Rect(21, 16, 26, 30, w);
        c.Rect(9, 28, 29, 30, w);
        break;
    case Sign::Cross:
        // Red rather than white, because the badge this sign goes with is pale grey.
        c.Rect(16, 9, 23, 30, red);
        c.Rect(9, 16, 30, 23, red);
        break;
    case Sign::Plane:
        c.Line(19, 8, 19, 30, 4, w);
        c.Line(8, 19, 30, 19, 4, w);
        c.Line(13, 28, 25, 28, 3, w);
        break;
    case Sign::Gate:
        c.Rect(10, 12, 13, 29, w);
        c.Line(12, 16, 30, 16, 3, red);
        // A thinner white stroke over the red one leaves red showing above and below it; drawn
        // first, it would be covered.
        c.Line(12, 16, 30, 16, 1, w);
        break;
    case Sign::Arch:
        for (int32_t x = 9; x < 29; ++x) {
            // t runs from -1 at the left foot to 0 at the crown, so the parabola rises from y = 22
            // at x = 9 to y = 14 at x = 19. Each column is a short level stroke, thick enough to
            // overlap its neighbours where the curve is steepest.
            const float t = (float(x) - 19.0f) / 10.0f;
            c.Line(float(x), 22 - 8 * (1 - t * t), float(x + 1), 22 - 8 * (1 - t * t), 3, w);
        }
        c.Rect(8, 23, 31, 26, w);
        break;
    case Sign::Crossing:
        c.Line(9, 9, 29, 29, 3, w);
        c.Line(29, 9, 9, 29, 3, w);
        c.Rect(8, 18, 31, 21, w);
        break;
    case Sign::Fork:
        c.Line(19, 30, 19, 19, 4, w);
        c.Line(19, 19, 10, 9, 4, w);
        c.Line(19, 19, 28, 9, 4, w);
        break;
    case Sign::Peak:
        c.Line(7, 28, 17, 11, 3, w);
        c.Line(17, 11, 22, 19, 3, w);
        // The second peak starts part way down the first one's right slope, so the two outlines
        // join.
        c.Line(20, 16, 24, 12, 3, w);
        c.Line(24, 12, 31, 28, 3, w);
        break;
    case Sign::Horns:
        c.Disc(19, 22, 6, w);
        c.Line(14, 17, 9, 10, 3, w);
        c.Line(24, 17, 29, 10, 3, w);
        break;
    }
}

MapImage Icon(const std::string& name, uint32_t kind)
{
    Canvas c(name, 64, 64, kClear);
    const IconLook look = LookOf(kind);
    // The badge disc is 2 texels smaller in radius than the ink disc beneath, which leaves a dark
    // ring. The larger one reaches from 0.5 to 37.5 and so just fits the window.
    c.Disc(19, 19, 18.5f, kInk);
    c.Disc(19, 19, 16.5f, look.badge);
    DrawSign(c, look.sign, std::max(1, look.count));
    return c.Take();
}

// --- Lines: u runs along the line, v across it; white, so the line's
// colour shows, with the shape in the alpha.

MapImage Road(const std::string& name, uint32_t length, bool primary)
{
    // Rows 0 and 7 stay clear and rows 1 and 6 are half see-through, which softens the road's
    // sides; the secondary road's are fainter.
    Canvas c(name, length, 8, kClear);
    const uint8_t edge = primary ? 140 : 90;
    c.Rect(0, 1, int32_t(length), 2, {255, 255, 255, edge});
    c.Rect(0, 6, int32_t(length), 7, {255, 255, 255, edge});
    // Rows 3 and 4 are solid here too. The loop below lowers their alpha where the centre line
    // shows, so on a secondary road 3 of every 8 texels keep full white.
    c.Rect(0, 2, int32_t(length), 6, kWhite);
    // A lighter centre line, dashed on secondary roads.
    for (uint32_t x = 0; x < length; ++x)
        if (primary || x % 8 < 5)
            c.Rect(int32_t(x), 3, int32_t(x) + 1, 5, {255, 255, 255, primary ? uint8_t(200) : uint8_t(160)});
    return c.Take();
}

MapImage Railroad(const std::string& name, uint32_t length)
{
    Canvas c(name, length, 16, kClear);
    for (uint32_t x = 2; x < length; x += 6)
        c.Rect(int32_t(x), 3, int32_t(x) + 2, 13, {255, 255, 255, 170});
    // The rails come after the ties: drawn the other way round, the ties' lower alpha would
    // replace the rails wherever they cross.
    c.Rect(0, 5, int32_t(length), 7, kWhite);
    c.Rect(0, 9, int32_t(length), 11, kWhite);
    return c.Take();
}

MapImage SeaLane(const std::string& name, uint32_t length)
{
    Canvas c(name, length, 8, kClear);
    // Dashes of 10 texels with gaps of 6, so the pattern joins end to end when the length is a
    // multiple of 16.
    for (uint32_t x = 0; x < length; x += 16)
        c.Rect(int32_t(x), 3, int32_t(x) + 10, 5, kWhite);
    return c.Take();
}

MapImage BorderLine(const std::string& name)
{
    Canvas c(name, 16, 16, kClear);
    // Soft edges across the line.
    const uint8_t alpha[16] = {0, 24, 64, 128, 200, 240, 255, 255, 255, 255, 240, 200, 128, 64, 24, 0};
    // Each row has one alpha along its whole length, so the texture repeats along a border without
    // a seam.
    for (int32_t y = 0; y < 16; ++y)
        c.Rect(0, y, 16, y + 1, {255, 255, 255, alpha[y]});
    return c.Take();
}

// --- The map screens' overlay pictures and the view controls.

constexpr Rgba kAlarm{200, 30, 24, 255};
constexpr Rgba kWarm{230, 120, 30, 230};

// A red cross over a dark ring in the 38 × 38 window.
MapImage DestroyedOverlay()
{
    Canvas c("National_Map_Icon_Overlay_Destroyed.tga", 64, 64, kClear);
    c.Line(5.0f, 5.0f, 33.0f, 33.0f, 7.0f, kInk);
    c.Line(33.0f, 5.0f, 5.0f, 33.0f, 7.0f, kInk);
    // The same strokes, thinner and slightly shorter, so the ink stays visible as a rim.
    c.Line(6.0f, 6.0f, 32.0f, 32.0f, 4.0f, kAlarm);
    c.Line(32.0f, 6.0f, 6.0f, 32.0f, 4.0f, kAlarm);
    return c.Take();
}

// A barred circle in the 38 × 38 window.
MapImage DisabledOverlay()
{
    Canvas c("National_Map_Icon_Overlay_Disabled.tga", 64, 64, kClear);
    c.Disc(19.0f, 19.0f, 16.0f, kAlarm);
    // Cuts the middle out of the disc, leaving a ring 4 texels wide. The bar has to follow, or
    // this would erase it.
    c.Disc(19.0f, 19.0f, 12.0f, kClear);
    c.Line(9.0f, 29.0f, 29.0f, 9.0f, 4.0f, kAlarm);
    return c.Take();
}

// A blot of paint with droplets.
MapImage Splat()
{
    Canvas c("National_Map_Splat.tga", 64, 64, kClear);
    c.Disc(32.0f, 32.0f, 16.0f, kWarm);
    const float drops[][3] = {{12, 20, 6}, {50, 14, 5}, {52, 46, 7}, {18, 50, 5}, {32, 8, 4}, {8, 36, 3}};
    for (const auto& d : drops)
        c.Disc(d[0], d[1], d[2], kWarm);
    return c.Take();
}

// The view controls: each picture at its window and its lit twin where the
// styles' frame offsets point (87 texels down for the buttons and the check
// box, 26 right for the zoom bar, 26 down for its thumb).
MapImage CityMapControls()
{
    Canvas c("UI_Icon_CityMapControls.tga", 256, 256, kClear);
    constexpr Rgba kFace{70, 64, 56, 255};
    constexpr Rgba kLit{150, 130, 80, 255};
    constexpr Rgba kMark{240, 232, 210, 255};
    for (int twin = 0; twin < 2; ++twin) {
        const Rgba face = twin ? kLit : kFace;
        // The unlit pictures start at row 0 and the lit ones at row 87; everything in this loop is
        // placed relative to dy.
        const int32_t dy = twin * 87;
        // Support: three bars.
        c.Rect(0, dy, 44, dy + 38, face);
        // The bars share their foot at dy + 32 and grow by 8 each: 4, 12 and 20 texels high.
        for (int32_t i = 0; i < 3; ++i)
            c.Rect(8 + i * 11, dy + 28 - i * 8, 15 + i * 11, dy + 32, kMark);
        // Demographic: a figure.
        c.Rect(52, dy, 96, dy + 38, face);
        c.Disc(74.0f, float(dy) + 12.0f, 5.0f, kMark);
        c.Rect(67, dy + 19, 81, dy + 33, kMark);
        // Labels check box: a tag.
        c.Rect(97, dy, 148, dy + 38, face);
        c.Rect(104, dy + 13, 141, dy + 25, kMark);
    }
    // A loop of its own, since the zoom bar and its thumb step by 26 texels instead of 87.
    for (int twin = 0; twin < 2; ++twin) {
        const Rgba face = twin ? kLit : kFace;
        c.Rect(152 + twin * 26, 72, 162 + twin * 26, 126, face);
        c.Rect(156 + twin * 26, 74, 158 + twin * 26, 124, kMark);
        // The thumb is one shade brighter than the bar in both states: the lit face colour when
        // unlit, the mark colour when lit.
        c.Rect(190, 82 + twin * 26, 210, 94 + twin * 26, twin ? kMark : kLit);
    }
    return c.Take();
}

// --- Layers: 800 × 600 of a 1024 × 1024 image.

constexpr int32_t kLayerWidth = CVectorMap::kAreaWidth;
constexpr int32_t kLayerHeight = CVectorMap::kAreaHeight;
constexpr uint32_t kLayerSide = 1024;
constexpr Rgba kParchment{232, 220, 188, 255};
constexpr Rgba kGrid{216, 202, 166, 255};

MapImage DefaultBackground()
{
    Canvas c(CVectorMap::kDefaultBackground, kLayerSide, kLayerSide, kClear);
    c.Rect(0, 0, kLayerWidth, kLayerHeight, kParchment);
    // Starts at 50, so no grid line lies on the layout's left edge.
    for (int32_t x = 50; x < kLayerWidth; x += 50)
        c.Rect(x, 0, x + 1, kLayerHeight, kGrid);
    for (int32_t y = 50; y < kLayerHeight; y += 50)
        c.Rect(0, y, kLayerWidth, y + 1, kGrid);
    return c.Take();
}

// A frame around the layout, clear inside.
MapImage DefaultForeground()
{
    Canvas c(CVectorMap::kDefaultForeground, kLayerSide, kLayerSide, kClear);
    c.Rect(0, 0, kLayerWidth, 6, kInk);
    c.Rect(0, kLayerHeight - 6, kLayerWidth, kLayerHeight, kInk);
    c.Rect(0, 0, 6, kLayerHeight, kInk);
    c.Rect(kLayerWidth - 6, 0, kLayerWidth, kLayerHeight, kInk);
    return c.Take();
}

// The sample country's land in a sea; its coast lies a little outside the
// country's outer border (tools/maptool/sample/Kestria.txt).
MapImage KestriaBackground()
{
    Canvas c("Kestria_Background.tga", kLayerSide, kLayerSide, kClear);
    c.Rect(0, 0, kLayerWidth, kLayerHeight, {92, 142, 190, 255});
    // Short wave strokes every 24 rows. Every second row is shifted by half the 40 texel spacing:
    // y = 12 starts at x = 0, y = 36 at x = 20.
    for (int32_t y = 12; y < kLayerHeight; y += 24)
        for (int32_t x = (y / 24) % 2 * 20; x < kLayerWidth; x += 40)
            c.Line(float(x), float(y), float(x + 12), float(y), 1, {120, 166, 208, 255});
    const std::vector<std::pair<float, float>> coast = {
        {112, 58}, {400, 36}, {652, 66}, {748, 218}, {736, 428}, {610, 556},
        {380, 576}, {172, 536}, {74, 386}, {64, 196}};
    c.Polygon(coast, {70, 110, 150, 255});
    std::vector<std::pair<float, float>> land;
    // Shrinks the coast by 1.5% towards the layout's middle (400, 300): (112, 58) becomes about
    // (116.3, 61.6). The land drawn over the full outline leaves a thin darker rim of shallow
    // water.
    for (const auto& [x, y] : coast)
        land.emplace_back(400 + (x - 400) * 0.985f, 300 + (y - 300) * 0.985f);
    c.Polygon(land, {226, 214, 176, 255});
    return c.Take();
}

}  // namespace

// Gathers the images in a fixed order. Path textures are named by CVectorMap itself, so their
// images match what it asks for.
std::vector<MapImage> MakeMapImages()
{
    std::vector<MapImage> images;
    for (uint32_t kind = 0; kind < InteractiveMapFeature::kKindCount; ++kind)
        if (const char* icon = InteractiveMapFeature::Kind(kind).icon)
            images.push_back(Icon(icon, kind));
    images.push_back(BorderLine(CVectorMap::kBorderLineTexture));
    images.push_back(DestroyedOverlay());
    images.push_back(DisabledOverlay());
    images.push_back(Splat());
    images.push_back(CityMapControls());
    // Every texture a path segment may take, by type and length step.
    CVectorMap looks;
    // A texture that none of these sample lengths leads to gets no image, so a new length step in
    // GetSegmentLook needs a sample here.
    const float lengths[] = {10.0f, 30.0f, 60.0f, 120.0f, 300.0f};
    for (uint32_t type = CTransportPath::kPrimaryRoad; type <= CTransportPath::kSeaLane; ++type)
        for (float length : lengths) {
            const CVectorMap::SegmentLook look = looks.GetSegmentLook(type, length);
            // Several lengths can lead to one texture; it is drawn only the first time.
            const bool made = std::any_of(images.begin(), images.end(),
                                          [&](const MapImage& i) { return i.name == look.texture; });
            if (look.texture.empty() || made)
                continue;
            // The image's length is read from the name, from the digits after the last underscore;
            // stoul stops at the first character that is no digit, so an ending such as "_64.tga"
            // gives 64. With no digits there it throws.
            const size_t bar = look.texture.rfind('_');
            const uint32_t texels = uint32_t(std::stoul(look.texture.substr(bar + 1)));
            if (type == CTransportPath::kRailroad)
                images.push_back(Railroad(look.texture, texels));
            else if (type == CTransportPath::kSeaLane)
                images.push_back(SeaLane(look.texture, texels));
            else
                images.push_back(Road(look.texture, texels, type == CTransportPath::kPrimaryRoad));
        }
    images.push_back(DefaultBackground());
    images.push_back(DefaultForeground());
    images.push_back(KestriaBackground());
    return images;
}

// Needs image.rgba to hold width * height * 4 bytes, and a width and height that each fit in 16
// bits. Each row is split into packets: a header byte, then one texel to repeat or a number of
// texels as they are.
std::string TgaRleBytes(const MapImage& image)
{
    // The header's 18 bytes start as zeros, which stands for no image id, no colour map and an
    // origin of 0; only the fields that differ are set.
    std::string out(18, '\0');
    out[2] = 10;  // run-length true colour
    // Sizes are stored low byte first: 1024 becomes 0x00, 0x04.
    out[12] = char(image.width & 0xFF);
    out[13] = char(image.width >> 8);
    out[14] = char(image.height & 0xFF);
    out[15] = char(image.height >> 8);
    out[16] = 32;
    out[17] = 0x28;  // 8 alpha bits, first row at the top
    auto pixel = [&](uint32_t x, uint32_t y) {
        const uint8_t* p = &image.rgba[(size_t(y) * image.width + x) * 4];
        // TGA stores blue first, so red and blue change places.
        return std::string{char(p[2]), char(p[1]), char(p[0]), char(p[3])};
    };
    // Packets never cross a row.
    for (uint32_t y = 0; y < image.height; ++y) {
        uint32_t x = 0;
        while (x < image.width) {
            const std::string first = pixel(x, y);
            uint32_t run = 1;
            // The header byte has 7 bits for the count less one, so a packet ends at 128 texels. A
            // clear row of 1024 takes 8 packets of 5 bytes.
            while (x + run < image.width && run < 128 && pixel(x + run, y) == first)
                ++run;
            if (run > 1) {
                // The top bit marks a run: 2 texels give 0x81 and 128 give 0xFF.
                out += char(0x80 | (run - 1));
                out += first;
                x += run;
                continue;
            }
            // Raw texels up to the next run of two.
            uint32_t raw = 1;
            // Stops before a texel equal to the one after it, so that pair starts a run packet.
            // For A B C C the raw packet takes A and B, and the next one repeats C twice. A row's
            // last texel has no neighbour to match and is taken in.
            while (x + raw < image.width && raw < 128 &&
                   !(x + raw + 1 < image.width && pixel(x + raw, y) == pixel(x + raw + 1, y)))
                ++raw;
            // At most 127, so the top bit stays clear, which marks the packet as raw.
            out += char(raw - 1);
            for (uint32_t k = 0; k < raw; ++k)
                out += pixel(x + k, y);
            x += raw;
        }
    }
    return out;
}

}  // namespace maptool
