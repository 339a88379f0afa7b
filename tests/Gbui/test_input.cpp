// The library's input routing: mouse capture, presses and releases,
// clicks, hotkeys, window order and depths, the event queue, keys and the
// key-to-character tables.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "GbuiTestSupport.h"
#include "NiSystem.h"
#include "gbuiBasicControl.h"
#include "gbuiGUIPartition.h"
#include "gbuiKeys.h"
#include "platform/win32/Clock.h"

namespace {

std::vector<int> QueuedCodes(const gbuiEventQueue& queue, int id = -1)
{
    std::vector<int> out;
    for (int i = 0; i < queue.GetCount(); ++i) {
        if (id < 0 || queue.GetEvent(i).m_controlId == id)
            out.push_back(queue.GetEvent(i).m_code);
    }
    return out;
}

// A keyboard whose newly pressed keys and modifiers the test sets: those
// held now, and those held when the key was pressed (the same unless set).
class TestKeyboard : public gbuiKeyboardSource {
public:
    bool KeyWasPressed(uint32_t code) const override { return code == pressed; }
    uint32_t GetModifiers() const override { return modifiers; }
    bool CapsLock() const override { return caps; }
    uint32_t GetPressModifiers(uint32_t) const override { return pressModifiers ? *pressModifiers : modifiers; }
    uint32_t pressed = 0;
    uint32_t modifiers = 0;
    const uint32_t* pressModifiers = nullptr;
    bool caps = false;
};

class Routing : public gbuitest::ToolkitTest {
protected:
    Routing()
    {
        ResetElapsedSeconds();
        QueryElapsedSeconds();
        m_lib = gbuiLib::Get();
    }
    ~Routing() override { ResetElapsedSeconds(); }

    std::unique_ptr<gbuiBasicControl> Root(int id, float x, float y, std::initializer_list<int> events = {},
                                           uint32_t flags = 0)
    {
        auto c = std::make_unique<gbuiBasicControl>(id, nullptr, x, y, 50, 50, nullptr, nullptr);
        c->m_flags |= flags;
        for (int e : events)
            c->EnableEvent(e);
        c->Show(true);
        return c;
    }
    gbuiEventQueue& Queue() { return m_lib->m_eventQueue; }
    void Advance(double seconds) { m_clock.AdvanceMicroseconds(int64_t(seconds * 1e6)); }

