// The base of everything the toolkit draws: a reference-counted object that
// owns a node with a main and a shadow screen geometry over one set of
// screen elements, and the position, colour, shadow, clip rectangle and
// unit mode every drawable shares. Subclasses build the elements.
#pragma once

#include <cstdint>

#include "NiNode.h"
#include "NiPoint3.h"
#include "NiPointer.h"
#include "NiRefObject.h"
#include "NiRenderProperties.h"
#include "NiScreenGeometry.h"
#include "NiTexturingProperty.h"
#include "NiTypeRecord.h"
#include "ScreenRect.h"

// The flag bits by the names the controls use.
constexpr uint32_t GBUI_DRAW_CENTER_X = 0x1;
constexpr uint32_t GBUI_DRAW_CENTER_Y = 0x2;
constexpr uint32_t GBUI_DRAW_SHADOW = 0x4;
constexpr uint32_t GBUI_DRAW_UNIT_COORDS = 0x8;

class gbuiDrawable : public NiRefObject {
public:
    // Flag bits.
    static constexpr uint32_t kCentreX = GBUI_DRAW_CENTER_X;
    static constexpr uint32_t kCentreY = GBUI_DRAW_CENTER_Y;
    static constexpr uint32_t kShadow = GBUI_DRAW_SHADOW;
    static constexpr uint32_t kRelative = GBUI_DRAW_UNIT_COORDS;
    static constexpr uint32_t kRightAlign = 0x20;
    static constexpr uint32_t kWrap = 0x20000;

    static const NiTypeRecord ms_RTTI;

    gbuiDrawable();
    gbuiDrawable(const gbuiDrawable&) = delete;
    gbuiDrawable& operator=(const gbuiDrawable&) = delete;

    // --- Operations in slot order
    // Empties the screen elements, so a node that stays attached draws nothing.
    ~gbuiDrawable() override;
    virtual const NiTypeRecord* GetTypeRecord() const { return &ms_RTTI; }
    virtual void SetColor(const ColorRGB& color);
    virtual void SetColorA(const NiColorA& color);
    virtual void SetAlpha(float alpha);
    virtual float GetAlpha() const { return m_color.a; }
    virtual void SetReferencePixelHeight(float height);
    virtual void CreateGeometry() = 0;
    virtual void UpdateGeometry() = 0;

    // The anchor in the unit mode's units; the node goes to it in pixels.
    void SetPosition(float x, float y, float z, bool force);
    void SetPosition2D(float x, float y, bool force);
    // The shadow's offset, always in pixels.
    void SetGeometryOffset(float x, float y, float z, bool force);
    // A change of 0x4 alone only attaches or detaches the shadow; any other
    // change rebuilds.
    void SetFlags(uint32_t flags);
    void SetShadowVisible(bool visible);
    // The shadow's alpha as given (not times the colour's alpha).
    void SetShadowAlpha(float alpha);
    void SetClipRect(const ScreenRect& rect);
    NiPointer<NiNode> GetNode() const { return m_spNode; }
    // The base map's clamp mode (wrap both ways when there is no map).
    void SetClampMode(uint32_t mode);
    // 1 bilinear, 0 nearest.
    void SetUnitFilter(int32_t filter);

    bool IsRelative() const { return (m_flags & kRelative) != 0; }
    NiMaterialProperty* GetMaterial() const;
    NiMaterialProperty* GetShadowMaterial() const;
    NiTexturingProperty* GetTexturing() const;

    NiPoint3 m_position;
    NiPoint3 m_shadowOffset;
    float m_shadowAlpha = 0.0f;
    float m_scaleX = 1.0f;
    float m_scaleY = 1.0f;
    float m_referencePixelWidth = 1.0f / 1024.0f;
    float m_referencePixelHeight = 1.0f / 768.0f;
    uint32_t m_flags = 0;
    NiPointer<NiScreenGeometryData> m_spScreenData;
    NiPointer<NiScreenGeometry> m_spScreenGeometry;
    NiPointer<NiScreenGeometry> m_spShadowGeometry;
    NiPointer<NiNode> m_spNode;
    NiColorA m_color;
    int32_t m_createdRelative = 0;
    int32_t m_dirty = 0;
    ScreenRect m_clipRect;

protected:
    // What every drawable's constructor sets: anchor, the text and shape
    // defaults of shadow and units, flags, colour, a node with two slots.
    void InitDrawable(float x, float y, float z, const NiColorA& color, uint32_t flags, float scaleX, float scaleY);
    // New data and the two geometries over it, in the unit mode's
    // coordinates, with one texturing property (texture, transform), the
    // alpha property, vertex colours (the main geometry's as emissive colour
    // when `vertexColoredMain`, else none on either) and the materials (none
    // on a vertex-coloured main geometry; the shadow black at the shadow
    // alpha). Answers the texturing property for the caller's own settings.
    NiTexturingProperty* BuildGeometries(NiTexture* texture, NiTextureTransform* transform, bool vertexColoredMain);
    // A texel offset becomes the transform's translation (shares of the
    // texture); nothing without a texture or when unchanged.
    static void ApplyTexelOffset(NiTexture* texture, float u, float v, NiTextureTransform::UV& stored,
                                 NiTextureTransform* transform);
    // The one screen element of a rectangle-shaped drawable: placed at the
    // origin (centred by the flags), with the texture window when
    // `textured`, vertex colours from the four corners (top-left,
    // bottom-left, bottom-right, top-right) when given, clipped; then the
    // data is rebuilt and the geometries attached.
    void UpdateSingleElement(float width, float height, bool textured, float u0, float v0, float u1, float v1,
                             const NiColorA* corners);
    // Puts the main geometry at child 0 and, with the shadow flag, the
    // shadow at child 1.
    void AttachGeometries();
    void DetachGeometries();
};

// --- Shared pieces of every drawable's geometry (gbuiDrawableParts.cpp)
NiVertexColorProperty* CreateVertexColorProperty(NiVertexColorProperty::LightingMode lighting,
                                                 NiVertexColorProperty::SourceVertexMode source);
// The flag word starts from the engine default (236) and takes the four
// settings; test reference 0.
NiAlphaProperty* CreateAlphaProperty(bool blend, bool test, NiAlphaProperty::AlphaFunction source,
                                     NiAlphaProperty::AlphaFunction destination);
// Every value through its setter: the revision rises by 6.
NiMaterialProperty* CreateMaterialProperty(const ColorRGB& ambient, const ColorRGB& diffuse, const ColorRGB& specular,
                                           const ColorRGB& emissive, float shininess, float alpha);

// Apply mode modulate, the texture (may be null) as base map with the
// filter (bilinear or nearest) and the transform (the map owns it).
NiTexturingProperty* CreateBaseTexturing(NiTexture* texture, bool bilinear, NiTextureTransform* transform);

// A quad and its texture window (left u, top v, right u, bottom v) cut to
// the clip rectangle: the quad is snapped to pixels in the unit mode, the
// texture window shrinks in the same proportion. False when nothing of the
// quad is inside.
struct gbuiQuad {
    float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;
    float u0 = 0.0f, v0 = 0.0f, u1 = 0.0f, v1 = 0.0f;
};
bool ClipToRect(gbuiQuad& quad, const ScreenRect& clip, bool relative);
