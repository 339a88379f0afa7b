// The DirectInput 8-shaped input layer: the factory, devices, data formats,
// action formats and result codes the input system calls. Our own
// structures: their sizes are this layer's, no caller relies on them; the
// numeric constants are the API's documented values. DirectInput8Create
// hands out the chosen back end (DInput8Select.cpp): scripted headless
// devices (DInput8Headless.h) or SDL2's keyboard, mouse and controllers.
#pragma once

#include <cstdint>

#include "platform/dinput8/DIKeys.h"
#include "platform/win32/Win32Types.h"

// --- Results
constexpr HRESULT DI_OK = S_OK;
constexpr HRESULT DI_NOEFFECT = S_FALSE;
constexpr HRESULT DI_BUFFEROVERFLOW = S_FALSE;
constexpr HRESULT DIERR_INVALIDPARAM = E_INVALIDARG;
constexpr HRESULT DIERR_NOTACQUIRED = int32_t(0x8007000Cu);
constexpr HRESULT DIERR_INPUTLOST = int32_t(0x8007001Eu);
constexpr HRESULT DIERR_OTHERAPPHASPRIO = E_ACCESSDENIED;
constexpr HRESULT DIERR_UNPLUGGED = int32_t(0x80040209u);
constexpr HRESULT DIERR_DEVICENOTREG = int32_t(0x80040154u);
constexpr HRESULT DIERR_NOTINITIALIZED = int32_t(0x80070015u);
constexpr HRESULT DIERR_NOTBUFFERED = int32_t(0x80040207u);
constexpr HRESULT DIERR_OUTOFMEMORY = E_OUTOFMEMORY;
constexpr HRESULT DIERR_GENERIC = E_FAIL;

// --- Device types (low byte of dwDevType) and enumeration flags
constexpr DWORD DI8DEVCLASS_ALL = 0;
constexpr DWORD DI8DEVCLASS_POINTER = 2;
constexpr DWORD DI8DEVCLASS_KEYBOARD = 3;
constexpr DWORD DI8DEVCLASS_GAMECTRL = 4;
constexpr DWORD DI8DEVTYPE_DEVICE = 0x11;
constexpr DWORD DI8DEVTYPE_MOUSE = 0x12;
constexpr DWORD DI8DEVTYPE_KEYBOARD = 0x13;
constexpr DWORD DI8DEVTYPE_JOYSTICK = 0x14;
constexpr DWORD DI8DEVTYPE_GAMEPAD = 0x15;
constexpr DWORD DI8DEVTYPE_DRIVING = 0x16;
constexpr DWORD DI8DEVTYPE_FLIGHT = 0x17;
constexpr DWORD DI8DEVTYPE_1STPERSON = 0x18;
constexpr DWORD DI8DEVTYPE_DEVICECTRL = 0x19;
constexpr DWORD DI8DEVTYPE_SCREENPOINTER = 0x1A;
constexpr DWORD DI8DEVTYPE_REMOTE = 0x1B;
constexpr DWORD DI8DEVTYPE_SUPPLEMENTAL = 0x1C;
inline DWORD GET_DIDEVICE_TYPE(DWORD devType) { return devType & 0xFF; }
constexpr DWORD DIEDFL_ALLDEVICES = 0;
constexpr DWORD DIEDFL_ATTACHEDONLY = 1;
constexpr BOOL DIENUM_STOP = 0;
constexpr BOOL DIENUM_CONTINUE = 1;
constexpr DWORD DIEDBS_MAPPEDPRI1 = 0x1;

// --- Cooperative levels, properties, data reads
constexpr DWORD DISCL_EXCLUSIVE = 0x1;
constexpr DWORD DISCL_NONEXCLUSIVE = 0x2;
constexpr DWORD DISCL_FOREGROUND = 0x4;
constexpr DWORD DISCL_BACKGROUND = 0x8;
constexpr DWORD DIPH_DEVICE = 0;
constexpr DWORD DIGDD_PEEK = 0x1;

