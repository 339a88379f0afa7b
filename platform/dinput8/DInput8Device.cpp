// The factory and device objects over a source's devices: enumeration,
// creation, data formats, cooperative levels, properties, acquisition,
// immediate state and buffered data, and action formats. Every argument is
// checked; a bad one is an error result, never a write out of bounds.
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>

#include "platform/dinput8/DInput8Impl.h"
#include "platform/win32/WindowImpl.h"

// Implements the DirectInput 8 factory and device interfaces on top of the DeviceData records that
// an InputSource supplies. The factory filters the source's list for enumeration and creates
// Device objects, each sharing its record with the source, so what the source writes is what the
// device reads. A caller sets a data format or an action map, then acquires, then reads; the
// format, buffer size and action map are refused while acquired. Reads refresh the source first
// and then copy from the record under its mutex. Calls that set up, acquire or read look for a
// scripted result before doing their own work.
const DIDATAFORMAT c_dfDIKeyboard{1, 256};
// Both mouse formats are kind 2 and differ only in size, which GetDeviceState uses as the check on
// the caller's buffer and as the number of bytes to copy.
const DIDATAFORMAT c_dfDIMouse{2, sizeof(DIMOUSESTATE)};
const DIDATAFORMAT c_dfDIMouse2{2, sizeof(DIMOUSESTATE2)};

namespace platform::dinput8 {

namespace {

std::string Hex(uint32_t v)
{
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "0x%X", v);
    return buffer;
}

void CopyName(char (&out)[260], const std::string& name)
{
    // At most 259 characters are copied, so the terminator below always has room; a longer name is
    // cut.
    size_t n = std::min(name.size(), sizeof out - 1);
    std::memcpy(out, name.data(), n);
    out[n] = 0;
}

DIDEVICEINSTANCEA Instance(const DeviceData& d)
{
    // Zeroed first, so the bytes after each copied name are zero too.
    DIDEVICEINSTANCEA info{};
    info.guidInstance = d.instance;
    info.guidProduct = d.product;
    info.dwDevType = d.devType;
    CopyName(info.tszInstanceName, d.instanceName);
    CopyName(info.tszProductName, d.productName);
    return info;
}

bool IsGameDevice(DWORD devType)
{
    // The low byte of devType is the type and the next byte a subtype. Only the type is compared,
    // so a gamepad made with subtype 2 still counts as one.
    DWORD t = GET_DIDEVICE_TYPE(devType);
    return t == DI8DEVTYPE_JOYSTICK || t == DI8DEVTYPE_GAMEPAD || t == DI8DEVTYPE_DRIVING ||
           t == DI8DEVTYPE_FLIGHT || t == DI8DEVTYPE_1STPERSON || t == DI8DEVTYPE_SUPPLEMENTAL;
}

// Buffered data kept at most this deep when nobody sets a size.
constexpr size_t kMaxBuffer = 1024;

class Device : public IDirectInputDevice8A {
public:
    Device(std::shared_ptr<DeviceData> data, std::shared_ptr<InputSource> source)
        : m_data(std::move(data)), m_source(std::move(source))
    {
    }

    ULONG AddRef() override { return ++m_refs; }
    ULONG Release() override
    {
        // The count starts at 1 for the creator. The new value is kept in a local because the
        // member is gone once the object has deleted itself.
        ULONG left = --m_refs;
        if (left == 0)
            delete this;
        return left;
    }

    // Needs neither a format nor acquisition, and does not consult the scripted results.
    HRESULT GetDeviceInfo(DIDEVICEINSTANCEA* info) override
    {
        if (!info)
            return E_POINTER;
        *info = Instance(*m_data);
        return DI_OK;
    }

    HRESULT SetDataFormat(const DIDATAFORMAT* format) override
    {
        HRESULT scripted;
        if (Scripted("SetDataFormat", &scripted))
            return scripted;
        if (!format || (format->kind != 1 && format->kind != 2))
            return DIERR_INVALIDPARAM;
        // GetDeviceState sizes its copy by the current format, so the format may not change
        // between Acquire and Unacquire.
        if (m_acquired)
            return DIERR_GENERIC;  // the format is fixed while acquired
        // Only the pointer is kept, so the caller's format must outlive its use by this device;
        // the c_dfDI constants do.
        m_format = format;
        Log(std::string("SetDataFormat(") + (format->kind == 1 ? "keyboard" : "mouse") + ", " +
            std::to_string(format->dwDataSize) + ")");
        return DI_OK;
    }

