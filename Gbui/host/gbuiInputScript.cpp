/*
 * Turns a text of input commands into a list and replays that list against a window. Parse checks
 * every word and range up front, so Run can use the stored values as table indexes and message
 * fields without testing them again. Run posts mouse and key messages to the window's queue, where
 * they wait until a frame command pumps them. Modifier keys and the clock change at once instead,
 * and device keys are collected for the next frame.
 */
#include "gbuiInputScript.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <sstream>

#include "gbuiInputHost.h"
#include "platform/win32/Clock.h"
#include "platform/win32/Keyboard.h"
#include "platform/win32/Window.h"

namespace {
// Both limits are also spelled out in Parse's error texts, which have to change with them.
constexpr int32_t kMaxFrames = 100000;
constexpr double kMaxWait = 3600.0;

// Reads a whole word as an integer; out is written only on success. Base 0 accepts 0x10 as 16 and
// 010 as 8. errno catches values too large for long long, the end pointer catches trailing
// characters as in 12x, and the range test comes before the narrowing cast.
bool ScriptInt(const std::string& word, int32_t low, int32_t high, int32_t& out)
{
    if (word.empty())
        return false;
    errno = 0;
    char* end = nullptr;
    const long long v = std::strtoll(word.c_str(), &end, 0);
    if (errno != 0 || *end != '\0' || v < low || v > high)
        return false;
    out = int32_t(v);
    return true;
}

// Gives the position of the word in the list, or -1. Run uses that position to index its button
// and modifier tables, so the lists in Parse and the tables in Run must keep the same order.
int ScriptChoice(const std::string& word, std::initializer_list<const char*> names)
{
    int i = 0;
    for (const char* name : names) {
        if (word == name)
            return i;
        ++i;
    }
    return -1;
}

// Mouse-message key flags of the held buttons and modifiers.
struct ScriptInputState {
    WPARAM buttons = 0;
    bool shift = false, ctrl = false;
    int32_t x = 0, y = 0;
    std::vector<uint32_t> deviceKeys;

    // With the left button and shift held this gives MK_LBUTTON | MK_SHIFT, 0x0001 | 0x0004 =
    // 0x0005. Mouse messages have no flag for alt, so alt is not tracked here.
    WPARAM Flags() const { return buttons | (shift ? MK_SHIFT : 0) | (ctrl ? MK_CONTROL : 0); }
};
}  // namespace

// Commands gather in a local list that replaces m_commands only after the last line has passed, so
// a failed parse leaves the earlier commands as they were.
bool gbuiInputScript::Parse(const std::string& text, std::string* error)
{
    std::vector<Command> commands;
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    // Returns false so that a branch can report and leave in one statement; number is captured by
    // reference and names the current line.
    auto fail = [&](const std::string& why) {
        if (error)
            *error = "line " + std::to_string(number) + ": " + why;
        return false;
    };
    while (std::getline(lines, line)) {
        ++number;
        // The cut is made at the first '#' anywhere in the line, even directly after a word, so
        // "char #" loses its argument. The character can be typed as "char 35".
        if (const size_t hash = line.find('#'); hash != std::string::npos)
            line.resize(hash);
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string word; words >> word;)
            w.push_back(word);
        if (w.empty())
            continue;
        Command c;
        const std::string& verb = w[0];
        const size_t args = w.size() - 1;
        if (verb == "move") {
            c.kind = Command::Move;
            if (args != 2 || !ScriptInt(w[1], -32768, 32767, c.a) || !ScriptInt(w[2], -32768, 32767, c.b))
                return fail("move takes X Y");
        } else if (verb == "down" || verb == "up") {
            c.kind = verb == "down" ? Command::Down : Command::Up;
            if (args != 3 || (c.which = ScriptChoice(w[1], {"left", "right", "middle"})) < 0 ||
                !ScriptInt(w[2], -32768, 32767, c.a) || !ScriptInt(w[3], -32768, 32767, c.b))
                return fail(verb + " takes left|right|middle X Y");
        } else if (verb == "wheel") {
            c.kind = Command::Wheel;
            if (args != 1 || !ScriptInt(w[1], -32768, 32767, c.a))
                return fail("wheel takes a delta");
        } else if (verb == "key") {
            c.kind = Command::Key;
            if (args != 1 || !ScriptInt(w[1], 1, 255, c.a))
                return fail("key takes a key code 1 to 255");
        } else if (verb == "char") {
            c.kind = Command::Char;
            // A single character is taken literally, digits included: "char 7" stores 55, the code
            // of '7'. Only longer words are read as numbers, so "char 65" stores 65, the code of
            // 'A'.
            if (args != 1 || (w[1].size() != 1 && !ScriptInt(w[1], 1, 0xFFFF, c.a)))
                return fail("char takes one character or its code");
            if (w[1].size() == 1)
                c.a = uint8_t(w[1][0]);
        } else if (verb == "device") {
            c.kind = Command::Device;
            if (args != 1 || !ScriptInt(w[1], 1, 255, c.a))
                return fail("device takes a key code 1 to 255");
        } else if (verb == "hold" || verb == "release") {
            c.kind = verb == "hold" ? Command::Hold : Command::Release;
            if (args != 1 || (c.which = ScriptChoice(w[1], {"shift", "ctrl", "alt"})) < 0)
                return fail(verb + " takes shift|ctrl|alt");
        } else if (verb == "wait") {
            c.kind = Command::Wait;
            char* end = nullptr;
            // With a wrong argument count end stays null; the args test below comes first so that
            // it is never dereferenced. isfinite is needed because a NaN would pass both range
            // comparisons.
            c.seconds = args == 1 ? std::strtod(w[1].c_str(), &end) : -1.0;
            if (args != 1 || *end != '\0' || !std::isfinite(c.seconds) || c.seconds < 0.0 || c.seconds > kMaxWait)
                return fail("wait takes seconds from 0 to 3600");
        } else if (verb == "frame") {
            c.kind = Command::Frame;
            c.a = 1;
            if (args > 1 || (args == 1 && !ScriptInt(w[1], 1, kMaxFrames, c.a)))
                return fail("frame takes a count from 1 to 100000");
        } else {
            return fail("unknown command '" + verb + "'");
        }
        commands.push_back(c);
    }
    m_commands = std::move(commands);
    return true;
}

