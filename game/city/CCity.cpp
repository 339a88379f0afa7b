// The city: construction, load, scene build, per-frame work and release.
#include "CCity.h"

#include <algorithm>
#include <utility>

#include "CCityCamera.h"
#include "CCitySunLight.h"
#include "CTileLibrary.h"
#include "CityAnimatedObjects.h"
#include "CityPopulations.h"
#include "CityRegistry.h"
#include "CityVignetteQueue.h"
#include "NiLight.h"
#include "PathPlanner.h"
#include "SceneRenderHelper.h"

namespace {
constexpr int kCityProgressLayout = 3;
constexpr int kCityProgressScene = 4;

// The hook receives addresses, and the one of the code is only valid during the call, so a hook
// must copy what it wants to keep. Without a hook nothing happens.
void TellCityProgress(int code, const ZqString& name)
{
    if (CityLoadProgressHook hook = GetCityLoadProgressHook())
        hook(&code, &name);
}
} // namespace

CCity::CCity(const ZqString& name, const std::string& layoutFile, const std::string& folder)
    : m_kName(name), m_kLayoutFile(layoutFile), m_kFolder(folder)
{
    SetTileLibrary(&CTileLibrary::Get());
    if (CCitySunLight* sun = GetSunLight()) {
        if (NiDirectionalLight* light = sun->GetLight())
            light->SetDiffuseColor(ColorRGB(0.9921569f, 0.9686275f, 0.7843137f));
        sun->SetElevation(135.0f);
        sun->SetHeading(90.0f);
        if (NiDirectionalLight* light = sun->GetLight())
            light->SetDimmer(0.6f);
    }
    // The planner comes first because the populations and the animated objects are handed its raw
    // pointer.
    m_pPlanner = std::make_unique<CPathPlanner>(this);
    m_pPlanner->SetCity(this);
    m_pTraffic = std::make_unique<CTrafficPopulation>(m_pPlanner.get());
    m_pPedestrians = std::make_unique<CPedestrianPopulation>(m_pPlanner.get());
    m_pAnimatedObjects = std::make_unique<CCityAnimatedObjectSet>(m_pPlanner.get());
}

// Release runs here while the members and the grid base still exist, as it uses both.
CCity::~CCity()
{
    Release();
}

bool CCity::Load()
{
    // No separator is added: folder "maps" with file "a.dat" gives "mapsa.dat", so the folder must
    // bring its own.
    const std::string path = m_kFolder + m_kLayoutFile;
    TellCityProgress(kCityProgressLayout, m_kName);
    // The load resizes the grid and rebuilds its graphs: no search may run
    // on them meanwhile.
    if (m_pPlanner && m_pPlanner->HasWorker())
        m_pPlanner->Shutdown();
    // A missing layout is an ordinary case (a scenario without its city
    // files): a plain return, not an exception, whose first throw in a
    // process costs the unwinder's set-up.
    CityLayoutRead why = CityLayoutRead::Ok;
    if (!LoadFile(path, true, &why)) {
        // Any failure other than damage is reported as a file that could not be opened.
        m_iErrorCode = why == CityLayoutRead::Damaged ? CITY_ERROR_DAMAGED : CITY_ERROR_OPEN;
        Release();
        return false;
    }
    BuildBorder();
    return true;
}

bool CCity::BuildScene()
{
    // After a release the populations are null, so this check also guards the Populate calls
    // below.
    if (GetInstances().empty() || IsReleased())
        return false;
    TellCityProgress(kCityProgressScene, m_kName);
    CreateCamera();
    m_pTraffic->Populate(*this);
    m_pPedestrians->Populate(*this);
    return true;
}

