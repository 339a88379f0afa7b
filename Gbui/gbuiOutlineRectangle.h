// A rectangle's frame of a given thickness, a line pattern repeated along
// each side: four mitred four-vertex polygons (top, right, bottom, left).
#pragma once

#include "gbuiDrawable.h"

class NiTexture;

class gbuiOutlineRectangle : public gbuiDrawable {
public:
    static const NiTypeRecord ms_RTTI;

    // The integer before the thickness is not used; thickness is at least 1.
    gbuiOutlineRectangle(NiTexture* texture, float x, float y, float width, float height, int32_t unused,
                         float thickness, const NiColorA& color, uint32_t flags, float scaleX, float scaleY);
    ~gbuiOutlineRectangle() override;

    const NiTypeRecord* GetTypeRecord() const override { return &ms_RTTI; }
    void CreateGeometry() override;
    void UpdateGeometry() override;

    void SetSize(float width, float height);

    float m_height = 0.0f;
    float m_width = 0.0f;
    float m_thickness = 1.0f;
    NiPointer<NiTexture> m_spTexture;
    NiTextureTransform* m_pTextureTransform = nullptr;

private:
    void Attach();
};
