// The headless input back end: the scope's devices, ready-made device data
// and the recorder of set-up calls.
#include <algorithm>

#include "platform/CallLog.h"
#include "platform/dinput8/DInput8Impl.h"

namespace platform::dinput8 {

namespace {

// Serves devices from memory, so input code can run without hardware. ScopedHeadlessInput objects
// register themselves on a stack, and the source answers from the innermost one, or from a default
// keyboard and mouse when there is none. The Make functions build the device records that scopes
// and the SDL source use. Set-up calls go to one process-wide log, which is emptied whenever a
// scope begins or ends, so its lines must be read while the scope is alive. This mutex guards the
// stack.
std::mutex g_mutex;
CallLog g_calls(100000);
// Unowned pointers, innermost scope last. Each scope adds itself on construction and removes
// itself on destruction.
std::vector<ScopedHeadlessInput*> g_scopes;

GUID Numbered(uint32_t family, int n)
{
    // The family keeps instance and product identifiers apart for the same n. The low 16 bits of n
    // go into the second field and its low 8 bits into the last byte, so n and n + 65536 give the
    // same identifier.
    return GUID{family, uint16_t(n), 0x4711, {0x56, 0x4C, 0x54, 0x52, 0, 0, 0, uint8_t(n)}};
}

class HeadlessSource : public InputSource {
public:
    std::vector<std::shared_ptr<DeviceData>> Devices() override
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        if (g_scopes.empty()) {
            // Without a scope: the system keyboard and mouse, at rest.
            static std::vector<std::shared_ptr<DeviceData>> defaults{MakeKeyboard(), MakeMouse()};
            return defaults;
        }
        // The list is copied but the records are shared, so a test that changes a device through
        // its scope is seen by devices already created.
        return g_scopes.back()->Devices();
    }
};

}  // namespace

std::shared_ptr<DeviceData> MakeKeyboard()
{
    auto d = std::make_shared<DeviceData>();
    d->instance = GUID_SysKeyboard;
    d->product = GUID_SysKeyboard;
    // Type in the low byte, subtype 3 in the next one; the enumeration code compares only the
    // type.
    d->devType = DI8DEVTYPE_KEYBOARD | (3u << 8);
    d->instanceName = d->productName = "Keyboard";
    // Numbering starts at 1, giving 255 objects, "Key 1" to "Key 255".
    for (int k = 1; k < 256; ++k)
        d->objects.push_back(DeviceObject{DIObjectKind::Key, DIDFT_PSHBUTTON, "Key " + std::to_string(k)});
    return d;
}

std::shared_ptr<DeviceData> MakeMouse()
{
    auto d = std::make_shared<DeviceData>();
    d->instance = GUID_SysMouse;
    d->product = GUID_SysMouse;
    d->devType = DI8DEVTYPE_MOUSE | (1u << 8);
    d->instanceName = d->productName = "Mouse";
    d->objects = {{DIObjectKind::XAxis, DIDFT_RELAXIS, "X-axis"},
                  {DIObjectKind::YAxis, DIDFT_RELAXIS, "Y-axis"},
                  {DIObjectKind::ZAxis, DIDFT_RELAXIS, "Wheel"}};
    for (int b = 0; b < 8; ++b)
        d->objects.push_back(DeviceObject{DIObjectKind::Button, DIDFT_PSHBUTTON, "Button " + std::to_string(b)});
    return d;
}

std::shared_ptr<DeviceData> MakeGamepad(int n, DWORD devType)
{
    auto d = std::make_shared<DeviceData>();
    // Derived from n, so two gamepads in one list need different numbers: CreateDevice picks the
    // first record whose instance matches.
    d->instance = Numbered(0x6A6F7900, n);
    d->product = Numbered(0x70726F00, n);
    d->devType = devType | (2u << 8);
    d->instanceName = "Gamepad " + std::to_string(n);
    d->productName = "Test Gamepad";
    d->objects = {{DIObjectKind::XAxis, DIDFT_ABSAXIS, "X Axis"},
                  {DIObjectKind::YAxis, DIDFT_ABSAXIS, "Y Axis"},
                  {DIObjectKind::RxAxis, DIDFT_ABSAXIS, "X Rotation"},
                  {DIObjectKind::RyAxis, DIDFT_ABSAXIS, "Y Rotation"},
                  {DIObjectKind::POV, DIDFT_POV, "Hat Switch"}};
    for (int b = 0; b < 12; ++b)
        d->objects.push_back(DeviceObject{DIObjectKind::Button, DIDFT_PSHBUTTON, "Button " + std::to_string(b)});
    // The same control listed twice, as some drivers do.
    d->objects.push_back(DeviceObject{DIObjectKind::Button, DIDFT_PSHBUTTON, "Button 0"});
    return d;
}

ScopedHeadlessInput::ScopedHeadlessInput(std::vector<std::shared_ptr<DeviceData>> devices)
    : m_devices(std::move(devices))
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_scopes.push_back(this);
    // The log is shared, so opening a nested scope also discards the lines recorded under the
    // outer one.
    g_calls.Clear();
}

ScopedHeadlessInput::~ScopedHeadlessInput()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    // Removed by value rather than popped, so scopes may end in any order.
    g_scopes.erase(std::remove(g_scopes.begin(), g_scopes.end(), this), g_scopes.end());
    g_calls.Clear();
}

HRESULT HeadlessCreationFailure()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    // Only the innermost scope is asked; a failure set on an outer one has no effect while another
    // is open.
    return g_scopes.empty() ? DI_OK : g_scopes.back()->CreationFailure();
}

std::shared_ptr<InputSource> CreateHeadlessSource() { return std::make_shared<HeadlessSource>(); }

void RecordCall(const std::string& line) { g_calls.Add(line); }

std::vector<std::string> RecordedCalls() { return g_calls.Lines(); }

void ClearRecordedCalls() { g_calls.Clear(); }

size_t CountRecordedCalls(const std::string& prefix) { return g_calls.Count(prefix); }

}  // namespace platform::dinput8
