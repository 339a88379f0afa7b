// The input system: the open devices (one keyboard, one mouse, up to eight
// gamepads), the description of every device found, the action map and the
// action data it reports (NiInputSystem.cpp), and its DirectInput form
// (NiDI8InputSystem.cpp).
#pragma once

#include <array>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "NiInputDevices.h"

class NiRenderer;

// An action map: the actions the game wants reported, each an action entry
// (NiInputDevice::ActionEntry). Mapping writes each entry's map state.
class NiActionMap : public NiRefObject {
public:
    explicit NiActionMap(std::string name = {}) : m_kName(std::move(name)) {}
    void AddAction(const NiInputDevice::ActionEntry& action) { m_kActions.push_back(action); }
    std::vector<NiInputDevice::ActionEntry>& GetActions() { return m_kActions; }
    const std::string& GetName() const { return m_kName; }

private:
    std::string m_kName;
    std::vector<NiInputDevice::ActionEntry> m_kActions;
};
using NiActionMapPtr = NiPointer<NiActionMap>;

class NiInputSystem : public NiRefObject {
public:
    static const NiTypeRecord ms_RTTI;
    virtual const NiTypeRecord* GetTypeRecord() const { return &ms_RTTI; }
    static constexpr uint32_t MAX_GAMEPADS = 8;

    class CreateParams {
    public:
        virtual ~CreateParams() = default;
        NiActionMap* m_pkActionMap = nullptr;
        uint32_t m_uiKeyboardMode = 0;
        uint32_t m_uiMouseMode = 8;
        uint32_t m_uiGamePadMode = 8;
        int32_t m_iAxisRangeLow = -100;
        int32_t m_iAxisRangeHigh = 100;
        NiRenderer* m_pkRenderer = nullptr;  // not held: the renderer outlives the system
    };

    NiInputSystem() = default;
    ~NiInputSystem() override;

    // --- Devices
    virtual NiInputDevice* OpenDevice(uint32_t kind, uint32_t port, uint32_t index);
    virtual InputStatus CloseDevice(NiInputDevice* device);
    virtual NiInputGamePad* OpenGamePadFor(const NiInputDevice::Description* description);
    virtual NiInputGamePad* OpenGamePad(uint32_t port, uint32_t index);
    virtual NiInputMouse* OpenMouse();
    virtual NiInputKeyboard* OpenKeyboard();
    virtual InputStatus UpdateAllDevices();
    virtual InputStatus UpdateActionMap();
    // --- Action map and action data
    virtual NiActionMap* GetActionMap() const { return m_spActionMap; }
    virtual InputStatus SetActionMap(NiActionMap* map);
    virtual uint32_t GetActionDataCount() const { return uint32_t(m_kActionData.size()); }
    // Null when empty; the record stays readable until the next update.
    virtual NiActionData* PopActionData();
    virtual NiActionData* GetFirstActionData();
    virtual NiActionData* GetNextActionData();
    virtual void ReleaseActionData();
    virtual InputStatus ReacquireDevices() { return NIIERR_OK; }
    virtual uint32_t SpareA() { return 0; }
    virtual uint32_t SpareB() { return 0; }
    virtual InputStatus CheckEnumerationStatus() = 0;
    virtual InputStatus ConfigureDevices() { return NIIERR_OK; }
    virtual InputStatus Initialize(CreateParams* params);
    virtual void ReleaseDevices();
    // --- Descriptions
    virtual uint32_t AddDeviceDescription(NiInputDevice::Description* description);
    virtual bool RemoveDeviceDescription(uint32_t port, uint32_t index);
    virtual uint32_t GetDeviceDescriptionCount() const { return uint32_t(m_kDescriptions.size()); }
    virtual NiInputDevice::Description* GetFirstDeviceDescription();
    virtual NiInputDevice::Description* GetNextDeviceDescription();
    virtual NiInputDevice::Description* FindDeviceDescription(uint32_t port, uint32_t index);

    InputStatus GetStatus() const { return m_uiStatus; }
    NiInputKeyboard* GetKeyboard() const { return m_spKeyboard; }
    NiInputMouse* GetMouse() const { return m_spMouse; }
    NiInputGamePad* GetGamePad(uint32_t port) const { return port < MAX_GAMEPADS ? m_aspGamePads[port].Get() : nullptr; }
    uint32_t GetMode() const { return m_uiMode; }
    // Records in the action-data pool, free or in use.
    uint32_t GetActionDataPoolSize() const { return uint32_t(m_kPool.size()); }

