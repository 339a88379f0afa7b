// The text drawable: a laid-out text drawn as one textured quad per glyph
// from the font's first page, with an optional shadow, alignment, wrapping,
// a mask character and clipping. Screen elements are reused across
// rebuilds; surplus ones are collapsed to zero size, never removed.
#pragma once

#include <cstdint>

#include "FontTextLayout.h"
#include "NiTexturingProperty.h"
#include "gbuiDrawable.h"
#include "gbuiLocTable.h"

class ZQBaseFont;

class gbuiString2D : public gbuiDrawable {
public:
    static const NiTypeRecord ms_RTTI;

    // Nothing is drawn until a text is set. A null font leaves the drawable
    // without geometry.
    gbuiString2D(ZQBaseFont* font, float x, float y, int32_t layoutMode, const NiColorA& color, uint32_t flags,
                 float scaleX, float scaleY, float wrapWidth, float lineSpacing);
    ~gbuiString2D() override;

    const NiTypeRecord* GetTypeRecord() const override { return &ms_RTTI; }
    void SetReferencePixelHeight(float height) override;
    void CreateGeometry() override;
    void UpdateGeometry() override;

    // Null is the empty text; the text is copied.
    void SetText(const char* text);
    // Kept without copying: the caller keeps it alive. Null is the empty text.
    void SetTextW(const char16_t* text);
    void SetLocalizedText(const GBUILocCouple* couple);
    // Null is refused.
    void SetFont(ZQBaseFont* font, bool force);
    void SetWrapWidth(float width);
    void SetLineSpacing(float spacing);
    void Resume();
    void Relayout();
    void UpdateWrapWidth();

    // The drawn size, in the unit mode's units; (0, 0) without a layout.
    void GetExtent(float& width, float& height) const;
    // (x, y) in pixels from the anchor; 0 without font or layout.
    int32_t GetCharacterAt(float x, float y) const;
    // In font pixels; false when no line or glyph matches.
    bool GetCharacterPosition(int32_t index, float& x, float& y) const;
    // Font pixels to the unit mode's units.
    void Scales(float& sx, float& sy) const;

    bool m_suspended = false;
    char m_maskCharacter = 0;
    float m_wrapWidth = 0.0f;
    float m_lineSpacing = 0.0f;
    uint32_t m_elementCapacity = 0;
    uint32_t m_elementsUsed = 0;
    int32_t m_layoutMode = 0;
    ZQBaseFont* m_spFont = nullptr;
    FontTextLayout* m_pLayout = nullptr;
    bool m_ownsText = false;
    const char16_t* m_pWideText = nullptr;
    GBUILocCouple* m_pLocCouple = nullptr;
    // Waiting for an open batch's close to build its geometry.
    bool m_geometryDeferred = false;

private:
    void FreeText();
    void EmitQuad(const gbuiQuad& quad);
};
