// The collision object base: the scene-object link and the do-nothing hooks.
#include "NiCollisionObject.h"

#include "NiAVObject.h"
#include "NiModules.h"

const NiTypeRecord NiCollisionObject::ms_RTTI("NiCollisionObject", &NiObject::ms_RTTI);

namespace {
NiMainModuleGuard s_kGuard;
}

void NiCollisionObject::AddDebugStrings(NiDebugStrings& lines) const
{
    NiObject::AddDebugStrings(lines);
    AddOwnDebugStrings(lines);
}

void NiCollisionObject::AddOwnDebugStrings(NiDebugStrings& lines) const
{
    lines.push_back(FormatDebugTitle("NiCollisionObject"));
    lines.push_back(FormatDebugPointer("m_pkSceneObject", m_pkSceneObject));
}

void NiCollisionObject::SetSceneObject(NiAVObject* object)
{
    m_pkSceneObject = object;
    if (object && object->GetCollisionObject() != this)
        object->AssignCollisionObject(this);
}

void NiCollisionObject::ConvertOldFormat(const NiOldCollisionSettings&) {}

void NiCollisionObject::AfterLoad(uint32_t, uint32_t) {}
