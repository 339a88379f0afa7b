// The library's input routing: the window's mouse and key messages turned
// into calls of the controls' handlers, the two per-frame calls, the
// keyboard queries and the layouts' registration.
#include <algorithm>
#include <cmath>
#include <vector>

#include "gbuiAutoScrollPanel.h"
#include "gbuiBasicControl.h"
#include "gbuiGUIPartition.h"
#include "gbuiKeys.h"
#include "gbuiLib.h"
#include "gbuiScreenMetrics.h"
#include "gbuiScrollbar.h"
#include "gbuiSlider.h"
#include "platform/win32/Keyboard.h"
#include "platform/win32/Window.h"

namespace {
using Roles = gbuiBasicControl::Roles;

// Mouse-message key flags.
constexpr uint32_t kFlagLeft = 0x1;
constexpr uint32_t kFlagRight = 0x2;
// 0x4 means Shift here but the middle button in the button word, so message flags must pass
// through ButtonWord before they are stored in m_buttonState.
constexpr uint32_t kFlagShift = 0x4;
constexpr uint32_t kFlagControl = 0x8;
constexpr uint32_t kFlagMiddle = 0x10;
// The button word.
constexpr uint32_t kButtonLeft = 0x1;
constexpr uint32_t kButtonRight = 0x2;
constexpr uint32_t kButtonMiddle = 0x4;

bool gbuiDisabled(const gbuiBasicControl* c) { return c->IsOutOfPlay(); }

void gbuiLoseState(gbuiBasicControl* c, uint32_t bit)
{
    // SetState is called only when the bit really changes, so repeated calls for a resting pointer
    // cost nothing. The other state bits are kept.
    if (c->m_state & bit)
        c->SetState(c->m_state & ~bit, false);
}

void gbuiGainState(gbuiBasicControl* c, uint32_t bit)
{
    if (!(c->m_state & bit))
        c->SetState(c->m_state | bit, false);
}

// The entered control's hover ends.
void gbuiLeaveEntered()
{
    Roles& roles = gbuiBasicControl::GetRoles();
    if (gbuiBasicControl* entered = roles.entered) {
        gbuiLoseState(entered, GBUI_STATE_HOT);
        gbuiLoseState(entered, GBUI_STATE_PRESSED);
        entered->OnCursorLeave();
    }
    // Cleared after OnCursorLeave, so the handler still finds its control in the entered role. It
    // is null on return even when no control was entered.
    roles.entered = nullptr;
}

// The control under the pointer becomes the entered one: the old one's
// hover ends, the new one's begins and it shows hot.
void gbuiEnter(gbuiBasicControl* target)
{
    Roles& roles = gbuiBasicControl::GetRoles();
    if (roles.entered == target)
        return;
    // Only the look of the old control is reset here, before the new one's handler runs. This
    // function neither calls the old control's OnCursorLeave nor writes roles.entered itself.
    if (gbuiBasicControl* old = roles.entered) {
        gbuiLoseState(old, GBUI_STATE_HOT);
        gbuiLoseState(old, GBUI_STATE_PRESSED);
    }
    target->OnCursorEnter();
    // A disabled target still gets OnCursorEnter above, but it must not light up.
    if (!gbuiDisabled(target))
        gbuiGainState(target, GBUI_STATE_HOT);
}
}  // namespace

uint32_t gbuiLib::ButtonWord(uint32_t flags)
{
    // Buttons and modifiers are translated bit by bit: left with Shift, 0x5, becomes 0xC001, and
    // middle with Control, 0x18, becomes 0x304.
    uint32_t word = 0;
    if (flags & kFlagLeft)
        word |= kButtonLeft;
    if (flags & kFlagRight)
        word |= kButtonRight;
    if (flags & kFlagMiddle)
        word |= kButtonMiddle;
    if (flags & kFlagControl)
        word |= 0x300;
    if (flags & kFlagShift)
        word |= 0xC000;
    return word;
}

