// Scripted input through the input host: the script reader's checks, and
// window messages and headless keyboard keys reaching the controls.
#include <gtest/gtest.h>

#include <memory>

#include "../engine/input/FakeInput.h"
#include "GbuiTestSupport.h"
#include "NiSystem.h"
#include "gbuiBasicControl.h"
#include "gbuiInputHost.h"
#include "gbuiInputScript.h"
#include "platform/win32/Clock.h"

namespace {

TEST(InputScript, BadLinesAreRefusedWithTheirNumber)
{
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"jump 1 2", "line 1: unknown command 'jump'"},
        {"frame\nmove 1", "line 2: move takes X Y"},
        {"down side 1 2", "line 1: down takes left|right|middle X Y"},
        {"up left 1 99999", "line 1: up takes left|right|middle X Y"},
        {"wait -1", "line 1: wait takes seconds from 0 to 3600"},
        {"wait nan", "line 1: wait takes seconds from 0 to 3600"},
        {"frame 0", "line 1: frame takes a count from 1 to 100000"},
        {"key 300", "line 1: key takes a key code 1 to 255"},
        {"device x", "line 1: device takes a key code 1 to 255"},
        {"hold meta", "line 1: hold takes shift|ctrl|alt"},
        {"char ab", "line 1: char takes one character or its code"},
    };
    for (const auto& c : cases) {
        gbuiInputScript script;
        ASSERT_TRUE(script.Parse("frame\n", nullptr));
        std::string error;
        EXPECT_FALSE(script.Parse(c.text, &error)) << c.text;
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(script.GetCommands().size(), 1u) << "a failed parse keeps the old commands";
    }
    gbuiInputScript ok;
    // Comment text and the blank line yield no command, which leaves six: move, frame, two chars,
    // key, wait. Index 1 is therefore "frame 3", index 2 the letter form of char, and index 4 the
    // hexadecimal key 0x0D, read as 13.
    ASSERT_TRUE(ok.Parse("# clicks\nmove 1 2  # there\n\nframe 3\nchar a\nchar 65\nkey 0x0D\nwait 0.25\n", nullptr));
    ASSERT_EQ(ok.GetCommands().size(), 6u);
    EXPECT_EQ(ok.GetCommands()[1].a, 3);
    EXPECT_EQ(ok.GetCommands()[2].a, 'a');
    EXPECT_EQ(ok.GetCommands()[4].a, 13);
}

class InputHost : public gbuitest::ToolkitTest {
protected:
    InputHost()
    {
        platform::win32::SetPeekIdleStep([] {});
        // Members are constructed before this body runs, so the scoped virtual clock already
        // exists when the elapsed time is reset and first read.
        ResetElapsedSeconds();
        QueryElapsedSeconds();
        m_spSystem = m_input.Create();
        m_host = std::make_unique<gbuiInputHost>(m_input.Window(), m_spSystem);
    }
    ~InputHost() override
    {
        // The host was given the fixture's window and input system, so it goes first, while both
        // still exist.
        m_host.reset();
        platform::win32::SetPeekIdleStep(nullptr);
        ResetElapsedSeconds();
    }
    void RunScript(const std::string& text)
    {
        gbuiInputScript script;
        std::string error;
        // A failed ASSERT returns from this helper only; the calling test carries on with its next
        // line.
        ASSERT_TRUE(script.Parse(text, &error)) << error;
        gbuiInputScript::Context context;
        context.host = m_host.get();
        context.clock = &m_clock;
        // Script device keys go straight into the fake keyboard's state array, where 0x80 is the
        // DirectInput bit for a key that is down.
        context.deviceKey = [this](uint32_t code, bool down) { m_input.Device(0).keys[code] = down ? 0x80 : 0; };
        script.Run(context);
    }
    std::vector<int> Codes()
    {
        std::vector<int> out;
        const gbuiEventQueue& q = gbuiLib::Get()->m_eventQueue;
        for (int i = 0; i < q.GetCount(); ++i)
            out.push_back(q.GetEvent(i).m_code);
        return out;
    }

    platform::VirtualClock m_clock;
    // Takes the address of m_clock, so it must stay declared after it; destruction in reverse
    // order then ends the scope before the clock.
    platform::ScopedClock m_scopedClock{&m_clock};
    fakes::InputFixture m_input;
    NiPointer<NiDI8InputSystem> m_spSystem;
    std::unique_ptr<gbuiInputHost> m_host;
};

TEST_F(InputHost, MessagesReachTheControlsFrameByFrame)
{
    gbuiBasicControl button(1, nullptr, 0, 0, 50, 50, nullptr, nullptr);
    for (int e : {3, 4, 6, 7, 15, 23, 34})
        button.EnableEvent(e);
    button.m_flags |= GBUI_CTRL_FOCUS_ON_PRESS;
    button.Show(true);
    // The first frame only places the pointer. Both clicks stay pending when this script ends, and
    // the frame in the next script delivers them together. They are 0.3 seconds apart and event 4
    // is enabled, so the second release gives 4 where the first gave 3.
    RunScript("move 10 10\nframe\ndown left 10 10\nup left 10 10\nwait 0.3\ndown left 10 10\nup left 10 10\n");
    EXPECT_TRUE(Codes().empty()) << "nothing before the frame";
    RunScript("frame\n");
    EXPECT_EQ(Codes(), (std::vector<int>{6, 34, 7, 3, 6, 34, 7, 4}));
    RunScript("wheel -120\nchar x\nframe\n");
    EXPECT_EQ(Codes(), (std::vector<int>{15, 23}));
    EXPECT_EQ(gbuiLib::Get()->m_wheelDelta, -120);
}

TEST_F(InputHost, DeviceKeysAndModifiers)
{
    // A key counts as newly pressed for one frame: the second frame, with no new device line, must
    // no longer report it.
    RunScript("device 30\nframe\n");
    EXPECT_TRUE(gbuiLib::Get()->IsKeyNewlyPressed(30));
    RunScript("frame\n");
    EXPECT_FALSE(gbuiLib::Get()->IsKeyNewlyPressed(30));

    gbuiBasicControl root(10, nullptr, 0, 0, 100, 100, nullptr, nullptr);
    root.m_flags |= GBUI_CTRL_NO_TAB;
    gbuitest::KeyControl a(1, nullptr, 0, 0, 5, 5, nullptr, nullptr), b(2, nullptr, 0, 0, 5, 5, nullptr, nullptr),
        c(3, nullptr, 0, 0, 5, 5, nullptr, nullptr);
    for (gbuiBasicControl* k : {&a, &b, &c})
        k->SetParent(&root);
    root.Show(true);
    ASSERT_EQ(gbuiBasicControl::GetRoles().active, &a);
    // Shift is released only after the frame, so it is held while Tab is handled. Tab then steps
    // backwards from the first control and wraps to the last, c; the plain Tab below wraps
    // forwards from c to a.
    RunScript("hold shift\nkey 9\nframe\nrelease shift\n");
    EXPECT_EQ(gbuiBasicControl::GetRoles().active, &c);
    RunScript("key 9\nframe\n");
    EXPECT_EQ(gbuiBasicControl::GetRoles().active, &a);
}

}  // namespace
