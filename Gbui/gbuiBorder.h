// A scalable frame cut from one texture image in nine pieces: four corners,
// four edges and an optional centre, the edges and centre tiled or
// stretched. The element count only grows; surplus elements are emptied.
#pragma once

#include "gbuiDrawable.h"

class NiTexture;

constexpr uint32_t GBUI_BORDER_STRETCH = 0x1;
constexpr uint32_t GBUI_BORDER_STRETCH_X = 0x2;
constexpr uint32_t GBUI_BORDER_STRETCH_Y = 0x4;
constexpr uint32_t GBUI_BORDER_FILL = 0x8;
constexpr uint32_t GBUI_BORDER_MIN_SIZE = 0x100;

class gbuiBorder : public gbuiDrawable {
public:
    static const NiTypeRecord ms_RTTI;

    // Tiling flags.
    static constexpr uint32_t kStretch = GBUI_BORDER_STRETCH;
    static constexpr uint32_t kStretchX = GBUI_BORDER_STRETCH_X;
    static constexpr uint32_t kStretchY = GBUI_BORDER_STRETCH_Y;
    static constexpr uint32_t kFill = GBUI_BORDER_FILL;
    static constexpr uint32_t kMinSize = GBUI_BORDER_MIN_SIZE;
    // Four vertices an element, at most 65,535 in the geometry.
    static constexpr uint32_t kMaxElements = 65535 / 4;

    gbuiBorder(NiTexture* texture, int32_t imageLeft, int32_t imageTop, int32_t imageRight, int32_t imageBottom,
               int32_t marginLeft, int32_t marginTop, int32_t marginRight, int32_t marginBottom, float x, float y,
               float z, float width, float height, const NiColorA& color, uint32_t flags, float scaleX, float scaleY,
               uint32_t tilingFlags);
    ~gbuiBorder() override;

    const NiTypeRecord* GetTypeRecord() const override { return &ms_RTTI; }
    void CreateGeometry() override;
    void UpdateGeometry() override;

    void SetSize(float width, float height);
    // In texels; stored only when changed, nothing without a texture.
    void SetTexelOffset(float u, float v);
    // Rebuilds only when one of the eight values changes.
    void SetTextureMargins(int32_t imageLeft, int32_t imageTop, int32_t imageRight, int32_t imageBottom,
                           int32_t marginLeft, int32_t marginTop, int32_t marginRight, int32_t marginBottom);

    NiPointer<NiTexture> m_spTexture;
    NiTextureTransform* m_pTextureTransform = nullptr;
    int32_t m_textureLeft = 0;
    int32_t m_textureTop = 0;
    int32_t m_textureRight = 0;
    int32_t m_textureBottom = 0;
    int32_t m_marginLeft = 0;
    int32_t m_marginTop = 0;
    int32_t m_marginRight = 0;
    int32_t m_marginBottom = 0;
    float m_width = 0.0f;
    float m_height = 0.0f;
    uint32_t m_tilingFlags = 0;
    uint32_t m_elementCount = 0;
    uint32_t m_nextElement = 0;

private:
    NiTextureTransform::UV m_texelOffset;
    // One piece in the next element (clipped when a clip rectangle is set);
    // false once the geometry is full.
    bool AddPiece(float x, float y, float width, float height, float u0, float v0, float u1, float v1);
    bool m_full = false;
};