    // A report of a device: a record from the pool, at the head of the list.
    NiActionData* ReportAction(uint32_t appData, uint32_t deviceId, uint32_t value, uint32_t context);

protected:
    // Maps the action map's actions of a device's kind to it.
    InputStatus MapActionsTo(NiInputDevice* device, uint32_t kind);
    void MapActionsToAll();
    void MakePool();
    void FreePool();

    InputStatus m_uiStatus = NIIERR_OK;
    NiRenderer* m_pkRenderer = nullptr;
    uint32_t m_uiMode = 0;
    uint32_t m_uiKeyboardMode = 0, m_uiMouseMode = 8, m_uiGamePadMode = 8;
    int32_t m_iAxisRangeLow = -100, m_iAxisRangeHigh = 100;
    bool m_bEnumerated = false;
    std::vector<NiPointer<NiInputDevice::Description>> m_kDescriptions;
    size_t m_uiDescriptionIter = 0;
    NiPointer<NiInputKeyboard> m_spKeyboard;
    NiPointer<NiInputMouse> m_spMouse;
    std::array<NiPointer<NiInputGamePad>, MAX_GAMEPADS> m_aspGamePads;
    NiActionMapPtr m_spActionMap;
    std::deque<NiActionData*> m_kActionData;
    size_t m_uiActionIter = 0;
    std::vector<std::unique_ptr<NiActionData>> m_kPool;
    std::vector<NiActionData*> m_kFree;
};

class NiDI8InputSystem : public NiInputSystem {
public:
    static const NiTypeRecord ms_RTTI;
    const NiTypeRecord* GetTypeRecord() const override { return &ms_RTTI; }
    static constexpr uint32_t ACTION_COUNT = 21;

    class DI8CreateParams : public CreateParams {
    public:
        HINSTANCE m_hInstance = nullptr;
        HWND m_hWnd = nullptr;
        std::array<const char*, ACTION_COUNT> m_apcActionNames{};  // null: the default name
    };

    // Null for null parameters, parameters of another class, or when
    // DirectInput cannot be had.
    static NiDI8InputSystem* Create(CreateParams* params);
    ~NiDI8InputSystem() override;

    NiInputDevice* OpenDevice(uint32_t kind, uint32_t port, uint32_t index) override;
    NiInputGamePad* OpenGamePad(uint32_t port, uint32_t index) override;
    NiInputMouse* OpenMouse() override;
    NiInputKeyboard* OpenKeyboard() override;
    InputStatus UpdateAllDevices() override;
    InputStatus UpdateActionMap() override;
    InputStatus ReacquireDevices() override;
    InputStatus CheckEnumerationStatus() override;
    InputStatus ConfigureDevices() override;
    InputStatus Initialize(CreateParams* params) override;
    virtual InputStatus EnumerateObjects(IDirectInputDevice8A* device, NiInputDevice::Description* description);

    bool SetActionName(uint32_t index, const char* name);
    const DIACTIONFORMATA& GetDefaultActionFormat() const { return m_kFormat; }
    InputStatus EnumerateDevices();

    static HINSTANCE GetInstanceHandle();
    static HWND GetWindowHandle();

private:
    NiDI8InputSystem() = default;
    void BuildDefaultActionFormat();
    bool ApplyActionFormat(IDirectInputDevice8A* device);
    NiInputDevice* OpenSystemDevice(uint32_t kind);
    InputStatus UpdateDevices(bool actions);
    static BOOL AddDefaultActionMappedDevice(const DIDEVICEINSTANCEA* instance, IDirectInputDevice8A* device,
                                             DWORD flags, DWORD remaining, void* ref);
    static BOOL OnEnumDevice(const DIDEVICEINSTANCEA* instance, void* ref);

    IDirectInput8A* m_pkDirectInput = nullptr;
    DIACTIONFORMATA m_kFormat{};
    std::array<DIACTIONA, ACTION_COUNT> m_akActions{};
    std::array<std::string, ACTION_COUNT> m_akNames;
    std::array<bool, ACTION_COUNT> m_abNameSet{};
    bool m_bNoFreePort = false;
};
