// The base of every control: a node in a tree of controls with an id, texts
// (plain or from a localisation table), a style and state that choose its
// look, placement, clipping, hit testing, an event mask and the event
// handlers the library's input routing calls.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "BitArray.h"
#include "NiNode.h"
#include "NiPointer.h"
#include "ScreenRect.h"
#include "ZQSerialize.h"
#include "gbuiBorder.h"
#include "gbuiGlyph2D.h"
#include "gbuiList.h"
#include "gbuiRectangle.h"
#include "gbuiString.h"
#include "gbuiString2D.h"

class BasicControlStyle;
class GBUILocCouple;
class gbuiEventQueue;
class gbuiGUIPartition;
class gbuiLocTable;
class ZQBaseFont;

// State bits.
constexpr uint32_t GBUI_STATE_DEFAULT = 0x1;
constexpr uint32_t GBUI_STATE_PRESSED = 0x2;
constexpr uint32_t GBUI_STATE_HOT = 0x4;
constexpr uint32_t GBUI_STATE_SELECTED = 0x8;
constexpr uint32_t GBUI_STATE_DISABLED = 0x10;
constexpr uint32_t GBUI_STATE_HIDDEN = 0x20;
constexpr uint32_t GBUI_STATE_PARENT_DISABLED = 0x200;
constexpr uint32_t GBUI_STATE_OUT_OF_PLAY = GBUI_STATE_DISABLED | GBUI_STATE_PARENT_DISABLED;

// Behaviour flags.
constexpr uint32_t GBUI_CTRL_CENTER_X = 0x1;
constexpr uint32_t GBUI_CTRL_CENTER_Y = 0x2;
constexpr uint32_t GBUI_CTRL_SCALED = 0x8;
constexpr uint32_t GBUI_CTRL_FIT_TEXT = 0x100;
constexpr uint32_t GBUI_CTRL_STYLE_SIZE = 0x200;
constexpr uint32_t GBUI_CTRL_NO_TAB = 0x400;
constexpr uint32_t GBUI_CTRL_MODAL = 0x800;
constexpr uint32_t GBUI_CTRL_ALWAYS_FRONT = 0x1000;
constexpr uint32_t GBUI_CTRL_NO_HIT = 0x2000;
constexpr uint32_t GBUI_CTRL_NO_ACTIVATE = 0x4000;
constexpr uint32_t GBUI_CTRL_ALWAYS_BACK = 0x8000;
constexpr uint32_t GBUI_CTRL_FOCUS_ON_PRESS = 0x10000;
constexpr uint32_t GBUI_CTRL_ALPHA_FOREGROUND = 0x40000;
constexpr uint32_t GBUI_CTRL_ALPHA_BACKGROUND = 0x80000;
constexpr uint32_t GBUI_CTRL_NEVER_FRONT = 0x800000;
// Either keeps a control out of the tab order.
constexpr uint32_t GBUI_CTRL_TAB_EXCLUDED = GBUI_CTRL_NO_TAB | GBUI_CTRL_NO_ACTIVATE;

// Event codes.
enum gbuiEventCode : int32_t {
    GBUI_EV_DEFAULT_ACTION = 1,
    GBUI_EV_MOUSE_MOVE = 2,
    GBUI_EV_LCLICK = 3,
    GBUI_EV_LDOUBLE = 4,
    GBUI_EV_LHELD = 5,
    GBUI_EV_LDOWN = 6,
    GBUI_EV_LUP = 7,
    GBUI_EV_MOUSEOVER_GAINED = 8,
    GBUI_EV_MOUSEOVER_LOST = 9,
    GBUI_EV_RCLICK = 10,
    GBUI_EV_RDOUBLE = 11,
    GBUI_EV_RHELD = 12,
    GBUI_EV_RDOWN = 13,
    GBUI_EV_RUP = 14,
    GBUI_EV_WHEEL = 15,
    GBUI_EV_ACTIVATED = 16,
    GBUI_EV_DEACTIVATED = 17,
    GBUI_EV_CURSOR_ENTER = 18,
    GBUI_EV_CURSOR_MOVE = 19,
    GBUI_EV_CURSOR_LEAVE = 20,
    GBUI_EV_NAVIGATION = 21,
    GBUI_EV_KEYUP = 22,
    GBUI_EV_CHAR = 23,
    GBUI_EV_24 = 24,
    GBUI_EV_FOCUS_GAINED = 34,
    GBUI_EV_FOCUS_LOST = 35,
    GBUI_EV_MCLICK = 36,
    GBUI_EV_MDOUBLE = 37,
    GBUI_EV_MHELD = 38,
    GBUI_EV_MDOWN = 39,
    GBUI_EV_MUP = 40,
    GBUI_EV_KEYDOWN = 41,
};
constexpr uint32_t GBUI_EVENT_BITS = 42;

