// The device base: descriptions, axis mapping, acquisition results, the
// action list and the rules every device's action reports share.
#include "NiInputDevice.h"

#include <cstdarg>
#include <cstdio>
#include <memory>
#include <mutex>

#include "NiInputSystem.h"
#include "platform/dinput8/DInput8.h"

// Holds what all devices have in common: axis scaling, the control list, the device number and the
// decision whether an action is reported. UpdateActionMap lets the derived class read its hardware
// through Update and then report. ReportButtons checks each action with ModifiersMatch, lets
// ButtonReport choose the value and sends it to the system through Report. Tracing goes to one
// sink shared by the process, guarded by a mutex.
const NiTypeRecord NiInputDevice::ms_RTTI("NiInputDevice", nullptr);

namespace {

std::mutex g_traceMutex;
std::shared_ptr<const std::function<void(const std::string&)>> g_traceSink;

}  // namespace

// Replaces the trace sink; an empty function turns tracing off.
void SetInputTraceSink(std::function<void(const std::string&)> sink)
{
    // Declared before the lock so that it is destroyed after it: the old sink, swapped into it, is
    // then freed without the mutex held.
    std::shared_ptr<const std::function<void(const std::string&)>> next;
    if (sink)
        next = std::make_shared<const std::function<void(const std::string&)>>(std::move(sink));
    std::lock_guard<std::mutex> lock(g_traceMutex);
    g_traceSink.swap(next);
}

void NiInputTrace(const char* format, ...)
{
    std::shared_ptr<const std::function<void(const std::string&)>> sink;
    {
        std::lock_guard<std::mutex> lock(g_traceMutex);
        // The copy keeps the sink alive and lets it run outside the lock, so the sink may itself
        // trace or install another sink without a deadlock.
        sink = g_traceSink;
    }
    if (!sink)
        return;
    // Device names come from the system: sized first, never cut or overrun.
    va_list args;
    va_start(args, format);
    va_list again;
    // The sizing pass uses up args, so the second pass needs its own copy.
    va_copy(again, args);
    int n = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    std::string text;
    if (n > 0) {
        // One extra byte for the terminating zero of vsnprintf, cut off again below.
        text.resize(size_t(n) + 1);
        std::vsnprintf(text.data(), text.size(), format, again);
        text.resize(size_t(n));
    }
    va_end(again);
    (*sink)(text);
}

void InputAxis::Map(int32_t raw, bool invert, float deadZone)
{
    m_iLastRaw = m_iRaw;
    m_iLastValue = m_iValue;
    m_iRaw = raw;
    int32_t v = raw;
    // Mirrors the reading within its range: with 0 to 1000, 200 becomes 800.
    if (invert)
        v = m_iRawMax + m_iRawMin - v;
    // An empty raw range would divide by zero below.
    if (m_iRawMax == m_iRawMin) {
        m_iValue = m_iMin;
        return;
    }
    // The upper edge is kept as a 32-bit float (0.6000000238 for a dead zone
    // of 0.2): just above 0.6, so 0.8 maps to just under 0.75.
    double t = double(v - m_iRawMin) / double(m_iRawMax - m_iRawMin);
    float h = deadZone / 2.0f;
    float upper = 0.5f + h;
    double lower = 0.5 - double(h);
    double s;
    if (t > upper)
        s = 0.5 + (t - upper) * 0.5 / (1.0 - upper);
    else if (t < lower)
        s = t / lower * 0.5;
    else
        s = 0.5;
    m_iValue = m_iMin + int32_t(s * double(m_iMax - m_iMin));
}

