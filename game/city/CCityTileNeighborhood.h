// A named group of tiles with its overlay colour. The saved record holds the
// label and the colour; the colour as read is kept for RestoreColor.
#pragma once

#include <cstdint>
#include <string>

#include "CExtents.h"
#include "CityOverlayShapes.h"
#include "NiPointer.h"
#include "NiTriShape.h"
#include "ZQSerialize.h"

class CCityTileGrid;
class NiTexture;

// Version ladder: 1 label and colour.
class CCityTileNeighborhood : public ZQSerializeBase {
    ZQ_DECLARE_SERIAL(CCityTileNeighborhood)
public:
    // Version, an empty label and three floats.
    static constexpr int64_t kMinArchiveBytes = 2 + 4 + 3 * 4;

    struct Color {
        float r = 1.0f;
        float g = 1.0f;
        float b = 1.0f;
    };

    // The nine overlay pieces, white until coloured.
    void BuildOverlayShapes();
    // Colours the pieces: the fill at alpha 0.4, edges and corners at 0.7.
    void SetColor(float r, float g, float b);
    void RestoreColor() { SetColor(m_kLoadedColor.r, m_kLoadedColor.g, m_kLoadedColor.b); }
    // Counts requests to show the edges; the cells show them while the
    // count is above 0. Off at 0 keeps 0 (and hides them again).
    void AddHighlightRef(bool on);
    // A highlighted neighbourhood shows its fill and takes one show request.
    void SetHighlighted(bool on);
    // --- States and positions (CityNeighborhoodDisplay.cpp); each first finds
    // the neighbourhood's index by its label and does nothing without it.
    // False for the index given last; otherwise every tile of the
    // neighbourhood switches to it.
    bool SetTileState(int32_t index);
    void SetGraffitiVisible(bool on);
    // False without the label; tiles take only 256 x 256 textures.
    bool SetGraffitiTexture(NiTexture* texture);
    // The rectangle of the neighbourhood's last cell in storage order (row
    // by row), z 0; empty when it has none.
    CExtents GetBounds() const;
    // The mean of its cells' centres; false when it has none.
    bool GetCenter(float& x, float& y) const;

    NiTriShape* GetOverlayShape(uint32_t i) const { return i < kOverlayShapeCount ? m_aspShapes[i] : nullptr; }

    std::string m_Label;
    Color m_kColor;
    Color m_kLoadedColor;
    int32_t m_iHighlightRefs = 0;
    bool m_bHighlighted = false;
    CCityTileGrid* m_pkGrid = nullptr;
    int32_t m_iTileState = 0;
    bool m_bGraffitiVisible = false;

private:
    NiPointer<NiTriShape> m_aspShapes[kOverlayShapeCount];
};
