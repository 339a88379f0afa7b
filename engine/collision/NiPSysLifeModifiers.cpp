// The age/death and spawn modifiers: ageing and removal, the children's
// count, direction and speed draws, and their stream forms.
#include "NiPSysLifeModifiers.h"

#include <cmath>

#include "CloningContext.h"
#include "NiMathConstants.h"
#include "NiPSysData.h"
#include "NiPSysEmitter.h"
#include "NiPSysSpace.h"
#include "NiParticleSystem.h"
#include "NiStream.h"
#include "VectorOps.h"

// Ages particles, removes those past their life span and, if asked, replaces them with children.
// NiPSysAgeDeathModifier::Update finds the dead and hands each to the linked spawn modifier before
// removing it. SpawnParticles decides whether and how many children appear, and SpawnParticle
// builds each one in the spawn modifier's own system, which may differ from the parent's. The
// children inherit from the parent's record and arrays, so the parent must still be in its slot
// while they are made. The remaining methods carry the settings and the link between the two
// modifiers through files, copies and comparisons.
const NiTypeRecord NiPSysSpawnModifier::ms_RTTI("NiPSysSpawnModifier", &NiPSysModifier::ms_RTTI);
const NiTypeRecord NiPSysAgeDeathModifier::ms_RTTI("NiPSysAgeDeathModifier", &NiPSysModifier::ms_RTTI);

namespace {

// The rotation that turns +Z onto the direction of v, applied to e: the
// identity for v along +Z or zero, all three axes reversed along -Z.
NiPoint3 TurnZOnto(const NiPoint3& v, const NiPoint3& e)
{
    // Works on a copy because the normalisation changes it. NormalizeInPlace gives the length, so
    // 0 means there is no direction to turn to.
    NiPoint3 dir = v;
    if (dir.NormalizeInPlace() == 0.0f)
        return e;
    // This is Z × dir, the axis of the turn, and its length is the sine of the angle. For v = (5,
    // 0, 0) the axis is (0, 1, 0), sine 1 and cosine 0, and e = (0, 0, 1) comes out as (1, 0, 0).
    NiPoint3 axis(-dir.y, dir.x, 0.0f);
    const float sine = axis.NormalizeInPlace();
    // Parallel to Z there is no axis to turn about. Negating e for -Z still keeps its angle to the
    // target direction, which is what the spread of the children depends on.
    if (sine == 0.0f)
        return dir.z > 0.0f ? e : cv::Neg(e);
    const float cosine = dir.z;
    // Rodrigues: e cos + (k × e) sin + k (k · e)(1 - cos).
    const NiPoint3 ke = cv::Cross(axis, e);
    NiPoint3 out = cv::Scale(cosine, e);
    out = cv::AddScaled(out, sine, ke);
    return cv::AddScaled(out, cv::Dot(axis, e) * (1.0f - cosine), axis);
}

NiPoint3 Rotated(const Matrix3x3& rotation, const NiPoint3& v)
{
    NiPoint3 out;
    rotation.TransformVector(out, v);
    return out;
}

NiPoint3 Transformed(const NiTransform& t, const NiPoint3& p)
{
    // Rotation first, then scale, then translation.
    return cv::AddScaled(t.m_Translate, t.m_fScale, Rotated(t.m_Rotate, p));
}

}  // namespace

// --- Spawn

void NiPSysSpawnModifier::SpawnParticles(float time, float spawnTime, uint16_t parentIndex,
                                         NiParticleSystem* parentSystem)
{
    NiPSysData* parentData = parentSystem ? parentSystem->GetPSysData() : nullptr;
    if (!parentData || parentIndex >= parentData->GetActiveVertexCount())
        return;
    // With m_usNumSpawnGenerations at 1, particles of generation 0 have children and those
    // children, of generation 1, have none; at 0 nothing spawns.
    if (parentData->GetParticleInfo()[parentIndex].m_usGeneration >= m_usNumSpawnGenerations)
        return;
    const float chance = ParticleRandom01();
    if (!(chance <= m_fPercentageSpawned))
        return;
    // Signed, because the maximum may be below the minimum; the result then runs from the minimum
    // downwards.
    const int32_t spread = static_cast<int32_t>(m_usMaxNumToSpawn) - static_cast<int32_t>(m_usMinNumToSpawn);
    const float q = ParticleRandom01() * static_cast<float>(spread);
    // Rounds to the nearest count. With a minimum of 2, a maximum of 5 and a draw of 0.6, q is
    // 1.8, extra becomes 2 and n is 4.
    int32_t extra = static_cast<int32_t>(q);
    if (q - static_cast<float>(extra) > 0.5f)
        ++extra;
    int32_t n = static_cast<int32_t>(m_usMinNumToSpawn) + extra;
    // Once the chance test has passed, at least one child is made, even with both limits at 0.
    if (n == 0)
        n = 1;
    for (int32_t k = 0; k < n; ++k)
        SpawnParticle(time, spawnTime, parentIndex, parentSystem);
}

