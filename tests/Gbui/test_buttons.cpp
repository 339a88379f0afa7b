// Panels, buttons and statics: the press-release-click sequence through the
// input routing, double clicks, Space, statics letting the pointer through,
// their kept flags and their records.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "../ZqLibs/ZQMisc/ArchiveTestUtil.h"
#include "ControlStyles.h"
#include "GbuiTestSupport.h"
#include "NiSystem.h"
#include "gbuiButton.h"
#include "gbuiCheckbox.h"
#include "gbuiKeyboardSource.h"
#include "gbuiKeys.h"
#include "gbuiPanel.h"
#include "gbuiStatic.h"
#include "platform/win32/Clock.h"

namespace {

// Drives gbuiPanel, gbuiButton, gbuiStatic and gbuiCheckbox through gbuiLib or by direct handler
// calls, then compares the event codes they queue. Codes are read from the library's one queue and
// filtered by control id, so a test clears that queue before the step it measures. Events are
// switched on control by control, and what is enabled can change what a click queues. Time comes
// from a virtual clock that moves when a test calls Advance, which makes the double-click cases
// repeatable. The library's keyboard source and roles such as active are shared too, so a test
// that installs a source takes it out again.
std::vector<int> ButtonCodes(const gbuiEventQueue& queue, int id)
{
    std::vector<int> out;
    for (int i = 0; i < queue.GetCount(); ++i) {
        if (queue.GetEvent(i).m_controlId == id)
            out.push_back(queue.GetEvent(i).m_code);
    }
    return out;
}

// Space newly pressed, or nothing.
class ButtonKeyboard : public gbuiKeyboardSource {
public:
    // Asking does not use the key up: each poll sees it as newly pressed until the test changes
    // the field.
    bool KeyWasPressed(uint32_t code) const override { return code == pressed; }
    uint32_t GetModifiers() const override { return 0; }
    bool CapsLock() const override { return false; }
    uint32_t pressed = 0;
};

class Buttons : public gbuitest::ToolkitTest {
protected:
    Buttons()
    {
        // Members are built before this body runs, so the virtual clock is already installed when
        // the elapsed time is reset and first queried.
        ResetElapsedSeconds();
        QueryElapsedSeconds();
        m_lib = gbuiLib::Get();
    }
    // The body runs before the members are destroyed, so the reset still happens under the virtual
    // clock.
    ~Buttons() override { ResetElapsedSeconds(); }

    // The cast drops any fraction of a microsecond; 0.3 seconds becomes 300000.
    void Advance(double seconds) { m_clock.AdvanceMicroseconds(int64_t(seconds * 1e6)); }
    gbuiEventQueue& Queue() { return m_lib->m_eventQueue; }
    static void EnableAll(gbuiBasicControl& c)
    {
        for (uint32_t e = 0; e < GBUI_EVENT_BITS; ++e)
            c.EnableEvent(int32_t(e));
    }
    // Pointer to (x, y), press there, pointer to (ux, uy), release there.
    void PressRelease(int x, int y, int ux, int uy, std::vector<int>* pressCodes, std::vector<int>* releaseCodes,
                      int id)
    {
        // The pointer arrives before the queue is cleared, so events caused by the move do not end
        // up in pressCodes.
        m_lib->OnMouseMove(0, x, y);
        Queue().Clear();
        m_lib->OnLButtonDown(1, x, y);
        if (pressCodes)
            *pressCodes = ButtonCodes(Queue(), id);
        m_lib->OnMouseMove(1, ux, uy);
        // Drops the press and the drag, leaving just the release for releaseCodes. The queue is
        // not cleared afterwards, so a caller can still look up another control's release events.
        Queue().Clear();
        m_lib->OnLButtonUp(0, ux, uy);
        if (releaseCodes)
            *releaseCodes = ButtonCodes(Queue(), id);
    }

