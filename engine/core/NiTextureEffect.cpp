// The texture effect: its projection from the world transform, its stream
// fields at every version, clones that share the texture, and debug lines.
#include "NiTextureEffect.h"

#include "DebugText.h"
#include "NiModules.h"
#include "NiRenderProperties.h"
#include "NiRenderer.h"
#include "NiStream.h"
#include "NiTexture.h"
#include "NiTexturingProperty.h"

// Turns the effect's model-space projection and clipping plane into world space whenever its world
// transform is updated, and carries the effect through loading, saving, cloning and comparison.
// The model values, modes and texture are the lasting state; the world values are derived from
// them by UpdateProjection. Loading takes two steps: LoadFromStream reads the plain fields, and
// LinkAfterLoad later fetches the texture.
const NiTypeRecord NiTextureEffect::ms_RTTI("NiTextureEffect", &NiDynamicEffect::ms_RTTI);

namespace {
NiMainModuleGuard s_kTextureEffectGuard;

// The flag exists for its initializer, which registers StreamCreate under the class name during
// static initialization.
const bool s_bTextureEffectDeclared = [] { return NiDeclareCreateFunction("NiTextureEffect", NiTextureEffect::StreamCreate); }();

// Both tables are indexed by enumerator value, so their order must follow TextureType and
// CoordGenType. AddDebugStrings passes their lengths as 4 and 5, which must change along with
// them.
const char* const kTextureTypeNames[] = {"PROJECTED_LIGHT", "PROJECTED_SHADOW", "ENVIRONMENT_MAP", "FOG_MAP"};
const char* const kCoordGenNames[] = {"WORLD_PARALLEL", "WORLD_PERSPECTIVE", "SPHERE_MAP", "SPECULAR_CUBE_MAP",
                                      "DIFFUSE_CUBE_MAP"};

bool SamePlane(const Plane& a, const Plane& b)
{
    return a.m_kNormal.Equals(b.m_kNormal) && a.m_fConstant == b.m_fConstant;
}
} // namespace

NiTextureEffect::NiTextureEffect() = default;

NiTextureEffect::~NiTextureEffect()
{
    NiRenderer::OnEffectDeleted(this);
    m_spTexture = nullptr;
}

NiTexture* NiTextureEffect::GetEffectTexture() const { return m_spTexture; }

void NiTextureEffect::SetEffectTexture(NiTexture* texture) { m_spTexture = texture; }

void NiTextureEffect::UpdateWorldTransform()
{
    // The base class goes first because UpdateProjection reads the world rotation, translation and
    // scale.
    NiAVObject::UpdateWorldTransform();
    UpdateProjection();
}

void NiTextureEffect::UpdateProjection()
{
    const Matrix3x3& r = GetWorldRotate();
    const NiPoint3& t = GetWorldTranslate();
    const float s = GetWorldScale();
    switch (m_eCoordMode) {
    case SPHERE_MAP:
        // Halving and then adding 0.5 takes a range of -1 to 1 into 0 to 1: 1 gives 1 and -1 gives
        // 0, or the reverse in the negated row. The model projection plays no part in this mode.
        m_kWorldProjTrans = NiPoint3(0.5f, 0.5f, 0.0f);
        m_kWorldProjMat = Matrix3x3(0.5f * r.m[0][2], 0.5f * r.m[1][2], 0.5f * r.m[2][2], -0.5f * r.m[0][1],
                                    -0.5f * r.m[1][1], -0.5f * r.m[2][1], 0.0f, 0.0f, 0.0f);
        break;
    case SPECULAR_CUBE_MAP:
    case DIFFUSE_CUBE_MAP: {
        Matrix3x3 rt;
        r.Transpose(rt);
        // Cube maps are looked up by direction, so only the rotation is undone; scale and
        // translation are left out.
        m_kModelProjMat.Multiply(m_kWorldProjMat, rt);
        m_kWorldProjTrans = NiPoint3(0.0f, 0.0f, 0.0f);
        break;
    }
    default: {
        Matrix3x3 rt, mrt;
        r.Transpose(rt);
        m_kModelProjMat.Multiply(mrt, rt);
        // Undoes the effect's world transform before applying the model projection; the transpose
        // serves as the inverse of the rotation. With no rotation, an identity model projection,
        // scale 2 and translation (4,0,0), the matrix is 0.5 times identity and the translation
        // (-2,0,0), so world point (6,0,0) maps to (1,0,0), which is (6 - 4) / 2.
        mrt.TimesScalar(m_kWorldProjMat, 1.0f / s);
        NiPoint3 pt;
        m_kWorldProjMat.TransformVector(pt, t);
        m_kModelProjTrans.Subtract(m_kWorldProjTrans, pt);
        break;
    }
    }
    NiPoint3 normal;
    r.TransformVector(normal, m_kModelPlane.m_kNormal);
    m_kWorldPlane.m_kNormal = normal;
    // The plane holds the points whose dot product with the normal equals the constant. For normal
    // (0,0,1), constant 2, scale 3 and translation (0,0,5), the result is 2 * 3 + 5 = 11, just
    // where a model point at z = 2 lands.
    m_kWorldPlane.m_fConstant = m_kModelPlane.m_fConstant * s + normal.Dot(t);
    IncrementRevision();
}

// --- Stream fields

