// Controller sequences in files (the present record and the older forms,
// with the conversion of the oldest items), their equivalence and clones.
#include <algorithm>
#include <cstring>

#include "CloningContext.h"
#include "NiAVObject.h"
#include "NiControllerManager.h"
#include "NiControllerSequence.h"
#include "NiStream.h"

namespace {

// Reads, writes, compares and clones controller sequences, in which item i and ID tag i of two
// parallel arrays belong together. Loading runs through LoadFromStream, LinkAfterLoad and
// AfterLinkFixUps in that order, and links have to be resolved in the order in which their indices
// were read. Files without ID tags park their names and controllers in m_pkOldItems, which the
// last step turns into items. Cloning runs MakeCopy and then FixUpClone, joined by the context's
// map from originals to copies.
bool SameText(const char* a, const char* b)
{
    if (!a || !b)
        return a == b;
    return std::strcmp(a, b) == 0;
}

// Two nulls match and a single null does not; otherwise the objects are compared by content, so
// distinct objects can still match.
bool BothNullOrEquivalent(const NiObject* a, const NiObject* b)
{
    if (!a || !b)
        return a == b;
    return a->IsEquivalent(b);
}

// Bytes an item and its tag take at least in a file of the version.
uint32_t ItemBytes(uint32_t version)
{
    // Two links take 8 bytes. The tag adds a palette link and five offsets (24) or five texts of
    // at least 4 bytes each (20), giving 32 or 28. Files that still hold the extra link and two
    // bytes need 28 + 6 = 34.
    uint32_t bytes = version >= NiControllerSequence::VERSION_PALETTE_OFFSETS ? 8 + 24 : 8 + 5 * 4;
    if (version <= NiControllerSequence::VERSION_LAST_ITEM_EXTRA)
        bytes += 4 + 2;
    return bytes;
}

// Gives the recorded copy of an object, or the object itself when none was recorded, so a clone
// goes on pointing at things that were not cloned with it. Null stays null. The cast relies on a
// copy having the same type as its original.
template <class T>
T* CopyOf(T* object, CloningContext& context)
{
    NiObject* copy = nullptr;
    if (object && context.m_kCopies.Lookup(object, copy) && copy)
        return static_cast<T*>(copy);
    return object;
}

}  // namespace

// --- Reading

// 10.1.0.104 ID-tagged items; 10.1.0.107 no byte after the end key time;
// 10.1.0.111 no dropped link and two bytes per item; 10.1.0.113 palette
// offsets in the tags and the string palette link. Older: the item form.
void NiControllerSequence::LoadFromStream(NiStream& stream)
{
    NiObject::LoadFromStream(stream);
    const uint32_t version = stream.GetFileVersion();
    if (version < VERSION_ID_TAGS) {
        ReadOldRecord(stream);
        return;
    }
    // The sequence owns its name as an array, so the old one is released before the text just read
    // takes its place.
    delete[] m_pcName;
    m_pcName = stream.ReadText();
    // The count is read against the least size of one item, and the failure test comes before
    // AllocateItems, so a rejected count allocates nothing.
    const uint32_t count = stream.ReadCount(ItemBytes(version));
    m_uiArrayGrowBy = stream.ReadUInt32();
    if (stream.HasFailed())
        return;
    AllocateItems(count);
    // Older files give texts: they go into one palette of the sequence.
    if (version < VERSION_PALETTE_OFFSETS) {
        // The product is formed in 64 bits because a 32-bit one could wrap round and pass the
        // limit test below with a far too small size.
        const uint64_t bytes = static_cast<uint64_t>(count) * OLD_PALETTE_BYTES_PER_ITEM;
        if (bytes > UINT32_MAX) {
            stream.Fail("a sequence palette larger than a file can address");
            return;
        }
        // The palette has to exist before the item loop, since ReadTextTag adds every text to it.
        m_spStringPalette = new NiStringPalette(static_cast<uint32_t>(bytes));
    }
    for (uint32_t i = 0; i < count && !stream.HasFailed(); ++i) {
        InterpItem& item = m_pkItems[i];
        IdTag& tag = m_pkIdTags[i];
        item.m_spInterpolator = static_cast<NiInterpolator*>(stream.ReadAndResolveLink(&NiInterpolator::ms_RTTI));
        item.m_spController =
            static_cast<NiInterpController*>(stream.ReadAndResolveLink(&NiInterpController::ms_RTTI));
        if (version <= VERSION_LAST_ITEM_EXTRA) {
            // The values are dropped, but they must still be read to keep the stream in step with
            // the tag that follows.
            stream.ReadAndResolveLink(&NiObject::ms_RTTI);
            stream.ReadUInt16();
        }
        if (version >= VERSION_PALETTE_OFFSETS) {
            tag.m_spPalette = static_cast<NiStringPalette*>(stream.ReadAndResolveLink(&NiStringPalette::ms_RTTI));
            tag.m_iObjectName = stream.ReadInt32();
            tag.m_iPropertyType = stream.ReadInt32();
            tag.m_iCtlrType = stream.ReadInt32();
            tag.m_iCtlrId = stream.ReadInt32();
            tag.m_iInterpId = stream.ReadInt32();
        } else {
            ReadTextTag(stream, tag);
        }
    }
    m_fSeqWeight = stream.ReadFloat();
    // Only the index of the text keys is taken here. LinkAfterLoad resolves it first and the
    // manager's index, read further down, second.
    stream.ReadObjectIndex();
    m_uiCycleType = stream.ReadUInt32();
    m_fFrequency = stream.ReadFloat();
    m_fPhase = stream.ReadFloat();
    m_fBeginKeyTime = stream.ReadFloat();
    m_fEndKeyTime = stream.ReadFloat();
    if (version < VERSION_NO_END_BYTE)
        stream.ReadUInt8();
    stream.ReadObjectIndex();
    delete[] m_pcAccumRootName;
    m_pcAccumRootName = stream.ReadText();
    // For files with texts the palette filled during the loop stays in place.
    if (version >= VERSION_PALETTE_OFFSETS)
        m_spStringPalette = static_cast<NiStringPalette*>(stream.ReadAndResolveLink(&NiStringPalette::ms_RTTI));
}

