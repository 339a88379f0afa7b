// The texture-transform controller: choosing and finding its map, the
// update, the identifying text and the stream record.
#include "NiTextureTransformController.h"

#include <cstdio>

#include "NiAnimationModule.h"

namespace {
// Drives one component of a texture map's transform from an animated float. The map is remembered
// by index and by whether it is a shader map; the pointer to it is a lookup result that is dropped
// when the target or the choice changes. Update gets the value, resolves the map, creates a
// transform if the map has none, and writes the single component chosen by the member number. The
// identifying text is built from the same three values and cached, so code that changes them has
// to clear it.
NiAnimationModuleGuard s_kTextureTransformControllerGuard;

// A NaN always differs, so it is always stored.
bool Differs(float a, float b) { return !(a == b); }
}  // namespace

const NiTypeRecord NiTextureTransformController::ms_RTTI("NiTextureTransformController",
                                                         &NiFloatInterpController::ms_RTTI);

NiTextureTransformController::NiTextureTransformController(NiTexturingProperty* target,
                                                           NiTexturingProperty::Map* map, uint32_t member)
    : m_uiMember(member)
{
    // The target is attached before SelectMap, which searches the target's maps. The qualified
    // call names this class's version outright, as virtual calls in a constructor do not reach
    // derived classes anyway.
    if (target)
        NiTextureTransformController::AttachToTarget(target);
    SelectMap(map);
}

// Copies the map's index, not the pointer found for it, so the clone looks up the map on its own
// target.
NiObject* NiTextureTransformController::MakeCopy(CloningContext& context)
{
    NiTextureTransformController* copy = new NiTextureTransformController;
    CopyIntoClone(copy, context);
    copy->m_bShaderMap = m_bShaderMap;
    copy->m_uiMapIndex = m_uiMapIndex;
    copy->m_uiMember = m_uiMember;
    return copy;
}

// --- The map

void NiTextureTransformController::AttachToTarget(NiObjectNET* target)
{
    // A found map belongs to the old property, so it is dropped on a change of target. The
    // comparison has to come before the base call, while m_pkTarget still holds the old target.
    if (target != m_pkTarget)
        ForgetFoundMap();
    NiFloatInterpController::AttachToTarget(target);
}

bool NiTextureTransformController::AcceptsTarget(const NiObject* object) const
{
    return CastIfKindOf(&NiTexturingProperty::ms_RTTI, object) != nullptr;
}

// Turns a map pointer into the index and shader flag that are kept and saved. The property's
// ordinary maps are searched before its shader maps. A null map counts as success and only drops
// the cached pointer and text, leaving the index as it was. If the map is not found the result is
// false, and index and flag keep their former values.
bool NiTextureTransformController::SelectMap(NiTexturingProperty::Map* map, NiTexturingProperty* property)
{
    ForgetFoundMap();
    if (!map) {
        m_kControllerId.clear();
        return true;
    }
    // The given property is used only when there is no target yet; an existing target is not
    // replaced.
    if (property && !m_pkTarget)
        AttachToTarget(property);
    if (!HasUsableTarget())
        return false;
    const NiTexturingProperty* target = static_cast<const NiTexturingProperty*>(m_pkTarget);
    for (uint32_t i = 0; i < target->GetMaps().GetSize(); ++i) {
        if (target->GetMap(i) == map) {
            m_bShaderMap = false;
            m_uiMapIndex = i;
            m_pkMap = map;
            m_pkMapOwner = nullptr;
            // The cached text contains the flag and index just changed, so ControllerId must build
            // it again.
            m_kControllerId.clear();
            return true;
        }
    }
    for (uint32_t i = 0; i < target->GetShaderMapArraySize(); ++i) {
        if (target->GetShaderMap(i) == map) {
            m_bShaderMap = true;
            m_uiMapIndex = i;
            m_pkMap = map;
            m_pkMapOwner = nullptr;
            m_kControllerId.clear();
            return true;
        }
    }
    return false;
}

// Looks the map up afresh from flag and index without touching the cached pointer, so const
// methods can use it.
NiTexturingProperty::Map* NiTextureTransformController::FindMap() const
{
    if (!HasUsableTarget())
        return nullptr;
    const NiTexturingProperty* target = static_cast<const NiTexturingProperty*>(m_pkTarget);
    if (m_bShaderMap)
        return target->GetShaderMap(m_uiMapIndex);
    return target->GetMap(m_uiMapIndex);
}

bool NiTextureTransformController::FindAndKeepMap()
{
    const NiTexturingProperty* target =
        HasUsableTarget() ? static_cast<const NiTexturingProperty*>(m_pkTarget) : nullptr;
    m_pkMap = FindMap();
    // Owner and revision record which property, and which state of its maps, the pointer was found
    // in. A non-null map implies a usable target, so reading the revision cannot meet a null.
    m_pkMapOwner = m_pkMap ? target : nullptr;
    m_uiMapRevision = m_pkMap ? target->GetMapRevision() : 0;
    return m_pkMap != nullptr;
}

// --- Update and value