uint32_t gbuiLib::GetModifierKeyState()
{
    // The high bit of GetKeyState says that the key is down. The state is the one belonging to the
    // last message this thread took from its queue, so it fits the key message being handled.
    auto down = [](UINT vk) { return (GetKeyState(int(vk)) & 0x8000) != 0; };
    uint32_t word = 0;
    if (down(VK_LCONTROL))
        word |= GBUI_MOD_LCONTROL;
    if (down(VK_RCONTROL))
        word |= GBUI_MOD_RCONTROL;
    if (down(VK_LMENU))
        word |= GBUI_MOD_LALT;
    if (down(VK_RMENU))
        word |= GBUI_MOD_RALT;
    if (down(VK_LSHIFT))
        word |= GBUI_MOD_LSHIFT;
    if (down(VK_RSHIFT))
        word |= GBUI_MOD_RSHIFT;
    // Caps Lock counts by its toggle, the low bit, and not by whether the key is held down.
    if (GetKeyState(int(VK_CAPITAL)) & 1)
        word |= GBUI_MOD_CAPSLOCK;
    return word;
}

// --- Mouse

bool gbuiLib::OnMouseMove(uint32_t flags, int32_t x, int32_t y)
{
    // Events queued by earlier input are delivered before this message changes any state, so their
    // handlers see the buttons and cursor as they were. The other mouse and key handlers open the
    // same way.
    gbuiLockGuard lock;
    DispatchQueuedEvents();
    // Must be set before HoverAt, which passes m_buttonState on to the control's OnMouseMove.
    m_buttonState = ButtonWord(flags);
    HoverAt(x, y);
    return true;
}

void gbuiLib::HoverAt(int32_t x, int32_t y)
{
    const gbuiScreenMetrics* m = gbuiScreenMetrics::Get();
    // Clamps the pointer to the screen: on a width of 1920, x 2000 becomes 1919 and x -5 becomes
    // 0. The outer max comes last, so the result is never negative, even for a screen size of 0.
    const int32_t cx = std::max(0, int32_t(std::min(float(x), m->width - 1.0f)));
    const int32_t cy = std::max(0, int32_t(std::min(float(y), m->height - 1.0f)));
    // The delta needs the old cursor, so it is taken before m_cursor is overwritten. It is
    // measured between clamped positions, so moving further past the edge counts as no movement.
    m_cursorDelta[0] = cx - int32_t(m_cursor.x);
    m_cursorDelta[1] = cy - int32_t(m_cursor.y);
    m_cursor.x = float(cx);
    m_cursor.y = float(cy);
    m_cursorOutside = false;

    Roles& roles = gbuiBasicControl::GetRoles();
    // A control holding the mouse-over role takes the moves even when the pointer is off it, which
    // keeps a drag going. The hit test is used only when no control holds that role.
    gbuiBasicControl* target = roles.mouseOver ? roles.mouseOver : FindControlAt(m_cursor.x, m_cursor.y);
    if (!target) {
        gbuiLeaveEntered();
        return;
    }
    // Presses and resting pointers reach this point too, through HoverAtPress, so OnMouseMove is
    // sent only when the cursor really moved.
    if ((m_cursorDelta[0] != 0 || m_cursorDelta[1] != 0) && !gbuiDisabled(target))
        target->OnMouseMove(m_cursor.x, m_cursor.y, m_buttonState);
    if (target->ContainsPoint(m_cursor.x, m_cursor.y)) {
        gbuiEnter(target);
        // A disabled control still reports the pointer resting on it, so a
        // greyed control's tooltip (why it is off) shows as an enabled
        // one's does; it takes no press.
        target->OnCursorMove();
    } else {
        // The pointer has left the control that holds the mouse-over role. The one beneath is told
        // of the pointer but is not made hot, as gbuiEnter is not used here.
        gbuiBasicControl* under = FindControlAt(m_cursor.x, m_cursor.y);
        if (under && under != roles.entered)
            under->OnCursorEnter();
    }
}

void gbuiLib::HoverAtPress(int32_t x, int32_t y)
{
    const gbuiScreenMetrics* m = gbuiScreenMetrics::Get();
    // Clamped exactly as in HoverAt, or a press beyond the screen edge would never equal the
    // stored cursor and would repeat the hover each time.
    const float cx = float(std::max(0, int32_t(std::min(float(x), m->width - 1.0f))));
    const float cy = float(std::max(0, int32_t(std::min(float(y), m->height - 1.0f))));
    const Roles& roles = gbuiBasicControl::GetRoles();
    gbuiBasicControl* under = roles.mouseOver ? roles.mouseOver : FindControlAt(cx, cy);
    // The hover is redone when the press comes at a new position, after the pointer left the
    // window, or when another control now lies under an unmoved pointer. Otherwise the move before
    // the press has already done the work.
    if (!m_cursorOutside && cx == m_cursor.x && cy == m_cursor.y && under == roles.entered)
        return;
    HoverAt(x, y);
}

