// The extra-data base: the name, the old chained stream form, and the
// create functions of every kind.
#include "NiExtraData.h"

#include <cstring>

#include "CloningContext.h"
#include "NiModules.h"
#include "NiStream.h"

const NiTypeRecord NiExtraData::ms_RTTI("NiExtraData", &NiObject::ms_RTTI);

namespace {

NiMainModuleGuard s_kExtraDataGuard;

// Files before this version chain their items instead of naming them.
constexpr uint32_t kNamedVersion = NiPackVersion(5, 0, 0, 11);

// The value itself means nothing: its initializer runs the declarations at program start, after
// the guard above, since definitions in one file initialize from top to bottom. A new kind needs
// its own line here.
const bool s_bExtraDataDeclared = [] {
    NiDeclareCreateFunction("NiExtraData", NiExtraData::CreateObject);
    NiDeclareCreateFunction("NiBinaryExtraData", NiBinaryExtraData::CreateObject);
    NiDeclareCreateFunction("NiBooleanExtraData", NiBooleanExtraData::CreateObject);
    NiDeclareCreateFunction("NiColorExtraData", NiColorExtraData::CreateObject);
    NiDeclareCreateFunction("NiFloatExtraData", NiFloatExtraData::CreateObject);
    NiDeclareCreateFunction("NiFloatsExtraData", NiFloatsExtraData::CreateObject);
    NiDeclareCreateFunction("NiIntegerExtraData", NiIntegerExtraData::CreateObject);
    NiDeclareCreateFunction("NiIntegersExtraData", NiIntegersExtraData::CreateObject);
    NiDeclareCreateFunction("NiStringExtraData", NiStringExtraData::CreateObject);
    NiDeclareCreateFunction("NiStringsExtraData", NiStringsExtraData::CreateObject);
    NiDeclareCreateFunction("NiSwitchStringExtraData", NiSwitchStringExtraData::CreateObject);
    NiDeclareCreateFunction("NiVectorExtraData", NiVectorExtraData::CreateObject);
    NiDeclareCreateFunction("NiVertWeightsExtraData", NiVertWeightsExtraData::CreateObject);
    return true;
}();

char* CopyText(const char* text)
{
    if (!text)
        return nullptr;
    // The added 1 is for the closing zero, so "abc" takes 4 bytes.
    const size_t length = std::strlen(text) + 1;
    char* copy = new char[length];
    std::memcpy(copy, text, length);
    return copy;
}

} // namespace

NiExtraData::~NiExtraData() { delete[] m_pcName; }

void NiExtraData::SetName(const char* name)
{
    delete[] m_pcName;
    m_pcName = (name && *name) ? CopyText(name) : nullptr;
}

void NiExtraData::CopyIntoClone(NiExtraData* copy, CloningContext& context)
{
    RecordCloneMapping(this, copy, context);
    // SetName makes a text of its own for the copy, so each destructor frees a different array.
    copy->SetName(m_pcName);
}

void NiExtraData::LoadFromStream(NiStream& stream)
{
    NiObject::LoadFromStream(stream);
    if (stream.GetFileVersion() >= kNamedVersion) {
        delete[] m_pcName;
        // The item owns the returned text and later frees it with delete[].
        m_pcName = stream.ReadText();
        return;
    }
    stream.ReadObjectIndex();
    const uint32_t size = stream.ReadCount(1);
    // A derived kind returns here with its bytes still unread, so its own load can go on from
    // them.
    if (size == 0 || !IsExactKind(&NiExtraData::ms_RTTI, this))
        return;
    // An old plain item with data of its own: its bytes become a binary item
    // that stands in for it.
    uint8_t* data = new uint8_t[size];
    if (stream.ReadBytes(data, size)) {
        NiBinaryExtraData* binary = new NiBinaryExtraData;
        binary->SetData(data, size);
        stream.ReplaceCurrentObject(binary);
    }
    // Freed whether or not the read succeeded: SetData has taken its own copy.
    delete[] data;
}

void NiExtraData::LinkAfterLoad(NiStream& stream)
{
    NiObject::LinkAfterLoad(stream);
    if (stream.GetFileVersion() >= kNamedVersion)
        return;
    NiExtraData* next = stream.ResolveNextLinkAs<NiExtraData>();
    // The items linked so far hold no loop: one through this item closes
    // here, and would keep its items alive forever.
    for (NiExtraData* item = next; item; item = item->m_spOldChainNext) {
        // With A already linked to B, linking B to A walks A, then B, which is this item, and
        // fails. An item that names itself is caught on the first turn.
        if (item == this) {
            stream.Fail("an extra data chain that loops");
            return;
        }
    }
    // Stored only after the walk, so a chain refused above never becomes a ring of held items.
    m_spOldChainNext = next;
}

bool NiExtraData::RegisterForSave(NiStream& stream) { return NiObject::RegisterForSave(stream); }

void NiExtraData::SaveToStream(NiStream& stream)
{
    NiObject::SaveToStream(stream);
    stream.WriteText(m_pcName);
}

bool NiExtraData::IsEquivalent(const NiObject* other) const
{
    if (!NiObject::IsEquivalent(other))
        return false;
    const char* name = static_cast<const NiExtraData*>(other)->m_pcName;
    // Two unnamed items match and a named one never matches an unnamed one; strcmp runs only when
    // both texts exist.
    return (!m_pcName && !name) || (m_pcName && name && std::strcmp(m_pcName, name) == 0);
}

void NiExtraData::AddDebugStrings(NiDebugStrings& lines) const
{
    NiObject::AddDebugStrings(lines);
    lines.push_back(FormatDebugTitle("NiExtraData"));
    lines.push_back(FormatDebugText("m_pcName", m_pcName));
}
