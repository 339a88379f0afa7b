// The listener: directions in the stream and the comparison; the Miles
// listener's handle and per-frame position, orientation and velocity.
#include "NiAudioListener.h"

#include "NiAudioSystem.h"
#include "NiStream.h"

// Keeps the listener's facing and up directions as local vectors, saves, loads and compares them,
// and passes the world-space result to the Miles 3D listener. Open has to succeed before Update
// does anything; until then, and again after Release, the getters answer zero vectors. The getters
// ask Miles for the current values, so they undo the z flip and the velocity scaling that Update
// applies.
const NiTypeRecord NiAudioListener::ms_RTTI("NiAudioListener", &NiAVObject::ms_RTTI);
const NiTypeRecord NiMilesListener::ms_RTTI("NiMilesListener", &NiAudioListener::ms_RTTI);

NiAudioListener::NiAudioListener() = default;

NiAudioListener::~NiAudioListener()
{
    // The qualified name fixes the call to this class's Release, since a derived part is already
    // gone here.
    NiAudioListener::Release();
}

void NiAudioListener::LoadFromStream(NiStream& stream)
{
    NiAVObject::LoadFromStream(stream);
    NiPoint3 direction, up;
    stream.ReadPoint3(direction);
    stream.ReadPoint3(up);
    // Reading into locals first leaves both directions untouched when the stream fails.
    if (stream.HasFailed())
        return;
    m_kDirection = direction;
    m_kUp = up;
}

void NiAudioListener::SaveToStream(NiStream& stream)
{
    NiAVObject::SaveToStream(stream);
    stream.WritePoint3(m_kDirection);
    stream.WritePoint3(m_kUp);
}

bool NiAudioListener::RegisterForSave(NiStream& stream)
{
    if (!NiAVObject::RegisterForSave(stream))
        return false;
    if (NiAudioSystem* system = NiAudioSystem::GetInstance())
        system->RegisterForSave(stream);
    return true;
}

bool NiAudioListener::IsEquivalent(const NiObject* other) const
{
    if (!NiAVObject::IsEquivalent(other))
        return false;
    const auto* o = static_cast<const NiAudioListener*>(other);
    // Velocity and handle are run-time state and do not count in the comparison.
    return m_kDirection.Equals(o->m_kDirection) && m_kUp.Equals(o->m_kUp);
}

void NiAudioListener::Release()
{
    if (!m_hListener)
        return;
    AIL_close_3D_listener(m_hListener);
    // Clearing the handle makes a second Release, such as the destructor's, do nothing.
    m_hListener = nullptr;
}

namespace {

float UnitsPerMillisecond()
{
    NiAudioSystem* system = NiAudioSystem::GetInstance();
    // With 64 units per meter this gives 64000, so a velocity of 640 units per second becomes 0.01
    // meters per millisecond. Without an audio system one unit counts as one meter.
    return (system ? system->GetUnitsPerMeter() : 1.0f) * 1000.0f;
}

} // namespace

void NiMilesListener::Update()
{
    if (!m_hListener)
        return;
    const NiPoint3& position = GetWorldTranslate();
    NiPoint3 direction, up;
    // The stored directions are local; the world rotation turns them along with the scene object.
    GetWorldRotate().TransformVector(direction, m_kDirection);
    GetWorldRotate().TransformVector(up, m_kUp);
    const float scale = 1.0f / UnitsPerMillisecond();
    const NiPoint3 velocity(m_kVelocity.x * scale, m_kVelocity.y * scale, m_kVelocity.z * scale);
    // Z changes sign in all three calls and in the getters; changing one alone would mirror the
    // sound.
    AIL_set_3D_position(m_hListener, position.x, position.y, -position.z);
    AIL_set_3D_orientation(m_hListener, direction.x, direction.y, -direction.z, up.x, up.y, -up.z);
    AIL_set_3D_velocity_vector(m_hListener, velocity.x, velocity.y, -velocity.z);
}

NiPoint3 NiMilesListener::GetPosition()
{
    if (!m_hListener)
        return NiPoint3(0.0f, 0.0f, 0.0f);
    float x, y, z;
    AIL_3D_position(m_hListener, &x, &y, &z);
    return NiPoint3(x, y, -z);
}

NiPoint3 NiMilesListener::GetVelocity()
{
    if (!m_hListener)
        return NiPoint3(0.0f, 0.0f, 0.0f);
    float x, y, z;
    AIL_3D_velocity(m_hListener, &x, &y, &z);
    const float scale = UnitsPerMillisecond();
    return NiPoint3(x * scale, y * scale, -(z * scale));
}

void NiMilesListener::GetOrientation(NiPoint3& direction, NiPoint3& up)
{
    if (!m_hListener) {
        direction = NiPoint3(0.0f, 0.0f, 0.0f);
        up = NiPoint3(0.0f, 0.0f, 0.0f);
        return;
    }
    float d[3], u[3];
    AIL_3D_orientation(m_hListener, &d[0], &d[1], &d[2], &u[0], &u[1], &u[2]);
    direction = NiPoint3(d[0], d[1], -d[2]);
    up = NiPoint3(u[0], u[1], -u[2]);
}

H3DPOBJECT NiMilesListener::Open(MilesProvider* provider)
{
    // A listener opened again lets go of its old handle first.
    Release();
    // An open provider is used as it is. On failure the old handle is already gone, so the
    // listener stays without one.
    if (!provider || (!provider->IsOpen() && !provider->Open()))
        return nullptr;
    m_hListener = AIL_open_3D_listener(provider->GetHandle());
    return m_hListener;
}
