// Scene objects in files and copies: the stream fields at every version
// (old flag words and old collision settings included), linking, saving,
// clones, equivalence and debug lines.
#include <cstring>

#include "CloningContext.h"
#include "NiAVObject.h"
#include "NiNode.h"
#include "NiProperty.h"
#include "NiStream.h"

namespace {

// Flag-word layouts changed at these versions; the last is also where the
// collision object became a link of its own.
constexpr uint32_t kFlagsBit3Version = NiPackVersion(4, 1, 0, 11);
constexpr uint32_t kFlagsSelectiveVersion = NiPackVersion(4, 1, 0, 12);
constexpr uint32_t kFlagsBit8Version = NiPackVersion(5, 0, 0, 1);
constexpr uint32_t kCollisionLinkVersion = NiPackVersion(5, 0, 0, 19);
// Before this, properties were linked in the order they were written.
constexpr uint32_t kPropertiesAtHeadVersion = NiPackVersion(4, 1, 0, 8);
// Before this, subclasses take settings from the upper flag bits.
constexpr uint32_t kSubclassFlagsVersion = NiPackVersion(10, 0, 1, 2);
// Before this, the collision object is told the file's version once read.
constexpr uint32_t kCollisionAfterLoadVersion = NiPackVersion(10, 0, 1, 6);

// The old collision mode that leaves an object without a collision object.
constexpr uint16_t kModeNone = 2;
// What an old collision switch with its switch bit clear becomes.
constexpr uint16_t kModeSwitchOff = 4;

uint16_t InsertZeroBit(uint16_t flags, uint32_t bit)
{
    const uint32_t low = flags & ((1u << bit) - 1);
    const uint32_t high = (static_cast<uint32_t>(flags) & ~((1u << bit) - 1)) << 1;
    return static_cast<uint16_t>(low | high);
}

// 4.1.0.11 moved bit 3 up; 4.1.0.12 added three selective-update bits and
// moved the rest up by four; 5.0.0.1 moved bit 8 up.
uint16_t ConvertOldFlags(uint16_t flags, uint32_t version)
{
    if (version < kFlagsBit3Version)
        flags = InsertZeroBit(flags, 3);
    if (version < kFlagsSelectiveVersion)
        flags = static_cast<uint16_t>((flags & 0x000F) | 0x0070 | ((flags & 0xFFF0) << 4));
    if (version < kFlagsBit8Version)
        flags = InsertZeroBit(flags, 8);
    return flags;
}

} // namespace

// --- Stream fields

void NiAVObject::LoadFromStream(NiStream& stream)
{
    NiObjectNET::LoadFromStream(stream);
    const uint32_t version = stream.GetFileVersion();
    uint16_t flags = ConvertOldFlags(stream.ReadUInt16(), version);
    stream.ReadPoint3(m_kLocal.m_Translate);
    stream.ReadMatrix3(m_kLocal.m_Rotate);
    m_kLocal.m_fScale = stream.ReadFloat();

    uint16_t mode = kModeNone;
    NiPoint3 oldVector;
    if (version < kCollisionLinkVersion) {
        // Files before 5.0.0.19 keep a 3-bit collision mode in bits 1 to 3.
        mode = static_cast<uint16_t>((flags >> 1) & 7);
        flags = static_cast<uint16_t>((flags & 1) | ((flags >> 3) & 0xFFFE));
        stream.ReadPoint3(oldVector);
    }
    stream.ReadObjectIndexList();
    if (version >= kCollisionLinkVersion) {
        stream.ReadObjectIndex();
    } else {
        const bool hasBound = version >= NI_VERSION_BYTE_BOOL ? stream.ReadBool() : stream.ReadUInt32() != 0;
        const char* className = stream.GetReadingClassName();
        if (className && std::strcmp(className, "NiCollisionSwitch") == 0 && !(flags & 0x0008))
            mode = kModeSwitchOff;
        if (!stream.HasFailed())
            ConvertOldCollision(stream, mode, oldVector, hasBound);
    }
    if (version < kSubclassFlagsVersion) {
        stream.SetOldObjectFlags(flags);
        flags &= 0x003F;
    }
    m_usFlags = flags;
    if (version < kCollisionAfterLoadVersion && m_spCollisionObject)
        m_spCollisionObject->ConvertOldModes(version, 0);
}

