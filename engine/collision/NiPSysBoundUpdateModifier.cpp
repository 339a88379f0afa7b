// The bound update modifier: the shares of the particle bound, the mesh
// variant over the container's children, and the stream form.
#include "NiPSysBoundUpdateModifier.h"

#include <algorithm>
#include <cmath>

#include "NiPSysData.h"
#include "NiStream.h"

// Keeps a particle bound up to date at a fraction of the cost by measuring one share of the
// particles per step. Update picks the number of shares, measures the share whose turn it is,
// merges it with the stored results of the others and moves the turn on. Mesh data takes a like
// path in UpdateMeshBound, which measures the children's world bounds and writes to the container.
// SetUpdateSkip sizes the stored shares, so the skip must be changed through it.
const NiTypeRecord NiPSysBoundUpdateModifier::ms_RTTI("NiPSysBoundUpdateModifier", &NiPSysModifier::ms_RTTI);

void NiPSysBoundUpdateModifier::SetUpdateSkip(int16_t skip)
{
    m_sUpdateSkip = skip;
    // At least one share is kept even for a skip of 0 or -1, so that index 0 exists.
    m_kPartials.assign(static_cast<size_t>(std::max<int16_t>(skip, 1)), NiBound());
}

NiBound NiPSysBoundUpdateModifier::MergeShares(uint16_t k, const NiBound& fallback) const
{
    NiBound total = fallback;
    total.m_fRadius = 0.0f;
    bool any = false;
    for (uint16_t i = 0; i < k; ++i) {
        const NiBound& share = m_kPartials[i];
        // A radius of zero marks a share that holds nothing. If no share counts, the result is the
        // fallback's centre with radius zero, which the callers test for.
        if (share.m_fRadius == 0.0f)
            continue;
        if (any)
            total.MergeWith(share);
        else
            total = share;
        any = true;
    }
    return total;
}

void NiPSysBoundUpdateModifier::Update(float /*time*/, NiPSysData* data)
{
    if (!data)
        return;
    if (auto* meshData = static_cast<NiMeshPSysData*>(CastIfKindOf(&NiMeshPSysData::ms_RTTI, data))) {
        UpdateMeshBound(meshData);
        return;
    }
    const NiPoint3* positions = data->GetVertices();
    const float* radii = data->GetRadii();
    const float* sizes = data->GetSizes();
    if (!positions || data->GetMaxParticleCount() == 0)
        return;
    // The chosen skip replaces -1, so it is worked out once: 1000 slots give 1000 / 50 + 1 = 21
    // shares.
    if (m_sUpdateSkip == AUTO_SKIP)
        SetUpdateSkip(static_cast<int16_t>(data->GetMaxParticleCount() / 50 + 1));
    const uint16_t active = data->GetActiveVertexCount();
    // Few particles need few shares: 120 active with a skip of 21 give 120 / 50 + 1 = 3. The
    // result is at least 1 and at most the size of m_kPartials.
    const uint16_t k =
        static_cast<uint16_t>(std::max(1, std::min<int32_t>(m_sUpdateSkip, active / 50 + 1)));
    // The skip may have shrunk since the last step.
    if (m_usCurrentPartial >= k)
        m_usCurrentPartial = 0;
    const uint16_t j = m_usCurrentPartial;

    auto extent = [&](uint16_t i) {
        return (radii ? radii[i] : 1.0f) * (sizes ? sizes[i] : 1.0f);
    };
    // The box starts at particle 0 whatever the share, so it is defined even when no particle is
    // active.
    NiPoint3 low = positions[0];
    NiPoint3 high = positions[0];
    // The index is 32 bits wide, so adding k near 65535 cannot wrap round and restart the loop.
    for (uint32_t i = j; i < active; i += k) {
        const NiPoint3& p = positions[i];
        const float e = extent(static_cast<uint16_t>(i));
        low = NiPoint3(std::min(low.x, p.x - e), std::min(low.y, p.y - e), std::min(low.z, p.z - e));
        high = NiPoint3(std::max(high.x, p.x + e), std::max(high.y, p.y + e), std::max(high.z, p.z + e));
    }
    NiBound& share = m_kPartials[j];
    // The sphere around the box: corners (0,0,0) and (2,2,1) give centre (1,1,0.5) and radius 3 /
    // 2 = 1.5.
    share.m_kCenter = NiPoint3((low.x + high.x) * 0.5f, (low.y + high.y) * 0.5f, (low.z + high.z) * 0.5f);
    const NiPoint3 diagonal(high.x - low.x, high.y - low.y, high.z - low.z);
    share.m_fRadius = diagonal.Length() * 0.5f;
    // Shares past k are out of use; clearing them keeps old bounds from coming back when k grows
    // again.
    for (size_t i = k; i < m_kPartials.size(); ++i)
        m_kPartials[i] = NiBound();

    NiBound total = MergeShares(k, share);
    if (total.m_fRadius == 0.0f)
        total.m_fRadius = extent(0);
    data->SetBound(total);
    m_usCurrentPartial = static_cast<uint16_t>(j + 1 >= k ? 0 : j + 1);
}

