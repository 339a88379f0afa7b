// The control's life, texts, tree and copying.
#include "gbuiBasicControl.h"

#include <cstdarg>
#include <cstdio>
#include <set>
#include <string>

#include "gbuiBatch.h"
#include "gbuiLib.h"
#include "gbuiLocTable.h"
#include "gbuiScreenMetrics.h"
#include "gbuiStyles.h"

// Builds and tears down controls, stores their texts and keeps the tree of parents and children. A
// control has a screen node with a child node under it, and AddChild and RemoveChild change the
// child list, the parent pointer and these nodes together. SetParent is the fuller way to move a
// control, since it also sees to the tab order, the parent id and the clipping. Two process-wide
// stores, the roles and the set of held couples, point at live objects, so the destructor has to
// clear this control out of both.
ZQ_IMPLEMENT_SERIAL(gbuiBasicControl, ZQSerializeBase, gbuiBasicControl::kVersion)

namespace {
// Index by (state & 0x1f): normal, default, pressed, hot, selected,
// selected+pressed, selected+hot, disabled, disabled+selected.
constexpr uint8_t kVisualIndex[32] = {0, 1, 2, 2, 3, 3, 2, 2, 4, 4, 5, 5, 6, 6, 5, 5,
                                      7, 7, 7, 7, 7, 7, 7, 7, 8, 8, 8, 8, 8, 8, 8, 8};
}  // namespace

// Folds the state word to five bits and looks the result up. With all states allowed, 0x208
// (selected, ancestor disabled) becomes 0x218, masks to 0x18 and gives 8. If the mask lacks 0x10,
// the same state gives 4, plain selected.
int gbuiVisualStateIndex(uint32_t state, uint32_t allowableStates)
{
    uint32_t s = state;
    // Or, not add: a control disabled itself and through an ancestor still
    // looks disabled.
    if (s & GBUI_STATE_PARENT_DISABLED)
        s |= GBUI_STATE_DISABLED;
    return kVisualIndex[s & allowableStates & 0x1f];
}

namespace {
// The set of couples that controls own now. HoldCouple adds to it and ReleaseCouple takes out, so
// both must be used for any couple a control keeps.
std::set<const GBUILocCouple*>& gbuiHeldCouples()
{
    static std::set<const GBUILocCouple*> held;
    return held;
}

// Makes a separate couple with the same table and id. The caller must pass a real couple, as there
// is no null check, and the copy is not yet in the held set.
GBUILocCouple* gbuiCopyCouple(const GBUILocCouple* other)
{
    auto* copy = new GBUILocCouple;
    copy->SetTable(other->GetTable());
    copy->SetId(other->GetId().c_str());
    return copy;
}
}  // namespace

GBUILocCouple* gbuiBasicControl::HoldCouple(GBUILocCouple* couple)
{
    if (!couple)
        return nullptr;
    // Two controls sharing one couple would both delete it, so a second holder gets its own copy.
    // The caller must keep the returned pointer, which may differ from the one passed in.
    if (gbuiHeldCouples().count(couple))
        couple = gbuiCopyCouple(couple);
    gbuiHeldCouples().insert(couple);
    return couple;
}

void gbuiBasicControl::ReleaseCouple(GBUILocCouple*& couple)
{
    if (!couple)
        return;
    // The address leaves the set before the delete: a later couple allocated at the same address
    // would otherwise count as held and be copied for nothing.
    gbuiHeldCouples().erase(couple);
    delete couple;
    couple = nullptr;
}

bool gbuiBasicControl::IsCoupleHeld(const GBUILocCouple* couple) { return gbuiHeldCouples().count(couple) != 0; }

// One function-local instance serves every control and is made on first use. Its pointers own
// nothing, so a dying control must be taken out through ClearRoles.
gbuiBasicControl::Roles& gbuiBasicControl::GetRoles()
{
    static Roles roles;
    return roles;
}

// --- Life