// The visual state index of a state word under a mask of allowed states.
int gbuiVisualStateIndex(uint32_t state, uint32_t allowableStates);

class gbuiBasicControl : public ZQSerializeBase {
    ZQ_DECLARE_SERIAL(gbuiBasicControl)
public:
    // The record's current version.
    static constexpr int kVersion = -18;

    // The parent value of a control held by something that is not a
    // control; every walk up the tree stops at it.
    static gbuiBasicControl* ParentMarker() { return reinterpret_cast<gbuiBasicControl*>(intptr_t(-1)); }
    static bool IsRealParent(const gbuiBasicControl* p) { return p && p != ParentMarker(); }

    // The toolkit's process-wide control roles (none owned).
    struct Roles {
        gbuiBasicControl* mouseOver = nullptr;
        gbuiBasicControl* focus = nullptr;
        gbuiBasicControl* active = nullptr;
        gbuiBasicControl* entered = nullptr;
        gbuiBasicControl* pressed[3] = {nullptr, nullptr, nullptr};
        gbuiBasicControl* lastClick[3] = {nullptr, nullptr, nullptr};
        double lastClickTime[3] = {0.0, 0.0, 0.0};
    };
    static Roles& GetRoles();
    // Button indexes of the pressed and last-click roles.
    static constexpr int kLeft = 0;
    static constexpr int kRight = 1;
    static constexpr int kMiddle = 2;

    gbuiBasicControl();
    gbuiBasicControl(int32_t id, BasicControlStyle* style, float x, float y, float w, float h, const char* text,
                     const char* toolTipText);
    ~gbuiBasicControl() override;
    gbuiBasicControl(const gbuiBasicControl&) = delete;
    gbuiBasicControl& operator=(const gbuiBasicControl&) = delete;