void NiAVObject::ConvertOldCollision(NiStream& stream, uint16_t mode, const NiPoint3& vector, bool hasBound)
{
    if (!hasBound && vector.Equals(NiPoint3::ZERO) && mode == kModeNone)
        return;
    NiPointer<NiObject> created = NiStream::CreateObjectByClassName("NiCollisionData");
    NiCollisionObject* collision =
        static_cast<NiCollisionObject*>(NiObject::CastIfKindOf(&NiCollisionObject::ms_RTTI, created));
    if (!collision) {
        // The bounding-volume record that follows belongs to the collision
        // data: without that class it can be neither read nor skipped.
        if (hasBound)
            stream.Fail("old collision settings with a bounding volume and no collision data class");
        return;
    }
    AssignCollisionObject(collision);
    NiOldCollisionSettings settings;
    settings.m_pkSceneObject = this;
    settings.m_usMode = mode;
    settings.m_bHasBound = hasBound;
    settings.m_pkStream = &stream;
    collision->Initialize(settings);
}

void NiAVObject::LinkAfterLoad(NiStream& stream)
{
    NiObjectNET::LinkAfterLoad(stream);
    const uint32_t version = stream.GetFileVersion();
    const uint32_t count = stream.NextLinkCount();
    for (uint32_t i = 0; i < count && !stream.HasFailed(); ++i) {
        NiProperty* property = stream.ResolveNextLinkAs<NiProperty>();
        if (stream.HasFailed())
            return;
        // The writer goes from tail to head.
        if (version >= kPropertiesAtHeadVersion)
            m_kProperties.AddHead(property);
        else
            m_kProperties.AppendAtTail(property);
    }
    if (version >= kCollisionLinkVersion) {
        // The collision object links its scene object itself.
        m_spCollisionObject = stream.ResolveNextLinkAs<NiCollisionObject>();
        if (m_spCollisionObject)
            m_spCollisionObject->ConvertOldModes(version, 0);
    }
}

void NiAVObject::AfterLinkFixUps(NiStream& stream)
{
    NiObjectNET::AfterLinkFixUps(stream);
    // A collision object held by two objects names only one of them: the
    // other's would be left with a back pointer to an object it does not
    // keep alive.
    if (m_spCollisionObject && m_spCollisionObject->GetSceneObject() != this)
        stream.Fail("a collision object held by an object it does not name");
}

bool NiAVObject::RegisterForSave(NiStream& stream)
{
    if (!NiObjectNET::RegisterForSave(stream))
        return false;
    for (const NiPropertyList::Node* n = m_kProperties.GetHead(); n; n = n->m_pkNext) {
        if (n->m_element)
            n->m_element->RegisterForSave(stream);
    }
    if (m_spCollisionObject)
        m_spCollisionObject->RegisterForSave(stream);
    return true;
}

void NiAVObject::SaveToStream(NiStream& stream)
{
    NiObjectNET::SaveToStream(stream);
    stream.WriteUInt16(m_usFlags);
    stream.WritePoint3(m_kLocal.m_Translate);
    stream.WriteMatrix3(m_kLocal.m_Rotate);
    stream.WriteFloat(m_kLocal.m_fScale);
    stream.WriteUInt32(m_kProperties.GetSize());
    for (const NiPropertyList::Node* n = m_kProperties.GetTail(); n; n = n->m_pkPrev)
        stream.WriteObjectIndex(n->m_element);
    stream.WriteObjectIndex(m_spCollisionObject);
}

// --- Clones

void NiAVObject::CopyIntoClone(NiAVObject* copy, CloningContext& context)
{
    NiObjectNET::CopyIntoClone(copy, context);
    copy->m_usFlags = m_usFlags;
    copy->m_kLocal = m_kLocal;
    CopyPropertiesForClone(copy, context);
    if (m_spCollisionObject)
        copy->AssignCollisionObject(static_cast<NiCollisionObject*>(m_spCollisionObject->MakeCopy(context)));
}