void NiPSysBoundUpdateModifier::UpdateMeshBound(NiMeshPSysData* data)
{
    NiNode* container = data->GetContainer();
    if (!container || data->GetMaxParticleCount() == 0)
        return;
    if (m_sUpdateSkip == AUTO_SKIP)
        SetUpdateSkip(static_cast<int16_t>(data->GetMaxParticleCount() / 20 + 1));
    const uint16_t active = data->GetActiveVertexCount();
    // Meshes are split more finely than plain particles, by 20 instead of 50: 45 active give up to
    // 3 shares.
    const uint16_t k =
        static_cast<uint16_t>(std::max(1, std::min<int32_t>(m_sUpdateSkip, active / 20 + 1)));
    if (m_usCurrentPartial >= k)
        m_usCurrentPartial = 0;
    const uint16_t j = m_usCurrentPartial;

    NiBound share;
    bool any = false;
    auto take = [&](const NiAVObject* child) {
        if (!child)
            return;
        if (any)
            share.MergeWith(child->GetWorldBound());
        else
            share = child->GetWorldBound();
        any = true;
    };
    // Child 0 counts in every share, as particle 0 does for plain data.
    take(container->GetAt(0));
    for (uint32_t i = j; i < active; i += k)
        take(container->GetAt(i));
    m_kPartials[j] = share;
    for (size_t i = k; i < m_kPartials.size(); ++i)
        m_kPartials[i] = NiBound();

    NiBound total = MergeShares(k, share);
    if (total.m_fRadius == 0.0f && data->GetRadii())
        total.m_fRadius = data->GetRadii()[0] * (data->GetSizes() ? data->GetSizes()[0] : 1.0f);
    container->SetWorldBound(total);
    m_usCurrentPartial = static_cast<uint16_t>(j + 1 >= k ? 0 : j + 1);
}

void NiPSysBoundUpdateModifier::LoadFromStream(NiStream& stream)
{
    NiPSysModifier::LoadFromStream(stream);
    SetUpdateSkip(stream.ReadInt16());
}

void NiPSysBoundUpdateModifier::SaveToStream(NiStream& stream)
{
    NiPSysModifier::SaveToStream(stream);
    stream.WriteInt16(m_sUpdateSkip);
}

bool NiPSysBoundUpdateModifier::IsEquivalent(const NiObject* other) const
{
    return NiPSysModifier::IsEquivalent(other) &&
           m_sUpdateSkip == static_cast<const NiPSysBoundUpdateModifier*>(other)->m_sUpdateSkip;
}

NiObject* NiPSysBoundUpdateModifier::MakeCopy(CloningContext& context)
{
    auto* copy = new NiPSysBoundUpdateModifier;
    CopyIntoClone(copy, context);
    // Goes through the setter so that the copy gets shares of the right number, all empty.
    copy->SetUpdateSkip(m_sUpdateSkip);
    return copy;
}

void NiPSysBoundUpdateModifier::AddDebugStrings(NiDebugStrings& lines) const
{
    AddModifierDebugStrings(lines);
    lines.push_back(FormatDebugTitle("NiPSysBoundUpdateModifier"));
    lines.push_back(FormatDebugShort("Update Skip", m_sUpdateSkip));
}
