// The radio button: choosing clears its parent's other children whatever
// their class, groups are parents, and clicks and both key paths choose an
// unselected button only.
#include <gtest/gtest.h>

#include "GbuiTestSupport.h"
#include "NiSystem.h"
#include "gbuiCheckbox.h"
#include "gbuiKeyboardSource.h"
#include "gbuiKeys.h"
#include "gbuiPanel.h"
#include "gbuiRadioButton.h"
#include "platform/win32/Clock.h"

namespace {

// Drives two radio buttons and a checkbox under one panel through clicks, polled keys and window
// keys, then reads back the selected bit and the event codes left in the library's queue. A
// virtual clock decides whether two clicks count as a double click, so the tests move time by
// hand. The keyboard stub reports one chosen code as pressed, and the fixture plugs it into the
// shared library object for the length of a test.
class RadioKeyboard : public gbuiKeyboardSource {
public:
    bool KeyWasPressed(uint32_t code) const override { return code == pressed; }
    uint32_t GetModifiers() const override { return 0; }
    bool CapsLock() const override { return false; }
    uint32_t pressed = 0;
};

bool RadioSelected(const gbuiBasicControl& c) { return (c.m_state & GBUI_STATE_SELECTED) != 0; }

class RadioButtons : public gbuitest::ToolkitTest {
protected:
    RadioButtons()
    {
        // The scoped clock is a member, so it is in place before this body runs; resetting and
        // then querying starts the elapsed time from the virtual clock.
        ResetElapsedSeconds();
        QueryElapsedSeconds();
        m_lib = gbuiLib::Get();
        m_lib->SetKeyboardSource(&m_keyboard);
        m_first.SetParent(&m_panel);
        m_second.SetParent(&m_panel);
        m_check.SetParent(&m_panel);
        // Codes 1, 3 and 4 are switched on so that a wrong event would show in the queue; the
        // tests compare the whole list of codes.
        for (gbuiBasicControl* c : {static_cast<gbuiBasicControl*>(&m_first), static_cast<gbuiBasicControl*>(&m_second)})
            for (int code : {1, 3, 4})
                c->EnableEvent(code);
    }
    ~RadioButtons() override
    {
        // The stub and the virtual clock die with the fixture, so the library lets go of the first
        // and the timer restarts before the members go.
        m_lib->SetKeyboardSource(nullptr);
        ResetElapsedSeconds();
    }
    std::vector<int> Codes() const
    {
        std::vector<int> out;
        for (int i = 0; i < m_lib->m_eventQueue.GetCount(); ++i)
            out.push_back(m_lib->m_eventQueue.GetEvent(i).m_code);
        return out;
    }

    platform::VirtualClock m_clock;
    // Declared after m_clock, whose address it takes, so it is also destroyed before it.
    platform::ScopedClock m_scopedClock{&m_clock};
    RadioKeyboard m_keyboard;
    gbuiLib* m_lib = nullptr;
    gbuiPanel m_panel{1, nullptr, 0, 0, 300, 100, nullptr, nullptr};
    gbuiRadioButton m_first{2, nullptr, 0, 0, 40, 20, "one", nullptr};
    gbuiRadioButton m_second{3, nullptr, 50, 0, 40, 20, "two", nullptr};
    gbuiCheckbox m_check{4, nullptr, 100, 0, 40, 20, "tick", nullptr};
};

TEST_F(RadioButtons, ChoosingOneClearsEveryOtherChildOfItsParent)
{
    m_check.Toggle();
    ASSERT_TRUE(RadioSelected(m_check));
    m_lib->m_eventQueue.Clear();
    m_first.OnLButtonClick(1, 1, 0);
    EXPECT_TRUE(RadioSelected(m_first));
    EXPECT_FALSE(RadioSelected(m_check));
    // No event 3: only the action.
    EXPECT_EQ(Codes(), std::vector<int>{1});
    // A full second keeps the next click from pairing with the last one; 100 ms, as in the next
    // test, would make a double click.
    m_clock.AdvanceMilliseconds(1000);
    m_lib->m_eventQueue.Clear();
    m_second.OnLButtonClick(1, 1, 0);
    EXPECT_TRUE(RadioSelected(m_second));
    EXPECT_FALSE(RadioSelected(m_first));
    EXPECT_EQ(Codes(), std::vector<int>{1});
    // A chosen one clicked again changes and posts nothing.
    m_clock.AdvanceMilliseconds(1000);
    m_lib->m_eventQueue.Clear();
    m_second.OnLButtonClick(1, 1, 0);
    EXPECT_TRUE(RadioSelected(m_second));
    EXPECT_TRUE(Codes().empty());
}

TEST_F(RadioButtons, AQuickSecondClickIsADoubleClickOnly)
{
    m_first.OnLButtonClick(1, 1, 0);
    m_clock.AdvanceMilliseconds(100);
    // Deselected by hand, so that an unselected button gets the second click: the missing event 1
    // then comes from the double click, not from the button being chosen already.
    m_first.SetState(0, false);
    m_lib->m_eventQueue.Clear();
    m_first.OnLButtonClick(1, 1, 0);
    EXPECT_EQ(Codes(), std::vector<int>{4});
    EXPECT_FALSE(RadioSelected(m_first));
}

TEST_F(RadioButtons, GroupsAreParents)
{
    gbuiPanel otherPanel(5, nullptr, 0, 0, 100, 100, nullptr, nullptr);
    gbuiRadioButton elsewhere(6, nullptr, 0, 0, 40, 20, "far", nullptr);
    elsewhere.SetParent(&otherPanel);
    // Both stay selected because each clears the children of its own parent, m_panel or
    // otherPanel.
    m_first.Select();
    elsewhere.Select();
    EXPECT_TRUE(RadioSelected(m_first));
    EXPECT_TRUE(RadioSelected(elsewhere));
    // Without a parent nothing else is cleared.
    gbuiRadioButton alone(7, nullptr, 0, 0, 40, 20, "alone", nullptr);
    alone.Select();
    EXPECT_TRUE(RadioSelected(alone));
    EXPECT_TRUE(RadioSelected(m_first));
    elsewhere.SetParent(nullptr);
}

TEST_F(RadioButtons, SpaceChoosesOnBothPathsButNotTwice)
{
    for (bool polled : {false, true}) {
        SCOPED_TRACE(polled ? "polled" : "window key");
        // Both passes start alike, with the second button chosen, so the first has something to
        // clear.
        m_first.SetState(0, false);
        m_second.Select();
        m_lib->m_eventQueue.Clear();
        auto space = [&](gbuiRadioButton& r) {
            if (!polled)
                return r.OnKeyDown(GBUI_VK_SPACE, 0);
            m_keyboard.pressed = GBUI_EK_SPACE;
            const int32_t handled = r.OnNavigationKey();
            // Released before returning, so a later poll does not see the space key still down.
            m_keyboard.pressed = 0;
            return handled;
        };
        EXPECT_EQ(space(m_first), 1);
        EXPECT_TRUE(RadioSelected(m_first));
        EXPECT_FALSE(RadioSelected(m_second));
        EXPECT_EQ(Codes(), std::vector<int>{1});
        m_lib->m_eventQueue.Clear();
        // 0 tells the caller that the key was not used, since the button is already chosen.
        EXPECT_EQ(space(m_first), 0);
        EXPECT_TRUE(Codes().empty());
    }
    EXPECT_EQ(m_first.OnKeyDown('x', 0), 0);
}

}  // namespace