    // --- Operations in slot order (after the archive's four)
    virtual void SetWidth(float w);
    virtual void SetHeight(float h);
    virtual void SetSize(float w, float h);
    virtual void SetId(int32_t id) { m_id = id; }
    virtual void SetTextCouple(const GBUILocCouple* couple);
    virtual void SetTextCouple(const gbuiLocTable* table, const char* key);
    virtual void SetTextCouple(const char* tableName, const char* key);
    virtual void SetText(const char* text);
    virtual void SetWordWrapWidth(float width);
    virtual void SetLineSpacing(float spacing);
    virtual float GetLineSpacing() const { return m_lineSpacing; }
    virtual const char* GetText() const { return m_text.GetText(); }
    virtual void GetTextExtent(float& w, float& h) const;
    virtual void SetTextColor(const NiColorA& color);
    virtual void SetTextScale(float sx, float sy);
    virtual void SetFont(ZQBaseFont* font);
    virtual void SetStyle(BasicControlStyle* style);
    virtual void CopyFrom(const gbuiBasicControl& other);
    virtual void SetEventSound(int32_t event, int32_t entry, int32_t soundId);
    virtual int32_t GetEventSoundMode(int32_t event) const;
    virtual int32_t GetEventSoundId(int32_t event) const;
    virtual int32_t GetDefaultEventSoundMode(int32_t event) const;
    virtual void SetEventSoundDefault(int32_t flag);
    virtual void Show(bool force);
    virtual void Hide(bool force);
    virtual void SetScaled(bool scaled);
    virtual void SetParent(gbuiBasicControl* parent);
    // Takes this control and its descendants out of a tab order.
    void DropSubtreeFromTabOrder(gbuiList<gbuiBasicControl>& order);
    virtual gbuiBasicControl* GetDefaultChild();
    virtual void AddChild(gbuiBasicControl* child);
    virtual void RemoveChild(gbuiBasicControl* child);
    virtual void SetOrder(int32_t order);
    virtual void SetMouseOver();
    virtual void ClearMouseOver();
    virtual void SetFocus();
    virtual void ClearFocus();
    virtual void Activate();
    virtual void Deactivate();
    virtual gbuiBasicControl* FindControlAt(float x, float y);
    virtual void EnableEvent(int32_t code) { m_events.Set(uint32_t(code)); }
    virtual void DisableEvent(int32_t code) { m_events.Clear(uint32_t(code)); }
    virtual bool IsEventEnabled(int32_t code) const { return m_events.Test(uint32_t(code)); }
    virtual void SetEventSink(gbuiEventQueue* sink) { m_pEventSink = sink; }
    // Event handlers; x and y are screen pixels, keys the routing's button
    // and modifier word.
    virtual void OnDefaultAction();
    virtual void OnMouseOverGained();
    virtual void OnMouseOverLost();
    virtual void OnActivated();
    virtual void OnDeactivated();
    virtual void OnFocusGained();
    virtual void OnFocusLost();
    virtual void OnCursorEnter();
    virtual void OnCursorMove();
    virtual void OnCursorLeave();
    virtual void OnMouseMove(float x, float y, uint32_t keys);
    virtual void OnLButtonDown(float x, float y, uint32_t keys);
    virtual void OnLButtonUp(float x, float y, uint32_t keys);
    virtual void OnLButtonClick(float x, float y, uint32_t keys);
    virtual void OnLButtonDoubleClick(float x, float y, uint32_t keys);
    virtual int32_t OnLButtonHeld(float x, float y, uint32_t keys);
    virtual void OnRButtonDown(float x, float y, uint32_t keys);
    virtual void OnRButtonUp(float x, float y, uint32_t keys);
    virtual void OnRButtonHeld(float x, float y, uint32_t keys);
    virtual void OnRButtonClick(float x, float y, uint32_t keys);
    virtual void OnRButtonDoubleClick(float x, float y, uint32_t keys);
    virtual void OnMButtonDown(float x, float y, uint32_t keys);
    virtual void OnMButtonUp(float x, float y, uint32_t keys);
    virtual void OnMButtonHeld(float x, float y, uint32_t keys);
    virtual void OnMButtonClick(float x, float y, uint32_t keys);
    virtual void OnMButtonDoubleClick(float x, float y, uint32_t keys);
    virtual void OnMouseWheel(float delta);
    virtual void FireEvent24();
    // Polled Return and Tab (engine key codes).
    virtual int32_t OnNavigationKey();
    // Window key codes and characters.
    virtual int32_t OnKeyDown(int32_t key, int32_t modifiers);
    // Whether the control answers keys of its own (a box, a button, a list,
    // a bar, a choice), and so is a stop of Tab and Shift+Tab.
    virtual bool TakesKeys() const { return false; }
    // The control that has the keys when Tab or Shift+Tab comes to this one:
    // itself when it takes keys and is shown, else none (a tree: an item).
    virtual gbuiBasicControl* GetTabStop() { return TakesKeys() && !IsHiddenInTree() ? this : nullptr; }
    virtual int32_t OnKeyUp(int32_t key, int32_t modifiers);
    virtual int32_t OnChar(int32_t character, int32_t modifiers);
    virtual void ComputeAncestoralClipRect(ScreenRect& out) const;
    virtual bool UpdateClipRect();
    virtual void SetState(uint32_t state, bool force);
    virtual void ApplyStyle(uint32_t state);
    virtual void Rebuild(gbuiGUIPartition* partition);
    virtual void OnAfterLoad(gbuiGUIPartition* partition) { (void)partition; }
    // Controls this one owns outside the layout's lists (a tree its items).
    // A layout's reader checks that each is owned once and, when a read
    // fails, has every control it made let go of them before it deletes
    // everything it made.
    virtual void GetOwnedControls(std::vector<gbuiBasicControl*>& out) const { (void)out; }
    virtual void ForgetOwnedControls() {}
    // Whether the focus outline frames the control's text rather than the
    // control: text the player types into outgrows any frame drawn around
    // it as the control took the keys.
    virtual bool FramesItsTextWhenActive() const { return true; }

