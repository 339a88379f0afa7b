// The stream tests' small scene classes: their fields, links, copies and registration.
#include "NifTestClasses.h"

#include <cstring>

#include "SceneTestClasses.h"

// Small scene objects that carry values and links through a stream and back. Loading happens in
// two passes: LoadFromStream reads the fields and leaves the link indices with the stream, then
// LinkAfterLoad takes the links in the order in which they were read, so the two must agree.
// Saving first registers the linked objects, then writes the fields in load order. IsEquivalent
// compares content, following links, to judge a round trip or a clone. The loaders must be
// registered before a file naming these classes is read.
const NiTypeRecord TestProperty::ms_RTTI("TestProperty", &NiObject::ms_RTTI);
const NiTypeRecord TestLeaf::ms_RTTI("TestLeaf", &NiObject::ms_RTTI);
const NiTypeRecord TestOldData::ms_RTTI("TestOldData", &NiObject::ms_RTTI);
// Derives from TestOldData, which is why the replacement there asks for the exact kind.
const NiTypeRecord TestBlob::ms_RTTI("TestBlob", &TestOldData::ms_RTTI);
const NiTypeRecord TestTexture::ms_RTTI("TestTexture", &NiObject::ms_RTTI);
const NiTypeRecord TestNode::ms_RTTI("TestNode", &NiObject::ms_RTTI);
const NiTypeRecord TestController::ms_RTTI("TestController", &NiTimeController::ms_RTTI);
const NiTypeRecord TestNamed::ms_RTTI("TestNamed", &NiObjectNET::ms_RTTI);
// Shared by all textures of the program, so a test should compare against the value it started
// from. Atomic, so that counting from several threads loses nothing.
std::atomic<int> TestTexture::ms_iLive{0};
std::atomic<int> TestTexture::ms_iSceneFixUpsTotal{0};
std::atomic<int> TestTexture::ms_iPreparedTotal{0};

namespace {

// Two nulls match, but null and an empty text do not.
bool SameText(const char* a, const char* b) { return (!a && !b) || (a && b && std::strcmp(a, b) == 0); }

// Compares bits, not values: a NaN equals the same NaN, while 0.0 and -0.0 differ. A round trip
// must keep the exact bits.
bool SameFloat(float a, float b) { return std::memcmp(&a, &b, 4) == 0; }

// Takes the count and then that many links, so it must run at the same place in the link order as
// the ReadObjectIndexList call that read them.
template <class T>
void ResolveList(NiStream& stream, std::vector<NiPointer<T>>& list)
{
    const uint32_t count = stream.NextLinkCount();
    list.clear();
    // A failed stream ends the loop, so a bad link does not lead to resolving the rest.
    for (uint32_t i = 0; i < count && !stream.HasFailed(); ++i)
        list.emplace_back(stream.ResolveNextLinkAs<T>());
}

// Null entries are written too, so the count stays right and the others keep their positions.
template <class T>
void WriteList(NiStream& stream, const std::vector<NiPointer<T>>& list)
{
    stream.WriteUInt32(static_cast<uint32_t>(list.size()));
    for (const NiPointer<T>& entry : list)
        stream.WriteObjectIndex(entry);
}

// Lets the stream know the entries before any index to them is written.
template <class T>
void RegisterList(NiStream& stream, const std::vector<NiPointer<T>>& list)
{
    for (const NiPointer<T>& entry : list) {
        if (entry)
            entry->RegisterForSave(stream);
    }
}

// Order counts, and a null entry matches only a null one. Entries are compared by content, so
// separately loaded lists can be the same.
template <class T>
bool SameList(const std::vector<NiPointer<T>>& a, const std::vector<NiPointer<T>>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (!a[i] != !b[i] || (a[i] && !a[i]->IsEquivalent(b[i])))
            return false;
    }
    return true;
}

} // namespace

// Ties the class names found in files to the functions that make the objects. TestNothing has no
// class behind it, only a loader that returns null.
void RegisterNifTestClasses()
{
    NiStream::RegisterLoader("TestProperty", TestProperty::CreateObject);
    NiStream::RegisterLoader("TestLeaf", TestLeaf::CreateObject);
    NiStream::RegisterLoader("TestOldData", TestOldData::CreateObject);
    NiStream::RegisterLoader("TestBlob", TestBlob::CreateObject);
    NiStream::RegisterLoader("TestTexture", TestTexture::CreateObject);
    NiStream::RegisterLoader("TestNode", TestNode::CreateObject);
    NiStream::RegisterLoader("TestNothing", CreateNothing);
    NiStream::RegisterLoader("TestController", TestController::CreateObject);
    NiStream::RegisterLoader("TestNamed", TestNamed::CreateObject);
    RegisterSceneTestClasses();
}