    platform::VirtualClock m_clock;
    // Holds the address of m_clock, so it must be declared after it: it is then built later and
    // destroyed first.
    platform::ScopedClock m_scopedClock{&m_clock};
    gbuiLib* m_lib = nullptr;
};

TEST_F(Buttons, PressAndReleaseGiveTheirEventsInOrder)
{
    gbuiButton button(5, nullptr, 10, 10, 40, 20, "ok", nullptr);
    EnableAll(button);
    button.Show(true);
    // Showing a window activates its first tab control.
    button.Deactivate();
    std::vector<int> press, release;
    // The button covers x 10 to 50 and y 10 to 30, so both the press and the release at (20, 20)
    // fall inside it.
    PressRelease(20, 20, 20, 20, &press, &release, 5);
    EXPECT_EQ(press, (std::vector<int>{6, 8, 16}));
    EXPECT_EQ(release, (std::vector<int>{7, 9, 3, 1}));
    EXPECT_EQ(gbuiBasicControl::GetRoles().active, &button);
    // The pointer has not left the button, yet the release leaves no control in the mouseOver
    // role.
    EXPECT_EQ(gbuiBasicControl::GetRoles().mouseOver, nullptr);
    EXPECT_EQ(gbuiBasicControl::GetRoles().pressed[gbuiBasicControl::kLeft], nullptr);
}

TEST_F(Buttons, ReleasedOutsideIsNoClickAndStaysActive)
{
    gbuiButton button(5, nullptr, 10, 10, 40, 20, "ok", nullptr);
    EnableAll(button);
    button.Show(true);
    std::vector<int> release;
    // Pressed inside and released at (300, 300), far outside. The button was not deactivated after
    // Show, so the last check proves that letting go elsewhere does not take the active role away,
    // not that the press gave it.
    PressRelease(20, 20, 300, 300, nullptr, &release, 5);
    // Other release codes may come, or none at all; what must be absent are 3 and 1, the pair a
    // completed click queues.
    for (int code : release) {
        EXPECT_NE(code, 3);
        EXPECT_NE(code, 1);
    }
    EXPECT_EQ(gbuiBasicControl::GetRoles().active, &button);
}

TEST_F(Buttons, ASecondClickWithinTheTimeIsADoubleClickOnly)
{
    // With event 4 enabled the second click queues 4 in place of 3 and 1. With it disabled the
    // same second click counts as another single click.
    const struct {
        bool doubleEnabled;
        std::vector<int> second;
    } cases[] = {{true, {4}}, {false, {3, 1}}};
    for (const auto& c : cases) {
        gbuiButton button(5, nullptr, 0, 0, 40, 20, nullptr, nullptr);
        button.EnableEvent(1);
        button.EnableEvent(3);
        if (c.doubleEnabled)
            button.EnableEvent(4);
        Queue().Clear();
        button.OnLButtonClick(1, 1, 0);
        EXPECT_EQ(ButtonCodes(Queue(), 5), (std::vector<int>{3, 1}));
        Advance(0.3);
        Queue().Clear();
        button.OnLButtonClick(1, 1, 0);
        EXPECT_EQ(ButtonCodes(Queue(), 5), c.second) << c.doubleEnabled;
        // Carries the clock past the double-click time, so the first click of the next case cannot
        // be taken for a second one.
        Advance(1.0);
    }
}

TEST_F(Buttons, SpaceActsOnAButtonButNotOnAPanel)
{
    gbuiButton button(1, nullptr, 0, 0, 40, 20, nullptr, nullptr);
    gbuiPanel panel(2, nullptr, 100, 0, 40, 20, nullptr, nullptr);
    for (gbuiBasicControl* c : {static_cast<gbuiBasicControl*>(&button), static_cast<gbuiBasicControl*>(&panel)}) {
        EnableAll(*c);
        c->Show(true);
    }
    button.Activate();
    Queue().Clear();
    // Goes through the library without naming a control, so the key reaches the button by way of
    // the active role set above.
    EXPECT_TRUE(m_lib->OnKeyDown(0x20, 0));
    EXPECT_EQ(ButtonCodes(Queue(), 1), (std::vector<int>{41, 1}));
    panel.Activate();
    Queue().Clear();
    // The panel reports the key as unhandled and queues 41 alone; the button added 1, its action,
    // after it.
    EXPECT_EQ(panel.OnKeyDown(0x20, 0), 0);
    EXPECT_EQ(ButtonCodes(Queue(), 2), (std::vector<int>{41}));

    // Space polled this frame acts too; any other key does not.
    ButtonKeyboard keyboard;
    m_lib->SetKeyboardSource(&keyboard);
    keyboard.pressed = GBUI_EK_SPACE;
    Queue().Clear();
    EXPECT_EQ(button.OnNavigationKey(), 1);
    EXPECT_EQ(ButtonCodes(Queue(), 1), (std::vector<int>{21, 1}));
    keyboard.pressed = 30;
    EXPECT_EQ(button.OnNavigationKey(), 0);
    // The library was given the address of a local object, so it must let go of it before the test
    // returns.
    m_lib->SetKeyboardSource(nullptr);
    EXPECT_EQ(button.GetDefaultEventSoundMode(3), -1);
    EXPECT_EQ(panel.GetDefaultEventSoundMode(3), -2);
}

TEST_F(Buttons, AStaticPassesThePointerToWhatLiesBelow)
{
    gbuiPanel root(1, nullptr, 0, 0, 200, 200, nullptr, nullptr);
    gbuiButton button(2, nullptr, 10, 10, 50, 50, nullptr, nullptr);
    gbuiStatic label(3, nullptr, 10, 10, 50, 50, "over");
    button.SetParent(&root);
    label.SetParent(&root);
    label.SetOrder(5);
    EnableAll(button);
    EnableAll(label);
    root.Show(true);
    std::vector<int> release;
    // The label has the same rectangle as the button, so the point (20, 20) is inside both.
    PressRelease(20, 20, 20, 20, nullptr, &release, 2);
    EXPECT_EQ(release, (std::vector<int>{7, 9, 3, 1}));
    // The queue still holds the release half of the sequence, so this covers the release, not the
    // press.
    EXPECT_TRUE(ButtonCodes(Queue(), 3).empty());
    EXPECT_NE(gbuiBasicControl::GetRoles().entered, &label);
}

TEST_F(Buttons, AStaticKeepsItsFlagsAndStaysOutOfTheTabOrder)
{
    gbuitest::OwnedStyle style;
    style.style.m_flags = GBUI_CTRL_CENTER_X | GBUI_CTRL_CENTER_Y;
    gbuiStatic label(3, &style.style, 10, 10, 50, 50, "x");
    // 0x3 is the two centring flags from the style, added to the flags a static keeps.
    EXPECT_EQ(label.m_flags, GBUI_STATIC_FLAGS | 0x3u);
    EXPECT_EQ(label.m_hotspot, ScreenRect(0, 0, 0, 0));
    label.m_flags = 0;
    // The flags were wiped just before, so setting the same style again has to bring back both the
    // static's own bits and the style's.
    label.SetStyle(&style.style);
    EXPECT_EQ(label.m_flags, GBUI_STATIC_FLAGS | 0x3u);
    // A null style is ignored, and the label stays with the one it had.
    label.SetStyle(nullptr);
    EXPECT_EQ(label.GetStyle(), &style.style);
    EXPECT_EQ(gbuiStatic().m_flags & GBUI_STATIC_FLAGS, GBUI_STATIC_FLAGS);

    gbuiPanel root(1, nullptr, 0, 0, 200, 200, nullptr, nullptr);
    // Keeps the panel itself out of the tab order, so Tab from a can only lead to b or, wrongly,
    // to the static between them.
    root.m_flags |= GBUI_CTRL_NO_TAB;
    gbuiButton a(2, nullptr, 0, 0, 5, 5, nullptr, nullptr), b(4, nullptr, 0, 0, 5, 5, nullptr, nullptr);
    gbuiStatic between(3, nullptr, 0, 0, 5, 5, nullptr);
    for (gbuiBasicControl* c : std::initializer_list<gbuiBasicControl*>{&a, &between, &b})
        c->SetParent(&root);
    root.Show(true);
    root.RebuildTabOrder();
    a.Activate();
    EXPECT_EQ(a.OnKeyDown(0x09, 0), 1);
    EXPECT_EQ(gbuiBasicControl::GetRoles().active, &b);
    // Activating a static directly changes nothing either: b keeps the role.
    between.Activate();
    EXPECT_EQ(gbuiBasicControl::GetRoles().active, &b);
}

// Each record is the base control's, then version -23 and nothing more; a
// static read back keeps the flags it was saved with.
TEST_F(Buttons, RecordsAreTheBaseRecordAndTheirVersion)
{
    gbuiStatic label(3, nullptr, 10, 10, 50, 50, "x");
    gbuiButton button(4, nullptr, 1, 2, 3, 4, "b", "tip");
    gbuiPanel panel(5, nullptr, 1, 2, 3, 4, nullptr, nullptr);
    for (gbuiBasicControl* c : std::initializer_list<gbuiBasicControl*>{&label, &button, &panel}) {
        // The qualified call bypasses virtual dispatch and writes the base part alone, even for a
        // derived control.
        const std::vector<uint8_t> base =
            StoreBytes([&](ZQArchive& ar) { EXPECT_TRUE(c->gbuiBasicControl::Serialize(ar)); });
        const std::vector<uint8_t> own = StoreBytes([&](ZQArchive& ar) { EXPECT_TRUE(c->Serialize(ar)); });
        std::vector<uint8_t> expected = base;
        // -23 as a 16-bit value is 0xFFE9, stored low byte first: E9, then FF.
        expected.push_back(0xE9);
        expected.push_back(0xFF);
        EXPECT_EQ(own, expected) << c->GetClassInfo()->m_pcName;

        std::unique_ptr<ZQSerializeBase> fresh(ZQClassRegistry::Get().CreateObject(c->GetClassInfo()->m_pcName));
        auto* read = dynamic_cast<gbuiBasicControl*>(fresh.get());
        ASSERT_NE(read, nullptr);
        LoadFixture f(own);
        // No bytes left means the reader consumed exactly what the writer produced, version
        // included.
        EXPECT_TRUE(read->Serialize(f.ar) && f.ar.IsOk() && f.ar.BytesLeft() == 0);
        EXPECT_EQ(read->m_flags, c->m_flags);
        EXPECT_EQ(read->m_id, c->m_id);
        EXPECT_EQ(StoreBytes([&](ZQArchive& ar) { read->Serialize(ar); }), own);
    }
}

TEST_F(Buttons, ACheckBoxTogglesOncePerClickButOncePerDoubleClick)
{
    const struct {
        double gap;
        bool doubleEnabled;
        // The first click ticks the box. A second single click unticks it, while a double click
        // queues 4 and leaves the tick alone.
        bool tickedAfter;
        std::vector<int> codes;
    } cases[] = {{0.6, true, false, {3, 1, 3, 1}}, {0.3, true, true, {3, 1, 4}}, {0.3, false, false, {3, 1, 3, 1}}};
    for (const auto& c : cases) {
        gbuiCheckbox box(6, nullptr, 0, 0, 20, 20, nullptr, nullptr);
        box.EnableEvent(1);
        box.EnableEvent(3);
        if (c.doubleEnabled)
            box.EnableEvent(4);
        // Cleared once per case, so the codes compared below span both clicks.
        Queue().Clear();
        box.OnLButtonClick(1, 1, 0);
        EXPECT_TRUE(box.IsTicked());
        Advance(c.gap);
        box.OnLButtonClick(1, 1, 0);
        EXPECT_EQ(box.IsTicked(), c.tickedAfter) << c.gap << " " << c.doubleEnabled;
        EXPECT_EQ(ButtonCodes(Queue(), 6), c.codes) << c.gap << " " << c.doubleEnabled;
        Advance(1.0);
    }
}

TEST_F(Buttons, SpaceTogglesACheckBoxAndOtherKeysDoNot)
{
    gbuiCheckbox box(6, nullptr, 0, 0, 20, 20, nullptr, nullptr);
    box.EnableEvent(1);
    EXPECT_EQ(box.OnKeyDown(0x20, 0), 1);
    EXPECT_TRUE(box.IsTicked());
    EXPECT_EQ(ButtonCodes(Queue(), 6), (std::vector<int>{1}));
    EXPECT_EQ(box.OnKeyDown('A', 0), 0);
    EXPECT_TRUE(box.IsTicked());

    ButtonKeyboard keyboard;
    m_lib->SetKeyboardSource(&keyboard);
    keyboard.pressed = GBUI_EK_SPACE;
    EXPECT_EQ(box.OnNavigationKey(), 1);
    EXPECT_FALSE(box.IsTicked());
    keyboard.pressed = 30;
    EXPECT_EQ(box.OnNavigationKey(), 0);
    m_lib->SetKeyboardSource(nullptr);

    // The tick is saved in the state word.
    box.Toggle();
    // The polled Space left the box unticked and Toggle ticked it again, so the saved state
    // differs from that of a new box and a lost tick would show.
    const auto bytes = StoreBytes([&](ZQArchive& ar) { EXPECT_TRUE(box.Serialize(ar)); });
    gbuiCheckbox read;
    LoadFixture f(bytes);
    EXPECT_TRUE(read.Serialize(f.ar) && f.ar.IsOk() && f.ar.BytesLeft() == 0);
    EXPECT_TRUE(read.IsTicked());
}

}  // namespace