void gbuiLib::OnMouseLeave()
{
    gbuiLockGuard lock;
    DispatchQueuedEvents();
    // While a button is held the hover stays, so a drag that crosses the window's edge is not
    // broken off. m_buttonState is the one from the last mouse message.
    if (m_buttonState & (kButtonLeft | kButtonRight | kButtonMiddle))
        return;
    // Stops UpdateHeldButtons from hit testing the last cursor position and entering a control
    // again. The next HoverAt resets it.
    m_cursorOutside = true;
    gbuiLeaveEntered();
}

void gbuiLib::EndHover()
{
    // Unlike OnMouseLeave this ignores held buttons and leaves m_cursorOutside alone, so the next
    // UpdateHeldButtons may enter the control under the cursor again.
    gbuiLockGuard lock;
    gbuiLeaveEntered();
}

namespace {
// The mouse-over control, else the control under the point.
gbuiBasicControl* gbuiButtonTarget(gbuiLib* lib, float x, float y)
{
    gbuiBasicControl* over = gbuiBasicControl::GetRoles().mouseOver;
    return over ? over : lib->FindControlAt(x, y);
}

// Right and middle: down, up and double click as one rule.
enum class gbuiOtherAction { Down, Up, Double };
void gbuiOtherButton(gbuiLib* lib, bool right, gbuiOtherAction action, float x, float y)
{
    gbuiBasicControl* target = gbuiButtonTarget(lib, x, y);
    if (!target)
        return;
    // Read from the library and not passed in, so callers must store this message's button word
    // before calling.
    const uint32_t keys = lib->m_buttonState;
    auto call = [&](gbuiBasicControl* c, float px, float py) {
        if (action == gbuiOtherAction::Down)
            right ? c->OnRButtonDown(px, py, keys) : c->OnMButtonDown(px, py, keys);
        else if (action == gbuiOtherAction::Up)
            right ? c->OnRButtonUp(px, py, keys) : c->OnMButtonUp(px, py, keys);
        else
            right ? c->OnRButtonDoubleClick(px, py, keys) : c->OnMButtonDoubleClick(px, py, keys);
    };
    if (action == gbuiOtherAction::Up) {
        // No containment test: the target takes the release at the cursor.
        if (!gbuiDisabled(target))
            call(target, lib->m_cursor.x, lib->m_cursor.y);
        return;
    }
    // Containment is tested with the clamped cursor, while the handler receives the message's own
    // coordinates. When the pointer is off the target, a press goes to the control beneath and a
    // double click is dropped.
    if (target->ContainsPoint(lib->m_cursor.x, lib->m_cursor.y)) {
        if (!gbuiDisabled(target))
            call(target, x, y);
    } else if (action == gbuiOtherAction::Down) {
        if (gbuiBasicControl* under = lib->FindControlAt(x, y))
            call(under, x, y);
    }
}
}  // namespace

bool gbuiLib::OnLButtonDown(uint32_t flags, int32_t ix, int32_t iy)
{
    gbuiLockGuard lock;
    DispatchQueuedEvents();
    // Runs before m_buttonState is updated, so hover handlers still see the buttons from before
    // this press. It also brings m_cursor up to date for the containment test below.
    HoverAtPress(ix, iy);
    m_buttonState = ButtonWord(flags);
    const float x = float(ix), y = float(iy);
    gbuiBasicControl* target = gbuiButtonTarget(this, x, y);
    if (!target)
        return true;
    if (target->ContainsPoint(m_cursor.x, m_cursor.y)) {
        if (gbuiDisabled(target))
            return true;
        // The pressed state is set before the handler runs, so the handler can see or change it.
        // Nothing touches the target after the handler returns.
        gbuiGainState(target, GBUI_STATE_PRESSED);
        target->OnLButtonDown(x, y, m_buttonState);
    } else if (gbuiBasicControl* under = FindControlAt(x, y)) {
        gbuiGainState(under, GBUI_STATE_PRESSED);
        under->OnLButtonDown(x, y, m_buttonState);
    }
    return true;
}