void NiAVObject::CopyPropertiesForClone(NiAVObject* copy, CloningContext& context)
{
    // Tail to head, each at the copy's head: the same order. A property
    // copied already in this clone is shared, as it was in the source.
    for (const NiPropertyList::Node* n = m_kProperties.GetTail(); n; n = n->m_pkPrev) {
        NiProperty* property = n->m_element ? static_cast<NiProperty*>(NiObject::CloneOrReuse(n->m_element, context))
                                            : nullptr;
        copy->m_kProperties.AddHead(property);
    }
}

void NiAVObject::FixUpClone(CloningContext& context)
{
    NiObjectNET::FixUpClone(context);
    FixUpPropertiesForClone(context);
    if (m_spCollisionObject)
        m_spCollisionObject->FixUpClone(context);
}

void NiAVObject::FixUpPropertiesForClone(CloningContext& context)
{
    for (const NiPropertyList::Node* n = m_kProperties.GetHead(); n; n = n->m_pkNext) {
        bool processed = false;
        if (n->m_element && !context.m_kProcessed.Lookup(n->m_element, processed))
            n->m_element->FixUpClone(context);
    }
}

// --- Equivalence and debug lines

bool NiAVObject::IsEquivalent(const NiObject* other) const
{
    if (!NiObjectNET::IsEquivalent(other))
        return false;
    const NiAVObject* o = static_cast<const NiAVObject*>(other);
    if ((m_usFlags & APP_CULLED) != (o->m_usFlags & APP_CULLED))
        return false;
    if (m_kLocal.NotEqual(o->m_kLocal))
        return false;
    if (m_kProperties.GetSize() != o->m_kProperties.GetSize())
        return false;
    for (const NiPropertyList::Node *a = m_kProperties.GetHead(), *b = o->m_kProperties.GetHead(); a;
         a = a->m_pkNext, b = b->m_pkNext) {
        if (!a->m_element != !b->m_element)
            return false;
        if (a->m_element && !a->m_element->IsEquivalent(b->m_element))
            return false;
    }
    if (!m_spCollisionObject != !o->m_spCollisionObject)
        return false;
    return !m_spCollisionObject || m_spCollisionObject->IsEquivalent(o->m_spCollisionObject);
}

void NiAVObject::AddDebugStrings(NiDebugStrings& lines) const
{
    NiObjectNET::AddDebugStrings(lines);
    lines.push_back(FormatDebugTitle("NiAVObject"));
    lines.push_back(FormatDebugBool("m_bAppCulled", GetAppCulled()));
    lines.push_back(m_kLocal.m_Translate.FormatDebug("m_localTranslate"));
    lines.push_back(m_kLocal.m_Rotate.FormatDebug("m_localRotate"));
    lines.push_back(FormatDebugFloat("m_fLocalScale", m_kLocal.m_fScale));
    lines.push_back(m_kWorld.m_Translate.FormatDebug("m_worldTranslate"));
    lines.push_back(m_kWorld.m_Rotate.FormatDebug("m_worldRotate"));
    lines.push_back(FormatDebugFloat("m_worldScale", m_kWorld.m_fScale));
    lines.push_back(m_kWorldBound.FormatDebug("m_kWorldBound"));
    lines.push_back(FormatDebugBool("SelUpdate", (m_usFlags & SELECTIVE_UPDATE) != 0));
    lines.push_back(FormatDebugBool("SelUpdateTransforms", (m_usFlags & SELECTIVE_XFORMS) != 0));
    lines.push_back(FormatDebugBool("SelUpdateRigid", (m_usFlags & SELECTIVE_RIGID) != 0));
    lines.push_back(FormatDebugBool("SelUpdatePropControllers", (m_usFlags & SELECTIVE_PROP_CTLR) != 0));
    for (const NiPropertyList::Node* n = m_kProperties.GetHead(); n; n = n->m_pkNext) {
        if (n->m_element)
            lines.push_back(FormatDebugPointer(n->m_element->GetTypeRecord()->GetName(), n->m_element));
    }
    if (m_spCollisionObject)
        lines.push_back(FormatDebugPointer("m_spCollisionObject", m_spCollisionObject));
}

bool NiAVObject::IsInTopTree(const NiStream& stream, const NiAVObject* object)
{
    const NiAVObject* top = object;
    while (top->GetParent())
        top = top->GetParent();
    for (uint32_t i = 0; i < stream.GetTopObjectCount(); ++i) {
        if (stream.GetTopObjectAt(i) == top)
            return true;
    }
    return false;
}
