// The input layer's devices as data, and the headless back end that serves
// them. Install one for a scope with ScopedHeadlessInput; tests change a
// device's state bytes and events between reads. What it answers:
//  - enumeration offers the devices in the order given (by semantics: every
//    device, with the count still to come);
//  - GetDeviceState copies the state bytes, GetDeviceData hands out the
//    queued events (at most the buffer size; more overflow);
//  - a call named in a device's `results` answers the next scripted result
//    instead of doing anything;
//  - set-up calls are recorded, one line each;
//  - ConfigureDevices succeeds at once.
#pragma once

#include <array>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/dinput8/DInput8.h"

namespace platform::dinput8 {

struct DeviceObject {
    DIObjectKind kind = DIObjectKind::Button;
    DWORD type = DIDFT_PSHBUTTON;
    std::string name;
};

struct DeviceData {
    GUID instance{};
    GUID product{};
    DWORD devType = DI8DEVTYPE_KEYBOARD;
    std::string instanceName, productName;
    std::vector<DeviceObject> objects;
    bool attached = true;

    // Guarded by `mutex`: the SDL back end fills them from the event pump.
    std::mutex mutex;
    std::array<uint8_t, 256> keys{};
    DIMOUSESTATE2 mouse{};
    std::deque<DIDEVICEOBJECTDATA> events;
    // The action format's axis range once an action map is set.
    LONG axisMin = -100, axisMax = 100;
    // Calls by name ("Acquire", "GetDeviceData", ...) and what they answer.
    std::map<std::string, std::deque<HRESULT>> results;

    void Push(DWORD offset, DWORD value, UINT_PTR appData = 0);
};

// Ready-made devices.
std::shared_ptr<DeviceData> MakeKeyboard();
std::shared_ptr<DeviceData> MakeMouse();
// A gamepad numbered n (names and identifiers differ by n).
std::shared_ptr<DeviceData> MakeGamepad(int n, DWORD devType = DI8DEVTYPE_GAMEPAD);

class ScopedHeadlessInput {
public:
    explicit ScopedHeadlessInput(std::vector<std::shared_ptr<DeviceData>> devices = {MakeKeyboard(), MakeMouse()});
    ~ScopedHeadlessInput();
    ScopedHeadlessInput(const ScopedHeadlessInput&) = delete;
    ScopedHeadlessInput& operator=(const ScopedHeadlessInput&) = delete;

    std::vector<std::shared_ptr<DeviceData>>& Devices() { return m_devices; }
    // DirectInput8Create answers this failure when set.
    void FailCreation(HRESULT result) { m_createFailure = result; }
    HRESULT CreationFailure() const { return m_createFailure; }

private:
    std::vector<std::shared_ptr<DeviceData>> m_devices;
    HRESULT m_createFailure = DI_OK;
};

// Set-up calls of every device, one line each.
std::vector<std::string> RecordedCalls();
void ClearRecordedCalls();
size_t CountRecordedCalls(const std::string& prefix);

}  // namespace platform::dinput8