bool gbuiLib::OnLButtonUp(uint32_t flags, int32_t ix, int32_t iy)
{
    gbuiLockGuard lock;
    DispatchQueuedEvents();
    // A release does not redo the hover: containment below is judged by the cursor of the last
    // move or press.
    m_buttonState = ButtonWord(flags);
    const float x = float(ix), y = float(iy);
    gbuiBasicControl* target = gbuiButtonTarget(this, x, y);
    if (!target)
        return true;
    if (target->ContainsPoint(m_cursor.x, m_cursor.y)) {
        if (gbuiDisabled(target))
            return true;
        gbuiLoseState(target, GBUI_STATE_PRESSED);
        target->OnLButtonUp(x, y, m_buttonState);
    } else {
        // A release off the target cancels its press: it loses its pressed and hot look and gets
        // no OnLButtonUp. ClearMouseOver comes before the hit test, and the control found beneath
        // takes the release instead.
        gbuiLoseState(target, GBUI_STATE_PRESSED);
        gbuiLoseState(target, GBUI_STATE_HOT);
        target->ClearMouseOver();
        if (gbuiBasicControl* under = FindControlAt(x, y))
            under->OnLButtonUp(x, y, m_buttonState);
    }
    return true;
}

bool gbuiLib::OnLButtonDoubleClick(uint32_t flags, int32_t ix, int32_t iy)
{
    gbuiLockGuard lock;
    DispatchQueuedEvents();
    HoverAtPress(ix, iy);
    m_buttonState = ButtonWord(flags);
    const float x = float(ix), y = float(iy);
    gbuiBasicControl* target = gbuiButtonTarget(this, x, y);
    // Only an enabled target under the cursor gets the double click. There is no fallback to
    // another control, and no pressed state is set here.
    if (target && target->ContainsPoint(m_cursor.x, m_cursor.y) && !gbuiDisabled(target))
        target->OnLButtonDoubleClick(x, y, m_buttonState);
    return true;
}

bool gbuiLib::OnRButtonDown(uint32_t flags, int32_t x, int32_t y)
{
    gbuiLockGuard lock;
    DispatchQueuedEvents();
    HoverAtPress(x, y);
    m_buttonState = ButtonWord(flags);
    gbuiOtherButton(this, true, gbuiOtherAction::Down, float(x), float(y));
    return true;
}

bool gbuiLib::OnRButtonUp(uint32_t flags, int32_t x, int32_t y)
{
    gbuiLockGuard lock;
    DispatchQueuedEvents();
    m_buttonState = ButtonWord(flags);
    gbuiOtherButton(this, true, gbuiOtherAction::Up, float(x), float(y));
    return true;
}

bool gbuiLib::OnRButtonDoubleClick(uint32_t flags, int32_t x, int32_t y)
{
    gbuiLockGuard lock;
    DispatchQueuedEvents();
    HoverAtPress(x, y);
    m_buttonState = ButtonWord(flags);
    gbuiOtherButton(this, true, gbuiOtherAction::Double, float(x), float(y));
    return true;
}

bool gbuiLib::OnMButtonDown(uint32_t flags, int32_t x, int32_t y)
{
    gbuiLockGuard lock;
    DispatchQueuedEvents();
    HoverAtPress(x, y);
    m_buttonState = ButtonWord(flags);
    gbuiOtherButton(this, false, gbuiOtherAction::Down, float(x), float(y));
    return true;
}

bool gbuiLib::OnMButtonUp(uint32_t flags, int32_t x, int32_t y)
{
    gbuiLockGuard lock;
    DispatchQueuedEvents();
    m_buttonState = ButtonWord(flags);
    gbuiOtherButton(this, false, gbuiOtherAction::Up, float(x), float(y));
    return true;
}

bool gbuiLib::OnMButtonDoubleClick(uint32_t flags, int32_t x, int32_t y)
{
    gbuiLockGuard lock;
    DispatchQueuedEvents();
    HoverAtPress(x, y);
    m_buttonState = ButtonWord(flags);
    gbuiOtherButton(this, false, gbuiOtherAction::Double, float(x), float(y));
    return true;
}

