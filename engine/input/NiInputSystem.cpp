// The input system's base: descriptions, devices held by port, the action
// map with its mapping onto the devices, and the action-data list and pool.
#include "NiInputSystem.h"

// Owns the device descriptions, the open devices, the action map and the records in which fired
// actions are reported. An action map is translated into per-device control numbers and copied to
// each open device; the devices then report through ReportAction, and the caller reads the records
// by popping or walking the list. Records come from a pool and move between a free list and the
// action list as plain pointers, so the pool must outlive both lists. Opening and updating devices
// only answer NIIERR_NOTSUPPORTED at this level.
const NiTypeRecord NiInputSystem::ms_RTTI("NiInputSystem", nullptr);

namespace {

// Raised before use, so the first report gets 1. Releasing the action data does not reset it, so
// numbers keep rising across updates and systems until the 32 bits wrap.
uint32_t g_sequence = 0;  // process-wide numbering of reports (main thread)

}  // namespace

// Records go back to the free list and the pool is freed before the devices and descriptions are
// let go.
NiInputSystem::~NiInputSystem()
{
    m_spActionMap = nullptr;
    ReleaseActionData();
    FreePool();
    ReleaseDevices();
    m_kDescriptions.clear();
}

// Port and index matter only for a gamepad. An unknown kind returns null and leaves
// NIIERR_INVALIDDEVICE as the status.
NiInputDevice* NiInputSystem::OpenDevice(uint32_t kind, uint32_t port, uint32_t index)
{
    switch (kind) {
    case NiInputDevice::KEYBOARD: return OpenKeyboard();
    case NiInputDevice::MOUSE: return OpenMouse();
    case NiInputDevice::GAMEPAD: return OpenGamePad(port, index);
    default: m_uiStatus = NIIERR_INVALIDDEVICE; return nullptr;
    }
}

// Finds the device by pointer and drops the system's reference to it. A device the system does not
// hold gives NIIERR_INVALIDDEVICE, a null one NIIERR_INVALIDPARAMS.
InputStatus NiInputSystem::CloseDevice(NiInputDevice* device)
{
    if (!device)
        return m_uiStatus = NIIERR_INVALIDPARAMS;
    if (device == m_spKeyboard.Get()) {
        m_spKeyboard = nullptr;
        return m_uiStatus = NIIERR_OK;
    }
    if (device == m_spMouse.Get()) {
        m_spMouse = nullptr;
        return m_uiStatus = NIIERR_OK;
    }
    for (auto& pad : m_aspGamePads) {
        if (pad.Get() == device) {
            pad = nullptr;
            return m_uiStatus = NIIERR_OK;
        }
    }
    return m_uiStatus = NIIERR_INVALIDDEVICE;
}

NiInputGamePad* NiInputSystem::OpenGamePadFor(const NiInputDevice::Description* description)
{
    return description ? OpenGamePad(description->m_uiPort, description->m_uiIndex) : nullptr;
}

NiInputGamePad* NiInputSystem::OpenGamePad(uint32_t, uint32_t)
{
    m_uiStatus = NIIERR_NOTSUPPORTED;
    return nullptr;
}

NiInputMouse* NiInputSystem::OpenMouse()
{
    m_uiStatus = NIIERR_NOTSUPPORTED;
    return nullptr;
}

NiInputKeyboard* NiInputSystem::OpenKeyboard()
{
    m_uiStatus = NIIERR_NOTSUPPORTED;
    return nullptr;
}

InputStatus NiInputSystem::UpdateAllDevices() { return m_uiStatus = NIIERR_NOTSUPPORTED; }
InputStatus NiInputSystem::UpdateActionMap() { return m_uiStatus = NIIERR_NOTSUPPORTED; }

// Copies the settings and opens no device. The pool is made only when an action map is given,
// which also switches m_uiMode to 1.
InputStatus NiInputSystem::Initialize(CreateParams* params)
{
    if (!params)
        return m_uiStatus = NIIERR_INVALIDPARAMS;
    m_pkRenderer = params->m_pkRenderer;
    m_uiKeyboardMode = params->m_uiKeyboardMode;
    m_uiMouseMode = params->m_uiMouseMode;
    m_uiGamePadMode = params->m_uiGamePadMode;
    m_iAxisRangeLow = params->m_iAxisRangeLow;
    m_iAxisRangeHigh = params->m_iAxisRangeHigh;
    m_spActionMap = params->m_pkActionMap;
    if (m_spActionMap) {
        m_uiMode = 1;
        MakePool();
    }
    return m_uiStatus = NIIERR_OK;
}

