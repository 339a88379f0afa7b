/*
 * Gives scene tests a property, a collision object and a leaf whose state can be read back after
 * loading, saving, cloning and updating. Registration ties each class name to its create function,
 * and the matching unregister call drops the same names. Stream methods run the base part first,
 * then their own fields, in one order for both reading and writing, so a saved record loads back
 * field by field. Counters and recorded values are neither saved nor copied, so a clone starts its
 * own record.
 */
#include "SceneTestClasses.h"

#include "CloningContext.h"
#include "NiStream.h"

const NiTypeRecord TestRenderProperty::ms_RTTI("TestRenderProperty", &NiProperty::ms_RTTI);
const NiTypeRecord TestCollisionObject::ms_RTTI("TestCollisionObject", &NiCollisionObject::ms_RTTI);
const NiTypeRecord TestSceneLeaf::ms_RTTI("TestSceneLeaf", &NiAVObject::ms_RTTI);

void RegisterSceneTestClasses()
{
    NiStream::RegisterLoader("TestRenderProperty", TestRenderProperty::CreateObject);
    NiStream::RegisterLoader("TestCollisionObject", TestCollisionObject::CreateObject);
    NiStream::RegisterLoader("TestSceneLeaf", TestSceneLeaf::CreateObject);
}

void UnregisterSceneTestClasses()
{
    // Must name the same classes as RegisterSceneTestClasses, or a loader stays registered
    // afterwards.
    for (const char* name : {"TestRenderProperty", "TestCollisionObject", "TestSceneLeaf"})
        NiStream::UnregisterLoader(name);
}

// --- TestRenderProperty

NiObject* TestRenderProperty::MakeCopy(CloningContext& context)
{
    // Type and value go in through the constructor; m_uiFixUps stays 0, so it counts only the
    // copy's own fix-ups.
    TestRenderProperty* copy = new TestRenderProperty(m_uiType, m_uiValue);
    CopyIntoClone(copy, context);
    return copy;
}

void TestRenderProperty::LoadFromStream(NiStream& stream)
{
    NiProperty::LoadFromStream(stream);
    m_uiType = stream.ReadUInt32();
    m_uiValue = stream.ReadUInt32();
}

void TestRenderProperty::SaveToStream(NiStream& stream)
{
    NiProperty::SaveToStream(stream);
    stream.WriteUInt32(m_uiType);
    stream.WriteUInt32(m_uiValue);
}

bool TestRenderProperty::IsEquivalent(const NiObject* other) const
{
    // Must come first: the cast below relies on it to turn away objects of another class.
    if (!NiProperty::IsEquivalent(other))
        return false;
    const TestRenderProperty* o = static_cast<const TestRenderProperty*>(other);
    return m_uiType == o->m_uiType && m_uiValue == o->m_uiValue;
}

void TestRenderProperty::FixUpClone(CloningContext& context)
{
    NiProperty::FixUpClone(context);
    ++m_uiFixUps;
}

// --- TestCollisionObject

NiObject* TestCollisionObject::MakeCopy(CloningContext& context)
{
    TestCollisionObject* copy = new TestCollisionObject;
    // Only the original-to-copy mapping is recorded; the copy's counters, flags and old bound keep
    // their defaults.
    RecordCloneMapping(this, copy, context);
    return copy;
}

void TestCollisionObject::Initialize(const NiOldCollisionSettings& settings)
{
    m_bConverted = true;
    m_pkSceneObject = settings.m_pkSceneObject;
    m_usOldMode = settings.m_usMode;
    m_bOldHasBound = settings.m_bHasBound;
    // Without the flag or a stream nothing is read, and m_kOldBound keeps its earlier value.
    if (settings.m_bHasBound && settings.m_pkStream)
        settings.m_pkStream->ReadBound(m_kOldBound);
}

void TestCollisionObject::ConvertOldModes(uint32_t fileVersion, uint32_t) { m_kAfterLoads.push_back(fileVersion); }

// --- TestSceneLeaf

NiObject* TestSceneLeaf::MakeCopy(CloningContext& context)
{
    TestSceneLeaf* copy = new TestSceneLeaf;
    CopyIntoClone(copy, context);
    copy->m_kModel = m_kModel;
    return copy;
}

void TestSceneLeaf::LoadFromStream(NiStream& stream)
{
    NiAVObject::LoadFromStream(stream);
    stream.ReadBound(m_kModel);
}

void TestSceneLeaf::SaveToStream(NiStream& stream)
{
    NiAVObject::SaveToStream(stream);
    stream.WriteBound(m_kModel);
}

bool TestSceneLeaf::IsEquivalent(const NiObject* other) const
{
    return NiAVObject::IsEquivalent(other) && static_cast<const TestSceneLeaf*>(other)->m_kModel.Equals(m_kModel);
}

void TestSceneLeaf::UpdateWorldBound()
{
    // Built afresh from the unchanged model bound, so repeated updates don't accumulate.
    NiBound bound;
    bound.ApplyTransform(m_kModel, GetWorldTransform());
    SetWorldBound(bound);
}

void TestSceneLeaf::ApplyTransform(const Matrix3x3& rotation, const NiPoint3& translation, bool)
{
    // The base is not called; the count covers every call, while rotation and translation keep
    // only the latest.
    ++m_uiApplied;
    m_kAppliedRotation = rotation;
    m_kAppliedTranslation = translation;
}