void gbuiBasicControl::MakeNodes()
{
    m_spScreenNode = new NiNode(0);
    m_spChildNode = new NiNode(0);
    m_spScreenNode->AddChildNode(m_spChildNode);
}

gbuiBasicControl::gbuiBasicControl() { MakeNodes(); }

// Virtual calls made here, such as ApplyStyle, run the base versions, because the derived part
// does not exist yet. A derived class that needs its own version to run must call it from its own
// constructor.
gbuiBasicControl::gbuiBasicControl(int32_t id, BasicControlStyle* style, float x, float y, float w, float h,
                                   const char* text, const char* toolTipText)
{
    MakeNodes();
    m_id = id;
    m_style = style;
    // Without a style every state bit is allowed and no behaviour flag is set.
    m_allowableStates = style ? style->m_allowableStates : 0xFFFFFFFFu;
    m_flags = style ? style->m_flags : 0;
    m_x = x;
    m_y = y;
    m_w = w;
    m_h = h;
    m_z = 500.0f;
    if (style && style->m_stringStyle) {
        m_wordWrapWidth = style->m_stringStyle->m_wordWrapWidth;
        m_lineSpacing = style->m_stringStyle->m_lineSpacing;
    }
    // The hotspot is relative to the control's position. A width of 100 gives 0 to 100, or -50 to
    // 50 when centred on x; the height works the same way.
    m_hotspot.left = (m_flags & GBUI_CTRL_CENTER_X) ? -w / 2.0f : 0.0f;
    m_hotspot.right = (m_flags & GBUI_CTRL_CENTER_X) ? w / 2.0f : w;
    m_hotspot.top = (m_flags & GBUI_CTRL_CENTER_Y) ? -h / 2.0f : 0.0f;
    m_hotspot.bottom = (m_flags & GBUI_CTRL_CENTER_Y) ? h / 2.0f : h;
    if (m_flags & GBUI_CTRL_SCALED)
        ScaleHotspot(true);
    m_toolTipText = toolTipText;
    SetTextInternal(text);
    SetPositionXYZ(x, y, 500.0f, true);
    ApplyStyle(0);
}

// Children are detached here, not deleted, so whoever owns them must still free them. RemoveChild
// on this object is the base version by now, since the derived parts are already destroyed.
gbuiBasicControl::~gbuiBasicControl()
{
    while (gbuiBasicControl* child = m_children.First())
        RemoveChild(child);
    // The top of the tree is found before leaving the parent, because RemoveChild clears m_pParent
    // and the walk up would then end at this control.
    gbuiBasicControl* topmost = IsRealParent(m_pParent) ? GetTopmostParent() : this;
    if (IsRealParent(m_pParent))
        m_pParent->RemoveChild(this);
    m_pParent = nullptr;
    m_parentId = 0;
    // The children are gone and the drawables go with this control: only
    // what someone else still holds takes the new clip.
    ScreenRect clip;
    ComputeAncestoralClipRect(clip);
    if (!(clip == m_ancestoralClipRect)) {
        m_ancestoralClipRect = clip;
        ApplyClipToAll(true);
    }
    if (!(m_flags & GBUI_CTRL_TAB_EXCLUDED) && IsRealParent(topmost)) {
        // The tree this control left, or its own (now without it).
        if (topmost == this)
            m_tabOrder.RemoveAll();
        else if (gbuiBatch::IsOpen())
            gbuiBatch::RebuildTopmostTabOrder(topmost);
        else
            topmost->RebuildTabOrder();
    }
    // Work still queued in a batch must not reach a control that is gone.
    gbuiBatch::Forget(this);
    // The focus rectangle belongs to the library and outlives this control, so its node is taken
    // off the screen node first.
    if (gbuiLib::Exists() && gbuiLib::Get()->m_spFocusRectangle && m_spScreenNode)
        m_spScreenNode->RemoveChildNode(gbuiLib::Get()->m_spFocusRectangle->GetNode());
    Hide(false);
    ClearRoles();
    ReleaseCouple(m_pCoupleText);
    ReleaseCouple(m_pCoupleToolTipText);
    m_spScreenNode = nullptr;
    m_spChildNode = nullptr;
    m_pRectangle = nullptr;
    m_pBackgroundGlyph = nullptr;
    m_pForegroundGlyph = nullptr;
    m_pBorder = nullptr;
    m_pText = nullptr;
}

