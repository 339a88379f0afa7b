// The audio system: the base's source list, listener, units and stream
// fields; the Miles system's start-up, providers, speaker and room types.
#include "NiAudioSystem.h"

#include <cmath>
#include <cstdlib>

#include "EngineFiles.h"
#include "NiAudioListener.h"
#include "NiMilesSource.h"
#include "NiStream.h"
#include "platform/audio/AudioDevice.h"

// Keeps a list of sound sources and one listener, passes play, stop and update calls on to them,
// and drives the Miles layer underneath. The base class holds the list, the listener and the units
// per meter; the Miles class adds the driver handle and a record for each 3D provider the layer
// reports. Startup has to succeed before there are providers to choose from, and the speaker calls
// act on the current provider alone. Shutdown lets go of the sources first, then the providers,
// then the driver and the layer.
const NiTypeRecord NiAudioSystem::ms_RTTI("NiAudioSystem", &NiObject::ms_RTTI);
const NiTypeRecord NiMilesAudioSystem::ms_RTTI("NiMilesAudioSystem", &NiAudioSystem::ms_RTTI);
NiAudioSystem* NiAudioSystem::ms_pkInstance = nullptr;

// --- NiAudioSystem

NiAudioSystem::NiAudioSystem() : m_pkSources(new NiAudioSourceList) {}

NiAudioSystem::~NiAudioSystem()
{
    // The list holds plain pointers, so emptying it deletes no source.
    m_pkSources->RemoveAll();
    if (m_spListener)
        m_spListener->Release();
    m_spListener = nullptr;
    delete m_pkSources;
}

void NiAudioSystem::LoadFromStream(NiStream& stream)
{
    NiObject::LoadFromStream(stream);
    // Both values are read before the failure test, so a short stream leaves the old units and
    // byte in place.
    const float units = stream.ReadFloat();
    const uint8_t value = stream.ReadUInt8();
    if (stream.HasFailed())
        return;
    // The call is virtual, so in the Miles system a loaded value also reaches the open providers.
    // A value it rejects keeps the old units, while the byte below is still stored.
    SetUnitsPerMeter(units);
    StreamedByte() = value;
}

void NiAudioSystem::SaveToStream(NiStream& stream)
{
    NiObject::SaveToStream(stream);
    // The order and widths must match LoadFromStream: the float first, then the byte that the
    // virtual StreamedByte picks for the class.
    stream.WriteFloat(m_fUnitsPerMeter);
    stream.WriteUInt8(StreamedByte());
}

bool NiAudioSystem::IsEquivalent(const NiObject* other) const
{
    // The base test runs first, so the cast is reached only when it passes. The streamed byte
    // plays no part in the comparison.
    return NiObject::IsEquivalent(other) &&
           static_cast<const NiAudioSystem*>(other)->m_fUnitsPerMeter == m_fUnitsPerMeter;
}

void NiAudioSystem::Shutdown()
{
    NiTListPosition position;
    for (NiAudioSource* source = GetFirstSource(position); source; source = GetNextSource(position))
        source->Unload();
    m_pkSources->RemoveAll();
    if (m_spListener)
        m_spListener->Release();
}

void NiAudioSystem::Update(float time, bool updateListener)
{
    // A missing listener or a false flag skips the sources as well, not just the listener.
    if (!m_spListener || !updateListener)
        return;
    m_spListener->Update();
    UpdateAllSources(time);
}

void NiAudioSystem::PlayAll()
{
    NiTListPosition position;
    for (NiAudioSource* source = GetFirstSource(position); source; source = GetNextSource(position))
        source->Play();
}

void NiAudioSystem::StopAll()
{
    NiTListPosition position;
    for (NiAudioSource* source = GetFirstSource(position); source; source = GetNextSource(position))
        source->Stop();
}

void NiAudioSystem::UpdateAllSources(float time)
{
    NiTListPosition position;
    for (NiAudioSource* source = GetFirstSource(position); source; source = GetNextSource(position))
        source->Update(time);
}

