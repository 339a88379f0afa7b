// The particle module's start-up and shutdown and its table of names.
#include "NiParticleModule.h"

#include "NiAnimationModule.h"
#include "NiModules.h"
#include "NiPSysData.h"
#include "NiPSysEmitter.h"
#include "NiPSysModifier.h"
#include "NiParticleSystem.h"

namespace {

bool s_bStarted = false;
int32_t s_iGuardCount = 0;

// Filled in on first use, so classes of other files are reachable whatever
// the order of static initialisation. The update controller comes last: it
// is the only caller of the simulation step, so without its name no file
// could carry a system that moves.
const NiParticleModuleName* Names(uint32_t& count)
{
    static const NiParticleModuleName names[] = {
        {"NiMeshParticleSystem", NiMeshParticleSystem::StreamCreate},
        {"NiMeshPSysData", NiMeshPSysData::StreamCreate},
        {"NiParticleSystem", NiParticleSystem::StreamCreate},
        {"NiPSysAirFieldAirFrictionCtlr", nullptr},
        {"NiPSysAirFieldInheritVelocityCtlr", nullptr},
        {"NiPSysAirFieldModifier", nullptr},
        {"NiPSysAirFieldSpreadCtlr", nullptr},
        {"NiPSysAgeDeathModifier", nullptr},
        {"NiPSysBombModifier", nullptr},
        {"NiPSysBoundUpdateModifier", nullptr},
        {"NiPSysBoxEmitter", NiPSysBoxEmitter::StreamCreate},
        {"NiPSysColliderManager", nullptr},
        {"NiPSysColorModifier", nullptr},
        {"NiPSysCylinderEmitter", NiPSysCylinderEmitter::StreamCreate},
        {"NiPSysData", NiPSysData::StreamCreate},
        {"NiPSysDragFieldModifier", nullptr},
        {"NiPSysDragModifier", nullptr},
        {"NiPSysEmitterCtlr", nullptr},
        {"NiPSysEmitterCtlrData", nullptr},
        {"NiPSysEmitterDeclinationCtlr", nullptr},
        {"NiPSysEmitterInitialRadiusCtlr", nullptr},
        {"NiPSysEmitterLifeSpanCtlr", nullptr},
        {"NiPSysEmitterPlanarAngleCtlr", nullptr},
        {"NiPSysEmitterSpeedCtlr", nullptr},
        {"NiPSysFieldAttenuationCtlr", nullptr},
        {"NiPSysFieldMagnitudeCtlr", nullptr},
        {"NiPSysFieldMaxDistanceCtlr", nullptr},
        {"NiPSysGravityModifier", nullptr},
        {"NiPSysGravityFieldModifier", nullptr},
        {"NiPSysGravityStrengthCtlr", nullptr},
        {"NiPSysGrowFadeModifier", nullptr},
        {"NiPSysMeshEmitter", NiPSysMeshEmitter::StreamCreate},
        {"NiPSysMeshUpdateModifier", nullptr},
        {"NiPSysModifierActiveCtlr", nullptr},
        {"NiPSysPlanarCollider", nullptr},
        {"NiPSysPositionModifier", NiPSysPositionModifier::StreamCreate},
        {"NiPSysRadialFieldModifier", nullptr},
        {"NiPSysResetOnLoopCtlr", nullptr},
        {"NiPSysRotationModifier", nullptr},
        {"NiPSysSpawnModifier", nullptr},
        {"NiPSysSphereEmitter", NiPSysSphereEmitter::StreamCreate},
        {"NiPSysSphericalCollider", nullptr},
        {"NiPSysTurbulenceFieldModifier", nullptr},
        {"NiPSysVortexFieldModifier", nullptr},
        {"NiPSysUpdateCtlr", nullptr},
    };
    count = static_cast<uint32_t>(std::size(names));
    return names;
}

}  // namespace

const NiParticleModuleName* GetParticleModuleNames(uint32_t& count) { return Names(count); }

void NiParticleModuleStartup()
{
    if (s_bStarted)
        return;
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
        if (names[i].m_pfnCreate)
            NiStream::UnregisterLoader(names[i].m_pcName);
    }
}

bool NiParticleModuleIsStarted() { return s_bStarted; }

void NiParticleModuleGuard::Acquire()
{
    if (s_iGuardCount++ == 0) {
        // Particle files carry key data and interpolators: that module
        // starts first.
        NiAnimationModuleGuard::Acquire();
        AddModuleStartupShutdown(NiParticleModuleStartup, NiParticleModuleShutdown);
    }
}

int32_t NiParticleModuleGuard::Count() { return s_iGuardCount; }

// The module joins the engine's start-up table with the program.
static NiParticleModuleGuard s_kParticleModuleGuard;
