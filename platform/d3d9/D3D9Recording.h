// The recording back end's configuration: capability profiles, fault
// injection and the call log. Install one for a scope with
// ScopedRecordingD3D9; without one, the "game" profile answers and no call is
// logged (the process-wide default log stays empty).
//
// What the recording back end answers:
//  - adapters, modes, capabilities and format support from the profile;
//  - resources hold real bytes; Clear fills the colour target's bytes;
//    GetRenderTargetData copies them; draws are logged and change nothing;
//  - every call is logged with its arguments, one line each, and every
//    refused argument adds a line starting with "error: ".
#pragma once

#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/CallLog.h"
#include "platform/d3d9/D3D9.h"

namespace platform::d3d9 {

struct AdapterProfile {
    D3DADAPTER_IDENTIFIER9 identifier{};
    D3DDISPLAYMODE desktop{};
    std::vector<D3DDISPLAYMODE> modes;
};

struct Profile {
    std::string name;
    std::vector<AdapterProfile> adapters;
    D3DCAPS9 caps{};
    bool refDevice = true;  // false: the REF device's capability query fails
    std::vector<D3DFORMAT> displayFormats;       // back-buffer formats CheckDeviceType accepts
    std::vector<D3DFORMAT> textureFormats;       // plain textures
    std::vector<D3DFORMAT> cubeFormats;          // cube textures (empty without cube maps)
    std::vector<D3DFORMAT> renderTargetFormats;  // surfaces and textures used as render targets
    bool renderTargetTextures = true;  // false: only surfaces can be render targets
    std::vector<D3DFORMAT> depthFormats;
    std::vector<uint32_t> multisampleTypes;      // besides none
};

// Shaders 0.0, no vertex blending, 8 stages and textures, BLENDTEXTUREALPHA
// and projected textures, no bump or W-buffer, uncompressed colour formats,
// one adapter with a few modes, D24S8 and D16.
Profile GameProfile();
// DXT, cube maps, bump mapping, 4 blend matrices, shaders 2.0.
Profile RichProfile();

struct Faults {
    bool noFactory = false;  // Direct3DCreate9 answers null
    // (device type, vertex-processing flag) pairs whose CreateDevice fails.
    std::vector<std::pair<D3DDEVTYPE, DWORD>> failingDevices;
    // Non-zero: the next CreateDevice whose back-buffer count differs fails
    // once, writing this count back into the parameters.
    UINT forcedBackBufferCount = 0;
    std::set<D3DRESOURCETYPE> failingResources;  // creation answers out of video memory
    bool failLocks = false;
    // Results TestCooperativeLevel answers in turn (Present answers
    // DEVICELOST while any is left), e.g. lost, lost, not reset.
    std::vector<HRESULT> lostSequence;
    bool failReset = false;
    // The next this many resets fail (device lost), then resets work.
    uint32_t failingResets = 0;
};

using platform::CallLog;

struct RecordingConfig {
    Profile profile = GameProfile();
    Faults faults;
};

class ScopedRecordingD3D9 {
public:
    explicit ScopedRecordingD3D9(RecordingConfig config = {});
    ~ScopedRecordingD3D9();
    ScopedRecordingD3D9(const ScopedRecordingD3D9&) = delete;
    ScopedRecordingD3D9& operator=(const ScopedRecordingD3D9&) = delete;

    CallLog& Log() { return m_log; }
    // Changes the faults of objects already created too.
    void SetFaults(const Faults& faults);

private:
    CallLog m_log;
};

// The log every object of this layer writes to now.
CallLog& CurrentLog();
// True while a ScopedRecordingD3D9 is installed; callers test it before
// formatting a log line.
bool Recording();

}  // namespace platform::d3d9
