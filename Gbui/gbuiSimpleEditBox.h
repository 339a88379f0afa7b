// The one-line text field: caret and selection drawn as two thin bars, text
// scrolled sideways to keep the caret in view, word selection, the text
// clipboard, a numeric filter, a password mask and a length limit. Event 24
// on every change, 1 when the player leaves with a changed text.
#pragma once

#include <string>

#include "SimpleEditBoxStyle.h"
#include "gbuiBasicControl.h"

class gbuiSimpleEditBox : public gbuiBasicControl {
    ZQ_DECLARE_SERIAL(gbuiSimpleEditBox)
public:
    static constexpr int kVersion = -23;
    // Ctrl and Shift in the modifier byte.
    static constexpr uint8_t kCtrl = 0x03;
    static constexpr uint8_t kShift = 0xc0;
    // The caret of a box made in code: the end of whatever text it holds.
    static constexpr uint32_t kCaretAtEnd = 0xFFFFFFFFu;

    gbuiSimpleEditBox() = default;
    gbuiSimpleEditBox(int32_t id, SimpleEditBoxStyle* style, float x, float y, float w, float h, const char* text,
                      const char* toolTipText);
    ~gbuiSimpleEditBox() override;

    // --- Base control operations (gbuiSimpleEditBox.cpp, mouse and keys in
    // gbuiSimpleEditBoxInput.cpp)
    void SetText(const char* text) override;
    void OnActivated() override;
    void OnDeactivated() override;
    void OnMouseMove(float x, float y, uint32_t keys) override;
    void OnLButtonDown(float x, float y, uint32_t keys) override;
    void OnLButtonUp(float x, float y, uint32_t keys) override;
    void OnLButtonClick(float x, float y, uint32_t keys) override;
    void OnLButtonDoubleClick(float x, float y, uint32_t keys) override;
    int32_t OnNavigationKey() override;
    int32_t OnKeyDown(int32_t key, int32_t modifiers) override;
    bool TakesKeys() const override { return !(m_editFlags & GBUI_EDIT_READ_ONLY); }
    int32_t OnChar(int32_t character, int32_t modifiers) override;
    bool UpdateClipRect() override;
    void Rebuild(gbuiGUIPartition* partition) override;
    // The control's, then the text area follows the new size.
    void SetSize(float w, float h) override;

    // --- Its own operations (caret moves and editing in gbuiSimpleEditBoxEdit.cpp)
    virtual void MoveCaretLeft(uint8_t modifiers);
    virtual void MoveCaretRight(uint8_t modifiers);
    virtual void MoveCaretHome(uint8_t modifiers);
    virtual void MoveCaretEnd(uint8_t modifiers);
    virtual uint32_t GetCharIndexAt(float screenX);
    virtual float GetCharX(uint32_t index);
    // A scaled box whose text is drawn in pixels: the text's places are
    // pixels, the box's screen shares.
    bool PixelTextInScaledBox() const;
    // Null is ignored.
    virtual void SetEditStyle(SimpleEditBoxStyle* style);
    virtual void SetCaretColor(const NiColorA& color);
    virtual void SetSelectionColor(const NiColorA& color);
    // The caret and selection bars placed, the text scrolled to the caret.
    void PlaceCaret();
    virtual void UpdateCaret();
    virtual void OnTextChanged();
    // The length limit editing keeps to: m_maxStrLen, or for a box whose
    // record gave none (0) the default of its kind.
    uint32_t MaxLength() const;
    virtual uint32_t UnwrittenMaxLength() const;

    // --- Editing (gbuiSimpleEditBoxEdit.cpp)
    // The word start before p and the end of the word (and its following
    // white space) at p.
    uint32_t FindWordStart(uint32_t p) const;
    uint32_t FindWordEnd(uint32_t p) const;
    bool DeleteSelection();
    // False when the numeric filter refuses it.
    bool AcceptsCharacter(char c) const;
    void InsertCharacter(char c);
    void ClampToMaxLength();
    void Copy();
    void Cut();
    void Paste();
    // Caret and anchor within 0 .. length.
    void ClampCaret();
    uint32_t GetCaretPos() const { return m_caretPos; }
    uint32_t GetAnchorPos() const { return m_anchorPos; }
    void SetSelection(uint32_t anchor, uint32_t caret);

    // A record that gives no caret colour keeps the style's: a caret one
    // can see.
    NiColorA m_caretColor{0.0f, 0.0f, 0.0f, 1.0f};
    NiColorA m_selectionColor;
    float m_pixelMargin = 0.0f;
    uint32_t m_caretPos = 0;
    uint32_t m_anchorPos = 0;
    uint32_t m_editFlags = 0;
    char m_maskChar = 0;
    uint32_t m_maxStrLen = 0;
    NiPointer<gbuiRectangle> m_spCaretBar;
    NiPointer<gbuiRectangle> m_spSelectionBar;
    gbuiString m_textOnActivate;
    float m_textHomeX = 0.0f;
    float m_textHomeY = 0.0f;
    ScreenRect m_textArea;

protected:
    // Pixel size in control units.
    void PixelUnits(float& sx, float& sy) const;
    uint32_t TextLength() const { return m_text.GetLength(); }
    std::string TextString() const;
    // Stores the text without touching the drawable.
    void ReplaceText(const std::string& text);
    // Takes every caret and selection drawable off the screen node.
    virtual void DetachBars();
    void ComputeTextArea();
    void ClipTextToArea();
    // The ancestral clip handed to the drawables, and while active to the
    // focus outline and the bars.
    virtual void ClipEditParts();
    // Characters and polled characters: the commands and typed characters.
    int32_t HandleCharacter(int32_t c, uint32_t modifiers);
    // Window key codes for the editing keys after Return, Tab and Escape.
    int32_t HandleEditKey(int32_t key, uint8_t modifiers);
    // The polled keys: the first newly pressed key of the table goes to
    // OnKeyDown; without one, the key pressed this frame is typed through
    // the key-to-character table (Ctrl with a, c, v, x, z: the commands).
    struct PolledEditKey {
        uint32_t engine;
        int32_t window;
    };
    int32_t PollEditKeys(const PolledEditKey* keys, size_t count);

private:
    // L, R and C of the selection and caret bars.
    void BarSpan(float& left, float& right, float& caret);
    void MakeBars();
    void PlaceBars(float caretX, float left, float right, const ScreenRect& clip);
};
