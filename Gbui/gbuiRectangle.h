// A filled or textured rectangle with four corner colours, drawn as one
// screen element; clipping interpolates the corner colours at the cut.
#pragma once

#include "gbuiDrawable.h"

class NiTexture;

class gbuiRectangle : public gbuiDrawable {
public:
    static const NiTypeRecord ms_RTTI;

    gbuiRectangle(float x, float y, float width, float height, float z, const NiColorA& color, uint32_t flags,
                  float scaleX, float scaleY, NiTexture* texture, int32_t texelX, int32_t texelY, int32_t texelWidth,
                  int32_t texelHeight);
    ~gbuiRectangle() override;

    const NiTypeRecord* GetTypeRecord() const override { return &ms_RTTI; }
    // Every corner takes the colour.
    void SetColor(const ColorRGB& color) override;
    void SetColorA(const NiColorA& color) override;
    void SetAlpha(float alpha) override;
    void CreateGeometry() override;
    void UpdateGeometry() override;

    // In texels: the texture scrolls inside the texel rectangle.
    void SetTexelOffset(float u, float v);
    void SetTexture(NiTexture* texture);
    // Nothing when unchanged; else stored and rebuilt.
    void SetSize(float width, float height);
    // 0x80: corners A, A, B, B; 0x100: A, B, B, A. The other mode is cleared
    // and A becomes the colour.
    void SetGradient(uint32_t mode, const NiColorA& a, const NiColorA& b);

    float m_width = 0.0f;
    float m_height = 0.0f;
    int32_t m_texelX = 0;
    int32_t m_texelY = 0;
    int32_t m_texelWidth = 0;
    int32_t m_texelHeight = 0;
    NiColorA m_cornerColor[4];
    NiPointer<NiTexture> m_spTexture;
    // Owned by the texturing property's base map.
    NiTextureTransform* m_pTextureTransform = nullptr;

private:
    NiTextureTransform::UV m_texelOffset;
};