void NiPSysSpawnModifier::SpawnParticle(float time, float spawnTime, uint16_t parentIndex,
                                        NiParticleSystem* parentSystem)
{
    // The children go into this modifier's system; parentSystem only supplies the parent.
    NiParticleSystem* system = GetSystem();
    NiPSysData* data = system ? system->GetPSysData() : nullptr;
    NiPSysData* parentData = parentSystem ? parentSystem->GetPSysData() : nullptr;
    if (!data || !parentData || parentIndex >= parentData->GetActiveVertexCount())
        return;
    const ParticleRecord& parent = parentData->GetParticleInfo()[parentIndex];
    NiPoint3 P = parentData->GetVertices()[parentIndex];
    NiPoint3 V = parent.m_kVelocity;
    // Particles are stored in their own system's space, so a parent from another system goes
    // through world space. The velocity gets the rotations only: neither translation nor scale may
    // change it.
    if (parentSystem != system) {
        const NiTransform& from = parentSystem->GetWorldTransform();
        NiTransform into;
        system->GetWorldTransform().Invert(into);
        P = Transformed(into, Transformed(from, P));
        V = Rotated(into.m_Rotate, Rotated(from.m_Rotate, V));
    }
    // Taken before the random draws, so a child that finds no slot uses up none of them.
    const uint16_t slot = data->AddParticle();
    if (slot == NiPSysData::NO_SLOT)
        return;

    const float age = time - spawnTime;
    const float speedDraw = ParticleRandom01();
    // With a chaos of 0.5 and a draw of 0.4 the child has 1.2 times the parent's speed. A parent
    // at rest gives children at rest.
    const float speed = (speedDraw * m_fSpawnSpeedChaos + 1.0f) * V.Length();
    const float thetaDraw = ParticleRandom01();
    // The chaos is the share of a half turn the child may stray from the parent's direction: 0
    // keeps the direction, 1 allows all of them, and 0.5 with a draw of 0.5 gives 45 degrees.
    const float theta = thetaDraw * m_fSpawnDirChaos * NI_PI;
    const float phiDraw = ParticleRandom01();
    const float phi = phiDraw * NI_TWO_PI;
    // A unit vector at angle theta from +Z, turned by phi around it; TurnZOnto later swings +Z
    // onto the parent's velocity.
    const NiPoint3 E(std::sin(theta) * std::cos(phi), std::sin(theta) * std::sin(phi), std::cos(theta));
    const float lifeDraw = ParticleRandom01();

    ParticleRecord& record = data->GetParticleInfo()[slot];
    // Clears whatever the slot held, so the fields not set below have their defaults.
    record = ParticleRecord();
    record.m_kVelocity = cv::Scale(speed, TurnZOnto(V, E));
    record.m_fAge = age;
    // The variation is centred on the life span: 2 with a variation of 1 gives between 1.5 and
    // 2.5.
    record.m_fLifeSpan = (lifeDraw - 0.5f) * m_fLifeSpanVar + m_fLifeSpan;
    // SpawnParticles lets through only parents below the 16-bit generation limit, so on that path
    // the sum cannot wrap.
    record.m_usGeneration = static_cast<uint16_t>(parent.m_usGeneration + 1);
    record.m_kRotationAxis = parent.m_kRotationAxis;
    record.m_fLastUpdate = spawnTime;
    data->GetVertices()[slot] = P;
    // Colours, radii and sizes are optional arrays; a value is inherited only where both systems
    // have the array.
    if (data->GetColors() && parentData->GetColors())
        data->GetColors()[slot] = parentData->GetColors()[parentIndex];
    if (data->GetRadii() && parentData->GetRadii())
        data->GetRadii()[slot] = parentData->GetRadii()[parentIndex];
    if (data->GetSizes() && parentData->GetSizes())
        data->GetSizes()[slot] = parentData->GetSizes()[parentIndex];
    // Comes last, when the new particle's record and position are already filled in.
    system->InitializeNewParticle(slot);
}