void NiInputSystem::ReleaseDevices()
{
    m_spKeyboard = nullptr;
    m_spMouse = nullptr;
    for (auto& pad : m_aspGamePads)
        pad = nullptr;
}

// --- Descriptions

uint32_t NiInputSystem::AddDeviceDescription(NiInputDevice::Description* description)
{
    // A null description is not added; the returned count is then unchanged.
    if (description)
        m_kDescriptions.emplace_back(description);
    return uint32_t(m_kDescriptions.size());
}

// Removes the first match only and returns false when there is none.
bool NiInputSystem::RemoveDeviceDescription(uint32_t port, uint32_t index)
{
    for (auto it = m_kDescriptions.begin(); it != m_kDescriptions.end(); ++it) {
        if ((*it)->m_uiPort == port && (*it)->m_uiIndex == index) {
            m_kDescriptions.erase(it);
            return true;
        }
    }
    return false;
}

// Restarts the one cursor that all callers share, so two walks can't be interleaved.
NiInputDevice::Description* NiInputSystem::GetFirstDeviceDescription()
{
    m_uiDescriptionIter = 0;
    return GetNextDeviceDescription();
}

NiInputDevice::Description* NiInputSystem::GetNextDeviceDescription()
{
    if (m_uiDescriptionIter >= m_kDescriptions.size())
        return nullptr;
    return m_kDescriptions[m_uiDescriptionIter++];
}

NiInputDevice::Description* NiInputSystem::FindDeviceDescription(uint32_t port, uint32_t index)
{
    for (auto& d : m_kDescriptions)
        if (d->m_uiPort == port && d->m_uiIndex == index)
            return d;
    return nullptr;
}

// --- Action map

InputStatus NiInputSystem::SetActionMap(NiActionMap* map)
{
    // Passing the current map again skips the assignment but still maps its actions afresh onto
    // the devices open now.
    if (map != m_spActionMap.Get())
        m_spActionMap = map;
    if (map) {
        m_uiMode = 1;
        // MakePool doubles a pool that already has records, so it is called only for an empty one.
        if (m_kPool.empty())
            MakePool();
        MapActionsToAll();
        return m_uiStatus = NIIERR_MAPPED;
    }
    // Without a map, the teardown runs only if action mode was on; a second call with null changes
    // nothing but the status.
    if (m_uiMode == 1) {
        ReleaseActionData();
        if (m_spKeyboard)
            m_spKeyboard->ClearActions();
        if (m_spMouse)
            m_spMouse->ClearActions();
        for (auto& pad : m_aspGamePads)
            if (pad)
                pad->ClearActions();
        FreePool();
        m_uiMode = 0;
    }
    return m_uiStatus = NIIERR_OK;
}

// Writes m_uiStatus only on failure, and a later device's failure replaces an earlier one.
void NiInputSystem::MapActionsToAll()
{
    if (m_spKeyboard && MapActionsTo(m_spKeyboard, NiInputDevice::KEYBOARD) != NIIERR_OK)
        m_uiStatus = NIIERR_MAPKEYBOARD;
    if (m_spMouse && MapActionsTo(m_spMouse, NiInputDevice::MOUSE) != NIIERR_OK)
        m_uiStatus = NIIERR_MAPMOUSE;
    for (auto& pad : m_aspGamePads)
        if (pad && MapActionsTo(pad, NiInputDevice::GAMEPAD) != NIIERR_OK)
            m_uiStatus = NIIERR_MAPGAMEPAD;
}