namespace {
// The wheel given to the nearest bar, slider or scrolling view around the
// control under the pointer; false when none takes it.
bool gbuiWheelUnder(gbuiBasicControl* c, float delta)
{
    auto usable = [](const gbuiBasicControl* part) { return part && !gbuiDisabled(part); };
    // Walks outward from the control under the pointer. The loop test is also the only guard for a
    // null c, which happens when the pointer is over no control.
    for (; gbuiBasicControl::IsRealParent(c); c = c->GetParent()) {
        // A thumb or slide takes the wheel itself, and a bar or slider hands it to that part, or
        // takes it when it has none. For a scrolling panel the condition itself does the
        // scrolling; when ScrollByWheel returns false, the walk goes on to the parents.
        gbuiBasicControl* target = nullptr;
        if (dynamic_cast<gbuiThumbControl*>(c) || dynamic_cast<gbuiSlideControl*>(c))
            target = c;
        else if (auto* bar = dynamic_cast<gbuiScrollbar*>(c))
            target = bar->GetThumb() ? bar->GetThumb() : c;
        else if (auto* slider = dynamic_cast<gbuiSlider*>(c))
            target = slider->GetSlide() ? slider->GetSlide() : c;
        else if (auto* panel = dynamic_cast<gbuiAutoScrollPanel*>(c);
                 panel && panel->GetWheelTaker()->ScrollByWheel(delta))
            return true;
        if (target) {
            // A disabled bar or slider still uses up the wheel: the function returns true without
            // a call, so no outer view scrolls in its place.
            if (usable(c) && usable(target))
                target->OnMouseWheel(delta);
            return true;
        }
    }
    return false;
}

// The wheel given to the nearest control around the one under the pointer
// that reports it (the city's camera): the focus may have gone to a box
// elsewhere since.
bool gbuiWheelReported(gbuiBasicControl* c, float delta)
{
    for (; gbuiBasicControl::IsRealParent(c); c = c->GetParent()) {
        if (c->IsEventEnabled(GBUI_EV_WHEEL) && !gbuiDisabled(c)) {
            c->OnMouseWheel(delta);
            return true;
        }
    }
    return false;
}
}  // namespace

bool gbuiLib::OnMouseWheel(uint32_t, int32_t delta, int32_t, int32_t)
{
    gbuiLockGuard lock;
    DispatchQueuedEvents();
    // Keeps the low 16 bits and reads them as signed: 0xFF88 becomes -120 and 0x0078 becomes 120.
    m_wheelDelta = int16_t(uint16_t(uint32_t(delta) & 0xFFFFu));
    if (m_wheelDelta == 0)
        return true;
    // The wheel scrolls what lies under the pointer, or goes to what there
    // reports it; elsewhere the focus control takes it.
    gbuiBasicControl* under = FindControlAt(m_cursor.x, m_cursor.y);
    // The first walk covers the whole parent chain before the second starts, so an outer scrolling
    // view wins over a nearer control that merely reports the wheel.
    if (gbuiWheelUnder(under, float(m_wheelDelta)) || gbuiWheelReported(under, float(m_wheelDelta)))
        return true;
    gbuiBasicControl* focus = gbuiBasicControl::GetRoles().focus;
    if (focus && !gbuiDisabled(focus))
        focus->OnMouseWheel(float(m_wheelDelta));
    return true;
}

// --- Keys

namespace {
// The active control, else the first tab control of the front root.
gbuiBasicControl* gbuiKeyTarget(gbuiLib* lib)
{
    if (gbuiBasicControl* active = gbuiBasicControl::GetRoles().active)
        return active;
    gbuiBasicControl* front = lib->GetFrontRoot();
    return front ? front->GetFirstInTabOrder() : nullptr;
}
}  // namespace

bool gbuiLib::OnChar(int32_t character, int32_t argument)
{
    gbuiLockGuard lock;
    DispatchQueuedEvents();
    // Records the character as the current key. With m_keyPending set, GetPressedKey returns it
    // without scanning the keyboard.
    m_key = uint32_t(character);
    m_keyModifiers = GetModifierKeyState();
    m_keyPending = 1;
    m_lastCharacter = uint8_t(character);
    gbuiBasicControl* target = gbuiKeyTarget(this);
    return target && target->OnChar(character, argument) != 0;
}

bool gbuiLib::OnKeyDown(int32_t key, int32_t)
{
    gbuiLockGuard lock;
    DispatchQueuedEvents();
    m_key = uint32_t(key);
    m_keyModifiers = GetModifierKeyState();
    m_keyPending = 1;
    gbuiBasicControl* target = gbuiKeyTarget(this);
    // A result other than 0 means the key was used, and the hotkeys are then skipped. The
    // qualified call further down bypasses the target's override and runs the base class handling
    // directly.
    if (target && target->OnKeyDown(key, int32_t(m_keyModifiers)) != 0)
        return true;
    // A window's caption given the keys when the window showed takes none
    // itself: Tab still moves them on to the controls that do.
    if (target && key == int32_t(GBUI_VK_TAB) && !target->TakesKeys() &&
        target->gbuiBasicControl::OnKeyDown(key, int32_t(m_keyModifiers)) != 0)
        return true;
    // First and Next move the list's own cursor, so it is saved and restored around the walk for
    // the sake of a walk already in progress. Each layout visited is offered the key, with no stop
    // at a first match, and the result stays false.
    m_partitions.PushCursor();
    for (gbuiGUIPartition* p = m_partitions.First(); p; p = m_partitions.Next())
        p->DispatchHotkey(key, m_keyModifiers);
    m_partitions.PopCursor();
    return false;
}

