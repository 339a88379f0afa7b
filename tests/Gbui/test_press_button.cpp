// The press button: event 1 at the press, repeats on the virtual clock while
// held over it, a release that clicks without a second event 1, the button's
// keys and its record.
#include <gtest/gtest.h>

#include <vector>

#include "../ZqLibs/ZQMisc/ArchiveTestUtil.h"
#include "GbuiTestSupport.h"
#include "NiSystem.h"
#include "gbuiKeyboardSource.h"
#include "gbuiKeys.h"
#include "gbuiPressButton.h"
#include "platform/win32/Clock.h"

namespace {

std::vector<int> PressCodes(const gbuiEventQueue& queue, int id)
{
    // Other controls' events are left out and the order of the queue is kept, so a test can
    // compare the whole sequence.
    std::vector<int> out;
    for (int i = 0; i < queue.GetCount(); ++i) {
        if (queue.GetEvent(i).m_controlId == id)
            out.push_back(queue.GetEvent(i).m_code);
    }
    return out;
}

int CountPresses(const gbuiEventQueue& queue)
{
    int n = 0;
    // Counts for every control, not one id, so a stray press raised elsewhere would show too.
    for (int i = 0; i < queue.GetCount(); ++i)
        n += queue.GetEvent(i).m_code == GBUI_EV_DEFAULT_ACTION ? 1 : 0;
    return n;
}

class PressKeyboard : public gbuiKeyboardSource {
public:
    // One key at a time counts as pressed; tests change the field between polls.
    bool KeyWasPressed(uint32_t code) const override { return code == pressed; }
    uint32_t GetModifiers() const override { return 0; }
    bool CapsLock() const override { return false; }
    uint32_t pressed = 0;
};

class PressButtons : public gbuitest::ToolkitTest {
protected:
    PressButtons()
    {
        // Members are built before this body runs, so the virtual clock is already in place for
        // the reset and the first query, and no real time enters the measurements.
        ResetElapsedSeconds();
        QueryElapsedSeconds();
        m_lib = gbuiLib::Get();
    }
    // The body runs before the members go, so the reset still happens under the virtual clock and
    // the next test does not inherit its time.
    ~PressButtons() override { ResetElapsedSeconds(); }

    // Durations exact in binary, so the float clock compares exactly.
    void Advance(double seconds) { m_clock.AdvanceMicroseconds(int64_t(seconds * 1e6)); }
    gbuiEventQueue& Queue() { return m_lib->m_eventQueue; }
    static void EnableAll(gbuiBasicControl& c)
    {
        for (uint32_t e = 0; e < GBUI_EVENT_BITS; ++e)
            c.EnableEvent(int32_t(e));
    }

