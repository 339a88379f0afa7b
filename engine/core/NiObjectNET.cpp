// Named objects: the name, the sorted extra-data array, the controller
// chain, their copies and comparisons, and their stream fields at every
// version (including the old chained extra data).
#include "NiObjectNET.h"

#include <cstring>
#include <string>
#include <unordered_set>
#include <utility>

#include "CloningContext.h"
#include "NiModules.h"
#include "NiStream.h"

// Keeps an object's name, its extra data and its controller chain, and carries them through
// clones, comparison and files. Extra data is an array sorted by name without duplicates;
// additions pass through InsertExtraDataSorted, and the binary searches rely on that order.
// Loading takes three steps: LoadFromStream reads indices, LinkAfterLoad turns them into pointers,
// and AfterLinkFixUps, once the whole file is linked, converts old extra-data chains and checks
// the controllers. Clones likewise go through CopyIntoClone first and FixUpClone afterwards.
const NiTypeRecord NiObjectNET::ms_RTTI("NiObjectNET", &NiObject::ms_RTTI);

namespace {

NiMainModuleGuard s_kObjectNETGuard;

// Files before this version chain extra data through the items themselves.
constexpr uint32_t kListVersion = NiPackVersion(5, 0, 0, 11);

// Byte-wise order of the texts as unsigned bytes (strcmp's).
int CompareNames(const char* a, const char* b) { return std::strcmp(a, b); }

// "NiStringExtraData" gives "NiString"; a class name without the text, or
// starting with it, gives an empty prefix.
std::string GeneratedNamePrefix(const char* className)
{
    const char* found = std::strstr(className, "ExtraData");
    if (!found || found == className)
        return std::string();
    return std::string(className, found);
}

} // namespace

NiObjectNET::~NiObjectNET()
{
    delete[] m_pcName;
    RemoveAllExtraData();
    // A controller held elsewhere must not keep pointing here.
    for (NiTimeController* c = m_spControllers; c; c = c->GetNext()) {
        // A controller already aimed at another object keeps its target. The walk comes before the
        // head is released, while the chain is still intact.
        if (c->GetTarget() == this)
            c->ForgetTarget();
    }
    m_spControllers = nullptr;
}

// --- Name

void NiObjectNET::AssignName(const char* name)
{
    delete[] m_pcName;
    m_pcName = nullptr;
    if (!name)
        return;
    const size_t length = std::strlen(name) + 1;
    m_pcName = new char[length];
    std::memcpy(m_pcName, name, length);
}

// --- Extra data

NiExtraData* NiObjectNET::FindExtraData(const char* name) const
{
    if (!name)
        return nullptr;
    // Searches the half-open range from low up to high. With 5 items the first probe is 2; if that
    // name sorts before the wanted one, low becomes 3 and the next probe is 4. Names are not null
    // here, as the insertion refuses unnamed items.
    uint32_t low = 0;
    uint32_t high = m_uiExtraCount;
    while (low < high) {
        const uint32_t mid = low + (high - low) / 2;
        const int order = CompareNames(m_pspExtra[mid]->GetName(), name);
        if (order == 0)
            return m_pspExtra[mid];
        if (order < 0)
            low = mid + 1;
        else
            high = mid;
    }
    return nullptr;
}

bool NiObjectNET::AddExtraData(NiExtraData* item)
{
    NiPointer<NiExtraData> held(item);
    if (!item)
        return false;
    // An unnamed item gets a name from its class and the current count: a NiStringExtraData added
    // to an array of 2 becomes "NiStringED002". The name must be set before insertion, which sorts
    // by it.
    if (!item->GetName()) {
        const std::string name = GeneratedNamePrefix(item->GetTypeRecord()->GetName()) +
                                 FormatDebugPrintf("ED%03u", m_uiExtraCount);
        item->SetName(name.c_str());
    }
    return InsertExtraDataSorted(item);
}

bool NiObjectNET::AddExtraDataNamed(const char* name, NiExtraData* item)
{
    // Held from here: a refused item nobody else holds is deleted on return.
    NiPointer<NiExtraData> held(item);
    if (!name || !item)
        return false;
    // An item that already has a name must carry the one asked for; it is refused rather than
    // renamed, since it may sit in another object's sorted array under that name.
    if (item->GetName()) {
        if (std::strcmp(item->GetName(), name) != 0)
            return false;
    } else {
        item->SetName(name);
    }
    return AddExtraData(item);
}

