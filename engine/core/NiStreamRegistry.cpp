// The process-wide registry of create functions, the post-load callbacks and
// the stream lock.
#include "NiStream.h"

namespace {
constexpr uint32_t kCallbackGrowBy = 3;

// Both tables are made by the first registration and can be absent before it or after
// DestroyRegistries, so code that reads them tests for null first.
NiStringKeyedMap<NiStream::CreateFunction>* s_pkRegistry = nullptr;
PlainPointerArray<NiStream::PostLoadCallback>* s_pkCallbacks = nullptr;
}

void NiStream::CreateRegistries()
{
    if (!s_pkRegistry)
        s_pkRegistry = new NiStringKeyedMap<CreateFunction>(NI_MAP_BUCKETS_LARGE, false);
    if (!s_pkCallbacks)
        s_pkCallbacks = new PlainPointerArray<PostLoadCallback>(0, kCallbackGrowBy);
}

void NiStream::DestroyRegistries()
{
    delete s_pkRegistry;
    // Nulling the pointers lets a later registration build new, empty tables and makes a second
    // call here harmless.
    s_pkRegistry = nullptr;
    delete s_pkCallbacks;
    s_pkCallbacks = nullptr;
}

bool NiStream::RegistriesExist() { return s_pkRegistry != nullptr; }

int32_t NiStream::RegisterLoader(const char* className, CreateFunction create)
{
    if (!className)
        return -1;
    CreateRegistries();
    s_pkRegistry->Store(className, create);
    return 0;
}

void NiStream::UnregisterLoader(const char* className)
{
    if (s_pkRegistry && className)
        s_pkRegistry->Remove(className);
}

bool NiStream::HasCreateFunction(const char* className)
{
    CreateFunction create = nullptr;
    // A name stored with a null function counts as unregistered, hence the last test;
    // CreateObjectByClassName applies the same conditions.
    return s_pkRegistry && className && s_pkRegistry->Lookup(className, create) && create;
}

NiObject* NiStream::CreateObjectByClassName(const char* className)
{
    CreateFunction create = nullptr;
    if (!s_pkRegistry || !className || !s_pkRegistry->Lookup(className, create) || !create)
        return nullptr;
    return create();
}

int32_t NiStream::AddPostLoadCallback(PostLoadCallback callback)
{
    CreateRegistries();
    return s_pkCallbacks->InsertInFirstHole(callback);
}

void NiStream::RemovePostLoadCallback(PostLoadCallback callback)
{
    if (!s_pkCallbacks || !callback)
        return;
    // One entry goes per call, so a callback added twice needs two removals. Null is refused above
    // because it would match an empty slot.
    for (uint32_t i = 0; i < s_pkCallbacks->GetSize(); ++i) {
        if (s_pkCallbacks->GetAt(i) == callback) {
            s_pkCallbacks->RemoveAt(i);
            return;
        }
    }
}

OwnedCriticalSection& NiStream::GetStreamLock()
{
    // Built on the first call, so code that runs during static initialisation can already take the
    // lock.
    static OwnedCriticalSection s_kLock;
    return s_kLock;
}

// The load pass calls the callbacks through this.
void RunPostLoadCallbacks(NiStream& stream, NiObject* object)
{
    if (!s_pkCallbacks)
        return;
    // The size is read again on each turn, so a callback added by another one during the pass also
    // runs if it lands in a later slot.
    for (uint32_t i = 0; i < s_pkCallbacks->GetSize(); ++i) {
        if (NiStream::PostLoadCallback callback = s_pkCallbacks->GetAt(i))
            callback(stream, object);
    }
}
