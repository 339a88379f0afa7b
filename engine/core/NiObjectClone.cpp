// Deep copies: the two passes of a clone, and a copy through the stream.
#include "CloningContext.h"
#include "NiObject.h"
#include "NiStream.h"

// Clones in two passes: MakeCopy builds the copies and records them in the context, then
// FixUpClone runs on the source to mend links that need the finished map. CloneOrReuse does the
// first pass alone, so the second remains with whoever started the clone. CopyViaStream avoids
// both by saving to a buffer and loading it with a second stream.
NiObject* NiObject::MakeClone(NiObject* object)
{
    if (!object)
        return nullptr;
    CloningContext context;
    return CloneWithContext(object, context);
}

NiObject* NiObject::CloneWithContext(NiObject* object, CloningContext& context)
{
    if (!object)
        return nullptr;
    NiObject* copy = object->MakeCopy(context);
    object->FixUpClone(context);
    return copy;
}

NiObject* NiObject::CloneOrReuse(NiObject* object, CloningContext& context)
{
    if (!object)
        return nullptr;
    NiObject* copy = nullptr;
    if (context.m_kCopies.Lookup(object, copy) && copy)
        return copy;
    return object->MakeCopy(context);
}

void NiObject::RecordCloneMapping(NiObject* source, NiObject* copy, CloningContext& context)
{
    context.m_kCopies.Store(source, copy);
}

NiPointer<NiObject> NiObject::CopyViaStream(NiObject* object)
{
    NiStream stream;
    stream.AddTopObject(object);
    uint8_t* data = nullptr;
    uint32_t size = 0;
    if (!stream.SaveToBuffer(data, size))
        return nullptr;
    std::unique_ptr<uint8_t[]> owned(data);
    NiStream reader;
    if (!reader.LoadFromBuffer(owned.get(), size) || reader.GetTopObjectCount() == 0)
        return nullptr;
    // The returned pointer takes its reference before the reader is destroyed.
    return reader.GetTopObjectAt(0);
}