void NiControllerSequence::ReadTextTag(NiStream& stream, IdTag& tag)
{
    // Makes the tag refer to the sequence's own palette and replaces five texts by offsets into
    // it. The array lists the fields in file order, so reordering it would put texts into the
    // wrong fields. A null text gives -1, the value TagOffsetsFit accepts as no text.
    tag.m_spPalette = m_spStringPalette;
    int32_t* offsets[] = {&tag.m_iObjectName, &tag.m_iPropertyType, &tag.m_iCtlrType, &tag.m_iCtlrId,
                          &tag.m_iInterpId};
    for (int32_t* offset : offsets) {
        char* text = stream.ReadText();
        *offset = text ? static_cast<int32_t>(m_spStringPalette->AddString(text)) : -1;
        delete[] text;
    }
}

// Files before 10.1.0.104: name, accumulation root name, text keys, then
// (object name, controller) items converted once everything is linked.
void NiControllerSequence::ReadOldRecord(NiStream& stream)
{
    delete[] m_pcName;
    m_pcName = stream.ReadText();
    delete[] m_pcAccumRootName;
    m_pcAccumRootName = stream.ReadText();
    // This index is resolved before those of the item controllers, so LinkAfterLoad has to ask for
    // the text keys first.
    stream.ReadObjectIndex();
    // An old item takes at least 8 bytes: 4 for its name text and 4 for its controller link.
    const uint32_t count = stream.ReadCount(8);
    m_uiArrayGrowBy = OLD_GROW_STEP;
    if (stream.HasFailed())
        return;
    const uint64_t bytes = static_cast<uint64_t>(count) * OLD_PALETTE_BYTES_PER_ITEM;
    if (bytes > UINT32_MAX) {
        stream.Fail("a sequence palette larger than a file can address");
        return;
    }
    m_spStringPalette = new NiStringPalette(static_cast<uint32_t>(bytes));
    AllocateItems(count);
    m_pkOldItems = std::make_unique<OldItems>();
    m_pkOldItems->m_kNames.reserve(count);
    for (uint32_t i = 0; i < count && !stream.HasFailed(); ++i) {
        char* name = stream.ReadText();
        m_pkIdTags[i].m_spPalette = m_spStringPalette;
        m_pkIdTags[i].m_iObjectName = name ? static_cast<int32_t>(m_spStringPalette->AddString(name)) : -1;
        // The name is kept as text as well, because ConvertOldItems clears the offsets and passes
        // the text on. A null name still adds an entry, which keeps names and controllers at
        // matching positions.
        m_pkOldItems->m_kNames.emplace_back(name ? name : "");
        delete[] name;
        stream.ReadObjectIndex();
    }
    // Tells LinkAfterLoad how many controller links to resolve; after a failure it resolves none.
    m_uiLoadedOldItems = stream.HasFailed() ? 0 : count;
}

