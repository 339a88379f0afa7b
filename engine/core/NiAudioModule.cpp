// The audio module: the stream names of the audio classes and the one audio
// system. A file's audio system and listener records read into that system
// and its listener rather than making objects.
#include "NiAudioListener.h"
#include "NiAudioSystem.h"
#include "NiMilesSource.h"
#include "NiModules.h"
#include "NiStream.h"

namespace {

bool s_bStarted = false;

NiObject* CreateListener()
{
    NiAudioSystem* system = NiAudioSystem::GetInstance();
    return system ? system->GetListener() : nullptr;
}

NiObject* CreateSystem()
{
    return NiAudioSystem::GetInstance();
}

// The base source stands for no object of its own.
NiObject* CreateNothing()
{
    return nullptr;
}

struct Name {
    const char* m_pcName;
    NiStream::CreateFunction m_pfnCreate;
};

const Name kNames[] = {
    {"NiAudioListener", CreateListener}, {"NiMilesListener", CreateListener},
    {"NiAudioSource", CreateNothing},    {"NiAudioSystem", CreateSystem},
    {"NiMilesAudioSystem", CreateSystem}, {"NiMilesSource", NiMilesSource::StreamCreate},
};

} // namespace

void NiAudioModuleStartup()
{
    if (s_bStarted)
        return;
    s_bStarted = true;
    for (const Name& name : kNames)
        NiStream::RegisterLoader(name.m_pcName, name.m_pfnCreate);
    NiAudioSystem* system = new NiMilesAudioSystem;
    system->IncRefCount();
    NiAudioSystem::ms_pkInstance = system;
}

void NiAudioModuleShutdown()
{
    if (!s_bStarted)
        return;
    s_bStarted = false;
    for (const Name& name : kNames)
        NiStream::UnregisterLoader(name.m_pcName);
    // The instance stays reachable while it shuts down: its sources look
    // for twins through it when they unload.
    NiAudioSystem* system = NiAudioSystem::ms_pkInstance;
    system->DecRefCount();
    NiAudioSystem::ms_pkInstance = nullptr;
}

void NiAudioModuleGuard::Acquire()
{
    static const bool s_bAdded = AddModuleStartupShutdown(NiAudioModuleStartup, NiAudioModuleShutdown);
    (void)s_bAdded;
}

namespace {

// Programs that link the engine start the audio module with the others.
NiAudioModuleGuard s_kAudioModuleGuard;

} // namespace