void NiPSysSpawnModifier::LoadFromStream(NiStream& stream)
{
    NiPSysModifier::LoadFromStream(stream);
    m_usNumSpawnGenerations = stream.ReadUInt16();
    m_fPercentageSpawned = stream.ReadFloat();
    m_usMinNumToSpawn = stream.ReadUInt16();
    m_usMaxNumToSpawn = stream.ReadUInt16();
    m_fSpawnSpeedChaos = stream.ReadFloat();
    m_fSpawnDirChaos = stream.ReadFloat();
    m_fLifeSpan = stream.ReadFloat();
    m_fLifeSpanVar = stream.ReadFloat();
}

void NiPSysSpawnModifier::SaveToStream(NiStream& stream)
{
    NiPSysModifier::SaveToStream(stream);
    stream.WriteUInt16(m_usNumSpawnGenerations);
    stream.WriteFloat(m_fPercentageSpawned);
    stream.WriteUInt16(m_usMinNumToSpawn);
    stream.WriteUInt16(m_usMaxNumToSpawn);
    stream.WriteFloat(m_fSpawnSpeedChaos);
    stream.WriteFloat(m_fSpawnDirChaos);
    stream.WriteFloat(m_fLifeSpan);
    stream.WriteFloat(m_fLifeSpanVar);
}

bool NiPSysSpawnModifier::IsEquivalent(const NiObject* other) const
{
    if (!NiPSysModifier::IsEquivalent(other))
        return false;
    // The cast relies on the base comparison above having turned away other types.
    const auto* o = static_cast<const NiPSysSpawnModifier*>(other);
    return m_usNumSpawnGenerations == o->m_usNumSpawnGenerations &&
           m_fPercentageSpawned == o->m_fPercentageSpawned && m_usMinNumToSpawn == o->m_usMinNumToSpawn &&
           m_usMaxNumToSpawn == o->m_usMaxNumToSpawn && m_fSpawnSpeedChaos == o->m_fSpawnSpeedChaos &&
           m_fSpawnDirChaos == o->m_fSpawnDirChaos && m_fLifeSpan == o->m_fLifeSpan &&
           m_fLifeSpanVar == o->m_fLifeSpanVar;
}

NiObject* NiPSysSpawnModifier::MakeCopy(CloningContext& context)
{
    auto* copy = new NiPSysSpawnModifier;
    CopyIntoClone(copy, context);
    copy->m_usNumSpawnGenerations = m_usNumSpawnGenerations;
    copy->m_fPercentageSpawned = m_fPercentageSpawned;
    copy->m_usMinNumToSpawn = m_usMinNumToSpawn;
    copy->m_usMaxNumToSpawn = m_usMaxNumToSpawn;
    copy->m_fSpawnSpeedChaos = m_fSpawnSpeedChaos;
    copy->m_fSpawnDirChaos = m_fSpawnDirChaos;
    copy->m_fLifeSpan = m_fLifeSpan;
    copy->m_fLifeSpanVar = m_fLifeSpanVar;
    return copy;
}

void NiPSysSpawnModifier::AddDebugStrings(NiDebugStrings& lines) const
{
    AddModifierDebugStrings(lines);
    lines.push_back(FormatDebugTitle("NiPSysSpawnModifier"));
    lines.push_back(FormatDebugUShort("Num Spawn Generations", m_usNumSpawnGenerations));
    lines.push_back(FormatDebugFloat("Percentage Spawned", m_fPercentageSpawned));
    lines.push_back(FormatDebugUShort("Min Num to Spawn", m_usMinNumToSpawn));
    lines.push_back(FormatDebugUShort("Max Num to Spawn", m_usMaxNumToSpawn));
    lines.push_back(FormatDebugFloat("Spawn Speed Chaos", m_fSpawnSpeedChaos));
    lines.push_back(FormatDebugFloat("Spawn Dir Chaos", m_fSpawnDirChaos));
    lines.push_back(FormatDebugFloat("Life Span", m_fLifeSpan));
    lines.push_back(FormatDebugFloat("Life Span Variation", m_fLifeSpanVar));
}

// --- Age and death