// Accepts -1 in any field; every other offset must be at least 0 and below the palette's length.
// With a length of 20, offsets 0 to 19 pass while 20 and -2 fail. A tag without a palette passes
// only if all five fields are -1.
bool NiControllerSequence::TagOffsetsFit(const IdTag& tag) const
{
    for (int32_t offset : {tag.m_iObjectName, tag.m_iPropertyType, tag.m_iCtlrType, tag.m_iCtlrId, tag.m_iInterpId}) {
        if (offset == -1)
            continue;
        if (offset < 0 || !tag.m_spPalette || static_cast<uint32_t>(offset) >= tag.m_spPalette->GetLength())
            return false;
    }
    return true;
}

void NiControllerSequence::LinkAfterLoad(NiStream& stream)
{
    NiObject::LinkAfterLoad(stream);
    m_spTextKeys = stream.ResolveNextLinkAs<NiTextKeyExtraData>();
    // The old record holds no manager link, so returning here keeps this sequence from consuming a
    // link that belongs to the next object.
    if (m_pkOldItems) {
        for (uint32_t i = 0; i < m_uiLoadedOldItems && !stream.HasFailed(); ++i)
            m_pkOldItems->m_kControllers.emplace_back(stream.ResolveNextLinkAs<NiTimeController>());
        m_uiLoadedOldItems = 0;
        return;
    }
    // The manager is set by the manager that links the sequence first, so
    // the link itself is only checked.
    stream.ResolveNextLinkAs<NiControllerManager>();
    // Every palette is loaded by now: texts are looked up by offset later,
    // so each offset must lie inside its palette's texts.
    for (uint32_t i = 0; i < m_uiArraySize && !stream.HasFailed(); ++i) {
        if (!TagOffsetsFit(m_pkIdTags[i]))
            stream.Fail("an ID tag whose text lies outside its palette");
    }
}

void NiControllerSequence::AfterLinkFixUps(NiStream& stream)
{
    NiObject::AfterLinkFixUps(stream);
    // The conversion reads times and settings from the controllers, so it has to wait until
    // linking is over.
    ConvertOldItems();
}

void NiControllerSequence::ConvertOldItems()
{
    if (!m_pkOldItems)
        return;
    // Moving the old items out leaves the member null, so a second call does nothing, and the
    // names and controllers are released when this function ends.
    std::unique_ptr<OldItems> old = std::move(m_pkOldItems);
    // A load that failed midway can leave fewer controllers than names; only complete pairs are
    // used.
    const size_t count = std::min(old->m_kNames.size(), old->m_kControllers.size());
    // An item without a controller has no key times and nothing to drive:
    // it is skipped.
    bool anyTimes = false;
    float begin = 0.0f;
    float end = 0.0f;
    for (size_t i = 0; i < count; ++i) {
        const NiTimeController* c = old->m_kControllers[i];
        if (!c)
            continue;
        // The first controller sets both limits whatever its times are; comparing with the initial
        // 0 would keep a begin of 0 that no controller has. Ranges 2 to 5 and 1 to 4 give 1 to 5.
        // Without any controller both times stay 0.
        if (!anyTimes || c->GetBeginKeyTime() < begin)
            begin = c->GetBeginKeyTime();
        if (!anyTimes || c->GetEndKeyTime() > end)
            end = c->GetEndKeyTime();
        anyTimes = true;
    }
    m_fBeginKeyTime = begin;
    m_fEndKeyTime = end;
    // Clears the name offsets written while reading, so that AddItemsFromController starts from
    // blank slots. Each tag keeps the palette that its texts go into.
    for (uint32_t i = 0; i < m_uiArraySize; ++i) {
        m_pkItems[i] = InterpItem();
        m_pkIdTags[i] = IdTag();
        m_pkIdTags[i].m_spPalette = m_spStringPalette;
    }
    bool first = true;
    for (size_t i = 0; i < count; ++i) {
        NiTimeController* c = old->m_kControllers[i];
        if (!c)
            continue;
        // The first controller present decides the settings for the whole sequence, even if it is
        // not an NiInterpController and gives no items itself. Any cycle type other than CLAMP
        // becomes LOOP.
        if (first) {
            const uint32_t cycle = c->GetCycleType();
            m_uiCycleType = cycle == NiTimeController::CLAMP ? NiTimeController::CLAMP : NiTimeController::LOOP;
            m_fFrequency = c->GetFrequency();
            m_fPhase = c->GetPhase();
            first = false;
        }
        auto* interp = static_cast<NiInterpController*>(NiObject::CastIfKindOf(&NiInterpController::ms_RTTI, c));
        if (!interp)
            continue;
        // Each converted controller takes over the sequence's settings, so all of them run alike
        // whatever their own values were.
        interp->SetCycleType(static_cast<NiTimeController::CycleType>(m_uiCycleType));
        interp->SetFrequency(m_fFrequency);
        interp->SetPhase(m_fPhase);
        interp->SetPlayBackwards(false);
        // A refusal ends the conversion; the items added before it stay.
        if (!AddItemsFromController(old->m_kNames[i].c_str(), interp))
            break;
    }
}