    // --- Texts
    // False when nothing changed.
    bool SetTextInternal(const char* text);
    // printf rules, any length; the result is shown as plain text.
    void SetTextFormat(const char* format, ...)
#if defined(__GNUC__)
        __attribute__((format(printf, 2, 3)))
#endif
        ;
    const char* GetToolTipText() const { return m_toolTipText.GetText(); }
    const GBUILocCouple* GetTextCouple() const { return m_pCoupleText; }
    const GBUILocCouple* GetToolTipCouple() const { return m_pCoupleToolTipText; }

    // --- Tree
    gbuiBasicControl* GetTopmostParent();
    bool IsChild(const gbuiBasicControl* control) const { return m_children.Contains(control); }
    gbuiBasicControl* GetParent() const { return m_pParent; }
    int32_t GetId() const { return m_id; }
    void AssignStyle(BasicControlStyle* style)
    {
        if (style)
            m_style = style;
    }
    BasicControlStyle* GetStyle() const { return m_style; }
    NiPointer<NiNode> GetScreenNode() const { return m_spScreenNode; }
    NiPointer<gbuiString2D> GetTextDrawable() const { return m_pText; }
    NiPointer<gbuiGlyph2D> GetGlyph() const { return m_pBackgroundGlyph; }
    // Whether the control or an ancestor is hidden.
    bool IsHiddenInTree() const;
    bool IsOutOfPlay() const { return (m_state & GBUI_STATE_OUT_OF_PLAY) != 0; }

    // --- Events
    int32_t FireEvent(int32_t code) { return RaiseEvent(code, 0, 0); }
    gbuiBasicControl* GetNextInTabOrder();
    gbuiBasicControl* GetPreviousInTabOrder();
    gbuiBasicControl* GetFirstInTabOrder();
    void RebuildTabOrder();

    // --- Placement and look
    void GetPosition(float& x, float& y, float& z) const
    {
        x = m_x;
        y = m_y;
        z = m_z;
    }
    void SetPositionXYZ(float x, float y, float z, bool force);
    void SetPosition(float x, float y, bool force);
    void SetDepth(float z);
    void SetX(float x);
    void GetScreenPosition(float& x, float& y, float& z) const;
    void SetRect(const ScreenRect& rect);
    void UpdateChildClipRects();
    void ApplyClipToDrawable(gbuiDrawable* drawable, const ScreenRect& rect) const;
    bool ContainsPoint(float x, float y) const;
    // Whether the point (client pixels) lies in the control's own box, not
    // counting a picture drawn past it.
    bool InOwnBox(float x, float y) const;
    void GetBounds(ScreenRect& out) const;
    void GetTextRect(ScreenRect& out) const;
    void FitBorderToRect(const ScreenRect& rect, int32_t marginX, int32_t marginY, bool resizeControl,
                         bool moveBorder);
    // Stores the foreground glyph's texel offset and puts it on that glyph.
    void SetGlyphOffset(float x, float y);
    void Disable(bool force);
    void Enable(bool force);

