// The root of the engine's typed objects: every class answers its own type
// record, and the kind-of cast walks the records.
#pragma once

#include "NiRefObject.h"
#include "NiTypeRecord.h"

class NiObject : public NiRefObject {
public:
    static const NiTypeRecord ms_RTTI;

    virtual const NiTypeRecord* GetTypeRecord() const { return &ms_RTTI; }

    // The object when it is of the record's class or derives from it;
    // null otherwise and for a null object.
    static NiObject* CastIfKindOf(const NiTypeRecord* record, const NiObject* object)
    {
        if (object && object->GetTypeRecord()->IsKindOf(record))
            return const_cast<NiObject*>(object);
        return nullptr;
    }
    // True only for an object of exactly the record's class.
    static bool IsExactKind(const NiTypeRecord* record, const NiObject* object)
    {
        return object && object->GetTypeRecord() == record;
    }
};
