// Collision data in scene files and copies: its record at every version
// (the single old mode before 10.0.1.6), old files' settings, copies,
// equivalence and debug lines.
#include <memory>

#include "BinaryStream.h"
#include "BoundingVolume.h"
#include "CloningContext.h"
#include "NiAVObject.h"
#include "NiCollisionData.h"
#include "NiStream.h"

// 10.0.1.6 collision mode after the propagation mode (before it, one old
// mode); 10.0.1.16 the geometry is no longer marked for collision on load.
namespace {

constexpr uint32_t kTwoModesVersion = NiPackVersion(10, 0, 1, 6);
constexpr uint32_t kKeepOnLinkBeforeVersion = NiPackVersion(10, 0, 1, 16);

// The volume record that the flag announced; a record that cannot be read
// leaves the rest of the file unreadable.
BoundingVolume* ReadVolume(NiStream& stream)
{
    VolumeReader reader(stream);
    BoundingVolume* volume = LoadBoundingVolume(reader);
    if (!volume)
        stream.Fail("a collision bounding volume that cannot be read");
    return volume;
}

} // namespace

// --- Files

void NiCollisionData::LoadFromStream(NiStream& stream)
{
    NiCollisionObject::LoadFromStream(stream);
    m_ePropagationMode = static_cast<int32_t>(stream.ReadUInt32());
    if (stream.GetFileVersion() >= kTwoModesVersion)
        m_eCollisionMode = static_cast<int32_t>(stream.ReadUInt32());
    const bool hasVolume = stream.ReadBool();
    if (!hasVolume || stream.HasFailed())
        return;
    BoundingVolume* volume = ReadVolume(stream);
    if (!volume)
        return;
    // Not placed in the world yet: the scene object is linked later.
    delete m_pkModelABV;
    delete m_pkWorldABV;
    m_pkModelABV = volume;
    m_pkWorldABV = volume->CreateBlank();
}

void NiCollisionData::SaveToStream(NiStream& stream)
{
    NiCollisionObject::SaveToStream(stream);
    stream.WriteUInt32(static_cast<uint32_t>(m_ePropagationMode));
    stream.WriteUInt32(static_cast<uint32_t>(m_eCollisionMode));
    stream.WriteBool(m_pkModelABV != nullptr);
    if (m_pkModelABV) {
        MemoryOutputStream bytes;
        m_pkModelABV->SaveToStream(bytes);
        stream.WriteBytes(bytes.GetData(), bytes.GetSize());
    }
}

void NiCollisionData::AfterLinkFixUps(NiStream& stream)
{
    NiCollisionObject::AfterLinkFixUps(stream);
    // Here rather than while linking: the geometry's model data is linked
    // by then whatever order the file holds the two records in.
    if (!stream.HasFailed() && stream.GetFileVersion() < kKeepOnLinkBeforeVersion)
        KeepGeometryForCollision(m_pkSceneObject, m_eCollisionMode);
}

void NiCollisionData::Initialize(const NiOldCollisionSettings& settings)
{
    SetSceneObject(settings.m_pkSceneObject);
    m_ePropagationMode = settings.m_usMode;
    if (settings.m_bHasBound && settings.m_pkStream) {
        if (BoundingVolume* volume = ReadVolume(*settings.m_pkStream))
            SetModelABV(volume);
    }
}

void NiCollisionData::ConvertOldModes(uint32_t fileVersion, uint32_t)
{
    if (fileVersion >= kTwoModesVersion)
        return;
    const int32_t old = m_ePropagationMode;
    bool setMode = false;
    switch (old) {
    case 0: m_ePropagationMode = PROPAGATE_NEVER; setMode = true; break;
    case 1: m_ePropagationMode = PROPAGATE_NEVER; break;
    case 2: m_ePropagationMode = PROPAGATE_ON_SUCCESS; setMode = true; break;
    case 3: m_ePropagationMode = PROPAGATE_ALWAYS; setMode = true; break;
    case 4: m_ePropagationMode = PROPAGATE_ALWAYS; break;
    default: return;
    }
    if (setMode)
        SetCollisionMode(m_pkModelABV ? USE_ABV : USE_OBB);
}