bool NiAudioSystem::SetUnitsPerMeter(float units)
{
    // Not-a-number and infinity would reach every distance factor.
    if (!(units > 0.0f) || !std::isfinite(units))
        return false;
    m_fUnitsPerMeter = units;
    return true;
}

void NiAudioSystem::AddSource(NiAudioSource* source)
{
    if (source)
        m_pkSources->AddHead(source);
}

void NiAudioSystem::RemoveSource(NiAudioSource* source)
{
    if (source && source->GetRefCount() == 0)
        m_pkSources->Remove(source);
}

// --- MilesProvider

MilesProvider::~MilesProvider()
{
    if (m_bOpen)
        AIL_close_3D_provider(m_hProvider);
}

bool MilesProvider::Open()
{
    // The open state is not tested here, so a caller asks IsOpen first, as SupportsRoomTypes does.
    // m_bOpen is set only on success, which keeps Close and the destructor from closing a provider
    // that was refused.
    if (AIL_open_3D_provider(m_hProvider) != M3D_NOERR)
        return false;
    AIL_set_3D_speaker_type(m_hProvider, 0);
    m_bOpen = 1;
    return true;
}

bool MilesProvider::Close()
{
    if (!m_bOpen)
        return false;
    AIL_close_3D_provider(m_hProvider);
    m_bOpen = 0;
    return true;
}

// --- NiMilesAudioSystem

NiMilesAudioSystem::NiMilesAudioSystem()
{
    m_spListener = new NiMilesListener;
}

NiMilesAudioSystem::~NiMilesAudioSystem()
{
    // This has to run here: once the base destructor starts, virtual calls no longer reach this
    // class and its provider list is already gone.
    Shutdown();
}

bool NiMilesAudioSystem::Startup(const char* redistFolder)
{
    // A driver handle marks a finished start-up, so a second call changes nothing. After a failed
    // one the handle is still null and the next call goes through all the steps again.
    if (m_hDriver)
        return true;
    // The layer needs the folder before AIL_startup, because it looks there for its provider
    // files.
    AIL_set_redist_directory(redistFolder);
    // The layer shuts down at exit even when the game does not get to it.
    static const bool s_bAtExit = [] { return std::atexit(AIL_shutdown) == 0; }();
    (void)s_bAtExit;
    AIL_startup();
    // Sound file names are data paths.
    platform::audio::SetFileRoot(GetEngineDataRoot());
    if (!AIL_quick_startup(1, 0, 0, 0, 0))
        return false;
    AIL_quick_handles(&m_hDriver, nullptr, nullptr);
    // The layer moves this cursor on by itself; the loop only hands it back until no provider is
    // left.
    HPROENUM next = HPROENUM_FIRST;
    HPROVIDER provider = 0;
    char* name = nullptr;
    while (AIL_enumerate_3D_providers(&next, &provider, &name)) {
        m_kProviders.AddHead(new MilesProvider(name, provider));
        AIL_close_3D_provider(provider);
    }
    // An empty provider list still counts as success.
    return true;
}

void NiMilesAudioSystem::Shutdown()
{
    // Sources keep no pointer to a provider record that is about to go.
    NiTListPosition position;
    // This must come before the base Shutdown, which empties the list and leaves no way to reach
    // the sources. Sources of another class are passed over by the cast.
    for (NiAudioSource* source = GetFirstSource(position); source; source = GetNextSource(position))
        if (auto* miles = static_cast<NiMilesSource*>(NiObject::CastIfKindOf(&NiMilesSource::ms_RTTI, source)))
            miles->ForgetProvider();
    NiAudioSystem::Shutdown();
    // Deleting the records closes the open providers, so it has to happen while the layer is still
    // running.
    DestroyProviders();
    AIL_waveOutClose(m_hDriver);
    AIL_quick_shutdown();
    AIL_shutdown();
    // The null handle lets Startup run in full again.
    m_hDriver = nullptr;
}

