// The region index image: one byte a texel telling which region lies there,
// drawn from the border edges and the regions' seed points, shown through
// its palette and asked by point queries.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "CVectorMap.h"
#include "PixelFormat.h"

namespace {

constexpr uint8_t kBorderTexel = 1;
constexpr uint8_t kFirstRegionTexel = 2;
constexpr NiPaletteEntry kNoRegionEntry{0, 0, 0, 0};
constexpr NiPaletteEntry kBorderEntry{127, 127, 127, 63};

// Whole map units of a coordinate, truncated toward zero; a coordinate far
// outside the image is held at a distance that still misses it, so a
// damaged point steps no further than a sound one.
int32_t RegionTexelCoordinate(float v)
{
    constexpr float kLimit = 2.0f * CVectorMap::kMaxCoordinate;
    if (!(v > -kLimit))
        return static_cast<int32_t>(-kLimit);
    if (!(v < kLimit))
        return static_cast<int32_t>(kLimit);
    return static_cast<int32_t>(v);
}

// Border line ends are held within ±2^28 so that the stepping's products
// stay inside 64 bits; differences of held ends stay within ±2^29.
float RegionLineClamp(float v)
{
    constexpr float kLimit = 268435456.0f;
    return std::clamp(v, -kLimit, kLimit);
}

int64_t RegionLineCoordinate(float v) { return static_cast<int64_t>(v); }

}  // namespace

void CVectorMap::ReleaseRegionImage()
{
    DropRegionGlyph();
    m_regionTexture = nullptr;
    m_regionImage = nullptr;
    m_regionPalette = nullptr;
}

void CVectorMap::DropRegionGlyph()
{
    if (m_regionGlyph)
        DetachFromParent(m_regionGlyph->GetNode());
    m_regionGlyph = nullptr;
}

// The used 800 × 600 texels of the image: a back layer in pixels, or the
// overlay of a built map.
void CVectorMap::MakeRegionGlyph(bool relative)
{
    DropRegionGlyph();
    if (!m_rootNode)
        return;
    const uint32_t flags = relative ? gbuiDrawable::kRelative : 0u;
    m_regionGlyph = new gbuiGlyph2D(m_regionTexture, 0, 0, kAreaWidth, kAreaHeight, 0.0f, 0.0f,
                                    NiColorA(1.0f, 1.0f, 1.0f, 1.0f), flags, 1.0f, 1.0f);
    if (relative)
        m_regionGlyph->SetReferencePixelHeight(1.0f / static_cast<float>(kAreaHeight));
    m_regionGlyph->SetPosition(0.0f, 0.0f, relative ? -0.1875f : 8.0f, true);
    m_rootNode->AddChildNode(m_regionGlyph->GetNode());
    m_rootNode->UpdateAtTime(0.0f, false);
}

void CVectorMap::CreateRegionImage()
{
    // A map reset many times (the editor, a failed read) keeps its one
    // megabyte of texels and empties them; the change counters tell the
    // renderer.
    if (m_regionImage && m_regionImage->GetPixels() && m_regionPalette &&
        m_regionImage->GetPalette() == m_regionPalette && m_regionPalette->GetNumEntries() == 256) {
        std::memset(m_regionImage->GetPixels(), 0, m_regionImage->GetSizeInBytes());
        m_regionImage->MarkAsChanged();
        std::fill_n(m_regionPalette->GetEntries(), 256, kNoRegionEntry);
        m_regionPalette->GetEntries()[1] = kBorderEntry;
        m_regionPalette->MarkAsChanged();
        MakeRegionGlyph(false);
        return;
    }
    ReleaseRegionImage();
    m_regionPalette = new NiPalette(true, 256);
    m_regionPalette->GetEntries()[1] = kBorderEntry;
    m_regionImage = new NiPixelData(kImageSide, kImageSide, PixelFormat::PAL8(), 1);
    m_regionImage->SetPalette(m_regionPalette);
    if (uint8_t* pixels = m_regionImage->GetPixels())
        std::memset(pixels, 0, m_regionImage->GetSizeInBytes());
    // Not static: texel and palette changes reach the renderer through
    // their change counters.
    m_regionTexture = NiSourceTexture::CreateFromPixelData(m_regionImage, FormatPrefs());
    if (m_regionTexture)
        m_regionTexture->SetStatic(false);
    MakeRegionGlyph(false);
}

