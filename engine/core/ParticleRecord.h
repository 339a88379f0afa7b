// The per-particle state that particle-system data keeps beside each
// particle's position, with its 40-byte stream form.
#pragma once

#include <cstdint>

#include "NiPoint3.h"

class NiStream;

class ParticleRecord {
public:
    // Bytes one record takes in a stream: two vectors, three floats and two
    // 16-bit values.
    static constexpr uint32_t STREAM_SIZE = 12 + 12 + 4 + 4 + 4 + 2 + 2;

    // At rest: zero velocity, rotation axis (1, 0, 0), everything else 0.
    ParticleRecord();

    // The fields in declaration order. A short stream fails the load and
    // leaves zeros where the bytes ran out.
    void LoadFromStream(NiStream& stream);
    void SaveToStream(NiStream& stream) const;
    // Every field equal; floats compared as floats.
    bool IsEqual(const ParticleRecord& other) const;

    NiPoint3 m_kVelocity;
    NiPoint3 m_kRotationAxis;
    float m_fAge;
    float m_fLifeSpan;
    float m_fLastUpdate;
    uint16_t m_usGeneration;
    // Kept and streamed with the record.
    uint16_t m_usCode;
};
