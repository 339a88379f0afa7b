// The input layer's shared records and the device base: status codes, the
// state of one button and one axis, device and control descriptions, the
// action entries a device reports and the records it reports them in.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "NiPointer.h"
#include "NiRefObject.h"
#include "NiTypeRecord.h"
#include "platform/win32/Win32Types.h"

class NiInputSystem;

// --- Status codes
using InputStatus = uint32_t;
enum : InputStatus {
    NIIERR_OK = 0,
    NIIERR_ACTIONUPDATE = 0x80000000,
    NIIERR_NOTSUPPORTED = 0x80000001,
    NIIERR_INVALIDPARAMS = 0x80000002,
    NIIERR_CREATEFAILED = 0x80000003,
    NIIERR_INVALIDDEVICE = 0x80000004,
    NIIERR_DEVICENOTFOUND = 0x80000005,
    NIIERR_DEVICELOST = 0x80000006,
    NIIERR_DEVICECREATEFAILED = 0x80000007,
    NIIERR_DEVICESETUPFAILED = 0x80000008,
    NIIERR_READFAILED = 0x80000009,
    NIIERR_GAMEPADACQUIRE = 0x8000000A,
    NIIERR_NOFREEPORT = 0x8000000B,
    NIIERR_ACTIONFORMAT = 0x8000000C,
    NIIERR_OUTOFMEMORY = 0x8000000D,
    NIIERR_NOACTIONMAP = 0x8000000F,
    NIIERR_MAPPED = 0x80000010,
    NIIERR_MAPGAMEPAD = 0x80000011,
    NIIERR_MAPKEYBOARD = 0x80000012,
    NIIERR_MAPMOUSE = 0x80000013,
    NIIERR_DUPLICATEACTION = 0x80000014,
    NIIERR_ENUMNOTCOMPLETE = 0x80000030,
    NIIERR_ALREADYENUMERATED = 0x80000031,
    NIIERR_ENUMSTATUSUNAVAILABLE = 0x80000032,
};

// Diagnostics: formatted only while a sink is installed (tests), to any
// length, and otherwise not built at all.
void NiInputTrace(const char* format, ...) __attribute__((format(printf, 1, 2)));
void SetInputTraceSink(std::function<void(const std::string&)> sink);

// --- State of one control
struct InputButton {
    uint8_t m_ucValue = 0;
    uint8_t m_ucDown = 0;
    uint8_t m_ucLastValue = 0;
    uint8_t m_ucLastDown = 0;
    uint8_t m_ucSpare = 0;
    uint32_t m_uiStateAtChange = 0;
    uint32_t m_uiLastStateAtChange = 0;

    void SavePrevious()
    {
        m_ucLastValue = m_ucValue;
        m_ucLastDown = m_ucDown;
        m_uiLastStateAtChange = m_uiStateAtChange;
    }
    bool WentDown() const { return m_ucDown && !m_ucLastDown; }
    bool WentUp() const { return !m_ucDown && m_ucLastDown; }
    bool Changed() const { return m_ucDown != m_ucLastDown || m_ucValue != m_ucLastValue; }
};

struct InputAxis {
    int32_t m_iRaw = 0;
    int32_t m_iValue = 0;
    int32_t m_iLastRaw = 0;
    int32_t m_iLastValue = 0;
    int32_t m_iRawMin = 0;
    int32_t m_iRawMax = 255;
    int32_t m_iMin = -1;
    int32_t m_iMax = 1;

    void SavePrevious()
    {
        m_iLastRaw = m_iRaw;
        m_iLastValue = m_iValue;
    }
    // Takes a raw value: the middle `deadZone` of the raw range reports the
    // centre, the rest is stretched to the reported range.
    void Map(int32_t raw, bool invert, float deadZone);
};

// --- One reported action
struct NiActionData {
    uint32_t m_uiAppData = 0;
    uint32_t m_uiDeviceID = 0xFFFFFFFF;  // port in the low 16 bits, index in the high
    uint32_t m_uiValue = 0;
    uint32_t m_uiContext = 0;
    uint32_t m_uiSequence = 0;
};

class NiInputDevice : public NiRefObject {
public:
    static const NiTypeRecord ms_RTTI;
    virtual const NiTypeRecord* GetTypeRecord() const { return &ms_RTTI; }

    enum Kind : uint32_t { KEYBOARD = 1, MOUSE = 2, GAMEPAD = 3 };

    struct ControlDescription {
        uint32_t m_uiIndex = 0;
        std::string m_kName;
        uint32_t m_uiKind = 0;  // 0 button, 1 axis, 2 POV hat
        uint32_t m_uiFlags = 0;  // 0x12 axes, 0x11 buttons and hats
        uint32_t m_uiObjectType = 0;
    };