void CVectorMap::DrawBorderLine(const Vertex2D* a, const Vertex2D* b)
{
    if (!a || !b || !m_regionImage || !m_regionImage->GetPixels())
        return;
    const MapPoint& pa = a->m_point;
    const MapPoint& pb = b->m_point;
    if (!std::isfinite(pa.x) || !std::isfinite(pa.y) || !std::isfinite(pb.x) || !std::isfinite(pb.y))
        return;
    // Ends far outside are first held nearer along their axis.
    const float fx = RegionLineClamp(pa.x), fy = RegionLineClamp(pa.y);
    const float fdx = RegionLineClamp(pb.x) - fx, fdy = RegionLineClamp(pb.y) - fy;
    // Integer stepping along the major axis: x = x0 + sx·i and the minor
    // axis moves when the error term allows, both ends included. Only the
    // steps whose major coordinate lies in the image are walked; the minor
    // position at the first of them comes in closed form, so a line far
    // outside the image costs nothing and sets the same texels.
    const int64_t x0 = RegionLineCoordinate(fx), y0 = RegionLineCoordinate(fy);
    const int64_t dx = RegionLineCoordinate(fdx), dy = RegionLineCoordinate(fdy);
    const bool steep = std::llabs(dy) > std::llabs(dx);
    const int64_t major0 = steep ? y0 : x0, minor0 = steep ? x0 : y0;
    const int64_t dMajor = steep ? dy : dx, dMinor = steep ? dx : dy;
    const int64_t sMajor = (dMajor > 0) - (dMajor < 0), sMinor = (dMinor > 0) - (dMinor < 0);
    const int64_t aMajor = std::llabs(dMajor), aMinor = std::llabs(dMinor);
    const int64_t side = kImageSide;
    // Steps i in [0, aMajor] whose major coordinate lies in [0, side).
    int64_t first = 0, last = aMajor;
    if (sMajor > 0) {
        first = std::max<int64_t>(first, -major0);
        last = std::min<int64_t>(last, side - 1 - major0);
    } else if (sMajor < 0) {
        first = std::max<int64_t>(first, major0 - (side - 1));
        last = std::min<int64_t>(last, major0);
    } else if (major0 < 0 || major0 >= side) {
        return;
    }
    uint8_t* pixels = m_regionImage->GetPixels();
    for (int64_t i = first; i <= last; ++i) {
        // Minor steps taken after i major steps: ay·i/ax rounded half up.
        const int64_t moved = aMajor == 0 ? 0 : (2 * aMinor * i + aMajor) / (2 * aMajor);
        const int64_t major = major0 + sMajor * i;
        const int64_t minor = minor0 + sMinor * moved;
        const int64_t x = steep ? minor : major, y = steep ? major : minor;
        if (x >= 0 && y >= 0 && x < side && y < side)
            pixels[static_cast<size_t>(y) * kImageSide + static_cast<size_t>(x)] = kBorderTexel;
    }
    m_regionImage->MarkAsChanged();
}

void CVectorMap::DrawAllBorders()
{
    // An edge with a missing end has no line to draw.
    for (const Edge2D* e : m_edges)
        if (e && e->terminus0 && e->terminus1)
            DrawBorderLine(e->terminus0, e->terminus1);
}

void CVectorMap::FloodFillRegion(int32_t x, int32_t y, uint8_t value)
{
    if (!m_regionImage || !m_regionImage->GetPixels())
        return;
    if (x < 0 || y < 0 || x >= kAreaWidth || y >= kAreaHeight)
        return;
    if (!m_fillStackX) {
        const size_t entries = size_t(kAreaWidth) * kAreaHeight;
        m_fillStackX = std::make_unique_for_overwrite<int32_t[]>(entries);
        m_fillStackY = std::make_unique_for_overwrite<int32_t[]>(entries);
    }
    uint8_t* pixels = m_regionImage->GetPixels();
    auto texel = [&](int32_t tx, int32_t ty) -> uint8_t& {
        return pixels[static_cast<size_t>(ty) * kImageSide + static_cast<size_t>(tx)];
    };
    const uint8_t old = texel(x, y);
    if (old == value)
        return;
    std::vector<MapPoint>* losingSeeds = nullptr;
    if (old >= kFirstRegionTexel && static_cast<size_t>(old - kFirstRegionTexel) < m_regions.size())
        losingSeeds = &m_regions[static_cast<size_t>(old - kFirstRegionTexel)].m_seeds;
    auto holdsOld = [&](int32_t tx, int32_t ty) {
        return tx >= 0 && ty >= 0 && tx < kAreaWidth && ty < kAreaHeight && texel(tx, ty) == old;
    };
    // Every entry is a texel still holding `old`, set on its first visit, so
    // no texel is pushed twice and the stack never outgrows the area.
    size_t top = 0;
    m_fillStackX[top] = x;
    m_fillStackY[top] = y;
    ++top;
    while (top > 0) {
        const int32_t cx = m_fillStackX[top - 1];
        const int32_t cy = m_fillStackY[top - 1];
        texel(cx, cy) = value;
        if (losingSeeds && !losingSeeds->empty())
            std::erase_if(*losingSeeds, [&](const MapPoint& p) {
                return p.x == static_cast<float>(cx) && p.y == static_cast<float>(cy);
            });
        static const int32_t kSteps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
        bool pushed = false;
        for (const auto& step : kSteps) {
            const int32_t nx = cx + step[0];
            const int32_t ny = cy + step[1];
            if (holdsOld(nx, ny)) {
                m_fillStackX[top] = nx;
                m_fillStackY[top] = ny;
                ++top;
                pushed = true;
                break;
            }
        }
        if (!pushed)
            --top;
    }
    m_regionImage->MarkAsChanged();
}

