// What hears the sounds: one listener per process, held by the audio system.
// NiMilesListener opens the audio layer's 3D listener on a provider.
#pragma once

#include "NiAVObject.h"
#include "platform/audio/Mss.h"

class MilesProvider;

class NiAudioListener : public NiAVObject {
public:
    static const NiTypeRecord ms_RTTI;
    const NiTypeRecord* GetTypeRecord() const override { return &ms_RTTI; }

    NiAudioListener();
    ~NiAudioListener() override;

    void LoadFromStream(NiStream& stream) override;
    void SaveToStream(NiStream& stream) override;
    // Registers the audio system too.
    bool RegisterForSave(NiStream& stream) override;
    bool IsEquivalent(const NiObject* other) const override;

    virtual void Reserved() {}
    virtual void SetDirection(const NiPoint3& direction) = 0;
    const NiPoint3& GetDirection() const { return m_kDirection; }
    virtual void SetUpDirection(const NiPoint3& up) = 0;
    const NiPoint3& GetUpDirection() const { return m_kUp; }
    virtual void Update() = 0;
    virtual NiPoint3 GetPosition() = 0;
    virtual NiPoint3 GetVelocity() = 0;
    virtual void GetOrientation(NiPoint3& direction, NiPoint3& up) = 0;
    // Closes the layer's listener.
    virtual void Release();
    // World units per second.
    void SetVelocity(const NiPoint3& velocity) { m_kVelocity = velocity; }
    H3DPOBJECT GetHandle() const { return m_hListener; }

protected:
    NiPoint3 m_kDirection{1.0f, 0.0f, 0.0f};
    NiPoint3 m_kUp{0.0f, 1.0f, 0.0f};
    H3DPOBJECT m_hListener = nullptr;
    NiPoint3 m_kVelocity{0.0f, 0.0f, 0.0f};
};

class NiMilesListener : public NiAudioListener {
public:
    static const NiTypeRecord ms_RTTI;
    const NiTypeRecord* GetTypeRecord() const override { return &ms_RTTI; }

    void SetDirection(const NiPoint3& direction) override { m_kDirection = direction; }
    void SetUpDirection(const NiPoint3& up) override { m_kUp = up; }
    // Position, orientation and velocity to the layer (with a handle).
    void Update() override;
    NiPoint3 GetPosition() override;
    NiPoint3 GetVelocity() override;
    void GetOrientation(NiPoint3& direction, NiPoint3& up) override;
    // Opens the provider when needed; the handle, null on failure.
    virtual H3DPOBJECT Open(MilesProvider* provider);
    const NiPoint3& GetStoredVelocity() const { return m_kVelocity; }
};