void UnregisterNifTestClasses()
{
    // Has to name every loader registered above; one left out would stay registered after the
    // test's scope.
    for (const char* name : {"TestProperty", "TestLeaf", "TestOldData", "TestBlob", "TestTexture", "TestNode",
                             "TestNothing",
                             "TestController", "TestNamed"})
        NiStream::UnregisterLoader(name);
    UnregisterSceneTestClasses();
}

// Lets tests see what the stream does when a known name yields no object.
NiObject* CreateNothing() { return nullptr; }

// --- TestProperty

void TestProperty::LoadFromStream(NiStream& stream)
{
    // The base goes first here and in SaveToStream, since its part of the record precedes these
    // fields.
    NiObject::LoadFromStream(stream);
    m_uiValue = stream.ReadUInt32();
    stream.ReadColor(m_kColor);
}

void TestProperty::SaveToStream(NiStream& stream)
{
    NiObject::SaveToStream(stream);
    stream.WriteUInt32(m_uiValue);
    stream.WriteColor(m_kColor);
}

bool TestProperty::IsEquivalent(const NiObject* other) const
{
    if (!NiObject::IsEquivalent(other))
        return false;
    // The cast relies on the base check having turned away null and objects of another class. The
    // other comparisons here rest on the same order.
    const TestProperty* o = static_cast<const TestProperty*>(other);
    return m_uiValue == o->m_uiValue && SameFloat(m_kColor.r, o->m_kColor.r) &&
           SameFloat(m_kColor.g, o->m_kColor.g) && SameFloat(m_kColor.b, o->m_kColor.b);
}

// --- TestLeaf

TestLeaf::~TestLeaf() { delete[] m_pcName; }

NiObject* TestLeaf::MakeCopy(CloningContext& context)
{
    TestLeaf* copy = new TestLeaf;
    // Recorded before the property is cloned, so the pair is already known when cloning moves on
    // to other objects.
    RecordCloneMapping(this, copy, context);
    // Each leaf frees its name with delete[], so the copy needs a string of its own.
    copy->m_pcName = context.CopyName(m_pcName);
    copy->m_kColor = m_kColor;
    copy->m_kRotation = m_kRotation;
    copy->m_kBound = m_kBound;
    copy->m_kBytes = m_kBytes;
    copy->m_spProperty = static_cast<TestProperty*>(CloneOrReuse(m_spProperty, context));
    return copy;
}

void TestLeaf::LoadFromStream(NiStream& stream)
{
    NiObject::LoadFromStream(stream);
    m_pcName = stream.ReadText();
    stream.ReadColorA(m_kColor);
    stream.ReadMatrix3(m_kRotation);
    stream.ReadBound(m_kBound);
    const uint32_t size = stream.ReadCount(1);
    m_kBytes.resize(size);
    // An empty vector may have no storage to point at, so nothing is read for size 0.
    if (size)
        stream.ReadBytes(m_kBytes.data(), size);
    // The return value is not needed: the stream keeps the index until LinkAfterLoad asks for it.
    stream.ReadObjectIndex();
}

void TestLeaf::LinkAfterLoad(NiStream& stream)
{
    NiObject::LinkAfterLoad(stream);
    m_spProperty = stream.ResolveNextLinkAs<TestProperty>();
}

bool TestLeaf::RegisterForSave(NiStream& stream)
{
    // When the base refuses, the linked property is not visited from here either.
    if (!NiObject::RegisterForSave(stream))
        return false;
    if (m_spProperty)
        m_spProperty->RegisterForSave(stream);
    return true;
}

// The order mirrors LoadFromStream; a field moved in one must move in the other.
void TestLeaf::SaveToStream(NiStream& stream)
{
    NiObject::SaveToStream(stream);
    stream.WriteText(m_pcName);
    stream.WriteColorA(m_kColor);
    stream.WriteMatrix3(m_kRotation);
    stream.WriteBound(m_kBound);
    stream.WriteUInt32(static_cast<uint32_t>(m_kBytes.size()));
    stream.WriteBytes(m_kBytes.data(), static_cast<uint32_t>(m_kBytes.size()));
    stream.WriteObjectIndex(m_spProperty);
}