// Rebuilds one device's action list from the map. The top four bits of a semantic pick the device
// kind and the low sixteen the control: 0x10000103 is a gamepad action on control 3, 0x40001002 a
// mouse action on button 2.
InputStatus NiInputSystem::MapActionsTo(NiInputDevice* device, uint32_t kind)
{
    if (!m_spActionMap)
        return NIIERR_NOACTIONMAP;
    // Starting from an empty list keeps a remap from adding the same actions twice.
    device->ClearActions();
    InputStatus result = NIIERR_OK;
    // Indexed by NiInputDevice::Kind, so the order must follow that enum: keyboard 1, mouse 2,
    // gamepad 3.
    static const uint32_t kClass[4] = {0, 0x20000000, 0x40000000, 0x10000000};
    for (NiInputDevice::ActionEntry& a : m_spActionMap->GetActions()) {
        // Actions for other kinds are passed over with their map state untouched.
        if ((a.m_uiSemantic & 0xF0000000) != kClass[kind])
            continue;
        // Tested before the low bits are read, so such an action is marked not mappable even if
        // its control number would be valid.
        if (a.m_uiSemantic & 0x00010000) {
            a.m_uiMapState = NiInputDevice::NOT_MAPPABLE;
            continue;
        }
        uint32_t low = a.m_uiSemantic & 0xFFFF;
        bool valid = false;
        uint32_t control = 0;
        switch (kind) {
        case NiInputDevice::KEYBOARD:
            // Key codes are used unchanged; 0 is excluded because it means no key.
            valid = low >= 1 && low <= 255;
            control = low;
            break;
        case NiInputDevice::MOUSE:
            // Axes count from 1 in the semantic and from 0 in the device, so 3 becomes control 2,
            // the Z axis.
            if (low >= 1 && low <= 3) {
                valid = true;
                control = low - 1;
            } else if (low >= 0x1000 && low <= 0x1007) {
                valid = true;
                control = low - 0x1000;
            }
            break;
        default:
            // Sticks 1 to 8 become controls 0 to 7, and buttons 0x100 to 0x10F become 0 to 15.
            if (low >= 1 && low <= 8) {
                valid = true;
                control = low - 1;
            } else if (low >= 0x100 && low <= 0x10F) {
                valid = true;
                control = low - 0x100;
            }
            break;
        }
        if (!valid) {
            a.m_uiMapState = NiInputDevice::MAP_FAILED;
            continue;
        }
        // The device gets a copy with its control number filled in; the map state below is written
        // to the original entry.
        NiInputDevice::ActionEntry entry = a;
        entry.m_uiControl = control;
        // A duplicate is skipped and the rest still get mapped, with the result telling the
        // caller. Gamepads are exempt from this check.
        if (kind != NiInputDevice::GAMEPAD && device->HasAction(entry)) {
            result = NIIERR_DUPLICATEACTION;
            continue;
        }
        if (device->AddAction(entry) != NIIERR_OK) {
            a.m_uiMapState = NiInputDevice::MAP_FAILED;
            continue;
        }
        a.m_uiMapState = NiInputDevice::MAPPED;
    }
    return result;
}

// --- Action data

void NiInputSystem::MakePool()
{
    // Records are made in blocks; each block doubles the pool.
    size_t grow = m_kPool.empty() ? 8 : m_kPool.size();
    // The pool grows to 8, 16, 32 records and so on. Each record is allocated separately, so
    // pointers in the free and action lists stay valid when the vector moves.
    for (size_t i = 0; i < grow; ++i) {
        m_kPool.push_back(std::make_unique<NiActionData>());
        m_kFree.push_back(m_kPool.back().get());
    }
}

void NiInputSystem::FreePool()
{
    // Both lists hold plain pointers into the pool, so they are emptied before the records are
    // destroyed.
    m_kActionData.clear();
    m_kFree.clear();
    m_kPool.clear();
}

// Takes a free record, growing the pool when none is left, and overwrites every field, since a
// reused record still holds its last report.
NiActionData* NiInputSystem::ReportAction(uint32_t appData, uint32_t deviceId, uint32_t value, uint32_t context)
{
    if (m_kFree.empty())
        MakePool();
    NiActionData* record = m_kFree.back();
    m_kFree.pop_back();
    record->m_uiAppData = appData;
    record->m_uiDeviceID = deviceId;
    record->m_uiValue = value;
    record->m_uiContext = context;
    record->m_uiSequence = ++g_sequence;
    // The newest report goes to the front, so popping and walking both go from newest to oldest;
    // m_uiSequence gives the true order.
    m_kActionData.push_front(record);
    return record;
}

// The record is already free again when it is returned, and the next ReportAction reuses that same
// one first. Read or copy it before anything else is reported.
NiActionData* NiInputSystem::PopActionData()
{
    if (m_kActionData.empty())
        return nullptr;
    NiActionData* record = m_kActionData.front();
    m_kActionData.pop_front();
    m_kFree.push_back(record);
    return record;
}

// Walks the list without removing records. The cursor is a position, so a report added at the
// front during a walk makes the next call return the same record again.
NiActionData* NiInputSystem::GetFirstActionData()
{
    m_uiActionIter = 0;
    return GetNextActionData();
}

NiActionData* NiInputSystem::GetNextActionData()
{
    if (m_uiActionIter >= m_kActionData.size())
        return nullptr;
    return m_kActionData[m_uiActionIter++];
}

// Returns unread records to the free list for reuse; the pool keeps its size.
void NiInputSystem::ReleaseActionData()
{
    for (NiActionData* record : m_kActionData)
        m_kFree.push_back(record);
    m_kActionData.clear();
    m_uiActionIter = 0;
}
