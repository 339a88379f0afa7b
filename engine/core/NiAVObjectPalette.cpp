// The default object palette: look-ups with the remembered tree search,
// clone fix-up, stream fields, equivalence.
#include "NiAVObjectPalette.h"

#include "CloningContext.h"
#include "DebugText.h"
#include "NiModules.h"
#include "NiStream.h"

// Answers name look-ups from a hash map and falls back to a search of the scene tree, storing each
// hit. Loading and clone fix-up fill the map through the same SetAVObject that callers use, so a
// null object is never stored. An entry stays until it is replaced or removed, even if its object
// is renamed or SetScene changes the root. Cloning takes two steps: MakeCopy records an empty
// palette, and FixUpClone fills it once the scene objects have their own copies.
const NiTypeRecord NiAVObjectPalette::ms_RTTI("NiAVObjectPalette", &NiObject::ms_RTTI);
const NiTypeRecord NiDefaultAVObjectPalette::ms_RTTI("NiDefaultAVObjectPalette", &NiAVObjectPalette::ms_RTTI);

namespace {
NiMainModuleGuard s_kAVObjectPaletteGuard;

// The variable exists for its initialiser, which hands over the class name and StreamCreate during
// static initialisation.
const bool s_bAVObjectPaletteDeclared = NiDeclareCreateFunction("NiDefaultAVObjectPalette", NiDefaultAVObjectPalette::StreamCreate);

// Null both for a null source and for one without a recorded copy, so callers need a single test.
NiObject* CopyIn(CloningContext& context, NiObject* source)
{
    NiObject* copy = nullptr;
    return source && context.m_kCopies.Lookup(source, copy) ? copy : nullptr;
}
} // namespace

NiAVObject* NiDefaultAVObjectPalette::GetMapped(const char* name) const
{
    NiAVObject* object = nullptr;
    return name && m_kHash.Lookup(name, object) ? object : nullptr;
}

NiAVObject* NiDefaultAVObjectPalette::GetAVObject(const char* name)
{
    if (!name)
        return nullptr;
    NiAVObject* object = nullptr;
    if (m_kHash.Lookup(name, object))
        return object;
    if (!m_pkScene)
        return nullptr;
    object = m_pkScene->FindObjectNamed(name);
    if (object)
        SetAVObject(name, object);
    return object;
}

void NiDefaultAVObjectPalette::SetAVObject(const char* name, NiAVObject* object)
{
    if (!name)
        return;
    if (object)
        m_kHash.Store(name, object);
    else
        m_kHash.Remove(name);
}

// --- Clones

NiObject* NiDefaultAVObjectPalette::MakeCopy(CloningContext& context)
{
    NiDefaultAVObjectPalette* copy = new NiDefaultAVObjectPalette;
    RecordCloneMapping(this, copy, context);
    return copy;
}

void NiDefaultAVObjectPalette::FixUpClone(CloningContext& context)
{
    NiAVObjectPalette::FixUpClone(context);
    NiObject* found = CopyIn(context, this);
    // Without a separate copy there is nothing to fill, and storing into this palette would change
    // the map being walked below.
    if (!found || found == this)
        return;
    NiDefaultAVObjectPalette* copy = static_cast<NiDefaultAVObjectPalette*>(found);
    // If the root was not cloned, the copy's root stays null and it answers from its mapped
    // entries alone, without reaching into the source's scene.
    if (NiObject* root = CopyIn(context, m_pkScene))
        copy->m_pkScene = static_cast<NiAVObject*>(root);
    NiMapPosition position = m_kHash.FirstNode();
    while (position) {
        const char* name = nullptr;
        NiAVObject* object = nullptr;
        // GetNext also advances the position, so it must run on every turn for the loop to end.
        m_kHash.GetNext(position, name, object);
        if (NiObject* objectCopy = CopyIn(context, object))
            copy->SetAVObject(name, static_cast<NiAVObject*>(objectCopy));
    }
}

// --- Stream fields

void NiDefaultAVObjectPalette::LoadFromStream(NiStream& stream)
{
    NiAVObjectPalette::LoadFromStream(stream);
    m_pkScene = static_cast<NiAVObject*>(stream.ReadAndResolveLink(&NiAVObject::ms_RTTI));
    const uint32_t count = stream.ReadCount(8);
    for (uint32_t i = 0; i < count && !stream.HasFailed(); ++i) {
        char* name = stream.ReadText();
        // The link is read even when the name is null, which keeps the stream in step for the next
        // entry.
        NiAVObject* object = static_cast<NiAVObject*>(stream.ReadAndResolveLink(&NiAVObject::ms_RTTI));
        if (name && object && !stream.HasFailed())
            SetAVObject(name, object);
        // Freed on every turn, stored or not, so the map must keep its own copy of the key.
        delete[] name;
    }
}

void NiDefaultAVObjectPalette::SaveToStream(NiStream& stream)
{
    NiAVObjectPalette::SaveToStream(stream);
    stream.WriteObjectIndex(m_pkScene);
    // The count precedes the entries because loading uses it as its loop bound; the loop below
    // must therefore write every entry, skipping none.
    stream.WriteUInt32(m_kHash.GetCount());
    NiMapPosition position = m_kHash.FirstNode();
    while (position) {
        const char* name = nullptr;
        NiAVObject* object = nullptr;
        m_kHash.GetNext(position, name, object);
        stream.WriteText(name);
        stream.WriteObjectIndex(object);
    }
}

// --- Equivalence and debug lines

bool NiDefaultAVObjectPalette::IsEquivalent(const NiObject* other) const
{
    if (!NiAVObjectPalette::IsEquivalent(other))
        return false;
    // The other's look-up may search and remember: it is not changed in
    // what it answers.
    NiDefaultAVObjectPalette* o = const_cast<NiDefaultAVObjectPalette*>(static_cast<const NiDefaultAVObjectPalette*>(other));
    // Compared before the loop, since look-ups in the other palette can add entries. With {a, b}
    // here and {a, c} there, the counts match at 2, and b may still be found by searching the
    // other's scene, which brings its map to 3.
    if (m_kHash.GetCount() != o->m_kHash.GetCount())
        return false;
    NiMapPosition position = m_kHash.FirstNode();
    while (position) {
        const char* name = nullptr;
        NiAVObject* object = nullptr;
        m_kHash.GetNext(position, name, object);
        // Only the presence of the name counts; the objects found are not compared, nor are the
        // two roots.
        if (!o->GetAVObject(name))
            return false;
    }
    return true;
}

void NiDefaultAVObjectPalette::AddDebugStrings(NiDebugStrings& lines) const
{
    NiAVObjectPalette::AddDebugStrings(lines);
    lines.push_back(FormatDebugTitle("NiDefaultAVObjectPalette"));
}
