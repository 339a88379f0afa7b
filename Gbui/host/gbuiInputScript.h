// Scripted input for tests and tools, one command a line ('#' starts a
// comment):
//   move X Y                     the pointer to (X, Y)
//   down|up left|right|middle X Y  a button at (X, Y)
//   wheel D                      the wheel by D
//   key VK                       a window key down and up (decimal or 0x..)
//   char C                       a typed character (one character, or a number)
//   device CODE                  a key of the headless keyboard down for one frame
//   hold|release shift|ctrl|alt  a modifier key
//   wait SECONDS                 the virtual clock moves on
//   frame [N]                    N passes of the message pump (1 by default)
// Messages go to the window's queue and are handled by the next frame.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/win32/Window.h"

namespace platform {
class VirtualClock;
}
class gbuiInputHost;

class gbuiInputScript {
public:
    struct Command {
        enum Kind { Move, Down, Up, Wheel, Key, Char, Device, Hold, Release, Wait, Frame } kind = Frame;
        // Button 0 left, 1 right, 2 middle; modifier 0 shift, 1 ctrl, 2 alt.
        int which = 0;
        int32_t a = 0;
        int32_t b = 0;
        double seconds = 0.0;
    };
    struct Context {
        // The host's window and frames; without a host, the window and the
        // frame step below (an application running its own frames).
        gbuiInputHost* host = nullptr;
        HWND window = nullptr;
        std::function<void()> runFrame;
        // Needed by "wait".
        platform::VirtualClock* clock = nullptr;
        // Sets a headless keyboard key (its scan code) down or up.
        std::function<void(uint32_t code, bool down)> deviceKey;
    };

    // The whole text; a bad line fails with its number and reason and
    // keeps no command.
    bool Parse(const std::string& text, std::string* error);
    // Runs the commands in order.
    void Run(const Context& context) const;
    const std::vector<Command>& GetCommands() const { return m_commands; }

private:
    std::vector<Command> m_commands;
};
