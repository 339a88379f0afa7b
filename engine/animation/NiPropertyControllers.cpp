// The visibility, alpha, material-colour and light-colour controllers.
#include "NiPropertyControllers.h"

#include <algorithm>

#include "NiAVObject.h"
#include "NiAnimationModule.h"
#include "NiLight.h"
#include "NiRenderProperties.h"

namespace {
NiAnimationModuleGuard s_kPropertyControllersGuard;

constexpr uint32_t VERSION_COLOR_WORD = NiPackVersion(10, 0, 1, 2);

// Key values are free floats, so each channel is cut to [0, 1] before it reaches a material or
// light: (1.5, -0.25, 0.5) becomes (1, 0, 0.5). A NaN fails both comparisons and passes through
// unchanged.
ColorRGB ClampedColor(const NiPoint3& value)
{
    auto unit = [](float c) { return c < 0.0f ? 0.0f : (c > 1.0f ? 1.0f : c); };
    return ColorRGB(unit(value.x), unit(value.y), unit(value.z));
}

NiPoint3 AsPoint(const ColorRGB& color) { return NiPoint3(color.r, color.g, color.b); }

// Files before 10.0.1.2 keep the word in the controller's legacy flags.
uint16_t ReadColorWord(NiStream& stream, uint16_t oldMask)
{
    if (stream.GetFileVersion() >= VERSION_COLOR_WORD)
        return stream.ReadUInt16();
    // Bit 5 of the legacy flags becomes bit 0 of the word. Flags of 0x0065 shifted right by five
    // give 3, which a material controller takes as EMISSIVE and a light controller, testing bit 0,
    // as ambient.
    return static_cast<uint16_t>((stream.GetOldControllerFlags() >> 5) & oldMask);
}
}  // namespace

// Each record points to the record of its C++ base class. The two must agree, because kind checks
// work from these records and not from the C++ types.
const NiTypeRecord NiVisController::ms_RTTI("NiVisController", &NiBoolInterpController::ms_RTTI);
const NiTypeRecord NiAlphaController::ms_RTTI("NiAlphaController", &NiFloatInterpController::ms_RTTI);
const NiTypeRecord NiMaterialColorController::ms_RTTI("NiMaterialColorController",
                                                      &NiPoint3InterpController::ms_RTTI);
const NiTypeRecord NiLightColorController::ms_RTTI("NiLightColorController", &NiPoint3InterpController::ms_RTTI);

// --- NiVisController

NiObject* NiVisController::MakeCopy(CloningContext& context)
{
    NiVisController* copy = new NiVisController;
    // This class adds no fields of its own, so the inherited copying is enough; a field added
    // later must be copied here by hand.
    CopyIntoClone(copy, context);
    return copy;
}

void NiVisController::LoadFromStream(NiStream& stream)
{
    NiBoolInterpController::LoadFromStream(stream);
    // The old data link comes after everything the base class reads, so this call has to stay
    // last.
    ReadOldDataLink(stream);
}

void NiVisController::LinkAfterLoad(NiStream& stream)
{
    NiBoolInterpController::LinkAfterLoad(stream);
    // Links are resolved in the order they were read, so the base class takes its own before the
    // old data link is resolved.
    ResolveOldBoolData(stream);
}

void NiVisController::AddDebugStrings(NiDebugStrings& lines) const
{
    NiBoolInterpController::AddDebugStrings(lines);
    lines.push_back(FormatDebugTitle("NiVisController"));
}

void NiVisController::Update(float time)
{
    bool visible = false;
    // The sense is inverted: a track value of true means visible, hence not culled. When no value
    // is delivered the flag keeps its present state, and the initial false above is never applied.
    if (ValueForUpdate(time, visible))
        static_cast<NiAVObject*>(m_pkTarget)->SetAppCulled(!visible);
}

bool NiVisController::AcceptsTarget(const NiObject* object) const
{
    // Update and CurrentTargetValue cast the target to NiAVObject without checking, so this test
    // must stay at least as strict as those casts.
    return CastIfKindOf(&NiAVObject::ms_RTTI, object) != nullptr;
}

void NiVisController::CurrentTargetValue(bool& value) const
{
    // Without a usable target the caller's value is left as it was, so the caller should set a
    // default first.
    if (HasUsableTarget())
        value = !static_cast<const NiAVObject*>(m_pkTarget)->GetAppCulled();
}

// --- NiAlphaController

NiObject* NiAlphaController::MakeCopy(CloningContext& context)
{
    NiAlphaController* copy = new NiAlphaController;
    CopyIntoClone(copy, context);
    return copy;
}

