// Shared steps of the scroll bar, auto-scroll panel, list and combo box
// tests: the events a queue holds, a thumb style, and a virtual clock.
#pragma once

#include <cstdint>
#include <vector>

#include "ControlStyles.h"
#include "GbuiTestSupport.h"
#include "NiSystem.h"
#include "gbuiBasicControl.h"
#include "gbuiEvent.h"
#include "platform/win32/Clock.h"

namespace gbuitest {

// The codes in the queue from controls of that id, in order (every id
// when id is 0).
inline std::vector<int> QueueCodes(const gbuiEventQueue& queue, int id = 0)
{
    std::vector<int> out;
    for (int i = 0; i < queue.GetCount(); ++i) {
        if (id == 0 || queue.GetEvent(i).m_controlId == id)
            out.push_back(queue.GetEvent(i).m_code);
    }
    return out;
}

inline void EnableEvents(gbuiBasicControl& c, std::initializer_list<int> codes)
{
    for (int code : codes)
        c.EnableEvent(code);
}

// The toolkit test with the engine clock virtual and the library made.
class ScrollTest : public ToolkitTest {
protected:
    ScrollTest()
    {
        ResetElapsedSeconds();
        QueryElapsedSeconds();
        m_lib = gbuiLib::Get();
        m_frame.AddRectangle();
    }
    ~ScrollTest() override
    {
        gbuiBasicControl::Roles& roles = gbuiBasicControl::GetRoles();
        roles = gbuiBasicControl::Roles();
        ResetElapsedSeconds();
    }
    void Advance(double seconds) { m_clock.AdvanceMicroseconds(int64_t(seconds * 1e6)); }
    gbuiEventQueue& Queue() { return m_lib->m_eventQueue; }

    platform::VirtualClock m_clock;
    platform::ScopedClock m_scopedClock{&m_clock};
    gbuiLib* m_lib = nullptr;
    // A style with a rectangle: a framed thumb, a track, a button.
    OwnedStyle m_frame;
};

}  // namespace gbuitest
