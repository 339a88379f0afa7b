// The scene base: timer, orbit and location rectangle.
#include "CCityScene.h"

#include <algorithm>

#include "AppTimer.h"
#include "CCityCamera.h"
#include "CCityTileInstance.h"
#include "CCityTileNeighborhood.h"

namespace {
AppTimer* CreateSceneStageTimer()
{
    if (AppTimer* timer = AppTimerHP::Create())
        return timer;
    return AppTimerLP::Create();
}

bool SceneRectFromExtents(const CExtents& extents, CCitySceneRect& out)
{
    out.minX = std::min(extents.tl.x, extents.lr.x);
    out.maxX = std::max(extents.tl.x, extents.lr.x);
    out.minY = std::min(extents.tl.y, extents.lr.y);
    out.maxY = std::max(extents.tl.y, extents.lr.y);
    return true;
}
} // namespace

CCityScene::CCityScene() : m_pStageTimer(CreateSceneStageTimer()) {}

CCityScene::~CCityScene() = default;

void CCityScene::RestartTimer()
{
    if (!m_pStageTimer)
        return;
    m_pStageTimer->Reset();
    m_pStageTimer->Resume();
}

void CCityScene::CheckTimer(float /*dt*/)
{
    if (m_pStageTimer && m_pStageTimer->GetElapsed() >= m_fStageDuration)
        m_bTimedOut = true;
}

void CCityScene::OrbitCamera(CCityCamera& camera, float dt)
{
    // AddHeading ignores a change of 0.
    camera.AddHeading(dt * (m_iOrbitBit ? 0.1f : -0.1f));
}

void CCityScene::End()
{
    if (m_pStageTimer)
        m_pStageTimer->Pause();
}

bool CCityScene::GetLocationRect(CCitySceneRect& out) const
{
    if (m_pLocationTile)
        return SceneRectFromExtents(m_pLocationTile->GetWorldExtents(), out);
    if (m_pNeighborhood)
        return SceneRectFromExtents(m_pNeighborhood->GetBounds(), out);
    return false;
}