// Property identifiers; a property is read through its own record.
using DIPROPID = uintptr_t;
constexpr DIPROPID DIPROP_BUFFERSIZE = 1;
constexpr DIPROPID DIPROP_AXISMODE = 2;
constexpr DIPROPID DIPROP_RANGE = 4;
constexpr DIPROPID DIPROP_DEADZONE = 5;

struct DIPROPHEADER {
    DWORD dwSize;
    DWORD dwHeaderSize;
    DWORD dwObj;
    DWORD dwHow;
};
struct DIPROPDWORD {
    DIPROPHEADER diph;
    DWORD dwData;
};

// --- Objects of a device (EnumObjects)
constexpr DWORD DIDFT_ALL = 0;
constexpr DWORD DIDFT_RELAXIS = 0x01;
constexpr DWORD DIDFT_ABSAXIS = 0x02;
constexpr DWORD DIDFT_AXIS = 0x03;
constexpr DWORD DIDFT_PSHBUTTON = 0x04;
constexpr DWORD DIDFT_TGLBUTTON = 0x08;
constexpr DWORD DIDFT_BUTTON = 0x0C;
constexpr DWORD DIDFT_POV = 0x10;
inline DWORD DIDFT_GETTYPE(DWORD type) { return type & 0xFF; }

// Object kinds of the standard axes; keys are buttons of GUID_Key.
enum class DIObjectKind : uint32_t { XAxis, YAxis, ZAxis, RxAxis, RyAxis, RzAxis, Slider, Button, Key, POV, Unknown };

struct DIDEVICEOBJECTINSTANCEA {
    DIObjectKind kind;
    DWORD dwOfs;
    DWORD dwType;
    DWORD dwFlags;
    char tszName[260];
};

struct DIDEVICEINSTANCEA {
    GUID guidInstance;
    GUID guidProduct;
    DWORD dwDevType;
    char tszInstanceName[260];
    char tszProductName[260];
};

// One buffered event.
struct DIDEVICEOBJECTDATA {
    DWORD dwOfs;
    DWORD dwData;
    DWORD dwTimeStamp;
    DWORD dwSequence;
    UINT_PTR uAppData;
};

// --- Data formats
struct DIDATAFORMAT {
    DWORD kind;        // 1 keyboard, 2 mouse
    DWORD dwDataSize;  // bytes of the immediate state
};
extern const DIDATAFORMAT c_dfDIKeyboard;  // 256 state bytes
extern const DIDATAFORMAT c_dfDIMouse;     // DIMOUSESTATE
extern const DIDATAFORMAT c_dfDIMouse2;    // DIMOUSESTATE2

struct DIMOUSESTATE {
    LONG lX, lY, lZ;
    BYTE rgbButtons[4];
};
struct DIMOUSESTATE2 {
    LONG lX, lY, lZ;
    BYTE rgbButtons[8];
};

// --- Action mapping
constexpr DWORD DIAH_UNMAPPED = 0x00;
constexpr DWORD DIAH_USERCONFIG = 0x01;
constexpr DWORD DIAH_APPREQUESTED = 0x02;
constexpr DWORD DIAH_HWAPP = 0x04;
constexpr DWORD DIAH_HWDEFAULT = 0x08;
constexpr DWORD DIAH_DEFAULT = 0x20;
constexpr DWORD DIAH_ERROR = 0x80000000;
constexpr DWORD DIDBAM_DEFAULT = 0;
constexpr DWORD DIDSAM_DEFAULT = 0;
constexpr DWORD DICD_DEFAULT = 0;
constexpr DWORD DICD_EDIT = 1;

struct DIACTIONA {
    UINT_PTR uAppData;
    DWORD dwSemantic;
    DWORD dwFlags;
    const char* lptszActionName;
    GUID guidInstance;
    DWORD dwObjID;
    DWORD dwHow;
};

