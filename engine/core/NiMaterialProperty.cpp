// The material property (colours, identifier, the renderer's revision and
// copy) and the renderer-specific property with the object it keeps.
#include "CloningContext.h"
#include "NiModules.h"
#include "NiRenderProperties.h"
#include "NiRenderer.h"
#include "NiStream.h"

// Implements two properties: a material with four colours, shine and alpha, and a holder for an
// object that belongs to a renderer. Each material draws its identifier from a shared atomic
// counter, so materials made on different threads get different numbers; relaxed order is enough
// because no other data depends on the counter. The material's values pass through copying,
// loading, saving, comparison and debug output, so a new field has to be added to each of them.
// The holder copies its object but neither streams nor compares it.
const NiTypeRecord NiMaterialProperty::ms_RTTI("NiMaterialProperty", &NiProperty::ms_RTTI);
const NiTypeRecord NiRendererSpecificProperty::ms_RTTI("NiRendererSpecificProperty", &NiProperty::ms_RTTI);

// Raised before use, so the first material gets 2.
std::atomic<uint32_t> NiMaterialProperty::ms_uiNextIndex{1};

namespace {

NiMainModuleGuard s_kMaterialPropertyGuard;

// Exact comparison without tolerance: 0.5 and 0.5001 differ, and a NaN channel makes a colour
// unequal even to itself.
bool SameColor(const ColorRGB& a, const ColorRGB& b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

} // namespace

// --- NiMaterialProperty

NiMaterialProperty::NiMaterialProperty() : m_uiIndex(ms_uiNextIndex.fetch_add(1, std::memory_order_relaxed) + 1) {}

// The object is already being destroyed when the renderer hears of it, so the pointer is of use
// only during this call.
NiMaterialProperty::~NiMaterialProperty() { NiRenderer::OnMaterialDeleted(this); }

NiObject* NiMaterialProperty::MakeCopy(CloningContext& context)
{
    // The copy keeps its own identifier, revision and renderer data.
    NiMaterialProperty* copy = new NiMaterialProperty;
    CopyIntoClone(copy, context);
    copy->m_amb = m_amb;
    copy->m_diff = m_diff;
    copy->m_spec = m_spec;
    copy->m_emit = m_emit;
    copy->m_fShine = m_fShine;
    copy->m_fAlpha = m_fAlpha;
    return copy;
}

void NiMaterialProperty::LoadFromStream(NiStream& stream)
{
    NiProperty::LoadFromStream(stream);
    // The order ambient, diffuse, specular, emissive, shine, alpha must match SaveToStream, since
    // the fields carry no tags here and a swap would load values into the wrong members.
    stream.ReadColor(m_amb);
    stream.ReadColor(m_diff);
    stream.ReadColor(m_spec);
    stream.ReadColor(m_emit);
    m_fShine = stream.ReadFloat();
    m_fAlpha = stream.ReadFloat();
}

void NiMaterialProperty::SaveToStream(NiStream& stream)
{
    NiProperty::SaveToStream(stream);
    stream.WriteColor(m_amb);
    stream.WriteColor(m_diff);
    stream.WriteColor(m_spec);
    stream.WriteColor(m_emit);
    stream.WriteFloat(m_fShine);
    stream.WriteFloat(m_fAlpha);
}

bool NiMaterialProperty::IsEquivalent(const NiObject* other) const
{
    if (!NiProperty::IsEquivalent(other))
        return false;
    // The cast relies on the base comparison having rejected objects of another class.
    const NiMaterialProperty* o = static_cast<const NiMaterialProperty*>(other);
    return SameColor(m_amb, o->m_amb) && SameColor(m_diff, o->m_diff) && SameColor(m_spec, o->m_spec) &&
           SameColor(m_emit, o->m_emit) && m_fShine == o->m_fShine && m_fAlpha == o->m_fAlpha;
}

void NiMaterialProperty::AddDebugStrings(NiDebugStrings& lines) const
{
    NiProperty::AddDebugStrings(lines);
    lines.push_back(FormatDebugTitle("NiMaterialProperty"));
    lines.push_back(m_amb.FormatDebug("m_amb"));
    lines.push_back(m_diff.FormatDebug("m_diff"));
    lines.push_back(m_spec.FormatDebug("m_spec"));
    lines.push_back(m_emit.FormatDebug("m_emit"));
    lines.push_back(FormatDebugFloat("m_fShine", m_fShine));
    lines.push_back(FormatDebugFloat("m_fAlpha", m_fAlpha));
}

// --- NiRendererSpecificProperty

NiObject* NiRendererSpecificProperty::MakeCopy(CloningContext& context)
{
    // The held object is copied through its own MakeCopy instead of being shared; a property
    // without one gives a copy without one.
    NiRendererSpecificProperty* copy = new NiRendererSpecificProperty;
    CopyIntoClone(copy, context);
    if (m_spObject)
        copy->m_spObject = m_spObject->MakeCopy(context);
    return copy;
}

// Reads only the base fields; m_spObject is neither saved nor restored.
void NiRendererSpecificProperty::LoadFromStream(NiStream& stream) { NiProperty::LoadFromStream(stream); }

void NiRendererSpecificProperty::SaveToStream(NiStream& stream) { NiProperty::SaveToStream(stream); }

// The held object is ignored, so two properties that differ only in m_spObject compare equal.
bool NiRendererSpecificProperty::IsEquivalent(const NiObject* other) const { return NiProperty::IsEquivalent(other); }

void NiRendererSpecificProperty::AddDebugStrings(NiDebugStrings& lines) const
{
    NiProperty::AddDebugStrings(lines);
    lines.push_back(FormatDebugTitle("NiRendererSpecificProperty"));
}
