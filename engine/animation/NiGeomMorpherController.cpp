// The geometry morpher: weights from the interpolators, the weighted sum at
// draw time, the bound, and the stream record with its older forms.
#include "NiGeomMorpherController.h"

#include <algorithm>
#include <cstring>

#include "NiAnimationModule.h"
#include "NiBlendInterpolators.h"
#include "NiGeometry.h"
#include "NiGeometryData.h"

namespace {
NiAnimationModuleGuard s_kGeomMorpherControllerGuard;
}

const NiTypeRecord NiGeomMorpherController::ms_RTTI("NiGeomMorpherController", &NiInterpController::ms_RTTI);

NiGeomMorpherController::~NiGeomMorpherController() { FreeInterpolators(); }

// delete[] drops the reference held by each slot. The pointer and count are reset together because
// SetMorphData calls this on a live controller, and the loops over m_pspInterps rely on the count
// alone.
void NiGeomMorpherController::FreeInterpolators()
{
    delete[] m_pspInterps;
    m_pspInterps = nullptr;
    m_uiInterpCount = 0;
}

// Swaps in shared morph data and rebuilds the slot array to match its target count. All earlier
// interpolators are dropped, even when the same data is set again, so callers must fill the slots
// after this call, as LinkAfterLoad and MakeCopy do. Null data or zero targets leave no array and
// a count of 0.
void NiGeomMorpherController::SetMorphData(NiMorphData* data, bool updateBound)
{
    m_spMorphData = data;
    FreeInterpolators();
    if (data && data->GetNumTargets() > 0) {
        m_uiInterpCount = data->GetNumTargets();
        m_pspInterps = new NiPointer<NiInterpolator>[m_uiInterpCount];
    }
    if (updateBound)
        UpdateTargetBound();
}

NiPoint3* NiGeomMorpherController::DestinationVertices()
{
    NiGeometry* geometry = static_cast<NiGeometry*>(CastIfKindOf(&NiGeometry::ms_RTTI, m_pkTarget));
    NiGeometryData* data = geometry ? geometry->GetModelData() : nullptr;
    return data ? data->GetVertices() : nullptr;
}

void NiGeomMorpherController::UpdateTargetBound()
{
    NiGeometry* geometry = static_cast<NiGeometry*>(CastIfKindOf(&NiGeometry::ms_RTTI, m_pkTarget));
    NiGeometryData* data = geometry ? geometry->GetModelData() : nullptr;
    if (!data)
        return;
    NiBound bound;
    bound.ComputeFromPoints(0, nullptr);
    const uint32_t targets = m_spMorphData ? m_spMorphData->GetNumTargets() : 0;
    // The unsigned count is capped at INT32_MAX before the cast, so a huge value cannot turn
    // negative.
    const int32_t verts = static_cast<int32_t>(
        std::min<uint32_t>(m_spMorphData ? m_spMorphData->GetNumVertsPerTarget() : 0, INT32_MAX));
    for (uint32_t i = 0; i < targets; ++i) {
        NiBound one;
        one.ComputeFromPoints(verts, m_spMorphData->GetTarget(i).m_pkVerts);
        // The first target replaces the empty starting bound instead of merging with it, so that
        // bound's centre has no influence on the result. With no targets the empty bound is what
        // the geometry gets.
        if (i == 0)
            bound = one;
        else
            bound.MergeWith(one);
    }
    data->SetBound(bound);
}

// --- Running

bool NiGeomMorpherController::TargetIsRequiredType() const
{
    return CastIfKindOf(&NiGeometry::ms_RTTI, m_pkTarget) != nullptr;
}

void NiGeomMorpherController::AttachToTarget(NiObjectNET* target)
{
    // The base is still called for a target of the wrong kind, but with null, so that whatever it
    // was attached to before is replaced as well.
    if (!CastIfKindOf(&NiGeometry::ms_RTTI, target)) {
        NiInterpController::AttachToTarget(nullptr);
        return;
    }
    NiInterpController::AttachToTarget(target);
    if (m_spMorphData)
        UpdateTargetBound();
}

// First half of a two-step update: this records the time and sets m_bPending, and OnPreDisplay
// later does the vertex work. Several updates between two draws therefore cost one morph, at the
// latest recorded time.
void NiGeomMorpherController::Update(float time)
{
    if (!m_spMorphData)
        return;
    if (IsManagerControlled()) {
        m_bPending = true;
        // Under a manager the local time is not used; OnPreDisplay hands TIME_UNSET to the
        // interpolators instead.
        m_fLastScaledTime = TIME_UNSET;
        return;
    }
    // The skip test runs every time: it records the new scaled time.
    const bool unneeded = UpdateIsUnneeded(time);
    // With m_bAlwaysUpdate set, the morph is redone even when the skip test finds nothing new to
    // compute.
    if (!unneeded || m_bAlwaysUpdate)
        m_bPending = true;
}