// --- Writing

bool NiControllerSequence::RegisterForSave(NiStream& stream)
{
    if (!NiObject::RegisterForSave(stream))
        return false;
    // Every object whose index SaveToStream writes for an item is registered here, empty slots
    // being skipped.
    for (uint32_t i = 0; i < m_uiArraySize; ++i) {
        if (m_pkItems[i].m_spInterpolator)
            m_pkItems[i].m_spInterpolator->RegisterForSave(stream);
        if (m_pkItems[i].m_spController)
            m_pkItems[i].m_spController->RegisterForSave(stream);
        if (m_pkIdTags[i].m_spPalette)
            m_pkIdTags[i].m_spPalette->RegisterForSave(stream);
    }
    if (m_spTextKeys)
        m_spTextKeys->RegisterForSave(stream);
    if (m_spStringPalette)
        m_spStringPalette->RegisterForSave(stream);
    return true;
}

void NiControllerSequence::SaveToStream(NiStream& stream)
{
    // Writes only the present form, with palette offsets and without the older extra fields. The
    // order has to match the newest path through LoadFromStream, including text keys before
    // manager.
    NiObject::SaveToStream(stream);
    stream.WriteText(m_pcName);
    stream.WriteUInt32(m_uiArraySize);
    stream.WriteUInt32(m_uiArrayGrowBy);
    for (uint32_t i = 0; i < m_uiArraySize; ++i) {
        const IdTag& tag = m_pkIdTags[i];
        stream.WriteObjectIndex(m_pkItems[i].m_spInterpolator);
        stream.WriteObjectIndex(m_pkItems[i].m_spController);
        stream.WriteObjectIndex(tag.m_spPalette);
        stream.WriteInt32(tag.m_iObjectName);
        stream.WriteInt32(tag.m_iPropertyType);
        stream.WriteInt32(tag.m_iCtlrType);
        stream.WriteInt32(tag.m_iCtlrId);
        stream.WriteInt32(tag.m_iInterpId);
    }
    stream.WriteFloat(m_fSeqWeight);
    stream.WriteObjectIndex(m_spTextKeys);
    stream.WriteUInt32(m_uiCycleType);
    stream.WriteFloat(m_fFrequency);
    stream.WriteFloat(m_fPhase);
    stream.WriteFloat(m_fBeginKeyTime);
    stream.WriteFloat(m_fEndKeyTime);
    stream.WriteObjectIndex(m_pkOwner);
    stream.WriteText(m_pcAccumRootName);
    stream.WriteObjectIndex(m_spStringPalette);
}

bool NiControllerSequence::IsEquivalent(const NiObject* other) const
{
    if (!NiObject::IsEquivalent(other))
        return false;
    // The cast relies on the base comparison having turned away objects of another type.
    const auto* o = static_cast<const NiControllerSequence*>(other);
    // Equal array sizes are established first, as the loop indexes both sequences with one
    // counter.
    if (!SameText(m_pcName, o->m_pcName) || m_uiArraySize != o->m_uiArraySize || m_uiArrayGrowBy != o->m_uiArrayGrowBy)
        return false;
    for (uint32_t i = 0; i < m_uiArraySize; ++i) {
        const IdTag& a = m_pkIdTags[i];
        const IdTag& b = o->m_pkIdTags[i];
        // Offsets are compared as numbers, so equal texts stored at different places in their
        // palettes count as different.
        if (!BothNullOrEquivalent(m_pkItems[i].m_spInterpolator, o->m_pkItems[i].m_spInterpolator) ||
            !BothNullOrEquivalent(m_pkItems[i].m_spController, o->m_pkItems[i].m_spController) ||
            !BothNullOrEquivalent(a.m_spPalette, b.m_spPalette) || a.m_iObjectName != b.m_iObjectName ||
            a.m_iPropertyType != b.m_iPropertyType || a.m_iCtlrType != b.m_iCtlrType || a.m_iCtlrId != b.m_iCtlrId ||
            a.m_iInterpId != b.m_iInterpId)
            return false;
    }
    return m_fSeqWeight == o->m_fSeqWeight && BothNullOrEquivalent(m_spTextKeys, o->m_spTextKeys) &&
           m_uiCycleType == o->m_uiCycleType && m_fFrequency == o->m_fFrequency && m_fPhase == o->m_fPhase &&
           m_fBeginKeyTime == o->m_fBeginKeyTime && m_fEndKeyTime == o->m_fEndKeyTime &&
           // Managers compare their sequences: comparing them here in turn
           // would never end, so only their presence is compared.
           !m_pkOwner == !o->m_pkOwner &&
           SameText(m_pcAccumRootName, o->m_pcAccumRootName) &&
           BothNullOrEquivalent(m_spStringPalette, o->m_spStringPalette);
}

