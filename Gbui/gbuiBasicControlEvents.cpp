// The control's events: handlers that keep the process-wide roles, clicks
// and double clicks, focus and activation, the tab order, Return and Tab,
// and the event sounds of its style.
#include "NiSystem.h"
#include "gbuiBasicControl.h"
#include "gbuiKeys.h"
#include "gbuiLib.h"
#include "gbuiStyles.h"
#include "platform/win32/Keyboard.h"

// Turns input and state changes into events on a queue and moves the shared roles from one control
// to the next. The handlers report through RaiseEvent, which drops an event the control has not
// enabled and pushes the others to the control's own sink or, without one, to the library's queue.
// A click exists only as a pair: the down handler records the pressed control and the up handler
// compares it with the entered one. Tab and Return depend on the order that RebuildTabOrder stores
// on the topmost control, so that order must be rebuilt when eligibility changes.
int32_t gbuiBasicControl::RaiseEvent(int32_t code, int32_t arg1, int32_t arg2)
{
    if (!IsEventEnabled(code))
        return 0;
    gbuiEventQueue* queue = m_pEventSink ? m_pEventSink : &gbuiLib::Get()->m_eventQueue;
    // The result is 1 only when the queue took the event; a disabled event and a refused push both
    // give 0.
    return queue->PushEvent(code, this, m_id, arg1, arg2) ? 1 : 0;
}

// --- Simple handlers

void gbuiBasicControl::OnDefaultAction()
{
    if (!IsOutOfPlay())
        RaiseEvent(GBUI_EV_DEFAULT_ACTION, 0, 0);
}
void gbuiBasicControl::OnMouseOverGained() { RaiseEvent(GBUI_EV_MOUSEOVER_GAINED, 0, 0); }
void gbuiBasicControl::OnMouseOverLost() { RaiseEvent(GBUI_EV_MOUSEOVER_LOST, 0, 0); }
void gbuiBasicControl::OnActivated() { RaiseEvent(GBUI_EV_ACTIVATED, 0, 0); }
void gbuiBasicControl::OnDeactivated() { RaiseEvent(GBUI_EV_DEACTIVATED, 0, 0); }
void gbuiBasicControl::OnFocusGained() { RaiseEvent(GBUI_EV_FOCUS_GAINED, 0, 0); }
void gbuiBasicControl::OnFocusLost() { RaiseEvent(GBUI_EV_FOCUS_LOST, 0, 0); }

void gbuiBasicControl::OnCursorEnter()
{
    Roles& roles = GetRoles();
    // The control entered before hears of its leaving first, so a leave event precedes the enter
    // event. OnCursorLeave does not clear the role here: it names the last control entered until
    // another one takes it.
    if (roles.entered)
        roles.entered->OnCursorLeave();
    roles.entered = this;
    RaiseEvent(GBUI_EV_CURSOR_ENTER, 0, 0);
}

void gbuiBasicControl::OnCursorMove() { RaiseEvent(GBUI_EV_CURSOR_MOVE, 0, 0); }
void gbuiBasicControl::OnCursorLeave() { RaiseEvent(GBUI_EV_CURSOR_LEAVE, 0, 0); }
void gbuiBasicControl::OnMouseMove(float, float, uint32_t) { RaiseEvent(GBUI_EV_MOUSE_MOVE, 0, 0); }
void gbuiBasicControl::OnMouseWheel(float) { RaiseEvent(GBUI_EV_WHEEL, 0, 0); }
void gbuiBasicControl::FireEvent24() { RaiseEvent(GBUI_EV_24, 0, 0); }

// --- Buttons

void gbuiBasicControl::OnLButtonDown(float, float, uint32_t)
{
    gbuiBasicControl* top = GetTopmostParent();
    if (IsRealParent(top) && gbuiLib::BringsPressedToFront())
        gbuiLib::Get()->BringToFront(top);
    RaiseEvent(GBUI_EV_LDOWN, 0, 0);
    // Remembered for OnLButtonUp, which makes a click only if the release comes to the same
    // control.
    GetRoles().pressed[kLeft] = this;
    if (m_flags & GBUI_CTRL_FOCUS_ON_PRESS)
        SetFocus();
}

