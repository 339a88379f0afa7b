// A control's report to the game: the event code, the control and what the
// pointer and buttons were when it was queued; and the fixed-size queue that
// collects a frame's events.
#pragma once

#include <cstdint>

class gbuiBasicControl;

// The code that marks a hotkey; the hotkey's own code follows it.
constexpr int32_t GBUI_EVENT_HOTKEY = 33;

class gbuiEvent {
public:
    virtual ~gbuiEvent() = default;

    int32_t m_code = 0;
    int32_t m_controlId = 0;
    gbuiBasicControl* m_pControl = nullptr;
    float m_position[3] = {0.0f, 0.0f, 0.0f};
    float m_movement[3] = {0.0f, 0.0f, 0.0f};
    float m_buttons = 0.0f;
    int32_t m_arg1 = 0;
    int32_t m_arg2 = 0;
};

class gbuiEventQueue {
public:
    static constexpr int32_t kEntries = 84;
    // The last entry is never filled.
    static constexpr int32_t kUsable = kEntries - 1;

    virtual ~gbuiEventQueue() = default;

    // False, and the event dropped, when the queue is full.
    bool PushEvent(int32_t code, gbuiBasicControl* control, int32_t controlId, int32_t arg1, int32_t arg2);
    void Clear() { m_count = 0; }
    int32_t GetCount() const { return m_count; }
    const gbuiEvent& GetEvent(int32_t index) const { return m_events[index]; }

    int32_t m_count = 0;
    gbuiEvent m_events[kEntries];
};
