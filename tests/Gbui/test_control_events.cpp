// The base control's events: clicks and double clicks, held buttons, focus,
// Return and Tab, event sounds, and deleting a control that holds a role.
#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "ControlStyles.h"
#include "GbuiTestSupport.h"
#include "NiSystem.h"
#include "gbuiBasicControl.h"
#include "platform/win32/Clock.h"

namespace {

using gbuitest::OwnedStyle;
using Roles = gbuiBasicControl::Roles;

// (code, control id) of every queued event.
std::vector<std::pair<int, int>> Queued(const gbuiEventQueue& queue)
{
    // Events are listed oldest first, so comparing with an expected vector checks their order as
    // well as their number.
    std::vector<std::pair<int, int>> out;
    for (int i = 0; i < queue.GetCount(); ++i)
        out.emplace_back(queue.GetEvent(i).m_code, queue.GetEvent(i).m_controlId);
    return out;
}

// Fixture that runs the engine on a virtual clock, which moves only when a test calls Advance.
// Double-click gaps and repeat times thus come out the same on each run.
class ControlEvents : public gbuitest::ToolkitTest {
protected:
    ControlEvents()
    {
        // The engine clock counts from here.
        ResetElapsedSeconds();
        QueryElapsedSeconds();
    }
    // The destructor body runs before the members are destroyed, so the reset happens while the
    // virtual clock is still installed.
    ~ControlEvents() override { ResetElapsedSeconds(); }

    // The cast drops fractions of a microsecond: a step of 1/60 second advances the clock by
    // 16666.
    void Advance(double seconds) { m_clock.AdvanceMicroseconds(int64_t(seconds * 1e6)); }
    gbuiEventQueue& Queue() { return gbuiLib::Get()->m_eventQueue; }

    // A shown window-level control with the events enabled.
    std::unique_ptr<gbuiBasicControl> Root(int id, float x, float y, std::initializer_list<int> events = {})
    {
        // The control is 50 by 50, so roots meant to be hit separately need origins further apart
        // than that. The caller owns it, and it is gone before the fixture is torn down.
        auto c = std::make_unique<gbuiBasicControl>(id, nullptr, x, y, 50, 50, nullptr, nullptr);
        for (int e : events)
            c->EnableEvent(e);
        // Showing a root also puts it in front of those shown earlier, which the Return test
        // depends on.
        c->Show(true);
        return c;
    }

