// Particle-system data: reserving, resolving and removing particles, and
// the stream form with one record per slot.
#include "NiPSysData.h"

#include <algorithm>
#include <cstring>

#include "CloningContext.h"
#include "NiParticleModule.h"
#include "NiStream.h"

namespace {
// Keeps one record per particle slot in step with the particle arrays of the base class, and
// manages births and deaths within a step. AddParticle only reserves slots above the live block;
// ResolveAddedParticles must run afterwards to make them live, closing gaps that RemoveParticle
// opened in between. The live count, the reserved count and the reserved base are the shared state
// behind this. Copying, loading and saving cover every slot, while comparison looks only at the
// records of live ones.
NiParticleModuleGuard s_kPSysDataGuard;

// The caller owns the new array. A null source or a zero count gives null, so optional arrays stay
// absent in a copy.
template <class T>
T* CopyArray(const T* source, uint32_t n)
{
    if (!source || n == 0)
        return nullptr;
    T* copy = new T[n];
    std::copy(source, source + n, copy);
    return copy;
}
}  // namespace

const NiTypeRecord NiPSysData::ms_RTTI("NiPSysData", &NiParticlesData::ms_RTTI);

NiPSysData::NiPSysData() = default;

// With a count of 0 no array is allocated and the record pointer stays null, a state the other
// methods have to accept.
NiPSysData::NiPSysData(uint16_t maxCount, bool colors, bool sizes, bool rotations)
{
    if (maxCount == 0)
        return;
    ReplaceArrays(maxCount, new NiPoint3[maxCount], nullptr, colors ? new NiColorA[maxCount] : nullptr, nullptr, 0,
                  0);
    float* radii = new float[maxCount];
    std::fill(radii, radii + maxCount, 1.0f);
    SetRadii(radii);
    if (sizes) {
        float* values = new float[maxCount];
        std::fill(values, values + maxCount, 1.0f);
        SetSizes(values);
    }
    if (rotations)
        SetRotations(new NiQuaternion[maxCount]);
    m_pkParticleInfo = new ParticleRecord[maxCount];
    m_usActive = 0;
}

NiPSysData::~NiPSysData() { delete[] m_pkParticleInfo; }

// The base is fixed by the first reservation, so later removals lower the live count without
// shifting slots already handed out. With 5 live of 7 slots, the calls return 5, 6, then NO_SLOT.
// The highest possible slot is 65534, so a real slot never equals NO_SLOT.
uint16_t NiPSysData::AddParticle()
{
    const uint16_t maxCount = m_usVertices;
    uint16_t slot;
    if (m_usNumAddedParticles == 0) {
        m_usAddedParticlesBase = m_usActive;
        if (m_usAddedParticlesBase >= maxCount)
            return NO_SLOT;
        m_usNumAddedParticles = 1;
        slot = m_usAddedParticlesBase;
    } else {
        if (static_cast<uint32_t>(m_usAddedParticlesBase) + m_usNumAddedParticles >= maxCount)
            return NO_SLOT;
        slot = static_cast<uint16_t>(m_usAddedParticlesBase + m_usNumAddedParticles);
        ++m_usNumAddedParticles;
    }
    return slot;
}

void NiPSysData::ResolveAddedParticles()
{
    const uint16_t base = m_usAddedParticlesBase;
    if (m_usActive >= base) {
        // No removal reached below the base, so the reserved block already adjoins the live one
        // and counting it in is enough.
        m_usActive = static_cast<uint16_t>(m_usActive + m_usNumAddedParticles);
    } else {
        // Removals during the step left holes below the reserved block: the
        // last particles (reserved ones) move down into them.
        uint32_t i = m_usActive;
        // The holes are counted as live for the moment, so that RemoveParticle(i) accepts them and
        // pulls the last reserved particle down. With base 10, 7 live and 2 reserved, the count
        // becomes 12; slot 11 moves to 7 and slot 10 to 8.
        m_usActive = static_cast<uint16_t>(base + m_usNumAddedParticles);
        for (; i < base; ++i) {
            // The reserved particles have run out before the holes, so the live block ends at i.
            // In the example above this happens at i = 9, leaving 7 + 2 = 9 live. It also covers a
            // step that reserved nothing.
            if (base >= m_usActive) {
                m_usActive = static_cast<uint16_t>(i);
                break;
            }
            RemoveParticle(static_cast<uint16_t>(i));
        }
    }
    m_usNumAddedParticles = 0;
    m_usAddedParticlesBase = m_usActive;
}

void NiPSysData::RemoveParticle(uint16_t i)
{
    if (i >= m_usActive)
        return;
    const uint16_t last = static_cast<uint16_t>(m_usActive - 1);
    // The record must move before the base call, which lowers the live count that `last` was taken
    // from.
    if (i != last && m_pkParticleInfo)
        m_pkParticleInfo[i] = m_pkParticleInfo[last];
    NiParticlesData::RemoveParticle(i);
}

