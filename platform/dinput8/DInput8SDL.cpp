// The SDL2 input source: the keyboard's state bytes and key events through
// the scan-code table, the mouse's buffered movement, wheel and buttons, and each game
// controller as a gamepad whose events already carry their actions.
#include <map>

#include "platform/dinput8/DInput8Impl.h"
#include "platform/sdl/SdlPump.h"
#include "platform/sdl/SdlTranslate.h"

namespace platform::dinput8 {

namespace {

// Turns SDL events into the DeviceData records that the device objects read. SdlSource registers a
// listener with the SDL pump; Refresh runs the pump, and OnEvent sorts what arrives into keyboard,
// mouse and controller events. Controller input is translated to action numbers and pushed with
// offset action * 4 and the action itself as the application data. The controller table has its
// own mutex, taken before a record's mutex and never after it. A single source serves the whole
// process and exists only once SDL video has started.
struct Controller {
    // Opened by Open and closed either on removal or in the source's destructor.
    SDL_GameController* controller = nullptr;
    std::shared_ptr<DeviceData> data;
    bool dpad[4] = {};  // up, down, left, right
    // Last known pressed state of each trigger, so OnAxis can report changes only.
    bool triggers[2] = {};
};

class SdlSource : public InputSource {
public:
    SdlSource() : m_keyboard(MakeKeyboard()), m_mouse(MakeMouse())
    {
        m_listener = sdl::AddListener([this](const SDL_Event& e) { OnEvent(e); });
        // Picks up controllers that are already connected; later ones arrive as
        // SDL_CONTROLLERDEVICEADDED.
        for (int i = 0; i < SDL_NumJoysticks(); ++i)
            Open(i);
    }
    ~SdlSource() override
    {
        // Comes first because the listener captures this: no event may reach the object while its
        // controllers are being closed.
        sdl::RemoveListener(m_listener);
        for (auto& [id, c] : m_controllers)
            SDL_GameControllerClose(c.controller);
    }

    std::vector<std::shared_ptr<DeviceData>> Devices() override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        std::vector<std::shared_ptr<DeviceData>> out;
        // Controllers come first, in instance ID order, then keyboard and mouse; enumeration
        // offers them in this order.
        for (auto& [id, c] : m_controllers)
            out.push_back(c.data);
        out.push_back(m_keyboard);
        out.push_back(m_mouse);
        return out;
    }
    void Refresh() override { sdl::Pump(); }

private:
    void Open(int index)
    {
        if (!SDL_IsGameController(index))
            return;
        SDL_GameController* gc = SDL_GameControllerOpen(index);
        if (!gc)
            return;
        // The index passed in is only a position in SDL's current list. The instance ID stays with
        // the controller while it is connected, and later events name it by that ID.
        SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(gc));
        std::lock_guard<std::mutex> lock(m_mutex);
        Controller c;
        c.controller = gc;
        // The instance ID also numbers the gamepad, so controllers of the same model get different
        // GUIDs.
        c.data = MakeGamepad(int(id));
        const char* name = SDL_GameControllerName(gc);
        c.data->instanceName = c.data->productName = name ? name : "Game Controller";
        m_controllers[id] = c;
    }

