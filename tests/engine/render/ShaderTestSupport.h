// The shader system on a recording device for a test: the Direct3D 9
// module started (pools, factory, creators), a render-state cache handed
// over as the renderer hook does, and a recording error callback.
#pragma once

#include <string>
#include <vector>

#include "D3DShaderFactory.h"
#include "D3DShaderSystem.h"
#include "NiDX9ShaderModule.h"
#include "StateCacheTestSupport.h"

namespace fakes {

struct Report {
    std::string text;
    uint32_t code, subCode;
};

class ShaderSystemTest : public StateCacheTest {
protected:
    void SetUp() override
    {
        NiDX9ModuleStartup();
        D3DShaderFactory::ResetUnnamedCounter();
    }

    // The cache joins the shader system with the device's stage limits.
    void MakeBound(platform::d3d9::RecordingConfig config = {})
    {
        Make(std::move(config));
        D3DCAPS9 caps{};
        D3D()->GetDeviceCaps(&caps);
        D3DShaderSystem::SetDeviceLimits(caps);
        NiD3DShaderSetRenderer(nullptr, D3D(), m_cache);
        Log().Clear();
    }

    void RecordReports()
    {
        ShaderFactory::GetInstance()->SetErrorCallback([this](const char* text, uint32_t code, uint32_t sub) {
            m_kReports.push_back({text, code, sub});
            return 0;
        });
    }

    void Release() override
    {
        NiD3DShaderClearRenderer();
        StateCacheTest::Release();
    }

    void TearDown() override
    {
        StateCacheTest::TearDown();
        NiDX9ModuleShutdown();
    }

    std::vector<Report> m_kReports;
};

}  // namespace fakes