void gbuiBasicControl::OnLButtonUp(float x, float y, uint32_t keys)
{
    RaiseEvent(GBUI_EV_LUP, 0, 0);
    Roles& roles = GetRoles();
    // A click needs the cursor to have entered this control last and the press to have begun on
    // it. A press on A released on B therefore gives B an up event and no click.
    if (roles.entered == this && roles.pressed[kLeft] == this)
        OnLButtonClick(x, y, keys);
    // Cleared whoever held it, so an abandoned press cannot pair with a later release.
    roles.pressed[kLeft] = nullptr;
}

// Decides between a click and a double click for one button. A control that has not enabled the
// double event gets a plain click each time, however fast they come.
void gbuiBasicControl::HandleClick(int button, int32_t clickCode, int32_t doubleCode, float x, float y, uint32_t keys)
{
    const double t = QueryElapsedSeconds();
    Roles& roles = GetRoles();
    // With a limit of 0.5 seconds, clicks on one control at 1.0, 1.3 and 2.0 give a click, a
    // double click (0.3 apart) and a click (0.7 apart).
    const bool isDouble = IsEventEnabled(doubleCode) && roles.lastClick[button] == this &&
                          t - roles.lastClickTime[button] < double(gbuiLib::GetDoubleClickTime());
    if (isDouble) {
        if (button == kLeft)
            OnLButtonDoubleClick(x, y, keys);
        else if (button == kRight)
            OnRButtonDoubleClick(x, y, keys);
        else
            OnMButtonDoubleClick(x, y, keys);
    } else {
        RaiseEvent(clickCode, 0, 0);
    }
    // Stored after a double click as well, so a third quick click counts as another double click.
    // Each button has its own slot, and a left click never pairs with a right one.
    roles.lastClick[button] = this;
    roles.lastClickTime[button] = t;
}

void gbuiBasicControl::OnLButtonClick(float x, float y, uint32_t keys)
{
    HandleClick(kLeft, GBUI_EV_LCLICK, GBUI_EV_LDOUBLE, x, y, keys);
}
void gbuiBasicControl::OnLButtonDoubleClick(float, float, uint32_t) { RaiseEvent(GBUI_EV_LDOUBLE, 0, 0); }

int32_t gbuiBasicControl::OnLButtonHeld(float, float, uint32_t)
{
    const float t = float(QueryElapsedSeconds());
    // Limits the repeat rate while the button stays down. With a wait of 0.25 and the last event
    // at 10.0, a call at 10.1 returns 0, and one at 10.3 raises the event and restarts the wait.
    // The right and middle buttons have no such limit.
    if (t - m_lastHeldTime > m_eventWaitTime) {
        m_lastHeldTime = t;
        RaiseEvent(GBUI_EV_LHELD, 0, 0);
        return 1;
    }
    return 0;
}

void gbuiBasicControl::OnRButtonDown(float, float, uint32_t)
{
    RaiseEvent(GBUI_EV_RDOWN, 0, 0);
    GetRoles().pressed[kRight] = this;
}

void gbuiBasicControl::OnRButtonUp(float x, float y, uint32_t keys)
{
    RaiseEvent(GBUI_EV_RUP, 0, 0);
    Roles& roles = GetRoles();
    if (roles.entered == this && roles.pressed[kRight] == this)
        OnRButtonClick(x, y, keys);
    roles.pressed[kRight] = nullptr;
}

void gbuiBasicControl::OnRButtonHeld(float, float, uint32_t) { RaiseEvent(GBUI_EV_RHELD, 0, 0); }
void gbuiBasicControl::OnRButtonClick(float x, float y, uint32_t keys)
{
    HandleClick(kRight, GBUI_EV_RCLICK, GBUI_EV_RDOUBLE, x, y, keys);
}
void gbuiBasicControl::OnRButtonDoubleClick(float, float, uint32_t) { RaiseEvent(GBUI_EV_RDOUBLE, 0, 0); }

void gbuiBasicControl::OnMButtonDown(float, float, uint32_t)
{
    RaiseEvent(GBUI_EV_MDOWN, 0, 0);
    GetRoles().pressed[kMiddle] = this;
}

void gbuiBasicControl::OnMButtonUp(float x, float y, uint32_t keys)
{
    RaiseEvent(GBUI_EV_MUP, 0, 0);
    Roles& roles = GetRoles();
    if (roles.entered == this && roles.pressed[kMiddle] == this)
        OnMButtonClick(x, y, keys);
    roles.pressed[kMiddle] = nullptr;
}