void NiPSysData::ClearParticles()
{
    // The call is virtual, so the mesh variant also takes its children out of the container.
    SetActiveVertexCount(0);
    m_usNumAddedParticles = 0;
    m_usAddedParticlesBase = 0;
}

void NiPSysData::CopyDataInto(NiPSysData* copy) const
{
    // Arrays are copied by slot count, not live count, so particles still reserved are carried
    // over with their counters.
    const uint32_t n = m_usVertices;
    copy->ReplaceArrays(m_usVertices, CopyArray(m_pkVertex, n), CopyArray(m_pkNormal, GetNormalCount()),
                        CopyArray(m_pkColor, n), nullptr, 0, GetNormalBinormalTangentMethod());
    copy->SetRadii(CopyArray(m_pfRadii, n));
    copy->SetSizes(CopyArray(m_pfSizes, n));
    copy->SetRotations(CopyArray(m_pkRotations, n));
    copy->m_bRotating = m_bRotating;
    delete[] copy->m_pkParticleInfo;
    copy->m_pkParticleInfo = CopyArray(m_pkParticleInfo, n);
    copy->m_usActive = m_usActive;
    copy->m_usNumAddedParticles = m_usNumAddedParticles;
    copy->m_usAddedParticlesBase = m_usAddedParticlesBase;
    copy->SetBound(GetBound());
    copy->SetConsistency(GetConsistency());
}

NiObject* NiPSysData::MakeCopy(CloningContext& context)
{
    auto* copy = new NiPSysData;
    RecordCloneMapping(this, copy, context);
    CopyDataInto(copy);
    return copy;
}

void NiPSysData::LoadFromStream(NiStream& stream)
{
    NiParticlesData::LoadFromStream(stream);
    if (stream.HasFailed())
        return;
    const uint32_t n = m_usVertices;
    if (m_usActiveAsRead > n) {
        stream.Fail("more live particles than slots");
        return;
    }
    delete[] m_pkParticleInfo;
    m_pkParticleInfo = nullptr;
    const int64_t left = stream.GetBytesLeft();
    // The size is checked before allocating, so a corrupt count cannot cause a large allocation. A
    // negative byte count skips the check.
    if (left >= 0 && static_cast<uint64_t>(n) * ParticleRecord::STREAM_SIZE > static_cast<uint64_t>(left)) {
        stream.Fail("particle records the file cannot hold");
        return;
    }
    if (n > 0) {
        m_pkParticleInfo = new ParticleRecord[n];
        for (uint32_t i = 0; i < n && !stream.HasFailed(); ++i)
            m_pkParticleInfo[i].LoadFromStream(stream);
    }
    m_usNumAddedParticles = stream.ReadUInt16();
    m_usAddedParticlesBase = stream.ReadUInt16();
    // The sum is taken in 32 bits: base 60000 with 10000 reserved gives 70000 and fails. Both
    // counters are cleared first, so the failed object holds no block outside its arrays.
    if (static_cast<uint32_t>(m_usAddedParticlesBase) + m_usNumAddedParticles > n) {
        m_usNumAddedParticles = 0;
        m_usAddedParticlesBase = 0;
        stream.Fail("reserved particles past the slots");
    }
}

void NiPSysData::SaveToStream(NiStream& stream)
{
    NiParticlesData::SaveToStream(stream);
    for (uint32_t i = 0; i < m_usVertices; ++i) {
        if (m_pkParticleInfo)
            m_pkParticleInfo[i].SaveToStream(stream);
        else
            ParticleRecord().SaveToStream(stream);
    }
    stream.WriteUInt16(m_usNumAddedParticles);
    stream.WriteUInt16(m_usAddedParticlesBase);
}

bool NiPSysData::IsEquivalent(const NiObject* other) const
{
    if (!NiParticlesData::IsEquivalent(other))
        return false;
    const auto* o = static_cast<const NiPSysData*>(other);
    // Both must have records or both lack them; the loop below then needs to test only one
    // pointer.
    if (!m_pkParticleInfo != !o->m_pkParticleInfo)
        return false;
    for (uint32_t i = 0; m_pkParticleInfo && i < m_usActive; ++i) {
        if (!m_pkParticleInfo[i].IsEqual(o->m_pkParticleInfo[i]))
            return false;
    }
    return m_usNumAddedParticles == o->m_usNumAddedParticles &&
           m_usAddedParticlesBase == o->m_usAddedParticlesBase;
}

void NiPSysData::AddPSysDebugStrings(NiDebugStrings& lines) const
{
    AddParticlesDebugStrings(lines);
    lines.push_back(FormatDebugTitle("NiPSysData"));
    lines.push_back(FormatDebugUShort("NumAddedParticles", m_usNumAddedParticles));
    lines.push_back(FormatDebugUShort("AddedParticlesBase", m_usAddedParticlesBase));
}

void NiPSysData::AddDebugStrings(NiDebugStrings& lines) const { AddPSysDebugStrings(lines); }