// Clears every role, frame pointer and root list entry that names this control, so that later
// input routing does not follow a dangling pointer. The click times stay, as they point at
// nothing.
void gbuiBasicControl::ClearRoles()
{
    Roles& r = GetRoles();
    for (gbuiBasicControl** p : {&r.mouseOver, &r.focus, &r.active, &r.entered}) {
        if (*p == this)
            *p = nullptr;
    }
    for (int i = 0; i < 3; ++i) {
        if (r.pressed[i] == this)
            r.pressed[i] = nullptr;
        if (r.lastClick[i] == this)
            r.lastClick[i] = nullptr;
    }
    if (gbuiLib::Exists()) {
        gbuiLib* lib = gbuiLib::Get();
        if (lib->m_pFrameMouseOver == this)
            lib->m_pFrameMouseOver = nullptr;
        if (lib->m_pFrameEntered == this)
            lib->m_pFrameEntered = nullptr;
        lib->m_rootControls.Remove(this);
    }
}

// Only the extent is scaled; left and top stay where they are. With left 0, right 0.5 and a
// metrics width of 800, right becomes 400, and the call with false brings it back to 0.5.
void gbuiBasicControl::ScaleHotspot(bool toPixels)
{
    const gbuiScreenMetrics* m = gbuiScreenMetrics::Get();
    const float w = toPixels ? m->width : 1.0f / m->width;
    const float h = toPixels ? m->height : 1.0f / m->height;
    m_hotspot.right = m_hotspot.left + w * (m_hotspot.right - m_hotspot.left);
    m_hotspot.bottom = m_hotspot.top + h * (m_hotspot.bottom - m_hotspot.top);
}

// --- Simple setters

void gbuiBasicControl::SetWidth(float w)
{
    SetSize(w, m_h);
    // Stored again after SetSize, which is virtual, so that m_w ends as exactly the width asked
    // for.
    m_w = w;
}

void gbuiBasicControl::SetHeight(float h)
{
    SetSize(m_w, h);
    m_h = h;
}

void gbuiBasicControl::SetWordWrapWidth(float width)
{
    if (width == m_wordWrapWidth)
        return;
    m_wordWrapWidth = width;
    if (m_pText)
        m_pText->SetWrapWidth(width);
}

void gbuiBasicControl::SetLineSpacing(float spacing)
{
    if (spacing == m_lineSpacing)
        return;
    m_lineSpacing = spacing;
    if (m_pText && m_pText->m_lineSpacing != spacing)
        m_pText->SetLineSpacing(spacing);
}

void gbuiBasicControl::GetTextExtent(float& w, float& h) const
{
    w = h = 0.0f;
    if (m_pText)
        m_pText->GetExtent(w, h);
}

void gbuiBasicControl::SetTextColor(const NiColorA& color)
{
    if (m_pText)
        m_pText->SetColorA(color);
}

// The early return compares exactly, so repeating the same scale costs no geometry update.
void gbuiBasicControl::SetTextScale(float sx, float sy)
{
    if (!m_pText || (m_pText->m_scaleX == sx && m_pText->m_scaleY == sy))
        return;
    m_pText->m_scaleX = sx;
    m_pText->m_scaleY = sy;
    // Pixel text drawn at another size is sampled smoothly, or whole glyph
    // columns drop out.
    if (!m_pText->IsRelative())
        m_pText->SetUnitFilter((sx != 1.0f || sy != 1.0f || gbuiScreenMetrics::Get()->textScale != 1.0f) ? 1 : 0);
    // The text is marked dirty before UpdateGeometry, since the scale fields were written directly
    // and not through a setter.
    m_pText->m_dirty = 1;
    m_pText->UpdateGeometry();
}