    HRESULT SetCooperativeLevel(HWND hwnd, DWORD flags) override
    {
        HRESULT scripted;
        if (Scripted("SetCooperativeLevel", &scripted))
            return scripted;
        bool exclusive = flags & DISCL_EXCLUSIVE, shared = flags & DISCL_NONEXCLUSIVE;
        bool fore = flags & DISCL_FOREGROUND, back = flags & DISCL_BACKGROUND;
        // Exactly one flag of each pair must be set: equal values mean both or neither.
        // NONEXCLUSIVE with BACKGROUND passes even with a null window, while FOREGROUND with a
        // null window is stopped by the next check.
        if (exclusive == shared || fore == back)
            return DIERR_INVALIDPARAM;
        if (fore && !hwnd)
            return DIERR_INVALIDPARAM;
        m_cooperative = flags;
        Log("SetCooperativeLevel(" + win32::HandleText(hwnd) + ", " + Hex(flags) + ")");
        return DI_OK;
    }

    HRESULT SetProperty(DIPROPID property, const DIPROPHEADER* header) override
    {
        HRESULT scripted;
        if (Scripted("SetProperty", &scripted))
            return scripted;
        // Both sizes are checked before the cast below, which reads past the header into dwData.
        // This makes DIPROPDWORD the only property layout accepted.
        if (!header || header->dwSize != sizeof(DIPROPDWORD) || header->dwHeaderSize != sizeof(DIPROPHEADER))
            return DIERR_INVALIDPARAM;
        DWORD value = reinterpret_cast<const DIPROPDWORD*>(header)->dwData;
        switch (property) {
        case DIPROP_BUFFERSIZE:
            // The buffer size is fixed while acquired, like the data format.
            if (m_acquired)
                return DIERR_GENERIC;
            m_bufferSize = value;
            Log("SetProperty(BUFFERSIZE, " + std::to_string(value) + ")");
            return DI_OK;
        case DIPROP_DEADZONE:
            if (value > 10000)
                return DIERR_INVALIDPARAM;
            m_deadZone = value;
            Log("SetProperty(DEADZONE, " + std::to_string(value) + ")");
            return DI_OK;
        default: return DIERR_INVALIDPARAM;
        }
    }

    HRESULT Acquire() override
    {
        HRESULT scripted;
        if (Scripted("Acquire", &scripted))
            return scripted;
        // Either a data format or an action map is enough to acquire; with neither there is
        // nothing to read by.
        if (!m_format && !m_actionMap)
            return DIERR_INVALIDPARAM;
        // Tested before the acquired flag, so a repeated Acquire on a device that has since been
        // detached answers DIERR_UNPLUGGED rather than DI_NOEFFECT.
        if (!m_data->attached)
            return DIERR_UNPLUGGED;
        if (m_acquired)
            return DI_NOEFFECT;
        m_acquired = true;
        Log("Acquire");
        return DI_OK;
    }

    HRESULT Unacquire() override
    {
        HRESULT scripted;
        if (Scripted("Unacquire", &scripted))
            return scripted;
        if (!m_acquired)
            return DI_NOEFFECT;
        m_acquired = false;
        Log("Unacquire");
        return DI_OK;
    }

    HRESULT Poll() override
    {
        HRESULT scripted;
        if (Scripted("Poll", &scripted))
            return scripted;
        if (!m_acquired)
            return DIERR_NOTACQUIRED;
        // Fetches new input into the shared record; the caller still collects it with
        // GetDeviceState or GetDeviceData.
        m_source->Refresh();
        return DI_NOEFFECT;  // buffered devices need no polling
    }

    HRESULT GetDeviceState(DWORD size, void* out) override
    {
        HRESULT scripted;
        if (Scripted("GetDeviceState", &scripted))
            return scripted;
        if (!out)
            return E_POINTER;
        // The size must equal the format's size exactly. An action map alone does not allow this
        // call, because it sets no m_format.
        if (!m_format || size != m_format->dwDataSize)
            return DIERR_INVALIDPARAM;
        if (!m_acquired)
            return DIERR_NOTACQUIRED;
        // Must come before the lock: refreshing can run a source's event handlers, which lock this
        // same non-recursive mutex to store state and push events.
        m_source->Refresh();
        std::lock_guard<std::mutex> lock(m_data->mutex);
        if (m_format->kind == 1)
            std::memcpy(out, m_data->keys.data(), 256);
        else
            std::memcpy(out, &m_data->mouse, size);
        return DI_OK;
    }

