// The particle module's start-up and shutdown and its table of names.
#include "NiParticleModule.h"

#include "NiAnimationModule.h"
#include "NiModules.h"
#include "NiPSysBoundUpdateModifier.h"
#include "NiPSysColliders.h"
#include "NiPSysData.h"
#include "NiPSysEmitter.h"
#include "NiPSysEmitterCtlr.h"
#include "NiPSysFieldModifiers.h"
#include "NiPSysForceModifiers.h"
#include "NiPSysLifeModifiers.h"
#include "NiPSysLookModifiers.h"
#include "NiPSysMeshUpdateModifier.h"
#include "NiPSysModifier.h"
#include "NiPSysModifierCtlrs.h"
#include "NiPSysUpdateCtlrs.h"
#include "NiParticleSystem.h"

namespace {

// Enters the particle classes' create functions in the stream loader table under their class
// names, and takes them out again. Constructing a guard calls Acquire, and the first such call
// hands the start-up and shutdown functions to the engine's module table. Both functions walk the
// one array from Names, so shutdown removes the names that start-up put in. The two variables here
// work apart: the count settles whether the module joins the table, the flag whether the names are
// registered at the moment.
bool s_bStarted = false;
// Starts as a constant zero before any constructor runs, so a guard in another file may count
// itself before this file's own guard is built. The guard class has nothing that lowers it.
int32_t s_iGuardCount = 0;

// Filled in on first use, so classes of other files are reachable whatever
// the order of static initialisation. The update controller comes last: it
// is the only caller of the simulation step, so without its name no file
// could carry a system that moves.
const NiParticleModuleName* Names(uint32_t& count)
{
    // Static storage keeps the returned pointer valid between calls, and callers must not free it.
    // A class gets its loader from this module through a row here.
    static const NiParticleModuleName names[] = {
        {"NiMeshParticleSystem", NiMeshParticleSystem::StreamCreate},
        {"NiMeshPSysData", NiMeshPSysData::StreamCreate},
        {"NiParticleSystem", NiParticleSystem::StreamCreate},
        {"NiPSysAirFieldAirFrictionCtlr", NiPSysAirFieldAirFrictionCtlr::StreamCreate},
        {"NiPSysAirFieldInheritVelocityCtlr", NiPSysAirFieldInheritVelocityCtlr::StreamCreate},
        {"NiPSysAirFieldModifier", NiPSysAirFieldModifier::StreamCreate},
        {"NiPSysAirFieldSpreadCtlr", NiPSysAirFieldSpreadCtlr::StreamCreate},
        {"NiPSysAgeDeathModifier", NiPSysAgeDeathModifier::StreamCreate},
        {"NiPSysBombModifier", NiPSysBombModifier::StreamCreate},
        {"NiPSysBoundUpdateModifier", NiPSysBoundUpdateModifier::StreamCreate},
        {"NiPSysBoxEmitter", NiPSysBoxEmitter::StreamCreate},
        {"NiPSysColliderManager", NiPSysColliderManager::StreamCreate},
        {"NiPSysColorModifier", NiPSysColorModifier::StreamCreate},
        {"NiPSysCylinderEmitter", NiPSysCylinderEmitter::StreamCreate},
        {"NiPSysData", NiPSysData::StreamCreate},
        {"NiPSysDragFieldModifier", NiPSysDragFieldModifier::StreamCreate},
        {"NiPSysDragModifier", NiPSysDragModifier::StreamCreate},
        {"NiPSysEmitterCtlr", NiPSysEmitterCtlr::StreamCreate},
        {"NiPSysEmitterCtlrData", NiPSysEmitterCtlrData::StreamCreate},
        {"NiPSysEmitterDeclinationCtlr", NiPSysEmitterDeclinationCtlr::StreamCreate},
        {"NiPSysEmitterInitialRadiusCtlr", NiPSysEmitterInitialRadiusCtlr::StreamCreate},
        {"NiPSysEmitterLifeSpanCtlr", NiPSysEmitterLifeSpanCtlr::StreamCreate},
        {"NiPSysEmitterPlanarAngleCtlr", NiPSysEmitterPlanarAngleCtlr::StreamCreate},
        {"NiPSysEmitterSpeedCtlr", NiPSysEmitterSpeedCtlr::StreamCreate},
        {"NiPSysFieldAttenuationCtlr", NiPSysFieldAttenuationCtlr::StreamCreate},
        {"NiPSysFieldMagnitudeCtlr", NiPSysFieldMagnitudeCtlr::StreamCreate},
        {"NiPSysFieldMaxDistanceCtlr", NiPSysFieldMaxDistanceCtlr::StreamCreate},
        {"NiPSysGravityModifier", NiPSysGravityModifier::StreamCreate},
        {"NiPSysGravityFieldModifier", NiPSysGravityFieldModifier::StreamCreate},
        {"NiPSysGravityStrengthCtlr", NiPSysGravityStrengthCtlr::StreamCreate},
        {"NiPSysGrowFadeModifier", NiPSysGrowFadeModifier::StreamCreate},
        {"NiPSysMeshEmitter", NiPSysMeshEmitter::StreamCreate},
        {"NiPSysMeshUpdateModifier", NiPSysMeshUpdateModifier::StreamCreate},
        {"NiPSysModifierActiveCtlr", NiPSysModifierActiveCtlr::StreamCreate},
        {"NiPSysPlanarCollider", NiPSysPlanarCollider::StreamCreate},
        {"NiPSysPositionModifier", NiPSysPositionModifier::StreamCreate},
        {"NiPSysRadialFieldModifier", NiPSysRadialFieldModifier::StreamCreate},
        {"NiPSysResetOnLoopCtlr", NiPSysResetOnLoopCtlr::StreamCreate},
        {"NiPSysRotationModifier", NiPSysRotationModifier::StreamCreate},
        {"NiPSysSpawnModifier", NiPSysSpawnModifier::StreamCreate},
        {"NiPSysSphereEmitter", NiPSysSphereEmitter::StreamCreate},
        {"NiPSysSphericalCollider", NiPSysSphericalCollider::StreamCreate},
        {"NiPSysTurbulenceFieldModifier", NiPSysTurbulenceFieldModifier::StreamCreate},
        {"NiPSysVortexFieldModifier", NiPSysVortexFieldModifier::StreamCreate},
        {"NiPSysUpdateCtlr", NiPSysUpdateCtlr::StreamCreate},
    };
    // Taken from the array's own type, so a new row cannot leave the count behind.
    count = static_cast<uint32_t>(std::size(names));
    return names;
}

}  // namespace