    platform::VirtualClock m_clock;
    // Declared after the clock it points to, so it is destroyed first.
    platform::ScopedClock m_scopedClock{&m_clock};
};

TEST_F(ControlEvents, DownOnOneControlUpOnAnotherIsNoClick)
{
    // Event 6 is the button going down, 7 the button coming up and 3 the click. Both controls have
    // 3 enabled, so its absence from the queue means that no click was recognised.
    auto a = Root(1, 0, 0, {3, 6, 7});
    auto b = Root(2, 100, 0, {3, 6, 7});
    gbuiLib* lib = gbuiLib::Get();
    lib->OnMouseMove(0, 10, 10);
    lib->OnLButtonDown(1, 10, 10);
    // x 110 lies inside b, which spans 100 to 150, and outside a, which ends at 50.
    lib->OnMouseMove(1, 110, 10);
    lib->OnLButtonUp(0, 110, 10);
    EXPECT_EQ(Queued(Queue()), (std::vector<std::pair<int, int>>{{6, 1}, {7, 2}}));
    // B's release ends the press.
    EXPECT_EQ(gbuiBasicControl::GetRoles().pressed[gbuiBasicControl::kLeft], nullptr);
    // The press is also cleared on the control where it began, although the release went to the
    // other one.
    EXPECT_EQ(a->m_state & GBUI_STATE_PRESSED, 0u);
}

TEST_F(ControlEvents, ClicksBecomeDoubleClicksWithinTheTime)
{
    const struct {
        double gap;
        bool doubleEnabled;
        std::vector<int> codes;
    } cases[] = {{0.4, true, {3, 4}}, {0.4, false, {3, 3}}, {0.6, true, {3, 3}}};
    for (const auto& c : cases) {
        Queue().Clear();
        // A new control for each case: deleting the previous one clears it from the last-click
        // role, so the first click here cannot pair with a click from the case before.
        gbuiBasicControl control(5, nullptr, 0, 0, 10, 10, nullptr, nullptr);
        control.EnableEvent(3);
        if (c.doubleEnabled)
            control.EnableEvent(4);
        control.OnLButtonClick(1, 1, 0);
        Advance(c.gap);
        control.OnLButtonClick(1, 1, 0);
        std::vector<int> codes;
        for (const auto& [code, id] : Queued(Queue()))
            codes.push_back(code);
        EXPECT_EQ(codes, c.codes) << c.gap << " " << c.doubleEnabled;
    }
}

TEST_F(ControlEvents, HeldButtonRepeatsAfterTheWaitTime)
{
    // Moving the clock well past the wait time keeps the count from depending on the engine time
    // being near zero at the first call.
    Advance(10.0);
    gbuiBasicControl control(1, nullptr, 0, 0, 10, 10, nullptr, nullptr);
    control.EnableEvent(5);
    control.m_eventWaitTime = 0.25f;
    int raised = 0;
    for (int frame = 0; frame < 60; ++frame) {
        // The return value is 1 when the call raised an event, so the sum must match the queue's
        // count.
        raised += control.OnLButtonHeld(1, 1, 1);
        Advance(1.0 / 60.0);
    }
    // The 60 calls cover a little under one second. With one event at once and further ones after
    // about 0.25, 0.5 and 0.75 s, that makes four.
    EXPECT_EQ(raised, 4);
    EXPECT_EQ(Queue().GetCount(), 4);
}

TEST_F(ControlEvents, FocusAgainRaisesGainedAgain)
{
    auto a = Root(1, 0, 0, {34, 35});
    a->SetFocus();
    // Code 34 is focus gained and 35 focus lost. Setting the focus on its present holder raises 34
    // once more, with no 35 in between.
    a->SetFocus();
    EXPECT_EQ(Queued(Queue()), (std::vector<std::pair<int, int>>{{34, 1}, {34, 1}}));
    auto b = Root(2, 0, 0, {34, 35});
    b->SetFocus();
    // Indexes 0 and 1 hold a's two gains. When the focus moves, the old holder's loss is queued
    // before the new holder's gain.
    EXPECT_EQ(Queue().GetEvent(2).m_code, 35);
    EXPECT_EQ(Queue().GetEvent(3).m_code, 34);
    b->ClearFocus();
    EXPECT_EQ(gbuiBasicControl::GetRoles().focus, nullptr);
    // Hidden controls take no focus.
    a->Hide(false);
    a->SetFocus();
    EXPECT_EQ(gbuiBasicControl::GetRoles().focus, nullptr);
}

TEST_F(ControlEvents, ReturnActsOnlyInTheFrontTree)
{
    auto back = Root(1, 0, 0);
    // Declared after its parent, so it is destroyed before it.
    gbuiBasicControl backDefault(2, nullptr, 0, 0, 10, 10, nullptr, nullptr);
    backDefault.EnableEvent(1);
    backDefault.m_state |= GBUI_STATE_DEFAULT;
    backDefault.SetParent(back.get());
    // Shown last, so this root is the front one and the default control sits in the tree behind
    // it.
    auto front = Root(3, 0, 0);
    ASSERT_EQ(gbuiLib::Get()->GetFrontRoot(), front.get());
    // Emptied so that the count below covers only what the key press raises.
    Queue().Clear();
    // The key is reported as handled even though the tree is not in front; just the action is held
    // back.
    EXPECT_EQ(backDefault.OnKeyDown(0x0D, 0), 1);
    EXPECT_EQ(Queue().GetCount(), 0);

    gbuiLib::Get()->BringToFront(back.get());
    Queue().Clear();
    EXPECT_EQ(backDefault.OnKeyDown(0x0D, 0), 1);
    // Code 1, the default action, from control id 2. Return also makes the default control the
    // active one.
    EXPECT_EQ(Queued(Queue()), (std::vector<std::pair<int, int>>{{1, 2}}));
    EXPECT_EQ(gbuiBasicControl::GetRoles().active, &backDefault);
}

// Tab and Shift+Tab stop only at controls that take keys and are shown,
// coming round the order: a panel, a hidden box and a bare text between them
// are passed over, in either direction; with no other stop the keys stay.
TEST_F(ControlEvents, TabStopsOnlyAtControlsThatTakeKeys)
{
    auto root = Root(10, 0, 0);
    // Keeps the root itself out of the order, so only its descendants can be stops.
    root->m_flags |= GBUI_CTRL_NO_TAB;
    // The panel and the text are plain base controls. They carry no no-tab flag, so they are
    // passed over because they do not take keys.
    gbuiBasicControl panel(1, nullptr, 0, 0, 5, 5, nullptr, nullptr), text(4, nullptr, 0, 0, 5, 5, nullptr, nullptr);
    gbuitest::KeyControl a(2, nullptr, 0, 0, 5, 5, nullptr, nullptr), hidden(3, nullptr, 0, 0, 5, 5, nullptr, nullptr),
        b(5, nullptr, 0, 0, 5, 5, nullptr, nullptr);
    // The order: panel, a (inside the panel), hidden, text, b.
    panel.SetParent(root.get());
    a.SetParent(&panel);
    // The list mixes base and derived pointers, and the casts give its elements one common type.
    for (gbuiBasicControl* k : {static_cast<gbuiBasicControl*>(&hidden), &text, static_cast<gbuiBasicControl*>(&b)})
        k->SetParent(root.get());
    hidden.Hide(false);
    root->RebuildTabOrder();
    // A reference to the role itself, so each later read gives the present holder without asking
    // again.
    gbuiBasicControl*& active = gbuiBasicControl::GetRoles().active;
    a.Activate();
    struct Step {
        bool shift;
        gbuiBasicControl* to;
    };
    // Starting at a: Tab goes to b, Tab again wraps round to a, Shift+Tab wraps backwards to b,
    // and Shift+Tab goes back to a.
    for (const Step& step : {Step{false, &b}, Step{false, &a}, Step{true, &b}, Step{true, &a}}) {
        // 0x10 is the virtual key code of Shift. Its state is read when Tab (0x09) arrives, so it
        // must be set before the call.
        platform::win32::SetKeyDown(0x10, step.shift);
        EXPECT_EQ(active->OnKeyDown(0x09, 0), 1);
        EXPECT_EQ(active, step.to) << (step.shift ? "Shift+Tab" : "Tab");
    }
    // The key state is global and would otherwise still be down for whatever runs next.
    platform::win32::SetKeyDown(0x10, false);
    b.m_flags |= GBUI_CTRL_NO_TAB;
    root->RebuildTabOrder();
    // With b out of the order, a is the one stop left. Tab still counts as handled and the keys
    // stay where they are.
    EXPECT_EQ(a.OnKeyDown(0x09, 0), 1);
    EXPECT_EQ(active, &a);
}

TEST_F(ControlEvents, TabWalksTheOrderBothWays)
{
    auto root = Root(10, 0, 0);
    root->m_flags |= GBUI_CTRL_NO_TAB;
    gbuitest::KeyControl a(1, nullptr, 0, 0, 5, 5, nullptr, nullptr), b(2, nullptr, 0, 0, 5, 5, nullptr, nullptr),
        c(3, nullptr, 0, 0, 5, 5, nullptr, nullptr);
    for (gbuiBasicControl* k : {&a, &b, &c})
        k->SetParent(root.get());
    root->RebuildTabOrder();
    // The root is flagged out of the order, so its first child comes first.
    EXPECT_EQ(root->GetFirstInTabOrder(), &a);
    c.Activate();
    // c is last in the order, so Tab wraps to a; with Shift held, the step from a wraps back to c.
    EXPECT_EQ(c.OnKeyDown(0x09, 0), 1);
    EXPECT_EQ(gbuiBasicControl::GetRoles().active, &a);
    platform::win32::SetKeyDown(0x10, true);
    EXPECT_EQ(a.OnKeyDown(0x09, 0), 1);
    EXPECT_EQ(gbuiBasicControl::GetRoles().active, &c);
    platform::win32::SetKeyDown(0x10, false);
    // Other keys are not handled.
    EXPECT_EQ(c.OnKeyDown('A', 0), 0);

    // An empty order: Tab deactivates.
    auto lone = Root(20, 0, 0);
    // The flag keeps the control out of the tab order but does not stop a direct Activate. Having
    // no children either, it leaves the order empty.
    lone->m_flags |= GBUI_CTRL_NO_TAB;
    lone->RebuildTabOrder();
    lone->Activate();
    ASSERT_EQ(gbuiBasicControl::GetRoles().active, lone.get());
    EXPECT_EQ(lone->OnKeyDown(0x09, 0), 1);
    EXPECT_EQ(gbuiBasicControl::GetRoles().active, nullptr);
}

TEST_F(ControlEvents, EventSoundsComeFromTheStyle)
{
    OwnedStyle s;
    gbuiBasicControl control(1, &s.style, 0, 0, 5, 5, nullptr, nullptr);
    gbuiBasicControl bare(2, nullptr, 0, 0, 5, 5, nullptr, nullptr);
    // Before anything is set, the mode reads -2 and the id -1.
    EXPECT_EQ(control.GetEventSoundMode(3), -2);
    EXPECT_EQ(control.GetEventSoundId(3), -1);
    // Without a style there is nowhere to keep the sound, so the call has no effect and the mode
    // stays -2.
    bare.SetEventSound(3, 1, 77);
    EXPECT_EQ(bare.GetEventSoundMode(3), -2);

    control.SetEventSoundDefault(0);
    control.SetEventSound(3, 1, 77);
    EXPECT_EQ(control.GetEventSoundMode(3), 1);
    EXPECT_EQ(control.GetEventSoundId(3), 77);
    // With default 0, an event that has no entry of its own still reads mode -2, but its id is now
    // 0 instead of -1. Default 1 turns that mode into -1.
    EXPECT_EQ(control.GetEventSoundMode(6), -2);
    EXPECT_EQ(control.GetEventSoundId(6), 0);
    control.SetEventSoundDefault(1);
    EXPECT_EQ(control.GetEventSoundMode(6), -1);
    // A default of -2 also does away with the entry set for event 3.
    control.SetEventSoundDefault(-2);
    EXPECT_EQ(control.GetEventSoundMode(3), -2);
}

// Each role in turn held by a control that is then deleted; routing input
// afterwards must not touch it (AddressSanitizer checks).
TEST_F(ControlEvents, DeletingARoleHolderLeavesNoPointer)
{
    using Give = void (*)(gbuiBasicControl*);
    const Give roles[] = {
        [](gbuiBasicControl* c) { c->SetMouseOver(); },
        [](gbuiBasicControl* c) { c->SetFocus(); },
        [](gbuiBasicControl* c) { c->Activate(); },
        [](gbuiBasicControl* c) { c->OnCursorEnter(); },
        [](gbuiBasicControl* c) { gbuiBasicControl::GetRoles().pressed[0] = c; },
        [](gbuiBasicControl* c) { gbuiBasicControl::GetRoles().pressed[1] = c; },
        [](gbuiBasicControl* c) { gbuiBasicControl::GetRoles().pressed[2] = c; },
        [](gbuiBasicControl* c) { c->OnLButtonClick(1, 1, 0); },
        [](gbuiBasicControl* c) { c->OnRButtonClick(1, 1, 0); },
        [](gbuiBasicControl* c) { c->OnMButtonClick(1, 1, 0); },
    };
    gbuiLib* lib = gbuiLib::Get();
    // Lives through the whole loop, far from the 50 by 50 root, and gives the input at the end a
    // living target.
    auto other = Root(9, 200, 200, {3, 4, 10, 11});
    for (Give give : roles) {
        // Plain new and delete fix the moment of deletion: the child goes while its root is alive,
        // then the root takes the same role and goes too.
        auto* root = new gbuiBasicControl(1, nullptr, 0, 0, 50, 50, nullptr, nullptr);
        auto* child = new gbuiBasicControl(2, nullptr, 0, 0, 20, 20, nullptr, nullptr);
        root->Show(true);
        child->SetParent(root);
        lib->BeginFrame();
        // The move at (5, 5) lies over the child, so it takes part in mouse routing before it is
        // given the role under test.
        lib->OnMouseMove(1, 5, 5);
        give(child);
        delete child;
        // Held-button handling runs right after the child's deletion, before another control has
        // taken the role.
        lib->UpdateHeldButtons();
        give(root);
        delete root;
        const Roles& r = gbuiBasicControl::GetRoles();
        for (const gbuiBasicControl* p : {r.mouseOver, r.focus, r.active, r.entered, r.pressed[0], r.pressed[1],
                                          r.pressed[2], r.lastClick[0], r.lastClick[1], r.lastClick[2]}) {
            // A role may pass to the surviving control, so both null and that control are
            // accepted.
            EXPECT_TRUE(p == nullptr || p == other.get());
        }
        // The same spot where the deleted controls were: each kind of input is routed there once,
        // and then the mouse goes on to the living control at (210, 210).
        lib->OnMouseMove(1, 6, 6);
        lib->OnLButtonDown(1, 6, 6);
        lib->OnLButtonUp(0, 6, 6);
        lib->OnRButtonUp(0, 6, 6);
        lib->OnMButtonUp(0, 6, 6);
        lib->OnMouseWheel(0, 120, 6, 6);
        lib->OnKeyDown(0x09, 0);
        lib->OnChar('a', 0);
        lib->OnKeyUp('a', 0);
        lib->UpdateHeldButtons();
        lib->OnMouseMove(0, 210, 210);
        lib->OnLButtonDown(1, 210, 210);
        lib->OnLButtonUp(0, 210, 210);
    }
}

}  // namespace