void NiPSysAgeDeathModifier::Update(float time, NiPSysData* data)
{
    if (!data)
        return;
    ParticleRecord* records = data->GetParticleInfo();
    uint16_t count = data->GetActiveVertexCount();
    for (uint16_t i = 0; i < count; ++i) {
        ParticleRecord& record = records[i];
        // Uses m_fLastUpdate without moving it on. A particle whose age exactly equals its life
        // span stays alive.
        record.m_fAge += time - record.m_fLastUpdate;
        if (!(record.m_fAge > record.m_fLifeSpan))
            continue;
        // The second argument is the moment of death inside the step: at time 10, with age 2.05
        // and life span 2, it is 9.95. The call must come before the removal, since the spawn
        // modifier reads the parent by index i.
        if (m_bSpawnOnDeath && m_pkSpawnModifier && GetSystem())
            m_pkSpawnModifier->SpawnParticles(time, time + record.m_fLifeSpan - record.m_fAge, i, GetSystem());
        data->RemoveParticle(i);
        // Read again because spawning and removal both change the number of live particles.
        count = data->GetActiveVertexCount();
    }
}

void NiPSysAgeDeathModifier::LoadFromStream(NiStream& stream)
{
    NiPSysModifier::LoadFromStream(stream);
    m_bSpawnOnDeath = stream.ReadBool();
    // Only marks the place of the link; the flag comes before it, as SaveToStream writes them.
    stream.ReadObjectIndex();
}

void NiPSysAgeDeathModifier::LinkAfterLoad(NiStream& stream)
{
    NiPSysModifier::LinkAfterLoad(stream);
    m_pkSpawnModifier = stream.ResolveNextLinkAs<NiPSysSpawnModifier>();
}

void NiPSysAgeDeathModifier::AfterLinkFixUps(NiStream& stream)
{
    NiPSysModifier::AfterLinkFixUps(stream);
    // Checked after linking. A spawn modifier that no system holds is dropped before the load is
    // failed, so Update cannot call it.
    if (m_pkSpawnModifier && !PSysModifierIsHeld(m_pkSpawnModifier)) {
        m_pkSpawnModifier = nullptr;
        stream.Fail("an age/death modifier's spawn modifier that no system holds");
    }
}

void NiPSysAgeDeathModifier::SaveToStream(NiStream& stream)
{
    NiPSysModifier::SaveToStream(stream);
    stream.WriteBool(m_bSpawnOnDeath);
    stream.WriteObjectIndex(m_pkSpawnModifier);
}

bool NiPSysAgeDeathModifier::IsEquivalent(const NiObject* other) const
{
    if (!NiPSysModifier::IsEquivalent(other))
        return false;
    const auto* o = static_cast<const NiPSysAgeDeathModifier*>(other);
    if (m_bSpawnOnDeath != o->m_bSpawnOnDeath)
        return false;
    // Two missing links are equal and one missing is not. Two present ones are compared by
    // content, so a copy linked to a copied spawn modifier can still match.
    if (!m_pkSpawnModifier || !o->m_pkSpawnModifier)
        return !m_pkSpawnModifier && !o->m_pkSpawnModifier;
    return m_pkSpawnModifier->IsEquivalent(o->m_pkSpawnModifier);
}

NiObject* NiPSysAgeDeathModifier::MakeCopy(CloningContext& context)
{
    auto* copy = new NiPSysAgeDeathModifier;
    CopyIntoClone(copy, context);
    copy->m_bSpawnOnDeath = m_bSpawnOnDeath;
    // Points at the original's spawn modifier until FixUpClone runs.
    copy->m_pkSpawnModifier = m_pkSpawnModifier;
    return copy;
}

void NiPSysAgeDeathModifier::FixUpClone(CloningContext& context)
{
    NiPSysModifier::FixUpClone(context);
    NiObject* found = nullptr;
    // Redirects the copy to the copied spawn modifier. Without this its dead would spawn through
    // the original's modifier and so into that modifier's system; that link stays if the spawn
    // modifier was not cloned.
    if (!m_pkSpawnModifier || !context.m_kCopies.Lookup(this, found) || !found)
        return;
    NiObject* spawn = nullptr;
    if (context.m_kCopies.Lookup(m_pkSpawnModifier, spawn) && spawn)
        static_cast<NiPSysAgeDeathModifier*>(found)->m_pkSpawnModifier = static_cast<NiPSysSpawnModifier*>(spawn);
}

void NiPSysAgeDeathModifier::AddDebugStrings(NiDebugStrings& lines) const
{
    AddModifierDebugStrings(lines);
    lines.push_back(FormatDebugTitle("NiPSysAgeDeathModifier"));
    lines.push_back(FormatDebugBool("Spawn on Death", m_bSpawnOnDeath));
    lines.push_back(FormatDebugText("Spawn Modifier", m_pkSpawnModifier ? m_pkSpawnModifier->GetName() : "None"));
}