    HRESULT GetDeviceData(DWORD recordSize, DIDEVICEOBJECTDATA* out, DWORD* count, DWORD flags) override
    {
        HRESULT scripted;
        // The count is zeroed along with a scripted result, so a caller that reads it anyway finds
        // no events.
        if (Scripted("GetDeviceData", &scripted)) {
            if (count)
                *count = 0;
            return scripted;
        }
        if (!count || recordSize != sizeof(DIDEVICEOBJECTDATA))
            return DIERR_INVALIDPARAM;
        if (!m_acquired) {
            *count = 0;
            return DIERR_NOTACQUIRED;
        }
        // Once an action map is set, its buffer size replaces the BUFFERSIZE property altogether.
        // With BUFFERSIZE 32 and a map whose dwBufferSize is 0, the read answers
        // DIERR_NOTBUFFERED.
        DWORD capacity = m_actionMap ? m_actionBuffer : m_bufferSize;
        if (capacity == 0) {
            *count = 0;
            return DIERR_NOTBUFFERED;
        }
        m_source->Refresh();
        std::lock_guard<std::mutex> lock(m_data->mutex);
        // The queue belongs to the shared record, not to this object, so events removed here are
        // also gone for another Device on the same record.
        std::deque<DIDEVICEOBJECTDATA>& events = m_data->events;
        HRESULT result = DI_OK;
        // What did not fit the buffer is lost, the newest first.
        if (events.size() > capacity) {
            // With a buffer of 16 and 20 events queued, the 4 newest are dropped and the call
            // reports DI_BUFFEROVERFLOW, which is a success code: the remaining events are still
            // handed out below. The trimming happens even with DIGDD_PEEK.
            events.resize(capacity);
            result = DI_BUFFEROVERFLOW;
        }
        // On entry *count is the room in out, on return the number of events taken. With 16 queued
        // and *count 10, 10 are handed out and 6 wait for the next read.
        DWORD n = DWORD(std::min<size_t>(*count, events.size()));
        for (DWORD i = 0; i < n; ++i) {
            // A null out is allowed: without DIGDD_PEEK the events are then removed uncopied, so a
            // large *count flushes the queue.
            if (out)
                out[i] = events[i];
        }
        // Peeking leaves the events in place, so the next read returns them again.
        if (!(flags & DIGDD_PEEK))
            events.erase(events.begin(), events.begin() + n);
        *count = n;
        return result;
    }

    HRESULT EnumObjects(EnumObjectsCallback callback, void* ref, DWORD flags) override
    {
        if (!callback)
            return DIERR_INVALIDPARAM;
        DWORD offset = 0;
        for (const DeviceObject& o : m_data->objects) {
            DIDEVICEOBJECTINSTANCEA info{};
            info.kind = o.kind;
            info.dwOfs = offset;
            info.dwType = o.type;
            CopyName(info.tszName, o.name);
            // Advanced before the filter, so an object's offset depends on its place in the full
            // list and not on the flags. The ready-made mouse lists three axes first, so its
            // Button 0 is reported at 12 even when only buttons are asked for.
            offset += 4;
            if (flags != DIDFT_ALL && !(DIDFT_GETTYPE(o.type) & flags))
                continue;
            if (callback(&info, ref) == DIENUM_STOP)
                break;
        }
        return DI_OK;
    }

    HRESULT BuildActionMap(DIACTIONFORMATA* format, const char*, DWORD) override
    {
        HRESULT scripted;
        if (Scripted("BuildActionMap", &scripted))
            return scripted;
        if (!format || (format->dwNumActions && !format->rgoAction))
            return DIERR_INVALIDPARAM;
        // Game devices take every action of the game-device genre; the
        // others take none.
        for (DWORD i = 0; i < format->dwNumActions; ++i) {
            // The caller's array is edited in place and its guidInstance is how an assignment is
            // marked, so running the same format past several game devices leaves the last one as
            // the owner.
            DIACTIONA& a = format->rgoAction[i];
            if (IsGameDevice(m_data->devType)) {
                a.guidInstance = m_data->instance;
                a.dwObjID = i;
                a.dwHow = DIAH_DEFAULT;
            } else if (a.guidInstance == m_data->instance) {
                a.dwHow = DIAH_UNMAPPED;
            }
        }
        Log("BuildActionMap(" + std::to_string(format->dwNumActions) + " actions)");
        return DI_OK;
    }

