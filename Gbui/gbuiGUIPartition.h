// A layout: the controls of one screen part with their event queue and
// hotkeys. Here only what the library's input routing uses: the queue, the
// hotkey list, the shown flag and registration with the library.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "gbuiEvent.h"

// A key that raises an event in its partition: key code, modifier mask,
// the event code and the id the event carries.
class gbuiHotkeyDefinition {
public:
    virtual ~gbuiHotkeyDefinition() = default;

    int32_t m_keyCode = 0;
    uint32_t m_keyMod = 0;
    int32_t m_eventCode = 0;
    int32_t m_controlID = 0;
};

class gbuiGUIPartition {
public:
    // Registers with the library.
    gbuiGUIPartition();
    virtual ~gbuiGUIPartition();
    gbuiGUIPartition(const gbuiGUIPartition&) = delete;
    gbuiGUIPartition& operator=(const gbuiGUIPartition&) = delete;

    virtual void Show();
    virtual void Hide();
    // Once a frame: hands each queued event to the handler, in order, and
    // stops at the first handler that answers false.
    virtual void Update();
    // The first matching definition queues the hotkey mark and its event;
    // true when one fired.
    virtual bool DispatchHotkey(int32_t key, uint32_t modifiers);

    void AddHotkey(const gbuiHotkeyDefinition& hotkey) { m_hotkeys.push_back(hotkey); }
    bool IsShown() const { return m_shown; }
    gbuiEventQueue& GetEventQueue() { return m_eventQueue; }

    // The screen's handler of this layout's events.
    std::function<bool(const gbuiEvent&)> m_handler;

protected:
    gbuiEventQueue m_eventQueue;
    std::vector<gbuiHotkeyDefinition> m_hotkeys;
    bool m_shown = false;
};