bool NiObjectNET::InsertExtraDataSorted(NiExtraData* item)
{
    if (!item)
        return false;
    // Held from here: a refused item nobody else holds is deleted on return.
    NiPointer<NiExtraData> held(item);
    if (!item->GetName())
        return false;
    // The first item creates an array of one slot. Later growth doubles and adds one, so the
    // capacities run 1, 3, 7, 15 unless ReserveExtraData has set another.
    if (m_uiExtraCapacity == 0) {
        m_pspExtra = new NiPointer<NiExtraData>[1];
        m_pspExtra[0] = item;
        m_uiExtraCount = 1;
        m_uiExtraCapacity = 1;
        return true;
    }
    if (m_uiExtraCount == m_uiExtraCapacity && !ReserveExtraData(2 * m_uiExtraCapacity + 1))
        return false;
    // The item goes in at the end and is swapped down until the name before it is smaller. Adding
    // B to A, C gives A, C, B, then A, B, C, and stops at A.
    m_pspExtra[m_uiExtraCount++] = item;
    for (uint32_t j = m_uiExtraCount - 1; j > 0; --j) {
        const int order = CompareNames(m_pspExtra[j - 1]->GetName(), m_pspExtra[j]->GetName());
        // The new item is at j and the older one of that name at j - 1, so removing j keeps the
        // older. Adding a second B to A, B, D reaches A, B, B, D, and removing index 2 restores A,
        // B, D.
        if (order == 0) {
            RemoveExtraDataAt(j);
            return false;
        }
        if (order < 0)
            break;
        std::swap(m_pspExtra[j - 1], m_pspExtra[j]);
    }
    return true;
}

bool NiObjectNET::RemoveExtraDataNamed(const char* name)
{
    if (!name)
        return false;
    for (uint32_t low = 0, high = m_uiExtraCount; low < high;) {
        const uint32_t mid = low + (high - low) / 2;
        const int order = CompareNames(m_pspExtra[mid]->GetName(), name);
        if (order == 0) {
            RemoveExtraDataAt(mid);
            return true;
        }
        if (order < 0)
            low = mid + 1;
        else
            high = mid;
    }
    return false;
}

bool NiObjectNET::RemoveExtraDataAtIndex(uint32_t index)
{
    if (index >= m_uiExtraCount)
        return false;
    RemoveExtraDataAt(index);
    return true;
}

void NiObjectNET::RemoveExtraDataAt(uint32_t index)
{
    if (index >= m_uiExtraCount)
        return;
    m_pspExtra[index] = nullptr;
    // Closes the gap by shifting the later items down one, which keeps them sorted.
    for (uint32_t i = index + 1; i < m_uiExtraCount; ++i)
        m_pspExtra[i - 1] = std::move(m_pspExtra[i]);
    --m_uiExtraCount;
    // Empties the slot just past the new count, so that no reference lingers outside the used
    // range.
    m_pspExtra[m_uiExtraCount] = nullptr;
}

void NiObjectNET::RemoveAllExtraData()
{
    for (uint32_t i = m_uiExtraCount; i > 0; --i)
        m_pspExtra[i - 1] = nullptr;
    delete[] m_pspExtra;
    m_pspExtra = nullptr;
    m_uiExtraCount = 0;
    // A capacity of 0 goes with a null array; it sends the next insertion down the branch that
    // allocates the first slot.
    m_uiExtraCapacity = 0;
}

bool NiObjectNET::ReserveExtraData(uint32_t capacity)
{
    // Can shrink the array as well, down to the number of items held but not below it. Zero is
    // refused even for an empty array.
    if (capacity == 0 || capacity < m_uiExtraCount)
        return false;
    NiPointer<NiExtraData>* slots = new NiPointer<NiExtraData>[capacity];
    for (uint32_t i = 0; i < m_uiExtraCount; ++i)
        slots[i] = std::move(m_pspExtra[i]);
    delete[] m_pspExtra;
    m_pspExtra = slots;
    m_uiExtraCapacity = capacity;
    return true;
}

// --- Controllers

void NiObjectNET::PrependController(NiTimeController* controller)
{
    if (!controller)
        return;
    // Prepending a controller of the chain would close it into a loop.
    for (NiTimeController* c = m_spControllers; c; c = c->GetNext()) {
        if (c == controller)
            return;
    }
    // The old head becomes the new controller's next before m_spControllers is overwritten; the
    // other way round, the rest of the chain would be lost.
    controller->SetNextInChain(m_spControllers);
    m_spControllers = controller;
}

void NiObjectNET::UnlinkController(NiTimeController* controller)
{
    if (!controller || !m_spControllers)
        return;
    // Keeps the controller alive while the links change; a controller that
    // only the chain held is deleted when this goes.
    NiPointer<NiTimeController> held(controller);
    if (m_spControllers == controller) {
        m_spControllers = controller->GetNext();
        controller->SetNextInChain(nullptr);
        return;
    }
    // Looks one controller ahead, because unlinking changes the next link of the one before. A
    // controller that is not in the chain leaves everything as it was.
    for (NiTimeController* c = m_spControllers; c->GetNext(); c = c->GetNext()) {
        if (c->GetNext() == controller) {
            // The neighbour takes over the rest of the chain before the controller's own link is
            // cleared; reversed, it would be given null and the tail would drop off.
            c->SetNextInChain(controller->GetNext());
            controller->SetNextInChain(nullptr);
            return;
        }
    }
}

