// The colour, grow/fade and rotation modifiers: their steps, stream forms,
// copies, comparisons and debug lines.
#include "NiPSysLookModifiers.h"

#include <algorithm>
#include <cmath>

#include "CloningContext.h"
#include "NiMathConstants.h"
#include "NiPSysData.h"
#include "NiPSysEmitter.h"
#include "NiStream.h"

// Sets the colour, size and rotation of live particles on each step. Each Update walks the active
// particles by index, reads the particle's record and writes the entry of the same index in the
// colour, size or rotation array, doing nothing when the system has no such array. Rotation also
// has work at birth: InitializeNewParticle stores the axis that Update later turns about. The
// colour track arrives in two stages on load, an index in LoadFromStream and the object in
// LinkAfterLoad, and SetColorData caches its time range for Update.
const NiTypeRecord NiPSysColorModifier::ms_RTTI("NiPSysColorModifier", &NiPSysModifier::ms_RTTI);
const NiTypeRecord NiPSysGrowFadeModifier::ms_RTTI("NiPSysGrowFadeModifier", &NiPSysModifier::ms_RTTI);
const NiTypeRecord NiPSysRotationModifier::ms_RTTI("NiPSysRotationModifier", &NiPSysModifier::ms_RTTI);

// --- Colour

void NiPSysColorModifier::SetColorData(NiColorData* data)
{
    // The range goes back to 0..0 before the early return, so a null or empty track does not keep
    // the times of the one before it. The first and last keys are taken as the limits, so keys
    // must be in time order. Keys changed later inside the same data need another call here.
    m_spColorData = data;
    m_fStartTime = 0.0f;
    m_fEndTime = 0.0f;
    if (!data || data->GetNumKeys() == 0 || !data->GetKeys())
        return;
    m_fStartTime = KeyAt(data->GetKeys(), 0, data->GetKeySize())->m_fTime;
    m_fEndTime = KeyAt(data->GetKeys(), data->GetNumKeys() - 1, data->GetKeySize())->m_fTime;
}

void NiPSysColorModifier::Update(float /*time*/, NiPSysData* data)
{
    if (!data || !data->GetColors() || !m_spColorData || m_spColorData->GetNumKeys() == 0 ||
        !m_spColorData->GetKeys())
        return;
    const AnimKey* keys = m_spColorData->GetKeys();
    const uint32_t count = m_spColorData->GetNumKeys();
    const uint32_t type = m_spColorData->GetKeyType();
    const uint8_t size = m_spColorData->GetKeySize();
    NiColorA* colors = data->GetColors();
    const ParticleRecord* records = data->GetParticleInfo();
    for (uint16_t i = 0; i < data->GetActiveVertexCount(); ++i) {
        const ParticleRecord& record = records[i];
        // age / 0 is no point of the track: such particles wear the last key.
        float t = record.m_fLifeSpan != 0.0f ? record.m_fAge / record.m_fLifeSpan : m_fEndTime;
        // A NaN would pass straight through the clamp below, since std::max and std::min return
        // their first argument when the comparison is false.
        if (std::isnan(t))
            t = m_fEndTime;
        // Track time is a fraction of life, not seconds. With keys from 0.2 to 0.8, a particle
        // aged 1 of 4 reads 0.25, and one aged 0.4 of 4 gives 0.1 and reads 0.2.
        t = std::min(std::max(t, m_fStartTime), m_fEndTime);
        // Starts again for each particle, so nothing carries over from the lookup of a neighbour
        // that may be at quite another age.
        uint32_t lastIdx = 0;
        ColorKeysValueAtTime(colors[i], t, keys, type, count, lastIdx, size);
    }
}

void NiPSysColorModifier::LoadFromStream(NiStream& stream)
{
    NiPSysModifier::LoadFromStream(stream);
    // Only the index is taken here; LinkAfterLoad turns it into the object.
    stream.ReadObjectIndex();
}

void NiPSysColorModifier::LinkAfterLoad(NiStream& stream)
{
    NiPSysModifier::LinkAfterLoad(stream);
    // The base takes its links first because links come back in the order they were read. Going
    // through SetColorData also fills in the time range, which is not streamed.
    SetColorData(stream.ResolveNextLinkAs<NiColorData>());
}

bool NiPSysColorModifier::RegisterForSave(NiStream& stream)
{
    if (!NiPSysModifier::RegisterForSave(stream))
        return false;
    // The track is an object of its own, so it has to be registered for the index written in
    // SaveToStream to refer to it.
    if (m_spColorData)
        m_spColorData->RegisterForSave(stream);
    return true;
}

