// The DirectInput-shaped layer's checks on its callers: record sizes and
// counts, state sizes, property records, acquisition and buffering.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/dinput8/DInput8Headless.h"

using namespace platform::dinput8;

namespace {

// Calls the input layer the way a program would and checks both the result codes and the bytes
// written. Layer installs a headless keyboard and mouse, creates the interface and opens devices
// from it. A test then sets a data format, acquires the device, puts keys or events into the
// headless side through input.Devices(), and reads them back through the interface. The format
// must come before a state read, and buffered reads need the device acquired.
struct Layer {
    Layer() : input({MakeKeyboard(), MakeMouse()})
    {
        void* out = nullptr;
        EXPECT_EQ(DirectInput8Create(reinterpret_cast<HINSTANCE>(1), DIRECTINPUT_VERSION, IID_IDirectInput8A, &out,
                                     nullptr),
                  DI_OK);
        di = static_cast<IDirectInput8A*>(out);
    }
    // The body runs before the members are destroyed, so the interface is released while the
    // headless input is still installed. The check covers a creation that failed.
    ~Layer()
    {
        if (di)
            di->Release();
    }
    // The caller owns the device and must release it; the tests do so before Layer goes.
    IDirectInputDevice8A* Open(REFGUID guid)
    {
        IDirectInputDevice8A* device = nullptr;
        EXPECT_EQ(di->CreateDevice(guid, &device, nullptr), DI_OK);
        return device;
    }
    ScopedHeadlessInput input;
    IDirectInput8A* di = nullptr;
};

// Builds a property record that applies to the whole device. dwSize covers the full record and
// dwHeaderSize only its header. Callers keep the result in a variable, because SetProperty takes
// the address of its header.
DIPROPDWORD Dword(DWORD value)
{
    DIPROPDWORD p{};
    p.diph.dwSize = sizeof p;
    p.diph.dwHeaderSize = sizeof p.diph;
    p.diph.dwHow = DIPH_DEVICE;
    p.dwData = value;
    return p;
}

TEST(DInput8, CreationChecksItsArguments)
{
    ScopedHeadlessInput input;
    // Starts as a non-null value, so the null check below proves that a refused creation clears
    // it.
    void* out = reinterpret_cast<void*>(1);
    EXPECT_EQ(DirectInput8Create(nullptr, 0x0700, IID_IDirectInput8A, &out, nullptr), DIERR_INVALIDPARAM);
    EXPECT_EQ(out, nullptr);
    // This GUID names a device, not an interface, hence the different error.
    EXPECT_EQ(DirectInput8Create(nullptr, DIRECTINPUT_VERSION, GUID_SysMouse, &out, nullptr), E_NOINTERFACE);
    EXPECT_EQ(DirectInput8Create(nullptr, DIRECTINPUT_VERSION, IID_IDirectInput8A, nullptr, nullptr), E_POINTER);
    Layer layer;
    IDirectInputDevice8A* device = nullptr;
    // The made-up GUID matches neither of the two devices installed.
    EXPECT_EQ(layer.di->CreateDevice(GUID{1, 2, 3, {}}, &device, nullptr), DIERR_DEVICENOTREG);
}

TEST(DInput8, DeviceDataNeverWritesMoreThanAskedOrOfAnotherSize)
{
    Layer layer;
    IDirectInputDevice8A* mouse = layer.Open(GUID_SysMouse);
    ASSERT_EQ(mouse->SetDataFormat(&c_dfDIMouse), DI_OK);
    // Room for four events; the overflow count at the end of the test rests on this number.
    DIPROPDWORD size = Dword(4);
    ASSERT_EQ(mouse->SetProperty(DIPROP_BUFFERSIZE, &size.diph), DI_OK);
    DWORD count = 1;
    DIDEVICEOBJECTDATA one{};
    EXPECT_EQ(mouse->GetDeviceData(sizeof one, &one, &count, 0), DIERR_NOTACQUIRED);
    ASSERT_EQ(mouse->Acquire(), DI_OK);
    // Acquiring twice is not an error, but has its own code, so a caller comparing with DI_OK must
    // allow for it.
    EXPECT_EQ(mouse->Acquire(), DI_NOEFFECT);
    // Devices keep the order Layer lists them in: the keyboard is 0, the mouse 1.
    auto& data = *layer.input.Devices()[1];
    for (DWORD i = 0; i < 3; ++i)
        data.Push(DIMOFS_X, i + 1);

    // Two asked, two written: the guard records are untouched.
    std::vector<DIDEVICEOBJECTDATA> records(4);
    // The fill makes stray writes visible: an untouched dwData reads as four bytes of 0xAB. Events
    // come out oldest first, so the second record holds 2 and the event with 3 stays queued.
    std::memset(records.data(), 0xAB, records.size() * sizeof records[0]);
    count = 2;
    EXPECT_EQ(mouse->GetDeviceData(sizeof(DIDEVICEOBJECTDATA), records.data(), &count, 0), DI_OK);
    EXPECT_EQ(count, 2u);
    EXPECT_EQ(records[1].dwData, 2u);
    EXPECT_EQ(records[2].dwData, 0xABABABABu);

    // A record of another size, or no count, is refused.
    count = 1;
    EXPECT_EQ(mouse->GetDeviceData(16, records.data(), &count, 0), DIERR_INVALIDPARAM);
    EXPECT_EQ(mouse->GetDeviceData(sizeof(DIDEVICEOBJECTDATA), records.data(), nullptr, 0), DIERR_INVALIDPARAM);
    // Peeking leaves the event; INFINITE with no records flushes.
    count = 5;
    EXPECT_EQ(mouse->GetDeviceData(sizeof(DIDEVICEOBJECTDATA), records.data(), &count, DIGDD_PEEK), DI_OK);
    // On return the count is the number delivered, not the number asked for: five asked, one left.
    EXPECT_EQ(count, 1u);
    count = INFINITE;
    EXPECT_EQ(mouse->GetDeviceData(sizeof(DIDEVICEOBJECTDATA), nullptr, &count, 0), DI_OK);
    // The flush still finds the event that the peek returned, and reports it as removed; the next
    // read gets 0.
    EXPECT_EQ(count, 1u);
    count = 1;
    EXPECT_EQ(mouse->GetDeviceData(sizeof(DIDEVICEOBJECTDATA), records.data(), &count, 0), DI_OK);
    EXPECT_EQ(count, 0u);

    // Past the buffer: the newest are lost and the read says so.
    for (DWORD i = 0; i < 6; ++i)
        data.Push(DIMOFS_Y, i);
    count = 8;
    // Six events went into room for four. The code is a success code, so the four records are
    // delivered along with the warning.
    EXPECT_EQ(mouse->GetDeviceData(sizeof(DIDEVICEOBJECTDATA), records.data(), &count, 0), DI_BUFFEROVERFLOW);
    EXPECT_EQ(count, 4u);
    mouse->Release();
}

TEST(DInput8, StateReadsAreExactlyTheFormatsSize)
{
    Layer layer;
    IDirectInputDevice8A* keyboard = layer.Open(GUID_SysKeyboard);
    // Longer than the 256 bytes of keyboard state, so byte 256 serves as a guard that a correct
    // read leaves at 0xCD.
    std::vector<uint8_t> buffer(300, 0xCD);
    EXPECT_EQ(keyboard->GetDeviceState(256, buffer.data()), DIERR_INVALIDPARAM);  // no format yet
    ASSERT_EQ(keyboard->SetDataFormat(&c_dfDIKeyboard), DI_OK);
    ASSERT_EQ(keyboard->SetCooperativeLevel(reinterpret_cast<HWND>(1), DISCL_NONEXCLUSIVE | DISCL_FOREGROUND), DI_OK);
    // A foreground level is tied to a window, so a null one is refused; the next call asks for two
    // levels that exclude each other.
    EXPECT_EQ(keyboard->SetCooperativeLevel(nullptr, DISCL_NONEXCLUSIVE | DISCL_FOREGROUND), DIERR_INVALIDPARAM);
    EXPECT_EQ(keyboard->SetCooperativeLevel(reinterpret_cast<HWND>(1), DISCL_EXCLUSIVE | DISCL_NONEXCLUSIVE),
              DIERR_INVALIDPARAM);
    ASSERT_EQ(keyboard->Acquire(), DI_OK);
    // The high bit of a key's byte means it is down.
    layer.input.Devices()[0]->keys[DIK_ESCAPE] = 0x80;
    // The size must match exactly: one byte short and a larger buffer are both refused.
    EXPECT_EQ(keyboard->GetDeviceState(255, buffer.data()), DIERR_INVALIDPARAM);
    EXPECT_EQ(keyboard->GetDeviceState(300, buffer.data()), DIERR_INVALIDPARAM);
    EXPECT_EQ(keyboard->GetDeviceState(256, nullptr), E_POINTER);
    EXPECT_EQ(keyboard->GetDeviceState(256, buffer.data()), DI_OK);
    EXPECT_EQ(buffer[DIK_ESCAPE], 0x80);
    EXPECT_EQ(buffer[256], 0xCD);

    // Property records are checked before they are read.
    DIPROPHEADER bare{sizeof(DIPROPHEADER), sizeof(DIPROPHEADER), 0, DIPH_DEVICE};
    // The record's own size says that no value follows the header, so there is no dead zone to
    // read.
    EXPECT_EQ(keyboard->SetProperty(DIPROP_DEADZONE, &bare), DIERR_INVALIDPARAM);
    EXPECT_EQ(keyboard->SetProperty(DIPROP_DEADZONE, nullptr), DIERR_INVALIDPARAM);
    // One above 10000, the top of the dead zone range.
    DIPROPDWORD zone = Dword(10001);
    EXPECT_EQ(keyboard->SetProperty(DIPROP_DEADZONE, &zone.diph), DIERR_INVALIDPARAM);
    keyboard->Release();

    IDirectInputDevice8A* mouse = layer.Open(GUID_SysMouse);
    ASSERT_EQ(mouse->SetDataFormat(&c_dfDIMouse2), DI_OK);
    ASSERT_EQ(mouse->Acquire(), DI_OK);
    DIMOUSESTATE small{};
    // The format set is the eight-button one, 20 bytes of state, while DIMOUSESTATE has four
    // buttons and 16 bytes.
    EXPECT_EQ(mouse->GetDeviceState(sizeof small, &small), DIERR_INVALIDPARAM);
    DIMOUSESTATE2 full{};
    EXPECT_EQ(mouse->GetDeviceState(sizeof full, &full), DI_OK);
    mouse->Release();
}

}  // namespace
