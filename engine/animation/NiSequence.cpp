// Older named animations: their stream form, the pairs they hold, and the
// stream helper of the oldest files turned into a sequence.
#include "NiSequence.h"

#include <cstring>

#include "NiAnimationModule.h"
#include "NiExtraData.h"
#include "NiStream.h"
#include "NiTransformControllers.h"

namespace {
NiAnimationModuleGuard s_kSequenceGuard;
// Files from here on hold sequences themselves, not stream helpers.
constexpr uint32_t kSequenceObjectVersion = NiPackVersion(4, 1, 0, 3);

// The copy comes from new[] and belongs to the caller, who frees it with delete[]. Null stays
// null, so a missing name remains distinct from an empty one.
char* CopyText(const char* text)
{
    if (!text)
        return nullptr;
    const size_t length = std::strlen(text) + 1;
    char* copy = new char[length];
    std::memcpy(copy, text, length);
    return copy;
}
}  // namespace

const NiTypeRecord NiSequence::ms_RTTI("NiSequence", &NiObject::ms_RTTI);
const NiTypeRecord NiSequenceStreamHelper::ms_RTTI("NiSequenceStreamHelper", &NiObjectNET::ms_RTTI);

// A growBy of 0 becomes 1, because AddNamedController enlarges the name array by this amount and
// would otherwise write past its end. With a capacity of 0 the array stays null until the first
// pair is added.
NiSequence::NiSequence(const char* name, uint32_t capacity, uint32_t growBy)
    : m_pcName(CopyText(name)), m_uiGrowBy(growBy ? growBy : 1), m_kControllers(capacity, growBy ? growBy : 1)
{
    if (capacity) {
        m_ppcNames = new char*[capacity]();
        m_uiNameCapacity = capacity;
    }
}

NiSequence::~NiSequence()
{
    delete[] m_pcName;
    for (uint32_t i = 0; i < m_uiNameCount; ++i)
        delete[] m_ppcNames[i];
    delete[] m_ppcNames;
}

void NiSequence::SetName(const char* name)
{
    // Copying before freeing lets a caller pass the sequence's own current name.
    char* copy = CopyText(name);
    delete[] m_pcName;
    m_pcName = copy;
}

uint32_t NiSequence::AddNamedController(const char* objectName, NiTimeController* controller)
{
    // Growth is by a fixed step: with 12 and 12, the thirteenth pair raises the capacity to 24.
    if (m_uiNameCount == m_uiNameCapacity) {
        const uint32_t capacity = m_uiNameCapacity + m_uiGrowBy;
        char** names = new char*[capacity]();
        // Before the first allocation the old array is null, and memcpy must not be given a null
        // source even for zero bytes.
        if (m_uiNameCount)
            std::memcpy(names, m_ppcNames, m_uiNameCount * sizeof(char*));
        // Frees just the pointer array; the texts themselves now belong to the new one.
        delete[] m_ppcNames;
        m_ppcNames = names;
        m_uiNameCapacity = capacity;
    }
    const uint32_t index = m_uiNameCount++;
    m_ppcNames[index] = CopyText(objectName);
    if (m_kControllers.GetCapacity() <= index)
        m_kControllers.SetCapacity(m_uiNameCapacity);
    m_kControllers.PutAt(index, controller);
    return index;
}

void NiSequence::LoadFromStream(NiStream& stream)
{
    NiObject::LoadFromStream(stream);
    delete[] m_pcName;
    m_pcName = stream.ReadText();
    m_uiValue = stream.ReadUInt32();
    // The text keys' link, which LinkAfterLoad resolves first.
    stream.ReadObjectIndex();
    // Every pair holds at least a text length and a link.
    const uint32_t pairs = stream.ReadCount(8);
    for (uint32_t i = 0; i < pairs && !stream.HasFailed(); ++i) {
        char* name = stream.ReadText();
        // The null controller holds the place that LinkAfterLoad fills by index, which relies on
        // the sequence having been empty before loading. The name is copied, so the buffer that
        // was read is freed here.
        AddNamedController(name, nullptr);
        delete[] name;
        stream.ReadObjectIndex();
    }
    // After a failure the count is 0, so LinkAfterLoad resolves no controllers for a half-read
    // list.
    m_uiLoadedPairs = stream.HasFailed() ? 0 : pairs;
}