    platform::VirtualClock m_clock;
    platform::ScopedClock m_scopedClock{&m_clock};
    gbuiLib* m_lib = nullptr;
};

TEST_F(Routing, TheMouseOverControlCapturesThePointer)
{
    auto over = Root(1, 0, 0, {6, 13, 14, 18});
    auto other = Root(2, 100, 0, {6, 13, 14, 18});
    over->SetMouseOver();
    m_lib->OnMouseMove(0, 110, 10);
    m_lib->OnMouseMove(0, 111, 10);
    EXPECT_EQ(QueuedCodes(Queue(), 2), std::vector<int>{18});  // entered once
    m_lib->OnLButtonDown(1, 111, 10);
    EXPECT_EQ(QueuedCodes(Queue(), 2), (std::vector<int>{18, 6}));
    EXPECT_TRUE(other->m_state & GBUI_STATE_PRESSED);
    m_lib->OnRButtonUp(0, 111, 10);
    EXPECT_EQ(QueuedCodes(Queue(), 1), std::vector<int>{14});
}

TEST_F(Routing, ReleaseOutsideTheMouseOverControlEndsTheCapture)
{
    auto over = Root(1, 0, 0, {3, 7});
    auto other = Root(2, 100, 0, {3, 7});
    m_lib->OnMouseMove(0, 10, 10);
    m_lib->OnLButtonDown(1, 10, 10);
    over->SetMouseOver();
    ASSERT_TRUE(over->m_state & (GBUI_STATE_PRESSED | GBUI_STATE_HOT));
    m_lib->OnMouseMove(1, 110, 10);
    m_lib->OnLButtonUp(0, 110, 10);
    EXPECT_EQ(over->m_state & (GBUI_STATE_PRESSED | GBUI_STATE_HOT), 0u);
    EXPECT_EQ(gbuiBasicControl::GetRoles().mouseOver, nullptr);
    EXPECT_EQ(QueuedCodes(Queue(), 2), std::vector<int>{7});  // no click
}

// The pointer leaving the window ends the hover of the control under it,
// and the frames after it find nothing under the pointer's last place until
// it moves in again; a drag with the button held goes on.
TEST_F(Routing, ThePointerLeavingTheWindowEndsTheHover)
{
    auto box = Root(1, 0, 0, {18, 20});
    m_lib->OnMouseMove(0, 10, 10);
    ASSERT_EQ(QueuedCodes(Queue(), 1), std::vector<int>{18});
    ASSERT_TRUE(box->m_state & GBUI_STATE_HOT);
    m_lib->OnMouseLeave();
    EXPECT_TRUE(m_lib->IsCursorOutside());
    EXPECT_EQ(QueuedCodes(Queue(), 1), (std::vector<int>{18, 20}));
    EXPECT_FALSE(box->m_state & GBUI_STATE_HOT);
    m_lib->BeginFrame();
    m_lib->UpdateHeldButtons();
    EXPECT_TRUE(QueuedCodes(Queue(), 1).empty());
    EXPECT_EQ(gbuiBasicControl::GetRoles().entered, nullptr);
    m_lib->OnMouseMove(0, 11, 10);
    EXPECT_FALSE(m_lib->IsCursorOutside());
    EXPECT_EQ(QueuedCodes(Queue(), 1), std::vector<int>{18});

    m_lib->OnLButtonDown(1, 11, 10);
    m_lib->OnMouseLeave();
    EXPECT_FALSE(m_lib->IsCursorOutside());
    EXPECT_TRUE(box->m_state & GBUI_STATE_HOT);
}

// A press is of what lies under its own point: a control shown under a
// pointer at rest (a page the last click opened) or reached without a move
// between takes the click, entered first as a move would enter it.
TEST_F(Routing, APressIsOfTheControlUnderItsOwnPoint)
{
    const struct {
        const char* what;
        float secondX;
        int pressX;
    } cases[] = {{"a page changed under the resting pointer", 0, 10}, {"a press with no move before it", 100, 110}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto first = Root(1, 0, 0, {3, 6, 18});
        m_lib->OnMouseMove(0, 10, 10);
        ASSERT_EQ(gbuiBasicControl::GetRoles().entered, first.get());
        if (c.secondX == 0)
            first->Show(false);
        auto second = Root(2, c.secondX, 0, {3, 6, 18});
        m_lib->OnLButtonDown(1, c.pressX, 10);
        EXPECT_TRUE(second->m_state & GBUI_STATE_HOT);
        m_lib->OnLButtonUp(0, c.pressX, 10);
        EXPECT_EQ(QueuedCodes(Queue(), 2), (std::vector<int>{18, 6, 3}));  // entered, pressed, clicked
        EXPECT_EQ(QueuedCodes(Queue(), 1), std::vector<int>{18});
        EXPECT_EQ(gbuiBasicControl::GetRoles().entered, second.get());
        // A second press at the same point clicks it again.
        m_lib->OnLButtonDown(1, c.pressX, 10);
        m_lib->OnLButtonUp(0, c.pressX, 10);
        EXPECT_EQ(QueuedCodes(Queue(), 2), (std::vector<int>{18, 6, 3, 6, 3}));
        second.reset();
        first.reset();
        Queue().Clear();
    }
}

// A pane that goes from under a resting pointer (a menu closed by a key)
// hands the hover to what lies there, as a move onto it would: its hover
// begins before its moves, it shows hot, and a move off it ends its hover
// rather than the gone pane's.
TEST_F(Routing, WhatAGonePaneLeavesUnderTheRestingPointerIsEntered)
{
    auto under = Root(1, 0, 0, {18, 19, 20});
    auto pane = Root(2, 0, 0, {18, 19, 20});
    m_lib->OnMouseMove(0, 10, 10);
    ASSERT_EQ(gbuiBasicControl::GetRoles().entered, pane.get());
    pane->Hide(false);
    m_lib->BeginFrame();
    m_lib->UpdateHeldButtons();
    EXPECT_EQ(QueuedCodes(Queue(), 1), (std::vector<int>{18, 19}));
    EXPECT_EQ(QueuedCodes(Queue(), 2), std::vector<int>{20});
    EXPECT_EQ(gbuiBasicControl::GetRoles().entered, under.get());
    EXPECT_TRUE(under->m_state & GBUI_STATE_HOT);
    // The next frame moves it on only.
    m_lib->BeginFrame();
    m_lib->UpdateHeldButtons();
    EXPECT_EQ(QueuedCodes(Queue(), 1), std::vector<int>{19});
    m_lib->OnMouseMove(0, 200, 200);
    EXPECT_EQ(QueuedCodes(Queue(), 1), (std::vector<int>{19, 20}));
    EXPECT_FALSE(under->m_state & GBUI_STATE_HOT);
}

TEST_F(Routing, QuickClicksMakeDoubleClicks)
{
    const struct {
        bool doubleEnabled, twoControls;
        std::vector<int> codes;
    } cases[] = {{true, false, {3, 4}}, {false, false, {3, 3}}, {true, true, {3, 3}}};
    for (const auto& c : cases) {
        auto a = Root(1, 0, 0, {3});
        auto b = Root(2, 100, 0, {3});
        if (c.doubleEnabled) {
            a->EnableEvent(4);
            b->EnableEvent(4);
        }
        Queue().Clear();
        m_lib->OnMouseMove(0, 10, 10);
        m_lib->OnLButtonDown(1, 10, 10);
        m_lib->OnLButtonUp(0, 10, 10);
        Advance(0.3);
        const int x = c.twoControls ? 110 : 10;
        m_lib->OnMouseMove(0, x, 10);
        m_lib->OnLButtonDown(1, x, 10);
        m_lib->OnLButtonUp(0, x, 10);
        EXPECT_EQ(QueuedCodes(Queue()), c.codes) << c.doubleEnabled << c.twoControls;
        Advance(1.0);
    }
}

TEST_F(Routing, HotkeysMatchTheirModifierMask)
{
    const int vkLeftControl = 0xA2, vkRightControl = 0xA3, vkLeftShift = 0xA0;
    const struct {
        uint32_t mask;
        std::vector<int> down;
        bool caps, fires;
    } cases[] = {
        {0, {}, false, true},
        {0, {vkLeftShift}, false, false},
        {0, {}, true, false},
        {3, {vkLeftControl}, false, true},
        {3, {vkRightControl}, false, true},
        {3, {vkLeftControl, vkLeftShift}, false, true},
        {3, {vkLeftShift}, false, false},
        {3, {}, false, false},
    };
    for (const auto& c : cases) {
        platform::win32::ResetKeyboardState();
        for (int vk : c.down)
            platform::win32::SetKeyDown(vk, true);
        platform::win32::SetCapsLockToggle(c.caps);
        gbuiGUIPartition partition;
        gbuiHotkeyDefinition hotkey;
        hotkey.m_keyCode = 'H';
        hotkey.m_keyMod = c.mask;
        hotkey.m_eventCode = 200;
        hotkey.m_controlID = 77;
        partition.AddHotkey(hotkey);
        EXPECT_FALSE(m_lib->OnKeyDown('H', 0));
        EXPECT_EQ(partition.GetEventQueue().GetCount(), c.fires ? 2 : 0) << c.mask << " " << c.down.size();
        if (c.fires) {
            EXPECT_EQ(partition.GetEventQueue().GetEvent(0).m_code, GBUI_EVENT_HOTKEY);
            EXPECT_EQ(partition.GetEventQueue().GetEvent(1).m_code, 200);
            EXPECT_EQ(partition.GetEventQueue().GetEvent(1).m_controlId, 77);
            EXPECT_EQ(partition.GetEventQueue().GetEvent(1).m_pControl, nullptr);
        }
    }
    platform::win32::ResetKeyboardState();
}

TEST_F(Routing, UnhandledKeysQueueOnlyTheKeyDown)
{
    auto a = Root(1, 0, 0, {41, 22, 23});
    gbuiGUIPartition partition;
    EXPECT_FALSE(m_lib->OnKeyDown('Q', 0));
    EXPECT_EQ(QueuedCodes(Queue()), std::vector<int>{41});
    EXPECT_EQ(Queue().GetEvent(0).m_arg1, 'Q');
    EXPECT_EQ(partition.GetEventQueue().GetCount(), 0);
    EXPECT_TRUE(m_lib->OnKeyDown(0x09, 0));  // Tab is handled
    // A character goes out as a signed byte.
    m_lib->OnChar(0xE9, 0);
    EXPECT_EQ(Queue().GetEvent(Queue().GetCount() - 1).m_arg1, int(int8_t(0xE9)));
}

TEST_F(Routing, WindowDepthsAndOrder)
{
    std::vector<std::unique_ptr<gbuiBasicControl>> roots;
    for (int i = 0; i < 5; ++i)
        roots.push_back(Root(i, 0, 0));
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(roots[i]->GetScreenNode()->GetTranslate().z, -16.0f * float(i)) << i;
    EXPECT_EQ(m_lib->GetRootNode()->GetTranslate().z, 500.0f);
    while (roots.size() < 32)
        roots.push_back(Root(int(roots.size()), 0, 0));
    EXPECT_EQ(m_lib->GetRootNode()->GetTranslate().z, 625.0f);
    roots.clear();

    auto front = Root(1, 0, 0, {}, GBUI_CTRL_ALWAYS_FRONT);
    auto back = Root(2, 0, 0, {}, GBUI_CTRL_ALWAYS_BACK);
    auto plain = Root(3, 0, 0);
    EXPECT_EQ(m_lib->GetFrontRoot(), front.get());
    m_lib->BringToFront(back.get());
    m_lib->BringToFront(plain.get());
    std::vector<int> order;
    for (const gbuiListBase::Node* n = m_lib->m_rootControls.GetHead(); n; n = n->next)
        order.push_back(static_cast<gbuiBasicControl*>(n->element)->m_id);
    EXPECT_EQ(order, (std::vector<int>{1, 3, 2}));
    // A hit stops after a root that blocks what is behind it.
    plain->m_flags |= GBUI_CTRL_MODAL;
    front->m_flags |= GBUI_CTRL_NO_HIT;
    EXPECT_EQ(m_lib->FindControlAt(10, 10), plain.get());
    plain->m_flags |= GBUI_CTRL_NO_HIT;
    EXPECT_EQ(m_lib->FindControlAt(10, 10), nullptr);
}

TEST_F(Routing, TheQueueKeepsEightyThreeEvents)
{
    gbuiEventQueue queue;
    for (int i = 0; i < 83; ++i)
        EXPECT_TRUE(queue.PushEvent(i, nullptr, i, 0, 0)) << i;
    EXPECT_FALSE(queue.PushEvent(99, nullptr, 0, 0, 0));
    EXPECT_EQ(queue.GetCount(), 83);
    EXPECT_EQ(queue.GetEvent(82).m_code, 82);
    m_lib->BeginFrame();
    EXPECT_EQ(Queue().GetCount(), 0);
}

TEST_F(Routing, PointerPositionsAreClampedToTheScreen)
{
    const struct {
        int x, y;
        float cx, cy;
    } cases[] = {{5000, 5000, 1023, 767}, {-40, -3, 0, 0}, {100, 200, 100, 200}};
    for (const auto& c : cases) {
        m_lib->OnMouseMove(0, c.x, c.y);
        EXPECT_EQ(m_lib->m_cursor.x, c.cx);
        EXPECT_EQ(m_lib->m_cursor.y, c.cy);
    }
    EXPECT_EQ(gbuiLib::ButtonWord(0x1 | 0x4 | 0x8 | 0x10), 0x1u | 0x4u | 0x300u | 0xC000u);
}

TEST_F(Routing, KeyCharactersByEngineCode)
{
    const struct {
        uint32_t code;
        uint8_t plain, shifted;
    } cases[] = {
        {1, 27, 27},     {2, '1', '!'},   {3, '2', '@'},   {13, '=', '+'},  {16, 'q', 'Q'},  {27, ']', '}'},
        {28, 10, 10},    {30, 'a', 'A'},  {39, ';', ':'},  {40, '"', '"'},  {43, '\\', '|'}, {53, '/', '?'},
        {57, ' ', ' '},  {71, '7', '7'},  {83, '.', '.'},  {96, '=', '='},  {98, '@', '@'},  {99, ':', ':'},
        {100, '_', '_'}, {115, ',', ','}, {116, '/', '/'}, {128, 16, 16},   {84, 0, 0},      {141, 0, 0},
        {0, 0, 0},       {255, 0, 0},     {256, 0, 0},     {0xE9E9, 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(gbuiKeyCharacter(c.code, false), c.plain) << c.code;
        EXPECT_EQ(gbuiKeyCharacter(c.code, true), c.shifted) << c.code;
    }

    TestKeyboard keyboard;
    m_lib->SetKeyboardSource(&keyboard);
    keyboard.pressed = 30;
    keyboard.modifiers = GBUI_MOD_LSHIFT;
    EXPECT_EQ(m_lib->GetPressedKey(), 30u);
    EXPECT_EQ(m_lib->GetPressedKeyChar(), 'A');
    keyboard.caps = true;  // Shift and Caps Lock cancel out
    EXPECT_EQ(m_lib->GetPressedKeyChar(), 'a');
    // A wide character from the window stays outside the tables.
    m_lib->OnChar(0x4E2D, 0);
    EXPECT_EQ(m_lib->GetPressedKey(), 0x4E2Du);
    EXPECT_EQ(m_lib->GetPressedKeyChar(), 0);
    m_lib->SetKeyboardSource(nullptr);
}

TEST_F(Routing, PolledReturnAndTabUseEngineCodes)
{
    TestKeyboard keyboard;
    m_lib->SetKeyboardSource(&keyboard);
    auto root = Root(10, 0, 0);
    root->m_flags |= GBUI_CTRL_NO_TAB;
    gbuitest::KeyControl a(1, nullptr, 0, 0, 5, 5, nullptr, nullptr), b(2, nullptr, 0, 0, 5, 5, nullptr, nullptr);
    a.SetParent(root.get());
    b.SetParent(root.get());
    root->RebuildTabOrder();
    a.Activate();
    EXPECT_EQ(a.OnNavigationKey(), 0);
    keyboard.pressed = GBUI_EK_TAB;
    EXPECT_EQ(a.OnNavigationKey(), 1);
    EXPECT_EQ(gbuiBasicControl::GetRoles().active, &b);
    keyboard.modifiers = GBUI_MOD_RSHIFT;
    EXPECT_EQ(b.OnNavigationKey(), 1);
    EXPECT_EQ(gbuiBasicControl::GetRoles().active, &a);
    // Keypad Enter with a default control: its default action.
    b.m_state |= GBUI_STATE_DEFAULT;
    b.EnableEvent(GBUI_EV_DEFAULT_ACTION);
    keyboard.pressed = GBUI_EK_NUMPAD_ENTER;
    EXPECT_EQ(a.OnNavigationKey(), 1);
    EXPECT_EQ(QueuedCodes(Queue(), 2), std::vector<int>{GBUI_EV_DEFAULT_ACTION});
    m_lib->SetKeyboardSource(nullptr);
}

// A key tapped with Shift between two polls, Shift let go before the poll:
// the modifiers are those held when the key went down.
TEST_F(Routing, PolledKeysCarryTheModifiersHeldWhenPressed)
{
    TestKeyboard keyboard;
    m_lib->SetKeyboardSource(&keyboard);
    auto root = Root(10, 0, 0);
    root->m_flags |= GBUI_CTRL_NO_TAB;
    gbuitest::KeyControl a(1, nullptr, 0, 0, 5, 5, nullptr, nullptr), b(2, nullptr, 0, 0, 5, 5, nullptr, nullptr),
        c(3, nullptr, 0, 0, 5, 5, nullptr, nullptr);
    for (gbuitest::KeyControl* k : {&a, &b, &c})
        k->SetParent(root.get());
    root->RebuildTabOrder();
    b.Activate();
    const uint32_t shiftAtPress = GBUI_MOD_LSHIFT;
    keyboard.pressed = GBUI_EK_TAB;
    keyboard.pressModifiers = &shiftAtPress;
    EXPECT_EQ(b.OnNavigationKey(), 1);
    EXPECT_EQ(gbuiBasicControl::GetRoles().active, &a);
    uint32_t modifiers = 0;
    ASSERT_TRUE(m_lib->GetNewlyPressedKeyModifiers(GBUI_EK_TAB, modifiers));
    EXPECT_EQ(modifiers, GBUI_MOD_LSHIFT);
    m_lib->SetKeyboardSource(nullptr);
}

}  // namespace

// A disabled control under the pointer reports the pointer on it as an
// enabled one does (entered, resting, left), so a greyed control can show
// why it is off; it still takes no press, no click and no hot look.
TEST_F(Routing, ADisabledControlReportsThePointerRestingOnItButTakesNoPress)
{
    const struct {
        const char* what;
        bool disabled;
        std::vector<int> pressed;
    } cases[] = {{"enabled", false, {18, 19, 19, 6, 7, 3, 20}}, {"disabled", true, {18, 19, 19, 20}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto box = Root(1, 0, 0, {3, 6, 7, 18, 19, 20});
        if (c.disabled)
            box->Disable(false);
        m_lib->OnMouseMove(0, 10, 10);
        // A frame with the pointer at rest on it.
        m_lib->UpdateHeldButtons();
        EXPECT_EQ((box->m_state & GBUI_STATE_HOT) != 0, !c.disabled);
        m_lib->OnLButtonDown(1, 10, 10);
        m_lib->OnLButtonUp(0, 10, 10);
        m_lib->OnMouseMove(0, 200, 200);
        EXPECT_EQ(QueuedCodes(Queue(), 1), c.pressed);
        box.reset();
        Queue().Clear();
    }
}