struct DIACTIONFORMATA {
    DWORD dwSize;
    DWORD dwActionSize;
    DWORD dwDataSize;
    DWORD dwNumActions;
    DIACTIONA* rgoAction;
    GUID guidActionMap;
    DWORD dwGenre;
    DWORD dwBufferSize;
    LONG lAxisMin;
    LONG lAxisMax;
    HINSTANCE hInstString;
    char tszActionMap[260];
};

struct DICONFIGUREDEVICESPARAMSA {
    DWORD dwSize;
    DWORD dwcUsers;
    const char* lptszUserNames;
    DWORD dwcFormats;
    DIACTIONFORMATA* lprgFormats;
    HWND hwnd;
};

// --- Interfaces
class IDirectInputDevice8A {
public:
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;
    virtual HRESULT GetDeviceInfo(DIDEVICEINSTANCEA* info) = 0;
    virtual HRESULT SetDataFormat(const DIDATAFORMAT* format) = 0;
    virtual HRESULT SetCooperativeLevel(HWND hwnd, DWORD flags) = 0;
    // The record is checked: its size must be that of the property's record.
    virtual HRESULT SetProperty(DIPROPID property, const DIPROPHEADER* header) = 0;
    virtual HRESULT Acquire() = 0;
    virtual HRESULT Unacquire() = 0;
    virtual HRESULT Poll() = 0;
    // `size` must be the data format's state size exactly.
    virtual HRESULT GetDeviceState(DWORD size, void* data) = 0;
    // Reads at most *count records (never more) of `recordSize` bytes, which
    // must be sizeof(DIDEVICEOBJECTDATA); null data with INFINITE flushes.
    virtual HRESULT GetDeviceData(DWORD recordSize, DIDEVICEOBJECTDATA* data, DWORD* count, DWORD flags) = 0;
    using EnumObjectsCallback = BOOL (*)(const DIDEVICEOBJECTINSTANCEA*, void*);
    virtual HRESULT EnumObjects(EnumObjectsCallback callback, void* ref, DWORD flags) = 0;
    virtual HRESULT BuildActionMap(DIACTIONFORMATA* format, const char* user, DWORD flags) = 0;
    virtual HRESULT SetActionMap(DIACTIONFORMATA* format, const char* user, DWORD flags) = 0;

protected:
    virtual ~IDirectInputDevice8A() = default;
};

class IDirectInput8A {
public:
    using EnumDevicesCallback = BOOL (*)(const DIDEVICEINSTANCEA*, void*);
    using EnumDevicesBySemanticsCallback = BOOL (*)(const DIDEVICEINSTANCEA*, IDirectInputDevice8A*, DWORD flags,
                                                    DWORD remaining, void*);
    using ConfigureDevicesCallback = BOOL (*)(void* surface, void* ref);

    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;
    virtual HRESULT CreateDevice(REFGUID instance, IDirectInputDevice8A** device, void* outer) = 0;
    virtual HRESULT EnumDevices(DWORD devClass, EnumDevicesCallback callback, void* ref, DWORD flags) = 0;
    // Offers every attached device with the number still to come; the
    // device object lives for the call unless the callback adds a reference.
    virtual HRESULT EnumDevicesBySemantics(const char* user, DIACTIONFORMATA* format,
                                           EnumDevicesBySemanticsCallback callback, void* ref, DWORD flags) = 0;
    // There is no configuration screen: succeeds at once.
    virtual HRESULT ConfigureDevices(ConfigureDevicesCallback callback, DICONFIGUREDEVICESPARAMSA* params,
                                     DWORD flags, void* ref) = 0;

protected:
    virtual ~IDirectInput8A() = default;
};

constexpr DWORD DIRECTINPUT_VERSION = 0x0800;
extern const GUID IID_IDirectInput8A;
// The system keyboard and mouse.
extern const GUID GUID_SysKeyboard;
extern const GUID GUID_SysMouse;

HRESULT DirectInput8Create(HINSTANCE instance, DWORD version, REFIID iid, void** out, void* outer);