void NiPSysColorModifier::SaveToStream(NiStream& stream)
{
    NiPSysModifier::SaveToStream(stream);
    stream.WriteObjectIndex(m_spColorData);
}

bool NiPSysColorModifier::IsEquivalent(const NiObject* other) const
{
    if (!NiPSysModifier::IsEquivalent(other))
        return false;
    const auto* o = static_cast<const NiPSysColorModifier*>(other);
    // Two modifiers without a track match; one with and one without do not.
    if (!m_spColorData || !o->m_spColorData)
        return !m_spColorData && !o->m_spColorData;
    return m_spColorData->IsEquivalent(o->m_spColorData);
}

NiObject* NiPSysColorModifier::MakeCopy(CloningContext& context)
{
    auto* copy = new NiPSysColorModifier;
    CopyIntoClone(copy, context);
    copy->SetColorData(m_spColorData);
    return copy;
}

void NiPSysColorModifier::AddDebugStrings(NiDebugStrings& lines) const
{
    AddModifierDebugStrings(lines);
    lines.push_back(FormatDebugTitle("NiPSysColorModifier"));
    if (m_spColorData)
        m_spColorData->AddDebugStrings(lines);
}

// --- Grow and fade

void NiPSysGrowFadeModifier::Update(float /*time*/, NiPSysData* data)
{
    if (!data || !data->GetSizes())
        return;
    float* sizes = data->GetSizes();
    const ParticleRecord* records = data->GetParticleInfo();
    for (uint16_t i = 0; i < data->GetActiveVertexCount(); ++i) {
        const ParticleRecord& record = records[i];
        float grow = 1.0f;
        // The strict test also guards the division: with a grow time of 0, an age of 0 or more
        // never gets there. A grow time of 2 and an age of 0.5 give 0.25.
        if (record.m_usGeneration == m_usGrowGeneration && record.m_fAge < m_fGrowTime)
            grow = record.m_fAge / m_fGrowTime;
        float fade = 1.0f;
        // Goes negative once a particle is past its life span; the floor below then takes over.
        const float left = record.m_fLifeSpan - record.m_fAge;
        if (record.m_usGeneration == m_usFadeGeneration && left < m_fFadeTime)
            fade = left / m_fFadeTime;
        // The smaller factor wins; they are not multiplied. Grow 0.25 and fade 0.4 give 0.25. The
        // size is written afresh on each step, so nothing builds up, and whatever the array held
        // before is replaced.
        sizes[i] = std::max(std::min(grow, fade), 0.0001f);
    }
}

void NiPSysGrowFadeModifier::LoadFromStream(NiStream& stream)
{
    NiPSysModifier::LoadFromStream(stream);
    // The field order must stay the same as in SaveToStream.
    m_fGrowTime = stream.ReadFloat();
    m_usGrowGeneration = stream.ReadUInt16();
    m_fFadeTime = stream.ReadFloat();
    m_usFadeGeneration = stream.ReadUInt16();
}

void NiPSysGrowFadeModifier::SaveToStream(NiStream& stream)
{
    NiPSysModifier::SaveToStream(stream);
    stream.WriteFloat(m_fGrowTime);
    stream.WriteUInt16(m_usGrowGeneration);
    stream.WriteFloat(m_fFadeTime);
    stream.WriteUInt16(m_usFadeGeneration);
}

bool NiPSysGrowFadeModifier::IsEquivalent(const NiObject* other) const
{
    if (!NiPSysModifier::IsEquivalent(other))
        return false;
    const auto* o = static_cast<const NiPSysGrowFadeModifier*>(other);
    return m_fGrowTime == o->m_fGrowTime && m_usGrowGeneration == o->m_usGrowGeneration &&
           m_fFadeTime == o->m_fFadeTime && m_usFadeGeneration == o->m_usFadeGeneration;
}

NiObject* NiPSysGrowFadeModifier::MakeCopy(CloningContext& context)
{
    auto* copy = new NiPSysGrowFadeModifier;
    CopyIntoClone(copy, context);
    copy->m_fGrowTime = m_fGrowTime;
    copy->m_usGrowGeneration = m_usGrowGeneration;
    copy->m_fFadeTime = m_fFadeTime;
    copy->m_usFadeGeneration = m_usFadeGeneration;
    return copy;
}

void NiPSysGrowFadeModifier::AddDebugStrings(NiDebugStrings& lines) const
{
    AddModifierDebugStrings(lines);
    lines.push_back(FormatDebugTitle("NiPSysGrowFadeModifier"));
    lines.push_back(FormatDebugFloat("Grow Time", m_fGrowTime));
    lines.push_back(FormatDebugUShort("Grow Generation", m_usGrowGeneration));
    lines.push_back(FormatDebugFloat("Fade Time", m_fFadeTime));
    lines.push_back(FormatDebugUShort("Fade Generation", m_usFadeGeneration));
}