    HRESULT SetActionMap(DIACTIONFORMATA* format, const char*, DWORD) override
    {
        HRESULT scripted;
        if (Scripted("SetActionMap", &scripted))
            return scripted;
        if (!format || (format->dwNumActions && !format->rgoAction))
            return DIERR_INVALIDPARAM;
        if (m_acquired)
            return DIERR_GENERIC;
        // From here on Acquire works without a data format, and GetDeviceData takes its capacity
        // from m_actionBuffer. Nothing in this class clears the flag again.
        m_actionMap = true;
        m_actionBuffer = format->dwBufferSize;
        {
            std::lock_guard<std::mutex> lock(m_data->mutex);
            // The range goes into the shared record, where the SDL source reads it when it scales
            // a stick. Events already queued keep the values they were pushed with.
            m_data->axisMin = format->lAxisMin;
            m_data->axisMax = format->lAxisMax;
        }
        Log("SetActionMap(" + std::to_string(format->dwNumActions) + " actions, buffer " +
            std::to_string(format->dwBufferSize) + ", axes " + std::to_string(format->lAxisMin) + ".." +
            std::to_string(format->lAxisMax) + ")");
        return DI_OK;
    }

private:
    ~Device() override = default;

    // A scripted answer replaces the call.
    bool Scripted(const char* call, HRESULT* result)
    {
        // Held only inside this function, so callers must not already own the record's mutex and
        // are free to lock it afterwards.
        std::lock_guard<std::mutex> lock(m_data->mutex);
        auto it = m_data->results.find(call);
        if (it == m_data->results.end() || it->second.empty())
            return false;
        *result = it->second.front();
        // Each call uses up one entry. With "Acquire" scripted as DIERR_INPUTLOST then DI_OK, the
        // first call fails, the second answers DI_OK without setting m_acquired, and the third
        // runs the real code.
        it->second.pop_front();
        // Lost input leaves the device unacquired.
        if (*result == DIERR_INPUTLOST || *result == DIERR_NOTACQUIRED)
            m_acquired = false;
        return true;
    }

    void Log(const std::string& line) { RecordCall(m_data->instanceName + ": " + line); }

    std::atomic<ULONG> m_refs{1};
    // Shared with the source, so the record stays valid for this object even after the source
    // drops a removed controller.
    std::shared_ptr<DeviceData> m_data;
    std::shared_ptr<InputSource> m_source;
    // Not owned; null until SetDataFormat succeeds.
    const DIDATAFORMAT* m_format = nullptr;
    DWORD m_cooperative = 0;
    DWORD m_bufferSize = 0;
    DWORD m_deadZone = 0;
    // Changed by Acquire and Unacquire, and cleared by Scripted when the scripted answer means
    // lost input.
    bool m_acquired = false;
    bool m_actionMap = false;
    DWORD m_actionBuffer = 0;
};

class Factory : public IDirectInput8A {
public:
    explicit Factory(std::shared_ptr<InputSource> source) : m_source(std::move(source)) {}

    ULONG AddRef() override { return ++m_refs; }
    ULONG Release() override
    {
        ULONG left = --m_refs;
        if (left == 0)
            delete this;
        return left;
    }

    HRESULT CreateDevice(REFGUID instance, IDirectInputDevice8A** device, void* outer) override
    {
        if (!device)
            return E_POINTER;
        *device = nullptr;
        // The output was set to null just before, so each failure from here on leaves the caller
        // with a null pointer.
        if (outer)
            return E_NOINTERFACE;
        // Detached devices are not skipped here: creation succeeds, and Acquire then answers
        // DIERR_UNPLUGGED.
        for (auto& d : m_source->Devices()) {
            if (!(d->instance == instance))
                continue;
            {
                std::lock_guard<std::mutex> lock(d->mutex);
                auto it = d->results.find("CreateDevice");
                if (it != d->results.end() && !it->second.empty()) {
                    HRESULT r = it->second.front();
                    it->second.pop_front();
                    // Unlike the device's own calls, only a scripted failure stops this one. A
                    // scripted success is used up and the device is created as usual.
                    if (FAILED(r))
                        return r;
                }
            }
            RecordCall(d->instanceName + ": CreateDevice");
            *device = new Device(d, m_source);
            return DI_OK;
        }
        return DIERR_DEVICENOTREG;
    }