void NiTextureEffect::LoadFromStream(NiStream& stream)
{
    // The reads must keep the order of the writes in SaveToStream, since the fields are told apart
    // by position alone.
    NiDynamicEffect::LoadFromStream(stream);
    stream.ReadMatrix3(m_kModelProjMat);
    stream.ReadPoint3(m_kModelProjTrans);
    m_eFilter = stream.ReadUInt32();
    m_eClamp = stream.ReadUInt32();
    m_eTextureMode = stream.ReadUInt32();
    m_eCoordMode = stream.ReadUInt32();
    // The texture's index is read here to keep the stream in step; the texture itself is set in
    // LinkAfterLoad.
    stream.ReadObjectIndex();
    m_bPlaneEnable = stream.ReadBool();
    stream.ReadPoint3(m_kModelPlane.m_kNormal);
    m_kModelPlane.m_fConstant = stream.ReadFloat();
    m_sL = stream.ReadInt16();
    m_sK = stream.ReadInt16();
    // Files up to this version hold one more 16-bit value. It is dropped, but must be consumed so
    // that whatever follows is read from the right place.
    if (stream.GetFileVersion() <= NiPackVersion(4, 1, 0, 15))
        stream.ReadInt16();
}

void NiTextureEffect::LinkAfterLoad(NiStream& stream)
{
    // Links are resolved in sequence, so the base class has to take its own before the texture's
    // is asked for.
    NiDynamicEffect::LinkAfterLoad(stream);
    m_spTexture = stream.ResolveNextLinkAs<NiTexture>();
}

bool NiTextureEffect::RegisterForSave(NiStream& stream)
{
    if (!NiDynamicEffect::RegisterForSave(stream))
        return false;
    if (m_spTexture)
        m_spTexture->RegisterForSave(stream);
    return true;
}

void NiTextureEffect::SaveToStream(NiStream& stream)
{
    NiDynamicEffect::SaveToStream(stream);
    stream.WriteMatrix3(m_kModelProjMat);
    stream.WritePoint3(m_kModelProjTrans);
    stream.WriteUInt32(m_eFilter);
    stream.WriteUInt32(m_eClamp);
    stream.WriteUInt32(m_eTextureMode);
    stream.WriteUInt32(m_eCoordMode);
    stream.WriteObjectIndex(m_spTexture);
    stream.WriteBool(m_bPlaneEnable);
    stream.WritePoint3(m_kModelPlane.m_kNormal);
    stream.WriteFloat(m_kModelPlane.m_fConstant);
    stream.WriteInt16(m_sL);
    stream.WriteInt16(m_sK);
}

// --- Clones, equivalence and debug lines

NiObject* NiTextureEffect::MakeCopy(CloningContext& context)
{
    NiTextureEffect* copy = new NiTextureEffect;
    CopyIntoClone(copy, context);
    copy->m_kModelProjMat = m_kModelProjMat;
    copy->m_kModelProjTrans = m_kModelProjTrans;
    copy->m_spTexture = m_spTexture;
    copy->m_eFilter = m_eFilter;
    copy->m_eClamp = m_eClamp;
    copy->m_eTextureMode = m_eTextureMode;
    copy->m_eCoordMode = m_eCoordMode;
    copy->m_bPlaneEnable = m_bPlaneEnable;
    copy->m_kModelPlane = m_kModelPlane;
    // The world projection matrix and translation are not copied; the copy gets them when
    // UpdateProjection runs on it.
    copy->m_kWorldPlane = m_kWorldPlane;
    copy->m_sL = m_sL;
    copy->m_sK = m_sK;
    return copy;
}

bool NiTextureEffect::IsEquivalent(const NiObject* other) const
{
    if (!NiDynamicEffect::IsEquivalent(other))
        return false;
    const NiTextureEffect* o = static_cast<const NiTextureEffect*>(other);
    // Neither the texture nor the derived world values are compared, so two effects that differ
    // only in texture count as equivalent.
    return m_kModelProjMat.Equals(o->m_kModelProjMat) && m_kModelProjTrans.Equals(o->m_kModelProjTrans) &&
           m_eFilter == o->m_eFilter && m_eClamp == o->m_eClamp && m_eTextureMode == o->m_eTextureMode &&
           m_eCoordMode == o->m_eCoordMode && m_bPlaneEnable == o->m_bPlaneEnable &&
           SamePlane(m_kModelPlane, o->m_kModelPlane) && m_sL == o->m_sL && m_sK == o->m_sK;
}

void NiTextureEffect::AddDebugStrings(NiDebugStrings& lines) const
{
    AddEffectDebugStrings(lines, "NiTextureEffect");
    lines.push_back(m_kModelProjMat.FormatDebug("m_kModelProjMat"));
    lines.push_back(m_kModelProjTrans.FormatDebug("m_kModelProjTrans"));
    // Values come from files unchecked: those outside the lists print as numbers.
    lines.push_back(FormatDebugText("m_eTextureMode", NiEnumeratorName(kTextureTypeNames, 4, m_eTextureMode).c_str()));
    lines.push_back(FormatDebugText(
        "m_eFilter",
        NiEnumeratorName(NiTexturingProperty::ms_apcFilterNames, NiTexturingProperty::FILTER_MAX_MODES, m_eFilter)
            .c_str()));
    lines.push_back(FormatDebugText(
        "m_eClamp",
        NiEnumeratorName(NiTexturingProperty::ms_apcClampNames, NiTexturingProperty::CLAMP_MAX_MODES, m_eClamp)
            .c_str()));
    lines.push_back(FormatDebugText("m_eCoordMode", NiEnumeratorName(kCoordGenNames, 5, m_eCoordMode).c_str()));
    lines.push_back(FormatDebugBool("m_bPlaneEnable", m_bPlaneEnable));
    lines.push_back(m_kModelPlane.FormatDebug("m_kModelPlane"));
    lines.push_back(FormatDebugShort("m_sL", m_sL));
    lines.push_back(FormatDebugShort("m_sK", m_sK));
}
