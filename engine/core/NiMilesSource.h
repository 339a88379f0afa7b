// A sound source on the AIL_ audio layer: positional sources play as 3D
// samples, ambient ones as 2D samples or streams. Sources of one file may
// share its sound data; the last one to unload frees it.
#pragma once

#include "NiAudioSource.h"
#include "platform/audio/Mss.h"

class MilesProvider;

class NiMilesSource : public NiAudioSource {
public:
    static const NiTypeRecord ms_RTTI;
    const NiTypeRecord* GetTypeRecord() const override { return &ms_RTTI; }
    // The stream's factory: a positional source.
    static NiObject* StreamCreate() { return new NiMilesSource(TYPE_POSITIONAL); }

    enum : uint32_t { TYPE_POSITIONAL = 0, TYPE_AMBIENT = 1 };

    explicit NiMilesSource(uint32_t type);
    ~NiMilesSource() override;

    NiObject* MakeCopy(CloningContext& context) override;
    void LoadFromStream(NiStream& stream) override;
    void SaveToStream(NiStream& stream) override;
    bool IsEquivalent(const NiObject* other) const override;

    // --- Settings (NiMilesSource.cpp)
    void SetAllowSharing(bool allow) override;
    void SetStreamed(bool streamed) override;
    // With the audio system's current provider.
    void SetFilename(const char* name) override;
    void SetFilename(const char* name, MilesProvider* provider);
    bool SetConeData(float inner, float outer, float outerGain) override;
    void GetConeData(float& inner, float& outer, float& outerGain) override;
    bool SetMinMaxDistance(float minimum, float maximum) override;
    void GetMinMaxDistance(float& minimum, float& maximum) override;
    // Stores the value; the layer gets it clamped to 0..1.
    bool SetGain(float gain) override;
    float GetGain() override;
    bool SetPlaybackRate(int32_t rate) override;
    int32_t GetPlaybackRate() override;
    void SetLoopCount(int32_t count) override;
    bool SetRoomEffectLevel(float level) override;
    float GetRoomEffectLevel() override;
    bool SetOcclusion(float occlusion) override;
    float GetOcclusion() override;
    bool SetObstruction(float obstruction) override;
    float GetObstruction() override;
    NiPoint3 GetPosition() override;
    void GetOrientation(NiPoint3& front, NiPoint3& up) override;
    NiPoint3 GetVelocity() override;
    virtual void SetSamplePreference(const char* name, const void* value);
    virtual void GetSampleAttribute(const char* name, void* value);
    const NiPoint3& GetStoredVelocity() const { return m_kVelocity; }

    // --- Playing (NiMilesSourcePlay.cpp)
    // False for a missing, unreadable or unplayable file (with a log line).
    bool Load() override;
    bool Unload() override;
    // False when not loaded or no handle can be made (no provider, no
    // sound data, no free handle, data refused).
    bool Play() override;
    bool Stop() override;
    void Rewind() override;
    int32_t GetStatus() override;
    // What GetStatus answers for a status of the layer.
    static int32_t StatusFromLayer(S32 status);
    bool SetPlayTime(float seconds) override;
    float GetPlayTime() override;
    bool GetPlayLength(float& seconds) override;
    bool SetPlayPosition(int32_t position) override;
    int32_t GetPlayPosition() override;
    void Update(float time) override;
    void ReleaseHandles() override;

    MilesProvider* GetProvider() const { return m_pkProvider; }
    // The audio system forgets its providers at shutdown.
    void ForgetProvider() { m_pkProvider = nullptr; }
    bool HasHandle() const { return m_pvHandle != nullptr; }
    const void* GetSoundData() const { return m_pvSoundData; }

protected:
    void MakeBareName(const char* name, char*& bare) override;

private:
    bool IsPositional() const { return m_uiType == TYPE_POSITIONAL; }
    // Handle, and for 3D-only settings a positional source.
    bool Has3D() const { return m_pvHandle && IsPositional(); }
    H3DSAMPLE Sample3D() const { return static_cast<H3DSAMPLE>(m_pvHandle); }
    HSAMPLE Sample2D() const { return static_cast<HSAMPLE>(m_pvHandle); }
    HSTREAM Stream() const { return static_cast<HSTREAM>(m_pvHandle); }
    void SetUpHandle();
    bool LoadPositional();
    // Bytes a second of the 3D sample's data (rate x bits / 8); 0 when unknown.
    float BytesPerSecond();

    MilesProvider* m_pkProvider = nullptr;
    void* m_pvHandle = nullptr;
    void* m_pvSoundData = nullptr;
    int32_t m_iStatus = NOT_SET;
};
