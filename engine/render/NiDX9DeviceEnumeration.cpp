// Building the description of adapters, modes, devices and format
// combinations, the queries against it, and the creation-parameter tables.
// Failed queries drop what they concern and never stop the enumeration.
#include <cstdlib>
#include <cstring>

#include "D3DTextureFormats.h"
#include "NiDX9DeviceEnumeration.h"

namespace {

// Depth bits here and stencil bits below follow the order of kDepthFormats, so all three change
// together. The two floating-point formats stand as 0, which ranks them no nearer to a request
// than the empty starting choice.
const int32_t kDepthBits[9] = {16, 32, 15, 24, 24, 24, 0, 0, 16};
const int32_t kStencilBits[9] = {0, 0, 1, 8, 0, 4, 0, 0, 0};

struct FrameBufferCodes {
    D3DFORMAT target, adapter;
};
// Indexed by the engine's frame-buffer code, with entry 0 as the unknown format. Code 2 shows an
// alpha target over an alpha-less adapter format: A8R8G8B8 over X8R8G8B8. Codes 9 and 10 have no
// adapter format.
const FrameBufferCodes kFrameBuffers[12] = {
    {D3DFMT_UNKNOWN, D3DFMT_UNKNOWN},     {D3DFMT_R8G8B8, D3DFMT_R8G8B8},     {D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8},
    {D3DFMT_X8R8G8B8, D3DFMT_X8R8G8B8},   {D3DFMT_R5G6B5, D3DFMT_R5G6B5},     {D3DFMT_X1R5G5B5, D3DFMT_X1R5G5B5},
    {D3DFMT_A1R5G5B5, D3DFMT_X1R5G5B5},   {D3DFMT_A4R4G4B4, D3DFMT_X4R4G4B4}, {D3DFMT_R3G3B2, D3DFMT_R3G3B2},
    {D3DFMT_A8, D3DFMT_UNKNOWN},          {D3DFMT_A8R3G3B2, D3DFMT_UNKNOWN},  {D3DFMT_X4R4G4B4, D3DFMT_X4R4G4B4},
};

// Tries the eleven engine target formats against the nine depth formats for one display format. A
// full pass costs up to 11 x (1 + 9 x 34) = 3377 calls to the factory, so BuildDevice keeps it to
// once per format.
NiDX9DisplayFormatInfo BuildDisplayFormat(IDirect3D9* d3d, UINT adapter, D3DDEVTYPE type, D3DFORMAT format,
                                          bool windowed, bool fullScreen)
{
    NiDX9DisplayFormatInfo info;
    info.format = format;
    info.windowed = windowed;
    info.fullScreen = fullScreen;
    for (int32_t fb = 1; fb <= 11; ++fb) {
        D3DFORMAT target = kFrameBuffers[fb].target;
        if (FAILED(d3d->CheckDeviceFormat(adapter, type, format, D3DUSAGE_RENDERTARGET, D3DRTYPE_SURFACE, target)))
            continue;
        NiDX9DepthCompatibility compat;
        bool any = false;
        for (int d = 0; d < 9; ++d) {
            D3DFORMAT depth = kDepthFormats[d];
            if (FAILED(d3d->CheckDeviceFormat(adapter, type, format, D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE, depth)) ||
                FAILED(d3d->CheckDepthStencilMatch(adapter, type, format, target, depth)))
                continue;
            any = true;
            // Usability follows the display format's own flags, so a pair that matches on a
            // full-screen-only format stays unusable in the windowed table.
            compat.windowed[d].usable = info.windowed;
            compat.fullScreen[d].usable = info.fullScreen;
            for (uint32_t j = 1; j <= 16; ++j) {
                DWORD quality = 0;
                if (SUCCEEDED(d3d->CheckDeviceMultiSampleType(adapter, type, depth, TRUE, D3DMULTISAMPLE_TYPE(j), &quality))) {
                    // Type j sets bit j - 1: type 4 gives 0x0008 and type 16 gives 0x8000, the
                    // last bit a uint16_t holds.
                    compat.windowed[d].multisampleMask |= uint16_t(1u << (j - 1));
                    if (j == 1)
                        compat.windowed[d].quality = uint8_t(quality);
                }
                quality = 0;
                if (SUCCEEDED(d3d->CheckDeviceMultiSampleType(adapter, type, depth, FALSE, D3DMULTISAMPLE_TYPE(j), &quality))) {
                    compat.fullScreen[d].multisampleMask |= uint16_t(1u << (j - 1));
                    if (j == 1)
                        compat.fullScreen[d].quality = uint8_t(quality);
                }
            }
        }
        // A target that matched no depth format gets no map entry, and FindDepthStencilFormat then
        // answers D3DFMT_UNKNOWN for it.
        if (any)
            info.combinations[target] = compat;
    }
    return info;
}

void BuildDevice(IDirect3D9* d3d, UINT adapter, D3DDEVTYPE type, D3DFORMAT desktop,
                 const std::vector<D3DFORMAT>& formats, NiDX9DeviceDesc* desc)
{
    desc->type = type;
    if (FAILED(d3d->GetDeviceCaps(adapter, type, &desc->caps))) {
        // Zeroed caps make IsValid false, since a real device type is at least 1. The display
        // formats stay empty, so later lookups on this device find nothing.
        desc->caps = D3DCAPS9{};
        return;
    }
    for (D3DFORMAT f : formats) {
        if (f == D3DFMT_UNKNOWN)
            continue;
        UINT modes = d3d->GetAdapterModeCount(adapter, f);
        for (UINT m = 0; m < modes; ++m) {
            D3DDISPLAYMODE mode{};
            bool fullScreen = SUCCEEDED(d3d->EnumAdapterModes(adapter, f, m, &mode)) &&
                              SUCCEEDED(d3d->CheckDeviceType(adapter, type, f, mode.Format, FALSE));
            if (mode.Format == D3DFMT_UNKNOWN)
                continue;  // the mode did not enumerate
            bool windowed = SUCCEEDED(d3d->CheckDeviceType(adapter, type, desktop, mode.Format, TRUE));
            // Many modes differ just in size or rate, so the first usable mode of a format creates
            // its entry and fixes both flags.
            if ((fullScreen || windowed) && !desc->FindDisplayFormat(mode.Format))
                desc->displayFormats.push_back(BuildDisplayFormat(d3d, adapter, type, mode.Format, windowed, fullScreen));
        }
    }
    // The pointer refers into the vector, so it is taken after the last push_back, which could
    // move the entries.
    const NiDX9DisplayFormatInfo* onDesktop = desc->FindDisplayFormat(desktop);
    desc->windowedOnDesktop = onDesktop && onDesktop->windowed;
}

}  // namespace