void NiTextureTransformController::Update(float time)
{
    float value = 0.0f;
    // With no value or no map nothing is touched, so no transform is created needlessly. The value
    // comes first, which skips the map lookup when there is none.
    if (!ValueForUpdate(time, value) || !ResolveMap())
        return;
    NiTextureTransform* transform = m_pkMap->GetTextureTransform();
    if (!transform) {
        transform = new NiTextureTransform({0.0f, 0.0f}, 0.0f, {1.0f, 1.0f}, {0.5f, 0.5f}, 0);
        m_pkMap->SetTextureTransform(transform);
    }
    // Each setter marks the transform changed only when a value differs.
    const NiTextureTransform::UV translate = transform->GetTranslate();
    // The setters take both components, so the current pair is read to carry the other one over:
    // with translate (0.2, 0.7), a value of 0.5 for TT_TRANSLATE_U stores (0.5, 0.7).
    const NiTextureTransform::UV scale = transform->GetScale();
    switch (m_uiMember) {
    case TT_TRANSLATE_U:
        if (Differs(translate.u, value))
            transform->SetTranslate({value, translate.v});
        break;
    case TT_TRANSLATE_V:
        if (Differs(translate.v, value))
            transform->SetTranslate({translate.u, value});
        break;
    case TT_ROTATE:
        if (Differs(transform->GetRotate(), value))
            transform->SetRotate(value);
        break;
    case TT_SCALE_U:
        if (Differs(scale.u, value))
            transform->SetScale({value, scale.v});
        break;
    case TT_SCALE_V:
        if (Differs(scale.v, value))
            transform->SetScale({scale.u, value});
        break;
    // The member number is read from files without a range check; an unknown one changes no
    // component.
    default:
        break;
    }
}

// Reads back the component that Update writes. Without a map, or with an unknown member, `value`
// keeps what the caller put in it.
void NiTextureTransformController::CurrentTargetValue(float& value) const
{
    const NiTexturingProperty::Map* map = FindMap();
    if (!map)
        return;
    const NiTextureTransform* transform = map->GetTextureTransform();
    if (!transform) {
        value = 0.0f;
        return;
    }
    switch (m_uiMember) {
    case TT_TRANSLATE_U:
        value = transform->GetTranslate().u;
        break;
    case TT_TRANSLATE_V:
        value = transform->GetTranslate().v;
        break;
    case TT_ROTATE:
        value = transform->GetRotate();
        break;
    case TT_SCALE_U:
        value = transform->GetScale().u;
        break;
    case TT_SCALE_V:
        value = transform->GetScale().v;
        break;
    default:
        break;
    }
}

// Builds the text on first use, such as "0-2-TT_ROTATE" for the rotation of ordinary map 2, or
// "1-0-TT_SCALE_U" for shader map 0. The pointer refers to the cached string, so it holds only
// until that string is cleared or the controller is destroyed. An unknown member gives null.
const char* NiTextureTransformController::ControllerId()
{
    // Indexed by m_uiMember, so the order must follow the values of the TT_ constants.
    static const char* const members[] = {"TT_TRANSLATE_U", "TT_TRANSLATE_V", "TT_ROTATE", "TT_SCALE_U",
                                          "TT_SCALE_V"};
    if (m_uiMember >= std::size(members))
        return nullptr;
    if (m_kControllerId.empty()) {
        // The longest text takes 28 characters and a terminator, so 64 bytes are enough.
        char text[64];
        std::snprintf(text, sizeof(text), "%d-%d-%s", m_bShaderMap ? 1 : 0, static_cast<int>(m_uiMapIndex),
                      members[m_uiMember]);
        m_kControllerId = text;
    }
    return m_kControllerId.c_str();
}

// --- Stream, equivalence, debug lines

void NiTextureTransformController::LoadFromStream(NiStream& stream)
{
    NiFloatInterpController::LoadFromStream(stream);
    m_bShaderMap = stream.ReadUInt8() != 0;
    m_uiMapIndex = stream.ReadUInt32();
    m_uiMember = stream.ReadUInt32();
    // The pointer and text cached earlier describe the previous flag, index and member, so both
    // are dropped.
    ForgetFoundMap();
    m_kControllerId.clear();
    ReadOldDataLink(stream);
}

void NiTextureTransformController::LinkAfterLoad(NiStream& stream)
{
    NiFloatInterpController::LinkAfterLoad(stream);
    // Runs after the base has resolved its own links, matching the order in LoadFromStream, where
    // the old data link is read last.
    ResolveOldFloatData(stream);
}

// Writes the three fields in the order LoadFromStream reads them; the old data link has no
// counterpart here.
void NiTextureTransformController::SaveToStream(NiStream& stream)
{
    NiFloatInterpController::SaveToStream(stream);
    stream.WriteUInt8(m_bShaderMap ? 1 : 0);
    stream.WriteUInt32(m_uiMapIndex);
    stream.WriteUInt32(m_uiMember);
}

bool NiTextureTransformController::IsEquivalent(const NiObject* other) const
{
    if (!NiFloatInterpController::IsEquivalent(other))
        return false;
    const NiTextureTransformController* o = static_cast<const NiTextureTransformController*>(other);
    // Maps are compared by flag and index, not by pointer, so controllers on different properties
    // can still be equivalent in these fields.
    return m_bShaderMap == o->m_bShaderMap && m_uiMapIndex == o->m_uiMapIndex && m_uiMember == o->m_uiMember;
}

void NiTextureTransformController::AddDebugStrings(NiDebugStrings& lines) const
{
    NiFloatInterpController::AddDebugStrings(lines);
    lines.push_back(FormatDebugTitle("NiTextureTransformController"));
}
