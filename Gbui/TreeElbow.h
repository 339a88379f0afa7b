// The connection line of a tree item: an L of two bars, down the left edge
// of its rectangle and along the bottom, meeting on the diagonal. The line
// texture repeats one texel per pixel along each bar.
#pragma once

#include "gbuiDrawable.h"

class NiTexture;

class TreeElbow : public gbuiDrawable {
public:
    static const NiTypeRecord ms_RTTI;

    // The float before the line width is not used; the line width is at
    // least 1 pixel.
    TreeElbow(NiTexture* texture, float x, float y, float width, float height, float unused, float lineWidth,
              const NiColorA& color, uint32_t flags, float scaleX, float scaleY);
    ~TreeElbow() override;

    const NiTypeRecord* GetTypeRecord() const override { return &ms_RTTI; }
    // Without a texture there is no main geometry and nothing is drawn.
    void CreateGeometry() override;
    void UpdateGeometry() override;

    // In the unit mode's units; nothing when unchanged.
    void SetSize(float width, float height);

    float m_fHeight = 0.0f;
    float m_fWidth = 0.0f;
    float m_fLineWidth = 1.0f;
    NiPointer<NiTexture> m_spTexture;
    // Owned by the texturing property's base map.
    NiTextureTransform* m_pkTextureTransform = nullptr;

    // Elements of the two bars.
    static constexpr uint32_t kHorizontalBar = 0;
    static constexpr uint32_t kVerticalBar = 1;

private:
    void Attach();
};
