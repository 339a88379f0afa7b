// The scrolling text area: an auto-scroll panel that owns an internal
// multi-line edit box on its content panel, keeps the scroll range equal to
// the text's height and the caret's line in view, and hands the box's own
// events and text settings to it.
#pragma once

#include <cstdint>

#include "gbuiAutoScrollPanel.h"

class gbuiInternalSimpleMultilineEditBox;

class gbuiScrollableMultilineEditBox : public gbuiAutoScrollPanel {
    ZQ_DECLARE_SERIAL(gbuiScrollableMultilineEditBox)
public:
    static constexpr int kVersion = -23;

    // An internal box parented to this control; a layout's stored one
    // replaces it.
    gbuiScrollableMultilineEditBox();
    ~gbuiScrollableMultilineEditBox() override;

    // The panel's (its parts too), then the internal box's.
    void SetId(int32_t id) override;
    void SetScaled(bool scaled) override;
    // The internal box's, then the scroll range.
    void SetText(const char* text) override;
    void SetWordWrapWidth(float width) override;
    void SetLineSpacing(float spacing) override;
    void SetFont(ZQBaseFont* font) override;
    // The internal box's (0, null or (0, 0) without one).
    float GetLineSpacing() const override;
    const char* GetText() const override;
    void GetTextExtent(float& w, float& h) const override;
    void SetTextColor(const NiColorA& color) override;
    // 1, 21, 23, 24 and 41 are the box's events: the internal box's only.
    void EnableEvent(int32_t code) override;
    void SetEventSink(gbuiEventQueue* sink) override;
    void Rebuild(gbuiGUIPartition* partition) override;
    // The internal box goes under the content panel with this control's id
    // and box events; nothing without one.
    void OnAfterLoad(gbuiGUIPartition* partition) override;

    // Content height = the text's height plus the box's margin; the box at
    // least as high as this control; the caret kept in view.
    void UpdateScrollRange();
    // Scrolls by the caret line's overflow above or below the view.
    void EnsureCaretVisible();

    gbuiInternalSimpleMultilineEditBox* GetInternalEditBox() const { return m_internalEditBox; }

    // Owned; null only when a layout stored none.
    gbuiInternalSimpleMultilineEditBox* m_internalEditBox = nullptr;

private:
    void ReplaceInternalEditBox(gbuiInternalSimpleMultilineEditBox* box);
    // After a load: the box's id, and its events moved to it.
    void HandBoxEventsToInternalBox();
};
