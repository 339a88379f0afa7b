// The library's window order (shown controls without a parent, frontmost
// first), their depths, the hit search over them, the focus rectangle and
// the event queue.
#include <algorithm>
#include <cfloat>

#include "Matrix3x3.h"
#include "gbuiBasicControl.h"
#include "gbuiLib.h"
#include "gbuiOutlineRectangle.h"
#include "gbuiScreenMetrics.h"
#include "gbuiScrollableListOfStrings.h"
#include "gbuiString2D.h"
#include "gbuiStyles.h"

namespace {
constexpr float kRootDepthStep = 16.0f;
constexpr float kRootNodeStep = 125.0f;
constexpr float kFocusDepth = -0.9f;
}  // namespace

// Appends one event with a snapshot of the pointer, wheel and buttons, so a handler that runs
// later sees the state at the time of the push. A full queue answers false and drops the event.
bool gbuiEventQueue::PushEvent(int32_t code, gbuiBasicControl* control, int32_t controlId, int32_t arg1, int32_t arg2)
{
    if (m_count >= kUsable)
        return false;
    gbuiEvent& e = m_events[m_count];
    e.m_code = code;
    e.m_controlId = controlId;
    e.m_pControl = control;
    // Exists is asked first because Get would make a library. With none, the position, movement
    // and button fields are left as the slot held them.
    if (gbuiLib::Exists()) {
        const gbuiLib* lib = gbuiLib::Get();
        e.m_position[0] = lib->m_cursor.x;
        e.m_position[1] = lib->m_cursor.y;
        e.m_position[2] = lib->m_cursor.z;
        e.m_movement[0] = float(lib->m_cursorDelta[0]);
        e.m_movement[1] = float(lib->m_cursorDelta[1]);
        e.m_movement[2] = float(lib->m_wheelDelta);
        e.m_buttons = float(lib->m_buttonState);
    }
    e.m_arg1 = arg1;
    e.m_arg2 = arg2;
    ++m_count;
    return true;
}

gbuiBasicControl* gbuiLib::GetFrontRoot() const
{
    const gbuiListBase::Node* head = m_rootControls.GetHead();
    return head ? static_cast<gbuiBasicControl*>(head->element) : nullptr;
}

namespace {
// 0x1000 roots at the very front; others before the first root without it.
void gbuiInsertRoot(gbuiList<gbuiBasicControl>& roots, gbuiBasicControl* control)
{
    // Placed before the ALWAYS_FRONT roots already there, so the latest of them is frontmost.
    if (control->m_flags & GBUI_CTRL_ALWAYS_FRONT) {
        roots.Prepend(control);
        return;
    }
    // The list's cursor may belong to a walk in progress, so it is saved here and restored at the
    // end. With roots A (ALWAYS_FRONT), B, C the search stops at B, and a new D gives A, D, B, C.
    roots.PushCursor();
    roots.ResetCursor();
    while (roots.GetCursorElement() && (roots.GetCursorElement()->m_flags & GBUI_CTRL_ALWAYS_FRONT))
        roots.AdvanceCursor();
    // No cursor here means the list is empty or holds ALWAYS_FRONT roots alone. InsertBeforeCursor
    // would then insert at the head, ahead of them, hence the Append.
    if (roots.GetCursorElement())
        roots.InsertBeforeCursor(control);
    else
        roots.Append(control);
    roots.PopCursor();
}

// The new front's first tab control becomes the active one.
void gbuiActivateFirstTab(gbuiBasicControl* root)
{
    root->RebuildTabOrder();
    // A root without tab controls leaves the active control as it was.
    if (gbuiBasicControl* first = root->GetFirstInTabOrder()) {
        if (gbuiBasicControl* active = gbuiBasicControl::GetRoles().active)
            active->Deactivate();
        first->Activate();
    }
}
}  // namespace

void gbuiLib::AddRootControl(gbuiBasicControl* control)
{
    gbuiLockGuard lock;
    if (!control || m_rootControls.Contains(control))
        return;
    if (control->m_flags & GBUI_CTRL_ALWAYS_BACK)
        m_rootControls.Append(control);
    else
        gbuiInsertRoot(m_rootControls, control);
    control->SetParent(nullptr);
    m_spRootNode->AddChildNode(control->m_spScreenNode);
    UpdateRootDepths();
    gbuiActivateFirstTab(control);
}

bool gbuiLib::RemoveRootControl(gbuiBasicControl* control)
{
    gbuiLockGuard lock;
    if (!control || !m_rootControls.Contains(control))
        return false;
    // Taken before the control leaves the list: afterwards the head may be another root, and
    // Deactivate may change the active role.
    const bool wasFront = GetFrontRoot() == control;
    gbuiBasicControl* active = gbuiBasicControl::GetRoles().active;
    gbuiBasicControl* activeTop = active ? active->GetTopmostParent() : nullptr;
    if (wasFront && active && activeTop == control)
        active->Deactivate();
    m_rootControls.Remove(control);
    if (control->m_spScreenNode)
        m_spRootNode->RemoveChildNode(control->m_spScreenNode);
    UpdateRootDepths();
    if (wasFront) {
        if (gbuiBasicControl* front = GetFrontRoot()) {
            front->RebuildTabOrder();
            gbuiBasicControl* first = front->GetFirstInTabOrder();
            // An active control that already sits in the new front root stays active. Otherwise,
            // also when nothing was active, the root's first tab control takes over. The active
            // role is read afresh because the Deactivate above may have changed it.
            if (front != activeTop && first) {
                if (gbuiBasicControl* now = gbuiBasicControl::GetRoles().active)
                    now->Deactivate();
                first->Activate();
            }
        }
    }
    return true;
}