// Gives the first match from the head; a controller of a class derived from the record's also
// matches.
NiTimeController* NiObjectNET::FindControllerOfKind(const NiTypeRecord* record) const
{
    for (NiTimeController* c = m_spControllers; c; c = c->GetNext()) {
        if (c->GetTypeRecord()->IsKindOf(record))
            return c;
    }
    return nullptr;
}

// --- Clones, equivalence, debug lines

void NiObjectNET::CopyIntoClone(NiObjectNET* copy, CloningContext& context)
{
    // Recorded before any member is copied, so a lookup made while the extra data or controllers
    // are being copied already finds this copy.
    RecordCloneMapping(this, copy, context);
    delete[] copy->m_pcName;
    copy->m_pcName = context.CopyName(m_pcName);
    for (uint32_t i = 0; i < m_uiExtraCount; ++i) {
        // Items that are not cloneable are left out, so the copy can hold fewer than the source
        // and then does not compare as equivalent.
        if (m_pspExtra[i]->IsCloneable())
            copy->AddExtraData(static_cast<NiExtraData*>(m_pspExtra[i]->MakeCopy(context)));
    }
    // Only the head is asked for a copy here; carrying on along the chain is up to the
    // controller's own MakeCopy. FixUpClone and RegisterForSave call the head alone in the same
    // way.
    if (m_spControllers)
        copy->m_spControllers = static_cast<NiTimeController*>(m_spControllers->MakeCopy(context));
}

void NiObjectNET::FixUpClone(CloningContext& context)
{
    NiObject::FixUpClone(context);
    // Items that CopyIntoClone skipped are visited too, so an item's FixUpClone must cope with
    // having no copy in the context.
    for (uint32_t i = 0; i < m_uiExtraCount; ++i)
        m_pspExtra[i]->FixUpClone(context);
    if (m_spControllers)
        m_spControllers->FixUpClone(context);
}

bool NiObjectNET::IsEquivalent(const NiObject* other) const
{
    if (!NiObject::IsEquivalent(other))
        return false;
    const NiObjectNET* o = static_cast<const NiObjectNET*>(other);
    // One null name and one set name differ; strcmp runs only when both are set, and two null
    // names are equal.
    if (!m_pcName != !o->m_pcName || (m_pcName && std::strcmp(m_pcName, o->m_pcName) != 0))
        return false;
    if (m_uiExtraCount != o->m_uiExtraCount)
        return false;
    for (uint32_t i = 0; i < m_uiExtraCount; ++i) {
        if (!m_pspExtra[i]->IsEquivalent(o->m_pspExtra[i]))
            return false;
    }
    // Equal lengths let the loop below step through both chains while testing only a.
    if (NiTimeController::ChainLength(m_spControllers) != NiTimeController::ChainLength(o->m_spControllers))
        return false;
    for (NiTimeController *a = m_spControllers, *b = o->m_spControllers; a; a = a->GetNext(), b = b->GetNext()) {
        if (!a->IsEquivalent(b))
            return false;
    }
    return true;
}

void NiObjectNET::AddDebugStrings(NiDebugStrings& lines) const
{
    NiObject::AddDebugStrings(lines);
    lines.push_back(FormatDebugTitle("NiObjectNET"));
    lines.push_back(FormatDebugText("m_pcName", m_pcName));
    for (uint32_t i = 0; i < m_uiExtraCount; ++i)
        m_pspExtra[i]->AddDebugStrings(lines);
    for (NiTimeController* c = m_spControllers; c; c = c->GetNext())
        c->AddDebugStrings(lines);
}

// --- Stream fields

void NiObjectNET::LoadFromStream(NiStream& stream)
{
    NiObject::LoadFromStream(stream);
    delete[] m_pcName;
    m_pcName = stream.ReadText();
    // From kListVersion on, the file holds a list of items; before it, the single index of the
    // first item in a chain. In both cases the controller index follows, and LinkAfterLoad takes
    // the links in this order.
    if (stream.GetFileVersion() >= kListVersion)
        stream.ReadObjectIndexList();
    else
        stream.ReadObjectIndex();
    stream.ReadObjectIndex();
}