void NiAlphaController::LoadFromStream(NiStream& stream)
{
    NiFloatInterpController::LoadFromStream(stream);
    ReadOldDataLink(stream);
}

void NiAlphaController::LinkAfterLoad(NiStream& stream)
{
    NiFloatInterpController::LinkAfterLoad(stream);
    ResolveOldFloatData(stream);
}

void NiAlphaController::AddDebugStrings(NiDebugStrings& lines) const
{
    NiFloatInterpController::AddDebugStrings(lines);
    lines.push_back(FormatDebugTitle("NiAlphaController"));
}

void NiAlphaController::Update(float time)
{
    float alpha = 0.0f;
    // Alpha is passed on as the track gives it; unlike the colours below, a key value of 1.5 is
    // not clamped here.
    if (ValueForUpdate(time, alpha))
        static_cast<NiMaterialProperty*>(m_pkTarget)->SetAlpha(alpha);
}

bool NiAlphaController::AcceptsTarget(const NiObject* object) const
{
    return CastIfKindOf(&NiMaterialProperty::ms_RTTI, object) != nullptr;
}

void NiAlphaController::CurrentTargetValue(float& value) const
{
    if (HasUsableTarget())
        value = static_cast<const NiMaterialProperty*>(m_pkTarget)->GetAlpha();
}

// --- NiMaterialColorController

NiObject* NiMaterialColorController::MakeCopy(CloningContext& context)
{
    NiMaterialColorController* copy = new NiMaterialColorController;
    CopyIntoClone(copy, context);
    // The word is private to this class, so the inherited copying cannot reach it. Without this
    // line a copy would fall back to word 0 and drive the ambient colour.
    copy->m_usColorWord = m_usColorWord;
    return copy;
}

void NiMaterialColorController::LoadFromStream(NiStream& stream)
{
    NiPoint3InterpController::LoadFromStream(stream);
    // The word sits between the base class data and the old data link, so these three reads cannot
    // be reordered. The mask keeps eight bits of an old file's flags, more than the three that
    // select a colour.
    m_usColorWord = ReadColorWord(stream, 0x00FF);
    ReadOldDataLink(stream);
}

void NiMaterialColorController::LinkAfterLoad(NiStream& stream)
{
    NiPoint3InterpController::LinkAfterLoad(stream);
    ResolveOldPoint3Data(stream);
}

void NiMaterialColorController::SaveToStream(NiStream& stream)
{
    NiPoint3InterpController::SaveToStream(stream);
    // The word is written whole and directly after the base class data, where LoadFromStream looks
    // for it.
    stream.WriteUInt16(m_usColorWord);
}

bool NiMaterialColorController::IsEquivalent(const NiObject* other) const
{
    // The base comparison runs first and the cast relies on its success. Only the selecting bits
    // count, so words 0x0009 and 0x0001 are equivalent: both pick DIFFUSE.
    return NiPoint3InterpController::IsEquivalent(other) &&
           (m_usColorWord & FIELD_MASK) ==
               (static_cast<const NiMaterialColorController*>(other)->m_usColorWord & FIELD_MASK);
}

void NiMaterialColorController::AddDebugStrings(NiDebugStrings& lines) const
{
    NiPoint3InterpController::AddDebugStrings(lines);
    lines.push_back(FormatDebugTitle("NiMaterialColorController"));
}

void NiMaterialColorController::Update(float time)
{
    NiPoint3 value;
    // No value means no write, so the material keeps the colour it has.
    if (!ValueForUpdate(time, value))
        return;
    NiMaterialProperty* material = static_cast<NiMaterialProperty*>(m_pkTarget);
    const ColorRGB color = ClampedColor(value);
    switch (m_usColorWord & FIELD_MASK) {
    case AMBIENT:
        material->SetAmbientColor(color);
        break;
    case DIFFUSE:
        material->SetDiffuseColor(color);
        break;
    case SPECULAR:
        material->SetSpecularColor(color);
        break;
    case EMISSIVE:
        material->SetEmittance(color);
        break;
    // Selections 4 to 7 leave the material untouched, although the track has already been
    // evaluated.
    default:
        break;
    }
}

bool NiMaterialColorController::AcceptsTarget(const NiObject* object) const
{
    return CastIfKindOf(&NiMaterialProperty::ms_RTTI, object) != nullptr;
}