// --- Clones

NiObject* NiControllerSequence::MakeCopy(CloningContext& context)
{
    auto* copy = new NiControllerSequence;
    // The copy is recorded before any item is cloned, so a path leading back to this sequence can
    // find it.
    RecordCloneMapping(this, copy, context);
    copy->AssignName(m_pcName);
    copy->m_uiArrayGrowBy = m_uiArrayGrowBy;
    copy->AllocateItems(m_uiArraySize);
    for (uint32_t i = 0; i < m_uiArraySize; ++i) {
        const InterpItem& from = m_pkItems[i];
        InterpItem& to = copy->m_pkItems[i];
        // In a managed sequence the controllers, and the interpolators unless it is inactive, are
        // left null here; FixUpClone fills them from the map once the other objects have been
        // copied. A sequence without a manager clones both itself.
        if (m_pkOwner) {
            if (m_eState == SEQ_INACTIVE && from.m_spInterpolator)
                to.m_spInterpolator = static_cast<NiInterpolator*>(CloneOrReuse(from.m_spInterpolator, context));
            to.m_ucBlendIdx = from.m_ucBlendIdx;
        } else {
            if (from.m_spInterpolator)
                to.m_spInterpolator = static_cast<NiInterpolator*>(CloneOrReuse(from.m_spInterpolator, context));
            if (from.m_spController)
                to.m_spController = static_cast<NiInterpController*>(CloneOrReuse(from.m_spController, context));
        }
        // The tag is copied with its palette pointer, so the clone shares palettes with the
        // original, as it does the text keys below.
        copy->m_pkIdTags[i] = m_pkIdTags[i];
    }
    copy->m_fSeqWeight = m_fSeqWeight;
    copy->m_spTextKeys = m_spTextKeys;
    copy->m_uiCycleType = m_uiCycleType;
    copy->m_fFrequency = m_fFrequency;
    copy->m_fPhase = m_fPhase;
    copy->m_fBeginKeyTime = m_fBeginKeyTime;
    copy->m_fEndKeyTime = m_fEndKeyTime;
    copy->SetAccumRootName(m_pcAccumRootName);
    copy->m_spStringPalette = m_spStringPalette;
    return copy;
}

// Runs on the original and completes the copy found in the map. Without a recorded copy there is
// nothing to complete.
void NiControllerSequence::FixUpClone(CloningContext& context)
{
    NiObject::FixUpClone(context);
    NiObject* found = nullptr;
    if (!context.m_kCopies.Lookup(this, found) || !found)
        return;
    auto* copy = static_cast<NiControllerSequence*>(found);
    for (uint32_t i = 0; i < m_uiArraySize && i < copy->m_uiArraySize; ++i) {
        const InterpItem& from = m_pkItems[i];
        InterpItem& to = copy->m_pkItems[i];
        if (m_pkOwner) {
            // MakeCopy already cloned the interpolators of an inactive sequence, so these only
            // pass the fix-up on. In other states the pointer is looked up instead.
            if (m_eState == SEQ_INACTIVE) {
                if (from.m_spInterpolator)
                    from.m_spInterpolator->FixUpClone(context);
            } else {
                to.m_spInterpolator = CopyOf(from.m_spInterpolator.Get(), context);
            }
            to.m_spController = CopyOf(from.m_spController.Get(), context);
            // Belongs with the blend index that MakeCopy carried over for managed sequences.
            to.m_pkBlendInterp = CopyOf(from.m_pkBlendInterp, context);
        } else {
            if (from.m_spInterpolator)
                from.m_spInterpolator->FixUpClone(context);
            if (from.m_spController)
                from.m_spController->FixUpClone(context);
        }
    }
    // These three become the copies if they were cloned in the same run; a sequence cloned alone
    // keeps the original manager, partner and accumulation root.
    copy->m_pkOwner = CopyOf(m_pkOwner, context);
    copy->m_pkPartner = CopyOf(m_pkPartner, context);
    copy->m_pkAccumRoot = CopyOf(m_pkAccumRoot, context);
}
