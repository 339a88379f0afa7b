// A rectangle cut out of a texture and coloured through its material; its
// size is the texel rectangle times the scale.
#pragma once

#include "gbuiDrawable.h"

class NiTexture;

class gbuiGlyph2D : public gbuiDrawable {
public:
    static const NiTypeRecord ms_RTTI;

    // A texel width or height of 0 takes the texture's own.
    gbuiGlyph2D(NiTexture* texture, int32_t texelX, int32_t texelY, int32_t texelWidth, int32_t texelHeight, float x,
                float y, const NiColorA& color, uint32_t flags, float scaleX, float scaleY);
    ~gbuiGlyph2D() override;

    const NiTypeRecord* GetTypeRecord() const override { return &ms_RTTI; }
    void CreateGeometry() override;
    void UpdateGeometry() override;

    void SetTexelOffset(float u, float v);
    // The current texel offset back in texels (0 without a texture).
    void GetTexelOffset(float& u, float& v) const;
    // A change of size is left to the next UpdateGeometry.
    void SetTexture(NiTexture* texture);
    // The whole texture drawn once, in the size the glyph has now (its texel
    // rectangle times its scale), and rebuilt at once: a picture of any size
    // fills the box its layout made for it instead of being cut or repeated.
    // A null texture only clears the picture.
    void SetPicture(NiTexture* texture);
    // Drawn size in the unit mode's units.
    void GetSize(float& width, float& height) const;

    int32_t m_texelX = 0;
    int32_t m_texelY = 0;
    int32_t m_texelWidth = 0;
    int32_t m_texelHeight = 0;
    NiPointer<NiTexture> m_spTexture;
    NiTextureTransform* m_pTextureTransform = nullptr;

private:
    NiTextureTransform::UV m_texelOffset;
};