void CVectorMap::RebuildRegionImage()
{
    if (m_regions.empty() || !m_regionImageDirty || !m_regionImage || !m_regionImage->GetPixels())
        return;
    std::memset(m_regionImage->GetPixels(), 0, kImageSide * static_cast<size_t>(kAreaHeight));
    m_regionImage->MarkAsChanged();
    DrawAllBorders();
    // Region 254 would be written as 0 and 255 as the border.
    const size_t count = std::min(m_regions.size(), kMaxRegions);
    for (size_t i = 0; i < count; ++i) {
        const uint8_t value = static_cast<uint8_t>(i + kFirstRegionTexel);
        // A fill may take seeds out of this very region: walk a copy.
        const std::vector<MapPoint> seeds = m_regions[i].m_seeds;
        for (const MapPoint& seed : seeds)
            FloodFillRegion(RegionTexelCoordinate(seed.x), RegionTexelCoordinate(seed.y), value);
    }
    m_regionImageDirty = false;
}

void CVectorMap::UpdateRegionPalette()
{
    if (!m_regionImage || !m_regionImage->GetPalette())
        return;
    NiPalette* palette = m_regionImage->GetPalette();
    NiPaletteEntry* entries = palette->GetEntries();
    const uint32_t total = palette->GetNumEntries();
    if (!entries || total == 0)
        return;
    entries[0] = kNoRegionEntry;
    if (total > 1)
        entries[1] = kBorderEntry;
    const size_t count = std::min(m_regions.size(), kMaxRegions);
    for (uint32_t e = kFirstRegionTexel; e < total; ++e) {
        const size_t i = e - kFirstRegionTexel;
        if (i >= count) {
            entries[e] = kNoRegionEntry;
            continue;
        }
        const CRegionData& r = m_regions[i];
        entries[e] = {static_cast<uint8_t>(r.m_regionRed), static_cast<uint8_t>(r.m_regionGreen),
                      static_cast<uint8_t>(r.m_regionBlue), static_cast<uint8_t>(r.m_regionAlpha)};
    }
    palette->MarkAsChanged();
}

uint8_t CVectorMap::GetRegionValueAt(float x, float y) const
{
    if (!m_regionImage || !m_regionImage->GetPixels() || !std::isfinite(x) || !std::isfinite(y))
        return 0;
    const int32_t tx = RegionTexelCoordinate(x);
    const int32_t ty = RegionTexelCoordinate(y);
    const int32_t side = static_cast<int32_t>(kImageSide);
    if (tx < 0 || ty < 0 || tx >= side || ty >= side)
        return 0;
    return m_regionImage->GetPixels()[static_cast<size_t>(ty) * kImageSide + static_cast<size_t>(tx)];
}

int32_t CVectorMap::RegionIndexAt(float x, float y) const
{
    const uint8_t v = GetRegionValueAt(x, y);
    if (v < kFirstRegionTexel)
        return -1;
    const size_t index = static_cast<size_t>(v - kFirstRegionTexel);
    if (index >= m_regions.size() || m_regions[index].m_displayOnly)
        return -1;
    return static_cast<int32_t>(index);
}

CRegionData* CVectorMap::GetRegionAt(float x, float y) const
{
    const int32_t index = RegionIndexAt(x, y);
    return index < 0 ? nullptr : const_cast<CRegionData*>(&m_regions[static_cast<size_t>(index)]);
}