const NiDX9DisplayFormatInfo* NiDX9DeviceDesc::FindDisplayFormat(D3DFORMAT format) const
{
    for (const NiDX9DisplayFormatInfo& f : displayFormats)
        if (f.format == format)
            return &f;
    return nullptr;
}

NiDX9DeviceEnumeration::NiDX9DeviceEnumeration(IDirect3D9* d3d, const std::vector<D3DFORMAT>& formats)
{
    m_adapterCount = d3d->GetAdapterCount();
    m_adapters.resize(m_adapterCount);
    for (UINT a = 0; a < m_adapterCount; ++a) {
        auto desc = std::make_unique<NiDX9AdapterDesc>();
        desc->ordinal = a;
        d3d->GetAdapterIdentifier(a, 0, &desc->identifier);
        for (D3DFORMAT f : formats) {
            if (f == D3DFMT_UNKNOWN)
                continue;
            UINT modes = d3d->GetAdapterModeCount(a, f);
            for (UINT m = 0; m < modes; ++m) {
                D3DDISPLAYMODE mode{};
                if (FAILED(d3d->EnumAdapterModes(a, f, m, &mode)))
                    continue;
                // Modes equal in format and size share one group: 1024x768 at 60 and at 75 becomes
                // a single group with rates 60, 75. At most one group can match, since a group is
                // added when none did.
                NiDX9DisplayModeGroup* group = nullptr;
                for (NiDX9DisplayModeGroup& g : desc->modeGroups)
                    if (g.format == mode.Format && g.width == mode.Width && g.height == mode.Height)
                        group = &g;
                if (group) {
                    group->refreshRates.push_back(mode.RefreshRate);
                } else {
                    desc->modeGroups.push_back(
                        {mode.Width, mode.Height, D3DFormatBits(mode.Format), mode.Format, {mode.RefreshRate}});
                }
            }
        }
        D3DDISPLAYMODE desktop{};
        d3d->GetAdapterDisplayMode(a, &desktop);
        BuildDevice(d3d, a, D3DDEVTYPE_HAL, desktop.Format, formats, &desc->hal);
        BuildDevice(d3d, a, D3DDEVTYPE_REF, desktop.Format, formats, &desc->ref);
        m_adapters[a] = std::move(desc);
    }
}

