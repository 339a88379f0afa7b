// The only code that knows both input back ends' names: SDL's devices when
// the window layer shows real windows, else the headless devices.
#include "platform/dinput8/DInput8Impl.h"
#include "platform/win32/Debug.h"
#include "platform/win32/WindowSystem.h"

const GUID IID_IDirectInput8A{0xBF798030, 0x483A, 0x4DA2, {0xAA, 0x99, 0x5D, 0x64, 0xED, 0x36, 0x97, 0x00}};
const GUID GUID_SysKeyboard{0x564C5452, 0x4B42, 0x0001, {0x53, 0x59, 0x53, 0x4B, 0x45, 0x59, 0x42, 0x44}};
const GUID GUID_SysMouse{0x564C5452, 0x4D53, 0x0002, {0x53, 0x59, 0x53, 0x4D, 0x4F, 0x55, 0x53, 0x45}};

namespace platform::dinput8 {
HRESULT HeadlessCreationFailure();
}  // namespace platform::dinput8

HRESULT DirectInput8Create(HINSTANCE, DWORD version, REFIID iid, void** out, void* outer)
{
    using namespace platform::dinput8;
    // With no place for the result nothing can be cleared. Past this check the result is set to
    // null before anything else, so each later refusal leaves the caller a null pointer, not a
    // stale one.
    if (!out)
        return E_POINTER;
    *out = nullptr;
    if (version != DIRECTINPUT_VERSION)
        return DIERR_INVALIDPARAM;
    // Only this one interface is given out, and an outer object (COM aggregation) is refused.
    if (!(iid == IID_IDirectInput8A) || outer)
        return E_NOINTERFACE;
    std::shared_ptr<InputSource> source;
    if (platform::win32::HasRealWindows()) {
        source = CreateSdlSource();
        if (!source)
            OutputDebugStringA("input: SDL has not started; headless devices\n");
    }
    // Still null in two cases: no real windows, or SDL gave no source. HeadlessCreationFailure is
    // asked only here, so its code can't stop a working SDL source.
    if (!source) {
        HRESULT failure = HeadlessCreationFailure();
        if (FAILED(failure))
            return failure;
        source = CreateHeadlessSource();
    }
    *out = CreateFactory(std::move(source));
    return DI_OK;
}