void NiMilesAudioSystem::DestroyProviders()
{
    // Cleared first, so that the current provider never points at a deleted record.
    m_pkCurrentProvider = nullptr;
    NiTListPosition position;
    // The loop deletes the records but leaves the list's own entries in place, so stepping to the
    // next one still works; RemoveAll then drops the entries.
    for (MilesProvider* provider = GetFirstProvider(position); provider; provider = GetNextProvider(position))
        delete provider;
    m_kProviders.RemoveAll();
}

NiAudioSource* NiMilesAudioSystem::CreateSource(uint32_t type)
{
    return new NiMilesSource(type);
}

int32_t NiMilesAudioSystem::GetSpeakerType()
{
    return m_pkCurrentProvider ? AIL_3D_speaker_type(m_pkCurrentProvider->GetHandle()) : 0;
}

bool NiMilesAudioSystem::SetSpeakerType(int32_t type)
{
    if (!m_pkCurrentProvider || !m_pkCurrentProvider->IsOpen())
        return false;
    AIL_set_3D_speaker_type(m_pkCurrentProvider->GetHandle(), type);
    // The type is read back because the set call reports nothing: success means the provider now
    // gives the same type.
    return AIL_3D_speaker_type(m_pkCurrentProvider->GetHandle()) == type;
}

bool NiMilesAudioSystem::ChooseSpeakerType()
{
    if (!m_pkCurrentProvider || !m_pkCurrentProvider->IsOpen())
        return false;
    // The first type that reads back wins. If a provider takes only 2 and 0, then 5, 4 and 3 fail
    // and the loop stops at 2.
    for (int32_t type = 5; type >= 0; --type)
        if (SetSpeakerType(type))
            return true;
    return false;
}

const char* NiMilesAudioSystem::GetLastErrorText()
{
    return AIL_last_error();
}

bool NiMilesAudioSystem::SetUnitsPerMeter(float units)
{
    // The base check comes first, so the division below never sees zero, a negative or a
    // non-finite value.
    if (!NiAudioSystem::SetUnitsPerMeter(units))
        return false;
    NiTListPosition position;
    // The layer wants meters per unit, the inverse of the stored value: 100 units per meter gives
    // a factor of 0.01. Closed providers are skipped.
    for (MilesProvider* provider = GetFirstProvider(position); provider; provider = GetNextProvider(position))
        if (provider->IsOpen())
            AIL_set_3D_distance_factor(provider->GetHandle(), 1.0f / m_fUnitsPerMeter);
    return true;
}

bool NiMilesAudioSystem::SetRoomType(int32_t type)
{
    if (!m_pkCurrentProvider)
        return false;
    AIL_set_3D_room_type(m_pkCurrentProvider->GetHandle(), type);
    // Unlike SetSpeakerType, this does not compare with the requested type. True means only that
    // the provider reports some room type.
    return AIL_3D_room_type(m_pkCurrentProvider->GetHandle()) != AIL_NO_ROOM_TYPE;
}

int32_t NiMilesAudioSystem::GetRoomType()
{
    return m_pkCurrentProvider ? AIL_3D_room_type(m_pkCurrentProvider->GetHandle()) : 0;
}

bool NiMilesAudioSystem::SupportsRoomTypes(MilesProvider* provider)
{
    if (!provider)
        return false;
    // An open provider is asked directly, since Open would also reset its speaker type to 0.
    if (provider->IsOpen())
        return AIL_3D_room_type(provider->GetHandle()) != AIL_NO_ROOM_TYPE;
    if (!provider->Open())
        return false;
    // The answer is taken before Close, while the provider can still be asked.
    const bool supported = AIL_3D_room_type(provider->GetHandle()) != AIL_NO_ROOM_TYPE;
    provider->Close();
    return supported;
}