bool gbuiLib::OnKeyUp(int32_t key, int32_t argument)
{
    gbuiLockGuard lock;
    DispatchQueuedEvents();
    if (gbuiBasicControl* target = gbuiKeyTarget(this))
        target->OnKeyUp(key, argument);
    return true;
}

// --- Frames

void gbuiLib::BeginFrame()
{
    gbuiLockGuard lock;
    Roles& roles = gbuiBasicControl::GetRoles();
    // A snapshot for UpdateHeldButtons, which compares it with the state later in the frame.
    // BeginFrame therefore has to run first.
    m_pFrameMouseOver = roles.mouseOver;
    m_pFrameEntered = roles.entered;
    m_frameButtons = m_buttonState;
    // Events still queued at this point are dropped, not delivered. The layouts' queues are
    // cleared through the nodes directly, which leaves the list's cursor where it is.
    m_eventQueue.Clear();
    for (const gbuiListBase::Node* n = m_partitions.GetHead(); n; n = n->next)
        static_cast<gbuiGUIPartition*>(n->element)->GetEventQueue().Clear();
}

void gbuiLib::UpdateHeldButtons()
{
    gbuiLockGuard lock;
    Roles& roles = gbuiBasicControl::GetRoles();
    gbuiBasicControl* held = m_pFrameEntered;
    // Held calls go only to a control that was entered at BeginFrame and still is, so one entered
    // during the frame waits for the next.
    if (held && held == roles.entered && !gbuiDisabled(held)) {
        // Only buttons down both at BeginFrame and now count as held: 0x1 then and 0x5 now gives
        // 0x1, so the left button is reported and the middle one is not yet.
        const uint32_t both = m_buttonState & m_frameButtons;
        if (both & kButtonLeft)
            held->OnLButtonHeld(m_cursor.x, m_cursor.y, m_buttonState);
        if (both & kButtonRight)
            held->OnRButtonHeld(m_cursor.x, m_cursor.y, m_buttonState);
        if (both & kButtonMiddle)
            held->OnMButtonHeld(m_cursor.x, m_cursor.y, m_buttonState);
    }
    // The mouse-over control is used even with the pointer outside the window. Without one, a
    // pointer outside yields null, which ends the hover below.
    gbuiBasicControl* target = roles.mouseOver ? roles.mouseOver
                               : m_cursorOutside ? nullptr
                                                 : FindControlAt(m_cursor.x, m_cursor.y);
    if (target) {
        // What a pane that closed or opened under a resting pointer leaves
        // there is entered as a move onto it would enter it: its hover ends
        // when the pointer leaves it, not on the pane that went.
        if (target->ContainsPoint(m_cursor.x, m_cursor.y)) {
            gbuiEnter(target);
            target->OnCursorMove();
        }
    } else {
        gbuiLeaveEntered();
    }
    // Each layout shown when the walk starts reads its queue once: a handler
    // that hides and shows layouts reorders the list under the walk, and the
    // list's own cursor would then step back onto a layout already read,
    // which would read the same events again without end.
    std::vector<gbuiGUIPartition*> shown;
    for (const gbuiListBase::Node* n = m_partitions.GetHead(); n; n = n->next)
        shown.push_back(static_cast<gbuiGUIPartition*>(n->element));
    // The old value is restored instead of plain false, so a pass run from within another does not
    // lift the outer one's guard. While it is set, DispatchQueuedEvents returns at once.
    const bool nested = m_dispatchingEvents;
    m_dispatchingEvents = true;
    for (gbuiGUIPartition* p : shown) {
        // An earlier layout's handler may have unregistered this one, so the stored pointer is
        // used only while the list still holds it.
        if (m_partitions.Contains(p))
            p->Update();
    }
    m_dispatchingEvents = nested;
}

