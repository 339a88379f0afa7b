// A sound in the scene: a scene object naming a sound file with its playback
// settings. The settings live here and work without any handle; the Miles
// class passes them on whenever it has one.
#pragma once

#include <cstdint>

#include "NiAVObject.h"

class NiAudioSource : public NiAVObject {
public:
    static const NiTypeRecord ms_RTTI;
    const NiTypeRecord* GetTypeRecord() const override { return &ms_RTTI; }

    enum : uint16_t { CONE_SET = 0x1, LOADED = 0x2, STREAMED = 0x4, ALLOW_SHARING = 0x8 };
    enum : int32_t {
        // What GetStatus answers.
        PLAYING = 1,
        STOPPED = 2,
        DONE = 0,
        FREE = 3,
        PLAYING_RELEASED = 4,
        NOT_SET = 6,
    };

    // Enters the audio system's source list (when there is one).
    explicit NiAudioSource(uint32_t type);
    // Leaves the source list.
    ~NiAudioSource() override;

    void LoadFromStream(NiStream& stream) override;
    void SaveToStream(NiStream& stream) override;
    bool IsEquivalent(const NiObject* other) const override;

    uint32_t GetType() const { return m_uiType; }
    virtual void SetAllowSharing(bool allow);
    bool GetAllowSharing() const { return (m_usFlags & ALLOW_SHARING) != 0; }
    virtual void SetStreamed(bool streamed);
    bool IsStreamed() const { return (m_usFlags & STREAMED) != 0; }
    // Another name unloads first; null unloads and clears the name.
    virtual void SetFilename(const char* name);
    const char* GetFilename() const { return m_pcFilename; }
    const char* GetBareFilename() const { return m_pcBareFilename; }
    // Base: true when there is a name and nothing loaded; loads nothing.
    virtual bool Load();
    virtual bool Unload();

    virtual bool SetConeData(float inner, float outer, float outerGain) = 0;
    virtual void GetConeData(float& inner, float& outer, float& outerGain) = 0;
    void SetFrontDirection(const NiPoint3& v) { m_kFront = v; }
    const NiPoint3& GetFrontDirection() const { return m_kFront; }
    void SetUpDirection(const NiPoint3& v) { m_kUp = v; }
    const NiPoint3& GetUpDirection() const { return m_kUp; }
    virtual bool SetMinMaxDistance(float minimum, float maximum) = 0;
    virtual void GetMinMaxDistance(float& minimum, float& maximum) = 0;
    virtual bool SetGain(float gain) = 0;
    virtual float GetGain() = 0;
    // Fades from the present gain; Update moves it.
    bool FadeToGain(float target, float startTime, float duration);
    virtual bool SetPlaybackRate(int32_t rate) = 0;
    virtual int32_t GetPlaybackRate() = 0;
    virtual void SetLoopCount(int32_t count) { m_iLoopCount = count; }
    int32_t GetLoopCount() const { return m_iLoopCount; }
    virtual bool Play() = 0;
    virtual bool Stop() = 0;
    virtual void Rewind() = 0;
    virtual int32_t GetStatus() = 0;
    virtual bool SetPlayTime(float seconds) = 0;
    virtual float GetPlayTime() = 0;
    virtual bool GetPlayLength(float& seconds) = 0;
    virtual bool SetPlayPosition(int32_t position) = 0;
    virtual int32_t GetPlayPosition() = 0;
    // The fade step.
    virtual void Update(float time);
    virtual bool SetRoomEffectLevel(float level) = 0;
    virtual float GetRoomEffectLevel() = 0;
    virtual bool SetOcclusion(float occlusion) = 0;
    virtual float GetOcclusion() = 0;
    virtual bool SetObstruction(float obstruction) = 0;
    virtual float GetObstruction() = 0;
    virtual NiPoint3 GetPosition() = 0;
    virtual void GetOrientation(NiPoint3& front, NiPoint3& up) = 0;
    // World units per second.
    virtual void SetVelocity(const NiPoint3& velocity) { m_kVelocity = velocity; }
    virtual NiPoint3 GetVelocity() { return m_kVelocity; }
    void SetLoaded(bool loaded) { SetFlag(LOADED, loaded); }
    bool IsLoaded() const { return (m_usFlags & LOADED) != 0; }
    virtual void ReleaseHandles() {}
    void SetConeEnabled(bool enabled) { SetFlag(CONE_SET, enabled); }
    bool IsConeEnabled() const { return (m_usFlags & CONE_SET) != 0; }

    uint16_t GetSourceFlags() const { return m_usFlags; }
    // The fade's values; start time -1 when none runs.
    void GetFade(float& startGain, float& targetGain, float& startTime, float& duration) const;

protected:
    void SetFlag(uint16_t bit, bool on) { m_usFlags = static_cast<uint16_t>(on ? (m_usFlags | bit) : (m_usFlags & ~bit)); }
    // Keeps the name; the bare name is made by MakeBareName.
    void StoreFilename(const char* name);
    virtual void MakeBareName(const char* name, char*& bare);
    void CopySourceInto(NiAudioSource* copy, CloningContext& context);

    uint16_t m_usFlags = 0;
    char* m_pcFilename = nullptr;
    char* m_pcBareFilename = nullptr;
    uint32_t m_uiType;
    int32_t m_iLoopCount = 1;
    float m_fConeInner = 0.0f, m_fConeOuter = 0.0f, m_fConeOuterGain = 0.0f;
    NiPoint3 m_kFront{-1.0f, 0.0f, 0.0f};
    NiPoint3 m_kUp{0.0f, 1.0f, 0.0f};
    float m_fMinDistance = 0.0f, m_fMaxDistance = 0.0f;
    float m_fGain = 0.0f;
    int32_t m_iPlaybackRate = 0;
    float m_fPlayTime = 0.0f;
    int32_t m_iPlayPosition = 0;
    float m_fRoomEffectLevel = 0.0f, m_fOcclusion = 0.0f, m_fObstruction = 0.0f;
    float m_fFadeStartGain = 0.0f, m_fFadeTargetGain = 0.0f, m_fFadeStartTime = -1.0f, m_fFadeDuration = 0.0f;
    NiPoint3 m_kVelocity{0.0f, 0.0f, 0.0f};
};