const NiDX9AdapterDesc* NiDX9DeviceEnumeration::GetAdapter(UINT ordinal) const
{
    return ordinal < m_adapters.size() ? m_adapters[ordinal].get() : nullptr;
}

// The bit count matters for full screen alone. A result of 0 means no match or a format without an
// engine code; X8R8G8B8 comes back as 3.
int32_t FindFrameBufferFormat(const NiDX9DeviceDesc& device, bool windowed, int32_t bits)
{
    for (const NiDX9DisplayFormatInfo& f : device.displayFormats) {
        if (windowed ? f.windowed : (f.fullScreen && D3DFormatBits(f.format) == bits))
            return D3DToFrameBuffer(f.format);
    }
    return 0;
}

D3DFORMAT FindDepthStencilFormat(const NiDX9DeviceDesc& device, D3DFORMAT adapterFormat, D3DFORMAT targetFormat,
                                 int32_t bits, bool stencil)
{
    const NiDX9DisplayFormatInfo* info = device.FindDisplayFormat(adapterFormat);
    if (!info)
        return D3DFMT_UNKNOWN;
    // A stencil request fixes the goal at 24 depth and 8 stencil bits and ignores the bits
    // argument.
    const int32_t wantDepth = stencil ? 24 : bits, wantStencil = stencil ? 8 : 0;
    auto it = info->combinations.find(targetFormat);
    if (it == info->combinations.end())
        return D3DFMT_UNKNOWN;
    int32_t bestDepth = 0, bestStencil = 0;
    D3DFORMAT best = D3DFMT_UNKNOWN;
    for (int d = 0; d < 9; ++d) {
        if (!it->second.fullScreen[d].usable)
            continue;
        // A candidate must be at least as near in both depth and stencil. For 24 and 8 with every
        // format usable, D16_LOCKABLE (16, 0) gives way to D32 (32, 0) on a tie and then to D24S8,
        // an exact match. Ties go to the later entry, so a plain 16-bit request ends on D16 rather
        // than D16_LOCKABLE.
        if (std::abs(kDepthBits[d] - wantDepth) <= std::abs(bestDepth - wantDepth) &&
            std::abs(kStencilBits[d] - wantStencil) <= std::abs(bestStencil - wantStencil)) {
            bestDepth = kDepthBits[d];
            bestStencil = kStencilBits[d];
            best = kDepthFormats[d];
        }
    }
    return best;
}

const NiDX9DisplayModeGroup* FindFullScreenMode(const NiDX9AdapterDesc& adapter, D3DFORMAT format, UINT width,
                                                UINT height, UINT* refresh)
{
    for (const NiDX9DisplayModeGroup& g : adapter.modeGroups) {
        if (g.format != format || g.width != width || g.height != height)
            continue;
        if (refresh && *refresh != 0 && !g.refreshRates.empty()) {
            UINT best = g.refreshRates[0];
            // The signed 64-bit casts keep 60 - 70 at -10 where UINT would wrap. For a wish of 70,
            // rates 60, 75 and 85 give 75; on a tie such as 60 and 80 the rate listed first stays.
            for (UINT rate : g.refreshRates)
                if (std::abs(int64_t(rate) - int64_t(*refresh)) < std::abs(int64_t(best) - int64_t(*refresh)))
                    best = rate;
            *refresh = best;
        }
        return &g;
    }
    return nullptr;
}

D3DFORMAT FrameBufferToD3D(int32_t f) { return f >= 1 && f <= 11 ? kFrameBuffers[f].target : D3DFMT_UNKNOWN; }