// Refuses a control whose name, kind and flags are already listed and returns false; a different
// object type alone does not make it new. The index is always the position in the list.
bool NiInputDevice::Description::AddControl(const std::string& name, uint32_t kind, uint32_t flags,
                                            uint32_t objectType)
{
    for (const ControlDescription& c : m_kControls)
        if (c.m_kName == name && c.m_uiKind == kind && c.m_uiFlags == flags)
            return false;
    ControlDescription c;
    c.m_uiIndex = uint32_t(m_kControls.size());
    c.m_kName = name;
    c.m_uiKind = kind;
    c.m_uiFlags = flags;
    c.m_uiObjectType = objectType;
    m_kControls.push_back(std::move(c));
    if (kind == 0)
        ++m_uiButtonCount;
    else if (kind == 1)
        ++m_uiAxisCount;
    else
        ++m_uiPOVCount;
    return true;
}

// Marks the description as in use for as long as the device exists; the destructor clears the
// mark.
NiInputDevice::NiInputDevice(Description* description) : m_spDescription(description)
{
    if (m_spDescription)
        m_spDescription->m_bInUse = true;
}

NiInputDevice::~NiInputDevice()
{
    if (m_spDescription)
        m_spDescription->m_bInUse = false;
}

// Packs the port into the low 16 bits and the description index into the high ones: index 2 on
// port 1 gives 0x00020001. ModifiersMatch compares this with the device number of an action.
// Without a description it is 0.
uint32_t NiInputDevice::GetDeviceID() const
{
    if (!m_spDescription)
        return 0;
    return (m_spDescription->m_uiPort & 0xFFFF) | (m_spDescription->m_uiIndex << 16);
}

// Reports actions only after a clean update, so stale state is not sent out. NIIERR_ACTIONUPDATE
// means that at least one report failed.
InputStatus NiInputDevice::UpdateActionMap(NiInputSystem* system)
{
    InputStatus status = Update();
    if (status != NIIERR_OK || m_kActions.empty())
        return status;
    return ReportActions(system) ? NIIERR_OK : NIIERR_ACTIONUPDATE;
}

// Two actions count as the same when control and all three modifier masks agree; semantic, flags
// and context are not compared. AddAction does not make this check itself.
bool NiInputDevice::HasAction(const ActionEntry& action) const
{
    for (const ActionEntry& a : m_kActions)
        if (a.m_uiControl == action.m_uiControl && a.m_uiKeyModifiers == action.m_uiKeyModifiers &&
            a.m_uiMouseModifiers == action.m_uiMouseModifiers && a.m_uiPadModifiers == action.m_uiPadModifiers)
            return true;
    return false;
}

InputStatus NiInputDevice::AddAction(const ActionEntry& action)
{
    m_kActions.push_back(action);
    return NIIERR_OK;
}

InputStatus NiInputDevice::AcquireResult(HRESULT hr)
{
    // A device already acquired answers "no effect": still acquired.
    if (SUCCEEDED(hr))
        m_uiLastResult = NIIERR_OK;
    else if (hr == DIERR_INPUTLOST || hr == DIERR_NOTACQUIRED || hr == E_ACCESSDENIED)
        m_uiLastResult = NIIERR_DEVICELOST;
    else
        m_uiLastResult = NIIERR_READFAILED;
    return m_uiLastResult;
}

// Decides whether an action applies to this device under the modifiers held now. The device number
// counts only with DEVICE_SPECIFIC, the modifiers only with USE_MODIFIERS.
bool NiInputDevice::ModifiersMatch(const ActionEntry& action, uint32_t ownBit) const
{
    if ((action.m_uiFlags & DEVICE_SPECIFIC) && action.m_uiDeviceID != GetDeviceID())
        return false;
    if (action.m_uiFlags & USE_MODIFIERS) {
        uint32_t mask = 0;
        if (!m_spDescription || m_spDescription->m_uiKind == KEYBOARD)
            mask = action.m_uiKeyModifiers;
        else if (m_spDescription->m_uiKind == MOUSE)
            mask = action.m_uiMouseModifiers;
        else
            mask = action.m_uiPadModifiers;
        // The match is exact, except that the action's own button may be among the modifiers. With
        // mask 0x2 and own bit 0x8, both 0x2 and 0xA match, but 0x6 does not.
        return m_uiModifiers == mask || m_uiModifiers == (mask | ownBit);
    }
    return true;
}