bool TestLeaf::IsEquivalent(const NiObject* other) const
{
    if (!NiObject::IsEquivalent(other))
        return false;
    const TestLeaf* o = static_cast<const TestLeaf*>(other);
    if (!SameText(m_pcName, o->m_pcName) || m_kBytes != o->m_kBytes)
        return false;
    // Bytewise like SameFloat, so a sign change on a zero counts as a difference.
    if (std::memcmp(&m_kColor, &o->m_kColor, sizeof(m_kColor)) != 0 ||
        std::memcmp(&m_kRotation, &o->m_kRotation, sizeof(m_kRotation)) != 0 ||
        std::memcmp(&m_kBound, &o->m_kBound, sizeof(m_kBound)) != 0)
        return false;
    // Either both have a property or neither does, and two properties are compared by content, not
    // by address.
    return !m_spProperty == !o->m_spProperty && (!m_spProperty || m_spProperty->IsEquivalent(o->m_spProperty));
}

// --- TestOldData

void TestOldData::LoadFromStream(NiStream& stream)
{
    NiObject::LoadFromStream(stream);
    // In this record the link comes before the bytes, the other way round from TestLeaf.
    stream.ReadObjectIndex();
    const uint32_t size = stream.ReadCount(1);
    m_kBytes.resize(size);
    if (size)
        stream.ReadBytes(m_kBytes.data(), size);
    // A record with bytes turns into a TestBlob holding the same bytes; an empty one stays as it
    // is. The exact-kind test keeps a blob, itself a kind of TestOldData, from being replaced in
    // turn.
    if (size && IsExactKind(&TestOldData::ms_RTTI, this)) {
        TestBlob* blob = new TestBlob;
        blob->m_kBytes = m_kBytes;
        stream.ReplaceCurrentObject(blob);
    }
}

void TestOldData::LinkAfterLoad(NiStream& stream)
{
    NiObject::LinkAfterLoad(stream);
    m_spProperty = stream.ResolveNextLinkAs<TestProperty>();
    // Counts the runs on this object, so a test can tell whether linking happened once, twice or
    // not at all.
    ++m_uiLinkRuns;
}

void TestOldData::AfterLinkFixUps(NiStream& stream)
{
    NiObject::AfterLinkFixUps(stream);
    ++m_uiFixUpRuns;
}

bool TestOldData::RegisterForSave(NiStream& stream)
{
    if (!NiObject::RegisterForSave(stream))
        return false;
    if (m_spProperty)
        m_spProperty->RegisterForSave(stream);
    return true;
}

void TestOldData::SaveToStream(NiStream& stream)
{
    NiObject::SaveToStream(stream);
    stream.WriteObjectIndex(m_spProperty);
    stream.WriteUInt32(static_cast<uint32_t>(m_kBytes.size()));
    stream.WriteBytes(m_kBytes.data(), static_cast<uint32_t>(m_kBytes.size()));
}

// The run counters are left out: they tell what the stream did, not what the object holds.
bool TestOldData::IsEquivalent(const NiObject* other) const
{
    if (!NiObject::IsEquivalent(other))
        return false;
    const TestOldData* o = static_cast<const TestOldData*>(other);
    return m_kBytes == o->m_kBytes && !m_spProperty == !o->m_spProperty &&
           (!m_spProperty || m_spProperty->IsEquivalent(o->m_spProperty));
}

// --- TestTexture

TestTexture::~TestTexture()
{
    delete[] m_pcFileName;
    --ms_iLive;
}

void TestTexture::LoadFromStream(NiStream& stream)
{
    NiObject::LoadFromStream(stream);
    m_pcFileName = stream.ReadText();
    // Read before the early return below, because LinkAfterLoad takes a link even when the texture
    // has no name.
    stream.ReadObjectIndex();
    if (!m_pcFileName)
        return;
    // The first texture with a name is stored, and a later one with that name gives way to it. Of
    // two records named alike, the second object is replaced by the first. Textures without a name
    // are not shared.
    if (NiObject* known = stream.FindTexture(m_pcFileName, this))
        stream.ReplaceCurrentObjectWithLoaded(known);
    else
        stream.StoreTexture(m_pcFileName, this);
}

void TestTexture::LinkAfterLoad(NiStream& stream)
{
    NiObject::LinkAfterLoad(stream);
    m_spProperty = stream.ResolveNextLinkAs<TestProperty>();
    ++m_uiLinkRuns;
}

void TestTexture::AfterLinkFixUps(NiStream& stream)
{
    NiObject::AfterLinkFixUps(stream);
    ++m_uiSceneFixUps;
    ++ms_iSceneFixUpsTotal;
    // A replaced texture is fixed up but not prepared. If the call reaches both a stored texture
    // and its replaced double, the fix-up total grows by 2 and the prepared total by 1.
    if (!stream.IsReaderReplaced(this)) {
        ++m_uiPrepared;
        ++ms_iPreparedTotal;
    }
}