// Disabling a control moves the keys on only from a control that can no
// longer hold them: the active one itself or one under it.
TEST_F(ControlEvents, DisablingAnotherControlLeavesTheKeysWhereTheyAre)
{
    auto root = Root(10, 0, 0);
    root->m_flags |= GBUI_CTRL_NO_TAB;
    gbuiBasicControl a(1, nullptr, 0, 0, 5, 5, nullptr, nullptr), b(2, nullptr, 0, 0, 5, 5, nullptr, nullptr),
        c(3, nullptr, 0, 0, 5, 5, nullptr, nullptr), bChild(4, nullptr, 0, 0, 5, 5, nullptr, nullptr);
    for (gbuiBasicControl* k : {&a, &b, &c})
        k->SetParent(root.get());
    // Placed under b rather than the root, so that b can later be disabled as an ancestor of the
    // active control.
    bChild.SetParent(&b);
    root->RebuildTabOrder();
    a.Activate();
    c.Disable(false);
    EXPECT_EQ(gbuiBasicControl::GetRoles().active, &a);
    // Enabled again so that c can receive the keys in the next step.
    c.Enable(false);
    // The active control disabled: the next in the order takes the keys.
    a.Disable(false);
    EXPECT_NE(gbuiBasicControl::GetRoles().active, &a);
    // Together with the check above, this requires the keys to pass to some other control and not
    // simply be dropped; which one is left open.
    EXPECT_NE(gbuiBasicControl::GetRoles().active, nullptr);
    // An ancestor of the active control disabled: the keys leave it too.
    a.Enable(false);
    bChild.Activate();
    ASSERT_EQ(gbuiBasicControl::GetRoles().active, &bChild);
    // The active control is not disabled itself. The keys leave it because its parent is.
    b.Disable(false);
    EXPECT_NE(gbuiBasicControl::GetRoles().active, &bChild);
}