    // --- Members, in record order where saved
    int32_t m_id = 0;
    NiPointer<gbuiRectangle> m_pRectangle;
    NiPointer<gbuiGlyph2D> m_pBackgroundGlyph;
    NiPointer<gbuiGlyph2D> m_pForegroundGlyph;
    NiPointer<gbuiBorder> m_pBorder;
    NiPointer<gbuiString2D> m_pText;
    NiPointer<NiNode> m_spScreenNode;
    NiPointer<NiNode> m_spChildNode;
    BasicControlStyle* m_style = nullptr;
    uint32_t m_state = 0;
    uint32_t m_allowableStates = 0xFFFFFFFFu;
    uint32_t m_flags = 0;
    int32_t fontScript = 0;
    GBUILocCouple* m_pCoupleText = nullptr;
    GBUILocCouple* m_pCoupleToolTipText = nullptr;
    gbuiString m_text;
    gbuiString m_toolTipText;
    float m_x = 0.0f;
    float m_y = 0.0f;
    float m_z = 0.0f;
    float m_w = 0.0f;
    float m_h = 0.0f;
    float m_wordWrapWidth = 0.0f;
    float m_lineSpacing = 0.0f;
    float m_eventWaitTime = 0.0f;
    float m_lastHeldTime = 0.0f;
    int32_t m_orderAmongstSiblings = 0;
    ScreenRect m_hotspot;
    gbuiBasicControl* m_pParent = nullptr;
    int32_t m_parentId = 0;
    float m_foregroundGlyphOffset[2] = {0.0f, 0.0f};
    gbuiList<gbuiBasicControl> m_children;
    gbuiList<gbuiBasicControl> m_tabOrder;
    BitArray m_events{GBUI_EVENT_BITS};
    ScreenRect m_clipRect;
    ScreenRect m_ancestoralClipRect;
    gbuiEventQueue* m_pEventSink = nullptr;

    // Each couple belongs to one control. HoldCouple answers the couple, or
    // a copy of it when a control already holds it (a record may name the
    // same couple twice); ReleaseCouple deletes it and clears the pointer.
    static GBUILocCouple* HoldCouple(GBUILocCouple* couple);
    static void ReleaseCouple(GBUILocCouple*& couple);
    // An event mask's record: the count of set codes, then each code in
    // ascending order. Codes past the mask are skipped with a log line
    // naming the control `id`.
    static void SerializeEventBits(ZQArchive& ar, BitArray& events, int32_t id);
    // Whether a control holds the couple (and so frees it).
    static bool IsCoupleHeld(const GBUILocCouple* couple);

protected:
    // Pushes the event when enabled; the queue's answer, 0 when disabled.
    int32_t RaiseEvent(int32_t code, int32_t arg1, int32_t arg2);
    // The shared work of the three click handlers.
    void HandleClick(int button, int32_t clickCode, int32_t doubleCode, float x, float y, uint32_t keys);
    // Return and Tab; both answer handled.
    int32_t HandleReturn(bool shift);
    int32_t HandleTab(bool shift);
    void MakeNodes();
    // The ancestral clip rectangle of a control whose own area, where it
    // has no clip rectangle of its own, is `area`.
    void ComputeClipFromArea(const ScreenRect& area, ScreenRect& out) const;
    // The clip rectangle's hand-out to the five drawables and the focus
    // rectangle; `sharedOnly` skips the drawables only this control holds.
    void ApplyClipToAll(bool sharedOnly = false);
    void AttachDrawables();
    void DetachDrawables();

private:
    friend class gbuiBatch;
    // An owned couple in the record: a read replaces the one held.
    static void SerializeOwnedCouple(ZQArchive& ar, GBUILocCouple*& couple, std::string_view name);
    // The hotspot's right and bottom from pixels to shares and back.
    void ScaleHotspot(bool toPixels);
    void MarkSubtreeDisabled();
    void UnmarkSubtreeDisabled();
    void RebuildTopmostTabOrder();
    void ClearRoles();
    void ApplyStyleText(int index);
    void ApplyStyleGlyph(int index, bool foreground);
    void ApplyStyleRectangle(int index);
    void ApplyStyleBorder(int index);
    void ApplyGradient(int index);
    // The anchor of a drawable: the offset, or with 0x40 the centre plus it.
    void DrawableAnchor(uint32_t drawFlags, float offsetX, float offsetY, float& x, float& y) const;
};
