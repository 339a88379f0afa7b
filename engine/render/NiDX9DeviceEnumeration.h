// The description of adapters, display modes, devices and format
// combinations built once from the graphics factory (NiDX9Renderer.h holds
// the binding), with the queries device creation runs against that
// description and the small code tables of creation parameters.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "NiDX9Renderer.h"
#include "platform/d3d9/D3D9.h"

struct NiDX9DepthEntry {
    uint8_t usable = 0;
    uint8_t quality = 0;  // quality levels of multisample type 1
    uint16_t multisampleMask = 0;  // bit j - 1 for type j
};

// One entry per depth format of kDepthFormats, windowed and full screen.
struct NiDX9DepthCompatibility {
    NiDX9DepthEntry windowed[9];
    NiDX9DepthEntry fullScreen[9];
};

constexpr D3DFORMAT kDepthFormats[9] = {
    D3DFMT_D16_LOCKABLE, D3DFMT_D32, D3DFMT_D15S1, D3DFMT_D24S8, D3DFMT_D24X8,
    D3DFMT_D24X4S4, D3DFMT_D32F_LOCKABLE, D3DFMT_D24FS8, D3DFMT_D16,
};

struct NiDX9DisplayFormatInfo {
    D3DFORMAT format = D3DFMT_UNKNOWN;
    uint8_t windowed = 0;
    uint8_t fullScreen = 0;
    // Render-target format to the depth formats that go with it.
    std::map<D3DFORMAT, NiDX9DepthCompatibility> combinations;
};

struct NiDX9DeviceDesc {
    D3DDEVTYPE type = D3DDEVTYPE_HAL;
    D3DCAPS9 caps{};  // DeviceType 0 when the query failed: the device is invalid
    std::vector<NiDX9DisplayFormatInfo> displayFormats;
    bool windowedOnDesktop = false;

    bool IsValid() const { return caps.DeviceType != 0; }
    const NiDX9DisplayFormatInfo* FindDisplayFormat(D3DFORMAT format) const;
};

struct NiDX9DisplayModeGroup {
    UINT width = 0, height = 0;
    int32_t bitsPerPixel = 0;
    D3DFORMAT format = D3DFMT_UNKNOWN;
    std::vector<UINT> refreshRates;  // in enumeration order
};

struct NiDX9AdapterDesc {
    UINT ordinal = 0;
    D3DADAPTER_IDENTIFIER9 identifier{};
    std::vector<NiDX9DisplayModeGroup> modeGroups;
    NiDX9DeviceDesc hal, ref;
};

class NiDX9DeviceEnumeration {
public:
    // The enumeration, built on first use; null when the factory cannot be
    // had (nothing is kept then, so a later call tries again).
    static NiDX9DeviceEnumeration* Get();

    UINT GetAdapterCount() const { return m_adapterCount; }
    // Null for an ordinal out of range or an entry that could not be built.
    const NiDX9AdapterDesc* GetAdapter(UINT ordinal) const;

    // Built from a factory object and the adapter-format list.
    NiDX9DeviceEnumeration(IDirect3D9* d3d, const std::vector<D3DFORMAT>& adapterFormats);

private:
    UINT m_adapterCount = 0;
    std::vector<std::unique_ptr<NiDX9AdapterDesc>> m_adapters;
};

// Engine frame-buffer format for a device: windowed, the first windowed
// display format; full screen, the first full-screen one of those bits.
int32_t FindFrameBufferFormat(const NiDX9DeviceDesc& device, bool windowed, int32_t bits);
D3DFORMAT FindDepthStencilFormat(const NiDX9DeviceDesc& device, D3DFORMAT adapterFormat, D3DFORMAT targetFormat,
                                 int32_t bits, bool stencil);
// The group of that format and size; the refresh rate is moved to the
// group's closest listed rate (0 stays 0).
const NiDX9DisplayModeGroup* FindFullScreenMode(const NiDX9AdapterDesc& adapter, D3DFORMAT format, UINT width,
                                                UINT height, UINT* refreshRate);

// --- Code tables of creation parameters
D3DFORMAT FrameBufferToD3D(int32_t engineFormat);
// The adapter format used when searching depth formats for a frame-buffer format.
D3DFORMAT FrameBufferAdapterFormat(int32_t engineFormat);
int32_t D3DToFrameBuffer(D3DFORMAT format);
// Multisample type and quality of an engine multisample value.
D3DMULTISAMPLE_TYPE MultisampleType(int32_t engineValue, DWORD* quality);
UINT PresentationInterval(int32_t engineValue);
// Device type and creation flags of device kinds 0-6; false for other kinds.
bool DeviceKind(int32_t kind, D3DDEVTYPE* type, DWORD* flags);
// "PURE", " MT", " HWVP", " MIXVP", " SWVP" from the creation flags, in that order.
void VertexProcessingText(DWORD flags, char (&text)[32]);
const char* DeviceTypeText(D3DDEVTYPE type);