void gbuiBasicControl::OnMButtonHeld(float, float, uint32_t) { RaiseEvent(GBUI_EV_MHELD, 0, 0); }
void gbuiBasicControl::OnMButtonClick(float x, float y, uint32_t keys)
{
    HandleClick(kMiddle, GBUI_EV_MCLICK, GBUI_EV_MDOUBLE, x, y, keys);
}
void gbuiBasicControl::OnMButtonDoubleClick(float, float, uint32_t) { RaiseEvent(GBUI_EV_MDOUBLE, 0, 0); }

// --- Mouse-over, focus and activation

void gbuiBasicControl::SetMouseOver()
{
    if (IsOutOfPlay() || IsHiddenInTree())
        return;
    Roles& roles = GetRoles();
    gbuiBasicControl* previous = roles.mouseOver;
    // The role changes hands before the old holder is told, so its handler already sees the new
    // holder. Setting it again on the same control raises only the gained event.
    roles.mouseOver = this;
    if (previous && previous != this)
        previous->OnMouseOverLost();
    OnMouseOverGained();
}

void gbuiBasicControl::ClearMouseOver()
{
    Roles& roles = GetRoles();
    // Only the holder can give the role up; a late call from a control that has lost it changes
    // nothing.
    if (roles.mouseOver != this)
        return;
    roles.mouseOver = nullptr;
    OnMouseOverLost();
}

void gbuiBasicControl::SetFocus()
{
    if (IsOutOfPlay() || IsHiddenInTree())
        return;
    Roles& roles = GetRoles();
    gbuiBasicControl* previous = roles.focus;
    // Same order as SetMouseOver: the new holder is in place before the loss is reported.
    roles.focus = this;
    if (previous && previous != this)
        previous->OnFocusLost();
    OnFocusGained();
}

void gbuiBasicControl::ClearFocus()
{
    Roles& roles = GetRoles();
    if (roles.focus != this)
        return;
    roles.focus = nullptr;
    OnFocusLost();
}

void gbuiBasicControl::Activate()
{
    if ((m_flags & GBUI_CTRL_NO_ACTIVATE) || IsOutOfPlay() || IsHiddenInTree())
        return;
    Roles& roles = GetRoles();
    // The old holder goes first because its Deactivate takes the shared focus rectangle off its
    // node; afterwards the rectangle can be attached to this one.
    if (roles.active && roles.active != this)
        roles.active->Deactivate();
    // Already active, so there is no second event and the rectangle is not attached twice.
    if (roles.active == this)
        return;
    roles.active = this;
    OnActivated();
    gbuiLib* lib = gbuiLib::Get();
    // As a child of this control's node, the rectangle moves with the control.
    if (lib->m_spFocusRectangle && gbuiLib::DrawsFocusRectangle())
        m_spScreenNode->AddChildNode(lib->m_spFocusRectangle->GetNode());
    lib->ShowFocusRectangle(this);
}

void gbuiBasicControl::Deactivate()
{
    Roles& roles = GetRoles();
    if (roles.active != this)
        return;
    gbuiLib* lib = gbuiLib::Get();
    if (lib->m_spFocusRectangle && m_spScreenNode)
        m_spScreenNode->RemoveChildNode(lib->m_spFocusRectangle->GetNode());
    lib->ShowFocusRectangle(nullptr);
    // Cleared before OnDeactivated, so whatever that handler starts finds no active control.
    roles.active = nullptr;
    OnDeactivated();
}

// --- Tab order

namespace {
bool gbuiTabEligible(const gbuiBasicControl* c)
{
    return !(c->m_flags & GBUI_CTRL_TAB_EXCLUDED) && !c->IsOutOfPlay();
}

// Adds the descendants depth first, each control ahead of its own children. An ineligible control
// is left out, but its children are still visited.
void gbuiAppendTabDescendants(gbuiBasicControl* control, gbuiList<gbuiBasicControl>& order)
{
    // First and Next move a cursor kept in the list, so it is saved here and restored below for a
    // walk that may already be under way on the same list.
    control->m_children.PushCursor();
    for (gbuiBasicControl* c = control->m_children.First(); c; c = control->m_children.Next()) {
        if (gbuiTabEligible(c))
            order.Append(c);
        gbuiAppendTabDescendants(c, order);
    }
    control->m_children.PopCursor();
}
}  // namespace