// --- Copies

NiObject* NiCollisionData::MakeCopy(CloningContext& context)
{
    NiCollisionData* copy = new NiCollisionData;
    CopyIntoClone(copy, context);
    return copy;
}

void NiCollisionData::CopyIntoClone(NiCollisionData* clone, CloningContext& context)
{
    NiCollisionObject::CopyIntoClone(clone, context);
    clone->m_ePropagationMode = m_ePropagationMode;
    clone->m_eCollisionMode = m_eCollisionMode;
    if (m_pkModelABV)
        clone->SetModelABV(m_pkModelABV->Clone());
    // The clone has no scene object yet, so no world vertices to build a
    // tree over: that waits for FixUpClone.
}

void NiCollisionData::FixUpClone(CloningContext& context)
{
    NiCollisionObject::FixUpClone(context);
    if (!m_pkOBBTree)
        return;
    NiObject* copy = nullptr;
    if (!context.m_kCopies.Lookup(this, copy))
        return;
    NiCollisionData* clone = CastIfCollisionData(copy);
    if (!clone || clone == this || clone->m_pkOBBTree)
        return;
    if (!clone->m_pkWorldVertices) {
        clone->AllocateWorldVertices();
        clone->UpdateWorldVertices();
    }
    clone->CreateOBBTree(1);
}

// --- Equivalence and debug lines

bool NiCollisionData::IsEquivalent(const NiObject* other) const
{
    if (!NiCollisionObject::IsEquivalent(other))
        return false;
    const NiCollisionData* o = CastIfCollisionData(other);
    if (!o || m_eCollisionMode != o->m_eCollisionMode || m_ePropagationMode != o->m_ePropagationMode)
        return false;
    if (m_pkModelABV && o->m_pkModelABV)
        return m_pkModelABV->Type() == o->m_pkModelABV->Type();
    return !m_pkModelABV && !o->m_pkModelABV;
}

std::string NiCollisionData::FormatCollisionModeDebug(const char* name, int32_t mode)
{
    static const char* const kNames[] = {"USE_OBB", "USE_TRI", "USE_ABV", "NOTEST", "USE_NIBOUND"};
    return FormatDebugPrintf("%s = %s", name, mode >= 0 && mode <= 4 ? kNames[mode] : "UNKNOWN!!!");
}

std::string NiCollisionData::FormatPropagationModeDebug(const char* name, int32_t mode)
{
    static const char* const kNames[] = {"PROPAGATE_ON_SUCCESS", "PROPAGATE_ON_FAILURE", "PROPAGATE_ALWAYS",
                                         "PROPAGATE_NEVER"};
    return FormatDebugPrintf("%s = %s", name, mode >= 0 && mode <= 3 ? kNames[mode] : "UNKNOWN!!!");
}

void NiCollisionData::AddDebugStrings(NiDebugStrings& lines) const
{
    NiCollisionObject::AddDebugStrings(lines);
    lines.push_back(FormatDebugTitle("NiCollisionData"));
    AddOwnDebugStrings(lines);
}

void NiCollisionData::AddOwnDebugStrings(NiDebugStrings& lines) const
{
    NiCollisionObject::AddOwnDebugStrings(lines);
    lines.push_back(FormatDebugTitle("NiCollisionData"));
    lines.push_back(FormatPropagationModeDebug("m_ePropagationMode", m_ePropagationMode));
    lines.push_back(FormatCollisionModeDebug("m_eCollisionMode", m_eCollisionMode));
    if (m_pkModelABV)
        m_pkModelABV->AddDebugStrings("m_pkModelABV->Type", lines);
    lines.push_back(m_kLocalVelocity.FormatDebug("m_kLocalVelocity"));
    lines.push_back(m_kWorldVelocity.FormatDebug("m_kWorldVelocity"));
}
