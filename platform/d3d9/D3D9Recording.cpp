// The recording back end: capability profiles, fault injection, the call log,
// and a device back end that keeps everything in memory.
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>

#include "platform/d3d9/D3D9Impl.h"
#include "platform/win32/Debug.h"

namespace platform::d3d9 {

namespace {

AdapterProfile Adapter(const char* description, std::vector<D3DDISPLAYMODE> modes, D3DDISPLAYMODE desktop)
{
    AdapterProfile a;
    std::snprintf(a.identifier.Driver, sizeof a.identifier.Driver, "%s", "vltr.drv");
    std::snprintf(a.identifier.Description, sizeof a.identifier.Description, "%s", description);
    std::snprintf(a.identifier.DeviceName, sizeof a.identifier.DeviceName, "%s", "\\\\.\\DISPLAY1");
    a.modes = std::move(modes);
    a.desktop = desktop;
    return a;
}

// The structure starts zeroed, so a capability that is not set here reads as absent.
D3DCAPS9 BaseCaps()
{
    D3DCAPS9 c{};
    c.DeviceType = D3DDEVTYPE_HAL;
    c.DevCaps = D3DDEVCAPS_HWTRANSFORMANDLIGHT | D3DDEVCAPS_PUREDEVICE;
    c.TextureCaps = D3DPTEXTURECAPS_PROJECTED | D3DPTEXTURECAPS_MIPMAP | D3DPTEXTURECAPS_POW2;
    c.TextureOpCaps = D3DTEXOPCAPS_MODULATE | D3DTEXOPCAPS_BLENDTEXTUREALPHA | 0x3FF;
    c.MaxTextureWidth = c.MaxTextureHeight = 2048;
    c.MaxTextureAspectRatio = 2048;
    c.MaxAnisotropy = 1;
    c.MaxTextureBlendStages = 8;
    c.MaxSimultaneousTextures = 8;
    c.MaxActiveLights = 8;
    c.MaxUserClipPlanes = 6;
    c.MaxVertexBlendMatrices = 0;
    c.MaxVertexBlendMatrixIndex = 0;
    c.MaxPointSize = 64.0f;
    c.MaxPrimitiveCount = 0xFFFFF;
    c.MaxVertexIndex = 0xFFFFF;
    c.MaxStreams = 16;
    c.MaxStreamStride = 255;
    c.VertexShaderVersion = D3DVS_VERSION(0, 0);
    c.PixelShaderVersion = D3DPS_VERSION(0, 0);
    c.PresentationIntervals = D3DPRESENT_INTERVAL_IMMEDIATE | D3DPRESENT_INTERVAL_ONE;
    c.NumSimultaneousRTs = 1;
    return c;
}

// GameProfile uses this list for textures and RichProfile also for cube maps, so a format added
// here reaches both.
const std::vector<D3DFORMAT> kColourFormats = {D3DFMT_X1R5G5B5, D3DFMT_R5G6B5,   D3DFMT_X8R8G8B8,
                                               D3DFMT_A1R5G5B5, D3DFMT_A4R4G4B4, D3DFMT_A8R8G8B8};

struct Shared {
    // Guards config, installed and log, which the functions below read and change together. It is
    // not recursive, so code that holds it must not call LogLine or the other functions that lock
    // it.
    std::mutex mutex;
    RecordingConfig config;
    bool installed = false;
    // Read without the mutex on every call: set only by the scope.
    std::atomic<bool> recording{false};
    CallLog defaultLog;
    CallLog* log = &defaultLog;
};

Shared& State()
{
    // Built on first use, so a static initialiser elsewhere can already call in.
    static Shared s;
    return s;
}

}  // namespace

Profile GameProfile()
{
    Profile p;
    p.name = "game";
    std::vector<D3DDISPLAYMODE> modes = {
        {640, 480, 60, D3DFMT_R5G6B5},    {640, 480, 75, D3DFMT_R5G6B5},    {800, 600, 60, D3DFMT_R5G6B5},
        {640, 480, 60, D3DFMT_X8R8G8B8},  {800, 600, 60, D3DFMT_X8R8G8B8},  {800, 600, 75, D3DFMT_X8R8G8B8},
        {1024, 768, 60, D3DFMT_X8R8G8B8}, {1024, 768, 85, D3DFMT_X8R8G8B8},
    };
    p.adapters.push_back(Adapter("Recording display adapter", modes, {1024, 768, 60, D3DFMT_X8R8G8B8}));
    p.caps = BaseCaps();
    p.displayFormats = {D3DFMT_X8R8G8B8, D3DFMT_R5G6B5, D3DFMT_A8R8G8B8};
    p.textureFormats = kColourFormats;
    p.renderTargetFormats = {D3DFMT_R5G6B5, D3DFMT_X8R8G8B8, D3DFMT_A8R8G8B8};
    p.depthFormats = {D3DFMT_D24S8, D3DFMT_D16};
    return p;
}

Profile RichProfile()
{
    // Flags and texture formats add to the game profile, but the depth formats are replaced as a
    // whole, so one added there must be added here too.
    Profile p = GameProfile();
    p.name = "rich";
    p.caps.TextureCaps |= D3DPTEXTURECAPS_CUBEMAP;
    p.caps.TextureOpCaps |= D3DTEXOPCAPS_BUMPENVMAP | D3DTEXOPCAPS_BUMPENVMAPLUMINANCE | D3DTEXOPCAPS_DOTPRODUCT3;
    p.caps.RasterCaps |= D3DPRASTERCAPS_WBUFFER;
    p.caps.MaxVertexBlendMatrices = 4;
    p.caps.MaxVertexBlendMatrixIndex = 0;
    p.caps.VertexShaderVersion = D3DVS_VERSION(2, 0);
    p.caps.MaxVertexShaderConst = 256;
    p.caps.PixelShaderVersion = D3DPS_VERSION(2, 0);
    p.caps.PixelShader1xMaxValue = 8.0f;
    p.caps.NumSimultaneousRTs = 4;
    p.caps.PrimitiveMiscCaps |= D3DPMISCCAPS_MRTINDEPENDENTBITDEPTHS | D3DPMISCCAPS_MRTPOSTPIXELSHADERBLENDING;
    p.textureFormats.insert(p.textureFormats.end(),
                            {D3DFMT_DXT1, D3DFMT_DXT3, D3DFMT_DXT5, D3DFMT_V8U8, D3DFMT_L6V5U5, D3DFMT_X8L8V8U8});
    p.cubeFormats = kColourFormats;
    p.cubeFormats.insert(p.cubeFormats.end(), {D3DFMT_DXT1, D3DFMT_DXT3, D3DFMT_DXT5});
    p.depthFormats = {D3DFMT_D16_LOCKABLE, D3DFMT_D32, D3DFMT_D15S1, D3DFMT_D24S8, D3DFMT_D24X8, D3DFMT_D24X4S4, D3DFMT_D16};
    p.multisampleTypes = {2, 4};
    return p;
}

// --- Call log

CallLog& CurrentLog()
{
    // The lock covers only the reading of the pointer. The reference may belong to a scope's own
    // log and must not be kept after that scope ends.
    std::lock_guard<std::mutex> lock(State().mutex);
    return *State().log;
}

// Relaxed order is enough because the flag publishes no other data; the configuration and the log
// are read under the mutex.
bool Recording() { return State().recording.load(std::memory_order_relaxed); }

// Without a scope nobody reads the lines: keeping them would grow without end.
void LogLine(std::string line)
{
    std::lock_guard<std::mutex> lock(State().mutex);
    if (State().installed)
        State().log->Add(std::move(line));
}

HRESULT Refuse(const std::string& text, HRESULT hr)
{
    // The debug output gets the message even without a scope, whereas LogLine then drops it.
    // Returning hr lets a caller report and fail in one statement.
    OutputDebugStringA(("d3d9: " + text + "\n").c_str());
    LogLine("error: " + text);
    return hr;
}

// --- Configuration

ScopedRecordingD3D9::ScopedRecordingD3D9(RecordingConfig config)
{
    // All four values change under one lock, so no thread can log into the new log while still
    // seeing the old configuration.
    std::lock_guard<std::mutex> lock(State().mutex);
    State().config = std::move(config);
    State().installed = true;
    State().recording = true;
    State().log = &m_log;
}

ScopedRecordingD3D9::~ScopedRecordingD3D9()
{
    // Goes back to the defaults, not to an earlier scope, so scopes must not be nested. The log
    // pointer is moved away before m_log is destroyed, which happens after this body.
    std::lock_guard<std::mutex> lock(State().mutex);
    State().config = RecordingConfig{};
    State().installed = false;
    State().recording = false;
    State().log = &State().defaultLog;
}

void ScopedRecordingD3D9::SetFaults(const Faults& faults)
{
    std::lock_guard<std::mutex> lock(State().mutex);
    // Replaces the whole set, so counters and sequences that were partly used up start again from
    // the new values.
    State().config.faults = faults;
}

Profile CurrentProfile()
{
    std::lock_guard<std::mutex> lock(State().mutex);
    return State().config.profile;
}

Faults CurrentFaults()
{
    std::lock_guard<std::mutex> lock(State().mutex);
    return State().config.faults;
}

HRESULT NextLostResult(bool* scripted)
{
    std::lock_guard<std::mutex> lock(State().mutex);
    // Each call uses up one entry, and scripted tells a scripted D3D_OK from an empty list. With
    // D3DERR_DEVICELOST, D3D_OK listed, two calls return these with scripted true; the third
    // returns D3D_OK with scripted false.
    auto& seq = State().config.faults.lostSequence;
    *scripted = !seq.empty();
    if (seq.empty())
        return D3D_OK;
    HRESULT hr = seq.front();
    seq.erase(seq.begin());
    return hr;
}

bool DeviceKindFails(D3DDEVTYPE type, DWORD flags)
{
    std::lock_guard<std::mutex> lock(State().mutex);
    // Flags must match exactly, so one extra bit is a different kind. Entries are not used up: a
    // listed kind fails until the faults change.
    for (auto& [t, f] : State().config.faults.failingDevices)
        if (t == type && f == flags)
            return true;
    return false;
}

bool TakeFailingReset()
{
    std::lock_guard<std::mutex> lock(State().mutex);
    // A count of 2 makes two calls return true and later ones false; the test for zero keeps the
    // unsigned count from wrapping.
    uint32_t& left = State().config.faults.failingResets;
    if (left == 0)
        return false;
    --left;
    return true;
}

UINT TakeForcedBackBufferCount()
{
    std::lock_guard<std::mutex> lock(State().mutex);
    UINT n = State().config.faults.forcedBackBufferCount;
    // Cleared on reading, so a forced count applies to one call only and the next gets 0.
    State().config.faults.forcedBackBufferCount = 0;
    return n;
}

// --- The in-memory device back end

namespace {

class RecordingBackend : public DeviceBackend {
public:
    void SetTarget(Surface*, Surface*) override {}
    void Clear(const DeviceState&, Surface* target, DWORD flags, D3DCOLOR color, float, DWORD) override
    {
        if (!(flags & D3DCLEAR_TARGET))
            return;
        uint32_t value = color;
        if (BytesPerPixel(target->Format()) == 2) {
            // Low bits are cut off, not rounded. The colour 0xFFFF8040 becomes 0xFC08 in R5G6B5
            // and 0xFE08 with one alpha bit and five bits per channel.
            uint32_t r = (color >> 16) & 0xFF, g = (color >> 8) & 0xFF, b = color & 0xFF;
            value = target->Format() == D3DFMT_R5G6B5 ? ((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3)
                                                      : ((color >> 31) << 15) | ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3);
        }
        target->Fill(value);
    }
    // Draws leave no pixels behind: in this back end only Clear changes a surface.
    void Draw(const DeviceState&, const DrawCall&) override {}
    void ReadBack(Surface*) override {}
    void WritePixels(Surface*, UINT, UINT, UINT, UINT, const std::vector<uint8_t>&) override {}
    void Present(Surface*) override {}
};

}  // namespace

std::unique_ptr<DeviceBackend> MakeRecordingBackend(const D3DPRESENT_PARAMETERS&, std::string*)
{
    return std::make_unique<RecordingBackend>();
}

IDirect3D9* CreateRecordingFactory()
{
    // CurrentFaults returns a copy and has released the mutex by the time LogLine takes it. The
    // null result is how Direct3DCreate9 itself reports failure.
    if (CurrentFaults().noFactory) {
        LogLine("Direct3DCreate9() -> null");
        return nullptr;
    }
    LogLine("Direct3DCreate9()");
    return new Direct3D(true, &MakeRecordingBackend);
}

}  // namespace platform::d3d9
