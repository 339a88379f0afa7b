// Thick lines drawn in screen space as quads that may carry a texture: the
// map's borders, roads, railroads and sea lanes, and chart curves. The
// colour lives in the vertex colours, so a colour change rebuilds.
#pragma once

#include <vector>

#include "NiTexture.h"
#include "ScreenElement.h"
#include "gbuiDrawable.h"

// What the three kinds share: the texture window, the width, the texture
// and the rebuild from nothing.
class TexturedThickLineBase : public gbuiDrawable {
public:
    ~TexturedThickLineBase() override;

    void SetColor(const ColorRGB& color) override;
    void SetColorA(const NiColorA& color) override;
    void SetAlpha(float alpha) override;
    void CreateGeometry() override;
    void UpdateGeometry() override;
    // The new texture's coordinates are computed at the next rebuild.
    void SetTexture(NiTexture* texture);

    int32_t m_texelX = 0;
    int32_t m_texelY = 0;
    int32_t m_texelWidth = 0;
    int32_t m_texelHeight = 0;
    float m_lineWidth = 1.0f;  // source pixels, at least 1
    NiPointer<NiTexture> m_spTexture;
    NiTextureTransform* m_pTextureTransform = nullptr;  // the base map owns it

protected:
    // The corners' texture coordinates: left, top, right, bottom.
    struct TexelWindow {
        float left = 0.0f, top = 0.0f, right = 0.0f, bottom = 0.0f;
    };

    TexturedThickLineBase(float depth, float lineWidth, const NiColorA& color, uint32_t flags, float scaleX,
                          float scaleY, NiTexture* texture, int32_t texelX, int32_t texelY, int32_t texelWidth,
                          int32_t texelHeight, float referenceWidth, float referenceHeight);
    // Adds the quads of the geometry input; (sx, sy) is one source pixel.
    virtual void AddQuads(float sx, float sy) = 0;
    // One quad A B C D with its four texture coordinates (when textured),
    // written into the next element kept from the last rebuild when there
    // is one.
    void AddQuad(const ScreenPoint (&corners)[4], const NiTexCoord (&uv)[4]);
    // The straight quad from (x1, y1) to (x2, y2), ends pushed out by one
    // source pixel; nothing when the ends coincide.
    void AddStraightQuad(float x1, float y1, float x2, float y2, float sx, float sy);
    const TexelWindow& Window() const { return m_window; }

private:
    TexelWindow m_window;
    bool m_textured = false;
    uint32_t m_nextElement = 0;  // the slot the next quad goes to
};

class TexturedThickLine : public TexturedThickLineBase {
public:
    static const NiTypeRecord ms_RTTI;
    TexturedThickLine(float x1, float y1, float x2, float y2, float depth, float lineWidth, const NiColorA& color,
                      uint32_t flags, float scaleX, float scaleY, NiTexture* texture, int32_t texelX, int32_t texelY,
                      int32_t texelWidth, int32_t texelHeight);
    const NiTypeRecord* GetTypeRecord() const override { return &ms_RTTI; }

    float m_x1, m_y1, m_x2, m_y2;

protected:
    void AddQuads(float sx, float sy) override;
};

// Independent straight lines, four coordinates each (x1, y1, x2, y2); a
// trailing partial group is ignored.
class TexturedThickLineList : public TexturedThickLineBase {
public:
    static const NiTypeRecord ms_RTTI;
    TexturedThickLineList(const std::vector<float>& coordinates, float depth, float lineWidth, const NiColorA& color,
                          uint32_t flags, float scaleX, float scaleY, NiTexture* texture, int32_t texelX,
                          int32_t texelY, int32_t texelWidth, int32_t texelHeight);
    const NiTypeRecord* GetTypeRecord() const override { return &ms_RTTI; }

    std::vector<float> m_coordinates;

protected:
    void AddQuads(float sx, float sy) override;
};

// A connected line through points running left to right, its joints
// sheared so that flat neighbours share their joint vertices.
class TexturedThickPolyline : public TexturedThickLineBase {
public:
    static const NiTypeRecord ms_RTTI;
    TexturedThickPolyline(const std::vector<ScreenPoint>& points, float depth, float lineWidth, const NiColorA& color,
                          uint32_t flags, float scaleX, float scaleY, NiTexture* texture, int32_t texelX,
                          int32_t texelY, int32_t texelWidth, int32_t texelHeight);
    const NiTypeRecord* GetTypeRecord() const override { return &ms_RTTI; }

    std::vector<ScreenPoint> m_points;

protected:
    void AddQuads(float sx, float sy) override;
};