D3DFORMAT FrameBufferAdapterFormat(int32_t f) { return f >= 1 && f <= 11 ? kFrameBuffers[f].adapter : D3DFMT_UNKNOWN; }

int32_t D3DToFrameBuffer(D3DFORMAT format)
{
    for (int32_t f = 1; f <= 11; ++f)
        if (kFrameBuffers[f].target == format)
            return f;
    return 0;
}

// The sign bit selects the non-maskable type and the other 31 bits are its quality: 0x80000002
// gives quality 2. A value of 1 means no multisampling, as does 17 or more, so type 1 is reached
// through negative values alone.
D3DMULTISAMPLE_TYPE MultisampleType(int32_t value, DWORD* quality)
{
    if (quality)
        *quality = 0;
    if (value < 0) {
        if (quality)
            *quality = uint32_t(value) & 0x7FFFFFFFu;
        return D3DMULTISAMPLE_NONMASKABLE;
    }
    if (value >= 2 && value <= 16)
        return D3DMULTISAMPLE_TYPE(value);
    return D3DMULTISAMPLE_NONE;
}

UINT PresentationInterval(int32_t value)
{
    switch (value) {
    case 0: return D3DPRESENT_INTERVAL_IMMEDIATE;
    case 1: return D3DPRESENT_INTERVAL_ONE;
    case 2: return D3DPRESENT_INTERVAL_TWO;
    case 3: return D3DPRESENT_INTERVAL_THREE;
    case 4: return D3DPRESENT_INTERVAL_FOUR;
    default: return D3DPRESENT_INTERVAL_DEFAULT;
    }
}

// Kinds 0 to 3 are HAL and 4 to 6 are REF. The mask 0xF0 covers the pure, software, hardware and
// mixed vertex-processing flags, so these are replaced while D3DCREATE_MULTITHREADED survives:
// flags 0x24 with kind 1 become 0x44. On false both outputs are untouched.
bool DeviceKind(int32_t kind, D3DDEVTYPE* type, DWORD* flags)
{
    static const struct {
        D3DDEVTYPE type;
        DWORD vp;
    } kinds[7] = {
        {D3DDEVTYPE_HAL, D3DCREATE_PUREDEVICE | D3DCREATE_HARDWARE_VERTEXPROCESSING},
        {D3DDEVTYPE_HAL, D3DCREATE_HARDWARE_VERTEXPROCESSING},
        {D3DDEVTYPE_HAL, D3DCREATE_MIXED_VERTEXPROCESSING},
        {D3DDEVTYPE_HAL, D3DCREATE_SOFTWARE_VERTEXPROCESSING},
        {D3DDEVTYPE_REF, D3DCREATE_SOFTWARE_VERTEXPROCESSING},
        {D3DDEVTYPE_REF, D3DCREATE_HARDWARE_VERTEXPROCESSING},
        {D3DDEVTYPE_REF, D3DCREATE_MIXED_VERTEXPROCESSING},
    };
    if (kind < 0 || kind > 6)
        return false;
    *type = kinds[kind].type;
    *flags = (*flags & ~DWORD(0xF0)) | kinds[kind].vp;
    return true;
}

// With all five flags the text is 23 characters plus the terminator, so 32 is enough; a new word
// must keep within that. Without the pure flag a non-empty text starts with a space.
void VertexProcessingText(DWORD flags, char (&text)[32])
{
    text[0] = '\0';
    if (flags & D3DCREATE_PUREDEVICE)
        std::strcat(text, "PURE");
    if (flags & D3DCREATE_MULTITHREADED)
        std::strcat(text, " MT");
    if (flags & D3DCREATE_HARDWARE_VERTEXPROCESSING)
        std::strcat(text, " HWVP");
    if (flags & D3DCREATE_MIXED_VERTEXPROCESSING)
        std::strcat(text, " MIXVP");
    if (flags & D3DCREATE_SOFTWARE_VERTEXPROCESSING)
        std::strcat(text, " SWVP");
}

const char* DeviceTypeText(D3DDEVTYPE type)
{
    switch (type) {
    case D3DDEVTYPE_HAL: return "HAL";
    case D3DDEVTYPE_REF: return "REF";
    case D3DDEVTYPE_SW: return "SW";
    default: return "???";
    }
}
