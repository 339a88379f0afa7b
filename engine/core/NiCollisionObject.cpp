// The collision object base: the scene-object link, its stream record and
// the do-nothing hooks.
#include "NiCollisionObject.h"

#include "NiAVObject.h"
#include "NiModules.h"
#include "NiStream.h"

// Keeps a collision object and its scene object pointing at each other, and stores that link in
// files as one object index. The constructor and SetSceneObject set their own side first and only
// then call AssignCollisionObject, so a call back finds the pointer already in place. A load goes
// another way: LinkAfterLoad only stores the pointer, and AfterLinkFixUps later checks that both
// sides agree.
const NiTypeRecord NiCollisionObject::ms_RTTI("NiCollisionObject", &NiObject::ms_RTTI);

namespace {
NiMainModuleGuard s_kCollisionObjectGuard;
}

NiCollisionObject::NiCollisionObject(NiAVObject* object)
{
    m_pkSceneObject = object;
    if (object && object->GetCollisionObject() != this)
        object->AssignCollisionObject(this);
}

void NiCollisionObject::LoadFromStream(NiStream& stream)
{
    NiObject::LoadFromStream(stream);
    stream.ReadObjectIndex();
}

void NiCollisionObject::LinkAfterLoad(NiStream& stream)
{
    NiObject::LinkAfterLoad(stream);
    m_pkSceneObject = stream.ResolveNextLinkAs<NiAVObject>();
}

bool NiCollisionObject::RegisterForSave(NiStream& stream)
{
    const bool first = NiObject::RegisterForSave(stream);
    // The link is followed only when the base answers true, so a repeated call that gets false
    // does not go round the link back to the scene object again.
    if (first && m_pkSceneObject)
        m_pkSceneObject->RegisterForSave(stream);
    return first;
}

void NiCollisionObject::SaveToStream(NiStream& stream)
{
    NiObject::SaveToStream(stream);
    stream.WriteObjectIndex(m_pkSceneObject);
}

bool NiCollisionObject::IsEquivalent(const NiObject* other) const
{
    if (!NiObject::IsEquivalent(other))
        return false;
    const auto* o = static_cast<const NiCollisionObject*>(other);
    // Each ! turns a pointer into a truth value: two nulls compare equal, as do two different
    // objects, while null against an object does not.
    return !m_pkSceneObject == !o->m_pkSceneObject;
}

void NiCollisionObject::AfterLinkFixUps(NiStream& stream)
{
    NiObject::AfterLinkFixUps(stream);
    // A missing scene object fails the stream just as a mismatched one does; the link is not
    // repaired here.
    if (!m_pkSceneObject || m_pkSceneObject->GetCollisionObject() != this)
        stream.Fail("a collision object whose scene link does not name the object that holds it");
}

void NiCollisionObject::CopyIntoClone(NiCollisionObject* clone, CloningContext& context)
{
    RecordCloneMapping(this, clone, context);
}

void NiCollisionObject::AddDebugStrings(NiDebugStrings& lines) const
{
    NiObject::AddDebugStrings(lines);
    lines.push_back(FormatDebugTitle("NiCollisionObject"));
    AddOwnDebugStrings(lines);
}

void NiCollisionObject::AddOwnDebugStrings(NiDebugStrings& lines) const
{
    lines.push_back(FormatDebugTitle("NiCollisionObject"));
    lines.push_back(FormatDebugPointer("m_pkSceneObject", m_pkSceneObject));
}

void NiCollisionObject::SetSceneObject(NiAVObject* object)
{
    // Nothing is called on the object held before, so passing null clears this side only.
    m_pkSceneObject = object;
    if (object && object->GetCollisionObject() != this)
        object->AssignCollisionObject(this);
}

void NiCollisionObject::Initialize(const NiOldCollisionSettings&) {}

void NiCollisionObject::ConvertOldModes(uint32_t, uint32_t) {}