void NiSequence::LinkAfterLoad(NiStream& stream)
{
    NiObject::LinkAfterLoad(stream);
    m_spTextKeys = stream.ResolveNextLinkAs<NiTextKeyExtraData>();
    for (uint32_t i = 0; i < m_uiLoadedPairs && !stream.HasFailed(); ++i)
        m_kControllers.PutAt(i, stream.ResolveNextLinkAs<NiTimeController>());
    m_uiLoadedPairs = 0;
}

// Registers the objects that SaveToStream later writes as indices. A false from the base ends the
// walk before the text keys and controllers are visited.
bool NiSequence::RegisterForSave(NiStream& stream)
{
    if (!NiObject::RegisterForSave(stream))
        return false;
    if (m_spTextKeys)
        m_spTextKeys->RegisterForSave(stream);
    for (uint32_t i = 0; i < m_uiNameCount; ++i) {
        if (NiTimeController* controller = m_kControllers.GetAt(i))
            controller->RegisterForSave(stream);
    }
    return true;
}

void NiSequence::SaveToStream(NiStream& stream)
{
    NiObject::SaveToStream(stream);
    stream.WriteText(m_pcName);
    stream.WriteUInt32(m_uiValue);
    stream.WriteObjectIndex(m_spTextKeys);
    stream.WriteUInt32(m_uiNameCount);
    for (uint32_t i = 0; i < m_uiNameCount; ++i) {
        stream.WriteText(m_ppcNames[i]);
        stream.WriteObjectIndex(m_kControllers.GetAt(i));
    }
}

NiSequence* NiSequence::FromStreamHelper(NiStream& stream, uint32_t index, const char* name)
{
    if (stream.GetFileVersion() >= kSequenceObjectVersion || index >= stream.GetTopObjectCount())
        return nullptr;
    auto* helper = static_cast<NiSequenceStreamHelper*>(
        NiObject::CastIfKindOf(&NiSequenceStreamHelper::ms_RTTI, stream.GetTopObjectAt(index)));
    if (!helper)
        return nullptr;
    auto* sequence = new NiSequence(name ? name : helper->NameText(), 12, 12);
    sequence->m_uiValue = 0;
    for (uint32_t i = 0; i < helper->GetExtraDataCount(); ++i) {
        if (auto* keys = static_cast<NiTextKeyExtraData*>(
                NiObject::CastIfKindOf(&NiTextKeyExtraData::ms_RTTI, helper->GetExtraDataAt(i)))) {
            // The sequence takes its reference before the helper gives up the item, so the keys
            // stay alive. Removing them also closes the gap, which makes the remaining items line
            // up with the chain: keys, "Arm", "Leg" beside controllers A, B gives ("Arm", A) and
            // ("Leg", B).
            sequence->m_spTextKeys = keys;
            helper->RemoveExtraDataAt(i);
            break;
        }
    }
    // Each remaining item names the object the controller at the same place
    // of the chain animates; the chain is taken apart as it is walked.
    NiPointer<NiTimeController> controller = helper->GetControllers();
    for (uint32_t i = 0; i < helper->GetExtraDataCount(); ++i) {
        NiExtraData* item = helper->GetExtraDataAt(i);
        const auto* text =
            static_cast<const NiStringExtraData*>(NiObject::CastIfKindOf(&NiStringExtraData::ms_RTTI, item));
        // A controller of another class is stored as null, yet the walk still steps past it, so
        // later names keep their own controllers. Names beyond the end of the chain get null too.
        NiTimeController* transform = static_cast<NiTimeController*>(
            NiObject::CastIfKindOf(&NiTransformController::ms_RTTI, controller));
        sequence->AddNamedController(text ? text->GetValue() : nullptr, transform);
        if (!controller)
            continue;
        // The next controller must be held before the link is cleared, since that link may be its
        // last reference.
        NiPointer<NiTimeController> next = controller->GetNext();
        controller->SetNextInChain(nullptr);
        controller = next;
    }
    helper->RemoveAllExtraData();
    return sequence;
}

NiPointer<NiSequence> NiSequence::FromStream(NiStream& stream, uint32_t index, const char* name)
{
    NiPointer<NiSequence> sequence;
    if (stream.GetFileVersion() >= kSequenceObjectVersion) {
        if (index < stream.GetTopObjectCount())
            sequence = static_cast<NiSequence*>(NiObject::CastIfKindOf(&NiSequence::ms_RTTI, stream.GetTopObjectAt(index)));
    } else {
        sequence = FromStreamHelper(stream, index, name);
    }
    // A null name keeps the one the sequence already has. For newer files the rename changes the
    // stream's own object, not a copy.
    if (sequence && name)
        sequence->SetName(name);
    return sequence;
}