void gbuiBasicControl::SetFont(ZQBaseFont* font)
{
    if (m_pText)
        m_pText->SetFont(font, false);
}

// The flags are replaced as a whole, so a scaled bit set earlier through SetScaled gives way to
// the style's. The current state is kept and drawn in the new style.
void gbuiBasicControl::SetStyle(BasicControlStyle* style)
{
    if (!style)
        return;
    m_style = style;
    m_flags = style->m_flags;
    ApplyStyle(m_state);
}

void gbuiBasicControl::SetScaled(bool scaled)
{
    const uint32_t old = m_flags;
    m_flags = scaled ? (m_flags | GBUI_CTRL_SCALED) : (m_flags & ~GBUI_CTRL_SCALED);
    // The numbers stay the same but their unit changes, so the size is applied again, and only
    // when the flag really changed.
    if (old != m_flags)
        SetSize(m_w, m_h);
}

// --- Texts

bool gbuiBasicControl::SetTextInternal(const char* text)
{
    if (!text && m_text.IsEmpty())
        return false;
    if (m_text.Compare(text) == 0)
        return false;
    m_text = text ? text : "";
    return true;
}

void gbuiBasicControl::SetText(const char* text)
{
    if (SetTextInternal(text) && m_pText)
        m_pText->SetText(text);
}

// Formats twice: once to measure, once to write. Null format leaves the text as it is; an empty
// result or a formatting error sets an empty text.
void gbuiBasicControl::SetTextFormat(const char* format, ...)
{
    if (!format)
        return;
    va_list args;
    va_start(args, format);
    va_list again;
    // The measuring pass uses up args, so the writing pass needs its own copy.
    va_copy(again, args);
    const int length = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    std::string text;
    if (length > 0) {
        // One extra char makes room for the terminator vsnprintf writes, and it is cut off
        // afterwards. "%d/%d" with 3 and 10 measures 4, writes into 5 and is trimmed to "3/10".
        text.resize(size_t(length) + 1);
        std::vsnprintf(text.data(), text.size(), format, again);
        text.resize(size_t(length));
    }
    va_end(again);
    SetText(text.c_str());
}

// Null only drops the couple held; the text on display is not touched. Otherwise the control keeps
// a copy, and the caller's couple stays the caller's.
void gbuiBasicControl::SetTextCouple(const GBUILocCouple* couple)
{
    ReleaseCouple(m_pCoupleText);
    if (!couple)
        return;
    m_pCoupleText = HoldCouple(gbuiCopyCouple(couple));
    if (m_pText)
        m_pText->SetLocalizedText(m_pCoupleText);
}

void gbuiBasicControl::SetTextCouple(const gbuiLocTable* table, const char* key)
{
    ReleaseCouple(m_pCoupleText);
    m_pCoupleText = HoldCouple(new GBUILocCouple);
    m_pCoupleText->SetTable(table);
    m_pCoupleText->SetId(key);
    if (m_pText)
        m_pText->SetLocalizedText(m_pCoupleText);
}

// A null or empty table name leaves the control with no couple, whatever the key is.
void gbuiBasicControl::SetTextCouple(const char* tableName, const char* key)
{
    ReleaseCouple(m_pCoupleText);
    if (!tableName || !*tableName)
        return;
    m_pCoupleText = HoldCouple(new GBUILocCouple);
    m_pCoupleText->SetTableByName(tableName);
    m_pCoupleText->SetId(key);
    if (m_pText)
        m_pText->SetLocalizedText(m_pCoupleText);
}

// --- Tree

