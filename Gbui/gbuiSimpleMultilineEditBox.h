// The text area: the one-line edit box word-wrapped over several lines, with
// line feeds, caret moves by lines and pages and a selection drawn as up to
// three rectangles (first line, full lines between, last line). The internal
// box is the one a scrolling wrapper holds.
#pragma once

#include "gbuiSimpleEditBox.h"

class gbuiScrollableMultilineEditBox;

class gbuiSimpleMultilineEditBox : public gbuiSimpleEditBox {
    ZQ_DECLARE_SERIAL(gbuiSimpleMultilineEditBox)
public:
    gbuiSimpleMultilineEditBox() = default;
    // The one-line box's; SetUpMultiline (or a layout's Rebuild) makes it
    // wrap and gives it its two further selection rectangles.
    gbuiSimpleMultilineEditBox(int32_t id, SimpleEditBoxStyle* style, float x, float y, float w, float h,
                               const char* text, const char* toolTipText)
        : gbuiSimpleEditBox(id, style, x, y, w, h, text, toolTipText)
    {
    }
    ~gbuiSimpleMultilineEditBox() override;

    // --- Base control and edit box operations (gbuiSimpleMultilineEditBox.cpp;
    // mouse, keys and caret moves in gbuiSimpleMultilineEditBoxInput.cpp)
    // Null is ignored; the style's string style is changed in place to wrap.
    void SetStyle(BasicControlStyle* style) override;
    // In the box's units, as its size; its text gets it in the text's.
    void SetWordWrapWidth(float width) override;
    // Notes and plans run to pages: room for about ten of them.
    uint32_t UnwrittenMaxLength() const override { return 32000; }
    // The outline frames the text area; the caret shows where typing goes.
    bool FramesItsTextWhenActive() const override { return false; }
    void OnActivated() override;
    void OnDeactivated() override;
    void OnMouseMove(float x, float y, uint32_t keys) override;
    void OnLButtonDown(float x, float y, uint32_t keys) override;
    int32_t OnNavigationKey() override;
    int32_t OnKeyDown(int32_t key, int32_t modifiers) override;
    int32_t OnChar(int32_t character, int32_t modifiers) override;
    void Rebuild(gbuiGUIPartition* partition) override;
    void MoveCaretHome(uint8_t modifiers) override;
    void MoveCaretEnd(uint8_t modifiers) override;
    void SetSelectionColor(const NiColorA& color) override;
    void UpdateCaret() override;
    void OnTextChanged() override;

    // --- Its own operations
    virtual void MoveCaretDown(uint8_t modifiers);
    virtual void MoveCaretUp(uint8_t modifiers);
    virtual void PageDown(uint8_t modifiers);
    virtual void PageUp(uint8_t modifiers);
    // x, y in screen pixels; 0 without a text drawable.
    virtual int32_t CharIndexAt(float x, float y);
    // The caret's place before the character, in the control's units and
    // coordinates; (0, 0) without a text drawable or a place for it.
    virtual void CaretPosition(uint32_t index, float& x, float& y);
    virtual void RefreshCaret() { UpdateCaret(); }
    virtual void HideCaretAndSelection();
    virtual void SetUpMultiline();

    // One line of text in the control's units: the font's line height and
    // the line spacing.
    float LineHeight() const;
    // A width in the box's units as a wrap width in its text's units.
    float WrapWidthFor(float width) const;
    // A place or size in the text's units into the box's.
    void TextToBoxUnits(float& x, float& y) const;

    NiPointer<gbuiRectangle> m_selectionRectLast;
    NiPointer<gbuiRectangle> m_selectionRectMiddle;

protected:
    void DetachBars() override;
    void ClipEditParts() override;
    // Moves the caret by dy in the control's units from its place.
    void MoveCaretBy(float dy, uint8_t modifiers);
    // Puts the rectangle at (x, y) with the size, clipped to the text area,
    // and attaches it while the box is active.
    void ShowBar(gbuiRectangle* part, float x, float y, float w, float h);
    void HideBar(gbuiRectangle* part);
};

// The box inside the scrollable text area: it pages by the height of its
// wrapper (its parent's parent) less one line, or by its own height less
// one line while it has none, and hands its clip out on every call.
class gbuiInternalSimpleMultilineEditBox : public gbuiSimpleMultilineEditBox {
    ZQ_DECLARE_SERIAL(gbuiInternalSimpleMultilineEditBox)
public:
    static constexpr int kVersion = -23;

    gbuiInternalSimpleMultilineEditBox() = default;
    gbuiInternalSimpleMultilineEditBox(int32_t id, SimpleEditBoxStyle* style, float x, float y, float w, float h,
                                       const char* text, const char* toolTipText)
        : gbuiSimpleMultilineEditBox(id, style, x, y, w, h, text, toolTipText)
    {
    }

    // (gbuiInternalSimpleMultilineEditBox.cpp)
    bool UpdateClipRect() override;
    // The box's press, then the wrapper's scroll-bar thumb takes the focus,
    // so the wheel scrolls the text.
    void OnLButtonDown(float x, float y, uint32_t keys) override;
    // The box's, then the wrapper's scroll range (which keeps the caret in
    // view).
    void UpdateCaret() override;
    void PageDown(uint8_t modifiers) override;
    void PageUp(uint8_t modifiers) override;

    // The wrapper's height, or the box's own without one, less one line.
    float PageHeight() const;
    // The scrolling text area holding the box (its parent's parent), or null.
    gbuiScrollableMultilineEditBox* GetWrapper() const;
};
