// Drawing national maps off screen.
#include "MapRender.h"

#include "CVectorMap.h"
#include "NiDX9Renderer.h"
#include "gbuiLib.h"
#include "gbuiScreenMetrics.h"

// Tears down in the reverse of what Start set up. A drawer whose Start did not succeed has no
// camera, so there is no scene to hand back, but the toolkit and the screen metrics are destroyed
// either way.
MapSceneDrawer::~MapSceneDrawer()
{
    if (m_spCamera) {
        m_spCamera->SetScene(m_spScene);
        m_offscreen.ReleaseScene(m_spScene);
    }
    gbuiLib::Destroy();
    m_spCamera = nullptr;
    m_spScene = nullptr;
    gbuiScreenMetrics::Destroy();
}

bool MapSceneDrawer::Start(uint32_t width, uint32_t height, std::string& error)
{
    if (!m_offscreen.Start(width, height, error))
        return false;
    gbuiScreenMetrics::Get()->SetHeight(float(height));
    gbuiScreenMetrics::Get()->SetWidth(float(width));
    m_spCamera = new NiScreenSpaceCamera;
    m_spCamera->SetRenderer(m_offscreen.GetRenderer());
    m_spCamera->FitToScreen();
    m_spScene = m_spCamera->GetScene();
    gbuiLib::Get()->SetScreenSpaceCamera(m_spCamera);
    return true;
}

bool MapSceneDrawer::Draw(CVectorMap& map, platform::d3d9::RgbaImage& image, std::string& error)
{
    // Start sets the camera only once the off-screen renderer is running, so a null camera also
    // covers a Start that failed.
    if (!m_spCamera) {
        error = "not started";
        return false;
    }
    gbuiLib::Get()->GetRootNode()->AddChildNode(map.m_rootNode);
    m_spScene->UpdateAtTime(0.0f, false);
    m_spScene->RefreshPropertyState();
    m_offscreen.GetRenderer()->SetBackgroundColor(0.0f, 0.0f, 0.0f);
    const bool drawn = m_offscreen.Draw(m_spScene, m_spCamera, image, error);
    // The result is held back so that the map's root is detached after a failed frame as well; the
    // map outlives the call and may be drawn again.
    DetachFromParent(map.m_rootNode);
    return drawn;
}