void gbuiBasicControl::AddChild(gbuiBasicControl* child)
{
    if (!child || m_children.Contains(child))
        return;
    // A shown top-level control taken under a parent is top-level no more:
    // left in the window order it would keep taking the depths of that order,
    // drawn in front of windows opened over it.
    if (gbuiLib::Exists() && gbuiLib::Get()->IsRoot(child))
        gbuiLib::Get()->RemoveRootControl(child);
    child->SetPositionXYZ(child->m_x, child->m_y, -1.0f, false);
    child->m_pParent = this;
    // Siblings run from larger to smaller order, with equal ones in order of arrival. Adding a 3
    // to 5, 3, 0 passes the 5 and the 3 and lands before the 0. Order 0 is appended without a
    // search.
    if (child->m_orderAmongstSiblings == 0) {
        m_children.Append(child);
    } else {
        // Before the first child of a smaller order.
        m_children.PushCursor();
        m_children.ResetCursor();
        while (m_children.GetCursorElement() &&
               m_children.GetCursorElement()->m_orderAmongstSiblings >= child->m_orderAmongstSiblings)
            m_children.AdvanceCursor();
        if (m_children.GetCursorElement())
            m_children.InsertBeforeCursor(child);
        else
            m_children.Append(child);
        m_children.PopCursor();
    }
    m_spChildNode->AddChildNode(child->m_spScreenNode);
    // Only the new child's transforms change; the bounds are refreshed up
    // to the root (once per batch). Updating the whole parent made filling
    // a list of n rows cost n squared.
    gbuiBatch::UpdateAtTime(child->m_spScreenNode);
}

// Detaches without deleting. The child's m_pParent is cleared but its m_parentId keeps the old
// value.
void gbuiBasicControl::RemoveChild(gbuiBasicControl* child)
{
    if (!child)
        return;
    child->m_pParent = nullptr;
    m_children.Remove(child);
    if (m_spChildNode && child->m_spScreenNode)
        m_spChildNode->RemoveChildNode(child->m_spScreenNode);
    // No transform changes: only the bounds, up to the root.
    if (m_spChildNode)
        gbuiBatch::RefreshBoundUpward(m_spChildNode);
}

void gbuiBasicControl::SetParent(gbuiBasicControl* parent)
{
    if (IsRealParent(m_pParent)) {
        // The tree this control leaves must not tab to it, or to any of its
        // descendants, once it lives (and dies) elsewhere.
        gbuiBasicControl* oldTop = GetTopmostParent();
        m_pParent->RemoveChild(this);
        if (IsRealParent(oldTop) && oldTop != this && oldTop->m_tabOrder.GetHead())
            DropSubtreeFromTabOrder(oldTop->m_tabOrder);
    }
    m_pParent = nullptr;
    if (parent == ParentMarker()) {
        m_pParent = ParentMarker();
        m_parentId = -1;
    } else if (parent) {
        parent->AddChild(this);
        m_parentId = parent->m_id;
    } else {
        m_parentId = 0;
    }
    // Children clip against this control, so they are refreshed only if its own clip rectangle
    // changed.
    if (UpdateClipRect())
        UpdateChildClipRects();
}

void gbuiBasicControl::DropSubtreeFromTabOrder(gbuiList<gbuiBasicControl>& order)
{
    order.Remove(this);
    m_children.PushCursor();
    for (gbuiBasicControl* c = m_children.First(); c; c = m_children.Next())
        c->DropSubtreeFromTabOrder(order);
    m_children.PopCursor();
}

// Position among siblings is chosen only when a child is inserted, so the control leaves its
// parent and joins it again. The parent is kept in a local because SetParent(nullptr) clears
// m_pParent.
void gbuiBasicControl::SetOrder(int32_t order)
{
    if (order == m_orderAmongstSiblings)
        return;
    m_orderAmongstSiblings = order;
    if (IsRealParent(m_pParent)) {
        gbuiBasicControl* parent = m_pParent;
        SetParent(nullptr);
        SetParent(parent);
    }
}

