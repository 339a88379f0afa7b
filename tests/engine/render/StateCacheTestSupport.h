// A render-state cache on a recording device for a test: the device, the
// engine's main module (the shared default properties) and checks that the
// cache's objects and the device's resources are all gone afterwards.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "DX9RenderStateCache.h"
#include "FakeD3D9.h"
#include "NiModules.h"
#include "NiPointer.h"
#include "NiRefObject.h"
#include "platform/d3d9/D3D9Recording.h"
#include "platform/d3d9/D3D9Select.h"

namespace fakes {

class ScopedMainModule {
public:
    ScopedMainModule() { NiMainModuleStartup(); }
    ~ScopedMainModule() { NiMainModuleShutdown(); }
    ScopedMainModule(const ScopedMainModule&) = delete;
    ScopedMainModule& operator=(const ScopedMainModule&) = delete;
};

inline float AsFloat(DWORD d)
{
    float f;
    std::memcpy(&f, &d, 4);
    return f;
}

// Make() builds the device and the cache; TearDown releases both and checks
// that no device object and no engine object is left.
class StateCacheTest : public testing::Test {
protected:
    void Make(platform::d3d9::RecordingConfig config = {}, DWORD flags = D3DCREATE_HARDWARE_VERTEXPROCESSING,
              bool initDefaults = true)
    {
        m_rec.reset();
        m_rec = std::make_unique<platform::d3d9::ScopedRecordingD3D9>(std::move(config));
        m_objects = NiRefObject::GetTotalObjectCount();
        m_dev = std::make_unique<Device>(64, 64, flags);
        ASSERT_NE(m_dev->device, nullptr);
        D3DCAPS9 caps{};
        m_dev->device->GetDeviceCaps(&caps);
        m_cache = DX9RenderStateCache::Create(nullptr, m_dev->device, flags, caps, true, true, false, true);
        m_cache->InitSamplerTables((caps.TextureCaps & D3DPTEXTURECAPS_PROJECTED) != 0);
        if (initDefaults)
            m_cache->InitDefaultStates();
        Log().Clear();
    }

    void TearDown() override
    {
        Release();
        EXPECT_EQ(platform::d3d9::LiveObjectCount(), 0u);
        if (m_rec) {
            EXPECT_EQ(NiRefObject::GetTotalObjectCount(), m_objects);
        }
    }

    // Objects that hold the device go first (the light binder).
    virtual void Release()
    {
        m_cache = nullptr;
        m_dev.reset();
    }

    platform::d3d9::CallLog& Log() { return m_rec->Log(); }
    IDirect3DDevice9* D3D() const { return m_dev->device; }
    DWORD DeviceState(D3DRENDERSTATETYPE state) const
    {
        DWORD v = 0xDEADBEEF;
        m_dev->device->GetRenderState(state, &v);
        return v;
    }
    size_t Errors() { return Log().Count("error:"); }

    platform::d3d9::ScopedBackend m_backend{platform::d3d9::Backend::Recording};
    ScopedMainModule m_module;
    std::unique_ptr<platform::d3d9::ScopedRecordingD3D9> m_rec;
    uint32_t m_objects = 0;
    std::unique_ptr<Device> m_dev;
    NiPointer<DX9RenderStateCache> m_cache;
};

}  // namespace fakes