void NiObjectNET::LinkAfterLoad(NiStream& stream)
{
    NiObject::LinkAfterLoad(stream);
    if (stream.GetFileVersion() >= kListVersion) {
        // The count was checked against the file's bytes when it was read.
        const uint32_t count = stream.NextLinkCount();
        // Reserves once instead of growing step by step. A count of 0 never gets here, which
        // matters because ReserveExtraData refuses 0.
        if (count > m_uiExtraCapacity)
            ReserveExtraData(count);
        for (uint32_t i = 0; i < count && !stream.HasFailed(); ++i)
            AddExtraData(stream.ResolveNextLinkAs<NiExtraData>());
    } else {
        // Only noted for now: the items may not have their own next links yet, so the chain is
        // followed in AfterLinkFixUps.
        m_pkOldFirstExtra = stream.ResolveNextLinkAs<NiExtraData>();
    }
    m_spControllers = stream.ResolveNextLinkAs<NiTimeController>();
}

void NiObjectNET::TakeOldChain(NiStream& stream)
{
    NiExtraData* first = m_pkOldFirstExtra;
    m_pkOldFirstExtra = nullptr;
    // Check the whole chain before changing anything: a loop or an item named
    // twice fails the load. Each distinct item is an object of the file, so
    // the walk ends within the file's object count.
    std::unordered_set<const NiExtraData*> seen;
    for (NiExtraData* item = first; item; item = item->GetOldChainNext()) {
        if (!seen.insert(item).second) {
            stream.Fail("an extra data chain that loops");
            return;
        }
        // Another owner took it apart already: sharing it would rename an
        // item inside that owner's sorted array.
        if (item->GetName()) {
            stream.Fail("an extra data item in two chains");
            return;
        }
    }
    NiExtraData* item = first;
    while (item) {
        // The next item is fetched before the link to it is cleared. AddExtraData then names each
        // item by the count so far: two NiStringExtraData in an empty array become "NiStringED000"
        // and "NiStringED001".
        NiExtraData* next = item->GetOldChainNext();
        item->ClearOldChainNext();
        item->SetName(nullptr);
        AddExtraData(item);
        item = next;
    }
}

void NiObjectNET::AfterLinkFixUps(NiStream& stream)
{
    NiObject::AfterLinkFixUps(stream);
    // Comes before the vertex-weights pass below, so that weights arriving through an old chain
    // are removed too.
    if (stream.GetFileVersion() < kListVersion)
        TakeOldChain(stream);
    // A chained controller aimed at another object could outlive it: its
    // target is not counted.
    uint32_t length = 0;
    for (NiTimeController* c = m_spControllers; c; c = c->GetNext()) {
        if (c->GetTarget() && c->GetTarget() != this) {
            stream.Fail("a chained controller whose target is another object");
            return;
        }
        // A chain of exactly the limit passes. The count also ends the walk on a chain that closes
        // on itself, which has no null end.
        if (++length > NI_MAX_CONTROLLER_CHAIN) {
            stream.Fail("a controller chain longer than the limit");
            return;
        }
    }
    // The obsolete vertex weights never stay attached.
    for (uint32_t i = 0; i < m_uiExtraCount;) {
        if (IsExactKind(&NiVertWeightsExtraData::ms_RTTI, m_pspExtra[i])) {
            RemoveExtraDataAt(i);
            // Removal shifts the later items down, so the scan starts over from 0. Each restart
            // follows a removal, so the loop ends.
            i = 0;
        } else {
            ++i;
        }
    }
}

bool NiObjectNET::RegisterForSave(NiStream& stream)
{
    if (!NiObject::RegisterForSave(stream))
        return false;
    for (uint32_t i = 0; i < m_uiExtraCount; ++i) {
        if (m_pspExtra[i]->IsStreamable())
            m_pspExtra[i]->RegisterForSave(stream);
    }
    if (m_spControllers)
        m_spControllers->RegisterForSave(stream);
    return true;
}

void NiObjectNET::SaveToStream(NiStream& stream)
{
    NiObject::SaveToStream(stream);
    stream.WriteText(m_pcName);
    // The count goes ahead of the indices, so the streamable items are counted in a pass of their
    // own: three items with one not streamable write 2 and then two indices. The list form is
    // written whatever version the object was loaded from.
    uint32_t streamable = 0;
    for (uint32_t i = 0; i < m_uiExtraCount; ++i)
        streamable += m_pspExtra[i]->IsStreamable() ? 1 : 0;
    stream.WriteUInt32(streamable);
    for (uint32_t i = 0; i < m_uiExtraCount; ++i) {
        if (m_pspExtra[i]->IsStreamable())
            stream.WriteObjectIndex(m_pspExtra[i]);
    }
    NiTimeController* head = m_spControllers;
    // Leading controllers that are not streamable are passed over, and the first streamable one is
    // written as the head, or null if there is none.
    while (head && !head->IsStreamable())
        head = head->GetNext();
    stream.WriteObjectIndex(head);
}