// Hands out the same array that start-up walks, rows with a null create function included, so a
// caller has to test m_pfnCreate before calling it.
const NiParticleModuleName* GetParticleModuleNames(uint32_t& count) { return Names(count); }

void NiParticleModuleStartup()
{
    if (s_bStarted)
        return;
    // Set before the loop, so a second call returns at the test above and no name is registered
    // twice.
    s_bStarted = true;
    uint32_t count = 0;
    const NiParticleModuleName* names = Names(count);
    for (uint32_t i = 0; i < count; ++i) {
        if (names[i].m_pfnCreate)
            NiStream::RegisterLoader(names[i].m_pcName, names[i].m_pfnCreate);
    }
}

void NiParticleModuleShutdown()
{
    if (!s_bStarted)
        return;
    s_bStarted = false;
    uint32_t count = 0;
    const NiParticleModuleName* names = Names(count);
    for (uint32_t i = 0; i < count; ++i) {
        // The same test as in start-up, so a name that was skipped there is not taken out here
        // either.
        if (names[i].m_pfnCreate)
            NiStream::UnregisterLoader(names[i].m_pcName);
    }
}

bool NiParticleModuleIsStarted() { return s_bStarted; }

void NiParticleModuleGuard::Acquire()
{
    // The old value is compared: the first call sees 0 and leaves 1, the next sees 1 and does
    // nothing more than count. Guards in several files can therefore each acquire the module while
    // it joins the table once.
    if (s_iGuardCount++ == 0) {
        // Particle files carry key data and interpolators: that module
        // starts first.
        NiAnimationModuleGuard::Acquire();
        AddModuleStartupShutdown(NiParticleModuleStartup, NiParticleModuleShutdown);
    }
}

// Reports the acquisitions made so far, not the guards still alive.
int32_t NiParticleModuleGuard::Count() { return s_iGuardCount; }

// The module joins the engine's start-up table with the program.
static NiParticleModuleGuard s_kParticleModuleGuard;