    void OnEvent(const SDL_Event& e)
    {
        switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            uint8_t dik = sdl::TranslateScancode(e.key.keysym.scancode).dik;
            // Keys without a DirectInput code are ignored, and so are auto-repeats, so holding a
            // key queues one press.
            if (!dik || e.key.repeat)
                return;
            const uint8_t value = e.type == SDL_KEYDOWN ? 0x80 : 0;
            {
                // The lock covers only the state byte and must end before Push, which locks the
                // same mutex itself.
                std::lock_guard<std::mutex> lock(m_keyboard->mutex);
                m_keyboard->keys[dik] = value;
            }
            // Buffered too, so a press and release between two reads is seen.
            m_keyboard->Push(dik, value);
            break;
        }
        case SDL_MOUSEMOTION:
            if (e.motion.xrel)
                m_mouse->Push(DIMOFS_X, DWORD(e.motion.xrel));
            if (e.motion.yrel)
                m_mouse->Push(DIMOFS_Y, DWORD(e.motion.yrel));
            break;
        case SDL_MOUSEWHEEL:
            if (e.wheel.y)
                m_mouse->Push(DIMOFS_Z, DWORD(e.wheel.y * 120));
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            // A table is needed because SDL numbers the middle button 2 and the right one 3, while
            // DirectInput has right before middle.
            static const std::map<int, DWORD> offsets{{SDL_BUTTON_LEFT, DIMOFS_BUTTON0},
                                                      {SDL_BUTTON_RIGHT, DIMOFS_BUTTON1},
                                                      {SDL_BUTTON_MIDDLE, DIMOFS_BUTTON2},
                                                      {SDL_BUTTON_X1, DIMOFS_BUTTON3},
                                                      {SDL_BUTTON_X2, DIMOFS_BUTTON4}};
            auto it = offsets.find(e.button.button);
            if (it != offsets.end())
                m_mouse->Push(it->second, e.type == SDL_MOUSEBUTTONDOWN ? 0x80 : 0);
            break;
        }
        // Here which is a device index, as Open expects; in the other controller events it is an
        // instance ID. Open takes m_mutex itself, so it must be called without it.
        case SDL_CONTROLLERDEVICEADDED: Open(e.cdevice.which); break;
        case SDL_CONTROLLERDEVICEREMOVED: {
            std::lock_guard<std::mutex> lock(m_mutex);
            auto it = m_controllers.find(e.cdevice.which);
            if (it != m_controllers.end()) {
                // Existing Device objects share this record, so their next Acquire answers
                // DIERR_UNPLUGGED even though the table entry is erased below.
                it->second.data->attached = false;
                SDL_GameControllerClose(it->second.controller);
                m_controllers.erase(it);
            }
            break;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: OnButton(e.cbutton); break;
        case SDL_CONTROLLERAXISMOTION: OnAxis(e.caxis); break;
        default: break;
        }
    }

    void OnButton(const SDL_ControllerButtonEvent& e)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = m_controllers.find(e.which);
        if (it == m_controllers.end())
            return;
        Controller& c = it->second;
        bool down = e.state == SDL_PRESSED;
        uint32_t action = sdl::ButtonAction(SDL_GameControllerButton(e.button));
        if (action == sdl::kNoAction)
            return;
        // The four direction buttons share action 8 and are reported as a single hat, so they need
        // the combined state rather than their own.
        if (action == 8) {
            // SDL numbers the direction buttons consecutively as up, down, left, right, which
            // matches the order of dpad.
            int index = e.button - SDL_CONTROLLER_BUTTON_DPAD_UP;
            if (index < 0 || index > 3)
                return;
            c.dpad[index] = down;
            // The angle is worked out from all four directions after each change. Pressing up and
            // then right sends two events at offset 32, the second for both held together;
            // releasing one sends the angle for what is still held.
            c.data->Push(action * 4, sdl::DpadAngle(c.dpad[0], c.dpad[1], c.dpad[2], c.dpad[3]), action);
            return;
        }
        c.data->Push(action * 4, down ? 0x80 : 0, action);
    }

    void OnAxis(const SDL_ControllerAxisEvent& e)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = m_controllers.find(e.which);
        if (it == m_controllers.end())
            return;
        Controller& c = it->second;
        uint32_t action = sdl::AxisAction(SDL_GameControllerAxis(e.axis));
        if (action == sdl::kNoAction)
            return;
        // Triggers are analogue in SDL but act as buttons here. Only a change between zero and
        // non-zero is pushed, so a slow pull gives one press. Actions 17 and 18 use triggers[0]
        // and [1], with offsets 68 and 72.
        if (action == 17 || action == 18) {
            bool pressed = sdl::TriggerValue(e.value) != 0;
            bool& was = c.triggers[action - 17];
            if (pressed != was)
                c.data->Push(action * 4, pressed ? 0x80 : 0, action);
            was = pressed;
            return;
        }
        LONG low, high;
        {
            // The range is copied out under the record's mutex, which must be released again
            // before Push locks it. SetActionMap may change the range at any time.
            std::lock_guard<std::mutex> dataLock(c.data->mutex);
            low = c.data->axisMin;
            high = c.data->axisMax;
        }
        c.data->Push(action * 4, DWORD(sdl::StickValue(e.value, low, high)), action);
    }

    std::mutex m_mutex;
    std::shared_ptr<DeviceData> m_keyboard, m_mouse;
    // Keyed by SDL instance ID and guarded by m_mutex.
    std::map<SDL_JoystickID, Controller> m_controllers;
    int m_listener = 0;
};

}  // namespace

std::shared_ptr<InputSource> CreateSdlSource()
{
    // Checked before the static below is reached, so a call made too early returns null without
    // fixing the outcome: a later call can still build the source.
    if (!sdl::VideoStarted())
        return nullptr;
    // One source for the process: the pump feeds it whoever reads.
    static std::shared_ptr<InputSource> source = std::make_shared<SdlSource>();
    return source;
}

}  // namespace platform::dinput8
