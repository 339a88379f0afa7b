// The scene seam: the scene-class table, MakeSceneVignette and the city's
// two scene-player operations.
#include "SceneRequests.h"

#include <map>
#include <memory>

#include "CCity.h"
#include "CConcertVignette.h"
#include "CFuneralVignette.h"
#include "CMarchVignette.h"
#include "CMassExecutionVignette.h"
#include "CMilitaryParadeVignette.h"
#include "CProtestVignette.h"
#include "CRaidBuildingVignette.h"
#include "CRallyAftermathVignette.h"
#include "CRallyVignette.h"
#include "CVigilAftermathVignette.h"
#include "CVignette.h"
#include "CityVignetteQueue.h"

namespace {
// The table is a static inside the function, so it is built on first use. A scene class registered
// during another file's static initialisation still finds it ready.
std::map<std::string, SceneVignetteFactory>& SceneClassTable()
{
    // The game's own scenes, under their class names.
    static std::map<std::string, SceneVignetteFactory> table = {
        {"CConcertAftermathVignette", MakeConcertAftermathVignette},
        {"CConcertVignette", MakeConcertVignette},
        {"CFuneralAftermathVignette", MakeFuneralAftermathVignette},
        {"CFuneralVignette", MakeFuneralVignette},
        {"CMarchAftermathVignette", MakeMarchAftermathVignette},
        {"CMarchVignette", MakeMarchVignette},
        {"CMassExecutionAftermathVignette", MakeMassExecutionAftermathVignette},
        {"CMassExecutionVignette", MakeMassExecutionVignette},
        {"CMilitaryParadeVignette", MakeMilitaryParadeVignette},
        {"CRaidBuildingVignette", MakeRaidBuildingVignette},
        {"CRallyAftermathVignette", MakeRallyAftermathVignette},
        {"CVigilAftermathVignette", MakeVigilAftermathVignette},
    };
    return table;
}

// Handles are never 0 and never reused, so a tactic's stale handle names
// nothing; one wrap-around would take 2^32 scenes.
model::SceneHandle NextSceneHandle()
{
    static model::SceneHandle last = 0;
    // After 0xFFFFFFFF the increment gives 0, which stands for no scene, so it is stepped over.
    if (++last == 0)
        ++last;
    return last;
}

// A template because the two protest bases it is used with are reached by separate casts, and it
// only needs them to have fields of these names.
template <class Protest>
void TakeCrowdFields(Protest& protest, const model::SceneRequest& request)
{
    protest.m_iPublicSupport = request.crowdSupport;
    protest.m_iPublicEnthusiasm = request.crowdEnthusiasm;
    protest.m_bDockworkers = request.labour;
    protest.m_bFarmers = request.farmers;
}
} // namespace

bool RegisterSceneVignette(const std::string& sceneClass, SceneVignetteFactory factory)
{
    if (!factory)
        return false;
    // emplace leaves an existing entry alone, so a name has to be unregistered before its factory
    // can be replaced.
    return SceneClassTable().emplace(sceneClass, factory).second;
}

bool UnregisterSceneVignette(const std::string& sceneClass)
{
    return SceneClassTable().erase(sceneClass) != 0;
}

// The city's own scene classes join the table once, before its first use.
static void RegisterCityScenes()
{
    // The initialiser of a function's static runs once, however often scenes are made.
    static const bool registered = [] {
        RegisterRallyScenes();
        return true;
    }();
    (void)registered;
}

CVignette* MakeSceneVignette(const model::SceneRequest& request, CVignette* predecessor)
{
    RegisterCityScenes();
    const auto found = SceneClassTable().find(request.sceneClass);
    if (found == SceneClassTable().end())
        return nullptr;
    CVignette* vignette = found->second(request, predecessor);
    if (!vignette)
        return nullptr;
    // The shared fields are written after the factory returns, so whatever it put in them is
    // overwritten; a factory should set only the fields of its own class.
    vignette->m_sSceneClass = request.sceneClass;
    vignette->m_bSuccess = request.succeeded;
    vignette->m_bSuppressed = request.suppressed;
    vignette->m_bRegimeViolence = request.regimeViolence;
    vignette->m_bMovementViolence = request.movementViolence;
    vignette->m_iScale = request.margin;
    vignette->casnum = request.casualties;
    vignette->m_bMilitary = request.soldiers;
    vignette->m_bLethal = request.lethalResponse;
    vignette->m_bPress = request.newsCrew;
    vignette->m_sCaption = ZqString(request.text);
    if (auto* protest = dynamic_cast<CProtestVignette*>(vignette))
        TakeCrowdFields(*protest, request);
    else if (auto* aftermath = dynamic_cast<CProtestAftermathVignette*>(vignette))
        TakeCrowdFields(*aftermath, request);
    return vignette;
}

CVignette* FindSceneVignette(const CCity* city, model::SceneHandle handle)
{
    if (handle == 0 || !city)
        return nullptr;
    // The running list is not limited to one city, hence the second test.
    for (CVignette* vignette : GetRunningVignettes())
        if (vignette->m_uHandle == handle && vignette->m_pCity == city)
            return vignette;
    return nullptr;
}

bool CCity::StartVignette(const model::SceneRequest& scene, model::SceneHandle& handle)
{
    // Cleared first, so each refusal below leaves the caller with 0, the handle that names no
    // scene.
    handle = 0;
    if (IsReleased())
        return false;
    using Place = model::SceneRequest::Place;
    CVignette* predecessor = nullptr;
    if (scene.place == Place::SameAs) {
        // The scene to follow must still be running in this city; once it has gone, the request is
        // refused.
        predecessor = FindSceneVignette(this, scene.sameAs);
        if (!predecessor)
            return false;
    }
    // Owned here until the grid accepts it, so each early return below deletes the vignette.
    std::unique_ptr<CVignette> vignette(MakeSceneVignette(scene, predecessor));
    if (!vignette)
        return false;
    switch (scene.place) {
    case Place::Building:
        vignette->SetLocation(ZqString(scene.buildingName), scene.label3D, this);
        break;
    case Place::Marker:
        vignette->SetLocation(ZqString(scene.buildingName), scene.label3D, this);
        if (!vignette->PlaceAtRandomMarker(scene.marker, this))
            return false;
        break;
    case Place::SameAs:
        // A scene whose place cannot be copied has nowhere to play.
        if (!vignette->CopyLocation(predecessor))
            return false;
        // A following scene keeps the source of the one before it: if scene 7 started the chain,
        // an aftermath with handle 8 still carries 7, and so does a scene that follows the
        // aftermath.
        vignette->m_pSourceTactic = predecessor->m_pSourceTactic;
        break;
    }
    // A refused start leaves the vignette with us: it goes.
    if (!CCityTileGrid::StartVignette(vignette.get()))
        return false;
    // From here on the vignette is no longer ours to delete. The handle is drawn only now, so
    // refused scenes use up none.
    CVignette* running = vignette.release();
    running->m_uHandle = NextSceneHandle();
    if (scene.place != Place::SameAs)
        running->m_pSourceTactic = running->m_uHandle;
    handle = running->m_uHandle;
    return true;
}

void CCity::StopVignette(model::SceneHandle handle)
{
    // A stale handle finds nothing, so stopping a scene that has already ended does no harm.
    if (CVignette* vignette = FindSceneVignette(this, handle))
        vignette->Dismiss();
}