void NiGeomMorpherController::OnPreDisplay()
{
    if (!m_bPending || !m_spMorphData)
        return;
    if (ComputeMorphedVertices(m_fLastScaledTime)) {
        // A true result means the target was a geometry with model data, so the cast and the
        // pointer are not tested again. Normals are recalculated only after the new vertices are
        // in place, since they derive from them.
        NiGeometryData* data = static_cast<NiGeometry*>(m_pkTarget)->GetModelData();
        data->MarkAsChanged(NiGeometryData::VERTEX_MASK);
        if ((m_usMorphFlags & UPDATE_NORMALS) && data->GetNormals())
            data->CalculateNormals();
    }
    // Cleared even when the morph could not be computed, so a failed attempt is not repeated until
    // the next Update marks it again.
    m_bPending = false;
}

// Works in three passes: settle every weight, check that all sources can supply the vertices, then
// accumulate. For relative targets, a base x of 10 and a second target x of 4 at weight 0.5 give
// 10 + 0.5 * 4 = 12.
bool NiGeomMorpherController::ComputeMorphedVertices(float time)
{
    if (!m_spMorphData)
        return false;
    NiMorphData& morph = *m_spMorphData;
    const uint32_t targets = morph.GetNumTargets();
    for (uint32_t i = 0; i < targets; ++i) {
        NiMorphData::MorphTarget& target = morph.TargetAt(i);
        // The stored weight is the fallback, so a target whose interpolator is missing or yields
        // no value keeps the weight it had last time.
        float weight = target.m_fLegacyWeight;
        // With relative targets, target 0 is the base shape the others are added to, so it counts
        // in full and its interpolator is ignored.
        if (i == 0 && morph.GetRelativeTargets()) {
            weight = 1.0f;
        } else if (i < m_uiInterpCount && m_pspInterps[i]) {
            float value = 0.0f;
            if (m_pspInterps[i]->GetFloatValue(time, m_pkTarget, value))
                weight = value;
        }
        // Written back into the morph data, where MakePoseInterpolator and SyncPoseInterpolator
        // read it. Controllers sharing the data share these weights, and they change even if a
        // check below returns false.
        target.m_fLegacyWeight = weight;
    }

    NiPoint3* vertices = DestinationVertices();
    if (!vertices)
        return false;
    const uint16_t n = static_cast<NiGeometry*>(m_pkTarget)->GetModelData()->GetVertexCount();
    // Targets shorter than the geometry cannot supply every vertex: leave
    // the shape as it is rather than read past them.
    if (morph.GetNumVertsPerTarget() < n)
        return false;
    // Every target is checked before the first vertex is cleared, including those whose weight
    // would be skipped; a failure halfway through the sum would leave a broken shape.
    for (uint32_t i = 0; i < targets; ++i) {
        if (!morph.GetTarget(i).m_pkVerts && n > 0)
            return false;
    }

    for (uint16_t k = 0; k < n; ++k)
        vertices[k] = NiPoint3(0.0f, 0.0f, 0.0f);
    for (uint32_t i = 0; i < targets; ++i) {
        const NiMorphData::MorphTarget& target = morph.GetTarget(i);
        const float w = target.m_fLegacyWeight;
        // Negative weights count as well: -0.2 is applied, 0.0005 is skipped. The negated form
        // also skips NaN, for which both comparisons are false, so it cannot spread into the
        // vertices.
        if (!(w >= WEIGHT_EPSILON || w <= -WEIGHT_EPSILON))
            continue;
        const NiPoint3* from = target.m_pkVerts;
        for (uint16_t k = 0; k < n; ++k) {
            vertices[k].x += w * from[k].x;
            vertices[k].y += w * from[k].y;
            vertices[k].z += w * from[k].z;
        }
    }
    return true;
}

// --- Interpolators

uint16_t NiGeomMorpherController::InterpolatorCount() const
{
    return m_spMorphData ? static_cast<uint16_t>(m_spMorphData->GetNumTargets()) : 0;
}

const char* NiGeomMorpherController::InterpolatorId(uint16_t index) const
{
    if (!m_spMorphData || index >= m_spMorphData->GetNumTargets())
        return nullptr;
    // The string belongs to the morph data, not to the caller, and may be null for a target
    // without a name.
    return m_spMorphData->GetTarget(index).m_pcName;
}