// Button, modifier and pointer state is local to one call, so each run starts with nothing held
// and the pointer at (0, 0).
void gbuiInputScript::Run(const Context& context) const
{
    if (!context.host && !context.window)
        return;
    const HWND window = context.host ? context.host->GetWindow() : context.window;
    ScriptInputState state;
    const WPARAM buttonFlag[3] = {MK_LBUTTON, MK_RBUTTON, MK_MBUTTON};
    const UINT downMessage[3] = {WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN};
    const UINT upMessage[3] = {WM_LBUTTONUP, WM_RBUTTONUP, WM_MBUTTONUP};
    // Packs two signed coordinates into 16-bit halves: (-1, 5) becomes 0x0005FFFF. The host's
    // HandleMessage extends the signs again.
    auto position = [](int32_t x, int32_t y) { return MAKELPARAM(WORD(uint16_t(x)), WORD(uint16_t(y))); };
    for (const Command& c : m_commands) {
        switch (c.kind) {
        case Command::Move:
            state.x = c.a;
            state.y = c.b;
            PostMessageA(window, WM_MOUSEMOVE, state.Flags(), position(c.a, c.b));
            break;
        case Command::Down:
        case Command::Up:
            state.x = c.a;
            state.y = c.b;
            // The flags change before the message is posted, so a down message includes its own
            // button and an up message no longer does, as Windows itself reports them.
            if (c.kind == Command::Down)
                state.buttons |= buttonFlag[c.which];
            else
                state.buttons &= ~buttonFlag[c.which];
            PostMessageA(window, c.kind == Command::Down ? downMessage[c.which] : upMessage[c.which], state.Flags(),
                         position(c.a, c.b));
            break;
        case Command::Wheel:
            // The command has no position of its own, so the message carries the one from the last
            // move, down or up.
            PostMessageA(window, WM_MOUSEWHEEL, MAKEWPARAM(WORD(state.Flags()), WORD(uint16_t(c.a))),
                         position(state.x, state.y));
            break;
        case Command::Key:
            // Both messages are queued together, so the same message pass normally sees the press
            // and the release.
            PostMessageA(window, WM_KEYDOWN, WPARAM(c.a), 0);
            PostMessageA(window, WM_KEYUP, WPARAM(c.a), 0);
            break;
        case Command::Char:
            PostMessageA(window, WM_CHAR, WPARAM(c.a), 0);
            break;
        case Command::Device:
            state.deviceKeys.push_back(uint32_t(c.a));
            break;
        case Command::Hold:
        case Command::Release: {
            const bool down = c.kind == Command::Hold;
            // The general and the left-hand key code are set together, so a query for either one
            // sees the modifier.
            const int keys[3][2] = {{int(VK_SHIFT), int(VK_LSHIFT)},
                                    {int(VK_CONTROL), int(VK_LCONTROL)},
                                    {int(VK_MENU), int(VK_LMENU)}};
            // This takes effect immediately, while messages posted earlier may still be waiting. A
            // script that needs them handled under the old modifier state must put a frame command
            // in between.
            for (int vk : keys[c.which])
                platform::win32::SetKeyDown(vk, down);
            if (c.which == 0)
                state.shift = down;
            else if (c.which == 1)
                state.ctrl = down;
            break;
        }
        case Command::Wait:
            // Rounded to whole microseconds: 0.25 seconds advances the clock by 250000. Without a
            // clock the command does nothing.
            if (context.clock)
                context.clock->AdvanceMicroseconds(int64_t(std::llround(c.seconds * 1e6)));
            break;
        case Command::Frame:
            for (int32_t i = 0; i < c.a; ++i) {
                // Device keys are down for the first frame after them.
                const std::vector<uint32_t> keys = std::move(state.deviceKeys);
                // The list is empty from here on, so in "frame 3" only the first pass presses the
                // keys.
                state.deviceKeys.clear();
                for (uint32_t k : keys) {
                    if (context.deviceKey)
                        context.deviceKey(k, true);
                }
                if (context.host)
                    context.host->RunFrame();
                else if (context.runFrame)
                    context.runFrame();
                // Released right after the pass, so the keys were down while it read its devices.
                for (uint32_t k : keys) {
                    if (context.deviceKey)
                        context.deviceKey(k, false);
                }
            }
            break;
        }
    }
}
