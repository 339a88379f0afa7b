/*
 * Clones a type's model and brings the clone's transforms, properties and effects up to date
 * before handing it out.
 */
#include "VehicleTableRow.h"

NiPointer<NiAVObject> VehicleTableRow::CloneModel() const
{
    if (!model)
        return nullptr;
    NiPointer<NiAVObject> copy = static_cast<NiAVObject*>(NiObject::MakeClone(model));
    if (!copy)
        return nullptr;
    copy->UpdateAtTime(0.0f, false);
    copy->RefreshPropertyState();
    copy->RefreshEffectState();
    return copy;
}
