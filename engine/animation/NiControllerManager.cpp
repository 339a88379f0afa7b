// The controller manager: owning and naming sequences, stepping them, its
// stream record, and cloning with the rebinding of the copy's sequences.
#include "NiControllerManager.h"

#include "CloningContext.h"
#include "NiAVObject.h"
#include "NiAnimationModule.h"
#include "NiStream.h"

namespace {
NiAnimationModuleGuard s_kControllerManagerGuard;
}

const NiTypeRecord NiControllerManager::ms_RTTI("NiControllerManager", &NiTimeController::ms_RTTI);

NiControllerManager::NiControllerManager() = default;

// A sequence may outlive its manager when something else still holds it, and its back pointer
// would then dangle. Only sequences that name this manager are cleared.
NiControllerManager::~NiControllerManager()
{
    for (uint32_t i = 0; i < m_kSequences.GetSize(); ++i) {
        NiControllerSequence* sequence = m_kSequences.GetAt(i);
        if (sequence && sequence->GetManager() == this)
            sequence->SetManager(nullptr);
    }
}

bool NiControllerManager::TargetIsRequiredType() const
{
    return CastIfKindOf(&NiAVObject::ms_RTTI, m_pkTarget) != nullptr;
}

// The map leads from a name to a slot in m_kSequences. Null for a null or unknown name; a sequence
// without a name is held and stepped but cannot be found here.
NiControllerSequence* NiControllerManager::GetSequenceByName(const char* name) const
{
    uint32_t index = 0;
    if (!name || !m_kIndexMap.Lookup(name, index))
        return nullptr;
    return m_kSequences.GetAt(index);
}

// A sequence belongs to one manager at a time, so null and already managed sequences are refused
// with nothing changed. Loading and cloning rely on this and ignore the result.
bool NiControllerManager::AdoptSequence(NiControllerSequence* sequence)
{
    if (!sequence || sequence->GetManager())
        return false;
    sequence->SetManager(this);
    // A sequence without an accumulation root name takes the name of the manager's target; an
    // existing name is kept.
    if (!sequence->GetAccumRootName() && m_pkTarget)
        sequence->SetAccumRootName(m_pkTarget->NameText());
    // A freed slot is used again: with slots A, empty, C a new sequence lands at index 1, and that
    // index is what the name map stores. Slots can therefore be null, which is why the loops over
    // m_kSequences test each one.
    const int32_t index = m_kSequences.InsertInFirstHole(sequence);
    if (sequence->GetName())
        m_kIndexMap.Store(sequence->GetName(), static_cast<uint32_t>(index));
    return true;
}

void NiControllerManager::Update(float time)
{
    if (!GetActive())
        return;
    for (uint32_t i = 0; i < m_kSequences.GetSize(); ++i) {
        if (NiControllerSequence* sequence = m_kSequences.GetAt(i))
            sequence->Update(time, true);
    }
}

// --- Stream

// 10.1.0.104 the object palette link.
void NiControllerManager::LoadFromStream(NiStream& stream)
{
    NiTimeController::LoadFromStream(stream);
    m_bCumulative = stream.ReadUInt8() != 0;
    // The count has to outlive this call, because the sequences themselves are linked only in
    // LinkAfterLoad.
    m_uiLoadedSequences = stream.ReadCount(4);
    for (uint32_t i = 0; i < m_uiLoadedSequences && !stream.HasFailed(); ++i)
        stream.ReadObjectIndex();
    if (stream.GetFileVersion() >= VERSION_PALETTE_LINK)
        m_spObjectPalette =
            static_cast<NiAVObjectPalette*>(stream.ReadAndResolveLink(&NiAVObjectPalette::ms_RTTI));
    // After a failure not all indices may have been read, so no sequence links are to be asked for
    // later.
    if (stream.HasFailed())
        m_uiLoadedSequences = 0;
}

void NiControllerManager::LinkAfterLoad(NiStream& stream)
{
    NiTimeController::LinkAfterLoad(stream);
    // The count is taken and cleared at once, since it has no meaning after linking. Links that
    // resolve to null are refused by AdoptSequence, so fewer sequences than counted may be
    // adopted.
    const uint32_t count = m_uiLoadedSequences;
    m_uiLoadedSequences = 0;
    m_kSequences.SetCapacity(count);
    for (uint32_t i = 0; i < count && !stream.HasFailed(); ++i) {
        // A sequence another manager linked first stays that manager's.
        AdoptSequence(stream.ResolveNextLinkAs<NiControllerSequence>());
    }
}

// Binding waits for this stage because it needs both the target and the adopted sequences linked.
// Without a scene object as target the sequences stay unbound.
void NiControllerManager::AfterLinkFixUps(NiStream& stream)
{
    NiTimeController::AfterLinkFixUps(stream);
    NiAVObject* root = static_cast<NiAVObject*>(CastIfKindOf(&NiAVObject::ms_RTTI, m_pkTarget));
    if (!root)
        return;
    for (uint32_t i = 0; i < m_kSequences.GetSize(); ++i) {
        if (NiControllerSequence* sequence = m_kSequences.GetAt(i))
            sequence->BindToScene(root);
    }
}