void NiMaterialColorController::CurrentTargetValue(NiPoint3& value) const
{
    if (!HasUsableTarget())
        return;
    const NiMaterialProperty* material = static_cast<const NiMaterialProperty*>(m_pkTarget);
    // This switch must select the same colour as the one in Update, so that the value read back is
    // the one the controller drives.
    switch (m_usColorWord & FIELD_MASK) {
    case AMBIENT:
        value = AsPoint(material->GetAmbientColor());
        break;
    case DIFFUSE:
        value = AsPoint(material->GetDiffuseColor());
        break;
    case SPECULAR:
        value = AsPoint(material->GetSpecularColor());
        break;
    case EMISSIVE:
        value = AsPoint(material->GetEmittance());
        break;
    default:
        // A usable target with no colour selected still gives a defined answer, black, whereas a
        // missing target leaves the caller's value alone.
        value = NiPoint3(0.0f, 0.0f, 0.0f);
        break;
    }
}

const char* NiMaterialColorController::ControllerId()
{
    static const char* const ids[] = {"AMB", "DIFF", "SPEC", "SELF_ILLUM"};
    // The selection indexes the table directly, so the names must stay in the order of the Field
    // enum. Word 0x000B gives 3 and "SELF_ILLUM"; word 5 lies past the end and gives null.
    const uint16_t field = m_usColorWord & FIELD_MASK;
    return field < std::size(ids) ? ids[field] : nullptr;
}

// --- NiLightColorController

NiObject* NiLightColorController::MakeCopy(CloningContext& context)
{
    NiLightColorController* copy = new NiLightColorController;
    CopyIntoClone(copy, context);
    // As with the material controller, the word has to be copied here, or a copy of an ambient
    // controller would drive the diffuse colour.
    copy->m_usColorWord = m_usColorWord;
    return copy;
}

void NiLightColorController::LoadFromStream(NiStream& stream)
{
    NiPoint3InterpController::LoadFromStream(stream);
    // Six bits are kept from an old file's flags, though only bit 0 decides anything in this
    // class.
    m_usColorWord = ReadColorWord(stream, 0x003F);
    ReadOldDataLink(stream);
}

void NiLightColorController::LinkAfterLoad(NiStream& stream)
{
    NiPoint3InterpController::LinkAfterLoad(stream);
    ResolveOldPoint3Data(stream);
}

void NiLightColorController::SaveToStream(NiStream& stream)
{
    NiPoint3InterpController::SaveToStream(stream);
    stream.WriteUInt16(m_usColorWord);
}

bool NiLightColorController::IsEquivalent(const NiObject* other) const
{
    // Words that differ only above bit 0 are equivalent, as they drive the same colour.
    return NiPoint3InterpController::IsEquivalent(other) &&
           (m_usColorWord & AMBIENT_BIT) ==
               (static_cast<const NiLightColorController*>(other)->m_usColorWord & AMBIENT_BIT);
}

void NiLightColorController::AddDebugStrings(NiDebugStrings& lines) const
{
    NiPoint3InterpController::AddDebugStrings(lines);
    lines.push_back(FormatDebugTitle("NiLightColorController"));
}

void NiLightColorController::Update(float time)
{
    NiPoint3 value;
    if (!ValueForUpdate(time, value))
        return;
    NiLight* light = static_cast<NiLight*>(m_pkTarget);
    const ColorRGB color = ClampedColor(value);
    const ColorRGB black(0.0f, 0.0f, 0.0f);
    // Both branches write all three colours, so nothing remains of what the light held before.
    // With the bit set, a value of (2, 0.5, 0) gives ambient (1, 0.5, 0) and black for the other
    // two.
    if (m_usColorWord & AMBIENT_BIT) {
        light->SetAmbientColor(color);
        light->SetDiffuseColor(black);
        light->SetSpecularColor(black);
    } else {
        light->SetAmbientColor(black);
        light->SetDiffuseColor(color);
        light->SetSpecularColor(color);
    }
    // One change for each colour written.
    light->IncrementRevision();
    light->IncrementRevision();
    light->IncrementRevision();
}

bool NiLightColorController::AcceptsTarget(const NiObject* object) const
{
    return CastIfKindOf(&NiLight::ms_RTTI, object) != nullptr;
}

void NiLightColorController::CurrentTargetValue(NiPoint3& value) const
{
    if (!HasUsableTarget())
        return;
    const NiLight* light = static_cast<const NiLight*>(m_pkTarget);
    // Specular is not reported, since Update gives it the same colour as diffuse.
    value = AsPoint((m_usColorWord & AMBIENT_BIT) ? light->GetAmbientColor() : light->GetDiffuseColor());
}

const char* NiLightColorController::ControllerId()
{
    return (m_usColorWord & AMBIENT_BIT) ? "Ambient" : "Diffuse";
}