// --- Rotation

void NiPSysRotationModifier::InitializeNewParticle(NiPSysData* data, uint16_t index)
{
    if (!data || !data->GetRotations())
        return;
    NiPoint3 axis = m_kInitialAxis;
    if (m_bRandomInitialAxis) {
        const float zDraw = ParticleRandom01();
        // The polar angle is drawn evenly over 0 to pi, and s below is its sine, so the axis has
        // unit length. Draws of 0.5 and 0.25 give z = 0, s = 1 and the axis (0, 1, 0), within
        // rounding.
        const float z = std::cos(zDraw * NI_PI);
        const float bDraw = ParticleRandom01();
        const float b = bDraw * NI_TWO_PI;
        const float s = std::sqrt(1.0f - z * z);
        axis = NiPoint3(std::cos(b) * s, std::sin(b) * s, z);
    }
    // The axis goes into the record because a rotation of angle 0 cannot give it back.
    data->GetParticleInfo()[index].m_kRotationAxis = axis;
    data->GetRotations()[index].FromAngleAxis(0.0f, axis);
}

void NiPSysRotationModifier::Update(float time, NiPSysData* data)
{
    if (!data || !data->GetRotations())
        return;
    static const float s_fWrapToZero = NI_PI * 10.0f;
    NiQuaternion* rotations = data->GetRotations();
    const ParticleRecord* records = data->GetParticleInfo();
    for (uint16_t i = 0; i < data->GetActiveVertexCount(); ++i) {
        float angle = 0.0f;
        NiPoint3 axis;
        rotations[i].ToAngleAxis(angle, axis);
        // Only the angle from ToAngleAxis is used. The step is the time since the particle's own
        // last update, so m_fLastUpdate must still hold the earlier time when this runs.
        angle += (time - records[i].m_fLastUpdate) * m_fRotationSpeed;
        // A very large angle would make the loop below long, or endless once taking 2 pi away no
        // longer changes the float. An angle of 7 becomes about 0.72, while 40 is over the limit
        // of about 31.4 and becomes 0. Negative angles pass through unchanged.
        if (angle > s_fWrapToZero) {
            angle = 0.0f;
        } else {
            while (angle > NI_TWO_PI)
                angle -= NI_TWO_PI;
        }
        // Uses the axis from the record, since the one read back means nothing while the angle is
        // 0.
        rotations[i].FromAngleAxis(angle, records[i].m_kRotationAxis);
    }
}

void NiPSysRotationModifier::LoadFromStream(NiStream& stream)
{
    NiPSysModifier::LoadFromStream(stream);
    m_fRotationSpeed = stream.ReadFloat();
    m_bRandomInitialAxis = stream.ReadBool();
    stream.ReadPoint3(m_kInitialAxis);
}

void NiPSysRotationModifier::SaveToStream(NiStream& stream)
{
    NiPSysModifier::SaveToStream(stream);
    stream.WriteFloat(m_fRotationSpeed);
    stream.WriteBool(m_bRandomInitialAxis);
    stream.WritePoint3(m_kInitialAxis);
}

bool NiPSysRotationModifier::IsEquivalent(const NiObject* other) const
{
    if (!NiPSysModifier::IsEquivalent(other))
        return false;
    const auto* o = static_cast<const NiPSysRotationModifier*>(other);
    // The floats are compared exactly, without a tolerance.
    return m_fRotationSpeed == o->m_fRotationSpeed && m_bRandomInitialAxis == o->m_bRandomInitialAxis &&
           m_kInitialAxis.Equals(o->m_kInitialAxis);
}

NiObject* NiPSysRotationModifier::MakeCopy(CloningContext& context)
{
    auto* copy = new NiPSysRotationModifier;
    CopyIntoClone(copy, context);
    copy->m_fRotationSpeed = m_fRotationSpeed;
    copy->m_bRandomInitialAxis = m_bRandomInitialAxis;
    copy->m_kInitialAxis = m_kInitialAxis;
    return copy;
}

void NiPSysRotationModifier::AddDebugStrings(NiDebugStrings& lines) const
{
    AddModifierDebugStrings(lines);
    lines.push_back(FormatDebugTitle("NiPSysRotationModifier"));
    lines.push_back(FormatDebugFloat("Rotation Speed", m_fRotationSpeed));
    lines.push_back(FormatDebugBool("Random Initial Axis", m_bRandomInitialAxis));
    lines.push_back(m_kInitialAxis.FormatDebug("Initial Axis"));
}
