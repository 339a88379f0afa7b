// NiQuatTransform's algebra and its stream record.
#include "NiQuatTransform.h"

#include "NiStream.h"

namespace {
constexpr uint32_t kLastValidityBytesVersion = NiPackVersion(10, 1, 0, 109);

// v turned by the unit quaternion q (q v q*).
NiPoint3 Rotated(const NiQuaternion& q, const NiPoint3& v)
{
    const NiPoint3 axis(q.x, q.y, q.z);
    NiPoint3 t, u;
    // CrossProduct writes into its first argument, so t becomes axis x v. With t doubled, the
    // result is v + w t + axis x t. For a quarter turn about Z (w = z = 0.7071) and v = (1, 0, 0),
    // t is (0, 1.4142, 0), u is (-1, 0, 0), and the sum is (0, 1, 0).
    axis.CrossProduct(t, v);
    t = NiPoint3(2.0f * t.x, 2.0f * t.y, 2.0f * t.z);
    axis.CrossProduct(u, t);
    return NiPoint3(v.x + q.w * t.x + u.x, v.y + q.w * t.y + u.y, v.z + q.w * t.z + u.z);
}

NiQuaternion Normalized(NiQuaternion q)
{
    q.Normalize();
    return q;
}
}  // namespace

void NiQuatTransform::MakeInvalid()
{
    // The validity tests read only these three floats; the other components keep their old values
    // and mean nothing until the part is set again.
    m_kTranslate.x = NI_INVALID_FLOAT;
    m_kRotate.x = NI_INVALID_FLOAT;
    m_fScale = NI_INVALID_FLOAT;
}

bool NiQuatTransform::Equals(const NiQuatTransform& other) const
{
    return m_kTranslate.Equals(other.m_kTranslate) && !m_kRotate.NotEqual(other.m_kRotate) &&
           m_fScale == other.m_fScale;
}

NiQuatTransform NiQuatTransform::Invert() const
{
    // A new transform starts with every part absent, so a part missing here stays missing in the
    // inverse.
    NiQuatTransform out;
    float factor = 1.0f;
    if (IsScaleValid()) {
        out.m_fScale = 1.0f / m_fScale;
        factor = out.m_fScale;
    }
    // The identity stands in for a missing rotation, so the translation can still be inverted. The
    // conjugate is the inverse only for a unit quaternion.
    NiQuaternion conjugate(1.0f, 0.0f, 0.0f, 0.0f);
    if (IsRotateValid()) {
        m_kRotate.Conjugate(conjugate);
        out.m_kRotate = conjugate;
    }
    if (IsTranslateValid()) {
        const NiPoint3 r = Rotated(conjugate, m_kTranslate);
        // The negated translation is turned back and divided by the scale: with scale 2, no
        // rotation and translation (4, 0, 0) the result is (-2, 0, 0). A valid scale must not be
        // zero.
        out.m_kTranslate = NiPoint3(-r.x * factor, -r.y * factor, -r.z * factor);
    }
    return out;
}

NiQuatTransform NiQuatTransform::InvertParts() const
{
    NiQuatTransform out;
    if (IsScaleValid())
        out.m_fScale = 1.0f / m_fScale;
    if (IsRotateValid())
        m_kRotate.Conjugate(out.m_kRotate);
    // Here the parts do not affect one another: translation (4, 0, 0) gives (-4, 0, 0) whatever
    // the scale or rotation, which suits the plain sum in CombineParts.
    if (IsTranslateValid())
        out.m_kTranslate = NiPoint3(-m_kTranslate.x, -m_kTranslate.y, -m_kTranslate.z);
    return out;
}

NiQuatTransform NiQuatTransform::Compose(const NiQuatTransform& second) const
{
    NiQuatTransform out;
    // A part survives only if both transforms have it. One missing scale drops the scale from the
    // result and leaves the translation unscaled; a missing rotation likewise leaves it unturned.
    const bool scales = IsScaleValid() && second.IsScaleValid();
    const bool rotations = IsRotateValid() && second.IsRotateValid();
    if (scales)
        out.m_fScale = m_fScale * second.m_fScale;
    if (rotations) {
        NiQuaternion product;
        m_kRotate.Multiply(product, second.m_kRotate);
        out.m_kRotate = Normalized(product);
    }
    if (IsTranslateValid() && second.IsTranslateValid()) {
        const NiPoint3 r = rotations ? Rotated(m_kRotate, second.m_kTranslate) : second.m_kTranslate;
        const float factor = scales ? m_fScale * second.m_fScale : 1.0f;
        out.m_kTranslate = NiPoint3(factor * r.x + m_kTranslate.x, factor * r.y + m_kTranslate.y,
                                    factor * r.z + m_kTranslate.z);
    }
    return out;
}

NiQuatTransform NiQuatTransform::CombineParts(const NiQuatTransform& second) const
{
    NiQuatTransform out;
    if (IsScaleValid() && second.IsScaleValid())
        out.m_fScale = m_fScale * second.m_fScale;
    if (IsRotateValid() && second.IsRotateValid()) {
        NiQuaternion product;
        m_kRotate.Multiply(product, second.m_kRotate);
        // Normalizing keeps rounding errors from building up over repeated products.
        out.m_kRotate = Normalized(product);
    }
    if (IsTranslateValid() && second.IsTranslateValid())
        m_kTranslate.Add(out.m_kTranslate, second.m_kTranslate);
    return out;
}

void NiQuatTransform::LoadFromStream(NiStream& stream)
{
    stream.ReadPoint3(m_kTranslate);
    m_kRotate.w = stream.ReadFloat();
    m_kRotate.x = stream.ReadFloat();
    m_kRotate.y = stream.ReadFloat();
    m_kRotate.z = stream.ReadFloat();
    m_fScale = stream.ReadFloat();
    if (stream.GetFileVersion() <= kLastValidityBytesVersion) {
        // The floats are read even for an absent part, so the stream position does not depend on
        // validity. A zero byte then puts the marker back over whatever was stored.
        if (stream.ReadUInt8() == 0)
            m_kTranslate.x = NI_INVALID_FLOAT;
        if (stream.ReadUInt8() == 0)
            m_kRotate.x = NI_INVALID_FLOAT;
        if (stream.ReadUInt8() == 0)
            m_fScale = NI_INVALID_FLOAT;
    }
}

void NiQuatTransform::SaveToStream(NiStream& stream)
{
    // No validity bytes are written: an absent part is saved as its marker value and recognised by
    // it on loading. The order, with w ahead of x, y and z, must match LoadFromStream.
    stream.WritePoint3(m_kTranslate);
    m_kRotate.FlushTinyComponents();
    stream.WriteFloat(m_kRotate.w);
    stream.WriteFloat(m_kRotate.x);
    stream.WriteFloat(m_kRotate.y);
    stream.WriteFloat(m_kRotate.z);
    stream.WriteFloat(m_fScale);
}

void NiQuatTransform::AddDebugStrings(NiDebugStrings& lines) const
{
    lines.push_back(FormatDebugTitle("NiQuatTransform"));
    lines.push_back(m_kTranslate.FormatDebug("m_kTranslate"));
    lines.push_back(m_kRotate.FormatDebug("m_kRotate"));
    lines.push_back(FormatDebugFloat("m_fScale", m_fScale));
}
