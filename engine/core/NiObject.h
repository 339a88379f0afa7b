// The root of the engine's streamable objects: type records and the kind-of
// cast, reading and writing through a NiStream, deep copies through a
// CloningContext, equivalence and debug descriptions. Every class overrides
// these operations in this order and appends its own after them.
#pragma once

#include <cstdint>

#include "DebugText.h"
#include "NiPointer.h"
#include "NiRefObject.h"
#include "NiTypeRecord.h"

class CloningContext;
class NiMemoryGroup;
class NiStream;

class NiObject : public NiRefObject {
public:
    static const NiTypeRecord ms_RTTI;

    NiObject() = default;
    ~NiObject() override = default;

    virtual const NiTypeRecord* GetTypeRecord() const { return &ms_RTTI; }
    // The copy of this object for a clone. The root shares the object: a
    // class that can be copied creates an empty object of its own class and
    // copies its members into it.
    virtual NiObject* MakeCopy(CloningContext& context);
    // Reads this object's fields (the root's: a memory-group index in files
    // from 5.0.0.6 up to 10.1.0.113).
    virtual void LoadFromStream(NiStream& stream);
    // Takes back the links LoadFromStream read, in the same order.
    virtual void LinkAfterLoad(NiStream& stream);
    // False when the object was registered already; overriders stop there,
    // else register the objects they link to.
    virtual bool RegisterForSave(NiStream& stream);
    virtual void SaveToStream(NiStream& stream);
    // Same class name (and, in overriders, equal members); false for null.
    virtual bool IsEquivalent(const NiObject* other) const;
    // Appends this object's lines: its base's first, then a title and members.
    virtual void AddDebugStrings(NiDebugStrings& lines) const;
    virtual void AddOwnDebugStrings(NiDebugStrings& lines) const;
    // The second pass of a clone, on the source, once the copy exists.
    virtual void FixUpClone(CloningContext& context);
    // After every object of a file is linked.
    virtual void AfterLinkFixUps(NiStream& stream);
    // Bytes of array data a memory group would hold for this object.
    virtual uint32_t BlockSize() const;
    virtual NiMemoryGroup* GetMemoryGroup() const;
    virtual void SetMemoryGroup(NiMemoryGroup* group);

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

    // --- Cloning (NiObjectClone.cpp)
    // A deep copy through a context of its own with the current defaults.
    // The copy is unreferenced.
    static NiObject* MakeClone(NiObject* object);
    // The same through the caller's context, so several clones share it.
    static NiObject* CloneWithContext(NiObject* object, CloningContext& context);
    // The copy made already in this context, else a new one.
    static NiObject* CloneOrReuse(NiObject* object, CloningContext& context);
    // Every CopyIntoClone step calls this first.
    static void RecordCloneMapping(NiObject* source, NiObject* copy, CloningContext& context);
    // A copy made by saving into memory and loading back; null when the
    // bytes do not load.
    static NiPointer<NiObject> CopyViaStream(NiObject* object);
};