void gbuiLib::DispatchQueuedEvents()
{
    gbuiLockGuard lock;
    // A handler may cause another input call, which leads back here. Returning keeps the queues
    // from being read again in the middle of a pass.
    if (m_dispatchingEvents)
        return;
    m_dispatchingEvents = true;
    // As the frame's pass: each layout registered now reads its queue once.
    std::vector<gbuiGUIPartition*> queued;
    for (const gbuiListBase::Node* n = m_partitions.GetHead(); n; n = n->next) {
        auto* p = static_cast<gbuiGUIPartition*>(n->element);
        // Layouts with an empty queue are left out. If a handler fills one of them during this
        // pass, its events stay for a later pass.
        if (p->GetEventQueue().GetCount() > 0)
            queued.push_back(p);
    }
    for (gbuiGUIPartition* p : queued) {
        if (!m_partitions.Contains(p))
            continue;
        p->DispatchEvents();
        // Checked a second time because the layout's own handlers may have unregistered it.
        // Clearing the queue keeps the frame's pass from delivering the same events again.
        if (m_partitions.Contains(p))
            p->GetEventQueue().Clear();
    }
    m_dispatchingEvents = false;
}

// --- Partitions

void gbuiLib::RegisterPartition(gbuiGUIPartition* partition)
{
    gbuiLockGuard lock;
    // Registering a layout twice changes nothing: its place in the list and its queued events stay
    // as they are.
    if (!partition || m_partitions.Contains(partition))
        return;
    m_partitions.Append(partition);
    // A layout starts with an empty queue, so events raised before it was registered are not
    // delivered.
    partition->GetEventQueue().Clear();
}

void gbuiLib::UnregisterPartition(gbuiGUIPartition* partition)
{
    gbuiLockGuard lock;
    if (!partition)
        return;
    partition->GetEventQueue().Clear();
    // A pass that has already copied the list notices the removal through its Contains test and
    // skips this layout.
    m_partitions.Remove(partition);
}

// --- Keyboard queries

namespace {
const gbuiKeyboardSource* gbuiKeyboard(const gbuiLib* lib) { return lib->GetKeyboardSource(); }
}  // namespace

bool gbuiLib::IsKeyNewlyPressed(uint32_t key) const
{
    const gbuiKeyboardSource* keyboard = gbuiKeyboard(this);
    // Key 0 stands for no key, and without a keyboard source no key counts as pressed.
    return key != 0 && keyboard && keyboard->KeyWasPressed(key);
}

bool gbuiLib::GetNewlyPressedKeyModifiers(uint32_t key, uint32_t& modifiers) const
{
    // On false, modifiers is left untouched. Passing this test also proves that the keyboard
    // source is not null for the call below.
    if (!IsKeyNewlyPressed(key))
        return false;
    modifiers = gbuiKeyboard(this)->GetPressModifiers(key);
    return true;
}

uint32_t gbuiLib::GetPressedKey()
{
    gbuiLockGuard lock;
    // The scan is skipped when a key message has already recorded a key or an earlier call has
    // scanned. Codes are tried upward from 1, so of 30 and 44 pressed together, 30 is returned.
    if (!m_keyPending) {
        for (uint32_t code = 1; code <= GBUI_EK_LAST; ++code) {
            if (IsKeyNewlyPressed(code)) {
                m_key = code;
                m_keyModifiers = gbuiKeyboard(this)->GetPressModifiers(code);
                break;
            }
        }
        // Set even when the scan finds nothing, so calls made while it stays set do not scan
        // again. m_key then keeps its former value.
        m_keyPending = 1;
    }
    return m_key;
}

uint32_t gbuiLib::GetPressedKeyModifiers()
{
    // Called for its effect: it may scan and replace m_keyModifiers, so that the modifiers belong
    // to the key GetPressedKey returns.
    GetPressedKey();
    return m_keyModifiers;
}

uint8_t gbuiLib::GetPressedKeyChar()
{
    // Must come before m_keyModifiers is read below, as it may update it.
    const uint32_t key = GetPressedKey();
    const gbuiKeyboardSource* keyboard = gbuiKeyboard(this);
    const bool shift = (m_keyModifiers & GBUI_MOD_SHIFT) != 0;
    const bool caps = keyboard && keyboard->CapsLock();
    // Shift and Caps Lock cancel each other: either one alone passes true, both together or
    // neither pass false.
    return gbuiKeyCharacter(key, shift != caps);
}
