// The root's own operations: type record, stream fields, equivalence and
// debug lines.
#include "NiObject.h"

#include <cstring>

#include "CloningContext.h"
#include "NiStream.h"

// Supplies the end point of the operations that derived classes extend: an override such as
// NiObjectNET's calls its base first, and the calls finish here. Most of these defaults do nothing
// or return a neutral value; the others read the memory-group index, register the object, compare
// class names and mark a cloned source as processed.
const NiTypeRecord NiObject::ms_RTTI("NiObject", nullptr);

NiObject* NiObject::MakeCopy(CloningContext&) { return this; }

void NiObject::LoadFromStream(NiStream& stream)
{
    const uint32_t version = stream.GetFileVersion();
    if (version >= NiPackVersion(5, 0, 0, 6) && version <= NiPackVersion(10, 1, 0, 113)) {
        const uint32_t index = stream.ReadUInt32();
        NiMemoryGroup* group = stream.GroupAt(index);
        // The index is consumed either way, but the group is set only if reading and looking it up
        // left the stream without a failure.
        if (!stream.HasFailed())
            SetMemoryGroup(group);
    }
}

void NiObject::LinkAfterLoad(NiStream&) {}

bool NiObject::RegisterForSave(NiStream& stream) { return stream.RegisterSaveObject(this); }

void NiObject::SaveToStream(NiStream&) {}

bool NiObject::IsEquivalent(const NiObject* other) const
{
    return other && std::strcmp(GetTypeRecord()->GetName(), other->GetTypeRecord()->GetName()) == 0;
}

void NiObject::AddDebugStrings(NiDebugStrings& lines) const
{
    lines.push_back(FormatDebugTitle("NiObject"));
    lines.push_back(FormatDebugPointer("this", this));
    lines.push_back(FormatDebugUnsigned("m_uiRefCount", GetRefCount()));
}

void NiObject::AddOwnDebugStrings(NiDebugStrings&) const {}

void NiObject::FixUpClone(CloningContext& context) { context.m_kProcessed.Store(this, true); }

void NiObject::AfterLinkFixUps(NiStream&) {}

uint32_t NiObject::BlockSize() const { return 0; }

NiMemoryGroup* NiObject::GetMemoryGroup() const { return nullptr; }

void NiObject::SetMemoryGroup(NiMemoryGroup*) {}
