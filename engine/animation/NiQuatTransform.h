// A transform as translation, rotation quaternion and uniform scale, each
// part separately valid or marked absent.
#pragma once

#include <cfloat>

#include "DebugText.h"
#include "NiPoint3.h"
#include "NiQuaternion.h"

class NiStream;

// Marks an absent value, part of a value, or a time not yet known.
constexpr float NI_INVALID_FLOAT = -FLT_MAX;
// Booleans keep 0, 1, or this for absent.
constexpr uint8_t NI_INVALID_BOOL = 2;

class NiQuatTransform {
public:
    NiPoint3 m_kTranslate{NI_INVALID_FLOAT, NI_INVALID_FLOAT, NI_INVALID_FLOAT};
    NiQuaternion m_kRotate{NI_INVALID_FLOAT, NI_INVALID_FLOAT, NI_INVALID_FLOAT, NI_INVALID_FLOAT};
    float m_fScale = NI_INVALID_FLOAT;

    bool IsTranslateValid() const { return m_kTranslate.x != NI_INVALID_FLOAT; }
    bool IsRotateValid() const { return m_kRotate.x != NI_INVALID_FLOAT; }
    bool IsScaleValid() const { return m_fScale != NI_INVALID_FLOAT; }
    // Sets only the three marker words.
    void MakeInvalid();
    bool IsInvalid() const { return !IsTranslateValid() && !IsRotateValid() && !IsScaleValid(); }
    bool Equals(const NiQuatTransform& other) const;

    NiQuatTransform Invert() const;
    NiQuatTransform InvertParts() const;
    // This first, then `second`; the translation is scaled by both scales.
    NiQuatTransform Compose(const NiQuatTransform& second) const;
    NiQuatTransform CombineParts(const NiQuatTransform& second) const;

    // Files up to 10.1.0.109 add a validity byte per part.
    void LoadFromStream(NiStream& stream);
    // Flushes tiny rotation components in this object first.
    void SaveToStream(NiStream& stream);
    void AddDebugStrings(NiDebugStrings& lines) const;
};
