// The particle record: start values, stream form and comparison.
#include "ParticleRecord.h"

#include "NiStream.h"

// Gives a particle record its resting values, moves it to and from a stream, and compares two
// records. The stream has no field tags, so loading and saving must visit the fields in the same
// order, and a field added to one belongs in the other, in STREAM_SIZE and in IsEqual.
ParticleRecord::ParticleRecord()
    : m_kVelocity(NiPoint3::ZERO), m_kRotationAxis(1.0f, 0.0f, 0.0f), m_fAge(0.0f), m_fLifeSpan(0.0f),
      m_fLastUpdate(0.0f), m_usGeneration(0), m_usCode(0)
{
}

void ParticleRecord::LoadFromStream(NiStream& stream)
{
    stream.ReadPoint3(m_kVelocity);
    stream.ReadPoint3(m_kRotationAxis);
    m_fAge = stream.ReadFloat();
    m_fLifeSpan = stream.ReadFloat();
    m_fLastUpdate = stream.ReadFloat();
    m_usGeneration = stream.ReadUInt16();
    m_usCode = stream.ReadUInt16();
}

void ParticleRecord::SaveToStream(NiStream& stream) const
{
    stream.WritePoint3(m_kVelocity);
    stream.WritePoint3(m_kRotationAxis);
    stream.WriteFloat(m_fAge);
    stream.WriteFloat(m_fLifeSpan);
    stream.WriteFloat(m_fLastUpdate);
    stream.WriteUInt16(m_usGeneration);
    stream.WriteUInt16(m_usCode);
}

bool ParticleRecord::IsEqual(const ParticleRecord& other) const
{
    // The velocity and the three time values are compared exactly, without a tolerance: 0 and -0
    // match, while a NaN in one of them makes a record differ even from itself.
    return m_kVelocity.x == other.m_kVelocity.x && m_kVelocity.y == other.m_kVelocity.y &&
           m_kVelocity.z == other.m_kVelocity.z && m_kRotationAxis.Equals(other.m_kRotationAxis) &&
           m_fAge == other.m_fAge && m_fLifeSpan == other.m_fLifeSpan && m_fLastUpdate == other.m_fLastUpdate &&
           m_usGeneration == other.m_usGeneration && m_usCode == other.m_usCode;
}