bool NiInputDevice::ReportButtons(NiInputSystem* system, uint32_t mask, uint32_t semantic,
                                  const InputButton* buttons, uint32_t count)
{
    bool ok = true;
    for (const ActionEntry& a : m_kActions) {
        if ((a.m_uiSemantic & mask) != semantic || a.m_uiControl >= count)
            continue;
        const InputButton& b = buttons[a.m_uiControl];
        if (!ModifiersMatch(a, 1u << a.m_uiControl))
            continue;
        uint32_t value;
        // Report stands before the && so that it is called even after an earlier one has failed.
        if (ButtonReport(a, b.m_ucValue, b.m_ucLastValue, b.Changed(), b.WentDown(), b.WentUp(), &value))
            ok = Report(system, a, value) && ok;
    }
    return ok;
}

// Decides whether a button action is due and, if so, puts its value in out; on false, out is not
// written.
bool NiInputDevice::ButtonReport(const ActionEntry& action, uint32_t value, uint32_t lastValue, bool changed,
                                 bool wentDown, bool wentUp, uint32_t* out) const
{
    bool continuous = action.m_uiFlags & CONTINUOUS;
    bool isKey = m_spDescription && m_spDescription->m_uiKind == KEYBOARD;
    if (action.m_uiFlags & RANGE) {
        bool inside = int32_t(value) >= action.m_iRangeLow && int32_t(value) <= action.m_iRangeHigh;
        bool wasInside = int32_t(lastValue) >= action.m_iRangeLow && int32_t(lastValue) <= action.m_iRangeHigh;
        // Without CONTINUOUS only entering or leaving the range counts. For 100 to 200, a change
        // from 50 to 150 reports 150, from 150 to 180 nothing, and from 180 to 50 reports 0.
        if (!continuous && inside == wasInside)
            return false;
        uint32_t v = inside ? value : 0;
        *out = (action.m_uiFlags & BOOLEAN) ? (v ? 1 : 0) : v;
        return true;
    }
    if (!continuous) {
        // Without ON_CHANGE a press is reported, and for keyboard keys the release as well.
        bool fire = (action.m_uiFlags & ON_CHANGE) ? (changed && value != lastValue)
                                                   : (wentDown || (isKey && wentUp));
        if (!fire)
            return false;
    }
    *out = (action.m_uiFlags & BOOLEAN) ? (value ? 1 : 0) : value;
    return true;
}

// Works like ButtonReport for axes, except that a range gives 1 inside and 0 outside, not the
// value itself. A plain negative value is passed on as its unsigned bit pattern: -5 becomes
// 0xFFFFFFFB.
bool NiInputDevice::AxisReport(const ActionEntry& action, int32_t value, int32_t lastValue, uint32_t* out) const
{
    bool continuous = action.m_uiFlags & CONTINUOUS;
    if (!continuous && value == lastValue)
        return false;
    if (action.m_uiFlags & RANGE) {
        bool inside = value >= action.m_iRangeLow && value <= action.m_iRangeHigh;
        bool wasInside = lastValue >= action.m_iRangeLow && lastValue <= action.m_iRangeHigh;
        if (!continuous && inside == wasInside)
            return false;
        *out = inside ? 1 : 0;
        return true;
    }
    *out = (action.m_uiFlags & BOOLEAN) ? (value ? 1 : 0) : uint32_t(value);
    return true;
}

// Without a system this returns false, which UpdateActionMap turns into NIIERR_ACTIONUPDATE.
bool NiInputDevice::Report(NiInputSystem* system, const ActionEntry& action, uint32_t value)
{
    return system && system->ReportAction(action.m_uiAppData, GetDeviceID(), value, action.m_uiContext);
}