// Searches depth first: a child with the default bit wins over its own descendants, and an earlier
// child's subtree over later siblings. The cursor is pushed and popped so that a caller's walk of
// the same list is not disturbed.
gbuiBasicControl* gbuiBasicControl::GetDefaultChild()
{
    m_children.PushCursor();
    gbuiBasicControl* found = nullptr;
    for (gbuiBasicControl* c = m_children.First(); c && !found; c = m_children.Next()) {
        if (c->m_state & GBUI_STATE_DEFAULT)
            found = c;
        else
            found = c->GetDefaultChild();
    }
    m_children.PopCursor();
    return found;
}

// Can answer the parent marker, which must not be dereferenced; callers test with IsRealParent
// first.
gbuiBasicControl* gbuiBasicControl::GetTopmostParent()
{
    gbuiBasicControl* c = this;
    while (c->m_pParent) {
        if (c->m_pParent == ParentMarker())
            return ParentMarker();
        c = c->m_pParent;
    }
    return c;
}

bool gbuiBasicControl::IsHiddenInTree() const
{
    for (const gbuiBasicControl* c = this; IsRealParent(c); c = c->m_pParent) {
        if (c->m_state & GBUI_STATE_HIDDEN)
            return true;
    }
    return false;
}

// --- Copying

void gbuiBasicControl::CopyFrom(const gbuiBasicControl& other)
{
    if (&other == this)
        return;
    // Must come before the drawable pointers are overwritten, while the old ones can still be
    // reached.
    DetachDrawables();
    m_id = other.m_id;
    m_pRectangle = other.m_pRectangle;
    m_pBackgroundGlyph = other.m_pBackgroundGlyph;
    m_pForegroundGlyph = other.m_pForegroundGlyph;
    m_pBorder = other.m_pBorder;
    m_foregroundGlyphOffset[0] = other.m_foregroundGlyphOffset[0];
    m_foregroundGlyphOffset[1] = other.m_foregroundGlyphOffset[1];
    m_pText = other.m_pText;
    m_style = other.m_style;
    m_allowableStates = m_style ? m_style->m_allowableStates : 0xFFFFFFFFu;
    // Flags and allowed states come from the style, not from the other control, so changes made to
    // its flags after styling do not carry over.
    m_flags = m_style ? m_style->m_flags : 0;
    m_state = 0;
    m_x = other.m_x;
    m_y = other.m_y;
    m_z = other.m_z;
    m_w = other.m_w;
    m_h = other.m_h;
    m_wordWrapWidth = other.m_wordWrapWidth;
    m_lineSpacing = m_style && m_style->m_stringStyle ? m_style->m_stringStyle->m_lineSpacing : other.m_lineSpacing;
    m_orderAmongstSiblings = 0;
    m_hotspot = other.m_hotspot;
    m_toolTipText = other.m_toolTipText;
    m_eventWaitTime = other.m_eventWaitTime;
    m_lastHeldTime = other.m_lastHeldTime;
    m_events.ClearAll();
    m_pEventSink = other.m_pEventSink;
    while (gbuiBasicControl* child = m_children.First())
        RemoveChild(child);
    m_tabOrder.RemoveAll();
    fontScript = 0;
    // Couples of its own: each control deletes its couples.
    auto copyCouple = [](GBUILocCouple*& mine, const GBUILocCouple* theirs) {
        ReleaseCouple(mine);
        if (theirs)
            mine = HoldCouple(gbuiCopyCouple(theirs));
    };
    copyCouple(m_pCoupleText, other.m_pCoupleText);
    copyCouple(m_pCoupleToolTipText, other.m_pCoupleToolTipText);
    MakeNodes();
    if (!(m_state & GBUI_STATE_HIDDEN))
        AttachDrawables();
    SetPositionXYZ(m_x, m_y, m_z, true);
    ApplyStyle(0);
}
