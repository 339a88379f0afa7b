// A recording device for the renderer's device-level pieces, checked to have
// no live Direct3D object left when the test ends.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "../../platform/d3d9/FakeD3D9.h"
#include "platform/d3d9/D3D9Recording.h"
#include "platform/d3d9/D3D9Select.h"

// Selects the recording back end, installs a recording with the given configuration and creates a
// device on it. The members are declared in that order because C++ initializes them so and
// destroys them in reverse. A test works through Dev(), reads the calls from Log() and can inject
// failures with SetFaults().
class DX9DeviceTest : public ::testing::Test {
protected:
    explicit DX9DeviceTest(platform::d3d9::RecordingConfig config = {})
        : m_backend(platform::d3d9::Backend::Recording),
          m_recording(std::make_unique<platform::d3d9::ScopedRecordingD3D9>(std::move(config))),
          m_device(std::make_unique<fakes::Device>())
    {
    }
    void TearDown() override
    {
        // The fixture's own device would otherwise be counted as live.
        m_device.reset();
        EXPECT_EQ(platform::d3d9::LiveObjectCount(), 0u);
    }
    IDirect3DDevice9* Dev() const { return m_device->device; }
    platform::d3d9::CallLog& Log() { return m_recording->Log(); }
    void SetFaults(const platform::d3d9::Faults& faults) { m_recording->SetFaults(faults); }

private:
    platform::d3d9::ScopedBackend m_backend;
    std::unique_ptr<platform::d3d9::ScopedRecordingD3D9> m_recording;
    std::unique_ptr<fakes::Device> m_device;
};