void gbuiLib::BringToFront(gbuiBasicControl* control)
{
    gbuiLockGuard lock;
    // The front root returns early, so a call for it does not move the active control back to its
    // first tab control.
    if (!BringsPressedToFront() || !control || GetFrontRoot() == control ||
        (control->m_flags & (GBUI_CTRL_ALWAYS_BACK | GBUI_CTRL_NEVER_FRONT)) || !m_rootControls.Contains(control))
        return;
    m_rootControls.Remove(control);
    gbuiInsertRoot(m_rootControls, control);
    UpdateRootDepths();
    gbuiActivateFirstTab(control);
}

void gbuiLib::UpdateRootDepths()
{
    float depth = 0.0f;
    uint32_t count = 0;
    // From the back.
    const gbuiListBase::Node* tail = m_rootControls.GetHead();
    while (tail && tail->next)
        tail = tail->next;
    for (const gbuiListBase::Node* n = tail; n; n = n->previous, ++count) {
        auto* c = static_cast<gbuiBasicControl*>(n->element);
        c->SetPositionXYZ(c->m_x, c->m_y, depth, false);
        depth -= kRootDepthStep;
    }
    // Each root takes 16 units: three sit at 0, -16 and -32 and need 48. The starting 500 has room
    // for 31 roots (496); 32 need 512, so the node moves to 625. It does not come back when roots
    // go.
    const float needed = kRootDepthStep * float(count);
    if (needed > m_rootDepth) {
        while (m_rootDepth < needed)
            m_rootDepth += kRootNodeStep;
        m_spRootNode->SetTranslate(NiPoint3(0.0f, 0.0f, m_rootDepth));
        m_spRootNode->UpdateAtTime(0.0f, false);
    }
}

gbuiBasicControl* gbuiLib::FindControlAt(float x, float y)
{
    gbuiLockGuard lock;
    for (const gbuiListBase::Node* n = m_rootControls.GetHead(); n; n = n->next) {
        auto* root = static_cast<gbuiBasicControl*>(n->element);
        if (gbuiBasicControl* found = root->FindControlAt(x, y))
            return found;
        // A modal root ends the search even when the point misses it, so the roots behind it get
        // no hit.
        if (root->m_flags & GBUI_CTRL_MODAL)
            break;
    }
    return nullptr;
}

void gbuiLib::ShowFocusRectangle(gbuiBasicControl* control)
{
    gbuiLockGuard lock;
    // The member is typed as the base class; the library's constructor stores a
    // gbuiOutlineRectangle in it, which makes this downcast valid.
    auto* focus = static_cast<gbuiOutlineRectangle*>(static_cast<gbuiDrawable*>(m_spFocusRectangle));
    if (!DrawsFocusRectangle() || !control || !focus)
        return;
    float sx = 1.0f, sy = 1.0f;
    if (control->m_flags & GBUI_CTRL_SCALED) {
        // A scaled control's size is a fraction of the screen: a width of 0.25 on a screen 800
        // wide is 200 pixels, or 194 inside a border, with 3 left free on each side.
        sx = gbuiScreenMetrics::Get()->width;
        sy = gbuiScreenMetrics::Get()->height;
    }
    if (control->m_pBorder) {
        focus->SetPosition(3.0f, 3.0f, kFocusDepth, true);
        focus->SetSize(control->m_w * sx - 6.0f, control->m_h * sy - 6.0f);
    } else if (gbuiString2D* text = control->FramesItsTextWhenActive() ? control->m_pText.Get() : nullptr) {
        // The text keeps its own units: a scaled control may carry pixel
        // text, whose extent is already in pixels.
        float tx = 1.0f, ty = 1.0f;
        if (text->IsRelative()) {
            tx = gbuiScreenMetrics::Get()->width;
            ty = gbuiScreenMetrics::Get()->height;
        }
        float tw = 0.0f, th = 0.0f;
        text->GetExtent(tw, th);
        // The box around the lines from the text's anchor, turned with a
        // turned text (an upright caption) about that anchor.
        const float ax = (text->m_flags & GBUI_DRAW_CENTER_X) ? -tw * tx / 2.0f : 0.0f;
        const float ay = (text->m_flags & GBUI_DRAW_CENTER_Y) ? -th * ty / 2.0f : 0.0f;
        const NiPointer<NiNode> node = text->GetNode();
        const Matrix3x3 turn = node ? node->GetRotate() : Matrix3x3();
        float left = FLT_MAX, top = FLT_MAX, right = -FLT_MAX, bottom = -FLT_MAX;
        // The four corners, widened by 2 at both ends of the lines, are turned and the upright box
        // around them is kept. Text of 40 by 10 gives 44 by 10; with a quarter turn it gives 10 by
        // 44.
        for (const float cx : {ax - 2.0f, ax + tw * tx + 2.0f}) {
            for (const float cy : {ay, ay + th * ty}) {
                const float x = text->m_position.x * tx + turn.m[0][0] * cx + turn.m[0][1] * cy;
                const float y = text->m_position.y * ty + turn.m[1][0] * cx + turn.m[1][1] * cy;
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
        focus->SetPosition(left, top, kFocusDepth, true);
        focus->SetSize(right - left, bottom - top);
    } else {
        focus->SetPosition(0.0f, 0.0f, kFocusDepth, true);
        focus->SetSize(control->m_w * sx, control->m_h * sy);
    }
    const BasicControlStyle* style = control->m_style;
    if (const auto* inner = dynamic_cast<const gbuiInternalScrollableListOfStrings*>(control))
        style = inner->GetFocusStyle();
    // Without a style the colour has zero alpha, so the rectangle is fully transparent.
    focus->SetColorA(style ? style->m_focusRectangleColor : NiColorA(0.0f, 0.0f, 0.0f, 0.0f));
    control->ApplyClipToDrawable(focus, control->m_clipRect);
}