uint16_t NiGeomMorpherController::InterpolatorIndex(const char* id) const
{
    if (!id || !m_spMorphData)
        return NO_INDEX;
    // The search stops short of NO_INDEX, so a found index can never be mistaken for the not-found
    // result. Among targets with equal names the first one wins.
    const uint32_t targets = std::min<uint32_t>(m_spMorphData->GetNumTargets(), NO_INDEX);
    for (uint32_t i = 0; i < targets; ++i) {
        const char* name = m_spMorphData->GetTarget(i).m_pcName;
        if (name && std::strcmp(name, id) == 0)
            return static_cast<uint16_t>(i);
    }
    return NO_INDEX;
}

NiInterpolator* NiGeomMorpherController::InterpolatorAt(uint16_t index) const
{
    return index < m_uiInterpCount ? m_pspInterps[index].Get() : nullptr;
}

void NiGeomMorpherController::SetInterpolatorAt(NiInterpolator* interpolator, uint16_t index)
{
    if (index < m_uiInterpCount)
        m_pspInterps[index] = interpolator;
}

// Takes the union of the interpolators' ranges: 0 to 2 and 1 to 5 give 0 to 5. The inverted start
// lets the first interpolator set both ends; with no interpolators the range stays inverted, low
// above high.
void NiGeomMorpherController::RefreshKeyTimes()
{
    m_fLoKeyTime = FLT_MAX;
    m_fHiKeyTime = -FLT_MAX;
    for (uint32_t i = 0; i < m_uiInterpCount; ++i) {
        if (!m_pspInterps[i])
            continue;
        float begin = 0.0f;
        float end = 0.0f;
        m_pspInterps[i]->GetKeyTimeRange(begin, end);
        m_fLoKeyTime = std::min(m_fLoKeyTime, begin);
        m_fHiKeyTime = std::max(m_fHiKeyTime, end);
    }
}

// The pose is the weight last stored by ComputeMorphedVertices, or the one the morph data came
// with if no morph has run. An index without a target gives 0.
NiPointer<NiInterpolator> NiGeomMorpherController::MakePoseInterpolator(uint16_t index)
{
    float weight = 0.0f;
    if (m_spMorphData && index < m_spMorphData->GetNumTargets())
        weight = m_spMorphData->GetTarget(index).m_fLegacyWeight;
    return NiPointer<NiInterpolator>(new NiFloatInterpolator(weight));
}

void NiGeomMorpherController::SyncPoseInterpolator(NiInterpolator* interpolator, uint16_t index)
{
    auto* pose = static_cast<NiFloatInterpolator*>(CastIfKindOf(&NiFloatInterpolator::ms_RTTI, interpolator));
    if (!pose)
        return;
    float weight = 0.0f;
    if (m_spMorphData && index < m_spMorphData->GetNumTargets())
        weight = m_spMorphData->GetTarget(index).m_fLegacyWeight;
    pose->SetConstantValue(weight);
}

NiBlendInterpolator* NiGeomMorpherController::MakeBlendInterpolator(uint16_t, bool managerControlled, bool,
                                                                    float weightThreshold, uint8_t arraySize)
{
    return new NiBlendFloatInterpolator(managerControlled, weightThreshold, arraySize);
}

void NiGeomMorpherController::ExtendInterpolatorRanges(float start, float end)
{
    for (uint32_t i = 0; i < m_uiInterpCount; ++i) {
        if (m_pspInterps[i])
            m_pspInterps[i]->AddRangeEndKeys(start, end);
    }
}

bool NiGeomMorpherController::AcceptsInterpolator(const NiInterpolator* interpolator, uint16_t) const
{
    return interpolator && interpolator->SupportsFloat();
}

// --- Stream
//
// Record after the interpolator-controller part: morph flags (10.0.1.2 on;
// older files keep them in the legacy controller flags), morph data link,
// always-update byte (4.0.0.2 on), interpolator links (10.1.0.104 on).

void NiGeomMorpherController::LoadFromStream(NiStream& stream)
{
    NiInterpController::LoadFromStream(stream);
    const uint32_t version = stream.GetFileVersion();
    if (version >= VERSION_MORPH_FLAGS)
        m_usMorphFlags = stream.ReadUInt16();
    else
        m_usMorphFlags = static_cast<uint16_t>((stream.GetOldControllerFlags() >> 5) & 0x003F);
    // Only the index is read here. LinkAfterLoad must take the links in the same order: morph data
    // first, then the interpolators.
    stream.ReadObjectIndex();
    if (version >= VERSION_ALWAYS_UPDATE)
        m_bAlwaysUpdate = stream.ReadUInt8() != 0;
    if (version >= VERSION_INTERPOLATOR_LINK)
        stream.ReadObjectIndexList();
}