    HRESULT EnumDevices(DWORD devClass, EnumDevicesCallback callback, void* ref, DWORD) override
    {
        if (!callback)
            return DIERR_INVALIDPARAM;
        // Devices() returns a list by value that lives for the whole loop, so the callback may
        // create devices or change the source's list without disturbing the iteration.
        for (auto& d : m_source->Devices()) {
            DWORD t = GET_DIDEVICE_TYPE(d->devType);
            // A class other than these four matches no device, and the call still returns DI_OK.
            bool match = devClass == DI8DEVCLASS_ALL ||
                         (devClass == DI8DEVCLASS_KEYBOARD && t == DI8DEVTYPE_KEYBOARD) ||
                         (devClass == DI8DEVCLASS_POINTER && (t == DI8DEVTYPE_MOUSE || t == DI8DEVTYPE_SCREENPOINTER)) ||
                         (devClass == DI8DEVCLASS_GAMECTRL && IsGameDevice(d->devType));
            if (!match || !d->attached)
                continue;
            DIDEVICEINSTANCEA info = Instance(*d);
            if (callback(&info, ref) == DIENUM_STOP)
                break;
        }
        return DI_OK;
    }

    HRESULT EnumDevicesBySemantics(const char*, DIACTIONFORMATA* format, EnumDevicesBySemanticsCallback callback,
                                   void* ref, DWORD) override
    {
        if (!callback || !format)
            return DIERR_INVALIDPARAM;
        // Attached devices are gathered first because each callback is told how many are still to
        // come: with three devices it gets 2, 1 and 0.
        std::vector<std::shared_ptr<DeviceData>> devices;
        for (auto& d : m_source->Devices())
            if (d->attached)
                devices.push_back(d);
        for (size_t i = 0; i < devices.size(); ++i) {
            // Built directly rather than through CreateDevice, so no CreateDevice line is recorded
            // and no scripted creation result is used up.
            Device* device = new Device(devices[i], m_source);
            DIDEVICEINSTANCEA info = Instance(*devices[i]);
            BOOL more = callback(&info, device, DIEDBS_MAPPEDPRI1, DWORD(devices.size() - i - 1), ref);
            // Drops the reference taken at creation. A callback that wants to keep the device must
            // call AddRef, or the object is deleted here.
            device->Release();
            if (more == DIENUM_STOP)
                break;
        }
        return DI_OK;
    }

    HRESULT ConfigureDevices(ConfigureDevicesCallback, DICONFIGUREDEVICESPARAMSA* params, DWORD flags, void*) override
    {
        if (!params)
            return DIERR_INVALIDPARAM;
        RecordCall("ConfigureDevices(" + std::to_string(params->dwcFormats) + " formats, flags " +
                   std::to_string(flags) + ")");
        return DI_OK;
    }

private:
    ~Factory() override = default;

    std::atomic<ULONG> m_refs{1};
    std::shared_ptr<InputSource> m_source;
};

}  // namespace

void DeviceData::Push(DWORD offset, DWORD value, UINT_PTR appData)
{
    // One counter for all devices, starting at 1, so events from different devices can be put in
    // order. The time stamp is left at 0, which makes this number the only ordering.
    static std::atomic<DWORD> sequence{1};
    std::lock_guard<std::mutex> lock(mutex);
    // At 1024 waiting events a new one is dropped, whatever buffer size was set, until a read
    // removes some. A dropped event uses no sequence number.
    if (events.size() >= kMaxBuffer)
        return;
    events.push_back(DIDEVICEOBJECTDATA{offset, value, 0, sequence++, appData});
}

IDirectInput8A* CreateFactory(std::shared_ptr<InputSource> source)
{
    // The factory starts with one reference, which belongs to the caller and ends with Release.
    return new Factory(std::move(source));
}

}  // namespace platform::dinput8
