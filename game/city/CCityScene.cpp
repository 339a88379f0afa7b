// The scene base: timer, camera placement and orbit, and the location rules.
#include "CCityScene.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "AppTimer.h"
#include "CCity.h"
#include "CCityCamera.h"
#include "CCityTileBldg.h"
#include "CCityTileInstance.h"
#include "CCityTileNeighborhood.h"
#include "CityRegistry.h"
#include "platform/crt/CrtRand.h"

namespace {
AppTimer* CreateSceneStageTimer()
{
    // Tries the high-resolution timer first and falls back when none is made. The scene's methods
    // test the pointer before using it.
    if (AppTimer* timer = AppTimerHP::Create())
        return timer;
    return AppTimerLP::Create();
}

bool SceneRectFromExtents(const CExtents& extents, CCitySceneRect& out)
{
    // The corners may come in either order: tl.y 500 and lr.y 100 give minY 100 and maxY 500. The
    // constant true lets callers return the call directly.
    out.minX = std::min(extents.tl.x, extents.lr.x);
    out.maxX = std::max(extents.tl.x, extents.lr.x);
    out.minY = std::min(extents.tl.y, extents.lr.y);
    out.maxY = std::max(extents.tl.y, extents.lr.y);
    return true;
}
} // namespace

CCityTileNeighborhood* SceneNeighborhoodAt(const CCityTileGrid& grid, int32_t index, CCityTileNeighborhood* current)
{
    if (index < 0)
        return current;
    return grid.GetNeighborhood(index);
}

CCityScene::CCityScene() : m_pStageTimer(CreateSceneStageTimer()) {}

CCityScene::~CCityScene() = default;

void CCityScene::RestartTimer()
{
    if (!m_pStageTimer)
        return;
    // Reset alone is not relied on to start the count: End may have paused the timer, so it is
    // resumed as well.
    m_pStageTimer->Reset();
    m_pStageTimer->Resume();
}

void CCityScene::PositionCamera(CCityCamera& camera)
{
    CCitySceneRect rect;
    // On failure the camera, orbit bit and centre keep their values; only the duration changes.
    if (!GetRectByName(m_sLocationLabel, rect)) {
        m_fStageDuration = 0.0f;
        return;
    }
    const float x = (rect.minX + rect.maxX) * 0.5f;
    const float y = (rect.minY + rect.maxY) * 0.5f;
    // These calls only post requests, so the view changes at the camera's next ApplyMovement. The
    // height is the one last applied, not one still pending.
    camera.SetPosition(x, y, camera.GetPosition().z);
    camera.SetZoom(0.9f);
    // The yaw is drawn before the orbit bit.
    const int degrees = crt::rand() % 360;
    camera.SetHeading(static_cast<float>(degrees) * kSceneDegree);
    m_iOrbitBit = crt::rand() % 2;
    m_vCentre.x = x;
    m_vCentre.y = y;
}

void CCityScene::CheckTimer(float /*dt*/)
{
    // A scene without a timer does not time out here. The flag is only raised, and a later check
    // does not lower it.
    if (m_pStageTimer && m_pStageTimer->GetElapsed() >= m_fStageDuration)
        m_bTimedOut = true;
}

// Orbit bit 1 turns toward greater angles and 0 toward smaller ones; a dt of 0.5 posts a change of
// 0.05 rad.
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

bool CCityScene::CopyLocation(const CCityScene* other)
{
    if (!other)
        return false;
    m_sLocationName = other->m_sLocationName;
    m_sLocationLabel = other->m_sLocationLabel;
    m_pCity = other->m_pCity;
    m_pLocationTile = other->m_pLocationTile;
    m_pNeighborhood = other->m_pNeighborhood;
    // The fields have been copied by now even if the answer is false. The pointers are plain ones,
    // so both scenes refer to the same city and place.
    return m_pCity && (m_pLocationTile || m_pNeighborhood);
}

bool CCityScene::PlaceAtRandomMarker(const std::string& marker, CCity* city)
{
    // Each marker is stored with the city it came from, so that the pick can also set m_pCity.
    std::vector<std::pair<CCityMarker, CCity*>> found;
    auto collect = [&](CCity* from) {
        std::vector<CCityMarker> markers;
        from->FindNodesByName(markers, marker, -1, 0.0f, 0.0f, 0.0f, 0.0f, -1);
        for (const CCityMarker& one : markers)
            found.emplace_back(one, from);
    };
    if (city) {
        collect(city);
    } else {
        for (CCity* loaded : GetCities())
            if (loaded)
                collect(loaded);
    }
    // Leaves before the draw, so a failed search uses up no random number.
    if (found.empty())
        return false;
    const int draw = crt::rand();
    // The draw is over markers, not cities: a city holding three of four markers is picked about
    // three times in four. A draw of 7 among four takes index 3.
    const auto& [picked, pickedCity] = found[static_cast<size_t>(draw) % found.size()];
    m_pLocationTile = picked.GetInstance();
    if (!city)
        m_pCity = pickedCity;
    return true;
}

void CCityScene::SetLocation(const ZqString& name, const std::string& label, CCity* city)
{
    m_sLocationName = name;
    m_sLocationLabel = label;
    m_pCity = city;
    // Without a city the label cannot be resolved, so the earlier tile and neighbourhood stay.
    if (!city)
        return;
    if (CCityTileBldg* building = city->FindBuildingByLabel(label)) {
        // An earlier neighbourhood is kept, but GetLocationRect looks at the tile first.
        m_pLocationTile = building->m_pkInstance;
        return;
    }
    // An unknown name has a negative index and keeps the current neighbourhood, while an index
    // past the end stores null.
    m_pNeighborhood = SceneNeighborhoodAt(*city, city->FindNeighborhoodIndex(label), m_pNeighborhood);
}

void CCityScene::Dismiss()
{
    if (m_nDaySteps == 0)
        m_bCloseAtEnd = true;
    else
        m_bFinished = true;
}

bool CCityScene::GetLocationRect(CCitySceneRect& out) const
{
    if (m_pLocationTile)
        return SceneRectFromExtents(m_pLocationTile->GetWorldExtents(), out);
    if (m_pNeighborhood)
        return SceneRectFromExtents(m_pNeighborhood->GetBounds(), out);
    return false;
}

bool CCityScene::GetRectByName(const std::string& label, CCitySceneRect& out) const
{
    if (!m_pCity)
        return false;
    const CCityTileBldg* building = m_pCity->FindBuildingByLabel(label);
    // A building without an instance has no extents, so the search goes on to the neighbourhoods.
    // The scene's own tile and neighbourhood play no part here.
    if (building && building->m_pkInstance)
        return SceneRectFromExtents(building->m_pkInstance->GetWorldExtents(), out);
    if (const CCityTileNeighborhood* hood = m_pCity->GetNeighborhood(m_pCity->FindNeighborhoodIndex(label)))
        return SceneRectFromExtents(hood->GetBounds(), out);
    return false;
}