    // The clock is declared before the scope that points to it: it is built first and destroyed
    // last.
    platform::VirtualClock m_clock;
    platform::ScopedClock m_scopedClock{&m_clock};
    gbuiLib* m_lib = nullptr;
};

TEST_F(PressButtons, HeldOverItTheButtonRepeatsOnceTheWaitHasPassed)
{
    gbuiPressButton button(4, nullptr, 0, 0, 40, 20, nullptr, nullptr);
    button.EnableEvent(GBUI_EV_DEFAULT_ACTION);
    button.m_eventWaitTime = 0.25f;
    gbuiBasicControl::Roles& roles = gbuiBasicControl::GetRoles();
    // The handlers are called directly, without mouse moves through the library, so the test
    // itself says what the cursor is over.
    roles.entered = &button;
    Advance(1.0);
    button.OnLButtonDown(5, 5, 1);
    EXPECT_EQ(CountPresses(Queue()), 1);
    EXPECT_EQ(roles.active, &button);
    EXPECT_EQ(roles.pressed[gbuiBasicControl::kLeft], &button);

    const struct {
        double after;
        bool over;
        int32_t answer;
        int presses;
    } steps[] = {
        {0.25, true, 0, 0},       // exactly the wait: not yet
        {0.015625, true, 1, 1},   // 0.265625 after the press
        {0.25, true, 0, 0},       // exactly the wait after that repeat
        {0.015625, false, 1, 0},  // due, but the cursor is off it
        {0.265625, true, 1, 1},
    };
    // The press is at 1.0. The steps fall at 1.25 (waited 0.25, not more than the wait), 1.265625
    // (repeat), 1.515625 (again exactly 0.25), 1.53125 (due, but off the button, so no event) and
    // 1.796875 (repeat).
    for (const auto& s : steps) {
        Advance(s.after);
        roles.entered = s.over ? &button : nullptr;
        // Emptied before each call, so a button found there afterwards was put back by the held
        // handler itself. It does so whenever the wait has passed, even with the cursor elsewhere.
        roles.pressed[gbuiBasicControl::kLeft] = nullptr;
        Queue().Clear();
        EXPECT_EQ(button.OnLButtonHeld(5, 5, 1), s.answer) << s.after;
        EXPECT_EQ(CountPresses(Queue()), s.presses) << s.after;
        EXPECT_EQ(roles.pressed[gbuiBasicControl::kLeft], s.answer ? &button : nullptr);
    }
    // The roles are shared and outlive this button, so the pointer set by hand is taken out again.
    roles.entered = nullptr;
}

// Through the library, frame by frame at 1/64 s: one press, then a repeat
// every 17 frames (0.265625 s) while held.
TEST_F(PressButtons, HeldForASecondThroughTheLibrary)
{
    gbuiPressButton button(4, nullptr, 10, 10, 40, 20, nullptr, nullptr);
    EnableAll(button);
    button.m_eventWaitTime = 0.25f;
    button.Show(true);
    // The move comes first so that the library knows the button is under the cursor when the press
    // arrives.
    m_lib->OnMouseMove(0, 20, 20);
    m_lib->OnLButtonDown(1, 20, 20);
    int presses = CountPresses(Queue());
    EXPECT_EQ(presses, 1);
    for (int frame = 0; frame < 64; ++frame) {
        Advance(1.0 / 64.0);
        // The queue has to start each frame empty, or the sum below would count earlier presses
        // again.
        m_lib->BeginFrame();
        m_lib->UpdateHeldButtons();
        presses += CountPresses(Queue());
    }
    // The press, then repeats at frames 17, 34 and 51; the next would be frame 68. Frame 16 is
    // exactly 0.25 s and does not count yet.
    EXPECT_EQ(presses, 4);

    // Released over it: event 7 and the click, but no event 1.
    m_lib->BeginFrame();
    m_lib->OnLButtonUp(0, 20, 20);
    EXPECT_EQ(PressCodes(Queue(), 4), (std::vector<int>{GBUI_EV_LUP, GBUI_EV_LCLICK}));
    EXPECT_EQ(gbuiBasicControl::GetRoles().pressed[gbuiBasicControl::kLeft], nullptr);
    EXPECT_EQ(gbuiBasicControl::GetRoles().mouseOver, nullptr);
}

TEST_F(PressButtons, SpacePressesAFocusedButtonAndEnterGoesToTheBase)
{
    gbuiPressButton button(4, nullptr, 0, 0, 40, 20, nullptr, nullptr);
    button.EnableEvent(GBUI_EV_DEFAULT_ACTION);
    button.EnableEvent(GBUI_EV_NAVIGATION);
    button.EnableEvent(GBUI_EV_KEYDOWN);
    PressKeyboard keyboard;
    m_lib->SetKeyboardSource(&keyboard);
    const struct {
        uint32_t key;
        int32_t answer;
        std::vector<int> codes;
    } polled[] = {
        {GBUI_EK_SPACE, 1, {GBUI_EV_NAVIGATION, GBUI_EV_DEFAULT_ACTION}},
        {GBUI_EK_RETURN, 1, {GBUI_EV_NAVIGATION}},
        {30, 0, {GBUI_EV_NAVIGATION}},
    };
    // Each key raises the navigation event first. Space adds the press, Enter is answered without
    // one, and the other key is left unanswered.
    for (const auto& p : polled) {
        keyboard.pressed = p.key;
        Queue().Clear();
        EXPECT_EQ(button.OnNavigationKey(), p.answer) << p.key;
        EXPECT_EQ(PressCodes(Queue(), 4), p.codes) << p.key;
    }
    // The keyboard is a local object, so the library must let go of it before the test ends.
    m_lib->SetKeyboardSource(nullptr);

    Queue().Clear();
    // Key messages bring their key with them and need no keyboard source, which is already gone
    // here.
    EXPECT_EQ(button.OnKeyDown(GBUI_VK_SPACE, 0), 1);
    EXPECT_EQ(PressCodes(Queue(), 4), (std::vector<int>{GBUI_EV_KEYDOWN, GBUI_EV_DEFAULT_ACTION}));
    Queue().Clear();
    EXPECT_EQ(button.OnKeyDown('A', 0), 0);
    EXPECT_EQ(PressCodes(Queue(), 4), (std::vector<int>{GBUI_EV_KEYDOWN}));
}

TEST_F(PressButtons, TheRecordIsTheBaseRecordAndItsVersion)
{
    gbuiPressButton button(4, nullptr, 1, 2, 3, 4, "hold", nullptr);
    button.m_eventWaitTime = 0.125f;
    // The qualified call skips the override and stores only the base part, to be compared with the
    // whole record.
    const auto base = StoreBytes([&](ZQArchive& ar) { EXPECT_TRUE(button.gbuiBasicControl::Serialize(ar)); });
    const auto own = StoreBytes([&](ZQArchive& ar) { EXPECT_TRUE(button.Serialize(ar)); });
    std::vector<uint8_t> expected = base;
    // The version -23 as two bytes, low one first. Nothing else follows the base record, so the
    // wait time must be part of that.
    expected.push_back(0xE9);
    expected.push_back(0xFF);
    EXPECT_EQ(own, expected);
    gbuiPressButton read;
    LoadFixture f(own);
    // No bytes may be left over: a reader that stopped before the version would otherwise pass.
    EXPECT_TRUE(read.Serialize(f.ar) && f.ar.IsOk() && f.ar.BytesLeft() == 0);
    EXPECT_EQ(read.m_eventWaitTime, 0.125f);
}

}  // namespace