bool TestTexture::RegisterForSave(NiStream& stream)
{
    if (!NiObject::RegisterForSave(stream))
        return false;
    if (m_spProperty)
        m_spProperty->RegisterForSave(stream);
    return true;
}

void TestTexture::SaveToStream(NiStream& stream)
{
    NiObject::SaveToStream(stream);
    stream.WriteText(m_pcFileName);
    stream.WriteObjectIndex(m_spProperty);
}

// Only the file name decides; the property and the counters are not compared.
bool TestTexture::IsEquivalent(const NiObject* other) const
{
    if (!NiObject::IsEquivalent(other))
        return false;
    const TestTexture* o = static_cast<const TestTexture*>(other);
    return SameText(m_pcFileName, o->m_pcFileName);
}

// --- TestNode

TestNode::~TestNode() { delete[] m_pcName; }

NiObject* TestNode::MakeCopy(CloningContext& context)
{
    TestNode* copy = new TestNode;
    RecordCloneMapping(this, copy, context);
    copy->m_pcName = context.CopyName(m_pcName);
    copy->m_ucFlags = m_ucFlags;
    copy->m_usCount = m_usCount;
    copy->m_sOffset = m_sOffset;
    copy->m_iValue = m_iValue;
    copy->m_fValue = m_fValue;
    copy->m_kPosition = m_kPosition;
    copy->m_bOn = m_bOn;
    // Goes through every entry, null ones too, so the children keep their positions in the copy.
    for (const NiPointer<TestLeaf>& child : m_kChildren)
        copy->m_kChildren.emplace_back(static_cast<TestLeaf*>(CloneOrReuse(child, context)));
    copy->m_spProperty = static_cast<TestProperty*>(CloneOrReuse(m_spProperty, context));
    // Data and textures are copied as pointers: the clone shares these objects with the original,
    // while children and the property go through CloneOrReuse.
    copy->m_kData = m_kData;
    copy->m_kTextures = m_kTextures;
    return copy;
}

// Passes the call on to the children, skipping empty places. The property, data and textures are
// not visited.
void TestNode::FixUpClone(CloningContext& context)
{
    NiObject::FixUpClone(context);
    for (const NiPointer<TestLeaf>& child : m_kChildren) {
        if (child)
            child->FixUpClone(context);
    }
}

void TestNode::LoadFromStream(NiStream& stream)
{
    NiObject::LoadFromStream(stream);
    m_pcName = stream.ReadText();
    m_ucFlags = stream.ReadUInt8();
    m_usCount = stream.ReadUInt16();
    m_sOffset = stream.ReadInt16();
    m_iValue = stream.ReadInt32();
    m_fValue = stream.ReadFloat();
    stream.ReadPoint3(m_kPosition);
    // Older files kept truth values in 4 bytes.
    if (stream.GetFileVersion() >= NI_VERSION_BYTE_BOOL)
        m_bOn = stream.ReadBool();
    else
        m_bOn = stream.ReadUInt32() != 0;
    // Queues the links as children, property, data, textures. LinkAfterLoad resolves them in just
    // this order; swapping two would hand objects to the wrong member.
    stream.ReadObjectIndexList();
    stream.ReadObjectIndex();
    stream.ReadObjectIndexList();
    stream.ReadObjectIndexList();
}

void TestNode::LinkAfterLoad(NiStream& stream)
{
    NiObject::LinkAfterLoad(stream);
    ResolveList(stream, m_kChildren);
    m_spProperty = stream.ResolveNextLinkAs<TestProperty>();
    ResolveList(stream, m_kData);
    ResolveList(stream, m_kTextures);
}

bool TestNode::RegisterForSave(NiStream& stream)
{
    if (!NiObject::RegisterForSave(stream))
        return false;
    // Everything whose index SaveToStream writes is registered here, in the same order.
    RegisterList(stream, m_kChildren);
    if (m_spProperty)
        m_spProperty->RegisterForSave(stream);
    RegisterList(stream, m_kData);
    RegisterList(stream, m_kTextures);
    return true;
}

void TestNode::SaveToStream(NiStream& stream)
{
    NiObject::SaveToStream(stream);
    stream.WriteText(m_pcName);
    stream.WriteUInt8(m_ucFlags);
    stream.WriteUInt16(m_usCount);
    stream.WriteInt16(m_sOffset);
    stream.WriteInt32(m_iValue);
    stream.WriteFloat(m_fValue);
    stream.WritePoint3(m_kPosition);
    stream.WriteBool(m_bOn);
    WriteList(stream, m_kChildren);
    stream.WriteObjectIndex(m_spProperty);
    WriteList(stream, m_kData);
    WriteList(stream, m_kTextures);
}