bool NiControllerManager::RegisterForSave(NiStream& stream)
{
    if (!NiTimeController::RegisterForSave(stream))
        return false;
    for (uint32_t i = 0; i < m_kSequences.GetSize(); ++i) {
        if (NiControllerSequence* sequence = m_kSequences.GetAt(i))
            sequence->RegisterForSave(stream);
    }
    if (m_spObjectPalette)
        m_spObjectPalette->RegisterForSave(stream);
    return true;
}

void NiControllerManager::SaveToStream(NiStream& stream)
{
    NiTimeController::SaveToStream(stream);
    stream.WriteUInt8(m_bCumulative ? 1 : 0);
    // GetCount gives the filled slots and GetSize also covers the holes. For slots A, empty, C the
    // record says 2 and two links follow; writing GetSize here would make the reader expect a
    // third.
    stream.WriteUInt32(m_kSequences.GetCount());
    for (uint32_t i = 0; i < m_kSequences.GetSize(); ++i) {
        if (NiControllerSequence* sequence = m_kSequences.GetAt(i))
            stream.WriteObjectIndex(sequence);
    }
    stream.WriteObjectIndex(m_spObjectPalette);
}

bool NiControllerManager::IsEquivalent(const NiObject* other) const
{
    if (!NiTimeController::IsEquivalent(other))
        return false;
    const auto* o = static_cast<const NiControllerManager*>(other);
    if (m_kSequences.GetSize() != o->m_kSequences.GetSize())
        return false;
    NiMapPosition position = m_kIndexMap.FirstNode();
    while (position) {
        const char* name = nullptr;
        uint32_t index = 0;
        m_kIndexMap.GetNext(position, name, index);
        // Only the presence of the name is tested, and index merely receives the lookup's output.
        // The sequences are compared slot by slot below.
        if (!o->m_kIndexMap.Lookup(name, index))
            return false;
    }
    for (uint32_t i = 0; i < m_kSequences.GetSize(); ++i) {
        const NiControllerSequence* a = m_kSequences.GetAt(i);
        const NiControllerSequence* b = o->m_kSequences.GetAt(i);
        // A hole must face a hole in the other manager.
        if (!a || !b) {
            if (a || b)
                return false;
        } else if (!a->IsEquivalent(b)) {
            return false;
        }
    }
    return true;
}

// --- Clones

NiObject* NiControllerManager::MakeCopy(CloningContext& context)
{
    // Sequences are copied and adopted here but not yet bound: that happens in FixUpClone, against
    // the copy's target. Holes in the source are skipped, so the copy's slots are packed.
    auto* copy = new NiControllerManager;
    CopyIntoClone(copy, context);
    copy->m_bCumulative = m_bCumulative;
    for (uint32_t i = 0; i < m_kSequences.GetSize(); ++i) {
        NiControllerSequence* sequence = m_kSequences.GetAt(i);
        if (!sequence)
            continue;
        auto* sequenceCopy = static_cast<NiControllerSequence*>(CloneOrReuse(sequence, context));
        // Held for the call: a copy another manager owns is dropped here.
        NiPointer<NiControllerSequence> held(sequenceCopy);
        // Refused when the sequence copy already has a manager, which can happen when the same
        // cloning copied it earlier.
        copy->AdoptSequence(sequenceCopy);
    }
    if (m_spObjectPalette)
        copy->m_spObjectPalette = static_cast<NiAVObjectPalette*>(m_spObjectPalette->MakeCopy(context));
    return copy;
}

void NiControllerManager::FixUpClone(CloningContext& context)
{
    NiTimeController::FixUpClone(context);
    for (uint32_t i = 0; i < m_kSequences.GetSize(); ++i) {
        if (NiControllerSequence* sequence = m_kSequences.GetAt(i))
            sequence->FixUpClone(context);
    }
    NiObject* found = nullptr;
    if (!context.m_kCopies.Lookup(this, found) || !found)
        return;
    auto* copy = static_cast<NiControllerManager*>(found);
    // Each carried object is replaced by its copy from this cloning; one that was not cloned is
    // shared with the source.
    for (const NiPointer<NiObject>& carried : m_kCarried) {
        NiObject* carriedCopy = nullptr;
        if (carried && context.m_kCopies.Lookup(carried, carriedCopy) && carriedCopy)
            copy->m_kCarried.emplace_back(carriedCopy);
        else
            copy->m_kCarried.emplace_back(carried);
    }
    if (m_spObjectPalette)
        m_spObjectPalette->FixUpClone(context);
    // The copies bind to the copy's own subtree.
    if (NiAVObject* root = static_cast<NiAVObject*>(CastIfKindOf(&NiAVObject::ms_RTTI, copy->m_pkTarget))) {
        // Binding comes last, after the sequences and the palette have been fixed up, so that it
        // works on finished copies.
        for (uint32_t i = 0; i < copy->m_kSequences.GetSize(); ++i) {
            if (NiControllerSequence* sequence = copy->m_kSequences.GetAt(i))
                sequence->BindToScene(root);
        }
    }
}