    class Description : public NiRefObject {
    public:
        Description(uint32_t kind, uint32_t port, uint32_t index, std::string product, std::string instance)
            : m_uiKind(kind), m_uiPort(port), m_uiIndex(index), m_kProductName(std::move(product)),
              m_kInstanceName(std::move(instance))
        {
        }
        uint32_t m_uiKind;
        uint32_t m_uiPort;
        uint32_t m_uiIndex;
        std::string m_kProductName, m_kInstanceName;
        bool m_bInUse = false;
        std::vector<ControlDescription> m_kControls;
        uint32_t m_uiButtonCount = 0, m_uiAxisCount = 0, m_uiPOVCount = 0;
        GUID m_kGuidInstance{};

        // Appends a control unless one of the same name, kind and flags is
        // listed; the count of its kind rises.
        bool AddControl(const std::string& name, uint32_t kind, uint32_t flags, uint32_t objectType);
    };

    // An action of an action map as a device reads it.
    struct ActionEntry {
        uint32_t m_uiAppData = 0;
        uint32_t m_uiSemantic = 0;
        uint32_t m_uiFlags = 0;
        uint32_t m_uiDeviceID = 0;
        int32_t m_iRangeLow = 0;
        int32_t m_iRangeHigh = 0;
        uint32_t m_uiContext = 0;
        uint32_t m_uiKeyModifiers = 0;
        uint32_t m_uiMouseModifiers = 0;
        uint32_t m_uiPadModifiers = 0;
        uint32_t m_uiControl = 0;
        uint32_t m_uiMapState = 0;  // 2 mapped, 4 failed, 6 not mappable
    };
    enum ActionFlag : uint32_t {
        RANGE = 0x40,
        ON_CHANGE = 0x80,
        BOOLEAN = 0x100,
        USE_MODIFIERS = 0x200,
        DEVICE_SPECIFIC = 0x400,
        CONTINUOUS = 0x1000,
    };
    enum MapState : uint32_t { MAPPED = 2, MAP_FAILED = 4, NOT_MAPPABLE = 6 };

    explicit NiInputDevice(Description* description);
    ~NiInputDevice() override;

    virtual InputStatus Update() = 0;
    // Update, then report the actions that fired into the system's list.
    virtual InputStatus UpdateActionMap(NiInputSystem* system);
    virtual InputStatus Unacquire() { return NIIERR_OK; }
    virtual InputStatus Acquire() { return NIIERR_OK; }
    virtual void SavePrevious() {}
    virtual bool HasAction(const ActionEntry& action) const;
    virtual InputStatus AddAction(const ActionEntry& action);

    Description* GetDescription() const { return m_spDescription; }
    int32_t GetStatus() const { return m_iStatus; }
    void SetStatus(int32_t status) { m_iStatus = status; }
    uint32_t GetModifiers() const { return m_uiModifiers; }
    void SetModifiers(uint32_t bits) { m_uiModifiers = bits; }
    InputStatus GetLastResult() const { return m_uiLastResult; }
    uint32_t GetDeviceID() const;
    const std::vector<ActionEntry>& GetActions() const { return m_kActions; }
    void ClearActions() { m_kActions.clear(); }

protected:
    // Reports the device's actions; false when a report could not be made.
    virtual bool ReportActions(NiInputSystem* system) = 0;
    bool ModifiersMatch(const ActionEntry& action, uint32_t ownBit) const;
    // Whether a button's action fires now, and with what value.
    bool ButtonReport(const ActionEntry& action, uint32_t value, uint32_t lastValue, bool changed, bool wentDown,
                      bool wentUp, uint32_t* out) const;
    bool AxisReport(const ActionEntry& action, int32_t value, int32_t lastValue, uint32_t* out) const;
    // Reports the actions whose semantic, under `mask`, is `semantic` and
    // whose control is one of the `count` buttons.
    bool ReportButtons(NiInputSystem* system, uint32_t mask, uint32_t semantic, const InputButton* buttons,
                       uint32_t count);
    bool Report(NiInputSystem* system, const ActionEntry& action, uint32_t value);
    // Maps a DirectInput result to a status, stored as the last result.
    InputStatus AcquireResult(HRESULT hr);

    NiPointer<Description> m_spDescription;
    int32_t m_iStatus = -1;
    uint32_t m_uiModifiers = 0;
    int32_t m_iPortFlag = 0;
    std::vector<ActionEntry> m_kActions;
    InputStatus m_uiLastResult = NIIERR_OK;
};

using NiInputDevicePtr = NiPointer<NiInputDevice>;