// Plain fields are compared first, so the walk through linked objects starts only when they agree.
bool TestNode::IsEquivalent(const NiObject* other) const
{
    if (!NiObject::IsEquivalent(other))
        return false;
    const TestNode* o = static_cast<const TestNode*>(other);
    if (!SameText(m_pcName, o->m_pcName) || m_ucFlags != o->m_ucFlags || m_usCount != o->m_usCount ||
        m_sOffset != o->m_sOffset || m_iValue != o->m_iValue || !SameFloat(m_fValue, o->m_fValue) ||
        std::memcmp(&m_kPosition, &o->m_kPosition, sizeof(m_kPosition)) != 0 || m_bOn != o->m_bOn)
        return false;
    if (!m_spProperty != !o->m_spProperty || (m_spProperty && !m_spProperty->IsEquivalent(o->m_spProperty)))
        return false;
    return SameList(m_kChildren, o->m_kChildren) && SameList(m_kData, o->m_kData) &&
           SameList(m_kTextures, o->m_kTextures);
}

// Lists the base's lines, a title and the plain values; the position and the links are not shown.
void TestNode::AddDebugStrings(NiDebugStrings& lines) const
{
    NiObject::AddDebugStrings(lines);
    lines.push_back(FormatDebugTitle("TestNode"));
    lines.push_back(FormatDebugText("m_pcName", m_pcName));
    lines.push_back(FormatDebugByte("m_ucFlags", m_ucFlags));
    lines.push_back(FormatDebugUShort("m_usCount", m_usCount));
    lines.push_back(FormatDebugShort("m_sOffset", m_sOffset));
    lines.push_back(FormatDebugInt("m_iValue", m_iValue));
    lines.push_back(FormatDebugFloat("m_fValue", m_fValue));
    lines.push_back(FormatDebugBool("m_bOn", m_bOn));
}

// --- TestController

NiObject* TestController::MakeCopy(CloningContext& context)
{
    TestController* copy = new TestController;
    // The base's part goes through CopyIntoClone. The update count, last time and log are not
    // copied here, so a clone does not write to the original's log unless a test gives it that
    // log.
    CopyIntoClone(copy, context);
    copy->m_iValue = m_iValue;
    copy->m_bStreamable = m_bStreamable;
    return copy;
}

void TestController::Update(float time)
{
    m_fLastTime = time;
    ++m_uiUpdates;
    // With one log shared by several controllers, the values show the order in which they were
    // updated. Without a log only the counters change.
    if (m_pkLog)
        m_pkLog->push_back(m_iValue);
}

// A record of its own, without the base's timing and target.
void TestController::LoadFromStream(NiStream& stream)
{
    // Calls NiObject and skips NiTimeController on purpose; LinkAfterLoad and SaveToStream do the
    // same, and all three must agree or the record no longer fits.
    NiObject::LoadFromStream(stream);
    m_iValue = stream.ReadInt32();
    stream.ReadObjectIndex();
}

void TestController::LinkAfterLoad(NiStream& stream)
{
    NiObject::LinkAfterLoad(stream);
    NiTimeController* next = stream.ResolveNextLinkAs<NiTimeController>();
    // The controllers linked so far hold no loop: one through this one
    // closes here.
    for (NiTimeController* c = next; c; c = c->GetNext()) {
        // With A leading to B and B back to A, A links first and finds no loop. When B links, the
        // walk goes from A to B, meets this object and fails. A controller naming itself is caught
        // at the first step.
        if (c == this) {
            stream.Fail("a controller chain that loops");
            return;
        }
    }
    // Set only after the walk, so a loop is never closed and the counted pointers cannot keep each
    // other alive.
    m_spNext = next;
}

void TestController::SaveToStream(NiStream& stream)
{
    NiObject::SaveToStream(stream);
    stream.WriteInt32(m_iValue);
    NiTimeController* next = m_spNext;
    // Controllers that are not streamable drop out of the file: if A leads to such a B and then C,
    // A is written with C as its next. The chain in memory stays as it was.
    while (next && !next->IsStreamable())
        next = next->GetNext();
    stream.WriteObjectIndex(next);
}

bool TestController::IsEquivalent(const NiObject* other) const
{
    // The base check comes first, so the cast is reached only once it has passed.
    return NiTimeController::IsEquivalent(other) && m_iValue == static_cast<const TestController*>(other)->m_iValue;
}

// --- TestNamed

NiObject* TestNamed::MakeCopy(CloningContext& context)
{
    TestNamed* copy = new TestNamed;
    // The class adds no state to its copy, so the base's copying is all a clone needs.
    CopyIntoClone(copy, context);
    return copy;
}