void NiGeomMorpherController::LinkAfterLoad(NiStream& stream)
{
    NiInterpController::LinkAfterLoad(stream);
    NiMorphData* data = stream.ResolveNextLinkAs<NiMorphData>();
    if (stream.HasFailed())
        return;
    // Must come before any interpolator is stored, because it creates the slots and would empty
    // filled ones.
    SetMorphData(data, m_pkTarget != nullptr);
    const uint32_t version = stream.GetFileVersion();
    if (version < VERSION_INTERPOLATOR_LINK) {
        // Older files keep each target's weight keys in the morph data.
        for (uint32_t i = 0; i < m_uiInterpCount; ++i)
            m_pspInterps[i] = data->GetTarget(i).m_spInterp.Get();
    } else {
        const uint32_t count = stream.NextLinkCount();
        for (uint32_t i = 0; i < count && !stream.HasFailed(); ++i) {
            // Each link is resolved even when it has no slot, otherwise the next object would pick
            // up this one's leftovers.
            NiInterpolator* interpolator = stream.ResolveNextLinkAs<NiInterpolator>();
            // Links past the morph targets have no slot.
            if (i < m_uiInterpCount)
                m_pspInterps[i] = interpolator;
        }
    }
    // These versions predate the interpolator links, so the tracks being extended are the ones
    // shared with the morph data.
    if (version <= VERSION_LAST_RANGE_EXTEND && m_spMorphData)
        ExtendInterpolatorRanges(m_fLoKeyTime, m_fHiKeyTime);
}

bool NiGeomMorpherController::RegisterForSave(NiStream& stream)
{
    if (!NiInterpController::RegisterForSave(stream))
        return false;
    if (m_spMorphData)
        m_spMorphData->RegisterForSave(stream);
    for (uint32_t i = 0; i < m_uiInterpCount; ++i) {
        if (m_pspInterps[i])
            m_pspInterps[i]->RegisterForSave(stream);
    }
    return true;
}

void NiGeomMorpherController::SaveToStream(NiStream& stream)
{
    NiInterpController::SaveToStream(stream);
    stream.WriteUInt16(m_usMorphFlags);
    stream.WriteObjectIndex(m_spMorphData);
    stream.WriteUInt8(m_bAlwaysUpdate ? 1 : 0);
    // The count follows the morph targets, not the slot array; InterpolatorAt returns null beyond
    // the array, so a null link keeps later entries at their index.
    const uint16_t count = InterpolatorCount();
    stream.WriteUInt32(count);
    for (uint16_t i = 0; i < count; ++i)
        stream.WriteObjectIndex(InterpolatorAt(i));
}

// --- Clone, equivalence

NiObject* NiGeomMorpherController::MakeCopy(CloningContext& context)
{
    NiGeomMorpherController* copy = new NiGeomMorpherController;
    CopyIntoClone(copy, context);
    copy->m_usMorphFlags = m_usMorphFlags;
    copy->m_bAlwaysUpdate = m_bAlwaysUpdate;
    // The copy shares the morph data but gets its own interpolators. This call creates the empty
    // slots that the loop below fills, so it has to come first.
    copy->SetMorphData(m_spMorphData, copy->m_pkTarget != nullptr);
    for (uint32_t i = 0; i < m_uiInterpCount && i < copy->m_uiInterpCount; ++i) {
        if (m_pspInterps[i])
            copy->m_pspInterps[i] = static_cast<NiInterpolator*>(m_pspInterps[i]->MakeCopy(context));
    }
    return copy;
}

void NiGeomMorpherController::FixUpClone(CloningContext& context)
{
    NiInterpController::FixUpClone(context);
    for (uint32_t i = 0; i < m_uiInterpCount; ++i) {
        if (m_pspInterps[i])
            m_pspInterps[i]->FixUpClone(context);
    }
}

// Morph data and interpolators are compared by content, slot by slot, and two empty slots match.
// The morph flags and the always-update setting take no part.
bool NiGeomMorpherController::IsEquivalent(const NiObject* other) const
{
    if (!NiInterpController::IsEquivalent(other))
        return false;
    const auto* o = static_cast<const NiGeomMorpherController*>(other);
    if (!m_spMorphData || !o->m_spMorphData) {
        if (m_spMorphData || o->m_spMorphData)
            return false;
    } else if (!m_spMorphData->IsEquivalent(o->m_spMorphData)) {
        return false;
    }
    if (m_uiInterpCount != o->m_uiInterpCount)
        return false;
    for (uint32_t i = 0; i < m_uiInterpCount; ++i) {
        const NiInterpolator* a = m_pspInterps[i];
        const NiInterpolator* b = o->m_pspInterps[i];
        if (!a || !b) {
            if (a || b)
                return false;
        } else if (!a->IsEquivalent(b)) {
            return false;
        }
    }
    return true;
}
