// The sound system: one per process, made by the audio module. It owns the
// listener and knows every sound source; NiMilesAudioSystem plays them
// through the AIL_ audio layer and keeps that layer's 3D providers.
#pragma once

#include <cstdint>
#include <string>

#include "NiObject.h"
#include "NiTPointerList.h"
#include "platform/audio/Mss.h"

class NiAudioSource;
class NiAudioListener;

using NiAudioSourceList = NiTPointerList<NiAudioSource*>;

class NiAudioSystem : public NiObject {
public:
    static const NiTypeRecord ms_RTTI;
    const NiTypeRecord* GetTypeRecord() const override { return &ms_RTTI; }

    NiAudioSystem();
    // Empties the source list and releases the listener.
    ~NiAudioSystem() override;

    // Units per meter, then the class's own byte (the one instance reads them).
    void LoadFromStream(NiStream& stream) override;
    void SaveToStream(NiStream& stream) override;
    bool IsEquivalent(const NiObject* other) const override;

    enum : uint32_t { TYPE_POSITIONAL = 0, TYPE_AMBIENT = 1 };

    virtual bool Startup(const char* redistFolder) = 0;
    // Unloads every source (list order), then releases the listener.
    virtual void Shutdown();
    virtual NiAudioSource* CreateSource(uint32_t type) = 0;
    virtual int32_t GetSpeakerType() = 0;
    virtual bool SetSpeakerType(int32_t type) = 0;
    virtual bool ChooseSpeakerType() = 0;
    virtual const char* GetLastErrorText() = 0;
    // The listener (when the flag is set), then every source.
    virtual void Update(float time, bool updateListener);
    virtual void PlayAll();
    virtual void StopAll();
    virtual void UpdateAllSources(float time);
    // False for a value <= 0, which changes nothing.
    virtual bool SetUnitsPerMeter(float units);
    virtual float GetUnitsPerMeter() const { return m_fUnitsPerMeter; }
    virtual bool ReservedQuery() = 0;
    virtual bool SetRoomType(int32_t type) = 0;
    virtual int32_t GetRoomType() = 0;
    // Sources enter at the head when built and leave when destroyed.
    virtual void AddSource(NiAudioSource* source);
    // Only a source being destroyed (reference count 0) leaves.
    virtual void RemoveSource(NiAudioSource* source);

    // Null before the audio module's start-up and after its shutdown.
    static NiAudioSystem* GetInstance() { return ms_pkInstance; }
    NiAudioListener* GetListener() const { return m_spListener; }
    NiAudioSource* GetFirstSource(NiTListPosition& position) const { return m_pkSources->FirstElement(position); }
    NiAudioSource* GetNextSource(NiTListPosition& position) const { return NiAudioSourceList::NextElement(position); }

protected:
    // The byte the class streams.
    virtual uint8_t& StreamedByte() { return m_ucStreamed; }
    void EmptySourceList() { m_pkSources->RemoveAll(); }

    uint8_t m_ucStreamed = 0;
    float m_fUnitsPerMeter = 1.0f;
    NiPointer<NiAudioListener> m_spListener;
    NiAudioSourceList* m_pkSources;

private:
    static NiAudioSystem* ms_pkInstance;
    friend void NiAudioModuleStartup();
    friend void NiAudioModuleShutdown();
};

// One 3D provider of the audio layer, as it reported itself.
class MilesProvider {
public:
    MilesProvider(const char* name, HPROVIDER handle) : m_kName(name ? name : ""), m_hProvider(handle) {}
    // Closes the provider when open.
    ~MilesProvider();
    MilesProvider(const MilesProvider&) = delete;
    MilesProvider& operator=(const MilesProvider&) = delete;

    // Opens and sets speaker type 0; false when the layer refuses.
    bool Open();
    // False when not open. The handle stays, so the record opens again.
    bool Close();
    const char* GetName() const { return m_kName.c_str(); }
    HPROVIDER GetHandle() const { return m_hProvider; }
    bool IsOpen() const { return m_bOpen != 0; }

private:
    std::string m_kName;
    HPROVIDER m_hProvider;
    uint8_t m_bOpen = 0;
};

using MilesProviderList = NiTPointerList<MilesProvider*>;

class NiMilesAudioSystem : public NiAudioSystem {
public:
    static const NiTypeRecord ms_RTTI;
    const NiTypeRecord* GetTypeRecord() const override { return &ms_RTTI; }

    // Holds a new listener; no connection to the layer until Startup.
    NiMilesAudioSystem();
    ~NiMilesAudioSystem() override;

    // False when the layer's quick start-up fails (no driver, no providers).
    bool Startup(const char* redistFolder) override;
    // Safe to run again: sources unloaded, providers closed and dropped, the layer shut down.
    void Shutdown() override;
    NiAudioSource* CreateSource(uint32_t type) override;
    // 0 without a current provider.
    int32_t GetSpeakerType() override;
    bool SetSpeakerType(int32_t type) override;
    // Tries 5 down to 0; false when none reads back.
    bool ChooseSpeakerType() override;
    const char* GetLastErrorText() override;
    bool SetUnitsPerMeter(float units) override;
    bool ReservedQuery() override { return false; }
    bool SetRoomType(int32_t type) override;
    int32_t GetRoomType() override;

    virtual void SetOwnerValue(uint32_t value) { m_uiOwnerValue = value; }
    virtual uint32_t GetOwnerValue() const { return m_uiOwnerValue; }
    // Leaves the provider open or closed as it was found.
    virtual bool SupportsRoomTypes(MilesProvider* provider);

    // The providers, in the reverse of the layer's order.
    MilesProvider* GetFirstProvider(NiTListPosition& position) const { return m_kProviders.FirstElement(position); }
    MilesProvider* GetNextProvider(NiTListPosition& position) const { return MilesProviderList::NextElement(position); }
    MilesProvider* GetCurrentProvider() const { return m_pkCurrentProvider; }
    void SetCurrentProvider(MilesProvider* provider) { m_pkCurrentProvider = provider; }
    HDIGDRIVER GetDriver() const { return m_hDriver; }

protected:
    uint8_t& StreamedByte() override { return m_ucMilesStreamed; }

private:
    void DestroyProviders();

    uint8_t m_ucMilesStreamed = 0;
    uint32_t m_uiOwnerValue = 0;
    HDIGDRIVER m_hDriver = nullptr;
    MilesProviderList m_kProviders;
    MilesProvider* m_pkCurrentProvider = nullptr;
};

// --- The audio module (NiAudioModule.cpp)
// Once until shut down: the six class names and the one audio system.
void NiAudioModuleStartup();
// Only after a start-up: the names leave the registry and the instance goes.
void NiAudioModuleShutdown();

// The first Acquire registers the module's start-up and shutdown.
class NiAudioModuleGuard {
public:
    NiAudioModuleGuard() { Acquire(); }
    static void Acquire();
};