void gbuiBasicControl::RebuildTabOrder()
{
    // Only a root keeps an order; on a control with a parent the call does nothing.
    if (m_pParent)
        return;
    m_tabOrder.RemoveAll();
    gbuiAppendTabDescendants(this, m_tabOrder);
    // The root goes last. A root R with children A and B, where A holds A1, gives A, A1, B, R if
    // all are eligible.
    if (gbuiTabEligible(this))
        m_tabOrder.Append(this);
}

gbuiBasicControl* gbuiBasicControl::GetNextInTabOrder()
{
    gbuiBasicControl* top = GetTopmostParent();
    if (!IsRealParent(top))
        return nullptr;
    const gbuiListBase::Node* head = top->m_tabOrder.GetHead();
    if (!head)
        return nullptr;
    for (const gbuiListBase::Node* n = head; n; n = n->next) {
        // The last entry wraps to the head, so a control alone in the order gets itself back and
        // callers must compare the result with the control they asked.
        if (n->element == this)
            return static_cast<gbuiBasicControl*>(n->next ? n->next->element : head->element);
    }
    // A control that is not in the order starts at its head; going backwards, it starts at the
    // end.
    return static_cast<gbuiBasicControl*>(head->element);
}

gbuiBasicControl* gbuiBasicControl::GetPreviousInTabOrder()
{
    gbuiBasicControl* top = GetTopmostParent();
    if (!IsRealParent(top))
        return nullptr;
    const gbuiListBase::Node* head = top->m_tabOrder.GetHead();
    if (!head)
        return nullptr;
    // The tail is found by walking the links, for the wrap from the first entry and for a control
    // not listed.
    const gbuiListBase::Node* last = head;
    while (last->next)
        last = last->next;
    for (const gbuiListBase::Node* n = head; n; n = n->next) {
        if (n->element == this)
            return static_cast<gbuiBasicControl*>(n->previous ? n->previous->element : last->element);
    }
    return static_cast<gbuiBasicControl*>(last->element);
}

gbuiBasicControl* gbuiBasicControl::GetFirstInTabOrder()
{
    if (m_pParent)
        return nullptr;
    const gbuiListBase::Node* head = m_tabOrder.GetHead();
    return head ? static_cast<gbuiBasicControl*>(head->element) : nullptr;
}

// --- Keyboard

int32_t gbuiBasicControl::HandleTab(bool shift)
{
    // A control outside the order (a tree's item) goes on from the nearest
    // control around it that is in it (its tree).
    gbuiBasicControl* from = this;
    gbuiBasicControl* top = GetTopmostParent();
    if (IsRealParent(top) && !top->m_tabOrder.Contains(this)) {
        for (gbuiBasicControl* up = GetParent(); IsRealParent(up); up = up->GetParent()) {
            if (top->m_tabOrder.Contains(up)) {
                from = up;
                break;
            }
        }
    }
    // The next control in the order, coming round, that takes keys and is
    // shown: the parts of a control (a list's rows and panels, a bar's
    // arrows) and the texts and panels around them are passed over, and so
    // is one that would give the keys back to this control.
    gbuiBasicControl* first = shift ? from->GetPreviousInTabOrder() : from->GetNextInTabOrder();
    // There is no order to move through, so the control only gives up its active role.
    if (!first) {
        Deactivate();
        return 1;
    }
    gbuiBasicControl* target = first;
    gbuiBasicControl* stop = target->GetTabStop();
    while (!stop || stop == this) {
        target = shift ? target->GetPreviousInTabOrder() : target->GetNextInTabOrder();
        // Round the whole order without a stop: nowhere else to go.
        if (!target || target == first || target == from)
            return 1;
        stop = target->GetTabStop();
    }
    stop->Activate();
    return 1;
}

int32_t gbuiBasicControl::HandleReturn(bool shift)
{
    gbuiBasicControl* top = GetTopmostParent();
    // A control outside the front root uses up the key and does nothing.
    if (!IsRealParent(top) || top != gbuiLib::Get()->GetFrontRoot())
        return 1;
    // The default child gets the active role first and then its action. Without a default child,
    // Return moves on just as Tab does.
    if (gbuiBasicControl* def = top->GetDefaultChild()) {
        def->Activate();
        def->OnDefaultAction();
        return 1;
    }
    return HandleTab(shift);
}