void CCity::CreateCamera()
{
    m_pCamera = std::make_unique<CCityCamera>(SceneRenderer);
    CCityCamera& camera = *m_pCamera;
    camera.SetClampMask(CCityCamera::CLAMP_X | CCityCamera::CLAMP_Y | CCityCamera::CLAMP_TILT |
                        CCityCamera::CLAMP_ZOOM);
    NiFrustum frustum = camera.GetCamera()->GetViewFrustum();
    const float width = static_cast<float>(GetCols()) * kCityCellSize;
    const float height = static_cast<float>(GetRows()) * kCityCellSize;
    // The far plane follows the longer side: a city of 1000 by 600 gets 3500. The frustum is a
    // local copy and takes effect only once it is set back.
    frustum.m_fFar = 3.5f * std::max(width, height);
    camera.GetCamera()->SetViewFrustum(frustum);
    const CCityCellRect inner = GetInnerBounds();
    // Sorting each pair puts the low corner first even if the bounds have their sides swapped.
    camera.SetPositionLimits(NiPoint3(std::min(inner.left, inner.right), std::min(inner.bottom, inner.top), 0.0f),
                             NiPoint3(std::max(inner.left, inner.right), std::max(inner.bottom, inner.top), 0.0f));
    camera.SetTiltLimits(-1.134464f, -0.7853982f);
    camera.SetZoomLimits(0.4f, 4.0f);
    camera.SetPosition(GetCentreX(), GetCentreY(), 350.0f);
    camera.SetHeading(0.7853982f);
    // The starting tilt equals the lower limit, so from here the camera can only tilt towards the
    // upper one.
    camera.SetTilt(-1.134464f);
    camera.SetZoom(1.0f);
    camera.ApplyMovement(0.0f, false);
}

void CCity::Release()
{
    RemoveCityVignettes(this);
    // The scene camera is a plain pointer, so it must be cleared before the camera it points to is
    // destroyed.
    if (m_pCamera && CurrentSceneCamera == m_pCamera->GetCamera())
        CurrentSceneCamera = nullptr;
    m_pCamera.reset();
    m_pBorder.reset();
    m_pTraffic.reset();
    m_pPedestrians.reset();
    if (m_pPlanner) {
        // The planner is stopped before the grid is cleared, since a search may still be using the
        // grid's graphs. Once the planner is gone, IsReleased is true and Update, Render and
        // BuildScene do nothing.
        m_pPlanner->Shutdown();
        m_pPlanner.reset();
    }
    if (m_pAnimatedObjects) {
        m_pAnimatedObjects->DeleteAll();
        m_pAnimatedObjects.reset();
    }
    Clear();
}

void CCity::Update(float dt)
{
    // The planner is used below without a check of its own, so this return is what keeps a
    // released city from reaching a null pointer.
    if (IsReleased())
        return;
    if (m_pCamera && GetCurrentCity() == this)
        m_pCamera->ApplyMovement(dt, false);
    UpdateRunningVignettes(dt);
    m_pPlanner->UpdateAgents(dt);
    // The class name is needed: a plain Update would call this method again without end.
    CCityTileGrid::Update(dt);
}

void CCity::Render()
{
    // Leaving before BeginSceneRender keeps the begin and end calls paired.
    if (IsReleased())
        return;
    SceneRenderHelper::BeginSceneRender();
    CCityTileGrid::Render();
    RenderBorder();
    SceneRenderHelper::EndSceneRender();
}

std::unique_ptr<CCityCamera> CCity::ReplaceCamera(std::unique_ptr<CCityCamera> camera)
{
    // A scene camera the city no longer holds would be left dangling.
    if (m_pCamera && CurrentSceneCamera == m_pCamera->GetCamera())
        CurrentSceneCamera = nullptr;
    // After the swap the parameter holds the former camera, or null if there was none, and
    // ownership passes to the caller.
    std::swap(m_pCamera, camera);
    return camera;
}

void CCity::MakeCurrent()
{
    // Without a camera the scene camera stays what it was, which may be another city's.
    if (!m_pCamera)
        return;
    m_pCamera->GetCamera()->SetRenderer(SceneRenderer);
    CurrentSceneCamera = m_pCamera->GetCamera();
}

// The band is built from the grid's current rectangle, so it has to be built again after the grid
// changes size. Any earlier border is replaced.
void CCity::BuildBorder()
{
    m_pBorder = std::make_unique<CCityBorder>();
    m_pBorder->Build(GetRect());
}

void CCity::RenderBorder()
{
    // There is no border until a layout has loaded.
    if (m_pBorder)
        m_pBorder->Render(SceneRenderer);
}
