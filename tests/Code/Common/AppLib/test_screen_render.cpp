// The default screen's frame on the recording device, and the last frame
// shown again when an inactive window is painted.
#include <gtest/gtest.h>

#include "AppTestFixture.h"
#include "NiModules.h"
#include "platform/d3d9/D3D9Recording.h"

using namespace apptest;

namespace {

class ScreenRenderTest : public AppFixture {
protected:
    void SetUp() override
    {
        RunModuleStartups();
        AppFixture::SetUp();
        static int instance = 0;
        NiApplication::ms_hInstance = &instance;  // the input system asks for one
        ASSERT_TRUE(NiApplication::SetScreen(new AppScreen));
        ASSERT_TRUE(Window().CreateAndShow(SW_SHOWNORMAL, nullptr));
        ASSERT_TRUE(m_app->Initialize());
        m_recording.Log().Clear();
    }
    void TearDown() override
    {
        m_app->Shutdown();
        AppFixture::TearDown();
        NiApplication::ms_hInstance = nullptr;
        RunModuleShutdowns();
    }
    std::vector<std::string> Lines(const std::string& prefix)
    {
        std::vector<std::string> out;
        for (const std::string& line : m_recording.Log().Lines())
            if (line.rfind(prefix, 0) == 0)
                out.push_back(line);
        return out;
    }

    platform::d3d9::ScopedRecordingD3D9 m_recording;
};

TEST_F(ScreenRenderTest, AFrameClearsBothViewsAndPresentsOnce)
{
    NiApplication::GetScreen()->Render();
    const auto lines = m_recording.Log().Lines();
    std::vector<std::string> order;
    for (const std::string& line : lines)
        if (line.rfind("Clear(", 0) == 0 || line.rfind("Present(", 0) == 0)
            order.push_back(line.substr(0, line.find(',', line.find(',') + 1)));
    // Colour and depth for the scene, depth only for the screen-space view.
    EXPECT_EQ(order, (std::vector<std::string>{"Clear(1, 0x3", "Clear(1, 0x2", "Present()"}));
    // The rate goes to the first status part.
    EXPECT_EQ(platform::win32::GetStatusText(Window().GetStatusWindow(0), 0), "fps: 0.00");
}

TEST_F(ScreenRenderTest, AnInactiveWindowShowsItsLastFrameWhenPainted)
{
    struct Case {
        bool active, fullscreen;
        size_t presents;
    };
    for (const Case& c : {Case{false, false, 1}, Case{true, false, 0}, Case{false, true, 0}}) {
        m_recording.Log().Clear();
        NiApplication::ms_bActive = c.active;
        m_app->m_bFullscreen = c.fullscreen;
        EXPECT_EQ(SendMessageA(Window().GetMainWindow(), WM_PAINT, 0, 0), 0);
        EXPECT_EQ(m_recording.Log().Count("Present("), c.presents) << c.active << c.fullscreen;
    }
}

}  // namespace