int32_t gbuiBasicControl::OnKeyDown(int32_t key, int32_t modifiers)
{
    RaiseEvent(GBUI_EV_KEYDOWN, key, modifiers);
    // The high bit of GetKeyState means the key is down. Shift is read from there, and the
    // modifiers argument is only passed on in the event.
    const bool shift = (GetKeyState(GBUI_VK_SHIFT) & 0x8000) != 0;
    if (key == GBUI_VK_RETURN)
        return HandleReturn(shift);
    if (key == GBUI_VK_TAB)
        return HandleTab(shift);
    return 0;
}

int32_t gbuiBasicControl::OnKeyUp(int32_t key, int32_t modifiers)
{
    RaiseEvent(GBUI_EV_KEYUP, key, modifiers);
    return 0;
}

int32_t gbuiBasicControl::OnChar(int32_t character, int32_t modifiers)
{
    // The narrowing keeps the low byte as a signed value: 65 stays 65, while 233 becomes -23 in
    // the event.
    RaiseEvent(GBUI_EV_CHAR, int32_t(int8_t(character)), modifiers);
    return 0;
}

int32_t gbuiBasicControl::OnNavigationKey()
{
    RaiseEvent(GBUI_EV_NAVIGATION, 0, 0);
    gbuiLib* lib = gbuiLib::Get();
    uint32_t modifiers = 0;
    // Either Enter key will do, and the successful call supplies the modifiers tested for Shift.
    // Return is tried before Tab if both are new.
    if (lib->GetNewlyPressedKeyModifiers(GBUI_EK_RETURN, modifiers) ||
        lib->GetNewlyPressedKeyModifiers(GBUI_EK_NUMPAD_ENTER, modifiers))
        return HandleReturn((modifiers & GBUI_MOD_SHIFT) != 0);
    if (lib->GetNewlyPressedKeyModifiers(GBUI_EK_TAB, modifiers))
        return HandleTab((modifiers & GBUI_MOD_SHIFT) != 0);
    return 0;
}

// --- Sounds

namespace {
SoundStyle* gbuiSoundStyleOf(BasicControlStyle* style)
{
    // The sound style is created at the first setting, so the getters must cope with a style that
    // has none.
    if (!style->m_soundStyle)
        style->m_soundStyle = new SoundStyle;
    return style->m_soundStyle;
}

int32_t gbuiMapValue(const IntIntMap& map, int32_t key)
{
    // Uses find so that a lookup adds no entry. A missing key reads as 0, the same as a stored 0.
    auto it = map.m_map.find(key);
    return it == map.m_map.end() ? 0 : it->second;
}
}  // namespace

void gbuiBasicControl::SetEventSound(int32_t event, int32_t entry, int32_t soundId)
{
    if (!m_style)
        return;
    SoundStyle* sounds = gbuiSoundStyleOf(m_style);
    sounds->m_eventSoundEntries.m_map[event] = entry;
    sounds->m_eventSoundIds.m_map[event] = soundId;
}

void gbuiBasicControl::SetEventSoundDefault(int32_t flag)
{
    if (m_style)
        gbuiSoundStyleOf(m_style)->m_nDefaultFlag = flag;
}

int32_t gbuiBasicControl::GetEventSoundMode(int32_t event) const
{
    if (!m_style || !m_style->m_soundStyle)
        return GetDefaultEventSoundMode(event);
    const SoundStyle* sounds = m_style->m_soundStyle;
    const int32_t f = sounds->m_nDefaultFlag;
    // These two flags overrule every entry of the single events.
    if (f == -2 || f == -1)
        return f;
    // An entry of 0 counts as unset and falls through to the flag. With flag 1, an event with
    // entry 5 gives 5 and one without gives -1; with flag 0, the latter gives -2.
    if (const int32_t entry = gbuiMapValue(sounds->m_eventSoundEntries, event))
        return entry;
    return f == 1 ? -1 : -2;
}

int32_t gbuiBasicControl::GetEventSoundId(int32_t event) const
{
    // No sound style gives -1, but a sound style without an id for this event gives 0.
    if (!m_style || !m_style->m_soundStyle)
        return -1;
    return gbuiMapValue(m_style->m_soundStyle->m_eventSoundIds, event);
}

int32_t gbuiBasicControl::GetDefaultEventSoundMode(int32_t) const { return -2; }
