// The lights: colours and dimmer, the point light's attenuation, the world
// directions of directional and spot lights, and their stream fields.
#include "NiLight.h"

#include "DebugText.h"
#include "NiModules.h"
#include "NiRenderer.h"
#include "NiStream.h"

// Holds the state of the light classes in layers: shared dimmer and colours, then attenuation for
// point lights, then the cone values for spot lights. Loading, saving, cloning and comparing each
// call the layer below first and then handle their own fields, so the read and write orders must
// stay in step at every layer. World directions are not streamed by the code here;
// UpdateWorldTransform derives them from the world rotation and raises the revision after a
// change. A light being destroyed reports itself to the renderer.
const NiTypeRecord NiLight::ms_RTTI("NiLight", &NiDynamicEffect::ms_RTTI);
const NiTypeRecord NiAmbientLight::ms_RTTI("NiAmbientLight", &NiLight::ms_RTTI);
const NiTypeRecord NiDirectionalLight::ms_RTTI("NiDirectionalLight", &NiLight::ms_RTTI);
const NiTypeRecord NiPointLight::ms_RTTI("NiPointLight", &NiLight::ms_RTTI);
const NiTypeRecord NiSpotLight::ms_RTTI("NiSpotLight", &NiPointLight::ms_RTTI);

namespace {
// Constructed before the registration below, as statics in one file are initialised from top to
// bottom.
NiMainModuleGuard s_kLightGuard;

// Running this initialiser at start-up is what lets a stream create the four concrete lights by
// name. NiLight itself is not declared.
const bool s_bLightDeclared = [] {
    NiDeclareCreateFunction("NiAmbientLight", NiAmbientLight::StreamCreate);
    NiDeclareCreateFunction("NiDirectionalLight", NiDirectionalLight::StreamCreate);
    NiDeclareCreateFunction("NiPointLight", NiPointLight::StreamCreate);
    return NiDeclareCreateFunction("NiSpotLight", NiSpotLight::StreamCreate);
}();

// An exact comparison without tolerance: colours that differ by one rounding step are different,
// and a NaN component never matches, not even itself.
bool SameColor(const ColorRGB& a, const ColorRGB& b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

// Column zero is where the rotation takes the x axis (1, 0, 0), which is the direction these
// lights shine along in model space. The identity gives (1, 0, 0); a quarter turn about z, with
// rows (0, -1, 0), (1, 0, 0) and (0, 0, 1), gives (0, 1, 0).
NiPoint3 ColumnZero(const Matrix3x3& m) { return NiPoint3(m.m[0][0], m.m[1][0], m.m[2][0]); }
} // namespace

// --- NiLight

NiLight::~NiLight() { NiRenderer::OnEffectDeleted(this); }

// The fields carry no tags here, so this order has to mirror SaveToStream: dimmer, ambient,
// diffuse, specular. Swapping two colours in one of them alone would exchange them without any
// error.
void NiLight::LoadFromStream(NiStream& stream)
{
    NiDynamicEffect::LoadFromStream(stream);
    m_fDimmer = stream.ReadFloat();
    stream.ReadColor(m_kAmb);
    stream.ReadColor(m_kDiff);
    stream.ReadColor(m_kSpec);
}

void NiLight::SaveToStream(NiStream& stream)
{
    NiDynamicEffect::SaveToStream(stream);
    stream.WriteFloat(m_fDimmer);
    stream.WriteColor(m_kAmb);
    stream.WriteColor(m_kDiff);
    stream.WriteColor(m_kSpec);
}

// Fills an object that the caller has already made, which lets each MakeCopy create its own class
// and share this part.
void NiLight::CopyIntoClone(NiLight* copy, CloningContext& context)
{
    NiDynamicEffect::CopyIntoClone(copy, context);
    copy->m_fDimmer = m_fDimmer;
    copy->m_kAmb = m_kAmb;
    copy->m_kDiff = m_kDiff;
    copy->m_kSpec = m_kSpec;
}

bool NiLight::IsEquivalent(const NiObject* other) const
{
    if (!NiDynamicEffect::IsEquivalent(other))
        return false;
    // The cast is unchecked and relies on the base comparison having turned away objects that are
    // not lights.
    const NiLight* o = static_cast<const NiLight*>(other);
    return m_fDimmer == o->m_fDimmer && SameColor(m_kAmb, o->m_kAmb) && SameColor(m_kDiff, o->m_kDiff) &&
           SameColor(m_kSpec, o->m_kSpec);
}

// The class name is handed down to the effect layer, so the concrete class chooses the name while
// each layer adds its own lines.
void NiLight::AddLightDebugStrings(NiDebugStrings& lines, const char* className) const
{
    AddEffectDebugStrings(lines, className);
    lines.push_back(FormatDebugFloat("m_fDimmer", m_fDimmer));
    lines.push_back(m_kAmb.FormatDebug("m_kAmb"));
    lines.push_back(m_kDiff.FormatDebug("m_kDiff"));
    lines.push_back(m_kSpec.FormatDebug("m_kSpec"));
}

// Takes the name from the object's own type record, so a light class without an override still
// reports under its own name.
void NiLight::AddDebugStrings(NiDebugStrings& lines) const { AddLightDebugStrings(lines, GetTypeRecord()->m_pcName); }

// --- Ambient and directional lights

NiObject* NiAmbientLight::MakeCopy(CloningContext& context)
{
    NiAmbientLight* copy = new NiAmbientLight;
    CopyIntoClone(copy, context);
    return copy;
}

void NiAmbientLight::AddDebugStrings(NiDebugStrings& lines) const { AddLightDebugStrings(lines, "NiAmbientLight"); }

NiObject* NiDirectionalLight::MakeCopy(CloningContext& context)
{
    NiDirectionalLight* copy = new NiDirectionalLight;
    CopyIntoClone(copy, context);
    // CopyIntoClone knows nothing of the direction. Copying it here gives the clone a valid one
    // before its first UpdateWorldTransform.
    copy->m_kWorldDir = m_kWorldDir;
    return copy;
}

void NiDirectionalLight::AddDebugStrings(NiDebugStrings& lines) const
{
    AddLightDebugStrings(lines, "NiDirectionalLight");
    lines.push_back(m_kWorldDir.FormatDebug("m_kWorldDir"));
}

void NiDirectionalLight::UpdateWorldTransform()
{
    // The base update must run first, because the direction is read from the world rotation it
    // produces.
    NiAVObject::UpdateWorldTransform();
    m_kWorldDir = ColumnZero(GetWorldRotate());
    // Raised last, so that the new revision already stands for the new direction.
    IncrementRevision();
}

// --- Point and spot lights

NiObject* NiPointLight::MakeCopy(CloningContext& context)
{
    NiPointLight* copy = new NiPointLight;
    CopyIntoClone(copy, context);
    return copy;
}

// Spot lights go through this too, which is how their clones get the attenuation.
void NiPointLight::CopyIntoClone(NiPointLight* copy, CloningContext& context)
{
    NiLight::CopyIntoClone(copy, context);
    copy->m_fAtten0 = m_fAtten0;
    copy->m_fAtten1 = m_fAtten1;
    copy->m_fAtten2 = m_fAtten2;
}

void NiPointLight::LoadFromStream(NiStream& stream)
{
    NiLight::LoadFromStream(stream);
    // The three terms follow the shared light fields in the stream, and for a spot light the cone
    // values come after them.
    m_fAtten0 = stream.ReadFloat();
    m_fAtten1 = stream.ReadFloat();
    m_fAtten2 = stream.ReadFloat();
}

void NiPointLight::SaveToStream(NiStream& stream)
{
    NiLight::SaveToStream(stream);
    stream.WriteFloat(m_fAtten0);
    stream.WriteFloat(m_fAtten1);
    stream.WriteFloat(m_fAtten2);
}

bool NiPointLight::IsEquivalent(const NiObject* other) const
{
    if (!NiLight::IsEquivalent(other))
        return false;
    const NiPointLight* o = static_cast<const NiPointLight*>(other);
    // Compared exactly, like the colours.
    return m_fAtten0 == o->m_fAtten0 && m_fAtten1 == o->m_fAtten1 && m_fAtten2 == o->m_fAtten2;
}

// Shared by point and spot lights, each passing its own class name.
void NiPointLight::AddPointDebugStrings(NiDebugStrings& lines, const char* className) const
{
    AddLightDebugStrings(lines, className);
    lines.push_back(FormatDebugFloat("m_fAtten0", m_fAtten0));
    lines.push_back(FormatDebugFloat("m_fAtten1", m_fAtten1));
    lines.push_back(FormatDebugFloat("m_fAtten2", m_fAtten2));
}

void NiPointLight::AddDebugStrings(NiDebugStrings& lines) const { AddPointDebugStrings(lines, "NiPointLight"); }

void NiPointLight::UpdateWorldTransform()
{
    NiAVObject::UpdateWorldTransform();
    // A point light keeps no direction, but its world position may have moved, so the revision
    // goes up here as well.
    IncrementRevision();
}

NiObject* NiSpotLight::MakeCopy(CloningContext& context)
{
    NiSpotLight* copy = new NiSpotLight;
    CopyIntoClone(copy, context);
    // The attenuation is already copied by the point light's CopyIntoClone; what is left are the
    // fields that only a spot light has.
    copy->m_kWorldDir = m_kWorldDir;
    copy->m_fSpotAngle = m_fSpotAngle;
    copy->m_fSpotExponent = m_fSpotExponent;
    return copy;
}

void NiSpotLight::LoadFromStream(NiStream& stream)
{
    NiPointLight::LoadFromStream(stream);
    m_fSpotAngle = stream.ReadFloat();
    m_fSpotExponent = stream.ReadFloat();
}

void NiSpotLight::SaveToStream(NiStream& stream)
{
    NiPointLight::SaveToStream(stream);
    // The world direction is not written, since UpdateWorldTransform works it out again from the
    // rotation. A loaded spot light therefore needs an update before its direction can be used.
    stream.WriteFloat(m_fSpotAngle);
    stream.WriteFloat(m_fSpotExponent);
}

bool NiSpotLight::IsEquivalent(const NiObject* other) const
{
    if (!NiPointLight::IsEquivalent(other))
        return false;
    const NiSpotLight* o = static_cast<const NiSpotLight*>(other);
    // The derived world direction takes no part in this comparison, though the debug lines below
    // do show it.
    return m_fSpotAngle == o->m_fSpotAngle && m_fSpotExponent == o->m_fSpotExponent;
}

void NiSpotLight::AddDebugStrings(NiDebugStrings& lines) const
{
    AddPointDebugStrings(lines, "NiSpotLight");
    lines.push_back(m_kWorldDir.FormatDebug("m_kWorldDir"));
    lines.push_back(FormatDebugFloat("m_fSpotAngle", m_fSpotAngle));
    lines.push_back(FormatDebugFloat("m_fSpotExponent", m_fSpotExponent));
}

void NiSpotLight::UpdateWorldTransform()
{
    // The point light's update raises the revision before the direction is known. The second raise
    // below follows the new direction, so a revision seen in between is not taken for the final
    // one; one update thus raises it twice.
    NiPointLight::UpdateWorldTransform();
    m_kWorldDir = ColumnZero(GetWorldRotate());
    IncrementRevision();
}
